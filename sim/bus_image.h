// SPDX-License-Identifier: GPL-3.0-or-later
//
// The shared base of the parallel-bus images: images that turn register writes
// into bus lines and write cycles of the chip in the socket, and register reads
// into read cycles. Their chips are BusChips (bus_chip.h).
//
// BusImage knows which chips the bus reaches and how their outputs meet: without
// the gang adapter the socket's chip; with it fitted, the chip in every gang
// socket, the sockets wired in parallel. Lines and write cycles reach every chip
// (an image may hold a socket's chip enable off, and with it the strobe);
// a read is answered only by the sockets it picks (register 3 of most images,
// active low: bit i = gang socket i), each chip for itself; where they disagree
// on a line the read shows the odd ones out, never the level the others agree
// on (ReadCycle). Data lines that no chip drives read the bias level of register 13 (04h pull-up: 1s,
// 0Ch pull-down: 0s), else the socket's floating level.
//
// PatternBusImage is a complete image built from a table (PatternImageTable): the
// register roles of the byte-wide EPROM image (address counter 0-2, socket mask
// 3, control pattern 4, engine mode 5, data 6 and 7) and, per class, what each
// control pattern in register 4 makes of a data-register access: a write cycle, a
// read cycle, a read that steps the counter. A pattern the table does not list
// does nothing on the bus, so a module that writes the wrong pattern sees the
// bias level. Command-set Flash images add the unlock cycles of JEDEC-style
// parts: the image expands the bytes written to the data register into bus
// cycles at the unlock addresses (UnlockCycles).
#pragma once

#include "sim/bus_chip.h"
#include "sim/gang_adapter.h"
#include "sim/sim_image.h"

#include <array>
#include <cstdint>
#include <span>

namespace velora::sim {

class SimModule;

class BusImage : public SimImage {
public:
    /// `width`: the data lines of the bus, 8 or 16.
    explicit BusImage(int width) : mask_(width > 8 ? 0xFFFF : 0xFF) {}
    void Attach(SimModule& module) override { module_ = &module; }

protected:
    uint64_t Now() const;
    bool GangFitted() const;
    /// The chip in the socket, or in gang socket `socket`; null when there is
    /// none or it is not a bus chip.
    BusChip* SocketChip() const;
    BusChip* GangChip(int socket) const;

    /// The held lines, to every chip the bus reaches. With the gang adapter
    /// fitted, a gang socket whose bit is set in `disabledSockets` has its chip
    /// enable held off (high): its chip sees the lines without the strobe.
    void HoldLines(const BusLines& lines, uint8_t disabledSockets = 0) const;
    /// One write cycle, to every chip the bus reaches.
    void WriteCycle(uint32_t address, uint16_t data) const;
    /// The same at virtual time `nowNs` (not before Now()): an engine of the
    /// image that runs a burst of cycles on its own clock.
    void WriteCycleAt(uint64_t nowNs, uint32_t address, uint16_t data) const;
    /// One read cycle: what the picked chips drive, or the pull level when none
    /// drives. `socketMask` (active low) picks the gang sockets; without the gang
    /// adapter the socket's chip always answers. Where picked sockets drive a
    /// line both ways the line reads the level fewer of them drive (on a tie,
    /// low and high in turn), never the level the others agree on.
    uint16_t ReadCycle(uint32_t address, uint8_t socketMask) const;
    /// The level of data lines that nothing drives.
    uint16_t PullLevel() const;
    /// The gang adapter's sense code (bits 0-1), as register 1 presents it.
    uint8_t GangSenseCode() const;

