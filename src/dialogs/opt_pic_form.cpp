// SPDX-License-Identifier: GPL-3.0-or-later
#include "dialogs/opt_pic_form.h"

#include "dialogs/option_controls_form.h"

#include <QComboBox>
#include <QFrame>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace velora {

namespace {

// The object names of one row's label and combo box, with the label's caption. The letter after
// "&" is the shortcut that moves the focus to the box, as the label is its buddy.
struct FieldControl {
    const char* Label;
    const char* Box;
    const char* Caption;
};

// clang-format off
// In PicField order.
constexpr FieldControl kFieldControls[PicFieldCount] = {
    {"LabelOscillator",  "ComboBoxOscillator",  "&Oscillator"},
    {"LabelWdtTimer",    "ComboBoxWdtTimer",    "&Watchdog Timer"},
    {"LabelPwrUpTimer",  "ComboBoxPwrUpTimer",  "Power-up &Timer"},
    {"LabelMemProtect",  "ComboBoxMemProtect",  "&Memory Protect"},
    {"LabelDataProtect", "ComboBoxDataProtect", "&Data Protect"},
    {"LabelBrownOut",    "ComboBoxBrownOut",    "&Brown Out"},
    {"LabelMclr",        "ComboBoxMclr",        "MC&LR"},
    {"LabelMemParity",   "ComboBoxMemParity",   "M&emory Parity"},
};

constexpr int ClientWidth  = 301;
constexpr int ClientHeight = 286;
constexpr QRect PanelPlace(4, 4, 293, 224);
// Row 0 holds the customer ID and the table's fields follow from row 1. The eighth field starts at
// 6 + 8 * 24 = 198 and ends at 219, inside the panel's height of 224.
constexpr int RowTop = 6, RowHeight = 24;
constexpr int LabelLeft = 6, LabelWidth = 92, ControlLeft = 100, ControlWidth = 187, ControlHeight = 21;
constexpr QRect ReadPlace(4, 234, 212, 23), ProgramPlace(4, 260, 212, 23), ClosePlace(222, 246, 75, 25);
// clang-format on

QRect LabelPlace(int row)
{
    // The label sits 3 pixels below the top of its box to line up with the text: in row 2 the box
    // spans 54 to 75 and the label 57 to 74.
    return {LabelLeft, RowTop + row * RowHeight + 3, LabelWidth, 17};
}

QRect ControlPlace(int row)
{
    return {ControlLeft, RowTop + row * RowHeight, ControlWidth, ControlHeight};
}

} // namespace

TOptPic1::TOptPic1(QWidget* parent) : QDialog(parent)
{
    setObjectName("OptPic1");
    setWindowTitle("Option");
    setModal(true);
    setFixedSize(ClientWidth, ClientHeight);

    Panel1 = new QFrame(this);
    Panel1->setObjectName("Panel1");
    Panel1->setFrameShape(QFrame::StyledPanel);
    Panel1->setGeometry(PanelPlace);

    EditCustmerID = new QLineEdit(Panel1);
    EditCustmerID->setObjectName("EditCustmerID");
    EditCustmerID->setMaxLength(2);
    EditCustmerID->setGeometry(ControlPlace(0));
    LabelCustmerID = MakeBuddyLabel(Panel1, "LabelCustmerID", "Custmer &ID", EditCustmerID, LabelPlace(0));
    OnExit::Watch(EditCustmerID, [this] { Change(); });
    for (int n = 0; n < PicFieldCount; ++n) {
        const FieldControl& c = kFieldControls[n];
        const auto field = static_cast<size_t>(n);
        // Each box is made before its label, which needs it as buddy. It starts without items;
        // ShowPicOptions fills it.
        ComboBoxes[field] = MakeListBox(Panel1, c.Box, {}, ControlPlace(n + 1));
        Labels[field] = MakeBuddyLabel(Panel1, c.Label, c.Caption, ComboBoxes[field], LabelPlace(n + 1));
        OnExit::Watch(ComboBoxes[field], [this] { Change(); });
    }

    ButtonRead = MakeButton(this, "ButtonRead", "&Read Current Configuration Fuses", ReadPlace);
    ButtonProgram = MakeButton(this, "ButtonProgram", "&Program Configuration Fuses", ProgramPlace);
    BitBtn1 = MakeButton(this, "BitBtn1", "&Close", ClosePlace);
    connect(ButtonRead, &QPushButton::clicked, this, &TOptPic1::ButtonReadClick);
    connect(ButtonProgram, &QPushButton::clicked, this, &TOptPic1::ButtonProgramClick);
    connect(BitBtn1, &QPushButton::clicked, this, [this] {
        OnExit::LeaveFocused(this);
        accept();
    });

    // fields_ must be loaded before the first ShowPicOptions, which builds the whole view from it,
    // and the controls must exist by then.
    fields_ = OptPicOpen();
    ShowPicOptions();
    FitToText(this);
}

void TOptPic1::ShowPicOptions()
{
    const PicConfigView view = velora::ShowPicOptions(fields_);
    LabelCustmerID->setEnabled(view.IdEnabled);
    EditCustmerID->setEnabled(view.IdEnabled);
    // While the ID is disabled, the edit keeps whatever text it had.
    if (view.IdEnabled)
        EditCustmerID->setText(QString::fromLatin1(view.CustomerId.c_str()));
    for (size_t n = 0; n < view.Fields.size(); ++n) {
        const PicFieldView& field = view.Fields[n];
        Labels[n]->setEnabled(field.Enabled);
        ComboBoxes[n]->setEnabled(field.Enabled);
        // A disabled box keeps its old items and selection, and Change still reports its index: -1
        // if it was never filled.
        if (!field.Enabled)
            continue;
        // This runs again after every read, so the old items must go first or the list would grow
        // each time. The selection is set last, because Qt selects entry 0 by itself when an item
        // is added to an empty box.
        ComboBoxes[n]->clear();
        for (const char* item : field.Items)
            ComboBoxes[n]->addItem(item);
        ComboBoxes[n]->setCurrentIndex(field.Selected);
    }
}

void TOptPic1::keyPressEvent(QKeyEvent* event)
{
    // "&Close" is the dialog's cancel button: Escape presses it.
    if (event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier) {
        // The click runs the same steps as the mouse would, handing over the focused control's
        // choice first. QDialog's own Escape handling would skip that.
        BitBtn1->click();
        return;
    }
    QDialog::keyPressEvent(event);
}

void TOptPic1::Change()
{
    OptPicInput input;
    // Latin-1 gives one byte per character, matching fromLatin1 in ShowPicOptions, so with the
    // edit's limit of 2 the ID is at most two bytes long.
    input.CustomerId = EditCustmerID->text().toLatin1().toStdString();
    for (size_t n = 0; n < ComboBoxes.size(); ++n)
        input.Selected[n] = ComboBoxes[n]->currentIndex();
    velora::Change(fields_, input);
}

void TOptPic1::ButtonReadClick()
{
    // A choice still pending reaches fields_ before the read rather than after it; the controls
    // are then rebuilt from fields_.
    OnExit::LeaveFocused(this);
    OptPicRead(fields_);
    ShowPicOptions();
}

void TOptPic1::ButtonProgramClick()
{
    // Programming works from fields_, not from the controls, so the focused control must hand over
    // its choice first.
    OnExit::LeaveFocused(this);
    OptPicProgram(fields_);
}

void TOptPic1::ShowModal(QWidget* mainWindow)
{
    RunOptionForm<TOptPic1>(mainWindow);
}

} // namespace velora
