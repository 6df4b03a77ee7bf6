// SPDX-License-Identifier: GPL-3.0-or-later
//
// CommandFlash5555 (algorithms 24, 27) and CommandFlashAaaa (20, 23) share one
// engine, told apart by a member description: the supply levels, the settling
// time, the page status bits and the erase sequence. Their byte rows write AAh,
// 55h, A0h and the byte to the data register, which the image (register 8 =
// 08h) turns into the unlock cycles, and poll bit 7 until it equals bit 7 of
// the byte; their page rows load a page behind 41h and read the status until
// bit 7 is 1. JedecPageFlash (42) loads each page into the image's FIFO, whose
// engine writes it behind the unlock cycles, and polls its last byte.
//
// A range that starts inside a device page writes a short first page up to the
// page boundary, each byte at its own address; every page addresses its bytes
// itself, so no burst wraps inside a device page. The read passes load the
// whole first address and select only the socket under test.
#include "algorithms/memory/page_flash.h"

#include "algorithms/common/frame.h"
#include "algorithms/memory/flash_bus.h"
#include "algorithms/memory/serial_engine.h"
#include "buffer/buffer_state.h"
#include "buffer/step_handlers.h"
#include "buffer/step_state.h"
#include "core/algorithm_numbers.h"
#include "core/config_options.h"
#include "device/device_record.h"
#include "link/link_state.h"
#include "link/registers.h"
#include "link/supply.h"

#include <cstdint>

