// SPDX-License-Identifier: GPL-3.0-or-later
//
// A one-time programmable PROM at pin level, written from how the parts
// behave. A bipolar fuse-link PROM reads 0 where its fuse is intact; a fuse
// blows, and its bit reads 1 for good, only under its kind's programming
// condition held long enough. Every level of a condition counts only inside its
// window (two-sided: a level above the window is as wrong as one below it):
//
//   Amd       the programming level on the bit's output while the strobe pin is
//             raised into its programming window
//   Fujitsu   the same with Vcc raised into the programming Vcc window; each
//             such pulse counts, and a fuse takes `pulsesNeeded` of them
//   National  Vcc at the programming Vcc and the programming level on the bit's
//             output while the strobe is low
//   Ti        logic levels only: the other control pins low (program mode), the
//             bit's output driven low and every other data pin high, and the
//             strobe low between two highs
//
// A CMOS OTP PROM reads FFh blank and takes a whole byte per pulse: the byte on
// its data pins, while the programming voltage is on the strobe pin, moves bits
// from 1 to 0. Each kind's condition must last its own minimum pulse width
// (virtual time), and a cell takes `pulsesNeeded` counted pulses before it
// changes.
//
// The part drives its data pins while it is selected: Vcc in the read window,
// every control pin at its read level, and no pin above 7.5 V (a programming
// level on an output turns the output stage off). A registered part drives its
// output register, loaded from the addressed cell at each rising clock edge.
#pragma once

#include "sim/sim_chip.h"

#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

namespace velora::sim {

enum class FuseKind : uint8_t { None, Amd, Ti, Fujitsu, Cmos, National };

struct FusePromTraits {
    std::string name = "PROM";
    int pinCount = 16;
    std::vector<int> vccPins{16};
    std::vector<int> gndPins{8};
    std::vector<int> address; ///< package pins, A0 first
    std::vector<int> data;    ///< D0 first
    /// Control pins with the level each has while the part is read; [0] is the
    /// programming strobe.
    std::vector<int> control;
    std::vector<bool> readHigh;
    /// A registered part: its outputs show the output register, which takes the
    /// addressed cell on each rising edge of this package pin (0: none, the
    /// outputs follow the address).
    int clockPin = 0;
    FuseKind kind = FuseKind::Amd;
    /// Windows of the kind's condition, both ends counting.
    int32_t programMinMv = 19'500; ///< on the output (CMOS: on the strobe)
    int32_t programMaxMv = 20'500;
    int32_t strobeMinMv = 14'500; ///< Amd, Fujitsu: the raised strobe
    int32_t strobeTopMv = 20'500;
    int32_t programVccMinMv = 4'500;
    int32_t programVccMaxMv = 5'500;
    uint64_t minPulseNs = 9'000;
    /// The Vcc window the part is read in.
    int32_t readVccMinMv = 4'000;
    int32_t readVccMaxMv = 6'000;
    /// Ratings.
    int32_t dataMaxMv = 21'500;
    int32_t strobeMaxMv = 21'500;
    int32_t vccMaxMv = 7'000;
};

class FusePromChip final : public SimChip {
public:
    explicit FusePromChip(FusePromTraits traits);

    const char* Name() const override { return traits_.name.c_str(); }
    const FusePromTraits& Traits() const { return traits_; }
    uint32_t Units() const { return units_; }

    uint8_t Cell(uint32_t unit) const { return cells_[unit % units_]; }
    uint8_t ReadValue(uint32_t unit) const;
    void SetCell(uint32_t unit, uint8_t value) { cells_[unit % units_] = value & Mask(); }
    bool IsBlank() const;
    std::vector<uint32_t> StoredArray() const override { return {cells_.begin(), cells_.end()}; }

    // Fault knobs.
    /// Counted pulses a fuse (or a CMOS cell) needs before it changes.
    int pulsesNeeded = 1;
    void SetStuckBits(uint32_t unit, uint8_t mask, uint8_t value);

    /// Counted pulses, and pulses that ended before the minimum width.
    int countedPulses = 0;
    int shortPulses = 0;
    /// Fuses blown (CMOS: bits moved from 1 to 0), wherever they are.
    int blownFuses = 0;
    /// The lowest and highest Vcc seen during counted pulses.
    int32_t pulseVccMinMv = INT32_MAX;
    int32_t pulseVccMaxMv = INT32_MIN;

    void Sense(const ChipView& view) override;
    ChipOutput Output(int packagePin) const override;
    int32_t MaxMillivolts(int packagePin) const override;

private:
    uint8_t Mask() const { return static_cast<uint8_t>((1u << traits_.data.size()) - 1); }
    uint8_t Blank() const { return traits_.kind == FuseKind::Cmos ? Mask() : 0; }
    bool Condition(const ChipView& view, int bit) const;
    struct Episode;
    void Pulse(const Episode& e, int bit, uint64_t widthNs);

    FusePromTraits traits_;
    uint32_t units_;
    std::vector<uint8_t> cells_;
    std::unordered_map<uint32_t, std::pair<uint8_t, uint8_t>> stuck_;
    std::unordered_map<uint32_t, int> given_; // counted pulses by unit * 8 + bit (CMOS: bit 0)

    bool selected_ = false;
    bool strobeWasHigh_ = false;
    bool clockWasHigh_ = false;
    uint32_t unit_ = 0;
    uint8_t register_ = 0; // the output register of a registered part
    // The pulse under way on each bit (CMOS: bit 0 for the byte).
    struct Episode {
        bool active = false;
        uint64_t startNs = 0;
        uint32_t unit = 0;
        uint8_t data = 0;
        int32_t vccMinMv = 0;
        int32_t vccMaxMv = 0;
    };
    std::vector<Episode> episodes_;
};

} // namespace velora::sim
