// SPDX-License-Identifier: GPL-3.0-or-later
#include "chiptest/get_string_form.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace velora {

// Runs a modal one-line text prompt. Ask builds the dialog on the stack, puts the caller's string
// in the field through SetText, blocks in exec, and copies the field back through Text after an
// OK, so a cancelled prompt leaves the caller's string as it was.
TGetString::TGetString(const QString& caption, const QString& label, QWidget* parent) : QDialog(parent)
{
    setObjectName("GetString");
    setWindowTitle(caption);
    Label1 = new QLabel(label, this);
    Label1->setObjectName("Label1");
    Edit1 = new QLineEdit(this);
    Edit1->setObjectName("Edit1");
    Label1->setBuddy(Edit1);
    // Return in the field gives the name, as OK does; on Cancel with the focus
    // it cancels.
    BitBtnOk = new QPushButton("OK", this);
    BitBtnOk->setObjectName("BitBtnOk");
    BitBtnOk->setDefault(true);
    BitBtnCancel = new QPushButton("Cancel", this);
    BitBtnCancel->setObjectName("BitBtnCancel");
    BitBtnCancel->setAutoDefault(true);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(BitBtnOk);
    buttons->addWidget(BitBtnCancel);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(Label1);
    layout->addWidget(Edit1);
    layout->addLayout(buttons);

    connect(BitBtnOk, &QPushButton::clicked, this, &QDialog::accept);
    connect(BitBtnCancel, &QPushButton::clicked, this, &QDialog::reject);
}

void TGetString::SetText(const std::string& text)
{
    Edit1->setText(QString::fromStdString(text));
    // With the whole text selected, the first character typed replaces the proposed text, while a
    // cursor key keeps it for editing.
    Edit1->selectAll();
}

std::string TGetString::Text() const
{
    return Edit1->text().toStdString();
}

bool TGetString::Ask(QWidget* parent, const QString& caption, const QString& label, std::string& text)
{
    TGetString prompt(caption, label, parent);
    prompt.SetText(text);
    // Escape and the window's close button end exec with Rejected too.
    if (prompt.exec() != QDialog::Accepted)
        return false;
    // An emptied field still counts as an answer: the caller gets true with an empty string.
    text = prompt.Text();
    return true;
}

} // namespace velora
