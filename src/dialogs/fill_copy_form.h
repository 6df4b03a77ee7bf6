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

#include <array>
#include <cstdint>

class QPushButton;

namespace velora {

class TMultiBaseEdit;

/// What the two dialogs are made of: three labelled edits for three kept values,
/// the action OK runs on them, and the two buttons.
class TBufferRangeDialog : public QDialog {
    Q_OBJECT

public:
    struct Field {
        const char* Caption;
        const char* Name;
        int Digits;
        int32_t FillCopyState::*Kept;
    };
    using Action = BufferDialogResult (*)(uint32_t, uint32_t, uint32_t);

    void ButtonOkClick();
    void ButtonCancelClick();

protected:
    TBufferRangeDialog(QWidget* parent, const char* name, const char* caption, const std::array<Field, 3>& fields,
                       Action action);

private:
    void ShowValues();

    std::array<Field, 3> fields_;
    Action action_;
    std::array<TMultiBaseEdit*, 3> Edits;
    QPushButton* ButtonOk;
    QPushButton* ButtonCancel;
};

class TFill1 : public TBufferRangeDialog {
    Q_OBJECT

public:
    explicit TFill1(QWidget* parent = nullptr);
    /// Shows the dialog modally beside `editor`; true when it closed with OK.
    static bool Run(QWidget* editor);
};

class TCopy1 : public TBufferRangeDialog {
    Q_OBJECT

public:
    explicit TCopy1(QWidget* parent = nullptr);
    /// Shows the dialog modally beside `editor`; true when it closed with OK.
    static bool Run(QWidget* editor);
};

} // namespace velora
