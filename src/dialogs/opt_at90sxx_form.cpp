// SPDX-License-Identifier: GPL-3.0-or-later
#include "dialogs/opt_at90sxx_form.h"

#include "device/device_record.h"
#include "dialogs/flash_mcu_options.h"
#include "dialogs/option_controls_form.h"

#include <QAbstractButton>
#include <QButtonGroup>
#include <QComboBox>
#include <QPushButton>

namespace velora {

namespace {

// clang-format off
constexpr int ClientWidth  = 256;
constexpr int ClientHeight = 145;
constexpr QRect SpenLabel(8, 15, 76, 17), SpenBox(88, 12, 89, 21);
constexpr QRect FstrLabel(8, 43, 76, 17), FstrBox(88, 40, 89, 21);
constexpr QRect GroupPlace(8, 68, 169, 69);
constexpr QRect ReadPlace(184, 8, 65, 25), ProgramPlace(184, 40, 65, 25), ClosePlace(184, 112, 65, 25);
// clang-format on

} // namespace

TOptAt90Sxx1::TOptAt90Sxx1(QWidget* parent) : QDialog(parent)
{
    setObjectName("OptAt90Sxx1");
    setWindowTitle("Option");
    setModal(true);
    setFixedSize(ClientWidth, ClientHeight);

    // The captions are chosen once, from the variant at construction, so the device must be set
    // before the dialog is created.
    const At90sFuseLabels labels = At90sFuseLabelsFor(Device.Variant);
    ComboBoxSPEN = MakeListBox(this, "ComboBoxSPEN", FuseItems, SpenBox);
    LabelSPEN = MakeBuddyLabel(this, "LabelSPEN", labels.Spen, ComboBoxSPEN, SpenLabel);
    ComboBoxFSTR = MakeListBox(this, "ComboBoxFSTR", FuseItems, FstrBox);
    LabelFSTR = MakeBuddyLabel(this, "LabelFSTR", labels.Fstr, ComboBoxFSTR, FstrLabel);

    const RadioGroup group = MakeRadioGroup(this, "RadioGroupSecMode", "Seucrity Mode", At90sSecModeItems, GroupPlace);
    RadioGroupSecMode = group.Box;
    RadioGroupSecModeItems = group.Items;
    // The buttons are watched one by one because they take the focus themselves; a QButtonGroup is
    // no widget and has no focus to lose.
    for (QAbstractButton* button : RadioGroupSecModeItems->buttons())
        OnExit::Watch(button, [this] { Change(); });

    ButtonRead = MakeButton(this, "ButtonRead", "Read Fuse Bits", ReadPlace);
    ButtonProgram = MakeButton(this, "ButtonProgram", "Program Fuse Bits", ProgramPlace);
    BitBtn1 = MakeButton(this, "BitBtn1", "&Close", ClosePlace);

    OnExit::Watch(ComboBoxSPEN, [this] { Change(); });
    OnExit::Watch(ComboBoxFSTR, [this] { Change(); });
    connect(ButtonRead, &QPushButton::clicked, this, &TOptAt90Sxx1::ButtonReadClick);
    connect(ButtonProgram, &QPushButton::clicked, this, &TOptAt90Sxx1::ButtonProgramClick);
    // The control that still has the focus hands its choice over before the window closes.
    // reject() undoes nothing that Change has already passed on.
    connect(BitBtn1, &QPushButton::clicked, this, [this] {
        OnExit::LeaveFocused(this);
        reject();
    });

    ShowAt90sFuseValues();
    FitToText(this);
}

void TOptAt90Sxx1::ShowAt90sFuseValues()
{
    // The qualifier is needed: inside the class the plain name finds this method, not the function
    // that returns the values.
    const At90sOptionValues v = velora::ShowAt90sFuseValues();
    // A value past the end of the list shows an empty box instead of a wrong entry. In a box of
    // two entries, 1 selects the second and 2 becomes -1, which means no selection.
    ComboBoxSPEN->setCurrentIndex(v.Spen < ComboBoxSPEN->count() ? v.Spen : -1);
    ComboBoxFSTR->setCurrentIndex(v.Fstr < ComboBoxFSTR->count() ? v.Fstr : -1);
    if (QAbstractButton* selected = RadioGroupSecModeItems->button(v.SecMode))
        selected->setChecked(true);
}

void TOptAt90Sxx1::Change()
{
    // Whichever control was left, all three choices are sent together. An empty box or a group
    // with nothing checked is sent as -1.
    At90sOptionChange(
        {ComboBoxSPEN->currentIndex(), ComboBoxFSTR->currentIndex(), RadioGroupSecModeItems->checkedId()});
}

void TOptAt90Sxx1::ButtonReadClick()
{
    // The pending choice goes in before the read, and the controls are refilled after it, since
    // they show the values the logic holds.
    OnExit::LeaveFocused(this);
    At90sOptionRead();
    ShowAt90sFuseValues();
}

void TOptAt90Sxx1::ButtonProgramClick()
{
    // At90sOptionProgram takes no arguments and cannot see the controls, so a choice still pending
    // must be handed over first.
    OnExit::LeaveFocused(this);
    At90sOptionProgram();
}

void TOptAt90Sxx1::ShowModal(QWidget* mainWindow)
{
    RunOptionForm<TOptAt90Sxx1>(mainWindow);
}

} // namespace velora
