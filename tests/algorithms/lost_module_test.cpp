// SPDX-License-Identifier: GPL-3.0-or-later
//
// A module that stops answering during an operation, on the simulator: its cable
// pulled (on a port whose empty status register reads 7Fh, and on one that reads
// FFh) or its timer stuck, at each moment of each operation of a 512 KB EPROM.
// Whatever the moment, the operation ends with -1 soon after the fault, says once
// that the programmer does not answer, prints no failure report and leaves no
// rail on that the module could still switch off. A module switched off between
// two operations, or whose download was cut short, is loaded again by the next
// operation, which then sees the chip as it is.
#include "buffer/data_buffer.h"
#include "core/config_options.h"
#include "core/log.h"
#include "eprom_fixture.h"
#include "link/link_state.h"
#include "shell/operation_driver.h"
#include "sim/recorder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace velora {
namespace {

enum class Fault { Unplugged7F, UnpluggedFF, TimerStuck };
enum class Moment { Detection, Download, FirstUnit, MidPass, Verify };

const char* Name(Fault f)
{
    switch (f) {
    case Fault::Unplugged7F: return "Unplugged7F";
    case Fault::UnpluggedFF: return "UnpluggedFF";
    case Fault::TimerStuck: return "TimerStuck";
    }
    return "";
}

const char* Name(Moment m)
{
    switch (m) {
    case Moment::Detection: return "Detection";
    case Moment::Download: return "Download";
    case Moment::FirstUnit: return "FirstUnit";
    case Moment::MidPass: return "MidPass";
    case Moment::Verify: return "Verify";
    }
    return "";
}

const char* OperationName(int op)
{
    switch (op) {
    case OpProgram: return "Program";
    case OpRead: return "Read";
    case OpBlankCheck: return "BlankCheck";
    case OpVerify: return "Verify";
    }
    return "";
}

struct LostCase {
    Fault fault;
    Moment moment;
    int operation;
};

void PrintTo(const LostCase& c, std::ostream* os)
{
    *os << Name(c.fault) << "/" << Name(c.moment) << "/" << OperationName(c.operation);
}

constexpr uint32_t kChipBytes = 0x80000;
// Virtual cost of a port access on the simulator: access n happens at n us.
constexpr uint64_t kAccessNs = 1000;
// Virtual time an operation may take to end after the fault.
constexpr uint64_t kEndsWithinUs = 100'000;
// Timer counts of the waits the EPROM family makes: a 100 us pulse, a 100 ms settle.
constexpr uint32_t kPulseCount = 11;
constexpr uint32_t kSettleCount = 101;

uint8_t Pattern(uint32_t a)
{
    return static_cast<uint8_t>(a * 7 + (a >> 9) + 1);
}

// Port accesses from the start of an operation at which its phases begin, as
// the fault-free operation shows them (an access costs 1 us of virtual time).
struct Landmarks {
    uint64_t downloadEnd = 0;
    uint64_t firstUnit = 0;
    uint64_t verify = 0;
    uint64_t end = 0;
};

class LostModule : public test::EpromTest, public ::testing::WithParamInterface<LostCase> {
protected:
    void SetUp() override
    {
        EpromTest::SetUp();
        Select("M27C4001");
        Config.BlankCheckBeforeProgram = 0;
        Config.VerifyAfterProgram = 1;
        Config.VerifyAfterRead = 1;
    }

    // The chip and buffer an operation starts from: a programmed chip to read or
    // verify (the buffer holding its data for a verify), a blank one to check or
    // to program with a sparse image (every 256th byte).
    void Prepare(int operation)
    {
        // Every run loads the image, so that the landmarks of the dry run (the
        // download among them) fall where they do in the run with the fault.
        Link.CurrentDownloadNumber = kNoDownload;
        PlaceChips();
        const bool programmed = operation == OpRead || operation == OpVerify;
        if (programmed)
            for (uint32_t a = 0; a < kChipBytes; ++a)
                Chip().SetCell(a, Pattern(a));
        uint32_t a = 0;
        ASSERT_EQ(ForEachBufferPiece(0, kChipBytes - 1,
                                     [&](uint8_t* bytes, uint32_t n) {
                                         for (uint32_t i = 0; i < n; ++i, ++a) {
                                             if (operation == OpVerify)
                                                 bytes[i] = Pattern(a);
                                             else if (operation == OpProgram)
                                                 bytes[i] = a % 256 == 0 ? Pattern(a) : 0xFF;
                                             else
                                                 bytes[i] = 0xFF;
                                         }
                                         return true;
                                     }),
                  1);
    }

