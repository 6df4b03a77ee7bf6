// SPDX-License-Identifier: GPL-3.0-or-later
#include "shell/file_commands.h"

#include "buffer/hex_files.h"
#include "dialogs/file_types.h"
#include "shell/config_fixture.h"
#include "support/directory_sync_fault.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

namespace velora {
namespace {

using test::ConfigTest;
using test::ReadFileBytes;
using test::WriteFileBytes;

// Checks the path from a device's file types to a loaded or saved file. A bit mask picks a pair of
// filter strings, the strings are split into the types a dialog shows, the type the dialog reports
// is turned back into an index counted from 1, and that index with the device's file types decides
// how LoadDataFile and SaveDataFile treat the file. The fixture tests set the shared Config and
// Device, put files into a temporary directory, run a command and then read Buffer, Config, the
// log and the window's refresh count. Project files, which take no filter, come last.
TEST(DataFileFilters, TheFirstFileTypeThatHoldsChoosesTheFilters)
{
    EXPECT_EQ(DataFileFiltersFor(0), nullptr);
    EXPECT_STREQ(DataFileFiltersFor(0x01)->Open, "Binary File(*.*)||Hex File(*.hex,*.prg,*.s0)|*.hex;*.prg;*.s0;*.asc");
    // 0x21 has the bits 0x01 and 0x20 set. 0x01 is looked at first, so the binary and hex list
    // wins over the Jed one.
    EXPECT_STREQ(DataFileFiltersFor(0x21)->Save,
                 "Binary File(*.*)||Intel Hex File(*.hex)|*.hex|Motorola Hex File(*.s0)|*.s0|"
                 "Tektronix Hex File(*.hex)|*.hex|Asc File(*.asc)|*.asc");
    EXPECT_STREQ(DataFileFiltersFor(0x60)->Open, "Jed File(*.jed)|*.jed");
    EXPECT_STREQ(DataFileFiltersFor(0x40)->Save, "Pof File(*.pof)|*.pof");
    EXPECT_STREQ(DataFileFiltersFor(0x80)->Open, "Prg File(*.prg)|*.prg");
}

TEST(DataFileFilters, BecomeDialogNameFilters)
{
    // The string alternates names and patterns between bars. Semicolons in a pattern become
    // spaces, and the empty pattern after the binary name, seen as two bars in a row, becomes a
    // plain star.
    EXPECT_EQ(DialogNameFilters(DataFileFiltersFor(0x1F)->Open),
              (std::vector<std::string>{"Binary File(*.*) (*)", "Hex File(*.hex,*.prg,*.s0) (*.hex *.prg *.s0 *.asc)"}));
    EXPECT_EQ(DialogNameFilters(ProjectFileFilter), std::vector<std::string>{"Project File(*.prj) (*.prj)"});
    EXPECT_TRUE(DialogNameFilters("").empty());
    EXPECT_EQ(DialogNameFilters("Odd"), std::vector<std::string>{"Odd (*)"});
}

// A dialog reports the selected type as set or as shown with its patterns hidden;
// both lead back to the type's index.
TEST(DataFileFilters, TheReportedTypeIsFoundAgainEitherWay)
{
    // Five types in this order: binary 1, Intel 2, Motorola 3, Tektronix 4, Asc 5. The save tests
    // below pass these same numbers.
    const std::vector<std::string> saves = DialogNameFilters(DataFileFiltersFor(0x1F)->Save);
    EXPECT_EQ(ReportedFilterIndex(saves, "Tektronix Hex File(*.hex) (*.hex)"), 4);
    EXPECT_EQ(ReportedFilterIndex(saves, "Tektronix Hex File(*.hex)"), 4);
    EXPECT_EQ(ReportedFilterIndex(saves, "Binary File(*.*)"), 1);
    EXPECT_EQ(ReportedFilterIndex(saves, "Asc File(*.asc) "), 5);
    // Part of a name is no match. 0 means not found and cannot clash with an index, as those start
    // at 1.
    EXPECT_EQ(ReportedFilterIndex(saves, "Hex File"), 0);
    EXPECT_EQ(ReportedFilterIndex(saves, ""), 0);
    EXPECT_EQ(ReportedFilterIndex({}, "Binary File(*.*)"), 0);
}

class FileCommandsTest : public ConfigTest {};

TEST_F(FileCommandsTest, LoadThroughTheBinaryFilterTakesAHexFileAsBytes)
{
    const std::string name = dir.File("data.hex");
    WriteFileBytes(name, {':', '0', '0'});
    // The filter decides, not the extension: with index 1 the colon is stored as a byte instead of
    // opening a hex record.
    ASSERT_EQ(LoadDataFile(name, 1), 1);
    EXPECT_EQ(Buffer.BufferWindow[0], ':');
    EXPECT_EQ(Buffer.BufferWindow[1], '0');
    EXPECT_EQ(Config.LoadFileName, name);
    EXPECT_EQ(Config.LoadFileFormat, FormatBinary);
    // The checksum covers 4000h bytes, not only the three loaded. 3Ah + 30h + 30h = 9Ah, and the
    // other 3FFDh bytes still hold FFh, which makes 3FBD9Dh; the log shows its low 16 bits, BD9Dh.
    const uint32_t sum = ':' + '0' + '0' + (0x4000u - 3) * 0xFF;
    EXPECT_EQ(Config.CheckSum, sum);
    EXPECT_EQ(window.lines, (std::vector<std::string>{
                                "File Loading...", FormatText("File load success! (Checksum:%04Xh)", sum & 0xFFFF)}));
    EXPECT_EQ(window.infoRefreshes, 1);
}

TEST_F(FileCommandsTest, AFailedLoadKeepsTheLastFile)
{
    Config.LoadFileName = "before.bin";
    EXPECT_NE(LoadDataFile(dir.File("missing.bin"), 1), 1);
    EXPECT_EQ(Config.LoadFileName, "before.bin");
    EXPECT_FALSE(LogHas("File load success! (Checksum:3FC0h)"));
    EXPECT_EQ(window.infoRefreshes, 0);
}

// A load that fails keeps the file loaded before while the buffer still holds
// it, and forgets it (and refreshes the panel) once the load changed the buffer,
// in each format's ways of failing.
TEST_F(FileCommandsTest, AFailedLoadForgetsTheFileBeforeOnlyWhenItChangedTheBuffer)
{
    // Each row is a load that fails. In the third, the record gives three bytes for address 0 and
    // then ZZ where the checksum belongs: 99h, 88h and 77h are already in the buffer when the
    // record is rejected. In the fourth, the file is as empty of records as in the second, but the
    // clearing beforehand has already changed the buffer.
    struct Case {
        const char* Label;
        uint8_t FileTypes;
        int Filter;
        std::string Text;
        bool Changed;
        // First file byte to load. Offset 4 in the three byte file abc leaves nothing to read.
        uint32_t FileOffset = 0;
        int ClearFirst = 0;
    };
    // clang-format off
    const Case cases[] = {
        {"binary from an offset past its end", FileTypesBinaryHex, 1, "abc", false, 4},
        {"hex without a record",               FileTypesBinaryHex, 2, "no record\n", false},
        {"hex with bytes stored but no record", FileTypesBinaryHex, 2, ":03000000998877ZZ\r\n", true},
        {"hex into a buffer cleared first",    FileTypesBinaryHex, 2, "no record\n", true, 0, 1},
        {"JEDEC without a fuse list",          FileTypeJedec,      1, "\x02*QF16*F0*C0000*\x03", true},
        {"POF without its header",             FileTypePof,        1, "PIF", false},
    };
    // clang-format on
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Label);
        const std::string name = dir.File("in.dat");
        WriteFileBytes(name, std::vector<uint8_t>(c.Text.begin(), c.Text.end()));
        // The device's file types give the filter number its meaning, so both are set for each
        // row: filter 1 is binary for the first row but the JEDEC or POF type for the last two.
        Device.FileTypeFlags = c.FileTypes;
        Config.LoadFileOffset = c.FileOffset;
        Config.BufferClearBeforeLoad = c.ClearFirst;
        Config.LoadFileName = "before.bin";
        window.infoRefreshes = 0;
        EXPECT_EQ(LoadDataFile(name, c.Filter), -1);
        EXPECT_EQ(Config.LoadFileName, c.Changed ? "" : "before.bin");
        EXPECT_EQ(window.infoRefreshes, c.Changed ? 1 : 0);
    }
}

