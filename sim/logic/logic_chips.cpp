// SPDX-License-Identifier: GPL-3.0-or-later
#include "sim/logic/logic_chips.h"

namespace velora::sim {

namespace {

// Turns sensed pin levels into output drives for simple logic ICs. Sense checks the supply first,
// then lets the concrete chip fill a table by package pin, which Output reads later. The gates
// depend on their present inputs alone, while the flip-flop keeps its byte and the last clock
// level between calls, so it sees an edge only across two calls.
struct Gate {
    uint8_t a;
    uint8_t b;
    uint8_t y;
};

// clang-format off
// Package pins of the four gates: inputs, output.
constexpr Gate kNandAndGates[4] = {{1, 2, 3}, {4, 5, 6}, {9, 10, 8}, {12, 13, 11}};
constexpr Gate kNorGates[4]     = {{2, 3, 1}, {5, 6, 4}, {8, 9, 10}, {11, 12, 13}};
// clang-format on

} // namespace

void LogicChip::Sense(const ChipView& view)
{
    const bool powered = view.SupplyMillivolts() >= kLogicPoweredMv;
    if (!powered) {
        // State is dropped once, on the step from powered to unpowered.
        if (powered_)
            PowerLost();
        powered_ = false;
        outputs_.fill(Drive::None);
        return;
    }
    powered_ = true;
    Evaluate(view);
}

ChipOutput LogicChip::Output(int packagePin) const
{
    if (!powered_ || packagePin < 1 || packagePin > PinCount())
        return {};
    // The stuck level overrides the computed drive, even where the chip has released the pin.
    if (packagePin == stuckPin)
        return {stuckHigh ? Drive::High : Drive::Low, 0};
    return {outputs_[static_cast<size_t>(packagePin)], 0};
}

QuadGate::QuadGate(GateFunction function) : LogicChip(14, {14}, {7}), function_(function)
{
}

const char* QuadGate::Name() const
{
    switch (function_) {
    case GateFunction::Nand: return "7400";
    case GateFunction::Nor: return "7402";
    case GateFunction::And: return "7408";
    }
    return "gate";
}

void QuadGate::Evaluate(const ChipView& view)
{
    const Gate* gates = function_ == GateFunction::Nor ? kNorGates : kNandAndGates;
    for (int i = 0; i < 4; ++i) {
        const bool a = view.Level(gates[i].a);
        const bool b = view.Level(gates[i].b);
        bool y = false;
        switch (function_) {
        case GateFunction::Nand: y = !(a && b); break;
        case GateFunction::Nor: y = !(a || b); break;
        case GateFunction::And: y = a && b; break;
        }
        SetOutput(gates[i].y, y ? Drive::High : Drive::Low);
    }
}

std::unique_ptr<QuadGate> Make7400()
{
    return std::make_unique<QuadGate>(GateFunction::Nand);
}

std::unique_ptr<QuadGate> Make7402()
{
    return std::make_unique<QuadGate>(GateFunction::Nor);
}

std::unique_ptr<QuadGate> Make7408()
{
    return std::make_unique<QuadGate>(GateFunction::And);
}

void OctalFlipFlop::Evaluate(const ChipView& view)
{
    const bool clock = view.Level(11);
    // Data is taken only on a low-to-high step since the previous evaluation; pin 2 gives bit 0,
    // pin 9 bit 7.
    if (clock && !clockWasHigh_) {
        uint8_t d = 0;
        for (int i = 0; i < 8; ++i)
            d |= static_cast<uint8_t>(view.Level(2 + i) ? 1u << i : 0u);
        q_ = d;
        ++clocks_;
    }
    clockWasHigh_ = clock;
    // Output enable gates the pins only: the byte is still clocked in while they are released.
    const bool enabled = !view.Level(1);
    for (int i = 0; i < 8; ++i)
        SetOutput(19 - i, enabled ? (((q_ >> i) & 1) ? Drive::High : Drive::Low) : Drive::None);
}

void OctalFlipFlop::PowerLost()
{
    q_ = 0;
    clockWasHigh_ = true;
}

} // namespace velora::sim
