// SPDX-License-Identifier: GPL-3.0-or-later
#include "program_port.h"

#include "core/log.h"
#include "simulated_socket.h"

namespace velora {

ProgramPort::ProgramPort(PortBackend backend)
{
    std::string error;
    PortIo* port = nullptr;
    switch (backend) {
    case PortBackend::Simulated:
        // The module's identification is the simulator's default one, which the
        // detection accepts.
        simulated_ = std::make_unique<sim::SimModule>();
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
    InstallPort(port);
    LogMessage("Port backend %s: %s", PortBackendName(backend), port ? port->Describe().c_str() : error.c_str());
}

ProgramPort::~ProgramPort()
{
    InstallPort(nullptr);
}

void ProgramPort::DeviceChanged()
{
    if (simulated_)
        ReseatSimulatedChip(*simulated_);
}

} // namespace velora
