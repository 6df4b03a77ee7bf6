// SPDX-License-Identifier: GPL-3.0-or-later
//
// The grid rows are read-only line edits: the window filters their keys and
// clicks and hands them to the grid logic, then shows the cursor by selecting the
// nibble under it (a read-only edit draws no caret of its own). Keys the grid does
// not use (Escape, Return, shortcuts) pass on to the dialog.
//
// The option controls apply their values when the user has changed them and
// leaves them (an edit's editingFinished, a combo box's activation, an up-down
// click), so merely opening the dialog changes no setting; every button takes
// a value typed into an edit not yet left before it acts. No button is a
// default one: Return in a field or in the grid starts nothing.
#include "dialogs/encrypt_form.h"

#include "dialogs/option_controls_form.h"

#include "device/device_record.h"
#include "device/encryption_state.h"
#include "dialogs/file_dialog_form.h"
#include "dialogs/multi_base_edit_form.h"

#include <QComboBox>
#include <QFontDatabase>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPushButton>
#include <QShowEvent>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>

namespace velora {

namespace {

// Builds and runs a modal dialog that edits an encryption table as rows of hexadecimal bytes,
// together with the device's option values. Keys and clicks in the grid pass through eventFilter
// to grid_, after which ShowGrid or PlaceCaret redraws the rows. Option controls lead to Change,
// which hands the values of all controls to velora::Change and then shows the current values
// again. The constructor picks the panels, the height and the lock levels from the global Device,
// so the device has to be chosen before the dialog is made.
constexpr int FormWidth = 420;
constexpr int kEditTextMargin = 2; // pixels between a line edit's side and its text (Qt's)

QString Text(const std::string& s)
{
    return QString::fromStdString(s);
}

GridKey KeyOf(int key)
{
    switch (key) {
    case Qt::Key_Home: return GridKey::Home;
    case Qt::Key_End: return GridKey::End;
    case Qt::Key_Up: return GridKey::Up;
    case Qt::Key_Down: return GridKey::Down;
    case Qt::Key_Left: return GridKey::Left;
    case Qt::Key_Right: return GridKey::Right;
    // Both directions of Tab become one key, which eventFilter leaves to Qt on the press and gives
    // to the grid on the release.
    case Qt::Key_Tab:
    case Qt::Key_Backtab: return GridKey::Tab;
    default: return GridKey::Other;
    }
}

QFrame* MakePanel(QWidget* parent, const char* name)
{
    auto* panel = new QFrame(parent);
    panel->setObjectName(name);
    panel->setFrameShape(QFrame::StyledPanel);
    return panel;
}

TMultiBaseEdit* MakeEdit(QWidget* parent, const char* name, int maxLength, TBase base)
{
    auto* edit = new TMultiBaseEdit(parent);
    edit->setObjectName(name);
    edit->SetBase(base);
    edit->setMaxLength(maxLength);
    edit->setFixedWidth(44);
    return edit;
}

QToolButton* MakeArrow(QWidget* parent, const char* name, Qt::ArrowType arrow)
{
    auto* button = new QToolButton(parent);
    button->setObjectName(name);
    button->setArrowType(arrow);
    button->setFixedSize(16, 11);
    // A click on an arrow leaves the focus in the edit, so UpDownClick steps from the text as it
    // stands there.
    button->setFocusPolicy(Qt::NoFocus);
    return button;
}

// An up-down control beside its edit: two small arrow buttons, one above the other.
QWidget* UpDownColumn(QWidget* parent, const char* name, QToolButton* up, QToolButton* down)
{
    auto* column = new QWidget(parent);
    column->setObjectName(name);
    auto* layout = new QVBoxLayout(column);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    // The arrows were made as children of the panel; from here the column owns them and places
    // them in its own coordinates.
    up->setParent(column);
    down->setParent(column);
    layout->addWidget(up);
    layout->addWidget(down);
    return column;
}

QPushButton* MakeButton(QWidget* parent, const char* name, const char* text)
{
    auto* button = new QPushButton(text, parent);
    button->setObjectName(name);
    // Qt makes push buttons in a dialog auto-default, and Return in a field would then press one
    // of them.
    button->setAutoDefault(false);
    return button;
}

QLabel* Label(QWidget* parent, const char* name, const char* text, QWidget* buddy)
{
    auto* label = new QLabel(text, parent);
    label->setObjectName(name);
    // The buddy gets the focus when the user presses Alt with the letter after '&' in the label.
    label->setBuddy(buddy);
    return label;
}

} // namespace

TEncryption1::TEncryption1(QWidget* parent) : QDialog(parent)
{
    setObjectName("Encryption1");
    setWindowTitle("Option");
    setModal(true);

    // Panel1: the grid.
    Panel1 = MakePanel(this, "Panel1");
    auto* gridLayout = new QVBoxLayout(Panel1);
    gridLayout->setContentsMargins(6, 4, 6, 4);
    gridLayout->setSpacing(0);
    // The table reads at the size of the dialog's text, and each row is as wide
    // as its sixteen byte pairs, so the pairs stay in their columns at any font.
    QFont fixed = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    fixed.setPointSizeF(font().pointSizeF());
    // The trailing space is trimmed, so sixteen bytes measure 16 * 3 - 1 = 47 characters.
    const QString fullRow = QString("00 ").repeated(GridRowBytes).trimmed();
    for (int r = 0; r < GridRowCount; ++r) {
        auto* row = new QLineEdit(Panel1);
        row->setObjectName(QString("EditHex%1").arg(r));
        row->setReadOnly(true);
        row->setFrame(false);
        row->setFont(fixed);
        // The edit's own margins beside the text, and the caret's pixel.
        row->setMinimumWidth(row->fontMetrics().horizontalAdvance(fullRow) + 2 * kEditTextMargin + 1);
        row->setBackgroundRole(QPalette::Window);
        row->setContextMenuPolicy(Qt::NoContextMenu);
        row->setDragEnabled(false);
        row->setAcceptDrops(false);
        // Only the first row is reached with Tab; it hands the focus to the row
        // the cursor is on.
        row->setFocusPolicy(r == 0 ? Qt::StrongFocus : Qt::ClickFocus);
        // The rows' keys and clicks reach the grid logic through this filter alone; a row without
        // it would be a plain read-only edit.
        row->installEventFilter(this);
        gridLayout->addWidget(row);
        EditHex[static_cast<size_t>(r)] = row;
    }

    // Panel2: the table settings and the file buttons.
    Panel2 = MakePanel(this, "Panel2");
    MultiBaseEditEncSize = MakeEdit(Panel2, "MultiBaseEditEncSize", EncSizeEditLength, bDEC);
    UpDown1Up = MakeArrow(Panel2, "UpDown1Up", Qt::UpArrow);
    UpDown1Down = MakeArrow(Panel2, "UpDown1Down", Qt::DownArrow);
    ComboBoxEncMode = new QComboBox(Panel2);
    ComboBoxEncMode->setObjectName("ComboBoxEncMode");
    for (const char* item : EncModeItems)
        ComboBoxEncMode->addItem(item);
    // Left empty here, because the number of lock levels depends on the device and is known
    // further down.
    ComboBoxSecMode = new QComboBox(Panel2);
    ComboBoxSecMode->setObjectName("ComboBoxSecMode");
    MultiBaseEditPulseCount = MakeEdit(Panel2, "MultiBaseEditPulseCount", PulseCountEditLength, bDEC);
    UpDown2Up = MakeArrow(Panel2, "UpDown2Up", Qt::UpArrow);
    UpDown2Down = MakeArrow(Panel2, "UpDown2Down", Qt::DownArrow);
    ButtonLoad = MakeButton(Panel2, "ButtonLoad", "&Load");
    ButtonSave = MakeButton(Panel2, "ButtonSave", "&Save");
    BitBtn1 = MakeButton(Panel2, "BitBtn1", "&Close");

    auto* settings = new QGridLayout(Panel2);
    settings->setContentsMargins(6, 4, 6, 4);
    settings->setVerticalSpacing(2);
    settings->addWidget(Label(Panel2, "LabelEncSize", "Encryption &Table Size", MultiBaseEditEncSize), 0, 0);
    settings->addWidget(MultiBaseEditEncSize, 0, 1);
    settings->addWidget(UpDownColumn(Panel2, "UpDown1", UpDown1Up, UpDown1Down), 0, 2);
    settings->addWidget(Label(Panel2, "LabelEndMode", "Encryption Mode &Enable", ComboBoxEncMode), 1, 0);
    settings->addWidget(ComboBoxEncMode, 1, 1, 1, 2);
    settings->addWidget(Label(Panel2, "LabelSecMode", "Security &Mode", ComboBoxSecMode), 2, 0);
    settings->addWidget(ComboBoxSecMode, 2, 1, 1, 2);
    settings->addWidget(Label(Panel2, "LabelPgmPulse", "Program P&ulse Count", MultiBaseEditPulseCount), 3, 0);
    settings->addWidget(MultiBaseEditPulseCount, 3, 1);
    settings->addWidget(UpDownColumn(Panel2, "UpDown2", UpDown2Up, UpDown2Down), 3, 2);
    settings->addWidget(ButtonLoad, 0, 3);
    settings->addWidget(ButtonSave, 1, 3);
    settings->addWidget(BitBtn1, 3, 3);

    // Panel3: the option register (algorithm 100 family).
    Panel3 = MakePanel(this, "Panel3");
    MultiBaseEditOptionRegister = MakeEdit(Panel3, "MultiBaseEditOptionRegister", HexEditLength, bHEX);
    ButtonRead = MakeButton(Panel3, "ButtonRead", "&Read Option Register");
    ButtonProgram = MakeButton(Panel3, "ButtonProgram", "&Program Option Register");
    auto* optionLayout = new QGridLayout(Panel3);
    optionLayout->setContentsMargins(6, 4, 6, 4);
    optionLayout->addWidget(Label(Panel3, "LabelOptionRegister", "&Option Register Value", MultiBaseEditOptionRegister),
                            0, 0);
    optionLayout->addWidget(MultiBaseEditOptionRegister, 0, 1);
    optionLayout->addWidget(ButtonRead, 1, 0);
    optionLayout->addWidget(ButtonProgram, 1, 1, 1, 2);

    // Panel4: the configuration bytes (algorithm 107).
    Panel4 = MakePanel(this, "Panel4");
    MultiBaseEditConfigByte0 = MakeEdit(Panel4, "MultiBaseEditConfigByte0", HexEditLength, bHEX);
    MultiBaseEditConfigByte1 = MakeEdit(Panel4, "MultiBaseEditConfigByte1", HexEditLength, bHEX);
    ButtonRead1 = MakeButton(Panel4, "ButtonRead1", "&Read Option Register");
    Button2 = MakeButton(Panel4, "Button2", "&Program Option Register");
    auto* configLayout = new QGridLayout(Panel4);
    configLayout->setContentsMargins(6, 4, 6, 4);
    configLayout->addWidget(Label(Panel4, "LabelConfigByte0", "Config Byte &0", MultiBaseEditConfigByte0), 0, 0);
    configLayout->addWidget(MultiBaseEditConfigByte0, 0, 1);
    configLayout->addWidget(Label(Panel4, "LabelConfigByte1", "Config Byte &1", MultiBaseEditConfigByte1), 0, 2);
    configLayout->addWidget(MultiBaseEditConfigByte1, 0, 3);
    configLayout->addWidget(ButtonRead1, 1, 0, 1, 2);
    configLayout->addWidget(Button2, 1, 2, 1, 2);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(4, 4, 4, 4);
    layout->setSpacing(4);
    layout->addWidget(Panel1);
    layout->addWidget(Panel2);
    layout->addWidget(Panel3);
    layout->addWidget(Panel4);
    layout->addStretch();

    // Which panels the device has, the form's height and the lock levels.
    const EncryptionDialogLayout form = EncryptionLayoutFor(Device.AlgorithmNumber, Device.SubVariant);
    Panel3->setVisible(form.OptionRegisterPanel);
    Panel4->setVisible(form.ConfigBytePanel);
    // Must follow the two setVisible calls, since the layout's minimum leaves hidden panels out.
    // The form's size is a lower bound: if the contents need 450 pixels across, the dialog is 450
    // wide and not 420.
    setFixedSize(QSize(FormWidth, form.Height).expandedTo(minimumSizeHint()));
    // The items are the first SecModeItemCount entries of the list, so an item's index in the box
    // is also its index in SecModeItems.
    for (int i = 0; i < form.SecModeItemCount; ++i)
        ComboBoxSecMode->addItem(SecModeItems[static_cast<size_t>(i)]);

    for (TMultiBaseEdit* edit : OptionEdits())
        connect(edit, &QLineEdit::editingFinished, this, &TEncryption1::Change);
    // The activated signal comes from a user's choice and not from setCurrentIndex, just as
    // editingFinished does not come from setText. ShowOptionValues can therefore fill the controls
    // from within Change without starting Change again.
    for (QComboBox* combo : {ComboBoxEncMode, ComboBoxSecMode})
        connect(combo, &QComboBox::activated, this, &TEncryption1::Change);
    connect(UpDown1Up, &QToolButton::clicked, this,
            [this] { UpDownClick(MultiBaseEditEncSize, EncSizeStep, EncSizeMin, EncSizeMax); });
    connect(UpDown1Down, &QToolButton::clicked, this,
            [this] { UpDownClick(MultiBaseEditEncSize, -EncSizeStep, EncSizeMin, EncSizeMax); });
    connect(UpDown2Up, &QToolButton::clicked, this,
            [this] { UpDownClick(MultiBaseEditPulseCount, 1, PulseCountMin, PulseCountMax); });
    connect(UpDown2Down, &QToolButton::clicked, this,
            [this] { UpDownClick(MultiBaseEditPulseCount, -1, PulseCountMin, PulseCountMax); });
    connect(ButtonLoad, &QPushButton::clicked, this, &TEncryption1::ButtonLoadClick);
    connect(ButtonSave, &QPushButton::clicked, this, &TEncryption1::ButtonSaveClick);
    connect(BitBtn1, &QPushButton::clicked, this, &TEncryption1::BitBtn1Click);
    // The two panels have their own buttons but share the handlers, which are not told which panel
    // was used.
    for (QPushButton* button : {ButtonRead, ButtonRead1})
        connect(button, &QPushButton::clicked, this, &TEncryption1::ButtonReadClick);
    for (QPushButton* button : {ButtonProgram, Button2})
        connect(button, &QPushButton::clicked, this, &TEncryption1::ButtonProgramClick);

    ShowGrid();
    ShowOptionValues();
    FitToText(this);
}

void TEncryption1::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // A spontaneous show comes from the window system, as when a minimised window is restored.
    // Refreshing then would overwrite a value the user is still typing.
    if (!event->spontaneous())
        FormActivate();
}

