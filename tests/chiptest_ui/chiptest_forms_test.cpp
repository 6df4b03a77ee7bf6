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
#include "dialogs/on_screen_form.h"
#include "mklib/library_writer.h"
#include "sim/chiptest/dram_chip.h"
#include "sim/logic/logic_chips.h"
#include "support/program_fixture.h"
#include "support/temp_dir.h"
#include "support/temp_library.h"
#include "support/text_fit.h"
#include "support/press_letter.h"
#include "support/when_modal.h"

#include <QApplication>
#include <QComboBox>
#include <QFontInfo>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <QTreeWidget>
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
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

// A chip that only watches: whether the program switched its supply onto its
// Vcc and ground pins, the highest supply it then had, and, while it was last
// powered, the level pin 1 was left at and when pin 2 rose.
class SupplyProbe final : public sim::SimChip {
public:
    SupplyProbe(int pins, int vccPin, int gndPin) : SimChip(pins, {vccPin}, {gndPin}), vcc_(vccPin), gnd_(gndPin) {}
    const char* Name() const override { return "probe"; }

    void Sense(const sim::ChipView& view) override
    {
        const bool powered = view.Supplied(vcc_) && view.Grounded(gnd_);
        if (powered && !poweredNow_)
            pin2Rises_.clear();
        poweredNow_ = powered;
        if (!powered)
            return;
        Powered = true;
        SupplyMv = std::max(SupplyMv, view.SupplyMillivolts());
        Pin1High = view.Level(1);
        if (const bool high = view.Level(2); high && !pin2High_)
            pin2Rises_.push_back(view.NowNs());
        pin2High_ = view.Level(2);
    }
    /// Between the last two rises of pin 2 (ms), -1 when it rose less often.
    double LastRisesApartMs() const
    {
        const size_t n = pin2Rises_.size();
        return n < 2 ? -1.0 : static_cast<double>(pin2Rises_[n - 1] - pin2Rises_[n - 2]) / 1e6;
    }

    bool Powered = false;
    int32_t SupplyMv = 0;
    bool Pin1High = false;

private:
    int vcc_;
    int gnd_;
    bool poweredNow_ = false;
    bool pin2High_ = false;
    std::vector<uint64_t> pin2Rises_; ///< virtual time
};

// A chip-test window with a value typed into one of its edits (or a choice made
// in a list with the keyboard), without leaving it, and then one of its buttons
// pressed: by its letter (Alt and the letter, which moves no focus), or by a
// click on an up-down arrow (which takes no focus either), or the window closed
// with Escape. The run the button starts, or the next run after the window
// closed, takes what the edit showed.
enum class ChipTestWindow { VectorTest, IcTest, RamTest, IcLibrary };

struct TypedCase {
    const char* Label;
    ChipTestWindow Window;
    const char* Control;
    /// Typed over the edit's text; for a list, a key.
    const char* Keys;
    Qt::Key ListKey;
    /// Alt and this letter; 0: `Click` is clicked, or else Escape closes the window.
    char Letter;
    const char* Click;
    /// What the run saw: the supply (mV), the delay between the two vectors
    /// (ms), the level the X pin was left at (the rows of Select, of the RAM
    /// test and of the library check what those did).
    int32_t VccMv;
    int DelayMs;
    bool XHigh;
};

void PrintTo(const TypedCase& c, std::ostream* os)
{
    *os << c.Label;
}

