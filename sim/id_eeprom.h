// SPDX-License-Identifier: GPL-3.0-or-later
//
// The module's identification EEPROM: a Microwire serial EEPROM of 16-bit words
// (93C46-like with 6 address bits, or a larger part with 10), wired to RegControl
// (data in 10h, chip select 20h, clock 40h) with its data out on bit 0 of a
// RegControl read. Only the read command is served; the program never writes it.
//
// BuildIdentityImage makes the 128 bytes a module ships with, consistently:
// signature, serial number, hardware revision, the calibration of the board's
// DACs, and the checksum over all of it, with knobs for the faults detection must
// catch.
#pragma once

#include "link/detect.h"

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace velora::sim {

class SimIdEeprom {
public:
    SimIdEeprom() { Load({}, 6); }

    /// Loads the chip: 2^addressBits words (addressBits 6 to 10), the first taken
    /// little-endian from `image`, the rest FFFFh as an erased part reads.
    void Load(std::span<const uint8_t> image, int addressBits);
    int AddressBits() const { return addressBits_; }
    uint16_t Word(int i) const { return words_.at(static_cast<size_t>(i)); }

    /// The lines as a RegControl write carries them.
    void SetLines(uint8_t control);
    /// The data-out line: released (read as 1 through the board's pull-up) except
    /// while a read shifts out.
    bool DataOut() const { return phase_ == Phase::Read ? out_ : true; }

private:
    enum class Phase { Idle, Start, Opcode, Address, Read, Ignore };

    int addressBits_ = 6;
    std::vector<uint16_t> words_;
    Phase phase_ = Phase::Idle;
    bool clock_ = false;
    int bits_ = 0;
    unsigned opcode_ = 0;
    unsigned address_ = 0;
    int outBit_ = 0; // bit of the word now on data out; -1 while the dummy 0 is out
    bool out_ = true;
};

/// The identification a simulated module carries, and the faults to give it.
struct IdentityOptions {
    int addressBits = 6;
    std::array<uint8_t, 4> signature = ModuleSignature;
    std::string serialNo = "VL0048"; // 6 characters
    std::string hwRev = "2.10";      // 4 characters
    /// The checksum digits in lower case (the program accepts either).
    bool lowerCaseChecksum = false;
    /// A checksum one off the true sum.
    bool wrongChecksum = false;
    /// Calibration codes in place of the board's own (4 channels x 25 codes).
    std::optional<std::array<uint8_t, 100>> calibration;
};

/// The 128-byte image: signature at 0, serial number at 4, revision at 11,
/// checksum digits at 24, calibration at 28.
std::array<uint8_t, 128> BuildIdentityImage(const IdentityOptions& options,
                                            const std::array<uint8_t, 100>& boardCalibration);

} // namespace velora::sim
