// SPDX-License-Identifier: GPL-3.0-or-later
//
// TEncryption1, the encryption table dialog: the table as a grid of eight rows of
// 16 bytes that the user types hexadecimal digits into, the table size, the
// encryption mode, the lock level and the pulse count, Load and Save of "*.enc"
// files, and the option-register panel (algorithm 100 family) or the
// configuration-byte panel (algorithm 107) with their Read and Program buttons.
// It is made when opened and freed when closed; every rule lives in the dialog's
// logic (dialogs/encryption_table.h), the window only carries the controls.
//
// The main window opens it through RunEncryptionDialog when the core asks for it
// (WindowInterface::ShowOptionDialog with kEncryptionForm).
#pragma once

#include "dialogs/encryption_table.h"

#include <QDialog>
#include <QString>

#include <array>
#include <functional>

class QComboBox;
class QFrame;
class QLineEdit;
class QPushButton;
class QShowEvent;
class QToolButton;

namespace velora {

class TMultiBaseEdit;

class TEncryption1 : public QDialog {
    Q_OBJECT

public:
    explicit TEncryption1(QWidget* parent = nullptr);

    /// What the Load and Save buttons ask the user for.
    struct FileRequest {
        QString Title;
        /// "caption|patterns", as the program writes file types.
        QString Filter;
        QString DefaultSuffix;
        bool Save = false;
    };
    /// Returns the chosen path, or an empty text when the user cancelled.
    using FileChooser = std::function<QString(const FileRequest&)>;
    /// Replaces the file dialogs (tests answer them in advance).
    void SetFileChooser(FileChooser chooser) { chooseFile_ = std::move(chooser); }

    /// Close, Escape and the window's close box: what an edit shows is taken first.
    void reject() override;

protected:
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void FormActivate();
    void Change();
    /// Change, when an option edit holds a text typed since it was last taken:
    /// a button pressed with its letter acts without taking the focus, so the
    /// edit has not been left.
    void TakeTypedValues();
    std::array<TMultiBaseEdit*, 5> OptionEdits() const
    {
        return {MultiBaseEditEncSize, MultiBaseEditPulseCount, MultiBaseEditOptionRegister, MultiBaseEditConfigByte0,
                MultiBaseEditConfigByte1};
    }
    void UpDownClick(TMultiBaseEdit* edit, int step, int min, int max);
    void ButtonLoadClick();
    void ButtonSaveClick();
    void BitBtn1Click();
    void ButtonReadClick();
    void ButtonProgramClick();

    void ShowOptionValues();
    void ShowGrid();
    /// Focuses row GridRow (when asked) and shows the cursor on its nibble.
    void PlaceCaret(bool focus);
    int RowOf(QObject* watched) const;
    QString ChooseFile(const FileRequest& request);
    /// Load or Save: asks for the file, then reads or writes it.
    void FileCommand(bool save);

    EncryptionGrid grid_;
    FileChooser chooseFile_;

    QFrame* Panel1;
    std::array<QLineEdit*, GridRowCount> EditHex{};
    QFrame* Panel2;
    TMultiBaseEdit* MultiBaseEditEncSize;
    QToolButton* UpDown1Up;
    QToolButton* UpDown1Down;
    QComboBox* ComboBoxEncMode;
    QComboBox* ComboBoxSecMode;
    TMultiBaseEdit* MultiBaseEditPulseCount;
    QToolButton* UpDown2Up;
    QToolButton* UpDown2Down;
    QPushButton* ButtonLoad;
    QPushButton* ButtonSave;
    QPushButton* BitBtn1;
    QFrame* Panel3;
    TMultiBaseEdit* MultiBaseEditOptionRegister;
    QPushButton* ButtonRead;
    QPushButton* ButtonProgram;
    QFrame* Panel4;
    TMultiBaseEdit* MultiBaseEditConfigByte0;
    TMultiBaseEdit* MultiBaseEditConfigByte1;
    QPushButton* ButtonRead1;
    QPushButton* Button2;
};

/// ShowEncryptionOptions for the main window: the dialog, owned by `mainWindow`
/// (null: by the application), at its Left + 320 and Top + 100, shown modally
/// and freed when it closes.
void RunEncryptionDialog(QWidget* mainWindow);

} // namespace velora
