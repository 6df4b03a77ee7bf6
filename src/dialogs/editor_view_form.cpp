// SPDX-License-Identifier: GPL-3.0-or-later
//
// A read-only edit draws no text cursor, so the character under the editor's
// cursor is shown selected instead, as an overwrite cursor would show it.
#include "dialogs/editor_view_form.h"

#include <QEvent>
#include <QFontDatabase>
#include <QFontMetrics>
#include <QKeyEvent>
#include <QPalette>
#include <QPushButton>
#include <QResizeEvent>
#include <QStyle>

#include <algorithm>

namespace velora {

// Turns Qt's key, mouse and show events into calls on a buffer editor's virtual handlers and draws
// the editor's state back into read-only line edits. Control runs through eventFilter: for a row
// edit it calls the matching Edit handler and then ShowEditorState, so the controls follow the
// logic's state after a key or click. The free functions size, colour and mark the row edits,
// while the grid area and EditorSizeIn settle the space the rows get when the room is too small.
QFont TerminalFont(const QFont& text)
{
    QFont font = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    font.setStyleHint(QFont::TypeWriter);
    font.setFixedPitch(true);
    if (text.pointSizeF() > 0)
        font.setPointSizeF(text.pointSizeF());
    else
        font.setPixelSize(text.pixelSize());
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
    // Qt reports Shift+Tab as Key_Backtab, so Tab in either direction is one editor key.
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
    // Printable ASCII fits a char unchanged: 'A' (0x41) passes, while Return (0x0D), Delete (0x7F)
    // and an accented letter give 0.
    if (text.size() != 1 || text[0].unicode() < 0x20 || text[0].unicode() > 0x7E)
        return 0;
    return static_cast<char>(text[0].unicode());
}

QLineEdit* MakeRowEdit(QWidget* parent, const QString& name, int characters, bool frame)
{
    auto* edit = new QLineEdit(parent);
    edit->setObjectName(name);
    edit->setFont(TerminalFont(parent->font()));
    edit->setReadOnly(true);
    edit->setFrame(frame);
    edit->setContextMenuPolicy(Qt::NoContextMenu);
    edit->setAcceptDrops(false);
    edit->setDragEnabled(false);
    // Measured after the terminal font is set, because the size comes from it: two characters of 8
    // pixels in a framed edit give 2 * 8 + 10 = 26 pixels.
    const QFontMetrics metrics(edit->font());
    // Room for the text, the edit's own margins and its frame.
    edit->setFixedWidth(metrics.horizontalAdvance(QString(characters, QLatin1Char('0'))) + (frame ? 10 : 6));
    edit->setFixedHeight(metrics.height() + (frame ? 6 : 2));
    return edit;
}

void ShowRowText(QLineEdit* edit, const QString& text, bool cursorRow)
{
    // setText drops the selection that marks the cursor, so unchanged text is left alone.
    if (edit->text() != text)
        edit->setText(text);
    QPalette palette = edit->palette();
    const QColor base = cursorRow ? QColor(Qt::white) : edit->parentWidget()->palette().color(QPalette::Window);
    if (palette.color(QPalette::Base) != base) {
        palette.setColor(QPalette::Base, base);
        edit->setPalette(palette);
    }
}

EditorGridArea::EditorGridArea(QWidget* grid, QWidget* parent) : QScrollArea(parent)
{
    setObjectName("GridArea");
    setFrameShape(QFrame::NoFrame);
    // The grid takes the viewport's size where that is larger than the grid
    // needs, and scrolls where it is smaller.
    setWidgetResizable(true);
    setWidget(grid);
}

// The size at which nothing scrolls: in each direction the larger of the grid's minimum hint and
// its set minimum, plus the frame on both sides.
QSize EditorGridArea::Whole() const
{
    const int frame = 2 * frameWidth();
    return widget()->minimumSizeHint().expandedTo(widget()->minimumSize()) + QSize(frame, frame);
}

int EditorGridArea::BarWidth() const
{
    return style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, this);
}

QSize EditorGridArea::sizeHint() const
{
    return Whole() + QSize(cut_ ? BarWidth() : 0, 0);
}

QSize EditorGridArea::minimumSizeHint() const
{
    // Room for a few rows and the scroll bars that then show.
    const int bar = BarWidth();
    const int line = widget()->fontMetrics().height();
    return QSize(8 * line, 4 * line).boundedTo(Whole()) + QSize(bar, bar);
}

