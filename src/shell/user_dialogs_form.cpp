// SPDX-License-Identifier: GPL-3.0-or-later
#include "shell/user_dialogs_form.h"

#include "shell/file_commands.h"
#include "shell/project_form.h"

#include <QDir>
#include <QFileDialog>
#include <QGuiApplication>
#include <QMessageBox>
#include <QStringList>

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

MessageAnswer AnswerOf(int button, MessageButtons buttons)
{
    switch (button) {
    case QMessageBox::Ok: return MessageAnswer::Ok;
    case QMessageBox::Yes: return MessageAnswer::Yes;
    case QMessageBox::No: return MessageAnswer::No;
    case QMessageBox::Cancel: return MessageAnswer::Cancel;
    default:
        // Closed by the window manager: the answer that does nothing.
        return buttons == MessageButtons::Ok      ? MessageAnswer::Ok
               : buttons == MessageButtons::YesNo ? MessageAnswer::No
                                                  : MessageAnswer::Cancel;
    }
}

} // namespace

QtUserDialogs::QtUserDialogs(QWidget* parent) : parent_(parent), lastDirectory_(QDir::currentPath())
{
}

MessageAnswer QtUserDialogs::Message(const std::string& text, const std::string& caption, MessageButtons buttons)
{
    const QString title = caption.empty() ? QGuiApplication::applicationDisplayName() : QString::fromStdString(caption);
    QMessageBox box(QMessageBox::NoIcon, title, QString::fromStdString(text), ButtonsOf(buttons), parent_);
    // A Yes/No box asks before something that cannot be undone: Enter answers No.
    if (buttons == MessageButtons::YesNo)
        box.setDefaultButton(QMessageBox::No);
    return AnswerOf(box.exec(), buttons);
}

std::optional<ChosenFile> QtUserDialogs::OpenFile(const FileDialogSpec& request)
{
    return RunFileDialog(request, false);
}

std::optional<ChosenFile> QtUserDialogs::SaveFile(const FileDialogSpec& request)
{
    return RunFileDialog(request, true);
}

bool QtUserDialogs::EditProject()
{
    return TProject::Run(parent_);
}

std::optional<ChosenFile> QtUserDialogs::RunFileDialog(const FileDialogSpec& request, bool save)
{
    QFileDialog dialog(parent_, QString::fromStdString(request.Title), lastDirectory_);
    dialog.setAcceptMode(save ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
    dialog.setFileMode(save ? QFileDialog::AnyFile : QFileDialog::ExistingFile);
    QStringList filters;
    for (const std::string& f : DialogNameFilters(request.Filter))
        filters << QString::fromStdString(f);
    if (!filters.isEmpty()) {
        // Each type shows its text as the program names it ("Hex
        // File(*.hex,*.prg,*.s0)"); the patterns the dialog matches stay out of
        // sight.
        dialog.setOption(QFileDialog::HideNameFilterDetails);
        dialog.setNameFilters(filters);
        if (request.FilterIndex >= 1 && request.FilterIndex <= filters.size())
            dialog.selectNameFilter(filters[request.FilterIndex - 1]);
    }
    dialog.setDefaultSuffix(QString::fromStdString(request.DefaultExtension));
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return std::nullopt;
    lastDirectory_ = dialog.directory().absolutePath();
    const qsizetype index = filters.indexOf(dialog.selectedNameFilter());
    return ChosenFile{dialog.selectedFiles().first().toStdString(), index >= 0 ? static_cast<int>(index) + 1 : 1};
}

} // namespace velora
