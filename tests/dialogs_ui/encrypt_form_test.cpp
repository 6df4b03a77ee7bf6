// SPDX-License-Identifier: GPL-3.0-or-later
#include "dialogs/encrypt_form.h"

#include "buffer/step_state.h"
#include "core/log.h"
#include "device/device_record.h"
#include "device/encryption_state.h"
#include "link/detect.h"
#include "platform/port_io.h"
#include "shell/program_state.h"
#include "sim/image_registry.h"
#include "sim/mcu/mcu_chip.h"
#include "sim/sim_module.h"
#include "support/fake_window.h"
#include "support/temp_dir.h"

#include <QApplication>
#include <QComboBox>
#include <QFrame>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPushButton>
#include <QToolButton>
#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace velora {
namespace {

// Drives the encryption dialog through its child widgets and checks the global state behind it:
// Encryption, Device and, in one test, a chip on the simulated programmer. Open fills Device
// before it builds the form; the helpers then find controls by object name and send them keys or
// text, and the tests compare the widgets with the globals. Those globals outlive a test, so the
// fixture resets them before and after. File requests go to a callback that records them and
// answers with nextFile, which lets a test script the chosen path.
class EncryptFormTest : public ::testing::Test {
protected:
    EncryptFormTest() { ResetProgramState(); }
    ~EncryptFormTest() override
    {
        // Members are destroyed after this body, so without the explicit reset the form would
        // still be alive while the program state is cleared under it.
        form.reset();
        ResetProgramState();
    }

    void Open(int algorithm, uint8_t subVariant, int encSize = 64)
    {
        // Set before the form exists, so that what it takes from Device while being built or shown
        // is already in place.
        Device.AlgorithmNumber = algorithm;
        Device.SubVariant = subVariant;
        Device.EncSize = encSize;
        Device.PulseCount = 5;
        form = std::make_unique<TEncryption1>();
        // nextFile is read when the form asks, not here, so a test may set it after Open.
        form->SetFileChooser([this](const TEncryption1::FileRequest& request) {
            requests.push_back(request);
            return nextFile;
        });
        form->show();
    }

    template <class T>
    T* Child(const QString& name) const
    {
        T* child = form->findChild<T*>(name);
        // EXPECT, because ASSERT works only in functions returning void; the object name in the
        // message tells which lookup failed.
        EXPECT_NE(child, nullptr) << name.toStdString();
        return child;
    }
    QLineEdit* Row(int r) const { return Child<QLineEdit>(QString("EditHex%1").arg(r)); }

    // Events go straight to `target`, not to the focused widget, so a test decides which row gets
    // a key even after the focus has moved.
    void Key(QWidget* target, int key, const QString& text = {})
    {
        QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier, text);
        QApplication::sendEvent(target, &press);
        QKeyEvent release(QEvent::KeyRelease, key, Qt::NoModifier, text);
        QApplication::sendEvent(target, &release);
    }
    void Type(QWidget* target, const QString& text)
    {
        // The key code is 0 and only the event's text carries the character, so the form has to
        // work from the text.
        for (const QChar c : text)
            Key(target, 0, QString(c));
    }

    /// Types `text` into an option edit and leaves it, as the user does.
    void Enter(const char* edit, const QString& text)
    {
        auto* e = Child<QLineEdit>(edit);
        e->setText(text);
        // setText does not emit editingFinished, and the form reacts to that signal, so it is
        // emitted by hand.
        emit e->editingFinished();
    }

    test::FakeWindow window;
    test::TempDir dir;
    std::unique_ptr<TEncryption1> form;
    std::vector<TEncryption1::FileRequest> requests;
    QString nextFile;
};

TEST_F(EncryptFormTest, PanelsHeightAndLockLevelsFollowTheDevice)
{
    // clang-format off
    const struct { int algorithm; uint8_t subVariant; bool panel3; bool panel4; int height; int secModes; } cases[] = {
        {100, 0x45, true,  false, 345, 3},
        {104, 0x85, false, false, 265, 2},
        {107, 0x80, false, true,  345, 2},
    };
    // clang-format on
    for (const auto& c : cases) {
        Open(c.algorithm, c.subVariant);
        EXPECT_EQ(form->windowTitle(), "Option");
        EXPECT_EQ(Child<QFrame>("Panel3")->isVisible(), c.panel3) << c.algorithm;
        EXPECT_EQ(Child<QFrame>("Panel4")->isVisible(), c.panel4) << c.algorithm;
        // A lower bound only: the dialog may be taller than the listed height.
        EXPECT_GE(form->height(), c.height) << c.algorithm;
        auto* secModes = Child<QComboBox>("ComboBoxSecMode");
        ASSERT_EQ(secModes->count(), c.secModes);
        EXPECT_EQ(secModes->itemText(0), "Lock Bit 1");
        EXPECT_EQ(secModes->itemText(1), "Lock Bits 1,2");
        EXPECT_EQ(secModes->currentIndex(), 1);
    }
    EXPECT_EQ(Child<QComboBox>("ComboBoxEncMode")->itemText(1), "On");
    // The 64 is Open's default encSize, carried from Device into the edit.
    EXPECT_EQ(Child<QLineEdit>("MultiBaseEditEncSize")->text(), "64");
}

