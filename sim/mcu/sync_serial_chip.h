// SPDX-License-Identifier: GPL-3.0-or-later
//
// A microcontroller programmed over a clocked bit-serial line after a
// synchronisation dialogue (algorithm 180). Its image ("mcu-syncserial",
// sync_serial_image.h) hands it the clock falls with the data bit, the control
// line and reads back the data line it drives; supplies and the programming
// voltage reach it through the socket.
#pragma once

#include "sim/sim_chip.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace velora {
struct DeviceRecord;
}

namespace velora::sim {

/// The part's serial monitor. Powered, it waits for its control line to rise
/// after exactly 49 clocks, then counts 2088 more clocks (the one in which the
/// line rose among them); the stream after that preamble is a series of 52-clock
/// frames, bytes least significant bit first, each sampled at the clock's fall:
///
///   prefix, 5 idle clocks, address, 5 idle clocks, then
///   - 0Dh with a memory address (below C0h): the data byte, 5 idle clocks and
///     13 clocks in which the byte is programmed;
///   - 0Dh with a register address, or 1Fh: 13 idle clocks, the data byte (taken,
///     or put out by the part for 1Fh), 5 idle clocks.
///
/// While it takes each byte the part answers on its data line: during a prefix
/// FFh in the first frame after the preamble and 00h after it, during an
/// address three times the register writes it has taken, during a data byte the
/// byte read or an echo of the byte taken. Register writes: C5h its mode byte
/// (its type's value, first), C8h 00h, D8h FEh, in that order, open its memory;
/// C9h selects the page of 64 bytes that memory addresses 40h-7Fh reach. A
/// memory byte programs (its 0 bits may turn 1: blank cells hold 00h) when the
/// frame ends at least 1 ms after the byte was taken, with the programming
/// voltage on its Vpp pin. A wrong prefix or preamble leaves the part silent
/// until it loses its Vcc, which starts it afresh.
class SyncSerialChip final : public SimChip {
public:
    static constexpr uint32_t kBytes = 0x1000;
    static constexpr int kClocksBeforeControl = 49;
    static constexpr int kClocksFromControl = 2088;
    static constexpr int kFrameClocks = 52;

    /// `modeByte` the value its mode register takes; the pins are package pins.
    SyncSerialChip(uint8_t modeByte, int pinCount, std::vector<int> vccPins, std::vector<int> gndPins, int vppPin);

    const char* Name() const override { return "bit-serial microcontroller"; }
    void Sense(const ChipView& view) override;
    int32_t MaxMillivolts(int packagePin) const override;

    /// The control line's level as the image drives it.
    void Control(bool high);
    /// A falling clock edge with `data` on the serial input.
    void ClockFall(bool data, uint64_t nowNs);
    /// The level the part drives on its data line (high while it drives none).
    bool DataOut() const { return out_; }

    uint8_t Cell(uint32_t address) const { return address < kBytes ? cells_[address] : 0x00; }
    std::vector<uint32_t> StoredArray() const override { return {cells_.begin(), cells_.end()}; }
    bool Programmed(uint32_t address) const { return address < kBytes && programmed_[address]; }
    /// Whether the dialogue opened the memory in this power cycle.
    bool Open() const { return stage_ == kOpen; }

    /// The part's security locations (page 3Fh, addresses 7Ah and 6Fh: cells
    /// FFAh and FEFh), as a secured part holds them.
    void SetSecurity(uint8_t lock, uint8_t detail);

    // Knobs: the dialogue check (1-6) whose answer the part gets wrong (0 none);
    // a part that stays busy after the first byte it programs and never answers
    // again; a cell that never takes a byte.
    int wrongAnswer = 0;
    bool neverReady = false;
    int64_t deadByte = -1;

private:
    enum class Phase : uint8_t { Off, WaitControl, Preamble, Frames, Silent };
    static constexpr int kOpen = 3;

    void Restart();
    void FrameClock(bool data, uint64_t nowNs);
    void EndFrame(uint64_t nowNs);
    bool MemoryWrite() const { return prefix_ == 0x0D && address_ < 0xC0; }
    uint8_t FieldAnswer(int field) const;
    int64_t MemoryAddress() const;

    uint8_t modeByte_;
    int vppPin_;
    std::vector<uint8_t> cells_;
    std::vector<bool> programmed_;
    bool control_ = false;
    bool powered_ = false;
    int32_t vppMv_ = 0;
    bool busy_ = false;
    Phase phase_ = Phase::Off;
    int count_ = 0;
    int pos_ = 0;
    int frames_ = 0;
    int taken_ = 0;
    int stage_ = 0;
    uint8_t page_ = 0;
    uint8_t prefix_ = 0;
    uint8_t address_ = 0;
    uint8_t data_ = 0;
    uint8_t answer_ = 0xFF;
    bool invert_ = false;
    bool out_ = true;
    uint64_t takenNs_ = 0;
};

/// A blank part of the device's type on its package row; null when the row
/// cannot sit in the socket or has no Vpp pin.
std::unique_ptr<SimChip> MakeSyncSerialChip(const DeviceRecord& device);

} // namespace velora::sim
