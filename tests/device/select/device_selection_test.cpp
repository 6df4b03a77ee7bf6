// SPDX-License-Identifier: GPL-3.0-or-later
#include "device/select/device_selection.h"

#include "core/config_options.h"
#include "core/log.h"
#include "device/library.h"
#include "mklib/library_writer.h"
#include "shell/program_state.h"
#include "support/fake_window.h"
#include "support/temp_library.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace velora {
namespace {

using test::DeviceFields;

// The field list holds name and value pairs, so a test spells out just the fields its expectations
// rest on and leaves the rest as MakeDeviceRow sets them.
mklib::DeviceRow Row(int kind, const char* manufacturer, const char* name, const DeviceFields& fields = {})
{
    return test::MakeDeviceRow(kind, manufacturer, name, fields);
}

// The entry the device list makes of a row, for the description texts.
DeviceListEntry Entry(const mklib::DeviceRow& row)
{
    return test::MakeDeviceEntry(row);
}

// Config, Device and Library are globals, so the state is reset on both sides of a test to keep
// settings and recent devices from leaking into the next one. The members are built before the
// constructor body runs and destroyed after the destructor body, so both resets run while the
// window and the library exist.
class DeviceSelectionTest : public ::testing::Test {
protected:
    DeviceSelectionTest() { ResetProgramState(); }
    ~DeviceSelectionTest() override { ResetProgramState(); }

    // This replaces the library file alone. The dialog keeps its old entries until BuildDeviceList
    // or InitSelectDialog reads the library again.
    void Install(const std::vector<mklib::DeviceRow>& rows) { library.InstallDevices(rows); }

    // An entry is a block of bytes, and its byte at EntryNameOffset says where in that block the
    // name starts. The name is read up to its zero byte, so it must be terminated. These are all
    // entries built for the chosen type, before filter and manufacturer narrow them.
    std::vector<std::string> EntryNames() const
    {
        std::vector<std::string> names;
        for (const auto& e : dialog.DeviceEntries)
            names.emplace_back(reinterpret_cast<const char*>(e.data() + e[EntryNameOffset]));
        return names;
    }

    // The names in the device rows, which is what remains after the filter and the chosen
    // manufacturer. Compare with EntryNames, which ignores both.
    std::vector<std::string> RowNames() const
    {
        std::vector<std::string> names;
        for (const auto& row : dialog.DeviceRows)
            names.push_back(row.DeviceName);
        return names;
    }

    // Searches every line logged since the window was made or its lines were last cleared. A check
    // that something was not logged therefore has to come before the step that logs it.
    bool Logged(const std::string& part) const
    {
        return std::any_of(window.lines.begin(), window.lines.end(),
                           [&](const std::string& l) { return l.find(part) != std::string::npos; });
    }

