// SPDX-License-Identifier: GPL-3.0-or-later
//
// The ppdev backend: the kernel's user-space parallel-port driver. Each base
// address the program uses (detection tries 378h, 3BCh and 278h) maps to the
// /dev/parportN whose base the kernel reports; the port is claimed exclusively in
// compatibility mode when first used and released when the backend closes. A base
// with no port behind it behaves like an empty I/O address.
#include "core/log.h"
#include "platform/kernel_parports.h"
#include "platform/port_io.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <linux/parport.h>
#include <linux/ppdev.h>
#include <map>
#include <sys/ioctl.h>
#include <unistd.h>

namespace velora {

namespace {

constexpr uint8_t kIdleStatus = 0x7F;

class PpdevPort final : public PortIo {
public:
    explicit PpdevPort(std::vector<KernelParport> ports) : ports_(std::move(ports)) {}
    ~PpdevPort() override
    {
        for (auto& [base, fd] : open_) {
            if (fd >= 0) {
                ioctl(fd, PPRELEASE);
                close(fd);
            }
        }
    }

    void Out(uint16_t port, uint8_t value) override
    {
        const int fd = Open(port & ~3);
        if (fd < 0)
            return;
        unsigned char v = value;
        switch (port & 3) {
        case 0: ioctl(fd, PPWDATA, &v); break;
        case 2: ioctl(fd, PPWCONTROL, &v); break;
        default: break; // the status register cannot be written
        }
    }

    uint8_t In(uint16_t port) override
    {
        const int fd = Open(port & ~3);
        if (fd < 0)
            return kIdleStatus;
        unsigned char v = kIdleStatus;
        switch (port & 3) {
        case 0: ioctl(fd, PPRDATA, &v); break;
        case 1: ioctl(fd, PPRSTATUS, &v); break;
        case 2: ioctl(fd, PPRCONTROL, &v); break;
        default: break;
        }
        return v;
    }

    uint64_t NowUs() override { return HostNowUs(); }

    std::string Describe() const override
    {
        std::string text = "ppdev";
        for (const auto& p : ports_)
            text += FormatText(" /dev/parport%d=%03Xh", p.index, p.baseAddress);
        return text;
    }

private:
    int Open(int base)
    {
        if (auto it = open_.find(base); it != open_.end())
            return it->second;
        int& fd = open_[base];
        fd = -1;
        const KernelParport* match = nullptr;
        for (const auto& p : ports_)
            if (p.baseAddress == base)
                match = &p;
        if (!match)
            return -1;
        const std::string node = "/dev/parport" + std::to_string(match->index);
        fd = open(node.c_str(), O_RDWR);
        if (fd < 0) {
            const int err = errno;
            if (err == EACCES)
                LogMessage("%s: permission denied. Add your user to group lp and log in again.", node.c_str());
            else if (err == ENOENT || err == ENXIO || err == ENODEV)
                LogMessage("%s not found. Load the ppdev module (modprobe ppdev).", node.c_str());
            else
                LogMessage("%s: %s", node.c_str(), std::strerror(err));
            return -1;
        }
        int mode = IEEE1284_MODE_COMPAT;
        if (ioctl(fd, PPEXCL) < 0 || ioctl(fd, PPCLAIM) < 0) {
            LogMessage("%s is in use by another program (a printer spooler?): %s", node.c_str(),
                       std::strerror(errno));
            close(fd);
            fd = -1;
            return -1;
        }
        if (ioctl(fd, PPSETMODE, &mode) < 0)
            LogMessage("%s: cannot set compatibility mode: %s", node.c_str(), std::strerror(errno));
        return fd;
    }

    std::vector<KernelParport> ports_;
    std::map<int, int> open_;
};

} // namespace

std::unique_ptr<PortIo> OpenPpdevPort(std::string& error)
{
    auto ports = ListKernelParports();
    if (ports.empty()) {
        error = "No parallel port found (/proc/sys/dev/parport lists none). Load the parport_pc and ppdev "
                "modules (modprobe parport_pc ppdev), or start with --port=sim.";
        return nullptr;
    }
    return std::make_unique<PpdevPort>(std::move(ports));
}

} // namespace velora
