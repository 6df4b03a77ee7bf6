// SPDX-License-Identifier: GPL-3.0-or-later
//
// What the family knows of its modules sits in one table, a row per algorithm:
// the part's core and style, its unlock addresses, whether it sits in the wiring
// with Vcc on socket pin 44 (and ground on 15 and 34), the socket pin its
// module puts 12 V on for an erase (by adapter) and its busy times.
#include "sim/memory/flash_page_family.h"

#include "core/algorithm_numbers.h"
#include "device/device_record.h"
#include "device/device_tables.h"
#include "sim/memory/flash_page_chips.h"
#include "sim/memory/flash_page_images.h"
#include "sim/memory/flash_page_registers.h"
#include "sim/package_pins.h"

#include <algorithm>

namespace velora::sim {

namespace {

// clang-format off
constexpr ImageClass kImageClasses[] = {
    // name                 factory
    {kCmdFlash5555Class,    CreateCmdFlash5555Image},
    {kCmdFlashAaaaClass,    CreateCmdFlashAaaaImage},
    {kFlash49Class,         CreateFlash49Image},
    {kFlash49x16Class,      CreateFlash49x16Image},
    {kJedecPageClass,       CreateJedecPageImage},
    {kMux8C64AClass,        CreateMux8C64AImage},
    {kMux8C64BClass,        CreateMux8C64BImage},
};
// clang-format on

enum class Core : uint8_t { Page, BootBlock, Mux };

// Where the supplies come from without an adapter P, Q or R.
enum class Wiring : uint8_t {
    Package,    // the package row's pins
    Vcc44,      // Vcc on socket pin 44, ground from the package row
    Vcc44Gnd15, // Vcc on socket pin 44, ground on 15 and 34
};

// A socket pin by adapter: P, Q on a 40-pin package, Q on another, any other.
struct AdapterPins {
    int p;
    int q40;
    int q;
    int other;
};
constexpr AdapterPins kNoPin = {0, 0, 0, 0};

struct PageModuleRow {
    int algorithm;
    const char* module; // the module's tag in the algorithm table
    Core core;
    PageFlashStyle style;
    uint32_t unlockFirst;
    uint32_t unlockSecond;
    uint32_t unlockMask;
    Wiring wiring;
    AdapterPins erasePin; // takes 12 V for a chip erase
    // The parts' cycles at the longest their data sheets allow, not the typical
    // ones: a byte program of the 5 V byte-polled parts 300 us, of the boot-block
    // parts 50 us; a page write (page-load parts, the page-status part and the
    // multiplexed-bus EEPROMs) 10 ms.
    uint64_t programNs;
    uint64_t pageNs;
    uint64_t chipEraseNs;
};

// clang-format off
constexpr PageModuleRow kModules[] = {
    // algorithm               module              core             style                       unlock 1/2, decoded  wiring               erase pin (P, Q40, Q, other)  program   page        chip erase
    {AlgXx8C64B,               "Xx8C64B",          Core::Mux,       PageFlashStyle::PageStatus, 0x555,  0xAAA,  0xFFF,  Wiring::Package,     kNoPin,          0,        10'000'000, 0},
    {AlgXx8C64A,               "Xx8C64A",          Core::Mux,       PageFlashStyle::PageStatus, 0x555,  0xAAA,  0xFFF,  Wiring::Package,     kNoPin,          0,        10'000'000, 0},
    {AlgCommandFlashAaaaRow20, "CommandFlashAaaa", Core::Page,      PageFlashStyle::BytePolled, 0xAAAA, 0x5555, 0xFFFF, Wiring::Vcc44Gnd15,  kNoPin,          300'000,  0,          2'000'000'000},
    {AlgCommandFlashAaaaRow23, "CommandFlashAaaa", Core::Page,      PageFlashStyle::PageLoad,   0xAAAA, 0x5555, 0xFFFF, Wiring::Vcc44Gnd15,  kNoPin,          0,        10'000'000, 1'500'000'000},
    {AlgCommandFlash5555Row24, "CommandFlash5555", Core::Page,      PageFlashStyle::PageLoad,   0x5555, 0x2AAA, 0x7FFF, Wiring::Vcc44Gnd15,  kNoPin,          0,        10'000'000, 1'500'000'000},
    {AlgCommandFlash5555Row27, "CommandFlash5555", Core::Page,      PageFlashStyle::BytePolled, 0x5555, 0x2AAA, 0x7FFF, Wiring::Vcc44Gnd15,  {4, 16, 14, 1},  300'000,  0,          3'000'000'000},
    {AlgFlash49fxx,            "Flash49fxx",       Core::BootBlock, PageFlashStyle::BytePolled, 0x5555, 0x2AAA, 0x7FFF, Wiring::Package,     kNoPin,          50'000,   0,          2'000'000'000},
    {AlgFlash49fxx16,          "Flash49fxx16",     Core::BootBlock, PageFlashStyle::BytePolled, 0x5555, 0x2AAA, 0x7FFF, Wiring::Package,     kNoPin,          50'000,   0,          2'000'000'000},
    {AlgJedecPageFlash,        "JedecPageFlash",   Core::Page,      PageFlashStyle::PageStatus, 0x5555, 0x2AAA, 0x7FFF, Wiring::Vcc44,       kNoPin,          0,        10'000'000, 1'000'000'000},
};
// clang-format on

const PageModuleRow* ModuleOf(const DeviceRecord& device)
{
    for (const PageModuleRow& row : kModules)
        if (row.algorithm == device.AlgorithmNumber)
            return &row;
    return nullptr;
}

bool OnAdapterPqr(const DeviceRecord& device)
{
    return device.AdapterCode == 'P' || device.AdapterCode == 'Q' || device.AdapterCode == 'R';
}

int SocketPinOf(const AdapterPins& pins, const DeviceRecord& device, int pinCount)
{
    if (device.AdapterCode == 'P')
        return pins.p;
    if (device.AdapterCode == 'Q')
        return pinCount == 40 ? pins.q40 : pins.q;
    return pins.other;
}

} // namespace

std::unique_ptr<SimChip> MakeFlashPageChip(const DeviceRecord& device)
{
    const PageModuleRow* row = ModuleOf(device);
    const PackageEntry* package = row ? SocketPackage(device) : nullptr;
    if (!package)
        return nullptr;
    const int n = package->PinCount;

    FlashChipTraits t;
    t.name = device.DeviceName.empty() ? "Flash" : device.DeviceName;
    t.pinCount = n;
    t.vccPins = PackagePinList(package->VccPins, n);
    t.gndPins = PackagePinList(package->GndPins, n);
    if (row->wiring != Wiring::Package && !OnAdapterPqr(device)) {
        t.vccPins = {CentredPackagePin(n, 44)};
        if (row->wiring == Wiring::Vcc44Gnd15)
            t.gndPins = {CentredPackagePin(n, 15), CentredPackagePin(n, 34)};
        if (std::find(t.vccPins.begin(), t.vccPins.end(), 0) != t.vccPins.end() ||
            std::find(t.gndPins.begin(), t.gndPins.end(), 0) != t.gndPins.end())
            return nullptr;
    }
    if (t.vccPins.empty() || t.gndPins.empty())
        return nullptr;
    t.units = device.DeviceSize;
    t.width = device.WordWidth > 8 ? 16 : 8;
    t.manufacturerCode = static_cast<uint16_t>(device.ManufacturerCode);
    t.deviceCode = static_cast<uint16_t>(device.DeviceCode);
    t.programNs = row->programNs;
    t.chipEraseNs = row->chipEraseNs;
    const uint32_t pageUnits = device.PageSize > 0 ? static_cast<uint32_t>(device.PageSize) : 1;

    switch (row->core) {
    case Core::Page: {
        PageFlashTraits p;
        p.style = row->style;
        p.pageUnits = pageUnits;
        p.unlockFirst = row->unlockFirst;
        p.unlockSecond = row->unlockSecond;
        p.unlockMask = row->unlockMask;
        p.pageProgramNs = row->pageNs;
        if (const int socketPin = SocketPinOf(row->erasePin, device, n)) {
            p.erasePin = CentredPackagePin(n, socketPin);
            if (p.erasePin == 0)
                return nullptr;
        }
        return std::make_unique<PageFlashChip>(std::move(t), p);
    }
    case Core::BootBlock: {
        BootBlockTraits b;
        b.bootUnits = t.width > 8 ? 0x2000 : 0x4000;
        b.bootAtTop = device.SubVariant == 1;
        b.singleCycle = device.AlgorithmNumber == AlgFlash49fxx && device.Variant != 0;
        return std::make_unique<BootBlockFlashChip>(std::move(t), b);
    }
    case Core::Mux: break;
    }
    // Variant 0 parts are two 4 KB halves with a command decoder each (555h,
    // AAAh on A0-A11); the others have one decoder for 5555h, 2AAAh on A0-A14.
    MuxDecode decode;
    if (device.Variant != 0)
        decode = {.unlockFirst = 0x5555, .unlockSecond = 0x2AAA, .unlockMask = 0x7FFF, .halfUnits = 0};
    auto chip = std::make_unique<MuxEepromChip>(std::move(t), pageUnits, decode);
    chip->pageNs = row->pageNs;
    return chip;
}

constexpr SimFamily FlashPageFamily = {"page and boot-block Flash, multiplexed-bus EEPROMs", kImageClasses,
                                       MakeFlashPageChip};

} // namespace velora::sim
