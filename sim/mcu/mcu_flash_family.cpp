// SPDX-License-Identifier: GPL-3.0-or-later
#include "sim/mcu/mcu_flash_family.h"

#include "core/algorithm_numbers.h"
#include "device/device_record.h"
#include "device/device_tables.h"
#include "sim/mcu/at90s_chip.h"
#include "sim/mcu/mcu_chip.h"
#include "sim/mcu/mcu_flash_images.h"
#include "sim/package_pins.h"

#include <bit>
#include <iterator>

namespace velora::sim {

namespace {

// The 8051-type modules of the family; their parts are rows of the Mcu51Chip
// personality table.
constexpr int kMcu51Algorithms[] = {AlgAt89C5x, AlgAt89C5x20Pin, AlgW78E5x, AlgMcu51FlashPolled};
// Tested together with AlgAt89C5x in MakeMcu51FlashPart, so Variant 1 of another algorithm sets no
// lock byte.
constexpr int kVariantWithLockByte = 1;

// 16 address lines.
constexpr uint32_t kMaxCodeBytes = 0x10000;
constexpr uint32_t kMinAt90sFlashBytes = 0x200;
// Indexed by SubVariant. MakeAt90sPart takes its upper bound from the array's size, so adding an
// entry also widens the range of devices accepted.
constexpr uint16_t kEepromBytesBySubVariant[] = {64, 128, 256, 512};

std::unique_ptr<SimChip> MakeMcu51FlashPart(const DeviceRecord& device)
{
    const Mcu51Personality* known = Mcu51PersonalityFor(device.AlgorithmNumber);
    // The size is bounded before it is rounded up: a size of 0 would become 1 byte, and the upper
    // limit keeps the result within what 16 address lines reach.
    if (!known || PackagePinCount(device.PackageIndex) != known->pinCount || device.DeviceSize == 0 ||
        device.DeviceSize > kMaxCodeBytes)
        return nullptr;
    // A copy, so that what is set for this device does not reach the shared table row.
    Mcu51Personality p = *known;
    // Rounds up to a power of two: 0x3000 bytes become 0x4000, while 0x10000 stays as it is.
    p.codeBytes = std::bit_ceil(device.DeviceSize);
    // The part carries the signature its device names, which the modules check.
    if (device.ManufacturerCode <= 0xFF && device.DeviceCode <= 0xFF) {
        p.signature[0] = static_cast<uint8_t>(device.ManufacturerCode);
        p.signature[1] = static_cast<uint8_t>(device.DeviceCode);
    }
    if (device.AlgorithmNumber == AlgAt89C5x && device.Variant == kVariantWithLockByte)
        p.flash.lockByte = true;
    return std::make_unique<Mcu51Chip>(p);
}

std::unique_ptr<SimChip> MakeAt90sPart(const DeviceRecord& device)
{
    // The package index must be checked before PackageTable is read with it, and the SubVariant
    // before the EEPROM size is looked up below.
    if (device.PackageIndex >= PackageTableRows || device.DeviceSize < kMinAt90sFlashBytes ||
        device.DeviceSize > kMaxCodeBytes || device.SubVariant >= std::size(kEepromBytesBySubVariant))
        return nullptr;
    const PackageEntry& package = PackageTable[device.PackageIndex];
    const std::vector<int> vcc = PackagePinList(package.VccPins, package.PinCount);
    const std::vector<int> gnd = PackagePinList(package.GndPins, package.PinCount);
    // The empty-list tests are what allow the front() calls below; of several supply or ground
    // pins, only the first listed is used.
    if ((package.PinCount != 20 && package.PinCount != 40) || package.VppPin == 0 || vcc.empty() || gnd.empty())
        return nullptr;
    const uint32_t flashBytes = std::bit_ceil(device.DeviceSize);
    const At90sPersonality* known = At90sPersonalityFor(flashBytes);
    // A flash size without a known personality still gives a part, with a generic name and
    // signature 1E 00 01. Pins and sizes are then set from the device in either case.
    At90sPersonality p = known ? *known : At90sPersonality{"AT90S", 0, 0, 0, 0, 0, 0, {0x1E, 0x00, 0x01}};
    p.pinCount = package.PinCount;
    p.vccPin = static_cast<uint8_t>(vcc.front());
    p.gndPin = static_cast<uint8_t>(gnd.front());
    p.resetPin = package.VppPin;
    p.flashBytes = flashBytes;
    p.eepromBytes = kEepromBytesBySubVariant[device.SubVariant];
    return std::make_unique<At90sChip>(p);
}

} // namespace

// Picks the maker by algorithm number alone. Either maker may still return null when the package
// or size does not fit, so callers must expect null for a listed algorithm too.
std::unique_ptr<SimChip> MakeFlashMcuChip(const DeviceRecord& device)
{
    if (device.AlgorithmNumber == AlgAt90s)
        return MakeAt90sPart(device);
    for (const int algorithm : kMcu51Algorithms)
        if (device.AlgorithmNumber == algorithm)
            return MakeMcu51FlashPart(device);
    return nullptr;
}

const SimFamily FlashMcuFamily = {"Electrically erasable microcontrollers", kFlashMcuImageClasses, MakeFlashMcuChip};

} // namespace velora::sim
