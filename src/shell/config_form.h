// SPDX-License-Identifier: GPL-3.0-or-later
//
// TCfgOpt, the "Config Option" window: the user's settings on four pages
// (Option, Port, "Gang,Split", Address), each change taken into ConfigOptions at
// once, with no OK or Cancel, only Close (and a Help button that is always
// disabled). The main window makes it once at start-up and shows it without
// waiting; it fills its controls again each time it becomes active. The pages are
// built from the tables of config_dialog.h, and every change goes to its logic.
#pragma once

#include "shell/config_dialog.h"

#include <QDialog>

#include <array>

class QButtonGroup;
class QCheckBox;
class QEvent;
class QLineEdit;
class QPushButton;
class QSlider;
class QTabWidget;

namespace velora {

class TMultiBaseEdit;

class TCfgOpt : public QDialog {
    Q_OBJECT

public:
    explicit TCfgOpt(QWidget* parent = nullptr);

    /// Shows the window without waiting and brings it to the front.
    void ShowConfigDialog();

signals:
    /// The Library Path edit has taken another directory into
    /// Config.LibraryPath.
    void LibraryPathChanged();

protected:
    bool event(QEvent* event) override;

private:
    void FormActivate();
    void ShowConfigOptions();
    ConfigDialogControls ReadControls() const;
    void CheckAndClick();
    void CheckValue();
    void EditLibraryPathExit();
    void bitbtnCloseClick();

    QWidget* MakeOptionPage();
    QWidget* MakePortPage();
    QWidget* MakeGangSplitPage();
    QWidget* MakeAddressPage();

    /// Set while the window fills its own controls: the change handlers then do
    /// nothing.
    bool filling_ = false;

    QTabWidget* PageControl1;
    std::array<QCheckBox*, ConfigCheckBoxCount> CheckBoxes;
    TMultiBaseEdit* MultiBaseEditFill;
    QLineEdit* EditLibraryPath;
    QButtonGroup* RadioGroupPort;
    QSlider* TrackBar1;
    QButtonGroup* RadioGroupGang;
    QButtonGroup* RadioGroupSplit;
    std::array<TMultiBaseEdit*, ConfigAddressCount> AddressEdits;
    QPushButton* bitbtnClose;
    QPushButton* bitbtnHelp;
};

} // namespace velora
