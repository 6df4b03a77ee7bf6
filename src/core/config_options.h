// SPDX-License-Identifier: GPL-3.0-or-later
//
// The user's settings: what the configuration and project files store and the
// Config Option dialog edits. One instance, `Config`, for the whole program; its
// member initialisers are the built-in values used before any file is read.
#pragma once

#include <array>
#include <cstdint>
#include <string>

namespace velora {

enum PortSelectionValue : int32_t { PortAuto = 0, PortLpt1 = 1, PortLpt2 = 2, PortLpt3 = 3 };

inline constexpr int kRecentDeviceSlots = 9;

struct ConfigOptions {
    int32_t Split = 0;   // 0 byte, 1 even, 2 odd, 3-6 word0-word3
    int32_t Fill = 0xFF; // value of a fresh buffer byte
    int32_t PortSelection = PortAuto;
    int32_t BasePort = 0x378;
    int32_t GangSize = 0; // sockets beyond the first, 0-7
    uint16_t ConfigSpareWord = 0;
    int32_t PortDelayCount = 0;

    // The twelve option bytes of the configuration record, in record order.
    int32_t ClockSelect = 1;
    int32_t BufferClearBeforeLoad = 0;
    int32_t BlankCheckBeforeProgram = 1;
    int32_t VerifyAfterRead = 0;
    int32_t VerifyAfterProgram = 1;
    std::array<int32_t, 4> SpareOptions{100, 0, 0, 1};
    int32_t ByteSwap = 0;
    int32_t InsertTest = 0;
    int32_t AutoRepeat = 0;

    // Address ranges, reset to the device by UpdateAddressRanges.
    uint32_t ChipStart = 0;
    uint32_t ChipEnd = 0x3FFF;
    uint32_t BufferStart = 0;
    uint32_t BufferEnd = 0x3FFF;
    uint32_t LoadFileOffset = 0;
    uint32_t LoadBufferStart = 0;
    uint32_t SaveBufferStart = 0;
    uint32_t SaveBufferEnd = 0x3FFF;

    uint32_t CheckSum = 0;   // last buffer checksum
    /// False when the last checksum could not be computed (a page it needed could
    /// not be read): CheckSum then means nothing and is shown as "Unknown".
    bool CheckSumKnown = true;
    int32_t GangAdapter = 0; // adapter sense code, 1 = gang adapter fitted

    std::string LibraryPath;    // directory of the device library
    std::string LoadFileName;   // last data file loaded
    int32_t LoadFileFormat = 0; // 0 binary, 1 hex, 2 JEDEC, 3 POF
    std::string SaveFileName;
    std::string SpareFileName1;
    std::string SpareFileName2;
    std::array<std::string, kRecentDeviceSlots> RecentDevices{};
    int32_t RecentDeviceCount = 0;
    std::string ProjectAuthor;
    std::string ProjectDescription;
};

extern ConfigOptions Config;

} // namespace velora
