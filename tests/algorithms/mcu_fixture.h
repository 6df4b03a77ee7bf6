// SPDX-License-Identifier: GPL-3.0-or-later
//
// Fixture of the end-to-end tests of the microcontroller families: the demo
// library, one of its microcontrollers selected, a blank chip of its kind in the
// simulated socket, and the operations run through the driver as the main window
// runs them. 8051-type parts are seen through `chip`, AT90S-type parts through
// `avr`, the PIC parts through `pic` (the 16-bit core through `pic16`), whose
// words lie in the 16-bit view of the buffer, the byte-wide EPROM, EEPROM and
// high-voltage-entry OTP parts through `byteMcu`, the OTP parts with
// configuration rows through `otpCfg`, the clock-engine part through `clocked`,
// the gang-programmed part, an EPROM chip, through `eprom` (or, in a gang,
// `GangChip(socket)`), the counter-clocked parts through `loader` (the EEPROM
// part with option registers through `eeMor`), the loader-programmed parts
// through `loaderCpu`, the bootstrap-mode parts through `boot` and the
// bit-serial part with a synchronisation dialogue through `syncSerial`.
#pragma once

#include "algorithms/mcu/clocked_mcu.h"
#include "algorithms/mcu/pic_config_table.h"
#include "algorithms/mcu/pic_config_view.h"
#include "buffer/buffer_state.h"
#include "buffer/data_buffer.h"
#include "buffer/step_state.h"
#include "core/config_options.h"
#include "core/log.h"
#include "device/device_record.h"
#include "device/encryption_state.h"
#include "dialogs/pic_options.h"
#include "entry_power_down.h"
#include "device/library.h"
#include "link/registers.h"
#include "shell/algorithm_table.h"
#include "shell/operation_driver.h"
#include "sim/device_chips.h"
#include "sim/mcu/at90s_chip.h"
#include "sim/mcu/byte_mcu_chip.h"
#include "sim/mcu/clocked_chip.h"
#include "sim/mcu/loader_chips.h"
#include "sim/mcu/mcu_chip.h"
#include "sim/mcu/otp_cfg_chip.h"
#include "sim/mcu/pic16_chip.h"
#include "sim/mcu/pic_chip.h"
#include "sim/mcu/stream_mcu_chips.h"
#include "sim/mcu/sync_serial_chip.h"
#include "sim/memory/eprom_chip.h"
#include "support/program_fixture.h"
#include "support/temp_dir.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <functional>
#include <initializer_list>
#include <random>
#include <string>
#include <vector>

namespace velora::test {

/// Pulse widths as a chip measured them (us), against the widths a module asked
/// for: each no shorter, and longer only by the register writes around it (and,
/// above 1 ms, the millisecond timer's extra millisecond).
template <typename Width>
::testing::AssertionResult PulseWidthsNear(const std::vector<Width>& measured, const std::vector<Width>& asked)
{
    bool same = measured.size() == asked.size();
    for (size_t i = 0; same && i < asked.size(); ++i) {
        const Width slack = asked[i] / 20 + 30 + (asked[i] > 1000 ? 1000 : 0);
        same = measured[i] >= asked[i] && measured[i] <= asked[i] + slack;
    }
    if (same)
        return ::testing::AssertionSuccess();
    auto failure = ::testing::AssertionFailure() << "measured";
    for (const Width w : measured)
        failure << " " << w;
    failure << ", asked";
    for (const Width w : asked)
        failure << " " << w;
    return failure;
}

inline constexpr const char* kCompareHeader = "Compare file\r\nAddress : (Buffer data)-(Chip data)\r\n";

class McuTest : public ProgramTest {
protected:
    McuTest()
    {
        Config.LibraryPath = VELORA_DEMO_LIBRARY_DIR;
        EXPECT_EQ(InitBuffers(), 1);
    }

    /// Selects the demo library's device and puts a blank chip of its kind in the
    /// socket.
    void Select(const char* manufacturer, const char* name)
    {
        std::vector<DeviceListEntry> entries;
        AppendDeviceList(KindMicro, entries, 1000);
        for (const DeviceListEntry& e : entries) {
            const char* names = reinterpret_cast<const char*>(e.data());
            if (std::strcmp(names, manufacturer) == 0 && std::strcmp(names + e[EntryNameOffset], name) == 0) {
                ASSERT_TRUE(ApplyDeviceRecord(e));
                InsertBlankChip();
                ASSERT_TRUE(chip || pic || pic16 || avr || byteMcu || otpCfg || loader || eeMor || selfVerify ||
                            wordMcu || clocked || eprom || loaderCpu || boot || syncSerial)
                    << manufacturer << " " << name << " has no chip model";
                return;
            }
        }
        FAIL() << manufacturer << " " << name << " is not in the demo library";
    }

