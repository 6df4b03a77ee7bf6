// SPDX-License-Identifier: GPL-3.0-or-later
#include "buffer/buffer_state.h"
#include "buffer/data_buffer.h"
#include "chiptest/chiptest_state.h"
#include "chiptest/get_string_form.h"
#include "chiptest/ic_test_form.h"
#include "chiptest/lg_file_form.h"
#include "chiptest/lg_library.h"
#include "chiptest/ram_test_form.h"
#include "chiptest/vector_test_form.h"
#include "core/config_options.h"
#include "core/log.h"
#include "device/device_record.h"
#include "mklib/library_writer.h"
#include "sim/chiptest/dram_chip.h"
#include "sim/logic/logic_chips.h"
#include "support/program_fixture.h"
#include "support/temp_dir.h"
#include "support/temp_library.h"
#include "support/text_fit.h"

#include <QApplication>
#include <QComboBox>
#include <QFontInfo>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QScrollBar>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <QTreeWidget>
#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace velora {
namespace {

class ChipTestForms : public test::ProgramTest {
protected:
    ChipTestForms()
    {
        EXPECT_EQ(InitBuffers(), 1);
        mklib::LibraryWriter writer;
        std::string fault;
        EXPECT_TRUE(writer.AddImage(47, "pins", &fault)) << fault;
        EXPECT_TRUE(writer.AddImage(354, "dram4-18", &fault)) << fault;
        library.Install(writer);
    }
    ~ChipTestForms() override { FreeBuffers(); }

    template <class T>
    static T* Child(QWidget* form, const char* name)
    {
        T* child = form->findChild<T*>(name);
        EXPECT_NE(child, nullptr) << name;
        return child;
    }

    static void Key(QWidget* target, int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier,
                    const QString& text = QString())
    {
        QKeyEvent press(QEvent::KeyPress, key, modifiers, text);
        QApplication::sendEvent(target, &press);
    }

    static void Type(QWidget* target, const QString& text)
    {
        for (const QChar c : text)
            Key(target, 0, Qt::NoModifier, QString(c));
    }

    static void Enter(QLineEdit* field, const QString& text)
    {
        field->setText(text);
        emit field->editingFinished();
    }

    void WriteLgFile(const std::string& text) const
    {
        std::ofstream out(LgLibraryPath(), std::ios::binary | std::ios::trunc);
        out << text;
    }

