// SPDX-License-Identifier: GPL-3.0-or-later
//
// The EPLD chip models on their own, each rule by a table of stimuli: a level
// just inside each side of its window counts and one just outside does not, a
// pulse of the chip's minimum counts and one just under it does not. The UV
// word types (the 254 type's high address pins, the Vcc of a pulse and of a
// read), the wide-word types (the plane and column pins, the pulse level and
// width), the silicon-ID types (the ID's level and times) and the address-list
// types (the read window, the 251 type's high-voltage cycle).
#include "sim/logic/epld_chips.h"
#include "sim/logic/pld_byte_registers.h"
#include "sim/logic/silicon_id_epld_chips.h"
#include "sim/logic/uv_epld_chips.h"
#include "sim/logic/wide_epld_chips.h"
#include "support/fake_chip_view.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

namespace velora::sim {
namespace {

constexpr uint64_t kUs = 1'000;
constexpr uint64_t kMs = 1'000'000;

template <class Case>
std::string CaseName(const ::testing::TestParamInfo<Case>& p)
{
    return p.param.Name;
}

// --- UV EPLDs with 8-bit words ---

class UvBench {
public:
    UvBench(int algorithm, int type) : chip(MakeUvEpld(algorithm, type, {38}, {24})) {}

    void Levels(std::initializer_list<std::pair<int, int32_t>> pins, int32_t vcc)
    {
        view.mv.clear();
        for (const auto& [pin, mv] : pins)
            view.mv[pin] = mv;
        view.vcc = vcc;
        chip->Sense(view);
    }
    /// One pulse of `us` at (row, column) with `data`.
    bool Pulse(int row, int column, uint8_t data, uint64_t ns)
    {
        chip->Write(UvEpldRegisters::kRow, static_cast<uint8_t>(row), view.now);
        chip->Write(UvEpldRegisters::kColumn, static_cast<uint8_t>(column), view.now);
        chip->Write(UvEpldRegisters::kData, data, view.now);
        chip->Write(UvEpldRegisters::kMode, 2, view.now);
        chip->Write(UvEpldRegisters::kStrobe, 2, view.now);
        view.now += ns;
        chip->Write(UvEpldRegisters::kStrobe, 0, view.now);
        return !chip->Pulses().empty() && chip->Pulses().back().counted;
    }
    uint8_t ReadWord(int row, int column)
    {
        chip->Write(UvEpldRegisters::kRow, static_cast<uint8_t>(row), view.now);
        chip->Write(UvEpldRegisters::kColumn, static_cast<uint8_t>(column), view.now);
        chip->Write(UvEpldRegisters::kMode, 3, view.now);
        return chip->Read(UvEpldRegisters::kRow);
    }

