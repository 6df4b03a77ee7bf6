// SPDX-License-Identifier: GPL-3.0-or-later
//
// Pic14Eprom (algorithm 111): the 14-bit EPROM core. Each word gets program
// cycles with read-back until it reads right, then three times as many again;
// with Variant 5 the data frames carry two parity bits. The configuration word
// is composed by Variant from the dialog's word: the code-protect bits repeated
// where the part keeps copies of them, the bits it does not have set to 1.
#include "algorithms/mcu/pic_common.h"
#include "algorithms/mcu/pic_config_view.h"
#include "algorithms/mcu/pic_serial.h"
#include "algorithms/mcu/pic_serial_engine.h"
#include "device/device_record.h"

namespace velora {

namespace {

struct ConfigWrite {
    int32_t w;
    int32_t m;
};

// The word to program and its verify mask, by Variant.
ConfigWrite Pic14EpromConfigWrite(int32_t config)
{
    const int32_t cp = (config & 0x30) >> 4;
    const int32_t rep = (cp << 8) | (cp << 10) | (cp << 12);
    switch (Device.Variant) {
    case 1: return {config | rep | 0x80, 0xFFF};
    case 2: return {config | 0x3F80, 0x3FFF};
    case 3: return {(config & 0x30) == 0 ? config : config | 0x3FA0, 0x3FFF};
    case 4: return {config | rep | 0xC0, 0x3FFF};
    case 5: return {config | rep, 0x3FFF};
    default: return {config | 0x3FE0, 0x1F};
    }
}

} // namespace

int Pic14EpromReadConfig()
{
    PicSerialBegin(Pic14EpromMember, false);
    return PicReadConfig14(0xFFFF, 0xFFFF);
}

int Pic14EpromProgramConfig()
{
    PicSerialBegin(Pic14EpromMember, false);
    const ConfigWrite c = Pic14EpromConfigWrite(Pic.PicConfigWord);
    return PicProgramConfig14(c.w, c.m);
}

constexpr RunEntry Pic14EpromRun = MemberRun<PicSerialRun, Pic14EpromMember>;
constexpr StepEntry Pic14EpromProgram = MemberStep<PicSerialProgram, Pic14EpromMember>;

const FamilyModule Pic14EpromModule = {
    .Tag = "Pic14Eprom",
    .Run = Pic14EpromRun,
    .Program = Pic14EpromProgram,
    .Erase = nullptr,
    .Secure = nullptr,
    .OptionName = "PicConfigOption",
    .Option = PicConfigOption,
    .ResetState = ResetPicSerialState,
    .Facts = {.Checksum = PicChecksumFact<ChecksumPic14>, .HexRecords = AppendPic14HexRecords},
};

} // namespace velora
