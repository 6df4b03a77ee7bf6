// SPDX-License-Identifier: GPL-3.0-or-later
//
// The six EPROM pulse-programming modules side by side. Each keeps its own
// power-up, power-down, read and pulse routines, since their register patterns
// differ; what they share is the frame: the address pass (progress report and
// break rule, page moves) and the try budget with its overprogramming pulse.
//
// Every way out of an entry after power-up passes through the module's
// power-down. A pass ends with -1 on a progress report other than 1 (a user
// break) and on a module that stopped answering, so a lost cable does not spin
// through the rest of the range with every wait returning at once.
//
// Try budget: the modules give a unit up to PulseCount - 1 pulses (Eprom8Variant
// up to PulseCount), and always at least one. For algorithms 0, 66, 301 and 302
// PulseCount comes from the device's PageSize, which is 1 for the built-in
// default device: without the floor it would get no pulse at all and every byte
// would fail.
//
// The modules whose image needs the upper address bits written at 256-unit
// boundaries also write them at the first address of the pass, so a chip range
// that starts inside a block addresses the right cells.
#include "algorithms/memory/eprom_pulse.h"

#include "buffer/buffer_helpers.h"
#include "buffer/buffer_state.h"
#include "buffer/step_handlers.h"
#include "buffer/step_state.h"
#include "core/config_options.h"
#include "core/log.h"
#include "device/device_record.h"
#include "link/link_state.h"
#include "link/pins.h"
#include "link/registers.h"
#include "link/supply.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <iterator>