    std::unique_ptr<UvEpldChip> chip;
    velora::test::FakeChipView view;
};

// A pulse counts within 0.3 V of the type's programming level, with Vcc within
// 0.5 V of the type's programming Vcc, from 90 us of its 100 us.
struct UvPulseCase {
    const char* Name;
    int Algorithm;
    int Type;
    int VppPin;
    int32_t VppMv;
    int32_t VccMv;
    uint64_t WidthNs;
    bool Counts;
};

class UvEpldPulse : public ::testing::TestWithParam<UvPulseCase> {};

TEST_P(UvEpldPulse, CountsOnlyAtTheTypesLevelAndVccForItsTime)
{
    const UvPulseCase& c = GetParam();
    UvBench b(c.Algorithm, c.Type);
    b.Levels({{c.VppPin, c.VppMv}}, c.VccMv);
    EXPECT_EQ(b.Pulse(3, 5, 0x5A, c.WidthNs), c.Counts);
    EXPECT_EQ(b.chip->Word(3, 5), c.Counts ? 0x5A : 0x00);
}

// clang-format off
const UvPulseCase kUvPulseCases[] = {
    // 254: 13.7 V on socket pin 13, Vcc 5.0 V
    {"Uv254",              254, 0, 13, 13700, 5000, 100 * kUs, true},
    {"Uv254AtItsMinimum",  254, 0, 13, 13700, 5000, 90 * kUs,  true},
    {"Uv254JustUnder",     254, 0, 13, 13700, 5000, 89 * kUs,  false},
    {"Uv254HalfAPulse",    254, 0, 13, 13700, 5000, 50 * kUs,  false},
    {"Uv254LevelEdges",    254, 0, 13, 14000, 5000, 100 * kUs, true},
    {"Uv254LevelAbove",    254, 0, 13, 14100, 5000, 100 * kUs, false},
    {"Uv254LevelBelow",    254, 0, 13, 13300, 5000, 100 * kUs, false},
    {"Uv254VccEdge",       254, 0, 13, 13700, 5500, 100 * kUs, true},
    {"Uv254VccAbove",      254, 0, 13, 13700, 5600, 100 * kUs, false},
    {"Uv254VccBelow",      254, 0, 13, 13700, 4400, 100 * kUs, false},
    // 255 of type 0: 12.7 V on pin 25, Vcc 6.0 V
    {"Uv255",              255, 0, 25, 12700, 6000, 100 * kUs, true},
    {"Uv255AtReadVcc",     255, 0, 25, 12700, 5000, 100 * kUs, false},
    {"Uv255VccAbove",      255, 0, 25, 12700, 6600, 100 * kUs, false},
    {"Uv255LevelAbove",    255, 0, 25, 13100, 6000, 100 * kUs, false},
    // 256 of type 1: 10.0 V on pin 25, Vcc 6.2 V
    {"Uv256Type1",         256, 1, 25, 10000, 6200, 100 * kUs, true},
    {"Uv256Type1At6V",     256, 1, 25, 10000, 5600, 100 * kUs, false},
};
// clang-format on

INSTANTIATE_TEST_SUITE_P(Cases, UvEpldPulse, ::testing::ValuesIn(kUvPulseCases), CaseName<UvPulseCase>);

// The 254 type's row bit 3 and column bit 5 come from pins 18 and 23 only at
// 13.7 V (within 0.3 V); at any other level the word addressed is the low one.
struct UvAddressCase {
    const char* Name;
    int32_t RowPinMv;
    int32_t ColumnPinMv;
    int Row;
    int Column;
};

class UvEpldHighAddress : public ::testing::TestWithParam<UvAddressCase> {};

TEST_P(UvEpldHighAddress, PinsEighteenAndTwentyThreeAddressOnlyAtTheirLevel)
{
    const UvAddressCase& c = GetParam();
    UvBench b(254, 0);
    b.Levels({{13, 13700}, {18, c.RowPinMv}, {23, c.ColumnPinMv}}, 5000);
    ASSERT_TRUE(b.Pulse(12, 40, 0x3C, 100 * kUs));
    EXPECT_EQ(b.chip->Pulses().back().row, c.Row);
    EXPECT_EQ(b.chip->Pulses().back().column, c.Column);
    EXPECT_EQ(b.chip->Word(c.Row, c.Column), 0x3C);
}

// clang-format off
const UvAddressCase kUvAddressCases[] = {
    {"Both",              13700, 13700, 12, 40},
    {"BothAtTheEdges",    13400, 14000, 12, 40},
    {"RowPinAtLogic",     5000,  13700, 4,  40},
    {"RowPinBelow",       13300, 13700, 4,  40},
    {"RowPinAbove",       14100, 13700, 4,  40},
    {"ColumnPinBelow",    13700, 13300, 12, 8},
    {"ColumnPinAbove",    13700, 14100, 12, 8},
    {"Neither",           0,     0,     4,  8},
};
// clang-format on

INSTANTIATE_TEST_SUITE_P(Cases, UvEpldHighAddress, ::testing::ValuesIn(kUvAddressCases), CaseName<UvAddressCase>);

// The array reads with the read pin within 0.3 V of the type's read level and
// Vcc within 0.5 V of its read Vcc or its programming Vcc (255 of type 3: 4.5 V
// and 6.0 V); elsewhere it reads 0.
TEST(UvEpldRead, TheArrayAnswersOnlyAtTheReadLevelAndEitherVcc)
{
    UvBench b(255, 3);
    b.Levels({{25, 10000}}, 6000);
    ASSERT_TRUE(b.Pulse(2, 7, 0xA5, 100 * kUs));
    struct Read {
        int32_t ReadPinMv;
        int32_t VccMv;
        uint8_t Word;
    };
    for (const Read& r : {Read{10000, 4500, 0xA5}, Read{10000, 6000, 0xA5}, Read{10000, 5000, 0xA5},
                          Read{10000, 6500, 0xA5}, Read{10000, 5200, 0x00}, Read{10000, 3900, 0x00},
                          Read{10000, 6600, 0x00}, Read{10300, 4500, 0xA5}, Read{10400, 4500, 0x00},
                          Read{9600, 4500, 0x00}}) {
        b.Levels({{13, r.ReadPinMv}}, r.VccMv);
        EXPECT_EQ(b.ReadWord(2, 7), r.Word) << r.ReadPinMv << " mV, Vcc " << r.VccMv;
    }
}

// --- UV EPLDs with wide words ---

class WideBench {
public:
    WideBench(int algorithm, int variant) : chip(MakeWideEpld(algorithm, variant, {38}, {24}, 0)) {}

