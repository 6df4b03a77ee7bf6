// SPDX-License-Identifier: GPL-3.0-or-later
//
// Chip model of the EPROM-cell EPLDs read and programmed by 8-bit words (the
// members of algorithms 254-257) and their image class "uvepld". The row and
// column come on registers 0 and 1; a word is read on register 0 while the mode
// (register 3) is 3 and the member's read pin is at its level; a pulse is
// register 2 at 2 while the mode is 2, with the data on register 4.
//
// The cells follow the EPROM rule: a blank cell reads 0, and a data bit 1 moves
// its cell only under a pulse counted at the programming level on the member's
// pin, for long enough; a cell holds its 1 after the word's pulses needed. The
// signature words answer only with the read pin at the type's signature level,
// the array words at the type's read level; a secured chip reads its array as
// 0. Addresses are physical (row, column), never fuse numbers.
#pragma once

#include "sim/sim_chip.h"
#include "sim/sim_image.h"

#include <array>
#include <cstdint>
#include <map>
#include <memory>
#include <span>
#include <utility>
#include <vector>

namespace velora::sim {

inline constexpr char kUvEpldClass[] = "uvepld"; // library image 245

struct UvEpldRegisters {
    static constexpr int kRow = 0; // written; read: the word
    static constexpr int kColumn = 1;
    static constexpr int kStrobe = 2; // 2 while a pulse runs
    static constexpr int kMode = 3;   // 3 read, 2 program
    static constexpr int kData = 4;
};

/// What tells the members' chips apart (socket pins, 0.1 V levels).
struct UvEpldChipType {
    const char* name;
    int readPin;
    int vppPin; // socket pin of the programming level
    int readLevel;
    int signatureLevel;
    int vppLevel;
    std::array<uint8_t, 11> signature;
    int signatureColumnLow; // 0: an identification word at row 10, column 47
    int signatureColumnHigh;
    std::pair<int, int> securityWord;
    uint8_t securityData;
    bool highAddressPins; // the 254 type: rows 8 and up and columns 32 and up need 13.7 V on pins 18 and 23
    int vccProgram;       // 0.1 V: the Vcc a pulse needs (and a read after it may have)
    int vccRead;          // 0.1 V: the Vcc of a read of the array
};

class UvEpldChip final : public SimChip {
public:
    UvEpldChip(const UvEpldChipType& type, std::vector<int> vcc, std::vector<int> gnd);
    const char* Name() const override { return type_.name; }
    void Sense(const ChipView& view) override;
    int32_t MaxMillivolts(int packagePin) const override;

    void Write(int reg, uint8_t value, uint64_t nowNs);
    uint8_t Read(int reg) const;

    /// The cells of a word as they read (1 programmed).
    uint8_t Word(int row, int column) const;
    bool Blank() const;
    bool Secured() const { return secured_; }
    void SetSecured(bool on) { secured_ = on; }

    struct Pulse {
        int row;
        int column;
        uint8_t data;
        uint64_t widthNs;
        int32_t vppMv;
        bool counted;
    };
    const std::vector<Pulse>& Pulses() const { return pulses_; }
    /// The pulses given to one word.
    int PulsesAt(int row, int column) const;

    // Knobs.
    /// Counted pulses a cell needs; -1: never programs.
    int pulsesNeeded = 1;
    /// Per word, in place of pulsesNeeded.
    std::map<std::pair<int, int>, int> wordPulsesNeeded;
    /// A cell that never programs: {row, column, bit}; none when row < 0.
    std::array<int, 3> stuckCell{-1, -1, -1};
    /// 90% of the 100 us pulse the chip needs.
    uint64_t minPulseNs = 90'000;
    UvEpldChipType type;

private:
    std::pair<int, int> Address() const;
    bool At(int pin, int level) const;
    bool VccWithin(int level) const;
    void EndPulse(uint64_t nowNs);

    const UvEpldChipType& type_ = type;
    std::array<uint8_t, 5> regs_{};
    std::map<int, int32_t> pinMv_;
    int32_t vccMv_ = 0;
    bool pulsing_ = false;
    uint64_t pulseStartNs_ = 0;
    int32_t pulseMinMv_ = 0;
    bool secured_ = false;
    // Counted pulses per cell, by word.
    std::map<std::pair<int, int>, std::array<uint16_t, 8>> counts_;
    std::vector<Pulse> pulses_;
};

class UvEpldImage final : public SimImage {
public:
    const char* ClassName() const override { return kUvEpldClass; }
    void Attach(SimModule& module) override { module_ = &module; }
    void Write(int reg, uint8_t value) override;
    uint8_t Read(int reg) override;

private:
    UvEpldChip* WiredChip() const;
    ChipCast<UvEpldChip> socketChip_;
    SimModule* module_ = nullptr;
};

std::unique_ptr<SimImage> CreateUvEpldImage(std::span<const uint8_t> image);

/// A blank chip of the member of `algorithm` (254-257) of the signature type
/// given (the type numbers of the member's identification; the 254 type has
/// one), with its supply pins on the socket pins given; null for another.
std::unique_ptr<UvEpldChip> MakeUvEpld(int algorithm, int signatureType, std::vector<int> vcc, std::vector<int> gnd);

} // namespace velora::sim
