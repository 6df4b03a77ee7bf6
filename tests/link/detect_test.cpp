// SPDX-License-Identifier: GPL-3.0-or-later
#include "link/detect.h"

#include "device/library.h"
#include "link/delay.h"
#include "link/link_state.h"
#include "link/module_check.h"
#include "link/registers.h"
#include "link_fixture.h"
#include "sim/recorder.h"
#include "support/gang_sense_image.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
#include <string>
#include <vector>

namespace velora {
namespace {

using sim::IdentityOptions;
using test::LinkTest;

// Runs DetectProgrammer and its helpers against a simulated module and compares the outcome with
// what a caller could observe: the return value, the log lines, the state in Link and Config, and
// the port bases touched. A test first shapes the module (identity, unplugged, power-cycled, stuck
// timer) and writes a library where a download should succeed, then calls detection. Link, Device,
// Config and Log are shared globals, so the values set before the call are part of what is tested.
// Tests that install another port put the fixture's module back before they end.
struct DetectCase {
    const char* name;
    IdentityOptions identity;
    bool unplugged;
    int msgMode;
    int expected;
    std::vector<std::string> logged;
};

IdentityOptions WithAddressBits(int bits)
{
    IdentityOptions o;
    o.addressBits = bits;
    return o;
}

IdentityOptions LowerCase()
{
    IdentityOptions o;
    o.lowerCaseChecksum = true;
    return o;
}

IdentityOptions WrongChecksum()
{
    IdentityOptions o;
    o.wrongChecksum = true;
    return o;
}

IdentityOptions OtherSignature()
{
    IdentityOptions o;
    o.signature = {0xA5, 0x5A, 0xC3, 0x3D};
    return o;
}

// GoogleTest finds this by argument-dependent lookup when it prints a parameter, so it has to stay
// in the namespace of DetectCase. Without it a failing case would show up as a dump of the
// struct's raw bytes.
void PrintTo(const DetectCase& c, std::ostream* os)
{
    *os << c.name;
}

class DetectionCases : public LinkTest, public ::testing::WithParamInterface<DetectCase> {};

TEST_P(DetectionCases, ResultImageMessagesAndDelays)
{
    const DetectCase& c = GetParam();
    module.SetIdentity(c.identity);
    module.Unplugged = c.unplugged;
    Device.DownloadNumber = PinConfigDownloadNumber;
    WritePinLibrary();
    // A number that differs from the device's own image. It must survive a successful detection
    // and turn into kNoDownload after a failed one, so 12 shows that a found module was neither
    // reloaded nor forgotten.
    Link.CurrentDownloadNumber = 12;

    EXPECT_EQ(DetectProgrammer(c.msgMode), c.expected);
    EXPECT_EQ(std::vector<std::string>(Log.Lines.begin(), Log.Lines.end()), c.logged);
    // The information window is refreshed once whether or not a module was found.
    EXPECT_EQ(window.infoRefreshes, 1);
    if (c.expected == 1) {
        // The comparison runs over the length of ModuleIdImage, so the simulated identity must
        // hold at least that many bytes.
        EXPECT_TRUE(std::equal(Link.ModuleIdImage.begin(), Link.ModuleIdImage.end(), module.IdentityImage().begin()));
        EXPECT_EQ(Link.CalibrationTablePtr, &Link.ModuleIdImage[CalibrationData]);
        EXPECT_EQ(Link.DelayMsOp, &DelayMs);
        EXPECT_EQ(Link.DelayUsOp, &DelayUs);
        EXPECT_EQ(Link.DelayPulseUsOp, &DelayPulseUs);
        // Found where it was before any download: its FPGA still holds the image
        // last loaded, since a module switched off since answers no frame.
        EXPECT_EQ(Link.CurrentDownloadNumber, 12);
        // Detection ends with the module reset.
        EXPECT_FALSE(module.UpperBankSelected());
        EXPECT_EQ(module.NormalRegister(RegControl), CtlBiasPullDown);
    } else {
        // A failed detection leaves no partly read identity behind, even when the EEPROM was
        // readable and just its checksum or signature was wrong. ASSERT stops at the first
        // differing byte, which keeps a failure to one message.
        for (const uint8_t b : Link.ModuleIdImage)
            ASSERT_EQ(b, 'X');
        EXPECT_EQ(Link.CalibrationTablePtr, nullptr);
        // The delay pointers must not stay on the module's timer when there is no module to run
        // it.
        EXPECT_EQ(Link.DelayMsOp, &NoLinkDelayMs);
        EXPECT_EQ(Link.DelayUsOp, &NoLinkDelayUs);
        EXPECT_EQ(Link.DelayPulseUsOp, &NoLinkDelayPulse);
        EXPECT_EQ(Link.CurrentDownloadNumber, kNoDownload);
    }
}

// Last line of a failed DetectStartUp run. It comes after a more specific line if there is one: a
// wrong checksum logs "Calibration required!" first. DetectQuiet leaves the closing line out.
const std::string kNotFound = "Can not find the Velora programming module.";
const std::string kCommunication = "Can not be executed with Communication Error!";

// The message mode changes what is logged, not the result: WrongChecksum gives -1 both times, with
// one line when quiet and two at start-up. A foreign signature logs no calibration line, because
// that is kept for a module that is recognised but has a bad sum. GoogleTest requires the
// generated names to be unique and free of blanks.
INSTANTIATE_TEST_SUITE_P(
    Detect, DetectionCases,
    ::testing::Values(
        DetectCase{"SixAddressBits", WithAddressBits(6), false, DetectStartUp, 1, {}},
        DetectCase{"TenAddressBits", WithAddressBits(10), false, DetectStartUp, 1, {}},
        DetectCase{"LowerCaseChecksum", LowerCase(), false, DetectStartUp, 1, {}},
        DetectCase{"WrongChecksumQuiet", WrongChecksum(), false, DetectQuiet, -1, {"Calibration required!"}},
        DetectCase{"WrongChecksumAtStartUp",
                   WrongChecksum(),
                   false,
                   DetectStartUp,
                   -1,
                   {"Calibration required!", kNotFound}},
        DetectCase{"OtherSignature", OtherSignature(), false, DetectCommunicationError, -1, {kCommunication}},
        DetectCase{"NoModuleQuiet", {}, true, DetectQuiet, -1, {}},
        DetectCase{"NoModuleAtStartUp", {}, true, DetectStartUp, -1, {kNotFound}},
        DetectCase{"NoModuleCommunicationError", {}, true, DetectCommunicationError, -1, {kCommunication}}),
    [](const ::testing::TestParamInfo<DetectCase>& param) { return std::string(param.param.name); });

// A module switched off and on since it was last seen answers no frame until it
// has a configuration: detection finds it only after its download, and the image
// it loaded is the one that counts, not the one the module held before.
TEST_F(LinkTest, APowerCycledModuleIsFoundAfterTheDownloadAndHoldsThatImage)
{
    Device.DownloadNumber = PinConfigDownloadNumber;
    WritePinLibrary();
    Link.CurrentDownloadNumber = 12;
    module.PowerCycle();
    module.Record().Enable(sim::EventKind::Download);
    EXPECT_EQ(DetectProgrammer(DetectQuiet), 1);
    EXPECT_EQ(module.Record().OfKind(sim::EventKind::Download).size(), 1u);
    EXPECT_EQ(Link.CurrentDownloadNumber, PinConfigDownloadNumber);
    EXPECT_STREQ(module.ImageClassName(), "pins");

    // Found again at once, it keeps it; switched off again, it is loaded again.
    module.Record().Clear();
    EXPECT_EQ(DetectProgrammer(DetectQuiet), 1);
    EXPECT_TRUE(module.Record().OfKind(sim::EventKind::Download).empty());
    EXPECT_EQ(Link.CurrentDownloadNumber, PinConfigDownloadNumber);
    module.PowerCycle();
    Device.DownloadNumber = 12; // not in the library: the FPGA stays empty
    EXPECT_EQ(DetectProgrammer(DetectQuiet), -1);
    // The number known from the earlier load is dropped as well, since the module lost that image
    // and no other could be loaded.
    EXPECT_EQ(Link.CurrentDownloadNumber, kNoDownload);
}

// A module that answers and then stops during detection (its cable pulled in
// the middle of the EEPROM read, on either kind of empty port) or whose timer
// does not run is not found: no search of the other ports, no "Calibration
// required!", one line that it does not answer.
struct LostDuringDetection {
    const char* name;
    // Selects the fault: true stops the timer and leaves the module connected, false pulls the
    // cable during the read.
    bool timerStuck;
    // What the status port reads once the cable is out. It is not used when timerStuck is set, so
    // the 7Fh in the TimerStuck row has no effect.
    uint8_t idleStatus;
    const char* reason;
};

class DetectionLoss : public LinkTest, public ::testing::WithParamInterface<LostDuringDetection> {};

TEST_P(DetectionLoss, IsNoModuleAndNoCalibrationFault)
{
    const LostDuringDetection& c = GetParam();
    WritePinLibrary();
    Device.DownloadNumber = PinConfigDownloadNumber;
    module.Record().Enable(sim::EventKind::Download);
    if (c.timerStuck) {
        module.TimerNeverDone = true;
    } else {
        module.IdleStatus = c.idleStatus;
        // The trigger is an absolute access count, hence the sum with the count so far. The 5000
        // must fall after detection has begun to read the EEPROM and before it is done; if the
        // number of port accesses per word changes, this has to be checked again.
        module.UnplugAtAccess = module.Accesses() + 5000; // a few words into the read
    }
    EXPECT_EQ(DetectProgrammer(DetectCommunicationError), -1);
    EXPECT_EQ(std::vector<std::string>(Log.Lines.begin(), Log.Lines.end()),
              (std::vector<std::string>{std::string("Programmer does not answer: ") + c.reason, kCommunication}));
    // The library and the download number are valid, so a search would have left a download here.
    EXPECT_TRUE(module.Record().OfKind(sim::EventKind::Download).empty()) << "the other ports were searched";
    EXPECT_EQ(Config.BasePort, 0x378);
    EXPECT_EQ(Link.DelayMsOp, &NoLinkDelayMs);
}

INSTANTIATE_TEST_SUITE_P(Detect, DetectionLoss,
                         ::testing::Values(LostDuringDetection{"Unplugged7F", false, 0x7F, kNoAnswer},
                                           LostDuringDetection{"UnpluggedFF", false, 0xFF, kNoAnswer},
                                           LostDuringDetection{"TimerStuck", true, 0x7F, kTimerNeverRanOut}),
                         [](const ::testing::TestParamInfo<LostDuringDetection>& param) {
                             return std::string(param.param.name);
                         });

// Records which port bases were reached, in order of first use, and passes every
// access on to the simulated module.
class PortSpy : public PortIo {
public:
    // Keeps a reference and does not own the inner port, which must outlive the spy.
    explicit PortSpy(PortIo& inner) : inner_(inner) {}
    void Out(uint16_t port, uint8_t value) override
    {
        Note(port);
        inner_.Out(port, value);
    }
    uint8_t In(uint16_t port) override
    {
        Note(port);
        return inner_.In(port);
    }
    // Time comes from the simulated module too, so waits measured through the spy follow its
    // clock. No port is involved, so nothing is noted.
    uint64_t NowUs() override { return inner_.NowUs(); }
    std::string Describe() const override { return "spy"; }
    std::vector<int> bases;

private:
    void Note(uint16_t port)
    {
        // Clearing the low two bits maps the data, status and control registers of one port to its
        // base: 37Ah becomes 378h and 3BEh becomes 3BCh.
        const int base = port & ~3;
        if (std::find(bases.begin(), bases.end(), base) == bases.end())
            bases.push_back(base);
    }
    PortIo& inner_;
};

class DetectSearch : public LinkTest {};

TEST_F(DetectSearch, ModuleFoundOnlyOn3BChAfterTheConfiguredPort)
{
    sim::SimModule elsewhere(0x3BC);
    PortSpy spy(elsewhere);
    InstallPort(&spy);
    Device.DownloadNumber = PinConfigDownloadNumber;
    WritePinLibrary();

    EXPECT_EQ(DetectProgrammer(DetectStartUp), 1);
    EXPECT_EQ(Config.BasePort, 0x3BC);
    // 278h is missing because the search ends at the first port where a module answers.
    EXPECT_EQ(spy.bases, (std::vector<int>{0x378, 0x3BC}));
    // The search loaded the device's image into the module it found.
    EXPECT_STREQ(elsewhere.ImageClassName(), "pins");
    EXPECT_EQ(Link.CurrentDownloadNumber, PinConfigDownloadNumber);
    EXPECT_TRUE(Log.Lines.empty());
    // The spy and its module end with the test body, so the port has to be switched back first.
    // The checks above must stay EXPECT: an ASSERT that fails returns early and would skip this
    // line.
    InstallPort(&module);
}

TEST_F(DetectSearch, FixedLpt2TriesOnly3BCh)
{
    sim::SimModule elsewhere(0x278);
    PortSpy spy(elsewhere);
    InstallPort(&spy);
    Config.PortSelection = PortLpt2;
    // An image exists for whatever number the device has, so the failure below comes from the
    // restricted search and not from an absent library.
    WritePinLibrary({{Device.DownloadNumber, sim::TaggedImage("pins")}});

    EXPECT_EQ(DetectProgrammer(DetectQuiet), -1);
    // The configured port is still tried first; the fixed selection limits the search that follows
    // to 3BCh. The module at 278h is therefore not reached, and BasePort stays on the last port
    // tried.
    EXPECT_EQ(spy.bases, (std::vector<int>{0x378, 0x3BC}));
    EXPECT_EQ(Config.BasePort, 0x3BC);
    EXPECT_EQ(elsewhere.Loader().Loads(), 0);
    InstallPort(&module);
}

TEST_F(DetectSearch, AutomaticSearchGoesOnPastFailedDownloadsAndEndsOnTheLastCandidate)
{
    module.Unplugged = true;
    PortSpy spy(module);
    InstallPort(&spy);
    // No library: every download of the search fails, and the search goes on.
    EXPECT_EQ(DetectProgrammer(DetectCommunicationError), -1);
    EXPECT_EQ(spy.bases, (std::vector<int>{0x378, 0x3BC, 0x278}));
    EXPECT_EQ(Config.BasePort, 0x278);
    // Built with strerror so that it matches the wording of the host's C library.
    const std::string missing =
        "Can not open Library File " + LibraryFilePath().string() + ": " + std::strerror(ENOENT) + ".";
    EXPECT_EQ(std::vector<std::string>(Log.Lines.begin(), Log.Lines.end()),
              (std::vector<std::string>{missing, "Not Ready!", missing, "Not Ready!", missing, "Not Ready!",
                                        "Can not be executed with Communication Error!"}));
    InstallPort(&module);
}

TEST_F(DetectSearch, PortSelectionBeyondTheTableSearchesLikeAuto)
{
    sim::SimModule elsewhere(0x278);
    InstallPort(&elsewhere);
    Config.PortSelection = 9;
    // No library is written here, so the module is found because it already answers at 278h, not
    // because of a download.
    EXPECT_EQ(DetectProgrammer(DetectQuiet), 1);
    EXPECT_EQ(Config.BasePort, 0x278);
    InstallPort(&module);
}

TEST_F(DetectSearch, APowerCycledModuleIsLoadedAgain)
{
    Device.DownloadNumber = PinConfigDownloadNumber;
    WritePinLibrary();
    ASSERT_EQ(DetectProgrammer(DetectQuiet), 1);
    // Makes the current number a real one, so that kNoDownload at the end is a visible change.
    ASSERT_EQ(DownloadConfiguration(PinConfigDownloadNumber), 1);

    module.Unplugged = true; // switched off: its FPGA forgets the image
    EXPECT_EQ(DetectProgrammer(DetectQuiet), -1);
    EXPECT_EQ(Link.CurrentDownloadNumber, kNoDownload);
}

TEST_F(DetectSearch, RealDelaysRunOnTheModuleTimerAfterDetection)
{
    ASSERT_EQ(DetectProgrammer(DetectQuiet), 1);
    const uint64_t start = module.Clock().NowNs();
    // Called through the pointer to show that detection installed the timer version. A request of
    // 9 ms must take at least 10 ms of simulated time, so the delay runs past the value asked for.
    Link.DelayMsOp(9);
    EXPECT_GE(module.Clock().NowNs() - start, 10'000'000u);
}

class IdChecksum : public LinkTest {
protected:
    // Copies exactly four characters and no terminator, so a shorter sum has to be padded by the
    // caller.
    void SetSum(const char* digits) { std::copy(digits, digits + 4, Link.ModuleIdImage.begin() + IdCheckSum); }
};

TEST_F(IdChecksum, ComparesTheFourDigitSumInEitherCase)
{
    // With the rest zero, the sum comes from two bytes: FFh + ABh = 1AAh.
    Link.ModuleIdImage.fill(0);
    Link.ModuleIdImage[0] = 0xFF;
    Link.ModuleIdImage[127] = 0xAB; // sum 1AAh
    SetSum("01aa");
    EXPECT_EQ(VerifyIdChecksum(), 1);
    SetSum("01AA");
    // That both spellings match also shows that the digits are left out of the sum: "aa" and "AA"
    // differ by 40h in total.
    EXPECT_EQ(VerifyIdChecksum(), 1);
    // The value is right but the leading zero is missing, and four digits are required.
    SetSum("1AA\0");
    EXPECT_EQ(VerifyIdChecksum(), -1);
    SetSum("01AB");
    EXPECT_EQ(VerifyIdChecksum(), -1);
    // The digits themselves are not part of the sum.
    Link.ModuleIdImage[IdCheckSum] = '0';
    SetSum("01AA");
    Link.ModuleIdImage[23] = 1;
    EXPECT_EQ(VerifyIdChecksum(), -1);
}

TEST_F(IdChecksum, DefaultModuleChecksumHoldsHexLetters)
{
    // Otherwise the lower-case case above would prove nothing.
    sim::IdentityOptions lower;
    lower.lowerCaseChecksum = true;
    module.SetIdentity(lower);
    const auto& image = module.IdentityImage();
    // Depends on the simulated module's default identity. If that changes so that its sum has
    // decimal digits alone, this fails and the lower-case case needs another identity.
    EXPECT_TRUE(std::any_of(image.begin() + IdCheckSum, image.begin() + IdCheckSum + 4,
                            [](uint8_t c) { return c >= 'a' && c <= 'f'; }));
}

TEST_F(LinkTest, SenseGangAdapterReadsTheSenseLinesOnlyForGangDevices)
{
    module.LoadImage(std::make_unique<test::GangSenseImage>(module));
    module.Gang().fitted = true;
    // Neither 0 nor 1, the values sensing stores below, so an unchanged 2 proves that the setting
    // was not written.
    Config.GangAdapter = 2;
    // Bits 10h and 20h are both clear. The adapter is fitted, yet the result is 0 because the
    // device does not ask for one.
    Device.DeviceFlags = 0x07;
    EXPECT_EQ(SenseGangAdapter(), 0);
    EXPECT_EQ(Config.GangAdapter, 2);

    for (const int flags : {0x10, 0x20, 0x30}) {
        Device.DeviceFlags = flags;
        EXPECT_EQ(SenseGangAdapter(), 1) << flags;
        EXPECT_EQ(Config.GangAdapter, 1);
    }
    // DeviceFlags still holds 30h from the last pass of the loop, so this is a gang device without
    // its adapter, and the setting is overwritten with 0.
    module.Gang().fitted = false;
    EXPECT_EQ(SenseGangAdapter(), 0);
    EXPECT_EQ(Config.GangAdapter, 0);
}

TEST_F(LinkTest, EepromReadStopsAfterTheFirstWordWithoutASignature)
{
    module.Unplugged = true;
    module.Record().Enable(sim::EventKind::PortRead);
    ResetProgrammer();
    EXPECT_EQ(ReadModuleEeprom(5), -1);
    // The first word is stored before it is judged, so byte 0 holds what the empty port returned.
    // Byte 2 belongs to the second word and is still zero, which shows that the read stopped
    // there.
    EXPECT_EQ(Link.ModuleIdImage[0], 0xFF);
    EXPECT_EQ(Link.ModuleIdImage[2], 0x00);
}

} // namespace
} // namespace velora