TEST_F(EncryptFormTest, TypingEditsTheTableAndTheGrid)
{
    Open(100, 0x45);
    EXPECT_EQ(Row(0)->text(), "FF FF FF FF FF FF FF FF FF FF FF FF FF FF FF FF");
    Type(Row(0), "a");
    // One digit replaces one nibble: "a" typed over the high nibble of FFh gives AFh, and the
    // cursor moves on to column 1, the low nibble.
    EXPECT_EQ(Encryption.EncTable[0], 0xAF);
    EXPECT_TRUE(Row(0)->text().startsWith("AF FF"));
    EXPECT_EQ(Row(0)->cursorPosition(), 1);
    Type(Row(0), "5g:12");
    // "g" and ":" are ignored. "5" completes byte 0 and the cursor skips the space to column 3;
    // "1" and "2" fill byte 1, which leaves it at column 6, the start of byte 2.
    EXPECT_EQ(Encryption.EncTable[0], 0xA5);
    EXPECT_EQ(Encryption.EncTable[1], 0x12);
    EXPECT_EQ(Row(0)->cursorPosition(), 6);

    // Down to the next row, End, and typing runs on into the row below.
    Key(Row(0), Qt::Key_Down);
    EXPECT_EQ(form->focusWidget(), Row(1));
    Key(Row(1), Qt::Key_End);
    Type(Row(1), "0");
    // End puts the cursor on the low nibble of the row's last byte, 16 + 15 = 31, so FFh becomes
    // F0h.
    EXPECT_EQ(Encryption.EncTable[31], 0xF0);
    EXPECT_EQ(Row(2)->cursorPosition(), 0);
    EXPECT_EQ(form->focusWidget(), Row(2));

    // Left from the first column goes to the end of the row above.
    Key(Row(2), Qt::Key_Left);
    EXPECT_EQ(form->focusWidget(), Row(1));
    // Byte n of a row starts at column 3n, so the low nibble of byte 15 is at 15 * 3 + 1 = 46.
    EXPECT_EQ(Row(1)->cursorPosition(), 46);
}

TEST_F(EncryptFormTest, ClickPutsTheCursorOnTheNibble)
{
    Open(100, 0x45);
    // Column 8 is the space after byte 2. The release moves the cursor to column 9, the high
    // nibble of byte 3, where the "7" lands.
    Row(3)->setCursorPosition(8); // on a space, as the click left it
    QMouseEvent release(QEvent::MouseButtonRelease, QPointF(1, 1), QPointF(1, 1), Qt::LeftButton, Qt::NoButton,
                        Qt::NoModifier);
    QApplication::sendEvent(Row(3), &release);
    Type(Row(3), "7");
    EXPECT_EQ(Encryption.EncTable[3 * 16 + 3], 0x7F);

    // Tabbing into the grid lands on its first row, which hands the focus on to
    // the row the cursor is in.
    QKeyEvent tab(QEvent::KeyRelease, Qt::Key_Tab, Qt::NoModifier);
    QApplication::sendEvent(Row(0), &tab);
    EXPECT_EQ(form->focusWidget(), Row(3));
    EXPECT_EQ(Row(3)->cursorPosition(), 10);
}

TEST_F(EncryptFormTest, OptionEditsAreClampedWhenLeft)
{
    Open(100, 0x45);
    Enter("MultiBaseEditEncSize", "200");
    // The table size is capped at 128 and, below, the pulse count is raised to at least 5; both
    // edits then show the corrected value.
    EXPECT_EQ(Device.EncSize, 128);
    EXPECT_EQ(Child<QLineEdit>("MultiBaseEditEncSize")->text(), "128");
    Enter("MultiBaseEditPulseCount", "3");
    EXPECT_EQ(Device.PulseCount, 5);
    EXPECT_EQ(Child<QLineEdit>("MultiBaseEditPulseCount")->text(), "5");

    Child<QToolButton>("UpDown1Down")->click();
    // One click down takes the size from 128 to 96, a step of 32, while the pulse count moves by
    // one.
    EXPECT_EQ(Device.EncSize, 96);
    Child<QToolButton>("UpDown2Up")->click();
    EXPECT_EQ(Device.PulseCount, 6);

    Enter("MultiBaseEditOptionRegister", "c3");
    EXPECT_EQ(Encryption.OptionRegister, 0xC3);
    EXPECT_EQ(Child<QLineEdit>("MultiBaseEditOptionRegister")->text(), "C3");

    auto* encMode = Child<QComboBox>("ComboBoxEncMode");
    encMode->setCurrentIndex(1);
    // setCurrentIndex does not emit activated, which Qt sends only for a user's choice.
    emit encMode->activated(1);
    EXPECT_EQ(Encryption.EncMode, 1);
}

