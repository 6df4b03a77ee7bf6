// SPDX-License-Identifier: GPL-3.0-or-later
//
// The controls sit where the dialog's fixed layout puts them: the group and the
// two bit buttons at the top, the boot-block buttons below them for devices
// that have boot blocks.
#include "dialogs/protect_form.h"

#include "dialogs/option_controls_form.h"

#include <QButtonGroup>
#include <QGroupBox>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include <iterator>
#include <memory>

namespace velora {

namespace {

// clang-format off
constexpr int GroupLeft = 8, GroupTop = 8, GroupWidth = 105, GroupHeight = 81;
constexpr int BitBtnLeft = 122, OkTop = 16, CloseTop = 56, BitBtnWidth = 81, BitBtnHeight = 25;
// Row n of the boot-block buttons starts at ButtonTop + n * ButtonStep: 98, 124, 150 and 176. With
// a height of 23 that leaves 3 pixels between rows, and the last row ends at 199, inside the
// taller form height of 205.
constexpr int ButtonLeft = 8, ButtonTop = 98, ButtonStep = 26, ButtonWidth = 216, ButtonHeight = 23;
constexpr int OffsetLeft = 320, OffsetTop = 100;
// clang-format on

QPushButton* MakeButton(QWidget* parent, const char* name, const char* text, int left, int top, int width, int height)
{
    auto* button = new QPushButton(text, parent);
    button->setObjectName(name);
    // Push buttons in a QDialog are auto-default unless told otherwise, so one that has the focus
    // would take the Enter key. Turning this off leaves Enter to the button that is made the
    // default explicitly, which is OK.
    button->setAutoDefault(false);
    button->setGeometry(left, top, width, height);
    return button;
}

} // namespace

// logic_ is constructed before this body runs, so the checked item, the visible buttons and the
// form size all come from the values it copied then. Every control is a child of the dialog or of
// the group box and is freed with it.
TOptProtect::TOptProtect(QWidget* parent) : QDialog(parent)
{
    setObjectName("OptProtect");
    setWindowTitle(ProtectCaption);
    setModal(true);

    RadioGroup1 = new QGroupBox(ProtectGroupCaption, this);
    RadioGroup1->setObjectName("RadioGroup1");
    RadioGroup1->setGeometry(GroupLeft, GroupTop, GroupWidth, GroupHeight);
    RadioGroup1Items = new QButtonGroup(RadioGroup1);
    auto* layout = new QVBoxLayout(RadioGroup1);
    for (int i = 0; i < static_cast<int>(std::size(ProtectItems)); ++i) {
        auto* item = new QRadioButton(ProtectItems[i], RadioGroup1);
        item->setObjectName(QString("RadioGroup1Item%1").arg(i));
        // The button id is the index into ProtectItems, which is also the value stored as
        // DataProtectionMode: 0 for Disable, 1 for Enable. BitBtnOkClick relies on this when it
        // passes checkedId() on, so the order of the items must not change alone.
        RadioGroup1Items->addButton(item, i);
        layout->addWidget(item);
    }
    // ProtectIndex() is -1 when the stored mode matches no item; button(-1) then finds nothing and
    // the group opens with no choice made.
    if (QAbstractButton* shown = RadioGroup1Items->button(logic_.ProtectIndex()))
        shown->setChecked(true);

    BitBtnOk = MakeButton(this, "BitBtnOk", "OK", BitBtnLeft, OkTop, BitBtnWidth, BitBtnHeight);
    BitBtnOk->setDefault(true);
    BitBtn2 = MakeButton(this, "BitBtn2", "&Close", BitBtnLeft, CloseTop, BitBtnWidth, BitBtnHeight);
    Button1 = MakeButton(this, "Button1", "Read Boot Block Status", ButtonLeft, ButtonTop, ButtonWidth, ButtonHeight);
    Button2 = MakeButton(this, "Button2", "Activate Lower(First) Boot Block Lockout", ButtonLeft,
                         ButtonTop + ButtonStep, ButtonWidth, ButtonHeight);
    Button3 = MakeButton(this, "Button3", "Activate Upper(Last) Boot Block Lockout", ButtonLeft,
                         ButtonTop + 2 * ButtonStep, ButtonWidth, ButtonHeight);
    Button4 = MakeButton(this, "Button4", "Unlock Boot Block", ButtonLeft, ButtonTop + 3 * ButtonStep, ButtonWidth,
                         ButtonHeight);

    Button4->setVisible(ProtectDialog::UnlockVisible);
    // Uses the same condition as Width() and Height() below, so the buttons show exactly when the
    // form is tall enough to hold them.
    for (QPushButton* b : {Button1, Button2, Button3})
        b->setVisible(logic_.BootButtonsVisible());
    setFixedSize(logic_.Width(), logic_.Height());

    connect(BitBtnOk, &QPushButton::clicked, this, &TOptProtect::BitBtnOkClick);
    connect(BitBtn2, &QPushButton::clicked, this, &TOptProtect::reject);
    connect(Button1, &QPushButton::clicked, this, &TOptProtect::Button1Click);
    connect(Button2, &QPushButton::clicked, this, &TOptProtect::Button2Click);
    connect(Button3, &QPushButton::clicked, this, &TOptProtect::Button3Click);
    connect(Button4, &QPushButton::clicked, this, &TOptProtect::Button4Click);
    FitToText(this);
}

// With no item checked, checkedId() is -1, which Ok ignores, and the dialog still closes.
void TOptProtect::BitBtnOkClick()
{
    logic_.Ok(RadioGroup1Items->checkedId());
    accept();
}

// This and the other boot-block handlers act on the device at once and leave the dialog open, so
// closing it afterwards does not undo them.
void TOptProtect::Button1Click()
{
    logic_.ReadBootStatus();
}

void TOptProtect::Button2Click()
{
    logic_.LockLower();
}

void TOptProtect::Button3Click()
{
    logic_.LockUpper();
}

void TOptProtect::Button4Click()
{
    logic_.Unlock();
}

// The unique_ptr deletes the dialog on return even though it has a parent; deleting a child first
// removes it from its parent, so it is not freed twice. exec() blocks until OK or Close ends the
// dialog.
void TOptProtect::ShowModal(QWidget* mainWindow)
{
    auto dialog = std::make_unique<TOptProtect>(mainWindow);
    if (mainWindow)
        dialog->move(mainWindow->x() + OffsetLeft, mainWindow->y() + OffsetTop);
    dialog->exec();
}

} // namespace velora
