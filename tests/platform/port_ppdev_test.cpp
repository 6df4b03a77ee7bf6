// SPDX-License-Identifier: GPL-3.0-or-later
//
// The ppdev backend end to end: the program's own detection and operations run
// through the backend and a fake of the kernel's parallel-port driver to the
// simulated module, and must do there exactly what they do with the module
// installed as the port directly. Around that, what the kernel refuses and what
// the backend makes of it: a port it may not open or claim, and a port that goes
// away in the middle of an operation.
#include "platform/port_ppdev.h"

#include "buffer/buffer_state.h"
#include "buffer/data_buffer.h"
#include "buffer/fuse_map.h"
#include "buffer/jedec_file.h"
#include "core/config_options.h"
#include "core/log.h"
#include "device/device_record.h"
#include "device/library.h"
#include "link/detect.h"
#include "platform/fake_ppdev.h"
#include "shell/operation_driver.h"
#include "shell/program_state.h"
#include "sim/device_chips.h"
#include "sim/memory/eprom_chip.h"
#include "sim/sim_module.h"
#include "support/fake_window.h"
#include "support/recording_port.h"
#include "support/temp_dir.h"
#include "support/tracing_port.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <fcntl.h>
#include <linux/parport.h>
#include <linux/ppdev.h>
#include <memory>
#include <ostream>
#include <string>
#include <sys/ioctl.h>
#include <vector>

namespace velora::test {
namespace {

// The fake machine has two ports: parport0 with nothing attached on the first
// base detection tries, and parport1 with the module on the last one.
constexpr uint16_t kEmptyBase = 0x378;
constexpr uint16_t kModuleBase = 0x278;
constexpr int kModulePort = 1;

const std::vector<std::string> kClaimSequence = {"open", "PPEXCL", "PPCLAIM", "PPSETMODE COMPAT"};

// The direct path's machine: the module on its base behind a trace, nothing on
// any other base (as on the fake machine, where the other port is empty).
class ModuleOnItsBase final : public PortIo {
public:
    explicit ModuleOnItsBase(PortIo& module) : trace(module, kModuleBase) {}
    void Out(uint16_t port, uint8_t value) override
    {
        if (Covers(port))
            trace.Out(port, value);
    }
    uint8_t In(uint16_t port) override { return Covers(port) ? trace.In(port) : 0x7F; }
    uint64_t NowUs() override { return trace.NowUs(); }
    std::string Describe() const override { return trace.Describe(); }

    TracingPort trace;

private:
    static bool Covers(uint16_t port) { return port >= kModuleBase && port <= kModuleBase + 2; }
};

enum class Path { Direct, Ppdev };

// One run of the program: a clean state, the demo library, the buffers, and the
// module on the fake machine's second port, reached along `path`.
class Bench {
public:
    explicit Bench(Path path) : path_(path)
    {
        ResetProgramState();
        Config.LibraryPath = VELORA_DEMO_LIBRARY_DIR;
        EXPECT_EQ(InitBuffers(), 1);
        kernel.AddPort(0, kEmptyBase, nullptr);
        kernel.AddPort(kModulePort, kModuleBase, &module);
        kernel.WriteProcTree(proc.Path());
        if (path == Path::Direct) {
            InstallPort(&direct);
            return;
        }
        std::string error;
        ppdev = OpenPpdevPort(error, kernel, proc.Path().string());
        EXPECT_NE(ppdev, nullptr) << error;
        InstallPort(ppdev.get());
    }
    ~Bench()
    {
        InstallPort(nullptr);
        ppdev.reset();
        FreeBuffers();
        EXPECT_TRUE(module.Socket().Hazards().empty()) << module.Socket().DescribeHazards();
        ResetProgramState();
    }
    Bench(const Bench&) = delete;
    Bench& operator=(const Bench&) = delete;

    /// The trace of the accesses that reached the module for the program.
    TracingPort& Trace() { return path_ == Path::Direct ? direct.trace : kernel.Trace(kModulePort); }

    /// Selects the demo device `name` of `kind` and puts a blank chip of it in
    /// the socket.
    void Select(int kind, const std::string& name)
    {
        std::vector<DeviceListEntry> entries;
        AppendDeviceList(kind, entries, 1000);
        const auto it = std::find_if(entries.begin(), entries.end(), [&name](const DeviceListEntry& e) {
            return reinterpret_cast<const char*>(&e[e[EntryNameOffset]]) == name;
        });
        ASSERT_NE(it, entries.end()) << name << " is not in the demo library";
        ASSERT_TRUE(ApplyDeviceRecord(*it));
        ASSERT_EQ(sim::InsertChipsForDevice(module, Device, 0), 1);
    }

