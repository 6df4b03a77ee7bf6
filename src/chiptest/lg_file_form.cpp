// SPDX-License-Identifier: GPL-3.0-or-later
#include "chiptest/lg_file_form.h"

#include "buffer/buffer_state.h"
#include "chiptest/chiptest_state.h"
#include "chiptest/get_string_form.h"
#include "chiptest/vector_engine.h"
#include "core/log.h"
#include "core/window_interface.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QHideEvent>
#include <QPushButton>
#include <QShowEvent>
#include <QStyle>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace velora {

// Shows the parsed library as a two-column list and turns the buttons into library calls. Showing
// the dialog reads the file into library_ and adds one row per entry in the same order; hiding it
// empties both. A row's index is therefore its entry's index, which SelectedEntry hands to Load,
// Delete and Save, so sorting or filtering the rows alone would make them act on the wrong entry.
// Delete and Save close the dialog only when the file was written; otherwise it stays open.
TEditLgFile::TEditLgFile(QWidget* parent) : QDialog(parent)
{
    setObjectName("EditLgFile");
    setWindowTitle("IC Library");
    setModal(true);
    AskName = [](QWidget* owner, std::string& name) { return TGetString::Ask(owner, "Message", "Device Name", name); };

    ListView1 = new QTreeWidget(this);
    ListView1->setObjectName("ListView1");
    ListView1->setHeaderLabels({"Name", "Pins"});
    ListView1->setRootIsDecorated(false);
    ListView1->setItemsExpandable(false);
    // Equal heights let FitToEntries measure row 0 and use it for all the rows.
    ListView1->setUniformRowHeights(true);
    ListView1->setAllColumnsShowFocus(true);
    ListView1->setSelectionMode(QAbstractItemView::SingleSelection);
    ListView1->setSelectionBehavior(QAbstractItemView::SelectRows);
    ListView1->setEditTriggers(QAbstractItemView::NoEditTriggers);
    ListView1->setColumnWidth(0, 110);
    ListView1->header()->setStretchLastSection(true);

    // Return in the list loads the entry, as a double click does; on a button
    // that has the focus it presses that button (so never loads in place of
    // Cancel, Delete or Save).
    ButtonLoad = new QPushButton("&Load", this);
    ButtonLoad->setObjectName("ButtonLoad");
    ButtonLoad->setDefault(true);
    ButtonDelete = new QPushButton("&Delete", this);
    ButtonDelete->setObjectName("ButtonDelete");
    ButtonDelete->setAutoDefault(true);
    ButtonSave = new QPushButton("&Save", this);
    ButtonSave->setObjectName("ButtonSave");
    ButtonSave->setAutoDefault(true);
    ButtonCancel = new QPushButton("Cancel", this);
    ButtonCancel->setObjectName("ButtonCancel");
    ButtonCancel->setAutoDefault(true);

    auto* buttons = new QVBoxLayout;
    buttons->addWidget(ButtonLoad);
    buttons->addWidget(ButtonDelete);
    buttons->addWidget(ButtonSave);
    buttons->addStretch();
    buttons->addWidget(ButtonCancel);
    auto* layout = new QHBoxLayout(this);
    layout->addWidget(ListView1, 1);
    layout->addLayout(buttons);
    resize(260, 300);

    connect(ButtonLoad, &QPushButton::clicked, this, &TEditLgFile::ButtonLoadClick);
    connect(ListView1, &QTreeWidget::itemDoubleClicked, this, &TEditLgFile::ButtonLoadClick);
    connect(ButtonDelete, &QPushButton::clicked, this, &TEditLgFile::ButtonDeleteClick);
    connect(ButtonSave, &QPushButton::clicked, this, &TEditLgFile::ButtonSaveClick);
    connect(ButtonCancel, &QPushButton::clicked, this, &QDialog::reject);
}

int TEditLgFile::Browse(QWidget* anchor)
{
    // Without an anchor the dialog's position is left as it is.
    if (anchor != nullptr)
        move(anchor->pos() + QPoint(10, 10));
    // exec shows the dialog, which reads the file through showEvent, and returns after hideEvent
    // has emptied library_ again.
    return exec();
}

void TEditLgFile::showEvent(QShowEvent* event)
{
    FormActivate();
    QDialog::showEvent(event);
}

void TEditLgFile::hideEvent(QHideEvent* event)
{
    FormDeactivate();
    QDialog::hideEvent(event);
}

