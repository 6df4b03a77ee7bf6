// SPDX-License-Identifier: GPL-3.0-or-later
//
// Row addresses and mode-line codes are the chips' own; the program only has to
// send them. A row-program pulse needs the program/verify line at program; the
// ID-byte types have no such line and take the mode code instead.
#include "sim/logic/pld_chips.h"

#include "sim/logic/pld_registers.h"

#include <algorithm>
#include <span>

namespace velora::sim {

namespace {

// Models the GAL-type and ID-byte PLDs on the serial-row framework. Clocked bits fill a shift
// register, a load (on the ID-byte types, the change to the read code) copies a stored row into
// it, and a pulse acts on whatever the address and mode lines select at that moment. The chip
// classes differ mainly in where the row address comes from and where a row's cells lie in the
// register. The factories at the end choose the geometry and, where the part has them, the
// signature and the programming windows.
constexpr int kEditPin = 2;    // GAL-type chips: the edit level on package pin 2
constexpr int kIdLevelPin = 3; // ID-byte types: the level on package pin 3
constexpr int kIdBytePin = 2;  // the 20V8 ID-byte type: the ID level on pin 2
// Length of the address that follows the positions in a SerialAddressedGal's row register: 6 bits,
// so addresses 0 to 63.
constexpr int kAddressBits = 6;

// The GAL-type chips pass this to ApplyPulse as the condition for a pulse to act; the ID-byte
// types pass true there.
bool ProgramLine(const PldLines& lines)
{
    return (lines.strobe >> PldRegisters::kProgramVerifyBit) & 1;
}

// UES, product-term and array rows all count as plain row pulses.
PldPulseKind RowPulseKind(PldRowKind kind)
{
    switch (kind) {
    case PldRowKind::Architecture: return PldPulseKind::Architecture;
    case PldRowKind::Signature: return PldPulseKind::Signature;
    default: return PldPulseKind::Row;
    }
}

// Sizes the one register that a RowAddressedGal shares among rows of different lengths; an empty
// list gives 0.
int MaxLength(const std::vector<PldRowSpec>& rows)
{
    int n = 0;
    for (const PldRowSpec& r : rows)
        n = std::max(n, r.length);
    return n;
}

// Signature byte i / 8, bit i % 8, at cell i of the row.
template <class Chip>
void WriteSignature(Chip& chip, int address, const std::vector<uint8_t>& signature)
{
    const int cells = static_cast<int>(chip.Row(address).size());
    for (int i = 0; i < cells; ++i) {
        const size_t byte = static_cast<size_t>(i / 8);
        // Cells beyond the given bytes become 1, so a short or empty signature is padded with
        // ones. Bit 3 of byte 1, for example, lands in cell 11.
        const int bit = byte < signature.size() ? (signature[byte] >> (i % 8)) & 1 : 1;
        chip.SetCell(address, i, static_cast<uint8_t>(bit));
    }
}

std::vector<PldRowSpec> ArrayRows(int count, int length)
{
    std::vector<PldRowSpec> rows;
    for (int a = 0; a < count; ++a)
        rows.push_back({a, length, PldRowKind::Array});
    return rows;
}

GalMode Decode18V10(uint8_t lines)
{
    // Has to come before the bit test: 15 also has bit 1 set and would otherwise decode as
    // architecture.
    if (lines == 15)
        return GalMode::Erase;
    return (lines & 2) ? GalMode::Architecture : GalMode::Row;
}

GalMode Decode20RA10(uint8_t lines)
{
    // Exact codes count here, not single bits: 15, the erase code of the 18V10, is row mode on
    // this chip.
    if (lines == 7)
        return GalMode::Erase;
    return lines == 8 ? GalMode::Architecture : GalMode::Row;
}

// Serves the 20XV10 and 26CV12 as well, whose factories pass this decoder too.
GalMode Decode22V10(uint8_t lines)
{
    if (lines == 31)
        return GalMode::Erase;
    return lines == 8 ? GalMode::Architecture : GalMode::Row;
}

} // namespace

// --- RowAddressedGal ---

RowAddressedGal::RowAddressedGal(const char* name, int pins, int vccPin, int gndPin, const char* wiring,
                                 const std::vector<PldRowSpec>& rows)
    : SerialRowPld(pins, {vccPin}, {gndPin}, kEditPin, wiring),
      name_(name),
      register_(static_cast<size_t>(MaxLength(rows)))
{
    for (const PldRowSpec& r : rows)
        AddRow(r.address, r.length, r.kind);
}

uint8_t RowAddressedGal::DataOut() const
{
    return InEdit() ? register_.Out() : 0;
}

void RowAddressedGal::OnLoad()
{
    // An address without a row leaves the register as it was, so the bits clocked in before stay
    // there.
    if (HasRow(Address()))
        register_.Load(ReadableRow(Address()));
}

void RowAddressedGal::OnPulse(int32_t mv, uint64_t widthNs)
{
    const int a = Address();
    const bool program = ProgramLine(CurrentLines());
    // Erase and security are chosen by address and need no stored row, so they are tested before
    // HasRow. The signature row and unknown addresses get a record with no kind and change no
    // cells. A row shorter than the register is taken from its end, where the last clocked bits
    // sit: with the 82-cell register of the 16V8, a 64-cell row starts at cell 18.
    if (a == kEraseAddress)
        ApplyPulse(PldPulseKind::Erase, a, mv, widthNs, program, [this] { BulkErase(true); });
    else if (a == kSecurityAddress)
        ApplyPulse(PldPulseKind::Security, a, mv, widthNs, program, [this] { SetSecured(true); });
    else if (HasRow(a) && KindOf(a) != PldRowKind::Signature)
        ApplyPulse(RowPulseKind(KindOf(a)), a, mv, widthNs, program,
                   [this, a] { ProgramRow(a, register_.Cells(), register_.Size() - Row(a).size()); });
    else
        RecordPulse(PldPulseKind::None, a, mv, widthNs, false);
}

// --- SerialAddressedGal ---

SerialAddressedGal::SerialAddressedGal(const char* name, int pins, int vccPin, int gndPin, const char* wiring,
                                       const SerialGalGeometry& geometry)
    : SerialRowPld(pins, {vccPin}, {gndPin}, kEditPin, wiring),
      name_(name),
      geometry_(geometry),
      row_(static_cast<size_t>(geometry.positions + kAddressBits)),
      arch_(static_cast<size_t>(geometry.archLength))
{
    // Array rows take addresses from 0 up. The architecture row is stored under an address of its
    // own but is reached through the mode lines and has a separate register, since its length
    // differs from the positions.
    for (int a = 0; a < geometry.arrayRows; ++a)
        AddRow(a, geometry.positions, PldRowKind::Array);
    AddRow(geometry.uesAddress, geometry.positions, PldRowKind::Ues);
    AddRow(kSignatureAddress, geometry.positions, PldRowKind::Signature);
    AddRow(kArchAddress, geometry.archLength, PldRowKind::Architecture);
}

// Reads the address from the six cells behind the positions, lowest bit first: with only the
// second of them set, the row is 2. The value follows each clock, so it is meaningful only once a
// whole image has been shifted in.
int SerialAddressedGal::ShiftedAddress() const
{
    int a = 0;
    for (int bit = 0; bit < kAddressBits; ++bit)
        a |= row_.Cells()[static_cast<size_t>(geometry_.positions + bit)] << bit;
    return a;
}

uint8_t SerialAddressedGal::DataOut() const
{
    if (!InEdit())
        return 0;
    return Mode() == GalMode::Architecture ? arch_.Out() : row_.Out();
}

void SerialAddressedGal::OnClock(bool data)
{
    // The mode at the moment of the clock picks the register; the other one keeps its contents, so
    // the mode lines must be set before shifting.
    if (Mode() == GalMode::Architecture)
        arch_.Shift(data);
    else
        row_.Shift(data);
}

void SerialAddressedGal::OnLoad()
{
    if (Mode() == GalMode::Architecture) {
        arch_.Load(ReadableRow(kArchAddress));
        return;
    }
    const int a = ShiftedAddress();
    if (!HasRow(a))
        return;
    const std::vector<uint8_t> cells = ReadableRow(a);
    // Copies over the positions only. The address cells behind them survive, so the same row stays
    // selected after the load.
    std::copy(cells.begin(), cells.end(), row_.Cells().begin());
}

void SerialAddressedGal::OnPulse(int32_t mv, uint64_t widthNs)
{
    const bool program = ProgramLine(CurrentLines());
    const GalMode mode = Mode();
    const int a = ShiftedAddress();
    // Erase and architecture go by the mode alone and are recorded with address -1; what was left
    // in the address cells does not matter. Only row mode looks at the address, security before
    // ordinary rows.
    if (mode == GalMode::Erase)
        ApplyPulse(PldPulseKind::Erase, -1, mv, widthNs, program, [this] { BulkErase(true); });
    else if (mode == GalMode::Architecture)
        ApplyPulse(PldPulseKind::Architecture, -1, mv, widthNs, program,
                   [this] { ProgramRow(kArchAddress, arch_.Cells(), 0); });
    else if (a == kSecurityAddress)
        ApplyPulse(PldPulseKind::Security, a, mv, widthNs, program, [this] { SetSecured(true); });
    else if (HasRow(a) && KindOf(a) != PldRowKind::Signature)
        ApplyPulse(PldPulseKind::Row, a, mv, widthNs, program, [this, a] { ProgramRow(a, row_.Cells(), 0); });
    else
        RecordPulse(PldPulseKind::None, a, mv, widthNs, false);
}

// --- Gal6001Chip ---

namespace {

// The 119-position image has three users: AND data at 20-94, the select cell and 7-bit address at
// 95-102, OR data at both ends. The OR select field 31-94 lies over the AND data, which works
// because the select cell decides which of the two meanings holds.
constexpr int k6001Positions = 119;
constexpr int k6001ArchPositions = 68;
constexpr int k6001AndRows = 78;
constexpr int k6001OrRows = 64;
constexpr int k6001AndFirst = 20; // AND cells sit at positions 20-94
constexpr int k6001AndCells = 75;
constexpr int k6001OrLow = 20; // OR cells: positions 0-19 and 103-118
constexpr int k6001OrHighFirst = 103;
constexpr int k6001OrCells = 36;
constexpr int k6001RowSelect = 95;
constexpr int k6001AddressFirst = 96;
constexpr int k6001OrSelectFirst = 31;
constexpr int k6001OrSelectLast = 94;

// Position of OR cell c in the image.
int OrPosition(int c)
{
    // Cell 19 is at position 19, cell 20 jumps to 103 and cell 35 ends at 118, the last position.
    return c < k6001OrLow ? c : k6001OrHighFirst + c - k6001OrLow;
}

} // namespace

// Both planes share one row store: AND rows under their own addresses, OR rows shifted up by
// kOrRowBase so the two cannot be confused. All rows must be added before WriteSignature, which
// takes the row's size from the chip. Algorithm code 5 in signature byte 1 makes the signature
// survive an erase; a signature of fewer than two bytes does not.
Gal6001Chip::Gal6001Chip(const std::vector<uint8_t>& signature)
    : SerialRowPld(24, {24}, {12}, kEditPin, kGal24Class),
      keepSignatureOnErase(signature.size() > 1 && signature[1] == 5),
      row_(k6001Positions),
      arch_(k6001ArchPositions)
{
    for (int a = 0; a < k6001AndRows; ++a)
        AddRow(a, k6001AndCells, PldRowKind::Array);
    AddRow(kRow97, k6001AndCells, PldRowKind::Array);
    AddRow(kSignatureAddress, k6001AndCells, PldRowKind::Signature);
    for (int a = 0; a < k6001OrRows; ++a)
        AddRow(kOrRowBase + a, k6001OrCells, PldRowKind::Array);
    AddRow(kArchAddress, k6001ArchPositions, PldRowKind::Architecture);
    WriteSignature(*this, kSignatureAddress, signature);
}

// Puts a byte together from the signature row, lowest bit first. The row has 75 cells, so byte 9
// has only three real bits; cells beyond the row count as 0.
int Gal6001Chip::SignatureByte(int byte) const
{
    const std::vector<uint8_t>& cells = Row(kSignatureAddress);
    int value = 0;
    for (int bit = 0; bit < 8; ++bit) {
        const size_t i = static_cast<size_t>(8 * byte + bit);
        if (i < cells.size())
            value |= cells[i] << bit;
    }
    return value;
}

Gal6001Chip::Mode Gal6001Chip::CurrentMode() const
{
    const uint8_t lines = CurrentLines().mode;
    // Only 63 erases and only 8 is architecture; other codes fall to row mode.
    if (lines == 63)
        return Mode::Erase;
    return lines == 8 ? Mode::Architecture : Mode::Row;
}

// Gives the stored address of the row the shifted image selects, or -1 for none. The image is read
// afresh at each call, so clocking further bits changes the selection.
int Gal6001Chip::SelectedRow() const
{
    const std::vector<uint8_t>& cells = row_.Cells();
    // A 1 here means an AND-plane row with a binary address, lowest bit at position 96: ones at 96
    // and 97 alone give row 3.
    if (cells[k6001RowSelect] == 1) {
        int a = 0;
        for (int bit = 0; bit < 7; ++bit)
            a |= cells[static_cast<size_t>(k6001AddressFirst + bit)] << bit;
        return a;
    }
    int selected = -1;
    for (int p = k6001OrSelectFirst; p <= k6001OrSelectLast; ++p) {
        // An OR row is selected by a single 0 among ones, counted down from the end: a 0 at
        // position 94 is OR row 0, at 31 OR row 63.
        if (cells[static_cast<size_t>(p)] != 0)
            continue;
        if (selected >= 0)
            return -1; // two OR rows at once select none
        selected = k6001OrSelectLast - p;
    }
    return selected >= 0 && selected < k6001OrRows ? kOrRowBase + selected : -1;
}

uint8_t Gal6001Chip::DataOut() const
{
    if (!InEdit())
        return 0;
    return CurrentMode() == Mode::Architecture ? arch_.Out() : row_.Out();
}

void Gal6001Chip::OnClock(bool data)
{
    // As on the other serial types, the mode at the clock decides which register moves.
    if (CurrentMode() == Mode::Architecture)
        arch_.Shift(data);
    else
        row_.Shift(data);
}

void Gal6001Chip::OnLoad()
{
    if (CurrentMode() == Mode::Architecture) {
        arch_.Load(ReadableRow(kArchAddress));
        return;
    }
    const int r = SelectedRow();
    if (r < 0 || !HasRow(r))
        return;
    const std::vector<uint8_t> cells = ReadableRow(r);
    std::vector<uint8_t>& image = row_.Cells();
    for (size_t c = 0; c < cells.size(); ++c) {
        // Spreads the row over its data positions only. An AND row leaves 95-102 alone and an OR
        // row leaves 31-95 alone, so the selection that led here still holds after the load.
        const int position = r >= kOrRowBase ? OrPosition(static_cast<int>(c)) : k6001AndFirst + static_cast<int>(c);
        image[static_cast<size_t>(position)] = cells[c];
    }
}

void Gal6001Chip::OnPulse(int32_t mv, uint64_t widthNs)
{
    const bool program = ProgramLine(CurrentLines());
    const Mode mode = CurrentMode();
    // The image is decoded in row mode only; in the other modes its contents could name a row by
    // chance, so r stays -1.
    const int r = mode == Mode::Row ? SelectedRow() : -1;
    if (mode == Mode::Erase) {
        // Whether the signature is kept was settled by the constructor from the signature itself.
        ApplyPulse(PldPulseKind::Erase, -1, mv, widthNs, program, [this] { BulkErase(keepSignatureOnErase); });
    } else if (mode == Mode::Architecture) {
        ApplyPulse(PldPulseKind::Architecture, -1, mv, widthNs, program,
                   [this] { ProgramRow(kArchAddress, arch_.Cells(), 0); });
    } else if (r == kSecurityAddress) {
        ApplyPulse(PldPulseKind::Security, r, mv, widthNs, program, [this] { SetSecured(true); });
    } else if (r >= kOrRowBase && HasRow(r)) {
        ApplyPulse(PldPulseKind::Row, r, mv, widthNs, program, [this, r] {
            // OR cells lie in two separate pieces of the image, so they are gathered into one run
            // before ProgramRow can take them from offset 0.
            std::vector<uint8_t> bits(k6001OrCells);
            for (int c = 0; c < k6001OrCells; ++c)
                bits[static_cast<size_t>(c)] = row_.Cells()[static_cast<size_t>(OrPosition(c))];
            ProgramRow(r, bits, 0);
        });
    } else if (r >= 0 && HasRow(r)) {
        // AND-plane rows lie in one piece from position 20. Unlike on the other GAL types here,
        // the signature row is not held back: it is programmed too, as a signature pulse.
        ApplyPulse(RowPulseKind(KindOf(r)), r, mv, widthNs, program,
                   [this, r] { ProgramRow(r, row_.Cells(), k6001AndFirst); });
    } else {
        RecordPulse(PldPulseKind::None, r, mv, widthNs, false);
    }
}

// --- IdBytePld ---

namespace {

// Address space of the ID-byte types; a power of two, because the address register is masked with
// kIdRows - 1.
constexpr int kIdRows = 64;
constexpr int kIdPositions = 64;
// Register 0 codes of the ID-byte types.
constexpr uint8_t kIdAddressMode = 1;
constexpr uint8_t kIdShiftIn = 2;
constexpr uint8_t kIdRead = 4;
constexpr uint8_t kIdProgramRow = 3;
constexpr uint8_t kIdErase = 0;
constexpr uint8_t kIdPreErase = 14;

// What an ID-byte chip needs, by its identification byte: the level on pin 3
// while programming and while reading (mV). Every type is identified at 9.2 V,
// programs rows in 50 ms, erases in 100 ms after a pre-erase pulse of 250 ms.
struct IdByteType {
    uint8_t id;
    int32_t programMv;
    int32_t readMv;
};
// clang-format off
constexpr IdByteType kId16V8Types[] = {
    {0x80, 13500, 10500}, {0x40, 9200, 9200}, {0x90, 9200, 9200}, {0xA0, 9200, 9200}, {0xC0, 9200, 9200},
    {0xE0, 9200, 9200},
};
constexpr IdByteType kId20V8Types[] = {{0x01, 13500, 10500}, {0x40, 9200, 9200}};
// clang-format on
constexpr int32_t kIdentifyMv = 9200;
// Half width of the window put around each level of the tables.
constexpr int32_t kIdWindowMv = 500;
constexpr uint64_t kIdMs = 1'000'000;

} // namespace

IdBytePld::IdBytePld(const char* name, int pins, int vccPin, int gndPin, const char* wiring, int arrayRows,
                     uint8_t idByte, bool idOnPin2)
    : SerialRowPld(pins, {vccPin}, {gndPin}, kIdLevelPin, wiring),
      name_(name),
      idByte_(idByte),
      idOnPin2_(idOnPin2)
{
    // Wide defaults, which stay in force for an identification byte that the table does not list.
    // The shortest pulses are 90% of 50, 100 and 250 ms.
    programMinMv = 9000;
    programMaxMv = 13800;
    editMinMv = 8500;
    editPinMaxMv = 14000;
    minPulseNs = 45 * kIdMs;
    minEraseNs = 90 * kIdMs;
    minPreEraseNs = 225 * kIdMs;
    for (const IdByteType& t : idOnPin2 ? std::span<const IdByteType>(kId20V8Types) : std::span(kId16V8Types))
        if (t.id == idByte) {
            // For byte 0x80 programming works from 13.0 to 14.0 V and the edit window runs from
            // 8.7 to 14.0 V: it has to take in the 9.2 V identify level as well as the read and
            // programming levels. For 0x40 both windows are 8.7 to 9.7 V.
            programMinMv = t.programMv - kIdWindowMv;
            programMaxMv = t.programMv + kIdWindowMv;
            editMinMv = std::min(t.readMv, kIdentifyMv) - kIdWindowMv;
            editMaxMv = std::max(t.programMv, kIdentifyMv) + kIdWindowMv;
        }
    for (int a = 0; a < arrayRows; ++a)
        AddRow(a, kIdPositions, PldRowKind::Array);
    // The rows right after the array follow its size: on the 16V8 type UES is row 32 and
    // architecture row 33, on the 20V8 type 40 and 41.
    AddRow(arrayRows, kIdPositions, PldRowKind::Ues);
    AddRow(arrayRows + 1, kIdPositions, PldRowKind::Architecture);
    AddRow(kProductTermRow, kIdPositions, PldRowKind::Other);
    AddRow(kIdRow, kIdPositions, PldRowKind::Signature);
    for (int a = 60; a < kIdRows; ++a)
        AddRow(a, kIdPositions, PldRowKind::Architecture);
    // The byte is read on the eight taps: bit k at position 8k + 7.
    for (int k = 0; k < 8; ++k)
        SetCell(kIdRow, 8 * k + 7, static_cast<uint8_t>((idByte >> k) & 1));
}

// Gates the clock only; loads and pulses do not look at it.
bool IdBytePld::Enabled() const
{
    return Bit(CurrentLines().serial, PldRegisters::kSerialEnableBit);
}

int32_t IdBytePld::MaxMillivolts(int packagePin) const
{
    // Only the type identified through pin 2 has a limit of its own there; on the other, pin 2
    // falls under the framework's rule.
    if (idOnPin2_ && packagePin == kIdBytePin)
        return idPinMaxMv;
    return SerialRowPld::MaxMillivolts(packagePin);
}

// Judges the pin 2 level kept by the last OnSensed, with both ends of the window included and Vcc
// needed as well.
bool IdBytePld::IdMode() const
{
    return idOnPin2_ && VccInWindow() && idPinMv_ >= idMinMv && idPinMv_ <= idMaxMv;
}

uint8_t IdBytePld::DataOut() const
{
    // Identification comes before the edit check, so the byte shows whatever the mode code is.
    if (IdMode())
        return idByte_;
    if (!InEdit() || CurrentLines().mode != kIdRead)
        return 0;
    uint8_t value = 0;
    // Eight taps give eight cells at once, one from each group of eight: bit 0 from position 7,
    // bit 7 from position 63.
    for (int k = 0; k < 8; ++k)
        value |= static_cast<uint8_t>(register_.Cells()[static_cast<size_t>(8 * k + 7)] << k);
    return value;
}

void IdBytePld::OnSensed(const ChipView& view)
{
    // Kept because DataOut has no view of the pins to ask.
    if (idOnPin2_)
        idPinMv_ = view.Millivolts(kIdBytePin);
}

void IdBytePld::OnClock(bool data)
{
    if (!Enabled())
        return;
    switch (CurrentLines().mode) {
    // The address comes highest bit first, and the mask drops older bits, so the last six clocked
    // count: 1,0,0,0,0,0 selects row 32.
    case kIdAddressMode: address_ = ((address_ << 1) | (data ? 1 : 0)) & (kIdRows - 1); break;
    case kIdShiftIn: register_.Shift(data); break;
    case kIdRead: {
        // Reading moves the register the other way, so the next lower position
        // comes up to each tap.
        std::vector<uint8_t>& cells = register_.Cells();
        // Must copy from the back, as source and target overlap by all but one cell. Each group is
        // read from its top: tap 0 shows position 7, then 6, and after seven clocks position 0.
        std::copy_backward(cells.begin(), cells.end() - 1, cells.end());
        // The filler reaches tap 0 only after seven more clocks, when the 64 real cells have been
        // read.
        cells[0] = 1;
        break;
    }
    default: break;
    }
}

void IdBytePld::OnLinesChanged(const PldLines& before)
{
    // The row is loaded on entering the read code, not while staying in it. The address must
    // therefore be shifted in first, and reading another row means leaving the code and coming
    // back. The load also replaces data shifted in for programming.
    if (CurrentLines().mode == kIdRead && before.mode != kIdRead)
        register_.Load(HasRow(address_) ? ReadableRow(address_) : std::vector<uint8_t>{});
}

void IdBytePld::OnPulse(int32_t mv, uint64_t widthNs)
{
    const int a = address_;
    switch (CurrentLines().mode) {
    case kIdProgramRow:
        // Security is tested before the rows, so that address never programs cells. The
        // identification row is refused and only recorded.
        if (a == kSecurityRow)
            ApplyPulse(PldPulseKind::Security, a, mv, widthNs, true, [this] { SetSecured(true); });
        else if (HasRow(a) && KindOf(a) != PldRowKind::Signature)
            ApplyPulse(RowPulseKind(KindOf(a)), a, mv, widthNs, true,
                       [this, a] { ProgramRow(a, register_.Cells(), 0); });
        else
            RecordPulse(PldPulseKind::None, a, mv, widthNs, false);
        return;
    case kIdErase: ApplyPulse(PldPulseKind::Erase, -1, mv, widthNs, true, [this] { BulkErase(true); }); return;
    // The pre-erase changes no cells itself; it is passed on so that its level and width are
    // judged and recorded like the other pulses.
    case kIdPreErase: ApplyPulse(PldPulseKind::PreErase, -1, mv, widthNs, true, [] {}); return;
    // A pulse under the address, shift or read code, or an unknown one, is recorded without
    // effect.
    default: RecordPulse(PldPulseKind::None, -1, mv, widthNs, false); return;
    }
}

// --- Factories ---

namespace {

std::vector<PldRowSpec> RowAddressedRows(int arrayRows, int length, int uesAddress)
{
    std::vector<PldRowSpec> rows = ArrayRows(arrayRows, length);
    rows.push_back({uesAddress, 64, PldRowKind::Ues});
    rows.push_back({58, 64, PldRowKind::Signature});
    // The longest row of these parts, so it sets the register length to 82 and makes the 64-cell
    // rows sit at the register's end.
    rows.push_back({60, 82, PldRowKind::Architecture});
    return rows;
}

// What a GAL-type chip needs to program, by the algorithm code of its signature
// (byte 1): its programming level (0.1 V) and its pulse (ms), for chips of
// manufacturer 8Fh and for the others. The levels and widths are the chips'
// own data, kept here apart from the program's tables.
struct GalProgramming {
    // First index 0 for manufacturer 8Fh and 1 for the others, second the algorithm code 0-5. A 0
    // marks a code without data for that chip type.
    int16_t vpp[2][6];
    int16_t pulseMs[2][6];
    int16_t eraseMs;
};

// clang-format off
constexpr GalProgramming k16V8Programming = {
    {{157, 157, 165, 155, 150, 150}, {157, 157, 162, 145, 140, 125}},
    {{ 90,  90,  15,  15,  50,  50}, { 80,  80,  10,  40,  40,   5}}, 130};
constexpr GalProgramming k20V8Programming = {
    {{157, 157, 165, 155, 150, 140}, {157, 157, 165, 145, 140, 140}},
    {{ 90,  90,  15,  15,  50,  10}, { 80,  80,  10,  40,  80,  10}}, 130};
constexpr GalProgramming k18V10Programming = {
    {{155, 157, 145, 140, 0, 165}, {155, 157, 145, 140, 0, 165}},
    {{ 10,  80,  40,  80, 0,  10}, { 10,  80,  40,  80, 0,  10}}, 100};
constexpr GalProgramming k10Programming = { // 20RA10, 20XV10, 26CV12: codes 0-3
    {{165, 157, 145, 140, 0, 0}, {165, 157, 145, 140, 0, 0}},
    {{ 10,  80,  40,  80, 0, 0}, { 10,  80,  40,  80, 0, 0}}, 100};
constexpr GalProgramming k22V10Programming = {
    {{165, 154, 145, 140, 140, 150}, {165, 154, 145, 140, 140, 150}},
    {{ 10,  80,  40,  80,  80,  50}, { 10,  80,  40,  80,  80,  50}}, 100};
constexpr GalProgramming k6001Programming = { // codes 1 and 2
    {{0, 157, 165, 0, 0, 0}, {0, 157, 165, 0, 0, 0}},
    {{0,  80,  10, 0, 0, 0}, {0,  80,  10, 0, 0, 0}}, 100};
// clang-format on

/// The level the GAL-type chips are edited and read at on pin 2.
constexpr int32_t kGalReadMv = 12000;
/// How far a level may lie from the chip's own and still work.
constexpr int32_t kGalWindowMv = 500;
constexpr uint64_t kMsNs = 1'000'000;

/// Sets the chip's windows from its signature: its programming level +-0.5 V,
/// pulses of at least 90% of its own, the edit pin between the read level and
/// the programming level, each +-0.5 V. A code the chip does not know leaves the
/// chip as it is (the program refuses such a chip before any pulse).
void TakeProgramming(SerialRowPld& chip, const GalProgramming& p, const std::vector<uint8_t>& signature)
{
    // Bytes 1 and 3 are read below, and the tables have six columns; anything shorter or higher
    // keeps the windows it had.
    if (signature.size() < 4 || signature[1] >= 6)
        return;
    const int table = signature[3] == 0x8F ? 0 : 1;
    // Tenths of a volt to millivolts: a 16V8 of manufacturer 8Fh with code 2 has 165, so 16500 mV
    // and a window of 16.0 to 17.0 V.
    const int32_t vpp = p.vpp[table][signature[1]] * 100;
    const int16_t pulse = p.pulseMs[table][signature[1]];
    if (vpp == 0 || pulse == 0)
        return;
    chip.programMinMv = vpp - kGalWindowMv;
    chip.programMaxMv = vpp + kGalWindowMv;
    // Multiplied before dividing, so whole-number arithmetic loses nothing: 15 ms gives 13.5 ms,
    // and the 130 ms erase of the 16V8 gives 117 ms.
    chip.minPulseNs = static_cast<uint64_t>(pulse) * kMsNs * 9 / 10;
    chip.minEraseNs = static_cast<uint64_t>(p.eraseMs) * kMsNs * 9 / 10;
    chip.editMinMv = kGalReadMv - kGalWindowMv;
    // The edit pin must allow the programming level too; in the 16.5 V example the window is 11.5
    // to 17.0 V.
    chip.editMaxMv = std::max(vpp, kGalReadMv) + kGalWindowMv;
}

template <class Chip>
std::unique_ptr<Chip> WithSignature(std::unique_ptr<Chip> chip, int address, const std::vector<uint8_t>& signature,
                                    const GalProgramming& programming)
{
    // The row at this address must already exist, since its size bounds the writing. Cells and
    // windows come from the same bytes, so the signature a chip shows and the pulses it accepts
    // agree.
    WriteSignature(*chip, address, signature);
    TakeProgramming(*chip, programming, signature);
    return chip;
}

std::unique_ptr<SerialAddressedGal> MakeSerial(const char* name, int pins, const SerialGalGeometry& g,
                                               const std::vector<uint8_t>& signature, const GalProgramming& p)
{
    // Pin count alone picks the wiring class; any count other than 20 or 24 is taken as 28. Vcc is
    // the last pin and ground the one at half the count.
    const char* wiring = pins == 20 ? kGal20Class : pins == 24 ? kGal24Class : kGal28Class;
    return WithSignature(std::make_unique<SerialAddressedGal>(name, pins, pins, pins / 2, wiring, g),
                         SerialAddressedGal::kSignatureAddress, signature, p);
}

} // namespace

std::unique_ptr<RowAddressedGal> MakeGal16V8(const std::vector<uint8_t>& signature)
{
    return WithSignature(
        std::make_unique<RowAddressedGal>("GAL16V8", 20, 20, 10, kGal20Class, RowAddressedRows(32, 64, 32)), 58,
        signature, k16V8Programming);
}

std::unique_ptr<RowAddressedGal> MakeGal20V8(const std::vector<uint8_t>& signature)
{
    return WithSignature(
        std::make_unique<RowAddressedGal>("GAL20V8", 24, 24, 12, kGal24Class, RowAddressedRows(40, 64, 40)), 58,
        signature, k20V8Programming);
}

std::unique_ptr<RowAddressedGal> MakePld20RA10NoId()
{
    // Has no signature row and never goes through TakeProgramming, so the framework's own windows
    // apply. The register is 80 cells long, and the 10-cell architecture row is programmed from
    // its last ten, 70 to 79.
    std::vector<PldRowSpec> rows = ArrayRows(40, 80);
    rows.push_back({40, 10, PldRowKind::Architecture});
    rows.push_back({41, 80, PldRowKind::Ues});
    return std::make_unique<RowAddressedGal>("PLD20RA10", 24, 24, 12, kGal24Class, rows);
}

std::unique_ptr<SerialAddressedGal> MakeGal18V10(const std::vector<uint8_t>& signature)
{
    // The numbers are array rows, positions, UES address and architecture cells. With the six
    // address bits the row register is 102 cells long here.
    return MakeSerial("GAL18V10", 20, {36, 96, 44, 20, Decode18V10}, signature, k18V10Programming);
}

std::unique_ptr<SerialAddressedGal> MakeGal20RA10(const std::vector<uint8_t>& signature)
{
    return MakeSerial("GAL20RA10", 24, {40, 80, 40, 10, Decode20RA10}, signature, k10Programming);
}

std::unique_ptr<SerialAddressedGal> MakeGal22V10(const std::vector<uint8_t>& signature)
{
    // 44 array rows occupy addresses 0-43, so UES at 44 follows directly; the row register is 138
    // cells long.
    return MakeSerial("GAL22V10", 24, {44, 132, 44, 20, Decode22V10}, signature, k22V10Programming);
}

std::unique_ptr<SerialAddressedGal> MakeGal20XV10(const std::vector<uint8_t>& signature)
{
    return MakeSerial("GAL20XV10", 24, {40, 40, 44, 31, Decode22V10}, signature, k10Programming);
}

std::unique_ptr<SerialAddressedGal> MakeGal26CV12(const std::vector<uint8_t>& signature)
{
    return MakeSerial("GAL26CV12", 28, {52, 122, 52, 24, Decode22V10}, signature, k10Programming);
}

std::unique_ptr<Gal6001Chip> MakeGal6001(const std::vector<uint8_t>& signature)
{
    auto chip = std::make_unique<Gal6001Chip>(signature);
    // Only codes 1 and 2 have data: code 1 programs at 15.7 V in 80 ms, code 2 at 16.5 V in 10 ms.
    // Others, code 5 included, keep the framework's windows.
    TakeProgramming(*chip, k6001Programming, signature);
    return chip;
}

std::unique_ptr<IdBytePld> MakePld16V8IdByte(uint8_t idByte)
{
    return std::make_unique<IdBytePld>("PLD16V8", 20, 20, 10, kIdPld20Class, 32, idByte, false);
}

std::unique_ptr<IdBytePld> MakePld20V8IdByte(uint8_t idByte)
{
    // The last argument puts identification on pin 2 and also selects the table of 20V8 levels.
    return std::make_unique<IdBytePld>("PLD20V8", 24, 24, 12, kIdPld24Class, 40, idByte, true);
}

} // namespace velora::sim
