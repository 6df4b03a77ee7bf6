// SPDX-License-Identifier: GPL-3.0-or-later
//
// The controls sit where the dialog's fixed layout puts them (client area 259 by
// 210): the boxes one below the other in the frame, the buttons beside it.
#include "dialogs/optxx8c64_form.h"

#include "dialogs/option_controls_form.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QPushButton>

namespace velora {

namespace {

// clang-format off
constexpr int ClientWidth  = 259;
constexpr int ClientHeight = 210;
constexpr QRect FramePlace(8, 4, 153, 198);
constexpr int BoxLeft = 8, BoxTop = 18, BoxWidth = 137, BoxHeight = 17, BoxStep = 22;
constexpr QRect WrotePlace(168, 12, 83, 25);
constexpr QRect SetAllPlace(168, 48, 83, 25);
constexpr QRect ResetAllPlace(168, 80, 83, 25);
constexpr QRect TogglePlace(168, 112, 83, 25);
constexpr QRect ClosePlace(168, 172, 83, 25);
// The boxes in creation order, by block: CheckBox8 (block 7) comes before
// CheckBox6 and CheckBox7.
constexpr int kCreationOrder[OptXx8C64Blocks] = {0, 1, 2, 3, 4, 7, 5, 6};
// clang-format on

} // namespace

TOptXx8C64::TOptXx8C64(QWidget* parent) : QDialog(parent)
{
    setObjectName("OptXx8C64");
    setWindowTitle(OptXx8C64Caption);
    setModal(true);
    setFixedSize(ClientWidth, ClientHeight);

    RadioGroup1 = new QGroupBox("Protect Option", this);
    RadioGroup1->setObjectName("RadioGroup1");
    RadioGroup1->setGeometry(FramePlace);
    const auto captions = OptXx8C64BoxCaptions();
    for (const int block : kCreationOrder) {
        auto* box = new QCheckBox(captions[static_cast<size_t>(block)], RadioGroup1);
        box->setObjectName(QString("CheckBox%1").arg(block + 1));
        box->setGeometry(BoxLeft, BoxTop + block * BoxStep, BoxWidth, BoxHeight);
        OnExit::Watch(box, [this] { CheckBox1Click(); });
        boxes_[static_cast<size_t>(block)] = box;
    }
    ButtonWrote = MakeButton(this, "ButtonWrote", "Write to device", WrotePlace);
    BitBtn1 = MakeButton(this, "BitBtn1", "&Close", ClosePlace);
    ButtonSetAll = MakeButton(this, "ButtonSetAll", "Set All", SetAllPlace);
    ButtonResetAll = MakeButton(this, "ButtonResetAll", "Reset All", ResetAllPlace);
    ButtonToggle = MakeButton(this, "ButtonToggle", "Toggle", TogglePlace);
    connect(ButtonWrote, &QPushButton::clicked, this, &TOptXx8C64::ButtonWroteClick);
    connect(BitBtn1, &QPushButton::clicked, this, &TOptXx8C64::reject);
    connect(ButtonSetAll, &QPushButton::clicked, this, &TOptXx8C64::ButtonSetAllClick);
    connect(ButtonResetAll, &QPushButton::clicked, this, &TOptXx8C64::ButtonResetAllClick);
    connect(ButtonToggle, &QPushButton::clicked, this, &TOptXx8C64::ButtonToggleClick);
    ShowFlags();
    FitToText(this);
}

// The focused box is left while the dialog is whole: its exit event stores the
// boxes here, not from the half-destroyed dialog when its children go.
TOptXx8C64::~TOptXx8C64()
{
    if (QWidget* focused = focusWidget())
        focused->clearFocus();
}

OptXx8C64Checks TOptXx8C64::Checked() const
{
    OptXx8C64Checks checked{};
    for (size_t i = 0; i < boxes_.size(); ++i)
        checked[i] = boxes_[i]->isChecked();
    return checked;
}

void TOptXx8C64::ShowFlags()
{
    const OptXx8C64Checks shown = OptXx8C64Shown();
    for (size_t i = 0; i < boxes_.size(); ++i)
        boxes_[i]->setChecked(shown[i]);
}

void TOptXx8C64::CheckBox1Click()
{
    OptXx8C64StoreChecks(Checked());
}

void TOptXx8C64::ButtonWroteClick()
{
    CheckBox1Click();
    OptXx8C64Write();
}

void TOptXx8C64::ButtonSetAllClick()
{
    OptXx8C64SetAll();
    ShowFlags();
}

void TOptXx8C64::ButtonResetAllClick()
{
    OptXx8C64ResetAll();
    ShowFlags();
}

void TOptXx8C64::ButtonToggleClick()
{
    OptXx8C64Toggle(Checked());
    ShowFlags();
}

// Closing leaves the focused box, which stores the boxes.
void TOptXx8C64::reject()
{
    CheckBox1Click();
    QDialog::reject();
}

void TOptXx8C64::ShowModal(QWidget* mainWindow)
{
    RunOptionForm<TOptXx8C64>(mainWindow);
}

} // namespace velora
