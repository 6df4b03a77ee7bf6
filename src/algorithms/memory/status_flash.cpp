// SPDX-License-Identifier: GPL-3.0-or-later
//
// Status-register Flash: StatusFlash8 (algorithm 21, bytes), StatusFlash16 (25,
// words through a byte-wide bus), BootBlockFlash16 (26) and BlockFlash16 (28).
// A unit is written with a program command and the data; the module then reads
// the status until bit 7 (ready) is set. Programming does not compare the data:
// the verify step does. Erase waits show the elapsed time in the status bar at
// each 100 ms poll and are not stopped by a break; every address pass is.
//
// Where the Part leaves the range's start to the image (StatusFlash8,
// StatusFlash16 and BlockFlash16 preset address 0), each pass loads the whole
// ChipStart, and every read pass selects only the socket under test, so the
// gang's chips never drive the bus together while it is compared. The power
// scope of every entry switches the programming pins off before Vcc, and every
// entry switches Vcc and the ground off itself (the close of StatusFlash8 and
// BootBlockFlash16 included) rather than leave the part powered until the
// driver's reset. A Variant with no block table (StatusFlash8, other than 99
// and 100) or no layout (BootBlockFlash16) fails the erase with a log line
// before the socket is powered, and Variant 99 erases every 64 KB block the
// device has, at least one.
#include "algorithms/memory/status_flash.h"

#include "algorithms/common/frame.h"
#include "algorithms/memory/flash_bus.h"
#include "buffer/step_handlers.h"
#include "buffer/step_state.h"
#include "core/config_options.h"
#include "core/log.h"
#include "device/device_record.h"
#include "link/link_state.h"
#include "link/registers.h"
#include "link/supply.h"

#include <algorithm>
#include <cstdint>
#include <iterator>

