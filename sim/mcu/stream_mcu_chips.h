// SPDX-License-Identifier: GPL-3.0-or-later
//
// Microcontrollers programmed as a stream, in programming mode: the
// self-verifying part (algorithm 143) and the word-wide command-driven part
// (144). Supplies and the mode-entry levels reach them through the socket; the
// images of stream_mcu_images.h hand them their clocks, commands and strobes.
#pragma once

#include "sim/sim_chip.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace velora {
struct DeviceRecord;
}

namespace velora::sim {

/// A part that takes its memory one byte per clock from address 0 and checks
/// the stream itself. In programming mode (entered with its entry pin at 12.7 V
/// while powered, and kept until it loses its Vcc) it
/// counts clocks through its memory; with Vpp on its Vpp pin each clock
/// programs the byte given at the count. The checking pass is the pass after
/// Vpp falls, or the second pass since mode entry; at its last address the pass
/// flag tells whether every byte matched. Blank cells hold 00h.
class SelfVerifyChip final : public SimChip {
public:
    /// 40 pins, Vcc 40, ground 20, Vpp 1; `entryPin` the package pin of the
    /// 12.7 V mode entry.
    SelfVerifyChip(uint32_t bytes, int entryPin);

    const char* Name() const override { return "self-verifying microcontroller"; }
    void Sense(const ChipView& view) override;
    int32_t MaxMillivolts(int packagePin) const override;

    /// One clock with `data` on the part's data lines.
    void Clock(uint8_t data);
    bool PassFlag() const { return flag_; }
    uint8_t Cell(uint32_t address) const { return address < cells_.size() ? cells_[address] : 0; }

    // Knob: a cell that never takes a programmed byte.
    int64_t deadByte = -1;

private:
    std::vector<uint8_t> cells_;
    int entryPin_;
    bool inMode_ = false;
    bool vpp_ = false;
    uint32_t count_ = 0;
    int pass_ = 0;
    bool matched_ = true;
    bool flag_ = false;
};

/// A part with 16-bit words driven by commands. In programming mode (powered,
/// 12 V or more on its package pins 1 and 31) it answers the identification
/// command 0070h with its identification word, and after a read (2080h, or
/// 0080h) or program command (2081h, or A080h) reads or writes the next word at
/// each strobe from 1040h on. Blank words are FFFFh.
class WordMcuChip final : public SimChip {
public:
    explicit WordMcuChip(uint16_t id);

    const char* Name() const override { return "word-wide microcontroller"; }
    void Sense(const ChipView& view) override;
    int32_t MaxMillivolts(int packagePin) const override;

    void Command(uint16_t command);
    uint16_t ReadStrobe();
    void WriteStrobe(uint16_t word);
    uint16_t Word(uint32_t address) const { return address < words_.size() ? words_[address] : 0xFFFF; }
    /// The lowest and highest word written since the chip was made (none: 0, -1).
    uint32_t LowestWritten() const { return lowest_; }
    uint32_t HighestWritten() const { return highest_; }

    // Knobs: the identification it answers (a secured part answers 0000h), a
    // word that never takes a write.
    uint16_t id;
    int64_t deadWord = -1;

private:
    enum class State : uint8_t { Idle, Identify, Read, Program };
    std::vector<uint16_t> words_;
    bool inMode_ = false;
    State state_ = State::Idle;
    uint32_t next_ = 0;
    uint32_t lowest_ = 0xFFFFFFFF;
    uint32_t highest_ = 0;
};

/// A blank chip of the selected stream microcontroller; null for any other
/// device.
std::unique_ptr<SimChip> MakeStreamMcuChip(const DeviceRecord& device);

} // namespace velora::sim
