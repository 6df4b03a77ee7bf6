// SPDX-License-Identifier: GPL-3.0-or-later
//
// SyncSerialMcu (algorithm 180): a microcontroller programmed over a clocked
// bit-serial line, bytes least significant bit first. Each synchronisation
// powers the part up afresh, clocks a 2137-clock preamble with the control line
// raised once, and exchanges a fixed dialogue whose six answers must all be
// right; only then are pages of 64 bytes selected and read or programmed. A
// fresh synchronisation follows every page. Parts with SubVariant 0 are first
// asked whether they are secured.
//
// The memory walked is the Variant's row of SyncSerialTable, narrowed to the
// chip range: each byte has a command of its own, so a page is selected only
// when it holds bytes of the range, and only those bytes are written or read.
// The buffer goes with the chip range from BufferStart on; pages 0 and 1 are
// never touched, and the part's own bytes in pages 3Eh and 3Fh are neither
// written nor read.
// Programming has no read-back; the verify step finds wrong bytes.
//
// A Variant beyond the table is refused before power-up.
#include "algorithms/common/frame.h"
#include "algorithms/mcu/mcu_memory_range.h"
#include "algorithms/mcu/stream_mcu.h"
#include "buffer/buffer_state.h"
#include "buffer/step_handlers.h"
#include "buffer/step_state.h"
#include "core/log.h"
#include "device/device_record.h"
#include "link/link_state.h"
#include "link/registers.h"
#include "link/supply.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <iterator>

