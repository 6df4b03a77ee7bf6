// SPDX-License-Identifier: GPL-3.0-or-later
//
// A read-only edit draws no text cursor, so the character under the editor's
// cursor is shown selected instead, as an overwrite cursor would show it.
#include "dialogs/editor_view_form.h"

#include <QFontDatabase>
#include <QFontMetrics>
#include <QKeyEvent>
#include <QPalette>

namespace velora {

QFont TerminalFont()
{
    QFont font = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    font.setStyleHint(QFont::TypeWriter);
    font.setFixedPitch(true);
    font.setPixelSize(13);
    return font;
}

EditorKey EditorKeyOf(const QKeyEvent* event)
{
    switch (event->key()) {
    case Qt::Key_PageUp: return EditorKey::PageUp;
    case Qt::Key_PageDown: return EditorKey::PageDown;
    case Qt::Key_Home: return EditorKey::Home;
    case Qt::Key_End: return EditorKey::End;
    case Qt::Key_Left: return EditorKey::Left;
    case Qt::Key_Right: return EditorKey::Right;
    case Qt::Key_Up: return EditorKey::Up;
    case Qt::Key_Down: return EditorKey::Down;
    case Qt::Key_Tab:
    case Qt::Key_Backtab: return EditorKey::Tab;
    default: return EditorKey::Other;
    }
}

char TypedCharacter(const QKeyEvent* event)
{
    if (event->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier))
        return 0;
    const QString text = event->text();
    if (text.size() != 1 || text[0].unicode() < 0x20 || text[0].unicode() > 0x7E)
        return 0;
    return static_cast<char>(text[0].unicode());
}

QLineEdit* MakeRowEdit(QWidget* parent, const QString& name, int characters, bool frame)
{
    auto* edit = new QLineEdit(parent);
    edit->setObjectName(name);
    edit->setFont(TerminalFont());
    edit->setReadOnly(true);
    edit->setFrame(frame);
    edit->setContextMenuPolicy(Qt::NoContextMenu);
    edit->setAcceptDrops(false);
    edit->setDragEnabled(false);
    const QFontMetrics metrics(edit->font());
    // Room for the text, the edit's own margins and its frame.
    edit->setFixedWidth(metrics.horizontalAdvance(QString(characters, QLatin1Char('0'))) + (frame ? 10 : 6));
    return edit;
}

void ShowRowText(QLineEdit* edit, const QString& text, bool cursorRow)
{
    if (edit->text() != text)
        edit->setText(text);
    QPalette palette = edit->palette();
    const QColor base = cursorRow ? QColor(Qt::white) : edit->parentWidget()->palette().color(QPalette::Window);
    if (palette.color(QPalette::Base) != base) {
        palette.setColor(QPalette::Base, base);
        edit->setPalette(palette);
    }
}

void PlaceCursor(QLineEdit* edit, int position)
{
    if (!edit->hasFocus())
        edit->setFocus(Qt::OtherFocusReason);
    if (position < edit->text().size())
        edit->setSelection(position, 1);
    else
        edit->setCursorPosition(position);
}

int ClickedPosition(const QLineEdit* edit)
{
    return edit->hasSelectedText() ? edit->selectionStart() : edit->cursorPosition();
}

} // namespace velora
