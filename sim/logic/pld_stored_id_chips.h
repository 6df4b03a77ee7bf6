// SPDX-License-Identifier: GPL-3.0-or-later
//
// Chip models of the serial PLDs whose identification row holds a text ID, on
// the framework of pld_serial.h. All of them shift on register 2 (bit 1 data, bit
// 0 clock), load the addressed row into the shift register when bit 2 of the load
// lines rises with bit 1 set, put position 0 of the register on the serial output
// and write a row with the program strobe; the ID row is read like any other row.
//
// - StoredIdPld (the 16V8 and 20V8 layouts): the row address on register 0; the
//   register is as long as the architecture row (82) and a strobe writes the last
//   bits shifted in; address 61 secures, 63 erases. The cell of row 59 is the one
//   a complete program clears.
// - SerialStoredIdPld (the 22V10 layout): the six address bits follow a row's
//   132 positions into the register, bit 0 first; register 0 = 1 chooses the
//   20-position architecture register, 3 an erase; address 61 secures. Row 44
//   keeps its 64 cells at positions 68-131.
// - Cpld1500Chip: 152 rows and row 254 of 177 positions, the ID in row 255; a
//   strobe writes positions 0-175 from the register and position 176 from the
//   data line as it stands (the bit that was not clocked in); position 176 of row
//   0 is the security cell; register 0 = 246 erases. The type of Variant 0 takes
//   its edit mode only after an entry sequence on pin 43 and the clock, and
//   shifts only with Vcc raised to 6 V.
//
// An ID is given as its bytes; the chip stores them as cells of its ID row in
// the bit order of its type (IdPacking).
#pragma once

#include "sim/logic/pld_serial.h"

#include <cstdint>
#include <memory>
#include <span>
#include <string_view>
#include <vector>

namespace velora::sim {

/// How a chip type lays the bytes of its ID out along the row (cell i first).
enum class IdPacking : uint8_t {
    /// Cell i is bit i mod 8 of byte n - 1 - i div 8: the last byte first, low bit first.
    LastByteLowBitFirst,
    /// Cell i is bit 7 - i mod 8 of byte i div 8: the first byte first, high bit first.
    FirstByteHighBitFirst,
};

/// The cells of an ID of `bytes` laid out by `packing`.
std::vector<uint8_t> IdCells(std::span<const uint8_t> bytes, IdPacking packing);
/// The bytes of a text.
std::vector<uint8_t> IdBytes(std::string_view text);

class StoredIdPld final : public SerialRowPld {
public:
    StoredIdPld(const char* name, int pins, const char* wiring, int arrayRows, const std::vector<uint8_t>& idCells);
    const char* Name() const override { return name_; }
    uint8_t DataOut() const override { return InEdit() ? register_.Out() : 0; }

    static constexpr int kEditPin = 2;
    static constexpr int kIdAddress = 58;
    static constexpr int kProgramDoneAddress = 59;
    static constexpr int kArchAddress = 60;
    static constexpr int kSecurityAddress = 61;
    static constexpr int kEraseAddress = 63;

    /// The levels the chip's row (architecture, security) pulses and its bulk
    /// erase need on the edit pin, each +-0.5 V.
    int32_t pulseMv = 11000;
    int32_t eraseMv = 11000;

private:
    int Address() const { return CurrentLines().mode & 0x3F; }
    void OnClock(bool data) override { register_.Shift(data); }
    void OnLinesChanged(const PldLines& before) override;
    void OnPulse(int32_t mv, uint64_t widthNs) override;

    const char* name_;
    ShiftRegister register_;
};

class SerialStoredIdPld final : public SerialRowPld {
public:
    SerialStoredIdPld(const char* name, const std::vector<uint8_t>& idCells);
    const char* Name() const override { return name_; }
    uint8_t DataOut() const override;

    static constexpr int kEditPin = 2;
    static constexpr int kPositions = 132;
    static constexpr int kArrayRows = 44;
    static constexpr int kUesAddress = 44;
    static constexpr int kUesFirstPosition = 68;
    static constexpr int kIdAddress = 58;
    static constexpr int kSecurityAddress = 61;
    static constexpr int kArchAddress = 1000; // where the architecture cells are kept
    static constexpr int kArchPositions = 20;
    static constexpr uint8_t kModeArchitecture = 1;
    static constexpr uint8_t kModeErase = 3;

private:
    int ShiftedAddress() const;
    /// The first register position of a row's cells.
    static int FirstPosition(int address) { return address == kUesAddress ? kUesFirstPosition : 0; }
    void OnClock(bool data) override;
    void OnLinesChanged(const PldLines& before) override;
    void OnPulse(int32_t mv, uint64_t widthNs) override;

    const char* name_;
    ShiftRegister row_{kPositions + 6};
    ShiftRegister arch_{kArchPositions};
};

class Cpld1500Chip final : public SerialRowPld {
public:
    /// `entry`: the type that needs the entry sequence and 6 V to shift.
    Cpld1500Chip(int pins, std::vector<int> vcc, std::vector<int> gnd, const std::vector<uint8_t>& idCells, bool entry);
    const char* Name() const override { return "CPLD1500"; }
    uint8_t DataOut() const override { return Answers() ? register_.Out() : 0; }
    int32_t MaxMillivolts(int packagePin) const override;

    static constexpr int kEditPin = 1;
    static constexpr int kEntryPin = 43;
    static constexpr int kPositions = 177;
    static constexpr int kArrayRows = 152;
    static constexpr int kSpecialRow = 254;
    static constexpr int kIdAddress = 255;
    static constexpr int kEraseAddress = 246;
    static constexpr int kEntryClocks = 32;

    /// Whether the chip has taken its edit mode (always, for a type without an
    /// entry sequence).
    bool Entered() const { return !needsEntry_ || entry_ == Entry::Entered; }

    // Knobs.
    /// Vcc the type of Variant 0 needs to shift.
    int32_t shiftMinVccMv = 5800;
    /// The entry pin counts as high from this level; its rating.
    int32_t entryHighMv = 10000;
    int32_t entryPinMaxMv = 12000;

private:
    enum class Entry : uint8_t { Idle, Armed, Counted, Entered };
    bool Answers() const { return InEdit() && Entered(); }
    bool EntryHigh() const { return entryPinMv_ >= entryHighMv; }
    void OnClock(bool data) override;
    void OnLinesChanged(const PldLines& before) override;
    void OnLinesOutsideEdit(const PldLines& before) override;
    void OnPulse(int32_t mv, uint64_t widthNs) override;
    void OnSensed(const ChipView& view) override;

    bool needsEntry_;
    Entry entry_ = Entry::Idle;
    int entryClocks_ = 0;
    int32_t entryPinMv_ = 0;
    ShiftRegister register_{kPositions};
};

/// Blank chips with the ID given as its bytes.
std::unique_ptr<StoredIdPld> MakePld16V8Z(const std::vector<uint8_t>& id);
std::unique_ptr<StoredIdPld> MakePld16V8StoredId(const std::vector<uint8_t>& id);
std::unique_ptr<StoredIdPld> MakePld20V8B(const std::vector<uint8_t>& id, IdPacking packing);
std::unique_ptr<SerialStoredIdPld> MakePld22V10B(const std::vector<uint8_t>& id);
/// On the 44-pin package `packageIndex` of the package table.
std::unique_ptr<Cpld1500Chip> MakeCpld1500(const std::vector<uint8_t>& id, int variant, int packageIndex = 28);

} // namespace velora::sim
