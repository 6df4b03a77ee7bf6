// SPDX-License-Identifier: GPL-3.0-or-later
//
// What the family knows of its modules sits in one table, a row per algorithm:
// how the module's parts take their address and where their protect register
// is. What the parts are made to (their supply window and their longest write
// cycle) sits in a table of part classes by name, as the data sheets give it.
// The chip models are built from the rows, the device's Variant and SubVariant
// and its package.
#include "sim/memory/serial_eeprom_family.h"

#include "device/device_record.h"
#include "device/device_tables.h"
#include "sim/memory/serial_eeprom_chips.h"
#include "sim/memory/serial_eeprom_images.h"
#include "sim/memory/serial_eeprom_registers.h"
#include "sim/package_pins.h"

#include <algorithm>
#include <string_view>

namespace velora::sim {

namespace {

// clang-format off
constexpr ImageClass kImageClasses[] = {
    // name              factory
    {kTwoWireClass,      CreateTwoWireImage},
    {kTwoWirePollClass,  CreateTwoWirePollImage},
    {kAt17Class,         CreateAt17Image},
    {kSpiClass,          CreateSpiImage},
};
// clang-format on

constexpr uint32_t kMaxBytes = 1u << 20;
constexpr int kMaxPageBytes = 256;
constexpr int kSocketPins = 48;
// The part classes by the start of the part's name, each as its data sheets
// give it: the lowest supply of its operating window (every class works up to
// 5.5 V; a 5 V part from 4.5 V, a wide-range part from its lower bound), the
// longest write or page cycle the sheet allows (not the typical one) and how
// far above its supply its inputs are rated (0: to a fixed 7 V, the 5 V parts;
// the wide-range two-wire and SPI parts' sheets rate all inputs and outputs to
// Vcc + 1.0 V, the 3.3 V configuration EEPROMs' any pin to Vcc + 0.5 V). The
// first class whose prefix matches counts; a name of none is a 5 V part with
// the 10 ms of the slowest class.
struct SerialPartClass {
    std::string_view prefix;
    int32_t minVccMv;
    uint64_t writeNs;
    int32_t overVccMv;
};

constexpr uint64_t kMs = 1'000'000;

// clang-format off
constexpr SerialPartClass kPartClasses[] = {
    // prefix    from     longest write  inputs above Vcc
    {"24AA",     1800,     5 * kMs,      1000}, // two-wire, 1.8-5.5 V
    {"24LC",     2500,     5 * kMs,      1000}, // two-wire, 2.5-5.5 V
    {"24C",      4500,    10 * kMs,         0}, // two-wire 5 V parts
    {"X24",      4500,    10 * kMs,         0}, // two-wire 5 V parts, protect register or SerialFlash
    {"AT17LV",   3000,    10 * kMs,       500}, // configuration EEPROM, 3.3 V or 5 V
    {"AT17C",    4500,    10 * kMs,         0}, // configuration EEPROM, 5 V
    {"25AA",     1800,     5 * kMs,      1000}, // SPI, 1.8-5.5 V
    {"25LC",     2500,     5 * kMs,      1000}, // SPI, 2.5-5.5 V
    {"25C",      4500,     5 * kMs,         0}, // SPI 5 V parts
    {"X25",      4500,    10 * kMs,         0}, // SPI 5 V parts with block lock
};
// clang-format on
constexpr int32_t kMaxVccMv = 5500;
constexpr SerialPartClass kUnknownClass = {"", 4500, 10 * kMs, 0};
// The window is taken one step of the Vcc rails (about 0.1 V) wider on each
// side: the rails' resolution, not the part's. The program's 4.5 V comes out at
// 4.42 V on the socket.
constexpr int32_t kRailStepMv = 100;

const SerialPartClass& ClassOf(std::string_view name)
{
    for (const SerialPartClass& c : kPartClasses)
        if (name.starts_with(c.prefix))
            return c;
    return kUnknownClass;
}

// Name, pins, size and page from the record; the supply window and the write
// time of the part's class.
template <class Traits>
Traits CommonTraits(const DeviceRecord& device, const PackageEntry& package)
{
    Traits t;
    if (!device.DeviceName.empty())
        t.name = device.DeviceName;
    t.pinCount = package.PinCount;
    t.vccPins = PackagePinList(package.VccPins, package.PinCount);
    t.gndPins = PackagePinList(package.GndPins, package.PinCount);
    t.sizeBytes = device.DeviceSize;
    t.pageBytes = device.PageSize;
    const SerialPartClass& part = ClassOf(device.DeviceName);
    t.minVccMv = part.minVccMv - kRailStepMv;
    t.maxVccMv = kMaxVccMv + kRailStepMv;
    t.writeNs = part.writeNs;
    t.signalOverVccMaxMv = part.overVccMv;
    return t;
}

// I2cEeprom (11): Variant 0 has no device byte, 1 block bits, 2 two address
// bytes; the module drives pin 7 high to program SubVariant 1, a part whose
// writes need it.
std::unique_ptr<SimChip> MakeI2cEepromChip(const DeviceRecord& device, const PackageEntry& package)
{
    auto t = CommonTraits<TwoWireEepromTraits>(device, package);
    t.addressing = device.Variant == 0   ? TwoWireAddressing::InSelect
                   : device.Variant == 1 ? TwoWireAddressing::BlockBits
                                         : TwoWireAddressing::TwoBytes;
    t.addressPinMask = 0x0E;
    t.writePin = device.SubVariant == 1 ? WritePin::Enable : WritePin::Protect;
    return std::make_unique<TwoWireEeprom>(std::move(t));
}

// Eeprom24xxx (16): acknowledge polling; the protect register at FFFFh (two
// address bytes, Variant 0) or at device byte BEh, word FFh.
std::unique_ptr<SimChip> Make24xxxChip(const DeviceRecord& device, const PackageEntry& package)
{
    auto t = CommonTraits<TwoWireEepromTraits>(device, package);
    t.protectRegister = true;
    const bool twoBytes = device.Variant == 0;
    t.addressing = twoBytes ? TwoWireAddressing::TwoBytes : TwoWireAddressing::BlockBits;
    t.protectSelect = twoBytes ? 0xA0 : 0xBE;
    t.protectWord = twoBytes ? 0xFFFF : 0xFF;
    return std::make_unique<TwoWireEeprom>(std::move(t));
}

// The select-line levels each kind of Eeprom24Fxxx part is wired to answer at,
// by SubVariant: A1 high; A0 and A2 high; A2 high; all low.
struct TwoWireStrap {
    int SubVariant;
    int Lines;
};
constexpr TwoWireStrap k24FxxxStraps[] = {{0, 0x02}, {1, 0x05}, {2, 0x04}, {3, 0x00}};

// Eeprom24Fxxx (14): device bytes from 80h (Variant 0) or 00h with block bits,
// the protect register at word FFh of the last block; Variant 2 A0h with two
// address bytes and the register at FFFFh.
std::unique_ptr<SimChip> Make24FxxxChip(const DeviceRecord& device, const PackageEntry& package)
{
    auto t = CommonTraits<TwoWireEepromTraits>(device, package);
    t.protectRegister = true;
    t.needsModeBit3 = true;
    for (const TwoWireStrap& s : k24FxxxStraps)
        if (s.SubVariant == device.SubVariant)
            t.selectStrap = s.Lines;
    if (device.Variant == 2) {
        t.addressing = TwoWireAddressing::TwoBytes;
        t.protectSelect = 0xA0;
        t.protectWord = 0xFFFF;
    } else {
        const uint32_t last = device.DeviceSize - 1;
        t.addressing = TwoWireAddressing::BlockBits;
        t.selectCode = device.Variant == 0 ? 0x80 : 0x00;
        t.protectSelect = static_cast<uint8_t>((t.selectCode | ((last >> 8) * 2)) & 0xFE);
        t.protectWord = 0xFF;
    }
    return std::make_unique<TwoWireEeprom>(std::move(t));
}

// At17Cxxx (31): device byte A6h; Variant 1 three address bytes and the
// polarity in bytes at 20000h, Variant 0 two bytes and the polarity on its pin,
// the others two bytes and the polarity in bytes at 20000h apart from the array. The
// identification pin sits on socket pin 24, or 22 on an adapter.
std::unique_ptr<SimChip> MakeAt17Chip(const DeviceRecord& device, const PackageEntry& package)
{
    auto t = CommonTraits<TwoWireEepromTraits>(device, package);
    t.selectCode = 0xA6;
    t.selectMask = 0xFE;
    t.addressing = device.Variant == 1 ? TwoWireAddressing::ThreeBytes : TwoWireAddressing::TwoBytes;
    const ResetPolarityStore store = device.Variant == 1   ? ResetPolarityStore::Bytes
                                     : device.Variant == 0 ? ResetPolarityStore::Pin
                                                           : ResetPolarityStore::OutsideArray;
    const int idPin = CentredPackagePin(t.pinCount, device.AdapterCode == 0 ? 24 : 22);
    return std::make_unique<At17Chip>(std::move(t), store, idPin, static_cast<uint8_t>(device.ManufacturerCode),
                                      static_cast<uint8_t>(device.DeviceCode));
}

// Eeprom25xxx (13): Variant bit 0 two address bytes, bit 1 the end of a write
// on data out; SubVariant 2 block lock, 99 a fixed wait.
std::unique_ptr<SimChip> MakeSpiChip(const DeviceRecord& device, const PackageEntry& package)
{
    auto t = CommonTraits<SpiEepromTraits>(device, package);
    t.addressBytes = (device.Variant & 1) ? 2 : 1;
    t.busyOnDataOut = (device.Variant & 2) != 0;
    t.layout = device.SubVariant == 2 ? SpiStatusLayout::BlockLock : SpiStatusLayout::Standard;
    return std::make_unique<SpiEeprom>(std::move(t));
}

using ChipMaker = std::unique_ptr<SimChip> (*)(const DeviceRecord& device, const PackageEntry& package);

struct SerialModuleRow {
    int Algorithm;
    ChipMaker Make;
};

// clang-format off
constexpr SerialModuleRow kModules[] = {
    // algorithm  chip
    {11,          MakeI2cEepromChip}, // I2cEeprom
    {13,          MakeSpiChip},       // Eeprom25xxx
    {14,          Make24FxxxChip},    // Eeprom24Fxxx
    {16,          Make24xxxChip},     // Eeprom24xxx
    {31,          MakeAt17Chip},      // At17Cxxx
};
// clang-format on

} // namespace

std::unique_ptr<SimChip> MakeSerialEepromChip(const DeviceRecord& device)
{
    const auto row = std::find_if(std::begin(kModules), std::end(kModules),
                                  [&](const SerialModuleRow& r) { return r.Algorithm == device.AlgorithmNumber; });
    if (row == std::end(kModules))
        return nullptr;
    if (device.PackageIndex >= PackageTableRows || device.DeviceSize == 0 || device.DeviceSize > kMaxBytes ||
        device.PageSize < 1 || device.PageSize > kMaxPageBytes)
        return nullptr;
    const PackageEntry& package = PackageTable[device.PackageIndex];
    if (package.PinCount < 8 || package.PinCount > kSocketPins)
        return nullptr;
    return row->Make(device, package);
}

constexpr SimFamily SerialEepromFamily = {"serial EEPROMs", kImageClasses, MakeSerialEepromChip};

} // namespace velora::sim
