// SPDX-License-Identifier: GPL-3.0-or-later
//
// The controls signal user changes only: whenever the window itself refills a
// control or moves its selection, the control's signals are blocked, so each
// handler runs once per user action and never on the window's own updates. The
// filter box does no completion and keeps no typed text in its list, because its
// text is the filter and its list holds only the recent devices.
#include "device/select/select_form.h"

#include "device/device_tables.h"

#include <QButtonGroup>
#include <QComboBox>
#include <QEvent>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QKeyEvent>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QShowEvent>
#include <QSignalBlocker>
#include <QStringList>
#include <QStyle>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <algorithm>
#include <array>

namespace velora {

namespace {

// clang-format off
struct ColumnSpec {
    const char* Caption;
    int Width; // pixels
};
constexpr ColumnSpec DeviceColumns[] = {
    {"Device Name", 100},
    {"Package",      55},
    {"Adapter",      90},
};
// clang-format on
constexpr int kManufacturerListWidth = 150; // pixels, without frame and scroll bar

QString Text(const std::string& s)
{
    return QString::fromStdString(s);
}

} // namespace

TSelDev::TSelDev(QWidget* parent) : QDialog(parent)
{
    setObjectName("SelDev");
    setWindowTitle("Select");
    setModal(false);

    auto* name_label = new QLabel("Name", this);
    ComboBox1 = new QComboBox(this);
    ComboBox1->setObjectName("ComboBox1");
    ComboBox1->setEditable(true);
    ComboBox1->setInsertPolicy(QComboBox::NoInsert);
    ComboBox1->setCompleter(nullptr);
    ComboBox1->setMaxVisibleItems(9);
    ComboBox1->lineEdit()->setMaxLength(FilterMaxLength);
    name_label->setBuddy(ComboBox1);

    ListBoxMfg = new QListWidget(this);
    ListBoxMfg->setObjectName("ListBoxMfg");
    ListBoxMfg->setSelectionMode(QAbstractItemView::SingleSelection);

    ListViewDev = new QTreeWidget(this);
    ListViewDev->setObjectName("ListViewDev");
    ListViewDev->setColumnCount(static_cast<int>(std::size(DeviceColumns)));
    QStringList captions;
    for (const ColumnSpec& column : DeviceColumns)
        captions << column.Caption;
    ListViewDev->setHeaderLabels(captions);
    ListViewDev->header()->setStretchLastSection(false);
    // The name column takes what a wider window gives; the others keep the
    // width their texts need (FitListsToTexts).
    ListViewDev->header()->setSectionResizeMode(QHeaderView::Fixed);
    ListViewDev->header()->setSectionResizeMode(0, QHeaderView::Stretch);
    ListViewDev->setRootIsDecorated(false);
    ListViewDev->setItemsExpandable(false);
    ListViewDev->setUniformRowHeights(true);
    ListViewDev->setAllColumnsShowFocus(true);
    ListViewDev->setSelectionMode(QAbstractItemView::SingleSelection);
    ListViewDev->setSelectionBehavior(QAbstractItemView::SelectRows);
    ListViewDev->setEditTriggers(QAbstractItemView::NoEditTriggers);

    RadioGroup1 = new QGroupBox("Type Select", this);
    RadioGroup1->setObjectName("RadioGroup1");
    RadioGroup1Items = new QButtonGroup(RadioGroup1);
    auto* type_layout = new QVBoxLayout(RadioGroup1);
    for (int i = 0; i < TypeSelectCount; ++i) {
        auto* button = new QRadioButton(TypeSelectGroups[i].Name, RadioGroup1);
        RadioGroup1Items->addButton(button, i);
        type_layout->addWidget(button);
    }
    type_layout->addStretch();
    RadioGroup1Items->button(state_.TypeSelect)->setChecked(true);

    MemoInfo = new QPlainTextEdit(this);
    MemoInfo->setObjectName("MemoInfo");
    MemoInfo->setReadOnly(true);
    MemoInfo->setMaximumHeight(MemoInfo->fontMetrics().lineSpacing() * 5 + 12);

    ButtonAdtInfo = new QPushButton("Adapter Info", this);
    ButtonAdtInfo->setObjectName("ButtonAdtInfo");
    ButtonAdtInfo->setEnabled(false);
    ButtonAdtInfo->setAutoDefault(false);
    BitBtnOk = new QPushButton("OK", this);
    BitBtnOk->setObjectName("BitBtnOk");
    BitBtnOk->setDefault(true);
    BitBtnCancel = new QPushButton("Cancel", this);
    BitBtnCancel->setObjectName("BitBtnCancel");
    BitBtnCancel->setAutoDefault(false);

    auto* filter_row = new QHBoxLayout;
    filter_row->addWidget(name_label);
    filter_row->addWidget(ComboBox1, 1);
    auto* lists_row = new QHBoxLayout;
    lists_row->addWidget(ListBoxMfg);
    lists_row->addWidget(ListViewDev, 1);
    lists_row->addWidget(RadioGroup1);
    auto* buttons_row = new QHBoxLayout;
    buttons_row->addWidget(ButtonAdtInfo);
    buttons_row->addStretch();
    buttons_row->addWidget(BitBtnOk);
    buttons_row->addWidget(BitBtnCancel);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(filter_row);
    layout->addLayout(lists_row, 1);
    layout->addWidget(MemoInfo);
    layout->addLayout(buttons_row);
    FitListsToTexts();
    resize(620, 400);

    // The keyboard's way from the filter to the list it narrows (the recent
    // choices stay on Alt+Down).
    ComboBox1->installEventFilter(this);
    ComboBox1->lineEdit()->installEventFilter(this);

    connect(ComboBox1, &QComboBox::editTextChanged, this, &TSelDev::ComboBoxChange);
    connect(ListBoxMfg, &QListWidget::currentRowChanged, this, &TSelDev::ListBoxMfgClick);
    connect(RadioGroup1Items, &QButtonGroup::idClicked, this, &TSelDev::RadioGroup1Click);
    connect(ListViewDev, &QTreeWidget::itemSelectionChanged, this, &TSelDev::ListViewDevClick);
    connect(BitBtnOk, &QPushButton::clicked, this, &TSelDev::BitBtnOkClick);
    connect(BitBtnCancel, &QPushButton::clicked, this, &TSelDev::BitBtnCancelClick);
}

void TSelDev::InitSelectDialog()
{
    velora::InitSelectDialog(state_);
    FitListsToTexts();
    ShowLists(true);
    SelectFirstManufacturer();
}

void TSelDev::ReadLibraryAgain()
{
    BuildDeviceList(state_);
    FitListsToTexts();
    ComboBoxChange();
}

void TSelDev::ShowSelectDialog()
{
    // Lists read while the library could not be opened stay empty: the library
    // the Select command has just opened is read now.
    if (state_.DeviceEntries.empty())
        ReadLibraryAgain();
    show();
    raise();
    activateWindow();
}

void TSelDev::showEvent(QShowEvent* event)
{
    FormActivate();
    QDialog::showEvent(event);
    // Every showing starts in the Name box, so typing filters at once.
    ComboBox1->setFocus(Qt::ActiveWindowFocusReason);
}

void TSelDev::changeEvent(QEvent* event)
{
    QDialog::changeEvent(event);
    if (event->type() == QEvent::FontChange || event->type() == QEvent::StyleChange)
        FitListsToTexts();
}

void TSelDev::FitListsToTexts()
{
    // Over every entry of the type, not only the rows shown, so the columns keep
    // their widths from one manufacturer to the next.
    std::array<QStringList, std::size(DeviceColumns)> texts;
    QStringList makers;
    for (const DeviceListEntry& entry : state_.DeviceEntries) {
        const DeviceRowText row = DeviceRowOf(entry);
        texts[0] << Text(row.DeviceName);
        texts[1] << Text(row.Package);
        texts[2] << Text(row.Adapter);
        makers << ManufacturerTable[entry[EntryManufacturerOffset]];
    }
    // An item's text sits between the margins the item view's style draws it in.
    const auto itemWidth = [](const QAbstractItemView* view, const QStringList& lines) {
        const QFontMetrics metrics = view->fontMetrics();
        const int margin = view->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, view) + 1;
        int widest = 0;
        for (const QString& line : lines)
            widest = std::max(widest, metrics.horizontalAdvance(line));
        return widest + 2 * margin + 2;
    };
    QHeaderView* header = ListViewDev->header();
    int list_width = 0;
    for (int i = 0; i < static_cast<int>(std::size(DeviceColumns)); ++i) {
        const int width = std::max({DeviceColumns[i].Width, header->sectionSizeHint(i),
                                    itemWidth(ListViewDev, texts[static_cast<size_t>(i)])});
        if (i > 0)
            header->resizeSection(i, width);
        list_width += width;
    }
    const int scroll_bar = style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, this);
    ListViewDev->setMinimumWidth(list_width + 2 * ListViewDev->frameWidth() + scroll_bar);
    ListBoxMfg->setFixedWidth(std::max(kManufacturerListWidth, itemWidth(ListBoxMfg, makers)) +
                              2 * ListBoxMfg->frameWidth() + scroll_bar);
}

