// SPDX-License-Identifier: GPL-3.0-or-later
//
// What the family knows of its modules sits in one table, a row per algorithm:
// the core of its parts, the socket pins its module puts the programming level
// on (by adapter), the part's block layout and its busy times. Where a module's
// method depends on the Variant (Flash12v8's four methods, StatusFlash8's block
// tables, StatusFlash16's two halves), the part follows the same Variant, as a
// device entry of the real part would.
#include "sim/memory/flash_family.h"

#include "core/algorithm_numbers.h"
#include "device/device_record.h"
#include "device/device_tables.h"
#include "sim/memory/flash_chips.h"
#include "sim/memory/flash_images.h"
#include "sim/memory/flash_registers.h"
#include "sim/package_pins.h"

#include <algorithm>
#include <initializer_list>
#include <vector>

namespace velora::sim {

namespace {

// clang-format off
constexpr ImageClass kImageClasses[] = {
    // name                 factory
    {kFlash12v8Class,       CreateFlash12v8Image},
    {kFlash12v16Class,      CreateFlash12v16Image},
    {kStatusFlash8Class,    CreateStatusFlash8Image},
    {kStatusFlash8C3Class,  CreateStatusFlash8C3Image},
    {kStatusFlash16Class,   CreateStatusFlash16Image},
    {kBootFlash16Class,     CreateBootFlash16Image},
    {kBlockFlash16Class,    CreateBlockFlash16Image},
    {kSectorFlashClass,     CreateSectorFlashImage},
    {kJedecFlash8Class,     CreateJedecFlash8Image},
    {kPartFlash8Class,      CreatePartFlash8Image},
    {kPartFlash16Class,     CreatePartFlash16Image},
};
// clang-format on

constexpr uint32_t KB = 1024;

enum class Core : uint8_t { TwelveVolt, StatusRegister, Jedec, WriteOnce };

enum class Layout : uint8_t {
    One,                 // the whole part
    TwelveVoltBootBlock, // Variants 1 and 2: 8 K boot, 4 K and 4 K parameter blocks, one main block
    StatusBootBlock,     // Variants 0-5: 16 K, 8 K, 8 K, 96 K, then 128 K blocks; others 64 KB blocks
    ParameterBlocks,     // eight 4 K-word blocks, then 32 K-word blocks
    Blocks64K,           // 64 KB blocks (32 K words)
};

// A socket pin of a module, by adapter: none, P, Q on a 40-pin package, Q on
// another. kPackageVpp: the package row's Vpp pin.
constexpr int kPackageVpp = -1;
struct AdapterPins {
    int none;
    int p;
    int q40;
    int q;
};

struct FlashModuleRow {
    int algorithm;
    const char* module; // the module's tag in the algorithm table
    Core core;
    AdapterPins vpp;   // takes the programming level
    AdapterPins rated; // switched to the programming level, rated for it
    AdapterPins id;    // 12 V here selects the identifier mode
    AdapterPins unprotect; // 12 V here lifts the sector protection the part comes with
    // The wiring with Vcc on socket pin 44 and ground on 15 and 34, unless an
    // adapter P, Q or R brings the package's own pins.
    bool fixedSupply;
    bool byteMode;
    Layout layout;
    uint64_t programNs;
    uint64_t blockEraseNs;
    uint64_t chipEraseNs;
};

constexpr AdapterPins kNone = {0, 0, 0, 0};
constexpr AdapterPins kVpp = {kPackageVpp, kPackageVpp, kPackageVpp, kPackageVpp};

// clang-format off
constexpr FlashModuleRow kModules[] = {
    // algorithm          module              core                  vpp                 rated               id                  unprotect          fixed  byte   layout                         program  block erase   chip erase
    {AlgFlash12v8Row2,    "Flash12v8",        Core::TwelveVolt,     kVpp,               kNone,              kNone,              kNone,             false, false, Layout::TwelveVoltBootBlock,   10'000,  600'000'000, 1'000'000'000},
    {AlgFlash12v8Row7,    "Flash12v8",        Core::TwelveVolt,     kVpp,               kNone,              kNone,              kNone,             false, false, Layout::TwelveVoltBootBlock,   10'000,  600'000'000, 1'000'000'000},
    {AlgFlash12v16,       "Flash12v16",       Core::TwelveVolt,     kVpp,               kNone,              kNone,              kNone,             false, false, Layout::One,                   10'000,  600'000'000, 1'000'000'000},
    {AlgStatusFlash8,     "StatusFlash8",     Core::StatusRegister, {5, 3, 15, 13},     {9, 46, 14, 12},    kNone,              kNone,             true,  false, Layout::StatusBootBlock,        8'000,  700'000'000, 3'000'000'000},
    {AlgStatusFlash16,    "StatusFlash16",    Core::StatusRegister, {5, 3, 5, 5},       kNone,              kNone,              kNone,             true,  true,  Layout::Blocks64K,              6'000,  700'000'000, 4'000'000'000},
    {AlgBootBlockFlash16, "BootBlockFlash16", Core::StatusRegister, {13, 13, 13, 13},   kNone,              kNone,              kNone,             false, false, Layout::ParameterBlocks,       10'000,  800'000'000, 2'000'000'000},
    {AlgBlockFlash16,     "BlockFlash16",     Core::StatusRegister, kVpp,               kNone,              kNone,              kNone,             false, false, Layout::Blocks64K,             10'000,  900'000'000, 2'000'000'000},
    {AlgSectorFlash,      "SectorFlash",      Core::Jedec,          kNone,              kNone,              {34, 43, 11, 11},   kNone,             false, false, Layout::Blocks64K,              8'000,  700'000'000, 4'000'000'000},
    {AlgJedecFlash8,      "JedecFlash8",      Core::Jedec,          kNone,              kNone,              kNone,              {14, 14, 14, 14},  false, false, Layout::Blocks64K,              8'000,  700'000'000, 4'000'000'000},
    {AlgPartitionFlash8,  "PartitionFlash8",  Core::WriteOnce,      kNone,              kNone,              kNone,              kNone,             false, false, Layout::One,                   10'000,  700'000'000, 2'000'000'000},
    {AlgPartitionFlash16, "PartitionFlash16", Core::WriteOnce,      kNone,              kNone,              kNone,              kNone,             false, false, Layout::One,                   10'000,  700'000'000, 2'000'000'000},
};
// clang-format on

const FlashModuleRow* ModuleOf(const DeviceRecord& device)
{
    for (const FlashModuleRow& row : kModules)
        if (row.algorithm == device.AlgorithmNumber)
            return &row;
    return nullptr;
}

bool OnAdapterPqr(const DeviceRecord& device)
{
    return device.AdapterCode == 'P' || device.AdapterCode == 'Q' || device.AdapterCode == 'R';
}

// The package pin of a module's socket pin for the device's adapter; 0 for none.
int PackagePinOf(const AdapterPins& pins, const DeviceRecord& device, const PackageEntry& package)
{
    const int n = package.PinCount;
    int socketPin = pins.none;
    if (device.AdapterCode == 'P')
        socketPin = pins.p;
    else if (device.AdapterCode == 'Q')
        socketPin = n == 40 ? pins.q40 : pins.q;
    if (socketPin == kPackageVpp)
        return package.VppPin <= n ? package.VppPin : 0;
    return CentredPackagePin(n, socketPin);
}

std::vector<uint32_t> UniformBlocks(uint32_t units, uint32_t blockUnits)
{
    std::vector<uint32_t> starts;
    for (uint64_t s = 0; s < units; s += blockUnits)
        starts.push_back(static_cast<uint32_t>(s));
    return starts;
}

// A boot-block layout: the small blocks (listed from the end of the part they
// sit at) and main blocks of `mainUnits` filling the rest; `mainUnits` 0 makes
// the rest one block.
std::vector<uint32_t> BootBlocks(uint32_t units, std::initializer_list<uint32_t> small, uint32_t mainUnits, bool top)
{
    uint32_t smallTotal = 0;
    for (const uint32_t s : small)
        smallTotal += s;
    if (smallTotal >= units)
        return {0};
    const uint32_t mainTotal = units - smallTotal;
    const uint32_t step = mainUnits ? mainUnits : mainTotal;
    std::vector<uint32_t> starts;
    uint32_t at = 0;
    auto mains = [&] {
        for (uint64_t s = 0; s < mainTotal; s += step)
            starts.push_back(static_cast<uint32_t>(at + s));
        at += mainTotal;
    };
    if (top) {
        mains();
        std::vector<uint32_t> sizes(small.begin(), small.end());
        for (auto it = sizes.rbegin(); it != sizes.rend(); ++it) {
            starts.push_back(at);
            at += *it;
        }
    } else {
        for (const uint32_t s : small) {
            starts.push_back(at);
            at += s;
        }
        mains();
    }
    return starts;
}

// Flash12v8's method by Variant; a Variant its module has no method for gets the
// timed part.
Flash12vMethod TwelveVoltMethod(const DeviceRecord& device)
{
    if (device.AlgorithmNumber == AlgFlash12v16)
        return Flash12vMethod::Timed;
    switch (device.Variant) {
    case 1:
    case 2: return Flash12vMethod::Status;
    case 3: return Flash12vMethod::Polled;
    default: return Flash12vMethod::Timed;
    }
}

std::vector<uint32_t> BlockStarts(const FlashModuleRow& row, const DeviceRecord& device, uint32_t units, bool words)
{
    const bool top = device.Variant % 2 != 0;
    switch (row.layout) {
    case Layout::TwelveVoltBootBlock:
        if (TwelveVoltMethod(device) == Flash12vMethod::Status)
            return BootBlocks(units, {8 * KB, 4 * KB, 4 * KB}, 0, device.Variant == 2);
        return {0};
    case Layout::StatusBootBlock:
        if (device.Variant <= 5)
            return BootBlocks(units, {16 * KB, 8 * KB, 8 * KB, 96 * KB}, 128 * KB, top);
        return UniformBlocks(units, 64 * KB);
    case Layout::ParameterBlocks:
        return BootBlocks(units, {4 * KB, 4 * KB, 4 * KB, 4 * KB, 4 * KB, 4 * KB, 4 * KB, 4 * KB}, 32 * KB, top);
    case Layout::Blocks64K: return UniformBlocks(units, words ? 32 * KB : 64 * KB);
    case Layout::One: break;
    }
    return {0};
}

} // namespace

std::unique_ptr<SimChip> MakeFlashChip(const DeviceRecord& device)
{
    const FlashModuleRow* row = ModuleOf(device);
    const PackageEntry* package = row ? SocketPackage(device) : nullptr;
    if (!package)
        return nullptr;
    const int n = package->PinCount;

    FlashChipTraits t;
    t.name = device.DeviceName.empty() ? "Flash" : device.DeviceName;
    t.pinCount = n;
    t.vccPins = PackagePinList(package->VccPins, n);
    t.gndPins = PackagePinList(package->GndPins, n);
    if (row->fixedSupply && !OnAdapterPqr(device)) {
        t.vccPins = {CentredPackagePin(n, 44)};
        t.gndPins = {CentredPackagePin(n, 15), CentredPackagePin(n, 34)};
        if (t.vccPins[0] == 0 || t.gndPins[0] == 0 || t.gndPins[1] == 0)
            return nullptr;
    }
    t.units = device.DeviceSize;
    t.width = device.WordWidth > 8 ? 16 : 8;
    t.byteMode = row->byteMode;
    t.manufacturerCode = static_cast<uint16_t>(device.ManufacturerCode);
    t.deviceCode = static_cast<uint16_t>(device.DeviceCode);
    t.vppPins = {PackagePinOf(row->vpp, device, *package)};
    t.highVoltagePins = {PackagePinOf(row->rated, device, *package)};
    t.unprotectPin = PackagePinOf(row->unprotect, device, *package);
    t.idPin = PackagePinOf(row->id, device, *package);
    t.blockStarts = BlockStarts(*row, device, t.units, t.width > 8);
    t.programNs = row->programNs;
    t.blockEraseNs = row->blockEraseNs;
    t.chipEraseNs = row->chipEraseNs;

    switch (row->core) {
    case Core::TwelveVolt:
        // SubVariant 1 parts of Flash12v8 take the programming level on socket pin 38 as well.
        if (device.AlgorithmNumber != AlgFlash12v16 && device.SubVariant == 1)
            t.vppPins.push_back(CentredPackagePin(n, 38));
        return std::make_unique<Flash12vChip>(std::move(t), TwelveVoltMethod(device));
    case Core::StatusRegister:
        // StatusFlash16's Variant 1 parts are two dies, each erased on its own.
        if (row->byteMode && device.Variant == 1)
            t.dieUnits = t.units / 2;
        // The one-die parts answer only with their second enable, on the line
        // of word address bit 20 (bus bit 21 behind A-1), high.
        else if (row->byteMode)
            t.enableAddressBit = 21;
        return std::make_unique<StatusFlashChip>(std::move(t));
    case Core::Jedec: return std::make_unique<JedecFlashChip>(std::move(t));
    case Core::WriteOnce: break;
    }
    return std::make_unique<WriteOnceFlashChip>(std::move(t));
}

constexpr SimFamily FlashCommandFamily = {"command-set Flash", kImageClasses, MakeFlashChip};

} // namespace velora::sim
