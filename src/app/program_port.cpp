// SPDX-License-Identifier: GPL-3.0-or-later
#include "program_port.h"

#include "core/log.h"
#include "shell/startup.h"
#include "sim/device_chips.h"
#include "simulated_socket.h"

namespace velora {

// Opens one backend, keeps ownership of it here and installs a plain pointer to it as the
// program's port until destruction. A simulated socket that follows the device gets no chip here:
// DeviceChanged puts it in, so the caller runs that once the device is known.
ProgramPort::ProgramPort(PortBackend backend, const SimulatorChoice& simulator)
{
    std::string error;
    PortIo* port = nullptr;
    switch (backend) {
    case PortBackend::Simulated:
        // The module's identification is the simulator's default one, which the
        // detection accepts.
        simulated_ = std::make_unique<sim::SimModule>();
        simulated_->KeepPaceWithWallClock(simulator.RealSpeed);
        socketFollowsDevice_ = simulator.Socket.empty() || simulator.Socket == SimSocketDevice;
        // A name for which MakeSocketChip returns null leaves the socket without a chip, and the
        // log below then says "empty".
        if (!socketFollowsDevice_ && simulator.Socket != SimSocketEmpty)
            if (auto chip = sim::MakeSocketChip(simulator.Socket))
                simulated_->Socket().InsertCentred(std::move(chip));
        port = simulated_.get();
        break;
    case PortBackend::Ppdev:
        hardware_ = OpenPpdevPort(error);
        port = hardware_.get();
        break;
    case PortBackend::Direct:
        hardware_ = OpenDirectPort(error);
        port = hardware_.get();
        break;
    }
    // Null after a failed open; the log line then gives the error text instead of the port's
    // description.
    InstallPort(port);
    LogMessage("Port backend %s: %s", PortBackendName(backend), port ? port->Describe().c_str() : error.c_str());
    if (simulated_ && !socketFollowsDevice_) {
        const sim::SimChip* chip = simulated_->Socket().Chip();
        LogMessage("Simulated socket: %s.", chip ? chip->Name() : "empty");
    }
    if (simulated_ && simulator.RealSpeed)
        LogMessage("Simulated programmer at real speed.");
}

ProgramPort::~ProgramPort()
{
    // Runs before the members are destroyed, so the installed pointer never outlives its port.
    InstallPort(nullptr);
}

void ProgramPort::DeviceChanged()
{
    if (simulated_ && socketFollowsDevice_)
        ReseatSimulatedChip(*simulated_);
}

} // namespace velora
