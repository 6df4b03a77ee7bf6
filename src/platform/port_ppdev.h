// SPDX-License-Identifier: GPL-3.0-or-later
//
// The system calls of the ppdev backend behind one small interface: open, ioctl
// and close on /dev/parportN. The program passes the kernel's own calls; a test
// passes a fake of the kernel's parallel-port driver, so the backend's whole path
// runs on a machine without a parallel port. Only the backend calls through it,
// a few times per port access, so one virtual call beside the system call is
// nothing next to the access itself.
#pragma once

#include "platform/port_io.h"

#include <memory>
#include <string>

namespace velora {

/// Each call behaves as the system call of its name: -1 means failure, with the
/// reason in errno.
class PpdevSystem {
public:
    virtual ~PpdevSystem() = default;
    virtual int Open(const char* path, int flags) = 0;
    /// `arg` points at the request's argument; null for requests without one.
    virtual int Ioctl(int fd, unsigned long request, void* arg) = 0;
    virtual int Close(int fd) = 0;
};

/// The kernel's own system calls.
PpdevSystem& KernelPpdevSystem();

/// The ppdev backend over `system` (which must outlive it), for the ports whose
/// base addresses are listed below `procRoot` (normally /proc/sys/dev/parport).
/// Returns null with a message for the user in `error` when none is listed.
std::unique_ptr<PortIo> OpenPpdevPort(std::string& error, PpdevSystem& system, const std::string& procRoot);

} // namespace velora
