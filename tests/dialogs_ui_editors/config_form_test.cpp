// SPDX-License-Identifier: GPL-3.0-or-later
#include "shell/config_form.h"

#include "device/device_record.h"
#include "dialogs/multi_base_edit_form.h"
#include "shell/program_state.h"
#include "support/fake_window.h"
#include "support/temp_dir.h"
#include "window_helpers.h"

#include <QAbstractButton>
#include <QButtonGroup>
#include <QCheckBox>
#include <QGroupBox>
#include <QPushButton>
#include <QRadioButton>
#include <QSlider>
#include <QTabWidget>

#include <memory>

namespace velora {
namespace {

using test::Child;

// Operates the controls of the configuration window and checks that each change arrives in the
// global Config, with FakeWindow counting the refreshes of the information panel. The constructor
// resets the state, applies the default device and only then creates and shows the form, because
// the address fields display values that depend on the device. Entries are checked as they are
// typed or when editing finishes, and a refused one is replaced in the field by a valid value.
class ConfigFormTest : public ::testing::Test {
protected:
    ConfigFormTest()
    {
        ResetProgramState();
        // Must come before the form is shown: 16 KB is 4000h bytes, which is where the end address
        // 3fff in the fields comes from.
        ApplyDefaultDevice(); // 16 KB
        form = std::make_unique<TCfgOpt>();
        form->ShowConfigDialog();
    }
    ~ConfigFormTest() override
    {
        form.reset();
        ResetProgramState();
    }

    TMultiBaseEdit* Address(int i) const
    {
        // The temporary byte array lives until the end of the full expression, so the pointer
        // stays valid throughout the call to Child.
        return Child<TMultiBaseEdit>(form.get(), QString("MultiBaseEditAddress%1").arg(i).toUtf8().constData());
    }
    QRadioButton* Radio(const char* group, const QString& caption) const
    {
        // Searching by caption inside one group box keeps the tests independent of the order of
        // the buttons.
        for (QRadioButton* b : Child<QGroupBox>(form.get(), group)->findChildren<QRadioButton*>())
            if (b->text() == caption)
                return b;
        ADD_FAILURE() << caption.toStdString();
        return nullptr;
    }
    /// Types a whole new text into `edit`, as selecting all and typing would.
    void Retype(TMultiBaseEdit* edit, const QString& text)
    {
        edit->selectAll();
        test::Type(edit, text);
    }

