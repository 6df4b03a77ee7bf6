// SPDX-License-Identifier: GPL-3.0-or-later
//
// Eeprom25xxx (algorithm 13): SPI serial EEPROMs with the usual instruction set
// (write enable 06h, read status 05h, write status 01h, read 03h, write 02h).
// One read or write instruction serves a page. The image: register 0 the select
// and control lines (07h idle, 06h selected), register 4 powers the engine's
// lines, register 6 the byte shifted out and in, register 7 runs eight clocks and
// reads busy (bit 1) and the chip's data-out line (bit 0).
//
// Variant bit 0: two address bytes (else one, address bit 8 in bit 3 of the
// instruction); bit 1: the end of a write shows on data out after one read-status
// instruction (else the status is read until bit 0 clears). SubVariant 99 waits a
// fixed PulseWidth instead of polling; SubVariant 1 and 2 lay the status register
// out for the dialog (block protect and WPEN, or three block-lock bits).
//
// A read pass stops each instruction at ChipEnd, so a range that ends inside a
// page neither stores past the range nor compares bytes outside it. A program
// pass that starts inside a page writes a short first page up to the boundary.
#include "algorithms/memory/serial_eeprom.h"
#include "algorithms/memory/serial_engine.h"
#include "buffer/step_handlers.h"
#include "buffer/step_state.h"
#include "core/config_options.h"
#include "core/log.h"
#include "core/window_interface.h"
#include "device/device_record.h"
#include "link/link_state.h"
#include "link/registers.h"
#include "link/supply.h"

#include <algorithm>

