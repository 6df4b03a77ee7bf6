// SPDX-License-Identifier: GPL-3.0-or-later
#include "chiptest/lg_library.h"

#include "buffer/buffer_state.h"
#include "chiptest/vector_engine.h"
#include "chiptest_fixture.h"
#include "core/config_options.h"
#include "support/directory_sync_fault.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
#include <deque>
#include <filesystem>
#include <string>
#include <vector>

namespace velora {
namespace {

// Tests the IC library file lg.dat from raw text to entries and back. A test writes the file's
// bytes, reads them into an LgLibrary, then compares the entry names, the vectors, the rewritten
// file, the message box and the log. Saves take their vectors from the shared IC test list in
// Buffer, so that list has to be filled first. The saves and deletes work on a library that was
// read beforehand, and the refused saves are also checked to leave the file byte for byte as it
// was.
const std::string kLibrary7400 = ".7400 14\r\n00H00HGH00H00V\r\n11L11LGL11L11V\r\n";
// Both samples have the same layout: a 10-byte header line, then two vector lines of 14 characters
// plus CR LF. The second vector therefore starts at offset 10 + 16 = 26. Tests rely on these
// offsets and on the exact bytes when they compare a rewritten file.
const std::string kLibrary7408 = ".7408 14\r\n00L00LGL00L00V\r\n11H11HGH11H11V\r\n";

class LgLibraryTest : public test::ChipTestFixture {
protected:
    // Leaves the load state unchecked, so a test that cares about it looks at State in the
    // returned library.
    LgLibrary Read(const std::string& text)
    {
        WriteLgFile(text);
        LgLibrary lib;
        ReadLgLibrary(lib);
        return lib;
    }

    // Names come back in the order of the entries, so comparing them also checks that a save or
    // delete keeps that order.
    static std::vector<std::string> Names(const LgLibrary& lib)
    {
        std::vector<std::string> names;
        for (const LgEntry& e : lib.Entries)
            names.push_back(e.Name);
        return names;
    }

