// SPDX-License-Identifier: GPL-3.0-or-later
//
// A chip range that starts off a unit boundary and ends inside a page (13h-C6h
// from the first address of the device's range that reaches a cell of the
// chip; the middle of a smaller device), on every demo device that offers
// Program, Read or Verify, with the buffer random everywhere. Each operation
// either serves exactly that range or refuses it before power-up:
// - served: no chip cell outside the range changes; a program changes each
//   cell inside where its buffer unit differs from what it held, and a read
//   then brings the buffer's units back (a family may keep its bytes in the
//   chip's own bit order); a read fills the buffer's units of the range and no
//   byte outside them but the device's further spaces (an extra word, an
//   EEPROM, which the family keeps at their own place whatever the range); a
//   verify passes with the buffer matching the chip inside the range and
//   differing everywhere outside, and fails with the range's first or last
//   unit changed. Addresses of the range that reach no cell of the chip (gaps
//   in a part's memory map) are not judged;
// - refused: the step fails with no supply or ground switch closed, the log
//   says why in a line of its own (not only the driver's result and failure
//   report lines), and neither chip nor buffer changes.
// The devices come from the demo library, so a device added there joins the
// table. The fuse-map devices (the PLD list) are not rows: their buffer is a
// fuse map that every operation takes whole, and the chip range names no unit
// of theirs.
#include "buffer/data_buffer.h"
#include "core/config_options.h"
#include "core/log.h"
#include "device/device_record.h"
#include "device/library.h"
#include "shell/algorithm_table.h"
#include "shell/config_dialog.h"
#include "shell/operation_driver.h"
#include "sim/device_chips.h"
#include "sim/recorder.h"
#include "sim/sim_chip.h"
#include "support/demo_devices.h"
#include "support/program_fixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <random>
#include <string>
#include <vector>

namespace velora {
namespace {

// Whether a register write closes a supply or ground switch: a Vpp switch bit
// (registers 26-31 of the normal bank), a Vcc, ground or dedicated-Vcc latch
// (16-28 of the upper bank), or a routed-Vpp or second-ground latch (upper 29).
bool PartialRangeClosesASwitch(const sim::Event& e)
{
    if (e.kind != sim::EventKind::RegisterWrite)
        return false;
    const bool upper = e.c != 0;
    if (!upper)
        return e.a >= 26 && e.a <= 31 && e.b != 0;
    const bool on = (e.b & 0x08) != 0;
    const uint32_t latch = e.b & 0x07;
    if (e.a >= 16 && e.a <= 28)
        return on;
    return e.a == 29 && on && (latch <= 2 || latch == 5 || latch == 6);
}

// Lines every operation's log has, whatever the family: the step's progress
// and result lines, the failure report, the checksum and the time.
bool PartialRangeDriverLine(const std::string& line)
{
    const auto endsWith = [&line](const char* tail) {
        const size_t n = std::strlen(tail);
        return line.size() >= n && line.compare(line.size() - n, n, tail) == 0;
    };
    const auto has = [&line](const char* part) { return line.find(part) != std::string::npos; };
    return line.empty() || endsWith("...") || endsWith("ok!") || endsWith("ok!!") || endsWith("error!") ||
           has("Chip addr:") || has("Buffer addr:") || has("Fail address") || has("-Checksum") || has(" Sec.");
}

class PartialRange : public test::ProgramTest, public ::testing::WithParamInterface<test::DemoDevice> {
protected:
    void SetUp() override
    {
        Config.LibraryPath = VELORA_DEMO_LIBRARY_DIR;
        ASSERT_EQ(InitBuffers(), 1);
        ASSERT_TRUE(ApplyDeviceRecord(GetParam().Entry));
        ASSERT_EQ(sim::InsertChipsForDevice(module, Device, 0), 1) << "no chip model for the device";
        chip_ = module.Socket().Chip();
        ASSERT_FALSE(chip_->StoredArray().empty()) << chip_->Name() << " shows no stored array";
        row_ = FindAlgorithm(Device.AlgorithmNumber);
        ASSERT_NE(row_, nullptr);

        // A word-wide chip whose range counts twice its words is given its
        // range in bytes, each unit a byte of the buffer.
        bytesOfWords_ =
            Device.WordWidth > 8 && uint64_t{Config.ChipEnd} - Config.ChipStart + 1 == 2 * chip_->StoredArray().size();
        words_ = Device.WordWidth > 8 && !bytesOfWords_;
        unitMask_ = words_ ? 0xFFFFu : Device.WordWidth >= 8 ? 0xFFu : (1u << Device.WordWidth) - 1;
        // The whole buffer the device's own range spans, up to its 64 KB page
        // end; past the array's units lie the device's further spaces (an
        // extra word, an EEPROM), which the family takes from their own place
        // whatever the range.
        region_ = (uint64_t{Config.BufferEnd} | 0xFFFF) + 1;
        furtherSpaces_ = (uint64_t{Config.ChipEnd} + 1) * UnitBytes();
        // The range is placed from the first address of the device's range
        // that reaches a cell of the chip.
        const std::vector<uint32_t> cells = Cells();
        uint32_t first = Config.ChipStart;
        while (first < Config.ChipEnd && cells[first % cells.size()] == sim::kNoStoredCell)
            ++first;
        const uint32_t units = Config.ChipEnd - first + 1;
        if (units >= 0x100) {
            start_ = first + 0x13;
            end_ = first + 0xC6;
        } else {
            start_ = first + units / 8 + 3;
            end_ = first + units - 3;
        }
        Config.ChipStart = start_;
        Config.ChipEnd = end_;
        Config.BufferStart = start_ * UnitBytes();
        ComputeBufferEnd();
        Config.BlankCheckBeforeProgram = 1;
        Config.VerifyAfterProgram = 1;
        Config.VerifyAfterRead = 0;
    }
    void TearDown() override
    {
        ProgramTest::TearDown();
        FreeBuffers();
    }

