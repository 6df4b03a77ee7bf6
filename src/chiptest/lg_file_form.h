// SPDX-License-Identifier: GPL-3.0-or-later
//
// TEditLgFile, the logic-IC library browser: the entries of "lg.dat" (name and
// pins), Load (also a double click) into the IC test's list, Delete and Save of
// the IC list under a name. It is made once at start-up and shown modally by the
// IC Test window's Select command (Browse); it reads the file each time it opens
// and lets go of it when it closes. Load, Delete and Save close it with OK.
#pragma once

#include "chiptest/lg_library.h"

#include <QDialog>

#include <functional>
#include <string>

class QHideEvent;
class QPushButton;
class QShowEvent;
class QTreeWidget;

namespace velora {

class TEditLgFile : public QDialog {
    Q_OBJECT

public:
    explicit TEditLgFile(QWidget* parent = nullptr);

    /// Shows the browser modally 10 pixels right of and below `anchor`'s corner;
    /// returns QDialog::Accepted when Load, Delete or Save closed it.
    int Browse(QWidget* anchor);

    /// Asks for the name Save writes (pre-filled, changed in place); false on
    /// Cancel. TGetString unless a test sets another.
    std::function<bool(QWidget* parent, std::string& name)> AskName;

protected:
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    void FormActivate();
    void FormDeactivate();
    /// Sizes the columns and the window for the entries listed.
    void FitToEntries();
    void ButtonLoadClick();
    void ButtonDeleteClick();
    void ButtonSaveClick();
    int SelectedEntry() const;

    LgLibrary library_;
    QTreeWidget* ListView1;
    QPushButton* ButtonLoad;
    QPushButton* ButtonDelete;
    QPushButton* ButtonSave;
    QPushButton* ButtonCancel;
};

} // namespace velora
