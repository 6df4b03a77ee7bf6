// SPDX-License-Identifier: GPL-3.0-or-later
#include "sim/device_chips.h"

#include "device/device_record.h"
#include "sim/memory/eprom_chip.h"
#include "sim/sim_module.h"

#include <gtest/gtest.h>

namespace velora {
namespace {

// A record that gets an EPROM model; the tests below copy it and spoil one field each. Vpp is in
// hundredths of a volt, so 1275 has to come out as 12750 mV.
DeviceRecord Am27C256()
{
    DeviceRecord d;
    d.DeviceName = "AM27C256";
    d.AlgorithmNumber = 0;
    d.PackageIndex = 13;
    d.DeviceSize = 0x8000;
    d.WordWidth = 8;
    d.Vpp = 1275;
    d.PulseWidth = 100;
    return d;
}

TEST(DeviceChips, AnEpromDeviceGetsABlankChipWiredFromItsPackageRow)
{
    const auto chip = sim::MakeChipForDevice(Am27C256());
    const auto* eprom = dynamic_cast<const sim::EpromChip*>(chip.get());
    ASSERT_NE(eprom, nullptr);
    EXPECT_EQ(eprom->PinCount(), 28);
    EXPECT_EQ(eprom->VccPins(), std::vector<int>{28});
    EXPECT_EQ(eprom->GndPins(), std::vector<int>{14});
    EXPECT_EQ(eprom->Traits().vppPin, 1);
    EXPECT_EQ(eprom->Traits().vppMv, 12750);
    EXPECT_TRUE(eprom->IsBlank());
    // The last cell of a 0x8000 byte part, which shows that the chip has its full size.
    EXPECT_EQ(eprom->Cell(0x7FFF), 0xFF);
}

TEST(DeviceChips, DevicesNoChipModelServesGetNone)
{
    DeviceRecord other = Am27C256();
    other.AlgorithmNumber = 303; // an empty row
    DeviceRecord huge = Am27C256();
    huge.DeviceSize = 0x80000000;
    DeviceRecord noPackage = Am27C256();
    noPackage.PackageIndex = 200;
    for (const DeviceRecord& d : {other, huge, noPackage})
        EXPECT_EQ(sim::MakeChipForDevice(d), nullptr) << d.AlgorithmNumber << " " << d.DeviceSize;

    sim::SimModule module;
    // A device without a model counts as 0 chips inserted and leaves the socket empty.
    EXPECT_EQ(sim::InsertChipsForDevice(module, other), 0);
    EXPECT_EQ(module.Socket().Chip(), nullptr);
}

TEST(DeviceChips, AGangGetsOneChipPerSocketAndAnEmptySocket)
{
    sim::SimModule module;
    ASSERT_EQ(sim::InsertChipsForDevice(module, Am27C256()), 1);
    // With 3 as the last argument, four chips go into gang sockets 0 to 3. The call also has to
    // clear the single socket, which the line above filled.
    ASSERT_EQ(sim::InsertChipsForDevice(module, Am27C256(), 3), 4);
    EXPECT_TRUE(module.Gang().fitted);
    EXPECT_EQ(module.Socket().Chip(), nullptr);
    EXPECT_NE(module.Gang().Chip(3), nullptr);
    EXPECT_EQ(module.Gang().Chip(4), nullptr);
}

} // namespace
} // namespace velora
