// SPDX-License-Identifier: GPL-3.0-or-later
#include "sim/mcu/loader_family.h"

#include "algorithms/mcu/bootstrap_mcu.h"
#include "core/algorithm_numbers.h"
#include "device/device_record.h"
#include "device/device_tables.h"
#include "sim/mcu/loader_chips.h"
#include "sim/mcu/loader_registers.h"
#include "sim/mcu/mcu_images.h"
#include "sim/package_pins.h"

#include <vector>

namespace velora::sim {

namespace {

// clang-format off
constexpr LoaderImageWiring kWirings[] = {
    // name        loader on reg 2  data register  nibbles
    {"loader-131", false,           7,             false},
    {"loader-132", false,           7,             false},
    {"loader-136", false,           4,             true},
    {"loader-137", false,           5,             false},
    {"loader-138", false,           7,             false},
    {"loader-139", true,            7,             false},
    {"loader-140", false,           5,             false},
    {"loader-141", true,            7,             false},
};

template <int Row>
std::unique_ptr<SimImage> LoaderImageOf(std::span<const uint8_t>)
{
    return CreateLoaderImage(kWirings[Row]);
}

constexpr ImageClass kImageClasses[] = {
    {"loader-131", LoaderImageOf<0>}, {"loader-132", LoaderImageOf<1>}, {"loader-136", LoaderImageOf<2>},
    {"loader-137", LoaderImageOf<3>}, {"loader-138", LoaderImageOf<4>}, {"loader-139", LoaderImageOf<5>},
    {"loader-140", LoaderImageOf<6>}, {"loader-141", LoaderImageOf<7>}, {kBootstrapClass, CreateBootstrapImage},
};

// The loader members' parts: the mode-entry pin and its level, the pin of the
// programming voltage, their supply and ground pins where the programmer wires
// them apart from the package row (0: the row's), their EEPROM, and the windows
// a part that walks them itself walks. Pins are socket pins, which are the
// package pins of the 48-pin package rows the parts sit on. 132's pins follow
// SubVariant and 136 runs from its supply pin (both below).
struct LoaderPart {
    LoaderCpuPersonality personality;
    int vcc;
    std::vector<int> gnd;
    std::vector<PartWindow> windows;
};
// The 136 part's supply pin by Variant.
constexpr int kSupply136Variant1 = 37, kSupply136Other = 33;

// The programming voltage is 12.5 V (16.5 V on 136) within 0.5 V either way;
// the entry pins take 10.0 V (141, 132 and 131 up to the programming level
// their channel is ramped to), 140's the supply level, 138's 10.0 V or its
// programming level, 136's 12.0 V ramped to 16.5 V.
//  name                alg  bytes entry  min    max    Vpp  Vpp2  min    max    steps  nibbles rating    Vcc  ground
const LoaderPart kParts[] = {
    {{"loader MCU 141", 141, 176, 18, 9500,  13000, 36, 10, 12000, 13000, false, false, 14000}, 17, {37},    {{0x100, 0x1FF, true}}},
    {{"loader MCU 137", 137, 176, 18, 9500,  10500, 36, 10, 12000, 13000, false, false, 14000}, 17, {37},    {{0x100, 0x1FF, true}}},
    {{"loader MCU 140", 140, 176, 17, 4500,  5500,  20, 0,  12000, 13000, false, false, 14000}, 14, {5, 37}, {{0x100, 0x1FF, true}}},
    {{"loader MCU 139", 139, 176, 18, 9500,  10500, 10, 0,  12000, 13000, false, false, 14000}, 17, {37},    {}},
    {{"loader MCU 132", 132, 176, 4,  8500,  13000, 6,  0,  12000, 13000, false, false, 14000}, 46, {24},    {}},
    {{"loader MCU 131", 131, 176, 4,  9500,  10500, 5,  0,  12000, 13000, false, false, 14000}, 46, {24},    {}},
    {{"loader MCU 138", 138, 176, 15, 9500,  13000, 15, 0,  12000, 13000, true,  false, 14000}, 0,  {},      {{0xF00, 0x1F00, false}, {0x1FF0, 0x1FFF, false}}},
    {{"loader MCU 136", 136, 224, 28, 11500, 17000, 28, 0,  16000, 17000, false, true,  17500}, 0,  {},      {}},
};
// clang-format on

constexpr int kPartPins = 48;

std::unique_ptr<SimChip> MakeBootstrapChip(const DeviceRecord& device, std::vector<int> vcc, std::vector<int> gnd,
                                           int packageVpp)
{
    if (device.Variant >= std::size(kBootstrapSubtypeTable))
        return nullptr;
    const BootstrapSubtypeRecord& r = kBootstrapSubtypeTable[device.Variant];
    std::vector<PartWindow> windows;
    const auto add = [&windows](int32_t start, int32_t end, bool eeprom) {
        if (start != 0 && end != 0)
            windows.push_back({static_cast<uint32_t>(start), static_cast<uint32_t>(end), eeprom});
    };
    add(r.EepromStart, r.EepromEnd, true);
    add(r.Eprom2Start, r.Eprom2End, false);
    add(r.EpromStart, r.EpromEnd, false);
    // How the programmer wires the parts: SubVariant 1 puts the programming
    // voltage on pin 13 (row 13) or 14 and the supply on pin 24 (row 13) or 25;
    // the grounds follow the row too.
    const bool row13 = device.Variant == 13;
    const bool sub1 = device.SubVariant == 1;
    const int vppPin = sub1 ? (row13 ? 13 : 14) : packageVpp;
    if (sub1)
        vcc = {row13 ? 24 : 25};
    if (sub1 && row13)
        gnd = {4, 3};
    else if (sub1 || row13)
        gnd = {5};
    if (vppPin == 0)
        return nullptr;
    const BootstrapPersonality p{device.Variant, r.LoaderLength, static_cast<uint8_t>(vppPin), 12000, 13000};
    return std::make_unique<BootstrapChip>(p, std::move(vcc), std::move(gnd), std::move(windows));
}

} // namespace

std::unique_ptr<SimChip> MakeLoaderMcuChip(const DeviceRecord& device)
{
    if (device.PackageIndex >= PackageTableRows)
        return nullptr;
    const PackageEntry& package = PackageTable[device.PackageIndex];
    if (package.PinCount != kPartPins)
        return nullptr;
    std::vector<int> vcc = PackagePinList(package.VccPins, package.PinCount);
    std::vector<int> gnd = PackagePinList(package.GndPins, package.PinCount);
    const int algorithm = device.AlgorithmNumber;
    if (algorithm == AlgBootstrapMcu)
        return vcc.empty() || gnd.empty() ? nullptr : MakeBootstrapChip(device, vcc, gnd, package.VppPin);
    for (const LoaderPart& part : kParts) {
        if (part.personality.algorithm != algorithm)
            continue;
        LoaderCpuPersonality p = part.personality;
        if (part.vcc != 0)
            vcc = {part.vcc};
        if (!part.gnd.empty())
            gnd = part.gnd;
        if (algorithm == AlgLoaderMcu132 && device.SubVariant == 0) {
            // The package's own supply and programming-voltage pins, entry on 6.
            vcc = PackagePinList(package.VccPins, package.PinCount);
            p.entryPin = 6;
            p.vppPin = package.VppPin;
        }
        if (algorithm == AlgLoaderMcu136)
            vcc = {device.Variant == 1 ? kSupply136Variant1 : kSupply136Other};
        if (vcc.empty() || gnd.empty() || p.vppPin == 0)
            return nullptr;
        // 131, and 132 from Variant 3 on, keep their EPROM erased at FFh.
        const bool blankFF = algorithm == AlgLoaderMcu131 || (algorithm == AlgLoaderMcu132 && device.Variant >= 3);
        return std::make_unique<LoaderCpuChip>(p, std::move(vcc), std::move(gnd), part.windows, blankFF ? 0xFF : 0x00);
    }
    return nullptr;
}

constexpr SimFamily LoaderMcuFamily = {"loader-programmed and bootstrap-mode microcontrollers", kImageClasses,
                                       MakeLoaderMcuChip};

} // namespace velora::sim
