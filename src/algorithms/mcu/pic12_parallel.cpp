// SPDX-License-Identifier: GPL-3.0-or-later
//
// Pic12Parallel (algorithm 110): the 12-bit core in its parallel programming
// mode. The device's counter stands at the configuration word FFFh at power-up,
// and each clock moves it on, the first to word 0; so every pass clocks once
// before its first word. A read of the bus is taken with the clock high, and the
// clock's fall moves the counter on. A word gets up to 24 pulses until it reads
// right, then one pulse three times as long as all it took; PulseCount is not
// used.
//
// The ID words follow the device's last program word, at device word DeviceSize
// (where the device keeps them, whatever ChipEnd the user narrowed the range to),
// and lie at the same buffer words, as the 12-bit serial module keeps them.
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

/// pic12-parallel (sim/README.md has its table).
struct Pic12ParallelRegisters {
    /// 1, then 0: the device's address counter steps.
    static constexpr int CounterClock = 0;
    /// 3 the program pulse on, 1 off, 0 the read strobe.
    static constexpr int ProgramLine = 1;
    /// 1 drive the data bus, 3 read it.
    static constexpr int Lines = 4;
    /// The 12-bit data bus, low byte and high nibble.
    static constexpr int BusLow = 9;
    static constexpr int BusHigh = 10;
};
using Reg = Pic12ParallelRegisters;

constexpr int kPulseOn = 3;
constexpr int kPulseOff = 1;
constexpr int kReadStrobe = 0;
constexpr int kDriveBus = 1;
constexpr int kReadBus = 3;
constexpr int32_t kWordBits = Pic12BlankWord;
constexpr int kTries = 24;
constexpr uint32_t kConfigPulseUs = 10000;

void Clock()
{
    WriteReg(Reg::CounterClock, 1);
    WriteReg(Reg::CounterClock, 0);
}

int32_t Bus()
{
    return (ReadReg(Reg::BusLow) | (ReadReg(Reg::BusHigh) << 8)) & kWordBits;
}

/// The word at the counter into ChipData; the counter moves on.
void ReadNext()
{
    WriteReg(Reg::CounterClock, 1);
    Step.ChipData = Bus();
    WriteReg(Reg::CounterClock, 0);
}

void Wait(uint32_t widthUs)
{
    if (widthUs > 1000)
        Link.DelayMsOp(widthUs / 1000);
    else
        Link.DelayUsOp(widthUs);
}

/// One pulse of `widthUs` programming BufferData at the counter, then the word
/// read back into ChipData.
void Pulse(uint32_t widthUs)
{
    WriteReg(Reg::Lines, kDriveBus);
    WriteReg(Reg::BusLow, Step.BufferData & 0xFF);
    WriteReg(Reg::BusHigh, (Step.BufferData >> 8) & 0xFF);
    WriteReg(Reg::ProgramLine, kPulseOn);
    Wait(widthUs);
    WriteReg(Reg::ProgramLine, kPulseOff);
    WriteReg(Reg::Lines, kReadBus);
    WriteReg(Reg::ProgramLine, kReadStrobe);
    Step.ChipData = Bus();
    WriteReg(Reg::ProgramLine, kPulseOff);
}

void PowerDown(int vcc)
{
    SwitchVpp(0, 0);
    Link.DelayUsOp(100);
    SwitchVcc(0, vcc);
    ConnectGround(0);
    ResetProgrammer();
}

/// Power-up at the Vcc of `mode`; the programming voltage goes on in every mode
/// (the supply layer routes it to this algorithm's pin through its own latches),
/// which also puts the device's counter at its configuration word.
PowerScope<void (*)(int)> PowerUp(int mode)
{
    Step.BlankWordValue = Pic12BlankWord;
    Step.ProgressInterval = 16;
    const int vcc = ModeVcc(mode);
    PowerScope<void (*)(int)> power(PowerDown, vcc);
    PrepareSocket(0, vcc);
    SetVoltages(0, 0, 0, 0);
    ConnectGround(1);
    Link.DelayMsOp(100);
    WriteReg(Reg::Lines, kReadBus);
    WriteReg(Reg::ProgramLine, kPulseOff);
    SwitchVcc(1, vcc);
    Link.DelayUsOp(100);
    SwitchVpp(1, DeviceVpp());
    Link.DelayUsOp(100);
    return power;
}