void TEncryption1::FormActivate()
{
    // Runs before the rows are drawn, because PlaceCaret reads the grid's row and column.
    grid_.FormActivate();
    ShowGrid();
    ShowOptionValues();
}

void TEncryption1::ShowGrid()
{
    for (int r = 0; r < GridRowCount; ++r)
        EditHex[static_cast<size_t>(r)]->setText(Text(GridRowText(r)));
    // setText has just dropped the selection in the rows, so the cursor's mark has to be set
    // again. The focus stays where it is, since the grid is also drawn at opening and after a file
    // command.
    PlaceCaret(false);
}

// Marks the nibble under the grid's cursor and, with focus set, moves the keyboard focus to its
// row. Each line edit keeps a selection of its own, so the other rows are cleared first; otherwise
// the mark would stay behind in the row the cursor left. For column 3 the selection runs from 4
// back to 3, which leaves the text cursor at 3.
void TEncryption1::PlaceCaret(bool focus)
{
    for (int r = 0; r < GridRowCount; ++r)
        if (r != grid_.GridRow)
            EditHex[static_cast<size_t>(r)]->deselect();
    QLineEdit* row = EditHex[static_cast<size_t>(grid_.GridRow)];
    if (focus)
        row->setFocus(Qt::OtherFocusReason);
    // Selected backwards, so the cursor position is the nibble's column.
    row->setSelection(grid_.GridColumn + 1, -1);
}

