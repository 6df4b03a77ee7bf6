// SPDX-License-Identifier: GPL-3.0-or-later
#include "dialogs/on_screen_form.h"

#include "dialogs/form_position.h"

#include <QApplication>
#include <QEvent>
#include <QMargins>
#include <QScreen>
#include <QSize>
#include <QWidget>

namespace velora {

WindowsOnScreen::WindowsOnScreen(QWidget* mainWindow) : QObject(mainWindow), main_(mainWindow)
{
    qApp->installEventFilter(this);
}

WindowsOnScreen::~WindowsOnScreen()
{
    qApp->removeEventFilter(this);
}

void WindowsOnScreen::Place(QWidget* window) const
{
    if (!main_)
        return;
    QScreen* screen = main_->screen();
    if (!screen)
        return;
    // A window not yet shown has no frame; the main window's tells how large
    // the window manager makes it.
    const QRect inner = main_->geometry();
    const QRect outer = main_->frameGeometry();
    const QMargins frame(inner.left() - outer.left(), inner.top() - outer.top(), outer.right() - inner.right(),
                         outer.bottom() - inner.bottom());
    PlaceIn(window, screen->availableGeometry(), frame);
}

void WindowsOnScreen::PlaceIn(QWidget* window, const QRect& area, const QMargins& frame)
{
    QRect wanted = window->geometry() + frame;
    const QSize room = area.size().shrunkBy(frame);
    if (const auto* fits = dynamic_cast<const FitsInArea*>(window);
        fits && !QRect(QPoint(), room).contains(QRect(QPoint(), window->size())))
        wanted.setSize(fits->SizeIn(room).grownBy(frame));
    const FormRect placed = KeepOnScreen({wanted.x(), wanted.y(), wanted.width(), wanted.height()},
                                         {{area.x(), area.y(), area.width(), area.height()}});
    const QRect client = QRect(placed.Left, placed.Top, placed.Width, placed.Height) - frame;
    if (client == window->geometry())
        return;
    if (client.size() != window->size())
        window->resize(client.size().expandedTo(window->minimumSize()).boundedTo(window->maximumSize()));
    // A window's position is that of its frame.
    window->move(placed.Left, placed.Top);
}

bool WindowsOnScreen::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::Show && watched->isWidgetType()) {
        auto* window = static_cast<QWidget*>(watched);
        const Qt::WindowType type = window->windowType();
        if (window->isWindow() && window != main_ && (type == Qt::Window || type == Qt::Dialog || type == Qt::Tool))
            Place(window);
    }
    return QObject::eventFilter(watched, event);
}

} // namespace velora
