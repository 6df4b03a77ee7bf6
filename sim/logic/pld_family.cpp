// SPDX-License-Identifier: GPL-3.0-or-later
#include "sim/logic/pld_family.h"

#include "device/device_record.h"
#include "sim/logic/pld_chips.h"
#include "sim/logic/pld_image.h"
#include "sim/logic/pld_registers.h"

namespace velora::sim {

namespace {

// clang-format off
constexpr ImageClass kImageClasses[] = {
    // name         factory
    {kGal20Class,   CreateGal20Image},
    {kGal24Class,   CreateGal24Image},
    {kGal28Class,   CreateGal28Image},
    {kIdPld20Class, CreateIdPld20Image},
    {kIdPld24Class, CreateIdPld24Image},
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

// A GAL signature row as the chips are shipped: erase counter 0, algorithm code
// 2, the member's device code, the manufacturer code A1h.
std::vector<uint8_t> GalSignature(uint8_t deviceCode)
{
    return {0x00, 0x02, deviceCode, 0xA1};
}

std::unique_ptr<SimChip> MakePldChip(const DeviceRecord& device)
{
    return MakePldChipFor(device.AlgorithmNumber);
}

} // namespace

std::unique_ptr<SerialRowPld> MakePldChipFor(int algorithm)
{
    switch (algorithm) {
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
    default: return nullptr;
    }
}

constexpr SimFamily SerialRowPldFamily = {"serial-row PLDs", kImageClasses, MakePldChip};

} // namespace velora::sim
