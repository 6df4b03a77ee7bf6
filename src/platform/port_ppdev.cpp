// SPDX-License-Identifier: GPL-3.0-or-later
//
// The ppdev backend: the kernel's user-space parallel-port driver. Each base
// address the program uses (detection tries 378h, 3BCh and 278h) maps to the
// /dev/parportN whose base the kernel lists; a base with no port behind it
// behaves like an empty I/O address. A port is opened and claimed when first
// used and released when the program moves to another port or the backend
// closes.
//
// The claim is exclusive, so that no printer driver or other program can slip an
// access into the middle of a register frame, and the port stays in
// compatibility mode: the module speaks no IEEE 1284 protocol, so nothing is ever
// negotiated. The kernel lets a program drive only the four control lines with
// PPWCONTROL; the data direction has a request of its own (PPDATADIR).
//
// A port that cannot be opened or claimed is not tried again until the next
// detection (Reconnect), so a busy port costs one message per detection, not one
// per access. An access the kernel refuses during use loses the port: the backend
// closes it, reports it once and reads the idle pattern until the next detection
// opens it again.
#include "platform/port_ppdev.h"

#include "core/log.h"
#include "platform/kernel_parports.h"
#include "platform/port_io.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <linux/parport.h>
#include <linux/ppdev.h>
#include <sys/ioctl.h>
#include <unistd.h>
#include <utility>
#include <vector>

namespace velora {

namespace {

constexpr uint8_t kIdleStatus = 0x7F;
constexpr uint8_t kControlLines =
    PARPORT_CONTROL_STROBE | PARPORT_CONTROL_AUTOFD | PARPORT_CONTROL_INIT | PARPORT_CONTROL_SELECT;
constexpr uint8_t kControlReverse = 0x20;
constexpr const char* kProcParports = "/proc/sys/dev/parport";

class KernelCalls final : public PpdevSystem {
public:
    int Open(const char* path, int flags) override { return ::open(path, flags); }
    int Ioctl(int fd, unsigned long request, void* arg) override { return ::ioctl(fd, request, arg); }
    int Close(int fd) override { return ::close(fd); }
};

void LogOpenFailure(const std::string& node, int err)
{
    if (err == EACCES || err == EPERM)
        LogMessage("%s: permission denied. Add your user to group lp and log in again.", node.c_str());
    else if (err == ENOENT)
        LogMessage("%s not found. Load the ppdev module (modprobe ppdev).", node.c_str());
    else if (err == ENXIO || err == ENODEV)
        LogMessage("%s: %s. Load the parport_pc and ppdev modules (modprobe parport_pc ppdev), or plug the "
                   "adapter in again.",
                   node.c_str(), std::strerror(err));
    else
        LogMessage("%s: %s", node.c_str(), std::strerror(err));
}

// The kernel refuses an exclusive claim with ENXIO while another driver or
// program has the port registered; EBUSY and EAGAIN say the same.
void LogClaimFailure(const std::string& node, const char* request, int err)
{
    if (err == ENXIO || err == EBUSY || err == EAGAIN)
        LogMessage("%s is in use by another program (another run of this program, a printer spooler such as "
                   "cupsd) or by the lp driver (rmmod lp). Free the port, then try again.",
                   node.c_str());
    else
        LogMessage("%s: cannot claim the port (%s: %s).", node.c_str(), request, std::strerror(err));
}

// One /dev/parportN as the backend uses it.
struct Channel {
    enum class State { Closed, Claimed, Failed, Lost };

    explicit Channel(const KernelParport& port)
        : index(port.index),
          base(port.baseAddress),
          node("/dev/parport" + std::to_string(port.index))
    {
    }

    bool Covers(uint16_t port) const { return port >= base && port - base <= 2; }

    int index;
    int base;
    std::string node;
    int fd = -1;
    State state = State::Closed;
    /// The data lines are driven by the peripheral (reverse direction).
    bool reverse = false;
};

class PpdevPort final : public PortIo {
public:
    PpdevPort(PpdevSystem& system, std::string procRoot, const std::vector<KernelParport>& ports)
        : system_(system),
          procRoot_(std::move(procRoot))
    {
        for (const auto& p : ports)
            channels_.emplace_back(p);
    }

    ~PpdevPort() override
    {
        for (Channel& c : channels_)
            Close(c);
    }

    void Out(uint16_t port, uint8_t value) override
    {
        Channel* c = Usable(port);
        if (!c)
            return;
        switch (port - c->base) {
        case 0: Call(*c, PPWDATA, &value, "PPWDATA"); break;
        case 2: WriteControl(*c, value); break;
        default: break; // the status register cannot be written
        }
    }

    uint8_t In(uint16_t port) override
    {
        Channel* c = Usable(port);
        if (!c)
            return kIdleStatus;
        uint8_t value = 0;
        switch (port - c->base) {
        case 0: return Call(*c, PPRDATA, &value, "PPRDATA") ? value : kIdleStatus;
        case 1: return Call(*c, PPRSTATUS, &value, "PPRSTATUS") ? value : kIdleStatus;
        default:
            // The kernel answers from its copy of the control lines only.
            if (!Call(*c, PPRCONTROL, &value, "PPRCONTROL"))
                return kIdleStatus;
            return static_cast<uint8_t>((value & kControlLines) | (c->reverse ? kControlReverse : 0));
        }
    }

