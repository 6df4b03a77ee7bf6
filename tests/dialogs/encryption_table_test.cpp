// SPDX-License-Identifier: GPL-3.0-or-later
#include "dialogs/encryption_table.h"

#include "core/log.h"
#include "device/device_record.h"
#include "device/encryption_state.h"
#include "device/library.h"
#include "shell/program_state.h"
#include "support/directory_sync_fault.h"
#include "support/fake_window.h"
#include "support/temp_dir.h"
#include "support/temp_library.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <deque>
#include <string>
#include <sys/stat.h>
#include <vector>

namespace velora {
namespace {

// Tests the encryption table behind its dialog: decoding chip bytes with it, editing it as a hex
// grid, loading and saving it as a file, and taking over the option values. The functions work on
// the global Encryption and Device records rather than on a dialog object, so the fixture resets
// the program state before and after a test. Device.EncSize is the setting that ties them
// together: it limits decoding, loading and saving, and must never lead outside the 128-byte
// table.
class EncryptionTableTest : public ::testing::Test {
protected:
    // Members are built before this body runs and destroyed after the destructor's body, so both
    // resets happen while the fake window exists.
    EncryptionTableTest() { ResetProgramState(); }
    ~EncryptionTableTest() override { ResetProgramState(); }

    // Compares whole lines; a part of a line does not match.
    bool LogHas(const std::string& text) const
    {
        return std::find(Log.Lines.begin(), Log.Lines.end(), text) != Log.Lines.end();
    }

    // Returns a copy of bytes from up to, but not including, from + n, so it keeps its values when
    // the table changes later. The caller must keep from + n within the table, since nothing is
    // checked here.
    static std::vector<uint8_t> Table(size_t from, size_t n)
    {
        return {Encryption.EncTable.begin() + static_cast<long>(from),
                Encryption.EncTable.begin() + static_cast<long>(from + n)};
    }

