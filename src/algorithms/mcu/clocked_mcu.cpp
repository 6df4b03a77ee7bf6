// SPDX-License-Identifier: GPL-3.0-or-later
//
// ClockedMcu (algorithm 171). The module loads a bit pattern or a clock count
// into the engine's registers, lets it run and waits for its busy flag. A run
// is at most 256 clocks of the engine (a few hundred microseconds); an engine
// still busy after 1000 reads of its flag (5000 port accesses, far past any run)
// has stopped: the pass ends with -1, and the log says whether the module no
// longer answers or its engine stays busy. Once a run has failed, no further run
// is waited for until the next power-up. Programming a byte is 156 bursts of 24
// clocks with the programming voltage on, then a read-back; up to 25 tries.
//
// The loop address lives in the module's state: it keeps its value between
// entries, and the security write sends the address the last pass left there.
// Every power-down waits 500 ms after the programmer's reset.
#include "algorithms/mcu/clocked_mcu.h"

#include "algorithms/common/frame.h"
#include "buffer/step_state.h"
#include "device/device_record.h"
#include "core/log.h"
#include "link/link_state.h"
#include "link/module_check.h"
#include "link/registers.h"
#include "link/supply.h"

namespace velora {

namespace {

/// The clk-engine image's registers.
struct Reg {
    /// The engine function: 00h address, 08h data, 0Dh read, 0Eh program; at
    /// power-up the chip's mode.
    static constexpr int Function = 0;
    /// A clock count minus 1; writing it starts the engine.
    static constexpr int Count = 1;
    /// Written: the bits to shift; read: the bits collected, bit 7 busy.
    static constexpr int Shift = 3;
    static constexpr int Control = 4;
};

constexpr int FunctionAddress = 0x00;
constexpr int FunctionData = 0x08;
constexpr int FunctionRead = 0x0D;
constexpr int FunctionProgram = 0x0E;
constexpr int ModeNormal = 6;
constexpr int ModeSecureCheck = 5;
constexpr int ModeSecureWrite = 4;
constexpr int ControlIdle = 0x05;
constexpr int ControlShift = 0x01;
constexpr int ControlLatch = 0x03;
constexpr int ControlOff = 0x00;
constexpr uint8_t Busy = 0x80;
constexpr uint8_t SecurityBit = 0x20;
constexpr int BusyReads = 1000;
constexpr int ProgramTries = 25;
constexpr int ProgramBursts = 156;
constexpr int RestLevel = 50;

struct ClockedMcuState {
    /// The loop address, kept between entries (0 before any pass).
    uint32_t ClockedMcuAddress = 0;
    /// Set when a run of the engine did not end since the last power-up.
    bool EngineFailed = false;
};

ClockedMcuState ClockedMcuPrivate;

/// Starts a run of n clocks and waits for its end. A run that never ends marks
/// the engine failed, once, with the line that says why: the module's own check
/// for a lost module first (a pulled cable reads busy too), else the engine.
void ClockedMcuClock(int n)
{
    if (ClockedMcuPrivate.EngineFailed || Link.LinkLost)
        return;
    WriteReg(Reg::Count, n - 1);
    for (int i = 0; i < BusyReads; ++i)
        if ((ReadReg(Reg::Shift) & Busy) == 0)
            return;
    ClockedMcuPrivate.EngineFailed = true;
    if (CheckModuleAnswers())
        LogMessage(" The clock engine stays busy: the chip was not reached.");
}

/// Whether every engine run since the power-up ended and the module answers.
bool ClockedMcuEngineOk()
{
    return !ClockedMcuPrivate.EngineFailed && !Link.LinkLost;
}

void ClockedMcuSendAddress(uint32_t a)
{
    WriteReg(Reg::Control, ControlShift);
    WriteReg(Reg::Function, FunctionAddress);
    WriteReg(Reg::Shift, (a >> 5) & 0xFF);
    ClockedMcuClock(8);
    WriteReg(Reg::Shift, a & 0xFF);
    ClockedMcuClock(8);
}

void ClockedMcuSendData(int d)
{
    WriteReg(Reg::Function, FunctionData);
    WriteReg(Reg::Shift, (d >> 4) & 0xFF);
    ClockedMcuClock(8);
    WriteReg(Reg::Shift, d & 0xFF);
    ClockedMcuClock(8);
    WriteReg(Reg::Control, ControlLatch);
    ClockedMcuClock(16);
}

void ClockedMcuReadData()
{
    WriteReg(Reg::Function, FunctionRead);
    ClockedMcuClock(37);
    Step.ChipData = ReadReg(Reg::Shift) << 4;
    ClockedMcuClock(8);
    Step.ChipData = (Step.ChipData | (ReadReg(Reg::Shift) & 0x0F)) & 0xFF;
    ClockedMcuClock(3);
}

void ClockedMcuPowerDown(int vcc)
{
    WriteReg(Reg::Control, ControlIdle);
    SwitchVpp(0, RestLevel);
    SwitchVcc(0, vcc);
    WriteReg(Reg::Control, ControlOff);
    ResetProgrammer();
    Link.DelayMsOp(500);
}

auto ClockedMcuPower(int mode, int function)
{
    Step.ProgressInterval = 16;
    ClockedMcuPrivate.EngineFailed = false;
    const int vcc = ModeVcc(mode);
    PrepareSocket(1, vcc);
    ConnectGround(1);
    SetVoltages(0, 0, 0, 0);
    WriteReg(Reg::Function, function);
    WriteReg(Reg::Count, 0x00);
    WriteReg(Reg::Control, ControlIdle);
    SwitchVcc(1, vcc);
    ClockedMcuClock(12);
    SwitchVpp(1, DeviceVpp());
    WriteReg(Reg::Control, ControlShift);
    ClockedMcuClock(13);
    Link.DelayMsOp(10);
    return PowerScope(ClockedMcuPowerDown, vcc);
}

/// One try: the address, the data, 156 bursts of 24 clocks, the read-back.
bool ClockedMcuTry(int r)
{
    ClockedMcuSendAddress(ClockedMcuPrivate.ClockedMcuAddress);
    ClockedMcuSendData(r);
    WriteReg(Reg::Function, FunctionProgram);
    for (int i = 0; i < ProgramBursts; ++i)
        ClockedMcuClock(24);
    ClockedMcuReadData();
    return ClockedMcuEngineOk() && Step.ChipData == r;
}

/// BufferData is sent bit-reversed and holds the reversed byte from then on;
/// every try sends the same byte.
int ClockedMcuProgramByte()
{
    Step.BufferData = ReverseBits(static_cast<uint8_t>(Step.BufferData));
    // A try whose engine runs failed ends the tries: the rest could not reach the
    // chip either.
    for (int n = 0; n < ProgramTries && ClockedMcuEngineOk(); ++n)
        if (ClockedMcuTry(Step.BufferData))
            return 1;
    return -1;
}

int ClockedMcuProgram()
{
    const auto power = ClockedMcuPower(ModeProgram, ModeNormal);
    return ProgramPass([](uint32_t address, bool) {
        ClockedMcuPrivate.ClockedMcuAddress = address;
        if (!ClockedMcuEngineOk())
            return -1;
        return Step.BufferData == 0xFF ? 1 : ClockedMcuProgramByte();
    });
}

int ClockedMcuRun(int mode)
{
    const auto power = ClockedMcuPower(ModeRead, ModeNormal);
    // A byte that an engine run never collected is not stored or compared.
    return AddressPass([mode](uint32_t address, bool) {
        ClockedMcuPrivate.ClockedMcuAddress = address;
        ClockedMcuSendAddress(address);
        ClockedMcuSendData(0xFF);
        ClockedMcuReadData();
        Step.ChipData = ReverseBits(static_cast<uint8_t>(Step.ChipData));
        return ClockedMcuEngineOk() && StepByte(mode) == 1 && MovePageForNextUnit(mode, address) ? 1 : -1;
    });
}

/// One try of the byte program sequence in the security-write mode (its result
/// does not matter), then the security check: 1 when bit 5 of the engine's
/// read-out is clear.
int ClockedMcuSecure()
{
    {
        const auto power = ClockedMcuPower(ModeProgram, ModeSecureWrite);
        Step.BufferData = 0xFF;
        ClockedMcuTry(Step.BufferData);
        if (!ClockedMcuEngineOk())
            return -1;
    }
    const auto power = ClockedMcuPower(ModeProgram, ModeSecureCheck);
    WriteReg(Reg::Function, FunctionRead);
    ClockedMcuClock(24);
    const int s = ReadReg(Reg::Shift) & SecurityBit;
    ClockedMcuClock(24);
    return ClockedMcuEngineOk() && s == 0 ? 1 : -1;
}

} // namespace

const FamilyModule ClockedMcuModule = {
    .Tag = "ClockedMcu",
    .Run = ClockedMcuRun,
    .Program = ClockedMcuProgram,
    .Erase = nullptr,
    .Secure = ClockedMcuSecure,
    .OptionName = nullptr,
    .Option = nullptr,
    .ResetState = ResetPrivateState<ClockedMcuPrivate>,
};

} // namespace velora
