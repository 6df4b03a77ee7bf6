// SPDX-License-Identifier: GPL-3.0-or-later
//
// Each step writes a progress line and later writes its result over it; a result
// other than 1 and -1 (a not-supported entry) leaves the line as it was. In a
// sequence each step runs only when the one before it returned 1. A step whose
// entry refused its work (RefuseStep) ends the sequence with the refusal and the
// step's error line only: no failure report, no pass lamp. So does a step whose
// page window cannot be moved to the buffer range (the page move says why): its
// entry is not called, since the window holds another page. A step that a user
// break ended (the pass saw the break in its progress report) writes its error
// line and the address it stopped at: no failure report, no pass lamp, and a
// stopped program or auto counts no device. An operation that the device's
// operation mask leaves out is refused with "Not supported." before anything is
// prepared.
//
// Gang sockets: the blank check and verify run once per socket. A socket that
// fails gets its SocketResult of -1 and fails the step, whatever the later sockets
// do; a socket whose pass could not bring in a page of the buffer fails the
// sockets after it too, which are not powered for a page they cannot have. When
// such a check is the last step of the operation, the sockets that passed it
// are done and get their pass lamps; the counters still count the whole gang by
// the operation's result.
#include "shell/operation_driver.h"

#include "buffer/data_buffer.h"
#include "buffer/data_file_io.h"
#include "buffer/step_handlers.h"
#include "buffer/step_state.h"
#include "core/config_options.h"
#include "core/window_interface.h"
#include "device/device_record.h"
#include "device/family_facts.h"
#include "link/detect.h"
#include "link/download.h"
#include "link/insertion_test.h"
#include "link/link_state.h"
#include "link/module_check.h"
#include "link/registers.h"
#include "platform/close_signals.h"
#include "platform/port_io.h"
#include "shell/algorithm_table.h"

#include <cerrno>
#include <cstdio>
#include <filesystem>
#include <string>

namespace velora {

DriverState Driver;

namespace {

const AlgorithmEntry& Row()
{
    // ApplyDeviceRecord refuses algorithm numbers outside the table, so the
    // record always names a row; an empty row stands in should it not.
    static_assert(AlgorithmTableRows > 0);
    const AlgorithmEntry* e = FindAlgorithm(Device.AlgorithmNumber);
    return e ? *e : Algorithms.AlgorithmTable[AlgorithmTableRows - 1];
}

bool Enabled(int maskBit)
{
    return (Device.OperationMask & maskBit) != 0;
}

int Sockets()
{
    return Config.GangSize >= 0 && Config.GangSize < kMaxSockets ? Config.GangSize + 1 : 1;
}

std::string SocketPrefix(int socket)
{
    return Config.GangSize != 0 ? FormatText("Soclet%d ", socket + 1) : std::string();
}

// Whether the entry that just returned `result` refused its work (RefuseStep)
// rather than failed on a unit.
bool Refused(int result)
{
    return result == -1 && Step.Refused;
}

// Whether the step that just returned `result` was ended by a user break.
bool Stopped(int result)
{
    return result == -1 && Step.BreakSeen;
}

// The mask bit of the operation's own command.
int OperationMaskOf(int operation)
{
    switch (operation) {
    case OpBlankCheck: return OpMaskBlankCheck;
    case OpProgram: return OpMaskProgram;
    case OpRead: return OpMaskRead;
    case OpVerify: return OpMaskVerify;
    case OpDataCompare: return OpMaskDataCompare;
    case OpErase: return OpMaskErase;
    case OpSecurity: return OpMaskSecurity;
    case OpEncryption: return OpMaskEncryption;
    case OpAuto: return OpMaskAuto;
    default: return 0;
    }
}

// Whether the operation programs the device: the blank check it opens with is
// part of programming.
bool Programming()
{
    return Driver.Operation == OpProgram || Driver.Operation == OpAuto;
}

// Writes the result text of a step over its progress line; any other result than
// 1 and -1 (a not-supported entry) leaves the progress line as it is.
void ReplaceResult(LogLineNumber* line, int result, const std::string& prefix, const char* ok, const char* error)
{
    if (result == 1)
        LogReplaceLine(line, "%s%s", prefix.c_str(), ok);
    else if (result == -1)
        LogReplaceLine(line, "%s%s", prefix.c_str(), error);
}

// Calls a step's entry unless BeginStep refused the step (its page window could
// not be moved to the range, so the window holds another page) or the module no
// longer answers, and fails the step when the module stopped answering while
// the entry ran, whatever the entry returned: an empty port reads as an erased
// chip, so a pass that never waited on the timer would otherwise pass.
template <typename Entry>
int CallEntry(Entry entry)
{
    if (Step.Refused || !CheckModuleAnswers())
        return -1;
    const int result = entry();
    return CheckModuleAnswers() ? result : -1;
}

// Ends a step that runs once per socket at socket `failed`, whose pass could not
// move its page window: the pass of every later socket needs the same page, so
// it would power its part only to meet the same failure, and the same box. The
// sockets from `failed` on fail; those not run get their error lines.
int FailSocketsFrom(int failed, const char* error)
{
    for (int i = failed; i < Sockets(); ++i) {
        Step.SocketResult[static_cast<size_t>(i)] = -1;
        if (i != failed)
            LogMessage("%s%s", SocketPrefix(i).c_str(), error);
    }
    return -1;
}

// The steps that call one entry once.
int SingleEntryStep(LogLineNumber* line, const char* progress, const char* ok, const char* error, StepEntry call)
{
    BeginStep(line);
    LogMessage("%s", progress);
    const int result = CallEntry(call);
    ReplaceResult(line, result, {}, ok, error);
    return result;
}

// The compare report goes to a whole-or-nothing output file that replaces the
// old report only when the step succeeded, so a failed or interrupted compare
// never leaves a report that looks complete; the report of an earlier compare is
// removed then, since it would pass for this one's. While it is open the compare
// handlers append their lines through Step.CompareFile; it is buffered like a
// stdio stream, so a disk that fills up fails the pass within a few lines.
class CompareReport {
public:
    CompareReport() = default;
    CompareReport(const CompareReport&) = delete;
    CompareReport& operator=(const CompareReport&) = delete;
    ~CompareReport() { Step.CompareFile = nullptr; }

