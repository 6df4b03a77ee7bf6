// SPDX-License-Identifier: GPL-3.0-or-later
//
// Image classes of the serial-row PLDs whose images wire other registers onto the
// chip's lines than the GAL-type images do: the PLDs read by 16-bit words
// ("wordpld24", "wordpld28", "fcpld24"), the serial PLDs with stored text IDs
// ("sidpld20", "sidpld24", "cpld44"), the byte-parallel EE PLDs ("eepld24",
// "eepld28", "eepld40"), the serial PLDs with library fuse maps ("libpld44",
// "libpld24") and the PLDs with an on-chip cycle counter ("ctrpld20",
// "ctrpld24"). One table per class says which line each register written drives
// and what each register read gives (the chip's 16-bit word, low or high byte, or
// its serial output), and for the later classes which register bit is the
// program strobe and which register strobes the chip's latches; the image
// forwards the lines to the chip model directly, as pld_image.h does. A chip
// wired for another class sees no lines and reads 00h.
#pragma once

#include "sim/logic/pld_serial.h"
#include "sim/sim_image.h"

#include <array>
#include <cstdint>
#include <memory>
#include <span>

namespace velora::sim {

/// The line a register write drives.
enum class PldLine : uint8_t { None, Mode, Serial, Strobe, Control, Bus, Aux };
/// What a register read gives.
enum class PldOutput : uint8_t { None, WordLow, WordHigh, SerialOut };

inline constexpr int kPldImageRegisters = 13;

struct PldRegisterMap {
    const char* className;
    std::array<PldLine, kPldImageRegisters> writes;
    std::array<PldOutput, kPldImageRegisters> reads;
    /// A register bit that is the class's program strobe, put on the chip's
    /// strobe line (PldLines::control bit 2, where the framework times pulses)
    /// whatever line the register drives otherwise; -1 none.
    int strobeRegister = -1;
    int strobeBit = 0;
    /// A register whose every write strobes the chip's latches (the line goes to
    /// 0 for a moment, then takes the value); -1 none.
    int latchRegister = -1;
};

class PldMappedImage final : public SimImage {
public:
    explicit PldMappedImage(const PldRegisterMap& map) : map_(map) {}
    const char* ClassName() const override { return map_.className; }
    void Attach(SimModule& module) override { module_ = &module; }
    void Write(int reg, uint8_t value) override;
    uint8_t Read(int reg) override;

private:
    SerialRowPld* WiredChip() const;
    ChipCast<SerialRowPld> socketChip_;

    const PldRegisterMap& map_;
    SimModule* module_ = nullptr;
    PldLines lines_{};
};

/// The register map of a class, null for a class without one here.
const PldRegisterMap* FindPldRegisterMap(const char* className);

std::unique_ptr<SimImage> CreateWordPld24Image(std::span<const uint8_t> image);
std::unique_ptr<SimImage> CreateWordPld28Image(std::span<const uint8_t> image);
std::unique_ptr<SimImage> CreateFcPld24Image(std::span<const uint8_t> image);
std::unique_ptr<SimImage> CreateSidPld20Image(std::span<const uint8_t> image);
std::unique_ptr<SimImage> CreateSidPld24Image(std::span<const uint8_t> image);
std::unique_ptr<SimImage> CreateCpld44Image(std::span<const uint8_t> image);
std::unique_ptr<SimImage> CreateEePld24Image(std::span<const uint8_t> image);
std::unique_ptr<SimImage> CreateEePld28Image(std::span<const uint8_t> image);
std::unique_ptr<SimImage> CreateEePld40Image(std::span<const uint8_t> image);
std::unique_ptr<SimImage> CreateLibPld44Image(std::span<const uint8_t> image);
std::unique_ptr<SimImage> CreateLibPld24Image(std::span<const uint8_t> image);
std::unique_ptr<SimImage> CreateCtrPld20Image(std::span<const uint8_t> image);
std::unique_ptr<SimImage> CreateCtrPld24Image(std::span<const uint8_t> image);

} // namespace velora::sim
