// SPDX-License-Identifier: GPL-3.0-or-later
//
// The port backend of one run of the program: the simulated programmer (linked
// into the program only, never into the core) or a hardware port. It is opened
// and installed for the run, and the log names the backend and port in use.
#pragma once

#include "platform/port_io.h"
#include "sim/sim_module.h"

#include <memory>
#include <string>

namespace velora {

/// How the simulated programmer runs (the --sim-socket and --sim-speed options).
struct SimulatorChoice {
    /// "device" (or empty): a blank chip of the selected device, put in again
    /// whenever the device changes; "empty": nothing; else the simulator's chip
    /// model of that name (sim::SocketChipNames), whatever the device.
    std::string Socket;
    bool RealSpeed = false;
};

class ProgramPort {
public:
    /// Opens `backend` and installs it as the port. A hardware port that cannot be
    /// opened leaves the idle port installed (nothing will answer) and says why
    /// in the log. The simulated one runs as `simulator` says.
    explicit ProgramPort(PortBackend backend, const SimulatorChoice& simulator = {});
    ~ProgramPort();
    ProgramPort(const ProgramPort&) = delete;
    ProgramPort& operator=(const ProgramPort&) = delete;

    /// The selected device changed: a simulated socket that holds the device's
    /// chip gets a blank chip of the new device.
    void DeviceChanged();

    /// The simulated module; null for a hardware port.
    sim::SimModule* Simulated() const { return simulated_.get(); }

private:
    std::unique_ptr<sim::SimModule> simulated_;
    bool socketFollowsDevice_ = true;
    std::unique_ptr<PortIo> hardware_;
};

} // namespace velora
