// SPDX-License-Identifier: GPL-3.0-or-later
//
// Pic12KeepLast (algorithm 114): the 12-bit core whose last program word holds
// the oscillator calibration the part was made with. The device's counter starts
// at the configuration word, so every pass first steps it to word 0; the ID
// words follow the last program word, at device word DeviceSize. Program stops
// before ChipEnd; a read reads the last word, the other passes leave it out.
#include "algorithms/mcu/pic_common.h"
#include "algorithms/mcu/pic_serial.h"
#include "algorithms/mcu/pic_serial_engine.h"
#include "buffer/buffer_state.h"
#include "device/device_record.h"

namespace velora {

namespace {

constexpr int32_t kConfigBits = 0x1F;

// From the configuration word to the first ID word: word 0, then DeviceSize on.
void StepToIdWords()
{
    for (uint32_t k = 0; k <= Device.DeviceSize && !PicSerial.EngineTimedOut; ++k)
        PicSendCommand(PicIncrementAddress);
}

} // namespace

int Pic12KeepLastRun(int mode)
{
    return PicRunEntry(Pic12KeepLastMember, mode, Pic12KeepLastReadConfig);
}

int Pic12KeepLastProgram()
{
    return PicProgramEntry(Pic12KeepLastMember);
}

void Pic12KeepLastReadConfig()
{
    if (!PicSerialBegin(Pic12KeepLastMember, false) || !Pic12IdWordsAccepted())
        return;
    WithBufferPage(0, [] {
        PicPowerUp(ModeRead);
        uint16_t* words = Buffer.BufferWindowWords;
        PicReadData(PicReadProgramData);
        if (!PicSerial.EngineTimedOut) {
            Pic.PicConfigWord = Step.ChipData;
            words[Pic12ConfigWordIndex] = static_cast<uint16_t>(Step.ChipData);
        }
        StepToIdWords();
        for (uint32_t k = 0; k < PicIdWordCount && !PicSerial.EngineTimedOut; ++k) {
            PicReadData(PicReadProgramData);
            PicSendCommand(PicIncrementAddress);
            const int32_t id = Step.ChipData & 0x0F;
            Pic.PicIdWords[k] = id;
            words[Device.DeviceSize + k] = static_cast<uint16_t>(id);
        }
        PicPowerDown();
    });
}

int Pic12KeepLastProgramConfig()
{
    if (!PicSerialBegin(Pic12KeepLastMember, false) || !Pic12IdWordsAccepted())
        return -1;
    PicPowerUp(ModeProgram);
    Step.BufferData = Pic.PicConfigWord & kConfigBits;
    if (Step.BufferData != kConfigBits && PicProgramWord(kConfigBits) != 1) {
        PicPowerDown();
        return -1;
    }
    StepToIdWords();
    const int result = PicProgramIdWords(0xFF0, PicProgramWord) ? 1 : -1;
    PicPowerDown();
    return PicSerialResult(result);
}

const FamilyModule Pic12KeepLastModule = {
    "Pic12KeepLast", Pic12KeepLastRun, Pic12KeepLastProgram, nullptr, nullptr, nullptr, nullptr,
};

} // namespace velora
