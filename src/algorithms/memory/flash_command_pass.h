// SPDX-License-Identifier: GPL-3.0-or-later
//
// The pieces of the frame the command-set Flash modules stand on: the address
// pass (progress report and break rule, the first-address flag), the upper
// address registers at their boundaries, the buffer unit and the page move. Kept
// apart from the modules so that the shared frame of the family modules can take
// their place in one step.
//
// Every pass loads the address registers it needs at its first address, so a
// chip range that starts anywhere reaches the right cells; a pass ends with -1 on
// a progress report other than 1 (a user break) and on a module that stopped
// answering, so a lost cable does not spin through the rest of the range.
#pragma once

#include "buffer/buffer_helpers.h"
#include "buffer/buffer_state.h"
#include "buffer/step_handlers.h"
#include "buffer/step_state.h"
#include "core/config_options.h"
#include "core/entry_types.h"
#include "device/device_record.h"
#include "link/link_state.h"
#include "link/registers.h"

#include <cstdint>

namespace velora::flash_pass {

inline constexpr int kOn = 1;
inline constexpr int kOff = 0;
inline constexpr int kNoSocket = 0xFF;
inline constexpr int kAllSockets = 0x00;

inline uint8_t Bits(uint64_t value, int shift)
{
    return static_cast<uint8_t>((value >> shift) & 0xFF);
}

/// Register 3 for one gang socket: active low.
inline int SocketSelect(int socket)
{
    return ~(1 << (socket & 7)) & 0xFF;
}

/// The Vcc of a power-up in 0.1 V: Vccp when programming or erasing, else the
/// step's level.
inline int ModeVcc(int mode)
{
    return mode == ModeProgram ? Device.Vccp / 10 : Step.StepVcc;
}

inline int VppLevel()
{
    return Device.Vpp / 10;
}

inline void DelayMs(uint32_t ms)
{
    Link.DelayMsOp(ms);
}

inline void DelayUs(uint32_t us)
{
    Link.DelayUsOp(us);
}

/// Registers 0-2 = `address`, register 2 with `high` ORed in.
inline void LoadAddress(uint64_t address, int high = 0)
{
    WriteReg(RegAddressLow, Bits(address, 0));
    WriteReg(RegAddressMid, Bits(address, 8));
    WriteReg(RegAddressHigh, Bits(address, 16) | high);
}

/// Register 1 where the address enters a 256-unit block and register 2 (with
/// `high`) where it enters a 64 K-unit block, and both at the first address.
inline void UpperAddress(uint32_t address, bool first, int high = 0)
{
    if ((address & 0xFF) == 0 || first)
        WriteReg(RegAddressMid, Bits(address, 8));
    if ((address & 0xFFFF) == 0 || first)
        WriteReg(RegAddressHigh, Bits(address, 16) | high);
}

/// Runs `unit`(address, first) for every address of the chip range after the
/// progress report, with `current` on the address; -1 on a break, a lost module
/// or the first unit that returns anything but 1, else 1.
template <typename Unit>
int AddressPass(uint32_t& current, Unit&& unit)
{
    for (uint64_t a = Config.ChipStart; a <= Config.ChipEnd; ++a) {
        current = static_cast<uint32_t>(a);
        if (ReportProgressEvery(current) != 1 || Link.LinkLost)
            return -1;
        if (unit(current, a == Config.ChipStart) != 1)
            return -1;
    }
    return 1;
}

inline int32_t BufferByte()
{
    return Buffer.BufferWindow[Step.BufferIndex];
}

/// The 16-bit buffer unit at BufferIndex, bytes exchanged under "Byte order
/// swapping".
inline int32_t BufferWord()
{
    int32_t word = Buffer.BufferWindowWords[Step.BufferIndex];
    if (Config.ByteSwap)
        SwapBytes(word);
    return word;
}

/// Moves the page window once the pass has used up its page; false when the
/// move fails. `flag` 0 (a blank check) never moves it.
inline bool PageMoved(int flag)
{
    return !BufferPageUsedUp() || NextBufferPageIf(flag) == 1;
}

/// The read pass of the images that step their counter after each read:
/// `readUnit`() puts the unit into ChipData, the step handler (StepWord for
/// `words`) stores or checks it, and the page moves in the modes that use the
/// buffer. Register 2 (with `high`) is written where the address enters a 64
/// K-unit block, and register 1 where it enters a 256-unit block when `mid` is
/// set; the counter must hold ChipStart when the pass begins.
template <typename ReadUnit>
int ReadPass(uint32_t& current, int mode, bool words, ReadUnit&& readUnit, bool mid = false, int high = 0)
{
    return AddressPass(current, [&](uint32_t a, bool) {
        if (mid && (a & 0xFF) == 0)
            WriteReg(RegAddressMid, Bits(a, 8));
        if ((a & 0xFFFF) == 0)
            WriteReg(RegAddressHigh, Bits(a, 16) | high);
        readUnit();
        if ((words ? StepWord(mode) : StepByte(mode)) == -1)
            return -1;
        return PageMoved(mode) ? 1 : -1;
    });
}

/// After a programmed unit: BufferIndex on by AddressStep, and the page move.
inline int NextProgramUnit()
{
    Step.BufferIndex += static_cast<uint32_t>(Step.AddressStep);
    return PageMoved(ModeProgram) ? 1 : -1;
}

} // namespace velora::flash_pass
