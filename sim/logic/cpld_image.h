// SPDX-License-Identifier: GPL-3.0-or-later
//
// Image classes of the row-programmed CPLDs: "rowcpld6", "rowcpld9", "cpld211",
// "tapcpld218" and "tapcpld" (cpld_registers.h). One table per class says which
// chip line each register drives when written and which it gives when read; the
// image hands the value to the chip model directly, as pld_image.h does. A chip
// wired for another class sees nothing and reads 00h, so a wrong image is
// visible.
#pragma once

#include "sim/logic/cpld_chips.h"
#include "sim/logic/cpld_registers.h"
#include "sim/sim_image.h"

#include <array>
#include <cstdint>
#include <memory>
#include <span>

namespace velora::sim {

inline constexpr int kCpldImageRegisters = 13;

struct CpldRegisterMap {
    const char* className;
    std::array<CpldLine, kCpldImageRegisters> writes;
    std::array<CpldLine, kCpldImageRegisters> reads;
};

class CpldImage final : public SimImage {
public:
    explicit CpldImage(const CpldRegisterMap& map) : map_(map) {}
    const char* ClassName() const override { return map_.className; }
    void Attach(SimModule& module) override { module_ = &module; }
    void Write(int reg, uint8_t value) override;
    uint8_t Read(int reg) override;

private:
    CpldChip* WiredChip() const;
    ChipCast<CpldChip> socketChip_;

    const CpldRegisterMap& map_;
    SimModule* module_ = nullptr;
};

std::unique_ptr<SimImage> CreateRowCpld6Image(std::span<const uint8_t> image);
std::unique_ptr<SimImage> CreateRowCpld9Image(std::span<const uint8_t> image);
std::unique_ptr<SimImage> CreateCpld211Image(std::span<const uint8_t> image);
std::unique_ptr<SimImage> CreateTapCpld218Image(std::span<const uint8_t> image);
std::unique_ptr<SimImage> CreateTapCpldImage(std::span<const uint8_t> image);

} // namespace velora::sim
