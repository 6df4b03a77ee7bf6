// SPDX-License-Identifier: GPL-3.0-or-later
//
// Chip models of the Microwire and pin-driven serial EEPROMs and of the serial
// configuration and OTP PROMs, written from how the parts behave.
//
//   MicrowireEeprom    start bit, 2-bit opcode and address field MSB first,
//                      write enable latch, 16-bit words, ready on data out
//   PinSerialEeprom    address byte before the opcode byte, LSB first, a ready pin
//   SerialNovramChip   RAM words shadowed by an EEPROM: recall, store, write enable
//   Xc17Prom           stream OTP PROM: programming mode under Vpp, units
//                      counted by clock and burned by Vpp pulses, identification
//                      and one-time RESET polarity at their clock positions
//   ConfigPromChip     byte-stream OTP PROM: 15-bit commands under high voltage,
//                      the nine-byte identification, byte pulses
//   OtpEprom33Chip     OTP EPROM of 32-bit units: 3-bit instructions on a strobe,
//                      row and column address, check and pulse
//   BitSerialOtpChip   OTP PROM burned bit by bit: bit counter, reset, one pulse a bit
//
// The OTP cells move only away from their erased level (1), and only under a
// counted programming pulse: the chip powered, the programming voltage within
// its window on the right pin, and the pulse at least minPulseNs long. The
// engine-face models are reached by their images directly (the images hand them
// every line change with the virtual time); their supplies and programming
// voltages come through the socket, so wrong pins, wrong levels and the hazards
// all count. The pin-face models take their lines from the socket pins.
//
// Knobs: SetStuckBits (bits of one unit that read as a fixed level), pulsesNeeded
// (counted pulses a cell needs: extra pulses), neverReady (a write never ends),
// a wrong identification.
#pragma once

#include "sim/sim_chip.h"
#include "sim/write_cycle.h"

#include <array>
#include <cstdint>
#include <limits>
#include <string>
#include <unordered_map>
#include <vector>

namespace velora::sim {

struct SerialPromTraits {
    std::string name = "serial PROM";
    int pinCount = 8;
    std::vector<int> vccPins{8};
    std::vector<int> gndPins{5};
    /// Units of `unitBits` bits.
    uint32_t units = 128;
    int unitBits = 8;
    /// The supply window the part works in; outside it the part is as unpowered.
    int32_t minVccMv = 3500;
    int32_t maxVccMv = std::numeric_limits<int32_t>::max();
    /// How far above Vcc the programmer's highs may go (InputsTakeHighs): 0
    /// for the 5 V parts; a low-voltage part's sheet gives its margin. Beyond it
    /// the part is as unpowered.
    int32_t signalOverVccMaxMv = 0;
};

/// What the models share: cells of up to 16 bits with their stuck bits, the
/// supply, and the counted pulses of the OTP parts.
class SerialPromChip : public SimChip {
public:
    explicit SerialPromChip(const SerialPromTraits& traits);
    const char* Name() const override { return name_.c_str(); }
    void Sense(const ChipView& view) override;

    uint32_t Units() const { return units_; }
    /// A unit as the cells hold it.
    uint32_t Cell(uint32_t unit) const { return cells_[unit % units_]; }
    void SetCell(uint32_t unit, uint32_t value) { cells_[unit % units_] = value & mask_; }
    /// A unit as a read gives it.
    uint32_t ReadCell(uint32_t unit) const;
    bool IsBlank() const;
    std::vector<uint32_t> StoredArray() const override { return cells_; }

