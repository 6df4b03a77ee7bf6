// SPDX-License-Identifier: GPL-3.0-or-later
#include "chiptest/ic_test_form.h"

#include "buffer/buffer_state.h"
#include "chiptest/ic_test.h"
#include "chiptest/lg_file_form.h"
#include "chiptest/lg_library.h"
#include "core/window_interface.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStyle>

namespace velora {

// Puts the IC test's settings and vector list behind window controls. ChipTest.Ic holds the state:
// the Pins field is parsed into it, and ShowIcName writes the stored pin count and name back to
// the window. Select and Auto Find first take over the settings and check that the library exists;
// Select then opens the browser and refreshes the window if it was accepted, while Auto Find reads
// the library itself and searches it.
TEditlg::TEditlg(QWidget* parent) : VectorTestWindow(kIcTestList, ChipTest.Ic, parent)
{
    setObjectName("Editlg");
    setWindowTitle("IC Test");

    MaskEditPins = new QLineEdit(this);
    MaskEditPins->setObjectName("MaskEditPins");
    // The mask permits two digits but requires none, so a single digit or an empty field can be
    // left; IcPinCountFromText brings either into range.
    MaskEditPins->setInputMask("00;_");
    LabelName = new QLabel(this);
    LabelName->setObjectName("LabelName");
    ButtonFile = new QPushButton("&Select", this);
    ButtonFile->setObjectName("ButtonFile");
    ButtonFile->setAutoDefault(false);
    ButtonAutoFind = new QPushButton("&Auto Find", this);
    ButtonAutoFind->setObjectName("ButtonAutoFind");
    ButtonAutoFind->setAutoDefault(false);

    SettingsLayout()->addWidget(new QLabel("Pins", this), 0, 3);
    SettingsLayout()->addWidget(MaskEditPins, 0, 4);
    SettingsLayout()->addWidget(new QLabel("Name", this), 1, 3);
    SettingsLayout()->addWidget(LabelName, 1, 4);
    // Room for each caption and the button's margins on both sides at any
    // font; the style's own size leaves a long caption against the frame.
    for (QPushButton* b : {ButtonFile, ButtonAutoFind}) {
        const int margin = b->style()->pixelMetric(QStyle::PM_ButtonMargin, nullptr, b) +
                           b->style()->pixelMetric(QStyle::PM_DefaultFrameWidth, nullptr, b);
        // text() returns a copy, so taking out the "&" marks affects the measured string and not
        // the caption.
        b->setMinimumWidth(b->fontMetrics().horizontalAdvance(b->text().remove(QLatin1Char('&'))) + 2 * margin);
    }
    ButtonsLayout()->insertWidget(2, ButtonFile);
    ButtonsLayout()->insertWidget(3, ButtonAutoFind);

    connect(MaskEditPins, &QLineEdit::editingFinished, this, &TEditlg::MaskEditPinsChange);
    connect(ButtonFile, &QPushButton::clicked, this, &TEditlg::ButtonFileClick);
    connect(ButtonAutoFind, &QPushButton::clicked, this, &TEditlg::ButtonAutoFindClick);
    ShowIcName();
}

int TEditlg::PinCount() const
{
    return ChipTest.Ic.IcPinCount;
}

void TEditlg::RunTest()
{
    RunIcTest();
}

void TEditlg::TakeSettings()
{
    VectorTestWindow::TakeSettings();
    // A button pressed by its shortcut can act while the field still has the focus, before
    // editingFinished is sent, so the field is read here as well.
    MaskEditPinsChange();
}

void TEditlg::ShowIcName()
{
    MaskEditPins->setText(QString::number(ChipTest.Ic.IcPinCount));
    LabelName->setText(QString::fromStdString(ChipTest.Ic.IcName));
}

void TEditlg::MaskEditPinsChange()
{
    ChipTest.Ic.IcPinCount = IcPinCountFromText(MaskEditPins->text().toStdString());
    // Shows the value really stored: 15 typed turns into 14, and 99 into 48. setText does not emit
    // editingFinished, so this does not call itself again.
    ShowIcName();
    FormActivate();
}

bool TEditlg::LibraryReady()
{
    TerminateVectorList();
    if (LgLibraryExists())
        return true;
    Window().ShowMessage("Unable to open \"lg.dat\"!", "", MessageButtons::Ok);
    return false;
}

void TEditlg::ButtonFileClick()
{
    TakeSettings();
    if (!LibraryReady())
        return;
    // Made on first use and kept for later ones; as its parent, this window deletes it.
    if (browser_ == nullptr)
        browser_ = new TEditLgFile(this);
    if (browser_->Browse(this) == QDialog::Accepted) {
        // Load has changed the name, the pin count and the list. Delete and Save return Accepted
        // too, and then the same values are shown again.
        ShowIcName();
        FormActivate();
    }
}

void TEditlg::ButtonAutoFindClick()
{
    TakeSettings();
    if (!LibraryReady())
        return;
    LgLibrary library;
    ReadLgLibrary(library);
    AutoFindIc(library);
}

} // namespace velora
