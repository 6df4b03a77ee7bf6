// SPDX-License-Identifier: GPL-3.0-or-later
//
// Every entry begins with the identification, which powers the chip up and down
// on its own; the operation then enters the mode it needs (a code strobed in
// after a high-voltage ramp, or the ramp alone for EpldThreeId) and walks the
// Variant's address list: the first word of a group is its mask, then come the
// locations, FFFFh starts a new group and FFFEh ends the list. A walk also ends,
// failing, at the block's length, so a block without its end word (or one that
// did not open) is never walked past its end. Programming pulses every listed
// location once per pass and then verifies; the passes repeat until one
// verifies (10 passes, EpldWide 5).
//
// Every location a walk visits on the chip is one progress report, so the bar
// moves over the list (a program pass counts its program and verify walks as
// one) and a user break ends the walk at the next location; a stopped walk
// ends its pass and the entry, never retried.
//
// EpldWide's Variant 3 has 12-bit locations: the high nibble of each sits at
// the same offset of buffer page 1, copied into a block of the module for the
// length of an operation. Its Variant 0 leaves the locations of
// EpldExclusionList out of every walk (unless the chip answered an alternative
// product code) and out of the checksum.
#include "algorithms/logic/epld_list.h"

#include "algorithms/common/frame.h"
#include "buffer/buffer_state.h"
#include "buffer/data_buffer.h"
#include "buffer/step_handlers.h"
#include "buffer/step_state.h"
#include "core/config_options.h"
#include "core/entry_types.h"
#include "core/log.h"
#include "device/device_record.h"
#include "device/device_tables.h"
#include "device/library.h"
#include "link/link_state.h"
#include "link/registers.h"
#include "link/supply.h"

#include <algorithm>
#include <cstring>
#include <new>
#include <span>
#include <vector>

