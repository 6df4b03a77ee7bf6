// SPDX-License-Identifier: GPL-3.0-or-later
//
// Chip models of the PLDs with an on-chip program/erase cycle counter
// (algorithms 235-237), on the framework of pld_serial.h. Register 0 selects the
// chain that the serial clock shifts: the command (4 bits, 5 on the 22V10 type),
// the column (6), the row (3, or 5) and the data word (8, or 10), all taken most
// significant bit first except the data, which enters at its top and moves
// toward bit 0. The execute strobe (bit 1 of register 2) loads the addressed
// word into the data chain when it rises in the read command, writes the data
// chain into the addressed word when it falls in the program command, and
// erases in the erase command. While reading, each clock puts the data chain's
// bit 0 on the serial output. After a write the serial output shows the
// completion bit (the 16V8/20V8 types only while bit 0 of register 2 is 1).
//
// A word is stored as its cells (erased 0, programmed only from 0 to 1, one cell
// a bit). The information block lives in columns 43/44 (rows 0-7) or 45/46 (rows
// 0-18) and is erased with the array; the chip ID (column 63) is not. Writing
// row 0 of column 56 secures the chip, which then reads its array as all 1s.
#pragma once

#include "sim/logic/pld_serial.h"

#include <cstdint>
#include <memory>

namespace velora::sim {

class CounterPldChip final : public SerialRowPld {
public:
    /// `algorithm` 235, 236 or 237.
    CounterPldChip(int algorithm, uint16_t chipId);
    const char* Name() const override { return name_; }
    uint8_t DataOut() const override;

    static int Key(int row, int column) { return (row << 8) | column; }
    /// The word stored at (row, column), 0 where there is none.
    uint16_t WordAt(int row, int column) const;
    /// Knob: sets a word of the information block as stored (bytes of the 16V8/
    /// 20V8 types, ten-bit words of the 22V10 type).
    void SetInfo(int index, uint16_t value);
    uint16_t Info(int index) const;
    /// Presets the counter and the limit in the block.
    void SetCounterAndLimit(int counter, int limit);
    int Counter() const;
    void SetChipId(uint16_t id) { chipId_ = id; }

    /// Knob: writes never complete (the cells keep their value, the completion
    /// bit reads 0).
    bool neverCompletes = false;
    // Knob stuckCell (SerialRowPld): {Key(row, column), bit}.

    static constexpr int kEditPin16V8 = 4; // package pins of the edit level
    static constexpr int kEditPin22V10 = 6;

private:
    int Bits() const { return wide_ ? 10 : 8; }
    int InfoKey(int index) const;
    void Store(int key, uint16_t value);
    void OnClock(bool data) override;
    void OnLinesChanged(const PldLines& before) override;
    void OnPulse(int32_t mv, uint64_t widthNs) override;

    const char* name_;
    bool wide_;
    uint16_t chipId_;
    uint32_t command_ = 0;
    uint32_t column_ = 0;
    uint32_t row_ = 0;
    uint32_t data_ = 0;
    uint8_t out_ = 0;
    uint8_t completion_ = 0;
};

std::unique_ptr<CounterPldChip> MakeCounterPld(int algorithm);

} // namespace velora::sim
