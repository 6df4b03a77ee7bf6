// SPDX-License-Identifier: GPL-3.0-or-later
//
// The controls sit where the dialog's fixed layout puts them (client area 193 by
// 248, 247 for TOpt24Fxxx). TOpt25xxx has both groups in one place and shows the
// one its device uses.
#include "dialogs/block_protect_form.h"

#include "dialogs/option_controls_form.h"

#include <QButtonGroup>
#include <QComboBox>
#include <QEvent>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include <memory>

namespace velora {

namespace {

// clang-format off
constexpr int ClientWidth = 193;
constexpr int GroupLeft = 8, GroupTop = 8, GroupWidth = 177, GroupHeight = 129;
constexpr int LabelLeft = 16, LabelTop = 146, LabelWidth = 52, LabelHeight = 17;
constexpr int ComboLeft = 72, ComboTop = 142, ComboWidth = 105, ComboHeight = 22;
constexpr int ButtonLeft = 8, Button1Top = 170, Button2Top = 195, ButtonWidth = 177, ButtonHeight = 23;
constexpr int CloseLeft = 56, CloseTop = 221, CloseWidth = 81, CloseHeight = 23;
constexpr int OffsetLeft = 320, OffsetTop = 100;
// The order matters: an item's index is the value stored for the pin, 0 for "Low" and 1 for "Hi".
constexpr const char* PinItems[] = {"Low", "Hi"};
// clang-format on

int Checked(const QButtonGroup* group)
{
    // -1 stands for no choice, whether the group is missing or has no button checked; StoreChoice
    // leaves the setting alone for it.
    return group ? group->checkedId() : -1;
}

void Check(QButtonGroup* group, int index)
{
    if (!group)
        return;
    // An index without a button, such as -1 for a stored value outside the list, gives null here
    // and falls through to clearing the group.
    if (QAbstractButton* button = group->button(index)) {
        button->setChecked(true);
        return;
    }
    // Nothing chosen: clear the group.
    group->setExclusive(false);
    // An exclusive group does not let its checked button be unchecked, so exclusiveness is off
    // during this loop and restored afterwards.
    for (QAbstractButton* b : group->buttons())
        b->setChecked(false);
    group->setExclusive(true);
}

} // namespace

BlockProtectForm::BlockProtectForm(BlockProtectDevice device, const char* objectName, int clientHeight, QWidget* parent)
    : QDialog(parent),
      logic_(device)
{
    setObjectName(objectName);
    setWindowTitle(BlockProtectCaption);
    setModal(true);
    setFixedSize(ClientWidth, clientHeight);

    const bool spi = device == BlockProtectDevice::Spi25xxx;
    LabelPin = new QLabel(logic_.PinEnableLabel(), this);
    LabelPin->setObjectName(device == BlockProtectDevice::TwoWire24Fxxx ? "LabelPpen" : "LabelWpen");
    // The label has the room up to the list beside it.
    LabelPin->setGeometry(LabelLeft, LabelTop, LabelWidth, LabelHeight);
    // Only the 25xxx window gets this group. In the others both RadioGroup2 pointers stay null,
    // which the constructor and ShowStored test before using them.
    if (spi)
        RadioGroup2 = MakeGroup("RadioGroup2", BlockProtectDialog::BlockItems(device, true), RadioGroup2Items);
    RadioGroup1 = MakeGroup("RadioGroup1", BlockProtectDialog::BlockItems(device, false), RadioGroup1Items);

    BitBtn1 = new QPushButton("&Close", this);
    BitBtn1->setObjectName("BitBtn1");
    // Push buttons in a QDialog are auto-default unless told otherwise, and Return could then
    // press one. This is turned off for all three buttons, so Return in the list does not start a
    // register access.
    BitBtn1->setAutoDefault(false);
    BitBtn1->setGeometry(CloseLeft, CloseTop, CloseWidth, CloseHeight);

    ComboBoxPin = new QComboBox(this);
    ComboBoxPin->setObjectName(device == BlockProtectDevice::TwoWire24Fxxx ? "ComboBoxPpen" : "ComboBoxWpen");
    for (const char* item : PinItems)
        ComboBoxPin->addItem(item);
    ComboBoxPin->setGeometry(ComboLeft, ComboTop, ComboWidth, ComboHeight);
    // The list and the radio buttons report their focus changes to eventFilter, which stores the
    // choice; no change signal is connected for that.
    ComboBoxPin->installEventFilter(this);

    Button1 = new QPushButton("Read Status Register", this);
    Button1->setObjectName("Button1");
    Button1->setAutoDefault(false);
    Button1->setGeometry(ButtonLeft, Button1Top, ButtonWidth, ButtonHeight);
    Button2 = new QPushButton("Program Status Register", this);
    Button2->setObjectName("Button2");
    Button2->setAutoDefault(false);
    Button2->setGeometry(ButtonLeft, Button2Top, ButtonWidth, ButtonHeight);

    LabelPin->setEnabled(logic_.PinEnableEnabled());
    ComboBoxPin->setEnabled(logic_.PinEnableEnabled());
    if (RadioGroup2) {
        // Both groups occupy the same rectangle, so exactly one of them may be visible.
        RadioGroup2->setVisible(logic_.EightChoices());
        RadioGroup1->setVisible(!logic_.EightChoices());
    }
    ShowStored();

    // Closing by the button takes the same path as Escape, through reject, so the choice is stored
    // either way.
    connect(BitBtn1, &QPushButton::clicked, this, &BlockProtectForm::reject);
    connect(Button1, &QPushButton::clicked, this, &BlockProtectForm::Button1Click);
    connect(Button2, &QPushButton::clicked, this, &BlockProtectForm::Button2Click);
    FitToText(this);
}

// Creates the box and one radio button per item, and hands the button group back through
// `buttons`. The box is the group's parent and frees it.
QGroupBox* BlockProtectForm::MakeGroup(const char* name, std::span<const char* const> items, QButtonGroup*& buttons)
{
    auto* group = new QGroupBox("Block Protect", this);
    group->setObjectName(name);
    group->setGeometry(GroupLeft, GroupTop, GroupWidth, GroupHeight);
    buttons = new QButtonGroup(group);
    auto* layout = new QVBoxLayout(group);
    layout->setContentsMargins(8, 2, 8, 2);
    layout->setSpacing(0);
    for (size_t i = 0; i < items.size(); ++i) {
        auto* button = new QRadioButton(items[i], group);
        button->setObjectName(QString("%1Item%2").arg(name).arg(i));
        button->installEventFilter(this);
        // The id is the item's index and so the value that is stored; checkedId can go to
        // StoreChoice without translation.
        buttons->addButton(button, static_cast<int>(i));
        layout->addWidget(button);
    }
    layout->addStretch();
    return group;
}

// The group's stored index: TOpt25xxx's RadioGroup2 holds the setting, and
// RadioGroup1 the index RadioGroup2 then holds, where it has one.
void BlockProtectForm::ShowStored()
{
    if (RadioGroup2Items)
        Check(RadioGroup2Items, logic_.BlockIndex(8));
    // A setting of 5 checks the sixth button of RadioGroup2 but has no place among four items, so
    // RadioGroup1 is cleared.
    Check(RadioGroup1Items, logic_.BlockIndex(4));
    ComboBoxPin->setCurrentIndex(logic_.PinIndex());
}

// Reads the group that the device uses, not the hidden one, and stores it together with the pin
// choice. Nothing is sent to the chip here.
void BlockProtectForm::RadioGroup1Click()
{
    const int block = logic_.EightChoices() ? Checked(RadioGroup2Items) : Checked(RadioGroup1Items);
    logic_.StoreChoice(block, ComboBoxPin->currentIndex());
}

bool BlockProtectForm::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::FocusOut) {
        // Moving between the buttons of one group does not leave the group.
        auto* next = focusWidget();
        auto* from = qobject_cast<QWidget*>(watched);
        // A move counts as inside the group only if the focus goes to another radio button with
        // the same parent. If the focus widget is still the one losing the focus, as when another
        // window is activated, the choice is stored.
        const bool sameGroup = from && next && next != from && next->parentWidget() == from->parentWidget() &&
                               qobject_cast<QRadioButton*>(next);
        if (!sameGroup)
            RadioGroup1Click();
    }
    // The event is passed on, so the control still handles its own loss of focus.
    return QDialog::eventFilter(watched, event);
}

