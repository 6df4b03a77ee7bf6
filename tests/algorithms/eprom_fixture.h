// SPDX-License-Identifier: GPL-3.0-or-later
//
// Fixture of the memory families' end-to-end tests (EPROM, the Flash families,
// fuse PROMs and page EEPROMs):
// the demo library, buffers of their own, and a device chosen from the library
// by name with blank chips of its kind in the simulated socket (or in the gang
// adapter). Operations run through the operation driver as the main window runs
// them.
#pragma once

#include "buffer/buffer_state.h"
#include "buffer/data_buffer.h"
#include "buffer/step_state.h"
#include "core/config_options.h"
#include "core/log.h"
#include "device/device_record.h"
#include "device/library.h"
#include "shell/operation_driver.h"
#include "sim/device_chips.h"
#include "sim/memory/eprom_chip.h"
#include "sim/memory/flash_chips.h"
#include "sim/sim_module.h"
#include "support/program_fixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <functional>
#include <random>
#include <string>
#include <vector>

namespace velora::test {

/// Whether any supply switch (Vpp, Vcc, dedicated Vcc, routed Vpp) is closed.
inline bool AnySupplyOnTheSocket(sim::SimModule& module)
{
    for (int pin = 1; pin <= 48; ++pin) {
        const sim::PinSwitches s = module.Switches(pin);
        if (s.vpp || s.vcc || s.dedicatedVcc || s.routedVpp)
            return true;
    }
    return false;
}

/// Whether a programming voltage is switched onto any socket pin.
inline bool AnyProgrammingVoltageOnTheSocket(sim::SimModule& module)
{
    for (int pin = 1; pin <= 48; ++pin) {
        const sim::PinSwitches s = module.Switches(pin);
        if (s.vpp || s.routedVpp)
            return true;
    }
    return false;
}

class EpromTest : public ProgramTest {
protected:
    EpromTest() { Config.LibraryPath = VELORA_DEMO_LIBRARY_DIR; }
    ~EpromTest() override { FreeBuffers(); }
    void SetUp() override { ASSERT_EQ(InitBuffers(), 1); }

    /// Selects the demo device `name` of the device list `kind` and puts blank
    /// chips of its kind in the socket (or `gangSize` + 1 of them in the gang
    /// adapter).
    void Select(const std::string& name, int gangSize = 0, int kind = KindEprom)
    {
        std::vector<DeviceListEntry> entries;
        AppendDeviceList(kind, entries, 1000);
        const auto it = std::find_if(entries.begin(), entries.end(), [&name](const DeviceListEntry& e) {
            return reinterpret_cast<const char*>(&e[e[EntryNameOffset]]) == name;
        });
        ASSERT_NE(it, entries.end()) << name << " is not in the demo library";
        ASSERT_TRUE(ApplyDeviceRecord(*it));
        PlaceChips(gangSize);
    }

    /// Blank chips of the selected device's kind, made anew.
    void PlaceChips(int gangSize = 0)
    {
        Config.GangSize = gangSize;
        ASSERT_EQ(sim::InsertChipsForDevice(module, Device, gangSize), gangSize + 1);
    }

    /// The chip in the socket, or in gang socket `socket`, as the model `Model`.
    template <typename Model>
    Model& ChipAs(int socket = -1)
    {
        sim::SimChip* chip = socket < 0 ? module.Socket().Chip() : module.Gang().Chip(socket);
        auto* model = dynamic_cast<Model*>(chip);
        EXPECT_NE(model, nullptr);
        return *model;
    }
    sim::EpromChip& Chip(int socket = -1) { return ChipAs<sim::EpromChip>(socket); }

    /// The chip range `start` .. `end` (device units) and the buffer range that
    /// holds it, for a device of `Device.WordWidth`.
    void SetRange(uint32_t start, uint32_t end)
    {
        const uint32_t bytes = Device.WordWidth > 8 ? 2 : 1;
        Config.ChipStart = start;
        Config.ChipEnd = end;
        Config.BufferStart = start * bytes;
        Config.BufferEnd = end * bytes + bytes - 1;
    }

    /// The chip in the socket as a model of its own kind; null for another kind.
    template <class T>
    T* SocketChipAs()
    {
        return dynamic_cast<T*>(module.Socket().Chip());
    }

    /// Random bytes in the buffer over the chip range, from BufferStart on, a few
    /// FFh among them.
    std::vector<uint8_t> FillRandom(uint64_t seed)
    {
        std::mt19937_64 random(seed);
        std::vector<uint8_t> image(Config.ChipEnd - Config.ChipStart + 1);
        for (size_t i = 0; i < image.size(); ++i) {
            image[i] = i % 97 == 5 ? 0xFF : static_cast<uint8_t>(random());
            SetBufferByte(Config.BufferStart + static_cast<uint32_t>(i), image[i]);
        }
        return image;
    }