// Vcc 5.0 V, no delay and X high before anything is typed; the IC test with 16
// pins where the case types its pin count, else with 14.
// clang-format off
const TypedCase kTypedCases[] = {
    {"VectorTestVcc",      ChipTestWindow::VectorTest, "MaskEditVcc",    "4.0", Qt::Key_unknown, 't', nullptr,         4000,  0, true},
    {"VectorTestDelay",    ChipTestWindow::VectorTest, "MaskEditDelay",  "40",  Qt::Key_unknown, 't', nullptr,         5000, 40, true},
    {"VectorTestXValue",   ChipTestWindow::VectorTest, "ComboBoxXvalue", "",    Qt::Key_Up,      't', nullptr,         5000,  0, false},
    {"VectorTestClose",    ChipTestWindow::VectorTest, "MaskEditVcc",    "4.0", Qt::Key_unknown, 'c', nullptr,         4000,  0, true},
    {"VectorTestEscape",   ChipTestWindow::VectorTest, "MaskEditDelay",  "40",  Qt::Key_unknown, 0,   nullptr,         5000, 40, true},
    {"VectorTestVccArrow", ChipTestWindow::VectorTest, "MaskEditVcc",    "4.0", Qt::Key_unknown, 0,   "UpDownVccUp",   4100,  0, true},
    {"VectorTestDelayArrow", ChipTestWindow::VectorTest, "MaskEditDelay", "40", Qt::Key_unknown, 0,   "UpDownDelayDown", 5000, 39, true},
    {"IcTestVcc",          ChipTestWindow::IcTest,     "MaskEditVcc",    "4.0", Qt::Key_unknown, 't', nullptr,         4000,  0, true},
    {"IcTestDelay",        ChipTestWindow::IcTest,     "MaskEditDelay",  "40",  Qt::Key_unknown, 't', nullptr,         5000, 40, true},
    {"IcTestPins",         ChipTestWindow::IcTest,     "MaskEditPins",   "14",  Qt::Key_unknown, 't', nullptr,         5000,  0, true},
    {"IcTestClose",        ChipTestWindow::IcTest,     "MaskEditPins",   "14",  Qt::Key_unknown, 'c', nullptr,         5000,  0, true},
    {"AutoFindVcc",        ChipTestWindow::IcTest,     "MaskEditVcc",    "4.0", Qt::Key_unknown, 'a', nullptr,         4000,  0, true},
    {"AutoFindDelay",      ChipTestWindow::IcTest,     "MaskEditDelay",  "40",  Qt::Key_unknown, 'a', nullptr,         5000, 40, true},
    // Select opens the library, whose Save writes the IC list with the pins.
    {"SelectPins",         ChipTestWindow::IcTest,     "MaskEditPins",   "14",  Qt::Key_unknown, 's', nullptr,         0,     0, true},
    // The RAM type picked: the DRAM in the socket passes as itself only.
    {"RamTestType",        ChipTestWindow::RamTest,    "ListBox1",       "",    Qt::Key_Down,    't', nullptr,         0,     0, true},
    // The library entry picked is the one loaded.
    {"LibraryEntry",       ChipTestWindow::IcLibrary,  "ListView1",      "",    Qt::Key_Down,    'l', nullptr,         0,     0, true},
};
// clang-format on

class TypedTest : public ChipTestForms, public ::testing::WithParamInterface<TypedCase> {
protected:

    // Focuses `control` (an edit as a click does, a list as Tab does, keeping
    // its current row), and types the case's keys into it.
    static void TypeInto(QWidget* window, QWidget* control, const TypedCase& c)
    {
        if (qobject_cast<QAbstractItemView*>(control))
            control->setFocus(Qt::TabFocusReason);
        else
            QTest::mouseClick(window->windowHandle(), Qt::LeftButton, {},
                              control->mapTo(window, control->rect().center()));
        if (QWidget* popup = QApplication::activePopupWidget())
            QTest::keyClick(popup->windowHandle(), Qt::Key_Escape); // the list the click opened
        ASSERT_TRUE(test::Eventually([control] { return control->hasFocus(); })) << c.Control;
        if (auto* edit = qobject_cast<QLineEdit*>(control)) {
            edit->selectAll();
            for (const QChar key : QString(c.Keys))
                QTest::keyClick(window->windowHandle(), key.toLatin1());
            ASSERT_TRUE(edit->text().startsWith(c.Keys)) << edit->text().toStdString();
        } else {
            QTest::keyClick(window->windowHandle(), c.ListKey);
        }
    }

    // Presses the case's button, or closes the window with Escape.
    static void Press(QWidget* window, QWidget* control, const TypedCase& c)
    {
        if (c.Click) {
            auto* arrow = Child<QToolButton>(window, c.Click);
            QTest::mouseClick(arrow, Qt::LeftButton);
        } else if (c.Letter == 0) {
            QTest::keyClick(window->windowHandle(), Qt::Key_Escape);
            EXPECT_FALSE(window->isVisible());
        } else {
            ASSERT_TRUE(test::PressByLetter(window, c.Letter));
            if (window->isVisible())
                EXPECT_EQ(window->focusWidget(), control);
        }
    }
};

