// SPDX-License-Identifier: GPL-3.0-or-later
//
// A parallel EPROM, byte- or word-wide, written from how the part behaves: its
// cells sit at their erased level (FFh, or 00h / 0000h for the parts that erase
// to zero) and a programming pulse moves bits only away from it. A pulse counts
// only while the chip has Vcc, its Vpp pin carries the programming voltage
// (within a tolerance of the nominal level) and the program strobe is active,
// and only when that lasted at least the minimum pulse width, measured in
// virtual time. Each cell takes a number of counted pulses before it holds its
// data (one by default; a fault knob raises it per cell), bits can be stuck, and
// a marginal cell reads right only from a given Vcc on. The chip records the Vcc
// of every pulse and, when asked, of every read, so that tests see the levels a
// module programs and verifies at.
// The electrically erasable parts erase as a whole when an erase pulse (the
// program strobe with the erase level on the erase pin and on Vpp) lasts long
// enough.
//
// The chip has two faces. Parallel-bus images (eprom_images.h) reach it as a
// BusChip (bus_chip.h): the held lines carry the address, the data and the
// program strobe, and a read cycle gives the addressed unit; its supplies still
// come through the socket (Sense), so wrong pins, wrong levels and the hazards
// are all seen. A chip built with a pin wiring (the pin-driven modules) instead
// takes its address, data and strobes from the socket pins and drives its data
// pins when read.
#pragma once

#include "sim/bus_chip.h"

#include <cstdint>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

namespace velora::sim {

/// The pins of a chip that is driven pin by pin, as package pin numbers.
struct EpromPinWiring {
    std::vector<int> address; ///< A0 first
    std::vector<int> data;    ///< D0 first
    /// Active low. While low (and the programming voltage is off, when it is the
    /// program strobe as well) the chip drives its data pins.
    int readStrobe = 0;
    /// Active low. While low with the programming voltage on, a pulse runs.
    int programStrobe = 0;
    /// Pins that must be low, and pins that must be high, for the chip to answer.
    std::vector<int> selectLow;
    std::vector<int> selectHigh;
    /// A security level (the pin-mapped microcontroller of algorithm 191): with
    /// a programming voltage on `securityVppPin` the data pins go quiet and,
    /// while the read strobe is low, `securityPin` shows the level (0 secured);
    /// with the read strobe high, driving `securityPin` low while the Vpp pin
    /// carries the programming voltage secures the chip. 0: none.
    int securityPin = 0;
    int securityVppPin = 0;
};

/// The lines a part takes its program pulse on, by its data sheet's programming
/// class. A bus part sees them from the image's held lines; the pin face keeps
/// its own wiring.
enum class EpromPulseLines : uint8_t {
    /// The program strobe: /CE low (with /PGM low on the parts that have one)
    /// and /OE high, while Vpp is applied. The CMOS 27C parts that program with
    /// a 100 us /CE or /PGM pulse, the NMOS parts with a /PGM pin, and the parts
    /// whose Vpp shares the /OE pin (programmed with /CE low while OE/Vpp is at
    /// the programming level, whichever of the two is pulsed).
    StrobeLow,
    /// CE/PGM high with /OE high, while Vpp is applied: the first 2K x 8 NMOS
    /// parts with a Vpp pin of their own, whose 50 ms program pulse is active
    /// high on the chip enable (low there with /OE high is program inhibit, with
    /// /OE low program verify), and which program as well when Vpp is pulsed
    /// while CE/PGM is held high.
    ChipEnableHigh,
};

struct EpromChipTraits {
    std::string name = "EPROM";
    int pinCount = 28;
    std::vector<int> vccPins{28};
    std::vector<int> gndPins{14};
    int vppPin = 1;          ///< package pin; 0 for none
    uint32_t units = 0x8000; ///< bytes, or words for a 16-bit part
    int width = 8;           ///< 8 or 16 data bits
    uint16_t erased = 0xFF;  ///< 0 for parts that erase to zero
    int32_t vppMv = 12750;   ///< nominal programming voltage
    int32_t vppToleranceMv = 600;
    int32_t vccProgramMinMv = 4500;
    int32_t vccReadMinMv = 4000;
    uint64_t minPulseNs = 90'000;
    /// The extra word's own pulse minimum (its pulse is longer than the array's).
    uint64_t extraWordMinPulseNs = 9'000'000;
    /// Electrically erasable parts: the pin that takes the erase level (0: a UV
    /// part), and the erase level's window on it and on Vpp.
    int erasePin = 0;
    int32_t eraseMinMv = 13'500;
    int32_t eraseMaxMv = 14'500;
    uint64_t eraseMinNs = 45'000'000;
    /// With a programming voltage on this pin a read gives the complement of the
    /// cells (the two-level blank check of the parts that erase to zero).
    int marginPin = 0;
    /// With a programming voltage on this pin the bus reaches one extra word in
    /// place of the addressed one.
    int extraWordPin = 0;
    EpromPulseLines pulseLines = EpromPulseLines::StrobeLow;
    std::optional<EpromPinWiring> pins;
};

class EpromChip final : public BusChip {
public:
    explicit EpromChip(EpromChipTraits traits);

    const char* Name() const override { return traits_.name.c_str(); }
    const EpromChipTraits& Traits() const { return traits_; }