TEST_F(FileCommandsTest, TheHexFilterAndAPrgDeviceLoadHexFiles)
{
    const std::string name = dir.File("data.hex");
    // The first record holds 3 bytes for address 0: 01, 02, 03. Its checksum makes the record's
    // bytes add up to 0 in the low byte: 03 + 01 + 02 + 03 = 09, and 09 + F7 = 100h.
    const std::string text = ":0300000001020300F7\n:00000001FF\n";
    WriteFileBytes(name, std::vector<uint8_t>(text.begin(), text.end()));
    ASSERT_EQ(LoadDataFile(name, 2), 1);
    EXPECT_EQ(Buffer.BufferWindow[2], 3);
    EXPECT_EQ(Config.LoadFileFormat, FormatHex);

    Buffer.BufferWindow[2] = 0;
    Device.FileTypeFlags = FileTypePrg;
    // Filter 1 meant binary before; for this device it is the single Prg type, which is read as
    // hex.
    ASSERT_EQ(LoadDataFile(name, 1), 1);
    EXPECT_EQ(Buffer.BufferWindow[2], 3);
    EXPECT_EQ(Config.LoadFileFormat, FormatHex);
}

// A File Offset applies to hex records as to a binary file: the bytes below it
// are left out (a record across it gives the bytes from the offset on), and the
// load says how many and the address of the first record they came from; a file
// that lies wholly below it loads nothing and says so. Each hex format alike.
TEST_F(FileCommandsTest, AHexLoadSaysWhatLiesBelowTheFileOffset)
{
    // Each byte equals its address, so a loaded byte shows which file address it came from.
    for (uint32_t a = 0; a < 0x100; ++a)
        Buffer.BufferWindow[a] = static_cast<uint8_t>(a);
    const std::string intel = dir.File("data.hex");
    const std::string motorola = dir.File("data.s0");
    const std::string tektronix = dir.File("data.tek");
    const std::string ascii = dir.File("data.asc");
    ASSERT_EQ(SaveHexFile(intel, 0, 0xFF, HexIntel), 1);
    ASSERT_EQ(SaveHexFile(motorola, 0, 0xFF, HexMotorola), 1);
    ASSERT_EQ(SaveHexFile(tektronix, 0, 0xFF, HexTektronix), 1);
    ASSERT_EQ(SaveAsciiHexFile(ascii, 0, 0xFF), 1);

    struct Case {
        uint32_t Offset;
        // Buffer address that receives the byte at Offset, not the one at file address 0. With
        // Offset 80h and BufferStart 100h, the file's 80h to FFh land at 100h to 17Fh.
        uint32_t BufferStart;
        std::vector<std::string> Lines; // between "File Loading..." and the success line
        // Bytes expected in the buffer: the file's 100h less Offset, so 100h - 88h = 78h, and 0
        // when Offset reaches the end.
        uint32_t Loaded;
    };
    // clang-format off
    const Case cases[] = {
        {0x80,  0,     {" 128 byte(s) below the file offset 80h left out, first at address 0h.",
                        "80h(128) byte(s) loaded."}, 0x80},
        {0x88,  0,     {" 136 byte(s) below the file offset 88h left out, first at address 0h.",
                        "78h(120) byte(s) loaded."}, 0x78},
        {0x80,  0x100, {" 128 byte(s) below the file offset 80h left out, first at address 0h.",
                        "80h(128) byte(s) loaded."}, 0x80},
        {0x100, 0,     {" 256 byte(s) below the file offset 100h, first at address 0h: nothing loaded.",
                        "0h(0) byte(s) loaded."}, 0},
    };
    // clang-format on
    for (const std::string& name : {intel, motorola, tektronix, ascii}) {
        for (const Case& c : cases) {
            SCOPED_TRACE(name + FormatText(" from offset %Xh to %Xh", c.Offset, c.BufferStart));
            // Marks all that the load leaves alone. The loaded values are 80h or higher, so none
            // can be taken for 5Ah.
            ASSERT_EQ(FillBuffer(0, 0xFFFF, 0x5A), 1);
            Config.LoadFileOffset = c.Offset;
            Config.LoadBufferStart = c.BufferStart;
            Log = LogState{};
            // Filter 2 serves all four hex formats. A file wholly below the offset still counts as
            // a success, with 0 bytes loaded.
            ASSERT_EQ(LoadDataFile(name, 2), 1);
            std::vector<std::string> expected{"File Loading..."};
            expected.insert(expected.end(), c.Lines.begin(), c.Lines.end());
            expected.push_back(FormatText("File load success! (Checksum:%04Xh)", Config.CheckSum & 0xFFFF));
            EXPECT_EQ(std::vector<std::string>(Log.Lines.begin(), Log.Lines.end()), expected);
            for (uint32_t a = 0; a < 0x200; ++a) {
                const bool loaded = a >= c.BufferStart && a < c.BufferStart + c.Loaded;
                ASSERT_EQ(Buffer.BufferWindow[a], loaded ? a - c.BufferStart + c.Offset : 0x5A) << a;
            }
        }
    }
}

