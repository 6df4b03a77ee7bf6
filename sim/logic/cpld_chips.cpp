// SPDX-License-Identifier: GPL-3.0-or-later
#include "sim/logic/cpld_chips.h"

#include <algorithm>
#include <cstdio>

namespace velora::sim {

namespace {

constexpr uint64_t kMs = 1'000'000;

// The chips need program (and secure) pulses of 50 ms and erase pulses of 100
// ms: a pulse counts from 90% of that.
void SetPulseTimes(SerialRowPld& chip)
{
    chip.minPulseNs = 45 * kMs;
    chip.minEraseNs = 90 * kMs;
}

// The 9.2 V programming level, on the members that take one.
void SetProgrammingLevel(SerialRowPld& chip)
{
    chip.programMinMv = 8800;
    chip.programMaxMv = 9700;
    chip.editPinMaxMv = 13000;
}

// Bit 0 lands at position 0 and is thus the first to leave a chain moved by ShiftDown: value 6 in
// 5 bits gives 0, 1, 1, 0, 0. Positions from 32 on are 0, which also keeps the shift count within
// the type.
std::vector<uint8_t> BitsOf(uint32_t value, int count)
{
    std::vector<uint8_t> bits(static_cast<size_t>(count));
    for (int i = 0; i < count; ++i)
        bits[static_cast<size_t>(i)] = static_cast<uint8_t>(i < 32 ? (value >> i) & 1 : 0);
    return bits;
}

// The inverse of BitsOf: the element at position 0 becomes bit 0. Elements past the 32nd are
// ignored.
uint32_t ValueOf(const std::vector<uint8_t>& bits)
{
    uint32_t value = 0;
    for (size_t i = 0; i < bits.size() && i < 32; ++i)
        value |= static_cast<uint32_t>(bits[i] & 1) << i;
    return value;
}

// Every cell towards position 0, `in` at the end (a chain read out at 0).
void ShiftDown(std::vector<uint8_t>& chain, uint8_t in)
{
    // An empty chain has no element after the first and no last one, so the copy and back() below
    // would be invalid.
    if (chain.empty())
        return;
    std::copy(chain.begin() + 1, chain.end(), chain.begin());
    chain.back() = in;
}

// The 218 type's special rows: the c-th special bit, programmed at the first
// list's position, is read out at the second's.
constexpr int kFirstSpecialRow218 = 66;
// The lists are paired by index and must keep equal length and order: ReadCell finds a position in
// the second and takes the cell from the same index of the first, so position 19 reads the cell
// programmed at 15.
constexpr uint8_t kSpecialPositions218[] = {14, 15, 25, 26, 36, 37, 47, 48, 58, 59, 69, 70, 80, 81, 91, 92};
constexpr uint8_t kReadPositions218[] = {14, 19, 25, 30, 36, 41, 47, 52, 58, 63, 69, 74, 80, 85, 91, 96};

} // namespace

// --- CpldChip ---

CpldChip::CpldChip(const char* name, int editPin, const char* wiring)
    : SerialRowPld(48, {kVccPin}, {kGndPin}, editPin, wiring),
      name_(name)
{
    editMinMv = 0; // the chips work their registers without the programming level
    SetPulseTimes(*this);
}

// The new value is stored before anything reacts, so the handlers find it among the driven lines.
// The control line goes to the framework, which times the pulses; other lines reach OnDrive
// together with their previous value, from which the chip models detect edges.
void CpldChip::Drive(CpldLine line, uint8_t value, uint64_t nowNs)
{
    const auto i = static_cast<size_t>(line);
    if (i >= driven_.size())
        return;
    const uint8_t before = driven_[i];
    driven_[i] = value;
    if (line == CpldLine::Control) {
        // Starting from the current lines changes the control byte alone and leaves the other
        // fields as the framework last had them.
        PldLines lines = CurrentLines();
        lines.control = value; // bit 2 the timed pulse, as the framework decodes it
        Lines(lines, nowNs);
        return;
    }
    // Outside edit the value is kept but no edge is reported. A line raised then does not count as
    // rising later; it has to go low and high again.
    if (InEdit())
        OnDrive(line, before, value, nowNs);
}

void CpldChip::OnSensed(const ChipView&)
{
    const bool powered = VccMillivolts() >= minVccMv;
    // The loss is reported once, on the change from powered to unpowered, and not on each sensing
    // of a chip without supply.
    if (powered_ && !powered)
        OnPowerLost();
    powered_ = powered;
}

// --- ShiftedCpld ---

ShiftedCpld::ShiftedCpld(const char* name, const char* wiring, int vppPin, const ShiftedCpldGeometry& geometry)
    : CpldChip(name, vppPin, wiring),
      geometry_(geometry),
      select_(static_cast<size_t>(geometry.rows), 0),
      data_(static_cast<size_t>(geometry.positions), static_cast<uint8_t>((1 << geometry.planes) - 1))
{
    SetProgrammingLevel(*this);
    const int cells = geometry.positions * geometry.planes;
    for (int r = 0; r < geometry.rows; ++r) {
        // Row numbers 44 to 55 have no cells on this type. SelectedRows returns nothing for them,
        // so they cannot be programmed and load as 0.
        if (geometry.shiftsRowNumber && r >= 44 && r < 56)
            continue;
        AddRow(r, cells, r == geometry.architectureRow ? PldRowKind::Architecture : PldRowKind::Array);
    }
}

// This is the cell as stored, taken from Row. A read by the programmer goes through
// LoadSelectedRow instead, which uses ReadableRow and inverts the architecture row.
uint8_t ShiftedCpld::Cell(int row, int p, int plane) const
{
    const std::vector<uint8_t>& cells = Row(row);
    const auto i = static_cast<size_t>(CellIndex(p, geometry_.planes, plane));
    return i < cells.size() ? cells[i] : 0;
}

// A type that shifts a row number selects at most one row; the others keep one select bit per row,
// so several rows or none may be selected. Program, erase and read all depend on this list.
std::vector<int> ShiftedCpld::SelectedRows() const
{
    std::vector<int> rows;
    if (geometry_.shiftsRowNumber) {
        if (HasRow(rowNumber_))
            rows.push_back(rowNumber_);
        return rows;
    }
    for (size_t r = 0; r < select_.size(); ++r)
        if (select_[r] && HasRow(static_cast<int>(r)))
            rows.push_back(static_cast<int>(r));
    return rows;
}

// The last position is on the outputs as soon as a row is loaded, before any data clock. A reader
// samples first and clocks afterwards.
uint8_t ShiftedCpld::Answer(CpldLine line) const
{
    return line == CpldLine::Planes && Reading() && !data_.empty() ? data_.back() : 0;
}

void ShiftedCpld::OnDrive(CpldLine line, uint8_t before, uint8_t value, uint64_t)
{
    if (line == CpldLine::Clocks) {
        // When one write raises both clocks, the data chain moves before the row register.
        if (Rose(before, value, 0))
            DataClock();
        if (Rose(before, value, 1))
            RowClock();
    } else if (line == CpldLine::ReadEnable && Rose(before, value, 0)) {
        LoadSelectedRow();
    }
}

void ShiftedCpld::OnPowerLost()
{
    // The data register comes up all ones: a pulse before it is loaded programs nothing.
    std::fill(select_.begin(), select_.end(), 0);
    std::fill(data_.begin(), data_.end(), static_cast<uint8_t>((1 << geometry_.planes) - 1));
    rowNumber_ = 0;
}

void ShiftedCpld::DataClock()
{
    const auto in = static_cast<uint8_t>(Driven(CpldLine::Planes) & ((1 << geometry_.planes) - 1));
    if (!Reading()) {
        // After as many clocks as there are positions, the first value clocked in lies at position
        // 0: of 72 values the last one lies at 71.
        ShiftDown(data_, in);
        return;
    }
    // Read out from position B - 1: the chain moves the other way.
    std::copy_backward(data_.begin(), data_.end() - 1, data_.end());
    data_.front() = in;
}

void ShiftedCpld::RowClock()
{
    const uint8_t in = Bit(Driven(CpldLine::RowInput), 0) ? 1 : 0;
    if (geometry_.shiftsRowNumber) {
        // The number enters low bit first and takes six clocks: row 37 (100101 in binary) is sent
        // as 1, 0, 1, 0, 0, 1. Six clocks push the previous number out completely.
        rowNumber_ = (rowNumber_ >> 1) | (in << 5);
        return;
    }
    // The select chain moves towards higher rows, so a 1 followed by r zeros selects row r. Bits
    // left from an earlier selection stay in until they are shifted past the last row.
    std::copy_backward(select_.begin(), select_.end() - 1, select_.end());
    select_.front() = in;
}

void ShiftedCpld::LoadSelectedRow()
{
    const std::vector<int> rows = SelectedRows();
    for (int p = 0; p < geometry_.positions; ++p) {
        // Several selected rows are combined by AND, which is why the start value is all ones: 11
        // and 01 in two rows read as 01. With no row selected the register loads 0.
        uint8_t planes = rows.empty() ? 0 : 0xFF;
        for (const int r : rows) {
            const std::vector<uint8_t> cells = ReadableRow(r);
            uint8_t v = 0;
            for (int k = 0; k < geometry_.planes; ++k) {
                uint8_t cell = cells[static_cast<size_t>(CellIndex(p, geometry_.planes, k))];
                if (r == geometry_.architectureRow)
                    cell ^= 1; // the architecture cells read a programmed cell as 1
                v |= static_cast<uint8_t>(cell << k);
            }
            planes &= v;
        }
        data_[static_cast<size_t>(p)] = static_cast<uint8_t>(planes & ((1 << geometry_.planes) - 1));
    }
}

// The command lines choose what the timed pulse does: 2 programs, 1 erases, 3 secures, and other
// values are recorded as a pulse without effect. The program and erase actions capture the row
// list by reference, so they may run only within this call.
void ShiftedCpld::OnPulse(int32_t mv, uint64_t widthNs)
{
    const std::vector<int> rows = SelectedRows();
    switch (Driven(CpldLine::Command)) {
    case 2:
        // The row is named in the record only when exactly one is selected. With several, -1 is
        // recorded and the same data goes into each of them; with none the pulse is passed as not
        // valid.
        ApplyPulse(PldPulseKind::Row, rows.size() == 1 ? rows.front() : -1, mv, widthNs, !rows.empty(), [&] {
            std::vector<uint8_t> bits(static_cast<size_t>(geometry_.positions * geometry_.planes));
            for (int p = 0; p < geometry_.positions; ++p)
                for (int k = 0; k < geometry_.planes; ++k)
                    bits[static_cast<size_t>(CellIndex(p, geometry_.planes, k))] =
                        static_cast<uint8_t>((data_[static_cast<size_t>(p)] >> k) & 1);
            for (const int r : rows)
                ProgramRow(r, bits, 0);
        });
        break;
    case 1: {
        // The 214 type erases the whole chip; the others the rows selected.
        const bool all = geometry_.shiftsRowNumber || rows.size() == select_.size();
        // A select chain must have its bit set for every row to count as a full erase, for example
        // all 61 of 61. A partial selection refills just those rows with 1, the erased value.
        ApplyPulse(PldPulseKind::Erase, -1, mv, widthNs, all || !rows.empty(), [&] {
            if (all) {
                BulkErase(false);
                return;
            }
            for (const int r : rows)
                FillRow(r, 1);
        });
        break;
    }
    case 3: ApplyPulse(PldPulseKind::Security, -1, mv, widthNs, true, [this] { SetSecured(true); }); break;
    default: RecordPulse(PldPulseKind::None, -1, mv, widthNs, false); break;
    }
}

// --- Cpld211Chip ---

Cpld211Chip::Cpld211Chip() : CpldChip("ParCpld211", 12, kCpld211Class)
{
    SetProgrammingLevel(*this);
    // Of the 64 row numbers, 44 to 59 have no cells, which leaves 48 rows. A program pulse on one
    // of the gaps is passed as not valid.
    for (int r = 0; r < 64; ++r)
        if (r < 44 || r >= 60)
            AddRow(r, kBlocks * kWordBits, PldRowKind::Array);
    // A 1 leaves a cell as it is, so a block that has not been loaded programs nothing.
    latch_.fill(0xFFFFFF);
}

// The blocks lie one after another in the row, each with its bit 0 first. A row without cells
// reads as 0.
uint32_t Cpld211Chip::WordAt(int row, int block) const
{
    const std::vector<uint8_t> cells = ReadableRow(row);
    if (cells.empty())
        return 0;
    uint32_t word = 0;
    for (int bit = 0; bit < kWordBits; ++bit)
        word |= static_cast<uint32_t>(cells[static_cast<size_t>(block * kWordBits + bit)] & 1) << bit;
    return word;
}

uint8_t Cpld211Chip::Answer(CpldLine line) const
{
    // The word is on the lines only during command 1 while the clock is high. It is looked up at
    // that moment from the row and block of the last address clock, with no read register in
    // between.
    if (Driven(CpldLine::Command) != 1 || !Bit(Driven(CpldLine::Clocks), 0))
        return 0;
    const uint32_t word = WordAt(row_, block_);
    switch (line) {
    case CpldLine::Word0: return static_cast<uint8_t>(word & 0xFF);
    case CpldLine::Word1: return static_cast<uint8_t>((word >> 8) & 0xFF);
    case CpldLine::Word2: return static_cast<uint8_t>((word >> 16) & 0xFF);
    default: return 0;
    }
}

void Cpld211Chip::OnDrive(CpldLine line, uint8_t before, uint8_t value, uint64_t)
{
    // Address and data are sampled on the rising clock edge, so the command and word lines must be
    // set before it.
    if (line != CpldLine::Clocks || !Rose(before, value, 0))
        return;
    const uint8_t w0 = Driven(CpldLine::Word0);
    const uint8_t w1 = Driven(CpldLine::Word1);
    switch (Driven(CpldLine::Command)) {
    case 7:
        // The row is put together from the top 3 bits of the first byte and the low 3 of the
        // second, the block from the next 3. Bytes A0h and 1Ah give row 5 + (2 << 3) = 21 and
        // block 3.
        row_ = (w0 >> 5) | ((w1 & 7) << 3);
        block_ = (w1 >> 3) & 7;
        break;
    case 3:
        latch_[static_cast<size_t>(block_)] = static_cast<uint32_t>(w0) | static_cast<uint32_t>(w1) << 8 |
                                              static_cast<uint32_t>(Driven(CpldLine::Word2)) << 16;
        break;
    default: break;
    }
}

void Cpld211Chip::OnPowerLost()
{
    row_ = 0;
    block_ = 0;
    latch_.fill(0xFFFFFF);
}

void Cpld211Chip::OnPulse(int32_t mv, uint64_t widthNs)
{
    switch (Driven(CpldLine::Command)) {
    case 2:
        ApplyPulse(PldPulseKind::Row, row_, mv, widthNs, HasRow(row_), [this] {
            // One pulse writes the whole row from the latches of its blocks. The latches keep
            // their contents afterwards, so a block that is not reloaded goes into the next row as
            // well.
            std::vector<uint8_t> bits(kBlocks * kWordBits);
            for (int b = 0; b < kBlocks; ++b)
                for (int bit = 0; bit < kWordBits; ++bit)
                    bits[static_cast<size_t>(b * kWordBits + bit)] =
                        static_cast<uint8_t>((latch_[static_cast<size_t>(b)] >> bit) & 1);
            ProgramRow(row_, bits, 0);
        });
        break;
    case 5: ApplyPulse(PldPulseKind::Erase, -1, mv, widthNs, true, [this] { BulkErase(false); }); break;
    case 4: ApplyPulse(PldPulseKind::Security, -1, mv, widthNs, true, [this] { SetSecured(true); }); break;
    default: RecordPulse(PldPulseKind::None, row_, mv, widthNs, false); break;
    }
}

// --- TapCpld ---

TapCpld::TapCpld(const char* name, const char* wiring, const TapCpldGeometry& geometry, uint32_t id, int idBits)
    : CpldChip(name, geometry.parallelPlanes ? 13 : 1, wiring),
      idCode(id),
      geometry_(geometry),
      idBits_(idBits),
      address_(static_cast<size_t>(geometry.rows), 0)
{
    if (geometry.parallelPlanes) {
        SetProgrammingLevel(*this);
    } else {
        // No programming level: the pulses are timed at Vcc.
        programMinMv = 4500;
        programMaxMv = 5600;
        editPinMaxMv = 7000;
    }
    for (int r = 0; r < geometry.rows; ++r)
        AddRow(r, geometry.positions * geometry.planes,
               r == geometry.architectureRow ? PldRowKind::Architecture : PldRowKind::Array);
    // The register gets the length of the type's own program scan. UpdateDr replaces it only after
    // a scan of exactly that length, which is what lets Act index it without a check.
    program_.assign(DataLength(geometry.parallelPlanes ? kProgramData218 : kProgramData26x), 0);
    // The power-on state is the same as after a loss of supply. Called from the constructor, this
    // runs TapCpld's own version.
    OnPowerLost();
}

// The length is counted in chain elements, one per clock. A row of the 265 type is 70 x 4 = 280
// single bits, while the 218 type moves 99 elements that each hold all planes of a position. A
// data instruction of the other type gets the one-element bypass.
size_t TapCpld::DataLength(uint8_t instruction) const
{
    const bool p218 = geometry_.parallelPlanes;
    switch (instruction) {
    case kAddress: return address_.size();
    case kEnable: return 5;
    case kProgramData26x:
    case kReadData26x: return p218 ? 1 : static_cast<size_t>(geometry_.positions * geometry_.planes);
    case kProgramData218:
    case kReadData218: return p218 ? static_cast<size_t>(geometry_.positions) : 1;
    default: break;
    }
    if (instruction == (p218 ? kIdentification218 : kIdentification26x))
        return static_cast<size_t>(idBits_);
    return 1; // bypass
}

bool TapCpld::KnownInstruction(uint8_t instruction) const
{
    switch (instruction) {
    case kAddress:
    case kErase:
    case kProgram:
    case kSecure:
    case kEnable: return true;
    case kIdentification26x:
    case kProgramData26x:
    case kReadData26x: return !geometry_.parallelPlanes;
    case kIdentification218:
    case kProgramData218:
    case kReadData218: return geometry_.parallelPlanes;
    default: return false;
    }
}

// The address register holds the rows in reverse. As its chain moves down, the first bit shifted
// in ends up as the last row and the final bit as row 0.
std::vector<int> TapCpld::SelectedRows() const
{
    std::vector<int> rows;
    const int count = static_cast<int>(address_.size());
    for (int r = 0; r < count; ++r)
        if (address_[static_cast<size_t>(count - 1 - r)])
            rows.push_back(r);
    return rows;
}

uint8_t TapCpld::Cell(int row, int p, int plane) const
{
    const std::vector<uint8_t>& cells = Row(row);
    const auto i = static_cast<size_t>(p * geometry_.planes + plane);
    return i < cells.size() ? cells[i] : 0;
}

// This is the cell as the programmer sees it: read protection comes from ReadableRow, the special
// rows of the 218 type are remapped, and the architecture row is inverted. Positions absent from
// the read list give their own cell.
uint8_t TapCpld::ReadCell(int row, int p, int plane) const
{
    int source = p;
    if (geometry_.parallelPlanes && row >= kFirstSpecialRow218) {
        const auto* q = std::find(std::begin(kReadPositions218), std::end(kReadPositions218), p);
        if (q != std::end(kReadPositions218))
            source = kSpecialPositions218[q - std::begin(kReadPositions218)];
    }
    const std::vector<uint8_t> cells = ReadableRow(row);
    const auto i = static_cast<size_t>(source * geometry_.planes + plane);
    if (i >= cells.size())
        return 0;
    return row == geometry_.architectureRow ? cells[i] ^ 1 : cells[i];
}

// Both outputs show the front of the chain, so the first bit is there before the first shift
// clock. Outside the shift states they read 0.
uint8_t TapCpld::Answer(CpldLine line) const
{
    const TapState s = tap_.State();
    if (line == CpldLine::Tdo) {
        if (s == TapState::ShiftIr)
            return irChain_.empty() ? 0 : irChain_.front() & 1;
        if (s == TapState::ShiftDr)
            return drChain_.empty() ? 0 : drChain_.front() & 1;
        return 0;
    }
    if (line == CpldLine::Planes && geometry_.parallelPlanes && s == TapState::ShiftDr && ir_ == kReadData218 &&
        Bit(Driven(CpldLine::ReadDrive), 0))
        return drChain_.empty() ? 0 : drChain_.front();
    return 0;
}

void TapCpld::OnDrive(CpldLine line, uint8_t before, uint8_t value, uint64_t nowNs)
{
    // TMS and TDI are taken from the same write that raises TCK, so they may change together with
    // the clock edge.
    if (line == CpldLine::Port && Rose(before, value, CpldPorts::kTckBit))
        Tck(Bit(value, CpldPorts::kTmsBit), Bit(value, CpldPorts::kTdiBit), nowNs);
}

void TapCpld::OnPowerLost()
{
    tap_.Reset();
    // With identification selected after a reset, a data scan gives the ID code without any
    // instruction scan before it.
    ir_ = geometry_.parallelPlanes ? kIdentification218 : kIdentification26x;
    enabled_ = false;
    std::fill(address_.begin(), address_.end(), 0);
    irChain_.clear();
    drChain_.clear();
}

void TapCpld::Tck(bool tms, bool tdi, uint64_t nowNs)
{
    // Clock returns the state the edge found, and capture and shift act on that one. The edge that
    // leaves a shift state therefore still shifts a bit, so n clocks in the state count as n bits.
    const TapState was = tap_.Clock(tms);
    switch (was) {
    case TapState::CaptureIr:
        irChain_ = BitsOf(irCapture, geometry_.irBits);
        shifted_ = 0;
        break;
    case TapState::ShiftIr:
        ShiftDown(irChain_, tdi ? 1 : 0);
        ++shifted_;
        break;
    case TapState::CaptureDr: CaptureDr(); break;
    case TapState::ShiftDr: {
        uint8_t in = tdi ? 1 : 0;
        // The 218 type takes its program data from the parallel plane lines, a whole position per
        // clock, and TDI is ignored during that scan.
        if (geometry_.parallelPlanes && ir_ == kProgramData218)
            in = Driven(CpldLine::Planes);
        ShiftDown(drChain_, in);
        ++shifted_;
        break;
    }
    default: break;
    }
    const TapState now = tap_.State();
    // Types without parallel planes have no pulse line: the stay in Run-Test/Idle is the pulse,
    // applied at the supply voltage on leaving. Entering at 1 ms and leaving at 51 ms makes a 50
    // ms pulse, above the 45 ms a program pulse needs.
    if (was == TapState::RunTestIdle && now != TapState::RunTestIdle && !geometry_.parallelPlanes)
        Act(VccMillivolts(), nowNs - idleSinceNs_);
    if (now == TapState::RunTestIdle && was != TapState::RunTestIdle)
        idleSinceNs_ = nowNs;
    // Updates act on entering their state, so a new instruction or register value is in place
    // before the next clock.
    if (now == TapState::UpdateIr)
        UpdateIr();
    else if (now == TapState::UpdateDr)
        UpdateDr();
    else if (now == TapState::TestLogicReset && was != TapState::TestLogicReset) {
        // A reset through the port disables the chip but keeps the address and program registers,
        // unlike OnPowerLost, which also clears the address.
        ir_ = geometry_.parallelPlanes ? kIdentification218 : kIdentification26x;
        enabled_ = false;
    }
}

void TapCpld::CaptureDr()
{
    shifted_ = 0;
    // The chain gets its full length in zeros first, so a read that is refused below still shifts
    // the expected number of bits, as zeros.
    drChain_.assign(DataLength(ir_), 0);
    const std::vector<int> rows = SelectedRows();
    // Reading needs exactly one selected row; with none or several the chain stays 0.
    const int row = rows.size() == 1 ? rows.front() : -1;
    const int positions = geometry_.positions;
    if (ir_ == (geometry_.parallelPlanes ? kIdentification218 : kIdentification26x)) {
        drChain_ = BitsOf(idCode, idBits_);
    } else if (ir_ == kAddress) {
        drChain_ = address_;
    } else if (!enabled_) {
        return; // the other registers answer only once the chip is enabled
    } else if (ir_ == kProgramData26x || ir_ == kProgramData218) {
        // A program instruction of the other type has a one-element chain, which must not be
        // replaced by the full register.
        if (drChain_.size() == program_.size())
            drChain_ = program_;
    } else if (ir_ == kReadData26x && !geometry_.parallelPlanes && row >= 0) {
        // Plane 0 first, each plane from its last position down.
        for (size_t b = 0; b < drChain_.size(); ++b) {
            // On the 265 type bit 0 is plane 0 at position 69, bit 70 is plane 1 at position 69,
            // and bit 279 is plane 3 at position 0.
            const int plane = static_cast<int>(b) / positions;
            const int p = positions - 1 - static_cast<int>(b) % positions;
            drChain_[b] = ReadCell(row, p, plane);
        }
    } else if (ir_ == kReadData218 && geometry_.parallelPlanes && row >= 0) {
        for (size_t k = 0; k < drChain_.size(); ++k) {
            uint8_t planes = 0;
            for (int plane = 0; plane < geometry_.planes; ++plane)
                planes |= static_cast<uint8_t>(ReadCell(row, positions - 1 - static_cast<int>(k), plane) << plane);
            drChain_[k] = planes;
        }
    }
}

void TapCpld::UpdateIr()
{
    char text[64];
    // A wrong scan length is reported, but the instruction is still taken from whatever the chain
    // holds.
    if (shifted_ != static_cast<size_t>(geometry_.irBits)) {
        std::snprintf(text, sizeof text, "instruction scan of %zu bits", shifted_);
        Error(text);
    }
    ir_ = static_cast<uint8_t>(ValueOf(irChain_));
    if (!KnownInstruction(ir_)) {
        std::snprintf(text, sizeof text, "unknown instruction %02Xh", ir_);
        Error(text);
    }
}

void TapCpld::UpdateDr()
{
    char text[64];
    const size_t length = DataLength(ir_);
    if (ir_ == kAddress) {
        // The address is accepted at any scan length and before the chip is enabled.
        address_ = drChain_;
        return;
    }
    const bool exact = ir_ == kEnable || ir_ == kProgramData26x || ir_ == kProgramData218 ||
                       ir_ == (geometry_.parallelPlanes ? kIdentification218 : kIdentification26x);
    // A read register scan must reach every position of the register: a
    // shorter one leaves the last positions unread (one more shift, the exit
    // from Shift-DR, does no harm).
    const bool read = ir_ == kReadData26x || ir_ == kReadData218;
    if (read && KnownInstruction(ir_) && enabled_ && shifted_ < length) {
        std::snprintf(text, sizeof text, "read scan of %zu bits for instruction %02Xh", shifted_, ir_);
        Error(text);
        return;
    }
    // The chain drops surplus bits at its front and a short scan leaves the data out of place, so
    // a wrong count is reported and the register keeps its previous value.
    if (exact && KnownInstruction(ir_) && shifted_ != length) {
        std::snprintf(text, sizeof text, "data scan of %zu bits for instruction %02Xh", shifted_, ir_);
        Error(text);
        return;
    }
    // Any other value in this register disables the chip again.
    if (ir_ == kEnable)
        enabled_ = ValueOf(drChain_) == kEnableValue;
    else if (enabled_ && (ir_ == kProgramData26x || ir_ == kProgramData218) && KnownInstruction(ir_))
        program_ = drChain_;
}

void TapCpld::Act(int32_t mv, uint64_t widthNs)
{
    // Time spent in idle under another instruction is an ordinary wait and leaves no pulse record.
    if (ir_ != kProgram && ir_ != kErase && ir_ != kSecure)
        return;
    if (!enabled_) {
        RecordPulse(PldPulseKind::None, -1, mv, widthNs, false);
        return;
    }
    const std::vector<int> rows = SelectedRows();
    const int positions = geometry_.positions;
    const int planes = geometry_.planes;
    if (ir_ == kProgram) {
        ApplyPulse(PldPulseKind::Row, rows.size() == 1 ? rows.front() : -1, mv, widthNs, !rows.empty(), [&] {
            std::vector<uint8_t> bits(static_cast<size_t>(positions * planes), 1);
            if (geometry_.parallelPlanes) {
                for (int p = 0; p < positions; ++p)
                    for (int k = 0; k < planes; ++k)
                        bits[static_cast<size_t>(p * planes + k)] =
                            static_cast<uint8_t>((program_[static_cast<size_t>(p)] >> k) & 1);
            } else {
                // Bit j of the register: the highest plane first, each from position 0 up.
                for (size_t j = 0; j < program_.size(); ++j) {
                    // On the 265 type bit 0 is plane 3 at position 0 and bit 279 is plane 0 at
                    // position 69. This mirrors the read order in CaptureDr: program bit j and
                    // read bit 279 - j are the same cell.
                    const int plane = planes - 1 - static_cast<int>(j) / positions;
                    const int p = static_cast<int>(j) % positions;
                    bits[static_cast<size_t>(p * planes + plane)] = program_[j] & 1;
                }
            }
            for (const int r : rows)
                ProgramRow(r, bits, 0);
        });
    } else if (ir_ == kErase) {
        // Selecting every row erases the whole chip; a smaller selection refills only its own
        // rows.
        const bool all = rows.size() == address_.size();
        ApplyPulse(PldPulseKind::Erase, -1, mv, widthNs, !rows.empty(), [&] {
            if (all) {
                BulkErase(false);
                return;
            }
            for (const int r : rows)
                FillRow(r, 1);
        });
    } else {
        ApplyPulse(PldPulseKind::Security, -1, mv, widthNs, true, [this] { SetSecured(true); });
    }
}

void TapCpld::OnPulse(int32_t mv, uint64_t widthNs)
{
    // The 218 type's timed pulse works only while the port rests in Run-Test/Idle under a program,
    // erase or secure instruction. For the other types, whose pulses Tck times itself, it is
    // recorded without effect.
    if (geometry_.parallelPlanes && tap_.State() == TapState::RunTestIdle &&
        (ir_ == kProgram || ir_ == kErase || ir_ == kSecure)) {
        Act(mv, widthNs);
        return;
    }
    RecordPulse(PldPulseKind::None, -1, mv, widthNs, false);
}

// --- Factories ---

std::unique_ptr<ShiftedCpld> MakeParCpld(int algorithm)
{
    // The geometry gives rows, positions and planes, then the architecture row: 62 rows of 72 x 2
    // = 144 cells, the last row, 61, being the architecture one. The -1 of type 214 matches no
    // row, and its 64 rows just fit the six-bit row number.
    switch (algorithm) {
    case 260:
        return std::make_unique<ShiftedCpld>("ParCpld260", kRowCpld6Class, 11, ShiftedCpldGeometry{62, 72, 2, 61});
    case 261:
        return std::make_unique<ShiftedCpld>("ParCpld261", kRowCpld6Class, 12, ShiftedCpldGeometry{62, 70, 4, 61});
    case 212: return std::make_unique<ShiftedCpld>("ParCpld212", kRowCpld9Class, 12, ShiftedCpldGeometry{61, 56, 4});
    case 213: return std::make_unique<ShiftedCpld>("ParCpld213", kRowCpld9Class, 12, ShiftedCpldGeometry{61, 72, 4});
    case 214:
        return std::make_unique<ShiftedCpld>("ParCpld214", kRowCpld6Class, 12,
                                             ShiftedCpldGeometry{64, 70, 4, -1, true});
    case 215: return std::make_unique<ShiftedCpld>("ParCpld215", kRowCpld6Class, 12, ShiftedCpldGeometry{50, 66, 4});
    case 216: return std::make_unique<ShiftedCpld>("ParCpld216", kRowCpld9Class, 12, ShiftedCpldGeometry{61, 54, 8});
    case 217: return std::make_unique<ShiftedCpld>("ParCpld217", kRowCpld9Class, 12, ShiftedCpldGeometry{61, 70, 8});
    default: return nullptr;
    }
}

std::unique_ptr<Cpld211Chip> MakeParCpld211()
{
    return std::make_unique<Cpld211Chip>();
}

std::unique_ptr<TapCpld> MakeJtagCpld(int algorithm)
{
    // The 218 entry is the one with parallel planes: a 5-bit instruction register and 80 rows of
    // 99 x 8 = 792 cells, of which rows 66 to 79 are the special ones ReadCell remaps.
    switch (algorithm) {
    case 218:
        return std::make_unique<TapCpld>("JtagCpld218", kTapCpld218Class, TapCpldGeometry{true, 5, 80, 99, 8}, 0x16, 7);
    case 264:
        return std::make_unique<TapCpld>("JtagCpld264", kTapCpldClass, TapCpldGeometry{false, 6, 62, 72, 2, 61},
                                         0x07458003, 32);
    case 265:
        return std::make_unique<TapCpld>("JtagCpld265", kTapCpldClass, TapCpldGeometry{false, 6, 62, 70, 4, 61},
                                         0x07058003, 32);
    default: return nullptr;
    }
}

} // namespace velora::sim
