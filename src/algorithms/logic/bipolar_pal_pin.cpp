// SPDX-License-Identifier: GPL-3.0-or-later
//
// The pin-bus bipolar PALs, driven pin by pin through the pin image:
// BipolarPal2048B, BipolarPal2560B and BipolarPal1280 (algorithms 276-278), a
// word of outputs per address; BipolarPal2048C (279), fuse by fuse;
// BipolarPal44Col (239) and BipolarPalTable (238, a 22V10-type part driven by a
// parameter table), whose output-enable and architecture planes are reached
// with socket pin 23 on its programming rail. Address and output lines are pin
// buses; a fuse blows when its output line is driven high while the select pin
// is raised and pin 25 pulses, and reads low afterwards (the modules invert,
// except for the parts that read uninverted). After the first good read a word
// gets an overprogramming pulse that grows with the pulses it needed.
//
// Pin 25 rests driven high and the address lines stay driven, so a pin that
// goes onto a supply rail is released first and driven again once the rail is
// off: no pin driver ever works against a supply. Every entry powers down
// through its power scope; a lost module ends any walk with -1.
#include "algorithms/common/frame.h"
#include "algorithms/logic/bipolar_pal.h"
#include "buffer/fuse_map.h"
#include "buffer/step_handlers.h"
#include "buffer/step_state.h"
#include "core/log.h"
#include "device/device_record.h"
#include "device/device_tables.h"
#include "link/link_state.h"
#include "link/pins.h"
#include "link/supply.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <iterator>

