// SPDX-License-Identifier: GPL-3.0-or-later
#include "buffer/jedec_file.h"

#include "buffer/fuse_map.h"
#include "buffer_fixture.h"
#include "data_file_support.h"
#include "support/temp_dir.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <filesystem>
#include <regex>
#include <string>
#include <vector>

namespace velora {
namespace {

using test::BufferTest;
using test::FailingSink;
using test::PackageWithPins;
using test::ReadFileBytes;
using test::StringSink;
using test::TempDir;

// Tests the loading and saving of JEDEC fuse files: text becomes bits in the buffer window and
// characters in the test vector list, and those become text again. JedecFileTest sets up a device
// and wraps load, save and read-back. Its outputs are members that keep their values from one load
// to the next within a test, as do the window, the vector list and the log. Expected values come
// from literals or from the regex parser and checksum helpers below, so a mistake shared by the
// reader and writer still shows. Two parameterized suites run the reader over data files, one set
// well formed and one with defects.
std::string ReadText(const std::string& path)
{
    const std::vector<uint8_t> bytes = ReadFileBytes(path);
    return std::string(bytes.begin(), bytes.end());
}

// An independent reading of the fuse lists of a file, for comparison: the
// default field, then every L field's 0s and 1s.
std::vector<int> ParseFuses(const std::string& text, size_t fuseCount)
{
    std::smatch m;
    int fill = 0;
    // The star ties F to the start of a field. Without it, the "F1" inside a "*QF10*" field would
    // pass for a default of 1.
    if (std::regex_search(text, m, std::regex(R"(\*\s*F([01]))")))
        fill = m[1] == "1";
    std::vector<int> fuses(fuseCount, fill);
    // The lookahead leaves the closing star unread, because that star also opens the next field.
    // If the match consumed it, the second of two adjacent L fields would be skipped.
    const std::regex field(R"(\*\s*L(\d+)\s+([^*]*)(?=\*))");
    for (auto it = std::sregex_iterator(text.begin(), text.end(), field); it != std::sregex_iterator(); ++it) {
        // The start number is decimal, so "00008" is fuse 8. The index then advances only on 0 and
        // 1, so line ends inside a long list cost no fuse, and at() throws if a list runs past
        // fuseCount.
        size_t fuse = std::stoul((*it)[1]);
        for (char c : (*it)[2].str())
            if (c == '0' || c == '1')
                fuses.at(fuse++) = c - '0';
    }
    return fuses;
}

// The standard JEDEC fuse checksum: the 16-bit sum of the bytes that the fuses
// form, least significant fuse first, the last byte completed with 0s.
uint32_t StandardFuseChecksum(const std::vector<int>& fuses)
{
    uint32_t sum = 0;
    for (size_t i = 0; i < fuses.size(); i += 8) {
        uint32_t byte = 0;
        // The second bound completes a short last byte with 0s. With 10 fuses 1010000011, the
        // first byte is 1 + 4 = 0x05, the second takes just two fuses and is 0x03, and the sum is
        // 8.
        for (size_t k = 0; k < 8 && i + k < fuses.size(); ++k)
            byte |= uint32_t(fuses[i + k]) << k;
        sum += byte;
    }
    return sum & 0xFFFF;
}

// The C field the file states.
uint32_t StatedChecksum(const std::string& text)
{
    std::smatch m;
    // Exactly four hex digits must stand between the "C" and the next star, and the "C" must open
    // a field. Without such a field the result is 0x10000, one more than four digits can state, so
    // it cannot equal a real checksum.
    if (!std::regex_search(text, m, std::regex(R"(\*\s*C([0-9A-Fa-f]{4})\s*\*)")))
        return 0x10000;
    return static_cast<uint32_t>(std::stoul(m[1], nullptr, 16));
}

// The leading space is part of the logged line. The tests compare whole lines, so the text must
// match the reader's message exactly.
constexpr char kJedecCutShort[] = " No end of transmission (ETX) in the file: it may be cut short.";

class JedecFileTest : public BufferTest {
protected:
    // The window is zeroed so that a fuse no test has set reads as 0. The writer test relies on
    // this: it sets four fuses and expects the others as "0". A test for another device calls
    // UsePld again, which changes the device and range but clears neither the window nor the
    // vectors.
    void SetUp() override
    {
        BufferTest::SetUp();
        std::memset(Buffer.BufferWindow, 0, kWindowMoveBytes);
        UsePld(2194, 32, 20);
    }

