// SPDX-License-Identifier: GPL-3.0-or-later
#include "chiptest/ram_test_form.h"

#include "buffer/step_state.h"
#include "chiptest/ram_test.h"

#include <QHBoxLayout>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

namespace velora {

TRamTest1::TRamTest1(QWidget* mainWindow) : QDialog(mainWindow)
{
    setObjectName("RamTest1");
    setWindowTitle("RAM Test");
    setModal(true);
    ListBox1 = new QListWidget(this);
    ListBox1->setObjectName("ListBox1");
    for (const RamType& type : RamTypeTable)
        ListBox1->addItem(type.Text);
    ListBox1->setCurrentRow(0);
    // No button is a default one: Return in the list of types starts no test,
    // which powers the chip in the socket. A test is asked for by its button.
    ButtonTest = new QPushButton("&Test", this);
    ButtonTest->setObjectName("ButtonTest");
    ButtonTest->setAutoDefault(false);
    BitBtnClose = new QPushButton("&Close", this);
    BitBtnClose->setObjectName("BitBtnClose");
    BitBtnClose->setAutoDefault(false);

    auto* buttons = new QVBoxLayout;
    buttons->addWidget(ButtonTest);
    buttons->addWidget(BitBtnClose);
    buttons->addStretch();
    auto* layout = new QHBoxLayout(this);
    layout->addWidget(ListBox1, 1);
    layout->addLayout(buttons);
    // The list as large as its types need in the window's font, so that each
    // shows whole and all of them without scrolling.
    const int frame = 2 * ListBox1->frameWidth();
    ListBox1->setMinimumSize(ListBox1->sizeHintForColumn(0) + frame,
                             ListBox1->sizeHintForRow(0) * ListBox1->count() + frame);
    resize(QSize(280, 240).expandedTo(sizeHint()));

    connect(ButtonTest, &QPushButton::clicked, this, &TRamTest1::ButtonTestClick);
    connect(BitBtnClose, &QPushButton::clicked, this, &TRamTest1::BitBtnCloseClick);
}

int TRamTest1::ShowRamTest()
{
    if (parentWidget() != nullptr)
        move(parentWidget()->pos() + QPoint(320, 100));
    return exec();
}

void TRamTest1::ButtonTestClick()
{
    const int type = ListBox1->currentRow();
    if (running_ || type < 0)
        return;
    running_ = true;
    ButtonTest->setEnabled(false);
    RamTestClick(type);
    ButtonTest->setEnabled(true);
    running_ = false;
}

void TRamTest1::BitBtnCloseClick()
{
    if (running_) {
        Step.UserBreak = 1;
        return;
    }
    done(1);
}

void TRamTest1::reject()
{
    if (running_) {
        Step.UserBreak = 1;
        return;
    }
    QDialog::reject();
}

} // namespace velora
