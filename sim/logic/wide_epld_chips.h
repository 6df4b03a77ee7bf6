// SPDX-License-Identifier: GPL-3.0-or-later
//
// Chip model of the EPROM-cell EPLDs whose words carry the bits of several
// outputs (the members of algorithms 246, 244, 245 and 280) and their image
// classes "wideepld", "wideepld12" and "epld280". The row and column come on
// registers 0 and 1; the word reads on register 9 (and 10) while the type's
// read register holds its read value. A pulse is either the programming level
// on the type's pulse pin while register 4 holds the type's pulse value (the
// 10- and 12-bit types), or register 4 at its pulse value alone with the level
// on the type's level pin (the 4-bit type); the data sits on registers 9 and 10.
// Some types keep more than one word at a row and column: a plane pin (socket
// pin 17 at a logic level, or pin 26 at a high voltage) or register 2 at 1
// picks the other word. Columns above the type's column limit need its column
// pin high.
//
// A blank cell reads 1 and a programmed one 0: a data bit 1 (0 on the 4-bit
// type, whose data is active low) counts a pulse on its cell when the pulse
// lasted long enough at the level, and the cell reads 0 after its pulses
// needed. Programming the security bit of the security word secures the chip:
// the array then reads all ones, the security word its bit.
#pragma once

#include "sim/sim_chip.h"
#include "sim/sim_image.h"

#include <array>
#include <cstdint>
#include <map>
#include <memory>
#include <span>
#include <tuple>
#include <vector>

namespace velora::sim {

inline constexpr char kWideEpldClass[] = "wideepld";     // library image 246
inline constexpr char kWideEpld12Class[] = "wideepld12"; // library image 247
inline constexpr char kEpld280Class[] = "epld280";       // library image 248

struct WideEpldRegisters {
    static constexpr int kRow = 0;
    static constexpr int kColumn = 1;
    static constexpr int kReadStrobe = 2; // 0 while the word is read (wideepld); 5 (epld280)
    static constexpr int kPlane = 2;      // wideepld12: 1 picks the second word at the address
    static constexpr int kReadStrobe12 = 3; // wideepld12: 0 while the word is read
    static constexpr int kControl = 4;    // 1 while a pulse may run; epld280: 9 is the pulse
    static constexpr int kDataLow = 9;
    static constexpr int kDataHigh = 10;
};

/// What tells the types apart (socket pins; 0 or -1 where a type has none).
struct WideEpldChipType {
    const char* name;
    const char* imageClass; // the image that drives the type
    int bits;               // data bits of a word
    int readRegister;       // the word reads while it holds readValue
    int readValue;
    int pulseValue;         // register 4 while a pulse may run (or is the pulse)
    int pulsePin;           // 0: the pulse is register 4 alone
    int levelPin;           // the pin whose level a pulse counts at
    int enablePin;          // 0, or a pin that must be at planeMv for a pulse to count
    int32_t levelMv;
    bool activeLowData;
    int planePin;           // 0, or the pin that picks the plane of words of its own
    int32_t planeMv;        // the level (within 0.5 V) at which it, the column pin and the enable pin act
    bool planeRegister;     // register 2 at 1 picks a second word
    int columnPin;          // 0, or the pin of the columns above columnLimit (at planeMv)
    int columnLimit;
    std::array<int, 4> securityBit; // row, column, plane, bit
    std::vector<int> highPins;      // rated 13.5 V
    uint64_t minPulseNs;
};

class WideEpldChip final : public SimChip {
public:
    WideEpldChip(WideEpldChipType type, std::vector<int> vcc, std::vector<int> gnd);
    const char* Name() const override { return type_.name; }
    const WideEpldChipType& Type() const { return type_; }
    void Sense(const ChipView& view) override;
    int32_t MaxMillivolts(int packagePin) const override;

    void Write(int reg, uint8_t value, uint64_t nowNs);
    uint8_t Read(int reg) const;

    /// The word as it reads (0 for a programmed cell) at a row, column and
    /// plane (1: the plane pin high; 2: register 2 at 1).
    uint16_t Word(int row, int column, int plane = 0) const;
    bool Blank() const;
    bool Secured() const { return secured_; }
    void SetSecured(bool on) { secured_ = on; }

    struct Pulse {
        int row;
        int column;
        int plane;
        uint16_t data;
        uint64_t widthNs;
        int32_t mv;
        bool counted;
    };
    const std::vector<Pulse>& Pulses() const { return pulses_; }

    using Address = std::tuple<int, int, int>; // row, column, plane

    // Knobs.
    int pulsesNeeded = 1; // -1: never programs
    /// Per word, in place of pulsesNeeded.
    std::map<Address, int> wordPulsesNeeded;
    /// A cell that never programs: {row, column, bit} (any plane); none when row < 0.
    std::array<int, 3> stuckCell{-1, -1, -1};
    /// A word whose cells lose their charge at the first power-down after
    /// they were programmed; none when its row is < 0.
    Address losesDataAtPowerDown{-1, -1, 0};
    int32_t levelMv;
    uint64_t minPulseNs;

private:
    Address Addressed() const;
    void StartPulse(uint64_t nowNs);
    void EndPulse(uint64_t nowNs);
    int32_t PinMv(int pin) const;
    bool AtAddressLevel(int pin) const;
    bool Powered() const { return vccMv_ >= 4000; }

    WideEpldChipType type_;
    std::array<uint8_t, 11> regs_{};
    std::map<int, int32_t> pinMv_;
    int32_t vccMv_ = 0;
    bool pulsing_ = false;
    uint64_t pulseStartNs_ = 0;
    int32_t pulseMinMv_ = 0;
    bool pulseEnabled_ = false;
    bool secured_ = false;
    std::map<Address, std::array<uint16_t, 16>> counts_;
    std::vector<Pulse> pulses_;
};

/// The image of one of the types: it drives a chip whose type names it.
class WideEpldImage final : public SimImage {
public:
    explicit WideEpldImage(const char* className) : className_(className) {}
    const char* ClassName() const override { return className_; }
    void Attach(SimModule& module) override { module_ = &module; }
    void Write(int reg, uint8_t value) override;
    uint8_t Read(int reg) override;

private:
    WideEpldChip* WiredChip() const;
    ChipCast<WideEpldChip> socketChip_;
    const char* className_;
    SimModule* module_ = nullptr;
};

std::unique_ptr<SimImage> CreateWideEpldImage(std::span<const uint8_t> image);
std::unique_ptr<SimImage> CreateWideEpld12Image(std::span<const uint8_t> image);
std::unique_ptr<SimImage> CreateEpld280Image(std::span<const uint8_t> image);

/// A blank chip of the member of `algorithm` (246, 244, 245, 280) for the
/// device's Variant (the 22V10 type of Variant 1 and up programs at 12.0 V) and
/// adapter (the 172-column type reaches its high columns on socket pin 5 on an
/// adapter, else on pin 7), its supply pins on the socket pins given; null for
/// another.
std::unique_ptr<WideEpldChip> MakeWideEpld(int algorithm, int variant, std::vector<int> vcc, std::vector<int> gnd,
                                           int adapterCode = 0);

} // namespace velora::sim
