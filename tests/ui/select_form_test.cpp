// SPDX-License-Identifier: GPL-3.0-or-later
#include "device/select/select_form.h"

#include "core/config_options.h"
#include "device/device_record.h"
#include "shell/program_state.h"
#include "support/fake_window.h"
#include "support/temp_library.h"
#include "support/text_fit.h"

#include <QApplication>
#include <QComboBox>
#include <QGroupBox>
#include <QHeaderView>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QStyleOptionViewItem>
#include <QTest>
#include <QTreeWidget>
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace velora {
namespace {

using test::MakeDeviceRow;

// Gives each test a form that is built but not yet filled or shown, over a library of five
// devices. A test calls InitSelectDialog to fill it, drives the child widgets by object name, then
// checks the lists, the memo, the global Device and Config, and the count of DeviceSelected
// signals.
class SelectFormTest : public ::testing::Test {
protected:
    SelectFormTest()
    {
        ResetProgramState();
        // The makers are deliberately not in the order the form lists them, and AMD comes twice,
        // so a test can tell a sorted list without duplicates from a plain copy of the rows.
        library.InstallDevices(
            {MakeDeviceRow(KindEprom, "AMD", "Am27128", {{"PackageIndex", 13}}),
             MakeDeviceRow(KindEprom, "INTEL", "2764", {{"PackageIndex", 12}}),
             MakeDeviceRow(KindEprom, "AMD", "Am2764", {{"PackageIndex", 28}, {"AdapterCode", 3}}),
             MakeDeviceRow(KindPld, "LATTICE", "GAL16V8", {{"PackageIndex", 4}, {"DeviceSize", 2194}}),
             MakeDeviceRow(KindProm, "AMD/MMI", "6309")});
        ApplyDefaultDevice();
        form = std::make_unique<TSelDev>();
        // The lambda writes to this fixture, so the form has to go before the fixture does; the
        // destructor sees to that.
        QObject::connect(form.get(), &TSelDev::DeviceSelected, [this] { ++selected; });
    }
    ~SelectFormTest() override
    {
        // Members are destroyed only after this body, so without the explicit reset the form would
        // still be alive while the program state is reset under it.
        form.reset();
        ResetProgramState();
    }

    // Finds a widget by type and object name. ASSERT_NE cannot be used in a function that returns
    // a value, so a missing widget is recorded as a failure and null is returned.
    template <class T>
    T* Child(const char* name) const
    {
        T* child = form->findChild<T*>(name);
        EXPECT_NE(child, nullptr) << name;
        return child;
    }

    QStringList Manufacturers() const
    {
        QStringList names;
        for (int i = 0; i < Child<QListWidget>("ListBoxMfg")->count(); ++i)
            names << Child<QListWidget>("ListBoxMfg")->item(i)->text();
        return names;
    }

    // Reads one column of the rows now listed, top to bottom: 0 is the device name, 1 the package,
    // 2 the adapter.
    QStringList Devices(int column = 0) const
    {
        QStringList names;
        const auto* list = Child<QTreeWidget>("ListViewDev");
        for (int i = 0; i < list->topLevelItemCount(); ++i)
            names << list->topLevelItem(i)->text(column);
        return names;
    }

    QString Memo() const { return Child<QPlainTextEdit>("MemoInfo")->toPlainText(); }

    // Inserts one character at a time, so the filter runs on every intermediate text as it would
    // for a user. It needs neither focus nor a visible form. Text already in the box stays unless
    // it is selected, so tests clear the box before typing another name.
    void Type(const QString& text)
    {
        for (const QChar c : text)
            Child<QComboBox>("ComboBox1")->lineEdit()->insert(QString(c));
    }

    // The order of these members matters: the window and the library are made before the
    // constructor body builds the form, and they outlive it.
    test::FakeWindow window;
    test::TempLibrary library;
    std::unique_ptr<TSelDev> form;
    int selected = 0;
};

TEST_F(SelectFormTest, FillsFromTheLibraryAndTheFilterNarrowsTheLists)
{
    // Filling is separate from showing: the lists are checked here while the form is still hidden.
    form->InitSelectDialog();
    EXPECT_FALSE(form->isVisible());
    EXPECT_EQ(form->windowTitle(), "Select");
    EXPECT_FALSE(Child<QPushButton>("ButtonAdtInfo")->isEnabled());
    const auto* list = Child<QTreeWidget>("ListViewDev");
    ASSERT_EQ(list->columnCount(), 3);
    EXPECT_EQ(list->headerItem()->text(0), "Device Name");
    EXPECT_EQ(list->headerItem()->text(2), "Adapter");
    EXPECT_GE(list->columnWidth(0), 100);
    EXPECT_GE(list->columnWidth(1), 55);
    EXPECT_GE(list->columnWidth(2), 90);

    EXPECT_EQ(Manufacturers(), (QStringList{"AMD", "AMD/MMI", "INTEL", "LATTICE"}));
    EXPECT_EQ(Child<QListWidget>("ListBoxMfg")->currentRow(), 0);
    // Only the current maker's devices are listed, here the two of AMD in row 0.
    EXPECT_EQ(Devices(), (QStringList{"Am27128", "Am2764"}));
    EXPECT_EQ(Devices(1), (QStringList{"DIP28", "PLCC44"}));
    // The first number counts the devices of all makers that pass the filter, the second those of
    // the current maker: 5 in the library, 2 from AMD.
    EXPECT_EQ(Memo(), "Total Selected Device: 5, Select: 2");

    // Matching ignores case, and a maker left without a device drops out of its list, so LATTICE
    // alone remains.
    Type("gal");
    EXPECT_EQ(Manufacturers(), QStringList{"LATTICE"});
    EXPECT_EQ(Devices(), QStringList{"GAL16V8"});
    EXPECT_EQ(Devices(1), QStringList{"DIP20"});

    Child<QComboBox>("ComboBox1")->lineEdit()->clear();
    // "27" is found inside Am27128, Am2764 and 2764, which leaves two makers; GAL16V8 and 6309 do
    // not contain it.
    Type("27");
    EXPECT_EQ(Manufacturers(), (QStringList{"AMD", "INTEL"}));
    // Choosing a maker must change the device list only; the maker list is read again to show that
    // it was not narrowed.
    Child<QListWidget>("ListBoxMfg")->setCurrentRow(1);
    EXPECT_EQ(Manufacturers(), (QStringList{"AMD", "INTEL"}));
    EXPECT_EQ(Devices(), QStringList{"2764"});

    // The type group reads only its kind's list, the filter still applied.
    Child<QComboBox>("ComboBox1")->lineEdit()->clear();
    for (QRadioButton* button : Child<QGroupBox>("RadioGroup1")->findChildren<QRadioButton*>()) {
        if (button->text() == "PROM")
            button->click();
    }
    EXPECT_EQ(Manufacturers(), QStringList{"AMD/MMI"});
    EXPECT_EQ(Memo(), "Total Selected Device: 1, Select: 1");
}

TEST_F(SelectFormTest, OkAppliesTheSelectedDeviceAndSignals)
{
    form->InitSelectDialog();
    form->ShowSelectDialog();
    ASSERT_TRUE(form->isVisible());

    // A maker is current but no device has been chosen, so OK must explain itself in the memo,
    // send no signal and leave the form open.
    Child<QPushButton>("BitBtnOk")->click();
    EXPECT_EQ(Memo(), "Select device first!");
    EXPECT_EQ(selected, 0);
    EXPECT_TRUE(form->isVisible());

    Type("gal");
    auto* list = Child<QTreeWidget>("ListViewDev");
    list->setCurrentItem(list->topLevelItem(0));
    // The 20 pins belong to the DIP20 package of this row, and 2194 is the DeviceSize it was
    // installed with.
    EXPECT_TRUE(Memo().startsWith("Manufacturer:LATTICE, Device Name:GAL16V8\nNum. of pins:20, Chip size:2194, "));

    Child<QPushButton>("BitBtnOk")->click();
    EXPECT_EQ(selected, 1);
    EXPECT_FALSE(form->isVisible());
    EXPECT_EQ(Device.DeviceName, "GAL16V8");
    EXPECT_EQ(Device.DeviceKind, KindPld);
    EXPECT_EQ(Config.RecentDeviceCount, 1);
    // A recent device is kept as maker, space, name, the same text the Name box accepts as a
    // filter.
    EXPECT_EQ(Config.RecentDevices[0], "LATTICE GAL16V8");
}

// A user without a mouse: on every showing typing goes to the Name box, the
// first row the name leaves is current, Down moves into the device list on the
// row after it, Down again on, and Return chooses the current row.
TEST_F(SelectFormTest, TheKeyboardAloneFiltersChoosesAndConfirms)
{
    form->InitSelectDialog();
    // With "gal" one row is left, so Down has nowhere further to go and GAL16V8 stays chosen. With
    // "27" the AMD rows are Am27128 and Am2764: the first Down reaches Am2764 and the second stays
    // on it, the last row.
    const struct {
        const char* typed;
        int downs;
        const char* chosen;
    } showings[] = {{"gal", 1, "GAL16V8"}, {"27", 2, "Am2764"}};
    for (const auto& showing : showings) {
        SCOPED_TRACE(showing.typed);
        form->ShowSelectDialog();
        // Only an active window has a focus widget, and the key presses below are sent to whatever
        // has the focus.
        ASSERT_TRUE(QTest::qWaitForWindowActive(form.get()));
        auto* name = Child<QComboBox>("ComboBox1");
        ASSERT_TRUE(name->lineEdit()->hasFocus());
        // The box still holds the name typed in the showing before; selecting it lets the first
        // key replace it.
        name->lineEdit()->selectAll();
        QTest::keyClicks(QApplication::focusWidget(), showing.typed);
        EXPECT_EQ(name->currentText(), showing.typed);
        auto* list = Child<QTreeWidget>("ListViewDev");
        // The focus widget is looked up anew for each key, because the first Down moves the focus
        // from the Name box to the list.
        for (int i = 0; i < showing.downs; ++i)
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Down);
        EXPECT_TRUE(list->hasFocus());
        ASSERT_EQ(list->selectedItems().size(), 1);
        EXPECT_EQ(list->selectedItems().first()->text(0), showing.chosen);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        EXPECT_FALSE(form->isVisible());
        EXPECT_EQ(Device.DeviceName, showing.chosen);
    }
    EXPECT_EQ(selected, 2);
}

// Typing a name and Return takes the row the list shows as current: the first
// row the name leaves, or the row of a device named exactly so (its name, or the
// "<maker> <device>" text of a recent device, case ignored) under whichever maker
// it is listed; Down goes on from that row. The description shows what Return
// takes.
TEST_F(SelectFormTest, ReturnAfterTypingANameTakesTheCurrentRow)
{
    // Installed before InitSelectDialog so that the form fills from these rows. GAL16V8 stands
    // between two longer names, so an exact match can be told from the first row and from the
    // last.
    library.InstallDevices({
        MakeDeviceRow(KindEprom, "ATMEL", "AT28C64"),
        MakeDeviceRow(KindEprom, "ATMEL", "AT28C256"),
        MakeDeviceRow(KindPld, "GENERIC-ALGORITHM", "CYCLE PLD 16V8"),
        MakeDeviceRow(KindPld, "LATTICE", "GAL16V8A"),
        MakeDeviceRow(KindPld, "LATTICE", "GAL16V8"),
        MakeDeviceRow(KindPld, "LATTICE", "GAL16V8Z"),
    });
    form->InitSelectDialog();
    // clang-format off
    const struct {
        // "16V8" equals no name, so the first maker's first row is taken. "GAL16V8" also leaves
        // GAL16V8A, which is listed earlier, yet the exact name wins. "gal16v8" with one Down
        // starts from that exact row and so reaches GAL16V8Z, not GAL16V8.
        const char* typed;
        int downs;
        const char* maker;
        const char* device;
    } cases[] = {
        {"AT28C256",        0, "ATMEL",             "AT28C256"},
        {"AT28C",           0, "ATMEL",             "AT28C64"},
        {"AT28C",           1, "ATMEL",             "AT28C256"},
        {"16V8",            0, "GENERIC-ALGORITHM", "CYCLE PLD 16V8"},
        {"GAL16V8",         0, "LATTICE",           "GAL16V8"},
        {"gal16v8",         1, "LATTICE",           "GAL16V8Z"},
        {"LATTICE GAL16V8", 0, "LATTICE",           "GAL16V8"},
    };
    // clang-format on
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.typed) + ", " + std::to_string(c.downs) + " x Down");
        form->ShowSelectDialog();
        ASSERT_TRUE(QTest::qWaitForWindowActive(form.get()));
        Child<QComboBox>("ComboBox1")->lineEdit()->selectAll();
        QTest::keyClicks(QApplication::focusWidget(), c.typed);
        for (int i = 0; i < c.downs; ++i)
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Down);
        const auto* makers = Child<QListWidget>("ListBoxMfg");
        ASSERT_NE(makers->currentItem(), nullptr);
        EXPECT_EQ(makers->currentItem()->text(), c.maker);
        EXPECT_TRUE(Memo().startsWith(QString("Manufacturer:%1, Device Name:%2\n").arg(c.maker, c.device)))
            << Memo().toStdString();
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        EXPECT_FALSE(form->isVisible());
        EXPECT_EQ(Device.ManufacturerName, c.maker);
        EXPECT_EQ(Device.DeviceName, c.device);
        // If Return failed to close the form, the next case would otherwise start from a form
        // already showing.
        form->hide();
    }
}

