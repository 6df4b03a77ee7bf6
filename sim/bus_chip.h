// SPDX-License-Identifier: GPL-3.0-or-later
//
// A chip on a parallel bus as the bus images of the FPGA (bus_image.h) reach it:
// address lines, data lines and strobes handed over as logic values, since
// resolving every bus cycle pin by pin through the socket would only cost time.
// Its supplies and high-voltage pins still come through the socket (Sense), so a
// programming voltage on the wrong pin, a wrong level, a missing Vcc and the
// hazards are all seen as on real hardware.
//
// Three kinds of access cover the parallel memories:
//
//   HoldLines   the lines an image holds between cycles: the address, the data the
//               programmer drives and a level-sensitive strobe held active (an
//               EPROM's program strobe, whose length is the pulse width);
//   WriteCycle  one complete write strobe (/CE and /WE low, then high) with the
//               address and data set up, taken on the rising edge: what command
//               sets, page buffers and write-once cells take;
//   ReadCycle   one read (/CE and /OE low) at an address. A read may change the
//               chip (a toggle bit, a busy time that has ended).
//
// A chip implements the accesses it has; the others do nothing. Every access
// carries the virtual time, so busy times, pulse widths and page-load windows are
// measured as the chip would measure them. Address and data are the chip's own
// lines: a 16-bit part in byte mode sees A-1 as address bit 0 and eight data lines.
#pragma once

#include "sim/sim_chip.h"

#include <cstdint>

namespace velora::sim {

/// What a bus image holds on the lines between cycles.
struct BusLines {
    uint32_t address = 0;
    /// What the programmer drives onto the data lines.
    uint16_t data = 0;
    /// A level-sensitive strobe held active, such as an EPROM's program strobe.
    bool strobe = false;
    /// The chip-enable and the output-enable line held high (inactive), for the
    /// chips that take their program pulse on the chip enable itself. Images
    /// that do not drive these lines leave them low.
    bool chipEnableHigh = false;
    bool outputEnableHigh = false;
};

class BusChip : public SimChip {
public:
    using SimChip::SimChip;

    /// Data lines the chip has on the bus: 8 or 16.
    virtual int BusWidth() const = 0;

    /// The lines the image holds changed at `nowNs`.
    virtual void HoldLines(uint64_t nowNs, const BusLines& lines)
    {
        (void)nowNs;
        (void)lines;
    }
    /// One write cycle of `data` at `address`.
    virtual void WriteCycle(uint64_t nowNs, uint32_t address, uint16_t data)
    {
        (void)nowNs;
        (void)address;
        (void)data;
    }
    /// One read cycle at `address`.
    /// \returns false when the chip drives nothing (no Vcc, a pulse under way);
    /// else true with what it drives in `value`.
    virtual bool ReadCycle(uint64_t nowNs, uint32_t address, uint16_t* value) = 0;
};

} // namespace velora::sim
