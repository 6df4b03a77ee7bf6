// SPDX-License-Identifier: GPL-3.0-or-later
//
// The controls report user changes: the check boxes and radio buttons through
// their clicks, the edits through textEdited, the track bar through its value
// only while the window is not filling it. The flag of the logic is kept as well,
// so that a refill never runs a handler.
#include "shell/config_form.h"

#include "core/log.h"
#include "dialogs/multi_base_edit_form.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSlider>
#include <QTabWidget>
#include <QVBoxLayout>

#include <iterator>

namespace velora {

namespace {

// The std::string is read as UTF-8, and toStdString in ReadControls writes UTF-8 again, so a valid
// UTF-8 text passes through an edit unchanged.
QString Text(const std::string& s)
{
    return QString::fromStdString(s);
}

/// A radio group: a titled box of radio buttons with ids 0..n-1 in `columns`.
QButtonGroup* MakeRadioGroup(QWidget* parent, QBoxLayout* into, const char* name, const char* title,
                             const char* const* captions, int count, int columns)
{
    auto* box = new QGroupBox(title, parent);
    box->setObjectName(name);
    // The box owns the group, the grid and the buttons, so all of them go with the page. Callers
    // keep only the group pointer and read the choice from it as an id.
    auto* group = new QButtonGroup(box);
    auto* grid = new QGridLayout(box);
    // Rounded up, so a last column that is not full still has its place: 5 captions in 2 columns
    // give (5 + 1) / 2 = 3 rows.
    const int rows = (count + columns - 1) / columns;
    for (int i = 0; i < count; ++i) {
        auto* button = new QRadioButton(captions[i], box);
        group->addButton(button, i);
        // Fills column by column, not line by line: with 3 rows, button 2 sits at row 2 of column
        // 0 and button 3 at row 0 of column 1.
        grid->addWidget(button, i % rows, i / rows);
    }
    into->addWidget(box);
    return group;
}

// An id without a button, such as -1, leaves the group's selection as it is. setChecked does not
// raise idClicked, so selecting here is not taken for a user's change.
void Check(QButtonGroup* group, int id)
{
    if (QAbstractButton* button = group->button(id))
        button->setChecked(true);
}

} // namespace

// The four Make functions set the control pointers, which have no value before. They must
// therefore all have run before ShowConfigOptions, which goes through every one of them.
TCfgOpt::TCfgOpt(QWidget* parent) : QDialog(parent)
{
    setObjectName("CfgOpt");
    setWindowTitle("Config Option");
    setModal(false);

    PageControl1 = new QTabWidget(this);
    PageControl1->setObjectName("PageControl1");
    PageControl1->addTab(MakeOptionPage(), "Option");
    PageControl1->addTab(MakePortPage(), "Port");
    PageControl1->addTab(MakeGangSplitPage(), "Gang,Split");
    PageControl1->addTab(MakeAddressPage(), "Address");

    bitbtnClose = new QPushButton("&Close", this);
    bitbtnClose->setObjectName("bitbtnClose");
    // Return in a field only takes what it shows: it closes nothing.
    bitbtnClose->setAutoDefault(false);
    bitbtnHelp = new QPushButton("Help", this);
    bitbtnHelp->setObjectName("bitbtnHelp");
    bitbtnHelp->setEnabled(false);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(bitbtnClose);
    buttons->addWidget(bitbtnHelp);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(PageControl1);
    layout->addLayout(buttons);
    // Ties the window to the layout's size hint, so the user cannot resize it.
    layout->setSizeConstraint(QLayout::SetFixedSize);

    connect(bitbtnClose, &QPushButton::clicked, this, &TCfgOpt::bitbtnCloseClick);
    ShowConfigOptions();
}

QWidget* TCfgOpt::MakeOptionPage()
{
    // Made without a parent: addTab in the constructor hands the page to the tab widget, which
    // then owns it.
    auto* page = new QWidget;
    auto* layout = new QVBoxLayout(page);
    auto* group = new QGroupBox("C&onfig Option", page);
    auto* boxes = new QVBoxLayout(group);
    for (int i = 0; i < ConfigCheckBoxCount; ++i) {
        auto* box = new QCheckBox(ConfigCheckBoxes[i].Caption, group);
        box->setObjectName(QString("CheckBox%1").arg(i + 1));
        box->setEnabled(ConfigCheckBoxes[i].Enabled);
        boxes->addWidget(box);
        // The position in ConfigCheckBoxes is the box's identity: ShowConfigOptions and
        // ReadControls use the same index into Checks. The object name counts from 1, so index 0
        // is CheckBox1.
        CheckBoxes[static_cast<size_t>(i)] = box;
        connect(box, &QCheckBox::clicked, this, &TCfgOpt::CheckAndClick);
    }
    layout->addWidget(group);

    auto* fields = new QGridLayout;
    MultiBaseEditFill = new TMultiBaseEdit(page);
    MultiBaseEditFill->setObjectName("MultiBaseEditFill");
    MultiBaseEditFill->SetBase(bHEX);
    MultiBaseEditFill->setMaxLength(ConfigFillDigits);
    MultiBaseEditFill->setMaximumWidth(MultiBaseEditFill->fontMetrics().horizontalAdvance("0000") + 12);
    auto* fill = new QLabel("Default buffer value", page);
    fill->setBuddy(MultiBaseEditFill);
    fields->addWidget(fill, 0, 0);
    fields->addWidget(MultiBaseEditFill, 0, 1, Qt::AlignLeft);
    EditLibraryPath = new QLineEdit(page);
    EditLibraryPath->setObjectName("EditLibraryPath");
    EditLibraryPath->setMaxLength(ConfigLibraryPathLength);
    EditLibraryPath->setMinimumWidth(EditLibraryPath->fontMetrics().horizontalAdvance(QString(30, 'x')));
    auto* library = new QLabel("Library Path", page);
    library->setBuddy(EditLibraryPath);
    fields->addWidget(library, 1, 0);
    fields->addWidget(EditLibraryPath, 1, 1);
    layout->addLayout(fields);
    layout->addStretch();

    connect(MultiBaseEditFill, &QLineEdit::textEdited, this, &TCfgOpt::CheckAndClick);
    // The fill value is read at each keystroke, but the path waits for Return or loss of focus, so
    // that EditLibraryPathExit is not run on a half-typed directory.
    connect(EditLibraryPath, &QLineEdit::editingFinished, this, &TCfgOpt::EditLibraryPathExit);
    return page;
}

QWidget* TCfgOpt::MakePortPage()
{
    auto* page = new QWidget;
    auto* layout = new QVBoxLayout(page);
    // Needed only during the call below: each radio button makes its own QString from its caption.
    const char* captions[ConfigPortCount];
    for (int i = 0; i < ConfigPortCount; ++i)
        captions[i] = ConfigPorts[i].Caption;
    RadioGroupPort = MakeRadioGroup(page, layout, "RadioGroupPort", "&Port Address", captions, ConfigPortCount, 1);

    auto* speed = new QGroupBox("Port &Speed", page);
    auto* grid = new QGridLayout(speed);
    TrackBar1 = new QSlider(Qt::Horizontal, speed);
    TrackBar1->setObjectName("TrackBar1");
    // Both ends count, so there are ConfigPortSpeedTicks + 1 positions. 0 is at the left, under
    // "Fast", and a greater value means slower.
    TrackBar1->setRange(0, ConfigPortSpeedTicks);
    TrackBar1->setPageStep(1);
    TrackBar1->setTickPosition(QSlider::TicksBelow);
    TrackBar1->setTickInterval(1);
    grid->addWidget(TrackBar1, 0, 0, 1, 2);
    grid->addWidget(new QLabel("Fast", speed), 1, 0, Qt::AlignLeft);
    grid->addWidget(new QLabel("Slow", speed), 1, 1, Qt::AlignRight);
    layout->addWidget(speed);
    layout->addStretch();

    connect(RadioGroupPort, &QButtonGroup::idClicked, this, &TCfgOpt::CheckAndClick);
    // Unlike a click, valueChanged also comes from setValue. Without the filling_ test in
    // CheckAndClick, a refill would hand over the controls half filled, with the later ones still
    // showing old values.
    connect(TrackBar1, &QSlider::valueChanged, this, &TCfgOpt::CheckAndClick);
    return page;
}

QWidget* TCfgOpt::MakeGangSplitPage()
{
    auto* page = new QWidget;
    auto* layout = new QHBoxLayout(page);
    RadioGroupGang = MakeRadioGroup(page, layout, "RadioGroupGang", "Gang", ConfigGangCaptions, ConfigGangCount, 2);
    RadioGroupSplit =
        MakeRadioGroup(page, layout, "RadioGroupSplit", "Sp&lit", ConfigSplitCaptions, ConfigSplitCount, 2);
    connect(RadioGroupGang, &QButtonGroup::idClicked, this, &TCfgOpt::CheckAndClick);
    connect(RadioGroupSplit, &QButtonGroup::idClicked, this, &TCfgOpt::CheckAndClick);
    return page;
}

QWidget* TCfgOpt::MakeAddressPage()
{
    auto* page = new QWidget;
    auto* layout = new QVBoxLayout(page);
    std::array<QGridLayout*, std::size(ConfigAddressGroupCaptions)> grids{};
    for (size_t g = 0; g < grids.size(); ++g) {
        auto* box = new QGroupBox(ConfigAddressGroupCaptions[g], page);
        grids[g] = new QGridLayout(box);
        layout->addWidget(box);
    }
    for (int i = 0; i < ConfigAddressCount; ++i) {
        const ConfigAddressSpec& address = ConfigAddresses[i];
        // Group picks the box by its index in ConfigAddressGroupCaptions, so each table entry must
        // name a group that exists there.
        QGridLayout* grid = grids[static_cast<size_t>(address.Group)];
        auto* edit = new TMultiBaseEdit(page);
        edit->setObjectName(QString("MultiBaseEditAddress%1").arg(i));
        edit->SetBase(bHEX);
        edit->setMaxLength(ConfigAddressDigits);
        edit->setReadOnly(address.ReadOnly);
        auto* label = new QLabel(address.Caption, page);
        label->setBuddy(edit);
        const int line = grid->rowCount();
        grid->addWidget(label, line, 0);
        grid->addWidget(edit, line, 1);
        AddressEdits[static_cast<size_t>(i)] = edit;
        if (!address.ReadOnly)
            connect(edit, &QLineEdit::textEdited, this, &TCfgOpt::CheckValue);
    }
    layout->addStretch();
    return page;
}

// show does nothing for a window already open; raise and activateWindow bring that one forward.
void TCfgOpt::ShowConfigDialog()
{
    show();
    raise();
    activateWindow();
}

// The controls are refilled before QDialog handles the event, so settings changed elsewhere are
// visible as soon as the window appears or regains activation. Opening it may bring both events;
// the second fill only repeats the first.
bool TCfgOpt::event(QEvent* event)
{
    if (event->type() == QEvent::Show || event->type() == QEvent::WindowActivate)
        FormActivate();
    return QDialog::event(event);
}

void TCfgOpt::FormActivate()
{
    ShowConfigOptions();
}

void TCfgOpt::ShowConfigOptions()
{
    // The earlier value is put back at the end, not false, so a fill running inside another does
    // not switch the handlers on too soon.
    const bool was = filling_;
    filling_ = true;
    // The qualifier is needed: the member of the same name hides the free function, which returns
    // the texts and indexes to show.
    const ConfigDialogControls c = velora::ShowConfigOptions();
    for (int i = 0; i < ConfigCheckBoxCount; ++i)
        CheckBoxes[static_cast<size_t>(i)]->setChecked(c.Checks[static_cast<size_t>(i)]);
    TrackBar1->setValue(c.PortSpeed);
    MultiBaseEditFill->setText(Text(c.FillText));
    EditLibraryPath->setText(Text(c.LibraryPathText));
    Check(RadioGroupPort, c.PortIndex);
    Check(RadioGroupGang, c.GangIndex);
    Check(RadioGroupSplit, c.SplitIndex);
    for (int i = 0; i < ConfigAddressCount; ++i)
        AddressEdits[static_cast<size_t>(i)]->setText(Text(c.AddressTexts[static_cast<size_t>(i)]));
    filling_ = was;
}

// Takes a snapshot of every control, whichever one changed, so the handlers need not know their
// sender. Texts are passed on as typed, and a radio group with nothing selected gives -1.
ConfigDialogControls TCfgOpt::ReadControls() const
{
    ConfigDialogControls c;
    for (int i = 0; i < ConfigCheckBoxCount; ++i)
        c.Checks[static_cast<size_t>(i)] = CheckBoxes[static_cast<size_t>(i)]->isChecked();
    c.PortSpeed = TrackBar1->value();
    c.FillText = MultiBaseEditFill->text().toStdString();
    c.LibraryPathText = EditLibraryPath->text().toStdString();
    c.PortIndex = RadioGroupPort->checkedId();
    c.GangIndex = RadioGroupGang->checkedId();
    c.SplitIndex = RadioGroupSplit->checkedId();
    for (int i = 0; i < ConfigAddressCount; ++i)
        c.AddressTexts[static_cast<size_t>(i)] = AddressEdits[static_cast<size_t>(i)]->text().toStdString();
    return c;
}

// Hands the whole snapshot to the logic and writes nothing back, so the text and cursor of a field
// being typed in stay put.
void TCfgOpt::CheckAndClick()
{
    if (filling_)
        return;
    TakeConfigOptions(ReadControls());
}

// Runs at each keystroke in an address field. Where the logic's CheckValue returns true, all
// controls are refilled; otherwise only the buffer end is rewritten and the other edits keep their
// text.
void TCfgOpt::CheckValue()
{
    if (filling_)
        return;
    if (velora::CheckValue(ReadControls())) {
        ShowConfigOptions();
        return;
    }
    // Hexadecimal without prefix, as the field's base is bHEX: 65535 gives "ffff". The cast
    // matches %lx whatever the width of BufferEnd, and setText raises no textEdited, so this does
    // not call CheckValue again.
    AddressEdits[ConfigBufferEndEdit]->setText(Text(FormatText("%lx", static_cast<unsigned long>(Config.BufferEnd))));
}

void TCfgOpt::EditLibraryPathExit()
{
    if (filling_)
        return;
    // A copy, since TakeLibraryPath may change Config.LibraryPath. editingFinished can also come
    // with the text untouched, and the comparison then keeps LibraryPathChanged from being sent. A
    // refused path is replaced in the edit by the one in force; after an accepted one the edit
    // keeps the typed text until the next fill.
    const std::string before = Config.LibraryPath;
    if (!TakeLibraryPath(EditLibraryPath->text().toStdString()))
        EditLibraryPath->setText(Text(Config.LibraryPath));
    else if (Config.LibraryPath != before)
        emit LibraryPathChanged();
}

// Nothing is left to store here, since the handlers have passed changes on as they came. Closing
// hides the window without deleting it, so ShowConfigDialog can show it again.
void TCfgOpt::bitbtnCloseClick()
{
    close();
}

} // namespace velora
