// SPDX-License-Identifier: GPL-3.0-or-later
//
// Acting as the user on a window in the offscreen tests: keys and clicks sent as
// Qt events, children found by their object names, and modal dialogs answered
// while they run.
#pragma once

#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMouseEvent>
#include <QTimer>
#include <gtest/gtest.h>

#include <functional>

namespace velora::test {

template <class T>
T* Child(const QObject* parent, const char* name)
{
    T* child = parent->findChild<T*>(name);
    EXPECT_NE(child, nullptr) << name;
    return child;
}

/// Presses and releases `key` on `widget`; `text` is what the key types.
inline void Key(QWidget* widget, int key, const QString& text = {}, Qt::KeyboardModifiers modifiers = {})
{
    QKeyEvent press(QEvent::KeyPress, key, modifiers, text);
    QApplication::sendEvent(widget, &press);
    QKeyEvent release(QEvent::KeyRelease, key, modifiers, text);
    QApplication::sendEvent(widget, &release);
}

/// Types each character of `text` into `widget`.
inline void Type(QWidget* widget, const QString& text)
{
    for (const QChar c : text)
        Key(widget, c.isLetter() ? Qt::Key_A + (c.toUpper().unicode() - 'A') : 0, QString(c));
}

/// A click that leaves the text cursor of `edit` at `position`.
inline void ClickAt(QLineEdit* edit, int position)
{
    edit->setFocus();
    edit->setCursorPosition(position);
    QMouseEvent release(QEvent::MouseButtonRelease, QPointF(1, 1), QPointF(1, 1), Qt::LeftButton, Qt::NoButton,
                        Qt::NoModifier);
    QApplication::sendEvent(edit, &release);
}

/// Runs `act` on the modal dialog that the next call opens, once it runs.
inline void WhenModal(std::function<void(QWidget*)> act)
{
    QTimer::singleShot(0, [act] {
        QWidget* modal = QApplication::activeModalWidget();
        ASSERT_NE(modal, nullptr);
        act(modal);
    });
}

} // namespace velora::test
