// SPDX-License-Identifier: GPL-3.0-or-later
//
// BootstrapMcu (algorithm 120): microcontrollers that start in a bootstrap mode.
// After power-up the part waits for FFh on its serial input (register 1), then
// for the talker of its subtype (BootstrapSubtypeTable, by Variant), which it
// runs; the module then feeds or collects the window bytes through the image's
// handshake (register 2 the data byte and, read, the busy bit; register 3 the
// strobe; register 0 the byte read). No addresses are sent: the talker takes and
// gives the bytes in ascending address order, so a ChipStart past the start of
// the first window is refused, as a Variant beyond the table and a talker
// section that cannot be read are, before the part is powered. The buffer goes
// with the chip range from BufferStart on: every address of the walk, in a
// window or not, moves BufferIndex past its unit, and the next page comes into
// the window before the unit that needs it. Erase erases the
// EEPROM window only: a row without one has nothing to erase, and an erase is
// done only when the talker answers after it.
#include "algorithms/mcu/bootstrap_mcu.h"

#include "algorithms/common/frame.h"
#include "algorithms/mcu/loader_mcu.h"
#include "algorithms/mcu/mcu_memory_range.h"
#include "buffer/buffer_state.h"
#include "buffer/step_handlers.h"
#include "buffer/step_state.h"
#include "core/config_options.h"
#include "core/entry_types.h"
#include "core/log.h"
#include "device/device_record.h"
#include "device/library.h"
#include "link/link_state.h"
#include "link/registers.h"
#include "link/supply.h"

#include <algorithm>
#include <array>
#include <iterator>

