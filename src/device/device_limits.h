// SPDX-License-Identifier: GPL-3.0-or-later
//
// What the devices of each kind take: the levels, sizes, algorithms and packages
// a device entry may carry before any of it reaches the socket. A library or a
// configuration file may hold any byte, and a damaged one would otherwise set a
// read Vcc of 20 V, run a PLD algorithm on an EPROM row (with its 7-11 V on pins
// the EPROM does not expect) or walk four thousand million units. The ranges are
// those of the family modules' device data and algorithms, named once here.
#pragma once

#include "device/device_record.h"

#include <cstdint>
#include <string>

namespace velora {

/// A level field of an entry and the range the families use for it.
struct LevelLimit {
    const char* Name; ///< as the refusal names it
    uint8_t Offset;   ///< in DeviceParams
    uint8_t Size;     ///< bytes
    ParamKinds Kinds; ///< the entries that carry it
    int UnitsPerVolt; ///< 10 for 0.1 V, 100 for 0.01 V
    int Lowest;       ///< in the field's units
    int Highest;
    bool ZeroMeansNone; ///< 0 stands for "no such level" (shown as "None")
};

// clang-format off
/// Vcc from the low-voltage parts (2.5 V) to the margin verify and programming
/// Vcc of the EPROMs (at most 7.0 V); programming voltages from 2.5 V (the Vpp of
/// the low-voltage Flash parts) to the 25 V of the oldest EPROMs.
inline constexpr LevelLimit LevelLimits[] = {
    {"read Vcc",           ParamReadVcc,    1, ParamKinds::All,        10,  25,   70, false},
    {"first verify Vcc",   ParamVerifyVcc1, 1, ParamKinds::All,        10,  25,   70, false},
    {"second verify Vcc",  ParamVerifyVcc2, 1, ParamKinds::All,        10,  25,   70, false},
    {"programming Vcc",    ParamVccp,       2, ParamKinds::OthersOnly, 100, 250,  700, true},
    {"programming voltage", ParamVpp,       2, ParamKinds::OthersOnly, 100, 250, 2500, true},
};
// clang-format on

/// The algorithm numbers whose family modules serve devices of a kind.
struct AlgorithmSpan {
    int Kind;
    int First;
    int Last;
};

// clang-format off
/// Memory families (EPROM and PROM lists) are rows 0-99 and 300-304, the
/// microcontroller families 100-199, the programmable-logic families 200-299.
inline constexpr AlgorithmSpan AlgorithmsOfKind[] = {
    {KindEprom, 0, 99}, {KindEprom, 300, 304},
    {KindProm,  0, 99}, {KindProm,  300, 304},
    {KindMicro, 100, 199},
    {KindPld,   200, 299},
};
// clang-format on

/// The largest device of each kind (indexed by DeviceKind): data bytes in the
/// buffer for the memory kinds and microcontrollers (units, doubled for words
/// wider than 8 bits), fuses for a PLD.
/// - memory devices: 4 MB, the most a data file addresses (32-Mbit parts);
/// - microcontrollers: 128 KB, twice the largest program memory of the families;
/// - PLDs: the fuses of one 64 KB page, where a fuse map lives.
inline constexpr uint32_t LargestDevice[4] = {0x400000, 0x80000, 0x20000, 0x400000};

/// Widest data word of any device, in bits.
inline constexpr int WidestWord = 16;

/// The socket's pins; a larger package needs an adapter (AdapterCode not 0).
inline constexpr int SocketPins = 48;

/// Why the entry's values are not those of any device of its kind (a level
/// outside its range, an algorithm of another kind, no size or a size beyond the
/// largest device, a word width of 0 or above 16, a package without pins or with
/// more than the socket has and no adapter), or an empty text. The entry must
/// have passed CheckDeviceListEntry.
std::string CheckDeviceEntryValues(const DeviceListEntry& entry);

} // namespace velora
