// SPDX-License-Identifier: GPL-3.0-or-later
//
// Frame decoding on the data port:
//   40h | reg          selects register reg (0-31)
//   20h | high nibble  holds the high nibble of a value to write
//   low nibble         (bits 4-6 clear) commits the write of the held value
//   30h / 10h          present the high / low nibble of the selected register on
//                      status bits 3-6; the register is sampled once per frame
// Status bit 7 is set while the timer is not running. Other data bytes (such as
// the configuration clock of an FPGA download) leave the frame state alone.
//
// Board registers (same in every image):
//   13  control: DAC select, bias, identification EEPROM lines, strobe; read:
//       bit 0 = identification EEPROM data out
//   15  bank: clock select (bits 0-1, timer clock 16/8/4/2 MHz), upper bank (bit 7)
//   normal bank 16 timer scale, 17 timer count (starts a run), 18 DAC code for
//               the channel selected by 13, 19 prescale, 25 eight addressable
//               latches (0-2 the supply range of the line drivers), 26-31 plain
//               bytes
//   upper bank 16-31: eight addressable latches each
// A timer run lasts count * scale * (prescale + 1) / f, with a scale of 0 taken
// as 256.
#include "sim/sim_module.h"

#include <algorithm>
#include <thread>

namespace velora::sim {

namespace {

constexpr uint64_t kTimerClockMHz[4] = {16, 8, 4, 2};
// Registers 0-12 are the loaded image's.
constexpr int kLastImageRegister = 12;
constexpr int kLastRegister = 31;
// Register 25's range latches and the line-driver supply each selects.
constexpr int kLatchRange33 = 0;
constexpr int kLatchRange25 = 1;
constexpr int kLatchRange33b = 2;
constexpr int32_t kSignalHigh5Mv = 5000;
constexpr int32_t kSignalHigh33Mv = 3300;
constexpr int32_t kSignalHigh25Mv = 2500;

} // namespace

SimModule::SimModule(uint16_t basePort) : base_(basePort)
{
    SetIdentity(IdentityOptions{});
}

void SimModule::SetIdentity(const IdentityOptions& options)
{
    identity_ = BuildIdentityImage(options, rails_.Calibration());
    eeprom_.Load(identity_, options.addressBits);
}

SimModule::~SimModule() = default;

std::string SimModule::Describe() const
{
    char text[64];
    std::snprintf(text, sizeof text, "simulated programmer at %03Xh", base_);
    return text;
}

void SimModule::LoadImage(std::unique_ptr<SimImage> image)
{
    // A new configuration (or a cleared FPGA) drives no socket pin until the image
    // says so.
    socket_.ReleaseFpga();
    image_ = std::move(image);
    if (image_)
        image_->Attach(*this);
    socket_.Changed();
}

bool SimModule::TimerDone() const
{
    return !TimerNeverDone && clock_.NowNs() >= timerEndNs_;
}

void SimModule::CountAccess()
{
    clock_.Advance(AccessCostNs);
    if (paced_)
        KeepPace();
    ++accesses_;
    if (UnplugAtAccess != 0 && accesses_ == UnplugAtAccess)
        Unplugged = true;
    if (TimerStuckAtAccess != 0 && accesses_ == TimerStuckAtAccess)
        TimerNeverDone = true;
    if (CallAtAccess != 0 && accesses_ == CallAtAccess && AtAccess)
        AtAccess();
}

void SimModule::PowerCycle()
{
    LoadImage(nullptr);
    fpgaConfigured_ = false;
    loader_.PowerOn();
    address_ = 0;
    highPending_ = false;
    high_ = 0;
    sampled_ = false;
    sample_ = 0;
    nibble_ = 0;
    normal_.fill(0);
    upper_.fill(0);
    supplyLatch_ = 0;
    for (int channel = 0; channel < 4; ++channel)
        rails_.SetCode(channel, 0);
    eeprom_.SetLines(0);
    timerEndNs_ = clock_.NowNs();
    timerRunNs_ = 0;
    socket_.Changed();
}

void SimModule::KeepPaceWithWallClock(bool on)
{
    paced_ = on;
    paceVirtualNs_ = clock_.NowNs();
    paceWall_ = std::chrono::steady_clock::now();
}

void SimModule::KeepPace()
{
    // Sleeping a millisecond at a time keeps the host's share small; the module
    // may run that far ahead between sleeps.
    constexpr auto kAhead = std::chrono::milliseconds(1);
    constexpr auto kBehind = std::chrono::milliseconds(5);
    const auto due = paceWall_ + std::chrono::nanoseconds(clock_.NowNs() - paceVirtualNs_);
    const auto now = std::chrono::steady_clock::now();
    if (due - now > kAhead) {
        std::this_thread::sleep_until(due);
    } else if (now - due > kBehind) {
        paceVirtualNs_ = clock_.NowNs();
        paceWall_ = now;
    }
}

void SimModule::Out(uint16_t port, uint8_t value)
{
    CountAccess();
    if (Unplugged || (port & ~3) != base_)
        return;
    recorder_.Add(clock_.NowNs(), EventKind::PortWrite, port, value);
    switch (port & 3) {
    case 0:
        loader_.DataWrite(value);
        // An FPGA without a configuration decodes no frame.
        if (fpgaConfigured_)
            DataWrite(value);
        break;
    case 2:
        control_ = value;
        loader_.ControlWrite(value);
        break;
    default: break;
    }
}

uint8_t SimModule::In(uint16_t port)
{
    CountAccess();
    if (Unplugged || (port & ~3) != base_)
        return IdleStatus;
    uint8_t value = 0;
    if ((port & 3) == 1 && !fpgaConfigured_)
        value = IdleStatus; // nothing drives the status lines
    else if ((port & 3) == 1)
        value = static_cast<uint8_t>((nibble_ & 0x0F) << 3) | (TimerDone() ? 0x80 : 0x00);
    else if ((port & 3) == 2)
        value = control_;
    recorder_.Add(clock_.NowNs(), EventKind::PortRead, port, value);
    return value;
}

bool SimModule::ReadsPassAtOnce(uint64_t reads) const
{
    if (paced_ || recorder_.Enabled(EventKind::PortRead))
        return false;
    const auto due = [this, reads](uint64_t at) { return at > accesses_ && at <= accesses_ + reads; };
    return !due(UnplugAtAccess) && !due(TimerStuckAtAccess) && !(AtAccess && due(CallAtAccess));
}

PollResult SimModule::Poll(uint16_t port, uint8_t mask, uint32_t maxReads)
{
    if (maxReads == 0 || !ReadsPassAtOnce(maxReads))
        return PortIo::Poll(port, mask, maxReads);
    PollResult result;
    result.First = result.Last = In(port);
    result.Reads = 1;
    if ((result.First & mask) != 0)
        return result;
    // Between accesses nothing but the timer moves: the status port changes at
    // the first read at which the timer has run out, every other read repeats.
    uint64_t equal = maxReads - 1;
    const bool timerShows = !Unplugged && (port & ~3) == base_ && (port & 3) == 1 && fpgaConfigured_;
    if (timerShows && !TimerDone() && !TimerNeverDone && AccessCostNs > 0) {
        const uint64_t untilDoneNs = timerEndNs_ - clock_.NowNs();
        const uint64_t doneAtRead = (untilDoneNs + AccessCostNs - 1) / AccessCostNs;
        equal = std::min(equal, doneAtRead - 1);
    }
    clock_.Advance(equal * AccessCostNs);
    accesses_ += equal;
    result.Reads += static_cast<uint32_t>(equal);
    if (result.Reads < maxReads) {
        result.Last = In(port);
        ++result.Reads;
    }
    return result;
}

void SimModule::DataWrite(uint8_t value)
{
    if ((value & 0xE0) == 0x40) {
        address_ = value & 0x1F;
        highPending_ = false;
        sampled_ = false;
    } else if ((value & 0xF0) == 0x20) {
        high_ = value & 0x0F;
        highPending_ = true;
    } else if (value == 0x30 || value == 0x10) {
        highPending_ = false;
        if (!sampled_) {
            sample_ = ReadRegister(address_);
            sampled_ = true;
            recorder_.Add(clock_.NowNs(), EventKind::RegisterRead, static_cast<uint32_t>(address_), sample_);
        }
        nibble_ = value == 0x30 ? (sample_ >> 4) : (sample_ & 0x0F);
    } else if ((value & 0x70) == 0 && highPending_) {
        highPending_ = false;
        const uint8_t v = static_cast<uint8_t>((high_ << 4) | (value & 0x0F));
        recorder_.Add(clock_.NowNs(), EventKind::RegisterWrite, static_cast<uint32_t>(address_), v,
                      UpperBankSelected() ? 1 : 0);
        WriteRegister(address_, v);
    }
}

int32_t SimModule::SignalHighMillivolts() const
{
    // Latch 1 selects the range of the 2.5-2.9 V parts, latches 0 and 2 the
    // 3.0-4.0 V one; with none set the drivers run from the 5 V rail.
    if (supplyLatch_ & (1u << kLatchRange25))
        return kSignalHigh25Mv;
    if (supplyLatch_ & ((1u << kLatchRange33) | (1u << kLatchRange33b)))
        return kSignalHigh33Mv;
    return kSignalHigh5Mv;
}

void SimModule::WriteLatch(uint8_t& latches, uint8_t value, int reg)
{
    const int latch = value & 0x07;
    const bool on = value & 0x08;
    const uint8_t bit = static_cast<uint8_t>(1u << latch);
    const uint8_t before = latches;
    latches = on ? (latches | bit) : (latches & ~bit);
    if (latches == before)
        return;
    recorder_.Add(clock_.NowNs(), EventKind::SwitchChange, static_cast<uint32_t>(reg), static_cast<uint32_t>(latch),
                  on ? 1 : 0);
    socket_.Changed();
}

void SimModule::WriteRegister(int reg, uint8_t value)
{
    if (reg <= kLastImageRegister) {
        normal_[reg] = value;
        if (image_)
            image_->Write(reg, value);
        return;
    }
    if (reg >= kFirstBankedRegister && UpperBankSelected()) {
        WriteLatch(upper_[reg - kFirstBankedRegister], value, reg | 0x100);
        return;
    }
    switch (reg) {
    case RegTimerCount: {
        normal_[RegTimerCount] = value;
        const uint64_t scale = normal_[RegTimerScale] ? normal_[RegTimerScale] : 256;
        const uint64_t prescale = static_cast<uint64_t>(normal_[RegTimerPrescale]) + 1;
        const uint64_t ns = value * scale * prescale * 1000 / kTimerClockMHz[normal_[RegBank] & BankClockSelectMask];
        timerRunNs_ = ns;
        timerEndNs_ = clock_.NowNs() + ns;
        recorder_.Add(clock_.NowNs(), EventKind::TimerStart, value, static_cast<uint32_t>(ns),
                      static_cast<uint32_t>(ns >> 32));
        break;
    }
    case RegControl: {
        const uint8_t bias = (normal_[RegControl] ^ value) & (CtlBiasOn | CtlBiasPullDown);
        normal_[RegControl] = value;
        eeprom_.SetLines(value);
        if (image_)
            image_->ControlWritten(value);
        if (bias)
            socket_.Changed();
        break;
    }
    case RegDacValue: {
        const int channel = normal_[RegControl] & CtlDacSelectMask;
        normal_[RegDacValue] = value;
        if (rails_.Code(channel) != value) {
            rails_.SetCode(channel, value);
            socket_.Changed();
        }
        recorder_.Add(clock_.NowNs(), EventKind::RailChange, static_cast<uint32_t>(channel), value);
        break;
    }
    case RegSupplyLatch: WriteLatch(supplyLatch_, value, RegSupplyLatch); break;
    default: {
        const bool vppSwitches = reg >= RegVppSwitchBase && reg <= kLastRegister && normal_[reg] != value;
        if (vppSwitches)
            recorder_.Add(clock_.NowNs(), EventKind::SwitchChange, static_cast<uint32_t>(reg), value, 0xFF);
        normal_[reg] = value;
        if (vppSwitches)
            socket_.Changed();
        break;
    }
    }
}

uint8_t SimModule::ReadRegister(int reg)
{
    if (reg <= kLastImageRegister)
        return image_ ? image_->Read(reg) : 0xFF; // no image: nothing drives the lines
    if (reg == RegControl)
        return eeprom_.DataOut() ? 0x01 : 0x00;
    return 0;
}

} // namespace velora::sim
