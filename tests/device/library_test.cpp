// SPDX-License-Identifier: GPL-3.0-or-later
#include "device/library.h"

#include "core/config_options.h"
#include "core/log.h"
#include "device/device_tables.h"
#include "mklib/description.h"
#include "mklib/library_writer.h"
#include "shell/program_state.h"
#include "support/fake_window.h"
#include "support/temp_library.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cstring>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

namespace velora {
namespace {

// Never 0, and different in every section and at every cache-block offset, so a
// byte read from the wrong block, section or a stale cache shows.
uint8_t Pattern(int section, uint32_t i)
{
    // The remainder is 0 to 254, so adding 1 gives 1 to 255. The i / 251 term stops the pattern
    // from repeating every 255 bytes: in section 0, offset 0 gives 1, while offset 255 gives (7905
    // + 1) % 255 + 1 = 2. Section 1 starts at 18.
    return static_cast<uint8_t>((i * 31 + i / 251 + static_cast<uint32_t>(section) * 17) % 255 + 1);
}

std::vector<uint8_t> PatternSection(int section, uint32_t length)
{
    std::vector<uint8_t> bytes(length);
    for (uint32_t i = 0; i < length; ++i)
        bytes[i] = Pattern(section, i);
    return bytes;
}

std::vector<uint8_t> Bytes(const std::string& s)
{
    return {s.begin(), s.end()};
}

class LibraryTest : public ::testing::Test {
protected:
    // The library code works on global state such as Library, Config and Device, so it is reset on
    // both sides of each test. The members window and library are constructed before this body
    // runs and still exist while the destructor body runs.
    LibraryTest() { ResetProgramState(); }
    ~LibraryTest() override { ResetProgramState(); }

    // Writes the given sections through the real library writer. A section the writer refuses
    // fails the test with the writer's own message, but the remaining sections are still added and
    // installed.
    void Install(std::initializer_list<std::pair<int, std::vector<uint8_t>>> sections)
    {
        mklib::LibraryWriter writer;
        std::string fault;
        for (const auto& [number, bytes] : sections)
            EXPECT_TRUE(writer.AddSection(number, bytes, &fault)) << fault;
        library.Install(writer);
    }

    // Tells whether some line of the window contains the given text. It ignores order and number,
    // so tests that expect silence or exactly one line look at window.lines directly.
    bool Logged(const std::string& part) const
    {
        return std::any_of(window.lines.begin(), window.lines.end(),
                           [&](const std::string& l) { return l.find(part) != std::string::npos; });
    }

