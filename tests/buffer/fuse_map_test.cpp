// SPDX-License-Identifier: GPL-3.0-or-later
#include "buffer/fuse_map.h"

#include "buffer/step_handlers.h"
#include "buffer_fixture.h"
#include "device/device_tables.h"
#include "device/pal_type_state.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <random>
#include <set>
#include <vector>

namespace velora {
namespace {

using test::BufferTest;
using test::PackageWithPins;

// Checks how a fuse number maps to a bit of the buffer window, how single fuses are stored or
// compared in each mode, and how a PAL's JEDEC map becomes a GAL's native fuse layout and back.
// Both layouts share one window: the JEDEC map starts at fuse 0, the native copy at
// NativeFuseOffset. The tests set fields of the globals Device, Step and PalTypeOption, call one
// function and read the outcome from its return value, from Step or from the window. Each test
// starts with a zeroed window and a PLD of 2194 fuses.
class FuseMapTest : public BufferTest {
protected:
    void SetUp() override
    {
        // The base set-up comes first; what follows overwrites the window and the device fields
        // for these tests.
        BufferTest::SetUp();
        std::memset(Buffer.BufferWindow, 0, kWindowMoveBytes);
        Device.DeviceKind = KindPld;
        Device.DeviceSize = 2194;
    }
};

TEST_F(FuseMapTest, FuseNIsBitNMod8OfByteNDiv8)
{
    // Fuse 9 is byte 9 / 8 = 1, bit 9 % 8 = 1, hence 0x02; fuse 8 shares that byte and must stay
    // 0.
    SetBufferBit(9, 1);
    EXPECT_EQ(Buffer.BufferWindow[1], 0x02);
    EXPECT_EQ(GetBufferBit(9), 1);
    EXPECT_EQ(GetBufferBit(8), 0);
    EXPECT_EQ(GetBufferBitShifted(9, 5), 0x20u);
    SetBufferBit(9, 2); // only bit 0 of the value counts
    EXPECT_EQ(Buffer.BufferWindow[1], 0x00);

    // Fuse numbers beyond the window are ignored, never written.
    SetBufferBit(kWindowMoveBytes * 8, 1);
    // The largest fuse number guards the range check itself: its byte index, 0x1FFFFFFF, lies far
    // outside the window, and a read there gives 0.
    SetBufferBit(0xFFFFFFFF, 1);
    EXPECT_EQ(GetBufferBit(0xFFFFFFFF), 0);
}

TEST_F(FuseMapTest, CheckReadBitByMode)
{
    Step.BlankValue = 1;
    Step.ErasedValue = 1;
    // The second argument picks the bit of the data byte: bit 2 of 0b100 is 1. Read mode stores it
    // in the buffer, and verify mode then compares against that stored fuse.
    EXPECT_EQ(CheckReadBit(100, 2, 0b100, ModeRead), 1);
    EXPECT_EQ(GetBufferBit(100), 1);
    EXPECT_EQ(CheckReadBit(100, 2, 0b100, ModeVerify), 1);
    // Bit 1 of 0b100 is 0 while fuse 100 holds 1, so the verify fails and leaves the fuse number
    // in FailAddress.
    EXPECT_EQ(CheckReadBit(100, 1, 0b100, ModeVerify), -1);
    EXPECT_EQ(Step.FailAddress, 100u);

    // Both fuses read 0 against a blank value of 1 and fail; the same call for 6400 passes once
    // the algorithm number is 241, which pins the exemption to that number and its first fuse.
    EXPECT_EQ(CheckReadBit(6399, 0, 0, ModeBlankCheck), -1);
    EXPECT_EQ(CheckReadBit(6400, 0, 0, ModeBlankCheck), -1);
    Device.AlgorithmNumber = 241; // its fuses from 6400 on are not blank-checked
    EXPECT_EQ(CheckReadBit(6400, 0, 0, ModeBlankCheck), 1);
    EXPECT_EQ(CheckReadBit(6399, 0, 1, ModeBlankCheck), 1);

    Device.UesStart = 2056; // the signature fuses are not erase-checked
    // Both fuses read 0 where 1 is the erased value. 2056 passes because it is where UesStart
    // begins the exemption, and 2055, one below, must still fail.
    EXPECT_EQ(CheckReadBit(2056, 0, 0, ModeEraseCheck), 1);
    EXPECT_EQ(CheckReadBit(2055, 0, 0, ModeEraseCheck), -1);
    EXPECT_EQ(Step.FailAddress, 2055u);
}

TEST_F(FuseMapTest, AUserBreakFailsTheFuseChecks)
{
    Step.UserBreak = 1;
    // A read has nothing to compare, so the -1 comes from the break alone. The data bit is 1 but
    // fuse 5 stays 0: a broken-off read must not store.
    EXPECT_EQ(CheckReadBit(5, 0, 1, ModeRead), -1);
    EXPECT_EQ(GetBufferBit(5), 0);
    EXPECT_EQ(CheckNativeReadBit(NativeFuseOffset + 5, 0, 1, ModeRead), -1);
    Step.ReportEachFuse = 0; // the family reports by itself
    EXPECT_EQ(CheckReadBit(5, 0, 1, ModeRead), 1);
    // The returned word is 0 here and carries no verdict; the failure is seen in ErrorFlag.
    EXPECT_EQ(TransferFuseBit(5, 0, 0, ModeVerify), 0u);
    EXPECT_EQ(Step.ErrorFlag, 1);
}

TEST_F(FuseMapTest, NativeChecksSkipWhatLiesBeyondTheArray)
{
    Step.ErasedValue = 1;
    Device.AlgorithmNumber = 208;
    // For algorithm 208 the check ends at 12560: a 0 passes there and fails one fuse below.
    EXPECT_EQ(CheckNativeReadBit(12560, 0, 0, ModeEraseCheck), 1);
    EXPECT_EQ(CheckNativeReadBit(12559, 0, 0, ModeEraseCheck), -1);
    // The failing address is given relative to the native array: 12559 is reported as 2559, which
    // is 10000 less.
    EXPECT_EQ(Step.FailAddress, 2559u);
    Device.AlgorithmNumber = 207;
    // Algorithm 207 has its end at 12048. Fuse 12047 is still checked, and passes because its data
    // bit equals the erased value 1.
    EXPECT_EQ(CheckNativeReadBit(12048, 0, 0, ModeEraseCheck), 1);
    EXPECT_EQ(CheckNativeReadBit(12047, 0, 1, ModeEraseCheck), 1);

    // Bit 4 of 0x10 is 1, so the read stores 1 in the native copy under the unreduced fuse number;
    // the verify below with data 0 then has to fail.
    EXPECT_EQ(CheckNativeReadBit(NativeFuseOffset + 3, 4, 0x10, ModeRead), 1);
    EXPECT_EQ(GetBufferBit(NativeFuseOffset + 3), 1);
    EXPECT_EQ(CheckNativeReadBit(NativeFuseOffset + 3, 4, 0x00, ModeVerify), -1);
}

TEST_F(FuseMapTest, TransferFuseBitInProgramMode)
{
    SetBufferBit(40, 1);
    // In program mode the fuse's value comes back at the asked bit position: 1 << 7 = 0x80.
    // FailAddress follows the fuse even though nothing has failed.
    EXPECT_EQ(TransferFuseBit(40, 7, 0, ModeProgram), 0x80u);
    EXPECT_EQ(Step.FailAddress, 40u);
    EXPECT_EQ(TransferFuseBit(41, 7, 0, ModeProgram), 0u);
    EXPECT_EQ(Step.ErrorFlag, 0);
}

TEST_F(FuseMapTest, PlainConversionCopiesExactlyTheDeviceFuses)
{
    Device.PackageIndex = PackageWithPins(20);
    // The loop runs to DeviceSize inclusive, one fuse more than the device has. Without that extra
    // 1 at fuse 2194 a copy running one too far would go unnoticed.
    for (uint32_t n = 0; n <= Device.DeviceSize; ++n)
        SetBufferBit(n, 1);
    // Argument 1 converts the JEDEC map to the native copy, 2 converts the native copy back.
    ConvertPalFuseMap(1);
    EXPECT_EQ(GetBufferBit(NativeFuseOffset), 1);
    EXPECT_EQ(GetBufferBit(NativeFuseOffset + Device.DeviceSize - 1), 1);
    EXPECT_EQ(GetBufferBit(NativeFuseOffset + Device.DeviceSize), 0);

    // This clears the JEDEC side and leaves the native copy alone, so the ones found below can
    // only come from the conversion back.
    std::memset(Buffer.BufferWindow, 0, NativeFuseOffset / 8);
    ConvertPalFuseMap(2);
    EXPECT_EQ(GetBufferBit(0), 1);
    EXPECT_EQ(GetBufferBit(Device.DeviceSize - 1), 1);
    EXPECT_EQ(GetBufferBit(Device.DeviceSize), 0);
}

TEST_F(FuseMapTest, TenH8OnATwentyPinDevice)
{
    Device.PackageIndex = PackageWithPins(20);
    PalTypeOption.PalEmulationMode = 1;
    // The value alternates but slips at every seventh fuse (6 and 7 both give 0), so a shift by
    // one or two places shows up, which plain alternation would hide for two.
    auto jedec = [](uint32_t j) { return (j * 5 + j / 7) & 1; };
    for (uint32_t j = 0; j < 320; ++j)
        SetBufferBit(j, jedec(j));
    ConvertPalFuseMap(1);

    // Twelve of the 32 columns have no fuse in the 10H8 map, which leaves 20. Two rows in each
    // group of eight are used, 16 in all, and 16 x 20 gives the 320 fuses of the map.
    const std::set<int> unusedColumns{6, 7, 10, 11, 14, 15, 18, 19, 22, 23, 26, 27};
    uint32_t j = 0;
    for (int r = 0; r < 64; ++r) {
        const bool rowUsed = r % 8 < 2;
        for (int c = 0; c < 32; ++c) {
            const int native = GetBufferBit(NativeFuseOffset + static_cast<uint32_t>(r * 32 + c));
            // The column test comes before the row test: an unused column reads 1 even in an
            // unused row, while the other cells of unused rows read 0. j advances only on cells
            // that take a fuse from the map.
            if (unusedColumns.count(c))
                ASSERT_EQ(native, 1) << "row " << r << " column " << c;
            else if (!rowUsed)
                ASSERT_EQ(native, 0) << "row " << r << " column " << c;
            else
                ASSERT_EQ(native, static_cast<int>(jedec(j++))) << "row " << r << " column " << c;
        }
    }
    EXPECT_EQ(j, 320u);

    for (uint32_t k = 0; k < 8; ++k) {
        // Above the 2048 array fuses come 8 XOR, 64 signature, 8 AC1 and 64 PTD fuses, then SYN
        // and AC0: 2194 in all. XOR is 1 here because the 10H8's outputs are active high.
        EXPECT_EQ(GetBufferBit(NativeFuseOffset + 2048 + k), 1) << "XOR " << k;
        EXPECT_EQ(GetBufferBit(NativeFuseOffset + 2120 + k), 0) << "AC1 " << k;
    }
    EXPECT_EQ(GetBufferBit(NativeFuseOffset + 2192), 1); // SYN
    EXPECT_EQ(GetBufferBit(NativeFuseOffset + 2193), 0); // AC0
    // One PTD fuse stands for each array row, so the same two of every eight are set as in the
    // array check above.
    for (uint32_t t = 0; t < 64; ++t)
        EXPECT_EQ(GetBufferBit(NativeFuseOffset + 2128 + t), t % 8 < 2 ? 1 : 0) << "PTD " << t;
}

// Every PAL type with its standard JEDEC map: inputs x product terms of array
// fuses, then, for the P types, one polarity fuse per output, for the outputs
// from `firstOutput` on in the GAL's XOR order.
struct PalType {
    // 0 for the types of the 20-pin device, 1 for those of the 24-pin one; it must agree with
    // PalDeviceSet().
    int set;
    // Goes into PalEmulationMode and also indexes the PalTypeSizes table of the set.
    int type;
    const char* name;
    uint32_t array;
    uint32_t polarity;
    // For 12P6 this is 1: its six polarity fuses 384 to 389 land at XOR positions 1 to 6.
    uint32_t firstOutput;
};

// clang-format off
const PalType kPalTypes[] = {
    {0,  1, "10H8",   320, 0, 0}, {0,  2, "10L8",   320, 0, 0}, {0,  3, "10P8",   320, 8, 0},
    {0,  4, "12H6",   384, 0, 0}, {0,  5, "12L6",   384, 0, 0}, {0,  6, "12P6",   384, 6, 1},
    {0,  7, "14H4",   448, 0, 0}, {0,  8, "14L4",   448, 0, 0}, {0,  9, "14P4",   448, 4, 2},
    {0, 10, "16H2",   512, 0, 0}, {0, 11, "16L2",   512, 0, 0}, {0, 12, "16P2",   512, 2, 3},
    {0, 13, "16H8",  2048, 0, 0}, {0, 14, "16L8",  2048, 0, 0}, {0, 15, "16P8",  2048, 8, 0},
    {0, 16, "16R4",  2048, 0, 0}, {0, 17, "16R6",  2048, 0, 0}, {0, 18, "16R8",  2048, 0, 0},
    {0, 19, "16RP4", 2048, 8, 0}, {0, 20, "16RP6", 2048, 8, 0}, {0, 21, "16RP8", 2048, 8, 0},
    {1,  1, "14H8",   560, 0, 0}, {1,  2, "14L8",   560, 0, 0}, {1,  3, "14P8",   560, 8, 0},
    {1,  4, "16H6",   640, 0, 0}, {1,  5, "16L6",   640, 0, 0}, {1,  6, "16P6",   640, 6, 1},
    {1,  7, "18H4",   720, 0, 0}, {1,  8, "18L4",   720, 0, 0}, {1,  9, "18P4",   720, 4, 2},
    {1, 10, "20H2",   640, 0, 0}, {1, 11, "20L2",   640, 0, 0}, {1, 12, "20P2",   640, 2, 3},
    {1, 13, "20H8",  2560, 0, 0}, {1, 14, "20L8",  2560, 0, 0}, {1, 15, "20P8",  2560, 8, 0},
    {1, 16, "20R4",  2560, 0, 0}, {1, 17, "20R6",  2560, 0, 0}, {1, 18, "20R8",  2560, 0, 0},
    {1, 19, "20RP4", 2560, 8, 0}, {1, 20, "20RP6", 2560, 8, 0}, {1, 21, "20RP8", 2560, 8, 0},
};
// clang-format on

void PrintTo(const PalType& p, std::ostream* os)
{
    *os << p.name;
}

class PalRoundTrip : public FuseMapTest, public ::testing::WithParamInterface<PalType> {
protected:
    static constexpr uint32_t kJedecBytes = NativeFuseOffset / 8;

