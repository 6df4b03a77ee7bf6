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
//
// A status-register write counts only when the register shows it: the write
// enable must show in the status first (a socket without an answering part
// reads the same status before and after it, the level the bias gives the
// undriven data-out line), and the bits written must read back after the write.
#include "algorithms/common/frame.h"
#include "algorithms/memory/serial_eeprom.h"
#include "algorithms/memory/serial_eeprom_registers.h"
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

using Reg = SpiRegisters;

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
    WriteReg(Reg::Shift, static_cast<int>(value & 0xFF));
    WriteReg(Reg::Engine, 8);
    WaitSerialEngine(Reg::Engine);
}

// The engine shifts in while it shifts out.
void Receive()
{
    WriteReg(Reg::Engine, 8);
    WaitSerialEngine(Reg::Engine);
    Step.ChipData = ReadReg(Reg::Shift);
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

// Powers up for `mode`; the scope powers down again and resets the programmer.
auto Eeprom25xxxPower(int mode)
{
    const int vcc = ModeVcc(mode);
    Step.ProgressInterval = 16;
    PrepareSocket(0, vcc);
    SetVoltages(0, 0, 0, 0);
    ConnectGround(kOn);
    Link.DelayMsOp(100);
    WriteReg(Reg::Select, kIdle);
    WriteReg(Reg::Lines, 0x0C);
    SwitchVcc(kOn, vcc);
    WriteReg(Reg::Power, 1);
    Link.DelayMsOp(100);
    return PowerScope(
        [](int switchedVcc) {
            WriteReg(Reg::Select, kIdle);
            WriteReg(Reg::Power, 0);
            SwitchVcc(kOff, switchedVcc);
            ConnectGround(kOff);
            ResetProgrammer();
        },
        vcc);
}

void Eeprom25xxxWriteEnable()
{
    WriteReg(Reg::Select, kSelected);
    Send(OpWriteEnable);
    WriteReg(Reg::Select, kIdle);
}

// One read-status instruction: the status register, also in ChipData.
uint32_t Eeprom25xxxStatus()
{
    WriteReg(Reg::Select, kSelected);
    Send(OpReadStatus);
    Receive();
    WriteReg(Reg::Select, kIdle);
    return static_cast<uint32_t>(Step.ChipData) & 0xFF;
}

// The status bits a status write sets: the block lock (bits 0-2) for
// SubVariant 2, else block protect (bits 2-3) and for SubVariant 1 WPEN.
uint32_t Eeprom25xxxWrittenBits()
{
    if (Device.SubVariant == 2)
        return 0x07;
    return Device.SubVariant == 1 ? 0x8C : 0x0C;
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
    WriteReg(Reg::Select, kSelected);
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
            ready = (ReadReg(Reg::Engine) & 1) == 0;
        }
        Receive();
    }
    WriteReg(Reg::Select, kIdle);
    return ready && !Link.LinkLost ? 1 : -1;
}

// The status write of the dialog within its power cycle: the write enable
// shown in the status, the write and its end, and the bits read back.
int Eeprom25xxxStatusWrite(uint32_t v)
{
    const uint32_t before = Eeprom25xxxStatus();
    Eeprom25xxxWriteEnable();
    const uint32_t enabled = Eeprom25xxxStatus();
    if (Link.LinkLost)
        return -1;
    if (enabled == before) {
        LogMessage(" The part does not answer: its write enable does not show in the status register.");
        return -1;
    }
    WriteReg(Reg::Select, kSelected);
    Send(OpWriteStatus);
    Send(v);
    WriteReg(Reg::Select, kIdle);
    if (Eeprom25xxxWaitWrite() != 1)
        return -1;
    const uint32_t status = Eeprom25xxxStatus();
    if (Link.LinkLost)
        return -1;
    const uint32_t bits = Eeprom25xxxWrittenBits();
    if ((status & bits) != (v & bits)) {
        LogMessage(" The status register did not take the value written: it reads %02Xh.", status);
        return -1;
    }
    return 1;
}

int Eeprom25xxxRun(int mode)
{
    const int page = Device.PageSize;
    if (!SerialPageSizeUsable(page))
        return -1;
    const auto power = Eeprom25xxxPower(ModeRead);
    return ForEachSerialPage(page, [mode](uint32_t a, uint32_t n) {
        WriteReg(Reg::Select, kSelected);
        Eeprom25xxxHeader(a, OpRead);
        for (uint32_t i = 0; i < n; ++i) {
            Receive();
            // A failed unit leaves the chip selected until the power-down.
            if (StepByte(mode) == -1 || !MovePageForNextUnit(mode, uint64_t{a} + i))
                return -1;
        }
        WriteReg(Reg::Select, kIdle);
        return 1;
    });
}

int Eeprom25xxxProgram()
{
    const int page = Device.PageSize;
    if (!SerialPageSizeUsable(page))
        return -1;
    const auto power = Eeprom25xxxPower(ModeProgram);
    return ForEachSerialPage(page, [](uint32_t a, uint32_t n) {
        Eeprom25xxxWriteEnable();
        WriteReg(Reg::Select, kSelected);
        Eeprom25xxxHeader(a, OpWrite);
        for (uint32_t i = 0; i < n; ++i) {
            Step.BufferData = SerialWindowByte(i);
            Send(static_cast<uint32_t>(Step.BufferData));
        }
        // The device starts its write cycle when it is deselected.
        WriteReg(Reg::Select, kIdle);
        if (Eeprom25xxxWaitWrite() != 1)
            return -1;
        Step.BufferIndex += n;
        return MovePageForNextUnit(ModeProgram, uint64_t{a} + n - 1) ? 1 : -1;
    });
}

} // namespace

int Eeprom25xxxReadStatus()
{
    uint32_t status = 0;
    {
        const auto power = Eeprom25xxxPower(ModeRead);
        status = Eeprom25xxxStatus();
    }
    if (Link.LinkLost)
        return -1;
    LogMessage(" Status Register : %02x", static_cast<unsigned>(status));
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
    int result = -1;
    {
        const auto power = Eeprom25xxxPower(ModeProgram);
        result = Eeprom25xxxStatusWrite(v);
    }
    SerialEeprom.LastOptionResult = result;
    return result;
}

void ShowOpt25xxx()
{
    Window().ShowOptionDialog(kOpt25xxxForm);
}

int Eeprom25xxxOption()
{
    SerialEeprom.LastOptionResult = 0;
    ShowOpt25xxx();
    return SerialEeprom.LastOptionResult;
}

const FamilyModule Eeprom25xxxModule = {
    .Tag = "Eeprom25xxx",
    .Run = Eeprom25xxxRun,
    .Program = Eeprom25xxxProgram,
    .Erase = nullptr,
    .Secure = nullptr,
    .OptionName = "Eeprom25xxxOption",
    .Option = Eeprom25xxxOption,
    .ProgramEncryption = nullptr,
    .ResetState = ResetPrivateState<SerialEeprom>,
};

} // namespace velora
