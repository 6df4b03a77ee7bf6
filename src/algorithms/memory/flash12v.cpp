// SPDX-License-Identifier: GPL-3.0-or-later
//
// 12 V command-set Flash: Flash12v8 (algorithms 2 and 7, bytes) and Flash12v16
// (algorithm 19, words). The parts take commands only while Vpp carries the
// programming level; every command and data byte goes to register 6 (words: 6
// and 7) with the control lines at 9Dh, and a byte is read back with them at
// 8Fh, socket by socket through register 3.
//
// Flash12v8 programs and erases by Variant: 0 times each program pulse itself
// and verifies with C0h (erase: program every byte to 00h, then erase pulses
// wherever erase verify A0h finds a byte that is not FFh), 1 and 2 wait for the
// status 80h (erase: the blocks of the part's boot-block layout), 3 polls the
// data (erase: one chip erase). A Variant above 3 has no method: its Program and
// Erase refuse with a log line before the socket is powered.
//
// Every way out of an entry switches the programming voltage (and socket pin 38
// of SubVariant 1 parts) off before Vcc, a failed byte included.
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

constexpr int kLinesPowerUp = 0x9F;
constexpr int kLinesWrite = 0x9D;
constexpr int kLinesReadBack = 0x8F;
constexpr int kLinesReadPass = 0x0F;
constexpr int kLinesIdle = 0x1F;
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

int Tries()
{
    return std::max(Device.PulseCount, 1);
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
    LogMessage(" Variant %d has no program or erase method.", Device.Variant);
    return false;
}

// The power-up of both modules, with the socket prepared for `socketVcc`.
void Flash12vPowerUp(int mode, int socketVcc)
{
    FlashCommand.Vcc = ModeVcc(mode);
    PrepareSocket(0, socketVcc);
    SetVoltages(0, 0, 0, 0);
    ConnectGround(kOn);
    DelayMs(100);
    LoadAddress(Config.ChipStart);
    WriteReg(RegSocketMask, kNoSocket);
    WriteReg(RegControlLines, kLinesPowerUp);
    WriteReg(RegMode, kModeIdle);
    SwitchVcc(kOn, FlashCommand.Vcc);
    DelayMs(100);
}

