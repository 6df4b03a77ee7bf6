// SPDX-License-Identifier: GPL-3.0-or-later
//
// Standard logic ICs at pin level, for the IC test, auto-find and the vector
// test: quad two-input gates in the 14-pin layout of their family (7400 NAND,
// 7402 NOR, 7408 AND) and an octal D flip-flop with three-state outputs in the
// 20-pin layout of the 74574 (it fits the 20-pin PLD packages, Vcc on pin 20 and
// ground on pin 10, so the vector test can drive it too).
//
// The chips work from 4.5 V of supply on; below that their outputs are off, as a
// TTL part's would be useless. Outputs drive at the chip's own supply voltage.
// Knob: an output stuck at one level (`stuckPin`, package pin, 0 none).
#pragma once

#include "sim/sim_chip.h"

#include <array>
#include <cstdint>
#include <memory>

namespace velora::sim {

/// Powered from this supply voltage on.
inline constexpr int32_t kLogicPoweredMv = 4500;

class LogicChip : public SimChip {
public:
    using SimChip::SimChip;

    void Sense(const ChipView& view) final;
    ChipOutput Output(int packagePin) const final;
    /// A logic IC has no programming pins: a rail belongs on its Vcc and ground
    /// pins only.
    bool SuppliesOnlyAtSupplyPins() const final { return true; }

    /// Knob: package pin whose output stays at `stuckHigh` whenever the chip is
    /// powered (0: none).
    int stuckPin = 0;
    bool stuckHigh = false;

protected:
    /// The chip is powered: compute its outputs from the pin levels.
    virtual void Evaluate(const ChipView& view) = 0;
    /// An unpowered chip forgets its state.
    virtual void PowerLost() {}
    void SetOutput(int packagePin, Drive drive) { outputs_[static_cast<size_t>(packagePin)] = drive; }

private:
    bool powered_ = false;
    std::array<Drive, 49> outputs_{};
};

enum class GateFunction : uint8_t { Nand, Nor, And };

/// A quad two-input gate: 7400, 7402 or 7408.
class QuadGate final : public LogicChip {
public:
    explicit QuadGate(GateFunction function);
    const char* Name() const override;

protected:
    void Evaluate(const ChipView& view) override;

private:
    GateFunction function_;
};

std::unique_ptr<QuadGate> Make7400();
std::unique_ptr<QuadGate> Make7402();
std::unique_ptr<QuadGate> Make7408();

/// Octal D flip-flop (74574 layout): pin 1 output enable (active low), pins 2-9
/// D0-D7, pin 11 clock (rising edge), pins 19 down to 12 Q0-Q7. The flip-flops
/// come up cleared.
class OctalFlipFlop final : public LogicChip {
public:
    OctalFlipFlop() : LogicChip(20, {20}, {10}) {}
    const char* Name() const override { return "74574"; }
    uint8_t Stored() const { return q_; }
    int Clocks() const { return clocks_; }

protected:
    void Evaluate(const ChipView& view) override;
    void PowerLost() override;

private:
    bool clockWasHigh_ = true; // no edge at power-up
    uint8_t q_ = 0;
    int clocks_ = 0;
};

} // namespace velora::sim
