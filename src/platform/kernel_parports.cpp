// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/kernel_parports.h"

#include <algorithm>
#include <filesystem>
#include <fstream>

namespace velora {

// Builds a list of the kernel's parallel ports sorted by index, merges their bases with the legacy
// ones, and tests an address against such a set.
std::vector<KernelParport> ListKernelParports(const std::string& procRoot)
{
    std::vector<KernelParport> ports;
    std::error_code ec;
    // With `ec`, a root that cannot be opened yields an end iterator, so the list stays empty
    // instead of an exception being thrown.
    for (const auto& entry : std::filesystem::directory_iterator(procRoot, ec)) {
        const std::string name = entry.path().filename().string();
        if (name.rfind("parport", 0) != 0 || name.size() == 7)
            continue;
        const std::string digits = name.substr(7);
        // Digits only, at most three, so std::stoi below can neither throw nor overflow:
        // "parport12" gives 12.
        if (!std::all_of(digits.begin(), digits.end(), [](char c) { return c >= '0' && c <= '9'; }) ||
            digits.size() > 3)
            continue;
        std::ifstream in(entry.path() / "base-addr");
        long base = -1;
        // The file holds the base and the ECP base, in decimal: "888\t1912".
        if (!(in >> base) || base <= 0 || base > 0xFFFF)
            continue;
        ports.push_back({std::stoi(digits), static_cast<int>(base)});
    }
    std::sort(ports.begin(), ports.end(), [](const auto& a, const auto& b) { return a.index < b.index; });
    return ports;
}

std::set<int> ParallelPortBases(const std::string& procRoot)
{
    // A kernel base of 888 equals 0x378, and the set keeps it once.
    std::set<int> bases = {0x378, 0x3BC, 0x278};
    for (const KernelParport& p : ListKernelParports(procRoot))
        bases.insert(p.baseAddress);
    return bases;
}

bool DirectPortAllowed(const std::set<int>& bases, int base, int port)
{
    // For base 0x378, ports 0x378 to 0x37A pass and 0x37B fails.
    return bases.count(base) != 0 && port >= base && port <= base + 2;
}

} // namespace velora
