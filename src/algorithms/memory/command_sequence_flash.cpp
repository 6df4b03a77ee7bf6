// SPDX-License-Identifier: GPL-3.0-or-later
//
// 5 V command-sequence Flash: SectorFlash (algorithm 6) and JedecFlash8 (29)
// program each byte behind the unlock cycles AAh, 55h and the command A0h and
// poll data bit 7 until it equals bit 7 of the byte; they erase the chip with
// AAh 55h 80h AAh 55h 10h and poll until bit 7 reads 1. The bytes go to register
// 6 only; their image expands them into the unlock cycles (SectorFlash turns
// that on with register 8 = 08h before programming). The partition modules
// PartitionFlash8 (50) and PartitionFlash16 (51) write each unit once, without
// commands, polling or erase.
//
// SectorFlash parts of Variant 14 with SubVariant 1 are refused with " Incorrect
// die ID!" when the identifier read under 12 V on the die-identifier pin is not
// 0 or 1; the pin is switched off again before the entry powers down. Every read
// pass selects only the socket under test.
#include "algorithms/memory/flash_command.h"
#include "algorithms/memory/flash_command_pass.h"
#include "buffer/step_handlers.h"
#include "buffer/step_state.h"
#include "core/config_options.h"
#include "core/log.h"
#include "device/device_record.h"
#include "link/registers.h"
#include "link/supply.h"

#include <cstdint>