namespace velora {

namespace {

constexpr int kOn = 1;
constexpr int kOff = 0;
constexpr int kRestLevel = 50;
constexpr int kPulsePin = 25; // rests high; read strobe (low) and blow pulse (on its rail)
constexpr int kPlanePin = 23; // on its programming rail: the output-enable and architecture planes
constexpr int kAddressBus = 0;
constexpr int kOutputBus = 1;
constexpr int kSecureCommonPin = 15;
constexpr uint32_t kPulseLimitUs = 50000;

void DelayUs(uint32_t us)
{
    Link.DelayUsOp(us);
}

void DelayMs(uint32_t ms)
{
    Link.DelayMsOp(ms);
}

// Pulses are timed to the microsecond: the millisecond service would turn an
// overprogramming pulse of 1200 us into whole milliseconds.
void PulseWait(uint32_t us)
{
    Link.DelayUsOp(us);
}

int WalkResult(int result)
{
    return Link.LinkLost ? -1 : result;
}

// The Vcc of a power-up: the module's own programming level in mode 1.
int PinPalVcc(int mode, int programVcc)
{
    return mode == ModeProgram ? programVcc : Step.StepVcc;
}

// Pin 25 onto and off rail `channel` at `level` (0: the rail as it is).
void PulsePinOnRail(int channel, int level)
{
    SetPin(kPulsePin, PinRelease);
    if (level != 0)
        SwitchSupply(channel, kPulsePin, kOn, level);
    else
        SwitchVppPin(kPulsePin, kOn);
}

void PulsePinOffRail(int channel, int level)
{
    if (level != 0)
        SwitchSupply(channel, kPulsePin, kOff, level);
    else
        SwitchVppPin(kPulsePin, kOff);
    SetPin(kPulsePin, PinHigh);
}

// Pulse and verify a word: up to `tries` pulses of `width`, each followed by a
// read; after a match on pulse n one more of n x `overWidth` (of `overWidth`
// alone when `overScales` is false). Only the lines in `mask` are compared.
template <typename Pulse, typename Read>
int PinPalProgramWord(int tries, uint32_t width, uint32_t overWidth, uint32_t mask, Pulse&& pulse, Read&& read,
                      bool overScales = true)
{
    for (int n = 1; n <= tries && !Link.LinkLost; ++n) {
        pulse(width);
        if ((read() & mask) == (static_cast<uint32_t>(Step.BufferData) & mask)) {
            pulse(overScales ? overWidth * static_cast<uint32_t>(n) : overWidth);
            return 1;
        }
    }
    return -1;
}

// ---------------------------------------------------------------------------
// The word modules: 2048B, 2560B, 1280, 44Col, Table

struct WordPal {
    int FirstLine; // the output lines on the output bus
    int Lines;
    int SelectPin; // on supply 3 at the programming level while powered
    int Tries;
    uint32_t Width;
    uint32_t OverWidth;
    bool PulseEveryWord; // no read before the first pulse
    bool SupplyPulse;    // pin 25 pulses on supply 1 at the level (else on its Vpp switch)
    bool Uninverted;
};

struct WordSession {
    const WordPal& Member;
    int Level;
};

uint32_t WordRead(const WordSession& s)
{
    const WordPal& m = s.Member;
    SetPin(kPulsePin, PinLow);
    const auto word = static_cast<uint32_t>(ReadPinBus(kOutputBus, m.FirstLine, m.FirstLine + m.Lines - 1));
    SetPin(kPulsePin, PinHigh);
    Step.ChipData = static_cast<int32_t>(word);
    const uint32_t all = (1u << m.Lines) - 1;
    return m.Uninverted ? word : ~word & all;
}

void WordPulse(const WordSession& s, uint32_t width)
{
    const WordPal& m = s.Member;
    WritePinBus(kOutputBus, m.FirstLine, m.FirstLine + m.Lines - 1, Step.BufferData);
    PulsePinOnRail(DacVppOdd, m.SupplyPulse ? s.Level : 0);
    PulseWait(m.SupplyPulse ? width : std::min(width, kPulseLimitUs));
    PulsePinOffRail(DacVppOdd, m.SupplyPulse ? kRestLevel : 0);
    ReleasePinBus(kOutputBus, m.FirstLine, m.FirstLine + m.Lines - 1);
}

// A word that did not take: FailAddress at the first line that reads wrong
// rather than at the last fuse gathered.
void FailAtWrongLine(const BipolarPalAccess& a, uint32_t wrong)
{
    for (int line = 0; line < a.Lines; ++line)
        if ((wrong >> line) & 1) {
            Step.FailAddress = a.Fuse[static_cast<size_t>(line)];
            return;
        }
}

// One access in `mode`: program the word from the access's fuses, or read it and
// check them. A line carrying no fuse is neither blown nor compared.
int WordStep(const WordSession& s, const BipolarPalAccess& a, int mode, uint32_t driven = 0)
{
    const WordPal& m = s.Member;
    if (mode == ModeProgram) {
        uint32_t data = driven;
        uint32_t mask = driven;
        for (int line = 0; line < a.Lines; ++line)
            if (const uint32_t fuse = a.Fuse[static_cast<size_t>(line)]; fuse != BipolarPalNoFuse) {
                data |= TransferFuseBit(fuse, line, static_cast<uint32_t>(Step.ChipData), mode);
                mask |= 1u << line;
            }
        Step.BufferData = static_cast<int32_t>(data);
        if (!m.PulseEveryWord && (WordRead(s) & mask) == data)
            return 1;
        uint32_t read = 0;
        const int result = PinPalProgramWord(
            m.Tries, m.Width, m.OverWidth, mask, [&](uint32_t width) { WordPulse(s, width); },
            [&] { return read = WordRead(s); });
        if (result != 1)
            FailAtWrongLine(a, (read ^ data) & mask);
        return result;
    }
    const uint32_t word = WordRead(s);
    for (int line = 0; line < a.Lines; ++line)
        if (const uint32_t fuse = a.Fuse[static_cast<size_t>(line)]; fuse != BipolarPalNoFuse)
            TransferFuseBit(fuse, line, word, mode);
    return Step.ErrorFlag ? -1 : 1;
}

// The lines of an access that carry a fuse of the map.
uint32_t FuseLines(const BipolarPalAccess& a)
{
    uint32_t lines = 0;
    for (int line = 0; line < a.Lines; ++line)
        if (a.Fuse[static_cast<size_t>(line)] != BipolarPalNoFuse)
            lines |= 1u << line;
    return lines;
}

// The fuses of the access on the address lines that read blown.
uint32_t WordBlown(const WordSession& s, const BipolarPalAccess& a)
{
    return WordRead(s) & FuseLines(a);
}

// Secure of the word modules: `address`(access) puts an access on the address
// lines.
template <typename Address, typename Pulse>
int WordSecure(const WordSession& s, BipolarPalWalk walk, Address&& address, Pulse&& pulse)
{
    return BipolarPalCheckedSecure(
        walk,
        [&](const BipolarPalAccess& a) {
            address(a);
            return WordBlown(s, a);
        },
        pulse);
}

// Select pin off, then Vcc; ground and the programmer reset are left to the
// driver.
auto WordPowerScope(int select, int vcc, uint32_t waitUs)
{
    return PowerScope(
        [select, waitUs](int on) {
            SwitchSupply(DacVccOdd, select, kOff, kRestLevel);
            Link.DelayPulseUsOp(waitUs);
            SwitchVcc(kOff, on);
        },
        vcc);
}

// The power-up of the word modules: `rails` the four rail levels, `lowFirst`
// socket pins driven low before all are released.
void WordPowerUp(int vcc, const int (&rails)[4], int select, int level, uint32_t vccWaitUs,
                 std::initializer_list<int> lowFirst = {})
{
    Step.BlankValue = 0;
    Step.ErasedValue = 1;
    Step.ErrorFlag = 0;
    PrepareSocket(0, vcc);
    ConnectGround(kOn);
    SetVoltages(rails[0], rails[1], rails[2], rails[3]);
    DelayMs(100);
    for (const int pin : lowFirst)
        SetPin(pin, PinLow);
    ReleasePins(1, SocketPinCount);
    SetPin(kPulsePin, PinHigh);
    SwitchVcc(kOn, vcc);
    Link.DelayPulseUsOp(vccWaitUs);
    SwitchSupply(DacVccOdd, select, kOn, level);
}

// A security pulse: `pin` on supply 1 at `level` (0: its Vpp switch), pin 25 on
// its rail for `ms`.
void SecureWithPin25(int pin, int level, uint32_t ms)
{
    SetPin(pin, PinRelease);
    if (level != 0)
        SwitchSupply(DacVppOdd, pin, kOn, level);
    else
        SwitchVppPin(pin, kOn);
    PulsePinOnRail(DacVppOdd, 0);
    DelayMs(ms);
    PulsePinOffRail(DacVppOdd, 0);
    if (level != 0)
        SwitchSupply(DacVppOdd, pin, kOff, kRestLevel);
    else
        SwitchVppPin(pin, kOff);
}

// Row and column lines of the dense word modules.
int DenseWordWalk(int rows, int columns, int lines, const BipolarPalVisit& visit)
{
    BipolarPalAccess access;
    access.Lines = lines;
    const int plane = rows * columns;
    for (int row = 0; row < rows; ++row)
        for (int column = 0; column < columns; ++column) {
            access.Row = row;
            access.Column = column;
            for (int b = 0; b < lines; ++b)
                access.Fuse[static_cast<size_t>(b)] = static_cast<uint32_t>(b * plane + row * columns + column);
            if (const int result = visit(access); result != 1)
                return result;
        }
    return 1;
}

// ---------------------------------------------------------------------------
// BipolarPal2048B (276)

constexpr WordPal kBipolarPal2048B = {0, 8, 15, 19, 100, 400, false, true, false};
constexpr int kZeroRails[4] = {0, 0, 0, 0};

int BipolarPal2048BLevel()
{
    return Device.ManufacturerIndex == ManufacturerAmd ? 140 : 135;
}

auto BipolarPal2048BPowerUp(int mode)
{
    DefinePinBus(kAddressBus, 16, 17, 18, 19, 20, 21, 22, 23, 0);
    DefinePinBus(kOutputBus, 33, 32, 31, 30, 29, 28, 27, 26, 0);
    auto power = WordPowerScope(kBipolarPal2048B.SelectPin, PinPalVcc(mode, 50), 100);
    WordPowerUp(power.Vcc(), kZeroRails, kBipolarPal2048B.SelectPin, BipolarPal2048BLevel(), 10000);
    return power;
}

void BipolarPal2048BAddress(const BipolarPalAccess& a)
{
    WritePinBus(kAddressBus, 0, 2, a.Row);
    WritePinBus(kAddressBus, 3, 7, a.Column);
}

int BipolarPal2048BEntry(int mode)
{
    const auto power = BipolarPal2048BPowerUp(mode);
    const WordSession s{kBipolarPal2048B, BipolarPal2048BLevel()};
    return WalkResult(BipolarPal2048BWalk([&](const BipolarPalAccess& a) {
        BipolarPal2048BAddress(a);
        return WordStep(s, a, mode);
    }));
}

int BipolarPal2048BSecure()
{
    const auto power = BipolarPal2048BPowerUp(ModeProgram);
    const WordSession s{kBipolarPal2048B, BipolarPal2048BLevel()};
    return WordSecure(s, BipolarPal2048BWalk, BipolarPal2048BAddress,
                      [] { SecureWithPin25(17, BipolarPal2048BLevel(), 1); });
}

// ---------------------------------------------------------------------------
// BipolarPal2560B (277): the address lines by maker

constexpr WordPal kBipolarPal2560B = {1, 8, 13, 19, 100, 400, false, true, false};
constexpr int k2560BLevel = 135;
constexpr int k2560BRails[4] = {0, 135, 0, 0};
constexpr int kRowBus = 2;
constexpr int kColumnBus = 3;
constexpr int kModeSecure = 6;

auto BipolarPal2560BPowerUp(int mode)
{
    const bool amd = Device.ManufacturerIndex == ManufacturerAmd;
    DefinePinBus(kAddressBus, 14, 15, 16, 17, 18, 19, 20, 21, 22, 23, 0);
    DefinePinBus(kOutputBus, 35, 34, 33, 32, 31, 30, 29, 28, 27, 26, 0);
    DefinePinBus(kRowBus, 14, 16, 17, 0);
    DefinePinBus(kColumnBus, 18, 19, 20, 22, 23, 0);
    // Secure (mode 6) of a SAMSUNG part runs at the step's Vcc.
    int vcc = PinPalVcc(mode, 50);
    if (amd)
        vcc = mode == kModeSecure ? 60 : 55;
    auto power = WordPowerScope(kBipolarPal2560B.SelectPin, vcc, 100);
    if (amd)
        WordPowerUp(vcc, k2560BRails, kBipolarPal2560B.SelectPin, k2560BLevel, 10000, {35, 26});
    else
        WordPowerUp(vcc, k2560BRails, kBipolarPal2560B.SelectPin, k2560BLevel, 10000);
    return power;
}

constexpr int k2560BColumns = 40;
constexpr int kAmdColumnLines = 5;

// The address wiring of the maker, checked before power-up: the AMD wiring has
// five column lines, too few for the part's 40 columns (columns 32-39 would
// land on 0-7), and a part of any other maker has no address wiring at all.
bool BipolarPal2560BWired()
{
    const int maker = Device.ManufacturerIndex;
    if (maker == ManufacturerSamsung)
        return true;
    if (maker == ManufacturerAmd) {
        if (k2560BColumns <= 1 << kAmdColumnLines)
            return true;
        RefuseStep(" The AMD wiring drives %d column lines, too few for %d columns", kAmdColumnLines, k2560BColumns);
        return false;
    }
    RefuseStep(" Manufacturer %d has no address wiring in this algorithm", maker);
    return false;
}

void BipolarPal2560BAddress(const BipolarPalAccess& a)
{
    if (Device.ManufacturerIndex == ManufacturerSamsung) {
        WritePinBus(kAddressBus, 0, 2, a.Row);
        WritePinBus(kAddressBus, 3, 9, a.Column);
    } else {
        WritePinBus(kRowBus, 0, 2, a.Row);
        WritePinBus(kColumnBus, 0, kAmdColumnLines - 1, a.Column);
    }
}

int BipolarPal2560BEntry(int mode)
{
    if (!BipolarPal2560BWired())
        return -1;
    const auto power = BipolarPal2560BPowerUp(mode);
    const WordSession s{kBipolarPal2560B, k2560BLevel};
    return WalkResult(BipolarPal2560BWalk([&](const BipolarPalAccess& a) {
        BipolarPal2560BAddress(a);
        return WordStep(s, a, mode);
    }));
}

int BipolarPal2560BSecure()
{
    if (!BipolarPal2560BWired())
        return -1;
    const auto power = BipolarPal2560BPowerUp(kModeSecure);
    const WordSession s{kBipolarPal2560B, k2560BLevel};
    return WordSecure(s, BipolarPal2560BWalk, BipolarPal2560BAddress, [] {
        if (Device.ManufacturerIndex == ManufacturerSamsung) {
            SecureWithPin25(kSecureCommonPin, k2560BLevel, 1);
        } else {
            SetPin(16, PinRelease);
            SwitchVppPin(16, kOn);
            DelayMs(50);
            SwitchVppPin(16, kOff);
        }
    });
}

// ---------------------------------------------------------------------------
// BipolarPal1280 (278)

constexpr WordPal kBipolarPal1280 = {0, 10, 13, 19, 100, 400, false, true, false};
constexpr int k1280Level = 135;

auto BipolarPal1280PowerUp(int mode)
{
    DefinePinBus(kAddressBus, 14, 15, 16, 17, 18, 19, 20, 21, 22, 23, 0);
    DefinePinBus(kOutputBus, 35, 34, 33, 32, 31, 30, 29, 28, 27, 26, 0);
    auto power = WordPowerScope(kBipolarPal1280.SelectPin, PinPalVcc(mode, 50), 100);
    WordPowerUp(power.Vcc(), kZeroRails, kBipolarPal1280.SelectPin, k1280Level, 10000);
    return power;
}

void BipolarPal1280Address(const BipolarPalAccess& a)
{
    WritePinBus(kAddressBus, 0, 5, a.Column);
    WritePinBus(kAddressBus, 6, 7, a.Row);
}

int BipolarPal1280Entry(int mode)
{
    const auto power = BipolarPal1280PowerUp(mode);
    const WordSession s{kBipolarPal1280, k1280Level};
    return WalkResult(BipolarPal1280Walk([&](const BipolarPalAccess& a) {
        BipolarPal1280Address(a);
        return WordStep(s, a, mode);
    }));
}

int BipolarPal1280Secure()
{
    const auto power = BipolarPal1280PowerUp(ModeProgram);
    const WordSession s{kBipolarPal1280, k1280Level};
    return WordSecure(s, BipolarPal1280Walk, BipolarPal1280Address,
                      [] { SecureWithPin25(kSecureCommonPin, k1280Level, 1); });
}

// ---------------------------------------------------------------------------
// BipolarPal44Col (239) and BipolarPalTable (238): bus 0 lines 0-5 the column,
// 6-9 the row; line 9 is pin 23, which the planes off the array put on its
// programming rail.

void PlanePinOnRail(bool on)
{
    if (on) {
        SetPin(kPlanePin, PinRelease);
        SwitchVppPin(kPlanePin, kOn);
    } else {
        SwitchVppPin(kPlanePin, kOff);
        SetPin(kPlanePin, PinHigh);
    }
}

// The row lines; with pin 23 on its rail the row's bit 3 is that pin's.
void PlaneAddress(int row, int column, bool onRail)
{
    WritePinBus(kAddressBus, 0, 5, column);
    if (onRail)
        WritePinBus(kAddressBus, 6, 8, row);
    else
        WritePinBus(kAddressBus, 6, 9, row);
}

// `ascending`: the output bus runs from pin 26 up (BipolarPalTable), else from
// pin 35 down.
auto PlanePowerUp(int mode, int programVcc, int level, bool ascending)
{
    DefinePinBus(kAddressBus, 14, 15, 16, 17, 18, 19, 20, 21, 22, 23, 0);
    if (ascending)
        DefinePinBus(kOutputBus, 26, 27, 28, 29, 30, 31, 32, 33, 34, 35, 0);
    else
        DefinePinBus(kOutputBus, 35, 34, 33, 32, 31, 30, 29, 28, 27, 26, 0);
    auto power = WordPowerScope(13, PinPalVcc(mode, programVcc), 25000);
    const int rails[4] = {level, 0, 0, 0};
    WordPowerUp(power.Vcc(), rails, 13, level, 25000);
    DelayUs(100);
    return power;
}

// Secure of both: pins 15 and 25 on their rails for `ms`.
void PlaneSecure(uint32_t ms)
{
    SetPin(kSecureCommonPin, PinRelease);
    SwitchVppPin(kSecureCommonPin, kOn);
    PulsePinOnRail(DacVppOdd, 0);
    DelayMs(ms);
    PulsePinOffRail(DacVppOdd, 0);
    SwitchVppPin(kSecureCommonPin, kOff);
}

int BipolarPal44ColLevel()
{
    return Device.Variant == 0 ? 135 : 125;
}

constexpr WordPal kBipolarPal44Col = {0, 10, 13, 4, 400, 400, true, false, false};
constexpr int k44ColForty = 2; // the Variant with 40 columns and Col40Map

// Col40Map: with 40 columns, column c goes out as c + 4 when c mod 4 is 0 or 1.
int Col40Map(int column)
{
    return column % 4 < 2 ? column + 4 : column;
}

int BipolarPal44ColEntry(int mode)
{
    const int level = BipolarPal44ColLevel();
    const auto power = PlanePowerUp(mode, 50, level, false);
    const WordSession s{kBipolarPal44Col, level};
    const bool forty = Device.Variant == k44ColForty;
    bool onRail = false;
    const int result = BipolarPal44ColWalk([&](const BipolarPalAccess& a) {
        if (a.Plane != 0 && !onRail) {
            onRail = true;
            PlanePinOnRail(true);
        }
        PlaneAddress(a.Row, forty ? Col40Map(a.Column) : a.Column, onRail);
        return WordStep(s, a, mode);
    });
    if (onRail)
        PlanePinOnRail(false);
    return WalkResult(result);
}

// The product terms (plane 0, off the programming rail) show whether the part
// is secured; the planes reached with pin 23 on its rail are not read for it.
template <typename Address>
int PlaneSecureChecked(const WordSession& s, BipolarPalWalk walk, Address&& address, uint32_t ms)
{
    return BipolarPalCheckedSecure(
        walk,
        [&](const BipolarPalAccess& a) -> uint32_t {
            if (a.Plane != 0)
                return 0;
            address(a);
            return WordBlown(s, a);
        },
        [ms] { PlaneSecure(ms); });
}

int BipolarPal44ColSecure()
{
    const int level = BipolarPal44ColLevel();
    const auto power = PlanePowerUp(ModeProgram, 50, level, false);
    const WordSession s{kBipolarPal44Col, level};
    const bool forty = Device.Variant == k44ColForty;
    return PlaneSecureChecked(
        s, BipolarPal44ColWalk,
        [&](const BipolarPalAccess& a) { PlaneAddress(a.Row, forty ? Col40Map(a.Column) : a.Column, false); }, 50);
}

struct PalTableRow {
    int PulseLimit;
    int Level;
    int ProgramVcc;
    uint32_t SecureMs;
    uint32_t Width;
    uint32_t OverFactor;
};

// clang-format off
constexpr PalTableRow PalTableParams[6] = {
    // limit level Vcc secure width factor
    {10, 135, 50, 1,  1000, 3},
    {5,  135, 50, 1,  400,  3},
    {5,  125, 50, 1,  400,  3},
    {20, 135, 50, 1,  100,  4},
    {10, 135, 50, 50, 1000, 4},
    {10, 135, 50, 50, 1000, 4},
};
// clang-format on
constexpr int PalTableTermRows[10] = {8, 10, 12, 14, 16, 16, 14, 12, 10, 8};
constexpr uint32_t PalTableTermBase[10] = {88, 484, 968, 1540, 2200, 2948, 3696, 4356, 4928, 5412};
constexpr uint32_t PalTableOeBase[10] = {44, 440, 924, 1496, 2156, 2904, 3652, 4312, 4884, 5368};
constexpr int kPalTableColumns = 44;
constexpr int kPalTableDrivenPlane = 6; // Variant 5: data line 7 driven, nothing checked
constexpr int kPalTableDrivenVariant = 5;

const PalTableRow* PalTableRowOf()
{
    if (static_cast<size_t>(Device.Variant) >= std::size(PalTableParams)) {
        RefuseStep(" Variant %d is not known to this algorithm", Device.Variant);
        return nullptr;
    }
    return &PalTableParams[Device.Variant];
}

WordPal PalTableMember(const PalTableRow& row)
{
    return {0, 10, 13, row.PulseLimit - 1, row.Width, row.Width * row.OverFactor, true, false, Device.ReadsUninverted};
}

int BipolarPalTableEntry(int mode)
{
    const PalTableRow* row = PalTableRowOf();
    if (!row)
        return -1;
    const auto power = PlanePowerUp(mode, row->ProgramVcc, row->Level, true);
    const WordPal member = PalTableMember(*row);
    const WordSession s{member, row->Level};
    return WalkResult(BipolarPalTableWalk([&](const BipolarPalAccess& a) {
        const bool onRail = a.Plane != 0 && a.Plane != 4;
        if (onRail)
            PlanePinOnRail(true);
        PlaneAddress(a.Row, a.Column, onRail);
        int result = 1;
        if (a.Plane == kPalTableDrivenPlane)
            result = mode == ModeProgram ? WordStep(s, a, mode, 1u << 7) : (WordRead(s), 1);
        else
            result = WordStep(s, a, mode);
        if (onRail)
            PlanePinOnRail(false);
        return result;
    }));
}

int BipolarPalTableSecure()
{
    const PalTableRow* row = PalTableRowOf();
    if (!row)
        return -1;
    const auto power = PlanePowerUp(ModeProgram, row->ProgramVcc, row->Level, true);
    const WordPal member = PalTableMember(*row);
    const WordSession s{member, row->Level};
    return PlaneSecureChecked(
        s, BipolarPalTableWalk, [](const BipolarPalAccess& a) { PlaneAddress(a.Row, a.Column, false); }, row->SecureMs);
}

// ---------------------------------------------------------------------------
// BipolarPal2048C (279): fuse by fuse, every fuse pulsed

constexpr int k2048CRowBus = 0;
constexpr int k2048CColumnBus = 1;
constexpr int k2048COutputBus = 2;
constexpr int k2048CTries = 24;
constexpr uint32_t k2048CWidth = 1000;
constexpr uint32_t k2048COverWidth = 3000;
constexpr int k2048CReadPin = 15;

auto BipolarPal2048CPowerUp(int mode)
{
    Step.BlankValue = 0;
    DefinePinBus(k2048CRowBus, 16, 17, 18, 0);
    DefinePinBus(k2048CColumnBus, 19, 20, 21, 22, 23, 0);
    DefinePinBus(k2048COutputBus, 33, 32, 31, 30, 29, 28, 27, 26, 0);
    PowerScope power([](int vcc) { SwitchVcc(kOff, vcc); }, PinPalVcc(mode, 50));
    PrepareSocket(0, power.Vcc());
    SetVoltages(130, 0, 0, 0);
    ConnectGround(kOn);
    DelayMs(100);
    ReleasePins(1, SocketPinCount);
    SwitchVcc(kOn, power.Vcc());
    DelayMs(1);
    return power;
}

void BipolarPal2048CPulse(uint32_t width)
{
    WritePinBus(k2048COutputBus, 0, 7, 0);
    DelayUs(100);
    SwitchVppPin(kPulsePin, kOn);
    WritePinBus(k2048COutputBus, 0, 7, Step.BufferData);
    PulseWait(width);
    SwitchVppPin(kPulsePin, kOff);
    ReleasePinBus(k2048COutputBus, 0, 7);
}

uint32_t BipolarPal2048CRead()
{
    SwitchVppPin(k2048CReadPin, kOn);
    const auto word = static_cast<uint32_t>(ReadPinBus(k2048COutputBus, 0, 7));
    SwitchVppPin(k2048CReadPin, kOff);
    Step.ChipData = static_cast<int32_t>(~word & 0xFF);
    return ~word & 0xFF;
}

void BipolarPal2048CAddress(int row, int column)
{
    WritePinBus(k2048CRowBus, 0, 2, row);
    WritePinBus(k2048CColumnBus, 0, 4, column);
}

int BipolarPal2048CEntry(int mode)
{
    const auto power = BipolarPal2048CPowerUp(mode);
    return WalkResult(BipolarPal2048CWalk([&](const BipolarPalAccess& a) {
        const uint32_t fuse = a.Fuse[0];
        const int b = a.Output;
        BipolarPal2048CAddress(a.Row, a.Column);
        ReportProgressUntested(fuse);
        if (mode != ModeProgram) {
            BipolarPal2048CRead();
            return CheckReadBit(fuse, b, static_cast<uint32_t>(Step.ChipData), mode);
        }
        Step.FailAddress = fuse;
        Step.BufferData = GetBufferBit(fuse) << b;
        // One overprogramming pulse of 3000 us after the match, however many
        // pulses the fuse took.
        return PinPalProgramWord(k2048CTries, k2048CWidth, k2048COverWidth, 1u << b, BipolarPal2048CPulse,
                                 BipolarPal2048CRead, false);
    }));
}

// A fuse that read blown before the pulse must read intact after it; the
// entry powers down like every other.
int BipolarPal2048CSecure()
{
    const auto power = BipolarPal2048CPowerUp(ModeProgram);
    return BipolarPalCheckedSecure(
        BipolarPal2048CWalk,
        [](const BipolarPalAccess& a) {
            BipolarPal2048CAddress(a.Row, a.Column);
            return BipolarPal2048CRead() & 1u << a.Output;
        },
        [] {
            BipolarPal2048CAddress(5, 20);
            SwitchVppPin(k2048CReadPin, kOn);
            SwitchVppPin(kPulsePin, kOn);
            DelayMs(75);
            SwitchVppPin(kPulsePin, kOff);
            SwitchVppPin(k2048CReadPin, kOff);
        });
}

// ---------------------------------------------------------------------------
// Entries: Run and Program share each module's walk; Program runs it in mode 1.

template <int (*Entry)(int mode)>
int ProgramOf()
{
    return Entry(ModeProgram);
}

} // namespace

int BipolarPal2048BWalk(const BipolarPalVisit& visit)
{
    return DenseWordWalk(8, 32, 8, visit);
}

int BipolarPal2560BWalk(const BipolarPalVisit& visit)
{
    return DenseWordWalk(8, 40, 8, visit);
}

int BipolarPal1280Walk(const BipolarPalVisit& visit)
{
    return DenseWordWalk(4, 40, 10, visit);
}

int BipolarPal2048CWalk(const BipolarPalVisit& visit)
{
    BipolarPalAccess access;
    access.Lines = 1;
    for (int b = 0; b < 8; ++b)
        for (int row = 0; row < 8; ++row)
            for (int column = 0; column < 32; ++column) {
                access.Row = row;
                access.Column = column;
                access.Output = b;
                access.Fuse[0] = static_cast<uint32_t>(b * 256 + row * 32 + column);
                if (const int result = visit(access); result != 1)
                    return result;
            }
    return 1;
}

// Plane 0 the product-term rows, 1 the output-enable row (row 15), 2 the
// architecture fuses at column 63.
int BipolarPal44ColWalk(const BipolarPalVisit& visit)
{
    const bool forty = Device.Variant == k44ColForty;
    const int columns = forty ? 40 : 44;
    const int rows = forty ? 7 : 8;
    const uint32_t perOutput = forty ? 320 : 396;
    BipolarPalAccess access;
    access.Lines = 10;
    for (int row = 0; row < rows; ++row)
        for (int column = 0; column < columns; ++column) {
            access = {row, column, 0, 0, 10, {}};
            for (uint32_t b = 0; b < 10; ++b)
                access.Fuse[b] = b * perOutput + static_cast<uint32_t>(forty ? (7 - row) * 40 : (row + 1) * 44) +
                                 static_cast<uint32_t>(column);
            if (const int result = visit(access); result != 1)
                return result;
        }
    for (int column = 0; column < columns; ++column) {
        access = {15, column, 1, 0, 10, {}};
        for (uint32_t b = 0; b < 10; ++b)
            access.Fuse[b] = b * perOutput + static_cast<uint32_t>(column);
        if (const int result = visit(access); result != 1)
            return result;
    }
    for (int row = 0; row <= (forty ? 0 : 4); row += 2) {
        access = {row, 63, 2, 0, 10, {}};
        for (uint32_t b = 0; b < 10; ++b)
            access.Fuse[b] = forty ? 3200 + b : 3960 + 3 * b + static_cast<uint32_t>(row / 2);
        if (const int result = visit(access); result != 1)
            return result;
    }
    return 1;
}

// Output b on data line 9 - b. Planes: 0 product terms, 1 output enables, 2 and
// 3 the architecture fuses, 4 the reset and preset rows, 6 the driven line of
// Variant 5.
int BipolarPalTableWalk(const BipolarPalVisit& visit)
{
    const PalTableRow* params = PalTableRowOf();
    if (!params)
        return -1;
    BipolarPalAccess access;
    const auto run = [&](int row, int column, int plane, auto&& fuseOf) {
        access = {row, column, plane, 0, 10, {}};
        for (int b = 0; b < 10; ++b)
            access.Fuse[static_cast<size_t>(9 - b)] = fuseOf(b);
        return visit(access);
    };
    for (int row = 0; row < 16; ++row)
        for (int column = 0; column < kPalTableColumns; ++column)
            if (const int result = run(row, column, 0,
                                       [&](int b) {
                                           return row < PalTableTermRows[b]
                                                      ? PalTableTermBase[b] + static_cast<uint32_t>(row * 44 + column)
                                                      : BipolarPalNoFuse;
                                       });
                result != 1)
                return result;
    for (int column = 0; column < kPalTableColumns; ++column)
        if (const int result =
                run(7, column, 1, [&](int b) { return PalTableOeBase[b] + static_cast<uint32_t>(column); });
            result != 1)
            return result;
    const int maker = Device.ManufacturerIndex;
    const int architectureColumn = maker == ManufacturerSamsung || maker == ManufacturerCypress ? 0 : 63;
    for (int s = 0; s < 2; ++s)
        if (const int result =
                run(2 * s, architectureColumn, 2 + s, [&](int b) { return static_cast<uint32_t>(5808 + 2 * b + s); });
            result != 1)
            return result;
    for (int column = 0; column < kPalTableColumns; ++column)
        if (const int result = run(15, column, 4,
                                   [&](int b) {
                                       const int line = 9 - b;
                                       if (line == 6)
                                           return static_cast<uint32_t>(column);
                                       if (line == 3)
                                           return 5764 + static_cast<uint32_t>(column);
                                       return BipolarPalNoFuse;
                                   });
            result != 1)
            return result;
    if (Device.Variant == kPalTableDrivenVariant)
        return run(6, 63, kPalTableDrivenPlane, [](int) { return BipolarPalNoFuse; });
    return 1;
}

const FamilyModule BipolarPal2048BFamily = {
    .Tag = "BipolarPal2048B",
    .Run = BipolarPal2048BEntry,
    .Program = ProgramOf<BipolarPal2048BEntry>,
    .Erase = nullptr,
    .Secure = BipolarPal2048BSecure,
    .OptionName = nullptr,
    .Option = nullptr,
};
const FamilyModule BipolarPal2560BFamily = {
    .Tag = "BipolarPal2560B",
    .Run = BipolarPal2560BEntry,
    .Program = ProgramOf<BipolarPal2560BEntry>,
    .Erase = nullptr,
    .Secure = BipolarPal2560BSecure,
    .OptionName = nullptr,
    .Option = nullptr,
};
const FamilyModule BipolarPal1280Family = {
    .Tag = "BipolarPal1280",
    .Run = BipolarPal1280Entry,
    .Program = ProgramOf<BipolarPal1280Entry>,
    .Erase = nullptr,
    .Secure = BipolarPal1280Secure,
    .OptionName = nullptr,
    .Option = nullptr,
};
const FamilyModule BipolarPal2048CFamily = {
    .Tag = "BipolarPal2048C",
    .Run = BipolarPal2048CEntry,
    .Program = ProgramOf<BipolarPal2048CEntry>,
    .Erase = nullptr,
    .Secure = BipolarPal2048CSecure,
    .OptionName = nullptr,
    .Option = nullptr,
};
const FamilyModule BipolarPal44ColFamily = {
    .Tag = "BipolarPal44Col",
    .Run = BipolarPal44ColEntry,
    .Program = ProgramOf<BipolarPal44ColEntry>,
    .Erase = nullptr,
    .Secure = BipolarPal44ColSecure,
    .OptionName = nullptr,
    .Option = nullptr,
};
const FamilyModule BipolarPalTableFamily = {
    .Tag = "BipolarPalTable",
    .Run = BipolarPalTableEntry,
    .Program = ProgramOf<BipolarPalTableEntry>,
    .Erase = nullptr,
    .Secure = BipolarPalTableSecure,
    .OptionName = nullptr,
    .Option = nullptr,
};

} // namespace velora