    /// No supply, ground or programming switch closed on any socket pin.
    bool SocketIdle() const
    {
        for (int pin = 1; pin <= 48; ++pin)
            if (module.Switches(pin).Any())
                return false;
        return true;
    }

    int Run(int operation)
    {
        LogLineNumber line = 0;
        return RunOperation(&line, operation);
    }

    void SetBufferByte(uint32_t address, uint8_t value)
    {
        ASSERT_EQ(SwapToPage(address, 1), 1);
        Buffer.BufferWindow[address & 0xFFFF] = value;
    }
    uint8_t BufferByte(uint32_t address)
    {
        EXPECT_EQ(SwapToPage(address, 0), 1);
        return Buffer.BufferWindow[address & 0xFFFF];
    }
    void SetBufferWord(uint32_t word, uint16_t value)
    {
        SetBufferByte(2 * word, static_cast<uint8_t>(value));
        SetBufferByte(2 * word + 1, static_cast<uint8_t>(value >> 8));
    }
    uint16_t BufferWord(uint32_t word)
    {
        return static_cast<uint16_t>(BufferByte(2 * word) | BufferByte(2 * word + 1) << 8);
    }

    /// Units of the selected device: 16-bit words or bytes.
    bool Words() const { return Device.WordWidth > 8; }
    void SetUnit(uint32_t unit, uint16_t value)
    {
        if (Words())
            SetBufferWord(unit, value);
        else
            SetBufferByte(unit, static_cast<uint8_t>(value));
    }
    uint16_t Unit(uint32_t unit) { return Words() ? BufferWord(unit) : BufferByte(unit); }

    /// A seeded random image of units cut to `mask` over the chip range, put
    /// into the buffer; by unit from ChipStart.
    std::vector<uint16_t> RandomUnits(uint64_t seed, uint16_t mask)
    {
        std::mt19937_64 random(seed);
        std::vector<uint16_t> image;
        for (uint64_t u = Config.ChipStart; u <= Config.ChipEnd; ++u) {
            image.push_back(static_cast<uint16_t>(random() & mask));
            SetUnit(static_cast<uint32_t>(u), image.back());
        }
        return image;
    }

    bool LogHas(const std::string& line) const
    {
        return std::find(Log.Lines.begin(), Log.Lines.end(), line) != Log.Lines.end();
    }
    std::string LogText() const
    {
        std::string text;
        for (const std::string& line : Log.Lines)
            text += line + "\n";
        return text;
    }
};

/// The name of a test case of a table: its `name`.
template <typename Case>
std::string CaseName(const ::testing::TestParamInfo<Case>& info)
{
    return info.param.name;
}

/// The rows of a stuck-unit table whose program step itself finds the unit
/// (`failingStep` "Program error!"): they run once more with verify after
/// program off, so that a program step that swallowed its failure is not
/// covered by the verify pass.
template <typename Case, size_t N>
std::vector<Case> ProgramStepRows(const Case (&rows)[N])
{
    std::vector<Case> out;
    for (const Case& c : rows)
        if (std::string(c.failingStep) == "Program error!")
            out.push_back(c);
    return out;
}

// Notes what the socket and the status bar showed while an operation ran: the
// elapsed-time texts of the erase waits, and whether a programming voltage was
// still switched on when a step's failure text replaced its progress line (after
// the module returned, before the driver's reset).
class WatchingWindow : public FakeWindow {
public:
    explicit WatchingWindow(sim::SimModule& module) : module_(module) {}
    void SetStatusText(int panel, const std::string& text) override
    {
        FakeWindow::SetStatusText(panel, text);
        if (panel == 1 && text.size() > 4 && text.compare(text.size() - 4, 4, " sec") == 0)
            elapsed.push_back(text);
        if (onStatusText)
            onStatusText();
    }
    void LogReplaced(int, const std::string& line) override
    {
        if (line.find("error!") != std::string::npos)
            voltageAtFailure = voltageAtFailure || AnyProgrammingVoltageOnTheSocket(module_);
    }
    std::vector<std::string> elapsed;
    bool voltageAtFailure = false;
    std::function<void()> onStatusText;

private:
    sim::SimModule& module_;
};

/// The Flash families' tests: the chip as a FlashChip, units by the device's
/// word width.
class FlashTest : public EpromTest {
protected:
    sim::FlashChip& Flash(int socket = -1) { return ChipAs<sim::FlashChip>(socket); }
    uint16_t Mask() const { return Words() ? 0xFFFF : 0xFF; }

    /// A seeded random image over the chip range, put into the buffer; by unit
    /// from ChipStart.
    std::vector<uint16_t> RandomImage(uint64_t seed) { return RandomUnits(seed, Mask()); }

