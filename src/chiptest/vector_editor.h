// SPDX-License-Identifier: GPL-3.0-or-later
//
// The cursor and scroll logic of the vector editor that the vector test and the
// IC test windows share: 16 vectors on screen, one column per device pin, a
// cursor cell that the keys, a mouse click and typing move. The editor works on
// a vector list it does not own; its capacity (10000h div n vectors) bounds
// every move, so the last vector is the end of the list.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

namespace velora {

inline constexpr int kVectorEditorRows = 16;
/// What typing stores at the cursor (upper-cased first); "." stores NUL, the end
/// mark of a list.
inline constexpr std::string_view EditorKeys = "XHLCN01ZVGK.";

class VectorEditor {
public:
    /// Lays the editor out for n pins over a list of `listBytes` bytes; the
    /// cursor and the first row stay where they were as far as they fit.
    void Layout(int n, size_t listBytes);

    int PinCount() const { return pinCount_; }
    int Capacity() const { return capacity_; }
    int Top() const { return top_; }
    int LastTop() const { return capacity_ > kVectorEditorRows ? capacity_ - kVectorEditorRows : 0; }
    int CursorVector() const { return vector_; }
    int CursorPin() const { return pin_; } // 0-based

    /// One pin left, wrapping to the end of the previous vector; with ctrl one
    /// screen up.
    void KeyLeft(bool ctrl);
    /// One pin right, wrapping to the start of the next vector; with ctrl one
    /// screen down.
    void KeyRight(bool ctrl);
    void KeyUp();
    void KeyDown();
    void KeyPageUp();
    void KeyPageDown();
    /// The first pin; with ctrl also the first screen and vector.
    void KeyHome(bool ctrl);
    /// The last pin; with ctrl also the last screen and vector.
    void KeyEnd(bool ctrl);
    /// The cell of screen row `row` and pin column `pin` (0-based).
    void Click(int row, int pin);
    /// The scroll bar: `top` becomes the first row; the cursor keeps its row on
    /// screen.
    void ScrollTo(int top);
    /// Stores the key at the cursor and moves right when it is one of
    /// EditorKeys (upper-cased); returns false for any other key.
    bool Type(char key, std::span<uint8_t> list);

    /// The 1-based number of screen row `row` ("%05ld"); empty past the list.
    std::string NumberText(int row) const;
    /// The n characters of screen row `row`, NUL shown as "."; empty past the list.
    std::string RowText(int row, std::span<const uint8_t> list) const;
    /// "%d,%d": the cursor's vector and pin numbers, both 1-based.
    std::string CursorText() const;

private:
    void MoveScreen(int delta);
    void KeepCursorVisible();

    int pinCount_ = 0;
    int capacity_ = 0;
    int top_ = 0;
    int vector_ = 0;
    int pin_ = 0;
};

/// The header lines over the pin columns: tens and units of pin numbers 01-n.
std::string PinHeaderTens(int n);
std::string PinHeaderUnits(int n);

} // namespace velora
