// SPDX-License-Identifier: GPL-3.0-or-later
//
// What the serial-row PLD modules (the GAL-type members with a signature row, the
// 16V8/20V8 types with an ID byte, the 20RA10 type without one) share: the
// shape of their private state and the register patterns of the serial line that
// several members drive the same way. Each member keeps its own tables, state
// and entries in its own file; the members told on one model share that model's
// inner operations, parameterised by a member description.
#pragma once

#include "algorithms/common/frame.h"

#include <array>
#include <cstdint>
#include <span>

namespace velora {

/// Fuse-position tables mark a position without a fuse by a value above the range.
inline constexpr uint32_t NoFuse = 30000;

/// The private state of one GAL-type member with a signature row.
struct GalMemberState {
    /// The signature as read: bit i is bit (i mod 8) of value i / 8.
    std::array<int32_t, 17> GalPes{};
    /// Which shift order of the architecture row (16V8/20V8 members only).
    int32_t ArchOrder = 0;
    int32_t ChosenVpp = 0;   // 0.1 V
    int32_t ChosenPulse = 0; // DelayMsOp units
    // The 6001-type member's further parameters from its signature.
    int32_t EraseTime = 0; // DelayMsOp units
    int32_t ReadVpp = 0;   // 0.1 V
};

/// The private state of one ID-byte member.
struct IdByteState {
    int32_t IdByteValue = 0;
    int32_t ProgramLevel = 0; // 0.1 V
    int32_t ReadLevel = 0;    // 0.1 V
};

// Signature bytes used by the acceptance rules.
inline constexpr int PesAlgorithmCodeByte = 1;
inline constexpr int PesDeviceCodeByte = 2;
inline constexpr int PesManufacturerCodeByte = 3;

/// Clears the signature of a member before it is read.
void ClearGalPes(GalMemberState& state);
/// Stores signature bit `i` (ignored beyond the member's `values` bytes).
void StoreGalPesBit(GalMemberState& state, int values, int i, int bit);
/// Signature bit `i` as stored.
int GalPesBit(const GalMemberState& state, int i);

/// One bit through the serial input on register 1 (data on bit 1, clock on bit
/// 0): a 1 writes 2, 3, 2, 0 and a 0 writes 0, 1, 0. Any value but 0 counts as 1.
void GalClockBit(int bit);
/// Register 2 = before, register 4 = 5, the pulse, register 4 = 1, register 2 =
/// after.
void GalProgramPulse(int regBefore, int regAfter, int width);
/// The load strobe on register 2.
void GalLoadStrobe(int low, int high);

/// One step of a register sequence; a step on GalDelayMs waits value ms.
struct GalRegWrite {
    int8_t Reg;
    int16_t Value;
};
inline constexpr int8_t GalDelayMs = -1;
void RunGalRegSequence(std::span<const GalRegWrite> steps);

/// Whether `value` is one of `list`.
bool GalListHas(std::span<const uint8_t> list, int value);

/// The end of a signature check: when `checkResult` is -1, " Incorrect device
/// ID" in the log, and the step fails as one that names no unit (no fuse was
/// compared), through FailWithoutUnit; nothing otherwise. The codes are the
/// signature read, kept for the callers' symmetry.
/// \returns checkResult.
int PrintGalSignature(int checkResult, int algorithmCode, int deviceCode, int manufacturerCode);

/// The power-up start of the members on the Vpp-even rail: PrepareSocket (pull-up,
/// prepareVcc), SetVoltages (0, 50, 0, 0), ground, 100 ms, register 4 = 2, Vcc
/// at switchVcc, register 4 = 3, register 2 = reg2.
void GalPowerOn(int prepareVcc, int switchVcc, int reg2);

/// The power-down of those members: register 4 = 3, register 1 = 0, register 2
/// = reg2, [register 1 = 1], Vpp back to 5.0 V and off, [register 0 = 0],
/// register 2 = 0, Vcc off, register 4 = 2, 100 us, and the chip left grounded.
struct GalPowerDownSteps {
    int VppPin;
    int Reg2;
    bool ClockHigh; // register 1 = 1 after register 2
    bool ClearReg0; // register 0 = 0 after the Vpp switch
};
void GalPowerOff(const GalPowerDownSteps& steps, int vcc);

/// The operation Vcc of a power-up: 5.0 V for programming (and Vccp, kept in
/// 0.01 V, set to 5.00 V, as the PLD entries carry no Vccp of their own), else
/// the step's Vcc.
int GalOperationVcc(int mode);

/// The power scope of the members that power down with GalPowerOff: it keeps the
/// operation Vcc of `mode` (GalOperationVcc, chosen here) for the power-down.
inline auto GalPowerScope(const GalPowerDownSteps& steps, int mode)
{
    return PowerScope([steps](int vcc) { GalPowerOff(steps, vcc); }, GalOperationVcc(mode));
}

} // namespace velora
