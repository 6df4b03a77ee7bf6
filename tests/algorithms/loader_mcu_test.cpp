// SPDX-License-Identifier: GPL-3.0-or-later
//
// The loader-programmed and bootstrap-mode microcontrollers end to end: the demo
// library's devices (one per loader member and three bootstrap subtypes) on the
// simulated programmer, every operation through the operation driver, and
// libraries of the test's own, built from the demo description with one loader
// or talker section changed, for the faults of the sections.
#include "buffer/step_state.h"
#include "link/detect.h"
#include "mcu_fixture.h"
#include "shell/program_state.h"
#include "mklib/description.h"
#include "support/temp_library.h"

#include <cstdio>
#include <fstream>
#include <iterator>
#include <optional>
#include <ostream>
#include <sstream>

namespace velora::test {
namespace {

/// A window of a demo device's memory map (inclusive).
struct Window {
    uint32_t start;
    uint32_t end;
    bool eeprom;
};

struct LoaderDevice {
    const char* name;
    /// The section of the program loader (or talker).
    int programSection;
    /// The demo device's windows, in address order.
    std::vector<Window> windows;
    /// The part is sent no addresses: it takes its bytes one after the other
    /// from its first window on.
    bool sequential = false;
};

void PrintTo(const LoaderDevice& d, std::ostream* os)
{
    *os << d.name;
}

// clang-format off
const LoaderDevice kLoaderDevices[] = {
    {"LDR141",  193, {{0x20, 0x4F, false}, {0x100, 0x1FF, true}, {0x300, 0x3DFE, false}, {0x3FF2, 0x3FFF, false}}},
    {"LDR137",  184, {{0x100, 0x1FF, true}, {0x400, 0x7DFF, false}, {0x7FDE, 0x7FDE, false}, {0x7FF2, 0x7FFF, false}}},
    {"LDR140",  184, {{0x100, 0x1FF, true}, {0x400, 0x7DFF, false}, {0x7FDE, 0x7FDE, false}, {0x7FF0, 0x7FFF, false}}},
    {"LDR139",  188, {{0x20, 0x4F, false}, {0x100, 0x1FF, false}, {0x800, 0x1EFF, false}, {0x1FF2, 0x1FFF, false}}},
    {"LDR132",  181, {{0x20, 0x4F, false}, {0x100, 0x3EFF, false}, {0x3FF0, 0x3FFF, false}}},
    {"LDR131",  181, {{0x20, 0x4F, false}, {0x100, 0x3EFF, false}, {0x3FF0, 0x3FFF, false}}},
    {"LDR138",  190, {{0xF00, 0x1F00, false}, {0x1FF0, 0x1FFF, false}}, true},
    {"LDR136",  196, {{0x700, 0x1EFF, false}, {0x1FF1, 0x1FFF, false}}},
    {"BOOT-EE", 150, {{0xB600, 0xB7FF, true}, {0xD000, 0xFFFF, false}}, true},
    {"BOOT-3W", 163, {{0x9000, 0xAFFF, false}, {0xB600, 0xB7FF, true}, {0xD000, 0xFFFF, false}}, true},
    {"BOOT-EP", 153, {{0xF000, 0xFFFF, false}}, true},
};
// clang-format on

const LoaderDevice& DemoDevice(const std::string& name)
{
    for (const LoaderDevice& d : kLoaderDevices)
        if (name == d.name)
            return d;
    ADD_FAILURE() << name;
    return kLoaderDevices[0];
}

class LoaderMcuTest : public McuTest {
protected:
    void Use(const char* name)
    {
        Select("MOTOROLA", name);
        windows_ = DemoDevice(name).windows;
    }

    sim::ProgramCpu& Part() { return loaderCpu ? static_cast<sim::ProgramCpu&>(*loaderCpu) : *boot; }

    const std::vector<Window>& Windows() const { return windows_; }
    bool InWindow(uint32_t a) const
    {
        for (const Window& w : windows_)
            if (a >= w.start && a <= w.end)
                return true;
        return false;
    }

    /// Random bytes over the chip range; returns them.
    std::vector<uint8_t> RandomImage(uint64_t seed) { return FillRandom(seed); }

    std::vector<uint8_t> WindowBytes(const std::vector<uint8_t>& bytes)
    {
        std::vector<uint8_t> in;
        for (uint32_t a = 0; a < bytes.size(); ++a)
            if (InWindow(a))
                in.push_back(bytes[a]);
        return in;
    }
    std::vector<uint8_t> PartWindowBytes()
    {
        std::vector<uint8_t> in;
        for (uint32_t a = 0; a <= Config.ChipEnd; ++a)
            if (InWindow(a))
                in.push_back(Part().Byte(a));
        return in;
    }

