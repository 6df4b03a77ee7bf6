// SPDX-License-Identifier: GPL-3.0-or-later
//
// What the Vector Test and IC Test windows share: the vector editor (a grid of
// 16 vectors, one 8-pixel column per device pin, with a header of pin numbers and
// a cursor cell), its scroll bar and cursor label, and the settings of the run
// (Vcc, delay between vectors, the X value) with the Test and Close buttons.
// The cursor and scroll logic is VectorEditor's; the window only paints it and
// passes on the keys, clicks and scrolls.
#pragma once

#include "chiptest/chiptest_state.h"
#include "chiptest/vector_editor.h"

#include <QDialog>
#include <QWidget>

#include <cstdint>
#include <span>

class QComboBox;
class QGridLayout;
class QHBoxLayout;
class QKeyEvent;
class QLabel;
class QLineEdit;
class QMouseEvent;
class QPaintEvent;
class QPushButton;
class QScrollBar;
class QShowEvent;
class QToolButton;

namespace velora {

/// A pair of arrow buttons that step a value up or down, one above the other
/// beside the edit of the value and as high as it, as an up-down control
/// attached to its edit.
class UpDownButtons : public QWidget {
    Q_OBJECT

public:
    UpDownButtons(const QString& name, const QWidget* edit, QWidget* parent = nullptr);

signals:
    /// +1 for the up arrow, -1 for the down arrow.
    void Stepped(int delta);

private:
    QToolButton* up_;
    QToolButton* down_;
};

/// The editor's grid. It paints the editor over the list and hands key presses
/// and clicks to its window.
class VectorGrid : public QWidget {
    Q_OBJECT

public:
    /// The width of a pin's column at the least.
    static constexpr int kColumnWidth = 8;

    VectorGrid(const VectorEditor& editor, QWidget* parent = nullptr);
    /// The width of a pin's column: 8 pixels, or a character of the grid's font
    /// and a pixel where that is wider, so that neighbouring pins' characters
    /// never run together.
    int ColumnWidth() const;
    void SetList(std::span<const uint8_t> list) { list_ = list; }
    /// The size for the editor's pin count.
    void Relayout();
    /// The cell under a point of the grid: screen row and pin column (0-based);
    /// false outside the rows.
    bool CellAt(const QPoint& point, int* row, int* pin) const;
    QSize sizeHint() const override;

signals:
    void KeyDown(QKeyEvent* event);
    void MouseUp(QMouseEvent* event);

protected:
    void paintEvent(QPaintEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    int NumberWidth() const;
    int RowHeight() const;
    int HeaderHeight() const;

    const VectorEditor& editor_;
    std::span<const uint8_t> list_;
};

class VectorTestWindow : public QDialog {
    Q_OBJECT

public:
    /// The window over vector list `list` (kVectorTestList or kIcTestList) with
    /// `settings` for its runs.
    VectorTestWindow(int list, TestSettings& settings, QWidget* parent = nullptr);
    ~VectorTestWindow() override;

    /// Shows the window without waiting, laid out for the current pin count,
    /// and brings it to the front.
    void ShowWindow();
    const VectorEditor& Editor() const { return editor_; }

protected:
    /// Pins of the device the window edits vectors for.
    virtual int PinCount() const = 0;
    /// The Test button's run.
    virtual void RunTest() = 0;

    void showEvent(QShowEvent* event) override;
    /// Lays the editor out again for PinCount() and shows the settings.
    void FormActivate();
    /// Takes what the settings' edits and list show into the run's settings and
    /// shows them as taken. Every button runs it before it acts: one pressed
    /// with its letter, or an arrow of an up-down (which takes no focus), acts
    /// while the edit typed into still has the focus, so the edit has not been
    /// left and has not given its value yet.
    virtual void TakeSettings();
    /// The settings and the buttons below the grid, for the derived window's
    /// own controls.
    QGridLayout* SettingsLayout() const { return settings_layout_; }
    QHBoxLayout* ButtonsLayout() const { return buttons_layout_; }

private:
    void EditKeyDown(QKeyEvent* event);
    void EditKeyPress(const QString& text);
    void EditKeyUp();
    void EditMouseUp(QMouseEvent* event);
    void ScrollBar1Scroll(int value);
    void ButtonCloseClick();
    void UpDownVccClick(int delta);
    void MaskEditVccKeyUp();
    void UpDownDelayClick(int delta);
    void MaskEditDelayKeyUp();
    void ComboBoxXvalueChange(int index);
    void ButtonTestClick();
    void ShowSettings();

    int list_;
    TestSettings& settings_;
    VectorEditor editor_;

    VectorGrid* Edit;
    QScrollBar* ScrollBar1;
    QLabel* LabelCursor;
    QLineEdit* MaskEditVcc;
    UpDownButtons* UpDownVcc;
    QLineEdit* MaskEditDelay;
    UpDownButtons* UpDownDelay;
    QComboBox* ComboBoxXvalue;
    QPushButton* ButtonTest;
    QPushButton* ButtonClose;
    QGridLayout* settings_layout_;
    QHBoxLayout* buttons_layout_;
};

} // namespace velora