    /// One pulse of `ns` on the type's pulse pin at `mv`, with the further pins
    /// at their levels throughout.
    bool Pulse(int row, int column, uint16_t data, int pulsePin, int32_t mv, uint64_t ns,
               std::initializer_list<std::pair<int, int32_t>> pins)
    {
        chip->Write(WideEpldRegisters::kRow, static_cast<uint8_t>(row), view.now);
        chip->Write(WideEpldRegisters::kColumn, static_cast<uint8_t>(column), view.now);
        chip->Write(WideEpldRegisters::kDataLow, static_cast<uint8_t>(data), view.now);
        chip->Write(WideEpldRegisters::kDataHigh, static_cast<uint8_t>(data >> 8), view.now);
        chip->Write(WideEpldRegisters::kControl, 1, view.now);
        view.mv.clear();
        for (const auto& [pin, level] : pins)
            view.mv[pin] = level;
        chip->Sense(view);
        view.mv[pulsePin] = mv;
        chip->Sense(view);
        view.now += ns;
        view.mv[pulsePin] = 0;
        chip->Sense(view);
        chip->Write(WideEpldRegisters::kControl, 3, view.now);
        return !chip->Pulses().empty() && chip->Pulses().back().counted;
    }

    std::unique_ptr<WideEpldChip> chip;
    velora::test::FakeChipView view;
};

// A pulse counts within 0.4 V of the type's level for 90% of its own pulse:
// the 22V10 type 12.5 V (Variant 1 and up 12.0 V) for 900 us of 1000, the
// 84-column type 900 us (Variant 1 and up 90 us of 100), the 172-column type 90
// us with its enable pin 25 within 0.5 V of 12.5 V throughout.
struct WidePulseCase {
    const char* Name;
    int Algorithm;
    int Variant;
    int PulsePin;
    int32_t Mv;
    uint64_t WidthNs;
    int32_t EnableMv; // on pin 25 of the 172-column type
    bool Counts;
};

class WideEpldPulse : public ::testing::TestWithParam<WidePulseCase> {};

TEST_P(WideEpldPulse, CountsOnlyAtTheTypesLevelForItsOwnTime)
{
    const WidePulseCase& c = GetParam();
    WideBench b(c.Algorithm, c.Variant);
    ASSERT_NE(b.chip, nullptr);
    EXPECT_EQ(b.Pulse(4, 9, 0x001, c.PulsePin, c.Mv, c.WidthNs, {{25, c.EnableMv}}), c.Counts);
    EXPECT_EQ(b.chip->Word(4, 9) & 1, c.Counts ? 0 : 1);
}

// clang-format off
const WidePulseCase kWidePulseCases[] = {
    {"V22",                246, 0, 25, 12500, 1000 * kUs, 0,     true},
    {"V22AtItsMinimum",    246, 0, 25, 12500, 900 * kUs,  0,     true},
    {"V22JustUnder",       246, 0, 25, 12500, 890 * kUs,  0,     false},
    {"V22ATenthPulse",     246, 0, 25, 12500, 100 * kUs,  0,     false},
    {"V22LevelEdge",       246, 0, 25, 12900, 1000 * kUs, 0,     true},
    {"V22LevelAbove",      246, 0, 25, 13000, 1000 * kUs, 0,     false},
    {"V22LevelBelow",      246, 0, 25, 12000, 1000 * kUs, 0,     false},
    {"V22Variant1",        246, 1, 25, 12000, 1000 * kUs, 0,     true},
    {"V22Variant1At12V5",  246, 1, 25, 12500, 1000 * kUs, 0,     false},
    {"Col84",              244, 0, 25, 12500, 1000 * kUs, 0,     true},
    {"Col84JustUnder",     244, 0, 25, 12500, 890 * kUs,  0,     false},
    {"Col84Variant1",      244, 1, 25, 12500, 100 * kUs,  0,     true},
    {"Col84Variant1At90",  244, 1, 25, 12500, 90 * kUs,   0,     true},
    {"Col84Variant1Under", 244, 1, 25, 12500, 89 * kUs,   0,     false},
    {"Col172",             245, 0, 24, 12500, 100 * kUs,  12500, true},
    {"Col172JustUnder",    245, 0, 24, 12500, 89 * kUs,   12500, false},
    {"Col172EnableAbove",  245, 0, 24, 12500, 100 * kUs,  13100, false},
    {"Col172EnableBelow",  245, 0, 24, 12500, 100 * kUs,  11900, false},
    {"Col172EnableOff",    245, 0, 24, 12500, 100 * kUs,  0,     false},
};
// clang-format on

INSTANTIATE_TEST_SUITE_P(Cases, WideEpldPulse, ::testing::ValuesIn(kWidePulseCases), CaseName<WidePulseCase>);

// The plane and column pins act only within 0.5 V of the type's address level
// (22V10 type 10.0 V, 84-column type 10.5 V, 172-column type 12.5 V on pin 26
// and pin 7); a logic level or a level beyond the window leaves the plane-0 or
// low-column word.
struct WideAddressCase {
    const char* Name;
    int Algorithm;
    int Column;
    int Pin;
    int32_t Mv;
    int Plane;
    int ColumnSeen;
};

class WideEpldAddress : public ::testing::TestWithParam<WideAddressCase> {};

TEST_P(WideEpldAddress, ThePlaneAndColumnPinsActOnlyAtTheirLevel)
{
    const WideAddressCase& c = GetParam();
    WideBench b(c.Algorithm, 0);
    const bool wide12 = c.Algorithm == 245;
    ASSERT_TRUE(b.Pulse(2, c.Column, 0x001, wide12 ? 24 : 25, 12500, 1000 * kUs,
                        {{c.Pin, c.Mv}, {25, 12500}}));
    EXPECT_EQ(b.chip->Pulses().back().plane, c.Plane);
    EXPECT_EQ(b.chip->Pulses().back().column, c.ColumnSeen);
}

// clang-format off
const WideAddressCase kWideAddressCases[] = {
    {"V22Plane",           246, 9,   17, 10000, 1, 9},
    {"V22PlaneEdge",       246, 9,   17, 10500, 1, 9},
    {"V22PlaneAbove",      246, 9,   17, 10600, 0, 9},
    {"V22PlaneBelow",      246, 9,   17, 9400,  0, 9},
    {"V22PlaneAtLogic",    246, 9,   17, 5000,  0, 9},
    {"Col84Plane",         244, 9,   17, 10500, 1, 9},
    {"Col84PlaneBelow",    244, 9,   17, 9900,  0, 9},
    {"Col84PlaneAbove",    244, 9,   17, 11100, 0, 9},
    {"Col84HighColumn",    244, 70,  23, 10500, 0, 70},
    {"Col84ColumnAbove",   244, 70,  23, 11100, 0, 6},
    {"Col84ColumnAtLogic", 244, 70,  23, 5000,  0, 6},
    {"Col172Plane",        245, 9,   26, 12500, 1, 9},
    {"Col172PlaneBelow",   245, 9,   26, 11900, 0, 9},
    {"Col172HighColumn",   245, 200, 7,  12500, 0, 200},
    {"Col172ColumnBelow",  245, 200, 7,  11900, 0, 72},
};
// clang-format on

INSTANTIATE_TEST_SUITE_P(Cases, WideEpldAddress, ::testing::ValuesIn(kWideAddressCases), CaseName<WideAddressCase>);

// --- EE EPLDs with a silicon ID ---

// The chip programs and erases as its ID states: pulses within 0.3 V of the
// ID's Vpg, program pulses of 90% of its Tpg, erase pulses of 90% of its Tbe.
// (Vpg codes: 0 11.2 V, 3 12.0 V, 7 13.0 V; Tpg codes: 0 2 ms, 9 20 ms; Tbe
// codes: 1 20 ms, 5 100 ms.)
struct SiliconIdCase {
    const char* Name;
    int Tbe;
    int Tpg;
    int Vpg;
    bool Erase;
    int32_t Mv;
    uint64_t WidthNs;
    bool Effective;
};

class SiliconIdWindow : public ::testing::TestWithParam<SiliconIdCase> {};

TEST_P(SiliconIdWindow, APulseTakesOnlyAtTheIdsLevelForTheIdsTime)
{
    const SiliconIdCase& c = GetParam();
    auto chip = MakeSiliconIdEpld(233);
    ASSERT_NE(chip, nullptr);
    chip->SetSiliconId(SiliconIdEpldChip::IdBytes(233, "ALTERA94", c.Tbe, c.Tpg, c.Vpg, 0));
    velora::test::FakeChipView view;
    view.mv[33] = c.Mv; // the programming level, which is also the edit level
    chip->Sense(view);
    using R = EeEpldRegisters;
    chip->Write(R::kRow, 5, view.now);
    if (c.Erase)
        chip->Write(R::kReadEnable, 6, view.now);
    chip->Write(R::kControl, c.Erase ? 2 : 6, view.now);
    view.now += c.WidthNs;
    chip->Sense(view);
    chip->Write(R::kControl, 1, view.now);
    ASSERT_FALSE(chip->Pulses().empty());
    EXPECT_EQ(chip->Pulses().back().kind, c.Erase ? PldPulseKind::Erase : PldPulseKind::Row);
    EXPECT_EQ(chip->Pulses().back().effective, c.Effective);
}

// clang-format off
const SiliconIdCase kSiliconIdCases[] = {
    {"Vpg3",             1, 0, 3, false, 12000, 2 * kMs,    true},
    {"Vpg3LowEdge",      1, 0, 3, false, 11700, 2 * kMs,    true},
    {"Vpg3HighEdge",     1, 0, 3, false, 12300, 2 * kMs,    true},
    {"Vpg3Below",        1, 0, 3, false, 11600, 2 * kMs,    false},
    {"Vpg3Above",        1, 0, 3, false, 12400, 2 * kMs,    false},
    {"Vpg0",             1, 0, 0, false, 11200, 2 * kMs,    true},
    {"Vpg0AtVpg3Level",  1, 0, 0, false, 12000, 2 * kMs,    false},
    {"Vpg7",             1, 0, 7, false, 13000, 2 * kMs,    true},
    {"Vpg7Above",        1, 0, 7, false, 13400, 2 * kMs,    false},
    {"Tpg0AtItsMinimum", 1, 0, 3, false, 12000, 1800 * kUs, true},
    {"Tpg0JustUnder",    1, 0, 3, false, 12000, 1700 * kUs, false},
    {"Tpg9",             1, 9, 3, false, 12000, 20 * kMs,   true},
    {"Tpg9AtItsMinimum", 1, 9, 3, false, 12000, 18 * kMs,   true},
    {"Tpg9JustUnder",    1, 9, 3, false, 12000, 17 * kMs,   false},
    {"Tpg9ATpg0Pulse",   1, 9, 3, false, 12000, 2 * kMs,    false},
    {"Tbe1",             1, 0, 3, true,  12000, 20 * kMs,   true},
    {"Tbe1AtItsMinimum", 1, 0, 3, true,  12000, 18 * kMs,   true},
    {"Tbe1JustUnder",    1, 0, 3, true,  12000, 17 * kMs,   false},
    {"Tbe5",             5, 0, 3, true,  12000, 100 * kMs,  true},
    {"Tbe5JustUnder",    5, 0, 3, true,  12000, 89 * kMs,   false},
    {"Tbe5Above",        5, 0, 3, true,  12400, 100 * kMs,  false},
};
// clang-format on

INSTANTIATE_TEST_SUITE_P(Cases, SiliconIdWindow, ::testing::ValuesIn(kSiliconIdCases), CaseName<SiliconIdCase>);

// --- EPLDs with library address lists ---

// A socket whose ground switches tie the pins the type needs on ground.
class TiedGroundsView final : public velora::test::FakeChipView {
public:
    bool Grounded(int pin) const override { return std::count(tied.begin(), tied.end(), pin) != 0; }
    std::vector<int> tied;
};

class ListBench {
public:
    ListBench(int algorithm, int pins) : chip(MakeEpld(algorithm, 0, pins)), vppPin(algorithm == 253 && pins == 44 ? 41 : 1)
    {
        view.tied = chip->extraGroundPins;
    }

