// SPDX-License-Identifier: GPL-3.0-or-later
#include "sim/bus_image.h"

#include "link/registers.h"
#include "sim/gang_adapter.h"
#include "sim/sim_module.h"

#include <array>

namespace velora::sim {

namespace {

using R = PatternBusRegisters;
constexpr int kGangSockets = SimGangAdapter::kMaxSockets;
constexpr uint8_t kProgramCommand = 0xA0;

} // namespace

// ---------------------------------------------------------------------------
// BusImage

uint64_t BusImage::Now() const
{
    return module_ ? module_->Clock().NowNs() : 0;
}

bool BusImage::GangFitted() const
{
    return module_ && module_->Gang().fitted;
}

BusChip* BusImage::SocketChip() const
{
    return module_ ? socketChip_(module_->Socket().Chip()) : nullptr;
}

// The range check has to come before the index into gangChips_. A number out of range gives null,
// which callers treat like an empty socket.
BusChip* BusImage::GangChip(int socket) const
{
    if (!module_ || socket < 0 || socket >= kGangSockets)
        return nullptr;
    return gangChips_[static_cast<size_t>(socket)](module_->Gang().Chip(socket));
}

void BusImage::HoldLines(const BusLines& lines, uint8_t disabledSockets) const
{
    if (!module_)
        return;
    const uint64_t now = Now();
    if (!GangFitted()) {
        if (BusChip* chip = SocketChip())
            chip->HoldLines(now, lines);
        return;
    }
    for (int s = 0; s < kGangSockets; ++s) {
        BusChip* chip = GangChip(s);
        if (!chip)
            continue;
        // Each socket gets its own copy, so switching one off does not carry over to the next.
        // With `disabledSockets` 02h, socket 1 sees no strobe and a high chip enable, but still
        // the address and data.
        BusLines held = lines;
        if ((disabledSockets >> s) & 1) {
            held.strobe = false;
            held.chipEnableHigh = true;
        }
        chip->HoldLines(now, held);
    }
}

void BusImage::WriteCycle(uint32_t address, uint16_t data) const
{
    WriteCycleAt(Now(), address, data);
}

// All chips get the same `now`, so a gang write is one instant for them. The data is cut to the
// bus width first: on an 8-bit bus 1234h arrives as 34h.
void BusImage::WriteCycleAt(uint64_t now, uint32_t address, uint16_t data) const
{
    if (!module_)
        return;
    data &= mask_;
    if (!GangFitted()) {
        if (BusChip* chip = SocketChip())
            chip->WriteCycle(now, address, data);
        return;
    }
    for (int s = 0; s < kGangSockets; ++s)
        if (BusChip* chip = GangChip(s))
            chip->WriteCycle(now, address, data);
}

uint16_t BusImage::ReadCycle(uint32_t address, uint8_t socketMask) const
{
    if (!module_)
        return mask_;
    const uint64_t now = Now();
    if (!GangFitted()) {
        uint16_t v = 0;
        BusChip* chip = SocketChip();
        return chip && chip->ReadCycle(now, address, &v) ? static_cast<uint16_t>(v & mask_) : PullLevel();
    }
    // Every picked gang socket answers for itself; count, per data line, the
    // outputs that drive it high.
    int drivers = 0;
    std::array<int, 16> highs{};
    uint16_t all = mask_; // the lines every driver holds high
    uint16_t any = 0;     // the lines some driver holds high
    for (int s = 0; s < kGangSockets; ++s) {
        // A set bit leaves the socket out, so FEh picks socket 0 alone. Its chip is not called at
        // all, so a read meant for another socket cannot move its toggle bit or busy state.
        if ((socketMask >> s) & 1)
            continue;
        BusChip* chip = GangChip(s);
        uint16_t v = 0;
        // A chip that drives nothing is not counted as a driver, so it cannot tip a fight between
        // the others.
        if (!chip || !chip->ReadCycle(now, address, &v))
            continue;
        v &= mask_;
        ++drivers;
        all &= v;
        any |= v;
        for (int b = 0; b < 16; ++b)
            highs[static_cast<size_t>(b)] += (v >> b) & 1;
    }
    if (drivers == 0)
        return PullLevel();
    // A line the outputs fight over has no level of its own. The bus never reads
    // it as the level most sockets agree on: it reads the level fewer of them
    // drive, and with as many on each side low and high on alternate fights. So
    // a read over several sockets matches their data only when every socket
    // holds the same.
    uint16_t value = all;
    // Lines in `any` but not in `all` are driven both ways. If three sockets give 01h, 01h and
    // 00h, `all` is 00h and `any` 01h; bit 0 has two highs against one low and so reads 0.
    const uint16_t fought = static_cast<uint16_t>(all ^ any);
    for (int b = 0; b < 16; ++b) {
        const auto bit = static_cast<uint16_t>(1u << b);
        if (!(fought & bit))
            continue;
        const int high = highs[static_cast<size_t>(b)];
        const int low = drivers - high;
        // `value` starts from `all`, where a fought line is already 0, so the case with more highs
        // than lows needs no branch.
        if (high < low) {
            value |= bit;
        } else if (high == low) {
            // tiedHigh_ starts at 0, so the first tie on a line reads low and the next one high.
            // Each line flips its own bit, and lines without a tie keep theirs.
            if (tiedHigh_ & bit)
                value |= bit;
            tiedHigh_ ^= bit;
        }
    }
    return static_cast<uint16_t>(value & mask_);
}

uint16_t BusImage::PullLevel() const
{
    if (!module_)
        return mask_;
    const uint8_t control = module_->NormalRegister(RegControl);
    // The pull-down bit counts only while the bias is on; with the bias off, the socket's floating
    // level decides.
    const bool high = (control & CtlBiasOn) ? !(control & CtlBiasPullDown) : module_->Socket().floatingHigh;
    return high ? mask_ : 0;
}

uint8_t BusImage::GangSenseCode() const
{
    return module_ ? module_->Gang().SenseCode() : 0;
}

// ---------------------------------------------------------------------------
// PatternBusImage

PatternBusImage::PatternBusImage(const PatternImageTable& table) : BusImage(table.busWidth), table_(table)
{
    // No gang socket is picked until register 3 is written, so until then a gang read gives the
    // pull level.
    registers_[R::kSocketMask] = 0xFF;
}

uint32_t PatternBusImage::Counter() const
{
    return static_cast<uint32_t>(registers_[R::kAddressLow] | registers_[R::kAddressMid] << 8 |
                                 registers_[R::kAddressHigh] << 16);
}

// The counter lives in registers 0-2 themselves, so a step also shows in Register(). Going past
// Write() leaves lane_ alone.
void PatternBusImage::SetCounter(uint32_t value)
{
    for (int i = 0; i < 3; ++i)
        registers_[R::kAddressLow + i] = static_cast<uint8_t>(value >> (8 * i));
}

uint8_t PatternBusImage::Effects() const
{
    for (const ControlPattern& p : table_.patterns)
        if (p.value == registers_[R::kControlPattern])
            return p.effects;
    return 0;
}

bool PatternBusImage::UnlockOn() const
{
    switch (table_.unlock) {
    case UnlockCycles::Always: return true;
    case UnlockCycles::WhenRegister8Is8: return registers_[R::kUnlockMode] == R::kUnlockExpand;
    case UnlockCycles::Never: break;
    }
    return false;
}

void PatternBusImage::Write(int reg, uint8_t value)
{
    if (reg < 0 || reg > R::kLastRegister)
        return;
    // Stored before the switch, because Counter(), Effects() and UnlockOn() read the registers: a
    // new control pattern must already be in place when its strike is looked up.
    registers_[reg] = value;
    switch (reg) {
    case R::kAddressLow:
    case R::kAddressMid:
    case R::kAddressHigh: lane_ = 0; break;
    case R::kDataLow:
    case R::kDataHigh:
        if (reg == R::kDataLow)
            data_ = static_cast<uint16_t>((data_ & 0xFF00) | value);
        else if (table_.busWidth > 8)
            data_ = static_cast<uint16_t>((data_ & 0x00FF) | value << 8);
        // The cycle takes data_ as it stands now, so on a 16-bit bus the other data register has
        // to be written first.
        if (reg == table_.writeRegister && (Effects() & PatternWrite))
            WriteData();
        break;
    // Any write here, even of the same value, drops a half-finished unlock sequence.
    case R::kUnlockMode: unlockPosition_ = 0; break;
    case R::kControlPattern:
        if (Effects() & PatternStrike)
            ReadCycle(Counter(), registers_[R::kSocketMask]);
        break;
    default: break;
    }
}

// With the default unlock addresses and the counter at 012345h, the bytes AAh, 55h, A0h, 3Ch go to
// 015555h, 012AAAh, 015555h and 012345h. The first two bytes are passed on unchecked; the position
// advances whatever they are.
void PatternBusImage::WriteData()
{
    const uint32_t counter = Counter();
    if (!UnlockOn()) {
        WriteCycle(table_.bytePairs ? counter * 2 : counter, data_);
        return;
    }
    const uint32_t upper = counter & 0xFF0000;
    switch (unlockPosition_) {
    case 0:
        WriteCycle(upper | table_.unlockFirst, data_);
        unlockPosition_ = 1;
        break;
    case 1:
        WriteCycle(upper | table_.unlockSecond, data_);
        unlockPosition_ = 2;
        break;
    case 2:
        WriteCycle(upper | table_.unlockFirst, data_);
        // Only the low byte is compared, so on a 16-bit bus the high byte of the command word does
        // not matter.
        unlockPosition_ = (data_ & 0xFF) == kProgramCommand ? 3 : 0;
        break;
    default:
        WriteCycle(counter, data_);
        unlockPosition_ = 0;
        break;
    }
}

uint16_t PatternBusImage::ReadData()
{
    const uint8_t effects = Effects();
    if (!(effects & PatternRead))
        return PullLevel();
    if (!table_.bytePairs)
        return ReadCycle(Counter(), registers_[R::kSocketMask]);
    const bool stepping = effects & PatternStep;
    const uint16_t value =
        ReadCycle(Counter() * 2 + static_cast<uint32_t>(stepping ? lane_ : 0), registers_[R::kSocketMask]);
    // From counter 10h the reads go to 20h and 21h, and then the counter becomes 11h. With the
    // step bit of register 5 clear, lane_ still alternates and the same two bytes come again.
    if (stepping) {
        lane_ ^= 1;
        if (lane_ == 0 && (registers_[R::kEngineMode] & R::kModeStep))
            SetCounter((Counter() + 1) & 0xFFFFFF);
    }
    return value;
}

uint8_t PatternBusImage::Read(int reg)
{
    switch (reg) {
    case R::kGangSense: return GangSenseCode();
    case R::kDataLow:
    case R::kDataHigh: {
        // Only this register runs a cycle. The other one serves its byte from lastRead_, so it has
        // to be read second to belong to the same word.
        if (reg == table_.readRegister)
            lastRead_ = ReadData();
        const auto byte = static_cast<uint8_t>(reg == R::kDataLow ? lastRead_ : lastRead_ >> 8);
        // The byte was taken above, so stepping here affects the next cycle only. Byte pairs are
        // left out because ReadData() steps for them. The counter wraps from FFFFFFh to 0.
        if (reg == table_.stepRegister && !table_.bytePairs &&
            (Effects() & (PatternRead | PatternStep)) == (PatternRead | PatternStep) &&
            (registers_[R::kEngineMode] & R::kModeStep)) {
            SetCounter((Counter() + 1) & 0xFFFFFF);
            lane_ = 0;
        }
        return reg == R::kDataHigh && table_.busWidth <= 8 ? 0 : byte;
    }
    default: return 0;
    }
}

} // namespace velora::sim