    // The landmarks of `operation`, from a dry run made once per program: an
    // operation's port traffic is the same from a fresh module and from one that
    // has run it before (the image is loaded again either way), so every case of
    // the operation can place its fault by them.
    Landmarks LandmarksOf(int operation)
    {
        static std::map<int, Landmarks> known;
        const auto it = known.find(operation);
        if (it != known.end())
            return it->second;
        Prepare(operation);
        const Landmarks marks = DryRun(operation);
        if (!HasFailure())
            known.emplace(operation, marks);
        return marks;
    }

    Landmarks DryRun(int operation)
    {
        sim::Recorder& record = module.Record();
        record.Clear();
        record.Enable(sim::EventKind::Download);
        record.Enable(sim::EventKind::TimerStart);
        record.Enable(sim::EventKind::RegisterRead);
        const uint64_t start = module.Accesses();
        EXPECT_EQ(Run(operation), 1) << LogText();
        Landmarks marks;
        marks.end = module.Accesses() - start;
        const auto at = [start](const sim::Event& e) { return e.timeNs / kAccessNs - start; };
        uint64_t lastSettle = 0;
        for (const sim::Event& e : record.Events()) {
            const uint64_t when = at(e);
            if (e.kind == sim::EventKind::Download)
                marks.downloadEnd = when;
            else if (marks.downloadEnd == 0)
                continue;
            const bool unit = operation == OpProgram ? e.kind == sim::EventKind::TimerStart && e.a == kPulseCount
                                                     : e.kind == sim::EventKind::RegisterRead && e.a < 13;
            if (unit && marks.firstUnit == 0)
                marks.firstUnit = when;
            if (e.kind == sim::EventKind::TimerStart && e.a == kSettleCount) {
                lastSettle = when;
                marks.verify = 0;
            }
            if (lastSettle != 0 && marks.verify == 0 && e.kind == sim::EventKind::RegisterRead && e.a < 13)
                marks.verify = when;
        }
        for (sim::EventKind kind : {sim::EventKind::Download, sim::EventKind::TimerStart, sim::EventKind::RegisterRead})
            record.Enable(kind, false);
        record.Clear();
        Log = LogState{};
        return marks;
    }

