// SPDX-License-Identifier: GPL-3.0-or-later
//
// Eprom8Generic (algorithm 0): the generic 8-bit UV EPROM module, bytes through
// the eprom8 image's address counter (registers 0-2). The device's Variant picks
// its row of EpromPulseTable: how the programming voltage is switched, whether
// gang sockets are read back one by one, and which pulse routine gives a pulse.
// The erasable parts are erased by pulses with the erase level on socket pin 34
// until every cell reads FFh; the Macronix parts are programmed to 00h first.
#include "algorithms/common/frame.h"
#include "algorithms/memory/eprom_pulse.h"
#include "algorithms/memory/eprom_pulse_common.h"
#include "buffer/step_handlers.h"
#include "buffer/step_state.h"
#include "core/config_options.h"
#include "core/log.h"
#include "device/device_record.h"
#include "device/device_tables.h"
#include "link/registers.h"
#include "link/supply.h"

#include <cstdint>
#include <iterator>

namespace velora {

namespace {

using namespace eprom;

constexpr uint32_t kMacronixErasePulseUs = 500000;
constexpr int kMacronixErasePulseLimit = 200;
constexpr int kEraseLevel = 140; // 14.0 V
constexpr uint32_t kErasePulseUs = 50000;
constexpr int kErasePulseLimit = 20;
constexpr uint32_t kVariant5EraseExtraUs = 50000;
constexpr int kSlowPulseUs = 10000;
constexpr int kSlowProgressInterval = 16;
constexpr int kErasePin = 34;         // socket pin of the erase level
constexpr int kVariant5ErasePin = 32; // and the second one of variant 5

enum class PulseRoutine : uint8_t { Gated, Vpp, Strobe };

struct EpromPulseRow {
    uint8_t PulseSwitchesVpp;
    uint8_t VerifyEachSocket;
    uint8_t AllSocketsEnabled;
    PulseRoutine Routine;
};

using enum PulseRoutine;

// clang-format off
constexpr EpromPulseRow EpromPulseTable[] = {
    // Variant   PulseSwitchesVpp  VerifyEachSocket  AllSocketsEnabled  PulseRoutine
    /*  0 */    {0,                0,                1,                 Gated},
    /*  1 */    {1,                1,                0,                 Vpp},
    /*  2 */    {0,                1,                1,                 Strobe},
    /*  3 */    {0,                1,                1,                 Strobe},
    /*  4 */    {0,                0,                0,                 Strobe},
    /*  5 */    {1,                1,                0,                 Vpp},
    /*  6 */    {1,                1,                0,                 Vpp},
    /*  7 */    {0,                1,                1,                 Strobe},
    /*  8 */    {0,                1,                0,                 Strobe},
    /*  9 */    {0,                1,                1,                 Strobe},
    /* 10 */    {0,                0,                0,                 Strobe},
    /* 11 */    {1,                1,                0,                 Vpp},
    /* 12 */    {0,                0,                0,                 Strobe},
};
// clang-format on
static_assert(std::size(EpromPulseTable) == 13);

const EpromPulseRow* Eprom8GenericRow()
{
    return VariantRow(EpromPulseTable, "pulse routine");
}

// Register 3 = 00h before a programming or erase pass: the rows that ask for
// it, and every row on a gang, whose one call serves all sockets. A row that
// leaves register 3 at the power-up FFh and picks no socket of its own would
// pulse and read back no gang socket at all.
void Eprom8GenericEnableSockets(const EpromPulseRow& row)
{
    if (row.AllSocketsEnabled || Config.GangSize > 0)
        WriteReg(RegSocketMask, kAllSockets);
}

void EpromPulseGated(uint32_t width)
{
    WriteReg(RegControlLines, kLinesProgram);
    WriteReg(RegSocketMask, kNoSocket);
    Wait(width);
    WriteReg(RegSocketMask, kAllSockets);
}

void EpromPulseVpp(uint32_t width)
{
    WriteReg(RegSocketMask, kNoSocket);
    WriteReg(RegControlLines, kLinesProgram);
    SwitchVpp(kOn, DeviceVpp());
    Wait(width);
    SwitchVpp(kOff, 0);
    WriteReg(RegSocketMask, kAllSockets);
}

void EpromPulseStrobe(uint32_t width)
{
    WriteReg(RegControlLines, kLinesProgram);
    Wait(width);
}

void Eprom8GenericPulse(const EpromPulseRow& row, uint32_t width)
{
    switch (row.Routine) {
    case Gated: EpromPulseGated(width); break;
    case Vpp: EpromPulseVpp(width); break;
    case Strobe: EpromPulseStrobe(width); break;
    }
}

void Eprom8GenericPowerUp(int vcc, int mode)
{
    if (Device.BlankAtZero)
        Step.BlankValue = 0x00;
    if (mode == ModeProgram && Device.PulseWidth >= kSlowPulseUs)
        Step.ProgressInterval = kSlowProgressInterval;
    PowerSocket(vcc, 50);
    AddressCounterPreset();
    SwitchVcc(kOn, vcc);
    Link.DelayMsOp(100);
}

// Powers up for `mode`; the scope powers down again, with the programming
// voltage off first where the pass switched it on once (the row's pulse routine
// does not switch it).
auto Eprom8GenericPower(const EpromPulseRow& row, int mode)
{
    const int vcc = ModeVcc(mode);
    Eprom8GenericPowerUp(vcc, mode);
    return PowerScope(
        [row](int switchedVcc) {
            if (!row.PulseSwitchesVpp)
                SwitchVpp(kOff, 0);
            AddressCounterPowerDown(switchedVcc);
        },
        vcc);
}

void Eprom8GenericReadByte()
{
    WriteReg(RegControlLines, kLinesRead);
    Step.ChipData = ReadReg(RegDataLow);
}

// After a pulse: one read, or with gang sockets and VerifyEachSocket one read
// from every socket in turn. ChipData keeps the first wrong value read.
bool Eprom8GenericReadsRight(const EpromPulseRow& row)
{
    if (Config.GangSize <= 0 || !row.VerifyEachSocket) {
        Eprom8GenericReadByte();
        return Step.ChipData == Step.BufferData;
    }
    bool right = true;
    int32_t wrong = 0;
    ForEachGangSocket([&](int) {
        Eprom8GenericReadByte();
        if (right && Step.ChipData != Step.BufferData) {
            right = false;
            wrong = Step.ChipData;
        }
    });
    if (!right)
        Step.ChipData = wrong;
    return right;
}

int Eprom8GenericProgramByte(const EpromPulseRow& row, uint32_t address)
{
    if (Step.BufferData == Step.BlankValue)
        return 1;
    WriteReg(RegAddressLow, Bits(address, 0));
    WriteReg(RegAddressMid, Bits(address, 8));
    WriteReg(RegDataLow, Step.BufferData);
    return PulseUntilRight(
        TriesBelowPulseCount(), [&row](uint32_t width) { Eprom8GenericPulse(row, width); },
        [&row] { return Eprom8GenericReadsRight(row); });
}

// The range from the buffer, or with `fillZero` every byte as 00h.
int Eprom8GenericProgramRange(const EpromPulseRow& row, bool fillZero)
{
    const auto power = Eprom8GenericPower(row, ModeProgram);
    Eprom8GenericEnableSockets(row);
    if (!row.PulseSwitchesVpp)
        SwitchVpp(kOn, DeviceVpp());
    return ProgramPass([&](uint32_t a, bool) {
        if ((a & 0xFF) == 0)
            WriteReg(RegAddressMid, Bits(a, 8));
        if ((a & 0xFFFF) == 0)
            WriteReg(RegAddressHigh, Bits(a, 16));
        if (fillZero)
            Step.BufferData = 0;
        return Eprom8GenericProgramByte(row, a);
    });
}

int Eprom8GenericProgram()
{
    const EpromPulseRow* row = Eprom8GenericRow();
    return row ? Eprom8GenericProgramRange(*row, false) : -1;
}

int Eprom8GenericRun(int mode)
{
    const EpromPulseRow* row = Eprom8GenericRow();
    if (!row)
        return -1;
    const auto power = Eprom8GenericPower(*row, mode);
    if (!row->PulseSwitchesVpp)
        SwitchVpp(kOn, kRestVpp);
    WriteReg(RegMode, Device.SubVariant == 0 ? kModeReadStep : kModeReadStepAlt);
    SelectStepSocket();
    WriteReg(RegControlLines, kLinesRead);
    if (Device.Variant == 0 || Device.Variant == 1) {
        WriteReg(RegAddressMid, 0xFF);
        WriteReg(RegAddressMid, 0x00);
    }
    return ReadPass(mode, [](uint32_t a, bool) {
        if ((a & 0xFFFF) == 0)
            WriteReg(RegAddressHigh, Bits(a, 16));
        if (Device.SubVariant == 0) {
            Step.ChipData = ReadReg(RegDataLow);
        } else {
            WriteReg(RegControlLines, kLinesRead);
            WriteReg(RegControlLines, kLinesRead);
            Step.ChipData = ReadReg(RegDataLow);
            WriteReg(RegControlLines, kLinesIdle);
        }
    });
}

// One erase pulse at the start of the chip with the erase level on socket pin
// 34 (and, for variant 5, on socket pin 32 as well).
void Eprom8GenericErasePulse(const EpromPulseRow& row, uint32_t width)
{
    WriteReg(RegAddressLow, 0x00);
    SwitchVppPin(kErasePin, kOn);
    if (Device.Variant == 5) {
        WriteReg(RegSocketMask, kNoSocket);
        WriteReg(RegControlLines, kLinesProgram);
        SwitchVppPin(kVariant5ErasePin, kOn);
        Wait(width);
        Wait(kVariant5EraseExtraUs);
        SwitchVppPin(kVariant5ErasePin, kOff);
        WriteReg(RegSocketMask, kAllSockets);
    } else {
        Eprom8GenericPulse(row, width);
    }
    SwitchVppPin(kErasePin, kOff);
}

int Eprom8GenericErase()
{
    const EpromPulseRow* row = Eprom8GenericRow();
    if (!row)
        return -1;
    int level = kEraseLevel;
    uint32_t width = kErasePulseUs;
    int limit = kErasePulseLimit;
    if (Device.ManufacturerIndex == ManufacturerMacronix) {
        // These parts are programmed to 00h before they are erased.
        if (Eprom8GenericProgramRange(*row, true) != 1)
            return -1;
        LogMessage(" Program all ok!");
        ClearStatusBar();
        level = DeviceVpp();
        width = kMacronixErasePulseUs;
        limit = kMacronixErasePulseLimit;
    }
    const auto power = Eprom8GenericPower(*row, ModeProgram);
    if (!row->PulseSwitchesVpp)
        SwitchVpp(kOn, level);
    SetVoltage(DacVppEven, level);
    Link.DelayUsOp(50);
    Eprom8GenericEnableSockets(*row);

    // The scan starts again from the first cell of the chip after every erase
    // pulse, so it is not an address pass.
    int pulses = 0;
    for (uint64_t a = Config.ChipStart; a <= Config.ChipEnd;) {
        if (!PassGoesOn(static_cast<uint32_t>(a)))
            return -1;
        if ((a & 0xFF) == 0)
            WriteReg(RegAddressMid, Bits(a, 8));
        if ((a & 0xFFFF) == 0)
            WriteReg(RegAddressHigh, Bits(a, 16));
        WriteReg(RegAddressLow, Bits(a, 0));
        Eprom8GenericReadByte();
        if (Step.ChipData == 0xFF) {
            ++a;
            continue;
        }
        Eprom8GenericErasePulse(*row, width);
        if (++pulses == limit)
            return -1;
        a = 0;
    }
    return 1;
}

} // namespace

const FamilyModule Eprom8GenericModule = {
    "Eprom8Generic", Eprom8GenericRun, Eprom8GenericProgram, Eprom8GenericErase, nullptr, nullptr, nullptr};

} // namespace velora
