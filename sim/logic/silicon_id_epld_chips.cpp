// SPDX-License-Identifier: GPL-3.0-or-later
#include "sim/logic/silicon_id_epld_chips.h"

#include "sim/logic/pld_registers.h"
#include "sim/sim_module.h"

#include <algorithm>
#include <cstring>

namespace velora::sim {

namespace {

using R = EeEpldRegisters;
using R96 = Epld96Registers;

// Models register-driven EPLDs: an image passes register writes and reads to the socketed chip
// when that chip's wiring class matches its own. In edit mode, rising bits in the written values
// shift pattern or data bits into one register per block, select columns and step through read
// results. Sensing copies sixteen cells per block into slots, and a read returns the current slot
// with one bit per block. After each write the registers are checked for a program or erase
// condition, and the end of such a pulse changes the cells of the addressed line or erases the
// chip. Storing an identification also sets the voltage window and minimum times those pulses must
// meet.
constexpr int kSlots = 16;
constexpr int32_t kLevelWindowMv = 300; // a pulse counts within 0.3 V of the ID's level
constexpr int kPhases = 5;
constexpr int kStrobeLine = 1 << PldRegisters::kProgramStrobeBit;

// clang-format off
//                                        alg   name        wiring         blocks column two-block shift read  sub-rows
constexpr SiliconIdChipType kEeEpld2 = {232, "EEEPLD2",  kEeEpld2Class, 2, false, true,  0x04, 0x08, 0};
// The shift clock is the bit just above the block data bits, and the read clock the one above
// that: four blocks use bits 0 to 3 for data, 0x10 to shift and 0x20 to read.
constexpr SiliconIdChipType kEeEpld4 = {233, "EEEPLD4",  kEeEpld4Class, 4, false, false, 0x10, 0x20, 8};
constexpr SiliconIdChipType kEeEpld6 = {234, "EEEPLD6",  kEeEpld6Class, 6, false, false, 0x40, 0x80, 10};
constexpr SiliconIdChipType kEpld96  = {290, "EPLD96",   kEpld96Class,  4, true,  false, 0x10, 0x20, 0};
// clang-format on

constexpr int kGroupRows[] = {128, 160, 192, 224};

// Compares a register's old and new value, so writing the same value twice gives one edge. It is
// used with single-bit masks; with a wider mask, a bit already high would hide the rise of
// another.
bool Rising(uint8_t before, uint8_t value, uint8_t mask)
{
    return (value & mask) != 0 && (before & mask) == 0;
}

/// The one cell holding 1 in a select chain, -1 when none or several do.
int OneHot(const ShiftRegister& chain)
{
    // The index doubles as a flag: once it is set, a second nonzero cell makes the selection
    // ambiguous and ends the search.
    int at = -1;
    for (size_t i = 0; i < chain.Size(); ++i)
        if (chain.Cells()[i] != 0) {
            if (at >= 0)
                return -1;
            at = static_cast<int>(i);
        }
    return at;
}

} // namespace

// Creates the lines that can be addressed. The column layout gets columns 0 to 107, with 0 as the
// signature, plus 37 configuration columns. The row layout gets rows 0 to 127 plus the sub-rows of
// each group; a type with zero sub-rows gets no architecture rows. Addresses left out here fail
// the HasRow checks in sensing and programming.
SiliconIdEpldChip::SiliconIdEpldChip(const SiliconIdChipType& type, std::vector<int> vcc, std::vector<int> gnd,
                                     int vppPin, int readPin)
    : SerialRowPld(48, std::move(vcc), std::move(gnd), vppPin, type.wiring),
      type_(type),
      readPin_(readPin),
      shift_(static_cast<size_t>(type.blocks), ShiftRegister(kCells))
{
    editMinMv = 10500;
    editPinMaxMv = 14000;
    // Starting limits until SetSiliconId replaces them: 10 ms erase, 2 ms program and 12.0 V.
    TakeIdTimes(0, 0, 3);
    const int length = type.blocks * kCells;
    if (type.byColumn) {
        for (int c = 0; c < 108; ++c)
            AddRow(c, length, c == 0 ? PldRowKind::Signature : PldRowKind::Array);
        for (int c = 1; c <= 37; ++c)
            AddRow(ConfigColumn(c), length, PldRowKind::Architecture);
    } else {
        for (int r = 0; r < 128; ++r)
            AddRow(r, length, r == kIdRow ? PldRowKind::Signature : PldRowKind::Array);
        for (const int base : kGroupRows)
            for (int s = 0; s < type.subRows; ++s)
                AddRow(base + s, length, PldRowKind::Architecture);
    }
}

// A cell beyond the end of the line reads as 1, the same value SetSiliconId uses to fill unused
// signature cells.
uint8_t SiliconIdEpldChip::Bit(int line, int block, int position) const
{
    const std::vector<uint8_t>& row = Row(line);
    const size_t cell = static_cast<size_t>(CellOf(block, position));
    return cell < row.size() ? row[cell] : 1;
}

// Packs text and timing codes in the byte order SetSiliconId expects. Algorithm 232 puts the codes
// first and up to seven characters in bytes 2 to 8, and ignores revId; the others put up to eight
// characters first and the codes in bytes 8 and 9. Unfilled bytes stay 0xFF, and longer text is
// cut. With tbe 1 and tpg 0, byte 8 of the second layout is 0x20.
std::array<uint8_t, 10> SiliconIdEpldChip::IdBytes(int algorithm, const char* text, int tbe, int tpg, int vpg,
                                                   int revId)
{
    std::array<uint8_t, 10> bytes{};
    bytes.fill(0xFF);
    const size_t first = algorithm == 232 ? 2 : 0;
    for (size_t i = 0; text[i] != '\0' && first + i < (algorithm == 232 ? 9u : 8u); ++i)
        bytes[first + i] = static_cast<uint8_t>(text[i]);
    if (algorithm == 232) {
        bytes[0] = static_cast<uint8_t>((tbe & 7) | (tpg & 31) << 3);
        bytes[1] = static_cast<uint8_t>(0xF8 | (vpg & 7));
    } else {
        bytes[8] = static_cast<uint8_t>((tbe & 7) << 5 | (tpg & 31));
        bytes[9] = static_cast<uint8_t>((vpg & 7) << 5 | (revId & 31));
    }
    return bytes;
}

// Turns the three codes into the limits a pulse is judged by. Masking keeps each table index in
// range.
void SiliconIdEpldChip::TakeIdTimes(int tbe, int tpg, int vpg)
{
    // The chip's own needs, as its ID states them: the erase and program times
    // (ms) and the programming level (0.1 V) of each code.
    static constexpr int kEraseMs[8] = {10, 20, 30, 40, 60, 100, 200, 500};
    static constexpr int kProgramMs[32] = {2,  4,  6,  8,  10, 12, 14, 16, 18, 20, 22, 24, 26,  28,  30,  34,
                                           36, 38, 40, 44, 48, 52, 56, 60, 66, 72, 80, 90, 100, 130, 160, 200};
    static constexpr int kLevel[8] = {112, 115, 117, 120, 122, 125, 127, 130};
    // The table is in tenths of a volt, so code 3 gives 120 * 100 = 12000 mV and a window of 11700
    // to 12300 mV.
    const int32_t level = kLevel[vpg & 7] * 100;
    programMinMv = level - kLevelWindowMv;
    programMaxMv = level + kLevelWindowMv;
    // Multiplying milliseconds by 900,000 ns accepts pulses from 90 % of the stated time: a 20 ms
    // code needs at least 18 ms.
    minPulseNs = static_cast<uint64_t>(kProgramMs[tpg & 31]) * 900'000u;
    minEraseNs = static_cast<uint64_t>(kEraseMs[tbe & 7]) * 900'000u;
}

// Sets the pulse limits from the same bytes it stores, so the identification a programmer reads
// agrees with what the chip accepts. The whole line is first filled with ones, which leaves cells
// without an ID bit at 1.
void SiliconIdEpldChip::SetSiliconId(const std::array<uint8_t, 10>& bytes)
{
    if (type_.twoBlockRead)
        TakeIdTimes(bytes[0] & 7, (bytes[0] >> 3) & 31, bytes[1] & 7);
    else
        TakeIdTimes((bytes[8] >> 5) & 7, bytes[8] & 31, (bytes[9] >> 5) & 7);
    const int id = type_.byColumn ? 0 : kIdRow;
    FillRow(id, 1);
    const auto put = [&](int block, int position, int bit) { SetCell(id, CellOf(block, position), bit ? 1 : 0); };
    if (type_.twoBlockRead) {
        // Byte d bit b at block-0 position 8d + b.
        for (int d = 0; d < 10; ++d)
            for (int b = 0; b < 8; ++b)
                put(0, 8 * d + b, (bytes[static_cast<size_t>(d)] >> b) & 1);
        return;
    }
    // Byte 2k at block k positions 0, 5, ..., 35 and byte 2k + 1 at 40, ..., 75,
    // most significant bit first; the four-block types keep bytes 8 and 9 at
    // block-0 positions 1, 6, ... and 41, 46, ....
    const auto putByte = [&](int block, int first, uint8_t value) {
        // The five-cell spacing matches SenseLine, which takes every fifth cell. At phase 0, slot
        // 0 reads position 75, the lowest bit of the second byte, so each byte comes out least
        // significant bit first, the second byte before the first.
        for (int b = 0; b < 8; ++b)
            put(block, first + 5 * b, (value >> (7 - b)) & 1);
    };
    // Five blocks of two bytes hold all ten bytes on the six-block type, whose last block stays at
    // ones. Four blocks hold only eight, so the remaining two go to the phase 1 positions of block
    // 0.
    const int textBlocks = type_.blocks == 6 ? 5 : 4;
    for (int k = 0; k < textBlocks; ++k) {
        putByte(k, 0, bytes[static_cast<size_t>(2 * k)]);
        putByte(k, 40, bytes[static_cast<size_t>(2 * k + 1)]);
    }
    if (textBlocks == 4) {
        putByte(0, 1, bytes[8]);
        putByte(0, 41, bytes[9]);
    }
}

// Keeps the voltage of the read pin for the check in SenseLine. A pin number of 0 means the type
// has no read level to check.
void SiliconIdEpldChip::OnSensed(const ChipView& view)
{
    readMv_ = readPin_ > 0 ? view.Millivolts(readPin_) : 0;
}

// Returns the selected line, or -1 when the column chains do not select exactly one. A valid
// configuration selection takes precedence over the array chain.
int SiliconIdEpldChip::Address() const
{
    if (type_.byColumn) {
        if (const int c = OneHot(configChain_); c >= 0)
            return ConfigColumn(37 - c);
        const int a = OneHot(arrayChain_);
        // The chain runs backwards against the column numbers: a one in cell 0 selects column 107,
        // and one in cell 107 selects column 0, the signature.
        return a >= 0 ? 107 - a : -1;
    }
    const uint8_t row = regs_[R::kRow];
    if ((row & 0x80) == 0)
        return row;
    const uint8_t high = regs_[R::kRowHigh];
    // Above 127, bits 5 and 6 of the row register are ignored and come from the high register
    // instead. Row 0x83 with high 3 gives 0x83 | 0x20 | 0x40 = 0xE3, or 227, which is sub-row 3 of
    // the group at 224.
    return (row & 0x9F) | (high & 1) << 5 | (high & 2) << 5;
}

// Derives the pulse kind from the register values alone, without looking at edit mode or voltage;
// those are checked when the pulse ends.
SiliconIdEpldChip::Pulse SiliconIdEpldChip::PulseNow() const
{
    if (type_.byColumn) {
        if ((regs_[R96::kPulse] & 0x08) == 0)
            return Pulse::None;
        if (regs_[R96::kControl] == 7)
            return Pulse::Program;
        return regs_[R96::kControl] == 3 && regs_[R96::kErase] == 2 ? Pulse::Erase : Pulse::None;
    }
    if (regs_[R::kControl] == 6)
        return Pulse::Program;
    return regs_[R::kControl] == 2 && regs_[R::kReadEnable] == 6 ? Pulse::Erase : Pulse::None;
}

// Turns changes of pulse kind into edges of the strobe line that the base class works with. A
// direct change from program to erase ends one pulse and starts the next at the same time.
void SiliconIdEpldChip::UpdatePulse(uint64_t nowNs)
{
    const Pulse now = PulseNow();
    if (now == pulse_)
        return;
    if (pulse_ != Pulse::None) {
        // The kind must be saved before the strobe drops, because by then the registers no longer
        // describe the pulse that is ending and OnPulse has to know which it was.
        ending_ = pulse_;
        pulse_ = Pulse::None;
        Lines(PldLines{}, nowNs);
    }
    if (now != Pulse::None) {
        pulse_ = now;
        PldLines lines{};
        lines.control = kStrobeLine;
        Lines(lines, nowNs);
    }
}

// Handles a finished pulse. The address and shift registers are read now, at the end of the pulse,
// so they must still hold the intended line and data.
void SiliconIdEpldChip::OnPulse(int32_t mv, uint64_t widthNs)
{
    if (ending_ == Pulse::Erase) {
        ApplyPulse(PldPulseKind::Erase, -1, mv, widthNs, InEdit(), [&] {
            BulkErase(false);
            // The counts go with the cells, so after an erase a line needs its full number of
            // pulses again.
            pulseCounts_.clear();
        });
        return;
    }
    const int address = Address();
    const bool good = InEdit() && address >= 0 && HasRow(address) && PulseGood(mv, widthNs, false);
    if (good) {
        const auto needed = linePulsesNeeded.find(address);
        const int n = needed == linePulsesNeeded.end() ? pulsesNeeded : needed->second;
        // Only good pulses count. With a need of 3, two leave the cells unchanged and the third
        // programs them, as does each good one after it. A need of 0 acts like 1, and a negative
        // need means the line never programs.
        if (n >= 0 && ++pulseCounts_[address] >= std::max(n, 1)) {
            std::vector<uint8_t> bits;
            for (const ShiftRegister& s : shift_)
                bits.insert(bits.end(), s.Cells().begin(), s.Cells().end());
            ProgramRow(address, bits, 0);
            const std::vector<uint8_t>& cells = Row(address);
            // In the row layout, a single 0 cell in the security row is enough to secure the chip,
            // so this must look at the cells after programming.
            if (!type_.byColumn && address == kSecurityRow && std::find(cells.begin(), cells.end(), 0) != cells.end())
                SetSecured(true);
        }
    }
    // The pulse is recorded as good on its level, time and address, even if the line still needs
    // more pulses before its cells change.
    RecordPulse(PldPulseKind::Row, address, mv, widthNs, good);
}

// Finds how far the marker pattern has been shifted, which decides the cells SenseLine reads. All
// blocks must match at the same phase; otherwise it returns false and leaves the phase untouched.
bool SiliconIdEpldChip::PatternPhase(int address, int* phase) const
{
    const bool tenths = type_.twoBlockRead && (address == 112 || address == 113);
    for (int q = 0; q < kPhases; ++q) {
        bool match = true;
        for (const ShiftRegister& s : shift_) {
            for (int c = 0; c < kCells && match; ++c) {
                const int n = c + q; // the pattern bit this cell holds after q more clocks
                // At phase 0 the ones sit in cells 4, 9, 14 and so on; at phase 1 in cells 3, 8,
                // 13, with a 0 required in the last cell. Rows 112 and 113 of the two-block type
                // use pairs instead: cells 0, 9, 10, 19, 20 at phase 0.
                const int want = n >= kCells ? 0 : tenths ? (n % 10 == 0 || n % 10 == 9) : (n % 5 == 4);
                match = s.Cells()[static_cast<size_t>(c)] == want;
            }
            if (!match)
                break;
        }
        if (match) {
            *phase = q;
            return true;
        }
    }
    return false;
}

// Captures the addressed line for reading. The slots are cleared and rewound first, so a wrong
// address, pattern or read level yields zeros rather than the previous line's data.
void SiliconIdEpldChip::SenseLine()
{
    slot_ = 0;
    for (auto& block : slots_)
        block.fill(0);
    const int address = Address();
    int q = 0;
    if (!InEdit() || address < 0 || !HasRow(address) || !PatternPhase(address, &q))
        return;
    if (readPin_ > 0 && (readMv_ < readMinMv || readMv_ > readMaxMv))
        return;
    // A secured chip gives zeros for its lines except the signature, which stays readable.
    const std::vector<uint8_t> row = KindOf(address) == PldRowKind::Signature || !Secured()
                                         ? Row(address)
                                         : std::vector<uint8_t>(Row(address).size(), 0);
    // Slots run from high positions to low: at phase 2, slot 0 takes position 77 and slot 15
    // position 2. Five captures at phases 0 to 4 cover all 80 positions.
    for (int k = 0; k < type_.blocks; ++k)
        for (int j = 0; j < kSlots; ++j)
            slots_[static_cast<size_t>(k)][static_cast<size_t>(j)] =
                row[static_cast<size_t>(CellOf(k, 5 * (kSlots - 1 - j) + q))];
}

void SiliconIdEpldChip::Clocks(uint8_t before, uint8_t value)
{
    // Data and clock arrive in the same write, with bit k feeding block k. Shifting comes before
    // the read clock, so a write raising both bits senses with the pattern already moved.
    if (Rising(before, value, type_.shiftClock)) {
        for (int k = 0; k < type_.blocks; ++k)
            shift_[static_cast<size_t>(k)].Shift((value >> k) & 1);
    }
    if (Rising(before, value, type_.readClock)) {
        // On the two-block type the read clock captures the line while the read-enable register is
        // not 8 and steps through the slots while it is 8. The other types only step here. The
        // slot stops at 15 instead of wrapping.
        if (type_.twoBlockRead && regs_[R::kReadEnable] != 8)
            SenseLine();
        else if (slot_ < kSlots - 1)
            ++slot_;
    }
}

// Stores the value before acting on it, since the address and pulse logic read the registers.
// Out-of-range registers are ignored.
void SiliconIdEpldChip::Write(int reg, uint8_t value, uint64_t nowNs)
{
    if (reg < 0 || reg >= static_cast<int>(regs_.size()))
        return;
    const uint8_t before = regs_[static_cast<size_t>(reg)];
    regs_[static_cast<size_t>(reg)] = value;
    // Outside edit mode nothing is shifted or sensed, but the pulse state is still followed, so a
    // pulse that was running can end.
    if (!InEdit()) {
        UpdatePulse(nowNs);
        return;
    }
    if (type_.byColumn) {
        if (reg == R96::kShift)
            Clocks(before, value);
        // One clock moves both column chains. The array chain takes a 1 only if bits 0 and 1 are
        // both set, while the configuration chain takes bit 2.
        if (reg == R96::kColumnSelect && Rising(before, value, 0x08)) {
            arrayChain_.Shift((value & 3) == 3);
            configChain_.Shift((value & 4) != 0);
        }
        if (reg == R96::kControl && value == 5 && before != 5)
            SenseLine();
    } else {
        if (reg == R::kShift)
            Clocks(before, value);
        // Only the change to 5 captures, and read enable must already be 8: setting it afterwards
        // does not trigger a capture.
        if (!type_.twoBlockRead && reg == R::kControl && value == 5 && before != 5 && regs_[R::kReadEnable] == 8)
            SenseLine();
    }
    UpdatePulse(nowNs);
}

// Reading does not advance the slot, so repeated reads return the same bits until the next read
// clock. Other registers, and reads outside edit mode, give 0.
uint8_t SiliconIdEpldChip::Read(int reg) const
{
    if (reg != (type_.byColumn ? R96::kReadData : R::kReadData) || !InEdit())
        return 0x00;
    uint8_t v = 0;
    for (int k = 0; k < type_.blocks; ++k)
        v |= static_cast<uint8_t>(slots_[static_cast<size_t>(k)][static_cast<size_t>(slot_)] << k);
    return v;
}

// Looks the chip up on each access, so a changed socket is noticed. A chip with another wiring
// class counts as absent: writes to it are dropped and reads give 0.
SiliconIdEpldChip* SiliconIdEpldImage::WiredChip() const
{
    if (module_ == nullptr)
        return nullptr;
    auto* chip = socketChip_(module_->Socket().Chip());
    return chip && std::strcmp(chip->Wiring(), className_) == 0 ? chip : nullptr;
}

void SiliconIdEpldImage::Write(int reg, uint8_t value)
{
    if (SiliconIdEpldChip* chip = WiredChip())
        chip->Write(reg, value, module_->Clock().NowNs());
}

uint8_t SiliconIdEpldImage::Read(int reg)
{
    const SiliconIdEpldChip* chip = WiredChip();
    return chip ? chip->Read(reg) : 0x00;
}

// The image bytes are not used; the class name alone decides which chips this image can reach, and
// it has to equal the wiring name in the matching chip type.
std::unique_ptr<SimImage> CreateEeEpld2Image(std::span<const uint8_t>)
{
    return std::make_unique<SiliconIdEpldImage>(kEeEpld2Class);
}
std::unique_ptr<SimImage> CreateEeEpld4Image(std::span<const uint8_t>)
{
    return std::make_unique<SiliconIdEpldImage>(kEeEpld4Class);
}
std::unique_ptr<SimImage> CreateEeEpld6Image(std::span<const uint8_t>)
{
    return std::make_unique<SiliconIdEpldImage>(kEeEpld6Class);
}
std::unique_ptr<SimImage> CreateEpld96Image(std::span<const uint8_t>)
{
    return std::make_unique<SiliconIdEpldImage>(kEpld96Class);
}

// The returned pointer refers to a constant with static lifetime, so the caller must not free it.
// An unknown algorithm gives null.
const SiliconIdChipType* SiliconIdChipTypeOf(int algorithm)
{
    for (const SiliconIdChipType* type : {&kEeEpld2, &kEeEpld4, &kEeEpld6, &kEpld96})
        if (type->algorithm == algorithm)
            return type;
    return nullptr;
}

// Builds a chip with its identification already stored, or returns null for an unknown algorithm.
// The caller chooses only the program time code; the erase code 1 and level code 3 are fixed,
// giving 20 ms and 12.0 V.
std::unique_ptr<SiliconIdEpldChip> MakeSiliconIdEpld(int algorithm, int tpg)
{
    std::unique_ptr<SiliconIdEpldChip> chip;
    const char* text = "ALTERA94";
    int revId = 0;
    switch (algorithm) {
    // The two-block type in a 44-pin package of four Vcc and four ground pins,
    // the programming level on socket pin 46.
    case 232:
        chip = std::make_unique<SiliconIdEpldChip>(kEeEpld2, std::vector<int>{5, 17, 25, 37},
                                                   std::vector<int>{12, 24, 32, 44}, 46, 0);
        // Seven characters, because this type's first two ID bytes hold the timing and level
        // codes.
        text = "ALTERA9";
        break;
    // The four- and six-block types on their fixed supply pins (Vcc on 36 and,
    // through the read bank's latch, on 34), the programming level on pin 33 and
    // the read level on pin 35.
    case 233:
        chip = std::make_unique<SiliconIdEpldChip>(kEeEpld4, std::vector<int>{34, 36}, std::vector<int>{24}, 33, 35);
        break;
    case 234:
        chip = std::make_unique<SiliconIdEpldChip>(kEeEpld6, std::vector<int>{34, 36}, std::vector<int>{24}, 33, 35);
        text = "ALTERA96";
        break;
    // The column type in its 44-pin package (Vcc on socket pin 46, ground on 14
    // and 36), Vcc on 34 through the latch, the programming level on pin 33.
    case 290:
        chip = std::make_unique<SiliconIdEpldChip>(kEpld96, std::vector<int>{34, 46}, std::vector<int>{14, 36}, 33, 0);
        text = "ALTERA96";
        revId = 1;
        break;
    default: return nullptr;
    }
    chip->SetSiliconId(SiliconIdEpldChip::IdBytes(algorithm, text, 1, tpg, 3, revId));
    return chip;
}

} // namespace velora::sim
