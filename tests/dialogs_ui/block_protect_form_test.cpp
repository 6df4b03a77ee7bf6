// SPDX-License-Identifier: GPL-3.0-or-later
#include "dialogs/block_protect_form.h"

#include "algorithms/eprom_fixture.h"
#include "algorithms/memory/serial_eeprom.h"
#include "device/device_record.h"
#include "option_form_fixture.h"
#include "shell/program_state.h"
#include "sim/memory/serial_eeprom_chips.h"
#include "support/board_idle.h"

#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>

namespace velora {
namespace {

class BlockProtectFormTest : public ::testing::Test {
protected:
    BlockProtectFormTest() { ResetProgramState(); }
    ~BlockProtectFormTest() override
    {
        form.reset();
        ResetProgramState();
    }

    template <class T>
    T* Child(const char* name) const
    {
        T* child = form->findChild<T*>(name);
        EXPECT_NE(child, nullptr) << name;
        return child;
    }

    std::unique_ptr<BlockProtectForm> form;
};

TEST_F(BlockProtectFormTest, Opt25xxxShowsTheGroupOfItsSubVariant)
{
    Device.SubVariant = 2;
    SerialEeprom.Eeprom25xxxBlockProtect = 6;
    form = std::make_unique<TOpt25xxx>();
    form->show();
    EXPECT_EQ(form->windowTitle(), "Block Protect");
    EXPECT_GE(form->width(), 193); // the designed size, grown to fit its captions
    EXPECT_GE(form->height(), 248);
    EXPECT_TRUE(Child<QGroupBox>("RadioGroup2")->isVisible());
    EXPECT_FALSE(Child<QGroupBox>("RadioGroup1")->isVisible());
    EXPECT_FALSE(Child<QComboBox>("ComboBoxWpen")->isEnabled());
    EXPECT_FALSE(Child<QLabel>("LabelWpen")->isEnabled());
    EXPECT_TRUE(Child<QRadioButton>("RadioGroup2Item6")->isChecked());
    EXPECT_EQ(Child<QRadioButton>("RadioGroup2Item7")->text(), "Protect SN");
}

TEST_F(BlockProtectFormTest, ChoiceIsStoredWhenTheDialogCloses)
{
    Device.SubVariant = 1;
    form = std::make_unique<TOpt25xxx>();
    form->show();
    EXPECT_TRUE(Child<QComboBox>("ComboBoxWpen")->isEnabled());
    Child<QRadioButton>("RadioGroup1Item2")->setChecked(true);
    Child<QComboBox>("ComboBoxWpen")->setCurrentIndex(1);
    // A click alone stores nothing; leaving the dialog by Close does.
    EXPECT_EQ(SerialEeprom.Eeprom25xxxBlockProtect, 0u);
    Child<QPushButton>("BitBtn1")->click();
    EXPECT_EQ(SerialEeprom.Eeprom25xxxBlockProtect, 2u);
    EXPECT_EQ(SerialEeprom.Eeprom25xxxWpen, 1u);
    EXPECT_FALSE(form->isVisible());
}

TEST_F(BlockProtectFormTest, Opt24FxxxNamesItsPinEnablePpen)
{
    SerialEeprom.Eeprom24FxxxBlockProtect = 3;
    SerialEeprom.Eeprom24FxxxPpen = 1;
    form = std::make_unique<TOpt24Fxxx>();
    EXPECT_GE(form->width(), 193); // the designed size, grown to fit its captions
    EXPECT_GE(form->height(), 247);
    EXPECT_EQ(Child<QLabel>("LabelPpen")->text(), "PPEN :");
    EXPECT_EQ(Child<QComboBox>("ComboBoxPpen")->currentIndex(), 1);
    EXPECT_TRUE(Child<QRadioButton>("RadioGroup1Item3")->isChecked());
    EXPECT_EQ(Child<QRadioButton>("RadioGroup1Item1")->text(), "Upper 1/4");
    EXPECT_EQ(Child<QPushButton>("Button1")->text(), "Read Status Register");
    EXPECT_EQ(Child<QPushButton>("Button2")->text(), "Program Status Register");
}

TEST_F(BlockProtectFormTest, ReopenedDialogShowsTheLastChoice)
{
    form = std::make_unique<TOpt24xxx>();
    form->show();
    Child<QRadioButton>("RadioGroup1Item3")->setChecked(true);
    Child<QPushButton>("BitBtn1")->click();
    form = std::make_unique<TOpt24xxx>();
    EXPECT_TRUE(Child<QRadioButton>("RadioGroup1Item3")->isChecked());
    EXPECT_EQ(Child<QRadioButton>("RadioGroup1Item3")->text(), "Protect All");
}

// ---------------------------------------------------------------------------
// The dialogs on the simulated programmer, opened by a demo device's Option
// command and worked by their buttons as the user works them.

class BlockProtectSimForm : public test::OptionFormOver<test::EpromTest> {
protected:
    /// Runs the Option command of the selected device with `work` in the dialog
    /// the option entry opens.
    void InBlockProtectDialog(BlockProtectDevice device, const std::function<void(QWidget&)>& work)
    {
        switch (device) {
        case BlockProtectDevice::Spi25xxx: InDialog<TOpt25xxx>([&](TOpt25xxx& form) { work(form); }); break;
        case BlockProtectDevice::TwoWire24Fxxx: InDialog<TOpt24Fxxx>([&](TOpt24Fxxx& form) { work(form); }); break;
        case BlockProtectDevice::TwoWire24xxx: InDialog<TOpt24xxx>([&](TOpt24xxx& form) { work(form); }); break;
        }
    }

