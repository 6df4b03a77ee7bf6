// SPDX-License-Identifier: GPL-3.0-or-later
//
// Pic12KeepLast (algorithm 114): the 12-bit core whose last program word holds
// the oscillator calibration the part was made with. The device's counter starts
// at the configuration word, so every pass first steps it to word 0; the ID
// words follow the last program word, at device word DeviceSize. Program stops
// before ChipEnd; a read reads the last word, the other passes leave it out.
#include "algorithms/mcu/pic_common.h"
#include "algorithms/mcu/pic_config_view.h"
#include "algorithms/mcu/pic_serial.h"
#include "algorithms/mcu/pic_serial_engine.h"
#include "buffer/buffer_state.h"
#include "device/device_record.h"
#include "link/link_state.h"

namespace velora {

namespace {

constexpr int32_t kConfigBits = 0x1F;

// From the configuration word to the first ID word: word 0, then DeviceSize on.
void StepToIdWords()
{
    for (uint32_t k = 0; k <= Device.DeviceSize && !PicEngineTimedOut(); ++k)
        PicSendCommand(PicIncrementAddress);
}

} // namespace

int Pic12KeepLastReadConfig()
{
    if (!PicSerialBegin(Pic12KeepLastMember, false) || !Pic12IdWordsAccepted())
        return -1;
    const bool paged = WithBufferPage(0, [] {
        const auto power = PicPower(ModeRead);
        uint16_t* words = Buffer.BufferWindowWords;
        PicReadData(PicReadProgramData);
        if (!PicEngineTimedOut()) {
            Pic.PicConfigWord = Step.ChipData;
            words[Pic12ConfigWordIndex] = static_cast<uint16_t>(Step.ChipData);
        }
        StepToIdWords();
        for (uint32_t k = 0; k < PicIdWordCount && !PicEngineTimedOut(); ++k) {
            PicReadData(PicReadProgramData);
            PicSendCommand(PicIncrementAddress);
            const int32_t id = Step.ChipData & 0x0F;
            Pic.PicIdWords[k] = id;
            words[Device.DeviceSize + k] = static_cast<uint16_t>(id);
        }
    });
    return paged && !Link.LinkLost ? PicSerialResult(1) : -1;
}

int Pic12KeepLastProgramConfig()
{
    if (!PicSerialBegin(Pic12KeepLastMember, false) || !Pic12IdWordsAccepted())
        return -1;
    const auto power = PicPower(ModeProgram);
    Step.BufferData = Pic.PicConfigWord & kConfigBits;
    if (Step.BufferData != kConfigBits && PicProgramWord(kConfigBits) != 1)
        return -1;
    StepToIdWords();
    return PicSerialResult(PicProgramIdWords(0xFF0, PicProgramWord) ? 1 : -1);
}

constexpr RunEntry Pic12KeepLastRun = MemberRun<PicSerialRun, Pic12KeepLastMember>;
constexpr StepEntry Pic12KeepLastProgram = MemberStep<PicSerialProgram, Pic12KeepLastMember>;

const FamilyModule Pic12KeepLastModule = {
    .Tag = "Pic12KeepLast",
    .Run = Pic12KeepLastRun,
    .Program = Pic12KeepLastProgram,
    .Erase = nullptr,
    .Secure = nullptr,
    .OptionName = "PicConfigOption",
    .Option = PicConfigOption,
    .ResetState = ResetPicSerialState,
    .Facts = {.Checksum = PicChecksumFact<ChecksumPic12>, .HexRecords = AppendPic12HexRecords},
};

} // namespace velora