    uint64_t NowUs() override { return HostNowUs(); }

    std::string Describe() const override
    {
        std::string text = "ppdev";
        for (const Channel& c : channels_)
            text += FormatText(" %s=%03Xh", c.node.c_str(), c.base);
        return text;
    }

    void Reconnect() override
    {
        // The list is read again, as an adapter may have come or gone since; a
        // port still claimed and still listed is kept as it is.
        std::vector<Channel> fresh;
        for (const KernelParport& p : ListKernelParports(procRoot_)) {
            Channel& c = fresh.emplace_back(p);
            for (Channel& old : channels_) {
                if (old.state == Channel::State::Claimed && old.index == c.index && old.base == c.base) {
                    std::swap(c, old);
                    break;
                }
            }
        }
        for (Channel& old : channels_)
            Close(old);
        channels_ = std::move(fresh);
        last_ = nullptr;
    }

private:
    // The claimed channel for `port`, claiming it on first use; null when no
    // listed port covers the address or it is not usable until the next detection.
    Channel* Usable(uint16_t port)
    {
        if (!last_ || !last_->Covers(port)) {
            const auto it =
                std::find_if(channels_.begin(), channels_.end(), [port](const Channel& c) { return c.Covers(port); });
            if (it == channels_.end())
                return nullptr;
            last_ = &*it;
            // Moving to another port gives up the one used before: the program
            // holds only the port it talks to, and a printer may use the others.
            for (Channel& other : channels_)
                if (&other != last_ && other.state == Channel::State::Claimed)
                    Close(other);
        }
        if (last_->state == Channel::State::Closed)
            Claim(*last_);
        return last_->state == Channel::State::Claimed ? last_ : nullptr;
    }

    void Claim(Channel& c)
    {
        c.state = Channel::State::Failed;
        // Close-on-exec: a program started from here must not inherit the port.
        c.fd = system_.Open(c.node.c_str(), O_RDWR | O_CLOEXEC);
        if (c.fd < 0) {
            LogOpenFailure(c.node, errno);
            return;
        }
        // Exclusive access has to be asked for before the claim.
        if (system_.Ioctl(c.fd, PPEXCL, nullptr) != 0) {
            LogClaimFailure(c.node, "PPEXCL", errno);
        } else if (system_.Ioctl(c.fd, PPCLAIM, nullptr) != 0) {
            LogClaimFailure(c.node, "PPCLAIM", errno);
        } else {
            int mode = IEEE1284_MODE_COMPAT;
            if (system_.Ioctl(c.fd, PPSETMODE, &mode) == 0) {
                c.state = Channel::State::Claimed;
                c.reverse = false; // the kernel's claim sets the data lines forward
                return;
            }
            LogMessage("%s: cannot set compatibility mode (%s).", c.node.c_str(), std::strerror(errno));
            system_.Ioctl(c.fd, PPRELEASE, nullptr);
        }
        system_.Close(c.fd);
        c.fd = -1;
    }

    // The direct backend writes all control bits at once; through the kernel the
    // lines and the data direction are two requests.
    void WriteControl(Channel& c, uint8_t value)
    {
        const bool reverse = value & kControlReverse;
        if (reverse != c.reverse) {
            int direction = reverse ? 1 : 0;
            if (!Call(c, PPDATADIR, &direction, "PPDATADIR"))
                return;
            c.reverse = reverse;
        }
        uint8_t lines = value & kControlLines;
        Call(c, PPWCONTROL, &lines, "PPWCONTROL");
    }

    bool Call(Channel& c, unsigned long request, void* arg, const char* name)
    {
        if (system_.Ioctl(c.fd, request, arg) == 0)
            return true;
        const int err = errno;
        // The kernel releases a claimed port when its descriptor closes, which is
        // all that can be done for a port that is gone.
        system_.Close(c.fd);
        c.fd = -1;
        c.state = Channel::State::Lost;
        ReportPortLost(c.node + " refused " + name + " (" + std::strerror(err) + "). Check the cable and the adapter.");
        return false;
    }

    void Close(Channel& c)
    {
        if (c.state == Channel::State::Claimed) {
            system_.Ioctl(c.fd, PPRELEASE, nullptr);
            system_.Close(c.fd);
        }
        c.fd = -1;
        c.state = Channel::State::Closed;
    }

    PpdevSystem& system_;
    std::string procRoot_;
    std::vector<Channel> channels_;
    Channel* last_ = nullptr;
};

} // namespace

PpdevSystem& KernelPpdevSystem()
{
    static KernelCalls calls;
    return calls;
}

std::unique_ptr<PortIo> OpenPpdevPort(std::string& error, PpdevSystem& system, const std::string& procRoot)
{
    const auto ports = ListKernelParports(procRoot);
    if (ports.empty()) {
        error = "No parallel port found (" + procRoot +
                " lists none). Load the parport_pc and ppdev modules (modprobe parport_pc ppdev), or start "
                "with --port=sim.";
        return nullptr;
    }
    return std::make_unique<PpdevPort>(system, procRoot, ports);
}

std::unique_ptr<PortIo> OpenPpdevPort(std::string& error)
{
    return OpenPpdevPort(error, KernelPpdevSystem(), kProcParports);
}

} // namespace velora
