// SPDX-License-Identifier: GPL-3.0-or-later
//
// Chip model of the EPROM-cell EPLDs with 10-bit words (the members of
// algorithms 246 and 244) and their image class "wideepld". The row and column
// come on registers 0 and 1; the word reads on registers 9 and 10 while
// register 2 is 0; a pulse is the programming level on socket pin 25 while
// register 4 is 1, with the data on registers 9 and 10. Words of the kinds that
// switch socket pin 17 are words of their own at the same row and column; the
// 84-column type reaches columns above 63 only with socket pin 23 high.
//
// A blank cell reads 1 and a programmed one 0: a data bit 1 counts a pulse on
// its cell when the pulse lasted long enough at the level, and the cell reads 0
// after its pulses needed. The security bit of the security word, once
// programmed, secures the chip: the array then reads all ones.
#pragma once

#include "sim/sim_chip.h"
#include "sim/sim_image.h"

#include <array>
#include <cstdint>
#include <map>
#include <memory>
#include <span>
#include <tuple>
#include <vector>

namespace velora::sim {

inline constexpr char kWideEpldClass[] = "wideepld"; // library image 246

struct WideEpldRegisters {
    static constexpr int kRow = 0;
    static constexpr int kColumn = 1;
    static constexpr int kReadStrobe = 2; // 0 while the word is read
    static constexpr int kControl = 4;    // 1 while a pulse may run
    static constexpr int kDataLow = 9;
    static constexpr int kDataHigh = 10;
};

class WideEpldChip final : public SimChip {
public:
    /// `columnPin`: the 84-column type, whose columns above 63 need pin 23 high.
    WideEpldChip(const char* name, bool columnPin, std::array<int, 3> securityBit, std::vector<int> vcc,
                 std::vector<int> gnd);
    const char* Name() const override { return name_; }
    void Sense(const ChipView& view) override;
    int32_t MaxMillivolts(int packagePin) const override;

    void Write(int reg, uint8_t value);
    uint8_t Read(int reg) const;

    /// The word as it reads (0 for a programmed cell), of the plain words or of
    /// those addressed with pin 17 high.
    uint16_t Word(int row, int column, bool kindPin = false) const;
    bool Blank() const;
    bool Secured() const { return secured_; }

    struct Pulse {
        int row;
        int column;
        uint16_t data;
        uint64_t widthNs;
        int32_t mv;
        bool counted;
    };
    const std::vector<Pulse>& Pulses() const { return pulses_; }

    // Knobs.
    int pulsesNeeded = 1; // -1: never programs
    /// A cell that never programs: {row, column, bit}; none when row < 0.
    std::array<int, 3> stuckCell{-1, -1, -1};
    int32_t levelMv = 12500;
    uint64_t minPulseNs = 80'000;

private:
    using Key = std::tuple<int, int, bool>;
    Key Address() const;
    void EndPulse(uint64_t nowNs);

    const char* name_;
    bool columnPin_;
    std::array<int, 3> securityBit_; // row, column, bit (addressed with pin 17 high when row < 0 is not used)
    std::array<uint8_t, 11> regs_{};
    int32_t vccMv_ = 0;
    int32_t pin17Mv_ = 0;
    int32_t pin23Mv_ = 0;
    bool pulsing_ = false;
    uint64_t pulseStartNs_ = 0;
    int32_t pulseMinMv_ = 0;
    bool secured_ = false;
    std::map<Key, std::array<uint16_t, 16>> counts_;
    std::vector<Pulse> pulses_;
};

class WideEpldImage final : public SimImage {
public:
    const char* ClassName() const override { return kWideEpldClass; }
    void Attach(SimModule& module) override { module_ = &module; }
    void Write(int reg, uint8_t value) override;
    uint8_t Read(int reg) override;

private:
    WideEpldChip* WiredChip() const;
    SimModule* module_ = nullptr;
};

std::unique_ptr<SimImage> CreateWideEpldImage(std::span<const uint8_t> image);

/// A blank chip of the member of `algorithm` (246, 244) for the device's
/// Variant (the 22V10 type of Variant 1 and up programs at 12.0 V), its supply
/// pins on the socket pins given; null for another.
std::unique_ptr<WideEpldChip> MakeWideEpld(int algorithm, int variant, std::vector<int> vcc, std::vector<int> gnd);

} // namespace velora::sim
