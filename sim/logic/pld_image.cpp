// SPDX-License-Identifier: GPL-3.0-or-later
#include "sim/logic/pld_image.h"

#include "sim/sim_module.h"

#include <cstring>

namespace velora::sim {

SerialRowPld* PldImage::WiredChip() const
{
    if (module_ == nullptr)
        return nullptr;
    auto* chip = dynamic_cast<SerialRowPld*>(module_->Socket().Chip());
    return chip && std::strcmp(chip->Wiring(), className_) == 0 ? chip : nullptr;
}

void PldImage::Write(int reg, uint8_t value)
{
    switch (reg) {
    case 0: lines_.mode = value; break;
    case 1: lines_.serial = value; break;
    case 2: lines_.strobe = value; break;
    case 4: lines_.control = value; break;
    default: return;
    }
    if (SerialRowPld* chip = WiredChip())
        chip->Lines(lines_, module_->Clock().NowNs());
}

uint8_t PldImage::Read(int reg)
{
    if (reg != 9)
        return 0x00;
    const SerialRowPld* chip = WiredChip();
    return chip ? chip->DataOut() : 0x00;
}

namespace {

template <const char* Name>
std::unique_ptr<SimImage> Create(std::span<const uint8_t>)
{
    return std::make_unique<PldImage>(Name);
}

constexpr char kGal20[] = "gal20";
constexpr char kGal24[] = "gal24";
constexpr char kGal28[] = "gal28";
constexpr char kIdPld20[] = "idpld20";
constexpr char kIdPld24[] = "idpld24";

} // namespace

std::unique_ptr<SimImage> CreateGal20Image(std::span<const uint8_t> image) { return Create<kGal20>(image); }
std::unique_ptr<SimImage> CreateGal24Image(std::span<const uint8_t> image) { return Create<kGal24>(image); }
std::unique_ptr<SimImage> CreateGal28Image(std::span<const uint8_t> image) { return Create<kGal28>(image); }
std::unique_ptr<SimImage> CreateIdPld20Image(std::span<const uint8_t> image) { return Create<kIdPld20>(image); }
std::unique_ptr<SimImage> CreateIdPld24Image(std::span<const uint8_t> image) { return Create<kIdPld24>(image); }

} // namespace velora::sim