    test::FakeWindow window;
    test::TempLibrary library;
};

// ---- Sections across the cache's block boundary ----------------------------

class LibrarySectionLengthTest : public LibraryTest, public ::testing::WithParamInterface<uint32_t> {};

// Runs once for each length in the list below. The pattern is never 0, so a 0 can only mean that
// the reader treated the offset as outside the section.
TEST_P(LibrarySectionLengthTest, ReadsEveryByteInAnyOrder)
{
    const uint32_t length = GetParam();
    // Neighbours on both sides, so reading past the section would find their bytes.
    Install({{2, PatternSection(2, 20000)}, {3, PatternSection(3, length)}, {4, PatternSection(4, 20000)}});

    ASSERT_EQ(OpenLibrarySection(3), length);
    for (uint32_t i = 0; i < length; ++i)
        ASSERT_EQ(LibraryByte(i), Pattern(3, i)) << i;
    // Section 4 has nonzero bytes of its own, so a read that ran on would show them. UINT32_MAX
    // also catches a sum of section offset and index that wraps round to a valid place.
    EXPECT_EQ(LibraryByte(length), 0);
    EXPECT_EQ(LibraryByte(length + 1), 0);
    EXPECT_EQ(LibraryByte(UINT32_MAX), 0);
    // The test i-- > 0 compares before it decrements, so the body sees length - 1 down to 0 and
    // the unsigned index never wraps inside it.
    for (uint32_t i = length; i-- > 0;) // backwards: every block boundary crossed again
        ASSERT_EQ(LibraryByte(i), Pattern(3, i)) << i;
    // Jumps back and forth over the block edges instead of walking. Offsets past a shorter section
    // must give 0: with length 10000, offset 9999 has its pattern byte and 10000 does not.
    for (uint32_t i : {9999u, 10000u, 0u, 10001u, 19999u, 20000u, 24999u, 5u})
        EXPECT_EQ(LibraryByte(i), i < length ? Pattern(3, i) : 0) << i;
    // Reading past the end is an ordinary 0 and must not be logged.
    EXPECT_TRUE(window.lines.empty());
}

// The cache block is 10000 bytes. These lengths stop one byte short of it, fill it exactly, spill
// one byte into a second block, and cover two blocks and half of a third.
INSTANTIATE_TEST_SUITE_P(Lengths, LibrarySectionLengthTest, ::testing::Values(9999u, 10000u, 10001u, 25000u),
                         [](const auto& c) { return std::to_string(c.param); });

TEST_F(LibraryTest, WordsAreLittleEndianPairs)
{
    Install({{1, {0x10, 0x11, 0x12, 0x13, 0x14, 0x15, 0x6A, 0x7B, 0x99}}});
    ASSERT_EQ(OpenLibrarySection(1), 9u);
    // The argument counts words, not bytes: word 3 is bytes 6 and 7, 0x6A and 0x7B, with the low
    // byte first.
    EXPECT_EQ(LibraryWord(3), 0x7B6A);
    EXPECT_EQ(LibraryWord(4), 0x0099); // the high byte lies past the end
    EXPECT_EQ(LibraryWord(5), 0);
    // Twice this index is past the end whether or not the product wraps in 32 bits, so the result
    // must be 0.
    EXPECT_EQ(LibraryWord(UINT32_MAX), 0);
}

TEST_F(LibraryTest, SectionsOpenOneAfterAnother)
{
    Install({{0, PatternSection(0, 12000)}, {7, PatternSection(7, 300)}});
    ASSERT_EQ(OpenLibrarySection(0), 12000u);
    EXPECT_EQ(LibraryByte(11000), Pattern(0, 11000));
    ASSERT_EQ(OpenLibrarySection(7), 300u); // forgets the cached block of section 0
    EXPECT_EQ(LibraryByte(100), Pattern(7, 100));
    EXPECT_EQ(OpenLibrarySection(6), 0u); // an entry of the directory with no section
    // Opening the empty entry replaced section 7 as the current section, so offset 100 no longer
    // gives the byte read just before.
    EXPECT_EQ(LibraryByte(100), 0);
}

// ---- Tokens ----------------------------------------------------------------

TEST_F(LibraryTest, TokensAreRunsOfPrintableCharacters)
{
    // The literal is split because a hex escape takes every hex digit that follows, and "\xffEND"
    // would swallow the E. Blanks, control bytes and bytes from 0x80 up separate tokens here,
    // while the comma and the equals sign belong to them.
    Install({{1, Bytes("  AB,1\x01\x85\t x=Y\xff"
                       "END")}});
    ASSERT_EQ(OpenLibrarySection(1), 17u);
    char token[32] = "unchanged";
    // Blanks at 0 and 1 are skipped, the token is bytes 2 to 5, and byte 6 ends it. The result 7
    // is where the next call starts, so a caller walks the section by passing each result back in.
    uint32_t at = LibraryToken(0, token, sizeof token);
    EXPECT_STREQ(token, "AB,1");
    EXPECT_EQ(at, 7u); // after the control byte that ended it
    at = LibraryToken(at, token, sizeof token);
    EXPECT_STREQ(token, "x=Y");
    EXPECT_EQ(at, 14u);
    at = LibraryToken(at, token, sizeof token);
    EXPECT_STREQ(token, "END"); // runs to the last byte: all of it, terminated
    EXPECT_EQ(at, 17u);
    std::strcpy(token, "kept");
    EXPECT_EQ(LibraryToken(at, token, sizeof token), 17u);
    EXPECT_STREQ(token, "kept"); // no token left: the buffer stays as it was
    // A start beyond the end returns the section length, not the start that was passed in.
    EXPECT_EQ(LibraryToken(1000, token, sizeof token), 17u);
}

TEST_F(LibraryTest, TokenLongerThanItsBufferIsCutAndPassedOver)
{
    // The long token is bytes 0 to 9, the blank is byte 10 and K is byte 11.
    Install({{1, Bytes("ABCDEFGHIJ K")}});
    ASSERT_EQ(OpenLibrarySection(1), 12u);
    // One byte more than the capacity passed below, so the fifth byte shows a write past the
    // limit.
    char token[5];
    std::memset(token, '#', sizeof token);
    // A capacity of 4 leaves room for three characters and the terminator. The rest of the token
    // is still consumed, so the result is 11 and the next call finds K instead of the tail
    // DEFGHIJ.
    const uint32_t at = LibraryToken(0, token, 4);
    EXPECT_STREQ(token, "ABC");
    EXPECT_EQ(token[4], '#'); // nothing written past the given capacity
    EXPECT_EQ(at, 11u);
    EXPECT_EQ(LibraryToken(at, token, 4), 12u);
    EXPECT_STREQ(token, "K");
    EXPECT_EQ(LibraryToken(0, nullptr, 0), 11u); // a zero capacity writes nothing
}

TEST_F(LibraryTest, TokenCrossesTheCacheBlockBoundary)
{
    std::vector<uint8_t> bytes(10010, ' ');
    const std::string word = "BOUNDARY";
    // The word fills bytes 9996 to 10003, so BOUN ends the first cache block and DARY begins the
    // second. The blank at 10004 ends the token, which makes the result 10005.
    std::copy(word.begin(), word.end(), bytes.begin() + 9996);
    Install({{1, bytes}});
    ASSERT_EQ(OpenLibrarySection(1), 10010u);
    char token[16];
    EXPECT_EQ(LibraryToken(0, token, sizeof token), 10005u);
    EXPECT_STREQ(token, "BOUNDARY");
}

// ---- Missing, damaged and hostile files -------------------------------------

TEST_F(LibraryTest, MissingLibraryOpensNothing)
{
    Config.LibraryPath = (library.Directory() / "nowhere").string();
    EXPECT_EQ(OpenLibrarySection(5), 0u);
    EXPECT_EQ(LibraryByte(0), 0);
    // A failed open leaves no handle behind, and the calls that follow must cope with that by
    // returning 0 or adding nothing.
    EXPECT_EQ(Library.LibraryFileHandle, nullptr);
    std::vector<DeviceListEntry> entries;
    EXPECT_EQ(AppendDeviceList(KindEprom, entries, 2500), 0);
    EXPECT_TRUE(entries.empty());
}

TEST_F(LibraryTest, DirectoryNamedLikeTheLibraryOpensNothing)
{
    // On Linux a directory can be opened for reading and fails only at the read itself, so this
    // failure may come at a later step than that of a missing file.
    std::filesystem::create_directory(library.File());
    Config.LibraryPath = library.Directory().string();
    EXPECT_EQ(OpenLibrarySection(0), 0u);
}

TEST_F(LibraryTest, StoredWindowsPathIsAccepted)
{
    Install({{5, Bytes("probe")}});
    // Turns the path into backslash form with a trailing backslash. The same file must come out of
    // LibraryFilePath even where the platform's own separator is a slash.
    std::string windows = library.Directory().string();
    std::replace(windows.begin(), windows.end(), '/', '\\');
    Config.LibraryPath = windows + "\\";
    EXPECT_EQ(LibraryFilePath(), library.File());
    EXPECT_EQ(OpenLibrarySection(5), 5u);
}

std::vector<uint8_t> Directory(std::initializer_list<std::pair<uint32_t, uint32_t>> entries, size_t fileSize)
{
    // Builds a raw library: two lead bytes, 8 bytes for each entry, then 0xEE as filler. The
    // buffer is first made large enough for the entries, so the writes stay inside it even when
    // fileSize is smaller. The resize at the end then cuts it, as with one entry and a size of 7,
    // where a 10-byte buffer loses its last 3 bytes.
    std::vector<uint8_t> file(std::max(fileSize, 2 + 8 * entries.size()), 0xEE);
    size_t at = 2;
    for (const auto& [offset, length] : entries) {
        for (int i = 0; i < 4; ++i) {
            // The lowest byte goes first, the offset into bytes 0 to 3 of the entry and the length
            // into bytes 4 to 7.
            file[at + static_cast<size_t>(i)] = static_cast<uint8_t>(offset >> (8 * i));
            file[at + 4 + static_cast<size_t>(i)] = static_cast<uint8_t>(length >> (8 * i));
        }
        at += 8;
    }
    file.resize(fileSize);
    return file;
}

// One broken file, the section number to open in it, and the text the log must contain.
struct HostileCase {
    const char* name;
    std::vector<uint8_t> file;
    int section;
    const char* logged; // nullptr: an empty section, no complaint
};

std::vector<HostileCase> HostileCases()
{
    // Entry n starts at 2 + 8 * n, so entry 0 needs 10 bytes and entry 3 starts at 26, past a file
    // of 20. Two cases would pass a bounds check done in 32 bits: 0xFFFFFFF0 + 0x20 wraps to 0x10,
    // and 10 + 0xFFFFFFFF wraps to 9, both inside the 50 bytes. INT_MAX does the same to the entry
    // position if it is computed in an int.
    return {
        {"EmptyFile", {}, 0, "section 0 has no directory entry"},
        {"FileEndsInsideTheDirectoryEntry", Directory({{10, 1}}, 7), 0, "section 0 has no directory entry"},
        {"DirectoryEntryPastTheEnd", Directory({{18, 2}}, 20), 3, "section 3 has no directory entry"},
        {"NegativeSectionNumber", Directory({{10, 1}}, 20), -1, "section -1 has no directory entry"},
        {"HugeSectionNumber", Directory({{10, 1}}, 20), INT_MAX, "has no directory entry"},
        {"SectionPastTheEnd", Directory({{10, 100}}, 50), 0, "section 0 (100 bytes at offset 10) runs past the end"},
        {"OffsetPastTheEnd", Directory({{0xFFFFFFF0u, 0x20}}, 50), 0, "runs past the end"},
        {"LengthOfFourGigabytes", Directory({{10, 0xFFFFFFFFu}}, 50), 0, "runs past the end"},
        {"EmptySection", Directory({{10, 0}}, 50), 0, nullptr},
    };
}

// GoogleTest finds this by argument-dependent lookup when it prints a parameter. Without it a
// failure would show the raw bytes of the struct.
void PrintTo(const HostileCase& c, std::ostream* os)
{
    *os << c.name;
}

class LibraryHostileTest : public LibraryTest, public ::testing::WithParamInterface<HostileCase> {};

TEST_P(LibraryHostileTest, OpensAsAnEmptySection)
{
    // The bytes go in as they are, without LibraryWriter, which builds well-formed files.
    library.InstallBytes(GetParam().file);
    EXPECT_EQ(OpenLibrarySection(GetParam().section), 0u);
    EXPECT_EQ(Library.LibrarySectionLength, 0u);
    EXPECT_EQ(LibraryByte(0), 0);
    EXPECT_EQ(LibraryWord(0), 0);
    char token[8] = "kept";
    // With an empty section the length returned for "no token left" is 0, and the buffer stays
    // untouched.
    EXPECT_EQ(LibraryToken(0, token, sizeof token), 0u);
    EXPECT_STREQ(token, "kept");
    if (GetParam().logged) {
        // Exactly one line: the open reports the damage, and the byte, word and token reads after
        // it add nothing.
        ASSERT_EQ(window.lines.size(), 1u);
        // rfind with position 0 can match only at the start, so this checks a prefix.
        EXPECT_EQ(window.lines[0].rfind("Device library damaged: ", 0), 0u) << window.lines[0];
        EXPECT_NE(window.lines[0].find(GetParam().logged), std::string::npos) << window.lines[0];
        EXPECT_NE(window.lines[0].find(" " + library.File().string() + "."), std::string::npos) << window.lines[0];
    } else
        EXPECT_TRUE(window.lines.empty());
    // Comes after the check of the log because it opens section 0 again and may add lines. Where
    // the case is about another section, section 0 does open but holds only 1 or 2 filler bytes,
    // too few for a record.
    std::vector<DeviceListEntry> entries;
    EXPECT_EQ(AppendDeviceList(KindEprom, entries, 2500), 0);
}

INSTANTIATE_TEST_SUITE_P(Cases, LibraryHostileTest, ::testing::ValuesIn(HostileCases()),
                         [](const auto& c) { return std::string(c.param.name); });

TEST_F(LibraryTest, ShortReadLeavesNoStaleBytes)
{
    Install({{1, PatternSection(1, 25000)}});
    ASSERT_EQ(OpenLibrarySection(1), 25000u);
    // Where the section starts in the file. The cut below must be counted from here, since the
    // directory comes first.
    const uint32_t offset = Library.LibrarySectionOffset;
    EXPECT_EQ(LibraryByte(4000), Pattern(1, 4000)); // block 0 in the cache
    // The file shrinks under the open section: block 1 is cut after 3000 bytes.
    std::filesystem::resize_file(library.File(), offset + 13000);
    // Block 1 starts at 10000 and 3000 of its bytes are left, so 12999 is the last one that can be
    // read. The value is right, yet loading the block came up short and logs the error.
    EXPECT_EQ(LibraryByte(12999), Pattern(1, 12999));
    ASSERT_EQ(window.lines.size(), 2u); // the error, then the file and the reason
    EXPECT_EQ(window.lines[0], "Device library read error in section 1.");
    EXPECT_EQ(window.lines[1], " " + library.File().string() + ": the file ends before the section does");
    EXPECT_EQ(LibraryByte(14000), 0); // not block 0's byte 4000
    EXPECT_EQ(LibraryByte(20000), 0); // block 2 is gone entirely
}

// ---- Device lists ----------------------------------------------------------

std::vector<uint8_t> Record(uint8_t manufacturer, const std::string& name, uint8_t fill, int nameLength = -1)
{
    // A record is the manufacturer index, the name length, the name and 40 parameter bytes. By
    // default the name gets a NUL and the length counts it: "Am2764" takes 7 name bytes, and the
    // record 2 + 7 + 40 = 49. A nameLength of 0 or more leaves out the NUL and is stored as given,
    // which is how a malformed name is made.
    std::string bytes = name;
    if (nameLength < 0)
        bytes.push_back('\0');
    std::vector<uint8_t> r(2 + bytes.size() + 40, fill);
    r[0] = manufacturer;
    r[1] = static_cast<uint8_t>(nameLength < 0 ? bytes.size() : static_cast<size_t>(nameLength));
    std::copy(bytes.begin(), bytes.end(), r.begin() + 2);
    // The name has no fixed length, so the parameters are found from its end. ParamSpare0 comes
    // first, which is why each P+n below is written at index 1 + n.
    uint8_t* params = r.data() + 2 + bytes.size(); // ParamSpare0, then P+0 ..
    params[0] = fill;
    params[1 + ParamAlgorithmNumber] = 0; // a row of the algorithm table
    params[1 + ParamAdapterCode] = 0;
    params[1 + ParamProgramAlgorithm] = 4;
    params[1 + ParamPackageIndex] = 13;
    return r;
}

std::vector<uint8_t> Join(std::initializer_list<std::vector<uint8_t>> parts)
{
    // Records lie back to back with no count or separator, so the walk finds each one only from
    // the length of the one before.
    std::vector<uint8_t> all;
    for (const auto& p : parts)
        all.insert(all.end(), p.begin(), p.end());
    return all;
}

TEST_F(LibraryTest, DeviceListWalkSkipsARecordOfAnUnknownMakerAndStopsWhenTheVisitorSays)
{
    // The records are 49, 44 and 50 bytes long, so the one of manufacturer 200 starts at offset
    // 49, as the log line says. Its lengths are sound, so the walk can step over it and still find
    // the third record. Each record has its own fill byte, so parameters taken from the wrong one
    // would show.
    Install({{0, Join({Record(2, "Am2764", 0x21), Record(200, "X", 0x23), Record(5, "AT28C64", 0x24)})}});

    std::vector<LibraryDeviceEntry> seen;
    const int visited = ForEachLibraryDeviceEntry(0, [&](const LibraryDeviceEntry& e) {
        seen.push_back(e);
        return true;
    });
    // Counts the records handed to the visitor; the refused one is not among them.
    EXPECT_EQ(visited, 2);
    ASSERT_EQ(seen.size(), 2u);
    EXPECT_EQ(seen[0].ManufacturerIndex, 2);
    EXPECT_EQ(seen[0].DeviceName, "Am2764");
    EXPECT_EQ(seen[0].Offset, 0u);
    EXPECT_EQ(seen[0].Params[2], 0x21); // P+1
    EXPECT_EQ(seen[1].DeviceName, "AT28C64");
    EXPECT_EQ(seen[1].Params[39], 0x24);
    EXPECT_TRUE(Logged("Device library: device list 0, entry at offset 49 of " + library.File().string() +
                       " refused: manufacturer index 200 is outside the manufacturer table."));

    // The walk stops when the visitor says so.
    EXPECT_EQ(ForEachLibraryDeviceEntry(0, [](const LibraryDeviceEntry&) { return false; }), 1);
}

// A record whose walk would lose its step refuses the whole list: one line names
// the library and the offset of the record, and no record is visited, the good
// ones before it included, since the records after it would be read out of step.
struct WalkCase {
    const char* name;
    std::vector<uint8_t> damaged; // follows a good record of 49 bytes
    // Text that the single log line must contain.
    const char* logged;
    bool last = false; // no good record after it
};

std::vector<WalkCase> WalkCases()
{
    // The whole record is 2 + 9 + 40 = 51 bytes and loses its last one. It must be the last of the
    // list, or the next record would supply the missing byte.
    std::vector<uint8_t> truncated = Record(5, "AT28C256", 0x11);
    truncated.resize(truncated.size() - 1);
    std::vector<uint8_t> longer = Record(5, "AT28C64", 0x00);
    // The correct length is 8. With 9 the walk takes this 50-byte record for 51 bytes, so it looks
    // for the next one at 49 + 51 = 100, while that record starts at 99.
    longer[1] = 9; // the NUL and the spare byte: the next record starts a byte late
    std::vector<uint8_t> control = Record(5, "AT28C64", 0x00);
    // The name starts at index 2, so this replaces its third character, the first 2 of AT28C64.
    control[4] = 0x07;
    return {
        {"Truncated", truncated, "ends inside the entry at offset 49", true},
        {"NoNul", Record(2, "NONUL", 0x22, 5), "has a name that runs past its bytes at the entry at offset 49"},
        {"ControlCharacter", control, "has a name that is not printable text at the entry at offset 49"},
        {"Empty", Record(2, "", 0x22), "has an empty name at the entry at offset 49"},
        // The name length one too long takes the spare byte into the name; the
        // next record then begins one byte late, inside the first one's params.
        {"NameLengthOneMore", longer, "at offset 100"},
    };
}

class DeviceListWalkTest : public LibraryTest, public ::testing::WithParamInterface<WalkCase> {};

TEST_P(DeviceListWalkTest, RefusesTheListNamingTheLibraryAndOffset)
{
    // The good record in front is 49 bytes long, which puts the damage at offset 49 and would be
    // visited if the walk reported records before checking the whole list.
    std::vector<uint8_t> list = Join({Record(2, "Am2764", 0x00), GetParam().damaged});
    if (!GetParam().last)
        list = Join({list, Record(5, "AT28C64", 0x00), Record(5, "AT28C16", 0x00)});
    Install({{0, list}});
    int visited = 0;
    // The comma expression counts the call and then returns true, so a count of 0 comes from the
    // refusal and not from the visitor stopping the walk.
    EXPECT_EQ(ForEachLibraryDeviceEntry(0, [&](const LibraryDeviceEntry&) { return ++visited, true; }), 0);
    EXPECT_EQ(visited, 0);
    ASSERT_EQ(window.lines.size(), 1u);
    const std::string& line = window.lines[0];
    EXPECT_EQ(line.rfind("Device library damaged: device list 0 ", 0), 0u) << line;
    EXPECT_NE(line.find(GetParam().logged), std::string::npos) << line;
    EXPECT_NE(line.find(LibraryFilePath().string()), std::string::npos) << line;
    EXPECT_NE(line.find("the list is refused"), std::string::npos) << line;
}

INSTANTIATE_TEST_SUITE_P(Cases, DeviceListWalkTest, ::testing::ValuesIn(WalkCases()),
                         [](const auto& c) { return std::string(c.param.name); });

TEST_F(LibraryTest, DeviceListEntriesAreBuiltAndCheckedForTheDialog)
{
    std::vector<uint8_t> badPackage = Record(27, "27C010", 0x00);
    // Steps over the 2 header bytes, the 7 name bytes of "27C010" with its NUL, and the spare
    // byte, to overwrite the package index.
    badPackage[2 + 7 + 1 + ParamPackageIndex] = 159;
    // The names share 48 bytes, both terminators included. NATIONAL-SEMICONDUCTOR takes 23 and 24
    // N take 25, exactly 48, while 25 N would need 49. The first record is 2 + 25 + 40 = 67 bytes,
    // hence offset 67 in the message about the second.
    Install({{48, Join({Record(37, std::string(24, 'N'), 0x00), Record(37, std::string(25, 'N'), 0x00), badPackage,
                        Record(27, "27S19", 0x00)})}});

    std::vector<DeviceListEntry> entries;
    // Two of the four records are refused, one for its names and one for its package. The others
    // are still added, unlike a list with broken lengths, which is refused whole.
    EXPECT_EQ(AppendDeviceList(KindProm, entries, 2500), 2);
    ASSERT_EQ(entries.size(), 2u);
    const DeviceListEntry& e = entries[0]; // "NATIONAL-SEMICONDUCTOR", 24 N: exactly 48 name bytes
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(e.data())), "NATIONAL-SEMICONDUCTOR");
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(e.data() + 23)), std::string(24, 'N'));
    // The device name follows the manufacturer name and its NUL, so its position varies and is
    // stored in the entry: 22 + 1 = 23 here, and 5 + 1 = 6 for INTEL below.
    EXPECT_EQ(e[EntryNameOffset], 23);
    EXPECT_EQ(e[EntryKindOffset], KindProm);
    EXPECT_EQ(e[EntryManufacturerOffset], 37);
    EXPECT_EQ(EntryPackageIndex(e), 13);
    EXPECT_EQ(e[91], 0);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(entries[1].data() + 6)), "27S19");
    EXPECT_TRUE(Logged("device list 48, entry at offset 67 of " + library.File().string() +
                       " refused: the manufacturer and device names do not fit"));
    EXPECT_TRUE(Logged("package index 159 is outside the package table"));

    // A full list takes no more.
    EXPECT_EQ(AppendDeviceList(KindProm, entries, 3), 1);
    EXPECT_EQ(entries.size(), 3u);
    EXPECT_EQ(AppendDeviceList(7, entries, 2500), 0);
}

