// SPDX-License-Identifier: GPL-3.0-or-later
//
// TSelDev, the device selection window: a filter with the recent devices, the
// manufacturer list, the device list with package and adapter, the type groups,
// the description of the chosen device, OK and Cancel. It is made once at
// start-up, filled once (InitSelectDialog) and shown without waiting by the main
// window's Select command (ShowSelectDialog); it keeps its lists between showings.
// Every event goes to the selection logic (device_selection.h); the window only
// copies the texts of its SelectDialogState into the controls.
//
// After OK has made a device current the window closes and emits DeviceSelected;
// the main window connects that to what shows the device (its information panel
// and the commands the device's operation mask enables).
#pragma once

#include "device/select/device_selection.h"

#include <QDialog>

class QButtonGroup;
class QComboBox;
class QGroupBox;
class QListWidget;
class QPlainTextEdit;
class QPushButton;
class QShowEvent;
class QTreeWidget;

namespace velora {

class TSelDev : public QDialog {
    Q_OBJECT

public:
    explicit TSelDev(QWidget* parent = nullptr);

    /// Reads the device list for the selected type and fills the lists with no
    /// filter; the first manufacturer is selected. Start-up calls this once.
    void InitSelectDialog();
    /// Reads the device list of the selected type again from the library in
    /// Config.LibraryPath and fills the lists with the filter as it stands (the
    /// library directory has changed).
    void ReadLibraryAgain();
    /// Shows the window without waiting and brings it to the front; lists that
    /// were read empty are read again first.
    void ShowSelectDialog();

signals:
    /// OK made a device current (the device record and the recent devices are
    /// updated); the window has closed.
    void DeviceSelected();

protected:
    void showEvent(QShowEvent* event) override;
    /// A new font or style fits the lists again.
    void changeEvent(QEvent* event) override;
    /// Down in the Name box moves into the device list, to the row after the
    /// current one (the first when none is current).
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void FormActivate();
    void ComboBoxChange();
    void ListBoxMfgClick();
    void RadioGroup1Click();
    void ListViewDevClick();
    void BitBtnOkClick();
    void BitBtnCancelClick();

    /// Copies the state's lists (the manufacturer list too when asked) and its
    /// info text into the controls, without their change signals.
    void ShowLists(bool manufacturers);
    /// Gives the device columns and the manufacturer list the width their
    /// longest texts need at the present font (the columns at least their
    /// designed widths); the name column also takes what a wider window adds.
    void FitListsToTexts();
    /// With a typed filter, the row it names exactly, else the first row, becomes
    /// current (so OK and Return take it) and is described in the info text.
    void MakeFilteredRowCurrent(const std::string& filter);
    void ShowMemoInfo();
    void SelectFirstManufacturer();
    QString FilterText() const;
    int SelectedDeviceRow() const;

    SelectDialogState state_;

    QComboBox* ComboBox1;
    QListWidget* ListBoxMfg;
    QTreeWidget* ListViewDev;
    QGroupBox* RadioGroup1;
    QButtonGroup* RadioGroup1Items;
    QPlainTextEdit* MemoInfo;
    QPushButton* BitBtnOk;
    QPushButton* BitBtnCancel;
    QPushButton* ButtonAdtInfo;
};

} // namespace velora