    /// A blank chip of the selected device's kind in place of the one in the socket.
    void InsertBlankChip()
    {
        sim::SimChip* inserted = module.Socket().InsertCentred(sim::MakeChipForDevice(Device));
        chip = dynamic_cast<sim::Mcu51Chip*>(inserted);
        pic = dynamic_cast<sim::PicChip*>(inserted);
        pic16 = dynamic_cast<sim::Pic16CoreChip*>(inserted);
        loaderCpu = dynamic_cast<sim::LoaderCpuChip*>(inserted);
        boot = dynamic_cast<sim::BootstrapChip*>(inserted);
        avr = dynamic_cast<sim::At90sChip*>(inserted);
        byteMcu = dynamic_cast<sim::ByteMcuChip*>(inserted);
        otpCfg = dynamic_cast<sim::OtpCfgChip*>(inserted);
        loader = dynamic_cast<sim::CounterLoaderChip*>(inserted);
        eeMor = dynamic_cast<sim::EeMorChip*>(inserted);
        selfVerify = dynamic_cast<sim::SelfVerifyChip*>(inserted);
        wordMcu = dynamic_cast<sim::WordMcuChip*>(inserted);
        syncSerial = dynamic_cast<sim::SyncSerialChip*>(inserted);
        clocked = dynamic_cast<sim::ClockedChip*>(inserted);
        eprom = dynamic_cast<sim::EpromChip*>(inserted);
    }

    /// Blank chips of the selected device's kind in `gangSize` + 1 sockets of the
    /// gang adapter, in place of the socket's chip.
    void PlaceGang(int gangSize)
    {
        Config.GangSize = gangSize;
        ASSERT_EQ(sim::InsertChipsForDevice(module, Device, gangSize), gangSize + 1);
        eprom = nullptr;
    }
    sim::EpromChip& GangChip(int socket)
    {
        auto* model = dynamic_cast<sim::EpromChip*>(module.Gang().Chip(socket));
        EXPECT_NE(model, nullptr);
        return *model;
    }

    /// Random bytes in the buffer over the chip range, with a few FFh among them.
    std::vector<uint8_t> FillRandom(uint64_t seed)
    {
        std::mt19937_64 random(seed);
        std::vector<uint8_t> image(Config.ChipEnd - Config.ChipStart + 1);
        for (size_t i = 0; i < image.size(); ++i)
            image[i] = i % 97 == 5 ? 0xFF : static_cast<uint8_t>(random());
        std::copy(image.begin(), image.end(), Buffer.BufferWindow + Config.BufferStart);
        return image;
    }

    /// Random bytes in the whole encryption table.
    void RandomTable(uint64_t seed)
    {
        std::mt19937_64 random(seed);
        for (uint8_t& b : Encryption.EncTable)
            b = static_cast<uint8_t>(random());
    }

    std::vector<uint8_t> BufferBytes(size_t n) const
    {
        return {Buffer.BufferWindow + Config.BufferStart, Buffer.BufferWindow + Config.BufferStart + n};
    }

    /// Random words under `mask` in buffer words 0 .. count-1, one in 97 blank
    /// (equal to `mask`).
    std::vector<uint16_t> FillRandomWords(uint64_t seed, uint32_t count, uint16_t mask)
    {
        std::mt19937_64 random(seed);
        std::vector<uint16_t> words(count);
        for (uint32_t i = 0; i < count; ++i) {
            words[i] = i % 97 == 5 ? mask : static_cast<uint16_t>(random() & mask);
            Buffer.BufferWindowWords[i] = words[i];
        }
        return words;
    }

    /// Buffer words first .. first+count-1 of the window.
    std::vector<uint16_t> BufferWords(uint32_t first, uint32_t count) const
    {
        return {Buffer.BufferWindowWords + first, Buffer.BufferWindowWords + first + count};
    }

    void ClearBuffer() { std::fill_n(Buffer.BufferWindow, kPageBytes, uint8_t{0x00}); }