namespace velora {

namespace {

using namespace flash;

void DelayMs(uint32_t ms)
{
    Link.DelayMsOp(ms);
}

void DelayUs(uint32_t us)
{
    Link.DelayUsOp(us);
}

/// The page-window byte `units` device units after BufferIndex; FFh past the
/// window, which a pass never reaches.
uint8_t WindowByteAfter(uint32_t units)
{
    const uint64_t i = Step.BufferIndex + uint64_t{units} * static_cast<uint32_t>(Step.AddressStep);
    return i < kWindowMoveBytes ? Buffer.BufferWindow[i] : 0xFF;
}

/// After a page of `units` from device address `a`: BufferIndex past it and
/// the page window moved when the pass goes on.
bool PageDone(uint32_t a, uint32_t units)
{
    Step.BufferIndex += units * static_cast<uint32_t>(Step.AddressStep);
    return MovePageForNextUnit(ModeProgram, uint64_t{a} + units - 1);
}

// Takes a socket pin off the programming rail on every way out of an erase.
struct VppPinOff {
    int pin; // 0: none
    ~VppPinOff()
    {
        if (pin != 0)
            SwitchVppPin(pin, kOff);
    }
};

// ---------------------------------------------------------------------------
// CommandFlash5555 and CommandFlashAaaa

// Control patterns of the cmdflash5555 and cmdflashaaaa images.
constexpr int kLinesIdle = 0x93;
constexpr int kLinesPowered = 0xD3;
constexpr int kLinesWrite = 0xDD;
constexpr int kLinesStatus = 0xDF;
constexpr int kLinesRead = 0xDB;
constexpr int kModeIdle = 0x00;
constexpr int kModeReadStep = 0x01;
constexpr int kPlainCycles = 0x04;
constexpr int kUnlockCycles = 0x08;

constexpr int kBytePolls = 200;
constexpr int kPagePolls = 150;
constexpr int kPageEraseLimit = 100;
constexpr uint8_t kStatusReady = 0x80;
constexpr uint8_t kStatusError = 0x10;

struct CommandFlashMember {
    int levelSub0;  // both programming rails, SubVariant 0, in 0.1 V
    int levelOther; // other SubVariants
    bool settle;    // a further 100 ms once powered
    bool pageNeedsBit4Clear;
    uint32_t unlockFirst;
    uint32_t unlockSecond;
    int byteEraseLimit; // 100 ms polls
    bool erasePin;      // the byte erase takes 12 V on EraseVoltagePin
};

// clang-format off
//                                               levels     settle  bit 4  unlock 1/2        limit  12 V pin
constexpr CommandFlashMember kCommandFlash5555 = {120, 120, false,  false, 0x5555, 0x2AAA,   900,   true};
constexpr CommandFlashMember kCommandFlashAaaa = {115, 105, true,   true,  0xAAAA, 0x5555,   1300,  false};
// clang-format on

bool PageRow()
{
    return Device.AlgorithmNumber == AlgCommandFlashAaaaRow23 || Device.AlgorithmNumber == AlgCommandFlash5555Row24;
}

/// The socket pin that takes 12.0 V for the byte row's erase, by adapter.
int EraseVoltagePin()
{
    if (Device.AdapterCode == 'P')
        return 4;
    if (Device.AdapterCode == 'Q')
        return DevicePackage().PinCount == 40 ? 16 : 14;
    return 1;
}

void CommandFlashPowerDown(int vcc)
{
    WriteReg(FlashBus::kControlPattern, kLinesIdle);
    WriteReg(FlashBus::kSocketMask, kNoSocket);
    SwitchVcc(kOff, vcc);
    ConnectGround(kOff);
    ResetProgrammer();
}

auto CommandFlashPowerUp(const CommandFlashMember& m, int mode)
{
    const int vcc = ModeVcc(mode);
    PrepareSocket(0, vcc);
    const int level = Device.SubVariant == 0 ? m.levelSub0 : m.levelOther;
    SetVoltages(level, level, 0, 0);
    ConnectGround(kOn);
    DelayMs(100);
    LoadAddress(Config.ChipStart);
    WriteReg(FlashBus::kSocketMask, kNoSocket);
    WriteReg(FlashBus::kControlPattern, kLinesIdle);
    WriteReg(FlashBus::kEngineMode, kModeIdle);
    WriteReg(FlashBus::kUnlockMode, kPlainCycles);
    SwitchVcc(kOn, vcc);
    DelayMs(1);
    WriteReg(FlashBus::kControlPattern, kLinesPowered);
    if (m.settle)
        DelayMs(100);
    return PowerScope(CommandFlashPowerDown, vcc);
}

void CommandFlashReadStatus()
{
    WriteReg(FlashBus::kControlPattern, kLinesStatus);
    Step.ChipData = ReadReg(FlashBus::kDataLow);
    WriteReg(FlashBus::kControlPattern, kLinesWrite);
}

void CommandFlashCycle(uint32_t address, int data)
{
    WriteReg(FlashBus::kAddressLow, Bits(address, 0));
    WriteReg(FlashBus::kAddressMid, Bits(address, 8));
    WriteReg(FlashBus::kDataLow, data);
}

// The byte rows: the unlock cycles, A0h and the byte, then up to 200 status
// reads until bit 7 reads as bit 7 of the byte.
int CommandFlashProgramByte(uint32_t a)
{
    if (Step.BufferData == 0xFF)
        return 1;
    WriteReg(FlashBus::kAddressLow, Bits(a, 0));
    WriteReg(FlashBus::kControlPattern, kLinesWrite);
    for (const int byte : {0xAA, 0x55, 0xA0, static_cast<int>(Step.BufferData)})
        WriteReg(FlashBus::kDataLow, byte);
    return RetryUntilRight(kBytePolls,
                           [] {
                               CommandFlashReadStatus();
                               return ((Step.ChipData ^ Step.BufferData) & 0x80) == 0;
                           })
               ? 1
               : -1;
}

// The page rows: 41h and the page's bytes, each at its own address, then up to
// 150 status reads 1 ms apart until the page reports done.
int CommandFlashProgramPage(const CommandFlashMember& m, uint32_t a, uint32_t units)
{
    WriteReg(FlashBus::kControlPattern, kLinesWrite);
    WriteReg(FlashBus::kDataLow, 0x41);
    for (uint32_t i = 0; i < units; ++i) {
        const uint32_t at = a + i;
        if (i > 0 && (at & 0xFF) == 0)
            UpperAddress(at, false);
        WriteReg(FlashBus::kAddressLow, Bits(at, 0));
        Step.BufferData = WindowByteAfter(i);
        WriteReg(FlashBus::kDataLow, static_cast<int>(Step.BufferData));
    }
    return RetryUntilRight(kPagePolls,
                           [&m] {
                               DelayMs(1);
                               CommandFlashReadStatus();
                               return (Step.ChipData & kStatusReady) &&
                                      !(m.pageNeedsBit4Clear && (Step.ChipData & kStatusError));
                           })
               ? 1
               : -1;
}

int CommandFlashProgram(const CommandFlashMember& m)
{
    const bool page = PageRow();
    if (page && !SerialPageSizeUsable(Device.PageSize))
        return -1;
    const auto power = CommandFlashPowerUp(m, ModeProgram);
    if (!page)
        WriteReg(FlashBus::kUnlockMode, kUnlockCycles);
    WriteReg(FlashBus::kSocketMask, kAllSockets);
    WriteReg(FlashBus::kControlPattern, kLinesWrite);
    if (!page) {
        return ProgramPass([](uint32_t a, bool first) {
            UpperAddress(a, first);
            return CommandFlashProgramByte(a);
        });
    }
    return ForEachSerialPage(Device.PageSize, [&m](uint32_t a, uint32_t units) {
        UpperAddress(a, a == Config.ChipStart);
        if (CommandFlashProgramPage(m, a, units) != 1)
            return -1;
        return PageDone(a, units) ? 1 : -1;
    });
}

int CommandFlashRun(const CommandFlashMember& m, int mode)
{
    const auto power = CommandFlashPowerUp(m, ModeRead);
    SelectStepSocket();
    WriteReg(FlashBus::kControlPattern, kLinesRead);
    WriteReg(FlashBus::kEngineMode, kModeReadStep);
    return ReadPass(mode, [](uint32_t a, bool) {
        if ((a & 0xFFFF) == 0)
            WriteReg(FlashBus::kAddressHigh, Bits(a, 16));
        Step.ChipData = ReadReg(FlashBus::kDataLow);
    });
}

// Not stopped by a break: the wait shows the elapsed time instead of progress.
int CommandFlashWaitErase(int limit)
{
    for (int n = 0; n < limit; ++n) {
        ShowElapsedTime(n);
        DelayMs(100);
        CommandFlashReadStatus();
        if (Step.ChipData & kStatusReady)
            return 1;
    }
    return -1;
}

int CommandFlashErase(const CommandFlashMember& m)
{
    const bool page = PageRow();
    const auto power = CommandFlashPowerUp(m, ModeProgram);
    const int pin = EraseVoltagePin();
    if (m.erasePin && !page)
        SwitchVppPin(pin, kOn);
    // Declared after the power scope, so the pin is off before the power-down.
    const auto pinOff = m.erasePin ? VppPinOff{pin} : VppPinOff{0};
    WriteReg(FlashBus::kSocketMask, kAllSockets);
    WriteReg(FlashBus::kControlPattern, kLinesWrite);
    if (page) {
        WriteReg(FlashBus::kDataLow, 0xA7);
        WriteReg(FlashBus::kDataLow, 0xD0);
        return CommandFlashWaitErase(kPageEraseLimit);
    }
    CommandFlashCycle(m.unlockFirst, 0xAA);
    CommandFlashCycle(m.unlockSecond, 0x55);
    CommandFlashCycle(m.unlockFirst, 0x80);
    CommandFlashCycle(m.unlockFirst, 0xAA);
    CommandFlashCycle(m.unlockSecond, 0x55);
    CommandFlashCycle(m.unlockFirst, 0x10);
    return CommandFlashWaitErase(m.byteEraseLimit);
}

constexpr RunEntry CommandFlash5555Run = MemberRun<CommandFlashRun, kCommandFlash5555>;
constexpr StepEntry CommandFlash5555Program = MemberStep<CommandFlashProgram, kCommandFlash5555>;
constexpr StepEntry CommandFlash5555Erase = MemberStep<CommandFlashErase, kCommandFlash5555>;
constexpr RunEntry CommandFlashAaaaRun = MemberRun<CommandFlashRun, kCommandFlashAaaa>;
constexpr StepEntry CommandFlashAaaaProgram = MemberStep<CommandFlashProgram, kCommandFlashAaaa>;
constexpr StepEntry CommandFlashAaaaErase = MemberStep<CommandFlashErase, kCommandFlashAaaa>;

// ---------------------------------------------------------------------------
// JedecPageFlash (algorithm 42)

// The registers of the jedecpage image.
struct JedecPageReg {
    static constexpr int kAddressLow = 0;
    static constexpr int kAddressMid = 1;
    static constexpr int kAddressHigh = 2;
    static constexpr int kSocketMask = 3;
    static constexpr int kControlPattern = 4;
    static constexpr int kEngineMode = 5;
    /// The page engine's byte count; writing the low byte starts it.
    static constexpr int kCountLow = 6;
    static constexpr int kCountHigh = 7;
    /// Bit 0 while the engine writes.
    static constexpr int kEngineBusy = 8;
    /// Commands out, data in.
    static constexpr int kBus = 9;
    static constexpr int kFifo = 12;
};
using JR = JedecPageReg;

constexpr int kJpCommands = 0x85;
constexpr int kJpPageStart = 0x89;
constexpr int kJpIdle = 0x8F;
constexpr int kJpModeIdle = 0x08;
constexpr int kJpModeEngine = 0x0B;
constexpr int kJpModeReadStep = 0x19;
constexpr int kJpPowerSocket = 0x01;
constexpr int kJpEngineWaits = 5000;
constexpr int kJpPageTries = 3;

void JedecPageFlashPowerDown(int vcc)
{
    WriteReg(JR::kControlPattern, kJpIdle);
    WriteReg(JR::kEngineMode, 0x00);
    WriteReg(JR::kSocketMask, kNoSocket);
    SwitchVcc(kOff, vcc);
    ConnectGround(kOff);
    ResetProgrammer();
}

auto JedecPageFlashPowerUp(int mode)
{
    const int vcc = ModeVcc(mode);
    PrepareSocket(0, vcc);
    SetVoltages(0, 0, 0, 0);
    ConnectGround(kOn);
    DelayMs(100);
    WriteReg(JR::kSocketMask, kJpPowerSocket);
    WriteReg(JR::kControlPattern, kJpIdle);
    WriteReg(JR::kEngineMode, kJpModeIdle);
    SwitchVcc(kOn, vcc);
    DelayMs(20);
    return PowerScope(JedecPageFlashPowerDown, vcc);
}

// The image puts a command on the bus at the address registers' value / 2.
void JedecPageFlashCommand(uint32_t address, int data)
{
    WriteReg(JR::kAddressLow, Bits(address * 2, 0));
    WriteReg(JR::kAddressMid, Bits(address * 2, 8));
    WriteReg(JR::kBus, data);
}

void JedecPageFlashSetAddress(uint32_t address)
{
    WriteReg(JR::kAddressLow, Bits(address, 0));
    WriteReg(JR::kAddressMid, Bits(address, 8));
}

// The FIFO takes a byte when the next one follows it, so the last goes in twice.
void JedecPageFlashLoadPage(uint32_t units)
{
    WriteReg(JR::kEngineMode, kJpModeIdle);
    LatchControl();
    for (uint32_t i = 0; i < units; ++i) {
        const uint8_t byte = WindowByteAfter(i);
        WriteReg(JR::kFifo, byte);
        if (i + 1 == units) {
            Step.BufferData = byte;
            WriteReg(JR::kFifo, byte);
        }
    }
}

void JedecPageFlashStartPage(uint32_t a, uint32_t count)
{
    WriteReg(JR::kControlPattern, kJpCommands);
    JedecPageFlashCommand(0x5555, 0xAA);
    JedecPageFlashCommand(0x2AAA, 0x55);
    JedecPageFlashCommand(0x5555, 0xA0);
    JedecPageFlashSetAddress(a);
    WriteReg(JR::kAddressHigh, Bits(a, 16));
    WriteReg(JR::kControlPattern, kJpPageStart);
    WriteReg(JR::kEngineMode, kJpModeEngine);
    LatchControl();
    WriteReg(JR::kCountHigh, Bits(count, 8));
    WriteReg(JR::kCountLow, Bits(count, 0));
    // No failure when the engine never reports done: the poll that follows sees it.
    for (int n = 0; n < kJpEngineWaits && !Link.LinkLost; ++n) {
        DelayUs(10);
        if (!(ReadReg(JR::kEngineBusy) & 0x01))
            break;
    }
    WriteReg(JR::kControlPattern, kJpIdle);
    WriteReg(JR::kEngineMode, kJpModeIdle);
}

/// Up to `tries` reads `us` apart until bit 7 is 1 and, with checkDq4 1, bit 4 0.
int JedecPageFlashPoll(int tries, uint32_t us, int checkDq4)
{
    return RetryUntilRight(tries,
                           [&] {
                               Step.ChipData = ReadReg(JR::kBus);
                               DelayUs(us);
                               return (Step.ChipData & 0x80) && !(checkDq4 == 1 && (Step.ChipData & 0x10));
                           })
               ? 1
               : -1;
}

int JedecPageFlashProgramPage(uint32_t a, uint32_t units)
{
    for (int attempt = 0; attempt < kJpPageTries; ++attempt) {
        JedecPageFlashLoadPage(units);
        JedecPageFlashStartPage(a, units);
        DelayUs(100);
        JedecPageFlashSetAddress(a + units - 1);
        if (JedecPageFlashPoll(600, 10, 1) == 1) {
            JedecPageFlashSetAddress(a + units);
            return 1;
        }
        JedecPageFlashSetAddress(a);
        DelayMs(100);
    }
    return -1;
}

int JedecPageFlashProgram()
{
    if (!SerialPageSizeUsable(Device.PageSize))
        return -1;
    const auto power = JedecPageFlashPowerUp(ModeProgram);
    WriteReg(JR::kSocketMask, kAllSockets);
    return ForEachSerialPage(Device.PageSize, [](uint32_t a, uint32_t units) {
        if ((a & 0xFFFF) == 0)
            WriteReg(JR::kAddressHigh, Bits(a, 16));
        if (JedecPageFlashProgramPage(a, units) != 1)
            return -1;
        return PageDone(a, units) ? 1 : -1;
    });
}

int JedecPageFlashRun(int mode)
{
    const auto power = JedecPageFlashPowerUp(mode);
    WriteReg(JR::kEngineMode, kJpModeReadStep);
    JedecPageFlashSetAddress(Config.ChipStart);
    WriteReg(JR::kAddressHigh, Bits(Config.ChipStart, 16));
    SelectStepSocket();
    return ReadPass(mode, [](uint32_t a, bool) {
        if ((a & 0xFFFF) == 0)
            WriteReg(JR::kAddressHigh, Bits(a, 16));
        Step.ChipData = ReadReg(JR::kBus);
    });
}

int JedecPageFlashErase()
{
    const auto power = JedecPageFlashPowerUp(ModeProgram);
    WriteReg(JR::kSocketMask, kAllSockets);
    WriteReg(JR::kControlPattern, kJpCommands);
    JedecPageFlashCommand(0x5555, 0xAA);
    JedecPageFlashCommand(0x2AAA, 0x55);
    JedecPageFlashCommand(0x5555, 0x80);
    JedecPageFlashCommand(0x5555, 0xAA);
    JedecPageFlashCommand(0x2AAA, 0x55);
    JedecPageFlashCommand(0x5555, 0x10);
    WriteReg(JR::kControlPattern, kJpIdle);
    return JedecPageFlashPoll(1600, 1000, 2);
}

} // namespace

// clang-format off
const FamilyModule CommandFlash5555Module = {
    .Tag = "CommandFlash5555", .Run = CommandFlash5555Run, .Program = CommandFlash5555Program,
    .Erase = CommandFlash5555Erase, .Secure = nullptr, .OptionName = nullptr, .Option = nullptr,
};
const FamilyModule CommandFlashAaaaModule = {
    .Tag = "CommandFlashAaaa", .Run = CommandFlashAaaaRun, .Program = CommandFlashAaaaProgram,
    .Erase = CommandFlashAaaaErase, .Secure = nullptr, .OptionName = nullptr, .Option = nullptr,
};
const FamilyModule JedecPageFlashModule = {
    .Tag = "JedecPageFlash", .Run = JedecPageFlashRun, .Program = JedecPageFlashProgram,
    .Erase = JedecPageFlashErase, .Secure = nullptr, .OptionName = nullptr, .Option = nullptr,
};
// clang-format on

} // namespace velora