void TEncryption1::ShowOptionValues()
{
    // The qualified name calls the free function; without it the method would call itself.
    const EncryptionOptionValues v = velora::ShowOptionValues();
    // An index the box has no item for shows as no choice: with two items, index 3 becomes -1.
    // Change later passes that -1 on as the box's index.
    ComboBoxEncMode->setCurrentIndex(v.EncModeIndex < ComboBoxEncMode->count() ? v.EncModeIndex : -1);
    ComboBoxSecMode->setCurrentIndex(v.SecModeIndex < ComboBoxSecMode->count() ? v.SecModeIndex : -1);
    // setText also clears the edit's modified flag, which TakeTypedValues uses to tell typed text
    // from shown text.
    MultiBaseEditEncSize->setText(Text(v.EncSize));
    MultiBaseEditPulseCount->setText(Text(v.PulseCount));
    MultiBaseEditOptionRegister->setText(Text(v.OptionRegister));
    MultiBaseEditConfigByte0->setText(Text(v.ConfigByte0));
    MultiBaseEditConfigByte1->setText(Text(v.ConfigByte1));
}

// Sends the values of all the controls and not just the one that changed, so each must hold a
// current value when this runs. The values are then read back, which replaces what the user typed
// with the form the free function gives.
void TEncryption1::Change()
{
    EncryptionOptionValues v;
    v.EncModeIndex = ComboBoxEncMode->currentIndex();
    v.SecModeIndex = ComboBoxSecMode->currentIndex();
    v.EncSize = MultiBaseEditEncSize->text().toStdString();
    v.PulseCount = MultiBaseEditPulseCount->text().toStdString();
    v.OptionRegister = MultiBaseEditOptionRegister->text().toStdString();
    v.ConfigByte0 = MultiBaseEditConfigByte0->text().toStdString();
    v.ConfigByte1 = MultiBaseEditConfigByte1->text().toStdString();
    velora::Change(v);
    ShowOptionValues();
}

