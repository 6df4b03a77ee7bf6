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
// gang's chips never drive the bus together while it is compared. Every way out
// of an entry switches the programming pins off before Vcc. A Variant with no
// block table (StatusFlash8, other than 99 and 100) or no layout
// (BootBlockFlash16) fails the erase with a log line before the socket is
// powered, and Variant 99 erases every 64 KB block the device has, at least one.
#include "algorithms/memory/flash_command.h"
#include "algorithms/memory/flash_command_pass.h"
#include "buffer/step_handlers.h"
#include "buffer/step_state.h"
#include "core/config_options.h"
#include "core/log.h"
#include "device/device_record.h"
#include "link/registers.h"
#include "link/supply.h"

#include <algorithm>
#include <cstdint>
#include <iterator>

namespace velora {

using namespace flash_pass;

namespace {

constexpr int kReadyBit = 0x80;
constexpr int kLowVccRange = 33;
constexpr int kLowestVccRange = 27;

// Shows the elapsed time before each 100 ms wait, then `ready`(); 1 at the
// first poll that finds the part ready, -1 after `polls` of them.
template <typename Ready>
int PollEverySecondTenth(int polls, Ready&& ready)
{
    for (int n = 0; n < polls; ++n) {
        ShowElapsedTime(n);
        DelayMs(100);
        if (ready())
            return 1;
    }
    return -1;
}

// ---------------------------------------------------------------------------
// StatusFlash8 (algorithm 21)

constexpr int kSf8LinesIdle = 0x93;
constexpr int kSf8LinesPowered = 0xD3;
constexpr int kSf8LinesWrite = 0xDD;
constexpr int kSf8LinesStatus = 0xDF;
constexpr int kSf8LinesRead = 0xDB;
// The read pattern of image 312.
constexpr int kSf8LinesReadC3 = 0xC3;
constexpr int kSf8ImageC3 = 312;
constexpr int kSf8ModeReadStep = 0x01;
constexpr int kSf8EngineCount = 0x04;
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

void StatusFlash8PowerUp(int mode)
{
    FlashCommand.PinA = 5;
    FlashCommand.PinB = 9;
    if (Device.AdapterCode == 'P') {
        FlashCommand.PinA = 3;
        FlashCommand.PinB = 46;
    } else if (Device.AdapterCode == 'Q') {
        const bool forty = DevicePackage().PinCount == 40;
        FlashCommand.PinA = forty ? 15 : 13;
        FlashCommand.PinB = forty ? 14 : 12;
    }
    FlashCommand.LongErase = (Device.SubVariant & 0x01) != 0;
    FlashCommand.PinBSwitched = (Device.SubVariant & 0x02) == 0;
    FlashCommand.Vcc = ModeVcc(mode);
    PrepareSocket(0, FlashCommand.Vcc < kLowVccRange ? FlashCommand.Vcc : kLowVccRange);
    SetVoltages(VppLevel(), VppLevel(), 0, 0);
    ConnectGround(kOn);
    DelayMs(100);
    if (Device.Variant == 2 || Device.Variant == 3)
        WriteReg(RegMcuData, 1);
    LoadAddress(0);
    WriteReg(RegSocketMask, kNoSocket);
    WriteReg(RegControlLines, kSf8LinesIdle);
    WriteReg(RegEngineCount, kSf8EngineCount);
    SwitchVcc(kOn, FlashCommand.Vcc);
    DelayMs(10);
    WriteReg(RegControlLines, kSf8LinesPowered);
}

// The end of every entry: Vcc and ground stay until the driver's reset.
void StatusFlash8Close()
{
    LoadAddress(0);
    WriteReg(RegSocketMask, kNoSocket);
    WriteReg(RegControlLines, kSf8LinesIdle);
    SwitchVcc(kOn, FlashCommand.Vcc);
}

void StatusFlash8PinsOn(bool withPinB)
{
    SwitchVppPin(FlashCommand.PinA, kOn);
    if (withPinB)
        SwitchVppPin(FlashCommand.PinB, kOn);
    DelayMs(1);
}

void StatusFlash8PinsOff(bool withPinB)
{
    if (withPinB)
        SwitchVppPin(FlashCommand.PinB, kOff);
    SwitchVppPin(FlashCommand.PinA, kOff);
}

void StatusFlash8Unlock()
{
    WriteReg(RegDataLow, 0x47);
    WriteReg(RegAddressLow, 0xFF);
    WriteReg(RegDataLow, 0xD0);
    DelayMs(100);
    WriteReg(RegAddressLow, 0x00);
}

void StatusFlash8ReadStatus()
{
    WriteReg(RegControlLines, kSf8LinesStatus);
    Step.ChipData = ReadReg(RegDataLow);
    WriteReg(RegControlLines, kSf8LinesWrite);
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
    WriteReg(RegDataLow, 0x10);
    WriteReg(RegDataLow, Step.BufferData);
    for (int n = 0; n < kSf8ProgramPolls; ++n)
        if (StatusFlash8Ready())
            return 1;
    return -1;
}

int StatusFlash8Program()
{
    StatusFlash8PowerUp(ModeProgram);
    const bool pinB = FlashCommand.PinBSwitched;
    StatusFlash8PinsOn(pinB);
    WriteReg(RegSocketMask, kAllSockets);
    WriteReg(RegControlLines, kSf8LinesWrite);
    if (Device.Variant == kEraseAll)
        StatusFlash8Unlock();
    const int result = AddressPass(FlashCommand.Address, [](uint32_t a, bool first) {
        UpperAddress(a, first);
        Step.BufferData = BufferByte();
        WriteReg(RegAddressLow, Bits(a, 0));
        if (StatusFlash8ProgramByte() != 1)
            return -1;
        return NextProgramUnit();
    });
    StatusFlash8PinsOff(pinB);
    StatusFlash8Close();
    return result;
}

int StatusFlash8Run(int mode)
{
    StatusFlash8PowerUp(ModeRead);
    WriteReg(RegSocketMask, SocketSelect(Step.SocketIndex));
    WriteReg(RegControlLines, Device.DownloadNumber == kSf8ImageC3 ? kSf8LinesReadC3 : kSf8LinesRead);
    WriteReg(RegMode, kSf8ModeReadStep);
    LoadAddress(Config.ChipStart);
    const int result = ReadPass(FlashCommand.Address, mode, false, [] { Step.ChipData = ReadReg(RegDataLow); });
    StatusFlash8Close();
    return result;
}

int StatusFlash8WaitBlock()
{
    return PollEverySecondTenth(FlashCommand.LongErase ? kSf8LongBlockPolls : kSf8BlockPolls, StatusFlash8Ready);
}

void StatusFlash8EraseCommand(uint8_t command)
{
    WriteReg(RegDataLow, command);
    WriteReg(RegDataLow, 0xD0);
}

int StatusFlash8EraseAll()
{
    StatusFlash8PowerUp(ModeProgram);
    StatusFlash8PinsOn(false);
    WriteReg(RegSocketMask, kAllSockets);
    WriteReg(RegControlLines, kSf8LinesWrite);
    StatusFlash8Unlock();
    StatusFlash8EraseCommand(0xA7);
    const int result = PollEverySecondTenth(kSf8EraseAllPolls, StatusFlash8Ready);
    StatusFlash8PinsOff(false);
    StatusFlash8Close();
    return result;
}

int StatusFlash8Erase64K()
{
    const uint32_t blocks = std::max<uint32_t>((Device.DeviceSize + 0xFFFF) / 0x10000, 1);
    StatusFlash8PowerUp(ModeProgram);
    StatusFlash8PinsOn(false);
    WriteReg(RegSocketMask, kAllSockets);
    WriteReg(RegControlLines, kSf8LinesWrite);
    int result = 1;
    for (uint32_t b = 0; b < blocks && result == 1; ++b) {
        LoadAddress(static_cast<uint64_t>(b) << 16);
        StatusFlash8EraseCommand(0x20);
        result = StatusFlash8WaitBlock();
        if (result == 1)
            LogMessage(" Block Address %03X0000h - %03XFFFFh Erase ok!  ", b, b);
    }
    StatusFlash8PinsOff(false);
    StatusFlash8Close();
    return result;
}

int StatusFlash8EraseBlocks(const FlashBlockRow& row)
{
    StatusFlash8PowerUp(ModeProgram);
    const bool pinB = FlashCommand.PinBSwitched;
    StatusFlash8PinsOn(pinB);
    WriteReg(RegSocketMask, kAllSockets);
    WriteReg(RegControlLines, kSf8LinesWrite);
    int result = 1;
    for (uint32_t i = 0; i < row.Blocks && result == 1; ++i) {
        WriteReg(RegAddressLow, 0);
        WriteReg(RegAddressMid, Bits(row.Boundaries[i], 0));
        WriteReg(RegAddressHigh, Bits(row.Boundaries[i], 8));
        StatusFlash8EraseCommand(0x20);
        result = StatusFlash8WaitBlock();
        if (result == 1)
            LogMessage(" Block Address %03X00h - %03XFFh Erase ok!  ", row.Boundaries[i], row.Boundaries[i + 1] - 1);
    }
    StatusFlash8PinsOff(pinB);
    StatusFlash8Close();
    return result;
}

int StatusFlash8Erase()
{
    switch (Device.Variant) {
    case kEraseAll: return StatusFlash8EraseAll();
    case kEraseEvery64K: return StatusFlash8Erase64K();
    default:
        if (Device.Variant < std::size(FlashBlockTable))
            return StatusFlash8EraseBlocks(FlashBlockTable[Device.Variant]);
        LogMessage(" Variant %d has no block table.", Device.Variant);
        return -1;
    }
}

// ---------------------------------------------------------------------------
// StatusFlash16 (algorithm 25): words as two bytes of register 6.

constexpr int kSf16LinesIdle = 0x0A;
constexpr int kSf16LinesRead = 0x0B;
constexpr int kSf16LinesWrite = 0x0D;
constexpr int kSf16LinesStatus = 0x0F;
constexpr int kSf16ModePowerUp = 0x04;
constexpr int kSf16ModeWrite = 0x06;
constexpr int kSf16ModeReadPairs = 0x07;
constexpr int kSf16Register2Bit20 = 0x10;
constexpr int kSf16StatusReads = 10;
constexpr int kSf16ErasePolls = 900;

void StatusFlash16PowerUp(int mode)
{
    FlashCommand.HighVoltagePin = Device.AdapterCode == 'P' ? 3 : 5;
    FlashCommand.Register2Extra = Device.Variant == 0 ? kSf16Register2Bit20 : 0x00;
    FlashCommand.Vcc = ModeVcc(mode);
    PrepareSocket(0, FlashCommand.Vcc >= kLowVccRange ? kLowVccRange : kLowestVccRange);
    SetVoltages(VppLevel(), VppLevel(), 0, 0);
    ConnectGround(kOn);
    DelayMs(100);
    LoadAddress(0, FlashCommand.Register2Extra);
    WriteReg(RegSocketMask, kNoSocket);
    WriteReg(RegControlLines, kSf16LinesIdle);
    WriteReg(RegMode, kSf16ModePowerUp);
    SwitchVcc(kOn, FlashCommand.Vcc);
    DelayMs(100);
    WriteReg(RegControlLines, kSf16LinesRead);
}

void StatusFlash16PowerDown()
{
    WriteReg(RegControlLines, kSf16LinesIdle);
    WriteReg(RegSocketMask, kNoSocket);
    SwitchVcc(kOff, FlashCommand.Vcc);
    ConnectGround(kOff);
    ResetProgrammer();
}

// Up to `reads` reads of the status until it is exactly 80h (ready, no error).
bool StatusFlash16ReadyWithin(int reads)
{
    WriteReg(RegControlLines, kSf16LinesStatus);
    bool ready = false;
    for (int n = 0; n < reads && !ready; ++n) {
        Step.ChipData = ReadReg(RegDataLow);
        ready = Step.ChipData == kReadyBit;
    }
    WriteReg(RegControlLines, kSf16LinesWrite);
    return ready;
}

int StatusFlash16ProgramWord(uint32_t a)
{
    if (Step.BufferData == Step.BlankWordValue)
        return 1;
    WriteReg(RegDataLow, 0xFB);
    WriteReg(RegAddressLow, Bits(a, 0));
    WriteReg(RegDataLow, Bits(static_cast<uint32_t>(Step.BufferData), 0));
    WriteReg(RegDataLow, Bits(static_cast<uint32_t>(Step.BufferData), 8));
    return StatusFlash16ReadyWithin(kSf16StatusReads) ? 1 : -1;
}

int StatusFlash16Program()
{
    StatusFlash16PowerUp(ModeProgram);
    SwitchVppPin(FlashCommand.HighVoltagePin, kOn);
    DelayUs(100);
    WriteReg(RegControlLines, kSf16LinesWrite);
    WriteReg(RegMode, kSf16ModeWrite);
    WriteReg(RegSocketMask, kAllSockets);
    const int result = AddressPass(FlashCommand.Address, [](uint32_t a, bool first) {
        UpperAddress(a, first, FlashCommand.Register2Extra);
        Step.BufferData = BufferWord();
        if (StatusFlash16ProgramWord(a) != 1)
            return -1;
        return NextProgramUnit();
    });
    SwitchVppPin(FlashCommand.HighVoltagePin, kOff);
    StatusFlash16PowerDown();
    return result;
}

int StatusFlash16Run(int mode)
{
    StatusFlash16PowerUp(ModeRead);
    WriteReg(RegMode, kSf16ModeReadPairs);
    WriteReg(RegSocketMask, SocketSelect(Step.SocketIndex));
    LoadAddress(Config.ChipStart, FlashCommand.Register2Extra);
    const int result = ReadPass(
        FlashCommand.Address, mode, true,
        [] {
            Step.ChipData = ReadReg(RegDataLow);
            Step.ChipData += 256 * ReadReg(RegDataLow);
        },
        true, FlashCommand.Register2Extra);
    StatusFlash16PowerDown();
    return result;
}

// A half that times out fails the erase; the next half is still erased.
int StatusFlash16Erase()
{
    StatusFlash16PowerUp(ModeProgram);
    WriteReg(RegAddressLow, 0);
    WriteReg(RegAddressMid, 0);
    WriteReg(RegControlLines, kSf16LinesWrite);
    WriteReg(RegMode, kSf16ModeWrite);
    SwitchVppPin(FlashCommand.HighVoltagePin, kOn);
    DelayUs(100);
    WriteReg(RegSocketMask, kAllSockets);
    const int halves = Device.Variant == 1 ? 2 : 1;
    int result = 1;
    for (int h = 0; h < halves; ++h) {
        WriteReg(RegAddressHigh, (h * 0x10) | FlashCommand.Register2Extra);
        WriteReg(RegDataLow, 0xA7);
        WriteReg(RegDataLow, 0xD0);
        const int half = PollEverySecondTenth(kSf16ErasePolls, [] {
            WriteReg(RegDataLow, 0x70);
            return StatusFlash16ReadyWithin(1);
        });
        if (half != 1)
            result = -1;
    }
    SwitchVppPin(FlashCommand.HighVoltagePin, kOff);
    StatusFlash16PowerDown();
    return result;
}

// ---------------------------------------------------------------------------
// BootBlockFlash16 (algorithm 26)

constexpr int kBbVppPin = 13;
constexpr int kBbLinesPowerUp = 0xA3;
constexpr int kBbLinesCommand = 0xA1;
constexpr int kBbLinesWrite = 0xF9;
constexpr int kBbLinesRead = 0x7B;
constexpr int kBbLinesClose = 0x83;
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
    WriteReg(RegControlLines, kBbLinesRead);
    Step.ChipData = ReadReg(RegDataLow);
    Step.ChipData += 256 * ReadReg(RegDataHigh);
    WriteReg(RegControlLines, kBbLinesWrite);
}

// The identifiers are read at every power-up and compared with nothing.
void BootBlockFlash16PowerUp(int mode)
{
    FlashCommand.Vcc = ModeVcc(mode);
    PrepareSocket(0, FlashCommand.Vcc);
    SetVoltages(VppLevel(), VppLevel(), 0, 0);
    ConnectGround(kOn);
    DelayMs(100);
    WriteReg(RegSocketMask, kNoSocket);
    WriteReg(RegControlLines, kBbLinesPowerUp);
    WriteReg(RegMode, 0x00);
    SwitchVcc(kOn, FlashCommand.Vcc);
    DelayMs(10);
    WriteReg(RegSocketMask, kAllSockets);
    WriteReg(RegControlLines, kBbLinesCommand);
    WriteReg(RegDataLow, 0x90);
    WriteReg(RegAddressLow, 0);
    BootBlockFlash16ReadWord();
    WriteReg(RegAddressLow, 1);
    BootBlockFlash16ReadWord();
    WriteReg(RegControlLines, kBbLinesCommand);
    WriteReg(RegDataLow, 0xFF);
    WriteReg(RegSocketMask, kNoSocket);
    WriteReg(RegControlLines, kBbLinesPowerUp);
    LoadAddress(Config.ChipStart);
}

// The end of every entry: Vcc and ground stay until the driver's reset.
void BootBlockFlash16Close()
{
    WriteReg(RegSocketMask, kNoSocket);
    WriteReg(RegControlLines, kBbLinesClose);
    SwitchVcc(kOn, FlashCommand.Vcc);
}

// Writes the program command, the high byte, then the low byte (which strikes
// the write), and reads until bit 7 is set. Shared by BootBlockFlash16's
// program pass, whose blank word is FFFFh.
int BootBlockFlash16ProgramWord(uint32_t a)
{
    if (Step.BufferData == 0xFFFF)
        return 1;
    WriteReg(RegAddressLow, Bits(a, 0));
    WriteReg(RegDataLow, 0x40);
    WriteReg(RegDataHigh, Bits(static_cast<uint32_t>(Step.BufferData), 8));
    WriteReg(RegDataLow, Bits(static_cast<uint32_t>(Step.BufferData), 0));
    for (int n = 0; n < kBbProgramReads; ++n) {
        BootBlockFlash16ReadWord();
        if (Step.ChipData & kReadyBit)
            return 1;
    }
    return -1;
}

int BootBlockFlash16Program()
{
    BootBlockFlash16PowerUp(ModeProgram);
    SwitchVppPin(kBbVppPin, kOn);
    DelayMs(1);
    WriteReg(RegControlLines, kBbLinesWrite);
    WriteReg(RegSocketMask, kAllSockets);
    const int result = AddressPass(FlashCommand.Address, [](uint32_t a, bool first) {
        UpperAddress(a, first);
        Step.BufferData = BufferWord();
        if (BootBlockFlash16ProgramWord(a) != 1)
            return -1;
        return NextProgramUnit();
    });
    SwitchVppPin(kBbVppPin, kOff);
    BootBlockFlash16Close();
    return result;
}

int BootBlockFlash16Run(int mode)
{
    BootBlockFlash16PowerUp(ModeRead);
    WriteReg(RegSocketMask, SocketSelect(Step.SocketIndex));
    WriteReg(RegMode, kBbModeReadStep);
    const int result = ReadPass(FlashCommand.Address, mode, true, [] {
        Step.ChipData = ReadReg(RegDataLow);
        Step.ChipData += 256 * ReadReg(RegDataHigh);
    });
    BootBlockFlash16Close();
    return result;
}

int BootBlockFlash16EraseBlocks(const BootBlockLayoutRow& row)
{
    BootBlockFlash16PowerUp(ModeProgram);
    SwitchVppPin(kBbVppPin, kOn);
    DelayMs(1);
    WriteReg(RegControlLines, kBbLinesWrite);
    WriteReg(RegSocketMask, kAllSockets);
    const uint32_t lastUnit = std::max<uint32_t>(Device.DeviceSize / 0x1000, 1) - 1;
    int result = 1;
    for (uint32_t i = 0; i < row.Blocks && result == 1; ++i) {
        const uint32_t start = row.Starts[i];
        WriteReg(RegAddressLow, 0);
        WriteReg(RegAddressMid, Bits(start * 0x10, 0));
        WriteReg(RegAddressHigh, Bits(start / 0x10, 0));
        WriteReg(RegDataLow, 0x20);
        WriteReg(RegDataLow, 0xD0);
        result = PollEverySecondTenth(kBbErasePolls, [] {
            BootBlockFlash16ReadWord();
            return (Step.ChipData & kReadyBit) != 0;
        });
        if (result == 1) {
            const uint32_t end = i + 1 < row.Blocks ? row.Starts[i + 1] - 1u : lastUnit;
            LogMessage(" Block Address %02X000h - %02XFFFh Erase ok!  ", start, end);
        }
    }
    SwitchVppPin(kBbVppPin, kOff);
    BootBlockFlash16Close();
    return result;
}

int BootBlockFlash16Erase()
{
    if (Device.Variant < std::size(BootBlockLayoutTable))
        return BootBlockFlash16EraseBlocks(BootBlockLayoutTable[Device.Variant]);
    LogMessage(" Variant %d has no boot-block layout.", Device.Variant);
    return -1;
}

// ---------------------------------------------------------------------------
// BlockFlash16 (algorithm 28): 16 blocks of 8000h words.

constexpr int kBfLinesIdle = 0x0A;
constexpr int kBfLinesPowered = 0x0B;
constexpr int kBfLinesRead = 0x03;
constexpr int kBfLinesWrite = 0x09;
constexpr int kBfModePowerUp = 0x04;
constexpr int kBfModeReadStep = 0x05;
constexpr int kBfProgramReads = 100;
constexpr int kBfBlocks = 16;
constexpr int kBfErasePolls = 50;

void BlockFlash16PowerUp(int mode)
{
    FlashCommand.Vcc = ModeVcc(mode);
    PrepareSocket(0, FlashCommand.Vcc);
    SetVoltages(0, 0, 0, 0);
    ConnectGround(kOn);
    DelayMs(100);
    LoadAddress(0);
    WriteReg(RegSocketMask, kNoSocket);
    WriteReg(RegControlLines, kBfLinesIdle);
    WriteReg(RegMode, kBfModePowerUp);
    SwitchVcc(kOn, FlashCommand.Vcc);
    WriteReg(RegControlLines, kBfLinesPowered);
    DelayMs(100);
}

void BlockFlash16PowerDown()
{
    WriteReg(RegControlLines, kBfLinesIdle);
    WriteReg(RegSocketMask, kNoSocket);
    SwitchVcc(kOff, FlashCommand.Vcc);
    ConnectGround(kOff);
    ResetProgrammer();
}

// The image's read cycle is the read of register 7: the high byte comes first.
void BlockFlash16ReadData()
{
    Step.ChipData = 256 * ReadReg(RegDataHigh);
    Step.ChipData += ReadReg(RegDataLow);
}

void BlockFlash16ReadWord()
{
    WriteReg(RegControlLines, kBfLinesRead);
    BlockFlash16ReadData();
    WriteReg(RegControlLines, kBfLinesWrite);
}

int BlockFlash16ProgramWord(uint32_t a)
{
    if (Step.BufferData == Step.BlankWordValue)
        return 1;
    WriteReg(RegAddressLow, Bits(a, 0));
    WriteReg(RegDataLow, 0x40);
    WriteReg(RegDataHigh, Bits(static_cast<uint32_t>(Step.BufferData), 8));
    WriteReg(RegDataLow, Bits(static_cast<uint32_t>(Step.BufferData), 0));
    for (int n = 0; n < kBfProgramReads; ++n) {
        BlockFlash16ReadWord();
        if (Step.ChipData & kReadyBit)
            return 1;
    }
    return -1;
}

int BlockFlash16Program()
{
    BlockFlash16PowerUp(ModeProgram);
    SwitchVpp(kOn, VppLevel());
    DelayUs(100);
    WriteReg(RegControlLines, kBfLinesWrite);
    WriteReg(RegSocketMask, kAllSockets);
    const int result = AddressPass(FlashCommand.Address, [](uint32_t a, bool first) {
        UpperAddress(a, first);
        Step.BufferData = BufferWord();
        if (BlockFlash16ProgramWord(a) != 1)
            return -1;
        return NextProgramUnit();
    });
    SwitchVpp(kOff, 0);
    BlockFlash16PowerDown();
    return result;
}

int BlockFlash16Run(int mode)
{
    BlockFlash16PowerUp(ModeRead);
    WriteReg(RegMode, kBfModeReadStep);
    WriteReg(RegSocketMask, SocketSelect(Step.SocketIndex));
    WriteReg(RegControlLines, kBfLinesRead);
    LoadAddress(Config.ChipStart);
    const int result = ReadPass(FlashCommand.Address, mode, true, BlockFlash16ReadData, true);
    BlockFlash16PowerDown();
    return result;
}

int BlockFlash16Erase()
{
    BlockFlash16PowerUp(ModeProgram);
    SwitchVpp(kOn, VppLevel());
    DelayUs(100);
    WriteReg(RegControlLines, kBfLinesWrite);
    WriteReg(RegSocketMask, kAllSockets);
    int result = 1;
    for (int b = 0; b < kBfBlocks && result == 1; ++b) {
        WriteReg(RegAddressMid, (b & 1) * 0x80);
        WriteReg(RegAddressHigh, b / 2);
        WriteReg(RegDataLow, 0x20);
        WriteReg(RegDataLow, 0xD0);
        result = PollEverySecondTenth(kBfErasePolls, [] {
            BlockFlash16ReadWord();
            return (Step.ChipData & kReadyBit) != 0;
        });
        WriteReg(RegDataLow, 0xFF);
    }
    SwitchVpp(kOff, 0);
    BlockFlash16PowerDown();
    return result;
}

} // namespace

// clang-format off
const FamilyModule StatusFlash8Module     = {"StatusFlash8",     StatusFlash8Run,     StatusFlash8Program,     StatusFlash8Erase,     nullptr, nullptr, nullptr};
const FamilyModule StatusFlash16Module    = {"StatusFlash16",    StatusFlash16Run,    StatusFlash16Program,    StatusFlash16Erase,    nullptr, nullptr, nullptr};
const FamilyModule BootBlockFlash16Module = {"BootBlockFlash16", BootBlockFlash16Run, BootBlockFlash16Program, BootBlockFlash16Erase, nullptr, nullptr, nullptr};
const FamilyModule BlockFlash16Module     = {"BlockFlash16",     BlockFlash16Run,     BlockFlash16Program,     BlockFlash16Erase,     nullptr, nullptr, nullptr};
// clang-format on

} // namespace velora
