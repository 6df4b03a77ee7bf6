// SPDX-License-Identifier: GPL-3.0-or-later
//
// For the window tests: waiting for what the event loop brings, and pressing a
// button by its letter as a user does (Alt and the letter, delivered to the
// window), which moves no focus.
#pragma once

#include <QAbstractButton>
#include <QDeadlineTimer>
#include <QSignalSpy>
#include <QString>
#include <QTest>
#include <QWidget>
#include <QWindow>

#include <functional>
#include <gtest/gtest.h>

namespace velora::test {

/// Waits, letting events through, until `done` holds. The bound is generous
/// (20 s by the clock, not a count of waits, which a loaded machine stretches):
/// it is reached only when the awaited event never comes.
inline bool Eventually(const std::function<bool()>& done)
{
    QDeadlineTimer deadline(20000);
    while (!done() && !deadline.hasExpired())
        QTest::qWait(10);
    return done();
}

/// Presses Alt+`letter` in `window` and says whether the shown button whose
/// caption marks that letter was pressed (a button pressed with its letter shows
/// itself down a moment first).
inline ::testing::AssertionResult PressByLetter(QWidget* window, char letter)
{
    QAbstractButton* button = nullptr;
    for (QAbstractButton* b : window->findChildren<QAbstractButton*>())
        if (b->isVisible() && b->text().contains(QString("&") + letter, Qt::CaseInsensitive))
            button = b;
    if (!button)
        return ::testing::AssertionFailure() << "no button with the letter " << letter;
    QSignalSpy pressed(button, &QAbstractButton::clicked);
    QTest::keyClick(window->windowHandle(), letter, Qt::AltModifier);
    if (!Eventually([&pressed] { return !pressed.isEmpty(); }))
        return ::testing::AssertionFailure() << button->text().toStdString() << " was not pressed";
    return ::testing::AssertionSuccess();
}

} // namespace velora::test
