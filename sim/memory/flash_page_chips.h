// SPDX-License-Identifier: GPL-3.0-or-later
//
// Single-supply Flash and EEPROM parts programmed by byte and by page, written
// from how the parts behave. They are FlashChips (flash_chips.h): the same array
// whose bits move only from 1 to 0 until erased, the same busy times in virtual
// time (an operation takes effect at the first access after its time; power lost
// before then: nothing happened) and the same knobs (SetStuckBits, neverReady,
// eraseNeverDone, SetLocked).
//
//   PageFlashChip      5 V command-set parts in three styles:
//                      BytePolled  AAh, 55h at the unlock addresses, A0h and the
//                                  byte; 80h AAh 55h 10h erases the chip; while
//                                  busy reads give bit 7 of the data inverted (0
//                                  while erasing) and bit 6 toggling, then the
//                                  array. A part with an erase pin takes the
//                                  chip erase only with 12 V there.
//                      PageLoad    41h and up to a page of bytes, each at its own
//                                  offset in the page its last byte addresses;
//                                  the load ends with a full page, at a read or
//                                  100 us after the last byte; A7h D0h erases
//                                  the chip. Reads after a command give the
//                                  status: bit 7 ready, bit 4 program error.
//                      PageStatus  AAh 55h A0h and up to a page of bytes; 80h AAh
//                                  55h 10h erases the chip. Reads after a
//                                  command give the status: 00h (bit 6
//                                  toggling) while busy, then 80h, or 90h when a
//                                  byte did not take, until the next command.
//   BootBlockFlashChip boot-block parts behind AAh 55h (5555h, 2AAAh): A0h
//                      programs a unit, 80h AAh 55h 10h erases the chip, 80h
//                      AAh 55h 40h locks the boot block for good (program and
//                      erase then pass it by; lockoutNeverTakes: a part whose
//                      lockout does not take), 90h identifiers with the lockout
//                      status in bit 0 at address 2, F0h back to the array.
//                      Single-cycle parts take 10h and a byte instead of A0h,
//                      and 30h 30h (chip erase) instead of 80h AAh 55h 10h, and
//                      keep a software data protection that
//                      the read sequence 1823h 1820h 1822h 0418h 041Bh 0419h
//                      switches off with 041Ah and on with 040Ah; it holds
//                      without power, and while on every program and erase is
//                      refused.
//   MuxEepromChip      an 8 KB page EEPROM on a multiplexed bus: a page is
//                      written after AAh, 55h, A0h at 555h, AAAh, 555h (A0-A11,
//                      each 4 KB half with a decoder of its own: the unlock
//                      counts in the half A12 selects and that half alone takes
//                      the page; parts with one decoder take 5555h, 2AAAh on
//                      A0-A14 instead), its bytes in the page their last one
//                      addresses; the write
//                      starts at a read or 100 us after the last byte and reads
//                      then give bit 6 toggling until it ends. After the unlock,
//                      AAh at 555h and C0h at AAAh make the next byte the block
//                      protect register: bit i protects the 1 KB block i against
//                      writes. Writes without the unlock are refused.
#pragma once

#include "sim/memory/flash_chips.h"

#include <cstdint>
#include <vector>

namespace velora::sim {

/// What the page-loading parts share: the page buffer being loaded (its bytes in
/// the order they came) and how a load ends, at a read or when the load window
/// has passed since the last byte, the end taken at the window's close however
/// late an access notices it.
class PageLoadChip : public FlashChip {
public:
    using FlashChip::FlashChip;

protected:
    /// Whether the part is taking page bytes.
    virtual bool Loading() const = 0;
    /// The load ended at `nowNs`: the part writes what it holds.
    virtual void EndLoad(uint64_t nowNs) = 0;
    /// A written page whose time has come takes effect.
    virtual void Finish(uint64_t nowNs) = 0;
    /// Ends a load whose window has passed, then Finish.
    void Settle(uint64_t nowNs);
    /// Before a read: Settle, and a load under way ends now. false without Vcc.
    bool ReadReady(uint64_t nowNs);

    std::vector<std::pair<uint32_t, uint16_t>> load_;
    uint64_t lastLoadNs_ = 0;
};

enum class PageFlashStyle : uint8_t { BytePolled, PageLoad, PageStatus };

struct PageFlashTraits {
    PageFlashStyle style = PageFlashStyle::BytePolled;
    /// Units a page holds (PageLoad, PageStatus).
    uint32_t pageUnits = 128;
    /// The unlock addresses and the address bits the part decodes for them.
    uint32_t unlockFirst = 0x5555;
    uint32_t unlockSecond = 0x2AAA;
    uint32_t unlockMask = 0x7FFF;
    /// Package pin that must hold 12 V for a chip erase; 0: none needed.
    int erasePin = 0;
    uint64_t pageProgramNs = 2'000'000;
};

class PageFlashChip final : public PageLoadChip {
public:
    PageFlashChip(FlashChipTraits traits, PageFlashTraits page);

    const PageFlashTraits& Page() const { return page_; }
    /// Pages the part wrote, and chip erases it refused for want of 12 V.
    uint64_t pagesDone = 0;
    int erasesRefused = 0;

