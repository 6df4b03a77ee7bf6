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

/// Runs `act` on the modal dialog of class T once the next command opens it (the
/// command may let events through before). A dialog that `act` leaves open is
/// rejected, so that the test fails rather than hangs. The watch is a timer owned
/// by `parent`.
template <class T>
void WhenModal(std::function<void(T*)> act, QObject* parent = nullptr)
{
    auto* timer = new QTimer(parent);
    QObject::connect(timer, &QTimer::timeout, [timer, act] {
        auto* dialog = qobject_cast<T*>(QApplication::activeModalWidget());
        if (!dialog)
            return;
        timer->stop();
        timer->deleteLater();
        act(dialog);
        if (dialog->isVisible())
            dialog->reject();
    });
    timer->start(0);
}

} // namespace velora::test
