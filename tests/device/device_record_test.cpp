// SPDX-License-Identifier: GPL-3.0-or-later
#include "device/device_record.h"

#include "core/config_options.h"
#include "core/log.h"
#include "device/device_tables.h"
#include "device/library.h"
#include "mklib/library_writer.h"
#include "shell/program_state.h"
#include "support/fake_window.h"
#include "support/temp_library.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace velora {
namespace {

using Fields = std::vector<std::pair<const char*, uint32_t>>;

// The entry the device list would make of a library record with these fields
// (with what every device has where they say nothing).
DeviceListEntry MakeEntry(int kind, const char* manufacturer, const char* name, const Fields& fields)
{
    return test::MakeDeviceEntry(test::MakeDeviceRow(kind, manufacturer, name, fields));
}

// Gives each test a freshly reset program state and a fake window that collects the log. The tests
// build a device entry, hand it to ApplyDeviceRecord and then read the globals Device and Config,
// which is where the decoded result lands. Since those globals outlive a test, the state is reset
// both before and after. An accepted entry logs the maker and device name; a refused one logs a
// reason and leaves the globals alone.
class DeviceRecordTest : public ::testing::Test {
protected:
    DeviceRecordTest() { ResetProgramState(); }
    ~DeviceRecordTest() override { ResetProgramState(); }
    test::FakeWindow window;
};

TEST_F(DeviceRecordTest, BuiltInDefaultDeviceDecodesToTheAm27128)
{
    // Both settings start at values the default device does not give, so the checks below prove
    // that applying it overwrites them.
    Config.GangSize = 3;
    Config.ChipEnd = 0x1234;
    ASSERT_TRUE(ApplyDefaultDevice());

    EXPECT_EQ(Device.ManufacturerName, "AMD");
    EXPECT_EQ(Device.DeviceName, "Am27128");
    EXPECT_EQ(Device.ManufacturerIndex, 2);
    EXPECT_EQ(Device.DeviceKind, KindEprom);
    EXPECT_EQ(Device.AlgorithmNumber, 0);
    EXPECT_EQ(Device.AdapterCode, 0);
    EXPECT_EQ(Device.DownloadNumber, 5);
    EXPECT_EQ(Device.OperationMask, 0x041F);
    EXPECT_EQ(Device.FileTypeFlags, 0x1F);
    EXPECT_EQ(Device.DeviceFlags, 7);
    EXPECT_EQ(Device.Variant, 3);
    EXPECT_EQ(Device.SubVariant, 0);
    EXPECT_EQ(Device.ProgramAlgorithm, 4);
    EXPECT_EQ(Device.PackageIndex, 13);
    EXPECT_EQ(Device.DeviceSize, 0x4000u);
    EXPECT_EQ(Device.WordWidth, 8);
    EXPECT_EQ(Device.PageSize, 1);
    EXPECT_EQ(Device.EncSize, 1);
    // Vccp and Vpp count hundredths of a volt (600 is 6.00 V), while the three read and verify
    // levels below count tenths (50 is 5.0 V).
    EXPECT_EQ(Device.Vccp, 600);
    EXPECT_EQ(Device.Vpp, 2100);
    EXPECT_EQ(Device.PulseWidth, 1000);
    EXPECT_EQ(Device.OverProgramPulse, 4000); // stored 36B0h = 14000
    EXPECT_EQ(Device.OverProgramMultiplied, 1);
    EXPECT_EQ(Device.ManufacturerCode, 0);
    EXPECT_EQ(Device.DeviceCode, 0);
    EXPECT_EQ(Device.ReadVcc, 50);
    EXPECT_EQ(Device.VerifyVcc1, 50);
    EXPECT_EQ(Device.VerifyVcc2, 50);
    EXPECT_EQ(Device.PulseCount, 1); // algorithm 0 takes PageSize
    EXPECT_EQ(Device.DeviceEntry, DefaultDeviceEntry());

    EXPECT_EQ(Config.ChipStart, 0u);
    // The last address, not the size: 4000h - 1.
    EXPECT_EQ(Config.ChipEnd, 0x3FFFu);
    EXPECT_EQ(Config.BufferStart, 0u);
    EXPECT_EQ(Config.BufferEnd, 0x3FFFu);
    EXPECT_EQ(Config.SaveBufferEnd, 0x3FFFu);
    EXPECT_EQ(Config.GangSize, 0); // flags 7 carry no gang bit
    ASSERT_FALSE(Log.Lines.empty());
    EXPECT_EQ(Log.Lines.back(), "AMD Am27128");
}

TEST_F(DeviceRecordTest, ResetLeavesTheRecordDefaultConstructed)
{
    // A device is applied first so that the reset has something to clear.
    ApplyDefaultDevice();
    ResetProgramState();
    EXPECT_EQ(Device.DeviceName, "");
    EXPECT_EQ(Device.DeviceEntry, DeviceListEntry{});
}

// ---- Decoding cases --------------------------------------------------------

struct DecodeCase {
    // Becomes part of the gtest test name, so it must be unique in the list and hold only letters,
    // digits and underscores.
    const char* name;
    int split;                            // Config.Split before the entries are applied
    std::vector<DeviceListEntry> entries; // applied in order
    // Runs once, after the last entry has been applied, and reads the globals as that entry left
    // them.
    std::function<void()> check;
};

DeviceListEntry Word16Eprom()
{
    // These values differ from those of the default device and of the PLD below, so a field kept
    // from this device can be recognised after the next one is applied.
    return MakeEntry(KindEprom, "INTEL", "27C1024",
                     {
                         {"AlgorithmNumber", 2},
                         {"DeviceFlags", 0x30},
                         {"ProgramAlgorithm", 2},
                         {"PackageIndex", 21},
                         {"DeviceSize", 0x10000},
                         {"WordWidth", 16},
                         {"PageSize", 0},
                         {"Vccp", 625},
                         {"Vpp", 1275},
                         {"PulseWidth", 100},
                         {"OverProgramPulse", 0},
                         {"ManufacturerCode", 0x89},
                         {"DeviceCode", 0x8C},
                     });
}

DeviceListEntry EntryWith(int kind, const Fields& fields)
{
    // PageSize 40 and SubVariant C7h make the source of PulseCount visible: 40 comes from the page
    // size, 7 from the low bits of C7h, and 25 is the fixed count. No case passes a field already
    // listed here, so nothing depends on which of two equal names would win.
    Fields all = {
        {"PackageIndex", 13}, {"DeviceSize", 0x8000}, {"WordWidth", 8}, {"PageSize", 40}, {"SubVariant", 0xC7}};
    all.insert(all.end(), fields.begin(), fields.end());
    return MakeEntry(kind, "ATMEL", kind == KindMicro ? "AT87C256" : "AT27C256", all);
}

DeviceListEntry EpromWith(const Fields& fields)
{
    return EntryWith(KindEprom, fields);
}

// The microcontroller algorithms serve only microcontroller entries.
DeviceListEntry MicroWith(const Fields& fields)
{
    return EntryWith(KindMicro, fields);
}

// BlankAtZero needs both this maker and algorithm 0. The two negative cases apply the algorithm 0
// part first, so they also prove that the next device clears the flag.
DeviceListEntry CypressEprom(int algorithm)
{
    return MakeEntry(KindEprom, "CYPRESS", "CY27C256",
                     {{"AlgorithmNumber", algorithm}, {"PackageIndex", 13}, {"DeviceSize", 0x8000}, {"WordWidth", 8}});
}

std::vector<DecodeCase> DecodeCases()
{
    // Carries no voltages, pulses or chip codes of its own; the first case uses that to show which
    // fields a PLD leaves untouched.
    const DeviceListEntry pld = MakeEntry(KindPld, "LATTICE", "GAL16V8",
                                          {
                                              {"AlgorithmNumber", 207},
                                              {"DeviceFlags", 0x08},
                                              {"PackageIndex", 4},
                                              {"DeviceSize", 2194},
                                              {"ProductTermSize", 32},
                                              {"UesStart", 2056},
                                          });
    return {
        {"PldKeepsTheProgrammingFieldsOfThePreviousDevice",
         1,
         {Word16Eprom(), pld},
         [] {
             EXPECT_EQ(Device.DeviceKind, KindPld);
             EXPECT_EQ(Device.DeviceName, "GAL16V8");
             EXPECT_EQ(Device.AlgorithmNumber, 207);
             EXPECT_EQ(Device.PackageIndex, 4);
             EXPECT_EQ(Device.DeviceSize, 2194u);
             EXPECT_EQ(Device.ProductTermSize, 32u);
             EXPECT_EQ(Device.UesStart, 2056u);
             // The case starts with Split at 1, so 0 here means it was cleared on the way.
             EXPECT_EQ(Config.Split, 0);
             // 2194 fuses / 8 gives 274, the remainder of 2 being dropped.
             EXPECT_EQ(Config.ChipEnd, 274u); // the fuse map's byte count, not minus 1
             EXPECT_EQ(Config.BufferEnd, 274u);
             EXPECT_EQ(Config.SaveBufferEnd, 0x1FFFFu); // left from the EPROM
             // Programming fields stay those of the 16-bit EPROM ...
             EXPECT_EQ(Device.Vccp, 625);
             EXPECT_EQ(Device.Vpp, 1275);
             EXPECT_EQ(Device.PulseWidth, 100);
             EXPECT_EQ(Device.ProgramAlgorithm, 2);
             EXPECT_EQ(Device.ManufacturerCode, 0x89);
             EXPECT_EQ(Device.DeviceCode, 0x8C);
             EXPECT_EQ(Device.PulseCount, 25);
             // ... but a fuse map is addressed by bytes.
             EXPECT_EQ(Device.WordWidth, 8);
         }},
        {"OverProgramPulseOf10000IsNotMultiplied",
         0,
         {EpromWith({{"OverProgramPulse", 10000}})},
         [] {
             // 10000 is the largest width taken literally. Above it, 10000 is subtracted and the
             // multiplied flag is set, so 10001 in the next case becomes 1.
             EXPECT_EQ(Device.OverProgramPulse, 10000);
             EXPECT_EQ(Device.OverProgramMultiplied, 0);
         }},
        {"OverProgramPulseOf10001IsOneMicrosecondMultiplied",
         0,
         {EpromWith({{"OverProgramPulse", 10001}})},
         [] {
             EXPECT_EQ(Device.OverProgramPulse, 1);
             EXPECT_EQ(Device.OverProgramMultiplied, 1);
         }},
        {"MultipliedFlagIsClearedByTheNextDevice",
         0,
         {EpromWith({{"OverProgramPulse", 10500}}), EpromWith({{"OverProgramPulse", 300}})},
         [] {
             // The first device sets the flag with 10500; the second, at 300, must not inherit it.
             EXPECT_EQ(Device.OverProgramPulse, 300);
             EXPECT_EQ(Device.OverProgramMultiplied, 0);
         }},
        {"SixteenBitEpromCountsBufferBytes",
         0,
         {Word16Eprom()},
         [] {
             // Chip addresses count 16-bit words and buffer addresses count bytes: 10000h words
             // end at FFFFh in the chip and at 20000h - 1 in the buffer.
             EXPECT_EQ(Config.ChipEnd, 0xFFFFu);
             EXPECT_EQ(Config.BufferEnd, 0x1FFFFu);
             EXPECT_EQ(Config.SaveBufferEnd, 0x1FFFFu);
         }},
        {"SplitEvenDoublesTheBuffer",
         1,
         {Word16Eprom()},
         [] {
             // With Split at 1 the chip holds every other byte of the buffer range, so 20000h
             // bytes span 40000h. SaveBufferEnd ignores the split. Split 3 in the next case spans
             // four times the bytes, ending at 80000h - 1.
             EXPECT_EQ(Config.BufferEnd, 0x3FFFFu);
             EXPECT_EQ(Config.SaveBufferEnd, 0x1FFFFu);
         }},
        {"SplitWordQuadruplesTheBuffer", 3, {Word16Eprom()}, [] { EXPECT_EQ(Config.BufferEnd, 0x7FFFFu); }},
        {"PlainAlgorithmCountsTwentyFivePulses",
         0,
         {EpromWith({{"AlgorithmNumber", 5}})},
         [] {
             // The entry also holds PageSize 40 and SubVariant C7h, so 25 proves that neither is
             // used for this algorithm.
             EXPECT_EQ(Device.PulseCount, 25);
             EXPECT_EQ(Config.ChipStart, 0u);
         }},
        {"Algorithm100TakesPulsesFromSubVariant",
         0,
         {MicroWith({{"AlgorithmNumber", 100}})},
         [] { EXPECT_EQ(Device.PulseCount, 7); }},
        {"Algorithm104TakesPulsesFromSubVariant",
         0,
         {MicroWith({{"AlgorithmNumber", 104}})},
         [] { EXPECT_EQ(Device.PulseCount, 7); }},
        {"Algorithm173TakesPulsesFromSubVariant",
         0,
         {MicroWith({{"AlgorithmNumber", 173}})},
         [] { EXPECT_EQ(Device.PulseCount, 7); }},
        {"Algorithm66TakesPulsesFromPageSize",
         0,
         {EpromWith({{"AlgorithmNumber", 66}})},
         [] { EXPECT_EQ(Device.PulseCount, 40); }},
        {"Algorithm301TakesPulsesFromPageSize",
         0,
         {EpromWith({{"AlgorithmNumber", 301}})},
         [] { EXPECT_EQ(Device.PulseCount, 40); }},
        {"Algorithm302TakesPulsesFromPageSize",
         0,
         {EpromWith({{"AlgorithmNumber", 302}})},
         [] { EXPECT_EQ(Device.PulseCount, 40); }},
        {"Algorithm172StartsAtC000",
         0,
         {MicroWith({{"AlgorithmNumber", 172}})},
         [] {
             // The algorithm sets both start addresses, while ChipEnd still comes from the size
             // alone: 8000h - 1.
             EXPECT_EQ(Config.ChipStart, 0xC000u);
             EXPECT_EQ(Config.BufferStart, 0xC000u);
             EXPECT_EQ(Config.ChipEnd, 0x7FFFu);
             EXPECT_EQ(Device.PulseCount, 25);
         }},
        {"CypressEpromsOfAlgorithm0AreBlankAtZero", 0, {CypressEprom(0)}, [] { EXPECT_TRUE(Device.BlankAtZero); }},
        {"ACypressPartOfAnotherAlgorithmIsNotBlankAtZero",
         0,
         {CypressEprom(0), CypressEprom(302)},
         [] { EXPECT_FALSE(Device.BlankAtZero); }},
        {"AnotherMakersEpromIsNotBlankAtZero",
         0,
         {CypressEprom(0), EpromWith({{"AlgorithmNumber", 0}})},
         [] { EXPECT_FALSE(Device.BlankAtZero); }},
        {"GangBit10hKeepsTheGangSize", 0, {EpromWith({{"DeviceFlags", 0x10}})}, [] { EXPECT_EQ(Config.GangSize, 3); }},
        {"GangBit20hKeepsTheGangSize", 0, {EpromWith({{"DeviceFlags", 0x20}})}, [] { EXPECT_EQ(Config.GangSize, 3); }},
        {"NoGangBitClearsTheGangSize", 0, {EpromWith({{"DeviceFlags", 0x4F}})}, [] { EXPECT_EQ(Config.GangSize, 0); }},
    };
}

// gtest finds this overload by argument lookup and prints the case name; otherwise a failure would
// show the struct as raw bytes.
void PrintTo(const DecodeCase& c, std::ostream* os)
{
    *os << c.name;
}

// Joins the reset and the fake window of the base fixture with GetParam, so each case runs on its
// own clean state.
class DeviceDecodeTest : public DeviceRecordTest, public ::testing::WithParamInterface<DecodeCase> {};

TEST_P(DeviceDecodeTest, Decodes)
{
    // Must be set before the entries are applied, because the buffer range is worked out while an
    // entry is decoded.
    Config.Split = GetParam().split;
    // A non-zero size lets the gang cases tell kept from cleared: flag bits 10h and 20h each keep
    // the 3, and 4Fh, which has neither, turns it into 0.
    Config.GangSize = 3;
    for (const DeviceListEntry& entry : GetParam().entries) {
        // Cleared for each entry so that the count of one line below refers to this entry and not
        // to the ones before it.
        window.lines.clear();
        // An assertion, so that a refused entry ends the test here instead of letting check read
        // the state of an earlier device.
        ASSERT_TRUE(ApplyDeviceRecord(entry));
        EXPECT_EQ(Device.DeviceEntry, entry);
        ASSERT_EQ(window.lines.size(), 1u);
        EXPECT_EQ(window.lines[0], Device.ManufacturerName + " " + Device.DeviceName);
    }
    GetParam().check();
}

// gtest builds the case list while registering tests, before any fixture exists, so the builders
// must not rely on state that a fixture sets up.
INSTANTIATE_TEST_SUITE_P(Cases, DeviceDecodeTest, ::testing::ValuesIn(DecodeCases()),
                         [](const auto& c) { return std::string(c.param.name); });

// ---- Refused entries -------------------------------------------------------

struct RefusalCase {
    const char* name;
    // Changes a copy of the default entry, which is valid before the change, so the refusal can be
    // traced to this one damage.
    std::function<void(DeviceListEntry&)> damage;
    // A part of the expected log line; it is searched for, not compared whole.
    const char* reason;
};

// Writes the bytes in the order given, so multi-byte values must be passed high byte first: {0x01,
// 0x31} is 0131h = 305. The range is not checked here; offset and length must stay inside the
// entry.
void SetParam(DeviceListEntry& e, int k, std::vector<uint8_t> bytes)
{
    for (size_t i = 0; i < bytes.size(); ++i)
        e[EntryParamsOffset + static_cast<size_t>(k) + i] = bytes[i];
}

void SetDeviceName(DeviceListEntry& e, const std::string& name)
{
    // Zeroing the rest of the names area removes the old name and leaves a NUL after a shorter new
    // one. The fixed offset 4 suits only entries whose maker name has three letters.
    std::fill(e.begin() + 4, e.begin() + EntryNamesSize, 0); // after "AMD" and its NUL
    std::copy(name.begin(), name.end(), e.begin() + 4);
}

std::vector<RefusalCase> RefusalCases()
{
    return {
        {"ManufacturerPastTheTable", [](auto& e) { e[EntryManufacturerOffset] = 75; }, "manufacturer index 75"},
        {"UnknownKind", [](auto& e) { e[EntryKindOffset] = 4; }, "device kind 4"},
        {"AlgorithmPastTheTable",
         [](auto& e) {
             // 305 is the first number refused; the test of the edges accepts 304. The adapter,
             // package and program algorithm cases below likewise lie one above an accepted value.
             SetParam(e, ParamAlgorithmNumber, {0x01, 0x31});
         },
         "algorithm number 305"},
        {"AdapterPastTheTable", [](auto& e) { SetParam(e, ParamAdapterCode, {85}); }, "adapter code 85"},
        {"PackagePastTheTable", [](auto& e) { SetParam(e, ParamPackageIndex, {159}); }, "package index 159"},
        {"PldPackagePastTheTable",
         [](auto& e) {
             // The kind has to change as well, since a PLD keeps its package index at another
             // offset. Algorithm 0 stays and does not serve PLDs, so the expected reason also
             // shows that the index is checked before that match.
             e[EntryKindOffset] = KindPld;
             SetParam(e, ParamPldPackageIndex, {200});
         },
         "package index 200"},
        {"ProgramAlgorithmPastTheTable", [](auto& e) { SetParam(e, ParamProgramAlgorithm, {12}); },
         "program algorithm 12"},
        {"DeviceNameWithoutNul", [](auto& e) { SetDeviceName(e, std::string(44, 'x')); }, "does not end"},
        {"DeviceNameLongerThanTheRecordHolds", [](auto& e) { SetDeviceName(e, std::string(40, 'x')); },
         "longer than 39"},
    };
}

void PrintTo(const RefusalCase& c, std::ostream* os)
{
    *os << c.name;
}

// Uses the same base fixture as the decoding cases, but every entry here must be turned down.
class DeviceRefusalTest : public DeviceRecordTest, public ::testing::WithParamInterface<RefusalCase> {};

TEST_P(DeviceRefusalTest, LeavesTheRecordAndSaysWhy)
{
    ASSERT_TRUE(ApplyDefaultDevice());
    // Set after the default device, which would overwrite it; if a refused entry touched the
    // range, 77h would be gone.
    Config.ChipEnd = 0x77;
    DeviceListEntry entry = DefaultDeviceEntry();
    GetParam().damage(entry);
    // Drops the line logged by the default device, so that the refusal must be the single line
    // left.
    window.lines.clear();

    EXPECT_FALSE(ApplyDeviceRecord(entry));
    EXPECT_EQ(Device.DeviceName, "Am27128");
    EXPECT_EQ(Device.DeviceEntry, DefaultDeviceEntry());
    EXPECT_EQ(Config.ChipEnd, 0x77u);
    ASSERT_EQ(window.lines.size(), 1u);
    // Searching backwards from position 0 can match only at the start, which makes this a test of
    // the prefix.
    EXPECT_EQ(window.lines[0].rfind("Device entry refused: ", 0), 0u) << window.lines[0];
    EXPECT_NE(window.lines[0].find(GetParam().reason), std::string::npos) << window.lines[0];
}

INSTANTIATE_TEST_SUITE_P(Cases, DeviceRefusalTest, ::testing::ValuesIn(RefusalCases()),
                         [](const auto& c) { return std::string(c.param.name); });

TEST_F(DeviceRecordTest, EdgesOfTheChecksAreAccepted)
{
    DeviceListEntry entry = DefaultDeviceEntry();
    // 39 characters are the most a record holds; the refusal case with 40 is one over.
    SetDeviceName(entry, std::string(39, 'y'));
    SetParam(entry, ParamAlgorithmNumber, {0x01, 0x30}); // 304
    SetParam(entry, ParamAdapterCode, {84});
    SetParam(entry, ParamPackageIndex, {158});
    SetParam(entry, ParamProgramAlgorithm, {11});
    entry[EntryManufacturerOffset] = 2;
    EXPECT_TRUE(ApplyDeviceRecord(entry));
    EXPECT_EQ(Device.DeviceName, std::string(39, 'y'));
    EXPECT_EQ(Device.AlgorithmNumber, 304);

    // In a PLD entry, P+16 is the top byte of DeviceSize, not a package index:
    // FFh there makes a size no PLD has, and is refused as that.
    DeviceListEntry pld = DefaultDeviceEntry();
    pld[EntryKindOffset] = KindPld;
    // Algorithm 0 of the default entry does not serve PLDs and would have the entry refused for
    // that instead of its size.
    SetParam(pld, ParamAlgorithmNumber, {0x00, 219});
    SetParam(pld, ParamPldPackageIndex, {4});
    SetParam(pld, ParamPldDeviceSize, {0xFF, 0, 0, 8});
    EXPECT_FALSE(ApplyDeviceRecord(pld));
    // FF000008h read as an unsigned number is 4278190088; read as signed, it would come out
    // negative.
    EXPECT_NE(window.lines.back().find("4278190088 fuses"), std::string::npos) << window.lines.back();
    SetParam(pld, ParamPldDeviceSize, {0x00, 0x08, 0x00, 0x00}); // the fuses of one page, the most
    EXPECT_TRUE(ApplyDeviceRecord(pld));
    EXPECT_EQ(Device.DeviceSize, 0x80000u);
    // 80000h fuses / 8 = 10000h bytes, again without subtracting 1.
    EXPECT_EQ(Config.ChipEnd, 0x10000u);
}

TEST_F(DeviceRecordTest, GetDeviceParamReadsBigEndianInsideTheParameters)
{
    const DeviceListEntry& e = DefaultDeviceEntry();
    EXPECT_EQ(GetDeviceParam(e, ParamOperationMask, 2), 0x041Fu);
    EXPECT_EQ(GetDeviceParam(e, ParamDeviceSize, 4), 0x4000u);
    EXPECT_EQ(GetDeviceParam(e, ParamVerifyVcc2, 1), 50u);
    // The last parameter byte can be read alone, but a read running past it yields 0 as a whole,
    // not a partial value. A negative offset gives 0 too, so a caller cannot tell such a read from
    // a stored 0.
    EXPECT_EQ(GetDeviceParam(e, ParamVerifyVcc2, 2), 0u); // would reach the reserved byte 91
    EXPECT_EQ(GetDeviceParam(e, -1, 1), 0u);
}

// A plain TEST without the fixture: the texts depend on the argument alone, not on program state.
TEST(DeviceFormat, PulseWidthsAndVoltages)
{
    // From 1000 microseconds on, the text switches to whole milliseconds and drops the rest: 1500
    // shows as 1Ms and 65535 as 65Ms.
    const std::vector<std::pair<unsigned, const char*>> pulses = {{0, "None"},   {1, "1Us"},    {999, "999Us"},
                                                                  {1000, "1Ms"}, {1500, "1Ms"}, {65535, "65Ms"}};
    for (const auto& [us, text] : pulses)
        EXPECT_EQ(FormatPulseWidth(us), text) << us;
    // Input is in hundredths of a volt. The fraction is padded to two digits, so 5 gives 0.05V and
    // not 0.5V, while 0 becomes a word.
    const std::vector<std::pair<unsigned, const char*>> volts = {
        {0, "None"}, {605, "6.05V"}, {2100, "21.00V"}, {5, "0.05V"}, {1250, "12.50V"}};
    for (const auto& [cv, text] : volts)
        EXPECT_EQ(FormatVoltage(cv), text) << cv;
}

} // namespace
} // namespace velora
