// SPDX-License-Identifier: GPL-3.0-or-later
//
// Chip models of the serial PLDs whose fuse numbers come from the device library
// (algorithms 283 and 284), on the framework of pld_serial.h. The chip's shift
// register holds a row's positions followed by the row address (7 bits for the
// 84-row type, 6 for the 46-row type, most significant first): the address is
// always the last bits clocked. Rows are stored by their Gray-coded address. A
// rising load strobe copies the addressed row into the positions; position 0 is
// the serial output. A pulse with mode 1 programs the addressed row from the
// positions (1 to 0 only), with mode 0 erases the chip.
//
// The security cell is a cell of an array row that no fuse uses: cell 254 of the
// row at address 124 on the 84-row type (read back through address 62, whose
// position 1 shows it), cell 0 of the row at address 59 on the 46-row type.
// Programming it to 0 secures the chip, which then reads its array as 0.
#pragma once

#include "sim/logic/pld_serial.h"

#include <memory>

namespace velora::sim {

class LibMapPld final : public SerialRowPld {
public:
    /// `rows` 84 or 46.
    explicit LibMapPld(int rows);
    const char* Name() const override { return rows_ == 84 ? "LIBPLD84" : "LIBPLD46"; }
    uint8_t DataOut() const override { return InEdit() ? register_.Out() : 0; }

    int Positions() const { return positions_; }
    /// The stored row address of array row r.
    int AddressOf(int r) const;
    int SecurityAddress() const { return rows_ == 84 ? 124 : 59; }
    int SecurityPosition() const { return rows_ == 84 ? 254 : 0; }
    static constexpr int kSecurityReadAddress = 62; // the 84-row type

private:
    int Address() const;
    void OnClock(bool data) override { register_.Shift(data); }
    void OnLoad() override;
    void OnPulse(int32_t mv, uint64_t widthNs) override;

    int rows_;
    int positions_;
    int addressBits_;
    ShiftRegister register_;
};

std::unique_ptr<LibMapPld> MakeLibMapPld(int algorithm);

} // namespace velora::sim