    uint16_t mask_;
    SimModule* module_ = nullptr;

private:
    ChipCast<BusChip> socketChip_;
    std::array<ChipCast<BusChip>, SimGangAdapter::kMaxSockets> gangChips_;
    /// The level each line reads at its next tied fight.
    mutable uint16_t tiedHigh_ = 0;
};

/// What registers 0-12 mean in a PatternBusImage.
struct PatternBusRegisters {
    // Bits 0-7, 8-15 and 16-23 of the address counter.
    static constexpr int kAddressLow = 0;
    static constexpr int kAddressMid = 1;
    static constexpr int kAddressHigh = 2;
    /// Read: the gang adapter's sense code in bits 0-1.
    static constexpr int kGangSense = 1;
    /// Gang sockets that answer a read, active low (bit i = socket i).
    static constexpr int kSocketMask = 3;
    /// The control pattern: the class's table says what it does.
    static constexpr int kControlPattern = 4;
    static constexpr int kEngineMode = 5;
    /// A stepping pattern steps the counter only with this bit set.
    static constexpr uint8_t kModeStep = 0x01;
    static constexpr int kDataLow = 6;
    static constexpr int kDataHigh = 7;
    /// The JEDEC-style classes' unlock mode (UnlockCycles::WhenRegister8Is8).
    static constexpr int kUnlockMode = 8;
    static constexpr uint8_t kUnlockExpand = 0x08;
    /// Registers 9-12 are recorded without an effect.
    static constexpr int kLastRegister = 12;
};

/// What a control pattern (register 4) makes of an access to the data registers.
enum PatternEffect : uint8_t {
    PatternWrite = 0x01, ///< a write of the class's write register is a write cycle
    PatternRead = 0x02,  ///< a read of the class's read register is a read cycle
    PatternStep = 0x04,  ///< with register 5 bit 0 set, a read steps the counter
    /// Writing the pattern is itself a read strobe: one read cycle at the
    /// counter, its value dropped (a read-address sequence that a part decodes).
    PatternStrike = 0x08,
};

struct ControlPattern {
    uint8_t value;
    uint8_t effects; ///< PatternEffect bits
};

/// Where the bytes written to the data register go.
enum class UnlockCycles : uint8_t {
    /// Every write cycle is at the counter's address.
    Never,
    /// As Always while register 8 holds 08h (other values: Never).
    WhenRegister8Is8,
    /// The image supplies the unlock addresses: the first, second and third byte
    /// of a sequence go to the table's first, second and first unlock address
    /// (5555h, 2AAAh and 5555h unless the class says otherwise; the counter's
    /// bits 16-23 kept); after the command A0h the next byte goes to the
    /// counter's address, and then a new sequence starts; any other command
    /// starts one at once.
    Always,
};

struct PatternImageTable {
    const char* name;
    /// Data lines of the bus: 8 or 16.
    uint8_t busWidth;
    /// A 16-bit word passes as two bytes of a chip in byte mode: the chip's
    /// address is the counter × 2 + A-1. In a stepping pattern the reads take A-1
    /// = 0 and then 1, and the counter steps after the second; any other access is
    /// at A-1 = 0.
    bool bytePairs;
    /// The data register whose write is the write cycle (6 or 7); a write of the
    /// other one only sets its byte of the data word.
    uint8_t writeRegister;
    /// The data register whose read is the read cycle (6 or 7); the other one
    /// then gives the other byte of that cycle.
    uint8_t readRegister;
    /// The data register after whose read the counter steps (6 or 7).
    uint8_t stepRegister;
    UnlockCycles unlock;
    std::span<const ControlPattern> patterns;
    /// The addresses of the unlock cycles (bits 0-15).
    uint32_t unlockFirst = 0x5555;
    uint32_t unlockSecond = 0x2AAA;
};

/// An image of the class `table` describes; `table` must outlive it.
class PatternBusImage : public BusImage {
public:
    explicit PatternBusImage(const PatternImageTable& table);
    const char* ClassName() const override { return table_.name; }
    void Write(int reg, uint8_t value) override;
    uint8_t Read(int reg) override;

    /// The last value written to register 0-12 (registers without an effect are
    /// recorded here).
    uint8_t Register(int reg) const
    {
        return reg >= 0 && reg <= PatternBusRegisters::kLastRegister ? registers_[reg] : 0;
    }

private:
    uint32_t Counter() const;
    void SetCounter(uint32_t value);
    uint8_t Effects() const;
    bool UnlockOn() const;
    void WriteData();
    uint16_t ReadData();

    const PatternImageTable& table_;
    uint8_t registers_[PatternBusRegisters::kLastRegister + 1]{};
    uint16_t data_ = 0;
    uint16_t lastRead_ = 0;
    int lane_ = 0;
    int unlockPosition_ = 0;
};

} // namespace velora::sim
