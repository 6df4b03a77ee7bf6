// SPDX-License-Identifier: GPL-3.0-or-later
//
// Only typed characters are filtered: the editing keys (arrows, Delete, Home,
// End) and shortcuts pass, and a pasted text is read by the same rules as a
// typed one, where a character outside the base counts as 0.
#include "dialogs/multi_base_edit_form.h"

#include <QKeyEvent>

namespace velora {

TMultiBaseEdit::TMultiBaseEdit(QWidget* parent) : QLineEdit(parent)
{
}

void TMultiBaseEdit::SetBase(TBase base)
{
    const uint32_t value = Value();
    base_ = base;
    SetValue(value);
}

uint32_t TMultiBaseEdit::Value() const
{
    return ParseMultiBaseValue(base_, text().toStdString());
}

void TMultiBaseEdit::SetValue(uint32_t value)
{
    setText(QString::fromStdString(FormatMultiBaseValue(base_, value)));
}

void TMultiBaseEdit::keyPressEvent(QKeyEvent* event)
{
    const QString typed = event->text();
    const bool shortcut = event->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier);
    if (!shortcut && typed.size() == 1 && event->key() != Qt::Key_Backspace && typed[0].isPrint()) {
        const char16_t c = typed[0].unicode();
        const int at = hasSelectedText() ? selectionStart() : cursorPosition();
        if (c > 0x7E || !MultiBaseKeyAccepted(base_, static_cast<char>(c), at)) {
            event->accept();
            return;
        }
    }
    QLineEdit::keyPressEvent(event);
}

} // namespace velora