    /// The buffer below the native copy holds `junk`, then the map over its first
    /// fuses; the native copy holds `stale`.
    void Load(const std::vector<uint8_t>& map, const std::vector<uint8_t>& junk, uint8_t stale)
    {
        std::memcpy(Buffer.BufferWindow, junk.data(), kJedecBytes);
        std::memset(Buffer.BufferWindow + kJedecBytes, stale, kWindowMoveBytes - kJedecBytes);
        // The map is written last, so it wins over the junk in the fuses they share.
        for (uint32_t n = 0; n < map.size(); ++n)
            SetBufferBit(n, map[n]);
    }

    static std::vector<uint8_t> Native(uint32_t deviceFuses)
    {
        // One byte per fuse, so two conversions can be compared as whole vectors.
        std::vector<uint8_t> bits(deviceFuses);
        for (uint32_t n = 0; n < deviceFuses; ++n)
            bits[n] = static_cast<uint8_t>(GetBufferBit(NativeFuseOffset + n));
        return bits;
    }
};

TEST_P(PalRoundTrip, TheTypesMapConvertsBothWaysAndNothingPastItIsTaken)
{
    const PalType& p = GetParam();
    Device.PackageIndex = PackageWithPins(p.set == 0 ? 20 : 24);
    ASSERT_EQ(PalDeviceSet(), p.set);
    PalTypeOption.PalEmulationMode = p.type;
    const uint32_t count = p.array + p.polarity;
    // The dialog gives the device the size of the type's standard map.
    EXPECT_EQ(static_cast<uint32_t>((p.set == 0 ? PalTypeSizes16V8 : PalTypeSizes20V8)[p.type].PalFuseCount), count);
    Device.DeviceSize = count;
    const uint32_t deviceFuses = p.set == 0 ? 2194 : 2706;
    const uint32_t xorBase = p.set == 0 ? 2048 : 2560;

    // The seed differs for each type, since type stays below 100, and is the same on every run.
    std::mt19937_64 random(static_cast<uint64_t>(p.set * 100 + p.type));
    std::vector<uint8_t> map(count);
    for (auto& b : map)
        b = static_cast<uint8_t>(random() & 1);
    // Neighbouring fuses differ, so each P type gets both values: for type 3 they run 1, 0, 1, 0
    // and so on.
    for (uint32_t i = 0; i < p.polarity; ++i) // polarity fuses both set and cleared
        map[p.array + i] = static_cast<uint8_t>((i + static_cast<uint32_t>(p.type)) % 2);
    std::vector<uint8_t> junk(kJedecBytes);
    for (auto& b : junk)
        b = static_cast<uint8_t>(random());

    // Junk past the map and a stale native copy must not change what the
    // conversion makes of the map.
    Load(map, std::vector<uint8_t>(kJedecBytes, 0x00), 0x00);
    ConvertPalFuseMap(1);
    const std::vector<uint8_t> native = Native(deviceFuses);
    // The second run differs from the first only in what lies outside the map; equal results show
    // that the conversion reads nothing but the map and writes every native fuse.
    Load(map, junk, 0xFF);
    ConvertPalFuseMap(1);
    ASSERT_EQ(Native(deviceFuses), native);
    for (uint32_t i = 0; i < p.polarity; ++i)
        EXPECT_EQ(native[xorBase + p.firstOutput + i], map[p.array + i]) << "polarity " << i;

    // Back into a map that holds the complement of every fuse: each comes back,
    // and nothing is written past the map.
    std::memcpy(Buffer.BufferWindow, junk.data(), kJedecBytes);
    for (uint32_t n = 0; n < count; ++n)
        SetBufferBit(n, map[n] ^ 1u);
    // The comparison starts at the first byte that holds no map fuse in any case. For 14P4 the map
    // has 452 fuses, whose last four are in byte 56, so it starts at byte 57.
    const std::vector<uint8_t> beyond(Buffer.BufferWindow + count / 8 + 1, Buffer.BufferWindow + kJedecBytes);
    ConvertPalFuseMap(2);
    uint32_t differing = 0;
    for (uint32_t n = 0; n < count; ++n)
        differing += static_cast<uint32_t>(GetBufferBit(n) != map[n]);
    EXPECT_EQ(differing, 0u);
    EXPECT_TRUE(std::equal(beyond.begin(), beyond.end(), Buffer.BufferWindow + count / 8 + 1));
}

INSTANTIATE_TEST_SUITE_P(Types, PalRoundTrip, ::testing::ValuesIn(kPalTypes),
                         [](const auto& param) { return std::string("Pal") + param.param.name; });

TEST_F(FuseMapTest, AFixedPolarityIgnoresTheMapAndTheSignatureIsLeftErased)
{
    // 16L8 has no polarity fuses: its outputs are active low whatever the
    // buffer holds at the GAL's XOR positions, and the signature row is not
    // programmed from the buffer.
    Device.PackageIndex = PackageWithPins(20);
    PalTypeOption.PalEmulationMode = 14;
    Device.DeviceSize = 2048;
    std::memset(Buffer.BufferWindow, 0x00, NativeFuseOffset / 8);
    // A 1 at fuse 2051 lies past the 2048-fuse map, where a GAL map would have its XOR fuse 3; it
    // must not reach the native copy.
    SetBufferBit(2048 + 3, 1);
    ConvertPalFuseMap(1);
    EXPECT_EQ(GetBufferBit(NativeFuseOffset + 2048 + 3), 0);
    for (uint32_t i = 0; i < 64; ++i)
        ASSERT_EQ(GetBufferBit(NativeFuseOffset + 2056 + i), 1) << "UES " << i;

    // The emulation mode stays 14, but with the 24-pin package it selects the 20L8, so the
    // positions move to the 2560-fuse array.
    Device.PackageIndex = PackageWithPins(24);
    Device.DeviceSize = 2560;
    SetBufferBit(2560 + 3, 1);
    ConvertPalFuseMap(1);
    EXPECT_EQ(GetBufferBit(NativeFuseOffset + 2560 + 3), 0);
    EXPECT_EQ(GetBufferBit(NativeFuseOffset + 2632), 1); // AC1
    EXPECT_EQ(GetBufferBit(NativeFuseOffset + 2705), 1); // AC0
}

} // namespace
} // namespace velora
