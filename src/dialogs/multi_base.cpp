// SPDX-License-Identifier: GPL-3.0-or-later
#include "dialogs/multi_base.h"

#include "buffer/buffer_helpers.h"

#include <cstdio>

namespace velora {

namespace {

// Converts 32-bit values to and from decimal, hexadecimal and binary text, and decides which keys
// an edit accepts in each base. Decimal is written as a signed number, while parsing also takes
// unsigned values up to 4294967295. Text that is too long or out of range gives 0, not an error.
uint32_t ParseDecimal(std::string_view text)
{
    bool negative = false;
    if (!text.empty() && text[0] == '-') {
        negative = true;
        text.remove_prefix(1);
    }
    // Ten digits are enough for 4294967295 and cannot overflow the 64-bit sum. Zeros after a minus
    // sign count towards the limit.
    if (text.empty() || text.size() > 10)
        return 0;
    uint64_t value = 0;
    for (const char c : text) {
        if (c < '0' || c > '9')
            return 0;
        value = value * 10 + static_cast<uint64_t>(c - '0');
    }
    // 80000000h is the size of the lowest signed value; -1 becomes FFFFFFFFh.
    if (negative)
        return value <= 0x80000000u ? static_cast<uint32_t>(0u - value) : 0;
    return value <= 0xFFFFFFFFu ? static_cast<uint32_t>(value) : 0;
}

} // namespace

bool MultiBaseKeyAccepted(TBase base, char key, int cursorPosition)
{
    if (key == kBackspaceKey)
        return true;
    switch (base) {
    case bDEC: return (key >= '0' && key <= '9') || (key == '-' && cursorPosition == 0);
    case bHEX: return HexDigitValue(key) >= 0;
    case bBIN: return key == '0' || key == '1';
    }
    return false;
}

std::string FormatMultiBaseValue(TBase base, uint32_t value)
{
    char text[40];
    switch (base) {
    case bDEC: std::snprintf(text, sizeof text, "%d", static_cast<int32_t>(value)); return text;
    case bHEX: std::snprintf(text, sizeof text, "%08X", value); return text;
    case bBIN: {
        std::string bits(32, '0');
        for (int i = 0; i < 32; ++i)
            if (value & (1u << (31 - i)))
                bits[static_cast<size_t>(i)] = '1';
        return bits;
    }
    }
    return {};
}

uint32_t ParseMultiBaseValue(TBase base, std::string_view text)
{
    if (text.empty())
        return 0;
    // Leading zeros go before the length checks, so "000000001F" is still read as 1Fh.
    const auto first = text.find_first_not_of('0');
    text = first == std::string_view::npos ? std::string_view("0") : text.substr(first);
    switch (base) {
    case bDEC: return ParseDecimal(text);
    case bHEX: {
        if (text.size() > 8)
            return 0;
        uint32_t value = 0;
        for (const char c : text) {
            const int digit = HexDigitValue(c);
            // An invalid character counts as a zero digit and keeps its place: "1G2" gives 102h.
            value = value << 4 | static_cast<uint32_t>(digit < 0 ? 0 : digit);
        }
        return value;
    }
    case bBIN: {
        if (text.size() > 32)
            return 0;
        uint32_t value = 0;
        for (const char c : text)
            value = value << 1 | (c == '1' ? 1u : 0u);
        return value;
    }
    }
    return 0;
}

} // namespace velora
