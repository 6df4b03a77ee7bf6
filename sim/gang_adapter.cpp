// SPDX-License-Identifier: GPL-3.0-or-later
#include "sim/gang_adapter.h"

#include "link/registers.h"
#include "sim/sim_module.h"

#include <algorithm>
#include <climits>

namespace velora::sim {

namespace {
constexpr int kPowerLatch = 2;      // of RegDedicatedVcc: the dedicated Vcc of socket pin 44
constexpr int kSinglePassLatch = 7; // of RegSupplyFlags

// A gang chip's view: the socket pins under its centred position.
class GangView final : public ChipView {
public:
    // Centring gives the offset: a 28-pin chip has (48 - 28) / 2 + 1 = 11, so its pin 1 sits on
    // socket pin 11 and its pin 28 on socket pin 38.
    GangView(SimModule& module, const SimChip& chip, bool powered)
        : module_(module),
          chip_(chip),
          first_((SimSocket::kPins - chip.PinCount()) / 2 + 1),
          powered_(powered)
    {
    }
    // An unpowered adapter reads as 0 mV on every pin, which also makes every Level low.
    int32_t Millivolts(int packagePin) const override
    {
        if (!powered_ || packagePin < 1 || packagePin > chip_.PinCount())
            return 0;
        return module_.Socket().Millivolts(first_ + packagePin - 1);
    }
    bool Level(int packagePin) const override { return Millivolts(packagePin) >= SimSocket::kLevelThresholdMv; }
    int32_t SupplyMillivolts() const override
    {
        if (chip_.VccPins().empty())
            return 0;
        // The worst case counts: the lowest Vcc pin less the highest ground pin. Vcc pins at 5000
        // and 4800 mV with ground at 100 mV give 4700 mV.
        int32_t vcc = INT32_MAX;
        for (const int p : chip_.VccPins())
            vcc = std::min(vcc, Millivolts(p));
        int32_t gnd = 0;
        for (const int p : chip_.GndPins())
            gnd = std::max(gnd, Millivolts(p));
        return vcc - gnd;
    }
    // Rails, clock and signal level are the module's own and do not depend on the adapter's power.
    int32_t RailMillivolts(int channel) const override { return module_.Rails().Millivolts(channel); }
    uint64_t NowNs() const override { return module_.Clock().NowNs(); }
    int32_t SignalHighMillivolts() const override { return module_.SignalHighMillivolts(); }
    bool Grounded(int packagePin) const override
    {
        // Without power no pin counts as grounded, even where the socket pin beneath is.
        return powered_ && packagePin >= 1 && packagePin <= chip_.PinCount() &&
               module_.Socket().Grounded(first_ + packagePin - 1);
    }

private:
    SimModule& module_;
    const SimChip& chip_;
    int first_;
    bool powered_;
};
} // namespace

void SimGangAdapter::Sense()
{
    if (!fitted)
        return;
    // Unpowered chips are still sensed, with all pins at 0 mV, so that they notice the loss of
    // supply; a static RAM clears its cells this way. An adapter that is not fitted senses
    // nothing.
    const bool powered = Powered();
    for (auto& chip : chips_) {
        if (chip) {
            const GangView view(module_, *chip, powered);
            chip->Sense(view);
        }
    }
}

bool SimGangAdapter::Powered() const
{
    return fitted && module_.UpperLatch(RegDedicatedVcc, kPowerLatch);
}

bool SimGangAdapter::SocketPassLit(int socket) const
{
    // The range check comes first, so an index outside 0 to 7 reads as unlit and does not reach
    // another latch.
    return socket >= 0 && socket < kMaxSockets && module_.UpperLatch(RegSocketPass, socket);
}

bool SimGangAdapter::SinglePassLit() const
{
    return module_.UpperLatch(RegSupplyFlags, kSinglePassLatch);
}

SimChip* SimGangAdapter::Insert(int socket, std::unique_ptr<SimChip> chip)
{
    if (socket < 0 || socket >= kMaxSockets)
        return nullptr;
    // The adapter owns the chip. The one it replaces is destroyed here, so pointers to it from
    // earlier Insert or Chip calls must not be used again.
    chips_[static_cast<size_t>(socket)] = std::move(chip);
    module_.Socket().Changed();
    // Null after a removal or when a null chip was passed, which is how InsertChipsForDevice
    // leaves a socket out of its count.
    return chips_[static_cast<size_t>(socket)].get();
}

SimChip* SimGangAdapter::Chip(int socket) const
{
    return socket >= 0 && socket < kMaxSockets ? chips_[static_cast<size_t>(socket)].get() : nullptr;
}

} // namespace velora::sim