// ---- The hand-written fixture: reader and builder against each other --------

// clang-format off
const std::vector<uint8_t> FixtureLibrary = {
    'V', 'L',                                        // not read
    // Directory: 6 entries of offset, length (little-endian).
    0x32, 0x00, 0x00, 0x00,  0x30, 0x00, 0x00, 0x00, // 0: EPROM list at 50, 48 bytes
    0x62, 0x00, 0x00, 0x00,  0x32, 0x00, 0x00, 0x00, // 1: PLD list at 98, 50 bytes
    0x00, 0x00, 0x00, 0x00,  0x00, 0x00, 0x00, 0x00, // 2: none
    0x94, 0x00, 0x00, 0x00,  0x05, 0x00, 0x00, 0x00, // 3: block at 148, 5 bytes
    0x00, 0x00, 0x00, 0x00,  0x00, 0x00, 0x00, 0x00, // 4: none
    0x00, 0x00, 0x00, 0x00,  0x00, 0x00, 0x00, 0x00, // 5: none
    // Section 0 at 50: INTEL (27) "27C64".
    0x1B, 0x06, '2', '7', 'C', '6', '4', 0x00,
    0x00,                                            // ParamSpare0
    0x00, 0x01,  0x00,  0x00,  0x00, 0x00,           // AlgorithmNumber 1, reserved, AdapterCode, reserved
    0x00, 0x05,  0x04, 0x1F,  0x1F,  0x00, 0x37,     // DownloadNumber 5, OperationMask, FileTypeFlags, DeviceFlags
    0x01,  0x00,  0x02,  0x0C,                       // Variant, SubVariant, ProgramAlgorithm Quick, package 12
    0x00, 0x00, 0x20, 0x00,  0x08,  0x00, 0x00,      // DeviceSize 2000h, WordWidth 8, PageSize 0
    0x02, 0x71,  0x04, 0xFB,  0x00, 0x64,            // Vccp 625, Vpp 1275, PulseWidth 100
    0x27, 0x13,  0x00, 0x89,  0x00, 0x07,            // OverProgramPulse 10003, codes 89h, 07h
    0x32,  0x2D,  0x37,                              // ReadVcc 50, VerifyVcc1 45, VerifyVcc2 55
    // Section 1 at 98: LATTICE (29) "GAL16V8".
    0x1D, 0x08, 'G', 'A', 'L', '1', '6', 'V', '8', 0x00,
    0x00,
    0x00, 0xCF,  0x00,  0x00,  0x00, 0x00,           // AlgorithmNumber 207
    0x00, 0x1E,  0x01, 0x7F,  0x20,  0x00, 0x08,     // DownloadNumber 30, mask 017Fh, JEDEC, bit editor
    0x02,  0x00,  0x04,                              // Variant 2, SubVariant, PackageIndex 4
    0x00, 0x00, 0x08, 0x92,  0x00, 0x20,             // DeviceSize 2194 fuses, ProductTermSize 32
    0x00, 0x00, 0x08, 0x08,                          // UesStart 2056
    0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, // P+26 .. P+35 not read
    0x32,  0x32,  0x32,
    // Section 3 at 148: a family block.
    0x01, 0x02, 0x03, 0x04, 0x05,
};
// clang-format on