    uint32_t UnitBytes() const { return words_ ? 2 : 1; }
    // The chip's stored array by units of the range: its cells, or the bytes of
    // its words (low byte first) where the range counts bytes.
    std::vector<uint32_t> Cells() const
    {
        std::vector<uint32_t> cells = chip_->StoredArray();
        if (!bytesOfWords_)
            return cells;
        std::vector<uint32_t> bytes;
        bytes.reserve(2 * cells.size());
        for (const uint32_t word : cells) {
            bytes.push_back(word == sim::kNoStoredCell ? word : word & 0xFFu);
            bytes.push_back(word == sim::kNoStoredCell ? word : (word >> 8) & 0xFFu);
        }
        return bytes;
    }
    bool InRange(uint64_t unit) const { return unit >= start_ && unit <= end_; }
    // Whether a cell of the chip's stored array (of `cells` addresses, which a
    // chip smaller than the device's address space repeats) is one of the range.
    bool CellInRange(uint64_t cell, uint64_t cells) const
    {
        return (cell + cells - start_ % cells) % cells <= end_ - start_;
    }
    // The chip's cell of a device address, kNoStoredCell where it has none.
    static uint32_t CellOf(const std::vector<uint32_t>& cells, uint32_t address)
    {
        return cells[address % cells.size()];
    }

    std::vector<uint8_t> BufferBytes()
    {
        std::vector<uint8_t> bytes;
        bytes.reserve(region_);
        EXPECT_EQ(ForEachBufferPiece(0, static_cast<uint32_t>(region_ - 1),
                                     [&bytes](uint8_t* piece, uint32_t n) {
                                         bytes.insert(bytes.end(), piece, piece + n);
                                         return true;
                                     }),
                  1);
        return bytes;
    }
    void SetBufferBytes(const std::vector<uint8_t>& bytes)
    {
        size_t at = 0;
        EXPECT_EQ(ForEachBufferPiece(0, static_cast<uint32_t>(region_ - 1),
                                     [&](uint8_t* piece, uint32_t n) {
                                         std::copy_n(bytes.begin() + static_cast<std::ptrdiff_t>(at), n, piece);
                                         at += n;
                                         return true;
                                     }),
                  1);
    }
    std::vector<uint8_t> RandomBuffer(uint64_t seed)
    {
        std::mt19937_64 random(seed);
        std::vector<uint8_t> bytes(region_);
        for (uint8_t& b : bytes)
            b = static_cast<uint8_t>(random());
        return bytes;
    }
    uint32_t BufferUnit(const std::vector<uint8_t>& bytes, uint32_t unit) const
    {
        const size_t at = size_t{unit} * UnitBytes();
        if (at + UnitBytes() > bytes.size())
            return 0;
        return words_ ? uint32_t{bytes[at]} | uint32_t{bytes[at + 1]} << 8 : bytes[at];
    }
    void SetBufferUnit(std::vector<uint8_t>& bytes, uint32_t unit, uint32_t value) const
    {
        const size_t at = size_t{unit} * UnitBytes();
        bytes[at] = static_cast<uint8_t>(value);
        if (words_)
            bytes[at + 1] = static_cast<uint8_t>(value >> 8);
    }

    struct Outcome {
        int result = 0;
        bool switched = false;
        std::vector<std::string> lines;
    };

