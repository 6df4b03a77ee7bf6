// SPDX-License-Identifier: GPL-3.0-or-later
#include "sim/logic/ee_pld_chips.h"

#include "sim/logic/pld_byte_registers.h"

#include <algorithm>

namespace velora::sim {

namespace {

using R = EePldRegisters;

// The two-bit command that Current() takes from the mode lines just above the row number. Both
// OnPulse and the 200 type's OnSensed switch on it.
constexpr int kCodeWrite = 3;
constexpr int kCodeRead = 1;
constexpr int kCodeErase = 0;
constexpr int kCodeClearSecurity = 2;

// Element i is bit i, the same order in which ReadAt turns cells back into a byte.
std::vector<uint8_t> Bits(uint8_t value)
{
    std::vector<uint8_t> bits(8);
    for (int i = 0; i < 8; ++i)
        bits[static_cast<size_t>(i)] = (value >> i) & 1;
    return bits;
}

// clang-format off
// The locations of each type, transcribed from its data sheet's cell layout:
// planes, rows, columns and the cells of each byte.
const EePldChip::Type kEePld204 = {"EEPLD204", 24, 1, kEePld24Class, 16, false, {
    {0, 0, 9, 0, 83, 0xFF},      {0, 10, 10, 0, 83, 0x0F},     // the AND array
    {0, 6, 10, 128, 207, 0xFF},  {0, 5, 5, 128, 207, 0x0F},    // its second half, by column
    {0, 0, 4, 128, 207, 0xFF},
    {0, 3, 4, 213, 213, 0x0F},   {0, 5, 10, 213, 217, 0xFF},   // output cells
    {0, 0, 4, 208, 208, 0xFF},   {0, 6, 8, 208, 208, 0xFF},    // architecture
    {0, 2, 2, 218, 218, 0x00},                                 // security only
}, {{0, 2, 218, 0x01}}};

// The security bit shares its byte with real cells: at row 0, column 197, bits 0-3 are cells and
// bit 4 secures. Writing EFh there secures the chip and programs no cell.
const EePldChip::Type kEePld205 = {"EEPLD205", 28, 1, kEePld28Class, 16, false, {
    {0, 0, 7, 0, 75, 0xFF},      {0, 8, 8, 0, 75, 0x07},
    {0, 0, 5, 128, 191, 0xFF},   {0, 6, 6, 128, 191, 0x03},
    {0, 0, 4, 193, 196, 0xFF},   {0, 5, 5, 193, 195, 0xFF},
    {0, 0, 0, 255, 255, 0xFF},   {0, 0, 0, 197, 197, 0x0F},
}, {{0, 0, 197, 0x10}}};

// The split-row type: the plane comes from the strobe lines and columns have seven bits. Its two
// security entries name the same byte, so a 0 in either bit 4 or bit 0 secures.
const EePldChip::Type kEePld206 = {"EEPLD206", 40, 1, kEePld40Class, 16, true, {
    {0, 0, 14, 0, 123, 0xFF},    {0, 15, 15, 0, 123, 0x1F},
    {1, 0, 5, 0, 59, 0xFF},      {1, 6, 6, 0, 59, 0x0F},
    {1, 0, 5, 64, 123, 0xFF},    {1, 6, 6, 64, 123, 0x0F},
    {3, 0, 0, 0, 11, 0x03},      {3, 0, 0, 12, 13, 0x0F},      {3, 0, 0, 14, 14, 0x07},
    {3, 0, 0, 96, 119, 0xFF},    {3, 1, 1, 96, 119, 0x1F},
    {3, 0, 0, 16, 17, 0xFF},
    {3, 16, 16, 15, 15, 0x00},
}, {{3, 16, 15, 0x10}, {3, 16, 15, 0x01}}};

// Rows go past 15, so the row takes five mode bits and the code starts at weight 32. Mode 7Bh is
// code 3 on row 27, the security byte at column 44.
const EePldChip::Type kEePld201 = {"EEPLD201", 24, 1, kEePld24Class, 32, false, {
    {0, 0, 1, 0, 43, 0xFF},      {0, 2, 4, 0, 43, 0xFC},       {0, 5, 5, 0, 43, 0xC0},
    {0, 6, 6, 0, 43, 0xFF},      {0, 8, 8, 0, 43, 0xFF},       {0, 10, 10, 0, 43, 0xFF},
    {0, 11, 11, 0, 43, 0xF0},    {0, 12, 12, 0, 43, 0xFC},     {0, 13, 13, 0, 43, 0xF0},
    {0, 14, 14, 0, 43, 0xFF},    {0, 15, 15, 0, 43, 0xFC},     {0, 16, 16, 0, 43, 0x0F},
    {0, 7, 7, 0, 43, 0xFF},      {0, 9, 9, 0, 43, 0xFF},       // rows without fuses
    {0, 17, 26, 44, 44, 0x55},   {0, 27, 27, 44, 44, 0x00},
}, {{0, 27, 44, 0x01}}};

const EePldChip::Type kEePld202 = {"EEPLD202", 24, 1, kEePld24Class, 32, false, {
    {0, 0, 15, 0, 43, 0xFF},     {0, 16, 16, 0, 43, 0x0F},     {0, 17, 26, 44, 44, 0x55},
    {0, 28, 28, 44, 44, 0x01},   {0, 29, 31, 63, 63, 0xFF},    {0, 27, 27, 44, 44, 0x00},
}, {{0, 27, 44, 0x01}}};

// No security entry here: cells start at row 1, and EePld200Chip takes a write pulse on row 0 as
// the one that secures.
const EePldChip::Type kEePld200 = {"EEPLD200", 24, 3, kEePld24Class, 16, false, {
    {0, 1, 9, 1, 36, 0xFF},      {0, 10, 10, 1, 36, 0x03},     {0, 1, 8, 37, 37, 0xAA},
}, {}};
// clang-format on

} // namespace

EePldChip::EePldChip(const Type& type)
    : SerialRowPld(type.pins, {type.pins}, {type.pins / 2}, type.editPin, type.wiring),
      type_(type)
{
    // Starting limits. WithLevel replaces the program window and the erase time for the other
    // types; the 200 type keeps those and changes only the edit levels.
    editMinMv = 11000;
    programMinMv = 14000;
    programMaxMv = 16000;
    editPinMaxMv = 16500;
    minPulseNs = 5'000'000;
    minEraseNs = 10'000'000;
    for (const EePldCells& c : type_.cells)
        for (int row = c.rowFirst; row <= c.rowLast; ++row)
            for (int column = c.columnFirst; column <= c.columnLast; ++column) {
                const int key = Key(c.plane, row, column);
                // Each byte location becomes one framework row of eight cells. Masks are ORed and
                // the row is added once, so two table entries may describe parts of the same byte.
                masks_[key] |= c.mask;
                if (!HasRow(key))
                    AddRow(key, 8, PldRowKind::Array);
            }
}

EePldChip::Address EePldChip::Current() const
{
    const PldLines& l = CurrentLines();
    const int rowBits = type_.codeWeight == 32 ? 0x1F : 0x0F;
    // With weight 16, mode 35h gives row 5 and code 3. The column is the latched one, not what the
    // bus holds now.
    Address a{0, l.mode & rowBits, column_, (l.mode / type_.codeWeight) & 3};
    // Here the latched byte's top bit is the lowest row bit. Strobe 3, mode 38h and latch 0Fh give
    // plane 3, row 16, column 15; latch 8Fh would give row 17.
    if (type_.splitRow) {
        a.plane = l.strobe;
        a.row = ((l.mode & 0x0F) << 1) | (column_ >> 7);
        a.column = column_ & 0x7F;
    }
    return a;
}

uint8_t EePldChip::ReadAt(int key) const
{
    const auto it = masks_.find(key);
    if (it == masks_.end())
        return 0xFF;
    const std::vector<uint8_t> cells = ReadableRow(key);
    // Bits without a cell start as 1 and the cells then add theirs. With mask 0Fh and only cells 0
    // and 2 at 1, the byte reads F5h.
    uint8_t value = static_cast<uint8_t>(~it->second);
    for (int i = 0; i < 8 && i < static_cast<int>(cells.size()); ++i)
        if (((it->second >> i) & 1) && cells[static_cast<size_t>(i)])
            value |= static_cast<uint8_t>(1 << i);
    return value;
}

uint8_t EePldChip::ByteAt(int plane, int row, int column) const
{
    return ReadAt(Key(plane, row, column));
}

// Takes the byte in the 0-programs sense; a caller with active-high data must invert it first.
// With mask 0Fh, 05h becomes F5h and programs cells 1 and 3. A key outside the table is ignored.
void EePldChip::WriteAt(int key, uint8_t programmed)
{
    const auto it = masks_.find(key);
    if (it == masks_.end())
        return;
    // A 0 in `programmed` programs its cell; bits without a cell stay 1.
    ProgramRow(key, Bits(static_cast<uint8_t>(programmed | ~it->second)), 0);
}

// Leaves the security alone; that takes a separate pulse with code 2.
void EePldChip::EraseCells()
{
    for (const auto& [key, mask] : masks_)
        FillRow(key, 1);
}

// Tests the bus byte itself, not the cells, because a security bit may have no cell in its mask.
// An entry matches when all bits of its mask are 0.
bool EePldChip::SecuresAt(int key, uint8_t bus) const
{
    for (const EePldSecurity& s : type_.security)
        if (Key(s.plane, s.row, s.column) == key && (bus & s.bitMask) == 0)
            return true;
    return false;
}

uint8_t EePldChip::DataOut() const
{
    if (!InEdit() || !Bit(CurrentLines().aux, R::kOutputBit))
        return 0x00;
    const Address a = Current();
    return a.code == kCodeRead ? ReadAt(Key(a.plane, a.row, a.column)) : 0x00;
}

void EePldChip::OnLinesChanged(const PldLines& before)
{
    const uint8_t strobes = CurrentLines().aux;
    // The bus carries the column first and the data afterwards, so the column is kept on the
    // latch's rising edge. An edge while the output bit is set is ignored, since the bus is then
    // used for reading.
    if (Bit(strobes, R::kLatchBit) && !Bit(before.aux, R::kLatchBit) && !Bit(strobes, R::kOutputBit))
        column_ = CurrentLines().bus;
}

void EePldChip::OnPulse(int32_t mv, uint64_t widthNs)
{
    const Address a = Current();
    const uint8_t bus = CurrentLines().bus;
    switch (a.code) {
    case kCodeWrite: {
        const int key = Key(a.plane, a.row, a.column);
        // The cells and the security are set in one callback, so a single pulse on a shared byte
        // carries out both.
        ApplyPulse(PldPulseKind::Row, key, mv, widthNs, true, [&] {
            WriteAt(key, bus);
            if (SecuresAt(key, bus))
                SetSecured(true);
        });
        break;
    }
    case kCodeErase: ApplyPulse(PldPulseKind::Erase, 0, mv, widthNs, true, [&] { EraseCells(); }); break;
    // Recorded as an erase like code 0; the number 2 instead of 0 tells the two apart.
    case kCodeClearSecurity: ApplyPulse(PldPulseKind::Erase, 2, mv, widthNs, true, [&] { SetSecured(false); }); break;
    default: break;
    }
}

EePld200Chip::EePld200Chip(const Type& type) : EePldChip(type)
{
    // The inherited 14 V program minimum also serves as the level at which OnSensed sees a pulse
    // begin and end.
    editMinMv = 11500;
    editPinMaxMv = 13000;
    SetPulsePin(kPulsePin);
}

int32_t EePld200Chip::MaxMillivolts(int packagePin) const
{
    if (packagePin == kPulsePin || packagePin == kErasePin || packagePin == kSecurePin)
        return 16000;
    return EePldChip::MaxMillivolts(packagePin);
}

// Unlike the base type, this one needs no output bit: edit mode and the read code are enough. The
// plane is fixed at 0.
uint8_t EePld200Chip::DataOut() const
{
    if (!InEdit())
        return 0x00;
    const Address a = Current();
    return a.code == kCodeRead ? ReadAt(Key(0, a.row, a.column)) : 0x00;
}

void EePld200Chip::OnLinesChanged(const PldLines& before)
{
    if (Bit(CurrentLines().aux, R::kLatch200Bit) && !Bit(before.aux, R::kLatch200Bit))
        column_ = CurrentLines().bus;
}

// Times the pulse from the voltage on the pulse pin. It starts at the first sample at or above
// programMinMv and ends at the first one below, and the command runs only at that end.
void EePld200Chip::OnSensed(const ChipView& view)
{
    const int32_t mv = view.Millivolts(kPulsePin);
    const bool high = mv >= programMinMv;
    if (high && !pulseOn_) {
        pulseOn_ = true;
        pulseStartNs_ = view.NowNs();
        pulseMinMv_ = mv;
        // Both flags start true and are tested from this same sample on. One sample with the pin
        // below the program level clears its flag for the rest of the pulse.
        eraseRaised_ = true;
        secureRaised_ = true;
    }
    if (pulseOn_ && high) {
        // Only samples within the pulse count: 14.8 V, 14.6 V, then 5 V gives a minimum of 14.6 V.
        pulseMinMv_ = std::min(pulseMinMv_, mv);
        eraseRaised_ = eraseRaised_ && view.Millivolts(kErasePin) >= programMinMv;
        secureRaised_ = secureRaised_ && view.Millivolts(kSecurePin) >= programMinMv;
        return;
    }
    if (!pulseOn_ || high)
        return;
    // Cleared before the edit check, so a pulse dropped outside edit mode can't merge with the
    // next one.
    pulseOn_ = false;
    const uint64_t width = view.NowNs() - pulseStartNs_;
    if (!InEdit())
        return;
    // Address and data are taken as the pulse ends, so the lines and the latched column must hold
    // until then.
    const Address a = Current();
    const uint8_t bus = CurrentLines().bus;
    switch (a.code) {
    case kCodeWrite:
        // Row 0 has no cells. The column and data are ignored, and the secure pin's flag is passed
        // as the pulse's condition.
        if (a.row == 0) {
            ApplyPulse(PldPulseKind::Security, 0, pulseMinMv_, width, secureRaised_, [&] { SetSecured(true); });
        } else {
            const int key = Key(0, a.row, a.column);
            // The data inputs are active high: a 1 programs its cell.
            ApplyPulse(PldPulseKind::Row, key, pulseMinMv_, width, true,
                       [&] { WriteAt(key, static_cast<uint8_t>(~bus)); });
        }
        break;
    case kCodeErase: ApplyPulse(PldPulseKind::Erase, 0, pulseMinMv_, width, eraseRaised_, [&] { EraseCells(); }); break;
    case kCodeClearSecurity:
        ApplyPulse(PldPulseKind::Erase, 2, pulseMinMv_, width, true, [&] { SetSecured(false); });
        break;
    default: break;
    }
}

namespace {

// The types but 200 write and erase at 14.7 V (+-0.5 V) and erase in pulses of
// 100 ms; the 201 and 202 types of Variant 0 at 15.5 V, their last erase pulse
// 10 ms. Each pulse counts from 90% of its length.
std::unique_ptr<EePldChip> WithLevel(std::unique_ptr<EePldChip> chip, bool high)
{
    // The window is 15.0-16.0 V for the high level and 14.2-15.2 V for the other, both below the
    // 16.5 V edit pin limit.
    const int32_t level = high ? 15500 : 14700;
    chip->programMinMv = level - 500;
    chip->programMaxMv = level + 500;
    chip->minEraseNs = high ? 9'000'000 : 90'000'000;
    return chip;
}

} // namespace

// The variant matters only for 201 and 202. Type 200 skips WithLevel and keeps its constructor's
// limits. Other numbers, 203 included, give null, which the caller must handle.
std::unique_ptr<EePldChip> MakeEePld(int algorithm, int variant)
{
    switch (algorithm) {
    case 200: return std::make_unique<EePld200Chip>(kEePld200);
    case 201: return WithLevel(std::make_unique<EePldChip>(kEePld201), variant == 0);
    case 202: return WithLevel(std::make_unique<EePldChip>(kEePld202), variant == 0);
    case 204: return WithLevel(std::make_unique<EePldChip>(kEePld204), false);
    case 205: return WithLevel(std::make_unique<EePldChip>(kEePld205), false);
    case 206: return WithLevel(std::make_unique<EePldChip>(kEePld206), false);
    default: return nullptr;
    }
}

} // namespace velora::sim
