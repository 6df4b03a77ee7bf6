// SPDX-License-Identifier: GPL-3.0-or-later
#include "buffer/pof_file.h"

#include "buffer/fuse_map.h"
#include "buffer_fixture.h"
#include "data_file_support.h"
#include "support/temp_dir.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

namespace velora {
namespace {

using test::BufferTest;
using test::FailingSink;
using test::GetBufferBytes;
using test::PutBufferBytes;
using test::RandomBytes;
using test::StringSink;
using test::TempDir;

// Checks POF saving and loading against the buffer: small helpers build packets by hand, and the
// fixture runs them through a memory source or captures a save in a string. Saved files are
// checked at fixed byte offsets and read back into a cleared buffer, while handmade and damaged
// files are loaded and judged by the bytes they leave behind. Device and Buffer are shared
// globals, so a test sets the device size and word width before saving.
const std::vector<uint8_t> kHeader = {'P', 'O', 'F', 0, 0, 0, 1, 0, 3, 0, 0, 0};

// Low byte first; bits above the sixteenth are dropped, which AppendU32 relies on when it passes
// the upper half separately.
void AppendU16(std::vector<uint8_t>& out, uint32_t v)
{
    out.push_back(static_cast<uint8_t>(v));
    out.push_back(static_cast<uint8_t>(v >> 8));
}

void AppendU32(std::vector<uint8_t>& out, uint32_t v)
{
    AppendU16(out, v & 0xFFFF);
    AppendU16(out, v >> 16);
}

// The head is six bytes, a 16-bit tag and a 32-bit data length; the offset sums in the tests count
// it as 6.
std::vector<uint8_t> Packet(uint16_t tag, const std::vector<uint8_t>& data)
{
    std::vector<uint8_t> out;
    AppendU16(out, tag);
    AppendU32(out, static_cast<uint32_t>(data.size()));
    out.insert(out.end(), data.begin(), data.end());
    return out;
}

// The body has 12 bytes ahead of the fuse data: start, a zero word, count and flags. With flags 1
// the data is packed bits, with flags 0 one character per fuse.
std::vector<uint8_t> FusePacket(uint32_t start, uint32_t count, uint16_t flags, const std::string& data)
{
    std::vector<uint8_t> body;
    AppendU32(body, start);
    AppendU16(body, 0);
    AppendU32(body, count);
    AppendU16(body, flags);
    body.insert(body.end(), data.begin(), data.end());
    return Packet(PofTagFuseList, body);
}

std::vector<uint8_t> File(std::initializer_list<std::vector<uint8_t>> packets)
{
    std::vector<uint8_t> out = kHeader;
    for (const auto& p : packets)
        out.insert(out.end(), p.begin(), p.end());
    return out;
}

// Reads a little-endian value from its top byte down. The cast to uint8_t keeps bytes from 0x80 up
// from sign-extending into the result; the caller must make sure four bytes exist at the offset.
uint32_t U32At(const std::string& text, size_t at)
{
    uint32_t v = 0;
    for (int i = 3; i >= 0; --i)
        v = v << 8 | static_cast<uint8_t>(text[at + static_cast<size_t>(i)]);
    return v;
}

class PofFileTest : public BufferTest {
protected:
    int Load(const std::vector<uint8_t>& bytes)
    {
        MemorySource source(bytes);
        return LoadPofFile(source);
    }
    // A failed save is recorded but does not stop the test, so the returned text may then be
    // incomplete.
    std::string Save()
    {
        StringSink sink;
        EXPECT_EQ(SavePofFile(sink), 1);
        return sink.text;
    }