    // Knobs.
    void SetStuckBits(uint32_t unit, uint32_t mask, uint32_t value);
    /// Counted pulses a cell needs before it holds its data.
    int pulsesNeeded = 1;
    /// Counted programming pulses so far, and those that were too short or
    /// without the programming voltage.
    uint64_t countedPulses = 0;
    uint64_t refusedPulses = 0;
    /// The EEPROM parts: write cycles the supply cut before they ended.
    int CutWrites() const { return cycle_.CutCount(); }

protected:
    bool Powered() const { return powered_; }
    /// The EEPROM parts' write cycle: a unit written by the write whose cycle
    /// starts next (StartWriteCycle), kept until the cycle ends, since a supply
    /// that leaves the window before then leaves the unit as it was.
    void WriteCell(uint32_t unit, uint32_t value);
    void StartWriteCycle(uint64_t nowNs, uint64_t lengthNs, bool endless) { cycle_.Start(nowNs, lengthNs, endless); }
    bool WriteBusy(uint64_t nowNs) const { return cycle_.Busy(nowNs); }
    uint32_t Mask() const { return mask_; }
    /// The supply fell away: volatile state is gone.
    virtual void OnPowerLost() {}
    /// Called by Sense after the supply check, while powered.
    virtual void SensePowered(const ChipView& view) { (void)view; }
    /// A counted pulse moves the unit towards `data` (bits only from 1 to 0)
    /// once it has had pulsesNeeded of them.
    void CountedPulse(uint32_t unit, uint32_t data);

private:
    std::string name_;
    uint32_t units_;
    uint32_t mask_;
    int32_t minVccMv_;
    int32_t maxVccMv_;
    int32_t signalOverVccMaxMv_;
    bool powered_ = false;
    WriteCycle cycle_;
    std::vector<uint32_t> cells_;
    std::unordered_map<uint32_t, std::pair<uint32_t, uint32_t>> stuck_;
    std::unordered_map<uint32_t, int> given_;
};

// ---------------------------------------------------------------------------

class MicrowireEeprom final : public SerialPromChip {
public:
    /// `addressBits`: the address field after the 2-bit opcode.
    MicrowireEeprom(const SerialPromTraits& traits, int addressBits, uint64_t writeNs);
    int AddressBits() const { return addressBits_; }

    void Select(bool selected, uint64_t nowNs);
    /// The organisation lines (bits 1-2 of the image's select register).
    void Organisation(uint8_t lines) { organisation_ = lines & 0x06; }
    /// The lines that put the part in its 16-bit organisation: with any other
    /// levels it is organised otherwise and takes no instruction of the module.
    uint8_t wordOrganisation = 0x02;
    /// One clock with `dataIn`; returns data out after the rising edge.
    bool Clock(bool dataIn, uint64_t nowNs);
    bool DataOut(uint64_t nowNs) const;
    bool Busy(uint64_t nowNs) const { return WriteBusy(nowNs); }
    bool WriteEnabled() const { return writeEnabled_; }

    bool neverReady = false;
    /// The write cycle (from the constructor): a test's slower part.
    uint64_t writeNs;
    uint64_t writes = 0;

private:
    enum class Phase : uint8_t { Idle, Opcode, Address, Data, Read, Done };
    enum class Pending : uint8_t { None, Write, Erase, EraseAll, WriteAll };
    void OnPowerLost() override;
    void Decode();

    int addressBits_;
    uint8_t organisation_ = 0x02;
    bool selected_ = false;
    Phase phase_ = Phase::Idle;
    int bits_ = 0;
    uint32_t opcode_ = 0;
    uint32_t address_ = 0;
    uint32_t data_ = 0;
    int readBit_ = 0;
    bool dataOut_ = true;
    bool writeEnabled_ = false;
    Pending pending_ = Pending::None;
};

/// The package pins of a pin-driven part.
struct PinSerialWiring {
    int select = 1;
    int clock = 2;
    int dataIn = 3;
    int dataOut = 4;
    int enable = 6; ///< PinSerialEeprom: high to work; SerialNovramChip: recall
    int ready = 7;  ///< PinSerialEeprom: ready out; SerialNovramChip: store
};

class PinSerialEeprom final : public SerialPromChip {
public:
    PinSerialEeprom(const SerialPromTraits& traits, PinSerialWiring pins, uint64_t writeNs);
    ChipOutput Output(int packagePin) const override;
    bool OutputsFollowTime() const override { return true; }
    bool Busy(uint64_t nowNs) const { return WriteBusy(nowNs); }

    bool neverReady = false;
    /// The write cycle (from the constructor): a test's slower part.
    uint64_t writeNs;
    uint64_t writes = 0;

private:
    void SensePowered(const ChipView& view) override;
    void OnPowerLost() override;
    void EndFrame(uint64_t nowNs);

    PinSerialWiring pins_;
    bool lastSelect_ = true;
    bool lastClock_ = true;
    int bits_ = 0;
    uint32_t address_ = 0;
    uint32_t opcode_ = 0;
    uint32_t data_ = 0;
    bool driving_ = false;
    bool dataOut_ = false;
    bool writeEnabled_ = false;
    uint64_t nowNs_ = 0;
};

class SerialNovramChip final : public SerialPromChip {
public:
    SerialNovramChip(const SerialPromTraits& traits, PinSerialWiring pins, uint64_t storeNs);
    ChipOutput Output(int packagePin) const override;

