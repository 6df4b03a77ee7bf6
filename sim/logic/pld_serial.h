// SPDX-License-Identifier: GPL-3.0-or-later
//
// The serial-row PLD framework of the simulator: what the electrically erasable
// PLDs programmed through one shift register have in common. The chip sees the
// lines its FPGA image drives (pld_image.h) and decodes their edges: the serial
// clock shifts, the strobe loads the addressed row into the register, the program
// strobe writes the register into a row, or erases, or secures. It works only
// with Vcc up and its edit pin at the edit level, and a program or erase pulse
// takes effect only at a programming level inside its window and for long
// enough; every pulse goes into the pulse record with its level and width.
//
// A chip stores physical cells, by row address and position within the row, in
// its own shift order; it knows nothing of JEDEC fuse numbers, so the program's
// mapping for programming and its mapping for reading check each other. A cell
// erases to 1 and programs only from 1 to 0; a bulk erase brings every cell but
// the signature back to 1 and clears the security.
#pragma once

#include "sim/sim_chip.h"

#include <cstdint>
#include <map>
#include <string>
#include <utility>
#include <vector>

namespace velora::sim {

/// The registers of a PLD image as the chip's lines see them. The GAL-type images
/// wire registers 0, 1, 2 and 4 as the comments say; other images wire their own
/// registers onto the same lines (pld_mapped_image.h), and a few chips have a bus
/// and further control lines besides.
struct PldLines {
    uint8_t mode = 0;    // register 0: row address or mode lines
    uint8_t serial = 0;  // register 1: bit 0 clock, bit 1 data in, bit 2 enable
    uint8_t strobe = 0;  // register 2: bit 0 load strobe (low), bit 1 program/verify, bits 2-3 lines
    uint8_t control = 0; // register 4: bit 2 program strobe
    uint8_t bus = 0;     // a data and address bus, where the image has one
    uint8_t aux = 0;     // further control lines, where the image has them
};

enum class PldRowKind : uint8_t { Array, Ues, Signature, Architecture, Other };

enum class PldPulseKind : uint8_t { Row, Architecture, Erase, PreErase, Security, Signature, None };

struct PldPulse {
    PldPulseKind kind;
    int address;    // the row written, -1 where none applies
    int32_t editMv; // lowest level on the pulse pin (the edit pin unless the chip has its own) during the pulse
    uint64_t widthNs;
    bool effective;      // the level and the width were right, so the cells changed
    int32_t levelMv = 0; // lowest level on the edit pin during the pulse
};

class SerialRowPld : public SimChip {
public:
    /// `editPin` is the package pin of the edit (programming) level; `wiring` the
    /// image class the chip's pins are wired for.
    SerialRowPld(int pinCount, std::vector<int> vcc, std::vector<int> gnd, int editPin, const char* wiring);

    const char* Wiring() const { return wiring_; }

    /// The image's lines changed (a write of register 0, 1, 2 or 4).
    void Lines(const PldLines& lines, uint64_t nowNs);
    /// What register 9 reads: the serial output on bit 0, or a byte.
    virtual uint8_t DataOut() const = 0;
    /// What the images that read 16-bit words read on registers 9 (low byte) and
    /// 10 (high byte).
    virtual uint16_t DataWord() const { return DataOut(); }

    void Sense(const ChipView& view) override;
    int32_t MaxMillivolts(int packagePin) const override;

    /// Cells of a row (empty when the chip has no such row).
    const std::vector<uint8_t>& Row(int address) const;
    /// Every cell of a row to `value`, for tests that set a chip up.
    void FillRow(int address, uint8_t value);
    void SetCell(int address, int position, uint8_t value);

    const std::vector<PldPulse>& Pulses() const { return pulses_; }
    void ClearPulses() { pulses_.clear(); }
    /// Pulses that took effect, of one kind.
    int EffectivePulses(PldPulseKind kind) const;
    bool Secured() const { return secured_; }
    void SetSecured(bool on) { secured_ = on; }
    /// Cells programmed since the last erase: true when every array and UES cell
    /// is still 1.
    bool Blank() const;

