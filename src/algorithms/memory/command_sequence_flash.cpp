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
#include "algorithms/memory/command_sequence_flash.h"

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

#include <cstdint>

namespace velora {

namespace {

using namespace flash;

// Control patterns of the sectorflash, jedecflash8 and partflash images.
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

void DelayMs(uint32_t ms)
{
    Link.DelayMsOp(ms);
}

void DelayUs(uint32_t us)
{
    Link.DelayUsOp(us);
}

// The power-down of the modules, and where it ends: the programmer reset.
void CommandSequencePowerDown(int vcc, int lines)
{
    WriteReg(FlashBus::kControlPattern, lines);
    WriteReg(FlashBus::kSocketMask, kNoSocket);
    SwitchVcc(kOff, vcc);
    ConnectGround(kOff);
    ResetProgrammer();
}

// ---------------------------------------------------------------------------
// SectorFlash (algorithm 6); JedecFlash8 shares its passes.

constexpr int kSfPlainCycles = 0x04;
constexpr int kSfUnlockCycles = 0x08;
constexpr uint8_t kSfDieVariant = 14;
constexpr uint8_t kSfDieSubVariant = 1;
constexpr uint8_t kSfDieAddress = 0x03;

int SectorFlashDieIdPin()
{
    return Device.AdapterCode == 'P' ? 43 : Device.AdapterCode == 'Q' ? 11 : 34;
}

int SectorFlashCheckDieId()
{
    const int pin = SectorFlashDieIdPin();
    WriteReg(FlashBus::kSocketMask, kAllSockets);
    SwitchVppPin(pin, kOn);
    DelayUs(4);
    WriteReg(FlashBus::kControlPattern, kLinesDieId);
    WriteReg(FlashBus::kAddressLow, kSfDieAddress);
    DelayUs(10);
    const int die = ReadReg(FlashBus::kDataLow);
    int result = 1;
    if (die != 0 && die != 1) {
        FailWithoutUnit(" Incorrect die ID!");
        result = -1;
    }
    SwitchVppPin(pin, kOff);
    DelayMs(2);
    LoadAddress(Config.ChipStart);
    return result;
}

// The power-up up to the die-identifier check, which it leaves to the entry.
auto SectorFlashPower(int mode)
{
    const int vcc = ModeVcc(mode);
    PrepareSocket(0, vcc);
    SetVoltages(kTwelveVolts, kTwelveVolts, 0, 0);
    ConnectGround(kOn);
    DelayMs(100);
    if (Device.Variant == 10 || Device.Variant == 11)
        WriteReg(FlashBus::kOptionLines, 1);
    LoadAddress(Config.ChipStart);
    WriteReg(FlashBus::kSocketMask, kNoSocket);
    WriteReg(FlashBus::kControlPattern, kLinesIdle);
    WriteReg(FlashBus::kEngineMode, kModeIdle);
    WriteReg(FlashBus::kUnlockMode, kSfPlainCycles);
    SwitchVcc(kOn, vcc);
    DelayMs(1);
    WriteReg(FlashBus::kControlPattern, kLinesPowered);
    return PowerScope([](int switchedVcc) { CommandSequencePowerDown(switchedVcc, kLinesIdle); }, vcc);
}

// 1, or -1 for a part whose die identifier is refused.
int SectorFlashPowerUp()
{
    if (Device.Variant == kSfDieVariant && Device.SubVariant == kSfDieSubVariant)
        return SectorFlashCheckDieId();
    return 1;
}

void SectorFlashCommandCycle(uint32_t address, int data)
{
    WriteReg(FlashBus::kAddressLow, Bits(address, 0));
    WriteReg(FlashBus::kAddressMid, Bits(address, 8));
    WriteReg(FlashBus::kDataLow, data);
}

void SectorFlashReadStatus()
{
    WriteReg(FlashBus::kControlPattern, kLinesStatus);
    Step.ChipData = ReadReg(FlashBus::kDataLow);
    WriteReg(FlashBus::kControlPattern, kLinesWrite);
}

// The unlock cycles, the program command and the byte, then data polling: a byte
// is done when bit 7 reads as bit 7 of the byte.
int SectorFlashProgramByte(uint32_t address)
{
    if (Step.BufferData == 0xFF)
        return 1;
    WriteReg(FlashBus::kAddressLow, Bits(address, 0));
    WriteReg(FlashBus::kControlPattern, kLinesWrite);
    for (const int byte : {0xAA, 0x55, 0xA0, static_cast<int>(Step.BufferData)})
        WriteReg(FlashBus::kDataLow, byte);
    return RetryUntilRight(kDataPolls,
                           [] {
                               SectorFlashReadStatus();
                               return ((Step.ChipData ^ Step.BufferData) & 0x80) == 0;
                           })
               ? 1
               : -1;
}

int SectorFlashProgramPass()
{
    WriteReg(FlashBus::kSocketMask, kAllSockets);
    WriteReg(FlashBus::kControlPattern, kLinesWrite);
    return ProgramPass([](uint32_t a, bool first) {
        UpperAddress(a, first);
        return SectorFlashProgramByte(a);
    });
}

int SectorFlashReadPass(int mode)
{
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
int SectorFlashWaitErase()
{
    for (int n = 0; n < kErasePolls; ++n) {
        ShowElapsedTime(n);
        DelayMs(100);
        SectorFlashReadStatus();
        if (Step.ChipData & 0x80)
            return 1;
    }
    return -1;
}

int SectorFlashProgram()
{
    const auto power = SectorFlashPower(ModeProgram);
    if (SectorFlashPowerUp() != 1)
        return -1;
    WriteReg(FlashBus::kUnlockMode, kSfUnlockCycles);
    return SectorFlashProgramPass();
}

int SectorFlashRun(int mode)
{
    const auto power = SectorFlashPower(ModeRead);
    if (SectorFlashPowerUp() != 1)
        return -1;
    return SectorFlashReadPass(mode);
}

int SectorFlashErase()
{
    const auto power = SectorFlashPower(ModeProgram);
    if (SectorFlashPowerUp() != 1)
        return -1;
    WriteReg(FlashBus::kSocketMask, kAllSockets);
    WriteReg(FlashBus::kControlPattern, kLinesWrite);
    SectorFlashCommandCycle(0x5555, 0xAA);
    SectorFlashCommandCycle(0x2AAA, 0x55);
    SectorFlashCommandCycle(0x5555, 0x80);
    SectorFlashCommandCycle(0x5555, 0xAA);
    SectorFlashCommandCycle(0x2AAA, 0x55);
    SectorFlashCommandCycle(0x5555, 0x10);
    return SectorFlashWaitErase();
}

// ---------------------------------------------------------------------------
// JedecFlash8 (algorithm 29): SectorFlash's passes on its own power-up; the image
// always supplies the unlock addresses, and socket pin 14 carries 12 V while
// programming and erasing.

constexpr int kJfHighVoltagePin = 14;

auto JedecFlash8Power(int mode)
{
    const int vcc = ModeVcc(mode);
    PrepareSocket(0, vcc);
    SetVoltages(kTwelveVolts, kTwelveVolts, 0, 0);
    ConnectGround(kOn);
    DelayMs(100);
    LoadAddress(Config.ChipStart);
    WriteReg(FlashBus::kSocketMask, kNoSocket);
    WriteReg(FlashBus::kControlPattern, kLinesIdle);
    WriteReg(FlashBus::kEngineMode, kModeIdle);
    SwitchVcc(kOn, vcc);
    DelayMs(1);
    WriteReg(FlashBus::kControlPattern, kLinesPowered);
    if (mode == ModeProgram)
        SwitchVppPin(kJfHighVoltagePin, kOn);
    return PowerScope(
        [](int switchedVcc) {
            WriteReg(FlashBus::kControlPattern, kLinesIdle);
            WriteReg(FlashBus::kSocketMask, kNoSocket);
            SwitchVppPin(kJfHighVoltagePin, kOff);
            SwitchVcc(kOff, switchedVcc);
            ConnectGround(kOff);
            ResetProgrammer();
        },
        vcc);
}

int JedecFlash8Program()
{
    const auto power = JedecFlash8Power(ModeProgram);
    return SectorFlashProgramPass();
}

int JedecFlash8Run(int mode)
{
    const auto power = JedecFlash8Power(ModeRead);
    return SectorFlashReadPass(mode);
}

int JedecFlash8Erase()
{
    const auto power = JedecFlash8Power(ModeProgram);
    WriteReg(FlashBus::kSocketMask, kAllSockets);
    WriteReg(FlashBus::kControlPattern, kLinesWrite);
    for (const int byte : {0xAA, 0x55, 0x80, 0xAA, 0x55, 0x10})
        WriteReg(FlashBus::kDataLow, byte);
    return SectorFlashWaitErase();
}

// ---------------------------------------------------------------------------
// PartitionFlash8 (algorithm 50) and PartitionFlash16 (51): each unit written
// once, nothing read back.

// PartitionFlash8's register 7: the partition-select lines, by Variant.
constexpr int kPartitionSelect = FlashBus::kDataHigh;

template <UnitWidth Width>
auto PartitionFlashPower(int mode)
{
    const int vcc = ModeVcc(mode);
    PrepareSocket(0, vcc);
    SetVoltages(0, 0, 0, 0);
    ConnectGround(kOn);
    DelayMs(100);
    if constexpr (Width == UnitWidth::Byte)
        WriteReg(kPartitionSelect, Device.Variant == 0 ? 0x01 : Device.Variant == 3 ? 0x02 : 0x00);
    LoadAddress(Config.ChipStart);
    WriteReg(FlashBus::kSocketMask, kNoSocket);
    WriteReg(FlashBus::kControlPattern, kLinesIdle);
    WriteReg(FlashBus::kEngineMode, kModeIdle);
    SwitchVcc(kOn, vcc);
    DelayMs(100);
    return PowerScope([](int switchedVcc) { CommandSequencePowerDown(switchedVcc, kLinesPowered); }, vcc);
}

template <UnitWidth Width>
void PartitionFlashWriteUnit(uint32_t a)
{
    constexpr bool words = Width == UnitWidth::Word;
    WriteReg(FlashBus::kControlPattern, kLinesWrite);
    if (Step.BufferData == (words ? 0xFFFF : 0xFF))
        return;
    WriteReg(FlashBus::kAddressLow, Bits(a, 0));
    WriteReg(FlashBus::kDataLow, Bits(static_cast<uint32_t>(Step.BufferData), 0));
    if constexpr (words)
        WriteReg(FlashBus::kDataHigh, Bits(static_cast<uint32_t>(Step.BufferData), 8));
}

template <UnitWidth Width>
int PartitionFlashProgram()
{
    const auto power = PartitionFlashPower<Width>(ModeProgram);
    WriteReg(FlashBus::kSocketMask, kAllSockets);
    WriteReg(FlashBus::kControlPattern, kLinesWrite);
    return ProgramPass<Width>([](uint32_t a, bool first) {
        UpperAddress(a, first);
        PartitionFlashWriteUnit<Width>(a);
        return 1;
    });
}

template <UnitWidth Width>
int PartitionFlashRun(int mode)
{
    const auto power = PartitionFlashPower<Width>(ModeRead);
    SelectStepSocket();
    WriteReg(FlashBus::kControlPattern, kLinesRead);
    WriteReg(FlashBus::kEngineMode, kModeReadStep);
    return ReadPass<Width>(mode, [](uint32_t a, bool) {
        if ((a & 0xFFFF) == 0)
            WriteReg(FlashBus::kAddressHigh, Bits(a, 16));
        Step.ChipData = ReadReg(FlashBus::kDataLow);
        if constexpr (Width == UnitWidth::Word)
            Step.ChipData += 256 * ReadReg(FlashBus::kDataHigh);
    });
}

} // namespace

// clang-format off
const FamilyModule SectorFlashModule = {
    .Tag = "SectorFlash", .Run = SectorFlashRun, .Program = SectorFlashProgram, .Erase = SectorFlashErase,
    .Secure = nullptr, .OptionName = nullptr, .Option = nullptr,
};
const FamilyModule JedecFlash8Module = {
    .Tag = "JedecFlash8", .Run = JedecFlash8Run, .Program = JedecFlash8Program, .Erase = JedecFlash8Erase,
    .Secure = nullptr, .OptionName = nullptr, .Option = nullptr,
};
const FamilyModule PartitionFlash8Module = {
    .Tag = "PartitionFlash8", .Run = PartitionFlashRun<UnitWidth::Byte>,
    .Program = PartitionFlashProgram<UnitWidth::Byte>, .Erase = nullptr, .Secure = nullptr,
    .OptionName = nullptr, .Option = nullptr,
};
const FamilyModule PartitionFlash16Module = {
    .Tag = "PartitionFlash16", .Run = PartitionFlashRun<UnitWidth::Word>,
    .Program = PartitionFlashProgram<UnitWidth::Word>, .Erase = nullptr, .Secure = nullptr,
    .OptionName = nullptr, .Option = nullptr,
};
// clang-format on

} // namespace velora