    bool LogHasPrefix(const std::string& prefix) const
    {
        return std::any_of(Log.Lines.begin(), Log.Lines.end(),
                           [&](const std::string& l) { return l.rfind(prefix, 0) == 0; });
    }

    /// The stored block protect and pin enable of the device's dialog.
    static void SetSettings(BlockProtectDevice device, uint32_t block, uint32_t pin)
    {
        switch (device) {
        case BlockProtectDevice::Spi25xxx:
            SerialEeprom.Eeprom25xxxBlockProtect = block;
            SerialEeprom.Eeprom25xxxWpen = pin;
            break;
        case BlockProtectDevice::TwoWire24Fxxx:
            SerialEeprom.Eeprom24FxxxBlockProtect = block;
            SerialEeprom.Eeprom24FxxxPpen = pin;
            break;
        case BlockProtectDevice::TwoWire24xxx:
            SerialEeprom.Eeprom24xxxBlockProtect = block;
            SerialEeprom.Eeprom24xxxWpen = pin;
            break;
        }
    }
};

struct EmptySocketCase {
    const char* Label;
    const char* Name;
    BlockProtectDevice Device;
    uint32_t Block; // the choices shown when the dialog opens
    uint32_t Pin;
};

class BlockProtectEmptySocket : public BlockProtectSimForm, public ::testing::WithParamInterface<EmptySocketCase> {
protected:
    void SetUp() override
    {
        BlockProtectSimForm::SetUp();
        ASSERT_NO_FATAL_FAILURE(Select(GetParam().Name));
        SetSettings(GetParam().Device, GetParam().Block, GetParam().Pin);
        module.Socket().Remove();
    }
};

// The two-wire dialogs, whose reads find the acknowledge missing.
class BlockProtectEmptySocketRead : public BlockProtectEmptySocket {};

// Nothing in the socket answers: the two-wire reads say so and keep the
// choices shown, instead of "Read ok!" over a register the pull-up reads as
// FFh (every block protected).
TEST_P(BlockProtectEmptySocketRead, ReadSaysThePartDoesNotAnswer)
{
    const EmptySocketCase& c = GetParam();
    InBlockProtectDialog(c.Device, [&](QWidget& form) {
        Click(form, "Button1");
        EXPECT_TRUE(
            Child<QRadioButton>(form, QString("RadioGroup1Item%1").arg(c.Block).toUtf8().constData())->isChecked());
        EXPECT_EQ(
            Child<QComboBox>(form, c.Device == BlockProtectDevice::TwoWire24Fxxx ? "ComboBoxPpen" : "ComboBoxWpen")
                ->currentIndex(),
            static_cast<int>(c.Pin));
    });
    EXPECT_TRUE(LogHas(" The part does not answer: its device select is not acknowledged.")) << LogText();
    EXPECT_TRUE(LogHas("Read error!")) << LogText();
    EXPECT_FALSE(LogHas("Read ok!")) << LogText();
    EXPECT_FALSE(LogHasPrefix(" Protect Register")) << LogText();
}

// A program with nothing in the socket fails with the line that says why,
// whatever the choices: also those an empty socket reads back as written
// (an SPI status of 00h, a two-wire register of FFh).
TEST_P(BlockProtectEmptySocket, ProgramSaysThePartDoesNotAnswer)
{
    InBlockProtectDialog(GetParam().Device, [](QWidget& form) { Click(form, "Button2"); });
    EXPECT_TRUE(LogHasPrefix(" The part does not answer: ")) << LogText();
    EXPECT_TRUE(LogHas("Program error!")) << LogText();
    EXPECT_FALSE(LogHas("Program ok!")) << LogText();
    EXPECT_EQ(SerialEeprom.LastOptionResult, -1);
}

// clang-format off
const EmptySocketCase kSpiEmptySocketCases[] = {
    {"Opt25xxx",          "25C040",  BlockProtectDevice::Spi25xxx,      0, 0},
    {"Opt25xxxBlockLock", "X25F004", BlockProtectDevice::Spi25xxx,      0, 0},
};
const EmptySocketCase kTwoWireEmptySocketCases[] = {
    {"Opt24Fxxx",         "X24F016", BlockProtectDevice::TwoWire24Fxxx, 3, 1},
    {"Opt24FxxxNone",     "X24F016", BlockProtectDevice::TwoWire24Fxxx, 0, 0},
    {"Opt24xxx",          "X24165",  BlockProtectDevice::TwoWire24xxx,  2, 1},
};
// clang-format on
std::string EmptySocketLabel(const ::testing::TestParamInfo<EmptySocketCase>& p)
{
    return p.param.Label;
}
INSTANTIATE_TEST_SUITE_P(Spi, BlockProtectEmptySocket, ::testing::ValuesIn(kSpiEmptySocketCases), EmptySocketLabel);
INSTANTIATE_TEST_SUITE_P(TwoWire, BlockProtectEmptySocket, ::testing::ValuesIn(kTwoWireEmptySocketCases),
                         EmptySocketLabel);
INSTANTIATE_TEST_SUITE_P(TwoWire, BlockProtectEmptySocketRead, ::testing::ValuesIn(kTwoWireEmptySocketCases),
                         EmptySocketLabel);

struct BoardCase {
    const char* Label;
    const char* Name;
    BlockProtectDevice Device;
};

class BlockProtectBoard : public BlockProtectSimForm, public ::testing::WithParamInterface<BoardCase> {};

// While the dialog stays open, each button leaves the board as the driver's
// reset does: no supply switched and every DAC at 0 V.
TEST_P(BlockProtectBoard, EachButtonLeavesTheBoardIdle)
{
    const BoardCase& c = GetParam();
    ASSERT_NO_FATAL_FAILURE(Select(c.Name));
    InBlockProtectDialog(c.Device, [this](QWidget& form) {
        Click(form, "Button1");
        EXPECT_TRUE(test::BoardIdle(module)) << "after Read";
        Click(form, "Button2");
        EXPECT_TRUE(test::BoardIdle(module)) << "after Program";
    });
    EXPECT_TRUE(LogHas("Read ok!")) << LogText();
    EXPECT_TRUE(LogHas("Program ok!")) << LogText();
}

// clang-format off
const BoardCase kBoardCases[] = {
    {"Opt25xxx",  "25C640",  BlockProtectDevice::Spi25xxx},
    {"Opt24Fxxx", "X24F016", BlockProtectDevice::TwoWire24Fxxx},
    {"Opt24xxx",  "X24165",  BlockProtectDevice::TwoWire24xxx},
};
// clang-format on
INSTANTIATE_TEST_SUITE_P(Dialogs, BlockProtectBoard, ::testing::ValuesIn(kBoardCases),
                         [](const ::testing::TestParamInfo<BoardCase>& p) { return p.param.Label; });

// A status write the chip refuses (WPEN set with /WP held low) reads back
// unchanged: the SPI dialog reports the program as failed.
TEST_F(BlockProtectSimForm, Opt25xxxStatusTheChipRefusesIsAProgramError)
{
    ASSERT_NO_FATAL_FAILURE(Select("25C640"));
    auto& chip = ChipAs<sim::SpiEeprom>();
    chip.SetProtection(1, true);
    chip.writeProtectTiedLow = true;
    InBlockProtectDialog(BlockProtectDevice::Spi25xxx, [](QWidget& form) { Click(form, "Button2"); });
    EXPECT_EQ(chip.BlockProtect(), 1);
    EXPECT_TRUE(LogHas("Program error!")) << LogText();
    EXPECT_FALSE(LogHas("Program ok!")) << LogText();
}

} // namespace
} // namespace velora