    /// The RAM word and the EEPROM word (the cells) at `unit`.
    uint32_t Ram(uint32_t unit) const { return ram_[unit % Units()]; }
    uint32_t Eeprom(uint32_t unit) const { return Cell(unit); }
    uint64_t stores = 0;
    uint64_t recalls = 0;

private:
    void SensePowered(const ChipView& view) override;
    void OnPowerLost() override;

    PinSerialWiring pins_;
    uint64_t storeNs_;
    std::vector<uint32_t> ram_;
    bool lastSelect_ = false;
    bool lastClock_ = false;
    bool lastRecall_ = true;
    bool lastStore_ = true;
    uint64_t storeFallNs_ = 0;
    int bits_ = 0;
    uint32_t instruction_ = 0;
    uint32_t data_ = 0;
    bool reading_ = false;
    bool dataOut_ = false;
    bool writeEnabled_ = false;
};

// ---------------------------------------------------------------------------

struct Xc17PromTraits {
    int unitBytes = 4;
    uint32_t dataUnits = 2048;
    uint32_t idPosition = 2056;
    uint32_t polarityPosition = 2048;
    /// The identification bytes at idPosition.
    std::array<uint8_t, 2> id{0x00, 0x00};
    /// In normal mode each word is read on its own and the chip enable's rising
    /// edge moves to the next (Xc17xxx32); else the stream runs on by clock.
    bool wordByEnable = false;
    /// Where the polarity bit shows in programming mode: the polarity location
    /// (Xc17xxx), or the identification position (Xc17xxx32).
    uint32_t polaritySensePosition = 2048;
    /// The identification comes out on the image's identification path only
    /// (register 7); the data path (register 6) reads FFh there.
    bool idOnIdPath = false;
    int vppPin = 7;
    /// The programming window: a pulse counts only when its level stayed inside.
    int32_t vppMinMv = 11000;
    int32_t vppWindowMaxMv = 14000;
    /// The pin's rating: above it, a hazard.
    int32_t vppMaxMv = 14000;
    uint64_t minPulseNs = 90'000;
    /// Outside programming mode the stream is right only with the programming
    /// pin inside this window (0, 0: any level).
    int32_t readPinMinMv = 0;
    int32_t readPinMaxMv = 0;
};

class Xc17Prom final : public SerialPromChip {
public:
    Xc17Prom(SerialPromTraits traits, Xc17PromTraits prom);
    const Xc17PromTraits& Prom() const { return prom_; }
    int32_t MaxMillivolts(int packagePin) const override { return packagePin == prom_.vppPin ? prom_.vppMaxMv : 7000; }

    void ControlLines(uint8_t value);
    void EntryLines(uint8_t value);
    void ShiftMode(uint8_t value);
    bool Clock(bool dataIn);
    bool PolarityBit() const;
    bool ProgrammingMode() const { return programming_; }
    /// The data path gives nothing here: the identification is on its own path.
    bool OnIdPathOnly() const;
    /// The stream byte at device address `a`.
    uint8_t Byte(uint32_t a) const;
    bool ResetActiveLow() const { return PolarityProgrammed(); }

    // Knobs.
    std::array<uint8_t, 2> id;
    /// The polarity location does not take a pulse.
    bool polarityStuck = false;

private:
    void SensePowered(const ChipView& view) override;
    void OnPowerLost() override;
    bool PolarityProgrammed() const;
    bool UnitBit(uint32_t position, int bit) const;
    bool ResetActive() const;
    void Burn();

    Xc17PromTraits prom_;
    std::vector<uint8_t> polarity_;
    bool programming_ = false;
    int entryStep_ = 0;
    bool vppHigh_ = false;
    int32_t vppPeakMv_ = 0;
    int32_t readPinMv_ = 0;
    uint64_t vppRiseNs_ = 0;
    uint64_t nowNs_ = 0;
    uint8_t control_ = 0x03;
    uint8_t shiftMode_ = 3;
    uint32_t position_ = 0;
    int bit_ = 0;
    std::vector<uint8_t> load_;
    int loadBits_ = 0;
};

struct ConfigPromTraits {
    std::string id = "ALTERA9\x01\x02";
    int commandPin = 3;
    int readPin = 4;
    int vppPin = 7;
    int32_t highVoltageMinMv = 11000;
    // Programming at 14.0 V within 0.5 V.
    int32_t vppMinMv = 13500;
    int32_t vppMaxMv = 14500;
    uint64_t minPulseNs = 90'000;
};

class ConfigPromChip final : public SerialPromChip {
public:
    ConfigPromChip(SerialPromTraits traits, ConfigPromTraits prom);
    int32_t MaxMillivolts(int packagePin) const override;

