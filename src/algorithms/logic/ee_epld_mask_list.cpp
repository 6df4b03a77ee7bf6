// SPDX-License-Identifier: GPL-3.0-or-later
//
// EeEpldMaskList (algorithm 253): an electrically erasable EPLD whose locations
// are listed, with a mask per group, in a text block of the device library
// (291 for Variant 0, 80 for Variant 1). After the tokens "Version" "1.00" come
// the items: "MASK", a token, the mask, two tokens and an address; or an address
// alone, which keeps the mask. Mask and address tokens are hexadecimal with one
// separator character after them. The fuses are numbered from 0 in list order,
// one per set mask bit of each location, lower bits first.
//
// Every power-up reads the identification (manufacturer, product and, except
// for an erase, the security code) and refuses a chip that does not match.
// Without its text block, or with one that lists no location (no "Version"
// "1.00" pair, or nothing after it), the module refuses to run before it powers
// the socket, naming the block, rather than walk an empty list and report
// success. A walk also stops before a fuse number past the fuse map's window.
//
// The walks report progress: the read walks at every fuse they check, the
// programming walk once a location (its bits go in with one strobe). A pass
// starts the bar from the count of those reports, so it moves over the program
// and verify walks of a program pass together; a break, or a module that no
// longer answers, ends the walk at the next report and its pass, never tried
// again. An erase cycle under way is finished first: only its blank check
// stops.
#include "algorithms/logic/ee_epld_mask_list.h"

#include "algorithms/common/frame.h"
#include "buffer/buffer_helpers.h"
#include "buffer/fuse_map.h"
#include "buffer/step_handlers.h"
#include "buffer/step_state.h"
#include "core/entry_types.h"
#include "device/device_record.h"
#include "device/device_tables.h"
#include "device/library.h"
#include "link/link_state.h"
#include "link/registers.h"
#include "link/supply.h"

#include <bit>
#include <cstring>
#include <string_view>

