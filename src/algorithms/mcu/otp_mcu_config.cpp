// SPDX-License-Identifier: GPL-3.0-or-later
//
// OtpMcu32k (algorithm 150) and OtpMcu64k (151): OTP microcontrollers whose chip
// holds, besides the main array, configuration areas programmed bit-masked: rows
// of option bytes, block 4 (four control bytes, one with the security bit) and
// block 8. The chip picks an area from the data and code on the bus when socket
// pin 3 is raised to the programming voltage while pin 4 is off; pin 4 carries
// the programming voltage for the pulses.
//
// One engine serves both, told apart by a member description: the 32 KB part
// keeps its configuration areas in buffer page 0 above the main array and reads
// an identification byte that picks fast or slow row programming; the 64 KB part
// keeps them in page 1 and always programs its rows fast. Every pass runs its
// own fixed range (the chip's whole main array, then the areas), so a chip range
// other than the whole part is refused before power-up; a pass ends with the
// failure data masked, so the report shows only the bits that exist.
#include "algorithms/common/frame.h"
#include "algorithms/mcu/otp_mcu.h"
#include "algorithms/mcu/otp_mcu_registers.h"
#include "buffer/buffer_state.h"
#include "buffer/data_buffer.h"
#include "buffer/step_handlers.h"
#include "buffer/step_state.h"
#include "core/config_options.h"
#include "core/log.h"
#include "device/device_record.h"
#include "link/link_state.h"
#include "link/registers.h"
#include "link/supply.h"

#include <array>