    void Lines(uint8_t lines, bool programmerDrives, uint64_t nowNs);
    bool DataOut() const { return dataOut_; }

    std::string id;

private:
    enum class Mode : uint8_t { Array, Id };
    void SensePowered(const ChipView& view) override;
    void OnPowerLost() override;
    uint8_t CurrentByte() const;

    ConfigPromTraits prom_;
    uint8_t lines_ = 0;
    bool commandHigh_ = false;
    bool readHigh_ = false;
    bool vppOk_ = false;
    uint32_t command_ = 0;
    Mode mode_ = Mode::Array;
    uint32_t address_ = 0;
    uint32_t idIndex_ = 0;
    int readBit_ = 0;
    uint8_t load_ = 0xFF;
    int loadBits_ = 0;
    uint64_t pulseFallNs_ = 0;
    bool dataOut_ = true;
};

struct OtpEprom33Traits {
    int columnBits = 4;
    int vppPin = 7;
    int32_t vppMinMv = 11000;
    int32_t vppMaxMv = 14000;
    uint64_t minPulseNs = 90'000;
};

class OtpEprom33Chip final : public SerialPromChip {
public:
    OtpEprom33Chip(SerialPromTraits traits, OtpEprom33Traits otp);
    int32_t MaxMillivolts(int packagePin) const override { return packagePin == otp_.vppPin ? otp_.vppMaxMv : 7000; }

    void Lines(uint8_t lines, bool programmerDrives, uint64_t nowNs);
    bool DataOut() const { return dataOut_; }
    /// The unit the chip's address names now.
    uint32_t Address() const { return address_; }
    /// The bytes of each 32-bit unit in the order they shift out, low byte first.
    std::vector<uint32_t> StoredArray() const override;

private:
    enum class State : uint8_t { Frame, WaitExecute, Armed, Running };
    void SensePowered(const ChipView& view) override;
    void OnPowerLost() override;
    void Start(uint64_t nowNs);
    void End(uint64_t nowNs);
    void UpdateDataOut();

    OtpEprom33Traits otp_;
    uint8_t lines_ = 0;
    bool drives_ = true;
    bool vppOk_ = false;
    State state_ = State::Frame;
    int bits_ = 0;
    uint32_t instruction_ = 0;
    uint32_t address_ = 0;
    uint32_t addressIn_ = 0;
    int addressBitsIn_ = 0;
    uint32_t dataLatch_ = 0xFFFFFFFF;
    uint32_t dataIn_ = 0;
    int dataBitsIn_ = 0;
    int readBit_ = 0;
    bool used_ = false;
    uint64_t pulseStartNs_ = 0;
    bool dataOut_ = true;
};

struct BitSerialOtpWiring {
    int data = 1;
    int outputEnable = 2;
    int pulse = 5;
    int clock = 6;
    int reset = 7;
    int vpp = 0;
};

class BitSerialOtpChip final : public SerialPromChip {
public:
    /// A pulse counts with the programming pin within vppMinMv..vppMaxMv for at
    /// least minPulseNs.
    BitSerialOtpChip(SerialPromTraits traits, BitSerialOtpWiring pins, int32_t vppMinMv, int32_t vppMaxMv,
                     uint64_t minPulseNs);
    /// The bit counter after power-up, before any reset pulse: not bit 0.
    static constexpr uint32_t kPowerUpCount = 0x2A5;
    ChipOutput Output(int packagePin) const override;
    int32_t MaxMillivolts(int packagePin) const override;
    uint32_t Counter() const { return counter_; }

private:
    void SensePowered(const ChipView& view) override;
    void OnPowerLost() override;

    BitSerialOtpWiring pins_;
    int32_t vppMinMv_;
    int32_t vppMaxMv_;
    uint64_t minPulseNs_;
    uint32_t counter_ = kPowerUpCount;
    bool lastClock_ = false;
    bool lastReset_ = false;
    bool lastPulse_ = false;
    bool pulseCounts_ = false;
    uint64_t pulseRiseNs_ = 0;
    bool driving_ = false;
    bool dataOut_ = true;
};

} // namespace velora::sim
