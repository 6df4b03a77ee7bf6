// SPDX-License-Identifier: GPL-3.0-or-later
#include "dialogs/on_screen_form.h"

#include "dialogs/form_position.h"

#include <QApplication>
#include <QEvent>
#include <QScreen>
#include <QSize>
#include <QWidget>
#include <QWindow>

#include <algorithm>
#include <utility>

namespace velora {

namespace {

// The windows placed on the screen: tool windows, dialogs and message boxes
// (menus and tool tips place themselves).
bool IsPlaced(const QWidget* window)
{
    const Qt::WindowType type = window->windowType();
    return window->isWindow() && (type == Qt::Window || type == Qt::Dialog || type == Qt::Tool);
}

} // namespace

QMargins ReportedFrame(const QWidget* window)
{
    // The window's own surface knows its frame once the window system tells
    // it; the widget's copy is taken on moves and resizes only, so it stays
    // empty where the frame goes around a client that does not move.
    const QWindow* surface = window->windowHandle();
    return surface ? surface->frameMargins() : QMargins();
}

WindowsOnScreen::WindowsOnScreen(QWidget* mainWindow) : QObject(mainWindow), main_(mainWindow), frameOf_(ReportedFrame)
{
    qApp->installEventFilter(this);
}

WindowsOnScreen::~WindowsOnScreen()
{
    qApp->removeEventFilter(this);
}

WindowsOnScreen* WindowsOnScreen::Of(const QWidget* window)
{
    for (const QWidget* w = window; w; w = w->parentWidget())
        if (auto* placement = w->findChild<WindowsOnScreen*>(QString(), Qt::FindDirectChildrenOnly))
            return placement;
    return nullptr;
}

void WindowsOnScreen::SetFrameSource(FrameSource source)
{
    frameOf_ = source ? std::move(source) : FrameSource(ReportedFrame);
}

void WindowsOnScreen::Place(QWidget* window) const
{
    if (!main_)
        return;
    QScreen* screen = main_->screen();
    if (!screen)
        return;
    const QMargins own = frameOf_(window);
    if (!own.isNull()) {
        PlaceIn(window, screen->availableGeometry(), own);
        return;
    }
    // A window not yet framed has its frame where it was moved to (its
    // position is that of its frame), as large as the window manager made the
    // main window's.
    const QMargins frame = frameOf_(main_);
    PlaceFrameIn(window, QRect(window->pos(), window->size().grownBy(frame)), screen->availableGeometry(), frame);
}

void WindowsOnScreen::PlaceIn(QWidget* window, const QRect& area, const QMargins& frame)
{
    PlaceFrameIn(window, window->geometry() + frame, area, frame);
}

void WindowsOnScreen::PlaceFrameIn(QWidget* window, QRect wanted, const QRect& area, const QMargins& frame)
{
    const QSize room = area.size().shrunkBy(frame);
    if (const auto* fits = dynamic_cast<const FitsInArea*>(window);
        fits && !QRect(QPoint(), room).contains(QRect(QPoint(), window->size())))
        wanted.setSize(fits->SizeIn(room).grownBy(frame));
    const FormRect placed = KeepOnScreen({wanted.x(), wanted.y(), wanted.width(), wanted.height()},
                                         {{area.x(), area.y(), area.width(), area.height()}});
    const QRect client = QRect(placed.Left, placed.Top, placed.Width, placed.Height) - frame;
    const QSize size = client.size().expandedTo(window->minimumSize()).boundedTo(window->maximumSize());
    // The client area's place, not the frame's: a window not yet framed has
    // no frame of its own to place, and the window manager puts the frame
    // around the client area where the program set it.
    if (const QRect geometry(client.topLeft(), size); geometry != window->geometry())
        window->setGeometry(geometry);
}

void WindowsOnScreen::Framed(QWidget* window) const
{
    if (!main_ || window->windowState() & (Qt::WindowMaximized | Qt::WindowFullScreen | Qt::WindowMinimized))
        return;
    QScreen* screen = main_->screen();
    const QMargins frame = frameOf_(window);
    if (!screen || frame.isNull())
        return;
    const QRect area = screen->availableGeometry();
    if (!area.contains(window->geometry() + frame))
        PlaceIn(window, area, frame);
}

bool WindowsOnScreen::eventFilter(QObject* watched, QEvent* event)
{
    switch (event->type()) {
    case QEvent::Show:
        if (watched->isWidgetType()) {
            auto* window = static_cast<QWidget*>(watched);
            if (IsPlaced(window)) {
                // The main window's place is the form-position component's.
                if (window != main_)
                    Place(window);
                if (!unframed_.contains(window))
                    unframed_.append(window);
            }
        }
        break;
    case QEvent::Hide:
        if (watched->isWidgetType())
            unframed_.removeAll(static_cast<QWidget*>(watched));
        break;
    case QEvent::Expose:
        // A window manager has framed a window by the time it shows it.
        if (auto* surface = qobject_cast<QWindow*>(watched); surface && surface->isExposed()) {
            unframed_.removeAll(nullptr);
            const auto shown = std::find_if(unframed_.cbegin(), unframed_.cend(), [surface](const auto& window) {
                return window->windowHandle() == surface;
            });
            if (shown != unframed_.cend()) {
                QWidget* framed = *shown;
                unframed_.erase(shown);
                Framed(framed);
            }
        }
        break;
    default: break;
    }
    return QObject::eventFilter(watched, event);
}

} // namespace velora
