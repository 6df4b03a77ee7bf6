// SPDX-License-Identifier: GPL-3.0-or-later
//
// TOptPic1, the PIC configuration dialog (algorithms 110-115): the customer ID
// and one box per configuration field in a panel, the Read and Program buttons
// and "&Close". It only shows the logic of pic_options.h: leaving any enabled
// control takes the controls into the configuration and the buffer. "&Close"
// is the cancel button (Escape presses it); the buffer keeps every change.
#pragma once

#include "dialogs/pic_options.h"

#include <QDialog>

#include <array>

class QComboBox;
class QFrame;
class QKeyEvent;
class QLabel;
class QLineEdit;
class QPushButton;

namespace velora {

class TOptPic1 : public QDialog {
    Q_OBJECT

public:
    /// Builds the form, loads the configuration from the buffer and fills the
    /// controls.
    explicit TOptPic1(QWidget* parent = nullptr);

    /// PicConfigOption for the main window: the dialog, owned by the application,
    /// at the main window's Left + 320 and Top + 100, shown modally and freed.
    static void ShowModal(QWidget* mainWindow);

    void ShowPicOptions();

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    void Change();
    void ButtonReadClick();
    void ButtonProgramClick();

    OptPicFields fields_;
    QFrame* Panel1;
    QLabel* LabelCustmerID;
    QLineEdit* EditCustmerID;
    std::array<QLabel*, PicFieldCount> Labels{};
    std::array<QComboBox*, PicFieldCount> ComboBoxes{};
    QPushButton* ButtonRead;
    QPushButton* ButtonProgram;
    QPushButton* BitBtn1;
};

} // namespace velora