/// Up to 24 pulses of PulseWidth until the word reads right, then one of 3 x N x
/// PulseWidth after the Nth.
bool ProgramWord()
{
    const auto width = static_cast<uint32_t>(Device.PulseWidth);
    uint32_t tries = 0;
    if (!RetryUntilRight(kTries, [&] {
            ++tries;
            Pulse(width);
            return Step.ChipData == Step.BufferData;
        }))
        return false;
    Pulse(3 * tries * width);
    return true;
}

/// From word 0 to the first ID word.
void ClockToIdWords()
{
    for (uint32_t k = 0; k < Device.DeviceSize && !Link.LinkLost; ++k)
        Clock();
}

/// The bits of the configuration word a read-back after programming checks: the
/// choice bits of the device's record.
int32_t ConfigCheckBits()
{
    const PicConfigRecord* record = PicConfigRecordFor(Device.SubVariant);
    return record ? PicChoiceBits(record->BitLayout) : kWordBits;
}

} // namespace

int Pic12ParallelRun(int mode)
{
    if (!PicChipRangeAccepted())
        return -1;
    int result = -1;
    {
        const auto power = PowerUp(ModeRead);
        Clock();
        result = AddressPass([mode](uint32_t, bool) {
            ReadNext();
            return StepPicWord(mode);
        });
    }
    // This module logs nothing about the configuration it reads.
    if (result == 1 && mode == ModeRead && Pic12ParallelReadConfig() != 1)
        return -1;
    return result;
}

int Pic12ParallelProgram()
{
    if (!PicChipRangeAccepted())
        return -1;
    const auto power = PowerUp(ModeProgram);
    Clock();
    return AddressPass([](uint32_t, bool) {
        if (Step.BufferIndex >= kWindowMoveWords)
            return -1;
        Step.BufferData = Buffer.BufferWindowWords[Step.BufferIndex] & kWordBits;
        if (Step.BufferData != kWordBits && !ProgramWord())
            return -1;
        Step.BufferIndex += 1;
        Clock();
        return 1;
    });
}

int Pic12ParallelReadConfig()
{
    if (!Pic12IdWordsAccepted())
        return -1;
    const bool paged = WithBufferPage(0, [] {
        const auto power = PowerUp(ModeRead);
        uint16_t* words = Buffer.BufferWindowWords;
        ReadNext();
        Pic.PicConfigWord = Step.ChipData;
        words[Pic12ConfigWordIndex] = static_cast<uint16_t>(Step.ChipData);
        ClockToIdWords();
        for (uint32_t k = 0; k < PicIdWordCount; ++k) {
            ReadNext();
            const int32_t id = Step.ChipData & 0x0F;
            Pic.PicIdWords[k] = id;
            words[Device.DeviceSize + k] = static_cast<uint16_t>(id);
        }
    });
    return paged && !Link.LinkLost ? 1 : -1;
}

int Pic12ParallelProgramConfig()
{
    if (!Pic12IdWordsAccepted())
        return -1;
    const bool memoryProtected = Device.Variant % 2 == 1 && (Pic.PicConfigWord & 0x08) == 0;
    Step.BufferData = memoryProtected ? Pic.PicConfigWord & 0x0F : Pic.PicConfigWord | 0xFF0;
    const int32_t check = ConfigCheckBits();
    const auto power = PowerUp(ModeProgram);
    Pulse(kConfigPulseUs);
    if ((Step.ChipData & check) != (Step.BufferData & check))
        return -1;
    // From the configuration word: word 0, then on to the first ID word.
    Clock();
    ClockToIdWords();
    for (uint32_t k = 0; k < PicIdWordCount; ++k) {
        Step.BufferData = Pic.PicIdWords[k];
        Pulse(static_cast<uint32_t>(Device.PulseWidth));
        if ((Step.ChipData & 0x0F) != (Step.BufferData & 0x0F))
            return -1;
        Clock();
    }
    return Link.LinkLost ? -1 : 1;
}

const FamilyModule Pic12ParallelModule = {
    .Tag = "Pic12Parallel",
    .Run = Pic12ParallelRun,
    .Program = Pic12ParallelProgram,
    .Erase = nullptr,
    .Secure = nullptr,
    .OptionName = "PicConfigOption",
    .Option = PicConfigOption,
    .ResetState = ResetPicConfigState,
    .Facts = {.Checksum = PicChecksumFact<ChecksumPic12>, .HexRecords = AppendPic12HexRecords},
};

} // namespace velora
