// SPDX-License-Identifier: GPL-3.0-or-later
//
// SelfVerifyMcu (algorithm 143): a microcontroller whose programming firmware
// takes its memory as a stream of bytes, one per clock from address 0, and
// checks the stream itself: Program clocks the buffer in with Vpp on, then
// presents it again in a checking pass; Run clocks the part once through its
// memory and then presents the expected bytes (00h for a blank check). At the
// last address the part's pass flag tells whether everything matched; nothing
// is read back, so a read leaves the buffer as it is: it says so, and whether
// the part holds the buffer's bytes.
//
// The part counts from its own start and the buffer is indexed by chip address
// within the page window: a ChipStart other than 0, a ChipEnd past FFFFh and a
// Variant beyond the pin table are refused before power-up. Its pass flag is
// one verdict on its whole memory, valid once the last of its bytes has been
// compared, so a range that ends short of the part (or past it) is refused too:
// no flag could judge it. A flag that stays low names no place and no data: the
// failure says the part reported a mismatch, and no address.
#include "algorithms/common/frame.h"
#include "algorithms/mcu/stream_mcu.h"
#include "algorithms/mcu/stream_mcu_registers.h"
#include "buffer/buffer_state.h"
#include "buffer/step_handlers.h"
#include "buffer/step_state.h"
#include "core/config_options.h"
#include "core/log.h"
#include "device/device_record.h"
#include "link/link_state.h"
#include "link/registers.h"
#include "link/supply.h"

#include <cstddef>
#include <cstdint>
#include <iterator>

