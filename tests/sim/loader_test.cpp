// SPDX-License-Identifier: GPL-3.0-or-later
#include "link/registers.h"
#include "sim/config_loader.h"
#include "sim/image_registry.h"
#include "sim/sim_module.h"
#include "support/program_fixture.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

namespace velora {
namespace {

using sim::kConfigBits;

// Feeds configuration bits to the simulated module through ports 0x378 and 0x37A and checks when
// an image is loaded. The fixture's helpers must run in order: the start pulse first, then the
// bits, since a clocked stream without the pulse loads nothing. The registry tests need no module;
// they turn tagged byte vectors straight into image objects and check which class results.
class SimLoader : public test::ProgramTest {
protected:
    // The configuration protocol as the FPGA's data sheet has it: a start pulse
    // on control bit 0, then one bit per falling clock edge.
    void Start()
    {
        module.Out(0x378, 0x80);
        module.Out(0x37A, 0x01);
        module.Out(0x37A, 0x00);
    }
    // Bits leave each byte lowest first, so 0x12 goes out as 0,1,0,0,1,0,0,0. Positions past the
    // end of the vector are sent as zeros, which lets a short tagged image fill a whole
    // configuration.
    void SendBits(const std::vector<uint8_t>& bytes, int bits)
    {
        for (int i = 0; i < bits; ++i) {
            const bool one =
                static_cast<size_t>(i / 8) < bytes.size() && ((bytes[static_cast<size_t>(i / 8)] >> (i % 8)) & 1);
            // Bit 7 is the clock: this write drops it and presents the data bit at once, and the
            // next raises it again for the following falling edge.
            module.Out(0x378, one ? 0x01 : 0x00);
            module.Out(0x378, 0x80);
        }
    }
};

TEST_F(SimLoader, DecodesTheBitStreamIntoTheImageAndLoadsItsClass)
{
    auto bytes = sim::TaggedImage("pins", std::vector<uint8_t>{0x12, 0x80, 0xFF});
    Start();
    SendBits(bytes, kConfigBits);
    ASSERT_EQ(module.Loader().Loads(), 1);
    const auto& image = module.Loader().LastImage();
    ASSERT_EQ(image.size(), static_cast<size_t>(kConfigBits / 8));
    EXPECT_TRUE(std::equal(bytes.begin(), bytes.end(), image.begin()));
    EXPECT_STREQ(module.ImageClassName(), "pins");
}

TEST_F(SimLoader, AnIncompleteConfigurationLeavesTheFpgaCleared)
{
    module.LoadImage(sim::CreateInertImage());
    EXPECT_EQ(ReadReg(3), 0x00);
    Start();
    EXPECT_EQ(module.Image(), nullptr); // the start pulse clears it
    // Two bits short, so the single extra bit from the first frame byte still leaves the stream
    // one short of a load.
    SendBits(sim::TaggedImage("pins"), kConfigBits - 2);
    // The first frame byte lowers the resting clock: one more bit. Later frames
    // keep the clock low and pass by.
    WriteReg(0, 0x55);
    WriteReg(0, 0x55);
    EXPECT_EQ(module.Image(), nullptr);
    // With no image the register reads 0xFF, whereas the inert image gave 0x00 above.
    EXPECT_EQ(ReadReg(3), 0xFF);
    EXPECT_EQ(module.Loader().Loads(), 0);
}

TEST_F(SimLoader, ClockWithoutAStartPulseLoadsNothing)
{
    SendBits(sim::TaggedImage("pins"), kConfigBits);
    EXPECT_EQ(module.Loader().Loads(), 0);
    EXPECT_EQ(module.Image(), nullptr);
}

TEST(ImageRegistry, EveryClassHasAUniqueNameAndMakesItself)
{
    std::set<std::string> names;
    for (const sim::ImageClass& c : sim::ImageClasses()) {
        // The insert reports false for a name already in the set, which exposes duplicates.
        EXPECT_TRUE(names.insert(c.name).second) << c.name;
        EXPECT_LE(std::string(c.name).size(), sim::kMaxImageClassName);
        const auto image = sim::TaggedImage(c.name);
        auto made = sim::CreateImage(image);
        ASSERT_NE(made, nullptr);
        EXPECT_STREQ(made->ClassName(), c.name);
        EXPECT_GE(sim::ImageClassIndex(image), 0);
    }
}

TEST(ImageRegistry, MissingOrMalformedTagsGiveTheInertImage)
{
    const std::vector<std::vector<uint8_t>> bad = {
        {},
        {'V', 'L', 'R', 'I', 'M', 'G', ':'},
        {'V', 'L', 'R', 'I', 'M', 'G', ':', 0},
        {'V', 'L', 'R', 'I', 'M', 'G', ':', 'p', 'i', 'n', 's'}, // no NUL
        {'v', 'l', 'r', 'i', 'm', 'g', ':', 'p', 'i', 'n', 's', 0},
        {'V', 'L', 'R', 'I', 'M', 'G', ':', 'p', ' ', 's', 0},
        {'V', 'L', 'R', 'I', 'M', 'G', ':', 'p', '.', 's', 0},
        sim::TaggedImage("nosuch"),
        sim::TaggedImage(std::string(40, 'p')),
    };
    for (const auto& image : bad) {
        EXPECT_EQ(sim::ImageClassIndex(image), -1);
        EXPECT_STREQ(sim::CreateImage(image)->ClassName(), "inert");
    }
    // The payload bytes 1 and 2 must not leak into the class name.
    EXPECT_EQ(sim::ImageTagClass(sim::TaggedImage("pins", std::vector<uint8_t>{1, 2})), "pins");
    EXPECT_EQ(sim::ImageTagClass(sim::TaggedImage("eprom-8_x")), "eprom-8_x");
}

} // namespace
} // namespace velora