void TEditLgFile::FormActivate()
{
    // A read that fails leaves library_ without entries, and the list comes up empty.
    ReadLgLibrary(library_);
    ListView1->clear();
    QList<QTreeWidgetItem*> rows;
    // The rows are made without a parent and added in one call, after which the list owns them.
    // The pin count is padded to two digits, so 8 shows as 08, as it stands in the file.
    for (const LgEntry& entry : library_.Entries)
        rows.append(new QTreeWidgetItem(
            QStringList{QString::fromStdString(entry.Name), QString("%1").arg(entry.PinCount, 2, 10, QChar('0'))}));
    ListView1->addTopLevelItems(rows);
    // Making the first row current also selects it, so Load and Delete have an entry to act on
    // from the start.
    if (!rows.isEmpty())
        ListView1->setCurrentItem(rows.first());
    FitToEntries();
}

void TEditLgFile::FitToEntries()
{
    // Each column as wide as its caption and its entries at the window's
    // font, the list as wide as its columns with room for its scroll bar and
    // as high as a dozen entries, and the window as large as the list and the
    // buttons need (a larger size the user gave it stays).
    constexpr int kRowsShown = 12;
    int columns = 0;
    for (int c = 0; c < ListView1->columnCount(); ++c) {
        ListView1->resizeColumnToContents(c);
        columns += ListView1->columnWidth(c);
    }
    const int frame = 2 * ListView1->frameWidth();
    const int bar = ListView1->style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, ListView1);
    // An empty list has no row to measure, so a height is derived from the font instead.
    const int row =
        ListView1->topLevelItemCount() > 0 ? ListView1->sizeHintForRow(0) : ListView1->fontMetrics().height() + 4;
    // With columns of 160 in all, a frame of 2 and a bar of 16 the width is 178; with a header of
    // 22 and rows of 18 the height is 22 + 12 * 18 + 2 = 240.
    ListView1->setMinimumSize(columns + frame + bar,
                              ListView1->header()->sizeHint().height() + kRowsShown * row + frame);
    // expandedTo takes the larger value in each direction: a window of 400 by 200 with a hint of
    // 260 by 330 becomes 400 by 330.
    resize(size().expandedTo(minimumSizeHint()));
}

void TEditLgFile::FormDeactivate()
{
    library_ = LgLibrary{};
    ListView1->clear();
}

int TEditLgFile::SelectedEntry() const
{
    const QList<QTreeWidgetItem*> selected = ListView1->selectedItems();
    // Callers must test for -1 before they cast to size_t, which would turn it into a huge index.
    return selected.isEmpty() ? -1 : ListView1->indexOfTopLevelItem(selected.first());
}

void TEditLgFile::ButtonLoadClick()
{
    const int entry = SelectedEntry();
    if (entry < 0)
        return;
    LoadLgEntry(library_, static_cast<size_t>(entry));
    // accept() hides the dialog, and hideEvent then empties library_, so the entry has to be used
    // before this call.
    accept();
}

void TEditLgFile::ButtonDeleteClick()
{
    const int entry = SelectedEntry();
    if (entry < 0)
        return;
    if (Window().ShowMessage("Are you sure?", "Warning", MessageButtons::YesNo) != MessageAnswer::Yes)
        return;
    // When the write fails the reason has already been shown, and library_ and the rows are still
    // as they were.
    if (DeleteLgEntry(library_, static_cast<size_t>(entry)))
        accept();
}

void TEditLgFile::ButtonSaveClick()
{
    // What is saved is the IC test's current list at its current pin count, not the selected
    // entry.
    const int pins = ChipTest.Ic.IcPinCount;
    const std::span<const uint8_t> list = VectorList(kIcTestList);
    if (CountVectors(list, pins) == 0) {
        Window().ShowMessage("Buffer is empty!", "Warning", MessageButtons::Ok);
        return;
    }
    const int selected = SelectedEntry();
    // The selected row lends only its name, as the proposal the user can change.
    std::string name = selected >= 0 ? library_.Entries[static_cast<size_t>(selected)].Name : std::string();
    // Cancel and an empty name both end the save without a message.
    if (!AskName || !AskName(this, name) || name.empty())
        return;
    // Asked here because SaveLgEntry replaces an entry of the same name without a question.
    if (FindLgEntry(library_, name) >= 0 && Window().ShowMessage("Name is already existed. Overwrite?", "Warning",
                                                                 MessageButtons::YesNo) != MessageAnswer::Yes)
        return;
    // A refused name or a failed write leaves the dialog open for another try.
    if (SaveLgEntry(library_, name, pins, list))
        accept();
}

} // namespace velora
