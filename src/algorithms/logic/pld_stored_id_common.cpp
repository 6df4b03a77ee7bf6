// SPDX-License-Identifier: GPL-3.0-or-later
#include "algorithms/logic/pld_stored_id_common.h"

#include "algorithms/logic/pld_stored_id_registers.h"
#include "link/link_state.h"
#include "link/registers.h"

#include <algorithm>
#include <array>

namespace velora {

namespace {

using Reg = PldStoredIdRegisters;

} // namespace

void StoredIdClockBit(int bit)
{
    // Data goes up before the clock and comes down only after it, so it holds steady through the
    // whole pulse; either branch ends with both lines at 0.
    if (bit) {
        WriteReg(Reg::SerialLines, 2);
        WriteReg(Reg::SerialLines, 3);
        WriteReg(Reg::SerialLines, 2);
        WriteReg(Reg::SerialLines, 0);
    } else {
        WriteReg(Reg::SerialLines, 0);
        WriteReg(Reg::SerialLines, 1);
        WriteReg(Reg::SerialLines, 0);
    }
}

void StoredIdClockBits(int count, int bit)
{
    for (int i = 0; i < count; ++i)
        StoredIdClockBit(bit);
}

void StoredIdLoad()
{
    // Writing 2 first drops bit 2 while bit 1 stays 1, so the 6 makes a rising edge even when the
    // lines were left at 6 by an earlier load.
    WriteReg(Reg::LoadLines, 2);
    WriteReg(Reg::LoadLines, 6);
}

void StoredIdProgramPulse(int width)
{
    WriteReg(Reg::LoadLines, 7);
    WriteReg(Reg::ControlLines, 5);
    Link.DelayMsOp(static_cast<uint32_t>(width));
    WriteReg(Reg::ControlLines, 1);
    WriteReg(Reg::LoadLines, 6);
}

void ReadPackedId(int reg, int count, int bytes, IdPacking packing, uint8_t* packed)
{
    std::array<uint8_t, 8 * MaxStoredIdBytes> bits{};
    for (int i = 0; i < count; ++i) {
        const uint8_t bit = ReadReg(reg) & 1;
        // Bits past the array are still read and clocked but dropped; when fewer are read, the
        // rest stay 0.
        if (i < static_cast<int>(bits.size()))
            bits[static_cast<size_t>(i)] = bit;
        if (i != count - 1)
            StoredIdClockBit(0);
    }
    PackIdBits(bits.data(), std::min(bytes, MaxStoredIdBytes), packing, packed);
}

void PackIdBits(const uint8_t* bits, int bytes, IdPacking packing, uint8_t* packed)
{
    std::fill(packed, packed + bytes, 0);
    for (int i = 0; i < 8 * bytes; ++i) {
        if (!bits[i])
            continue;
        // With 12 bytes, bit 10 sets 04h in byte 10 for LastByteLowBitFirst and 20h in byte 1
        // otherwise.
        if (packing == IdPacking::LastByteLowBitFirst)
            packed[bytes - 1 - i / 8] |= static_cast<uint8_t>(1 << (i % 8));
        else
            packed[i / 8] |= static_cast<uint8_t>(0x80 >> (i % 8));
    }
}

bool StoredIdMatches(const uint8_t* packed, const char* stored, int n)
{
    for (int i = 0; i < n; ++i) {
        const auto s = static_cast<uint8_t>(stored[i]);
        // Tested before the NUL check, so the chip must hold 00h where the text ends; bytes after
        // that are ignored.
        if (packed[i] != s)
            return false;
        if (s == 0)
            return true;
    }
    return true;
}

int MatchStoredId(const uint8_t* packed, std::span<const char* const> ids, int n)
{
    for (size_t i = 0; i < ids.size(); ++i)
        if (StoredIdMatches(packed, ids[i], n))
            return static_cast<int>(i);
    return -1;
}

} // namespace velora
