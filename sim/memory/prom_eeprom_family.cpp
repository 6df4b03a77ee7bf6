// SPDX-License-Identifier: GPL-3.0-or-later
//
// What the family knows of its modules sits in two tables: the page-write
// parts by algorithm (width, byte-write or paged), and the fuse PROM kinds by
// maker with the levels of their programming conditions. The fuse PROMs take
// their wiring from the module's pin table (FusePromPinTable), row by Variant.
#include "sim/memory/prom_eeprom_family.h"

#include "algorithms/memory/fuse_prom.h"
#include "core/algorithm_numbers.h"
#include "device/device_record.h"
#include "device/device_tables.h"
#include "sim/memory/eprom_images.h"
#include "sim/memory/eprom_registers.h"
#include "sim/memory/fuse_prom_chip.h"
#include "sim/memory/page_eeprom_chip.h"
#include "sim/package_pins.h"

#include <algorithm>

namespace velora::sim {

namespace {

// clang-format off
constexpr ImageClass kImageClasses[] = {
    // name               factory
    {kEeprom28Class,      CreateEeprom28Image},
    {kEeprom28WordClass,  CreateEeprom28WordImage},
    {kByteWriteClass,     CreateByteWriteImage},
};
// clang-format on

constexpr int kLowVoltageImage = 315;
constexpr uint32_t kBootBlockBytes = 16 * 1024;
constexpr uint64_t kWriteNs = 1'000'000;

struct PageModuleRow {
    int algorithm;
    const char* module;
    bool byteWrite; // one write cycle takes effect at once: no pages, no commands
};

// clang-format off
constexpr PageModuleRow kPageModules[] = {
    // algorithm           module             byte write
    {AlgEeprom28xxx,       "Eeprom28xxx",     false},
    {AlgEeprom28xxx16,     "Eeprom28xxx16",   false},
    {AlgByteWriteMemory,   "ByteWriteMemory", true},
};
// clang-format on

std::unique_ptr<SimChip> MakePagePart(const DeviceRecord& device, const PageModuleRow& row)
{
    const PackageEntry* package = SocketPackage(device);
    if (!package)
        return nullptr;
    const int n = package->PinCount;
    PageEepromTraits t;
    t.name = device.DeviceName.empty() ? "EEPROM" : device.DeviceName;
    t.pinCount = n;
    t.vccPins = PackagePinList(package->VccPins, n);
    t.gndPins = PackagePinList(package->GndPins, n);
    t.units = device.DeviceSize;
    t.width = device.WordWidth > 8 ? 16 : 8;
    t.pageUnits = static_cast<uint32_t>(std::max(device.PageSize, 1));
    t.sdp = !row.byteWrite && (device.DeviceFlags & DeviceFlagSdp) != 0;
    t.protectedAtStart = t.sdp;
    if (device.SubVariant != 0 && !row.byteWrite)
        t.bootBlockUnits = std::min(kBootBlockBytes, t.units / 8);
    t.manufacturerCode = static_cast<uint16_t>(device.ManufacturerCode);
    t.deviceCode = static_cast<uint16_t>(device.DeviceCode);
    // A part written a byte at a time with a fixed write time finishes within it.
    t.writeNs = row.byteWrite ? 0 : kWriteNs;
    if (device.PulseWidth > 0)
        t.writeNs = row.byteWrite ? 0 : std::min<uint64_t>(kWriteNs, static_cast<uint64_t>(device.PulseWidth) * 500);
    if (device.DownloadNumber == kLowVoltageImage)
        t.vccMinMv = 3000;
    return std::make_unique<PageEepromChip>(std::move(t));
}

// The programming and Vcc levels of the National kind by maker, in mV.
struct NationalLevels {
    int32_t programMv;
    int32_t vccMv;
};

// clang-format off
constexpr int kMakerPhilips = 52;
constexpr int kMakerRussian = 68;
// clang-format on

NationalLevels NationalLevelsOf(const DeviceRecord& device)
{
    if (device.ManufacturerIndex == kMakerPhilips)
        return {17'500, 8'800};
    if (device.ManufacturerIndex == kMakerRussian)
        return device.Variant == 0 ? NationalLevels{19'000, 9'500} : NationalLevels{12'500, 10'500};
    return {10'500, 10'500};
}

FuseKind KindOf(FusePromRoutine routine)
{
    switch (routine) {
    case FusePromRoutine::Amd: return FuseKind::Amd;
    case FusePromRoutine::Ti: return FuseKind::Ti;
    case FusePromRoutine::Fujitsu: return FuseKind::Fujitsu;
    case FusePromRoutine::Cmos: return FuseKind::Cmos;
    case FusePromRoutine::National: return FuseKind::National;
    case FusePromRoutine::None: break;
    }
    return FuseKind::None;
}

template <size_t N>
std::vector<int> CentredList(int pinCount, const std::array<int32_t, N>& socketPins)
{
    std::vector<int> pins;
    for (int i = 0; i < FusePromListLength(socketPins); ++i)
        pins.push_back(CentredPackagePin(pinCount, socketPins[static_cast<size_t>(i)] > 100
                                                       ? socketPins[static_cast<size_t>(i)] - 100
                                                       : socketPins[static_cast<size_t>(i)]));
    return pins;
}

std::unique_ptr<SimChip> MakeFuseProm(const DeviceRecord& device)
{
    const PackageEntry* package = SocketPackage(device);
    if (!package || device.Variant >= FusePromVariants)
        return nullptr;
    const int n = package->PinCount;
    const FusePromPins& row = FusePromPinTable[device.Variant];
    const std::array<int32_t, 6> control = FusePromControlPins(device.Variant, device.ManufacturerIndex);

    FusePromTraits t;
    t.name = device.DeviceName.empty() ? "PROM" : device.DeviceName;
    t.pinCount = n;
    t.vccPins = PackagePinList(package->VccPins, n);
    t.gndPins = PackagePinList(package->GndPins, n);
    t.address = CentredList(n, row.Address);
    t.data = CentredList(n, row.Data);
    t.control = CentredList(n, control);
    for (int i = 0; i < FusePromListLength(control); ++i)
        t.readHigh.push_back(control[static_cast<size_t>(i)] > 100);
    t.kind = KindOf(FusePromRoutineOf(device.ManufacturerIndex));
    switch (t.kind) {
    case FuseKind::Fujitsu:
        t.strobeMinMv = 18'000;
        t.programVccMinMv = 6'000;
        t.minPulseNs = 500;
        break;
    case FuseKind::National: {
        const NationalLevels levels = NationalLevelsOf(device);
        t.programMinMv = levels.programMv - 800;
        t.programVccMinMv = levels.vccMv - 800;
        t.minPulseNs = 50'000;
        t.dataMaxMv = levels.programMv + 1'500;
        t.vccMaxMv = levels.vccMv + 1'000;
        break;
    }
    case FuseKind::Ti:
        t.minPulseNs = 1'000;
        t.dataMaxMv = 7'000;
        t.strobeMaxMv = 7'000;
        break;
    case FuseKind::Cmos:
        t.programMinMv = device.Vpp * 10 - 600;
        t.minPulseNs = static_cast<uint64_t>(std::max(device.PulseWidth, 0)) * 900;
        t.dataMaxMv = 7'000;
        t.strobeMaxMv = device.Vpp * 10 + 1'500;
        t.vccMaxMv = std::max(7'000, device.Vccp * 10 + 1'000);
        break;
    case FuseKind::Amd:
    case FuseKind::None: break;
    }
    if (t.data.empty() || t.data.size() > 8 || t.control.empty())
        return nullptr;
    return std::make_unique<FusePromChip>(std::move(t));
}

} // namespace

std::unique_ptr<SimChip> MakePromEepromChip(const DeviceRecord& device)
{
    if (device.AlgorithmNumber == AlgFuseProm)
        return MakeFuseProm(device);
    for (const PageModuleRow& row : kPageModules)
        if (row.algorithm == device.AlgorithmNumber)
            return MakePagePart(device, row);
    return nullptr;
}

constexpr SimFamily PromEepromFamily = {"fuse-link PROMs and page-write EEPROMs", kImageClasses, MakePromEepromChip};

} // namespace velora::sim