namespace velora {

namespace {

// Registers of the "spi" image.
constexpr int RegSpiSelect = 0; // bit 0 select (low active), bits 1-2 control lines
constexpr int RegSpiLines = 3;
constexpr int RegSpiPower = 4;  // 1 while the device is powered
constexpr int RegSpiShift = 6;  // byte shifted out / in
constexpr int RegSpiEngine = 7; // 8 runs eight clocks / bit 1 busy, bit 0 data out

constexpr int kIdle = 0x07;
constexpr int kSelected = 0x06;

constexpr int OpWriteEnable = 0x06;
constexpr int OpReadStatus = 0x05;
constexpr int OpWriteStatus = 0x01;
constexpr int OpRead = 0x03;
constexpr int OpWrite = 0x02;

constexpr int kFixedWriteTime = 99;
constexpr int kReadyPolls = 200;
constexpr uint32_t kReadyPollUs = 100;

constexpr int kOn = 1;
constexpr int kOff = 0;

void Send(uint32_t value)
{
    WriteReg(RegSpiShift, static_cast<int>(value & 0xFF));
    WriteReg(RegSpiEngine, 8);
    WaitSerialEngine(RegSpiEngine);
}

// The engine shifts in while it shifts out.
void Receive()
{
    WriteReg(RegSpiEngine, 8);
    WaitSerialEngine(RegSpiEngine);
    Step.ChipData = ReadReg(RegSpiShift);
}

void Eeprom25xxxHeader(uint32_t a, int op)
{
    if (Device.Variant & 1) {
        Send(static_cast<uint32_t>(op));
        Send(a >> 8);
    } else {
        Send(static_cast<uint32_t>(op) | ((a & 0x100) >> 5));
    }
    Send(a);
}

void Eeprom25xxxPowerUp(int mode)
{
    SerialEeprom.PageSize = Device.PageSize;
    Step.ProgressInterval = 16;
    SerialEeprom.Vcc = mode == ModeProgram ? Device.Vccp / 10 : Step.StepVcc;
    PrepareSocket(0, SerialEeprom.Vcc);
    SetVoltages(0, 0, 0, 0);
    ConnectGround(kOn);
    Link.DelayMsOp(100);
    WriteReg(RegSpiSelect, kIdle);
    WriteReg(RegSpiLines, 0x0C);
    SwitchVcc(kOn, SerialEeprom.Vcc);
    WriteReg(RegSpiPower, 1);
    Link.DelayMsOp(100);
}

void Eeprom25xxxPowerDown()
{
    WriteReg(RegSpiSelect, kIdle);
    WriteReg(RegSpiPower, 0);
    SwitchVcc(kOff, SerialEeprom.Vcc);
    ConnectGround(kOff);
    ResetProgrammer();
}

void Eeprom25xxxWriteEnable()
{
    WriteReg(RegSpiSelect, kSelected);
    Send(OpWriteEnable);
    WriteReg(RegSpiSelect, kIdle);
}

// The end of a write: a fixed wait, the status read until bit 0 clears (the
// chip repeats its status while it stays selected, so every poll sends the
// instruction byte again and reads the next status byte), or data out watched
// after one read-status instruction. 200 polls 100 us apart at most.
int Eeprom25xxxWaitWrite()
{
    if (Device.SubVariant == kFixedWriteTime) {
        Link.DelayPulseUsOp(static_cast<uint32_t>(Device.PulseWidth));
        return Link.LinkLost ? -1 : 1;
    }
    WriteReg(RegSpiSelect, kSelected);
    bool ready = false;
    if (!(Device.Variant & 2)) {
        for (int poll = 0; poll < kReadyPolls && !ready && !Link.LinkLost; ++poll) {
            Link.DelayUsOp(kReadyPollUs);
            Send(OpReadStatus);
            Receive();
            ready = (Step.ChipData & 1) == 0;
        }
    } else {
        Send(OpReadStatus);
        for (int poll = 0; poll < kReadyPolls && !ready && !Link.LinkLost; ++poll) {
            Link.DelayUsOp(kReadyPollUs);
            ready = (ReadReg(RegSpiEngine) & 1) == 0;
        }
        Receive();
    }
    WriteReg(RegSpiSelect, kIdle);
    return ready && !Link.LinkLost ? 1 : -1;
}

int Eeprom25xxxRun(int mode)
{
    if (!SerialPageSizeUsable(Device.PageSize))
        return -1;
    Eeprom25xxxPowerUp(ModeRead);
    const int result = ForEachSerialPage(SerialEeprom.PageSize, [mode](uint32_t a, uint32_t n) {
        const uint32_t count = std::min<uint32_t>(n, Config.ChipEnd - a + 1);
        WriteReg(RegSpiSelect, kSelected);
        Eeprom25xxxHeader(a, OpRead);
        for (uint32_t i = 0; i < count; ++i) {
            Receive();
            if (StepByte(mode) == -1 || !SerialPageMoved(mode))
                return -1;
        }
        WriteReg(RegSpiSelect, kIdle);
        return 1;
    });
    Eeprom25xxxPowerDown();
    return result;
}

int Eeprom25xxxProgram()
{
    if (!SerialPageSizeUsable(Device.PageSize))
        return -1;
    Eeprom25xxxPowerUp(ModeProgram);
    const int result = ForEachSerialPage(SerialEeprom.PageSize, [](uint32_t a, uint32_t n) {
        Eeprom25xxxWriteEnable();
        WriteReg(RegSpiSelect, kSelected);
        Eeprom25xxxHeader(a, OpWrite);
        for (uint32_t i = 0; i < n; ++i) {
            Step.BufferData = SerialWindowByte(i);
            Send(static_cast<uint32_t>(Step.BufferData));
        }
        // The device starts its write cycle when it is deselected.
        WriteReg(RegSpiSelect, kIdle);
        if (Eeprom25xxxWaitWrite() != 1)
            return -1;
        Step.BufferIndex += n;
        return SerialPageMoved(ModeProgram) ? 1 : -1;
    });
    Eeprom25xxxPowerDown();
    return result;
}

} // namespace

int Eeprom25xxxReadStatus()
{
    Eeprom25xxxPowerUp(ModeRead);
    WriteReg(RegSpiSelect, kSelected);
    Send(OpReadStatus);
    Receive();
    if (!Link.LinkLost)
        LogMessage(" Status Register : %02x", static_cast<unsigned>(Step.ChipData) & 0xFF);
    WriteReg(RegSpiSelect, kIdle);
    Eeprom25xxxPowerDown();
    if (Link.LinkLost)
        return -1;
    const auto status = static_cast<uint32_t>(Step.ChipData);
    if (Device.SubVariant == 2) {
        SerialEeprom.Eeprom25xxxBlockProtect = status & 7;
    } else {
        SerialEeprom.Eeprom25xxxBlockProtect = (status >> 2) & 3;
        SerialEeprom.Eeprom25xxxWpen = (status >> 7) & 1;
    }
    return 1;
}

int Eeprom25xxxWriteStatus()
{
    uint32_t v = SerialEeprom.Eeprom25xxxBlockProtect;
    if (Device.SubVariant != 2) {
        v <<= 2;
        if (Device.SubVariant == 1)
            v |= SerialEeprom.Eeprom25xxxWpen << 7;
    }
    Step.BufferData = static_cast<int32_t>(v & 0xFF);
    Eeprom25xxxPowerUp(ModeProgram);
    Eeprom25xxxWriteEnable();
    WriteReg(RegSpiSelect, kSelected);
    Send(OpWriteStatus);
    Send(v);
    WriteReg(RegSpiSelect, kIdle);
    const int result = Eeprom25xxxWaitWrite();
    Eeprom25xxxPowerDown();
    SerialEeprom.LastOptionResult = result;
    return result;
}

void ShowOpt25xxx()
{
    Window().ShowOptionDialog(OptionDialog::BlockProtect25xxx);
}

int Eeprom25xxxOption()
{
    SerialEeprom.LastOptionResult = 0;
    ShowOpt25xxx();
    return SerialEeprom.LastOptionResult;
}

const FamilyModule Eeprom25xxxModule = {"Eeprom25xxx", Eeprom25xxxRun,      Eeprom25xxxProgram, nullptr,
                                        nullptr,       "Eeprom25xxxOption", Eeprom25xxxOption};

} // namespace velora
