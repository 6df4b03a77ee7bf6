// SPDX-License-Identifier: GPL-3.0-or-later
#include "shell/user_dialogs_form.h"

#include "dialogs/file_dialog_form.h"
#include "platform/close_signals.h"
#include "shell/project_form.h"

#include <QApplication>
#include <QDir>
#include <QGuiApplication>
#include <QMessageBox>

namespace velora {

namespace {

QMessageBox::StandardButtons ButtonsOf(MessageButtons buttons)
{
    switch (buttons) {
    case MessageButtons::Ok: return QMessageBox::Ok;
    case MessageButtons::OkCancel: return QMessageBox::Ok | QMessageBox::Cancel;
    case MessageButtons::YesNo: return QMessageBox::Yes | QMessageBox::No;
    case MessageButtons::YesNoCancel: return QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel;
    }
    return QMessageBox::Ok;
}

// The answer that does nothing, for a box closed without one.
MessageAnswer Unanswered(MessageButtons buttons)
{
    return buttons == MessageButtons::Ok      ? MessageAnswer::Ok
           : buttons == MessageButtons::YesNo ? MessageAnswer::No
                                              : MessageAnswer::Cancel;
}

MessageAnswer AnswerOf(int button, MessageButtons buttons)
{
    switch (button) {
    case QMessageBox::Ok: return MessageAnswer::Ok;
    case QMessageBox::Yes: return MessageAnswer::Yes;
    case QMessageBox::No: return MessageAnswer::No;
    case QMessageBox::Cancel: return MessageAnswer::Cancel;
    default: return Unanswered(buttons); // closed by the window manager
    }
}

} // namespace

QtUserDialogs::QtUserDialogs(QWidget* parent) : parent_(parent), lastDirectory_(QDir::currentPath())
{
}

// Once a close signal has come, nobody is left to answer: a box or dialog
// asked from then on is not shown, and one open when it came is closed
// unanswered (app/program.cpp).
MessageAnswer QtUserDialogs::Message(const std::string& text, const std::string& caption, MessageButtons buttons)
{
    if (CloseRequested())
        return Unanswered(buttons);
    const QString title = caption.empty() ? QGuiApplication::applicationDisplayName() : QString::fromStdString(caption);
    QWidget* owner = QApplication::activeModalWidget();
    if (!owner)
        owner = QApplication::activeWindow();
    QMessageBox box(QMessageBox::NoIcon, title, QString::fromStdString(text), ButtonsOf(buttons),
                    owner ? owner : parent_);
    // A Yes/No box asks before something that cannot be undone: Enter answers No.
    if (buttons == MessageButtons::YesNo)
        box.setDefaultButton(QMessageBox::No);
    const int button = box.exec();
    return CloseRequested() ? Unanswered(buttons) : AnswerOf(button, buttons);
}

std::optional<ChosenFile> QtUserDialogs::OpenFile(const FileDialogSpec& request)
{
    if (CloseRequested())
        return std::nullopt;
    return RunFileDialog(parent_, request, false, lastDirectory_);
}

std::optional<ChosenFile> QtUserDialogs::SaveFile(const FileDialogSpec& request)
{
    if (CloseRequested())
        return std::nullopt;
    return RunFileDialog(parent_, request, true, lastDirectory_);
}

bool QtUserDialogs::EditProject()
{
    return !CloseRequested() && TProject::Run(parent_);
}

} // namespace velora
