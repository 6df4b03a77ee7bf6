// SPDX-License-Identifier: GPL-3.0-or-later
#include "chiptest/ic_test.h"

#include "buffer/buffer_state.h"
#include "chiptest/lg_library.h"
#include "chiptest/vector_engine.h"
#include "chiptest_fixture.h"
#include "core/config_options.h"
#include "link/link_state.h"
#include "link/supply.h"
#include "sim/logic/logic_chips.h"

#include <gtest/gtest.h>

#include <deque>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <memory>
#include <span>
#include <string>
#include <vector>

namespace velora {
namespace {

using sim::EventKind;
using sim::HazardKind;

// Every input combination of the four gates at once.
const std::vector<std::string> k7400 = {"00H00HGH00H00V", "01H01HGH01H01V", "10H10HGH10H10V", "11L11LGL11L11V"};
const std::vector<std::string> k7402 = {"H00H00G00H00HV", "L01L01G01L01LV", "L10L10G10L10LV", "L11L11G11L11LV"};
const std::vector<std::string> k7408 = {"00L00LGL00L00V", "01L01LGL01L01V", "10L10LGL10L10V", "11H11HGH11H11V"};

std::string Entry(const char* name, const std::vector<std::string>& vectors)
{
    std::string text = std::string(".") + name + " 14\r\n";
    for (const std::string& v : vectors)
        text += v + "\r\n";
    return text;
}

class IcTest : public test::ChipTestFixture {
protected:
    void SetIcList(const std::vector<std::string>& vectors)
    {
        auto& bytes = Buffer.VectorBuffer[kIcTestList];
        std::fill(bytes.begin(), bytes.end(), uint8_t{0});
        size_t at = 0;
        for (const std::string& v : vectors) {
            std::copy(v.begin(), v.end(), bytes.begin() + static_cast<std::ptrdiff_t>(at));
            at += v.size();
        }
    }

    /// Auto-find over a library file of `text`.
    std::string AutoFind(const std::string& text)
    {
        WriteLgFile(text);
        LgLibrary lib;
        EXPECT_EQ(ReadLgLibrary(lib), LgLoadState::Loaded);
        return AutoFindIc(lib);
    }

    /// Whether a Vcc or ground switch changed since recording began (the Vcc
    /// and ground latches are upper-bank registers 16-27).
    bool SupplySwitched()
    {
        for (const sim::Event& e : module.Record().OfKind(EventKind::SwitchChange))
            if (e.a >= 0x110 && e.a <= 0x11B)
                return true;
        return false;
    }

