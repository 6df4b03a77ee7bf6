// SPDX-License-Identifier: GPL-3.0-or-later
//
// FuseProm on the pin image: pin bus 0 carries the address pins of the device's
// pin-table row, pin bus 1 its data pins. Program reads what the device already
// holds, runs the maker's routine for the bits still to blow (or the byte, for
// the CMOS parts) and reads the byte back; Run reads every byte.
//
// What keeps the socket and the device safe on every path:
//
// - Every way out powers the socket down (every socket pin released, Vcc off,
//   ground open), as every family of the frame does.
// - The power-up releases every socket pin before a supply is switched: the
//   programmer reset leaves them driven low, the supply pins included.
// - Before a supply is switched onto the programming strobe, its pin driver is
//   released, so the driver never fights the programming level; the routines
//   drive the pin again when they next set it.
// - The TI routine leaves socket pin 18 alone. Setting it "to 10.5 V" and "to
//   5.0 V" around the fuse pulse through the pin service would drive it low
//   both times, and every row of the pin table has an address or data line on
//   socket pin 18: the pulse would fall at another address or on another bit.
//   The routine drives the data lines only for a bit to blow, once the strobe
//   has turned the device's outputs off, and releases them after the pulse,
//   before the outputs come on again, all at their high level: no pin register
//   keeps the program pattern for a later write to drive again.
// - A Variant outside the table, and a range that runs past the first 64 KB of
//   the buffer (the module moves no page), are refused before any pin is driven.
#include "algorithms/memory/fuse_prom.h"

#include "algorithms/common/frame.h"
#include "buffer/buffer_state.h"
#include "buffer/step_handlers.h"
#include "buffer/step_state.h"
#include "core/config_options.h"
#include "core/log.h"
#include "device/device_record.h"
#include "link/link_state.h"
#include "link/pins.h"
#include "link/supply.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <iterator>