namespace velora {

namespace {

struct SyncSerialRegisters {
    /// Write: the clock line (1 high, 0 low). Read, bit 0: the serial data from
    /// the part.
    static constexpr int Clock = 0;
    static constexpr int DataIn = 0;
    /// A control line, raised once in the preamble.
    static constexpr int Control = 1;
    /// Bit 0: the serial data to the part.
    static constexpr int DataOut = 2;
    /// 3 while the part is worked, 0 after.
    static constexpr int Lines = 3;
};

using Reg = SyncSerialRegisters;

constexpr int kOn = 1;
constexpr int kOff = 0;
constexpr int kPreambleClocks = 2137;
constexpr int kControlClock = 49;
constexpr int kGap = 5;
constexpr int kTurn = 13;
constexpr int kWrite = 0x0D;
constexpr int kRead = 0x1F;
constexpr int kPageSelect = 0xC9;
constexpr int kFirstByte = 0x40;
constexpr int kLastByte = 0x7F;
constexpr uint32_t kSerialPageBytes = 0x40;
constexpr uint32_t kFirstTouched = 0x80;

struct SyncSerialRow {
    uint32_t FirstAddress;
    uint32_t LastAddress;
};

// clang-format off
constexpr SyncSerialRow SyncSerialTable[10] = {
    {0x800, 0xFFF}, {0x800, 0xFFF},
    {0x000, 0xFFF}, {0x000, 0xFFF}, {0x000, 0xFFF}, {0x000, 0xFFF},
    {0x000, 0xFFF}, {0x000, 0xFFF}, {0x000, 0xFFF}, {0x000, 0xFFF},
};
// clang-format on

const SyncSerialRow* SyncSerialRowOf()
{
    if (static_cast<size_t>(Device.Variant) >= std::size(SyncSerialTable)) {
        RefuseStep(" Variant %d is not known to this algorithm", Device.Variant);
        return nullptr;
    }
    return &SyncSerialTable[Device.Variant];
}

// The part's own bytes, never written and skipped when read: byte commands k
// (40h + offset) 60h-7Fh of page 3Eh, 40h-6Fh and 78h-7Bh of page 3Fh.
bool Excluded(uint32_t page, int k)
{
    return (page == 0x3E && k >= 0x60) || (page == 0x3F && (k <= 0x6F || (k >= 0x78 && k <= 0x7B)));
}

uint32_t AddressOf(uint32_t page, int k)
{
    return page * kSerialPageBytes + static_cast<uint32_t>(k - kFirstByte);
}

// Bytes left alone: the part's own, and those outside the chip range.
bool Skipped(uint32_t page, int k)
{
    const uint32_t a = AddressOf(page, k);
    return Excluded(page, k) || a < Config.ChipStart || a > Config.ChipEnd;
}

// Whether page p holds a byte of the chip range.
bool InRange(uint32_t page)
{
    return AddressOf(page, kLastByte) >= Config.ChipStart && AddressOf(page, kFirstByte) <= Config.ChipEnd;
}

void SyncSerialClocks(int n)
{
    for (int i = 0; i < n; ++i) {
        WriteReg(Reg::Clock, 1);
        WriteReg(Reg::Clock, 0);
    }
}

// One byte out while the part's answer comes in, both from bit 0.
int SyncSerialExchange(int b)
{
    int answer = 0;
    for (int i = 0; i < 8; ++i) {
        WriteReg(Reg::Clock, 1);
        WriteReg(Reg::DataOut, (b >> i) & 1);
        WriteReg(Reg::Clock, 0);
        answer |= (ReadReg(Reg::DataIn) & 1) << i;
    }
    return answer;
}

void SyncSerialSendByte(int b)
{
    for (int i = 0; i < 8; ++i) {
        WriteReg(Reg::Clock, 1);
        WriteReg(Reg::DataOut, (b >> i) & 1);
        WriteReg(Reg::Clock, 0);
    }
}

void SyncSerialReadByte()
{
    Step.ChipData = 0;
    WriteReg(Reg::DataOut, 0);
    for (int i = 0; i < 8; ++i) {
        WriteReg(Reg::Clock, 1);
        WriteReg(Reg::Clock, 0);
        Step.ChipData |= (ReadReg(Reg::DataIn) & 1) << i;
    }
}

// A byte of the part read into ChipData: the read command with byte command k.
void SyncSerialReadAt(int k)
{
    SyncSerialExchange(kRead);
    SyncSerialClocks(kGap);
    SyncSerialExchange(k);
    SyncSerialClocks(kGap);
    SyncSerialClocks(kTurn);
    SyncSerialReadByte();
    SyncSerialClocks(kGap);
}

void SyncSerialSelectPage(uint32_t page)
{
    SyncSerialExchange(kWrite);
    SyncSerialClocks(kGap);
    SyncSerialExchange(kPageSelect);
    SyncSerialClocks(kGap);
    SyncSerialClocks(kTurn);
    SyncSerialExchange(static_cast<int>(page));
    SyncSerialClocks(kGap);
}

void SyncSerialPowerDown(int)
{
    WriteReg(Reg::Control, 0);
    SwitchVpp(kOff, 50);
    Link.DelayUsOp(100);
    SwitchVcc(kOff, 50);
    Link.DelayUsOp(100);
    WriteReg(Reg::Lines, 0);
}

// Whether the part answers `b` with `expected`.
bool Answers(int b, int expected)
{
    return SyncSerialExchange(b) == expected;
}

bool SyncSerialDialogue()
{
    const int v = Device.Variant;
    const int modeByte = v == 4 || v == 5 || v == 8 || v == 9 ? 0x04 : 0x80;
    if (!Answers(0x0D, 0xFF))
        return false;
    SyncSerialClocks(kGap);
    if (!Answers(0xC5, 0x00))
        return false;
    SyncSerialClocks(kGap);
    SyncSerialClocks(kTurn);
    SyncSerialExchange(modeByte);
    SyncSerialClocks(kGap);
    SyncSerialExchange(0x0D);
    SyncSerialClocks(kGap);
    if (!Answers(0xC8, 0x03))
        return false;
    SyncSerialClocks(kGap);
    SyncSerialClocks(kTurn);
    SyncSerialExchange(0x00);
    SyncSerialClocks(kGap);
    if (!Answers(0x0D, 0x00))
        return false;
    SyncSerialClocks(kGap);
    if (!Answers(0xD8, 0x06))
        return false;
    SyncSerialClocks(kGap);
    SyncSerialClocks(kTurn);
    if (!Answers(0xFE, 0xFE))
        return false;
    SyncSerialClocks(kGap);
    return true;
}

// Powers the part up afresh, clocks the preamble and runs the dialogue; a wrong
// answer is logged.
bool SyncSerialSync()
{
    const int vcc = Step.StepVcc;
    Step.BlankValue = 0x00;
    PrepareSocket(0, vcc);
    SetVoltages(0, 0, 0, 0);
    ConnectGround(kOn);
    Link.DelayMsOp(100);
    WriteReg(Reg::DataOut, 0);
    WriteReg(Reg::Clock, 0);
    WriteReg(Reg::Control, 0);
    WriteReg(Reg::Lines, 3);
    SwitchVcc(kOn, vcc);
    Link.DelayMsOp(10);
    for (int i = 0; i < kPreambleClocks; ++i) {
        if (i == kControlClock) {
            WriteReg(Reg::Clock, 1);
            WriteReg(Reg::Control, 1);
            WriteReg(Reg::Clock, 0);
        } else {
            SyncSerialClocks(1);
        }
    }
    if (SyncSerialDialogue())
        return true;
    LogMessage("Synchronization Failed!");
    return false;
}

// Whether the part is unsecured: its lock byte 00h, or a lock byte of low nibble
// 9 with its second byte 00h.
bool SyncSerialUnsecured()
{
    SyncSerialSelectPage(0x3F);
    SyncSerialReadAt(0x7A);
    if (Step.ChipData == 0x00)
        return true;
    if ((Step.ChipData & 0x0F) != 0x09)
        return false;
    SyncSerialReadAt(0x6F);
    return Step.ChipData == 0x00;
}

void SyncSerialProgramPage(uint32_t page)
{
    SwitchVpp(kOn, DeviceVpp());
    for (int k = kFirstByte; k <= kLastByte; ++k) {
        if (Skipped(page, k))
            continue;
        const int b = Buffer.BufferWindow[ChipRangeUnit(AddressOf(page, k))];
        SyncSerialExchange(kWrite);
        SyncSerialClocks(kGap);
        SyncSerialExchange(k);
        SyncSerialClocks(kGap);
        SyncSerialSendByte(b);
        SyncSerialClocks(kGap);
        Link.DelayMsOp(1);
        SyncSerialClocks(kTurn);
    }
}

int SyncSerialReadPage(int mode, uint32_t page)
{
    for (int k = kFirstByte; k <= kLastByte; ++k) {
        if (Skipped(page, k))
            continue;
        Step.BufferIndex = ChipRangeUnit(AddressOf(page, k));
        SyncSerialReadAt(k);
        if (StepByte(mode) == -1)
            return -1;
    }
    return 1;
}

// The page walk of both entries over the Variant's row, with a synchronisation
// before the first page and after each; `page(p)` works page p once it is
// selected. Pages without a byte of the
// chip range are passed over.
template <typename Page>
int SyncSerialPass(Page&& page)
{
    const SyncSerialRow* row = SyncSerialRowOf();
    if (!row)
        return -1;
    const uint32_t first = std::max(row->FirstAddress, kFirstTouched);
    if (!ChipRangeMeets(first, row->LastAddress)) {
        LogChipRangeHoldsNone(first, row->LastAddress);
        return -1;
    }
    if (!ChipRangeFitsWindow(std::min(Config.ChipEnd, row->LastAddress)))
        return -1;
    const PowerScope power(SyncSerialPowerDown, Step.StepVcc);
    if (!SyncSerialSync())
        return -1;
    if (Device.SubVariant == 0 && !SyncSerialUnsecured()) {
        return FailWithoutUnit("Device Is Secured!");
    }
    for (uint32_t a = row->FirstAddress; a <= row->LastAddress; a += kSerialPageBytes) {
        if (!PassGoesOn(a))
            return -1;
        if (a < kFirstTouched || !InRange(a / kSerialPageBytes))
            continue;
        SyncSerialSelectPage(a / kSerialPageBytes);
        if (page(a / kSerialPageBytes) != 1 || !SyncSerialSync())
            return -1;
    }
    return Link.LinkLost ? -1 : 1;
}

int SyncSerialMcuRun(int mode)
{
    return SyncSerialPass([mode](uint32_t p) { return SyncSerialReadPage(mode, p); });
}

int SyncSerialMcuProgram()
{
    return SyncSerialPass([](uint32_t p) {
        SyncSerialProgramPage(p);
        return 1;
    });
}

} // namespace

const FamilyModule SyncSerialMcuModule = {
    .Tag = "SyncSerialMcu",
    .Run = SyncSerialMcuRun,
    .Program = SyncSerialMcuProgram,
    .Erase = nullptr,
    .Secure = nullptr,
    .OptionName = nullptr,
    .Option = nullptr,
};

} // namespace velora
