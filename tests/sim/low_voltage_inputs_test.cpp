// SPDX-License-Identifier: GPL-3.0-or-later
//
// The supply-range rule of the chip models: a low-voltage part, whose inputs
// its sheet rates only a margin above its supply, takes and drives nothing
// while the programmer's highs lie further above it (the line drivers left in
// the 5 V range), and works with the highs of its own range. One part of each
// low-voltage class, built by its family from a device record with a name of
// the class and powered at its own Vcc, and a 3 V Flash part of the
// status-register kind, each asked through its own interface.
#include "core/algorithm_numbers.h"
#include "device/device_record.h"
#include "sim/device_chips.h"
#include "sim/memory/flash_chips.h"
#include "sim/memory/page_eeprom_chip.h"
#include "sim/memory/serial_eeprom_chips.h"
#include "sim/memory/serial_prom_chips.h"
#include "sim/spi_bus.h"
#include "sim/two_wire_bus.h"
#include "support/fake_chip_view.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <ostream>
#include <string>

namespace velora::test {
namespace {

// How a part is asked whether it answers.
enum class Interface { TwoWire, Spi, Microwire, PageBus, FlashBus };

struct LowVoltageClass {
    const char* label;
    const char* name; // of the class
    Interface interface;
    int algorithm;
    int variant;
    int package;
    uint32_t size;
    int pageSize;
    int download;
    int32_t vccMv;
    int32_t ownHighMv; // the highs of the range prepared for that Vcc
};

void PrintTo(const LowVoltageClass& c, std::ostream* os)
{
    *os << c.label;
}

constexpr uint32_t kAddress = 0x10;
constexpr uint16_t kStored = 0x5A;
constexpr uint8_t kFlashManufacturer = 0x89;

// clang-format off
const LowVoltageClass kClasses[] = {
    // label      name          interface             algorithm               var pkg size     page dl   Vcc   own highs
    {"24AA",     "24AA02",     Interface::TwoWire,   11,                     1,  0,  0x100,   8,   25,  2500, 2500},
    {"24LC",     "24LC16",     Interface::TwoWire,   11,                     1,  0,  0x800,   16,  25,  3300, 3300},
    {"25AA",     "25AA040",    Interface::Spi,       13,                     0,  0,  0x200,   16,  28,  2500, 2500},
    {"25LC",     "25LC040",    Interface::Spi,       13,                     0,  0,  0x200,   16,  28,  3300, 3300},
    {"93AA",     "93AA46",     Interface::Microwire, 10,                     0,  1,  0x40,    0,   30,  2500, 2500},
    {"93LC",     "93LC46",     Interface::Microwire, 10,                     0,  1,  0x40,    0,   30,  3300, 3300},
    {"AT17LV",   "AT17LV65",   Interface::TwoWire,   31,                     2,  1,  0x2000,  64,  27,  3300, 3300},
    {"AT28LV",   "AT28LV1024", Interface::PageBus,   AlgEeprom28xxx16,       0,  21, 0x10000, 128, 315, 3300, 3300},
    {"Flash3V",  "3 V Flash",  Interface::FlashBus,  0,                      0,  0,  0,       0,   0,   3300, 3300},
};
// clang-format on

DeviceRecord RecordOf(const LowVoltageClass& c)
{
    DeviceRecord d;
    d.DeviceName = c.name;
    d.AlgorithmNumber = c.algorithm;
    d.DownloadNumber = c.download;
    d.Variant = static_cast<uint8_t>(c.variant);
    d.PackageIndex = static_cast<uint8_t>(c.package);
    d.DeviceSize = c.size;
    d.WordWidth = c.interface == Interface::Microwire || c.interface == Interface::PageBus ? 16 : 8;
    d.PageSize = c.pageSize;
    return d;
}

// A 3 V part of the status-register kind: Vcc 3.0-3.6 V, every input rated up
// to Vcc + 0.5 V. No device name makes one, so it is built from its traits.
std::unique_ptr<sim::SimChip> Flash3V()
{
    sim::FlashChipTraits t;
    t.units = 0x20000;
    t.width = 8;
    t.vppPins = {1};
    t.vccMinMv = 3000;
    t.vccMaxMv = 3600;
    t.signalOverVccMaxMv = 500;
    t.manufacturerCode = kFlashManufacturer;
    t.deviceCode = 0xB4;
    return std::make_unique<sim::StatusFlashChip>(t);
}

// Whether the part acknowledges its device select.
bool TwoWireAnswers(sim::TwoWireSlave& chip, uint8_t select, uint64_t t)
{
    sim::TwoWireMaster bus;
    bus.SetLines(&chip, false, true, t);
    bus.SetLines(&chip, true, true, t);
    bus.SetLines(&chip, true, false, t); // start: data falls while the clock is high
    bus.SetLines(&chip, false, false, t);
    bus.Run(&chip, 8, true, select, t);
    const bool acknowledged = !bus.DataLevel(&chip);
    bus.Run(&chip, 1, false, 0, t);
    bus.SetLines(&chip, true, false, t);
    bus.SetLines(&chip, true, true, t); // stop
    return acknowledged;
}

// Whether a read instruction gives the byte stored at kAddress (a data-out line
// nothing drives reads high).
bool SpiAnswers(sim::SpiSlave& chip, uint64_t t)
{
    sim::SpiMaster bus;
    bus.Select(&chip, true, t);
    bus.Run(&chip, 8, 0x03, true, t);
    bus.Run(&chip, 8, kAddress, true, t);
    const uint8_t value = bus.Run(&chip, 8, 0x00, true, t);
    bus.Select(&chip, false, t);
    return value == kStored;
}

// Whether a read instruction gives the word stored at kAddress: the start bit,
// opcode 10, the address field, then a dummy 0 and the word from its top bit.
bool MicrowireAnswers(sim::MicrowireEeprom& chip, uint64_t t)
{
    chip.Select(true, t);
    chip.Clock(true, t);
    chip.Clock(true, t);
    chip.Clock(false, t);
    bool out = true;
    for (int i = chip.AddressBits() - 1; i >= 0; --i)
        out = chip.Clock(((kAddress >> i) & 1) != 0, t);
    uint32_t word = 0;
    for (int i = 0; i < 16; ++i)
        word = word << 1 | (chip.Clock(false, t) ? 1 : 0);
    chip.Select(false, t);
    return !out && word == kStored;
}

// Whether a read cycle gives the unit stored at kAddress.
bool PageBusAnswers(sim::PageEepromChip& chip, uint64_t t)
{
    uint16_t value = 0;
    return chip.ReadCycle(t, kAddress, &value) && value == kStored;
}

// Whether the part takes the read-identifier command and gives its
// manufacturer code.
bool FlashAnswers(sim::FlashChip& chip, uint64_t t)
{
    chip.WriteCycle(t, 0, 0x90);
    uint16_t value = 0;
    return chip.ReadCycle(t + 1000, 0, &value) && value == kFlashManufacturer;
}

class LowVoltageInputs : public ::testing::TestWithParam<LowVoltageClass> {
protected:
    void SetUp() override
    {
        const LowVoltageClass& c = GetParam();
        chip = c.interface == Interface::FlashBus ? Flash3V() : sim::MakeChipForDevice(RecordOf(c));
        ASSERT_NE(chip, nullptr);
        if (auto* serial = dynamic_cast<sim::SerialMemory*>(chip.get()))
            serial->SetCell(kAddress, kStored);
        else if (auto* microwire = dynamic_cast<sim::MicrowireEeprom*>(chip.get()))
            microwire->SetCell(kAddress, kStored);
        else if (auto* page = dynamic_cast<sim::PageEepromChip*>(chip.get()))
            page->SetCell(kAddress, kStored);
        view.vcc = c.vccMv;
    }

