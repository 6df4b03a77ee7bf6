// SPDX-License-Identifier: GPL-3.0-or-later
//
// The probes work on pin levels through the bias resistors: with pull-up bias a
// pin that sits on a device pin connected (through the device's protection
// diodes or its ground) to another pin reads low while that pin is grounded.
#include "link/insertion_test.h"

#include "core/log.h"
#include "device/device_record.h"
#include "device/device_tables.h"
#include "link/link_state.h"
#include "link/module_check.h"
#include "link/pins.h"
#include "link/registers.h"
#include "link/supply.h"

#include <cstdlib>
#include <cstring>

namespace velora {

namespace {

constexpr int kSocketPins = 48;
constexpr int kMaxListPins = 48;

struct PinList {
    int count = 0;
    int pins[kMaxListPins + 1]{};
};

PinList GroundPins()
{
    PinList list;
    ParsePackagePins(DevicePackage().GndPins, &list.count, list.pins, kMaxListPins + 1);
    return list;
}

int CountEntries(const char* list)
{
    if (!list || !*list)
        return 0;
    int n = 1;
    for (const char* p = list; *p; ++p)
        n += *p == ',';
    return n;
}

} // namespace

void LogInsertMessage(const char* text)
{
    // An empty port reads every pin high, as an empty socket does: a module that
    // stopped answering is reported as such, and the socket is not blamed.
    if (!CheckModuleAnswers())
        return;
    LogMessage("%s", text);
}

void ParsePackagePins(const char* list, int* count, int* pins, int capacity)
{
    *count = 0;
    const char* p = list ? list : "";
    while (*p && *count < capacity - 1) {
        char* end = nullptr;
        const long entry = std::strtol(p, &end, 10);
        if (end == p) { // not a number: skip to the next entry
            const char* comma = std::strchr(p, ',');
            if (!comma)
                break;
            p = comma + 1;
            continue;
        }
        const int socketPin = PackagePinToSocket(static_cast<int>(entry));
        if (entry > 0 && socketPin >= 1 && socketPin <= kSocketPins)
            pins[(*count)++] = socketPin;
        p = end;
        while (*p == ',' || *p == ' ')
            ++p;
    }
    pins[*count] = 0;
}

int CountSupplyPins()
{
    const PackageEntry& package = DevicePackage();
    return CountEntries(package.VccPins) + CountEntries(package.GndPins);
}

void ProbeSocketPins(PinMap map, int threshold)
{
    ResetProgrammer();
    WriteReg(RegControl, CtlBiasOn);
    ReleasePins(1, kSocketPins);
    // A threshold of zero or less would call a pin contacted without a single
    // low read; one contact is the least that means anything.
    if (threshold < 1)
        threshold = 1;
    for (int k = 1; k <= kSocketPins; ++k) {
        int count = 0;
        for (int j = 1; j <= kSocketPins; ++j) {
            if (j == k)
                continue;
            SwitchGroundPin(j, 1);
            count += ReadPin(k) == 0;
            SwitchGroundPin(j, 0);
        }
        map[k - 1] = count >= threshold ? 'G' : 'O';
    }
    map[kSocketPins] = '\0';
    ResetProgrammer();
}

int ProbePinMap(PinMap map)
{
    std::memset(map, 'O', kSocketPins);
    map[kSocketPins] = '\0';
    const PinList ground = GroundPins();
    auto isGround = [&](int pin) {
        for (int i = 0; i < ground.count; ++i)
            if (ground.pins[i] == pin)
                return true;
        return false;
    };

    ResetProgrammer();
    ReleasePins(1, kSocketPins);
    for (int k = 1; k <= kSocketPins; ++k) {
        if (isGround(k))
            continue;
        WriteReg(RegControl, CtlBiasOn);
        SwitchGroundPin(k, 1);
        for (int i = 0; i < ground.count; ++i)
            if (ReadPin(ground.pins[i]) == 0 && map[k - 1] == 'O')
                map[k - 1] = 'A';
        SwitchGroundPin(k, 0);

        WriteReg(RegControl, CtlBiasOn | CtlBiasPullDown);
        for (int i = 0; i < ground.count; ++i) {
            SetPin(k, PinHigh);
            const int high = ReadPin(ground.pins[i]);
            SetPin(k, PinLow);
            const int low = ReadPin(ground.pins[i]);
            if (high != low && map[k - 1] == 'O')
                map[k - 1] = 'S';
        }
        SetPin(k, PinRelease);
    }
    ResetProgrammer();

    int open = 0;
    while (open < kSocketPins / 2 && map[open] == 'O' && map[kSocketPins - 1 - open] == 'O')
        ++open;
    return kSocketPins - 2 * open;
}

int CheckDeviceInsertion(int pinOffset)
{
    const PackageEntry& package = DevicePackage();
    const int threshold = package.PinCount - CountSupplyPins() - 2 - pinOffset;

    PinMap map;
    ProbeSocketPins(map, threshold);
    if (!std::memchr(map, 'G', kSocketPins)) {
        LogInsertMessage("Insert device.");
        return -1;
    }
    const PinList ground = GroundPins();
    bool groundContacted = false;
    for (int i = 0; i < ground.count; ++i)
        groundContacted |= map[ground.pins[i] - 1] == 'G';
    if (!groundContacted) {
        LogInsertMessage("Insert device correctly.");
        return -1;
    }
    if (ProbePinMap(map) != package.PinCount) {
        LogInsertMessage("Wrong device.");
        return -1;
    }
    return 1;
}

} // namespace velora
