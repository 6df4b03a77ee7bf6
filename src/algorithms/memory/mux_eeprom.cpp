// SPDX-License-Identifier: GPL-3.0-or-later
//
// Xx8C64A (algorithm 9) and Xx8C64B (8) share one engine told apart by their
// control-line patterns. The low address byte and the data share the bus
// register 9 (the image latches the first write of a cycle as A0-A7 and takes
// the second as data), register 0 holds A8-A15. Every page, blank or not, is
// written after the unlock cycles, its end found by toggle polling or a fixed
// wait, and read back; five tries, 30 ms apart after a bad read-back.
//
// A range that starts inside a page writes a short first page up to the page
// boundary, each byte at its own offset; a read pass loads the high address
// byte at its first address.
#include "algorithms/memory/mux_eeprom.h"

#include "algorithms/common/frame.h"
#include "algorithms/memory/serial_engine.h"
#include "buffer/buffer_state.h"
#include "buffer/step_handlers.h"
#include "buffer/step_state.h"
#include "core/config_options.h"
#include "core/log.h"
#include "core/window_interface.h"
#include "device/device_record.h"
#include "link/link_state.h"
#include "link/module_check.h"
#include "link/registers.h"
#include "link/supply.h"

#include <cstdint>

namespace velora {

Xx8C64State Xx8C64;

namespace {

constexpr int kOn = 1;
constexpr int kOff = 0;

// The registers of the mux8c64a and mux8c64b images.
struct MuxBus {
    static constexpr int kAddressHigh = 0;
    static constexpr int kControlLines = 1;
    static constexpr int kPower = 4;
    static constexpr int kBus = 9;
};

constexpr int kPageTries = 5;
constexpr int kTogglePolls = 100;
constexpr uint32_t kToggleUs = 100;
constexpr uint32_t kRetryMs = 30;
constexpr int kProgramSingle = 6;
constexpr int kProgramPolling = 7;
constexpr uint32_t kProtectAddress = 0x0FF;

struct MuxMember {
    int beforeVcc;
    int idle;
    int writeLines; // around a page and the protect write; 0: not written
    int readStrobe;
    bool strobeFirst; // the read strobe before the dummy data write (Xx8C64B)
};
// clang-format off
//                                  before  idle  write  read  strobe first
constexpr MuxMember kXx8C64A = {    0xC2,   0x43, 0x61,  0xD3, false};
constexpr MuxMember kXx8C64B = {    0xC7,   0x46, 0,     0xC4, true};
// clang-format on

uint8_t Bits(uint64_t value, int shift)
{
    return static_cast<uint8_t>((value >> shift) & 0xFF);
}

void DelayMs(uint32_t ms)
{
    Link.DelayMsOp(ms);
}

void Xx8C64PowerDown(int vcc)
{
    WriteReg(MuxBus::kPower, 0);
    SwitchVcc(kOff, vcc);
    ConnectGround(kOff);
}

auto Xx8C64PowerUp(const MuxMember& m, int mode)
{
    const int vcc = ModeVcc(mode);
    PrepareSocket(0, vcc);
    SetVoltages(0, 0, 0, 0);
    ConnectGround(kOn);
    DelayMs(100);
    WriteReg(MuxBus::kAddressHigh, 0);
    WriteReg(MuxBus::kControlLines, m.beforeVcc);
    SwitchVcc(kOn, vcc);
    WriteReg(MuxBus::kPower, 1);
    DelayMs(100);
    WriteReg(MuxBus::kControlLines, m.idle);
    return PowerScope(Xx8C64PowerDown, vcc);
}

void WriteLines(const MuxMember& m, bool around)
{
    if (m.writeLines)
        WriteReg(MuxBus::kControlLines, around ? m.writeLines : m.idle);
}

void Xx8C64WriteCycle(uint32_t address, int data)
{
    WriteReg(MuxBus::kAddressHigh, Bits(address, 8));
    WriteReg(MuxBus::kBus, Bits(address, 0));
    WriteReg(MuxBus::kBus, data);
}

void Xx8C64ReadAt(const MuxMember& m, uint32_t a)
{
    WriteReg(MuxBus::kBus, Bits(a, 0));
    if (m.strobeFirst)
        WriteReg(MuxBus::kControlLines, m.readStrobe);
    WriteReg(MuxBus::kBus, 0x00);
    if (!m.strobeFirst)
        WriteReg(MuxBus::kControlLines, m.readStrobe);
    Step.ChipData = ReadReg(MuxBus::kBus);
    WriteReg(MuxBus::kControlLines, m.idle);
}

uint8_t WindowByteAfter(uint32_t units)
{
    const uint64_t i = Step.BufferIndex + uint64_t{units} * static_cast<uint32_t>(Step.AddressStep);
    return i < kWindowMoveBytes ? Buffer.BufferWindow[i] : 0xFF;
}

struct UnlockAddresses {
    uint32_t first;
    uint32_t second;
};

UnlockAddresses UnlockFor(uint32_t page)
{
    if (Device.Variant != 0)
        return {0x5555, 0x2AAA};
    return page < 0x1000 ? UnlockAddresses{0x555, 0xAAA} : UnlockAddresses{0x1555, 0x1AAA};
}

void Xx8C64WritePage(const MuxMember& m, uint32_t p, uint32_t units)
{
    const UnlockAddresses unlock = UnlockFor(p);
    WriteLines(m, true);
    Xx8C64WriteCycle(unlock.first, 0xAA);
    Xx8C64WriteCycle(unlock.second, 0x55);
    Xx8C64WriteCycle(unlock.first, 0xA0);
    WriteReg(MuxBus::kAddressHigh, Bits(p, 8));
    for (uint32_t i = 0; i < units; ++i) {
        const uint32_t at = p + i;
        if (i > 0 && (at & 0xFF) == 0)
            WriteReg(MuxBus::kAddressHigh, Bits(at, 8));
        WriteReg(MuxBus::kBus, Bits(at, 0));
        Step.BufferData = WindowByteAfter(i);
        WriteReg(MuxBus::kBus, static_cast<int>(Step.BufferData));
    }
    WriteLines(m, false);
}

bool Xx8C64Verify(const MuxMember& m, uint32_t p, uint32_t units)
{
    for (uint32_t i = 0; i < units; ++i) {
        const uint32_t at = p + i;
        if ((at & 0xFF) == 0 || i == 0)
            WriteReg(MuxBus::kAddressHigh, Bits(at, 8));
        Xx8C64ReadAt(m, at);
        if (WindowByteAfter(i) != Step.ChipData)
            return false;
    }
    return true;
}

// Reads the page's last byte until bit 6 stops toggling.
bool Xx8C64WaitToggle(const MuxMember& m, uint32_t last)
{
    Xx8C64ReadAt(m, last);
    int32_t previous = Step.ChipData;
    for (int n = 0; n < kTogglePolls; ++n) {
        Link.DelayUsOp(kToggleUs);
        Xx8C64ReadAt(m, last);
        if (((Step.ChipData ^ previous) & 0x40) == 0)
            return true;
        previous = Step.ChipData;
    }
    return false;
}

bool PollingMethod(const MuxMember& m)
{
    return &m == &kXx8C64A || Device.ProgramAlgorithm == kProgramPolling;
}

int Xx8C64ProgramPage(const MuxMember& m, uint32_t p, uint32_t units)
{
    const uint32_t last = p + units - 1;
    for (int attempt = 0; attempt < kPageTries; ++attempt) {
        Xx8C64WritePage(m, p, units);
        if (PollingMethod(m)) {
            if (!Xx8C64WaitToggle(m, last))
                continue;
        } else {
            Link.DelayPulseUsOp(static_cast<uint32_t>(Device.PulseWidth));
        }
        if (Xx8C64Verify(m, p, units))
            return 1;
        DelayMs(kRetryMs);
    }
    return -1;
}

int Xx8C64ProgramEngine(const MuxMember& m)
{
    // A B part whose ProgramAlgorithm names neither method would write nothing:
    // refused rather than counted as programmed.
    if (&m == &kXx8C64B && Device.ProgramAlgorithm != kProgramSingle && Device.ProgramAlgorithm != kProgramPolling)
        return RefuseStep(" Program algorithm %d is not supported.", Device.ProgramAlgorithm);
    if (!SerialPageSizeUsable(Device.PageSize))
        return -1;
    const auto power = Xx8C64PowerUp(m, ModeProgram);
    return ForEachSerialPage(Device.PageSize, [&m](uint32_t p, uint32_t units) {
        if ((p & 0xFF) == 0 || p == Config.ChipStart)
            WriteReg(MuxBus::kAddressHigh, Bits(p, 8));
        const auto step = static_cast<uint32_t>(Step.AddressStep);
        if (Xx8C64ProgramPage(m, p, units) != 1) {
            // The failure report names the page's last byte.
            Step.BufferIndex += (units - 1) * step;
            return -1;
        }
        Step.BufferIndex += units * step;
        return MovePageForNextUnit(ModeProgram, uint64_t{p} + units - 1) ? 1 : -1;
    });
}

int Xx8C64RunEngine(const MuxMember& m, int mode)
{
    const auto power = Xx8C64PowerUp(m, ModeRead);
    return ReadPass(mode, [&m](uint32_t a, bool first) {
        if (HighByteDue(a, first))
            WriteReg(MuxBus::kAddressHigh, Bits(a, 8));
        Xx8C64ReadAt(m, a);
    });
}

// Whether a write cycle runs after the write just sent: while the part writes,
// bit 6 differs between two reads in a row. A socket without a part, or a part
// that did not take the write, reads the same twice.
bool WriteCycleRuns(const MuxMember& m, uint32_t a)
{
    Xx8C64ReadAt(m, a);
    const int32_t first = Step.ChipData;
    Xx8C64ReadAt(m, a);
    return ((Step.ChipData ^ first) & 0x40) != 0;
}

int WriteBlockProtect(const MuxMember& m)
{
    const uint8_t mask = Xx8C64ProtectMask();
    const auto power = Xx8C64PowerUp(m, ModeProgram);
    WriteLines(m, true);
    Xx8C64WriteCycle(0x555, 0xAA);
    Xx8C64WriteCycle(0xAAA, 0x55);
    Xx8C64WriteCycle(0x555, 0xA0);
    Xx8C64WriteCycle(0x555, 0xAA);
    Xx8C64WriteCycle(0xAAA, 0xC0);
    Xx8C64WriteCycle(kProtectAddress, mask);
    WriteLines(m, false);
    // The register cannot be read back; a part whose end of write is polled
    // shows at least that it is writing. One timed by a fixed wait is not asked.
    const bool answered = !PollingMethod(m) || WriteCycleRuns(m, kProtectAddress);
    DelayMs(10);
    if (!LinkUp())
        return -1;
    if (!answered) {
        LogMessage(" The part does not answer the protect write: no write cycle follows it.");
        return -1;
    }
    return 1;
}

constexpr RunEntry Xx8C64ARun = MemberRun<Xx8C64RunEngine, kXx8C64A>;
constexpr StepEntry Xx8C64AProgram = MemberStep<Xx8C64ProgramEngine, kXx8C64A>;
constexpr RunEntry Xx8C64BRun = MemberRun<Xx8C64RunEngine, kXx8C64B>;
constexpr StepEntry Xx8C64BProgram = MemberStep<Xx8C64ProgramEngine, kXx8C64B>;

int Xx8C64Option()
{
    ShowOptXx8C64();
    return 1;
}

} // namespace

uint8_t Xx8C64ProtectMask()
{
    uint8_t mask = 0;
    for (int i = 0; i < 8; ++i)
        if (Xx8C64.Xx8C64ProtectFlags[i] != 0)
            mask |= static_cast<uint8_t>(1 << i);
    return mask;
}

int Xx8C64AWriteBlockProtect()
{
    return WriteBlockProtect(kXx8C64A);
}

int Xx8C64BWriteBlockProtect()
{
    return WriteBlockProtect(kXx8C64B);
}

void ShowOptXx8C64()
{
    Window().ShowOptionDialog(kOptXx8C64Form);
}

// clang-format off
const FamilyModule Xx8C64AModule = {
    .Tag = "Xx8C64A", .Run = Xx8C64ARun, .Program = Xx8C64AProgram, .Erase = nullptr, .Secure = nullptr,
    .OptionName = "Xx8C64AOption", .Option = Xx8C64Option, .ProgramEncryption = nullptr,
    .ResetState = ResetPrivateState<Xx8C64>,
};
const FamilyModule Xx8C64BModule = {
    .Tag = "Xx8C64B", .Run = Xx8C64BRun, .Program = Xx8C64BProgram, .Erase = nullptr, .Secure = nullptr,
    .OptionName = "Xx8C64BOption", .Option = Xx8C64Option, .ProgramEncryption = nullptr,
    .ResetState = ResetPrivateState<Xx8C64>,
};
// clang-format on

} // namespace velora