    // Describes a device by its fuse count, fuses per written line and pin count. The name stays
    // the same for every size.
    void UsePld(uint32_t fuses, uint32_t perLine, int pins)
    {
        Device.DeviceKind = KindPld;
        Device.DeviceName = "GAL16V8";
        Device.DeviceSize = fuses;
        Device.ProductTermSize = perLine;
        Device.PackageIndex = PackageWithPins(pins);
        Config.BufferStart = 0;
        // The end is inclusive. For 2194 fuses it is 274, the partial byte that holds fuses 2192
        // and 2193. For a multiple of 8 it lies one byte past the map: 2048 / 8 = 256, while the
        // last fuse is in byte 255.
        Config.BufferEnd = fuses / 8;
    }

    // Loads from memory, so a test can spell out the file's characters. The results go to the
    // fixture's fileChecksum and blowCount, and the return value is 1 on success and -1 on
    // refusal.
    int Load(const std::string& text)
    {
        MemorySource source({reinterpret_cast<const uint8_t*>(text.data()), text.size()});
        return LoadJedecFile(source, fileChecksum, blowCount);
    }
    // The check on the result is EXPECT, not ASSERT, because GoogleTest's fatal assertions work
    // only in functions that return void.
    std::string Save()
    {
        StringSink sink;
        EXPECT_EQ(SaveJedecFile(sink, Buffer.VectorBuffer[kVectorTestList]), 1);
        return sink.text;
    }
    // Reads the map back one bit at a time: fuse i is bit i % 8 of byte i / 8, least significant
    // bit first.
    std::vector<int> MapFuses(size_t n)
    {
        std::vector<int> fuses(n);
        for (size_t i = 0; i < n; ++i)
            fuses[i] = GetBufferBit(static_cast<uint32_t>(i));
        return fuses;
    }
    // Vectors lie end to end in the list, one character per pin, so the index counts from 0: V0001
    // is index 0. The pin count must be that of the device loaded, or the slices fall across two
    // vectors.
    std::string Vector(size_t index, size_t pins)
    {
        const auto& list = Buffer.VectorBuffer[kVectorTestList];
        return std::string(list.begin() + index * pins, list.begin() + (index + 1) * pins);
    }

