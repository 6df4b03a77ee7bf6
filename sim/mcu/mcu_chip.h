// SPDX-License-Identifier: GPL-3.0-or-later
//
// The EPROM microcontrollers with encryption tables, as a chip in the simulated
// socket: code EPROM whose bits go from 1 to 0 only, under programming pulses
// given while the Vpp pin is at the programming level, the chip powered and its
// programming-mode pin held low, each pulse at least the chip's minimum width; an
// encryption array through which every code byte is put out (NOT(code XOR key),
// the key being the array byte at the address modulo the array size, so an erased
// array leaves the code as it is); up to three lock bits; an option register or
// two configuration bytes on some parts; and the signature bytes at 30h, 31h and
// 60h.
//
// Lock bit 1 stops all further programming of code, table, option and
// configuration bytes; lock bit 2 also stops verification, so code and table then
// read as FFh; lock bit 3 has no effect the programmer sees beyond its state. A
// part with a single lock bit (a security bit) stops both with it. Only the
// parts with a lock-state read mode (mcu51-cfg, mcu51-enc16) show the bits
// themselves.
//
// The images of the microcontroller families (mcu_images.h) talk to the chip by
// bus cycles; supplies reach it through the socket, and a pulse counts only when
// the socket held the right levels for the whole of it.
//
// The electrically erasable parts (algorithms 105, 106, 108, 118) are rows of the
// same table with a flash personality (mcu51_flash.h): strobed self-timed writes
// with a ready line, pulses with an erase level, or command cycles with DATA
// polling, and a chip erase in place of the UV window.
#pragma once

#include "sim/mcu/mcu51_flash.h"
#include "sim/sim_chip.h"

#include <array>
#include <cstdint>
#include <memory>
#include <vector>

namespace velora::sim {

/// What a part of the family is made of. Pins are package pins.
struct Mcu51Personality {
    const char* name;
    uint8_t pinCount;
    uint8_t vccPin;
    uint8_t gndPin;
    uint8_t vppPin;
    uint8_t entryPin;                 // must be low for programming mode; 0 none
    uint32_t codeBytes;               // a power of two
    uint16_t encBytes;                // encryption array, a power of two; 0 none
    uint8_t lockBits;                 // 1-3
    std::array<uint8_t, 3> signature; // at 30h, 31h, 60h
    bool optionRegister;              // at FCh
    bool configBytes;                 // at 80h and 81h
    uint64_t minPulseNs;
    /// The module sizes the encryption array from the device's page size.
    bool tableFromPageSize;
    /// The electrically erasable parts; the EPROM parts keep the defaults.
    Mcu51Flash flash = {};
    /// A second supply pin and ground pin of the part (0: none): it is powered
    /// only with both supply pins up against both grounds.
    uint8_t vccPin2 = 0;
    uint8_t gndPin2 = 0;
    /// The level of its second mode line at which the part takes its
    /// programming mode (the 100 parts: Variant 1's low, the others high).
    bool secondModeLineLow = false;
};

/// What a programming pulse writes.
enum class Mcu51Target : uint8_t { Code, EncTable, LockBit1, LockBit2, LockBit3, OptionRegister, ConfigByte, LockByte };

/// The personality of the parts algorithm `algorithm` programs (100, 101, 104,
/// 105, 106, 107, 108, 118, 173); null for any other.
const Mcu51Personality* Mcu51PersonalityFor(int algorithm);

class Mcu51Chip final : public SimChip {
public:
    explicit Mcu51Chip(const Mcu51Personality& personality);

    const char* Name() const override { return p_.name; }
    void Sense(const ChipView& view) override;
    int32_t MaxMillivolts(int packagePin) const override;

    const Mcu51Personality& Personality() const { return p_; }
    /// Whether the part takes its programming mode with its second mode line
    /// at `high`.
    bool TakesModeLine(bool high) const { return high != p_.secondModeLineLow; }

