// SPDX-License-Identifier: GPL-3.0-or-later
//
// Eeprom28xxx (algorithm 1): byte-wide page EEPROMs through the page engine of
// the eeprom28 image. A page goes into the engine's FIFO as entries of address
// and data (behind the three-cycle protected-write prefix on parts with
// software data protection) and out to the device in one burst; the last byte
// is then polled until it reads back. The module also sends the protection-off,
// chip-erase and boot-block sequences, and reads the boot-block status in the
// identification mode for the data protection dialog.
//
// A write kind other than Single and Polling, and a page length of 0 or above
// the save area, are refused before the socket is powered (they would write
// nothing, or never advance). A page that fails leaves BufferIndex on its polled
// last byte, so the failure report names the byte whose values it shows. Pages
// end at the device page, ChipEnd and the buffer window (page_eeprom_common.h).
#include "algorithms/common/frame.h"
#include "algorithms/memory/page_eeprom.h"
#include "algorithms/memory/page_eeprom_common.h"
#include "buffer/buffer_state.h"
#include "buffer/step_handlers.h"
#include "buffer/step_state.h"
#include "core/config_options.h"
#include "core/log.h"
#include "core/window_interface.h"
#include "device/device_record.h"
#include "link/link_state.h"
#include "link/registers.h"
#include "link/supply.h"

#include <array>
#include <cstdint>
#include <iterator>

