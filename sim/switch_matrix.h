// SPDX-License-Identifier: GPL-3.0-or-later
//
// The board's switch matrix: which switch puts which rail on which socket pin.
// It is written out pin by pin as the board is wired, on purpose not computed the
// way the program computes its switch tables, so that each checks the other.
#pragma once

#include <cstdint>

namespace velora::sim {

class SimModule;

/// One socket pin's switches. Latches are of upper-bank registers; -1 = none.
struct PinSwitchRow {
    uint8_t pin;
    uint8_t vppReg; // normal-bank byte register 26-31
    uint8_t vppMask;
    uint8_t vccReg;
    uint8_t vccLatch;
    uint8_t groundReg;
    uint8_t groundLatch;
    int8_t flagGroundLatch; // second ground switch, in register 29
    int8_t dedicatedLatch;  // dedicated Vcc switch, in register 28
    int8_t vppRouteLatch;   // algorithm-110 Vpp routing, in register 29 (odd Vpp rail)
};

extern const PinSwitchRow kPinSwitchRows[48];

/// Which of a pin's switches are closed.
struct PinSwitches {
    bool vpp = false;
    bool vcc = false;
    bool ground = false;
    bool flagGround = false;
    bool dedicatedVcc = false;
    bool routedVpp = false;
    bool Any() const { return vpp || vcc || ground || flagGround || dedicatedVcc || routedVpp; }
    bool operator==(const PinSwitches&) const = default;
};

/// The switches of socket pin 1-48 as the module's registers set them.
PinSwitches ClosedSwitches(const SimModule& module, int pin);

enum class SupplyKind : uint8_t { Vpp, Vcc, DedicatedVcc, Ground };

struct SupplyTap {
    SupplyKind kind;
    int32_t mv;
};

/// The rails that closed switches put on socket pin 1-48; returns how many (at
/// most 6) were written to `taps`.
int SupplyTaps(const SimModule& module, int pin, SupplyTap* taps);

} // namespace velora::sim