TEST_P(TypedTest, AButtonTakesWhatTheEditsShowHoweverItIsPressed)
{
    const TypedCase& c = GetParam();
    // Two vectors: pin 1 low, then at the X value, and a clock pulse on pin 2
    // in each; ground and Vcc where the package (vector test) or the vectors
    // (IC test) have them.
    const bool ic = c.Window == ChipTestWindow::IcTest;
    const std::string icVectors = "0CNNNNGNNNNNNVXCNNNNGNNNNNNV";
    const std::string vectors = ic ? icVectors : "0CNNNNNNNGNNNNNNNNNVXCNNNNNNNGNNNNNNNNNV";
    std::copy(vectors.begin(), vectors.end(), Buffer.VectorBuffer[ic ? kIcTestList : kVectorTestList].begin());
    // The IC test's pin count before the user types another.
    ChipTest.Ic.IcPinCount = std::string_view(c.Control) == "MaskEditPins" ? 16 : 14;
    Device.DeviceKind = KindPld;
    Device.PackageIndex = 4; // DIP20
    // Auto Find runs the 7400's vectors on the probe (which fail) before the probe's.
    WriteLgFile(".7400 14\r\n00H00HGH00H00V\r\n.PROBE 14\r\n" + icVectors.substr(0, 14) + "\r\n" +
                icVectors.substr(14, 14) + "\r\n");
    auto* probe = static_cast<SupplyProbe*>(module.Socket().InsertCentred(
        ic ? std::make_unique<SupplyProbe>(14, 14, 7) : std::make_unique<SupplyProbe>(20, 20, 10)));

    std::unique_ptr<QDialog> window;
    TEditLgFile browser;
    browser.AskName = [](QWidget*, std::string& name) {
        name = "SAVED";
        return true;
    };
    switch (c.Window) {
    case ChipTestWindow::VectorTest: window = std::make_unique<TEditvector>(); break;
    case ChipTestWindow::IcTest: {
        auto ic = std::make_unique<TEditlg>();
        ic->SetLibraryBrowser(&browser);
        window = std::move(ic);
        break;
    }
    case ChipTestWindow::RamTest:
        module.Socket().InsertCentred(sim::MakeDram("41416"));
        window = std::make_unique<TRamTest1>();
        Child<QListWidget>(window.get(), "ListBox1")->setCurrentRow(3); // the DRAM41416's row is the next
        break;
    case ChipTestWindow::IcLibrary: window = std::make_unique<TEditLgFile>(); break;
    }
    window->show();
    window->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
    QWidget* control = Child<QWidget>(window.get(), c.Control);
    ASSERT_NO_FATAL_FAILURE(TypeInto(window.get(), control, c));
    if (c.Letter == 's')
        test::WhenModal<TEditLgFile>([](TEditLgFile* library) { Child<QPushButton>(library, "ButtonSave")->click(); });
    ASSERT_NO_FATAL_FAILURE(Press(window.get(), control, c));
    if (!window->isVisible() && c.Window != ChipTestWindow::IcLibrary) {
        // Closed: the next run takes the settings it closed with.
        window->show();
        Child<QPushButton>(window.get(), "ButtonTest")->click();
    } else if (c.Click) {
        Child<QPushButton>(window.get(), "ButtonTest")->click();
    }

    switch (c.Window) {
    case ChipTestWindow::RamTest:
        ASSERT_FALSE(Log.Lines.empty());
        EXPECT_EQ(Log.Lines.back(), "Good Memory!");
        return;
    case ChipTestWindow::IcLibrary: EXPECT_EQ(ChipTest.Ic.IcName, "PROBE"); return;
    default: break;
    }
    if (c.Letter == 's') {
        LgLibrary library;
        ReadLgLibrary(library);
        const int saved = FindLgEntry(library, "SAVED");
        ASSERT_GE(saved, 0);
        EXPECT_EQ(library.Entries[static_cast<size_t>(saved)].PinCount, 14);
        return;
    }
    ASSERT_TRUE(probe->Powered) << "the run did not power the chip on its pins";
    EXPECT_NEAR(probe->SupplyMv, c.VccMv, 150);
    EXPECT_GE(probe->LastRisesApartMs(), c.DelayMs);
    EXPECT_LT(probe->LastRisesApartMs(), c.DelayMs + 3);
    EXPECT_EQ(probe->Pin1High, c.XHigh);
}

INSTANTIATE_TEST_SUITE_P(ChipTestWindows, TypedTest, ::testing::ValuesIn(kTypedCases),
                         [](const ::testing::TestParamInfo<TypedCase>& param) { return param.param.Label; });

