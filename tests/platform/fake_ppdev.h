// SPDX-License-Identifier: GPL-3.0-or-later
//
// A fake of the kernel's ppdev driver over parport_pc, standing in for the system
// calls of the ppdev backend. It keeps what the kernel keeps per open descriptor
// (registered, exclusive, claimed, the IEEE 1284 mode) and per port (who has it
// registered and claimed, the soft copy of the control register), refuses what
// the kernel refuses, and passes data, status and control accesses to the device
// wired behind the port, through the same PortIo calls the direct backend makes.
//
// What the kernel does of its own is kept: a claim writes the claiming device's
// saved control lines to the port, PPRCONTROL answers from the soft copy without
// touching the port, PPWCONTROL passes only the four control lines, a mode
// negotiation puts the handshake on the lines. Failures come on demand: an open
// refused, any request refused once, another owner on the port, an adapter
// pulled in the middle of its work.
#pragma once

#include "platform/port_ppdev.h"
#include "support/tracing_port.h"

#include <cstdint>
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace velora::test {

class FakePpdev final : public PpdevSystem {
public:
    /// Adds /dev/parport`index` at I/O base `base`, with `device` on its lines
    /// (not owned; null: nothing attached, the inputs float high).
    void AddPort(int index, uint16_t base, PortIo* device);
    /// Writes parportN/base-addr below `root` for every port, as the kernel lists
    /// them under /proc/sys/dev/parport.
    void WriteProcTree(const std::filesystem::path& root) const;

    int Open(const char* path, int flags) override;
    int Ioctl(int fd, unsigned long request, void* arg) override;
    int Close(int fd) override;

    // Failures on demand.
    /// Every open of the port's node fails with `error` (0 ends it).
    void FailOpen(int index, int error);
    /// The next `request` on the port fails with `error`.
    void FailNext(int index, unsigned long request, int error);
    /// Another driver or program registers on the port (the lp driver, another
    /// program), holding it exclusively or not. False when the kernel would not
    /// let it, because the port is registered exclusively already.
    bool TakeByOther(int index, bool exclusive);
    void FreeFromOther(int index);
    /// The adapter is pulled once `requests` more requests on its lines have been
    /// served: its node is gone, and every request on a descriptor opened before
    /// fails with `error`. 0 pulls it now.
    void PullAfter(int index, uint64_t requests, int error);
    /// The adapter is back: its node opens again, as a new device.
    void Plug(int index);

    // What the backend did.
    /// The calls on the port in order: "open", the requests by name ("PPSETMODE"
    /// with its mode), "close"; a run of requests on the lines is one "lines",
    /// and a refused call carries its error ("PPCLAIM -> ENXIO").
    const std::vector<std::string>& Journal(int index) const { return ports_.at(index).journal; }
    /// The trace of the accesses to the device made on the caller's behalf; the
    /// kernel's own write of the control lines at a claim is not in it.
    TracingPort& Trace(int index) { return *ports_.at(index).trace; }
    /// The flags of the last open of the port's node.
    int OpenFlags(int index) const { return ports_.at(index).openFlags; }
    /// Descriptors open on any port.
    size_t OpenDescriptors() const { return descriptors_.size(); }

private:
    enum class Other { None, Shared, Exclusive };

    struct Descriptor {
        int fd;
        int port;
        /// The port's generation when opened: a pulled adapter comes back as a
        /// new device, and descriptors of the old one stay dead.
        int generation;
        bool exclusive = false;
        bool registered = false;
        bool claimed = false;
        int mode;
        /// Control lines saved at a release, written back at the next claim.
        uint8_t savedControl;
    };

    struct Port {
        uint16_t base = 0;
        PortIo* device = nullptr;
        /// In front of the device, for the accesses made on a caller's behalf.
        std::unique_ptr<TracingPort> trace;
        bool present = true;
        int generation = 0;
        int openError = 0;
        std::map<unsigned long, int> failNext;
        Other other = Other::None;
        int registered = 0;
        bool registeredExclusive = false;
        int claimedBy = -1;
        int mode = 0;
        uint8_t control = 0;
        uint64_t pullCountdown = 0;
        bool pullArmed = false;
        int pullError = 0;
        int openFlags = 0;
        std::vector<std::string> journal;
    };

    int Request(Descriptor& d, Port& p, unsigned long request, void* arg);
    int LineRequest(Port& p, unsigned long request, void* arg);
    void Unregister(Descriptor& d, Port& p);
    void Pull(Port& p);
    void Note(Port& p, const std::string& entry, int error);
    void Write(Port& p, int offset, uint8_t value, bool onBehalf = true);
    uint8_t Read(Port& p, int offset);
    void FrobControl(Port& p, uint8_t mask, uint8_t value);
    void SetDirection(Port& p, bool reverse);

    std::map<int, Port> ports_;
    std::map<int, Descriptor> descriptors_;
    int nextFd_ = 100;
};

} // namespace velora::test