    test::TempLibrary library;
};

TEST_F(ChipTestForms, VectorTestEditsTheListAndRunsTheDevice)
{
    Device.DeviceKind = KindPld;
    Device.PackageIndex = 4; // DIP20
    module.Socket().InsertCentred(std::make_unique<sim::OctalFlipFlop>());
    TEditvector form;
    form.ShowVectorTest();
    ASSERT_TRUE(form.isVisible());
    EXPECT_EQ(form.windowTitle(), "Vector Test");
    EXPECT_EQ(form.Editor().PinCount(), 20);
    EXPECT_EQ(Child<QScrollBar>(&form, "ScrollBar1")->maximum(), 3276 - 16);
    EXPECT_EQ(Child<QLineEdit>(&form, "MaskEditVcc")->text(), "5.0V");
    EXPECT_EQ(Child<QLineEdit>(&form, "MaskEditDelay")->text(), "00Ms");
    EXPECT_EQ(Child<QComboBox>(&form, "ComboBoxXvalue")->currentText(), "Hi");

    QWidget* grid = Child<QWidget>(&form, "Edit");
    Type(grid, "011111111gc");
    Type(grid, "hhhhhhhhv");
    EXPECT_EQ(Child<QLabel>(&form, "LabelCursor")->text(), "2,1");
    const auto& list = Buffer.VectorBuffer[kVectorTestList];
    EXPECT_EQ(std::string(list.begin(), list.begin() + 20), "011111111GCHHHHHHHHV");
    Key(grid, Qt::Key_End, Qt::ControlModifier);
    EXPECT_EQ(Child<QLabel>(&form, "LabelCursor")->text(), "3276,20");
    EXPECT_EQ(Child<QScrollBar>(&form, "ScrollBar1")->value(), 3260);
    Key(grid, Qt::Key_Home, Qt::ControlModifier);

    Child<QToolButton>(&form, "UpDownVccDown")->click();
    EXPECT_EQ(ChipTest.Vector.TestVcc, 49);
    EXPECT_EQ(Child<QLineEdit>(&form, "MaskEditVcc")->text(), "4.9V");
    Enter(Child<QLineEdit>(&form, "MaskEditVcc"), "5.0");
    EXPECT_EQ(ChipTest.Vector.TestVcc, 50);
    Enter(Child<QLineEdit>(&form, "MaskEditDelay"), "120");
    EXPECT_EQ(Child<QLineEdit>(&form, "MaskEditDelay")->text(), "99Ms");
    Enter(Child<QLineEdit>(&form, "MaskEditDelay"), "0");

    Child<QPushButton>(&form, "ButtonTest")->click();
    EXPECT_EQ(window.messages, std::vector<std::string>{"Vector Test Pass."});
    Child<QPushButton>(&form, "ButtonClose")->click();
    EXPECT_FALSE(form.isVisible());
}

TEST_F(ChipTestForms, IcTestPinsFieldSelectAndAutoFind)
{
    TEditlg form;
    form.ShowIcTest();
    EXPECT_EQ(Child<QLabel>(&form, "LabelName")->text(), "None");
    EXPECT_EQ(form.Editor().PinCount(), 14);
    Enter(Child<QLineEdit>(&form, "MaskEditPins"), "15");
    EXPECT_EQ(ChipTest.Ic.IcPinCount, 14);
    Enter(Child<QLineEdit>(&form, "MaskEditPins"), "4");
    EXPECT_EQ(ChipTest.Ic.IcPinCount, 8);
    EXPECT_EQ(form.Editor().PinCount(), 8);
    EXPECT_EQ(Child<QLineEdit>(&form, "MaskEditPins")->text(), "8");

    Child<QPushButton>(&form, "ButtonFile")->click();
    Child<QPushButton>(&form, "ButtonAutoFind")->click();
    EXPECT_EQ(window.messages, (std::vector<std::string>{"Unable to open \"lg.dat\"!", "Unable to open \"lg.dat\"!"}));
    window.messages.clear();

    WriteLgFile(".7400 14\r\n00H00HGH00H00V\r\n11L11LGL11L11V\r\n");
    TEditLgFile browser;
    form.SetLibraryBrowser(&browser);
    QTimer::singleShot(0, [&] {
        auto* list = Child<QTreeWidget>(&browser, "ListView1");
        ASSERT_EQ(list->topLevelItemCount(), 1);
        EXPECT_EQ(list->topLevelItem(0)->text(1), "14");
        Child<QPushButton>(&browser, "ButtonLoad")->click();
    });
    Child<QPushButton>(&form, "ButtonFile")->click();
    EXPECT_EQ(Child<QLabel>(&form, "LabelName")->text(), "7400");
    EXPECT_EQ(form.Editor().PinCount(), 14);
    EXPECT_EQ(Child<QLineEdit>(&form, "MaskEditPins")->text(), "14");

    module.Socket().InsertCentred(sim::Make7400());
    Child<QPushButton>(&form, "ButtonTest")->click();
    Child<QPushButton>(&form, "ButtonAutoFind")->click();
    EXPECT_EQ(window.messages, (std::vector<std::string>{"Ic Test Pass.", "7400,"}));
}

// Escape closes both test windows, from the vector grid and from each field.
TEST_F(ChipTestForms, EscapeClosesTheTestWindowsFromAnyControl)
{
    Device.DeviceKind = KindPld;
    Device.PackageIndex = 4; // DIP20
    TEditvector vectors;
    TEditlg ic;
    for (VectorTestWindow* form : std::initializer_list<VectorTestWindow*>{&vectors, &ic}) {
        for (const char* control : {"Edit", "MaskEditVcc", "MaskEditDelay"}) {
            SCOPED_TRACE(control);
            if (form == &vectors)
                vectors.ShowVectorTest();
            else
                ic.ShowIcTest();
            ASSERT_TRUE(QTest::qWaitForWindowActive(form));
            QWidget* target = Child<QWidget>(form, control);
            target->setFocus();
            QTest::keyClick(target, Qt::Key_Escape);
            EXPECT_FALSE(form->isVisible()) << form->windowTitle().toStdString();
        }
    }
}

TEST_F(ChipTestForms, LibraryBrowserSavesAndDeletes)
{
    WriteLgFile(".7400 14\r\n00H00HGH00H00V\r\n");
    const std::string vectors = "00L00LGL00L00V";
    auto& list = Buffer.VectorBuffer[kIcTestList];
    std::copy(vectors.begin(), vectors.end(), list.begin());

    TEditLgFile browser;
    std::string asked;
    browser.AskName = [&](QWidget*, std::string& name) {
        asked = name;
        name = "7408";
        return true;
    };
    browser.show();
    Child<QPushButton>(&browser, "ButtonSave")->click();
    EXPECT_EQ(asked, "7400"); // pre-filled with the selected row
    EXPECT_FALSE(browser.isVisible());
    LgLibrary lib;
    ReadLgLibrary(lib);
    ASSERT_EQ(lib.Entries.size(), 2u);
    EXPECT_EQ(GetLgVectors(lib, 1), vectors);

    // An existing name asks first; No keeps the file.
    browser.AskName = [](QWidget*, std::string& name) {
        name = "7400";
        return true;
    };
    browser.show();
    window.answers.push_back(MessageAnswer::No);
    Child<QPushButton>(&browser, "ButtonSave")->click();
    EXPECT_TRUE(browser.isVisible());
    EXPECT_EQ(window.messages.back(), "Name is already existed. Overwrite?");

    window.answers.push_back(MessageAnswer::Yes);
    Child<QPushButton>(&browser, "ButtonDelete")->click();
    EXPECT_EQ(window.messages.back(), "Are you sure?");
    EXPECT_FALSE(browser.isVisible());
    ReadLgLibrary(lib);
    ASSERT_EQ(lib.Entries.size(), 1u);
    EXPECT_EQ(lib.Entries[0].Name, "7408");

    std::fill(list.begin(), list.end(), uint8_t{0});
    browser.show();
    Child<QPushButton>(&browser, "ButtonSave")->click();
    EXPECT_EQ(window.messages.back(), "Buffer is empty!");
    browser.reject();
}

TEST_F(ChipTestForms, GetStringReturnsTheTypedName)
{
    TGetString prompt("Message", "Device Name");
    prompt.SetText("7400");
    EXPECT_EQ(prompt.windowTitle(), "Message");
    EXPECT_EQ(Child<QLabel>(&prompt, "Label1")->text(), "Device Name");
    EXPECT_EQ(prompt.Text(), "7400");
    std::string name = "74";
    QTimer::singleShot(0, [&] {
        for (QWidget* w : QApplication::topLevelWidgets()) {
            if (auto* open = qobject_cast<TGetString*>(w); open && open != &prompt && open->isVisible()) {
                open->findChild<QLineEdit*>("Edit1")->setText("7402");
                open->findChild<QPushButton*>("BitBtnOk")->click();
            }
        }
    });
    EXPECT_TRUE(TGetString::Ask(nullptr, "Message", "Device Name", name));
    EXPECT_EQ(name, "7402");
}

TEST_F(ChipTestForms, RamTestListsTheTypesAndLogsTheResult)
{
    QWidget main;
    main.move(40, 30);
    TRamTest1 dialog(&main);
    auto* types = Child<QListWidget>(&dialog, "ListBox1");
    ASSERT_EQ(types->count(), 11);
    EXPECT_EQ(types->currentRow(), 0);
    EXPECT_EQ(types->item(7)->text(), "SRAM6116(2K*8)");

    // A DRAM: the image serves it at bus level, so the walk is quick.
    module.Socket().InsertCentred(sim::MakeDram("41416"));
    QTimer::singleShot(0, [&] {
        types->setCurrentRow(4);
        Child<QPushButton>(&dialog, "ButtonTest")->click();
        Child<QPushButton>(&dialog, "BitBtnClose")->click();
    });
    EXPECT_EQ(dialog.ShowRamTest(), 1);
    EXPECT_EQ(dialog.pos(), main.pos() + QPoint(320, 100));
    ASSERT_FALSE(Log.Lines.empty());
    EXPECT_EQ(Log.Lines.back(), "Good Memory!");
}

// Every window of the chip tests at the default font and a larger one: every
// caption and list item shows whole (the IC library's entries of the longest
// names it keeps, with their pin counts), no two controls meet, the RAM types
// all show in their list without scrolling, and the window fits a 1024x768
// screen.
class ChipTestTextFit : public ::testing::TestWithParam<double> {
protected:
    ChipTestTextFit()
    {
        Config.LibraryPath = library.Path().string();
        std::ofstream(LgLibraryPath(), std::ios::binary) << ".74HCT40103 16\r\n0000000G0000000V\r\n"
                                                         << ".74LS244 20\r\n000000000G000000000V\r\n"
                                                         << ".7400 14\r\n000000G000000V\r\n";
    }
    ~ChipTestTextFit() override { Config.LibraryPath = libraryPath_; }