    // The operation through the driver, with what it switched and logged.
    Outcome Run(int operation)
    {
        sim::Recorder& record = module.Record();
        record.Clear();
        record.Enable(sim::EventKind::RegisterWrite);
        Log = LogState{};
        LogLineNumber line = 0;
        Outcome outcome;
        outcome.result = RunOperation(&line, operation);
        const std::vector<sim::Event>& events = record.Events();
        outcome.switched = std::any_of(events.begin(), events.end(), PartialRangeClosesASwitch);
        record.Enable(sim::EventKind::RegisterWrite, false);
        record.Clear();
        outcome.lines.assign(Log.Lines.begin(), Log.Lines.end());
        return outcome;
    }

    static std::string Text(const Outcome& o)
    {
        std::string text;
        for (const std::string& line : o.lines)
            text += line + "\n";
        return text;
    }

    // A refusal: the step failed before anything was switched, and the log
    // says why in a line of the family's own.
    static void ExpectRefusal(const char* what, const Outcome& o)
    {
        EXPECT_NE(o.result, 1) << what;
        EXPECT_FALSE(o.switched) << what << " failed after switching the socket on: the range was neither served "
                                 << "nor refused before power-up\n"
                                 << Text(o);
        EXPECT_TRUE(std::any_of(o.lines.begin(), o.lines.end(),
                                [](const std::string& l) { return !PartialRangeDriverLine(l); }))
            << what << " failed without a line that says why\n"
            << Text(o);
    }

    // Chip cells outside the range as they were; `inside` too unless null.
    void ExpectCellsOutsideKept(const char* what, const std::vector<uint32_t>& before)
    {
        const std::vector<uint32_t> now = Cells();
        ASSERT_EQ(now.size(), before.size());
        int changed = 0;
        std::string first;
        for (size_t u = 0; u < now.size(); ++u)
            if (!CellInRange(u, now.size()) && now[u] != before[u] && changed++ == 0)
                first = std::to_string(u);
        EXPECT_EQ(changed, 0) << what << " changed " << changed << " chip cells outside the range, the first at unit "
                              << first;
    }

    void ExpectBufferOutsideKept(const char* what, const std::vector<uint8_t>& before)
    {
        const std::vector<uint8_t> now = BufferBytes();
        int changed = 0;
        std::string first;
        for (size_t b = 0; b < now.size() && b < furtherSpaces_; ++b)
            if (!InRange(b / UnitBytes()) && now[b] != before[b] && changed++ == 0)
                first = std::to_string(b);
        EXPECT_EQ(changed, 0) << what << " changed " << changed << " buffer bytes outside the range, the first at "
                              << first;
    }

    // A program of the range: each of its cells changed where the buffer's
    // unit differs from what the cell held, and kept where it does not (a
    // family may send its bytes in the chip's own bit order, so the value the
    // cell takes is the read's to check).
    void ExpectRangeProgrammed(const std::vector<uint32_t>& before, const std::vector<uint8_t>& image)
    {
        const std::vector<uint32_t> cells = Cells();
        int wrong = 0;
        std::string first;
        for (uint32_t u = start_; u <= end_; ++u) {
            const uint32_t was = CellOf(before, u);
            if (was == sim::kNoStoredCell)
                continue;
            const bool due = (BufferUnit(image, u) & unitMask_) != (was & unitMask_);
            if (due != (CellOf(cells, u) != was) && wrong++ == 0)
                first = std::to_string(u);
        }
        EXPECT_EQ(wrong, 0) << "Program: " << wrong << " cells of the range did not take their buffer unit, the first "
                            << first;
    }

    // The range's units of two buffers, where the chip has a cell.
    void ExpectRangeSame(const char* what, const std::vector<uint8_t>& buffer, const std::vector<uint8_t>& expected)
    {
        const std::vector<uint32_t> cells = Cells();
        int differ = 0;
        std::string first;
        for (uint32_t u = start_; u <= end_; ++u)
            if (CellOf(cells, u) != sim::kNoStoredCell &&
                (BufferUnit(buffer, u) & unitMask_) != (BufferUnit(expected, u) & unitMask_) && differ++ == 0)
                first = std::to_string(u);
        EXPECT_EQ(differ, 0) << what << ": " << differ << " units of the range are not the chip's, the first " << first;
    }

    // The buffer's units of the range as the chip's cells hold them.
    std::vector<uint8_t> WithCellsInRange(std::vector<uint8_t> bytes)
    {
        const std::vector<uint32_t> cells = Cells();
        for (uint32_t u = start_; u <= end_; ++u)
            if (const uint32_t cell = CellOf(cells, u); cell != sim::kNoStoredCell)
                SetBufferUnit(bytes, u, (BufferUnit(bytes, u) & ~unitMask_) | (cell & unitMask_));
        return bytes;
    }

    bool Offers(int maskBit) const { return (Device.OperationMask & maskBit) != 0; }

