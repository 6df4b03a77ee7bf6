// SPDX-License-Identifier: GPL-3.0-or-later
//
// Chip models of the PLDs read by 16-bit words, on the framework of pld_serial.h:
//
// - WordReadPld (the 22V10- and 20RA10-layout ID-nibble types and the 52-row
//   type): a row address shifted in on mode 6, a row register filled on mode 5
//   and written by a program strobe; on mode 1 the selected row goes to the
//   outputs. The product terms of a row sit in output groups: the bits shifted in
//   before reading are markers, one per group, and each group's output bit shows
//   the cell under its marker; every further clock moves each marker one place
//   toward its group's first position (the groups shift apart while reading). Architecture rows put their cells
//   straight on the output bits. The identification nibble sits in a row of its own. The level that selects edit mode
//   is on package pin 3, the program pulse on pin 4.
// - SignatureFcPld (the FCh-signature type): a bus on register 10 carries the
//   serial data and the row address, strobed in on register 1; the chip answers
//   FCh on its low output byte while package pin 2 is at about 9 V. Its outputs
//   are inverted: an erased array cell reads 0. Its architecture and
//   configuration cells sense the other way round, so an erased one reads 1 and a
//   program turns it to 0 by shifting zeros in; one such cell takes the ten shift
//   positions of its group. Edit level on pin 13, program pulse on pin 14.
//
// The cells are the chips' own, by row address and position; the levels and
// timing they need come from the chip type their identification names.
#pragma once

#include "sim/logic/pld_serial.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace velora::sim {

/// A group of product terms of a word-read row, in shift order: its positions
/// and the output bit it drives.
struct WordGroup {
    int size;
    int wordBit;
};

struct WordPldGeometry {
    const char* name;
    int pins;
    const char* wiring;
    int arrayRows; // addresses 0 .. arrayRows - 1
    int positions; // of an array row
    std::vector<WordGroup> groups;
    std::vector<int> archAddresses;
    /// The shift position whose bit an architecture cell takes; cell b drives output bit b.
    std::vector<int> archPositions;
    int idAddress;
    int idShift; // the nibble on output bits idShift .. idShift + 3
    int securityAddress;
    int productTermAddress; // -1: none
};

class WordReadPld final : public SerialRowPld {
public:
    WordReadPld(const WordPldGeometry& geometry, int idValue);
    const char* Name() const override { return geometry_.name; }
    uint8_t DataOut() const override { return static_cast<uint8_t>(DataWord() & 0xFF); }
    uint16_t DataWord() const override;
    int32_t MaxMillivolts(int packagePin) const override;

    const WordPldGeometry& Geometry() const { return geometry_; }

    static constexpr int kLevelPin = 3;
    static constexpr int kPulsePin = 4;

    // Knobs.
    /// The chip answers only with Vcc at or below this (a type edited at 4.5 V).
    int32_t maxEditVccMv = 7000;
    /// A program or erase strobe takes effect only with the level pin at least
    /// this high during it (0: any level that keeps the chip in edit mode).
    int32_t levelDuringPulseMinMv = 0;
    /// Ratings of the level pin and the pulse pin.
    int32_t levelPinMaxMv = 11500;
    int32_t pulsePinMaxMv = 14500;

private:
    bool Answers() const;
    bool Enabled() const;
    void OnClock(bool data) override;
    void OnLinesChanged(const PldLines& before) override;
    void OnPulse(int32_t mv, uint64_t widthNs) override;
    bool IsArchitecture(int address) const;

    WordPldGeometry geometry_;
    ShiftRegister register_;
    std::vector<uint8_t> latched_; // the row on the outputs while reading
    PldRowKind latchedKind_ = PldRowKind::Other;
    int address_ = 0;
};

class SignatureFcPld final : public SerialRowPld {
public:
    explicit SignatureFcPld(uint8_t signature);
    const char* Name() const override { return "PLD FCh"; }
    uint8_t DataOut() const override { return static_cast<uint8_t>(DataWord() & 0xFF); }
    uint16_t DataWord() const override;
    int32_t MaxMillivolts(int packagePin) const override;

    static constexpr int kSignaturePin = 2;
    static constexpr int kEditPin = 13;
    static constexpr int kPulsePin = 14;
    static constexpr int kArrayRows = 40;
    static constexpr int kPositions = 160;
    static constexpr int kGroups = 16;
    static constexpr int kGroupPositions = 10;
    static constexpr int kFirstArchAddress = 40;
    static constexpr int kArchRows = 5;
    static constexpr int kConfigAddress = 45;
    static constexpr int kConfigFirstGroup = 14; // its two cells take groups 14 and 15
    static constexpr int kSecurityAddress = 46;
    /// The output bit group j drives: each output byte takes its eight groups in
    /// reverse.
    static constexpr int GroupBit(int j) { return j < 8 ? 7 - j : 23 - j; }

    // Knobs: the signature window on pin 2 and its rating.
    int32_t signatureMinMv = 8500;
    int32_t signatureMaxMv = 9500;
    int32_t signaturePinMaxMv = 10000;

private:
    bool SignatureMode() const;
    void OnClock(bool) override {}
    void OnLinesChanged(const PldLines& before) override;
    void OnPulse(int32_t mv, uint64_t widthNs) override;
    void OnSensed(const ChipView& view) override;

    uint8_t signature_;
    int32_t signaturePinMv_ = 0;
    ShiftRegister register_{kPositions};
    std::vector<uint8_t> latched_;
    int latchedAddress_ = -1;
    int address_ = 0;
};

/// Blank chips of each type. The identification value chooses the chip type and
/// with it the levels it programs at; `subVariant` 1 gives the 22V10-layout type
/// that is edited at Vcc 4.5 V and must never see more than 9.0 V on pin 3;
/// `variant` 1 the 52-row type with its other architecture layout, which keeps the
/// read level on pin 3 during its pulses.
std::unique_ptr<WordReadPld> MakePld22V10IdNibble(int idValue, int subVariant = 0);
std::unique_ptr<WordReadPld> MakePld20RA10IdNibble(int idValue);
std::unique_ptr<WordReadPld> MakePld52Row(int idValue, int variant);
std::unique_ptr<SignatureFcPld> MakePldSignatureFc(uint8_t signature = 0xFC);

} // namespace velora::sim