namespace velora {

namespace {

using Reg = SelfVerifyRegisters;

constexpr int kOn = 1;
constexpr int kOff = 0;
constexpr int kEntryLevel = 127; // 12.7 V on the mode-entry pin

struct SelfVerifyPin {
    int Pin;
    int Channel;
};

constexpr SelfVerifyPin SelfVerifyPinTable[2] = {{17, DacVppOdd}, {12, DacVppEven}};

// The pin row of the device, or null with a log line when the device lies
// beyond what the part and the window can serve.
const SelfVerifyPin* SelfVerifyRowOf()
{
    if (static_cast<size_t>(Device.Variant) >= std::size(SelfVerifyPinTable)) {
        RefuseStep(" Variant %d is not known to this algorithm", Device.Variant);
        return nullptr;
    }
    if (Config.ChipStart != 0) {
        RefuseStep(" The part counts from address 0; chip start %04Xh cannot be served", Config.ChipStart);
        return nullptr;
    }
    if (Config.ChipEnd > 0xFFFF) {
        RefuseStep(" Chip end %05Xh lies beyond the 64 KB the part is given", Config.ChipEnd);
        return nullptr;
    }
    const uint32_t last = Device.DeviceSize > 0 ? Device.DeviceSize - 1 : 0;
    if (Device.DeviceSize == 0 || Config.ChipEnd != last) {
        RefuseStep(" The part checks its whole memory at once: set the chip range to 000000h-%06Xh.", last);
        return nullptr;
    }
    return &SelfVerifyPinTable[Device.Variant];
}

void Clock()
{
    WriteReg(Reg::Clock, 1);
    WriteReg(Reg::Clock, 0);
}

auto SelfVerifyPowerUp(const SelfVerifyPin& row)
{
    PowerScope power(
        [&row](int vcc) {
            WriteReg(Reg::ModeA, 0);
            SwitchSupply(row.Channel, row.Pin, kOff, 0);
            Link.DelayUsOp(100);
            SwitchVpp(kOff, DeviceVpp());
            Link.DelayUsOp(100);
            SwitchVcc(kOff, vcc);
            Link.DelayUsOp(100);
            WriteReg(Reg::ModeB, 0);
        },
        Step.StepVcc);
    Step.ProgressInterval = 16;
    Step.BlankValue = 0x00;
    PrepareSocket(1, power.Vcc());
    if (row.Channel == DacVppOdd)
        SetVoltages(kEntryLevel, 0, 0, 0);
    else
        SetVoltages(0, kEntryLevel, 0, 0);
    ConnectGround(kOn);
    Link.DelayMsOp(100);
    WriteReg(Reg::Clock, 0);
    WriteReg(Reg::ModeA, 6);
    Link.DelayUsOp(100);
    WriteReg(Reg::ModeB, 7);
    WriteReg(Reg::ModeB, 3);
    SwitchVcc(kOn, power.Vcc());
    Link.DelayMsOp(10);
    SwitchSupply(row.Channel, row.Pin, kOn, kEntryLevel);
    Link.DelayMsOp(10);
    WriteReg(Reg::ModeA, 7);
    Link.DelayUsOp(100);
    return power;
}

// The bytes the part compares, then its pass flag after the last one.
int SelfVerifyCheckingPass(int mode)
{
    const int result = AddressPass([mode](uint32_t a, bool) {
        WriteReg(Reg::Data, mode == ModeBlankCheck ? 0x00 : Buffer.BufferWindow[a]);
        Clock();
        Link.DelayUsOp(600);
        if (a != Config.ChipEnd)
            return 1;
        Step.ChipData = ReadReg(Reg::PassFlag);
        if (Step.ChipData & 1)
            return 1;
        // A module that stopped answering reads as a low flag: the pass fails
        // on the lost link, not on the part.
        return Link.LinkLost ? -1 : FailWithoutUnit(" The part reported a mismatch.");
    });
    return Link.LinkLost ? -1 : result;
}

// The part clocked once through its memory, then the checking pass.
int SelfVerifyCheck(const SelfVerifyPin& row, int mode)
{
    const auto power = SelfVerifyPowerUp(row);
    Link.DelayMsOp(20);
    const int first = AddressPass([](uint32_t, bool) {
        Clock();
        Link.DelayMsOp(1);
        Link.DelayUsOp(500);
        return 1;
    });
    if (first != 1)
        return -1;
    ClearStatusBar();
    return SelfVerifyCheckingPass(mode);
}

int SelfVerifyMcuRun(int mode)
{
    const SelfVerifyPin* row = SelfVerifyRowOf();
    if (!row)
        return -1;
    if (mode != ModeRead)
        return SelfVerifyCheck(*row, mode);
    // A read can only compare: the buffer keeps its bytes, and the result says
    // whether they are the part's.
    LogMessage(" This part cannot be read out: Read compares it with the buffer, which stays as it is.");
    const int result = SelfVerifyCheck(*row, mode);
    if (!Link.LinkLost && !Step.UserBreak)
        LogMessage(result == 1 ? " The part holds the buffer's bytes." : " The part does not hold the buffer's bytes.");
    return result;
}

int SelfVerifyMcuProgram()
{
    const SelfVerifyPin* row = SelfVerifyRowOf();
    if (!row)
        return -1;
    const auto power = SelfVerifyPowerUp(*row);
    SwitchVpp(kOn, DeviceVpp());
    Link.DelayMsOp(20);
    const int programmed = AddressPass([](uint32_t a, bool) {
        WriteReg(Reg::Data, Buffer.BufferWindow[a]);
        Clock();
        Link.DelayMsOp(54);
        return 1;
    });
    if (programmed != 1)
        return -1;
    SwitchVpp(kOff, Step.StepVcc);
    ClearStatusBar();
    return SelfVerifyCheckingPass(ModeVerify);
}

} // namespace

const FamilyModule SelfVerifyMcuModule = {
    .Tag = "SelfVerifyMcu",
    .Run = SelfVerifyMcuRun,
    .Program = SelfVerifyMcuProgram,
    .Erase = nullptr,
    .Secure = nullptr,
    .OptionName = nullptr,
    .Option = nullptr,
};

} // namespace velora
