// SPDX-License-Identifier: GPL-3.0-or-later
//
// The one seam between the program and the programmer module: byte-wide access to
// the parallel port's data, status and control registers. Everything that reaches
// the hardware goes through PortOut/PortIn, which call the installed backend and
// then run the port delay loop. Three backends exist: ppdev (/dev/parportN, the
// normal way for a user in group lp), direct I/O (ioperm and inb/outb on x86,
// opt-in for speed, needs CAP_SYS_RAWIO) and the simulated module of sim/.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

namespace velora {

/// What a run of reads of one port gave: how many were made, and the values of
/// the first and of the last; every read before the last gave `First`.
struct PollResult {
    uint32_t Reads = 0;
    uint8_t First = 0;
    uint8_t Last = 0;
};

/// A parallel-port backend. Addresses are full I/O addresses (base, base+1 status,
/// base+2 control); a backend maps them to whatever it drives.
class PortIo {
public:
    virtual ~PortIo() = default;
    virtual void Out(uint16_t port, uint8_t value) = 0;
    virtual uint8_t In(uint16_t port) = 0;
    /// Reads `port` until a read shows a bit of `mask` or differs from the first
    /// read, or `maxReads` reads were made: a timer wait's polling of the status
    /// port. The reads are the same as that many calls of In; this one runs them
    /// as a loop of In, and a backend may serve a run of equal reads at once.
    virtual PollResult Poll(uint16_t port, uint8_t mask, uint32_t maxReads);
    /// Microseconds of the backend's clock. Real ports use the host's monotonic
    /// clock; the simulated module uses its virtual clock, so bounded waits end in
    /// virtual time.
    virtual uint64_t NowUs() = 0;
    /// One line for the log: which backend and which port are in use.
    virtual std::string Describe() const = 0;
    /// Detection calls this before it looks for the module. A backend that could
    /// not open a port (busy, no permission) or lost one during use tries it again
    /// from here on, so the port works once it is free or back, without a restart.
    virtual void Reconnect() {}
};

enum class PortBackend { Simulated, Ppdev, Direct };

/// Parses "sim", "ppdev" or "direct". Returns false for anything else.
bool ParsePortBackend(const std::string& text, PortBackend& out);
const char* PortBackendName(PortBackend backend);

/// Backend choice from the command line (--port=...) or, when that is empty, from
/// the VELORA_PORT environment variable; simulated when neither names one.
PortBackend ChoosePortBackend(const std::string& commandLineValue);

/// Opens a hardware backend. On failure returns null and puts a message for the
/// user into `error` naming the device node or port and what to do about it.
std::unique_ptr<PortIo> OpenPpdevPort(std::string& error);
std::unique_ptr<PortIo> OpenDirectPort(std::string& error);

/// What the user is told when the kernel refuses direct port I/O with `error`
/// (errno of ioperm): not permitted (it needs CAP_SYS_RAWIO), or not available on
/// this system at all (a kernel without port I/O); either way with the system's
/// own text and the advice to use ppdev.
std::string DirectPortRefusal(int error);

/// Installs the backend that PortOut/PortIn use (not owned). Null installs the
/// idle port, which reads FFh like an unconnected port and ignores writes.
void InstallPort(PortIo* port);
PortIo& CurrentPort();

/// What the link does when the installed backend loses its port during use: the
/// kernel refused an access (a USB adapter pulled, the port taken away). The
/// backend then stops touching the port until Reconnect, reads the idle pattern,
/// and calls ReportPortLost once with what failed; the handler the link installs
/// ends the operation in progress as for a module that stopped answering. With no
/// handler installed, the reason goes to the log as it stands.
using PortLostHandler = void (*)(const std::string& reason);
void SetPortLostHandler(PortLostHandler handler);
void ReportPortLost(const std::string& reason);

void PortDelay();
void PortOut(uint16_t port, uint8_t value);
uint8_t PortIn(uint16_t port);
/// Polls `port` through the installed backend's Poll (each read counts as a
/// PortIn, and with a port delay set, each is followed by it).
PollResult PortPoll(uint16_t port, uint8_t mask, uint32_t maxReads);
/// PortOut and PortIn calls so far, whatever the backend: a measure of the work
/// done on the port that is the same on every backend, for checks that must not
/// depend on how fast the port is.
uint64_t PortAccesses();
/// An empty loop of `iterations` steps that the optimiser cannot remove.
void SpinLoop(int32_t iterations);

/// Host monotonic clock in microseconds.
uint64_t HostNowUs();

} // namespace velora
