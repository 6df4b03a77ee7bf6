// SPDX-License-Identifier: GPL-3.0-or-later
#include "sim/memory/serial_prom_chips.h"

#include <algorithm>

namespace velora::sim {

namespace {

// Gives the mask of the lowest `bits` bits, so 8 gives 0xFF. The 32-bit case is split off because
// shifting a 32-bit value by 32 is undefined in C++.
uint32_t UnitMask(int bits)
{
    return bits >= 32 ? 0xFFFFFFFFu : (1u << bits) - 1;
}

/// Register 4 of the xc17 image at 1: the programmer shifts bytes into the chip.
constexpr uint8_t Xc17ShiftInMode = 1;

} // namespace

// ---------------------------------------------------------------------------
// SerialPromChip

SerialPromChip::SerialPromChip(const SerialPromTraits& traits)
    : SimChip(traits.pinCount, traits.vccPins, traits.gndPins),
      name_(traits.name),
      units_(std::max<uint32_t>(traits.units, 1)),
      mask_(UnitMask(traits.unitBits)),
      minVccMv_(traits.minVccMv),
      maxVccMv_(traits.maxVccMv),
      signalOverVccMaxMv_(traits.signalOverVccMaxMv),
      cells_(units_, UnitMask(traits.unitBits))
{
}

// Decides from the supply and the input levels whether the chip works at all, and passes the view
// to SensePowered only then. The subclass hooks thus run with a supply between minVccMv_ and
// maxVccMv_.
void SerialPromChip::Sense(const ChipView& view)
{
    const int32_t supply = view.SupplyMillivolts();
    const bool supplied = supply >= minVccMv_ && supply <= maxVccMv_;
    // A supply outside its window also cuts a write cycle that may be running. Inputs that merely
    // fail to take a high end the powered state below without cutting the cycle.
    if (!supplied)
        cycle_.Cut(view.NowNs());
    const bool powered = supplied && InputsTakeHighs(view.SignalHighMillivolts(), supply, signalOverVccMaxMv_);
    if (!powered) {
        // OnPowerLost runs once, on the change from powered to unpowered, not on each later Sense
        // of a dead chip.
        if (powered_)
            OnPowerLost();
        powered_ = false;
        return;
    }
    powered_ = true;
    SensePowered(view);
}

// Lays the stuck bits over the stored value: bits in the mask come from the stuck value, the
// others from the cell. With mask 0x01 and value 0x00, a cell of 0xFF reads 0xFE. The cell itself
// is not changed.
uint32_t SerialPromChip::ReadCell(uint32_t unit) const
{
    uint32_t value = Cell(unit);
    if (const auto it = stuck_.find(unit % units_); it != stuck_.end())
        value = (value & ~it->second.first) | (it->second.second & it->second.first);
    return value;
}

// Blank means all ones in the stored cells. Stuck bits are not looked at, so a chip can be blank
// here and still read a 0.
bool SerialPromChip::IsBlank() const
{
    return std::all_of(cells_.begin(), cells_.end(), [this](uint32_t c) { return c == mask_; });
}

// A second call for the same unit replaces its earlier mask and value; the two are not merged.
void SerialPromChip::SetStuckBits(uint32_t unit, uint32_t mask, uint32_t value)
{
    stuck_[unit % units_] = {mask & mask_, value & mask_};
}

// Rewrites the whole unit, so bits can go from 0 to 1 as well as from 1 to 0. Unit numbers past
// the end wrap.
void SerialPromChip::WriteCell(uint32_t unit, uint32_t value)
{
    const uint32_t u = unit % units_;
    // The old value is captured before the cell changes, so that cycle_ holds a way to put it
    // back. Callers write their cells first and then call StartWriteCycle.
    cycle_.Keep([this, u, old = cells_[u]] { cells_[u] = old; });
    cells_[u] = value & mask_;
}

// One programming pulse on one unit. Pulses add up per unit, and the cell changes from the pulse
// that reaches pulsesNeeded onwards, with that pulse's data.
void SerialPromChip::CountedPulse(uint32_t unit, uint32_t data)
{
    countedPulses += 1;
    int& given = given_[unit % units_];
    given += 1;
    if (given >= pulsesNeeded)
        cells_[unit % units_] &= data | ~mask_;
}

// ---------------------------------------------------------------------------
// MicrowireEeprom

MicrowireEeprom::MicrowireEeprom(const SerialPromTraits& traits, int addressBits, uint64_t writeNs)
    : SerialPromChip(traits),
      writeNs(writeNs),
      addressBits_(addressBits)
{
}

// Writing is disabled again after a power loss, and a waiting write is dropped so that a later
// fall of the select can't start it.
void MicrowireEeprom::OnPowerLost()
{
    writeEnabled_ = false;
    phase_ = Phase::Idle;
    pending_ = Pending::None;
}

// Follows the select line. Its fall carries out what Decode and Clock left in pending_, and each
// change of level returns the instruction engine to waiting for a start bit.
void MicrowireEeprom::Select(bool selected, uint64_t nowNs)
{
    // With the organisation strapped differently from the one the chip needs, it behaves as if it
    // were not selected.
    if (organisation_ != wordOrganisation)
        selected = false;
    // Without power just the level is remembered, so the next call compares with the true previous
    // level.
    if (!Powered()) {
        selected_ = selected;
        return;
    }
    // A write needs the enable instruction first and is ignored while an earlier cycle still runs.
    // The test must come before the reset below, which clears pending_.
    if (selected_ && !selected && pending_ != Pending::None && writeEnabled_ && !Busy(nowNs)) {
        // The write cycle starts when the select falls after the instruction.
        switch (pending_) {
        case Pending::Write: WriteCell(address_, data_); break;
        case Pending::Erase: WriteCell(address_, Mask()); break;
        case Pending::EraseAll:
            for (uint32_t a = 0; a < Units(); ++a)
                WriteCell(a, Mask());
            break;
        case Pending::WriteAll:
            for (uint32_t a = 0; a < Units(); ++a)
                WriteCell(a, data_);
            break;
        case Pending::None: break;
        }
        // One instruction counts as one write, even when it fills every unit.
        writes += 1;
        StartWriteCycle(nowNs, writeNs, neverReady);
    }
    if (selected != selected_) {
        phase_ = Phase::Idle;
        pending_ = Pending::None;
        bits_ = 0;
    }
    selected_ = selected;
}

// Runs when the last address bit is in and picks the next phase. Opcode 0 has no address of its
// own: its top two address bits select the operation. With 6 address bits, 0x30 gives top 3, which
// enables writes, and 0x20 gives top 2, erase all.
void MicrowireEeprom::Decode()
{
    const uint32_t top = addressBits_ >= 2 ? (address_ >> (addressBits_ - 2)) & 3 : 0;
    switch (opcode_) {
    case 2: // read: a dummy 0, then the word from its top bit
        phase_ = Phase::Read;
        readBit_ = 0;
        // The dummy 0 is on the output right after the last address clock; the next clock brings
        // bit 15.
        dataOut_ = false;
        return;
    case 1:
        phase_ = Phase::Data;
        pending_ = Pending::None;
        bits_ = 0;
        data_ = 0;
        return;
    case 3:
        pending_ = Pending::Erase;
        phase_ = Phase::Done;
        return;
    default:
        if (top == 3)
            writeEnabled_ = true;
        else if (top == 0)
            writeEnabled_ = false;
        else if (top == 2)
            pending_ = Pending::EraseAll;
        if (top == 1) {
            phase_ = Phase::Data;
            bits_ = 0;
            data_ = 0;
            // The shifted opcode has two bits, so 4 can't come from the line. It tells the data
            // phase that these 16 bits are for all units.
            opcode_ = 4; // write all
            return;
        }
        phase_ = Phase::Done;
        return;
    }
}

// Takes one rising clock with its data bit and returns the output level after it. Bits arrive
// highest first: a start bit, two opcode bits, the address, then data if the instruction has any.
bool MicrowireEeprom::Clock(bool dataIn, uint64_t nowNs)
{
    if (!Powered() || !selected_)
        return DataOut(nowNs);
    switch (phase_) {
    case Phase::Idle:
        // Zeros ahead of the start bit are skipped, and a busy chip takes no start bit.
        if (dataIn && !Busy(nowNs)) {
            phase_ = Phase::Opcode;
            bits_ = 0;
            opcode_ = 0;
        }
        break;
    case Phase::Opcode:
        opcode_ = (opcode_ << 1) | (dataIn ? 1 : 0);
        if (++bits_ == 2) {
            phase_ = Phase::Address;
            bits_ = 0;
            address_ = 0;
        }
        break;
    case Phase::Address:
        address_ = (address_ << 1) | (dataIn ? 1 : 0);
        if (++bits_ == addressBits_)
            Decode();
        break;
    case Phase::Data:
        data_ = ((data_ << 1) | (dataIn ? 1 : 0)) & Mask();
        // The write becomes pending only with the 16th data bit, so dropping the select earlier
        // writes nothing.
        if (++bits_ == 16)
            pending_ = opcode_ == 4 ? Pending::WriteAll : Pending::Write;
        if (bits_ == 16)
            phase_ = Phase::Done;
        break;
    case Phase::Read: {
        // Reading runs on into the following words while the clock continues: readBit_ 16 is bit
        // 15 of the word after address_.
        const uint32_t word = ReadCell(address_ + static_cast<uint32_t>(readBit_ / 16));
        dataOut_ = (word >> (15 - readBit_ % 16)) & 1;
        readBit_ += 1;
        break;
    }
    case Phase::Done: break;
    }
    return DataOut(nowNs);
}

// While the chip is selected and waits for a start bit, the output shows ready: low during a write
// cycle, high after it. Outside that and a read it reads high.
bool MicrowireEeprom::DataOut(uint64_t nowNs) const
{
    if (!Powered() || !selected_)
        return true;
    if (phase_ == Phase::Read)
        return dataOut_;
    if (phase_ == Phase::Idle)
        return !Busy(nowNs);
    return true;
}

// ---------------------------------------------------------------------------
// PinSerialEeprom

PinSerialEeprom::PinSerialEeprom(const SerialPromTraits& traits, PinSerialWiring pins, uint64_t writeNs)
    : SerialPromChip(traits),
      writeNs(writeNs),
      pins_(pins)
{
}

// Clearing the bit count matters if the select rises during or after the outage: EndFrame then
// finds no whole frame and writes nothing.
void PinSerialEeprom::OnPowerLost()
{
    writeEnabled_ = false;
    driving_ = false;
    bits_ = 0;
}

// Carries out the frame when the select rises. It needs at least 16 bits, 8 of address and 8 of
// opcode, and a byte write needs 24. Enable and disable return early because they start no write
// cycle.
void PinSerialEeprom::EndFrame(uint64_t nowNs)
{
    driving_ = false;
    const bool whole = bits_ >= 16;
    // The count is saved before it is cleared, since the write case still has to check that its
    // data byte was complete.
    const int bits = bits_;
    bits_ = 0;
    if (!whole || Busy(nowNs))
        return;
    switch (opcode_) {
    case 0x09: writeEnabled_ = true; return;
    case 0x0B: writeEnabled_ = false; return;
    case 0x06:
        if (bits < 24 || !writeEnabled_)
            return;
        WriteCell(address_, data_);
        break;
    case 0x0C:
        if (!writeEnabled_)
            return;
        for (uint32_t a = 0; a < Units(); ++a)
            WriteCell(a, 0xFF);
        break;
    default: return;
    }
    writes += 1;
    StartWriteCycle(nowNs, writeNs, neverReady);
}

// Turns pin levels into frames by comparing them with those of the previous Sense. The select is
// active low: its fall starts a frame, its rise ends it, and bits are taken on rising clocks while
// the enable pin is high.
void PinSerialEeprom::SensePowered(const ChipView& view)
{
    nowNs_ = view.NowNs();
    const bool select = view.Level(pins_.select);
    const bool clock = view.Level(pins_.clock);
    const bool enabled = view.Level(pins_.enable);
    if (select && !lastSelect_)
        EndFrame(nowNs_);
    if (!select && lastSelect_)
        bits_ = 0;
    if (!select && enabled && clock && !lastClock_) {
        const uint32_t bit = view.Level(pins_.dataIn) ? 1 : 0;
        if (bits_ < 8) {
            // Address, opcode and data each arrive lowest bit first. The first bit of a field
            // starts from 0, so nothing is left of the previous frame: the bits 1, 0, 1 and then
            // zeros give address 5.
            address_ = (bits_ == 0 ? 0 : address_) | bit << bits_;
        } else if (bits_ < 16) {
            opcode_ = (bits_ == 8 ? 0 : opcode_) | bit << (bits_ - 8);
        } else if (opcode_ == 0x01) {
            // From the 17th clock on, a read puts out the byte lowest bit first and repeats the
            // same byte every 8 clocks. The pin stays driven until the frame ends.
            driving_ = true;
            dataOut_ = (ReadCell(address_) >> ((bits_ - 16) % 8)) & 1;
        } else if (bits_ < 24) {
            data_ = (bits_ == 16 ? 0 : data_) | bit << (bits_ - 16);
        }
        bits_ += 1;
    }
    lastSelect_ = select;
    lastClock_ = clock;
}

// The ready pin is driven whether or not the chip is selected, and shows the busy state at the
// time of the last powered Sense.
ChipOutput PinSerialEeprom::Output(int packagePin) const
{
    if (!Powered())
        return {};
    if (packagePin == pins_.ready)
        return {Busy(nowNs_) ? Drive::Low : Drive::High, 0};
    if (packagePin == pins_.dataOut && driving_)
        return {dataOut_ ? Drive::High : Drive::Low, 0};
    return {};
}

// ---------------------------------------------------------------------------
// SerialNovramChip

SerialNovramChip::SerialNovramChip(const SerialPromTraits& traits, PinSerialWiring pins, uint64_t storeNs)
    : SerialPromChip(traits),
      pins_(pins),
      storeNs_(storeNs),
      ram_(Units(), 0)
{
}

// The RAM loses its contents with the supply, while the EEPROM cells are left as they are. A
// recall is needed to get them back.
void SerialNovramChip::OnPowerLost()
{
    std::fill(ram_.begin(), ram_.end(), 0);
    writeEnabled_ = false;
    reading_ = false;
    bits_ = 0;
}

// Runs the recall and store pins first and the serial interface after them. In this wiring the
// enable pin is the recall and the ready pin the store, both active low.
void SerialNovramChip::SensePowered(const ChipView& view)
{
    const uint64_t now = view.NowNs();
    const bool select = view.Level(pins_.select);
    const bool clock = view.Level(pins_.clock);
    const bool recall = view.Level(pins_.enable);
    const bool store = view.Level(pins_.ready);
    // The recall acts on the falling edge and overwrites the whole RAM through ReadCell, so stuck
    // cells show up there too. It also withdraws the write enable.
    if (!recall && lastRecall_) {
        for (uint32_t a = 0; a < Units(); ++a)
            ram_[a] = ReadCell(a);
        recalls += 1;
        writeEnabled_ = false;
    }
    if (!store && lastStore_)
        storeFallNs_ = now;
    // A store copies the RAM into the EEPROM when its pulse was long enough.
    if (store && !lastStore_ && writeEnabled_ && now - storeFallNs_ >= storeNs_) {
        for (uint32_t a = 0; a < Units(); ++a)
            SetCell(a, ram_[a]);
        stores += 1;
        writeEnabled_ = false;
    }
    // Either edge of the select drops an unfinished instruction or read.
    if (select != lastSelect_) {
        bits_ = 0;
        reading_ = false;
    }
    if (select && clock && !lastClock_) {
        const uint32_t bit = view.Level(pins_.dataIn) ? 1 : 0;
        const uint32_t address = (instruction_ >> 1) & 0x0F;
        if (bits_ < 8) {
            instruction_ = (bits_ == 0 ? 0 : instruction_) | bit << bits_;
            if (bits_ == 7) {
                // The mask 0xE1 leaves out the four address bits in positions 1 to 4. A read of
                // address 5 is 0x6B: masked it gives 0x61, and shifted right by one its low four
                // bits are 5.
                const uint32_t op = instruction_ & 0xE1;
                if (op == 0x21)
                    writeEnabled_ = true;
                else if (op == 0x01)
                    writeEnabled_ = false;
                reading_ = op == 0x61;
                // Bit 0 of the word is already out on the eighth instruction clock. The next clock
                // has bits_ at 8 and gives bit 1, which is why the read below subtracts 7.
                if (reading_)
                    dataOut_ = ram_[((instruction_ >> 1) & 0x0F) % Units()] & 1;
            }
        } else if (reading_) {
            dataOut_ = (ram_[address % Units()] >> ((bits_ - 7) % 16)) & 1;
        } else if ((instruction_ & 0xE1) == 0xC1 && bits_ < 24) {
            data_ = (bits_ == 8 ? 0 : data_) | bit << (bits_ - 8);
            // The word enters the RAM with its 16th data bit and not before, so a frame cut short
            // leaves the RAM unchanged.
            if (bits_ == 23 && writeEnabled_)
                ram_[address % Units()] = data_ & Mask();
        }
        bits_ += 1;
    }
    lastSelect_ = select;
    lastClock_ = clock;
    lastRecall_ = recall;
    lastStore_ = store;
}

ChipOutput SerialNovramChip::Output(int packagePin) const
{
    if (Powered() && packagePin == pins_.dataOut && reading_ && lastSelect_)
        return {dataOut_ ? Drive::High : Drive::Low, 0};
    return {};
}

// ---------------------------------------------------------------------------
// Xc17Prom

Xc17Prom::Xc17Prom(SerialPromTraits traits, Xc17PromTraits prom)
    : SerialPromChip([&] {
          traits.unitBits = 8;
          traits.units = prom.dataUnits * static_cast<uint32_t>(prom.unitBytes);
          return traits;
      }()),
      id(prom.id),
      prom_(prom),
      polarity_(static_cast<size_t>(prom.unitBytes), 0xFF),
      load_(static_cast<size_t>(prom.unitBytes), 0xFF)
{
}

// The chip comes back in read mode at position 0. The burned polarity bytes are kept.
void Xc17Prom::OnPowerLost()
{
    programming_ = false;
    entryStep_ = 0;
    position_ = 0;
    bit_ = 0;
    loadBits_ = 0;
    vppHigh_ = false;
}

// Times the pulses on the programming pin. A pulse is judged on its fall, when both its length and
// its highest voltage are known.
void Xc17Prom::SensePowered(const ChipView& view)
{
    nowNs_ = view.NowNs();
    const int32_t mv = view.Millivolts(prom_.vppPin);
    readPinMv_ = mv;
    const bool high = mv >= prom_.vppMinMv;
    if (high && !vppHigh_) {
        vppRiseNs_ = nowNs_;
        vppPeakMv_ = mv;
    }
    if (high)
        vppPeakMv_ = std::max(vppPeakMv_, mv);
    // loadBits_ must be above 0, so the fall of the voltage that served for the entry sequence is
    // no programming pulse when no data has been shifted in.
    if (!high && vppHigh_ && programming_ && loadBits_ > 0) {
        if (nowNs_ - vppRiseNs_ >= prom_.minPulseNs && vppPeakMv_ <= prom_.vppWindowMaxMv)
            Burn();
        else
            refusedPulses += 1;
    }
    vppHigh_ = high;
}

bool Xc17Prom::OnIdPathOnly() const
{
    return prom_.idOnIdPath && programming_ && position_ == prom_.idPosition;
}

// Burns the loaded unit at the current position. The load stays in place, so further pulses repeat
// the same data until pulsesNeeded is reached.
void Xc17Prom::Burn()
{
    const auto unitBytes = static_cast<uint32_t>(prom_.unitBytes);
    if (position_ == prom_.polarityPosition) {
        countedPulses += 1;
        if (!polarityStuck)
            for (uint32_t i = 0; i < unitBytes; ++i)
                polarity_[i] &= load_[i];
        return;
    }
    if (position_ >= prom_.dataUnits)
        return;
    for (uint32_t i = 0; i < unitBytes; ++i)
        CountedPulse(position_ * unitBytes + i, load_[i]);
    // CountedPulse counted once per byte, but the chip saw one pulse: with 4 bytes per unit, 4
    // less 3 leaves 1.
    countedPulses -= unitBytes - 1;
}

// A single cleared bit in any of the bytes is enough to turn the reset polarity.
bool Xc17Prom::PolarityProgrammed() const
{
    return std::any_of(polarity_.begin(), polarity_.end(), [](uint8_t b) { return b != 0xFF; });
}

bool Xc17Prom::PolarityBit() const
{
    return Powered() && programming_ && position_ == prom_.polaritySensePosition && PolarityProgrammed();
}

uint8_t Xc17Prom::Byte(uint32_t a) const
{
    return a < Units() ? static_cast<uint8_t>(ReadCell(a)) : 0xFF;
}

// Bits go out lowest first within ascending bytes: bit 10 is bit 2 of byte 1. Bits past the unit
// and positions without contents read 1. The ID and polarity positions are tested before the data
// range and so win over it.
bool Xc17Prom::UnitBit(uint32_t position, int bit) const
{
    const auto unitBytes = static_cast<uint32_t>(prom_.unitBytes);
    const auto byte = static_cast<uint32_t>(bit / 8);
    if (byte >= unitBytes)
        return true;
    uint8_t value = 0xFF;
    if (position == prom_.idPosition)
        value = byte < id.size() ? id[byte] : 0xFF;
    else if (position == prom_.polarityPosition)
        value = polarity_[byte];
    else if (position < prom_.dataUnits)
        value = Byte(position * unitBytes + byte);
    return (value >> (bit % 8)) & 1;
}

// The reset line is active high on an unprogrammed chip and active low once the polarity is
// programmed.
bool Xc17Prom::ResetActive() const
{
    const bool resetLine = (control_ & 0x02) != 0;
    return PolarityProgrammed() ? !resetLine : resetLine;
}

// Takes the new enable (bit 0) and reset (bit 1) levels. Any change restarts the unit at bit 0,
// and outside programming an active reset also returns to position 0, ahead of a rising enable.
void Xc17Prom::ControlLines(uint8_t value)
{
    if (!Powered())
        return;
    const bool enableRose = (value & 0x01) && !(control_ & 0x01);
    if (value != control_)
        bit_ = 0;
    // Has to be stored before ResetActive is asked, since that reads control_.
    control_ = value;
    if (!programming_) {
        if (ResetActive()) {
            position_ = 0;
            bit_ = 0;
        } else if (prom_.wordByEnable && enableRose) {
            position_ += 1;
            bit_ = 0;
        }
    }
}

// Enters programming mode after the three values in a row. The voltage must already have been seen
// by SensePowered, because vppHigh_ is set there.
void Xc17Prom::EntryLines(uint8_t value)
{
    if (!Powered())
        return;
    // 02h, 00h, 0Eh with the programming voltage on its pin.
    static constexpr uint8_t kSequence[] = {0x02, 0x00, 0x0E};
    if (!vppHigh_) {
        entryStep_ = 0;
        return;
    }
    // A wrong value starts over, but 02h counts as a new first step: 02h, 02h, 00h, 0Eh still
    // enters. The step goes back to 0 as soon as it reaches 3, so the index stays within the
    // table.
    entryStep_ = value == kSequence[entryStep_] ? entryStep_ + 1 : (value == kSequence[0] ? 1 : 0);
    if (entryStep_ == 3) {
        programming_ = true;
        entryStep_ = 0;
        position_ = 0;
        bit_ = 0;
        loadBits_ = 0;
    }
}

// Writing the shift-in mode, even when it is already set, empties the load. Bits that are then not
// shifted in stay 1 and burn nothing.
void Xc17Prom::ShiftMode(uint8_t value)
{
    shiftMode_ = value;
    if (value == Xc17ShiftInMode) {
        std::fill(load_.begin(), load_.end(), 0xFF);
        loadBits_ = 0;
    }
}

// One clock in programming or read mode. In programming, control value 1 steps the position and
// comes before shifting in; value 2 shifts the unit out. Where the chip gives no data the result
// is true.
bool Xc17Prom::Clock(bool dataIn)
{
    if (!Powered())
        return true;
    const int unitBits = prom_.unitBytes * 8;
    if (programming_) {
        if (control_ == 0x01) {
            position_ += 1;
            bit_ = 0;
            return true;
        }
        if (shiftMode_ == Xc17ShiftInMode) {
            if (loadBits_ < unitBits) {
                auto& b = load_[static_cast<size_t>(loadBits_ / 8)];
                const auto m = static_cast<uint8_t>(1u << (loadBits_ % 8));
                b = dataIn ? (b | m) : static_cast<uint8_t>(b & ~m);
                loadBits_ += 1;
            }
            return true;
        }
        if (control_ == 0x02)
            return UnitBit(position_, bit_++);
        return true;
    }
    if ((control_ & 0x01) || ResetActive())
        return true;
    // Read with the programming pin outside its read level, the cells give
    // no sure level: the bit comes out inverted.
    const bool pinRight =
        prom_.readPinMaxMv == 0 || (readPinMv_ >= prom_.readPinMinMv && readPinMv_ <= prom_.readPinMaxMv);
    // The comparison passes the bit through when pinRight is true and inverts it when false. A
    // readPinMaxMv of 0 switches the pin check off.
    const bool out = UnitBit(position_, bit_) == pinRight;
    bit_ += 1;
    // Parts with wordByEnable stay on their unit here; ControlLines steps them when the enable
    // rises.
    if (bit_ == unitBits && !prom_.wordByEnable) {
        position_ += 1;
        bit_ = 0;
    }
    return out;
}

// ---------------------------------------------------------------------------
// ConfigPromChip

ConfigPromChip::ConfigPromChip(SerialPromTraits traits, ConfigPromTraits prom)
    : SerialPromChip([&] {
          traits.unitBits = 8;
          return traits;
      }()),
      id(prom.id),
      prom_(std::move(prom))
{
}

// The command, read and programming pins tolerate the programming voltage, the others 7 V.
int32_t ConfigPromChip::MaxMillivolts(int packagePin) const
{
    if (packagePin == prom_.commandPin || packagePin == prom_.readPin || packagePin == prom_.vppPin)
        return prom_.vppMaxMv;
    return 7000;
}

void ConfigPromChip::OnPowerLost()
{
    mode_ = Mode::Array;
    address_ = 0;
    idIndex_ = 0;
    loadBits_ = 0;
    commandHigh_ = false;
}

// Past the end of the ID or the array the chip reads as erased, 0xFF.
uint8_t ConfigPromChip::CurrentByte() const
{
    if (mode_ == Mode::Id)
        return idIndex_ < id.size() ? static_cast<uint8_t>(id[idIndex_]) : 0xFF;
    return address_ < Units() ? static_cast<uint8_t>(ReadCell(address_)) : 0xFF;
}

void ConfigPromChip::SensePowered(const ChipView& view)
{
    const bool command = view.Millivolts(prom_.commandPin) >= prom_.highVoltageMinMv;
    // A command takes effect when the high voltage leaves the pin. An unknown one keeps the mode
    // and address but still restarts the bit counts.
    if (!command && commandHigh_) {
        // The command is the last 15 bits shifted in under the high voltage.
        const uint32_t c = command_ & 0x7FFF;
        if (c == 0x6802) {
            mode_ = Mode::Id;
            idIndex_ = 0;
        } else if (c == 0x0000) {
            mode_ = Mode::Array;
            address_ = 0;
        }
        readBit_ = 0;
        loadBits_ = 0;
    }
    commandHigh_ = command;
    readHigh_ = view.Millivolts(prom_.readPin) >= prom_.highVoltageMinMv;
    const int32_t vpp = view.Millivolts(prom_.vppPin);
    // Lines judges a program pulse with this flag, so the voltage must have been sensed before the
    // pulse ends.
    vppOk_ = vpp >= prom_.vppMinMv && vpp <= prom_.vppMaxMv;
}

// Acts on edges: bit 1 is the clock, bit 4 steps the address, and bit 2 (read) and bit 3 (program
// pulse) are active low. The levels are stored even without power, so power-up makes no false
// edge.
void ConfigPromChip::Lines(uint8_t lines, bool programmerDrives, uint64_t nowNs)
{
    const uint8_t was = lines_;
    lines_ = lines;
    if (!Powered())
        return;
    const auto rose = [&](uint8_t bit) { return (lines & bit) && !(was & bit); };
    const auto fell = [&](uint8_t bit) { return !(lines & bit) && (was & bit); };
    const bool data = programmerDrives ? (lines & 0x01) != 0 : true;
    const bool reading = !(lines & 0x04);
    if (fell(0x04))
        readBit_ = 0;
    if (rose(0x02)) {
        // The high voltage on the command pin takes the clock first, then reading, then loading.
        // Command bits come highest first, data bits lowest first.
        if (commandHigh_) {
            command_ = (command_ << 1) | (data ? 1 : 0);
        } else if (reading && readHigh_) {
            dataOut_ = readBit_ < 8 ? (CurrentByte() >> readBit_) & 1 : true;
            readBit_ += 1;
        } else if (!reading && programmerDrives && loadBits_ < 8) {
            const auto m = static_cast<uint8_t>(1u << loadBits_);
            load_ = data ? (load_ | m) : static_cast<uint8_t>(load_ & ~m);
            loadBits_ += 1;
        }
    }
    if (rose(0x10)) {
        if (mode_ == Mode::Id)
            idIndex_ += 1;
        else
            address_ += 1;
        // A step drops a partly loaded byte, so it can't end up at the next address.
        readBit_ = 0;
        loadBits_ = 0;
        load_ = 0xFF;
    }
    if (fell(0x08))
        pulseFallNs_ = nowNs;
    // The pulse is judged when it ends and needs a whole byte loaded in array mode. The load is
    // used up whether the pulse counted or was refused, so each pulse needs its data again.
    if (rose(0x08) && mode_ == Mode::Array && loadBits_ == 8) {
        if (vppOk_ && nowNs - pulseFallNs_ >= prom_.minPulseNs && address_ < Units())
            CountedPulse(address_, load_);
        else
            refusedPulses += 1;
        loadBits_ = 0;
        load_ = 0xFF;
    }
}

// ---------------------------------------------------------------------------
// OtpEprom33Chip

OtpEprom33Chip::OtpEprom33Chip(SerialPromTraits traits, OtpEprom33Traits otp)
    : SerialPromChip([&] {
          traits.unitBits = 32;
          return traits;
      }()),
      otp_(otp)
{
    // With at most 12 column bits the address has at most 22 bits, which keeps the shifts in Lines
    // and End within 32 bits.
    otp_.columnBits = std::clamp(otp_.columnBits, 0, 12);
}

// Lists the cells as bytes, lowest first: 0x11223344 gives 44, 33, 22, 11. It takes the stored
// values, without the stuck bits that ReadCell would add.
std::vector<uint32_t> OtpEprom33Chip::StoredArray() const
{
    std::vector<uint32_t> bytes;
    bytes.reserve(4 * size_t{Units()});
    for (uint32_t unit = 0; unit < Units(); ++unit)
        for (int shift = 0; shift < 32; shift += 8)
            bytes.push_back((Cell(unit) >> shift) & 0xFFu);
    return bytes;
}

void OtpEprom33Chip::OnPowerLost()
{
    state_ = State::Frame;
    bits_ = 0;
    used_ = false;
    address_ = 0;
}

void OtpEprom33Chip::SensePowered(const ChipView& view)
{
    const int32_t vpp = view.Millivolts(otp_.vppPin);
    vppOk_ = vpp >= otp_.vppMinMv && vpp <= otp_.vppMaxMv;
}

// Begins the instruction on its execute edge and clears what it collects, so an earlier,
// incomplete load leaves nothing behind.
void OtpEprom33Chip::Start(uint64_t nowNs)
{
    state_ = State::Running;
    switch (instruction_) {
    case 1:
        addressIn_ = 0;
        addressBitsIn_ = 0;
        break;
    case 3: readBit_ = 0; break;
    case 4:
        dataIn_ = 0;
        dataBitsIn_ = 0;
        break;
    case 6: pulseStartNs_ = nowNs; break;
    default: break;
    }
}

void OtpEprom33Chip::End(uint64_t nowNs)
{
    switch (instruction_) {
    case 1:
        // An address load with too few bits is ignored and the old address stays. The 10 row bits
        // come first: with 6 column bits, row 3 and column 5 arrive as 5123 and give unit 3 * 64 +
        // 5 = 197.
        if (addressBitsIn_ == 10 + otp_.columnBits) {
            const uint32_t row = addressIn_ & 0x3FF;
            const uint32_t column = addressIn_ >> 10;
            address_ = (row << otp_.columnBits) | column;
            used_ = false;
        }
        break;
    case 4:
        // A whole data load after the unit was checked or pulsed is the next
        // unit's.
        if (dataBitsIn_ == 32) {
            if (used_) {
                address_ += 1;
                used_ = false;
            }
            dataLatch_ = dataIn_;
        }
        break;
    case 6:
        if (vppOk_ && nowNs - pulseStartNs_ >= otp_.minPulseNs && address_ < Units())
            CountedPulse(address_, dataLatch_);
        else
            refusedPulses += 1;
        // Set for a refused pulse too, so the next whole data load moves on either way. Pulses
        // repeated without a new load stay on the same unit.
        used_ = true;
        break;
    default: break;
    }
    state_ = State::Frame;
    bits_ = 0;
}

// Checks the unit against the latched data in the gap between the data-load instruction and its
// execution. Using ReadCell lets a stuck bit fail the check. It also marks the unit used, so the
// load that follows goes to the next one.
void OtpEprom33Chip::UpdateDataOut()
{
    const bool readEnable = (lines_ & 0x10) != 0;
    if (state_ == State::Armed && instruction_ == 4 && readEnable) {
        dataOut_ = address_ < Units() && ReadCell(address_) == dataLatch_;
        used_ = true;
    }
}

// Line bit 3 frames and executes: three rises shift the instruction in, highest bit first, the
// fall after them arms it, the next rise starts it and the following fall ends it. Bits 1, 1, 0
// make instruction 6.
void OtpEprom33Chip::Lines(uint8_t lines, bool programmerDrives, uint64_t nowNs)
{
    const uint8_t was = lines_;
    lines_ = lines;
    drives_ = programmerDrives;
    if (!Powered())
        return;
    const auto rose = [&](uint8_t bit) { return (lines & bit) && !(was & bit); };
    const auto fell = [&](uint8_t bit) { return !(lines & bit) && (was & bit); };
    const uint32_t data = programmerDrives ? (lines & 0x01) : 1;
    if (rose(0x08)) {
        if (state_ == State::Frame) {
            instruction_ = (bits_ == 0 ? 0 : instruction_ << 1) | data;
            if (++bits_ == 3)
                state_ = State::WaitExecute;
        } else if (state_ == State::Armed) {
            Start(nowNs);
        }
    } else if (fell(0x08)) {
        if (state_ == State::WaitExecute)
            state_ = State::Armed;
        else if (state_ == State::Running)
            End(nowNs);
    }
    // Comes after the frame edges, so a clock that rises together with the execute line already
    // counts for the instruction just started.
    if (rose(0x02) && state_ == State::Running) {
        if (instruction_ == 1 && addressBitsIn_ < 10 + otp_.columnBits) {
            addressIn_ |= data << addressBitsIn_;
            addressBitsIn_ += 1;
        } else if (instruction_ == 4 && dataBitsIn_ < 32) {
            dataIn_ |= data << dataBitsIn_;
            dataBitsIn_ += 1;
        } else if (instruction_ == 3 && (lines & 0x10)) {
            dataOut_ = address_ < Units() ? (ReadCell(address_) >> readBit_) & 1 : true;
            // After 32 bits the read goes on with the next unit. Beyond the last one the output
            // reads 1.
            if (++readBit_ == 32) {
                readBit_ = 0;
                address_ += 1;
            }
        }
    }
    UpdateDataOut();
}

// ---------------------------------------------------------------------------
// BitSerialOtpChip

BitSerialOtpChip::BitSerialOtpChip(SerialPromTraits traits, BitSerialOtpWiring pins, int32_t vppMinMv,
                                   int32_t vppMaxMv, uint64_t minPulseNs)
    : SerialPromChip([&] {
          traits.unitBits = 8;
          return traits;
      }()),
      pins_(pins),
      vppMinMv_(vppMinMv),
      vppMaxMv_(vppMaxMv),
      minPulseNs_(minPulseNs)
{
}

int32_t BitSerialOtpChip::MaxMillivolts(int packagePin) const
{
    return packagePin == pins_.vpp ? 14000 : 7000;
}

void BitSerialOtpChip::OnPowerLost()
{
    // The counter comes up anywhere: only the reset pulse brings it to bit 0.
    counter_ = kPowerUpCount;
    driving_ = false;
    // A pulse still high at power-up is taken as a new rise and timed from there.
    lastPulse_ = false;
}

// Works through the edges in a fixed order: the counter first, then the pulse, then the output
// bit. A reset and a clock rising in the same Sense therefore leave the counter at 1.
void BitSerialOtpChip::SensePowered(const ChipView& view)
{
    const uint64_t now = view.NowNs();
    const bool clock = view.Level(pins_.clock);
    const bool reset = view.Level(pins_.reset);
    const bool pulse = view.Level(pins_.pulse);
    const int32_t vppMv = pins_.vpp != 0 ? view.Millivolts(pins_.vpp) : 0;
    const bool vpp = vppMv >= vppMinMv_;
    if (reset && !lastReset_)
        counter_ = 0;
    if (clock && !lastClock_)
        counter_ += 1;
    if (pulse && !lastPulse_) {
        pulseRiseNs_ = now;
        pulseCounts_ = vpp;
    }
    // The voltage must reach its minimum at the start and end of the pulse, and a sample above the
    // maximum while it is high spoils it for good.
    if (pulse && vppMv > vppMaxMv_)
        pulseCounts_ = false;
    driving_ = !view.Level(pins_.outputEnable);
    // The counter addresses single bits, lowest first in each byte: 19 is bit 3 of byte 2. Bytes
    // past the end wrap.
    const uint32_t byte = counter_ / 8 % Units();
    const int bit = static_cast<int>(counter_ % 8);
    if (!pulse && lastPulse_) {
        // A 0 on the data pin is burned; a 1 leaves the bit erased.
        if (pulseCounts_ && vpp && now - pulseRiseNs_ >= minPulseNs_ && !driving_) {
            if (!view.Level(pins_.data))
                CountedPulse(byte, ~(1u << bit));
            else
                countedPulses += 1;
        } else {
            refusedPulses += 1;
        }
    }
    // Read after the burn, so the output already shows the new state of the bit.
    dataOut_ = (ReadCell(byte) >> bit) & 1;
    lastClock_ = clock;
    lastReset_ = reset;
    lastPulse_ = pulse;
}

ChipOutput BitSerialOtpChip::Output(int packagePin) const
{
    if (Powered() && driving_ && packagePin == pins_.data)
        return {dataOut_ ? Drive::High : Drive::Low, 0};
    return {};
}

} // namespace velora::sim