    test::ScopedFontScale font{GetParam()};
    test::TempDir library;

private:
    std::string libraryPath_ = Config.LibraryPath;
};

TEST_P(ChipTestTextFit, EveryWindowReadsWholeOnASmallScreen)
{
    struct Window {
        const char* Name;
        std::function<std::unique_ptr<QWidget>()> Make;
        const char* WholeList; ///< a list that shows all its items, or none
    };
    const Window windows[] = {
        {"RAM Test", [] { return std::make_unique<TRamTest1>(); }, "ListBox1"},
        {"vector test", [] { return std::make_unique<TEditvector>(); }, nullptr},
        {"IC test", [] { return std::make_unique<TEditlg>(); }, nullptr},
        {"IC library", [] { return std::make_unique<TEditLgFile>(); }, nullptr},
        {"name prompt", [] { return std::make_unique<TGetString>("Message", "Device Name"); }, nullptr},
    };
    const QRect screen = test::SmallScreenArea(GetParam());
    for (const Window& w : windows) {
        SCOPED_TRACE(w.Name);
        std::unique_ptr<QWidget> window = w.Make();
        window->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
        std::vector<std::string> faults;
        test::CheckControls(window.get(), faults);
        for (const std::string& fault : faults)
            ADD_FAILURE() << fault;
        EXPECT_LE(window->width(), screen.width());
        EXPECT_LE(window->height(), screen.height());
        if (w.WholeList) {
            const auto* list = window->findChild<QListWidget*>(w.WholeList);
            ASSERT_NE(list, nullptr);
            EXPECT_EQ(list->verticalScrollBar()->maximum(), 0);
        }
        // The vector grid reads at the size of the window's other text, each
        // pin's character (the digits of the pin header) apart from the next.
        if (const auto* grid = window->findChild<VectorGrid*>()) {
            EXPECT_GE(QFontInfo(grid->font()).pixelSize(), QFontInfo(window->font()).pixelSize());
            EXPECT_GT(grid->ColumnWidth(), grid->fontMetrics().horizontalAdvance(QLatin1Char('0')));
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Fonts, ChipTestTextFit, ::testing::ValuesIn(test::kFontScales), test::FontScaleName);

} // namespace
} // namespace velora
