// SPDX-License-Identifier: GPL-3.0-or-later
//
// Image classes of the serial EEPROMs: the shift engines behind registers 0-12.
//
//   "twi"       two-wire engine of algorithms 11 and 14: direct line control
//               drives the data line at its level whatever the engine's mode
//   "twi-poll"  two-wire engine of algorithm 16: in receive mode the data line
//               stays left to the chip under direct control too, so a raised
//               clock reads the chip's acknowledge
//   "at17"      two-wire engine of algorithm 31: its own register layout, the
//               polarity sense of the RESET/OE pin
//   "spi"       SPI engine of algorithm 13
//
// Like the PLD images, these hand every line change to the chip model in the
// socket directly (a TwoWireSlave or SpiSlave); the supplies reach the chip
// through the socket, so the hazards count. With no such chip in the socket the
// data line reads the level nothing drives. The register tables are in
// sim/README.md.
#pragma once

#include "sim/memory/serial_eeprom_registers.h"
#include "sim/sim_chip.h"
#include "sim/sim_image.h"
#include "sim/spi_bus.h"
#include "sim/two_wire_bus.h"

#include <cstdint>
#include <memory>
#include <span>

namespace velora::sim {

class SimModule;

/// What the two-wire images share: the chip they talk to, the engine, and the
/// busy time of its last run.
class TwoWireEngineImage : public SimImage {
public:
    void Attach(SimModule& module) override { module_ = &module; }

protected:
    TwoWireSlave* Slave() const;
    uint64_t Now() const;
    /// A run of `clocks` clocks; the busy bit stays set until it would end.
    void RunClocks(int clocks, bool drive, uint8_t out);
    /// The status read: bit 1 busy, bit 0 `level`.
    uint8_t Status(bool level) const;

    SimModule* module_ = nullptr;
    TwoWireMaster master_;
    uint8_t in_ = 0; // the byte shifted in

private:
    uint64_t busyUntilNs_ = 0;
    ChipCast<TwoWireSlave> socketChip_;
};

class TwoWireImage final : public TwoWireEngineImage {
public:
    TwoWireImage(const char* className, bool directDataFollowsMode)
        : className_(className),
          directDataFollowsMode_(directDataFollowsMode)
    {
    }
    const char* ClassName() const override { return className_; }
    void Write(int reg, uint8_t value) override;
    uint8_t Read(int reg) override;

private:
    void ApplyLines(TwoWireSlave* slave, uint64_t nowNs);

    const char* className_;
    bool directDataFollowsMode_;
    uint8_t lines_ = 0x0C;
    uint8_t mode_ = 0x02;
    uint8_t out_ = 0;
};

class At17Image final : public TwoWireEngineImage {
public:
    const char* ClassName() const override { return kAt17Class; }
    void Write(int reg, uint8_t value) override;
    uint8_t Read(int reg) override;

private:
    void ApplyLines(TwoWireSlave* slave, uint64_t nowNs);
    bool ResetPinLevel() const;

    uint8_t modeLines_ = 0;
    uint8_t lines_ = 0x08;
    uint8_t dataMode_ = 0x02;
    uint8_t send_ = 0; // register 7
    uint8_t page_ = 0; // register 6 as written
};

class SpiImage final : public SimImage {
public:
    const char* ClassName() const override { return kSpiClass; }
    void Attach(SimModule& module) override { module_ = &module; }
    void Write(int reg, uint8_t value) override;
    uint8_t Read(int reg) override;

private:
    SpiSlave* Slave() const;
    ChipCast<SpiSlave> socketChip_;
    void ApplySelect(SpiSlave* slave, uint64_t nowNs);
    bool DataOutLevel(SpiSlave* slave, uint64_t nowNs) const;

    SimModule* module_ = nullptr;
    SpiMaster master_;
    uint8_t select_ = 0x07;
    uint8_t drive_ = 0;
    uint8_t out_ = 0;
    uint8_t in_ = 0;
    uint64_t busyUntilNs_ = 0;
};

std::unique_ptr<SimImage> CreateTwoWireImage(std::span<const uint8_t> image);
std::unique_ptr<SimImage> CreateTwoWirePollImage(std::span<const uint8_t> image);
std::unique_ptr<SimImage> CreateAt17Image(std::span<const uint8_t> image);
std::unique_ptr<SimImage> CreateSpiImage(std::span<const uint8_t> image);

/// What a pin with nothing on it reads under the bias of RegControl.
bool UndrivenLevel(const SimModule& module);

} // namespace velora::sim