    /// The part sensed with the programmer's highs at `highMv`: whether it answers.
    bool AnswersWithHighsAt(int32_t highMv)
    {
        view.signalHigh = highMv;
        view.now += 1'000'000;
        chip->Sense(view);
        const uint64_t t = view.now;
        switch (GetParam().interface) {
        case Interface::TwoWire: {
            const uint8_t select = GetParam().algorithm == AlgAt17Cxxx ? 0xA6 : 0xA0;
            return TwoWireAnswers(dynamic_cast<sim::TwoWireEeprom&>(*chip), select, t);
        }
        case Interface::Spi: return SpiAnswers(dynamic_cast<sim::SpiEeprom&>(*chip), t);
        case Interface::Microwire: return MicrowireAnswers(dynamic_cast<sim::MicrowireEeprom&>(*chip), t);
        case Interface::PageBus: return PageBusAnswers(dynamic_cast<sim::PageEepromChip&>(*chip), t);
        case Interface::FlashBus: return FlashAnswers(dynamic_cast<sim::FlashChip&>(*chip), t);
        }
        return false;
    }

    FakeChipView view;
    std::unique_ptr<sim::SimChip> chip;
};

TEST_P(LowVoltageInputs, AnswersNothingWithFiveVoltHighsAndWorksAtItsOwnRange)
{
    EXPECT_FALSE(AnswersWithHighsAt(5000)) << GetParam().name << " at " << GetParam().vccMv << " mV";
    EXPECT_TRUE(AnswersWithHighsAt(GetParam().ownHighMv)) << GetParam().name << " at " << GetParam().vccMv << " mV";
}

INSTANTIATE_TEST_SUITE_P(Classes, LowVoltageInputs, ::testing::ValuesIn(kClasses),
                         [](const ::testing::TestParamInfo<LowVoltageClass>& p) { return std::string(p.param.label); });

} // namespace
} // namespace velora::test