    void WriteCycle(uint64_t nowNs, uint32_t address, uint16_t data) override;
    bool ReadCycle(uint64_t nowNs, uint32_t address, uint16_t* value) override;
    void Sense(const ChipView& view) override;

private:
    enum class Mode : uint8_t {
        Read,
        Unlocked1,
        Unlocked2,
        ProgramData,
        PageData,
        EraseUnlock,
        EraseUnlocked1,
        EraseUnlocked2,
        EraseConfirm,
        Status,
    };
    bool IsFirst(uint32_t address) const { return (address & page_.unlockMask) == page_.unlockFirst; }
    bool IsSecond(uint32_t address) const { return (address & page_.unlockMask) == page_.unlockSecond; }
    bool Loading() const override { return mode_ == Mode::PageData; }
    void EndLoad(uint64_t nowNs) override;
    void Finish(uint64_t nowNs) override;
    void StartChipErase(uint64_t nowNs);
    void Command(uint64_t nowNs, uint32_t address, uint8_t command);
    void Done(Operation kind, bool ok) override;
    void PowerLost() override;

    PageFlashTraits page_;
    Mode mode_ = Mode::Read;
    bool toggle_ = false;
    uint16_t expected_ = 0;
    uint8_t status_ = 0x80;
    int32_t eraseMv_ = 0;
    uint64_t pageDoneNs_ = 0;
    bool pageBusy_ = false;
};

struct BootBlockTraits {
    /// The boot block: its units and whether it sits at the top of the part.
    uint32_t bootUnits = 0x4000;
    bool bootAtTop = false;
    /// 10h programs, 30h 30h erases, and the read-sequence data protection.
    bool singleCycle = false;
};

class BootBlockFlashChip final : public FlashChip {
public:
    BootBlockFlashChip(FlashChipTraits traits, BootBlockTraits boot);

    const BootBlockTraits& Boot() const { return boot_; }
    /// The one-time boot-block lockout (SetLocked on the boot block).
    bool BootLocked() const { return Locked(BootBlock()); }
    size_t BootBlock() const { return boot_.bootAtTop ? BlockCount() - 1 : 0; }
    /// The software data protection of single-cycle parts; it holds without power.
    bool dataProtected = false;
    /// Protection switches by the read sequence, and the commands it refused.
    int protectionChanges = 0;
    uint64_t protectedRefusals = 0;
    /// A part whose lockout does not take: the lockout command is decoded, the
    /// boot block stays open and its status reads inactive (counted in
    /// refusedWrites).
    bool lockoutNeverTakes = false;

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
        SingleProgram,
        SingleErase,
    };
    void Program(uint64_t nowNs, uint32_t unit, uint16_t data);
    void TrackReadSequence(uint32_t address);
    void Done(Operation kind, bool ok) override;
    void PowerLost() override;

    BootBlockTraits boot_;
    Mode mode_ = Mode::Read;
    Mode before_ = Mode::Read;
    uint16_t expected_ = 0;
    bool toggle_ = false;
    size_t sequence_ = 0;
};

/// How a multiplexed-bus part decodes its command cycles.
struct MuxDecode {
    /// The unlock addresses and the address bits decoded for them.
    uint32_t unlockFirst = 0x555;
    uint32_t unlockSecond = 0xAAA;
    uint32_t unlockMask = 0xFFF;
    /// Units of each half with a command decoder of its own (the unlock counts
    /// in the half it addresses, and only that half takes the page); 0: one
    /// decoder for the whole part.
    uint32_t halfUnits = 0x1000;
};

class MuxEepromChip final : public PageLoadChip {
public:
    MuxEepromChip(FlashChipTraits traits, uint32_t pageUnits, MuxDecode decode = {});

    /// The block-protect register: bit i protects the 1 KB block i.
    uint8_t protectMask = 0;
    /// The address and value of each write to the protect register.
    std::vector<std::pair<uint32_t, uint8_t>> protectWrites;
    uint64_t pagesDone = 0;
    uint64_t pageNs = 3'000'000;

    void WriteCycle(uint64_t nowNs, uint32_t address, uint16_t data) override;
    bool ReadCycle(uint64_t nowNs, uint32_t address, uint16_t* value) override;

private:
    enum class Mode : uint8_t { Read, Unlocked1, Unlocked2, PageData, ProtectData };
    bool Loading() const override { return mode_ == Mode::PageData; }
    void EndLoad(uint64_t nowNs) override;
    void Finish(uint64_t nowNs) override;
    void Done(Operation, bool) override {}
    void PowerLost() override;

    bool At(uint32_t address, uint32_t command) const;
    uint32_t HalfOf(uint32_t address) const { return decode_.halfUnits ? Wrap(address) / decode_.halfUnits : 0; }

    uint32_t pageUnits_;
    MuxDecode decode_;
    /// The half the unlock under way addressed.
    uint32_t half_ = 0;
    Mode mode_ = Mode::Read;
    bool toggle_ = false;
    uint64_t doneNs_ = 0;
    bool busy_ = false;
    bool endless_ = false;
    uint16_t lastByte_ = 0;
};

} // namespace velora::sim
