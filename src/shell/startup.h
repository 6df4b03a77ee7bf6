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
    /// --sim-socket=NAME, what the simulated socket holds: "device" (also when
    /// empty) a blank chip of the selected device, "empty" nothing, else the
    /// simulator's chip model of that name.
    std::string SimSocket;
    bool SimRealSpeed = false; ///< --sim-speed=real (virtual: as fast as the host runs)
    bool Help = false;
};

inline constexpr char SimSocketDevice[] = "device";
inline constexpr char SimSocketEmpty[] = "empty";

/// Parses the program's own options. Arguments that do not begin with "--" are
/// left to the window toolkit (its options begin with a single dash). Returns
/// false with a message in `error` for an unknown option, a missing value, a
/// port backend other than sim, ppdev and direct, a simulator speed other than
/// virtual and real, or a simulated socket other than device, empty and the
/// names in `simChips` (the simulator's chip models).
bool ParseProgramOptions(const std::vector<std::string>& args, ProgramOptions& options, std::string& error,
                         const std::vector<std::string>& simChips = {});

/// The --help text, with the simulator's chip models `simChips`.
std::string ProgramUsage(const std::vector<std::string>& simChips = {});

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
