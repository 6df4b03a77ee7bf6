// SPDX-License-Identifier: GPL-3.0-or-later
//
// The running log of the main window and the program's error texts. The core keeps
// the lines (so operations and tests can read them without a window) and mirrors
// every change to the window interface. Nothing is written to a log file.
#pragma once

#include <cstdint>
#include <deque>
#include <string>
#include <string_view>

namespace velora {

inline constexpr int kLogLineLimit = 999;   // characters of an appended line
inline constexpr int kLogReplaceLimit = 99; // characters of a replacement or FormatText
inline constexpr int kLogMaxLines = 500;    // more than this trims the oldest ...
inline constexpr int kLogTrimLines = 100;   // ... hundred lines

/// Line numbers handed to steps are absolute: they count every line ever appended,
/// so a number stays with its line when older lines are trimmed.
using LogLineNumber = int64_t;

struct LogState {
    std::deque<std::string> Lines;
    LogLineNumber RemovedLines = 0; // lines trimmed from the front so far
};

extern LogState Log;

/// Appends one formatted line (at most 999 characters); when the log then holds
/// more than 500 lines, removes the oldest 100 and appends an empty line.
void LogMessage(const char* format, ...) __attribute__((format(printf, 1, 2)));

/// Removes every line (the main window's log starts empty). Their numbers stay
/// taken, so a number handed out earlier never names a later line.
void ClearLog();

/// The number the next appended line will get. A step takes it before writing its
/// progress line, and later passes it to LogReplaceLine.
LogLineNumber LogNextLineNumber();

/// Writes the formatted text (at most 99 characters) in place of line *line. When
/// that line has been trimmed away meanwhile, the text is appended instead and
/// *line is moved to it.
void LogReplaceLine(LogLineNumber* line, const char* format, ...) __attribute__((format(printf, 2, 3)));

/// Text read from a file (a name, a path, a revision) as the log shows it:
/// printable ASCII and whole printable UTF-8 characters as they stand, any other
/// byte as \xNN, so that a damaged or hostile file puts no control character
/// into the log.
std::string Shown(std::string_view bytes);

/// Formats a caption or label text of at most 99 characters.
std::string FormatText(const char* format, ...) __attribute__((format(printf, 1, 2)));

/// Error codes: 36-61 are the program's own texts; system error numbers (errno)
/// are carried as SystemErrorBase + errno so they never collide with them. Codes
/// below 36 are taken as system error numbers too, as older callers pass them.
inline constexpr int SystemErrorBase = 1000;
inline constexpr int FirstProgramError = 36;
inline constexpr int LastProgramError = 61;

/// The program's own error codes.
enum ErrorCodeValue : int {
    ErrChipAddressMismatch = 36,
    ErrBufferAddressMismatch = 37,
    ErrUnableToOpen = 38,
    ErrDiskRead = 39,
    ErrMacroOpen = 40,
    ErrConfigOpen = 41,
    ErrFileTypeInvalid = 42,
    ErrFileTooLarge = 43,
    ErrSearchStringNotFound = 44,
    ErrFileNotFound = 45,
    ErrBufferEmpty = 46,
    ErrNotSupported = 47,
    ErrIllegalConfig = 48,
    ErrDiskWrite = 49,
    ErrSwapCreate = 50,
    ErrSearchKeyNotFound = 51,
    ErrAddressTooLarge = 52,
    ErrLibraryOpen = 53,
    ErrMacroTooLarge = 54,
    ErrBatchTooLarge = 55,
    ErrHexCheck = 56,
    ErrOverCurrent = 57,
    ErrHexRecord = 58,
    ErrDeviceNotFound = 59,
    ErrFileOffsetTooBig = 60,
    ErrNotEnoughMemory = 61,
};

/// The error code of a failed system call's errno.
inline int SystemErrorCode(int errnoValue)
{
    return SystemErrorBase + errnoValue;
}

/// The text of an error code ("Disk write failure.", or the C library's text).
std::string ErrorText(int code);

/// Appends the text of `code` to the log.
void PrintErrorMessage(int code);

} // namespace velora