    TempDir dir;
};

TEST_F(PofFileTest, PldMapIsOnePacketOfItsBytesAndLoadsBack)
{
    Device.DeviceKind = KindPld;
    Device.DeviceName = "GAL16V8";
    Device.DeviceSize = 2194;
    std::vector<uint8_t> map = RandomBytes(275, 11);
    // 2194 fuses fill 274 bytes and two bits of the last one; the six bits beyond the device are
    // cleared so whole bytes can be compared.
    map[274] &= 0x03;
    std::memcpy(Buffer.BufferWindow, map.data(), map.size());
    const std::string text = Save();
    // Header, name packet with its terminating NUL, fuse packet of 12 + 275 bytes, and an end
    // packet with two data bytes.
    ASSERT_EQ(text.size(), 12u + 6 + 8 + 6 + 287 + 8);
    EXPECT_EQ(std::string(text, 0, 12), std::string(kHeader.begin(), kHeader.end()));
    EXPECT_EQ(std::string(text, 12, 14), std::string("\x02\x00\x08\x00\x00\x00GAL16V8\x00", 14));
    // The fuse packet begins at 12 + 14 = 26, so its length is at 28, start at 32, count at 38,
    // flags at 42 and data at 44.
    EXPECT_EQ(text[26], 17);
    EXPECT_EQ(U32At(text, 28), 287u);
    EXPECT_EQ(U32At(text, 32), 0u);
    EXPECT_EQ(U32At(text, 38), 2194u);
    EXPECT_EQ(text[42], 1);
    EXPECT_EQ(std::string(text, 44, 275), std::string(map.begin(), map.end()));
    EXPECT_EQ(std::string(text, 319), std::string("\x08\x00\x02\x00\x00\x00\x00\x00", 8));

    const std::string path = dir.File("map.pof");
    ASSERT_EQ(SavePofFile(path), 1);
    // Wiping the map first means the final comparison can only succeed with bytes taken from the
    // file.
    std::memset(Buffer.BufferWindow, 0, 300);
    ASSERT_EQ(LoadPofFile(path), 1);
    EXPECT_EQ(GetBufferBytes(0, 275), map);
}

TEST_F(PofFileTest, ByteAndWordDevicesCarryAllTheirData)
{
    Device.DeviceName = "27C64";
    Device.DeviceSize = 0x2000;
    std::string text = Save();
    EXPECT_EQ(U32At(text, 12 + 6 + 6 + 2), 0x200Cu);
    // The count is in fuses, not bytes: 0x2000 bytes times 8 bits is 0x10000.
    EXPECT_EQ(U32At(text, 12 + 6 + 6 + 6 + 6), 0x10000u);

    // 96K words: 192 KB over three pages.
    Device.DeviceName = "27C4096";
    Device.DeviceSize = 0x18000;
    Device.WordWidth = 16;
    const std::vector<uint8_t> bytes = RandomBytes(0x30000, 12);
    PutBufferBytes(0, bytes);
    text = Save();
    // The longer name moves the packet by two bytes. 0x18000 words of 16 bits make 0x180000 fuses.
    EXPECT_EQ(U32At(text, 12 + 6 + 8 + 6 + 6), 0x180000u);
    const std::string path = dir.File("words.pof");
    ASSERT_EQ(SavePofFile(path), 1);
    ASSERT_EQ(FillBuffer(0, 0x2FFFF, 0), 1);
    ASSERT_EQ(LoadPofFile(path), 1);
    EXPECT_TRUE(GetBufferBytes(0, bytes.size()) == bytes);
}

TEST_F(PofFileTest, EndPacketStopsTheReading)
{
    // Had the loader gone on past the end packet, byte 0 would hold 0x12.
    ASSERT_EQ(Load(File({Packet(PofTagEnd, {0, 0}), FusePacket(0, 8, 1, "\x12")})), 1);
    EXPECT_EQ(Buffer.BufferWindow[0], 0xFF);
}

TEST_F(PofFileTest, FuseCharactersAreInverted)
{
    // Fuse 9 is bit 1 of byte 1 and starts set, fuse 10 is bit 2 and starts clear, so both
    // characters must change something: 0x02 becomes 0x04.
    std::memset(Buffer.BufferWindow, 0x02, 4);
    ASSERT_EQ(Load(File({Packet(2, {'X', 0}), FusePacket(9, 2, 0, "10")})), 1);
    EXPECT_EQ(GetBufferBit(9), 0);
    EXPECT_EQ(GetBufferBit(10), 1);
    EXPECT_EQ(Buffer.BufferWindow[1], 0x04);
}

TEST_F(PofFileTest, ArrayPacketsOfBytesAndWordsWithTheirMask)
{
    // Rows 1-2 of 3 columns: units 3 to 8.
    std::vector<uint8_t> body;
    // Row 1 times 3 columns gives first unit 3. The fifth value is the mask and the last selects
    // bytes (0) or words (1).
    for (uint32_t v : {1u, 0u, 2u, 3u, 0x0Fu, 0u})
        AppendU16(body, v);
    for (uint8_t b = 0xA1; b <= 0xA6; ++b)
        body.push_back(b);
    std::vector<uint8_t> words;
    for (uint32_t v : {1u, 0u, 2u, 3u, 0x0FF0u, 1u})
        AppendU16(words, v);
    for (uint32_t w = 0x1234; w < 0x1234 + 6; ++w)
        AppendU16(words, w);
    std::memset(Buffer.BufferWindow, 0, 32);
    ASSERT_EQ(Load(File({Packet(PofTagArray, body)})), 1);
    // 0xA1 to 0xA6 masked with 0x0F leave 1 to 6; the zeros on either side show that neighbouring
    // units stay untouched.
    EXPECT_EQ(GetBufferBytes(2, 8), (std::vector<uint8_t>{0, 1, 2, 3, 4, 5, 6, 0}));
    ASSERT_EQ(Load(File({Packet(PofTagArray, words)})), 1);
    // 0x1234 and 0x1239 both give 0x0230 under the mask 0x0FF0.
    EXPECT_EQ(Buffer.BufferWindowWords[3], 0x0230);
    EXPECT_EQ(Buffer.BufferWindowWords[8], 0x0230);
    EXPECT_EQ(Buffer.BufferWindowWords[9], 0);
}

TEST_F(PofFileTest, FailuresAreReported)
{
    EXPECT_EQ(LoadPofFile(dir.File("missing.pof")), -1);
    EXPECT_EQ(Log.Lines[Log.Lines.size() - 2], "Unable to open.");
    EXPECT_EQ(Log.Lines.back(), " " + dir.File("missing.pof") + ": " + std::strerror(ENOENT));
    Device.DeviceSize = 0x2000;
    FailingSink sink(100);
    EXPECT_EQ(SavePofFile(sink), -1);
    EXPECT_EQ(Log.Lines.back(), "Disk write failure.");
    // At 16 bits per unit this is 2^33 fuses, more than the packet's 32-bit count can hold.
    Device.DeviceSize = 0x20000000;
    Device.WordWidth = 16;
    EXPECT_EQ(SavePofFile(dir.File("big.pof")), -1);
    EXPECT_EQ(Log.Lines[Log.Lines.size() - 2], "File is too large.");
    EXPECT_EQ(Log.Lines.back(), " " + dir.File("big.pof") + ": not written");
    EXPECT_FALSE(std::filesystem::exists(dir.File("big.pof")));
}

// One defect per file: a refused header, or packets whose lengths, counts and
// positions lie; none may read past its data, loop on or grow the buffer.
struct BrokenPofFile {
    const char* name;
    int result;
    std::vector<uint8_t> firstBytes; // buffer bytes 0.. after the load
};

class BrokenPofFileTest : public PofFileTest, public ::testing::WithParamInterface<BrokenPofFile> {};

TEST_P(BrokenPofFileTest, IsRefusedOrReadWithinItsData)
{
    const BrokenPofFile& p = GetParam();
    const std::string path = std::string(VELORA_TEST_DATA) + "/pof-broken/" + p.name;
    // Loading a missing file also returns -1, which could be mistaken for a refused header.
    ASSERT_TRUE(std::filesystem::exists(path)) << path;
    ASSERT_EQ(LoadPofFile(path), p.result);
    if (p.result == -1) {
        EXPECT_EQ(Log.Lines.back(), "Invalid HEADER!");
    }
    // A huge start or count must not add pages.
    EXPECT_EQ(Buffer.PageCount, 1);
    // 0xFF marks a byte the load left alone, so a trailing 0xFF in a case shows where storing
    // stopped.
    EXPECT_EQ(GetBufferBytes(0, p.firstBytes.size()), p.firstBytes);
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(Corpus, BrokenPofFileTest, ::testing::Values(
    BrokenPofFile{"not-pof.pof",               -1, {0xFF}},
    BrokenPofFile{"too-short.pof",             -1, {0xFF}},
    BrokenPofFile{"empty.pof",                 -1, {0xFF}},
    BrokenPofFile{"length-wraps.pof",           1, {0xFF, 0xFF}},
    BrokenPofFile{"length-past-file.pof",       1, {0x11, 0x22, 0x33, 0xFF}},
    BrokenPofFile{"count-huge.pof",             1, {0xFA, 0xFF}},
    BrokenPofFile{"start-huge.pof",             1, {0xFF}},
    BrokenPofFile{"array-huge.pof",             1, {0xFF}},
    BrokenPofFile{"array-zero-columns.pof",     1, {0xFF}},
    BrokenPofFile{"truncated-packet-head.pof",  1, {0xFF}}),
    [](const ::testing::TestParamInfo<BrokenPofFile>& param) {
        // GoogleTest accepts only letters, digits and underscores here, so "not-pof.pof" becomes
        // "not_pof".
        std::string name = param.param.name;
        std::replace(name.begin(), name.end(), '-', '_');
        return name.substr(0, name.find('.'));
    });
// clang-format on

} // namespace
} // namespace velora