TEST_F(FileCommandsTest, AJedecLoadReportsItsChecksumsAndBlownFuses)
{
    DeviceListEntry pld = DefaultDeviceEntry();
    pld[EntryKindOffset] = KindPld;
    pld[EntryParamsOffset + ParamAlgorithmNumber + 1] = 219; // a PLD algorithm
    pld[EntryParamsOffset + ParamFileTypeFlags] = FileTypeJedec;
    const uint8_t fuses[4] = {0, 0, 0, 16};
    std::copy(std::begin(fuses), std::end(fuses), pld.begin() + EntryParamsOffset + ParamPldDeviceSize);
    ASSERT_TRUE(ApplyDeviceRecord(pld));
    const std::string name = dir.File("map.jed");
    // Fuses fill each byte from its lowest bit: 10100000 becomes 05h and 11110000 becomes 0Fh.
    // Their sum is 14h, the value in the C field, and the six ones are the blow count.
    const std::string text = "\x02*QF16*F0*L0 1010000011110000*C0014*\x03";
    WriteFileBytes(name, std::vector<uint8_t>(text.begin(), text.end()));
    Log = LogState{};

    ASSERT_EQ(LoadDataFile(name, 1), 1);
    EXPECT_EQ(Buffer.BufferWindow[0], 0x05);
    EXPECT_EQ(Buffer.BufferWindow[1], 0x0F);
    EXPECT_EQ(Config.LoadFileFormat, FormatJedec);
    const std::string sum = FormatText("%04Xh", Config.CheckSum & 0xFFFF);
    EXPECT_EQ(std::vector<std::string>(Log.Lines.begin(), Log.Lines.end()),
              (std::vector<std::string>{"File Loading...", " Buffer Check Sum: " + sum, " File Check Sum: 0014h",
                                        " Blow Count: 6", "File load success! (Checksum:" + sum + ")"}));
}

