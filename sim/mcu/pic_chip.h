// SPDX-License-Identifier: GPL-3.0-or-later
//
// PIC-type microcontrollers in their programming mode, as a chip in the
// simulated socket: the program memory, the configuration space (ID words and
// the configuration word), the data EEPROM of the flash parts, and the serial
// programming interface that reaches them.
//
// Programming mode: the chip enters it when its MCLR pin rises to the
// programming voltage while it is powered, and leaves it when MCLR falls or the
// supply goes; entering it resets the address counter (to word 0 on the 14-bit
// core, to the configuration word FFFh on the 12-bit core, whose first increment
// then moves it to word 0) and the serial interface. A PIC family image of the
// simulator clocks the serial interface bit by bit (Clock): commands of 6 bits,
// least significant first, some followed by a data frame the programmer sends
// (a start bit, the data, a stop bit; 16 bits, or 18 with two parity bits after
// the start bit on the parity parts) or by a frame the chip sends back in the
// same layout.
//
// Commands: 0 load configuration (14-bit core: the counter moves to 2000h, ID
// word 0; a data frame follows), 2 load data for program memory, 3 load data for
// the data EEPROM (both followed by a frame), 4 read program memory, 5 read the
// data EEPROM (each followed by a frame out), 6 increment the counter, 8 begin
// programming, 14 end programming (EPROM parts), 1 then 7 arm the bulk erase
// that the next 8 runs (flash parts). Unknown commands do nothing and take no
// frame.
//
// Memory: EPROM cells go from 1 to 0 only, one program cycle (from command 8 to
// command 14) at a time, and only once the location has had the cycles it needs;
// a cycle counts when, for its whole length, the supply was 4.5-5.5 V and MCLR
// 12.0-13.5 V, and it lasted at least the part's minimum. Flash cells are written
// whole by a self-timed cycle started with command 8 under the same levels, which
// lands after the part's write time unless programming mode ends first; the bulk
// erase likewise after its erase time. The parts whose last program word holds
// their oscillator calibration come with it programmed.
//
// Code protection (flash parts): while any code-protect bit of the configuration
// word is 0 the program memory reads 0000h and takes no write (likewise the data
// EEPROM under a data-protect bit of its own); a write of the configuration word
// cannot set a protect bit that is 0. Only the bulk erase clears the protection,
// and the part runs it only with the counter at the configuration word (command 0,
// then increments to 2007h): there it blanks the program memory, the data EEPROM,
// the ID words and the configuration word. A 1-7-8 anywhere else erases nothing.
//
// Address space (device word addresses, as the programmer counts them):
//   14-bit core: program 0-1FFFh (the part's words from 0, the rest read 0),
//                2000h-2003h ID words, 2007h configuration word, in the
//                configuration area 2000h-3FFFh that command 0 enters;
//   12-bit core: program words from 0, the four ID words right after them,
//                configuration word FFFh; other words read 0.
// The data EEPROM is addressed by the low bits of the same counter.
#pragma once

#include "sim/sim_chip.h"

#include <array>
#include <cstdint>
#include <memory>
#include <vector>

