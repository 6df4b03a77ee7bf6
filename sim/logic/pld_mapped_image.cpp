// SPDX-License-Identifier: GPL-3.0-or-later
#include "sim/logic/pld_mapped_image.h"

#include "sim/logic/pld_byte_registers.h"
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
// Shares both tables with the 24-pin class; the class name alone differs, and WiredChip compares
// that with the chip's wiring.
constexpr PldRegisterMap kWordPld28 = {kWordPld28Class, kWordPld24.writes, kWordPld24.reads};
// Registers 9 and 10 have a different meaning in each direction: written they drive aux and bus,
// read they give the low and high byte of the chip's word.
constexpr PldRegisterMap kFcPld24 = {kFcPld24Class,
    {L::Mode, L::Strobe, L::None, L::None, L::Control, L::None, L::None, L::None, L::None, L::Aux, L::Bus, L::None, L::None},
    kWordPld24.reads};
// Registers 1 and 2 are swapped against the GAL set: here 1 drives the strobe line and 2 the
// serial line.
constexpr PldRegisterMap kSidPld20 = {kSidPld20Class,
    {L::Mode, L::Strobe, L::Serial, L::None, L::Control, L::None, L::None, L::None, L::None, L::None, L::None, L::None, L::None},
    {O::None, O::None, O::None, O::None, O::None, O::None, O::None, O::None, O::None, O::SerialOut, O::None, O::None, O::None}};
constexpr PldRegisterMap kSidPld24 = {kSidPld24Class, kSidPld20.writes, kSidPld20.reads};
// Written like the sidpld classes, but the serial output is read on register 6 instead of 9.
constexpr PldRegisterMap kCpld44 = {kCpld44Class, kSidPld20.writes,
    {O::None, O::None, O::None, O::None, O::None, O::None, O::SerialOut, O::None, O::None, O::None, O::None, O::None, O::None}};
// No entry drives the control line here, so the program strobe reaches the chip through the strobe
// register and bit at the end of the map.
constexpr PldRegisterMap kEePld24 = {kEePld24Class,
    {L::Mode, L::Aux, L::Strobe, L::None, L::None, L::None, L::None, L::None, L::None, L::Bus, L::None, L::None, L::None},
    kSidPld20.reads, EePldRegisters::kControl, EePldRegisters::kPulseBit, EePldRegisters::kStrobes};
// The strobe and latch fields have to be copied along with the tables. Left out, they would fall
// back to their defaults of -1, and the class would have no program strobe and no latch pulse.
constexpr PldRegisterMap kEePld28 = {kEePld28Class, kEePld24.writes, kEePld24.reads, kEePld24.strobeRegister, kEePld24.strobeBit, kEePld24.latchRegister};
constexpr PldRegisterMap kEePld40 = {kEePld40Class, kEePld24.writes, kEePld24.reads, kEePld24.strobeRegister, kEePld24.strobeBit, kEePld24.latchRegister};
// The latch register is left at its default of -1, so writes to this class give no extra latch
// pulse.
constexpr PldRegisterMap kLibPld44 = {kLibPld44Class,
    {L::Mode, L::Serial, L::Strobe, L::None, L::Aux, L::None, L::None, L::None, L::None, L::None, L::None, L::None, L::None},
    kSidPld20.reads, LibPldRegisters::kControl, LibPldRegisters::kPulseBit};
constexpr PldRegisterMap kLibPld24 = {kLibPld24Class, kLibPld44.writes, kLibPld44.reads, kLibPld44.strobeRegister, kLibPld44.strobeBit};
constexpr PldRegisterMap kCtrPld20 = {kCtrPld20Class,
    {L::Mode, L::Serial, L::Aux, L::None, L::None, L::None, L::None, L::None, L::None, L::None, L::None, L::None, L::None},
    kSidPld20.reads, CtrPldRegisters::kStrobe, CtrPldRegisters::kExecuteBit};
constexpr PldRegisterMap kCtrPld24 = {kCtrPld24Class, kCtrPld20.writes, kCtrPld20.reads, kCtrPld20.strobeRegister, kCtrPld20.strobeBit};
// clang-format on

constexpr int kStrobeLineBit = PldRegisters::kProgramStrobeBit;

// These checks tie the tables, which are filled by position, to the named register constants. A
// line moved by one place in a checked entry stops the build instead of sending values to the
// wrong line.
static_assert(kEePld24.reads[EePldRegisters::kData] == O::SerialOut);
static_assert(kEePld24.writes[EePldRegisters::kData] == L::Bus);
static_assert(kLibPld44.writes[LibPldRegisters::kLoad] == L::Strobe);
static_assert(kLibPld44.reads[LibPldRegisters::kSerialOut] == O::SerialOut);
static_assert(kCtrPld20.writes[CtrPldRegisters::kSerial] == L::Serial);
static_assert(kCtrPld20.reads[CtrPldRegisters::kSerialOut] == O::SerialOut);
static_assert(kWordPld24.reads[PldWordRegisters::kWordLow] == O::WordLow);
static_assert(kWordPld24.reads[PldWordRegisters::kWordHigh] == O::WordHigh);
static_assert(kFcPld24.writes[PldFcRegisters::kBus] == L::Bus);
static_assert(kFcPld24.writes[PldFcRegisters::kProgramControls] == L::Aux);
static_assert(kSidPld20.writes[PldStoredIdRegisters::kSerialLines] == L::Serial);
static_assert(kCpld44.reads[PldStoredIdRegisters::kCpldSerialOut] == O::SerialOut);

