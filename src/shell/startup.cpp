// SPDX-License-Identifier: GPL-3.0-or-later
#include "shell/startup.h"

#include "platform/port_io.h"

#include <algorithm>
#include <cstdlib>
#include <system_error>

namespace velora {

// Turns the command line and the environment into start-up settings and into the texts shown when
// start-up cannot go on. ParseProgramOptions checks the arguments and fills a ProgramOptions, or
// stops with an error text; the two display messages look at environment variables and return text
// without printing it. Shell is the state shared across calls: RecordProgramDirectory has to run
// before ConfigFilePath, which builds its path from the directory recorded there.
ShellState Shell;

namespace {

// Takes the value of "--name=value" into `value`; true when `arg` is that option.
bool OptionValue(const std::string& arg, std::string_view name, std::string& value)
{
    // The character after the name must be '=', so "--portx=sim" is not taken for "--port". A bare
    // "--port" does not match either and ends up as an unknown option, while "--port=" matches
    // with an empty value.
    if (!arg.starts_with(name) || arg.size() <= name.size() || arg[name.size()] != '=')
        return false;
    // Only the first '=' separates: "--library=a=b" gives "a=b".
    value = arg.substr(name.size() + 1);
    return true;
}

bool Set(const char* name)
{
    // A variable that is set but empty counts as not set.
    const char* value = std::getenv(name);
    return value && *value;
}

// The chip models as the usage and the errors list them.
std::string ChipList(const std::vector<std::string>& simChips)
{
    std::string list;
    for (const std::string& name : simChips)
        list += (list.empty() ? "" : ", ") + name;
    return list;
}

} // namespace

// Options are stored as they are met, so after a failure `options` keeps those before the bad
// argument. A repeated option takes its last value.
bool ParseProgramOptions(const std::vector<std::string>& args, ProgramOptions& options, std::string& error,
                         const std::vector<std::string>& simChips)
{
    for (const std::string& arg : args) {
        if (!arg.starts_with("--"))
            continue;
        if (arg == "--help") {
            // Parsing goes on after --help, so a bad argument behind it still makes the call fail.
            options.Help = true;
            continue;
        }
        std::string value;
        std::string speed;
        // `target` is both the place for the value and the mark of which option matched; the
        // checks below compare it with the fields' addresses. The speed goes through a local text
        // because its field is a bool.
        std::string* target = nullptr;
        if (OptionValue(arg, "--port", value))
            target = &options.Port;
        else if (OptionValue(arg, "--library", value))
            target = &options.Library;
        else if (OptionValue(arg, "--config-dir", value))
            target = &options.ConfigDirectory;
        else if (OptionValue(arg, "--sim-socket", value))
            target = &options.SimSocket;
        else if (OptionValue(arg, "--sim-speed", value))
            target = &speed;
        if (!target) {
            error = "unknown option '" + arg + "'";
            return false;
        }
        if (value.empty()) {
            error = "option '" + arg + "' needs a value";
            return false;
        }
        // Parsed only to check the name; `options.Port` keeps the text.
        PortBackend backend;
        if (target == &options.Port && !ParsePortBackend(value, backend)) {
            error = "unknown port backend '" + value + "' (use sim, ppdev or direct)";
            return false;
        }
        if (target == &speed && value != "real" && value != "virtual") {
            error = "unknown simulator speed '" + value + "' (use virtual or real)";
            return false;
        }
        // With an empty `simChips`, only "device" and "empty" pass.
        if (target == &options.SimSocket && value != SimSocketDevice && value != SimSocketEmpty &&
            std::find(simChips.begin(), simChips.end(), value) == simChips.end()) {
            error = "no chip model '" + value + "' for the simulated socket (use device, empty or one of " +
                    ChipList(simChips) + ")";
            return false;
        }
        *target = value;
        // Assigned either way, so a later "--sim-speed=virtual" undoes an earlier "real".
        if (target == &speed)
            options.SimRealSpeed = value == "real";
    }
    return true;
}

std::string ProgramUsage(const std::vector<std::string>& simChips)
{
    return "Usage: velora [--port=sim|ppdev|direct] [--library=DIR] [--config-dir=DIR]\n"
           "              [--sim-socket=NAME] [--sim-speed=virtual|real]\n"
           "\n"
           "  --port=BACKEND    how the programmer is reached: sim (the simulated programmer),\n"
           "                    ppdev (/dev/parportN) or direct (port I/O, needs CAP_SYS_RAWIO);\n"
           "                    default: the VELORA_PORT environment variable, else sim\n"
           "  --library=DIR     the directory of the device library vlr.dat, for this run\n"
           "  --config-dir=DIR  where vlr.cfg is read and written (default: the current directory)\n"
           "  --sim-socket=NAME what the simulated programmer's socket holds: device (a blank chip\n"
           "                    of the selected device, the default), empty, or a chip model of\n"
           "                    the simulator for the IC and RAM tests: " +
           ChipList(simChips) +
           "\n"
           "  --sim-speed=SPEED virtual (the default: the simulated programmer runs as fast as it\n"
           "                    can) or real (each port access takes its microsecond, as on the\n"
           "                    real module, so that an operation can be stopped by hand)\n"
           "  --help            this text\n";
}

std::string MissingDisplayMessage(const std::vector<std::string>& args)
{
    if (Set("QT_QPA_PLATFORM") || Set("DISPLAY") || Set("WAYLAND_DISPLAY"))
        return {};
    // The platform may also be chosen by argument, as "-platform offscreen" or
    // "-platform=offscreen".
    for (const std::string& arg : args)
        if (arg == "-platform" || arg.starts_with("-platform="))
            return {};
    return "velora: no display to open the window on (neither DISPLAY nor WAYLAND_DISPLAY is set).\n"
           "Start it from a desktop session, or with QT_QPA_PLATFORM=offscreen to run it without a window.\n";
}

std::string DisplayOpenFailedMessage()
{
    std::string named;
    for (const char* name : {"QT_QPA_PLATFORM", "WAYLAND_DISPLAY", "DISPLAY"}) {
        // Skipping unset names also keeps a null getenv result out of the string built below.
        if (!Set(name))
            continue;
        // The first name opens the parenthesis and later ones add a comma, as in "
        // (WAYLAND_DISPLAY=wayland-0, DISPLAY=:0)". With none set, the text stays empty and no
        // parenthesis is closed.
        named += named.empty() ? " (" : ", ";
        named += std::string(name) + "=" + std::getenv(name);
    }
    if (!named.empty())
        named += ")";
    return "velora: the display could not be opened" + named +
           ".\n"
           "Check that it names a running display server, or start with QT_QPA_PLATFORM=offscreen to run it "
           "without a window.\n";
}

void RecordProgramDirectory(const std::string& configDirectory)
{
    // The error_code overloads return an empty path on failure instead of throwing; ConfigFilePath
    // then gives the bare file name, relative to the current directory.
    std::error_code ec;
    const std::filesystem::path dir =
        configDirectory.empty() ? std::filesystem::current_path(ec) : std::filesystem::absolute(configDirectory, ec);
    // Stored as an absolute path, so a later change of the current directory does not move the
    // configuration file.
    Shell.ProgramDirectory = dir.string();
}

std::filesystem::path ConfigFilePath()
{
    return std::filesystem::path(Shell.ProgramDirectory) / ConfigFileName;
}

} // namespace velora
