// SPDX-License-Identifier: GPL-3.0-or-later
//
// The base of the microcontroller image classes: it keeps the last value written
// to each of registers 0-12 and hands every write to the class with the value it
// replaced, so a class acts on the edges of the lines a register carries. The
// part it serves is the chip of type `Part` in the module's socket, if any.
#pragma once

#include "sim/sim_image.h"
#include "sim/sim_module.h"

#include <array>
#include <cstdint>

namespace velora::sim {

template <class Part>
class RegisterImage : public SimImage {
public:
    void Attach(SimModule& module) override { module_ = &module; }

    void Write(int reg, uint8_t value) override
    {
        if (reg < 0 || reg >= static_cast<int>(regs_.size()))
            return;
        const uint8_t old = regs_[static_cast<size_t>(reg)];
        regs_[static_cast<size_t>(reg)] = value;
        Written(reg, old, value);
    }

protected:
    /// Register `reg` went from `old` to `value`.
    virtual void Written(int reg, uint8_t old, uint8_t value) = 0;

    uint8_t Reg(int reg) const { return regs_[static_cast<size_t>(reg)]; }
    bool Bit(int reg, uint8_t mask) const { return Reg(reg) & mask; }
    /// The part in the socket, null when the socket holds none of this type.
    Part* Chip() const { return module_ ? socketChip_(module_->Socket().Chip()) : nullptr; }
    uint64_t NowNs() const { return module_ ? module_->Clock().NowNs() : 0; }

    static bool Rose(uint8_t old, uint8_t value, uint8_t mask) { return !(old & mask) && (value & mask); }
    static bool Fell(uint8_t old, uint8_t value, uint8_t mask) { return (old & mask) && !(value & mask); }

private:
    SimModule* module_ = nullptr;
    ChipCast<Part> socketChip_;
    std::array<uint8_t, 13> regs_{};
};

} // namespace velora::sim