namespace velora {

namespace {

/// The registers of the "epld" image classes (sim/README.md).
struct EpldRegisters {
    static constexpr int AddressLow = 0;
    static constexpr int AddressHigh = 1;
    static constexpr int ModeCode = 2; // the entry code; EpldThreeId: 0 program, 1 read
    static constexpr int Strobes = 4;
    static constexpr int Engine = 5; // 1 and 9 program, 3 and 0Bh read, 6 and 7 while powering
    static constexpr int Data = 9;
    static constexpr int DataHigh = 10; // bits 8-11 of a 12-bit location
};
using Reg = EpldRegisters;

constexpr int kCodeProgram = 12;
constexpr int kCodeRead = 13;
constexpr int kErrorNoMemory = 25;
constexpr uint32_t kPageBytes = 0x10000;

struct EpldState {
    uint32_t GroupMask = 0;
    int EpldVcc = 50;
    int VppPin = 1;
    int AltProduct = 0;
    int ExclusionIndex = 0;
    std::vector<uint8_t> HighCopy; // EpldWide Variant 3: bits 8-11 of each location
    uint32_t BlockLength = 0;
};

EpldState EpldWideState;
EpldState EpldFiveIdState;
EpldState EpldThreeIdState;

void SetAddress(uint32_t address)
{
    WriteReg(Reg::AddressLow, static_cast<int>(address & 0xFF));
    WriteReg(Reg::AddressHigh, static_cast<int>((address >> 8) & 0xFF));
}

bool Wide12()
{
    return Device.Variant == 3;
}

/// Opens the list block of the device's Variant; false (and length 0) when it
/// does not open.
bool OpenList(EpldState& s)
{
    s.BlockLength = OpenLibrarySection(EpldListBlocks[Device.Variant]);
    return s.BlockLength != 0;
}

/// OpenList for an entry, before power-up: a block that does not open refuses
/// the entry's work.
bool OpenListForEntry(EpldState& s)
{
    if (OpenList(s))
        return true;
    RefuseStep(" Library block %d is missing", EpldListBlocks[Device.Variant]);
    return false;
}

/// Whether the device's Variant is one of the `rows` the entry's tables hold;
/// the entry's work is refused, before power-up, when it is not.
bool VariantKnown(size_t rows)
{
    if (Device.Variant < rows)
        return true;
    RefuseStep(" Variant %d is not known to this algorithm", Device.Variant);
    return false;
}

/// Walks the open list: `each(address)` for every location with the group's mask
/// in s.GroupMask; -1 from it ends the walk. 1 at the FFFEh word; -1 when the
/// block ends first.
template <typename Each>
int WalkList(EpldState& s, Each&& each)
{
    const uint32_t words = s.BlockLength / 2;
    uint32_t i = 0;
    if (i >= words)
        return -1;
    s.GroupMask = LibraryWord(i++);
    while (i < words) {
        const uint16_t word = LibraryWord(i++);
        if ((word & 0xFFFE) == 0xFFFE) {
            if (word == 0xFFFE)
                return 1;
            if (i >= words)
                return -1;
            s.GroupMask = LibraryWord(i++);
            continue;
        }
        if (each(static_cast<uint32_t>(word)) == -1)
            return -1;
    }
    return -1;
}

bool IsExcluded(EpldState& s, uint32_t address)
{
    if (s.ExclusionIndex < static_cast<int>(std::size(EpldExclusionList)) &&
        address == EpldExclusionList[s.ExclusionIndex]) {
        ++s.ExclusionIndex;
        return true;
    }
    return false;
}

/// Starts the progress of a pass of `walks` walks over the open list: one
/// report per location, `exclude` leaving out the locations of
/// EpldExclusionList as the walks do.
void StartPassProgress(EpldState& s, bool exclude, uint32_t walks)
{
    const int index = s.ExclusionIndex;
    s.ExclusionIndex = 0;
    uint32_t locations = 0;
    WalkList(s, [&](uint32_t address) {
        if (!exclude || !IsExcluded(s, address))
            ++locations;
        return 1;
    });
    s.ExclusionIndex = index;
    StartUnitProgress(locations * walks);
}

/// The high-nibble copy, all 0; false when it cannot be allocated (said).
bool AllocateHighCopy(EpldState& s)
{
    try {
        s.HighCopy.assign(kPageBytes, 0);
    } catch (const std::bad_alloc&) {
        PrintErrorMessage(kErrorNoMemory);
        return false;
    }
    return true;
}

/// Buffer pages: page 0 holds the data, page 1 the high nibbles of 12-bit
/// locations. An operation adds page 1, as 0 bytes, when the buffer lacks it.
bool CopyPage1(EpldState& s)
{
    if (!AllocateHighCopy(s))
        return false;
    uint32_t at = 0;
    const bool copied = (Buffer.PageCount >= 2 || FillBuffer(kPageBytes, 2 * kPageBytes - 2, 0) == 1) &&
                        ForEachBufferPiece(kPageBytes, 2 * kPageBytes - 1, [&](uint8_t* bytes, uint32_t n) {
                            std::memcpy(s.HighCopy.data() + at, bytes, n);
                            at += n;
                            return true;
                        }) == 1;
    // The walks take the low bytes from the window as page 0: one that still
    // holds page 1 would program and verify its bytes instead. The page move
    // has said why; nothing is switched on yet.
    const bool back = SwapToPage(0, 0) == 1;
    if (!copied || !back) {
        Step.Refused = true;
        return false;
    }
    return true;
}

/// Page 1 into the copy as the buffer holds it, for a checksum, which does not
/// grow the buffer (nor fails on a full disk): a page 1 the swap file lacks
/// counts as the 0 bytes an operation would add it with. The window may hold
/// another page afterwards. False when the copy cannot be allocated or page 1
/// cannot be read (both said).
bool CopyHeldPage1(EpldState& s)
{
    if (!AllocateHighCopy(s))
        return false;
    return Buffer.PageCount < 2 || CopyBufferBytes(kPageBytes, 2 * kPageBytes - 1, s.HighCopy.data());
}

/// The high nibbles read back into page 1, page 0 then back in the window; false
/// when a page move failed (it has said why) and the read is not all in the
/// buffer.
bool StorePage1(const EpldState& s)
{
    uint32_t at = 0;
    const int ok = ForEachBufferPiece(kPageBytes, 2 * kPageBytes - 1, [&](uint8_t* bytes, uint32_t n) {
        std::memcpy(bytes, s.HighCopy.data() + at, n);
        at += n;
        return true;
    });
    return SwapToPage(0, 0) == 1 && ok == 1;
}

uint32_t BufferValue(const EpldState& s, uint32_t address)
{
    uint32_t value = Buffer.BufferWindow[address & 0xFFFF];
    if (!s.HighCopy.empty())
        value |= static_cast<uint32_t>(s.HighCopy[address & 0xFFFF]) << 8;
    return value;
}

/// EpldCompareLocation: the location read (ChipData) against the mode.
int CompareLocation(EpldState& s, int mode, uint32_t mask)
{
    const auto chip = static_cast<uint32_t>(Step.ChipData);
    const auto address = Step.BufferIndex & 0xFFFF;
    switch (mode) {
    case ModeRead:
        Buffer.BufferWindow[address] = static_cast<uint8_t>(chip & 0xFF);
        if (!s.HighCopy.empty())
            s.HighCopy[address] = static_cast<uint8_t>(0xF0 | ((chip >> 8) & 0x0F));
        return 1;
    case ModeBlankCheck: return Step.ChipData == Step.BlankValue ? 1 : -1;
    case ModeProgram:
    case ModeVerify: return (chip & mask) == (static_cast<uint32_t>(Step.BufferData) & mask) ? 1 : -1;
    case ModeCompare: return WriteCompareStep();
    default: return 1;
    }
}

/// A location of the walk: its progress report (anything but 1 ends the walk),
/// the step globals set, then programmed or read.
template <typename Read, typename Pulse>
int VisitLocation(EpldState& s, uint32_t address, int mode, uint32_t limit, Read&& read, Pulse&& pulse)
{
    if (ReportProgress(address) != 1)
        return -1;
    SetAddress(address);
    Step.BufferIndex = address;
    Step.FailAddress = address;
    Step.BufferData = static_cast<int32_t>(BufferValue(s, address));
    if (mode == ModeProgram) {
        pulse();
        return 1;
    }
    const uint32_t raw = read();
    Step.ChipData = static_cast<int32_t>(((raw & s.GroupMask) | ~s.GroupMask) & limit);
    return CompareLocation(s, mode, s.GroupMask);
}

int RetryPasses(int passes, const auto& pass)
{
    for (int p = 0; p < passes; ++p) {
        if (pass() == 1)
            return 1;
        if (PassStopped())
            return -1;
    }
    return -1;
}

// --- EpldFiveId ---

constexpr int kFiveIdVppPin = 3;

struct IdRow {
    uint32_t Address;
    uint32_t Mask;
    uint32_t Expected;
    const char* Message;
};

// clang-format off
constexpr IdRow kFiveIdRows[] = {
    {0x462, 0x0F, 0x04, " Manufacturer's Code Error!"},
    {0x463, 0x0F, 0x0C, " Manufacturer's Code Error!"},
    {0x464, 0x0F, 0x09, " Product Code Error!"},
    {0x468, 0x0F, 0x00, " Product Code Error!"},
    {0x5EB, 0x01, 0x01, " Device Secured!"},
};
constexpr IdRow kThreeIdRows[] = {
    {0x7C7, 0xFF, 0xC4, " Manufacturer's Code Error!"},
    {0x7C6, 0xFF, 0x0A, " Product Code Error!"},
    {0x8000, 0x80, 0x80, " Device Secured!"},
};
// clang-format on

EpldState& Five()
{
    return EpldFiveIdState;
}

void FiveIdPowerDown()
{
    WriteReg(Reg::Engine, 7);
    SwitchSupply(DacVppOdd, kFiveIdVppPin, 0, 50);
    WriteReg(Reg::AddressLow, 0);
    WriteReg(Reg::AddressHigh, 0);
    WriteReg(Reg::Data, 0);
    WriteReg(Reg::Engine, 1);
    WriteReg(Reg::ModeCode, 0);
    WriteReg(Reg::Strobes, 0);
    Link.DelayMsOp(1);
    SwitchVcc(0, Five().EpldVcc);
    WriteReg(Reg::Engine, 6);
    Link.DelayMsOp(10);
}

auto FiveIdScope()
{
    return PowerScope([](int) { FiveIdPowerDown(); }, Five().EpldVcc);
}

int FiveIdPowerUp()
{
    Step.BlankValue = 0xFF;
    if (!OpenListForEntry(Five()))
        return -1;
    Device.Vccp = 500; // 5.0 V in the record's 0.01 V
    Five().EpldVcc = 50;
    PrepareSocket(1, 50);
    ConnectGround(1);
    SetVoltages(50, 0, 0, 0);
    Link.DelayMsOp(10);
    return 1;
}

void FiveIdEnterMode(int code)
{
    SetVoltages(50, 0, 0, 0);
    Link.DelayMsOp(100);
    WriteReg(Reg::Engine, 6);
    WriteReg(Reg::Strobes, 3);
    WriteReg(Reg::ModeCode, 0);
    SwitchVcc(1, Five().EpldVcc);
    WriteReg(Reg::Engine, 7);
    Link.DelayMsOp(1);
    SwitchVppPin(kFiveIdVppPin, 1);
    RampVoltageUp(DacVppOdd, 50, 100, 5, 10);
    Link.DelayUsOp(500);
    RampVoltageDown(DacVppOdd, 100, 50, 5, 10);
    Link.DelayUsOp(500);
    WriteReg(Reg::Strobes, 2);
    Link.DelayUsOp(500);
    WriteReg(Reg::Strobes, 0);
    Link.DelayUsOp(500);
    WriteReg(Reg::ModeCode, code);
    Link.DelayUsOp(500);
    WriteReg(Reg::Strobes, 4);
    Link.DelayUsOp(250);
    WriteReg(Reg::Strobes, 0);
    WriteReg(Reg::ModeCode, 0);
    WriteReg(Reg::Strobes, 2);
    WriteReg(Reg::Strobes, 3);
    WriteReg(Reg::Engine, 3);
}

uint32_t FiveIdRead()
{
    WriteReg(Reg::Strobes, 1);
    const auto value = static_cast<uint32_t>(ReadReg(Reg::Data));
    WriteReg(Reg::Strobes, 3);
    return value;
}

void FiveIdPulse()
{
    WriteReg(Reg::Data, static_cast<int>((~Five().GroupMask | static_cast<uint32_t>(Step.BufferData)) & 0xFF));
    WriteReg(Reg::Engine, 1);
    WriteReg(Reg::Strobes, 0x0B);
    Link.DelayUsOp(100);
    WriteReg(Reg::Strobes, 3);
    WriteReg(Reg::Engine, 3);
}

int CheckIdRows(std::span<const IdRow> rows, uint32_t (*read)())
{
    for (const IdRow& row : rows) {
        SetAddress(row.Address);
        Step.ChipData = static_cast<int32_t>(read());
        if ((static_cast<uint32_t>(Step.ChipData) & row.Mask) != row.Expected)
            return FailWithoutUnit("%s", row.Message);
    }
    return 1;
}

int FiveIdCheckId()
{
    if (!VariantKnown(std::size(EpldListBlocks)))
        return -1;
    auto power = FiveIdScope();
    if (FiveIdPowerUp() == -1) {
        power.Down();
        return -1;
    }
    FiveIdEnterMode(kCodeProgram);
    return CheckIdRows(kFiveIdRows, FiveIdRead);
}

int FiveIdWalk(int mode)
{
    return WalkList(Five(), [mode](uint32_t address) {
        return VisitLocation(Five(), address, mode, 0xFF, FiveIdRead, FiveIdPulse);
    });
}

void FiveIdVppCycle()
{
    SetVoltages(50, 0, 0, 0);
    Link.DelayMsOp(100);
    WriteReg(Reg::Engine, 6);
    WriteReg(Reg::Strobes, 3);
    WriteReg(Reg::ModeCode, 0);
    SwitchVcc(1, 50);
    WriteReg(Reg::Engine, 7);
    Link.DelayMsOp(1);
    SwitchSupply(DacVppOdd, kFiveIdVppPin, 1, 100);
    Link.DelayUsOp(500);
    RampVoltageUp(DacVppOdd, 100, 135, 1, 50000);
    Link.DelayUsOp(500);
    RampVoltageDown(DacVppOdd, 135, 50, 1, 0);
    Link.DelayUsOp(15);
    SwitchVppPin(kFiveIdVppPin, 0);
    WriteReg(Reg::AddressLow, 0);
    WriteReg(Reg::AddressHigh, 0);
    WriteReg(Reg::Data, 0);
    WriteReg(Reg::Engine, 1);
    WriteReg(Reg::ModeCode, 0);
    WriteReg(Reg::Strobes, 0);
    Link.DelayMsOp(50);
    SwitchVcc(0, Five().EpldVcc);
    WriteReg(Reg::Engine, 6);
    Link.DelayMsOp(10);
}

int EpldFiveIdRun(int mode)
{
    if (FiveIdCheckId() == -1)
        return -1;
    auto power = FiveIdScope();
    if (mode == ModeBlankCheck) {
        FiveIdEnterMode(kCodeProgram);
        SetVoltage(DacVccOdd, 45);
        SetVoltage(DacVccEven, 45);
        Five().EpldVcc = 45;
        Link.DelayUsOp(200);
        SetVoltage(DacVppOdd, 45);
        Link.DelayUsOp(50);
    } else {
        FiveIdEnterMode(kCodeRead);
        SetVoltage(DacVppOdd, 59);
        Link.DelayUsOp(50);
    }
    StartPassProgress(Five(), false, 1);
    return FiveIdWalk(mode);
}

int EpldFiveIdProgram()
{
    if (FiveIdCheckId() == -1)
        return -1;
    FiveIdVppCycle();
    return RetryPasses(10, [] {
        StartPassProgress(Five(), false, 2);
        {
            auto power = FiveIdScope();
            FiveIdEnterMode(kCodeProgram);
            SetVoltage(DacVppOdd, 119);
            Link.DelayUsOp(50);
            if (FiveIdWalk(ModeProgram) != 1 && PassStopped())
                return -1;
        }
        auto power = FiveIdScope();
        FiveIdEnterMode(kCodeRead);
        SetVoltage(DacVppOdd, 69);
        Link.DelayUsOp(50);
        return FiveIdWalk(ModeVerify);
    });
}

int EpldFiveIdSecure()
{
    if (FiveIdCheckId() == -1)
        return -1;
    auto power = FiveIdScope();
    FiveIdEnterMode(kCodeProgram);
    SetAddress(0x5EB);
    Five().GroupMask = 1;
    Step.BufferData = 0xFE;
    SetVoltage(DacVppOdd, 119);
    Link.DelayUsOp(50);
    FiveIdPulse();
    SetVoltage(DacVppOdd, 50);
    Link.DelayUsOp(50);
    return 1;
}

// --- EpldThreeId ---

constexpr int kThreeIdVppPin = 1;

EpldState& Three()
{
    return EpldThreeIdState;
}

void ThreeIdPowerDown()
{
    WriteReg(Reg::Engine, 7);
    SwitchVppPin(kThreeIdVppPin, 0);
    for (int reg : {Reg::AddressLow, Reg::AddressHigh, Reg::ModeCode, Reg::Data, Reg::Engine, Reg::Strobes})
        WriteReg(reg, 0);
    SwitchVcc(0, Three().EpldVcc);
    Link.DelayMsOp(10);
}

auto ThreeIdPowerUp()
{
    Device.Vccp = 500; // 5.0 V in the record's 0.01 V
    Three().EpldVcc = 50;
    PowerScope power([](int) { ThreeIdPowerDown(); }, 50);
    PrepareSocket(1, 50);
    SetVoltages(50, 0, 0, 0);
    ConnectGround(1);
    Link.DelayMsOp(100);
    WriteReg(Reg::Engine, 6);
    WriteReg(Reg::Strobes, 3);
    SwitchVcc(1, Three().EpldVcc);
    WriteReg(Reg::Engine, 7);
    Link.DelayUsOp(600);
    SwitchVppPin(kThreeIdVppPin, 1);
    Link.DelayUsOp(600);
    RampVoltageUp(DacVppOdd, 50, 100, 10, 10);
    Link.DelayUsOp(600);
    SetVoltage(DacVppOdd, 50);
    Link.DelayUsOp(600);
    WriteReg(Reg::Engine, 0x0B);
    return power;
}

uint32_t ThreeIdRead()
{
    WriteReg(Reg::Strobes, 0);
    const auto value = static_cast<uint32_t>(ReadReg(Reg::Data));
    WriteReg(Reg::Strobes, 1);
    return value;
}

void ThreeIdPulse()
{
    WriteReg(Reg::Data, Step.BufferData & 0xFF);
    SetVoltage(DacVppOdd, 119);
    WriteReg(Reg::Engine, 9);
    WriteReg(Reg::Strobes, 2);
    Link.DelayUsOp(100);
    SetVoltage(DacVppOdd, 100);
    Link.DelayUsOp(50);
    WriteReg(Reg::Strobes, 3);
    WriteReg(Reg::Engine, 0x0B);
}

int ThreeIdCheckId()
{
    if (!VariantKnown(std::size(EpldListBlocks)))
        return -1;
    Step.BlankValue = 0xFF;
    if (!OpenListForEntry(Three()))
        return -1;
    auto power = ThreeIdPowerUp();
    WriteReg(Reg::Strobes, 1);
    WriteReg(Reg::ModeCode, 1);
    return CheckIdRows(kThreeIdRows, ThreeIdRead);
}

int ThreeIdWalk(int mode)
{
    return WalkList(Three(), [mode](uint32_t address) {
        return VisitLocation(Three(), address, mode, 0xFF, ThreeIdRead, ThreeIdPulse);
    });
}

int EpldThreeIdRun(int mode)
{
    if (ThreeIdCheckId() == -1)
        return -1;
    auto power = ThreeIdPowerUp();
    WriteReg(Reg::ModeCode, 1);
    if (mode == ModeBlankCheck) {
        Three().EpldVcc = 45;
        SetVoltage(DacVccEven, 45);
        Link.DelayUsOp(100);
        SetVoltage(DacVppOdd, 45);
    } else {
        SetVoltage(DacVppOdd, 60);
    }
    Link.DelayUsOp(500);
    WriteReg(Reg::Strobes, 1);
    StartPassProgress(Three(), false, 1);
    return ThreeIdWalk(mode);
}

int EpldThreeIdProgram()
{
    if (ThreeIdCheckId() == -1)
        return -1;
    return RetryPasses(10, [] {
        StartPassProgress(Three(), false, 2);
        {
            auto power = ThreeIdPowerUp();
            SetVoltage(DacVppOdd, 119);
            Link.DelayUsOp(500);
            if (ThreeIdWalk(ModeProgram) != 1 && PassStopped())
                return -1;
        }
        auto power = ThreeIdPowerUp();
        WriteReg(Reg::Strobes, 1);
        WriteReg(Reg::ModeCode, 1);
        SetVoltage(DacVppOdd, 69);
        Link.DelayUsOp(500);
        const int verified = ThreeIdWalk(ModeVerify);
        SetVoltage(DacVppOdd, 50);
        return verified;
    });
}

int EpldThreeIdSecure()
{
    if (ThreeIdCheckId() == -1)
        return -1;
    Step.BufferData = 0x7F;
    auto power = ThreeIdPowerUp();
    for (uint32_t address : {0x8000u, 0xBFFFu}) {
        SetAddress(address);
        ThreeIdPulse();
    }
    return 1;
}

// --- EpldWide ---

struct WideIds {
    uint32_t Manufacturer[4];
    uint32_t ManufacturerMask;
    uint32_t Product[4];
    uint32_t ProductMask;
    uint32_t Security[4];
    uint32_t SecurityMask;
};

constexpr uint32_t kWideManufacturerAt[4] = {0x463, 0x4E3, 0x462, 0x4E2};
constexpr uint32_t kWideProductAt[4] = {0x464, 0x4E4, 0x468, 0x4E8};

// clang-format off
constexpr WideIds EpldWideIdTable[4] = {
    {{0x0C, 0x0C, 0x04, 0x04}, 0x0F, {0x0E, 0x0E, 0x00, 0x00}, 0x0F, {0x5E2, 0x5E8, 0xBE2, 0xBE8}, 0x00F},
    {{0x30, 0x30, 0x10, 0x10}, 0x3C, {0x30, 0x30, 0x00, 0x00}, 0x3C, {0x5E2, 0x5E8, 0xA62, 0xA68}, 0x03C},
    {{0x30, 0x30, 0x10, 0x10}, 0x3C, {0x04, 0x04, 0x04, 0x04}, 0x3C, {0x5E2, 0x5E8, 0xA62, 0xA68}, 0x0FC},
    {{0x30, 0x30, 0x10, 0x10}, 0x3C, {0x00, 0x00, 0x04, 0x04}, 0x3C, {0x5E2, 0x5E8, 0xA62, 0xA68}, 0xFFC},
};
// The alternative product codes a Variant also accepts, position by position.
constexpr uint32_t kAltProduct0[2][4] = {{0x06, 0x06, 0x01, 0x01}, {0x06, 0x06, 0x00, 0x00}};
constexpr uint32_t kAltProduct3[1][4] = {{0x2C, 0x2C, 0x00, 0x00}};
// clang-format on

constexpr int kWideProgramVpp = 123;
constexpr int kWideVerifyVpp = 80;
constexpr int kWideReadVpp = 76;
constexpr int kWidePackagePins = 44;

EpldState& Wide()
{
    return EpldWideState;
}

void WidePowerDown()
{
    WriteReg(Reg::Engine, 7);
    SetVoltage(DacVppOdd, 50);
    SwitchVppPin(Wide().VppPin, 0);
    WriteReg(Reg::Strobes, 4);
    Link.DelayUsOp(100);
    WriteReg(Reg::Engine, 6);
    SwitchVcc(0, Wide().EpldVcc);
    for (int reg : {0, 1, 2, 4, 5, 6})
        WriteReg(reg, 0);
}

auto WideScope()
{
    return PowerScope([](int) { WidePowerDown(); }, 50);
}

/// EpldWideSetup: the state of an operation; false when the list block does not
/// open or the high-nibble copy cannot be made.
bool WideSetup()
{
    EpldState& s = Wide();
    s.ExclusionIndex = 0;
    s.HighCopy.clear();
    if (Wide12()) {
        if (!CopyPage1(s))
            return false;
        Step.BlankValue = 0xFFF;
    } else {
        Step.BlankValue = 0xFF;
    }
    return OpenListForEntry(s);
}

void WideEnterMode(int code)
{
    EpldState& s = Wide();
    Device.Vccp = 500; // 5.0 V in the record's 0.01 V
    s.EpldVcc = 50;
    if (Device.Variant == 0)
        SwitchGroundPin(17, 1);
    if (Device.Variant == 2)
        for (int pin : {30, 31, 32, 33})
            SwitchGroundPin(pin, 1);
    if (PackagePinCount(Device.PackageIndex) == kWidePackagePins) {
        s.VppPin = 43;
        for (int pin : {7, 8, 18, 29, 41, 42, 45})
            SwitchGroundPin(pin, 1);
    } else {
        s.VppPin = 1;
    }
    PrepareSocket(1, 50);
    SetVoltages(50, 0, 0, 0);
    ConnectGround(1);
    Link.DelayMsOp(100);
    WriteReg(Reg::Engine, 6);
    WriteReg(Reg::Strobes, 0);
    WriteReg(Reg::ModeCode, 0);
    SwitchVppPin(s.VppPin, 1);
    Link.DelayUsOp(200);
    SwitchVcc(1, s.EpldVcc);
    WriteReg(Reg::Engine, 7);
    WriteReg(Reg::Strobes, 0);
    WriteReg(Reg::ModeCode, 0);
    const auto strobe = [](int value, int waitUs) {
        WriteReg(Reg::Strobes, value);
        if (waitUs)
            Link.DelayUsOp(static_cast<uint32_t>(waitUs));
    };
    strobe(4, 10);
    strobe(0, 200);
    strobe(4, 10);
    strobe(7, 0);
    SetVoltage(DacVppOdd, 100);
    Link.DelayUsOp(500);
    SetVoltage(DacVppOdd, 50);
    Link.DelayUsOp(500);
    strobe(5, 100);
    strobe(4, 100);
    WriteReg(Reg::ModeCode, code);
    Link.DelayUsOp(100);
    strobe(0x0C, 60);
    strobe(4, 20);
    WriteReg(Reg::ModeCode, 0);
    Link.DelayUsOp(20);
    strobe(5, 20);
    strobe(7, 0);
    WriteReg(Reg::Engine, 0x0B);
}

uint32_t WideRead()
{
    uint32_t value = static_cast<uint32_t>(ReadReg(Reg::Data));
    if (Wide12())
        value |= static_cast<uint32_t>(ReadReg(Reg::DataHigh)) << 8;
    return value;
}

void WidePulse()
{
    const uint32_t v = (~Wide().GroupMask | static_cast<uint32_t>(Step.BufferData)) & (Wide12() ? 0xFFF : 0xFF);
    WriteReg(Reg::Data, static_cast<int>(v & 0xFF));
    if (Wide12())
        WriteReg(Reg::DataHigh, static_cast<int>(v >> 8));
    WriteReg(Reg::Engine, 9);
    WriteReg(Reg::Strobes, 6);
    Link.DelayUsOp(100);
    SetVoltage(DacVppOdd, kWideProgramVpp);
    Link.DelayUsOp(100);
    SetVoltage(DacVppOdd, 50);
    Link.DelayUsOp(100);
    WriteReg(Reg::Strobes, 7);
    WriteReg(Reg::Engine, 0x0B);
}

bool ProductAccepted(int position, uint32_t value)
{
    const WideIds& ids = EpldWideIdTable[Device.Variant];
    if (value == ids.Product[position])
        return true;
    const std::span<const uint32_t[4]> alternatives = Device.Variant == 0   ? std::span<const uint32_t[4]>(kAltProduct0)
                                                      : Device.Variant == 3 ? std::span<const uint32_t[4]>(kAltProduct3)
                                                                            : std::span<const uint32_t[4]>();
    for (const auto& alt : alternatives) {
        if (value == alt[position]) {
            if (Device.Variant == 0)
                Wide().AltProduct = 1;
            return true;
        }
    }
    return false;
}

int WideCheckIdRows()
{
    const WideIds& ids = EpldWideIdTable[Device.Variant];
    for (int k = 0; k < 4; ++k) {
        SetAddress(kWideManufacturerAt[k]);
        if ((WideRead() & ids.ManufacturerMask) != ids.Manufacturer[k]) {
            return FailWithoutUnit(" Manufacturer's Code Error!");
        }
    }
    for (int k = 0; k < 4; ++k) {
        SetAddress(kWideProductAt[k]);
        if (!ProductAccepted(k, WideRead() & ids.ProductMask)) {
            return FailWithoutUnit(" Product Code Error!");
        }
    }
    for (int k = 0; k < 4; ++k) {
        SetAddress(ids.Security[k]);
        if ((WideRead() & ids.SecurityMask) != ids.SecurityMask) {
            return FailWithoutUnit(" Device Secured!");
        }
    }
    return 1;
}

int WideCheckId()
{
    Wide().AltProduct = 0;
    if (!VariantKnown(std::size(EpldWideIdTable)) || !WideSetup())
        return -1;
    auto power = WideScope();
    WideEnterMode(kCodeRead);
    WriteReg(Reg::Strobes, 5);
    return WideCheckIdRows();
}

/// Whether the walks leave out the locations of EpldExclusionList: Variant 0,
/// unless the chip answered an alternative product code.
bool WideExcludes()
{
    return Device.Variant == 0 && Wide().AltProduct == 0;
}

int WideWalk(int mode)
{
    EpldState& s = Wide();
    s.ExclusionIndex = 0;
    const bool exclude = WideExcludes();
    return WalkList(s, [&](uint32_t address) {
        if (exclude && IsExcluded(s, address))
            return 1;
        return VisitLocation(s, address, mode, static_cast<uint32_t>(Step.BlankValue), WideRead, WidePulse);
    });
}

/// Frees the high-nibble copy at every way out of an entry.
struct HighCopyRelease {
    ~HighCopyRelease() { Wide().HighCopy = {}; }
};

int EpldWideRun(int mode)
{
    HighCopyRelease release;
    if (WideCheckId() == -1)
        return -1;
    int result;
    {
        auto power = WideScope();
        if (mode == ModeBlankCheck) {
            WideEnterMode(kCodeProgram);
            SetVoltage(DacVccOdd, 45);
            SetVoltage(DacVccEven, 45);
            Wide().EpldVcc = 45;
            Link.DelayUsOp(200);
            SetVoltage(DacVppOdd, 45);
            Link.DelayUsOp(50);
        } else {
            WideEnterMode(kCodeRead);
            SetVoltage(DacVppOdd, kWideReadVpp);
            Link.DelayUsOp(50);
        }
        WriteReg(Reg::Strobes, 5);
        StartPassProgress(Wide(), WideExcludes(), 1);
        result = WideWalk(mode);
    }
    // The walk went well or named its unit; a page move that failed after it
    // has said why, and names none.
    if (Wide12() && mode == ModeRead && !StorePage1(Wide())) {
        Step.NoUnitFailure = true;
        return -1;
    }
    return result;
}

int EpldWideProgram()
{
    HighCopyRelease release;
    if (WideCheckId() == -1)
        return -1;
    return RetryPasses(5, [] {
        StartPassProgress(Wide(), WideExcludes(), 2);
        {
            auto power = WideScope();
            WideEnterMode(kCodeProgram);
            if (WideWalk(ModeProgram) != 1 && PassStopped())
                return -1;
        }
        auto power = WideScope();
        WideEnterMode(kCodeRead);
        SetVoltage(DacVppOdd, kWideVerifyVpp);
        Link.DelayUsOp(50);
        WriteReg(Reg::Strobes, 5);
        return WideWalk(ModeVerify);
    });
}

int EpldWideSecure()
{
    HighCopyRelease release;
    if (WideCheckId() == -1)
        return -1;
    const WideIds& ids = EpldWideIdTable[Device.Variant];
    Wide().GroupMask = ids.SecurityMask;
    auto power = WideScope();
    WideEnterMode(kCodeProgram);
    for (uint32_t address : ids.Security) {
        SetAddress(address);
        Step.BufferData = static_cast<int32_t>(~ids.SecurityMask & 0xFFF);
        WidePulse();
    }
    return 1;
}

} // namespace

uint32_t ComputeEpldChecksum(uint32_t, uint32_t)
{
    // The locations are summed from page 0 (and the high nibbles from page 1,
    // without growing the buffer): a window that cannot be brought there holds
    // another page, so the checksum is not computed (the page move has said
    // why).
    EpldState s;
    if ((Wide12() && !CopyHeldPage1(s)) || SwapToPage(0, 0) != 1)
        return ChecksumNotComputed();
    // A list the library cannot give whole (a variant beyond the tables, a
    // missing block, one that ends before its end word) gives no checksum either.
    if (Device.Variant >= std::size(EpldListBlocks) || !OpenList(s))
        return ChecksumNotComputed();
    const bool exclude = Device.Variant == 0;
    uint32_t sum = 0;
    const int walked = WalkList(s, [&](uint32_t address) {
        if (!exclude || !IsExcluded(s, address))
            sum += BufferValue(s, address) & s.GroupMask;
        return 1;
    });
    return walked == 1 ? SetChecksum(sum) : ChecksumNotComputed();
}

const FamilyModule EpldWideFamily = {
    .Tag = "EpldWide",
    .Run = EpldWideRun,
    .Program = EpldWideProgram,
    .Erase = nullptr,
    .Secure = EpldWideSecure,
    .OptionName = nullptr,
    .Option = nullptr,
    .ResetState = ResetPrivateState<EpldWideState>,
    .Facts = {.Checksum = ComputeEpldChecksum},
};

const FamilyModule EpldFiveIdFamily = {
    .Tag = "EpldFiveId",
    .Run = EpldFiveIdRun,
    .Program = EpldFiveIdProgram,
    .Erase = nullptr,
    .Secure = EpldFiveIdSecure,
    .OptionName = nullptr,
    .Option = nullptr,
    .ResetState = ResetPrivateState<EpldFiveIdState>,
    .Facts = {.Checksum = ComputeEpldChecksum},
};

const FamilyModule EpldThreeIdFamily = {
    .Tag = "EpldThreeId",
    .Run = EpldThreeIdRun,
    .Program = EpldThreeIdProgram,
    .Erase = nullptr,
    .Secure = EpldThreeIdSecure,
    .OptionName = nullptr,
    .Option = nullptr,
    .ResetState = ResetPrivateState<EpldThreeIdState>,
    .Facts = {.Checksum = ComputeEpldChecksum},
};

} // namespace velora
