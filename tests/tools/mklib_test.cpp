// SPDX-License-Identifier: GPL-3.0-or-later
#include "device/library.h"
#include "mklib/description.h"
#include "mklib/library_writer.h"
#include "shell/program_state.h"
#include "support/fake_window.h"
#include "support/temp_library.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

namespace velora::mklib {
namespace {

// The names in `dir`, so that a left-over temporary file shows.
std::vector<std::string> Entries(const std::filesystem::path& dir)
{
    // The iterator gives entries in no set order, so a caller that expects more than one name
    // would have to sort them first. A directory that does not exist throws instead of giving an
    // empty list.
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(dir))
        names.push_back(entry.path().filename().string());
    return names;
}

// One writer lives as long as the test, so several calls of Read build up the same library. The
// program state is global and is reset on both sides of a test, so that nothing passes from one
// test to the next.
class MklibTest : public ::testing::Test {
protected:
    MklibTest() { ResetProgramState(); }
    ~MklibTest() override { ResetProgramState(); }

    // The name given to the parser is the prefix of its messages, which is why the expected faults
    // begin with "demo.txt:" and a line number.
    bool Read(const std::string& text, std::string* fault)
    {
        std::istringstream in(text);
        return ReadDescription(in, "demo.txt", writer, fault);
    }

    test::FakeWindow window;
    LibraryWriter writer;
};

constexpr const char* Am2764 = "device EPROM\n  Manufacturer = AMD\n  Name = Am2764\n  PackageIndex = 13\nend\n";

// The fault is only a part of the expected message; several cases leave out the file and line and
// check the wording alone.
struct ErrorCase {
    const char* name;
    const char* text;
    const char* fault;
};

const ErrorCase ErrorCases[] = {
    {"UnknownLine", "\n# c\nimages 5 x\n", "demo.txt:3: expected \"device KIND\""},
    {"UnknownKind", "device FPGA\nend\n", "demo.txt:1: unknown device kind \"FPGA\""},
    {"UnknownManufacturer", "device EPROM\n Manufacturer = ACME\n", "demo.txt:2: manufacturer \"ACME\" is not in"},
    {"ManufacturerRowPastTheTable", "device EPROM\n Manufacturer = 75\n Name = X\nend\n",
     "demo.txt:1: device \"X\" refused: manufacturer index 75 is outside"},
    {"FieldOfAnotherKind", "device PLD\n Manufacturer = AMD\n Vpp = 1200\n",
     "demo.txt:3: Vpp is not a field of a PLD entry"},
    {"UnknownField", "device EPROM\n Voltage = 5\n", "demo.txt:2: Voltage is not a field of a EPROM entry"},
    {"ValueTooWide", "device EPROM\n AdapterCode = 256\n", "demo.txt:2: AdapterCode 256 does not fit in 1 byte"},
    {"NotANumber", "device EPROM\n Vpp = 12V\n", "demo.txt:2: Vpp: \"12V\" is not a number"},
    {"NumberPast32Bits", "device EPROM\n DeviceSize = 100000000h\n", "is not a number"},
    {"FieldTwice", "device EPROM\n Vpp = 1\n Vpp = 2\n", "demo.txt:3: Vpp is given twice"},
    {"MissingName", "device EPROM\n Manufacturer = AMD\nend\n", "demo.txt:1: a device needs a Manufacturer and a Name"},
    {"MissingEnd", "device EPROM\n Manufacturer = AMD\n", "demo.txt:1: the device has no \"end\""},
    {"AlgorithmPastTheTable", "device EPROM\n Manufacturer = AMD\n Name = X\n AlgorithmNumber = 305\nend\n",
     "algorithm number 305 is outside the algorithm table"},
    {"PackagePastTheTable", "device EPROM\n Manufacturer = AMD\n Name = X\n PackageIndex = 159\nend\n",
     "package index 159 is outside"},
    {"ProgramAlgorithmPastTheTable", "device EPROM\n Manufacturer = AMD\n Name = X\n ProgramAlgorithm = 12\nend\n",
     "program algorithm 12"},
    {"AdapterPastTheTable", "device EPROM\n Manufacturer = AMD\n Name = X\n AdapterCode = 85\nend\n",
     "adapter code 85"},
    {"NamesTooLong", "device PROM\n Manufacturer = NATIONAL-SEMICONDUCTOR\n Name = ABCDEFGHIJKLMNOPQRSTUVWXY\nend\n",
     "do not fit in the entry's 48 name bytes"},
    {"NameLongerThanTheRecord",
     "device PROM\n Manufacturer = AMD\n Name = 0123456789012345678901234567890123456789\nend\n",
     "longer than 39 characters"},
    {"BadHexByte", "block 9 hex\n 00 1G\nend\n", "demo.txt:2: \"1G\" is not a hex byte"},
    {"BlockWithoutEnd", "block 9 text\nabc\n", "demo.txt:1: the block has no \"end\""},
    {"BlockOfNoForm", "block 9 words\nend\n", "a block is \"hex\" or \"text\""},
    {"SectionTwice", "image 5 eprom8\nimage 5 pins\n", "demo.txt:2: section 5 is given twice"},
    {"SectionNumberTooLarge", "image 65536 x\n", "bad section number"},
    {"ImageClassWithBlank", "image 5 eprom/8\n", "may hold only letters"},
    {"ImageOnALoaderNumber", "image 180 pins\n", "section 180 is kept for a microcontroller loader or talker"},
    {"ImageOnATalkerNumber", "image 320 pins\n", "section 320 is kept for a microcontroller loader or talker"},
    {"LoaderGivenTwice", "block 193 hex\n 00\nend\nblock 193 hex\n 01\nend\n", "section 193 is given twice"},
    {"BlockOnADeviceList", "device EPROM\n Manufacturer = AMD\n Name = X\nend\nblock 0 hex\nend\n",
     "section 0 is the EPROM device list"},
};

// GoogleTest finds this overload by the argument's namespace and shows the case's name in place of
// the raw bytes of the struct.
void PrintTo(const ErrorCase& c, std::ostream* os)
{
    *os << c.name;
}

class MklibErrorTest : public MklibTest, public ::testing::WithParamInterface<ErrorCase> {};

TEST_P(MklibErrorTest, IsRefusedWithItsLine)
{
    std::string fault;
    EXPECT_FALSE(Read(GetParam().text, &fault));
    EXPECT_NE(fault.find(GetParam().fault), std::string::npos) << fault;
}

// The names become parts of test names, so each must be unique and hold only letters, digits or
// underscores.
INSTANTIATE_TEST_SUITE_P(Cases, MklibErrorTest, ::testing::ValuesIn(ErrorCases),
                         [](const auto& c) { return std::string(c.param.name); });

// The reverse order of the BlockOnADeviceList case, spread over two descriptions: the clash is
// found through what the shared writer already holds.
TEST_F(MklibTest, DeviceListAfterABlockOfItsNumberIsRefused)
{
    std::string fault;
    ASSERT_TRUE(Read("block 48 hex\n00\nend\n", &fault)) << fault;
    EXPECT_FALSE(Read("device PROM\n Manufacturer = AMD\n Name = X\nend\n", &fault));
    EXPECT_NE(fault.find("section 48 holds a block"), std::string::npos) << fault;
}

TEST_F(MklibTest, SectionsComeOutAsDescribed)
{
    std::string fault;
    // Only the image line ends in CR LF; the carriage return must not become part of the class
    // "pins".
    ASSERT_TRUE(
        Read(std::string(Am2764) + "image 47 pins\r\nblock 9 text\nKEY 1\n  two\nend\nblock 8 hex\nend\n", &fault))
        << fault;
    test::TempLibrary library;
    library.Install(writer);

    // Opening a section returns its length and makes it the one LibraryByte reads, so each open
    // must come before the reads of its bytes.
    ASSERT_EQ(OpenLibrarySection(47), static_cast<uint32_t>(ImageSectionBytes));
    const std::string tag = "VLRIMG:pins";
    for (size_t i = 0; i < tag.size(); ++i)
        EXPECT_EQ(LibraryByte(static_cast<uint32_t>(i)), static_cast<uint8_t>(tag[i]));
    // A carriage return kept from the description would show here.
    EXPECT_EQ(LibraryByte(static_cast<uint32_t>(tag.size())), 0);

    // "KEY 1" and "  two" take 6 bytes each with their line feeds; the indent counts as text.
    ASSERT_EQ(OpenLibrarySection(9), 12u);
    std::string text;
    for (uint32_t i = 0; i < 12; ++i)
        text.push_back(static_cast<char>(LibraryByte(i)));
    EXPECT_EQ(text, "KEY 1\n  two\n");
    EXPECT_EQ(OpenLibrarySection(8), 0u); // an empty block

    std::vector<DeviceListEntry> entries;
    ASSERT_EQ(AppendDeviceList(KindEprom, entries, 10), 1);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(entries[0].data() + 4)), "Am2764");
    // A section that was never described gives 0 just as the empty block 8 does, and the check
    // below shows that it logs nothing.
    EXPECT_EQ(OpenLibrarySection(400), 0u);
    EXPECT_TRUE(window.lines.empty());
}

