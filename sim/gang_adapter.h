// SPDX-License-Identifier: GPL-3.0-or-later
//
// The gang adapter: a board of up to eight sockets that plugs onto the 48-pin
// socket. It reports itself through two sense lines, which the images of gang
// devices present on register 1 bits 0-1; it takes its power from the dedicated
// Vcc switch of socket pin 44 (latch 2 of upper-bank register 28); its pass lamps
// are the latches of upper-bank register 30 (socket i = latch i), and the single
// socket's lamp is latch 7 of register 29. Each gang socket holds its own chip, so
// every socket can carry a different fault; which sockets an access reaches is
// the image's business (the EPROM images' socket mask, active low).
//
// The gang sockets are wired in parallel to the 48-pin socket: a chip in gang
// socket i sees the supplies and levels of the socket pins it would sit on,
// centred, while the adapter is powered (nothing while it is not). Their data
// lines reach the programmer only through the images that serve gang devices;
// where a read picks several sockets, a line they drive both ways reads as the
// odd ones out drive it (BusImage::ReadCycle), so no socket hides behind the
// others.
#pragma once

#include "sim/sim_chip.h"

#include <array>
#include <cstdint>
#include <memory>

namespace velora::sim {

class SimModule;

class SimGangAdapter {
public:
    static constexpr int kMaxSockets = 8;

    explicit SimGangAdapter(SimModule& module) : module_(module) {}

    /// Knobs: whether the adapter is fitted, and the sense code it then shows
    /// (1 for the adapter the program knows).
    bool fitted = false;
    uint8_t fittedSenseCode = 1;

    /// The sense lines: 0 with no adapter.
    uint8_t SenseCode() const { return fitted ? static_cast<uint8_t>(fittedSenseCode & 3) : 0; }
    bool Powered() const;
    bool SocketPassLit(int socket) const;
    bool SinglePassLit() const;

    /// A chip in gang socket 0-7 (replacing any there); null removes it.
    SimChip* Insert(int socket, std::unique_ptr<SimChip> chip);
    SimChip* Chip(int socket) const;

    /// Lets every gang chip see the settled socket (the socket calls this after
    /// each settle).
    void Sense();

private:
    SimModule& module_;
    std::array<std::unique_ptr<SimChip>, kMaxSockets> chips_;
};

} // namespace velora::sim
