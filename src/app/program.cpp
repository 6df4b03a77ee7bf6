// SPDX-License-Identifier: GPL-3.0-or-later
#include "program.h"

#include "buffer/data_buffer.h"
#include "buffer/step_state.h"
#include "chiptest/ram_test_form.h"
#include "core/log.h"
#include "device/device_record.h"
#include "device/select/select_form.h"
#include "platform/close_signals.h"
#include "program_port.h"
#include "shell/config_file.h"
#include "shell/main_form.h"
#include "shell/program_state.h"

#include <QApplication>
#include <QDialog>
#include <QSocketNotifier>
#include <QTimer>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <string>

namespace velora {

ProgramRun::ProgramRun(UserDialogs* dialogs) : dialogs_(dialogs)
{
}

ProgramRun::~ProgramRun()
{
    closeNotifier_.reset();
    RemoveCloseSignals();
    ClearCloseRequest();
}

namespace {

// A box or dialog that waits for the user holds the program until somebody
// answers it: each is closed as by its Cancel or Close button, and the command
// that opened it goes on with the answer that does nothing.
void CloseWaitingDialogs()
{
    for (QWidget* window : QApplication::topLevelWidgets())
        if (auto* dialog = qobject_cast<QDialog*>(window); dialog && dialog->isVisible() && dialog->isModal())
            dialog->reject();
}

} // namespace

void ProgramRun::CloseOnSignal()
{
    // The request stays noted until the program ends: a box asked from now on is
    // not shown, an operation asked is not started, and a progress report breaks
    // an operation off. A box of the start-up closes too; the window closes once
    // the start-up is over.
    DrainCloseSignals();
    CloseWaitingDialogs();
    if (!running_)
        return;
    if (form_->OperationRunning()) {
        Step.UserBreak = 1;
        closeTimer_->start();
        return;
    }
    closeTimer_->stop();
    form_->Exit1Click();
}

bool ProgramRun::StartUp(const ProgramOptions& options)
{
    // Every state struct at its start-up value; this builds the algorithm table
    // from the registered families, without which no operation has an entry.
    ResetProgramState();
    if (InitBuffers() != 1)
        return false;
    if (!options.Library.empty())
        Shell.LibraryOverride = std::filesystem::absolute(options.Library).string();

    // The main window makes the editors, Config Option, the vector and IC test
    // windows, the about box and the UES window; the selection window follows,
    // then the RAM test's.
    form_ = std::make_unique<TForm1>(dialogs_);
    selDev_ = std::make_unique<TSelDev>(form_.get());
    form_->AttachSelectDialog(selDev_.get());
    ramTest_ = std::make_unique<TRamTest1>(form_.get());
    form_->AttachRamTestDialog(ramTest_.get());

    RecordProgramDirectory(options.ConfigDirectory);
    port_ = std::make_unique<ProgramPort>(ChoosePortBackend(options.Port),
                                          SimulatorChoice{options.SimSocket, options.SimRealSpeed});
    QObject::connect(form_.get(), &TForm1::DeviceChanged, form_.get(), [port = port_.get()] { port->DeviceChanged(); });

    // A close signal: the handlers note it, the loop acts on it. They are in
    // place before the configuration is loaded, whose boxes (a data file that
    // cannot be opened, a refused configuration) wait for an answer.
    closeTimer_ = std::make_unique<QTimer>();
    closeTimer_->setInterval(50);
    QObject::connect(closeTimer_.get(), &QTimer::timeout, [this] { CloseOnSignal(); });
    if (InstallCloseSignals()) {
        closeNotifier_ = std::make_unique<QSocketNotifier>(CloseSignalDescriptor(), QSocketNotifier::Read);
        QObject::connect(closeNotifier_.get(), &QSocketNotifier::activated, [this] { CloseOnSignal(); });
    } else {
        LogMessage("SIGTERM, SIGHUP and SIGINT end the program at once: %s", std::strerror(errno));
    }

    LoadConfiguration(ConfigFilePath().string(), ConfigurationFile);
    port_->DeviceChanged();
    form_->ApplyDeviceOperations(Device.OperationMask);
    form_->RefreshInfoPanel();
    selDev_->InitSelectDialog();
    running_ = true;
    // A signal heard while a box of the start-up was up closed the box: the
    // program closes as soon as its message loop runs.
    if (CloseRequested())
        closeTimer_->start();
    return true;
}

sim::SimModule* ProgramRun::SimulatedModule() const
{
    return port_ ? port_->Simulated() : nullptr;
}

std::string ProgramRun::ExitSaveNote(int code, const std::string& reason)
{
    const std::string file = ConfigFilePath().string();
    if (code == 0)
        return reason.empty() ? std::string() : file + " " + reason;
    // The error's text, then why the save failed where that says more ("Disk
    // write failure." on a full disk).
    std::string text = file + " not written: " + ErrorText(code);
    if (!reason.empty() && reason != ErrorText(code))
        text += " (" + reason + ")";
    return text;
}

int ProgramRun::ShutDown(std::string* reason)
{
    if (!running_)
        return 0;
    running_ = false;
    closeTimer_->stop();
    selDev_->close();
    form_->CloseWindows();
    form_->close();
    const int code = SaveConfiguration(ConfigFilePath().string(), ConfigurationFile, reason);
    FreeBuffers();
    return code;
}

} // namespace velora