// Covers a click or key that acts while an edit still holds unapplied text. One modified edit is
// enough to call Change, which takes in all of them and clears their flags, so the loop ends
// there.
void TEncryption1::TakeTypedValues()
{
    for (const TMultiBaseEdit* edit : OptionEdits())
        if (edit->isModified()) {
            Change();
            return;
        }
}

void TEncryption1::UpDownClick(TMultiBaseEdit* edit, int step, int min, int max)
{
    const int value = static_cast<int>(edit->Value());
    // The sum is clamped, so a step up at the maximum stays there and a typed value outside the
    // range is brought back into it. The number is written in decimal, which suits both edits with
    // arrows, as they are made with bDEC.
    edit->setText(QString::number(std::clamp(value + step, min, max)));
    Change();
}

int TEncryption1::RowOf(QObject* watched) const
{
    for (int r = 0; r < GridRowCount; ++r)
        if (EditHex[static_cast<size_t>(r)] == watched)
            return r;
    // Tells eventFilter that the object is no grid row and its event belongs to the base class.
    return -1;
}

bool TEncryption1::eventFilter(QObject* watched, QEvent* event)
{
    const int row = RowOf(watched);
    if (row < 0)
        return QDialog::eventFilter(watched, event);
    switch (event->type()) {
    case QEvent::KeyPress: {
        const auto* key = static_cast<QKeyEvent*>(event);
        const GridKey k = KeyOf(key->key());
        // Qt moves the focus on the press, so the release arrives at the widget that received it.
        // A row reached with Tab thus hears of the key on its release, where EditKeyUp can place
        // the cursor.
        if (k == GridKey::Tab)
            return false;
        if (k != GridKey::Other) {
            grid_.EditKeyDown(k);
            PlaceCaret(true);
            return true;
        }
        const QString text = key->text();
        // Escape and Return carry control characters as text, which are not printable, so they
        // fall through here along with Ctrl and Alt combinations.
        if (text.size() != 1 || !text[0].isPrint() || (key->modifiers() & (Qt::ControlModifier | Qt::AltModifier)))
            return false;
        // A printable character beyond ASCII does not go to the grid but is still consumed. The
        // rows are redrawn when EditKeyPress returns true.
        if (text[0].unicode() < 0x80 && grid_.EditKeyPress(static_cast<char>(text[0].unicode())))
            ShowGrid();
        // Needed after ShowGrid too, which marks the cursor without giving its row the focus;
        // typing may have carried the cursor to another row.
        PlaceCaret(true);
        return true;
    }
    case QEvent::KeyRelease: {
        const auto* key = static_cast<QKeyEvent*>(event);
        const EncryptionGrid::KeyUpAction action = grid_.EditKeyUp(KeyOf(key->key()));
        // The grid decides both whether the mark is set again and whether its row takes the focus;
        // the release itself still goes on to the edit.
        if (action.PlaceCaret)
            PlaceCaret(action.FocusRow);
        return false;
    }
    case QEvent::MouseButtonRelease: {
        // The release of another button is swallowed and leaves the grid's cursor where it was.
        if (static_cast<QMouseEvent*>(event)->button() != Qt::LeftButton)
            return true;
        // The edit set its text cursor on the press, so the column is read from there. PlaceCaret
        // then replaces whatever a drag selected with the one marked nibble.
        grid_.EditMouseUp(row, EditHex[static_cast<size_t>(row)]->cursorPosition());
        PlaceCaret(false);
        return true;
    }
    default: return false;
    }
}

