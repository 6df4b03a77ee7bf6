// SPDX-License-Identifier: GPL-3.0-or-later
//
// The controls sit where the dialog's fixed layout puts them (client area 178 x
// 175); the list is taller when the "Sleep Mode" group is hidden. The group's
// choice is shown but not stored: nothing reads it.
#include "dialogs/opt_ral_form.h"

#include "dialogs/option_controls_form.h"

#include "dialogs/pal_type_option.h"

#include <QButtonGroup>
#include <QGroupBox>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include <memory>

namespace velora {

namespace {

// clang-format off
constexpr int ClientWidth  = 178;
constexpr int ClientHeight = 175;
constexpr int ListLeft = 8, ListTop = 8, ListWidth = 81;
constexpr int ButtonLeft = 96, OkTop = 8, CancelTop = 40, ButtonWidth = 75, ButtonHeight = 25;
constexpr int GroupLeft = 8, GroupTop = 120, GroupWidth = 81, GroupHeight = 49;
constexpr int OffsetLeft = 220, OffsetTop = 40;
constexpr const char* SleepModeItems[] = {"Disable", "Enable"};
// clang-format on

} // namespace

TOptRal::TOptRal(QWidget* parent) : QDialog(parent)
{
    setObjectName("OptRal");
    setWindowTitle("Option");
    setModal(true);
    setFixedSize(ClientWidth, ClientHeight);

    // One snapshot of the device state drives the rest of the constructor: list height, names,
    // selected row and whether the group shows.
    const OptRalView view = OptRalOpen();

    ListBoxDev = new QListWidget(this);
    ListBoxDev->setObjectName("ListBoxDev");
    ListBoxDev->setSelectionMode(QAbstractItemView::SingleSelection);
    ListBoxDev->setGeometry(ListLeft, ListTop, ListWidth, view.ListHeight);
    for (const char* name : view.Names)
        ListBoxDev->addItem(QString::fromLatin1(name));
    // With -1 no row is selected, so pressing OK without picking an entry leaves the device as it
    // was.
    if (view.Selected >= 0)
        ListBoxDev->setCurrentRow(view.Selected);

    BitBtnOk = new QPushButton("OK", this);
    BitBtnOk->setObjectName("BitBtnOk");
    BitBtnOk->setDefault(true);
    BitBtnOk->setGeometry(ButtonLeft, OkTop, ButtonWidth, ButtonHeight);
    BitBtn2 = new QPushButton("Cancel", this);
    BitBtn2->setObjectName("BitBtn2");
    BitBtn2->setAutoDefault(false);
    BitBtn2->setGeometry(ButtonLeft, CancelTop, ButtonWidth, ButtonHeight);

    RadioGroupSleepMode = new QGroupBox("Sleep Mode", this);
    RadioGroupSleepMode->setObjectName("RadioGroupSleepMode");
    RadioGroupSleepMode->setGeometry(GroupLeft, GroupTop, GroupWidth, GroupHeight);
    RadioGroupSleepModeItems = new QButtonGroup(RadioGroupSleepMode);
    auto* layout = new QVBoxLayout(RadioGroupSleepMode);
    layout->setContentsMargins(4, 2, 4, 2);
    layout->setSpacing(0);
    // The loop index becomes the button's id, which is what button(0) below looks up; "Disable"
    // has id 0 and "Enable" has id 1.
    for (int i = 0; i < static_cast<int>(std::size(SleepModeItems)); ++i) {
        auto* button = new QRadioButton(SleepModeItems[i], RadioGroupSleepMode);
        RadioGroupSleepModeItems->addButton(button, i);
        layout->addWidget(button);
    }
    RadioGroupSleepModeItems->button(0)->setChecked(true);
    // The group is built even when it is hidden, so its pointers stay valid and FitToText still
    // counts it when it looks for the most crowded control.
    RadioGroupSleepMode->setVisible(view.SleepModeVisible);

    // The clicked item is ignored: a double click takes the same path as OK, which reads the
    // selection itself.
    connect(ListBoxDev, &QListWidget::itemDoubleClicked, this, [this] { BitBtnOkClick(); });
    connect(BitBtnOk, &QPushButton::clicked, this, &TOptRal::BitBtnOkClick);
    // Cancel closes without calling OptRalAccept, so the PAL type and the sizes stay unchanged.
    connect(BitBtn2, &QPushButton::clicked, this, &QDialog::reject);
    FitToText(this);
}

void TOptRal::BitBtnOkClick()
{
    // Asks for the selection rather than the current row, because a list can have a current row
    // that is not selected. An empty selection becomes -1, which OptRalAccept ignores, and the
    // dialog still closes.
    const auto selected = ListBoxDev->selectedItems();
    OptRalAccept(selected.isEmpty() ? -1 : ListBoxDev->row(selected.front()));
    accept();
}

void TOptRal::ShowModal(QWidget* mainWindow)
{
    // The main window is the parent, yet the unique_ptr frees the dialog on return; a destroyed
    // child takes itself off its parent's list, so it is not deleted twice.
    auto dialog = std::make_unique<TOptRal>(mainWindow);
    if (mainWindow)
        dialog->move(mainWindow->x() + OffsetLeft, mainWindow->y() + OffsetTop);
    dialog->exec();
}

} // namespace velora
