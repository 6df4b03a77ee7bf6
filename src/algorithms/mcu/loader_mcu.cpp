// SPDX-License-Identifier: GPL-3.0-or-later
//
// The engine of the loader members and their descriptions. A pass is: the
// checks (Variant, loader section, start address), the power-up with the
// member's supplies and presets, the loader sent byte by byte at the member's
// pace, the programming voltage where the pass needs it, the walk over
// ChipStart..ChipEnd in which only window addresses reach the part, and the
// power-down. The buffer goes with the chip range from BufferStart on: every
// address of the walk, in a window or not, moves BufferIndex past its unit, and
// the next page comes into the window before the unit that needs it. A loader byte beyond its section's end goes out as 0 (the loader
// length is the member's, whatever the section's).
//
// Registers of the loader images (sim/README.md has their tables): 0 control
// lines (values per member) and, read, the byte from the part; 1 read bit 0 the
// loader's ready flag, written a loader byte (most members); 2 address low byte
// or loader byte; 3 the handshake strobe (0, then 1); 4 1 before a read, 0
// before a data write; 5 the loader-byte strobe or the data byte; 6 the address
// high byte; 7 the data byte. The nibble member 136 strobes on register 2 and
// takes address bytes on register 3 and data nibbles on register 4.
#include "algorithms/mcu/loader_mcu.h"

#include "algorithms/common/frame.h"
#include "algorithms/mcu/mcu_memory_range.h"
#include "buffer/buffer_state.h"
#include "buffer/step_handlers.h"
#include "buffer/step_state.h"
#include "core/config_options.h"
#include "core/entry_types.h"
#include "core/log.h"
#include "device/device_record.h"
#include "device/library.h"
#include "link/link_state.h"
#include "link/registers.h"
#include "link/supply.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <span>

