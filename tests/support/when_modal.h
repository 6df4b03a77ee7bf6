// SPDX-License-Identifier: GPL-3.0-or-later
//
// For the window tests: acting on a modal dialog that a command is about to open
// and run in its own event loop.
#pragma once

#include <QApplication>
#include <QObject>
#include <QTimer>

#include <functional>

namespace velora::test {

namespace detail {

template <class T>
void WatchModal(std::function<void(T*)> act, QObject* parent, bool rejectLeftOpen)
{
    auto* timer = new QTimer(parent);
    QObject::connect(timer, &QTimer::timeout, [timer, act, rejectLeftOpen] {
        auto* dialog = qobject_cast<T*>(QApplication::activeModalWidget());
        if (!dialog)
            return;
        timer->stop();
        timer->deleteLater();
        act(dialog);
        if (rejectLeftOpen && dialog->isVisible())
            dialog->reject();
    });
    timer->start(0);
}

} // namespace detail

/// Runs `act` on the modal dialog of class T once the next command opens it (the
/// command may let events through before). A dialog that `act` leaves open is
/// rejected, so that the test fails rather than hangs. The watch is a timer owned
/// by `parent`.
template <class T>
void WhenModal(std::function<void(T*)> act, QObject* parent = nullptr)
{
    detail::WatchModal<T>(std::move(act), parent, true);
}

/// The same, for a test of what closes the dialog: one that `act` leaves open
/// stays open, and the test's own guard must end a hang.
template <class T>
void WhenModalLeftOpen(std::function<void(T*)> act, QObject* parent = nullptr)
{
    detail::WatchModal<T>(std::move(act), parent, false);
}

} // namespace velora::test
