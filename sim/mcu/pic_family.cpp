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

std::unique_ptr<SimChip> MakePicChip(const DeviceRecord& device)
{
    // The personalities are kept by the algorithm of the module that programs them.
    const PicPersonality* known = PicPersonalityFor(device.AlgorithmNumber);
    if (!known || device.PackageIndex >= PackageTableRows || device.DeviceSize == 0)
        return nullptr;
    const PackageEntry& package = PackageTable[device.PackageIndex];
    if (package.PinCount != known->pinCount || package.VppPin == 0)
        return nullptr;
    const std::vector<int> vdd = PackagePinList(package.VccPins, package.PinCount);
    const std::vector<int> vss = PackagePinList(package.GndPins, package.PinCount);
    const uint32_t limit = known->core == PicCore::Bits12 ? kProgramArea12 : kProgramArea14;
    if (vdd.empty() || vss.empty() || device.DeviceSize > limit)
        return nullptr;
    PicPersonality p = *known;
    p.vddPin = static_cast<uint8_t>(vdd.front());
    p.vssPin = static_cast<uint8_t>(vss.front());
    p.mclrPin = package.VppPin;
    p.programWords = device.DeviceSize;
    p.parityFrames = known->parityVariant >= 0 && device.Variant == known->parityVariant;
    return std::make_unique<PicChip>(p);
}

constexpr SimFamily PicSerialFamily = {"serially programmed PICs", kImageClasses, MakePicChip};

} // namespace velora::sim
