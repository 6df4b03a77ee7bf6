// SPDX-License-Identifier: GPL-3.0-or-later
#include "dialogs/opt_at89c5x_form.h"

#include "dialogs/flash_mcu_options.h"
#include "dialogs/option_controls_form.h"

#include <QAbstractButton>
#include <QButtonGroup>
#include <QKeyEvent>
#include <QPushButton>

#include <span>

namespace velora {

namespace {

// clang-format off
constexpr int ClientWidth  = 212;
constexpr int ClientHeight = 89;
constexpr QRect GroupPlace(8, 4, 113, 77);
constexpr QRect ClosePlace(130, 52, 75, 25);
// clang-format on

} // namespace

TOptAt89C5x1::TOptAt89C5x1(QWidget* parent) : QDialog(parent)
{
    setObjectName("OptAt89C5x1");
    setWindowTitle("OptAt89C5x1");
    setModal(true);
    setFixedSize(ClientWidth, ClientHeight);

    const OptAt89C5xView view = OptAt89C5xOpen();
    // Only the first ItemCount entries are offered. ItemCount must not exceed the length of
    // At89C5xProtectItems, since first() requires that many elements.
    const RadioGroup group =
        MakeRadioGroup(this, "RadioGroupOpt", "Protect",
                       std::span(At89C5xProtectItems).first(static_cast<size_t>(view.ItemCount)), GroupPlace);
    RadioGroupOpt = group.Box;
    RadioGroupOptItems = group.Items;
    // button() gives null for an id that is not in the group. No item is then checked, and
    // checkedId() stays -1 until the user picks one.
    if (QAbstractButton* selected = RadioGroupOptItems->button(view.Selected))
        selected->setChecked(true);

    BitBtnClose = MakeButton(this, "BitBtnClose", "&Close", ClosePlace);
    connect(BitBtnClose, &QPushButton::clicked, this, &TOptAt89C5x1::BitBtnCloseClick);
    FitToText(this);
}

void TOptAt89C5x1::keyPressEvent(QKeyEvent* event)
{
    // "&Close" is the dialog's cancel button: Escape presses it.
    if (event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier) {
        // Goes through the button so that BitBtnCloseClick stores the choice. Left to QDialog,
        // Escape would call reject() and close without storing.
        BitBtnClose->click();
        return;
    }
    QDialog::keyPressEvent(event);
}

void TOptAt89C5x1::BitBtnCloseClick()
{
    // The choice is read and stored here, before accept() closes the dialog; no other method hands
    // it over.
    OptAt89C5xClose(RadioGroupOptItems->checkedId());
    accept();
}

void TOptAt89C5x1::ShowModal(QWidget* mainWindow)
{
    RunOptionForm<TOptAt89C5x1>(mainWindow);
}

} // namespace velora
