// SPDX-License-Identifier: GPL-3.0-or-later
//
// What start-up and shut-down need besides the windows: the command line, the
// program directory where the configuration file lives, and the configuration's
// reading at start-up and writing at exit. The program (src/app/main.cpp) runs
// the steps in order around the windows and the message loop.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

namespace velora {

inline constexpr char ConfigFileName[] = "vlr.cfg";
inline constexpr char ApplicationTitle[] = "Velora For Windows 95";
inline constexpr int MainWindowWidth = 530;
inline constexpr int MainWindowHeight = 454;

struct ShellState {
    /// Where the configuration file is read at start-up and written at exit: the
    /// directory the program was started from, or the one the command line names.
    std::string ProgramDirectory;
    /// A library directory named on the command line. It holds for the whole run:
    /// it replaces the configured directory and the search on the path.
    std::string LibraryOverride;
};

extern ShellState Shell;

struct ProgramOptions {
    std::string Port;            ///< --port=sim|ppdev|direct; empty: VELORA_PORT, else sim
    std::string Library;         ///< --library=DIR
    std::string ConfigDirectory; ///< --config-dir=DIR
    bool Help = false;
};

/// Parses the program's own options. Arguments that do not begin with "--" are
/// left to the window toolkit (its options begin with a single dash). Returns
/// false with a message in `error` for an unknown option, a missing value or a
/// port backend other than sim, ppdev and direct.
bool ParseProgramOptions(const std::vector<std::string>& args, ProgramOptions& options, std::string& error);

/// The --help text.
std::string ProgramUsage();

/// Why the windows cannot open, or an empty text when they can: no toolkit
/// platform was chosen (QT_QPA_PLATFORM, or a -platform argument) and neither
/// DISPLAY nor WAYLAND_DISPLAY names a display.
std::string MissingDisplayMessage(const std::vector<std::string>& args);

/// What the user is told when the window toolkit could not open the display it
/// was given (a DISPLAY naming no server, a platform that cannot start): which
/// display that was, and the way to run without one.
std::string DisplayOpenFailedMessage();

/// Records the program directory: `configDirectory` when given (made absolute),
/// else the current directory.
void RecordProgramDirectory(const std::string& configDirectory);

/// ProgramDirectory joined with "vlr.cfg".
std::filesystem::path ConfigFilePath();

} // namespace velora