constexpr const char* FixtureDescription = R"(# The same library, described.
device EPROM
    Manufacturer = INTEL
    Name = 27C64
    AlgorithmNumber = 1
    DownloadNumber = 5
    OperationMask = 041Fh
    FileTypeFlags = 0x1F
    DeviceFlags = 37h
    Variant = 1
    ProgramAlgorithm = 2
    PackageIndex = 12
    DeviceSize = 2000h
    WordWidth = 8
    Vccp = 625
    Vpp = 1275
    PulseWidth = 100
    OverProgramPulse = 10003
    ManufacturerCode = 89h
    DeviceCode = 7
    ReadVcc = 50
    VerifyVcc1 = 45
    VerifyVcc2 = 55
end
device PLD
    Manufacturer = 29
    Name = GAL16V8
    AlgorithmNumber = 207
    DownloadNumber = 30
    OperationMask = 017Fh
    FileTypeFlags = 20h
    DeviceFlags = 8
    Variant = 2
    PackageIndex = 4
    DeviceSize = 2194
    ProductTermSize = 32
    UesStart = 2056
    ReadVcc = 50
    VerifyVcc1 = 50
    VerifyVcc2 = 50
end
block 3 hex
    01 02 03
    04 05
end
)";

TEST_F(LibraryTest, BuilderWritesTheHandWrittenFixture)
{
    mklib::LibraryWriter writer;
    // The fixture's directory runs to entry 5 although its highest section is 3, so the number of
    // entries is set explicitly.
    writer.SetDirectoryEntries(6);
    std::istringstream in(FixtureDescription);
    std::string fault;
    ASSERT_TRUE(mklib::ReadDescription(in, "fixture", writer, &fault)) << fault;
    std::vector<uint8_t> built;
    ASSERT_TRUE(writer.Build(&built, &fault)) << fault;
    // Compares every byte, so the lead bytes, the directory, the order of the sections and the
    // zeros of fields the description leaves out must all agree. The description also mixes number
    // forms, such as 041Fh, 0x1F and 625, and names one manufacturer by name and the other by
    // index.
    EXPECT_EQ(built, FixtureLibrary);
}

