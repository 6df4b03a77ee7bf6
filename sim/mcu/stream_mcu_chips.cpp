// SPDX-License-Identifier: GPL-3.0-or-later
#include "sim/mcu/stream_mcu_chips.h"

#include "core/algorithm_numbers.h"
#include "device/device_record.h"
#include "device/device_tables.h"
#include "sim/mcu/sync_serial_chip.h"
#include "sim/package_pins.h"

#include <algorithm>
#include <iterator>
#include <utility>

namespace velora::sim {

namespace {

// Models how several microcontrollers behave in programming mode. Sense turns the socket's
// voltages into mode flags and time stamps, and the clock, command and strobe methods act only
// when those flags allow it, so the levels must have been sensed first. Time enters through the
// nowNs arguments and the views alone: in the clocked parts a byte is stored at its clock and
// undone later if the next event comes too soon. MakeStreamMcuChip picks the class from the
// device's algorithm number.
constexpr int kPins = 40;
constexpr int kVccPin = 40;
constexpr int kGndPin = 20;
constexpr int kVppPin = 1;
constexpr int32_t kPoweredMv = 4000;
// The supply window of the parts that take their levels from the chip's own
// figures (142, 143): 5.0 V, 0.5 V either way.
constexpr int32_t kSupplyMinMv = 4500;
constexpr int32_t kSupplyMaxMv = 5500;
// The 11 V floor for both programming pins of WordMcuChip. EeMorChip and SelfVerifyChip declare a
// kEntryMv of their own, which hides this one inside their methods.
constexpr int32_t kEntryMv = 11000;
constexpr int32_t kWindowMv = 500;
constexpr int32_t kEntry135Mv = 12000;
constexpr int32_t kLoaderVppMv = 12750;
constexpr int32_t kRatingMv = 14000;
constexpr uint32_t kFirstWord = 0x1040;
constexpr uint32_t kWords = 0x10000;
constexpr int kWordVppPinA = 1;
constexpr int kWordVppPinB = 31;
// The identification word of each part type, by the device's Variant.
constexpr uint16_t kWordMcuIds[15] = {0x87AC, 0x8797, 0x8797, 0x87AF, 0x87BE, 0x898C, 0x879C, 0x879D,
                                      0x8797, 0x8797, 0x87AF, 0x87AF, 0x8794, 0x8794, 0x89DE};

} // namespace

constexpr uint32_t kLoaderBytes = 0x2000;
constexpr uint64_t kLoaderBusyNs = 500'000;
constexpr int32_t kLoaderSupplyMaxMv = 6500;

// The base class is initialized before the members, so it still reads the pin lists of `part`
// before they are moved into part_.
CounterLoaderChip::CounterLoaderChip(CounterPart part)
    : SimChip(part.pinCount, part.vccPins, part.gndPins),
      part_(std::move(part)),
      cells_(kLoaderBytes, 0x00),
      clocked_(kLoaderBytes, false)
{
}

// Settles the last byte late: Clock has already stored it, and this takes it back if too little
// time has passed. With programNs at 6.3 ms, an event 6.0 ms after the clock blanks the cell, and
// one at exactly 6.3 ms leaves it.
void CounterLoaderChip::EndPending(uint64_t nowNs)
{
    if (pending_ != kNone && nowNs - pendingNs_ < part_.programNs)
        cells_[pending_] = 0x00;
    pending_ = kNone;
}

int32_t CounterLoaderChip::MaxMillivolts(int packagePin) const
{
    return packagePin == part_.vppPin || packagePin == part_.entryPin ? kRatingMv : 7000;
}

// Either edge of the power condition stops the firmware and restarts the settling time, so a dip
// in the supply or the entry level needs a fresh reset release afterwards. The Vpp state depends
// on `powered`, so losing power also counts as losing Vpp and settles the pending byte.
void CounterLoaderChip::Sense(const ChipView& view)
{
    const auto within = [&view](int pin, int32_t min, int32_t max) {
        const int32_t at = view.Millivolts(pin);
        return at >= min && at <= max;
    };
    const int32_t supply = view.SupplyMillivolts();
    const bool powered = supply >= kPoweredMv && supply <= kLoaderSupplyMaxMv &&
                         (part_.entryPin == 0 || within(part_.entryPin, part_.entryMinMv, part_.entryMaxMv));
    if (powered != powered_) {
        powered_ = powered;
        poweredSinceNs_ = view.NowNs();
        // Without its supply (or its entry level) the firmware stops.
        running_ = false;
        count_ = 0;
        skip_ = false;
    }
    const bool vpp = powered && within(part_.vppPin, part_.vppMinMv, part_.vppMaxMv);
    if (vpp && !vpp_) {
        vppSinceNs_ = view.NowNs();
        readyNs_ = view.NowNs() + kLoaderBusyNs;
    }
    if (!vpp)
        EndPending(view.NowNs());
    vpp_ = vpp;
}

// Starts the firmware on one exact step of register 0, from the part's pattern to the same pattern
// with bit 0 set: 0Eh then 0Fh, or 08h then 09h on 133. A refused start is not retried by writing
// 0Fh again, because the value held is then 0Fh; the pattern with bit 0 low has to come first.
void CounterLoaderChip::ModeLines(uint8_t value, uint8_t modePins, uint64_t nowNs)
{
    // Recorded before any return, so that the next call compares against the value really written
    // last.
    const uint8_t held = std::exchange(modeA_, value);
    if (!(value & 0x01)) {
        running_ = false;
        return;
    }
    if (running_)
        return;
    // The reset released: the firmware starts only with the mode lines the part
    // wants, a mode latched, and its supplies settled.
    const bool programMode = modePins == kProgramMode && pass_ == part_.programPass;
    const bool settled = powered_ && nowNs - poweredSinceNs_ >= part_.supplySettleNs &&
                         (!programMode || (vpp_ && nowNs - vppSinceNs_ >= part_.vppSettleNs));
    if (held != part_.modeLines || value != (part_.modeLines | 0x01) ||
        (modePins != kProgramMode && modePins != kReadMode) || !settled)
        return;
    running_ = true;
    mode_ = modePins;
    count_ = 0;
    skip_ = false;
}

// Maps the clock count to a cell address without changing state. A result of kLoaderBytes means
// the count has run past the last cell, so callers must check it before indexing.
uint32_t CounterLoaderChip::Address() const
{
    switch (part_.counting) {
    case LoaderCounting::EveryAddress: return count_;
    // Once the skip is set, count 1Fh still gives address 1Fh, but count 20h gives 21h and later
    // counts stay one ahead.
    case LoaderCounting::SkipsUnsetByte: return skip_ && count_ >= 0x20 ? count_ + 1 : count_;
    case LoaderCounting::WindowsOnly: {
        uint32_t n = count_;
        // Walks the windows, taking off the length of each one passed. The first, 20h-4Fh, holds
        // 30h addresses, so count 2Fh gives 4Fh and count 30h gives A80h. Both ends of a window
        // belong to it.
        for (const auto& [first, last] : part_.windows) {
            if (n <= last - first)
                return first + n;
            n -= last - first + 1;
        }
        return kLoaderBytes;
    }
    }
    return kLoaderBytes;
}

// The address is taken before the count moves on, so the first clock after a start is count 0. In
// read mode a clock just steps the address that Out reads.
void CounterLoaderChip::Clock(uint8_t data, uint64_t nowNs)
{
    if (!powered_ || !running_)
        return;
    EndPending(nowNs);
    const uint32_t a = Address();
    if (Programming() && a < kLoaderBytes) {
        if (static_cast<int64_t>(a) != deadByte) {
            cells_[a] = data;
            // A 00h equals the blank value, so it needs no programming time and leaves nothing
            // pending.
            if (data != 0x00) {
                pending_ = a;
                pendingNs_ = nowNs;
            }
        }
        clocked_[a] = true;
        // Decided at the clock of 1Fh, in time for the address of the next one. A read start
        // clears skip_ and never sets it, so reading does visit 20h.
        if (part_.counting == LoaderCounting::SkipsUnsetByte && count_ == 0x1F)
            skip_ = data == 0x00;
    }
    ++count_;
}

std::vector<uint32_t> CounterLoaderChip::StoredArray() const
{
    std::vector<uint32_t> cells(cells_.begin(), cells_.end());
    if (part_.counting != LoaderCounting::WindowsOnly)
        return cells;
    for (uint32_t a = 0; a < cells.size(); ++a)
        if (std::none_of(part_.windows.begin(), part_.windows.end(),
                         [a](const auto& w) { return a >= w.first && a <= w.second; }))
            cells[a] = kNoStoredCell;
    return cells;
}

uint8_t CounterLoaderChip::Out() const
{
    const uint32_t a = Address();
    return powered_ && running_ && mode_ == kReadMode && a < kLoaderBytes ? cells_[a] : 0xFF;
}

bool CounterLoaderChip::Busy(uint64_t nowNs) const
{
    return part_.counting == LoaderCounting::SkipsUnsetByte && Programming() && (neverReady || nowNs < readyNs_);
}

std::unique_ptr<CounterLoaderChip> MakeCounterLoaderChip(const DeviceRecord& device)
{
    const PackageEntry* package = SocketPackage(device);
    if (!package)
        return nullptr;
    // The parts take 12.75 V on their programming pin and 135's 12.0 V on its
    // entry pin, each within 0.5 V either way; they settle for 90% of the
    // times their programming firmware is given before its start; a byte needs
    // 90% of the programming time it is given (waits of 3, 6 and 5 ms on 133,
    // 134 and 135, which last a millisecond longer).
    CounterPart p{};
    // `p` starts zeroed, so entryPin stays 0, meaning no entry pin, unless the 135 branch sets it.
    p.pinCount = package->PinCount;
    p.vccPins = PackagePinList(package->VccPins, package->PinCount);
    p.gndPins = PackagePinList(package->GndPins, package->PinCount);
    p.vppPin = package->VppPin;
    p.vppMinMv = kLoaderVppMv - kWindowMv;
    p.vppMaxMv = kLoaderVppMv + kWindowMv;
    p.modeLines = 0x0E;
    p.programPass = 7;
    p.supplySettleNs = 18'000'000;
    p.vppSettleNs = 9'000'000;
    switch (device.AlgorithmNumber) {
    case AlgCounterLoaderMcu133:
        p.counting = LoaderCounting::EveryAddress;
        p.modeLines = 0x08;
        p.supplySettleNs = 180'000'000;
        p.vppSettleNs = 90'000'000;
        p.programNs = 3'600'000;
        break;
    case AlgCounterLoaderMcu134:
        p.counting = LoaderCounting::SkipsUnsetByte;
        p.programNs = 6'300'000;
        break;
    case AlgCounterLoaderMcu135:
        p.counting = LoaderCounting::WindowsOnly;
        p.programPass = 1;
        p.programNs = 5'400'000;
        // Entry level to start: 10 ms (its supply comes 10 ms before it).
        p.supplySettleNs = 9'000'000;
        p.windows = {{0x20, 0x4F}, {0xA80, 0x1E80}, {0x1FF0, 0x1FFF}};
        p.entryMinMv = kEntry135Mv - kWindowMv;
        p.entryMaxMv = kEntry135Mv + kWindowMv;
        if (device.Variant != 0 && package->PinCount == 48) {
            // The part of the 48-pin rows: ground on its pin 24, entry on 4 and
            // programming on 6, both from one channel, so the entry pin rises
            // with it to the programming level; the supply on pin 46 for
            // Variant 1, the row's own for the others.
            if (device.Variant == 1)
                p.vccPins = {46};
            p.gndPins = {24};
            p.entryPin = 4;
            // Entry shares the programming channel here, so its window becomes 11.5-13.25 V; the
            // usual 12.5 V ceiling would shut out the 12.75 V level.
            p.entryMaxMv = p.vppMaxMv;
            p.vppPin = 6;
        } else {
            // The part of the other rows (the 40-pin part): entry on its pin 2.
            p.entryPin = 2;
        }
        break;
    default: return nullptr;
    }
    // Checked after the switch, so that pins replaced for a variant are held against the package's
    // pin count too.
    if (p.vccPins.empty() || p.gndPins.empty() || p.vppPin < 1 || p.vppPin > p.pinCount ||
        p.entryPin > p.pinCount)
        return nullptr;
    return std::make_unique<CounterLoaderChip>(std::move(p));
}

namespace {

constexpr int kEeMorEntryPin = 8;
constexpr uint32_t kEeMorBytes = 0x4000;
constexpr uint32_t kEeMorLast = kEeMorBytes - 1;
constexpr uint32_t kEeMorOptionLow = 0x3F00;
constexpr uint32_t kEeMorOptionHigh = 0x3F01;
constexpr uint8_t kEeMorProgramPass = 1;

// The option registers at 3F00h and 3F01h fall in the gap between the last two ranges, so no
// address is both memory and option.
bool EeMorMemory(uint32_t a)
{
    return (a >= 0x21 && a <= 0x4F) || (a >= 0x1FC0 && a <= 0x3EFF) || (a >= 0x3FF0 && a <= kEeMorLast);
}

bool EeMorOption(uint32_t a)
{
    return a == kEeMorOptionLow || a == kEeMorOptionHigh;
}

} // namespace

EeMorChip::EeMorChip() : SimChip(kPins, {kVccPin}, {kGndPin}), cells_(kEeMorBytes, 0xFF)
{
}

int32_t EeMorChip::MaxMillivolts(int packagePin) const
{
    return packagePin == kEeMorEntryPin ? kRatingMv : 7000;
}

// Losing either level cuts a write under way and stops the firmware. When the levels return, the
// entry time starts again and Reset must be called with `released` set before clocks count.
void EeMorChip::Sense(const ChipView& view)
{
    const uint64_t now = view.NowNs();
    const int32_t vcc = view.SupplyMillivolts();
    const int32_t entry = view.Millivolts(kEeMorEntryPin);
    const bool inMode = vcc >= kSupplyMinMv && vcc <= kSupplyMaxMv && entry >= kEntryMv - kWindowMv &&
                        entry <= kEntryMv + kWindowMv;
    if (inMode && !inMode_)
        entrySinceNs_ = now;
    if (!inMode) {
        EndWrite(now);
        running_ = false;
    }
    inMode_ = inMode;
}

// The cell already holds its new byte, so a write cut short has to be set back to FFh here.
// Clearing writing_ makes a second call harmless.
void EeMorChip::EndWrite(uint64_t nowNs)
{
    if (writing_ != kNone && nowNs - writeStartNs_ < writeNs_)
        cells_[writing_] = 0xFF;
    writing_ = kNone;
}

// Each call settles the write under way, then either stops the firmware or starts it afresh with
// its flags down. Any pass number other than 1 erases, even on a secured part, and this clears
// `secured` before the first clock, so the erase pass can still raise the verified flag.
void EeMorChip::Reset(bool released, uint8_t pass, uint64_t nowNs)
{
    EndWrite(nowNs);
    // The firmware starts only once the entry level has stood its time.
    running_ = released && inMode_ && nowNs - entrySinceNs_ >= kEntryHoldNs;
    if (!running_)
        return;
    startNs_ = nowNs;
    pass_ = pass;
    phase_ = 0;
    count_ = 0;
    matched_ = true;
    optionsDoneNs_ = kNever;
    verified_ = false;
    std::fill(std::begin(phaseClocks_), std::end(phaseClocks_), 0u);
    if (pass_ != kEeMorProgramPass) {
        // The erase: every cell but a dead one to FFh, and the security gone.
        for (uint32_t a = 0; a < kEeMorBytes; ++a)
            if (static_cast<int64_t>(a) != deadByte)
                cells_[a] = 0xFF;
        secured = false;
    }
}

// Relies on Clock having settled the previous write, since just one address is remembered. A
// refused byte starts no write, so nothing is set back to FFh later.
void EeMorChip::Take(uint32_t address, uint8_t data, uint64_t nowNs, uint64_t writeNs)
{
    if (secured || static_cast<int64_t>(address) == deadByte)
        return;
    cells_[address] = data;
    writing_ = address;
    writeStartNs_ = nowNs;
    writeNs_ = writeNs;
}

// A mismatch sticks until the next start, so one wrong byte in phase 2 keeps the verified flag
// down at the end of phase 3.
void EeMorChip::Compare(uint32_t address, uint8_t data)
{
    matched_ = matched_ && cells_[address] == data;
}

// The first clock of a phase also settles the last write of the phase before. If phase 2 begins
// less than 6.3 ms after the clock of 3F01h, that option register falls back to FFh, and phase 3
// fails unless FFh was the byte wanted.
void EeMorChip::Clock(uint8_t data, uint64_t nowNs)
{
    // Before its start time the firmware does not see the clock.
    if (!running_ || phase_ > 3 || nowNs - startNs_ < kStartNs)
        return;
    EndWrite(nowNs);
    const uint32_t a = count_++;
    ++phaseClocks_[phase_];
    const bool confirm = !neverConfirms && !secured;
    if (pass_ != kEeMorProgramPass) {
        if (EeMorMemory(a) || EeMorOption(a))
            Compare(a, data);
        if (a == kEeMorLast) {
            verified_ = confirm && matched_;
            // Phase 4 means finished: further clocks are ignored until the next start.
            phase_ = 4;
        }
        return;
    }
    switch (phase_) {
    case 0:
        if (EeMorMemory(a))
            Take(a, data, nowNs, kByteWriteNs);
        break;
    case 1:
        if (EeMorOption(a))
            Take(a, data, nowNs, kOptionWriteNs);
        if (a == kEeMorOptionHigh && confirm)
            optionsDoneNs_ = nowNs + kOptionWriteNs;
        break;
    case 2:
        if (EeMorMemory(a))
            Compare(a, data);
        break;
    default:
        if (EeMorOption(a))
            Compare(a, data);
        if (a == kEeMorOptionHigh)
            verified_ = confirm && matched_;
        break;
    }
    // Phases 0 and 2 end at 3FFFh, phases 1 and 3 at 3F01h. The step after phase 3 gives 4, the
    // finished state.
    const uint32_t phaseLast = phase_ % 2 == 0 ? kEeMorLast : kEeMorOptionHigh;
    if (a == phaseLast) {
        ++phase_;
        count_ = 0;
    }
}

SelfVerifyChip::SelfVerifyChip(uint32_t bytes, int entryPin)
    : SimChip(kPins, {kVccPin}, {kGndPin}),
      cells_(bytes, 0x00),
      entryPin_(entryPin)
{
}

int32_t SelfVerifyChip::MaxMillivolts(int packagePin) const
{
    return packagePin == kVppPin || packagePin == entryPin_ ? kRatingMv : 7000;
}

// Unlike the other clocked parts, a byte cut short returns to the value it replaced, not to the
// blank value.
void SelfVerifyChip::EndProgramming(uint64_t nowNs)
{
    if (programming_ != kNone && nowNs - programmingNs_ < kProgramNs)
        cells_[programming_] = programmingOld_;
    programming_ = kNone;
}

// Entering or leaving the mode clears the count, pass and flag. A fall of Vpp makes the next clock
// address 0 of the checking pass, even if the programming pass stopped partway.
void SelfVerifyChip::Sense(const ChipView& view)
{
    const uint64_t now = view.NowNs();
    const auto within = [&view](int pin, int32_t mv) {
        const int32_t at = view.Millivolts(pin);
        return at >= mv - kWindowMv && at <= mv + kWindowMv;
    };
    // The mode is latched at entry and left only when the part loses its Vcc.
    const int32_t vcc = view.SupplyMillivolts();
    const bool powered = vcc >= kSupplyMinMv && vcc <= kSupplyMaxMv;
    // The entry level matters only while outside the mode; once in, a good Vcc alone keeps the
    // part there.
    const bool inMode = powered && (inMode_ || within(entryPin_, kEntryMv));
    if (inMode != inMode_) {
        EndProgramming(now);
        inMode_ = inMode;
        entryNs_ = now;
        count_ = 0;
        pass_ = 0;
        matched_ = true;
        flag_ = false;
    }
    const bool vpp = inMode && within(kVppPin, kVppMv);
    if (vpp && !vpp_)
        vppSinceNs_ = now;
    if (vpp_ && !vpp) {
        // Programmed: the next pass is the check.
        EndProgramming(now);
        count_ = 0;
        pass_ = 1;
        matched_ = true;
        flag_ = false;
    }
    vpp_ = vpp;
}

// Settles the previous byte, then programs, checks or merely counts. Without Vpp, pass 0 only
// counts, so a full run through the memory leads into the checking pass. The empty test protects
// the indexing, and the wrap at the end keeps count_ below the memory size.
void SelfVerifyChip::Clock(uint8_t data, uint64_t nowNs)
{
    if (!inMode_ || cells_.empty() || nowNs - entryNs_ < kEntryWaitNs)
        return;
    EndProgramming(nowNs);
    if (vpp_) {
        // Vpp that has not settled programs nothing; the count goes on.
        if (static_cast<int64_t>(count_) != deadByte && nowNs - vppSinceNs_ >= kVppSettleNs) {
            programming_ = count_;
            programmingOld_ = cells_[count_];
            programmingNs_ = nowNs;
            cells_[count_] = data;
        }
    } else if (pass_ == 1) {
        // A byte given before the last one's compare is done is missed.
        const bool paced = count_ == 0 || nowNs - lastClockNs_ >= kCompareNs;
        matched_ = matched_ && paced && cells_[count_] == data;
        // Goes up on the last address alone, and only if no byte since the start of the pass was
        // wrong or early; flagNs_ then delays its showing by 540 us.
        flag_ = count_ + 1 == cells_.size() && matched_;
        flagNs_ = nowNs + kCompareNs;
    }
    lastClockNs_ = nowNs;
    if (++count_ == cells_.size()) {
        count_ = 0;
        ++pass_;
    }
}

std::vector<uint32_t> WordMcuChip::StoredArray() const
{
    std::vector<uint32_t> cells(words_.begin(), words_.end());
    std::fill_n(cells.begin(), std::min<size_t>(kFirstWord, cells.size()), kNoStoredCell);
    return cells;
}

WordMcuChip::WordMcuChip(uint16_t identification, bool shortCommands)
    : SimChip(kPins, {kVccPin}, {kGndPin}),
      id(identification),
      words_(kWords, 0xFFFF),
      shortCommands_(shortCommands)
{
}

int32_t WordMcuChip::MaxMillivolts(int packagePin) const
{
    return packagePin == kWordVppPinA || packagePin == kWordVppPinB ? kRatingMv : 7000;
}

// Works on levels, with no settling time. Losing any of the three drops the command, so a new one
// is needed once they return.
void WordMcuChip::Sense(const ChipView& view)
{
    inMode_ = view.SupplyMillivolts() >= kPoweredMv && view.Millivolts(kWordVppPinA) >= kEntryMv &&
              view.Millivolts(kWordVppPinB) >= kEntryMv;
    if (!inMode_)
        state_ = State::Idle;
}

// Every read or program command goes back to 1040h, so reading back after programming begins at
// the first word. An unknown command, including the other kind's, leaves the part idle.
void WordMcuChip::Command(uint16_t command)
{
    if (!inMode_)
        return;
    const uint16_t read = shortCommands_ ? 0x0080 : 0x2080;
    const uint16_t program = shortCommands_ ? 0xA080 : 0x2081;
    if (command == 0x0070) {
        state_ = State::Identify;
    } else if (command == read || command == program) {
        state_ = command == read ? State::Read : State::Program;
        next_ = kFirstWord;
    } else {
        state_ = State::Idle;
    }
}

// Only a read that returns a stored word moves the address on; identification can be repeated.
uint16_t WordMcuChip::ReadStrobe()
{
    if (!inMode_)
        return 0xFFFF;
    if (state_ == State::Identify)
        return id;
    if (state_ != State::Read || next_ >= kWords)
        return 0xFFFF;
    return words_[next_++];
}

// next_ is wider than 16 bits, so after FFFFh it rests at 10000h and further strobes are ignored
// instead of wrapping to word 0.
void WordMcuChip::WriteStrobe(uint16_t word, uint64_t lowNs)
{
    constexpr uint64_t kWriteMinNs = 450'000;
    if (!inMode_ || state_ != State::Program || next_ >= kWords)
        return;
    // Recorded before the strobe length and the dead word are tested, so the range covers
    // addresses strobed even where the word did not change.
    lowest_ = std::min(lowest_, next_);
    highest_ = std::max(highest_, next_);
    if (static_cast<int64_t>(next_) != deadWord && lowNs >= kWriteMinNs)
        words_[next_] = word;
    ++next_;
}

std::unique_ptr<SimChip> MakeStreamMcuChip(const DeviceRecord& device)
{
    switch (device.AlgorithmNumber) {
    case AlgCounterLoaderMcu133:
    case AlgCounterLoaderMcu134:
    case AlgCounterLoaderMcu135: return MakeCounterLoaderChip(device);
    case AlgEeMorMcu: return std::make_unique<EeMorChip>();
    case AlgSelfVerifyMcu:
        // Memory is capped at 10000h bytes, and the entry pin is 13 for Variant 0 and 8 for the
        // others.
        return std::make_unique<SelfVerifyChip>(device.DeviceSize <= 0x10000 ? device.DeviceSize : 0x10000,
                                                device.Variant == 0 ? 13 : 8);
    case AlgWordMcu:
        // The part of row 5 (898Ch) is the one kind with the short read and
        // program commands.
        return std::make_unique<WordMcuChip>(
            device.Variant < std::size(kWordMcuIds) ? kWordMcuIds[device.Variant] : 0x0000, device.Variant == 5);
    case AlgSyncSerialMcu: return MakeSyncSerialChip(device);
    default: return nullptr;
    }
}

} // namespace velora::sim