bool TSelDev::eventFilter(QObject* watched, QEvent* event)
{
    if ((watched == ComboBox1 || watched == ComboBox1->lineEdit()) && event->type() == QEvent::KeyPress) {
        const auto* key = static_cast<QKeyEvent*>(event);
        const int rows = ListViewDev->topLevelItemCount();
        if (key->key() == Qt::Key_Down && key->modifiers() == Qt::NoModifier && rows > 0) {
            // As in the list itself: Down goes to the row after the current one
            // (the one the filter made current), or to the first when none is.
            const int row = SelectedDeviceRow();
            ListViewDev->setFocus(Qt::TabFocusReason);
            ListViewDev->setCurrentItem(ListViewDev->topLevelItem(row < 0 ? 0 : std::min(row + 1, rows - 1)));
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

void TSelDev::FormActivate()
{
    // Refilling an editable box's list would also replace its text: the filter
    // stays what it was.
    const QString filter = ComboBox1->currentText();
    const QSignalBlocker blocker(ComboBox1);
    ComboBox1->clear();
    for (const std::string& text : RecentDeviceChoices())
        ComboBox1->addItem(Text(text));
    ComboBox1->setCurrentIndex(-1);
    ComboBox1->setEditText(filter);
}

void TSelDev::ComboBoxChange()
{
    const std::string filter = FilterText().toStdString();
    const int line = FillDeviceListsForFilter(state_, filter);
    ShowLists(true);
    if (line >= 0) {
        const QSignalBlocker blocker(ListBoxMfg);
        ListBoxMfg->setCurrentRow(line);
    }
    MakeFilteredRowCurrent(filter);
}

void TSelDev::ListBoxMfgClick()
{
    const QListWidgetItem* item = ListBoxMfg->currentItem();
    if (!item)
        return;
    const std::string filter = FilterText().toStdString();
    FillDeviceLists(state_, filter, FindManufacturer(item->text().toStdString()), true);
    ShowLists(false);
    MakeFilteredRowCurrent(filter);
}

void TSelDev::RadioGroup1Click()
{
    state_.TypeSelect = RadioGroup1Items->checkedId();
    ReadLibraryAgain();
}

void TSelDev::ListViewDevClick()
{
    const int row = SelectedDeviceRow();
    if (row < 0)
        return;
    ShowDeviceInfo(state_, row);
    ShowMemoInfo();
}

void TSelDev::BitBtnOkClick()
{
    const DeviceSelectionResult result = ConfirmDeviceSelection(state_, SelectedDeviceRow());
    if (result != DeviceSelectionResult::Applied) {
        ShowMemoInfo();
        return;
    }
    emit DeviceSelected();
    accept();
}

void TSelDev::BitBtnCancelClick()
{
    reject();
}

void TSelDev::ShowLists(bool manufacturers)
{
    if (manufacturers) {
        const QSignalBlocker blocker(ListBoxMfg);
        ListBoxMfg->clear();
        for (const std::string& name : state_.ManufacturerLines)
            ListBoxMfg->addItem(Text(name));
    }
    {
        const QSignalBlocker blocker(ListViewDev);
        ListViewDev->clear();
        QList<QTreeWidgetItem*> rows;
        rows.reserve(static_cast<qsizetype>(state_.DeviceRows.size()));
        for (const DeviceRowText& row : state_.DeviceRows)
            rows.append(new QTreeWidgetItem(QStringList{Text(row.DeviceName), Text(row.Package), Text(row.Adapter)}));
        ListViewDev->addTopLevelItems(rows);
    }
    ShowMemoInfo();
}

void TSelDev::MakeFilteredRowCurrent(const std::string& filter)
{
    const int row = FilteredDeviceRow(state_, filter);
    if (row < 0)
        return;
    {
        const QSignalBlocker blocker(ListViewDev);
        ListViewDev->setCurrentItem(ListViewDev->topLevelItem(row));
    }
    ListViewDev->scrollToItem(ListViewDev->topLevelItem(row));
    ListViewDevClick();
}

void TSelDev::ShowMemoInfo()
{
    QStringList lines;
    for (const std::string& line : state_.MemoInfo)
        lines << Text(line);
    MemoInfo->setPlainText(lines.join('\n'));
    MemoInfo->moveCursor(QTextCursor::Start);
    MemoInfo->ensureCursorVisible();
}

void TSelDev::SelectFirstManufacturer()
{
    const QSignalBlocker blocker(ListBoxMfg);
    if (ListBoxMfg->count() > 0)
        ListBoxMfg->setCurrentRow(0);
}

QString TSelDev::FilterText() const
{
    return ComboBox1->currentText();
}

int TSelDev::SelectedDeviceRow() const
{
    const QList<QTreeWidgetItem*> selected = ListViewDev->selectedItems();
    return selected.isEmpty() ? -1 : ListViewDev->indexOfTopLevelItem(selected.first());
}

} // namespace velora
