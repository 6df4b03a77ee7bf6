// SPDX-License-Identifier: GPL-3.0-or-later
//
// What the family knows of its parts sits in tables of its own: the page-write
// parts by algorithm (width, byte-write or paged), the fuse PROM pinouts by
// Variant in package pins, and the fuse PROM kinds by maker with the levels of
// their programming conditions. None of them is the module's: the fuse PROM
// module's pin table names socket pins, and a test compares a few rows.
#include "sim/memory/prom_eeprom_family.h"

#include "core/algorithm_numbers.h"
#include "device/device_record.h"
#include "device/device_tables.h"
#include "sim/memory/eprom_images.h"
#include "sim/memory/eprom_registers.h"
#include "sim/memory/fuse_prom_chip.h"
#include "sim/memory/page_eeprom_chip.h"
#include "sim/package_pins.h"

#include <algorithm>
#include <iterator>
#include <string>
#include <string_view>
#include <vector>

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
// The 3.3 V page EEPROMs by the start of their name, and how far above their
// supply their I/O lines are rated.
constexpr std::string_view kLowVoltageClass = "AT28LV";
constexpr int32_t kLowVoltageIoOverVccMv = 600;
constexpr uint32_t kBootBlockBytes = 16 * 1024;
// The page write cycle of the 5 V and 3.3 V page EEPROMs at the longest their
// data sheets allow (10 ms; the typical cycle is 1-5 ms).
constexpr uint64_t kWriteNs = 10'000'000;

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

// Chips whose write cycle is not the 10 ms of the polled pages, at the whole
// time their data sheets give: a write cycle is the part's own busy time, which
// a module has to wait out (unlike a pulse, whose minimum is a little below its
// stated width, the part may take all of it).
struct PartWriteTime {
    const char* name;
    uint64_t ns;
};

// clang-format off
constexpr PartWriteTime kWriteTimes[] = {
    {"X2816C", 2'000'000}, // 2 ms byte write
};
// clang-format on

uint64_t WriteNsOf(const std::string& name)
{
    for (const PartWriteTime& p : kWriteTimes)
        if (name == p.name)
            return p.ns;
    return kWriteNs;
}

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
    // The write cycle of the part, from what the parts are made to: the parts
    // written a byte at a time without polling take theirs in full before a
    // read gives the byte.
    t.writeNs = row.byteWrite ? 0 : WriteNsOf(t.name);
    if (device.DownloadNumber == kLowVoltageImage)
        t.vccMinMv = 3000;
    // The 3.3 V parts' sheets rate their address and control inputs to 6.25 V
    // but their I/O lines, which the programmer drives on every write, only to
    // Vcc + 0.6 V.
    if (std::string_view(t.name).starts_with(kLowVoltageClass))
        t.signalOverVccMaxMv = kLowVoltageIoOverVccMv;
    return std::make_unique<PageEepromChip>(std::move(t));
}

// The fuse PROMs as the parts are made: for each Variant the package and which
// package pins carry the address lines (A0 first), the data lines (D0 first)
// and the control lines with their read levels, the programming strobe first.
// Vcc is the package's last pin and ground the last of its first row.
struct FuseControl {
    int pin;
    bool readHigh;
};

struct FusePinout {
    int pins;
    std::vector<int> address;
    std::vector<int> data;
    std::vector<FuseControl> control;
};

constexpr bool L = false;
constexpr bool H = true;

