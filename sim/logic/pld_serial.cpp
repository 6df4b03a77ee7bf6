// SPDX-License-Identifier: GPL-3.0-or-later
#include "sim/logic/pld_serial.h"

#include "sim/logic/pld_registers.h"

#include <algorithm>

namespace velora::sim {

namespace {

// Lets Row return a reference for an address without a row; it must outlive the call, so it cannot
// be a local.
const std::vector<uint8_t> kNoRow;

} // namespace

// Sets default levels in millivolts, which stay public for a chip or test to change. The pulse pin
// starts as the edit pin until SetPulsePin names another.
SerialRowPld::SerialRowPld(int pinCount, std::vector<int> vcc, std::vector<int> gnd, int editPin, const char* wiring)
    : SimChip(pinCount, std::move(vcc), std::move(gnd)),
      programMinMv(12500),
      programMaxMv(16800),
      editMinMv(10500),
      editPinMaxMv(17500),
      editPin_(editPin),
      pulsePin_(editPin),
      wiring_(wiring)
{
}

void SerialRowPld::Lines(const PldLines& lines, uint64_t nowNs)
{
    const PldLines before = lines_;
    // Stored before any handler runs, so CurrentLines gives the new lines inside OnPulse, OnClock
    // and OnLoad. The old ones are handed just to the two line-change handlers.
    lines_ = lines;
    const bool edit = InEdit();

    using R = PldRegisters;
    // Pulses are tracked ahead of the edit check, so a strobe that ends after the edit level has
    // gone still reaches OnPulse and can be recorded.
    const bool program = Bit(lines.control, R::kProgramStrobeBit);
    const bool wasProgram = Bit(before.control, R::kProgramStrobeBit);
    if (program && !wasProgram) {
        pulseOn_ = true;
        pulseStartNs_ = nowNs;
        // Both minimums start from the levels last sensed; Sense lowers them while the pulse
        // lasts.
        pulseMinMv_ = pulseMv_;
        levelMinMv_ = editMv_;
    } else if (!program && wasProgram && pulseOn_) {
        pulseOn_ = false;
        levelMinMv_ = std::min(levelMinMv_, editMv_);
        // Reports the lowest level, not the last. A pulse that starts at 14000 mV, sags to 12000
        // and recovers is reported as 12000, below the default minimum of 12500.
        OnPulse(std::min(pulseMinMv_, pulseMv_), nowNs - pulseStartNs_);
    }
    // Clock and load edges are dropped here, and not made up later, since lines_ has already moved
    // on. A clock left high must fall and rise again once the chip is in edit mode.
    if (!edit) {
        OnLinesOutsideEdit(before);
        return;
    }
    // Data is taken from the same write as the rising clock: serial going from 00h to 03h shifts
    // in a 1, while 01h to 03h is no edge.
    if (Bit(lines.serial, R::kSerialClockBit) && !Bit(before.serial, R::kSerialClockBit))
        OnClock(Bit(lines.serial, R::kSerialDataBit));
    // Strobe going from 00h to 01h loads the row; 00h to 03h does not, because bit 1 selects
    // programming.
    if (Bit(lines.strobe, R::kLoadStrobeBit) && !Bit(before.strobe, R::kLoadStrobeBit) &&
        !Bit(lines.strobe, R::kProgramVerifyBit))
        OnLoad();
    if (lines.mode != before.mode || lines.strobe != before.strobe || lines.bus != before.bus ||
        lines.aux != before.aux)
        OnLinesChanged(before);
}

// Refreshes the levels that InEdit and PulseGood judge by, so Lines works with the values of the
// latest call. A dip between two calls goes unseen.
void SerialRowPld::Sense(const ChipView& view)
{
    vccMv_ = view.SupplyMillivolts();
    editMv_ = view.Millivolts(editPin_);
    pulseMv_ = pulsePin_ == editPin_ ? editMv_ : view.Millivolts(pulsePin_);
    if (pulseOn_) {
        pulseMinMv_ = std::min(pulseMinMv_, pulseMv_);
        levelMinMv_ = std::min(levelMinMv_, editMv_);
    }
    OnSensed(view);
}

int32_t SerialRowPld::MaxMillivolts(int packagePin) const
{
    return packagePin == editPin_ || packagePin == pulsePin_ ? editPinMaxMv : 7000;
}

const std::vector<uint8_t>& SerialRowPld::Row(int address) const
{
    const auto it = rows_.find(address);
    return it == rows_.end() ? kNoRow : it->second.cells;
}

void SerialRowPld::FillRow(int address, uint8_t value)
{
    const auto it = rows_.find(address);
    if (it != rows_.end())
        std::fill(it->second.cells.begin(), it->second.cells.end(), value);
}

// Writes the cell directly, without the 1-to-0 rule or the stuck cell; an unknown row or position
// is ignored.
void SerialRowPld::SetCell(int address, int position, uint8_t value)
{
    const auto it = rows_.find(address);
    if (it != rows_.end() && position >= 0 && position < static_cast<int>(it->second.cells.size()))
        it->second.cells[static_cast<size_t>(position)] = value;
}

int SerialRowPld::EffectivePulses(PldPulseKind kind) const
{
    return static_cast<int>(std::count_if(pulses_.begin(), pulses_.end(),
                                          [kind](const PldPulse& p) { return p.kind == kind && p.effective; }));
}

// Architecture and other rows count too, not just array and UES; signature rows are skipped. A
// secured chip is not blank even with all cells at 1.
bool SerialRowPld::Blank() const
{
    for (const auto& [address, row] : rows_) {
        if (row.kind == PldRowKind::Signature)
            continue;
        if (std::any_of(row.cells.begin(), row.cells.end(), [](uint8_t c) { return c == 0; }))
            return false;
    }
    return !secured_;
}

// An address that already has a row gets a fresh one, and its old cells are lost.
void SerialRowPld::AddRow(int address, int length, PldRowKind kind)
{
    rows_[address] = {kind, std::vector<uint8_t>(static_cast<size_t>(length), 1)};
}

PldRowKind SerialRowPld::KindOf(int address) const
{
    const auto it = rows_.find(address);
    return it == rows_.end() ? PldRowKind::Other : it->second.kind;
}

std::vector<uint8_t> SerialRowPld::ReadableRow(int address) const
{
    const auto it = rows_.find(address);
    if (it == rows_.end())
        return {};
    // Security blanks array and UES rows alone, at their full length; signature, architecture and
    // other rows still read their cells.
    if (secured_ && (it->second.kind == PldRowKind::Array || it->second.kind == PldRowKind::Ues))
        return std::vector<uint8_t>(it->second.cells.size(), 0);
    return it->second.cells;
}

void SerialRowPld::ProgramRow(int address, const std::vector<uint8_t>& bits, size_t first)
{
    const auto it = rows_.find(address);
    if (it == rows_.end())
        return;
    std::vector<uint8_t>& cells = it->second.cells;
    // Stops at the end of the row or of the bits, whichever comes first; cells beyond the bits
    // keep their value. With first at 2, cell 0 takes bit 2. The AND means a cell at 0 stays 0
    // even where the bit is 1.
    for (size_t j = 0; j < cells.size() && first + j < bits.size(); ++j) {
        if (address == stuckCell.first && static_cast<int>(j) == stuckCell.second)
            continue;
        cells[j] &= bits[first + j];
    }
}

// Clears the security even when the signature is kept. The stuck cell goes back to 1 as well,
// since it resists programming and not erasing.
void SerialRowPld::BulkErase(bool keepSignature)
{
    for (auto& [address, row] : rows_)
        if (!(keepSignature && row.kind == PldRowKind::Signature))
            std::fill(row.cells.begin(), row.cells.end(), 1);
    secured_ = false;
}

bool SerialRowPld::PulseGood(PldPulseKind kind, int32_t mv, uint64_t widthNs) const
{
    // A zero minimum falls back: pre-erase to the erase time, architecture to the row time. With
    // the defaults a pre-erase pulse needs 10 ms and an architecture pulse 1 ms. Security and
    // signature pulses use the row time.
    const uint64_t minimum = kind == PldPulseKind::Erase      ? minEraseNs
                             : kind == PldPulseKind::PreErase ? (minPreEraseNs ? minPreEraseNs : minEraseNs)
                             : kind == PldPulseKind::Architecture && minArchitectureNs ? minArchitectureNs
                                                                                       : minPulseNs;
    return VccInWindow() && mv >= programMinMv && mv <= programMaxMv && widthNs >= minimum;
}

void SerialRowPld::RecordPulse(PldPulseKind kind, int address, int32_t mv, uint64_t widthNs, bool effective)
{
    // The edit pin level comes from the member, not an argument, so a pulse has to be recorded
    // before the next one starts and resets it.
    pulses_.push_back({kind, address, mv, widthNs, effective, levelMinMv_});
}

void ShiftRegister::Shift(bool in)
{
    if (cells_.empty())
        return;
    // Cells 1, 0, 0 with a 1 shifted in become 0, 0, 1. The old position 0 is lost, so read Out
    // before the clock.
    std::copy(cells_.begin() + 1, cells_.end(), cells_.begin());
    cells_.back() = in ? 1 : 0;
}

// The register keeps its length: surplus bits are dropped, and an empty vector sets all cells to
// 1.
void ShiftRegister::Load(const std::vector<uint8_t>& bits)
{
    for (size_t i = 0; i < cells_.size(); ++i)
        cells_[i] = i < bits.size() ? bits[i] : 1;
}

} // namespace velora::sim
