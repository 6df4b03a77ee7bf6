// SPDX-License-Identifier: GPL-3.0-or-later
//
// Image classes of the serial-row PLDs: "gal20", "gal24" and "gal28" (the GAL-type
// chips and the 20RA10 type on a 20-, 24- or 28-pin socket position) and
// "idpld20", "idpld24" (the ID-byte types, whose image also wires the chip's eight
// data outputs). Registers 0, 1, 2 and 4 drive the chip's edit-mode lines;
// register 9 reads what the chip puts out. The image talks to the chip model
// directly, as pin resolution of every clock edge would only cost time; the
// supplies still reach the chip through the socket. A chip wired for another
// class sees no lines and reads 00h, so a wrong image is visible.
#pragma once

#include "sim/logic/pld_serial.h"
#include "sim/sim_image.h"

#include <cstdint>
#include <memory>
#include <span>

namespace velora::sim {

class PldImage final : public SimImage {
public:
    explicit PldImage(const char* className) : className_(className) {}
    const char* ClassName() const override { return className_; }
    void Attach(SimModule& module) override { module_ = &module; }
    void Write(int reg, uint8_t value) override;
    uint8_t Read(int reg) override;

private:
    SerialRowPld* WiredChip() const;
    ChipCast<SerialRowPld> socketChip_;

    const char* className_;
    SimModule* module_ = nullptr;
    PldLines lines_{};
};

std::unique_ptr<SimImage> CreateGal20Image(std::span<const uint8_t> image);
std::unique_ptr<SimImage> CreateGal24Image(std::span<const uint8_t> image);
std::unique_ptr<SimImage> CreateGal28Image(std::span<const uint8_t> image);
std::unique_ptr<SimImage> CreateIdPld20Image(std::span<const uint8_t> image);
std::unique_ptr<SimImage> CreateIdPld24Image(std::span<const uint8_t> image);

} // namespace velora::sim