TEST_F(SelectFormTest, ShowingOffersTheNewestEightRecentDevicesAndKeepsTheFilter)
{
    // Slots are written oldest first, so the highest number is the newest. The combo must offer D8
    // down to D1, and showing the form also cuts the stored list to 8, dropping D0.
    for (int i = 0; i < kRecentDeviceSlots; ++i)
        Config.RecentDevices[static_cast<size_t>(i)] = "AMD D" + std::to_string(i);
    Config.RecentDeviceCount = kRecentDeviceSlots;
    form->InitSelectDialog();
    Type("int");

    form->ShowSelectDialog();
    auto* combo = Child<QComboBox>("ComboBox1");
    ASSERT_EQ(combo->count(), 8);
    EXPECT_EQ(combo->itemText(0), "AMD D8");
    EXPECT_EQ(combo->itemText(7), "AMD D1");
    EXPECT_EQ(combo->currentText(), "int");
    EXPECT_EQ(Manufacturers(), QStringList{"INTEL"});
    EXPECT_EQ(Config.RecentDeviceCount, 8);

    // Picking a recent device makes it the filter.
    Config.RecentDevices[7] = "AMD Am27128";
    form->hide();
    form->ShowSelectDialog();
    // Slot 7 is now the newest of the eight and so becomes item 0. Its text holds maker and name,
    // and the filter must match the two together.
    combo->setCurrentIndex(0);
    EXPECT_EQ(Devices(), QStringList{"Am27128"});

    Child<QPushButton>("BitBtnCancel")->click();
    EXPECT_FALSE(form->isVisible());
    EXPECT_EQ(selected, 0);
    EXPECT_EQ(Device.DeviceName, "Am27128"); // the default, untouched
}

