// SPDX-License-Identifier: GPL-3.0-or-later
//
// Pieces the small option dialogs build their windows from: the "on exit" event
// of a control, which fires when the focus moves from the control to another one
// of its window (as when the user tabs on or clicks a button), but not when the
// window itself loses the focus or the control opens its own drop-down list,
// and which the buttons fire themselves when they act without the focus;
// the labelled drop-down lists and buttons at their fixed places; and the modal
// run of a dialog owned by the application beside the main window.
#pragma once

#include <QDialog>
#include <QObject>
#include <QRect>

#include <functional>
#include <memory>
#include <span>

class QButtonGroup;
class QComboBox;
class QGroupBox;
class QLabel;
class QPushButton;
class QWidget;

namespace velora {

class OnExit final : public QObject {
    Q_OBJECT

public:
    /// Calls `handler` whenever `control` is left; the filter is owned by it.
    static void Watch(QWidget* control, std::function<void()> handler);
    /// Calls the handler of the watched control that has the focus in `form`,
    /// as leaving it for a button does: a button pressed with its letter acts
    /// without taking the focus, and must act on what the control shows.
    static void LeaveFocused(const QWidget* form);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    OnExit(QWidget* control, std::function<void()> handler);

    std::function<void()> handler_;
};

/// A drop-down list of `items` at `place`, named `name`.
QComboBox* MakeListBox(QWidget* parent, const char* name, std::span<const char* const> items, const QRect& place);
/// A label whose accelerator focuses `buddy`, at `place`.
QLabel* MakeBuddyLabel(QWidget* parent, const char* name, const char* text, QWidget* buddy, const QRect& place);
/// A radio group: the box titled `title` at `place`, its buttons one below the
/// other, named `name` + "Item" + their index, which is their id in `Items`.
struct RadioGroup {
    QGroupBox* Box;
    QButtonGroup* Items;
};
RadioGroup MakeRadioGroup(QWidget* parent, const char* name, const char* title, std::span<const char* const> items,
                          const QRect& place);
/// A button at `place` that is not the default of its dialog.
QPushButton* MakeButton(QWidget* parent, const char* name, const char* text, const QRect& place);

/// Grows a dialog laid out at fixed pixel places (made for a narrower font) until
/// every caption shows whole in the font it has now: every place, size and the
/// dialog itself are stretched by the one factor per direction that the most
/// crowded control needs, so the arrangement stays as designed and controls
/// that did not meet still do not. Call it once the controls have their texts.
void FitToText(QWidget* form);

/// Makes the dialog `Form` without a parent (the application owns it), places it
/// at the main window's Left + 320 and Top + 100, runs it modally and frees it.
template <class Form>
void RunOptionForm(QWidget* mainWindow)
{
    constexpr int kOffsetLeft = 320;
    constexpr int kOffsetTop = 100;
    auto dialog = std::make_unique<Form>();
    if (mainWindow)
        dialog->move(mainWindow->x() + kOffsetLeft, mainWindow->y() + kOffsetTop);
    dialog->exec();
}

} // namespace velora