namespace velora::sim {

enum class PicCore : uint8_t { Bits12, Bits14 };
enum class PicCells : uint8_t { Eprom, Flash };

/// What a part is made of. Pins are package pins.
struct PicPersonality {
    const char* name;
    uint8_t pinCount;
    uint8_t vddPin;
    uint8_t vssPin;
    uint8_t mclrPin;
    PicCore core;
    PicCells cells;
    uint32_t programWords;
    uint16_t dataBytes;      // data EEPROM, a power of two; 0 none
    bool parityFrames;       // 18-bit data frames with two parity bits
    int8_t parityVariant;    // the device Variant whose parts have parity frames; -1 none
    bool calibratedLastWord; // the last program word holds the oscillator calibration
    uint64_t minCycleNs;     // EPROM: shortest program cycle that counts
    uint64_t writeNs;        // flash: self-timed write of a word or byte
    uint64_t eraseNs;        // flash: bulk erase
    // Flash: the configuration bits that protect the program memory and the data
    // EEPROM (a 0 in any of them protects; 0: the part has no such protection),
    // and the device Variant whose parts keep a data-protect bit of its own.
    uint16_t codeProtectBits = 0;
    uint16_t dataProtectBits = 0;
    int8_t dataProtectVariant = -1;
};

/// The levels of the PICs' programming modes, in mV, on the supply and on MCLR.
struct PicLevels {
    static constexpr int32_t kVppMinMv = 12000;
    static constexpr int32_t kVppMaxMv = 13500;
    static constexpr int32_t kMclrRatingMv = 14000;
    static constexpr int32_t kReadSupplyMinMv = 2000;
    static constexpr int32_t kProgramSupplyMinMv = 4500;
    static constexpr int32_t kProgramSupplyMaxMv = 5500;
    static constexpr int32_t kSupplyMaxMv = 6500;
};

/// The fault knobs of the PICs' EPROM cells.
struct PicCellKnobs {
    /// Program cycles (pulses) a location needs before its bits follow the data.
    int cyclesNeeded = 1;
    /// Bits of one word, by device address (a program word, an ID word or the
    /// configuration word), that never program (stay 1).
    uint32_t stuckAddress = UINT32_MAX;
    uint16_t stuckMask = 0;
};

/// The part `part` as a device of Variant `variant` has it: parity frames on the
/// parity Variant, a data-protect bit of its own on the data-protect Variant.
PicPersonality PicPersonalityOfVariant(const PicPersonality& part, int variant);

/// The personality of the parts algorithm `algorithm` programs (111, 112, 114,
/// 115); null for any other.
const PicPersonality* PicPersonalityFor(int algorithm);

class PicChip final : public SimChip, public PicLevels, public PicCellKnobs {
public:
    explicit PicChip(const PicPersonality& personality);

    const char* Name() const override { return p_.name; }
    void Sense(const ChipView& view) override;
    int32_t MaxMillivolts(int packagePin) const override;

    const PicPersonality& Personality() const { return p_; }
    bool InProgrammingMode() const { return programMode_; }

    /// One clock of the serial interface at `nowNs`: `line` is the data level the
    /// programmer drives when `programmerDrives`. Returns the level on the data
    /// line: the chip's own bit while it sends a frame, else the programmer's (0
    /// when neither drives). Outside programming mode the chip ignores clocks.
    bool Clock(bool line, bool programmerDrives, uint64_t nowNs);

    // The programming operations in device terms, which the serial commands run.
    // An image of another programming interface (a data bus with a counter clock
    // and a program line) drives them directly; all of them act only in
    // programming mode.
    /// The address counter, as a device word address.
    uint32_t Counter() const { return pc_; }
    /// Command 6: the next word, within the area the counter is in.
    void IncrementCounter();
    /// Command 0 on the 14-bit core: the counter to ID word 0, in the
    /// configuration area until programming mode ends.
    void EnterConfigurationArea();
    /// The word at the counter as a read gives it (0 where nothing is, and in a
    /// protected program memory).
    uint16_t ReadAtCounter() const;
    /// The data byte at the counter's low bits (00h while it is protected).
    uint8_t ReadDataAtCounter() const { return DataProtected() ? 0x00 : DataByte(pc_); }
    /// Whether a code-protect (data-protect) bit of the configuration word is 0.
    bool CodeProtected() const { return (config_ & p_.codeProtectBits) != p_.codeProtectBits; }
    bool DataProtected() const { return (config_ & p_.dataProtectBits) != p_.dataProtectBits; }
    /// The word, or the data byte, the next program cycle or write takes.
    void LoadProgramLatch(uint16_t value);
    void LoadDataLatch(uint8_t value);
    /// Command 8: an EPROM part begins a program cycle, a flash part starts the
    /// self-timed write of the latch (or the armed bulk erase).
    void BeginProgramming(uint64_t nowNs);
    /// Command 14: the end of an EPROM part's program cycle.
    void EndProgramming(uint64_t nowNs);

    /// The blank value of a word: FFFh on the 12-bit core, 3FFFh on the 14-bit.
    uint16_t BlankWord() const { return p_.core == PicCore::Bits12 ? 0x0FFF : 0x3FFF; }
    /// Device address of the configuration word, and of ID word k.
    uint32_t ConfigAddress() const { return p_.core == PicCore::Bits12 ? 0x0FFF : 0x2007; }
    uint32_t IdAddress(int k) const;