namespace velora {

PageEepromState PageEeprom;

namespace {

using namespace page_eeprom;

// (address, data) pairs; the sequences start at the offsets below, counted in
// words, two per pair.
// clang-format off
constexpr uint32_t SdpCommandTable[] = {
    /*  0 protected write prefix */ 0x5555, 0xAA, 0x2AAA, 0x55, 0x5555, 0xA0,
    /*  6 protection off         */ 0x5555, 0xAA, 0x2AAA, 0x55, 0x5555, 0x80, 0x5555, 0xAA, 0x2AAA, 0x55, 0x5555, 0x20,
    /* 18 chip erase             */ 0x5555, 0xAA, 0x2AAA, 0x55, 0x5555, 0x80, 0x5555, 0xAA, 0x2AAA, 0x55, 0x5555, 0x10,
    /* 30 not used               */ 0x5555, 0xAA, 0x2AAA, 0x55, 0x5555, 0x80, 0x5555, 0xAA, 0x2AAA, 0x55, 0x5555, 0x60,
    /* 42 identification exit    */ 0x5555, 0xAA, 0x2AAA, 0x55, 0x5555, 0xF0,
    /* 48 lower boot lockout     */ 0x5555, 0xAA, 0x2AAA, 0x55, 0x5555, 0x80, 0x5555, 0xAA, 0x2AAA, 0x55, 0x5555, 0x40, 0x0000, 0x00,
    /* 62 upper boot lockout     */ 0x5555, 0xAA, 0x2AAA, 0x55, 0x5555, 0x80, 0x5555, 0xAA, 0x2AAA, 0x55, 0x5555, 0x40, 0xFFFF, 0xFF,
    /* 76 boot block unlock      */ 0x5555, 0xAA, 0x2AAA, 0x55, 0x5555, 0x80, 0x5555, 0xAA, 0x2AAA, 0x55, 0x5555, 0x40, 0x2AAA, 0xAA,
    /* 90 identification entry   */ 0x5555, 0xAA, 0x2AAA, 0x55, 0x5555, 0x90,
};
// clang-format on
static_assert(std::size(SdpCommandTable) == 96);

constexpr int kProtectedWrite = 0;
constexpr int kProtectionOff = 6;
constexpr int kChipErase = 18;
constexpr int kIdExit = 42;
constexpr int kLowerLockout = 48;
constexpr int kUpperLockout = 62;
constexpr int kUnlock = 76;
constexpr int kIdEntry = 90;
constexpr int kUpperBlockHigh = 0x0F; // register 2 for the upper boot block
constexpr uint32_t kUpperStatusAddress = 0xFFF2;
constexpr uint8_t kLockoutOff = 0xFE;
constexpr uint8_t kLockoutOn = 0xFF;

constexpr int kSingle = kProgAlgSingle;

// The page length of this device: PageSize, or 1 in the Single kind with a
// write time.
uint32_t Eeprom28xxxPageLength()
{
    if (Device.ProgramAlgorithm == kSingle && Device.PulseWidth != 0)
        return 1;
    return static_cast<uint32_t>(std::max(Device.PageSize, 0));
}

void Eeprom28xxxPowerDown(int vcc)
{
    UnpowerSocket(vcc);
    ResetProgrammer();
}

auto Eeprom28xxxPower(int mode)
{
    const int vcc = ModeVcc(mode);
    PowerSocket(0, vcc, kModeIdle);
    SwitchVcc(kOn, vcc);
    Link.DelayMsOp(20);
    return PowerScope(Eeprom28xxxPowerDown, vcc);
}

void Eeprom28xxxReadByte()
{
    WriteReg(Reg::ControlLines, kLinesRead);
    Step.ChipData = ReadReg(Reg::DataLow);
    WriteReg(Reg::ControlLines, kLinesIdle);
}

void Eeprom28xxxFifoPut(uint32_t address, uint32_t data)
{
    WriteReg(Reg::Fifo, Bits(address, 0));
    WriteReg(Reg::Fifo, Bits(address, 8));
    WriteReg(Reg::Fifo, Bits(data, 0));
}

void Eeprom28xxxFifoCommands(int offset, int cycles)
{
    for (int i = 0; i < cycles; ++i)
        Eeprom28xxxFifoPut(SdpCommandTable[offset + 2 * i], SdpCommandTable[offset + 2 * i + 1]);
}

void Eeprom28xxxSendCommands(int offset, int cycles)
{
    LatchControl();
    Eeprom28xxxFifoCommands(offset, cycles);
}

// The page's entries, the last one twice (the engine count leaves the copy
// out); BufferData is then the page's last byte.
void Eeprom28xxxLoadPage(uint32_t page, uint32_t length)
{
    WriteReg(Reg::EngineMode, kModeIdle);
    LatchControl();
    if (HasSdp())
        Eeprom28xxxFifoCommands(kProtectedWrite, 3);
    const auto step = static_cast<uint32_t>(Step.AddressStep);
    for (uint32_t i = 0; i < length; ++i) {
        Step.BufferData = Buffer.BufferWindow[Step.BufferIndex + i * step];
        Eeprom28xxxFifoPut(page + i, static_cast<uint32_t>(Step.BufferData));
    }
    Eeprom28xxxFifoPut(page + length - 1, static_cast<uint32_t>(Step.BufferData));
}

void Eeprom28xxxStartPage(uint32_t count)
{
    StartEngine(kModeEngineAddressed, count);
}

// Every socket in turn reads its last byte back as BufferData.
int Eeprom28xxxPollSockets()
{
    return PollSockets(Eeprom28xxxReadByte);
}

uint32_t Eeprom28xxxEngineCount(uint32_t length)
{
    return HasSdp() ? length + 3 : length;
}

int Eeprom28xxxWritePagePolling(uint32_t page, uint32_t length)
{
    for (int attempt = 0; attempt < kPageAttempts; ++attempt) {
        if (attempt > 0)
            Link.DelayMsOp(100);
        Eeprom28xxxLoadPage(page, length);
        Eeprom28xxxStartPage(Eeprom28xxxEngineCount(length));
        if (Eeprom28xxxPollSockets() == 1)
            return 1;
    }
    return -1;
}

int Eeprom28xxxWritePageSingle(uint32_t page, uint32_t length)
{
    Eeprom28xxxLoadPage(page, length);
    Eeprom28xxxStartPage(Eeprom28xxxEngineCount(length));
    const auto width = static_cast<uint32_t>(std::max(Device.PulseWidth, 0));
    if (width < 1000)
        Link.DelayUsOp(width);
    else
        Link.DelayMsOp(width / 1000);
    SetAddress(page + length - 1);
    Eeprom28xxxReadByte();
    SetAddress(page + length);
    return Step.ChipData == Step.BufferData ? 1 : -1;
}

// The device's first page (from socket 0) read back and written again to every
// socket behind the protection-off sequence, its 6 cycles counted by the engine.
int Eeprom28xxxRewriteFirstPage(uint32_t length)
{
    std::array<uint8_t, kSaveUnits> save{};
    WriteReg(Reg::AddressLow, 0);
    WriteReg(Reg::AddressMid, 0);
    WriteReg(Reg::AddressHigh, 0);
    WriteReg(Reg::SocketMask, SocketSelect(0));
    WriteReg(Reg::ControlLines, kLinesRead);
    WriteReg(Reg::EngineMode, kModeReadStep);
    for (uint32_t i = 0; i < length; ++i)
        save[i] = static_cast<uint8_t>(ReadReg(Reg::DataLow));
    WriteReg(Reg::EngineMode, kModeIdle);
    WriteReg(Reg::ControlLines, kLinesIdle);
    WriteReg(Reg::SocketMask, kAllSockets);
    Eeprom28xxxSendCommands(kProtectionOff, 6);
    for (uint32_t i = 0; i < length; ++i)
        Eeprom28xxxFifoPut(i, save[i]);
    Step.BufferData = save[length - 1];
    Eeprom28xxxFifoPut(length - 1, save[length - 1]);
    Eeprom28xxxStartPage(length + 6);
    return Eeprom28xxxPollSockets();
}

int Eeprom28xxxProgram()
{
    if (!KindSupported(true))
        return -1;
    const uint32_t length = Eeprom28xxxPageLength();
    if (!PageLengthFits(length))
        return -1;
    const bool single = Device.ProgramAlgorithm == kSingle;
    Step.ProgressInterval = Device.PulseWidth >= 5000 && single ? 16 : 256;
    const auto power = Eeprom28xxxPower(ModeProgram);
    const auto step = static_cast<uint32_t>(Step.AddressStep);
    const int result = PagePass(length, [&](uint32_t page, uint32_t span) {
        const int written = single ? Eeprom28xxxWritePageSingle(page, span) : Eeprom28xxxWritePagePolling(page, span);
        Step.BufferIndex += written == 1 ? span * step : (span - 1) * step;
        return written;
    });
    if (result != 1)
        return -1;
    if (HasSdp() && PageEeprom.DataProtectionMode == DataProtectionDisable)
        Eeprom28xxxRewriteFirstPage(length);
    return 1;
}

int Eeprom28xxxRun(int mode)
{
    const auto power = Eeprom28xxxPower(mode);
    ReadPassSetup(kModeReadStep);
    return ReadPass(mode, [](uint32_t a, bool) {
        if ((a & 0xFFFF) == 0)
            WriteReg(Reg::AddressHigh, Bits(a, 16));
        if (Config.GangAdapter == 1)
            WriteReg(Reg::ControlLines, kLinesRead);
        Step.ChipData = ReadReg(Reg::DataLow);
    });
}

// Reported as done without reading the device back, unless the module stopped
// answering.
int Eeprom28xxxErase()
{
    const auto power = Eeprom28xxxPower(ModeProgram);
    WriteReg(Reg::EngineMode, kModeIdle);
    WriteReg(Reg::ControlLines, kLinesIdle);
    WriteReg(Reg::SocketMask, kAllSockets);
    Eeprom28xxxSendCommands(kChipErase, 6);
    Eeprom28xxxStartPage(6);
    Link.DelayMsOp(20);
    return Link.LinkLost ? -1 : 1;
}

// Registers 2, 5, 4 and 3 before a command sequence of the dialog.
void Eeprom28xxxCommandSetup()
{
    WriteReg(Reg::EngineMode, kModeIdle);
    WriteReg(Reg::ControlLines, kLinesIdle);
    WriteReg(Reg::SocketMask, kAllSockets);
}

int Eeprom28xxxOption()
{
    ShowOptProtect();
    return 1;
}

} // namespace

void Eeprom28xxxWriteBootLockout(int kind)
{
    const auto power = Eeprom28xxxPower(ModeProgram);
    WriteReg(Reg::AddressHigh, 0x00);
    Eeprom28xxxCommandSetup();
    if (kind == BootLockoutLower) {
        Eeprom28xxxSendCommands(kLowerLockout, 7);
    } else if (kind == BootLockoutUpper) {
        Eeprom28xxxSendCommands(kUpperLockout, 7);
        WriteReg(Reg::AddressHigh, kUpperBlockHigh);
    } else {
        Eeprom28xxxSendCommands(kUnlock, 7);
    }
    Eeprom28xxxStartPage(7);
    Link.DelayMsOp(20);
}

std::array<int32_t, 4> Eeprom28xxxReadBootStatus()
{
    std::array<int32_t, 4> out{};
    const auto power = Eeprom28xxxPower(ModeProgram);
    Eeprom28xxxCommandSetup();
    Eeprom28xxxSendCommands(kIdEntry, 3);
    Eeprom28xxxStartPage(3);
    Link.DelayMsOp(20);
    for (uint32_t a = 0; a < 3; ++a) {
        SetAddress(a);
        Eeprom28xxxReadByte();
        out[a] = Step.ChipData;
    }
    SetAddress(kUpperStatusAddress);
    WriteReg(Reg::AddressHigh, kUpperBlockHigh);
    Eeprom28xxxReadByte();
    out[3] = Step.ChipData;
    Eeprom28xxxSendCommands(kIdExit, 3);
    Eeprom28xxxStartPage(3);
    Link.DelayMsOp(20);
    return out;
}

const char* BootStatusText(int32_t value)
{
    switch (value) {
    case kLockoutOff: return "Lockout Deactivated.";
    case kLockoutOn: return "Lockout Activated.";
    default: return "Unknown.";
    }
}

void Eeprom28xxxShowBootStatus()
{
    const std::array<int32_t, 4> status = Eeprom28xxxReadBootStatus();
    LogMessage("Lower(First) Boot Block: %s", BootStatusText(status[2]));
    LogMessage(" Upper(Last) Boot Block: %s", BootStatusText(status[3]));
}

void ShowOptProtect()
{
    Window().ShowOptionDialog(kOptProtectForm);
}

const FamilyModule Eeprom28xxxModule = {
    .Tag = "Eeprom28xxx",
    .Run = Eeprom28xxxRun,
    .Program = Eeprom28xxxProgram,
    .Erase = Eeprom28xxxErase,
    .Secure = nullptr,
    .OptionName = "Eeprom28xxxOption",
    .Option = Eeprom28xxxOption,
    .ProgramEncryption = nullptr,
    .ResetState = ResetPrivateState<PageEeprom>,
};

} // namespace velora
