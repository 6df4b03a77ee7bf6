// SPDX-License-Identifier: GPL-3.0-or-later
//
// Chip models of the row-programmed CPLDs, on the serial-row framework of
// pld_serial.h (rows of cells that program from 1 to 0, the pulse record, the
// stuck cell, the security), as the adapter presents them to the 48-pin
// socket: Vcc on socket pin 38, ground on 24, the programming level on the
// member's pin. A chip stores physical cells by row and by position × planes +
// plane; it knows nothing of fuse numbers.
//
// - ShiftedCpld: a row select of one stage per row, clocked by the row clock
//   with the row input (all ones selects every row), or, on the 214 type, a
//   six-bit row number shifted in least significant bit first; a data register
//   of B positions of P plane bits, clocked in toward position 0 for
//   programming and, once the read enable loads the selected row, out from
//   position B - 1. Row 61 of the members that have one is an architecture row
//   of the opposite sense: it reads a programmed cell as 1.
// - Cpld211Chip: a row and block address taken with the strobe, a 24-bit word
//   latch per block, a program pulse that writes the eight latches into the row,
//   the addressed word read on registers 5-7.
// - TapCpld: a test access port (tap_controller.h) with a 5- or 6-bit IR that
//   captures 000001b, the identification register, an address register of one
//   bit per row (all ones for the erase), program and read data registers. The
//   218 type shifts eight planes at a time from register 9, reads the special
//   bits at its own read positions and takes its pulses on register 4 at the
//   programming level; the others take them as time spent in Run-Test/Idle.
//
// Commands take effect only after their pulse time; every pulse is recorded.
#pragma once

