// SPDX-License-Identifier: GPL-3.0-or-later
//
// Chip models of the EE EPLDs with a silicon ID row (algorithms 232-234 and
// 290) and their image classes "eeepld2", "eeepld4", "eeepld6" and "epld96", on
// the serial-row framework of pld_serial.h (rows of cells, bulk erase, shift
// registers, the pulse record).
//
// Each logic block has an 80-cell shift register; a shift clock moves every
// block's register one place and takes the block's data bit in. A program pulse
// ANDs the registers into the addressed line (a row, or on the column type a
// column picked by a one-hot select chain); an erase pulse clears every cell to
// 1, the silicon ID and the security included. The chip counts the effective
// pulses a line gets and programs it only from the pulse it needs on.
//
// Reading senses a line only while the shift registers hold a read pattern:
// a 1 every fifth cell (on the two-block type's rows 112 and 113 a 1 at the
// first and last cell of every ten), moved q places (0-4) by the clocks since.
// The pattern's phase q picks one fifth of the line, which comes out as sixteen
// bits per block, one more with each read clock. Without a pattern the sense
// gives 0s. A secured chip senses every line but the silicon ID as 0.
//
// Cells are physical: block k's cell c of a line is cell 80k + c of the stored
// row, and cell c is the position clocked in 79 - c clocks before the last.
#pragma once

#include "sim/logic/pld_serial.h"
#include "sim/sim_image.h"

#include <array>
#include <cstdint>
#include <map>
#include <memory>
#include <span>
#include <vector>

namespace velora::sim {

inline constexpr char kEeEpld2Class[] = "eeepld2"; // library image 249
inline constexpr char kEeEpld4Class[] = "eeepld4"; // library image 250
inline constexpr char kEeEpld6Class[] = "eeepld6"; // library image 251
inline constexpr char kEpld96Class[] = "epld96";   // library image 252

/// The registers of "eeepld2", "eeepld4" and "eeepld6".
struct EeEpldRegisters {
    static constexpr int kRow = 0;        // the row; bit 7 set: bits 5-6 from kRowHigh
    static constexpr int kReadEnable = 1; // 8 reading, 6 with kControl 2 erasing
    static constexpr int kControl = 2;    // 6 program pulse, 5 sense, 2 erase pulse
    static constexpr int kShift = 3;      // block data bits, shift clock, read clock
    static constexpr int kLines = 4;
    static constexpr int kRowHigh = 5; // bit 0 row bit 5, bit 1 row bit 6
    static constexpr int kReadData = 6;
};

/// The registers of "epld96".
struct Epld96Registers {
    static constexpr int kShift = 0;        // bits 0-3 block data, 10h shift clock, 20h read clock
    static constexpr int kColumnSelect = 1; // bit 3 clock, bits 0-1 array chain data, bit 2 configuration chain data
    static constexpr int kErase = 2;        // 2 while erasing
    static constexpr int kControl = 3;      // 7 program, 5 sense, 3 erase
    static constexpr int kPulse = 4;        // bit 3 the pulse
    static constexpr int kReadData = 6;
};

/// What tells the types apart.
struct SiliconIdChipType {
    int algorithm;
    const char* name;
    const char* wiring; // the image class
    int blocks;
    bool byColumn;
    bool twoBlockRead; // the read clock senses (with register 1 not 8); rows 112-113 have their own pattern
    uint8_t shiftClock;
    uint8_t readClock;
    int subRows; // sub-rows of a configuration group
};

class SiliconIdEpldChip final : public SerialRowPld {
public:
    static constexpr int kCells = 80;
    static constexpr int kIdRow = 124;
    static constexpr int kSecurityRow = 116;
    /// The stored address of configuration column c of the column type.
    static constexpr int ConfigColumn(int c) { return 256 + c; }

    /// `vppPin` takes the programming level, `readPin` (0 none) the read level
    /// while a line is sensed; pins are socket pins.
    SiliconIdEpldChip(const SiliconIdChipType& type, std::vector<int> vcc, std::vector<int> gnd, int vppPin,
                      int readPin);
    const char* Name() const override { return type_.name; }
    const SiliconIdChipType& Type() const { return type_; }

