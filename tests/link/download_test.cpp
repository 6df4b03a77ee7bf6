// SPDX-License-Identifier: GPL-3.0-or-later
#include "link/download.h"

#include "link/link_state.h"
#include "link/registers.h"
#include "link_fixture.h"
#include "support/recording_port.h"

#include <gtest/gtest.h>

#include <bit>
#include <random>

namespace velora {
namespace {

using test::LinkTest;

// Checks DownloadConfiguration from the library section to the simulated FPGA loader: which bytes
// arrive, which requests are refused, and the exact port writes of a transfer. A test writes a
// small library, downloads a section by number, then looks at the loader's last image, the image
// class the module derived from it, and the state in Link. Refused requests must leave the current
// download number and the loader as they were. The section bodies are pseudo-random but fixed by
// their seed, so a failure can be repeated.
std::vector<uint8_t> PatternBody(size_t n, uint64_t seed)
{
    std::mt19937_64 rng(seed);
    std::vector<uint8_t> body(n);
    for (uint8_t& b : body)
        b = static_cast<uint8_t>(rng());
    return body;
}

TEST_F(LinkTest, DownloadRoundTripsTheImageBytesPaddedWithZeros)
{
    const auto body = PatternBody(6000, 7);
    const auto section = sim::TaggedImage("pins", body);
    WriteLibrary({{123, section}});
    // A stale shadow value, so that the 1 expected below can only come from the download itself.
    Link.RegisterShadow[RegBank] = 0x82;

    ASSERT_EQ(DownloadConfiguration(123), 1);
    const auto& loaded = module.Loader().LastImage();
    // The loader receives a full image whatever the section's length; the rest is filled with
    // zeros.
    ASSERT_EQ(loaded.size(), static_cast<size_t>(ConfigImageBits / 8));
    EXPECT_TRUE(std::equal(section.begin(), section.end(), loaded.begin()));
    EXPECT_TRUE(std::all_of(loaded.begin() + static_cast<long>(section.size()), loaded.end(),
                            [](uint8_t b) { return b == 0; }));
    EXPECT_STREQ(module.ImageClassName(), "pins");
    EXPECT_EQ(Link.CurrentDownloadNumber, 123);
    EXPECT_EQ(Link.RegisterShadow[RegBank], 1);
    EXPECT_EQ(module.NormalRegister(RegBank), 1);
}

TEST_F(LinkTest, ASectionLongerThanTheImageIsCutAtItsLength)
{
    // The body alone fills the image, so the tag in front makes the section longer and its last
    // bytes are dropped.
    auto section = sim::TaggedImage("pins", PatternBody(ConfigImageBits / 8, 3));
    WriteLibrary({{5, section}});
    ASSERT_EQ(DownloadConfiguration(5), 1);
    EXPECT_TRUE(std::equal(module.Loader().LastImage().begin(), module.Loader().LastImage().end(), section.begin()));
}

TEST_F(LinkTest, DownloadNumberAboveFourHundredIsRefusedWithoutTouchingThePort)
{
    test::RecordingPort strict;
    InstallPort(&strict);
    Link.CurrentDownloadNumber = 9;
    // 401 is the first number refused; 400 is accepted below.
    EXPECT_EQ(DownloadConfiguration(401), -1);
    EXPECT_TRUE(strict.Accesses().empty());
    EXPECT_TRUE(LogHas("DownNo is to big!"));
    EXPECT_EQ(Link.CurrentDownloadNumber, 9);
    InstallPort(&module);

    WriteLibrary({{400, sim::TaggedImage("pins")}});
    EXPECT_EQ(DownloadConfiguration(400), 1);
    EXPECT_EQ(Link.CurrentDownloadNumber, 400);
}

TEST_F(LinkTest, NotReadyForAShortSectionAMissingOneOrNoLibrary)
{
    Link.CurrentDownloadNumber = 9;
    EXPECT_EQ(DownloadConfiguration(3), -1); // no library file at all
    // Section 3 is one byte too short and section 6 just long enough. The directory covers entries
    // 0 to 6, so entry 40, at offset 8 * 40 + 2 = 322, lies past the end of this 67-byte file.
    WriteLibrary({{3, {'V', 'L', 'R', 'I'}}, {6, {1, 2, 3, 4, 5}}});
    EXPECT_EQ(DownloadConfiguration(3), -1);  // 4 bytes
    EXPECT_EQ(DownloadConfiguration(2), -1);  // no such section
    EXPECT_EQ(DownloadConfiguration(40), -1); // beyond the directory
    EXPECT_EQ(DownloadConfiguration(-1), -1);
    EXPECT_EQ(std::count(Log.Lines.begin(), Log.Lines.end(), "Not Ready!"), 5);
    EXPECT_EQ(Link.CurrentDownloadNumber, 9);
    EXPECT_EQ(module.Loader().Loads(), 0);

    EXPECT_EQ(DownloadConfiguration(6), 1); // 5 bytes is enough; untagged, so inert
    EXPECT_STREQ(module.ImageClassName(), "inert");
}

TEST_F(LinkTest, RegistersZeroToTwelveAnswerOnlyAsTheLoadedImageSays)
{
    EXPECT_EQ(ReadReg(0), 0xFF); // before any load
    WriteLibrary({{1, sim::TaggedImage("nosuchclass", PatternBody(64, 1))},
                  {2, PatternBody(200, 2)},
                  {3, sim::TaggedImage("pins")}});
    // An unknown class name and a section without a tag both give an inert image, whose register 0
    // reads 00h even after a write of FFh to register 1.
    for (const int n : {1, 2}) {
        ASSERT_EQ(DownloadConfiguration(n), 1);
        EXPECT_STREQ(module.ImageClassName(), "inert") << n;
        WriteReg(1, 0xFF);
        EXPECT_EQ(ReadReg(0), 0x00) << n;
    }
    ASSERT_EQ(DownloadConfiguration(3), 1);
    ResetProgrammer();
    EXPECT_EQ(ReadReg(0), 0x00); // every pin driven low
    WriteReg(0, 0xFF);           // released: the pull-down bias of the reset is off, they float high
    EXPECT_EQ(ReadReg(0), 0xFF);
}

TEST_F(LinkTest, DownloadStartsWithTheStartPulseAndEndsWithTheDataPortLow)
{
    WriteLibrary({{8, sim::TaggedImage("pins")}});
    // Switched on just before the download, so that writes[0] is its first port write.
    module.Record().Enable(sim::EventKind::PortWrite);
    ASSERT_EQ(DownloadConfiguration(8), 1);
    std::vector<sim::Event> writes = module.Record().OfKind(sim::EventKind::PortWrite);
    ASSERT_GE(writes.size(), 4u);
    EXPECT_EQ(writes[0].a, 0x378u);
    EXPECT_EQ(writes[0].b, 0x80u);
    EXPECT_EQ(writes[1].a, 0x37Au);
    EXPECT_EQ(writes[1].b, 0x01u);
    EXPECT_EQ(writes[2].a, 0x37Au);
    EXPECT_EQ(writes[2].b, 0x00u);
    // 'V' = 56h, least significant bit first: 0, 1, 1, 0 ...
    EXPECT_EQ(writes[3].b, 0x00u);
    // Ends the first bit. A 0 bit is written as 00h, 80h and a 1 bit as 81h, 01h, 80h, so the next
    // three writes are the second bit of 56h.
    EXPECT_EQ(writes[4].b, 0x80u);
    EXPECT_EQ(writes[5].b, 0x81u);
    EXPECT_EQ(writes[6].b, 0x01u);
    EXPECT_EQ(writes[7].b, 0x80u);
    // The bit stream: two or three writes per bit, then 00h and the RegBank frame.
    size_t ones = 0;
    for (const uint8_t b : module.Loader().LastImage())
        ones += static_cast<size_t>(std::popcount(b));
    // Three writes for the start pulse, two per bit and one more per set bit, one for the closing
    // 00h and three for the RegBank frame.
    ASSERT_EQ(writes.size(), 3 + 2u * ConfigImageBits + ones + 1 + 3);
    const size_t end = writes.size();
    EXPECT_EQ(writes[end - 5].b, 0x80u);
    EXPECT_EQ(writes[end - 4].b, 0x00u);
    EXPECT_EQ(writes[end - 3].b, 0x40u | RegBank);
}

} // namespace
} // namespace velora
