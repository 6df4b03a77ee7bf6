// SPDX-License-Identifier: GPL-3.0-or-later
#include "chiptest/vector_editor.h"

#include "chiptest/vector_engine.h"
#include "core/log.h"

#include <algorithm>
#include <cctype>

namespace velora {

// LastTop() reads capacity_, so the capacity must be set before top_ is clamped. The std::max
// calls keep each upper bound at 0 or more, so with no pins or no capacity every position falls
// back to 0.
void VectorEditor::Layout(int n, size_t listBytes)
{
    pinCount_ = n;
    capacity_ = VectorCapacity(listBytes, n);
    top_ = std::clamp(top_, 0, LastTop());
    vector_ = std::clamp(vector_, 0, std::max(capacity_ - 1, 0));
    pin_ = std::clamp(pin_, 0, std::max(n - 1, 0));
    KeepCursorVisible();
}

// Scrolls by the least that shows the cursor: with top_ at 0 and the cursor on vector 16, top_
// becomes 1 and the cursor sits in the last row.
void VectorEditor::KeepCursorVisible()
{
    if (vector_ < top_)
        top_ = vector_;
    else if (vector_ >= top_ + kVectorEditorRows)
        top_ = vector_ - kVectorEditorRows + 1;
    top_ = std::clamp(top_, 0, LastTop());
}

// The cursor moves by the distance the first row really moved, not by delta, and so keeps its
// screen row. With 14 pins over 65536 bytes LastTop() is 4665: a page down from top_ 4660 moves
// both by 5, and another one moves nothing.
void VectorEditor::MoveScreen(int delta)
{
    const int top = std::clamp(top_ + delta, 0, LastTop());
    vector_ = std::clamp(vector_ + (top - top_), 0, std::max(capacity_ - 1, 0));
    top_ = top;
}

void VectorEditor::KeyLeft(bool ctrl)
{
    if (capacity_ == 0)
        return;
    if (ctrl) {
        MoveScreen(-kVectorEditorRows);
        return;
    }
    if (pin_ > 0) {
        --pin_;
    } else if (vector_ > 0) {
        --vector_;
        pin_ = pinCount_ - 1;
    }
    KeepCursorVisible();
}

void VectorEditor::KeyRight(bool ctrl)
{
    if (capacity_ == 0)
        return;
    if (ctrl) {
        MoveScreen(kVectorEditorRows);
        return;
    }
    if (pin_ < pinCount_ - 1) {
        ++pin_;
    } else if (vector_ < capacity_ - 1) {
        ++vector_;
        pin_ = 0;
    }
    KeepCursorVisible();
}

void VectorEditor::KeyUp()
{
    if (vector_ > 0)
        --vector_;
    KeepCursorVisible();
}

void VectorEditor::KeyDown()
{
    // With a capacity of 0 the bound is -1, so the cursor stays at 0 without a separate check.
    if (vector_ < capacity_ - 1)
        ++vector_;
    KeepCursorVisible();
}

void VectorEditor::KeyPageUp()
{
    MoveScreen(-kVectorEditorRows);
}

void VectorEditor::KeyPageDown()
{
    MoveScreen(kVectorEditorRows);
}

void VectorEditor::KeyHome(bool ctrl)
{
    pin_ = 0;
    if (ctrl) {
        top_ = 0;
        vector_ = 0;
    }
}

void VectorEditor::KeyEnd(bool ctrl)
{
    pin_ = std::max(pinCount_ - 1, 0);
    if (ctrl) {
        top_ = LastTop();
        vector_ = std::max(capacity_ - 1, 0);
    }
}

void VectorEditor::Click(int row, int pin)
{
    // An empty list would give std::clamp below an upper bound under its lower one.
    if (capacity_ == 0)
        return;
    // The row is limited to the screen first, so the cursor stays visible and no scroll has to
    // follow.
    vector_ = std::clamp(top_ + std::clamp(row, 0, kVectorEditorRows - 1), 0, capacity_ - 1);
    pin_ = std::clamp(pin, 0, pinCount_ - 1);
}

void VectorEditor::ScrollTo(int top)
{
    MoveScreen(std::clamp(top, 0, LastTop()) - top_);
}

bool VectorEditor::Type(char key, std::span<uint8_t> list)
{
    const char c = static_cast<char>(std::toupper(static_cast<unsigned char>(key)));
    if (c == '\0' || EditorKeys.find(c) == std::string_view::npos || capacity_ == 0)
        return false;
    const size_t at = static_cast<size_t>(vector_) * static_cast<size_t>(pinCount_) + static_cast<size_t>(pin_);
    // A list shorter than the size given to Layout: nothing is stored and the cursor stays.
    if (at >= list.size())
        return false;
    // CountVectors looks only at the first byte of a vector, so "." ends the list in the first
    // column but not in the others.
    list[at] = c == '.' ? 0 : static_cast<uint8_t>(c);
    // On the last cell of the last vector this moves nothing, and the next key overwrites the same
    // cell.
    KeyRight(false);
    return true;
}

std::string VectorEditor::NumberText(int row) const
{
    const int v = top_ + row;
    if (row < 0 || row >= kVectorEditorRows || v >= capacity_)
        return {};
    return FormatText("%05ld", static_cast<long>(v) + 1);
}

std::string VectorEditor::RowText(int row, std::span<const uint8_t> list) const
{
    const int v = top_ + row;
    if (row < 0 || row >= kVectorEditorRows || v >= capacity_)
        return {};
    const size_t start = static_cast<size_t>(v) * static_cast<size_t>(pinCount_);
    // Starting from dots makes cells past the end of the list look like NUL ones.
    std::string text(static_cast<size_t>(pinCount_), '.');
    for (size_t k = 0; k < text.size() && start + k < list.size(); ++k)
        if (list[start + k] != 0)
            text[k] = static_cast<char>(list[start + k]);
    return text;
}

std::string VectorEditor::CursorText() const
{
    return FormatText("%d,%d", vector_ + 1, pin_ + 1);
}

std::string PinHeaderTens(int n)
{
    std::string text;
    for (int p = 1; p <= n; ++p)
        text.push_back(static_cast<char>('0' + p / 10));
    return text;
}

std::string PinHeaderUnits(int n)
{
    std::string text;
    for (int p = 1; p <= n; ++p)
        text.push_back(static_cast<char>('0' + p % 10));
    return text;
}

} // namespace velora
