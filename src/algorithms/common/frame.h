// SPDX-License-Identifier: GPL-3.0-or-later
//
// The frame every family module stands on: the Vcc of a mode, the power scope
// that takes the socket down on every way out of an entry, the gang-socket
// selection, the address pass over ChipStart..ChipEnd with its progress report,
// break rule, lost-module check, buffer index and page moves, and the
// pulse-and-verify loop with its overprogramming pulse. A family writes only
// what its chip does differently: its power-up and power-down, and per unit the
// register work that addresses, reads or programs it.
//
// Everything here is inline or a template over the family's callables: the
// register path of a unit costs what the family's own loop would, with no
// allocation and no indirect call.
//
// Results follow the entries' convention: 1 to go on or done, -1 for a failure,
// a user break (a progress report other than 1) or a module that stopped
// answering. A pass that fails leaves ChipData, BufferData, BufferIndex and
// StepPageCount on the failing unit for the driver's failure report.
#pragma once

#include "buffer/buffer_helpers.h"
#include "buffer/buffer_state.h"
#include "buffer/step_handlers.h"
#include "buffer/step_state.h"
#include "core/config_options.h"
#include "core/entry_types.h"
#include "device/device_record.h"
#include "link/link_state.h"
#include "link/registers.h"

#include <algorithm>
#include <cstdint>
#include <utility>

namespace velora {

// ---------------------------------------------------------------------------
// Supplies

/// The Vcc a power-up switches on, in 0.1 V: Vccp / 10 for ModeProgram (program,
/// erase, secure), else StepVcc, the read level or the verify level the driver
/// chose for this call.
inline int ModeVcc(int mode)
{
    return mode == ModeProgram ? Device.Vccp / 10 : Step.StepVcc;
}

/// The programming voltage of the device record, in 0.1 V.
inline int DeviceVpp()
{
    return Device.Vpp / 10;
}

/// Keeps the socket powered for the length of an entry. Constructed where the
/// family has chosen its Vcc, it remembers that level and runs the family's
/// power-down, `powerDown(vcc)`, once: at Down() or, at the latest, when the
/// scope ends, so that every way out of the entry (done, failure, break, a
/// refused identification) passes through it.
///
/// \param powerDown a function or lambda taking the Vcc in 0.1 V that was
///        switched on; a lambda may capture what else the power-down needs
///        (the member, the mode).
/// \param vcc the level the power-up switches on, in 0.1 V.
template <typename PowerDown>
class [[nodiscard]] PowerScope {
public:
    PowerScope(PowerDown powerDown, int vcc) : powerDown_(std::move(powerDown)), vcc_(vcc) {}
    ~PowerScope() { Down(); }
    /// A helper may power up and hand the scope to its entry.
    PowerScope(PowerScope&& other) noexcept
        : powerDown_(std::move(other.powerDown_)),
          vcc_(other.vcc_),
          on_(std::exchange(other.on_, false))
    {
    }
    PowerScope(const PowerScope&) = delete;
    PowerScope& operator=(const PowerScope&) = delete;
    PowerScope& operator=(PowerScope&&) = delete;