    /// Random bytes in buffer bytes 0 .. n-1, over as many pages as they take;
    /// returns them.
    std::vector<uint8_t> FillRandomPages(uint64_t seed, uint32_t n)
    {
        std::mt19937_64 random(seed);
        std::vector<uint8_t> bytes(n);
        for (uint32_t i = 0; i < n; ++i) {
            bytes[i] = static_cast<uint8_t>(random());
            EXPECT_TRUE(StoreBufferByte(i, bytes[i])) << i;
        }
        return bytes;
    }

    /// Buffer bytes 0 .. n-1, over as many pages as they take.
    std::vector<uint8_t> BufferPages(uint32_t n) const
    {
        std::vector<uint8_t> bytes;
        ForEachBufferPiece(0, n - 1, [&](uint8_t* piece, uint32_t count) {
            bytes.insert(bytes.end(), piece, piece + count);
            return true;
        });
        return bytes;
    }

    /// The chip's code bytes over the chip range, as the chip reads them out.
    std::vector<uint8_t> ChipCode() const
    {
        std::vector<uint8_t> code;
        for (uint32_t a = Config.ChipStart; a <= Config.ChipEnd; ++a)
            code.push_back(avr       ? avr->Flash(a)
                           : byteMcu ? byteMcu->Code(a)
                           : otpCfg  ? otpCfg->Main(a)
                           : clocked ? ReverseBits(clocked->Cell(a))
                           : eprom   ? static_cast<uint8_t>(eprom->Cell(a))
                                     : chip->Code(a));
        return code;
    }

    int Run(int operation)
    {
        LogLineNumber line = 0;
        return RunOperation(&line, operation);
    }

    bool LogHas(const std::string& text) const
    {
        return std::find(Log.Lines.begin(), Log.Lines.end(), text) != Log.Lines.end();
    }

    /// Runs a data compare in a directory of the test's own (the report is
    /// written to the current directory) and returns the report's bytes.
    std::string CompareReport()
    {
        TempDir dir;
        const auto previous = std::filesystem::current_path();
        std::filesystem::current_path(dir.Path());
        EXPECT_EQ(Run(OpDataCompare), 1);
        const std::vector<uint8_t> report = ReadFileBytes(dir.File(CompareReportName));
        std::filesystem::current_path(previous);
        return {report.begin(), report.end()};
    }

    /// Programs a random image (with the blank check and verify of the program
    /// operation), reads it back into a cleared buffer and compares it; returns it.
    std::vector<uint8_t> ExpectRoundTrip(uint64_t seed)
    {
        const std::vector<uint8_t> image = FillRandom(seed);
        EXPECT_EQ(Run(OpProgram), 1);
        EXPECT_TRUE(LogHas("Blank check ok!"));
        EXPECT_TRUE(LogHas("Program ok!"));
        EXPECT_TRUE(LogHas("Verification ok!!"));
        EXPECT_EQ(ChipCode(), image);

        ClearBuffer();
        EXPECT_EQ(Run(OpRead), 1);
        EXPECT_EQ(BufferBytes(image.size()), image);
        EXPECT_EQ(CompareReport(), kCompareHeader);
        EXPECT_TRUE(SocketIdle());
        return image;
    }

    /// Programs a random table through the encryption step and checks the chip's
    /// first `tableBytes` table bytes; with the decode on, the chip programmed
    /// with `image` then reads, verifies and compares as `image`.
    void ExpectTableRoundTrip(const std::vector<uint8_t>& image, uint64_t seed, uint32_t tableBytes)
    {
        RandomTable(seed);
        EXPECT_EQ(Run(OpEncryption), 1);
        EXPECT_TRUE(LogHas("Encryption ok!"));
        for (uint32_t i = 0; i < tableBytes; ++i)
            ASSERT_EQ(chip->EncByte(i), Encryption.EncTable[i]) << i;

        Encryption.EncMode = 1;
        ClearBuffer();
        EXPECT_EQ(Run(OpRead), 1);
        EXPECT_EQ(BufferBytes(image.size()), image);
        EXPECT_EQ(Run(OpVerify), 1);
        EXPECT_EQ(CompareReport(), kCompareHeader);
    }

    /// Programs a random image into the first `bytes` bytes of the chip range
    /// (the range is restored afterwards).
    void ProgramShortImage(uint64_t seed, uint32_t bytes = 16)
    {
        const uint32_t end = Config.ChipEnd;
        Config.ChipEnd = Config.ChipStart + bytes - 1;
        FillRandom(seed);
        EXPECT_EQ(Run(OpProgram), 1);
        Config.ChipEnd = end;
    }