// Returns an empty string when no file is chosen, which FileCommand takes as a cancel. A
// chooseFile_ function, where one is set, answers in place of the file dialog.
QString TEncryption1::ChooseFile(const FileRequest& request)
{
    if (chooseFile_)
        return chooseFile_(request);
    QString directory; // none: the folder a file dialog last visited, else the current one
    const auto file = RunFileDialog(
        this, {request.Title.toStdString(), request.Filter.toStdString(), 1, request.DefaultSuffix.toStdString()},
        request.Save, directory);
    return file ? QString::fromStdString(file->Path) : QString();
}

void TEncryption1::FileCommand(bool save)
{
    // Done before the file is chosen, so a typed value is applied even if the user then cancels.
    TakeTypedValues();
    const QString path = ChooseFile({save ? EncryptionSaveTitle : EncryptionOpenTitle,
                                     QString::fromLatin1(EncryptionFileFilter), EncryptionFileExtension, save});
    if (path.isEmpty())
        return;
    (save ? SaveEncryptionFile : LoadEncryptionFile)(path.toStdString());
    ShowGrid();
}

void TEncryption1::ButtonLoadClick()
{
    FileCommand(false);
}

void TEncryption1::ButtonSaveClick()
{
    FileCommand(true);
}

void TEncryption1::BitBtn1Click()
{
    reject();
}

// The Close button, Esc and the window's close box all end here, so a value still being typed is
// applied whichever way the dialog closes. Nothing is rolled back, despite the name.
void TEncryption1::reject()
{
    TakeTypedValues();
    QDialog::reject();
}

void TEncryption1::ButtonReadClick()
{
    // ShowOptionValues below overwrites the edits, so typed text has to be taken in first or it
    // would be lost.
    TakeTypedValues();
    velora::ButtonReadClick();
    ShowOptionValues();
}

void TEncryption1::ButtonProgramClick()
{
    // Applies typed text first, so that programming starts after the values on screen have been
    // handed over.
    TakeTypedValues();
    velora::ButtonProgramClick();
}

// Makes a new dialog for each call, so its panels fit the current device, and blocks until it
// closes. With the main window at (100, 50) it opens at (420, 150); without one its place is left
// to Qt.
void RunEncryptionDialog(QWidget* mainWindow)
{
    TEncryption1 dialog(mainWindow);
    if (mainWindow)
        dialog.move(mainWindow->x() + 320, mainWindow->y() + 100);
    dialog.exec();
}

} // namespace velora
