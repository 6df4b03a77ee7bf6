// SPDX-License-Identifier: GPL-3.0-or-later
//
// The RESET polarity dialogs' logic on the simulated programmer: opened through
// the Option command of a demo device, reading and programming the polarity the
// chip then keeps.
#include "dialogs/reset_polarity_option.h"

#include "algorithms/eprom_fixture.h"
#include "algorithms/memory/serial_eeprom.h"
#include "algorithms/memory/serial_prom.h"
#include "sim/memory/serial_eeprom_chips.h"
#include "sim/memory/serial_prom_chips.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

namespace velora::test {
namespace {

// Works the RESET polarity dialogs of two chip families on simulated parts, opened through the
// Option command. The XC17 dialog has one action, which makes RESET active low. The AT17 dialog
// first reads the polarity in FormCreate, and OK then writes the opposite, so that order of calls
// matters. Results are judged by the simulated chip's own state as well as by the log, and the log
// is cleared where an earlier line could pass for a new one.
class ResetPolarityTest : public EpromTest {
protected:
    /// The Option command with `user` acting in the dialog it opens; returns the
    /// form the command asked for.
    std::string InDialog(const std::function<void()>& user)
    {
        // Stays empty if the command opens no dialog, so a comparison with the form name also
        // catches that.
        std::string opened;
        window.onOptionDialog = [&](const std::string& form) {
            opened = form;
            user();
        };
        LogLineNumber line = 0;
        RunOptionCommand(&line);
        // The callback refers to locals of this call and must not outlive it.
        window.onOptionDialog = nullptr;
        return opened;
    }

    sim::Xc17Prom& Xc17() { return ChipAs<sim::Xc17Prom>(); }
    sim::At17Chip& At17() { return ChipAs<sim::At17Chip>(); }