namespace velora {

namespace {

/// The registers of the "epld" image classes, as EpldWide uses them.
struct MaskListRegisters {
    static constexpr int AddressLow = 0;
    static constexpr int AddressHigh = 1;
    static constexpr int ModeCode = 2;
    static constexpr int Strobes = 4;
    static constexpr int Engine = 5;
    static constexpr int Data = 9;
};
using Reg = MaskListRegisters;

constexpr int kTextBlocks[2] = {291, 80};
constexpr int kCodeProgram = 12;
constexpr int kCodeErase = 13;
constexpr int kModeErase = 5;
constexpr int kVcc = 52;
constexpr int kProgramLevel = 110;
constexpr int kEraseLevel = 120;
constexpr int kAfterProgram = 70;
constexpr int kReadLevel = 66;
constexpr int kBlankReadLevel = 35;
constexpr int kPackagePins = 44;
constexpr uint32_t kWindowFuses = 8u * 0x10000u;
constexpr size_t kTokenBytes = 64;

// Identification locations, compared manufacturer, product, security; bits 7-6
// (security: bit 6) of each give the next result bits, least significant first.
constexpr uint32_t kManufacturerAt[4] = {0x28E, 0x24E, 0x20E, 0x1CE};
constexpr uint32_t kProductAt[4] = {0x18E, 0x14E, 0x10E, 0xCE};
constexpr uint32_t kSecurityAt[5] = {0x60, 0x163, 0x883, 0x2163, 0x2883};
constexpr uint32_t kManufacturerCode = 0xC9;
constexpr uint32_t kProductCode = 0x22;
constexpr uint32_t kUnsecured = 0x1F;

struct MaskListState {
    int VppPin = 1;
    uint32_t TextPos = 0;
    uint32_t TextLength = 0;
    uint32_t Mask = 0;
    uint32_t Manufacturer = 0;
    uint32_t Product = 0;
    uint32_t Security = 0;
    // What the open block lists: the progress reports of the walks.
    uint32_t Locations = 0;
    uint32_t Fuses = 0;
};

MaskListState EeEpldMaskListState;

MaskListState& State()
{
    return EeEpldMaskListState;
}

void SetAddress(uint32_t address)
{
    WriteReg(Reg::AddressLow, static_cast<int>(address & 0xFF));
    WriteReg(Reg::AddressHigh, static_cast<int>((address >> 8) & 0xFF));
}

uint32_t ReadLocation()
{
    return static_cast<uint32_t>(ReadReg(Reg::Data));
}

void Strobe(uint32_t us)
{
    WriteReg(Reg::Strobes, 6);
    Link.DelayPulseUsOp(us);
    WriteReg(Reg::Strobes, 7);
}

void ProgramLocation(uint32_t mask, uint32_t us)
{
    WriteReg(Reg::Data, static_cast<int>((~mask | static_cast<uint32_t>(Step.BufferData)) & 0xFF));
    WriteReg(Reg::Engine, 1);
    Strobe(us);
    WriteReg(Reg::Engine, 3);
}

void VppPulse()
{
    WriteReg(Reg::Strobes, 4);
    WriteReg(Reg::Strobes, 7);
    SetVoltage(DacVppOdd, 113);
    Link.DelayUsOp(200);
    SetVoltage(DacVppOdd, kVcc);
    Link.DelayUsOp(500);
    WriteReg(Reg::Strobes, 4);
    WriteReg(Reg::Strobes, 0);
}

void EnterMode(int code)
{
    WriteReg(Reg::Strobes, 0);
    WriteReg(Reg::ModeCode, code);
    WriteReg(Reg::Strobes, 8);
    WriteReg(Reg::Strobes, 0);
    WriteReg(Reg::ModeCode, 0);
    WriteReg(Reg::Strobes, 4);
    WriteReg(Reg::Strobes, 7);
    WriteReg(Reg::Engine, 3);
}

uint32_t Gather(std::span<const uint32_t> locations, uint32_t mask, int bits)
{
    uint32_t code = 0;
    for (size_t k = 0; k < locations.size(); ++k) {
        SetAddress(locations[k]);
        const uint32_t v = ReadLocation();
        const uint32_t field = bits == 2 ? (v >> 6) & 3 : (v >> 6) & 1;
        code |= (field & mask) << (bits * static_cast<int>(k));
    }
    return code;
}

void ReadIds()
{
    MaskListState& s = State();
    s.Manufacturer = Gather(kManufacturerAt, 3, 2);
    s.Product = Gather(kProductAt, 3, 2);
    s.Security = Gather(kSecurityAt, 1, 1);
}

void PowerDown()
{
    WriteReg(Reg::Engine, 7);
    SetVoltage(DacVppOdd, kVcc);
    SwitchVppPin(State().VppPin, 0);
    WriteReg(Reg::Strobes, 4);
    Link.DelayUsOp(100);
    WriteReg(Reg::Engine, 6);
    SwitchVcc(0, 20);
    WriteReg(Reg::ModeCode, 0);
    WriteReg(Reg::Strobes, 0);
    WriteReg(Reg::Engine, 0);
}

auto Scope()
{
    return PowerScope([](int) { PowerDown(); }, kVcc);
}
using Power = decltype(Scope());

bool CountListed();

/// MaskListPowerUp: -1 (after the power-down, before the socket is powered) for
/// a missing text block or one that lists no location to walk, and for a
/// refused identification.
int PowerUp(Power& power, int mode)
{
    MaskListState& s = State();
    if (Device.Variant >= std::size(kTextBlocks)) {
        RefuseStep(" Variant %d is not known to this algorithm", Device.Variant);
        power.Down();
        return -1;
    }
    const int block = kTextBlocks[Device.Variant];
    s.TextLength = OpenLibrarySection(block);
    if (s.TextLength == 0) {
        RefuseStep(" Library block %d is missing", block);
        power.Down();
        return -1;
    }
    if (!CountListed()) {
        RefuseStep(" Library block %d lists no location", block);
        power.Down();
        return -1;
    }
    if (PackagePinCount(Device.PackageIndex) == kPackagePins) {
        s.VppPin = 43;
        for (int pin : {7, 8, 18, 19, 29, 41, 42, 45})
            SwitchGroundPin(pin, 1);
    } else {
        s.VppPin = 1;
    }
    PrepareSocket(0, kVcc);
    SetVoltages(kVcc, 0, 0, 0);
    ConnectGround(1);
    Link.DelayMsOp(100);
    WriteReg(Reg::Engine, 6);
    WriteReg(Reg::Strobes, 0);
    WriteReg(Reg::ModeCode, 0);
    SwitchVcc(1, kVcc);
    WriteReg(Reg::Engine, 7);
    SwitchVppPin(s.VppPin, 1);
    Link.DelayUsOp(100);
    VppPulse();
    EnterMode(kCodeProgram);
    WriteReg(Reg::Strobes, 5);
    ReadIds();
    WriteReg(Reg::Strobes, 7);

    const char* refusal = s.Manufacturer != kManufacturerCode              ? " Manufacturer's Code Error!"
                          : s.Product != kProductCode                      ? " Product Code Error!"
                          : mode != kModeErase && s.Security != kUnsecured ? " Device Secured!"
                                                                           : nullptr;
    if (refusal != nullptr) {
        FailWithoutUnit("%s", refusal);
        power.Down();
        return -1;
    }
    return 1;
}

/// The next token into `token`; false when the block ends before one starts.
bool NextToken(char (&token)[kTokenBytes])
{
    MaskListState& s = State();
    if (s.TextPos >= s.TextLength)
        return false;
    token[0] = '\0';
    s.TextPos = LibraryToken(s.TextPos, token, sizeof token);
    return token[0] != '\0';
}

/// A mask or address token: the hexadecimal number before its last character.
uint32_t TokenValue(const char* token)
{
    const size_t n = std::strlen(token);
    return ParseHexText(std::string_view(token, n > 0 ? n - 1 : 0));
}

/// MaskListParse: the next item's address (and mask, in s.Mask); false when the
/// list has no more.
bool Parse(uint32_t* address)
{
    MaskListState& s = State();
    char token[kTokenBytes];
    if (s.TextPos == 0) {
        bool version = false;
        while (NextToken(token)) {
            if (version && std::strcmp(token, "1.00") == 0)
                break;
            version = std::strcmp(token, "Version") == 0;
        }
        if (s.TextPos >= s.TextLength)
            return false;
    }
    if (!NextToken(token))
        return false;
    if (std::strcmp(token, "MASK") == 0) {
        char skipped[kTokenBytes];
        char mask[kTokenBytes];
        if (!NextToken(skipped) || !NextToken(mask) || !NextToken(skipped) || !NextToken(skipped) || !NextToken(token))
            return false;
        s.Mask = TokenValue(mask);
    }
    *address = TokenValue(token) & 0xFFFF;
    return true;
}

/// Calls `each(address, fuse, count)` for every location of the list in
/// order, with the item's mask in s.Mask, `fuse` its first fuse number and
/// `count` the fuses its mask carries. -1 when `each` returns anything but 1
/// or the location's fuses would pass the fuse map's window, else 1.
template <typename Each>
int ForEachLocation(Each&& each)
{
    MaskListState& s = State();
    s.TextPos = 0;
    uint32_t fuse = 0;
    uint32_t address = 0;
    while (Parse(&address)) {
        if (s.TextPos >= s.TextLength)
            break;
        const auto count = static_cast<uint32_t>(std::popcount(s.Mask & 0xFFu));
        if (fuse + count > kWindowFuses || each(address, fuse, count) != 1)
            return -1;
        fuse += count;
    }
    return 1;
}

/// Counts the locations and fuses of the open text block as the walks parse
/// it; false when it yields no location to walk: a block without the "Version"
/// "1.00" pair, or with nothing after it, would let every entry report success
/// with no location touched.
bool CountListed()
{
    MaskListState& s = State();
    const uint32_t mask = s.Mask;
    s.Locations = 0;
    s.Fuses = 0;
    ForEachLocation([&s](uint32_t, uint32_t, uint32_t count) {
        ++s.Locations;
        s.Fuses += count;
        return 1;
    });
    s.TextPos = 0;
    s.Mask = mask;
    return s.Locations != 0;
}

/// One report per location of a programming walk, one per fuse of a read walk.
uint32_t WalkReports(int mode)
{
    return mode == ModeProgram ? State().Locations : State().Fuses;
}

int Walk(int mode)
{
    return ForEachLocation([mode](uint32_t address, uint32_t fuse, uint32_t) {
        const uint32_t mask = State().Mask;
        Step.FailAddress = fuse;
        if (mode == ModeProgram) {
            if (ReportProgress(fuse) != 1)
                return -1;
            SetAddress(address);
            uint32_t data = 0;
            for (int b = 0; b < 8; ++b)
                if ((mask >> b) & 1)
                    data |= GetBufferBitShifted(fuse++, b);
            Step.BufferData = static_cast<int32_t>(data);
            ProgramLocation(mask, 100);
            return 1;
        }
        SetAddress(address);
        Step.ChipData = static_cast<int32_t>(ReadLocation());
        for (int b = 0; b < 8; ++b)
            if (((mask >> b) & 1) && CheckReadBit(fuse++, b, static_cast<uint32_t>(Step.ChipData), mode) == -1)
                return -1;
        return 1;
    });
}

int EeEpldMaskListRun(int mode)
{
    auto power = Scope();
    if (PowerUp(power, mode) == -1)
        return -1;
    SetVoltage(DacVppOdd, mode == ModeBlankCheck ? kBlankReadLevel : kReadLevel);
    Link.DelayUsOp(50);
    WriteReg(Reg::Strobes, 5);
    StartUnitProgress(WalkReports(mode));
    const int result = Walk(mode);
    WriteReg(Reg::Strobes, 7);
    return result;
}

int EeEpldMaskListProgram()
{
    auto power = Scope();
    if (PowerUp(power, ModeProgram) == -1)
        return -1;
    int verified = -1;
    for (int pass = 0; pass < 5 && verified != 1; ++pass) {
        StartUnitProgress(WalkReports(ModeProgram) + WalkReports(ModeVerify));
        RampVoltageUp(DacVppOdd, 50, kProgramLevel, 5, 10);
        const int programmed = Walk(ModeProgram);
        RampVoltageDown(DacVppOdd, kProgramLevel, kAfterProgram, 1, 0);
        if (programmed != 1 && PassStopped())
            return -1;
        Link.DelayUsOp(50);
        WriteReg(Reg::Strobes, 5);
        verified = Walk(ModeVerify);
        WriteReg(Reg::Strobes, 7);
        if (verified != 1 && PassStopped())
            return -1;
    }
    return verified;
}

int EeEpldMaskListSecure()
{
    auto power = Scope();
    if (PowerUp(power, ModeProgram) == -1)
        return -1;
    Step.BufferData = 0xBF;
    RampVoltageUp(DacVppOdd, kVcc, kProgramLevel, 2, 0);
    for (uint32_t address : kSecurityAt) {
        SetAddress(address);
        ProgramLocation(0x40, 100);
    }
    // The security bits are read back at the read level, as a verify reads:
    // at the programming level the chip drives nothing, and bits read as 0
    // would pass for a secured chip whatever the pulses did.
    RampVoltageDown(DacVppOdd, kProgramLevel, kAfterProgram, 1, 0);
    SetVoltage(DacVppOdd, kReadLevel);
    Link.DelayUsOp(50);
    WriteReg(Reg::Strobes, 5);
    ReadIds();
    WriteReg(Reg::Strobes, 7);
    return State().Security == kUnsecured ? -1 : 1;
}

int EeEpldMaskListErase()
{
    auto power = Scope();
    if (PowerUp(power, kModeErase) == -1)
        return -1;
    for (int pass = 0; pass < 5; ++pass) {
        EnterMode(kCodeErase);
        RampVoltageUp(DacVppOdd, kVcc, kEraseLevel, 2, 0);
        SetAddress(0x1010);
        Strobe(200'000);
        SetAddress(0x10);
        Strobe(200'000);
        RampVoltageDown(DacVppOdd, kEraseLevel, kVcc, 1, 0);
        EnterMode(kCodeProgram);
        RampVoltageDown(DacVppOdd, kVcc, kBlankReadLevel, 1, 0);
        WriteReg(Reg::Strobes, 5);
        Step.BlankValue = 1;
        StartUnitProgress(WalkReports(ModeBlankCheck));
        const int blank = Walk(ModeBlankCheck);
        WriteReg(Reg::Strobes, 7);
        RampVoltageUp(DacVppOdd, kBlankReadLevel, kVcc, 2, 0);
        if (blank == 1)
            return 1;
        if (PassStopped())
            return -1;
    }
    return -1;
}

} // namespace

const FamilyModule EeEpldMaskListFamily = {
    .Tag = "EeEpldMaskList",
    .Run = EeEpldMaskListRun,
    .Program = EeEpldMaskListProgram,
    .Erase = EeEpldMaskListErase,
    .Secure = EeEpldMaskListSecure,
    .OptionName = nullptr,
    .Option = nullptr,
    .ResetState = ResetPrivateState<EeEpldMaskListState>,
};

} // namespace velora
