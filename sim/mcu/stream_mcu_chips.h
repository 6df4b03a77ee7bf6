// SPDX-License-Identifier: GPL-3.0-or-later
//
// Microcontrollers programmed as a stream, in programming mode: the
// counter-clocked parts (algorithms 133-135), the EEPROM part with option
// registers (142), the self-verifying part (143) and the word-wide
// command-driven part (144). Supplies and the mode-entry levels reach them through the socket; the
// images of stream_mcu_images.h hand them their clocks, commands and strobes.
#pragma once

#include "sim/sim_chip.h"

#include <cstdint>
#include <memory>
#include <utility>
#include <vector>

namespace velora {
struct DeviceRecord;
}

namespace velora::sim {

/// How a counter-clocked part maps its clocks to addresses.
enum class LoaderCounting : uint8_t {
    EveryAddress,   // 133: clock n is address n
    SkipsUnsetByte, // 134: as 133, but when the byte given at the clock of 1Fh in
                    // a programming pass is 00h, address 20h gets no clock
    WindowsOnly,    // 135: clock n is the n-th address of its windows
};

/// How a counter-clocked part is built and started. Pins are package pins.
struct CounterPart {
    LoaderCounting counting;
    int pinCount;
    std::vector<int> vccPins;
    std::vector<int> gndPins;
    /// The programming pin and the window of its level.
    int vppPin;
    int32_t vppMinMv;
    int32_t vppMaxMv;
    /// The mode-entry pin (0: none) and the window of its level.
    int entryPin;
    int32_t entryMinMv;
    int32_t entryMaxMv;
    /// Register 0 as the part wants it while its reset is held (bit 0 low);
    /// the firmware starts as register 0 goes from it to the same with bit 0
    /// set.
    uint8_t modeLines;
    /// The pass selection that programs.
    uint8_t programPass;
    /// How long the supply (and the entry level) must have been up, and in a
    /// programming start the programming voltage, before the reset is released.
    uint64_t supplySettleNs;
    uint64_t vppSettleNs;
    /// How long a byte other than 00h needs after its clock, with the
    /// programming voltage held, before the next clock; sooner, it keeps its
    /// blank 00h.
    uint64_t programNs;
    /// 135: the windows its clocks walk.
    std::vector<std::pair<uint32_t, uint32_t>> windows;
};

/// A counter-clocked part (algorithms 133-135). Its firmware starts when its
/// reset line (register 0 bit 0) is released with register 0 at the part's
/// mode pattern, the part powered (and its entry pin in its window) for its
/// settling time, and its mode pins (which the image latches from register 1)
/// at 6, the programming mode, or 7, the read mode. Running, it counts clocks from its start and maps them to
/// addresses; in the programming mode with the programming pass selected (and
/// the programming voltage up for its settling time at the start, and held)
/// each clock programs the byte given at it; in the read mode it puts out the
/// byte of the address it is at. 134 is busy for a while after the programming
/// voltage comes on. Blank cells hold 00h.
class CounterLoaderChip final : public SimChip {
public:
    explicit CounterLoaderChip(CounterPart part);

    const char* Name() const override { return "counter-clocked microcontroller"; }
    void Sense(const ChipView& view) override;
    int32_t MaxMillivolts(int packagePin) const override;

    void SetPass(uint8_t pass) { pass_ = pass; }
    /// Register 0 written (`value`: the reset line in bit 0 and the mode
    /// pattern), with the mode pins the image holds.
    void ModeLines(uint8_t value, uint8_t modePins, uint64_t nowNs);
    void Clock(uint8_t data, uint64_t nowNs);
    /// The byte of the address the part is at.
    uint8_t Out() const;
    bool Busy(uint64_t nowNs) const;
    uint8_t Cell(uint32_t address) const { return address < cells_.size() ? cells_[address] : 0; }
    /// A part that counts its windows only has no cells between them.
    std::vector<uint32_t> StoredArray() const override;
    bool Clocked(uint32_t address) const { return address < clocked_.size() && clocked_[address]; }
    /// Whether the firmware runs (its last start took).
    bool Running() const { return running_; }
    const CounterPart& Part() const { return part_; }

    // Knobs: a cell that never takes a byte; a part that never gets ready.
    int64_t deadByte = -1;
    bool neverReady = false;

    static constexpr uint8_t kProgramMode = 6;
    static constexpr uint8_t kReadMode = 7;

private:
    uint32_t Address() const;
    bool Programming() const { return running_ && mode_ == kProgramMode && pass_ == part_.programPass && vpp_; }