TEST_F(FileCommandsTest, TheSaveFilterChoosesTheHexFormat)
{
    Config.SaveBufferStart = 0;
    Config.SaveBufferEnd = 3;
    ASSERT_EQ(SaveDataFile(dir.File("out.s0"), 3), 1);
    EXPECT_EQ(ReadFileBytes(dir.File("out.s0")).at(0), 'S');
    ASSERT_EQ(SaveDataFile(dir.File("out.hex"), 2), 1);
    EXPECT_EQ(ReadFileBytes(dir.File("out.hex")).at(0), ':');
    ASSERT_EQ(SaveDataFile(dir.File("out.asc"), 5), 1);
    EXPECT_EQ(ReadFileBytes(dir.File("out.asc")).at(0), 0x02);
    EXPECT_EQ(Config.SaveFileName, dir.File("out.asc"));
}

TEST_F(FileCommandsTest, SaveThroughTheBinaryFilterWritesTheSaveRange)
{
    Buffer.BufferWindow[0] = 0x12;
    Buffer.BufferWindow[1] = 0x34;
    Config.SaveBufferStart = 0;
    Config.SaveBufferEnd = 1;
    const std::string name = dir.File("out.bin");
    // A value left standing, so that the 0 expected afterwards shows that the save resets the
    // progress display.
    window.progress = 50;
    ASSERT_EQ(SaveDataFile(name, 1), 1);
    EXPECT_EQ(ReadFileBytes(name), (std::vector<uint8_t>{0x12, 0x34}));
    EXPECT_EQ(Config.SaveFileName, name);
    EXPECT_EQ(window.lines, (std::vector<std::string>{"File Saving...", "File save success!"}));
    EXPECT_EQ(window.progress, 0);

    // A filter beyond the list writes nothing.
    EXPECT_EQ(SaveDataFile(dir.File("none.bin"), 6), 0);
    EXPECT_FALSE(std::filesystem::exists(dir.File("none.bin")));
}

