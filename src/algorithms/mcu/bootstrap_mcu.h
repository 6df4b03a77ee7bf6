// SPDX-License-Identifier: GPL-3.0-or-later
//
// BootstrapSubtypeTable: for each subtype of the bootstrap-mode microcontrollers
// (by the device record's Variant) the length of its talker, the library
// sections of its talkers for read-type passes, programming and erasing, and its
// memory windows (inclusive; a window counts only when both its bounds are not
// 0). The part walks the windows in ascending address order, which is also the
// order the module sends and reads their bytes in.
#pragma once

#include <cstdint>
#include <iterator>

namespace velora {

struct BootstrapSubtypeRecord {
    int32_t LoaderLength;
    int32_t ReadLoader, ProgramLoader, EraseLoader;
    int32_t EepromStart, EepromEnd;
    int32_t Eprom2Start, Eprom2End;
    int32_t EpromStart, EpromEnd;
};

// clang-format off
inline constexpr BootstrapSubtypeRecord kBootstrapSubtypeTable[] = {
    // talker  read prog erase  EEPROM           second EPROM     EPROM
    {0x200,    149, 150, 151,   0xB600, 0xB7FF,  0,      0,       0,      0},       //  0
    {0x200,    149, 150, 151,   0xB600, 0xB7FF,  0,      0,       0xD000, 0xFFFF},  //  1
    {0x300,    154, 155, 156,   0x0D80, 0x0FFF,  0,      0,       0xA000, 0xFFFF},  //  2
    {0x200,    157, 158, 151,   0xB600, 0xB7FF,  0,      0,       0xC000, 0xFFFF},  //  3
    {0x100,    159, 160, 161,   0xF800, 0xFFFF,  0,      0,       0,      0},       //  4
    {0x100,    159, 160, 161,   0xF800, 0xFFFF,  0,      0,       0,      0},       //  5
    {0x100,    149, 150, 151,   0xB600, 0xB7FF,  0,      0,       0,      0},       //  6
    {0x100,    149, 150, 151,   0xB600, 0xB7FF,  0,      0,       0,      0},       //  7
    {0x100,    149, 150, 151,   0xB600, 0xB7FF,  0,      0,       0,      0},       //  8
    {0x100,    149, 150, 151,   0xB600, 0xB7FF,  0,      0,       0,      0},       //  9
    {0x200,    149, 150, 151,   0xB600, 0xB7FF,  0,      0,       0,      0},       // 10
    {0x300,    162, 163, 151,   0xB600, 0xB7FF,  0,      0,       0,      0},       // 11
    {0x300,    162, 163, 151,   0xB600, 0xB7FF,  0x9000, 0xAFFF,  0xD000, 0xFFFF},  // 12
    {0xC0,     152, 153, 320,   0,      0,       0,      0,       0xF000, 0xFFFF},  // 13
    {0xC0,     152, 153, 320,   0,      0,       0,      0,       0xF000, 0xFFFF},  // 14
};
// clang-format on
static_assert(std::size(kBootstrapSubtypeTable) == 15);

} // namespace velora
