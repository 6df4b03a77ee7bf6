// SPDX-License-Identifier: GPL-3.0-or-later
//
// The families' refusals through the operation driver: a device record or a
// chip range that the family cannot serve is refused before anything is
// switched on. The log holds the operation's error line and the line that says
// why, no failure report of a unit nobody worked on, and no supply switch
// closed on the socket.
#include "algorithms/eprom_fixture.h"
#include "core/config_options.h"
#include "core/log.h"
#include "device/device_record.h"
#include "device/device_tables.h"
#include "mklib/description.h"
#include "sim/recorder.h"
#include "support/temp_library.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <iterator>
#include <ostream>
#include <sstream>
#include <string>

namespace velora::test {
namespace {

// Runs a table of device and operation pairs through the operation driver, one test per row, and
// checks the return value, the log and the simulated switches. A row names a device that is
// selected normally, then a small function spoils its record or range, or a library section is
// withheld, so that the row's operation has to fail. The order matters: select, swap the library
// if asked, spoil, start recording, clear the log, run. The spoiling works through the global
// Device and Config, which the driver reads, and the log and the recorder carry the outcome back
// to the checks.
struct RefusalRow {
    // Becomes the last part of the googletest test name, so it has to be unique in the table and
    // hold letters, digits and underscores alone.
    const char* name;
    int kind;
    const char* device; // of the demo library
    // Takes no argument and captures nothing, since it edits the globals Device and Config. The
    // value it sets has to come back in the refusal text: SubVariant 0x50 is reported as part type
    // 5, and 0x0C as blow level code 3. An empty body suits a row whose refusal comes from the
    // left-out library section or from the device as it stands.
    void (*make)();     // what makes the record or the range one the family refuses
    int operation;
    // Has to belong to the operation of the same row, for instance "Erase error!" with OpErase. It
    // is compared as a whole line, so neither a prefix nor a '*' works here.
    const char* errorLine;
    // The leading space is part of the logged line and takes part in the comparison.
    const char* refusal; // the refusal line, or its beginning when it ends in '*'
    // Goes into Config.BlankCheckBeforeProgram. Left false, an OpProgram row is not preceded by a
    // blank check that could fail in its place.
    bool blankCheckFirst = false;
    /// A library of the test's own in place of the demo library: the demo
    /// description `libraryOf` (a file of data/demo) without its section
    /// `leftOut`.
    const char* libraryOf = nullptr;
    // The decimal number that follows "block" in the description, 181 for "block 181 hex". It is
    // read only when libraryOf is set, so -1 never reaches the search.
    int leftOut = -1;
};

// googletest finds this by argument-dependent lookup, so it has to stay in the namespace of
// RefusalRow. Without it a failing row would be printed as the raw bytes of the struct.
void PrintTo(const RefusalRow& r, std::ostream* os)
{
    *os << r.name;
}

// clang-format off
const RefusalRow kRefusalRows[] = {
    // EPROMs, Flash, EEPROMs and PROMs.
    {"EpromPulseRoutine",  KindEprom, "AM27C256",   [] { Device.Variant = 13; }, OpProgram, "Program error!", " Variant 13 has no pulse routine."},
    {"EpromAddressMode",   KindEprom, "CY7C291A",   [] { Device.Variant = 99; }, OpVerify, "Verification error!", " Variant 99 has no address mode."},
    {"Flash12vMethod",     KindEprom, "28F010",     [] { Device.Variant = 99; }, OpErase, "Erase error!", " Variant 99 has no program or erase method."},
    {"StatusFlashBlocks",  KindEprom, "28F004BX-T", [] { Device.Variant = 98; }, OpErase, "Erase error!", " Variant 98 has no block table."},
    {"SerialOtpVariant",   KindEprom, "37LV65",     [] { Device.Variant = 9; }, OpVerify, "Verification error!", " Variant 9 is not supported (0 to 8)."},
    {"SerialStreamStart",  KindEprom, "37LV65",     [] { Config.ChipStart = 1; }, OpBlankCheck, "Blank check error!", " This chip is read and written as a stream from its first byte: set the chip start to 000000h."},
    {"ByteWriteStart",     KindEprom, "32K x8 byte-write memory", [] { Config.ChipStart = 1; }, OpProgram, "Program error!", " The range of this device must start at 0."},
    {"MicrowireSubtype",   KindEprom, "93C46",      [] { Device.Variant = 99; }, OpBlankCheck, "Blank check error!", " Microwire subtype 99 is not supported."},
    {"SerialPageSize",     KindEprom, "25C040",     [] { Device.PageSize = 0; }, OpVerify, "Verification error!", " Page size 0 is not supported*"},
    {"MuxEepromKind",      KindEprom, "X68C64 (8)",   [] { Device.ProgramAlgorithm = 5; }, OpProgram, "Program error!", " Program algorithm 5 is not supported."},
    {"PageEepromKind",     KindEprom, "AT28C256",   [] { Device.ProgramAlgorithm = 5; }, OpProgram, "Program error!", " Program algorithm 5 is not supported."},
    {"BootBlockLayout",    KindEprom, "28F400B3-B", [] { Device.Variant = 99; }, OpErase, "Erase error!", " Variant 99 has no boot-block layout."},
    {"FusePromPinRow",     KindProm,  "AM27S19",    [] { Device.Variant = 99; }, OpBlankCheck, "Blank check error!", " Variant 99 has no pin table row."},
    {"FusePromRange",      KindProm,  "AM27S19",    [] { Config.ChipEnd = 0x10000; }, OpVerify, "Verification error!", " The range does not fit in the first 64 KB of the buffer."},
    // Microcontrollers.
    {"Loader134Variant",   KindMicro, "87C752",     [] { Device.Variant = 3; }, OpProgram, "Program error!", " Variant 3 is not known to this algorithm", true},
    {"Loader134Start",     KindMicro, "87C752",     [] { Config.ChipStart = 1; }, OpVerify, "Verification error!", " This device takes its bytes from 000000h on: set the chip range to 000000h-0001FFh."},
    {"Loader133Range",     KindMicro, "87C750",     [] { Config.ChipEnd = 0x6FF; }, OpVerify, "Verification error!", " The chip range holds none of the part's memory: set the chip range to 000000h-0007FFh."},
    {"Loader133Window",    KindMicro, "87C750",     [] { Config.BufferStart = 0xF800; Config.BufferEnd = 0x107FF; }, OpBlankCheck, "Blank check error!", " The part's bytes from the buffer start run past the 64 KB buffer window."},
    {"Loader135Package",   KindMicro, "87C754",     [] { Device.Variant = 1; Device.PackageIndex = 13; }, OpBlankCheck, "Blank check error!", " Variant 1 is wired for a 48-pin package*"},
    {"EeMorWhole",         KindMicro, "EEM142",     [] { Config.ChipEnd = 0x10; }, OpProgram, "Program error!", " This part is programmed whole*"},
    {"EeMorWindow",        KindMicro, "EEM142",     [] { Config.BufferStart = 0xD000; Config.BufferEnd = 0x10FFF; }, OpProgram, "Program error!", " The part's bytes from the buffer start run past the 64 KB buffer window."},
    {"SelfVerifyVariant",  KindMicro, "87C748",     [] { Device.Variant = 99; }, OpVerify, "Verification error!", " Variant 99 is not known to this algorithm"},
    {"SelfVerifyStart",    KindMicro, "87C748",     [] { Config.ChipStart = 1; }, OpBlankCheck, "Blank check error!", " The part counts from address 0; chip start 0001h cannot be served"},
    {"WordMcuVariant",     KindMicro, "87C196KB",   [] { Device.Variant = 99; }, OpBlankCheck, "Blank check error!", " Variant 99 is not known to this algorithm"},
    {"WordMcuStart",       KindMicro, "87C196KB",   [] { Config.ChipStart = 0x2000; }, OpProgram, "Program error!", " This device takes its words from 1040h on: set the chip start to 1040h or below."},
    {"SyncSerialVariant",  KindMicro, "2K sync-serial MCU", [] { Device.Variant = 99; }, OpBlankCheck, "Blank check error!", " Variant 99 is not known to this algorithm"},
    {"SyncSerialRange",    KindMicro, "2K sync-serial MCU", [] { Config.ChipEnd = 0x7FF; }, OpVerify, "Verification error!", " The chip range holds none of the part's memory: set the chip range to 000800h-000FFFh or a part of it."},
    {"SyncSerialWindow",   KindMicro, "2K sync-serial MCU", [] { Config.BufferStart = 0xF200; Config.BufferEnd = 0x101FF; }, OpProgram, "Program error!", " The part's bytes from the buffer start run past the 64 KB buffer window."},
    {"OtpMcu160Start",     KindMicro, "4K OTP MCU, counter", [] { Config.ChipStart = 1; }, OpRead, "Read error!", " This device is read and programmed from address 0000h: set Chip start to 0."},
    {"CounterMcuStart",    KindMicro, "87C751",     [] { Config.ChipStart = 1; }, OpVerify, "Verification error!", " This chip counts its addresses from 0: set the chip start to 000000h."},
    {"TwentyPinStart",     KindMicro, "AT89C2051",  [] { Config.ChipStart = 1; }, OpProgram, "Program error!", " This chip counts its addresses from 0: set the chip start to 000000h."},
    {"At90sWholeWords",    KindMicro, "AT90S2313",  [] { Config.ChipStart = 0x13; }, OpVerify, "Verification error!", " The flash is served in whole words: set the chip range from an even to an odd address."},
    {"At90sWindow",        KindMicro, "AT90S2313",  [] { Device.DeviceSize = 0xFFE0; Config.ChipEnd = 0xFFDF; }, OpProgram, "Program error!", " The flash range and its EEPROM bytes run past the 64 KB buffer window."},
    {"PicStart",           KindMicro, "PIC16C71",   [] { Config.ChipStart = 1; }, OpRead, "Read error!", " A PIC device is read and programmed from its word 0: set the chip start to 0."},
    {"PicChipEnd",         KindMicro, "PIC16C71",   [] { Config.ChipEnd = 0x8000; }, OpVerify, "Verification error!", " Chip end 8000h lies past the first 8000h words of the buffer, where PIC devices are held."},
    {"OtpConfigWhole",     KindMicro, "32K OTP MCU, config rows", [] { Config.ChipEnd = 0x10; }, OpBlankCheck, "Blank check error!", " This part is programmed and read whole*"},
    {"LoaderVariant",      KindMicro, "LDR131",     [] { Device.Variant = 99; }, OpVerify, "Verification error!", " Variant 99 is not one of the 4 rows of this device's table."},
    {"LoaderRange",        KindMicro, "LDR131",     [] { Config.ChipEnd = 0x1F; }, OpBlankCheck, "Blank check error!", " The chip range holds none of the part's memory: set the chip range to 000020h-003FFFh or a part of it."},
    {"Loader138Start",     KindMicro, "LDR138",     [] { Config.ChipStart = 0xF01; }, OpProgram, "Program error!", " This device takes its bytes from 000F00h on: set the chip range to 000F00h-001FFFh."},
    {"Loader138Range",     KindMicro, "LDR138",     [] { Config.ChipEnd = 0xEFF; }, OpBlankCheck, "Blank check error!", " The chip range holds none of the part's memory: set the chip range to 000F00h-001FFFh."},
    {"BootstrapVariant",   KindMicro, "BOOT-EE",    [] { Device.Variant = 99; }, OpProgram, "Program error!", " Variant 99 is not one of the 15 rows of this device's table."},
    {"BootstrapStart",     KindMicro, "BOOT-EE",    [] { Config.ChipStart = 0xB601; }, OpVerify, "Verification error!", " This device takes its bytes from 00B600h on: set the chip range to 00B600h-00FFFFh."},
    {"BootstrapRange",     KindMicro, "BOOT-EE",    [] { Config.ChipEnd = 0xB5FF; }, OpBlankCheck, "Blank check error!", " The chip range holds none of the part's memory: set the chip range to 00B600h-00FFFFh."},
    {"LoaderSection",      KindMicro, "LDR131",     [] {}, OpProgram, "Program error!", " The loader of this device (library section 181) cannot be read.", false, "76-mcu-loader.txt", 181},
    // Logic devices.
    {"Pal2560BAmdWiring",  KindPld,   "PAL20L8B",   [] { Device.ManufacturerIndex = ManufacturerAmd; }, OpProgram, "Program error!", " The AMD wiring drives 5 column lines, too few for 40 columns"},
    {"Pal2560BNoWiring",   KindPld,   "PAL20L8B",   [] { Device.ManufacturerIndex = 58; }, OpSecurity, "Security error!", " Manufacturer 58 has no address wiring in this algorithm"},
    {"PalTableVariant",    KindPld,   "PAL22V10B",  [] { Device.Variant = 6; }, OpVerify, "Verification error!", " Variant 6 is not known to this algorithm"},
    {"SparsePartType",     KindPld,   "PAL10H8",    [] { Device.SubVariant = 0x50; }, OpBlankCheck, "Blank check error!", " Part type 5 is not known to this algorithm"},
    {"SparseBlowLevel",    KindPld,   "PAL10H8",    [] { Device.SubVariant = 0x0C; }, OpProgram, "Program error!", " Blow level code 3 has no level"},
    {"MaskListVariant",    KindPld,   "EE EPLD 253", [] { Device.Variant = 2; }, OpVerify, "Verification error!", " Variant 2 is not known to this algorithm"},
    {"MaskListBlock",      KindPld,   "EE EPLD 253", [] { Device.Variant = 1; }, OpRead, "Read error!", " Library block 80 lists no location"},
    {"EpldWideVariant",    KindPld,   "EPLD 250",   [] { Device.Variant = 4; }, OpVerify, "Verification error!", " Variant 4 is not known to this algorithm"},
    {"EpldFiveIdVariant",  KindPld,   "EPLD 251",   [] { Device.Variant = 6; }, OpBlankCheck, "Blank check error!", " Variant 6 is not known to this algorithm"},
    {"EpldThreeIdVariant", KindPld,   "EPLD 252",   [] { Device.Variant = 6; }, OpProgram, "Program error!", " Variant 6 is not known to this algorithm"},
    {"EpldListBlock",      KindPld,   "EPLD 251",   [] { Device.Variant = 2; }, OpVerify, "Verification error!", " Library block 79 is missing"},
    {"SiliconIdTable",     KindPld,   "EEEPLD6",    [] { Device.Variant = 9; }, OpVerify, "Verification error!", " Library block 72 is missing or short"},
    {"SiliconIdSecurity",  KindPld,   "EPLD96",     [] {}, OpSecurity, "Security error!", " Security bits not reachable on this device"},
};
// clang-format on

bool LineMatches(const std::string& line, const std::string& expected)
{
    // The test for an empty string comes first because back() on one is undefined. Searching
    // backwards from position 0 can match only at the start of the line, so " Page size 0 is not
    // supported*" accepts " Page size 0 is not supported (1 to 256)." but not the same words
    // further in. A lone '*' would accept any line.
    if (!expected.empty() && expected.back() == '*')
        return line.rfind(expected.substr(0, expected.size() - 1), 0) == 0;
    // Without a '*' the whole line has to agree, so a refusal that goes on after the text in the
    // table fails the row.
    return line == expected;
}

// googletest builds a new fixture object for each row, so a library installed for one row is not
// held by the object of the next.
class FamilyRefusalTest : public EpromTest, public ::testing::WithParamInterface<RefusalRow> {
protected:
    /// Installs the description `file` of data/demo without its section
    /// `section` as the library.
    void InstallLibraryWithout(const char* file, int section)
    {
        // A file that cannot be opened gives an empty text here, which the search for the section
        // head then reports with the file name.
        std::ifstream in(std::string(VELORA_SOURCE_DIR) + "/data/demo/" + file);
        // The extra parentheses round the first argument keep this from being parsed as the
        // declaration of a function named text.
        std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        // The " hex" and the line end are part of the search text so that a shorter number cannot
        // match a longer one: "block 18 hex" is not found in "block 181 hex".
        const std::string head = "block " + std::to_string(section) + " hex\n";
        const size_t at = text.find(head);
        // Has to come before the erase, which throws when its position is npos. A failed ASSERT
        // returns from this method only, so the caller has to check for it as well.
        ASSERT_NE(at, std::string::npos) << file << " " << section;
        // Removes the section from its head through its closing "end" line, the 4 being the length
        // of "end\n". With the head at 100 and "end\n" at 150 the count is 150 + 4 - 100 = 54, and
        // the text goes on with what stood at 154. The section must have its "end" line, or the
        // sum starts from npos and wraps.
        text.erase(at, text.find("end\n", at) + 4 - at);
        std::istringstream description(text);
        mklib::LibraryWriter writer;
        std::string fault;
        // A description that no longer parses stops here, before the library is replaced, so the
        // row cannot go on with a half-filled writer.
        ASSERT_TRUE(mklib::ReadDescription(description, file, writer, &fault)) << fault;
        library_.Install(writer);
    }

