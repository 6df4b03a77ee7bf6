// SPDX-License-Identifier: GPL-3.0-or-later
#include "dialogs/fill_copy_form.h"

#include "dialogs/multi_base_edit_form.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace velora {

namespace {

using Field = TBufferRangeDialog::Field;

// clang-format off
constexpr std::array<Field, 3> FillFields{{
    {"Buffer Start", "EditStart", 7, &FillCopyState::FillStart},
    {"Buffer End",   "EditEnd",   7, &FillCopyState::FillEnd},
    {"Fill Data",    "EditData",  2, &FillCopyState::FillData},
}};
// The order of the rows is part of the contract: ButtonOkClick passes the edits to the action by
// position, as start, end and destination.
constexpr std::array<Field, 3> CopyFields{{
    {"Buffer Start", "EditStart",       7, &FillCopyState::CopyStart},
    {"Buffer End",   "EditEnd",         7, &FillCopyState::CopyEnd},
    {"Destionation", "EditDestination", 7, &FillCopyState::CopyDestination},
}};
// clang-format on

template <class Dialog>
bool RunBeside(QWidget* editor)
{
    Dialog dialog(editor);
    // Without an editor there is no position to offset from, so placement is left to the toolkit.
    if (editor)
        dialog.move(editor->pos() + QPoint(10, 10));
    return dialog.exec() == QDialog::Accepted;
}

} // namespace

// Builds either dialog from its table of three fields and keeps the action for OK. Each row ties
// an edit to a member of FillCopy, so the values of the previous opening reappear.
TBufferRangeDialog::TBufferRangeDialog(QWidget* parent, const char* name, const char* caption,
                                       const std::array<Field, 3>& fields, Action action)
    : QDialog(parent),
      fields_(fields),
      action_(action)
{
    setObjectName(name);
    setWindowTitle(caption);
    setModal(true);
    auto* form = new QFormLayout;
    for (size_t i = 0; i < fields_.size(); ++i) {
        Edits[i] = new TMultiBaseEdit(this);
        Edits[i]->setObjectName(fields_[i].Name);
        Edits[i]->SetBase(bHEX);
        // Seven hexadecimal digits reach FFFFFFF at most, which stays positive in the int32 values
        // that the range check compares.
        Edits[i]->setMaxLength(fields_[i].Digits);
        auto* label = new QLabel(fields_[i].Caption, this);
        label->setBuddy(Edits[i]);
        form->addRow(label, Edits[i]);
    }
    ButtonOk = new QPushButton("OK", this);
    ButtonOk->setObjectName("ButtonOk");
    ButtonOk->setDefault(true);
    ButtonCancel = new QPushButton("Cancel", this);
    ButtonCancel->setObjectName("ButtonCancel");
    // Keeps Cancel from taking over as the default button when it gets the focus, so Enter in an
    // edit stays with OK.
    ButtonCancel->setAutoDefault(false);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(ButtonOk);
    buttons->addWidget(ButtonCancel);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addLayout(buttons);
    layout->setSizeConstraint(QLayout::SetFixedSize);

    connect(ButtonOk, &QPushButton::clicked, this, &TBufferRangeDialog::ButtonOkClick);
    connect(ButtonCancel, &QPushButton::clicked, this, &TBufferRangeDialog::ButtonCancelClick);
    ShowValues();
}

// Kept is a pointer to member, so the same loop reads the fill or the copy values from the one
// shared FillCopy.
void TBufferRangeDialog::ShowValues()
{
    for (size_t i = 0; i < fields_.size(); ++i)
        Edits[i]->setText(QString::fromStdString(FillCopyText(FillCopy.*fields_[i].Kept)));
}

void TBufferRangeDialog::ButtonOkClick()
{
    // The action stores all three values in FillCopy before it checks their order, so a refused
    // range is still remembered. Only the start edit is cleared, and the dialog stays open for
    // another try.
    if (action_(Edits[0]->Value(), Edits[1]->Value(), Edits[2]->Value()) == BufferDialogResult::RangeOrder) {
        Edits[0]->clear();
        Edits[0]->setFocus(Qt::OtherFocusReason);
        return;
    }
    // A failure of the buffer services has been reported by them; the editor
    // redraws either way, since part of the range may have changed.
    ShowValues();
    // Done and Failed both end here, so a true result from Run means that OK was carried through,
    // not that the buffer operation succeeded.
    accept();
}

void TBufferRangeDialog::ButtonCancelClick()
{
    reject();
}

TFill1::TFill1(QWidget* parent) : TBufferRangeDialog(parent, "Fill1", "Fill Buffer", FillFields, FillBufferRange)
{
}

bool TFill1::Run(QWidget* editor)
{
    return RunBeside<TFill1>(editor);
}

TCopy1::TCopy1(QWidget* parent) : TBufferRangeDialog(parent, "Copy1", "Copy Buffer", CopyFields, CopyBufferRange)
{
}

bool TCopy1::Run(QWidget* editor)
{
    return RunBeside<TCopy1>(editor);
}

} // namespace velora
