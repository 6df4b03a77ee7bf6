// SPDX-License-Identifier: GPL-3.0-or-later
#include "algorithms/memory/serial_engine.h"

#include "buffer/buffer_state.h"
#include "buffer/step_handlers.h"
#include "buffer/step_state.h"
#include "core/log.h"
#include "link/delay.h"
#include "link/link_state.h"
#include "link/registers.h"
#include "link/supply.h"

namespace velora {

namespace {

constexpr int kEngineBusy = 0x02;
constexpr int kMaxPageSize = static_cast<int>(kSpareBytes);

} // namespace

// Polls until the busy bit clears. Running out of reads marks the link lost, so later waits return
// false at once instead of polling again.
bool WaitSerialEngine(int reg)
{
    if (Link.LinkLost)
        return false;
    for (int reads = 0; reads < kSerialEngineWaitReads; ++reads)
        if (!(ReadReg(reg) & kEngineBusy))
            return true;
    MarkLinkLost("its shift engine stays busy. Check the cable and power.");
    return false;
}

// Leaves Vcc to the caller, which can set its pin levels before switching it on.
void PrepareSerialSocket(int pullUp, int vcc)
{
    PrepareSocket(pullUp, vcc);
    SetVoltages(0, 0, 0, 0);
    ConnectGround(1);
    Link.DelayMsOp(100);
}

void SerialSupplyOff(int vcc)
{
    SwitchVcc(0, vcc);
    ConnectGround(0);
    // Last, because the reset drives the socket pins low, which would fight a supply still on.
    ResetProgrammer();
}

uint8_t SerialWindowByte(uint32_t offset)
{
    // Added in 64 bits so that a large offset cannot wrap back into the window; an index past its
    // end gives FFh.
    const uint64_t i = static_cast<uint64_t>(Step.BufferIndex) + offset;
    return i < kWindowMoveBytes ? Buffer.BufferWindow[i] : 0xFF;
}

bool SerialPageSizeUsable(int pageSize)
{
    if (pageSize >= 1 && pageSize <= kMaxPageSize)
        return true;
    RefuseStep(" Page size %d is not supported (1 to %d).", pageSize, kMaxPageSize);
    return false;
}

// SerialConfigProm calls this before power-up, so a refusal leaves the socket unpowered.
bool SerialStreamFromFirstByte()
{
    if (Config.ChipStart == 0)
        return true;
    RefuseStep(" This chip is read and written as a stream from its first byte: set the chip start to 000000h.");
    return false;
}

} // namespace velora
