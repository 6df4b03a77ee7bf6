// SPDX-License-Identifier: GPL-3.0-or-later
//
// The window is laid out by hand, since its width follows the fuse columns shown:
// the address column comes first (72 pixels for cells 8 pixels wide), the ruler
// and fuse panels follow, then the vertical scroll bar; the geometry along the
// rows comes from LayOutBitEditor with the font's width of the columns shown,
// moved right by what the address column is wider in the window's font.
#include "dialogs/editbit_form.h"

#include <QFontMetrics>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QResizeEvent>
#include <QScreen>
#include <QScrollBar>
#include <QSignalBlocker>

#include <algorithm>
#include <array>

namespace velora {

namespace {

constexpr int kPanelLeft = 72; // where LayOutBitEditor's panels start
constexpr int kAddressLeft = 4;
constexpr int kRulerTop = 6;
constexpr int kButtonWidth = 75; // at the least
constexpr int kButtonHeight = 25;
constexpr int kButtonGap = 13;
constexpr int kButtonsAbove = 8; // the space between the horizontal scroll bar and the buttons
constexpr int kButtonsBelow = 8; // the space below the buttons
/// What is left of a space that a window a few pixels short of its size gives up.
constexpr int kLeastSpace = 2;
constexpr int kScrollThickness = 17;
/// Where text starts inside a frameless edit (Qt's own margin).
constexpr int kEditTextIndent = 2;

} // namespace

TEditBit1::TEditBit1(QWidget* parent) : TEditorWindowOf(parent)
{
    setObjectName("EditBit1");
    setWindowTitle("Edit Bit");

    // The map's rows and ruler lie on one panel that scrolls inside its area on
    // a screen too small for them; the scroll bars stay beside and below it,
    // the buttons below.
    auto* grid = new QWidget;
    LabelAddr = new QLabel(grid);
    LabelAddr->setObjectName("LabelAddr");
    LabelAddr->setFont(TerminalFont(font()));
    RulerPanel = new QFrame(grid);
    RulerPanel->setFrameShape(QFrame::Panel);
    RulerPanel->setFrameShadow(QFrame::Sunken);
    LabelSize0 = new QLabel(RulerPanel);
    LabelSize0->setObjectName("LabelSize0");
    LabelSize1 = new QLabel(RulerPanel);
    LabelSize1->setObjectName("LabelSize1");
    for (QLabel* l : {LabelSize0, LabelSize1})
        l->setFont(TerminalFont(font()));
    FusePanel = new QFrame(grid);
    FusePanel->setFrameShape(QFrame::Panel);
    FusePanel->setFrameShadow(QFrame::Sunken);
    for (int r = 0; r < kEditorRows; ++r) {
        EditAddr[r] = MakeRowEdit(grid, QString("EditAddr%1").arg(r), 7);
        EditData[r] = MakeRowEdit(FusePanel, QString("EditData%1").arg(r), 1, false);
        EditAddr[r]->installEventFilter(this);
        EditData[r]->installEventFilter(this);
    }
    ScrollBar1 = new QScrollBar(Qt::Vertical, this);
    ScrollBar1->setObjectName("ScrollBar1");
    ScrollBar1->setRange(0, kBitScrollMaximum);
    ScrollBar1->setFocusPolicy(Qt::NoFocus);
    ScrollBar2 = new QScrollBar(Qt::Horizontal, this);
    ScrollBar2->setObjectName("ScrollBar2");
    ScrollBar2->setFocusPolicy(Qt::NoFocus);
    ButtonRadix = new QPushButton("&Radix", this);
    ButtonRadix->setObjectName("ButtonRadix");
    ButtonMode = new QPushButton("&Mode", this);
    ButtonMode->setObjectName("ButtonMode");
    ButtonClose = new QPushButton("Close", this);
    ButtonClose->setObjectName("ButtonClose");
    for (QPushButton* b : {ButtonRadix, ButtonMode, ButtonClose}) {
        b->setAutoDefault(false);
        b->setFocusPolicy(Qt::NoFocus);
    }
    GridArea = new EditorGridArea(grid, this);

    connect(ScrollBar1, &QScrollBar::valueChanged, this, &TEditBit1::ScrollBar1Scroll);
    connect(ScrollBar2, &QScrollBar::valueChanged, this, &TEditBit1::ScrollBar2Scroll);
    connect(ButtonRadix, &QPushButton::clicked, this, &TEditBit1::ButtonRadixClick);
    connect(ButtonMode, &QPushButton::clicked, this, &TEditBit1::ButtonModeClick);
    connect(ButtonClose, &QPushButton::clicked, this, &TEditBit1::ButtonCloseClick);

    editor_.FormActivate();
    LayOut();
    ShowEditorState();
}

void TEditBit1::RefreshBitEditor()
{
    // An open editor takes the device again: a device selected meanwhile, or a
    // PAL type chosen, changes the fuse count and the row length. A closed one
    // takes them when it is shown.
    if (isVisible()) {
        FormActivate();
        return;
    }
    editor_.RefreshBitEditor();
    ShowEditorState();
}

void TEditBit1::FormActivate()
{
    editor_.FormActivate();
    LayOut();
    ShowEditorState();
}

void TEditBit1::LayOut()
{
    const int columns = editor_.VisibleColumns;
    if (columns == laidOutColumns_)
        return;
    laidOutColumns_ = columns;
    const QFontMetrics metrics(EditAddr[0]->font());
    const int textWidth = metrics.horizontalAdvance(QString(columns, QLatin1Char('0')));
    const BitEditorLayout l = LayOutBitEditor(columns, textWidth);
    const int line = metrics.height();
    // The rows follow one another at the height the address edits are made
    // with (their style's size hint asks a few pixels more, which sixteen rows
    // add up to more than a small screen has).
    const int rowHeight = EditAddr[0]->height();
    const int addressWidth = EditAddr[0]->width();
    const int panelLeft = kAddressLeft + addressWidth + 2;
    const int shift = panelLeft - kPanelLeft;

    LabelAddr->setGeometry(kAddressLeft, kRulerTop, addressWidth, 2 * line + 4);
    RulerPanel->setGeometry(panelLeft, kRulerTop, l.PanelWidth, 2 * line + 4);
    LabelSize0->setGeometry(1 + kEditTextIndent, 2, textWidth + 2, line);
    LabelSize1->setGeometry(1 + kEditTextIndent, 2 + line, textWidth + 2, line);

    const int rowsTop = kRulerTop + 2 * line + 8;
    FusePanel->setGeometry(panelLeft, rowsTop, l.PanelWidth, kEditorRows * rowHeight + 2);
    for (int r = 0; r < kEditorRows; ++r) {
        EditAddr[r]->setGeometry(kAddressLeft, rowsTop + 1 + r * rowHeight, addressWidth, rowHeight);
        EditData[r]->setFixedWidth(l.FuseEditWidth + 2 * kEditTextIndent + 1);
        EditData[r]->setGeometry(1, 1 + r * rowHeight, l.FuseEditWidth + 2 * kEditTextIndent + 1, rowHeight);
    }
    // The buttons as large as their captions need, ending where the layout
    // ends them.
    button_ = QSize(kButtonWidth, kButtonHeight);
    for (const QPushButton* b : {ButtonRadix, ButtonMode, ButtonClose})
        button_ = button_.expandedTo(QSize(CaptionWidth(b), b->sizeHint().height()));
    const int buttonStep = button_.width() + kButtonGap;
    const int radixLeft = std::max(5, l.CloseLeft + shift + kButtonWidth - button_.width() - 2 * buttonStep);
    buttonLefts_ = {radixLeft, radixLeft + buttonStep, radixLeft + 2 * buttonStep};

    const int scroll2Top = rowsTop + kEditorRows * rowHeight + 4;
    const int buttonsTop = scroll2Top + kScrollThickness + kButtonsAbove;
    whole_ = QSize(std::max(l.WindowWidth + shift, buttonLefts_[2] + button_.width() + 5),
                   buttonsTop + button_.height() + kButtonsBelow);
    grid_ = QSize(l.VerticalScrollLeft + shift, scroll2Top);
    GridArea->widget()->setFixedSize(grid_);
    vertical_ = QRect(l.VerticalScrollLeft + shift, rowsTop, kScrollThickness, kEditorRows * rowHeight + 2);
    horizontal_ = QRect(panelLeft, scroll2Top, l.HorizontalScrollWidth, kScrollThickness);

    // The whole map and the buttons, and no larger; smaller where the screen
    // is (WindowsOnScreen cuts the window to the screen when it shows, and
    // when an open window takes a wider device), down to the buttons and a few
    // rows.
    const int buttons = buttonLefts_[2] - buttonLefts_[0] + button_.width() + 10;
    setMinimumSize(QSize(buttons, whole_.height() - grid_.height() + 6 * rowHeight).boundedTo(whole_));
    setMaximumSize(whole_ + QSize(GridArea->BarWidth(), 0));
    resize(whole_);
    if (isVisible()) {
        if (const WindowsOnScreen* placement = WindowsOnScreen::Of(this))
            placement->Place(this);
        else if (screen())
            WindowsOnScreen::PlaceIn(this, screen()->availableGeometry(), ReportedFrame(this));
    }
    PlaceControls();
}

QSize TEditBit1::SizeIn(const QSize& room) const
{
    return EditorSizeIn(whole_, room, GridArea->BarWidth()).expandedTo(minimumSize());
}

void TEditBit1::resizeEvent(QResizeEvent* event)
{
    QDialog::resizeEvent(event);
    PlaceControls();
}

void TEditBit1::PlaceControls()
{
    // What the window lacks of its whole size comes off the map's area; the
    // scroll bars and the buttons keep beside and below it. An area shorter
    // than the map shows its own vertical scroll bar, and is that much wider
    // where the window is. A window a few pixels short (a window manager that
    // sizes windows in steps at a fractional scale) takes them from the space
    // above the buttons and right of the vertical scroll bar first, so that
    // the map still shows whole with no scroll bar of the area's.
    const int spareHeight = kButtonsAbove - kLeastSpace;
    const int spareWidth = std::max(0, whole_.width() - vertical_.x() - vertical_.width() - kLeastSpace);
    const int shorter = std::max(0, whole_.height() - height() - spareHeight);
    const int bar = shorter > 0 ? GridArea->BarWidth() : 0;
    const int narrower = std::max(0, whole_.width() + bar - width() - spareWidth);
    const QSize area = grid_ + QSize(bar, 0) - QSize(narrower, shorter);
    GridArea->setGeometry(0, 0, area.width(), area.height());
    const int least = 3 * kScrollThickness;
    const int verticalTop = std::min(vertical_.top(), std::max(0, area.height() - least));
    ScrollBar1->setGeometry(vertical_.left() + bar - narrower, verticalTop, vertical_.width(),
                            std::min(vertical_.height(), area.height() - verticalTop));
    ScrollBar2->setGeometry(horizontal_.left(), horizontal_.top() - shorter,
                            std::max(least, std::min(horizontal_.width(), area.width() - horizontal_.left())),
                            horizontal_.height());
    // Under the fuses as laid out, moved left as far as a narrower window needs.
    const int top = height() - button_.height() - kButtonsBelow;
    const int overhang = buttonLefts_[2] + button_.width() + 5 - width();
    const int shift = std::clamp(overhang, 0, std::max(0, buttonLefts_[0] - 5));
    const std::array<QPushButton*, 3> buttons{ButtonRadix, ButtonMode, ButtonClose};
    for (size_t i = 0; i < buttons.size(); ++i)
        buttons[i]->setGeometry(buttonLefts_[i] - shift, top, button_.width(), button_.height());
}

bool TEditBit1::EditPlace(const QObject* object, BitColumn* column, int* row) const
{
    for (int r = 0; r < kEditorRows; ++r) {
        if (object == EditAddr[r] || object == EditData[r]) {
            *column = object == EditAddr[r] ? BitColumn::Address : BitColumn::Fuses;
            *row = r;
            return true;
        }
    }
    return false;
}

void TEditBit1::ShowEditorState()
{
    for (int r = 0; r < kEditorRows; ++r) {
        const bool cursor = r == editor_.CursorRow;
        ShowRowText(EditAddr[r], QString::fromStdString(editor_.AddressTexts[static_cast<size_t>(r)]), cursor);
        ShowRowText(EditData[r], QString::fromStdString(editor_.FuseTexts[static_cast<size_t>(r)]), cursor);
    }
    LabelSize0->setText(QString::fromStdString(editor_.RulerTens));
    LabelSize1->setText(QString::fromStdString(editor_.RulerUnits));
    LabelAddr->setText(QString::fromStdString(editor_.LabelAddr));
    {
        const QSignalBlocker vertical(ScrollBar1);
        const QSignalBlocker horizontal(ScrollBar2);
        ScrollBar1->setValue(editor_.VerticalScrollPosition);
        ScrollBar2->setRange(0, editor_.HorizontalScrollMaximum);
        ScrollBar2->setValue(editor_.HorizontalScrollPosition);
        ScrollBar2->setVisible(editor_.HorizontalScrollVisible);
    }
    if (isVisible()) {
        QLineEdit* edit =
            editor_.Column == BitColumn::Address ? EditAddr[editor_.CursorRow] : EditData[editor_.CursorRow];
        PlaceCursor(edit, editor_.CursorChar);
    }
}

void TEditBit1::ScrollBar1Scroll(int position)
{
    editor_.ScrollBar1Scroll(position);
    ShowEditorState();
}

void TEditBit1::ScrollBar2Scroll(int position)
{
    editor_.ScrollBar2Scroll(position);
    ShowEditorState();
}

void TEditBit1::ButtonModeClick()
{
    editor_.ButtonModeClick();
    ShowEditorState();
}

void TEditBit1::ButtonRadixClick()
{
    editor_.ButtonRadixClick();
    ShowEditorState();
}

void TEditBit1::ButtonCloseClick()
{
    close();
}

TEditUes1::TEditUes1(QWidget* parent) : QDialog(parent)
{
    setObjectName("EditUes1");
    setWindowTitle("Edit Ues");
    auto* edit = new QLineEdit(this);
    edit->setObjectName("MaskEdit1");
    edit->setFont(TerminalFont(font()));
    QString mask;
    for (int i = 0; i < 16; ++i)
        mask += i ? "_HH" : "HH";
    edit->setInputMask(mask);
    const QFontMetrics metrics(edit->font());
    edit->setGeometry(8, 8, metrics.horizontalAdvance(QString(47, QLatin1Char('0'))) + 12, edit->sizeHint().height());
    setFixedSize(edit->width() + 16, edit->height() + 16);
}

} // namespace velora
