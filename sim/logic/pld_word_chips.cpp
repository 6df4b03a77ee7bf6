// SPDX-License-Identifier: GPL-3.0-or-later
//
// The word-read chips' mode codes and lines are those of pld_registers.h
// (PldWordRegisters, PldFcRegisters). What each chip type needs (the levels of its
// pulses and of its edit mode) is the chip's own fact, kept here by the type its
// identification names.
#include "sim/logic/pld_word_chips.h"

#include "sim/logic/pld_registers.h"

#include <algorithm>

namespace velora::sim {

namespace {

using W = PldWordRegisters;
using F = PldFcRegisters;

constexpr int kAddressBits = 6;
/// How far from its nominal level a pulse, or the level on pin 3, may lie and
/// still work.
constexpr int32_t kPulseWindowMv = 500;
/// The chips' own times, less a tenth: a row (and architecture and security)
/// pulse of 50 ms, an erase pulse of 100 ms.
constexpr uint64_t kMs = 1'000'000;
constexpr uint64_t kRowPulseMinNs = 45 * kMs;
constexpr uint64_t kEraseMinNs = 90 * kMs;
/// The FCh-signature type's writes and erase: 101 ms, counted from 90%.
constexpr uint64_t kFcWriteMinNs = 101 * kMs * 9 / 10;
/// A chip of these types answers on its lines from this level on its level pin.
constexpr int32_t kWordEditMinMv = 8200;

bool Bit(uint8_t value, int bit)
{
    return (value >> bit) & 1;
}

bool Rising(uint8_t now, uint8_t before, int bit)
{
    return Bit(now, bit) && !Bit(before, bit);
}

} // namespace

// --- WordReadPld ---

WordReadPld::WordReadPld(const WordPldGeometry& geometry, int idValue)
    : SerialRowPld(geometry.pins, {geometry.pins}, {geometry.pins / 2}, kLevelPin, geometry.wiring),
      geometry_(geometry),
      register_(static_cast<size_t>(geometry.positions))
{
    SetPulsePin(kPulsePin);
    editMinMv = kWordEditMinMv;
    for (int a = 0; a < geometry.arrayRows; ++a)
        AddRow(a, geometry.positions, PldRowKind::Array);
    for (const int a : geometry.archAddresses)
        AddRow(a, static_cast<int>(geometry.archPositions.size()), PldRowKind::Architecture);
    if (geometry.productTermAddress >= 0)
        AddRow(geometry.productTermAddress, geometry.positions, PldRowKind::Other);
    // The identification row: the cells of each group whose output bit carries a
    // bit of the nibble hold that bit, all others 0, so that a read with every
    // position marked shows the nibble.
    AddRow(geometry.idAddress, geometry.positions, PldRowKind::Signature);
    int p = 0;
    for (const WordGroup& g : geometry.groups) {
        const int bit = g.wordBit - geometry.idShift;
        const uint8_t cell = bit >= 0 && bit < 4 ? static_cast<uint8_t>((idValue >> bit) & 1) : 0;
        for (int i = 0; i < g.size; ++i)
            SetCell(geometry.idAddress, p++, cell);
    }
}

int32_t WordReadPld::MaxMillivolts(int packagePin) const
{
    if (packagePin == kLevelPin)
        return levelPinMaxMv;
    if (packagePin == kPulsePin)
        return pulsePinMaxMv;
    return SerialRowPld::MaxMillivolts(packagePin);
}

bool WordReadPld::Answers() const
{
    return InEdit() && VccMillivolts() <= maxEditVccMv;
}

bool WordReadPld::Enabled() const
{
    return Bit(CurrentLines().serial, PldRegisters::kSerialEnableBit);
}

bool WordReadPld::IsArchitecture(int address) const
{
    return KindOf(address) == PldRowKind::Architecture;
}

uint16_t WordReadPld::DataWord() const
{
    if (!Answers() || CurrentLines().mode != W::kModeRead || latched_.empty())
        return 0;
    uint16_t word = 0;
    if (latchedKind_ == PldRowKind::Architecture) {
        for (size_t b = 0; b < latched_.size(); ++b)
            word |= static_cast<uint16_t>(latched_[b] << b);
        return word;
    }
    const std::vector<uint8_t>& markers = register_.Cells();
    size_t p = 0;
    for (const WordGroup& g : geometry_.groups) {
        int sensed = 0;
        for (int i = 0; i < g.size && p < latched_.size(); ++i, ++p)
            sensed |= markers[p] & latched_[p];
        word |= static_cast<uint16_t>(sensed << g.wordBit);
    }
    return word;
}

void WordReadPld::OnClock(bool data)
{
    if (!Answers() || !Enabled())
        return;
    switch (CurrentLines().mode) {
    case W::kModeAddress:
        // Bit 0 first: after six clocks the first bit is address bit 0.
        address_ = (address_ >> 1) | ((data ? 1 : 0) << (kAddressBits - 1));
        break;
    case W::kModeShift: register_.Shift(data); break;
    case W::kModeRead: {
        // While reading, the register is cut into the groups' own chains: each
        // group's marker moves one place toward the group's first position, and
        // none passes into the next group.
        std::vector<uint8_t>& cells = register_.Cells();
        size_t start = 0;
        for (const WordGroup& g : geometry_.groups) {
            const size_t end = std::min(start + static_cast<size_t>(g.size), cells.size());
            if (end > start) {
                std::copy(cells.begin() + static_cast<std::ptrdiff_t>(start) + 1,
                          cells.begin() + static_cast<std::ptrdiff_t>(end),
                          cells.begin() + static_cast<std::ptrdiff_t>(start));
                cells[end - 1] = 0;
            }
            start = end;
        }
        break;
    }
    default: break;
    }
}

void WordReadPld::OnLinesChanged(const PldLines& before)
{
    if (CurrentLines().mode != W::kModeRead || before.mode == W::kModeRead)
        return;
    latched_ = ReadableRow(address_);
    latchedKind_ = KindOf(address_);
}

void WordReadPld::OnPulse(int32_t mv, uint64_t widthNs)
{
    const int a = address_;
    const bool allowed = Answers() && (levelDuringPulseMinMv == 0 || PulseLevelMillivolts() >= levelDuringPulseMinMv);
    switch (CurrentLines().mode) {
    case W::kModeProgram:
    case W::kModeShift:
        if (a == geometry_.securityAddress) {
            ApplyPulse(PldPulseKind::Security, a, mv, widthNs, allowed, [this] { SetSecured(true); });
        } else if (IsArchitecture(a)) {
            ApplyPulse(PldPulseKind::Architecture, a, mv, widthNs, allowed, [this, a] {
                std::vector<uint8_t> bits;
                for (const int position : geometry_.archPositions)
                    bits.push_back(register_.Cells()[static_cast<size_t>(position)]);
                ProgramRow(a, bits, 0);
            });
        } else if (HasRow(a) && KindOf(a) != PldRowKind::Signature) {
            ApplyPulse(PldPulseKind::Row, a, mv, widthNs, allowed, [this, a] { ProgramRow(a, register_.Cells(), 0); });
        } else {
            RecordPulse(PldPulseKind::None, a, mv, widthNs, false);
        }
        return;
    case W::kModeErase: ApplyPulse(PldPulseKind::Erase, -1, mv, widthNs, allowed, [this] { BulkErase(true); }); return;
    case W::kModePreErase: ApplyPulse(PldPulseKind::PreErase, -1, mv, widthNs, allowed, [] {}); return;
    default: RecordPulse(PldPulseKind::None, a, mv, widthNs, false); return;
    }
}

// --- SignatureFcPld ---

SignatureFcPld::SignatureFcPld(uint8_t signature)
    : SerialRowPld(24, {24}, {12}, kEditPin, kFcPld24Class),
      signature_(signature)
{
    SetPulsePin(kPulsePin);
    editMinMv = 8800;
    editPinMaxMv = 10000;
    programMinMv = 8900;
    programMaxMv = 9500;
    // Every write of a row (array, architecture, configuration, security) and the
    // bulk erase take 101 ms, the programmer's 100-ms wait on its timer; each
    // counts from 90%.
    minPulseNs = kFcWriteMinNs;
    minEraseNs = kFcWriteMinNs;
    for (int a = 0; a < kArrayRows; ++a)
        AddRow(a, kPositions, PldRowKind::Array);
    for (int a = kFirstArchAddress; a < kFirstArchAddress + kArchRows; ++a)
        AddRow(a, kGroups, PldRowKind::Architecture);
    AddRow(kConfigAddress, kGroups - kConfigFirstGroup, PldRowKind::Architecture);
}

int32_t SignatureFcPld::MaxMillivolts(int packagePin) const
{
    return packagePin == kSignaturePin ? signaturePinMaxMv : SerialRowPld::MaxMillivolts(packagePin);
}

void SignatureFcPld::OnSensed(const ChipView& view)
{
    signaturePinMv_ = view.Millivolts(kSignaturePin);
}

bool SignatureFcPld::SignatureMode() const
{
    return VccInWindow() && signaturePinMv_ >= signatureMinMv && signaturePinMv_ <= signatureMaxMv;
}

uint16_t SignatureFcPld::DataWord() const
{
    if (SignatureMode())
        return signature_;
    if (!InEdit() || CurrentLines().mode != F::kModeRead || latched_.empty())
        return 0;
    uint16_t word = 0;
    if (KindOf(latchedAddress_) == PldRowKind::Architecture) {
        // These cells drive their bits directly, the other way round to the array.
        const int first = latchedAddress_ == kConfigAddress ? kConfigFirstGroup : 0;
        for (size_t c = 0; c < latched_.size(); ++c)
            word |= static_cast<uint16_t>(latched_[c] << GroupBit(first + static_cast<int>(c)));
        return word;
    }
    const std::vector<uint8_t>& markers = register_.Cells();
    for (int j = 0; j < kGroups; ++j) {
        int sensed = 0;
        for (int i = 0; i < kGroupPositions; ++i) {
            const auto p = static_cast<size_t>(kGroupPositions * j + i);
            sensed |= markers[p] & latched_[p];
        }
        word |= static_cast<uint16_t>((sensed ^ 1) << GroupBit(j)); // the outputs are inverted
    }
    return word;
}

void SignatureFcPld::OnLinesChanged(const PldLines& before)
{
    const PldLines& now = CurrentLines();
    if (Rising(now.strobe, before.strobe, F::kDataClockBit))
        register_.Shift(Bit(now.bus, 0));
    if (Rising(now.strobe, before.strobe, F::kAddressLoadBit))
        address_ = now.bus >> F::kAddressShift;
    if (now.mode == F::kModeRead && before.mode != F::kModeRead) {
        latched_ = ReadableRow(address_);
        latchedAddress_ = address_;
    }
}

void SignatureFcPld::OnPulse(int32_t mv, uint64_t widthNs)
{
    const uint8_t aux = CurrentLines().aux;
    const int a = address_;
    const bool allowed = InEdit() && Bit(aux, F::kProgramSelectBit);
    if (Bit(aux, F::kEraseSelectBit)) {
        ApplyPulse(PldPulseKind::Erase, -1, mv, widthNs, allowed, [this] { BulkErase(true); });
    } else if (a == kSecurityAddress) {
        ApplyPulse(PldPulseKind::Security, a, mv, widthNs, allowed, [this] { SetSecured(true); });
    } else if (KindOf(a) == PldRowKind::Array) {
        ApplyPulse(PldPulseKind::Row, a, mv, widthNs, allowed, [this, a] { ProgramRow(a, register_.Cells(), 0); });
    } else if (KindOf(a) == PldRowKind::Architecture) {
        // One cell per group of ten positions: a 0 on any of them programs it.
        ApplyPulse(PldPulseKind::Architecture, a, mv, widthNs, allowed, [this, a] {
            const int first = a == kConfigAddress ? kConfigFirstGroup : 0;
            std::vector<uint8_t> bits;
            for (int j = first; j < kGroups; ++j) {
                uint8_t all = 1;
                for (int i = 0; i < kGroupPositions; ++i)
                    all &= register_.Cells()[static_cast<size_t>(kGroupPositions * j + i)];
                bits.push_back(all);
            }
            ProgramRow(a, bits, 0);
        });
    } else {
        RecordPulse(PldPulseKind::None, a, mv, widthNs, false);
    }
}

// --- Factories ---

namespace {

/// What a chip type needs, by its identification value: the level its pulses
/// program at, the levels on pin 3 while programming and while reading (mV),
/// and the length of its pre-erase pulse (ms; 0: none, it takes the erase
/// pulse's).
struct WordChipType {
    int id;
    int32_t pulseMv;
    int32_t programLevelMv;
    int32_t readLevelMv;
    uint64_t preEraseMs = 0;
};

// clang-format off
constexpr WordChipType k22V10Types[] = {
    {15, 13500, 10500, 10500, 250},
    { 2,  9000,  9000,  8700, 50}, { 3,  9000,  9000,  8700, 50}, {12,  9000,  9000,  8700, 50},
    { 9,  8700,  8700,  8700, 50}, {10,  8700,  8700,  8700, 50},
    { 8,  9200,  9200,  9200, 50},
};
constexpr WordChipType k20RA10Types[] = {
    {2, 9500, 9500, 9500},
    {3, 9200, 9200, 9200},
};
constexpr WordChipType k52RowTypes[] = {
    { 0, 13500, 13500, 10500, 250}, {15, 13500, 13500, 10500, 250},
    {12,  9200,  9200,  9200, 250},
};
// clang-format on

/// The type of `id`, or for an identification no type has, a type that
/// programs at 9.0 V (such a chip is refused before any pulse).
template <size_t N>
WordChipType TypeOf(const WordChipType (&types)[N], int id)
{
    for (const WordChipType& t : types)
        if (t.id == id)
            return t;
    return {id, 9000, 9000, 9000};
}

/// The identification level the modules read at (pin 3).
constexpr int32_t kIdLevelMv = 9200;
constexpr int32_t kIdLevel20RA10Mv = 9500;

void SetWindow(WordReadPld& chip, const WordChipType& type, int32_t idLevelMv)
{
    chip.programMinMv = type.pulseMv - kPulseWindowMv;
    chip.programMaxMv = type.pulseMv + kPulseWindowMv;
    chip.editMinMv = std::min({type.programLevelMv, type.readLevelMv, idLevelMv}) - kPulseWindowMv;
    chip.editMaxMv = std::max({type.programLevelMv, type.readLevelMv, idLevelMv}) + kPulseWindowMv;
    chip.minPulseNs = kRowPulseMinNs;
    chip.minEraseNs = kEraseMinNs;
    chip.minPreEraseNs = type.preEraseMs * kMs * 9 / 10;
    chip.pulsePinMaxMv = type.pulseMv + 1000;
    chip.levelPinMaxMv = std::max({type.programLevelMv, type.readLevelMv, idLevelMv}) + 800;
}

std::vector<WordGroup> InOrder(std::initializer_list<int> sizes)
{
    std::vector<WordGroup> groups;
    int bit = 0;
    for (const int size : sizes)
        groups.push_back({size, bit++});
    return groups;
}

} // namespace

std::unique_ptr<WordReadPld> MakePld22V10IdNibble(int idValue, int subVariant)
{
    const WordPldGeometry geometry = {
        .name = "PLD22V10 ID nibble",
        .pins = 24,
        .wiring = kWordPld24Class,
        .arrayRows = 44,
        .positions = 132,
        .groups = InOrder({10, 11, 13, 15, 17, 17, 15, 13, 11, 10}),
        .archAddresses = {60, 61},
        .archPositions = {6, 14, 22, 46, 54, 70, 86, 102, 110, 126},
        .idAddress = 58,
        .idShift = 6,
        .securityAddress = 59,
        .productTermAddress = 57,
    };
    auto chip = std::make_unique<WordReadPld>(geometry, idValue);
    SetWindow(*chip, TypeOf(k22V10Types, idValue), kIdLevelMv);
    if (subVariant != 0) {
        // Edited at 4.5 V, and 9.2 V on pin 3 is already too much for it.
        chip->minVccMv = 4250;
        chip->maxEditVccMv = 4750;
        chip->levelPinMaxMv = 9000;
    }
    return chip;
}

std::unique_ptr<WordReadPld> MakePld20RA10IdNibble(int idValue)
{
    WordPldGeometry geometry = {
        .name = "PLD20RA10 ID nibble",
        .pins = 24,
        .wiring = kWordPld24Class,
        .arrayRows = 40,
        .positions = 80,
        .groups = {},
        .archAddresses = {63},
        .archPositions = {},
        .idAddress = 40,
        .idShift = 0,
        .securityAddress = 62,
        .productTermAddress = -1,
    };
    // Ten groups of eight, wired to the outputs in reverse; each group's
    // architecture cell at the group's first position.
    for (int j = 0; j < 10; ++j)
        geometry.groups.push_back({8, 9 - j});
    for (int b = 0; b < 10; ++b)
        geometry.archPositions.push_back(8 * (9 - b));
    auto chip = std::make_unique<WordReadPld>(geometry, idValue);
    SetWindow(*chip, TypeOf(k20RA10Types, idValue), kIdLevel20RA10Mv);
    return chip;
}

std::unique_ptr<WordReadPld> MakePld52Row(int idValue, int variant)
{
    const WordPldGeometry geometry = {
        .name = "PLD 52-row",
        .pins = 28,
        .wiring = kWordPld28Class,
        .arrayRows = 52,
        .positions = 150,
        .groups = InOrder({10, 9, 11, 13, 15, 17, 17, 15, 13, 11, 9, 10}),
        .archAddresses = {60, 61, 62, 63},
        .archPositions = variant == 0 ? std::vector<int>{6, 14, 22, 30, 54, 70, 78, 94, 110, 126, 134, 142}
                                      : std::vector<int>{10, 22, 35, 48, 61, 74, 87, 100, 113, 126, 138, 149},
        .idAddress = 58,
        .idShift = 8,
        .securityAddress = 59,
        .productTermAddress = -1,
    };
    const WordChipType type = TypeOf(k52RowTypes, idValue);
    auto chip = std::make_unique<WordReadPld>(geometry, idValue);
    SetWindow(*chip, type, kIdLevelMv);
    if (variant == 0) {
        // This type takes its pulses only with the programming level on pin 3 too.
        chip->levelDuringPulseMinMv = type.programLevelMv - kPulseWindowMv;
    } else {
        // This one keeps its read level on pin 3; the programming level there harms it.
        chip->levelPinMaxMv = std::max(type.readLevelMv, kIdLevelMv) + 500;
    }
    return chip;
}

std::unique_ptr<SignatureFcPld> MakePldSignatureFc(uint8_t signature)
{
    return std::make_unique<SignatureFcPld>(signature);
}

} // namespace velora::sim