void BlockProtectForm::Button1Click()
{
    // Stores what is on screen first, so that after a failed 24xxx read ShowStored puts back the
    // user's choice and not an older one.
    RadioGroup1Click();
    logic_.ReadRegister();
    ShowStored();
}

void BlockProtectForm::Button2Click()
{
    // The register is programmed from the stored settings, not from the controls, so the choice
    // has to be stored before the call.
    RadioGroup1Click();
    logic_.ProgramRegister();
}

// Every way of dismissing the dialog that ends in reject keeps the choice; there is no cancelling.
void BlockProtectForm::reject()
{
    RadioGroup1Click();
    QDialog::reject();
}

void BlockProtectForm::ShowModal(BlockProtectDevice device, QWidget* mainWindow)
{
    // Owned here and freed when the function returns, after exec has ended; the stored settings
    // outlast the window.
    std::unique_ptr<BlockProtectForm> dialog;
    switch (device) {
    case BlockProtectDevice::Spi25xxx: dialog = std::make_unique<TOpt25xxx>(mainWindow); break;
    case BlockProtectDevice::TwoWire24Fxxx: dialog = std::make_unique<TOpt24Fxxx>(mainWindow); break;
    case BlockProtectDevice::TwoWire24xxx: dialog = std::make_unique<TOpt24xxx>(mainWindow); break;
    }
    // Without a main window the dialog has no parent either, and its position is left to Qt and
    // the window system.
    if (mainWindow)
        dialog->move(mainWindow->x() + OffsetLeft, mainWindow->y() + OffsetTop);
    dialog->exec();
}

TOpt25xxx::TOpt25xxx(QWidget* parent) : BlockProtectForm(BlockProtectDevice::Spi25xxx, "Opt25xxx", 248, parent)
{
}
TOpt24Fxxx::TOpt24Fxxx(QWidget* parent) : BlockProtectForm(BlockProtectDevice::TwoWire24Fxxx, "Opt24Fxxx", 247, parent)
{
}
TOpt24xxx::TOpt24xxx(QWidget* parent) : BlockProtectForm(BlockProtectDevice::TwoWire24xxx, "Opt24xxx", 248, parent)
{
}

} // namespace velora
