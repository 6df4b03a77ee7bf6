// SPDX-License-Identifier: GPL-3.0-or-later
//
// The image classes of the RAM test (library images 350-355); register tables in
// sim/README.md.
//
// "sram8" (image 350) walks a byte-wide static RAM at pin level: an address
// counter on the JEDEC byte-wide pin-out (24, 28 or 32 pins, ground always on
// socket pin 24), write and read cycles with chip select, output enable and
// write enable. The DRAM classes (images 351-355, one per package layout) run
// their cycles on the DramChip model in the socket directly; with no DRAM of
// their layout powered in the socket the data line reads the pull-down bias, 0.
#pragma once

#include "sim/chiptest/ram_registers.h"
#include "sim/sim_chip.h"
#include "sim/sim_image.h"

#include <cstdint>
#include <memory>
#include <span>

namespace velora::sim {

class DramChip;

class SramImage final : public SimImage {
public:
    const char* ClassName() const override { return kSram8Class; }
    void Attach(SimModule& module) override;
    void Write(int reg, uint8_t value) override;
    uint8_t Read(int reg) override;

    uint32_t Address() const { return address_; }

private:
    enum class Wiring { Pins24, Pins28, Pins32 };
    Wiring CurrentWiring() const;
    bool BusOn() const { return (control_ & SramRegisters::kBusOn) != 0; }
    bool Idle() const { return control_ == SramRegisters::kBusIdle; }
    /// Drives (or releases) the address and control pins from the state.
    void DriveBus();
    void DriveControl(bool select, bool outputEnable, bool writeEnable);
    void DriveData(bool on, uint8_t value);
    void Settle();

    SimModule* module_ = nullptr;
    uint32_t address_ = 0;
    uint8_t control_ = 0;
    uint8_t mode_ = 0;
};

/// The pin layout of a DRAM image: which DramChip it serves.
struct DramLayout {
    const char* className;
    uint8_t pins;
    uint8_t width;
};

class DramImage final : public SimImage {
public:
    explicit DramImage(const DramLayout& layout) : layout_(layout) {}
    const char* ClassName() const override { return layout_.className; }
    void Attach(SimModule& module) override { module_ = &module; }
    void Write(int reg, uint8_t value) override;
    uint8_t Read(int reg) override;

    uint32_t Address() const { return address_; }
    /// Writes to register 7: the rows the program refreshed.
    uint32_t Refreshes() const { return refreshes_; }

private:
    /// The powered DRAM of this layout sitting where the image wires it, while
    /// the bus is on and idle; null otherwise.
    DramChip* Chip() const;
    ChipCast<DramChip> socketChip_;

    DramLayout layout_;
    SimModule* module_ = nullptr;
    uint32_t address_ = 0;
    uint8_t control_ = 0;
    uint8_t data_ = 0;
    uint8_t latch_ = 0;
    uint32_t refreshes_ = 0;
};

std::unique_ptr<SimImage> CreateSramImage(std::span<const uint8_t> image);
std::unique_ptr<SimImage> CreateDram1Pins16Image(std::span<const uint8_t> image);
std::unique_ptr<SimImage> CreateDram1Pins18Image(std::span<const uint8_t> image);
std::unique_ptr<SimImage> CreateDram1Pins20Image(std::span<const uint8_t> image);
std::unique_ptr<SimImage> CreateDram4Pins18Image(std::span<const uint8_t> image);
std::unique_ptr<SimImage> CreateDram4Pins20Image(std::span<const uint8_t> image);

} // namespace velora::sim
