// SPDX-License-Identifier: GPL-3.0-or-later
//
// At90s (algorithm 117): AT90S-type flash microcontrollers in their parallel
// programming mode. A command byte, the address and the data are loaded one
// byte at a time with the XTAL1 strobe (register 1 tells what a strobe loads);
// a WR pulse writes a byte, and the chip shows the end of the write on its
// ready line. Writes are not read back: a wrong byte shows in the verify.
//
// The buffer holds flash word w at bytes 2w (low) and 2w + 1 (high) as 16-bit
// units, byte-swapped when ByteSwap is set, from BufferStart on; the EEPROM
// bytes follow the whole flash, from buffer address DeviceSize. The EEPROM is
// programmed, read and compared only when the chip range is the whole flash: a
// range of a part of it leaves the EEPROM (and the buffer's EEPROM bytes) as
// they are, which the operation says once in the log. The flash is served in
// whole words, so a range that starts at an odd or ends at an even byte address
// is refused before power-up. The module moves no page, so a range that with
// the EEPROM bytes would run past the page window is refused too. A chip with a
// lock bit programmed refuses everything but the erase: its power-up fails.
#include "algorithms/common/frame.h"
#include "algorithms/mcu/flash_mcu.h"
#include "algorithms/mcu/flash_mcu_registers.h"
#include "buffer/buffer_state.h"
#include "buffer/step_handlers.h"
#include "buffer/step_state.h"
#include "core/config_options.h"
#include "core/log.h"
#include "device/device_record.h"
#include "link/link_state.h"
#include "link/registers.h"
#include "link/supply.h"

#include <array>