    // The window collects the log lines, and the tests read them from `lines`.
    test::FakeWindow window;
    test::TempLibrary library;
    SelectDialogState dialog;
};

using Strings = std::vector<std::string>;

// ---- The filter --------------------------------------------------------------

TEST(DeviceFilter, MatchesCharactersInOrderAcrossBothNames)
{
    // A filter character must be found after the one matched before it. "22" passes because 27128
    // has a second 2 behind the first, while "821" fails because no 2 follows the 8.
    struct Case {
        const char* filter;
        const char* device;
        bool matches;
    };
    // clang-format off
    const Case cases[] = {
        {"",            "Am27128",  true},
        {"am 128",      "Am27128",  true},  // A, M in order, the blank, then 1, 2, 8 further on
        {"AM 128",      "am27128",  true},  // case ignored on both sides
        {"am 128 ",     "Am27128",  false}, // a trailing blank needs more name after the 8
        {"am 128 ",     "Am27128B", true},
        {"da",          "Am27128",  true},  // D of the manufacturer, A of the device
        {"821",         "Am27128",  false}, // found out of order
        {"22",          "Am27128",  true},
        {"11",          "Am27128",  false}, // one 1 cannot be matched twice
        {"zam27128",    "Am27128",  false}, // a character not found leaves nothing for the rest
        {"   ",         "Am27128",  true},
        {"amdam27128 ", "Am27128",  false},
    };
    // clang-format on
    for (const Case& c : cases)
        EXPECT_EQ(MatchDeviceFilter(c.filter, "AMD", c.device), c.matches) << '"' << c.filter << "\" " << c.device;
}

TEST(DeviceFilter, ManufacturerNamesAreFoundExactly)
{
    // The numbers are positions in the manufacturer table. Library rows carry a ManufacturerIndex
    // instead of a name, so a name inserted ahead of AMD would move 2 and 74 and relabel devices
    // already stored.
    EXPECT_EQ(FindManufacturer("AKM"), 0);
    EXPECT_EQ(FindManufacturer("AMD"), 2);
    EXPECT_EQ(FindManufacturer("WHIT-MICROELECTRONICS"), 74);
    EXPECT_EQ(FindManufacturer("amd"), ManufacturerNotFound);
    EXPECT_EQ(FindManufacturer(""), ManufacturerNotFound);
}

// ---- The entry list by type --------------------------------------------------

TEST_F(DeviceSelectionTest, TypeGroupsReadTheirKindsInSectionOrder)
{
    // Added out of kind order: the lists are read by section all the same.
    Install({Row(KindProm, "AMD/MMI", "6309"), Row(KindMicro, "ATMEL", "AT89C51"), Row(KindEprom, "AMD", "Am27128"),
             Row(KindPld, "LATTICE", "GAL16V8"), Row(KindEprom, "INTEL", "2764"), Row(KindProm, "AMD/MMI", "6331")});

    // Indexed by the type item. Within a section the order of adding is kept: Am27128 stays ahead
    // of 2764 and 6309 ahead of 6331, though rows of other kinds were added between them.
    const Strings expected[TypeSelectCount] = {
        {"Am27128", "2764", "GAL16V8", "AT89C51", "6309", "6331"}, // ALL: sections 0, 1, 2, 48
        {"Am27128", "2764"},
        {"GAL16V8"},
        {"AT89C51"},
        {"6309", "6331"}, // PROM: section 48
    };
    for (int item = 0; item < TypeSelectCount; ++item) {
        dialog.TypeSelect = item;
        BuildDeviceList(dialog);
        EXPECT_EQ(EntryNames(), expected[item]) << TypeSelectGroups[item].Name;
        // Item 0 is ALL, so the kind of a single type is its item less one. The mixed ALL list has
        // no single kind to expect, and the byte is compared with itself there; its kinds are
        // checked by position after the loop.
        for (const auto& e : dialog.DeviceEntries)
            EXPECT_EQ(e[EntryKindOffset], item == TypeSelectAll ? e[EntryKindOffset] : item - 1);
    }
    dialog.TypeSelect = TypeSelectAll;
    BuildDeviceList(dialog);
    // An assertion that ends the test, because entries 2 and 5 are indexed next. Entry 2 is the
    // PLD behind the two EPROMs, and entry 5 is the last PROM.
    ASSERT_EQ(dialog.DeviceEntryCount(), 6);
    EXPECT_EQ(dialog.DeviceEntries[2][EntryKindOffset], KindPld);
    EXPECT_EQ(dialog.DeviceEntries[5][EntryKindOffset], KindProm);
    EXPECT_EQ(Library.LibraryFileHandle, nullptr); // not left open
}

TEST_F(DeviceSelectionTest, ListStopsAtItsSlotsWithALogLine)
{
    // 2400 EPROMs and 101 PROMs make 2501 devices, one more than the 2500 slots. Neither section
    // overflows alone, so the limit has to hold across sections.
    std::vector<mklib::DeviceRow> rows;
    for (int i = 0; i < 2400; ++i)
        rows.push_back(Row(KindEprom, "AMD", FormatText("E%04d", i).c_str()));
    for (int i = 0; i < 101; ++i)
        rows.push_back(Row(KindProm, "AMD/MMI", FormatText("P%03d", i).c_str()));
    Install(rows);

    dialog.TypeSelect = TypeSelectEprom;
    BuildDeviceList(dialog);
    EXPECT_EQ(dialog.DeviceEntryCount(), 2400);
    // Checked before the ALL list is built, since log lines pile up and the one expected further
    // down would be found here too.
    EXPECT_FALSE(Logged("more than"));

    dialog.TypeSelect = TypeSelectAll;
    BuildDeviceList(dialog);
    ASSERT_EQ(dialog.DeviceEntryCount(), DeviceEntrySlots);
    // The EPROMs take 2400 slots and leave 100, which P000 to P099 fill. P100 is the device
    // dropped.
    EXPECT_EQ(EntryNames().back(), "P099");
    EXPECT_TRUE(Logged("The device library holds more than 2500 devices: only the first 2500 are listed."));

    // Every row of one manufacturer is listed, however many there are.
    FillDeviceLists(dialog, "", FindManufacturer("AMD"), false);
    // The AMD rows are the EPROMs, entries 0 to 2399; the PROMs belong to AMD/MMI, which is a
    // different manufacturer. VisibleDevices holds entry indexes, so its last value is 2399.
    EXPECT_EQ(dialog.DeviceRows.size(), 2400u);
    EXPECT_EQ(dialog.VisibleDevices.back(), 2399);
}

TEST_F(DeviceSelectionTest, MissingLibraryGivesEmptyLists)
{
    // The directory exists but "nowhere" inside it does not, so there is no library to open. Row 0
    // is then confirmed although there are no rows, which must be answered as no selection and not
    // read past the end.
    Config.LibraryPath = (library.Directory() / "nowhere").string();
    InitSelectDialog(dialog);
    EXPECT_EQ(dialog.DeviceEntryCount(), 0);
    EXPECT_TRUE(dialog.ManufacturerLines.empty());
    EXPECT_TRUE(dialog.DeviceRows.empty());
    EXPECT_EQ(dialog.MemoInfo, Strings{"Total Selected Device: 0, Select: 0"});
    EXPECT_EQ(ConfirmDeviceSelection(dialog, 0), DeviceSelectionResult::NoDeviceSelected);
}

// A library that opens but has no device in any list (a file of zeros, one cut
// inside its directory, one of images alone) is refused with a line naming it;
// a library without devices of the chosen kind alone is no fault.
TEST_F(DeviceSelectionTest, ALibraryWithoutAnyDeviceIsRefusedWithALineNamingIt)
{
    // This library has a proper directory and a section with content, so it is the lack of device
    // lists and not a broken file that gets it refused.
    mklib::LibraryWriter images;
    std::string fault;
    ASSERT_TRUE(images.AddImage(SectionLibraryProbe, "eprom8", &fault)) << fault;
    // Installing is held back in a function because each case replaces the same library file. The
    // loop installs one, reads it, and only then moves on.
    struct Case {
        const char* label;
        std::function<void()> install;
    };
    const Case cases[] = {
        {"zeros", [&] { library.InstallBytes(std::vector<uint8_t>(20000, 0)); }},
        {"cut inside the directory", [&] { library.InstallBytes(std::vector<uint8_t>(12, 0)); }},
        {"images alone", [&] { library.Install(images); }},
    };
    const std::string refusal = "Device library damaged: " + library.File().string() +
                                " holds no device in any device list; the library is refused.";
    for (const Case& c : cases) {
        c.install();
        // Cleared for each case so that the count below covers this reading alone. The dialog
        // starts at ALL, which takes in several sections, yet the refusal must appear once and not
        // once per section.
        window.lines.clear();
        InitSelectDialog(dialog);
        EXPECT_EQ(dialog.DeviceEntryCount(), 0) << c.label;
        EXPECT_EQ(std::count(window.lines.begin(), window.lines.end(), refusal), 1) << c.label;
    }

    // The library holds a PROM and the EPROM type is asked for. The list is empty but the library
    // is in order, so nothing may be logged.
    Install({Row(KindProm, "AMD/MMI", "6309")});
    window.lines.clear();
    dialog.TypeSelect = TypeSelectEprom;
    BuildDeviceList(dialog);
    EXPECT_EQ(dialog.DeviceEntryCount(), 0);
    // The streamed text is evaluated only when the check fails, and then there is a first line.
    // With an empty log front() is not called.
    EXPECT_TRUE(window.lines.empty()) << window.lines.front();
}

// ---- Manufacturer list and device rows ---------------------------------------

TEST_F(DeviceSelectionTest, FilterNarrowsManufacturersAndRows)
{
    // The entries are numbered by section and then by order of adding: INTEL 2764 is 0, Am27128 1,
    // AT28C64 2, Am2764 3, Am29F010 4 and the PLD 5. The package indexes lead to the names checked
    // below: 12 and 13 to DIP28, 28 to PLCC44 and 4 to DIP20.
    Install({Row(KindEprom, "INTEL", "2764", {{"PackageIndex", 12}}),
             Row(KindEprom, "AMD", "Am27128", {{"PackageIndex", 13}}),
             Row(KindEprom, "ATMEL", "AT28C64", {{"PackageIndex", 12}}),
             Row(KindEprom, "AMD", "Am2764", {{"PackageIndex", 28}, {"AdapterCode", 5}}),
             // A PLD's package is P+15; P+16 is the high byte of its size (0 here).
             Row(KindPld, "LATTICE", "GAL16V8", {{"PackageIndex", 4}, {"DeviceSize", 2194}}),
             Row(KindEprom, "AMD", "Am29F010", {{"PackageIndex", 17}})});

    InitSelectDialog(dialog);
    // The order is not that of the library, where INTEL comes first. The device rows start with
    // those of the first manufacturer listed, here AMD.
    EXPECT_EQ(dialog.ManufacturerLines, (Strings{"AMD", "ATMEL", "INTEL", "LATTICE"}));
    EXPECT_EQ(RowNames(), (Strings{"Am27128", "Am2764", "Am29F010"}));
    EXPECT_EQ(dialog.VisibleDevices, (std::vector<int>{1, 3, 4})); // the PLD list is read after the EPROMs
    EXPECT_EQ(dialog.DeviceRows[0].Package, "DIP28");
    EXPECT_EQ(dialog.DeviceRows[0].Adapter, "");
    EXPECT_EQ(dialog.DeviceRows[1].Package, "PLCC44");
    EXPECT_EQ(dialog.DeviceRows[1].Adapter, AdapterTable[5]);
    // The total counts all entries of the chosen type, whatever the filter. The second number
    // counts the rows shown for the current manufacturer.
    EXPECT_EQ(dialog.MemoInfo, Strings{"Total Selected Device: 6, Select: 3"});

    // Am29F010 has a 2 but no 7 after it, so AMD drops from three rows to two while the total
    // stays at 6.
    FillDeviceLists(dialog, "27", FirstListedManufacturer, false);
    EXPECT_EQ(dialog.ManufacturerLines, (Strings{"AMD", "INTEL"})); // AT28C64 has no 7 after its 2
    EXPECT_EQ(RowNames(), (Strings{"Am27128", "Am2764"}));
    EXPECT_EQ(dialog.MemoInfo, Strings{"Total Selected Device: 6, Select: 2"});

    // A clicked manufacturer keeps the list.
    FillDeviceLists(dialog, "27", FindManufacturer("INTEL"), true);
    EXPECT_EQ(dialog.ManufacturerLines, (Strings{"AMD", "INTEL"}));
    EXPECT_EQ(RowNames(), Strings{"2764"});
    // The 2764 is row 0 and also entry 0, as it was the first EPROM added. For other manufacturers
    // the two numbers differ.
    EXPECT_EQ(dialog.VisibleDevices, std::vector<int>{0});
    EXPECT_EQ(dialog.DeviceRows[0].Package, "DIP28");

    FillDeviceLists(dialog, "gal", FirstListedManufacturer, false);
    ASSERT_EQ(RowNames(), Strings{"GAL16V8"});
    EXPECT_EQ(dialog.DeviceRows[0].Package, "DIP20");

    // With no manufacturer chosen there are no rows, even though the filter still matches three
    // devices.
    FillDeviceLists(dialog, "27", ManufacturerNotFound, true);
    EXPECT_TRUE(dialog.DeviceRows.empty());
    EXPECT_EQ(dialog.MemoInfo, Strings{"Total Selected Device: 6, Select: 0"});

    // Nothing matches: both lists empty, and the count says so.
    ShowDeviceInfo(dialog, 0);
    FillDeviceLists(dialog, "xyz", FirstListedManufacturer, false);
    EXPECT_TRUE(dialog.ManufacturerLines.empty());
    EXPECT_TRUE(dialog.DeviceRows.empty());
    EXPECT_TRUE(dialog.VisibleDevices.empty());
    EXPECT_EQ(dialog.MemoInfo, Strings{"Total Selected Device: 6, Select: 0"});
}

TEST_F(DeviceSelectionTest, OnlyTheFirst79FilterCharactersCount)
{
    Install({Row(KindEprom, "AMD", "Am27128")});
    InitSelectDialog(dialog);
    // Blanks match while name is left; the Z past the cut would match nothing.
    const std::string filter = std::string(FilterMaxLength, ' ') + "Z";
    EXPECT_FALSE(MatchDeviceFilter(filter, "AMD", "Am27128"));
    // The cut is made here and not in MatchDeviceFilter, which takes the whole text and fails on
    // the Z. After the cut 79 blanks are left, and they match.
    FillDeviceLists(dialog, filter, FirstListedManufacturer, false);
    EXPECT_EQ(RowNames(), Strings{"Am27128"});
}

// ---- The device description --------------------------------------------------

TEST(DeviceInfo, LinesDescribeTheEntry)
{
    struct Case {
        const char* what;
        mklib::DeviceRow row;
        const char* line;
    };
    // Voltages are in hundredths of a volt, so 1250 reads 12.50V. A pulse of 1000 reads 1Ms and
    // one of 100 reads 100Us. An over-programming pulse above 10000 is a factor: 0x36B0 is 14000,
    // shown as x*4000us, while 10000 itself is still a plain time. The size counts words, so
    // 0x10000 words of 16 bits are shown as 20000h bytes. A PLD shows its size in decimal only,
    // and Unknown when it is 0.
    const Case cases[] = {
        {"EPROM with codes and a multiplied over-programming pulse",
         Row(KindEprom, "AMD", "Am27128",
             {{"PackageIndex", 13},
              {"DeviceSize", 0x4000},
              {"WordWidth", 8},
              {"ManufacturerCode", 1},
              {"DeviceCode", 0x83},
              {"ProgramAlgorithm", 4},
              {"Vccp", 600},
              {"Vpp", 1250},
              {"PulseWidth", 1000},
              {"OverProgramPulse", 0x36B0}}),
         "Num. of pins:28, Chip size:4000h(16384), Word size:8, Mfg. code:0001, Dev. code:0083, Prog. algo.:Fast, "
         "Vcc pin:28, Gnd pin:14, Vpp pin: 1, Prog. Vccp: 6.00V, Prog. Vpp: 12.50V, Pulse width: 1Ms, "
         "Over prog. pulse: x*4000us"},
        {"16-bit EPROM, sizes in bytes, nothing set",
         Row(KindEprom, "INTEL", "27C1024", {{"PackageIndex", 20}, {"DeviceSize", 0x10000}, {"WordWidth", 16}}),
         "Num. of pins:40, Chip size:20000h(131072), Word size:16, Mfg. code:None, Dev. code:None, Prog. algo.:None, "
         "Vcc pin:1, Gnd pin:10,31, Vpp pin: 32, Prog. Vccp: None, Prog. Vpp: None, Pulse width: None, "
         "Over prog. pulse: None"},
        {"no Vpp pin, a plain over-programming pulse",
         Row(KindMicro, "ATMEL", "AT89C51",
             {{"PackageIndex", 12},
              {"DeviceSize", 0x1000},
              {"WordWidth", 8},
              {"ManufacturerCode", 0x1E},
              {"DeviceCode", 0x51},
              {"ProgramAlgorithm", 7},
              {"Vccp", 500},
              {"Vpp", 1200},
              {"PulseWidth", 100},
              {"OverProgramPulse", 10000}}),
         "Num. of pins:28, Chip size:1000h(4096), Word size:8, Mfg. code:001E, Dev. code:0051, Prog. algo.:Polling, "
         "Vcc pin:28, Gnd pin:14, Vpp pin: None, Prog. Vccp: 5.00V, Prog. Vpp: 12.00V, Pulse width: 100Us, "
         "Over prog. pulse: 10000us"},
        {"PLD",
         Row(KindPld, "LATTICE", "GAL16V8", {{"PackageIndex", 4}, {"DeviceSize", 2194}, {"ProductTermSize", 64}}),
         "Num. of pins:20, Chip size:2194, Product term:64, Vcc pin:20, Gnd pin:10, "},
        {"PLD of unknown size", Row(KindPld, "LATTICE", "GAL22V10", {{"PackageIndex", 28}}),
         "Num. of pins:44, Chip size:Unknown, Product term:Unknown, Vcc pin:3,15,23,35, Gnd pin:10,22,30,42, "},
    };
    for (const Case& c : cases) {
        const Strings lines = DeviceInfoLines(Entry(c.row));
        ASSERT_EQ(lines.size(), 2u) << c.what;
        EXPECT_EQ(lines[0], FormatText("Manufacturer:%s, Device Name:%s", ManufacturerTable[c.row.ManufacturerIndex],
                                       c.row.Name.c_str()))
            << c.what;
        // The text is compared in full, including the comma and blank that end a PLD's line.
        EXPECT_EQ(lines[1], c.line) << c.what;
    }
}

TEST_F(DeviceSelectionTest, InfoOfARowReplacesTheText)
{
    Install({Row(KindEprom, "AMD", "Am27128"), Row(KindEprom, "INTEL", "2764"), Row(KindEprom, "AMD", "Am2764")});
    InitSelectDialog(dialog);
    ShowDeviceInfo(dialog, 1); // the second AMD row is entry 2
    ASSERT_EQ(dialog.MemoInfo.size(), 2u);
    EXPECT_EQ(dialog.MemoInfo[0], "Manufacturer:AMD, Device Name:Am2764");

    // The AMD rows are 0 and 1, so 2 is the first index past the end and -1 stands for no row.
    // Both leave the text as it was.
    ShowDeviceInfo(dialog, 2);
    ShowDeviceInfo(dialog, -1);
    EXPECT_EQ(dialog.MemoInfo[0], "Manufacturer:AMD, Device Name:Am2764");
}

// ---- OK and the recent devices -----------------------------------------------

TEST_F(DeviceSelectionTest, OkAppliesTheRowsDeviceOnce)
{
    Install({Row(KindEprom, "AMD", "Am27128"), Row(KindPld, "LATTICE", "GAL16V8", {{"DeviceSize", 2194}})});
    // Puts a known device in place first, so that the refused OK below can be seen to leave it
    // alone. It also shows that the default device does not enter the recent list.
    ASSERT_TRUE(ApplyDefaultDevice());
    InitSelectDialog(dialog);
    FillDeviceLists(dialog, "", FindManufacturer("LATTICE"), true);

    EXPECT_EQ(ConfirmDeviceSelection(dialog, -1), DeviceSelectionResult::NoDeviceSelected);
    EXPECT_EQ(dialog.MemoInfo, Strings{"Select device first!"});
    EXPECT_EQ(Device.DeviceName, "Am27128");
    EXPECT_EQ(Config.RecentDeviceCount, 0);

    // Row 0 of the LATTICE rows is entry 1 of the list, so the row has to be turned into its entry
    // before the device is applied. Taking 0 as the entry would apply Am27128.
    EXPECT_EQ(ConfirmDeviceSelection(dialog, 0), DeviceSelectionResult::Applied);
    EXPECT_EQ(Device.ManufacturerName, "LATTICE");
    EXPECT_EQ(Device.DeviceName, "GAL16V8");
    EXPECT_EQ(Device.DeviceKind, KindPld);
    EXPECT_EQ(Device.DeviceSize, 2194u);
    EXPECT_EQ(window.lines.back(), "LATTICE GAL16V8");

    // The same device confirmed again is applied again, but its text is already among the recent
    // ones and is not added twice.
    EXPECT_EQ(ConfirmDeviceSelection(dialog, 0), DeviceSelectionResult::Applied);
    EXPECT_EQ(Config.RecentDeviceCount, 1);
    EXPECT_EQ(Config.RecentDevices[0], "LATTICE GAL16V8");

    AddRecentDevice("LATTICE gal16v8"); // another text: case counts
    EXPECT_EQ(Config.RecentDeviceCount, 2);
}

TEST_F(DeviceSelectionTest, NineRecentDevicesAreKeptAndEightOffered)
{
    for (int i = 1; i <= 9; ++i)
        AddRecentDevice(FormatText("AMD D%d", i));
    // New texts go to the end, so slot 0 is the oldest and slot 8 the newest when all nine are in
    // use.
    EXPECT_EQ(Config.RecentDeviceCount, 9);
    EXPECT_EQ(Config.RecentDevices[8], "AMD D9");

    // The choices run from newest to oldest. Asking for them also changes the configuration: D1 is
    // dropped, the rest move down one slot, and the slot left free is emptied.
    EXPECT_EQ(RecentDeviceChoices(),
              (Strings{"AMD D9", "AMD D8", "AMD D7", "AMD D6", "AMD D5", "AMD D4", "AMD D3", "AMD D2"}));
    EXPECT_EQ(Config.RecentDeviceCount, 8); // the oldest is gone from the configuration too
    EXPECT_EQ(Config.RecentDevices[0], "AMD D2");
    EXPECT_EQ(Config.RecentDevices[8], "");

    AddRecentDevice("AMD D10");
    EXPECT_EQ(Config.RecentDeviceCount, 9);
    EXPECT_EQ(Config.RecentDevices[8], "AMD D10");

    // A tenth text without the dialog shown in between: the oldest makes room.
    AddRecentDevice("AMD D11");
    // The nine slots held D2 to D10. D2 goes, the others move down and D11 takes slot 8, so the
    // count stays at 9.
    EXPECT_EQ(Config.RecentDeviceCount, 9);
    EXPECT_EQ(Config.RecentDevices[0], "AMD D3");
    EXPECT_EQ(Config.RecentDevices[8], "AMD D11");
    EXPECT_EQ(RecentDeviceChoices().front(), "AMD D11");
}

TEST_F(DeviceSelectionTest, RecentCountOutsideTheSlotsIsBounded)
{
    // Every slot is filled so that a count of 40 has text wherever it may validly look. The count
    // is bounded before it is used, and the usual eight choices come back.
    Config.RecentDevices.fill("AMD X");
    Config.RecentDeviceCount = 40;
    EXPECT_EQ(RecentDeviceChoices().size(), 8u);
    Config.RecentDeviceCount = -3;
    EXPECT_TRUE(RecentDeviceChoices().empty());
    // A negative count is taken as an empty list: the text goes to slot 0 and the count becomes 1,
    // not -2.
    AddRecentDevice("AMD Y");
    EXPECT_EQ(Config.RecentDeviceCount, 1);
    EXPECT_EQ(Config.RecentDevices[0], "AMD Y");
}

} // namespace
} // namespace velora