    bool Create()
    {
        if (!file_.Create(CompareReportName)) {
            error_ = file_.Error();
            return false;
        }
        Step.CompareFile = &text_;
        return true;
    }
    int Error() const { return error_; }
    std::string ErrorText() const { return file_.ErrorText(); }

    bool Write(const char* text, size_t n)
    {
        text_.Append(text, n);
        return text_.Flush();
    }

    /// Closes the report; keeps it only when `keep` (Failed on a write error).
    CommitResult Close(bool keep)
    {
        Step.CompareFile = nullptr;
        if (!keep) {
            RemoveEarlierReport(); // the output file removes what was written
            return CommitResult::Done;
        }
        return text_.Flush() ? file_.Commit() : CommitResult::Failed;
    }
    /// Whether a line could not be written.
    bool Failed() const { return text_.Failed(); }

    /// A write that failed: "Disk write failure." (unless the step handler has
    /// said it, `said`), then the report's name and the reason.
    void ReportWriteFailure(bool said = false) const
    {
        if (!said)
            PrintErrorMessage(ErrDiskWrite);
        LogFileError(CompareReportName, ErrorText());
    }

    static void RemoveEarlierReport()
    {
        std::error_code ec;
        if (!std::filesystem::is_directory(CompareReportName, ec))
            std::filesystem::remove(CompareReportName, ec);
    }

private:
    static constexpr size_t kBuffer = BUFSIZ;

