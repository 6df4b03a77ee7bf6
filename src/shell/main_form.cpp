// SPDX-License-Identifier: GPL-3.0-or-later
//
// The log view mirrors the core's lines one to one: block n of the document is
// line n, a line's own line breaks are shown as line separators inside its block,
// so the indexes the core reports stay valid.
//
// While an operation runs, an application-wide event filter drops user input
// meant for anything but the break controls and the dialog the operation has
// open, with the popups over it; it judges the widget an event is delivered to,
// so events on their way through a window pass and are judged at the widget.
#include "shell/main_form.h"

#include "algorithms/mcu/flash_mcu.h"
#include "algorithms/mcu/pic_config_view.h"
#include "algorithms/memory/boot_block_flash.h"
#include "algorithms/memory/mux_eeprom.h"
#include "algorithms/memory/page_eeprom.h"
#include "algorithms/memory/serial_eeprom.h"
#include "algorithms/memory/serial_prom.h"
#include "buffer/step_handlers.h"
#include "buffer/step_state.h"
#include "chiptest/ic_test_form.h"
#include "chiptest/lg_file_form.h"
#include "chiptest/ram_test_form.h"
#include "chiptest/vector_test_form.h"
#include "core/log.h"
#include "core/product.h"
#include "device/device_record.h"
#include "device/device_tables.h"
#include "device/encryption_state.h"
#include "device/library.h"
#include "device/pal_type_state.h"
#include "device/select/select_form.h"
#include "dialogs/block_protect_form.h"
#include "dialogs/editbit_form.h"
#include "dialogs/editbyte_form.h"
#include "dialogs/encrypt_form.h"
#include "dialogs/opt49fxx_form.h"
#include "dialogs/opt_at89c5x_form.h"
#include "dialogs/opt_at90sxx_form.h"
#include "dialogs/opt_pic_form.h"
#include "dialogs/opt_ral_form.h"
#include "dialogs/opt_w78e5x_form.h"
#include "dialogs/optxx8c64_form.h"
#include "dialogs/protect_form.h"
#include "dialogs/reset_polarity_form.h"
#include "dialogs/on_screen_form.h"
#include "dialogs/save_position_form.h"
#include "link/registers.h"
#include "shell/about_form.h"
#include "shell/config_form.h"
#include "shell/file_commands.h"
#include "shell/operation_driver.h"
#include "shell/startup.h"
#include "shell/user_dialogs_form.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QFontDatabase>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QPainter>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QStatusBar>
#include <QStyle>
#include <QTextBlock>
#include <QTextCursor>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>

namespace velora {

namespace {

QString Text(const std::string& s)
{
    return QString::fromStdString(s);
}

// A log line as one block of the log view.
QString LogLineText(const std::string& line)
{
    QString text = Text(line);
    text.replace(QLatin1String("\r\n"), QString(QChar::LineSeparator));
    text.replace(QLatin1Char('\n'), QChar::LineSeparator);
    text.replace(QLatin1Char('\r'), QChar::LineSeparator);
    return text;
}

bool IsUserInput(QEvent::Type type)
{
    switch (type) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
    case QEvent::Wheel:
    case QEvent::KeyPress:
    case QEvent::KeyRelease:
    case QEvent::Shortcut:
    case QEvent::ContextMenu:
    case QEvent::TouchBegin:
    case QEvent::TouchUpdate:
    case QEvent::TouchEnd:
    case QEvent::TabletPress:
    case QEvent::TabletRelease:
    case QEvent::DragEnter:
    case QEvent::Drop: return true;
    default: return false;
    }
}

bool IsMouseButton(QEvent::Type type)
{
    return type == QEvent::MouseButtonPress || type == QEvent::MouseButtonRelease ||
           type == QEvent::MouseButtonDblClick;
}

bool IsEscape(QEvent* event)
{
    return (event->type() == QEvent::KeyPress || event->type() == QEvent::KeyRelease) &&
           static_cast<QKeyEvent*>(event)->key() == Qt::Key_Escape;
}

// Whether `widget` belongs to the modal dialog now open, following parents
// across windows, or to a popup open over it. A popup takes all input while it
// is open, and some have no parent to lead back to the dialog (a completer's
// list of names); while the dialog is open only its controls can have opened
// one, and a popup that is refused its input holds every window for good.
bool InActiveModal(const QWidget* widget)
{
    const QWidget* modal = QApplication::activeModalWidget();
    if (!modal)
        return false;
    if (widget->window()->windowType() == Qt::Popup)
        return true;
    for (const QWidget* w = widget; w; w = w->parentWidget())
        if (w == modal)
            return true;
    return false;
}

// The tool buttons of the second row: the device operations.
bool OnOperationRow(Command c)
{
    switch (c) {
    case Command::BlankCheck:
    case Command::Program:
    case Command::Read:
    case Command::Verify:
    case Command::Security:
    case Command::Erase:
    case Command::Auto:
    case Command::Option: return true;
    default: return false;
    }
}

// Buttons with a hint and no caption: the style's icon where one fits, else
// the hint as their text.
// clang-format off
struct ButtonIcon {
    Command Cmd;
    QStyle::StandardPixmap Icon;
};
constexpr ButtonIcon ButtonIcons[] = {
    {Command::Load,        QStyle::SP_DialogOpenButton},
    {Command::Save,        QStyle::SP_DialogSaveButton},
    {Command::LoadProject, QStyle::SP_DirOpenIcon},
    {Command::SaveProject, QStyle::SP_DriveFDIcon},
};
// clang-format on

QLabel* NamedLabel(const char* name, const QString& text, QWidget* parent)
{
    auto* label = new QLabel(text, parent);
    label->setObjectName(name);
    return label;
}

QLabel* ElidedValue(const char* name, ElidedLabel::Kind kind, QWidget* parent, const QString& room = {})
{
    auto* label = new ElidedLabel(kind, parent, room);
    label->setObjectName(name);
    return label;
}

} // namespace

