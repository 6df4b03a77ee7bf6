// SPDX-License-Identifier: GPL-3.0-or-later
#include "sim/mcu/pic_parallel_family.h"

#include "core/algorithm_numbers.h"
#include "device/device_record.h"
#include "sim/mcu/mcu_images.h"
#include "sim/mcu/pic16_chip.h"
#include "sim/mcu/pic_chip.h"
#include "sim/mcu/pic_family.h"
#include "sim/mcu/pic_registers.h"

namespace velora::sim {

namespace {

// clang-format off
constexpr ImageClass kImageClasses[] = {
    // name                factory
    {kPic12ParallelClass, CreatePic12ParallelImage},
    {kPic16CoreClass,     CreatePic16CoreImage},
};

// The 12-bit part of the demo library in parallel mode: 18 pins, MCLR on 4, Vdd
// on 14, Vss on 5 (the package row gives them), EPROM cells taking a program
// pulse of at least 90 us.
constexpr PicPersonality kPic12Parallel =
    // name        pins Vdd Vss MCLR core             cells            words  data parity on 5 calib  min cycle  write erase
    {"PIC16C54",   18,  14,  5,  4,  PicCore::Bits12, PicCells::Eprom, 0x200,  0, false, -1,   false, 90'000,    0,    0};
// clang-format on

// The 12-bit core keeps its four ID words below the configuration word FFFh;
// the 16-bit core's program memory ends below the configuration locations.
constexpr uint32_t kProgramArea12 = 0x0FFF - 4;
constexpr uint32_t kProgramArea16 = Pic16CoreChip::kConfigAddress;

} // namespace

std::unique_ptr<SimChip> MakePicParallelChip(const DeviceRecord& device)
{
    PicWiring wiring;
    if (device.AlgorithmNumber == AlgPic12Parallel) {
        if (!PicPackageWiring(device, kPic12Parallel.pinCount, wiring) || device.DeviceSize > kProgramArea12)
            return nullptr;
        PicPersonality p = kPic12Parallel;
        p.vddPin = wiring.vdd;
        p.vssPin = wiring.vss;
        p.mclrPin = wiring.mclr;
        p.programWords = device.DeviceSize;
        return std::make_unique<PicChip>(p);
    }
    const Pic16Personality* known = Pic16PersonalityFor(device.AlgorithmNumber);
    if (!known || !PicPackageWiring(device, known->pinCount, wiring) || device.DeviceSize > kProgramArea16)
        return nullptr;
    Pic16Personality p = *known;
    p.vddPin = wiring.vdd;
    p.vssPin = wiring.vss;
    p.mclrPin = wiring.mclr;
    p.programWords = device.DeviceSize;
    return std::make_unique<Pic16CoreChip>(p);
}

constexpr SimFamily PicParallelFamily = {"parallel PICs", kImageClasses, MakePicParallelChip};

} // namespace velora::sim
