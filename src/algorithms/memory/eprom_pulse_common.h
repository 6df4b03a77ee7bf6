// SPDX-License-Identifier: GPL-3.0-or-later
//
// What the EPROM pulse-programming modules share beyond the frame: the register
// values of the address-counter images (eprom8 and eprom16, the images of
// Eprom8Generic and EeEprom16), the start of every power-up, the try budget and
// the lookup of a device's row in a variant table. Only the modules of this
// folder include it.
//
// Try budget: the modules give a unit up to PulseCount - 1 pulses (Eprom8Variant
// up to PulseCount), and always at least one. For algorithms 0, 66, 301 and 302
// PulseCount comes from the device's PageSize, which is 1 for the built-in
// default device: without the floor it would get no pulse at all and every byte
// would fail.
#pragma once

#include "algorithms/common/frame.h"
#include "buffer/step_handlers.h"
#include "core/log.h"
#include "device/device_record.h"
#include "link/link_state.h"
#include "link/registers.h"
#include "link/supply.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>

namespace velora::eprom {

inline constexpr int kOn = 1;
inline constexpr int kOff = 0;
/// 5.0 V: the programming-voltage pin while reading.
inline constexpr int kRestVpp = 50;

// Register 4 of the eprom8 and eprom16 images, the control lines (active low:
// bit 1 /CE, bit 3 /PGM, bit 4 /OE).
inline constexpr int kLinesIdle = 0x1F;
inline constexpr int kLinesRead = 0x0F;
inline constexpr int kLinesProgram = 0x15;
// Register 5 of those images, the engine mode: 08h programming, 09h and 01h
// reading with the counter stepping after each read of register 6.
inline constexpr int kModeProgram = 0x08;
inline constexpr int kModeReadStep = 0x09;
inline constexpr int kModeReadStepAlt = 0x01;

/// Bits `shift` to `shift` + 7 of `value`.
inline uint8_t Bits(uint64_t value, int shift)
{
    return static_cast<uint8_t>((value >> shift) & 0xFF);
}

inline void Wait(uint32_t us)
{
    Link.DelayPulseUsOp(us);
}

inline int TriesBelowPulseCount()
{
    return std::max(Device.PulseCount - 1, 1);
}

inline int TriesUpToPulseCount()
{
    return std::max(Device.PulseCount, 1);
}

/// The device's row of a variant table; null, with a log line, for a variant the
/// table lacks (the device entry comes from a file and may hold any byte).
template <typename Row, size_t N>
const Row* VariantRow(const Row (&table)[N], const char* what)
{
    if (Device.Variant < N)
        return &table[Device.Variant];
    RefuseStep(" Variant %d has no %s.", Device.Variant, what);
    return nullptr;
}

/// The first steps of every power-up: socket latches and pull-down bias for
/// `vcc`, the rails (the odd programming rail at `vppOdd`, the others at their
/// lowest), ground, and 100 ms to settle.
inline void PowerSocket(int vcc, int vppOdd)
{
    PrepareSocket(0, vcc);
    SetVoltages(vppOdd, 0, 0, 0);
    ConnectGround(kOn);
    Link.DelayMsOp(100);
}

/// The registers of the address-counter images before Vcc: the counter at
/// ChipStart, no socket, lines idle, engine mode 08h.
inline void AddressCounterPreset()
{
    WriteReg(RegAddressLow, Bits(Config.ChipStart, 0));
    WriteReg(RegAddressMid, Bits(Config.ChipStart, 8));
    WriteReg(RegAddressHigh, Bits(Config.ChipStart, 16));
    WriteReg(RegSocketMask, kNoSocket);
    WriteReg(RegControlLines, kLinesIdle);
    WriteReg(RegMode, kModeProgram);
}

/// The power-down of the address-counter images.
inline void AddressCounterPowerDown(int vcc)
{
    WriteReg(RegControlLines, kLinesIdle);
    WriteReg(RegSocketMask, kNoSocket);
    SwitchVcc(kOff, vcc);
    ConnectGround(kOff);
}

} // namespace velora::eprom
