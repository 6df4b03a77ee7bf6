// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/fake_ppdev.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstdio>
#include <fstream>
#include <linux/parport.h>
#include <linux/ppdev.h>
#include <sys/ioctl.h>

namespace velora::test {

namespace {

// Emulates the ppdev system calls in memory, so a backend can run against a scripted port. Open
// turns a path into a numbered descriptor, Ioctl hands that descriptor and its port to Request,
// and Close gives up whatever the descriptor still holds. Request deals with pulls and queued
// failures first, settles registration and claims itself, and sends line accesses through
// LineRequest to the device. Port state is shared by the descriptors opened on it, and a
// generation number tells live descriptors from those opened before a pull. AddPort has to come
// first, because the failure controls look ports up with at(), which throws for an unknown index.
constexpr uint8_t kControlLines =
    PARPORT_CONTROL_STROBE | PARPORT_CONTROL_AUTOFD | PARPORT_CONTROL_INIT | PARPORT_CONTROL_SELECT;
constexpr uint8_t kControlReverse = 0x20;
// A port without an interrupt line: parport_pc cannot set the interrupt enable.
constexpr uint8_t kControlWritable = 0xEF;
// What a ppdev device's control lines start as (parport_pc_init_state): init
// high, select-in set, forward.
constexpr uint8_t kInitialControl = PARPORT_CONTROL_INIT | PARPORT_CONTROL_SELECT;
// A port with nothing attached: writes go nowhere, the inputs float high.
class NothingAttached final : public PortIo {
public:
    void Out(uint16_t, uint8_t) override {}
    uint8_t In(uint16_t) override { return 0x7F; }
    uint64_t NowUs() override { return 0; }
    std::string Describe() const override { return "nothing"; }
};
// One instance serves all ports added without a device, which works because it holds no state.
NothingAttached TheEmptyPort;

const char* RequestName(unsigned long request)
{
    switch (request) {
    case PPCLAIM: return "PPCLAIM";
    case PPRELEASE: return "PPRELEASE";
    case PPEXCL: return "PPEXCL";
    case PPSETMODE: return "PPSETMODE";
    case PPGETMODE: return "PPGETMODE";
    case PPNEGOT: return "PPNEGOT";
    case PPWDATA: return "PPWDATA";
    case PPRDATA: return "PPRDATA";
    case PPRSTATUS: return "PPRSTATUS";
    case PPWCONTROL: return "PPWCONTROL";
    case PPRCONTROL: return "PPRCONTROL";
    case PPFCONTROL: return "PPFCONTROL";
    case PPDATADIR: return "PPDATADIR";
    default: return "?";
    }
}

// These requests count towards an armed pull; claiming, releasing and setting modes do not use up
// the countdown.
bool IsLineRequest(unsigned long request)
{
    switch (request) {
    case PPWDATA:
    case PPRDATA:
    case PPRSTATUS:
    case PPWCONTROL:
    case PPRCONTROL:
    case PPFCONTROL:
    case PPDATADIR:
    case PPNEGOT: return true;
    default: return false;
    }
}

std::string ErrorName(int error)
{
    switch (error) {
    case EINVAL: return "EINVAL";
    case ENXIO: return "ENXIO";
    case EBUSY: return "EBUSY";
    case EAGAIN: return "EAGAIN";
    case ENODEV: return "ENODEV";
    case EIO: return "EIO";
    case EACCES: return "EACCES";
    case ENOENT: return "ENOENT";
    case EINTR: return "EINTR";
    default: return std::to_string(error);
    }
}

std::string ModeName(int mode)
{
    return mode == IEEE1284_MODE_COMPAT ? "COMPAT" : std::to_string(mode);
}

} // namespace

void FakePpdev::AddPort(int index, uint16_t base, PortIo* device)
{
    Port& p = ports_[index];
    p.base = base;
    p.device = device ? device : &TheEmptyPort;
    // The trace wraps the device chosen just above, so a null argument must already have been
    // replaced here.
    p.trace = std::make_unique<TracingPort>(*p.device, base);
    p.mode = IEEE1284_MODE_COMPAT;
}

void FakePpdev::WriteProcTree(const std::filesystem::path& root) const
{
    for (const auto& [index, p] : ports_) {
        // Port 0 at base 0x378 gives parport0/base-addr with 888 and 1912, separated by a tab.
        const auto dir = root / ("parport" + std::to_string(index));
        std::filesystem::create_directories(dir);
        // The base and the ECP base, in decimal.
        std::ofstream(dir / "base-addr") << p.base << '\t' << p.base + 0x400 << '\n';
    }
}

int FakePpdev::Open(const char* path, int flags)
{
    int index = -1;
    int length = 0;
    // %n is not counted in sscanf's result, so 1 means the number was read and length holds where
    // parsing stopped. The end-of-string test then rejects trailing text: "/dev/parport0" stops at
    // 13, its end, while "/dev/parport0x" leaves an 'x'.
    const bool named = std::sscanf(path, "/dev/parport%d%n", &index, &length) == 1 && path[length] == '\0';
    const auto it = named ? ports_.find(index) : ports_.end();
    // An unknown path and a pulled adapter look the same to the caller, and neither leaves a
    // journal entry.
    if (it == ports_.end() || !it->second.present) {
        errno = ENOENT;
        return -1;
    }
    Port& p = it->second;
    p.openFlags = flags;
    if (p.openError) {
        Note(p, "open", p.openError);
        errno = p.openError;
        return -1;
    }
    // Numbers only go up and are not reused, so a call on a closed descriptor gets EBADF instead
    // of reaching a newer one.
    const int fd = nextFd_++;
    descriptors_.emplace(fd, Descriptor{.fd = fd,
                                        .port = index,
                                        .generation = p.generation,
                                        .mode = IEEE1284_MODE_COMPAT,
                                        .savedControl = kInitialControl});
    Note(p, "open", 0);
    return fd;
}

int FakePpdev::Ioctl(int fd, unsigned long request, void* arg)
{
    const auto it = descriptors_.find(fd);
    // Request returns an errno value or 0; the system call convention of -1 with errno set is
    // applied only here.
    const int error = it == descriptors_.end() ? EBADF : Request(it->second, ports_.at(it->second.port), request, arg);
    if (error)
        errno = error;
    return error ? -1 : 0;
}

int FakePpdev::Close(int fd)
{
    const auto it = descriptors_.find(fd);
    if (it == descriptors_.end()) {
        errno = EBADF;
        return -1;
    }
    Descriptor& d = it->second;
    Port& p = ports_.at(d.port);
    // Closing releases a claim the program forgot, and the registration.
    if (d.generation == p.generation) {
        // A descriptor from before a pull must not get here: Pull has already reset these fields,
        // and a descriptor opened since may own the claim, which this would wipe out.
        if (d.claimed)
            p.claimedBy = -1;
        Unregister(d, p);
    }
    Note(p, "close", 0);
    descriptors_.erase(it);
    return 0;
}

// The order of the checks matters. A pull triggered by this very request makes the generation
// check below fail it, and a stale descriptor returns before it can use up a failure queued for
// the port.
int FakePpdev::Request(Descriptor& d, Port& p, unsigned long request, void* arg)
{
    const std::string name = RequestName(request);
    // The countdown is tested before it is lowered. After PullAfter(index, 2, error) two line
    // requests take it from 2 to 0 and go on; the third finds 0, pulls the adapter and fails.
    if (p.pullArmed && IsLineRequest(request)) {
        if (p.pullCountdown == 0)
            Pull(p);
        else
            --p.pullCountdown;
    }
    if (d.generation != p.generation) {
        Note(p, name, p.pullError);
        return p.pullError;
    }
    if (const auto f = p.failNext.find(request); f != p.failNext.end()) {
        const int error = f->second;
        p.failNext.erase(f);
        Note(p, name, error);
        return error;
    }

    int error = 0;
    switch (request) {
    case PPCLAIM:
        if (d.claimed) {
            error = EINVAL;
            break;
        }
        // The device is registered at its first claim: nothing joins a port that
        // is registered exclusively, and an exclusive device only an empty port.
        if (!d.registered) {
            if (p.registeredExclusive || p.other == Other::Exclusive ||
                (d.exclusive && (p.registered > 0 || p.other != Other::None))) {
                error = ENXIO;
                break;
            }
            // Registration outlasts PPRELEASE and ends only at Close or a pull, so a released
            // descriptor still keeps an exclusive one from joining the port.
            d.registered = true;
            ++p.registered;
            p.registeredExclusive = d.exclusive;
        }
        // Waiting is not modelled, so the test fails instead of hanging. A registration made just
        // above stays in place although the claim is refused.
        if (p.claimedBy >= 0) {
            ADD_FAILURE() << "PPCLAIM would wait until descriptor " << p.claimedBy << " releases the port";
            error = EINTR;
            break;
        }
        d.claimed = true;
        p.claimedBy = d.fd;
        p.mode = d.mode;
        // The claim restores the device's own control lines on the port.
        p.control = d.savedControl & kControlWritable;
        // Passing false bypasses the trace. A new descriptor's first claim writes 0x0C here, init
        // and select-in.
        Write(p, 2, p.control, false);
        break;
    case PPEXCL:
        // Too late once registered; not an error when it is exclusive already.
        if (d.registered)
            error = d.exclusive ? 0 : EINVAL;
        else
            d.exclusive = true;
        break;
    case PPSETMODE:
        // Without a claim the mode is only remembered, and reaches the port at the next claim.
        d.mode = *static_cast<int*>(arg);
        if (d.claimed)
            p.mode = d.mode;
        Note(p, name + " " + ModeName(d.mode), 0);
        return 0;
    // While claimed, the port's mode is the current one, since PPNEGOT changes it without updating
    // the descriptor until the release.
    case PPGETMODE: *static_cast<int*>(arg) = d.claimed ? p.mode : d.mode; break;
    default:
        // Everything else needs the port claimed.
        if (!d.claimed) {
            error = EINVAL;
        } else if (request == PPRELEASE) {
            // Both values are taken from the port before the claim is given up, because the next
            // claimant overwrites them there.
            d.savedControl = p.control;
            d.mode = p.mode;
            d.claimed = false;
            p.claimedBy = -1;
        } else {
            error = LineRequest(p, request, arg);
            if (!error) {
                Note(p, "lines", 0);
                return 0;
            }
        }
        break;
    }
    Note(p, name, error);
    return error;
}

int FakePpdev::LineRequest(Port& p, unsigned long request, void* arg)
{
    // Valid only for the requests that carry one byte; the others cast arg again to an int or a
    // ppdev_frob_struct.
    auto* byte = static_cast<unsigned char*>(arg);
    switch (request) {
    case PPWDATA: Write(p, 0, *byte); return 0;
    case PPRDATA: *byte = Read(p, 0); return 0;
    case PPRSTATUS: *byte = Read(p, 1); return 0;
    case PPRCONTROL:
        // From the soft copy: the port is not read.
        *byte = p.control & kControlLines;
        return 0;
    case PPWCONTROL:
        // parport_pc drives only the four lines, and takes bit 5 as an old way
        // of asking for the reverse direction (never for forward).
        if (*byte & kControlReverse)
            SetDirection(p, true);
        // The mask leaves bit 5 alone, so a direction set just above survives. With control at
        // 0x0C, PPWCONTROL of 0x21 writes 0x2C and then 0x21.
        FrobControl(p, kControlLines, *byte & kControlLines);
        return 0;
    case PPFCONTROL: {
        const auto* frob = static_cast<const ppdev_frob_struct*>(arg);
        // Unlike PPWCONTROL, this can also switch back to forward, when the mask has bit 5 and the
        // value does not.
        if (frob->mask & kControlReverse)
            SetDirection(p, frob->val & kControlReverse);
        FrobControl(p, frob->mask & kControlLines, frob->val & kControlLines);
        return 0;
    }
    case PPDATADIR: SetDirection(p, *static_cast<int*>(arg) != 0); return 0;
    case PPNEGOT: {
        const int mode = *static_cast<int*>(arg);
        // Nothing is written to the port in this case, yet the journal still gets "lines".
        if (mode == p.mode || mode == IEEE1284_MODE_COMPAT) {
            p.mode = mode;
            return 0;
        }
        // The extensibility request on the data lines, then the handshake's
        // first control step; the module never answers it, and the kernel gives
        // up with the lines back as they were.
        Write(p, 0, static_cast<uint8_t>(mode));
        // From 0x0C these two steps write 0x06 and then 0x0C. The port's mode stays unchanged.
        FrobControl(p, PARPORT_CONTROL_SELECT | PARPORT_CONTROL_AUTOFD, PARPORT_CONTROL_AUTOFD);
        FrobControl(p, PARPORT_CONTROL_SELECT | PARPORT_CONTROL_AUTOFD, PARPORT_CONTROL_SELECT);
        return EIO;
    }
    default: ADD_FAILURE() << "the fake does not serve request " << std::hex << request; return EINVAL;
    }
}

void FakePpdev::Unregister(Descriptor& d, Port& p)
{
    if (!d.registered)
        return;
    d.registered = false;
    --p.registered;
    if (d.exclusive)
        p.registeredExclusive = false;
}

// Descriptors keep their claimed and registered flags; raising the generation is what makes them
// unusable. Queued failures and another owner's hold stay on the port.
void FakePpdev::Pull(Port& p)
{
    p.present = false;
    p.pullArmed = false;
    ++p.generation;
    p.registered = 0;
    p.registeredExclusive = false;
    p.claimedBy = -1;
}

void FakePpdev::Note(Port& p, const std::string& entry, int error)
{
    // Only the last entry is compared, so a refused call between two line requests splits them
    // into two "lines" entries.
    if (error)
        p.journal.push_back(entry + " -> " + ErrorName(error));
    else if (entry != "lines" || p.journal.empty() || p.journal.back() != "lines")
        p.journal.push_back(entry);
}

void FakePpdev::Write(Port& p, int offset, uint8_t value, bool onBehalf)
{
    const auto port = static_cast<uint16_t>(p.base + offset);
    if (onBehalf)
        p.trace->Out(port, value);
    else
        p.device->Out(port, value);
}

uint8_t FakePpdev::Read(Port& p, int offset)
{
    return p.trace->In(static_cast<uint16_t>(p.base + offset));
}

void FakePpdev::FrobControl(Port& p, uint8_t mask, uint8_t value)
{
    // The value is XORed in, so a value bit outside the mask toggles its line instead of being
    // ignored: control 0x0C with mask 0x01 and value 0x05 becomes 0x09. Bit 4 is always dropped.
    p.control = static_cast<uint8_t>(((p.control & ~mask) ^ value) & kControlWritable);
    Write(p, 2, p.control);
}

void FakePpdev::SetDirection(Port& p, bool reverse)
{
    FrobControl(p, kControlReverse, reverse ? kControlReverse : 0);
}

void FakePpdev::FailOpen(int index, int error)
{
    ports_.at(index).openError = error;
}

void FakePpdev::FailNext(int index, unsigned long request, int error)
{
    // One failure is held per request code, so a second call before the first is used replaces it.
    ports_.at(index).failNext[request] = error;
}

bool FakePpdev::TakeByOther(int index, bool exclusive)
{
    Port& p = ports_.at(index);
    // Registrations count here, not open descriptors: a port that is open but was never claimed
    // can still be taken exclusively.
    if (p.registeredExclusive || (exclusive && p.registered > 0))
        return false;
    p.other = exclusive ? Other::Exclusive : Other::Shared;
    return true;
}

void FakePpdev::FreeFromOther(int index)
{
    ports_.at(index).other = Other::None;
}

void FakePpdev::PullAfter(int index, uint64_t requests, int error)
{
    Port& p = ports_.at(index);
    p.pullError = error;
    // Arming with 0 would wait for the next line request; pulling here makes the node vanish at
    // once. The error must be stored before this.
    if (requests == 0) {
        Pull(p);
        return;
    }
    p.pullArmed = true;
    p.pullCountdown = requests;
}

void FakePpdev::Plug(int index)
{
    // The generation is left alone, as Pull already raised it, so old descriptors stay dead. An
    // error set with FailOpen still applies after replugging.
    Port& p = ports_.at(index);
    p.present = true;
    p.pullArmed = false;
    p.control = 0;
    p.mode = IEEE1284_MODE_COMPAT;
}

} // namespace velora::test
