// SPDX-License-Identifier: GPL-3.0-or-later
//
// Pic16Core (algorithm 113): the 16-bit core. The device latches the bus as its
// address at the first clock after power-up and then steps it every third
// ordinary clock: a word takes three clocks in every pass, read after the first.
// The clock a program pulse ends with (the latch line up) and the two clocks of
// its read-back do not count, so a word keeps its address through its pulses.
// Read-type passes hold the programming-voltage pin at 5.0 V; only Program and
// the configuration routine apply Vpp.
//
// The program words lie in buffer page 0 (word n at buffer word n, taken and
// stored byte-swapped when ByteSwap is set, in Program as in the read-type
// passes); the configuration word FE00h at word 7E00h of buffer page 1, which a
// read brings into the window for its configuration read and then gives back,
// failing the read when that page cannot be brought in.
#include "algorithms/common/frame.h"
#include "algorithms/mcu/pic_common.h"
#include "algorithms/mcu/pic_config_table.h"
#include "algorithms/mcu/pic_config_view.h"
#include "algorithms/mcu/pic_parallel.h"
#include "buffer/buffer_state.h"
#include "buffer/step_state.h"
#include "core/entry_types.h"
#include "device/device_record.h"
#include "link/link_state.h"
#include "link/registers.h"
#include "link/supply.h"

