// SPDX-License-Identifier: GPL-3.0-or-later
//
// A record of what the program did to the simulated module, for tests to expect
// or forbid: raw port bytes, decoded register writes, timer runs, and (as the
// board grows) switch and rail changes, downloads and pulses. Each kind is off
// until a test enables it, since a long programming run makes millions of frames.
#pragma once

#include <cstdint>
#include <vector>

namespace velora::sim {

enum class EventKind : uint8_t {
    PortWrite,     // a: port, b: value
    PortRead,      // a: port, b: value returned
    RegisterWrite, // a: register, b: value, c: 1 when the upper bank was selected
    RegisterRead,  // a: register, b: value presented
    TimerStart,    // a: count, b: duration in ns (low 32 bits), c: high 32 bits
    SwitchChange,  // a: register, b: latch or bit, c: new state
    RailChange,    // a: DAC channel, b: code
    Download,      // a: image class index (FFFFFFFFh unknown or untagged), b: bytes decoded
    Pulse,         // a: socket pin, b: width in ns (low), c: high; a high-voltage episode on a pin
    Hazard,        // a: HazardKind, b: socket pin, c: millivolts
    Count
};

struct Event {
    uint64_t timeNs;
    EventKind kind;
    uint32_t a;
    uint32_t b;
    uint32_t c;
};

class Recorder {
public:
    void Enable(EventKind kind, bool on = true)
    {
        const uint32_t bit = 1u << static_cast<unsigned>(kind);
        mask_ = on ? (mask_ | bit) : (mask_ & ~bit);
    }
    void EnableAll() { mask_ = ~0u; }
    bool Enabled(EventKind kind) const { return mask_ & (1u << static_cast<unsigned>(kind)); }

    void Add(uint64_t timeNs, EventKind kind, uint32_t a, uint32_t b, uint32_t c = 0)
    {
        if (Enabled(kind))
            events_.push_back({timeNs, kind, a, b, c});
    }

    const std::vector<Event>& Events() const { return events_; }
    std::vector<Event> OfKind(EventKind kind) const;
    void Clear() { events_.clear(); }

private:
    uint32_t mask_ = 0;
    std::vector<Event> events_;
};

} // namespace velora::sim
