// SPDX-License-Identifier: GPL-3.0-or-later
//
// The clock-engine microcontroller (algorithm 171) as a chip in the simulated
// socket: a 40-pin part (Vcc 40, ground 20, Vpp 31) whose memory the image's
// clock engine reaches by runs of clocks. The first run after power-on takes
// the engine function as the chip's mode (6 normal, 4 security write, 5
// security check). Then, by function:
//   00h: two runs of 8 shift in the address (the first byte as bits 5-12, the
//        low 5 bits of the second as bits 0-4);
//   08h: two runs of 8 shift in the data (the low nibbles, high nibble first);
//        a run of 16 latches it;
//   0Eh: a run is a programming burst; with the part powered and Vpp at
//        12.0-13.6 V its clocks count toward the addressed cell, which takes
//        the latched byte (bits 1 to 0 only) once it has had
//        `programClocksNeeded` programming clocks (in the security-write mode:
//        the security bit);
//   0Dh: a run of 37 puts the cell's high nibble out, a following run of 8 its
//        low nibble; in the security-check mode a run of 24 puts out the status,
//        bit 5 set while the part is not secured.
// The chip stores the bytes as it is sent them: the module sends them in
// reverse bit order, so cell bit 7 is the buffer's bit 0.
#pragma once

#include "sim/sim_chip.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace velora {
struct DeviceRecord;
}

namespace velora::sim {

class ClockedChip final : public SimChip {
public:
    explicit ClockedChip(uint32_t codeBytes);

    const char* Name() const override { return "MCU171 clocked"; }
    void Sense(const ChipView& view) override;
    int32_t MaxMillivolts(int packagePin) const override;

    // The engine side, used by the image.
    /// A run of `clocks` clocks with `function` and `shiftIn` in the shift
    /// register; returns what the shift register then holds.
    uint8_t Run(uint8_t function, int clocks, uint8_t shiftIn);

    // Knobs.
    /// Programming clocks (clocks of function 0Eh runs at the programming
    /// levels) a cell, or the security bit, needs before it takes the latched
    /// value.
    uint32_t programClocksNeeded = kProgramClocks;
    uint32_t stuckAddress = UINT32_MAX;
    uint8_t stuckMask = 0;
    /// The engine never finishes a run: it reads busy and does nothing.
    bool engineStuckBusy = false;
    bool secured = false;

    // State, for tests.
    uint8_t Cell(uint32_t address) const { return cells_[address & mask_]; }
    std::vector<uint32_t> StoredArray() const override { return {cells_.begin(), cells_.end()}; }
    uint32_t Address() const { return address_; }
    /// The bytes latched for programming, in order.
    const std::vector<uint8_t>& Latched() const { return latchedLog_; }
    uint64_t Bursts() const { return bursts_; }

    static constexpr int kVppPin = 31;
    static constexpr uint32_t kProgramClocks = 3600;

private:
    bool Powered() const { return supplyMv_ >= 4'500 && supplyMv_ <= 6'500; }

    uint32_t mask_;
    std::vector<uint8_t> cells_;
    std::vector<uint32_t> cellClocks_;
    uint32_t securityClocks_ = 0;
    int32_t supplyMv_ = 0;
    int32_t vppMv_ = 0;
    int mode_ = -1; // until the first run after power-on
    uint8_t lastFunction_ = 0xFF;
    int phase_ = 0;
    uint8_t first_ = 0;
    uint32_t address_ = 0;
    uint8_t data_ = 0xFF;
    uint8_t latched_ = 0xFF;
    std::vector<uint8_t> latchedLog_;
    uint64_t bursts_ = 0;
};

/// A blank part for a device of algorithm 171 in a 40-pin package; null for any
/// other device.
std::unique_ptr<SimChip> MakeClockedChip(const DeviceRecord& device);

} // namespace velora::sim