    void Vpp(int32_t mv)
    {
        view.mv[vppPin] = mv;
        chip->Sense(view);
    }
    void Set(int reg, uint8_t value)
    {
        regs[reg] = value;
        chip->Registers(regs, view.now);
    }
    /// Takes the mode code (12 program, 13 read) after the ramp.
    void Mode(uint8_t code, bool erasable = false)
    {
        Set(EpldRegisters::kModeCode, code);
        Set(EpldRegisters::kStrobes, erasable ? 8 : 4);
        Set(EpldRegisters::kStrobes, 0);
    }
    void Address(uint32_t a)
    {
        Set(EpldRegisters::kAddressLow, static_cast<uint8_t>(a));
        Set(EpldRegisters::kAddressHigh, static_cast<uint8_t>(a >> 8));
    }
    /// A program pulse of `ns` at `mv` with `data`.
    void Program(uint32_t a, uint8_t data, int32_t mv, uint64_t ns)
    {
        Address(a);
        Set(EpldRegisters::kData, data);
        Vpp(mv);
        Set(EpldRegisters::kEngine, 1);
        view.now += ns;
        Set(EpldRegisters::kEngine, 0);
    }
    /// What the location drives out with the programming pin at `mv`.
    uint8_t Read(uint32_t a, int32_t mv)
    {
        Address(a);
        Vpp(mv);
        Set(EpldRegisters::kEngine, 2);
        return chip->DataLow();
    }

