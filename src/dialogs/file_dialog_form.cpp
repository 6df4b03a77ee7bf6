// SPDX-License-Identifier: GPL-3.0-or-later
#include "dialogs/file_dialog_form.h"

#include <QDir>
#include <QFileDialog>
#include <QStringList>

namespace velora {

std::optional<ChosenFile> RunFileDialog(QWidget* parent, const FileDialogSpec& request, bool save, QString& directory)
{
    QFileDialog dialog(parent, QString::fromStdString(request.Title), directory);
    dialog.setAcceptMode(save ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
    dialog.setFileMode(save ? QFileDialog::AnyFile : QFileDialog::ExistingFile);
    const std::vector<std::string> types = DialogNameFilters(request.Filter);
    QStringList filters;
    for (const std::string& f : types)
        filters << QString::fromStdString(f);
    const bool shownFirst = request.FilterIndex >= 1 && request.FilterIndex <= filters.size();
    if (!filters.isEmpty()) {
        // Each type shows its text as the program names it ("Hex
        // File(*.hex,*.prg,*.s0)"); the patterns the dialog matches stay out of
        // sight.
        dialog.setOption(QFileDialog::HideNameFilterDetails);
        dialog.setNameFilters(filters);
        if (shownFirst)
            dialog.selectNameFilter(filters[request.FilterIndex - 1]);
    }
    dialog.setDefaultSuffix(QString::fromStdString(request.DefaultExtension));
    if (save && request.DefaultExtension.empty() && !filters.isEmpty()) {
        // A name typed without an extension gets that of the type chosen, so the
        // file is listed under that type when it is opened again.
        const auto followType = [&dialog, &types](const QString& reported) {
            const int index = ReportedFilterIndex(types, reported.toStdString());
            const std::string extension = index > 0 ? NameFilterExtension(types[index - 1]) : std::string();
            dialog.setDefaultSuffix(QString::fromStdString(extension));
        };
        followType(dialog.selectedNameFilter());
        QObject::connect(&dialog, &QFileDialog::filterSelected, &dialog, followType);
    }
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return std::nullopt;
    directory = dialog.directory().absolutePath();
    // Depending on the toolkit's version and on whose dialog it is (its own or
    // the desktop's), the selected type comes back as the name filter set or as
    // the text shown for it.
    int index = ReportedFilterIndex(types, dialog.selectedNameFilter().toStdString());
    if (index == 0)
        index = shownFirst ? request.FilterIndex : 1;
    return ChosenFile{dialog.selectedFiles().first().toStdString(), index};
}

} // namespace velora
