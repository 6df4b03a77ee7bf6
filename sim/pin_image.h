// SPDX-License-Identifier: GPL-3.0-or-later
//
// Image class "pins": the pin-level view of the socket (the library's image 47).
// Writes to register 2k set the release bits of socket pins 8k+1 .. 8k+8 (1
// releases the pin), writes to 2k+1 their levels; reads of register k (0-5) give
// the levels now on those pins. The image comes up with every pin released.
//
// The image is the module's own rather than one family's: the insertion test
// loads it for every device, the IC, vector and RAM tests work through it, and
// the pin-driven modules of any family drive their parts with it. Its
// descriptor, PinImageFamily, has no chip factory.
#pragma once

#include "sim/pin_registers.h"
#include "sim/sim_family.h"
#include "sim/sim_image.h"

#include <array>
#include <cstdint>
#include <memory>
#include <span>

namespace velora::sim {

class PinImage final : public SimImage {
public:
    const char* ClassName() const override { return kPinsClass; }
    void Attach(SimModule& module) override;
    void Write(int reg, uint8_t value) override;
    uint8_t Read(int reg) override;

private:
    void ApplyGroup(int group);

    SimModule* module_ = nullptr;
    std::array<uint8_t, PinImageRegisters::kGroups> release_{0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF};
    std::array<uint8_t, PinImageRegisters::kGroups> level_{};
};

std::unique_ptr<SimImage> CreatePinImage(std::span<const uint8_t> image);

extern const SimFamily PinImageFamily;

} // namespace velora::sim
