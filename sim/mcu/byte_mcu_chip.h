// SPDX-License-Identifier: GPL-3.0-or-later
//
// The byte-wide EPROM and EEPROM microcontrollers (algorithms 102, 103, 109,
// 170) and the OTP microcontrollers with high-voltage mode entry (160-165), as a
// chip in the simulated socket. Cells move only away from the erased level (00h
// for 102 and 103, FFh for the others) and only under a programming pulse given
// while the part is powered and every one of its programming pins holds its
// window (the mode pins raised, the programming voltage on the right pin) for
// the whole pulse, the pulse at least the part's minimum width. The part reads
// only with its mode pins raised.
//
// A part either takes its pulse from the image's strobe line while the pins
// hold (`strobed`), or the pulse is the time its pins hold their windows (102,
// whose pulse is pin 29 rising to 18 or 23 V). 160 counts its own addresses.
// 103 has a security location reached with one pin grounded; 170 is an EEPROM
// with an erase in two steps at 14 V (the array, then the security byte) and a
// security byte that hides the code.
//
// Every pulse the part takes is recorded with its address, width and the
// image's pulse code; the knobs drive the failure paths.
#pragma once

#include "sim/sim_chip.h"

#include <array>
#include <cstdint>
#include <memory>
#include <vector>

namespace velora {
struct DeviceRecord;
}

namespace velora::sim {

/// A package pin that must lie within a voltage window; pin 0: none.
struct PinWindow {
    uint8_t pin = 0;
    int32_t minMv = 0;
    int32_t maxMv = 0;
};

struct ByteMcuPersonality {
    const char* name;
    uint8_t pinCount;
    uint8_t vccPin;
    uint8_t gndPin;
    uint8_t erased;
    /// Raised for reading (the programming pins serve as well).
    std::array<PinWindow, 2> readPins;
    /// Held for the whole of a programming pulse.
    std::array<PinWindow, 3> programPins;
    /// The pulse comes from the image's strobe; otherwise it is the time the
    /// programming pins hold.
    bool strobed;
    uint64_t minPulseNs;
    /// 160: addressed by its own counter, cleared at power-on and by the image.
    bool counter;
    /// 103: the security location, reached with this pin grounded; 0 none.
    uint8_t securityPin;
    uint32_t securityAddress;
    /// 170: the erase level and the time an erase step needs there.
    PinWindow erasePin;
    uint64_t eraseNs;
    /// The rating of the pins of the windows above.
    int32_t ratingMv;
    /// 164: the time its mode pins must have held their windows before the part
    /// reads or takes a pulse; 0 for none.
    uint64_t modeSettleNs;
};

/// What a strobe of the image writes or erases.
enum class ByteMcuTarget : uint8_t { Code, Security, EraseArray, EraseSecurity };

/// The bus as the image drives it.
struct ByteMcuBus {
    uint32_t address = 0;
    uint8_t data = 0xFF;
    bool strobe = false;
    bool erase = false;
    ByteMcuTarget target = ByteMcuTarget::Code;
    /// Recorded with a pulse: the image's pulse code register.
    uint8_t code = 0;
};

struct BytePulse {
    uint32_t address;
    uint32_t widthUs;
    uint8_t code;
    bool operator==(const BytePulse&) const = default;
};

class ByteMcuChip final : public SimChip {
public:
    explicit ByteMcuChip(const ByteMcuPersonality& personality, uint32_t codeBytes);

    const char* Name() const override { return p_.name; }
    void Sense(const ChipView& view) override;
    int32_t MaxMillivolts(int packagePin) const override;

    const ByteMcuPersonality& Personality() const { return p_; }

    // The bus side, used by the images.
    void SetBus(const ByteMcuBus& bus, uint64_t nowNs);
    const ByteMcuBus& Bus() const { return bus_; }
    /// Whether the part drives the bus at `nowNs`: powered, with its read (or
    /// programming) pins raised, for the mode settle time where it has one.
    bool Drives(uint64_t nowNs) const;
    /// The byte it drives at the bus address (the counter's, on 160).
    uint8_t Read() const;
    void StepCounter() { ++counter_; }
    void ClearCounter() { counter_ = 0; }
    uint32_t Counter() const { return counter_; }

