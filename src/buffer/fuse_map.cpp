// SPDX-License-Identifier: GPL-3.0-or-later
//
// A PAL type is emulated on a GAL-type device by programming only the array
// columns and product terms the PAL has: unused columns are left unprogrammed (1)
// in every row, so they drop out of each term, and unused product terms are held
// false (all 0) and switched off by their product-term-disable fuse. The PAL's own
// JEDEC map is read row by row, columns ascending, over the used rows and columns
// only, then the polarity fuses of the P types; the other architecture fuses come
// from the tables.
#include "buffer/fuse_map.h"

#include "buffer/buffer_state.h"
#include "buffer/step_handlers.h"
#include "device/device_record.h"
#include "device/device_tables.h"
#include "device/family_facts.h"
#include "device/pal_type_state.h"

namespace velora {

namespace {

constexpr uint32_t kFuseLimit = kWindowMoveBytes * 8;
constexpr int kPalTypes = 22;
constexpr int kRows = 64;
constexpr int kColumns[2] = {32, 40};

// Architecture fuses at their JEDEC positions, by device set (20 pins / other).
constexpr uint32_t PalXorFuseBase[2] = {2048, 2560};
constexpr uint32_t PalAc1FuseBase[2] = {2120, 2632};
constexpr uint32_t PalSynFuseBase[2] = {2192, 2704}; // SYN, then AC0
constexpr uint32_t PalPtdFuseBase[2] = {2128, 2640};
constexpr uint32_t PalUesFuseBase[2] = {2056, 2568};

// Per set and PAL type: 5 bytes of columns the type does not use (bit 80h shr
// (c mod 8) of byte c div 8), 8 bytes of the product terms it uses (bit r mod 8 of
// byte 5 + r div 8), 1 spare byte.
// clang-format off
constexpr uint8_t PalEmulationMasks[2][kPalTypes][14] = {
    { // 20-pin devices
        {0x00,0x00,0x00,0x00,0x00, 0xFF,0xFF,0xFF,0xFF,0xFF,0xFF,0xFF,0xFF, 0}, //  0 16V8
        {0x03,0x33,0x33,0x30,0x00, 0x03,0x03,0x03,0x03,0x03,0x03,0x03,0x03, 0}, //  1 10H8
        {0x03,0x33,0x33,0x30,0x00, 0x03,0x03,0x03,0x03,0x03,0x03,0x03,0x03, 0}, //  2 10L8
        {0x03,0x33,0x33,0x30,0x00, 0x03,0x03,0x03,0x03,0x03,0x03,0x03,0x03, 0}, //  3 10P8
        {0x00,0x33,0x33,0x00,0x00, 0x00,0x0F,0x03,0x03,0x03,0x03,0x0F,0x00, 0}, //  4 12H6
        {0x00,0x33,0x33,0x00,0x00, 0x00,0x0F,0x03,0x03,0x03,0x03,0x0F,0x00, 0}, //  5 12L6
        {0x00,0x33,0x33,0x00,0x00, 0x00,0x0F,0x03,0x03,0x03,0x03,0x0F,0x00, 0}, //  6 12P6
        {0x00,0x03,0x30,0x00,0x00, 0x00,0x00,0x0F,0x0F,0x0F,0x0F,0x00,0x00, 0}, //  7 14H4
        {0x00,0x03,0x30,0x00,0x00, 0x00,0x00,0x0F,0x0F,0x0F,0x0F,0x00,0x00, 0}, //  8 14L4
        {0x00,0x03,0x30,0x00,0x00, 0x00,0x00,0x0F,0x0F,0x0F,0x0F,0x00,0x00, 0}, //  9 14P4
        {0x00,0x00,0x00,0x00,0x00, 0x00,0x00,0x00,0xFF,0xFF,0x00,0x00,0x00, 0}, // 10 16H2
        {0x00,0x00,0x00,0x00,0x00, 0x00,0x00,0x00,0xFF,0xFF,0x00,0x00,0x00, 0}, // 11 16L2
        {0x00,0x00,0x00,0x00,0x00, 0x00,0x00,0x00,0xFF,0xFF,0x00,0x00,0x00, 0}, // 12 16P2
        {0x00,0x00,0x00,0x00,0x00, 0xFF,0xFF,0xFF,0xFF,0xFF,0xFF,0xFF,0xFF, 0}, // 13 16H8
        {0x00,0x00,0x00,0x00,0x00, 0xFF,0xFF,0xFF,0xFF,0xFF,0xFF,0xFF,0xFF, 0}, // 14 16L8
        {0x00,0x00,0x00,0x00,0x00, 0xFF,0xFF,0xFF,0xFF,0xFF,0xFF,0xFF,0xFF, 0}, // 15 16P8
        {0x00,0x00,0x00,0x00,0x00, 0xFF,0xFF,0xFF,0xFF,0xFF,0xFF,0xFF,0xFF, 0}, // 16 16R4
        {0x00,0x00,0x00,0x00,0x00, 0xFF,0xFF,0xFF,0xFF,0xFF,0xFF,0xFF,0xFF, 0}, // 17 16R6
        {0x00,0x00,0x00,0x00,0x00, 0xFF,0xFF,0xFF,0xFF,0xFF,0xFF,0xFF,0xFF, 0}, // 18 16R8
        {0x00,0x00,0x00,0x00,0x00, 0xFF,0xFF,0xFF,0xFF,0xFF,0xFF,0xFF,0xFF, 0}, // 19 16RP4
        {0x00,0x00,0x00,0x00,0x00, 0xFF,0xFF,0xFF,0xFF,0xFF,0xFF,0xFF,0xFF, 0}, // 20 16RP6
        {0x00,0x00,0x00,0x00,0x00, 0xFF,0xFF,0xFF,0xFF,0xFF,0xFF,0xFF,0xFF, 0}, // 21 16RP8
    },
    { // 24-pin devices
        {0x00,0x00,0x00,0x00,0x00, 0xFF,0xFF,0xFF,0xFF,0xFF,0xFF,0xFF,0xFF, 0}, //  0 20V8
        {0x00,0x33,0x33,0x33,0x00, 0x0F,0x03,0x03,0x03,0x03,0x03,0x03,0x0F, 0}, //  1 14H8
        {0x00,0x33,0x33,0x33,0x00, 0x0F,0x03,0x03,0x03,0x03,0x03,0x03,0x0F, 0}, //  2 14L8
        {0x00,0x33,0x33,0x33,0x00, 0x0F,0x03,0x03,0x03,0x03,0x03,0x03,0x0F, 0}, //  3 14P8
        {0x00,0x03,0x33,0x30,0x00, 0x00,0x0F,0x0F,0x03,0x03,0x0F,0x0F,0x00, 0}, //  4 16H6
        {0x00,0x03,0x33,0x30,0x00, 0x00,0x0F,0x0F,0x03,0x03,0x0F,0x0F,0x00, 0}, //  5 16L6
        {0x00,0x03,0x33,0x30,0x00, 0x00,0x0F,0x0F,0x03,0x03,0x0F,0x0F,0x00, 0}, //  6 16P6
        {0x00,0x00,0x33,0x00,0x00, 0x00,0x00,0x3F,0x0F,0x0F,0x3F,0x00,0x00, 0}, //  7 18H4
        {0x00,0x00,0x33,0x00,0x00, 0x00,0x00,0x3F,0x0F,0x0F,0x3F,0x00,0x00, 0}, //  8 18L4
        {0x00,0x00,0x33,0x00,0x00, 0x00,0x00,0x3F,0x0F,0x0F,0x3F,0x00,0x00, 0}, //  9 18P4
        {0x00,0x00,0x00,0x00,0x00, 0x00,0x00,0x00,0xFF,0xFF,0x00,0x00,0x00, 0}, // 10 20H2
        {0x00,0x00,0x00,0x00,0x00, 0x00,0x00,0x00,0xFF,0xFF,0x00,0x00,0x00, 0}, // 11 20L2
        {0x00,0x00,0x00,0x00,0x00, 0x00,0x00,0x00,0xFF,0xFF,0x00,0x00,0x00, 0}, // 12 20P2
        {0x00,0x00,0x00,0x00,0x00, 0xFF,0xFF,0xFF,0xFF,0xFF,0xFF,0xFF,0xFF, 0}, // 13 20H8
        {0x00,0x00,0x00,0x00,0x00, 0xFF,0xFF,0xFF,0xFF,0xFF,0xFF,0xFF,0xFF, 0}, // 14 20L8
        {0x00,0x00,0x00,0x00,0x00, 0xFF,0xFF,0xFF,0xFF,0xFF,0xFF,0xFF,0xFF, 0}, // 15 20P8
        {0x00,0x00,0x00,0x00,0x00, 0xFF,0xFF,0xFF,0xFF,0xFF,0xFF,0xFF,0xFF, 0}, // 16 20R4
        {0x00,0x00,0x00,0x00,0x00, 0xFF,0xFF,0xFF,0xFF,0xFF,0xFF,0xFF,0xFF, 0}, // 17 20R6
        {0x00,0x00,0x00,0x00,0x00, 0xFF,0xFF,0xFF,0xFF,0xFF,0xFF,0xFF,0xFF, 0}, // 18 20R8
        {0x00,0x00,0x00,0x00,0x00, 0xFF,0xFF,0xFF,0xFF,0xFF,0xFF,0xFF,0xFF, 0}, // 19 20RP4
        {0x00,0x00,0x00,0x00,0x00, 0xFF,0xFF,0xFF,0xFF,0xFF,0xFF,0xFF,0xFF, 0}, // 20 20RP6
        {0x00,0x00,0x00,0x00,0x00, 0xFF,0xFF,0xFF,0xFF,0xFF,0xFF,0xFF,0xFF, 0}, // 21 20RP8
    },
};

// Per set and PAL type: the values of architecture fuses k = 0-17 (XOR group + k,
// AC1 group + k - 8, SYN, AC0): 0 or 1, or 2 for the value of the JEDEC map; then
// 1 spare byte.
constexpr uint8_t PalEmulationArchBits[2][kPalTypes][19] = {
    { //  XOR              AC1              SYN AC0
        {2,2,2,2,2,2,2,2, 2,2,2,2,2,2,2,2, 2,2, 0}, //  0 16V8
        {1,1,1,1,1,1,1,1, 0,0,0,0,0,0,0,0, 1,0, 0}, //  1 10H8
        {0,0,0,0,0,0,0,0, 0,0,0,0,0,0,0,0, 1,0, 0}, //  2 10L8
        {2,2,2,2,2,2,2,2, 0,0,0,0,0,0,0,0, 1,0, 0}, //  3 10P8
        {1,1,1,1,1,1,1,1, 1,0,0,0,0,0,0,1, 1,0, 0}, //  4 12H6
        {0,0,0,0,0,0,0,0, 1,0,0,0,0,0,0,1, 1,0, 0}, //  5 12L6
        {0,2,2,2,2,2,2,0, 1,0,0,0,0,0,0,1, 1,0, 0}, //  6 12P6
        {1,1,1,1,1,1,1,1, 1,1,0,0,0,0,1,1, 1,0, 0}, //  7 14H4
        {0,0,0,0,0,0,0,0, 1,1,0,0,0,0,1,1, 1,0, 0}, //  8 14L4
        {0,0,2,2,2,2,0,0, 1,1,0,0,0,0,1,1, 1,0, 0}, //  9 14P4
        {1,1,1,1,1,1,1,1, 1,1,1,0,0,1,1,1, 1,0, 0}, // 10 16H2
        {0,0,0,0,0,0,0,0, 1,1,1,0,0,1,1,1, 1,0, 0}, // 11 16L2
        {0,0,0,2,2,0,0,0, 1,1,1,0,0,1,1,1, 1,0, 0}, // 12 16P2
        {1,1,1,1,1,1,1,1, 1,1,1,1,1,1,1,1, 1,1, 0}, // 13 16H8
        {0,0,0,0,0,0,0,0, 1,1,1,1,1,1,1,1, 1,1, 0}, // 14 16L8
        {2,2,2,2,2,2,2,2, 1,1,1,1,1,1,1,1, 1,1, 0}, // 15 16P8
        {0,0,0,0,0,0,0,0, 1,1,0,0,0,0,1,1, 0,1, 0}, // 16 16R4
        {0,0,0,0,0,0,0,0, 1,0,0,0,0,0,0,1, 0,1, 0}, // 17 16R6
        {0,0,0,0,0,0,0,0, 0,0,0,0,0,0,0,0, 0,1, 0}, // 18 16R8
        {2,2,2,2,2,2,2,2, 1,1,0,0,0,0,1,1, 0,1, 0}, // 19 16RP4
        {2,2,2,2,2,2,2,2, 1,0,0,0,0,0,0,1, 0,1, 0}, // 20 16RP6
        {2,2,2,2,2,2,2,2, 0,0,0,0,0,0,0,0, 0,1, 0}, // 21 16RP8
    },
    { //  XOR              AC1              SYN AC0
        {2,2,2,2,2,2,2,2, 2,2,2,2,2,2,2,2, 2,2, 0}, //  0 20V8
        {1,1,1,1,1,1,1,1, 0,0,0,0,0,0,0,0, 1,0, 0}, //  1 14H8
        {0,0,0,0,0,0,0,0, 0,0,0,0,0,0,0,0, 1,0, 0}, //  2 14L8
        {2,2,2,2,2,2,2,2, 0,0,0,0,0,0,0,0, 1,0, 0}, //  3 14P8
        {1,1,1,1,1,1,1,1, 1,0,0,0,0,0,0,1, 1,0, 0}, //  4 16H6
        {0,0,0,0,0,0,0,0, 1,0,0,0,0,0,0,1, 1,0, 0}, //  5 16L6
        {0,2,2,2,2,2,2,0, 1,0,0,0,0,0,0,1, 1,0, 0}, //  6 16P6
        {1,1,1,1,1,1,1,1, 1,1,0,0,0,0,1,1, 1,0, 0}, //  7 18H4
        {0,0,0,0,0,0,0,0, 1,1,0,0,0,0,1,1, 1,0, 0}, //  8 18L4
        {0,0,2,2,2,2,0,0, 1,1,0,0,0,0,1,1, 1,0, 0}, //  9 18P4
        {1,1,1,1,1,1,1,1, 1,1,1,0,0,1,1,1, 1,0, 0}, // 10 20H2
        {0,0,0,0,0,0,0,0, 1,1,1,0,0,1,1,1, 1,0, 0}, // 11 20L2
        {0,0,0,2,2,0,0,0, 1,1,1,0,0,1,1,1, 1,0, 0}, // 12 20P2
        {1,1,1,1,1,1,1,1, 1,1,1,1,1,1,1,1, 1,1, 0}, // 13 20H8
        {0,0,0,0,0,0,0,0, 1,1,1,1,1,1,1,1, 1,1, 0}, // 14 20L8
        // 20P8 takes its output polarity from the map like 16P8 and the 20RP
        // types: its 2568-fuse map ends with the eight polarity fuses, which a
        // row of fixed 0 (the 20L8's) would drop.
        {2,2,2,2,2,2,2,2, 1,1,1,1,1,1,1,1, 1,1, 0}, // 15 20P8
        {0,0,0,0,0,0,0,0, 1,1,0,0,0,0,1,1, 0,1, 0}, // 16 20R4
        {0,0,0,0,0,0,0,0, 1,0,0,0,0,0,0,1, 0,1, 0}, // 17 20R6
        {0,0,0,0,0,0,0,0, 0,0,0,0,0,0,0,0, 0,1, 0}, // 18 20R8
        {2,2,2,2,2,2,2,2, 1,1,0,0,0,0,1,1, 0,1, 0}, // 19 20RP4
        {2,2,2,2,2,2,2,2, 1,0,0,0,0,0,0,1, 0,1, 0}, // 20 20RP6
        {2,2,2,2,2,2,2,2, 0,0,0,0,0,0,0,0, 0,1, 0}, // 21 20RP8
    },
};
// clang-format on

inline uint32_t Shifted(uint32_t word, int shift)
{
    return shift >= 0 && shift < 32 ? word >> shift : 0;
}

uint32_t ArchFuse(int set, int k)
{
    const uint32_t base = k < 8 ? PalXorFuseBase[set] : k < 16 ? PalAc1FuseBase[set] : PalSynFuseBase[set];
    return base + static_cast<uint32_t>(k % 8);
}

// Copies fuse `jedec` into native fuse `native` (direction 1) or back.
void CopyBetween(int direction, uint32_t jedec, uint32_t native)
{
    if (direction == 1)
        SetBufferBit(native, static_cast<uint32_t>(GetBufferBit(jedec)));
    else
        SetBufferBit(jedec, static_cast<uint32_t>(GetBufferBit(native)));
}

} // namespace

void SetBufferBit(uint32_t fuse, uint32_t value)
{
    if (fuse >= kFuseLimit)
        return;
    uint8_t& byte = Buffer.BufferWindow[fuse / 8];
    const auto bit = static_cast<uint8_t>(1u << (fuse % 8));
    byte = (value & 1) ? static_cast<uint8_t>(byte | bit) : static_cast<uint8_t>(byte & ~bit);
}

int GetBufferBit(uint32_t fuse)
{
    if (fuse >= kFuseLimit)
        return 0;
    return (Buffer.BufferWindow[fuse / 8] >> (fuse % 8)) & 1;
}

uint32_t GetBufferBitShifted(uint32_t fuse, int shift)
{
    return shift >= 0 && shift < 32 ? static_cast<uint32_t>(GetBufferBit(fuse)) << shift : 0;
}

int ReportUnitFuse(uint32_t fuse)
{
    if (Step.ErrorFlag == 0)
        return ReportProgress(fuse);
    ReportProgressUntested(fuse);
    return 1;
}

int CheckReadBit(uint32_t fuse, int shift, uint32_t word, int mode)
{
    // A family that finishes its row past a failed fuse has its result; the
    // row's remaining fuses are still shown and checked.
    if (Step.ReportEachFuse == 1 && ReportUnitFuse(fuse) != 1)
        return -1;
    const uint32_t v = Shifted(word, shift);
    const int bit = static_cast<int>(v & 1);
    bool ok = true;
    switch (mode) {
    case ModeRead: SetBufferBit(fuse, v); break;
    case ModeVerify: ok = GetBufferBit(fuse) == bit; break;
    case ModeBlankCheck:
        // Some families' fuses from a point on do not read as blank.
        if (const uint32_t checked = FamilyFactsOf(Device.AlgorithmNumber).BlankCheckFuses; checked && fuse >= checked)
            return 1;
        ok = bit == Step.BlankValue;
        break;
    case ModeEraseCheck:
        if (Device.UesStart != 0 && fuse >= Device.UesStart)
            return 1;
        ok = bit == Step.ErasedValue;
        break;
    default: break;
    }
    if (!ok) {
        Step.FailAddress = fuse;
        return -1;
    }
    return 1;
}

int CheckNativeReadBit(uint32_t fuse, int shift, uint32_t word, int mode)
{
    const int v = static_cast<int>(Shifted(word, shift) & 1);
    Step.FailAddress = fuse - NativeFuseOffset;
    if (ReportProgress(fuse - NativeFuseOffset) != 1)
        return -1;
    switch (mode) {
    case ModeRead: SetBufferBit(fuse, static_cast<uint32_t>(v)); return 1;
    case ModeBlankCheck: return v == Step.BlankValue ? 1 : -1;
    case ModeVerify: return v == GetBufferBit(fuse) ? 1 : -1;
    case ModeEraseCheck: {
        // Beyond the array fuses (2048 of a 20-pin type, 2560 of a 24-pin type)
        // the erase check passes at once.
        if (const uint32_t checked = FamilyFactsOf(Device.AlgorithmNumber).EraseCheckFuses;
            checked && fuse >= NativeFuseOffset + checked)
            return 1;
        return v == Step.ErasedValue ? 1 : -1;
    }
    default: return 1;
    }
}

uint32_t TransferFuseBit(uint32_t fuse, int shift, uint32_t word, int mode)
{
    if (mode == ModeProgram) {
        Step.FailAddress = fuse;
        ReportProgressUntested(fuse);
        return GetBufferBitShifted(fuse, shift);
    }
    if (CheckReadBit(fuse, shift, word, mode) == -1)
        Step.ErrorFlag = 1;
    return 0;
}

void CopyFuseBit(int direction, int value, uint32_t fuse)
{
    if (direction == 1) {
        SetBufferBit(fuse + NativeFuseOffset,
                     value == 2 ? static_cast<uint32_t>(GetBufferBit(fuse)) : static_cast<uint32_t>(value));
    } else if (value == 2) {
        SetBufferBit(fuse, static_cast<uint32_t>(GetBufferBit(fuse + NativeFuseOffset)));
    }
}

void ConvertPalFuseMap(int direction)
{
    const int set = PalDeviceSet();
    const int columns = kColumns[set];
    const int type = PalTypeOption.PalEmulationMode;

    if (type < 1 || type >= kPalTypes) {
        for (uint32_t n = 0; n < Device.DeviceSize; ++n)
            CopyBetween(direction, n, n + NativeFuseOffset);
        return;
    }

    const uint8_t* mask = PalEmulationMasks[set][type];
    uint32_t j = 0; // position in the PAL's own JEDEC map
    for (int r = 0; r < kRows; ++r) {
        const bool rowUsed = (mask[5 + r / 8] >> (r % 8)) & 1;
        for (int c = 0; c < columns; ++c) {
            const bool columnUsed = !(mask[c / 8] & (0x80 >> (c % 8)));
            const uint32_t native = NativeFuseOffset + static_cast<uint32_t>(r * columns + c);
            if (columnUsed && rowUsed)
                CopyBetween(direction, j++, native);
            else if (direction == 1)
                SetBufferBit(native, columnUsed ? 0 : 1);
        }
    }

    // The architecture fuses the type takes from its map (the output polarity of
    // the P types, one per output in XOR order) follow the array in the PAL's map,
    // as j goes on. The GAL's own positions from 2048 / 2560 lie past the end of
    // every smaller PAL map, where they would drop the polarity of a loaded file
    // and program whatever the buffer held there.
    for (int k = 0; k < 18; ++k) {
        const int value = PalEmulationArchBits[set][type][k];
        if (value == 2)
            CopyBetween(direction, j++, NativeFuseOffset + ArchFuse(set, k));
        else
            CopyFuseBit(direction, value, ArchFuse(set, k));
    }

    // The product terms the type uses are enabled, the others disabled.
    for (uint32_t p = 0; p < 8; ++p)
        for (uint32_t b = 0; b < 8; ++b)
            SetBufferBit(NativeFuseOffset + PalPtdFuseBase[set] + 8 * p + b, (mask[5 + p] >> b) & 1);

    // A PAL map has no user signature: its fuses all lie below the GAL's UES
    // positions. The signature row is left erased (1) rather than programmed from
    // buffer bits past the map, and a read gives nothing back there.
    if (direction == 1)
        for (uint32_t i = 0; i < 64; ++i)
            SetBufferBit(NativeFuseOffset + PalUesFuseBase[set] + i, 1);
}

} // namespace velora