    // The bus side, used by the images.
    /// Powered for reading and in programming mode; otherwise reads give FFh.
    bool Readable() const;
    /// The code byte as the chip puts it out, through the encryption array.
    uint8_t ReadCode(uint32_t address) const;
    uint8_t ReadEncTable(uint32_t index) const;
    /// Signature bytes, the option register at FCh, configuration bytes at
    /// 80h/81h; FFh elsewhere.
    uint8_t ReadSignature(uint8_t address) const;
    /// Bit n-1 set for each lock bit n programmed.
    uint8_t LockState() const;
    /// A pulse on the programming line from startNs to endNs, with `data` on the
    /// data bus.
    void Pulse(Mcu51Target target, uint32_t address, uint8_t data, uint64_t startNs, uint64_t endNs);
    /// The internal address counter: 0 after power-up.
    uint32_t AddressCounter() const { return counter_; }
    void ClockAddressCounter() { ++counter_; }
    void ResetAddressCounter() { counter_ = 0; }

    // The bus side of the electrically erasable parts (mcu51_flash.cpp).
    /// The ready line: high unless a write runs (never with `neverReady`).
    bool Ready(uint64_t nowNs);
    /// A Strobed part's write strobe from startNs to endNs: `target` is Code,
    /// LockBit1-3 or LockByte. It is taken when the supply, the programming-mode
    /// pin and the Vpp pin were right for the whole strobe and the part was not
    /// busy; the write then runs for writeNs and lands at its end, unless the
    /// part loses its supply first.
    void WriteStrobe(Mcu51Target target, uint32_t address, uint8_t data, uint64_t startNs, uint64_t endNs);
    /// A chip-erase strobe (Strobed) or erase pulse (Pulsed): counts toward the
    /// erase when the erase level held for the whole of it.
    void EraseStrobe(uint64_t startNs, uint64_t endNs);
    /// A write cycle of a Command part, taken while Vpp is at the write level.
    void CommandCycle(uint32_t address, uint8_t data, uint64_t nowNs);
    /// A code read of a Command part: while a write or erase runs, bit 7 is the
    /// complement of what the cycle means to leave there and the other bits read 0.
    uint8_t ReadPolled(uint32_t address, uint64_t nowNs);
    /// The lock bits as a lockByte part puts them out in mode 03h.
    uint8_t ReadLockByte() const;
    /// Brings a running write or erase up to `nowNs`: one whose time is up lands.
    /// The images call it before they read the part.
    void Settle(uint64_t nowNs);

    // Knobs.
    /// Pulses a cell needs before its bits follow the data.
    int pulsesNeeded = 1;
    /// Bits of one code byte whose cells never program (they stay erased).
    uint32_t stuckAddress = UINT32_MAX;
    uint8_t stuckMask = 0;
    /// The signature bytes read (a wrong signature is another value here).
    std::array<uint8_t, 3> signature;
    /// Programs lock bits 1 .. level (a secured part); on a part with an option
    /// byte, programs its lock bit.
    void Secure(int level);
    /// The ready line stays low after the first write: the part never finishes.
    bool neverReady = false;
    /// Time at the erase level (or of the internal erase cycle) the part needs
    /// to erase: its personality's eraseNs, longer for a slow part.
    uint64_t eraseNeededNs;
    /// Time a self-timed write of an electrically erasable part runs: its
    /// personality's writeNs, longer for a slow part.
    uint64_t writeNeededNs;
    void SetLockBits(uint8_t mask) { locks_ = mask; }

    // State, for tests.
    /// The code byte as the part reads it out (before the encryption array).
    uint8_t Code(uint32_t address) const
    {
        const uint8_t cells = code_[address & codeMask_];
        return p_.flash.invertedCells ? static_cast<uint8_t>(~cells) : cells;
    }
    /// The code bytes as the part reads them out.
    std::vector<uint32_t> StoredArray() const override
    {
        std::vector<uint32_t> bytes(code_.size());
        for (uint32_t a = 0; a < bytes.size(); ++a)
            bytes[a] = Code(a);
        return bytes;
    }
    uint8_t EncByte(uint32_t index) const { return enc_.empty() ? 0xFF : enc_[index & encMask_]; }
    uint8_t OptionRegister() const { return option_; }
    uint8_t ConfigByte(int i) const { return config_[static_cast<size_t>(i & 1)]; }
    uint64_t PulsesCounted() const { return counted_; }
    uint64_t PulsesRefused() const { return refused_; }
    uint8_t LockBits() const { return locks_; }
    /// The supply of the last code read served, in mV (0 before any).
    int32_t LastReadSupplyMv() const { return lastReadMv_; }
    /// Writes and erases of an electrically erasable part that were taken, and
    /// of them the writes taken with the Vpp pin above 7.5 V.
    uint64_t WritesTaken() const { return writesTaken_; }
    uint64_t WritesAtVpp() const { return writesAtVpp_; }
    uint64_t Erases() const { return erases_; }
    /// Erase strobes and pulses taken at the erase level.
    uint64_t EraseStrobes() const { return eraseStrobes_; }

