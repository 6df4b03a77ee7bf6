// SPDX-License-Identifier: GPL-3.0-or-later
//
// Flash49fxx (algorithm 40) and Flash49fxx16 (41). A unit is written up to 25
// times, each followed by up to 20 reads (with gang sockets, sweeps over every
// socket) until it reads back; an erase is polled every 100 ms in bit 7 on every
// socket and shows the elapsed time, since it reports no progress.
//
// The single-cycle parts of Flash49fxx (Variant above 0) keep a software data
// protection that a sequence of seven reads switches (Flash49fxxToggleSequence):
// program and erase passes switch it off first; Variant 1 switches it on again
// however the pass ends, later variants leave it off. The read strobes of that
// sequence move the address registers, so each pass loads the whole address of
// its first unit itself.
#include "algorithms/memory/boot_block_flash.h"

#include "algorithms/common/frame.h"
#include "algorithms/memory/flash_bus.h"
#include "buffer/step_handlers.h"
#include "buffer/step_state.h"
#include "core/config_options.h"
#include "core/window_interface.h"
#include "device/device_record.h"
#include "link/link_state.h"
#include "link/registers.h"
#include "link/supply.h"

#include <cstdint>

namespace velora {

namespace {

using namespace flash;

void DelayMs(uint32_t ms)
{
    Link.DelayMsOp(ms);
}

// Control patterns of the flash49 and flash49-16 images.
constexpr int kLinesIdle = 0x93;
constexpr int kLinesBeforeVcc16 = 0x92;
constexpr int kLinesWrite = 0x9D;
constexpr int kLinesReadStrobe = 0x9F;
constexpr int kLinesRead = 0x9B;
constexpr int kLinesSequenceStrobe = 0x87;
constexpr int kLinesSequenceEnd = 0x97;
constexpr int kModeIdle = 0x00;
constexpr int kModeReadStep = 0x01;
constexpr int kPlainCycles = 0x04;
constexpr int kUnlockCycles = 0x08;
// The level PrepareSocket is given, whatever the Vcc switched on.
constexpr int kPrepareLevel = 33;

constexpr int kUnitTries = 25;
constexpr int kPolls = 20;
constexpr int kErasePolls = 100;

// clang-format off
constexpr uint16_t Flash49fxxToggleSequence[] = {0x1823, 0x1820, 0x1822, 0x0418, 0x041B, 0x0419, 0x041A};
// clang-format on
constexpr uint16_t kProtectOn = 0x040A;

struct BootBlockMember {
    UnitWidth width;
};
constexpr BootBlockMember kFlash49fxx = {UnitWidth::Byte};
constexpr BootBlockMember kFlash49fxx16 = {UnitWidth::Word};

bool Words(const BootBlockMember& m)
{
    return m.width == UnitWidth::Word;
}

bool SingleCycle(const BootBlockMember& m)
{
    return !Words(m) && Device.Variant != 0;
}

void Flash49fxxPowerDown(int vcc)
{
    WriteReg(FlashBus::kControlPattern, kLinesIdle);
    WriteReg(FlashBus::kSocketMask, kNoSocket);
    SwitchVcc(kOff, vcc);
    ConnectGround(kOff);
    ResetProgrammer();
}

auto Flash49fxxPowerUp(const BootBlockMember& m, int mode)
{
    const int vcc = ModeVcc(mode);
    PrepareSocket(0, kPrepareLevel);
    SetVoltages(0, 0, 0, 0);
    ConnectGround(kOn);
    DelayMs(100);
    LoadAddress(Config.ChipStart);
    WriteReg(FlashBus::kSocketMask, kNoSocket);
    WriteReg(FlashBus::kControlPattern, Words(m) ? kLinesBeforeVcc16 : kLinesIdle);
    WriteReg(FlashBus::kEngineMode, kModeIdle);
    WriteReg(FlashBus::kUnlockMode, kPlainCycles);
    SwitchVcc(kOn, vcc);
    DelayMs(100);
    if (Words(m))
        WriteReg(FlashBus::kControlPattern, kLinesIdle);
    return PowerScope(Flash49fxxPowerDown, vcc);
}

void Flash49fxxToggleProtect(int on)
{
    for (uint16_t address : Flash49fxxToggleSequence) {
        if (on && address == Flash49fxxToggleSequence[6])
            address = kProtectOn;
        WriteReg(FlashBus::kAddressLow, Bits(address, 0));
        WriteReg(FlashBus::kAddressMid, Bits(address, 8));
        WriteReg(FlashBus::kControlPattern, kLinesSequenceStrobe);
        WriteReg(FlashBus::kControlPattern, kLinesSequenceEnd);
    }
}

// Switches the protection of a Variant 1 part on again when it goes out of scope
// (declared after the power scope: before the power-down).
struct ProtectAgain {
    bool due;
    ~ProtectAgain()
    {
        if (due)
            Flash49fxxToggleProtect(1);
    }
};

void BusCycle(uint32_t address, int data)
{
    WriteReg(FlashBus::kAddressLow, Bits(address, 0));
    WriteReg(FlashBus::kAddressMid, Bits(address, 8));
    WriteReg(FlashBus::kDataLow, data);
}

void Flash49fxxRead(const BootBlockMember& m)
{
    WriteReg(FlashBus::kControlPattern, kLinesReadStrobe);
    Step.ChipData = ReadReg(FlashBus::kDataLow);
    if (Words(m))
        Step.ChipData += 256 * ReadReg(FlashBus::kDataHigh);
    WriteReg(FlashBus::kControlPattern, kLinesWrite);
}

void Flash49fxxWriteUnit(const BootBlockMember& m)
{
    const auto value = static_cast<uint32_t>(Step.BufferData);
    if (SingleCycle(m)) {
        WriteReg(FlashBus::kDataLow, 0x10);
        WriteReg(FlashBus::kDataLow, Bits(value, 0));
        return;
    }
    for (const int byte : {0xAA, 0x55, 0xA0})
        WriteReg(FlashBus::kDataLow, byte);
    if (Words(m))
        WriteReg(FlashBus::kDataHigh, Bits(value, 8));
    WriteReg(FlashBus::kDataLow, Bits(value, 0));
}

// Without gang sockets the unit must read back whole; with them every socket
// must read it back (Flash49fxx16 compares bit 7 only).
bool Flash49fxxPollData(const BootBlockMember& m)
{
    if (Config.GangSize == 0) {
        return RetryUntilRight(kPolls, [&m] {
            Flash49fxxRead(m);
            return Step.ChipData == Step.BufferData;
        });
    }
    const int32_t compare = Words(m) ? 0x80 : 0xFFFF;
    return RetryUntilRight(kPolls, [&] {
        bool all = true;
        ForEachGangSocket([&](int) {
            Flash49fxxRead(m);
            all = all && ((Step.ChipData ^ Step.BufferData) & compare) == 0;
        });
        return all;
    });
}

int Flash49fxxProgramUnit(const BootBlockMember& m, uint32_t a)
{
    if (Step.BufferData == (Words(m) ? 0xFFFF : 0xFF))
        return 1;
    WriteReg(FlashBus::kAddressLow, Bits(a, 0));
    return RetryUntilRight(kUnitTries,
                           [&m] {
                               Flash49fxxWriteUnit(m);
                               return Flash49fxxPollData(m);
                           })
               ? 1
               : -1;
}

template <UnitWidth Width>
int ProgramUnits(const BootBlockMember& m)
{
    return ProgramPass<Width>([&m](uint32_t a, bool first) {
        UpperAddress(a, first);
        return Flash49fxxProgramUnit(m, a);
    });
}

int Flash49fxxProgramEngine(const BootBlockMember& m)
{
    const auto power = Flash49fxxPowerUp(m, ModeProgram);
    WriteReg(FlashBus::kSocketMask, kAllSockets);
    if (SingleCycle(m))
        Flash49fxxToggleProtect(0);
    else
        WriteReg(FlashBus::kUnlockMode, kUnlockCycles);
    const ProtectAgain again{SingleCycle(m) && Device.Variant == 1};
    WriteReg(FlashBus::kControlPattern, kLinesWrite);
    return Words(m) ? ProgramUnits<UnitWidth::Word>(m) : ProgramUnits<UnitWidth::Byte>(m);
}

int Flash49fxxRunEngine(const BootBlockMember& m, int mode)
{
    const auto power = Flash49fxxPowerUp(m, ModeRead);
    SelectStepSocket();
    WriteReg(FlashBus::kControlPattern, kLinesRead);
    WriteReg(FlashBus::kEngineMode, kModeReadStep);
    auto read = [&m](uint32_t a, bool) {
        if ((a & 0xFFFF) == 0)
            WriteReg(FlashBus::kAddressHigh, Bits(a, 16));
        Step.ChipData = ReadReg(FlashBus::kDataLow);
        if (Words(m))
            Step.ChipData += 256 * ReadReg(FlashBus::kDataHigh);
    };
    return Words(m) ? ReadPass<UnitWidth::Word>(mode, read) : ReadPass<UnitWidth::Byte>(mode, read);
}

void Flash49fxxSixCycles(int last)
{
    BusCycle(0x5555, 0xAA);
    BusCycle(0x2AAA, 0x55);
    BusCycle(0x5555, 0x80);
    BusCycle(0x5555, 0xAA);
    BusCycle(0x2AAA, 0x55);
    BusCycle(0x5555, last);
}

// Not stopped by a break: the wait shows the elapsed time instead of progress.
int Flash49fxxWaitErase(const BootBlockMember& m)
{
    for (int n = 0; n < kErasePolls; ++n) {
        ShowElapsedTime(n);
        DelayMs(100);
        bool all = true;
        ForEachGangSocket([&](int) {
            Flash49fxxRead(m);
            all = all && (Step.ChipData & 0x80);
        });
        if (all)
            return 1;
    }
    return -1;
}

int Flash49fxxEraseEngine(const BootBlockMember& m)
{
    const auto power = Flash49fxxPowerUp(m, ModeProgram);
    WriteReg(FlashBus::kSocketMask, kAllSockets);
    // A protected part refuses the erase, and the bit-7 poll would then find an
    // unerased cell that happens to read 1: every single-cycle part is switched
    // out of its protection first, and only Variant 1 is protected again.
    if (SingleCycle(m))
        Flash49fxxToggleProtect(0);
    const ProtectAgain again{SingleCycle(m) && Device.Variant == 1};
    WriteReg(FlashBus::kControlPattern, kLinesWrite);
    if (SingleCycle(m)) {
        BusCycle(0x0000, 0x30);
        BusCycle(0x0000, 0x30);
    } else {
        Flash49fxxSixCycles(0x10);
    }
    return Flash49fxxWaitErase(m);
}

void LockBootBlock(const BootBlockMember& m)
{
    const auto power = Flash49fxxPowerUp(m, ModeProgram);
    WriteReg(FlashBus::kSocketMask, kAllSockets);
    WriteReg(FlashBus::kControlPattern, kLinesWrite);
    Flash49fxxSixCycles(0x40);
    DelayMs(1000);
}

void ReadBootLock(const BootBlockMember& m)
{
    const auto power = Flash49fxxPowerUp(m, ModeProgram);
    WriteReg(FlashBus::kSocketMask, kAllSockets);
    WriteReg(FlashBus::kControlPattern, kLinesWrite);
    BusCycle(0x5555, 0xAA);
    BusCycle(0x2AAA, 0x55);
    BusCycle(0x5555, 0x90);
    if (Words(m)) {
        WriteReg(FlashBus::kAddressMid, 0x00);
        WriteReg(FlashBus::kAddressHigh, 0x00);
        for (const int address : {0, 1, 2}) {
            WriteReg(FlashBus::kAddressLow, address);
            Flash49fxxRead(m);
        }
    } else {
        WriteReg(FlashBus::kAddressLow, 0x02);
        WriteReg(FlashBus::kAddressMid, 0x00);
        WriteReg(FlashBus::kAddressHigh, 0x00);
        Flash49fxxRead(m);
    }
    const int32_t status = Step.ChipData;
    BusCycle(0x0000, 0xF0);
    Step.ChipData = status;
}

constexpr RunEntry Flash49fxxRun = MemberRun<Flash49fxxRunEngine, kFlash49fxx>;
constexpr StepEntry Flash49fxxProgram = MemberStep<Flash49fxxProgramEngine, kFlash49fxx>;
constexpr StepEntry Flash49fxxErase = MemberStep<Flash49fxxEraseEngine, kFlash49fxx>;
constexpr RunEntry Flash49fxx16Run = MemberRun<Flash49fxxRunEngine, kFlash49fxx16>;
constexpr StepEntry Flash49fxx16Program = MemberStep<Flash49fxxProgramEngine, kFlash49fxx16>;
constexpr StepEntry Flash49fxx16Erase = MemberStep<Flash49fxxEraseEngine, kFlash49fxx16>;

int Flash49fxxOption()
{
    ShowOpt49fxx();
    return 1;
}

} // namespace

void Flash49fxxLockBootBlock()
{
    LockBootBlock(kFlash49fxx);
}

void Flash49fxx16LockBootBlock()
{
    LockBootBlock(kFlash49fxx16);
}

void Flash49fxxReadBootLock()
{
    ReadBootLock(kFlash49fxx);
}

void Flash49fxx16ReadBootLock()
{
    ReadBootLock(kFlash49fxx16);
}

void ShowOpt49fxx()
{
    Window().ShowOptionDialog(kOpt49fxxForm);
}

// clang-format off
const FamilyModule Flash49fxxModule = {
    .Tag = "Flash49fxx", .Run = Flash49fxxRun, .Program = Flash49fxxProgram, .Erase = Flash49fxxErase,
    .Secure = nullptr, .OptionName = "Flash49fxxOption", .Option = Flash49fxxOption,
};
const FamilyModule Flash49fxx16Module = {
    .Tag = "Flash49fxx16", .Run = Flash49fxx16Run, .Program = Flash49fxx16Program, .Erase = Flash49fxx16Erase,
    .Secure = nullptr, .OptionName = "Flash49fxx16Option", .Option = Flash49fxxOption,
};
// clang-format on

} // namespace velora
