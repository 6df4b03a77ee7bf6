// SPDX-License-Identifier: GPL-3.0-or-later
//
// Image class "regpal": the register-addressed bipolar PALs (algorithms
// 270-275). Registers 0 and 1 carry the address to the chip, a nonzero write of
// register 2 latches its outputs into registers 9 and 10. Supplies, select pins
// and pulses reach the chip through the socket, as on the board; the image only
// carries the address and the outputs, to the RegisterFusePal in the socket.
#pragma once

#include "sim/logic/fuse_pal_registers.h"
#include "sim/sim_chip.h"
#include "sim/sim_image.h"

#include <array>
#include <cstdint>
#include <memory>
#include <span>

namespace velora::sim {

class SimModule;
class RegisterFusePal;

class RegPalImage final : public SimImage {
public:
    const char* ClassName() const override { return kRegPalClass; }
    void Attach(SimModule& module) override { module_ = &module; }
    void Write(int reg, uint8_t value) override;
    uint8_t Read(int reg) override;
    uint8_t Enable() const { return enable_; }

private:
    RegisterFusePal* Chip() const;
    ChipCast<RegisterFusePal> socketChip_;

    SimModule* module_ = nullptr;
    uint8_t a_ = 0;
    uint8_t b_ = 0;
    uint8_t enable_ = 0;
    uint16_t outputs_ = 0xFFFF;
};

std::unique_ptr<SimImage> CreateRegPalImage(std::span<const uint8_t> image);

} // namespace velora::sim
