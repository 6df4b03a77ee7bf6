// SPDX-License-Identifier: GPL-3.0-or-later
//
// At89C5x (algorithm 105): the 40-pin AT89C5x-type flash microcontrollers. The
// address goes to registers 0 and 1 for every byte, the mode code to register 2;
// a write strobe on ALE/PROG starts the chip's self-timed write, whose end the
// chip shows on its ready line, and every written byte is read back once.
//
// The third signature byte tells the programming voltage: FFh marks a 12 V
// part, which Variant 0 raises the Vpp pin to Vpp for around each write and for
// the erase; any other value a 5 V part, written with its Vpp pin left alone.
// Variant 1 holds Vpp from power-up to power-down, and writes its lock bits as
// one byte that it reads back.
#include "algorithms/common/frame.h"
#include "algorithms/mcu/flash_mcu.h"
#include "algorithms/mcu/flash_mcu_common.h"
#include "algorithms/mcu/flash_mcu_registers.h"
#include "buffer/step_handlers.h"
#include "buffer/step_state.h"
#include "core/log.h"
#include "device/device_record.h"
#include "link/link_state.h"
#include "link/registers.h"
#include "link/supply.h"

#include <algorithm>
#include <array>

namespace velora {

namespace {

using Reg = At89C5xRegisters;

// clang-format off
// Mode codes of register 2.
constexpr int CodeCode      = 0x0E; // program and read code
constexpr int CodeSignature = 0x02;
constexpr int CodeErase     = 0x01;
constexpr int CodeLockBit1  = 0x0F;
constexpr int CodeLockBit2  = 0x03; // Variant 1: read the lock bits
constexpr int CodeLockBit3  = 0x07; // Variant 1: write the lock byte

// Lines (register 4) and engine (register 5) values.
constexpr int LinesIdle     = 0x43;
constexpr int LinesStrobe   = 0x03;
constexpr int EngineOff     = 0x08;
constexpr int EngineRead    = 0x1E;
constexpr int EngineWrite   = 0x16;

// Variant 1: the lock byte of each protect level (bits 7-5 low program lock
// bits 1-3); the byte read back in mode 03h has lock bits 2 and 3 in bits 1 and
// 0, 1 while erased, so it matches the level's bits 7-5 shifted down by 5.
constexpr uint8_t LockBytes[3] = {0x7F, 0x3F, 0x1F};
// clang-format on

constexpr int SignatureAddress = 0x30;
constexpr int SignatureBytes = 3;
constexpr int RestLevel = 50; // 5.0 V

struct At89C5xPins {
    int Vpp;
    int Ground; // PSEN, grounded for the programming mode
};

At89C5xPins Pins()
{
    return {Mcu51FlashVppPin(), Device.AdapterCode == 'R' ? 34 : 33};
}

/// The signature bytes the entry's power-up read: byte 2 decides the
/// programming voltage of the entry's writes and erase.
struct At89C5xState {
    std::array<uint8_t, 3> Signature{};
};

At89C5xState At89C5x;

std::array<uint8_t, 3>& Signature()
{
    return At89C5x.Signature;
}

void ResetAt89C5xState()
{
    ResetPrivateState<At89C5x>();
    ResetFlashMcuSettings();
}

bool VppPerWrite()
{
    return Signature()[2] == 0xFF && Device.Variant == 0;
}

void At89C5xPowerDown(int vcc)
{
    if (Device.Variant == 1)
        SwitchSupply(DacVppOdd, Pins().Vpp, 0, RestLevel);
    Link.DelayUsOp(50);
    SwitchVcc(0, vcc);
    ResetProgrammer();
}

int At89C5xCheckId(bool quiet)
{
    WriteReg(Reg::Mode, CodeSignature);
    WriteReg(Reg::Outputs, 0xFE);
    for (int i = 0; i < SignatureBytes; ++i) {
        WriteReg(Reg::AddressLow, SignatureAddress + i);
        Link.DelayUsOp(100);
        Signature()[static_cast<size_t>(i)] = static_cast<uint8_t>(ReadReg(Reg::Data));
    }
    WriteReg(Reg::Outputs, 0xFF);
    if (Signature()[0] == Device.ManufacturerCode && Signature()[1] == Device.DeviceCode)
        return 1;
    if (!quiet)
        return FailWithoutUnit(" Incorrect device ID.");
    return -1;
}

/// Powers up for `mode` and reads the signature; `id` gets the check's result.
auto At89C5xPowerUp(int mode, bool quiet, int& id)
{
    const At89C5xPins pins = Pins();
    const int vcc = ModeVcc(mode);
    PrepareSocket(1, vcc);
    ConnectGround(1);
    SetVoltages(0, 0, 0, 0);
    WriteReg(Reg::Outputs, 0xFF);
    WriteReg(Reg::Lines, LinesIdle);
    WriteReg(Reg::Engine, EngineOff);
    SwitchGroundPin(pins.Ground, 1);
    Link.DelayMsOp(100);
    SwitchVcc(1, vcc);
    WriteReg(Reg::Engine, EngineRead);
    Link.DelayMsOp(10);
    PowerScope power(At89C5xPowerDown, vcc);
    if (Device.Variant == 1)
        SwitchSupply(DacVppOdd, pins.Vpp, 1, DeviceVpp());
    id = At89C5xCheckId(quiet);
    return power;
}

void At89C5xReadByte()
{
    WriteReg(Reg::Outputs, 0xFE);
    Step.ChipData = ReadReg(Reg::Data);
    WriteReg(Reg::Outputs, 0xFF);
}

/// The ALE/PROG strobe, `hold` waiting while it is low, with the Vpp pin at Vpp
/// around it where the part takes Vpp for each write.
template <typename Hold>
void At89C5xStrobe(Hold&& hold)
{
    const int vppPin = Pins().Vpp;
    const bool vpp = VppPerWrite();
    if (vpp)
        SwitchSupply(DacVppOdd, vppPin, 1, DeviceVpp());
    WriteReg(Reg::Lines, LinesStrobe);
    hold();
    WriteReg(Reg::Lines, LinesIdle);
    if (vpp)
        SwitchSupply(DacVppOdd, vppPin, 0, RestLevel);
}

/// One strobe with the byte already in register 9 and the mode in register 2,
/// then the wait for the ready line.
int At89C5xWriteByte()
{
    WriteReg(Reg::Engine, EngineWrite);
    At89C5xStrobe([] { Link.DelayUsOp(10); });
    WriteReg(Reg::Engine, EngineRead);
    return WaitReadyLine(Reg::Ready);
}

void WriteAddress(uint32_t address)
{
    WriteReg(Reg::AddressHigh, (address >> 8) & 0xFF);
    WriteReg(Reg::AddressLow, address & 0xFF);
}

} // namespace

int At89C5xProgram()
{
    int id = 0;
    const auto power = At89C5xPowerUp(ModeProgram, false, id);
    if (id != 1)
        return -1;
    WriteReg(Reg::Mode, CodeCode);
    return ProgramPass(
        [](uint32_t address, bool) {
            WriteAddress(address);
            WriteReg(Reg::Data, Step.BufferData);
            if (Step.BufferData == 0xFF)
                return 1;
            // The read-back also runs after a write that never got ready, so that
            // the failure report shows what the chip holds.
            const int written = At89C5xWriteByte();
            At89C5xReadByte();
            return written == 1 && Step.ChipData == Step.BufferData ? 1 : -1;
        },
        1);
}

int At89C5xRun(int mode)
{
    int id = 0;
    const auto power = At89C5xPowerUp(ModeRead, false, id);
    if (id != 1)
        return -1;
    WriteReg(Reg::Mode, CodeCode);
    return ReadPass(mode, [](uint32_t address, bool) {
        WriteAddress(address);
        At89C5xReadByte();
    });
}

int At89C5xErase()
{
    // The erase runs whatever the signature says, and says nothing about it; it
    // then reads the array back.
    int id = 0;
    const auto power = At89C5xPowerUp(ModeProgram, true, id);
    WriteReg(Reg::Mode, CodeErase);
    WriteReg(Reg::Outputs, 0x00);
    At89C5xStrobe([] { Link.DelayMsOp(10); });
    WriteReg(Reg::Outputs, 0xFF);
    // The erase is good only when the array reads erased: a part that did not
    // take the strobe, or an empty socket, is no success.
    WriteReg(Reg::Mode, CodeCode);
    for (uint32_t a = 0; a < Device.DeviceSize; ++a) {
        if (Link.LinkLost)
            return -1;
        WriteAddress(a);
        At89C5xReadByte();
        if (Step.ChipData != 0xFF)
            return -1;
    }
    return 1;
}

int At89C5xSecure()
{
    int id = 0;
    const auto power = At89C5xPowerUp(ModeProgram, false, id);
    if (id != 1)
        return -1;
    const int protect = FlashMcuSettings.At89C5xProtect;
    Step.BufferData = 0xFF;
    // A lock write that never gets ready did not take: the part is not secured.
    if (Device.Variant == 0) {
        WriteReg(Reg::Data, 0xFF);
        WriteReg(Reg::Mode, CodeLockBit1);
        WriteReg(Reg::Outputs, 0xFF);
        if (At89C5xWriteByte() != 1)
            return -1;
        if (protect != 0) {
            WriteReg(Reg::Mode, CodeLockBit2);
            if (At89C5xWriteByte() != 1)
                return -1;
        }
        if (protect == 2) {
            WriteReg(Reg::Mode, CodeLockBit3);
            WriteReg(Reg::Outputs, 0x00);
            if (At89C5xWriteByte() != 1)
                return -1;
        }
        return 1;
    }
    Step.BufferData = LockBytes[std::clamp(protect, 0, 2)];
    WriteReg(Reg::Data, Step.BufferData);
    WriteReg(Reg::Mode, CodeLockBit3);
    WriteReg(Reg::Outputs, 0x00);
    const int written = At89C5xWriteByte();
    WriteReg(Reg::Mode, CodeLockBit2);
    WriteReg(Reg::Outputs, 0xFF);
    Link.DelayUsOp(10);
    Step.ChipData = ReadReg(Reg::Data);
    return written == 1 && (Step.ChipData & 0x03) == ((Step.BufferData >> 5) & 0x07) ? 1 : -1;
}

const FamilyModule At89C5xModule = {
    .Tag = "At89C5x",
    .Run = At89C5xRun,
    .Program = At89C5xProgram,
    .Erase = At89C5xErase,
    .Secure = At89C5xSecure,
    .OptionName = "At89C5xOption",
    .Option = At89C5xOption,
    .ResetState = ResetAt89C5xState,
};

} // namespace velora
