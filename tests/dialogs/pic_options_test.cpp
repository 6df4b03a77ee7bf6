// SPDX-License-Identifier: GPL-3.0-or-later
//
// The logic of the PIC configuration dialog without a window: which controls
// each device kind shows, what leaving a control writes into the buffer, and
// the log lines of the configuration. The Read and Program buttons, which need
// a device, are tested offscreen on the simulator in tests/dialogs_ui/.
#include "dialogs/pic_options.h"

#include "algorithms/mcu/pic_common.h"
#include "algorithms/mcu/pic_config_view.h"
#include "buffer/buffer_state.h"
#include "buffer/data_buffer.h"
#include "core/log.h"
#include "device/device_record.h"
#include "shell/program_state.h"
#include "support/fake_window.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <ostream>
#include <string>
#include <vector>

namespace velora {
namespace {

// Runs the PIC configuration dialog's logic against a buffer window of erased words. OptPicOpen
// gathers the record and the word positions for the selected device, ShowPicOptions turns them
// into a view, Change writes the controls back into the buffer, and PicConfigLines or
// PrintPicOptions give the text. Device, buffer and PIC choices are shared global state, so a
// device must be set up with Use before the dialog is opened. The parameterized tests repeat the
// same steps for six kinds of device.
struct PicKind {
    const char* label;
    int algorithm;
    uint8_t subVariant;
    bool id;
    /// The enabled boxes, by PicField.
    std::vector<int> fields;
    int32_t configIndex;
    int32_t idIndex;
};

// GoogleTest finds this by argument-dependent lookup and prints the label for a failed case
// instead of the bytes of the struct.
void PrintTo(const PicKind& k, std::ostream* os)
{
    *os << k.label;
}

// Also the expected ID position of the 12-bit kinds, whose ID words start right behind program
// memory; the other kinds have fixed positions.
constexpr uint32_t kDeviceSize = 0x200;

// clang-format off
const PicKind kKinds[] = {
    {"Parallel12",   110,  1, true,  {0, 1, 3},             0xFFF,  kDeviceSize},
    {"Core16",       113,  8, false, {0, 1, 3},             0x7E00, 0},
    {"Eprom14",      111, 14, true,  {0, 1, 2, 3, 5, 7},    0x2007, 0x2000},
    {"Flash14",      112,  7, true,  {0, 1, 2, 3, 4},       0x2007, 0x2000},
    {"KeepLast12",   114, 10, true,  {0, 1, 3, 6},          0xFFF,  kDeviceSize},
    {"KeepLast14",   115, 15, true,  {0, 1, 2, 3, 6},       0x2007, 0x2000},
};
// clang-format on

class PicOptionsTest : public ::testing::Test {
protected:
    PicOptionsTest()
    {
        ResetProgramState();
        // The size has to be in place before a dialog opens, because the ID index of the 12-bit
        // kinds follows from it.
        Device.DeviceSize = kDeviceSize;
        EXPECT_EQ(InitBuffers(), 1);
    }
    ~PicOptionsTest() override
    {
        FreeBuffers();
        ResetProgramState();
    }

    void Use(int algorithm, uint8_t subVariant)
    {
        Device.AlgorithmNumber = algorithm;
        Device.SubVariant = subVariant;
        // The Option entry brings the 16-bit core's page into the window.
        ASSERT_EQ(SwapToPage(algorithm == 113 ? Pic16ConfigPageAddress : 0, 1), 1);
        // The fill comes after the page swap so that it lands in the page the test looks at. With
        // each word at FFFFh, a word that was written stands out from one left alone.
        std::fill_n(Buffer.BufferWindowWords, PicPageWords, uint16_t{0xFFFF});
    }

    uint16_t Word(int32_t index) const { return Buffer.BufferWindowWords[index]; }

