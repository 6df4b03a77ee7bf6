// SPDX-License-Identifier: GPL-3.0-or-later
//
// Every window the program opens (tool windows, dialogs, message boxes) opens
// wholly on the screen that shows the main window, title bar and borders
// included: one that would hang over an edge, or that is taller or wider than
// the screen, is moved and cut as little as needed. Placements that already fit
// are left as they are.
#pragma once

#include <QObject>
#include <QPointer>
#include <QSize>

class QEvent;
class QMargins;
class QRect;
class QWidget;

namespace velora {

/// A window that takes another size than its own cut to a smaller area: it
/// says which size it takes in `room` (the area less the window frame).
class FitsInArea {
public:
    virtual QSize SizeIn(const QSize& room) const = 0;

protected:
    ~FitsInArea() = default;
};

class WindowsOnScreen final : public QObject {
    Q_OBJECT

public:
    /// Watches every window of the application; `mainWindow` names the screen
    /// and, once it is shown, the size of the window frame.
    explicit WindowsOnScreen(QWidget* mainWindow);
    ~WindowsOnScreen() override;

    /// Places `window` as it is about to be shown.
    void Place(QWidget* window) const;
    /// Places `window` wholly in `area` (screen pixels), its frame of `frame`
    /// included: moved as little as needed, and cut to the area where it is
    /// larger (never below its minimum size; to the size it names for the area
    /// when it is a FitsInArea).
    static void PlaceIn(QWidget* window, const QRect& area, const QMargins& frame);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QPointer<QWidget> main_;
};

} // namespace velora