ElidedLabel::ElidedLabel(Kind kind, QWidget* parent, QString room) : QLabel(parent), kind_(kind), room_(std::move(room))
{
}

QSize ElidedLabel::minimumSizeHint() const
{
    const int room = room_.isEmpty() ? 0 : fontMetrics().horizontalAdvance(room_) + 2 * margin() + 1;
    return {room, QLabel::minimumSizeHint().height()};
}

QString ElidedLabel::ShownText() const
{
    const QFontMetrics metrics = fontMetrics();
    const int width = contentsRect().width();
    const QString whole = text();
    if (metrics.horizontalAdvance(whole) <= width)
        return whole;
    if (kind_ == Kind::Name)
        return metrics.elidedText(whole, Qt::ElideRight, width);
    const qsizetype slash = whole.lastIndexOf('/');
    if (slash > 0) {
        const QString name = whole.mid(slash);
        const QString directories =
            metrics.elidedText(whole.left(slash), Qt::ElideRight, width - metrics.horizontalAdvance(name));
        if (directories.size() > 1)
            return directories + name;
    }
    return metrics.elidedText(whole, Qt::ElideLeft, width);
}

void ElidedLabel::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    style()->drawItemText(&painter, contentsRect(), QStyle::visualAlignment(layoutDirection(), alignment()), palette(),
                          isEnabled(), ShownText(), foregroundRole());
}

// Drops user input while an operation runs, except for the break controls and the
// dialog the operation has open.
class TForm1::InputGuard final : public QObject {
public:
    explicit InputGuard(TForm1& form) : form_(form) {}

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (!IsUserInput(event->type()))
            return false;
        auto* widget = qobject_cast<QWidget*>(watched);
        if (!widget)
            return event->type() == QEvent::Shortcut; // windows hand the rest on to their widgets
        if (InActiveModal(widget))
            return false;
        if (widget == form_.Memo1 || widget == form_.Memo1->viewport())
            return !IsEscape(event);
        if (widget == form_.ProgressBar1 || widget == form_.SpeedButton3)
            return !IsMouseButton(event->type());
        return true;
    }

private:
    TForm1& form_;
};

// Marks an operation as running for its lifetime.
class TForm1::BusyScope {
public:
    explicit BusyScope(TForm1& form) : form_(form)
    {
        form_.busy_ = true;
        form_.UpdateCommandStates();
        qApp->installEventFilter(form_.inputGuard_.get());
    }
    ~BusyScope()
    {
        qApp->removeEventFilter(form_.inputGuard_.get());
        form_.busy_ = false;
        form_.UpdateCommandStates();
    }
    BusyScope(const BusyScope&) = delete;
    BusyScope& operator=(const BusyScope&) = delete;

private:
    TForm1& form_;
};