    // A member and not a local of InstallLibraryWithout, because the operation runs after that
    // method has returned and the library must still exist then.
    TempLibrary library_;
};

// Starts from a device the demo library describes, so the row's one change is what separates it
// from a normal run. The return value alone would not do: a run that failed halfway also gives -1,
// and the log and switch checks tell the two apart.
TEST_P(FamilyRefusalTest, LogsTheErrorLineAndTheRefusalOnlyWithNothingSwitchedOn)
{
    const RefusalRow& r = GetParam();
    // Comes before the row's changes, since selecting fills the device record that make() then
    // edits.
    Select(r.device, 0, r.kind);
    Config.BlankCheckBeforeProgram = r.blankCheckFirst;
    // Both follow-up verifies are off, so that the lines in the log belong to the operation the
    // row names.
    Config.VerifyAfterProgram = 0;
    Config.VerifyAfterRead = 0;
    // The wrapper ends the test when the helper has failed. A plain call would carry on with the
    // full demo library and report a missing refusal instead of the real cause.
    if (r.libraryOf)
        ASSERT_NO_FATAL_FAILURE(InstallLibraryWithout(r.libraryOf, r.leftOut));
    // Runs last of the setup so that nothing overwrites it. In At90sWindow, for example, a flash
    // range of 0 to FFDFh leaves only 20h bytes of the 64 KB window, too few for the EEPROM bytes
    // that follow the flash.
    r.make();
    // Has to be on before Run, because with nothing recorded the loop at the end would pass
    // without checking anything. In that loop a is the register, b the switch and c its new state:
    // an event with c = 0 opens a switch and passes anywhere, while c = 1 passes on register 25
    // alone.
    module.Record().Enable(sim::EventKind::SwitchChange);
    // Drops what the setup logged, so that the checks below see the lines of this run alone.
    Log.Lines.clear();

    // The driver gives 1 for success and -1 for failure. This is an EXPECT, so the log is still
    // examined when the value is wrong.
    EXPECT_EQ(Run(r.operation), -1);
    // Keeps the position of the first match, because the search for the reason starts from it.
    const auto error = std::find(Log.Lines.begin(), Log.Lines.end(), r.errorLine);
    // Ends the test when the error line is absent, as the next search would then have an empty
    // range and add a second, misleading failure.
    ASSERT_NE(error, Log.Lines.end()) << LogText();
    // Looks from the error line to the end of the log, so a reason logged before the error line
    // does not count, while other lines may stand between the two.
    EXPECT_TRUE(std::any_of(error, Log.Lines.end(), [&r](const std::string& l) { return LineMatches(l, r.refusal); }))
        << LogText();
    // Covers the whole log, including the lines ahead of the error line. Both texts are looked for
    // anywhere in a line, since they belong to reports that name an address, and a refused
    // operation has not reached one.
    for (const std::string& line : Log.Lines) {
        EXPECT_EQ(line.find("addr:"), std::string::npos) << LogText();
        EXPECT_EQ(line.find("Fail address"), std::string::npos) << LogText();
    }
    // Register 25 holds the driver's latches, which switch nothing.
    for (const sim::Event& e : module.Record().OfKind(sim::EventKind::SwitchChange))
        EXPECT_TRUE(e.a == 25 || e.c == 0) << "closed switch " << e.a << "/" << e.b;
}

// Takes its rows straight from the table, so a new row becomes a test with no further change here.
INSTANTIATE_TEST_SUITE_P(Families, FamilyRefusalTest, ::testing::ValuesIn(kRefusalRows),
                         [](const ::testing::TestParamInfo<RefusalRow>& p) { return std::string(p.param.name); });

} // namespace
} // namespace velora::test
