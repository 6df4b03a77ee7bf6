// SPDX-License-Identifier: GPL-3.0-or-later
//
// Pic14Flash (algorithm 112): the 14-bit flash core. A word is written by one
// self-timed erase-and-write cycle (PulseWidth gives the wait, in ms steps) and
// read back, without retries; the 64-byte data EEPROM follows the program memory
// in the same power-up, addressed by the device's counter where the program pass
// left it. Erase is the bulk erase of the code-protected part: it clears the
// protection with the configuration word and then erases everything.
#include "algorithms/mcu/pic_common.h"
#include "algorithms/registry.h"
#include "algorithms/mcu/pic_config_table.h"
#include "algorithms/mcu/pic_config_view.h"
#include "algorithms/mcu/pic_serial.h"
#include "algorithms/mcu/pic_serial_engine.h"
#include "buffer/buffer_state.h"
#include "buffer/step_handlers.h"
#include "buffer/step_state.h"
#include "core/config_options.h"
#include "device/device_record.h"
#include "link/link_state.h"
#include "link/supply.h"

namespace velora {

namespace {

enum class Memory { Program, Data };

constexpr int32_t kDataBlank = 0xFF;
constexpr int kEraseVpp = 130; // 13.0 V
constexpr int kIncrementsToConfigWord = 7;
// The data EEPROM's place in the device's word addresses.
constexpr uint32_t kDataWordAddress = 0x2100;

struct Pic14FlashState {
    /// Whether the last pass got to the data EEPROM (BufferIndex then counts
    /// bytes of the window, not words).
    bool InDataPass = false;
};

Pic14FlashState Pic14FlashPrivate;

void ResetPic14FlashState()
{
    ResetPicSerialState();
    ResetPrivateState<Pic14FlashPrivate>();
}

/// The failure report's addresses of a data EEPROM byte: its byte in the window
/// (4200h on), and its chip address from word address 2100h on, one byte a
/// location; a program word's stand as the driver reckons them.
void Pic14FlashFailureAddresses(uint64_t& chipAddress, uint64_t& bufferAddress)
{
    if (!Pic14FlashPrivate.InDataPass || Step.BufferIndex < Pic14FlashDataByteIndex)
        return;
    chipAddress = kDataWordAddress + (Step.BufferIndex - Pic14FlashDataByteIndex);
    bufferAddress = static_cast<uint64_t>(Buffer.CurrentPage) * 0x10000u + Step.BufferIndex;
}

int Pic14FlashProgramWord(int32_t mask, Memory memory)
{
    PicLoadData(memory == Memory::Data ? PicLoadDataMemory : PicLoadProgramData);
    PicSendCommand(PicBeginProgramming);
    Link.DelayMsOp(static_cast<uint32_t>(Device.PulseWidth) / 1000);
    PicReadData(memory == Memory::Data ? PicReadDataMemory : PicReadProgramData);
    return PicSerialResult((Step.BufferData & mask) == (Step.ChipData & mask) ? 1 : -1);
}

int ProgramWordStep()
{
    if (Step.BufferIndex >= kWindowMoveWords)
        return -1;
    Step.BufferData = Buffer.BufferWindowWords[Step.BufferIndex] & Pic14BlankWord;
    if (Step.BufferData != Pic14BlankWord && Pic14FlashProgramWord(Pic14BlankWord, Memory::Program) != 1)
        return -1;
    PicSendCommand(PicIncrementAddress);
    Step.BufferIndex += 1;
    return 1;
}

// The data EEPROM, by byte of BufferWindow from 4200h on. The progress report is
// not asked here: the 64 bytes follow the program memory's last report.
template <class Unit>
int DataPass(Unit&& unit)
{
    Step.BufferIndex = Pic14FlashDataByteIndex;
    Pic14FlashPrivate.InDataPass = true;
    for (uint32_t i = 0; i < Pic14FlashDataBytes; ++i)
        if (Link.LinkLost || PicEngineTimedOut() || unit() != 1)
            return -1;
    return 1;
}

// The configuration bits a read keeps: bits 0-4, and any other choice bit of the
// device's record (bit 7, data protection, on record 7).
int32_t ReadConfigMask()
{
    const PicConfigRecord* record = PicConfigRecordFor(Device.SubVariant);
    return 0x1F | (record ? PicChoiceBits(record->BitLayout) : 0);
}

} // namespace

int Pic14FlashRun(int mode)
{
    Pic14FlashPrivate.InDataPass = false;
    if (!PicSerialBegin(Pic14FlashMember, true))
        return -1;
    int result = -1;
    {
        const auto power = PicPower(ModeRead);
        result = PicWordPass(Pic14FlashMember, mode, [mode] { return PicReadStep(mode); });
        if (result == 1)
            result = DataPass([mode] {
                PicReadData(PicReadDataMemory);
                Step.ChipData &= kDataBlank;
                if (PicEngineTimedOut() || StepByte(mode) != 1)
                    return -1;
                PicSendCommand(PicIncrementAddress);
                return 1;
            });
    }
    return PicFinishRun(result, mode);
}

int Pic14FlashProgram()
{
    Pic14FlashPrivate.InDataPass = false;
    if (!PicSerialBegin(Pic14FlashMember, true))
        return -1;
    const auto power = PicPower(ModeProgram);
    int result = PicWordPass(Pic14FlashMember, ModeProgram, ProgramWordStep);
    if (result == 1)
        result = DataPass([] {
            Step.BufferData = Buffer.BufferWindow[Step.BufferIndex];
            if (Step.BufferData != kDataBlank && Pic14FlashProgramWord(kDataBlank, Memory::Data) != 1)
                return -1;
            PicSendCommand(PicIncrementAddress);
            Step.BufferIndex += 1;
            return 1;
        });
    return PicSerialResult(result);
}

int Pic14FlashErase()
{
    PicSerialBegin(Pic14FlashMember, false);
    const auto power = PicPower(ModeProgram);
    // Unprotect: the configuration word with the protection off...
    Step.BufferData = 0x3FE0;
    PicSendCommand(PicLoadConfiguration);
    PicLoadData(PicLoadProgramData);
    for (int k = 0; k < kIncrementsToConfigWord; ++k)
        PicSendCommand(PicIncrementAddress);
    Pic14FlashProgramWord(0x0F, Memory::Program);
    // ...then, from a fresh start of programming mode, the erase of everything.
    SwitchVpp(0, 0);
    Link.DelayUsOp(200);
    SwitchVpp(1, kEraseVpp);
    Step.BufferData = 0x3FFF;
    PicLoadData(PicLoadConfiguration);
    for (int k = 0; k < kIncrementsToConfigWord; ++k)
        PicSendCommand(PicIncrementAddress);
    PicSendCommand(PicBulkEraseSetup1);
    PicSendCommand(PicBulkEraseSetup2);
    PicSendCommand(PicBeginProgramming);
    Link.DelayMsOp(11);
    PicSendCommand(PicBulkEraseSetup1);
    PicSendCommand(PicBulkEraseSetup2);
    return PicSerialResult(1);
}

int Pic14FlashReadConfig()
{
    PicSerialBegin(Pic14FlashMember, false);
    return PicReadConfig14(0x3FFF, ReadConfigMask());
}

int Pic14FlashProgramConfig()
{
    PicSerialBegin(Pic14FlashMember, false);
    const int32_t config = Pic.PicConfigWord;
    const bool protect = (config & 0x10) == 0;
    int32_t w = config | 0x3FE0;
    int32_t m = 0x1F;
    if (Device.Variant == 1) {
        w = protect ? config & 0x0F : config | 0x3FF0;
        m = 0x3FFF;
    } else if (Device.Variant == 2) {
        w = protect ? config & 0x8F : config | 0x3F70;
        m = 0x3FFF;
    }
    const auto power = PicPower(ModeProgram);
    PicSendCommand(PicLoadConfiguration);
    Step.BufferData = 0x3FFF;
    PicLoadData(PicLoadProgramData);
    if (!PicProgramIdWords(0xFF80, [](int32_t mask) { return Pic14FlashProgramWord(mask, Memory::Program); }))
        return -1;
    for (int k = 0; k < 3; ++k)
        PicSendCommand(PicIncrementAddress);
    Step.BufferData = w;
    return Pic14FlashProgramWord(m, Memory::Program);
}

const FamilyModule Pic14FlashModule = {
    .Tag = "Pic14Flash",
    .Run = Pic14FlashRun,
    .Program = Pic14FlashProgram,
    .Erase = Pic14FlashErase,
    .Secure = nullptr,
    .OptionName = "PicConfigOption",
    .Option = PicConfigOption,
    .ResetState = ResetPic14FlashState,
    .Facts = {.Checksum = PicChecksumFact<ChecksumPic14Flash>,
              .HexRecords = AppendPic14HexRecords,
              .FailureAddresses = Pic14FlashFailureAddresses},
};

} // namespace velora
