// SPDX-License-Identifier: GPL-3.0-or-later
//
// TMultiBaseEdit: a one-line edit for a number in decimal, hexadecimal or binary
// that discards typed keys its base does not allow; its Value is read from and
// written to the text by the rules of multi_base.h. A new edit has base bDEC,
// value 0 and no text.
#pragma once

#include "dialogs/multi_base.h"

#include <QLineEdit>

#include <cstdint>

class QKeyEvent;

namespace velora {

class TMultiBaseEdit : public QLineEdit {
    Q_OBJECT

public:
    explicit TMultiBaseEdit(QWidget* parent = nullptr);

    TBase Base() const { return base_; }
    /// Switches the base, showing the current value again in the new one.
    void SetBase(TBase base);
    uint32_t Value() const;
    /// Shows `value` in the base's full width (8 hexadecimal or 32 binary digits).
    void SetValue(uint32_t value);

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    TBase base_ = bDEC;
};

} // namespace velora
