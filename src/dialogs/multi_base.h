// SPDX-License-Identifier: GPL-3.0-or-later
//
// The number rules of the multi-base edit: which typed keys a base allows, how a
// value is shown and how the text is read back. The edit control
// (multi_base_edit_form.h) only applies them; the Config Option dialog, the fill
// and copy dialogs and the option dialogs read their hexadecimal fields with
// them.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace velora {

enum TBase : int { bDEC = 0, bHEX = 1, bBIN = 2 };

inline constexpr char kBackspaceKey = '\b';

/// Whether a typed character is kept: Backspace always; bDEC the digits, and "-"
/// only with the cursor at the first position; bHEX the digits and A-F in either
/// case; bBIN 0 and 1.
bool MultiBaseKeyAccepted(TBase base, char key, int cursorPosition);

/// bDEC: the value as a signed decimal number; bHEX: exactly 8 upper-case
/// hexadecimal digits; bBIN: exactly 32 binary digits, most significant first.
std::string FormatMultiBaseValue(TBase base, uint32_t value);

/// The value of an edit's text. Empty text is 0; leading zeros are dropped. bDEC
/// reads a decimal integer (an optional "-" first) and gives 0 for anything else
/// or for a number outside -2^31 .. 2^32 - 1; bHEX reads up to 8 digits, a
/// character that is no hexadecimal digit counting as 0; bBIN reads up to 32
/// digits, "1" as 1 and any other character as 0. A longer text gives 0.
uint32_t ParseMultiBaseValue(TBase base, std::string_view text);

} // namespace velora
