// SPDX-License-Identifier: GPL-3.0-or-later
//
// Command-set Flash memories, written from how the parts behave. They sit on the
// parallel bus of their images (flash_images.h) as BusChips: every write cycle
// goes to the part's command decoder, every read cycle gives what the part's read
// mode says (the array, a status register, identifiers, polling bits). Their
// supplies and high-voltage pins come through the socket.
//
// What the cores share (FlashChip): an array whose bits move only from 1 to 0
// when programmed and back to 1 only by an erase of a whole block or part;
// operations that take their busy time in virtual time and end at the first
// access after it (power lost before that: nothing happened); and fault knobs:
//
//   SetStuckBits     bits of a cell that read as a fixed value (the part's own
//                    verify sees them too, so an embedded program or erase fails)
//   SetProgramsNeeded a slow unit that takes only its n-th program operation
//   neverReady       a program never ends (or, for the timed 12 V parts, never takes)
//   eraseNeverDone   an erase never ends (never takes)
//   dieId            the identifier the part gives under 12 V on its identifier pin
//   SetLocked        a block that refuses program and erase (status-register parts)
//
// The cores:
//
//   Flash12vChip       parts that take commands only with 12 V on Vpp. Timed:
//                      40h and the data start a program pulse that the next
//                      command (C0h, program verify) ends; 20h 20h start an erase
//                      pulse that A0h (erase verify) ends. Status: 40h and the data
//                      and 20h D0h (block erase) run by themselves, reads then give
//                      the status (80h ready, 90h program error, A0h erase error).
//                      Polled: 40h and the data, 30h 30h (chip erase) run by
//                      themselves, reads give bit 7 inverted until the part is done.
//   StatusFlashChip    5 V command decoder with Vpp for the array: 10h or 40h and
//                      the data, FBh and two bytes (a word of a part in byte mode),
//                      20h D0h block erase, A7h D0h erase all (one die), 47h D0h
//                      clears every block's lock, 70h status, 50h clears its errors,
//                      90h identifiers, FFh back to the array. Status bit 7 is 1
//                      when ready; 20h erase error, 10h program error, 08h Vpp low, 02h locked.
//   JedecFlashChip     single-supply part behind the unlock cycles AAh at 5555h
//                      and 55h at 2AAAh (A0-A14): A0h programs the next byte, 80h
//                      AAh 55h 10h erases the chip (30h a sector), 90h gives the
//                      identifiers, F0h resets. While busy, reads give bit 7 of the
//                      data inverted (0 while erasing) and bit 6 toggling; a part
//                      that fails stays so with bit 5 set until F0h. With 12 V on
//                      the identifier pin (A9) reads give manufacturer, device,
//                      protection and die identifier at addresses 0-3.
//   WriteOnceFlashChip partition cells written once, without commands: a write
//                      cycle programs its cell if nothing was written there
//                      before; later writes to it are refused.
#pragma once

#include "sim/bus_chip.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

namespace velora::sim {

struct FlashChipTraits {
    std::string name = "Flash";
    int pinCount = 32;
    std::vector<int> vccPins{32};
    std::vector<int> gndPins{16};
    /// Bytes, or words of a 16-bit part.
    uint32_t units = 0x20000;
    /// Bits per unit: 8 or 16.
    int width = 8;
    /// A 16-bit part seen through eight data lines: address bit 0 is A-1, the
    /// byte of the word.
    bool byteMode = false;
    /// The first unit of each erase block, ascending from 0.
    std::vector<uint32_t> blockStarts{0};
    /// An erase-all command reaches the die of this many units that holds the
    /// address; 0: the whole part.
    uint32_t dieUnits = 0;
    /// Package pins of the programming voltage (every one must hold it); none for
    /// single-supply parts.
    std::vector<int> vppPins;
    int32_t vppMinMv = 11500;
    int32_t vppMaxMv = 12500;
    /// Package pin whose 12 V selects the identifier mode; 0: none.
    int idPin = 0;
    int32_t idMinMv = 11500;
    /// Further package pins rated for the programming level (a reset pin that
    /// takes 12 V, a pin some modules switch without the part needing it).
    std::vector<int> highVoltagePins;
    int32_t highPinLimitMv = 14000;
    /// Reads and commands need Vcc within this window; outside it the part
    /// drives nothing and takes nothing.
    int32_t vccMinMv = 4500;
    int32_t vccMaxMv = 5500;
    /// How far above Vcc the programmer's highs on the part's lines may go
    /// (InputsTakeHighs): 0 for the 5 V parts, whose inputs are rated to a fixed
    /// 7 V whatever their Vcc; the 3 V parts' sheets rate every input up to Vcc +
    /// 0.5 V only.
    int32_t signalOverVccMaxMv = 0;
    /// Package pin whose 12 V (within the Vpp window) lifts the sector protection
    /// the part comes with while it is held; 0: the part is not protected.
    int unprotectPin = 0;
    /// An address line that must be high for the part to answer (its second
    /// enable on that line); -1: none.
    int enableAddressBit = -1;
    uint16_t manufacturerCode = 0;
    uint16_t deviceCode = 0;
    uint8_t dieId = 0;
    uint64_t programNs = 10'000;
    uint64_t blockEraseNs = 700'000'000;
    uint64_t chipEraseNs = 2'000'000'000;
    /// Shortest program and erase pulse a timed 12 V part counts.
    uint64_t minProgramPulseNs = 9'000;
    uint64_t minErasePulseNs = 9'000'000;
};

class FlashChip : public BusChip {
public:
    explicit FlashChip(FlashChipTraits traits);