// With the demo library's names, at the default font and a larger one: every
// name, package and adapter shows whole in its column, the captions too, the
// maker list needs no sideways scrolling, the window fits a 1024x768 screen,
// and a wider window widens the name column.
class SelectTextFit : public ::testing::TestWithParam<double> {
protected:
    // The font member is initialised before this body runs, and the form is made later still, in
    // the test body, so all its widths are measured in the scaled font.
    SelectTextFit()
    {
        ResetProgramState();
        Config.LibraryPath = VELORA_DEMO_LIBRARY_DIR;
        ApplyDefaultDevice();
    }
    ~SelectTextFit() override { ResetProgramState(); }

    test::ScopedFontScale font{GetParam()};
    test::FakeWindow window;
};

// What of the rows and captions shown does not show whole.
std::vector<std::string> CutRows(QTreeWidget* list)
{
    // Stays empty when everything fits; otherwise it holds the texts that are cut, for the failure
    // messages.
    std::vector<std::string> cut;
    QHeaderView* header = list->header();
    for (int c = 0; c < list->columnCount(); ++c)
        if (header->sectionSizeHint(c) > header->sectionSize(c))
            cut.push_back("caption " + list->headerItem()->text(c).toStdString());
    // The delegate is asked with the list's own font, so the widths it wants follow the font scale
    // under test.
    QStyleOptionViewItem option;
    option.initFrom(list);
    option.font = list->font();
    option.features = QStyleOptionViewItem::HasDisplay;
    for (int r = 0; r < list->topLevelItemCount(); ++r)
        for (int c = 0; c < list->columnCount(); ++c) {
            const QModelIndex index = list->model()->index(r, c);
            // A cell is cut when it wants more than its column has: 91 in a column of 90 is
            // reported, 90 is not.
            if (list->itemDelegate()->sizeHint(option, index).width() > header->sectionSize(c))
                cut.push_back(list->topLevelItem(r)->text(c).toStdString());
        }
    // Each cell may fit its column while the columns together run past the visible area, which
    // would call for sideways scrolling.
    if (header->length() > list->viewport()->width())
        cut.push_back("columns wider than the list");
    return cut;
}

