// SPDX-License-Identifier: GPL-3.0-or-later
//
// A page is loaded into the part's page buffer and written only when the load
// ends; what it does then takes effect when its busy time has passed, at the
// next access (a part that loses its supply first has written nothing). The
// page buffer takes each byte at its offset in the page and the page from the
// last byte loaded, as the parts latch it, so a load whose bytes stray over a
// page boundary lands them in the one page.
#include "sim/memory/flash_page_chips.h"

#include <algorithm>

namespace velora::sim {

namespace {

// Models three kinds of memory part as state machines: a page Flash, a boot-block Flash and a
// multiplexed-bus EEPROM. Write cycles move mode_ through the command sequences, and read cycles
// return cell data, status or polling bits. The two page-loading parts collect bytes in load_, and
// Settle compares the caller's time with stored deadlines to end a load (100 us after its last
// byte) and then let Finish commit it to cells_. Settle must therefore run before a cycle looks at
// the busy state. The boot-block part has no page buffer and hands single programs and erases to
// Start.
constexpr uint64_t kLoadWindowNs = 100'000;
// The chip erase takes 12 V on the erase pin, within half a volt either way.
constexpr int32_t kEraseMinMv = 11'500;
constexpr int32_t kEraseMaxMv = 12'500;

// While a part is busy, bit 7 reads as the complement of the expected data and bit 6 changes from
// read to read.
constexpr uint16_t kPollData = 0x80;
constexpr uint16_t kPollToggle = 0x40;
// A failed program reports both bits, 80h | 10h = 90h: the part is ready again, but with an error.
constexpr uint8_t kStatusReady = 0x80;
constexpr uint8_t kStatusProgramError = 0x10;

constexpr uint32_t kJedecFirst = 0x5555;
constexpr uint32_t kJedecSecond = 0x2AAA;
// Only the low 15 address bits are compared, so D555h also counts as the first unlock address.
constexpr uint32_t kJedecMask = 0x7FFF;

// The read sequence of the single-cycle parts' data protection (A0-A12).
constexpr uint32_t kSequenceMask = 0x1FFF;
constexpr uint32_t kReadSequence[] = {0x1823, 0x1820, 0x1822, 0x0418, 0x041B, 0x0419};
constexpr uint32_t kSequenceOff = 0x041A;
constexpr uint32_t kSequenceOn = 0x040A;

// The multiplexed-bus EEPROM's protect blocks.
constexpr uint32_t kMuxBlockUnits = 0x400;

// Rounds down to the start of the page: unit 300 with 128-unit pages gives 300 - 44 = 256. A page
// size of zero returns the unit itself instead of dividing by zero.
uint32_t PageOf(uint32_t unit, uint32_t pageUnits)
{
    return pageUnits ? unit - unit % pageUnits : unit;
}

} // namespace

// ---------------------------------------------------------------------------
// PageLoadChip

void PageLoadChip::Settle(uint64_t nowNs)
{
    // The load ends at the moment its window ran out, not at the time of this call, so a late
    // access does not lengthen the busy time: a last byte at 1,000 ns ends the load at 101,000 ns.
    // An empty load does not time out.
    if (Loading() && !load_.empty() && nowNs >= lastLoadNs_ + kLoadWindowNs)
        EndLoad(lastLoadNs_ + kLoadWindowNs);
    // Runs after the load has ended, so one late call can both close a page and commit it.
    Finish(nowNs);
}

// A read closes an open load without waiting for the window, so the caller then sees the part
// busy. The second Settle lets a page whose busy time is already over commit before the read is
// answered. Returns false without power, and the read cycles then leave their value unset.
bool PageLoadChip::ReadReady(uint64_t nowNs)
{
    Settle(nowNs);
    if (!Powered())
        return false;
    if (Loading()) {
        EndLoad(nowNs);
        Settle(nowNs);
    }
    return true;
}

// ---------------------------------------------------------------------------
// PageFlashChip

PageFlashChip::PageFlashChip(FlashChipTraits traits, PageFlashTraits page)
    : PageLoadChip([&] {
          // Works on the parameter, as page_ is not built until the base class is. Pin 0 means the
          // part has no erase pin.
          if (page.erasePin)
              traits.highVoltagePins.push_back(page.erasePin);
          return std::move(traits);
      }()),
      page_(page)
{
    // Finish takes a remainder by the page size, so zero must not get through.
    page_.pageUnits = std::max<uint32_t>(page_.pageUnits, 1);
}

void PageFlashChip::Sense(const ChipView& view)
{
    FlashChip::Sense(view);
    // StartChipErase judges the voltage sampled here, so the erase supply has to be sensed before
    // the confirming write.
    eraseMv_ = page_.erasePin ? view.Millivolts(page_.erasePin) : 0;
    Settle(view.NowNs());
}

// Clearing both the buffer and the busy flag drops a page that was loaded but not yet committed;
// its cells keep their old data.
void PageFlashChip::PowerLost()
{
    mode_ = Mode::Read;
    load_.clear();
    pageBusy_ = false;
    status_ = kStatusReady;
}

void PageFlashChip::Done(Operation kind, bool ok)
{
    (void)kind;
    status_ = ok ? kStatusReady : static_cast<uint8_t>(kStatusReady | kStatusProgramError);
    // Byte-polled parts go back to array data by themselves. The other styles stay in the mode
    // they are in, so the result can be read as status.
    if (page_.style == PageFlashStyle::BytePolled)
        mode_ = Mode::Read;
}

// A page written has its busy time.
void PageFlashChip::Finish(uint64_t nowNs)
{
    // pageBusy_ is set only with a non-empty load, which makes load_.back() valid here. While
    // neverReady is set the page stays pending.
    if (pageBusy_ && !neverReady && nowNs >= pageDoneNs_) {
        pageBusy_ = false;
        bool ok = true;
        const uint32_t page = PageOf(UnitOf(load_.back().first), page_.pageUnits);
        // After this erase, units of the page that were not loaded read as erased. The other page
        // style programs onto what the cells already hold.
        if (page_.style == PageFlashStyle::PageStatus) {
            // The part erases its page and writes what was loaded.
            for (uint32_t u = page; u < page + page_.pageUnits; ++u)
                cells_[Wrap(u)] = Erased();
        }
        for (const auto& [address, data] : load_) {
            // With 128-unit pages and a last byte at unit 105h, the page is 100h; a stray byte at
            // 182h has offset 2 and lands at 102h.
            const uint32_t unit = Wrap(page + UnitOf(address) % page_.pageUnits);
            // ProgramUnit stands before the && so that the remaining bytes are still programmed
            // after one has failed.
            ok = ProgramUnit(unit, data) && ok;
        }
        load_.clear();
        ++pagesDone;
        status_ = ok ? kStatusReady : static_cast<uint8_t>(kStatusReady | kStatusProgramError);
    }
}

// An empty load still switches to status mode but starts no busy time. Otherwise the status drops
// to 0 until Finish sets the ready bit again.
void PageFlashChip::EndLoad(uint64_t nowNs)
{
    mode_ = Mode::Status;
    if (load_.empty())
        return;
    pageBusy_ = true;
    pageDoneNs_ = nowNs + page_.pageProgramNs;
    status_ = 0;
}

void PageFlashChip::StartChipErase(uint64_t nowNs)
{
    // Both limits are inclusive: 11,500 mV is accepted and 11,499 mV is refused. Parts without an
    // erase pin skip the check.
    if (page_.erasePin && (eraseMv_ < kEraseMinMv || eraseMv_ > kEraseMaxMv)) {
        ++erasesRefused;
        ++refusedWrites;
        mode_ = page_.style == PageFlashStyle::BytePolled ? Mode::Read : Mode::Status;
        return;
    }
    mode_ = page_.style == PageFlashStyle::BytePolled ? Mode::Read : Mode::Status;
    status_ = 0;
    // Polling during the erase shows the complement of the erased value's bit 7.
    expected_ = Erased();
    Start(nowNs, Operation::Erase, 0, units_, 0, traits_.chipEraseNs, eraseNeverDone);
}

void PageFlashChip::WriteCycle(uint64_t nowNs, uint32_t address, uint16_t data)
{
    // Settling first lets a page whose time has passed commit, so that it no longer blocks this
    // write.
    Settle(nowNs);
    // A refused write leaves mode_ as it was; it neither advances nor cancels a command sequence.
    if (!Powered() || pageBusy_ || Busy(nowNs)) {
        ++refusedWrites;
        return;
    }
    const uint8_t command = static_cast<uint8_t>(data);
    const uint32_t unit = UnitOf(address);
    switch (mode_) {
    case Mode::ProgramData:
        expected_ = data & Mask();
        Start(nowNs, Operation::Program, unit, 1, data, traits_.programNs, neverReady);
        mode_ = Mode::Read;
        return;
    case Mode::PageData:
        if (load_.size() < page_.pageUnits) {
            load_.emplace_back(address, static_cast<uint16_t>(data & Mask()));
            lastLoadNs_ = nowNs;
        }
        // A full page starts programming at once; a shorter load waits for the window or for a
        // read.
        if (load_.size() >= page_.pageUnits)
            EndLoad(nowNs);
        return;
    // A wrong byte or address in an unlock step drops back to Read, and the sequence has to start
    // over at AAh.
    case Mode::Unlocked1: mode_ = command == 0x55 && IsSecond(address) ? Mode::Unlocked2 : Mode::Read; return;
    case Mode::Unlocked2:
        if (IsFirst(address) && command == 0xA0) {
            // The same A0h opens a page load on page-status parts and a single-unit program on the
            // byte-polled ones.
            mode_ = page_.style == PageFlashStyle::PageStatus ? Mode::PageData : Mode::ProgramData;
            load_.clear();
            lastLoadNs_ = nowNs;
        } else if (IsFirst(address) && command == 0x80) {
            mode_ = Mode::EraseUnlock;
        } else {
            mode_ = Mode::Read;
        }
        return;
    case Mode::EraseUnlock: mode_ = command == 0xAA && IsFirst(address) ? Mode::EraseUnlocked1 : Mode::Read; return;
    case Mode::EraseUnlocked1: mode_ = command == 0x55 && IsSecond(address) ? Mode::EraseUnlocked2 : Mode::Read; return;
    case Mode::EraseUnlocked2:
        if (command == 0x10 && IsFirst(address))
            StartChipErase(nowNs);
        else
            mode_ = Mode::Read;
        return;
    case Mode::EraseConfirm:
        // The erase needs D0h directly after A7h; another byte cancels it and leaves the part
        // showing status.
        if (command == 0xD0)
            StartChipErase(nowNs);
        else
            mode_ = Mode::Status;
        return;
    case Mode::Read:
    case Mode::Status: Command(nowNs, address, command); return;
    }
}

void PageFlashChip::Command(uint64_t nowNs, uint32_t address, uint8_t command)
{
    if (command == 0xAA && page_.style != PageFlashStyle::PageLoad) {
        // The first unlock cycle counts only at the first unlock address.
        mode_ = IsFirst(address) ? Mode::Unlocked1 : Mode::Read;
        return;
    }
    // These parts take one-byte commands at whatever address. A byte they do not know leaves the
    // mode alone.
    if (page_.style == PageFlashStyle::PageLoad) {
        if (command == 0x41) {
            mode_ = Mode::PageData;
            load_.clear();
            lastLoadNs_ = nowNs;
        } else if (command == 0xA7) {
            mode_ = Mode::EraseConfirm;
        } else if (command == 0xFF) {
            mode_ = Mode::Read;
        }
        return;
    }
    // For the unlock-sequence styles a byte other than AAh acts as a reset, which also leaves
    // status mode.
    mode_ = Mode::Read;
}

bool PageFlashChip::ReadCycle(uint64_t nowNs, uint32_t address, uint16_t* value)
{
    if (!ReadReady(nowNs))
        return false;
    const bool busy = Busy(nowNs) || pageBusy_;
    if (busy)
        ++busyReads;
    // Flips on idle reads too, so a poller must compare two successive busy reads and not expect a
    // fixed first value.
    toggle_ = !toggle_;
    const uint16_t toggle = toggle_ ? kPollToggle : 0;
    if (page_.style == PageFlashStyle::BytePolled) {
        // With 3Ah expected, bit 7 is 0, so busy reads alternate between 80h and C0h until the
        // array data appears.
        if (busy) {
            *value = static_cast<uint16_t>(((~expected_) & kPollData) | toggle);
            return true;
        }
        *value = ReadValue(UnitOf(address));
        return true;
    }
    // Bit 7 stays 0 here, which is the ready bit of the status register reading not ready.
    if (busy) {
        *value = toggle;
        return true;
    }
    *value = mode_ == Mode::Status ? status_ : ReadValue(UnitOf(address));
    return true;
}

// ---------------------------------------------------------------------------
// BootBlockFlashChip

BootBlockFlashChip::BootBlockFlashChip(FlashChipTraits traits, BootBlockTraits boot)
    : FlashChip([&] {
          const uint32_t units = std::max<uint32_t>(traits.units, 1);
          // A boot block as large as the part leaves a single block. Otherwise there are two:
          // 20000h units with 4000h of boot give starts 0 and 1C000h at the top, or 0 and 4000h at
          // the bottom.
          const uint32_t bootUnits = std::min(boot.bootUnits, units);
          traits.blockStarts = {0};
          if (bootUnits < units)
              traits.blockStarts.push_back(boot.bootAtTop ? units - bootUnits : bootUnits);
          return std::move(traits);
      }()),
      boot_(boot)
{
}

// Resets the command and read-sequence state but leaves dataProtected as it is, so the protection
// outlasts the supply.
void BootBlockFlashChip::PowerLost()
{
    mode_ = Mode::Read;
    before_ = Mode::Read;
    sequence_ = 0;
}

// Nothing to do: WriteCycle has already chosen the next mode, and reads return to normal once Busy
// is false.
void BootBlockFlashChip::Done(Operation kind, bool ok)
{
    (void)kind;
    (void)ok;
}

void BootBlockFlashChip::Program(uint64_t nowNs, uint32_t unit, uint16_t data)
{
    // A protection refusal raises both counters, while a locked block raises refusedWrites alone,
    // so the two causes can be told apart.
    if (boot_.singleCycle && dataProtected) {
        ++protectedRefusals;
        ++refusedWrites;
        return;
    }
    if (Locked(BlockOf(unit))) {
        ++refusedWrites;
        return;
    }
    expected_ = data & Mask();
    Start(nowNs, Operation::Program, unit, 1, data, traits_.programNs, neverReady);
}

void BootBlockFlashChip::WriteCycle(uint64_t nowNs, uint32_t address, uint16_t data)
{
    if (!Powered() || Busy(nowNs)) {
        ++refusedWrites;
        return;
    }
    // An accepted write breaks the protection read sequence, whose reads must follow one another
    // without a write between them.
    sequence_ = 0;
    const uint8_t command = static_cast<uint8_t>(data);
    const uint32_t unit = UnitOf(address);
    const uint32_t jedec = address & kJedecMask;
    const Mode mode = mode_;
    // Falling back to before_ is the default, so a case that returns without setting mode_ has
    // cancelled the sequence. Started from autoselect, a broken sequence returns to autoselect and
    // not to array reads.
    mode_ = before_;
    switch (mode) {
    // Both program forms end in array reads, even when the sequence began in autoselect.
    case Mode::ProgramData:
    case Mode::SingleProgram:
        mode_ = Mode::Read;
        before_ = Mode::Read;
        Program(nowNs, unit, data);
        return;
    case Mode::SingleErase:
        // The erase needs a second 30h; another byte cancels it silently.
        if (command == 0x30) {
            if (dataProtected) {
                ++protectedRefusals;
                ++refusedWrites;
            } else {
                expected_ = Erased();
                Start(nowNs, Operation::Erase, 0, units_, 0, traits_.chipEraseNs, eraseNeverDone);
            }
        }
        return;
    case Mode::Unlocked1:
        if (command == 0x55 && jedec == kJedecSecond)
            mode_ = Mode::Unlocked2;
        return;
    case Mode::Unlocked2:
        // The third unlock cycle is checked once for all the commands below; a wrong address
        // cancels whatever the byte is.
        if (jedec != kJedecFirst)
            return;
        // The single-cycle parts program by 10h alone: A0h after the unlock is
        // no command of theirs.
        if (command == 0xA0 && !boot_.singleCycle)
            mode_ = Mode::ProgramData;
        else if (command == 0x80)
            mode_ = Mode::EraseUnlock;
        else if (command == 0x90)
            mode_ = before_ = Mode::Autoselect;
        else if (command == 0xF0)
            mode_ = before_ = Mode::Read;
        return;
    case Mode::EraseUnlock:
        if (command == 0xAA && jedec == kJedecFirst)
            mode_ = Mode::EraseUnlocked1;
        return;
    case Mode::EraseUnlocked1:
        if (command == 0x55 && jedec == kJedecSecond)
            mode_ = Mode::EraseUnlocked2;
        return;
    case Mode::EraseUnlocked2:
        if (jedec != kJedecFirst)
            return;
        if (command == 0x10) {
            // They erase by 30h 30h alone; the six cycles only lock the boot block.
            if (boot_.singleCycle) {
                ++refusedWrites;
                return;
            }
            expected_ = Erased();
            Start(nowNs, Operation::Erase, 0, units_, 0, traits_.chipEraseNs, eraseNeverDone);
        } else if (command == 0x40) {
            if (lockoutNeverTakes)
                ++refusedWrites;
            else
                SetLocked(BootBlock(), true);
        }
        return;
    case Mode::Read:
    case Mode::Autoselect:
        // before_ is left alone here, so it remembers the read mode to return to while a sequence
        // is under way.
        if (command == 0xAA && jedec == kJedecFirst)
            mode_ = Mode::Unlocked1;
        else if (command == 0xF0)
            mode_ = before_ = Mode::Read;
        else if (boot_.singleCycle && command == 0x10)
            mode_ = Mode::SingleProgram;
        else if (boot_.singleCycle && command == 0x30)
            mode_ = Mode::SingleErase;
        return;
    }
}

// sequence_ counts the addresses matched so far, 0 to 6. After six, the seventh read switches
// protection off or on, and a different address there discards the whole sequence.
void BootBlockFlashChip::TrackReadSequence(uint32_t address)
{
    const uint32_t a = address & kSequenceMask;
    constexpr size_t kSteps = std::size(kReadSequence);
    if (sequence_ == kSteps) {
        if (a == kSequenceOff || a == kSequenceOn) {
            const bool on = a == kSequenceOn;
            // Counts real changes only; repeating the sequence for the current state adds nothing.
            if (on != dataProtected)
                ++protectionChanges;
            dataProtected = on;
        }
        sequence_ = 0;
        return;
    }
    // A mismatch that is itself the first address starts a new run: 1823h, 1820h, 1823h, 1820h
    // takes the count through 1, 2, 1, 2.
    if (a == kReadSequence[sequence_])
        ++sequence_;
    else
        sequence_ = a == kReadSequence[0] ? 1 : 0;
}

bool BootBlockFlashChip::ReadCycle(uint64_t nowNs, uint32_t address, uint16_t* value)
{
    if (!Powered())
        return false;
    // Busy reads return before the tracker, so polling neither advances nor breaks a read
    // sequence.
    if (Busy(nowNs)) {
        ++busyReads;
        toggle_ = !toggle_;
        *value = static_cast<uint16_t>(((~expected_) & kPollData) | (toggle_ ? kPollToggle : 0));
        return true;
    }
    if (boot_.singleCycle)
        TrackReadSequence(address);
    if (mode_ == Mode::Autoselect) {
        // Only the low two address bits select the code, so the identifiers repeat every four
        // addresses.
        switch (address & 0x3) {
        case 0: *value = traits_.manufacturerCode & Mask(); break;
        case 1: *value = traits_.deviceCode & Mask(); break;
        case 2: *value = BootLocked() ? 0x01 : 0x00; break;
        default: *value = 0; break;
        }
        return true;
    }
    *value = ReadValue(UnitOf(address));
    return true;
}

// ---------------------------------------------------------------------------
// MuxEepromChip

MuxEepromChip::MuxEepromChip(FlashChipTraits traits, uint32_t pageUnits, MuxDecode decode)
    : PageLoadChip(std::move(traits)),
      pageUnits_(std::max<uint32_t>(pageUnits, 1)),
      decode_(decode)
{
}

// A command cycle at `command` (an unlock address) of the half the unlock began in.
bool MuxEepromChip::At(uint32_t address, uint32_t command) const
{
    return (address & decode_.unlockMask) == command && HalfOf(address) == half_;
}

// Discards an uncommitted page; protectMask is not touched here.
void MuxEepromChip::PowerLost()
{
    mode_ = Mode::Read;
    load_.clear();
    busy_ = false;
}

void MuxEepromChip::Finish(uint64_t nowNs)
{
    if (busy_ && !endless_ && nowNs >= doneNs_) {
        busy_ = false;
        // An empty buffer means that the busy time belonged to a protect-register write, which has
        // no cells to change.
        if (!load_.empty()) {
            const uint32_t page = PageOf(Wrap(load_.back().first), pageUnits_);
            for (const auto& [address, data] : load_) {
                const uint32_t unit = Wrap(page + Wrap(address) % pageUnits_);
                // One mask bit guards 400h units: unit C10h is in block 3 and tests bit 3. From
                // 2000h on the blocks wrap to bit 0 again. Protected bytes are skipped singly, and
                // the page still counts as done.
                if ((protectMask >> ((unit / kMuxBlockUnits) & 7)) & 1) {
                    ++refusedWrites;
                    continue;
                }
                // Stores the byte outright, with no erase beforehand, so bits can change in both
                // directions.
                cells_[unit] = data & Mask();
            }
            ++pagesDone;
        }
        load_.clear();
    }
}

void MuxEepromChip::EndLoad(uint64_t nowNs)
{
    mode_ = Mode::Read;
    if (load_.empty())
        return;
    busy_ = true;
    // Takes neverReady as it stands when the load ends; changing it later does not affect this
    // page.
    endless_ = neverReady;
    doneNs_ = nowNs + pageNs;
    lastByte_ = load_.back().second;
}

void MuxEepromChip::WriteCycle(uint64_t nowNs, uint32_t address, uint16_t data)
{
    Settle(nowNs);
    if (!Powered() || busy_) {
        ++refusedWrites;
        return;
    }
    const uint8_t byte = static_cast<uint8_t>(data);
    const uint32_t first = decode_.unlockFirst;
    const uint32_t second = decode_.unlockSecond;
    switch (mode_) {
    case Mode::Read:
        // Must be set before At is called, which compares against it; the first write thus fixes
        // the half for the whole sequence.
        half_ = HalfOf(address);
        if (byte == 0xAA && At(address, first))
            mode_ = Mode::Unlocked1;
        else
            ++refusedWrites;
        return;
    case Mode::Unlocked1: mode_ = byte == 0x55 && At(address, second) ? Mode::Unlocked2 : Mode::Read; return;
    case Mode::Unlocked2:
        mode_ = byte == 0xA0 && At(address, first) ? Mode::PageData : Mode::Read;
        load_.clear();
        return;
    case Mode::PageData:
        // AAh and C0h at the unlock addresses as the first two bytes of a page
        // select the protect register instead (the two never lie in one page).
        if (load_.size() == 1 && byte == 0xC0 && At(address, second) && load_[0].second == 0xAA &&
            At(load_[0].first, first)) {
            // Drops the buffered AAh, which was part of the command and must not reach a cell.
            load_.clear();
            mode_ = Mode::ProtectData;
            return;
        }
        // A byte of the other half is not this decoder's to take.
        if (HalfOf(address) != half_) {
            ++refusedWrites;
            return;
        }
        // Bytes beyond a full page are dropped yet still restart the window below; a full buffer
        // does not end the load here.
        if (load_.size() < pageUnits_)
            load_.emplace_back(address, static_cast<uint16_t>(byte));
        lastLoadNs_ = nowNs;
        return;
    case Mode::ProtectData:
        // The mask applies at once, though the part then stays busy for a page time. Clearing
        // endless_ makes that wait finite even with neverReady set.
        protectMask = byte;
        protectWrites.emplace_back(address, byte);
        mode_ = Mode::Read;
        busy_ = true;
        endless_ = false;
        doneNs_ = nowNs + pageNs;
        return;
    }
}

bool MuxEepromChip::ReadCycle(uint64_t nowNs, uint32_t address, uint16_t* value)
{
    // Ends an open load, so the first read after the data bytes already polls.
    if (!ReadReady(nowNs))
        return false;
    if (busy_) {
        // After a last byte of 80h the busy reads show bit 7 as 0, and the stored 1 appears when
        // the page is done.
        ++busyReads;
        toggle_ = !toggle_;
        *value = static_cast<uint16_t>(((~lastByte_) & kPollData) | (toggle_ ? kPollToggle : 0));
        return true;
    }
    *value = ReadValue(address);
    return true;
}

} // namespace velora::sim