    /// A read pass into the buffer, for the polarity line it logs.
    int ReadChip()
    {
        // Cleared first, so that a polarity line found afterwards comes from this pass.
        Log.Lines.clear();
        return Run(OpRead);
    }
};

struct Xc17Case {
    const char* Label;
    const char* Name;
};

class Xc17Dialog : public ResetPolarityTest, public ::testing::WithParamInterface<Xc17Case> {
protected:
    void SetUp() override
    {
        // The base fixture is set up before a device can be selected. The wrapper on the next line
        // is needed because a fatal failure inside Select would otherwise end only Select.
        ResetPolarityTest::SetUp();
        ASSERT_NO_FATAL_FAILURE(Select(GetParam().Name));
    }
};

TEST_P(Xc17Dialog, OkMakesResetActiveLowAndAReadSaysSo)
{
    ASSERT_EQ(ReadChip(), 1);
    EXPECT_TRUE(LogHas(" RESET active high(default).")) << LogText();
    int result = 0;
    const std::string form = InDialog([&] {
        ResetPolarityXc17xxxDialog dialog;
        // The callback returns nothing, so the result is carried out through a captured variable.
        result = dialog.BitBtn1Click();
        EXPECT_EQ(dialog.LastResult(), result);
    });
    // Both XC17 rows are expected to open this one form.
    EXPECT_EQ(form, kOptXc17xxxForm);
    EXPECT_EQ(result, 1);
    EXPECT_TRUE(LogHas("Now Set RESET Polarity(Active Low)!")) << LogText();
    EXPECT_TRUE(Xc17().ResetActiveLow());
    EXPECT_TRUE(SocketIdle());

    // The chip now streams with RESET/OE held the other way.
    ASSERT_EQ(ReadChip(), 1) << LogText();
    EXPECT_TRUE(LogHas(" RESET active low."));
    // The blank check still passes, so the programmed polarity does not count as data.
    EXPECT_EQ(Run(OpBlankCheck), 1) << LogText();
}

TEST_P(Xc17Dialog, WrongIdentificationFailsWithoutAPulse)
{
    // One flipped bit in the first ID byte is enough to make the identification fail.
    Xc17().id[0] ^= 0x01;
    int result = 0;
    InDialog([&] { result = ResetPolarityXc17xxxDialog().BitBtn1Click(); });
    EXPECT_EQ(result, -1);
    EXPECT_TRUE(LogHas("RESET Polarity Program Fail!"));
    // The two rows identify the chip in different ways, so the expected reason depends on the
    // algorithm number.
    EXPECT_TRUE(LogHas(Device.AlgorithmNumber == 30 ? " Manufacturer or Device ID Error." : " Invalid device ID."));
    EXPECT_FALSE(Xc17().ResetActiveLow());
    // No pulse at all shows that the identification is checked before programming starts, not just
    // reported afterwards.
    EXPECT_EQ(Xc17().countedPulses, 0u);
}

TEST_P(Xc17Dialog, CancelWritesNothing)
{
    // The dialog opens and nothing is pressed, which is what Cancel amounts to here.
    InDialog([] {});
    EXPECT_FALSE(Xc17().ResetActiveLow());
    EXPECT_EQ(Xc17().countedPulses, 0u);
    EXPECT_FALSE(LogHas("Now Set RESET Polarity(Active Low)!"));
}

// clang-format off
const Xc17Case kXc17Cases[] = {
    {"Xc17xxx",   "XC1765"},
    {"Xc17xxx32", "XC17S10"},
};
// clang-format on
INSTANTIATE_TEST_SUITE_P(Rows, Xc17Dialog, ::testing::ValuesIn(kXc17Cases),
                         [](const ::testing::TestParamInfo<Xc17Case>& p) { return p.param.Label; });

// Takes over the device selection of its base and adds only a suite name, so it needs its own
// instantiation below.
class Xc17StuckPolarity : public Xc17Dialog {};

TEST_P(Xc17StuckPolarity, ReportsABitThatStaysActiveHigh)
{
    // The chip accepts the programming but keeps the bit, so the dialog can return -1 only by
    // checking the polarity afterwards.
    Xc17().polarityStuck = true;
    int result = 0;
    InDialog([&] { result = ResetPolarityXc17xxxDialog().BitBtn1Click(); });
    EXPECT_EQ(result, -1);
    EXPECT_TRUE(LogHas("RESET Polarity Program Fail!"));
    EXPECT_FALSE(LogHas("Now Set RESET Polarity(Active Low)!"));
}
INSTANTIATE_TEST_SUITE_P(Rows, Xc17StuckPolarity, ::testing::ValuesIn(kXc17Cases),
                         [](const ::testing::TestParamInfo<Xc17Case>& p) { return p.param.Label; });

// The word parts' polarity word follows the data, whatever the chip range.
TEST_F(ResetPolarityTest, Xc17xxx32PolarityWordFollowsTheDeviceNotTheRange)
{
    ASSERT_NO_FATAL_FAILURE(Select("XC17S10"));
    SetRange(0, 0x0FFF);
    InDialog([] { EXPECT_EQ(ResetPolarityXc17xxxDialog().BitBtn1Click(), 1); });
    EXPECT_TRUE(Xc17().ResetActiveLow());
    // A polarity word placed by the chip range would have landed among the data and left the part
    // no longer blank.
    EXPECT_TRUE(Xc17().IsBlank()) << "the polarity word was burned over a data word";
}

// ---------------------------------------------------------------------------
// TOptAt17Cxxx

struct At17Case {
    const char* Label;
    const char* Name;
};

class At17Dialog : public ResetPolarityTest, public ::testing::WithParamInterface<At17Case> {
protected:
    void SetUp() override
    {
        ResetPolarityTest::SetUp();
        ASSERT_NO_FATAL_FAILURE(Select(GetParam().Name));
    }

