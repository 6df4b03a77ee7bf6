// SPDX-License-Identifier: GPL-3.0-or-later
//
// What registers 0-12 mean in the pin-level image "pins" (library image 47; the
// table of sim/README.md). The 48 socket pins form six groups of eight, group g
// being socket pins 8g+1 .. 8g+8, bit 0 the lowest. A write register and a read
// register of the same number belong to different groups, so each direction has
// its own name.
#pragma once

namespace velora::sim {

inline constexpr char kPinsClass[] = "pins";

struct PinImageRegisters {
    static constexpr int kGroups = 6;
    static constexpr int kPinsPerGroup = 8;
    /// Write: the group's release bits (1 releases the pin, 0 drives it).
    static constexpr int Release(int group) { return 2 * group; }
    /// Write: the levels the group's driven pins are driven to.
    static constexpr int Level(int group) { return 2 * group + 1; }
    /// Read: the levels now on the group's pins.
    static constexpr int PinLevels(int group) { return group; }
};

} // namespace velora::sim