TForm1::TForm1(UserDialogs* dialogs, QWidget* parent)
    : QMainWindow(parent),
      dialogs_(dialogs),
      inputGuard_(std::make_unique<InputGuard>(*this))
{
    if (!dialogs_) {
        ownDialogs_ = std::make_unique<QtUserDialogs>(this);
        dialogs_ = ownDialogs_.get();
    }
    setObjectName("Form1");
    setWindowTitle("Velora");

    BuildMenus();
    BuildToolButtons();

    Memo1 = new QPlainTextEdit(this);
    Memo1->setObjectName("Memo1");
    Memo1->setReadOnly(true);
    Memo1->setUndoRedoEnabled(false);
    // Long lines (a port's advice, a path) wrap at the view's width, so every
    // line reads from its first character whatever the last one appended was.
    Memo1->setLineWrapMode(QPlainTextEdit::WidgetWidth);
    Memo1->setWordWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    Memo1->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    Memo1->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    Memo1->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
    Memo1->installEventFilter(this);

    ProgressBar1 = new QProgressBar(this);
    ProgressBar1->setObjectName("ProgressBar1");
    ProgressBar1->setRange(0, 100);
    ProgressBar1->setValue(0);
    ProgressBar1->setTextVisible(false);
    ProgressBar1->setMaximumHeight(ProgressBar1->fontMetrics().height());
    ProgressBar1->installEventFilter(this);

    auto* central = new QWidget(this);
    auto* layout = new QVBoxLayout(central);
    layout->setContentsMargins(4, 4, 4, 4);
    layout->setSpacing(4);
    layout->addWidget(BuildInfoPanel());
    auto* logRow = new QHBoxLayout;
    logRow->addWidget(Memo1, 1);
    logRow->addWidget(BuildCounter());
    layout->addLayout(logRow, 1);
    layout->addWidget(ProgressBar1);
    setCentralWidget(central);

    statusBar()->setObjectName("StatusBar1");
    const char* initialPanels[2] = {"Pro", "Addr"};
    for (size_t i = 0; i < StatusPanels.size(); ++i) {
        StatusPanels[i] = NamedLabel(i == 0 ? "StatusPanel0" : "StatusPanel1", initialPanels[i], this);
        statusBar()->addWidget(StatusPanels[i], i == 0 ? 0 : 1);
    }
    StatusPanels[0]->setMinimumWidth(80);

    ConnectCommands();
    InstallWindow(this);

    ClearLog();
    velora::ClearCounters();
    ShowCounters();
    ClearStatusBar();
    deviceCommands_ = EnabledDeviceCommands(0, Device).Enabled;
    UpdateCommandStates();

    CreateWindows();
}

void TForm1::CreateWindows()
{
    // The window's designed size, then the place and size of the last run, which
    // the component keeps on a screen that is there now.
    resize(MainWindowWidth, MainWindowHeight);
    new WindowsOnScreen(this);
    SavePosition1 = new TSavePosition(this);
    SavePosition1->SetRegistrySection(ProductName);
    SavePosition1->FormLoaded();

    // The about box places itself beside the window when it is made, so all of
    // these come after the window's place.
    EditByte1 = new TEditByte1(this);
    EditBit1 = new TEditBit1(this);
    CfgOpt = new TCfgOpt(this);
    Editvector = new TEditvector(this);
    Editlg = new TEditlg(this);
    // The library is a window of IC Test's, which the keyboard goes back to
    // when it closes.
    EditLgFile = new TEditLgFile(Editlg);
    Editlg->SetLibraryBrowser(EditLgFile);
    AboutVl = new TAboutVl(this);
    EditUes1 = new TEditUes1(this);
}

void TForm1::CloseWindows()
{
    EditByte1->close();
    EditBit1->close();
    CfgOpt->close();
    Editvector->close();
    Editlg->close();
    EditLgFile->close();
}

TForm1::~TForm1()
{
    if (&Window() == this)
        InstallWindow(nullptr);
}

void TForm1::BuildMenus()
{
    QMenu* menu = nullptr;
    const char* menuCaption = nullptr;
    for (const MenuItemSpec& item : MenuItems) {
        if (!menuCaption || std::string_view(menuCaption) != item.Menu) {
            menuCaption = item.Menu;
            menu = menuBar()->addMenu(item.Menu);
        }
        auto* action = new QAction(item.Caption, this);
        action->setObjectName(item.Name);
        if (*item.Shortcut)
            action->setShortcut(QKeySequence(item.Shortcut));
        menu->addAction(action);
        actions_[static_cast<size_t>(Index(item.Cmd))] = action;
    }
}