// clang-format off
const FusePinout kFusePinouts[] = {
    /*  0 */ {16, {10, 11, 12, 13, 14},                             {1, 2, 3, 4, 5, 6, 7, 9},          {{15, L}}},
    /*  1 */ {16, {5, 6, 7, 4, 3, 2, 1, 15},                        {12, 11, 10, 9},                   {{13, L}, {14, L}}},
    /*  2 */ {16, {5, 6, 7, 4, 3, 2, 1, 15, 14},                    {12, 11, 10, 9},                   {{13, L}}},
    /*  3 */ {20, {1, 2, 3, 4, 5, 17, 18, 19},                      {6, 7, 8, 9, 11, 12, 13, 14},      {{15, L}, {16, L}}},
    /*  4 */ {18, {5, 6, 7, 4, 3, 2, 1, 17, 16, 15},                {14, 13, 12, 11},                  {{10, L}, {8, L}}},
    /*  5 */ {20, {1, 2, 3, 4, 5, 16, 17, 18, 19},                  {6, 7, 8, 9, 11, 12, 13, 14},      {{15, L}}},
    /*  6 */ {18, {5, 6, 7, 4, 3, 2, 1, 17, 16, 15, 8},             {14, 13, 12, 11},                  {{10, L}}},
    /*  7 */ {24, {8, 7, 6, 5, 4, 3, 2, 1, 23, 22},                 {9, 10, 11, 13, 14, 15, 16, 17},   {{20, L}, {18, H}, {19, H}, {21, L}}},
    /*  8 */ {20, {5, 6, 7, 4, 3, 2, 1, 19, 18, 17, 8, 12},         {16, 15, 14, 13},                  {{11, L}, {9, L}}},
    /*  9 */ {24, {8, 7, 6, 5, 4, 3, 2, 1, 23, 22, 21},             {9, 10, 11, 13, 14, 15, 16, 17},   {{20, L}, {18, H}, {19, H}}},
    /* 10 */ {24, {8, 7, 6, 5, 4, 3, 2, 1, 23, 22, 21, 19},         {9, 10, 11, 13, 14, 15, 16, 17},   {{20, L}, {18, H}}},
    /* 11 */ {24, {8, 7, 6, 5, 4, 3, 2, 1, 23, 22, 21, 19, 18},     {9, 10, 11, 13, 14, 15, 16, 17},   {{20, L}}},
    /* 12 */ {28, {10, 9, 8, 7, 6, 5, 4, 3, 2, 1, 27, 26, 25, 24},  {11, 12, 13, 15, 16, 17, 18, 19},  {{23, L}, {22, L}, {21, H}, {20, L}}},
    /* 13 */ {20, {9, 8, 7, 6, 5, 4, 3, 2, 1, 19, 18, 17},          {14, 13, 12, 11},                  {{15, L}, {16, L}}},
    /* 14 */ {24, {8, 7, 6, 5, 4, 3, 2, 1, 23},                     {9, 10, 11, 13, 14, 15, 16, 17},   {{21, L}, {18, L}, {19, L}, {20, H}, {22, H}}},
    /* 15 */ {24, {8, 7, 6, 5, 4, 3, 2, 1, 23, 22},                 {9, 10, 11, 13, 14, 15, 16, 17},   {{21, L}, {18, L}, {19, L}, {20, H}}},
    /* 16 */ {24, {8, 7, 6, 5, 4, 3, 2, 1, 23, 22, 21},             {9, 10, 11, 13, 14, 15, 16, 17},   {{19, L}, {18, L}, {20, H}}},
    /* 17 */ {24, {8, 7, 6, 5, 4, 3, 2, 1, 23},                     {9, 10, 11, 13, 14, 15, 16, 17},   {{20, L}, {18, H}, {19, H}, {21, L}}},
    /* 18 */ {24, {8, 7, 6, 5, 4, 3, 2, 1, 23},                     {9, 10, 11, 13, 14, 15, 16, 17},   {{21, L}, {20, L}, {18, H}, {19, H}}},
};
// clang-format on

// Makers by ManufacturerIndex (the library's maker rows), with the process
// their parts are made in and, for the National kind, the programming level
// and Vcc in mV.
struct FuseMaker {
    int index;
    FuseKind kind;
    int32_t programMv;
    int32_t vccMv;
};