    size_t LinesWith(const std::string& text) const
    {
        return static_cast<size_t>(std::count_if(Log.Lines.begin(), Log.Lines.end(), [&](const std::string& line) {
            return line.find(text) != std::string::npos;
        }));
    }
};

TEST_P(LostModule, EndsTheOperationWithAFailureSoonAfterTheFault)
{
    const LostCase& c = GetParam();
    ASSERT_EQ(module.AccessCostNs, kAccessNs);
    const Landmarks marks = LandmarksOf(c.operation);
    ASSERT_GT(marks.downloadEnd, 100'000u);
    ASSERT_GT(marks.firstUnit, marks.downloadEnd);
    const bool hasVerify = c.operation != OpBlankCheck;
    if (hasVerify) {
        ASSERT_GT(marks.verify, marks.firstUnit);
    }

    uint64_t offset = 0;
    uint64_t allowed = kEndsWithinUs;
    switch (c.moment) {
    case Moment::Detection: offset = 3000; break;
    // Nothing can be asked of the module while its FPGA takes an image, so a
    // fault during a download shows when the download ends.
    case Moment::Download:
        offset = marks.downloadEnd - 100'000;
        allowed += 100'000;
        break;
    case Moment::FirstUnit: offset = marks.firstUnit; break;
    case Moment::MidPass: {
        const uint64_t passEnd = hasVerify ? marks.verify : marks.end;
        offset = marks.firstUnit + (passEnd - marks.firstUnit) / 2;
        break;
    }
    case Moment::Verify:
        if (!hasVerify) {
            GTEST_SKIP() << "a blank check has no verify step";
        }
        offset = marks.verify + 1000;
        break;
    }

    Prepare(c.operation);
    const uint64_t fault = module.Accesses() + offset;
    if (c.fault == Fault::TimerStuck) {
        module.TimerStuckAtAccess = fault;
    } else {
        module.UnplugAtAccess = fault;
        module.IdleStatus = c.fault == Fault::Unplugged7F ? 0x7F : 0xFF;
    }
    const int result = Run(c.operation);
    const uint64_t after = module.Accesses() - fault;

    EXPECT_EQ(result, -1) << LogText();
    EXPECT_LE(after, allowed) << "the operation went on for " << after << " us after the fault";
    EXPECT_EQ(LinesWith("Programmer does not answer"), 1u) << LogText();
    // A step done before the fault keeps its result; no step after it passes.
    std::vector<const char*> notPassed = {"Verification ok!!"};
    if (c.moment != Moment::Verify)
        notPassed.insert(notPassed.end(), {"Read ok!", "Blank check ok!", "Program ok!"});
    for (const char* ok : notPassed)
        EXPECT_EQ(LinesWith(ok), 0u) << ok << "\n" << LogText();
    EXPECT_EQ(LinesWith("Chip addr:"), 0u) << LogText();
    EXPECT_EQ(LinesWith("Calibration required!"), 0u) << LogText();
    EXPECT_EQ(Link.CurrentDownloadNumber, kNoDownload);
    if (c.fault == Fault::TimerStuck) {
        // The registers still answer: the driver has taken the socket down.
        for (int pin = 1; pin <= 48; ++pin)
            EXPECT_FALSE(module.Switches(pin).Any()) << "socket pin " << pin;
        for (int channel = 0; channel < 4; ++channel)
            EXPECT_EQ(module.DacCode(channel), 0) << "DAC " << channel;
    }

    // Plugged in again (or with a timer that runs), the next operation works; the
    // socket the lost module kept powered is taken down without a hazard (the
    // fixture checks).
    module.Unplugged = false;
    module.TimerNeverDone = false;
    Log = LogState{};
    Prepare(c.operation);
    EXPECT_EQ(Run(c.operation), 1) << LogText();
}

std::vector<LostCase> AllCases()
{
    std::vector<LostCase> cases;
    for (Fault f : {Fault::Unplugged7F, Fault::UnpluggedFF, Fault::TimerStuck})
        for (Moment m : {Moment::Detection, Moment::Download, Moment::FirstUnit, Moment::MidPass, Moment::Verify})
            for (int op : {OpProgram, OpRead, OpBlankCheck, OpVerify})
                cases.push_back({f, m, op});
    return cases;
}

INSTANTIATE_TEST_SUITE_P(FaultMomentOperation, LostModule, ::testing::ValuesIn(AllCases()),
                         [](const ::testing::TestParamInfo<LostCase>& param) {
                             return std::string(Name(param.param.fault)) + "_" + Name(param.param.moment) + "_" +
                                    OperationName(param.param.operation);
                         });

// A module switched off between two operations (its FPGA empty, its board at its
// power-on values), or one whose download was cut short by a dropped cable and
// that is then plugged in again, is loaded again by the next operation: a blank
// check of the programmed chip fails at its first byte and a read returns the
// chip's bytes.
enum class Interruption { PowerCycle, CutDownload };

struct ReloadCase {
    Interruption interruption;
    int operation;
};

void PrintTo(const ReloadCase& c, std::ostream* os)
{
    *os << (c.interruption == Interruption::PowerCycle ? "PowerCycle" : "CutDownload") << "/"
        << OperationName(c.operation);
}

class ReloadAfter : public test::EpromTest, public ::testing::WithParamInterface<ReloadCase> {};

TEST_P(ReloadAfter, TheNextOperationSeesTheChipAsItIs)
{
    const ReloadCase& c = GetParam();
    Select("M27C4001");
    for (uint32_t a = 0; a < kChipBytes; ++a)
        Chip().SetCell(a, Pattern(a));
    ASSERT_EQ(Run(OpRead), 1) << LogText(); // the device's image is loaded now

    if (c.interruption == Interruption::PowerCycle) {
        module.PowerCycle();
        ASSERT_STREQ(module.ImageClassName(), "");
    } else {
        Log = LogState{};
        module.CutDownloadAtBit = 30000;
        EXPECT_EQ(Run(OpBlankCheck), -1) << LogText();
        EXPECT_FALSE(LogHas("Blank check ok!")) << LogText();
        module.Unplugged = false;
    }
    Log = LogState{};
    ASSERT_EQ(FillBuffer(0, kChipBytes - 1, 0xFF), 1);

    if (c.operation == OpBlankCheck) {
        EXPECT_EQ(Run(OpBlankCheck), -1) << LogText();
        EXPECT_TRUE(LogHas("Blank check error!")) << LogText();
        EXPECT_TRUE(LogHas(" Chip addr: 000000h  data: 0001h")) << LogText();
    } else {
        EXPECT_EQ(Run(OpRead), 1) << LogText();
        for (uint32_t a = 0; a < kChipBytes; a += 0x101)
            ASSERT_EQ(BufferByte(a), Pattern(a)) << std::hex << a;
    }
}

INSTANTIATE_TEST_SUITE_P(InterruptionOperation, ReloadAfter,
                         ::testing::Values(ReloadCase{Interruption::PowerCycle, OpBlankCheck},
                                           ReloadCase{Interruption::PowerCycle, OpRead},
                                           ReloadCase{Interruption::CutDownload, OpBlankCheck},
                                           ReloadCase{Interruption::CutDownload, OpRead}));

} // namespace
} // namespace velora
