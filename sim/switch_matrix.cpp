// SPDX-License-Identifier: GPL-3.0-or-later
//
// Rails: a Vpp switch takes the Vpp-odd rail on odd pins and the Vpp-even rail on
// even pins; a Vcc switch the Vcc-odd or Vcc-even rail likewise; a dedicated Vcc
// switch the dedicated stage above the Vcc-even rail; the algorithm-110 routing
// latches the Vpp-odd rail.
#include "sim/switch_matrix.h"

#include "link/registers.h"
#include "sim/rails.h"
#include "sim/sim_module.h"

namespace velora::sim {

// clang-format off
constexpr PinSwitchRow kPinSwitchRows[48] = {
    // pin  Vpp reg/mask  Vcc reg/latch  ground reg/latch  flag ground  dedicated  Vpp route
    { 1,  26, 0x80,   16, 4,     22, 6,     -1,          -1,         -1},
    { 2,  27, 0x80,   17, 3,     22, 0,     -1,          -1,         -1},
    { 3,  26, 0x40,   16, 5,     22, 2,     -1,          -1,         -1},
    { 4,  27, 0x40,   17, 2,     22, 4,     -1,          -1,         -1},
    { 5,  26, 0x20,   16, 7,     23, 6,     -1,          -1,         -1},
    { 6,  27, 0x20,   17, 0,     23, 0,     -1,          -1,         -1},
    { 7,  26, 0x10,   16, 6,     23, 2,     -1,          -1,         -1},
    { 8,  27, 0x10,   17, 1,     23, 4,     -1,          -1,         -1},
    { 9,  26, 0x08,   16, 1,     24, 6,     -1,          -1,         -1},
    {10,  27, 0x08,   17, 6,     24, 0,     -1,          -1,         -1},
    {11,  26, 0x04,   16, 0,     24, 2,     -1,          -1,         -1},
    {12,  27, 0x04,   17, 7,     24, 4,     -1,          -1,         -1},
    {13,  26, 0x02,   16, 2,     25, 6,     -1,          -1,         -1},
    {14,  27, 0x02,   17, 5,     25, 0,     -1,          -1,         -1},
    {15,  26, 0x01,   16, 3,     25, 2,      5,          -1,         -1},
    {16,  27, 0x01,   17, 4,     25, 4,     -1,          -1,         -1},
    {17,  28, 0x80,   20, 3,     26, 6,     -1,          -1,         -1},
    {18,  29, 0x80,   19, 3,     26, 0,     -1,          -1,         -1},
    {19,  28, 0x40,   20, 2,     26, 2,     -1,          -1,          0},
    {20,  29, 0x40,   19, 2,     26, 4,     -1,          -1,         -1},
    {21,  28, 0x20,   20, 0,     27, 6,     -1,          -1,         -1},
    {22,  29, 0x20,   19, 0,     27, 0,     -1,          -1,         -1},
    {23,  28, 0x10,   20, 1,     27, 2,     -1,          -1,         -1},
    {24,  29, 0x10,   19, 1,     27, 4,      2,          -1,          1},
    {25,  28, 0x08,   20, 6,     27, 5,     -1,           4,         -1},
    {26,  29, 0x08,   19, 6,     27, 3,     -1,          -1,         -1},
    {27,  28, 0x04,   20, 7,     27, 1,     -1,          -1,         -1},
    {28,  29, 0x04,   19, 7,     27, 7,     -1,           7,         -1},
    {29,  28, 0x02,   20, 5,     26, 5,     -1,          -1,         -1},
    {30,  29, 0x02,   19, 5,     26, 3,     -1,          -1,         -1},
    {31,  28, 0x01,   20, 4,     26, 1,     -1,          -1,         -1},
    {32,  29, 0x01,   19, 4,     26, 7,     -1,          -1,         -1},
    {33,  30, 0x80,   18, 3,     25, 5,     -1,          -1,         -1},
    {34,  31, 0x80,   21, 3,     25, 3,      6,           5,         -1},
    {35,  30, 0x40,   18, 2,     25, 1,     -1,          -1,         -1},
    {36,  31, 0x40,   21, 2,     25, 7,     -1,           6,         -1},
    {37,  30, 0x20,   18, 0,     24, 5,     -1,          -1,         -1},
    {38,  31, 0x20,   21, 0,     24, 3,     -1,           3,         -1},
    {39,  30, 0x10,   18, 1,     24, 1,     -1,          -1,         -1},
    {40,  31, 0x10,   21, 1,     24, 7,     -1,           0,         -1},
    {41,  30, 0x08,   18, 6,     23, 5,     -1,          -1,         -1},
    {42,  31, 0x08,   21, 6,     23, 3,     -1,          -1,         -1},
    {43,  30, 0x04,   18, 7,     23, 1,     -1,          -1,         -1},
    {44,  31, 0x04,   21, 7,     23, 7,     -1,           2,         -1},
    {45,  30, 0x02,   18, 5,     22, 5,     -1,          -1,         -1},
    {46,  31, 0x02,   21, 5,     22, 3,     -1,          -1,         -1},
    {47,  30, 0x01,   18, 4,     22, 1,     -1,          -1,         -1},
    {48,  31, 0x01,   21, 4,     22, 7,     -1,           1,         -1},
};
// clang-format on

PinSwitches ClosedSwitches(const SimModule& module, int pin)
{
    // All flags start false, so a pin outside 1 to 48 reports every switch open without touching
    // the table.
    PinSwitches s;
    if (pin < 1 || pin > 48)
        return s;
    // Row n - 1 must describe pin n: the table is indexed by position and its pin column is not
    // checked here.
    const PinSwitchRow& row = kPinSwitchRows[pin - 1];
    // Vpp switches are single bits of normal-bank registers, not latches. Pin 19 tests mask 40h of
    // register 28, pin 20 the same mask of register 29.
    s.vpp = module.NormalRegister(row.vppReg) & row.vppMask;
    // Latch numbers follow the wiring, not the pin order: pins 1, 3 and 5 use latches 4, 5 and 7
    // of register 16.
    s.vcc = module.UpperLatch(row.vccReg, row.vccLatch);
    // Registers 26 and 27 appear in both the ground and the Vpp columns but lie in different
    // banks, so the two accessors are not interchangeable.
    s.ground = module.UpperLatch(row.groundReg, row.groundLatch);
    // A latch of -1 means the pin has no such switch; testing it first keeps a negative number
    // from reaching UpperLatch. Only pins 15, 24 and 34 have this second ground.
    s.flagGround = row.flagGroundLatch >= 0 && module.UpperLatch(RegSupplyFlags, row.flagGroundLatch);
    s.dedicatedVcc = row.dedicatedLatch >= 0 && module.UpperLatch(RegDedicatedVcc, row.dedicatedLatch);
    // Only pins 19 and 24 have a route. Its latches 0 and 1 share the register with the flag
    // grounds, which use 2, 5 and 6.
    s.routedVpp = row.vppRouteLatch >= 0 && module.UpperLatch(RegSupplyFlags, row.vppRouteLatch);
    return s;
}

// Each closed switch adds its own entry, so conflicting or equal rails on one pin stay visible to
// the caller instead of being merged. The caller provides the array, and no bound is checked while
// writing; six entries cover every branch below.
int SupplyTaps(const SimModule& module, int pin, SupplyTap* taps)
{
    const PinSwitches s = ClosedSwitches(module, pin);
    const SimRails& rails = module.Rails();
    // Parity is that of the socket pin, not of the chip's package pin.
    const bool odd = pin % 2 != 0;
    int n = 0;
    if (s.vpp)
        taps[n++] = {SupplyKind::Vpp, rails.Millivolts(odd ? RailVppOdd : RailVppEven)};
    // The route takes the odd rail whatever the pin's parity. With both Vpp switches closed, pin
    // 24 gets the even rail and then the odd one, while pin 19 gets the odd rail twice.
    if (s.routedVpp)
        taps[n++] = {SupplyKind::Vpp, rails.Millivolts(RailVppOdd)};
    if (s.vcc)
        taps[n++] = {SupplyKind::Vcc, rails.Millivolts(odd ? RailVccOdd : RailVccEven)};
    // There is no parity choice here: pin 25 is odd, yet it takes the same stage as the even pins
    // with a dedicated switch.
    if (s.dedicatedVcc)
        taps[n++] = {SupplyKind::DedicatedVcc, rails.DedicatedMillivolts()};
    if (s.ground)
        taps[n++] = {SupplyKind::Ground, 0};
    if (s.flagGround)
        taps[n++] = {SupplyKind::Ground, 0};
    // The result counts closed switches, not distinct rails. Entries from n onwards are left as
    // they were.
    return n;
}

} // namespace velora::sim