    // Contents.
    /// The unit as the cells hold it.
    uint16_t Cell(uint32_t unit) const { return cells_[Wrap(unit)]; }
    /// What a read of the unit gives (stuck bits included).
    uint16_t ReadValue(uint32_t unit) const;
    /// Sets a unit directly, as a chip programmed elsewhere would hold it.
    void SetCell(uint32_t unit, uint16_t value) { cells_[Wrap(unit)] = value & Mask(); }
    uint16_t ExtraWord() const { return extraWord_; }
    bool IsBlank() const;
    std::vector<uint32_t> StoredArray() const override { return {cells_.begin(), cells_.end()}; }

    // Fault knobs.
    /// Counted pulses every cell needs before it holds its data.
    int pulsesNeeded = 1;
    /// Counted pulses one cell needs.
    void SetPulsesNeeded(uint32_t unit, int pulses) { needed_[Wrap(unit)] = pulses; }
    /// Bits of `mask` read as `value` whatever the cell holds.
    void SetStuckBits(uint32_t unit, uint16_t mask, uint16_t value);
    /// Counted erase pulses an erase needs.
    int erasePulsesNeeded = 1;
    /// The security level of a pin face with one: set, the chip is secured.
    bool secured = false;
    /// A marginal cell: its charge only just holds the data, so that it reads
    /// right only with at least `minVccMv` of Vcc and as the erased level below.
    void SetMarginalCell(uint32_t unit, int32_t minVccMv) { marginal_[Wrap(unit)] = minVccMv; }

    // What the chip saw.
    struct PulseRecord {
        uint32_t unit;
        uint64_t startNs;
        uint64_t widthNs;
        bool counted;
        bool extraWord;
        int32_t vccMv; ///< the chip's Vcc when the pulse began
    };
    /// When set, every programming pulse is kept in `pulses`.
    bool recordPulses = false;
    std::vector<PulseRecord> pulses;
    /// A read cycle the chip answered, with the Vcc it was read at.
    struct ReadRecord {
        uint32_t unit;
        int32_t vccMv;
    };
    /// When set, every read cycle the chip answers is kept in `reads` (which the
    /// const bus read adds to: it is a record of what the chip saw, not its state).
    bool recordReads = false;
    mutable std::vector<ReadRecord> reads;
    uint64_t countedPulses = 0;
    /// Pulses that ended before the minimum width.
    uint64_t shortPulses = 0;
    int countedErasePulses = 0;

    /// What a read cycle at `unit` gives: false when the chip does not drive the
    /// bus (no Vcc, or a programming or erase pulse running).
    bool BusRead(uint32_t unit, uint16_t* value) const;

    // BusChip: the held lines are the addressed unit, the data the programmer
    // drives and the program strobe.
    int BusWidth() const override { return traits_.width > 8 ? 16 : 8; }
    void HoldLines(uint64_t nowNs, const BusLines& lines) override;
    bool ReadCycle(uint64_t, uint32_t address, uint16_t* value) override { return BusRead(address, value); }

    // SimChip
    void Sense(const ChipView& view) override;
    ChipOutput Output(int packagePin) const override;
    int32_t MaxMillivolts(int packagePin) const override;

private:
    uint32_t Wrap(uint32_t unit) const { return units_ ? unit % units_ : 0; }
    /// What a read cycle at `unit` gives now, without recording it.
    bool ReadUnit(uint32_t unit, uint16_t* value) const;
    void RecordRead(uint32_t unit) const;
    uint16_t Mask() const { return traits_.width > 8 ? 0xFFFF : 0xFF; }
    uint16_t Programmed(uint16_t cell, uint16_t data) const;
    bool ExtraSelected() const;
    bool ProgramCondition() const;
    bool VppReadable() const;
    bool EraseCondition() const;
    void Update(uint64_t nowNs);
    void FinishPulse(uint64_t nowNs);
    void FinishErase(uint64_t nowNs);
    void EraseAll();
    void SensePins(const ChipView& view);

    EpromChipTraits traits_;
    uint32_t units_;
    std::vector<uint16_t> cells_;
    std::vector<uint8_t> given_; // counted pulses per unit, saturating
    std::unordered_map<uint32_t, int> needed_;
    std::unordered_map<uint32_t, std::pair<uint16_t, uint16_t>> stuck_;
    std::unordered_map<uint32_t, int32_t> marginal_; // unit: the least Vcc it reads right at
    uint16_t extraWord_;
    int erasePulsesGiven_ = 0;

    // Supplies, from the last Sense.
    int32_t vccMv_ = 0;
    int32_t vppMv_ = 0;
    int32_t eraseMv_ = 0;
    int32_t marginMv_ = 0;
    int32_t extraMv_ = 0;

    // Bus lines.
    uint32_t busUnit_ = 0;
    uint16_t busData_ = 0;
    bool busProgram_ = false;
    bool reading_ = false; // pin face: the read strobe is active
    bool showingSecurity_ = false; // pin face: the security level is on its pin
    uint32_t readingUnit_ = 0;
    std::vector<int8_t> dataBitOfPin_;

    // The pulse and the erase pulse under way.
    bool pulseActive_ = false;
    uint64_t pulseStartNs_ = 0;
    uint32_t pulseUnit_ = 0;
    uint16_t pulseData_ = 0;
    bool pulseExtra_ = false;
    int32_t pulseVccMv_ = 0;
    bool eraseActive_ = false;
    uint64_t eraseStartNs_ = 0;
};

} // namespace velora::sim
