// SPDX-License-Identifier: GPL-3.0-or-later
//
// The scroll bar's signals are blocked whenever the window sets it, so
// ScrollBar1Scroll runs for the user's moves only.
#include "dialogs/editbyte_form.h"

#include "dialogs/fill_copy_form.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QScrollBar>
#include <QSignalBlocker>
#include <QVBoxLayout>

namespace velora {

namespace {

// Buttons take no focus, so a click leaves the keyboard cursor in the row edit it was in. With
// auto-default off, Enter typed in an edit does not press one of them, as a QDialog would
// otherwise let it.
QPushButton* MakeButton(QWidget* parent, const char* name, const char* caption, bool enabled = true)
{
    auto* button = new QPushButton(caption, parent);
    button->setObjectName(name);
    button->setEnabled(enabled);
    button->setAutoDefault(false);
    button->setFocusPolicy(Qt::NoFocus);
    return button;
}

QLabel* MakeHeading(QWidget* parent, const char* text)
{
    auto* label = new QLabel(text, parent);
    label->setFont(TerminalFont(parent->font()));
    label->setIndent(4);
    return label;
}

} // namespace

// Builds and connects the controls but puts no buffer contents in them; the texts arrive with
// ShowEditorState, which FormActivate and RefreshByteEditor call.
TEditByte1::TEditByte1(QWidget* parent) : TEditorWindowOf(parent)
{
    setObjectName("EditByte1");
    setWindowTitle("HEX Editor");

    // The rows scroll inside their area on a screen too small for them; the
    // buffer's scroll bar stays beside them and the buttons below.
    auto* rows = new QWidget;
    auto* grid = new QGridLayout(rows);
    grid->setContentsMargins(0, 0, 0, 0);
    grid->setHorizontalSpacing(4);
    grid->setVerticalSpacing(0);
    grid->addWidget(MakeHeading(rows, "ADDRESS"), 0, 0);
    grid->addWidget(MakeHeading(rows, "00 01 02 03 04 05 06 07 08 09 0A 0B 0C 0D 0E 0F"), 0, 1);
    grid->addWidget(MakeHeading(rows, "0123456789ABCDEF"), 0, 2);
    for (int r = 0; r < kEditorRows; ++r) {
        EditAddr[r] = MakeRowEdit(rows, QString("EditAddr%1").arg(r), 7);
        // Three characters for each byte, two digits and a space, matching the spacing of the
        // heading above.
        EditHex[r] = MakeRowEdit(rows, QString("EditHex%1").arg(r), 3 * kHexRowBytes);
        EditAsc[r] = MakeRowEdit(rows, QString("EditAsc%1").arg(r), kHexRowBytes);
        // The window watches the events of these edits, and EditPlace turns an edit back into its
        // column and row.
        for (QLineEdit* edit : {EditAddr[r], EditHex[r], EditAsc[r]})
            edit->installEventFilter(this);
        // Grid row 0 holds the headings, so editor row 0 lies in grid row 1.
        grid->addWidget(EditAddr[r], r + 1, 0);
        grid->addWidget(EditHex[r], r + 1, 1);
        grid->addWidget(EditAsc[r], r + 1, 2);
    }
    GridArea = new EditorGridArea(rows, this);
    ScrollBar1 = new QScrollBar(Qt::Vertical, this);
    ScrollBar1->setObjectName("ScrollBar1");
    ScrollBar1->setSingleStep(1);
    ScrollBar1->setPageStep(16);
    ScrollBar1->setFocusPolicy(Qt::NoFocus);
    auto* gridRow = new QHBoxLayout;
    gridRow->setSpacing(4);
    gridRow->addWidget(GridArea);
    gridRow->addWidget(ScrollBar1);
    // The stretch takes up spare width, which keeps the scroll bar against the rows.
    gridRow->addStretch(1);

    BufferSize = new QLabel(this);
    BufferSize->setObjectName("BufferSize");
    // The room of the largest buffer's text, so the window keeps its size as
    // the buffer's does.
    BufferSize->setFixedWidth(BufferSize->fontMetrics().horizontalAdvance("Buffer Size : FFFFFFFh") + 4);
    ButtonCopy = MakeButton(this, "ButtonCopy", "C&opy");
    ButtonFill = MakeButton(this, "ButtonFill", "&Fill");
    ButtonFind = MakeButton(this, "ButtonFind", "F&ind", false);
    ButtonRadix = MakeButton(this, "ButtonRadix", "&Radix");
    ButtonSwap = MakeButton(this, "ButtonSwap", "&Swap");
    ButtonClear = MakeButton(this, "ButtonClear", "C&lear");
    ButtonClose = MakeButton(this, "ButtonClose", "&Close");
    ButtonHelp = MakeButton(this, "ButtonHelp", "&Help", false);

    auto* buttons = new QHBoxLayout;
    buttons->addWidget(BufferSize);
    buttons->addStretch();
    for (QPushButton* b :
         {ButtonCopy, ButtonFill, ButtonFind, ButtonRadix, ButtonSwap, ButtonClear, ButtonClose, ButtonHelp}) {
        LetButtonNarrow(b);
        buttons->addWidget(b);
    }
    auto* layout = new QVBoxLayout(this);
    // Only this row has a stretch factor, so a change in the window's height goes to the rows'
    // area and the buttons keep theirs.
    layout->addLayout(gridRow, 1);
    layout->addSpacing(6);
    layout->addLayout(buttons);
    // As large as the rows and buttons need, and no larger; smaller where the
    // screen is (WindowsOnScreen cuts it to the screen).
    whole_ = sizeHint();
    // The size hint is taken only now because it comes from the finished layout; SizeIn later
    // measures the room against it.
    resize(whole_);
    // The extra width is for the area's own vertical scroll bar, which a window cut in height
    // needs beside the rows.
    setMaximumSize(whole_ + QSize(GridArea->BarWidth(), 0));

    connect(ScrollBar1, &QScrollBar::valueChanged, this, &TEditByte1::ScrollBar1Scroll);
    connect(ButtonClose, &QPushButton::clicked, this, &TEditByte1::OkClick);
    connect(ButtonFill, &QPushButton::clicked, this, &TEditByte1::FillBuffClick);
    connect(ButtonCopy, &QPushButton::clicked, this, &TEditByte1::CopyClick);
    connect(ButtonFind, &QPushButton::clicked, this, &TEditByte1::FindClick);
    connect(ButtonRadix, &QPushButton::clicked, this, &TEditByte1::RadixClick);
    connect(ButtonSwap, &QPushButton::clicked, this, &TEditByte1::SwapClick);
    connect(ButtonClear, &QPushButton::clicked, this, &TEditByte1::ClearClick);
}

// The minimum size wins over the room: with a minimum of 400 by 200, a computed 300 by 500 becomes
// 400 by 500.
QSize TEditByte1::SizeIn(const QSize& room) const
{
    return EditorSizeIn(whole_, room, GridArea->BarWidth()).expandedTo(minimumSize());
}

// Needs no new layout, unlike the bit editor, since the columns here are the same for every
// device.
void TEditByte1::RefreshByteEditor()
{
    editor_.RefreshByteEditor();
    ShowEditorState();
}

void TEditByte1::FormActivate()
{
    editor_.FormActivate();
    ShowEditorState();
}

// Finds the edit by comparing pointers: EditHex[3] gives HexColumn::Hex and row 3. For an object
// that is not a row edit it returns false and leaves both outputs untouched.
bool TEditByte1::EditPlace(const QObject* object, HexColumn* column, int* row) const
{
    for (int r = 0; r < kEditorRows; ++r) {
        const std::array<std::pair<QLineEdit*, HexColumn>, 3> edits{
            {{EditAddr[r], HexColumn::Address}, {EditHex[r], HexColumn::Hex}, {EditAsc[r], HexColumn::Ascii}}};
        for (const auto& [edit, c] : edits)
            if (object == edit) {
                *column = c;
                *row = r;
                return true;
            }
    }
    return false;
}

// CursorRow is used as an index unchecked, so the editor must keep it from 0 to kEditorRows - 1.
// The null return is reached only by a value outside the three columns.
QLineEdit* TEditByte1::CursorEdit() const
{
    switch (editor_.EditColumn) {
    case HexColumn::Address: return EditAddr[editor_.CursorRow];
    case HexColumn::Hex: return EditHex[editor_.CursorRow];
    case HexColumn::Ascii: return EditAsc[editor_.CursorRow];
    }
    return nullptr;
}

// Copies the editor's whole state into the controls. The handlers change editor_ first and call
// this last, so the window never has to work out which rows a change touched.
void TEditByte1::ShowEditorState()
{
    for (int r = 0; r < kEditorRows; ++r) {
        const HexRowText& text = editor_.Rows[static_cast<size_t>(r)];
        const bool cursor = r == editor_.CursorRow;
        ShowRowText(EditAddr[r], QString::fromStdString(text.Address), cursor);
        // Trimming takes blanks off both ends, so "41 42 " shows as "41 42"; the text must not
        // rely on leading blanks to line up with the heading.
        ShowRowText(EditHex[r], QString::fromStdString(text.Hex).trimmed(), cursor);
        // The length is passed along, so a zero character inside the text does not end it.
        ShowRowText(EditAsc[r], QString::fromUtf8(text.Ascii.data(), static_cast<qsizetype>(text.Ascii.size())),
                    cursor);
    }
    BufferSize->setText(QString::fromStdString(editor_.BufferSizeText()));
    {
        // The blocker must come before setRange as well as setValue: shrinking the maximum from
        // 100 to 10 with the bar at 40 moves it to 10 and would signal that as a scroll.
        const QSignalBlocker blocker(ScrollBar1);
        // The range goes first, because setValue clamps to the range in force: position 50 set
        // while the maximum was still 10 would end up as 10.
        ScrollBar1->setRange(0, editor_.ScrollMaximum());
        ScrollBar1->setValue(editor_.ScrollPosition());
    }
    // A hidden window gets its texts only; the cursor is placed once the state is shown with the
    // window visible.
    if (isVisible())
        PlaceCursor(CursorEdit(), editor_.CursorChar);
}

// The redraw also sets the bar from the editor's ScrollPosition, so the editor has the last word
// on where it stands.
void TEditByte1::ScrollBar1Scroll(int position)
{
    editor_.ScrollBar1Scroll(position);
    ShowEditorState();
}

void TEditByte1::OkClick()
{
    close();
}

// The editor hears of the dialog only when Run returns true, but the rows are redrawn either way.
// CopyClick follows the same pattern.
void TEditByte1::FillBuffClick()
{
    if (TFill1::Run(this))
        editor_.BufferDialogDone();
    ShowEditorState();
}

void TEditByte1::CopyClick()
{
    if (TCopy1::Run(this))
        editor_.BufferDialogDone();
    ShowEditorState();
}

void TEditByte1::FindClick()
{
}

// As with Swap and Clear, the work is the editor's; the redraw must follow it, or the rows would
// keep showing the old texts.
void TEditByte1::RadixClick()
{
    editor_.RadixClick();
    ShowEditorState();
}

void TEditByte1::SwapClick()
{
    editor_.SwapClick();
    ShowEditorState();
}

void TEditByte1::ClearClick()
{
    editor_.ClearClick();
    ShowEditorState();
}

} // namespace velora
