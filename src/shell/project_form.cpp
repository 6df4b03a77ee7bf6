// SPDX-License-Identifier: GPL-3.0-or-later
#include "shell/project_form.h"

#include "core/config_options.h"
#include "shell/file_commands.h"
#include "shell/project_dialog.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSignalBlocker>
#include <QTextCursor>
#include <QVBoxLayout>

namespace velora {

// Shows a modal dialog that edits the author and description held in Config. The constructor fills
// the fields from Config, and only OK writes them back, so Cancel leaves Config as it was. The
// description is held to its byte limit while the user types, and both texts are cut again when OK
// stores them.
TProject::TProject(QWidget* parent) : QDialog(parent)
{
    setObjectName("Project");
    setWindowTitle("Project");
    setModal(true);
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);

    Edit1 = new QLineEdit(this);
    Edit1->setObjectName("Edit1");
    // Counts UTF-16 units, not bytes: 100 letters "é" fit here but take 200 bytes, and
    // TakeProjectTexts then keeps the first 50.
    Edit1->setMaxLength(static_cast<int>(ProjectAuthorBytes));
    Memo1 = new QPlainTextEdit(this);
    Memo1->setObjectName("Memo1");
    Memo1->setLineWrapMode(QPlainTextEdit::NoWrap);
    Memo1->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    Memo1->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    Memo1->setTabChangesFocus(true);
    auto* author = new QLabel("&Author", this);
    author->setBuddy(Edit1);
    auto* description = new QLabel("&Discription", this);
    description->setBuddy(Memo1);

    BitBtnOk = new QPushButton("OK", this);
    BitBtnOk->setObjectName("BitBtnOk");
    BitBtnOk->setDefault(true);
    BitBtnCancel = new QPushButton("Cancel", this);
    BitBtnCancel->setObjectName("BitBtnCancel");
    BitBtnCancel->setAutoDefault(false);

    auto* grid = new QGridLayout;
    grid->addWidget(author, 0, 0);
    grid->addWidget(Edit1, 0, 1);
    grid->addWidget(description, 1, 0, Qt::AlignTop);
    grid->addWidget(Memo1, 1, 1);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(BitBtnOk);
    buttons->addWidget(BitBtnCancel);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(grid);
    layout->addLayout(buttons);
    resize(420, 260);

    Edit1->setText(QString::fromStdString(Config.ProjectAuthor));
    Memo1->setPlainText(QString::fromStdString(ProjectDescriptionText()));

    // Connected after the fields are filled, so loading the stored description does not call
    // LimitDescription.
    connect(Memo1, &QPlainTextEdit::textChanged, this, &TProject::LimitDescription);
    connect(BitBtnOk, &QPushButton::clicked, this, &TProject::BitBtnOkClick);
    connect(BitBtnCancel, &QPushButton::clicked, this, &QDialog::reject);
}

bool TProject::Run(QWidget* parent)
{
    TProject dialog(parent);
    return dialog.exec() == QDialog::Accepted;
}

bool TProject::SaveProject(QWidget* parent, const std::string& fileName)
{
    // Cancel skips the save and gives false, as a failed save does; after a failed save Config
    // still holds the new texts.
    return Run(parent) && SaveProjectFile(fileName) == 0;
}

void TProject::LimitDescription()
{
    // Measured as UTF-8, because the limit is in bytes.
    const QByteArray text = Memo1->toPlainText().toUtf8();
    if (static_cast<size_t>(text.size()) <= ProjectDescriptionBytes)
        return;
    const std::string cut =
        CutToBytes(std::string_view(text.constData(), static_cast<size_t>(text.size())), ProjectDescriptionBytes);
    // Without the blocker, setPlainText would emit textChanged and call this slot again from
    // within itself.
    const QSignalBlocker blocker(Memo1);
    Memo1->setPlainText(QString::fromStdString(cut));
    // setPlainText puts the cursor at the start. The cut takes the tail, even when the user typed
    // in the middle.
    Memo1->moveCursor(QTextCursor::End);
}

void TProject::BitBtnOkClick()
{
    // Stored before accept, so Config is up to date when exec returns and SaveProject writes the
    // file.
    TakeProjectTexts(Edit1->text().toStdString(), Memo1->toPlainText().toStdString());
    accept();
}

} // namespace velora
