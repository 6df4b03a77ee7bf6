// SPDX-License-Identifier: GPL-3.0-or-later
//
// An image that presents the gang adapter's sense lines on register 1, as the
// images of gang devices do; the other registers read 00h. Tests load it with
// SimModule::LoadImage in place of a family's own image.
#pragma once

#include "sim/sim_image.h"
#include "sim/sim_module.h"

#include <cstdint>

namespace velora::test {

class GangSenseImage : public sim::SimImage {
public:
    explicit GangSenseImage(sim::SimModule& m) : module_(m) {}
    const char* ClassName() const override { return "sense"; }
    void Write(int, uint8_t) override {}
    uint8_t Read(int reg) override { return reg == 1 ? static_cast<uint8_t>(0xF0 | module_.Gang().SenseCode()) : 0; }

private:
    sim::SimModule& module_;
};

} // namespace velora::test