TEST_F(EncryptFormTest, SaveAndLoadGoThroughTheFileDialog)
{
    Open(173, 0x85, 32);
    // Sixteen digits fill bytes 0 to 7 with 01h to EFh; byte 8 onwards stays FFh.
    Type(Row(0), "0123456789abcdef");
    nextFile = QString::fromStdString(dir.File("table.enc"));
    Child<QPushButton>("ButtonSave")->click();
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests[0].Title, "Save Encryption File");
    EXPECT_EQ(requests[0].Filter, "Encryption File(*.enc)|*.enc");
    EXPECT_EQ(requests[0].DefaultSuffix, "enc");
    EXPECT_TRUE(requests[0].Save);
    const std::vector<uint8_t> saved = test::ReadFileBytes(dir.File("table.enc"));
    ASSERT_EQ(saved.size(), 32u);
    EXPECT_EQ(saved[0], 0x01);
    EXPECT_EQ(saved[7], 0xEF);
    EXPECT_EQ(saved[8], 0xFF);

    // Cleared so that the values checked below can only come from the file, and so that byte 32
    // shows where loading stops.
    Encryption.EncTable.fill(0x00);
    Child<QPushButton>("ButtonLoad")->click();
    ASSERT_EQ(requests.size(), 2u);
    EXPECT_EQ(requests[1].Title, "Open Encryption File");
    EXPECT_FALSE(requests[1].Save);
    EXPECT_EQ(Encryption.EncTable[0], 0x01);
    EXPECT_EQ(Encryption.EncTable[31], 0xFF);
    EXPECT_EQ(Encryption.EncTable[32], 0x00); // beyond EncSize
    EXPECT_TRUE(Row(0)->text().startsWith("01 23 45 67 89 AB CD EF FF"));

    // A cancelled dialog does nothing.
    nextFile.clear();
    Encryption.EncTable[0] = 0x55;
    Child<QPushButton>("ButtonLoad")->click();
    EXPECT_EQ(Encryption.EncTable[0], 0x55);
}

TEST_F(EncryptFormTest, ProgramAndReadButtonsReachTheChip)
{
    sim::SimModule module;
    InstallPort(&module);
    // Declared after `module`, so it is destroyed first and the port is uninstalled while the
    // module still exists, also when an ASSERT leaves the test early.
    struct PortGuard {
        ~PortGuard() { InstallPort(nullptr); }
    } guard;
    ASSERT_EQ(DetectProgrammer(DetectQuiet), 1);
    module.LoadImage(sim::CreateImage(sim::TaggedImage("mcu51-opt")));
    auto* chip = static_cast<sim::Mcu51Chip*>(module.Socket().InsertCentred(sim::CreateMcu51Chip(100)));
    Device.PackageIndex = 26;
    Device.Vccp = 500;
    Device.Vpp = 1275;
    Step.StepVcc = 50;
    Open(100, 0x45);

    Enter("MultiBaseEditOptionRegister", "3C");
    Child<QPushButton>("ButtonProgram")->click();
    EXPECT_EQ(chip->OptionRegister(), 0x3C);
    // Overwrites the edit and the stored value, so the 3C shown after Read must have come from the
    // chip.
    Enter("MultiBaseEditOptionRegister", "00");
    Child<QPushButton>("ButtonRead")->click();
    EXPECT_EQ(Child<QLineEdit>("MultiBaseEditOptionRegister")->text(), "3C");
    EXPECT_EQ(Encryption.OptionRegisterResult, 1);
    EXPECT_TRUE(module.Socket().Hazards().empty()) << module.Socket().DescribeHazards();
}

TEST_F(EncryptFormTest, CloseButtonClosesTheDialog)
{
    Open(104, 0x85, 16);
    Child<QPushButton>("BitBtn1")->click();
    EXPECT_FALSE(form->isVisible());
    EXPECT_EQ(Device.EncSize, 16); // untouched settings keep their values
}

} // namespace
} // namespace velora
