// SPDX-License-Identifier: GPL-3.0-or-later
#include "sim/logic/pld_image.h"

#include "sim/logic/pld_registers.h"
#include "sim/sim_module.h"

#include <cstring>

namespace velora::sim {

// Asks the socket again at each call, so a chip changed after Attach is the one that gets the
// lines. The result is null before Attach, and when the chip's wiring text differs from this
// image's class; strcmp is used because the two names need not be the same pointer.
SerialRowPld* PldImage::WiredChip() const
{
    if (module_ == nullptr)
        return nullptr;
    auto* chip = socketChip_(module_->Socket().Chip());
    return chip && std::strcmp(chip->Wiring(), className_) == 0 ? chip : nullptr;
}

// Each write replaces one byte of lines_ and hands over the full set. The byte is kept even with
// no matching chip, so a chip fitted later gets the earlier values with the next write.
void PldImage::Write(int reg, uint8_t value)
{
    using R = PldRegisters;
    switch (reg) {
    case R::kModeLines: lines_.mode = value; break;
    case R::kSerialLines: lines_.serial = value; break;
    case R::kStrobeLines: lines_.strobe = value; break;
    case R::kControlLines: lines_.control = value; break;
    default: return;
    }
    if (SerialRowPld* chip = WiredChip())
        chip->Lines(lines_, module_->Clock().NowNs());
}

uint8_t PldImage::Read(int reg)
{
    if (reg != PldRegisters::kDataOut)
        return 0x00;
    const SerialRowPld* chip = WiredChip();
    return chip ? chip->DataOut() : 0x00;
}

namespace {

// The bytes passed in are ignored: the class name given as template argument settles the
// behaviour.
template <const char* Name>
std::unique_ptr<SimImage> Create(std::span<const uint8_t>)
{
    return std::make_unique<PldImage>(Name);
}

} // namespace

std::unique_ptr<SimImage> CreateGal20Image(std::span<const uint8_t> image)
{
    return Create<kGal20Class>(image);
}
std::unique_ptr<SimImage> CreateGal24Image(std::span<const uint8_t> image)
{
    return Create<kGal24Class>(image);
}
std::unique_ptr<SimImage> CreateGal28Image(std::span<const uint8_t> image)
{
    return Create<kGal28Class>(image);
}
std::unique_ptr<SimImage> CreateIdPld20Image(std::span<const uint8_t> image)
{
    return Create<kIdPld20Class>(image);
}
std::unique_ptr<SimImage> CreateIdPld24Image(std::span<const uint8_t> image)
{
    return Create<kIdPld24Class>(image);
}

} // namespace velora::sim
