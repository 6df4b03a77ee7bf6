// SPDX-License-Identifier: GPL-3.0-or-later
//
// The grid draws with the system's fixed-pitch font at the size of the window's
// font, each pin character centred in its own column: 8 pixels wide, or as wide
// as the font's characters with a pixel between them where those are wider (a
// larger font).
#include "chiptest/vector_window_form.h"

#include "buffer/buffer_state.h"
#include "chiptest/vector_engine.h"

#include <QComboBox>
#include <QFontDatabase>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QScrollBar>
#include <QShowEvent>
#include <QSignalBlocker>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>

namespace velora {

namespace {

// Pixels kept free around the grid, and once more between the two header lines and the first
// vector row.
constexpr int kGridMargin = 4;

QString Text(const std::string& s)
{
    return QString::fromStdString(s);
}

} // namespace

UpDownButtons::UpDownButtons(const QString& name, const QWidget* edit, QWidget* parent) : QWidget(parent)
{
    setObjectName(name);
    up_ = new QToolButton(this);
    up_->setObjectName(name + "Up");
    up_->setArrowType(Qt::UpArrow);
    // While the arrow is held down, clicked repeats, so each repeat emits another Stepped and
    // moves the value one step further.
    up_->setAutoRepeat(true);
    down_ = new QToolButton(this);
    down_->setObjectName(name + "Down");
    down_->setArrowType(Qt::DownArrow);
    down_->setAutoRepeat(true);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(up_);
    layout->addWidget(down_);
    // Two arrows of a button's own height each would make the row of the
    // value twice as high as its edit, and the window, with two such rows,
    // too tall for a small screen.
    const int height = edit->sizeHint().height();
    up_->setFixedHeight(height / 2);
    // The lower arrow takes the odd pixel: an edit 25 pixels high gives 12 and 13, so the pair is
    // exactly as high as the edit.
    down_->setFixedHeight(height - height / 2);
    connect(up_, &QToolButton::clicked, this, [this] { emit Stepped(1); });
    connect(down_, &QToolButton::clicked, this, [this] { emit Stepped(-1); });
}

VectorGrid::VectorGrid(const VectorEditor& editor, QWidget* parent) : QWidget(parent), editor_(editor)
{
    setObjectName("Edit");
    QFont fixed = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    // A font sized in pixels reports a point size of -1, which setPointSizeF does not accept; its
    // pixel size is copied instead.
    if (const QFont text = font(); text.pointSizeF() > 0)
        fixed.setPointSizeF(text.pointSizeF());
    else
        fixed.setPixelSize(text.pixelSize());
    setFont(fixed);
    // A plain QWidget accepts no focus by default, and without focus keyPressEvent would not be
    // called.
    setFocusPolicy(Qt::StrongFocus);
    setAutoFillBackground(true);
    setBackgroundRole(QPalette::Base);
}

int VectorGrid::ColumnWidth() const
{
    // A 7-pixel character gives max(8, 8) = 8; a 9-pixel one gives max(8, 10) = 10. Painting,
    // CellAt and sizeHint share this value, so clicks land on the column that is drawn.
    return std::max(kColumnWidth, fontMetrics().horizontalAdvance(QLatin1Char('0')) + 1);
}

int VectorGrid::NumberWidth() const
{
    return fontMetrics().horizontalAdvance(QStringLiteral("000000"));
}

int VectorGrid::RowHeight() const
{
    return fontMetrics().height();
}

int VectorGrid::HeaderHeight() const
{
    return 2 * RowHeight() + kGridMargin;
}

QSize VectorGrid::sizeHint() const
{
    return {2 * kGridMargin + NumberWidth() + editor_.PinCount() * ColumnWidth(),
            2 * kGridMargin + HeaderHeight() + kVectorEditorRows * RowHeight()};
}

void VectorGrid::Relayout()
{
    // The dialog's layout has the SetFixedSize constraint, so a new fixed size here makes the
    // whole window grow or shrink with the pin count.
    setFixedSize(sizeHint());
    update();
}

bool VectorGrid::CellAt(const QPoint& point, int* row, int* pin) const
{
    // Both coordinates are made relative to the first pin cell, the same origin that paintEvent
    // draws from.
    const int y = point.y() - kGridMargin - HeaderHeight();
    const int x = point.x() - kGridMargin - NumberWidth();
    // This has to come before the divisions: they truncate towards zero, so a point 3 pixels left
    // of the first column would give -3 / 8 = 0 and count as pin 0.
    if (y < 0 || x < 0)
        return false;
    *row = y / RowHeight();
    *pin = x / ColumnWidth();
    // With 24 pins of 8 pixels, x = 191 gives pin 23 and x = 192 gives 24, which is refused. Row
    // and pin are already written by then, so a caller must test the result before using them.
    return *row < kVectorEditorRows && *pin < editor_.PinCount();
}

void VectorGrid::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    const int n = editor_.PinCount();
    const int left = kGridMargin + NumberWidth();
    const int column = ColumnWidth();
    const int rowHeight = RowHeight();
    const int ascent = fontMetrics().ascent();
    auto drawColumns = [&](int top, const std::string& chars) {
        for (int k = 0; k < static_cast<int>(chars.size()); ++k)
            painter.drawText(QRect(left + k * column, top, column, rowHeight), Qt::AlignCenter,
                             QString(QChar(chars[static_cast<size_t>(k)])));
    };
    drawColumns(kGridMargin, PinHeaderTens(n));
    drawColumns(kGridMargin + rowHeight, PinHeaderUnits(n));
    const int firstRow = kGridMargin + HeaderHeight();
    for (int row = 0; row < kVectorEditorRows; ++row) {
        const int top = firstRow + row * rowHeight;
        // The cursor is kept as a vector number, not a screen row, so it is compared with the
        // vector this row shows. The highlight is filled before the characters are drawn, or it
        // would cover them.
        if (editor_.CursorVector() == editor_.Top() + row) {
            const QRect cell(left + editor_.CursorPin() * column, top, column, rowHeight);
            painter.fillRect(cell, palette().highlight());
        }
        // This drawText overload takes the baseline, not the top edge, hence the added ascent;
        // drawColumns passes rectangles and needs none.
        painter.drawText(kGridMargin, top + ascent, Text(editor_.NumberText(row)));
        drawColumns(top, editor_.RowText(row, list_));
    }
}

