// SPDX-License-Identifier: GPL-3.0-or-later
#include "sim/mcu/loader_family.h"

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

// The data lines are set for the part to drive them by register 4 = 1 (137, 139,
// 140, 141), register 0 bit 4 (131, 132, 136) or register 0 bit 2 (138); 131
// and 132 send their address bytes with the lines set towards the part too. A
// read's byte is on the lines 36 us after the strobe falls (54 us on 138: 90%
// of the 40 us and 60 us that the reads' waits of 30 us and 50 us last).
// clang-format off
constexpr LoaderImageWiring kWirings[] = {
    // name        loader on reg 2  data register  nibbles  direction  read bit  addresses  access
    {"loader-131", false,           7,             false,   0,         0x10,     true,      36'000},
    {"loader-132", false,           7,             false,   0,         0x10,     true,      36'000},
    {"loader-136", false,           4,             true,    0,         0x10,     false,     36'000},
    {"loader-137", false,           5,             false,   4,         0x01,     false,     36'000},
    {"loader-138", false,           7,             false,   0,         0x04,     false,     54'000},
    {"loader-139", true,            7,             false,   4,         0x01,     false,     36'000},
    {"loader-140", false,           5,             false,   4,         0x01,     false,     36'000},
    {"loader-141", true,            7,             false,   4,         0x01,     false,     36'000},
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
//
// Times, each 90% of what the part is given (a millisecond wait of n lasts
// n + 1 ms): the loader bytes come 6.2 ms apart (141, 139, 140), 3.15 ms (137,
// 132, 131, 136) or 12 ms (138). A data byte keeps the part at work for 3.2 ms
// (EPROM and EEPROM of 141, EPROM of 137 and 139), 61 ms (EEPROM of 137 and
// 140) or 2 ms (131, 132, 136, 138), with the ready flag down for its first
// 100 us; 140 takes an EPROM byte at once and keeps its flag down for 1 ms. An
// erased address takes 11 ms on 137 and 140 (flag down 100 us), 1 ms behind the
// flag on 141, whose erase needs the programming level on pin 36 as 137's does.
constexpr uint64_t kPace62 = 5'580'000, kPace315 = 2'835'000, kPace12 = 10'800'000;
constexpr ProgramCpu::WorkTime k3ms = {100'000, 2'880'000}, k61ms = {100'000, 54'900'000},
                               k2ms = {100'000, 1'800'000}, k11ms = {100'000, 9'900'000},
                               kFlag1ms = {1'000'000, 1'000'000}, kTakenAtOnce = {1'000'000, 0};
//  name                alg  bytes entry  min    max    Vpp  Vpp2  min    max    steps  nibbles rating pace      EPROM     EEPROM  erase     erase Vpp   Vcc  ground
const LoaderPart kParts[] = {
    {{"loader MCU 141", 141, 176, 18, 9500,  13000, 36, 10, 12000, 13000, false, false, 14000, kPace62,  k3ms,     k3ms,   kFlag1ms, true},  17, {37},    {{0x100, 0x1FF, true}}},
    {{"loader MCU 137", 137, 176, 18, 9500,  10500, 36, 10, 12000, 13000, false, false, 14000, kPace315, k3ms,     k61ms,  k11ms,    true},  17, {37},    {{0x100, 0x1FF, true}}},
    {{"loader MCU 140", 140, 176, 17, 4500,  5500,  20, 0,  12000, 13000, false, false, 14000, kPace62,  kTakenAtOnce, k61ms, k11ms, false}, 14, {5, 37}, {{0x100, 0x1FF, true}}},
    {{"loader MCU 139", 139, 176, 18, 9500,  10500, 10, 0,  12000, 13000, false, false, 14000, kPace62,  k3ms,     k3ms,   k2ms,     false}, 17, {37},    {}},
    {{"loader MCU 132", 132, 176, 4,  8500,  13000, 6,  0,  12000, 13000, false, false, 14000, kPace315, k2ms,     k2ms,   k2ms,     false}, 46, {24},    {}},
    {{"loader MCU 131", 131, 176, 4,  9500,  10500, 5,  0,  12000, 13000, false, false, 14000, kPace315, k2ms,     k2ms,   k2ms,     false}, 46, {24},    {}},
    {{"loader MCU 138", 138, 176, 15, 9500,  13000, 15, 0,  12000, 13000, true,  false, 14000, kPace12,  k2ms,     k2ms,   k2ms,     false}, 0,  {},      {{0xF00, 0x1F00, false}, {0x1FF0, 0x1FFF, false}}},
    {{"loader MCU 136", 136, 224, 28, 11500, 17000, 28, 0,  16000, 17000, false, true,  17500, kPace315, k2ms,     k2ms,   k2ms,     false}, 0,  {},      {}},
};
// clang-format on

constexpr int kPartPins = 48;

// Where each loader part has memory (EPROM, EEPROM, option and vector bytes),
// by the device's Variant where one member covers parts of several sizes; the
// rest of the 64 KB address space reaches no cell. Variant -1: every Variant.
struct LoaderMemory {
    int algorithm;
    int variant;
    std::vector<PartWindow> ranges;
};
const LoaderMemory kLoaderMemories[] = {
    {141, -1, {{0x20, 0x4F, false}, {0x100, 0x1FF, true}, {0x300, 0x3DFE, false}, {0x3FF2, 0x3FFF, false}}},
    {137, -1, {{0x100, 0x1FF, true}, {0x400, 0x7DFF, false}, {0x7FDE, 0x7FDE, false}, {0x7FF2, 0x7FFF, false}}},
    {140, 0, {{0x100, 0x1FF, true}, {0x400, 0x7DFF, false}, {0x7FDE, 0x7FDE, false}, {0x7FF0, 0x7FFF, false}}},
    {140, 1, {{0x000, 0x000, false}, {0x100, 0x1FF, true}, {0x3FF0, 0x3FFF, false}}},
    {139, -1, {{0x20, 0x4F, false}, {0x100, 0x1FF, false}, {0x800, 0x1EFF, false}, {0x1FF2, 0x1FFF, false}}},
    {132, 0, {{0x20, 0x4F, false}, {0x100, 0x10FF, false}, {0x1FF0, 0x1FFF, false}}},
    {132, 1, {{0x20, 0x4F, false}, {0x100, 0x1EFF, false}, {0x1FF4, 0x1FFF, false}}},
    {132, 2, {{0x20, 0x4F, false}, {0x100, 0x1EFF, false}, {0x1FF2, 0x1FFF, false}}},
    {132, 3, {{0x20, 0x4F, false}, {0x100, 0x3EFF, false}, {0x3FF0, 0x3FFF, false}}},
    {132, 4, {{0x20, 0x4F, false}, {0x100, 0x3EFF, false}, {0x3FF2, 0x3FFF, false}}},
    {132, 5, {{0x20, 0x4F, false}, {0x100, 0x3EFF, false}, {0x3FF0, 0x3FFF, false}}},
    {132, 6, {{0x20, 0x4F, false}, {0x100, 0x7F00, false}, {0x7FF0, 0x7FFF, false}}},
    {131, 0, {{0x20, 0x4F, false}, {0x100, 0x3EFF, false}, {0x3FF0, 0x3FFF, false}}},
    {131, 1, {{0x20, 0x4F, false}, {0x100, 0x3EFF, false}, {0x3FF2, 0x3FFF, false}}},
    {131, 2, {{0x20, 0x4F, false}, {0x100, 0x3EFF, false}, {0x3FF0, 0x3FFF, false}}},
    {131, 3, {{0x20, 0x4F, false}, {0x100, 0x7F00, false}, {0x7FF0, 0x7FFF, false}}},
    {138, -1, {{0xF00, 0x1F00, false}, {0x1FF0, 0x1FFF, false}}},
    {136, -1, {{0x700, 0x1EFF, false}, {0x1FF1, 0x1FFF, false}}},
};

// The memory of the part of a device; empty (the whole address space) for a
// Variant the table does not list.
std::vector<PartWindow> LoaderMemoryOf(const DeviceRecord& device)
{
    for (const LoaderMemory& m : kLoaderMemories)
        if (m.algorithm == device.AlgorithmNumber && (m.variant < 0 || m.variant == device.Variant))
            return m.ranges;
    return {};
}

// The bootstrap parts by subtype (the device's Variant): how many talker bytes
// they take after the start byte, and their memory (inclusive; EEPROM, second
// EPROM, EPROM; 0-0 none).
struct BootstrapSubtype {
    int talkerBytes;
    uint32_t eepromStart, eepromEnd, eprom2Start, eprom2End, epromStart, epromEnd;
};
// clang-format off
constexpr BootstrapSubtype kBootstrapSubtypes[] = {
    {0x200, 0xB600, 0xB7FF, 0,      0,      0,      0},       //  0
    {0x200, 0xB600, 0xB7FF, 0,      0,      0xD000, 0xFFFF},  //  1
    {0x300, 0x0D80, 0x0FFF, 0,      0,      0xA000, 0xFFFF},  //  2
    {0x200, 0xB600, 0xB7FF, 0,      0,      0xC000, 0xFFFF},  //  3
    {0x100, 0xF800, 0xFFFF, 0,      0,      0,      0},       //  4
    {0x100, 0xF800, 0xFFFF, 0,      0,      0,      0},       //  5
    {0x100, 0xB600, 0xB7FF, 0,      0,      0,      0},       //  6
    {0x100, 0xB600, 0xB7FF, 0,      0,      0,      0},       //  7
    {0x100, 0xB600, 0xB7FF, 0,      0,      0,      0},       //  8
    {0x100, 0xB600, 0xB7FF, 0,      0,      0,      0},       //  9
    {0x200, 0xB600, 0xB7FF, 0,      0,      0,      0},       // 10
    {0x300, 0xB600, 0xB7FF, 0,      0,      0,      0},       // 11
    {0x300, 0xB600, 0xB7FF, 0x9000, 0xAFFF, 0xD000, 0xFFFF},  // 12
    {0xC0,  0,      0,      0,      0,      0xF000, 0xFFFF},  // 13
    {0xC0,  0,      0,      0,      0,      0xF000, 0xFFFF},  // 14
};
// clang-format on

std::unique_ptr<SimChip> MakeBootstrapChip(const DeviceRecord& device, std::vector<int> vcc, std::vector<int> gnd,
                                           int packageVpp)
{
    const std::vector<PartWindow> windows = BootstrapWindows(device.Variant);
    if (device.Variant >= std::size(kBootstrapSubtypes))
        return nullptr;
    const BootstrapSubtype& r = kBootstrapSubtypes[device.Variant];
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
    // Times, 90% of what the part is given (a millisecond wait of n lasts
    // n + 1 ms): serial bytes 3.1 ms apart, 16 ms for an EEPROM byte (3 ms on
    // subtypes 4 and 5), 3 ms for an EPROM byte (busy for their first 100 us),
    // 151 ms for the erase talker's erase.
    const bool quickEeprom = device.Variant == 4 || device.Variant == 5;
    const BootstrapPersonality p{device.Variant,
                                 r.talkerBytes,
                                 static_cast<uint8_t>(vppPin),
                                 12000,
                                 13000,
                                 2'790'000,
                                 {100'000, 2'700'000},
                                 {100'000, quickEeprom ? 2'700'000u : 14'400'000u},
                                 135'900'000};
    return std::make_unique<BootstrapChip>(p, std::move(vcc), std::move(gnd), windows);
}

} // namespace

std::vector<PartWindow> BootstrapWindows(int subtype)
{
    std::vector<PartWindow> windows;
    if (subtype < 0 || static_cast<size_t>(subtype) >= std::size(kBootstrapSubtypes))
        return windows;
    const BootstrapSubtype& r = kBootstrapSubtypes[subtype];
    const auto add = [&windows](uint32_t start, uint32_t end, bool eeprom) {
        if (start != 0 && end != 0)
            windows.push_back({start, end, eeprom});
    };
    add(r.eepromStart, r.eepromEnd, true);
    add(r.eprom2Start, r.eprom2End, false);
    add(r.epromStart, r.epromEnd, false);
    return windows;
}

int BootstrapTalkerBytes(int subtype)
{
    return subtype >= 0 && static_cast<size_t>(subtype) < std::size(kBootstrapSubtypes)
               ? kBootstrapSubtypes[subtype].talkerBytes
               : 0;
}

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
        auto chip =
            std::make_unique<LoaderCpuChip>(p, std::move(vcc), std::move(gnd), part.windows, blankFF ? 0xFF : 0x00);
        chip->memory = LoaderMemoryOf(device);
        return chip;
    }
    return nullptr;
}

constexpr SimFamily LoaderMcuFamily = {"loader-programmed and bootstrap-mode microcontrollers", kImageClasses,
                                       MakeLoaderMcuChip};

} // namespace velora::sim
