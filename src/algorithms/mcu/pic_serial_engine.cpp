// SPDX-License-Identifier: GPL-3.0-or-later
//
// The engine's busy bit is polled a bounded number of times: a shift of 18 bits
// takes a few polls on a working module, so the bound only has to catch an
// engine that will never finish (a lost image, a clock line held by a fault).
#include "algorithms/mcu/pic_serial_engine.h"

#include "algorithms/mcu/pic_common.h"
#include "buffer/buffer_state.h"
#include "buffer/step_handlers.h"
#include "core/config_options.h"
#include "core/entry_types.h"
#include "core/log.h"
#include "device/device_record.h"
#include "link/link_state.h"
#include "link/registers.h"
#include "link/supply.h"

namespace velora {

namespace {

/// pic-serial (sim/README.md has its table).
struct PicSerialRegisters {
    /// Control lines: bit 0 the clock line driven, bit 1 the chip drives the data
    /// line (a shift receives), bit 2 the received bits stored from bit 0 on.
    static constexpr int Lines = 4;
    /// The number of bits to shift; writing it starts the shift.
    static constexpr int ShiftCount = 6;
    /// Bit 0: the engine shifts.
    static constexpr int Engine = 8;
    /// The frame, bit 0 of FrameLow first: written the bits to send, read the
    /// bits received.
    static constexpr int FrameLow = 9;
    static constexpr int FrameHigh = 10;
    static constexpr int FrameTop = 11;
};
using Reg = PicSerialRegisters;

/// The entry under way: its member, and whether its shift engine timed out.
struct EntryState {
    const PicSerialMember* Member = &Pic14EpromMember;
    bool EngineTimedOut = false;
};
EntryState SerialEntry;

constexpr int kCommandBits = 6;
constexpr int kFrameBits = 16;
constexpr int kParityFrameBits = 18;
/// A shift takes a few polls; 2000 are several milliseconds of port traffic.
constexpr int kEngineWaitPolls = 2000;
/// The Variant whose data frames carry parity bits, on the members that have them.
constexpr int kParityVariant = 5;
constexpr int kConfigProgramCycles = 100;

const PicSerialMember& Member()
{
    return *SerialEntry.Member;
}

bool ParityFrames()
{
    return Member().VariantFiveParity && Device.Variant == kParityVariant;
}

int Parity(uint32_t v, int firstBit)
{
    int bits = 0;
    for (int b = firstBit; b < 16; b += 2)
        bits += (v >> b) & 1;
    return bits & 1;
}

/// Bits 0-23 of `frame` into the frame registers and `bits` shifted out.
void ShiftOut(uint32_t frame, int bits, bool top)
{
    WriteReg(Reg::FrameLow, frame & 0xFF);
    WriteReg(Reg::FrameHigh, (frame >> 8) & 0xFF);
    if (top)
        WriteReg(Reg::FrameTop, (frame >> 16) & 0xFF);
    WriteReg(Reg::ShiftCount, bits);
    PicEngineWait();
}

} // namespace

bool PicSerialBegin(const PicSerialMember& member, bool checkRange)
{
    SerialEntry = EntryState{&member, false};
    return !checkRange || PicChipRangeAccepted();
}

void ResetPicSerialState()
{
    SerialEntry = EntryState{};
    Pic = PicConfigState{};
}

bool PicEngineTimedOut()
{
    return SerialEntry.EngineTimedOut;
}

int PicSerialResult(int result)
{
    return SerialEntry.EngineTimedOut ? -1 : result;
}

bool PicEngineWait()
{
    if (SerialEntry.EngineTimedOut || Link.LinkLost)
        return false;
    for (int poll = 0; poll < kEngineWaitPolls; ++poll)
        if ((ReadReg(Reg::Engine) & 0x01) == 0)
            return true;
    SerialEntry.EngineTimedOut = true;
    LogMessage(" The serial programming engine does not finish its shift.");
    return false;
}

void PicSendCommand(int command)
{
    if (SerialEntry.EngineTimedOut)
        return;
    WriteReg(Reg::FrameLow, command & 0xFF);
    WriteReg(Reg::FrameHigh, (command >> 8) & 0xFF);
    WriteReg(Reg::ShiftCount, kCommandBits);
    PicEngineWait();
}

void PicLoadData(int command)
{
    PicSendCommand(command);
    if (SerialEntry.EngineTimedOut)
        return;
    if (!ParityFrames()) {
        ShiftOut(2u * static_cast<uint32_t>(Step.BufferData), kFrameBits, false);
        return;
    }
    const auto data = static_cast<uint32_t>(Step.BufferData);
    const uint32_t v = data & 0x3FFF;
    const uint32_t f = (data << 2) | static_cast<uint32_t>(Parity(v, 1) << 1) | static_cast<uint32_t>(Parity(v, 0));
    ShiftOut(2u * f, kParityFrameBits, true);
}

void PicReadData(int command)
{
    PicSendCommand(command);
    if (SerialEntry.EngineTimedOut)
        return;
    const PicSerialMember& m = Member();
    const bool parity = ParityFrames();
    WriteReg(Reg::Lines, m.LinesReading);
    WriteReg(Reg::ShiftCount, parity ? kParityFrameBits : kFrameBits);
    if (!PicEngineWait())
        return;
    const auto r9 = static_cast<uint32_t>(ReadReg(Reg::FrameLow));
    const auto r10 = static_cast<uint32_t>(ReadReg(Reg::FrameHigh));
    if (m.LowAlignedRead) {
        Step.ChipData = static_cast<int32_t>(((r9 | (r10 << 8)) & 0x7FFE) >> 1);
    } else {
        const auto r11 = static_cast<uint32_t>(ReadReg(Reg::FrameTop));
        Step.ChipData = parity ? static_cast<int32_t>(((r9 >> 3) | (r10 << 5) | (r11 << 13)) >> 2)
                               : static_cast<int32_t>(((r9 >> 5) | (r10 << 3) | (r11 << 11)) & 0x3FFF);
    }
    WriteReg(Reg::Lines, m.LinesAfterRead);
}

void PicProgramCycle()
{
    PicLoadData(PicLoadProgramData);
    PicSendCommand(PicBeginProgramming);
    Link.DelayUsOp(static_cast<uint32_t>(Device.PulseWidth));
    PicSendCommand(PicEndProgramming);
}

int PicProgramWord(int32_t mask)
{
    int tries = 0;
    const bool right = RetryUntilRight(Device.PulseCount - 1, [&] {
        ++tries;
        PicProgramCycle();
        PicReadData(PicReadProgramData);
        return SerialEntry.EngineTimedOut || (Step.BufferData & mask) == (Step.ChipData & mask);
    });
    if (!right || SerialEntry.EngineTimedOut)
        return -1;
    for (int k = 0; k < 3 * tries; ++k)
        PicProgramCycle();
    return PicSerialResult(1);
}

PowerScope<void (*)(int)> PicPower(int mode)
{
    const PicSerialMember& m = Member();
    Step.BlankWordValue = m.BlankWord;
    Step.ProgressInterval = 16;
    const int vcc = ModeVcc(mode);
    PrepareSocket(0, vcc);
    SetVoltages(0, 0, 0, 0);
    ConnectGround(1);
    Link.DelayMsOp(100);
    WriteReg(Reg::Lines, m.LinesBeforeVcc);
    SwitchVcc(1, vcc);
    if (m.LinesAfterVcc != 0)
        WriteReg(Reg::Lines, m.LinesAfterVcc);
    Link.DelayUsOp(100);
    SwitchVpp(1, DeviceVpp());
    if (m.WaitAfterVpp)
        Link.DelayUsOp(100);
    return PowerScope<void (*)(int)>(PicPowerDown, vcc);
}

void PicPowerDown(int vcc)
{
    WriteReg(Reg::Lines, Member().LinesPowerDown);
    SwitchVpp(0, 0);
    Link.DelayUsOp(100);
    SwitchVcc(0, vcc);
    ConnectGround(0);
    ResetProgrammer();
}

int PicReadStep(int mode)
{
    PicReadData(PicReadProgramData);
    if (SerialEntry.EngineTimedOut || StepPicWord(mode) != 1)
        return -1;
    PicSendCommand(PicIncrementAddress);
    return 1;
}

int PicProgramStep()
{
    if (Step.BufferIndex >= kWindowMoveWords)
        return -1;
    const int32_t blank = Member().BlankWord;
    Step.BufferData = Buffer.BufferWindowWords[Step.BufferIndex] & blank;
    if (Step.BufferData != blank && PicProgramWord(blank) != 1)
        return -1;
    PicSendCommand(PicIncrementAddress);
    Step.BufferIndex += 1;
    return 1;
}

int PicFinishRun(int result, int mode)
{
    if (result == 1 && mode == ModeRead && !SerialEntry.EngineTimedOut) {
        // The configuration read starts the engine's state afresh; a time-out in
        // it, or a module lost in it, fails this entry: the buffer's ID and
        // configuration words were not read.
        if (Member().ReadConfig() != 1)
            return -1;
        LogPicConfiguration();
    }
    return PicSerialResult(result);
}

int PicSerialRun(const PicSerialMember& member, int mode)
{
    if (!PicSerialBegin(member, true))
        return -1;
    int result = -1;
    {
        const auto power = PicPower(ModeRead);
        if (member.StartsAtConfigWord)
            PicSendCommand(PicIncrementAddress);
        result = PicWordPass(member, mode, [mode] { return PicReadStep(mode); });
    }
    return PicFinishRun(result, mode);
}

int PicSerialProgram(const PicSerialMember& member)
{
    if (!PicSerialBegin(member, true))
        return -1;
    const auto power = PicPower(ModeProgram);
    if (member.StartsAtConfigWord)
        PicSendCommand(PicIncrementAddress);
    return PicSerialResult(PicWordPass(member, ModeProgram, PicProgramStep));
}

bool PicProgramIdWords(int32_t fill, int (*programWord)(int32_t mask))
{
    for (int k = 0; k < PicIdWordCount; ++k) {
        Step.BufferData = Pic.PicIdWords[static_cast<size_t>(k)] | fill;
        if (programWord(0x0F) != 1)
            return false;
        PicSendCommand(PicIncrementAddress);
    }
    return true;
}

int PicReadConfig14(int32_t loadWord, int32_t configMask)
{
    const bool paged = WithBufferPage(0, [&] {
        const auto power = PicPower(ModeRead);
        Step.BufferData = loadWord;
        PicSendCommand(PicLoadConfiguration);
        PicLoadData(PicLoadProgramData);
        uint16_t* words = Buffer.BufferWindowWords;
        for (int k = 0; k < PicIdWordCount && !SerialEntry.EngineTimedOut; ++k) {
            PicReadData(PicReadProgramData);
            PicSendCommand(PicIncrementAddress);
            const int32_t id = Step.ChipData & 0x0F;
            Pic.PicIdWords[static_cast<size_t>(k)] = id;
            words[Pic14IdWordIndex + static_cast<uint32_t>(k)] = static_cast<uint16_t>(id);
        }
        for (int k = 0; k < 3; ++k)
            PicSendCommand(PicIncrementAddress);
        PicReadData(PicReadProgramData);
        if (!SerialEntry.EngineTimedOut) {
            Pic.PicConfigWord = Step.ChipData & configMask;
            words[Pic14ConfigWordIndex] = static_cast<uint16_t>(Pic.PicConfigWord);
        }
    });
    return paged && !Link.LinkLost ? PicSerialResult(1) : -1;
}

int PicProgramConfig14(int32_t w, int32_t m)
{
    const auto power = PicPower(ModeProgram);
    PicSendCommand(PicLoadConfiguration);
    Step.BufferData = 0x3FFF;
    PicLoadData(PicLoadProgramData);
    if (!PicProgramIdWords(0x3FF0, PicProgramWord))
        return -1;
    for (int k = 0; k < 3; ++k)
        PicSendCommand(PicIncrementAddress);
    Step.BufferData = w;
    if (w == 0x3FFF)
        return PicSerialResult(1);
    for (int k = 0; k < kConfigProgramCycles; ++k)
        PicProgramCycle();
    PicReadData(PicReadProgramData);
    return PicSerialResult((Step.ChipData & m) == (w & m) ? 1 : -1);
}

} // namespace velora
