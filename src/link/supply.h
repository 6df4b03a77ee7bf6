// SPDX-License-Identifier: GPL-3.0-or-later
//
// Supply voltages and the switches that put them on the socket. Four DAC channels
// set the rails (programming voltage of odd and even pins, Vcc of odd and even
// pins) through the module's calibration; every socket pin has a Vpp switch, a
// Vcc switch and a ground switch, eight pins a dedicated Vcc switch and three a
// second ground switch of their own. The device families find their pins from the
// device's package row or, for some algorithms and adapters, from fixed pins.
//
// Levels are in units of 0.1 V. A level the calibration cannot serve (above
// 25.9 V, a code that would pass 255, or no calibration at all) is refused with a
// log line and nothing is written; a switch-on with such a level closes nothing.
// Socket pins outside 1-48 are refused the same way.
#pragma once

#include "device/device_tables.h"

#include <array>
#include <cstdint>

namespace velora {

inline constexpr int SocketPinCount = 48;

enum DacChannel : int { DacVppOdd = 1, DacVppEven = 2, DacVccOdd = 3, DacVccEven = 4 };

/// A socket pin's Vpp switch: one bit of a normal-bank byte register 26-31.
struct VppSwitch {
    uint8_t reg;
    uint8_t mask;
};

/// A socket pin's switch as one addressable latch of an upper-bank register.
struct LatchSwitch {
    uint8_t reg;
    uint8_t latch;
};

struct DedicatedVccSwitch {
    uint8_t pin;
    uint8_t latch; // of RegDedicatedVcc
};

namespace supply_detail {

constexpr std::array<VppSwitch, SocketPinCount + 1> MakeVppSwitchTable()
{
    std::array<VppSwitch, SocketPinCount + 1> table{};
    for (int p = 1; p <= SocketPinCount; ++p) {
        const int group = (p - 1) / 16;
        const int reg = 26 + 2 * group + ((p % 2) ? 0 : 1);
        table[p] = {static_cast<uint8_t>(reg), static_cast<uint8_t>(0x80 >> (((p - 1) % 16) / 2))};
    }
    return table;
}

// Vcc latches come in six groups of eight pins two apart; the latch order within
// a group is the order of the board's wiring.
struct VccLatchGroup {
    uint8_t reg;
    uint8_t firstPin;
    uint8_t latches[8];
};

// clang-format off
inline constexpr VccLatchGroup kVccLatchGroups[6] = {
    // reg  pins         latches of the pins in ascending order
    {16,  1, /* 1-15 odd  */ {4, 5, 7, 6, 1, 0, 2, 3}},
    {17,  2, /* 2-16 even */ {3, 2, 0, 1, 6, 7, 5, 4}},
    {20, 17, /* 17-31 odd */ {3, 2, 0, 1, 6, 7, 5, 4}},
    {19, 18, /* 18-32 even*/ {3, 2, 0, 1, 6, 7, 5, 4}},
    {18, 33, /* 33-47 odd */ {3, 2, 0, 1, 6, 7, 5, 4}},
    {21, 34, /* 34-48 even*/ {3, 2, 0, 1, 6, 7, 5, 4}},
};
// clang-format on

constexpr std::array<LatchSwitch, SocketPinCount + 1> MakeVccSwitchTable()
{
    std::array<LatchSwitch, SocketPinCount + 1> table{};
    for (const VccLatchGroup& g : kVccLatchGroups)
        for (int i = 0; i < 8; ++i)
            table[g.firstPin + 2 * i] = {g.reg, g.latches[i]};
    return table;
}

constexpr std::array<LatchSwitch, SocketPinCount + 1> MakeGroundSwitchTable()
{
    constexpr uint8_t kLowHalf[4] = {6, 0, 2, 4};
    constexpr uint8_t kHighHalf[4] = {5, 3, 1, 7};
    std::array<LatchSwitch, SocketPinCount + 1> table{};
    for (int p = 1; p <= SocketPinCount; ++p) {
        if (p <= 24)
            table[p] = {static_cast<uint8_t>(22 + (p - 1) / 4), kLowHalf[(p - 1) % 4]};
        else
            table[p] = {static_cast<uint8_t>(27 - (p - 25) / 4), kHighHalf[(p - 1) % 4]};
    }
    return table;
}

} // namespace supply_detail

/// Indexed by socket pin 1-48 (entry 0 unused).
inline constexpr std::array<VppSwitch, SocketPinCount + 1> VppSwitchTable = supply_detail::MakeVppSwitchTable();
inline constexpr std::array<LatchSwitch, SocketPinCount + 1> VccSwitchTable = supply_detail::MakeVccSwitchTable();
inline constexpr std::array<LatchSwitch, SocketPinCount + 1> GroundSwitchTable = supply_detail::MakeGroundSwitchTable();

// clang-format off
/// Pins with a dedicated Vcc switch, fed from channel 4 a little below the pin's level.
inline constexpr DedicatedVccSwitch DedicatedVccPins[8] = {
    {25, 4}, {28, 7}, {34, 5}, {36, 6}, {38, 3}, {40, 0}, {44, 2}, {48, 1},
};
// clang-format on

// Latches of RegSupplyFlags (upper-bank register 29).
inline constexpr int SupplyFlagVppRoute19 = 0;    // algorithm 110: Vpp to socket pin 19
inline constexpr int SupplyFlagVppRouteOther = 1; // algorithm 110: Vpp to its other pin
inline constexpr int SupplyFlagGround24 = 2;
inline constexpr int SupplyFlagPowerA = 3;
inline constexpr int SupplyFlagPowerB = 4;
inline constexpr int SupplyFlagGround15 = 5;
inline constexpr int SupplyFlagGround34 = 6;
inline constexpr int SupplyFlagSinglePass = 7;
/// Latch of RegDedicatedVcc that also powers the gang adapter.
inline constexpr int DedicatedLatchGangAdapter = 2;

/// Sets all four channels in channel order, each level below 10 raised to 10.
/// Returns -1 (and sets none) when a level is refused.
int SetVoltages(int vppOdd, int vppEven, int vccOdd, int vccEven);
/// Sets one channel; below 3.3 V with an uncalibrated code (v + 8). Returns -1
/// when refused.
int SetVoltage(int channel, int v);
/// Steps the channel from `from` to `to` and finally sets `to`, waiting waitUs
/// after each step. Stops with -1 at the first refused level.
int RampVoltageUp(int channel, int from, int to, int step, int waitUs);
/// Steps down; levels the calibration cannot serve are passed over, so a ramp
/// down always reaches its end.
int RampVoltageDown(int channel, int from, int to, int step, int waitUs);

void SwitchGroundPin(int pin, int on);
void SwitchVppPin(int pin, int on);
void SwitchVccPin(int pin, int on);
/// One pin onto or off one rail with its level: channels 1-2 through the Vpp
/// switch, 3-4 through the Vcc switch. The level is set after switching on and
/// before switching off.
void SwitchSupply(int channel, int pin, int on, int v);

/// The socket-wide supply latches and the pin bias (pull-up when pullUp is not 0)
/// for a device running at vcc; the bias reaches RegControl with the next channel
/// selection.
void PrepareSocket(int pullUp, int vcc);
/// Grounds or releases the device's ground pins.
void ConnectGround(int on);
/// Switches Vcc at level v onto or off the device's Vcc pin(s), ramping it.
void SwitchVcc(int on, int v);
/// The same for a package with several Vcc pins: channels 3 and 4 ramp together.
void SwitchVccPins(int on, int v);
/// Switches the programming voltage onto or off the package's Vpp pin; off leaves
/// the channel at 5.0 V.
void SwitchVpp(int on, int v);

/// The socket pins that ConnectGround and SwitchVcc switch for the selected
/// device, as a mask (bit p-1 for socket pin p): pins that must never be driven
/// while the device is powered.
uint64_t DeviceSupplyPinMask();

/// Socket pin of package pin p of the selected device, centred in the socket. The
/// result may lie outside 1-48 for large packages; the switch functions refuse it.
int PackagePinToSocket(int p);

/// The selected device's package row; an empty row when PackageIndex lies beyond
/// the table.
const PackageEntry& DevicePackage();

} // namespace velora
