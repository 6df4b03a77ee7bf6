// SPDX-License-Identifier: GPL-3.0-or-later
//
// A 16-bit-core PIC in its programming mode, as a chip in the simulated socket:
// the program memory and the sixteen one-bit configuration locations at FE00h,
// reached over a 16-bit bus with a clock line and a latch line, which the
// pic16-core image drives (mcu_images.h).
//
// Programming mode: the chip enters it when its MCLR pin rises above 4.5 V while
// it is powered and the bus carries E1h in its high byte, and leaves it when MCLR
// falls or the supply goes. The first clock after entry latches the bus as the
// address. From then on every third ordinary clock steps the address; a clock
// given with the latch line up, and the two clocks after it (the read-back of a
// programmed word), do not count, so a word keeps its address through its
// pulses. The cells, their knobs (PicCellKnobs) and the programming levels
// (PicLevels) are those of the serial PICs' model. While the image reads the bus, the chip drives the word at the
// address: a program word, or for FE00h-FE0Fh the configuration word, whose bit
// b is location FE00h + b; other addresses read 0000h.
//
// Memory: EPROM cells go from 1 to 0 only. A program pulse (the image's pulse
// line, with the bus driven) programs the word at the address with the bus as it
// was when the pulse began, once the location has had the pulses it needs; a
// configuration location is one bit, programmed (cleared) by such a pulse only
// when the bus's low byte was 00h at the pulse's start (the high byte is not
// looked at); a pulse with any bit set there leaves it. A pulse counts when, for its whole length, the supply was
// 4.5-5.5 V and MCLR 12.0-13.5 V, and it lasted at least the part's minimum. A
// read needs only the mode: MCLR at 5 V is enough.
#pragma once

#include "sim/mcu/pic_chip.h"
#include "sim/sim_chip.h"

#include <array>
#include <cstdint>
#include <memory>
#include <vector>

namespace velora::sim {

struct Pic16Personality {
    const char* name;
    uint8_t pinCount;
    uint8_t vddPin;
    uint8_t vssPin;
    uint8_t mclrPin;
    uint32_t programWords;
    uint64_t minPulseNs;
};

/// The personality of the parts algorithm `algorithm` programs (113); null for
/// any other.
const Pic16Personality* Pic16PersonalityFor(int algorithm);

class Pic16CoreChip final : public SimChip, public PicLevels, public PicCellKnobs {
public:
    explicit Pic16CoreChip(const Pic16Personality& personality);

    const char* Name() const override { return p_.name; }
    void Sense(const ChipView& view) override;
    int32_t MaxMillivolts(int packagePin) const override;

    const Pic16Personality& Personality() const { return p_; }
    bool InProgrammingMode() const { return programMode_; }

    // What the image does to the chip.
    /// The bus as the programmer drives it (`driven` false: it reads the bus).
    void DriveBus(bool driven, uint16_t value);
    /// A rising edge of the clock line, with the latch line up or not.
    void ClockRise(bool latchLine);
    /// The word the chip drives on the bus: the word at the address in
    /// programming mode, 0000h outside it.
    uint16_t ReadBus() const;
    void PulseBegin(uint64_t nowNs);
    void PulseEnd(uint64_t nowNs);

    static constexpr uint16_t kBlankWord = 0xFFFF;
    static constexpr uint32_t kConfigAddress = 0xFE00;
    static constexpr int kConfigLocations = 16;

    // State, for tests.
    uint32_t Address() const { return address_; }
    bool AddressLatched() const { return latched_; }
    uint16_t Word(uint32_t address) const;
    /// The program memory (the configuration space not included).
    std::vector<uint32_t> StoredArray() const override { return {program_.begin(), program_.end()}; }
    void SetWord(uint32_t address, uint16_t value);
    uint16_t ConfigWord() const { return config_; }
    void SetConfigWord(uint16_t value) { config_ = value; }
    /// Pulses counted at a program word, or at configuration location FE00h + b.
    uint32_t CyclesAt(uint32_t address) const;
    uint64_t PulsesCounted() const { return counted_; }
    uint64_t PulsesRefused() const { return refused_; }
    /// The highest MCLR level seen in programming mode since the chip was made.
    int32_t HighestMclrMv() const { return highestMclrMv_; }

    /// MCLR from here enters programming mode (with the entry pattern on the bus).
    static constexpr int32_t kEntryMinMv = 4500;
    static constexpr uint8_t kModeEntryHighByte = 0xE1;

private:
    bool PulseLevels() const;

    Pic16Personality p_;
    std::vector<uint16_t> program_;
    std::vector<uint32_t> programCycles_;
    uint16_t config_ = kBlankWord;
    std::array<uint32_t, kConfigLocations> configCycles_{};

    int32_t supplyMv_ = 0;
    int32_t mclrMv_ = 0;
    bool mclrUp_ = false;
    bool programMode_ = false;
    bool levelsOk_ = false;
    uint64_t levelsOkSinceNs_ = 0;
    int32_t highestMclrMv_ = 0;

    bool busDriven_ = false;
    uint16_t busIn_ = 0;
    bool latched_ = false;
    uint32_t address_ = 0;
    int counted3_ = 0;     // ordinary clocks since the address last stepped
    int readBackLeft_ = 0; // clocks of a read-back still to come

    bool pulseOpen_ = false;
    uint64_t pulseStartNs_ = 0;
    uint16_t pulseData_ = 0;
    uint64_t counted_ = 0;
    uint64_t refused_ = 0;
};

} // namespace velora::sim