void VectorGrid::keyPressEvent(QKeyEvent* event)
{
    // The window's slot runs directly inside this emit and gets the event itself, so an ignore()
    // there still reaches Qt in time for the key to be offered to the parent.
    emit KeyDown(event);
}

void VectorGrid::mouseReleaseEvent(QMouseEvent* event)
{
    emit MouseUp(event);
}

VectorTestWindow::VectorTestWindow(int list, TestSettings& settings, QWidget* parent)
    : QDialog(parent),
      list_(list),
      settings_(settings)
{
    setModal(false);
    // The grid holds a reference to editor_, not a copy, so after a cursor move or scroll an
    // update() is enough to show the new state.
    Edit = new VectorGrid(editor_, this);
    ScrollBar1 = new QScrollBar(Qt::Vertical, this);
    ScrollBar1->setObjectName("ScrollBar1");
    ScrollBar1->setPageStep(kVectorEditorRows);
    LabelCursor = new QLabel(this);
    LabelCursor->setObjectName("LabelCursor");

    MaskEditVcc = new QLineEdit(this);
    MaskEditVcc->setObjectName("MaskEditVcc");
    MaskEditVcc->setMaxLength(5);
    UpDownVcc = new UpDownButtons("UpDownVcc", MaskEditVcc, this);
    MaskEditDelay = new QLineEdit(this);
    MaskEditDelay->setObjectName("MaskEditDelay");
    // Exactly the length of the formatted delay, such as "05Ms".
    MaskEditDelay->setMaxLength(4);
    UpDownDelay = new UpDownButtons("UpDownDelay", MaskEditDelay, this);
    ComboBoxXvalue = new QComboBox(this);
    ComboBoxXvalue->setObjectName("ComboBoxXvalue");
    ComboBoxXvalue->addItems({"Low", "Hi"});
    ButtonTest = new QPushButton("&Test", this);
    ButtonTest->setObjectName("ButtonTest");
    // Push buttons in a QDialog are auto-default unless told otherwise, and Enter in the Vcc or
    // Delay edit would then also press one of them.
    ButtonTest->setAutoDefault(false);
    ButtonClose = new QPushButton("&Close", this);
    ButtonClose->setObjectName("ButtonClose");
    ButtonClose->setAutoDefault(false);

    auto* grid_row = new QHBoxLayout;
    grid_row->addWidget(Edit);
    grid_row->addWidget(ScrollBar1);
    grid_row->addStretch();
    settings_layout_ = new QGridLayout;
    settings_layout_->addWidget(new QLabel("Vcc", this), 0, 0);
    settings_layout_->addWidget(MaskEditVcc, 0, 1);
    settings_layout_->addWidget(UpDownVcc, 0, 2);
    settings_layout_->addWidget(new QLabel("Delay", this), 1, 0);
    settings_layout_->addWidget(MaskEditDelay, 1, 1);
    settings_layout_->addWidget(UpDownDelay, 1, 2);
    settings_layout_->addWidget(new QLabel("X value", this), 2, 0);
    settings_layout_->addWidget(ComboBoxXvalue, 2, 1, 1, 2);
    buttons_layout_ = new QHBoxLayout;
    buttons_layout_->addWidget(LabelCursor);
    buttons_layout_->addStretch();
    buttons_layout_->addWidget(ButtonTest);
    buttons_layout_->addWidget(ButtonClose);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(grid_row);
    layout->addLayout(settings_layout_);
    layout->addLayout(buttons_layout_);
    layout->setSizeConstraint(QLayout::SetFixedSize);

    connect(Edit, &VectorGrid::KeyDown, this, &VectorTestWindow::EditKeyDown);
    connect(Edit, &VectorGrid::MouseUp, this, &VectorTestWindow::EditMouseUp);
    // valueChanged also fires when the program sets the value, so code that moves the bar to
    // follow the editor blocks its signals first.
    connect(ScrollBar1, &QScrollBar::valueChanged, this, &VectorTestWindow::ScrollBar1Scroll);
    connect(ButtonClose, &QPushButton::clicked, this, &VectorTestWindow::ButtonCloseClick);
    connect(UpDownVcc, &UpDownButtons::Stepped, this, &VectorTestWindow::UpDownVccClick);
    // editingFinished comes on Enter or when the edit loses focus, not at each key, so a
    // half-typed value is not clamped under the user's hands.
    connect(MaskEditVcc, &QLineEdit::editingFinished, this, &VectorTestWindow::MaskEditVccKeyUp);
    connect(UpDownDelay, &UpDownButtons::Stepped, this, &VectorTestWindow::UpDownDelayClick);
    connect(MaskEditDelay, &QLineEdit::editingFinished, this, &VectorTestWindow::MaskEditDelayKeyUp);
    // activated reports only a choice by the user; setCurrentIndex in ShowSettings does not
    // trigger it.
    connect(ComboBoxXvalue, &QComboBox::activated, this, &VectorTestWindow::ComboBoxXvalueChange);
    connect(ButtonTest, &QPushButton::clicked, this, &VectorTestWindow::ButtonTestClick);
}

