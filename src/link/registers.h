// SPDX-License-Identifier: GPL-3.0-or-later
//
// The register protocol of the programmer module: 32 eight-bit registers written
// with three-byte frames on the data port and read back a nibble at a time on
// status bits 3-6. Registers 0-12 mean what the loaded FPGA image makes of them;
// 13-31 are the board's own, and while RegBank has BankUpper set, 16-31 address a
// second bank of addressable latches (Vcc, ground and dedicated-Vcc switches,
// supply flags, socket pass indicators).
#pragma once

#include <cstdint>

namespace velora {

enum ProgrammerRegister : uint8_t {
    RegAddressLow = 0,
    RegAddressMid = 1,
    RegAddressHigh = 2,
    RegSocketMask = 3,
    RegControlLines = 4,
    RegMode = 5,
    RegDataLow = 6,
    RegDataHigh = 7,
    RegEngineCount = 8,
    RegMcuData = 9,
    RegMcuDataHigh = 10,
    RegMcuDataTop = 11,
    RegFifo = 12,
    RegControl = 13,
    RegBank = 15,
    // normal bank
    RegTimerScale = 16,
    RegTimerCount = 17,
    RegDacValue = 18,
    RegTimerPrescale = 19,
    RegSupplyLatch = 25,
    RegVppSwitchBase = 26,
    // upper bank
    RegVccSwitchBase = 16,
    RegGroundSwitchBase = 22,
    RegDedicatedVcc = 28,
    RegSupplyFlags = 29,
    RegSocketPass = 30,
    RegUpperSpare = 31,
};

// RegControl bits.
inline constexpr uint8_t CtlDacSelectMask = 0x03;
inline constexpr uint8_t CtlBiasOn = 0x04;
inline constexpr uint8_t CtlBiasPullDown = 0x08;
inline constexpr uint8_t CtlIdEepromDi = 0x10;
inline constexpr uint8_t CtlIdEepromCs = 0x20;
inline constexpr uint8_t CtlIdEepromClk = 0x40;
inline constexpr uint8_t CtlStrobe = 0x80;

// RegBank bits.
inline constexpr uint8_t BankClockSelectMask = 0x03;
inline constexpr uint8_t BankUpper = 0x80;

// Status-register bits.
inline constexpr uint8_t StatusNibbleMask = 0x78;
inline constexpr uint8_t StatusTimerDone = 0x80;

// Data-port frame values.
inline constexpr uint8_t PortPhaseAddress = 0x40;
inline constexpr uint8_t PortPhaseHigh = 0x20;
inline constexpr uint8_t PortReadHigh = 0x30;
inline constexpr uint8_t PortReadLow = 0x10;

/// Latch encoding of register 25 and the upper bank: (state << 3) | latch.
constexpr uint8_t LatchValue(int latch, bool on)
{
    return static_cast<uint8_t>((on ? 0x08 : 0x00) | (latch & 0x07));
}

inline constexpr int PortAddressTable[4] = {0x378, 0x378, 0x3BC, 0x278};
inline constexpr int PortCandidates[3] = {0x378, 0x3BC, 0x278};

/// Status and control register addresses of the configured port.
uint16_t DataPort();
uint16_t StatusPort();
uint16_t ControlPort();

/// Writes a programmer register: only bits 0-4 of reg and 0-7 of value are sent.
/// Meets the lost-module check at most every kWriteCheckInterval port accesses
/// (link/module_check.h); sends nothing once the link is lost.
void WriteReg(int reg, int value);
/// The write frame alone, sent whatever the link: for the programmer's reset,
/// and for the end of a configuration download, which the download's own
/// check follows.
void SendRegister(int reg, int value);
/// Reads a programmer register, 0-255.
int ReadReg(int reg);

/// Sets latch `latch` (0-7) of upper-bank register `reg` (16-31), then returns to
/// the normal bank with the clock-select bits of the shadow.
void SetUpperLatch(int reg, int latch, int on);

/// Writes RegControl from the shadow, then again with the strobe bit set.
void LatchControl();

/// Puts every switch, latch, DAC and register of the module into its idle state.
/// Sent whether or not the link is lost (a module whose timer stopped still
/// takes it), after a lost link preceded by SwitchOffProgrammingVoltage.
void ResetProgrammer();

/// Opens every programming-voltage switch and sets every rail to code 0 (the
/// programming rails first), in the normal bank: what comes before
/// ResetProgrammer (which opens the Vcc switches first, register by register)
/// on a module that may have been left with its socket powered, so that no pin
/// keeps a programming level once the part's supply pin is opened. Sent whether
/// or not the link is lost.
void SwitchOffProgrammingVoltage();

/// Takes the socket down from whatever state an entry has left it in: the
/// programming levels first, then the programmer's reset, as detection does.
/// For a wait of unknown length in the middle of an operation (a message box);
/// the entry's own power-down and the driver's reset that follow it then find
/// the socket off.
void SwitchSocketOff();

/// ClockSelect as the hardware takes it: a configuration file may hold any value,
/// and anything outside 0-2 runs the timer at the default clock 1.
int EffectiveClockSelect();

} // namespace velora
