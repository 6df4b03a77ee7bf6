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

// clang-format off
constexpr TBufferRangeDialog::Field FillFields[] = {
    {"Buffer Start", "EditStart", 7},
    {"Buffer End",   "EditEnd",   7},
    {"Fill Data",    "EditData",  2},
};
constexpr TBufferRangeDialog::Field CopyFields[] = {
    {"Buffer Start", "EditStart",       7},
    {"Buffer End",   "EditEnd",         7},
    {"Destionation", "EditDestination", 7},
};
// clang-format on

template <class Dialog> bool RunBeside(QWidget* editor)
{
    Dialog dialog(editor);
    if (editor)
        dialog.move(editor->pos() + QPoint(10, 10));
    return dialog.exec() == QDialog::Accepted;
}

} // namespace

TBufferRangeDialog::TBufferRangeDialog(QWidget* parent, const char* name, const char* caption,
                                       const Field (&fields)[3], const int32_t (&values)[3])
    : QDialog(parent)
{
    setObjectName(name);
    setWindowTitle(caption);
    setModal(true);
    auto* form = new QFormLayout;
    for (int i = 0; i < 3; ++i) {
        Edits[i] = new TMultiBaseEdit(this);
        Edits[i]->setObjectName(fields[i].Name);
        Edits[i]->SetBase(bHEX);
        Edits[i]->setMaxLength(fields[i].Digits);
        auto* label = new QLabel(fields[i].Caption, this);
        label->setBuddy(Edits[i]);
        form->addRow(label, Edits[i]);
    }
    ButtonOk = new QPushButton("OK", this);
    ButtonOk->setObjectName("ButtonOk");
    ButtonOk->setDefault(true);
    ButtonCancel = new QPushButton("Cancel", this);
    ButtonCancel->setObjectName("ButtonCancel");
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
    ShowValues(values);
}

void TBufferRangeDialog::ShowValues(const int32_t (&values)[3])
{
    for (int i = 0; i < 3; ++i)
        Edits[i]->setText(QString::fromStdString(FillCopyText(values[i])));
}

void TBufferRangeDialog::ButtonOkClick()
{
    if (Apply(Edits[0]->Value(), Edits[1]->Value(), Edits[2]->Value()) == BufferDialogResult::RangeOrder) {
        Edits[0]->clear();
        Edits[0]->setFocus(Qt::OtherFocusReason);
        return;
    }
    // A failure of the buffer services has been reported by them; the editor
    // redraws either way, since part of the range may have changed.
    ShowValues();
    accept();
}

void TBufferRangeDialog::ButtonCancelClick()
{
    reject();
}

TFill1::TFill1(QWidget* parent)
    : TBufferRangeDialog(parent, "Fill1", "Fill Buffer", FillFields,
                         {FillCopy.FillStart, FillCopy.FillEnd, FillCopy.FillData})
{
}

bool TFill1::Run(QWidget* editor)
{
    return RunBeside<TFill1>(editor);
}

BufferDialogResult TFill1::Apply(uint32_t start, uint32_t end, uint32_t data)
{
    return FillBufferRange(start, end, data);
}

void TFill1::ShowValues()
{
    TBufferRangeDialog::ShowValues({FillCopy.FillStart, FillCopy.FillEnd, FillCopy.FillData});
}

TCopy1::TCopy1(QWidget* parent)
    : TBufferRangeDialog(parent, "Copy1", "Copy Buffer", CopyFields,
                         {FillCopy.CopyStart, FillCopy.CopyEnd, FillCopy.CopyDestination})
{
}

bool TCopy1::Run(QWidget* editor)
{
    return RunBeside<TCopy1>(editor);
}

BufferDialogResult TCopy1::Apply(uint32_t start, uint32_t end, uint32_t destination)
{
    return CopyBufferRange(start, end, destination);
}

void TCopy1::ShowValues()
{
    TBufferRangeDialog::ShowValues({FillCopy.CopyStart, FillCopy.CopyEnd, FillCopy.CopyDestination});
}

} // namespace velora
