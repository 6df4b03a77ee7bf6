// SPDX-License-Identifier: GPL-3.0-or-later
#include "dialogs/opt49fxx_form.h"

#include "dialogs/boot_lockout_option.h"
#include "dialogs/option_controls_form.h"

#include <QPushButton>

namespace velora {

namespace {

// clang-format off
constexpr int ClientWidth  = 267;
constexpr int ClientHeight = 72;
constexpr QRect Button1Place(8, 8, 169, 25);
constexpr QRect Button2Place(8, 40, 169, 25);
// Shares its top edge with Button2Place, to make one row: that button ends at 8 + 169 = 177, this
// one runs from 184 to 259, and 8 pixels remain up to the client width of 267.
constexpr QRect ClosePlace(184, 40, 75, 25);
// clang-format on

} // namespace

TOpt49fxx::TOpt49fxx(QWidget* parent) : QDialog(parent)
{
    setObjectName("Opt49fxx");
    setWindowTitle(Opt49fxxCaption);
    setModal(true);
    setFixedSize(ClientWidth, ClientHeight);

    Button1 = MakeButton(this, "Button1", "Read Boot Block Status", Button1Place);
    Button2 = MakeButton(this, "Button2", "Activate Boot Block Lockout", Button2Place);
    BitBtn1 = MakeButton(this, "BitBtn1", "&Close", ClosePlace);
    connect(Button1, &QPushButton::clicked, this, &TOpt49fxx::Button1Click);
    connect(Button2, &QPushButton::clicked, this, &TOpt49fxx::Button2Click);
    // The dialog holds no choice of its own, so closing has nothing to store. Qt's own handling of
    // Escape also ends in reject(), which is why no key handler is needed here.
    connect(BitBtn1, &QPushButton::clicked, this, &TOpt49fxx::reject);
    FitToText(this);
}

void TOpt49fxx::Button1Click()
{
    Opt49fxxReadStatus();
}

void TOpt49fxx::Button2Click()
{
    Opt49fxxActivateLockout();
}

void TOpt49fxx::ShowModal(QWidget* mainWindow)
{
    RunOptionForm<TOpt49fxx>(mainWindow);
}

} // namespace velora
