// SPDX-License-Identifier: GPL-3.0-or-later
//
// TOptXc17xxx has a fixed border (client area 260 by 88); TOptAt17Cxxx can be
// resized (266 by 115) and lays its memo over the width above the buttons.
#include "dialogs/reset_polarity_form.h"

#include "dialogs/option_controls_form.h"

#include <QPlainTextEdit>
#include <QPushButton>

#include <memory>
#include <span>

namespace velora {

namespace {

// clang-format off
constexpr int OffsetLeft = 320, OffsetTop = 100;
constexpr int ButtonWidth = 75, ButtonHeight = 25;
// clang-format on

QPlainTextEdit* MakeMemo(QWidget* parent, std::span<const char* const> lines)
{
    auto* memo = new QPlainTextEdit(parent);
    memo->setObjectName("Memo1");
    memo->setReadOnly(true);
    // Keeps the memo out of the tab order and from taking focus on a click, so the keyboard stays
    // with the two buttons.
    memo->setFocusPolicy(Qt::NoFocus);
    // The message is broken into its lines already and the dialog is sized to
    // show them whole, so the memo needs neither wrapping nor scroll bars.
    memo->setLineWrapMode(QPlainTextEdit::NoWrap);
    memo->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    memo->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // The line break goes before each line except the first, so no empty line is added at the end.
    // An empty entry in the array still produces its blank line.
    QString text;
    for (size_t i = 0; i < lines.size(); ++i)
        text += (i ? "\n" : "") + QString::fromLatin1(lines[i]);
    memo->setPlainText(text);
    return memo;
}

QPushButton* MakeButton(QWidget* parent, const char* name, const char* text)
{
    auto* button = new QPushButton(text, parent);
    button->setObjectName(name);
    return button;
}

// Shared by both dialogs: Form needs a constructor taking the parent widget, plus move() and
// exec(). A main window at (100, 50) puts the dialog at (420, 150); without one, no position is
// set here. The dialog is destroyed when exec() returns.
template <class Form>
void ShowPlaced(QWidget* mainWindow)
{
    auto dialog = std::make_unique<Form>(mainWindow);
    if (mainWindow)
        dialog->move(mainWindow->x() + OffsetLeft, mainWindow->y() + OffsetTop);
    dialog->exec();
}

} // namespace

TOptXc17xxx::TOptXc17xxx(QWidget* parent) : QDialog(parent)
{
    setObjectName("OptXc17xxx");
    setWindowTitle(OptXc17xxxCaption);
    setModal(true);
    setFixedSize(260, 88);
    BitBtn1 = MakeButton(this, "BitBtn1", "OK");
    BitBtn1->setDefault(true);
    BitBtn1->setGeometry(176, 16, ButtonWidth, ButtonHeight);
    BitBtn2 = MakeButton(this, "BitBtn2", "Cancel");
    BitBtn2->setGeometry(176, 52, ButtonWidth, ButtonHeight);
    Memo1 = MakeMemo(this, OptXc17xxxLines);
    // The memo ends at x = 169, 7 pixels before the buttons at 176, and at y = 81 within the
    // form's 88. A longer message needs these numbers changed together, since the memo cannot be
    // scrolled by bars.
    Memo1->setGeometry(8, 8, 161, 73);
    connect(BitBtn1, &QPushButton::clicked, this, &TOptXc17xxx::BitBtn1Click);
    connect(BitBtn2, &QPushButton::clicked, this, &QDialog::reject);
    FitToText(this);
}

// The returned result is not used here because the logic has already stored and logged it; the
// dialog closes on success and on failure alike.
void TOptXc17xxx::BitBtn1Click()
{
    logic_.BitBtn1Click();
    accept();
}

void TOptXc17xxx::ShowModal(QWidget* mainWindow)
{
    ShowPlaced<TOptXc17xxx>(mainWindow);
}

TOptAt17Cxxx::TOptAt17Cxxx(QWidget* parent) : QDialog(parent)
{
    setObjectName("OptAt17Cxxx");
    setWindowTitle(OptAt17CxxxCaption);
    setModal(true);
    resize(266, 115);
    Memo1 = MakeMemo(this, OptAt17CxxxLines);
    // The memo ends at y = 74, 8 pixels above the button row at 82, and that row ends at 107
    // within the initial height of 115.
    Memo1->setGeometry(8, 8, 250, 66);
    BitBtn1 = MakeButton(this, "BitBtn1", "OK");
    BitBtn1->setDefault(true);
    BitBtn1->setGeometry(48, 82, ButtonWidth, ButtonHeight);
    BitBtn2 = MakeButton(this, "BitBtn2", "Cancel");
    BitBtn2->setGeometry(144, 82, ButtonWidth, ButtonHeight);
    connect(BitBtn1, &QPushButton::clicked, this, &TOptAt17Cxxx::BitBtn1Click);
    connect(BitBtn2, &QPushButton::clicked, this, &QDialog::reject);
    // Runs inside the constructor, so the device is read and the polarity logged before ShowPlaced
    // reaches exec().
    FormCreate();
    FitToText(this);
}

void TOptAt17Cxxx::FormCreate()
{
    logic_.FormCreate();
}

// Closes after one attempt whatever its outcome, so a second toggle needs the dialog opened again,
// which also reads the polarity afresh.
void TOptAt17Cxxx::BitBtn1Click()
{
    logic_.BitBtn1Click();
    accept();
}

void TOptAt17Cxxx::ShowModal(QWidget* mainWindow)
{
    ShowPlaced<TOptAt17Cxxx>(mainWindow);
}

} // namespace velora
