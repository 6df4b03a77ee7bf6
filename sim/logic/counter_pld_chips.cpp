// SPDX-License-Identifier: GPL-3.0-or-later
#include "sim/logic/counter_pld_chips.h"

#include "sim/logic/pld_byte_registers.h"

namespace velora::sim {

namespace {

using R = CtrPldRegisters;

constexpr uint32_t kCommandErase = 1;
constexpr uint32_t kCommandProgram = 2;
constexpr uint32_t kCommandRead = 3;
// Both columns fit the six-bit column chain and lie beyond the last column of the array and the
// information block, which is 46.
constexpr int kSecurityColumn = 56;
constexpr int kIdColumn = 63;

bool Wide(int algorithm)
{
    return algorithm == 237;
}

} // namespace

// The 16V8 type in a 20-pin DIP, the 20V8 and 22V10 types in 24-pin DIPs.
CounterPldChip::CounterPldChip(int algorithm, uint16_t chipId)
    : SerialRowPld(algorithm == 235 ? 20 : 24, {algorithm == 235 ? 20 : 24}, {algorithm == 235 ? 10 : 12},
                   algorithm == 237 ? kEditPin22V10 : kEditPin16V8, algorithm == 235 ? kCtrPld20Class : kCtrPld24Class),
      name_(algorithm == 235   ? "CTRPLD16V8"
            : algorithm == 236 ? "CTRPLD20V8"
                               : "CTRPLD22V10"),
      wide_(Wide(algorithm)),
      chipId_(chipId)
{
    // Edited and written at 12.0 V +-0.5 V. A word's write takes 3 ms and the
    // bulk erase 1 s, each counting from 90%: the programmer's timer runs the 2-ms
    // wait of a write for 3 ms (a wait of n ms below 255 lasts n + 1), and a 1-ms
    // wait, 2 ms, writes nothing.
    editMinMv = 11500;
    editMaxMv = 12500;
    programMinMv = 11500;
    programMaxMv = 12500;
    editPinMaxMv = 13500;
    minPulseNs = 2'700'000;
    minEraseNs = 900'000'000;
    const int n = Bits();
    // Each word becomes a framework row of its own, since a program pulse writes one (row, column)
    // address at a time.
    const auto add = [&](int rowFirst, int rowLast, int columnFirst, int columnLast, PldRowKind kind) {
        for (int r = rowFirst; r <= rowLast; ++r)
            for (int c = columnFirst; c <= columnLast; ++c)
                AddRow(Key(r, c), n, kind);
    };
    if (wide_) {
        add(0, 18, 0, 43, PldRowKind::Array);
        add(0, 1, 44, 44, PldRowKind::Architecture);
        add(0, 18, 45, 46, PldRowKind::Other);
    } else {
        // The 235 type has 8 x 32 = 256 array words. Its columns 32 to 39 get no row, so WordAt
        // gives 0 there and a program pulse finds nothing to write.
        add(0, 7, 0, algorithm == 235 ? 31 : 39, PldRowKind::Array);
        add(0, 7, 40, 40, PldRowKind::Ues);
        add(0, 4, 41, 41, PldRowKind::Architecture);
        add(0, 7, 42, 42, PldRowKind::Architecture);
        add(0, 7, 43, 44, PldRowKind::Other);
    }
    // The security word needs a row because OnPulse passes a program pulse as valid only where
    // HasRow finds the address. The ID column has none and so cannot be written.
    add(0, 0, kSecurityColumn, kSecurityColumn, PldRowKind::Other);
    // Stored cells are inverted bits: the framework's cells erase to 1 and
    // program toward 0, this chip's bits erase to 0 and program toward 1.
    BulkErase(false);
}

uint16_t CounterPldChip::WordAt(int row, int column) const
{
    const int key = Key(row, column);
    if (!HasRow(key))
        return 0;
    const std::vector<uint8_t> cells = ReadableRow(key);
    uint16_t value = 0;
    for (int i = 0; i < static_cast<int>(cells.size()); ++i)
        if (cells[static_cast<size_t>(i)] == 0)
            value |= static_cast<uint16_t>(1 << i);
    // A secured chip reads its array as all 1s.
    if (Secured() && KindOf(key) == PldRowKind::Array)
        value = static_cast<uint16_t>((1 << Bits()) - 1);
    return value;
}

// The block runs down the rows of its first column and then into the second: index 9 is row 1 of
// column 44 on the 8-bit types, index 20 is row 1 of column 46 on the wide one.
int CounterPldChip::InfoKey(int index) const
{
    const int half = wide_ ? 19 : 8;
    return Key(index % half, (wide_ ? 45 : 43) + index / half);
}

void CounterPldChip::Store(int key, uint16_t value)
{
    std::vector<uint8_t> bits(static_cast<size_t>(Bits()));
    for (int i = 0; i < Bits(); ++i)
        bits[static_cast<size_t>(i)] = ((value >> i) & 1) ? 0 : 1;
    ProgramRow(key, bits, 0);
}

void CounterPldChip::SetInfo(int index, uint16_t value)
{
    const int key = InfoKey(index);
    // Store can only turn stored 0 bits into 1, so the word is erased first. Without this, writing
    // 02h over 05h would leave 07h.
    FillRow(key, 1);
    Store(key, value);
}

uint16_t CounterPldChip::Info(int index) const
{
    const int key = InfoKey(index);
    return WordAt(key >> 8, key & 0xFF);
}

// Counter and limit each take two words, low part first, starting at the block's second half. On
// an 8-bit type a counter of 300 is stored as 44 at index 8 and 1 at index 9; Counter puts them
// together again.
void CounterPldChip::SetCounterAndLimit(int counter, int limit)
{
    const int base = wide_ ? 19 : 8;
    const int unit = wide_ ? 1024 : 256;
    SetInfo(base, static_cast<uint16_t>(counter % unit));
    SetInfo(base + 1, static_cast<uint16_t>(counter / unit));
    SetInfo(base + 2, static_cast<uint16_t>(limit % unit));
    SetInfo(base + 3, static_cast<uint16_t>(limit / unit));
}

int CounterPldChip::Counter() const
{
    return wide_ ? Info(19) + 1024 * Info(20) : Info(8) + 256 * Info(9);
}

uint8_t CounterPldChip::DataOut() const
{
    if (!InEdit())
        return 0;
    if (!wide_ && Bit(CurrentLines().aux, R::kCompletionBit))
        return completion_;
    return out_;
}

void CounterPldChip::OnClock(bool data)
{
    const uint32_t bit = data ? 1 : 0;
    switch (CurrentLines().mode & 3) {
    // The mask drops the oldest bits, so the last 4 (or 5) bits clocked in make the command,
    // however many came before.
    case 0: command_ = ((command_ << 1) | bit) & (wide_ ? 0x1F : 0x0F); break;
    case 1: column_ = ((column_ << 1) | bit) & 0x3F; break;
    case 2: row_ = ((row_ << 1) | bit) & (wide_ ? 0x1F : 0x07); break;
    default:
        // Bit 0 goes out before the chain moves, so a loaded 05h appears as 1, 0, 1 and then
        // zeros. Reading uses the word up: the bits clocked in take its place.
        out_ = static_cast<uint8_t>(data_ & 1);
        data_ = (data_ >> 1) | (bit << (Bits() - 1));
        break;
    }
}

void CounterPldChip::OnLinesChanged(const PldLines& before)
{
    const bool execute = Bit(CurrentLines().aux, R::kExecuteBit);
    // Acting on the rising edge alone keeps a strobe that is held high from reloading the chain
    // while it is being shifted out. Program and erase go through OnPulse instead.
    if (!execute || Bit(before.aux, R::kExecuteBit) || command_ != kCommandRead)
        return;
    const int row = static_cast<int>(row_);
    const int column = static_cast<int>(column_);
    data_ = column == kIdColumn ? chipId_ : WordAt(row, column);
}

void CounterPldChip::OnPulse(int32_t mv, uint64_t widthNs)
{
    if (command_ == kCommandProgram) {
        const int key = Key(static_cast<int>(row_), static_cast<int>(column_));
        // The bit returns to 1 only inside the action passed to ApplyPulse, so a pulse whose
        // action does not run reads as incomplete.
        completion_ = 0;
        ApplyPulse(PldPulseKind::Row, key, mv, widthNs, HasRow(key) && !neverCompletes, [&] {
            Store(key, static_cast<uint16_t>(data_));
            completion_ = 1;
            if (key == Key(0, kSecurityColumn))
                SetSecured(true);
        });
        // The wide type has no separate view of the completion bit in DataOut, so it is put on the
        // serial output here, until the next data clock replaces it.
        if (wide_)
            out_ = completion_;
    } else if (command_ == kCommandErase) {
        ApplyPulse(PldPulseKind::Erase, -1, mv, widthNs, true, [&] { BulkErase(false); });
    }
}

std::unique_ptr<CounterPldChip> MakeCounterPld(int algorithm)
{
    switch (algorithm) {
    case 235: return std::make_unique<CounterPldChip>(235, 0);
    case 236: return std::make_unique<CounterPldChip>(236, 'C');
    case 237: return std::make_unique<CounterPldChip>(237, 'B');
    default: return nullptr;
    }
}

} // namespace velora::sim
