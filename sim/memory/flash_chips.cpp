// SPDX-License-Identifier: GPL-3.0-or-later
//
// An operation (a program, an erase, an unlock) is computed when it is started
// but takes effect only when its busy time has passed, at the next access; a part
// that loses its supply before then has done nothing. The timed 12 V parts have
// no busy time: their pulse is the time between the data write and the next
// command, and counts only when it was long enough with Vpp held throughout.
#include "sim/memory/flash_chips.h"

#include <algorithm>
#include <climits>

namespace velora::sim {

namespace {

// Applies to the pins that have no high-voltage role; MaxMillivolts gives the others the limit
// from the traits.
constexpr int32_t kSignalLimitMv = 7000;
// Below this the part's command state and any operation under way are lost.
constexpr int32_t kResetMv = 2500;
// 1 ms, the busy time of clearing the block locks.
constexpr uint64_t kUnlockNs = 1'000'000;

constexpr uint32_t kUnlockFirst = 0x5555;
constexpr uint32_t kUnlockSecond = 0x2AAA;
// Only the low 15 address bits take part in the unlock comparison, so 0x1D555 matches 0x5555 as
// well.
constexpr uint32_t kUnlockAddressMask = 0x7FFF;

// Status-register bits.
constexpr uint8_t kReady = 0x80;
constexpr uint8_t kEraseError = 0x20;
constexpr uint8_t kProgramError = 0x10;
constexpr uint8_t kVppLow = 0x08;
constexpr uint8_t kLockedError = 0x02;
// Both error bits together (0x30) mean a wrong second command; with the ready bit the status then
// reads 0xB0.
constexpr uint8_t kSequenceError = kEraseError | kProgramError;
// Polling bits of the parts that show their end in the data.
constexpr uint16_t kPollData = 0x80;
// Changes on each read while the operation runs or after it has failed, so two equal reads in a
// row mean that it is over.
constexpr uint16_t kPollToggle = 0x40;
constexpr uint16_t kPollTimeLimit = 0x20;

} // namespace

// ---------------------------------------------------------------------------
// FlashChip

FlashChip::FlashChip(FlashChipTraits traits)
    : BusChip(traits.pinCount, traits.vccPins, traits.gndPins),
      traits_(std::move(traits)),
      units_(std::max<uint32_t>(traits_.units, 1)),
      cells_(units_, Erased())
{
    dieId = traits_.dieId;
    // Block starts from outside: ascending, inside the part, the first at 0.
    std::vector<uint32_t>& starts = traits_.blockStarts;
    // Starts at or past the end would give BlockOf and EraseUnits blocks without cells.
    starts.erase(std::remove_if(starts.begin(), starts.end(), [this](uint32_t s) { return s >= units_; }),
                 starts.end());
    // Unit 0 has to start a block, or BlockOf would compute index -1 for the units below the first
    // start. Added before the sort, so a table that already has it just loses the duplicate:
    // {0x4000, 0x2000, 0x4000} becomes {0, 0x2000, 0x4000}.
    starts.push_back(0);
    std::sort(starts.begin(), starts.end());
    starts.erase(std::unique(starts.begin(), starts.end()), starts.end());
    // Sized only after the list is final, because locked_ is indexed by block number.
    locked_.assign(starts.size(), false);
    // Pin number 0 stands for no pin. A list of zeros becomes empty, which VppInWindow takes as a
    // part without Vpp.
    std::erase(traits_.vppPins, 0);
    std::erase(traits_.highVoltagePins, 0);
}

// The stuck bits are laid over the cell on the way out and the cell itself is left alone. With
// mask 0x01 and value 0x00 a cell of 0xFF reads 0xFE. ProgramUnit and EraseUnits verify through
// this method, so a stuck bit makes them fail as it would on a bad part.
uint16_t FlashChip::ReadValue(uint32_t unit) const
{
    const uint32_t u = Wrap(unit);
    uint16_t value = cells_[u];
    if (const auto it = stuck_.find(u); it != stuck_.end())
        value = static_cast<uint16_t>((value & ~it->second.first) | (it->second.second & it->second.first));
    return value & Mask();
}

// Compares what the part reads, not the raw cells, so a single bit stuck at 0 keeps the part from
// being blank.
bool FlashChip::IsBlank() const
{
    for (uint32_t u = 0; u < units_; ++u)
        if (ReadValue(u) != Erased())
            return false;
    return true;
}

// upper_bound finds the first start beyond the unit, and the block before it holds the unit. With
// starts {0, 0x2000, 0x4000}, unit 0x2000 finds index 2 and gives block 1. The start at 0
// guarantees that there is a block before.
size_t FlashChip::BlockOf(uint32_t unit) const
{
    const auto& starts = traits_.blockStarts;
    const auto it = std::upper_bound(starts.begin(), starts.end(), Wrap(unit));
    return static_cast<size_t>(it - starts.begin()) - 1;
}

// A second call for the same unit replaces the first, it does not add to it. The value needs no
// trimming, since ReadValue takes only its bits inside the mask.
void FlashChip::SetStuckBits(uint32_t unit, uint16_t mask, uint16_t value)
{
    stuck_[Wrap(unit)] = {static_cast<uint16_t>(mask & Mask()), value};
}

void FlashChip::SetLocked(size_t block, bool locked)
{
    if (block < locked_.size())
        locked_[block] = locked;
}

// In byte mode the cells stay 16 bits wide and the address picks the half: 0x1234 gives 0x12 for
// the high byte and 0x34 for the low one.
uint16_t FlashChip::OnBus(uint32_t address, uint16_t value) const
{
    if (traits_.byteMode)
        return static_cast<uint16_t>(HighByte(address) ? value >> 8 : value & 0xFF);
    return value & Mask();
}

// Both limits count as inside. A part without Vpp pins is never in the window, whatever its traits
// say about the voltages.
bool FlashChip::VppInWindow() const
{
    return !traits_.vppPins.empty() && vppMv_ >= traits_.vppMinMv && vppMv_ <= traits_.vppMaxMv;
}

// Programming can only clear bits: 0xF0 over a cell of 0x0F leaves 0x00, and the result is false
// because the unit does not read back as the data.
bool FlashChip::ProgramUnit(uint32_t unit, uint16_t data)
{
    const uint32_t u = Wrap(unit);
    data &= Mask();
    ++programsDone;
    // A unit listed with 3 fails twice with its cell unchanged and takes the data on the third
    // attempt. programsDone counts the failed attempts too.
    if (const auto slow = programsNeeded_.find(u); slow != programsNeeded_.end() && --slow->second > 0)
        return false;
    cells_[u] &= data;
    return ReadValue(u) == data;
}

// Works in whole blocks, from the one that holds `first` to the last that starts before the end.
// With starts {0, 0x2000, 0x4000}, first 0x2100 and count 1 erase all of 0x2000-0x3FFF. A locked
// block is skipped and makes the result false, but the others are still erased.
bool FlashChip::EraseUnits(uint32_t first, uint32_t count)
{
    bool ok = true;
    const auto& starts = traits_.blockStarts;
    // Summed in 64 bits so that a large count cannot wrap round to a small end.
    const uint64_t end = std::min<uint64_t>(uint64_t{first} + count, units_);
    for (size_t b = BlockOf(first); b < starts.size() && starts[b] < end; ++b) {
        if (locked_[b]) {
            ok = false;
            continue;
        }
        const uint32_t blockEnd = b + 1 < starts.size() ? starts[b + 1] : units_;
        std::fill(cells_.begin() + starts[b], cells_.begin() + blockEnd, Erased());
        erasedBlocks.push_back(b);
        for (uint32_t u = starts[b]; u < blockEnd; ++u)
            ok = ok && ReadValue(u) == Erased();
    }
    // Counts the request for the whole part, even when locked blocks were left out.
    if (first == 0 && count >= units_)
        ++chipErases;
    return ok;
}

// There is one slot for an operation and this overwrites it, so the callers ask Busy first. An
// endless operation never reaches its end; only a loss of supply removes it.
void FlashChip::Start(uint64_t nowNs, Operation kind, uint32_t first, uint32_t count, uint16_t data, uint64_t ns,
                      bool endless)
{
    pending_ = {kind, first, count, data, nowNs + ns, endless};
}

// More than a question: the first call at or after the end time carries out the operation and
// reports it through Done. Callers therefore call it before they look at their mode or status,
// which Done may change.
bool FlashChip::Busy(uint64_t nowNs)
{
    if (pending_.kind == Operation::None)
        return false;
    if (pending_.endless || nowNs < pending_.doneNs)
        return true;
    // The slot is cleared before the work, so that Done already finds the part idle and the
    // operation cannot run twice.
    const Pending op = pending_;
    pending_ = {};
    bool ok = true;
    switch (op.kind) {
    case Operation::Program: ok = ProgramUnit(op.first, op.data); break;
    case Operation::Erase: ok = EraseUnits(op.first, op.count); break;
    case Operation::Unlock: std::fill(locked_.begin(), locked_.end(), false); break;
    case Operation::None: break;
    }
    Done(op.kind, ok);
    return false;
}

void FlashChip::Sense(const ChipView& view)
{
    // Comes before the supply is measured: an operation whose time is up still takes effect, and
    // only an unfinished one is lost with the supply below.
    Busy(view.NowNs());
    vccMv_ = view.SupplyMillivolts();
    signalHighMv_ = view.SignalHighMillivolts();
    // The lowest of the Vpp pins counts, so all of them have to carry the voltage. INT32_MAX is
    // just the start value of the minimum.
    int32_t vpp = traits_.vppPins.empty() ? 0 : INT32_MAX;
    for (const int pin : traits_.vppPins)
        vpp = std::min(vpp, view.Millivolts(pin));
    vppMv_ = vpp;
    idMv_ = traits_.idPin != 0 ? view.Millivolts(traits_.idPin) : 0;
    unprotectMv_ = traits_.unprotectPin != 0 ? view.Millivolts(traits_.unprotectPin) : 0;
    if (vccMv_ < kResetMv) {
        // PowerLost runs once for each drop, not at every look at an unpowered part. The cells
        // keep their contents; only the pending operation and the command state go.
        if (wasPowered_) {
            pending_ = {};
            PowerLost();
        }
        wasPowered_ = false;
    } else {
        wasPowered_ = true;
    }
}

int32_t FlashChip::MaxMillivolts(int packagePin) const
{
    auto listed = [packagePin](const std::vector<int>& pins) {
        return std::find(pins.begin(), pins.end(), packagePin) != pins.end();
    };
    // Without the test for 0, pin 0 would match an idPin or unprotectPin of 0, which means that
    // the part has none.
    if (packagePin != 0 && (listed(traits_.vppPins) || listed(traits_.highVoltagePins) || packagePin == traits_.idPin ||
                            packagePin == traits_.unprotectPin))
        return traits_.highPinLimitMv;
    return kSignalLimitMv;
}

// ---------------------------------------------------------------------------
// Flash12vChip

Flash12vChip::Flash12vChip(FlashChipTraits traits, Flash12vMethod method)
    : FlashChip(std::move(traits)),
      method_(method),
      given_(units_, 0)
{
}

void Flash12vChip::Sense(const ChipView& view)
{
    FlashChip::Sense(view);
    if (VppInWindow())
        return;
    // Without 12 V the command register is off: a pulse under way ends spoilt
    // and the part reads its array.
    if (mode_ == Mode::ProgramPulse || mode_ == Mode::ErasePulse) {
        // Set before EndPulse, so that even a pulse of full width does not count.
        pulseSpoilt_ = true;
        EndPulse(view.NowNs());
    }
    // Setup, verify and identifier modes fall back to the array. Polling and Status stay, so the
    // outcome of an operation that was started can still be read.
    if (Running() == Operation::None && mode_ != Mode::Polling && mode_ != Mode::Status)
        mode_ = Mode::Read;
}

// Ends the pulse of either kind at the given time and decides whether it counts. Called by the
// next write cycle or by Sense when Vpp leaves its window.
void Flash12vChip::EndPulse(uint64_t nowNs)
{
    const bool program = mode_ == Mode::ProgramPulse;
    mode_ = Mode::Read;
    const uint64_t width = nowNs - pulseStartNs_;
    if (program) {
        // Tested before the spoilt flag, so a pulse cut short by losing Vpp is also counted as
        // short.
        if (width < traits_.minProgramPulseNs) {
            ++shortPulses;
            return;
        }
        if (pulseSpoilt_ || neverReady)
            return;
        ++countedPulses;
        uint8_t& given = given_[pulseUnit_];
        // Stops at 255 instead of wrapping to 0, which would make a unit that is already
        // programmed need its pulses again.
        if (given < 0xFF)
            ++given;
        // With pulsesNeeded at 3, two pulses leave the cell as it was and the third programs it;
        // each later one programs again. The count belongs to the unit, whatever data the pulses
        // carried.
        if (given >= pulsesNeeded)
            ProgramUnit(pulseUnit_, pulseData_);
        return;
    }
    if (width < traits_.minErasePulseNs || pulseSpoilt_ || eraseNeverDone)
        return;
    ++countedErasePulses;
    if (++erasePulsesGiven_ >= erasePulsesNeeded) {
        EraseUnits(0, units_);
        // An erased unit needs its full number of program pulses again.
        std::fill(given_.begin(), given_.end(), 0);
        erasePulsesGiven_ = 0;
    }
}

void Flash12vChip::WriteCycle(uint64_t nowNs, uint32_t address, uint16_t data)
{
    if (!Powered())
        return;
    // In the timed method the next write is what ends the pulse. EndPulse leaves Read mode, so the
    // same write then goes on as an ordinary command below.
    if (mode_ == Mode::ProgramPulse || mode_ == Mode::ErasePulse)
        EndPulse(nowNs);
    // Busy is asked first, so an operation that is due lands even if this write is then refused
    // for lack of Vpp.
    if (Busy(nowNs) || !VppInWindow()) {
        ++refusedWrites;
        if (!VppInWindow())
            mode_ = Mode::Read;
        return;
    }
    const uint32_t unit = UnitOf(address);
    const auto command = static_cast<uint8_t>(data);
    switch (mode_) {
    case Mode::ProgramSetup:
        // Kept for the polling reads, which show the complement of its bit 7 until the operation
        // is over.
        expected_ = data & Mask();
        if (method_ == Flash12vMethod::Timed) {
            // Nothing is programmed yet: the unit, data and start time wait for EndPulse to
            // measure the width.
            pulseStartNs_ = nowNs;
            pulseUnit_ = unit;
            pulseData_ = expected_;
            pulseSpoilt_ = false;
            mode_ = Mode::ProgramPulse;
        } else {
            failed_ = false;
            Start(nowNs, Operation::Program, unit, 1, expected_, traits_.programNs, neverReady);
            mode_ = method_ == Flash12vMethod::Status ? Mode::Status : Mode::Polling;
        }
        return;
    case Mode::EraseSetup:
        // The erase has to be confirmed: the timed parts take a second 0x20, the status parts
        // 0xD0. A timed pulse covers the whole part, the status form only the block of the
        // confirming address.
        if (method_ == Flash12vMethod::Timed && command == 0x20) {
            pulseStartNs_ = nowNs;
            pulseSpoilt_ = false;
            mode_ = Mode::ErasePulse;
        } else if (method_ == Flash12vMethod::Status && command == 0xD0) {
            const size_t block = BlockOf(unit);
            const auto& starts = traits_.blockStarts;
            // The last block has no start after it and ends with the part.
            const uint32_t end = block + 1 < starts.size() ? starts[block + 1] : units_;
            Start(nowNs, Operation::Erase, starts[block], end - starts[block], 0, traits_.blockEraseNs, eraseNeverDone);
            mode_ = Mode::Status;
        } else {
            ++refusedWrites;
            status_ |= kSequenceError;
            mode_ = method_ == Flash12vMethod::Status ? Mode::Status : Mode::Read;
        }
        return;
    case Mode::ChipEraseSetup:
        if (command == 0x30) {
            // An erase polls as if 0xFF had been written: bit 7 reads 0 until the blocks are done.
            expected_ = Erased();
            failed_ = false;
            Start(nowNs, Operation::Erase, 0, units_, 0, traits_.chipEraseNs, eraseNeverDone);
            mode_ = Mode::Polling;
        } else {
            ++refusedWrites;
            mode_ = Mode::Read;
        }
        return;
    default: Command(nowNs, unit, command); return;
    }
}

// Codes that belong to another method lead back to Read without counting as refused; only unknown
// codes count.
void Flash12vChip::Command(uint64_t, uint32_t, uint8_t command)
{
    const bool timed = method_ == Flash12vMethod::Timed;
    switch (command) {
    case 0x00:
    case 0xFF:
        mode_ = Mode::Read;
        failed_ = false;
        break;
    case 0x10:
    case 0x40: mode_ = Mode::ProgramSetup; break;
    case 0x20: mode_ = method_ == Flash12vMethod::Polled ? Mode::Read : Mode::EraseSetup; break;
    case 0x30: mode_ = method_ == Flash12vMethod::Polled ? Mode::ChipEraseSetup : Mode::Read; break;
    case 0xA0:
    case 0xC0: mode_ = timed ? Mode::Verify : Mode::Read; break;
    case 0x70: mode_ = method_ == Flash12vMethod::Status ? Mode::Status : Mode::Read; break;
    // Error bits pile up in status_ until this command or a loss of supply; going back to Read
    // with 0xFF keeps them. The mode does not change.
    case 0x50: status_ = 0; break;
    case 0x90: mode_ = Mode::Identifier; break;
    default:
        ++refusedWrites;
        mode_ = Mode::Read;
        break;
    }
}

bool Flash12vChip::ReadCycle(uint64_t nowNs, uint32_t address, uint16_t* value)
{
    // False means that the part does not drive the bus. A read during a pulse does not end it.
    if (!Powered() || mode_ == Mode::ProgramPulse || mode_ == Mode::ErasePulse)
        return false;
    // Has to come before the switch: it may finish the operation and set failed_ or status_, which
    // the cases use.
    const bool busy = Busy(nowNs);
    const uint32_t unit = UnitOf(address);
    uint16_t v = 0;
    switch (mode_) {
    case Mode::Status:
        if (busy)
            ++busyReads;
        // While busy the ready bit is 0 and no error shows. Afterwards a failed program reads
        // 0x90, a failed erase 0xA0.
        v = busy ? 0x00 : static_cast<uint16_t>(kReady | status_);
        break;
    case Mode::Identifier: v = (unit & 1) ? traits_.deviceCode : traits_.manufacturerCode; break;
    case Mode::Polling:
        if (busy || failed_) {
            if (busy)
                ++busyReads;
            toggle_ = !toggle_;
            // For data 0x5A bit 7 shows 1, so busy reads alternate between 0xC0 and 0x80. After a
            // failure bit 5 joins in, giving 0xE0 and 0xA0, until a command resets the part.
            v = static_cast<uint16_t>((~expected_ & kPollData) | (toggle_ ? kPollToggle : 0) |
                                      (failed_ && !busy ? kPollTimeLimit : 0));
            break;
        }
        // The first read after a good end already returns the array and closes the polling.
        mode_ = Mode::Read;
        v = ReadValue(unit);
        break;
    default: v = ReadValue(unit); break;
    }
    *value = OnBus(address, v);
    return true;
}

void Flash12vChip::Done(Operation kind, bool ok)
{
    // Success needs no record; failed_ serves the polled parts and status_ the status parts.
    if (ok)
        return;
    failed_ = true;
    status_ |= kind == Operation::Program ? kProgramError : kEraseError;
}

void Flash12vChip::PowerLost()
{
    mode_ = Mode::Read;
    status_ = 0;
    failed_ = false;
}

// ---------------------------------------------------------------------------
// StatusFlashChip

void StatusFlashChip::StartArrayOperation(uint64_t nowNs, Operation kind, uint32_t first, uint32_t count, uint16_t data,
                                          uint64_t ns)
{
    // Set on every path, refused ones included, so the host's next read finds the error bits.
    // Without Vpp a program reads 0x98 at once, on a locked block 0x92.
    mode_ = Mode::Status;
    const bool program = kind == Operation::Program;
    const uint8_t error = program ? kProgramError : kEraseError;
    if (!VppInWindow()) {
        ++refusedWrites;
        status_ |= kVppLow | error;
        return;
    }
    // Only a program is refused here for a lock. An erase runs its full time, EraseUnits skips the
    // locked blocks, and Done then sets the erase error.
    if (program && Locked(BlockOf(first))) {
        ++refusedWrites;
        status_ |= kLockedError | error;
        return;
    }
    Start(nowNs, kind, first, count, data, ns, program ? neverReady : eraseNeverDone);
}

void StatusFlashChip::WriteCycle(uint64_t nowNs, uint32_t address, uint16_t data)
{
    if (!Powered())
        return;
    if (!Enabled(address)) {
        ++refusedWrites;
        return;
    }
    const auto command = static_cast<uint8_t>(data);
    if (Busy(nowNs)) {
        ++refusedWrites;
        // The one command with an effect while busy, though it is still counted as refused.
        if (command == 0x70)
            mode_ = Mode::Status;
        return;
    }
    const uint32_t unit = UnitOf(address);
    const auto& starts = traits_.blockStarts;
    switch (mode_) {
    case Mode::ProgramSetup: {
        // In byte mode the half that is not written is filled with ones, which leave its cells
        // unchanged when ProgramUnit ANDs them: 0x12 becomes 0x12FF for the high byte, 0xFF12 for
        // the low one.
        uint16_t word = data & Mask();
        if (traits_.byteMode)
            word = HighByte(address) ? static_cast<uint16_t>(command << 8 | 0xFF)
                                     : static_cast<uint16_t>(0xFF00 | command);
        StartArrayOperation(nowNs, Operation::Program, unit, 1, word, traits_.programNs);
        return;
    }
    case Mode::TwoByteFirst:
        // The low byte comes first and its address is ignored; the second write brings the high
        // byte and selects the unit. 0x34 and then 0x12 program 0x1234.
        firstByte_ = command;
        mode_ = Mode::TwoByteSecond;
        return;
    case Mode::TwoByteSecond:
        StartArrayOperation(nowNs, Operation::Program, unit, 1, static_cast<uint16_t>(command << 8 | firstByte_),
                            traits_.programNs);
        return;
    case Mode::EraseSetup:
    case Mode::EraseAllSetup:
        if (command == 0xD0) {
            uint32_t first = 0;
            uint32_t count = units_;
            uint64_t ns = traits_.chipEraseNs;
            if (mode_ == Mode::EraseSetup) {
                const size_t block = BlockOf(unit);
                first = starts[block];
                count = (block + 1 < starts.size() ? starts[block + 1] : units_) - first;
                ns = traits_.blockEraseNs;
            } else if (traits_.dieUnits != 0 && traits_.dieUnits < units_) {
                // On a part made of several dies the command erases only the die of the confirming
                // address. With dies of 0x100000 units, unit 0x123456 gives first 0x100000. The
                // minimum below keeps a shorter last die inside the part.
                first = unit / traits_.dieUnits * traits_.dieUnits;
                count = std::min(traits_.dieUnits, units_ - first);
            }
            StartArrayOperation(nowNs, Operation::Erase, first, count, 0, ns);
        } else {
            ++refusedWrites;
            status_ |= kSequenceError;
            mode_ = Mode::Status;
        }
        return;
    case Mode::UnlockSetup:
        if (command == 0xD0) {
            // Started directly, without the Vpp and lock checks of StartArrayOperation. It clears
            // the locks of all blocks at once, when its time has passed.
            Start(nowNs, Operation::Unlock, 0, 0, 0, kUnlockNs, false);
        } else {
            ++refusedWrites;
            status_ |= kSequenceError;
        }
        mode_ = Mode::Status;
        return;
    default: Command(command); return;
    }
}

// Takes the first write of a sequence. The setup modes entered here make WriteCycle read the next
// write as data or confirmation instead of a command.
void StatusFlashChip::Command(uint8_t command)
{
    switch (command) {
    case 0xFF: mode_ = Mode::Read; break;
    case 0x70: mode_ = Mode::Status; break;
    // Clears the errors but keeps the mode, so a host in Status goes on reading status.
    case 0x50: status_ = 0; break;
    case 0x90: mode_ = Mode::Identifier; break;
    case 0x10:
    case 0x40: mode_ = Mode::ProgramSetup; break;
    case 0xFB: mode_ = Mode::TwoByteFirst; break;
    case 0x20: mode_ = Mode::EraseSetup; break;
    case 0xA7: mode_ = Mode::EraseAllSetup; break;
    case 0x47: mode_ = Mode::UnlockSetup; break;
    default:
        ++refusedWrites;
        mode_ = Mode::Read;
        break;
    }
}

bool StatusFlashChip::ReadCycle(uint64_t nowNs, uint32_t address, uint16_t* value)
{
    if (!Powered() || !Enabled(address))
        return false;
    const bool busy = Busy(nowNs);
    const uint32_t unit = UnitOf(address);
    switch (mode_) {
    // Needs no busy test: each start leaves the part in Status, and a busy part accepts only 0x70.
    case Mode::Read: *value = OnBus(address, ReadValue(unit)); break;
    // The codes bypass OnBus, so in byte mode they are not split into halves by the address.
    case Mode::Identifier:
        *value = static_cast<uint16_t>(((unit & 1) ? traits_.deviceCode : traits_.manufacturerCode) &
                                       (BusWidth() > 8 ? 0xFFFF : 0xFF));
        break;
    // The setup modes answer with the status as well, not with the array.
    default:
        if (busy)
            ++busyReads;
        *value = busy ? 0x00 : static_cast<uint16_t>(kReady | status_);
        break;
    }
    return true;
}

void StatusFlashChip::Done(Operation kind, bool ok)
{
    if (ok)
        return;
    // Stays set until command 0x50 or a loss of supply, so one status read after several
    // operations shows a failure in any of them.
    status_ |= kind == Operation::Program ? kProgramError : kEraseError;
}

void StatusFlashChip::PowerLost()
{
    mode_ = Mode::Read;
    status_ = 0;
}

// ---------------------------------------------------------------------------
// JedecFlashChip

void JedecFlashChip::WriteCycle(uint64_t nowNs, uint32_t address, uint16_t data)
{
    if (!Powered())
        return;
    // No command breaks into a running operation, not even the reset 0xF0.
    if (Busy(nowNs)) {
        ++refusedWrites;
        return;
    }
    const auto command = static_cast<uint8_t>(data);
    // Used for the unlock comparisons only; the program data and the sector erase take the full
    // address.
    const uint32_t a = address & kUnlockAddressMask;
    auto broken = [this](Mode back) {
        ++refusedWrites;
        mode_ = back;
    };
    switch (mode_) {
    // A failed operation holds the part here until 0xF0; an unlock sequence alone does not get it
    // out.
    case Mode::Failed:
        if (command == 0xF0)
            mode_ = Mode::Read;
        else
            ++refusedWrites;
        return;
    case Mode::Unlocked1:
        // Every step of a sequence must match in address and data. A program is AA at 0x5555, 55
        // at 0x2AAA, A0 at 0x5555, then the data; an erase has 80 in place of A0, repeats the AA
        // and 55, and ends with 10 or 30. A wrong step drops the whole sequence.
        if (a == kUnlockSecond && command == 0x55)
            mode_ = Mode::Unlocked2;
        else
            broken(before_);
        return;
    case Mode::Unlocked2:
        if (a != kUnlockFirst) {
            broken(before_);
            return;
        }
        switch (command) {
        case 0xA0: mode_ = Mode::ProgramData; break;
        case 0x80: mode_ = Mode::EraseUnlock; break;
        case 0x90: mode_ = Mode::Autoselect; break;
        case 0xF0: mode_ = Mode::Read; break;
        default: broken(before_); break;
        }
        return;
    case Mode::ProgramData:
        // A protected sector takes nothing: the part is back in read mode at once.
        if (!Unprotected()) {
            broken(Mode::Read);
            return;
        }
        expected_ = data & Mask();
        // Embedded needs no case of its own: Done moves the mode on to Read or Failed inside the
        // Busy call at the top of the next access.
        Start(nowNs, Operation::Program, UnitOf(address), 1, expected_, traits_.programNs, neverReady);
        mode_ = Mode::Embedded;
        return;
    case Mode::EraseUnlock:
        if (a == kUnlockFirst && command == 0xAA)
            mode_ = Mode::EraseUnlocked1;
        else
            broken(Mode::Read);
        return;
    case Mode::EraseUnlocked1:
        if (a == kUnlockSecond && command == 0x55)
            mode_ = Mode::EraseUnlocked2;
        else
            broken(Mode::Read);
        return;
    case Mode::EraseUnlocked2:
        expected_ = Erased();
        // Protection is tested before the kind of erase, so neither chip nor sector erase starts
        // on a protected part.
        if (!Unprotected() && (command == 0x10 || command == 0x30)) {
            broken(Mode::Read);
        } else if (command == 0x10 && a == kUnlockFirst) {
            Start(nowNs, Operation::Erase, 0, units_, 0, traits_.chipEraseNs, eraseNeverDone);
            mode_ = Mode::Embedded;
        } else if (command == 0x30) {
            // The sector erase accepts any address, since the address selects the block; the chip
            // erase above insists on 0x5555.
            const auto& starts = traits_.blockStarts;
            const size_t block = BlockOf(UnitOf(address));
            const uint32_t end = block + 1 < starts.size() ? starts[block + 1] : units_;
            Start(nowNs, Operation::Erase, starts[block], end - starts[block], 0, traits_.blockEraseNs, eraseNeverDone);
            mode_ = Mode::Embedded;
        } else {
            broken(Mode::Read);
        }
        return;
    default:
        if (command == 0xF0) {
            mode_ = Mode::Read;
        } else if (a == kUnlockFirst && command == 0xAA) {
            // Remembers where a broken unlock has to return, so a stray write in autoselect does
            // not end the identifier reads.
            before_ = mode_ == Mode::Autoselect ? Mode::Autoselect : Mode::Read;
            mode_ = Mode::Unlocked1;
        } else {
            ++refusedWrites;
        }
        return;
    }
}

// Only the two lowest address bits count, so the codes repeat every four addresses. The die code
// at 3 shows only when the identifier is read by the voltage on the pin, not by command.
uint16_t JedecFlashChip::Identifier(uint32_t address, bool withDie) const
{
    switch (address & 3) {
    case 0: return traits_.manufacturerCode & 0xFF;
    case 1: return traits_.deviceCode & 0xFF;
    case 3: return withDie ? dieId : 0;
    default: return 0; // no sector protected
    }
}

bool JedecFlashChip::ReadCycle(uint64_t nowNs, uint32_t address, uint16_t* value)
{
    if (!Powered())
        return false;
    // The pin level overrides the command state: the codes appear even during an operation or
    // after a failure, and the toggle bit is left alone.
    if (IdLevel()) {
        *value = Identifier(address, true);
        return true;
    }
    const bool busy = Busy(nowNs);
    if (busy || mode_ == Mode::Failed) {
        if (busy)
            ++busyReads;
        // During an erase the reads alternate between 0x40 and 0x00; after a failed one between
        // 0x60 and 0x20, until 0xF0.
        toggle_ = !toggle_;
        *value = static_cast<uint16_t>((~expected_ & kPollData) | (toggle_ ? kPollToggle : 0) |
                                       (mode_ == Mode::Failed ? kPollTimeLimit : 0));
        return true;
    }
    *value = mode_ == Mode::Autoselect ? Identifier(address, false) : OnBus(address, ReadValue(UnitOf(address)));
    return true;
}

void JedecFlashChip::Done(Operation, bool ok)
{
    // Runs inside Busy, so the read that finds the operation finished already returns array data,
    // or the failure pattern.
    mode_ = ok ? Mode::Read : Mode::Failed;
}

void JedecFlashChip::PowerLost()
{
    mode_ = Mode::Read;
    // Otherwise a broken unlock after power-up could return to an autoselect from before the loss.
    before_ = Mode::Read;
}

// ---------------------------------------------------------------------------
// WriteOnceFlashChip

WriteOnceFlashChip::WriteOnceFlashChip(FlashChipTraits traits) : FlashChip(std::move(traits)), written_(units_, false)
{
}

// There is no command set and no busy time: the write goes straight into the cells. A unit takes
// one write; a second is refused even with the same data.
void WriteOnceFlashChip::WriteCycle(uint64_t, uint32_t address, uint16_t data)
{
    if (!Powered())
        return;
    const uint32_t unit = UnitOf(address);
    if (neverReady || written_[unit]) {
        ++refusedWrites;
        return;
    }
    // Marked before the result is known, so a write that fails to program also uses up the unit's
    // only chance.
    written_[unit] = true;
    ProgramUnit(unit, data);
}

bool WriteOnceFlashChip::ReadCycle(uint64_t, uint32_t address, uint16_t* value)
{
    if (!Powered())
        return false;
    *value = OnBus(address, ReadValue(UnitOf(address)));
    return true;
}

} // namespace velora::sim
