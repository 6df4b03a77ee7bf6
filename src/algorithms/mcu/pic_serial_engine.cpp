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

PicSerialState PicSerial;

namespace {

// clang-format off
constexpr int RegPicShiftCount = 6;  // bits to shift; writing it starts the shift
constexpr int RegPicEngine     = 8;  // bit 0: the engine shifts
constexpr int RegPicFrameLow   = 9;
constexpr int RegPicFrameHigh  = 10;
constexpr int RegPicFrameTop   = 11;
constexpr int RegPicLines      = RegControlLines;
// clang-format on

constexpr int kCommandBits = 6;
constexpr int kFrameBits = 16;
constexpr int kParityFrameBits = 18;
constexpr int kEngineWaitPolls = 2000;
constexpr int kConfigProgramCycles = 100;

const PicSerialMember& Member()
{
    return *PicSerial.Member;
}

bool ParityFrames()
{
    return Member().VariantFiveParity && Device.Variant == 5;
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
    WriteReg(RegPicFrameLow, frame & 0xFF);
    WriteReg(RegPicFrameHigh, (frame >> 8) & 0xFF);
    if (top)
        WriteReg(RegPicFrameTop, (frame >> 16) & 0xFF);
    WriteReg(RegPicShiftCount, bits);
    PicEngineWait();
}

} // namespace

bool PicSerialBegin(const PicSerialMember& member, bool checkRange)
{
    PicSerial = PicSerialState{};
    PicSerial.Member = &member;
    return !checkRange || PicChipRangeAccepted();
}

int PicSerialResult(int result)
{
    return PicSerial.EngineTimedOut ? -1 : result;
}

bool PicEngineWait()
{
    if (PicSerial.EngineTimedOut || Link.LinkLost)
        return false;
    for (int poll = 0; poll < kEngineWaitPolls; ++poll)
        if ((ReadReg(RegPicEngine) & 0x01) == 0)
            return true;
    PicSerial.EngineTimedOut = true;
    LogMessage(" The serial programming engine does not finish its shift.");
    return false;
}

void PicSendCommand(int command)
{
    if (PicSerial.EngineTimedOut)
        return;
    WriteReg(RegPicFrameLow, command & 0xFF);
    WriteReg(RegPicFrameHigh, (command >> 8) & 0xFF);
    WriteReg(RegPicShiftCount, kCommandBits);
    PicEngineWait();
}

void PicLoadData(int command)
{
    PicSendCommand(command);
    if (PicSerial.EngineTimedOut)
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
    if (PicSerial.EngineTimedOut)
        return;
    const PicSerialMember& m = Member();
    const bool parity = ParityFrames();
    WriteReg(RegPicLines, m.LinesReading);
    WriteReg(RegPicShiftCount, parity ? kParityFrameBits : kFrameBits);
    if (!PicEngineWait())
        return;
    const auto r9 = static_cast<uint32_t>(ReadReg(RegPicFrameLow));
    const auto r10 = static_cast<uint32_t>(ReadReg(RegPicFrameHigh));
    if (m.LowAlignedRead) {
        Step.ChipData = static_cast<int32_t>(((r9 | (r10 << 8)) & 0x7FFE) >> 1);
    } else {
        const auto r11 = static_cast<uint32_t>(ReadReg(RegPicFrameTop));
        Step.ChipData = parity ? static_cast<int32_t>(((r9 >> 3) | (r10 << 5) | (r11 << 13)) >> 2)
                               : static_cast<int32_t>(((r9 >> 5) | (r10 << 3) | (r11 << 11)) & 0x3FFF);
    }
    WriteReg(RegPicLines, m.LinesAfterRead);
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
    for (int n = 1; n < Device.PulseCount && !PicSerial.EngineTimedOut; ++n) {
        PicProgramCycle();
        PicReadData(PicReadProgramData);
        if ((Step.BufferData & mask) == (Step.ChipData & mask)) {
            for (int k = 0; k < 3 * n; ++k)
                PicProgramCycle();
            return PicSerialResult(1);
        }
    }
    return -1;
}

void PicPowerUp(int mode)
{
    const PicSerialMember& m = Member();
    Step.BlankWordValue = m.BlankWord;
    Step.ProgressInterval = 16;
    int& vcc = PicSerial.Vcc;
    vcc = mode == ModeProgram ? Device.Vccp / 10 : Step.StepVcc;
    PrepareSocket(0, vcc);
    SetVoltages(0, 0, 0, 0);
    ConnectGround(1);
    Link.DelayMsOp(100);
    WriteReg(RegPicLines, m.LinesBeforeVcc);
    SwitchVcc(1, vcc);
    if (m.LinesAfterVcc != 0)
        WriteReg(RegPicLines, m.LinesAfterVcc);
    Link.DelayUsOp(100);
    SwitchVpp(1, Device.Vpp / 10);
    if (m.WaitAfterVpp)
        Link.DelayUsOp(100);
}

