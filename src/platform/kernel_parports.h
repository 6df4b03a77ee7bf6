// SPDX-License-Identifier: GPL-3.0-or-later
//
// The parallel ports the kernel knows, with their I/O base addresses, read from
// /proc/sys/dev/parport/parportN/base-addr.
#pragma once

#include <string>
#include <vector>

namespace velora {

struct KernelParport {
    int index = 0;      // N of /dev/parportN
    int baseAddress = 0;
};

/// Reads the port list below `procRoot` (normally /proc/sys/dev/parport). Entries
/// whose base address cannot be read are left out.
std::vector<KernelParport> ListKernelParports(const std::string& procRoot = "/proc/sys/dev/parport");

} // namespace velora