    int Count(const std::string& prefix) const
    {
        int n = 0;
        for (const std::string& line : Log.Lines)
            n += line.rfind(prefix, 0) == 0 ? 1 : 0;
        return n;
    }
    bool LogStarts(const std::string& prefix) const { return Count(prefix) > 0; }

    /// Programs 100h-1FFh of `device` with bit 0 of unit 123h stuck at 1 and a
    /// 0 wanted there: the operation fails in `failingStep` with the failure
    /// report starting at `chipAddress`, the unit before is programmed, and the
    /// programming voltage is off before the step ends.
    void ExpectTheStuckBitFails(const char* device, const char* failingStep, const char* chipAddress)
    {
        Select(device);
        SetRange(0x100, 0x1FF);
        Flash().SetStuckBits(0x123, 0x01, 0x01);
        SetUnit(0x122, 0x1234 & Mask());
        SetUnit(0x123, 0xFFFE & Mask());
        WatchingWindow watch(module);

        EXPECT_EQ(Run(OpProgram), -1);
        EXPECT_TRUE(LogHas(failingStep)) << LogText();
        EXPECT_TRUE(LogStarts(chipAddress)) << LogText();
        EXPECT_EQ(Flash().Cell(0x122), 0x1234 & Mask());
        EXPECT_FALSE(watch.voltageAtFailure) << "the programming voltage is off before the step ends";
    }
};

/// A chip range of a demo device, a case of a table.
struct RangeCase {
    const char* name;
    const char* device;
    uint32_t start;
    uint32_t end;
};

/// A random image over the case's range programs (the blank check and the verify
/// after it on), lands in the chip and nowhere else, reads back into a cleared
/// buffer and verifies again.
class FlashRoundTrip : public FlashTest, public ::testing::WithParamInterface<RangeCase> {
protected:
    void ProgramsVerifiesAndReadsBack()
    {
        const RangeCase& c = GetParam();
        Select(c.device);
        SetRange(c.start, c.end);
        const std::vector<uint16_t> image = RandomImage(c.start ^ c.end);

        ASSERT_EQ(Run(OpProgram), 1) << LogText();
        EXPECT_TRUE(LogHas("Blank check ok!"));
        EXPECT_TRUE(LogHas("Program ok!"));
        EXPECT_TRUE(LogHas("Verification ok!!"));
        for (uint32_t i = 0; i < image.size(); ++i)
            ASSERT_EQ(Flash().Cell(c.start + i), image[i]) << std::hex << c.start + i;
        if (c.start > 0) {
            EXPECT_EQ(Flash().Cell(c.start - 1), Mask()) << "below the range";
        }
        EXPECT_EQ(Flash().Cell(c.end + 1), Mask()) << "above the range";

        ASSERT_EQ(FillBuffer(Config.BufferStart, Config.BufferEnd, 0x00), 1);
        ASSERT_EQ(Run(OpRead), 1) << LogText();
        for (uint32_t i = 0; i < image.size(); ++i)
            ASSERT_EQ(Unit(c.start + i), image[i]) << std::hex << c.start + i;
        EXPECT_EQ(Run(OpVerify), 1) << LogText();
        EXPECT_FALSE(AnySupplyOnTheSocket(module));
    }
};

/// A pass of a demo device and the operation it runs in, a case of a table.
struct BreakCase {
    const char* name;
    const char* device;
    int operation;
};

/// The user presses Stop at the eighth progress report of the case's operation
/// over 0 .. `last` (programmed first when the operation reads): the step fails
/// with its failure text, a program pass stops there, and the socket is left
/// without supplies.
class FlashUserBreak : public FlashTest, public ::testing::WithParamInterface<BreakCase> {
protected:
    void BreakEndsThePass(uint32_t last)
    {
        const int operation = GetParam().operation;
        Select(GetParam().device);
        SetRange(0, last);
        for (uint32_t u = 0; u <= last; ++u)
            SetUnit(u, static_cast<uint16_t>(u & 0x7F));
        if (operation != OpProgram && operation != OpErase) {
            ASSERT_EQ(Run(OpProgram), 1) << LogText();
        }
        Config.BlankCheckBeforeProgram = 0; // the break falls in the pass under test
        int reports = 0;
        window.onProcessEvents = [&reports] {
            Step.EventsDueUs = 0;
            if (++reports == 8)
                Step.UserBreak = 1;
        };

        EXPECT_EQ(Run(operation), -1);
        EXPECT_TRUE(LogStarts(operation == OpErase     ? "Erase error!"
                              : operation == OpRead    ? "Read error!"
                              : operation == OpProgram ? "Program error!"
                                                       : "Verification error!"))
            << LogText();
        if (operation == OpProgram) {
            EXPECT_EQ(Flash().Cell(last), Mask()) << "the pass stopped at the break";
        }
        EXPECT_FALSE(AnySupplyOnTheSocket(module));
    }
};

} // namespace velora::test
