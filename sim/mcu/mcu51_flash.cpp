// SPDX-License-Identifier: GPL-3.0-or-later
//
// The electrically erasable parts of Mcu51Chip. A write or erase that the part
// takes runs in virtual time: it lands when its time is up (Settle, called on
// every bus access and every change of the socket) and is lost when the supply
// goes first, as a real part loses a cell that was still being written. Cells
// go from 1 to 0 only; the chip erase sets them all to 1 again, clears the lock
// bits and erases the option byte.
#include "sim/mcu/mcu_chip.h"

#include <algorithm>

namespace velora::sim {

namespace {

constexpr int32_t kLogicHighMv = 1400;
constexpr int32_t kFiveVoltPinMaxMv = 7000;
// A write taken with the Vpp pin above this counts as one at the programming voltage.
constexpr int32_t kAboveLogicMv = 7500;
constexpr uint8_t kCommandProgram = 0x40;
constexpr uint8_t kCommandErase = 0x30;
constexpr uint64_t kForever = UINT64_MAX;

bool Within(int32_t mv, int32_t min, int32_t max)
{
    return mv >= min && mv <= max;
}

} // namespace

bool Mcu51Chip::FiveVoltPart() const
{
    return p_.flash.write == Mcu51Write::Strobed && signature[2] != 0xFF;
}

int32_t Mcu51Chip::ProgramSupplyMinMv() const
{
    return p_.flash.programSupplyMinMv ? p_.flash.programSupplyMinMv : kProgramSupplyMinMv;
}

int32_t Mcu51Chip::ProgramSupplyMaxMv() const
{
    return p_.flash.programSupplyMaxMv ? p_.flash.programSupplyMaxMv : kSupplyMaxMv;
}

bool Mcu51Chip::CodeHidden() const
{
    // A part with a single lock bit (a security bit) is closed by it against
    // verification as well as programming.
    return Locked(2) || (p_.lockBits == 1 && Locked(1)) || (p_.flash.optionByte && !(option_ & 0x01));
}

bool Mcu51Chip::CodeLocked() const
{
    return Locked(1) || (p_.flash.optionByte && !(option_ & 0x01));
}

void Mcu51Chip::SenseFlash(const ChipView& view)
{
    const uint64_t now = view.NowNs();
    Settle(now);
    vppMv_ = view.Millivolts(p_.vppPin);
    const bool powered = supplyMv_ >= ProgramSupplyMinMv() && supplyMv_ <= ProgramSupplyMaxMv() && entryLow_;
    if (!powered) {
        pending_ = Pending::None;
        command_ = Command::Idle;
    }
    const Mcu51Flash& f = p_.flash;
    const bool fiveVolt = FiveVoltPart();
    const bool logicHigh = Within(vppMv_, kLogicHighMv, kFiveVoltPinMaxMv);
    const bool write = powered && (fiveVolt ? logicHigh : Within(vppMv_, f.writeVppMinMv, f.writeVppMaxMv));
    const bool erase = powered && (fiveVolt ? logicHigh : Within(vppMv_, f.eraseVppMinMv, f.eraseVppMaxMv));
    if (write && !writeLevels_)
        writeLevelsSinceNs_ = now;
    if (erase && !eraseLevels_)
        eraseLevelsSinceNs_ = now;
    writeLevels_ = write;
    eraseLevels_ = erase;
}

void Mcu51Chip::Settle(uint64_t nowNs)
{
    if (pending_ == Pending::None || nowNs < busyUntilNs_)
        return;
    if (pending_ == Pending::Write)
        Land(pendingTarget_, pendingAddress_, pendingData_);
    else
        EraseArray();
    pending_ = Pending::None;
}

bool Mcu51Chip::Ready(uint64_t nowNs)
{
    Settle(nowNs);
    return pending_ == Pending::None;
}

void Mcu51Chip::Land(Mcu51Target target, uint32_t address, uint8_t data)
{
    switch (target) {
    case Mcu51Target::Code: {
        if (CodeLocked())
            return;
        const uint32_t i = address & codeMask_;
        const uint8_t stuck = i == (stuckAddress & codeMask_) ? stuckMask : 0;
        code_[i] &= data | stuck;
        return;
    }
    case Mcu51Target::LockBit1:
    case Mcu51Target::LockBit2:
    case Mcu51Target::LockBit3: {
        const int bit = static_cast<int>(target) - static_cast<int>(Mcu51Target::LockBit1) + 1;
        if (bit <= p_.lockBits)
            locks_ |= static_cast<uint8_t>(1u << (bit - 1));
        return;
    }
    case Mcu51Target::LockByte:
        // Bits 7, 6, 5 low program lock bits 1, 2, 3.
        for (int bit = 1; bit <= p_.lockBits; ++bit)
            if (!(data & (0x80 >> (bit - 1))))
                locks_ |= static_cast<uint8_t>(1u << (bit - 1));
        return;
    default: return;
    }
}

void Mcu51Chip::EraseArray()
{
    std::fill(code_.begin(), code_.end(), uint8_t{0xFF});
    std::fill(codePulses_.begin(), codePulses_.end(), uint16_t{0});
    locks_ = 0;
    lockPulses_ = {};
    option_ = 0xFF;
    optionPulses_ = 0;
    eraseExposureNs_ = 0;
    ++erases_;
}

void Mcu51Chip::WriteStrobe(Mcu51Target target, uint32_t address, uint8_t data, uint64_t startNs, uint64_t endNs)
{
    Settle(endNs);
    if (p_.flash.write != Mcu51Write::Strobed || pending_ != Pending::None || !writeLevels_ ||
        writeLevelsSinceNs_ > startNs)
        return;
    ++writesTaken_;
    if (vppMv_ > kAboveLogicMv)
        ++writesAtVpp_;
    pending_ = Pending::Write;
    pendingTarget_ = target;
    pendingAddress_ = address;
    pendingData_ = data;
    busyUntilNs_ = neverReady ? kForever : endNs + writeNeededNs;
}

void Mcu51Chip::EraseStrobe(uint64_t startNs, uint64_t endNs)
{
    Settle(endNs);
    const Mcu51Write w = p_.flash.write;
    if ((w != Mcu51Write::Strobed && w != Mcu51Write::Pulsed) || pending_ != Pending::None || !eraseLevels_ ||
        eraseLevelsSinceNs_ > startNs || endNs <= startNs)
        return;
    ++eraseStrobes_;
    eraseExposureNs_ += endNs - startNs;
    if (eraseExposureNs_ >= eraseNeededNs)
        EraseArray();
}

void Mcu51Chip::CommandCycle(uint32_t address, uint8_t data, uint64_t nowNs)
{
    Settle(nowNs);
    if (p_.flash.write != Mcu51Write::Command || pending_ != Pending::None || !writeLevels_) {
        command_ = Command::Idle;
        return;
    }
    switch (command_) {
    case Command::Idle:
        command_ = data == kCommandProgram ? Command::Program : data == kCommandErase ? Command::Erase : Command::Idle;
        return;
    case Command::Program:
        command_ = Command::Idle;
        ++writesTaken_;
        if (vppMv_ > kAboveLogicMv)
            ++writesAtVpp_;
        pending_ = Pending::Write;
        pendingTarget_ = Mcu51Target::Code;
        pendingAddress_ = address;
        pendingData_ = data;
        busyUntilNs_ = neverReady ? kForever : nowNs + writeNeededNs;
        return;
    case Command::Erase:
        command_ = Command::Idle;
        if (data != kCommandErase)
            return;
        pending_ = Pending::Erase;
        busyUntilNs_ = neverReady ? kForever : nowNs + eraseNeededNs;
        return;
    }
}

uint8_t Mcu51Chip::ReadPolled(uint32_t address, uint64_t nowNs)
{
    Settle(nowNs);
    if (pending_ == Pending::None || !Readable())
        return ReadCode(address);
    // The part puts out the complement of what the cycle means to leave: the
    // byte written as it will read, or the erased level. A cell that does not
    // take the write shows only once the cycle is over.
    const bool inverted = p_.flash.invertedCells;
    uint8_t meant = inverted ? 0x00 : 0xFF;
    if (pending_ == Pending::Write)
        meant = inverted ? static_cast<uint8_t>(~pendingData_) : pendingData_;
    return static_cast<uint8_t>(~meant & 0x80);
}

uint8_t Mcu51Chip::ReadLockByte() const
{
    if (!Readable())
        return 0xFF;
    return static_cast<uint8_t>(0xF8 | (Locked(1) ? 0 : 0x04) | (Locked(2) ? 0 : 0x02) | (Locked(3) ? 0 : 0x01));
}

} // namespace velora::sim