    /// Programming levels: supply, and Vpp on the Vpp pin.
    static constexpr int32_t kProgramSupplyMinMv = 4500;
    static constexpr int32_t kReadSupplyMinMv = 3000;
    static constexpr int32_t kSupplyMaxMv = 6500;
    static constexpr int32_t kVppMinMv = 12200;
    static constexpr int32_t kVppMaxMv = 13300;
    static constexpr int32_t kVppRatingMv = 14000;

private:
    /// Adds a counted pulse to a cell; true once the cell has had enough.
    bool Charged(uint16_t& pulses) const;
    bool Locked(int bit) const { return (locks_ >> (bit - 1)) & 1; }
    /// Code and table read FFh: lock bit 2, or an option byte's lock bit.
    bool CodeHidden() const;
    /// Code takes no more programming: lock bit 1, or an option byte's lock bit.
    bool CodeLocked() const;
    int32_t ProgramSupplyMinMv() const;
    int32_t ProgramSupplyMaxMv() const;
    /// A Strobed part whose third signature byte is not FFh.
    bool FiveVoltPart() const;
    void SenseFlash(const ChipView& view);
    void EraseArray();
    void Land(Mcu51Target target, uint32_t address, uint8_t data);

    Mcu51Personality p_;
    uint32_t codeMask_;
    uint32_t encMask_;
    std::vector<uint8_t> code_;
    std::vector<uint16_t> codePulses_;
    std::vector<uint8_t> enc_;
    std::vector<uint16_t> encPulses_;
    std::array<uint16_t, 3> lockPulses_{};
    uint8_t locks_ = 0;
    uint8_t option_ = 0xFF;
    uint16_t optionPulses_ = 0;
    std::array<uint8_t, 2> config_{0xFF, 0xFF};
    std::array<uint16_t, 2> configPulses_{};

    // What the socket last showed.
    int32_t supplyMv_ = 0;
    bool entryLow_ = false;
    bool ready_ = false; // supply, entry pin and Vpp right for programming
    uint64_t readySinceNs_ = 0;
    uint32_t counter_ = 0;
    uint64_t counted_ = 0;
    uint64_t refused_ = 0;
    mutable int32_t lastReadMv_ = 0;

    // The electrically erasable parts.
    enum class Pending : uint8_t { None, Write, Erase };
    enum class Command : uint8_t { Idle, Program, Erase };
    int32_t vppMv_ = 0;
    bool writeLevels_ = false; // supply, mode pin and Vpp right for a write
    uint64_t writeLevelsSinceNs_ = 0;
    bool eraseLevels_ = false;
    uint64_t eraseLevelsSinceNs_ = 0;
    uint64_t busyUntilNs_ = 0;
    Pending pending_ = Pending::None;
    Mcu51Target pendingTarget_ = Mcu51Target::Code;
    uint32_t pendingAddress_ = 0;
    uint8_t pendingData_ = 0xFF;
    Command command_ = Command::Idle;
    uint64_t eraseExposureNs_ = 0;
    uint64_t writesTaken_ = 0;
    uint64_t writesAtVpp_ = 0;
    uint64_t erases_ = 0;
    uint64_t eraseStrobes_ = 0;
};

/// A blank part of the kind algorithm `algorithm` programs; null for another.
std::unique_ptr<Mcu51Chip> CreateMcu51Chip(int algorithm);

} // namespace velora::sim
