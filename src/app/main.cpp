// SPDX-License-Identifier: GPL-3.0-or-later
//
// The velora program: start-up, the message loop and shut-down, in this order.
// Start-up: the program's state with its algorithm table, the work buffers and
// the swap file, the application object and its title, the long-lived windows
// (the main window makes its own, takes its size and its place from the last
// run, then the about box beside it), the program directory, the port backend,
// the configuration (which applies the device, resets the buffer, reloads the
// last data file and looks for the programmer), the enabled commands, the
// information panel and the device list. Shut-down: the windows close, the
// configuration is written back to the program directory and the buffers are
// released.
#include "buffer/data_buffer.h"
#include "device/device_record.h"
#include "device/select/select_form.h"
#include "program_port.h"
#include "shell/config_file.h"
#include "shell/log.h"
#include "shell/main_form.h"
#include "shell/program_state.h"
#include "shell/startup.h"

#include <QApplication>
#include <QMessageBox>

#include <cstdio>
#include <exception>
#include <filesystem>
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
    // Every state struct at its start-up value; this builds the algorithm table
    // from the registered families, without which no operation has an entry.
    ResetProgramState();
    if (InitBuffers() != 1) {
        QMessageBox::critical(nullptr, ApplicationTitle, LogText());
        return 1;
    }
    if (!options.Library.empty())
        Shell.LibraryOverride = std::filesystem::absolute(options.Library).string();

    // The main window makes the editors, Config Option, the about box and the
    // UES window; the selection window follows, then the RAM test's.
    TForm1 Form1;
    TSelDev SelDev(&Form1);
    Form1.AttachSelectDialog(&SelDev);

    RecordProgramDirectory(options.ConfigDirectory);
    ProgramPort port(ChoosePortBackend(options.Port));
    QObject::connect(&Form1, &TForm1::DeviceChanged, &Form1, [&port] { port.DeviceChanged(); });

    LoadConfiguration(ConfigFilePath().string(), ConfigurationFile);
    port.DeviceChanged();
    Form1.ApplyDeviceOperations(Device.OperationMask);
    Form1.RefreshInfoPanel();
    SelDev.InitSelectDialog();

    Form1.show();
    const int result = QApplication::exec();

    SelDev.close();
    Form1.CloseWindows();
    Form1.close();
    const std::string configFile = ConfigFilePath().string();
    if (const int code = SaveConfiguration(configFile, ConfigurationFile); code != 0)
        std::fprintf(stderr, "velora: %s not written: %s\n", configFile.c_str(), ErrorText(code).c_str());
    FreeBuffers();
    return result;
}

} // namespace

int main(int argc, char** argv)
{
    const std::vector<std::string> args(argv + 1, argv + argc);
    ProgramOptions options;
    std::string error;
    if (!ParseProgramOptions(args, options, error)) {
        std::fprintf(stderr, "velora: %s\n\n%s", error.c_str(), ProgramUsage().c_str());
        return 2;
    }
    if (options.Help) {
        std::fputs(ProgramUsage().c_str(), stdout);
        return 0;
    }
    if (const std::string message = MissingDisplayMessage(args); !message.empty()) {
        std::fputs(message.c_str(), stderr);
        return 1;
    }
    QApplication application(argc, argv);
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
