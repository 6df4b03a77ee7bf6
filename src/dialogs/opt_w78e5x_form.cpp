// SPDX-License-Identifier: GPL-3.0-or-later
#include "dialogs/opt_w78e5x_form.h"

#include "dialogs/flash_mcu_options.h"
#include "dialogs/option_controls_form.h"

#include <QComboBox>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>

namespace velora {

namespace {

// clang-format off
constexpr int ClientWidth  = 244;
constexpr int ClientHeight = 98;
constexpr QRect LockBitLabel(8, 15, 76, 17), LockBitBox(88, 12, 73, 21);
constexpr QRect MovExecLabel(8, 47, 76, 17), MovExecBox(88, 44, 73, 21);
constexpr QRect ProgramPlace(168, 8, 69, 25), ClosePlace(168, 64, 69, 25);
// clang-format on

} // namespace

TOptW78E5x1::TOptW78E5x1(QWidget* parent) : QDialog(parent)
{
    setObjectName("OptW78E5x1");
    setWindowTitle("Option");
    setModal(true);
    setFixedSize(ClientWidth, ClientHeight);

    // Each box is created before its label, since the label needs the box as its buddy for the
    // accelerator.
    ComboBoxLockBit = MakeListBox(this, "ComboBoxLockBit", W78E5xOptionItems, LockBitBox);
    Label1 = MakeBuddyLabel(this, "Label1", "&Lock Bit", ComboBoxLockBit, LockBitLabel);
    ComboBoxMovExec = MakeListBox(this, "ComboBoxMovExec", W78E5xOptionItems, MovExecBox);
    Label2 = MakeBuddyLabel(this, "Label2", "&MOV execute", ComboBoxMovExec, MovExecLabel);
    ButtonProgram = MakeButton(this, "ButtonProgram", "&Program Option Bits", ProgramPlace);
    BitBtn1 = MakeButton(this, "BitBtn1", "&Close", ClosePlace);

    OnExit::Watch(ComboBoxLockBit, [this] { Change(); });
    OnExit::Watch(ComboBoxMovExec, [this] { Change(); });
    connect(ButtonProgram, &QPushButton::clicked, this, &TOptW78E5x1::ButtonProgramClick);
    // Pressing the button by its letter does not move the focus, so the focused box is made to
    // hand over its choice before the dialog closes.
    connect(BitBtn1, &QPushButton::clicked, this, [this] {
        OnExit::LeaveFocused(this);
        accept();
    });

    // Filling the boxes does not trigger Change, because the watchers react to lost focus and not
    // to a new index.
    ShowW78E5xOptionValues();
    FitToText(this);
}

void TOptW78E5x1::keyPressEvent(QKeyEvent* event)
{
    // QDialog would reject on Escape and so bypass the handler of "&Close"; other keys keep their
    // usual effect.
    if (event->key() == Qt::Key_Escape)
        return;
    QDialog::keyPressEvent(event);
}

void TOptW78E5x1::ShowW78E5xOptionValues()
{
    // The qualifier picks the free function that supplies the values; the bare name would find
    // this method instead.
    const W78E5xOptionValues v = velora::ShowW78E5xOptionValues();
    // A value past the end of the list shows as a blank box: with two entries, 0 and 1 select a
    // row and 2 gives -1.
    ComboBoxLockBit->setCurrentIndex(v.LockBit < ComboBoxLockBit->count() ? v.LockBit : -1);
    ComboBoxMovExec->setCurrentIndex(v.MovExec < ComboBoxMovExec->count() ? v.MovExec : -1);
}

void TOptW78E5x1::Change()
{
    // Both choices go over together whichever box was left, and a blank box is passed as -1.
    W78E5xOptionChange({ComboBoxLockBit->currentIndex(), ComboBoxMovExec->currentIndex()});
}

void TOptW78E5x1::ButtonProgramClick()
{
    // Must come before programming, so that a choice still in the focused box is included.
    OnExit::LeaveFocused(this);
    W78E5xOptionProgram();
}

void TOptW78E5x1::ShowModal(QWidget* mainWindow)
{
    RunOptionForm<TOptW78E5x1>(mainWindow);
}

} // namespace velora