namespace velora {

namespace {

enum class Pass : uint8_t { Read, Program, Erase };

enum class Window : uint8_t { None, Eeprom, Eprom };

/// The subtype of the entry under way.
struct BootstrapEntry {
    const BootstrapSubtypeRecord* Row = nullptr;
};
BootstrapEntry Bootstrap;

constexpr int kReadyReads = 10000;
constexpr int kRowVppPin13 = 13;

bool Counts(int32_t start, int32_t end)
{
    return start != 0 && end != 0;
}

Window WindowOf(uint32_t a)
{
    const BootstrapSubtypeRecord& r = *Bootstrap.Row;
    const auto in = [a](int32_t start, int32_t end) {
        return Counts(start, end) && a >= static_cast<uint32_t>(start) && a <= static_cast<uint32_t>(end);
    };
    if (in(r.EepromStart, r.EepromEnd))
        return Window::Eeprom;
    if (in(r.Eprom2Start, r.Eprom2End) || in(r.EpromStart, r.EpromEnd))
        return Window::Eprom;
    return Window::None;
}

/// The lowest and the highest address of the windows the row has.
std::pair<uint32_t, uint32_t> WindowSpan()
{
    const BootstrapSubtypeRecord& r = *Bootstrap.Row;
    uint32_t first = UINT32_MAX;
    uint32_t last = 0;
    for (const auto& [start, end] : {std::pair{r.EepromStart, r.EepromEnd}, std::pair{r.Eprom2Start, r.Eprom2End},
                                     std::pair{r.EpromStart, r.EpromEnd}})
        if (Counts(start, end)) {
            first = std::min(first, static_cast<uint32_t>(start));
            last = std::max(last, static_cast<uint32_t>(end));
        }
    return {first, last};
}

int TalkerOf(Pass pass)
{
    const BootstrapSubtypeRecord& r = *Bootstrap.Row;
    return pass == Pass::Read ? r.ReadLoader : pass == Pass::Program ? r.ProgramLoader : r.EraseLoader;
}

bool BootstrapBegin(Pass pass)
{
    Bootstrap = BootstrapEntry{};
    if (Device.Variant >= std::size(kBootstrapSubtypeTable)) {
        RefuseStep(" Variant %d is not one of the %zu rows of this device's table.", Device.Variant,
                   std::size(kBootstrapSubtypeTable));
        return false;
    }
    Bootstrap.Row = &kBootstrapSubtypeTable[Device.Variant];
    const auto [first, last] = WindowSpan();
    if (pass != Pass::Erase && !SequentialChipRangeServed(first, last))
        return false;
    const int talker = TalkerOf(pass);
    const uint32_t length = OpenLibrarySection(talker);
    if (length == 0) {
        RefuseStep(" The talker of this device (library section %d) cannot be read.", talker);
        return false;
    }
    // A short section would be sent padded with zeros: a talker that is not the one.
    if (length < static_cast<uint32_t>(std::max<int32_t>(Bootstrap.Row->LoaderLength, 0))) {
        RefuseStep(" The talker of this device (library section %d) holds %u bytes, fewer than its %d.", talker, length,
                   Bootstrap.Row->LoaderLength);
        return false;
    }
    return true;
}

void SendByte(int b)
{
    Link.DelayUsOp(100);
    WriteReg(1, b & 0xFF);
    Link.DelayMsOp(2);
}

int WaitReady()
{
    for (int n = 0; n < kReadyReads && !Link.LinkLost; ++n)
        if ((ReadReg(2) & 0x01) == 0)
            return 1;
    return -1;
}

int SendData(int b)
{
    if (WaitReady() != 1)
        return -1;
    WriteReg(2, b & 0xFF);
    WriteReg(3, 0);
    Link.DelayUsOp(10);
    WriteReg(3, 1);
    return 1;
}

void ReadByte()
{
    Link.DelayUsOp(10);
    WriteReg(3, 0);
    Link.DelayUsOp(50);
    Step.ChipData = ReadReg(0);
    WriteReg(3, 1);
}

/// SubVariant 1 takes the programming voltage on pin 13 (channel 1) for row 13
/// and on pin 14 (channel 2) for the others; any other SubVariant on the
/// package's programming-voltage pin.
void ProgrammingVoltage(int on, int v)
{
    if (Device.SubVariant == 1) {
        if (Device.Variant == 13)
            SwitchSupply(1, kRowVppPin13, on, v);
        else
            SwitchSupply(2, 14, on, v);
        return;
    }
    SwitchVpp(on, v);
}

void BootstrapPowerDown(int)
{
    WriteReg(0, 0xE0);
    ProgrammingVoltage(0, 50);
    Link.DelayUsOp(100);
    SwitchVcc(0, 50);
    Link.DelayUsOp(100);
    WriteReg(0, 0);
}

PowerScope<void (*)(int)> BootstrapPowerUp(Pass pass)
{
    const int vcc = ModeVcc(pass == Pass::Program ? ModeProgram : ModeRead);
    PowerScope<void (*)(int)> power(BootstrapPowerDown, vcc);
    PrepareSocket(1, vcc);
    SetVoltages(127, 127, 0, 0);
    ConnectGround(1);
    Link.DelayMsOp(100);
    WriteReg(3, 1);
    WriteReg(0, 0xE8);
    SwitchVcc(1, vcc);
    Link.DelayMsOp(10);
    WriteReg(0, 0xE9);
    SendByte(0xFF);
    for (int32_t i = 0; i < Bootstrap.Row->LoaderLength; ++i)
        SendByte(LibraryByte(static_cast<uint32_t>(i)));
    return power;
}

int BootstrapMcuRun(int mode)
{
    if (!BootstrapBegin(Pass::Read))
        return -1;
    const auto power = BootstrapPowerUp(Pass::Read);
    return AddressPass([mode](uint32_t a, bool) {
        if (!MovePageWhenUsedUp(mode))
            return -1;
        if (WindowOf(a) == Window::None) {
            PassOverUnit(mode);
            return 1;
        }
        ReadByte();
        return StepByte(mode);
    });
}

int BootstrapMcuProgram()
{
    if (!BootstrapBegin(Pass::Program))
        return -1;
    const auto power = BootstrapPowerUp(Pass::Program);
    ProgrammingVoltage(1, DeviceVpp());
    const bool quickEeprom = Device.Variant == 4 || Device.Variant == 5;
    return AddressPass([quickEeprom](uint32_t a, bool) {
        if (!MovePageWhenUsedUp(ModeProgram))
            return -1;
        const Window window = WindowOf(a);
        if (window != Window::None) {
            if (Step.BufferIndex >= kWindowMoveBytes)
                return -1;
            Step.BufferData = Buffer.BufferWindow[Step.BufferIndex];
            if (SendData(Step.BufferData) != 1)
                return -1;
            Link.DelayMsOp(window == Window::Eeprom && !quickEeprom ? 15 : 2);
        }
        PassOverUnit(ModeProgram);
        return 1;
    });
}

int BootstrapMcuErase()
{
    const int variant = Device.Variant;
    if (variant == 1 || variant == 2 || variant == 3 || variant == 12) {
        LogMessage(" This function only erases the EEPROM portion!");
        LogMessage("%s", variant == 2 ? " (Address 0D80-0FFF)" : " (Address 0B600-0B7FF)");
    }
    // Nothing is done, so nothing is reported done.
    if (Device.Variant < std::size(kBootstrapSubtypeTable) &&
        !Counts(kBootstrapSubtypeTable[Device.Variant].EepromStart, kBootstrapSubtypeTable[Device.Variant].EepromEnd)) {
        LogMessage(" This device has no EEPROM: there is nothing to erase.");
        return 0;
    }
    if (!BootstrapBegin(Pass::Erase))
        return -1;
    const auto power = BootstrapPowerUp(Pass::Erase);
    Link.DelayMsOp(150);
    // The erase talker takes its busy bit down once the EEPROM is erased; an
    // empty socket, or a part that never ran the talker, leaves it up.
    if (WaitReady() == 1)
        return 1;
    if (!Link.LinkLost)
        LogMessage(" The part does not answer after the erase talker: the erase is not confirmed.");
    return -1;
}

void ResetBootstrapState()
{
    Bootstrap = BootstrapEntry{};
}

} // namespace

const FamilyModule BootstrapMcuFamily = {
    .Tag = "BootstrapMcu",
    .Run = BootstrapMcuRun,
    .Program = BootstrapMcuProgram,
    .Erase = BootstrapMcuErase,
    .Secure = nullptr,
    .OptionName = nullptr,
    .Option = nullptr,
    .ResetState = ResetBootstrapState,
};

} // namespace velora
