// SPDX-License-Identifier: GPL-3.0-or-later
//
// Gal20V8 (algorithm 220): the 24-pin member of the Gal16V8 model, with 40 array
// rows, its UES row at address 40, its programming voltage on socket pin 14, its
// own voltage and pulse tables, and only the device codes 32 and 58.
#include "algorithms/logic/gal16v8.h"
#include "device/pal_type_state.h"

namespace velora {

namespace {

// clang-format off
// Programming voltage (0.1 V) and pulse width (DelayMsOp units) by the
// signature's algorithm code 0-5: manufacturer 8Fh, then the others.
constexpr int16_t Gal20V8VppTable[2][6] = {
    {157, 157, 165, 155, 150, 140},
    {157, 157, 165, 145, 140, 140},
};
constexpr int16_t Gal20V8PulseTable[2][6] = {
    { 90,  90,  15,  15,  50,  10},
    { 80,  80,  10,  40,  80,  10},
};
// clang-format on

// The architecture row in shift order, position 0 first, for the two orders.
constexpr uint16_t Gal20V8ArchFuseTable[2][82] = {
    // order 0 (device code 32): 2640-2671, 2560-2563, 2705, 2632-2639, 2704,
    // 2564-2567, 2672-2703
    {2640, 2641, 2642, 2643, 2644, 2645, 2646, 2647, 2648, 2649, 2650, 2651, 2652, 2653, 2654, 2655, 2656,
     2657, 2658, 2659, 2660, 2661, 2662, 2663, 2664, 2665, 2666, 2667, 2668, 2669, 2670, 2671, 2560, 2561,
     2562, 2563, 2705, 2632, 2633, 2634, 2635, 2636, 2637, 2638, 2639, 2704, 2564, 2565, 2566, 2567, 2672,
     2673, 2674, 2675, 2676, 2677, 2678, 2679, 2680, 2681, 2682, 2683, 2684, 2685, 2686, 2687, 2688, 2689,
     2690, 2691, 2692, 2693, 2694, 2695, 2696, 2697, 2698, 2699, 2700, 2701, 2702, 2703},
    // order 1 (device code 58): 2560-2563, 2705, 2632-2635, 2640-2703, 2636-2639,
    // 2704, 2564-2567
    {2560, 2561, 2562, 2563, 2705, 2632, 2633, 2634, 2635, 2640, 2641, 2642, 2643, 2644, 2645, 2646, 2647,
     2648, 2649, 2650, 2651, 2652, 2653, 2654, 2655, 2656, 2657, 2658, 2659, 2660, 2661, 2662, 2663, 2664,
     2665, 2666, 2667, 2668, 2669, 2670, 2671, 2672, 2673, 2674, 2675, 2676, 2677, 2678, 2679, 2680, 2681,
     2682, 2683, 2684, 2685, 2686, 2687, 2688, 2689, 2690, 2691, 2692, 2693, 2694, 2695, 2696, 2697, 2698,
     2699, 2700, 2701, 2702, 2703, 2636, 2637, 2638, 2639, 2704, 2564, 2565, 2566, 2567},
};

bool Gal20V8AcceptDevice(int deviceCode, int32_t* order)
{
    if (deviceCode == 32)
        *order = 0;
    else if (deviceCode == 58)
        *order = 1;
    else
        return false;
    return true;
}

GalMemberState Gal20V8State;

// clang-format off
constexpr GalRowMember kGal20V8 = {
    .ArrayRows     = 40,
    .UesAddress    = 40,
    .UesFuseBase   = 2568,
    .VppPin        = 14,
    .VppTable      = Gal20V8VppTable,
    .PulseTable    = Gal20V8PulseTable,
    .ArchFuseTable = Gal20V8ArchFuseTable,
    .AcceptDevice  = Gal20V8AcceptDevice,
    .State         = &Gal20V8State,
};
// clang-format on

} // namespace

const GalRowMember& Gal20V8Member()
{
    return kGal20V8;
}

constexpr RunEntry Gal20V8Run = MemberRun<GalRowRun, kGal20V8>;
constexpr StepEntry Gal20V8Program = MemberStep<GalRowProgram, kGal20V8>;
constexpr StepEntry Gal20V8Erase = MemberStep<GalRowErase, kGal20V8>;
constexpr StepEntry Gal20V8Secure = MemberStep<GalRowSecure, kGal20V8>;

const FamilyModule Gal20V8Family = {
    .Tag = "Gal20V8",
    .Run = Gal20V8Run,
    .Program = Gal20V8Program,
    .Erase = Gal20V8Erase,
    .Secure = Gal20V8Secure,
    .OptionName = "PalType20V8Option",
    .Option = PalType20V8Option,
    .ResetState = ResetPrivateState<Gal20V8State>,
    .Facts = {.EraseCheckFuses = 2560, .PalTypeList = 1},
};

} // namespace velora
