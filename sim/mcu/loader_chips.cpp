// SPDX-License-Identifier: GPL-3.0-or-later
#include "sim/mcu/loader_chips.h"

#include <algorithm>
#include <sstream>

namespace velora::sim {

namespace {

// Models two CPUs that do nothing until they have received a complete, matching program.
// ProgramCpu collects and checks the program, then keeps the memory, the busy time and the
// unfinished byte; the two derived chips decide when bytes may reach it. Their Sense methods turn
// pin voltages into flags that the handshake methods test later, so Sense must run before a reset
// release or data byte that relies on a new level. Time enters only as nowNs arguments: nothing
// completes by itself, and finished work is noticed at the next call that looks.
constexpr uint32_t kMemoryBytes = 0x10000;
constexpr int32_t kReadSupplyMinMv = 2000;
constexpr int32_t kSupplyMaxMv = 6500;
constexpr int32_t kProgramSupplyMinMv = 4500;
// The programming pins are rated at 14 V.
constexpr int32_t kHighPinRatingMv = 14000;
constexpr int32_t kPinRatingMv = 7000;

uint8_t Filler(size_t i)
{
    // Setting bit 0 keeps the filler from being zero, so the zeros of a short section cannot match
    // it. Position 5 gives 5 x 37 + 11 = C4h, hence C5h.
    return static_cast<uint8_t>(((i * 37 + 11) & 0xFF) | 1);
}

ProgramPass PassNamed(const std::string& word)
{
    if (word == "READ")
        return ProgramPass::Read;
    if (word == "PROGRAM")
        return ProgramPass::Program;
    if (word == "ERASE")
        return ProgramPass::Erase;
    if (word == "SECURE")
        return ProgramPass::Secure;
    return ProgramPass::None;
}

/// The tag of a received program, and whether every byte after it follows the
/// filler pattern.
bool ParseProgram(const std::vector<uint8_t>& program, ProgramTag& tag)
{
    const auto nul = std::find(program.begin(), program.end(), uint8_t{0});
    if (nul == program.end())
        return false;
    std::istringstream words(std::string(program.begin(), nul));
    std::string pass;
    words >> tag.kind >> pass;
    tag.pass = PassNamed(pass);
    for (int n; words >> n;)
        tag.numbers.push_back(n);
    // Positions count from the start of the program, tag included. After "LOADER READ 131" the NUL
    // is at 15 and the filler starts at position 16 with 5Bh.
    for (size_t i = static_cast<size_t>(nul - program.begin()) + 1; i < program.size(); ++i)
        if (program[i] != Filler(i))
            return false;
    return tag.pass != ProgramPass::None;
}

} // namespace

std::vector<uint8_t> MakeProgramSection(const std::string& tag, size_t length)
{
    std::vector<uint8_t> bytes(tag.begin(), tag.end());
    bytes.push_back(0);
    for (size_t i = bytes.size(); i < length; ++i)
        bytes.push_back(Filler(i));
    // Cuts the section when tag and NUL are longer than `length`; a section that loses its NUL
    // this way is refused by ParseProgram.
    bytes.resize(length);
    return bytes;
}

ProgramCpu::ProgramCpu(int pinCount, std::vector<int> vccPins, std::vector<int> gndPins,
                       std::vector<PartWindow> windows, uint8_t epromBlank)
    : SimChip(pinCount, std::move(vccPins), std::move(gndPins)),
      memory_(kMemoryBytes, epromBlank),
      windows_(std::move(windows)),
      epromBlank_(epromBlank)
{
    // The walks of both chips go through the windows in vector order, so ascending addresses
    // depend on this sort.
    std::sort(windows_.begin(), windows_.end(),
              [](const PartWindow& a, const PartWindow& b) { return a.start < b.start; });
    for (const PartWindow& w : windows_)
        if (w.eeprom)
            for (uint32_t a = w.start; a <= w.end && a < kMemoryBytes; ++a)
                memory_[a] = 0xFF;
}

bool ProgramCpu::InEeprom(uint32_t address) const
{
    return std::any_of(windows_.begin(), windows_.end(),
                       [address](const PartWindow& w) { return w.eeprom && address >= w.start && address <= w.end; });
}

// Leaves the byte at work and the counters alone; undoing unfinished work is left to LevelsGone.
// Clearing paceStarted_ lets the first byte of the next program come at any time.
void ProgramCpu::ResetProgram()
{
    program_.clear();
    running_ = ProgramPass::None;
    busyUntilNs_ = 0;
    paceStarted_ = false;
}

void ProgramCpu::TakeProgramByte(uint8_t b, size_t length, const char* kind, int number)
{
    // A refused program stays in program_ at full length, so later bytes are ignored here until
    // ResetProgram empties it.
    if (running_ != ProgramPass::None || program_.size() >= length)
        return;
    program_.push_back(b);
    ++received_;
    if (program_.size() < length)
        return;
    ProgramTag tag;
    const bool whole = ParseProgram(program_, tag);
    const bool mine = std::find(tag.numbers.begin(), tag.numbers.end(), number) != tag.numbers.end();
    if (!whole || tag.kind != kind || !mine) {
        ++refused_;
        return;
    }
    running_ = tag.pass;
    ++started_programs_;
}

bool ProgramCpu::AtWork(uint64_t nowNs)
{
    // Work ends lazily, when somebody asks. A true result also counts a lost byte, so this is not
    // a plain query; nested calls with the same nowNs count once, because the outer one returns
    // early.
    if (working_ && nowNs >= workEndNs_)
        working_ = false;
    if (working_)
        ++lost_;
    return working_;
}

void ProgramCpu::LevelsGone(uint64_t nowNs)
{
    // ProgramByte and EraseByte change the cell at once, so taking back unfinished work means
    // restoring the saved byte. Clearing working_ makes repeated calls harmless.
    if (working_ && nowNs < workEndNs_) {
        memory_[workAddress_] = workOld_;
        ++undone_;
    }
    working_ = false;
}

bool ProgramCpu::AtPace(uint64_t nowNs, uint64_t paceNs)
{
    // With a pace of 1000 ns and bytes at 0, 600 and 1200 ns, the second and the third are both
    // lost, the third being 600 ns after the second.
    const bool atPace = !paceStarted_ || nowNs - lastProgramByteNs_ >= paceNs;
    // A lost byte does not hold the part back: the pace runs from the last
    // byte that came, taken or not.
    paceStarted_ = true;
    lastProgramByteNs_ = nowNs;
    if (!atPace)
        ++lost_;
    return atPace;
}

void ProgramCpu::ProgramByte(uint32_t address, uint8_t value, uint64_t nowNs, WorkTime time)
{
    address &= 0xFFFF;
    working_ = true;
    workAddress_ = address;
    workOld_ = memory_[address];
    // The knob replaces the busy time but can only lengthen the work. With a busy time of 100 and
    // work of 500, a knob of 300 gives 300 and 500, and one of 800 gives 800 for both.
    const uint64_t busyNs = busyNeededNs ? busyNeededNs : time.busyNs;
    workEndNs_ = nowNs + std::max(time.workNs, busyNeededNs);
    busyUntilNs_ = nowNs + busyNs;
    // Stuck bits keep the blank value of their memory type: they are set for EEPROM and FFh-blank
    // EPROM, and left out of the OR for 00h-blank EPROM. There a cell of 0Fh given 30h becomes
    // 3Fh.
    const uint8_t stuck = address == stuckAddress ? stuckMask : 0;
    if (InEeprom(address))
        memory_[address] = static_cast<uint8_t>(value | stuck);
    else if (epromBlank_ == 0x00)
        memory_[address] = static_cast<uint8_t>(memory_[address] | (value & ~stuck));
    else
        memory_[address] = static_cast<uint8_t>(memory_[address] & (value | stuck));
    written_.emplace_back(address, nowNs);
}

void ProgramCpu::EraseByte(uint32_t address, uint64_t nowNs, WorkTime time)
{
    address &= 0xFFFF;
    // Set before the EEPROM test, so an EPROM address still takes the ready flag down for its time
    // although its byte stays unchanged.
    busyUntilNs_ = nowNs + time.busyNs;
    if (!InEeprom(address))
        return;
    working_ = true;
    workAddress_ = address;
    workOld_ = memory_[address];
    workEndNs_ = nowNs + time.workNs;
    memory_[address] = 0xFF;
    ++erased_;
}

// ---------------------------------------------------------------------------
// Loader CPU

std::vector<uint32_t> LoaderCpuChip::StoredArray() const
{
    // `memory` is the public list of windows, not the byte array memory_ of the base class.
    if (memory.empty())
        return ProgramCpu::StoredArray();
    std::vector<uint32_t> cells(kMemoryBytes, kNoStoredCell);
    for (const PartWindow& w : memory)
        for (uint32_t a = w.start; a <= w.end && a < kMemoryBytes; ++a)
            cells[a] = Byte(a);
    return cells;
}

LoaderCpuChip::LoaderCpuChip(const LoaderCpuPersonality& personality, std::vector<int> vccPins,
                             std::vector<int> gndPins, std::vector<PartWindow> windows, uint8_t epromBlank)
    : ProgramCpu(48, std::move(vccPins), std::move(gndPins), std::move(windows), epromBlank),
      p_(personality)
{
    // The parts whose read-type loaders hand each byte over behind the ready
    // flag: the one that walks its windows and the nibble one.
    readyInRead_ = p_.steps || p_.nibbles;
}

void LoaderCpuChip::Sense(const ChipView& view)
{
    const int32_t supply = view.SupplyMillivolts();
    const bool powered = supply >= kReadSupplyMinMv && supply <= kSupplyMaxMv;
    const int32_t entryMv = view.Millivolts(p_.entryPin);
    // Requires a powered part, so losing the supply also ends the loader mode below.
    entry_ = powered && entryMv >= p_.entryMinMv && entryMv <= p_.entryMaxMv;
    // The mode holds while the entry level does; it is entered only as the
    // reset is released (ResetLine).
    if (!entry_ && mode_) {
        mode_ = false;
        ResetProgram();
    }
    if (!powered)
        ResetProgram();
    const auto inVppWindow = [&](int pin) {
        const int32_t mv = view.Millivolts(pin);
        return mv >= p_.vppMinMv && mv <= p_.vppMaxMv;
    };
    programLevels_ = entry_ && supply >= kProgramSupplyMinMv && inVppWindow(p_.vppPin) &&
                     (p_.vppPin2 == 0 || inVppWindow(p_.vppPin2));
    eraseLevels_ = entry_ && (!p_.eraseNeedsVpp || inVppWindow(p_.vppPin));
    // The levels that matter depend on the running pass. If the entry level went, ResetProgram has
    // already set running_ to None, so programLevels_ is tested; it is false without the entry
    // level, and an unfinished erase is undone too.
    if (!(running_ == ProgramPass::Erase ? eraseLevels_ : programLevels_))
        LevelsGone(view.NowNs());
}

void LoaderCpuChip::ResetLine(bool released, uint64_t nowNs)
{
    // Uses the entry level from the last Sense. Raising that level after the release does not
    // enter the mode; the reset must go low and be released again. The nibble, address and walk
    // phases restart here, while address_ keeps its value.
    if (released && !released_ && entry_) {
        mode_ = true;
        ResetProgram();
        received_ = 0;
        highNext_ = true;
        lowNibbleNext_ = true;
        readHighNext_ = false;
        stepStarted_ = false;
    }
    if (!released && released_) {
        LevelsGone(nowNs);
        mode_ = false;
        ResetProgram();
    }
    released_ = released;
}

int32_t LoaderCpuChip::MaxMillivolts(int packagePin) const
{
    const bool high = packagePin == p_.entryPin || packagePin == p_.vppPin || packagePin == p_.vppPin2;
    return high ? p_.highRatingMv : kPinRatingMv;
}

void LoaderCpuChip::LoaderByte(uint8_t b, uint64_t nowNs)
{
    if (mode_ && running_ == ProgramPass::None && AtPace(nowNs, p_.loaderPaceNs))
        TakeProgramByte(b, static_cast<size_t>(p_.loaderBytes), "LOADER", p_.algorithm);
    // The secure loader needs no further handshake: its last byte starts it and secures the part
    // at once. ResetProgram does not clear secured_, so it outlasts resets and power cycles.
    if (running_ == ProgramPass::Secure)
        secured_ = true;
}

void LoaderCpuChip::AddressHigh(uint8_t b, uint64_t nowNs)
{
    if (AtWork(nowNs))
        return;
    address_ = (address_ & 0x00FF) | static_cast<uint32_t>(b) << 8;
}

void LoaderCpuChip::AddressLow(uint8_t b, uint64_t nowNs)
{
    if (AtWork(nowNs))
        return;
    address_ = (address_ & 0xFF00) | b;
    // The low byte triggers the erase, so the high byte must be sent first: 12h, then 34h erases
    // 1234h.
    if (running_ == ProgramPass::Erase && Ready(nowNs) && eraseLevels_)
        EraseByte(address_, nowNs, p_.erase);
}

void LoaderCpuChip::AddressByte(uint8_t b, uint64_t nowNs)
{
    if (AtWork(nowNs))
        return;
    if (highNext_)
        AddressHigh(b, nowNs);
    else
        AddressLow(b, nowNs);
    // Reached only when the byte was not lost, so a byte sent during work does not swap the high
    // and low order.
    highNext_ = !highNext_;
}

void LoaderCpuChip::DataNibble(uint8_t v, uint64_t nowNs)
{
    if (AtWork(nowNs))
        return;
    if (lowNibbleNext_) {
        nibble_ = v & 0x0F;
    } else {
        // The second nibble completes the byte and passes it to Data: 5h, then Ah programs A5h.
        Data(static_cast<uint8_t>(nibble_ | (v & 0x0F) << 4), nowNs);
    }
    lowNibbleNext_ = !lowNibbleNext_;
}

uint8_t LoaderCpuChip::ReadNibble(uint64_t nowNs)
{
    // The byte is fetched once, with its low nibble, and kept for the high one. A second Read
    // would move a stepping part on and mix two bytes.
    if (!readHighNext_)
        readByte_ = Read(nowNs);
    const uint8_t nibble = readHighNext_ ? readByte_ >> 4 : readByte_ & 0x0F;
    readHighNext_ = !readHighNext_;
    return nibble;
}

bool LoaderCpuChip::NextStepped(uint32_t& address)
{
    if (!p_.steps) {
        address = address_;
        return true;
    }
    if (windows_.empty())
        return false;
    // The first call gives the start of the lowest window without advancing. With windows
    // 0100h-01FFh and 0800h-08FFh, the address after 01FFh is 0800h, and after 08FFh the walk
    // stays at its end.
    if (!stepStarted_) {
        stepStarted_ = true;
        stepWindow_ = 0;
        stepAddress_ = windows_.front().start;
    } else if (stepAddress_ < windows_[stepWindow_].end) {
        ++stepAddress_;
    } else if (stepWindow_ + 1 < windows_.size()) {
        stepAddress_ = windows_[++stepWindow_].start;
    } else {
        return false;
    }
    address = stepAddress_;
    return true;
}

void LoaderCpuChip::Data(uint8_t b, uint64_t nowNs)
{
    uint32_t address = 0;
    // NextStepped must stay last in this test: it advances the walk, and a byte refused for
    // another reason must not use up an address.
    if (running_ != ProgramPass::Program || AtWork(nowNs) || !Ready(nowNs) || !NextStepped(address))
        return;
    const WorkTime time = InEeprom(address) ? p_.eeprom : p_.eprom;
    if (programLevels_)
        ProgramByte(address, b, nowNs, time);
    else
        busyUntilNs_ = nowNs + time.busyNs;
}

uint8_t LoaderCpuChip::Read(uint64_t nowNs)
{
    uint32_t address = 0;
    if (running_ != ProgramPass::Read || AtWork(nowNs) || !NextStepped(address))
        return 0x00;
    // A secured part keeps its memory from the read loader.
    return secured_ ? 0x00 : Byte(address);
}

// ---------------------------------------------------------------------------
// Bootstrap CPU

std::vector<uint32_t> BootstrapChip::StoredArray() const
{
    std::vector<uint32_t> cells(kMemoryBytes, kNoStoredCell);
    for (const PartWindow& w : Windows())
        for (uint32_t a = w.start; a <= w.end && a < kMemoryBytes; ++a)
            cells[a] = Byte(a);
    return cells;
}

BootstrapChip::BootstrapChip(const BootstrapPersonality& personality, std::vector<int> vccPins,
                             std::vector<int> gndPins, std::vector<PartWindow> windows)
    : ProgramCpu(48, std::move(vccPins), std::move(gndPins), std::move(windows), 0xFF),
      p_(personality)
{
}

void BootstrapChip::Sense(const ChipView& view)
{
    const int32_t supply = view.SupplyMillivolts();
    const bool powered = supply >= kReadSupplyMinMv && supply <= kSupplyMaxMv;
    // released_ is kept, so a part whose power returns with the reset line still up does not start
    // until that line goes low and is released again.
    if (!powered) {
        ResetProgram();
        bootMode_ = false;
        started_ = false;
    }
    powered_ = powered;
    const int32_t vpp = view.Millivolts(p_.vppPin);
    programLevels_ = powered && supply >= kProgramSupplyMinMv && vpp >= p_.vppMinMv && vpp <= p_.vppMaxMv;
    if (!programLevels_)
        LevelsGone(view.NowNs());
    // Either the time has run out or the power has gone; EndErase tells the two apart by the
    // elapsed time.
    if (erasing_ && (!powered || view.NowNs() - eraseStartNs_ >= p_.eraseNs))
        EndErase(view.NowNs());
}

void BootstrapChip::EndErase(uint64_t nowNs)
{
    // The erase is done once it has had its time powered and out of reset;
    // cut short, the EEPROM keeps its bytes.
    if (!erasing_)
        return;
    erasing_ = false;
    // An erase cut short counts as one undone piece of work, whatever the size of the window.
    if (nowNs - eraseStartNs_ < p_.eraseNs) {
        ++undone_;
        return;
    }
    for (const PartWindow& w : windows_)
        if (w.eeprom)
            for (uint32_t a = w.start; a <= w.end; ++a)
                EraseByte(a, nowNs, {0, 0});
}

void BootstrapChip::Lines(uint8_t value, uint64_t nowNs)
{
    const bool released = value & 0x01;
    if (released && !released_ && powered_) {
        // Out of reset: the mode line chooses the bootstrap mode.
        ResetProgram();
        received_ = 0;
        started_ = false;
        walkStarted_ = false;
        // The mode line is sampled at this edge alone: 09h releases the reset into bootstrap mode,
        // 01h releases it without.
        bootMode_ = value & 0x08;
    }
    if (!released && released_) {
        // Settles an erase whose time has already passed even if Sense has not run since, so it is
        // completed and not lost with the reset.
        EndErase(nowNs);
        LevelsGone(nowNs);
        ResetProgram();
        bootMode_ = false;
        started_ = false;
    }
    released_ = released;
}

int32_t BootstrapChip::MaxMillivolts(int packagePin) const
{
    return packagePin == p_.vppPin ? kHighPinRatingMv : kPinRatingMv;
}

void BootstrapChip::SerialByte(uint8_t b, uint64_t nowNs)
{
    // AtPace comes last because it counts losses and moves the pace; bytes sent outside bootstrap
    // mode or to a running program do neither.
    if (!powered_ || !bootMode_ || running_ != ProgramPass::None || !AtPace(nowNs, p_.serialPaceNs))
        return;
    if (!started_) {
        // Other bytes before FFh are dropped, but they still set the pace for the next one. The
        // start byte itself is not counted in received_.
        started_ = b == 0xFF;
        return;
    }
    TakeProgramByte(b, static_cast<size_t>(p_.talkerBytes), "TALKER", p_.subtype);
    // Reached once per program, since the test at the top turns away bytes while a program runs.
    if (running_ == ProgramPass::Erase) {
        // The erase talker keeps the busy bit up until the EEPROM is erased.
        erasing_ = true;
        eraseStartNs_ = nowNs;
        busyUntilNs_ = nowNs + p_.eraseNs;
    }
}

bool BootstrapChip::Next(uint32_t& address)
{
    if (windows_.empty())
        return false;
    // walkStarted_ is cleared only when the reset is released, so one walk lasts for the whole run
    // of a talker.
    if (!walkStarted_) {
        walkStarted_ = true;
        walkWindow_ = 0;
        walkAddress_ = windows_.front().start;
    } else if (walkAddress_ < windows_[walkWindow_].end) {
        ++walkAddress_;
    } else if (walkWindow_ + 1 < windows_.size()) {
        walkAddress_ = windows_[++walkWindow_].start;
    } else {
        return false;
    }
    address = walkAddress_;
    return true;
}

void BootstrapChip::Data(uint8_t b, uint64_t nowNs)
{
    uint32_t address = 0;
    if (running_ != ProgramPass::Program || AtWork(nowNs) || !Ready(nowNs) || !Next(address))
        return;
    const WorkTime time = InEeprom(address) ? p_.eeprom : p_.eprom;
    if (programLevels_)
        ProgramByte(address, b, nowNs, time);
    else
        busyUntilNs_ = nowNs + time.busyNs;
}

uint8_t BootstrapChip::Read(uint64_t)
{
    uint32_t address = 0;
    // A successful call moves the walk on, so reading a byte twice is not possible within a run;
    // past the last window it gives 00h.
    if (running_ != ProgramPass::Read || !Next(address))
        return 0x00;
    return Byte(address);
}

} // namespace velora::sim
