// SPDX-License-Identifier: GPL-3.0-or-later
//
// What registers 0-12 mean in the images of the loader-programmed and
// bootstrap-mode microcontrollers (the tables of sim/README.md): a parallel
// byte handshake with the program running inside the part.
#pragma once

#include <cstdint>

namespace velora::sim {

/// The loader images, one class per member: loader-131, loader-132,
/// loader-136 .. loader-141 (library images 131, 132, 136-141).
struct LoaderRegisters {
    /// Written: the control lines (bit 0 the part's reset line; the data-line
    /// direction on some members); read: the byte the part drives after a read
    /// strobe, once its access time has passed.
    static constexpr int kLines = 0;
    /// Written: a loader byte (members that send the loader here); read: bit 0
    /// the loader's ready flag.
    static constexpr int kLoaderOrReady = 1;
    static constexpr uint8_t kReady = 0x01;
    /// The address low byte, or the loader byte strobed by register 5; on 136
    /// the strobe (falling edge).
    static constexpr int kAddressLow = 2;
    /// The handshake strobe: its falling edge hands over the byte written last
    /// (address high, address low, data) or, with none, reads a byte. On 136 the
    /// address byte.
    static constexpr int kStrobe = 3;
    /// 136: the data nibble; 137, 139, 140, 141: the data-line direction (1:
    /// the part drives them).
    static constexpr int kNibble = 4;
    /// The loader-byte strobe (rising edge) of 141 and 139; the data byte of 137
    /// and 140.
    static constexpr int kLoaderStrobe = 5;
    static constexpr int kAddressHigh = 6;
    static constexpr int kData = 7;
};

inline constexpr char kBootstrapClass[] = "bootstrap"; // library image 120

/// The bootstrap image.
struct BootstrapRegisters {
    /// Written: bit 0 the reset line, bit 3 the bootstrap mode line; read: the
    /// byte the talker gives after a read strobe, once its access time has
    /// passed.
    static constexpr int kLines = 0;
    /// Written: a byte sent serially to the part (the start byte, the talker).
    static constexpr int kSerial = 1;
    /// Written: the data byte for the talker; read: bit 0 busy.
    static constexpr int kData = 2;
    static constexpr uint8_t kBusy = 0x01;
    /// The handshake strobe: its falling edge hands over the data byte written
    /// since the last one or, with none, reads a byte.
    static constexpr int kStrobe = 3;
};

} // namespace velora::sim