    int error_ = 0;
    OutputFile file_;
    TextSink text_{file_, kBuffer};
};

void CountDevices(int result)
{
    const int devices = Sockets();
    Driver.TotalCount += devices;
    (result == 1 ? Driver.SuccessCount : Driver.FailureCount) += devices;
    Window().ShowCounters(Driver.TotalCount, Driver.SuccessCount, Driver.FailureCount);
}

void SetPassIndicators()
{
    if (Config.GangAdapter == 0) {
        SetUpperLatch(RegSupplyFlags, 7, 1);
    } else if (Config.GangAdapter == 1) {
        for (int i = 0; i < Sockets(); ++i)
            if (Step.SocketResult[static_cast<size_t>(i)] == 1)
                SetUpperLatch(RegSocketPass, i, 1);
    }
}

using StepFunction = int (*)(LogLineNumber*);

struct Sequence {
    StepFunction steps[5];
    int count;
};

// The steps of an operation; optional steps are left out by the settings.
Sequence SequenceOf(int operation)
{
    switch (operation) {
    case OpBlankCheck: return {{BlankCheckStep}, 1};
    case OpProgram: {
        Sequence s{{}, 0};
        if (Config.BlankCheckBeforeProgram)
            s.steps[s.count++] = BlankCheckStep;
        s.steps[s.count++] = ProgramStep;
        if (Config.VerifyAfterProgram)
            s.steps[s.count++] = VerifyStep;
        return s;
    }
    case OpRead: return Config.VerifyAfterRead ? Sequence{{ReadStep, VerifyStep}, 2} : Sequence{{ReadStep}, 1};
    case OpVerify: return {{VerifyStep}, 1};
    case OpDataCompare: return {{DataCompareStep}, 1};
    case OpErase: return {{EraseStep}, 1};
    case OpSecurity: return {{SecurityStep}, 1};
    case OpEncryption: return {{EncryptionStep}, 1};
    case OpAuto: return {{EraseStep, BlankCheckStep, ProgramStep, VerifyStep, SecurityStep}, 5};
    default: return {{}, 0};
    }
}

// The operation whose failure report format a failure of `failed`, a step of
// `operation`, takes: the blank check that opens programming compared the chip
// with the blank value, not with the buffer, so it is reported as a Blank check
// reports it.
int ReportFormatOf(int operation, StepFunction failed)
{
    return operation == OpProgram && failed == BlankCheckStep ? OpBlankCheck : operation;
}

} // namespace

int PrepareOperation()
{
    if (DetectProgrammer(DetectQuiet) != 1) {
        LogMessage("Can not be executed with Communication Error!");
        return -1;
    }
    const int adapter = Device.AdapterCode;
    // Any value but 0 is on, as the option dialog shows it: a configuration byte
    // with a bit flipped must not leave the test out behind a box shown checked.
    if (Config.InsertTest != 0 && (adapter == 0 || adapter == 'P' || adapter == 'Q' || adapter == 'R')) {
        if (Link.CurrentDownloadNumber != PinConfigDownloadNumber &&
            DownloadConfiguration(PinConfigDownloadNumber) != 1)
            return -1;
        const AlgorithmEntry* row = FindAlgorithm(Device.AlgorithmNumber);
        if (CheckDeviceInsertion(row ? InsertTestPinOffset(*row) : 0) == -1)
            return -1;
    }
    // Running on whatever image happens to be loaded would drive the socket with
    // another device's line patterns: a failed download fails the operation.
    if (Device.DownloadNumber != Link.CurrentDownloadNumber && DownloadConfiguration(Device.DownloadNumber) != 1)
        return -1;
    if (Device.DeviceFlags & DeviceFlagGang)
        SenseGangAdapter();
    else
        Config.GangAdapter = 0; // a stale sense code of an earlier gang device
    if (Config.GangSize != 0 && Config.GangAdapter != 1) {
        LogMessage("Change Adaper to %s.", GangAdapterModel);
        return -1;
    }
    return CheckModuleAnswers() ? 1 : -1;
}

int BeginStep(LogLineNumber* stepLogLine)
{
    ResetProgrammer();
    const int moved = BeginBufferStep();
    // A step that cannot run on its range does not mark the socket powered.
    if (moved == 1)
        WriteReg(RegSupplyLatch, 0x0F);
    *stepLogLine = LogNextLineNumber();
    return moved;
}

int ReadStep(LogLineNumber* line)
{
    if (!Enabled(OpMaskRead) || Row().Run == AlgReadNotSupported)
        return 1;
    Driver.LastStepByOne = false;
    return SingleEntryStep(line, "Reading ...", "Read ok!", "Read error!", [] { return Row().Run(ModeRead); });
}

int ProgramStep(LogLineNumber* line)
{
    if (!Enabled(OpMaskProgram) || Row().Program == AlgNotSupported)
        return 1;
    Driver.LastStepByOne = false;
    return SingleEntryStep(line, "Programming ...", "Program ok!", "Program error!", Row().Program);
}

int EraseStep(LogLineNumber* line)
{
    if (!Enabled(OpMaskErase))
        return 1;
    Driver.LastStepByOne = true;
    return SingleEntryStep(line, "Erasing ...", "Erase ok!", "Erase error!", Row().Erase);
}

int SecurityStep(LogLineNumber* line)
{
    if (!Enabled(OpMaskSecurity))
        return 1;
    Driver.LastStepByOne = false;
    return SingleEntryStep(line, "Securing ...", "Security ok!", "Security error!", Row().Secure);
}

int EncryptionStep(LogLineNumber* line)
{
    if (!Enabled(OpMaskEncryption))
        return 1;
    Driver.LastStepByOne = false;
    // Only some algorithms have a table programmer; for the others nothing is
    // called and nothing is reported as done.
    return SingleEntryStep(line, "Encryption...", "Encryption ok!", "Encryption error!", [] {
        const StepEntry programmer = EncryptionProgrammer(Device.AlgorithmNumber);
        return programmer ? programmer() : 0;
    });
}

int BlankCheckStep(LogLineNumber* line)
{
    if (!Enabled(OpMaskBlankCheck))
        return 1;
    int result = 1;
    bool anyFailed = false;
    for (int i = 0; i < Sockets(); ++i) {
        Driver.LastStepByOne = true;
        BeginStep(line);
        Step.SocketIndex = i;
        const std::string prefix = SocketPrefix(i);
        LogMessage("%sBlank checking ...", prefix.c_str());
        result = CallEntry([] { return Row().Run(ModeBlankCheck); });
        // A refusal says nothing about the chip: the blank check that opens
        // programming writes the program's error line, not a chip that is not
        // blank. It holds for every socket alike.
        const bool refused = Refused(result);
        ReplaceResult(line, result, prefix, "Blank check ok!",
                      refused && Programming() ? "Program error!" : "Blank check error!");
        if (refused || Stopped(result))
            return -1;
        if (result == -1 && Step.PageNotMoved)
            return FailSocketsFrom(i, "Blank check error!");
        if (result == -1) {
            Step.SocketResult[static_cast<size_t>(i)] = -1;
            anyFailed = true;
        }
    }
    return anyFailed ? -1 : result;
}

int VerifyStep(LogLineNumber* line)
{
    if (!Enabled(OpMaskVerify))
        return 1;
    int result = 1;
    bool anyFailed = false;
    for (int i = 0; i < Sockets(); ++i) {
        Driver.LastStepByOne = false;
        LogLineNumber socketLine = 0;
        const std::string prefix = SocketPrefix(i);

        const int levels[2] = {Device.VerifyVcc1, Device.VerifyVcc2};
        const int passes = Device.VerifyVcc1 != Device.VerifyVcc2 ? 2 : 1;
        for (int pass = 0; pass < passes; ++pass) {
            BeginStep(line);
            // The socket's line follows what the step's start may have said (a
            // page move that failed).
            if (pass == 0) {
                socketLine = LogNextLineNumber();
                LogMessage("%sVerifying ...", prefix.c_str());
            }
            Step.SocketIndex = i;
            Step.StepVcc = levels[pass];
            result = CallEntry([] { return Row().Run(ModeVerify); });
            if (Refused(result) || Stopped(result))
                break; // no level was verified, or the user stopped this one
            if (passes == 2)
                LogMessage(result == 1 ? " VCCL(%d.%dV) Verification ok!" : " VCCL(%d.%dV) Verification error!",
                           Step.StepVcc / 10, Step.StepVcc % 10);
            if (result != 1)
                break;
        }
        ReplaceResult(&socketLine, result, prefix, "Verification ok!!", "Verification error!");
        if (Refused(result) || Stopped(result))
            return -1;
        if (result == -1 && Step.PageNotMoved)
            return FailSocketsFrom(i, "Verification error!");
        if (result == -1) {
            Step.SocketResult[static_cast<size_t>(i)] = -1;
            anyFailed = true;
        }
    }
    return anyFailed ? -1 : result;
}

int DataCompareStep(LogLineNumber* line)
{
    if (!Enabled(OpMaskDataCompare))
        return 1;
    Driver.LastStepByOne = false;
    // A compare against a window that holds another page would list the wrong
    // differences: no report is made, and none of an earlier compare is left.
    if (BeginStep(line) != 1) {
        CompareReport::RemoveEarlierReport();
        LogReplaceLine(line, "Data Compare error!");
        return -1;
    }
    CompareReport report;
    if (!report.Create()) {
        PrintErrorMessage(SystemErrorCode(report.Error()));
        LogFileError(CompareReportName, report.ErrorText());
        CompareReport::RemoveEarlierReport();
        return -1;
    }
    static constexpr char kHeader[] = "Compare file\r\nAddress : (Buffer data)-(Chip data)\r\n";
    if (!report.Write(kHeader, sizeof kHeader - 1)) {
        report.Close(false);
        report.ReportWriteFailure();
        return -1;
    }
    LogMessage("Data Compare ...");
    int result = CallEntry([] { return Row().Run(ModeCompare); });
    CommitResult kept = CommitResult::Failed;
    if (result == 1) {
        kept = report.Close(true);
        if (kept == CommitResult::Failed) {
            report.ReportWriteFailure();
            CompareReport::RemoveEarlierReport();
            result = -1;
        }
    } else {
        // A line that could not be written failed the pass: the step handler
        // has said "Disk write failure.", the report's name and reason follow.
        if (report.Failed())
            report.ReportWriteFailure(true);
        report.Close(false);
    }
    if (result == 1) {
        LogReplaceLine(line, "Create Data Compare file ok!");
        LogMessage("See file name %s", CompareReportName);
        if (kept == CommitResult::NotSynced)
            LogFileError(CompareReportName, NotOnDiskYet(report.ErrorText()));
    } else if (result == -1) {
        LogReplaceLine(line, "Data Compare error!");
    }
    return result;
}

namespace {

struct UnitAddresses {
    unsigned long chip;
    unsigned long buffer;
};

// The chip and buffer addresses of the unit the step's pass ended on.
UnitAddresses EndingUnit()
{
    // The pass began at BufferStart's place in its page plus the split offset and
    // advanced AddressStep units per device unit (one in the blank and erase
    // checks), so the failing unit's distance from that start gives its chip
    // address under every split mode, and the buffer unit that holds its data.
    const bool words = Device.WordWidth > 8;
    const uint64_t units = static_cast<uint64_t>(Step.WindowUnits);
    const uint64_t inPage = Config.BufferStart & 0xFFFFu;
    const uint64_t start = (words ? inPage / 2 : inPage) + static_cast<uint64_t>(Step.SplitOffset);
    const uint64_t position = static_cast<uint64_t>(Step.StepPageCount) * units + Step.BufferIndex;
    const uint64_t step = Step.AddressStep > 0 ? static_cast<uint64_t>(Step.AddressStep) : 1;
    const uint64_t done = position >= start ? (position - start) / (Driver.LastStepByOne ? 1 : step) : 0;
    uint64_t chip = Config.ChipStart + done;
    const uint64_t firstPage = Config.BufferStart >> 16;
    uint64_t bufferAddress = firstPage * units + start + done * step;
    if (words)
        bufferAddress *= 2;
    if (const auto own = FamilyFactsOf(Device.AlgorithmNumber).FailureAddresses)
        own(chip, bufferAddress);
    return {static_cast<unsigned long>(chip), static_cast<unsigned long>(bufferAddress)};
}

// Says where the user stopped the operation: the unit the pass stopped on, a
// fuse of a PLD.
void ReportStop()
{
    if (Device.DeviceKind == KindPld)
        LogMessage(" Stopped by the user at fuse %lu.", static_cast<unsigned long>(Step.BreakAddress));
    else
        LogMessage(" Stopped by the user at chip address %06lXh.", EndingUnit().chip);
}

} // namespace

void ReportFailure(LogLineNumber*, int operation)
{
    if (Device.DeviceKind == KindPld) {
        LogMessage(" Fail address : %lu(%lXh)", static_cast<unsigned long>(Step.FailAddress),
                   static_cast<unsigned long>(Step.FailAddress));
        return;
    }
    const UnitAddresses unit = EndingUnit();
    const unsigned long chipAddress = unit.chip;
    if (operation == OpBlankCheck) {
        LogMessage(" Chip addr: %06lXh  data: %04Xh", chipAddress, unsigned(Step.ChipData));
    } else if (operation == OpProgram || operation == OpVerify) {
        LogMessage("  Chip addr: %06lXh  data: %04Xh", chipAddress, unsigned(Step.ChipData));
        LogMessage("Buffer addr: %06lXh  data: %04Xh", unit.buffer, unsigned(Step.BufferData));
    }
}

int RunOperation(LogLineNumber* stepLogLine, int operation)
{
    // The program is closing: nobody is left to watch the part, so nothing starts.
    if (CloseRequested())
        return 0;
    const Sequence sequence = SequenceOf(operation);
    if (sequence.count == 0)
        return 0; // not an operation code: nothing is done, and nothing passes
    // The window greys out what the mask leaves out, but a project or a stale
    // window state can still ask: nothing is done, and nothing passes.
    // A compare that does not run leaves no report of an earlier one, which
    // would pass for this one's.
    const auto notRun = [operation] {
        if (operation == OpDataCompare)
            CompareReport::RemoveEarlierReport();
        return -1;
    };
    if (!Enabled(OperationMaskOf(operation))) {
        PrintErrorMessage(ErrNotSupported);
        return notRun();
    }
    if (PrepareOperation() != 1)
        return notRun();
    Driver.Operation = operation;
    Step.Refused = false;
    Step.NoUnitFailure = false;
    Step.SocketResult.fill(1);
    Step.UserBreak = 0;
    Step.BreakSeen = false;
    ++Step.OperationNumber;
    const uint64_t startMs = HostNowUs() / 1000;

    int result = 1;
    int last = -1;
    while (result == 1 && last + 1 < sequence.count)
        result = sequence.steps[++last](stepLogLine);
    // A module lost in the last step fails the operation whatever the step did;
    // its data and its failure report would describe the empty port.
    const bool lost = !LinkUp();
    if (lost)
        result = -1;
    // A refused step failed on no unit: the refusal and the step's error line say
    // all there is, and no socket was checked.
    const bool refused = Refused(result);
    // A stopped step failed on no unit either: it ended where the user stopped it.
    const bool stopped = !lost && !refused && Stopped(result);
    // A per-socket check that ends the sequence has decided every socket on its
    // own: the sockets that passed it are done even when another one failed.
    const StepFunction ending = sequence.steps[sequence.count - 1];
    const bool socketsDecided = result == -1 && !lost && !refused && !stopped && last == sequence.count - 1 &&
                                (ending == VerifyStep || ending == BlankCheckStep) && Config.GangAdapter == 1;

    ResetProgrammer();
    if (result == 1 || socketsDecided)
        SetPassIndicators();
    if (stopped)
        ReportStop();
    else if (result == -1 && Config.GangSize == 0 && !lost && !refused && !Step.NoUnitFailure)
        ReportFailure(stepLogLine, ReportFormatOf(operation, sequence.steps[last])); // one that named no unit said why
    ClearStatusBar();
    SwapToPage(0, 0);
    if (operation == OpRead) {
        BufferChecksum(Config.BufferStart, Config.BufferEnd);
        LogMessage("-Checksum : %s", ChecksumText().c_str());
        Window().RefreshInfoPanel();
    }
    const uint64_t elapsedMs = HostNowUs() / 1000 - startMs;
    LogMessage("--------------------------------> %3.2f Sec.", static_cast<double>(elapsedMs) * 0.001);
    if ((operation == OpProgram || operation == OpAuto) && !stopped)
        CountDevices(result);
    Driver.Operation = -1;
    return result;
}

void RunOptionCommand(LogLineNumber* stepLogLine)
{
    if (CloseRequested())
        return;
    // Refused like the operations whose bit the mask leaves out: the row's
    // dialog is not opened and nothing is prepared.
    if (!Enabled(OpMaskOption)) {
        PrintErrorMessage(ErrNotSupported);
        return;
    }
    if (PrepareOperation() != 1)
        return;
    // The dialog's operations work on the window: not on another page.
    if (BeginStep(stepLogLine) == 1)
        Row().Option();
    ResetProgrammer();
    Window().RefreshInfoPanel();
}

void ClearCounters()
{
    Driver.TotalCount = Driver.SuccessCount = Driver.FailureCount = 0;
    Window().ShowCounters(0, 0, 0);
}

} // namespace velora
