// SPDX-License-Identifier: GPL-3.0-or-later
#include "sim/logic/pld_family.h"

#include "device/device_record.h"
#include "device/device_tables.h"
#include "sim/logic/counter_pld_chips.h"
#include "sim/logic/cpld_chips.h"
#include "sim/logic/cpld_image.h"
#include "sim/logic/cpld_registers.h"
#include "sim/logic/ee_pld_chips.h"
#include "sim/logic/epld_chips.h"
#include "sim/logic/lib_map_chips.h"
#include "sim/logic/pld_byte_registers.h"
#include "sim/logic/pld_chips.h"
#include "sim/logic/pld_image.h"
#include "sim/logic/pld_mapped_image.h"
#include "sim/logic/pld_registers.h"
#include "sim/logic/pld_stored_id_chips.h"
#include "sim/logic/pld_word_chips.h"
#include "sim/logic/uv_epld_chips.h"
#include "sim/logic/wide_epld_chips.h"
#include "sim/package_pins.h"

#include <algorithm>

namespace velora::sim {

namespace {

// clang-format off
constexpr ImageClass kImageClasses[] = {
    // name           factory
    {kGal20Class,     CreateGal20Image},
    {kGal24Class,     CreateGal24Image},
    {kGal28Class,     CreateGal28Image},
    {kIdPld20Class,   CreateIdPld20Image},
    {kIdPld24Class,   CreateIdPld24Image},
    {kWordPld24Class, CreateWordPld24Image},
    {kWordPld28Class, CreateWordPld28Image},
    {kFcPld24Class,   CreateFcPld24Image},
    {kSidPld20Class,  CreateSidPld20Image},
    {kSidPld24Class,  CreateSidPld24Image},
    {kCpld44Class,    CreateCpld44Image},
    {kEePld24Class,   CreateEePld24Image},
    {kEePld28Class,   CreateEePld28Image},
    {kEePld40Class,   CreateEePld40Image},
    {kLibPld44Class,  CreateLibPld44Image},
    {kLibPld24Class,  CreateLibPld24Image},
    {kCtrPld20Class,  CreateCtrPld20Image},
    {kCtrPld24Class,  CreateCtrPld24Image},
    {kRowCpld6Class,  CreateRowCpld6Image},
    {kRowCpld9Class,  CreateRowCpld9Image},
    {kCpld211Class,   CreateCpld211Image},
    {kTapCpld218Class, CreateTapCpld218Image},
    {kTapCpldClass,   CreateTapCpldImage},
    {kEpld44Class,    CreateEpld44Image},
    {kEpld48Class,    CreateEpld48Image},
    {kUvEpldClass,    CreateUvEpldImage},
    {kWideEpldClass,  CreateWideEpldImage},
    {kWideEpld12Class, CreateWideEpld12Image},
    {kEpld280Class,   CreateEpld280Image},
};
// clang-format on

// The algorithms of the family's modules, by the module's tag in the algorithm
// table.
constexpr int kPld16V8IdByte = 207;
constexpr int kPld20V8IdByte = 208;
constexpr int kGal16V8 = 219;
constexpr int kGal20V8 = 220;
constexpr int kGal18V10 = 221;
constexpr int kGal20RA10 = 222;
constexpr int kGal22V10 = 224;
constexpr int kGal6001 = 225;
constexpr int kGal20XV10 = 226;
constexpr int kGal26CV12 = 227;
constexpr int kPld20RA10NoId = 231;
constexpr int kPld22V10IdNibble = 209;
constexpr int kPld20RA10IdNibble = 210;
constexpr int kPld16V8StoredId = 228;
constexpr int kPld20V8B = 229;
constexpr int kPld22V10B = 230;
constexpr int kPld52Row = 240;
constexpr int kPldSignatureFc = 241;
constexpr int kCpld1500 = 242;
constexpr int kPld16V8Z = 243;
constexpr int kEePld200 = 200;
constexpr int kEePld201 = 201;
constexpr int kEePld202 = 202;
constexpr int kEePld204 = 204;
constexpr int kEePld205 = 205;
constexpr int kEePld206 = 206;
constexpr int kLibMapPld84 = 283;
constexpr int kLibMapPld46 = 284;
constexpr int kCounterPld16V8 = 235;
constexpr int kCounterPld20V8 = 236;
constexpr int kCounterPld22V10 = 237;
constexpr int kParCpld211 = 211;
constexpr int kParCpld212 = 212;
constexpr int kParCpld213 = 213;
constexpr int kParCpld214 = 214;
constexpr int kParCpld215 = 215;
constexpr int kParCpld216 = 216;
constexpr int kParCpld217 = 217;
constexpr int kJtagCpld218 = 218;
constexpr int kParCpld260 = 260;
constexpr int kParCpld261 = 261;
constexpr int kJtagCpld264 = 264;
constexpr int kJtagCpld265 = 265;
// This tag and the eight below it are tested only by the if branches of MakePldChip and have no
// case label in MakePldChipFor. The compiler rejects two equal case labels, but it would accept a
// tag here that equals one in the switch, and the branch would then win without a warning.
constexpr int kEpldWide = 250;
constexpr int kEpldFiveId = 251;
constexpr int kEpldThreeId = 252;
constexpr int kEeEpldMaskList = 253;
// Lower end of a range test in MakePldChip whose upper end is kAlteraUvEpld257. Algorithms 255 and
// 256 have no constant of their own and are reached only through that range, so changing either
// end changes what happens to them.
constexpr int kUvEpld254 = 254;
constexpr int kAlteraUvEpld257 = 257;
constexpr int kUvEpld84Col = 244;
constexpr int kUvEpld22V10 = 246;
constexpr int kUvEpld172Col = 245;
constexpr int kUvEpld280 = 280;

// The supply pins of a part centred in the socket, as socket pins.
std::vector<int> SocketPins(const char* list, int pinCount)
{
    std::vector<int> pins = PackagePinList(list, pinCount);
    // Half of the socket's 48 positions left over by the package lie below its pin 1, so every pin
    // moves up by the same amount. For a 24-pin part the shift is (48 - 24) / 2 = 12: package pin
    // 24 becomes socket pin 36 and pin 12 becomes 24. A 44-pin part shifts by 2.
    for (int& p : pins)
        p += (48 - pinCount) / 2;
    return pins;
}

// A GAL signature row as the chips are shipped: erase counter 0, algorithm code
// 2, the member's device code, the manufacturer code A1h.
std::vector<uint8_t> GalSignature(uint8_t deviceCode)
{
    // The order is fixed, as byte 2 must be the device code: GalSignature(0x48) gives 00 02 48 A1.
    return {0x00, 0x02, deviceCode, 0xA1};
}

// Builds the chip for a device row, and the caller owns the result. Algorithms that need the row's
// package or adapter are picked out first; the rest go to MakePldChipFor, which sees only three
// numbers of the row. The result is null when the package does not fit or no model exists, so it
// has to be checked before use.
std::unique_ptr<SimChip> MakePldChip(const DeviceRecord& device)
{
    // This test has to stay ahead of the final call: MakePldChipFor also has a case for this
    // algorithm, but that one knows no package and would build a chip for a row whose package does
    // not have 44 pins.
    if (device.AlgorithmNumber == kCpld1500) {
        // The 1500 type comes in a 44-pin package whose supply pins the device's
        // package row gives.
        if (PackagePinCount(device.PackageIndex) != 44)
            return nullptr;
        return MakeCpld1500(IdBytes("001F15000000"), device.Variant, device.PackageIndex);
    }
    // The EPROM-based EPLDs in the package of the device's row.
    if (device.AlgorithmNumber == kEpldWide || device.AlgorithmNumber == kEpldFiveId ||
        device.AlgorithmNumber == kEpldThreeId || device.AlgorithmNumber == kEeEpldMaskList)
        return MakeEpld(device.AlgorithmNumber, device.Variant, PackagePinCount(device.PackageIndex));
    if (device.AlgorithmNumber == kUvEpld22V10 || device.AlgorithmNumber == kUvEpld84Col ||
        device.AlgorithmNumber == kUvEpld172Col || device.AlgorithmNumber == kUvEpld280) {
        // The clamp keeps the table access in bounds: a negative index takes row 0 and one past
        // the end takes the last row. The explicit int is there because std::clamp needs all three
        // arguments to be of one type.
        const PackageEntry& package = PackageTable[std::clamp<int>(device.PackageIndex, 0, PackageTableRows - 1)];
        return MakeWideEpld(device.AlgorithmNumber, device.Variant, SocketPins(package.VccPins, package.PinCount),
                            SocketPins(package.GndPins, package.PinCount), device.AdapterCode);
    }
    // Takes in 254, 255, 256 and 257. None of them has a case in MakePldChipFor, so a number
    // dropped from this range would yield null.
    if (device.AlgorithmNumber >= kUvEpld254 && device.AlgorithmNumber <= kAlteraUvEpld257) {
        // The 257 type's adapter fixes its supply pins; the others use the package's.
        if (device.AlgorithmNumber == kAlteraUvEpld257)
            return MakeUvEpld(device.AlgorithmNumber, 0, {38}, {24});
        // The lists passed for 257 above are already socket pins, so only the package's own lists
        // go through SocketPins.
        const PackageEntry& package = PackageTable[std::clamp<int>(device.PackageIndex, 0, PackageTableRows - 1)];
        return MakeUvEpld(device.AlgorithmNumber, 0, SocketPins(package.VccPins, package.PinCount),
                          SocketPins(package.GndPins, package.PinCount));
    }
    return MakePldChipFor(device.AlgorithmNumber, device.Variant, device.SubVariant);
}

} // namespace

// Builds a chip from the algorithm number alone, for use without a device row. The types that need
// package data, 244 to 246, 250 to 257 and 280, give null here although MakePldChip can build
// them.
std::unique_ptr<SerialRowPld> MakePldChipFor(int algorithm, int variant, int subVariant)
{
    // Only the 22V10 ID-nibble case reads subVariant: 0 builds the chip with nibble 2, while 3
    // would pass 9 and 3. The variant matters only to the 52-row, 1500 and byte-parallel EE types.
    switch (algorithm) {
    // The ID-nibble, 52-row and FCh types with an identification of each module's
    // first table row, the stored-ID types with their modules' first stored ID.
    case kPld22V10IdNibble: return subVariant == 0 ? MakePld22V10IdNibble(2) : MakePld22V10IdNibble(9, subVariant);
    case kPld20RA10IdNibble: return MakePld20RA10IdNibble(2);
    case kPld52Row: return MakePld52Row(0, variant);
    case kPldSignatureFc: return MakePldSignatureFc();
    case kPld16V8Z: return MakePld16V8Z(IdBytes("1F16V8C0"));
    // The parentheses matter: they make eight bytes of FFh, whereas braces would make a two-byte
    // list of 08h and FFh.
    case kPld16V8StoredId: return MakePld16V8StoredId(std::vector<uint8_t>(8, 0xFF));
    case kPld20V8B: return MakePld20V8B(IdBytes("1F20V8B0"), IdPacking::FirstByteHighBitFirst);
    case kPld22V10B: return MakePld22V10B(IdBytes("1F22V10B0"));
    // Reached only by direct callers, since MakePldChip returns earlier for this algorithm. No
    // package index is passed.
    case kCpld1500: return MakeCpld1500(IdBytes("001F15000000"), variant);
    case kPld16V8IdByte: return MakePld16V8IdByte(0x90);
    case kPld20V8IdByte: return MakePld20V8IdByte(0x40);
    case kGal16V8: return MakeGal16V8(GalSignature(0x00));
    case kGal20V8: return MakeGal20V8(GalSignature(0x20));
    case kGal18V10: return MakeGal18V10(GalSignature(0x50));
    case kGal20RA10: return MakeGal20RA10(GalSignature(0x60));
    case kGal22V10: return MakeGal22V10(GalSignature(0x48));
    case kGal6001: return MakeGal6001(GalSignature(0x40));
    case kGal20XV10: return MakeGal20XV10(GalSignature(0x65));
    case kGal26CV12: return MakeGal26CV12(GalSignature(0x58));
    case kPld20RA10NoId: return MakePld20RA10NoId();
    // The byte-parallel EE types, the library-map types and the cycle-counter
    // types blank, with the counter types' first accepted chip ID.
    case kEePld200:
    // The numbers have a gap: 203 has no label and ends in the default.
    case kEePld201:
    case kEePld202:
    case kEePld204:
    case kEePld205:
    case kEePld206: return MakeEePld(algorithm, variant);
    case kLibMapPld84:
    case kLibMapPld46: return MakeLibMapPld(algorithm);
    case kCounterPld16V8:
    case kCounterPld20V8:
    case kCounterPld22V10: return MakeCounterPld(algorithm);
    // The row-programmed CPLDs, blank, as their adapters present them.
    case kParCpld211: return MakeParCpld211();
    // These labels share one factory, which tells the types apart by the algorithm number; 211 has
    // a factory of its own.
    case kParCpld212:
    case kParCpld213:
    case kParCpld214:
    case kParCpld215:
    case kParCpld216:
    case kParCpld217:
    case kParCpld260:
    case kParCpld261: return MakeParCpld(algorithm);
    // Grouped by factory and not by number: 218 follows 217 but is built with 264 and 265.
    case kJtagCpld218:
    case kJtagCpld264:
    case kJtagCpld265: return MakeJtagCpld(algorithm);
    // Null is the normal answer for an algorithm without a model here, not an exception.
    default: return nullptr;
    }
}

// Ties the image classes and the chip factory together under one name. As a constexpr object it is
// ready before any start-up code runs, so the order in which files are initialised does not
// matter.
constexpr SimFamily SerialRowPldFamily = {"serial-row PLDs", kImageClasses, MakePldChip};

} // namespace velora::sim