    std::unique_ptr<EpldChip> chip;
    int vppPin;
    uint8_t regs[13] = {};
    TiedGroundsView view;
};

// A location drives out only with the programming pin in the type's read
// window: 250 4.0-8.5 V, 251 and 252 4.0-7.4 V, 253 3.0-7.5 V.
struct ListReadCase {
    const char* Name;
    int Algorithm;
    int32_t Mv;
    bool Drives;
};

class EpldListRead : public ::testing::TestWithParam<ListReadCase> {};

TEST_P(EpldListRead, ALocationDrivesOutOnlyInTheTypesReadWindow)
{
    const ListReadCase& c = GetParam();
    ListBench b(c.Algorithm, c.Algorithm == 251 ? 44 : 48);
    b.Vpp(12000); // the ramp
    b.Mode(13, c.Algorithm == 253);
    b.chip->SetCell(0x123, 0x5A);
    EXPECT_EQ(b.Read(0x123, c.Mv), c.Drives ? 0x5A : 0x00);
}

// clang-format off
const ListReadCase kListReadCases[] = {
    {"E250Low",         250, 4000,  true},
    {"E250High",        250, 8500,  true},
    {"E250Below",       250, 3900,  false},
    {"E250Above",       250, 8600,  false},
    {"E250AtProgram",   250, 12000, false},
    {"E251Verify",      251, 6900,  true},
    {"E251High",        251, 7400,  true},
    {"E251Above",       251, 7500,  false},
    {"E251Below",       251, 3900,  false},
    {"E252High",        252, 7400,  true},
    {"E252Above",       252, 7500,  false},
    {"E253Low",         253, 3000,  true},
    {"E253High",        253, 7500,  true},
    {"E253Below",       253, 2900,  false},
    {"E253Above",       253, 7600,  false},
};
// clang-format on

INSTANTIATE_TEST_SUITE_P(Cases, EpldListRead, ::testing::ValuesIn(kListReadCases), CaseName<ListReadCase>);

// The 251 type counts pulses on its array only after its high-voltage cycle:
// the programming pin within 0.5 V of 13.5 V with Vcc on. Its security
// location 5EBh programs without it. Pulses count in 11.5-13.0 V from 50 us.
struct CycleCase {
    const char* Name;
    int32_t CycleMv; // the highest level the pin had since Vcc came on
    uint32_t Location;
    int32_t PulseMv;
    uint64_t WidthNs;
    bool Programs;
};

class Epld251Cycle : public ::testing::TestWithParam<CycleCase> {};

TEST_P(Epld251Cycle, TheArrayProgramsOnlyAfterTheCycle)
{
    const CycleCase& c = GetParam();
    ListBench b(251, 44);
    b.Vpp(c.CycleMv);
    b.Mode(12);
    b.Program(c.Location, 0x0F, c.PulseMv, c.WidthNs);
    EXPECT_EQ(b.chip->Cell(c.Location) & 0xFF, c.Programs ? 0x0F : 0xFF);
    EXPECT_EQ(b.chip->HadHighVoltageCycle(), c.CycleMv >= 13000 && c.CycleMv <= 14000);
}

// clang-format off
const CycleCase kCycleCases[] = {
    {"Cycled",                13500, 0x100, 12000, 100 * kUs, true},
    {"CycledAtTheLowEdge",    13000, 0x100, 12000, 100 * kUs, true},
    {"CycledAtTheHighEdge",   14000, 0x100, 12000, 100 * kUs, true},
    {"CycleBelow",            12900, 0x100, 12000, 100 * kUs, false},
    {"CycleAbove",            14100, 0x100, 12000, 100 * kUs, false},
    {"NoCycle",               12000, 0x100, 12000, 100 * kUs, false},
    {"SecurityWithoutCycle",  12000, 0x5EB, 12000, 100 * kUs, true},
    {"CycledPulseJustUnder",  13500, 0x100, 12000, 49 * kUs,  false},
    {"CycledPulseAbove",      13500, 0x100, 13100, 100 * kUs, false},
    {"CycledPulseBelow",      13500, 0x100, 11400, 100 * kUs, false},
};
// clang-format on

INSTANTIATE_TEST_SUITE_P(Cases, Epld251Cycle, ::testing::ValuesIn(kCycleCases), CaseName<CycleCase>);

} // namespace
} // namespace velora::sim