    sim::SimChip* chip_ = nullptr;
    const AlgorithmEntry* row_ = nullptr;
    bool words_ = false;
    bool bytesOfWords_ = false;
    uint32_t unitMask_ = 0xFF;
    uint64_t region_ = 0;
    uint64_t furtherSpaces_ = 0;
    uint32_t start_ = 0;
    uint32_t end_ = 0;
};

TEST_P(PartialRange, IsServedExactlyOrRefusedBeforePowerUp)
{
    const bool program = Offers(OpMaskProgram) && row_->Program != AlgNotSupported;
    const bool run = row_->Run != AlgReadNotSupported;
    const bool read = run && Offers(OpMaskRead);
    const bool verify = run && Offers(OpMaskVerify);
    if (!program && !read && !verify)
        GTEST_SKIP() << "offers none of Program, Read and Verify";

    // What the chip's range holds as the buffer shows it: the programmed image,
    // or, with nothing programmed, the blank cells as they are.
    std::vector<uint8_t> programmed;
    if (program) {
        SCOPED_TRACE("Program");
        const std::vector<uint8_t> image = RandomBuffer(0x5EED13C6);
        SetBufferBytes(image);
        const std::vector<uint32_t> cells = Cells();
        const Outcome o = Run(OpProgram);
        SCOPED_TRACE(Text(o));
        EXPECT_EQ(BufferBytes(), image) << "Program changed the buffer";
        ExpectCellsOutsideKept("Program", cells);
        if (o.result == 1) {
            ExpectRangeProgrammed(cells, image);
            programmed = image;
        } else {
            ExpectRefusal("Program", o);
            EXPECT_EQ(Cells(), cells) << "a refused Program changed the chip";
        }
    }

    std::vector<uint8_t> afterRead;
    if (read) {
        SCOPED_TRACE("Read");
        const std::vector<uint8_t> image = RandomBuffer(0x5EED0013);
        SetBufferBytes(image);
        const std::vector<uint32_t> cells = Cells();
        const Outcome o = Run(OpRead);
        SCOPED_TRACE(Text(o));
        EXPECT_EQ(Cells(), cells) << "Read changed the chip";
        ExpectBufferOutsideKept("Read", image);
        if (o.result == 1) {
            afterRead = BufferBytes();
            ExpectRangeSame("Read", afterRead, programmed.empty() ? WithCellsInRange(image) : programmed);
        } else {
            ExpectRefusal("Read", o);
            EXPECT_EQ(BufferBytes(), image) << "a refused Read changed the buffer";
        }
    }

    if (verify) {
        SCOPED_TRACE("Verify");
        // The range as the chip holds it (and the further spaces as the read
        // brought them), random bytes everywhere else: the chip's blank cells
        // outside the range differ from them.
        const std::vector<uint32_t> cells = Cells();
        std::vector<uint8_t> image = RandomBuffer(0x5EED00C6);
        const std::vector<uint8_t> range = programmed.empty() ? WithCellsInRange(image) : programmed;
        std::vector<uint32_t> held; // the range's addresses that reach a cell
        for (uint32_t u = start_; u <= end_; ++u) {
            if (CellOf(cells, u) == sim::kNoStoredCell)
                continue;
            held.push_back(u);
            SetBufferUnit(image, u, BufferUnit(range, u));
        }
        if (!afterRead.empty())
            std::copy(afterRead.begin() + static_cast<std::ptrdiff_t>(std::min(furtherSpaces_, region_)),
                      afterRead.end(), image.begin() + static_cast<std::ptrdiff_t>(std::min(furtherSpaces_, region_)));
        SetBufferBytes(image);
        const Outcome o = Run(OpVerify);
        SCOPED_TRACE(Text(o));
        EXPECT_EQ(Cells(), cells) << "Verify changed the chip";
        EXPECT_EQ(BufferBytes(), image) << "Verify changed the buffer";
        ASSERT_FALSE(held.empty()) << "no address of the range reaches a cell of the chip";
        if (o.result == 1) {
            for (const uint32_t unit : {held.front(), held.back()}) {
                std::vector<uint8_t> changed = image;
                SetBufferUnit(changed, unit, BufferUnit(image, unit) ^ 0x01);
                SetBufferBytes(changed);
                EXPECT_EQ(Run(OpVerify).result, -1) << "Verify passed with unit " << unit << " of the range changed";
            }
        } else {
            ExpectRefusal("Verify", o);
        }
    }
}

INSTANTIATE_TEST_SUITE_P(DemoDevices, PartialRange,
                         ::testing::ValuesIn(test::DemoDevices({KindEprom, KindProm, KindMicro})),
                         test::DemoDeviceCaseName);

} // namespace
} // namespace velora
