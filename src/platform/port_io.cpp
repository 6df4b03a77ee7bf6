// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/port_io.h"

#include "core/config_options.h"
#include "core/log.h"

#include <cstdlib>
#include <ctime>

namespace velora {

namespace {

// What an empty port address reads: the status lines float high, and bit 7 (the
// inverted busy line) reads low, so a timer wait on it would never end by itself.
constexpr uint8_t kIdleStatus = 0x7F;

class IdlePort final : public PortIo {
public:
    void Out(uint16_t, uint8_t) override {}
    uint8_t In(uint16_t) override { return kIdleStatus; }
    uint64_t NowUs() override { return HostNowUs(); }
    std::string Describe() const override { return "no port"; }
};

IdlePort TheIdlePort;
PortIo* Installed = &TheIdlePort;
uint64_t Accesses = 0;
PortLostHandler LostHandler = nullptr;

// Reads with `read` until a read shows a bit of `mask` or differs from the first,
// at most `maxReads` times.
template <typename Read>
PollResult PollBy(Read read, uint8_t mask, uint32_t maxReads)
{
    PollResult result;
    while (result.Reads < maxReads) {
        const uint8_t value = read();
        if (result.Reads++ == 0)
            result.First = value;
        result.Last = value;
        if ((value & mask) != 0 || value != result.First)
            break;
    }
    return result;
}

} // namespace

PollResult PortIo::Poll(uint16_t port, uint8_t mask, uint32_t maxReads)
{
    return PollBy([this, port] { return In(port); }, mask, maxReads);
}

bool ParsePortBackend(const std::string& text, PortBackend& out)
{
    if (text == "sim")
        out = PortBackend::Simulated;
    else if (text == "ppdev")
        out = PortBackend::Ppdev;
    else if (text == "direct")
        out = PortBackend::Direct;
    else
        return false;
    return true;
}

const char* PortBackendName(PortBackend backend)
{
    switch (backend) {
    case PortBackend::Simulated: return "sim";
    case PortBackend::Ppdev: return "ppdev";
    case PortBackend::Direct: return "direct";
    }
    return "sim";
}

PortBackend ChoosePortBackend(const std::string& commandLineValue)
{
    PortBackend backend = PortBackend::Simulated;
    if (!commandLineValue.empty() && ParsePortBackend(commandLineValue, backend))
        return backend;
    if (const char* env = std::getenv("VELORA_PORT"); env && ParsePortBackend(env, backend))
        return backend;
    return PortBackend::Simulated;
}

void InstallPort(PortIo* port)
{
    Installed = port ? port : &TheIdlePort;
}

PortIo& CurrentPort()
{
    return *Installed;
}

void SetPortLostHandler(PortLostHandler handler)
{
    LostHandler = handler;
}

void ReportPortLost(const std::string& reason)
{
    if (LostHandler)
        LostHandler(reason);
    else
        LogMessage("%s", reason.c_str());
}

void SpinLoop(int32_t iterations)
{
    // volatile keeps the optimiser from removing the loop: its length is the
    // delay a slow port or cable needs between accesses.
    volatile int32_t counter = 0;
    while (counter < iterations)
        counter = counter + 1;
}

void PortDelay()
{
    if (Config.PortDelayCount > 0)
        SpinLoop(Config.PortDelayCount);
}

void PortOut(uint16_t port, uint8_t value)
{
    ++Accesses;
    Installed->Out(port, value);
    PortDelay();
}

uint8_t PortIn(uint16_t port)
{
    ++Accesses;
    const uint8_t value = Installed->In(port);
    PortDelay();
    return value;
}

PollResult PortPoll(uint16_t port, uint8_t mask, uint32_t maxReads)
{
    // A port delay follows every read, so the reads go one by one.
    if (Config.PortDelayCount > 0)
        return PollBy([port] { return PortIn(port); }, mask, maxReads);
    const PollResult result = Installed->Poll(port, mask, maxReads);
    Accesses += result.Reads;
    return result;
}

uint64_t PortAccesses()
{
    return Accesses;
}

uint64_t HostNowUs()
{
    timespec ts{};
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return static_cast<uint64_t>(ts.tv_sec) * 1'000'000u + static_cast<uint64_t>(ts.tv_nsec) / 1000u;
}

} // namespace velora