namespace velora {

EpromPulseState EpromPulse;

namespace {

constexpr int kOn = 1;
constexpr int kOff = 0;
constexpr int kRestVpp = 50; // 5.0 V: the programming-voltage pin while reading

// Control-line patterns of the byte- and word-wide images (register 4).
constexpr int kLinesIdle = 0x1F;
constexpr int kLinesRead = 0x0F;
constexpr int kLinesProgram = 0x15;
// Engine modes (register 5): 08h programming, 09h and 01h reading with the image
// stepping the address after each read of register 6.
constexpr int kModeProgram = 0x08;
constexpr int kModeReadStep = 0x09;
constexpr int kModeReadStepAlt = 0x01;
constexpr int kNoSocket = 0xFF;
constexpr int kAllSockets = 0x00;

constexpr uint32_t kMacronixErasePulseUs = 500000;
constexpr int kMacronixErasePulseLimit = 200;
constexpr int kManufacturerMacronix = 30;
constexpr int kEraseLevel = 140; // 14.0 V
constexpr uint32_t kErasePulseUs = 50000;
constexpr int kErasePulseLimit = 20;
constexpr uint32_t kVariant5EraseExtraUs = 50000;
constexpr int kSlowPulseUs = 10000;
constexpr int kSlowProgressInterval = 16;

uint8_t Bits(uint64_t value, int shift)
{
    return static_cast<uint8_t>((value >> shift) & 0xFF);
}

int SocketSelect(int socket)
{
    return ~(1 << (socket & 7)) & 0xFF;
}

int ModeVcc(int mode)
{
    return mode == ModeProgram ? Device.Vccp / 10 : Step.StepVcc;
}

int VppLevel()
{
    return Device.Vpp / 10;
}

int TriesBelowPulseCount()
{
    return std::max(Device.PulseCount - 1, 1);
}

int TriesUpToPulseCount()
{
    return std::max(Device.PulseCount, 1);
}

// The overprogramming pulse after a unit read right at try `tries`; 0 for none.
uint32_t OverProgramWidth(int tries)
{
    const auto width = static_cast<uint32_t>(std::max(Device.OverProgramPulse, 0));
    return Device.OverProgramMultiplied ? width * static_cast<uint32_t>(tries) : width;
}

void Wait(uint32_t us)
{
    Link.DelayPulseUsOp(us);
}

int32_t BufferByte()
{
    return Buffer.BufferWindow[Step.BufferIndex];
}

int32_t BufferWord(uint32_t index)
{
    int32_t word = Buffer.BufferWindowWords[index];
    if (Config.ByteSwap)
        SwapBytes(word);
    return word;
}

// Moves the page window once the pass has used up its page; false when the move
// fails. `flag` 0 (a blank check) never moves it.
bool PageMoved(int flag)
{
    return !BufferPageUsedUp() || NextBufferPageIf(flag) == 1;
}

// Runs `unit`(address, first) for every address of the chip range after the
// progress report; the pass ends with -1 on a break, a lost module or the first
// unit that returns anything but 1.
template <typename Unit>
int ForEachAddress(Unit&& unit)
{
    for (uint64_t a = Config.ChipStart; a <= Config.ChipEnd; ++a) {
        EpromPulse.Address = static_cast<uint32_t>(a);
        if (ReportProgressEvery(EpromPulse.Address) != 1 || Link.LinkLost)
            return -1;
        if (unit(EpromPulse.Address, a == Config.ChipStart) != 1)
            return -1;
    }
    return 1;
}

// Up to `tries` pulses, each followed by a read back; after the first good read
// the overprogramming pulse. 1 when the unit took, -1 when every try failed.
template <typename Pulse, typename ReadsRight>
int PulseUntilRight(int tries, Pulse&& pulse, ReadsRight&& readsRight)
{
    for (int n = 1; n <= tries; ++n) {
        pulse(static_cast<uint32_t>(Device.PulseWidth));
        if (readsRight()) {
            if (const uint32_t width = OverProgramWidth(n))
                pulse(width);
            return 1;
        }
    }
    return -1;
}

// The device's row of a variant table; null, with a log line, for a variant the
// table lacks (the device entry comes from a file and may hold any byte).
template <typename Row, size_t N>
const Row* VariantRow(const Row (&table)[N], const char* what)
{
    if (Device.Variant < N)
        return &table[Device.Variant];
    LogMessage(" Variant %d has no %s.", Device.Variant, what);
    return nullptr;
}

// The first steps of every power-up: socket latches and pull-down bias for the
// chosen Vcc, the rails (the odd programming rail at `vppOdd`, the others at
// their lowest), ground, and 100 ms to settle.
void PowerSocket(int vppOdd)
{
    PrepareSocket(0, EpromPulse.Vcc);
    SetVoltages(vppOdd, 0, 0, 0);
    ConnectGround(kOn);
    Link.DelayMsOp(100);
}

// The registers of the address-counter images (Eprom8Generic, EeEprom16) before
// Vcc: the counter at ChipStart, no socket, lines idle, engine mode 08h.
void AddressCounterPreset()
{
    WriteReg(RegAddressLow, Bits(Config.ChipStart, 0));
    WriteReg(RegAddressMid, Bits(Config.ChipStart, 8));
    WriteReg(RegAddressHigh, Bits(Config.ChipStart, 16));
    WriteReg(RegSocketMask, kNoSocket);
    WriteReg(RegControlLines, kLinesIdle);
    WriteReg(RegMode, kModeProgram);
}

void AddressCounterPowerDown()
{
    WriteReg(RegControlLines, kLinesIdle);
    WriteReg(RegSocketMask, kNoSocket);
    SwitchVcc(kOff, EpromPulse.Vcc);
    ConnectGround(kOff);
}

// ---------------------------------------------------------------------------
// Eprom8Generic (algorithm 0)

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
    SwitchVpp(kOn, VppLevel());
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

void Eprom8GenericPowerUp(int mode)
{
    if (Device.ManufacturerName == "CYPRESS")
        Step.BlankValue = 0x00;
    EpromPulse.Vcc = ModeVcc(mode);
    if (mode == ModeProgram && Device.PulseWidth >= kSlowPulseUs)
        Step.ProgressInterval = kSlowProgressInterval;
    PowerSocket(50);
    AddressCounterPreset();
    SwitchVcc(kOn, EpromPulse.Vcc);
    Link.DelayMsOp(100);
}

void Eprom8GenericPowerDown()
{
    AddressCounterPowerDown();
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
    for (int s = 0; s <= Config.GangSize && s < kMaxSockets; ++s) {
        WriteReg(RegSocketMask, SocketSelect(s));
        Eprom8GenericReadByte();
        if (right && Step.ChipData != Step.BufferData) {
            right = false;
            wrong = Step.ChipData;
        }
    }
    WriteReg(RegSocketMask, kAllSockets);
    if (!right)
        Step.ChipData = wrong;
    return right;
}

int Eprom8GenericProgramByte(const EpromPulseRow& row)
{
    if (Step.BufferData == Step.BlankValue)
        return 1;
    WriteReg(RegAddressLow, Bits(EpromPulse.Address, 0));
    WriteReg(RegAddressMid, Bits(EpromPulse.Address, 8));
    WriteReg(RegDataLow, Step.BufferData);
    return PulseUntilRight(
        TriesBelowPulseCount(), [&row](uint32_t width) { Eprom8GenericPulse(row, width); },
        [&row] { return Eprom8GenericReadsRight(row); });
}

int Eprom8GenericProgramRange(const EpromPulseRow& row, int fillZero)
{
    Eprom8GenericPowerUp(ModeProgram);
    if (row.AllSocketsEnabled)
        WriteReg(RegSocketMask, kAllSockets);
    if (!row.PulseSwitchesVpp)
        SwitchVpp(kOn, VppLevel());
    const int result = ForEachAddress([&](uint32_t a, bool) {
        if ((a & 0xFF) == 0)
            WriteReg(RegAddressMid, Bits(a, 8));
        if ((a & 0xFFFF) == 0)
            WriteReg(RegAddressHigh, Bits(a, 16));
        Step.BufferData = fillZero ? 0 : BufferByte();
        if (Eprom8GenericProgramByte(row) != 1)
            return -1;
        Step.BufferIndex += static_cast<uint32_t>(Step.AddressStep);
        return PageMoved(ModeProgram) ? 1 : -1;
    });
    if (!row.PulseSwitchesVpp)
        SwitchVpp(kOff, 0);
    Eprom8GenericPowerDown();
    return result;
}

int Eprom8GenericProgram()
{
    const EpromPulseRow* row = Eprom8GenericRow();
    return row ? Eprom8GenericProgramRange(*row, 0) : -1;
}

int Eprom8GenericRun(int mode)
{
    const EpromPulseRow* row = Eprom8GenericRow();
    if (!row)
        return -1;
    Eprom8GenericPowerUp(mode);
    if (!row->PulseSwitchesVpp)
        SwitchVpp(kOn, kRestVpp);
    WriteReg(RegMode, Device.SubVariant == 0 ? kModeReadStep : kModeReadStepAlt);
    WriteReg(RegSocketMask, SocketSelect(Step.SocketIndex));
    WriteReg(RegControlLines, kLinesRead);
    if (Device.Variant == 0 || Device.Variant == 1) {
        WriteReg(RegAddressMid, 0xFF);
        WriteReg(RegAddressMid, 0x00);
    }
    const int result = ForEachAddress([mode](uint32_t a, bool) {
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
        if (StepByte(mode) == -1)
            return -1;
        return PageMoved(mode) ? 1 : -1;
    });
    if (!row->PulseSwitchesVpp)
        SwitchVpp(kOff, kRestVpp);
    Eprom8GenericPowerDown();
    return result;
}

// One erase pulse at the start of the chip with the erase level on socket pin
// 34 (and, for variant 5, on socket pin 32 as well).
void Eprom8GenericErasePulse(const EpromPulseRow& row, uint32_t width)
{
    WriteReg(RegAddressLow, 0x00);
    SwitchVppPin(34, kOn);
    if (Device.Variant == 5) {
        WriteReg(RegSocketMask, kNoSocket);
        WriteReg(RegControlLines, kLinesProgram);
        SwitchVppPin(32, kOn);
        Wait(width);
        Wait(kVariant5EraseExtraUs);
        SwitchVppPin(32, kOff);
        WriteReg(RegSocketMask, kAllSockets);
    } else {
        Eprom8GenericPulse(row, width);
    }
    SwitchVppPin(34, kOff);
}

int Eprom8GenericErase()
{
    const EpromPulseRow* row = Eprom8GenericRow();
    if (!row)
        return -1;
    int level = kEraseLevel;
    uint32_t width = kErasePulseUs;
    int limit = kErasePulseLimit;
    if (Device.ManufacturerIndex == kManufacturerMacronix) {
        // These parts are programmed to 00h before they are erased.
        if (Eprom8GenericProgramRange(*row, 1) != 1)
            return -1;
        LogMessage(" Program all ok!");
        ClearStatusBar();
        level = VppLevel();
        width = kMacronixErasePulseUs;
        limit = kMacronixErasePulseLimit;
    }
    Eprom8GenericPowerUp(ModeProgram);
    if (!row->PulseSwitchesVpp)
        SwitchVpp(kOn, level);
    SetVoltage(DacVppEven, level);
    Link.DelayUsOp(50);
    if (row->AllSocketsEnabled)
        WriteReg(RegSocketMask, kAllSockets);

    int result = 1;
    int pulses = 0;
    for (uint64_t a = Config.ChipStart; a <= Config.ChipEnd;) {
        EpromPulse.Address = static_cast<uint32_t>(a);
        if (ReportProgressEvery(EpromPulse.Address) != 1 || Link.LinkLost) {
            result = -1;
            break;
        }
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
        if (++pulses == limit) {
            result = -1;
            break;
        }
        a = 0; // the scan starts again from the first cell of the chip
    }
    if (!row->PulseSwitchesVpp)
        SwitchVpp(kOff, kRestVpp);
    Eprom8GenericPowerDown();
    return result;
}

// ---------------------------------------------------------------------------
// Eprom8Variant (algorithm 302). Data travels through register 3 of its image;
// register 5 carries the program strobe and register 6 the address-latch strobe.

constexpr int kVariantData = RegSocketMask;
constexpr int kVariantStrobe = RegMode;
constexpr int kVariantLatch = RegDataLow;
constexpr int kVariantIdle = 0x03;
constexpr int kVariantRead = 0x01;
constexpr int kVariantPulse = 0x05;

struct EpromVariantRow {
    uint8_t SpecialBlankCheck;
    uint8_t SpecialPin;
    uint8_t HighAddressMode;
};

// clang-format off
constexpr EpromVariantRow EpromVariantTable[] = {
    // Variant   SpecialBlankCheck  SpecialPin  HighAddressMode
    /* 0 */     {1,                 30,         0},
    /* 1 */     {0,                  0,         0},
    /* 2 */     {1,                 30,         0},
    /* 3 */     {0,                  0,         0},
    /* 4 */     {0,                  0,         1},
    /* 5 */     {0,                  0,         2},
    /* 6 */     {0,                  0,         3},
};
// clang-format on
static_assert(std::size(EpromVariantTable) == 7);

const EpromVariantRow* Eprom8VariantRow()
{
    return VariantRow(EpromVariantTable, "address mode");
}

bool SpecialCheckMode(const EpromVariantRow& row, int mode)
{
    return row.SpecialBlankCheck && mode == ModeBlankCheck;
}

int SpecialPinChannel(const EpromVariantRow& row)
{
    return row.SpecialPin % 2 != 0 ? DacVppOdd : DacVppEven;
}

void Eprom8VariantPowerUp(const EpromVariantRow& row, int mode)
{
    Step.BlankValue = 0x00;
    EpromPulse.Vcc = ModeVcc(mode);
    PowerSocket(0);
    WriteReg(RegControlLines, kVariantIdle);
    WriteReg(kVariantStrobe, kVariantIdle);
    if (row.HighAddressMode == 0)
        WriteReg(kVariantLatch, 0x01);
    SwitchVcc(kOn, EpromPulse.Vcc);
    Link.DelayMsOp(100);
    if (SpecialCheckMode(row, mode))
        SwitchSupply(SpecialPinChannel(row), row.SpecialPin, kOn, VppLevel());
    else
        SwitchVpp(kOn, VppLevel());
}

void Eprom8VariantPowerDown(const EpromVariantRow& row, int mode)
{
    if (SpecialCheckMode(row, mode))
        SwitchSupply(SpecialPinChannel(row), row.SpecialPin, kOff, VppLevel());
    else
        SwitchVpp(kOff, 0);
    WriteReg(kVariantStrobe, kVariantIdle);
    SwitchVcc(kOff, EpromPulse.Vcc);
    ConnectGround(kOff);
}

void Eprom8VariantLatchStrobe()
{
    WriteReg(kVariantLatch, 0x01);
    WriteReg(kVariantLatch, 0x00);
}

// The address bits above A7, at each 256-byte boundary and at the pass's first
// address, then A0-A7.
void Eprom8VariantAddress(const EpromVariantRow& row, uint32_t a, bool first)
{
    if ((a & 0xFF) == 0 || first) {
        switch (row.HighAddressMode) {
        case 0: WriteReg(RegAddressMid, Bits(a, 8)); break;
        case 1:
            WriteReg(RegAddressLow, Bits(a, 8));
            Eprom8VariantLatchStrobe();
            break;
        case 2:
            if ((a & 0x3FFF) == 0 || first) {
                WriteReg(RegAddressMid, Bits(a, 10));
                Eprom8VariantLatchStrobe();
            }
            WriteReg(RegAddressMid, Bits(a, 8));
            break;
        case 3:
            if ((a & 0x3FF) == 0 || first) {
                WriteReg(RegAddressMid, static_cast<int>(((a >> 10) & 1) << 1 | ((a >> 11) & 1)));
                Eprom8VariantLatchStrobe();
            }
            WriteReg(RegAddressMid, Bits(a, 8));
            break;
        default: break;
        }
    }
    WriteReg(RegAddressLow, Bits(a, 0));
}

void Eprom8VariantPulse(uint32_t width)
{
    WriteReg(kVariantStrobe, kVariantPulse);
    Wait(width);
}

void Eprom8VariantRead()
{
    WriteReg(kVariantStrobe, kVariantIdle);
    WriteReg(RegControlLines, kVariantRead);
    Step.ChipData = ReadReg(kVariantData);
    WriteReg(RegControlLines, kVariantIdle);
}

// Every byte is pulsed, 00h included.
int Eprom8VariantProgramByte()
{
    WriteReg(kVariantData, Step.BufferData);
    return PulseUntilRight(TriesUpToPulseCount(), Eprom8VariantPulse, [] {
        Eprom8VariantRead();
        return Step.ChipData == Step.BufferData;
    });
}

int Eprom8VariantProgram()
{
    const EpromVariantRow* row = Eprom8VariantRow();
    if (!row)
        return -1;
    Eprom8VariantPowerUp(*row, ModeProgram);
    const int result = ForEachAddress([row](uint32_t a, bool first) {
        Eprom8VariantAddress(*row, a, first);
        Step.BufferData = BufferByte();
        if (Eprom8VariantProgramByte() != 1)
            return -1;
        Step.BufferIndex += static_cast<uint32_t>(Step.AddressStep);
        return PageMoved(ModeProgram) ? 1 : -1;
    });
    Eprom8VariantPowerDown(*row, ModeProgram);
    return result;
}

// With the programming level on SpecialPin a blank byte reads FFh while the
// outputs are on and 00h (the pull-down) while they are off. The pass keeps
// BufferIndex on the address checked, as the blank-check handler does, so the
// failure report names it.
int Eprom8VariantSpecialBlankCheck(const EpromVariantRow& row)
{
    Eprom8VariantPowerUp(row, ModeBlankCheck);
    if (row.HighAddressMode == 0)
        WriteReg(kVariantLatch, 0x00);
    const int result = ForEachAddress([&row](uint32_t a, bool first) {
        Eprom8VariantAddress(row, a, first);
        WriteReg(RegControlLines, kVariantRead);
        const int firstRead = ReadReg(kVariantData);
        WriteReg(RegControlLines, kVariantIdle);
        const int secondRead = ReadReg(kVariantData);
        if (firstRead != 0xFF || secondRead != 0x00) {
            Step.ChipData = firstRead != 0xFF ? firstRead : secondRead;
            return -1;
        }
        Step.BufferIndex += 1;
        return 1;
    });
    Eprom8VariantPowerDown(row, ModeBlankCheck);
    return result;
}

int Eprom8VariantRun(int mode)
{
    const EpromVariantRow* row = Eprom8VariantRow();
    if (!row)
        return -1;
    if (SpecialCheckMode(*row, mode))
        return Eprom8VariantSpecialBlankCheck(*row);
    // Reads run at the programming Vcc with the programming voltage on.
    Eprom8VariantPowerUp(*row, ModeProgram);
    const int result = ForEachAddress([row, mode](uint32_t a, bool first) {
        Eprom8VariantAddress(*row, a, first);
        Eprom8VariantRead();
        if (StepByte(mode) == -1)
            return -1;
        return PageMoved(mode) ? 1 : -1;
    });
    Eprom8VariantPowerDown(*row, mode);
    return result;
}

// ---------------------------------------------------------------------------
// Eprom16Pulse (algorithm 301): 16-bit words, blank 0000h, and one extra word
// reached through socket pin 28 after the range.

constexpr int kPulse16Idle = 0x03;
constexpr int kPulse16Read = 0x01;
constexpr int kPulse16Pulse = 0x05;
constexpr int kExtraWordPin = 28;
constexpr uint32_t kExtraWordIndex = 0x4000;
constexpr uint32_t kExtraWordPulseUs = 10000;

void Eprom16PulsePowerUp()
{
    Step.BlankWordValue = 0x0000;
    EpromPulse.Vcc = ModeVcc(ModeProgram);
    PowerSocket(0);
    WriteReg(RegSocketMask, kPulse16Idle);
    WriteReg(RegControlLines, kPulse16Idle);
    SwitchVcc(kOn, EpromPulse.Vcc);
    Link.DelayMsOp(100);
    SwitchVpp(kOn, VppLevel());
}

void Eprom16PulsePowerDown()
{
    SwitchVpp(kOff, 0);
    WriteReg(RegControlLines, kPulse16Idle);
    SwitchVcc(kOff, EpromPulse.Vcc);
    ConnectGround(kOff);
}

void Eprom16PulsePulse(uint32_t width)
{
    WriteReg(RegControlLines, kPulse16Pulse);
    Wait(width);
}

void Eprom16PulseReadWord()
{
    WriteReg(RegControlLines, kPulse16Idle);
    WriteReg(RegSocketMask, kPulse16Read);
    Step.ChipData = ReadReg(RegDataLow);
    Step.ChipData += 256 * ReadReg(RegDataHigh);
    WriteReg(RegSocketMask, kPulse16Idle);
}

void Eprom16PulseSetData()
{
    WriteReg(RegDataLow, Bits(static_cast<uint32_t>(Step.BufferData), 0));
    WriteReg(RegDataHigh, Bits(static_cast<uint32_t>(Step.BufferData), 8));
}

bool Eprom16PulseReadsRight()
{
    Eprom16PulseReadWord();
    return Step.ChipData == Step.BufferData;
}

int Eprom16PulseProgramWord()
{
    Eprom16PulseSetData();
    return PulseUntilRight(TriesBelowPulseCount(), Eprom16PulsePulse, Eprom16PulseReadsRight);
}

// The extra word: buffer word 4000h of the window, with the address registers
// still on the range's last address.
int Eprom16PulseExtraWord(int mode)
{
    SwitchVppPin(kExtraWordPin, kOn);
    Step.BufferIndex = kExtraWordIndex;
    Step.BufferData = BufferWord(kExtraWordIndex);
    int result;
    if (mode == ModeProgram) {
        Eprom16PulseSetData();
        Eprom16PulsePulse(kExtraWordPulseUs);
        result = Eprom16PulseReadsRight() ? 1 : -1;
    } else {
        Eprom16PulseReadWord();
        result = StepWord(mode);
    }
    SwitchVppPin(kExtraWordPin, kOff);
    return result;
}

// Program (mode 1) and Run(mode) share one pass, powered as for programming.
int Eprom16PulsePass(int mode)
{
    Eprom16PulsePowerUp();
    int result = ForEachAddress([mode](uint32_t a, bool first) {
        if ((a & 0xFF) == 0 || first)
            WriteReg(RegAddressMid, Bits(a, 8));
        WriteReg(RegAddressLow, Bits(a, 0));
        if (mode == ModeProgram) {
            Step.BufferData = BufferWord(Step.BufferIndex);
            if (Step.BufferData != Step.BlankWordValue && Eprom16PulseProgramWord() != 1)
                return -1;
            Step.BufferIndex += static_cast<uint32_t>(Step.AddressStep);
        } else {
            Eprom16PulseReadWord();
            if (StepWord(mode) == -1)
                return -1;
        }
        return PageMoved(mode) ? 1 : -1;
    });
    if (result == 1)
        result = Eprom16PulseExtraWord(mode);
    Eprom16PulsePowerDown();
    return result;
}

int Eprom16PulseProgram()
{
    return Eprom16PulsePass(ModeProgram);
}

int Eprom16PulseRun(int mode)
{
    return Eprom16PulsePass(mode);
}

// ---------------------------------------------------------------------------
// EeEprom16 (algorithms 3 and 4): 16-bit words through registers 6 and 7.

constexpr uint16_t kErasedWord = 0xFFFF;
constexpr int kEe16PinCountPin35 = 40;

void EeEprom16PowerUp(int mode)
{
    EpromPulse.Vcc = ModeVcc(mode);
    PowerSocket(0);
    AddressCounterPreset();
    SwitchVcc(kOn, EpromPulse.Vcc);
    Link.DelayMsOp(10);
}

void EeEprom16PowerDown()
{
    AddressCounterPowerDown();
}

void EeEprom16Pulse(uint32_t width)
{
    WriteReg(RegControlLines, kLinesProgram);
    Wait(width);
}

void EeEprom16ReadWordData()
{
    Step.ChipData = ReadReg(RegDataLow);
    Step.ChipData += 256 * ReadReg(RegDataHigh);
}

void EeEprom16ReadWord()
{
    WriteReg(RegControlLines, kLinesIdle);
    EeEprom16ReadWordData();
}

int EeEprom16ProgramWord()
{
    WriteReg(RegAddressLow, Bits(EpromPulse.Address, 0));
    WriteReg(RegAddressMid, Bits(EpromPulse.Address, 8));
    WriteReg(RegDataLow, Bits(static_cast<uint32_t>(Step.BufferData), 0));
    WriteReg(RegDataHigh, Bits(static_cast<uint32_t>(Step.BufferData), 8));
    return PulseUntilRight(TriesBelowPulseCount(), EeEprom16Pulse, [] {
        EeEprom16ReadWord();
        return Step.ChipData == Step.BufferData;
    });
}

void EeEprom16UpperAddress(uint32_t a)
{
    if ((a & 0xFF) == 0) {
        WriteReg(RegAddressMid, Bits(a, 8));
        WriteReg(RegAddressHigh, Bits(a, 16));
    }
}

int EeEprom16Program()
{
    EeEprom16PowerUp(ModeProgram);
    SwitchVpp(kOn, VppLevel());
    if (Device.SubVariant == 0)
        WriteReg(RegSocketMask, kAllSockets);
    const int result = ForEachAddress([](uint32_t a, bool) {
        EeEprom16UpperAddress(a);
        Step.BufferData = BufferWord(Step.BufferIndex);
        if (Step.BufferData != Step.BlankWordValue && EeEprom16ProgramWord() != 1)
            return -1;
        Step.BufferIndex += static_cast<uint32_t>(Step.AddressStep);
        return PageMoved(ModeProgram) ? 1 : -1;
    });
    SwitchVpp(kOff, 0);
    EeEprom16PowerDown();
    return result;
}

int EeEprom16Run(int mode)
{
    EeEprom16PowerUp(mode);
    SwitchVpp(kOn, EpromPulse.Vcc);
    WriteReg(RegMode, kModeReadStep);
    WriteReg(RegSocketMask, SocketSelect(Step.SocketIndex));
    WriteReg(RegControlLines, kLinesRead);
    const int result = ForEachAddress([mode](uint32_t a, bool) {
        if ((a & 0xFFFF) == 0)
            WriteReg(RegAddressHigh, Bits(a, 16));
        EeEprom16ReadWordData();
        if (StepWord(mode) == -1)
            return -1;
        return PageMoved(mode) ? 1 : -1;
    });
    SwitchVpp(kOff, 0);
    EeEprom16PowerDown();
    return result;
}

// The scan goes on with the next word after each erase pulse.
int EeEprom16Erase()
{
    const bool pin35 = DevicePackage().PinCount == kEe16PinCountPin35;
    const int erasePin = pin35 ? 35 : 37;
    const int channel = pin35 ? DacVppOdd : DacVppEven;
    EeEprom16PowerUp(ModeProgram);
    SwitchVpp(kOn, kEraseLevel);
    SetVoltage(channel, kEraseLevel);
    Link.DelayUsOp(50);
    if (Device.SubVariant == 0)
        WriteReg(RegSocketMask, kAllSockets);
    int pulses = 0;
    const int result = ForEachAddress([&](uint32_t a, bool) {
        EeEprom16UpperAddress(a);
        WriteReg(RegAddressLow, Bits(a, 0));
        EeEprom16ReadWord();
        if (Step.ChipData == kErasedWord)
            return 1;
        WriteReg(RegAddressLow, 0x00);
        SwitchVppPin(erasePin, kOn);
        EeEprom16Pulse(kErasePulseUs);
        SwitchVppPin(erasePin, kOff);
        return ++pulses == kErasePulseLimit ? -1 : 1;
    });
    SwitchVpp(kOff, kRestVpp);
    EeEprom16PowerDown();
    return result;
}

// ---------------------------------------------------------------------------
// PinEprom8K and PinEprom16K (algorithms 65, 66): the device driven pin by pin
// through the pin image. Bus 0 is the data bus, bus 1 the address bus.
//
// The programmer reset leaves every socket pin driven low, the device's supply
// pins included; the power-ups release all socket pins before any supply is
// switched, so no pin driver fights Vcc or the programming voltage. The pins
// the modules use are driven again when they first set them.

constexpr int kDataBus = 0;
constexpr int kAddressBus = 1;
constexpr int kPinRampStep = 10;
constexpr int kPinRampWaitUs = 10;

void DefinePinEpromDataBus()
{
    DefinePinBus(kDataBus, 21, 22, 23, 25, 26, 27, 28, 29, 0);
    ReleasePins(1, SocketPinCount);
}

int32_t PinEpromReadData()
{
    SetPin(32, PinLow);
    const int data = ReadPinBus(kDataBus, 0, 7);
    SetPin(32, PinHigh);
    return data;
}

void PinEpromAddress(uint32_t a, bool first, int highLines)
{
    if ((a & 0xFF) == 0 || first)
        WritePinBus(kAddressBus, 8, 7 + highLines, static_cast<int>(a >> 8));
    WritePinBus(kAddressBus, 0, 7, static_cast<int>(a & 0xFF));
}

void PinEpromPowerDown()
{
    SwitchVpp(kOff, 0);
    SwitchVcc(kOff, EpromPulse.Vcc);
    ConnectGround(kOff);
}

// The range: in mode 1 `programByte` for each unit to write, in the other modes
// a read and the step handler.
template <typename ProgramByte>
int PinEpromPass(int mode, int highLines, ProgramByte&& programByte)
{
    return ForEachAddress([&](uint32_t a, bool first) {
        PinEpromAddress(a, first, highLines);
        if (mode == ModeProgram) {
            Step.BufferData = BufferByte();
            if (Step.BufferData != Step.BlankValue && programByte() != 1)
                return -1;
            Step.BufferIndex += static_cast<uint32_t>(Step.AddressStep);
        } else {
            Step.ChipData = PinEpromReadData();
            if (StepByte(mode) == -1)
                return -1;
        }
        return PageMoved(mode) ? 1 : -1;
    });
}

void PinEprom8KPowerUp(int mode)
{
    Step.ProgressInterval = 16;
    EpromPulse.Vcc = ModeVcc(mode);
    DefinePinEpromDataBus();
    DefinePinBus(kAddressBus, 20, 19, 18, 17, 16, 15, 14, 13, 35, 34, 31, 30, 33, 0);
    PowerSocket(0);
    ReleasePinBus(kDataBus, 0, 7);
    for (const int pin : {32, 12, 37, 36, 38})
        SetPin(pin, PinHigh);
    SwitchVcc(kOn, EpromPulse.Vcc);
    Link.DelayMsOp(1);
    SwitchVpp(kOn, kRestVpp);
    SetPin(12, PinLow);
    SetPin(37, PinLow);
}

void PinEprom8KPowerDown()
{
    SetPin(12, PinHigh);
    SetPin(37, PinHigh);
    PinEpromPowerDown();
}

// The programming voltage is ramped up for each pulse and down after it.
void PinEprom8KPulse()
{
    WritePinBus(kDataBus, 0, 7, Step.BufferData);
    RampVoltageUp(DacVppOdd, kRestVpp, VppLevel(), kPinRampStep, kPinRampWaitUs);
    SetPin(32, PinLow);
    Wait(static_cast<uint32_t>(Device.PulseWidth));
    SetPin(32, PinHigh);
    RampVoltageDown(DacVppOdd, VppLevel(), kRestVpp, kPinRampStep, kPinRampWaitUs);
    ReleasePinBus(kDataBus, 0, 7);
}

// No overprogramming pulse.
int PinEprom8KProgramByte()
{
    for (int n = 1; n <= TriesBelowPulseCount(); ++n) {
        PinEprom8KPulse();
        Step.ChipData = PinEpromReadData();
        if (Step.ChipData == Step.BufferData)
            return 1;
    }
    return -1;
}

// Run powers up as for a read whatever its mode.
int PinEprom8KEntry(int powerMode, int mode)
{
    PinEprom8KPowerUp(powerMode);
    const int result = PinEpromPass(mode, 5, PinEprom8KProgramByte);
    PinEprom8KPowerDown();
    return result;
}

int PinEprom8KProgram()
{
    return PinEprom8KEntry(ModeProgram, ModeProgram);
}

int PinEprom8KRun(int mode)
{
    return PinEprom8KEntry(ModeRead, mode);
}

void PinEprom16KPowerUp(int mode)
{
    Step.BlankValue = 0x00;
    EpromPulse.Vcc = ModeVcc(mode);
    DefinePinEpromDataBus();
    DefinePinBus(kAddressBus, 20, 19, 18, 17, 16, 15, 14, 13, 35, 34, 31, 33, 12, 36, 0);
    PowerSocket(0);
    WritePinBus(kAddressBus, 0, 13, 0);
    ReleasePinBus(kDataBus, 0, 7);
    for (const int pin : {37, 30, 32})
        SetPin(pin, PinHigh);
    SwitchVcc(kOn, EpromPulse.Vcc);
    Link.DelayMsOp(1);
    SwitchVpp(kOn, kRestVpp);
}

void PinEprom16KPulse(uint32_t width)
{
    WritePinBus(kDataBus, 0, 7, Step.BufferData);
    SetPin(30, PinLow);
    Wait(width);
    SetPin(30, PinHigh);
    ReleasePinBus(kDataBus, 0, 7);
}

// Two passes, the first with socket pin 37 high, the second with it low; each
// must end in a match.
int PinEprom16KProgramByte()
{
    for (const int level : {PinHigh, PinLow}) {
        SetPin(37, level);
        const int result = PulseUntilRight(TriesBelowPulseCount(), PinEprom16KPulse, [] {
            Step.ChipData = PinEpromReadData();
            return Step.ChipData == Step.BufferData;
        });
        SetPin(37, PinHigh);
        if (result != 1)
            return -1;
    }
    return 1;
}

int PinEprom16KProgram()
{
    PinEprom16KPowerUp(ModeProgram);
    RampVoltageUp(DacVppOdd, kRestVpp, VppLevel(), kPinRampStep, kPinRampWaitUs);
    const int result = PinEpromPass(ModeProgram, 6, PinEprom16KProgramByte);
    RampVoltageDown(DacVppOdd, VppLevel(), kRestVpp, kPinRampStep, kPinRampWaitUs);
    PinEpromPowerDown();
    return result;
}

int PinEprom16KRun(int mode)
{
    PinEprom16KPowerUp(ModeRead);
    SetPin(30, PinLow);
    SetPin(37, PinLow);
    const int result = PinEpromPass(mode, 6, PinEprom16KProgramByte);
    SetPin(37, PinHigh);
    SetPin(30, PinHigh);
    PinEpromPowerDown();
    return result;
}

} // namespace

// clang-format off
const FamilyModule Eprom8GenericModule = {"Eprom8Generic", Eprom8GenericRun, Eprom8GenericProgram, Eprom8GenericErase, nullptr, nullptr, nullptr};
const FamilyModule Eprom8VariantModule = {"Eprom8Variant", Eprom8VariantRun, Eprom8VariantProgram, nullptr, nullptr, nullptr, nullptr};
const FamilyModule Eprom16PulseModule  = {"Eprom16Pulse",  Eprom16PulseRun,  Eprom16PulseProgram,  nullptr, nullptr, nullptr, nullptr};
const FamilyModule EeEprom16Module     = {"EeEprom16",     EeEprom16Run,     EeEprom16Program,     EeEprom16Erase, nullptr, nullptr, nullptr};
const FamilyModule PinEprom8KModule    = {"PinEprom8K",    PinEprom8KRun,    PinEprom8KProgram,    nullptr, nullptr, nullptr, nullptr};
const FamilyModule PinEprom16KModule   = {"PinEprom16K",   PinEprom16KRun,   PinEprom16KProgram,   nullptr, nullptr, nullptr, nullptr};
// clang-format on

} // namespace velora