VectorTestWindow::~VectorTestWindow()
{
    // The dialog hides a shown window as it goes, after this part of it and the
    // derived window's are gone: an edit left then must not reach them.
    for (QObject* child : findChildren<QObject*>())
        disconnect(child, nullptr, this, nullptr);
}

void VectorTestWindow::ShowWindow()
{
    // A hidden window is laid out by showEvent, but show() on a visible one sends no such event,
    // so the layout is redone here.
    if (isVisible())
        FormActivate(); // the device or the pin count may have changed meanwhile
    show();
    raise();
    activateWindow();
}

void VectorTestWindow::showEvent(QShowEvent* event)
{
    FormActivate();
    QDialog::showEvent(event);
}

void VectorTestWindow::FormActivate()
{
    // The list is fetched anew at each activation, since the grid keeps only a view of it. The
    // editor must be laid out first: Relayout takes its size from the editor's pin count, and the
    // scroll range comes from LastTop().
    const std::span<uint8_t> list = VectorList(list_);
    editor_.Layout(PinCount(), list.size());
    Edit->SetList(list);
    Edit->Relayout();
    {
        // Shrinking the range can clamp the bar's value: from 100 to a new maximum of 40 it would
        // emit valueChanged(40) and scroll the editor before its own Top() is read on the next
        // line.
        const QSignalBlocker blocker(ScrollBar1);
        ScrollBar1->setRange(0, editor_.LastTop());
        ScrollBar1->setValue(editor_.Top());
    }
    ShowSettings();
    EditKeyUp();
}

void VectorTestWindow::ShowSettings()
{
    // TestVcc counts tenths of a volt, so 50 is shown as "5.0V". setText does not emit
    // editingFinished, so showing the values does not take them in again.
    MaskEditVcc->setText(Text(FormatTestVcc(settings_.TestVcc)));
    MaskEditDelay->setText(Text(FormatVectorDelay(settings_.VectorDelay)));
    ComboBoxXvalue->setCurrentIndex(settings_.XValue ? 1 : 0);
}

