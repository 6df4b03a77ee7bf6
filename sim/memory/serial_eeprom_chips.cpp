// SPDX-License-Identifier: GPL-3.0-or-later
#include "sim/memory/serial_eeprom_chips.h"

#include "sim/memory/serial_eeprom_registers.h"

#include <algorithm>
#include <array>
#include <utility>

namespace velora::sim {

namespace {

// Upper quarter, upper half or the whole array: the two-bit block protect.
bool InProtectedBlock(int blockProtect, uint32_t address, uint32_t size)
{
    // The address must already be reduced below size, since it is compared as it comes. With 256
    // bytes, setting 1 protects from 192 up and setting 2 from 128 up.
    switch (blockProtect & 3) {
    case 1: return address >= size - size / 4;
    case 2: return address >= size / 2;
    case 3: return true;
    default: return false;
    }
}

} // namespace

// ---------------------------------------------------------------------------
// SerialMemory

SerialMemory::SerialMemory(const SerialChipTraits& traits)
    : SimChip(traits.pinCount, traits.vccPins, traits.gndPins),
      minVccMv(traits.minVccMv),
      maxVccMv(traits.maxVccMv),
      signalOverVccMaxMv(traits.signalOverVccMaxMv),
      writeNs(traits.writeNs),
      cells_(std::max<uint32_t>(traits.sizeBytes, 1), 0xFF),
      size_(static_cast<uint32_t>(cells_.size())),
      page_(static_cast<uint32_t>(std::max(traits.pageBytes, 1)))
{
}

// Powered state needs both a supply inside the window and signal highs the part can take. The hook
// for lost power runs on the falling edge alone, after powered_ has gone false.
void SerialMemory::Sense(const ChipView& view)
{
    const bool was = powered_;
    const int32_t supply = view.SupplyMillivolts();
    const bool supplied = supply >= minVccMv && supply <= maxVccMv;
    // Only the supply cuts a running write. Highs too far above the supply take the chip off the
    // bus but leave the cycle going.
    if (!supplied)
        cycle_.Cut(view.NowNs());
    powered_ = supplied && InputsTakeHighs(view.SignalHighMillivolts(), supply, signalOverVccMaxMv);
    if (was && !powered_)
        OnPowerLost();
}

// One cell at a time can be stuck: a second call replaces the first. The address is wrapped here
// because ReadCell compares it with a wrapped one.
void SerialMemory::SetStuckBits(uint32_t address, uint8_t mask, uint8_t value)
{
    stuckAddress_ = address % size_;
    stuckMask_ = mask;
    stuckValue_ = value;
}

uint8_t SerialMemory::ReadCell(uint32_t address) const
{
    const uint32_t a = address % size_;
    uint8_t value = cells_[a];
    // Masked bits come from the stuck value, the others from the cell: a cell of 5Ah with mask 0Fh
    // and value 03h reads 53h.
    if (stuckAddress_ == static_cast<int64_t>(a))
        value = static_cast<uint8_t>((value & ~stuckMask_) | (stuckValue_ & stuckMask_));
    return value;
}

void SerialMemory::WriteCell(uint32_t address, uint8_t value)
{
    const uint32_t a = address % size_;
    // The old value has to be captured before the assignment below, or a cut write would have
    // nothing to go back to.
    cycle_.Keep([this, a, old = cells_[a]] { cells_[a] = old; });
    cells_[a] = value;
}

// Callers make all their changes through WriteCell and KeepForCycle first and start the cycle
// last, so that the undo steps belong to this cycle.
void SerialMemory::StartWriteCycle(uint64_t nowNs)
{
    cycle_.Start(nowNs, writeNs, neverReady);
}

// ---------------------------------------------------------------------------
// TwoWireEeprom

TwoWireEeprom::TwoWireEeprom(TwoWireEepromTraits traits) : SerialMemory(traits), traits_(std::move(traits))
{
}

void TwoWireEeprom::OnPowerLost()
{
    // blockProtect_ and lockEnable_ are left alone because they stand for nonvolatile bits; the
    // latches and the transfer under way are lost.
    ResetBus();
    wel_ = false;
    rwel_ = false;
    phase_ = Phase::Idle;
    data_.clear();
}

void TwoWireEeprom::SelectLines(uint8_t lines, uint64_t)
{
    lines_ = lines;
}

uint8_t TwoWireEeprom::ProtectRegister() const
{
    // Block protect 2 with the lock and the write-enable latch set gives 80h | 10h | 02h = 92h.
    return static_cast<uint8_t>((lockEnable_ ? 0x80 : 0) | (blockProtect_ & 3) << 3 | (rwel_ ? 0x04 : 0) |
                                (wel_ ? 0x02 : 0));
}

void TwoWireEeprom::SetProtectBits(int blockProtect, bool lockEnable)
{
    blockProtect_ = blockProtect & 3;
    lockEnable_ = lockEnable;
}

bool TwoWireEeprom::SelectMatches(uint8_t byte) const
{
    // Device-byte bits that carry address bits must not be compared. A 512-byte part gives (511 >>
    // 8) & 7 = 1, so bit 1 is left out; a 2048-byte part leaves out bits 1-3.
    const uint8_t blockBits = traits_.addressing == TwoWireAddressing::BlockBits
                                  ? static_cast<uint8_t>((((SizeBytes() - 1) >> 8) & 7) << 1)
                                  : 0;
    // Bit 0 is masked off because it is the read/write flag, so one code matches both directions.
    const uint8_t fixed = traits_.selectMask & 0xFE & ~blockBits;
    if ((byte & fixed) != (traits_.selectCode & fixed))
        return false;
    const uint8_t pins = traits_.addressPinMask & 0x0E & ~blockBits;
    return (byte & pins) == ((lines_ << 1) & pins);
}

void TwoWireEeprom::OnStart(uint64_t nowNs)
{
    // A register write of one byte takes effect at a repeated start too; an array
    // write broken off by a start is dropped. The pointer stays for the random
    // read that follows an address phase.
    if (phase_ == Phase::Data && atRegister_ && data_.size() == 1)
        RegisterWrite(data_[0], false, nowNs);
    // atRegister_ and randomRead_ are kept along with the pointer, because the read select after
    // this start needs them to find the protect register.
    phase_ = Phase::Idle;
    data_.clear();
}

void TwoWireEeprom::OnStop(uint64_t nowNs)
{
    // An address phase without data writes nothing. WriteRange reports whether a byte was taken,
    // so a write that falls wholly in protected cells neither counts as a page write nor makes the
    // chip busy.
    if (phase_ == Phase::Data && !data_.empty()) {
        if (atRegister_ && data_.size() == 1) {
            RegisterWrite(data_[0], true, nowNs);
        } else if (WritesAllowed() && WriteRange(pointer_, data_, nowNs)) {
            ++pageWrites;
            StartWriteCycle(nowNs);
        }
    }
    // pointer_ outlives the stop, so a read select without an address phase goes on from it. The
    // register flags do not, so such a read comes from the array.
    phase_ = Phase::Idle;
    data_.clear();
    atRegister_ = false;
    randomRead_ = false;
}

// The result is the acknowledge. The first byte after a start selects the chip and sets the phase;
// later bytes are taken according to that phase.
bool TwoWireEeprom::OnByte(uint8_t byte, bool first, uint64_t nowNs)
{
    if (first) {
        phase_ = Phase::Idle;
        if (traits_.selectStrap >= 0 && (lines_ & 0x07) != traits_.selectStrap)
            return false;
        // A busy chip refuses every select that passes the strap test, which lets a host poll for
        // the end of the write by repeating the select.
        if (Busy(nowNs)) {
            ++nackedSelects;
            return false;
        }
        if (traits_.addressing == TwoWireAddressing::InSelect) {
            select_ = byte;
            // The select A3h gives word address 51h, and its set bit 0 makes it a read. There is
            // no address phase, so a write select goes straight to data.
            pointer_ = (byte >> 1) & 0x7F;
            atRegister_ = false;
            randomRead_ = false;
            data_.clear();
            phase_ = (byte & 1) ? Phase::Read : Phase::Data;
            return true;
        }
        const bool toRegister = traits_.protectRegister && (byte & 0xFE) == traits_.protectSelect;
        if (!toRegister && !SelectMatches(byte))
            return false;
        select_ = byte;
        // A read select leaves pointer_ and the register flags as they are: they come from the
        // address phase before a repeated start, or from the last transfer.
        if (byte & 1) {
            phase_ = Phase::Read;
            return true;
        }
        atRegister_ = false;
        randomRead_ = false;
        word_ = 0;
        addressBytesLeft_ = traits_.addressing == TwoWireAddressing::TwoBytes     ? 2
                            : traits_.addressing == TwoWireAddressing::ThreeBytes ? 3
                                                                                  : 1;
        phase_ = Phase::Address;
        return true;
    }
    switch (phase_) {
    case Phase::Address:
        // Address bytes arrive high byte first, so 12h and 34h build up 1234h.
        word_ = word_ << 8 | byte;
        if (--addressBytesLeft_ == 0) {
            // With block bits, select A6h and word 40h give block 3 and address 340h.
            pointer_ = traits_.addressing == TwoWireAddressing::BlockBits ? ((select_ >> 1) & 7u) << 8 | word_ : word_;
            atRegister_ =
                traits_.protectRegister && (select_ & 0xFE) == traits_.protectSelect && word_ == traits_.protectWord;
            randomRead_ = true;
            data_.clear();
            phase_ = Phase::Data;
        }
        return true;
    case Phase::Data:
        // Bytes past a page keep coming in and roll over at the write.
        if (data_.size() < 0x10000)
            data_.push_back(byte);
        // Past 65536 bytes the data is still acknowledged but no longer stored, which bounds the
        // buffer.
        return true;
    default: return true;
    }
}

uint8_t TwoWireEeprom::OnReadByte(uint64_t nowNs)
{
    // The register answers one byte. Clearing both flags sends the following reads to the array at
    // pointer_, which the register read has not advanced.
    if (atRegister_ && randomRead_) {
        atRegister_ = false;
        randomRead_ = false;
        return ProtectRegister();
    }
    randomRead_ = false;
    // These parts have a seven-bit word address, so a sequential read goes from 7Fh back to 0. For
    // the others the pointer runs on and ReadCell wraps it to the array size.
    if (traits_.addressing == TwoWireAddressing::InSelect)
        pointer_ &= 0x7F;
    const uint8_t value = ReadAt(pointer_, nowNs);
    ++pointer_;
    return value;
}

uint8_t TwoWireEeprom::ReadAt(uint32_t address, uint64_t)
{
    return ReadCell(address);
}

bool TwoWireEeprom::WriteAt(uint32_t address, uint8_t value)
{
    // Wrapping comes before the protection test, which would otherwise judge an address beyond the
    // array.
    const uint32_t a = address % SizeBytes();
    if (traits_.protectRegister && InProtectedBlock(blockProtect_, a, SizeBytes()))
        return false;
    WriteCell(a, value);
    return true;
}

bool TwoWireEeprom::WriteRange(uint32_t address, const std::vector<uint8_t>& data, uint64_t)
{
    const uint32_t page = PageBytes();
    const uint32_t base = address - address % page;
    const uint32_t offset = address % page;
    bool any = false;
    // With 8-byte pages, four bytes written to 0Eh land in 0Eh, 0Fh, 08h and 09h; data longer than
    // a page overwrites its own first bytes. WriteAt stands before the || so that it runs for
    // every byte, even once any is true.
    for (size_t i = 0; i < data.size(); ++i)
        any = WriteAt(base + (offset + static_cast<uint32_t>(i)) % page, data[i]) || any;
    return any;
}

// Leaves the same state as the end of OnStop, for a derived class that handles a stop itself and
// does not pass it on.
void TwoWireEeprom::DropWrite()
{
    phase_ = Phase::Idle;
    data_.clear();
    atRegister_ = false;
    randomRead_ = false;
}

bool TwoWireEeprom::WritesAllowed() const
{
    if (!Powered())
        return false;
    if (traits_.writePin == WritePin::Protect && WritePinHigh())
        return false;
    if (traits_.writePin == WritePin::Enable && !WritePinHigh())
        return false;
    // An array write does not clear this latch. It stays set until a register write with bit 1
    // clear or a loss of power.
    return !traits_.protectRegister || wel_;
}

// The protect register's latches: 02h sets the write-enable latch, 06h (with it
// set) the register-write latch, and with both set a value with bit 1 set and bit
// 2 clear writes block protect and WPEN into the nonvolatile bits at the stop,
// unless WPEN is set and pin 7 is high. Any value with bit 1 clear resets both.
void TwoWireEeprom::RegisterWrite(uint8_t value, bool atStop, uint64_t nowNs)
{
    ++registerWrites;
    // This test must come before the plain 02h case, since both share the bit pattern and rwel_
    // tells them apart. After 02h and 06h, the value 92h sets block protect 2 and the lock.
    if ((value & 0x06) == 0x02 && rwel_) {
        // At a repeated start nothing changes and rwel_ stays set, so the value can be sent again.
        if (!atStop)
            return;
        // The latch is used up even when the lock below refuses the change.
        rwel_ = false;
        if (lockEnable_ && WritePinHigh())
            return;
        KeepForCycle([this, block = blockProtect_, lock = lockEnable_] {
            blockProtect_ = block;
            lockEnable_ = lock;
        });
        blockProtect_ = (value >> 3) & 3;
        lockEnable_ = (value & 0x80) != 0;
        StartWriteCycle(nowNs);
        return;
    }
    if ((value & 0x06) == 0x06) {
        // rwel_ is set only on top of wel_, and the two are cleared together, so a set rwel_
        // implies a set wel_.
        if (wel_)
            rwel_ = true;
        return;
    }
    if ((value & 0x06) == 0x02) {
        wel_ = true;
        return;
    }
    wel_ = false;
    rwel_ = false;
}

// ---------------------------------------------------------------------------
// At17Chip

At17Chip::At17Chip(TwoWireEepromTraits traits, ResetPolarityStore store, int idPin, uint8_t manufacturer,
                   uint8_t device)
    : TwoWireEeprom(std::move(traits)),
      manufacturerCode(manufacturer),
      deviceCode(device),
      store_(store),
      idPin_(idPin)
{
}

void At17Chip::Sense(const ChipView& view)
{
    // The base class goes first because it updates Powered(), which the identification mode
    // depends on. An idPin_ of 0 or less means there is no such pin.
    TwoWireEeprom::Sense(view);
    const int32_t idMv = idPin_ > 0 ? view.Millivolts(idPin_) : 0;
    idMode_ = Powered() && idMv >= kIdModeMinMv && idMv <= kIdModeMaxMv;
}

ChipOutput At17Chip::Output(int packagePin) const
{
    // In the polarity sense the chip holds RESET/OE high while it is programmed
    // active low, and leaves it to the bias otherwise.
    if (packagePin == kResetPin && store_ == ResetPolarityStore::Pin && Powered() && Lines() == 4 && pinActiveLow_)
        return {Drive::High, 0};
    return {};
}

int32_t At17Chip::MaxMillivolts(int packagePin) const
{
    // The identification pin's limit has to lie above kIdModeMaxMv, or the level that opens the
    // mode would exceed it.
    return packagePin == idPin_ ? 13500 : 7000;
}

bool At17Chip::ResetActiveLow() const
{
    // With the byte stores the last of the four bytes alone decides: FFh is active high, anything
    // else active low.
    return store_ == ResetPolarityStore::Pin ? pinActiveLow_ : polarityBytes_[3] != 0xFF;
}

void At17Chip::SetResetActiveLow(bool activeLow)
{
    // Both forms of the polarity are set whatever the store, and directly, without a write cycle.
    pinActiveLow_ = activeLow;
    std::fill(std::begin(polarityBytes_), std::end(polarityBytes_), activeLow ? 0x00 : 0xFF);
}

void At17Chip::KeepPolarity()
{
    // std::to_array makes a real copy. Capturing the plain array by initializer would keep just a
    // pointer, and the restore would copy the new bytes onto themselves.
    KeepForCycle([this, pin = pinActiveLow_, bytes = std::to_array(polarityBytes_)] {
        pinActiveLow_ = pin;
        std::copy(bytes.begin(), bytes.end(), std::begin(polarityBytes_));
    });
}

bool At17Chip::PhaseIs(std::initializer_list<uint8_t> bytes) const
{
    // The length must match as well, so an address phase followed by further data bytes does not
    // count.
    return written_.size() == bytes.size() && std::equal(bytes.begin(), bytes.end(), written_.begin());
}

bool At17Chip::OnByte(uint8_t byte, bool first, uint64_t nowNs)
{
    if (first && !(byte & 1)) {
        // A write select opens a new address phase; a read select keeps what the
        // address phase before its repeated start reached.
        written_.clear();
        idAddressed_ = false;
        polarityRead_ = false;
    } else if (!first && written_.size() < 8) {
        // Eight places are enough: a polarity write has exactly seven bytes, three of address and
        // four of data, and an eighth marks a longer write that must not match.
        written_.push_back(byte);
    }
    return TwoWireEeprom::OnByte(byte, first, nowNs);
}

void At17Chip::OnStart(uint64_t nowNs)
{
    TwoWireEeprom::OnStart(nowNs);
    // Every start begins the identification and polarity bytes again from the first one.
    idIndex_ = 0;
    polarityIndex_ = 0;
    // The identification answers only to its own address, 40000h: 04h, 00h, 00h
    // with three address bytes, 00h, 00h with two.
    idAddressed_ = Traits().addressing == TwoWireAddressing::ThreeBytes ? PhaseIs({0x04, 0x00, 0x00})
                                                                        : PhaseIs({0x00, 0x00});
    // With two address bytes the base class takes this sequence as address 0200h and one data
    // byte, which the repeated start drops, so the array is not touched.
    polarityRead_ = store_ == ResetPolarityStore::OutsideArray && PhaseIs({0x02, 0x00, 0x00});
    written_.clear();
}

void At17Chip::OnStop(uint64_t nowNs)
{
    // Busy is tested here because written_ fills even when the base class has refused the select.
    if (store_ == ResetPolarityStore::OutsideArray && !idMode_ && Powered() && written_.size() == 7 &&
        written_[0] == 0x02 && written_[1] == 0x00 && written_[2] == 0x00 && !Busy(nowNs)) {
        // The polarity location, not the array page at 0200h.
        KeepPolarity();
        std::copy(written_.begin() + 3, written_.end(), std::begin(polarityBytes_));
        ++pageWrites;
        StartWriteCycle(nowNs);
        written_.clear();
        // The base class has collected the same bytes as a write to 0200h. It is dropped because
        // the base OnStop is not called on this path.
        DropWrite();
        return;
    }
    written_.clear();
    idAddressed_ = false;
    polarityRead_ = false;
    TwoWireEeprom::OnStop(nowNs);
}

uint8_t At17Chip::ReadAt(uint32_t address, uint64_t nowNs)
{
    // In identification mode the array cannot be read: without the right address phase every byte
    // is FFh, and so is everything after the two codes.
    if (idMode_) {
        if (!idAddressed_)
            return 0xFF;
        const int i = idIndex_++;
        return i == 0 ? manufacturerCode : i == 1 ? deviceCode : 0xFF;
    }
    if (polarityRead_)
        return polarityBytes_[polarityIndex_++ & 3];
    // This relies on the address arriving unwrapped. In an array of 20000h bytes, the base class
    // would turn 20000h into cell 0.
    if (store_ == ResetPolarityStore::Bytes && address >= kPolarityAddress && address < kPolarityAddress + 4)
        return polarityBytes_[address - kPolarityAddress];
    return TwoWireEeprom::ReadAt(address, nowNs);
}

bool At17Chip::WriteAt(uint32_t address, uint8_t value)
{
    // Refusing each byte makes the page write report false, so no write cycle starts.
    if (idMode_)
        return false;
    if (store_ == ResetPolarityStore::Bytes && address >= kPolarityAddress && address < kPolarityAddress + 4) {
        KeepPolarity();
        polarityBytes_[address - kPolarityAddress] = value;
        return true;
    }
    return TwoWireEeprom::WriteAt(address, value);
}

bool At17Chip::WriteRange(uint32_t address, const std::vector<uint8_t>& data, uint64_t nowNs)
{
    // With the mode lines at 1 or 3 a write programs the polarity, not the array:
    // bit 1 set programs active high.
    if (store_ == ResetPolarityStore::Pin && (Lines() & 0x01)) {
        KeepPolarity();
        pinActiveLow_ = (Lines() & 0x02) == 0;
        return true;
    }
    return TwoWireEeprom::WriteRange(address, data, nowNs);
}

// ---------------------------------------------------------------------------
// SpiEeprom

SpiEeprom::SpiEeprom(SpiEepromTraits traits) : SerialMemory(traits), traits_(std::move(traits))
{
}

void SpiEeprom::OnPowerLost()
{
    wel_ = false;
    // Forgetting the instruction keeps a deselect from completing it if the supply is back by
    // then.
    op_ = Op::None;
}

uint8_t SpiEeprom::Status(uint64_t nowNs) const
{
    const bool busy = Busy(nowNs);
    // Block lock 3 with the write-enable latch set reads 43h here; in the standard layout, block
    // protect 2 with WPEN and the latch set reads 8Ah.
    if (traits_.layout == SpiStatusLayout::BlockLock)
        return static_cast<uint8_t>((busy ? 0x80 : 0) | (wel_ ? 0x40 : 0) | (blockProtect_ & 7));
    return static_cast<uint8_t>((wpen_ ? 0x80 : 0) | (blockProtect_ & 3) << 2 | (wel_ ? 0x02 : 0) | (busy ? 0x01 : 0));
}

void SpiEeprom::SetProtection(int blockProtect, bool wpen)
{
    blockProtect_ = blockProtect & (traits_.layout == SpiStatusLayout::BlockLock ? 7 : 3);
    wpen_ = wpen;
}

// /HOLD low pauses the chip: it ignores its clock and leaves data out alone.
bool SpiEeprom::Held() const
{
    return (lines_ & SpiRegisters::kLineHold) == 0;
}

bool SpiEeprom::Protected(uint32_t address) const
{
    const uint32_t size = SizeBytes();
    if (traits_.layout == SpiStatusLayout::Standard)
        return InProtectedBlock(blockProtect_, address, size);
    // Block lock: quarters 1-4 from the bottom, the upper half, the first and the
    // last sixteenth.
    const uint32_t quarter = std::max<uint32_t>(size / 4, 1);
    // The floor of 1 keeps quarter from being a zero divisor in tiny arrays. With 8192 bytes,
    // setting 2 protects 2048-4095, setting 6 protects 0-511 and setting 7 protects 7680-8191.
    const uint32_t sector = std::max<uint32_t>(size / 16, 1);
    switch (blockProtect_ & 7) {
    case 1:
    case 2:
    case 3:
    case 4: return address / quarter == static_cast<uint32_t>(blockProtect_ - 1);
    case 5: return address >= size / 2;
    case 6: return address < sector;
    case 7: return address >= size - sector;
    default: return false;
    }
}

// wel_ is deliberately absent from this reset: a write enable comes in one select and the write it
// allows in a later one.
void SpiEeprom::OnSelect(uint64_t)
{
    op_ = Op::None;
    bytes_ = 0;
    addressLeft_ = 0;
    statusPending_ = false;
    data_.clear();
}

// The first byte fixes op_ for the whole select, so an instruction ignored because the chip was
// busy stays ignored even if the write ends before the deselect.
void SpiEeprom::OnByte(uint8_t byte, int index, uint64_t nowNs)
{
    bytes_ = index + 1;
    if (index == 0) {
        uint8_t opcode = byte;
        uint32_t a8 = 0;
        // Bit 3 is taken out before decoding: 0Bh becomes a read (03h) with address bit 8 set, and
        // a following 20h completes address 120h.
        if (traits_.addressBytes == 1) {
            a8 = (byte >> 3) & 1;
            opcode = byte & 0xF7;
        }
        switch (opcode) {
        case 0x06: op_ = Op::Wren; break;
        case 0x04: op_ = Op::Wrdi; break;
        case 0x05: op_ = Op::Rdsr; break;
        case 0x01: op_ = Op::Wrsr; break;
        case 0x03: op_ = Op::Read; break;
        case 0x02: op_ = Op::Write; break;
        default: op_ = Op::Ignore; break;
        }
        // While a write runs only the status can be read.
        if (Busy(nowNs) && op_ != Op::Rdsr)
            op_ = Op::Ignore;
        if (op_ == Op::Rdsr)
            ++statusReads;
        if (op_ == Op::Read || op_ == Op::Write) {
            addressLeft_ = traits_.addressBytes == 1 ? 1 : 2;
            address_ = a8 << 8;
        }
        return;
    }
    switch (op_) {
    case Op::Read:
    case Op::Write:
        if (addressLeft_ > 0) {
            address_ = traits_.addressBytes == 1 ? (address_ | byte) : (address_ << 8 | byte);
            --addressLeft_;
        } else if (op_ == Op::Write && data_.size() < 0x10000) {
            data_.push_back(byte);
        }
        break;
    case Op::Wrsr:
        // Just the first byte after the instruction is the new status; further ones are ignored.
        // statusPending_ tells OnDeselect that one arrived.
        if (index == 1) {
            newStatus_ = byte;
            statusPending_ = true;
        }
        break;
    default: break;
    }
}

uint8_t SpiEeprom::NextOutByte(uint64_t nowNs)
{
    // The status is worked out afresh for each byte, so a host that stays selected sees the busy
    // bit fall.
    if (op_ == Op::Rdsr)
        return Status(nowNs);
    // Until the address is complete, FFh goes out. The address then advances with each byte and
    // wraps from the end of the array to 0.
    if (op_ == Op::Read && addressLeft_ == 0) {
        const uint8_t value = ReadCell(address_);
        address_ = (address_ + 1) % SizeBytes();
        return value;
    }
    return 0xFF;
}

bool SpiEeprom::IdleOutLevel(uint64_t nowNs) const
{
    if (traits_.busyOnDataOut && op_ == Op::Rdsr)
        return Busy(nowNs);
    return (OutByte() & 0x80) != 0;
}

void SpiEeprom::OnDeselect(bool wholeBytes, uint64_t nowNs)
{
    // op_ is cleared before the checks so that a rejected instruction is forgotten too. A select
    // that ends inside a byte has no effect.
    const Op op = op_;
    op_ = Op::None;
    if (!wholeBytes || !Powered())
        return;
    switch (op) {
    case Op::Wren:
        // WREN counts only when it was the sole byte of its select; WRDI has no such condition.
        if (bytes_ == 1)
            wel_ = true;
        break;
    case Op::Wrdi: wel_ = false; break;
    case Op::Write: {
        // A write without data or without its full address leaves the write-enable latch set.
        if (!wel_ || data_.empty() || addressLeft_ != 0)
            break;
        const uint32_t page = PageBytes();
        const uint32_t base = address_ - address_ % page;
        const uint32_t offset = address_ % page;
        for (size_t i = 0; i < data_.size(); ++i) {
            // The data rolls over inside the page, then the result is wrapped to the array.
            // Protected cells are skipped one by one, while the cycle below runs and the latch
            // clears all the same.
            const uint32_t a = (base + (offset + static_cast<uint32_t>(i)) % page) % SizeBytes();
            if (!Protected(a))
                WriteCell(a, data_[i]);
        }
        ++pageWrites;
        wel_ = false;
        StartWriteCycle(nowNs);
        break;
    }
    case Op::Wrsr: {
        if (!wel_ || !statusPending_)
            break;
        ++statusWrites;
        // The latch is used up before the lock test, so a status write refused by WPEN and a low
        // /WP needs a new WREN.
        wel_ = false;
        const bool wpLow = writeProtectTiedLow || (lines_ & SpiRegisters::kLineWriteProtect) == 0;
        if (wpen_ && wpLow)
            break;
        KeepForCycle([this, block = blockProtect_, wpen = wpen_] {
            blockProtect_ = block;
            wpen_ = wpen;
        });
        // Block lock takes bits 0-2 and leaves wpen_ alone. In the standard layout, 88h sets block
        // protect 2 and WPEN.
        if (traits_.layout == SpiStatusLayout::BlockLock) {
            blockProtect_ = newStatus_ & 7;
        } else {
            blockProtect_ = (newStatus_ >> 2) & 3;
            wpen_ = (newStatus_ & 0x80) != 0;
        }
        StartWriteCycle(nowNs);
        break;
    }
    default: break;
    }
}

} // namespace velora::sim