#include "sim/logic/cpld_registers.h"
#include "sim/logic/pld_serial.h"
#include "sim/tap_controller.h"

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace velora::sim {

class CpldChip : public SerialRowPld {
public:
    CpldChip(const char* name, int editPin, const char* wiring);
    const char* Name() const override { return name_; }

    /// A write of the register wired to `line`.
    void Drive(CpldLine line, uint8_t value, uint64_t nowNs);
    /// What a read of the register wired to `line` gives.
    virtual uint8_t Answer(CpldLine line) const = 0;
    uint8_t DataOut() const override { return Answer(CpldLine::Tdo); }

    static constexpr int kVccPin = 38;
    static constexpr int kGndPin = 24;

protected:
    uint8_t Driven(CpldLine line) const { return driven_[static_cast<size_t>(line)]; }
    static bool Rose(uint8_t before, uint8_t after, int bit) { return !Bit(before, bit) && Bit(after, bit); }
    /// A line changed while the chip works (Vcc up).
    virtual void OnDrive(CpldLine line, uint8_t before, uint8_t value, uint64_t nowNs) = 0;
    /// Vcc went away: the chip's registers are lost.
    virtual void OnPowerLost() {}
    void OnClock(bool) override {}
    void OnSensed(const ChipView& view) override;

private:
    const char* name_;
    std::array<uint8_t, kCpldLines> driven_{};
    bool powered_ = false;
};

/// The geometry of a row-shifted member.
struct ShiftedCpldGeometry {
    int rows;      // rows 0 .. rows - 1 of the row select
    int positions; // B
    int planes;    // P
    int architectureRow = -1;
    bool shiftsRowNumber = false; // the 214 type: rows 0-43 and 56-63
};

class ShiftedCpld final : public CpldChip {
public:
    ShiftedCpld(const char* name, const char* wiring, int vppPin, const ShiftedCpldGeometry& geometry);
    uint8_t Answer(CpldLine line) const override;
    /// The rows the select holds now.
    std::vector<int> SelectedRows() const;
    /// The cell of plane `plane` at position p of a row.
    uint8_t Cell(int row, int p, int plane) const;
    static int CellIndex(int p, int planes, int plane) { return p * planes + plane; }
    const ShiftedCpldGeometry& Geometry() const { return geometry_; }

private:
    void OnDrive(CpldLine line, uint8_t before, uint8_t value, uint64_t nowNs) override;
    void OnPowerLost() override;
    void OnPulse(int32_t mv, uint64_t widthNs) override;
    void DataClock();
    void RowClock();
    void LoadSelectedRow();
    bool Reading() const { return Bit(Driven(CpldLine::ReadEnable), 0); }

    ShiftedCpldGeometry geometry_;
    std::vector<uint8_t> select_; // one stage per row
    int rowNumber_ = 0;           // the 214 type's
    std::vector<uint8_t> data_;   // plane bits per position
};

class Cpld211Chip final : public CpldChip {
public:
    Cpld211Chip();
    uint8_t Answer(CpldLine line) const override;
    static constexpr int kBlocks = 8;
    static constexpr int kWordBits = 24;

private:
    void OnDrive(CpldLine line, uint8_t before, uint8_t value, uint64_t nowNs) override;
    void OnPowerLost() override;
    void OnPulse(int32_t mv, uint64_t widthNs) override;
    uint32_t WordAt(int row, int block) const;

    int row_ = 0;
    int block_ = 0;
    std::array<uint32_t, kBlocks> latch_{};
};

/// What tells the TAP members apart.
struct TapCpldGeometry {
    bool parallelPlanes; // the 218 type: eight planes per position on register 9
    int irBits;
    int rows;
    int positions;
    int planes;
    int architectureRow = -1; // the 264/265 types' row 61, of the opposite sense
};

class TapCpld final : public CpldChip {
public:
    TapCpld(const char* name, const char* wiring, const TapCpldGeometry& geometry, uint32_t id, int idBits);
    uint8_t Answer(CpldLine line) const override;
    TapState State() const { return tap_.State(); }
    uint8_t Instruction() const { return ir_; }
    std::vector<int> SelectedRows() const;
    uint8_t Cell(int row, int p, int plane) const;
    /// Scans that broke the port's protocol (an instruction of the wrong length or
    /// unknown, a data register of the wrong length), for tests.
    const std::vector<std::string>& ProtocolErrors() const { return errors_; }

    // Knobs.
    uint32_t idCode;
    /// What Capture-IR loads.
    uint32_t irCapture = 0x01;

    static constexpr uint8_t kIdentification26x = 0x01;
    static constexpr uint8_t kAddress = 0x03;
    static constexpr uint8_t kProgramData26x = 0x04;
    static constexpr uint8_t kErase = 0x05;
    static constexpr uint8_t kProgram = 0x06;
    static constexpr uint8_t kReadData26x = 0x07;
    static constexpr uint8_t kSecure = 0x08;
    static constexpr uint8_t kIdentification218 = 0x0C;
    static constexpr uint8_t kProgramData218 = 0x0D;
    static constexpr uint8_t kReadData218 = 0x0E;
    static constexpr uint8_t kEnable = 0x0F;
    static constexpr uint32_t kEnableValue = 8;

private:
    void OnDrive(CpldLine line, uint8_t before, uint8_t value, uint64_t nowNs) override;
    void OnPowerLost() override;
    void OnPulse(int32_t mv, uint64_t widthNs) override;
    void Tck(bool tms, bool tdi, uint64_t nowNs);
    void CaptureDr();
    void UpdateIr();
    void UpdateDr();
    /// A pulse instruction's time is up: program, erase or secure.
    void Act(int32_t mv, uint64_t widthNs);
    size_t DataLength(uint8_t instruction) const;
    bool KnownInstruction(uint8_t instruction) const;
    /// The cell the read data register shows at read position p of a row.
    uint8_t ReadCell(int row, int p, int plane) const;
    void Error(const std::string& what) { errors_.push_back(what); }

    TapCpldGeometry geometry_;
    int idBits_;
    TapController tap_;
    uint8_t ir_ = 0;
    std::vector<uint8_t> irChain_;
    std::vector<uint8_t> drChain_; // bits, or plane bytes on the 218 type's data registers
    size_t shifted_ = 0;
    std::vector<uint8_t> address_; // TDI end last: row r is stage rows - 1 - r
    std::vector<uint8_t> program_;
    bool enabled_ = false;
    uint64_t idleSinceNs_ = 0;
    std::vector<std::string> errors_;
};

std::unique_ptr<ShiftedCpld> MakeParCpld(int algorithm);
std::unique_ptr<Cpld211Chip> MakeParCpld211();
std::unique_ptr<TapCpld> MakeJtagCpld(int algorithm);

} // namespace velora::sim
