// SPDX-License-Identifier: GPL-3.0-or-later
#include "sim/mcu/sync_serial_chip.h"

#include "device/device_record.h"
#include "device/device_tables.h"
#include "sim/package_pins.h"

#include <utility>

namespace velora::sim {

namespace {

// Simulates a part programmed over a bit-serial line, as a state machine driven by supply changes,
// control edges and clock falls. Sense() restarts the dialogue at power-up, then Control() and
// ClockFall() lead it through the synchronisation into frames. FrameClock() gathers prefix,
// address and data bits while driving the answer, and EndFrame() acts on the finished frame by
// advancing the dialogue, selecting a page or programming a cell. Dialogue progress is lost with
// the supply, but cell contents stay.
constexpr int32_t kPoweredMv = 4000;
// Programming needs Vpp within this window, both ends included; the upper end is also the most the
// Vpp pin tolerates.
constexpr int32_t kVppLowMv = 11500;
constexpr int32_t kVppHighMv = 14000;
constexpr int32_t kRatingMv = 7000;
// A byte programs in 1 ms; the timer may end a wait a little early.
constexpr uint64_t kProgramNs = 950'000;
constexpr uint32_t kSerialPageBytes = 0x40;
constexpr uint8_t kFirstMemoryPage = 2;
constexpr uint8_t kWritePrefix = 0x0D;
constexpr uint8_t kReadPrefix = 0x1F;
constexpr uint32_t kLockCell = 0xFFA;
constexpr uint32_t kDetailCell = 0xFEF;

// Frame positions (clock falls from the frame's start) of its fields.
constexpr int kPrefixEnd = 8;
constexpr int kAddressAt = 13;
constexpr int kAddressEnd = 21;
constexpr int kMemoryDataAt = 26;
// Address end 21 plus 5 and 13 idle clocks gives 39. A memory write has its data at 26 instead,
// which leaves the time after it for programming.
constexpr int kDataAt = 39;

// The order matters: the first three values index the columns of kChecks, and kNone must stay last
// for the range test in CheckOf().
enum Field { kPrefix, kAddress, kData, kNone };

// The dialogue check (1-6) an answer serves: frame of the session, field.
int CheckOf(int frame, int field)
{
    // Frame 2 with the data field gives check 6; 0 marks a field that no check covers.
    constexpr int kChecks[3][3] = {{1, 2, 0}, {0, 3, 0}, {4, 5, 6}};
    return frame < 3 && field < kNone ? kChecks[frame][field] : 0;
}

} // namespace

SyncSerialChip::SyncSerialChip(uint8_t modeByte, int pinCount, std::vector<int> vccPins, std::vector<int> gndPins,
                               int vppPin)
    : SimChip(pinCount, std::move(vccPins), std::move(gndPins)),
      modeByte_(modeByte),
      vppPin_(vppPin),
      cells_(kBytes, 0x00),
      programmed_(kBytes, false)
{
}

int32_t SyncSerialChip::MaxMillivolts(int packagePin) const
{
    return packagePin == vppPin_ ? kVppHighMv : kRatingMv;
}

void SyncSerialChip::Sense(const ChipView& view)
{
    const bool powered = view.SupplyMillivolts() >= kPoweredMv;
    vppMv_ = powered ? view.Millivolts(vppPin_) : 0;
    // Only a change of supply state matters; restarting on every call would wipe a dialogue in
    // progress.
    if (powered == powered_)
        return;
    powered_ = powered;
    if (powered) {
        Restart();
    } else {
        phase_ = Phase::Off;
        out_ = true;
    }
}

void SyncSerialChip::Restart()
{
    // A control line already up at power-up gives no edge to start from.
    phase_ = control_ ? Phase::Silent : Phase::WaitControl;
    count_ = 0;
    pos_ = 0;
    frames_ = 0;
    taken_ = 0;
    stage_ = 0;
    page_ = 0;
    out_ = true;
}

void SyncSerialChip::SetSecurity(uint8_t lock, uint8_t detail)
{
    cells_[kLockCell] = lock;
    cells_[kDetailCell] = detail;
}

void SyncSerialChip::Control(bool high)
{
    const bool rose = high && !control_;
    // The level is recorded even without power, because Restart() needs to know whether the line
    // is already up.
    control_ = high;
    if (!powered_ || !rose)
        return;
    // The count must match exactly: a rise after 48 or 50 clocks silences the part, and so does a
    // second rise during the preamble or the frames.
    if (phase_ == Phase::WaitControl && count_ == kClocksBeforeControl) {
        phase_ = Phase::Preamble;
        count_ = 0;
    } else {
        phase_ = Phase::Silent;
    }
}

void SyncSerialChip::ClockFall(bool data, uint64_t nowNs)
{
    // The line returns high at each clock, so idle clocks between fields read as 1 unless
    // FrameClock() drives a bit.
    out_ = true;
    if (!powered_)
        return;
    switch (phase_) {
    case Phase::WaitControl: ++count_; return;
    case Phase::Preamble:
        // The clock that completes the count still belongs to the preamble; the next one is
        // position 0 of the first frame.
        if (++count_ == kClocksFromControl)
            phase_ = Phase::Frames;
        return;
    case Phase::Frames: FrameClock(data, nowNs); return;
    case Phase::Off:
    case Phase::Silent: return;
    }
}

int64_t SyncSerialChip::MemoryAddress() const
{
    if (page_ < kFirstMemoryPage || address_ < 0x40 || address_ > 0x7F)
        return -1;
    // Page 3Fh with address 7Ah gives FC0h + 3Ah = FFAh, the lock cell. Page 40h would start at
    // 1000h, past the array, and yields -1.
    const uint32_t a = page_ * kSerialPageBytes + (address_ - 0x40u);
    return a < kBytes ? static_cast<int64_t>(a) : -1;
}

uint8_t SyncSerialChip::FieldAnswer(int field) const
{
    switch (field) {
    case kPrefix: return frames_ == 0 ? 0xFF : 0x00;
    // Lets the programmer confirm that its register writes arrived: after the mode byte alone the
    // answer is 3, after two writes 6.
    case kAddress: return static_cast<uint8_t>(3 * taken_);
    default: break;
    }
    if (prefix_ != kReadPrefix)
        return 0x00; // an echo, bit by bit
    if (stage_ != kOpen)
        return 0xFF;
    const int64_t a = MemoryAddress();
    return a < 0 ? 0x00 : cells_[static_cast<size_t>(a)];
}

void SyncSerialChip::FrameClock(bool data, uint64_t nowNs)
{
    int field = kNone;
    int bit = 0;
    if (pos_ < kPrefixEnd) {
        field = kPrefix;
        bit = pos_;
    } else if (pos_ >= kAddressAt && pos_ < kAddressEnd) {
        field = kAddress;
        bit = pos_ - kAddressAt;
    } else if (pos_ >= kAddressEnd) {
        // The address is complete by now, so it can decide where the data byte lies.
        const int dataAt = MemoryWrite() ? kMemoryDataAt : kDataAt;
        if (pos_ >= dataAt && pos_ < dataAt + 8) {
            field = kData;
            bit = pos_ - dataAt;
        }
    }
    if (field != kNone) {
        uint8_t& taken = field == kPrefix ? prefix_ : field == kAddress ? address_ : data_;
        // The answer is fixed at a field's first bit, so it depends on earlier fields and frames,
        // not on the byte now arriving.
        if (bit == 0) {
            taken = 0;
            invert_ = wrongAnswer != 0 && wrongAnswer == CheckOf(frames_, field);
            answer_ = busy_ ? 0xFF : FieldAnswer(field);
        }
        taken = static_cast<uint8_t>(taken | (data ? 1 : 0) << bit);
        const bool echo = field == kData && prefix_ == kWritePrefix;
        const bool level = echo ? data : ((answer_ >> bit) & 1) != 0;
        // An inverted answer has each bit flipped, so 03h goes out as FCh. A busy part holds the
        // line high whatever the answer.
        out_ = busy_ || (level != invert_);
        if (field == kPrefix && bit == 7 && prefix_ != kWritePrefix && prefix_ != kReadPrefix) {
            phase_ = Phase::Silent;
            out_ = true;
            return;
        }
        if (field == kData && bit == 7)
            takenNs_ = nowNs;
    }
    // EndFrame() runs before the frame number advances, so it still sees 0 for the first frame, as
    // the mode byte requires.
    if (++pos_ == kFrameClocks) {
        EndFrame(nowNs);
        pos_ = 0;
        ++frames_;
    }
}

void SyncSerialChip::EndFrame(uint64_t nowNs)
{
    if (busy_ || prefix_ != kWritePrefix)
        return;
    if (!MemoryWrite()) {
        // The dialogue's registers open the memory only in their order.
        const bool takes = (address_ == 0xC5 && stage_ == 0 && frames_ == 0 && data_ == modeByte_) ||
                           (address_ == 0xC8 && stage_ == 1 && data_ == 0x00) ||
                           (address_ == 0xD8 && stage_ == 2 && data_ == 0xFE);
        if (takes) {
            ++stage_;
            // The count of taken writes moves apart from the stage, since page selections also
            // raise it without opening anything.
            ++taken_;
        } else if (address_ == 0xC9) {
            page_ = data_;
            ++taken_;
        }
        return;
    }
    const int64_t a = MemoryAddress();
    // The time runs from the last data bit to the frame's last clock, so the host must stretch
    // those 18 clocks to cover programming. Vpp is the value from the latest Sense().
    if (stage_ != kOpen || a < 0 || nowNs - takenNs_ < kProgramNs || vppMv_ < kVppLowMv || vppMv_ > kVppHighMv)
        return;
    // The attempt is recorded even for the dead cell, whose content stays as it was.
    programmed_[static_cast<size_t>(a)] = true;
    // Bits can only be added: 0Fh followed by F0h leaves FFh.
    if (a != deadByte)
        cells_[static_cast<size_t>(a)] |= data_;
    if (neverReady)
        busy_ = true;
}

std::unique_ptr<SimChip> MakeSyncSerialChip(const DeviceRecord& device)
{
    const PackageEntry* package = SocketPackage(device);
    if (package == nullptr || package->VppPin == 0)
        return nullptr;
    const int v = device.Variant;
    const uint8_t modeByte = v == 4 || v == 5 || v == 8 || v == 9 ? 0x04 : 0x80;
    return std::make_unique<SyncSerialChip>(modeByte, package->PinCount,
                                            PackagePinList(package->VccPins, package->PinCount),
                                            PackagePinList(package->GndPins, package->PinCount), package->VppPin);
}

} // namespace velora::sim