// Return in a control of a chip-test window starts nothing the control does
// not plainly ask for: no test, no library write, no other window. It takes
// what an edit shows and the window stays open; in the IC library's list it
// loads the entry as a double click does, and in the name prompt's field it
// gives the name, as OK does. On a button that has the focus it presses that
// button or none, never another one.
TEST_F(ChipTestForms, ReturnStartsOnlyWhatTheControlAsksFor)
{
    Device.DeviceKind = KindPld;
    Device.PackageIndex = 4; // DIP20
    const std::string lgFile = ".7400 14\r\n00H00HGH00H00V\r\n.7402 14\r\n00L00LGL00L00V\r\n";
    WriteLgFile(lgFile);
    struct Window {
        const char* Name;
        std::function<std::unique_ptr<QDialog>()> Make;
        /// The field whose Return presses a button, and that button.
        const char* Field;
        const char* Presses;
    };
    const Window windows[] = {
        {"vector test", [] { return std::make_unique<TEditvector>(); }, nullptr, nullptr},
        {"IC test", [] { return std::make_unique<TEditlg>(); }, nullptr, nullptr},
        {"RAM test", [] { return std::make_unique<TRamTest1>(); }, nullptr, nullptr},
        {"IC library",
         [] {
             auto browser = std::make_unique<TEditLgFile>();
             browser->AskName = [](QWidget*, std::string&) { return false; };
             return browser;
         },
         "ListView1", "ButtonLoad"},
        {"name prompt", [] { return std::make_unique<TGetString>("Message", "Device Name"); }, "Edit1", "BitBtnOk"},
    };
    for (const Window& w : windows) {
        // The controls Tab reaches, by name.
        std::vector<QString> controls;
        {
            const std::unique_ptr<QDialog> form = w.Make();
            form->show();
            for (QWidget* c = form->nextInFocusChain(); c != form.get(); c = c->nextInFocusChain())
                if (c->window() == form.get() && c->isVisible() && c->isEnabled() && (c->focusPolicy() & Qt::TabFocus))
                    controls.push_back(c->objectName());
        }
        EXPECT_GE(controls.size(), 2u) << w.Name;
        for (const QString& name : controls) {
            SCOPED_TRACE(std::string(w.Name) + ": " + name.toStdString());
            ASSERT_FALSE(name.isEmpty());
            const std::unique_ptr<QDialog> form = w.Make();
            form->show();
            form->activateWindow();
            ASSERT_TRUE(QTest::qWaitForWindowActive(form.get()));
            QWidget* control = Child<QWidget>(form.get(), name.toLatin1().constData());
            control->setFocus(Qt::TabFocusReason);
            ASSERT_TRUE(control->hasFocus());
            std::vector<std::pair<QPushButton*, std::unique_ptr<QSignalSpy>>> pressed;
            for (QPushButton* button : form->findChildren<QPushButton*>())
                pressed.emplace_back(button, std::make_unique<QSignalSpy>(button, &QAbstractButton::clicked));
            window.messages.clear();
            Log.Lines.clear();
            ChipTest.Ic.IcName = "None";
            window.answers.assign(4, MessageAnswer::No);

            QTest::keyClick(form->windowHandle(), Qt::Key_Return);
            QTest::qWait(20);

            const bool field = !qobject_cast<QAbstractButton*>(control);
            const bool presses = field && w.Field && name == w.Field;
            for (const auto& [button, spy] : pressed) {
                const bool may = presses ? button->objectName() == w.Presses : button == control;
                if (!may)
                    EXPECT_TRUE(spy->isEmpty()) << button->objectName().toStdString() << " was pressed";
            }
            std::ifstream in(LgLibraryPath(), std::ios::binary);
            EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), lgFile);
            if (field) {
                EXPECT_EQ(form->isVisible(), !presses);
                EXPECT_TRUE(window.messages.empty()) << window.messages.front();
                EXPECT_TRUE(Log.Lines.empty()) << Log.Lines.front();
                const bool loads = presses && std::string_view(w.Presses) == "ButtonLoad";
                EXPECT_EQ(ChipTest.Ic.IcName, loads ? "7400" : "None");
            }
        }
    }
}

// Every window of the chip tests at the default font and a larger one, placed
// on a 1024x768 screen as every window is placed as it shows, under a window
// manager that frames it with a title bar: it lies wholly on the screen, title
// bar and borders included, every caption and list item shows whole (the IC
// library's entries of the longest names it keeps, with their pin counts), no
// two controls meet, and the RAM types all show in their list without
// scrolling.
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
    // Away from the edge of the offscreen platform's screen, where that
    // platform moves a window to keep a frame of its own on the screen.
    const QRect screen = test::SmallScreenArea(GetParam()).translated(10, 10);
    for (const Window& w : windows) {
        SCOPED_TRACE(w.Name);
        std::unique_ptr<QWidget> window = w.Make();
        window->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
        WindowsOnScreen::PlaceIn(window.get(), screen, test::kTitleBarFrame);
        QApplication::processEvents();
        const QRect framed = window->geometry() + test::kTitleBarFrame;
        EXPECT_TRUE(screen.contains(framed))
            << "framed " << framed.width() << "x" << framed.height() << " at " << framed.x() << "," << framed.y()
            << " on a screen of " << screen.width() << "x" << screen.height();
        std::vector<std::string> faults;
        test::CheckControls(window.get(), faults);
        for (const std::string& fault : faults)
            ADD_FAILURE() << fault;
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