    test::FakeWindow window;
    test::TempDir dir;
};

TEST_F(EncryptionTableTest, StartsErasedWithLockLevelTwoAndDecodeOff)
{
    // Two settings are spoiled first, so the defaults below have to come from the reset itself.
    Encryption.EncTable[3] = 0;
    Encryption.SecMode = 0;
    ResetProgramState();
    EXPECT_TRUE(
        std::all_of(Encryption.EncTable.begin(), Encryption.EncTable.end(), [](uint8_t b) { return b == 0xFF; }));
    EXPECT_EQ(Encryption.EncMode, 0);
    EXPECT_EQ(Encryption.SecMode, SecLockBits12);
    EXPECT_EQ(Encryption.OptionRegister, 0xFF);
    EXPECT_EQ(Encryption.ConfigByte0, 0xFF);
    EXPECT_EQ(Encryption.ConfigByte1, 0xFF);
    EXPECT_EQ(Encryption.OptionRegisterResult, 1);
}

TEST_F(EncryptionTableTest, DecodeFollowsTheTableModuloEncSize)
{
    Device.EncSize = 32;
    Encryption.EncTable[1] = 0x0F;
    EXPECT_EQ(DecodeChipByte(0x5A, 0x21), 0x5A); // decode off
    Encryption.EncMode = 1;
    // Address 21h modulo 32 picks entry 1. Decoding is an exclusive-or followed by inversion: 5A ^
    // 0F = 55, inverted AA. An erased entry of FF therefore changes nothing, as the next check
    // shows.
    EXPECT_EQ(DecodeChipByte(0x5A, 0x21), 0xAA);
    EXPECT_EQ(DecodeChipByte(0xFF, 0x20), 0xFF);

    // A size outside the table never divides by zero nor reads past it.
    Device.EncSize = 0;
    EXPECT_EQ(DecodeChipByte(0x00, 0x1234), 0x00);
    Device.EncSize = 100000;
    Encryption.EncTable[0x7F] = 0x12;
    // The size is cut to 128, so address FFh picks entry 7Fh; with the size taken as it stands the
    // index would be 255, past the table. FF decoded with 12 gives 12.
    EXPECT_EQ(DecodeChipByte(0xFF, 0xFF), 0x12);
}

// The record's PageSize becomes EncSize, held between 1 and 128: 0 gives 1, and 129 gives 128. The
// record takes the full way from library entry to list entry to the Device record, so the limit is
// checked where it is applied.
TEST_F(EncryptionTableTest, SelectingADeviceKeepsEncSizeInsideTheTable)
{
    // clang-format off
    const struct { uint32_t pageSize; int encSize; } cases[] = {
        {64,     64},
        {0,      1},
        {129,    128},
        {0xFFFF, 128},
    };
    // clang-format on
    for (const auto& c : cases) {
        const mklib::DeviceRow row = test::MakeDeviceRow(
            KindMicro, "INTEL", "87C51",
            {{"AlgorithmNumber", 100}, {"PackageIndex", 26}, {"DeviceSize", 0x1000}, {"PageSize", c.pageSize}});
        LibraryDeviceEntry record;
        record.ManufacturerIndex = static_cast<uint8_t>(row.ManufacturerIndex);
        record.DeviceName = row.Name;
        record.Params = row.Params;
        DeviceListEntry entry;
        std::string fault;
        ASSERT_TRUE(MakeDeviceListEntry(record, KindMicro, &entry, &fault)) << fault;
        ASSERT_TRUE(ApplyDeviceRecord(entry));
        EXPECT_EQ(Device.EncSize, c.encSize) << c.pageSize;
        EXPECT_EQ(UsedEncSize(), c.encSize);
    }
}

// The cases differ in the top two bits of the sub-variant. Bit 40h brings the option register
// panel for algorithms 100 and 173 but not for 107, which has the config byte panel instead; bit
// 80h drops the third security mode. Either panel raises the height from 265 to 345.
TEST_F(EncryptionTableTest, LayoutFollowsTheAlgorithmAndSubVariant)
{
    // clang-format off
    const struct { int algorithm; uint8_t subVariant; bool panel3; bool panel4; int height; int secModes; } cases[] = {
        {100, 0x45, true,  false, 345, 3},
        {100, 0x05, false, false, 265, 3},
        {104, 0x85, false, false, 265, 2},
        {173, 0xC5, true,  false, 345, 2},
        {107, 0x00, false, true,  345, 3},
        {107, 0xC0, false, true,  345, 2},
    };
    // clang-format on
    for (const auto& c : cases) {
        const EncryptionDialogLayout layout = EncryptionLayoutFor(c.algorithm, c.subVariant);
        // The cast prints the sub-variant as a number; a uint8_t would be streamed as a character.
        EXPECT_EQ(layout.OptionRegisterPanel, c.panel3) << c.algorithm << " " << int(c.subVariant);
        EXPECT_EQ(layout.ConfigBytePanel, c.panel4) << c.algorithm;
        EXPECT_EQ(layout.Height, c.height) << c.algorithm;
        EXPECT_EQ(layout.SecModeItemCount, c.secModes) << c.algorithm;
    }
}

// Sizes and pulse counts are shown in decimal, the registers as two upper-case hex digits: a pulse
// count of 10 reads "10", while register 11h reads "11".
TEST_F(EncryptionTableTest, ShowOptionValuesGivesTheSettingsAsTheControlsShowThem)
{
    Device.EncSize = 64;
    Device.PulseCount = 10;
    Encryption.OptionRegister = 0x11;
    const EncryptionOptionValues v = ShowOptionValues();
    EXPECT_EQ(v.EncModeIndex, 0);
    EXPECT_EQ(v.SecModeIndex, 1);
    EXPECT_EQ(v.EncSize, "64");
    EXPECT_EQ(v.PulseCount, "10");
    EXPECT_EQ(v.OptionRegister, "11");
    EXPECT_EQ(v.ConfigByte0, "FF");
    EXPECT_EQ(v.ConfigByte1, "FF");
}

// Change limits the size to 32..128 and the pulse count to 5..25, so "200" becomes 128 and "99"
// becomes 25. The lower size limit is stricter than the 1 that selecting a device allows. "096"
// gives 96, so a leading zero does not mean octal, while the register edits are read as hex.
TEST_F(EncryptionTableTest, ChangeTakesTheValuesAndClampsThem)
{
    struct Settings {
        int encMode, secMode, encSize, pulseCount, option, config0, config1;
        bool operator==(const Settings&) const = default;
    };
    // clang-format off
    // Applied one after the other. Edits are read by the multi-base rules: an
    // empty edit, or a decimal one holding no number, gives 0 (then clamped);
    // combo boxes without a selection keep their setting.
    const struct { EncryptionOptionValues in; Settings out; } steps[] = {
        {{ 1,  2, "200", "3",  "a5", "",   "7"},  {1, 2, 128,  5, 0xA5, 0x00, 0x07}},
        {{-1, -1, "x1",  "",   "3C", "c",  "0"},  {1, 2,  32,  5, 0x3C, 0x0C, 0x00}},
        {{ 0,  0, "1",   "99", "00", "FF", "80"}, {0, 0,  32, 25, 0x00, 0xFF, 0x80}},
        {{ 0,  1, "096", "12", "7",  "e",  "0"},  {0, 1,  96, 12, 0x07, 0x0E, 0x00}},
    };
    // clang-format on
    for (const auto& step : steps) {
        // The state carries over from step to step. The second step's -1 indexes are expected to
        // give 1 and 2 only because the first step set them.
        Change(step.in);
        const Settings now{Encryption.EncMode,        Encryption.SecMode,     Device.EncSize,        Device.PulseCount,
                           Encryption.OptionRegister, Encryption.ConfigByte0, Encryption.ConfigByte1};
        EXPECT_TRUE(now == step.out) << step.in.EncSize << " " << step.in.PulseCount << " -> " << now.encSize << " "
                                     << now.pulseCount << " " << now.option << " " << now.config0;
        // Showing the values again must give the limited size, not the text that was typed.
        EXPECT_EQ(ShowOptionValues().EncSize, std::to_string(step.out.encSize));
    }
}

TEST_F(EncryptionTableTest, GridRowsShowSixteenBytesEach)
{
    Encryption.EncTable[16] = 0x0A;
    Encryption.EncTable[31] = 0xB0;
    const std::string row1 = GridRowText(1);
    // Sixteen bytes of two digits with fifteen spaces between them: 32 + 15 = 47. Row 1 starts at
    // table byte 16, and row 8 is empty because 128 bytes fill rows 0 to 7.
    EXPECT_EQ(row1.size(), 47u);
    EXPECT_EQ(row1, "0A FF FF FF FF FF FF FF FF FF FF FF FF FF FF B0");
    EXPECT_EQ(GridRowText(8), "");
}

// A byte takes three columns: high digit, low digit, space. Column modulo 3 tells which nibble a
// key replaces, and the cursor steps over the space. A rejected key changes neither the table nor
// the cursor; ':' is tried because it follows '9' in ASCII.
TEST_F(EncryptionTableTest, TypingReplacesNibblesAndRunsThroughTheTable)
{
    EncryptionGrid grid;
    grid.FormActivate();
    EXPECT_TRUE(grid.EditKeyPress('a'));
    EXPECT_EQ(Encryption.EncTable[0], 0xAF);
    EXPECT_EQ(grid.GridColumn, 1);
    EXPECT_TRUE(grid.EditKeyPress('3'));
    EXPECT_EQ(Encryption.EncTable[0], 0xA3);
    EXPECT_EQ(grid.GridColumn, 3); // past the space
    EXPECT_FALSE(grid.EditKeyPress('G'));
    EXPECT_FALSE(grid.EditKeyPress(':'));
    EXPECT_EQ(Encryption.EncTable[1], 0xFF);
    EXPECT_EQ(grid.GridColumn, 3);

    // Row 7, column 46 is the low digit of byte 7 * 16 + 46 / 3 = 127, the last one. After it the
    // cursor wraps to the start of the table.
    grid.GridRow = 7;
    grid.GridColumn = 46;
    EXPECT_TRUE(grid.EditKeyPress('0'));
    EXPECT_EQ(Encryption.EncTable[127], 0xF0);
    EXPECT_EQ(grid.GridRow, 0);
    EXPECT_EQ(grid.GridColumn, 0);
}

// Left and Right skip the space column and run on into the neighbouring row, while Up and Down
// keep the column and wrap between rows 0 and 7. The two moves that land on column 46 from
// elsewhere, Left out of column 0 and End, also ask for the caret to be placed again.
TEST_F(EncryptionTableTest, CursorKeysMoveOverNibblesAndWrap)
{
    // clang-format off
    const struct { int row; int column; GridKey key; int toRow; int toColumn; bool reposition; } cases[] = {
        {0,  0, GridKey::Left,  7, 46, true},
        {2,  3, GridKey::Left,  2,  1, false},
        {2,  4, GridKey::Left,  2,  3, false},
        {0, 46, GridKey::Right, 1,  0, false},
        {7, 46, GridKey::Right, 0,  0, false},
        {3,  1, GridKey::Right, 3,  3, false},
        {3,  0, GridKey::Right, 3,  1, false},
        {0,  7, GridKey::Up,    7,  7, false},
        {7,  7, GridKey::Down,  0,  7, false},
        {4, 22, GridKey::Home,  4,  0, false},
        {4,  0, GridKey::End,   4, 46, true},
    };
    // clang-format on
    for (const auto& c : cases) {
        EncryptionGrid grid;
        grid.GridRow = c.row;
        grid.GridColumn = c.column;
        grid.EditKeyDown(c.key);
        EXPECT_EQ(grid.GridRow, c.toRow) << c.row << "," << c.column;
        EXPECT_EQ(grid.GridColumn, c.toColumn) << c.row << "," << c.column;
        EXPECT_EQ(grid.RepositionCaret, c.reposition) << c.row << "," << c.column;
        // The request made on key down is carried out on key up, which also clears it, so it
        // cannot act on a later key.
        const EncryptionGrid::KeyUpAction up = grid.EditKeyUp(c.key);
        EXPECT_EQ(up.PlaceCaret, c.reposition);
        EXPECT_FALSE(grid.RepositionCaret);
    }
    EncryptionGrid grid;
    const EncryptionGrid::KeyUpAction tab = grid.EditKeyUp(GridKey::Tab);
    EXPECT_TRUE(tab.FocusRow);
    EXPECT_TRUE(tab.PlaceCaret);
}

// A caret on a space, column modulo 3 equal to 2, moves right to the next high digit: 8 becomes 9.
// Behind the last character there is no next digit, so 47 goes back to 46.
TEST_F(EncryptionTableTest, ClickPutsTheCursorOnTheNibbleAtOrRightOfTheCaret)
{
    EncryptionGrid grid;
    grid.EditMouseUp(5, 7);
    EXPECT_EQ(grid.GridRow, 5);
    EXPECT_EQ(grid.GridColumn, 7);
    grid.EditMouseUp(2, 8); // on a space
    EXPECT_EQ(grid.GridColumn, 9);
    grid.EditMouseUp(2, 47); // behind the last character
    EXPECT_EQ(grid.GridColumn, 46);
}

TEST_F(EncryptionTableTest, LoadReadsUpToEncSizeAndKeepsTheRest)
{
    Device.EncSize = 64;
    std::vector<uint8_t> shortFile(16);
    for (size_t i = 0; i < shortFile.size(); ++i)
        shortFile[i] = static_cast<uint8_t>(i);
    test::WriteFileBytes(dir.File("short.enc"), shortFile);
    // Marks a byte beyond the 16 of the file. A load that filled the rest with FF would otherwise
    // go unnoticed.
    Encryption.EncTable[20] = 0x20;
    ASSERT_EQ(LoadEncryptionFile(dir.File("short.enc")), 1);
    EXPECT_EQ(Table(0, 16), shortFile);
    EXPECT_EQ(Encryption.EncTable[16], 0xFF);
    EXPECT_EQ(Encryption.EncTable[20], 0x20);

    // A longer file: only EncSize bytes are taken.
    test::WriteFileBytes(dir.File("long.enc"), std::vector<uint8_t>(4096, 0x00));
    ASSERT_EQ(LoadEncryptionFile(dir.File("long.enc")), 1);
    EXPECT_EQ(Table(0, 64), std::vector<uint8_t>(64, 0x00));
    EXPECT_EQ(Encryption.EncTable[64], 0xFF);

    // Nor more than the table, whatever EncSize says.
    Device.EncSize = 5000;
    ASSERT_EQ(LoadEncryptionFile(dir.File("long.enc")), 1);
    EXPECT_EQ(Table(0, 128), std::vector<uint8_t>(128, 0x00));
}

// A file that cannot be opened or read is refused with the file and the reason
// under the error, and the table stays as it was.
TEST_F(EncryptionTableTest, LoadRefusesWhatIsNoRegularFileAndKeepsTheTable)
{
    Device.EncSize = 32;
    // Opening a FIFO for reading normally waits for a writer, so it has to be refused instead of
    // hanging the program.
    const std::string fifo = dir.File("pipe.enc");
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    struct Case {
        std::string path;
        const char* error;
        int reason;
    };
    // /proc/self/mem is a regular file of no length whose first page no read
    // reaches: its read fails.
    const Case cases[] = {
        {dir.File("missing.enc"), "Unable to open.", ENOENT},
        {fifo, "Unable to open.", EINVAL},
        {dir.Path().string(), "Unable to open.", EINVAL},
        {"/proc/self/mem", "Disk read failure.", EIO},
    };
    for (const Case& c : cases) {
        // Emptied for each case, because the comparison below covers the whole log: the error and
        // its reason, and nothing else.
        Log.Lines.clear();
        EXPECT_EQ(LoadEncryptionFile(c.path), -1) << c.path;
        EXPECT_EQ(Log.Lines, (std::deque<std::string>{c.error, " " + c.path + ": " + std::strerror(c.reason)}));
    }
    EXPECT_TRUE(
        std::all_of(Encryption.EncTable.begin(), Encryption.EncTable.end(), [](uint8_t b) { return b == 0xFF; }));
}

TEST_F(EncryptionTableTest, SaveWritesExactlyEncSizeBytesWholeOrNotAtAll)
{
    // Multiplying by an odd number gives 128 different bytes, so a shifted or misplaced byte shows
    // up.
    for (size_t i = 0; i < Encryption.EncTable.size(); ++i)
        Encryption.EncTable[i] = static_cast<uint8_t>(i * 3);
    Device.EncSize = 32;
    // The old file is longer than the new contents. Comparing the whole file proves that none of
    // its 100 bytes remain behind the 32 saved ones.
    test::WriteFileBytes(dir.File("table.enc"), std::vector<uint8_t>(100, 0xEE));
    ASSERT_EQ(SaveEncryptionFile(dir.File("table.enc")), 1);
    EXPECT_EQ(test::ReadFileBytes(dir.File("table.enc")), Table(0, 32));

    Device.EncSize = 999;
    ASSERT_EQ(SaveEncryptionFile(dir.File("all.enc")), 1);
    EXPECT_EQ(test::ReadFileBytes(dir.File("all.enc")), Table(0, 128));

    // A directory that does not exist: the error is logged, nothing is written.
    EXPECT_EQ(SaveEncryptionFile(dir.File("none/table.enc")), -1);
    EXPECT_TRUE(LogHas(ErrorText(SystemErrorCode(ENOENT))));

    // Loading back what was saved gives the table again.
    const std::vector<uint8_t> saved = Table(0, 128);
    Encryption.EncTable.fill(0);
    ASSERT_EQ(LoadEncryptionFile(dir.File("all.enc")), 1);
    EXPECT_EQ(Table(0, 128), saved);

    // A file in place whose directory could not be synced is saved, and the
    // log says that it may not be on the disk yet, and why.
    Log.Lines.clear();
    Device.EncSize = 32;
    test::WriteFileBytes(dir.File("table.enc"), std::vector<uint8_t>(100, 0xEE));
    {
        // The fault lasts only for this block. The save still returns 1, because the file itself
        // is complete and only the sync of its directory failed.
        const test::DirectorySyncFault fault(EIO);
        EXPECT_EQ(SaveEncryptionFile(dir.File("table.enc")), 1);
    }
    EXPECT_EQ(test::ReadFileBytes(dir.File("table.enc")), Table(0, 32));
    EXPECT_EQ(Log.Lines,
              (std::deque<std::string>{" " + dir.File("table.enc") +
                                       ": written, but it may not be on the disk yet: " + std::strerror(EIO)}));
}

// No button is pressed in the fake window, so the two option entries return the -1 stored
// beforehand. ShowEncryptionOptions returns 1 regardless of it, and all three calls open a dialog.
TEST_F(EncryptionTableTest, OptionEntriesOpenTheDialogAndReturnTheLastButtonResult)
{
    Encryption.OptionRegisterResult = -1;
    EXPECT_EQ(EncryptionOption(), -1);
    EXPECT_EQ(Mcu51ConfigOption(), -1);
    EXPECT_EQ(ShowEncryptionOptions(), 1);
    EXPECT_EQ(window.encryptionDialogs, 3);
}

} // namespace
} // namespace velora
