// SPDX-License-Identifier: GPL-3.0-or-later
//
// The chip-range checks of the microcontroller families whose part has its
// memory in windows, at their edges, on the demo devices through the operation
// driver:
// - a chip range of the part's last memory byte alone is served: that byte is
//   programmed from the buffer start and read back there; a range a byte past
//   it holds none of the part's memory and is refused before power-up;
// - a buffer start that puts the last byte a pass takes on the last byte of the
//   page window is served: the part gets that buffer byte and a read stores it
//   back there; a buffer start a byte higher is refused before power-up.
#include "algorithms/mcu_fixture.h"

#include <gtest/gtest.h>

#include <cctype>
#include <cstdint>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

namespace velora::test {
namespace {

/// A test's name: the device name's letters and digits.
template <typename Case>
std::string RangeEdgeTestName(const ::testing::TestParamInfo<Case>& p)
{
    std::string name;
    for (const char ch : std::string(p.param.Name))
        if (std::isalnum(static_cast<unsigned char>(ch)))
            name += ch;
    return name;
}

class McuRangeEdgeTest : public McuTest {
protected:
    void SelectWithVariant(const char* maker, const char* name, std::optional<uint8_t> variant)
    {
        Select(maker, name);
        if (variant) {
            Device.Variant = *variant;
            InsertBlankChip();
        }
    }

    /// The byte the part in the socket holds at `a`.
    uint8_t PartByte(uint32_t a) const
    {
        if (loaderCpu)
            return loaderCpu->Byte(a);
        if (loader)
            return loader->Cell(a);
        if (eeMor)
            return eeMor->Cell(a);
        if (syncSerial)
            return syncSerial->Cell(a);
        ADD_FAILURE() << "no model of this kind in the socket";
        return 0;
    }
};

// ---------------------------------------------------------------------------
// A chip range that starts on the part's last memory byte

struct LastByteCase {
    const char* Maker;
    const char* Name;
    std::optional<uint8_t> Variant; // the demo device's own when empty
    uint32_t First;                 // the part's lowest and highest memory byte
    uint32_t Last;
};

void PrintTo(const LastByteCase& c, std::ostream* os)
{
    *os << c.Name;
}

class McuRangeLastByteTest : public McuRangeEdgeTest, public ::testing::WithParamInterface<LastByteCase> {};

TEST_P(McuRangeLastByteTest, ARangeOfTheLastMemoryByteIsServedAndOnePastItIsRefused)
{
    const LastByteCase& c = GetParam();
    SelectWithVariant(c.Maker, c.Name, c.Variant);
    constexpr uint8_t kValue = 0x5A;
    Config.ChipStart = Config.ChipEnd = c.Last;
    Config.BufferStart = Config.BufferEnd = 0x40;
    ClearBuffer();
    Buffer.BufferWindow[Config.BufferStart] = kValue;
    ASSERT_EQ(Run(OpProgram), 1) << ::testing::PrintToString(Log.Lines);
    EXPECT_TRUE(LogHas("Verification ok!!"));
    EXPECT_EQ(PartByte(c.Last), kValue);
    ClearBuffer();
    ASSERT_EQ(Run(OpRead), 1);
    EXPECT_EQ(Buffer.BufferWindow[Config.BufferStart], kValue);

    Config.ChipStart = Config.ChipEnd = c.Last + 1;
    ExpectRangeWithoutMemoryRefused(c.First, c.Last);
}

// clang-format off
const LastByteCase kLastByteCases[] = {
    {"MOTOROLA",          "LDR141",             std::nullopt, 0x020, 0x3FFF},  // the device's last address
    {"MOTOROLA",          "LDR140",             1,            0x000, 0x3FFF},  // inside an 8000h-byte device
    {"GENERIC-ALGORITHM", "2K sync-serial MCU", std::nullopt, 0x800, 0x0FFF},
};
// clang-format on

INSTANTIATE_TEST_SUITE_P(DemoDevices, McuRangeLastByteTest, ::testing::ValuesIn(kLastByteCases),
                         RangeEdgeTestName<LastByteCase>);

// ---------------------------------------------------------------------------
// A buffer start that puts a pass's last byte on the page window's last byte

struct WindowEndCase {
    const char* Maker;
    const char* Name;
    uint32_t ChipStart;
    uint32_t ChipEnd; // also the last byte the pass takes
};

void PrintTo(const WindowEndCase& c, std::ostream* os)
{
    *os << c.Name;
}

class McuRangeWindowEndTest : public McuRangeEdgeTest, public ::testing::WithParamInterface<WindowEndCase> {};

TEST_P(McuRangeWindowEndTest, ThePassesLastByteOnTheWindowsLastByteIsServedAndOneHigherIsRefused)
{
    const WindowEndCase& c = GetParam();
    Select(c.Maker, c.Name);
    constexpr uint8_t kValue = 0x5A;
    const uint32_t span = c.ChipEnd - c.ChipStart;
    Config.ChipStart = c.ChipStart;
    Config.ChipEnd = c.ChipEnd;
    Config.BufferStart = kWindowMoveBytes - 1 - span;
    Config.BufferEnd = Config.BufferStart + span;
    for (uint32_t i = Config.BufferStart; i <= Config.BufferEnd; ++i)
        ASSERT_TRUE(StoreBufferByte(i, i == Config.BufferEnd ? kValue : static_cast<uint8_t>(0x21 + i % 91)));
    // The program step alone: the part's last byte and the read judge it.
    Config.BlankCheckBeforeProgram = 0;
    Config.VerifyAfterProgram = 0;
    Log.Lines.clear();
    ASSERT_EQ(Run(OpProgram), 1) << ::testing::PrintToString(Log.Lines);
    EXPECT_EQ(PartByte(c.ChipEnd), kValue);
    if (Device.OperationMask & OpMaskRead) {
        ASSERT_TRUE(StoreBufferByte(Config.BufferEnd, 0x00));
        ASSERT_EQ(Run(OpRead), 1);
        EXPECT_EQ(BufferPages(Config.BufferEnd + 1).back(), kValue);
    }

    InsertBlankChip();
    Config.BufferStart += 1;
    Config.BufferEnd += 1;
    Log.Lines.clear();
    RecordSwitches();
    EXPECT_EQ(Run(OpProgram), -1);
    EXPECT_TRUE(LogHas(" The part's bytes from the buffer start run past the 64 KB buffer window."))
        << ::testing::PrintToString(Log.Lines);
    EXPECT_FALSE(AnySwitchClosed());
}

// The counter-clocked parts over their whole map, which reaches past their demo
// devices' first windows. The page window holds 10100h bytes (a page and the
// spare bytes after it): for 87C752 a buffer start of E100h puts 1FFFh on its
// last byte.
// clang-format off
const WindowEndCase kWindowEndCases[] = {
    {"PHILIPS",           "87C750",             0x000, 0x0FFF},
    {"PHILIPS",           "87C752",             0x000, 0x1FFF},
    {"PHILIPS",           "87C754",             0x020, 0x1FFF},
    {"MOTOROLA",          "EEM142",             0x000, 0x3FFF},
    {"GENERIC-ALGORITHM", "2K sync-serial MCU", 0x800, 0x0FFF},
};
// clang-format on

INSTANTIATE_TEST_SUITE_P(DemoDevices, McuRangeWindowEndTest, ::testing::ValuesIn(kWindowEndCases),
                         RangeEdgeTestName<WindowEndCase>);

} // namespace
} // namespace velora::test
