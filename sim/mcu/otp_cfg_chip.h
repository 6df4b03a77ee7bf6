// SPDX-License-Identifier: GPL-3.0-or-later
//
// The OTP microcontrollers with configuration rows (algorithms 150 and 151) as a
// chip in the simulated socket, a 48-pin part (package pin = socket pin) with
// Vcc on pin 48. Besides the main array it holds 32 rows of 16 option bytes,
// block 4 (four control bytes; bit 1 of byte 3 is the security bit) and block 8,
// of which only the bits of each byte's mask exist: the others read 1.
//
// An area decoder chooses what the bus reaches. Raising pin 3 to the
// programming voltage latches a selection: with pin 4 up and address 6 on the
// bus it enters the programming mode; with pin 4 off it takes the data bus as
// the area (code 0: 01h main array, 02h rows, 04h block 4, 08h block 8; code 1:
// 10h the identification byte at address 1) or, with code 2, row programming on
// (80h) or off. The code is register 0's value halved.
//
// Cells go from 1 to 0 only, under a pulse given in programming mode with pin 4
// at the programming voltage for the whole of it and the part powered: the main
// array's and the rows' pulse is the image's data pulse, of at least 90 us for
// the main array and, for a row, 180 us with row programming on or 45 ms
// without; a block's pulse is the image's strobe within the data pulse, of at
// least 45 ms. Every pulse the part takes is recorded.
#pragma once

#include "sim/sim_chip.h"

#include <array>
#include <cstdint>
#include <memory>
#include <vector>

namespace velora {
struct DeviceRecord;
}

namespace velora::sim {

struct OtpCfgPersonality {
    const char* name;
    /// The 64 KB part: main-array address bits 13-15 on register 1 bit 7 and
    /// the column register.
    bool wide;
    uint32_t mainBytes;
    /// Row columns below this have mask 07h, the others 03h.
    int wideColumns;
    int block8Bytes;
    std::array<uint8_t, 4> block4Masks;
};

/// The bus as the otp-cfg image drives it.
struct OtpCfgBus {
    uint8_t low = 0;
    uint8_t high = 0;
    uint8_t column = 0;
    uint8_t data = 0xFF;
    bool pulse = false;
    bool strobe = false;
    bool read = false;
    uint8_t code = 0;
};

enum class OtpArea : uint8_t { None, Main, Rows, Block4, Block8, Id };

struct CfgPulse {
    OtpArea area;
    uint32_t index;
    uint32_t widthUs;
    bool operator==(const CfgPulse&) const = default;
};

class OtpCfgChip final : public SimChip {
public:
    explicit OtpCfgChip(const OtpCfgPersonality& personality);

    const char* Name() const override { return p_.name; }
    void Sense(const ChipView& view) override;
    int32_t MaxMillivolts(int packagePin) const override;

    // The bus side, used by the image.
    void SetBus(const OtpCfgBus& bus, uint64_t nowNs);
    /// Whether the part drives the data bus, and with what.
    bool Drives() const;
    uint8_t Read() const;

    // Knobs.
    int pulsesNeeded = 1;
    /// Bits of one main-array byte whose cells never program.
    uint32_t stuckAddress = UINT32_MAX;
    uint8_t stuckMask = 0;
    /// The identification byte: F9h and F3h are the fast-row parts.
    uint8_t idByte = 0xF9;
    void Secure() { block4_[3] &= static_cast<uint8_t>(~kSecurityBit); }

    // State, for tests.
    uint8_t Main(uint32_t address) const { return main_[address % main_.size()]; }
    uint8_t Row(int row, int column) const { return rows_[static_cast<size_t>(row & 31)][static_cast<size_t>(column & 15)]; }
    uint8_t Block4(int i) const { return block4_[static_cast<size_t>(i & 3)]; }
    uint8_t Block8(int i) const { return block8_[static_cast<size_t>(i % 6)]; }
    bool Secured() const { return !(block4_[3] & kSecurityBit); }
    bool InProgrammingMode() const { return mode_; }
    const std::vector<CfgPulse>& Pulses() const { return pulses_; }
    /// The main array, then the 32 configuration rows of 16 bytes, then the
    /// four-byte and the six-byte blocks.
    std::vector<uint32_t> StoredArray() const override;

    static constexpr uint8_t kSecurityBit = 0x02;
    static constexpr int kAreaPin = 3;
    static constexpr int kVppPin = 4;

private:
    bool Powered() const;
    bool VppHeld() const;
    uint32_t MainAddress() const;
    /// The cell and mask the bus reaches in the selected area; null for none.
    uint8_t* Cell(uint8_t& mask);
    const uint8_t* Cell(uint8_t& mask) const;
    uint16_t* Count();
    void Latch();
    void Follow(uint64_t nowNs);
    void Program(const OtpCfgBus& bus, uint64_t widthNs, uint64_t needNs);

    OtpCfgPersonality p_;
    std::vector<uint8_t> main_;
    std::vector<uint16_t> mainPulses_;
    std::array<std::array<uint8_t, 16>, 32> rows_;
    std::array<std::array<uint16_t, 16>, 32> rowPulses_{};
    std::array<uint8_t, 4> block4_;
    std::array<uint16_t, 4> block4Pulses_{};
    std::array<uint8_t, 6> block8_;
    std::array<uint16_t, 6> block8Pulses_{};

    int32_t supplyMv_ = 0;
    int32_t areaPinMv_ = 0;
    int32_t vppPinMv_ = 0;
    bool mode_ = false;
    bool rowProgramming_ = false;
    OtpArea area_ = OtpArea::None;
    OtpCfgBus bus_;
    bool pulsing_ = false;
    bool pulseHeld_ = false;
    uint64_t pulseStartNs_ = 0;
    uint64_t strobeStartNs_ = 0;
    std::vector<CfgPulse> pulses_;
};

/// The personality of algorithm 150 or 151; null for any other.
const OtpCfgPersonality* OtpCfgPersonalityFor(int algorithm);

/// A blank part for a device of algorithm 150 or 151 in a 48-pin package; null
/// for any other device.
std::unique_ptr<SimChip> MakeOtpCfgChip(const DeviceRecord& device);

} // namespace velora::sim