    // Both outputs start at a value that gives away a load which does not write them. As a fuse
    // count, 0xDEAD is 57005, more than the largest device here (15200 fuses) can reach.
    uint32_t fileChecksum = 0xDEAD;
    uint32_t blowCount = 0xDEAD;
    TempDir dir;
};

TEST_F(JedecFileTest, DefaultOneThenAFuseList)
{
    ASSERT_EQ(Load("\x02*F1*L00000 0101*\x03"), 1);
    std::vector<int> expected(2194, 1);
    expected[0] = expected[2] = 0;
    EXPECT_EQ(MapFuses(2194), expected);
    // Of 2194 fuses set by the default, the list turns two back to 0, which leaves 2192.
    EXPECT_EQ(blowCount, 2192u);
    // The file has no C field, and the load reports that as 0.
    EXPECT_EQ(fileChecksum, 0u);
    // Only real fuses: fuses 2192 and 2193 are bits 0 and 1 of byte 274.
    EXPECT_EQ(Buffer.BufferWindow[274], 0x03);
    EXPECT_EQ(BufferChecksum(0, 2194 / 8) & 0xFFFF, StandardFuseChecksum(expected));

    // A map that ends on a byte boundary leaves the byte after it alone.
    UsePld(2048, 32, 20);
    Buffer.BufferWindow[256] = 0x5A;
    ASSERT_EQ(Load("*F1*L00000 0*"), 1);
    // Byte 256 is the first past the 2048 fuses. The expected 0 shows that the load clears the old
    // 0x5A there and that the F1 default does not reach it.
    EXPECT_EQ(Buffer.BufferWindow[256], 0x00);
    EXPECT_EQ(Buffer.BufferWindow[255], 0xFF);
}

TEST_F(JedecFileTest, WithoutDefaultFieldTheMapStartsCleared)
{
    // The window starts full of 1s, so the zeros expected below can only come from the load
    // clearing it. The 300 bytes reach past the 275 that the map takes.
    std::fill(Buffer.BufferWindow, Buffer.BufferWindow + 300, 0xFF);
    ASSERT_EQ(Load("*QF2194*L00008 1*"), 1);
    std::vector<int> expected(2194, 0);
    expected[8] = 1;
    EXPECT_EQ(MapFuses(2194), expected);
    EXPECT_EQ(blowCount, 1u);
}

TEST_F(JedecFileTest, AFileWithoutFuseListIsRefusedAndLeavesTheMapCleared)
{
    std::fill(Buffer.BufferWindow, Buffer.BufferWindow + 300, 0xA5);
    // The F1 default alone does not make a fuse file: without an L field the load returns -1, and
    // the map must hold neither the default's 1s nor the old 0xA5 bytes.
    EXPECT_EQ(Load("\x02*F1*QF2194*C0000*\x03"), -1);
    EXPECT_EQ(Log.Lines.back(), "File type invalid.");
    EXPECT_TRUE(std::all_of(Buffer.BufferWindow, Buffer.BufferWindow + 275, [](uint8_t b) { return b == 0; }));
}

TEST_F(JedecFileTest, UserFieldOfTheCpldsLandsAtItsFuse)
{
    UsePld(15200, 80, 44);
    Device.AlgorithmNumber = 261;
    // With this algorithm number the E field begins at fuse 15072, so the digits 0110 set 15073
    // and 15074.
    ASSERT_EQ(Load("*L00000 1*E0110*"), 1);
    EXPECT_EQ(MapFuses(15076), [] {
        std::vector<int> v(15076, 0);
        v[0] = v[15073] = v[15074] = 1;
        return v;
    }());
    // Past DeviceSize an E field sets nothing.
    Device.AlgorithmNumber = 263;
    ASSERT_EQ(Load("*L00000 1*E1111*"), 1);
    // The one fuse counted is the L field's. Neither the four 1s of this E field nor the two that
    // the load before it set are left.
    EXPECT_EQ(blowCount, 1u);
}

TEST_F(JedecFileTest, FieldsAreFoundWhereTheyBeginWithLfLineEnds)
{
    // The start number ends at a line feed; the "C" and the digits in the vector
    // are no checksum field.
    ASSERT_EQ(Load("\x02\n*F0\n*L00000\n0111\n*V0001 HHHLLLL0000NNNNC0101*\n*C0007\n*\x03"), 1);
    EXPECT_EQ(MapFuses(4), (std::vector<int>{0, 1, 1, 1}));
    // The value is the one stated in the file, not one worked out from the map: fuses 0111 form
    // the byte 0x0E, which is 14. Had the tail of the vector been taken for the field, the result
    // would be 0x0101.
    EXPECT_EQ(fileChecksum, 7u);
    EXPECT_EQ(Vector(0, 20), "HHHLLLL0000NNNNC0101");
}

TEST_F(JedecFileTest, VectorsAreCutOrCompletedToThePinCountAndBoundedByTheList)
{
    // The first vector has 4 characters and is filled with N up to 20. The second has 30 and loses
    // the last 10, which would otherwise run on into the place of a third vector; position 40 is
    // therefore checked to be 0.
    ASSERT_EQ(Load("*L0 1*\r\nV0001 0101*\r\nV0002 " + std::string(30, 'H') + "*\r\n"), 1);
    EXPECT_EQ(Vector(0, 20), "0101NNNNNNNNNNNNNNNN");
    EXPECT_EQ(Vector(1, 20), std::string(20, 'H'));
    EXPECT_EQ(Buffer.VectorBuffer[kVectorTestList][40], 0);

    // 24 pins: room for 2730 vectors; the rest are dropped.
    UsePld(5892, 44, 24);
    std::string text = "*L0 1*\n";
    // Vector 2730 alone is made of 1s, so that the last one kept can be told from its neighbours.
    // It has index 2729 and fills positions 65496 to 65519; from 65520 on the list must stay 0.
    for (int v = 1; v <= 3000; ++v)
        text += FormatText("V%04d %s*\n", v, v == 2730 ? "111111111111111111111111" : "000000000000000000000000");
    ASSERT_EQ(Load(text), 1);
    const auto& list = Buffer.VectorBuffer[kVectorTestList];
    EXPECT_EQ(Vector(2729, 24), std::string(24, '1'));
    EXPECT_EQ(list[2730 * 24], 0);
    EXPECT_TRUE(std::all_of(list.begin() + 2730 * 24, list.end(), [](uint8_t b) { return b == 0; }));
}

TEST_F(JedecFileTest, WritesTheHeaderFuseLinesVectorsAndChecksum)
{
    UsePld(10, 4, 20);
    // Fuses 0 and 2 give byte 0 the value 0x05, and fuses 8 and 9 give byte 1 the value 0x03,
    // hence C0008 at the end. With 4 fuses to a line, the 10 fuses take lines at 0, 4 and 8, the
    // last of them only 2 long.
    SetBufferBit(0, 1);
    SetBufferBit(2, 1);
    SetBufferBit(8, 1);
    SetBufferBit(9, 1);
    auto& list = Buffer.VectorBuffer[kVectorTestList];
    const std::string v1 = "0101010101HHHHLLLLNN";
    const std::string v2 = "1111100000XXXXXCCCCN";
    std::copy(v1.begin(), v1.end(), list.begin());
    std::copy(v2.begin(), v2.end(), list.begin() + 20);
    // The "\x02" is a literal of its own because a hex escape takes in every hex digit that
    // follows: joined to "2.1t" it would read as \x022.
    EXPECT_EQ(Save(), "\x02"
                      "2.1t Version Velora\r\n\r\nPart mode GAL16V8\r\n*\r\nQP20*\r\nQF10*\r\nQV2*\r\nF0*\r\n"
                      "L00000 1010*\r\nL00004 0000*\r\nL00008 11*\r\n"
                      "V00001 0101010101HHHHLLLLNN*\r\nV00002 1111100000XXXXXCCCCN*\r\n"
                      "C0008*\r\n\x03");
}

TEST_F(JedecFileTest, SixteenV8MapIsWrittenInLinesOf32AndReadsBack)
{
    std::vector<uint8_t> bytes = test::RandomBytes(275, 7);
    std::copy(bytes.begin(), bytes.end(), Buffer.BufferWindow);
    // Only bits 0 and 1 of the last byte are fuses. Random bits above them would enter the buffer
    // checksum but not the file, and the comparisons below would fail.
    Buffer.BufferWindow[274] &= 0x03;
    const std::vector<int> fuses = MapFuses(2194);
    const std::string path = dir.File("map.jed");
    ASSERT_EQ(SaveJedecFile(path, Buffer.VectorBuffer[kVectorTestList]), 1);
    const std::string text = ReadText(path);
    EXPECT_NE(text.find("\r\nL02144 "), std::string::npos);
    // 68 lines of 32 cover fuses 0 to 2175, so the last line starts at 2176 and holds 18 fuses.
    // The text searched for is 9 characters long, which puts its first fuse at last + 9 and the
    // closing star 18 further on.
    const size_t last = text.find("\r\nL02176 ");
    ASSERT_NE(last, std::string::npos);
    EXPECT_EQ(text.substr(last + 9, 19), std::string(text, last + 9, 18) + "*");
    EXPECT_EQ(text.find("L02208"), std::string::npos);
    EXPECT_EQ(StatedChecksum(text), StandardFuseChecksum(fuses));

    // Overwrites the map, so that the comparison after the load cannot pass on what the save left
    // in place.
    std::fill(Buffer.BufferWindow, Buffer.BufferWindow + 300, 0xFF);
    ASSERT_EQ(LoadJedecFile(path, fileChecksum, blowCount), 1);
    EXPECT_EQ(MapFuses(2194), fuses);
    EXPECT_EQ(fileChecksum, BufferChecksum(0, 2194 / 8) & 0xFFFF);
    EXPECT_EQ(blowCount, static_cast<uint32_t>(std::count(fuses.begin(), fuses.end(), 1)));
}

// Every field scan goes forward only: a long run of "*" (where each star could
// start a field) loads in time linear in its length, fields after it included.
TEST_F(JedecFileTest, ALongRunOfStarsLoadsInLinearTime)
{
    UsePld(16, 16, 20);
    for (const char* between : {"", " ", "\r\n"}) {
        std::string text = "\x02";
        for (int i = 0; i < 160000; ++i)
            text += std::string("*") + between;
        // The stated checksum need not fit the fuses, whose bytes 0x0F and 0x0F add up to 0x1E.
        // Reading back 8 shows that the C field after the stars was found.
        text += "L0 1111000011110000*C0008*\x03";
        const auto start = std::chrono::steady_clock::now();
        ASSERT_EQ(Load(text), 1);
        const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        // A scan that went on to the end of the run from each star would pass about 160000 *
        // 160000 / 2 = 12.8 thousand million stars, far too many for half a second.
        EXPECT_LT(seconds, 0.5) << "stars separated by \"" << between << "\"";
        EXPECT_EQ(fileChecksum, 0x0008u);
        EXPECT_EQ(blowCount, 8u);
    }
}

TEST_F(JedecFileTest, FailuresToOpenOrWriteAreReported)
{
    EXPECT_EQ(LoadJedecFile(dir.File("missing.jed"), fileChecksum, blowCount), -1);
    // A failed open logs two lines: the general message, then the path with the system's reason.
    EXPECT_EQ(Log.Lines[Log.Lines.size() - 2], "Unable to open.");
    EXPECT_EQ(Log.Lines.back(), " " + dir.File("missing.jed") + ": " + std::strerror(ENOENT));
    FailingSink sink(50);
    EXPECT_EQ(SaveJedecFile(sink, Buffer.VectorBuffer[kVectorTestList]), -1);
    EXPECT_EQ(Log.Lines.back(), "Disk write failure.");
}

// Files written by another tool: its fuses, its stated checksum, the standard
// checksum computed here and our buffer checksum all agree, and our own file of
// the same map reads back the same.
struct GaletteFile {
    const char* name;
    uint32_t fuses;
    uint32_t perLine;
    int pins;
};

// WithParamInterface is used rather than TestWithParam because the fixture already derives from
// testing::Test, and TestWithParam would bring in a second copy of that base.
class GaletteFileTest : public JedecFileTest, public ::testing::WithParamInterface<GaletteFile> {};

TEST_P(GaletteFileTest, ReadsLikeTheToolThatWroteIt)
{
    const GaletteFile& p = GetParam();
    UsePld(p.fuses, p.perLine, p.pins);
    const std::string path = std::string(VELORA_TEST_DATA) + "/jedec-galette/" + p.name;
    const std::string text = ReadText(path);
    ASSERT_FALSE(text.empty()) << path;
    const std::vector<int> fuses = ParseFuses(text, p.fuses);
    const uint32_t stated = StatedChecksum(text);
    // Checks the data file and the helpers against each other before the reader is involved, so
    // that a failure further down points to the reader or writer.
    ASSERT_EQ(StandardFuseChecksum(fuses), stated);

    ASSERT_EQ(LoadJedecFile(path, fileChecksum, blowCount), 1);
    EXPECT_EQ(fileChecksum, stated);
    EXPECT_EQ(MapFuses(p.fuses), fuses);
    // None of the fuse counts in the table is a multiple of 8, so the inclusive end of the range
    // takes in the partial last byte, as the standard checksum does.
    EXPECT_EQ(BufferChecksum(Config.BufferStart, Config.BufferEnd) & 0xFFFF, stated);
    EXPECT_EQ(blowCount, static_cast<uint32_t>(std::count(fuses.begin(), fuses.end(), 1)));
    // A whole file that agrees with itself loads without a word.
    EXPECT_EQ(Log.Lines.size(), 0u) << Log.Lines.front();

    const std::string ours = dir.File("ours.jed");
    ASSERT_EQ(SaveJedecFile(ours, Buffer.VectorBuffer[kVectorTestList]), 1);
    EXPECT_EQ(StatedChecksum(ReadText(ours)), stated);
    EXPECT_EQ(ParseFuses(ReadText(ours), p.fuses), fuses);
    // Starts a new log, so that the last check speaks of the second load alone.
    Log = LogState{};
    ASSERT_EQ(LoadJedecFile(ours, fileChecksum, blowCount), 1);
    EXPECT_EQ(Log.Lines.size(), 0u) << Log.Lines.front();
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(Galette, GaletteFileTest, ::testing::Values(
    GaletteFile{"GAL16V8_combinatorial.jed",    2194, 32, 20},
    GaletteFile{"GAL16V8_complex_feedback.jed", 2194, 32, 20},
    GaletteFile{"GAL16V8_complex_in.jed",       2194, 32, 20},
    GaletteFile{"GAL16V8_reg.jed",              2194, 32, 20},
    GaletteFile{"GAL16V8_tri.jed",              2194, 32, 20},
    GaletteFile{"arspok.jed",                   2194, 32, 20},
    GaletteFile{"comments.jed",                 2194, 32, 20},
    GaletteFile{"continuation_after.jed",       2194, 32, 20},
    GaletteFile{"continuation_before.jed",      2194, 32, 20},
    GaletteFile{"continuation_both.jed",        2194, 32, 20},
    GaletteFile{"gnd.jed",                      2194, 32, 20},
    GaletteFile{"negpin.jed",                   2194, 32, 20},
    GaletteFile{"vcc.jed",                      2194, 32, 20},
    GaletteFile{"GAL20V8_combinatorial.jed",    2706, 40, 24},
    GaletteFile{"GAL20V8_complex.jed",          2706, 40, 24},
    GaletteFile{"GAL20V8_complex_feedback.jed", 2706, 40, 24},
    GaletteFile{"GAL20V8_reg.jed",              2706, 40, 24},
    GaletteFile{"GAL20V8_tri.jed",              2706, 40, 24},
    GaletteFile{"GAL20RA10_combinatorial.jed",  3274, 40, 24},
    GaletteFile{"GAL20RA10_reg.jed",            3274, 40, 24},
    GaletteFile{"GAL20RA10_rst.jed",            3274, 40, 24},
    GaletteFile{"GAL20RA10_tri.jed",            3274, 40, 24},
    GaletteFile{"GAL22V10_arsp.jed",            5892, 44, 24},
    GaletteFile{"GAL22V10_combinatorial.jed",   5892, 44, 24},
    GaletteFile{"GAL22V10_invertedreg.jed",     5892, 44, 24},
    GaletteFile{"GAL22V10_invertedreg2.jed",    5892, 44, 24},
    GaletteFile{"GAL22V10_reg.jed",             5892, 44, 24},
    GaletteFile{"GAL22V10_tri.jed",             5892, 44, 24}),
    [](const ::testing::TestParamInfo<GaletteFile>& param) {
        // GoogleTest takes only letters, digits and underscores in a parameter's name, so the name
        // is cut at the dot: "GAL16V8_reg.jed" gives GAL16V8_reg.
        std::string name = param.param.name;
        return name.substr(0, name.find('.'));
    });
// clang-format on

// One defect per file, read as a 16V8.
struct BrokenJedecFile {
    const char* name;
    int result;
    uint32_t blowCount;  // when the load succeeds
    const char* finding; // what its log says of the file then, if anything
};

class BrokenJedecFileTest : public JedecFileTest, public ::testing::WithParamInterface<BrokenJedecFile> {};

TEST_P(BrokenJedecFileTest, GivesTheReadersErrorOrLoadsWhatIsSound)
{
    const BrokenJedecFile& p = GetParam();
    const std::string path = std::string(VELORA_TEST_DATA) + "/jedec-broken/" + p.name;
    ASSERT_TRUE(std::filesystem::exists(path)) << path;
    Buffer.BufferWindow[275] = 0x77; // the first byte after the map
    ASSERT_EQ(LoadJedecFile(path, fileChecksum, blowCount), p.result);
    // For a refused file only the last log line matters. For a loaded one the whole log is
    // compared, so an unexpected extra finding fails the test too.
    if (p.result == -1) {
        EXPECT_EQ(Log.Lines.back(), "File type invalid.");
    } else {
        EXPECT_EQ(blowCount, p.blowCount);
        EXPECT_EQ(fileChecksum, 0u);
        EXPECT_EQ(std::vector<std::string>(Log.Lines.begin(), Log.Lines.end()),
                  p.finding ? std::vector<std::string>{p.finding} : std::vector<std::string>{});
    }
    // The mask 0xFC covers bits 2 to 7 of the last byte, which belong to no fuse: 2192 and 2193
    // are bits 0 and 1. They must be 0 whether the file is loaded or refused.
    EXPECT_EQ(Buffer.BufferWindow[274] & 0xFC, 0);
    EXPECT_EQ(Buffer.BufferWindow[275], 0x77);
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(Corpus, BrokenJedecFileTest, ::testing::Values(
    BrokenJedecFile{"no-fuse-list.jed",             -1, 0, nullptr},
    BrokenJedecFile{"start-number-too-long.jed",    -1, 0, nullptr},
    BrokenJedecFile{"start-number-with-letter.jed", -1, 0, nullptr},
    BrokenJedecFile{"start-number-missing.jed",     -1, 0, nullptr},
    BrokenJedecFile{"fuse-list-past-device.jed",     1, 4,
                    " 16 fuse(s) past the 2194 fuses of the device left out, first fuse 2194."},
    BrokenJedecFile{"truncated-in-fuse-list.jed",    1, 3, kJedecCutShort},
    BrokenJedecFile{"vector-longer-than-pins.jed",   1, 1, nullptr},
    BrokenJedecFile{"vector-without-number.jed",     1, 1, nullptr},
    BrokenJedecFile{"checksum-malformed.jed",        1, 1,
                    " The file's C field \"C12G4\" is not a fuse checksum of four hexadecimal digits: the file states "
                    "none."},
    BrokenJedecFile{"no-end-mark.jed",               1, 2, kJedecCutShort},
    BrokenJedecFile{"empty.jed",                    -1, 0, nullptr},
    BrokenJedecFile{"binary-garbage.jed",           -1, 0, nullptr}),
    [](const ::testing::TestParamInfo<BrokenJedecFile>& param) {
        std::string name = param.param.name;
        // Hyphens are not allowed in a parameter's name, so "no-fuse-list.jed" becomes
        // no_fuse_list.
        std::replace(name.begin(), name.end(), '-', '_');
        return name.substr(0, name.find('.'));
    });
// clang-format on

// A file that is cut short, or whose checksums or fuse numbers do not agree with
// the fuses it gives, is loaded as it stands, and the log says what is wrong with
// it: a 16V8 map written by another tool, cut or changed.
TEST_F(JedecFileTest, ALoadSaysWhatTheFileLacksOrContradicts)
{
    const std::string whole = ReadText(std::string(VELORA_TEST_DATA) + "/jedec-galette/GAL16V8_reg.jed");
    // The edits below look for these exact characters, so the test first makes sure that the file
    // still has them. The four digits after the ETX are the transmission checksum.
    ASSERT_NE(whole.find("*C3c7f\n*"), std::string::npos);
    ASSERT_EQ(whole.substr(whole.size() - 6), "\x03"
                                              "924d\n");
    // Takes the text by value, so the calls can be nested and the original stays whole. It changes
    // the last occurrence.
    const auto replaced = [&](const std::string& from, const std::string& to, std::string text) {
        const size_t at = text.rfind(from);
        EXPECT_NE(at, std::string::npos) << from;
        return text.replace(at, from.size(), to);
    };
    // The last fuse list of the map, its second fuse blown.
    const std::string flipped = replaced("L2193 1\n", "L2193 0\n", whole);
    // The expected numbers follow from the edits. Turning the "1" of fuse 2193 into "0" lowers the
    // sum of the characters by 1, from 924D to 924C, and the fuse checksum by 2, from 3C7F to
    // 3C7D, since that fuse is bit 1 of its byte. Setting fuse 2192, bit 0, adds 1 and gives 3C80.
    struct Case {
        const char* label;
        // Where an edit would also upset the transmission checksum, the text carries 0000 or a
        // recomputed value, so that only the finding under test is logged. In the last case, the
        // seven digits from fuse 2192 repeat the two values already there and leave five past the
        // device.
        std::string text;
        std::vector<std::string> log;
    };
    // clang-format off
    const Case cases[] = {
        {"cut in half", whole.substr(0, whole.size() / 2), {kJedecCutShort}},
        {"cut after the last fuse list", whole.substr(0, whole.find("*C3c7f")), {kJedecCutShort}},
        {"a fuse changed on the way", flipped,
         {" Transmission checksum 924Dh in the file, 924Ch in its text.",
          " Fuse checksum 3C7Fh in the file, 3C7Dh of the fuses read."}},
        {"a fuse changed and the transmission checksum made up again",
         replaced("924d", "924c", flipped), {" Fuse checksum 3C7Fh in the file, 3C7Dh of the fuses read."}},
        {"the first fuse of the last, partial byte blown",
         replaced("L2192 0\n", "L2192 1\n", replaced("924d", "0000", whole)),
         {" Fuse checksum 3C7Fh in the file, 3C80h of the fuses read."}},
        {"the transmission checksum changed", replaced("924d", "924e", whole),
         {" Transmission checksum 924Eh in the file, 924Dh in its text."}},
        {"no transmission checksum", replaced("924d", "", whole), {}},
        {"a C field of three digits", replaced("*C3c7f", "*C3c7", replaced("924d", "0000", whole)),
         {" The file's C field \"C3c7\" is not a fuse checksum of four hexadecimal digits: the file states none."}},
        {"the transmission checksum not computed", replaced("924d", "0000", whole), {}},
        {"fuses past the device",
         replaced("L2193 1\n*", "L2193 1\n*L2192 0101010\n*", replaced("924d", "0000", whole)),
         {" 5 fuse(s) past the 2194 fuses of the device left out, first fuse 2194."}},
    };
    // clang-format on
    for (const Case& c : cases) {
        Log = LogState{};
        const std::string path = dir.File("in.jed");
        test::WriteFileBytes(path, std::vector<uint8_t>(c.text.begin(), c.text.end()));
        // A finding does not make the load fail: the result is 1 in each case. EXPECT lets the
        // remaining cases run after a failure.
        EXPECT_EQ(LoadJedecFile(path, fileChecksum, blowCount), 1) << c.label;
        EXPECT_EQ(std::vector<std::string>(Log.Lines.begin(), Log.Lines.end()), c.log) << c.label;
    }

    // What the reader gives stays as it was: a file cut before its C field
    // states no checksum.
    ASSERT_EQ(Load(whole.substr(0, whole.find("*C3c7f"))), 1);
    EXPECT_EQ(fileChecksum, 0u);
    ASSERT_EQ(Load(flipped), 1);
    // The output is what the file states, even though the fuses read add up to 3C7D.
    EXPECT_EQ(fileChecksum, 0x3C7Fu);
    EXPECT_EQ(GetBufferBit(2193), 0);

    // Our own file of a buffer range other than the map's states the buffer
    // checksum of that range, which is no contradiction.
    ASSERT_EQ(Load(whole), 1);
    // Narrows the range to bytes 0 to 100, so the saved C field no longer covers the whole map.
    Config.BufferEnd = 100;
    const std::string ours = Save();
    ASSERT_NE(StatedChecksum(ours), 0x3C7Fu);
    Log = LogState{};
    // Kept so that the check at the end can show that the load leaves the configured checksum
    // alone.
    const uint32_t checkSum = Config.CheckSum;
    ASSERT_EQ(Load(ours), 1);
    EXPECT_EQ(std::vector<std::string>(Log.Lines.begin(), Log.Lines.end()), std::vector<std::string>{});
    EXPECT_EQ(Config.CheckSum, checkSum);
}

TEST_F(JedecFileTest, BrokenVectorsAreKeptToThePinCount)
{
    const std::string path = std::string(VELORA_TEST_DATA) + "/jedec-broken/";
    ASSERT_EQ(LoadJedecFile(path + "vector-longer-than-pins.jed", fileChecksum, blowCount), 1);
    EXPECT_EQ(Vector(0, 20), std::string(20, '0'));
    // The surplus of the first vector must not run into the second, which has a single character
    // of its own and is filled up with N.
    EXPECT_EQ(Vector(1, 20), "1" + std::string(19, 'N'));
    EXPECT_EQ(Buffer.VectorBuffer[kVectorTestList][40], 0);
    ASSERT_EQ(LoadJedecFile(path + "vector-without-number.jed", fileChecksum, blowCount), 1);
    // The load before this one left the character "0" here, so the value 0 shows that the list was
    // emptied and the unnumbered vector not stored.
    EXPECT_EQ(Buffer.VectorBuffer[kVectorTestList][0], 0);
}

} // namespace
} // namespace velora
