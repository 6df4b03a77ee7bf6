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

} // namespace velora