    /// A library of the test's own: the demo description of these devices with
    /// section `section` replaced by `bytes` (or left out without them).
    void InstallLibraryWith(int section, std::optional<std::vector<uint8_t>> bytes)
    {
        std::ifstream file(std::string(VELORA_SOURCE_DIR) + "/data/demo/76-mcu-loader.txt");
        std::string text((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
        const std::string head = "block " + std::to_string(section) + " hex\n";
        const size_t at = text.find(head);
        ASSERT_NE(at, std::string::npos) << section;
        text.erase(at, text.find("end\n", at) + 4 - at);
        std::istringstream in(text);
        mklib::LibraryWriter writer;
        std::string fault;
        ASSERT_TRUE(mklib::ReadDescription(in, "loader", writer, &fault)) << fault;
        if (bytes) {
            ASSERT_TRUE(writer.AddSection(section, *bytes, &fault)) << fault;
        }
        library_.Install(writer);
    }

    /// Times of the bytes the part took, by address.
    std::vector<std::pair<uint32_t, uint64_t>> Written() { return Part().Written(); }

    TempLibrary library_;
    std::vector<Window> windows_;
};

class LoaderMemberTest : public LoaderMcuTest, public ::testing::WithParamInterface<LoaderDevice> {
protected:
    LoaderMemberTest() { Use(GetParam().name); }

    /// Pulls the cable 40 bytes into a Program pass, so that the module keeps
    /// its socket powered at the programming levels, then plugs it back in.
    void LeaveTheBoardPoweredMidPass(uint64_t seed)
    {
        RandomImage(seed);
        Config.BlankCheckBeforeProgram = 0;
        module.IdleStatus = 0x7F;
        window.onProcessEvents = [this] {
            Step.EventsDueUs = 0;
            if (Written().size() >= 40)
                module.Unplugged = true;
        };
        EXPECT_EQ(Run(OpProgram), -1);
        window.onProcessEvents = nullptr;
        ASSERT_TRUE(module.Unplugged);
        EXPECT_FALSE(SocketIdle()); // the module kept its socket powered
        module.Unplugged = false;
    }
};

TEST_P(LoaderMemberTest, RandomImageProgramsVerifiesReadsBackAndComparesThroughTheLoader)
{
    const std::vector<uint8_t> image = RandomImage(350);
    ASSERT_EQ(Run(OpProgram), 1) << ::testing::PrintToString(Log.Lines);
    EXPECT_TRUE(LogHas("Program ok!"));
    EXPECT_TRUE(LogHas("Verification ok!!"));
    EXPECT_EQ(PartWindowBytes(), WindowBytes(image));
    EXPECT_EQ(Part().Refused(), 0u) << "every pass got the loader of its own kind";

    ClearBuffer();
    ASSERT_EQ(Run(OpRead), 1);
    EXPECT_EQ(WindowBytes(BufferBytes(image.size())), WindowBytes(image));
    EXPECT_EQ(Run(OpVerify), 1);
    EXPECT_EQ(CompareReport(), kCompareHeader);
    EXPECT_TRUE(SocketIdle());
}

TEST_P(LoaderMemberTest, AByteThatDoesNotProgramFailsVerifyAtItsAddress)
{
    const uint32_t stuck = Windows().back().start + 1;
    Part().stuckAddress = stuck;
    Part().stuckMask = 0x10;
    RandomImage(351);
    // A value whose stuck bit has to leave the blank value.
    Buffer.BufferWindow[stuck] = Part().Byte(stuck) == 0x00 ? 0x5A : 0xA5;
    Config.BlankCheckBeforeProgram = 0;
    Config.VerifyAfterProgram = 0;
    ASSERT_EQ(Run(OpProgram), 1);
    EXPECT_EQ(Run(OpVerify), -1);
    EXPECT_TRUE(LogHas("Verification error!"));
    EXPECT_EQ(Step.BufferIndex, stuck);
    EXPECT_TRUE(SocketIdle());
}

// A chip range that ends below the first window holds none of the part's
// memory: a pass over it would touch nothing and still say it was done, so every
// operation refuses it before power-up, naming the span of the windows.
TEST_P(LoaderMemberTest, AChipRangeBelowTheFirstWindowIsRefusedBeforePowerUp)
{
    Config.ChipEnd = Windows().front().start - 1;
    RandomImage(352);
    Config.BlankCheckBeforeProgram = 0;
    if (GetParam().sequential)
        ExpectRangeRefused(FormatText(" The chip range holds none of the part's memory: set the chip range to "
                                      "%06Xh-%06Xh.",
                                      Windows().front().start, Windows().back().end));
    else
        ExpectRangeWithoutMemoryRefused(Windows().front().start, Windows().back().end);
    EXPECT_EQ(Part().ProgramsStarted(), 0u) << "no loader went in";
    EXPECT_TRUE(Written().empty());
}

TEST_P(LoaderMemberTest, ALoaderThatNeverGetsReadyEndsThePassWithinItsBoundedReads)
{
    Part().neverReady = true;
    RandomImage(353);
    Config.BlankCheckBeforeProgram = 0;
    const uint64_t start = module.Clock().NowNs();
    EXPECT_EQ(Run(OpProgram), -1);
    EXPECT_TRUE(LogHas("Program error!"));
    EXPECT_LT(module.Clock().NowNs() - start, 30'000'000'000u);
    EXPECT_TRUE(Written().empty());
    EXPECT_TRUE(SocketIdle());
}

TEST_P(LoaderMemberTest, BreakInMidPassEndsPoweredDown)
{
    RandomImage(354);
    Config.BlankCheckBeforeProgram = 0;
    window.onProcessEvents = [this] {
        Step.EventsDueUs = 0;
        if (Written().size() >= 40)
            Step.UserBreak = 1;
    };
    EXPECT_EQ(Run(OpProgram), -1);
    EXPECT_TRUE(LogHas("Program error!"));
    EXPECT_GE(Written().size(), 40u);
    EXPECT_LT(Written().size(), WindowBytes(BufferBytes(Config.ChipEnd + 1)).size());
    EXPECT_TRUE(SocketIdle());
}

// Once the cable is back, the next detection brings the board to idle without
// lifting the part's supply pin through a pin that still holds its programming
// level.
TEST_P(LoaderMemberTest, ACablePulledMidPassIsSwitchedOffSafelyByTheNextDetection)
{
    LeaveTheBoardPoweredMidPass(355);
    EXPECT_EQ(DetectProgrammer(DetectQuiet), 1);
    EXPECT_TRUE(module.Socket().Hazards().empty()) << module.Socket().DescribeHazards();
    EXPECT_TRUE(BoardIdle(module));
}

// A program that ended in the middle of a pass leaves the board powered too; the
// first detection of the next start, which knows nothing of it, brings it to
// idle the same safe way.
TEST_P(LoaderMemberTest, TheNextStartSwitchesOffABoardLeftPoweredSafely)
{
    LeaveTheBoardPoweredMidPass(356);
    ResetProgramState(); // a new start: no memory of the board's state
    EXPECT_EQ(DetectProgrammer(DetectQuiet), 1);
    EXPECT_TRUE(module.Socket().Hazards().empty()) << module.Socket().DescribeHazards();
    EXPECT_TRUE(BoardIdle(module));
}

TEST_P(LoaderMemberTest, AProgramSectionThatIsWrongShortOrMissingNeverWritesAByte)
{
    const int section = GetParam().programSection;
    const std::string tag = loaderCpu ? "LOADER %s 131 132 136 137 138 139 140 141" : "TALKER %s 1 12 13";
    const auto program = [&](const char* pass) {
        std::string text = tag;
        text.replace(text.find("%s"), 2, pass);
        return sim::MakeProgramSection(text, 0x300);
    };
    std::vector<uint8_t> shortened = program("PROGRAM");
    shortened.resize(100);
    // clang-format off
    const struct { const char* what; std::optional<std::vector<uint8_t>> bytes; bool powered; } cases[] = {
        {"wrong",   program("READ"),        true},
        {"short",   shortened,              false},
        {"missing", std::nullopt,           false},
        {"empty",   std::vector<uint8_t>{}, false},
    };
    // clang-format on
    for (const auto& c : cases) {
        InstallLibraryWith(section, c.bytes);
        InsertBlankChip();
        RandomImage(355);
        Config.BlankCheckBeforeProgram = 0;
        Log.Lines.clear();
        RecordSwitches();
        EXPECT_EQ(Run(OpProgram), -1) << c.what;
        EXPECT_TRUE(Written().empty()) << c.what;
        EXPECT_EQ(AnySwitchClosed(), c.powered) << c.what;
        const bool logged = std::any_of(Log.Lines.begin(), Log.Lines.end(), [](const std::string& line) {
            // A section shorter than the member's loader is refused before
            // power-up as one that cannot be read is, naming the section.
            return line.find(" (library section ") != std::string::npos &&
                   (line.find("cannot be read.") != std::string::npos || line.find("fewer than") != std::string::npos);
        });
        EXPECT_EQ(logged, !c.powered) << c.what;
        EXPECT_TRUE(SocketIdle());
    }
}

// The buffer goes with the chip range from BufferStart on, in both directions:
// chip address a is buffer byte a - ChipStart + BufferStart, for the bytes
// Program sends and for those Read stores, and a read changes no buffer byte
// but those of the part's windows within BufferStart..BufferEnd.
TEST_P(LoaderMemberTest, TheBufferGoesWithTheChipRangeFromBufferStartOn)
{
    constexpr uint32_t kBufferBytes = 0x20000; // two pages
    constexpr uint8_t kMarker = 0xA5;
    const uint32_t last = Windows().back().end;
    // clang-format off
    const struct { uint32_t chipStart; uint32_t bufferStart; } cases[] = {
        {Windows().front().start, 0x0000},  // the first window at the buffer's start
        {0x0000,                  0x0100},  // the buffer start above the chip start
    };
    // clang-format on
    for (const auto& c : cases) {
        InsertBlankChip();
        Config.ChipStart = c.chipStart;
        Config.ChipEnd = last;
        Config.BufferStart = c.bufferStart;
        Config.BufferEnd = c.bufferStart + last - c.chipStart;
        const auto at = [&](uint32_t a) { return a - c.chipStart + c.bufferStart; };
        const std::vector<uint8_t> image = FillRandomPages(c.chipStart + c.bufferStart, kBufferBytes);
        Log.Lines.clear();
        ASSERT_EQ(Run(OpProgram), 1) << std::hex << c.chipStart << ::testing::PrintToString(Log.Lines);
        for (const Window& w : Windows())
            for (uint32_t a = w.start; a <= w.end; ++a)
                ASSERT_EQ(Part().Byte(a), image[at(a)]) << std::hex << c.chipStart << " " << a;

        ASSERT_EQ(FillBuffer(0, kBufferBytes - 1, kMarker), 1);
        ASSERT_EQ(Run(OpRead), 1) << std::hex << c.chipStart;
        const std::vector<uint8_t> read = BufferPages(kBufferBytes);
        for (uint32_t i = 0; i < kBufferBytes; ++i) {
            const bool served = i >= c.bufferStart && i <= Config.BufferEnd && InWindow(i - c.bufferStart + c.chipStart);
            ASSERT_EQ(read[i], served ? image[i] : kMarker) << std::hex << c.chipStart << " " << i;
        }

        // A verify against the image with one byte changed names its chip
        // address and its buffer address.
        const uint32_t changed = Windows().back().start + 1;
        for (uint32_t i = 0; i < kBufferBytes; ++i)
            ASSERT_TRUE(StoreBufferByte(i, i == at(changed) ? image[i] ^ 0x01 : image[i]));
        Log.Lines.clear();
        EXPECT_EQ(Run(OpVerify), -1) << std::hex << c.chipStart;
        char chipLine[48];
        char bufferLine[48];
        std::snprintf(chipLine, sizeof chipLine, "  Chip addr: %06Xh  data: %04Xh", changed, unsigned(image[at(changed)]));
        std::snprintf(bufferLine, sizeof bufferLine, "Buffer addr: %06Xh  data: %04Xh", at(changed),
                      unsigned(image[at(changed)] ^ 0x01));
        EXPECT_TRUE(LogHas(chipLine)) << chipLine << ::testing::PrintToString(Log.Lines);
        EXPECT_TRUE(LogHas(bufferLine)) << bufferLine;
    }
}

std::string LoaderDeviceTestName(const ::testing::TestParamInfo<LoaderDevice>& param)
{
    std::string name = param.param.name;
    name.erase(std::remove(name.begin(), name.end(), '-'), name.end());
    return name;
}

INSTANTIATE_TEST_SUITE_P(Members, LoaderMemberTest, ::testing::ValuesIn(kLoaderDevices), LoaderDeviceTestName);

// A part that is sent no addresses serves a chip range that starts at its first
// window or below and reaches its memory. Both refusals, of a range that starts
// past the first window and of one below it, name the same range, the span of
// the windows, and that range is served.
class SequentialLoaderTest : public LoaderMemberTest {};

TEST_P(SequentialLoaderTest, BothRangeRefusalsNameOneRangeThePartServes)
{
    const uint32_t first = Windows().front().start;
    const uint32_t last = Windows().back().end;
    Config.BlankCheckBeforeProgram = 0;
    ExpectRangesRefused({
        {"past the first window", first + 1, last,
         FormatText(" This device takes its bytes from %06Xh on: set the chip range to %06Xh-%06Xh.", first, first,
                    last)},
        {"below it", 0, first - 1,
         FormatText(" The chip range holds none of the part's memory: set the chip range to %06Xh-%06Xh.", first,
                    last)},
    });
    EXPECT_TRUE(Written().empty());

    Config.ChipStart = first;
    Config.ChipEnd = last;
    const std::vector<uint8_t> image = RandomImage(362);
    Log.Lines.clear();
    ASSERT_EQ(Run(OpProgram), 1) << ::testing::PrintToString(Log.Lines);
    EXPECT_TRUE(LogHas("Verification ok!!"));
    for (const Window& w : Windows())
        for (uint32_t a = w.start; a <= w.end; ++a)
            ASSERT_EQ(Part().Byte(a), image[a - first]) << std::hex << a;
}

std::vector<LoaderDevice> SequentialDevices()
{
    std::vector<LoaderDevice> devices;
    std::copy_if(std::begin(kLoaderDevices), std::end(kLoaderDevices), std::back_inserter(devices),
                 [](const LoaderDevice& d) { return d.sequential; });
    return devices;
}

INSTANTIATE_TEST_SUITE_P(SentNoAddresses, SequentialLoaderTest, ::testing::ValuesIn(SequentialDevices()),
                         LoaderDeviceTestName);

// ---------------------------------------------------------------------------
// Member specifics

TEST_F(LoaderMcuTest, Loader141WithABlankBufferSendsNothingAndWaitsAfterEepromAddress1FF)
{
    Use("LDR141");
    std::fill_n(Buffer.BufferWindow, Config.ChipEnd + 1, uint8_t{0x00});
    std::fill_n(Buffer.BufferWindow + 0x100, 0x100, uint8_t{0xFF});
    Config.BlankCheckBeforeProgram = 0;
    Config.VerifyAfterProgram = 0;
    ASSERT_EQ(Run(OpProgram), 1);
    EXPECT_TRUE(Written().empty());

    InsertBlankChip();
    Buffer.BufferWindow[0x1FF] = 0x12;
    Buffer.BufferWindow[0x300] = 0x34;
    ASSERT_EQ(Run(OpProgram), 1);
    const auto written = Written();
    ASSERT_EQ(written.size(), 2u);
    EXPECT_EQ(written[0].first, 0x1FFu);
    EXPECT_EQ(written[1].first, 0x300u);
    EXPECT_GE(written[1].second - written[0].second, 300'000'000u) << "300 ms after EEPROM address 1FFh";
    EXPECT_LT(written[1].second - written[0].second, 400'000'000u);
}

TEST_F(LoaderMcuTest, Loader132ProgrammingVoltageFollowsSubVariant)
{
    for (const uint8_t sub : {0, 1}) {
        Use("LDR132");
        Device.SubVariant = sub;
        InsertBlankChip();
        ASSERT_EQ(loaderCpu->Personality().vppPin, sub == 0 ? 13 : 6);
        const std::vector<uint8_t> image = RandomImage(356 + sub);
        ASSERT_EQ(Run(OpProgram), 1) << int(sub);
        EXPECT_EQ(PartWindowBytes(), WindowBytes(image));

        // A part wired for the other SubVariant gets no programming voltage where
        // it needs it.
        Device.SubVariant = static_cast<uint8_t>(1 - sub);
        InsertBlankChip();
        Device.SubVariant = sub;
        Config.BlankCheckBeforeProgram = 0;
        EXPECT_EQ(Run(OpProgram), -1) << int(sub);
        // Its pins rated at the supply level took the other wiring's levels.
        EXPECT_FALSE(module.Socket().Hazards().empty()) << int(sub);
        module.Socket().ClearHazards();
        Config.BlankCheckBeforeProgram = 1;
    }
}

TEST_F(LoaderMcuTest, Loader140VariantOneTakesAddressZeroAsItsOptionAddress)
{
    Use("LDR140");
    Config.ChipEnd = 0x1FF;
    std::fill_n(Buffer.BufferWindow, 0x200, uint8_t{0x00});
    std::fill_n(Buffer.BufferWindow + 0x100, 0x100, uint8_t{0xFF});
    Buffer.BufferWindow[0] = 0xA5;
    Config.BlankCheckBeforeProgram = 0;
    Config.VerifyAfterProgram = 0;
    ASSERT_EQ(Run(OpProgram), 1);
    EXPECT_TRUE(Written().empty()) << "Variant 0 has nothing at address 0";

    Device.Variant = 1;
    InsertBlankChip();
    ASSERT_EQ(Run(OpProgram), 1);
    ASSERT_EQ(Written().size(), 1u);
    EXPECT_EQ(Written()[0].first, 0u);
    EXPECT_EQ(loaderCpu->Byte(0), 0xA5);
}

TEST_F(LoaderMcuTest, VariantsBeyondTheTablesAreRefusedBeforePowerUp)
{
    // clang-format off
    const struct { const char* name; uint8_t variant; } cases[] = {
        {"LDR132", 7}, {"LDR131", 4}, {"LDR140", 2}, {"BOOT-EE", 15},
    };
    // clang-format on
    for (const auto& c : cases) {
        Use(c.name);
        Device.Variant = c.variant;
        Log.Lines.clear();
        RecordSwitches();
        EXPECT_EQ(Run(OpBlankCheck), -1) << c.name;
        EXPECT_TRUE(std::any_of(Log.Lines.begin(), Log.Lines.end(), [](const std::string& l) {
            return l.find("is not one of the") != std::string::npos;
        })) << c.name;
        EXPECT_FALSE(AnySwitchClosed()) << c.name;
    }
}

TEST_F(LoaderMcuTest, PartsThatTakeNoAddressesRefuseAChipStartPastTheirFirstWindow)
{
    for (const char* name : {"LDR138", "BOOT-EP"}) {
        Use(name);
        Config.ChipStart = Windows().front().start + 1;
        Log.Lines.clear();
        RecordSwitches();
        EXPECT_EQ(Run(OpProgram), -1) << name;
        EXPECT_TRUE(std::any_of(Log.Lines.begin(), Log.Lines.end(), [](const std::string& l) {
            return l.find("takes its bytes from") != std::string::npos;
        })) << name;
        EXPECT_FALSE(AnySwitchClosed()) << name;
        // At the window's start itself it programs.
        Config.ChipStart = Windows().front().start;
        Config.BlankCheckBeforeProgram = 0;
        EXPECT_EQ(Run(OpProgram), 1) << name;
        Config.BlankCheckBeforeProgram = 1;
    }
}

TEST_F(LoaderMcuTest, Bootstrap12SendsItsThreeWindowsInAddressOrderWithTheirWaits)
{
    Use("BOOT-3W");
    RandomImage(357);
    Config.BlankCheckBeforeProgram = 0;
    Config.VerifyAfterProgram = 0;
    ASSERT_EQ(Run(OpProgram), 1);
    const auto written = Written();
    ASSERT_EQ(written.size(), 0x2000u + 0x200u + 0x3000u);
    for (size_t i = 1; i < written.size(); ++i) {
        ASSERT_GT(written[i].first, written[i - 1].first) << i;
        const uint64_t gap = written[i].second - written[i - 1].second;
        const bool eeprom = written[i - 1].first >= 0xB600 && written[i - 1].first <= 0xB7FF;
        ASSERT_GE(gap, eeprom ? 15'000'000u : 2'000'000u) << std::hex << written[i - 1].first;
        ASSERT_LT(gap, eeprom ? 16'500'000u : 3'500'000u) << std::hex << written[i - 1].first;
    }
    EXPECT_EQ(written.front().first, 0x9000u);
    EXPECT_EQ(written.back().first, 0xFFFFu);
}

TEST_F(LoaderMcuTest, Bootstrap13SendsOnlyItsEpromWindow)
{
    Use("BOOT-EP");
    RandomImage(358);
    Config.BlankCheckBeforeProgram = 0;
    ASSERT_EQ(Run(OpProgram), 1);
    const auto written = Written();
    ASSERT_EQ(written.size(), 0x1000u);
    EXPECT_EQ(written.front().first, 0xF000u);
}

// Every row of the bootstrap subtype table, on a part of that row: the first
// bytes of its first window program and verify, each after the wait its memory
// needs (an EEPROM byte 15 ms, 2 ms on rows 4 and 5; an EPROM byte 2 ms).
TEST_F(LoaderMcuTest, EveryBootstrapRowProgramsItsFirstWindowWithItsWaits)
{
    Use("BOOT-EE");
    Device.SubVariant = 0;
    Config.BlankCheckBeforeProgram = 0;
    for (uint8_t row = 0; row < 15; ++row) {
        Device.Variant = row;
        InsertBlankChip();
        ASSERT_NE(boot, nullptr) << int(row);
        const auto windows = boot->Windows();
        ASSERT_FALSE(windows.empty()) << int(row);
        const auto first = *std::min_element(windows.begin(), windows.end(),
                                             [](const auto& a, const auto& b) { return a.start < b.start; });
        Config.ChipStart = 0;
        Config.ChipEnd = first.start + 0x1F;
        const std::vector<uint8_t> image = FillRandom(600 + row);
        Log.Lines.clear();
        EXPECT_EQ(Run(OpProgram), 1) << int(row);
        EXPECT_TRUE(LogHas("Verification ok!!")) << int(row);
        for (uint32_t a = first.start; a <= Config.ChipEnd; ++a)
            ASSERT_EQ(boot->Byte(a), image[a]) << int(row) << " " << std::hex << a;
        const auto written = Written();
        ASSERT_EQ(written.size(), 0x20u) << int(row);
        const uint64_t waitNs = !first.eeprom ? 2'000'000u : row == 4 || row == 5 ? 2'000'000u : 15'000'000u;
        for (size_t i = 1; i < written.size(); ++i) {
            const uint64_t gap = written[i].second - written[i - 1].second;
            ASSERT_GE(gap, waitNs) << int(row) << " " << i;
            ASSERT_LT(gap, waitNs + 1'500'000u) << int(row) << " " << i;
        }
    }
}

TEST_F(LoaderMcuTest, BootstrapEraseLogsTheEepromLinesForRowsOneTwoThreeAndTwelveOnly)
{
    Use("BOOT-EE");
    for (uint8_t row = 0; row < 15; ++row) {
        Device.Variant = row;
        InsertBlankChip();
        Log.Lines.clear();
        Run(OpErase);
        const bool lines = row == 1 || row == 2 || row == 3 || row == 12;
        EXPECT_EQ(LogHas(" This function only erases the EEPROM portion!"), lines) << int(row);
        EXPECT_EQ(LogHas(" (Address 0D80-0FFF)"), row == 2) << int(row);
        EXPECT_EQ(LogHas(" (Address 0B600-0B7FF)"), lines && row != 2) << int(row);
    }
}

TEST_F(LoaderMcuTest, EraseLoadersEraseTheEepromWindow)
{
    for (const char* name : {"LDR141", "LDR137", "LDR140", "BOOT-EE"}) {
        Use(name);
        const std::vector<uint8_t> image = RandomImage(359);
        ASSERT_EQ(Run(OpProgram), 1) << name;
        Log.Lines.clear();
        EXPECT_EQ(Run(OpErase), 1) << name;
        EXPECT_TRUE(LogHas("Erase ok!")) << name;
        // The EPROM windows keep their bytes, and the log says so.
        EXPECT_TRUE(LogHas(" This function only erases the EEPROM portion!")) << name;
        for (const Window& w : Windows()) {
            for (uint32_t a = w.start; a <= w.end; ++a) {
                ASSERT_EQ(Part().Byte(a), w.eeprom ? 0xFF : image[a]) << name << " " << std::hex << a;
            }
        }
        EXPECT_TRUE(SocketIdle());
    }
}

// The erase loaders erase the EEPROM window only: a range without a byte of it
// is refused before power-up, and the EEPROM keeps its bytes.
TEST_F(LoaderMcuTest, AnEraseOverARangeWithoutTheEepromWindowIsRefusedBeforePowerUp)
{
    for (const char* name : {"LDR141", "LDR137", "LDR140"}) {
        Use(name);
        const std::vector<uint8_t> image = RandomImage(360);
        ASSERT_EQ(Run(OpProgram), 1) << name;
        Config.ChipEnd = 0xFF;
        Log.Lines.clear();
        RecordSwitches();
        EXPECT_EQ(Run(OpErase), -1) << name;
        EXPECT_TRUE(LogHas(" The chip range holds none of the part's memory: set the chip range to "
                           "000100h-0001FFh or a part of it."))
            << name << ::testing::PrintToString(Log.Lines);
        EXPECT_FALSE(LogHas("Erase ok!")) << name;
        EXPECT_FALSE(AnySwitchClosed()) << name;
        for (uint32_t a = 0x100; a <= 0x1FF; ++a)
            ASSERT_EQ(Part().Byte(a), image[a]) << name << " " << std::hex << a;
    }
}

TEST_F(LoaderMcuTest, BootstrapEraseFailsWithoutAnEepromAndOnAnEmptySocket)
{
    // The EPROM-only part offers no Erase; a record that offers it anyway is
    // told there is nothing to erase, with nothing powered and nothing done.
    Use("BOOT-EP");
    EXPECT_FALSE(Device.OperationMask & OpMaskErase);
    Device.OperationMask |= OpMaskErase;
    RecordSwitches();
    EXPECT_EQ(Run(OpErase), 0);
    EXPECT_TRUE(LogHas(" This device has no EEPROM: there is nothing to erase."));
    EXPECT_TRUE(LogHas("Erasing ..."));
    EXPECT_FALSE(LogHas("Erase ok!"));
    EXPECT_FALSE(AnySwitchClosed());

    // Nothing answers the erase talker in an empty socket.
    for (const char* name : {"BOOT-EE", "BOOT-3W"}) {
        Use(name);
        module.Socket().Remove();
        Log.Lines.clear();
        EXPECT_EQ(Run(OpErase), -1) << name;
        EXPECT_TRUE(LogHas(" The part does not answer after the erase talker: the erase is not confirmed.")) << name;
        EXPECT_FALSE(LogHas("Erase ok!")) << name;
        EXPECT_TRUE(SocketIdle()) << name;
    }
}

// The ready budget of the members that read the ready flag (or busy bit) at
// most 10000 times before an address or data byte, a read costing about 5.1 us
// of port access: after the wait that follows a byte (1 ms; the bootstrap part
// 15 ms after an EEPROM byte, 2 ms after an EPROM byte), a part that is busy
// just within the budget takes the next byte, and one busy about a hundred
// reads longer fails the program step at that byte.
TEST_F(LoaderMcuTest, APartBusyWithinTheReadyBudgetProgramsAndOneBeyondFails)
{
    // clang-format off
    const struct { const char* name; uint64_t withinNs; uint64_t beyondNs; } cases[] = {
        {"LDR132",  51'800'000, 52'400'000},
        {"LDR131",  51'800'000, 52'400'000},
        {"LDR136",  51'800'000, 52'400'000},
        {"BOOT-EE", 65'800'000, 66'400'000},
        {"BOOT-EP", 52'800'000, 53'400'000},
    };
    // clang-format on
    for (const auto& c : cases) {
        for (const bool beyond : {false, true}) {
            Use(c.name);
            const uint32_t first = Windows().front().start;
            Config.ChipEnd = first + 1;
            RandomImage(361);
            Buffer.BufferWindow[first] = 0x5A;
            Buffer.BufferWindow[first + 1] = 0xA5;
            Config.BlankCheckBeforeProgram = 0;
            Config.VerifyAfterProgram = 0;
            Part().busyNeededNs = beyond ? c.beyondNs : c.withinNs;
            Log.Lines.clear();
            EXPECT_EQ(Run(OpProgram), beyond ? -1 : 1) << c.name << " " << beyond;
            EXPECT_EQ(LogHas("Program ok!"), !beyond) << c.name;
            EXPECT_EQ(Written().size(), beyond ? 1u : 2u) << c.name << " " << beyond;
            if (beyond)
                EXPECT_TRUE(LogHas(FormatText("  Chip addr: %06Xh  data: %04Xh", first + 1, Step.ChipData)))
                    << c.name << ::testing::PrintToString(Log.Lines);
            EXPECT_TRUE(SocketIdle()) << c.name;
        }
    }
}

TEST_F(LoaderMcuTest, SecureLoadersSecureThePart)
{
    for (const char* name : {"LDR132", "LDR131", "LDR136"}) {
        Use(name);
        EXPECT_EQ(Run(OpSecurity), 1) << name;
        EXPECT_TRUE(LogHas("Security ok!")) << name;
        EXPECT_TRUE(Part().Secured()) << name;
        EXPECT_TRUE(SocketIdle());
    }
}

} // namespace
} // namespace velora::test
