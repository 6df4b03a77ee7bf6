// SPDX-License-Identifier: GPL-3.0-or-later
//
// The parallel ports the kernel knows, with their I/O base addresses, read from
// /proc/sys/dev/parport/parportN/base-addr.
#pragma once

#include <set>
#include <string>
#include <vector>

namespace velora {

struct KernelParport {
    int index = 0; // N of /dev/parportN
    int baseAddress = 0;
};

/// Reads the port list below `procRoot` (normally /proc/sys/dev/parport). Entries
/// whose base address cannot be read are left out.
std::vector<KernelParport> ListKernelParports(const std::string& procRoot = "/proc/sys/dev/parport");

/// The I/O bases direct port access may use: the three legacy bases (378h, 3BCh,
/// 278h) and those the kernel lists below `procRoot`.
std::set<int> ParallelPortBases(const std::string& procRoot = "/proc/sys/dev/parport");

/// Whether direct access to `port` is allowed while the configured port is at
/// `base`: `base` must be one of `bases`, and `port` one of its three registers
/// (data, status, control). Any other address, such as the status register of a
/// base that is not a port's, is refused rather than rounded to a base.
bool DirectPortAllowed(const std::set<int>& bases, int base, int port);

} // namespace velora