namespace velora {

namespace {

/// pic16-core (sim/README.md has its table).
struct Pic16CoreRegisters {
    /// 18h idle, 19h clock high.
    static constexpr int ClockLine = 0;
    /// 1 while a program pulse ends (the latch line of the program sequence).
    static constexpr int LatchLine = 1;
    /// 1 drive the bus, 3 read it, 5 the program pulse.
    static constexpr int Lines = 4;
    /// The 16-bit bus, low and high byte.
    static constexpr int BusLow = 9;
    static constexpr int BusHigh = 10;
};
using Reg = Pic16CoreRegisters;

constexpr int kClockIdle = 0x18;
constexpr int kClockHigh = 0x19;
constexpr int kDriveBus = 1;
constexpr int kReadBus = 3;
constexpr int kProgramPulse = 5;
/// The high byte on the bus while the programming-voltage pin rises: the
/// device's programming mode.
constexpr int kModeEntry = 0xE1;
constexpr int kReadVpp = 50;
constexpr uint32_t kConfigAddress = 0xFE00;
constexpr int kConfigLocations = 16;
constexpr int32_t kConfigPulseData = 0xFF00;

void Clock()
{
    WriteReg(Reg::ClockLine, kClockHigh);
    Link.DelayUsOp(10);
    WriteReg(Reg::ClockLine, kClockIdle);
}

void SetBus(int32_t v)
{
    WriteReg(Reg::BusLow, v & 0xFF);
    WriteReg(Reg::BusHigh, (v >> 8) & 0xFF);
}

void ReadWord()
{
    Clock();
    Step.ChipData = ReadReg(Reg::BusLow) | (ReadReg(Reg::BusHigh) << 8);
    Clock();
}

/// `n` program pulses of PulseWidth back to back on BufferData, the ending of the
/// sequence and the read-back; whether the word reads as BufferData.
bool Pulse(int n)
{
    WriteReg(Reg::Lines, kDriveBus);
    SetBus(Step.BufferData);
    for (int k = 0; k < n; ++k) {
        WriteReg(Reg::Lines, kProgramPulse);
        Link.DelayUsOp(static_cast<uint32_t>(Device.PulseWidth));
        WriteReg(Reg::Lines, kDriveBus);
    }
    WriteReg(Reg::LatchLine, 1);
    Link.DelayUsOp(10);
    WriteReg(Reg::ClockLine, kClockHigh);
    Link.DelayUsOp(10);
    WriteReg(Reg::LatchLine, 0);
    Link.DelayUsOp(10);
    WriteReg(Reg::ClockLine, kClockIdle);
    WriteReg(Reg::Lines, kReadBus);
    ReadWord();
    return Step.ChipData == Step.BufferData;
}

/// Single pulses until the word reads right, at most PulseCount - 1, then 3 x N
/// pulses after the Nth and one more check. With PulseCount 1 or less nothing is
/// programmed and the word counts as done.
bool ProgramWord()
{
    if (Device.PulseCount <= 1)
        return true;
    int tries = 0;
    if (!RetryUntilRight(Device.PulseCount - 1, [&] {
            ++tries;
            return Pulse(1);
        }))
        return false;
    return Pulse(3 * tries);
}

void PowerDown(int vcc)
{
    WriteReg(Reg::Lines, kReadBus);
    SwitchVpp(0, 0);
    Link.DelayMsOp(12);
    SwitchVcc(0, vcc);
    ConnectGround(0);
    ResetProgrammer();
}

/// Power-up at the Vcc of `mode`, the programming voltage (5.0 V outside
/// ModeProgram) raised with the mode-entry pattern on the bus, then `start`
/// latched as the device's address.
PowerScope<void (*)(int)> PowerUp(uint32_t start, int mode)
{
    Step.BlankWordValue = Pic16BlankWord;
    Step.ProgressInterval = 16;
    const int vcc = ModeVcc(mode);
    PowerScope<void (*)(int)> power(PowerDown, vcc);
    PrepareSocket(0, vcc);
    SetVoltages(0, 0, 0, 0);
    ConnectGround(1);
    Link.DelayMsOp(100);
    WriteReg(Reg::Lines, kReadBus);
    SwitchVcc(1, vcc);
    Link.DelayMsOp(10);
    WriteReg(Reg::ClockLine, kClockIdle);
    WriteReg(Reg::Lines, kDriveBus);
    WriteReg(Reg::BusHigh, kModeEntry);
    Link.DelayUsOp(100);
    SwitchVpp(1, mode == ModeProgram ? DeviceVpp() : kReadVpp);
    SetBus(static_cast<int32_t>(start));
    Clock();
    WriteReg(Reg::Lines, kReadBus);
    return power;
}

/// The configuration word into the globals and window word 7E00h, with page 1
/// in the window. False, having read nothing, when that page cannot be brought
/// in.
bool ReadConfigWord()
{
    return WithBufferPage(Pic16ConfigPageAddress, [] {
        const auto power = PowerUp(kConfigAddress, ModeRead);
        ReadWord();
        Clock();
        Pic.PicConfigWord = Step.ChipData;
        Buffer.BufferWindowWords[Pic16ConfigWordIndex] = static_cast<uint16_t>(Step.ChipData);
    });
}

/// Whether configuration location `b` is programmed for PicConfigWord.
bool LocationProgrammed(int b)
{
    const int32_t word = Pic.PicConfigWord;
    if (b <= 4 || b == 6)
        return (word & (1 << b)) == 0;
    return b == 15 && Device.Variant == 1 && (word & 0x50) == 0;
}

} // namespace

int Pic16CoreRun(int mode)
{
    if (!PicChipRangeAccepted())
        return -1;
    int result = -1;
    {
        const auto power = PowerUp(0, mode);
        result = ReadPass<UnitWidth::Word>(mode, [](uint32_t, bool) {
            ReadWord();
            Clock();
        });
    }
    if (result != 1 || mode != ModeRead)
        return result;
    if (!ReadConfigWord() || Link.LinkLost)
        return -1;
    LogPicConfiguration();
    return 1;
}

int Pic16CoreProgram()
{
    if (!PicChipRangeAccepted())
        return -1;
    const auto power = PowerUp(0, ModeProgram);
    return ProgramPass<UnitWidth::Word>([](uint32_t, bool) {
        Clock();
        Clock();
        if (Step.BufferData != Pic16BlankWord && !ProgramWord())
            return -1;
        Clock();
        return 1;
    });
}

int Pic16CoreReadConfig()
{
    return ReadConfigWord() && !Link.LinkLost ? 1 : -1;
}

int Pic16CoreProgramConfig()
{
    const auto power = PowerUp(kConfigAddress, ModeProgram);
    Step.BufferData = kConfigPulseData;
    // Every location reads as the configuration word, whose bit b is location b:
    // a location pulsed must read as programmed (0) after its pulse.
    bool taken = true;
    for (int b = 0; b < kConfigLocations; ++b) {
        ReadWord();
        if (LocationProgrammed(b)) {
            Pulse(1);
            taken = taken && (Step.ChipData & (1 << b)) == 0;
        }
        Clock();
    }
    // A module that stopped answering programmed nothing.
    return taken && !Link.LinkLost ? 1 : -1;
}

const FamilyModule Pic16CoreModule = {
    .Tag = "Pic16Core",
    .Run = Pic16CoreRun,
    .Program = Pic16CoreProgram,
    .Erase = nullptr,
    .Secure = nullptr,
    .OptionName = "PicConfigOption",
    .Option = PicConfigOption,
    .ResetState = ResetPicConfigState,
    .Facts = {.Checksum = PicChecksumFact<ChecksumPic16>, .HexRecords = AppendPic16HexRecords},
};

} // namespace velora