    const char* Name() const override { return traits_.name.c_str(); }
    const FlashChipTraits& Traits() const { return traits_; }

    // Contents.
    uint16_t Cell(uint32_t unit) const { return cells_[Wrap(unit)]; }
    /// What the array gives for the unit (stuck bits included).
    uint16_t ReadValue(uint32_t unit) const;
    /// Sets a unit directly, as a part programmed elsewhere would hold it.
    void SetCell(uint32_t unit, uint16_t value) { cells_[Wrap(unit)] = value & Mask(); }
    bool IsBlank() const;
    std::vector<uint32_t> StoredArray() const override { return {cells_.begin(), cells_.end()}; }
    size_t BlockCount() const { return traits_.blockStarts.size(); }
    /// The erase block that holds the unit.
    size_t BlockOf(uint32_t unit) const;

    // Fault knobs.
    void SetStuckBits(uint32_t unit, uint16_t mask, uint16_t value);
    /// A slow unit: its cells take a program operation only at the n-th one
    /// (the ones before end with the unit as it was, and a status error).
    void SetProgramsNeeded(uint32_t unit, int n) { programsNeeded_[Wrap(unit)] = n; }
    bool neverReady = false;
    bool eraseNeverDone = false;
    uint8_t dieId;
    void SetLocked(size_t block, bool locked);
    bool Locked(size_t block) const { return block < locked_.size() && locked_[block]; }

    // What the part did.
    uint64_t programsDone = 0;
    /// Blocks an erase reached, in order.
    std::vector<size_t> erasedBlocks;
    int chipErases = 0;
    /// Write cycles the part did not take (no programming voltage, busy, wrong
    /// sequence, a cell written before).
    uint64_t refusedWrites = 0;
    /// Reads while an operation was under way.
    uint64_t busyReads = 0;

    // BusChip and SimChip
    int BusWidth() const override { return traits_.byteMode || traits_.width <= 8 ? 8 : 16; }
    void Sense(const ChipView& view) override;
    int32_t MaxMillivolts(int packagePin) const override;

protected:
    enum class Operation : uint8_t { None, Program, Erase, Unlock };
    struct Pending {
        Operation kind = Operation::None;
        uint32_t first = 0;
        uint32_t count = 0;
        uint16_t data = 0;
        uint64_t doneNs = 0;
        bool endless = false;
    };

    uint32_t Wrap(uint32_t unit) const { return unit % units_; }
    uint16_t Mask() const { return traits_.width > 8 ? 0xFFFF : 0xFF; }
    uint16_t Erased() const { return Mask(); }
    /// The unit a bus address reaches, and (byte mode) which byte of it.
    uint32_t UnitOf(uint32_t address) const { return Wrap(traits_.byteMode ? address >> 1 : address); }
    bool HighByte(uint32_t address) const { return traits_.byteMode && (address & 1); }
    /// The unit as the bus gives it: one byte of a word in byte mode.
    uint16_t OnBus(uint32_t address, uint16_t value) const;

    bool Powered() const
    {
        return vccMv_ >= traits_.vccMinMv && vccMv_ <= traits_.vccMaxMv &&
               InputsTakeHighs(signalHighMv_, vccMv_, traits_.signalOverVccMaxMv);
    }
    /// Whether the unprotect pin holds 12 V (or the part has none).
    bool Unprotected() const
    {
        return traits_.unprotectPin == 0 || (unprotectMv_ >= traits_.vppMinMv && unprotectMv_ <= traits_.vppMaxMv);
    }
    /// Whether the enable address line is high (or the part has none).
    bool Enabled(uint32_t address) const
    {
        return traits_.enableAddressBit < 0 || traits_.enableAddressBit > 31 ||
               ((address >> traits_.enableAddressBit) & 1) != 0;
    }
    bool VppInWindow() const;
    bool IdLevel() const { return traits_.idPin != 0 && idMv_ >= traits_.idMinMv; }

    /// Programs the unit (bits only toward 0); true when it then reads `data`.
    bool ProgramUnit(uint32_t unit, uint16_t data);
    /// Erases the unlocked blocks of [first, first + count); true when every unit
    /// there then reads erased and no block was locked.
    bool EraseUnits(uint32_t first, uint32_t count);

    /// Starts an operation that ends `ns` after `nowNs` (never, with `endless`).
    void Start(uint64_t nowNs, Operation kind, uint32_t first, uint32_t count, uint16_t data, uint64_t ns,
               bool endless);
    /// Ends the operation under way when its time has come; true while it runs.
    bool Busy(uint64_t nowNs);
    Operation Running() const { return pending_.kind; }
    /// An operation ended; `ok` says whether it did all it should.
    virtual void Done(Operation kind, bool ok) = 0;
    /// The part lost its supply: back to reading the array.
    virtual void PowerLost() = 0;

