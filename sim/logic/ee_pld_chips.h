// SPDX-License-Identifier: GPL-3.0-or-later
//
// Chip models of the byte-parallel EE PLDs (algorithms 200-202, 204-206), on the
// framework of pld_serial.h for the pulse record and the programming window.
// The cells are bytes addressed by (plane, row, column), eight cells each; a
// location has only the cells its type has, and a bit without a cell reads 1.
// A cell erases to 1 and programs only from 1 to 0.
//
// - EePldChip (201, 202, 204, 205, 206): register 0 holds the row and the mode
//   code above it (x16; x32 for the 201/202 types), a write of register 1 with
//   bit 2 set and bit 1 clear latches the column from the data bus (the image
//   strobes the latch at every write of register 1), bit 1 of register 1 drives
//   the addressed byte out in read code 1. A write pulse in code 3 programs the
//   0 bits of the byte on the bus; pulses in codes 0 and 2 erase the cells and
//   clear the security. The 206 type takes bit 7 of the column as the low bit of
//   its row and its plane from register 2. A write at the type's security
//   location with the security bit 0 secures the chip, which then reads every
//   cell as 0.
// - EePld200Chip: the column code is latched by a write of register 1 with bit
//   3 set; a
//   write is the time the pulse pin (package pin 6) spends at the programming
//   level in code 3, and it programs the cells whose bit on the bus is 1: the
//   type's data inputs are active high, so a cell reads back the complement of
//   what was written, and the module's complemented write and plain read agree.
//   The pulse pin in code 0 with package pin 13 raised erases, in code 2 clears
//   the security; in code 3 at row 0 with package pin 11 raised it secures.
#pragma once

#include "sim/logic/pld_serial.h"

#include <cstdint>
#include <map>
#include <memory>
#include <vector>

namespace velora::sim {

/// Locations of a chip type: rows and columns of a plane, with the cells each
/// location has.
struct EePldCells {
    int plane;
    int rowFirst, rowLast;
    int columnFirst, columnLast;
    uint8_t mask;
};

/// Where a write secures the chip.
struct EePldSecurity {
    int plane, row, column;
    uint8_t bitMask; // the bit whose 0 secures
};

class EePldChip : public SerialRowPld {
public:
    struct Type {
        const char* name;
        int pins;
        int editPin; // package pin of the programming level
        const char* wiring;
        int codeWeight; // 16 or 32
        bool splitRow;  // the 206 type
        std::vector<EePldCells> cells;
        std::vector<EePldSecurity> security;
    };

    explicit EePldChip(const Type& type);
    const char* Name() const override { return type_.name; }
    uint8_t DataOut() const override;

    static int Key(int plane, int row, int column) { return (plane << 16) | (row << 8) | column; }
    /// The byte at a location as the chip reads it (FFh where it has none).
    uint8_t ByteAt(int plane, int row, int column) const;
    /// Knob: cell `bit` of a location never programs.
    void SetStuckCell(int plane, int row, int column, int bit) { stuckCell = {Key(plane, row, column), bit}; }
    int Locations() const { return static_cast<int>(masks_.size()); }

protected:
    struct Address {
        int plane, row, column, code;
    };
    Address Current() const;
    uint8_t ReadAt(int key) const;
    void WriteAt(int key, uint8_t programmed);
    void EraseCells();
    bool SecuresAt(int key, uint8_t bus) const;

    const Type& type() const { return type_; }
    uint8_t column_ = 0;

private:
    void OnClock(bool) override {}
    void OnLinesChanged(const PldLines& before) override;
    void OnPulse(int32_t mv, uint64_t widthNs) override;

    Type type_;
    std::map<int, uint8_t> masks_;
};

class EePld200Chip final : public EePldChip {
public:
    explicit EePld200Chip(const Type& type);
    uint8_t DataOut() const override;
    int32_t MaxMillivolts(int packagePin) const override;

    static constexpr int kPulsePin = 6;
    static constexpr int kErasePin = 13;
    static constexpr int kSecurePin = 11;

private:
    void OnLinesChanged(const PldLines& before) override;
    void OnPulse(int32_t, uint64_t) override {}
    void OnSensed(const ChipView& view) override;

    bool pulseOn_ = false;
    uint64_t pulseStartNs_ = 0;
    int32_t pulseMinMv_ = 0;
    bool eraseRaised_ = false;
    bool secureRaised_ = false;
};

/// A blank chip of the type of algorithm 200-202 or 204-206 (null for another),
/// the 201 and 202 types of `variant`.
std::unique_ptr<EePldChip> MakeEePld(int algorithm, int variant = 0);

} // namespace velora::sim