    FakeWindow window;
    sim::SimModule module{kModuleBase};
    ModuleOnItsBase direct{module};
    FakePpdev kernel;
    TempDir proc;
    std::unique_ptr<PortIo> ppdev;

private:
    Path path_;
};

size_t LogCount(const std::string& line)
{
    return static_cast<size_t>(std::count(Log.Lines.begin(), Log.Lines.end(), line));
}

size_t LogCountStarting(const std::string& prefix)
{
    return static_cast<size_t>(std::count_if(Log.Lines.begin(), Log.Lines.end(),
                                             [&](const std::string& l) { return l.rfind(prefix, 0) == 0; }));
}

std::vector<std::string> Head(const std::vector<std::string>& journal, size_t n)
{
    return {journal.begin(), journal.begin() + static_cast<std::ptrdiff_t>(std::min(n, journal.size()))};
}

// ---------------------------------------------------------------------------
// The fake keeps the kernel's rules; everything below relies on them.

struct KernelStep {
    enum Kind { Open, Request, Close, OtherTakes, Pull, Plug } kind;
    int slot = 0;
    unsigned long request = 0;
    int arg = 0;
    int error = 0; ///< what the call must fail with, 0 for success
};

struct KernelScript {
    const char* Label;
    std::vector<KernelStep> steps;
};

void PrintTo(const KernelScript& s, std::ostream* os)
{
    *os << s.Label;
}

using K = KernelStep;

const KernelScript kKernelScripts[] = {
    {"AccessBeforeClaim",
     {{K::Open},
      {K::Request, 0, PPWDATA, 0, EINVAL},
      {K::Request, 0, PPRSTATUS, 0, EINVAL},
      {K::Request, 0, PPRELEASE, 0, EINVAL},
      {K::Request, 0, PPCLAIM},
      {K::Request, 0, PPWDATA},
      {K::Request, 0, PPRELEASE},
      {K::Request, 0, PPRSTATUS, 0, EINVAL}}},
    {"ClaimTwice", {{K::Open}, {K::Request, 0, PPCLAIM}, {K::Request, 0, PPCLAIM, 0, EINVAL}}},
    {"ExclusiveOnlyBeforeTheClaim",
     {{K::Open},
      {K::Request, 0, PPCLAIM},
      {K::Request, 0, PPEXCL, 0, EINVAL},
      {K::Open, 1},
      {K::Request, 1, PPEXCL},
      {K::Request, 1, PPCLAIM, 0, ENXIO}}},
    {"ExclusiveAgainAfterAnExclusiveClaim",
     {{K::Open}, {K::Request, 0, PPEXCL}, {K::Request, 0, PPCLAIM}, {K::Request, 0, PPEXCL}}},
    {"SecondExclusiveClaimUntilTheFirstCloses",
     {{K::Open},
      {K::Request, 0, PPEXCL},
      {K::Request, 0, PPCLAIM},
      {K::Open, 1},
      {K::Request, 1, PPEXCL},
      {K::Request, 1, PPCLAIM, 0, ENXIO},
      {K::Close},
      {K::Request, 1, PPCLAIM},
      {K::Request, 1, PPWDATA}}},
    {"AnotherOwnerKeepsAnExclusiveClaimOut",
     {{K::OtherTakes}, {K::Open}, {K::Request, 0, PPEXCL}, {K::Request, 0, PPCLAIM, 0, ENXIO}}},
    {"NegotiationFailsWithAModuleThatSpeaksNo1284",
     {{K::Open},
      {K::Request, 0, PPCLAIM},
      {K::Request, 0, PPNEGOT, IEEE1284_MODE_ECP, EIO},
      {K::Request, 0, PPNEGOT, IEEE1284_MODE_COMPAT}}},
    {"PulledAdapter",
     {{K::Open},
      {K::Request, 0, PPCLAIM},
      {K::Pull},
      {K::Request, 0, PPWDATA, 0, ENODEV},
      {K::Request, 0, PPRELEASE, 0, ENODEV},
      {K::Open, 1, 0, 0, ENOENT},
      {K::Plug},
      {K::Open, 1},
      {K::Request, 1, PPCLAIM},
      {K::Close},
      {K::Request, 1, PPWDATA}}},
};

class FakePpdevRules : public ::testing::TestWithParam<KernelScript> {};

TEST_P(FakePpdevRules, RefusesWhatTheKernelRefuses)
{
    RecordingPort device;
    device.SetDefaultRead(0);
    FakePpdev kernel;
    kernel.AddPort(0, kModuleBase, &device);
    int fds[2] = {-1, -1};
    int n = 0;
    for (const KernelStep& s : GetParam().steps) {
        SCOPED_TRACE("step " + std::to_string(++n));
        errno = 0;
        int result = 0;
        switch (s.kind) {
        case K::Open:
            result = kernel.Open("/dev/parport0", O_RDWR | O_CLOEXEC);
            if (result >= 0)
                fds[s.slot] = result;
            break;
        case K::Request: {
            int arg = s.arg;
            result = kernel.Ioctl(fds[s.slot], s.request, &arg);
            break;
        }
        case K::Close: result = kernel.Close(fds[s.slot]); break;
        case K::OtherTakes: ASSERT_TRUE(kernel.TakeByOther(0, false)); break;
        case K::Pull: kernel.PullAfter(0, 0, ENODEV); break;
        case K::Plug: kernel.Plug(0); break;
        }
        if (s.error) {
            EXPECT_EQ(result, -1);
            EXPECT_EQ(errno, s.error);
        } else {
            EXPECT_GE(result, 0) << "errno " << errno;
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Scripts, FakePpdevRules, ::testing::ValuesIn(kKernelScripts),
                         [](const ::testing::TestParamInfo<KernelScript>& p) { return p.param.Label; });

TEST(FakePpdev, DrivesTheControlLinesFromItsSoftCopy)
{
    RecordingPort device;
    device.SetDefaultRead(0);
    FakePpdev kernel;
    kernel.AddPort(0, kModuleBase, &device);
    const int fd = kernel.Open("/dev/parport0", O_RDWR);
    ASSERT_EQ(kernel.Ioctl(fd, PPCLAIM, nullptr), 0);
    unsigned char lines = 0xFF; // bit 5 asks for reverse, the top bits go nowhere
    ASSERT_EQ(kernel.Ioctl(fd, PPWCONTROL, &lines), 0);
    unsigned char read = 0;
    ASSERT_EQ(kernel.Ioctl(fd, PPRCONTROL, &read), 0);
    EXPECT_EQ(read, 0x0F);
    int forward = 0;
    ASSERT_EQ(kernel.Ioctl(fd, PPDATADIR, &forward), 0);
    ppdev_frob_struct frob{PARPORT_CONTROL_STROBE, 0};
    ASSERT_EQ(kernel.Ioctl(fd, PPFCONTROL, &frob), 0);

    // The claim restores init and select-in; the control register is never read.
    const uint16_t control = kModuleBase + 2;
    EXPECT_EQ(device.Written(control), (std::vector<uint8_t>{0x0C, 0x2C, 0x2F, 0x0F, 0x0E}));
    EXPECT_EQ(device.Accesses().size(), 5u);
    // The claim's own write is the kernel's, not the caller's.
    EXPECT_EQ(kernel.Trace(0).Count(), 4u);
    kernel.Close(fd);
}

// ---------------------------------------------------------------------------
// The backend's own translation of port accesses.

TEST(PpdevBackend, ReachesTheModuleAsTheDirectBackendDoes)
{
    Bench bench(Path::Ppdev);
    // Register frames first: the control values below include the start pulse
    // of a configuration, which clears the FPGA.
    PortOut(kModuleBase, 0x40 | 17); // the timer-count register, then a value
    PortOut(kModuleBase, 0x20);
    PortOut(kModuleBase, 0x05);
    EXPECT_EQ(bench.module.NormalRegister(17), 0x05);
    EXPECT_FALSE(PortIn(kModuleBase + 1) & 0x80); // the timer runs
    // Control values as the direct backend writes them: the data direction (20h)
    // goes to the kernel as a request of its own, the lines as PPWCONTROL.
    for (const uint8_t value : {0x01, 0x00, 0x21, 0x20, 0x0F, 0x2A, 0x00}) {
        PortOut(kModuleBase + 2, value);
        EXPECT_EQ(bench.module.ControlPortValue(), value);
        EXPECT_EQ(PortIn(kModuleBase + 2), value);
    }

    // A base no port is listed for reads the idle pattern and asks nothing.
    EXPECT_EQ(PortIn(0x3BC + 1), 0x7F);
    bench.ppdev.reset();
    const std::vector<std::string> journal = bench.kernel.Journal(kModulePort);
    std::vector<std::string> expected = kClaimSequence;
    expected.insert(expected.end(), {"lines", "PPRELEASE", "close"});
    EXPECT_EQ(journal, expected);
    EXPECT_EQ(bench.kernel.OpenFlags(kModulePort), O_RDWR | O_CLOEXEC);
    EXPECT_TRUE(bench.kernel.Journal(0).empty());
    EXPECT_EQ(bench.kernel.OpenDescriptors(), 0u);
}

// The program holds only the port it talks to: moving to another one releases
// the one before, and coming back claims it again.
TEST(PpdevBackend, MovingToAnotherPortReleasesTheOneBefore)
{
    Bench bench(Path::Ppdev);
    PortIn(kEmptyBase + 1);
    EXPECT_EQ(bench.kernel.OpenDescriptors(), 1u);
    PortIn(kModuleBase + 1);
    EXPECT_EQ(bench.kernel.OpenDescriptors(), 1u);
    std::vector<std::string> released = kClaimSequence;
    released.insert(released.end(), {"lines", "PPRELEASE", "close"}); // one status read, then the release
    EXPECT_EQ(bench.kernel.Journal(0), released);
    PortIn(kEmptyBase + 1);
    EXPECT_EQ(bench.kernel.OpenDescriptors(), 1u);
    EXPECT_EQ(bench.kernel.Journal(kModulePort), released);
    bench.ppdev.reset();
    EXPECT_EQ(bench.kernel.OpenDescriptors(), 0u);
}

// ---------------------------------------------------------------------------
// Detection and whole operations along both paths.

struct DeviceCase {
    const char* Name;
    int Kind;
    /// A fuse map from tests/data/jedec-galette; null: a byte pattern.
    const char* JedecFile;
};

void PrintTo(const DeviceCase& c, std::ostream* os)
{
    *os << c.Name;
}

const DeviceCase kDeviceCases[] = {
    {"AM27C256", KindEprom, nullptr},
    {"GAL16V8", KindPld, "GAL16V8_complex_feedback.jed"},
};

struct StepOutcome {
    int operation;
    int result;
    std::vector<std::string> lines;
    uint64_t accesses;
    uint64_t digest;
    bool operator==(const StepOutcome&) const = default;
};

void PrintTo(const StepOutcome& s, std::ostream* os)
{
    *os << "operation " << s.operation << ": " << s.result << ", " << s.accesses << " accesses";
    for (const std::string& l : s.lines)
        *os << " | " << l;
}

struct Outcome {
    StepOutcome detection;
    int basePort = 0;
    std::vector<StepOutcome> steps;
    /// What the buffer held when programmed, and after a read into a cleared one.
    std::vector<uint8_t> written;
    std::vector<uint8_t> readBack;
    /// The ppdev path only: the calls on the module's port, closed at the end.
    std::vector<std::string> journal;
};

std::vector<uint8_t> BufferContent()
{
    if (Device.DeviceKind == KindPld) {
        std::vector<uint8_t> fuses;
        for (uint32_t f = 0; f < Device.DeviceSize; ++f)
            fuses.push_back(static_cast<uint8_t>(GetBufferBit(f)));
        return fuses;
    }
    std::vector<uint8_t> bytes;
    EXPECT_EQ(ForEachBufferPiece(0, Device.DeviceSize - 1,
                                 [&](uint8_t* p, uint32_t n) {
                                     bytes.insert(bytes.end(), p, p + n);
                                     return true;
                                 }),
              1);
    return bytes;
}

// The log of a step, without the time it took on the host.
std::vector<std::string> StepLines()
{
    std::vector<std::string> lines;
    for (std::string line : Log.Lines) {
        const size_t arrow = line.rfind("> ");
        if (arrow != std::string::npos && line.ends_with(" Sec."))
            line.replace(arrow + 2, line.size() - arrow - 7, "*");
        lines.push_back(line);
    }
    return lines;
}

template <class Action>
StepOutcome Measure(Bench& bench, int operation, Action&& action)
{
    ClearLog();
    bench.Trace().Reset();
    const int result = action();
    return {operation, result, StepLines(), bench.Trace().Count(), bench.Trace().Digest()};
}

StepOutcome RunStep(Bench& bench, int operation)
{
    return Measure(bench, operation, [operation] {
        LogLineNumber line = 0;
        return RunOperation(&line, operation);
    });
}

Outcome RunDevice(Path path, const DeviceCase& c)
{
    Bench bench(path);
    Outcome out;
    // Start-up's detection, from the default base 378h on.
    out.detection = Measure(bench, -1, [] { return DetectProgrammer(DetectStartUp); });
    out.basePort = Config.BasePort;
    bench.Select(c.Kind, c.Name);
    std::vector<int> operations;
    if (c.JedecFile) {
        uint32_t checksum = 0;
        uint32_t blown = 0;
        EXPECT_EQ(LoadJedecFile(std::string(VELORA_TEST_DATA) + "/jedec-galette/" + c.JedecFile, checksum, blown), 1);
        operations = {OpProgram, OpVerify};
    } else {
        for (uint32_t a = 0; a < Device.DeviceSize; ++a)
            EXPECT_TRUE(StoreBufferByte(a, static_cast<uint8_t>(a * 7 + (a >> 8))));
        operations = {OpBlankCheck, OpProgram, OpVerify};
    }
    out.written = BufferContent();
    for (const int operation : operations)
        out.steps.push_back(RunStep(bench, operation));
    EXPECT_EQ(FillBuffer(0, kPageBytes - 1, c.JedecFile ? 0 : 0xFF), 1);
    out.steps.push_back(RunStep(bench, OpRead));
    out.readBack = BufferContent();
    if (path == Path::Ppdev) {
        bench.ppdev.reset();
        out.journal = bench.kernel.Journal(kModulePort);
    }
    return out;
}

class PpdevEndToEnd : public ::testing::TestWithParam<DeviceCase> {};

TEST_P(PpdevEndToEnd, GivesTheResultsAndPortAccessesOfTheDirectPath)
{
    const Outcome direct = RunDevice(Path::Direct, GetParam());
    // The reference itself: found on the second port, every step passes and the
    // chip reads back what was programmed.
    ASSERT_EQ(direct.detection.result, 1);
    EXPECT_EQ(direct.basePort, kModuleBase);
    for (const StepOutcome& s : direct.steps)
        EXPECT_EQ(s.result, 1) << ::testing::PrintToString(s);
    EXPECT_EQ(direct.readBack, direct.written);

    const Outcome ppdev = RunDevice(Path::Ppdev, GetParam());
    EXPECT_EQ(ppdev.detection, direct.detection);
    EXPECT_EQ(ppdev.basePort, kModuleBase);
    ASSERT_EQ(ppdev.steps.size(), direct.steps.size());
    for (size_t i = 0; i < direct.steps.size(); ++i)
        EXPECT_EQ(ppdev.steps[i], direct.steps[i]);
    EXPECT_EQ(ppdev.readBack, direct.readBack);

    // Claimed once, exclusively and in compatibility mode before the first
    // access, kept over every detection, released at the end.
    std::vector<std::string> expected = kClaimSequence;
    expected.insert(expected.end(), {"lines", "PPRELEASE", "close"});
    EXPECT_EQ(ppdev.journal, expected);
}

INSTANTIATE_TEST_SUITE_P(Devices, PpdevEndToEnd, ::testing::ValuesIn(kDeviceCases),
                         [](const ::testing::TestParamInfo<DeviceCase>& p) { return p.param.Name; });

// ---------------------------------------------------------------------------
// A port the backend may not open or claim: one message that names the device
// file and what to do, and the next detection tries again.

enum class Refusal { Permission, NoPpdev, NoPort, OtherProgram, OtherExclusive, SecondRun, ClaimBusy };

struct RefusalCase {
    const char* Label;
    Refusal refusal;
    const char* message;
    std::vector<std::string> journal;
};

void PrintTo(const RefusalCase& c, std::ostream* os)
{
    *os << c.Label;
}

const char* const kInUse = "/dev/parport1 is in use by another program (another run of this program, a printer "
                           "spooler such as cupsd) or by the lp driver (rmmod lp). Free the port, then try again.";
const std::vector<std::string> kClaimRefused = {"open", "PPEXCL", "PPCLAIM -> ENXIO", "close"};

const RefusalCase kRefusals[] = {
    {"NotInGroupLp",
     Refusal::Permission,
     "/dev/parport1: permission denied. Add your user to group lp and log in again.",
     {"open -> EACCES"}},
    {"PpdevNotLoaded",
     Refusal::NoPpdev,
     "/dev/parport1 not found. Load the ppdev module (modprobe ppdev).",
     {"open -> ENOENT"}},
    {"PortGone",
     Refusal::NoPort,
     "/dev/parport1: No such device or address. Load the parport_pc and ppdev modules (modprobe parport_pc "
     "ppdev), or plug the adapter in again.",
     {"open -> ENXIO"}},
    {"HeldByAnotherProgram", Refusal::OtherProgram, kInUse, kClaimRefused},
    {"HeldExclusivelyByAnotherProgram", Refusal::OtherExclusive, kInUse, kClaimRefused},
    {"ClaimedBySecondRunOfThisProgram", Refusal::SecondRun, kInUse, kClaimRefused},
    {"ClaimRefusedAsBusy", Refusal::ClaimBusy, kInUse, {"open", "PPEXCL", "PPCLAIM -> EBUSY", "close"}},
};

class PpdevRefusal : public ::testing::TestWithParam<RefusalCase> {};

TEST_P(PpdevRefusal, SaysWhatToDoOnceAndTheNextDetectionTriesAgain)
{
    const RefusalCase& c = GetParam();
    Bench bench(Path::Ppdev);
    std::unique_ptr<PortIo> secondRun;
    switch (c.refusal) {
    case Refusal::Permission: bench.kernel.FailOpen(kModulePort, EACCES); break;
    case Refusal::NoPpdev: bench.kernel.FailOpen(kModulePort, ENOENT); break;
    case Refusal::NoPort: bench.kernel.FailOpen(kModulePort, ENXIO); break;
    case Refusal::OtherProgram: ASSERT_TRUE(bench.kernel.TakeByOther(kModulePort, false)); break;
    case Refusal::OtherExclusive: ASSERT_TRUE(bench.kernel.TakeByOther(kModulePort, true)); break;
    case Refusal::SecondRun: {
        std::string error;
        secondRun = OpenPpdevPort(error, bench.kernel, bench.proc.Path().string());
        ASSERT_NE(secondRun, nullptr) << error;
        secondRun->Out(kModuleBase, 0x00); // claims the port
        ASSERT_EQ(Head(bench.kernel.Journal(kModulePort), 4), kClaimSequence);
        bench.kernel.Trace(kModulePort).Reset();
        break;
    }
    case Refusal::ClaimBusy: bench.kernel.FailNext(kModulePort, PPCLAIM, EBUSY); break;
    }
    const size_t before = bench.kernel.Journal(kModulePort).size();

    EXPECT_EQ(DetectProgrammer(DetectCommunicationError), -1);
    EXPECT_EQ(LogCount(c.message), 1u) << (Log.Lines.empty() ? "" : Log.Lines.front());
    EXPECT_EQ(LogCount("Can not be executed with Communication Error!"), 1u);
    const std::vector<std::string>& journal = bench.kernel.Journal(kModulePort);
    EXPECT_EQ(std::vector<std::string>(journal.begin() + static_cast<std::ptrdiff_t>(before), journal.end()),
              c.journal);
    EXPECT_EQ(bench.kernel.Trace(kModulePort).Count(), 0u);

    // Freed: the next detection opens and claims the port and finds the module.
    bench.kernel.FailOpen(kModulePort, 0);
    bench.kernel.FreeFromOther(kModulePort);
    secondRun.reset();
    ClearLog();
    EXPECT_EQ(DetectProgrammer(DetectCommunicationError), 1);
    EXPECT_EQ(Config.BasePort, kModuleBase);
    EXPECT_EQ(LogCountStarting("/dev/parport"), 0u);
}

INSTANTIATE_TEST_SUITE_P(Refusals, PpdevRefusal, ::testing::ValuesIn(kRefusals),
                         [](const ::testing::TestParamInfo<RefusalCase>& p) { return p.param.Label; });

// ---------------------------------------------------------------------------
// The port lost in the middle of programming.

struct LossCase {
    const char* Label;
    int error;
    const char* text;
};

void PrintTo(const LossCase& c, std::ostream* os)
{
    *os << c.Label;
}

const LossCase kLosses[] = {
    {"AdapterPulled", ENODEV, "No such device"},
    {"PortFails", EIO, "Input/output error"},
};

// Pulls the adapter once the programming pass is half through (the chip's first
// byte is programmed, so the blank check is over).
class PullingWindow final : public FakeWindow {
public:
    PullingWindow(FakePpdev& kernel, const sim::EpromChip& chip, int error)
        : kernel_(kernel),
          chip_(chip),
          error_(error)
    {
    }
    void SetProgress(int percent) override
    {
        FakeWindow::SetProgress(percent);
        if (!pulled_ && percent >= 50 && chip_.Cell(0) != 0xFF) {
            kernel_.PullAfter(kModulePort, 0, error_);
            pulled_ = true;
        }
    }

private:
    FakePpdev& kernel_;
    const sim::EpromChip& chip_;
    int error_;
    bool pulled_ = false;
};

class PpdevLoss : public ::testing::TestWithParam<LossCase> {};

TEST_P(PpdevLoss, EndsTheOperationOnceAndTheNextDetectionOpensThePortAgain)
{
    Bench bench(Path::Ppdev);
    bench.Select(KindEprom, "AM27C256");
    auto* chip = dynamic_cast<sim::EpromChip*>(bench.module.Socket().Chip());
    ASSERT_NE(chip, nullptr);
    for (uint32_t a = 0; a < Device.DeviceSize; ++a)
        ASSERT_TRUE(StoreBufferByte(a, static_cast<uint8_t>(a)));
    ClearLog();
    PullingWindow window(bench.kernel, *chip, GetParam().error);
    LogLineNumber line = 0;
    EXPECT_EQ(RunOperation(&line, OpProgram), -1);
    EXPECT_EQ(LogCountStarting("Programmer does not answer: "), 1u);
    const auto lost = std::find_if(Log.Lines.begin(), Log.Lines.end(), [](const std::string& l) {
        return l.rfind("Programmer does not answer: /dev/parport1 refused PP", 0) == 0;
    });
    ASSERT_NE(lost, Log.Lines.end());
    EXPECT_NE(lost->find(std::string("(") + GetParam().text + "). Check the cable and the adapter."), std::string::npos)
        << *lost;
    EXPECT_EQ(LogCount("Program error!"), 1u);
    // It was lost in the middle: the chip holds some of the data, not all.
    EXPECT_NE(chip->Cell(1), 0xFF);
    EXPECT_EQ(chip->Cell(Device.DeviceSize - 2), 0xFF);
    EXPECT_TRUE(bench.module.Socket().Hazards().empty()) << bench.module.Socket().DescribeHazards();

    // Plugged in again, the adapter is a new device: the next detection opens it.
    bench.kernel.Plug(kModulePort);
    const uint64_t plugged = bench.module.Clock().NowNs();
    ClearLog();
    EXPECT_EQ(DetectProgrammer(DetectCommunicationError), 1);
    // Nothing switched the module's supplies off while it was unreachable; the
    // detection's reset does, in its fixed order (Vcc before Vpp), which the
    // chip sees as a brief over-voltage.
    for (const sim::Hazard& h : bench.module.Socket().Hazards()) {
        EXPECT_EQ(h.kind, sim::HazardKind::OverVoltage) << bench.module.Socket().DescribeHazards();
        EXPECT_GE(h.startNs, plugged);
    }
    bench.module.Socket().ClearHazards();
    const std::vector<std::string>& journal = bench.kernel.Journal(kModulePort);
    const std::vector<std::string> reopened = {"close", "open", "PPEXCL", "PPCLAIM", "PPSETMODE COMPAT", "lines"};
    ASSERT_GE(journal.size(), reopened.size());
    EXPECT_EQ(std::vector<std::string>(journal.end() - static_cast<std::ptrdiff_t>(reopened.size()), journal.end()),
              reopened);
}

INSTANTIATE_TEST_SUITE_P(Losses, PpdevLoss, ::testing::ValuesIn(kLosses),
                         [](const ::testing::TestParamInfo<LossCase>& p) { return p.param.Label; });

} // namespace
} // namespace velora::test