namespace velora {

namespace {

// ---------------------------------------------------------------------------
// Descriptions

enum class LoaderPass : uint8_t { Read, Program, Erase, Secure };

struct LoaderWindow {
    uint32_t Start;
    uint32_t End;
    bool Eeprom;
    int32_t Blank;
};

/// One row of the LoaderMcuTable of 131 and 132.
struct LoaderMcuRecord {
    int32_t Window1Start, Window1End;
    int32_t Window2Start, Window2End;
    int32_t VectorWindowStart, VectorWindowEnd;
    int32_t BlankByte;
    int32_t ReadLoader, ProgramLoader, SecureLoader;
    int32_t EntryVoltage;
};

// clang-format off
constexpr LoaderMcuRecord kLoaderMcu132Table[] = {
    // window 1     window 2           vectors           blank  read program secure  entry
    {0x20, 0x4F,   0x100, 0x10FF,     0x1FF0, 0x1FFF,   0x00,  178, 179,    180,    90},
    {0x20, 0x4F,   0x100, 0x1EFF,     0x1FF4, 0x1FFF,   0x00,  178, 179,    180,    90},
    {0x20, 0x4F,   0x100, 0x1EFF,     0x1FF2, 0x1FFF,   0x00,  178, 179,    180,    90},
    {0x20, 0x4F,   0x100, 0x3EFF,     0x3FF0, 0x3FFF,   0xFF,  178, 181,    182,    100},
    {0x20, 0x4F,   0x100, 0x3EFF,     0x3FF2, 0x3FFF,   0xFF,  178, 181,    182,    100},
    {0x20, 0x4F,   0x100, 0x3EFF,     0x3FF0, 0x3FFF,   0xFF,  178, 181,    182,    100},
    {0x20, 0x4F,   0x100, 0x7F00,     0x7FF0, 0x7FFF,   0xFF,  178, 181,    182,    100},
};
constexpr LoaderMcuRecord kLoaderMcu131Table[] = {
    {0x20, 0x4F,   0x100, 0x3EFF,     0x3FF0, 0x3FFF,   0xFF,  178, 181,    182,    100},
    {0x20, 0x4F,   0x100, 0x3EFF,     0x3FF2, 0x3FFF,   0xFF,  178, 181,    182,    100},
    {0x20, 0x4F,   0x100, 0x3EFF,     0x3FF0, 0x3FFF,   0xFF,  178, 181,    182,    100},
    {0x20, 0x4F,   0x100, 0x7F00,     0x7FF0, 0x7FFF,   0xFF,  178, 181,    182,    100},
};

/// LoaderMcu140Map: EEPROM window, EPROM window, option address, vector window.
struct LoaderMcu140Row {
    uint32_t EepromStart, EepromEnd, EpromStart, EpromEnd, Option, VectorStart, VectorEnd;
};
constexpr LoaderMcu140Row kLoaderMcu140Map[] = {
    {0x100, 0x1FF, 0x400, 0x7DFF, 0x7FDE, 0x7FF0, 0x7FFF},
    {0x100, 0x1FF, 0x000, 0x0000, 0x0000, 0x3FF0, 0x3FFF}, // address 0 is the option address
};
// clang-format on
static_assert(std::size(kLoaderMcu132Table) == 7 && std::size(kLoaderMcu131Table) == 4);
static_assert(std::size(kLoaderMcu140Map) == 2);

enum class Protocol : uint8_t { Addressed, Stepped, Nibble };

struct LoaderMember;

/// What one entry works with: the member, its table row (131, 132), its
/// windows.
struct LoaderEntry {
    const LoaderMember* Member = nullptr;
    const LoaderMcuRecord* Row = nullptr;
    std::array<LoaderWindow, 4> Windows{};
    int WindowCount = 0;
};

struct LoaderMember {
    int Algorithm;
    int LoaderBytes;
    int ReadyReads;
    Protocol Proto;
    /// The passes in which the address bytes wait for the ready flag.
    bool AddressWaitsErase;
    bool AddressWaitsSecure;
    /// The register of the data byte (7, or 5 on 137 and 140).
    int DataRegister;
    /// 132 and 131: register 0 = EDh before address and data bytes, FDh before
    /// a read, in place of register 4.
    bool LinesOnRegister0;
    int StrobeUs;
    /// Loader sections, by pass (-1: none); 131 and 132 take theirs from the row.
    int ReadLoader, ProgramLoader, EraseLoader, SecureLoader;
    /// Loader transfer: through register 2 with a strobe on register 5, or
    /// register 1; the waits before and after each byte.
    bool LoaderViaRegister2;
    uint32_t LoaderBeforeUs;
    uint32_t LoaderAfterMs;
    /// Program: blank bytes skipped; the waits after a byte sent.
    bool SkipBlank;
    uint32_t EepromWaitMs;
    uint32_t EpromWaitMs;
    uint32_t LongWaitAddress; // a byte sent at this address waits LongWaitMs instead
    uint32_t LongWaitMs;
    uint32_t AfterSentUs; // after a byte sent
    uint32_t OutsideUs;   // after an address outside the windows
    uint32_t SteppedUs;   // 138: after every address, window or not
    /// The member's sequences.
    bool (*Windows)(LoaderEntry& entry);
    void (*PowerUp)(const LoaderEntry& entry, LoaderPass pass, int vcc);
    void (*ProgrammingVoltage)(const LoaderEntry& entry);
    void (*PowerDown)(const LoaderEntry& entry, int vcc);
    /// The register 0 value a read-type pass sets before its loop (0: none).
    int ReadLines;
};

LoaderEntry Entry;

// ---------------------------------------------------------------------------
// Primitives

void Strobe(uint32_t us)
{
    WriteReg(3, 0);
    Link.DelayUsOp(us);
    WriteReg(3, 1);
}

const LoaderMember& Member()
{
    return *Entry.Member;
}

int WaitReady()
{
    for (int n = 0; n < Member().ReadyReads && !Link.LinkLost; ++n)
        if (ReadReg(1) & 0x01)
            return 1;
    return -1;
}

bool AddressWaits(LoaderPass pass)
{
    return pass == LoaderPass::Program || (pass == LoaderPass::Erase && Member().AddressWaitsErase) ||
           (pass == LoaderPass::Secure && Member().AddressWaitsSecure);
}

int SendAddressByte(int reg, int value, LoaderPass pass)
{
    if (AddressWaits(pass) && WaitReady() != 1)
        return -1;
    if (Member().LinesOnRegister0)
        WriteReg(0, 0xED);
    WriteReg(reg, value & 0xFF);
    Strobe(static_cast<uint32_t>(Member().StrobeUs));
    return 1;
}

/// 136: a byte on register 3, strobed on register 2.
int SendNibbleRegister(int reg, int value)
{
    if (WaitReady() != 1)
        return -1;
    WriteReg(reg, value & 0xFF);
    WriteReg(2, 0);
    Link.DelayUsOp(20);
    WriteReg(2, 1);
    return 1;
}

int SendAddress(uint32_t a, LoaderPass pass)
{
    if (Member().Proto == Protocol::Nibble)
        return SendNibbleRegister(3, static_cast<int>(a >> 8)) == 1 && SendNibbleRegister(3, static_cast<int>(a)) == 1
                   ? 1
                   : -1;
    if (SendAddressByte(6, static_cast<int>(a >> 8), pass) != 1)
        return -1;
    return SendAddressByte(2, static_cast<int>(a), pass);
}

int SendData(int value)
{
    const LoaderMember& m = Member();
    if (m.Proto == Protocol::Nibble)
        return SendNibbleRegister(4, value) == 1 && SendNibbleRegister(4, value >> 4) == 1 ? 1 : -1;
    if (WaitReady() != 1)
        return -1;
    if (m.Proto == Protocol::Stepped) {
        WriteReg(7, value & 0xFF);
        Strobe(60);
        return 1;
    }
    if (m.LinesOnRegister0)
        WriteReg(0, 0xED);
    else
        WriteReg(4, 0);
    WriteReg(m.DataRegister, value & 0xFF);
    Strobe(static_cast<uint32_t>(m.StrobeUs));
    return 1;
}

int ReadByte()
{
    const LoaderMember& m = Member();
    if (m.Proto == Protocol::Nibble) {
        Step.ChipData = 0;
        for (int shift = 0; shift <= 4; shift += 4) {
            if (WaitReady() != 1)
                return -1;
            WriteReg(2, 0);
            Link.DelayUsOp(30);
            Step.ChipData |= (ReadReg(0) & 0x0F) << shift;
            WriteReg(2, 1);
        }
        return 1;
    }
    if (m.Proto == Protocol::Stepped) {
        if (WaitReady() != 1)
            return -1;
        WriteReg(3, 0);
        Link.DelayUsOp(50);
        Step.ChipData = ReadReg(0);
        WriteReg(3, 1);
        return 1;
    }
    if (m.LinesOnRegister0)
        WriteReg(0, 0xFD);
    else
        WriteReg(4, 1);
    WriteReg(3, 0);
    Link.DelayUsOp(30);
    Step.ChipData = ReadReg(0);
    WriteReg(3, 1);
    return 1;
}

/// A supply pin on or off. A pin is switched on only once its channel holds the
/// level asked for: the presets leave some channels higher (15.5 V) than the
/// programming level the pin then takes.
void Pin(int channel, int pin, int on, int v)
{
    if (on && SetVoltage(channel, v) < 0)
        return;
    SwitchSupply(channel, pin, on, v);
}

int Vpp()
{
    return DeviceVpp();
}

// ---------------------------------------------------------------------------
// The members' windows

void AddWindow(LoaderEntry& e, uint32_t start, uint32_t end, bool eeprom, int32_t blank)
{
    e.Windows[static_cast<size_t>(e.WindowCount++)] = {start, end, eeprom, blank};
}

bool Windows141(LoaderEntry& e)
{
    AddWindow(e, 0x20, 0x4F, false, 0x00);
    AddWindow(e, 0x100, 0x1FF, true, 0xFF);
    AddWindow(e, 0x300, 0x3DFE, false, 0x00);
    AddWindow(e, 0x3FF2, 0x3FFF, false, 0x00);
    return true;
}

bool Windows137(LoaderEntry& e)
{
    AddWindow(e, 0x100, 0x1FF, true, 0xFF);
    AddWindow(e, 0x400, 0x7DFF, false, 0x00);
    AddWindow(e, 0x7FDE, 0x7FDE, false, 0x00);
    AddWindow(e, 0x7FF2, 0x7FFF, false, 0x00);
    return true;
}

bool VariantInTable(size_t rows)
{
    if (Device.Variant < rows)
        return true;
    RefuseStep(" Variant %d is not one of the %zu rows of this device's table.", Device.Variant, rows);
    return false;
}

bool Windows140(LoaderEntry& e)
{
    if (!VariantInTable(std::size(kLoaderMcu140Map)))
        return false;
    const LoaderMcu140Row& r = kLoaderMcu140Map[Device.Variant];
    // Row 1's EPROM window is its option address 0; one window serves both.
    AddWindow(e, r.EepromStart, r.EepromEnd, true, 0xFF);
    AddWindow(e, r.EpromStart, r.EpromEnd, false, 0x00);
    if (r.Option != r.EpromStart || r.EpromEnd != r.EpromStart)
        AddWindow(e, r.Option, r.Option, false, 0x00);
    AddWindow(e, r.VectorStart, r.VectorEnd, false, 0x00);
    return true;
}

bool Windows139(LoaderEntry& e)
{
    AddWindow(e, 0x20, 0x4F, false, 0x00);
    AddWindow(e, 0x100, 0x1FF, false, 0x00);
    AddWindow(e, 0x800, 0x1EFF, false, 0x00);
    AddWindow(e, 0x1FF2, 0x1FFF, false, 0x00);
    return true;
}

template <size_t N>
bool RowWindows(LoaderEntry& e, const LoaderMcuRecord (&table)[N])
{
    if (!VariantInTable(N))
        return false;
    const LoaderMcuRecord& r = table[Device.Variant];
    e.Row = &r;
    const auto at = [](int32_t v) { return static_cast<uint32_t>(v); };
    AddWindow(e, at(r.Window1Start), at(r.Window1End), false, r.BlankByte);
    AddWindow(e, at(r.Window2Start), at(r.Window2End), false, r.BlankByte);
    AddWindow(e, at(r.VectorWindowStart), at(r.VectorWindowEnd), false, r.BlankByte);
    return true;
}

bool Windows132(LoaderEntry& e)
{
    return RowWindows(e, kLoaderMcu132Table);
}

bool Windows131(LoaderEntry& e)
{
    return RowWindows(e, kLoaderMcu131Table);
}

bool Windows138(LoaderEntry& e)
{
    AddWindow(e, 0xF00, 0x1F00, false, 0x00);
    AddWindow(e, 0x1FF0, 0x1FFF, false, 0x00);
    return true;
}

bool Windows136(LoaderEntry& e)
{
    AddWindow(e, 0x700, 0x1EFF, false, 0x00);
    AddWindow(e, 0x1FF1, 0x1FFF, false, 0x00);
    return true;
}

// ---------------------------------------------------------------------------
// The members' supplies

void PowerUp141(const LoaderEntry&, LoaderPass, int vcc)
{
    PrepareSocket(1, vcc);
    SetVoltages(0, 100, 0, 155);
    ConnectGround(1);
    Link.DelayMsOp(100);
    WriteReg(5, 0);
    WriteReg(3, 1);
    WriteReg(0, 0xFE);
    WriteReg(0, 0xDE);
    SwitchVcc(1, vcc);
    Link.DelayMsOp(10);
    Pin(2, 18, 1, 100);
    Link.DelayMsOp(10);
    WriteReg(6, 0x10);
    WriteReg(0, 0xDF);
}

void Vpp141(const LoaderEntry&)
{
    Pin(4, 10, 1, Vpp());
    Link.DelayUsOp(100);
    RampVoltageUp(2, 100, Vpp(), 5, 10);
    Pin(2, 36, 1, Vpp());
    Link.DelayMsOp(10);
}

void PowerDown141(const LoaderEntry&, int vcc)
{
    WriteReg(0, 0xE0);
    Pin(2, 36, 0, 50);
    Link.DelayUsOp(100);
    Pin(4, 10, 0, Vpp());
    Link.DelayUsOp(100);
    Pin(2, 18, 0, 0);
    Link.DelayUsOp(100);
    SwitchVcc(0, vcc);
    WriteReg(0, 0);
}

void PowerUp137(const LoaderEntry&, LoaderPass, int vcc)
{
    Step.ProgressInterval = 16;
    PrepareSocket(0, vcc);
    SetVoltages(0, 100, 50, Vpp());
    ConnectGround(1);
    Link.DelayMsOp(100);
    WriteReg(3, 1);
    WriteReg(0, 0xFE);
    Pin(3, 19, 1, 50);
    Link.DelayMsOp(10);
    SwitchVcc(1, vcc);
    Link.DelayMsOp(10);
    Pin(2, 18, 1, 100);
    Link.DelayMsOp(10);
    WriteReg(6, 0x18);
    WriteReg(0, 0xFF);
}

void Vpp137(const LoaderEntry&)
{
    Pin(4, 36, 1, Vpp());
    Link.DelayUsOp(100);
    Pin(4, 10, 1, Vpp());
    Link.DelayUsOp(100);
}

void PowerDown137(const LoaderEntry&, int vcc)
{
    WriteReg(0, 0xE0);
    Pin(4, 36, 0, Vpp());
    Link.DelayUsOp(100);
    Pin(4, 10, 0, Vpp());
    Link.DelayUsOp(100);
    Pin(2, 18, 0, 0);
    Link.DelayUsOp(100);
    SwitchVcc(0, vcc);
    // Pin 19, held at 5.0 V on the Vcc channel since the power-up, goes with Vcc.
    Pin(3, 19, 0, 0);
    WriteReg(0, 0);
}

void PowerUp140(const LoaderEntry&, LoaderPass, int vcc)
{
    PrepareSocket(0, vcc);
    SetVoltages(50, 155, 0, 0);
    ConnectGround(1);
    Link.DelayMsOp(100);
    WriteReg(3, 1);
    WriteReg(0, 0xFA);
    SwitchVcc(1, vcc);
    Link.DelayMsOp(10);
    // Pin 17 is held at the Vcc level, not at a programming voltage.
    Pin(1, 17, 1, vcc);
    Link.DelayMsOp(10);
    WriteReg(6, 0x18);
    WriteReg(0, 0xFB);
}

void Vpp140(const LoaderEntry&)
{
    Pin(2, 20, 1, Vpp());
    Link.DelayMsOp(10);
}

void PowerDown140(const LoaderEntry&, int vcc)
{
    WriteReg(0, 0xE0);
    Link.DelayUsOp(100);
    Pin(2, 20, 0, 50);
    Link.DelayUsOp(100);
    SwitchVcc(0, vcc);
    Link.DelayUsOp(100);
    Pin(1, 17, 0, 50);
    Link.DelayUsOp(100);
    WriteReg(0, 0);
    Link.DelayUsOp(100);
}

void PowerUp139(const LoaderEntry&, LoaderPass, int vcc)
{
    Step.BlankValue = 0x00;
    PrepareSocket(1, vcc);
    SetVoltages(0, 0, 0, 100);
    ConnectGround(1);
    Link.DelayMsOp(100);
    WriteReg(4, 1);
    WriteReg(5, 0);
    WriteReg(3, 1);
    WriteReg(0, 0xFA);
    WriteReg(0, 0xDA);
    SwitchVcc(1, vcc);
    Link.DelayMsOp(10);
    Pin(4, 18, 1, 100);
    Link.DelayMsOp(10);
    WriteReg(6, 0x10);
    WriteReg(0, 0xDB);
}

void Vpp139(const LoaderEntry&)
{
    Pin(2, 10, 1, Vpp());
    Link.DelayMsOp(10);
}

void PowerDown139(const LoaderEntry&, int vcc)
{
    WriteReg(0, 0xE0);
    Pin(2, 10, 0, Vpp());
    Link.DelayUsOp(100);
    Pin(4, 18, 0, 0);
    Link.DelayUsOp(100);
    SwitchVcc(0, vcc);
    WriteReg(0, 0);
}

/// 132: the mode-entry pin is 6 for SubVariant 0, else 4.
int EntryPin132()
{
    return Device.SubVariant == 0 ? 6 : 4;
}

void PowerUpRow(const LoaderEntry& e, int vcc, int vppOdd, int entryPin)
{
    Step.BlankValue = e.Row->BlankByte;
    PrepareSocket(1, vcc);
    SetVoltages(vppOdd, e.Row->EntryVoltage, 0, 0);
    ConnectGround(1);
    Link.DelayMsOp(100);
    WriteReg(3, 1);
    WriteReg(0, 0xFC);
    SwitchVcc(1, vcc);
    Link.DelayMsOp(10);
    Pin(2, entryPin, 1, e.Row->EntryVoltage);
    Link.DelayMsOp(10);
    WriteReg(5, 0);
    WriteReg(5, 4);
    WriteReg(0, 0xFD);
}

void PowerUp132(const LoaderEntry& e, LoaderPass, int vcc)
{
    PowerUpRow(e, vcc, 0, EntryPin132());
}

void Vpp132(const LoaderEntry& e)
{
    if (Device.SubVariant == 0) {
        SwitchVpp(1, Vpp());
        return;
    }
    RampVoltageUp(2, e.Row->EntryVoltage, Vpp(), 5, 10);
    Pin(2, 6, 1, Vpp());
}

void PowerDown132(const LoaderEntry&, int)
{
    WriteReg(0, 0xE0);
    if (Device.SubVariant == 0)
        SwitchVpp(0, 0);
    else
        Pin(2, 6, 0, 50);
    Link.DelayUsOp(100);
    // The entry pin goes to level 0 and is opened: no switch of the part stays
    // closed once its supply is off.
    Pin(2, EntryPin132(), 0, 0);
    Link.DelayUsOp(100);
    SwitchVcc(0, Step.StepVcc);
    WriteReg(0, 0);
}

void PowerUp131(const LoaderEntry& e, LoaderPass, int vcc)
{
    PowerUpRow(e, vcc, Vpp(), 4);
}

void Vpp131(const LoaderEntry&)
{
    Pin(1, 5, 1, Vpp());
}

void PowerDown131(const LoaderEntry&, int vcc)
{
    WriteReg(0, 0xE0);
    Pin(1, 5, 0, 0);
    Link.DelayUsOp(100);
    Pin(2, 4, 0, 0);
    Link.DelayUsOp(100);
    SwitchVcc(0, vcc);
    WriteReg(0, 0);
}

/// 138: the level of pin 15, the programming voltage when programming.
int Level138(LoaderPass pass)
{
    return pass == LoaderPass::Program ? Vpp() : 100;
}

void PowerUp138(const LoaderEntry&, LoaderPass pass, int vcc)
{
    Step.BlankValue = 0x00;
    PrepareSocket(1, vcc);
    SetVoltages(0, 0, Level138(pass), 0);
    ConnectGround(1);
    Link.DelayMsOp(100);
    WriteReg(3, 1);
    WriteReg(0, 0x7A);
    Link.DelayMsOp(100);
    SwitchVcc(1, vcc);
    Link.DelayMsOp(10);
    Pin(3, 15, 1, Level138(pass));
    Link.DelayMsOp(10);
    WriteReg(7, 0x0E);
    WriteReg(0, 0x7B);
}

void NoVpp(const LoaderEntry&)
{
}

void PowerDown138(const LoaderEntry&, int vcc)
{
    WriteReg(0, 0);
    Pin(3, 15, 0, 50);
    Link.DelayUsOp(100);
    SwitchVcc(0, vcc);
    Link.DelayUsOp(100);
    WriteReg(1, 0);
}

/// 136: the part's supply pin, 37 for Variant 1, else 33.
int SupplyPin136()
{
    return Device.Variant == 1 ? 37 : 33;
}

void PowerUp136(const LoaderEntry&, LoaderPass, int vcc)
{
    Step.BlankValue = 0x00;
    PrepareSocket(1, vcc);
    SetVoltages(60, 120, 0, 0);
    ConnectGround(1);
    Link.DelayMsOp(100);
    WriteReg(2, 1);
    WriteReg(0, 0xE6);
    // No SwitchVcc: the part runs from channel 1.
    Pin(1, SupplyPin136(), 1, 60);
    Link.DelayMsOp(10);
    Pin(2, 28, 1, 120);
    Link.DelayMsOp(10);
    WriteReg(0, 0xE7);
}

void Vpp136(const LoaderEntry&)
{
    RampVoltageUp(2, 120, 165, 5, 1);
    WriteReg(0, 0xE3);
}

void PowerDown136(const LoaderEntry&, int)
{
    WriteReg(0, 0xE0);
    // Pin 28, the entry and programming pin on channel 2 (up to 16.5 V), opens
    // before the part's supply: the package has no Vpp pin of its own that a
    // SwitchVpp would reach.
    Pin(2, 28, 0, 0);
    Link.DelayUsOp(100);
    Pin(1, SupplyPin136(), 0, 50);
    WriteReg(0, 0);
}

// clang-format off
//                                            alg  bytes ready  protocol             erase  secure data line0  strobe  read prog erase secure  via2   before after  skip   EE  EP  long    longMs after outside stepped
constexpr LoaderMember kMember141 = {141, 176, 65535, Protocol::Addressed, true,  true,  7, false, 20,  192, 193, 194,  -1,  true,  200, 5,   true,  2,  2,  0x1FF,  300,   200,  200,    0,
                                     Windows141, PowerUp141, Vpp141, PowerDown141, 0};
constexpr LoaderMember kMember137 = {137, 176, 65535, Protocol::Addressed, true,  false, 5, false, 25,  183, 184, 185,  -1,  false, 150, 2,   true,  60, 2,  UINT32_MAX, 0,  200,  200,    0,
                                     Windows137, PowerUp137, Vpp137, PowerDown137, 0};
constexpr LoaderMember kMember140 = {140, 176, 65535, Protocol::Addressed, true,  false, 5, false, 25,  183, 184, 185,  -1,  false, 200, 5,   true,  60, 0,  UINT32_MAX, 0,  0,    0,      0,
                                     Windows140, PowerUp140, Vpp140, PowerDown140, 0};
constexpr LoaderMember kMember139 = {139, 176, 65535, Protocol::Addressed, false, false, 7, false, 20,  187, 188, -1,   -1,  true,  200, 5,   true,  2,  2,  UINT32_MAX, 0,  200,  200,    0,
                                     Windows139, PowerUp139, Vpp139, PowerDown139, 0};
constexpr LoaderMember kMember132 = {132, 176, 10000, Protocol::Addressed, false, false, 7, true,  20,  -1,  -1,  -1,   -1,  false, 150, 2,   false, 1,  1,  UINT32_MAX, 0,  0,    0,      0,
                                     Windows132, PowerUp132, Vpp132, PowerDown132, 0};
constexpr LoaderMember kMember131 = {131, 176, 10000, Protocol::Addressed, false, false, 7, true,  20,  -1,  -1,  -1,   -1,  false, 150, 2,   false, 1,  1,  UINT32_MAX, 0,  0,    0,      0,
                                     Windows131, PowerUp131, Vpp131, PowerDown131, 0};
constexpr LoaderMember kMember138 = {138, 176, 65535, Protocol::Stepped,   false, false, 7, false, 0,   189, 190, -1,   -1,  false, 0,   11,  false, 1,  1,  UINT32_MAX, 0,  0,    0,      50,
                                     Windows138, PowerUp138, NoVpp,  PowerDown138, 0x7F};
constexpr LoaderMember kMember136 = {136, 224, 10000, Protocol::Nibble,    false, false, 4, false, 20,  195, 196, -1,   197, false, 150, 2,   false, 1,  1,  0x1FF1, 2,     0,    0,      0,
                                     Windows136, PowerUp136, Vpp136, PowerDown136, 0xF3};
// clang-format on

// ---------------------------------------------------------------------------
// The engine

int LoaderSection(LoaderPass pass)
{
    const LoaderMember& m = Member();
    if (Entry.Row) {
        switch (pass) {
        case LoaderPass::Read: return Entry.Row->ReadLoader;
        case LoaderPass::Program: return Entry.Row->ProgramLoader;
        case LoaderPass::Secure: return Entry.Row->SecureLoader;
        case LoaderPass::Erase: return -1;
        }
    }
    switch (pass) {
    case LoaderPass::Read: return m.ReadLoader;
    case LoaderPass::Program: return m.ProgramLoader;
    case LoaderPass::Erase: return m.EraseLoader;
    case LoaderPass::Secure: return m.SecureLoader;
    }
    return -1;
}

/// Whether the chip range holds a byte of the windows the pass works on (the
/// EEPROM window alone for an erase), else the refusal with their span. A
/// member that is sent no addresses (138) also needs the range to start at its
/// first window or below.
bool RangeMeetsWindows(bool eepromOnly)
{
    uint32_t first = UINT32_MAX;
    uint32_t last = 0;
    bool meets = false;
    for (int w = 0; w < Entry.WindowCount; ++w) {
        const LoaderWindow& window = Entry.Windows[static_cast<size_t>(w)];
        if (eepromOnly && !window.Eeprom)
            continue;
        first = std::min(first, window.Start);
        last = std::max(last, window.End);
        meets = meets || ChipRangeMeets(window.Start, window.End);
    }
    if (Member().Proto == Protocol::Stepped && !eepromOnly)
        return SequentialChipRangeServed(first, last);
    if (!meets)
        LogChipRangeHoldsNone(first, last);
    return meets;
}

/// The checks before power-up: the member's table row and windows, then the
/// loader section of the pass, which is left open for the transfer.
bool LoaderBegin(const LoaderMember& member, LoaderPass pass)
{
    Entry = LoaderEntry{&member};
    if (!member.Windows(Entry))
        return false;
    if (pass != LoaderPass::Secure && !RangeMeetsWindows(pass == LoaderPass::Erase))
        return false;
    const int section = LoaderSection(pass);
    const uint32_t length = section < 0 ? 0 : OpenLibrarySection(section);
    if (length == 0) {
        RefuseStep(" The loader of this device (library section %d) cannot be read.", section);
        return false;
    }
    // A short section would be sent padded with zeros: a loader that is not the one.
    if (length < static_cast<uint32_t>(std::max(member.LoaderBytes, 0))) {
        RefuseStep(" The loader of this device (library section %d) holds %u bytes, fewer than its %d.", section,
                   length, member.LoaderBytes);
        return false;
    }
    return true;
}

void LoaderPowerDown(int vcc)
{
    Member().PowerDown(Entry, vcc);
}

/// Power-up and the loader transfer; the scope powers down on every way out.
PowerScope<void (*)(int)> LoaderPowerUp(LoaderPass pass)
{
    const LoaderMember& m = Member();
    // Only programming runs at Vccp; read-type passes, erase and secure at StepVcc.
    const int vcc = ModeVcc(pass == LoaderPass::Program ? ModeProgram : ModeRead);
    PowerScope<void (*)(int)> power(LoaderPowerDown, vcc);
    m.PowerUp(Entry, pass, vcc);
    for (int i = 0; i < m.LoaderBytes; ++i) {
        const uint8_t byte = LibraryByte(static_cast<uint32_t>(i));
        if (m.LoaderViaRegister2) {
            Link.DelayUsOp(m.LoaderBeforeUs);
            WriteReg(2, byte);
            WriteReg(5, 1);
            WriteReg(5, 0);
        } else {
            if (m.LoaderBeforeUs)
                Link.DelayUsOp(m.LoaderBeforeUs);
            WriteReg(1, byte);
        }
        Link.DelayMsOp(m.LoaderAfterMs);
    }
    return power;
}

const LoaderWindow* WindowOf(uint32_t a)
{
    for (int w = 0; w < Entry.WindowCount; ++w) {
        const LoaderWindow& window = Entry.Windows[static_cast<size_t>(w)];
        if (a >= window.Start && a <= window.End)
            return &window;
    }
    return nullptr;
}

int LoaderRun(const LoaderMember& member, int mode)
{
    if (!LoaderBegin(member, LoaderPass::Read))
        return -1;
    const auto power = LoaderPowerUp(LoaderPass::Read);
    if (member.ReadLines)
        WriteReg(0, member.ReadLines);
    return AddressPass([mode, &member](uint32_t a, bool) {
        if (!MovePageWhenUsedUp(mode))
            return -1;
        if (const LoaderWindow* window = WindowOf(a)) {
            Step.BlankValue = window->Blank;
            if (member.Proto != Protocol::Stepped && SendAddress(a, LoaderPass::Read) != 1)
                return -1;
            if (ReadByte() != 1 || StepByte(mode) != 1)
                return -1;
        } else {
            PassOverUnit(mode);
        }
        if (member.SteppedUs)
            Link.DelayUsOp(member.SteppedUs);
        return 1;
    });
}

int LoaderProgram(const LoaderMember& member)
{
    if (!LoaderBegin(member, LoaderPass::Program))
        return -1;
    const auto power = LoaderPowerUp(LoaderPass::Program);
    member.ProgrammingVoltage(Entry);
    return AddressPass([&member](uint32_t a, bool) {
        if (!MovePageWhenUsedUp(ModeProgram))
            return -1;
        const LoaderWindow* window = WindowOf(a);
        if (!window) {
            Link.DelayUsOp(member.OutsideUs + member.SteppedUs);
            PassOverUnit(ModeProgram);
            return 1;
        }
        if (Step.BufferIndex >= kWindowMoveBytes)
            return -1;
        Step.BufferData = Buffer.BufferWindow[Step.BufferIndex];
        if (member.SkipBlank && Step.BufferData == window->Blank) {
            PassOverUnit(ModeProgram);
            return 1;
        }
        if (member.Proto != Protocol::Stepped && SendAddress(a, LoaderPass::Program) != 1)
            return -1;
        if (SendData(Step.BufferData) != 1)
            return -1;
        const uint32_t waitMs = a == member.LongWaitAddress ? member.LongWaitMs
                                : window->Eeprom            ? member.EepromWaitMs
                                                            : member.EpromWaitMs;
        if (waitMs)
            Link.DelayMsOp(waitMs);
        if (member.AfterSentUs + member.SteppedUs)
            Link.DelayUsOp(member.AfterSentUs + member.SteppedUs);
        PassOverUnit(ModeProgram);
        return 1;
    });
}

/// The erase of 141, 137 and 140: the erase loader, then every EEPROM address
/// sent to it. The EPROM windows keep their bytes, which the log says: a blank
/// check after the erase still finds them.
int LoaderErase(const LoaderMember& member)
{
    if (!LoaderBegin(member, LoaderPass::Erase))
        return -1;
    LogMessage(" This function only erases the EEPROM portion!");
    const auto power = LoaderPowerUp(LoaderPass::Erase);
    uint32_t afterEachMs = 10;
    if (member.Algorithm == 141) {
        RampVoltageUp(2, 100, Vpp(), 5, 10);
        Pin(2, 36, 1, Vpp());
        Link.DelayMsOp(100);
        afterEachMs = 0;
    } else if (member.Algorithm == 137) {
        Pin(4, 36, 1, Vpp());
        Link.DelayMsOp(10);
    }
    return AddressPass([&](uint32_t a, bool) {
        const LoaderWindow* window = WindowOf(a);
        if (!window || !window->Eeprom)
            return 1;
        if (SendAddress(a, LoaderPass::Erase) != 1)
            return -1;
        if (a == member.LongWaitAddress)
            Link.DelayMsOp(member.LongWaitMs);
        else if (afterEachMs)
            Link.DelayMsOp(afterEachMs);
        return 1;
    });
}

/// The secure of 132, 131 and 136: the secure loader does it.
int LoaderSecure(const LoaderMember& member)
{
    if (!LoaderBegin(member, LoaderPass::Secure))
        return -1;
    const auto power = LoaderPowerUp(LoaderPass::Secure);
    if (member.Algorithm == 136) {
        RampVoltageUp(2, 120, 165, 5, 1);
        for (int k = 0; k < 10; ++k)
            Link.DelayMsOp(100);
    } else {
        Link.DelayMsOp(1);
    }
    return Link.LinkLost ? -1 : 1;
}

void ResetLoaderState()
{
    Entry = LoaderEntry{};
}

// clang-format off
constexpr RunEntry  LoaderMcu141Run     = MemberRun<LoaderRun, kMember141>;
constexpr StepEntry LoaderMcu141Program = MemberStep<LoaderProgram, kMember141>;
constexpr StepEntry LoaderMcu141Erase   = MemberStep<LoaderErase, kMember141>;
constexpr RunEntry  LoaderMcu137Run     = MemberRun<LoaderRun, kMember137>;
constexpr StepEntry LoaderMcu137Program = MemberStep<LoaderProgram, kMember137>;
constexpr StepEntry LoaderMcu137Erase   = MemberStep<LoaderErase, kMember137>;
constexpr RunEntry  LoaderMcu140Run     = MemberRun<LoaderRun, kMember140>;
constexpr StepEntry LoaderMcu140Program = MemberStep<LoaderProgram, kMember140>;
constexpr StepEntry LoaderMcu140Erase   = MemberStep<LoaderErase, kMember140>;
constexpr RunEntry  LoaderMcu139Run     = MemberRun<LoaderRun, kMember139>;
constexpr StepEntry LoaderMcu139Program = MemberStep<LoaderProgram, kMember139>;
constexpr RunEntry  LoaderMcu132Run     = MemberRun<LoaderRun, kMember132>;
constexpr StepEntry LoaderMcu132Program = MemberStep<LoaderProgram, kMember132>;
constexpr StepEntry LoaderMcu132Secure  = MemberStep<LoaderSecure, kMember132>;
constexpr RunEntry  LoaderMcu131Run     = MemberRun<LoaderRun, kMember131>;
constexpr StepEntry LoaderMcu131Program = MemberStep<LoaderProgram, kMember131>;
constexpr StepEntry LoaderMcu131Secure  = MemberStep<LoaderSecure, kMember131>;
constexpr RunEntry  LoaderMcu138Run     = MemberRun<LoaderRun, kMember138>;
constexpr StepEntry LoaderMcu138Program = MemberStep<LoaderProgram, kMember138>;
constexpr RunEntry  LoaderMcu136Run     = MemberRun<LoaderRun, kMember136>;
constexpr StepEntry LoaderMcu136Program = MemberStep<LoaderProgram, kMember136>;
constexpr StepEntry LoaderMcu136Secure  = MemberStep<LoaderSecure, kMember136>;
// clang-format on

} // namespace

// clang-format off
const FamilyModule LoaderMcu141Family = {"LoaderMcu141", LoaderMcu141Run, LoaderMcu141Program, LoaderMcu141Erase, nullptr, nullptr, nullptr, nullptr, ResetLoaderState};
const FamilyModule LoaderMcu137Family = {"LoaderMcu137", LoaderMcu137Run, LoaderMcu137Program, LoaderMcu137Erase, nullptr, nullptr, nullptr, nullptr, ResetLoaderState};
const FamilyModule LoaderMcu140Family = {"LoaderMcu140", LoaderMcu140Run, LoaderMcu140Program, LoaderMcu140Erase, nullptr, nullptr, nullptr, nullptr, ResetLoaderState};
const FamilyModule LoaderMcu139Family = {"LoaderMcu139", LoaderMcu139Run, LoaderMcu139Program, nullptr, nullptr, nullptr, nullptr, nullptr, ResetLoaderState};
const FamilyModule LoaderMcu132Family = {"LoaderMcu132", LoaderMcu132Run, LoaderMcu132Program, nullptr, LoaderMcu132Secure, nullptr, nullptr, nullptr, ResetLoaderState};
const FamilyModule LoaderMcu131Family = {"LoaderMcu131", LoaderMcu131Run, LoaderMcu131Program, nullptr, LoaderMcu131Secure, nullptr, nullptr, nullptr, ResetLoaderState};
const FamilyModule LoaderMcu138Family = {"LoaderMcu138", LoaderMcu138Run, LoaderMcu138Program, nullptr, nullptr, nullptr, nullptr, nullptr, ResetLoaderState};
const FamilyModule LoaderMcu136Family = {"LoaderMcu136", LoaderMcu136Run, LoaderMcu136Program, nullptr, LoaderMcu136Secure, nullptr, nullptr, nullptr, ResetLoaderState};
// clang-format on

} // namespace velora