namespace velora {

namespace {

using namespace flash;

constexpr int kReadyBit = 0x80;
constexpr int kLowVccRange = 33;
constexpr int kLowestVccRange = 27;

void DelayMs(uint32_t ms)
{
    Link.DelayMsOp(ms);
}

void DelayUs(uint32_t us)
{
    Link.DelayUsOp(us);
}

// Shows the elapsed time before each 100 ms wait, then `ready`(); 1 at the
// first poll that finds the part ready, -1 after `polls` of them.
template <typename Ready>
int PollEveryTenthSecond(int polls, Ready&& ready)
{
    return PollModule(
        polls,
        [](int n) {
            ShowElapsedTime(n);
            DelayMs(100);
        },
        ready);
}

// The read pass of an image that steps its counter: `read`() puts the unit into
// ChipData; register 2 (with `high`) is written where the address enters a 64
// K-unit block, and register 1 where it enters a 256-unit block when `mid` is
// set. The counter must hold ChipStart when the pass begins.
template <UnitWidth Width, typename Read>
int SteppingReadPass(int mode, Read&& read, bool mid = false, int high = 0)
{
    return ReadPass<Width>(mode, [&](uint32_t a, bool) {
        if (mid && (a & 0xFF) == 0)
            WriteReg(FlashBus::kAddressMid, Bits(a, 8));
        if ((a & 0xFFFF) == 0)
            WriteReg(FlashBus::kAddressHigh, Bits(a, 16) | high);
        read();
    });
}

// ---------------------------------------------------------------------------
// StatusFlash8 (algorithm 21)

// Control patterns of the statusflash8 images.
constexpr int kSf8LinesIdle = 0x93;
constexpr int kSf8LinesPowered = 0xD3;
constexpr int kSf8LinesWrite = 0xDD;
constexpr int kSf8LinesStatus = 0xDF;
constexpr int kSf8LinesRead = 0xDB;
// The read pattern of image 312 (statusflash8-c3).
constexpr int kSf8LinesReadC3 = 0xC3;
constexpr int kSf8ImageC3 = 312;
constexpr int kSf8ModeReadStep = 0x01;
constexpr int kSf8PlainCycles = 0x04;
constexpr int kSf8ProgramPolls = 1000;
constexpr int kSf8EraseAllPolls = 300;
constexpr int kSf8BlockPolls = 120;
constexpr int kSf8LongBlockPolls = 600;
constexpr uint8_t kEraseEvery64K = 99;
constexpr uint8_t kEraseAll = 100;

// FlashBlockTable: per row the block count, a word the module does not use, and
// the block boundaries in 256-byte units (count + 1 of them, the last the end
// of the device).
struct FlashBlockRow {
    uint32_t Blocks;
    uint32_t Unused;
    uint32_t Boundaries[33];
};

// clang-format off
constexpr FlashBlockRow FlashBlockTable[] = {
    /* 0 */ { 5, 0, {0x000, 0x040, 0x060, 0x080, 0x200, 0x400}},
    /* 1 */ { 5, 0, {0x000, 0x200, 0x380, 0x3A0, 0x3C0, 0x400}},
    /* 2 */ { 7, 0, {0x000, 0x040, 0x060, 0x080, 0x200, 0x400, 0x600, 0x800}},
    /* 3 */ { 7, 0, {0x000, 0x200, 0x400, 0x600, 0x780, 0x7A0, 0x7C0, 0x800}},
    /* 4 */ {11, 0, {0x000, 0x040, 0x060, 0x080, 0x200, 0x400, 0x600, 0x800, 0xA00, 0xC00, 0xE00, 0x1000}},
    /* 5 */ {11, 0, {0x000, 0x200, 0x400, 0x600, 0x800, 0xA00, 0xC00, 0xE00, 0xF80, 0xFA0, 0xFC0, 0x1000}},
    /* 6 */ {16, 0, {0x000, 0x100, 0x200, 0x300, 0x400, 0x500, 0x600, 0x700, 0x800, 0x900, 0xA00, 0xB00,
                     0xC00, 0xD00, 0xE00, 0xF00, 0x1000}},
    /* 7 */ {32, 0, {0x000, 0x100, 0x200, 0x300, 0x400, 0x500, 0x600, 0x700, 0x800, 0x900, 0xA00, 0xB00,
                     0xC00, 0xD00, 0xE00, 0xF00, 0x1000, 0x1100, 0x1200, 0x1300, 0x1400, 0x1500, 0x1600,
                     0x1700, 0x1800, 0x1900, 0x1A00, 0x1B00, 0x1C00, 0x1D00, 0x1E00, 0x1F00, 0x2000}},
};
// clang-format on
static_assert(std::size(FlashBlockTable) == 8);

// Each row's boundaries rise from 0 through its block count, and nothing follows.
constexpr bool BlockRowsConsistent()
{
    for (const FlashBlockRow& row : FlashBlockTable) {
        if (row.Blocks < 1 || row.Blocks >= std::size(row.Boundaries) || row.Boundaries[0] != 0)
            return false;
        for (uint32_t i = 1; i < std::size(row.Boundaries); ++i)
            if (i <= row.Blocks ? row.Boundaries[i] <= row.Boundaries[i - 1] : row.Boundaries[i] != 0)
                return false;
    }
    return true;
}
static_assert(BlockRowsConsistent());

// The socket pins that take the programming level, by adapter.
struct StatusFlash8Pins {
    int A;
    int B;
};

StatusFlash8Pins StatusFlash8PinsOfAdapter()
{
    if (Device.AdapterCode == 'P')
        return {3, 46};
    if (Device.AdapterCode == 'Q')
        return DevicePackage().PinCount == 40 ? StatusFlash8Pins{15, 14} : StatusFlash8Pins{13, 12};
    return {5, 9};
}

// Pin B takes the programming level with pin A unless SubVariant bit 1 is set.
bool StatusFlash8PinBSwitched()
{
    return (Device.SubVariant & 0x02) == 0;
}

// Block-erase polls: 120, or 600 for the slow parts of SubVariant bit 0.
int StatusFlash8BlockPolls()
{
    return (Device.SubVariant & 0x01) ? kSf8LongBlockPolls : kSf8BlockPolls;
}

// The end of every entry, after the programming pins: the lines idle, then Vcc
// and the ground off, so that no entry leaves the part powered for the
// driver's reset to take down.
void StatusFlash8Close(int vcc)
{
    LoadAddress(0);
    WriteReg(FlashBus::kSocketMask, kNoSocket);
    WriteReg(FlashBus::kControlPattern, kSf8LinesIdle);
    SwitchVcc(kOff, vcc);
    ConnectGround(kOff);
}

// Powers up for `mode`, then switches pin A (and pin B when `withPinB`) on for
// ModeProgram; the scope switches them off and closes.
auto StatusFlash8Power(int mode, bool withPinB)
{
    const StatusFlash8Pins pins = StatusFlash8PinsOfAdapter();
    const int vcc = ModeVcc(mode);
    PrepareSocket(0, vcc < kLowVccRange ? vcc : kLowVccRange);
    SetVoltages(DeviceVpp(), DeviceVpp(), 0, 0);
    ConnectGround(kOn);
    DelayMs(100);
    if (Device.Variant == 2 || Device.Variant == 3)
        WriteReg(FlashBus::kOptionLines, 1);
    LoadAddress(0);
    WriteReg(FlashBus::kSocketMask, kNoSocket);
    WriteReg(FlashBus::kControlPattern, kSf8LinesIdle);
    WriteReg(FlashBus::kUnlockMode, kSf8PlainCycles);
    SwitchVcc(kOn, vcc);
    DelayMs(10);
    WriteReg(FlashBus::kControlPattern, kSf8LinesPowered);
    const bool programming = mode == ModeProgram;
    if (programming) {
        SwitchVppPin(pins.A, kOn);
        if (withPinB)
            SwitchVppPin(pins.B, kOn);
        DelayMs(1);
    }
    return PowerScope(
        [pins, programming, withPinB](int switchedVcc) {
            if (programming && withPinB)
                SwitchVppPin(pins.B, kOff);
            if (programming)
                SwitchVppPin(pins.A, kOff);
            StatusFlash8Close(switchedVcc);
        },
        vcc);
}

void StatusFlash8Unlock()
{
    WriteReg(FlashBus::kDataLow, 0x47);
    WriteReg(FlashBus::kAddressLow, 0xFF);
    WriteReg(FlashBus::kDataLow, 0xD0);
    DelayMs(100);
    WriteReg(FlashBus::kAddressLow, 0x00);
}

void StatusFlash8ReadStatus()
{
    WriteReg(FlashBus::kControlPattern, kSf8LinesStatus);
    Step.ChipData = ReadReg(FlashBus::kDataLow);
    WriteReg(FlashBus::kControlPattern, kSf8LinesWrite);
}

bool StatusFlash8Ready()
{
    StatusFlash8ReadStatus();
    return (Step.ChipData & kReadyBit) != 0;
}

int StatusFlash8ProgramByte()
{
    if (Step.BufferData == 0xFF)
        return 1;
    WriteReg(FlashBus::kDataLow, 0x10);
    WriteReg(FlashBus::kDataLow, Step.BufferData);
    return RetryUntilRight(kSf8ProgramPolls, StatusFlash8Ready) ? 1 : -1;
}

// Ready to write: all sockets, the write pattern.
void StatusFlash8WriteSetUp()
{
    WriteReg(FlashBus::kSocketMask, kAllSockets);
    WriteReg(FlashBus::kControlPattern, kSf8LinesWrite);
}

int StatusFlash8Program()
{
    const auto power = StatusFlash8Power(ModeProgram, StatusFlash8PinBSwitched());
    StatusFlash8WriteSetUp();
    if (Device.Variant == kEraseAll)
        StatusFlash8Unlock();
    return ProgramPass([](uint32_t a, bool first) {
        UpperAddress(a, first);
        WriteReg(FlashBus::kAddressLow, Bits(a, 0));
        return StatusFlash8ProgramByte();
    });
}

int StatusFlash8Run(int mode)
{
    const auto power = StatusFlash8Power(ModeRead, false);
    SelectStepSocket();
    WriteReg(FlashBus::kControlPattern, Device.DownloadNumber == kSf8ImageC3 ? kSf8LinesReadC3 : kSf8LinesRead);
    WriteReg(FlashBus::kEngineMode, kSf8ModeReadStep);
    LoadAddress(Config.ChipStart);
    return SteppingReadPass<UnitWidth::Byte>(mode, [] { Step.ChipData = ReadReg(FlashBus::kDataLow); });
}

void StatusFlash8EraseCommand(uint8_t command)
{
    WriteReg(FlashBus::kDataLow, command);
    WriteReg(FlashBus::kDataLow, 0xD0);
}

int StatusFlash8EraseAll()
{
    const auto power = StatusFlash8Power(ModeProgram, false);
    StatusFlash8WriteSetUp();
    StatusFlash8Unlock();
    StatusFlash8EraseCommand(0xA7);
    return PollEveryTenthSecond(kSf8EraseAllPolls, StatusFlash8Ready);
}

int StatusFlash8Erase64K()
{
    const uint32_t blocks = std::max<uint32_t>((Device.DeviceSize + 0xFFFF) / 0x10000, 1);
    const auto power = StatusFlash8Power(ModeProgram, false);
    StatusFlash8WriteSetUp();
    for (uint32_t b = 0; b < blocks; ++b) {
        LoadAddress(static_cast<uint64_t>(b) << 16);
        StatusFlash8EraseCommand(0x20);
        if (PollEveryTenthSecond(StatusFlash8BlockPolls(), StatusFlash8Ready) != 1)
            return -1;
        LogMessage(" Block Address %03X0000h - %03XFFFFh Erase ok!  ", b, b);
    }
    return 1;
}

int StatusFlash8EraseBlocks(const FlashBlockRow& row)
{
    const auto power = StatusFlash8Power(ModeProgram, StatusFlash8PinBSwitched());
    StatusFlash8WriteSetUp();
    for (uint32_t i = 0; i < row.Blocks; ++i) {
        WriteReg(FlashBus::kAddressLow, 0);
        WriteReg(FlashBus::kAddressMid, Bits(row.Boundaries[i], 0));
        WriteReg(FlashBus::kAddressHigh, Bits(row.Boundaries[i], 8));
        StatusFlash8EraseCommand(0x20);
        if (PollEveryTenthSecond(StatusFlash8BlockPolls(), StatusFlash8Ready) != 1)
            return -1;
        LogMessage(" Block Address %03X00h - %03XFFh Erase ok!  ", row.Boundaries[i], row.Boundaries[i + 1] - 1);
    }
    return 1;
}

int StatusFlash8Erase()
{
    switch (Device.Variant) {
    case kEraseAll: return StatusFlash8EraseAll();
    case kEraseEvery64K: return StatusFlash8Erase64K();
    default:
        if (Device.Variant < std::size(FlashBlockTable))
            return StatusFlash8EraseBlocks(FlashBlockTable[Device.Variant]);
        return RefuseStep(" Variant %d has no block table.", Device.Variant);
    }
}

// ---------------------------------------------------------------------------
// StatusFlash16 (algorithm 25): words as two bytes of register 6.

// Control patterns of the statusflash16 image.
constexpr int kSf16LinesIdle = 0x0A;
constexpr int kSf16LinesRead = 0x0B;
constexpr int kSf16LinesWrite = 0x0D;
constexpr int kSf16LinesStatus = 0x0F;
// Engine modes: 04h at power-up, 06h writing, 07h reading words as byte pairs.
constexpr int kSf16ModePowerUp = 0x04;
constexpr int kSf16ModeWrite = 0x06;
constexpr int kSf16ModeReadPairs = 0x07;
constexpr int kSf16Register2Bit20 = 0x10;
constexpr int kSf16StatusReads = 10;
constexpr int kSf16ErasePolls = 900;

int StatusFlash16Pin()
{
    return Device.AdapterCode == 'P' ? 3 : 5;
}

// Bits ORed into every write of register 2.
int StatusFlash16Register2()
{
    return Device.Variant == 0 ? kSf16Register2Bit20 : 0x00;
}

// Powers up for `mode`; the scope switches the programming pin off (which the
// entries of ModeProgram switch on) before Vcc.
auto StatusFlash16Power(int mode)
{
    const int vcc = ModeVcc(mode);
    PrepareSocket(0, vcc >= kLowVccRange ? kLowVccRange : kLowestVccRange);
    SetVoltages(DeviceVpp(), DeviceVpp(), 0, 0);
    ConnectGround(kOn);
    DelayMs(100);
    LoadAddress(0, StatusFlash16Register2());
    WriteReg(FlashBus::kSocketMask, kNoSocket);
    WriteReg(FlashBus::kControlPattern, kSf16LinesIdle);
    WriteReg(FlashBus::kEngineMode, kSf16ModePowerUp);
    SwitchVcc(kOn, vcc);
    DelayMs(100);
    WriteReg(FlashBus::kControlPattern, kSf16LinesRead);
    return PowerScope(
        [mode](int switchedVcc) {
            if (mode == ModeProgram)
                SwitchVppPin(StatusFlash16Pin(), kOff);
            WriteReg(FlashBus::kControlPattern, kSf16LinesIdle);
            WriteReg(FlashBus::kSocketMask, kNoSocket);
            SwitchVcc(kOff, switchedVcc);
            ConnectGround(kOff);
            ResetProgrammer();
        },
        vcc);
}

// Up to `reads` reads of the status until it is exactly 80h (ready, no error).
bool StatusFlash16ReadyWithin(int reads)
{
    WriteReg(FlashBus::kControlPattern, kSf16LinesStatus);
    const bool ready = RetryUntilRight(reads, [] {
        Step.ChipData = ReadReg(FlashBus::kDataLow);
        return Step.ChipData == kReadyBit;
    });
    WriteReg(FlashBus::kControlPattern, kSf16LinesWrite);
    return ready;
}

int StatusFlash16ProgramWord(uint32_t a)
{
    if (Step.BufferData == Step.BlankWordValue)
        return 1;
    WriteReg(FlashBus::kDataLow, 0xFB);
    WriteReg(FlashBus::kAddressLow, Bits(a, 0));
    WriteReg(FlashBus::kDataLow, Bits(static_cast<uint32_t>(Step.BufferData), 0));
    WriteReg(FlashBus::kDataLow, Bits(static_cast<uint32_t>(Step.BufferData), 8));
    return StatusFlash16ReadyWithin(kSf16StatusReads) ? 1 : -1;
}

int StatusFlash16Program()
{
    const auto power = StatusFlash16Power(ModeProgram);
    SwitchVppPin(StatusFlash16Pin(), kOn);
    DelayUs(100);
    WriteReg(FlashBus::kControlPattern, kSf16LinesWrite);
    WriteReg(FlashBus::kEngineMode, kSf16ModeWrite);
    WriteReg(FlashBus::kSocketMask, kAllSockets);
    return ProgramPass<UnitWidth::Word>([](uint32_t a, bool first) {
        UpperAddress(a, first, StatusFlash16Register2());
        return StatusFlash16ProgramWord(a);
    });
}

int StatusFlash16Run(int mode)
{
    const auto power = StatusFlash16Power(ModeRead);
    WriteReg(FlashBus::kEngineMode, kSf16ModeReadPairs);
    SelectStepSocket();
    LoadAddress(Config.ChipStart, StatusFlash16Register2());
    return SteppingReadPass<UnitWidth::Word>(
        mode,
        [] {
            Step.ChipData = ReadReg(FlashBus::kDataLow);
            Step.ChipData += 256 * ReadReg(FlashBus::kDataLow);
        },
        true, StatusFlash16Register2());
}

// A half that times out fails the erase; the next half is still erased.
int StatusFlash16Erase()
{
    const auto power = StatusFlash16Power(ModeProgram);
    WriteReg(FlashBus::kAddressLow, 0);
    WriteReg(FlashBus::kAddressMid, 0);
    WriteReg(FlashBus::kControlPattern, kSf16LinesWrite);
    WriteReg(FlashBus::kEngineMode, kSf16ModeWrite);
    SwitchVppPin(StatusFlash16Pin(), kOn);
    DelayUs(100);
    WriteReg(FlashBus::kSocketMask, kAllSockets);
    const int halves = Device.Variant == 1 ? 2 : 1;
    int result = 1;
    for (int h = 0; h < halves; ++h) {
        WriteReg(FlashBus::kAddressHigh, (h * 0x10) | StatusFlash16Register2());
        WriteReg(FlashBus::kDataLow, 0xA7);
        WriteReg(FlashBus::kDataLow, 0xD0);
        const int half = PollEveryTenthSecond(kSf16ErasePolls, [] {
            WriteReg(FlashBus::kDataLow, 0x70);
            return StatusFlash16ReadyWithin(1);
        });
        if (half != 1)
            result = -1;
    }
    return result;
}

// ---------------------------------------------------------------------------
// BootBlockFlash16 (algorithm 26)

constexpr int kBbVppPin = 13;
// Control patterns of the bootflash16 image.
constexpr int kBbLinesPowerUp = 0xA3;
constexpr int kBbLinesCommand = 0xA1;
constexpr int kBbLinesWrite = 0xF9;
constexpr int kBbLinesRead = 0x7B;
constexpr int kBbLinesClose = 0x83;
constexpr int kBbModeIdle = 0x00;
constexpr int kBbModeReadStep = 0x03;
constexpr int kBbProgramReads = 100;
constexpr int kBbErasePolls = 30;

// BootBlockLayoutTable: per row the block count and the block starts in units of
// 1000h words.
struct BootBlockLayoutRow {
    uint32_t Blocks;
    uint8_t Starts[39];
};

// clang-format off
constexpr BootBlockLayoutRow BootBlockLayoutTable[] = {
    /* 0 */ {15, {0x00, 0x01, 0x02, 0x03, 0x04, 0x05, 0x06, 0x07, 0x08, 0x10, 0x18, 0x20, 0x28, 0x30, 0x38}},
    /* 1 */ {15, {0x00, 0x08, 0x10, 0x18, 0x20, 0x28, 0x30, 0x38, 0x39, 0x3A, 0x3B, 0x3C, 0x3D, 0x3E, 0x3F}},
    /* 2 */ {23, {0x00, 0x01, 0x02, 0x03, 0x04, 0x05, 0x06, 0x07, 0x08, 0x10, 0x18, 0x20, 0x28, 0x30, 0x38, 0x40,
                  0x48, 0x50, 0x58, 0x60, 0x68, 0x70, 0x78}},
    /* 3 */ {23, {0x00, 0x08, 0x10, 0x18, 0x20, 0x28, 0x30, 0x38, 0x40, 0x48, 0x50, 0x58, 0x60, 0x68, 0x70, 0x78,
                  0x79, 0x7A, 0x7B, 0x7C, 0x7D, 0x7E, 0x7F}},
    /* 4 */ {39, {0x00, 0x01, 0x02, 0x03, 0x04, 0x05, 0x06, 0x07, 0x08, 0x10, 0x18, 0x20, 0x28, 0x30, 0x38, 0x40,
                  0x48, 0x50, 0x58, 0x60, 0x68, 0x70, 0x78, 0x80, 0x88, 0x90, 0x98, 0xA0, 0xA8, 0xB0, 0xB8, 0xC0,
                  0xC8, 0xD0, 0xD8, 0xE0, 0xE8, 0xF0, 0xF8}},
    /* 5 */ {39, {0x00, 0x08, 0x10, 0x18, 0x20, 0x28, 0x30, 0x38, 0x40, 0x48, 0x50, 0x58, 0x60, 0x68, 0x70, 0x78,
                  0x80, 0x88, 0x90, 0x98, 0xA0, 0xA8, 0xB0, 0xB8, 0xC0, 0xC8, 0xD0, 0xD8, 0xE0, 0xE8, 0xF0, 0xF8,
                  0xF9, 0xFA, 0xFB, 0xFC, 0xFD, 0xFE, 0xFF}},
};
// clang-format on
static_assert(std::size(BootBlockLayoutTable) == 6);

// Each row's block starts rise from 0 through its block count, and nothing follows.
constexpr bool LayoutRowsConsistent()
{
    for (const BootBlockLayoutRow& row : BootBlockLayoutTable) {
        if (row.Blocks < 1 || row.Blocks > std::size(row.Starts) || row.Starts[0] != 0)
            return false;
        for (uint32_t i = 1; i < std::size(row.Starts); ++i)
            if (i < row.Blocks ? row.Starts[i] <= row.Starts[i - 1] : row.Starts[i] != 0)
                return false;
    }
    return true;
}
static_assert(LayoutRowsConsistent());

void BootBlockFlash16ReadWord()
{
    WriteReg(FlashBus::kControlPattern, kBbLinesRead);
    Step.ChipData = ReadReg(FlashBus::kDataLow);
    Step.ChipData += 256 * ReadReg(FlashBus::kDataHigh);
    WriteReg(FlashBus::kControlPattern, kBbLinesWrite);
}

bool BootBlockFlash16Ready()
{
    BootBlockFlash16ReadWord();
    return (Step.ChipData & kReadyBit) != 0;
}

// Powers up for `mode` (reading the identifiers, which are compared with
// nothing) and, for ModeProgram, switches socket pin 13 on; the scope switches
// it off, sets the closing lines and switches Vcc and the ground off.
auto BootBlockFlash16Power(int mode)
{
    const int vcc = ModeVcc(mode);
    PrepareSocket(0, vcc);
    SetVoltages(DeviceVpp(), DeviceVpp(), 0, 0);
    ConnectGround(kOn);
    DelayMs(100);
    WriteReg(FlashBus::kSocketMask, kNoSocket);
    WriteReg(FlashBus::kControlPattern, kBbLinesPowerUp);
    WriteReg(FlashBus::kEngineMode, kBbModeIdle);
    SwitchVcc(kOn, vcc);
    DelayMs(10);
    WriteReg(FlashBus::kSocketMask, kAllSockets);
    WriteReg(FlashBus::kControlPattern, kBbLinesCommand);
    WriteReg(FlashBus::kDataLow, 0x90);
    WriteReg(FlashBus::kAddressLow, 0);
    BootBlockFlash16ReadWord();
    WriteReg(FlashBus::kAddressLow, 1);
    BootBlockFlash16ReadWord();
    WriteReg(FlashBus::kControlPattern, kBbLinesCommand);
    WriteReg(FlashBus::kDataLow, 0xFF);
    WriteReg(FlashBus::kSocketMask, kNoSocket);
    WriteReg(FlashBus::kControlPattern, kBbLinesPowerUp);
    LoadAddress(Config.ChipStart);
    const bool programming = mode == ModeProgram;
    if (programming) {
        SwitchVppPin(kBbVppPin, kOn);
        DelayMs(1);
    }
    return PowerScope(
        [programming](int switchedVcc) {
            if (programming)
                SwitchVppPin(kBbVppPin, kOff);
            WriteReg(FlashBus::kSocketMask, kNoSocket);
            WriteReg(FlashBus::kControlPattern, kBbLinesClose);
            SwitchVcc(kOff, switchedVcc);
            ConnectGround(kOff);
        },
        vcc);
}

// The program command, the high byte, then the low byte (which strikes the
// write), and reads until bit 7 is set.
int BootBlockFlash16ProgramWord(uint32_t a)
{
    if (Step.BufferData == 0xFFFF)
        return 1;
    WriteReg(FlashBus::kAddressLow, Bits(a, 0));
    WriteReg(FlashBus::kDataLow, 0x40);
    WriteReg(FlashBus::kDataHigh, Bits(static_cast<uint32_t>(Step.BufferData), 8));
    WriteReg(FlashBus::kDataLow, Bits(static_cast<uint32_t>(Step.BufferData), 0));
    return RetryUntilRight(kBbProgramReads, BootBlockFlash16Ready) ? 1 : -1;
}

int BootBlockFlash16Program()
{
    const auto power = BootBlockFlash16Power(ModeProgram);
    WriteReg(FlashBus::kControlPattern, kBbLinesWrite);
    WriteReg(FlashBus::kSocketMask, kAllSockets);
    return ProgramPass<UnitWidth::Word>([](uint32_t a, bool first) {
        UpperAddress(a, first);
        return BootBlockFlash16ProgramWord(a);
    });
}

int BootBlockFlash16Run(int mode)
{
    const auto power = BootBlockFlash16Power(ModeRead);
    SelectStepSocket();
    WriteReg(FlashBus::kEngineMode, kBbModeReadStep);
    return SteppingReadPass<UnitWidth::Word>(mode, [] {
        Step.ChipData = ReadReg(FlashBus::kDataLow);
        Step.ChipData += 256 * ReadReg(FlashBus::kDataHigh);
    });
}

int BootBlockFlash16EraseBlocks(const BootBlockLayoutRow& row)
{
    const auto power = BootBlockFlash16Power(ModeProgram);
    WriteReg(FlashBus::kControlPattern, kBbLinesWrite);
    WriteReg(FlashBus::kSocketMask, kAllSockets);
    const uint32_t lastUnit = std::max<uint32_t>(Device.DeviceSize / 0x1000, 1) - 1;
    for (uint32_t i = 0; i < row.Blocks; ++i) {
        const uint32_t start = row.Starts[i];
        WriteReg(FlashBus::kAddressLow, 0);
        WriteReg(FlashBus::kAddressMid, Bits(start * 0x10, 0));
        WriteReg(FlashBus::kAddressHigh, Bits(start / 0x10, 0));
        WriteReg(FlashBus::kDataLow, 0x20);
        WriteReg(FlashBus::kDataLow, 0xD0);
        if (PollEveryTenthSecond(kBbErasePolls, BootBlockFlash16Ready) != 1)
            return -1;
        const uint32_t end = i + 1 < row.Blocks ? row.Starts[i + 1] - 1u : lastUnit;
        LogMessage(" Block Address %02X000h - %02XFFFh Erase ok!  ", start, end);
    }
    return 1;
}

int BootBlockFlash16Erase()
{
    if (Device.Variant < std::size(BootBlockLayoutTable))
        return BootBlockFlash16EraseBlocks(BootBlockLayoutTable[Device.Variant]);
    return RefuseStep(" Variant %d has no boot-block layout.", Device.Variant);
}

// ---------------------------------------------------------------------------
// BlockFlash16 (algorithm 28): 16 blocks of 8000h words.

// Control patterns of the blockflash16 image.
constexpr int kBfLinesIdle = 0x0A;
constexpr int kBfLinesPowered = 0x0B;
constexpr int kBfLinesRead = 0x03;
constexpr int kBfLinesWrite = 0x09;
constexpr int kBfModePowerUp = 0x04;
constexpr int kBfModeReadStep = 0x05;
constexpr int kBfProgramReads = 100;
constexpr int kBfBlocks = 16;
constexpr int kBfErasePolls = 50;

// Powers up for `mode`; the scope switches Vpp off (the entries that program
// switch it on) before Vcc.
auto BlockFlash16Power(int mode)
{
    const int vcc = ModeVcc(mode);
    PrepareSocket(0, vcc);
    SetVoltages(0, 0, 0, 0);
    ConnectGround(kOn);
    DelayMs(100);
    LoadAddress(0);
    WriteReg(FlashBus::kSocketMask, kNoSocket);
    WriteReg(FlashBus::kControlPattern, kBfLinesIdle);
    WriteReg(FlashBus::kEngineMode, kBfModePowerUp);
    SwitchVcc(kOn, vcc);
    WriteReg(FlashBus::kControlPattern, kBfLinesPowered);
    DelayMs(100);
    return PowerScope(
        [mode](int switchedVcc) {
            if (mode == ModeProgram)
                SwitchVpp(kOff, 0);
            WriteReg(FlashBus::kControlPattern, kBfLinesIdle);
            WriteReg(FlashBus::kSocketMask, kNoSocket);
            SwitchVcc(kOff, switchedVcc);
            ConnectGround(kOff);
            ResetProgrammer();
        },
        vcc);
}

// The image's read cycle is the read of register 7: the high byte comes first.
void BlockFlash16ReadData()
{
    Step.ChipData = 256 * ReadReg(FlashBus::kDataHigh);
    Step.ChipData += ReadReg(FlashBus::kDataLow);
}

bool BlockFlash16Ready()
{
    WriteReg(FlashBus::kControlPattern, kBfLinesRead);
    BlockFlash16ReadData();
    WriteReg(FlashBus::kControlPattern, kBfLinesWrite);
    return (Step.ChipData & kReadyBit) != 0;
}

int BlockFlash16ProgramWord(uint32_t a)
{
    if (Step.BufferData == Step.BlankWordValue)
        return 1;
    WriteReg(FlashBus::kAddressLow, Bits(a, 0));
    WriteReg(FlashBus::kDataLow, 0x40);
    WriteReg(FlashBus::kDataHigh, Bits(static_cast<uint32_t>(Step.BufferData), 8));
    WriteReg(FlashBus::kDataLow, Bits(static_cast<uint32_t>(Step.BufferData), 0));
    return RetryUntilRight(kBfProgramReads, BlockFlash16Ready) ? 1 : -1;
}

// Vpp on for programming and erasing, and the write set-up.
void BlockFlash16VppOn()
{
    SwitchVpp(kOn, DeviceVpp());
    DelayUs(100);
    WriteReg(FlashBus::kControlPattern, kBfLinesWrite);
    WriteReg(FlashBus::kSocketMask, kAllSockets);
}

int BlockFlash16Program()
{
    const auto power = BlockFlash16Power(ModeProgram);
    BlockFlash16VppOn();
    return ProgramPass<UnitWidth::Word>([](uint32_t a, bool first) {
        UpperAddress(a, first);
        return BlockFlash16ProgramWord(a);
    });
}

int BlockFlash16Run(int mode)
{
    const auto power = BlockFlash16Power(ModeRead);
    WriteReg(FlashBus::kEngineMode, kBfModeReadStep);
    SelectStepSocket();
    WriteReg(FlashBus::kControlPattern, kBfLinesRead);
    LoadAddress(Config.ChipStart);
    return SteppingReadPass<UnitWidth::Word>(mode, BlockFlash16ReadData, true);
}

int BlockFlash16Erase()
{
    const auto power = BlockFlash16Power(ModeProgram);
    BlockFlash16VppOn();
    int result = 1;
    for (int b = 0; b < kBfBlocks && result == 1; ++b) {
        WriteReg(FlashBus::kAddressMid, (b & 1) * 0x80);
        WriteReg(FlashBus::kAddressHigh, b / 2);
        WriteReg(FlashBus::kDataLow, 0x20);
        WriteReg(FlashBus::kDataLow, 0xD0);
        result = PollEveryTenthSecond(kBfErasePolls, BlockFlash16Ready);
        WriteReg(FlashBus::kDataLow, 0xFF);
    }
    return result;
}

} // namespace

// clang-format off
const FamilyModule StatusFlash8Module = {
    .Tag = "StatusFlash8", .Run = StatusFlash8Run, .Program = StatusFlash8Program, .Erase = StatusFlash8Erase,
    .Secure = nullptr, .OptionName = nullptr, .Option = nullptr,
};
const FamilyModule StatusFlash16Module = {
    .Tag = "StatusFlash16", .Run = StatusFlash16Run, .Program = StatusFlash16Program, .Erase = StatusFlash16Erase,
    .Secure = nullptr, .OptionName = nullptr, .Option = nullptr,
};
const FamilyModule BootBlockFlash16Module = {
    .Tag = "BootBlockFlash16", .Run = BootBlockFlash16Run, .Program = BootBlockFlash16Program,
    .Erase = BootBlockFlash16Erase, .Secure = nullptr, .OptionName = nullptr, .Option = nullptr,
};
const FamilyModule BlockFlash16Module = {
    .Tag = "BlockFlash16", .Run = BlockFlash16Run, .Program = BlockFlash16Program, .Erase = BlockFlash16Erase,
    .Secure = nullptr, .OptionName = nullptr, .Option = nullptr,
};
// clang-format on

} // namespace velora
