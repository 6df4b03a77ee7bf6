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
// read as FFh; lock bit 3 has no effect the programmer sees beyond its state.
//
// The images of the microcontroller families (mcu_images.h) talk to the chip by
// bus cycles; supplies reach it through the socket, and a pulse counts only when
// the socket held the right levels for the whole of it.
#pragma once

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
    uint8_t entryPin;          // must be low for programming mode; 0 none
    uint32_t codeBytes;        // a power of two
    uint16_t encBytes;         // encryption array, a power of two; 0 none
    uint8_t lockBits;          // 1-3
    std::array<uint8_t, 3> signature; // at 30h, 31h, 60h
    bool optionRegister;       // at FCh
    bool configBytes;          // at 80h and 81h
    uint64_t minPulseNs;
    /// The module sizes the encryption array from the device's page size.
    bool tableFromPageSize;
};

/// What a programming pulse writes.
enum class Mcu51Target : uint8_t { Code, EncTable, LockBit1, LockBit2, LockBit3, OptionRegister, ConfigByte };

/// The personality of the parts algorithm `algorithm` programs (100, 101, 104,
/// 107, 173); null for any other.
const Mcu51Personality* Mcu51PersonalityFor(int algorithm);

class Mcu51Chip final : public SimChip {
public:
    explicit Mcu51Chip(const Mcu51Personality& personality);

    const char* Name() const override { return p_.name; }
    void Sense(const ChipView& view) override;
    int32_t MaxMillivolts(int packagePin) const override;

    const Mcu51Personality& Personality() const { return p_; }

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

    // Knobs.
    /// Pulses a cell needs before its bits follow the data.
    int pulsesNeeded = 1;
    /// Bits of one code byte that never program (stay 1).
    uint32_t stuckAddress = UINT32_MAX;
    uint8_t stuckMask = 0;
    /// The signature bytes read (a wrong signature is another value here).
    std::array<uint8_t, 3> signature;
    /// Programs lock bits 1 .. level (a secured part).
    void Secure(int level);
    void SetLockBits(uint8_t mask) { locks_ = mask; }

    // State, for tests.
    uint8_t Code(uint32_t address) const { return code_[address & codeMask_]; }
    uint8_t EncByte(uint32_t index) const { return enc_.empty() ? 0xFF : enc_[index & encMask_]; }
    uint8_t OptionRegister() const { return option_; }
    uint8_t ConfigByte(int i) const { return config_[static_cast<size_t>(i & 1)]; }
    uint64_t PulsesCounted() const { return counted_; }
    uint64_t PulsesRefused() const { return refused_; }
    uint8_t LockBits() const { return locks_; }
    /// The supply of the last code read served, in mV (0 before any).
    int32_t LastReadSupplyMv() const { return lastReadMv_; }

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
};

/// A blank part of the kind algorithm `algorithm` programs; null for another.
std::unique_ptr<Mcu51Chip> CreateMcu51Chip(int algorithm);

} // namespace velora::sim