    /// One opening of the dialog, OK pressed when `ok`.
    void Open(bool ok)
    {
        EXPECT_EQ(InDialog([ok] {
                      ResetPolarityAt17CxxxDialog dialog;
                      // Reads the polarity that OK will invert, so it has to come before the
                      // click.
                      dialog.FormCreate();
                      if (ok)
                          dialog.BitBtn1Click();
                  }),
                  kOptAt17CxxxForm);
    }
};

TEST_P(At17Dialog, ReadsOnOpeningAndTwoOkPressesRestoreThePolarity)
{
    Open(true);
    EXPECT_TRUE(LogHas("RESET Polarity is Active High!")) << LogText();
    EXPECT_TRUE(LogHas("Now RESET Polarity Active Low!"));
    EXPECT_TRUE(At17().ResetActiveLow());
    // Without this, the "Active High!" lines of the first opening would satisfy the checks of the
    // later ones.
    Log.Lines.clear();

    Open(true);
    EXPECT_TRUE(LogHas("RESET Polarity is Active Low!")) << LogText();
    EXPECT_TRUE(LogHas("Now RESET Polarity Active High!"));
    EXPECT_FALSE(At17().ResetActiveLow());
    Log.Lines.clear();

    // Opened without OK: it reports the polarity the second press wrote and leaves it alone.
    Open(false);
    EXPECT_TRUE(LogHas("RESET Polarity is Active High!"));
    EXPECT_FALSE(At17().ResetActiveLow());
    EXPECT_TRUE(SocketIdle());
}

// clang-format off
const At17Case kAt17Cases[] = {
    {"OnPin",   "AT17C128"},
    {"InBytes", "AT17C512"},
    {"InBytesBesideTwoByteArray", "AT17C65"},
};
// clang-format on
INSTANTIATE_TEST_SUITE_P(Variants, At17Dialog, ::testing::ValuesIn(kAt17Cases),
                         [](const ::testing::TestParamInfo<At17Case>& p) { return p.param.Label; });

// With no device the write fails: the dialog says so and keeps the polarity.
TEST_F(ResetPolarityTest, At17WithNoDeviceLogsTheFailureAndKeepsThePolarity)
{
    ASSERT_NO_FATAL_FAILURE(Select("AT17C512"));
    // Removed only after Select, so the device stays chosen while its chip is gone.
    module.Socket().Remove();
    InDialog([] {
        ResetPolarityAt17CxxxDialog dialog;
        dialog.FormCreate();
        dialog.BitBtn1Click();
    });
    EXPECT_TRUE(LogHas(" Invalid device ID."));
    EXPECT_FALSE(LogHas("RESET Polarity is Active High!"));
    EXPECT_FALSE(LogHas("RESET Polarity is Active Low!"));
    EXPECT_TRUE(LogHas("RESET Polarity Program Fail!"));
    EXPECT_FALSE(LogHas("Now RESET Polarity Active Low!"));
    // The stored polarity is still 0: a failed write must not flip it, or the setting would no
    // longer match a chip that was never changed.
    EXPECT_EQ(SerialEeprom.At17CxxxResetPolarity, 0u);
}

// The two-byte part's image survives OK: the polarity is not its first bytes.
TEST_F(ResetPolarityTest, At17OkLeavesTheImageOfATwoByteAddressPart)
{
    ASSERT_NO_FATAL_FAILURE(Select("AT17C65"));
    // The first four cells get the distinct values 10h to 13h, so a polarity written over the
    // start of the array would show at the exact address.
    for (uint32_t a = 0; a < 4; ++a)
        At17().SetCell(a, static_cast<uint8_t>(0x10 + a));
    InDialog([] {
        ResetPolarityAt17CxxxDialog dialog;
        dialog.FormCreate();
        dialog.BitBtn1Click();
    });
    EXPECT_TRUE(LogHas("RESET Polarity is Active High!")) << LogText();
    EXPECT_TRUE(At17().ResetActiveLow());
    for (uint32_t a = 0; a < 4; ++a)
        EXPECT_EQ(At17().Cell(a), 0x10 + a) << "address " << a;
}

} // namespace
} // namespace velora::test