    CounterPart part_;
    std::vector<uint8_t> cells_;
    std::vector<bool> clocked_;
    bool powered_ = false;
    bool vpp_ = false;
    uint64_t poweredSinceNs_ = 0;
    uint64_t vppSinceNs_ = 0;
    uint8_t mode_ = 0;
    uint8_t modeA_ = 0;
    bool running_ = false;
    uint8_t pass_ = 0;
    uint32_t count_ = 0;
    bool skip_ = false;
    uint64_t readyNs_ = 0;
    /// The byte being programmed: its address (none: kNone) and clock time.
    static constexpr uint32_t kNone = UINT32_MAX;
    uint32_t pending_ = kNone;
    uint64_t pendingNs_ = 0;
    /// Ends the byte being programmed at `nowNs`: cut short, it stays blank.
    void EndPending(uint64_t nowNs);
};

/// The part of a counter-clocked device (algorithm 133, 134 or 135) on its
/// package row; null for a row the socket cannot hold.
std::unique_ptr<CounterLoaderChip> MakeCounterLoaderChip(const DeviceRecord& device);

/// The EEPROM microcontroller with option registers (algorithm 142). Its
/// firmware runs while the part is powered at 4.5-5.5 V with its entry pin
/// (package pin 8) at 11.5-12.5 V (12.0 V, 0.5 V either way). It starts when its
/// reset line (the image's mode line) is released after the entry level has
/// stood 90 ms, and reads the pass selection then: 1 programs, 0 erases; it sees
/// clocks only from 94.5 ms after its start (its 105 ms less 10%). It counts one
/// address per clock from 0, and a programming pass runs four phases, each from
/// address 0:
///   0. 0-3FFFh: each clock programs the byte given at a memory address (21h-4Fh,
///      1FC0h-3EFFh, 3FF0h-3FFFh); the others take filler bytes it ignores;
///   1. 0-3F01h: the bytes at 3F00h and 3F01h go into the option registers, and
///      the options flag comes up once the second is written;
///   2. 0-3FFFh: each memory byte given is compared with the cell;
///   3. 0-3F01h: the option registers are compared, and after 3F01h the
///      verified flag comes up when every byte of phases 2 and 3 matched.
/// A memory byte is written in 5.4 ms and an option register in 6.3 ms (6 and
/// 7 ms less 10%) after its clock: a clock, a reset or a loss of the levels
/// sooner cuts the write and leaves the cell erased (FFh).
/// An erase pass sets every cell to FFh at its start, compares the bytes given
/// at the memory and option addresses up to 3FFFh, and raises the verified flag
/// after 3FFFh when all matched. Blank cells hold FFh.
class EeMorChip final : public SimChip {
public:
    /// 40 pins, Vcc 40, ground 20, the 12 V entry on package pin 8.
    EeMorChip();

    const char* Name() const override { return "EEPROM microcontroller with option registers"; }
    void Sense(const ChipView& view) override;
    int32_t MaxMillivolts(int packagePin) const override;

    /// The reset line at `nowNs`: released (true) starts the firmware with `pass`.
    void Reset(bool released, uint8_t pass, uint64_t nowNs);
    /// One clock at `nowNs` with `data` on the part's data lines.
    void Clock(uint8_t data, uint64_t nowNs);
    bool OptionsDone(uint64_t nowNs) const { return nowNs >= optionsDoneNs_; }
    bool Verified() const { return verified_; }
    bool Running() const { return running_; }
    uint8_t Cell(uint32_t address) const { return address < cells_.size() ? cells_[address] : 0xFF; }
    std::vector<uint32_t> StoredArray() const override { return {cells_.begin(), cells_.end()}; }
    /// The clocks the firmware took in phase `phase` (0-3) of its last start.
    uint32_t PhaseClocks(int phase) const { return phase >= 0 && phase < 4 ? phaseClocks_[phase] : 0; }

    // Knobs: a cell that never changes (neither programmed nor erased); a part
    // whose flags never come up; a secured part, which takes no byte until an
    // erase clears its security.
    int64_t deadByte = -1;
    bool neverConfirms = false;
    bool secured = false;

    static constexpr int32_t kEntryMv = 12000;
    static constexpr uint64_t kEntryHoldNs = 90'000'000;
    static constexpr uint64_t kStartNs = 94'500'000;
    static constexpr uint64_t kByteWriteNs = 5'400'000;
    static constexpr uint64_t kOptionWriteNs = 6'300'000;

private:
    static constexpr uint32_t kNone = UINT32_MAX;
    static constexpr uint64_t kNever = UINT64_MAX;

    void Take(uint32_t address, uint8_t data, uint64_t nowNs, uint64_t writeNs);
    void Compare(uint32_t address, uint8_t data);
    /// Ends the write under way at `nowNs`: cut short, the cell is left erased.
    void EndWrite(uint64_t nowNs);