    /// Drops the contention that running a wrong entry's vectors against a chip
    /// causes (it drives the chip's outputs), and fails on any other hazard.
    void ExpectOnlyContention()
    {
        for (const sim::Hazard& h : module.Socket().Hazards())
            EXPECT_EQ(h.kind, HazardKind::Contention) << module.Socket().DescribeHazards();
        module.Socket().ClearHazards();
    }
};

TEST(IcPins, APinBelongsToTheCentredIc)
{
    EXPECT_FALSE(IsDevicePin(16, 14));
    EXPECT_TRUE(IsDevicePin(17, 14)); // socket pin 18
    EXPECT_TRUE(IsDevicePin(30, 14)); // socket pin 31
    EXPECT_FALSE(IsDevicePin(31, 14));
    EXPECT_TRUE(IsDevicePin(0, 48));
    EXPECT_TRUE(IsDevicePin(47, 48));
}

TEST(IcPins, ThePinsFieldIsEvenAndWithinRange)
{
    // clang-format off
    const std::pair<const char*, int> cases[] = {
        {"15", 14}, {"4", 8}, {"50", 48}, {"14", 14}, {"_9", 8}, {"", 8}, {"48", 48}, {"49", 48},
    };
    // clang-format on
    for (const auto& [text, pins] : cases)
        EXPECT_EQ(IcPinCountFromText(text), pins) << text;
}

TEST_F(IcTest, GroundAndVccComeFromTheFirstVector)
{
    module.Record().Enable(EventKind::SwitchChange);
    const std::string first = k7400[0];
    const std::span<const uint8_t> list(reinterpret_cast<const uint8_t*>(first.data()), first.size());
    SwitchVectorGroundPins(14, list, 1);
    SwitchVectorVccPins(14, list, 1);
    for (int pin = 1; pin <= 48; ++pin) {
        EXPECT_EQ(module.Switches(pin).ground, pin == 24) << pin;
        EXPECT_EQ(module.Switches(pin).vcc, pin == 31) << pin;
    }
    SwitchVectorVccPins(14, list, 0);
    SwitchVectorGroundPins(14, list, 0);
    EXPECT_EQ(VectorSupplyPins(14, list), (uint64_t{1} << 23) | (uint64_t{1} << 30));
}

TEST_F(IcTest, AGood7400Passes)
{
    module.Socket().InsertCentred(sim::Make7400());
    SetIcList(k7400);
    EXPECT_EQ(RunIcTest(), 1);
    EXPECT_EQ(TakeMessages(), std::vector<std::string>{"Ic Test Pass."});
    EXPECT_STREQ(module.ImageClassName(), "pins");
    for (int pin = 1; pin <= 48; ++pin)
        EXPECT_FALSE(module.Switches(pin).Any()) << pin;
}

TEST_F(IcTest, AStuckOutputFailsAtItsVectorWithTheReadBack)
{
    auto* chip = static_cast<sim::LogicChip*>(module.Socket().InsertCentred(sim::Make7400()));
    chip->stuckPin = 8; // gate 3's output stuck high: wrong only when both inputs are high
    chip->stuckHigh = true;
    SetIcList(k7400);
    EXPECT_EQ(RunIcTest(), -1);
    EXPECT_EQ(TakeMessages(), std::vector<std::string>{"Vector Test Fail.\n"
                                                       "Test In:11L11LGL11L11V\n"
                                                       "Test Out:  L  L H  L   \n"
                                                       "Location:4"});
}

TEST_F(IcTest, AWrongChipAnEmptyListAndNoProgrammer)
{
    module.Socket().InsertCentred(sim::Make7408());
    SetIcList(k7400);
    EXPECT_EQ(RunIcTest(), -1);
    EXPECT_EQ(ChipTest.IcTestRun.LastIndex, 0);

    SetIcList({});
    EXPECT_EQ(RunIcTest(), 0);
    module.Unplugged = true;
    SetIcList(k7400);
    EXPECT_EQ(RunIcTest(), 0);
    const std::vector<std::string> messages = TakeMessages();
    ASSERT_EQ(messages.size(), 3u);
    EXPECT_EQ(messages[1], "Buffer is empty.");
    EXPECT_EQ(messages[2], "Can not be executed with Communication Error!");
}

TEST_F(IcTest, TerminateVectorListClearsTheSlotAfterTheLastVector)
{
    SetIcList(k7400);
    auto& list = Buffer.VectorBuffer[kIcTestList];
    list[57] = '1'; // inside the fifth slot, after its NUL
    EXPECT_EQ(TerminateVectorList(), 4);
    EXPECT_EQ(list[57], 0);

    // A full list has no slot after its last vector: nothing past it is touched.
    ChipTest.Ic.IcPinCount = 48;
    std::fill(list.begin(), list.end(), uint8_t{'N'});
    list[0x10000] = 0;
    EXPECT_EQ(TerminateVectorList(), 1365);
    EXPECT_EQ(list[0xFFFF], 'N');
}

TEST_F(IcTest, AutoFindNamesThe7400)
{
    module.Socket().InsertCentred(sim::Make7400());
    EXPECT_EQ(AutoFind(Entry("7402", k7402) + Entry("7400", k7400) + Entry("7408", k7408)), "7400,");
    EXPECT_EQ(TakeMessages(), std::vector<std::string>{"7400,"});
    ExpectOnlyContention();
    for (int pin = 1; pin <= 48; ++pin)
        EXPECT_FALSE(module.Switches(pin).Any()) << pin;
}

TEST_F(IcTest, AutoFindWithAnEmptySocketFindsNothing)
{
    EXPECT_EQ(AutoFind(Entry("7400", k7400) + Entry("7408", k7408)), "");
    EXPECT_EQ(TakeMessages(), std::vector<std::string>{"Device not found!"});
}

TEST_F(IcTest, EntriesWithoutWholeVectorsAreNeverFound)
{
    // An entry with no vectors at all, and one whose text is not whole vectors:
    // neither passes, and neither powers the socket.
    module.Socket().InsertCentred(sim::Make7400());
    module.Record().Enable(EventKind::SwitchChange);
    EXPECT_EQ(AutoFind(".EMPTY 14\r\n.SHORT 14\r\n00H00HGH00H00\r\n"), "");
    EXPECT_EQ(TakeMessages(), std::vector<std::string>{"Device not found!"});
    EXPECT_FALSE(SupplySwitched());
}

// The demo library with one entry damaged as a flipped byte or a slip of a hand
// editing it would: a pin count that cuts the vectors anew, a vector character
// turned into a supply. The entry is refused with a line naming it, and neither
// IC Test on it nor Auto Find switches a supply; the chip in the socket (the
// judge) sees no rail on any pin but its own supply pins.
TEST_F(IcTest, ADamagedEntryIsRefusedBeforeAnySupplyIsSwitched)
{
    const std::filesystem::path demoPath = std::filesystem::path(VELORA_DEMO_LIBRARY_DIR) / LgLibraryFileName;
    std::ifstream in(demoPath, std::ios::binary);
    const std::string demo{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    ASSERT_EQ(demo.rfind(".7400 14\r\n00H00HGH00H00V\r\n", 0), 0u);
    const size_t at74574 = demo.find(".74574 20\r\n");
    ASSERT_NE(at74574, std::string::npos);
    const auto replaced = [&demo](size_t at, const std::string& from, const std::string& to) {
        EXPECT_EQ(demo.compare(at, from.size(), from), 0) << from;
        return demo.substr(0, at) + to + demo.substr(at + from.size());
    };
    // Eight 7400 vectors, 112 characters: whole vectors of 14 and of 16.
    std::string eight = ".7400 16\r\n";
    for (int i = 0; i < 2; ++i)
        for (const std::string& v : k7400)
            eight += v + "\r\n";
    std::string oneLine = ".7400 16\r\n";
    for (const std::string& v : k7400)
        oneLine += v;

    struct Case {
        const char* label;
        std::string text;
        bool is74574;
        const char* refusal;
    };
    const std::string head = "lg.dat: the entry ";
    // clang-format off
    const Case cases[] = {
        {"7400 read as 16 pins", replaced(0, ".7400 14", ".7400 16"), false,
         "7400 at offset 0 is refused: its lines hold 14 characters, not its 16 pins."},
        {"7400 read as 34 pins", replaced(0, ".7400 14", ".7400 34"), false,
         "7400 at offset 0 is refused: its lines hold 14 characters, not its 34 pins."},
        {"74574 read as 30 pins", replaced(at74574, ".74574 20", ".74574 30"), true,
         "74574 at offset 412 is refused: its lines hold 20 characters, not its 30 pins."},
        {"eight vectors read as 16 pins", eight + demo.substr(demo.find(".7402")), false,
         "7400 at offset 0 is refused: its lines hold 14 characters, not its 16 pins."},
        {"one line read as 16 pins", oneLine + "\r\n" + demo.substr(demo.find(".7402")), false,
         "7400 at offset 0 is refused: its vectors are 56 characters, not whole vectors of 16."},
        {"an output turned ground", replaced(10, "00H00HGH00H00V", "00H00HGH00G00V"), false,
         "7400 at offset 0 is refused: vector 2 puts ground or Vcc on other pins than vector 1."},
    };
    // clang-format on
    module.Record().Enable(EventKind::SwitchChange);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        module.Socket().Remove();
        module.Socket().InsertCentred(c.is74574 ? std::unique_ptr<sim::SimChip>(std::make_unique<sim::OctalFlipFlop>())
                                                : std::unique_ptr<sim::SimChip>(sim::Make7400()));
        module.Record().Clear();
        Log.Lines.clear();
        WriteLgFile(c.text);
        LgLibrary lib;
        ASSERT_EQ(ReadLgLibrary(lib), LgLoadState::Loaded);
        EXPECT_EQ(Log.Lines, std::deque<std::string>{head + c.refusal});

        // IC Test on the entry, as the library browser loads it.
        SetIcList({});
        const int entry = FindLgEntry(lib, c.is74574 ? "74574" : "7400");
        if (entry >= 0)
            LoadLgEntry(lib, static_cast<size_t>(entry));
        RunIcTest();
        EXPECT_FALSE(SupplySwitched());

        // Auto Find with the 7400 in the socket: the refused entry is not among
        // those tried. (The 14-pin entries would put Vcc on an output of the
        // 74574: Auto Find tries every entry on an unknown chip.)
        if (!c.is74574) {
            TakeMessages();
            EXPECT_EQ(AutoFindIc(lib), "");
            ExpectOnlyContention();
        }
        ChipTest.Ic = IcTestSettings{};
    }
}

// The Pins field cuts the list anew: the 7400's vectors read as 16 pins would
// put Vcc on its pin 13 and ground on its output pin 6. IC Test refuses the
// list before any supply is switched.
TEST_F(IcTest, AListWhoseVectorsPutTheSuppliesElsewhereIsRefused)
{
    module.Socket().InsertCentred(sim::Make7400());
    module.Record().Enable(EventKind::SwitchChange);
    SetIcList(k7400);
    ChipTest.Ic.IcPinCount = IcPinCountFromText("16");
    EXPECT_EQ(RunIcTest(), 0);
    EXPECT_FALSE(SupplySwitched());
    EXPECT_EQ(TakeMessages(), std::vector<std::string>{
                                  "The list is refused: vector 2 puts ground or Vcc on other pins than vector 1."});
}

TEST_F(IcTest, PinsLeftDrivenByOneEntryAreReleasedBeforeTheNextGroundsThem)
{
    // The first entry fails with socket pin 24 (its device pin 8) driven high;
    // the second grounds that pin. Its own supplies sit on socket pins 17 and
    // 32, beside the 7400. The fixture fails the test on the contention that
    // grounding a driven pin would be.
    module.Socket().InsertCentred(sim::Make7400());
    const std::string high24 = ".HIGH 16\r\nGLNNNNN1NNNNNNNV\r\n";
    EXPECT_EQ(AutoFind(high24 + Entry("7400", k7400)), "7400,");
}

TEST_F(IcTest, TheDemoLibraryFindsThe7400)
{
    const std::filesystem::path demo = std::filesystem::path(VELORA_DEMO_LIBRARY_DIR) / LgLibraryFileName;
    ASSERT_TRUE(std::filesystem::exists(demo));
    std::filesystem::copy_file(demo, LgLibraryPath());
    LgLibrary lib;
    ASSERT_EQ(ReadLgLibrary(lib), LgLoadState::Loaded);
    EXPECT_GE(lib.Entries.size(), 5u);
    EXPECT_TRUE(Log.Lines.empty()) << Log.Lines.front(); // no entry refused
    module.Socket().InsertCentred(sim::Make7400());
    EXPECT_EQ(AutoFindIc(lib), "7400,");
    ExpectOnlyContention();

    // IC Test passes each entry that has a chip model, loaded as the library
    // browser loads it.
    const std::pair<const char*, std::function<std::unique_ptr<sim::SimChip>()>> modelled[] = {
        {"7400", [] { return sim::Make7400(); }},
        {"7402", [] { return sim::Make7402(); }},
        {"7408", [] { return sim::Make7408(); }},
        {"74574", [] { return std::make_unique<sim::OctalFlipFlop>(); }},
    };
    for (const auto& [name, make] : modelled) {
        SCOPED_TRACE(name);
        const int entry = FindLgEntry(lib, name);
        ASSERT_GE(entry, 0);
        LoadLgEntry(lib, static_cast<size_t>(entry));
        module.Socket().Remove();
        module.Socket().InsertCentred(make());
        TakeMessages();
        EXPECT_EQ(RunIcTest(), 1);
        EXPECT_EQ(TakeMessages(), std::vector<std::string>{"Ic Test Pass."});
    }
}

} // namespace
} // namespace velora