namespace velora {

// clang-format off
const FusePromPins FusePromPinTable[FusePromVariants] = {
    // Variant  address pins (A0 ...)                                   data pins (D0 ...)                  control pins
    /*  0 */ {{26, 27, 28, 29, 30},                                     {17, 18, 19, 20, 21, 22, 23, 25},   {31}},
    /*  1 */ {{21, 22, 23, 20, 19, 18, 17, 31},                         {28, 27, 26, 25},                   {29, 30}},
    /*  2 */ {{21, 22, 23, 20, 19, 18, 17, 31, 30},                     {28, 27, 26, 25},                   {29}},
    /*  3 */ {{15, 16, 17, 18, 19, 31, 32, 33},                         {20, 21, 22, 23, 25, 26, 27, 28},   {29, 30}},
    /*  4 */ {{20, 21, 22, 19, 18, 17, 16, 32, 31, 30},                 {29, 28, 27, 26},                   {25, 23}},
    /*  5 */ {{15, 16, 17, 18, 19, 30, 31, 32, 33},                     {20, 21, 22, 23, 25, 26, 27, 28},   {29}},
    /*  6 */ {{20, 21, 22, 19, 18, 17, 16, 32, 31, 30, 23},             {29, 28, 27, 26},                   {25}},
    /*  7 */ {{20, 19, 18, 17, 16, 15, 14, 13, 35, 34},                 {21, 22, 23, 25, 26, 27, 28, 29},   {32, 130, 131, 33}},
    /*  8 */ {{19, 20, 21, 18, 17, 16, 15, 33, 32, 31, 22, 26},         {30, 29, 28, 27},                   {25, 23}},
    /*  9 */ {{20, 19, 18, 17, 16, 15, 14, 13, 35, 34, 33},             {21, 22, 23, 25, 26, 27, 28, 29},   {32, 130, 131}},
    /* 10 */ {{20, 19, 18, 17, 16, 15, 14, 13, 35, 34, 33, 31},         {21, 22, 23, 25, 26, 27, 28, 29},   {32, 130}},
    /* 11 */ {{20, 19, 18, 17, 16, 15, 14, 13, 35, 34, 33, 31, 30},     {21, 22, 23, 25, 26, 27, 28, 29},   {32}},
    /* 12 */ {{20, 19, 18, 17, 16, 15, 14, 13, 12, 11, 37, 36, 35, 34}, {21, 22, 23, 25, 26, 27, 28, 29},   {33, 32, 131, 30}},
    /* 13 */ {{23, 22, 21, 20, 19, 18, 17, 16, 15, 33, 32, 31},         {28, 27, 26, 25},                   {29, 30}},
    /* 14 */ {{20, 19, 18, 17, 16, 15, 14, 13, 35},                     {21, 22, 23, 25, 26, 27, 28, 29},   {33, 30, 31, 132, 134}},
    /* 15 */ {{20, 19, 18, 17, 16, 15, 14, 13, 35, 34},                 {21, 22, 23, 25, 26, 27, 28, 29},   {33, 30, 31, 132}},
    /* 16 */ {{20, 19, 18, 17, 16, 15, 14, 13, 35, 34, 33},             {21, 22, 23, 25, 26, 27, 28, 29},   {31, 30, 132}},
    /* 17 */ {{20, 19, 18, 17, 16, 15, 14, 13, 35},                     {21, 22, 23, 25, 26, 27, 28, 29},   {32, 130, 131, 33}},
    /* 18 */ {{20, 19, 18, 17, 16, 15, 14, 13, 35},                     {21, 22, 23, 25, 26, 27, 28, 29},   {33, 32, 130, 131}},
};
// clang-format on

namespace {

constexpr int kOn = 1;
constexpr int kOff = 0;
constexpr int kAddressBus = 0;
constexpr int kDataBus = 1;
constexpr int kRestLevel = 50; // 5.0 V, every rail between pulses

// ManufacturerTable rows the routines are chosen by.
constexpr int kMakerAmd = 2;
constexpr int kMakerAtmel = 5;
constexpr int kMakerFujitsu = 15;
constexpr int kMakerIct = 25;
constexpr int kMakerMicrochip = 32;
constexpr int kMakerNational = 37;
constexpr int kMakerPhilips = 52;
constexpr int kMakerTi = 58;
constexpr int kMakerWaferscale = 61;
constexpr int kMakerRussian = 68;

struct FusePromMaker {
    int Maker;
    FusePromRoutine Routine;
    int32_t Blank;
    bool ProgramsAtVccp; // mode 1 powers up at Vccp / 10
};

using enum FusePromRoutine;

// clang-format off
constexpr FusePromMaker kMakers[] = {
    // maker              routine    blank        programs at Vccp
    {kMakerAmd,           Amd,       0x00,        false},
    {kMakerTi,            Ti,        0x00,        false},
    {kMakerFujitsu,       Fujitsu,   0x00,        false},
    {kMakerAtmel,         Cmos,      0xFF,        true},
    {kMakerMicrochip,     Cmos,      0xFF,        true},
    {kMakerWaferscale,    Cmos,      0xFF,        true},
    // No byte matches this blank value: the parts have no defined blank state.
    {kMakerIct,           Cmos,      -1,          true},
    {kMakerNational,      National,  0x00,        false},
    {kMakerPhilips,       National,  0x00,        false},
    {kMakerRussian,       National,  0x00,        false},
};
// clang-format on

constexpr FusePromMaker kNoMaker = {-1, None, 0x00, false};

const FusePromMaker& MakerOf(int manufacturerIndex)
{
    for (const FusePromMaker& m : kMakers)
        if (m.Maker == manufacturerIndex)
            return m;
    return kNoMaker;
}

// The programming and Vcc levels of the National routine, in 0.1 V.
struct NationalLevels {
    int Program;
    int Vcc;
};

NationalLevels NationalLevelsOf(int maker, int variant)
{
    if (maker == kMakerPhilips)
        return {175, 88};
    if (maker == kMakerRussian)
        return variant == 0 ? NationalLevels{190, 95} : NationalLevels{125, 105};
    return {105, 105};
}

constexpr int kFujitsuPulses = 100;
constexpr int kFujitsuVcc = 70; // 7.0 V at the Vcc pin during a pulse
constexpr int kCmosTries = 30;

// What one entry call knows of its device.
struct FusePromSetup {
    const FusePromPins* Pins = nullptr;
    std::array<int32_t, 6> Control{};
    int AddressTop = -1;
    int DataTop = -1;
    const FusePromMaker* Maker = &kNoMaker;
};

int ControlPin(const FusePromSetup& s, int i)
{
    const int32_t v = s.Control[static_cast<size_t>(i)];
    return v > 100 ? v - 100 : v;
}

int DataPin(const FusePromSetup& s, int bit)
{
    return s.Pins->Data[static_cast<size_t>(bit)];
}

int PinCount()
{
    return DevicePackage().PinCount;
}

// The lines 0-7 a routine drives, as far as the device has them.
int ByteTop(const FusePromSetup& s)
{
    return std::min(s.DataTop, 7);
}

void DelayUs(uint32_t us)
{
    Link.DelayUsOp(us);
}

// The registered parts of variants 14-16 show a cell at their outputs only
// once their output register has been clocked: every read of the data lines
// comes after this strobe.
void FusePromStrobe(const FusePromSetup& s)
{
    if (Device.Variant < 14 || Device.Variant > 16)
        return;
    const int pin = ControlPin(s, 1);
    SetPin(pin, PinHigh);
    SetPin(pin, PinLow);
}

// The supply channel that feeds the package's Vcc pin, and what a level set on
// it is short of at the pin: an odd socket pin is fed from channel 3, an even
// one from channel 4, and a pin with a dedicated switch from channel 4 about
// 0.8 V below its level.
struct FusePromVccFeed {
    int Channel = DacVccEven;
    int Offset = 0;
};

FusePromVccFeed VccFeed()
{
    const char* list = DevicePackage().VccPins;
    const int packagePin = list != nullptr ? std::atoi(list) : 0;
    if (packagePin <= 0 || packagePin > PinCount())
        return {};
    const int pin = PackagePinToSocket(packagePin);
    if (std::any_of(std::begin(DedicatedVccPins), std::end(DedicatedVccPins),
                    [pin](const DedicatedVccSwitch& d) { return d.pin == pin; }))
        return {DacVccEven, -8};
    return {pin % 2 != 0 ? DacVccOdd : DacVccEven, 0};
}

void FusePromSetVcc(int level)
{
    const FusePromVccFeed feed = VccFeed();
    SetVoltage(feed.Channel, level + feed.Offset);
}

int32_t FusePromReadData(const FusePromSetup& s)
{
    return ReadPinBus(kDataBus, 0, s.DataTop);
}

bool ToBlow(int bit, int32_t already)
{
    return ((Step.BufferData >> bit) & 1) && !((already >> bit) & 1);
}

// Released before a supply goes onto the strobe, so its driver does not fight it.
void FreeStrobe(const FusePromSetup& s)
{
    SetPin(ControlPin(s, 0), PinRelease);
}

int FusePromBlowAmd(const FusePromSetup& s, int32_t already)
{
    const int strobe = ControlPin(s, 0);
    for (int b = 0; b <= s.DataTop; ++b) {
        if (!ToBlow(b, already))
            continue;
        FusePromStrobe(s);
        const int pin = DataPin(s, b);
        // The odd strobe is raised through the Vcc switch of channel 3; where
        // that channel feeds the part's own Vcc (18-pin packages) it would
        // raise Vcc to the strobe level, so the strobe takes the programming
        // level through its Vpp switch instead, as an even strobe does.
        if (strobe % 2 != 0 && VccFeed().Channel != DacVccOdd) {
            SwitchVppPin(pin, kOn);
            SetVoltage(DacVppOdd, 200);
            SetVoltage(DacVppEven, 200);
            FreeStrobe(s);
            SwitchVccPin(strobe, kOn);
            SetVoltage(DacVccOdd, 150);
            DelayUs(10);
            SetVoltage(DacVppOdd, kRestLevel);
            SetVoltage(DacVppEven, kRestLevel);
            SwitchVppPin(pin, kOff);
            SetVoltage(DacVccOdd, kRestLevel);
            SwitchVccPin(strobe, kOff);
        } else {
            SwitchVppPin(pin, kOn);
            SetVoltage(DacVppOdd, 200);
            SetVoltage(DacVppEven, 200);
            FreeStrobe(s);
            SwitchVppPin(strobe, kOn);
            DelayUs(10);
            SwitchVppPin(pin, kOff);
            SwitchVppPin(strobe, kOff);
            SetVoltage(DacVppOdd, kRestLevel);
            SetVoltage(DacVppEven, kRestLevel);
            DelayUs(10);
        }
    }
    SetPin(strobe, PinLow);
    FusePromStrobe(s);
    return 1;
}

int FusePromBlowTi(const FusePromSetup& s, int32_t already)
{
    const int strobe = ControlPin(s, 0);
    // The second to fifth control pins: low for the pulse, then back at their
    // read levels, so the read-back finds the part enabled.
    auto others = [&s](bool program) {
        for (int i = 1; i <= 4; ++i)
            if (const int32_t v = s.Control[static_cast<size_t>(i)]; v != 0)
                SetPin(ControlPin(s, i), !program && v > 100 ? PinHigh : PinLow);
    };
    for (int b = 0; b <= s.DataTop; ++b) {
        if (!ToBlow(b, already))
            continue;
        SetPin(strobe, PinHigh);
        others(true);
        WritePinBus(kDataBus, 0, ByteTop(s), 0xFF);
        SetPin(DataPin(s, b), PinLow);
        DelayUs(2);
        SetPin(strobe, PinLow);
        DelayUs(2);
        SetPin(strobe, PinHigh);
        DelayUs(2);
        // The blown bit's line back high before the lines are let go: a released
        // pin keeps its level in the pin register, and the next write that drives
        // it again (the programmer reset after the pass drives every pin with its
        // register level before it clears the levels) would set the program
        // pattern once more as the strobe falls, at whatever address is then on
        // the lines.
        SetPin(DataPin(s, b), PinHigh);
        ReleasePinBus(kDataBus, 0, s.DataTop);
        SetPin(strobe, PinLow);
        others(false);
    }
    return 1;
}

// Vcc at the part's Vcc pin is raised to 7.0 V for the pulse and put back to
// 5.0 V after it, through the channel that feeds the package's Vcc pin.
void FusePromFujitsuPulse(const FusePromSetup& s, int bit)
{
    const int strobe = ControlPin(s, 0);
    FusePromSetVcc(kFujitsuVcc);
    FreeStrobe(s);
    SwitchVppPin(strobe, kOn);
    SetVoltage(DacVppOdd, 200);
    SetVoltage(DacVppEven, 200);
    SwitchVppPin(DataPin(s, bit), kOn);
    SwitchVppPin(DataPin(s, bit), kOff);
    SetVoltage(DacVppOdd, kRestLevel);
    SetVoltage(DacVppEven, kRestLevel);
    SwitchVppPin(strobe, kOff);
    FusePromSetVcc(kRestLevel);
    SetPin(strobe, PinLow);
}

int FusePromBlowFujitsu(const FusePromSetup& s, int32_t already)
{
    for (int b = 0; b <= s.DataTop; ++b) {
        if (!ToBlow(b, already))
            continue;
        bool blown = false;
        for (int n = 0; n < kFujitsuPulses && !blown; ++n) {
            FusePromFujitsuPulse(s, b);
            FusePromStrobe(s);
            blown = ReadPin(DataPin(s, b)) == 1;
        }
        if (!blown)
            return -1;
        FusePromFujitsuPulse(s, b);
    }
    SetPin(ControlPin(s, 0), PinLow);
    return 1;
}

int FusePromWriteCmos(const FusePromSetup& s)
{
    const int strobe = ControlPin(s, 0);
    for (int n = 0; n < kCmosTries; ++n) {
        SetPin(strobe, PinHigh);
        WritePinBus(kDataBus, 0, ByteTop(s), Step.BufferData);
        FreeStrobe(s);
        SwitchVppPin(strobe, kOn);
        SetVoltage(DacVppOdd, DeviceVpp());
        SetVoltage(DacVppEven, DeviceVpp());
        DelayUs(static_cast<uint32_t>(std::max(Device.PulseWidth, 0)));
        SetVoltage(DacVppOdd, kRestLevel);
        SetVoltage(DacVppEven, kRestLevel);
        SwitchVppPin(strobe, kOff);
        // The data lines are let go before the strobe turns the part's outputs
        // on: a byte the part has not taken yet would otherwise fight them.
        ReleasePinBus(kDataBus, 0, ByteTop(s));
        SetPin(strobe, PinLow);
        FusePromStrobe(s);
        Step.ChipData = FusePromReadData(s);
        if (Step.ChipData == Step.BufferData)
            return 1;
    }
    return -1;
}

int FusePromBlowNational(const FusePromSetup& s, int32_t already)
{
    const int strobe = ControlPin(s, 0);
    const NationalLevels levels = NationalLevelsOf(s.Maker->Maker, Device.Variant);
    FusePromSetVcc(levels.Vcc);
    DelayUs(100);
    for (int b = 0; b <= s.DataTop; ++b) {
        if (!ToBlow(b, already))
            continue;
        SwitchVppPin(DataPin(s, b), kOn);
        SetVoltage(DacVppOdd, levels.Program);
        SetVoltage(DacVppEven, levels.Program);
        SetPin(strobe, PinLow);
        DelayUs(100);
        SetPin(strobe, PinHigh);
        SetVoltage(DacVppOdd, kRestLevel);
        SetVoltage(DacVppEven, kRestLevel);
        SwitchVppPin(DataPin(s, b), kOff);
    }
    FusePromSetVcc(kRestLevel);
    SetPin(strobe, PinLow);
    return 1;
}

int FusePromBlow(const FusePromSetup& s, int32_t already)
{
    switch (s.Maker->Routine) {
    case Amd: return FusePromBlowAmd(s, already);
    case Ti: return FusePromBlowTi(s, already);
    case Fujitsu: return FusePromBlowFujitsu(s, already);
    case Cmos: return FusePromWriteCmos(s);
    case National: return FusePromBlowNational(s, already);
    case None: break;
    }
    return 1;
}

// The device's row and what follows from it; false, with a log line, for a
// device the module cannot serve (nothing has been driven then).
bool FusePromSetupOf(FusePromSetup& s)
{
    if (Device.Variant >= FusePromVariants) {
        RefuseStep(" Variant %d has no pin table row.", Device.Variant);
        return false;
    }
    const uint64_t units = static_cast<uint64_t>(Config.ChipEnd) - Config.ChipStart;
    const uint64_t last = Step.BufferIndex + units * static_cast<uint64_t>(std::max(Step.AddressStep, 1));
    if (Config.ChipEnd < Config.ChipStart || last >= kPageBytes) {
        RefuseStep(" The range does not fit in the first 64 KB of the buffer.");
        return false;
    }
    s.Pins = &FusePromPinTable[Device.Variant];
    s.Control = FusePromControlPins(Device.Variant, Device.ManufacturerIndex);
    s.AddressTop = FusePromListLength(s.Pins->Address) - 1;
    s.DataTop = FusePromListLength(s.Pins->Data) - 1;
    s.Maker = &MakerOf(Device.ManufacturerIndex);
    return true;
}

void FusePromPowerDown(int vcc)
{
    ReleasePins(1, SocketPinCount);
    SwitchVcc(kOff, vcc);
    ConnectGround(kOff);
}

void FusePromPowerUp(const FusePromSetup& s, int mode, int vcc)
{
    Step.ProgressInterval = 16;
    DefinePinBusList(kAddressBus, s.Pins->Address.data(), s.Pins->Address.size());
    DefinePinBusList(kDataBus, s.Pins->Data.data(), s.Pins->Data.size());
    Step.BlankValue = s.Maker->Blank;
    // The programmer reset leaves every socket pin driven low, the supply pins
    // included: released before any supply is switched.
    ReleasePins(1, SocketPinCount);
    PrepareSocket(1, vcc);
    SetVoltages(0, 0, 0, 0);
    ConnectGround(kOn);
    Link.DelayMsOp(100);
    ReleasePinBus(kDataBus, 0, s.DataTop);
    for (int i = 0; i < static_cast<int>(s.Control.size()) && s.Control[static_cast<size_t>(i)] != 0; ++i) {
        if (i == 0 && mode == ModeProgram && s.Maker->Maker == kMakerPhilips)
            SetPin(ControlPin(s, 0), PinHigh);
        SetPin(ControlPin(s, i), s.Control[static_cast<size_t>(i)] > 100 ? PinHigh : PinLow);
    }
    SwitchVcc(kOn, vcc);
    Link.DelayMsOp(1);
}

int FusePromVcc(const FusePromSetup& s, int mode)
{
    return mode == ModeProgram && s.Maker->ProgramsAtVccp ? Device.Vccp / 10 : Step.StepVcc;
}

int FusePromProgram()
{
    FusePromSetup s;
    if (!FusePromSetupOf(s))
        return -1;
    const PowerScope power(FusePromPowerDown, FusePromVcc(s, ModeProgram));
    FusePromPowerUp(s, ModeProgram, power.Vcc());
    return ProgramPass([&s](uint32_t address, bool) {
        WritePinBus(kAddressBus, 0, s.AddressTop, static_cast<int>(address));
        FusePromStrobe(s);
        ReleasePinBus(kDataBus, 0, s.DataTop);
        const int32_t already = FusePromReadData(s);
        if (FusePromBlow(s, already) != 1) {
            // The failure report shows what the part holds now.
            Step.ChipData = FusePromReadData(s);
            return -1;
        }
        FusePromStrobe(s);
        Step.ChipData = FusePromReadData(s);
        return Step.ChipData == Step.BufferData ? 1 : -1;
    });
}

int FusePromRun(int mode)
{
    FusePromSetup s;
    if (!FusePromSetupOf(s))
        return -1;
    // The blank state of these parts is not defined: refused before power-up.
    if (s.Maker->Maker == kMakerIct && mode == ModeBlankCheck) {
        RefuseStep(" This function not supported");
        LogMessage(" (blank is not defined)");
        return -1;
    }
    const PowerScope power(FusePromPowerDown, FusePromVcc(s, ModeRead));
    FusePromPowerUp(s, ModeRead, power.Vcc());
    return ReadPass(mode, [&s](uint32_t address, bool) {
        WritePinBus(kAddressBus, 0, s.AddressTop, static_cast<int>(address));
        FusePromStrobe(s);
        Step.ChipData = FusePromReadData(s);
    });
}

} // namespace

FusePromRoutine FusePromRoutineOf(int manufacturerIndex)
{
    return MakerOf(manufacturerIndex).Routine;
}

std::array<int32_t, 6> FusePromControlPins(int variant, int manufacturerIndex)
{
    if (variant < 0 || variant >= FusePromVariants)
        return {};
    std::array<int32_t, 6> control = FusePromPinTable[variant].Control;
    if (variant == 4) {
        const bool amd = manufacturerIndex == kMakerAmd;
        control[0] = amd ? 23 : 25;
        control[1] = amd ? 25 : 23;
    }
    return control;
}

const FamilyModule FusePromModule = {
    .Tag = "FuseProm",
    .Run = FusePromRun,
    .Program = FusePromProgram,
    .Erase = nullptr,
    .Secure = nullptr,
    .OptionName = nullptr,
    .Option = nullptr,
};

} // namespace velora
