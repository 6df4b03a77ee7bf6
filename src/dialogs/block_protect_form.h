// SPDX-License-Identifier: GPL-3.0-or-later
//
// TOpt25xxx, TOpt24Fxxx and TOpt24xxx, the windows of the block-protect dialogs
// (block_protect_option.h): a block-protect group, the pin-enable label and
// choice, "Read Status Register", "Program Status Register" and "&Close". A
// choice is stored when its control loses the focus, as the dialog's exit events
// do; the buttons store the choice first, since pressing one takes the focus.
#pragma once

#include "dialogs/block_protect_option.h"

#include <QDialog>

class QButtonGroup;
class QComboBox;
class QGroupBox;
class QLabel;
class QPushButton;

namespace velora {

class BlockProtectForm : public QDialog {
    Q_OBJECT

public:
    BlockProtectForm(BlockProtectDevice device, const char* objectName, int clientHeight, QWidget* parent);

    /// Creates the dialog for `device`, places it at the main window's Left + 320
    /// and Top + 100, shows it modally and frees it.
    static void ShowModal(BlockProtectDevice device, QWidget* mainWindow);

    const BlockProtectDialog& Logic() const { return logic_; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void reject() override;

private:
    QGroupBox* MakeGroup(const char* name, std::span<const char* const> items, QButtonGroup*& buttons);
    void ShowStored();
    void RadioGroup1Click();
    void Button1Click();
    void Button2Click();

    BlockProtectDialog logic_;
    QLabel* LabelPin;
    QGroupBox* RadioGroup2 = nullptr;
    QButtonGroup* RadioGroup2Items = nullptr;
    QGroupBox* RadioGroup1;
    QButtonGroup* RadioGroup1Items;
    QPushButton* BitBtn1;
    QComboBox* ComboBoxPin;
    QPushButton* Button1;
    QPushButton* Button2;
};

/// The three windows by name: they differ only in their device and names.
/// Each one's ShowModal is its line in the main window's list of option forms.
class TOpt25xxx final : public BlockProtectForm {
public:
    explicit TOpt25xxx(QWidget* parent = nullptr);
    static void ShowModal(QWidget* mainWindow)
    {
        BlockProtectForm::ShowModal(BlockProtectDevice::Spi25xxx, mainWindow);
    }
};
class TOpt24Fxxx final : public BlockProtectForm {
public:
    explicit TOpt24Fxxx(QWidget* parent = nullptr);
    static void ShowModal(QWidget* mainWindow)
    {
        BlockProtectForm::ShowModal(BlockProtectDevice::TwoWire24Fxxx, mainWindow);
    }
};
class TOpt24xxx final : public BlockProtectForm {
public:
    explicit TOpt24xxx(QWidget* parent = nullptr);
    static void ShowModal(QWidget* mainWindow)
    {
        BlockProtectForm::ShowModal(BlockProtectDevice::TwoWire24xxx, mainWindow);
    }
};

} // namespace velora