void EditorGridArea::resizeEvent(QResizeEvent* event)
{
    QScrollArea::resizeEvent(event);
    // The flag widens sizeHint but leaves its height alone, so asking for the bar's width does not
    // by itself undo the cut. updateGeometry makes the layout ask for the hint again, which is
    // needed just when the flag flips.
    const bool cut = height() < Whole().height();
    if (cut != cut_) {
        cut_ = cut;
        updateGeometry();
    }
}

// With a whole size of 600 x 500, a bar of 16 and a room of 800 x 400 the result is 616 x 400; in
// a room 610 wide it is 610 x 400. A cut in width alone adds no bar.
QSize EditorSizeIn(const QSize& whole, const QSize& room, int bar)
{
    QSize size = whole.boundedTo(room);
    if (size.height() < whole.height())
        size.setWidth(std::min(whole.width() + bar, room.width()));
    return size;
}

int CaptionWidth(const QPushButton* button)
{
    const int margin = button->style()->pixelMetric(QStyle::PM_ButtonMargin, nullptr, button) +
                       button->style()->pixelMetric(QStyle::PM_DefaultFrameWidth, nullptr, button);
    QString shown = button->text();
    shown.remove(QLatin1Char('&'));
    return button->fontMetrics().horizontalAdvance(shown) + 2 * margin;
}

void LetButtonNarrow(QPushButton* button)
{
    button->setMinimumWidth(std::min(button->sizeHint().width(), CaptionWidth(button)));
}

void PlaceCursor(QLineEdit* edit, int position)
{
    if (!edit->hasFocus())
        edit->setFocus(Qt::OtherFocusReason);
    // Past the last character there is nothing to mark: in a text of 16, position 15 selects the
    // last character and 16 just sets the cursor.
    if (position < edit->text().size())
        edit->setSelection(position, 1);
    else
        edit->setCursorPosition(position);
}

int ClickedPosition(const QLineEdit* edit)
{
    // Marking a character leaves the text cursor behind it: with character 5 marked the cursor is
    // at 6, so the selection's start is the true position.
    return edit->hasSelectedText() ? edit->selectionStart() : edit->cursorPosition();
}

TBufferEditorWindow::TBufferEditorWindow(QWidget* parent) : QDialog(parent)
{
    setModal(false);
}

void TBufferEditorWindow::ShowEditor()
{
    show();
    raise();
    activateWindow();
}

void TBufferEditorWindow::setVisible(bool visible)
{
    // Before the window is shown and placed on the screen: laid out as it shows,
    // a device of another row length would give it another size after its place.
    if (visible && !isVisible())
        FormActivate();
    QDialog::setVisible(visible);
}

bool TBufferEditorWindow::event(QEvent* event)
{
    // One opening can run FormActivate several times, from setVisible and from these events, so an
    // override must bear being repeated.
    if (event->type() == QEvent::Show || event->type() == QEvent::WindowActivate)
        FormActivate();
    return QDialog::event(event);
}

bool TBufferEditorWindow::eventFilter(QObject* watched, QEvent* event)
{
    if (!IsRowEdit(watched))
        return QDialog::eventFilter(watched, event);
    switch (event->type()) {
    case QEvent::KeyPress: {
        const auto* key = static_cast<QKeyEvent*>(event);
        // Left to the edit, which does not use Esc, so that it travels on to the dialog.
        if (key->key() == Qt::Key_Escape)
            return false;
        const EditorKey k = EditorKeyOf(key);
        if (k != EditorKey::Other)
            EditKeyDown(k, key->modifiers() & Qt::ControlModifier);
        else if (const char c = TypedCharacter(key))
            EditKeyPress(c);
        ShowEditorState();
        return true;
    }
    case QEvent::KeyRelease: {
        const auto* key = static_cast<QKeyEvent*>(event);
        // A held key sends repeated releases; skipping them lets EditKeyUp run once, when the key
        // really goes up.
        if (!key->isAutoRepeat())
            EditKeyUp(EditorKeyOf(key));
        ShowEditorState();
        return true;
    }
    case QEvent::MouseButtonRelease:
        // The press was left to the edit, which moved its text cursor, so the position can be read
        // now.
        EditMouseUp(watched, ClickedPosition(static_cast<QLineEdit*>(watched)));
        ShowEditorState();
        return true;
    case QEvent::MouseButtonDblClick:
    case QEvent::MouseMove: return true; // no word or range selection in the rows
    default: return QDialog::eventFilter(watched, event);
    }
}

} // namespace velora
