// SPDX-License-Identifier: GPL-3.0-or-later
//
// Every power-up reads the chip's information block (and the chip ID of the
// 20V8 and 22V10 types) before anything else: a chip past its cycle limit is
// only reported, a wrong ID refused. A word transfer shifts the column, the row
// when it changed, and then the data in (programming: strobed, and the
// completion bit checked) or out (reading). An erase clears the block with the
// array, so the module writes it back with the counter advanced, taking the
// default block for a chip that had never counted.
//
// The 16V8/20V8 types work on the chip-order copy of the fuse map (converted
// before a verify or program and after a read); the 22V10 type on the JEDEC map.
#include "algorithms/logic/counter_pld.h"

#include "algorithms/common/frame.h"
#include "algorithms/logic/gal_common.h"
#include "buffer/fuse_map.h"
#include "buffer/step_handlers.h"
#include "buffer/step_state.h"
#include "core/entry_types.h"
#include "core/log.h"
#include "device/pal_type_state.h"
#include "link/link_state.h"
#include "link/registers.h"
#include "link/supply.h"

#include <array>

namespace velora {

namespace {

/// The registers of the "ctrpld" image classes (sim/README.md).
struct CounterPldRegisters {
    static constexpr int Chain = 0;  // 0 command, 1 column, 2 row, 3 data
    static constexpr int Serial = 1; // bit 0 clock, bit 1 data
    static constexpr int Strobe = 2; // bit 1 executes the command; bit 0 the completion bit out
    static constexpr int Control = 4;
    static constexpr int SerialOut = 9;
};
using Reg = CounterPldRegisters;

constexpr int kChainCommand = 0;
constexpr int kChainColumn = 1;
constexpr int kChainRow = 2;
constexpr int kChainData = 3;
constexpr int kCommandErase = 1;
constexpr int kCommandProgram = 2;
constexpr int kCommandRead = 3;
constexpr int kIdColumn = 63;
constexpr int kSecurityColumn = 56;

// Kinds of the word maps.
constexpr int kKindArray = 0;
constexpr int kKindInfoLow = 4;  // 16V8/20V8 bytes 0-7
constexpr int kKindInfoHigh = 5; // 16V8/20V8 bytes 8-15
constexpr int kKindByte15Low = 6;
constexpr int kKindByte15High = 7;
constexpr int kKindSecurity = 8;
constexpr int kKind22Security = 6;
constexpr int kKind22InfoLow = 10;
constexpr int kKind22InfoHigh = 11;

// The 22V10 block is the largest at two halves of 19 words; the 16V8 and 20V8 types use only the
// first 16 entries of the same array.
constexpr int kMaxBlockWords = 38;

// What one chip type remembers from its last power-up. PowerUp fills it from the chip,
// CounterErase edits the block in memory, and MapWord then takes the words to write back from it,
// so the block must be read before an erase and not replaced until it is written.
struct CounterState {
    std::array<uint16_t, kMaxBlockWords> CycleInfoBlock{};
    int32_t CycleCounter = 0;
    int32_t CycleLimit = 0;
    int32_t ChipId = 0;
    // The row Transfer last shifted in, or -1 to force the next Transfer to shift its row.
    int32_t LastRow = -1;
};

// clang-format off
constexpr uint16_t kDefault16V8[16] = {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0x64, 0, 0, 0, 0, 0x02};
// Entries 8 and 9 are the counter's low and high byte, 10 and 11 the limit's. This block therefore
// starts at 10 with a limit of 100, and the first erase writes the counter as 11.
constexpr uint16_t kDefault20V8[16] = {0, 0, 0, 0, 0, 0, 0, 0, 0x0A, 0, 0x64, 0, 0, 0, 0, 0};
// Two halves of 19 words. Words 19 and 20 hold the counter and 21 and 22 the limit, low word
// first, so a fresh chip starts at 6 with a limit of 100. Entries such as 513 (0x201) at row 8
// already carry the bits MapWord forces to one in that row.
constexpr uint16_t kDefault22V10[38] = {
    0, 0, 0, 0, 0, 0, 0, 0, 513, 513, 771, 771, 903, 903, 975, 975, 0, 1022, 511,
    6, 0, 100, 0, 0, 0, 0, 0, 513, 513, 771, 771, 999, 903, 975, 975, 0, 1022, 511,
};

// Indexed by the fuse map's column, giving the column shifted to the chip: map column 2 goes out
// as 38. Only array words use it; the other words of the 20V8 pass their column unchanged.
constexpr int Column20V8[40] = {
     0,  1, 38, 39,  4,  5,  2,  3,  8,  9,  6,  7, 12, 13, 10, 11, 16, 17, 14, 15,
    20, 21, 18, 19, 24, 25, 22, 23, 28, 29, 26, 27, 34, 35, 30, 31, 36, 37, 32, 33,
};

// Product terms of each of the ten outputs. With FirstPt it tiles the map: output 0 starts at 88
// and takes 8 * 44 fuses, ending at 440, which is where output 1's SecondPt row begins.
constexpr int PtCount[10]  = {8, 10, 12, 14, 16, 16, 14, 12, 10, 8};
constexpr int FirstPt[10]  = {88, 484, 968, 1540, 2200, 2948, 3696, 4356, 4928, 5412};
// The 44-fuse row directly before the output's FirstPt block, so each entry is FirstPt - 44.
constexpr int SecondPt[10] = {44, 440, 924, 1496, 2156, 2904, 3652, 4312, 4884, 5368};
// clang-format on

CounterState CounterPld16V8State;
CounterState CounterPld20V8State;
CounterState CounterPld22V10State;

// Everything that differs between the three types, so one set of functions serves them all. The
// base offsets matter only to the types that are not Wide; MapWord uses the tables above for the
// 22V10.
struct CounterMember {
    int Algorithm;
    bool Wide;  // CounterPld22V10: 10-bit words on the JEDEC map
    bool HasId; // CounterPld20V8, CounterPld22V10
    int VppPin; // socket pin at 12.0 V on DAC channel 2
    int ArrayColumns;
    // ArrayBase is 8 rows of ArrayColumns fuses, the share of one data bit: 8 * 32 = 256 on the
    // 16V8 and 8 * 40 = 320 on the 20V8.
    int ArrayBase; // native fuses of the array: ArrayBase * i + ArrayColumns * a + c
    int UesBase;
    int Kind2Base;
    int Kind3Bases[2];
    int Kind3LastFuse; // a = 2: bit 0 this + 1, bit 1 this
    const uint16_t* DefaultBlock;
    CounterState* State;
};

// clang-format off
constexpr CounterMember kCounterPld16V8 = {235, false, false, 18, 32, 256, 2056, 2128, {2048, 2120}, 2192, kDefault16V8, &CounterPld16V8State};
constexpr CounterMember kCounterPld20V8 = {236, false, true, 16, 40, 320, 2568, 2640, {2560, 2632}, 2704, kDefault20V8, &CounterPld20V8State};
constexpr CounterMember kCounterPld22V10 = {237, true, true, 18, 44, 0, 0, 0, {0, 0}, 0, kDefault22V10, &CounterPld22V10State};
// clang-format on

int CommandBits(const CounterMember& m)
{
    return m.Wide ? 5 : 4;
}
// Five bits are needed for the 22V10's rows 0 to 18, three for rows 0 to 7 of the others.
int RowBits(const CounterMember& m)
{
    return m.Wide ? 5 : 3;
}
int DataBits(const CounterMember& m)
{
    return m.Wide ? 10 : 8;
}
int BlockWords(const CounterMember& m)
{
    return m.Wide ? 38 : 16;
}

// Sends one bit: the data line is set while the clock is low, held through the clock pulse, and
// returned to zero last. For a 0 the data line stays low, so one write fewer is needed.
void ClockBit(int bit)
{
    if (bit) {
        WriteReg(Reg::Serial, 2);
        WriteReg(Reg::Serial, 3);
        WriteReg(Reg::Serial, 2);
        WriteReg(Reg::Serial, 0);
    } else {
        WriteReg(Reg::Serial, 0);
        WriteReg(Reg::Serial, 1);
        WriteReg(Reg::Serial, 0);
    }
}

// Selects a chain and clocks in the low n bits of value. High bit first, the value 3 in 4 bits
// goes out as 0, 0, 1, 1; with lowFirst it goes out as 1, 1, 0, 0.
void Shift(int chain, uint32_t value, int n, bool lowFirst)
{
    WriteReg(Reg::Chain, chain);
    for (int k = 0; k < n; ++k)
        ClockBit(static_cast<int>((value >> (lowFirst ? k : n - 1 - k)) & 1));
}

// Executes the command already in the command chain and clocks the word out, so a read command
// must have been shifted in first, along with the column and row. lowFirst must match the order in
// which the word was written.
uint32_t ReadWord(const CounterMember& m, bool lowFirst)
{
    const int n = DataBits(m);
    WriteReg(Reg::Chain, kChainData);
    WriteReg(Reg::Strobe, m.Wide ? 2 : 6);
    uint32_t value = 0;
    for (int k = 0; k < n; ++k) {
        ClockBit(0);
        // The strobe drops after the first clock and before the first sample; the later passes
        // only repeat the same value.
        WriteReg(Reg::Strobe, m.Wide ? 0 : 4);
        const auto bit = static_cast<uint32_t>(ReadReg(Reg::SerialOut) & 1);
        value |= bit << (lowFirst ? k : n - 1 - k);
    }
    return value;
}

// Undoes PowerUp in reverse: the programming supply goes off before Vcc.
void PowerDown(const CounterMember& m, int vcc)
{
    SwitchSupply(DacVppEven, m.VppPin, 0, 50);
    Link.DelayUsOp(10);
    SwitchVcc(0, vcc);
}

// The lambda keeps a reference to m, so the member must outlive the scope; the members are
// namespace constants. The lambda's type cannot be written out, which is why the alias below takes
// it with decltype for PowerUp's parameter.
auto PowerScopeOf(const CounterMember& m, int mode)
{
    return PowerScope([&m](int v) { PowerDown(m, v); }, GalOperationVcc(mode));
}
using Power = decltype(PowerScopeOf(kCounterPld16V8, 0));

// Reads both halves of the block, each from its own column, and derives the counter and limit.
// PowerUp must have shifted in the read command before this runs.
void ReadInfoBlock(const CounterMember& m)
{
    CounterState& s = *m.State;
    const int half = BlockWords(m) / 2;
    for (int i = 0; i < BlockWords(m); ++i) {
        if (i == 0 || i == half)
            Shift(kChainColumn, static_cast<uint32_t>(m.Wide ? (i == 0 ? 45 : 46) : (i == 0 ? 43 : 44)), 6, false);
        // The row restarts at 0 in the second half: on the 22V10, word 21 is row 2 of column 46.
        // LastRow is deliberately not updated by these shifts.
        Shift(kChainRow, static_cast<uint32_t>(i % half), RowBits(m), false);
        s.CycleInfoBlock[static_cast<size_t>(i)] = static_cast<uint16_t>(ReadWord(m, true));
    }
    const auto& b = s.CycleInfoBlock;
    if (m.Wide) {
        // The words are 10 bits wide, so the high word counts in steps of 1024: words 100 and 1
        // give 1124.
        s.CycleCounter = b[19] + 1024 * b[20];
        s.CycleLimit = b[21] + 1024 * b[22];
    } else {
        s.CycleCounter = b[8] + 256 * b[9];
        s.CycleLimit = b[10] + 256 * b[11];
    }
}

// Warns without stopping the operation. A counter equal to the limit is still silent: with a limit
// of 100 the message first appears at 101.
void CheckLimit(const CounterMember& m)
{
    if (m.State->CycleLimit < m.State->CycleCounter)
        LogMessage(" Device exceeded the program/erase cycle!");
}

// Brings the chip from no power to a state where commands can be shifted, then reads its ID and
// information block. It leaves the read command loaded, so callers shift in their own command
// before going on.
int PowerUp(const CounterMember& m, Power& power)
{
    CounterState& s = *m.State;
    // ReadInfoBlock leaves its own last row in the chip, so the cached row has to stay invalid
    // until the first Transfer.
    s.LastRow = -1;
    if (!m.Wide)
        Step.ErrorFlag = 0;
    Step.BlankValue = 0;
    Step.ErasedValue = 1;

    const int vcc = power.Vcc();
    PrepareSocket(1, vcc);
    SetVoltages(0, 0, 0, 0);
    ConnectGround(1);
    Link.DelayMsOp(100);
    // The register lines are set to their starting levels before Vcc comes on, and the programming
    // supply follows only after Vcc has had time to settle.
    WriteReg(Reg::Strobe, 0);
    WriteReg(Reg::Serial, 2);
    WriteReg(Reg::Chain, 3);
    WriteReg(Reg::Control, 1);
    SwitchVcc(1, vcc);
    Link.DelayUsOp(50);
    SwitchSupply(DacVppEven, m.VppPin, 1, 120);
    Link.DelayUsOp(50);

    // Both the ID and the information block are read under this command, so it has to come before
    // them.
    Shift(kChainCommand, kCommandRead, CommandBits(m), false);
    if (m.HasId) {
        Shift(kChainColumn, kIdColumn, 6, false);
        s.ChipId = static_cast<int32_t>(ReadWord(m, true));
        if (!m.Wide)
            s.ChipId &= 0x7F;
    }
    ReadInfoBlock(m);

    if (!m.Wide) {
        CheckLimit(m);
        // The 16V8 type has no ID and skips this test. The 20V8's ID is cut to 7 bits above and
        // accepted if it is a capital letter; the 22V10 below accepts only A or B.
        if (m.HasId && (s.ChipId < 'A' || s.ChipId > 'Z')) {
            power.Down();
            return FailWithoutUnit(" Invalid Chip ID.");
        }
        return 1;
    }
    if (s.ChipId != 'A' && s.ChipId != 'B') {
        return FailWithoutUnit(" Invalid Chip ID.");
    }
    CheckLimit(m);
    return 1;
}

/// The bits of a 22V10 row that carry a product term.
uint32_t UsedMask(int a)
{
    if (a == 16)
        return 0x3FF;
    if (a == 17)
        return 0x200;
    if (a == 18)
        return 0x001;
    // Rows 0 to 15 thin out as outputs run out of product terms. Row 8 is missing in outputs 0 and
    // 9, giving 0x1FE; row 15 exists only in outputs 4 and 5, giving 0x030.
    uint32_t mask = 0;
    for (int i = 0; i < 10; ++i)
        if (a < PtCount[i])
            mask |= 1u << i;
    return mask;
}

/// The map of one word: its fuses (NoFuse for none) and the bits written
/// whatever the map says.
struct WordMap {
    std::array<uint32_t, 10> Fuse;
    uint32_t Fixed = 0;
};

// Translates a word's kind, row and column into the fuse behind each data bit. Bits with no fuse
// stay NoFuse, so programming takes them from Fixed and reading ignores them.
WordMap MapWord(const CounterMember& m, int kind, int a, int c)
{
    WordMap w;
    w.Fuse.fill(NoFuse);
    const CounterState& s = *m.State;
    const auto ua = static_cast<uint32_t>(a);
    const auto uc = static_cast<uint32_t>(c);
    if (m.Wide) {
        switch (kind) {
        case 0:
            // Each data bit belongs to one output. For output 2, row 3, column 5 the fuse is 968 +
            // 44 * 3 + 5 = 1105.
            for (int i = 0; i < 10; ++i)
                if (a < PtCount[i])
                    w.Fuse[static_cast<size_t>(i)] = static_cast<uint32_t>(FirstPt[i]) + 44 * ua + uc;
            break;
        case 1:
            for (int i = 0; i < 10; ++i)
                w.Fuse[static_cast<size_t>(i)] = static_cast<uint32_t>(SecondPt[i]) + uc;
            break;
        case 2: w.Fuse[0] = uc; break;
        case 3: w.Fuse[9] = 5764 + uc; break;
        case 4:
        case 5:
            // The 20 fuses from 5808 alternate in pairs per output: kind 4 takes the even one and
            // kind 5 the odd one, so output 3 of kind 5 is 5808 + 6 + 1 = 5815.
            for (int i = 0; i < 10; ++i)
                w.Fuse[static_cast<size_t>(i)] = 5808 + 2 * static_cast<uint32_t>(i) + (kind == 5 ? 1 : 0);
            break;
        case kKind22Security: w.Fixed = 0x3FF; break;
        case kKind22InfoLow: w.Fixed = s.CycleInfoBlock[ua]; break;
        case kKind22InfoHigh: w.Fixed = s.CycleInfoBlock[19 + ua]; break;
        default: break;
        }
        // Bits without a product term are always written as one. This applies to the information
        // words too: row 8 adds 0x201 to whatever the block holds.
        w.Fixed |= ~UsedMask(a) & 0x3FF;
        return w;
    }
    const uint32_t native = NativeFuseOffset;
    const uint8_t byte15 = static_cast<uint8_t>(s.CycleInfoBlock[15]);
    switch (kind) {
    case kKindArray:
        // Each data bit has its own block of the array. On the 16V8, bit 2, row 3, column 5 is
        // native fuse 512 + 96 + 5 = 613.
        for (int i = 0; i < 8; ++i)
            w.Fuse[static_cast<size_t>(i)] = native + static_cast<uint32_t>(m.ArrayBase * i + m.ArrayColumns * a) + uc;
        break;
    case 1:
        for (int i = 0; i < 8; ++i)
            w.Fuse[static_cast<size_t>(i)] =
                native + static_cast<uint32_t>(m.UesBase) + 8 * ua + static_cast<uint32_t>(i);
        break;
    case 2:
        // Transposed against kind 1: the row steps by one fuse and the bit by eight. On the 16V8,
        // row 2, bit 3 is 2128 + 2 + 24 = 2154.
        for (int i = 0; i < 8; ++i)
            w.Fuse[static_cast<size_t>(i)] =
                native + static_cast<uint32_t>(m.Kind2Base) + ua + 8 * static_cast<uint32_t>(i);
        break;
    case 3:
        if (a < 2) {
            for (int i = 0; i < 8; ++i)
                w.Fuse[static_cast<size_t>(i)] = native + static_cast<uint32_t>(m.Kind3Bases[a] + i);
        } else {
            // The last two fuses of the map sit in reversed order, so on the 16V8 bit 0 is fuse
            // 2193 and bit 1 is 2192. Bit 2 has no fuse and is always written as one.
            w.Fuse[0] = native + static_cast<uint32_t>(m.Kind3LastFuse) + 1;
            w.Fuse[1] = native + static_cast<uint32_t>(m.Kind3LastFuse);
            w.Fixed = 0x04;
        }
        break;
    case kKindInfoLow: w.Fixed = s.CycleInfoBlock[ua]; break;
    case kKindInfoHigh: w.Fixed = s.CycleInfoBlock[8 + ua]; break;
    // Copies bits 4 and 5 of byte 15 to bits 1 and 0, swapping their order; the next kind does the
    // same with bits 6 and 7. A byte of 0x90 gives 2 here and 1 there.
    case kKindByte15Low: w.Fixed = ((byte15 & 0x10u) >> 3) | ((byte15 & 0x20u) >> 5); break;
    case kKindByte15High: w.Fixed = ((byte15 & 0x40u) >> 5) | (byte15 >> 7); break;
    case kKindSecurity: w.Fixed = 0xFF; break;
    default: break;
    }
    return w;
}

// Tells Transfer to shift the data low bit first, matching the order ReadInfoBlock reads it back
// in. Other words go high bit first.
bool InfoKind(const CounterMember& m, int kind)
{
    return m.Wide ? kind == kKind22InfoLow || kind == kKind22InfoHigh : kind == kKindInfoLow || kind == kKindInfoHigh;
}

// The fuse a failure and the progress name: the 16V8/20V8 types walk the native
// copy, whose fuse n + NativeFuseOffset is fuse n of the native order.
uint32_t ReportedFuse(uint32_t fuse)
{
    return fuse >= NativeFuseOffset ? fuse - NativeFuseOffset : fuse;
}

// Moves one word between the chip and the buffer. The matching command must already be shifted in.
// Returns -1 once Step.ErrorFlag is set, which ends the caller's pass.
int Transfer(const CounterMember& m, int a, int c, int kind, int mode)
{
    CounterState& s = *m.State;
    const WordMap w = MapWord(m, kind, a, c);
    uint32_t value = w.Fixed;
    if (mode == ModeProgram)
        for (int i = 0; i < DataBits(m); ++i)
            if (const uint32_t fuse = w.Fuse[static_cast<size_t>(i)]; fuse != NoFuse) {
                // Set for each fuse before the word is written, so a failed write reports the last
                // fuse mapped in that word. Words with no fuses leave the address as it was.
                Step.FailAddress = ReportedFuse(fuse);
                ReportProgressUntested(ReportedFuse(fuse));
                value |= GetBufferBitShifted(fuse, i);
            }

    const bool array = kind == kKindArray && !m.Wide;
    const int column = array && m.ArrayColumns == 40 ? Column20V8[c] : c;
    Shift(kChainColumn, static_cast<uint32_t>(column), 6, false);
    // Passes walk the columns inside a row, so most array words can skip the row shift; the chip
    // keeps the row it was given.
    if (a != s.LastRow) {
        s.LastRow = a;
        Shift(kChainRow, static_cast<uint32_t>(a), RowBits(m), false);
    }

    if (mode == ModeProgram) {
        Shift(kChainData, value, DataBits(m), InfoKind(m, kind));
        WriteReg(Reg::Strobe, 2);
        Link.DelayMsOp(2);
        WriteReg(Reg::Strobe, 0);
        // The 22V10 shows its completion bit as soon as the strobe is low. The other types need
        // strobe bit 0 raised to put it out, and are checked only for array columns and the
        // security column, not for columns 40 to 44.
        if (m.Wide) {
            if ((ReadReg(Reg::SerialOut) & 1) == 0)
                Step.ErrorFlag = 1;
        } else if (c < m.ArrayColumns || c == kSecurityColumn) {
            WriteReg(Reg::Strobe, 1);
            if ((ReadReg(Reg::SerialOut) & 1) == 0)
                Step.ErrorFlag = 1;
            WriteReg(Reg::Strobe, 0);
        }
    } else {
        Step.ChipData = static_cast<int32_t>(ReadWord(m, false));
        // Each bit with a fuse is handed to CheckReadBit together with the mode; the first one it
        // rejects is recorded as the failing fuse and ends the word.
        for (int i = 0; i < DataBits(m); ++i)
            if (const uint32_t fuse = w.Fuse[static_cast<size_t>(i)];
                fuse != NoFuse && CheckReadBit(fuse, i, static_cast<uint32_t>(Step.ChipData), mode) == -1) {
                Step.ErrorFlag = 1;
                Step.FailAddress = ReportedFuse(fuse);
                break;
            }
    }
    return Step.ErrorFlag == 1 ? -1 : 1;
}

/// The words of a pass in order; `visit(a, c, kind)` returning -1 ends it.
template <typename Visit>
int PassWords(const CounterMember& m, Visit&& visit)
{
    // The 22V10 visits 16 * 44 array words, then rows 16, 18 and 17 for each column, then two
    // words in column 44, 838 in all. Rows 0 to 15 are visited for every output, even where some
    // have no product term there.
    if (m.Wide) {
        for (int a = 0; a < 16; ++a)
            for (int c = 0; c < 44; ++c)
                if (visit(a, c, 0) == -1)
                    return -1;
        for (int c = 0; c < 44; ++c)
            if (visit(16, c, 1) == -1 || visit(18, c, 2) == -1 || visit(17, c, 3) == -1)
                return -1;
        if (visit(0, 44, 4) == -1 || visit(1, 44, 5) == -1)
            return -1;
        return 1;
    }
    // Together these loops cover the whole native map once. On the 16V8 that is 256 + 8 + 8 + 3 =
    // 275 words, ending with the two-fuse word. Information and security words are left out; erase
    // and secure write those.
    for (int a = 0; a < 8; ++a)
        for (int c = 0; c < m.ArrayColumns; ++c)
            if (visit(a, c, kKindArray) == -1)
                return -1;
    for (int a = 0; a < 8; ++a)
        if (visit(a, 40, 1) == -1)
            return -1;
    for (int a = 0; a < 8; ++a)
        if (visit(a, 42, 2) == -1)
            return -1;
    for (int a = 0; a < 3; ++a)
        if (visit(a, 41, 3) == -1)
            return -1;
    return 1;
}

int Pass(const CounterMember& m, int mode)
{
    auto power = PowerScopeOf(m, mode);
    if (PowerUp(m, power) == -1)
        return -1;
    if (mode == ModeRead) {
        LogMessage(" Cycle Counter: %d", m.State->CycleCounter);
        LogMessage(" Limit Counter: %d", m.State->CycleLimit);
    }
    // PowerUp leaves the read command loaded, so programming must replace it before the first
    // word; the other modes shift it in again.
    Shift(kChainCommand, mode == ModeProgram ? kCommandProgram : kCommandRead, CommandBits(m), false);
    return PassWords(m, [&](int a, int c, int kind) { return Transfer(m, a, c, kind, mode); });
}

int CounterRun(const CounterMember& m, int mode)
{
    if (!m.Wide && mode == ModeVerify)
        ConvertPalFuseMap(1);
    // The conversion after a read runs whatever the result, so words read before a failure also
    // reach the JEDEC map.
    const int result = Pass(m, mode);
    if (!m.Wide && mode == ModeRead)
        ConvertPalFuseMap(2);
    return result;
}

int CounterProgram(const CounterMember& m)
{
    if (!m.Wide)
        ConvertPalFuseMap(1);
    return Pass(m, ModeProgram);
}

// Erases the chip and restores its information block from memory. PowerUp has to succeed first
// because it supplies the only copy of the block the erase wipes.
int CounterErase(const CounterMember& m)
{
    auto power = PowerScopeOf(m, ModeProgram);
    if (PowerUp(m, power) == -1 && m.HasId)
        return -1;
    CounterState& s = *m.State;
    if (m.Wide && s.ChipId == 'A')
        Shift(kChainColumn, kSecurityColumn, 6, false);
    Shift(kChainCommand, kCommandErase, CommandBits(m), false);
    // Only selects the row chain; nothing is clocked in. The strobe then runs the erase for a full
    // second.
    WriteReg(Reg::Chain, kChainRow);
    WriteReg(Reg::Strobe, 2);
    Link.DelayMsOp(1000);
    WriteReg(Reg::Strobe, 0);

    // A counter of zero marks a chip that has never counted, so the default block replaces what
    // was read, including the limit. After the increment below, the first erase stores 1 on the
    // 16V8, 11 on the 20V8 and 7 on the 22V10.
    if (s.CycleCounter == 0)
        for (int i = 0; i < BlockWords(m); ++i)
            s.CycleInfoBlock[static_cast<size_t>(i)] = m.DefaultBlock[i];
    if (m.Wide)
        s.CycleInfoBlock[19] = static_cast<uint16_t>((s.CycleInfoBlock[19] + 1) & 0x3FF);
    else
        s.CycleInfoBlock[8] = static_cast<uint16_t>((s.CycleInfoBlock[8] + 1) & 0xFF);

    // The erase command is still loaded at this point and must be replaced before any Transfer
    // strobes the chip.
    Shift(kChainCommand, kCommandProgram, CommandBits(m), false);
    if (m.Wide) {
        // The same columns and rows ReadInfoBlock uses, so the next power-up reads back what is
        // written here. These kinds have no fuses, so the buffer plays no part.
        for (int kind : {kKind22InfoLow, kKind22InfoHigh})
            for (int a = 0; a < 19; ++a)
                if (Transfer(m, a, kind == kKind22InfoLow ? 45 : 46, kind, ModeProgram) == -1)
                    return -1;
        return 1;
    }
    for (int kind : {kKindInfoLow, kKindInfoHigh})
        for (int a = 0; a < 8; ++a)
            if (Transfer(m, a, kind == kKindInfoLow ? 43 : 44, kind, ModeProgram) == -1)
                return -1;
    // The upper four bits of byte 15 are also written as two pairs into rows 3 and 4 of column 41,
    // just past the three rows PassWords uses there.
    if (Transfer(m, 3, 41, kKindByte15Low, ModeProgram) == -1 || Transfer(m, 4, 41, kKindByte15High, ModeProgram) == -1)
        return -1;
    return 1;
}

// Writes one word of all ones to the security column. It maps no fuses, so neither the buffer nor
// the reported fuse address is touched.
int CounterSecure(const CounterMember& m)
{
    auto power = PowerScopeOf(m, ModeProgram);
    if (PowerUp(m, power) == -1)
        return -1;
    Shift(kChainCommand, kCommandProgram, CommandBits(m), false);
    return Transfer(m, 0, kSecurityColumn, m.Wide ? kKind22Security : kKindSecurity, ModeProgram);
}

const CounterMember* MemberOf(int algorithm)
{
    for (const CounterMember* m : {&kCounterPld16V8, &kCounterPld20V8, &kCounterPld22V10})
        if (m->Algorithm == algorithm)
            return m;
    return nullptr;
}

} // namespace

// Lists the words of a type without touching the chip, and does nothing for an unknown algorithm.
// The contents of the information block do not matter, as they only affect Fixed, which is
// dropped. Fuses of the 16V8 and 20V8 include NativeFuseOffset.
void ForEachCounterPldWord(int algorithm, const std::function<void(const CounterPldWord&)>& visit)
{
    const CounterMember* m = MemberOf(algorithm);
    if (m == nullptr)
        return;
    PassWords(*m, [&](int a, int c, int kind) {
        const WordMap w = MapWord(*m, kind, a, c);
        CounterPldWord word{kind, a, c, {}};
        // The 8-bit types fill only the first eight entries; the last two are NoFuse.
        for (size_t i = 0; i < 10; ++i)
            word.Fuse[i] = i < static_cast<size_t>(DataBits(*m)) ? w.Fuse[i] : NoFuse;
        visit(word);
        return 1;
    });
}

// The templates bind each shared function to one member at compile time, giving the plain entry
// points that the family tables below hold.
constexpr RunEntry CounterPld16V8Run = MemberRun<CounterRun, kCounterPld16V8>;
constexpr StepEntry CounterPld16V8Program = MemberStep<CounterProgram, kCounterPld16V8>;
constexpr StepEntry CounterPld16V8Erase = MemberStep<CounterErase, kCounterPld16V8>;
constexpr StepEntry CounterPld16V8Secure = MemberStep<CounterSecure, kCounterPld16V8>;
constexpr RunEntry CounterPld20V8Run = MemberRun<CounterRun, kCounterPld20V8>;
constexpr StepEntry CounterPld20V8Program = MemberStep<CounterProgram, kCounterPld20V8>;
constexpr StepEntry CounterPld20V8Erase = MemberStep<CounterErase, kCounterPld20V8>;
constexpr StepEntry CounterPld20V8Secure = MemberStep<CounterSecure, kCounterPld20V8>;
constexpr RunEntry CounterPld22V10Run = MemberRun<CounterRun, kCounterPld22V10>;
constexpr StepEntry CounterPld22V10Program = MemberStep<CounterProgram, kCounterPld22V10>;
constexpr StepEntry CounterPld22V10Erase = MemberStep<CounterErase, kCounterPld22V10>;
constexpr StepEntry CounterPld22V10Secure = MemberStep<CounterSecure, kCounterPld22V10>;

const FamilyModule CounterPld16V8Family = {
    .Tag = "CounterPld16V8",
    .Run = CounterPld16V8Run,
    .Program = CounterPld16V8Program,
    .Erase = CounterPld16V8Erase,
    .Secure = CounterPld16V8Secure,
    .OptionName = "PalType16V8Option",
    .Option = PalType16V8Option,
    .ResetState = ResetPrivateState<CounterPld16V8State>,
    .Facts = {.PalTypeList = 0},
};

const FamilyModule CounterPld20V8Family = {
    .Tag = "CounterPld20V8",
    .Run = CounterPld20V8Run,
    .Program = CounterPld20V8Program,
    .Erase = CounterPld20V8Erase,
    .Secure = CounterPld20V8Secure,
    .OptionName = "PalType20V8Option",
    .Option = PalType20V8Option,
    .ResetState = ResetPrivateState<CounterPld20V8State>,
    .Facts = {.PalTypeList = 1},
};

// Unlike the other two families, this one has no option hook and leaves Facts at its default.
const FamilyModule CounterPld22V10Family = {
    .Tag = "CounterPld22V10",
    .Run = CounterPld22V10Run,
    .Program = CounterPld22V10Program,
    .Erase = CounterPld22V10Erase,
    .Secure = CounterPld22V10Secure,
    .OptionName = nullptr,
    .Option = nullptr,
    .ResetState = ResetPrivateState<CounterPld22V10State>,
};

} // namespace velora
