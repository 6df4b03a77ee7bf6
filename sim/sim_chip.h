// SPDX-License-Identifier: GPL-3.0-or-later
//
// A chip in the simulated socket. It is wired by package pin: the socket maps its
// pins onto socket pins at the position it was inserted, gives it the settled
// level and voltage of every pin and the rail voltages, and takes what it drives.
// Every chip carries the protection diodes of a CMOS or bipolar input (each
// signal pin to its Vcc pins, its ground pins to each signal pin and to Vcc);
// those are what an unpowered chip shows to the socket and what the insertion
// test finds.
//
// The socket calls Sense once the pins have settled after every change on the
// board, and then asks Output for every pin; when outputs changed it settles
// again (a few rounds at most), so a chip sees each clock edge once.
#pragma once

#include <atomic>
#include <cstdint>
#include <utility>
#include <vector>

namespace velora::sim {

enum class Drive : uint8_t { None, Low, High };

/// Whether a part whose inputs are rated up to `overVccMaxMv` above its supply
/// takes the programmer's highs at `signalHighMv` while its supply is `vccMv`.
/// The 5 V parts' inputs are rated to a fixed 7 V whatever their Vcc, which no
/// driver reaches (0 here); the low-voltage parts' sheets rate them to Vcc plus a
/// margin only (0.5-1.0 V by the class). Driven above it, the part's input
/// diodes conduct into its supply: it takes nothing and drives nothing.
inline bool InputsTakeHighs(int32_t signalHighMv, int32_t vccMv, int32_t overVccMaxMv)
{
    return overVccMaxMv == 0 || signalHighMv <= vccMv + overVccMaxMv;
}

/// In SimChip::StoredArray, an address that reaches no cell.
inline constexpr uint32_t kNoStoredCell = 0xFFFFFFFFu;

/// What a chip pin drives: nothing, low, or high at `mv` (0 takes the chip's own
/// supply voltage).
struct ChipOutput {
    Drive drive = Drive::None;
    int32_t mv = 0;
    bool operator==(const ChipOutput&) const = default;
};

/// The settled socket as a chip sees it, by package pin.
class ChipView {
public:
    virtual ~ChipView() = default;
    virtual int32_t Millivolts(int packagePin) const = 0;
    /// Logic level: 1 at or above 1.4 V.
    virtual bool Level(int packagePin) const = 0;
    /// Lowest voltage on the chip's Vcc pins less the highest on its ground pins.
    virtual int32_t SupplyMillivolts() const = 0;
    /// A rail by DAC select value 0-3.
    virtual int32_t RailMillivolts(int channel) const = 0;
    /// Virtual time, for pulse widths and busy times.
    virtual uint64_t NowNs() const = 0;
    /// The level of a high the programmer drives onto the chip's signal lines,
    /// its pins and its bus lines alike (the supply-range latches set it).
    virtual int32_t SignalHighMillivolts() const { return 5000; }
    /// Whether a closed ground switch of the board ties the pin to ground; a pin
    /// left open or held low only through the bias resistor is not.
    virtual bool Grounded(int packagePin) const
    {
        (void)packagePin;
        return false;
    }
    /// Whether a closed supply switch of the board ties the pin to a rail; a pin
    /// held high only through the bias resistor is not.
    virtual bool Supplied(int packagePin) const
    {
        (void)packagePin;
        return false;
    }
};

class SimChip {
public:
    /// pinCount package pins; vccPins and gndPins are package pin numbers.
    SimChip(int pinCount, std::vector<int> vccPins, std::vector<int> gndPins)
        : pinCount_(pinCount),
          vccPins_(std::move(vccPins)),
          gndPins_(std::move(gndPins))
    {
    }
    virtual ~SimChip() = default;

    virtual const char* Name() const = 0;
    int PinCount() const { return pinCount_; }
    const std::vector<int>& VccPins() const { return vccPins_; }
    const std::vector<int>& GndPins() const { return gndPins_; }
    bool IsSupplyPin(int packagePin) const;

    /// The pins have settled after a change: react to levels and edges.
    virtual void Sense(const ChipView& view) { (void)view; }
    /// What package pin p drives now.
    virtual ChipOutput Output(int packagePin) const
    {
        (void)packagePin;
        return {};
    }
    /// Above this a pin is over its rating (recorded as a hazard).
    virtual int32_t MaxMillivolts(int packagePin) const
    {
        (void)packagePin;
        return 7000;
    }
    /// Whether the chip's outputs change with time alone (a ready pin that rises
    /// when a write ends): the pin image then settles the socket before it
    /// reads the pins.
    virtual bool OutputsFollowTime() const { return false; }
    /// Whether a programming voltage while the chip has no Vcc is a hazard; a
    /// chip whose programming mode is entered Vpp-first says no.
    virtual bool VppNeedsVcc() const { return true; }
    /// Whether the chip takes its supplies only at its Vcc and ground pins, so
    /// that any supply switch closed onto another of its pins (or the other
    /// supply onto one of them) is a hazard. A programmable chip says no: its
    /// programming voltages and mode levels come through supply switches.
    virtual bool SuppliesOnlyAtSupplyPins() const { return false; }

    /// The chip's memory array as its cells hold it, for tests that compare a
    /// chip before and after an operation: one value per address, in the order
    /// the chip counts its addresses on its interface (bytes on a byte-wide one,
    /// words on a word-wide one), kNoStoredCell at an address of its address
    /// space that reaches no cell. Empty for a chip without an addressed array
    /// (logic ICs, RAMs, fuse maps by row and column).
    virtual std::vector<uint32_t> StoredArray() const { return {}; }

    /// A number no other chip object of the run has (a copy gets its own): a
    /// chip made later can take a removed chip's address, never its serial.
    uint64_t Serial() const { return serial_.value; }

private:
    struct UniqueSerial {
        UniqueSerial() : value(Next()) {}
        UniqueSerial(const UniqueSerial&) : value(Next()) {}
        UniqueSerial& operator=(const UniqueSerial&) { return *this; }
        static uint64_t Next()
        {
            static std::atomic<uint64_t> last{0};
            return ++last;
        }
        uint64_t value;
    };

    int pinCount_;
    std::vector<int> vccPins_;
    std::vector<int> gndPins_;
    UniqueSerial serial_;
};

/// A chip as the model `Model`, the cast made once per chip: an image asks for
/// the socket's chip at every bus cycle, and dynamic_cast walks the chip's class
/// hierarchy comparing type names each time.
template <class Model>
class ChipCast {
public:
    Model* operator()(SimChip* chip) const
    {
        const uint64_t serial = chip ? chip->Serial() : 0;
        if (serial != serial_) {
            serial_ = serial;
            model_ = dynamic_cast<Model*>(chip);
        }
        return model_;
    }

private:
    mutable uint64_t serial_ = 0; // no chip
    mutable Model* model_ = nullptr;
};

/// An unpowered chip that does nothing but show its diodes: what the insertion
/// test sees of any chip in the socket.
class PassiveChip final : public SimChip {
public:
    using SimChip::SimChip;
    const char* Name() const override { return "passive"; }
};

inline bool SimChip::IsSupplyPin(int packagePin) const
{
    for (const int p : vccPins_)
        if (p == packagePin)
            return true;
    for (const int p : gndPins_)
        if (p == packagePin)
            return true;
    return false;
}

} // namespace velora::sim