namespace velora {

using namespace flash_pass;

namespace {

constexpr int kLinesIdle = 0x93;
constexpr int kLinesPowered = 0xD3;
constexpr int kLinesWrite = 0xDD;
constexpr int kLinesStatus = 0xDF;
constexpr int kLinesRead = 0xDB;
constexpr int kLinesDieId = 0x83;
constexpr int kModeIdle = 0x00;
constexpr int kModeReadStep = 0x01;
constexpr int kTwelveVolts = 120;
constexpr int kDataPolls = 200;
constexpr int kErasePolls = 900;

// ---------------------------------------------------------------------------
// SectorFlash (algorithm 6)

constexpr int kSfUnlockOff = 0x04;
constexpr int kSfUnlockOn = 0x08;
constexpr uint8_t kSfDieVariant = 14;
constexpr uint8_t kSfDieSubVariant = 1;
constexpr uint8_t kSfDieAddress = 0x03;

void SectorFlashPowerDown()
{
    WriteReg(RegControlLines, kLinesIdle);
    WriteReg(RegSocketMask, kNoSocket);
    SwitchVcc(kOff, FlashCommand.Vcc);
    ConnectGround(kOff);
    ResetProgrammer();
}

int SectorFlashCheckDieId()
{
    WriteReg(RegSocketMask, kAllSockets);
    SwitchVppPin(FlashCommand.HighVoltagePin, kOn);
    DelayUs(4);
    WriteReg(RegControlLines, kLinesDieId);
    WriteReg(RegAddressLow, kSfDieAddress);
    DelayUs(10);
    const int die = ReadReg(RegDataLow);
    int result = 1;
    if (die != 0 && die != 1) {
        LogMessage(" Incorrect die ID!");
        result = -1;
    }
    SwitchVppPin(FlashCommand.HighVoltagePin, kOff);
    DelayMs(2);
    LoadAddress(Config.ChipStart);
    return result;
}

int SectorFlashPowerUp(int mode)
{
    FlashCommand.HighVoltagePin = Device.AdapterCode == 'P' ? 43 : Device.AdapterCode == 'Q' ? 11 : 34;
    FlashCommand.Vcc = ModeVcc(mode);
    PrepareSocket(0, FlashCommand.Vcc);
    SetVoltages(kTwelveVolts, kTwelveVolts, 0, 0);
    ConnectGround(kOn);
    DelayMs(100);
    if (Device.Variant == 10 || Device.Variant == 11)
        WriteReg(RegMcuData, 1);
    LoadAddress(Config.ChipStart);
    WriteReg(RegSocketMask, kNoSocket);
    WriteReg(RegControlLines, kLinesIdle);
    WriteReg(RegMode, kModeIdle);
    WriteReg(RegEngineCount, kSfUnlockOff);
    SwitchVcc(kOn, FlashCommand.Vcc);
    DelayMs(1);
    WriteReg(RegControlLines, kLinesPowered);
    if (Device.Variant == kSfDieVariant && Device.SubVariant == kSfDieSubVariant)
        return SectorFlashCheckDieId();
    return 1;
}

void SectorFlashCommandCycle(uint32_t address, int data)
{
    WriteReg(RegAddressLow, Bits(address, 0));
    WriteReg(RegAddressMid, Bits(address, 8));
    WriteReg(RegDataLow, data);
}

void SectorFlashReadStatus()
{
    WriteReg(RegControlLines, kLinesStatus);
    Step.ChipData = ReadReg(RegDataLow);
    WriteReg(RegControlLines, kLinesWrite);
}

// The unlock cycles, the program command and the byte, then data polling: a byte
// is done when bit 7 reads as bit 7 of the byte.
int SectorFlashProgramByte()
{
    if (Step.BufferData == 0xFF)
        return 1;
    WriteReg(RegAddressLow, Bits(FlashCommand.Address, 0));
    WriteReg(RegControlLines, kLinesWrite);
    for (const int byte : {0xAA, 0x55, 0xA0, static_cast<int>(Step.BufferData)})
        WriteReg(RegDataLow, byte);
    for (int n = 0; n < kDataPolls; ++n) {
        SectorFlashReadStatus();
        if (((Step.ChipData ^ Step.BufferData) & 0x80) == 0)
            return 1;
    }
    return -1;
}

int SectorFlashProgramPass()
{
    return AddressPass(FlashCommand.Address, [](uint32_t a, bool first) {
        UpperAddress(a, first);
        Step.BufferData = BufferByte();
        if (SectorFlashProgramByte() != 1)
            return -1;
        return NextProgramUnit();
    });
}

int SectorFlashProgram()
{
    int result = SectorFlashPowerUp(ModeProgram);
    if (result == 1) {
        WriteReg(RegEngineCount, kSfUnlockOn);
        WriteReg(RegSocketMask, kAllSockets);
        WriteReg(RegControlLines, kLinesWrite);
        result = SectorFlashProgramPass();
    }
    SectorFlashPowerDown();
    return result;
}

int SectorFlashReadPass(int mode)
{
    WriteReg(RegSocketMask, SocketSelect(Step.SocketIndex));
    WriteReg(RegControlLines, kLinesRead);
    WriteReg(RegMode, kModeReadStep);
    return ReadPass(FlashCommand.Address, mode, false, [] { Step.ChipData = ReadReg(RegDataLow); });
}

int SectorFlashRun(int mode)
{
    int result = SectorFlashPowerUp(ModeRead);
    if (result == 1)
        result = SectorFlashReadPass(mode);
    SectorFlashPowerDown();
    return result;
}

bool SectorFlashErased()
{
    SectorFlashReadStatus();
    return (Step.ChipData & 0x80) != 0;
}

// Not stopped by a break: the wait shows the elapsed time instead of progress.
int SectorFlashWaitErase()
{
    for (int n = 0; n < kErasePolls; ++n) {
        ShowElapsedTime(n);
        DelayMs(100);
        if (SectorFlashErased())
            return 1;
    }
    return -1;
}

int SectorFlashErase()
{
    int result = SectorFlashPowerUp(ModeProgram);
    if (result == 1) {
        WriteReg(RegSocketMask, kAllSockets);
        WriteReg(RegControlLines, kLinesWrite);
        SectorFlashCommandCycle(0x5555, 0xAA);
        SectorFlashCommandCycle(0x2AAA, 0x55);
        SectorFlashCommandCycle(0x5555, 0x80);
        SectorFlashCommandCycle(0x5555, 0xAA);
        SectorFlashCommandCycle(0x2AAA, 0x55);
        SectorFlashCommandCycle(0x5555, 0x10);
        result = SectorFlashWaitErase();
    }
    SectorFlashPowerDown();
    return result;
}

// ---------------------------------------------------------------------------
// JedecFlash8 (algorithm 29): SectorFlash's passes on its own power-up; the image
// always supplies the unlock addresses, and socket pin 14 carries 12 V while
// programming and erasing.

constexpr int kJfHighVoltagePin = 14;

void JedecFlash8PowerUp(int mode)
{
    FlashCommand.Vcc = ModeVcc(mode);
    PrepareSocket(0, FlashCommand.Vcc);
    SetVoltages(kTwelveVolts, kTwelveVolts, 0, 0);
    ConnectGround(kOn);
    DelayMs(100);
    LoadAddress(Config.ChipStart);
    WriteReg(RegSocketMask, kNoSocket);
    WriteReg(RegControlLines, kLinesIdle);
    WriteReg(RegMode, kModeIdle);
    SwitchVcc(kOn, FlashCommand.Vcc);
    DelayMs(1);
    WriteReg(RegControlLines, kLinesPowered);
    if (mode == ModeProgram)
        SwitchVppPin(kJfHighVoltagePin, kOn);
}

void JedecFlash8PowerDown()
{
    WriteReg(RegControlLines, kLinesIdle);
    WriteReg(RegSocketMask, kNoSocket);
    SwitchVppPin(kJfHighVoltagePin, kOff);
    SwitchVcc(kOff, FlashCommand.Vcc);
    ConnectGround(kOff);
    ResetProgrammer();
}

int JedecFlash8Program()
{
    JedecFlash8PowerUp(ModeProgram);
    WriteReg(RegSocketMask, kAllSockets);
    WriteReg(RegControlLines, kLinesWrite);
    const int result = SectorFlashProgramPass();
    JedecFlash8PowerDown();
    return result;
}

int JedecFlash8Run(int mode)
{
    JedecFlash8PowerUp(ModeRead);
    const int result = SectorFlashReadPass(mode);
    JedecFlash8PowerDown();
    return result;
}

int JedecFlash8Erase()
{
    JedecFlash8PowerUp(ModeProgram);
    WriteReg(RegSocketMask, kAllSockets);
    WriteReg(RegControlLines, kLinesWrite);
    for (const int byte : {0xAA, 0x55, 0x80, 0xAA, 0x55, 0x10})
        WriteReg(RegDataLow, byte);
    const int result = SectorFlashWaitErase();
    JedecFlash8PowerDown();
    return result;
}

// ---------------------------------------------------------------------------
// PartitionFlash8 (algorithm 50) and PartitionFlash16 (51): each unit written
// once, nothing read back.

void PartitionFlashPowerUp(int mode, bool words)
{
    FlashCommand.Vcc = ModeVcc(mode);
    PrepareSocket(0, FlashCommand.Vcc);
    SetVoltages(0, 0, 0, 0);
    ConnectGround(kOn);
    DelayMs(100);
    if (!words)
        WriteReg(RegDataHigh, Device.Variant == 0 ? 0x01 : Device.Variant == 3 ? 0x02 : 0x00);
    LoadAddress(Config.ChipStart);
    WriteReg(RegSocketMask, kNoSocket);
    WriteReg(RegControlLines, kLinesIdle);
    WriteReg(RegMode, kModeIdle);
    SwitchVcc(kOn, FlashCommand.Vcc);
    DelayMs(100);
}

void PartitionFlashPowerDown()
{
    WriteReg(RegControlLines, kLinesPowered);
    WriteReg(RegSocketMask, kNoSocket);
    SwitchVcc(kOff, FlashCommand.Vcc);
    ConnectGround(kOff);
    ResetProgrammer();
}

void PartitionFlashWriteUnit(uint32_t a, bool words)
{
    WriteReg(RegControlLines, kLinesWrite);
    if (Step.BufferData == (words ? 0xFFFF : 0xFF))
        return;
    WriteReg(RegAddressLow, Bits(a, 0));
    WriteReg(RegDataLow, Bits(static_cast<uint32_t>(Step.BufferData), 0));
    if (words)
        WriteReg(RegDataHigh, Bits(static_cast<uint32_t>(Step.BufferData), 8));
}

int PartitionFlashProgram(bool words)
{
    PartitionFlashPowerUp(ModeProgram, words);
    WriteReg(RegSocketMask, kAllSockets);
    WriteReg(RegControlLines, kLinesWrite);
    const int result = AddressPass(FlashCommand.Address, [words](uint32_t a, bool first) {
        UpperAddress(a, first);
        Step.BufferData = words ? BufferWord() : BufferByte();
        PartitionFlashWriteUnit(a, words);
        return NextProgramUnit();
    });
    PartitionFlashPowerDown();
    return result;
}

int PartitionFlashRun(int mode, bool words)
{
    PartitionFlashPowerUp(ModeRead, words);
    WriteReg(RegSocketMask, SocketSelect(Step.SocketIndex));
    WriteReg(RegControlLines, kLinesRead);
    WriteReg(RegMode, kModeReadStep);
    const int result = ReadPass(FlashCommand.Address, mode, words, [words] {
        Step.ChipData = ReadReg(RegDataLow);
        if (words)
            Step.ChipData += 256 * ReadReg(RegDataHigh);
    });
    PartitionFlashPowerDown();
    return result;
}

int PartitionFlash8Program()
{
    return PartitionFlashProgram(false);
}

int PartitionFlash8Run(int mode)
{
    return PartitionFlashRun(mode, false);
}

int PartitionFlash16Program()
{
    return PartitionFlashProgram(true);
}

int PartitionFlash16Run(int mode)
{
    return PartitionFlashRun(mode, true);
}

} // namespace

// clang-format off
const FamilyModule SectorFlashModule      = {"SectorFlash",      SectorFlashRun,      SectorFlashProgram,      SectorFlashErase, nullptr, nullptr, nullptr};
const FamilyModule JedecFlash8Module      = {"JedecFlash8",      JedecFlash8Run,      JedecFlash8Program,      JedecFlash8Erase, nullptr, nullptr, nullptr};
const FamilyModule PartitionFlash8Module  = {"PartitionFlash8",  PartitionFlash8Run,  PartitionFlash8Program,  nullptr,          nullptr, nullptr, nullptr};
const FamilyModule PartitionFlash16Module = {"PartitionFlash16", PartitionFlash16Run, PartitionFlash16Program, nullptr,          nullptr, nullptr, nullptr};
// clang-format on

} // namespace velora
