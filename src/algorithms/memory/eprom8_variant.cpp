// SPDX-License-Identifier: GPL-3.0-or-later
//
// Eprom8Variant (algorithm 302): bytes through the eprom8v image, blank at 00h.
// The image takes the low address on register 0 and, by the device's Variant,
// the address bits above A7 on register 1 or through its address latch; the
// data travels through register 3, the output enable is register 4, the program
// strobe register 5 and the latch strobe register 6. Reads run at the
// programming Vcc with the programming voltage on, and every byte is pulsed,
// 00h included. Some variants blank-check at two levels with the programming
// voltage on a special pin.
#include "algorithms/common/frame.h"
#include "algorithms/memory/eprom_pulse.h"
#include "algorithms/memory/eprom_pulse_common.h"
#include "buffer/step_handlers.h"
#include "buffer/step_state.h"
#include "device/device_record.h"
#include "link/registers.h"
#include "link/supply.h"

#include <cstdint>
#include <iterator>

namespace velora {

namespace {

using namespace eprom;

// Registers of the eprom8v image.
constexpr int kRegAddressLow = 0;   // A0-A7, or the high bits for the latch
constexpr int kRegAddressMid = 1;   // A8-A15, or the bits for the latch
constexpr int kRegData = 3;         // data to program; a read cycle while the outputs are on
constexpr int kRegOutputLines = 4;  // bit 1: /OE
constexpr int kRegStrobeLines = 5;  // 05h the program strobe
constexpr int kRegAddressLatch = 6; // bit 0 falling: the latch takes registers 0 and 1
// Values of registers 4 and 5.
constexpr int kIdle = 0x03;
constexpr int kRead = 0x01;
constexpr int kPulse = 0x05;

struct EpromVariantRow {
    uint8_t SpecialBlankCheck;
    uint8_t SpecialPin;
    uint8_t HighAddressMode;
};

// clang-format off
constexpr EpromVariantRow EpromVariantTable[] = {
    // Variant   SpecialBlankCheck  SpecialPin  HighAddressMode
    /* 0 */     {1,                 30,         0},
    /* 1 */     {0,                  0,         0},
    /* 2 */     {1,                 30,         0},
    /* 3 */     {0,                  0,         0},
    /* 4 */     {0,                  0,         1},
    /* 5 */     {0,                  0,         2},
    /* 6 */     {0,                  0,         3},
};
// clang-format on
static_assert(std::size(EpromVariantTable) == 7);

const EpromVariantRow* Eprom8VariantRow()
{
    return VariantRow(EpromVariantTable, "address mode");
}

bool SpecialCheckMode(const EpromVariantRow& row, int mode)
{
    return row.SpecialBlankCheck && mode == ModeBlankCheck;
}

int SpecialPinChannel(const EpromVariantRow& row)
{
    return row.SpecialPin % 2 != 0 ? DacVppOdd : DacVppEven;
}

void Eprom8VariantPowerUp(const EpromVariantRow& row, int vcc, int mode)
{
    Step.BlankValue = 0x00;
    PowerSocket(vcc, 0);
    WriteReg(kRegOutputLines, kIdle);
    WriteReg(kRegStrobeLines, kIdle);
    if (row.HighAddressMode == 0)
        WriteReg(kRegAddressLatch, 0x01);
    SwitchVcc(kOn, vcc);
    Link.DelayMsOp(100);
    if (SpecialCheckMode(row, mode))
        SwitchSupply(SpecialPinChannel(row), row.SpecialPin, kOn, DeviceVpp());
    else
        SwitchVpp(kOn, DeviceVpp());
}

void Eprom8VariantPowerDown(const EpromVariantRow& row, int mode, int vcc)
{
    if (SpecialCheckMode(row, mode))
        SwitchSupply(SpecialPinChannel(row), row.SpecialPin, kOff, DeviceVpp());
    else
        SwitchVpp(kOff, 0);
    WriteReg(kRegStrobeLines, kIdle);
    SwitchVcc(kOff, vcc);
    ConnectGround(kOff);
}

// Powers up for `mode`; the scope powers down again.
auto Eprom8VariantPower(const EpromVariantRow& row, int mode)
{
    const int vcc = ModeVcc(mode);
    Eprom8VariantPowerUp(row, vcc, mode);
    return PowerScope([row, mode](int switchedVcc) { Eprom8VariantPowerDown(row, mode, switchedVcc); }, vcc);
}

void Eprom8VariantLatchStrobe()
{
    WriteReg(kRegAddressLatch, 0x01);
    WriteReg(kRegAddressLatch, 0x00);
}

// The address bits above A7, at each 256-byte boundary and at the pass's first
// address, then A0-A7.
void Eprom8VariantAddress(const EpromVariantRow& row, uint32_t a, bool first)
{
    if (HighByteDue(a, first)) {
        switch (row.HighAddressMode) {
        case 0: WriteReg(kRegAddressMid, Bits(a, 8)); break;
        case 1:
            WriteReg(kRegAddressLow, Bits(a, 8));
            Eprom8VariantLatchStrobe();
            break;
        case 2:
            if ((a & 0x3FFF) == 0 || first) {
                WriteReg(kRegAddressMid, Bits(a, 10));
                Eprom8VariantLatchStrobe();
            }
            WriteReg(kRegAddressMid, Bits(a, 8));
            break;
        case 3:
            if ((a & 0x3FF) == 0 || first) {
                WriteReg(kRegAddressMid, static_cast<int>(((a >> 10) & 1) << 1 | ((a >> 11) & 1)));
                Eprom8VariantLatchStrobe();
            }
            WriteReg(kRegAddressMid, Bits(a, 8));
            break;
        default: break;
        }
    }
    WriteReg(kRegAddressLow, Bits(a, 0));
}

void Eprom8VariantPulse(uint32_t width)
{
    WriteReg(kRegStrobeLines, kPulse);
    Wait(width);
}

void Eprom8VariantRead()
{
    WriteReg(kRegStrobeLines, kIdle);
    WriteReg(kRegOutputLines, kRead);
    Step.ChipData = ReadReg(kRegData);
    WriteReg(kRegOutputLines, kIdle);
}

// Every byte is pulsed, 00h included.
int Eprom8VariantProgramByte()
{
    WriteReg(kRegData, Step.BufferData);
    return PulseUntilRight(TriesUpToPulseCount(), Eprom8VariantPulse, [] {
        Eprom8VariantRead();
        return Step.ChipData == Step.BufferData;
    });
}

int Eprom8VariantProgram()
{
    const EpromVariantRow* row = Eprom8VariantRow();
    if (!row)
        return -1;
    const auto power = Eprom8VariantPower(*row, ModeProgram);
    return ProgramPass([row](uint32_t a, bool first) {
        Eprom8VariantAddress(*row, a, first);
        return Eprom8VariantProgramByte();
    });
}

// With the programming level on SpecialPin a blank byte reads FFh while the
// outputs are on and 00h (the pull-down) while they are off. The pass keeps
// BufferIndex on the address checked, as the blank-check handler does, so the
// failure report names it.
int Eprom8VariantSpecialBlankCheck(const EpromVariantRow& row)
{
    const auto power = Eprom8VariantPower(row, ModeBlankCheck);
    if (row.HighAddressMode == 0)
        WriteReg(kRegAddressLatch, 0x00);
    return AddressPass([&row](uint32_t a, bool first) {
        Eprom8VariantAddress(row, a, first);
        WriteReg(kRegOutputLines, kRead);
        const int firstRead = ReadReg(kRegData);
        WriteReg(kRegOutputLines, kIdle);
        const int secondRead = ReadReg(kRegData);
        if (firstRead != 0xFF || secondRead != 0x00) {
            Step.ChipData = firstRead != 0xFF ? firstRead : secondRead;
            return -1;
        }
        Step.BufferIndex += 1;
        return 1;
    });
}

int Eprom8VariantRun(int mode)
{
    const EpromVariantRow* row = Eprom8VariantRow();
    if (!row)
        return -1;
    if (SpecialCheckMode(*row, mode))
        return Eprom8VariantSpecialBlankCheck(*row);
    // Reads run at the programming Vcc with the programming voltage on.
    const auto power = Eprom8VariantPower(*row, ModeProgram);
    return ReadPass(mode, [row](uint32_t a, bool first) {
        Eprom8VariantAddress(*row, a, first);
        Eprom8VariantRead();
    });
}

} // namespace

const FamilyModule Eprom8VariantModule = {"Eprom8Variant", Eprom8VariantRun, Eprom8VariantProgram, nullptr, nullptr,
                                          nullptr,         nullptr};

} // namespace velora
