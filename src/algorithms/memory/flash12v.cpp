// SPDX-License-Identifier: GPL-3.0-or-later
//
// 12 V command-set Flash: Flash12v8 (algorithms 2 and 7, bytes) and Flash12v16
// (algorithm 19, words). The parts take commands only while Vpp carries the
// programming level; every command and data byte goes to register 6 (words: 6
// and 7) with the control pattern at 9Dh, and a unit is read back at 8Fh, socket
// by socket through register 3.
//
// Flash12v8 programs and erases by Variant: 0 times each program pulse itself
// and verifies with C0h (erase: program every byte to 00h, then erase pulses
// wherever erase verify A0h finds a byte that is not FFh), 1 and 2 wait for the
// status 80h (erase: the blocks of the part's boot-block layout), 3 polls the
// data (erase: one chip erase). A Variant above 3 has no method: its Program and
// Erase refuse with a log line before the socket is powered.
//
// The power scope of every entry switches the programming voltage (and socket
// pin 38 of SubVariant 1 parts) off before Vcc, whichever way the entry ends.
#include "algorithms/memory/flash12v.h"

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

namespace velora {

namespace {

using namespace flash;

// Control patterns of the flash12v8 and flash12v16 images.
constexpr int kLinesPowerUp = 0x9F;
constexpr int kLinesWrite = 0x9D;
constexpr int kLinesReadBack = 0x8F;
constexpr int kLinesReadPass = 0x0F;
constexpr int kLinesIdle = 0x1F;
// Engine modes: 01h and 09h step the counter after each read.
constexpr int kModeIdle = 0x00;
constexpr int kModeReadStep8 = 0x01;
constexpr int kModeReadStep16 = 0x09;

constexpr int kSecondVppPin = 38;
constexpr int kRestLevel = 50; // 5.0 V
constexpr int kLowVccRange = 33;
constexpr int kStatusReady = 0x80;
constexpr int kMaxVariant = 3;

constexpr int kStatusChecks = 100;
constexpr int kPollChecks = 1000;
constexpr int kBlockEraseChecks = 3000;
constexpr int kChipEraseChecks = 100;
// The erase-verify scan fails when it needs erase number kEraseLimit + 1.
constexpr int kEraseLimit = 1001;

void DelayMs(uint32_t ms)
{
    Link.DelayMsOp(ms);
}

void DelayUs(uint32_t us)
{
    Link.DelayUsOp(us);
}

int Tries()
{
    return std::max(Device.PulseCount, 1);
}

// The power-up both modules share, the socket prepared for `socketVcc`.
void Flash12vPowerUp(int vcc, int socketVcc)
{
    PrepareSocket(0, socketVcc);
    SetVoltages(0, 0, 0, 0);
    ConnectGround(kOn);
    DelayMs(100);
    LoadAddress(Config.ChipStart);
    WriteReg(FlashBus::kSocketMask, kNoSocket);
    WriteReg(FlashBus::kControlPattern, kLinesPowerUp);
    WriteReg(FlashBus::kEngineMode, kModeIdle);
    SwitchVcc(kOn, vcc);
    DelayMs(100);
}

// Reads back every socket in turn with `readBack` and stops at the first whose
// value differs from `expected`; then all sockets again. 1 when every socket
// matched; ChipData keeps the value that differed.
template <typename ReadBack>
int VerifyEverySocket(ReadBack&& readBack, int32_t expected)
{
    int result = 1;
    for (int s = 0; s <= Config.GangSize && s < kMaxSockets; ++s) {
        WriteReg(FlashBus::kSocketMask, SocketSelect(s));
        readBack();
        if (Step.ChipData != expected) {
            result = -1;
            break;
        }
    }
    WriteReg(FlashBus::kSocketMask, kAllSockets);
    return result;
}

// ---------------------------------------------------------------------------
// Flash12v8

// The block starts of the boot-block parts of Variants 1 and 2.
constexpr uint32_t kBottomBootBlocks[] = {0x00000, 0x02000, 0x03000, 0x04000};
constexpr uint32_t kTopBootBlocks[] = {0x00000, 0x1C000, 0x1D000, 0x1E000};

bool Flash12v8HasMethod()
{
    if (Device.Variant <= kMaxVariant)
        return true;
    RefuseStep(" Variant %d has no program or erase method.", Device.Variant);
    return false;
}

// The programming level on Vpp, and on socket pin 38 for SubVariant 1 parts.
void Flash12v8VppOn(int level)
{
    SwitchVpp(kOn, level);
    if (Device.SubVariant == 1)
        SwitchSupply(DacVppEven, kSecondVppPin, kOn, level);
}

void Flash12v8VppOff(int level)
{
    if (Device.SubVariant == 1)
        SwitchSupply(DacVppEven, kSecondVppPin, kOff, level);
    SwitchVpp(kOff, level);
}

void Flash12v8PowerDown(int vcc, int vppOffLevel)
{
    Flash12v8VppOff(vppOffLevel);
    WriteReg(FlashBus::kControlPattern, kLinesIdle);
    WriteReg(FlashBus::kSocketMask, kNoSocket);
    DelayUs(100);
    SwitchVcc(kOff, vcc);
    ConnectGround(kOff);
}

// Powers up for `mode` (Variant 0 parts in the socket's 3.3 V range); the scope
// powers down with Vpp set to `vppOffLevel` as it goes off.
auto Flash12v8Power(int mode, int vppOffLevel)
{
    const int vcc = ModeVcc(mode);
    Flash12vPowerUp(vcc, Device.Variant == 0 ? kLowVccRange : vcc);
    return PowerScope([vppOffLevel](int switchedVcc) { Flash12v8PowerDown(switchedVcc, vppOffLevel); }, vcc);
}

void Flash12v8ReadByte()
{
    WriteReg(FlashBus::kControlPattern, kLinesReadBack);
    Step.ChipData = ReadReg(FlashBus::kDataLow);
    WriteReg(FlashBus::kControlPattern, kLinesWrite);
}

int Flash12v8VerifySockets(int32_t expected)
{
    return VerifyEverySocket(Flash12v8ReadByte, expected);
}

// Up to `checks` socket checks back to back; 1 at the first that matches.
int Flash12v8CheckUntilRight(int checks, int32_t expected)
{
    return RetryUntilRight(checks, [expected] { return Flash12v8VerifySockets(expected) == 1; }) ? 1 : -1;
}

int Flash12v8ProgramByte(uint32_t address, int32_t data)
{
    WriteReg(FlashBus::kAddressLow, Bits(address, 0));
    switch (Device.Variant) {
    case 0:
        return RetryUntilRight(Tries(),
                               [data] {
                                   WriteReg(FlashBus::kDataLow, 0x40);
                                   WriteReg(FlashBus::kDataLow, data);
                                   DelayUs(static_cast<uint32_t>(std::max(Device.PulseWidth, 0)));
                                   WriteReg(FlashBus::kDataLow, 0xC0);
                                   return Flash12v8VerifySockets(data) == 1;
                               })
                   ? 1
                   : -1;
    case 3:
        WriteReg(FlashBus::kDataLow, 0x40);
        WriteReg(FlashBus::kDataLow, data);
        return Flash12v8CheckUntilRight(kPollChecks, data);
    default:
        // The status of a part that took the byte: ready, no error.
        WriteReg(FlashBus::kDataLow, 0x40);
        WriteReg(FlashBus::kDataLow, data);
        return Flash12v8CheckUntilRight(kStatusChecks, kStatusReady);
    }
}

int Flash12v8Program()
{
    if (!Flash12v8HasMethod())
        return -1;
    const auto power = Flash12v8Power(ModeProgram, kRestLevel);
    Flash12v8VppOn(DeviceVpp());
    WriteReg(FlashBus::kSocketMask, kAllSockets);
    WriteReg(FlashBus::kControlPattern, kLinesWrite);
    return ProgramPass([](uint32_t a, bool first) {
        UpperAddress(a, first);
        return Step.BufferData == 0xFF ? 1 : Flash12v8ProgramByte(a, Step.BufferData);
    });
}

int Flash12v8Run(int mode)
{
    const auto power = Flash12v8Power(mode, 0);
    Flash12v8VppOn(kRestLevel);
    WriteReg(FlashBus::kEngineMode, kModeReadStep8);
    SelectStepSocket();
    WriteReg(FlashBus::kControlPattern, kLinesReadPass);
    return ReadPass(mode, [](uint32_t a, bool) {
        if ((a & 0xFFFF) == 0)
            WriteReg(FlashBus::kAddressHigh, Bits(a, 16));
        Step.ChipData = ReadReg(FlashBus::kDataLow);
    });
}

// Variant 0: every byte of the range to 00h (the buffer index and page window
// moving as in a program pass), then " Program all ok!".
int Flash12v8ProgramAll()
{
    const int result = AddressPass([](uint32_t a, bool first) {
        if ((a & 0xFF) == 0 || first) {
            WriteReg(FlashBus::kAddressMid, Bits(a, 8));
            DelayUs(100);
        }
        if ((a & 0xFFFF) == 0 || first) {
            WriteReg(FlashBus::kAddressHigh, Bits(a, 16));
            DelayUs(100);
        }
        Step.BufferData = 0x00;
        if (Flash12v8ProgramByte(a, Step.BufferData) != 1)
            return -1;
        Step.BufferIndex += static_cast<uint32_t>(Step.AddressStep);
        return MovePageForNextUnit(ModeProgram, a) ? 1 : -1;
    });
    if (result != 1)
        return -1;
    LogMessage(" Program all ok!");
    ClearStatusBar();
    return 1;
}

// Erase verify at every address; a socket that does not read FFh there gets an
// erase (20h 20h and 10 ms), and the scan goes on with the next address.
int Flash12v8EraseVerifyScan()
{
    int erases = 0;
    return AddressPass([&erases](uint32_t a, bool first) {
        UpperAddress(a, first);
        WriteReg(FlashBus::kAddressLow, Bits(a, 0));
        WriteReg(FlashBus::kDataLow, 0xA0);
        Flash12v8ReadByte();
        if (Flash12v8VerifySockets(0xFF) == 1)
            return 1;
        WriteReg(FlashBus::kDataLow, 0x20);
        WriteReg(FlashBus::kDataLow, 0x20);
        DelayMs(10);
        return ++erases > kEraseLimit ? -1 : 1;
    });
}

int Flash12v8EraseBlock(uint32_t address)
{
    LoadAddress(address);
    WriteReg(FlashBus::kDataLow, 0x20);
    WriteReg(FlashBus::kDataLow, 0xD0);
    return RetryUntilRight(kBlockEraseChecks,
                           [] {
                               DelayMs(1);
                               WriteReg(FlashBus::kDataLow, 0x70);
                               return Flash12v8VerifySockets(kStatusReady) == 1;
                           })
               ? 1
               : -1;
}

template <size_t N>
int Flash12v8EraseBlocks(const uint32_t (&starts)[N])
{
    for (const uint32_t start : starts)
        if (Flash12v8EraseBlock(start) != 1)
            return -1;
    return 1;
}

int Flash12v8ChipErase()
{
    WriteReg(FlashBus::kDataLow, 0x30);
    WriteReg(FlashBus::kDataLow, 0x30);
    return RetryUntilRight(kChipEraseChecks,
                           [] {
                               DelayMs(100);
                               return Flash12v8VerifySockets(0xFF) == 1;
                           })
               ? 1
               : -1;
}

int Flash12v8EraseByVariant()
{
    switch (Device.Variant) {
    case 0: return Flash12v8ProgramAll() == 1 ? Flash12v8EraseVerifyScan() : -1;
    case 1: return Flash12v8EraseBlocks(kBottomBootBlocks);
    case 2: return Flash12v8EraseBlocks(kTopBootBlocks);
    default: return Flash12v8ChipErase();
    }
}

int Flash12v8Erase()
{
    if (!Flash12v8HasMethod())
        return -1;
    const auto power = Flash12v8Power(ModeProgram, kRestLevel);
    SwitchVpp(kOn, DeviceVpp());
    DelayMs(1);
    if (Device.SubVariant == 1)
        SwitchSupply(DacVppEven, kSecondVppPin, kOn, DeviceVpp());
    WriteReg(FlashBus::kSocketMask, kAllSockets);
    WriteReg(FlashBus::kControlPattern, kLinesWrite);
    return Flash12v8EraseByVariant();
}

// ---------------------------------------------------------------------------
// Flash12v16: words on registers 6 and 7, the Variant 0 method only.

// Powers up for `mode` with Vpp at the programming level (ModeProgram) or the
// step's Vcc; the scope switches Vpp off before Vcc.
auto Flash12v16Power(int mode)
{
    const int vcc = ModeVcc(mode);
    Flash12vPowerUp(vcc, vcc);
    SwitchVpp(kOn, mode == ModeProgram ? DeviceVpp() : Step.StepVcc);
    return PowerScope(
        [](int switchedVcc) {
            WriteReg(FlashBus::kControlPattern, kLinesIdle);
            WriteReg(FlashBus::kSocketMask, kNoSocket);
            SwitchVpp(kOff, kRestLevel);
            DelayUs(100);
            SwitchVcc(kOff, switchedVcc);
            ConnectGround(kOff);
        },
        vcc);
}

void Flash12v16ReadWord()
{
    WriteReg(FlashBus::kControlPattern, kLinesReadBack);
    Step.ChipData = ReadReg(FlashBus::kDataLow);
    Step.ChipData += 256 * ReadReg(FlashBus::kDataHigh);
    WriteReg(FlashBus::kControlPattern, kLinesWrite);
}

void Flash12v16WriteWord(int32_t word)
{
    WriteReg(FlashBus::kDataLow, Bits(static_cast<uint32_t>(word), 0));
    WriteReg(FlashBus::kDataHigh, Bits(static_cast<uint32_t>(word), 8));
}

// Every socket in turn against BufferData.
int Flash12v16VerifySockets()
{
    return VerifyEverySocket(Flash12v16ReadWord, Step.BufferData);
}

int Flash12v16ProgramWord(uint32_t address)
{
    WriteReg(FlashBus::kAddressLow, Bits(address, 0));
    return RetryUntilRight(Tries(),
                           [] {
                               Flash12v16WriteWord(0x0040);
                               Flash12v16WriteWord(Step.BufferData);
                               DelayUs(static_cast<uint32_t>(std::max(Device.PulseWidth, 0)));
                               Flash12v16WriteWord(0x00C0);
                               return Flash12v16VerifySockets() == 1;
                           })
               ? 1
               : -1;
}

int Flash12v16Program()
{
    const auto power = Flash12v16Power(ModeProgram);
    WriteReg(FlashBus::kSocketMask, kAllSockets);
    WriteReg(FlashBus::kControlPattern, kLinesWrite);
    return ProgramPass<UnitWidth::Word>([](uint32_t a, bool first) {
        UpperAddress(a, first);
        return Step.BufferData == Step.BlankWordValue ? 1 : Flash12v16ProgramWord(a);
    });
}

int Flash12v16Run(int mode)
{
    const auto power = Flash12v16Power(mode);
    WriteReg(FlashBus::kEngineMode, kModeReadStep16);
    SelectStepSocket();
    WriteReg(FlashBus::kControlPattern, kLinesReadPass);
    return ReadPass<UnitWidth::Word>(mode, [](uint32_t a, bool) {
        if ((a & 0xFFFF) == 0)
            WriteReg(FlashBus::kAddressHigh, Bits(a, 16));
        Step.ChipData = ReadReg(FlashBus::kDataLow);
        Step.ChipData += 256 * ReadReg(FlashBus::kDataHigh);
    });
}

// Every word to 0000h, then the erase-verify scan with word commands.
int Flash12v16EraseSteps()
{
    Step.BufferData = 0x0000;
    const int result = AddressPass([](uint32_t a, bool first) {
        UpperAddress(a, first);
        return Flash12v16ProgramWord(a);
    });
    if (result != 1)
        return -1;
    LogMessage(" Program all ok!");
    Step.BufferData = 0xFFFF;
    ClearStatusBar();
    int erases = 0;
    return AddressPass([&erases](uint32_t a, bool first) {
        UpperAddress(a, first);
        WriteReg(FlashBus::kAddressLow, Bits(a, 0));
        Flash12v16WriteWord(0x00A0);
        Flash12v16ReadWord();
        if (Flash12v16VerifySockets() == 1)
            return 1;
        Flash12v16WriteWord(0x0020);
        Flash12v16WriteWord(0x0020);
        DelayMs(10);
        return ++erases > kEraseLimit ? -1 : 1;
    });
}

int Flash12v16Erase()
{
    const auto power = Flash12v16Power(ModeProgram);
    DelayMs(1);
    WriteReg(FlashBus::kSocketMask, kAllSockets);
    WriteReg(FlashBus::kControlPattern, kLinesWrite);
    return Flash12v16EraseSteps();
}

} // namespace

const FamilyModule Flash12v8Module = {
    .Tag = "Flash12v8",
    .Run = Flash12v8Run,
    .Program = Flash12v8Program,
    .Erase = Flash12v8Erase,
    .Secure = nullptr,
    .OptionName = nullptr,
    .Option = nullptr,
};

const FamilyModule Flash12v16Module = {
    .Tag = "Flash12v16",
    .Run = Flash12v16Run,
    .Program = Flash12v16Program,
    .Erase = Flash12v16Erase,
    .Secure = nullptr,
    .OptionName = nullptr,
    .Option = nullptr,
};

} // namespace velora