    test::FakeWindow window;
};

class PicOptionsKindTest : public PicOptionsTest, public ::testing::WithParamInterface<PicKind> {
protected:
    // The device is ready before the test body starts, so each parameterized test can begin with
    // OptPicOpen.
    PicOptionsKindTest() { Use(GetParam().algorithm, GetParam().subVariant); }
};

TEST_P(PicOptionsKindTest, ShowsTheIdAndTheBoxesOfTheDevicesRecord)
{
    const PicKind& k = GetParam();
    const OptPicFields fields = OptPicOpen();
    EXPECT_EQ(fields.PicConfigIndex, k.configIndex);
    EXPECT_EQ(fields.PicIdIndex, k.idIndex);
    const PicConfigView view = ShowPicOptions(fields);
    EXPECT_EQ(view.IdEnabled, k.id);
    std::vector<int> enabled;
    for (int n = 0; n < PicFieldCount; ++n)
        if (view.Fields[static_cast<size_t>(n)].Enabled)
            enabled.push_back(n);
    EXPECT_EQ(enabled, k.fields);
    // One line for each enabled box, plus one for the customer ID where the device has it.
    EXPECT_EQ(PicConfigLines(view).size(), k.fields.size() + (k.id ? 1 : 0));
}

TEST_P(PicOptionsKindTest, LeavingAControlUnchangedRewritesTheWordWithOnlyItsChoiceBits)
{
    const PicKind& k = GetParam();
    const OptPicFields fields = OptPicOpen();
    const PicConfigView view = ShowPicOptions(fields);
    OptPicInput input{view.CustomerId, {}};
    // Hands back exactly what the view showed, as if the user had moved through the controls
    // without changing them.
    for (size_t n = 0; n < input.Selected.size(); ++n)
        input.Selected[n] = view.Fields[n].Selected;
    Change(fields, input);
    const PicConfigRecord& record = PicConfigTable[k.subVariant];
    // Bits that belong to no choice are written as 0, so an erased FFFFh shrinks to the mask of
    // the choice bits. For algorithm 113 the mask is spelled out: 005Fh is bits 0 to 4 and bit 6.
    const uint16_t expected = k.algorithm == 113 ? 0x005F : PicChoiceBits(record.BitLayout);
    EXPECT_EQ(Word(k.configIndex), expected);
    if (k.id) {
        // An erased ID word counts as the nibble Fh, and writing it back clears the bits above the
        // nibble.
        for (int i = 0; i < 4; ++i)
            EXPECT_EQ(Word(k.idIndex + i), 0x000F) << i;
    }
}

TEST_P(PicOptionsKindTest, CustomerIdAbBecomesNibblesOneFourTwoFour)
{
    const PicKind& k = GetParam();
    const OptPicFields fields = OptPicOpen();
    // -1 stands for a box with no selection, which leaves the typed ID as the only input.
    OptPicInput input{"AB", {-1, -1, -1, -1, -1, -1, -1, -1}};
    Change(fields, input);
    if (!k.id) {
        // The words still hold the zeros of the reset, and a device without an ID must not pick up
        // the text.
        EXPECT_EQ(Pic.PicIdWords, (std::array<int32_t, 4>{})) << "the typed text is not taken";
        return;
    }
    // Each character gives its low nibble first: 'A' is 41h and becomes 1, 4; 'B' is 42h and
    // becomes 2, 4.
    EXPECT_EQ(Pic.PicIdWords, (std::array<int32_t, 4>{1, 4, 2, 4}));
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(Word(k.idIndex + i), Pic.PicIdWords[static_cast<size_t>(i)]) << i;

    // One character, or a longer text cut to two, pads or stops as the ID words
    // allow.
    Change(fields, {"A", input.Selected});
    EXPECT_EQ(Pic.PicIdWords, (std::array<int32_t, 4>{1, 4, 0, 0}));
    Change(fields, {"xyz", input.Selected});
    EXPECT_EQ(std::string(Pic.PicCustomerId.data()), "xy");
}

INSTANTIATE_TEST_SUITE_P(Kinds, PicOptionsKindTest, ::testing::ValuesIn(kKinds),
                         [](const auto& param) { return std::string(param.param.label); });

TEST_F(PicOptionsTest, SelectionsBecomeTheWordAndTheLinesNameThem)
{
    Use(110, 1);
    const OptPicFields fields = OptPicOpen();
    // HS oscillator, watchdog disabled, memory protected.
    Change(fields, {"Q1", {2, 0, -1, 0, -1, -1, -1, -1}});
    // Oscillator choice 2 fills the low bits, and choice 0 for watchdog and protection adds
    // nothing, so the word is 2.
    EXPECT_EQ(Word(0xFFF), 0x0002);
    Log.Lines.clear();
    PrintPicOptions(fields);
    const std::vector<std::string> lines = {"Custmer ID: Q1", "Oscillator: HS-High Speed Crystal",
                                            "Watchdog Timer: Disable", "Memory Protect: Enable"};
    EXPECT_EQ(std::vector<std::string>(Log.Lines.begin(), Log.Lines.end()), lines);

    // A value beyond a box's list shows as an empty text.
    Pic.PicChoiceValues[PicFieldOscillator] = 9;
    const PicConfigView view = ShowPicOptions(fields);
    EXPECT_EQ(view.Fields[PicFieldOscillator].Selected, -1);
    EXPECT_EQ(PicConfigLines(view)[1], "Oscillator: ");
}

TEST_F(PicOptionsTest, SixteenBitMemoryProtectValueMovesToWordBitsSixAndFour)
{
    Use(113, 8);
    const OptPicFields fields = OptPicOpen();
    Change(fields, {"", {1, 1, -1, 2, -1, -1, -1, -1}}); // RC, postscaler 64, microcontroller mode
    // Oscillator 1 sets bit 0 and postscaler 1 sets bit 2, together 05h. Protection 2 is binary
    // 10: its high bit goes to bit 6, giving 40h, and its low bit leaves bit 4 clear.
    EXPECT_EQ(Word(0x7E00), 0x0045);
    // The way back: 15h has bits 0, 2 and 4 set, and bit 4 alone is protection value 1. The dialog
    // is opened again so that the choices are taken from the changed word.
    Buffer.BufferWindowWords[0x7E00] = 0x0015;
    const OptPicFields again = OptPicOpen();
    const PicConfigView view = ShowPicOptions(again);
    EXPECT_EQ(view.Fields[PicFieldOscillator].Selected, 1);
    EXPECT_EQ(view.Fields[PicFieldWdtTimer].Selected, 1);
    EXPECT_EQ(view.Fields[PicFieldMemProtect].Selected, 1);
}

TEST_F(PicOptionsTest, DeviceWithoutARecordShowsNothingAndWritesNothing)
{
    Use(111, 16);
    const OptPicFields fields = OptPicOpen();
    EXPECT_FALSE(fields.HasRecord);
    const PicConfigView view = ShowPicOptions(fields);
    EXPECT_FALSE(view.IdEnabled);
    for (const PicFieldView& f : view.Fields)
        EXPECT_FALSE(f.Enabled);
    // Each box has a choice and an ID is typed, so an unchanged buffer shows that the missing
    // record stops the write, not empty input.
    Change(fields, {"AB", {0, 0, 0, 0, 0, 0, 0, 0}});
    EXPECT_EQ(Word(0x2007), 0xFFFF);
    EXPECT_EQ(Word(0x2000), 0xFFFF);
}

TEST_F(PicOptionsTest, TwelveBitIdWordsPastThePageAreRefused)
{
    Use(110, 1);
    // Four ID words starting two below the page end would run two words past it.
    Device.DeviceSize = PicPageWords - 2;
    const OptPicFields fields = OptPicOpen();
    Log.Lines.clear();
    Change(fields, {"AB", {0, 0, -1, 0, -1, -1, -1, -1}});
    // The configuration word lies inside the page, yet it stays erased too: the refusal covers the
    // whole change, and the log gets a line about it.
    EXPECT_EQ(Word(0xFFF), 0xFFFF) << "nothing written";
    EXPECT_FALSE(Log.Lines.empty());
}

} // namespace
} // namespace velora
