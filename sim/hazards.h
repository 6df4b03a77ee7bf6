// SPDX-License-Identifier: GPL-3.0-or-later
//
// The hazard record of the simulated socket: conditions that would harm a chip or
// the programmer on real hardware. Tests expect or forbid them. A condition
// counts once it has lasted its kind's minimum time in virtual time, so the few
// microseconds between two register writes of a correct sequence (ResetProgrammer
// opens the Vcc latches before the Vpp switches) are not taken for a fault, while
// a programming voltage left on a chip without Vcc is.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace velora::sim {

enum class HazardKind : uint8_t {
    SupplyShort,   // two supplies (or a supply and ground) of different voltage on one pin
    VppWithoutVcc, // a programming voltage while the chip (or the socket) has no Vcc
    Contention,    // a driver against a supply, or two drivers at opposite levels
    OverVoltage,   // a chip pin above its rating
    // A supply switch closed onto a pin of a chip that takes its supplies at
    // fixed pins (a standard logic IC) other than the pin of that supply:
    // ground or Vcc on a signal pin, Vcc on a ground pin, ground on a Vcc pin.
    MisplacedSupply,
};
inline constexpr int kHazardKinds = 5;

const char* HazardName(HazardKind kind);

struct Hazard {
    HazardKind kind;
    int pin; // socket pin
    uint64_t startNs;
    int32_t mv; // the pin's voltage when it was recorded
};

class HazardLog {
public:
    /// Minimum duration of each kind (indexed by HazardKind) before it is recorded.
    std::array<uint64_t, kHazardKinds> minimumNs = {0, 1'000'000, 20'000, 0, 0};

    /// An evaluation of the settled socket: Begin, Note each condition that holds,
    /// End. Conditions not noted since Begin have ended. End returns how many
    /// hazards it recorded.
    void Begin(uint64_t nowNs);
    void Note(HazardKind kind, int pin, int32_t mv);
    int End();

    /// Every hazard recorded so far, conditions still holding included once they
    /// have lasted their minimum by `nowNs`.
    const std::vector<Hazard>& Records(uint64_t nowNs);
    void Clear();
    /// One line per hazard, for test messages.
    std::string Describe() const;

private:
    struct Track {
        bool active = false;
        bool noted = false;
        bool recorded = false;
        uint64_t sinceNs = 0;
        int32_t mv = 0;
    };
    void RecordIfDue(HazardKind kind, int pin, Track& t, uint64_t nowNs);

    std::array<std::array<Track, 49>, kHazardKinds> tracks_{};
    // Tracks now active: with none (a socket without hazards, nearly always)
    // an evaluation need not visit them.
    int active_ = 0;
    std::vector<Hazard> records_;
    uint64_t nowNs_ = 0;
};

} // namespace velora::sim
