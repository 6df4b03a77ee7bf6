// SPDX-License-Identifier: GPL-3.0-or-later
//
// Every window the program opens (tool windows, dialogs, message boxes) opens
// wholly on the screen that shows the main window, title bar and borders
// included: one that would hang over an edge, or that is taller or wider than
// the screen, is moved and cut as little as needed. Placements that already fit
// are left as they are.
//
// A window manager frames a window only as it maps it, after the program has
// placed it: until then a window's frame is taken to be as large as the main
// window's, and the program sets where the window's client area goes, so that
// the frame the window manager puts around it lands where it was meant to. When
// a shown window is first framed, the main window included, a frame that does
// not lie wholly on the screen (another size than expected, or a window system
// that took a place for its frame's as its client's) is moved and cut onto it.
#pragma once

#include <QList>
#include <QMargins>
#include <QObject>
#include <QPointer>
#include <QSize>

#include <functional>

class QEvent;
class QRect;
class QWidget;

namespace velora {

/// The frame the window system has put around `window` (title bar and
/// borders), as it reports it; none while the window is not framed, or not yet.
QMargins ReportedFrame(const QWidget* window);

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
    /// Where the frames of the windows are learnt: ReportedFrame, unless a test
    /// gives the frames a window manager reports.
    using FrameSource = std::function<QMargins(const QWidget* window)>;

    /// Watches every window of the application; `mainWindow` names the screen
    /// and, once it is shown, the size of the window frame.
    explicit WindowsOnScreen(QWidget* mainWindow);
    ~WindowsOnScreen() override;

    /// The placement of the program whose window `window` is (the one its main
    /// window carries), or null where there is none.
    static WindowsOnScreen* Of(const QWidget* window);
    void SetFrameSource(FrameSource source);

    /// Places `window` as it is about to be shown, or after it took another
    /// size while shown: with its own frame where that is known, else with one
    /// as large as the main window's.
    void Place(QWidget* window) const;
    /// Places `window` wholly in `area` (screen pixels), its frame of `frame`
    /// included: its client area goes `frame` inside the frame's place, moved
    /// as little as needed, and cut to the area where it is larger (never below
    /// its minimum size; to the size it names for the area when it is a
    /// FitsInArea).
    static void PlaceIn(QWidget* window, const QRect& area, const QMargins& frame);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    /// PlaceIn with the frame wanted at `wanted` (screen pixels).
    static void PlaceFrameIn(QWidget* window, QRect wanted, const QRect& area, const QMargins& frame);
    /// `window`, shown, has just been framed: placed again on the screen when
    /// its frame does not lie wholly on it.
    void Framed(QWidget* window) const;

    QPointer<QWidget> main_;
    FrameSource frameOf_;
    QList<QPointer<QWidget>> unframed_; ///< shown, waiting for their frame
};

} // namespace velora
