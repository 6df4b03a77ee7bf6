// SPDX-License-Identifier: GPL-3.0-or-later
//
// Walks the simulator's family list: the image classes each family brings, and
// which family's chip factory serves each device of the demo library.
#include "core/config_options.h"
#include "device/device_record.h"
#include "device/library.h"
#include "shell/program_state.h"
#include "sim/device_chips.h"
#include "sim/image_registry.h"
#include "sim/sim_family.h"
#include "sim/sim_module.h"
#include "support/fake_window.h"

#include <gtest/gtest.h>

#include <map>
#include <set>
#include <string>
#include <vector>

namespace velora {
namespace {

TEST(SimRegistry, EveryImageClassHasOneFamilyAndItsFactoryMakesThatClass)
{
    std::set<std::string> families;
    std::vector<const sim::ImageClass*> walked;
    std::map<std::string, std::string> familyOfClass;
    for (const sim::SimFamily* family : sim::SimFamilies()) {
        ASSERT_NE(family, nullptr);
        EXPECT_TRUE(families.insert(family->name).second) << family->name;
        EXPECT_TRUE(!family->imageClasses.empty() || family->makeChip) << family->name << " brings nothing";
        for (const sim::ImageClass& c : family->imageClasses) {
            const auto [at, added] = familyOfClass.emplace(c.name, family->name);
            EXPECT_TRUE(added) << c.name << " of " << family->name << " is also a class of " << at->second;
            ASSERT_NE(c.create, nullptr) << c.name;
            const auto image = c.create(sim::TaggedImage(c.name));
            ASSERT_NE(image, nullptr) << c.name;
            EXPECT_STREQ(image->ClassName(), c.name) << family->name;
            walked.push_back(&c);
        }
    }
    // The registry's classes are the families' own, in list order: the index
    // the Download record carries is a position in this walk.
    const auto classes = sim::ImageClasses();
    ASSERT_EQ(classes.size(), walked.size());
    for (size_t i = 0; i < walked.size(); ++i) {
        EXPECT_STREQ(classes[i].name, walked[i]->name);
        EXPECT_EQ(sim::ImageClassIndex(sim::TaggedImage(walked[i]->name)), static_cast<int>(i));
    }
}

#ifdef VELORA_DEMO_LIBRARY_DIR
// The class named by the tag of image section `number`, empty without one.
std::string ImageClassOfSection(int number)
{
    const uint32_t size = OpenLibrarySection(number);
    std::vector<uint8_t> head;
    for (uint32_t i = 0; i < size && i < 64; ++i)
        head.push_back(LibraryByte(i));
    return std::string(sim::ImageTagClass(head));
}

const sim::SimFamily* FamilyOfClass(const std::string& name)
{
    for (const sim::SimFamily* family : sim::SimFamilies())
        for (const sim::ImageClass& c : family->imageClasses)
            if (name == c.name)
                return family;
    return nullptr;
}

class SimRegistryDemo : public ::testing::Test {
protected:
    SimRegistryDemo()
    {
        ResetProgramState();
        Config.LibraryPath = VELORA_DEMO_LIBRARY_DIR;
    }
    ~SimRegistryDemo() override { ResetProgramState(); }

    test::FakeWindow window;
};

// Each device gets its chip from exactly one family, the chip fits the socket,
// and the device's image belongs to that family or is the module's pin image.
TEST_F(SimRegistryDemo, EveryDemoDeviceGetsAChipFromExactlyOneFamily)
{
    std::vector<DeviceListEntry> entries;
    for (int kind : {KindEprom, KindPld, KindMicro, KindProm})
        AppendDeviceList(kind, entries, 2500);
    ASSERT_FALSE(entries.empty());
    std::set<const sim::SimFamily*> serving;
    for (const DeviceListEntry& e : entries) {
        ASSERT_TRUE(ApplyDeviceRecord(e));
        const std::string device = Device.ManufacturerName + " " + Device.DeviceName;
        const sim::SimFamily* server = nullptr;
        int servers = 0;
        for (const sim::SimFamily* family : sim::SimFamilies())
            if (family->makeChip && family->makeChip(Device)) {
                server = family;
                ++servers;
            }
        ASSERT_EQ(servers, 1) << device;
        serving.insert(server);

        sim::SimModule module;
        EXPECT_EQ(sim::InsertChipsForDevice(module, Device), 1) << device << ": the chip does not fit the socket";

        const std::string imageClass = ImageClassOfSection(Device.DownloadNumber);
        const sim::SimFamily* owner = FamilyOfClass(imageClass);
        ASSERT_NE(owner, nullptr) << device << ": image " << Device.DownloadNumber << " has no known class";
        EXPECT_TRUE(owner == server || imageClass == "pins")
            << device << " gets its chip from " << server->name << " but loads " << imageClass << " of " << owner->name;
    }
    // A registered chip factory serves some device of the demo library.
    for (const sim::SimFamily* family : sim::SimFamilies()) {
        if (family->makeChip) {
            EXPECT_TRUE(serving.count(family)) << family->name << " serves no demo device";
        }
    }
}
#endif

} // namespace
} // namespace velora
