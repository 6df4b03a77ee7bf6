// SPDX-License-Identifier: GPL-3.0-or-later
//
// Chip models of the EPROM-based EPLDs with library address lists (algorithms
// 250-252), of the EE EPLD with a mask-list text block (253, the same byte space
// electrically erasable) and their image classes "epld44" and "epld48" (the 44-pin package
// and the 48-pin socket position). The chip is a 64 KB byte space of EPROM
// cells (12 bits a location for the 12-bit type), erased to all 1s, holding its
// manufacturer and product codes and its security bits at the type's
// identification locations.
//
// The chip takes a mode only after its high-voltage ramp (the programming pin
// at 9.5 V or more since Vcc came on): the 250 and 251 types then take the mode
// code of register 2 while bit 2 of register 4 is set (12 program, 13 read); the
// 252 type needs no code and reads register 2 as 0 program, 1 read. Bits move 1
// to 0 only: in program mode, while register 5 has bit 0 set and bit 1 clear and
// the programming pin is at the programming level, a pulse runs; one that lasts
// long enough counts, and a location takes the 0 bits of the data after the
// number of counted pulses the knob asks for. With register 5 in a read mode
// (bit 1 set) and bit 1 of register 4 low the addressed location is driven out.
#pragma once

#include "sim/sim_chip.h"
#include "sim/sim_image.h"

#include <cstdint>
#include <memory>
#include <span>
#include <utility>
#include <vector>

namespace velora::sim {

/// The 253 type: electrically erasable, its mode code taken with bit 3 of
/// register 4; an erase strobe (register 4 = 6) in erase mode 13 at the erase
/// level for 100 ms or more erases every cell but the identification.
struct EpldErasable {
    bool on = false;
    std::vector<uint32_t> kept; // locations an erase leaves as they are
};

class EpldChip final : public SimChip {
public:
    enum class Entry : uint8_t { Code, RampOnly };

    /// `pins` 44 or 48; `vppPin` the package pin of the programming voltage.
    EpldChip(const char* name, int pins, std::vector<int> vcc, std::vector<int> gnd, int vppPin, Entry entry,
             bool twelveBit, EpldErasable erasable = EpldErasable{});
    const char* Name() const override { return name_; }
    const char* Wiring() const { return wiring_; }
    void Sense(const ChipView& view) override;
    int32_t MaxMillivolts(int packagePin) const override;

    /// The image's registers changed.
    void Registers(const uint8_t* regs, uint64_t nowNs);
    uint8_t DataLow() const;
    uint8_t DataHigh() const;

    uint16_t Cell(uint32_t address) const { return cells_[address & 0xFFFF]; }
    void SetCell(uint32_t address, uint16_t value) { cells_[address & 0xFFFF] = value; }
    int Mode() const { return mode_; }
    /// Counted pulses so far.
    int Pulses() const { return pulses_; }
    int PulsesAt(uint32_t address) const { return counts_[address & 0xFFFF]; }
    /// Times the board switched the chip's supply on (every Vcc pin to a rail)
    /// so far.
    int PowerUps() const { return powerUps_; }
    /// Times the chip took the program mode (from another mode or none) so far.
    int ProgramModeEntries() const { return programEntries_; }

    // Knobs.
    /// Counted pulses a location needs before it takes its data.
    int pulsesNeeded = 1;
    /// A bit that never programs: {address, bit}; none when address < 0.
    std::pair<int, int> stuckBit{-1, -1};
    int32_t programMinMv = 11500;
    int32_t programMaxMv = 13000;
    uint64_t minPulseNs = 50'000;
    /// The 253 type: erase pulses take no effect.
    bool eraseNeverBlanks = false;
    /// The 253 type: counted erase pulses the cells need before they blank
    /// (counted again from the next pulse after they do).
    int erasesNeeded = 1;
    int32_t eraseMinMv = 11500;
    uint64_t minEraseNs = 100'000'000;
    /// A location drives out only with the programming pin within these
    /// levels (the chip's read and verify margins; at the programming level it
    /// is programming, unpowered it senses nothing).
    int32_t readMinMv = 4000;
    int32_t readMaxMv = 8500;
    /// The 251 type: pulses on its array count only once the chip has had its
    /// high-voltage cycle (the programming pin within 0.5 V of 13.5 V with Vcc
    /// on); its security location 5EBh programs without it.
    bool needsHighVoltageCycle = false;
    bool HadHighVoltageCycle() const { return cycled_; }
    /// Counted erase pulses so far.
    int Erases() const { return erases_; }
    /// Package pins besides the ground pins that the type needs on ground (a
    /// pin left open or only pulled low does not count): until every one is
    /// grounded the chip takes no mode, drives no data and counts no pulse.
    std::vector<int> extraGroundPins;

private:
    bool Powered() const { return vccMv_ >= 4000 && groundsTied_; }
    bool ProgramMode() const;
    bool PulseCondition() const;
    bool Driving() const;
    void Update(uint64_t nowNs);

    const char* name_;
    const char* wiring_;
    int vppPin_;
    Entry entry_;
    bool twelveBit_;
    std::vector<uint16_t> cells_;
    std::vector<uint16_t> counts_;
    uint8_t regs_[13] = {};
    int32_t vccMv_ = 0;
    int32_t vppMv_ = 0;
    bool groundsTied_ = true;
    bool switchedOn_ = false;
    int powerUps_ = 0;
    int programEntries_ = 0;
    bool rampSeen_ = false;
    bool cycled_ = false;
    int mode_ = 0;
    bool pulseOn_ = false;
    uint64_t pulseStartNs_ = 0;
    int pulses_ = 0;
    EpldErasable erasable_;
    bool eraseOn_ = false;
    uint64_t eraseStartNs_ = 0;
    int erases_ = 0;
    int erasePulses_ = 0;
};

/// A blank chip of algorithm 250, 251, 252 or 253 (null for another), with the
/// identification of its first table row (the Variant's for the 250 type), in
/// the package of `pins` pins (the 250 type: 44 or 48).
std::unique_ptr<EpldChip> MakeEpld(int algorithm, int variant, int pins);

class EpldImage final : public SimImage {
public:
    explicit EpldImage(const char* className) : className_(className) {}
    const char* ClassName() const override { return className_; }
    void Attach(SimModule& module) override { module_ = &module; }
    void Write(int reg, uint8_t value) override;
    uint8_t Read(int reg) override;

private:
    EpldChip* WiredChip() const;
    ChipCast<EpldChip> socketChip_;

    const char* className_;
    SimModule* module_ = nullptr;
    uint8_t regs_[13] = {};
};

std::unique_ptr<SimImage> CreateEpld44Image(std::span<const uint8_t> image);
std::unique_ptr<SimImage> CreateEpld48Image(std::span<const uint8_t> image);

} // namespace velora::sim
