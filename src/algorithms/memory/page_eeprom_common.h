// SPDX-License-Identifier: GPL-3.0-or-later
//
// What the page-write EEPROM modules share: the registers of their images
// (eeprom28, eeprom28w, bytewrite; the tables of sim/README.md), the checks of
// the device's write kind and page length, and where a page ends. Only the
// modules of this folder include it.
//
// A page never crosses the device page it starts in, ChipEnd, a 64 KB
// boundary of the device (register 2 holds address bits 16-23 for a whole
// burst) or the end of the buffer window. A range that starts inside a device
// page therefore writes a short first page up to the page boundary: a burst
// past it would wrap onto the bytes before ChipStart, and every later page
// would miss the boundaries register 2 and the progress report wait for. A
// range that ends inside a page ends with a short page, so no byte past
// ChipEnd is written. Aligned ranges write whole pages as before.
#pragma once

#include "algorithms/common/frame.h"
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

namespace velora::page_eeprom {

/// Registers 0-12 of the page-write EEPROM images.
struct Reg {
    // Bits 0-7, 8-15 and 16-23 of the address counter.
    static constexpr int AddressLow = 0;
    static constexpr int AddressMid = 1;
    static constexpr int AddressHigh = 2;
    /// Read: bit 0 set while the page engine runs.
    static constexpr int EngineStatus = 2;
    static constexpr int EngineBusy = 0x01;
    /// bytewrite: the image's mode, written once at power-up (clears the counter).
    static constexpr int ByteWriteMode = 1;
    static constexpr int SocketMask = 3;
    static constexpr int ControlLines = 4;
    static constexpr int EngineMode = 5;
    static constexpr int DataLow = 6;
    static constexpr int DataHigh = 7;
    /// The engine's entry count, high and low byte; writing the low byte starts it.
    static constexpr int CountHigh = 9;
    static constexpr int CountLow = 10;
    /// The page FIFO: each entry its address bytes (where entries carry one) and
    /// its data bytes.
    static constexpr int Fifo = 12;
};

// Register 4, the control lines (active low: bit 1 /CE, bit 3 /WE, bit 4 /OE).
inline constexpr int kLinesIdle = 0x1F;
inline constexpr int kLinesRead = 0x0F;
inline constexpr int kLinesEngine = 0x19;
inline constexpr int kLinesWrite = 0x15;
inline constexpr int kLinesWriteHeld = 0x11;
inline constexpr int kLinesWriteEnd = 0x1D;
// Register 5, the engine mode.
inline constexpr int kModeIdle = 0x00;
inline constexpr int kModeReadStep = 0x01;        // the counter steps after each read of register 6
inline constexpr int kModeEngineAddressed = 0x06; // FIFO entries carry their address
inline constexpr int kModeEngineData = 0x03;      // FIFO entries carry data only, at the counter
inline constexpr int kModeWordIdle = 0x08;
inline constexpr int kModeWordReadStep = 0x09;
inline constexpr int kModeByteWrite = 0xA0;

inline constexpr int kOn = 1;
inline constexpr int kOff = 0;
/// The first-page rewrite keeps the page in a save area of this many units.
inline constexpr uint32_t kSaveUnits = 512;
inline constexpr int kEnginePolls = 5000;
inline constexpr int kSocketPolls = 1000;
inline constexpr int kPageAttempts = 3;
inline constexpr int kProgAlgSingle = 6;
inline constexpr int kProgAlgPolling = 7;

inline uint8_t Bits(uint64_t value, int shift)
{
    return static_cast<uint8_t>((value >> shift) & 0xFF);
}

inline bool HasSdp()
{
    return (Device.DeviceFlags & DeviceFlagSdp) != 0;
}

/// The write kind, refused with a log line unless the module has it.
inline bool KindSupported(bool singleToo)
{
    const int kind = Device.ProgramAlgorithm;
    if (kind == kProgAlgPolling || (singleToo && kind == kProgAlgSingle))
        return true;
    RefuseStep(" Program algorithm %d is not supported.", kind);
    return false;
}

/// A page length the pass can use: 1 to the save area's 512 units; refused with
/// a log line otherwise (0 would never advance).
inline bool PageLengthFits(uint32_t length)
{
    if (length >= 1 && length <= kSaveUnits)
        return true;
    RefuseStep(" Page size %u is not supported.", length);
    return false;
}

/// The units of the page that starts at device address `address`.
inline uint32_t PageSpan(uint32_t address, uint32_t pageLength)
{
    uint64_t n = pageLength - address % pageLength;
    n = std::min<uint64_t>(n, static_cast<uint64_t>(Config.ChipEnd) - address + 1);
    n = std::min<uint64_t>(n, 0x10000 - (address & 0xFFFF));
    const auto step = static_cast<uint32_t>(std::max(Step.AddressStep, 1));
    if (Step.BufferIndex < Step.WindowUnits)
        n = std::min<uint64_t>(n, (Step.WindowUnits - Step.BufferIndex + step - 1) / step);
    return static_cast<uint32_t>(std::max<uint64_t>(n, 1));
}

/// The start of every power-up: socket latches and bias, the rails at their
/// lowest, ground, 100 ms to settle, then no socket, lines idle and the engine
/// in `engineMode`. Vcc follows in the module.
inline void PowerSocket(int pullUp, int prepareVcc, int engineMode)
{
    PrepareSocket(pullUp, prepareVcc);
    SetVoltages(0, 0, 0, 0);
    ConnectGround(kOn);
    Link.DelayMsOp(100);
    WriteReg(Reg::SocketMask, kNoSocket);
    WriteReg(Reg::ControlLines, kLinesIdle);
    WriteReg(Reg::EngineMode, engineMode);
}

/// The power-down of every module (Eeprom28xxx and ByteWriteMemory reset the
/// programmer after it).
inline void UnpowerSocket(int vcc)
{
    WriteReg(Reg::ControlLines, kLinesIdle);
    WriteReg(Reg::EngineMode, kModeIdle);
    WriteReg(Reg::SocketMask, kNoSocket);
    SwitchVcc(kOff, vcc);
    ConnectGround(kOff);
}

/// Starts the page engine on `count` FIFO entries in `engineMode` and waits
/// while it runs. A time-out is not reported: the poll or read that follows
/// decides.
inline void StartEngine(int engineMode, uint32_t count)
{
    WriteReg(Reg::ControlLines, kLinesEngine);
    WriteReg(Reg::EngineMode, engineMode);
    LatchControl();
    WriteReg(Reg::CountHigh, Bits(count, 8));
    WriteReg(Reg::CountLow, Bits(count, 0));
    for (int n = 0; n < kEnginePolls && !Link.LinkLost; ++n) {
        Link.DelayUsOp(10);
        if (!(ReadReg(Reg::EngineStatus) & Reg::EngineBusy))
            break;
    }
    WriteReg(Reg::ControlLines, kLinesIdle);
    WriteReg(Reg::EngineMode, kModeIdle);
}

/// Every gang socket in turn: `readUnit()` (leaving the unit in ChipData) every
/// 20 us until it reads BufferData. A socket that never does ends the poll at
/// once with -1; else all sockets are selected again and the result is 1.
template <typename ReadUnit>
int PollSockets(ReadUnit&& readUnit)
{
    for (int s = 0; s <= Config.GangSize && s < kMaxSockets; ++s) {
        WriteReg(Reg::SocketMask, SocketSelect(s));
        bool right = false;
        for (int n = 0; n < kSocketPolls && !right && !Link.LinkLost; ++n) {
            Link.DelayUsOp(20);
            readUnit();
            right = Step.ChipData == Step.BufferData;
        }
        if (!right)
            return -1;
    }
    WriteReg(Reg::SocketMask, kAllSockets);
    return 1;
}

/// Registers 0 and 1: address bits 0-15.
inline void SetAddress(uint32_t a)
{
    WriteReg(Reg::AddressLow, Bits(a, 0));
    WriteReg(Reg::AddressMid, Bits(a, 8));
}

/// Registers 0-2 at ChipStart before a read pass, the counter stepping in
/// `stepMode`, the driver's socket and the read lines.
inline void ReadPassSetup(int stepMode)
{
    WriteReg(Reg::EngineMode, stepMode);
    SetAddress(Config.ChipStart);
    WriteReg(Reg::AddressHigh, Bits(Config.ChipStart, 16));
    SelectStepSocket();
    WriteReg(Reg::ControlLines, kLinesRead);
}

/// The page pass of a program entry from ChipStart: register 2 wherever address
/// bits 16-23 change, `writePage(address, span)` for each page (which leaves
/// BufferIndex on the failing unit when it fails), the progress report with its
/// break rule, and the page moves. 1 when the whole range was written.
template <typename WritePage>
int PagePass(uint32_t pageLength, WritePage&& writePage)
{
    SetAddress(Config.ChipStart);
    int high = Bits(Config.ChipStart, 16);
    WriteReg(Reg::AddressHigh, high);
    WriteReg(Reg::SocketMask, kAllSockets);
    for (uint64_t page = Config.ChipStart; page <= Config.ChipEnd;) {
        const auto address = static_cast<uint32_t>(page);
        if (!PassGoesOn(address))
            return -1;
        if (Bits(address, 16) != high) {
            high = Bits(address, 16);
            WriteReg(Reg::AddressHigh, high);
        }
        const uint32_t span = PageSpan(address, pageLength);
        if (writePage(address, span) != 1)
            return -1;
        if (!MovePageForNextUnit(ModeProgram, page + span - 1))
            return -1;
        page += span;
    }
    return 1;
}

} // namespace velora::page_eeprom
