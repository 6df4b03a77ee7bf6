// SPDX-License-Identifier: GPL-3.0-or-later
#include "sim/mcu/otp_cfg_chip.h"

#include "device/device_record.h"
#include "device/device_tables.h"

namespace velora::sim {

namespace {

// clang-format off
constexpr OtpCfgPersonality kOtp32k = {"OTP MCU 32K", false, 0x8000,  8, 5, {0x07, 0x07, 0x0B, 0x07}};
constexpr OtpCfgPersonality kOtp64k = {"OTP MCU 64K", true,  0x10000, 9, 6, {0x0F, 0x0F, 0x0B, 0x07}};
// clang-format on

constexpr int kPins = 48;
constexpr int kVccPin = 48;
constexpr int kGndPin = 24;
constexpr int32_t kRaisedMv = 10'000; // pin 3 raised: a selection is latched
constexpr int32_t kUpMv = 4'000;      // pin 4 up at the selection: the mode entry
constexpr int32_t kOffMv = 2'000;     // pin 4 off at the selection: an area
constexpr int32_t kVppMinMv = 12'000;
constexpr int32_t kVppMaxMv = 13'600;
constexpr int32_t kPinRatingMv = 14'000;
constexpr int32_t kProgramSupplyMinMv = 4'500;
constexpr int32_t kReadSupplyMinMv = 3'000;
constexpr int32_t kSupplyMaxMv = 7'000;
// About 90% of the pulses the parts are programmed with: 100 us in the main
// array, 200 us in the rows with row programming on, 50 ms without and in the
// blocks.
constexpr uint64_t kMainPulseNs = 90'000;
constexpr uint64_t kFastRowPulseNs = 180'000;
constexpr uint64_t kSlowPulseNs = 45'000'000;
constexpr uint8_t kEntryAddress = 6;
constexpr uint8_t kBlock4Byte0OtherKindBit = 0x02;
constexpr uint8_t kIdAddress = 1;
constexpr size_t kMaxRecordedPulses = 1u << 20;

// Gives the data bits that exist in a row byte: three in columns below wideColumns, two from there
// on.
uint8_t RowMask(const OtpCfgPersonality& p, int column)
{
    return column < p.wideColumns ? 0x07 : 0x03;
}

} // namespace

// Any algorithm other than 150 and 151 gives null, which MakeOtpCfgChip passes on as "no such
// chip". The pointer is to static data, so callers never free it.
const OtpCfgPersonality* OtpCfgPersonalityFor(int algorithm)
{
    return algorithm == 150 ? &kOtp32k : algorithm == 151 ? &kOtp64k : nullptr;
}

std::unique_ptr<SimChip> MakeOtpCfgChip(const DeviceRecord& device)
{
    const OtpCfgPersonality* p = OtpCfgPersonalityFor(device.AlgorithmNumber);
    if (!p || PackagePinCount(device.PackageIndex) != kPins)
        return nullptr;
    // The parts of the other kind (any Variant but 0) have no bit 1 in block 4
    // byte 0.
    OtpCfgPersonality part = *p;
    // Works on the copy, as the table entry is shared. The mask goes from 0x07 to 0x05 on the 32K
    // part and from 0x0F to 0x0D on the 64K part, so that bit reads 1 and cannot be programmed.
    if (device.Variant != 0)
        part.block4Masks[0] &= static_cast<uint8_t>(~kBlock4Byte0OtherKindBit);
    return std::make_unique<OtpCfgChip>(part);
}

OtpCfgChip::OtpCfgChip(const OtpCfgPersonality& personality)
    : SimChip(kPins, {kVccPin}, {kGndPin}),
      p_(personality),
      main_(personality.mainBytes, 0xFF),
      mainPulses_(personality.mainBytes, 0)
{
    // Erased cells are all ones, since Program can only clear bits.
    for (auto& row : rows_)
        row.fill(0xFF);
    block4_.fill(0xFF);
    block8_.fill(0xFF);
}

int32_t OtpCfgChip::MaxMillivolts(int packagePin) const
{
    return packagePin == kAreaPin || packagePin == kVppPin ? kPinRatingMv : 7000;
}

bool OtpCfgChip::Powered() const
{
    return supplyMv_ >= kProgramSupplyMinMv && supplyMv_ <= kSupplyMaxMv;
}

bool OtpCfgChip::VppHeld() const
{
    return vppPinMv_ >= kVppMinMv && vppPinMv_ <= kVppMaxMv;
}

void OtpCfgChip::Sense(const ChipView& view)
{
    supplyMv_ = view.SupplyMillivolts();
    // Losing the supply ends the session: the mode entry and the area selection must be repeated.
    // This comes before the latch test so that no stale mode survives into a new selection.
    if (supplyMv_ < kReadSupplyMinMv) {
        mode_ = false;
        rowProgramming_ = false;
        area_ = OtpArea::None;
    }
    const int32_t area = view.Millivolts(kAreaPin);
    // Only the rising edge latches. Holding pin 3 high does not select again when the bus changes;
    // it must first drop below 10 V.
    const bool rose = areaPinMv_ < kRaisedMv && area >= kRaisedMv;
    areaPinMv_ = area;
    vppPinMv_ = view.Millivolts(kVppPin);
    if (rose && supplyMv_ >= kReadSupplyMinMv)
        Latch();
    Follow(view.NowNs());
}

// Takes the bus as it stands when pin 3 rises, with the level of pin 4 choosing the meaning. At 4
// V or more, address 6 enters the mode; at 2 V or less, an area or the row programming switch is
// set, but only once the mode is on. Levels in between do nothing.
void OtpCfgChip::Latch()
{
    if (vppPinMv_ >= kUpMv) {
        if (bus_.low == kEntryAddress)
            mode_ = true;
        return;
    }
    if (vppPinMv_ > kOffMv || !mode_)
        return;
    // Address bit 0 is ignored: addresses 0 and 1 with data 0x02 both select the rows. Data that
    // matches no area deselects the current one, while addresses 4 and 5 leave the area alone.
    switch (bus_.low / 2) {
    case 0:
        switch (bus_.data) {
        case 0x01: area_ = OtpArea::Main; break;
        case 0x02: area_ = OtpArea::Rows; break;
        case 0x04: area_ = OtpArea::Block4; break;
        case 0x08: area_ = OtpArea::Block8; break;
        default: area_ = OtpArea::None; break;
        }
        break;
    case 1: area_ = bus_.data == 0x10 ? OtpArea::Id : OtpArea::None; break;
    case 2: rowProgramming_ = bus_.data & 0x80; break;
    default: break;
    }
}

void OtpCfgChip::SetBus(const OtpCfgBus& bus, uint64_t nowNs)
{
    const bool pulseEnds = bus_.pulse && !bus.pulse;
    // The strobe counts only while the pulse is on, so whichever of the two falls first ends the
    // block write.
    const bool strobeEnds = bus_.pulse && bus_.strobe && !(bus.pulse && bus.strobe);
    if (bus.pulse && !bus_.pulse) {
        pulsing_ = true;
        pulseHeld_ = true;
        pulseStartNs_ = nowNs;
    }
    if (bus.pulse && bus.strobe && !(bus_.pulse && bus_.strobe))
        strobeStartNs_ = nowNs;
    const OtpCfgBus was = bus_;
    bus_ = bus;
    // Runs while pulsing_ is still set, so the conditions are also checked at the moment the pulse
    // ends.
    Follow(nowNs);
    if (strobeEnds && (area_ == OtpArea::Block4 || area_ == OtpArea::Block8)) {
        // Cell, Count and MainAddress read bus_, so the bus from before the edge is put back while
        // programming. Otherwise an address changed together with the falling edge would hit the
        // wrong byte.
        bus_ = was;
        Program(was, nowNs - strobeStartNs_, kSlowPulseNs);
        bus_ = bus;
    }
    if (pulseEnds) {
        pulsing_ = false;
        // The main array and the rows are timed by the whole pulse, the blocks by the strobe
        // above, so one edge never programs twice.
        if (area_ == OtpArea::Main || area_ == OtpArea::Rows) {
            const uint64_t need =
                area_ == OtpArea::Main ? kMainPulseNs : rowProgramming_ ? kFastRowPulseNs : kSlowPulseNs;
            bus_ = was;
            Program(was, nowNs - pulseStartNs_, need);
            bus_ = bus;
        }
    }
}

void OtpCfgChip::Follow(uint64_t nowNs)
{
    (void)nowNs;
    // One lapse of supply, mode or Vpp spoils the whole pulse, even one before the strobe begins.
    // Only the next rising pulse edge sets pulseHeld_ again.
    if (pulsing_ && !(Powered() && mode_ && VppHeld()))
        pulseHeld_ = false;
}

uint32_t OtpCfgChip::MainAddress() const
{
    uint32_t a = bus_.low;
    // Wide parts take address bits 8-12 from high bits 0-4, bit 13 from high bit 7 and bits 14-15
    // from the column. High 0x85, low 0x34 and column 2 give 0xA534. The other parts skip high bit
    // 4: high 0xA3 and low 0x10 give 0x5310.
    if (p_.wide)
        a |= static_cast<uint32_t>(bus_.high & 0x1F) << 8 | static_cast<uint32_t>(bus_.high >> 7) << 13 |
             static_cast<uint32_t>(bus_.column & 3) << 14;
    else
        a |= static_cast<uint32_t>(bus_.high & 0x0F) << 8 | static_cast<uint32_t>((bus_.high >> 5) & 7) << 12;
    return a % static_cast<uint32_t>(main_.size());
}

// Lists the cells in a fixed order: main array, rows one after another, block 4, block 8.
std::vector<uint32_t> OtpCfgChip::StoredArray() const
{
    std::vector<uint32_t> cells(main_.begin(), main_.end());
    for (const auto& row : rows_)
        cells.insert(cells.end(), row.begin(), row.end());
    cells.insert(cells.end(), block4_.begin(), block4_.end());
    cells.insert(cells.end(), block8_.begin(), block8_.end());
    return cells;
}

const uint8_t* OtpCfgChip::Cell(uint8_t& mask) const
{
    return const_cast<OtpCfgChip*>(this)->Cell(mask);
}

uint8_t* OtpCfgChip::Cell(uint8_t& mask)
{
    switch (area_) {
    case OtpArea::Main: mask = 0xFF; return &main_[MainAddress()];
    case OtpArea::Rows: {
        // Bits 1-2 of register 0 do not matter in the row area.
        const int column = bus_.column & 0x0F;
        mask = RowMask(p_, column);
        return &rows_[static_cast<size_t>((bus_.high >> 3) & 31)][static_cast<size_t>(column)];
    }
    case OtpArea::Block4:
        // The block 4 bytes sit at the even addresses 0, 2, 4 and 6; odd or higher ones have no
        // cell.
        if (bus_.low % 2 || bus_.low / 2 >= 4)
            return nullptr;
        mask = p_.block4Masks[bus_.low / 2];
        return &block4_[bus_.low / 2];
    case OtpArea::Block8:
        if (bus_.low >= p_.block8Bytes)
            return nullptr;
        mask = bus_.low >= 4 ? 0x07 : 0xFF;
        return &block8_[bus_.low];
    default: return nullptr;
    }
}

// Must pick the same byte as Cell. Program calls it only after Cell has found one, so the masks
// and the modulo here merely keep the index in range.
uint16_t* OtpCfgChip::Count()
{
    switch (area_) {
    case OtpArea::Main: return &mainPulses_[MainAddress()];
    case OtpArea::Rows: return &rowPulses_[static_cast<size_t>((bus_.high >> 3) & 31)][bus_.column & 0x0Fu];
    case OtpArea::Block4: return &block4Pulses_[(bus_.low / 2) & 3u];
    case OtpArea::Block8: return &block8Pulses_[bus_.low % 6u];
    default: return nullptr;
    }
}

void OtpCfgChip::Program(const OtpCfgBus& bus, uint64_t widthNs, uint64_t needNs)
{
    uint8_t mask = 0;
    uint8_t* cell = Cell(mask);
    if (!cell)
        return;
    const uint32_t index = area_ == OtpArea::Main ? MainAddress()
                           : area_ == OtpArea::Rows
                               ? static_cast<uint32_t>(((bus.high >> 3) & 31) * 16 + (bus.column & 0x0F))
                               : bus.low;
    // Recorded before the checks below, so pulses that are too short or lack Vpp appear too. The
    // width is in whole microseconds.
    if (pulses_.size() < kMaxRecordedPulses)
        pulses_.push_back({area_, index, static_cast<uint32_t>(widthNs / 1000)});
    if (!pulseHeld_ || widthNs < needNs)
        return;
    uint16_t* count = Count();
    if (*count < UINT16_MAX)
        ++*count;
    // Good pulses add up per byte whatever their data; until there are enough, the cell stays
    // unchanged.
    if (*count < pulsesNeeded)
        return;
    // Bits set in the stuck mask, or outside the byte's mask, are forced to 1 and so never
    // cleared. With mask 0x07, data 0xA5 turns 0xFF into 0xFD.
    const uint8_t stuck = area_ == OtpArea::Main && index == stuckAddress ? stuckMask : 0;
    *cell &= static_cast<uint8_t>(bus.data | ~mask | stuck);
}

// Reading works from 3 V, programming only from 4.5 V: at 3.3 V the part still drives the bus, but
// pulses have no effect.
bool OtpCfgChip::Drives() const
{
    return bus_.read && mode_ && supplyMv_ >= kReadSupplyMinMv && supplyMv_ <= kSupplyMaxMv;
}

uint8_t OtpCfgChip::Read() const
{
    if (area_ == OtpArea::Id)
        return bus_.low == kIdAddress ? idByte : 0xFF;
    uint8_t mask = 0;
    const uint8_t* cell = Cell(mask);
    // Bits outside a byte's mask do not exist and read 1.
    return cell ? static_cast<uint8_t>(*cell | ~mask) : 0xFF;
}

} // namespace velora::sim