TEST_P(SelectTextFit, EveryNameShowsWholeAndTheWindowFitsASmallScreen)
{
    TSelDev form;
    form.InitSelectDialog();
    form.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&form));
    auto* makers = form.findChild<QListWidget*>("ListBoxMfg");
    auto* list = form.findChild<QTreeWidget*>("ListViewDev");
    // With a single maker the loop below would never switch the device list.
    ASSERT_GT(makers->count(), 1);
    for (int m = 0; m < makers->count(); ++m) {
        makers->setCurrentRow(m);
        // Lets pending layout and resize events run, so that the widths measured belong to the
        // maker just chosen.
        QApplication::processEvents();
        SCOPED_TRACE(makers->item(m)->text().toStdString());
        ASSERT_GT(list->topLevelItemCount(), 0);
        // ADD_FAILURE does not stop the test, so one run names every cut text of every maker.
        for (const std::string& text : CutRows(list))
            ADD_FAILURE() << "cut: " << text;
        EXPECT_LE(makers->sizeHintForColumn(0), makers->viewport()->width()) << makers->item(m)->text().toStdString();
    }
    EXPECT_EQ(makers->horizontalScrollBar()->maximum(), 0);

    const QRect screen = test::SmallScreenArea(GetParam());
    // The minimum size hint is the smallest size the layout asks for; if that exceeds the screen,
    // no resizing could make the window fit.
    EXPECT_LE(form.minimumSizeHint().width(), screen.width());
    EXPECT_LE(form.minimumSizeHint().height(), screen.height());

    const int name = list->columnWidth(0);
    form.resize(form.width() + 100, form.height());
    QApplication::processEvents();
    // Of the 100 pixels added, at least 80 must reach the name column: one of 150 has to grow to
    // 230 or more.
    EXPECT_GE(list->columnWidth(0), name + 80);
}

INSTANTIATE_TEST_SUITE_P(Fonts, SelectTextFit, ::testing::ValuesIn(test::kFontScales), test::FontScaleName);

} // namespace
} // namespace velora