    // Takes the vectors as one unbroken string, which must fit the list. Zeroing first matters
    // because a NUL ends the list: without it, a shorter list would be followed by the tail of the
    // previous one.
    static void SetIcList(const std::string& vectors)
    {
        auto& list = Buffer.VectorBuffer[kIcTestList];
        std::fill(list.begin(), list.end(), uint8_t{0});
        std::copy(vectors.begin(), vectors.end(), list.begin());
    }
};

TEST_F(LgLibraryTest, ReadsEntriesAndTheirVectorsWithEitherLineEnd)
{
    // The first entry uses CR LF and the second bare LF. The second 74574 vector is split after 7
    // characters, and 7 + 13 gives the 20 its pin count asks for.
    const LgLibrary lib = Read(kLibrary7400 + ".74574 20\n000000000GCLLLLLLLLV\n0111111\n11GCHHHHHHHHV\n");
    ASSERT_EQ(Names(lib), (std::vector<std::string>{"7400", "74574"}));
    EXPECT_EQ(lib.Entries[0].PinCount, 14);
    EXPECT_EQ(lib.Entries[1].PinCount, 20);
    EXPECT_EQ(GetLgVectors(lib, 0), "00H00HGH00H00V11L11LGL11L11V");
    // Line breaks anywhere in the vector text are ignored.
    EXPECT_EQ(GetLgVectors(lib, 1), "000000000GCLLLLLLLLV011111111GCHHHHHHHHV");
    // Only indexes 0 and 1 exist here; an index past the last entry gives an empty string.
    EXPECT_EQ(GetLgVectors(lib, 2), "");
}

TEST_F(LgLibraryTest, MalformedEntriesAreRefusedAndTheRestRead)
{
    struct Case {
        const char* label;
        std::string text;
        // The entries expected to survive, in file order. A refused entry must not take its
        // neighbours with it.
        std::vector<std::string> names;
    };
    // Far beyond the name limit, so the entry is refused, whereas the 13-character name in the
    // table is cut to its first 10.
    const std::string name81(81, 'A');
    // A NUL at the start of the second vector would end the list there.
    std::string nul = kLibrary7400 + kLibrary7408;
    nul[26] = '\0';
    // clang-format off
    const std::vector<Case> cases = {
        {"pin count 0",             ".ZERO 00\r\nNNNN\r\n" + kLibrary7400,         {"7400"}},
        {"odd pin count",           ".ODD 13\r\n" + kLibrary7400,                  {"7400"}},
        {"more than 48 pins",       ".BIG 50\r\n" + kLibrary7400,                  {"7400"}},
        {"fewer than 8 pins",       ".SMALL 06\r\n" + kLibrary7400,                {"7400"}},
        {"one digit",               ".ONE 8\r\n" + kLibrary7400,                   {"7400"}},
        {"three digits",            ".THREE 140\r\n" + kLibrary7400,               {"7400"}},
        {"no blank before the end", kLibrary7400 + ".LAST",                        {"7400"}},
        {"line break in the name",  ".BR\r\nEAK 14\r\n" + kLibrary7400,            {"7400"}},
        {"no name",                 ". 14\r\n" + kLibrary7400,                     {"7400"}},
        {"name too long",           "." + name81 + " 14\r\n" + kLibrary7400,       {"7400"}},
        {"control character",       ".74\x01" "00 14\r\n" + kLibrary7400,          {"7400"}},
        {"dot in the vectors",      ".7400 14\r\n00H0.0HGH00H00V\r\n",      {}},
        {"NUL in the vectors",      nul,                                    {"7408"}},
        {"hand-made line breaks",   ".7400 14\r\n00H00HG\r\nH00H00V11L11L\nGL11L11V" + kLibrary7408, {"7400", "7408"}},
        {"text before the first",   "; logic ICs\r\n" + kLibrary7400,              {"7400"}},
        {"long name kept to 10",    ".74LS00ABCDEFG 14\r\n" + kLibrary7408,        {"74LS00ABCD", "7408"}},
        {"last entry without line", kLibrary7408 + ".7400 14",                     {"7408", "7400"}},
        {"empty file",              "",                                     {}},
    };
    // clang-format on
    for (const Case& c : cases) {
        // Each case replaces the whole file, so the cases do not depend on each other. The log is
        // not cleared between them, which lets the checks after the loop look for lines from
        // several cases.
        const LgLibrary lib = Read(c.text);
        // Refused entries, and even an empty file, still count as a successful load.
        EXPECT_EQ(lib.State, LgLoadState::Loaded) << c.label;
        EXPECT_EQ(Names(lib), c.names) << c.label;
        for (size_t i = 0; i < lib.Entries.size(); ++i) {
            const LgEntry& e = lib.Entries[i];
            EXPECT_TRUE(e.PinCount % 2 == 0 && e.PinCount >= 8 && e.PinCount <= 48) << c.label;
            // The offsets mark a range within Text, so they must be in order and must not run past
            // its end.
            EXPECT_LE(e.VectorOffset, e.EndOffset) << c.label;
            EXPECT_LE(e.EndOffset, lib.Text.size()) << c.label;
        }
    }
    EXPECT_TRUE(LogHas("lg.dat: the entry at offset 0 is refused: its pin count is not even and 8-48."));
    EXPECT_TRUE(LogHas("lg.dat: the entry at offset 0 is refused: its pin count is not followed by a line end."));
    EXPECT_TRUE(LogHas("lg.dat: the entry 7400 at offset 0 is refused: its vectors hold a control character."));
    // This comes from the dot inside a vector: a dot starts a new entry wherever it stands, so the
    // 7400 is left with only "00H0", 4 characters.
    EXPECT_TRUE(LogHas("lg.dat: the entry 7400 at offset 0 is refused: its vectors are 4 characters, not whole "
                       "vectors of 14."));
}

TEST_F(LgLibraryTest, SaveAppendsANewNameAndReplacesAnExistingOneInPlace)
{
    WriteLgFile(kLibrary7400 + kLibrary7408);
    LgLibrary lib;
    ASSERT_EQ(ReadLgLibrary(lib), LgLoadState::Loaded);

    ChipTest.Ic.IcPinCount = 14;
    SetIcList("01H01HGH01H01V10H10HGH10H10V");
    ASSERT_TRUE(SaveLgEntry(lib, "7400", 14, VectorList(kIcTestList)));
    // The replaced entry keeps its place before the 7408, and the unbroken list is written as one
    // line per 14-character vector.
    EXPECT_EQ(ReadLgFile(), ".7400 14\r\n01H01HGH01H01V\r\n10H10HGH10H10V\r\n" + kLibrary7408);
    EXPECT_EQ(Names(lib), (std::vector<std::string>{"7400", "7408"}));

    ASSERT_TRUE(SaveLgEntry(lib, "7432", 14, VectorList(kIcTestList)));
    // The library was not read again by the test, so the save itself has to bring the entries up
    // to date.
    EXPECT_EQ(Names(lib), (std::vector<std::string>{"7400", "7408", "7432"}));

    // Round trip: what was saved loads back into the IC list as it was.
    LgLibrary again;
    // Reading into a second library proves that the file holds the entry, not just the library the
    // save updated.
    ASSERT_EQ(ReadLgLibrary(again), LgLoadState::Loaded);
    // Emptied so that the vectors checked below can only have come from LoadLgEntry.
    SetIcList("");
    LoadLgEntry(again, 2);
    EXPECT_EQ(ChipTest.Ic.IcName, "7432");
    EXPECT_EQ(ChipTest.Ic.IcPinCount, 14);
    const auto& list = Buffer.VectorBuffer[kIcTestList];
    // Two vectors of 14 fill bytes 0 to 27; the 29th byte is the NUL that ends the list.
    EXPECT_EQ(std::string(list.begin(), list.begin() + 29), std::string("01H01HGH01H01V10H10HGH10H10V") + '\0');
    EXPECT_TRUE(TakeMessages().empty());
}

// A save whose new file is in place, with only the directory left unsynced, has
// replaced the old library: the entry is saved, and the log says the file may
// not be on the disk yet, and why.
TEST_F(LgLibraryTest, ASaveWhoseDirectoryCannotBeSyncedIsKeptAndSaysSo)
{
    WriteLgFile(kLibrary7400);
    LgLibrary lib;
    ASSERT_EQ(ReadLgLibrary(lib), LgLoadState::Loaded);
    // These are the vectors of the 7408 sample, so the saved file can be compared with the two
    // samples joined.
    SetIcList("00L00LGL00L00V11H11HGH11H11V");
    // Has to stay in scope until the save is done. Its error number is the one whose text the log
    // line must end with.
    const test::DirectorySyncFault fault(EIO);
    EXPECT_TRUE(SaveLgEntry(lib, "7408", 14, VectorList(kIcTestList)));
    EXPECT_EQ(ReadLgFile(), kLibrary7400 + kLibrary7408);
    EXPECT_EQ(Names(lib), (std::vector<std::string>{"7400", "7408"}));
    EXPECT_TRUE(TakeMessages().empty());
    EXPECT_TRUE(LogHas(std::string("lg.dat: written, but it may not be on the disk yet: ") + std::strerror(EIO)));
}

TEST_F(LgLibraryTest, DeleteKeepsEverythingElseAndTheOnlyEntryLeavesAnEmptyFile)
{
    // Refused for its odd pin count, so it has text in the file but no place among the entries.
    const std::string refused = ".BAD 13\r\nNNNN\r\n";
    WriteLgFile(kLibrary7400 + refused + kLibrary7408);
    LgLibrary lib;
    ReadLgLibrary(lib);
    ASSERT_EQ(Names(lib), (std::vector<std::string>{"7400", "7408"}));
    // Deletion must cut just the entry's own text: rebuilding the file from the listed entries
    // would lose the refused one.
    ASSERT_TRUE(DeleteLgEntry(lib, 0));
    EXPECT_EQ(ReadLgFile(), refused + kLibrary7408); // the refused entry's text stays

    WriteLgFile(kLibrary7408);
    // The file was replaced underneath the library, so its entries must be read anew before an
    // index into them is used.
    ReadLgLibrary(lib);
    ASSERT_TRUE(DeleteLgEntry(lib, 0));
    EXPECT_EQ(ReadLgFile(), "");
}

TEST_F(LgLibraryTest, AFileTooLargeToReadIsNeverRewritten)
{
    // 65537 bytes: nothing is listed, and a save would drop every entry.
    std::string big = kLibrary7400;
    big.resize(65537, 'N');
    WriteLgFile(big);
    LgLibrary lib;
    EXPECT_EQ(ReadLgLibrary(lib), LgLoadState::TooLarge);
    EXPECT_TRUE(lib.Entries.empty());
    SetIcList("00H00HGH00H00V");
    EXPECT_FALSE(SaveLgEntry(lib, "7400", 14, VectorList(kIcTestList)));
    // One message covers both calls: the read reports its failure through the state and the log,
    // and the save adds the box.
    EXPECT_EQ(TakeMessages(), std::vector<std::string>{"File is too large."});
    EXPECT_EQ(ReadLgFile(), big);
    EXPECT_TRUE(LogHas("lg.dat: File is too large."));

    // Nor is a file rewritten into one too large to read back.
    big.resize(65536 - 20);
    WriteLgFile(big);
    ASSERT_EQ(ReadLgLibrary(lib), LgLoadState::Loaded);
    EXPECT_FALSE(SaveLgEntry(lib, "7408", 14, VectorList(kIcTestList)));
    EXPECT_EQ(TakeMessages(), std::vector<std::string>{"File is too large."});
    EXPECT_EQ(ReadLgFile(), big);
}

TEST_F(LgLibraryTest, NamesThatCannotBeReadBackAreRefused)
{
    // clang-format off
    const std::pair<const char*, bool> cases[] = {
        {"7400", true}, {"74HCT4040A", true}, {"74HCT4040AB", false}, {"", false},
        {"74 00", false}, {"74.00", false}, {"74\r00", false}, {"74\n00", false}, {"74\t00", false},
    };
    // clang-format on
    for (const auto& [name, valid] : cases)
        EXPECT_EQ(IsValidLgName(name), valid) << name;

    WriteLgFile(kLibrary7400);
    LgLibrary lib;
    ReadLgLibrary(lib);
    SetIcList("00H00HGH00H00V");
    // The save applies the name rule itself, so a caller that skips the check still cannot change
    // the file.
    EXPECT_FALSE(SaveLgEntry(lib, "74 00", 14, VectorList(kIcTestList)));
    EXPECT_EQ(TakeMessages(), std::vector<std::string>{InvalidLgNameText});
    EXPECT_EQ(ReadLgFile(), kLibrary7400);
}

// A file that cannot be written is reported in the box, and the log names it
// and says why.
TEST_F(LgLibraryTest, AFileThatCannotBeCreatedIsReported)
{
    SetIcList("00H00HGH00H00V");
    // A library without write permission: it stays as it is.
    WriteLgFile(kLibrary7408);
    // Reading stays allowed, so the library loads and the failure belongs to the save alone.
    std::filesystem::permissions(LgLibraryPath(), std::filesystem::perms::owner_read);
    LgLibrary lib;
    ASSERT_EQ(ReadLgLibrary(lib), LgLoadState::Loaded);
    EXPECT_FALSE(SaveLgEntry(lib, "7400", 14, VectorList(kIcTestList)));
    EXPECT_EQ(TakeMessages(), std::vector<std::string>{"Can not open File!"});
    EXPECT_EQ(Log.Lines, std::deque<std::string>{"lg.dat: Write protected."});
    EXPECT_EQ(ReadLgFile(), kLibrary7408);

    // A library directory that does not exist.
    Log.Lines.clear();
    Config.LibraryPath = (library.Directory() / "missing").string();
    EXPECT_EQ(ReadLgLibrary(lib), LgLoadState::Missing);
    EXPECT_FALSE(LgLibraryExists());
    EXPECT_FALSE(SaveLgEntry(lib, "7400", 14, VectorList(kIcTestList)));
    EXPECT_EQ(TakeMessages(), std::vector<std::string>{"Can not open File!"});
    // The read and the save together leave a single line, with the system's text for a path that
    // does not exist.
    EXPECT_EQ(Log.Lines, std::deque<std::string>{std::string("lg.dat: ") + std::strerror(ENOENT)});
}

} // namespace
} // namespace velora