namespace velora {

namespace {

using Reg = At90sRegisters;

// clang-format off
// Command bytes.
constexpr int CommandChipErase  = 0x80;
constexpr int CommandWriteFuses = 0x40;
constexpr int CommandWriteLocks = 0x20;
constexpr int CommandWriteFlash = 0x10;
constexpr int CommandWriteEeprom = 0x11;
constexpr int CommandSignature  = 0x08;
constexpr int CommandFuseLock   = 0x04;
constexpr int CommandReadFlash  = 0x02;
constexpr int CommandReadEeprom = 0x03;

// What a load strobe loads (register 1).
constexpr int LoadAddress = 0;
constexpr int LoadData    = 1;
constexpr int LoadCommand = 2;

// Control lines (register 0).
constexpr int LinesIdle      = 0x13;
constexpr int LinesReadLow   = 0x12;
constexpr int LinesReadHigh  = 0x16;
constexpr int LinesHigh      = 0x17;
constexpr int LinesWriteLow  = 0x11;
constexpr int LinesWriteHigh = 0x15;
constexpr int LinesPowerUp   = 0x03;

// Data bus (register 4).
constexpr int BusOff   = 0x06;
constexpr int BusOn    = 0x07;
constexpr int BusDrive = 0x0D;
constexpr int BusRead  = 0x0F;

// Lock bytes of the security modes: a 0 in bit 1 programs lock bit 1, in bit 2
// lock bit 2.
constexpr int LockBytes[2] = {0xFD, 0xF9};
// EEPROM bytes by SubVariant.
constexpr uint32_t EepromSizes[] = {64, 128, 256, 512};
// clang-format on

/// The run mode of the erase: the programming Vcc, no lock check.
constexpr int ModeChipErase = 5;
constexpr int SpenBit = 0x20;
constexpr int FstrBit = 0x01;
constexpr int ReadyPolls = 100;
constexpr uint32_t WindowWords = 0x8000;
constexpr uint32_t WindowBytes = 0x10000;

struct At90sState {
    /// At90sEepromSize: from SubVariant at each power-up, kept for any other
    /// SubVariant (0 before the first).
    uint32_t EepromSize = 0;
    /// The byte read with the fuse-and-lock command.
    uint8_t FuseLockByte = 0xFF;
    /// Whether the last pass got to the EEPROM bytes (BufferIndex then counts
    /// bytes of the window, not words).
    bool InEepromPass = false;
    /// Whether the note that a part of the flash leaves the EEPROM has been
    /// said, and in which operation (Step.OperationNumber): once per operation,
    /// not in each of its passes.
    bool EepromLeftSaid = false;
    uint32_t EepromLeftOperation = 0;
};

At90sState At90s;

At90sState& S()
{
    return At90s;
}

FlashMcuOptions& Options()
{
    return FlashMcuSettings;
}

void ResetAt90sState()
{
    ResetPrivateState<At90s>();
    ResetFlashMcuSettings();
}

/// The failure report's addresses: the chip range counts flash bytes, so a
/// failing word lies at twice its word's distance from ChipStart; an EEPROM
/// byte's BufferIndex is its chip address (DeviceSize on) and its byte in the
/// window, which the module never moves.
void At90sFailureAddresses(uint64_t& chipAddress, uint64_t& bufferAddress)
{
    if (S().InEepromPass) {
        chipAddress = Step.BufferIndex;
        bufferAddress = static_cast<uint64_t>(Buffer.CurrentPage) * WindowBytes + Step.BufferIndex;
        return;
    }
    chipAddress = Config.ChipStart + 2 * (chipAddress - Config.ChipStart);
}

/// The EEPROM length a power-up sets: by SubVariant, or the last one.
uint32_t EepromSizeForPowerUp()
{
    return Device.SubVariant < std::size(EepromSizes) ? EepromSizes[Device.SubVariant] : S().EepromSize;
}

void At90sStrobe()
{
    WriteReg(Reg::Strobe, 0x01);
    WriteReg(Reg::Strobe, 0x00);
}

void At90sLoad(int what, int value)
{
    WriteReg(Reg::Data, value & 0xFF);
    WriteReg(Reg::Load, what);
    At90sStrobe();
    WriteReg(Reg::Load, LoadAddress);
}

void At90sLoadAddress(uint32_t address)
{
    WriteReg(Reg::Data, address & 0xFF);
    At90sStrobe();
    WriteReg(Reg::Lines, LinesHigh);
    WriteReg(Reg::Data, (address >> 8) & 0xFF);
    At90sStrobe();
    WriteReg(Reg::Lines, LinesIdle);
}

void At90sReadLow()
{
    WriteReg(Reg::Bus, BusRead);
    WriteReg(Reg::Lines, LinesReadLow);
    Step.ChipData = ReadReg(Reg::Data);
    WriteReg(Reg::Lines, LinesIdle);
    WriteReg(Reg::Bus, BusDrive);
}

void At90sReadWord()
{
    WriteReg(Reg::Bus, BusRead);
    WriteReg(Reg::Lines, LinesReadLow);
    Step.ChipData = ReadReg(Reg::Data);
    WriteReg(Reg::Lines, LinesReadHigh);
    Step.ChipData |= ReadReg(Reg::Data) << 8;
    WriteReg(Reg::Lines, LinesIdle);
    WriteReg(Reg::Bus, BusDrive);
}

/// The WR pulse of a low or high byte, then up to 100 looks at the ready line,
/// 10 us apart.
int At90sWriteStrobe(bool high)
{
    if (high) {
        WriteReg(Reg::Lines, LinesHigh);
        WriteReg(Reg::Lines, LinesWriteHigh);
        WriteReg(Reg::Lines, LinesHigh);
    } else {
        WriteReg(Reg::Lines, LinesWriteLow);
        WriteReg(Reg::Lines, LinesIdle);
    }
    bool ready = false;
    for (int i = 0; i < ReadyPolls && !ready; ++i) {
        ready = ReadReg(Reg::Ready) & 0x01;
        if (!ready)
            Link.DelayUsOp(10);
    }
    WriteReg(Reg::Lines, LinesIdle);
    return ready ? 1 : -1;
}

/// BufferData; a byte of FFh needs no write.
int At90sWriteByte(bool high)
{
    if (Step.BufferData == 0xFF)
        return 1;
    At90sLoad(LoadData, Step.BufferData);
    return At90sWriteStrobe(high);
}

void At90sReadIdAndFuses(std::array<int32_t, 3>& signature)
{
    At90sLoad(LoadCommand, CommandSignature);
    for (uint32_t i = 0; i < signature.size(); ++i) {
        At90sLoadAddress(i);
        At90sReadLow();
        signature[i] = Step.ChipData;
    }
    At90sLoad(LoadCommand, CommandFuseLock);
    At90sReadWord();
    S().FuseLockByte = static_cast<uint8_t>(Step.ChipData >> 8);
    Options().SpenFuse = S().FuseLockByte & SpenBit ? FuseErased : FuseProgrammed;
    Options().FstrFuse = S().FuseLockByte & FstrBit ? FuseErased : FuseProgrammed;
}

void At90sPowerDown(int vcc)
{
    WriteReg(Reg::Bus, BusOn);
    SwitchVpp(0, DeviceVpp());
    Link.DelayUsOp(50);
    SwitchVcc(0, vcc);
    ResetProgrammer();
}

/// Powers up for `mode`, reads signature, fuses and lock bits; `result` gets 1,
/// or -1 for a wrong signature or (but for the erase) a secured chip.
auto At90sPowerUp(int mode, int& result)
{
    S().EepromSize = EepromSizeForPowerUp();
    const int vcc = ModeVcc(mode == ModeChipErase ? ModeProgram : mode);
    PrepareSocket(0, vcc);
    ConnectGround(1);
    SetVoltages(0, 0, 0, 0);
    Link.DelayMsOp(100);
    WriteReg(Reg::Lines, LinesPowerUp);
    WriteReg(Reg::Bus, BusOff);
    SwitchVcc(1, vcc);
    PowerScope power(At90sPowerDown, vcc);
    WriteReg(Reg::Bus, BusOn);
    Link.DelayMsOp(10);
    SwitchVpp(1, DeviceVpp());
    WriteReg(Reg::Bus, BusDrive);
    std::array<int32_t, 3> signature{};
    At90sReadIdAndFuses(signature);
    result = 1;
    if (signature[0] != Device.ManufacturerCode || signature[1] != Device.DeviceCode) {
        FailWithoutUnit(" Incorrect device ID.");
        result = -1;
    } else if (mode != ModeChipErase) {
        // Bits 7 and 6: lock bits 2 and 1, 0 when programmed.
        switch (S().FuseLockByte & 0xC0) {
        case 0x80:
            FailWithoutUnit(" Device Secured!(Lock bit 1)");
            result = -1;
            break;
        case 0x00:
            FailWithoutUnit(" Device Secured!(Lock bit 1 and 2)");
            result = -1;
            break;
        default: break;
        }
    }
    return power;
}

/// The buffer address of the first EEPROM byte: right after the whole flash.
uint32_t EepromInBuffer()
{
    return Device.DeviceSize;
}

/// Whether the pass takes the EEPROM too: only with the whole flash in the
/// chip range.
bool EepromInPass()
{
    return Config.ChipStart == 0 && uint64_t{Config.ChipEnd} + 1 >= Device.DeviceSize;
}

/// The flash range must be whole words, and the flash range from the step's
/// first word and, when the pass takes them, the EEPROM bytes from their place
/// after the whole flash must both lie in the page window.
bool RangeFitsWindow()
{
    if ((Config.ChipStart & 1) != 0 || (Config.ChipEnd & 1) == 0) {
        RefuseStep(" The flash is served in whole words: set the chip range from an even to an odd address.");
        return false;
    }
    const uint64_t words = Config.ChipEnd >= Config.ChipStart ? (Config.ChipEnd - Config.ChipStart) / 2 + 1 : 0;
    const uint64_t lastWord = Step.BufferIndex + (words ? words - 1 : 0) * static_cast<uint64_t>(Step.AddressStep);
    const uint64_t eepromEnd = uint64_t{EepromInBuffer()} + EepromSizeForPowerUp();
    if (lastWord < WindowWords && (eepromEnd <= WindowBytes || !EepromInPass()))
        return true;
    RefuseStep(" The flash range and its EEPROM bytes run past the 64 KB buffer window.");
    return false;
}

/// Walks the flash range by words: `word(address)` does the work of the word
/// at byte address `address` (ChipStart and every second address after it),
/// returning 1 or -1.
template <typename Word>
int FlashPass(Word&& word)
{
    return AddressPass([&](uint32_t address, bool) { return (address - Config.ChipStart) & 1 ? 1 : word(address); });
}

/// Says that a range of a part of the flash leaves the EEPROM, in the first of
/// the operation's passes only (a program with blank check and verify runs a
/// pass for each step and verify level).
void NoteEepromLeft()
{
    if (S().EepromLeftSaid && S().EepromLeftOperation == Step.OperationNumber)
        return;
    S().EepromLeftSaid = true;
    S().EepromLeftOperation = Step.OperationNumber;
    LogMessage(" The chip range is a part of the flash only: the EEPROM is left as it is.");
}

/// After the flash: the EEPROM bytes under `command`, `byte()` for each with its
/// address loaded and BufferIndex at its buffer byte, returning 1 or -1; a range
/// of a part of the flash leaves them.
template <typename Byte>
int EepromPass(int command, Byte&& byte)
{
    if (!EepromInPass()) {
        NoteEepromLeft();
        return 1;
    }
    Step.BufferIndex = EepromInBuffer();
    S().InEepromPass = true;
    At90sLoad(LoadCommand, command);
    for (uint32_t e = 0; e < S().EepromSize; ++e) {
        At90sLoadAddress(e);
        if (byte() != 1)
            return -1;
    }
    return 1;
}

} // namespace

int At90sProgram()
{
    S().InEepromPass = false;
    if (!RangeFitsWindow())
        return -1;
    int result = 0;
    const auto power = At90sPowerUp(ModeProgram, result);
    if (result != 1)
        return -1;
    At90sLoad(LoadCommand, CommandWriteFlash);
    const int flash = FlashPass([](uint32_t address) {
        At90sLoadAddress(address / 2);
        const int32_t word = BufferUnitAt<UnitWidth::Word>(Step.BufferIndex);
        Step.BufferData = word & 0xFF;
        if (At90sWriteByte(false) != 1)
            return -1;
        Step.BufferData = (word >> 8) & 0xFF;
        if (At90sWriteByte(true) != 1)
            return -1;
        Step.BufferIndex += static_cast<uint32_t>(Step.AddressStep);
        return 1;
    });
    if (flash != 1)
        return -1;
    return EepromPass(CommandWriteEeprom, [] {
        Step.BufferData = Buffer.BufferWindow[Step.BufferIndex];
        if (At90sWriteByte(false) != 1)
            return -1;
        Step.BufferIndex += 1;
        return 1;
    });
}

int At90sRun(int mode)
{
    S().InEepromPass = false;
    if (!RangeFitsWindow())
        return -1;
    int result = 0;
    const auto power = At90sPowerUp(ModeRead, result);
    if (result != 1)
        return -1;
    At90sLoad(LoadCommand, CommandReadFlash);
    const int flash = FlashPass([mode](uint32_t address) {
        At90sLoadAddress(address / 2);
        At90sReadWord();
        return StepWord(mode);
    });
    if (flash != 1)
        return -1;
    return EepromPass(CommandReadEeprom, [mode] {
        At90sReadLow();
        return StepByte(mode);
    });
}

int At90sErase()
{
    int result = 0;
    const auto power = At90sPowerUp(ModeChipErase, result);
    if (result != 1)
        return -1;
    At90sLoad(LoadCommand, CommandChipErase);
    WriteReg(Reg::Lines, LinesWriteLow);
    WriteReg(Reg::Lines, LinesIdle);
    Link.DelayMsOp(10);
    // The erase is good only when the flash reads erased afterwards.
    At90sLoad(LoadCommand, CommandReadFlash);
    for (uint32_t w = 0; w < Device.DeviceSize / 2; ++w) {
        if (Link.LinkLost)
            return -1;
        At90sLoadAddress(w);
        At90sReadWord();
        if (Step.ChipData != 0xFFFF)
            return -1;
    }
    return 1;
}

int At90sSecure()
{
    const int lockByte = LockBytes[Options().At90sSecMode == At90sLockBit1 ? 0 : 1];
    int result = 0;
    const auto power = At90sPowerUp(ModeProgram, result);
    if (result != 1)
        return -1;
    At90sLoad(LoadCommand, CommandWriteLocks);
    At90sLoad(LoadData, lockByte);
    return At90sWriteStrobe(false);
}

int At90sReadFuses()
{
    int result = 0;
    const auto power = At90sPowerUp(ModeRead, result);
    return result;
}

int At90sProgramFuses()
{
    // A fuse to be programmed gets a 0 bit, every other bit is 1.
    const int32_t spen = Options().SpenFuse;
    const int32_t fstr = Options().FstrFuse;
    const int fuseByte = ~((spen == FuseProgrammed ? SpenBit : 0) | (fstr == FuseProgrammed ? FstrBit : 0)) & 0xFF;
    // The power-up reads the chip's fuses into the settings; whatever fails, the
    // settings go back to the chosen values, which the dialog still shows.
    const auto chosen = [spen, fstr](int result) {
        if (result != 1) {
            Options().SpenFuse = spen;
            Options().FstrFuse = fstr;
        }
        return result;
    };
    int result = 0;
    const auto power = At90sPowerUp(ModeProgram, result);
    if (result != 1)
        return chosen(-1);
    At90sLoad(LoadCommand, CommandWriteFuses);
    At90sLoad(LoadData, fuseByte);
    if (At90sWriteStrobe(false) != 1)
        return chosen(-1);
    std::array<int32_t, 3> signature{};
    At90sReadIdAndFuses(signature);
    return chosen(Options().SpenFuse == spen && Options().FstrFuse == fstr ? 1 : -1);
}

const FamilyModule At90sModule = {
    .Tag = "At90s",
    .Run = At90sRun,
    .Program = At90sProgram,
    .Erase = At90sErase,
    .Secure = At90sSecure,
    .OptionName = "At90sOption",
    .Option = At90sOption,
    .ResetState = ResetAt90sState,
    .Facts = {.FailureAddresses = At90sFailureAddresses},
};

} // namespace velora
