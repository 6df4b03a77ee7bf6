// SPDX-License-Identifier: GPL-3.0-or-later
//
// The log keeps at most about 500 lines: passing 500 drops the oldest hundred at
// once (cheaper than trimming line by line, and the log then grows a hundred lines
// before it is cut again), then an empty line marks the cut.
#include "core/log.h"

#include "core/window_interface.h"

#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <string_view>
#include <algorithm>

namespace velora {

LogState Log;

namespace {

// Formats into a bounded buffer; vsnprintf never writes past it and the text is
// cut at the limit.
template <size_t N>
std::string FormatBounded(const char* format, va_list args)
{
    char buffer[N + 1];
    int n = std::vsnprintf(buffer, sizeof buffer, format, args);
    if (n < 0)
        return {};
    return std::string(buffer, std::min<size_t>(static_cast<size_t>(n), N));
}

void AppendLine(std::string line)
{
    Log.Lines.push_back(std::move(line));
    Window().LogAppended(Log.Lines.back());
    if (static_cast<int>(Log.Lines.size()) > kLogMaxLines) {
        Log.Lines.erase(Log.Lines.begin(), Log.Lines.begin() + kLogTrimLines);
        Log.RemovedLines += kLogTrimLines;
        Window().LogTrimmed(kLogTrimLines);
        Log.Lines.emplace_back();
        Window().LogAppended(Log.Lines.back());
    }
}

constexpr const char* kErrorTexts[LastProgramError - FirstProgramError + 1] = {
    "Chip address mismatching.",
    "Buffer address mismatching.",
    "Unable to open.",
    "Disk read failure.",
    "Unable to open Macro file.",
    "Unable to open Configuration file.",
    "File type invalid.",
    "File is too large.",
    "Search string not found.",
    "File does not exist or Illegal file name.",
    "Buffer is empty.",
    "Not supported.",
    "Illegal configuration file.",
    "Disk write failure.",
    "Cannot create swap area.",
    "Search key not found.",
    "New address too large.",
    "Unable to open Device library.",
    "Macro file too large.",
    "Batch file too large.",
    "Invalid check in hex file.",
    "Over current protection.",
    "Invalid record in hex file.",
    "Device not found.",
    "File offset address to big.",
    "Not enough memory.",
};

} // namespace

void LogMessage(const char* format, ...)
{
    va_list args;
    va_start(args, format);
    std::string line = FormatBounded<kLogLineLimit>(format, args);
    va_end(args);
    AppendLine(std::move(line));
}

void ClearLog()
{
    const int count = static_cast<int>(Log.Lines.size());
    Log.RemovedLines += count;
    Log.Lines.clear();
    Window().LogTrimmed(count);
}

LogLineNumber LogNextLineNumber()
{
    return Log.RemovedLines + static_cast<LogLineNumber>(Log.Lines.size());
}

void LogReplaceLine(LogLineNumber* line, const char* format, ...)
{
    va_list args;
    va_start(args, format);
    std::string text = FormatBounded<kLogReplaceLimit>(format, args);
    va_end(args);

    LogLineNumber index = *line - Log.RemovedLines;
    if (index < 0 || index >= static_cast<LogLineNumber>(Log.Lines.size())) {
        // The progress line was trimmed away (or never written): the result still
        // reaches the user, as a new line.
        *line = LogNextLineNumber();
        AppendLine(std::move(text));
        return;
    }
    Log.Lines[static_cast<size_t>(index)] = text;
    Window().LogReplaced(static_cast<int>(index), text);
}

std::string FormatText(const char* format, ...)
{
    va_list args;
    va_start(args, format);
    std::string text = FormatBounded<kLogReplaceLimit>(format, args);
    va_end(args);
    return text;
}

std::string ErrorText(int code)
{
    if (code >= FirstProgramError && code <= LastProgramError)
        return kErrorTexts[code - FirstProgramError];
    int errnoValue = code >= SystemErrorBase ? code - SystemErrorBase : code;
    if (errnoValue >= 0 && (code >= SystemErrorBase || code < FirstProgramError))
        return std::strerror(errnoValue);
    return FormatText("Error %d", code);
}

void PrintErrorMessage(int code)
{
    LogMessage("%s", ErrorText(code).c_str());
}

namespace {

// The length of the printable character that `bytes` starts with: 1 for
// printable ASCII, 2 to 4 for a whole UTF-8 character that is neither a control
// (80h-9Fh) nor one that moves or reorders the text around it (line and
// paragraph separators, direction marks and overrides, zero-width marks);
// 0 for anything else.
size_t PrintableCharacterLength(std::string_view bytes)
{
    const auto lead = static_cast<uint8_t>(bytes.front());
    if (lead < 0x80)
        return lead >= 0x20 && lead < 0x7F ? 1 : 0;
    size_t length = 0;
    uint32_t code = 0;
    if ((lead & 0xE0) == 0xC0) {
        length = 2;
        code = lead & 0x1Fu;
    } else if ((lead & 0xF0) == 0xE0) {
        length = 3;
        code = lead & 0x0Fu;
    } else if ((lead & 0xF8) == 0xF0) {
        length = 4;
        code = lead & 0x07u;
    } else {
        return 0;
    }
    if (bytes.size() < length)
        return 0;
    for (size_t i = 1; i < length; ++i) {
        const auto next = static_cast<uint8_t>(bytes[i]);
        if ((next & 0xC0) != 0x80)
            return 0;
        code = (code << 6) | (next & 0x3Fu);
    }
    constexpr uint32_t kShortest[] = {0, 0, 0x80, 0x800, 0x10000};
    const bool formatting = (code >= 0x200B && code <= 0x200F) || (code >= 0x2028 && code <= 0x202E) ||
                            (code >= 0x2066 && code <= 0x2069) || code == 0xFEFF;
    const bool whole = code >= kShortest[length] && code <= 0x10FFFF && (code < 0xD800 || code > 0xDFFF);
    return whole && code >= 0xA0 && !formatting ? length : 0;
}

} // namespace

std::string Shown(std::string_view bytes)
{
    std::string text;
    while (!bytes.empty()) {
        const size_t length = PrintableCharacterLength(bytes);
        if (length > 0)
            text.append(bytes.substr(0, length));
        else
            text += FormatText("\\x%02X", static_cast<uint8_t>(bytes.front()));
        bytes.remove_prefix(std::max<size_t>(length, 1));
    }
    return text;
}

} // namespace velora
