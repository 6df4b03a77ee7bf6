// SPDX-License-Identifier: GPL-3.0-or-later
//
// The fixed-pin tables below list the algorithms and adapters whose supply pins
// are not the ones of their package row. The three socket pins 15, 24 and 34 are
// grounded through their own switches in RegSupplyFlags wherever they are the
// ground pin, as those switches carry more current.
#include "link/supply.h"

#include "core/algorithm_numbers.h"
#include "core/config_options.h"
#include "core/log.h"
#include "device/device_record.h"
#include "link/detect.h"
#include "link/link_state.h"
#include "link/registers.h"

#include <algorithm>
#include <cstring>

namespace velora {

namespace {

// Used when the package index is out of range: PinCount 0 makes ListedSocketPin refuse each pin
// number it is given, and VppPin 0 makes SwitchVpp return at once.
constexpr PackageEntry kNoPackage{0, 0, 0, "", ""};

// The highest level with a calibration code: 25.9 V.
constexpr int kHighestLevel = CalibrationCodesPerChannel * 10 + 9;
// Below 3.3 V SetVoltage writes an uncalibrated code, v + 8.
constexpr int kUncalibratedBelow = 33;
// Levels are in tenths of a volt, so 10 is 1.0 V. Lower requests are raised to it, which also
// keeps the calibration index from falling before the channel's first entry.
constexpr int kLowestLevel = 10;
// Level the Vpp rail returns to when its switch opens: 5.0 V.
constexpr int kVppRestLevel = 50;

bool IsSocketPin(int pin)
{
    return pin >= 1 && pin <= SocketPinCount;
}

bool IsChannel(int channel)
{
    return channel >= 1 && channel <= 4;
}

// True means refused: callers return on it before they index a switch table with the pin.
bool RefuseSocketPin(int pin)
{
    if (IsSocketPin(pin))
        return false;
    LogMessage("Socket pin %d does not exist; nothing switched.", pin);
    return true;
}

// The code of level v (at least 1.0 V) from the calibration, or -1.
int CalibratedCode(int channel, int v)
{
    const uint8_t* table = Link.CalibrationTablePtr;
    // The table has one code per whole volt from 1 V up, 25 for each channel, and each tenth adds
    // 1 to the code. Channel 2 at 12.7 V reads entry 25 + 12 - 1 = 36 and adds 7.
    const int volts = v / 10;
    if (table == nullptr || volts > CalibrationCodesPerChannel)
        return -1;
    const int code = table[(channel - 1) * CalibrationCodesPerChannel + volts - 1] + v % 10;
    // The register takes eight bits. A sum of 260 would be sent as 4, a far lower level, so it is
    // refused instead.
    return code <= 0xFF ? code : -1;
}

// The code SetVoltage writes for v, or -1 when the level is refused.
int SingleChannelCode(int channel, int v)
{
    if (!IsChannel(channel))
        return -1;
    v = std::max(v, kLowestLevel);
    // 3.2 V gives code 40 with no table needed; 3.3 V is the first calibrated level, the 3 V entry
    // plus 3.
    return v < kUncalibratedBelow ? v + 8 : CalibratedCode(channel, v);
}

void LogRefusedLevel(int channel, int v)
{
    if (!IsChannel(channel)) {
        LogMessage("DAC channel %d does not exist; no voltage set.", channel);
        return;
    }
    // The same floor as in SingleChannelCode, so the log names the level that was tried: a request
    // for 0 shows as 1.0V.
    v = std::max(v, kLowestLevel);
    LogMessage("%d.%dV refused on DAC channel %d: the calibration has no code for it.", v / 10, v % 10, channel);
}

// Checks a level before a switch closes; logs and returns false when refused.
bool LevelAccepted(int channel, int v)
{
    if (SingleChannelCode(channel, v) >= 0)
        return true;
    LogRefusedLevel(channel, v);
    return false;
}

void WriteDac(int channel, int code)
{
    // The low two bits select the channel, so this write has to come before the value. The other
    // bits come from the shadow, which is how the bias bits stored by PrepareSocket reach the
    // module. The selection itself is not kept in the shadow.
    WriteReg(RegControl, (Link.RegisterShadow[RegControl] & 0xFC) | (channel - 1));
    WriteReg(RegDacValue, code);
}

// With logRefusal false, a downward ramp can pass over levels without a code and not log a line
// for each.
int TrySetVoltage(int channel, int v, bool logRefusal)
{
    const int code = SingleChannelCode(channel, v);
    if (code < 0) {
        if (logRefusal)
            LogRefusedLevel(channel, v);
        return -1;
    }
    WriteDac(channel, code);
    return 1;
}

// Calls f(package pin) for each entry of a package pin list such as "3,15,23,35"
// or "12, 44". A malformed entry is passed as -1.
template <typename F>
void ForEachListedPin(const char* list, F&& f)
{
    if (list == nullptr)
        return;
    const char* s = list;
    while (*s != '\0') {
        while (*s == ' ')
            ++s;
        // Trailing spaces or a trailing comma end the walk without a further call, while an empty
        // entry before a comma is passed as -1.
        if (*s == '\0')
            break;
        int value = 0;
        int digits = 0;
        while (*s >= '0' && *s <= '9') {
            // At most four digits enter value, so a long run cannot overflow it. The count goes
            // on, which marks five or more digits as malformed.
            if (digits < 4)
                value = value * 10 + (*s - '0');
            ++digits;
            ++s;
        }
        while (*s == ' ')
            ++s;
        // After the digits and spaces only a comma or the end may follow: "12, 44" gives 12 and
        // 44, "12x,44" gives -1 and 44.
        bool wellFormed = digits >= 1 && digits <= 4 && (*s == ',' || *s == '\0');
        while (*s != ',' && *s != '\0')
            ++s;
        f(wellFormed ? value : -1);
        if (*s == ',')
            ++s;
    }
}

// The socket pin of a listed package pin, or 0: package pin 0 names none, and a
// pin the package or the socket does not have is logged and refused.
int ListedSocketPin(int packagePin)
{
    if (packagePin == 0)
        return 0;
    const PackageEntry& package = DevicePackage();
    if (packagePin < 0) {
        LogMessage("Package %d has a malformed pin list; nothing switched there.", Device.PackageIndex);
        return 0;
    }
    const int socketPin = PackagePinToSocket(packagePin);
    // Both tests are needed, since a number beyond the package can still land on a real socket
    // pin: in a 48-pin socket, pin 42 of a 40-pin package would map to 46.
    if (packagePin > package.PinCount || !IsSocketPin(socketPin)) {
        LogMessage("Pin %d of package %d has no socket pin; nothing switched there.", packagePin, Device.PackageIndex);
        return 0;
    }
    return socketPin;
}

// Expects on as 0 or 1, as ConnectGround passes it: SetUpperLatch looks at bit 0 alone, so a 2
// would open the switches of pins 15, 24 and 34.
void GroundSocketPin(int pin, int on)
{
    switch (pin) {
    case 15: SetUpperLatch(RegSupplyFlags, SupplyFlagGround15, on); break;
    case 24: SetUpperLatch(RegSupplyFlags, SupplyFlagGround24, on); break;
    case 34: SetUpperLatch(RegSupplyFlags, SupplyFlagGround34, on); break;
    default: SwitchGroundPin(pin, on); break;
    }
}

// A null result means the pin is fed through the ordinary Vcc switches.
const DedicatedVccSwitch* FindDedicatedVcc(int pin)
{
    for (const DedicatedVccSwitch& d : DedicatedVccPins)
        if (d.pin == pin)
            return &d;
    return nullptr;
}

// On these adapters the fixed-pin tables are bypassed: ground comes from the package's list, and
// so does Vcc, apart from the two algorithms FixedVccPin names for 'R'.
bool OnAdapterPqr()
{
    const uint8_t a = Device.AdapterCode;
    return a == 'P' || a == 'Q' || a == 'R';
}

// Variant and SubVariant conditions of the fixed-pin rows.
constexpr int8_t kAny = -1;
// Matches every Variant except 13.
constexpr int8_t kNot13 = -2;

// Ties an inclusive range of algorithm numbers, narrowed by Variant and SubVariant, to supply
// pins. These are socket pins already, so PackagePinToSocket must not be applied to them.
struct FixedPins {
    uint16_t firstAlgorithm;
    uint16_t lastAlgorithm;
    int8_t variant;    // kAny, kNot13 or the value
    int8_t subVariant; // kAny or the value
    uint8_t pins[2];   // socket pins, in switching order; 0 ends
};

bool MatchesDevice(const FixedPins& row)
{
    const int alg = Device.AlgorithmNumber;
    if (alg < row.firstAlgorithm || alg > row.lastAlgorithm)
        return false;
    if (row.variant == kNot13 ? Device.Variant == 13 : (row.variant != kAny && Device.Variant != row.variant))
        return false;
    return row.subVariant == kAny || Device.SubVariant == row.subVariant;
}

// The first matching row wins, so a narrow row has to stand ahead of a wider one that covers the
// same device.
template <size_t N>
const FixedPins* FindFixedPins(const FixedPins (&table)[N])
{
    for (const FixedPins& row : table)
        if (MatchesDevice(row))
            return &row;
    return nullptr;
}

// clang-format off
constexpr FixedPins kFixedGroundPins[] = {
    // algorithms, first to last                         Variant  SubVariant  socket pins
    {AlgLoaderMcu131,          AlgLoaderMcu132,          kAny,    kAny,       {24}},
    {AlgCounterLoaderMcu135,   AlgCounterLoaderMcu135,   kAny,    kAny,       {24}},
    {AlgEeMcu170,              AlgEeMcu170,              kAny,    kAny,       {24}},
    {AlgParCpld211,            AlgJtagCpld218,           kAny,    kAny,       {24}},
    {AlgAlteraEeEpld4,         AlgAlteraEeEpld6,         kAny,    kAny,       {24}},
    {AlgEpldWide,              AlgEpldWide,              kAny,    kAny,       {24}},
    {AlgEpldThreeId,           AlgEpldThreeId,           kAny,    kAny,       {24}},
    {AlgAlteraUvEpld257,       AlgAlteraUvEpld257,       kAny,    kAny,       {24}},
    {AlgParCpld260,            AlgParCpld261,            kAny,    kAny,       {24}},
    {AlgJtagCpld264,           AlgJtagCpld265,           kAny,    kAny,       {24}},
    {AlgCommandFlashAaaaRow20, AlgStatusFlash8,          kAny,    kAny,       {15, 34}},
    {AlgCommandFlashAaaaRow23, AlgStatusFlash16,         kAny,    kAny,       {15, 34}},
    {AlgCommandFlash5555Row27, AlgCommandFlash5555Row27, kAny,    kAny,       {15, 34}},
    {AlgWordMcu,               AlgWordMcu,               kAny,    kAny,       {15}},
    {AlgBootstrapMcu,          AlgBootstrapMcu,          13,      1,          {4, 3}},
    {AlgBootstrapMcu,          AlgBootstrapMcu,          13,      0,          {5}},
    {AlgBootstrapMcu,          AlgBootstrapMcu,          kNot13,  1,          {5}},
    {AlgLoaderMcu137,          AlgLoaderMcu137,          kAny,    kAny,       {37}},
    {AlgLoaderMcu139,          AlgLoaderMcu139,          kAny,    kAny,       {37}},
    {AlgLoaderMcu141,          AlgLoaderMcu141,          kAny,    kAny,       {37}},
    {AlgLoaderMcu140,          AlgLoaderMcu140,          kAny,    kAny,       {5, 37}},
};

// FixedVccPin reads just the first pin of a row. A device without a row here falls back to its
// package's Vcc list even if its ground is fixed, as with AlgBootstrapMcu at Variant 13,
// SubVariant 0.
constexpr FixedPins kFixedVccPins[] = {
    // algorithms, first to last                         Variant  SubVariant  socket pin
    {AlgParCpld211,            AlgJtagCpld218,           kAny,    kAny,       {38}},
    {AlgAlteraUvEpld257,       AlgAlteraUvEpld257,       kAny,    kAny,       {38}},
    {AlgParCpld260,            AlgParCpld261,            kAny,    kAny,       {38}},
    {AlgJtagCpld264,           AlgJtagCpld265,           kAny,    kAny,       {38}},
    {AlgCommandFlashAaaaRow20, AlgStatusFlash8,          kAny,    kAny,       {44}},
    {AlgCommandFlashAaaaRow23, AlgStatusFlash16,         kAny,    kAny,       {44}},
    {AlgCommandFlash5555Row27, AlgCommandFlash5555Row27, kAny,    kAny,       {44}},
    {AlgJedecPageFlash,        AlgJedecPageFlash,        kAny,    kAny,       {44}},
    {AlgWordMcu,               AlgWordMcu,               kAny,    kAny,       {44}},
    {AlgEeMcu170,              AlgEeMcu170,              kAny,    kAny,       {44}},
    {AlgAlteraEeEpld4,         AlgAlteraEeEpld6,         kAny,    kAny,       {36}},
    {AlgEpldWide,              AlgEpldWide,              kAny,    kAny,       {48}},
    {AlgEpldThreeId,           AlgEpldThreeId,           kAny,    kAny,       {48}},
    {AlgBootstrapMcu,          AlgBootstrapMcu,          13,      1,          {24}},
    {AlgBootstrapMcu,          AlgBootstrapMcu,          kNot13,  1,          {25}},
    {AlgLoaderMcu132,          AlgLoaderMcu132,          kAny,    1,          {46}},
    {AlgLoaderMcu131,          AlgLoaderMcu131,          kAny,    kAny,       {46}},
    {AlgCounterLoaderMcu135,   AlgCounterLoaderMcu135,   1,       kAny,       {46}},
    {AlgLoaderMcu137,          AlgLoaderMcu137,          kAny,    kAny,       {17}},
    {AlgLoaderMcu139,          AlgLoaderMcu139,          kAny,    kAny,       {17}},
    {AlgLoaderMcu141,          AlgLoaderMcu141,          kAny,    kAny,       {17}},
    {AlgLoaderMcu140,          AlgLoaderMcu140,          kAny,    kAny,       {14}},
};
// clang-format on

void SwitchVccOnPin(int pin, int on, int v)
{
    const DedicatedVccSwitch* dedicated = FindDedicatedVcc(pin);
    if (dedicated == nullptr) {
        const int channel = pin % 2 == 0 ? DacVccEven : DacVccOdd;
        if (on) {
            if (!LevelAccepted(channel, v))
                return;
            // The switch closes before the ramp, so the pin sees its supply rise in 0.1 V steps,
            // 10 us apart, from the 1.0 V floor.
            SwitchVccPin(pin, 1);
            RampVoltageUp(channel, 0, v, 1, 10);
        } else {
            // The reverse order: the rail comes down first, then the switch opens. The ramp starts
            // at v, so v should be the level the pin was switched on with.
            RampVoltageDown(channel, v, 0, 1, 10);
            SwitchVccPin(pin, 0);
        }
        return;
    }
    // The dedicated switches sit about a volt above channel 4.
    const int d = v < 34 ? 9 : 11;
    // The rail is set lower by d to make up for that: v = 50 takes d = 11 and sets 3.9 V, v = 33
    // takes d = 9 and sets 2.4 V. The level check has to use v - d too. These switches use
    // DacVccEven even for an odd pin.
    if (on) {
        if (!LevelAccepted(DacVccEven, v - d))
            return;
        SetUpperLatch(RegDedicatedVcc, dedicated->latch, 1);
        RampVoltageUp(DacVccEven, 0, v - d, 1, 10);
        Link.DelayUsOp(20);
    } else {
        RampVoltageDown(DacVccEven, v - d, 0, 1, 10);
        SetUpperLatch(RegDedicatedVcc, dedicated->latch, 0);
    }
}

// The Vcc socket pin fixed by the adapter or the algorithm; 0: the package's.
int FixedVccPin()
{
    // Has to come before the OnAdapterPqr test, which is true for 'R' as well and would return 0
    // for these two algorithms.
    if (Device.AdapterCode == 'R')
        return Device.AlgorithmNumber == AlgOtpMcu32k || Device.AlgorithmNumber == AlgOtpMcu64k ? 48 : 0;
    if (OnAdapterPqr())
        return 0;
    const FixedPins* row = FindFixedPins(kFixedVccPins);
    return row ? row->pins[0] : 0;
}

} // namespace

const PackageEntry& DevicePackage()
{
    return Device.PackageIndex < PackageTableRows ? PackageTable[Device.PackageIndex] : kNoPackage;
}

int PackagePinToSocket(int p)
{
    // The package sits centred: in a 48-pin socket a 40-pin package is offset by 4, so its pin 1
    // is socket pin 5 and its pin 40 is 44. Nothing is range-checked here; the callers in this
    // file do that.
    return (SocketPinCount - DevicePackage().PinCount) / 2 + p;
}

// All four codes are worked out before the first rail is written, so one refused level leaves
// every rail as it was. Unlike SetVoltage, this uses the calibration below 3.3 V too, and so
// returns -1 whenever no table is loaded.
int SetVoltages(int vppOdd, int vppEven, int vccOdd, int vccEven)
{
    const int levels[4] = {vppOdd, vppEven, vccOdd, vccEven};
    int codes[4];
    for (int c = 0; c < 4; ++c) {
        codes[c] = CalibratedCode(c + 1, std::max(levels[c], kLowestLevel));
        if (codes[c] < 0) {
            LogRefusedLevel(c + 1, levels[c]);
            return -1;
        }
    }
    for (int c = 0; c < 4; ++c)
        WriteDac(c + 1, codes[c]);
    return 1;
}

// Returns 1 once the code is written, or -1 with a log line and the rail left alone.
int SetVoltage(int channel, int v)
{
    return TrySetVoltage(channel, v, true);
}

// Stops at the first refused level, with the rail left at the last accepted one. If from is above
// to, the loop is skipped and the rail goes to the target in one step.
int RampVoltageUp(int channel, int from, int to, int step, int waitUs)
{
    // A step of 0 or less would keep the loop from ever reaching its end.
    step = std::max(step, 1);
    // Levels below 1.0 V are set as 1.0 V; starting lower only repeats that step.
    for (int64_t v = std::max(from, 0); v <= to; v += step) {
        if (SetVoltage(channel, static_cast<int>(v)) < 0)
            return -1;
        if (waitUs > 0)
            Link.DelayPulseUsOp(static_cast<uint32_t>(waitUs));
    }
    // Needed when step jumps over the target: 0 to 50 by 20 sets 0, 20 and 40, and this sets 50.
    // When the loop did land on it, the same code is written twice.
    return SetVoltage(channel, to);
}

// Unlike the upward ramp, this one carries on past a refused level, so the rail still comes down;
// the -1 result then reports that some level was refused.
int RampVoltageDown(int channel, int from, int to, int step, int waitUs)
{
    step = std::max(step, 1);
    to = std::max(to, 0);
    // A start above 25.9 V counts as a refused level, yet the ramp still runs, from 25.9 V.
    int result = from > kHighestLevel ? -1 : 1;
    for (int64_t v = std::min(from, kHighestLevel); v >= to; v -= step) {
        if (TrySetVoltage(channel, static_cast<int>(v), false) < 0) {
            result = -1;
            continue;
        }
        if (waitUs > 0)
            Link.DelayPulseUsOp(static_cast<uint32_t>(waitUs));
    }
    // Sets the target even if step jumped over it, and this time a refusal is logged.
    return SetVoltage(channel, to) < 0 ? -1 : result;
}

void SwitchVppPin(int pin, int on)
{
    if (RefuseSocketPin(pin))
        return;
    const VppSwitch sw = VppSwitchTable[pin];
    uint8_t& shadow = Link.RegisterShadow[sw.reg];
    // Other bits of the register are taken from the shadow, so Vpp switches already closed there
    // stay closed.
    shadow = on ? static_cast<uint8_t>(shadow | sw.mask) : static_cast<uint8_t>(shadow & ~sw.mask);
    WriteReg(sw.reg, shadow);
}

void SwitchVccPin(int pin, int on)
{
    if (RefuseSocketPin(pin))
        return;
    // Latches are addressed one at a time, so no shadow of the other switches is needed. Any
    // nonzero on is turned into 1, as SetUpperLatch looks at bit 0 alone.
    SetUpperLatch(VccSwitchTable[pin].reg, VccSwitchTable[pin].latch, on ? 1 : 0);
}

void SwitchGroundPin(int pin, int on)
{
    if (RefuseSocketPin(pin))
        return;
    SetUpperLatch(GroundSwitchTable[pin].reg, GroundSwitchTable[pin].latch, on ? 1 : 0);
}

// Switching on closes the switch and then sets the rail to v; switching off first sets the rail to
// v, here the level to leave behind, and then opens the switch. The channel selects Vpp or Vcc
// switches but is not compared with the pin, so the caller must pair odd and even correctly.
void SwitchSupply(int channel, int pin, int on, int v)
{
    if (RefuseSocketPin(pin))
        return;
    // Applies to switching on alone: when switching off, the pin is still disconnected if v has no
    // code.
    if (on && !LevelAccepted(channel, v))
        return;
    if (!on)
        SetVoltage(channel, v);
    if (channel == DacVppOdd || channel == DacVppEven)
        SwitchVppPin(pin, on);
    else if (channel == DacVccOdd || channel == DacVccEven)
        SwitchVccPin(pin, on);
    if (on)
        SetVoltage(channel, v);
}

void PrepareSocket(int pullUp, int vcc)
{
    SetUpperLatch(RegSupplyFlags, SupplyFlagPowerA, 1);
    SetUpperLatch(RegSupplyFlags, SupplyFlagPowerB, 1);
    // vcc is in tenths of a volt: 3.0 to 4.0 V sets latches 0 and 2, 2.5 to 2.9 V sets latch 1,
    // and any other value, 5.0 V among them, sets none of the three. RegSupplyLatch is in the
    // normal bank, which SetUpperLatch has selected again by now.
    if (vcc >= 30 && vcc <= 40) {
        WriteReg(RegSupplyLatch, LatchValue(0, true));
        WriteReg(RegSupplyLatch, LatchValue(2, true));
    }
    if (vcc >= 25 && vcc <= 29)
        WriteReg(RegSupplyLatch, LatchValue(1, true));
    // This changes the shadow alone and replaces the whole byte. The bias takes effect at the next
    // RegControl write built from the shadow, such as the channel selection in WriteDac.
    Link.RegisterShadow[RegControl] = pullUp ? CtlBiasOn : (CtlBiasOn | CtlBiasPullDown);
    WriteReg(RegSupplyLatch, LatchValue(7, true));
    if (Config.GangAdapter == 1)
        SetUpperLatch(RegDedicatedVcc, DedicatedLatchGangAdapter, 1);
}

void ConnectGround(int on)
{
    on = on ? 1 : 0;
    // A fixed row replaces the package's ground list; the two are not combined.
    if (!OnAdapterPqr()) {
        if (const FixedPins* row = FindFixedPins(kFixedGroundPins)) {
            for (const uint8_t pin : row->pins)
                if (pin != 0)
                    GroundSocketPin(pin, on);
            return;
        }
    }
    ForEachListedPin(DevicePackage().GndPins, [on](int packagePin) {
        if (const int pin = ListedSocketPin(packagePin))
            GroundSocketPin(pin, on);
    });
}

void SwitchVcc(int on, int v)
{
    on = on ? 1 : 0;
    int pin = FixedVccPin();
    if (pin == 0) {
        const char* list = DevicePackage().VccPins;
        // A comma means several Vcc pins. Those go through SwitchVccPins, which uses the ordinary
        // switches alone; a single pin goes through SwitchVccOnPin and may get a dedicated one.
        if (list != nullptr && std::strchr(list, ',') != nullptr) {
            SwitchVccPins(on, v);
            return;
        }
        // There is at most one entry here. If it is refused, pin stays 0 and nothing is switched.
        ForEachListedPin(list, [&pin](int packagePin) { pin = ListedSocketPin(packagePin); });
        if (pin == 0)
            return;
    }
    SwitchVccOnPin(pin, on, v);
}

void SwitchVccPins(int on, int v)
{
    on = on ? 1 : 0;
    // Both rails are ramped whichever pins are listed, so both must accept v before a switch
    // closes.
    if (on && (!LevelAccepted(DacVccOdd, v) || !LevelAccepted(DacVccEven, v)))
        return;
    if (!on) {
        // Both rails fall by 0.1 V every 10 us while the switches are still closed. From 5.0 V
        // that is 51 steps, the last ten of which repeat 1.0 V, the lowest level set.
        for (int level = std::min(v, kHighestLevel); level >= 0; --level) {
            TrySetVoltage(DacVccOdd, level, false);
            TrySetVoltage(DacVccEven, level, false);
            Link.DelayUsOp(10);
        }
    }
    ForEachListedPin(DevicePackage().VccPins, [on](int packagePin) {
        if (const int pin = ListedSocketPin(packagePin))
            SwitchVccPin(pin, on);
    });
    if (on) {
        for (int level = 0; level <= v; ++level) {
            // A refused step ends the rise with the switches closed and the rails at their last
            // accepted levels, which can differ by one step.
            if (SetVoltage(DacVccOdd, level) < 0 || SetVoltage(DacVccEven, level) < 0)
                return;
            Link.DelayUsOp(10);
        }
    }
}

// Socket pin n is bit n - 1, so pin 24 sets bit 23. Ground and Vcc pins are included; the Vpp pin
// is not added.
uint64_t DeviceSupplyPinMask()
{
    uint64_t mask = 0;
    // Drops the 0 that pads a one-pin row, which would otherwise shift by -1.
    auto add = [&mask](int pin) {
        if (IsSocketPin(pin))
            mask |= uint64_t{1} << (pin - 1);
    };
    // The package's own pins, without the log lines of a switching call.
    auto addListed = [&add](const char* list) {
        const int pinCount = DevicePackage().PinCount;
        ForEachListedPin(list, [&](int packagePin) {
            if (packagePin > 0 && packagePin <= pinCount)
                add(PackagePinToSocket(packagePin));
        });
    };
    // Follows the same choice as ConnectGround, and the Vcc part below that of SwitchVcc. A change
    // to either has to be made here too, or the mask no longer names the pins that are switched.
    const FixedPins* ground = OnAdapterPqr() ? nullptr : FindFixedPins(kFixedGroundPins);
    if (ground) {
        for (const uint8_t pin : ground->pins)
            add(pin);
    } else {
        addListed(DevicePackage().GndPins);
    }
    if (const int vccPin = FixedVccPin())
        add(vccPin);
    else
        addListed(DevicePackage().VccPins);
    return mask;
}

void SwitchVpp(int on, int v)
{
    on = on ? 1 : 0;
    const PackageEntry& package = DevicePackage();
    if (package.VppPin == 0)
        return;
    const int pin = ListedSocketPin(package.VppPin);
    if (pin == 0)
        return;
    if (Device.AlgorithmNumber == AlgPic12Parallel) {
        // This algorithm gets Vpp through latches in RegSupplyFlags instead of VppSwitchTable, and
        // from DacVppOdd whether the pin is odd or even.
        const int latch = pin == 19 ? SupplyFlagVppRoute19 : SupplyFlagVppRouteOther;
        if (on) {
            if (!LevelAccepted(DacVppOdd, v))
                return;
            SetUpperLatch(RegSupplyFlags, latch, 1);
            SetVoltage(DacVppOdd, v);
        } else {
            SetUpperLatch(RegSupplyFlags, latch, 0);
            SetVoltage(DacVppOdd, kVppRestLevel);
        }
        return;
    }
    const int channel = pin % 2 == 0 ? DacVppEven : DacVppOdd;
    if (on) {
        if (!LevelAccepted(channel, v))
            return;
        SwitchVppPin(pin, 1);
        SetVoltage(channel, v);
    } else {
        // The switch opens before the rail moves to 5.0 V, so the pin does not follow that change,
        // and the old programming level is not left on the rail for the next closing. v is not
        // used when switching off.
        SwitchVppPin(pin, 0);
        SetVoltage(channel, kVppRestLevel);
    }
}

} // namespace velora
