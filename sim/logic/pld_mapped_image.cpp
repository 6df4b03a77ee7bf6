// SPDX-License-Identifier: GPL-3.0-or-later
#include "sim/logic/pld_mapped_image.h"

#include "sim/logic/pld_registers.h"
#include "sim/sim_module.h"

#include <cstring>

namespace velora::sim {

namespace {

using L = PldLine;
using O = PldOutput;

// clang-format off
// Registers 0-12: the line each write drives, then what each read gives.
constexpr PldRegisterMap kWordPld24 = {kWordPld24Class,
    {L::Mode, L::Serial, L::None, L::None, L::Control, L::None, L::None, L::None, L::None, L::None, L::None, L::None, L::None},
    {O::None, O::None, O::None, O::None, O::None, O::None, O::None, O::None, O::None, O::WordLow, O::WordHigh, O::None, O::None}};
constexpr PldRegisterMap kWordPld28 = {kWordPld28Class, kWordPld24.writes, kWordPld24.reads};
constexpr PldRegisterMap kFcPld24 = {kFcPld24Class,
    {L::Mode, L::Strobe, L::None, L::None, L::Control, L::None, L::None, L::None, L::None, L::Aux, L::Bus, L::None, L::None},
    kWordPld24.reads};
constexpr PldRegisterMap kSidPld20 = {kSidPld20Class,
    {L::Mode, L::Strobe, L::Serial, L::None, L::Control, L::None, L::None, L::None, L::None, L::None, L::None, L::None, L::None},
    {O::None, O::None, O::None, O::None, O::None, O::None, O::None, O::None, O::None, O::SerialOut, O::None, O::None, O::None}};
constexpr PldRegisterMap kSidPld24 = {kSidPld24Class, kSidPld20.writes, kSidPld20.reads};
constexpr PldRegisterMap kCpld44 = {kCpld44Class, kSidPld20.writes,
    {O::None, O::None, O::None, O::None, O::None, O::None, O::SerialOut, O::None, O::None, O::None, O::None, O::None, O::None}};
// clang-format on

static_assert(kWordPld24.reads[PldWordRegisters::kWordLow] == O::WordLow);
static_assert(kWordPld24.reads[PldWordRegisters::kWordHigh] == O::WordHigh);
static_assert(kFcPld24.writes[PldFcRegisters::kBus] == L::Bus);
static_assert(kFcPld24.writes[PldFcRegisters::kProgramControls] == L::Aux);
static_assert(kSidPld20.writes[PldStoredIdRegisters::kSerialLines] == L::Serial);
static_assert(kCpld44.reads[PldStoredIdRegisters::kCpldSerialOut] == O::SerialOut);

constexpr const PldRegisterMap* kMaps[] = {&kWordPld24, &kWordPld28, &kFcPld24, &kSidPld20, &kSidPld24, &kCpld44};

template <const PldRegisterMap& Map>
std::unique_ptr<SimImage> Create(std::span<const uint8_t>)
{
    return std::make_unique<PldMappedImage>(Map);
}

} // namespace

const PldRegisterMap* FindPldRegisterMap(const char* className)
{
    for (const PldRegisterMap* map : kMaps)
        if (std::strcmp(map->className, className) == 0)
            return map;
    return nullptr;
}

SerialRowPld* PldMappedImage::WiredChip() const
{
    if (module_ == nullptr)
        return nullptr;
    auto* chip = dynamic_cast<SerialRowPld*>(module_->Socket().Chip());
    return chip && std::strcmp(chip->Wiring(), map_.className) == 0 ? chip : nullptr;
}

void PldMappedImage::Write(int reg, uint8_t value)
{
    if (reg < 0 || reg >= kPldImageRegisters)
        return;
    switch (map_.writes[static_cast<size_t>(reg)]) {
    case L::Mode: lines_.mode = value; break;
    case L::Serial: lines_.serial = value; break;
    case L::Strobe: lines_.strobe = value; break;
    case L::Control: lines_.control = value; break;
    case L::Bus: lines_.bus = value; break;
    case L::Aux: lines_.aux = value; break;
    case L::None: return;
    }
    if (SerialRowPld* chip = WiredChip())
        chip->Lines(lines_, module_->Clock().NowNs());
}

uint8_t PldMappedImage::Read(int reg)
{
    if (reg < 0 || reg >= kPldImageRegisters)
        return 0x00;
    const SerialRowPld* chip = WiredChip();
    if (chip == nullptr)
        return 0x00;
    switch (map_.reads[static_cast<size_t>(reg)]) {
    case O::WordLow: return static_cast<uint8_t>(chip->DataWord() & 0xFF);
    case O::WordHigh: return static_cast<uint8_t>(chip->DataWord() >> 8);
    case O::SerialOut: return chip->DataOut();
    case O::None: return 0x00;
    }
    return 0x00;
}

std::unique_ptr<SimImage> CreateWordPld24Image(std::span<const uint8_t> image)
{
    return Create<kWordPld24>(image);
}
std::unique_ptr<SimImage> CreateWordPld28Image(std::span<const uint8_t> image)
{
    return Create<kWordPld28>(image);
}
std::unique_ptr<SimImage> CreateFcPld24Image(std::span<const uint8_t> image)
{
    return Create<kFcPld24>(image);
}
std::unique_ptr<SimImage> CreateSidPld20Image(std::span<const uint8_t> image)
{
    return Create<kSidPld20>(image);
}
std::unique_ptr<SimImage> CreateSidPld24Image(std::span<const uint8_t> image)
{
    return Create<kSidPld24>(image);
}
std::unique_ptr<SimImage> CreateCpld44Image(std::span<const uint8_t> image)
{
    return Create<kCpld44>(image);
}

} // namespace velora::sim
