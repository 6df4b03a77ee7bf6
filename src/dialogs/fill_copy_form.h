// SPDX-License-Identifier: GPL-3.0-or-later
//
// TFill1 ("Fill Buffer") and TCopy1 ("Copy Buffer"), the HEX editor's two small
// modal dialogs: three hexadecimal edits showing the values kept from the last
// opening, OK and Cancel. OK closes the dialog only when the range is in order;
// the work itself is fill_copy.h's. Run creates one, places it 10 pixels right of
// and below the editor's corner, shows it modally and tells whether it closed
// with OK.
#pragma once

#include "dialogs/fill_copy.h"

#include <QDialog>

#include <cstdint>

class QPushButton;

namespace velora {

class TMultiBaseEdit;

/// What the two dialogs share: the layout of three labelled edits and the two
/// buttons.
class TBufferRangeDialog : public QDialog {
    Q_OBJECT

public:
    struct Field {
        const char* Caption;
        const char* Name;
        int Digits;
    };

    void ButtonOkClick();
    void ButtonCancelClick();

protected:
    TBufferRangeDialog(QWidget* parent, const char* name, const char* caption, const Field (&fields)[3],
                       const int32_t (&values)[3]);
    virtual BufferDialogResult Apply(uint32_t first, uint32_t second, uint32_t third) = 0;
    virtual void ShowValues() = 0;
    void ShowValues(const int32_t (&values)[3]);

    TMultiBaseEdit* Edits[3];
    QPushButton* ButtonOk;
    QPushButton* ButtonCancel;
};

class TFill1 : public TBufferRangeDialog {
    Q_OBJECT

public:
    explicit TFill1(QWidget* parent = nullptr);
    /// Shows the dialog modally beside `editor`; true when it closed with OK.
    static bool Run(QWidget* editor);

private:
    BufferDialogResult Apply(uint32_t start, uint32_t end, uint32_t data) override;
    void ShowValues() override;
};

class TCopy1 : public TBufferRangeDialog {
    Q_OBJECT

public:
    explicit TCopy1(QWidget* parent = nullptr);
    /// Shows the dialog modally beside `editor`; true when it closed with OK.
    static bool Run(QWidget* editor);

private:
    BufferDialogResult Apply(uint32_t start, uint32_t end, uint32_t destination) override;
    void ShowValues() override;
};

} // namespace velora