    // Knobs besides those of the cells (PicCellKnobs).
    /// The clock line is held low (a short): the image's shift engine, which
    /// waits for its clock line to follow, never finishes.
    bool clockHeldLow = false;
    /// Flash: self-timed write and erase times.
    uint64_t writeNs;
    uint64_t eraseNs;

    // State, for tests. Addresses are device word addresses (see above).
    /// The word at a device address as a read would give it (0 where nothing is).
    uint16_t Word(uint32_t address) const;
    /// The program memory (the configuration space not included).
    std::vector<uint32_t> StoredArray() const override { return {program_.begin(), program_.end()}; }
    void SetWord(uint32_t address, uint16_t value);
    uint8_t DataByte(uint32_t index) const { return data_.empty() ? 0xFF : data_[index & dataMask_]; }
    void SetDataByte(uint32_t index, uint8_t value);
    /// Program cycles (EPROM) or writes (flash) counted at a device address.
    uint32_t CyclesAt(uint32_t address) const;
    uint64_t CyclesCounted() const { return counted_; }
    uint64_t CyclesRefused() const { return refused_; }
    uint32_t BulkErases() const { return bulkErases_; }
    /// Frames whose parity bits did not match their data (and were not taken).
    uint32_t ParityErrors() const { return parityErrors_; }
    /// The calibration value a part with a calibrated last word was made with.
    uint16_t Calibration() const { return calibration_; }

    /// MCLR from here enters programming mode.
    static constexpr int32_t kEntryMinMv = 11500;

private:
    enum class Phase : uint8_t { Command, DataIn, DataOut };
    enum class Latch : uint8_t { None, Program, Data };
    /// A cell a command acts on: a program, ID or configuration word, or nothing.
    struct Cell {
        uint16_t* word = nullptr;
        uint32_t* cycles = nullptr;
        uint16_t stuck = 0;
    };

    void EnterProgrammingMode();
    void LeaveProgrammingMode();
    void Execute(int command, uint64_t nowNs);
    void FrameIn(uint32_t frame);
    uint32_t FrameOf(uint16_t value) const;
    int FrameBits() const { return p_.parityFrames ? 18 : 16; }
    Cell CellAt(uint32_t address);
    bool IsProgramWord(uint32_t address) const;
    void StartWrite(uint64_t nowNs);
    void Settle(uint64_t nowNs);
    bool CycleLevels() const;

    PicPersonality p_;
    std::vector<uint16_t> program_;
    std::vector<uint32_t> programCycles_;
    std::array<uint16_t, 4> ids_{};
    std::array<uint32_t, 4> idCycles_{};
    uint16_t config_ = 0;
    uint32_t configCycles_ = 0;
    std::vector<uint8_t> data_;
    uint32_t dataMask_ = 0;
    uint16_t calibration_ = 0;

    // What the socket last showed.
    int32_t supplyMv_ = 0;
    int32_t mclrMv_ = 0;
    bool programMode_ = false;
    bool levelsOk_ = false;
    uint64_t levelsOkSinceNs_ = 0;

    // The serial interface and the counter.
    uint32_t pc_ = 0;
    bool configArea_ = false;
    Phase phase_ = Phase::Command;
    int bit_ = 0;
    uint32_t shift_ = 0;
    uint32_t out_ = 0;
    Latch latch_ = Latch::None;
    uint16_t latchValue_ = 0;

    // Program cycle (EPROM) and self-timed operations (flash).
    bool cycleOpen_ = false;
    uint64_t cycleStartNs_ = 0;
    int eraseSetup_ = 0; // 1 after command 1, 2 armed after command 7
    bool writePending_ = false;
    bool erasePending_ = false;
    uint64_t pendingDoneNs_ = 0;
    uint32_t pendingAddress_ = 0;
    Latch pendingLatch_ = Latch::None;
    uint16_t pendingValue_ = 0;

    uint64_t counted_ = 0;
    uint64_t refused_ = 0;
    uint32_t bulkErases_ = 0;
    uint32_t parityErrors_ = 0;
};

/// A blank part of the kind algorithm `algorithm` programs; null for another.
std::unique_ptr<PicChip> CreatePicChip(int algorithm);

} // namespace velora::sim
