// SPDX-License-Identifier: GPL-3.0-or-later
//
// TEditlg, the IC Test window: the vector editor on the IC test's list with the
// IC's pin count ("Pins"), the name of the library entry last loaded, the IC
// test, the library browser ("&Select") and auto-find ("&Auto Find"). It is made
// once at start-up and shown without waiting by the main window's IC Test command
// (ShowIcTest). The browser is the long-lived TEditLgFile given with
// SetLibraryBrowser; without one the window makes its own.
#pragma once

#include "chiptest/vector_window_form.h"

class QLabel;
class QLineEdit;
class QPushButton;

namespace velora {

class TEditLgFile;

class TEditlg : public VectorTestWindow {
    Q_OBJECT

public:
    explicit TEditlg(QWidget* parent = nullptr);

    void ShowIcTest() { ShowWindow(); }
    void SetLibraryBrowser(TEditLgFile* browser) { browser_ = browser; }

protected:
    int PinCount() const override;
    void RunTest() override;
    /// The run's settings and the pin count the "Pins" field shows.
    void TakeSettings() override;

private:
    void MaskEditPinsChange();
    void ButtonFileClick();
    void ButtonAutoFindClick();
    void ShowIcName();
    /// TerminateVectorList and the library check of Select and Auto Find.
    bool LibraryReady();

    TEditLgFile* browser_ = nullptr;
    QLineEdit* MaskEditPins;
    QLabel* LabelName;
    QPushButton* ButtonFile;
    QPushButton* ButtonAutoFind;
};

} // namespace velora