// clang-format off
constexpr FuseMaker kFuseMakers[] = {
    // index  kind               program  Vcc
    {2,       FuseKind::Amd,      0,       0},       // AMD
    {58,      FuseKind::Ti,       0,       0},       // TEXAS-INSTRUMENTS
    {15,      FuseKind::Fujitsu,  0,       0},       // FUJITSU
    {5,       FuseKind::Cmos,     0,       0},       // ATMEL
    {32,      FuseKind::Cmos,     0,       0},       // MICROCHIP
    {61,      FuseKind::Cmos,     0,       0},       // WAFERSCALE-INTEGRATION
    {25,      FuseKind::Cmos,     0,       0},       // ICT
    {37,      FuseKind::National, 10'500,  10'500},  // NATIONAL-SEMICONDUCTOR
    {52,      FuseKind::National, 17'500,  8'800},   // PHILIPS
    {68,      FuseKind::National, 12'500,  10'500},  // RUSSIAN (the 16-pin parts below)
};
// clang-format on

// The Russian parts in the 16-pin package of pinout 0 take 19 V at 9.5 V Vcc.
constexpr FuseMaker kRussian16 = {68, FuseKind::National, 19'000, 9'500};
constexpr int32_t kWindowMv = 500;

const FuseMaker* FuseMakerOf(const DeviceRecord& device)
{
    for (const FuseMaker& m : kFuseMakers)
        if (m.index == device.ManufacturerIndex)
            return m.index == kRussian16.index && device.Variant == 0 ? &kRussian16 : &m;
    return nullptr;
}

std::unique_ptr<SimChip> MakeFuseProm(const DeviceRecord& device)
{
    if (device.Variant >= std::size(kFusePinouts))
        return nullptr;
    const FusePinout& pinout = kFusePinouts[device.Variant];
    const int n = pinout.pins;

    FusePromTraits t;
    t.name = device.DeviceName.empty() ? "PROM" : device.DeviceName;
    t.pinCount = n;
    t.vccPins = {n};
    t.gndPins = {n / 2};
    t.address = pinout.address;
    t.data = pinout.data;
    const FuseMaker* maker = FuseMakerOf(device);
    t.kind = maker ? maker->kind : FuseKind::None;
    std::vector<FuseControl> control = pinout.control;
    // The AMD part of pinout 4 is strobed on its pin 8.
    if (device.Variant == 4 && t.kind == FuseKind::Amd)
        std::swap(control[0], control[1]);
    for (const FuseControl& c : control) {
        t.control.push_back(c.pin);
        t.readHigh.push_back(c.readHigh);
    }
    // The registered parts of pinouts 14-16 clock their output register on
    // their second control pin.
    if (device.Variant >= 14 && device.Variant <= 16)
        t.clockPin = control[1].pin;
    switch (t.kind) {
    case FuseKind::Amd:
        // 20 V on the output, the strobe raised to 15-20 V, for 10 us.
        t.minPulseNs = 9'000;
        break;
    case FuseKind::Fujitsu:
        // 20 V on the output and on the strobe with Vcc raised to 7.0 V (6.5-7.5 V).
        t.strobeMinMv = 19'500;
        t.programVccMinMv = 6'500;
        t.programVccMaxMv = 7'500;
        t.vccMaxMv = 8'000;
        t.minPulseNs = 500;
        break;
    case FuseKind::National:
        // The maker's levels on the output and on Vcc, the strobe low for 100 us.
        t.programMinMv = maker->programMv - kWindowMv;
        t.programMaxMv = maker->programMv + kWindowMv;
        t.programVccMinMv = maker->vccMv - kWindowMv;
        t.programVccMaxMv = maker->vccMv + kWindowMv;
        t.minPulseNs = 90'000;
        t.dataMaxMv = maker->programMv + 1'500;
        t.vccMaxMv = maker->vccMv + 1'000;
        break;
    case FuseKind::Ti:
        // Logic levels: the strobe low for 2 us.
        t.minPulseNs = 1'800;
        t.dataMaxMv = 7'000;
        t.strobeMaxMv = 7'000;
        break;
    case FuseKind::Cmos:
        // 12.5 V on the strobe for 100 us, the byte on the data pins, Vcc 5-6 V.
        t.programMinMv = 12'500 - kWindowMv;
        t.programMaxMv = 12'500 + kWindowMv;
        t.programVccMaxMv = 6'500;
        t.minPulseNs = 90'000;
        t.dataMaxMv = 7'000;
        t.strobeMaxMv = 14'000;
        break;
    case FuseKind::None: break;
    }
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