// Variant 0 parts run in the socket's 3.3 V range.
void Flash12v8PowerUp(int mode)
{
    Flash12vPowerUp(mode, Device.Variant == 0 ? kLowVccRange : ModeVcc(mode));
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

// Vpp (at `level` while off) goes before Vcc.
void Flash12v8PowerDown(int level)
{
    Flash12v8VppOff(level);
    WriteReg(RegControlLines, kLinesIdle);
    WriteReg(RegSocketMask, kNoSocket);
    DelayUs(100);
    SwitchVcc(kOff, FlashCommand.Vcc);
    ConnectGround(kOff);
}

void Flash12v8ReadByte()
{
    WriteReg(RegControlLines, kLinesReadBack);
    Step.ChipData = ReadReg(RegDataLow);
    WriteReg(RegControlLines, kLinesWrite);
}

// Reads back every socket in turn with `readBack` and stops at the first whose
// value differs from `expected`; then all sockets again. 1 when every socket
// matched.
template <typename ReadBack>
int VerifyEverySocket(ReadBack&& readBack, int32_t expected)
{
    int result = 1;
    for (int s = 0; s <= Config.GangSize && s < kMaxSockets; ++s) {
        WriteReg(RegSocketMask, SocketSelect(s));
        readBack();
        if (Step.ChipData != expected) {
            result = -1;
            break;
        }
    }
    WriteReg(RegSocketMask, kAllSockets);
    return result;
}

int Flash12v8VerifySockets()
{
    return VerifyEverySocket(Flash12v8ReadByte, FlashCommand.Expected);
}

// Up to `checks` socket checks back to back; 1 at the first that matches.
int Flash12v8CheckUntilRight(int checks)
{
    for (int n = 0; n < checks; ++n)
        if (Flash12v8VerifySockets() == 1)
            return 1;
    return -1;
}

int Flash12v8ProgramByte()
{
    WriteReg(RegAddressLow, Bits(FlashCommand.Address, 0));
    switch (Device.Variant) {
    case 0:
        for (int n = 0; n < Tries(); ++n) {
            WriteReg(RegDataLow, 0x40);
            WriteReg(RegDataLow, Step.BufferData);
            DelayUs(static_cast<uint32_t>(std::max(Device.PulseWidth, 0)));
            WriteReg(RegDataLow, 0xC0);
            if (Flash12v8VerifySockets() == 1)
                return 1;
        }
        return -1;
    case 3:
        WriteReg(RegDataLow, 0x40);
        WriteReg(RegDataLow, Step.BufferData);
        return Flash12v8CheckUntilRight(kPollChecks);
    default:
        // The status of a part that took the byte: ready, no error.
        FlashCommand.Expected = kStatusReady;
        WriteReg(RegDataLow, 0x40);
        WriteReg(RegDataLow, Step.BufferData);
        return Flash12v8CheckUntilRight(kStatusChecks);
    }
}

int Flash12v8ProgramPass()
{
    WriteReg(RegSocketMask, kAllSockets);
    WriteReg(RegControlLines, kLinesWrite);
    return AddressPass(FlashCommand.Address, [](uint32_t a, bool first) {
        UpperAddress(a, first);
        Step.BufferData = FlashCommand.Expected = BufferByte();
        if (Step.BufferData != 0xFF && Flash12v8ProgramByte() != 1)
            return -1;
        return NextProgramUnit();
    });
}

int Flash12v8Program()
{
    if (!Flash12v8HasMethod())
        return -1;
    Flash12v8PowerUp(ModeProgram);
    Flash12v8VppOn(VppLevel());
    const int result = Flash12v8ProgramPass();
    Flash12v8PowerDown(kRestLevel);
    return result;
}

int Flash12v8Run(int mode)
{
    Flash12v8PowerUp(mode);
    Flash12v8VppOn(kRestLevel);
    WriteReg(RegMode, kModeReadStep8);
    WriteReg(RegSocketMask, SocketSelect(Step.SocketIndex));
    WriteReg(RegControlLines, kLinesReadPass);
    const int result = ReadPass(FlashCommand.Address, mode, false, [] { Step.ChipData = ReadReg(RegDataLow); });
    Flash12v8PowerDown(0);
    return result;
}

// Variant 0: every byte of the range to 00h, then the erase-verify scan.
int Flash12v8ProgramAll()
{
    FlashCommand.Expected = 0x00;
    const int result = AddressPass(FlashCommand.Address, [](uint32_t a, bool first) {
        if ((a & 0xFF) == 0 || first) {
            WriteReg(RegAddressMid, Bits(a, 8));
            DelayUs(100);
        }
        if ((a & 0xFFFF) == 0 || first) {
            WriteReg(RegAddressHigh, Bits(a, 16));
            DelayUs(100);
        }
        Step.BufferData = 0x00;
        if (Flash12v8ProgramByte() != 1)
            return -1;
        return NextProgramUnit();
    });
    if (result != 1)
        return -1;
    LogMessage(" Program all ok!");
    FlashCommand.Expected = 0xFF;
    ClearStatusBar();
    return 1;
}

// Erase verify at every address; a socket that does not read FFh there gets an
// erase (20h 20h and 10 ms), and the scan goes on with the next address.
int Flash12v8EraseVerifyScan()
{
    int erases = 0;
    return AddressPass(FlashCommand.Address, [&erases](uint32_t a, bool first) {
        UpperAddress(a, first);
        WriteReg(RegAddressLow, Bits(a, 0));
        WriteReg(RegDataLow, 0xA0);
        Flash12v8ReadByte();
        if (Flash12v8VerifySockets() == 1)
            return 1;
        WriteReg(RegDataLow, 0x20);
        WriteReg(RegDataLow, 0x20);
        DelayMs(10);
        return ++erases > kEraseLimit ? -1 : 1;
    });
}

int Flash12v8EraseBlock(uint32_t address)
{
    FlashCommand.Expected = kStatusReady;
    LoadAddress(address);
    WriteReg(RegDataLow, 0x20);
    WriteReg(RegDataLow, 0xD0);
    for (int n = 0; n < kBlockEraseChecks; ++n) {
        DelayMs(1);
        WriteReg(RegDataLow, 0x70);
        if (Flash12v8VerifySockets() == 1)
            return 1;
    }
    return -1;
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
    FlashCommand.Expected = 0xFF;
    WriteReg(RegDataLow, 0x30);
    WriteReg(RegDataLow, 0x30);
    for (int n = 0; n < kChipEraseChecks; ++n) {
        DelayMs(100);
        if (Flash12v8VerifySockets() == 1)
            return 1;
    }
    return -1;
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
    Flash12v8PowerUp(ModeProgram);
    SwitchVpp(kOn, VppLevel());
    DelayMs(1);
    if (Device.SubVariant == 1)
        SwitchSupply(DacVppEven, kSecondVppPin, kOn, VppLevel());
    WriteReg(RegSocketMask, kAllSockets);
    WriteReg(RegControlLines, kLinesWrite);
    const int result = Flash12v8EraseByVariant();
    Flash12v8PowerDown(kRestLevel);
    return result;
}

// ---------------------------------------------------------------------------
// Flash12v16: words on registers 6 and 7, the Variant 0 method only.

void Flash12v16PowerUp(int mode)
{
    Flash12vPowerUp(mode, ModeVcc(mode));
    SwitchVpp(kOn, mode == ModeProgram ? VppLevel() : Step.StepVcc);
}

void Flash12v16PowerDown()
{
    WriteReg(RegControlLines, kLinesIdle);
    WriteReg(RegSocketMask, kNoSocket);
    SwitchVpp(kOff, kRestLevel);
    DelayUs(100);
    SwitchVcc(kOff, FlashCommand.Vcc);
    ConnectGround(kOff);
}

void Flash12v16ReadWord()
{
    WriteReg(RegControlLines, kLinesReadBack);
    Step.ChipData = ReadReg(RegDataLow);
    Step.ChipData += 256 * ReadReg(RegDataHigh);
    WriteReg(RegControlLines, kLinesWrite);
}

void Flash12v16WriteWord(int32_t word)
{
    WriteReg(RegDataLow, Bits(static_cast<uint32_t>(word), 0));
    WriteReg(RegDataHigh, Bits(static_cast<uint32_t>(word), 8));
}

int Flash12v16VerifySockets()
{
    return VerifyEverySocket(Flash12v16ReadWord, Step.BufferData);
}

int Flash12v16ProgramWord()
{
    WriteReg(RegAddressLow, Bits(FlashCommand.Address, 0));
    for (int n = 0; n < Tries(); ++n) {
        Flash12v16WriteWord(0x0040);
        Flash12v16WriteWord(Step.BufferData);
        DelayUs(static_cast<uint32_t>(std::max(Device.PulseWidth, 0)));
        Flash12v16WriteWord(0x00C0);
        if (Flash12v16VerifySockets() == 1)
            return 1;
    }
    return -1;
}

int Flash12v16Program()
{
    Flash12v16PowerUp(ModeProgram);
    WriteReg(RegSocketMask, kAllSockets);
    WriteReg(RegControlLines, kLinesWrite);
    const int result = AddressPass(FlashCommand.Address, [](uint32_t a, bool first) {
        UpperAddress(a, first);
        Step.BufferData = BufferWord();
        if (Step.BufferData != Step.BlankWordValue && Flash12v16ProgramWord() != 1)
            return -1;
        return NextProgramUnit();
    });
    Flash12v16PowerDown();
    return result;
}

int Flash12v16Run(int mode)
{
    Flash12v16PowerUp(mode);
    WriteReg(RegMode, kModeReadStep16);
    WriteReg(RegSocketMask, SocketSelect(Step.SocketIndex));
    WriteReg(RegControlLines, kLinesReadPass);
    const int result = ReadPass(FlashCommand.Address, mode, true, [] {
        Step.ChipData = ReadReg(RegDataLow);
        Step.ChipData += 256 * ReadReg(RegDataHigh);
    });
    Flash12v16PowerDown();
    return result;
}

// Every word to 0000h, then the erase-verify scan with word commands.
int Flash12v16EraseSteps()
{
    Step.BufferData = 0x0000;
    int result = AddressPass(FlashCommand.Address, [](uint32_t a, bool first) {
        UpperAddress(a, first);
        return Flash12v16ProgramWord();
    });
    if (result != 1)
        return -1;
    LogMessage(" Program all ok!");
    Step.BufferData = 0xFFFF;
    ClearStatusBar();
    int erases = 0;
    return AddressPass(FlashCommand.Address, [&erases](uint32_t a, bool first) {
        UpperAddress(a, first);
        WriteReg(RegAddressLow, Bits(a, 0));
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
    Flash12v16PowerUp(ModeProgram);
    DelayMs(1);
    WriteReg(RegSocketMask, kAllSockets);
    WriteReg(RegControlLines, kLinesWrite);
    const int result = Flash12v16EraseSteps();
    Flash12v16PowerDown();
    return result;
}

} // namespace

// clang-format off
const FamilyModule Flash12v8Module  = {"Flash12v8",  Flash12v8Run,  Flash12v8Program,  Flash12v8Erase,  nullptr, nullptr, nullptr};
const FamilyModule Flash12v16Module = {"Flash12v16", Flash12v16Run, Flash12v16Program, Flash12v16Erase, nullptr, nullptr, nullptr};
// clang-format on

} // namespace velora
