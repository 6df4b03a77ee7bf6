// SPDX-License-Identifier: GPL-3.0-or-later
//
// The lines are those of PldStoredIdRegisters (pld_registers.h): register 1 is
// the chips' load lines, register 2 their serial line.
#include "sim/logic/pld_stored_id_chips.h"

#include "device/device_tables.h"
#include "sim/logic/pld_registers.h"
#include "sim/package_pins.h"

#include <algorithm>

namespace velora::sim {

namespace {

using S = PldStoredIdRegisters;
/// How far a level may lie from the one the chip wants and still work.
constexpr int32_t kLevelWindowMv = 500;

bool Bit(uint8_t value, int bit)
{
    return (value >> bit) & 1;
}

/// The load: bit 2 of the load lines rising while bit 1 is set.
bool LoadStrobe(const PldLines& now, const PldLines& before)
{
    return Bit(now.strobe, S::kLoadStrobeBit) && !Bit(before.strobe, S::kLoadStrobeBit) &&
           Bit(now.strobe, S::kLoadEnableBit);
}

void WriteIdRow(SerialRowPld& chip, int address, const std::vector<uint8_t>& cells)
{
    for (size_t i = 0; i < cells.size(); ++i)
        chip.SetCell(address, static_cast<int>(i), cells[i]);
}

PldPulseKind RowPulseKind(PldRowKind kind)
{
    return kind == PldRowKind::Architecture ? PldPulseKind::Architecture : PldPulseKind::Row;
}

} // namespace

std::vector<uint8_t> IdCells(std::span<const uint8_t> bytes, IdPacking packing)
{
    std::vector<uint8_t> cells;
    const size_t n = bytes.size();
    for (size_t i = 0; i < 8 * n; ++i) {
        const int bit = packing == IdPacking::LastByteLowBitFirst ? (bytes[n - 1 - i / 8] >> (i % 8)) & 1
                                                                  : (bytes[i / 8] >> (7 - i % 8)) & 1;
        cells.push_back(static_cast<uint8_t>(bit));
    }
    return cells;
}

std::vector<uint8_t> IdBytes(std::string_view text)
{
    return {text.begin(), text.end()};
}

// --- StoredIdPld ---

StoredIdPld::StoredIdPld(const char* name, int pins, const char* wiring, int arrayRows,
                         const std::vector<uint8_t>& idCells)
    : SerialRowPld(pins, {pins}, {pins / 2}, kEditPin, wiring),
      name_(name),
      register_(82)
{
    // Edited at 11.0 V; the erase of some types wants 12.5 V.
    editMinMv = 10500;
    editMaxMv = 13000;
    programMinMv = 10500;
    programMaxMv = 13000;
    editPinMaxMv = 13500;
    for (int a = 0; a < arrayRows; ++a)
        AddRow(a, 64, PldRowKind::Array);
    AddRow(arrayRows, 64, PldRowKind::Ues);
    AddRow(kIdAddress, 64, PldRowKind::Signature);
    AddRow(kProgramDoneAddress, 1, PldRowKind::Other);
    AddRow(kArchAddress, 82, PldRowKind::Architecture);
    WriteIdRow(*this, kIdAddress, idCells);
}

void StoredIdPld::OnLinesChanged(const PldLines& before)
{
    if (LoadStrobe(CurrentLines(), before) && HasRow(Address()))
        register_.Load(ReadableRow(Address()));
}

void StoredIdPld::OnPulse(int32_t mv, uint64_t widthNs)
{
    const int a = Address();
    const auto near = [mv](int32_t level) { return mv >= level - kLevelWindowMv && mv <= level + kLevelWindowMv; };
    if (a == kEraseAddress)
        ApplyPulse(PldPulseKind::Erase, a, mv, widthNs, near(eraseMv), [this] { BulkErase(true); });
    else if (a == kSecurityAddress)
        ApplyPulse(PldPulseKind::Security, a, mv, widthNs, near(pulseMv), [this] { SetSecured(true); });
    else if (HasRow(a) && KindOf(a) != PldRowKind::Signature)
        ApplyPulse(RowPulseKind(KindOf(a)), a, mv, widthNs, near(pulseMv),
                   [this, a] { ProgramRow(a, register_.Cells(), register_.Size() - Row(a).size()); });
    else
        RecordPulse(PldPulseKind::None, a, mv, widthNs, false);
}

// --- SerialStoredIdPld ---

SerialStoredIdPld::SerialStoredIdPld(const char* name, const std::vector<uint8_t>& idCells)
    : SerialRowPld(24, {24}, {12}, kEditPin, kSidPld24Class),
      name_(name)
{
    // Edited and programmed at 12.5 V +-0.5 V.
    editMinMv = 12000;
    editMaxMv = 13000;
    programMinMv = 12000;
    programMaxMv = 13000;
    editPinMaxMv = 14000;
    for (int a = 0; a < kArrayRows; ++a)
        AddRow(a, kPositions, PldRowKind::Array);
    AddRow(kUesAddress, kPositions - kUesFirstPosition, PldRowKind::Ues);
    AddRow(kIdAddress, kPositions, PldRowKind::Signature);
    AddRow(kArchAddress, kArchPositions, PldRowKind::Architecture);
    WriteIdRow(*this, kIdAddress, idCells);
}

int SerialStoredIdPld::ShiftedAddress() const
{
    int a = 0;
    for (int bit = 0; bit < 6; ++bit)
        a |= row_.Cells()[static_cast<size_t>(kPositions + bit)] << bit;
    return a;
}

uint8_t SerialStoredIdPld::DataOut() const
{
    if (!InEdit())
        return 0;
    return CurrentLines().mode == kModeArchitecture ? arch_.Out() : row_.Out();
}

void SerialStoredIdPld::OnClock(bool data)
{
    if (CurrentLines().mode == kModeArchitecture)
        arch_.Shift(data);
    else
        row_.Shift(data);
}

void SerialStoredIdPld::OnLinesChanged(const PldLines& before)
{
    if (!LoadStrobe(CurrentLines(), before))
        return;
    if (CurrentLines().mode == kModeArchitecture) {
        arch_.Load(ReadableRow(kArchAddress));
        return;
    }
    const int a = ShiftedAddress();
    if (!HasRow(a))
        return;
    // Positions without a cell read 1.
    std::vector<uint8_t>& cells = row_.Cells();
    std::fill(cells.begin(), cells.begin() + kPositions, 1);
    const std::vector<uint8_t> row = ReadableRow(a);
    std::copy(row.begin(), row.end(), cells.begin() + FirstPosition(a));
}

void SerialStoredIdPld::OnPulse(int32_t mv, uint64_t widthNs)
{
    const uint8_t mode = CurrentLines().mode;
    const int a = ShiftedAddress();
    if (mode == kModeErase)
        ApplyPulse(PldPulseKind::Erase, -1, mv, widthNs, true, [this] { BulkErase(true); });
    else if (mode == kModeArchitecture)
        ApplyPulse(PldPulseKind::Architecture, -1, mv, widthNs, true,
                   [this] { ProgramRow(kArchAddress, arch_.Cells(), 0); });
    else if (a == kSecurityAddress)
        ApplyPulse(PldPulseKind::Security, a, mv, widthNs, true, [this] { SetSecured(true); });
    else if (HasRow(a) && KindOf(a) != PldRowKind::Signature)
        ApplyPulse(PldPulseKind::Row, a, mv, widthNs, true,
                   [this, a] { ProgramRow(a, row_.Cells(), static_cast<size_t>(FirstPosition(a))); });
    else
        RecordPulse(PldPulseKind::None, a, mv, widthNs, false);
}

// --- Cpld1500Chip ---

Cpld1500Chip::Cpld1500Chip(int pins, std::vector<int> vcc, std::vector<int> gnd, const std::vector<uint8_t>& idCells,
                           bool entry)
    : SerialRowPld(pins, std::move(vcc), std::move(gnd), kEditPin, kCpld44Class),
      needsEntry_(entry)
{
    // The type that needs the entry sequence shifts its rows with Vcc raised to
    // 6.2 V.
    if (entry)
        maxVccMv = 6700;
    editMinMv = 10000;
    programMinMv = 10500;
    programMaxMv = 11500;
    editPinMaxMv = 12000;
    for (int a = 0; a < kArrayRows; ++a)
        AddRow(a, kPositions, PldRowKind::Array);
    AddRow(kSpecialRow, kPositions, PldRowKind::Array);
    AddRow(kIdAddress, kPositions, PldRowKind::Signature);
    WriteIdRow(*this, kIdAddress, idCells);
}

int32_t Cpld1500Chip::MaxMillivolts(int packagePin) const
{
    return packagePin == kEntryPin ? entryPinMaxMv : SerialRowPld::MaxMillivolts(packagePin);
}

void Cpld1500Chip::OnSensed(const ChipView& view)
{
    entryPinMv_ = view.Millivolts(kEntryPin);
    if (VccMillivolts() < minVccMv) {
        entry_ = Entry::Idle;
        entryClocks_ = 0;
        return;
    }
    // The last step of the entry: the entry pin high again while the edit pin is
    // still low, after the count of clocks.
    if (entry_ == Entry::Counted && EntryHigh() && !InEdit())
        entry_ = Entry::Entered;
}

void Cpld1500Chip::OnClock(bool data)
{
    if (needsEntry_ && entry_ != Entry::Entered) {
        // A clock with both the edit pin and the entry pin high arms the entry.
        if (EntryHigh()) {
            entry_ = Entry::Armed;
            entryClocks_ = 0;
        }
        return;
    }
    if (needsEntry_ && VccMillivolts() < shiftMinVccMv)
        return;
    register_.Shift(data);
}

void Cpld1500Chip::OnLinesOutsideEdit(const PldLines& before)
{
    if (entry_ != Entry::Armed || !Bit(CurrentLines().serial, PldRegisters::kSerialClockBit) ||
        Bit(before.serial, PldRegisters::kSerialClockBit))
        return;
    if (++entryClocks_ == kEntryClocks)
        entry_ = Entry::Counted;
}

void Cpld1500Chip::OnLinesChanged(const PldLines& before)
{
    const int a = CurrentLines().mode;
    if (Answers() && LoadStrobe(CurrentLines(), before) && HasRow(a))
        register_.Load(ReadableRow(a));
}

void Cpld1500Chip::OnPulse(int32_t mv, uint64_t widthNs)
{
    const int a = CurrentLines().mode;
    if (!Answers()) {
        RecordPulse(PldPulseKind::None, a, mv, widthNs, false);
    } else if (a == kEraseAddress) {
        ApplyPulse(PldPulseKind::Erase, a, mv, widthNs, true, [this] { BulkErase(true); });
    } else if (HasRow(a) && KindOf(a) != PldRowKind::Signature) {
        ApplyPulse(PldPulseKind::Row, a, mv, widthNs, true, [this, a] {
            // Positions 0-175 from the register, 176 from the data line.
            std::vector<uint8_t> bits(register_.Cells().begin() + 1, register_.Cells().end());
            bits.push_back(Bit(CurrentLines().serial, PldRegisters::kSerialDataBit) ? 1 : 0);
            ProgramRow(a, bits, 0);
            if (a == 0 && Row(0)[kPositions - 1] == 0)
                SetSecured(true);
        });
    } else {
        RecordPulse(PldPulseKind::None, a, mv, widthNs, false);
    }
}

// --- Factories ---

namespace {

// What each type needs of its writes, by the ID it holds: the row pulse (which
// the security write takes too), the bulk erase and the architecture-row pulse,
// in ms as the programmer gives them (its timer runs a wait of n ms for n + 1,
// and one of 255 ms or more in whole 2-ms counts). Each counts from 90%; a
// shorter one leaves the cells as they were (so the 2-ms clears between the
// bulk erases of an erase program nothing; the bulk erase after them erases the
// chip either way).
struct WriteTimes {
    uint64_t rowMs;
    uint64_t eraseMs;
    uint64_t architectureMs;
};

struct IdTimes {
    const char* id;
    WriteTimes times;
};

// clang-format off
constexpr IdTimes k16V8ZTimes[] = {
    {"1F16V8C0", {21, 201, 2}}, {"1F16V8C3", {41, 400, 3}}, {"1F16V8Z0", {51, 201, 2}},
    {"1F16V8Z3", {201, 400, 3}}, {"1F16V8Z5", {51, 201, 2}}, {"1F16V8Z7", {201, 400, 3}},
};
// clang-format on
/// The 16V8 stored-ID and 20V8 types: 11-ms rows, a 51-ms bulk erase, 2-ms
/// architecture clears.
constexpr WriteTimes k8BitTimes = {11, 51, 2};
/// The 22V10 type: 11-ms rows and 2-ms architecture clears; its bulk erase takes
/// 51 ms on the part that holds "1F22V10B0" and 350 ms on the others.
constexpr WriteTimes k22V10Times = {11, 51, 2};
constexpr uint64_t k22V10OtherEraseMs = 350;
/// The 1500 type: 6-ms rows and a 51-ms bulk erase on the parts that hold
/// "001F15000000" or "001F1500A000", 21 ms and 201 ms on the others.
constexpr WriteTimes kCpld1500FastTimes = {6, 51, 0};
constexpr WriteTimes kCpld1500SlowTimes = {21, 201, 0};

constexpr uint64_t kMsNs = 1'000'000;

bool Holds(const std::vector<uint8_t>& id, const char* text)
{
    return id == IdBytes(text);
}

void SetTimes(SerialRowPld& chip, const WriteTimes& t)
{
    chip.minPulseNs = t.rowMs * kMsNs * 9 / 10;
    chip.minEraseNs = t.eraseMs * kMsNs * 9 / 10;
    chip.minArchitectureNs = t.architectureMs * kMsNs * 9 / 10;
}

} // namespace

std::unique_ptr<StoredIdPld> MakePld16V8Z(const std::vector<uint8_t>& id)
{
    auto chip = std::make_unique<StoredIdPld>("PLD16V8Z", 20, kSidPld20Class, 32,
                                              IdCells(id, IdPacking::LastByteLowBitFirst));
    // A part with an ID of no type here writes like the first.
    WriteTimes times = k16V8ZTimes[0].times;
    for (const IdTimes& t : k16V8ZTimes)
        if (Holds(id, t.id))
            times = t.times;
    SetTimes(*chip, times);
    return chip;
}

std::unique_ptr<StoredIdPld> MakePld16V8StoredId(const std::vector<uint8_t>& id)
{
    auto chip = std::make_unique<StoredIdPld>("PLD16V8 stored ID", 20, kSidPld20Class, 32,
                                              IdCells(id, IdPacking::LastByteLowBitFirst));
    chip->eraseMv = 12500; // its bulk erase wants 12.5 V
    SetTimes(*chip, k8BitTimes);
    return chip;
}

std::unique_ptr<StoredIdPld> MakePld20V8B(const std::vector<uint8_t>& id, IdPacking packing)
{
    auto chip = std::make_unique<StoredIdPld>("PLD20V8B", 24, kSidPld24Class, 40, IdCells(id, packing));
    chip->eraseMv = 12500;
    SetTimes(*chip, k8BitTimes);
    return chip;
}

std::unique_ptr<SerialStoredIdPld> MakePld22V10B(const std::vector<uint8_t>& id)
{
    auto chip = std::make_unique<SerialStoredIdPld>("PLD22V10B", IdCells(id, IdPacking::LastByteLowBitFirst));
    WriteTimes times = k22V10Times;
    if (!Holds(id, "1F22V10B0"))
        times.eraseMs = k22V10OtherEraseMs;
    SetTimes(*chip, times);
    return chip;
}

std::unique_ptr<Cpld1500Chip> MakeCpld1500(const std::vector<uint8_t>& id, int variant, int packageIndex)
{
    const PackageEntry& package = PackageTable[std::clamp(packageIndex, 0, PackageTableRows - 1)];
    auto chip = std::make_unique<Cpld1500Chip>(package.PinCount, PackagePinList(package.VccPins, package.PinCount),
                                               PackagePinList(package.GndPins, package.PinCount),
                                               IdCells(id, IdPacking::LastByteLowBitFirst), variant == 0);
    const bool fast = Holds(id, "001F15000000") || Holds(id, "001F1500A000");
    SetTimes(*chip, fast ? kCpld1500FastTimes : kCpld1500SlowTimes);
    return chip;
}

} // namespace velora::sim