TEST_F(LibraryTest, ReaderDecodesTheHandWrittenFixture)
{
    // Reads the bytes typed by hand and not the builder's output, so a mistake shared by reader
    // and builder cannot cancel out.
    library.InstallBytes(FixtureLibrary);
    std::vector<DeviceListEntry> entries;
    ASSERT_EQ(AppendDeviceList(KindEprom, entries, 2500), 1);
    ASSERT_EQ(AppendDeviceList(KindPld, entries, 2500), 1);
    EXPECT_EQ(AppendDeviceList(KindMicro, entries, 2500), 0);
    EXPECT_EQ(AppendDeviceList(KindProm, entries, 2500), 0); // no directory entry 48
    EXPECT_TRUE(Logged("section 48 has no directory entry"));

    // Applying an entry fills the global Device and sets Config.ChipEnd, which the checks below
    // read.
    ASSERT_TRUE(ApplyDeviceRecord(entries[0]));
    EXPECT_EQ(Device.ManufacturerName, "INTEL");
    EXPECT_EQ(Device.DeviceName, "27C64");
    EXPECT_EQ(Device.AlgorithmNumber, 1);
    EXPECT_EQ(Device.DownloadNumber, 5);
    // Stored as 04h, 1Fh: parameter values have their high byte first, the opposite of the
    // directory.
    EXPECT_EQ(Device.OperationMask, 0x041F);
    EXPECT_EQ(Device.DeviceFlags, 0x37);
    EXPECT_EQ(Device.Variant, 1);
    EXPECT_EQ(Device.ProgramAlgorithm, 2);
    EXPECT_EQ(Device.PackageIndex, 12);
    EXPECT_EQ(Device.DeviceSize, 0x2000u);
    EXPECT_EQ(Device.Vccp, 625);
    EXPECT_EQ(Device.Vpp, 1275);
    EXPECT_EQ(Device.PulseWidth, 100);
    // The stored value 2713h is 10003. The reader splits it into a pulse of 3 and the multiplied
    // flag, the 10000 being the mark for the flag.
    EXPECT_EQ(Device.OverProgramPulse, 3);
    EXPECT_EQ(Device.OverProgramMultiplied, 1);
    EXPECT_EQ(Device.ManufacturerCode, 0x89);
    EXPECT_EQ(Device.DeviceCode, 7);
    EXPECT_EQ(Device.VerifyVcc1, 45);
    EXPECT_EQ(Device.VerifyVcc2, 55);
    // The last address and not the size: 2000h - 1.
    EXPECT_EQ(Config.ChipEnd, 0x1FFFu);

    // Applied on top of the EPROM without a reset, so this also shows what a PLD record leaves
    // alone.
    ASSERT_TRUE(ApplyDeviceRecord(entries[1]));
    EXPECT_EQ(Device.DeviceName, "GAL16V8");
    EXPECT_EQ(Device.DeviceKind, KindPld);
    EXPECT_EQ(Device.AlgorithmNumber, 207);
    EXPECT_EQ(Device.DownloadNumber, 30);
    EXPECT_EQ(Device.FileTypeFlags, 0x20);
    EXPECT_EQ(Device.DeviceFlags, DeviceFlagBitEditor);
    EXPECT_EQ(Device.PackageIndex, 4);
    EXPECT_EQ(Device.DeviceSize, 2194u);
    EXPECT_EQ(Device.ProductTermSize, 32u);
    EXPECT_EQ(Device.UesStart, 2056u);
    EXPECT_EQ(Device.Vpp, 1275); // kept from the EPROM
    // The size is in fuses here: 2194 bits are 274 whole bytes and 2 bits more, so the last byte
    // has index 274.
    EXPECT_EQ(Config.ChipEnd, 274u);

    ASSERT_EQ(OpenLibrarySection(3), 5u);
    EXPECT_EQ(LibraryByte(4), 5);
}

