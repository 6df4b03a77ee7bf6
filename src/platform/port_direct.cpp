// SPDX-License-Identifier: GPL-3.0-or-later
//
// Direct port I/O with inb/outb, the fastest way to the module, for x86 only. It
// needs CAP_SYS_RAWIO, and it is granted only for the three registers of the
// configured base, and only when that base is one of the three legacy bases or
// one the kernel lists for its parallel ports, never for an arbitrary address
// from a configuration file.
#include "core/config_options.h"
#include "core/log.h"
#include "platform/kernel_parports.h"
#include "platform/port_io.h"

#include <cerrno>
#include <cstring>
#include <set>

#if defined(__x86_64__) || defined(__i386__)
#include <sys/io.h>
#define VELORA_HAVE_PORT_IO 1
#endif

namespace velora {

#ifdef VELORA_HAVE_PORT_IO
namespace {

constexpr uint8_t kIdleStatus = 0x7F;

class DirectPort final : public PortIo {
public:
    explicit DirectPort(std::set<int> allowed) : allowed_(std::move(allowed)) {}
    ~DirectPort() override
    {
        for (int base : granted_)
            ioperm(static_cast<unsigned long>(base), kPortsPerBase, 0);
    }

    void Out(uint16_t port, uint8_t value) override
    {
        if (Grant(port))
            outb(value, port);
    }

    uint8_t In(uint16_t port) override { return Grant(port) ? inb(port) : kIdleStatus; }

    uint64_t NowUs() override { return HostNowUs(); }

    std::string Describe() const override { return "direct I/O"; }

private:
    static constexpr unsigned long kPortsPerBase = 3;

    // Access is granted for exactly the three registers of the configured base,
    // and only for a base that is a parallel port's; anything else reads the idle
    // pattern, as an empty port would, instead of faulting on an address
    // outside the granted range.
    bool Grant(uint16_t port)
    {
        const int base = Config.BasePort & 0xFFFF;
        if (!DirectPortAllowed(allowed_, base, port)) {
            if (refused_.insert(base).second)
                LogMessage("Direct I/O refused for %03Xh: not a parallel port base.", base);
            return false;
        }
        if (granted_.count(base))
            return true;
        if (failed_.count(base))
            return false;
        if (ioperm(static_cast<unsigned long>(base), kPortsPerBase, 1) != 0) {
            LogMessage("Direct I/O on %03Xh: %s", base, DirectPortRefusal(errno).c_str());
            failed_.insert(base);
            return false;
        }
        granted_.insert(base);
        return true;
    }

    std::set<int> allowed_;
    std::set<int> granted_;
    std::set<int> refused_;
    std::set<int> failed_;
};

} // namespace
#endif

std::string DirectPortRefusal(int error)
{
    // EPERM is the missing capability; anything else (ENOSYS, EINVAL) is a kernel
    // built without port I/O or a sandbox that has none, where no capability helps.
    const std::string text = std::strerror(error);
    if (error == EPERM || error == EACCES)
        return "Direct port I/O is not permitted (" + text +
               "): it needs CAP_SYS_RAWIO. Use --port=ppdev, the normal way for a user in group lp.";
    return "Direct port I/O is not available on this system (" + text + "). Use --port=ppdev.";
}

std::unique_ptr<PortIo> OpenDirectPort(std::string& error)
{
#ifdef VELORA_HAVE_PORT_IO
    if (ioperm(0x378, 3, 1) != 0) {
        error = DirectPortRefusal(errno);
        return nullptr;
    }
    ioperm(0x378, 3, 0);
    return std::make_unique<DirectPort>(ParallelPortBases());
#else
    error = "Direct port I/O is only available on x86; use --port=ppdev.";
    return nullptr;
#endif
}

} // namespace velora
