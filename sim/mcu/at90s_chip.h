// SPDX-License-Identifier: GPL-3.0-or-later
//
// An AT90S-type flash microcontroller in its parallel programming mode, as a
// chip in the simulated socket. The part is in programming mode while its supply
// is 4.0-6.0 V and its RESET pin holds 11.5-12.5 V. It is driven through latches
// loaded on the rising edge of XTAL1: a command byte, the address (low byte, and
// the high byte with BS high) and a data byte; a falling edge of WR starts the
// write the command asks for, which runs in virtual time with the ready line
// low and lands at its end, unless the part leaves programming mode first.
//
// Flash is 16-bit words whose cells go from 1 to 0 only; the data EEPROM erases
// itself on every byte write; the chip erase (command 80h) sets flash and EEPROM
// to FFh and clears the lock bits. The fuse-and-lock byte (command 04h, high
// byte) carries lock bit 2 in bit 7, lock bit 1 in bit 6, the SPEN fuse in bit 5
// and the FSTR fuse in bit 0, each 0 when programmed; a fuse write sets both
// fuses to the bits written (5 and 0), a lock write programs lock bit 1 for a 0
// in bit 1 and lock bit 2 for a 0 in bit 2. Lock bit 1 stops flash and EEPROM
// writes, lock bit 2 also makes them read FFh.
#pragma once

#include "sim/sim_chip.h"

#include <array>
#include <cstdint>
#include <memory>
#include <vector>

namespace velora::sim {

/// What a part of the family is made of. Pins are package pins.
struct At90sPersonality {
    const char* name;
    uint8_t pinCount;
    uint8_t vccPin;
    uint8_t gndPin;
    uint8_t resetPin;
    uint32_t flashBytes;  // a power of two
    uint16_t eepromBytes; // a power of two
    std::array<uint8_t, 3> signature;
};

/// What a load strobe loads (XA1:XA0).
enum class At90sLoad : uint8_t { Address = 0, Data = 1, Command = 2, Nothing = 3 };

class At90sChip final : public SimChip {
public:
    explicit At90sChip(const At90sPersonality& personality);

    const char* Name() const override { return p_.name; }
    void Sense(const ChipView& view) override;
    int32_t MaxMillivolts(int packagePin) const override;

    const At90sPersonality& Personality() const { return p_; }

    // The bus side, used by the image.
    /// In programming mode: the part answers loads, write pulses and reads.
    bool ProgrammingMode() const { return programming_; }
    /// The rising edge of XTAL1 with `value` on the data bus.
    void Load(At90sLoad what, bool highByte, uint8_t value, uint64_t nowNs);
    /// The falling edge of WR.
    void WritePulse(bool highByte, uint64_t nowNs);
    /// What the part drives with OE low (only in programming mode).
    uint8_t Read(bool highByte, uint64_t nowNs);
    /// The ready line: low while a write or the erase runs.
    bool Ready(uint64_t nowNs);

    // Knobs.
    std::array<uint8_t, 3> signature;
    /// Bits of one flash byte (a byte address) that never program.
    uint32_t stuckAddress = UINT32_MAX;
    uint8_t stuckMask = 0;
    /// The ready line stays low after the first write: the part never finishes.
    bool neverReady = false;
    /// How long the chip erase runs; longer than the program waits on a slow part.
    uint64_t eraseNeededNs = kEraseNs;
    /// How long a flash byte write and an EEPROM byte write run (a slow part:
    /// the ready line stays low that long).
    uint64_t flashWriteNeededNs = kFlashWriteNs;
    uint64_t eepromWriteNeededNs = kEepromWriteNs;
    /// Bit 0 lock bit 1, bit 1 lock bit 2 (a secured part).
    void SetLockBits(uint8_t mask) { locks_ = mask & 0x03; }

    // State, for tests.
    uint8_t Flash(uint32_t byteAddress) const { return flash_[byteAddress & (flash_.size() - 1)]; }
    /// The flash by 16-bit words, the low byte at the even byte address.
    std::vector<uint32_t> StoredArray() const override
    {
        std::vector<uint32_t> words(flash_.size() / 2);
        for (size_t w = 0; w < words.size(); ++w)
            words[w] = flash_[2 * w] | uint32_t{flash_[2 * w + 1]} << 8;
        return words;
    }
    uint8_t Eeprom(uint32_t address) const { return eeprom_[address & (eeprom_.size() - 1)]; }
    uint8_t LockBits() const { return locks_; }
    /// The byte command 04h reads in its high byte.
    uint8_t FuseLockByte() const;
    /// Bit 5 SPEN, bit 0 FSTR, as last written (1 erased).
    uint8_t Fuses() const { return fuses_; }
    uint64_t WritesTaken() const { return writesTaken_; }
    uint64_t Erases() const { return erases_; }

    static constexpr int32_t kSupplyMinMv = 4000;
    static constexpr int32_t kSupplyMaxMv = 6000;
    static constexpr int32_t kResetProgramMinMv = 11'500;
    static constexpr int32_t kResetProgramMaxMv = 12'500;
    static constexpr int32_t kResetRatingMv = 13'000;
    static constexpr uint64_t kFlashWriteNs = 200'000;
    static constexpr uint64_t kEepromWriteNs = 400'000;
    static constexpr uint64_t kFuseWriteNs = 200'000;
    static constexpr uint64_t kEraseNs = 8'000'000;

private:
    enum class Pending : uint8_t { None, Flash, Eeprom, Fuses, Locks, Erase };

    bool Locked(int bit) const { return (locks_ >> (bit - 1)) & 1; }
    uint32_t Address() const { return static_cast<uint32_t>(addressHigh_) << 8 | addressLow_; }
    void Settle(uint64_t nowNs);

    At90sPersonality p_;
    std::vector<uint8_t> flash_;
    std::vector<uint8_t> eeprom_;
    uint8_t locks_ = 0;
    uint8_t fuses_ = 0xFF;

    bool programming_ = false;
    uint8_t command_ = 0;
    uint8_t addressLow_ = 0;
    uint8_t addressHigh_ = 0;
    uint8_t data_ = 0xFF;

    Pending pending_ = Pending::None;
    uint32_t pendingIndex_ = 0;
    uint8_t pendingData_ = 0xFF;
    uint64_t busyUntilNs_ = 0;
    uint64_t writesTaken_ = 0;
    uint64_t erases_ = 0;
};

/// The part of each flash size the demo library has (1, 2, 4 or 8 KB); null
/// for another size.
const At90sPersonality* At90sPersonalityFor(uint32_t flashBytes);
/// A blank part of that kind.
std::unique_ptr<At90sChip> CreateAt90sChip(uint32_t flashBytes);

} // namespace velora::sim
