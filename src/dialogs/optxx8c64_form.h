// SPDX-License-Identifier: GPL-3.0-or-later
//
// TOptXx8C64 (form unit Optx68c64), the window of the multiplexed-bus EEPROM's
// data-protect dialog (mux_protect_option.h): the "Protect Option" frame with a
// check box per 1 KB block, "Write to device", "&Close", "Set All", "Reset All"
// and "Toggle". The boxes are kept by block, whatever their creation order. A
// box's state is stored when it loses the focus; the buttons store the boxes
// first, since pressing one takes the focus.
#pragma once

#include "dialogs/mux_protect_option.h"

#include <QDialog>

#include <array>

class QCheckBox;
class QGroupBox;
class QPushButton;

namespace velora {

class TOptXx8C64 : public QDialog {
    Q_OBJECT

public:
    explicit TOptXx8C64(QWidget* parent = nullptr);
    ~TOptXx8C64() override;

    /// ShowOptXx8C64 for the main window: the dialog, owned by the application,
    /// at the main window's Left + 320 and Top + 100, shown modally and freed.
    static void ShowModal(QWidget* mainWindow);

    /// The check box of block `block` (0-7).
    QCheckBox* Box(int block) const { return boxes_[static_cast<size_t>(block)]; }

protected:
    void reject() override;

private:
    OptXx8C64Checks Checked() const;
    void ShowFlags();
    void CheckBox1Click();
    void ButtonWroteClick();
    void ButtonSetAllClick();
    void ButtonResetAllClick();
    void ButtonToggleClick();

    QGroupBox* RadioGroup1;
    std::array<QCheckBox*, OptXx8C64Blocks> boxes_{};
    QPushButton* ButtonWrote;
    QPushButton* BitBtn1;
    QPushButton* ButtonSetAll;
    QPushButton* ButtonResetAll;
    QPushButton* ButtonToggle;
};

} // namespace velora