namespace velora {

namespace {

using Reg = OtpCfgRegisters;

constexpr int AreaPin = 3; // raised to latch an area selection
constexpr int VppPin = 4;  // the programming voltage of the pulses
constexpr int Vcc = 50;    // 5.0 V in every mode

// clang-format off
// Area selections: {data, code}.
struct Selection { int data; int code; };
constexpr Selection SelectMain       = {0x01, 0};
constexpr Selection SelectRows       = {0x02, 0};
constexpr Selection SelectRowsFastOn = {0x80, 2};
constexpr Selection SelectRowsFastOff= {0x00, 2};
constexpr Selection SelectBlock4     = {0x04, 0};
constexpr Selection SelectBlock8     = {0x08, 0};
constexpr Selection SelectId         = {0x10, 1};

// Supply rails (channels 1-4, 0.1 V) set at the start of each area.
using Rails = std::array<int, 4>;
constexpr Rails RailsProgram          = {127, 127, 0, 51};
constexpr Rails RailsBlankMain32k     = {127, 127, 0, 34};
constexpr Rails RailsBlankMain64k     = {127,  45, 0, 34};
constexpr Rails RailsBlankAreas       = {127, 127, 0, 34};
constexpr Rails RailsReadMain         = {127,  56, 0, 45};
constexpr Rails RailsReadAreas        = {127, 127, 0, 45};
// clang-format on

constexpr int ModeIdle = 0x03;
constexpr int ModePowered = 0x13;
constexpr int ModeLatch = 0x01;
constexpr int ModePulse = 0x81;
constexpr int LinesIdle = 0x1F;
constexpr int LinesRead = 0x1E;
constexpr int LinesStrobe = 0x1D;
constexpr int LinesEntry = 0x1B;

constexpr uint32_t ConfigPulseUs = 50000;
constexpr uint32_t TrailingPulseUs = 6;
constexpr int FastRowTries = 250;
constexpr uint32_t FastRowPulseUs = 200;
constexpr uint32_t MainPulseUs = 100;
constexpr uint32_t SecureBlockByte = 0x06; // register 0 of block 4 byte 3
constexpr uint8_t Block4Byte2Inverted = 0x08;
constexpr uint8_t SecurityBit = 0x02;

struct OtpCfgState {
    /// The mask of the byte now handled.
    int OtpMask = 0xFF;
    /// The identification byte of the last pass (32 KB only; 0 before the first).
    int OtpIdByte = 0;
    /// The row pass's progress counter, continuing from the main array's end.
    uint32_t Progress = 0;
};

OtpCfgState OtpMcu32kState;
OtpCfgState OtpMcu64kState;

struct Block4Byte {
    int mask;
    int blank;
};

struct OtpCfgMember {
    OtpCfgState* state;
    bool wide; // the 64 KB part
    uint32_t mainEnd;
    int mainTries;
    /// Where the areas lie in the window (page 0 for the 32 KB part, page 1 for
    /// the 64 KB part), and what the progress reports add to those offsets.
    uint32_t rowsAt;
    uint32_t block4At;
    uint32_t block8At;
    uint32_t reportBase;
    int firstRow;
    int rowCount;
    /// Columns below this take mask 07h, the others 03h.
    int wideColumns;
    int block8Bytes;
    /// Block 4: the mask (and blank value) of byte 0 for Variant 0 and for any
    /// other, and the mask and blank value of bytes 1 to 3 (-1: the blank value
    /// of the byte before).
    std::array<int, 2> block4Byte0;
    std::array<Block4Byte, 3> block4Rest;
};

// clang-format off
//  state             64 KB  main    tries rows    block 4 block 8 reports  rows   wide cols
constexpr OtpCfgMember kOtpMcu32k = {
    &OtpMcu32kState, false, 0x7FFF, 30, 0x8040, 0x81D0, 0x81E0, 0,       4, 24, 8, 5,
    {0x07, 0x05}, {{{0x07, -1}, {0x0B, 0x03}, {0x05, 0x07}}}};
constexpr OtpCfgMember kOtpMcu64k = {
    &OtpMcu64kState, true,  0xFFFF, 25, 0x0000, 0x0250, 0x0260, 0x10000, 0, 32, 9, 6,
    {0x0F, 0x0D}, {{{0x0F, 0x0F}, {0x0B, 0x03}, {0x07, 0x07}}}};
// clang-format on

void SetAddress(uint32_t a)
{
    WriteReg(Reg::AddressLow, a & 0xFF);
    WriteReg(Reg::AddressHigh, (a >> 8) & 0xFF);
}

void OtpCfgPowerUp()
{
    PrepareSocket(0, Vcc);
    SetVoltages(127, 127, 0, 0);
    ConnectGround(1);
    Link.DelayMsOp(100);
    SetAddress(0);
    WriteReg(Reg::Column, 0x00);
    WriteReg(Reg::Lines, LinesIdle);
    WriteReg(Reg::Mode, ModePowered);
    SwitchVcc(1, Vcc);
    Link.DelayMsOp(1);
    WriteReg(Reg::Mode, ModeIdle);
}

void OtpCfgPowerDown(int vcc)
{
    WriteReg(Reg::Mode, ModePowered);
    SwitchVppPin(VppPin, 0);
    Link.DelayUsOp(100);
    SwitchVcc(0, vcc);
    ConnectGround(0);
}

auto OtpCfgPower()
{
    OtpCfgPowerUp();
    return PowerScope(OtpCfgPowerDown, Vcc);
}

void OtpCfgEnterMode()
{
    SetAddress(6);
    SwitchVppPin(VppPin, 1);
    WriteReg(Reg::Lines, LinesEntry);
    WriteReg(Reg::Lines, LinesIdle);
    SwitchVppPin(AreaPin, 1);
    WriteReg(Reg::Data, 0x00);
    WriteReg(Reg::Mode, ModeLatch);
    SwitchVppPin(AreaPin, 0);
    SetAddress(0);
}

void OtpCfgSelectArea(Selection s)
{
    SetAddress(0);
    WriteReg(Reg::Column, 0x00);
    SwitchVppPin(VppPin, 0);
    WriteReg(Reg::Data, s.data);
    WriteReg(Reg::Mode, ModeLatch);
    WriteReg(Reg::AddressLow, s.code * 2);
    SwitchVppPin(AreaPin, 1);
    SwitchVppPin(AreaPin, 0);
    WriteReg(Reg::AddressLow, 0x00);
    WriteReg(Reg::Mode, ModeIdle);
    SwitchVppPin(VppPin, 1);
}

void SetRails(const Rails& r)
{
    SetVoltages(r[0], r[1], r[2], r[3]);
}

void OtpCfgPulse(uint32_t width, bool strobe)
{
    if (Step.BufferData == 0xFF)
        return;
    WriteReg(Reg::Mode, ModePulse);
    WriteReg(Reg::Data, Step.BufferData);
    if (strobe)
        WriteReg(Reg::Lines, LinesStrobe);
    Link.DelayPulseUsOp(width);
    if (strobe)
        WriteReg(Reg::Lines, LinesIdle);
    WriteReg(Reg::Mode, ModeIdle);
}

void OtpCfgReadByte(const OtpCfgMember& m)
{
    WriteReg(Reg::Lines, LinesRead);
    Step.ChipData = ReadReg(Reg::Data) & m.state->OtpMask;
    WriteReg(Reg::Lines, LinesIdle);
}

bool FastRowId(int id)
{
    return id == 0xF9 || id == 0xF3;
}

/// Pulses until the byte reads back under OtpMask; a single try (the slow rows)
/// always succeeds. The 32 KB part gives a short trailing pulse after the match
/// unless its identification byte is a fast-row one.
int OtpCfgProgramByte(const OtpCfgMember& m, int tries, uint32_t width)
{
    if (Step.BufferData == 0xFF)
        return 1;
    const int mask = m.state->OtpMask;
    for (int n = 1; n <= tries; ++n) {
        OtpCfgPulse(width, false);
        OtpCfgReadByte(m);
        if (Step.ChipData == (Step.BufferData & mask)) {
            if (!m.wide && !FastRowId(m.state->OtpIdByte))
                OtpCfgPulse(TrailingPulseUs, false);
            return 1;
        }
    }
    return tries == 1 ? 1 : -1;
}

/// The byte at BufferIndex, or a failure when the index has left the window.
bool LoadBufferByte(int orMask)
{
    if (Step.BufferIndex >= kWindowMoveBytes)
        return false;
    Step.BufferData = Buffer.BufferWindow[Step.BufferIndex] | (~orMask & 0xFF);
    return true;
}

/// One byte of a pass: programmed by `program` (the buffer index then moves
/// on), or read, adjusted by `afterRead` and stepped under OtpMask.
template <typename Program, typename AfterRead>
int OtpCfgByte(const OtpCfgMember& m, int mode, Program&& program, AfterRead&& afterRead)
{
    if (mode == ModeProgram) {
        if (program() != 1)
            return -1;
        ++Step.BufferIndex;
        return 1;
    }
    OtpCfgReadByte(m);
    afterRead();
    return StepMaskedByte(mode, m.state->OtpMask);
}

constexpr auto AsRead = [] {};

const Rails& MainRails(const OtpCfgMember& m, int mode)
{
    if (mode == ModeProgram)
        return RailsProgram;
    if (mode == ModeBlankCheck)
        return m.wide ? RailsBlankMain64k : RailsBlankMain32k;
    return RailsReadMain;
}

const Rails& AreaRails(int mode)
{
    if (mode == ModeProgram)
        return RailsProgram;
    return mode == ModeBlankCheck ? RailsBlankAreas : RailsReadAreas;
}

int OtpCfgMainArray(const OtpCfgMember& m, int mode)
{
    OtpCfgState& s = *m.state;
    s.OtpMask = Step.BlankValue = 0xFF;
    OtpCfgSelectArea(SelectMain);
    SetRails(MainRails(m, mode));
    Link.DelayMsOp(1);
    for (uint32_t a = 0; a <= m.mainEnd; ++a) {
        if (!PassGoesOn(a))
            return -1;
        if ((a & 0xFF) == 0) {
            if (m.wide) {
                WriteReg(Reg::AddressHigh, ((a >> 8) & 0x1F) | (((a >> 13) & 1) << 7));
                WriteReg(Reg::Column, a >> 14);
            } else {
                WriteReg(Reg::AddressHigh, ((a >> 8) & 0x0F) | (((a >> 12) & 7) << 5));
            }
        }
        WriteReg(Reg::AddressLow, a & 0xFF);
        if (!LoadBufferByte(0xFF) ||
            OtpCfgByte(m, mode, [&m] { return OtpCfgProgramByte(m, m.mainTries, MainPulseUs); }, AsRead) != 1)
            return -1;
    }
    s.Progress = m.mainEnd + 1;
    return 1;
}

void OtpCfgReadId(const OtpCfgMember& m)
{
    m.state->OtpMask = 0xFF;
    OtpCfgSelectArea(SelectId);
    SetAddress(1);
    OtpCfgReadByte(m);
    SetAddress(0);
    m.state->OtpIdByte = Step.ChipData;
}

int OtpCfgRowBytes(const OtpCfgMember& m, int mode, bool fast)
{
    OtpCfgState& s = *m.state;
    for (int r = 0; r < m.rowCount; ++r) {
        if (!PassGoesOn(Step.BufferIndex + m.reportBase))
            return -1;
        const int chipRow = m.firstRow + r;
        // The 64 KB part's buffer rows 0-27 are its chip rows 4-31, then come rows 0-3.
        WriteReg(Reg::AddressHigh, (m.wide ? (r < 28 ? r + 4 : r - 28) : chipRow) * 8);
        for (int c = 0; c < 16; ++c) {
            if (!PassGoesOn(s.Progress++))
                return -1;
            s.OtpMask = Step.BlankValue = c < m.wideColumns ? 0x07 : 0x03;
            const int low = m.wide ? (r / 28) * 4 + (c / 8) * 2 : (c > 7 ? 0x02 : 0x00);
            WriteReg(Reg::AddressLow, low);
            if (!LoadBufferByte(s.OtpMask))
                return -1;
            WriteReg(Reg::Column, c);
            const auto program = [&m, fast] {
                return fast ? OtpCfgProgramByte(m, FastRowTries, FastRowPulseUs)
                            : OtpCfgProgramByte(m, 1, ConfigPulseUs);
            };
            if (OtpCfgByte(m, mode, program, AsRead) != 1)
                return -1;
        }
    }
    return 1;
}

int OtpCfgRows(const OtpCfgMember& m, int mode)
{
    const bool fast = m.wide || FastRowId(m.state->OtpIdByte);
    Step.BufferIndex = m.rowsAt;
    SetRails(AreaRails(mode));
    Link.DelayMsOp(1);
    OtpCfgSelectArea(SelectRows);
    if (fast && (mode == ModeProgram || m.wide))
        OtpCfgSelectArea(SelectRowsFastOn);
    const int result = OtpCfgRowBytes(m, mode, fast);
    if (fast)
        OtpCfgSelectArea(SelectRowsFastOff);
    return result;
}

/// A block byte: one long strobed pulse, not read back.
int ProgramBlockByte()
{
    OtpCfgPulse(ConfigPulseUs, true);
    return 1;
}

int OtpCfgBlock8(const OtpCfgMember& m, int mode)
{
    OtpCfgState& s = *m.state;
    Step.BufferIndex = m.block8At;
    SetRails(AreaRails(mode));
    OtpCfgSelectArea(SelectBlock8);
    for (int i = 0; i < m.block8Bytes; ++i) {
        if (!PassGoesOn(Step.BufferIndex + m.reportBase))
            return -1;
        s.OtpMask = Step.BlankValue = i >= 4 ? 0x07 : 0xFF;
        if (!LoadBufferByte(s.OtpMask))
            return -1;
        WriteReg(Reg::AddressLow, i);
        if (OtpCfgByte(m, mode, ProgramBlockByte, AsRead) != 1)
            return -1;
    }
    return 1;
}

int OtpCfgBlock4(const OtpCfgMember& m, int mode)
{
    OtpCfgState& s = *m.state;
    Step.BufferIndex = m.block4At;
    SetRails(AreaRails(mode));
    OtpCfgSelectArea(SelectBlock4);
    for (int i = 0; i < 4; ++i) {
        if (!PassGoesOn(Step.BufferIndex + m.reportBase))
            return -1;
        WriteReg(Reg::AddressLow, i * 2);
        if (i == 0) {
            s.OtpMask = Step.BlankValue = m.block4Byte0[Device.Variant == 0 ? 0 : 1];
        } else {
            const Block4Byte& b = m.block4Rest[static_cast<size_t>(i - 1)];
            s.OtpMask = b.mask;
            if (b.blank >= 0)
                Step.BlankValue = b.blank;
        }
        if (!LoadBufferByte(s.OtpMask))
            return -1;
        const auto program = [&m, i] {
            if (i == 2)
                ToggleBits(Step.BufferData, Block4Byte2Inverted);
            if (i == 3 && m.wide)
                Step.BufferData |= SecurityBit; // the pass never programs the security bit
            return ProgramBlockByte();
        };
        const auto afterRead = [&m, i] {
            if (i == 2)
                ToggleBits(Step.ChipData, Block4Byte2Inverted);
            if (i == 3 && !m.wide)
                Step.ChipData |= SecurityBit;
        };
        if (OtpCfgByte(m, mode, program, afterRead) != 1)
            return -1;
    }
    return 1;
}

/// The areas after the main array; the 64 KB part works on them in page 1. A
/// page move that fails names no unit: the areas were not reached, or all of
/// them passed.
int OtpCfgAreas(const OtpCfgMember& m, int mode)
{
    Step.ProgressInterval = 1;
    if (m.wide) {
        if (SwapToPage(0x10000, 1) != 1)
            return PageMoveFailed();
        Step.StepPageCount = 1;
    } else {
        OtpCfgReadId(m);
    }
    if (OtpCfgRows(m, mode) != 1 || OtpCfgBlock8(m, mode) != 1 || OtpCfgBlock4(m, mode) != 1)
        return -1;
    if (m.wide) {
        if (SwapToPage(0, 1) != 1)
            return PageMoveFailed();
        Step.StepPageCount = 0;
    }
    return 1;
}

/// The passes cover the whole part, main array and areas: a narrower chip
/// range would have them program, read or compare bytes the user left out, so
/// it is refused before power-up.
bool OtpCfgWholeRange()
{
    if (Config.ChipStart == 0 && Device.DeviceSize > 0 && Config.ChipEnd == Device.DeviceSize - 1)
        return true;
    RefuseStep(" This part is programmed and read whole: set the chip range to 000000h-%06Xh.",
               Device.DeviceSize > 0 ? Device.DeviceSize - 1 : 0);
    return false;
}

int OtpCfgPass(const OtpCfgMember& m, int mode)
{
    if (!OtpCfgWholeRange())
        return -1;
    int result;
    {
        auto power = OtpCfgPower();
        OtpCfgEnterMode();
        result = OtpCfgMainArray(m, mode) == 1 ? OtpCfgAreas(m, mode) : -1;
    }
    Step.ChipData &= m.state->OtpMask;
    Step.BufferData &= m.state->OtpMask;
    return result;
}

int OtpCfgRun(const OtpCfgMember& m, int mode)
{
    return OtpCfgPass(m, mode);
}

int OtpCfgProgram(const OtpCfgMember& m)
{
    return OtpCfgPass(m, ModeProgram);
}

/// Programs the security bit (bit 1 of block 4 byte 3); nothing is read back.
int OtpCfgSecure(const OtpCfgMember& m)
{
    const auto power = OtpCfgPower();
    OtpCfgEnterMode();
    SetRails(RailsProgram);
    OtpCfgSelectArea(SelectBlock4);
    WriteReg(Reg::AddressLow, SecureBlockByte);
    Step.BufferData = 0xFF & ~SecurityBit;
    m.state->OtpMask = SecurityBit;
    OtpCfgPulse(ConfigPulseUs, true);
    return 1;
}

constexpr RunEntry OtpMcu32kRun = MemberRun<OtpCfgRun, kOtpMcu32k>;
constexpr StepEntry OtpMcu32kProgram = MemberStep<OtpCfgProgram, kOtpMcu32k>;
constexpr StepEntry OtpMcu32kSecure = MemberStep<OtpCfgSecure, kOtpMcu32k>;
constexpr RunEntry OtpMcu64kRun = MemberRun<OtpCfgRun, kOtpMcu64k>;
constexpr StepEntry OtpMcu64kProgram = MemberStep<OtpCfgProgram, kOtpMcu64k>;
constexpr StepEntry OtpMcu64kSecure = MemberStep<OtpCfgSecure, kOtpMcu64k>;

/// A checksum as the descriptor gives it: the device's layout, not the range,
/// fixes what is summed.
template <uint32_t (*Sum)()>
uint32_t ChecksumFact(uint32_t, uint32_t)
{
    return Sum();
}

/// The masked sum of the configuration bytes of the page `w` holds: the row
/// bytes rowsFrom..rowsEnd, block 4 and block 8.
uint32_t ConfigSum(const OtpCfgMember& m, const uint8_t* w, uint32_t rowsFrom, uint32_t rowsEnd)
{
    uint32_t sum = 0;
    for (uint32_t a = rowsFrom; a <= rowsEnd; ++a)
        sum += w[a] & (static_cast<int>(a & 0x0F) >= m.wideColumns ? 0x03 : 0x07);
    sum += w[m.block4At] & m.block4Byte0[Device.Variant == 0 ? 0 : 1];
    sum += w[m.block4At + 1] & m.block4Rest[0].mask;
    sum += w[m.block4At + 2] & 0x0B;
    sum += w[m.block4At + 3] & 0x05;
    for (int i = 0; i < m.block8Bytes; ++i)
        sum += w[m.block8At + static_cast<uint32_t>(i)] & (i >= 4 ? 0x07 : 0xFF);
    return sum;
}

uint32_t PageSum(uint32_t end)
{
    uint32_t sum = 0;
    for (uint32_t a = 0; a <= end; ++a)
        sum += Buffer.BufferWindow[a];
    return sum;
}

} // namespace

int StepMaskedByte(int mode, int mask)
{
    if (Step.BufferIndex >= kWindowMoveBytes)
        return -1;
    switch (mode) {
    case ModeRead: Buffer.BufferWindow[Step.BufferIndex] = static_cast<uint8_t>(Step.ChipData & mask); break;
    case ModeBlankCheck:
        if (Step.ChipData != Step.BlankValue)
            return -1;
        break;
    case ModeProgram:
    case ModeVerify:
        if ((Step.BufferData & mask) != (Step.ChipData & mask))
            return -1;
        break;
    case ModeCompare:
        // BufferData carries the bits outside the mask set: compare under the
        // mask, as verify does, or every configuration byte would differ.
        Step.BufferData &= mask;
        Step.ChipData &= mask;
        if (WriteCompareStep() != 1)
            return -1;
        break;
    default: break;
    }
    if (mode != ModeProgram)
        ++Step.BufferIndex;
    return 1;
}

// A window that cannot be brought to a page the checksum sums holds another
// page: the checksum is not computed (the page move has said why).
uint32_t ChecksumOtpMcu32k()
{
    if (!Buffer.BufferWindow || (Buffer.CurrentPage != 0 && SwapToPage(0, 1) != 1))
        return ChecksumNotComputed();
    // The checksum counts the rows from 8140h on, not from 8040h where they start.
    return SetChecksum(PageSum(0x7FFF) + ConfigSum(kOtpMcu32k, Buffer.BufferWindow, 0x8140, 0x81BF));
}

uint32_t ChecksumOtpMcu64k()
{
    if (!Buffer.BufferWindow || (Buffer.CurrentPage != 0 && SwapToPage(0, 1) != 1))
        return ChecksumNotComputed();
    uint32_t sum = PageSum(0xFFFF);
    // The areas as the buffer holds them, fill bytes where the swap file does
    // not reach yet: a checksum does not grow the buffer, so on a full disk it
    // asks for no room (the operation before it has said there is none).
    constexpr uint32_t kAreasEnd = kOtpMcu64k.block8At + static_cast<uint32_t>(kOtpMcu64k.block8Bytes) - 1;
    static_assert(kOtpMcu64k.rowsAt + 0x1FF <= kAreasEnd && kOtpMcu64k.block4At + 3 <= kAreasEnd);
    uint8_t areas[kAreasEnd + 1];
    if (!CopyBufferBytes(0x10000, 0x10000 + kAreasEnd, areas))
        return ChecksumNotComputed();
    sum += ConfigSum(kOtpMcu64k, areas, 0x0000, 0x01FF);
    // The sum is whole: a window that cannot go back to page 0 (the move has
    // said why) stays where the copy left it, and whoever needs another page
    // moves it.
    SwapToPage(0, 1);
    return SetChecksum(sum);
}

const FamilyModule OtpMcu32kModule = {
    .Tag = "OtpMcu32k",
    .Run = OtpMcu32kRun,
    .Program = OtpMcu32kProgram,
    .Erase = nullptr,
    .Secure = OtpMcu32kSecure,
    .OptionName = nullptr,
    .Option = nullptr,
    .ResetState = ResetPrivateState<OtpMcu32kState>,
    .Facts = {.Checksum = ChecksumFact<ChecksumOtpMcu32k>},
};

const FamilyModule OtpMcu64kModule = {
    .Tag = "OtpMcu64k",
    .Run = OtpMcu64kRun,
    .Program = OtpMcu64kProgram,
    .Erase = nullptr,
    .Secure = OtpMcu64kSecure,
    .OptionName = nullptr,
    .Option = nullptr,
    .ResetState = ResetPrivateState<OtpMcu64kState>,
    .Facts = {.Checksum = ChecksumFact<ChecksumOtpMcu64k>},
};

} // namespace velora
