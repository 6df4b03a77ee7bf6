// SPDX-License-Identifier: GPL-3.0-or-later
#include "shell/about_form.h"

#include "core/log.h"
#include "core/product.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPixmap>
#include <QPushButton>
#include <QShowEvent>
#include <QVBoxLayout>

namespace velora {

namespace {

// The product's icon: a chip in a socket, drawn rather than shipped as a file.
QPixmap ProductIcon()
{
    QPixmap pixmap(48, 48);
    // A new pixmap has undefined content, so it is cleared before the painter starts; the corners
    // outside the socket stay transparent.
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(QColor(90, 90, 90), 1));
    p.setBrush(QColor(200, 170, 60));
    p.drawRoundedRect(4, 6, 40, 36, 3, 3);
    p.setBrush(QColor(40, 40, 48));
    p.drawRect(12, 10, 24, 28);
    p.setBrush(QColor(210, 210, 210));
    // Six pins a side, 4 pixels apart: their tops run from 11 to 31, within the chip's 10 to 38.
    // The left ones end at x 12 and the right ones start at 36, the chip's two edges.
    for (int i = 0; i < 6; ++i) {
        p.drawRect(8, 11 + 4 * i, 4, 2);
        p.drawRect(36, 11 + 4 * i, 4, 2);
    }
    p.setBrush(QColor(120, 120, 130));
    p.drawEllipse(QPointF(17, 15), 2, 2);
    return pixmap;
}

} // namespace

// Builds every widget once, with the dialog as parent, which deletes them with itself. The title
// and revision labels have no text until FormShow fills them.
TAboutVl::TAboutVl(QWidget* mainWindow) : QDialog(mainWindow)
{
    setObjectName("AboutVl");
    setWindowTitle("About");
    setModal(true);
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);

    Icon = new QLabel(this);
    Icon->setPixmap(ProductIcon());
    LabelTitle = new QLabel(this);
    LabelTitle->setObjectName("LabelTitle");
    QFont title = LabelTitle->font();
    title.setBold(true);
    title.setPointSizeF(title.pointSizeF() * 1.3);
    LabelTitle->setFont(title);
    auto* notice1 = new QLabel("Copyright (C) the Velora developers.", this);
    auto* notice2 = new QLabel("Free software under the GNU General Public License, version 3 or later.", this);
    auto* bevel = new QFrame(this);
    bevel->setFrameShape(QFrame::HLine);
    bevel->setFrameShadow(QFrame::Sunken);
    LabelRev = new QLabel(this);
    LabelRev->setObjectName("LabelRev");
    OKButton = new QPushButton("OK", this);
    OKButton->setObjectName("OKButton");
    OKButton->setDefault(true);

    auto* text = new QVBoxLayout;
    text->addWidget(LabelTitle);
    text->addWidget(notice1);
    text->addWidget(notice2);
    auto* top = new QHBoxLayout;
    top->addWidget(Icon, 0, Qt::AlignTop);
    top->addSpacing(8);
    top->addLayout(text, 1);
    auto* bottom = new QHBoxLayout;
    bottom->addWidget(LabelRev);
    bottom->addStretch();
    bottom->addWidget(OKButton);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addWidget(bevel);
    layout->addLayout(bottom);
    // Ties the dialog to its layout's size hint: it grows when FormShow sets the label texts, and
    // the user cannot resize it.
    layout->setSizeConstraint(QLayout::SetFixedSize);

    connect(OKButton, &QPushButton::clicked, this, &QDialog::accept);
    // Taken once, at construction, so the box does not follow later moves of the main window: a
    // window at (100, 50) puts it at (230, 180).
    if (mainWindow)
        move(mainWindow->pos() + QPoint(130, 130));
}

void TAboutVl::ShowAbout()
{
    // Runs its own event loop and returns when the dialog closes; the result is dropped, as there
    // is nothing to choose.
    exec();
}

void TAboutVl::showEvent(QShowEvent* event)
{
    // Sets the texts before the base class handles the event. Show events can come more than once,
    // which does no harm because FormShow only sets the same labels again.
    FormShow();
    QDialog::showEvent(event);
}

void TAboutVl::FormShow()
{
    LabelTitle->setText(QString::fromStdString(FormatText("%s For Windows 95", ProductName)));
    LabelRev->setText(QString::fromStdString(FormatText("Rev %s(Beta)", VersionText)));
}

} // namespace velora