void PicPowerDown()
{
    WriteReg(RegPicLines, Member().LinesPowerDown);
    SwitchVpp(0, 0);
    Link.DelayUsOp(100);
    SwitchVcc(0, PicSerial.Vcc);
    ConnectGround(0);
    ResetProgrammer();
}

bool PicPassGoesOn(uint32_t a)
{
    return ReportProgressEvery(a) == 1 && !Link.LinkLost && !PicSerial.EngineTimedOut;
}

int PicReadStep(int mode)
{
    PicReadData(PicReadProgramData);
    if (PicSerial.EngineTimedOut || StepPicWord(mode) != 1)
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

int PicFinishRun(int result, int mode, void (*readConfig)())
{
    if (result == 1 && mode == ModeRead && !PicSerial.EngineTimedOut) {
        readConfig();
        LogPicConfiguration();
    }
    return PicSerialResult(result);
}

void PicReadConfig14(int32_t loadWord, int32_t configMask)
{
    WithBufferPage(0, [&] {
        PicPowerUp(ModeRead);
        Step.BufferData = loadWord;
        PicSendCommand(PicLoadConfiguration);
        PicLoadData(PicLoadProgramData);
        uint16_t* words = Buffer.BufferWindowWords;
        for (int k = 0; k < PicIdWordCount && !PicSerial.EngineTimedOut; ++k) {
            PicReadData(PicReadProgramData);
            PicSendCommand(PicIncrementAddress);
            const int32_t id = Step.ChipData & 0x0F;
            Pic.PicIdWords[static_cast<size_t>(k)] = id;
            words[Pic14IdWordIndex + static_cast<uint32_t>(k)] = static_cast<uint16_t>(id);
        }
        for (int k = 0; k < 3; ++k)
            PicSendCommand(PicIncrementAddress);
        PicReadData(PicReadProgramData);
        if (!PicSerial.EngineTimedOut) {
            Pic.PicConfigWord = Step.ChipData & configMask;
            words[Pic14ConfigWordIndex] = static_cast<uint16_t>(Pic.PicConfigWord);
        }
        PicPowerDown();
    });
}

uint64_t PicPassEnd(int mode)
{
    const bool keep = Member().KeepsLastWord && mode != ModeRead;
    return keep ? uint64_t{Config.ChipEnd} : uint64_t{Config.ChipEnd} + 1;
}

int PicRunEntry(const PicSerialMember& member, int mode, void (*readConfig)())
{
    if (!PicSerialBegin(member, true))
        return -1;
    PicPowerUp(ModeRead);
    if (member.StartsAtConfigWord)
        PicSendCommand(PicIncrementAddress);
    const int result = PicSerialPass(0, PicPassEnd(mode), [mode] { return PicReadStep(mode); });
    PicPowerDown();
    return PicFinishRun(result, mode, readConfig);
}

int PicProgramEntry(const PicSerialMember& member)
{
    if (!PicSerialBegin(member, true))
        return -1;
    PicPowerUp(ModeProgram);
    if (member.StartsAtConfigWord)
        PicSendCommand(PicIncrementAddress);
    const int result = PicSerialPass(0, PicPassEnd(ModeProgram), PicProgramStep);
    PicPowerDown();
    return PicSerialResult(result);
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

int PicProgramConfig14(int32_t w, int32_t m)
{
    PicPowerUp(ModeProgram);
    PicSendCommand(PicLoadConfiguration);
    Step.BufferData = 0x3FFF;
    PicLoadData(PicLoadProgramData);
    if (!PicProgramIdWords(0x3FF0, PicProgramWord)) {
        PicPowerDown();
        return -1;
    }
    for (int k = 0; k < 3; ++k)
        PicSendCommand(PicIncrementAddress);
    Step.BufferData = w;
    int result = 1;
    if (w != 0x3FFF) {
        for (int k = 0; k < kConfigProgramCycles; ++k)
            PicProgramCycle();
        PicReadData(PicReadProgramData);
        result = (Step.ChipData & m) == (w & m) ? 1 : -1;
    }
    PicPowerDown();
    return PicSerialResult(result);
}

} // namespace velora