    // Knobs.
    /// Programming and erase pulses take effect between these levels.
    int32_t programMinMv;
    int32_t programMaxMv;
    /// The shortest row, architecture and security pulse, erase and pre-erase
    /// pulse that takes effect: each chip sets them to about 90% of its own
    /// times.
    uint64_t minPulseNs = 1'000'000;
    uint64_t minEraseNs = 10'000'000;
    uint64_t minPreEraseNs = 0; // 0: as minEraseNs
    /// The shortest architecture-row pulse, where a chip's differs from its row
    /// pulse; 0: as minPulseNs.
    uint64_t minArchitectureNs = 0;
    /// The chip answers on its lines only between these levels on the edit pin.
    int32_t editMinMv;
    int32_t editMaxMv = 30'000;
    /// Rating of the edit pin.
    int32_t editPinMaxMv;
    /// The Vcc window the chip works in, 5.0 V +-0.6 V (a pass asked at 4.5 V
    /// reaches a chip on a dedicated Vcc switch at 4.42 V): outside it the chip
    /// answers nothing on its lines and takes no pulse, so a read or verify at a
    /// Vcc beyond either side reads wrong.
    int32_t minVccMv = 4400;
    int32_t maxVccMv = 5600;
    /// A cell that never programs: {row address, position}; none when row < 0.
    std::pair<int, int> stuckCell{-1, -1};

protected:
    /// For a chip whose program pulse comes on a pin of its own rather than on the
    /// edit pin: the pulse's level is taken there (and rated editPinMaxMv there too
    /// unless the chip rates it itself).
    void SetPulsePin(int packagePin) { pulsePin_ = packagePin; }
    int PulsePin() const { return pulsePin_; }
    int32_t PulseMillivolts() const { return pulseMv_; }
    /// In OnPulse: the lowest level on the edit pin during the pulse that ends.
    int32_t PulseLevelMillivolts() const { return levelMinMv_; }
    /// Adds a row of `length` cells, all erased.
    void AddRow(int address, int length, PldRowKind kind);
    bool HasRow(int address) const { return rows_.count(address) != 0; }
    /// The kind of a row; Other for an address without a row.
    PldRowKind KindOf(int address) const;
    std::vector<uint8_t>& Cells(int address) { return rows_.at(address).cells; }
    /// A read of the row as the secured chip gives it: array and UES rows read 0.
    std::vector<uint8_t> ReadableRow(int address) const;
    /// ANDs `bits` (from position `first` of `bits`) into the row, the stuck cell
    /// excepted.
    void ProgramRow(int address, const std::vector<uint8_t>& bits, size_t first);
    void BulkErase(bool keepSignature);

    bool VccInWindow() const { return vccMv_ >= minVccMv && vccMv_ <= maxVccMv; }
    bool InEdit() const { return VccInWindow() && editMv_ >= editMinMv && editMv_ <= editMaxMv; }
    int32_t EditMillivolts() const { return editMv_; }
    int32_t VccMillivolts() const { return vccMv_; }
    const PldLines& CurrentLines() const { return lines_; }
    /// Whether a pulse of `kind` at this level and width may change cells.
    bool PulseGood(PldPulseKind kind, int32_t mv, uint64_t widthNs) const;
    bool PulseGood(int32_t mv, uint64_t widthNs, bool erase) const
    {
        return PulseGood(erase ? PldPulseKind::Erase : PldPulseKind::Row, mv, widthNs);
    }
    void RecordPulse(PldPulseKind kind, int address, int32_t mv, uint64_t widthNs, bool effective);
    /// A pulse of `kind`: when `allowed` (the chip's lines ask for it) and the level
    /// and width are good, `apply` changes the cells; the pulse is recorded either
    /// way. Erase and pre-erase pulses need their own widths.
    template <class Apply>
    void ApplyPulse(PldPulseKind kind, int address, int32_t mv, uint64_t widthNs, bool allowed, Apply&& apply)
    {
        const bool good = allowed && PulseGood(kind, mv, widthNs);
        if (good)
            apply();
        RecordPulse(kind, address, mv, widthNs, good);
    }

    // The decoded events, called only in edit mode.
    virtual void OnClock(bool data) = 0;
    /// The load strobe (strobe bit 0 rising with program/verify at verify).
    virtual void OnLoad() {}
    /// The lines other than the clock and strobes changed (mode, strobe, bus or
    /// aux).
    virtual void OnLinesChanged(const PldLines& before) { (void)before; }
    /// Any line changed while the chip is not in edit mode: for chips whose edit
    /// mode is entered by a sequence on the lines.
    virtual void OnLinesOutsideEdit(const PldLines& before) { (void)before; }
    /// A program strobe ended; the chip applies it and records it.
    virtual void OnPulse(int32_t mv, uint64_t widthNs) = 0;
    virtual void OnSensed(const ChipView& view) { (void)view; }

    static bool Bit(uint8_t value, int bit) { return (value >> bit) & 1; }

private:
    struct StoredRow {
        PldRowKind kind;
        std::vector<uint8_t> cells;
    };

    int editPin_;
    int pulsePin_;
    const char* wiring_;
    std::map<int, StoredRow> rows_;
    PldLines lines_{};
    int32_t vccMv_ = 0;
    int32_t editMv_ = 0;
    int32_t pulseMv_ = 0;
    bool secured_ = false;
    bool pulseOn_ = false;
    uint64_t pulseStartNs_ = 0;
    int32_t pulseMinMv_ = 0;
    int32_t levelMinMv_ = 0;
    std::vector<PldPulse> pulses_;
};

/// A shift register: each clock moves every cell one place toward position 0
/// and takes the data in at the last position; the output is position 0. After n
/// clocks of a row of n bits, bit j sits at position j.
class ShiftRegister {
public:
    explicit ShiftRegister(size_t length = 0) : cells_(length, 1) {}
    void Resize(size_t length) { cells_.assign(length, 1); }
    size_t Size() const { return cells_.size(); }
    void Shift(bool in);
    uint8_t Out() const { return cells_.empty() ? 0 : cells_[0]; }
    /// Loads `bits` at positions 0.. and sets the rest to 1.
    void Load(const std::vector<uint8_t>& bits);
    std::vector<uint8_t>& Cells() { return cells_; }
    const std::vector<uint8_t>& Cells() const { return cells_; }

private:
    std::vector<uint8_t> cells_;
};

} // namespace velora::sim
