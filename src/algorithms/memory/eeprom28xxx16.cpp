// SPDX-License-Identifier: GPL-3.0-or-later
//
// Eeprom28xxx16 (algorithm 5): 16-bit page EEPROMs through the page engine of
// the eeprom28w image. Pages go into the FIFO as data only, at sequential
// addresses from the counter; the protection commands go in with their
// addresses. A part with software data protection has it turned off before
// programming and, with DataProtectionMode Enable, turned on again afterwards
// by a protected write of its first page.
//
// The Single write kind, which this module has no routine for, and any kind but
// Polling fail before the socket is powered instead of passing with nothing
// written; so does a page length of 0 or above the save area. Pages end at the
// device page, ChipEnd and the buffer window (page_eeprom_common.h).
#include "algorithms/common/frame.h"
#include "algorithms/memory/page_eeprom.h"
#include "algorithms/memory/page_eeprom_common.h"
#include "buffer/buffer_helpers.h"
#include "buffer/buffer_state.h"
#include "buffer/step_handlers.h"
#include "buffer/step_state.h"
#include "core/config_options.h"
#include "device/device_record.h"
#include "link/link_state.h"
#include "link/registers.h"
#include "link/supply.h"

#include <array>
#include <cstdint>
#include <iterator>
#include <span>