TEST_F(MklibTest, WriteErrorIsReportedAndLeavesNoFile)
{
    std::string fault;
    ASSERT_TRUE(Read(Am2764, &fault));
    test::TempLibrary library;
    // The directory "missing" is never created, so the file cannot be opened for writing.
    const std::filesystem::path target = library.Directory() / "missing" / "vlr.dat";
    const std::string error = writer.Write(target);
    // Searching backwards from position 0 can match only at the start, so this checks that the
    // message begins with the path.
    EXPECT_EQ(error.rfind(target.string() + ": ", 0), 0u) << error;
    EXPECT_FALSE(std::filesystem::exists(target));
    EXPECT_EQ(Entries(library.Directory()), std::vector<std::string>{});
}

TEST_F(MklibTest, RewritingReplacesTheWholeFile)
{
    test::TempLibrary library;
    std::string fault;
    // Far larger than the second library, so that any tail left from the first shows in the file
    // size.
    ASSERT_TRUE(writer.AddSection(3, std::vector<uint8_t>(5000, 0xAA), &fault));
    library.Install(writer);
    LibraryWriter smaller;
    smaller.SetDirectoryEntries(4);
    ASSERT_TRUE(smaller.AddSection(3, {1, 2}, &fault));
    library.Install(smaller);
    // 36 bytes: 2, then 4 directory entries of 8 bytes each, then the 2 bytes of section 3.
    EXPECT_EQ(std::filesystem::file_size(library.File()), 2u + 4 * 8 + 2);
    EXPECT_EQ(Entries(library.Directory()), std::vector<std::string>{library.File().filename().string()});
}

} // namespace
} // namespace velora::mklib