void TForm1::BuildToolButtons()
{
    auto* files = addToolBar("Files");
    files->setObjectName("ToolBarFiles");
    addToolBarBreak();
    auto* operations = addToolBar("Operations");
    operations->setObjectName("ToolBarOperations");
    for (QToolBar* bar : {files, operations}) {
        bar->setMovable(false);
        bar->setFloatable(false);
        bar->setIconSize(QSize(16, 16));
    }
    for (const ToolButtonSpec& row : ToolButtons) {
        auto* button = new QToolButton(this);
        button->setObjectName(row.Name);
        button->setText(*row.Caption ? row.Caption : row.Hint);
        button->setToolTip(row.Hint);
        for (const ButtonIcon& icon : ButtonIcons)
            if (icon.Cmd == row.Cmd && !*row.Caption) {
                button->setIcon(style()->standardIcon(icon.Icon));
                button->setToolButtonStyle(Qt::ToolButtonIconOnly);
            }
        button->setAutoRaise(true);
        (OnOperationRow(row.Cmd) ? operations : files)->addWidget(button);
        connect(button, &QToolButton::clicked, ActionOf(row.Cmd), &QAction::trigger);
        buttons_.emplace_back(button, row.Cmd);
    }
    SpeedButton3 = new QToolButton(this);
    SpeedButton3->setObjectName("SpeedButton3");
    SpeedButton3->setIcon(style()->standardIcon(QStyle::SP_BrowserStop));
    SpeedButton3->setToolTip("Stop");
    // An icon alone: a screen reader names the button by this.
    SpeedButton3->setAccessibleName("Stop");
    SpeedButton3->setAutoRaise(true);
    operations->addSeparator();
    operations->addWidget(SpeedButton3);
    connect(SpeedButton3, &QToolButton::clicked, this, &TForm1::SpeedButton3Click);
}

