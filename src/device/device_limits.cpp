// SPDX-License-Identifier: GPL-3.0-or-later
#include "device/device_limits.h"

#include "core/log.h"
#include "device/device_tables.h"

#include <algorithm>

namespace velora {

namespace {

std::string Volts(int value, int unitsPerVolt)
{
    // The division is exact for the two scales in LevelLimits, 10 and 100: a value of 33 at 10
    // units per volt gives 330 and prints as 3.30V.
    const int hundredths = value * (100 / unitsPerVolt);
    return FormatText("%d.%02dV", hundredths / 100, hundredths % 100);
}

std::string CheckLevels(const DeviceListEntry& entry)
{
    for (const LevelLimit& limit : LevelLimits) {
        if (!EntryCarries(entry, limit.Kinds))
            continue;
        const auto value = static_cast<int>(GetDeviceParam(entry, limit.Offset, limit.Size));
        // Zero passes only for the programming levels; a read or verify Vcc of 0 falls through and
        // is refused as below Lowest.
        if (value == 0 && limit.ZeroMeansNone)
            continue;
        if (value < limit.Lowest || value > limit.Highest)
            return FormatText("the %s of %s lies outside %s to %s", limit.Name,
                              Volts(value, limit.UnitsPerVolt).c_str(), Volts(limit.Lowest, limit.UnitsPerVolt).c_str(),
                              Volts(limit.Highest, limit.UnitsPerVolt).c_str());
    }
    return {};
}

// A kind may own several spans, so an EPROM entry with algorithm 302 fails 0-99 but passes on
// 300-304, while 150 matches neither and is refused.
std::string CheckAlgorithm(const DeviceListEntry& entry)
{
    const int kind = entry[EntryKindOffset];
    const auto algorithm = static_cast<int>(GetDeviceParam(entry, ParamAlgorithmNumber, 2));
    for (const AlgorithmSpan& span : AlgorithmsOfKind)
        if (span.Kind == kind && algorithm >= span.First && algorithm <= span.Last)
            return {};
    return FormatText("algorithm %d does not serve %s devices", algorithm, DeviceKindNames[kind]);
}

std::string CheckSize(const DeviceListEntry& entry)
{
    // Indexes LargestDevice and DeviceKindNames without a bounds test; CheckDeviceListEntry must
    // have refused unknown kinds first.
    const int kind = entry[EntryKindOffset];
    if (kind == KindPld) {
        const uint32_t fuses = GetDeviceParam(entry, ParamPldDeviceSize, 4);
        if (fuses > LargestDevice[kind])
            return FormatText("a size of %u fuses is more than the largest PLD has (%u)", fuses, LargestDevice[kind]);
        return {};
    }
    const auto width = static_cast<int>(GetDeviceParam(entry, ParamWordWidth, 1));
    if (width < 1 || width > WidestWord)
        return FormatText("a word width of %d bits is not 1 to %d", width, WidestWord);
    const uint32_t units = GetDeviceParam(entry, ParamDeviceSize, 4);
    // Widened to 64 bits before doubling: 80000000h units of 16 bits would wrap to 0 in 32 bits
    // and pass the limit below.
    const uint64_t bytes = uint64_t(units) * (width > 8 ? 2 : 1);
    // UpdateAddressRanges takes DeviceSize - 1 as the last chip address, which a size of 0 does
    // not have.
    if (units == 0)
        return "the device size is 0";
    if (bytes > LargestDevice[kind])
        return FormatText("a size of %Xh units is more than the largest %s device has (%Xh bytes)", units,
                          DeviceKindNames[kind], LargestDevice[kind]);
    return {};
}

// Whether the package pin list ("10,31": decimal pins, commas between) names
// `pin`; false for a null list.
bool ListsPin(const char* list, int pin)
{
    if (!list)
        return false;
    int value = 0;
    for (const char* p = list;; ++p) {
        if (*p >= '0' && *p <= '9') {
            // The cap keeps a long run of digits from overflowing int.
            value = std::min(value * 10 + (*p - '0'), 1000);
            continue;
        }
        // Reached at a comma and at the final NUL alike, so the last number is compared before the
        // loop gives up: in "10,31", pin 31 matches at the NUL. An empty list compares as 0, which
        // is why the caller rules out pin 0 first.
        if (value == pin)
            return true;
        value = 0;
        if (*p == '\0')
            return false;
    }
}

std::string CheckPackage(const DeviceListEntry& entry)
{
    const int package = EntryPackageIndex(entry);
    const int pins = PackagePinCount(package);
    // Programming voltage on a pin the package does not have, or on one it gives
    // to Vcc or ground, would short a rail through the switches.
    if (package < PackageTableRows && pins > 0) {
        const PackageEntry& row = PackageTable[package];
        if (row.VppPin > pins)
            return FormatText("package row %d puts the programming voltage on pin %d of its %d", package, row.VppPin,
                              pins);
        if (row.VppPin != 0 && (ListsPin(row.VccPins, row.VppPin) || ListsPin(row.GndPins, row.VppPin)))
            return FormatText("package row %d puts the programming voltage on its supply pin %d", package,
                              row.VppPin);
    }
    // Comes after the programming-voltage test, so an adapter lifts the pin-count limits below but
    // not that test.
    if (GetDeviceParam(entry, ParamAdapterCode, 1) != 0)
        return {}; // an adapter maps the package onto the socket
    if (pins == 0)
        return FormatText("package row %d has no pins", package);
    if (pins > SocketPins)
        return FormatText("package row %d has %d pins, more than the socket without an adapter", package, pins);
    return {};
}

} // namespace

std::string CheckDeviceEntryValues(const DeviceListEntry& entry)
{
    // The first fault found ends the checks, and ApplyDeviceRecord puts its text into the refusal
    // it logs, before any field of Device has changed.
    for (auto check : {CheckAlgorithm, CheckLevels, CheckSize, CheckPackage})
        if (std::string fault = check(entry); !fault.empty())
            return fault;
    return {};
}

} // namespace velora