    /// Secures a chip that holds a short image at each of the three lock levels;
    /// locks[level] are the lock bits it must hold afterwards and results[level]
    /// the step's result (0: the part shows none of the bits pulsed, and the step
    /// is not reported ok).
    void ExpectSecureLevels(const std::array<uint8_t, 3>& locks, const std::array<int, 3>& results = {1, 1, 1})
    {
        for (int level = SecLockBit1; level <= SecLockBits123; ++level) {
            InsertBlankChip();
            ProgramShortImage(static_cast<uint64_t>(level) + 77);
            Encryption.SecMode = level;
            Log.Lines.clear();
            const int result = results[static_cast<size_t>(level)];
            EXPECT_EQ(Run(OpSecurity), result) << "level " << level;
            EXPECT_EQ(LogHas("Security ok!"), result == 1) << "level " << level;
            EXPECT_EQ(chip->LockBits(), locks[static_cast<size_t>(level)]) << "level " << level;
        }
    }

    /// Whether any supply switch of a socket pin closed since RecordSwitches (the
    /// latches of register 25, which the driver sets for every operation, have
    /// no electrical effect).
    void RecordSwitches()
    {
        module.Record().Clear();
        module.Record().Enable(sim::EventKind::SwitchChange);
    }
    bool AnySwitchClosed() const
    {
        constexpr uint32_t kSocketRangeRegister = 25;
        const auto changes = module.Record().OfKind(sim::EventKind::SwitchChange);
        return std::any_of(changes.begin(), changes.end(),
                           [](const sim::Event& e) { return e.a != kSocketRangeRegister && e.c != 0; });
    }

    /// Every operation over the chip range is refused before power-up with the
    /// line that the range holds none of the part's memory, first..last.
    void ExpectRangeWithoutMemoryRefused(uint32_t first, uint32_t last)
    {
        char line[128];
        std::snprintf(
            line, sizeof line,
            " The chip range holds none of the part's memory: set the chip range to %06Xh-%06Xh or a part of it.",
            first, last);
        ExpectRangeRefused(line);
    }

    /// Every operation over the chip range is refused before power-up with `line`.
    void ExpectRangeRefused(const std::string& line)
    {
        for (const int operation : {OpProgram, OpRead, OpVerify, OpBlankCheck}) {
            Log.Lines.clear();
            RecordSwitches();
            EXPECT_EQ(Run(operation), -1) << operation;
            EXPECT_TRUE(LogHas(line)) << operation << ::testing::PrintToString(Log.Lines);
            EXPECT_FALSE(AnySwitchClosed()) << operation;
        }
    }

    /// A chip range and the line that refuses it.
    struct RefusedRange {
        const char* label;
        uint32_t start;
        uint32_t end;
        std::string line;
    };

    /// Every operation over each of `ranges` is refused before power-up with
    /// its line.
    void ExpectRangesRefused(std::initializer_list<RefusedRange> ranges)
    {
        for (const RefusedRange& r : ranges) {
            Config.ChipStart = r.start;
            Config.ChipEnd = r.end;
            SCOPED_TRACE(r.label);
            ExpectRangeRefused(r.line);
        }
    }

    /// A part that only the device's own Variant reaches: a record of that
    /// Variant round-trips a random image and the table, and a record of
    /// Variant 0 gets no byte programmed on a blank one.
    void ExpectOnlyItsVariantReaches(uint8_t variant, uint64_t seed, uint32_t tableBytes)
    {
        Device.Variant = variant;
        InsertBlankChip();
        const std::vector<uint8_t> image = ExpectRoundTrip(seed);
        ExpectTableRoundTrip(image, seed + 1, tableBytes);

        InsertBlankChip();
        Device.Variant = 0;
        FillRandom(seed + 2);
        Log.Lines.clear();
        EXPECT_EQ(Run(OpProgram), -1);
        EXPECT_FALSE(LogHas("Program ok!"));
        EXPECT_EQ(chip->PulsesCounted(), 0u);
        EXPECT_TRUE(SocketIdle());
    }

    /// Let the next progress reports through to the window at once, so that a
    /// test can act at a chosen one (the reports are otherwise throttled by host
    /// time).
    void BreakAtProgressReport(int report)
    {
        window.onProcessEvents = [this, report] {
            if (++reports_ == report)
                Step.UserBreak = 1;
            Step.EventsDueUs = 0;
        };
    }

