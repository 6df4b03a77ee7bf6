// SPDX-License-Identifier: GPL-3.0-or-later
#include "sim/mcu/mcu51_family.h"

#include "device/device_record.h"
#include "device/device_tables.h"
#include "sim/mcu/mcu51_registers.h"
#include "sim/mcu/mcu_chip.h"
#include "sim/mcu/mcu_images.h"

#include <bit>

namespace velora::sim {

namespace {

// clang-format off
constexpr ImageClass kImageClasses[] = {
    // name            factory
    {kMcu51OptClass,   CreateMcu51OptionRegImage},
    {kMcu51EpromClass, CreateMcu51EpromImage},
    {kMcu51Enc16Class, CreateMcu51Enc16Image},
    {kMcu51CfgClass,   CreateMcu51ConfigImage},
    {kMcu51CtrClass,   CreateMcu51CounterImage},
};
// clang-format on

// 16 address lines.
constexpr uint32_t kMaxCodeBytes = 0x10000;
constexpr int kSecondSupplyAlgorithm = 104;
constexpr uint8_t kSecondSupplyVariant = 1;
constexpr uint8_t kSecondVccPin = 25;
constexpr uint8_t kSecondGndPin = 24;
constexpr int kModeLineAlgorithm = 100;
constexpr uint8_t kModeLineLowVariant = 1;
constexpr int kMinTableBytes = 16;
constexpr int kMaxTableBytes = 128;

} // namespace

std::unique_ptr<SimChip> MakeMcu51Chip(const DeviceRecord& device)
{
    // The personalities are kept by the algorithm of the module that programs them.
    const Mcu51Personality* known = Mcu51PersonalityFor(device.AlgorithmNumber);
    // The electrically erasable parts of the table belong to their own family.
    if (known && known->flash.write != Mcu51Write::None)
        return nullptr;
    if (!known || device.PackageIndex >= PackageTableRows ||
        PackageTable[device.PackageIndex].PinCount != known->pinCount || device.DeviceSize == 0 ||
        device.DeviceSize > kMaxCodeBytes)
        return nullptr;
    Mcu51Personality p = *known;
    p.codeBytes = std::bit_ceil(device.DeviceSize);
    // The 16-key part of Variant 1 has a second supply pin (25) and ground
    // pin (24) of its own.
    if (device.AlgorithmNumber == kSecondSupplyAlgorithm && device.Variant == kSecondSupplyVariant) {
        p.vccPin2 = kSecondVccPin;
        p.gndPin2 = kSecondGndPin;
    }
    // The option-register part of Variant 1 takes its programming mode with its
    // second mode line low, the others with it high.
    if (device.AlgorithmNumber == kModeLineAlgorithm)
        p.secondModeLineLow = device.Variant == kModeLineLowVariant;
    if (p.tableFromPageSize && device.PageSize >= kMinTableBytes && device.PageSize <= kMaxTableBytes &&
        std::has_single_bit(unsigned(device.PageSize)))
        p.encBytes = static_cast<uint16_t>(device.PageSize);
    return std::make_unique<Mcu51Chip>(p);
}

constexpr SimFamily Mcu51Family = {"EPROM microcontrollers with encryption tables", kImageClasses, MakeMcu51Chip};

} // namespace velora::sim
