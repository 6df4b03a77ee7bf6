// SPDX-License-Identifier: GPL-3.0-or-later
//
// One run of the program around the message loop: StartUp brings the program up
// to the point where the main window is shown, ShutDown takes it down after the
// loop ends. The program's main (main.cpp) makes the application object, shows
// the main window and runs the loop between the two; the start-up tests drive
// the same sequence with the loop left out.
//
// Start-up: the program's state with its algorithm table, the work buffers and
// the swap file, the long-lived windows (the main window makes its own, takes its
// size and its place from the last run, then the about box beside it; the device
// selection window and the RAM test dialog follow), the program directory, the
// port backend, the handlers of SIGTERM, SIGHUP and SIGINT, which close the
// program as File > Exit does, the configuration (which applies the device,
// resets the buffer, reloads the last data file and looks for the programmer),
// the enabled commands, the information panel and the device list.
// Shut-down: the windows close, the configuration is written back to the
// program directory and the buffers are released.
#pragma once

#include "shell/startup.h"

#include <memory>
#include <string>

class QSocketNotifier;
class QTimer;
namespace velora::sim {
class SimModule;
}

namespace velora {

class ProgramPort;
class TForm1;
class TRamTest1;
class TSelDev;
class UserDialogs;

class ProgramRun {
public:
    /// `dialogs` answers the main window's message boxes and file dialogs (not
    /// owned); null uses the toolkit's.
    explicit ProgramRun(UserDialogs* dialogs = nullptr);
    /// Releases the windows and the port; after a start-up that did not reach
    /// ShutDown the configuration is left as it was.
    ~ProgramRun();
    ProgramRun(const ProgramRun&) = delete;
    ProgramRun& operator=(const ProgramRun&) = delete;

    /// Runs the start-up steps. False when the work buffers cannot be had (the
    /// log says why); nothing else is made then.
    bool StartUp(const ProgramOptions& options);
    /// Runs the shut-down steps once, after a successful StartUp. Returns 0, or
    /// the error code of writing the configuration file (the caller reports it)
    /// with, in `reason` when given, why the save failed.
    int ShutDown(std::string* reason = nullptr);
    /// What the program says at exit about the configuration ShutDown wrote:
    /// "<file> not written: <error> (<reason>)" for a save that failed, "<file>
    /// <reason>" for one written whose directory could not be synced, else
    /// nothing.
    static std::string ExitSaveNote(int code, const std::string& reason);

    /// What SIGTERM, SIGHUP and SIGINT do once the message loop sees them (the
    /// handlers StartUp installs only note them): the message boxes and modal
    /// dialogs that wait for an answer close unanswered, an operation in
    /// progress is broken off as by the Stop button, and when none runs (any
    /// more) the main window closes as on File > Exit, which ends the message
    /// loop. A signal heard during StartUp closes its boxes, and the window
    /// closes once the loop runs.
    void CloseOnSignal();

    /// The windows of the run; valid between StartUp and the destructor.
    TForm1& MainWindow() const { return *form_; }
    TSelDev& SelectWindow() const { return *selDev_; }
    /// The simulated programmer of a run on the simulator, else null.
    sim::SimModule* SimulatedModule() const;

private:
    UserDialogs* dialogs_;
    bool running_ = false;
    // Watches the close signals' descriptor; waits for a broken-off operation
    // to end before the window closes.
    std::unique_ptr<QSocketNotifier> closeNotifier_;
    std::unique_ptr<QTimer> closeTimer_;
    // Destroyed in reverse: the port first, the main window last.
    std::unique_ptr<TForm1> form_;
    std::unique_ptr<TSelDev> selDev_;
    std::unique_ptr<TRamTest1> ramTest_;
    std::unique_ptr<ProgramPort> port_;
};

} // namespace velora
