// SPDX-License-Identifier: GPL-3.0-or-later
#include "sim/mcu/mcu_chip.h"

#include "device/device_record.h"
#include "sim/device_chips.h"
#include "sim/mcu/mcu51_family.h"

#include <gtest/gtest.h>

namespace velora {
namespace {

// The default package 26 gives the 40-pin parts below, while 8 goes with the 24-pin one. Fields
// not set here keep the record's own defaults.
DeviceRecord Mcu(int algorithm, uint32_t size, int pageSize, uint8_t package = 26)
{
    DeviceRecord d;
    d.DeviceKind = KindMicro;
    d.AlgorithmNumber = algorithm;
    d.DeviceSize = size;
    d.PageSize = pageSize;
    d.PackageIndex = package;
    return d;
}

// The expected sizes are the part's, not the record's: a device of 0x3000 bytes gets a 0x4000-byte
// part. In these rows the page size sets the encryption table only for algorithm 100; algorithm
// 104 asks for 64 and has 16.
TEST(Mcu51Chip, DeviceChipFactoryFollowsTheDevice)
{
    // clang-format off
    const struct { DeviceRecord device; int pins; uint32_t codeBytes; int tableBytes; int lockBits; } cases[] = {
        {Mcu(100, 0x1000, 64),    40, 0x1000,  64, 3},
        {Mcu(100, 0x3000, 32),    40, 0x4000,  32, 3},
        {Mcu(100, 0x1000, 48),    40, 0x1000,  64, 3}, // no array of that size: the part's own
        {Mcu(101, 0x2000, 64),    40, 0x2000,   0, 1},
        {Mcu(104, 0x1000, 64),    40, 0x1000,  16, 2},
        {Mcu(107, 0x2000, 16),    40, 0x2000, 128, 3},
        {Mcu(173, 0x0800, 32, 8), 24, 0x0800,  32, 2},
    };
    // clang-format on
    for (const auto& c : cases) {
        const auto chip = sim::MakeChipForDevice(c.device);
        ASSERT_NE(chip, nullptr) << c.device.AlgorithmNumber;
        const auto* mcu = dynamic_cast<const sim::Mcu51Chip*>(chip.get());
        ASSERT_NE(mcu, nullptr);
        EXPECT_EQ(mcu->PinCount(), c.pins);
        EXPECT_EQ(mcu->Personality().codeBytes, c.codeBytes) << c.device.AlgorithmNumber;
        EXPECT_EQ(mcu->Personality().encBytes, c.tableBytes) << c.device.AlgorithmNumber;
        EXPECT_EQ(mcu->Personality().lockBits, c.lockBits);
        // The last byte of the part's array, 0x3FFF for the 0x3000-byte device, so it lies past
        // the device's own size there.
        EXPECT_EQ(mcu->Code(c.codeBytes - 1), 0xFF);
        EXPECT_EQ(mcu->LockBits(), 0);
    }
}

TEST(Mcu51Chip, DevicesThePartsDoNotFitGetNone)
{
    // Each record differs from an accepted row above in one respect: package, size too large, size
    // zero, unknown package, algorithm.
    for (const DeviceRecord& d : {Mcu(173, 0x800, 32, 26), Mcu(100, 0x20000, 64), Mcu(100, 0, 64),
                                  Mcu(100, 0x1000, 64, 200), Mcu(102, 0x1000, 64)})
        EXPECT_EQ(sim::MakeMcu51Chip(d), nullptr) << d.AlgorithmNumber << " " << d.DeviceSize;
}

} // namespace
} // namespace velora