    /// The level switched on, in 0.1 V.
    int Vcc() const { return vcc_; }
    /// Powers down now; the end of the scope then does nothing more.
    void Down()
    {
        if (on_) {
            on_ = false;
            powerDown_(vcc_);
        }
    }
    /// Arms the power-down again for `vcc`: after Down() for a family that
    /// powers up a second time within one entry, or for a power-up that
    /// switches on another level than it first chose.
    void On(int vcc)
    {
        vcc_ = vcc;
        on_ = true;
    }

private:
    PowerDown powerDown_;
    int vcc_;
    bool on_ = true;
};

template <typename PowerDown>
PowerScope(PowerDown, int) -> PowerScope<PowerDown>;

// ---------------------------------------------------------------------------
// Gang sockets (register 3, active low)

inline constexpr int kNoSocket = 0xFF;
inline constexpr int kAllSockets = 0x00;

/// The register 3 value that selects socket `socket` (0-7) alone.
constexpr int SocketSelect(int socket)
{
    return ~(1 << (socket & 7)) & 0xFF;
}

/// Selects the socket the driver named for this call (a blank check or verify
/// runs once per gang socket).
inline void SelectStepSocket()
{
    WriteReg(RegSocketMask, SocketSelect(Step.SocketIndex));
}

/// For a family that works socket by socket while programming: selects each
/// gang socket in turn (0 to GangSize) and calls `each(socket)`, then selects
/// all sockets again.
template <typename Each>
void ForEachGangSocket(Each&& each)
{
    for (int s = 0; s <= Config.GangSize && s < kMaxSockets; ++s) {
        WriteReg(RegSocketMask, SocketSelect(s));
        each(s);
    }
    WriteReg(RegSocketMask, kAllSockets);
}

// ---------------------------------------------------------------------------
// The address pass

/// The units a pass moves through the page window.
enum class UnitWidth { Byte, Word };

/// Whether a pass goes on at `address`: the progress report (every
/// ProgressInterval addresses) returned 1 and the module still answers. A lost
/// module ends the pass, so that a pulled cable does not spin through the rest
/// of the range with every wait returning at once.
inline bool PassGoesOn(uint32_t address)
{
    return ReportProgressEvery(address) == 1 && !Link.LinkLost;
}

/// Brings the next page into the window once BufferIndex has used up this one,
/// for a pass that calls it before each unit (the unit then needs that page).
/// `mode` ModeBlankCheck never moves it (the blank check does not use the
/// buffer). false when the move failed.
inline bool MovePageWhenUsedUp(int mode)
{
    return !BufferPageUsedUp() || NextBufferPageIf(mode) == 1;
}

/// After the units up to device address `lastAddress`: MovePageWhenUsedUp when
/// the pass goes on past it. The range's last unit leaves the window where it
/// is (KeepBufferPageIf), so a range that ends at a page end needs no page
/// beyond it, nor room on the disk for one.
inline bool MovePageForNextUnit(int mode, uint64_t lastAddress)
{
    if (lastAddress < Config.ChipEnd)
        return MovePageWhenUsedUp(mode);
    return !BufferPageUsedUp() || KeepBufferPageIf(mode) == 1;
}

/// Whether an image that keeps the address bits above A7 between writes needs
/// them written: at the pass's first address and wherever the low byte is 00h.
inline bool HighByteDue(uint32_t address, bool first)
{
    return first || (address & 0xFF) == 0;
}

/// The buffer unit at BufferIndex: a byte of BufferWindow, or a 16-bit unit of
/// BufferWindowWords byte-swapped against the device when ByteSwap is set.
template <UnitWidth Width>
int32_t BufferUnitAt(uint32_t index)
{
    if constexpr (Width == UnitWidth::Byte) {
        return Buffer.BufferWindow[index];
    } else {
        int32_t word = Buffer.BufferWindowWords[index];
        if (Config.ByteSwap)
            SwapBytes(word);
        return word;
    }
}

/// The walk over the chip range, ChipStart to ChipEnd inclusive: at each
/// address the progress report and the lost-module check (PassGoesOn), then
/// `unit(address, first)`, `first` set at the pass's first address.
/// \returns 1 when the whole range was done, -1 when PassGoesOn stopped it or a
///          unit returned anything but 1.
template <typename Unit>
int AddressPass(Unit&& unit)
{
    for (uint64_t a = Config.ChipStart; a <= Config.ChipEnd; ++a) {
        const auto address = static_cast<uint32_t>(a);
        if (!PassGoesOn(address) || unit(address, a == Config.ChipStart) != 1)
            return -1;
    }
    return 1;
}

/// A read-type pass (blank check, read, verify, compare, and a family's own
/// checks in ModeProgram or ModeEraseCheck): `read(address, first)` leaves the
/// unit in ChipData; StepByte or StepWord then stores, checks or reports it and
/// advances BufferIndex, and the page moves in every mode but the blank check
/// (MovePageForNextUnit).
template <UnitWidth Width = UnitWidth::Byte, typename Read>
int ReadPass(int mode, Read&& read)
{
    return AddressPass([&](uint32_t address, bool first) {
        read(address, first);
        const int stepped = Width == UnitWidth::Byte ? StepByte(mode) : StepWord(mode);
        return stepped == 1 && MovePageForNextUnit(mode, address) ? 1 : -1;
    });
}

/// A program pass: at each address BufferData is the buffer unit at BufferIndex
/// and `program(address, first)` addresses and programs it (skipping a blank
/// unit where the family does), returning 1 or -1; BufferIndex then advances by
/// `step` (AddressStep unless the family fixes it) and the page moves
/// (MovePageForNextUnit).
/// An index past the window's spare units ends the pass rather than read
/// outside the window.
template <UnitWidth Width = UnitWidth::Byte, typename Program>
int ProgramPass(Program&& program, uint32_t step = static_cast<uint32_t>(Step.AddressStep))
{
    constexpr uint32_t kWindowEnd = Width == UnitWidth::Byte ? kWindowMoveBytes : kWindowMoveWords;
    return AddressPass([&](uint32_t address, bool first) {
        if (Step.BufferIndex >= kWindowEnd)
            return -1;
        Step.BufferData = BufferUnitAt<Width>(Step.BufferIndex);
        if (program(address, first) != 1)
            return -1;
        Step.BufferIndex += step;
        return MovePageForNextUnit(ModeProgram, address) ? 1 : -1;
    });
}

// ---------------------------------------------------------------------------
// Passes over a family's own units

/// Starts the progress of a pass over units of the family's own (the locations
/// of a list, or its locations and fuses together) rather than the DeviceSize
/// fuses of a PLD: the bar goes from 0 to 100% over `units` progress reports,
/// however far below DeviceSize they are.
inline void StartUnitProgress(uint32_t units)
{
    ResetProgress();
    Step.ProgressUnits = std::max<uint32_t>(units, 1);
}

/// Whether the pass that just failed was stopped: by the user (a progress
/// report answered a break) or by a module that no longer answers. Such a pass
/// is not tried again.
inline bool PassStopped()
{
    return Step.BreakSeen || Link.LinkLost;
}

// ---------------------------------------------------------------------------
// Polls of the module

/// The poll every family's wait for a chip (busy, ready, an engine) goes
/// through: up to `polls` times `between(n)` (the wait before poll n, 0-based),
/// then `ready()`. A lost module ends it at once: its reads (FFh on every
/// register) would otherwise pass for a ready chip or keep a loop busy.
/// ReadReg and the waits meet the lost-module check within every
/// kModuleCheckInterval port accesses, so the bound needs to cover only the
/// time the chip may take.
/// \returns 1 when `ready()` held with the module still answering, -1 after
///          `polls` polls or a lost module.
template <typename Between, typename Ready>
int PollModule(int polls, Between&& between, Ready&& ready)
{
    for (int n = 0; n < polls && !Link.LinkLost; ++n) {
        between(n);
        if (ready())
            return Link.LinkLost ? -1 : 1;
    }
    return -1;
}

// ---------------------------------------------------------------------------
// Pulse programming

/// The overprogramming pulse after a unit read right at try `tries`, in us:
/// OverProgramPulse, times the tries when OverProgramMultiplied is set; 0 for
/// none.
inline uint32_t OverProgramWidth(int tries)
{
    const auto width = static_cast<uint32_t>(std::max(Device.OverProgramPulse, 0));
    return Device.OverProgramMultiplied ? width * static_cast<uint32_t>(tries) : width;
}

/// Up to `tries` calls of `tryOnce`, until one returns true.
template <typename Try>
bool RetryUntilRight(int tries, Try&& tryOnce)
{
    for (int n = 1; n <= tries; ++n)
        if (tryOnce())
            return true;
    return false;
}

/// Pulse and verify: up to `tries` programming pulses of PulseWidth us, each
/// `pulse(width)` followed by `readsRight()` (which leaves the value read in
/// ChipData); after the first good read one overprogramming pulse
/// (OverProgramWidth), none when it is 0.
/// \returns 1 when the unit took, -1 when every try failed.
template <typename Pulse, typename ReadsRight>
int PulseUntilRight(int tries, Pulse&& pulse, ReadsRight&& readsRight)
{
    for (int n = 1; n <= tries; ++n) {
        pulse(static_cast<uint32_t>(Device.PulseWidth));
        if (readsRight()) {
            if (const uint32_t width = OverProgramWidth(n))
                pulse(width);
            return 1;
        }
    }
    return -1;
}

} // namespace velora
