// SPDX-License-Identifier: GPL-3.0-or-later
#include "sim/mcu/pic_chip.h"

#include <algorithm>

namespace velora::sim {

namespace {

// clang-format off
struct PersonalityRow {
    int algorithm;
    PicPersonality personality;
};
// The parts of the demo library: 18-pin parts with MCLR on pin 4, Vdd on 14 and
// Vss on 5, and 8-pin parts with MCLR on pin 4, Vdd on 1 and Vss on 8. The flash
// part writes a word in 4.5 ms and erases in 9.9 ms (5 and 11 ms less 10%); its
// code-protect bits are 4-13 of the configuration word, and the part of Variant 2
// keeps bit 7 apart as its data protection.
constexpr PersonalityRow kPersonalities[] = {
    // alg   name         pins Vdd Vss MCLR core             cells             words  data parity on 5  calib  min cycle  write      erase      code prot. data prot. its Variant
    {111, {"PIC16C71",    18,  14,  5,  4,  PicCore::Bits14, PicCells::Eprom,  0x400,  0, false,  5,   false, 90'000,    0,         0}},
    {112, {"PIC16F84",    18,  14,  5,  4,  PicCore::Bits14, PicCells::Flash,  0x400, 64, false, -1,   false, 0,         4'500'000, 9'900'000, 0x3FF0,    0,         2}},
    {114, {"PIC12C508",    8,   1,  8,  4,  PicCore::Bits12, PicCells::Eprom,  0x200,  0, false, -1,   true,  90'000,    0,         0}},
    {115, {"PIC12C671",    8,   1,  8,  4,  PicCore::Bits14, PicCells::Eprom,  0x400,  0, false, -1,   true,  90'000,    0,         0}},
};
// clang-format on

constexpr uint32_t kConfigAreaStart = 0x2000;
// The end is exclusive: a counter in the configuration area goes from 3FFFh back to 2000h, never
// to 4000h.
constexpr uint32_t kConfigAreaEnd = 0x4000;
constexpr uint32_t kProgramArea14 = 0x2000;
constexpr uint32_t kAddressSpace12 = 0x1000;
constexpr int kCommandBits = 6;
// The data-protect bit of the parts that keep one apart from code protection.
constexpr uint16_t kDataProtectBit = 0x0080;

// The oscillator calibration a part is made with: MOVLW 5Ah (12-bit) or RETLW 5Ah
// (14-bit), as the parts keep it.
constexpr uint16_t kCalibration12 = 0x0C5A;
constexpr uint16_t kCalibration14 = 0x345A;

// Takes every second bit of the word from firstBit on and gives 1 when an odd number of them is
// set. For 0007h the even bits 0 and 2 give 0, and the odd bit 1 gives 1.
int Parity(uint32_t v, int firstBit)
{
    int bits = 0;
    for (int b = firstBit; b < 16; b += 2)
        bits += (v >> b) & 1;
    return bits & 1;
}

} // namespace

PicPersonality PicPersonalityOfVariant(const PicPersonality& part, int variant)
{
    PicPersonality p = part;
    // The test for >= 0 keeps -1 meaning "no such Variant", even if a caller passes -1 as the
    // variant.
    p.parityFrames = part.parityVariant >= 0 && variant == part.parityVariant;
    if (part.dataProtectVariant >= 0 && variant == part.dataProtectVariant) {
        // Bit 7 moves from one mask to the other, so clearing it protects the data EEPROM alone:
        // 3FF0h becomes 3F70h for code and 0080h for data.
        p.codeProtectBits = static_cast<uint16_t>(part.codeProtectBits & ~kDataProtectBit);
        p.dataProtectBits = kDataProtectBit;
    }
    return p;
}

// The result points into the constant table, so it stays valid for the whole run and the caller
// must not free it.
const PicPersonality* PicPersonalityFor(int algorithm)
{
    for (const PersonalityRow& row : kPersonalities)
        if (row.algorithm == algorithm)
            return &row.personality;
    return nullptr;
}

std::unique_ptr<PicChip> CreatePicChip(int algorithm)
{
    // The chip gets the table row as it stands; what depends on a Variant comes only from
    // PicPersonalityOfVariant.
    const PicPersonality* p = PicPersonalityFor(algorithm);
    return p ? std::make_unique<PicChip>(*p) : nullptr;
}

PicChip::PicChip(const PicPersonality& personality)
    : SimChip(personality.pinCount, {personality.vddPin}, {personality.vssPin}),
      writeNs(personality.writeNs),
      eraseNs(personality.eraseNs),
      p_(personality),
      program_(personality.programWords, BlankWord()),
      programCycles_(personality.programWords, 0),
      config_(BlankWord()),
      data_(personality.dataBytes, 0xFF),
      dataMask_(personality.dataBytes > 0 ? personality.dataBytes - 1u : 0u)
{
    ids_.fill(BlankWord());
    if (p_.calibratedLastWord && !program_.empty()) {
        // The value is also kept apart from the program memory, so Calibration() still gives it
        // after the last word has been changed.
        calibration_ = p_.core == PicCore::Bits12 ? kCalibration12 : kCalibration14;
        program_.back() = calibration_;
    }
}

uint32_t PicChip::IdAddress(int k) const
{
    // The mask keeps k in 0-3. With 200h program words the 12-bit core has its ID words at
    // 200h-203h.
    return (p_.core == PicCore::Bits12 ? p_.programWords : kConfigAreaStart) + static_cast<uint32_t>(k & 3);
}

void PicChip::Sense(const ChipView& view)
{
    const uint64_t now = view.NowNs();
    // Settle comes before the new levels are looked at: a write whose time has already run out
    // must land even when this same call ends programming mode, which drops whatever is still
    // pending.
    Settle(now);
    supplyMv_ = view.SupplyMillivolts();
    mclrMv_ = view.Millivolts(p_.mclrPin);
    const bool mode = supplyMv_ >= kReadSupplyMinMv && supplyMv_ <= kSupplyMaxMv && mclrMv_ >= kEntryMinMv;
    if (mode && !programMode_)
        EnterProgrammingMode();
    else if (!mode && programMode_)
        LeaveProgrammingMode();
    // levelsOkSinceNs_ moves only when the levels turn good, not while they stay good.
    // EndProgramming compares it with the start of the cycle to notice a dip that has since
    // recovered.
    const bool ok = CycleLevels();
    if (ok && !levelsOk_)
        levelsOkSinceNs_ = now;
    levelsOk_ = ok;
}

bool PicChip::CycleLevels() const
{
    return programMode_ && supplyMv_ >= kProgramSupplyMinMv && supplyMv_ <= kProgramSupplyMaxMv &&
           mclrMv_ >= kVppMinMv && mclrMv_ <= kVppMaxMv;
}

int32_t PicChip::MaxMillivolts(int packagePin) const
{
    return packagePin == p_.mclrPin ? kMclrRatingMv : 7000;
}

void PicChip::EnterProgrammingMode()
{
    programMode_ = true;
    pc_ = p_.core == PicCore::Bits12 ? kAddressSpace12 - 1 : 0;
    configArea_ = false;
    phase_ = Phase::Command;
    bit_ = 0;
    shift_ = 0;
    // With no latch loaded since entry, a flash write or an EPROM cycle is refused instead of
    // using a value from an earlier session.
    latch_ = Latch::None;
    cycleOpen_ = false;
    eraseSetup_ = 0;
}

void PicChip::LeaveProgrammingMode()
{
    programMode_ = false;
    // What was still being written is lost with the programming mode.
    writePending_ = false;
    erasePending_ = false;
    // An EPROM cycle still open here is dropped without being counted or refused; a later command
    // 14 finds no open cycle and does nothing.
    cycleOpen_ = false;
    phase_ = Phase::Command;
    bit_ = 0;
}

// Self-timed operations have no timer of their own. They take effect at the first Sense or Clock
// at or after pendingDoneNs_, so until then the cells still show their old contents.
void PicChip::Settle(uint64_t nowNs)
{
    if (!(writePending_ || erasePending_) || nowNs < pendingDoneNs_)
        return;
    if (erasePending_) {
        erasePending_ = false;
        ++bulkErases_;
        // The erase blanks the cells but leaves their cycle counts, so CyclesAt keeps counting
        // across erases.
        std::fill(program_.begin(), program_.end(), BlankWord());
        std::fill(data_.begin(), data_.end(), uint8_t{0xFF});
        ids_.fill(BlankWord());
        config_ = BlankWord();
        return;
    }
    writePending_ = false;
    ++counted_;
    if (pendingLatch_ == Latch::Data) {
        if (!data_.empty())
            data_[pendingAddress_ & dataMask_] = static_cast<uint8_t>(pendingValue_);
        return;
    }
    // A write to an address that holds no cell has been counted above but changes nothing.
    const Cell cell = CellAt(pendingAddress_);
    if (!cell.word)
        return;
    ++*cell.cycles;
    // Unlike an EPROM cycle, this replaces the whole word, so bits can return to 1. Stuck bits are
    // forced to 1 whatever the data.
    uint16_t value = static_cast<uint16_t>((pendingValue_ | cell.stuck) & BlankWord());
    if (pendingAddress_ == ConfigAddress()) {
        // A protect bit once 0 stays 0 until the bulk erase.
        const auto protect = static_cast<uint16_t>(p_.codeProtectBits | p_.dataProtectBits);
        // Unprotected bits take the new value, and protect bits are ANDed with the old one. With
        // protect bits 3FF0h and 000Fh stored, writing 3FFFh leaves 000Fh.
        value = static_cast<uint16_t>((value & ~protect) | (value & *cell.word & protect));
    }
    *cell.word = value;
}

bool PicChip::Clock(bool line, bool programmerDrives, uint64_t nowNs)
{
    const bool driven = programmerDrives && line;
    if (!programMode_)
        return driven;
    // Settling first lets a command completed by this very clock, such as a read, see a write that
    // has just finished.
    Settle(nowNs);
    if (phase_ == Phase::DataOut) {
        // While a frame goes out the programmer's level is ignored, and the bits leave least
        // significant first.
        const bool out = (out_ >> bit_) & 1;
        if (++bit_ == FrameBits()) {
            phase_ = Phase::Command;
            bit_ = 0;
        }
        return out;
    }
    // A line nobody drives shifts in as 0. Command 6 arrives as 0, 1, 1, 0, 0, 0.
    shift_ |= static_cast<uint32_t>(driven) << bit_;
    ++bit_;
    if (phase_ == Phase::Command && bit_ == kCommandBits) {
        const int command = static_cast<int>(shift_ & 0x3F);
        bit_ = 0;
        shift_ = 0;
        Execute(command, nowNs);
    } else if (phase_ == Phase::DataIn && bit_ == FrameBits()) {
        const uint32_t frame = shift_;
        phase_ = Phase::Command;
        bit_ = 0;
        shift_ = 0;
        FrameIn(frame);
    }
    return driven;
}

void PicChip::Execute(int command, uint64_t nowNs)
{
    const bool flash = p_.cells == PicCells::Flash;
    // The switch needs eraseSetup_ still unchanged, because BeginProgramming looks there for the
    // armed erase. It is replaced after the switch, so any command other than the next step of the
    // sequence disarms it.
    const int setup = eraseSetup_;
    switch (command) {
    case 0:
        // On the 12-bit core this call does nothing, yet the data frame is still taken, which
        // keeps the serial interface in step.
        EnterConfigurationArea();
        phase_ = Phase::DataIn;
        latch_ = Latch::Program;
        break;
    case 2:
        phase_ = Phase::DataIn;
        latch_ = Latch::Program;
        break;
    case 3:
        // On a part without data EEPROM the interface stays in the command phase, so the next bits
        // are read as a command.
        if (!data_.empty()) {
            phase_ = Phase::DataIn;
            latch_ = Latch::Data;
        }
        break;
    case 4:
        // The word is captured when the command completes; later changes to the cell do not alter
        // a frame already being sent.
        out_ = FrameOf(ReadAtCounter());
        phase_ = Phase::DataOut;
        break;
    case 5:
        if (!data_.empty()) {
            out_ = FrameOf(ReadDataAtCounter());
            phase_ = Phase::DataOut;
        }
        break;
    case 6: IncrementCounter(); break;
    case 8: BeginProgramming(nowNs); break;
    case 14: EndProgramming(nowNs); break;
    default: break;
    }
    // The bulk erase is armed by command 7 right after command 1, for the command
    // right after them.
    eraseSetup_ = !flash ? 0 : command == 1 ? 1 : command == 7 && setup == 1 ? 2 : 0;
}

// The frame's bit 0 is the start bit. Data begins at bit 1, or at bit 3 behind the two parity
// bits. The start and stop bits are not checked.
void PicChip::FrameIn(uint32_t frame)
{
    uint32_t value = 0;
    if (p_.parityFrames) {
        value = (frame >> 3) & 0x3FFF;
        if (static_cast<int>((frame >> 1) & 1) != Parity(value, 0) ||
            static_cast<int>((frame >> 2) & 1) != Parity(value, 1)) {
            ++parityErrors_;
            // Clearing the latch makes a following write or cycle be refused, so a damaged frame
            // cannot program the previous value again.
            latch_ = Latch::None;
            return;
        }
    } else {
        value = (frame >> 1) & 0x3FFF;
    }
    if (latch_ == Latch::Data)
        LoadDataLatch(static_cast<uint8_t>(value));
    else
        LoadProgramLatch(static_cast<uint16_t>(value));
}

void PicChip::LoadProgramLatch(uint16_t value)
{
    latch_ = Latch::Program;
    latchValue_ = static_cast<uint16_t>(value & BlankWord());
}

void PicChip::LoadDataLatch(uint8_t value)
{
    latch_ = data_.empty() ? Latch::None : Latch::Data;
    latchValue_ = value;
}

uint32_t PicChip::FrameOf(uint16_t value) const
{
    if (!p_.parityFrames)
        return static_cast<uint32_t>(value) << 1;
    const uint32_t v = value & 0x3FFFu;
    // The start and stop bits go out as 0. For 0001h the data gives 8 and the even-bit parity
    // gives 2, so the frame is 0000Ah.
    return (v << 3) | static_cast<uint32_t>(Parity(v, 1) << 2) | static_cast<uint32_t>(Parity(v, 0) << 1);
}

void PicChip::EnterConfigurationArea()
{
    if (programMode_ && p_.core == PicCore::Bits14) {
        configArea_ = true;
        pc_ = kConfigAreaStart;
    }
}

void PicChip::IncrementCounter()
{
    if (!programMode_)
        return;
    if (p_.core == PicCore::Bits12) {
        pc_ = (pc_ + 1) & (kAddressSpace12 - 1);
    } else if (configArea_) {
        pc_ = pc_ + 1 == kConfigAreaEnd ? kConfigAreaStart : pc_ + 1;
    } else {
        // The counter wraps from 1FFFh to 0, so incrementing alone never reaches the configuration
        // area.
        pc_ = (pc_ + 1) & (kProgramArea14 - 1);
    }
}

bool PicChip::IsProgramWord(uint32_t address) const
{
    return address < p_.programWords && (p_.core == PicCore::Bits12 || address < kProgramArea14);
}

uint16_t PicChip::ReadAtCounter() const
{
    // Protection hides program words only: ID words and the configuration word still read
    // normally, and Word() bypasses it altogether.
    return IsProgramWord(pc_) && CodeProtected() ? 0x0000 : Word(pc_);
}

// Reads, programming and the test accessors all find their cell here, so the address map is
// decided in one place. Callers must check for a null word, which marks an address with nothing
// behind it.
PicChip::Cell PicChip::CellAt(uint32_t address)
{
    // A cell of any word can be broken: a program word, an ID word or the
    // configuration word.
    const uint16_t stuck = address == stuckAddress ? stuckMask : 0;
    if (IsProgramWord(address))
        return {&program_[address], &programCycles_[address], stuck};
    for (int k = 0; k < 4; ++k)
        if (address == IdAddress(k))
            return {&ids_[static_cast<size_t>(k)], &idCycles_[static_cast<size_t>(k)], stuck};
    if (address == ConfigAddress())
        return {&config_, &configCycles_, stuck};
    return {};
}

uint16_t PicChip::Word(uint32_t address) const
{
    // The cast is sound because the cell is only read through the pointer.
    Cell cell = const_cast<PicChip*>(this)->CellAt(address);
    return cell.word ? *cell.word : 0;
}

void PicChip::SetWord(uint32_t address, uint16_t value)
{
    if (Cell cell = CellAt(address); cell.word)
        *cell.word = static_cast<uint16_t>(value & BlankWord());
}

void PicChip::SetDataByte(uint32_t index, uint8_t value)
{
    if (!data_.empty())
        data_[index & dataMask_] = value;
}

uint32_t PicChip::CyclesAt(uint32_t address) const
{
    Cell cell = const_cast<PicChip*>(this)->CellAt(address);
    return cell.cycles ? *cell.cycles : 0;
}

void PicChip::BeginProgramming(uint64_t nowNs)
{
    if (!programMode_)
        return;
    if (p_.cells == PicCells::Eprom) {
        // Nothing is checked at the start; EndProgramming judges the whole cycle, levels and
        // length together.
        cycleOpen_ = true;
        cycleStartNs_ = nowNs;
    } else if (eraseSetup_ == 2) {
        // The bulk erase runs only from the configuration word.
        if (CycleLevels() && configArea_ && pc_ == ConfigAddress()) {
            erasePending_ = true;
            pendingDoneNs_ = nowNs + eraseNs;
        } else {
            ++refused_;
        }
    } else {
        StartWrite(nowNs);
    }
}

void PicChip::EndProgramming(uint64_t nowNs)
{
    if (!cycleOpen_ || p_.cells != PicCells::Eprom)
        return;
    cycleOpen_ = false;
    // Good levels now are not enough: they must also have held since the cycle began. With a
    // 90,000 ns minimum, a cycle begun at 10,000 ns counts from 100,000 ns on.
    if (!levelsOk_ || levelsOkSinceNs_ > cycleStartNs_ || !CycleLevels() || nowNs < cycleStartNs_ + p_.minCycleNs ||
        latch_ != Latch::Program) {
        ++refused_;
        return;
    }
    const Cell cell = CellAt(pc_);
    ++counted_;
    if (!cell.word)
        return;
    ++*cell.cycles;
    // With cyclesNeeded at 3, the first two cycles are counted but leave the word alone, and the
    // third programs it. The AND can only clear bits, and stuck bits are kept as they were.
    if (*cell.cycles >= static_cast<uint32_t>(cyclesNeeded))
        *cell.word = static_cast<uint16_t>(*cell.word & (latchValue_ | cell.stuck));
}

void PicChip::StartWrite(uint64_t nowNs)
{
    // Code protection blocks writes to program words but not to ID words or the configuration
    // word.
    const bool isProtected = latch_ == Latch::Data ? DataProtected() : IsProgramWord(pc_) && CodeProtected();
    if (!CycleLevels() || latch_ == Latch::None || isProtected) {
        ++refused_;
        return;
    }
    writePending_ = true;
    pendingDoneNs_ = nowNs + writeNs;
    // Address, latch kind and value are copied now, so moving the counter or loading the latch
    // during the write time does not redirect the write.
    pendingAddress_ = latch_ == Latch::Data ? (pc_ & dataMask_) : pc_;
    pendingLatch_ = latch_;
    pendingValue_ = latchValue_;
}

} // namespace velora::sim
