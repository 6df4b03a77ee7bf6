// SPDX-License-Identifier: GPL-3.0-or-later
//
// The velora program: the command line, the application object and its title,
// then start-up, the message loop and shut-down (ProgramRun) in this order.
#include "core/log.h"
#include "display_open.h"
#include "program.h"
#include "shell/main_form.h"
#include "shell/startup.h"
#include "sim/device_chips.h"

#include <QApplication>
#include <QMessageBox>

#include <cstdio>
#include <exception>
#include <optional>
#include <string>
#include <vector>

namespace {

using namespace velora;

// What the log holds, for a failure that ends start-up before the window shows.
QString LogText()
{
    QStringList lines;
    for (const std::string& line : Log.Lines)
        lines << QString::fromStdString(line);
    return lines.join('\n');
}

int RunProgram(const ProgramOptions& options)
{
    ProgramRun program;
    if (!program.StartUp(options)) {
        QMessageBox::critical(nullptr, ApplicationTitle, LogText());
        return 1;
    }
    program.MainWindow().show();
    const int result = QApplication::exec();
    std::string reason;
    const int code = program.ShutDown(&reason);
    if (const std::string note = ProgramRun::ExitSaveNote(code, reason); !note.empty())
        std::fprintf(stderr, "velora: %s\n", note.c_str());
    return result;
}

} // namespace

int main(int argc, char** argv)
{
    const std::vector<std::string> args(argv + 1, argv + argc);
    const std::vector<std::string> simChips = sim::SocketChipNames();
    ProgramOptions options;
    std::string error;
    if (!ParseProgramOptions(args, options, error, simChips)) {
        std::fprintf(stderr, "velora: %s\n\n%s", error.c_str(), ProgramUsage(simChips).c_str());
        return 2;
    }
    if (options.Help) {
        std::fputs(ProgramUsage(simChips).c_str(), stdout);
        return 0;
    }
    if (const std::string message = MissingDisplayMessage(args); !message.empty()) {
        std::fputs(message.c_str(), stderr);
        return 1;
    }
    std::optional<DisplayOpening> opening(std::in_place);
    QApplication application(argc, argv);
    opening.reset();
    QApplication::setApplicationDisplayName(ApplicationTitle);
    try {
        return RunProgram(options);
    } catch (const std::exception& e) {
        // The shut-down steps are not run: the configuration stays as it was.
        std::fprintf(stderr, "velora: %s\n", e.what());
        QMessageBox::critical(nullptr, ApplicationTitle, QString::fromLocal8Bit(e.what()));
        return 1;
    }
}
