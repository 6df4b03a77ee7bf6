// SPDX-License-Identifier: GPL-3.0-or-later
//
// What the family knows of its modules sits in one table, a row per algorithm
// the modules serve: where each module puts the erase level, which parts erase
// to zero, the pins of the two-level blank check and of the extra word, and the
// socket pins of the modules that drive their parts pin by pin. The chip models
// are then built from the row and the device's package, never from the number.
#include "sim/memory/eprom_family.h"

#include "device/device_record.h"
#include "device/device_tables.h"
#include "sim/memory/eprom_chip.h"
#include "sim/memory/eprom_images.h"
#include "sim/memory/eprom_registers.h"
#include "sim/package_pins.h"
#include "sim/socket.h"

#include <algorithm>
#include <span>

namespace velora::sim {

namespace {

// clang-format off
constexpr ImageClass kImageClasses[] = {
    // name          factory
    {kEprom8Class,   CreateEprom8Image},
    {kEprom16Class,  CreateEprom16Image},
    {kEprom8VClass,  CreateEprom8VariantImage},
    {kEprom16PClass, CreateEprom16PulseImage},
};
// clang-format on

// 24 address lines: the most any of these parts (and their images) address.
constexpr uint32_t kMaxUnits = 1u << 24;

// How a pin-driven module wires its part, in socket pins.
struct PinModuleWiring {
    std::span<const int> address; // A0 first
    std::span<const int> data;    // D0 first
    int readStrobe;
    int programStrobe; // the read strobe as well on the 8K module: Vpp tells them apart
    std::span<const int> selectLow;
    std::span<const int> selectHigh;
};

// clang-format off
constexpr int kPinEpromData[]         = {21, 22, 23, 25, 26, 27, 28, 29};
constexpr int kPinEprom8KAddress[]    = {20, 19, 18, 17, 16, 15, 14, 13, 35, 34, 31, 30, 33};
constexpr int kPinEprom8KSelectLow[]  = {12, 37};
constexpr int kPinEprom8KSelectHigh[] = {36, 38};
constexpr int kPinEprom16KAddress[]   = {20, 19, 18, 17, 16, 15, 14, 13, 35, 34, 31, 33, 12, 36};

constexpr PinModuleWiring kPinEprom8KWiring  = {kPinEprom8KAddress,  kPinEpromData, 32, 32, kPinEprom8KSelectLow, kPinEprom8KSelectHigh};
constexpr PinModuleWiring kPinEprom16KWiring = {kPinEprom16KAddress, kPinEpromData, 32, 30, {}, {}};
// clang-format on

// A module's parts. Socket pins are those of the part centred in the socket; 0
// names none.
struct EpromModuleRow {
    int algorithm;
    const char* module; // the module's tag in the algorithm table
    // With Erase in the device's operation mask: the socket pin of the erase
    // level, for packages of other than 40 pins and for 40-pin packages.
    int eraseSocketPin;
    int eraseSocketPin40;
    bool erasesToZero;      // beside the parts whose record says BlankAtZero
    int marginSocketPin;    // a programming voltage here: reads give the complement
    int extraWordSocketPin; // a programming voltage here: the bus reaches the extra word
    const PinModuleWiring* pins;
};

// clang-format off
constexpr EpromModuleRow kModules[] = {
    // alg  module           erase  erase40  zero   margin extra  pins
    {  0,  "Eprom8Generic",  34,    34,      false,  0,     0,     nullptr},
    {  3,  "EeEprom16",      37,    35,      false,  0,     0,     nullptr},
    {  4,  "EeEprom16",      37,    35,      false,  0,     0,     nullptr},
    { 65,  "PinEprom8K",      0,     0,      false,  0,     0,     &kPinEprom8KWiring},
    { 66,  "PinEprom16K",     0,     0,      true,   0,     0,     &kPinEprom16KWiring},
    {301,  "Eprom16Pulse",    0,     0,      true,   0,    28,     nullptr},
    {302,  "Eprom8Variant",   0,     0,      true,  30,     0,     nullptr},
};
// clang-format on

const EpromModuleRow* ModuleOf(const DeviceRecord& device)
{
    for (const EpromModuleRow& row : kModules)
        if (row.algorithm == device.AlgorithmNumber)
            return &row;
    return nullptr;
}

std::vector<int> CentredPins(int pinCount, std::span<const int> socketPins)
{
    std::vector<int> pins;
    for (const int s : socketPins)
        pins.push_back(CentredPackagePin(pinCount, s));
    return pins;
}

EpromPinWiring PackageWiring(const PinModuleWiring& w, int n)
{
    EpromPinWiring pins;
    pins.address = CentredPins(n, w.address);
    pins.data = CentredPins(n, w.data);
    pins.readStrobe = CentredPackagePin(n, w.readStrobe);
    pins.programStrobe = CentredPackagePin(n, w.programStrobe);
    pins.selectLow = CentredPins(n, w.selectLow);
    pins.selectHigh = CentredPins(n, w.selectHigh);
    return pins;
}

// The programming voltage and pulse of the parts, from their data sheets, by
// name; a part not listed here is taken at its record's values.
struct PartFacts {
    const char* name;
    int32_t vppMv;
    uint64_t pulseNs;
};

// clang-format off
constexpr PartFacts kParts[] = {
    // name                            Vpp     pulse
    {"Am27128",                        21'000, 1'000'000},
    {"AM27C256",                       12'750, 100'000},
    {"M27C4001",                       12'750, 100'000},
    {"W27C512",                        12'000, 100'000},
    {"AM27C1024",                      12'750, 100'000},
    {"CY7C291A",                       13'000, 100'000},
    {"16K x16 EPROM, extra word",      12'500, 1'000'000},
    {"8K x8 pin-driven EPROM",         12'500, 1'000'000},
    {"16K x8 pin-driven EPROM",        12'500, 1'000'000},
};
// clang-format on

PartFacts FactsOf(const DeviceRecord& device)
{
    for (const PartFacts& p : kParts)
        if (device.DeviceName == p.name)
            return p;
    return {nullptr, device.Vpp * 10, static_cast<uint64_t>(std::max(device.PulseWidth, 0)) * 1000};
}

} // namespace

std::unique_ptr<SimChip> MakeEpromChip(const DeviceRecord& device)
{
    const EpromModuleRow* module = ModuleOf(device);
    if (!module || device.PackageIndex >= PackageTableRows)
        return nullptr;
    const PackageEntry& package = PackageTable[device.PackageIndex];
    const int n = package.PinCount;
    if (n < 1 || n > SimSocket::kPins || device.DeviceSize == 0 || device.DeviceSize > kMaxUnits)
        return nullptr;

    EpromChipTraits traits;
    traits.name = device.DeviceName.empty() ? "EPROM" : device.DeviceName;
    traits.pinCount = n;
    traits.vccPins = PackagePinList(package.VccPins, n);
    traits.gndPins = PackagePinList(package.GndPins, n);
    traits.vppPin = package.VppPin <= n ? package.VppPin : 0;
    traits.units = device.DeviceSize;
    traits.width = device.WordWidth > 8 ? 16 : 8;
    const bool erasesToZero = module->erasesToZero || device.BlankAtZero;
    traits.erased = erasesToZero ? 0x0000 : (traits.width > 8 ? 0xFFFF : 0xFF);
    const PartFacts facts = FactsOf(device);
    traits.vppMv = facts.vppMv;
    traits.minPulseNs = facts.pulseNs / 10 * 9;
    if (device.OperationMask & OpMaskErase) {
        traits.erasePin = CentredPackagePin(n, n == 40 ? module->eraseSocketPin40 : module->eraseSocketPin);
        if (device.ManufacturerIndex == ManufacturerMacronix) {
            // Erased at the programming voltage with 500 ms pulses.
            traits.eraseMinMv = facts.vppMv - 500;
            traits.eraseMaxMv = facts.vppMv + 500;
            traits.eraseMinNs = 450'000'000;
        }
    }
    traits.marginPin = CentredPackagePin(n, module->marginSocketPin);
    traits.extraWordPin = CentredPackagePin(n, module->extraWordSocketPin);
    if (module->pins)
        traits.pins = PackageWiring(*module->pins, n);
    return std::make_unique<EpromChip>(std::move(traits));
}

constexpr SimFamily EpromFamily = {"EPROM pulse programming", kImageClasses, MakeEpromChip};

} // namespace velora::sim
