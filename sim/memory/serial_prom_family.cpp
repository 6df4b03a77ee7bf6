// SPDX-License-Identifier: GPL-3.0-or-later
//
// What the family knows of its modules sits in one table, a row per algorithm;
// the chip models are built from the row, the device's Variant and its package.
// The parts' own facts (the Microwire address fields, the clock positions of the
// configuration PROMs) are written here as the chips have them.
#include "sim/memory/serial_prom_family.h"

#include "device/device_record.h"
#include "device/device_tables.h"
#include "sim/memory/serial_prom_chips.h"
#include "sim/memory/serial_prom_images.h"
#include "sim/memory/serial_prom_registers.h"
#include "sim/package_pins.h"
#include "sim/socket.h"

#include <algorithm>
#include <array>
#include <string_view>

namespace velora::sim {

namespace {

// clang-format off
constexpr ImageClass kImageClasses[] = {
    // name           factory
    {kMicrowireClass, CreateMicrowireImage},
    {kXc17Class,      CreateXc17Image},
    {kCfgPromClass,   CreateCfgPromImage},
    {kOtp33Class,     CreateOtp33Image},
};
// clang-format on

constexpr uint32_t kMaxBytes = 1u << 20;
// The serial EEPROMs as their data sheets give them: the supply window (the 5 V
// parts 4.5-5.5 V, the wide-range ones from their lower bound to 5.5 V), how far
// above the supply the inputs are rated (the 5 V parts to a fixed 7 V, 0 here;
// the wide-range ones' sheets rate all inputs and outputs to Vcc + 1.0 V) and
// the longest write cycle the sheet allows (10 ms, not the typical 1-4 ms). The
// NOVRAM's store needs its pin low for 8 ms.
struct EepromClass {
    std::string_view prefix; // the start of the part's name
    int32_t minVccMv;
    int32_t overVccMv;
};
// clang-format off
constexpr EepromClass kEepromClasses[] = {
    {"93AA", 1800, 1000},
    {"93LC", 2500, 1000},
};
// clang-format on
constexpr int32_t kEepromMinVccMv = 4500;
constexpr int32_t kEepromMaxVccMv = 5500;
// The window is taken one step of the Vcc rails (about 0.1 V) wider on each
// side: the rails' resolution, not the part's.
constexpr int32_t kRailStepMv = 100;
constexpr uint64_t kEepromWriteNs = 10'000'000;
constexpr uint64_t kNovramMinStoreNs = 8'000'000;
// The OTP EPROM's programming level: 13.0 V within 0.5 V.
constexpr int32_t kOtp33VppMv = 13000;

// The Microwire parts by subtype: the address field after the 2-bit opcode.
// clang-format off
constexpr std::array<int, 11> kMicrowireAddressField = {6, 7, 8, 6, 9, 8, 10, 8, 6, 6, 10};
// clang-format on
// The 10-bit part of subtype 10 is put in its word organisation with both
// organisation lines high, the others with the first.
constexpr int kMicrowireWideSubtype = 10;

// The configuration PROMs' clock positions by Variant (the last row for the
// others): identification and polarity of the unit parts, identification of
// the word parts.
struct Xc17Layout {
    uint32_t id;
    uint32_t polarity;
    uint32_t id32;
};
constexpr std::array<Xc17Layout, 4> kXc17Layouts = {{
    {2056, 2048, 2056},
    {4600, 4104, 2056},
    {19791, 16384, 4104},
    {19791, 16384, 2056},
}};

const Xc17Layout& LayoutOf(int variant)
{
    return kXc17Layouts[std::min<size_t>(static_cast<size_t>(variant), kXc17Layouts.size() - 1)];
}

SerialPromTraits CommonTraits(const DeviceRecord& device, const PackageEntry& package)
{
    SerialPromTraits t;
    if (!device.DeviceName.empty())
        t.name = device.DeviceName;
    t.pinCount = package.PinCount;
    t.vccPins = PackagePinList(package.VccPins, package.PinCount);
    t.gndPins = PackagePinList(package.GndPins, package.PinCount);
    t.units = device.DeviceSize;
    return t;
}

// The traits of a serial EEPROM: the common ones with the supply window of its
// class.
SerialPromTraits EepromTraits(const DeviceRecord& device, const PackageEntry& package)
{
    SerialPromTraits t = CommonTraits(device, package);
    t.minVccMv = kEepromMinVccMv;
    for (const EepromClass& c : kEepromClasses) {
        if (std::string_view(device.DeviceName).starts_with(c.prefix)) {
            t.minVccMv = c.minVccMv;
            t.signalOverVccMaxMv = c.overVccMv;
        }
    }
    t.minVccMv -= kRailStepMv;
    t.maxVccMv = kEepromMaxVccMv + kRailStepMv;
    return t;
}

int Pin(const PackageEntry& package, int socketPin)
{
    return CentredPackagePin(package.PinCount, socketPin);
}

std::unique_ptr<SimChip> MakeMicrowire(const DeviceRecord& device, const PackageEntry& package)
{
    if (device.Variant >= kMicrowireAddressField.size())
        return nullptr;
    auto t = EepromTraits(device, package);
    t.unitBits = 16;
    auto chip = std::make_unique<MicrowireEeprom>(t, kMicrowireAddressField[device.Variant], kEepromWriteNs);
    chip->wordOrganisation = device.Variant == kMicrowireWideSubtype ? 0x06 : 0x02;
    return chip;
}

PinSerialWiring PinWiring(const PackageEntry& package)
{
    PinSerialWiring w;
    w.select = Pin(package, 21);
    w.clock = Pin(package, 22);
    w.dataIn = Pin(package, 23);
    w.dataOut = Pin(package, 24);
    w.enable = Pin(package, 26);
    w.ready = Pin(package, 27);
    return w;
}

std::unique_ptr<SimChip> MakePinEeprom(const DeviceRecord& device, const PackageEntry& package)
{
    if (device.DeviceSize > 256)
        return nullptr;
    return std::make_unique<PinSerialEeprom>(EepromTraits(device, package), PinWiring(package), kEepromWriteNs);
}

std::unique_ptr<SimChip> MakeNovram(const DeviceRecord& device, const PackageEntry& package)
{
    if (device.DeviceSize > 16)
        return nullptr;
    auto t = CommonTraits(device, package);
    t.unitBits = 16;
    return std::make_unique<SerialNovramChip>(t, PinWiring(package), kNovramMinStoreNs);
}

// The configuration PROMs' own programming figures: 12.5 V on the programming
// pin, counted within 12.0-13.0 V (rated 14 V), and a 1 ms pulse of which 90 %
// counts.
constexpr int32_t kXc17VppMv = 12500;
constexpr int32_t kXc17VppWindowMv = 500;
constexpr int32_t kXc17VppRatingMv = 14000;
constexpr uint64_t kXc17MinPulseNs = 900'000;

// The level the byte parts need on the programming pin while they are read: the
// 5 V parts (SubVariant 1) 5.2 V, the 3.3 V parts (SubVariant 2) 3.7 V, each
// within 0.5 V; the others take any level.
struct Xc17ReadPin {
    int SubVariant;
    int32_t Mv;
};
constexpr Xc17ReadPin kXc17ReadPins[] = {{1, 5200}, {2, 3700}};

// The bit-serial OTP parts take the same 12.5 V, each bit with a pulse of 200 us
// of which 90 % counts.
constexpr uint64_t kBitSerialMinPulseNs = 180'000;

Xc17PromTraits Xc17Common(const PackageEntry& package)
{
    Xc17PromTraits p;
    p.vppPin = Pin(package, 27);
    p.vppMinMv = kXc17VppMv - kXc17VppWindowMv;
    p.vppWindowMaxMv = kXc17VppMv + kXc17VppWindowMv;
    p.vppMaxMv = kXc17VppRatingMv;
    p.minPulseNs = kXc17MinPulseNs;
    return p;
}

std::unique_ptr<SimChip> MakeXc17(const DeviceRecord& device, const PackageEntry& package)
{
    auto p = Xc17Common(package);
    p.unitBytes = device.Variant == 0 ? 4 : 8;
    p.dataUnits = device.DeviceSize / static_cast<uint32_t>(p.unitBytes);
    p.idPosition = LayoutOf(device.Variant).id;
    p.polarityPosition = LayoutOf(device.Variant).polarity;
    p.polaritySensePosition = p.polarityPosition;
    p.idOnIdPath = true;
    p.id = {static_cast<uint8_t>(device.ManufacturerCode), static_cast<uint8_t>(device.DeviceCode << 4)};
    for (const Xc17ReadPin& r : kXc17ReadPins)
        if (r.SubVariant == device.SubVariant) {
            p.readPinMinMv = r.Mv - 500;
            p.readPinMaxMv = r.Mv + 500;
        }
    return std::make_unique<Xc17Prom>(CommonTraits(device, package), p);
}

// The word parts keep their polarity in the word after the data.
std::unique_ptr<SimChip> MakeXc17Words(const DeviceRecord& device, const PackageEntry& package)
{
    auto p = Xc17Common(package);
    p.unitBytes = 4;
    p.dataUnits = device.DeviceSize / 4;
    p.idPosition = LayoutOf(device.Variant).id32;
    p.polarityPosition = p.dataUnits;
    p.polaritySensePosition = p.idPosition;
    p.id = {static_cast<uint8_t>(device.ManufacturerCode), static_cast<uint8_t>(device.DeviceCode)};
    p.wordByEnable = true;
    return std::make_unique<Xc17Prom>(CommonTraits(device, package), p);
}

std::unique_ptr<SimChip> MakeConfigProm(const DeviceRecord& device, const PackageEntry& package)
{
    ConfigPromTraits p;
    p.commandPin = Pin(package, 23);
    p.readPin = Pin(package, 24);
    p.vppPin = Pin(package, 27);
    return std::make_unique<ConfigPromChip>(CommonTraits(device, package), p);
}

std::unique_ptr<SimChip> MakeOtp33(const DeviceRecord& device, const PackageEntry& package)
{
    // A column field of 4 to 12 bits: the unit address stays well inside 32 bits.
    if (package.VppPin == 0 || package.VppPin > package.PinCount || device.Variant < 0 || device.Variant > 8)
        return nullptr;
    auto t = CommonTraits(device, package);
    t.units = device.DeviceSize / 4;
    OtpEprom33Traits p;
    p.columnBits = 4 + device.Variant;
    p.vppPin = package.VppPin;
    p.vppMinMv = kOtp33VppMv - 500;
    p.vppMaxMv = kOtp33VppMv + 500;
    return std::make_unique<OtpEprom33Chip>(t, p);
}

std::unique_ptr<SimChip> MakeBitSerialOtp(const DeviceRecord& device, const PackageEntry& package)
{
    if (package.VppPin == 0 || package.VppPin > package.PinCount)
        return nullptr;
    BitSerialOtpWiring w;
    w.data = Pin(package, 21);
    w.outputEnable = Pin(package, 22);
    w.pulse = Pin(package, 25);
    w.clock = Pin(package, 26);
    w.reset = Pin(package, 27);
    w.vpp = package.VppPin;
    return std::make_unique<BitSerialOtpChip>(CommonTraits(device, package), w, kXc17VppMv - kXc17VppWindowMv,
                                              kXc17VppMv + kXc17VppWindowMv, kBitSerialMinPulseNs);
}

using ChipMaker = std::unique_ptr<SimChip> (*)(const DeviceRecord& device, const PackageEntry& package);

struct PromModuleRow {
    int Algorithm;
    ChipMaker Make;
};

// clang-format off
constexpr PromModuleRow kModules[] = {
    // algorithm  chip
    {10,          MakeMicrowire},    // MicrowireEeprom16
    {12,          MakeNovram},       // SerialNovram
    {17,          MakePinEeprom},    // SerialEeprom8
    {30,          MakeXc17},         // Xc17xxx
    {32,          MakeConfigProm},   // SerialConfigProm
    {33,          MakeOtp33},        // SerialOtpEprom
    {34,          MakeXc17Words},    // Xc17xxx32
    {35,          MakeBitSerialOtp}, // BitSerialOtpProm
};
// clang-format on

} // namespace

std::unique_ptr<SimChip> MakeSerialPromChip(const DeviceRecord& device)
{
    const auto row = std::find_if(std::begin(kModules), std::end(kModules),
                                  [&](const PromModuleRow& r) { return r.Algorithm == device.AlgorithmNumber; });
    if (row == std::end(kModules) || device.PackageIndex >= PackageTableRows || device.DeviceSize == 0 ||
        device.DeviceSize > kMaxBytes)
        return nullptr;
    const PackageEntry& package = PackageTable[device.PackageIndex];
    if (package.PinCount < 8 || package.PinCount > SimSocket::kPins)
        return nullptr;
    return row->Make(device, package);
}

constexpr SimFamily SerialPromFamily = {"Microwire EEPROMs and serial PROMs", kImageClasses, MakeSerialPromChip};

} // namespace velora::sim
