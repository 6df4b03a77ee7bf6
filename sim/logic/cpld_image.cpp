// SPDX-License-Identifier: GPL-3.0-or-later
#include "sim/logic/cpld_image.h"

#include "sim/sim_module.h"

#include <cstring>

namespace velora::sim {

namespace {

using L = CpldLine;

// clang-format off
// Registers 0-12: the line each write drives, then the line each read gives.
constexpr CpldRegisterMap kRowCpld6 = {kRowCpld6Class,
    {L::Command, L::Clocks, L::RowInput, L::ReadEnable, L::Control, L::None, L::Planes, L::None, L::None, L::None, L::None, L::None, L::None},
    {L::None, L::None, L::None, L::None, L::None, L::None, L::Planes, L::None, L::None, L::None, L::None, L::None, L::None}};
constexpr CpldRegisterMap kRowCpld9 = {kRowCpld9Class,
    {L::Command, L::Clocks, L::RowInput, L::ReadEnable, L::Control, L::None, L::None, L::None, L::None, L::Planes, L::None, L::None, L::None},
    {L::None, L::None, L::None, L::None, L::None, L::None, L::None, L::None, L::None, L::Planes, L::None, L::None, L::None}};
// The position in each array is the register number. Registers 5-7 stand in both, so the same
// three carry the address and word out and the read word back, while 0, 1 and 4 are write-only.
constexpr CpldRegisterMap kCpld211 = {kCpld211Class,
    {L::Command, L::Clocks, L::None, L::None, L::Control, L::Word0, L::Word1, L::Word2, L::None, L::None, L::None, L::None, L::None},
    {L::None, L::None, L::None, L::None, L::None, L::Word0, L::Word1, L::Word2, L::None, L::None, L::None, L::None, L::None}};
// Planes go both ways on register 9, but the port is split: TCK, TDI and TMS are written on
// register 1 and TDO is read on register 10.
constexpr CpldRegisterMap kTapCpld218 = {kTapCpld218Class,
    {L::ReadDrive, L::Port, L::None, L::None, L::Control, L::None, L::None, L::None, L::None, L::Planes, L::None, L::None, L::None},
    {L::None, L::None, L::None, L::None, L::None, L::None, L::None, L::None, L::None, L::Planes, L::Tdo, L::None, L::None}};
constexpr CpldRegisterMap kTapCpld = {kTapCpldClass,
    {L::Port, L::None, L::None, L::None, L::Control, L::None, L::None, L::None, L::None, L::None, L::None, L::None, L::None},
    {L::None, L::None, L::None, L::None, L::None, L::None, L::None, L::Tdo, L::None, L::None, L::None, L::None, L::None}};
// clang-format on

template <const CpldRegisterMap& Map>
std::unique_ptr<SimImage> Create(std::span<const uint8_t>)
{
    // The image keeps a reference to the map, so the map has to outlive it; taking it as a
    // template argument ensures static storage. The image bytes are ignored.
    return std::make_unique<CpldImage>(Map);
}

} // namespace

// Looks in the socket on each access rather than once at Attach. A non-null result also proves
// that module_ is set, which Write relies on when it reads the clock.
CpldChip* CpldImage::WiredChip() const
{
    if (module_ == nullptr)
        return nullptr;
    auto* chip = socketChip_(module_->Socket().Chip());
    // Compares the text of the names, not their addresses, because the chip's string and the map's
    // need not be the same object.
    return chip && std::strcmp(chip->Wiring(), map_.className) == 0 ? chip : nullptr;
}

void CpldImage::Write(int reg, uint8_t value)
{
    // Valid registers are 0-12. The check comes before the cast to size_t, which would turn -1
    // into a huge index.
    if (reg < 0 || reg >= kCpldImageRegisters)
        return;
    const CpldLine line = map_.writes[static_cast<size_t>(reg)];
    if (line == CpldLine::None)
        return;
    if (CpldChip* chip = WiredChip())
        chip->Drive(line, value, module_->Clock().NowNs());
}

uint8_t CpldImage::Read(int reg)
{
    if (reg < 0 || reg >= kCpldImageRegisters)
        return 0x00;
    const CpldLine line = map_.reads[static_cast<size_t>(reg)];
    const CpldChip* chip = WiredChip();
    // A register with no read line gives 00h without asking the chip. On kTapCpld, register 0
    // drives the port when written but reads 00h, and register 7 gives TDO.
    return chip && line != CpldLine::None ? chip->Answer(line) : 0x00;
}

std::unique_ptr<SimImage> CreateRowCpld6Image(std::span<const uint8_t> image)
{
    return Create<kRowCpld6>(image);
}
std::unique_ptr<SimImage> CreateRowCpld9Image(std::span<const uint8_t> image)
{
    return Create<kRowCpld9>(image);
}
std::unique_ptr<SimImage> CreateCpld211Image(std::span<const uint8_t> image)
{
    return Create<kCpld211>(image);
}
std::unique_ptr<SimImage> CreateTapCpld218Image(std::span<const uint8_t> image)
{
    return Create<kTapCpld218>(image);
}
std::unique_ptr<SimImage> CreateTapCpldImage(std::span<const uint8_t> image)
{
    return Create<kTapCpld>(image);
}

} // namespace velora::sim