    // Declared ahead of form and built before the constructor body runs, so the fake window is in
    // place when the form is created.
    test::FakeWindow window;
    std::unique_ptr<TCfgOpt> form;
};

TEST_F(ConfigFormTest, HasItsPagesAndShowsTheSettings)
{
    auto* pages = Child<QTabWidget>(form.get(), "PageControl1");
    ASSERT_EQ(pages->count(), 4);
    EXPECT_EQ(pages->tabText(2), "Gang,Split");
    EXPECT_EQ(form->windowTitle(), "Config Option");
    EXPECT_TRUE(Child<QCheckBox>(form.get(), "CheckBox2")->isChecked());
    EXPECT_FALSE(Child<QCheckBox>(form.get(), "CheckBox7")->isEnabled());
    EXPECT_FALSE(Child<QPushButton>(form.get(), "bitbtnHelp")->isEnabled());
    EXPECT_EQ(Child<TMultiBaseEdit>(form.get(), "MultiBaseEditFill")->text(), "ff");
    EXPECT_EQ(Address(1)->text(), "3fff");
    EXPECT_TRUE(Address(3)->isReadOnly());
    EXPECT_TRUE(Radio("RadioGroupPort", "Auto")->isChecked());
}

TEST_F(ConfigFormTest, ChangesReachTheSettingsAndTheInformationPanel)
{
    Child<QCheckBox>(form.get(), "CheckBox6")->click(); // device insert test
    EXPECT_EQ(Config.InsertTest, 1);
    // A count of exactly 1 also shows that opening the window caused no refresh.
    EXPECT_EQ(window.infoRefreshes, 1);

    Radio("RadioGroupPort", "LPT2(3BCh)")->click();
    EXPECT_EQ(Config.PortSelection, PortLpt2);
    EXPECT_EQ(Config.BasePort, 0x3BC);
    Radio("RadioGroupPort", "Auto")->click();
    EXPECT_EQ(Config.BasePort, 0x378);

    Child<QSlider>(form.get(), "TrackBar1")->setValue(3);
    EXPECT_EQ(Config.PortDelayCount, 30);
    Radio("RadioGroupGang", "4 Gang")->click();
    // The stored value is not the number of devices: "4 Gang" gives 3.
    EXPECT_EQ(Config.GangSize, 3);
    Radio("RadioGroupSplit", "Even")->click();
    EXPECT_EQ(Config.Split, 1);
    // The g is no hex digit and is dropped, which leaves 50.
    Retype(Child<TMultiBaseEdit>(form.get(), "MultiBaseEditFill"), "5g0");
    EXPECT_EQ(Config.Fill, 0x50);
    // Seven settings were changed above, from the insert test to the fill byte. The bound is a
    // minimum because typing a text can refresh more than once.
    EXPECT_GE(window.infoRefreshes, 7);
}

TEST_F(ConfigFormTest, AddressesAreCheckedAsTheyAreTyped)
{
    // 4000h is one past the last address 3FFFh, so the entry is refused and the old text comes
    // back.
    Retype(Address(1), "4000"); // Chip End of a 16 KB device
    EXPECT_EQ(Config.ChipEnd, 0x3FFFu);
    EXPECT_EQ(Address(1)->text(), "3fff");

    Radio("RadioGroupSplit", "Even")->click();
    Retype(Address(1), "3fff");
    // With an even split the chip takes every second byte, so the buffer range is twice the chip
    // range: 4000h * 2 - 1 = 7FFFh.
    EXPECT_EQ(Address(3)->text(), "7fff");
    EXPECT_EQ(Config.BufferEnd, 0x7FFFu);

    Retype(Address(6), "100"); // File Save, Buffer Start above Buffer End
    Retype(Address(7), "ff");
    // The end FFh lies below the start 100h. The start is what gives way, going back to 0, not the
    // end just typed.
    EXPECT_EQ(Config.SaveBufferStart, 0u);
    EXPECT_EQ(Address(6)->text(), "0");
}

TEST_F(ConfigFormTest, LibraryPathIsTakenOnlyWhereTheLibraryIs)
{
    test::TempDir with;
    // The presence of vlr.dat is what makes a directory acceptable; a single zero byte is enough
    // content here.
    test::WriteFileBytes(with.File("vlr.dat"), {0});
    Config.LibraryPath = "/old";
    // Shown a second time so that the field picks up "/old", which was set after the fixture had
    // opened the window.
    form->ShowConfigDialog();
    auto* edit = Child<QLineEdit>(form.get(), "EditLibraryPath");
    // QLineEdit cuts longer texts to this length, so the path of the temporary directory has to
    // fit in 40 characters for the last check.
    EXPECT_EQ(edit->maxLength(), 40);
    edit->setText("/nowhere");
    // setText() does not emit editingFinished, so the test emits it to stand for the user leaving
    // the field.
    emit edit->editingFinished();
    EXPECT_EQ(edit->text(), "/old");
    edit->setText(QString::fromStdString(with.Path().string()));
    emit edit->editingFinished();
    EXPECT_EQ(Config.LibraryPath, with.Path().string());
}

// Return in a field takes what it shows and leaves the window open: no button
// of the window is pressed by it.
TEST_F(ConfigFormTest, ReturnInAFieldLeavesTheWindowOpen)
{
    auto* pages = Child<QTabWidget>(form.get(), "PageControl1");
    for (int page = 0; page < pages->count(); ++page) {
        // Fields on a page that is not current are hidden and cannot take the focus.
        pages->setCurrentIndex(page);
        for (QLineEdit* edit : pages->widget(page)->findChildren<QLineEdit*>()) {
            if (edit->isReadOnly())
                continue;
            edit->setFocus();
            test::Key(edit, Qt::Key_Return);
            EXPECT_TRUE(form->isVisible()) << edit->objectName().toStdString();
            // Shows the window again in case Return closed it, so one failing field does not make
            // the following ones fail too.
            form->ShowConfigDialog();
        }
    }
}

} // namespace
} // namespace velora