// A save whose new file is in place, with only the directory left unsynced,
// has replaced the old file: it succeeds, and says that the file may not be on
// the disk yet, and why. Each way a file is committed: the binary save, the
// writers of the other formats, the project file.
TEST_F(FileCommandsTest, ASaveWhoseDirectoryCannotBeSyncedSaysTheFileMayNotBeOnTheDiskYet)
{
    const std::string notSynced = std::string(": written, but it may not be on the disk yet: ") + std::strerror(EIO);
    struct Case {
        const char* Label;
        const char* File;
        std::function<int(const std::string&)> Save;
        std::vector<std::string> Lines; // "@" stands for the line that names the file
    };
    // A file save logs the sync line before its success line, the project save after it. The
    // project writer returns 0 for success, so its row turns that into the 1 the loop expects.
    const Case cases[] = {
        {"binary",
         "out.bin",
         [](const std::string& name) { return SaveDataFile(name, 1); },
         {"File Saving...", "@", "File save success!"}},
        {"Intel hex",
         "out.hex",
         [](const std::string& name) { return SaveDataFile(name, 2); },
         {"File Saving...", "@", " 10h(16) byte saved.", "File save success!"}},
        {"project",
         "job.prj",
         [](const std::string& name) { return SaveProjectFile(name) == 0 ? 1 : -1; },
         {"Project file saved!", "@"}},
    };
    Config.SaveBufferStart = 0;
    Config.SaveBufferEnd = 0xF;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Label);
        const std::string name = dir.File(c.File);
        WriteFileBytes(name, {1, 2, 3});
        window.lines.clear();
        // Made after the old file is written, and gone at the end of the pass, so that only the
        // save meets the failing sync.
        const test::DirectorySyncFault fault(EIO);
        EXPECT_EQ(c.Save(name), 1);
        std::vector<std::string> expected = c.Lines;
        std::replace(expected.begin(), expected.end(), std::string("@"), " " + name + notSynced);
        EXPECT_EQ(window.lines, expected);
        EXPECT_NE(ReadFileBytes(name), (std::vector<uint8_t>{1, 2, 3}));
    }
}

TEST_F(FileCommandsTest, ProjectsAreSavedAndLoadedWithTheirTexts)
{
    Config.ProjectAuthor = "Ann";
    Config.ProjectDescription = "first\r\nsecond";
    Config.GangSize = 0;
    Config.VerifyAfterRead = 1;
    const std::string name = dir.File("job.prj");
    ASSERT_EQ(SaveProjectFile(name), 0);
    EXPECT_TRUE(LogHas("Project file saved!"));

    // Two settings are changed after the save, so the values checked below can only have come from
    // the file.
    Config.ProjectAuthor.clear();
    Config.VerifyAfterRead = 0;
    Log = LogState{};
    ASSERT_EQ(LoadProjectFile(name), 0);
    EXPECT_EQ(Config.VerifyAfterRead, 1);
    EXPECT_TRUE(LogHas("Author : Ann"));
    EXPECT_TRUE(LogHas("Discription : first\r\nsecond"));
    EXPECT_TRUE(LogHas("Project file loaded!"));
}

TEST_F(FileCommandsTest, RefusedProjectsAndUnwritableOnesAreReported)
{
    // Each refusal names the file and what was wrong with it.
    EXPECT_EQ(LoadProjectFile(Fixture("vlr.cfg")), ErrIllegalConfig);
    EXPECT_EQ(Log.Lines.back(), " " + Fixture("vlr.cfg") + ": a configuration file, not a project file.");
    EXPECT_TRUE(LogHas("Illegal Project File!"));
    EXPECT_FALSE(LogHas("Project file loaded!"));
    EXPECT_EQ(LoadProjectFile(dir.File("none.prj")), ErrConfigOpen);
    EXPECT_EQ(Log.Lines.back(), " " + dir.File("none.prj") + ": " + std::strerror(ENOENT));

    // A save passes on the system's own error code, while a load that cannot open its file returns
    // ErrConfigOpen.
    EXPECT_EQ(SaveProjectFile(dir.File("no/such/dir.prj")), SystemErrorCode(ENOENT));
    EXPECT_FALSE(LogHas("Project file saved!"));
    EXPECT_TRUE(LogHas(ErrorText(SystemErrorCode(ENOENT))));
}

} // namespace
} // namespace velora
