// SPDX-License-Identifier: GPL-3.0-or-later
//
// The RAM test: checks that something sits in the socket (the ground-contact
// probe of the insertion test, on the pin image), loads the image of the RAM's
// family, powers the chip on its Vcc and ground pins and walks its cells through
// the image's registers, writing two complementary patterns to each cell and
// reading them back.
//
// The stored rows of the 1M x 1 and 4M x 1 DRAMs name socket pin 24 as both their
// Vcc and their ground pin; Vcc and ground never share a pin, so these two take
// their ground from their own package (pin 18 of the 18-pin 1M x 1, socket pin
// 33; pin 20 of the 20-pin 4M x 1, socket pin 34).
#pragma once

#include <cstdint>

namespace velora {

enum RamKind : uint32_t { RamDramX1 = 0, RamDramX4 = 1, RamSramX8 = 2 };

enum RamTestResult : int {
    RamTestGood = 1,
    RamTestDefective = -1,
    RamTestBreak = 3,
    /// An image the test needs could not be loaded ("Not Ready!" is in the log).
    RamTestNotReady = 97,
    RamTestSocketEmpty = 98,
    RamTestNoProgrammer = 99,
};

struct RamType {
    const char* Text; // as the list shows it
    uint32_t ConfigImage;
    uint8_t VccPin; // socket pins
    uint8_t GndPin;
    uint32_t AddressCount; // test steps
    uint32_t RowLength;    // steps per row, 0 for SRAM
    RamKind Kind;
};

inline constexpr int RamTypeCount = 11;
extern const RamType RamTypeTable[RamTypeCount];

/// Runs the test of list entry t. A user break (Step.UserBreak, set while the
/// window events are let through every 256 steps) ends it with RamTestBreak.
int RunRamTest(int t);
void SetupRamSocket(int t);
void ReleaseRamSocket(int t);

/// RunRamTest, then its result in the log and the status bar cleared: what the
/// RAM test dialog's Test button does.
int RamTestClick(int t);

} // namespace velora