    FlashChipTraits traits_;
    uint32_t units_;
    std::vector<uint16_t> cells_;
    std::vector<bool> locked_;
    std::unordered_map<uint32_t, std::pair<uint16_t, uint16_t>> stuck_;
    std::unordered_map<uint32_t, int> programsNeeded_;
    int32_t vccMv_ = 0;
    int32_t signalHighMv_ = 0; // the level of the programmer's highs on the lines
    int32_t unprotectMv_ = 0;
    int32_t vppMv_ = 0; // the lowest of the Vpp pins
    int32_t idMv_ = 0;
    bool wasPowered_ = false;

private:
    Pending pending_;
};

enum class Flash12vMethod : uint8_t { Timed, Status, Polled };

class Flash12vChip final : public FlashChip {
public:
    Flash12vChip(FlashChipTraits traits, Flash12vMethod method);
    Flash12vMethod Method() const { return method_; }

    /// Timed parts: counted pulses a cell takes before it holds its data, and
    /// counted erase pulses an erase takes.
    int pulsesNeeded = 1;
    int erasePulsesNeeded = 1;
    uint64_t countedPulses = 0;
    uint64_t shortPulses = 0;
    int countedErasePulses = 0;

    void WriteCycle(uint64_t nowNs, uint32_t address, uint16_t data) override;
    bool ReadCycle(uint64_t nowNs, uint32_t address, uint16_t* value) override;
    void Sense(const ChipView& view) override;

private:
    enum class Mode : uint8_t {
        Read,
        ProgramSetup,
        ProgramPulse,
        Verify,
        EraseSetup,
        ErasePulse,
        ChipEraseSetup,
        Status,
        Identifier,
        Polling,
    };
    void Command(uint64_t nowNs, uint32_t unit, uint8_t command);
    void EndPulse(uint64_t nowNs);
    void Done(Operation kind, bool ok) override;
    void PowerLost() override;

    Flash12vMethod method_;
    Mode mode_ = Mode::Read;
    uint8_t status_ = 0;
    uint16_t expected_ = 0;
    bool failed_ = false;
    bool toggle_ = false;
    // The timed pulse under way.
    uint64_t pulseStartNs_ = 0;
    uint32_t pulseUnit_ = 0;
    uint16_t pulseData_ = 0;
    bool pulseSpoilt_ = false;
    std::vector<uint8_t> given_;
    int erasePulsesGiven_ = 0;
};

class StatusFlashChip final : public FlashChip {
public:
    using FlashChip::FlashChip;

    void WriteCycle(uint64_t nowNs, uint32_t address, uint16_t data) override;
    bool ReadCycle(uint64_t nowNs, uint32_t address, uint16_t* value) override;

private:
    enum class Mode : uint8_t {
        Read,
        Status,
        Identifier,
        ProgramSetup,
        TwoByteFirst,
        TwoByteSecond,
        EraseSetup,
        EraseAllSetup,
        UnlockSetup,
    };
    void Command(uint8_t command);
    /// Starts a program or erase when the part may: Vpp in its window and the
    /// block unlocked; else only the error bits.
    void StartArrayOperation(uint64_t nowNs, Operation kind, uint32_t first, uint32_t count, uint16_t data,
                             uint64_t ns);
    void Done(Operation kind, bool ok) override;
    void PowerLost() override;

    Mode mode_ = Mode::Read;
    uint8_t status_ = 0; // error bits
    uint8_t firstByte_ = 0;
};

class JedecFlashChip final : public FlashChip {
public:
    using FlashChip::FlashChip;

    void WriteCycle(uint64_t nowNs, uint32_t address, uint16_t data) override;
    bool ReadCycle(uint64_t nowNs, uint32_t address, uint16_t* value) override;

private:
    enum class Mode : uint8_t {
        Read,
        Unlocked1,
        Unlocked2,
        ProgramData,
        EraseUnlock,
        EraseUnlocked1,
        EraseUnlocked2,
        Autoselect,
        Embedded,
        Failed,
    };
    uint16_t Identifier(uint32_t address, bool withDie) const;
    void Done(Operation kind, bool ok) override;
    void PowerLost() override;

    Mode mode_ = Mode::Read;
    Mode before_ = Mode::Read; // Read or Autoselect, where a broken sequence returns
    uint16_t expected_ = 0;
    bool toggle_ = false;
};

class WriteOnceFlashChip final : public FlashChip {
public:
    explicit WriteOnceFlashChip(FlashChipTraits traits);

    bool Written(uint32_t unit) const { return written_[Wrap(unit)]; }

    void WriteCycle(uint64_t nowNs, uint32_t address, uint16_t data) override;
    bool ReadCycle(uint64_t nowNs, uint32_t address, uint16_t* value) override;

private:
    void Done(Operation, bool) override {}
    void PowerLost() override {}

    std::vector<bool> written_;
};

} // namespace velora::sim