// The list FindPldRegisterMap searches. A new map has to be added here as well as to a Create
// function, or lookup by class name gives null for it.
constexpr const PldRegisterMap* kMaps[] = {&kWordPld24, &kWordPld28, &kFcPld24, &kSidPld20, &kSidPld24,
                                           &kCpld44,    &kEePld24,   &kEePld28, &kEePld40,  &kLibPld44,
                                           &kLibPld24,  &kCtrPld20,  &kCtrPld24};

// The map is a template argument by reference, and the image keeps that reference rather than a
// copy. This holds because the maps are constants of static lifetime.
template <const PldRegisterMap& Map>
std::unique_ptr<SimImage> Create(std::span<const uint8_t>)
{
    return std::make_unique<PldMappedImage>(Map);
}

} // namespace

// Compares the text of the names, so className may come from any buffer but must not be null.
const PldRegisterMap* FindPldRegisterMap(const char* className)
{
    for (const PldRegisterMap* map : kMaps)
        if (std::strcmp(map->className, className) == 0)
            return map;
    return nullptr;
}

// The same test as in PldImage: null before Attach or when the wiring text is not this map's class
// name.
SerialRowPld* PldMappedImage::WiredChip() const
{
    if (module_ == nullptr)
        return nullptr;
    auto* chip = socketChip_(module_->Socket().Chip());
    return chip && std::strcmp(chip->Wiring(), map_.className) == 0 ? chip : nullptr;
}

void PldMappedImage::Write(int reg, uint8_t value)
{
    // Besides guarding the array index, this keeps -1 away from the comparisons below, where -1 in
    // the map means that there is no such register.
    if (reg < 0 || reg >= kPldImageRegisters)
        return;
    SerialRowPld* chip = WiredChip();
    // Where the register drives aux, lowering aux first makes a repeated value visible. With aux
    // at 05h and 05h written again, the chip is given 00h and then 05h; a single call would show
    // it no change. Both calls come within one Write.
    if (reg == map_.latchRegister && chip != nullptr) {
        lines_.aux = 0;
        chip->Lines(lines_, module_->Clock().NowNs());
    }
    bool changed = true;
    // Stores the value on its line but does not call the chip yet, as the strobe bit below may
    // still have to be merged in.
    switch (map_.writes[static_cast<size_t>(reg)]) {
    case L::Mode: lines_.mode = value; break;
    case L::Serial: lines_.serial = value; break;
    case L::Strobe: lines_.strobe = value; break;
    case L::Control: lines_.control = value; break;
    case L::Bus: lines_.bus = value; break;
    case L::Aux: lines_.aux = value; break;
    case L::None: changed = false; break;
    }
    // Moves the strobe bit to control bit 2 and leaves the other control bits alone. If strobeBit
    // were 3, a value of 08h would give 1, shifted to 04h, and control would go from 00h to 04h.
    // Setting changed matters for a register that drives no line itself, as its strobe would
    // otherwise not reach the chip.
    if (reg == map_.strobeRegister) {
        const auto strobe = static_cast<uint8_t>(((value >> map_.strobeBit) & 1) << kStrobeLineBit);
        lines_.control = static_cast<uint8_t>((lines_.control & ~(1 << kStrobeLineBit)) | strobe);
        changed = true;
    }
    // One call carries both the line's new value and the strobe, so the chip sees them change at
    // the same moment. Without a chip the values stay in lines_ for a later write.
    if (changed && chip != nullptr)
        chip->Lines(lines_, module_->Clock().NowNs());
}

uint8_t PldMappedImage::Read(int reg)
{
    if (reg < 0 || reg >= kPldImageRegisters)
        return 0x00;
    const SerialRowPld* chip = WiredChip();
    if (chip == nullptr)
        return 0x00;
    // A word is read in two halves, each asking the chip anew: 1234h gives 34h on the low register
    // and 12h on the high one. A chip that does not override DataWord gives its DataOut byte low
    // and 00h high.
    switch (map_.reads[static_cast<size_t>(reg)]) {
    case O::WordLow: return static_cast<uint8_t>(chip->DataWord() & 0xFF);
    case O::WordHigh: return static_cast<uint8_t>(chip->DataWord() >> 8);
    case O::SerialOut: return chip->DataOut();
    case O::None: return 0x00;
    }
    return 0x00;
}

// The Create functions from here on differ in the map alone; the image bytes are passed along but
// not used.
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
std::unique_ptr<SimImage> CreateEePld24Image(std::span<const uint8_t> image)
{
    return Create<kEePld24>(image);
}
std::unique_ptr<SimImage> CreateEePld28Image(std::span<const uint8_t> image)
{
    return Create<kEePld28>(image);
}
std::unique_ptr<SimImage> CreateEePld40Image(std::span<const uint8_t> image)
{
    return Create<kEePld40>(image);
}
std::unique_ptr<SimImage> CreateLibPld44Image(std::span<const uint8_t> image)
{
    return Create<kLibPld44>(image);
}
std::unique_ptr<SimImage> CreateLibPld24Image(std::span<const uint8_t> image)
{
    return Create<kLibPld24>(image);
}
std::unique_ptr<SimImage> CreateCtrPld20Image(std::span<const uint8_t> image)
{
    return Create<kCtrPld20>(image);
}
std::unique_ptr<SimImage> CreateCtrPld24Image(std::span<const uint8_t> image)
{
    return Create<kCtrPld24>(image);
}

} // namespace velora::sim
