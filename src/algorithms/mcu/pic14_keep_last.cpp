// SPDX-License-Identifier: GPL-3.0-or-later
//
// Pic14KeepLast (algorithm 115): the 14-bit core whose last program word holds a
// value of its own (the oscillator calibration the part was made with), which a
// programmer must keep. Program stops before ChipEnd; a read reads the word, but
// blank check, verify and compare leave it out. The configuration word repeats
// its two code-protect bits in bits 8-13.
#include "algorithms/mcu/pic_common.h"
#include "algorithms/mcu/pic_config_view.h"
#include "algorithms/mcu/pic_serial.h"
#include "algorithms/mcu/pic_serial_engine.h"

namespace velora {

int Pic14KeepLastReadConfig()
{
    PicSerialBegin(Pic14KeepLastMember, false);
    return PicReadConfig14(0xFFFF, 0xFFFF);
}

int Pic14KeepLastProgramConfig()
{
    PicSerialBegin(Pic14KeepLastMember, false);
    const int32_t config = Pic.PicConfigWord;
    const int32_t t = config & 0x60;
    return PicProgramConfig14(config | (t << 3) | (t << 5) | (t << 7), 0x3FFF);
}

constexpr RunEntry Pic14KeepLastRun = MemberRun<PicSerialRun, Pic14KeepLastMember>;
constexpr StepEntry Pic14KeepLastProgram = MemberStep<PicSerialProgram, Pic14KeepLastMember>;

const FamilyModule Pic14KeepLastModule = {
    .Tag = "Pic14KeepLast",
    .Run = Pic14KeepLastRun,
    .Program = Pic14KeepLastProgram,
    .Erase = nullptr,
    .Secure = nullptr,
    .OptionName = "PicConfigOption",
    .Option = PicConfigOption,
    .ResetState = ResetPicSerialState,
    .Facts = {.Checksum = PicChecksumFact<ChecksumPic14>},
};

} // namespace velora