    /// Runs `work` as a button of the device's option dialog runs it: inside the
    /// Option command, after the driver's preparation, with the programmer reset
    /// after it. Returns what `work` returned, 0 when the dialog never opened.
    int InOptionDialog(const std::function<int()>& work)
    {
        int result = 0;
        window.onOptionDialog = [&](const std::string&) { result = work(); };
        LogLineNumber line = 0;
        RunOptionCommand(&line);
        window.onOptionDialog = nullptr;
        return result;
    }

    /// The socket pins with a Vpp or Vcc switch closed (entry_power_down.h).
    std::string ClosedSupplySwitches() const { return test::ClosedSupplySwitches(module); }

    /// Each entry of the device's row called as the driver calls it, with no
    /// reset of the programmer after it (entry_power_down.h); on a programmed
    /// chip every entry but the blank check must succeed.
    void ExpectEveryEntryOpensTheSupplySwitchesItClosed()
    {
        for (const auto& [what, result] : test::ExpectEveryEntryOpensTheSupplySwitchesItClosed(module))
            if (what != "blank check")
                EXPECT_EQ(result, 1) << what;
    }

    /// The configuration dialog's Read button with `fault` struck just before
    /// it, the dialog holding choices and an ID other than the blank part's:
    /// the read must say it failed and leave the dialog's values and the
    /// buffer's words as they were.
    void ExpectFailedDialogReadKeepsTheDialog(const std::function<void()>& fault)
    {
        InOptionDialog([&] {
            const OptPicFields fields = OptPicOpen();
            OptPicInput input;
            input.CustomerId = "Qz";
            input.Selected.fill(0);
            Change(fields, input);
            const PicConfigState before = Pic;
            const std::vector<uint16_t> words(Buffer.BufferWindowWords, Buffer.BufferWindowWords + kWindowMoveWords);
            const std::vector<std::string> shown = PicConfigLines(ShowPicOptions(fields));
            Log.Lines.clear();
            fault();
            OptPicRead(fields);
            EXPECT_TRUE(LogHas("Configuration Fuse Read error!"));
            EXPECT_FALSE(LogHas("Configuration Fuse Read ok!"));
            EXPECT_EQ(Pic.PicConfigWord, before.PicConfigWord);
            EXPECT_EQ(Pic.PicIdWords, before.PicIdWords);
            EXPECT_EQ(Pic.PicCustomerId, before.PicCustomerId);
            EXPECT_EQ(Pic.PicChoiceValues, before.PicChoiceValues);
            EXPECT_TRUE(std::equal(words.begin(), words.end(), Buffer.BufferWindowWords)) << "buffer words changed";
            EXPECT_EQ(PicConfigLines(ShowPicOptions(fields)), shown);
            return 1;
        });
    }

    /// The configuration routines PicConfigTable gives the PIC device selected.    /// The configuration routines PicConfigTable gives the PIC device selected.
    const PicConfigRoutines& PicRoutines() const
    {
        const PicConfigRecord* record = PicConfigRecordFor(Device.SubVariant);
        EXPECT_NE(record, nullptr);
        const PicConfigRoutines* routines = record ? PicConfigRoutinesOf(record->Routines) : nullptr;
        EXPECT_NE(routines, nullptr);
        static constexpr PicConfigRoutines kNone = {[] { return -1; }, [] { return 0; }};
        return routines ? *routines : kNone;
    }

    /// Every supply switch of the socket is open.
    bool SocketIdle() const
    {
        for (int pin = 1; pin <= 48; ++pin)
            if (module.Switches(pin).Any())
                return false;
        return true;
    }

    sim::Mcu51Chip* chip = nullptr;
    sim::PicChip* pic = nullptr;
    sim::Pic16CoreChip* pic16 = nullptr;
    sim::LoaderCpuChip* loaderCpu = nullptr;
    sim::BootstrapChip* boot = nullptr;
    sim::At90sChip* avr = nullptr;
    sim::ByteMcuChip* byteMcu = nullptr;
    sim::OtpCfgChip* otpCfg = nullptr;
    sim::CounterLoaderChip* loader = nullptr;
    sim::EeMorChip* eeMor = nullptr;
    sim::SelfVerifyChip* selfVerify = nullptr;
    sim::WordMcuChip* wordMcu = nullptr;
    sim::SyncSerialChip* syncSerial = nullptr;
    sim::ClockedChip* clocked = nullptr;
    sim::EpromChip* eprom = nullptr;

private:
    int reports_ = 0;
};

} // namespace velora::test
