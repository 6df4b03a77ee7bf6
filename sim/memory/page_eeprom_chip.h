// SPDX-License-Identifier: GPL-3.0-or-later
//
// A parallel page-write EEPROM, byte- or word-wide, written from how the parts
// behave. Write cycles load a page buffer; the page is latched from the first
// byte of a load, and a byte addressed past the page's end wraps onto its start,
// as on the real parts. The load ends when no write follows within the byte-load
// window (or at the first read); the page is then written in the write-cycle
// time, during which a read gives the data-polling status (bit 7 of the last
// byte inverted, bit 6 toggling; bits 15 and 14 as well on a word part).
//
// Software data protection is a state machine on the write cycles, its command
// addresses decoded on 15 bits (so A15 and up do not matter):
//
//   AAh@5555h 55h@2AAAh A0h@5555h              protected write: the page that
//                                              follows is taken, and the part
//                                              is protected afterwards
//   AAh 55h 80h AAh 55h 20h                    protection off
//   AAh 55h 80h AAh 55h 10h                    chip erase
//   AAh 55h 80h AAh 55h 40h, then 00h@0,       lock the lower boot block, the
//     FFh@last address or AAh@2AAAh            upper one, or unlock both
//   AAh 55h 90h / AAh 55h F0h                  identification mode on / off
//
// A protected part ignores a write that comes without the prefix. In the
// identification mode reads give the maker's and the part's code at 0 and 1, and
// the lockout state of the lower and upper boot block (FEh off, FFh on) at 2 and
// at the part's last address less 13 (the ...FFF2h of the status read). A word
// part decodes the low byte of each command word.
//
// A part with no write time (writeNs 0) is a byte-write memory: each write cycle
// takes effect at once, without pages or commands.
#pragma once

#include "sim/bus_chip.h"

#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

namespace velora::sim {

struct PageEepromTraits {
    std::string name = "EEPROM";
    int pinCount = 28;
    std::vector<int> vccPins{28};
    std::vector<int> gndPins{14};
    uint32_t units = 0x8000; ///< bytes, or words for a 16-bit part
    int width = 8;
    uint32_t pageUnits = 64;
    /// The part has software data protection, and comes from the maker with it on.
    bool sdp = true;
    bool protectedAtStart = false;
    /// Units of each boot block (0: none).
    uint32_t bootBlockUnits = 0;
    uint16_t manufacturerCode = 0x1F;
    uint16_t deviceCode = 0x5C;
    uint64_t loadWindowNs = 150'000;
    uint64_t writeNs = 1'000'000;
    uint64_t eraseNs = 10'000'000;
    int32_t vccMinMv = 4500;
    /// How far above Vcc the programmer's highs may go (InputsTakeHighs): 0 for
    /// the 5 V parts; beyond it the part takes and drives nothing.
    int32_t signalOverVccMaxMv = 0;
};

class PageEepromChip final : public BusChip {
public:
    explicit PageEepromChip(PageEepromTraits traits);

    const char* Name() const override { return traits_.name.c_str(); }
    const PageEepromTraits& Traits() const { return traits_; }

    uint16_t Cell(uint32_t unit) const { return cells_[Wrap(unit)]; }
    uint16_t ReadValue(uint32_t unit) const;
    void SetCell(uint32_t unit, uint16_t value) { cells_[Wrap(unit)] = value & Mask(); }
    bool IsBlank() const;
    std::vector<uint32_t> StoredArray() const override { return {cells_.begin(), cells_.end()}; }
    bool Protected() const { return protected_; }
    bool LowerLocked() const { return lowerLocked_; }
    bool UpperLocked() const { return upperLocked_; }

    // Fault knobs.
    /// Bits of `mask` read as `value` whatever the cell holds.
    void SetStuckBits(uint32_t unit, uint16_t mask, uint16_t value);
    /// A write cycle never ends: reads give the polling status for ever.
    bool neverReady = false;
    /// A boot block locked by the maker.
    void SetBootLocked(bool upper, bool locked) { (upper ? upperLocked_ : lowerLocked_) = locked; }

    // What the part saw.
    struct WriteRecord {
        uint32_t address;
        uint16_t data;
        uint64_t ns;
    };
    bool recordWrites = false;
    std::vector<WriteRecord> writes;
    int pagesWritten = 0;
    int refusedWrites = 0;
    int chipErases = 0;

    // BusChip
    int BusWidth() const override { return traits_.width > 8 ? 16 : 8; }
    void WriteCycle(uint64_t nowNs, uint32_t address, uint16_t data) override;
    bool ReadCycle(uint64_t nowNs, uint32_t address, uint16_t* value) override;
    void Sense(const ChipView& view) override;

private:
    uint32_t Wrap(uint32_t unit) const { return unit % units_; }
    uint16_t Mask() const { return traits_.width > 8 ? 0xFFFF : 0xFF; }
    bool Powered() const
    {
        return vccMv_ >= traits_.vccMinMv && InputsTakeHighs(signalHighMv_, vccMv_, traits_.signalOverVccMaxMv);
    }
    bool Busy(uint64_t nowNs) const { return neverReady_ || nowNs < busyUntilNs_; }
    bool InBootBlock(uint32_t unit) const;
    void Update(uint64_t nowNs);
    void CommitLoad(uint64_t atNs);
    void FinishWrite();
    bool Command(uint64_t nowNs, uint32_t address, uint16_t data);
    void DataWrite(uint64_t nowNs, uint32_t address, uint16_t data);
    void Replay(uint64_t nowNs);

    PageEepromTraits traits_;
    uint32_t units_;
    std::vector<uint16_t> cells_;
    std::unordered_map<uint32_t, std::pair<uint16_t, uint16_t>> stuck_;
    int32_t vccMv_ = 0;
    int32_t signalHighMv_ = 0; // the level of the programmer's highs on the lines

    bool protected_;
    bool lowerLocked_ = false;
    bool upperLocked_ = false;
    bool idMode_ = false;
    // The command sequence under way and its cycles so far.
    int position_ = 0;
    std::vector<std::pair<uint32_t, uint16_t>> pending_;
    bool armed_ = false; // a protected write may load

    // The page load and the write cycle.
    bool loading_ = false;
    uint32_t pageBase_ = 0;
    uint64_t lastWriteNs_ = 0;
    std::unordered_map<uint32_t, uint16_t> page_;
    uint16_t lastData_ = 0;
    bool writing_ = false;
    bool erasing_ = false;
    bool neverReady_ = false;
    uint64_t busyUntilNs_ = 0;
    mutable bool toggle_ = false;
};

} // namespace velora::sim
