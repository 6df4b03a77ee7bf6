// SPDX-License-Identifier: GPL-3.0-or-later
//
// The port backend of one run of the program: the simulated programmer (linked
// into the program only, never into the core) or a hardware port. It is opened
// and installed for the run, and the log names the backend and port in use.
#pragma once

#include "platform/port_io.h"
#include "sim/sim_module.h"

#include <memory>

namespace velora {

class ProgramPort {
public:
    /// Opens `backend` and installs it as the port. A hardware port that cannot be
    /// opened leaves the idle port installed (nothing will answer) and says why
    /// in the log.
    explicit ProgramPort(PortBackend backend);
    ~ProgramPort();
    ProgramPort(const ProgramPort&) = delete;
    ProgramPort& operator=(const ProgramPort&) = delete;

    /// The selected device changed: a simulated socket gets a chip of its kind.
    void DeviceChanged();

private:
    std::unique_ptr<sim::SimModule> simulated_;
    std::unique_ptr<PortIo> hardware_;
};

} // namespace velora