namespace velora {

namespace {

using namespace page_eeprom;

constexpr int kLowVoltageImage = 315; // the 3.3 V socket range
constexpr int kLowVoltageVcc = 33;

struct Entry {
    uint32_t Address;
    uint32_t Data;
};

// clang-format off
constexpr Entry kProtectedWrite[] = {{0x5555, 0xAAAA}, {0xAAAA, 0x5555}, {0x5555, 0xA0A0}};
constexpr Entry kProtectionOff[]  = {{0x5555, 0xAAAA}, {0xAAAA, 0x5555}, {0x5555, 0x8080},
                                     {0x5555, 0xAAAA}, {0xAAAA, 0x5555}, {0x5555, 0x2020}};
constexpr Entry kChipErase[]      = {{0x5555, 0xAAAA}, {0x2AAA, 0x5555}, {0x5555, 0x8080},
                                     {0x5555, 0xAAAA}, {0x2AAA, 0x5555}, {0x5555, 0x1010}};
// clang-format on

// Whether FIFO entries carry their address, for one entry call.
struct Eeprom28xxx16Pass {
    bool Addressed = false;
};

auto Eeprom28xxx16Power(int mode)
{
    const int vcc = ModeVcc(mode);
    if (Device.DownloadNumber == kLowVoltageImage)
        PowerSocket(1, kLowVoltageVcc, kModeWordIdle);
    else
        PowerSocket(0, vcc, kModeWordIdle);
    SwitchVcc(kOn, vcc);
    Link.DelayMsOp(100);
    return PowerScope(UnpowerSocket, vcc);
}

void ReadWord()
{
    WriteReg(Reg::ControlLines, kLinesRead);
    const int low = ReadReg(Reg::DataLow);
    Step.ChipData = low + 256 * ReadReg(Reg::DataHigh);
    WriteReg(Reg::ControlLines, kLinesIdle);
}

void FifoPut(const Eeprom28xxx16Pass& pass, uint32_t address, uint32_t word)
{
    if (pass.Addressed) {
        WriteReg(Reg::Fifo, Bits(address, 0));
        WriteReg(Reg::Fifo, Bits(address, 8));
    }
    WriteReg(Reg::Fifo, Bits(word, 0));
    WriteReg(Reg::Fifo, Bits(word, 8));
}

void StartPage(const Eeprom28xxx16Pass& pass, uint32_t count)
{
    StartEngine(pass.Addressed ? kModeEngineAddressed : kModeEngineData, count);
}

void LoadPage(const Eeprom28xxx16Pass& pass, uint32_t page, uint32_t length)
{
    WriteReg(Reg::EngineMode, kModeIdle);
    LatchControl();
    const auto step = static_cast<uint32_t>(Step.AddressStep);
    for (uint32_t i = 0; i < length; ++i) {
        Step.BufferData = BufferUnitAt<UnitWidth::Word>(Step.BufferIndex + i * step);
        FifoPut(pass, page + i, static_cast<uint32_t>(Step.BufferData));
    }
    FifoPut(pass, page + length - 1, static_cast<uint32_t>(Step.BufferData));
}

// The page at the counter; on a failure BufferIndex is left on its last word.
int WritePage(const Eeprom28xxx16Pass& pass, uint32_t page, uint32_t length)
{
    int result = -1;
    for (int attempt = 0; attempt < kPageAttempts && result != 1; ++attempt) {
        if (attempt > 0)
            Link.DelayMsOp(100);
        LoadPage(pass, page, length);
        StartPage(pass, length);
        if (!pass.Addressed)
            SetAddress(page + length - 1);
        result = PollSockets(ReadWord);
        if (!pass.Addressed)
            SetAddress(result == 1 ? page + length : page);
    }
    const auto step = static_cast<uint32_t>(Step.AddressStep);
    Step.BufferIndex += length * step - (result == 1 ? 0 : step);
    return result;
}

// The protection sequence (protected write when `on`, else protection off)
// followed by the device's first page as it reads.
void SdpCommand(Eeprom28xxx16Pass& pass, bool on, uint32_t length)
{
    std::array<uint16_t, kSaveUnits> save{};
    WriteReg(Reg::AddressLow, 0);
    WriteReg(Reg::AddressMid, 0);
    WriteReg(Reg::AddressHigh, 0);
    WriteReg(Reg::SocketMask, SocketSelect(0));
    WriteReg(Reg::ControlLines, kLinesRead);
    WriteReg(Reg::EngineMode, kModeReadStep);
    for (uint32_t i = 0; i < length; ++i) {
        const int low = ReadReg(Reg::DataLow);
        save[i] = static_cast<uint16_t>(low + 256 * ReadReg(Reg::DataHigh));
    }
    WriteReg(Reg::EngineMode, kModeIdle);
    WriteReg(Reg::ControlLines, kLinesIdle);
    WriteReg(Reg::SocketMask, kAllSockets);
    pass.Addressed = true;
    LatchControl();
    const std::span<const Entry> sequence = on ? std::span<const Entry>(kProtectedWrite) : kProtectionOff;
    for (const Entry& e : sequence)
        FifoPut(pass, e.Address, e.Data);
    for (uint32_t i = 0; i < length; ++i)
        FifoPut(pass, i, save[i]);
    Step.BufferData = save[length - 1];
    FifoPut(pass, length - 1, save[length - 1]);
    StartPage(pass, length + static_cast<uint32_t>(sequence.size()));
    PollSockets(ReadWord);
    pass.Addressed = false;
}

int Eeprom28xxx16Program()
{
    if (!KindSupported(false))
        return -1;
    const auto length = static_cast<uint32_t>(std::max(Device.PageSize, 0));
    if (!PageLengthFits(length))
        return -1;
    Eeprom28xxx16Pass pass;
    const auto power = Eeprom28xxx16Power(ModeProgram);
    if (HasSdp())
        SdpCommand(pass, false, length);
    if (PagePass(length, [&pass](uint32_t page, uint32_t span) { return WritePage(pass, page, span); }) != 1)
        return -1;
    if (HasSdp() && PageEeprom.DataProtectionMode == DataProtectionEnable)
        SdpCommand(pass, true, length);
    return 1;
}

int Eeprom28xxx16Run(int mode)
{
    const auto power = Eeprom28xxx16Power(ModeRead);
    ReadPassSetup(kModeWordReadStep);
    return ReadPass<UnitWidth::Word>(mode, [](uint32_t a, bool) {
        if ((a & 0xFFFF) == 0)
            WriteReg(Reg::AddressHigh, Bits(a, 16));
        const int low = ReadReg(Reg::DataLow);
        Step.ChipData = low + 256 * ReadReg(Reg::DataHigh);
    });
}

// Reported as done without reading the device back, unless the module stopped
// answering.
int Eeprom28xxx16Erase()
{
    Eeprom28xxx16Pass pass;
    const auto power = Eeprom28xxx16Power(ModeProgram);
    WriteReg(Reg::SocketMask, kAllSockets);
    pass.Addressed = true;
    LatchControl();
    for (const Entry& e : kChipErase)
        FifoPut(pass, e.Address, e.Data);
    StartPage(pass, static_cast<uint32_t>(std::size(kChipErase)));
    Link.DelayMsOp(20);
    return Link.LinkLost ? -1 : 1;
}

int Eeprom28xxx16Option()
{
    ShowOptProtect();
    return 1;
}

} // namespace

const FamilyModule Eeprom28xxx16Module = {
    .Tag = "Eeprom28xxx16",
    .Run = Eeprom28xxx16Run,
    .Program = Eeprom28xxx16Program,
    .Erase = Eeprom28xxx16Erase,
    .Secure = nullptr,
    .OptionName = "Eeprom28xxx16Option",
    .Option = Eeprom28xxx16Option,
};

} // namespace velora