    void Write(int reg, uint8_t value, uint64_t nowNs);
    uint8_t Read(int reg) const;
    uint8_t DataOut() const override { return 0; }

    /// The cell index of block k's position p (the position clocked p clocks
    /// before the last of 80) in a stored row.
    static int CellOf(int block, int position) { return block * kCells + (kCells - 1 - position); }
    /// The bit of position p of block k of a line, as stored.
    uint8_t Bit(int line, int block, int position) const;

    /// The ten silicon ID bytes written into the ID row by the type's layout.
    /// The chip then programs and erases as the ID states: pulses within 0.3 V
    /// of its Vpg, program pulses of 90% of its Tpg, erase pulses of 90% of its
    /// Tbe or longer (the knobs programMinMv, programMaxMv, minPulseNs and
    /// minEraseNs, which a test may change after).
    void SetSiliconId(const std::array<uint8_t, 10>& bytes);
    /// The ID bytes of a good chip: its text, the Tbe, Tpg and Vpg codes and
    /// the RevID (where the type has one).
    static std::array<uint8_t, 10> IdBytes(int algorithm, const char* text, int tbe, int tpg, int vpg, int revId);

    /// Pulses a line needs before it programs; -1 never.
    int pulsesNeeded = 1;
    /// Per line, in place of pulsesNeeded.
    std::map<int, int> linePulsesNeeded;
    /// The read pin's window.
    int32_t readMinMv = 3000;
    int32_t readMaxMv = 4000;

private:
    enum class Pulse : uint8_t { None, Program, Erase };

    void OnClock(bool) override {}
    void OnPulse(int32_t mv, uint64_t widthNs) override;
    void OnSensed(const ChipView& view) override;
    int Address() const;
    Pulse PulseNow() const;
    void UpdatePulse(uint64_t nowNs);
    void Clocks(uint8_t before, uint8_t value);
    void SenseLine();
    bool PatternPhase(int address, int* phase) const;
    void TakeIdTimes(int tbe, int tpg, int vpg);

    SiliconIdChipType type_;
    int readPin_;
    int32_t readMv_ = 0;
    std::array<uint8_t, 8> regs_{};
    std::vector<ShiftRegister> shift_;
    ShiftRegister arrayChain_{108};
    ShiftRegister configChain_{37};
    std::array<std::array<uint8_t, 16>, 6> slots_{};
    int slot_ = 0;
    Pulse pulse_ = Pulse::None;
    Pulse ending_ = Pulse::None;
    std::map<int, int> pulseCounts_;
};

class SiliconIdEpldImage final : public SimImage {
public:
    explicit SiliconIdEpldImage(const char* className) : className_(className) {}
    const char* ClassName() const override { return className_; }
    void Attach(SimModule& module) override { module_ = &module; }
    void Write(int reg, uint8_t value) override;
    uint8_t Read(int reg) override;

private:
    SiliconIdEpldChip* WiredChip() const;
    ChipCast<SiliconIdEpldChip> socketChip_;
    const char* className_;
    SimModule* module_ = nullptr;
};

std::unique_ptr<SimImage> CreateEeEpld2Image(std::span<const uint8_t> image);
std::unique_ptr<SimImage> CreateEeEpld4Image(std::span<const uint8_t> image);
std::unique_ptr<SimImage> CreateEeEpld6Image(std::span<const uint8_t> image);
std::unique_ptr<SimImage> CreateEpld96Image(std::span<const uint8_t> image);

/// The type of algorithm 232, 233, 234 or 290; null for another.
const SiliconIdChipType* SiliconIdChipTypeOf(int algorithm);

/// A blank chip of algorithm 232, 233, 234 or 290 with a good silicon ID
/// (pulse time code `tpg`), wired as the demo devices sit: null for another.
std::unique_ptr<SiliconIdEpldChip> MakeSiliconIdEpld(int algorithm, int tpg = 0);

} // namespace velora::sim
