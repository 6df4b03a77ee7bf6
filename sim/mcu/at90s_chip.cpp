// SPDX-License-Identifier: GPL-3.0-or-later
#include "sim/mcu/at90s_chip.h"

#include <algorithm>

namespace velora::sim {

namespace {

// clang-format off
// The parts of the demo library, by flash size: 20-pin parts with RESET on pin
// 1, Vcc on 20 and ground on 10; 40-pin parts with RESET on 9, Vcc on 40 and
// ground on 20.
constexpr At90sPersonality kParts[] = {
    // name         pins Vcc Gnd RESET flash   EEPROM signature
    {"AT90S1200",   20,  20, 10,  1,   0x0400,  64,   {0x1E, 0x90, 0x01}},
    {"AT90S2313",   20,  20, 10,  1,   0x0800, 128,   {0x1E, 0x91, 0x01}},
    {"AT90S4414",   40,  40, 20,  9,   0x1000, 256,   {0x1E, 0x92, 0x01}},
    {"AT90S8515",   40,  40, 20,  9,   0x2000, 512,   {0x1E, 0x93, 0x01}},
};
// clang-format on

// The command bytes the part knows.
constexpr uint8_t kChipErase = 0x80;
// The write commands only act on a WR pulse and the read commands only in Read, so a loaded
// command stays in force until Load replaces it or programming mode is entered again.
constexpr uint8_t kWriteFuses = 0x40;
constexpr uint8_t kWriteLocks = 0x20;
constexpr uint8_t kWriteFlash = 0x10;
constexpr uint8_t kWriteEeprom = 0x11;
constexpr uint8_t kReadSignature = 0x08;
constexpr uint8_t kReadFuseLock = 0x04;
constexpr uint8_t kReadFlash = 0x02;
constexpr uint8_t kReadEeprom = 0x03;

constexpr uint8_t kFuseBits = 0x21; // SPEN bit 5, FSTR bit 0
// A deadline for neverReady that Settle waits on without end, so the write stays pending until
// programming mode ends.
constexpr uint64_t kForever = UINT64_MAX;

} // namespace

const At90sPersonality* At90sPersonalityFor(uint32_t flashBytes)
{
    for (const At90sPersonality& p : kParts)
        if (p.flashBytes == flashBytes)
            return &p;
    return nullptr;
}

std::unique_ptr<At90sChip> CreateAt90sChip(uint32_t flashBytes)
{
    const At90sPersonality* p = At90sPersonalityFor(flashBytes);
    return p ? std::make_unique<At90sChip>(*p) : nullptr;
}

At90sChip::At90sChip(const At90sPersonality& personality)
    : SimChip(personality.pinCount, {personality.vccPin}, {personality.gndPin}),
      signature(personality.signature),
      p_(personality),
      flash_(personality.flashBytes, 0xFF),
      eeprom_(personality.eepromBytes, 0xFF)
{
}

void At90sChip::Sense(const ChipView& view)
{
    const uint64_t now = view.NowNs();
    // A write whose time is up must land before the levels are judged. If the supply has dropped
    // by this call, the finished write is kept and only an unfinished one is lost below.
    Settle(now);
    const int32_t supply = view.SupplyMillivolts();
    const int32_t reset = view.Millivolts(p_.resetPin);
    const bool programming =
        supply >= kSupplyMinMv && supply <= kSupplyMaxMv && reset >= kResetProgramMinMv && reset <= kResetProgramMaxMv;
    if (programming && !programming_) {
        command_ = 0;
        addressLow_ = addressHigh_ = 0;
        data_ = 0xFF;
    }
    // Leaving programming mode loses a write that has not landed yet.
    if (!programming)
        pending_ = Pending::None;
    programming_ = programming;
}

int32_t At90sChip::MaxMillivolts(int packagePin) const
{
    return packagePin == p_.resetPin ? kResetRatingMv : 7000;
}

// A finished write is applied by the next call that comes in, so Sense and the bus methods settle
// first. Without that, a read after the deadline would still return the old contents.
void At90sChip::Settle(uint64_t nowNs)
{
    if (pending_ == Pending::None || nowNs < busyUntilNs_)
        return;
    switch (pending_) {
    case Pending::Flash: {
        const uint8_t stuck = pendingIndex_ == (stuckAddress & (flash_.size() - 1)) ? stuckMask : 0;
        // Cells only go from 1 to 0: F0h written over 3Ch leaves 30h. With a stuck mask of 01h,
        // data 5Ah leaves an erased byte at 5Bh.
        flash_[pendingIndex_] &= pendingData_ | stuck;
        break;
    }
    case Pending::Eeprom: eeprom_[pendingIndex_] = pendingData_; break;
    // Bits other than the two fuses are forced to 1: data 20h gives DEh | 20h = FEh, with FSTR
    // programmed and SPEN not.
    case Pending::Fuses: fuses_ = static_cast<uint8_t>(0xFF & ~kFuseBits) | (pendingData_ & kFuseBits); break;
    case Pending::Locks:
        // A 0 adds a lock and a 1 leaves it alone: FDh sets lock bit 1, and a later FBh adds lock
        // bit 2. In this switch only Erase clears them.
        if (!(pendingData_ & 0x02))
            locks_ |= 0x01;
        if (!(pendingData_ & 0x04))
            locks_ |= 0x02;
        break;
    case Pending::Erase:
        std::fill(flash_.begin(), flash_.end(), uint8_t{0xFF});
        std::fill(eeprom_.begin(), eeprom_.end(), uint8_t{0xFF});
        locks_ = 0;
        ++erases_;
        break;
    case Pending::None: break;
    }
    pending_ = Pending::None;
}

void At90sChip::Load(At90sLoad what, bool highByte, uint8_t value, uint64_t nowNs)
{
    Settle(nowNs);
    if (!programming_)
        return;
    switch (what) {
    case At90sLoad::Address: (highByte ? addressHigh_ : addressLow_) = value; break;
    case At90sLoad::Data: data_ = value; break;
    case At90sLoad::Command: command_ = value; break;
    case At90sLoad::Nothing: break;
    }
}

void At90sChip::WritePulse(bool highByte, uint64_t nowNs)
{
    Settle(nowNs);
    // A pulse during a running write is dropped, not queued.
    if (!programming_ || pending_ != Pending::None)
        return;
    uint64_t busyNs = flashWriteNeededNs;
    switch (command_) {
    case kChipErase:
        pending_ = Pending::Erase;
        busyNs = eraseNeededNs;
        break;
    case kWriteFuses:
        pending_ = Pending::Fuses;
        busyNs = kFuseWriteNs;
        break;
    case kWriteLocks:
        pending_ = Pending::Locks;
        busyNs = kFuseWriteNs;
        break;
    case kWriteFlash:
        // A refused write returns before pending_ is set, so Ready stays high and writesTaken_
        // does not move. Erase, fuse and lock writes have no such check: a locked part can still
        // be erased.
        if (Locked(1))
            return;
        pending_ = Pending::Flash;
        // Word address to byte index: 0123h with the high byte gives 0247h. The mask relies on a
        // power-of-two size and wraps, so on 1 KB word 0200h lands on byte 0.
        pendingIndex_ = (Address() * 2 + (highByte ? 1 : 0)) & static_cast<uint32_t>(flash_.size() - 1);
        break;
    case kWriteEeprom:
        if (Locked(1))
            return;
        pending_ = Pending::Eeprom;
        pendingIndex_ = Address() & static_cast<uint32_t>(eeprom_.size() - 1);
        busyNs = eepromWriteNeededNs;
        break;
    default: return;
    }
    // The data is captured now because Load still changes the latches while the write runs.
    pendingData_ = data_;
    ++writesTaken_;
    busyUntilNs_ = neverReady ? kForever : nowNs + busyNs;
}

uint8_t At90sChip::Read(bool highByte, uint64_t nowNs)
{
    Settle(nowNs);
    if (!programming_)
        return 0xFF;
    switch (command_) {
    case kReadSignature: return addressLow_ < signature.size() ? signature[addressLow_] : 0xFF;
    case kReadFuseLock: return highByte ? FuseLockByte() : 0xFF;
    case kReadFlash:
        if (Locked(2))
            return 0xFF;
        return flash_[(Address() * 2 + (highByte ? 1 : 0)) & (flash_.size() - 1)];
    case kReadEeprom: return Locked(2) ? 0xFF : eeprom_[Address() & (eeprom_.size() - 1)];
    default: return 0xFF;
    }
}

bool At90sChip::Ready(uint64_t nowNs)
{
    // Polling alone can finish a write: the first call at or after the deadline lands it.
    Settle(nowNs);
    return programming_ && pending_ == Pending::None;
}

uint8_t At90sChip::FuseLockByte() const
{
    // A programmed bit reads 0: lock bit 1 alone with erased fuses gives 80h | 1Eh | 21h = BFh.
    const uint8_t locks = static_cast<uint8_t>((Locked(2) ? 0 : 0x80) | (Locked(1) ? 0 : 0x40));
    return static_cast<uint8_t>(locks | 0x1E | (fuses_ & kFuseBits));
}

} // namespace velora::sim