// ---- The demo library of the build -----------------------------------------

#ifdef VELORA_DEMO_LIBRARY_DIR
TEST_F(LibraryTest, DemoLibraryHoldsTheDefaultDeviceAndItsImages)
{
    Config.LibraryPath = VELORA_DEMO_LIBRARY_DIR;
    std::vector<DeviceListEntry> entries;
    // Must stop the test on failure, because entries[0] is read next.
    ASSERT_GE(AppendDeviceList(KindEprom, entries, 2500), 1);
    // The first EPROM of the demo library must match the built-in default entry byte for byte, so
    // a change to either one has to be made in both.
    EXPECT_EQ(entries[0], DefaultDeviceEntry());
    for (int kind : {KindPld, KindMicro, KindProm})
        AppendDeviceList(kind, entries, 2500);
    for (const DeviceListEntry& e : entries)
        EXPECT_TRUE(ApplyDeviceRecord(e)) << reinterpret_cast<const char*>(e.data() + e[EntryNameOffset]);

    char tag[40];
    ASSERT_EQ(OpenLibrarySection(SectionLibraryProbe), static_cast<uint32_t>(mklib::ImageSectionBytes));
    LibraryToken(0, tag, sizeof tag);
    EXPECT_STREQ(tag, "VLRIMG:eprom8");
    ASSERT_EQ(OpenLibrarySection(47), static_cast<uint32_t>(mklib::ImageSectionBytes));
    LibraryToken(0, tag, sizeof tag);
    EXPECT_STREQ(tag, "VLRIMG:pins");
    // A length of 0 alone could also mean a missing directory entry, but that would log a line and
    // upset the count below.
    EXPECT_EQ(OpenLibrarySection(400), 0u); // every image number has a directory entry
    // Applying a record logs one line, so the total equals the number of entries only if none of
    // the opens and reads above complained.
    EXPECT_TRUE(window.lines.size() == entries.size()) << "no complaints about the demo library";
}
#endif

} // namespace
} // namespace velora