void VectorTestWindow::EditKeyDown(QKeyEvent* event)
{
    const bool ctrl = event->modifiers() & Qt::ControlModifier;
    switch (event->key()) {
    case Qt::Key_Left: editor_.KeyLeft(ctrl); break;
    case Qt::Key_Right: editor_.KeyRight(ctrl); break;
    case Qt::Key_Up: editor_.KeyUp(); break;
    case Qt::Key_Down: editor_.KeyDown(); break;
    case Qt::Key_PageUp: editor_.KeyPageUp(); break;
    case Qt::Key_PageDown: editor_.KeyPageDown(); break;
    case Qt::Key_Home: editor_.KeyHome(ctrl); break;
    case Qt::Key_End: editor_.KeyEnd(ctrl); break;
    default:
        // Escape is no vector state: it goes on to the window, which closes.
        if (event->text().isEmpty() || event->key() == Qt::Key_Escape) {
            // Keys without text, such as Shift alone or a function key, change nothing here and
            // are passed on.
            event->ignore();
            return;
        }
        EditKeyPress(event->text());
        break;
    }
    EditKeyUp();
}

void VectorTestWindow::EditKeyPress(const QString& text)
{
    const std::span<uint8_t> list = VectorList(list_);
    // The list holds one byte per pin, so only ASCII is let through. Without the test the cast
    // would cut U+0130 to 30h, which is '0', and a foreign letter would be typed as a pin state.
    for (const QChar c : text)
        if (c.unicode() < 0x80)
            editor_.Type(static_cast<char>(c.unicode()), list);
}

// Brings the bar, the label and the grid in line with the editor; every handler that moves the
// cursor or the view ends here. The blocker keeps setValue from coming back through
// ScrollBar1Scroll.
void VectorTestWindow::EditKeyUp()
{
    {
        const QSignalBlocker blocker(ScrollBar1);
        ScrollBar1->setValue(editor_.Top());
    }
    LabelCursor->setText(Text(editor_.CursorText()));
    Edit->update();
}

void VectorTestWindow::EditMouseUp(QMouseEvent* event)
{
    int row = 0;
    int pin = 0;
    // A click on the header or the vector numbers leaves the cursor where it is but still gives
    // the grid the focus.
    if (Edit->CellAt(event->position().toPoint(), &row, &pin))
        editor_.Click(row, pin);
    Edit->setFocus();
    EditKeyUp();
}

void VectorTestWindow::ScrollBar1Scroll(int value)
{
    editor_.ScrollTo(value);
    EditKeyUp();
}

void VectorTestWindow::ButtonCloseClick()
{
    // The constructor sets no delete-on-close attribute, so this hides the window and ShowWindow
    // can bring it back.
    close();
}

void VectorTestWindow::TakeSettings()
{
    // The digits count as tenths of a volt: "9.9V" gives 99, is clamped to 70 and is shown again
    // as "7.0V", while a bare "5" gives 5 and ends as "2.0V".
    settings_.TestVcc = TestVccFromText(MaskEditVcc->text().toStdString());
    settings_.VectorDelay = VectorDelayFromText(MaskEditDelay->text().toStdString());
    ComboBoxXvalueChange(ComboBoxXvalue->currentIndex());
    ShowSettings();
}

// An arrow steps from the value its edit shows, typed or not.
void VectorTestWindow::UpDownVccClick(int delta)
{
    TakeSettings();
    // One step is 0.1 V; at 70 the up arrow leaves the value at 70. It is shown a second time
    // because TakeSettings showed the value from before the step.
    settings_.TestVcc = std::clamp(settings_.TestVcc + delta, kMinTestVcc, kMaxTestVcc);
    ShowSettings();
}

void VectorTestWindow::MaskEditVccKeyUp()
{
    TakeSettings();
}

void VectorTestWindow::UpDownDelayClick(int delta)
{
    TakeSettings();
    // One step is 1 ms, and the down arrow stops at 0.
    settings_.VectorDelay = std::clamp(settings_.VectorDelay + delta, 0, kMaxVectorDelay);
    ShowSettings();
}

void VectorTestWindow::MaskEditDelayKeyUp()
{
    TakeSettings();
}

void VectorTestWindow::ComboBoxXvalueChange(int index)
{
    // Any index but 1, including the -1 of an empty selection, counts as low.
    settings_.XValue = index == 1 ? 1 : 0;
}

void VectorTestWindow::ButtonTestClick()
{
    // The settings must be taken before the run. Afterwards the window is laid out again, so that
    // grid, scroll range and settings show the state the run left.
    TakeSettings();
    RunTest();
    FormActivate();
}

} // namespace velora