    std::vector<uint8_t> cells_;
    bool inMode_ = false;
    uint64_t entrySinceNs_ = 0;
    bool running_ = false;
    uint64_t startNs_ = 0;
    uint8_t pass_ = 0;
    int phase_ = 0;
    uint32_t count_ = 0;
    bool matched_ = true;
    uint64_t optionsDoneNs_ = kNever;
    bool verified_ = false;
    uint32_t phaseClocks_[4] = {};
    uint32_t writing_ = kNone;
    uint64_t writeStartNs_ = 0;
    uint64_t writeNs_ = 0;
};

/// A part that takes its memory one byte per clock from address 0 and checks
/// the stream itself. Powered at 4.5-5.5 V, it enters its programming mode when
/// its entry pin reaches 12.2-13.2 V (12.7 V, 0.5 V either way) and keeps it
/// until it loses its Vcc; it sees clocks from 27 ms after the entry (the 30 ms
/// it is given, less 10%). It counts clocks through its memory; with Vpp on its
/// Vpp pin at 12.25-13.25 V (12.75 V) for 18 ms (20 ms less 10%) each clock
/// programs the byte given at the count, which needs 48.6 ms (54 ms less 10%)
/// with Vpp held before the next clock: cut shorter, the cell keeps what it
/// held. The checking pass is the pass after Vpp falls, or the second pass
/// since mode entry: each byte there needs 540 us (600 us less 10%) before the
/// next clock, or the part misses it and the pass fails, and the pass flag
/// comes up 540 us after the last address when every byte matched. Blank cells
/// hold 00h.
class SelfVerifyChip final : public SimChip {
public:
    /// 40 pins, Vcc 40, ground 20, Vpp 1; `entryPin` the package pin of the
    /// 12.7 V mode entry.
    SelfVerifyChip(uint32_t bytes, int entryPin);

    const char* Name() const override { return "self-verifying microcontroller"; }
    void Sense(const ChipView& view) override;
    int32_t MaxMillivolts(int packagePin) const override;

    /// One clock at `nowNs` with `data` on the part's data lines.
    void Clock(uint8_t data, uint64_t nowNs);
    bool PassFlag(uint64_t nowNs) const { return flag_ && nowNs >= flagNs_; }
    bool InMode() const { return inMode_; }
    uint8_t Cell(uint32_t address) const { return address < cells_.size() ? cells_[address] : 0; }
    std::vector<uint32_t> StoredArray() const override { return {cells_.begin(), cells_.end()}; }

    // Knob: a cell that never takes a programmed byte.
    int64_t deadByte = -1;

    static constexpr int32_t kEntryMv = 12700;
    static constexpr int32_t kVppMv = 12750;
    static constexpr uint64_t kEntryWaitNs = 27'000'000;
    static constexpr uint64_t kVppSettleNs = 18'000'000;
    static constexpr uint64_t kProgramNs = 48'600'000;
    static constexpr uint64_t kCompareNs = 540'000;

private:
    static constexpr uint32_t kNone = UINT32_MAX;

    void EndProgramming(uint64_t nowNs);

    std::vector<uint8_t> cells_;
    int entryPin_;
    bool inMode_ = false;
    uint64_t entryNs_ = 0;
    bool vpp_ = false;
    uint64_t vppSinceNs_ = 0;
    uint32_t count_ = 0;
    int pass_ = 0;
    bool matched_ = true;
    bool flag_ = false;
    uint64_t flagNs_ = 0;
    uint64_t lastClockNs_ = 0;
    uint32_t programming_ = kNone;
    uint8_t programmingOld_ = 0;
    uint64_t programmingNs_ = 0;
};

/// A part with 16-bit words driven by commands. In programming mode (powered,
/// 12 V or more on its package pins 1 and 31) it answers the identification
/// command 0070h with its identification word, and after a read (2080h, or
/// 0080h) or program command (2081h, or A080h) reads or writes the next word at
/// each strobe from 1040h on. Blank words are FFFFh.
class WordMcuChip final : public SimChip {
public:
    /// `shortCommands`: the kind that takes the read and program commands
    /// 0080h and A080h; the others take 2080h and 2081h. Each kind ignores the
    /// other's.
    WordMcuChip(uint16_t id, bool shortCommands);

    const char* Name() const override { return "word-wide microcontroller"; }
    void Sense(const ChipView& view) override;
    int32_t MaxMillivolts(int packagePin) const override;

    void Command(uint16_t command);
    uint16_t ReadStrobe();
    /// A write strobe held low for `lowNs`: shorter than 450 us (the 500 us the
    /// part needs, less 10%) it steps on without programming the word.
    void WriteStrobe(uint16_t word, uint64_t lowNs);
    uint16_t Word(uint32_t address) const { return address < words_.size() ? words_[address] : 0xFFFF; }
    /// No cells below the first word the part reads and writes.
    std::vector<uint32_t> StoredArray() const override;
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
    bool shortCommands_;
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
