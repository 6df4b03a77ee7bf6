// SPDX-License-Identifier: GPL-3.0-or-later
#include "sim/mcu/pic_family.h"

#include "device/device_record.h"
#include "device/device_tables.h"
#include "sim/mcu/mcu_images.h"
#include "sim/mcu/pic_chip.h"
#include "sim/mcu/pic_registers.h"
#include "sim/package_pins.h"

#include <vector>

namespace velora::sim {

namespace {

// clang-format off
constexpr ImageClass kImageClasses[] = {
    // name           factory
    {kPicSerialClass, CreatePicSerialImage},
};
// clang-format on

// The 14-bit core's program area ends where its configuration area begins; the
// 12-bit core keeps its four ID words below the configuration word FFFh.
constexpr uint32_t kProgramArea14 = 0x2000;
constexpr uint32_t kProgramArea12 = 0x0FFF - 4;

} // namespace

bool PicPackageWiring(const DeviceRecord& device, uint8_t pinCount, PicWiring& wiring)
{
    if (device.PackageIndex >= PackageTableRows || device.DeviceSize == 0)
        return false;
    const PackageEntry& package = PackageTable[device.PackageIndex];
    if (package.PinCount != pinCount || package.VppPin == 0)
        return false;
    const std::vector<int> vdd = PackagePinList(package.VccPins, package.PinCount);
    const std::vector<int> vss = PackagePinList(package.GndPins, package.PinCount);
    if (vdd.empty() || vss.empty())
        return false;
    wiring = {static_cast<uint8_t>(vdd.front()), static_cast<uint8_t>(vss.front()), package.VppPin};
    return true;
}

std::unique_ptr<SimChip> MakePicChip(const DeviceRecord& device)
{
    // The personalities are kept by the algorithm of the module that programs
    // them; the parallel 12-bit core's is its family's own.
    const PicPersonality* known = PicPersonalityFor(device.AlgorithmNumber);
    PicWiring wiring;
    if (!known || !PicPackageWiring(device, known->pinCount, wiring))
        return nullptr;
    const uint32_t limit = known->core == PicCore::Bits12 ? kProgramArea12 : kProgramArea14;
    if (device.DeviceSize > limit)
        return nullptr;
    PicPersonality p = PicPersonalityOfVariant(*known, device.Variant);
    p.vddPin = wiring.vdd;
    p.vssPin = wiring.vss;
    p.mclrPin = wiring.mclr;
    p.programWords = device.DeviceSize;
    return std::make_unique<PicChip>(p);
}

constexpr SimFamily PicSerialFamily = {"serially programmed PICs", kImageClasses, MakePicChip};

} // namespace velora::sim