    // Knobs.
    /// Pulses a cell needs before its bits follow the data.
    int pulsesNeeded = 1;
    /// Bits of one code byte whose cells never program (they stay erased).
    uint32_t stuckAddress = UINT32_MAX;
    uint8_t stuckMask = 0;
    /// Time at the erase level an erase step needs: the personality's, longer
    /// for a slow part.
    uint64_t eraseNeededNs;
    /// A secured part: 103's security location programmed, 170's security byte
    /// written.
    void Secure();

    // State, for tests.
    uint8_t Code(uint32_t address) const { return code_[address & codeMask_]; }
    std::vector<uint32_t> StoredArray() const override { return {code_.begin(), code_.end()}; }
    bool Secured() const;
    uint8_t SecurityByte() const { return security_; }
    const std::vector<BytePulse>& Pulses() const { return pulses_; }
    uint64_t PulsesRefused() const { return refused_; }
    uint64_t EraseSteps() const { return eraseSteps_; }
    /// The supply of the last code read served, in mV (0 before any).
    int32_t LastReadSupplyMv() const { return lastReadMv_; }
    /// The highest voltage package pin `pin` has seen, in mV.
    int32_t PeakMv(int pin) const { return pin > 0 && pin < 49 ? peakMv_[static_cast<size_t>(pin)] : 0; }
    /// Times the supply fell away while a pin of the part was above 7.5 V: the
    /// high voltage of the mode pins must go before Vcc does.
    uint64_t SupplyLostUnderHighVoltage() const { return supplyLostUnderHv_; }

    static constexpr int32_t kReadSupplyMinMv = 3000;
    static constexpr int32_t kProgramSupplyMinMv = 4500;
    static constexpr int32_t kSupplyMaxMv = 6500;
    static constexpr size_t kMaxRecordedPulses = 1u << 20;

private:
    bool Holds(const PinWindow& w) const;
    bool ProgramPinsHold() const;
    bool ReadPinsHold() const;
    /// Whether pins that hold now have held since `sinceNs` for the settle time.
    bool Settled(uint64_t sinceNs, uint64_t nowNs) const { return nowNs - sinceNs >= p_.modeSettleNs; }
    /// Follows the pulse and erase windows after a change of the bus or the pins.
    void Update(uint64_t nowNs);
    void EndPulse(uint64_t nowNs);
    void EndErase(uint64_t nowNs);
    bool InSecurityLocation() const;
    uint32_t CellAddress() const;

    ByteMcuPersonality p_;
    uint32_t codeMask_;
    std::vector<uint8_t> code_;
    std::vector<uint16_t> codePulses_;
    uint8_t security_;
    uint16_t securityPulses_ = 0;

    std::array<int32_t, 49> pinMv_{};
    std::array<int32_t, 49> peakMv_{};
    uint64_t supplyLostUnderHv_ = 0;
    int32_t supplyMv_ = 0;
    ByteMcuBus bus_;
    /// Since when the read pins and the programming pins have held.
    bool readHeld_ = false;
    bool programHeld_ = false;
    uint64_t readHeldSinceNs_ = 0;
    uint64_t programHeldSinceNs_ = 0;
    uint32_t counter_ = 0;
    bool pulsing_ = false;
    uint64_t pulseStartNs_ = 0;
    ByteMcuBus pulseBus_;
    bool erasing_ = false;
    uint64_t eraseStartNs_ = 0;
    std::vector<BytePulse> pulses_;
    uint64_t refused_ = 0;
    uint64_t eraseSteps_ = 0;
    mutable int32_t lastReadMv_ = 0;
};

/// The personality of the parts algorithm `algorithm` programs with `variant`
/// (102, 103, 109, 160, 161, 162-165, 170); null for any other.
const ByteMcuPersonality* ByteMcuPersonalityFor(int algorithm, int variant);

/// A blank part for the device, with code memory of its size (a power of two up
/// to 64 KB), when its package has the part's pin count; null otherwise.
std::unique_ptr<SimChip> MakeByteMcuChip(const DeviceRecord& device);

} // namespace velora::sim