QWidget* TForm1::BuildInfoPanel()
{
    auto* panel = new QWidget(this);
    auto* grid = new QGridLayout(panel);
    grid->setContentsMargins(0, 0, 0, 0);

    // The option values are short texts of fixed formats; the system values (the
    // device's and the file's names above all) elide rather than widen the window,
    // so that System Info takes what Option Info leaves of the window's width.
    struct Pair {
        const char* Caption;
        const char* Name;
        QLabel** Value;
        ElidedLabel::Kind Kind = ElidedLabel::Kind::Name;
        QString Room = {}; // the widest value that shows whole at any window width
    };
    const auto addPairs = [](QGroupBox* group, QGridLayout* layout, int column, bool elided,
                             std::initializer_list<Pair> pairs) {
        int row = 0;
        for (const Pair& p : pairs) {
            layout->addWidget(new QLabel(p.Caption, group), row, column);
            *p.Value = elided ? ElidedValue(p.Name, p.Kind, group, p.Room) : NamedLabel(p.Name, "", group);
            layout->addWidget(*p.Value, row, column + 1);
            ++row;
        }
    };

    auto* system = new QGroupBox(" System Info ", panel);
    system->setObjectName("GroupSystemInfo");
    auto* systemGrid = new QGridLayout(system);
    addPairs(system, systemGrid, 0, true,
             {{"Device Name :", "DeviceName", &DeviceName},
              {"File :", "File", &File, ElidedLabel::Kind::Path},
              {"Device Size :", "DeviceSize", &DeviceSize, ElidedLabel::Kind::Name, "FFFFFFh(16777215)Bytes"},
              {"Free Disk :", "FreeDisk", &FreeDisk, ElidedLabel::Kind::Name, Text(FormatFreeDisk(999'999'999'999))},
              {"Adapter :", "Adapter", &Adapter, ElidedLabel::Kind::Name, AdapterTable[AdapterTableRows - 1]},
              {"Pins :", "Pins", &Pins}});
    systemGrid->setColumnStretch(1, 1);

    auto* option = new QGroupBox(" Option Info ", panel);
    option->setObjectName("GroupOptionInfo");
    auto* optionGrid = new QGridLayout(option);
    // Narrow side margins, so that the two groups side by side fit the window's
    // designed width.
    for (QGridLayout* g : {systemGrid, optionGrid}) {
        const QMargins m = g->contentsMargins();
        g->setContentsMargins(4, m.top(), 4, m.bottom());
        g->setHorizontalSpacing(4);
    }
    addPairs(option, optionGrid, 0, false,
             {{"Gang Size :", "GangSize", &GangSize},
              {"Split :", "Split", &Split},
              {"Enc Mode :", "EncMode", &EncMode},
              {"Base Port :", "BasePort", &BasePort},
              {"Check Sum :", "CheckSum", &CheckSum},
              {"H/W Rev :", "HWRev", &HWRev}});
    addPairs(option, optionGrid, 2, false, {{"S/W Rev :", "SWRev", &SWRev}, {"Serial No :", "SerialNo", &SerialNo}});
    const char* capNames[4] = {"Label1Cap", "Label2Cap", "Label3Cap", "Label4Cap"};
    const char* valueNames[4] = {"Label1", "Label2", "Label3", "Label4"};
    for (int i = 0; i < 4; ++i) {
        LabelCaps[static_cast<size_t>(i)] = NamedLabel(capNames[i], "", option);
        // The algorithm's name may be long.
        Labels[static_cast<size_t>(i)] = ElidedValue(valueNames[i], ElidedLabel::Kind::Name, option);
        optionGrid->addWidget(LabelCaps[static_cast<size_t>(i)], i + 2, 2);
        optionGrid->addWidget(Labels[static_cast<size_t>(i)], i + 2, 3);
    }
    optionGrid->setColumnStretch(1, 1);
    optionGrid->setColumnStretch(3, 1);

    // A wider window widens System Info, whose names are the texts that can be
    // longer than their room.
    grid->addWidget(system, 0, 0);
    grid->addWidget(option, 0, 1);
    grid->setColumnStretch(0, 1);
    grid->setColumnStretch(1, 0);
    return panel;
}

QWidget* TForm1::BuildCounter()
{
    auto* counter = new QGroupBox(" Counter ", this);
    counter->setObjectName("GroupCounter");
    auto* column = new QVBoxLayout(counter);
    LabelSuccess = NamedLabel("LabelSuccess", "", counter);
    LabelFailuer = NamedLabel("LabelFailuer", "", counter);
    LabelCount = NamedLabel("LabelCount", "", counter);
    SpeedButtonCounter = new QToolButton(counter);
    SpeedButtonCounter->setObjectName("SpeedButtonCounter");
    SpeedButtonCounter->setText("Reset Counter");
    connect(SpeedButtonCounter, &QToolButton::clicked, this, &TForm1::SpeedButtonCounterClick);
    for (QLabel* label : {LabelSuccess, LabelFailuer, LabelCount})
        column->addWidget(label);
    column->addStretch();
    column->addWidget(SpeedButtonCounter);
    return counter;
}

void TForm1::ConnectCommands()
{
    struct CommandHandler {
        Command Cmd;
        Handler Run;
    };
    const CommandHandler table[] = {
        {Command::Load, &TForm1::Load1Click},
        {Command::Save, &TForm1::Save1Click},
        {Command::LoadProject, &TForm1::LoadPorject1Click},
        {Command::SaveProject, &TForm1::SaveProject1Click},
        {Command::Exit, &TForm1::Exit1Click},
        {Command::EditBuffer, &TForm1::EditBuffer1Click},
        {Command::EditUes, &TForm1::EditUES1Click},
        {Command::Select, &TForm1::Select1Click},
        {Command::BlankCheck, &TForm1::BlankCheck1Click},
        {Command::Program, &TForm1::Program1Click},
        {Command::Read, &TForm1::Read1Click},
        {Command::Verify, &TForm1::Verify1Click},
        {Command::DataCompare, &TForm1::DataCompare1Click},
        {Command::Erase, &TForm1::Erase1Click},
        {Command::Security, &TForm1::Security1Click},
        {Command::Encryption, &TForm1::Encryption1Click},
        {Command::Option, &TForm1::Option1Click},
        {Command::Auto, &TForm1::Auto1Click},
        {Command::VectorTest, &TForm1::VectorTest1Click},
        {Command::IcTest, &TForm1::ICTest1Click},
        {Command::RamTest, &TForm1::RAMTest1Click},
        {Command::ConfigOption, &TForm1::ConfigOption1Click},
        {Command::About, &TForm1::About1Click},
    };
    for (const CommandHandler& h : table) {
        handlers_[static_cast<size_t>(Index(h.Cmd))] = h.Run;
        connect(ActionOf(h.Cmd), &QAction::triggered, this, [this, run = h.Run] { (this->*run)(); });
    }
}

void TForm1::UpdateCommandStates()
{
    const auto enabled = [this](Command c) {
        const auto i = static_cast<size_t>(Index(c));
        return !busy_ && handlers_[i] && deviceCommands_[i] && (c != Command::RamTest || ramTest_);
    };
    for (const MenuItemSpec& item : MenuItems)
        ActionOf(item.Cmd)->setEnabled(enabled(item.Cmd));
    for (const auto& [button, command] : buttons_)
        button->setEnabled(enabled(command));
    SpeedButtonCounter->setEnabled(!busy_);
}

void TForm1::AttachSelectDialog(TSelDev* dialog)
{
    selectDialog_ = dialog;
    connect(dialog, &TSelDev::DeviceSelected, this, &TForm1::RefreshInfoPanel);
    connect(dialog, &TSelDev::DeviceSelected, this, &TForm1::UpdateDeviceControls);
    connect(dialog, &TSelDev::DeviceSelected, this, &TForm1::DeviceChanged);
    // The lists come from the library: another library directory lists its
    // devices at once.
    connect(CfgOpt, &TCfgOpt::LibraryPathChanged, dialog, &TSelDev::ReadLibraryAgain);
}

void TForm1::AttachRamTestDialog(TRamTest1* dialog)
{
    ramTest_ = dialog;
    UpdateCommandStates();
}

void TForm1::LogAppended(const std::string& line)
{
    QTextCursor cursor(Memo1->document());
    cursor.movePosition(QTextCursor::End);
    // The document's first block exists before the first line: it takes that line.
    if (memoLines_ > 0)
        cursor.insertBlock();
    cursor.insertText(LogLineText(line));
    ++memoLines_;
    Memo1->moveCursor(QTextCursor::End);
    Memo1->ensureCursorVisible();
}

void TForm1::LogReplaced(int index, const std::string& line)
{
    const QTextBlock block = Memo1->document()->findBlockByNumber(index);
    if (!block.isValid())
        return;
    QTextCursor cursor(block);
    cursor.movePosition(QTextCursor::EndOfBlock, QTextCursor::KeepAnchor);
    cursor.insertText(LogLineText(line));
}

void TForm1::LogTrimmed(int count)
{
    if (count <= 0)
        return;
    QTextDocument* document = Memo1->document();
    if (count >= memoLines_) {
        document->clear();
        memoLines_ = 0;
        return;
    }
    QTextCursor cursor(document->firstBlock());
    cursor.movePosition(QTextCursor::NextBlock, QTextCursor::KeepAnchor, count);
    cursor.removeSelectedText();
    memoLines_ -= count;
}

void TForm1::SetProgress(int percent)
{
    ProgressBar1->setValue(std::clamp(percent, 0, 100));
}

void TForm1::SetStatusText(int panel, const std::string& text)
{
    if (panel >= 0 && panel < static_cast<int>(StatusPanels.size()))
        StatusPanels[static_cast<size_t>(panel)]->setText(Text(text));
}

void TForm1::ProcessEvents()
{
    QCoreApplication::processEvents(QEventLoop::AllEvents);
}

MessageAnswer TForm1::ShowMessage(const std::string& text, const std::string& caption, MessageButtons buttons)
{
    // A box waits as long as nobody answers it: an operation that asks takes the
    // socket down first, so that no part sits powered meanwhile. Nothing goes on
    // with the part after such a box: the page window's failures end the pass,
    // and the questions of the option dialogs come before their operation powers
    // up.
    if (busy_)
        SwitchSocketOff();
    return dialogs_->Message(text, caption, buttons);
}

void TForm1::RefreshInfoPanel()
{
    ResetProgress();
    const InfoPanelTexts t = MakeInfoPanelTexts();
    const std::pair<QLabel*, const std::string*> texts[] = {
        {DeviceName, &t.DeviceName}, {File, &t.File},         {DeviceSize, &t.DeviceSize}, {FreeDisk, &t.FreeDisk},
        {Adapter, &t.Adapter},       {Pins, &t.Pins},         {GangSize, &t.GangSize},     {Split, &t.Split},
        {EncMode, &t.EncMode},       {BasePort, &t.BasePort}, {CheckSum, &t.CheckSum},     {HWRev, &t.HwRev},
        {SWRev, &t.SwRev},           {SerialNo, &t.SerialNo},
    };
    // A value cut to the panel's width shows whole as its tool tip.
    const auto show = [](QLabel* label, const std::string& text) {
        label->setText(Text(text));
        label->setToolTip(label->text());
    };
    for (const auto& [label, text] : texts)
        show(label, *text);
    for (size_t i = 0; i < 4; ++i) {
        LabelCaps[i]->setText(Text(t.Captions[i]));
        show(Labels[i], t.Values[i]);
    }
}

namespace {

// The option dialogs that family option entries open, by form name: a family
// with a dialog of its own adds its line.
struct OptionForm {
    const char* Name;
    void (*Show)(QWidget* mainWindow);
};

const OptionForm kOptionForms[] = {
    {kOptRalForm, &TOptRal::ShowModal},          {kEncryptionForm, &RunEncryptionDialog},
    {kOpt25xxxForm, &TOpt25xxx::ShowModal},      {kOpt24FxxxForm, &TOpt24Fxxx::ShowModal},
    {kOpt24xxxForm, &TOpt24xxx::ShowModal},      {kOptAt89C5xForm, &TOptAt89C5x1::ShowModal},
    {kOptAt90SxxForm, &TOptAt90Sxx1::ShowModal}, {kOptW78E5xForm, &TOptW78E5x1::ShowModal},
    {kOptProtectForm, &TOptProtect::ShowModal},  {kOptPicForm, &TOptPic1::ShowModal},
    {kOpt49fxxForm, &TOpt49fxx::ShowModal},      {kOptXx8C64Form, &TOptXx8C64::ShowModal},
    {kOptXc17xxxForm, &TOptXc17xxx::ShowModal},  {kOptAt17CxxxForm, &TOptAt17Cxxx::ShowModal},
};

} // namespace

void TForm1::ShowOptionDialog(std::string_view form)
{
    for (const OptionForm& f : kOptionForms) {
        if (form == f.Name) {
            f.Show(this);
            return;
        }
    }
}

void TForm1::ShowCounters(int total, int success, int failure)
{
    const CounterTexts t = MakeCounterTexts(total, success, failure);
    LabelSuccess->setText(Text(t.Success));
    LabelFailuer->setText(Text(t.Failure));
    LabelCount->setText(Text(t.Count));
}

void TForm1::ShowCounters()
{
    ShowCounters(Driver.TotalCount, Driver.SuccessCount, Driver.FailureCount);
}

void TForm1::ClearCounters()
{
    velora::ClearCounters();
}

void TForm1::ApplyDeviceOperations(int operationMask)
{
    const DeviceCommands commands = EnabledDeviceCommands(operationMask, Device);
    deviceCommands_ = commands.Enabled;
    if (commands.CloseVectorTest)
        Editvector->close();
    UpdateCommandStates();
}

void TForm1::UpdateDeviceControls()
{
    ApplyDeviceOperations(Device.OperationMask);
    SelectBufferEditor();
}

void TForm1::SelectBufferEditor()
{
    if (Device.DeviceFlags & DeviceFlagBitEditor) {
        EditByte1->close();
        EditBit1->RefreshBitEditor();
    } else {
        EditBit1->close();
        EditByte1->RefreshByteEditor();
    }
}

void TForm1::SetFileDialogFilters()
{
    if (const DataFileFilters* filters = DataFileFiltersFor(Device.FileTypeFlags)) {
        openFilter_ = filters->Open;
        saveFilter_ = filters->Save;
    }
}

int TForm1::GetMainFormLeft() const
{
    return x();
}

int TForm1::GetMainFormTop() const
{
    return y();
}

// A load or save of the buffer holds the window as an operation does: its
// progress may let events through, and nothing may start on the buffer or the
// chip meanwhile.
void TForm1::Load1Click()
{
    if (busy_)
        return;
    SetFileDialogFilters();
    if (const auto file = dialogs_->OpenFile({"Open", openFilter_, 1, ""})) {
        const BusyScope busy(*this);
        LoadDataFile(file->Path, file->FilterIndex);
    }
    SelectBufferEditor();
}

void TForm1::Save1Click()
{
    if (busy_)
        return;
    SetFileDialogFilters();
    if (const auto file = dialogs_->SaveFile({"Save", saveFilter_, 1, ""})) {
        const BusyScope busy(*this);
        SaveDataFile(file->Path, file->FilterIndex);
    }
}

void TForm1::LoadPorject1Click()
{
    if (busy_)
        return;
    SetFileDialogFilters();
    const auto file = dialogs_->OpenFile({"Open Project", ProjectFileFilter, 1, ProjectFileExtension});
    if (!file)
        return;
    {
        const BusyScope busy(*this);
        LoadProjectFile(file->Path);
    }
    // Also after a refused project: the loader has reset the buffer and looked
    // for the programmer, so the panel shows what is now true.
    RefreshInfoPanel();
    ApplyDeviceOperations(Device.OperationMask);
    SelectBufferEditor();
    emit DeviceChanged();
}

void TForm1::SaveProject1Click()
{
    if (busy_)
        return;
    SetFileDialogFilters();
    const auto file = dialogs_->SaveFile({"Save Project", ProjectFileFilter, 1, ProjectFileExtension});
    if (file && dialogs_->EditProject()) {
        const BusyScope busy(*this);
        SaveProjectFile(file->Path);
    }
}

void TForm1::Exit1Click()
{
    close();
}

void TForm1::EditBuffer1Click()
{
    if (Device.DeviceFlags & DeviceFlagBitEditor)
        EditBit1->ShowEditor();
    else
        EditByte1->ShowEditor();
}

void TForm1::EditUES1Click()
{
    // The item is enabled for a device with a user signature, but opens nothing:
    // the UES window is made at start-up and left closed.
}

void TForm1::Select1Click()
{
    const uint32_t length = OpenLibrarySection(SectionLibraryProbe);
    CloseLibrary();
    if (length == 0) {
        // Named as the log line names it: the file with the reason, or the file
        // alone when it opens but holds no such section.
        std::string why = LibraryOpenError();
        if (why.empty())
            why = LibraryFilePath().string();
        ShowMessage("Can not open Library File!\n" + why, "", MessageButtons::Ok);
        return;
    }
    if (selectDialog_)
        selectDialog_->ShowSelectDialog();
}

void TForm1::RunDeviceOperation(int operation)
{
    if (busy_)
        return;
    const BusyScope busy(*this);
    LogLineNumber line = 0;
    RunOperation(&line, operation);
}

void TForm1::BlankCheck1Click()
{
    RunDeviceOperation(OpBlankCheck);
}

void TForm1::Program1Click()
{
    RunDeviceOperation(OpProgram);
}

void TForm1::Read1Click()
{
    RunDeviceOperation(OpRead);
    SelectBufferEditor();
}

void TForm1::Verify1Click()
{
    RunDeviceOperation(OpVerify);
}

void TForm1::DataCompare1Click()
{
    RunDeviceOperation(OpDataCompare);
}

void TForm1::Erase1Click()
{
    RunDeviceOperation(OpErase);
}

void TForm1::Security1Click()
{
    RunDeviceOperation(OpSecurity);
}

void TForm1::Encryption1Click()
{
    RunDeviceOperation(OpEncryption);
}

void TForm1::Auto1Click()
{
    RunDeviceOperation(OpAuto);
}

void TForm1::Option1Click()
{
    if (busy_)
        return;
    const BusyScope busy(*this);
    LogLineNumber line = 0;
    RunOptionCommand(&line);
    // A PAL type chosen in the dialog changes the fuse count and the row length
    // the bit editor shows.
    SelectBufferEditor();
}

void TForm1::VectorTest1Click()
{
    Editvector->ShowVectorTest();
}

void TForm1::ICTest1Click()
{
    Editlg->ShowIcTest();
}

void TForm1::RAMTest1Click()
{
    if (ramTest_)
        ramTest_->ShowRamTest();
}

void TForm1::ConfigOption1Click()
{
    CfgOpt->ShowConfigDialog();
}

void TForm1::About1Click()
{
    AboutVl->ShowAbout();
}

void TForm1::SpeedButtonCounterClick()
{
    ClearCounters();
    ShowCounters();
}

void TForm1::SpeedButton3Click()
{
    Step.UserBreak = 1;
}

void TForm1::ProgressBar1MouseDown()
{
    Step.UserBreak = 1;
}

void TForm1::Memo1KeyPress()
{
    Step.UserBreak = 1;
}

void TForm1::setVisible(bool visible)
{
    // Its place is set for its frame while it is not yet made on the screen.
    // Grown to its controls' size once made, it would be placed again by its
    // client area, and the window manager put the title bar above that place.
    if (visible && !testAttribute(Qt::WA_WState_Created) && layout())
        layout()->activate();
    QMainWindow::setVisible(visible);
}

void TForm1::closeEvent(QCloseEvent* event)
{
    if (busy_) {
        event->ignore();
        return;
    }
    QMainWindow::closeEvent(event);
}

bool TForm1::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == Memo1 && event->type() == QEvent::KeyPress &&
        static_cast<QKeyEvent*>(event)->key() == Qt::Key_Escape) {
        Memo1KeyPress();
    } else if (watched == ProgressBar1 && event->type() == QEvent::MouseButtonPress) {
        ProgressBar1MouseDown();
    }
    return QMainWindow::eventFilter(watched, event);
}

} // namespace velora
