// SPDX-License-Identifier: GPL-3.0-or-later
#include "algorithms/gal_fixture.h"

#include "buffer/data_buffer.h"
#include "buffer/fuse_map.h"
#include "buffer/jedec_file.h"
#include "buffer/step_state.h"
#include "core/log.h"
#include "device/device_record.h"
#include "device/library.h"
#include "mklib/library_writer.h"
#include "shell/operation_driver.h"
#include "sim/switch_matrix.h"
#include "support/temp_dir.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <random>

namespace velora::test {

namespace {

// clang-format off
const GalDevice kDevices[] = {
    // name             algorithm image      package fuses  per row
    {"PALCE16V8",        207, "idpld20",  4, 2194, 32},
    {"PALCE20V8",        208, "idpld24",  6, 2706, 40},
    {"GAL16V8",          219, "gal20",    4, 2194, 32},
    {"GAL20V8",          220, "gal24",    6, 2706, 40},
    {"GAL18V10",         221, "gal20",    4, 3540, 96},
    {"GAL20RA10",        222, "gal24",    6, 3274, 80},
    {"GAL22V10",         224, "gal24",    6, 5892, 132},
    {"GAL6001",          225, "gal24",    6, 8294, 119},
    {"GAL20XV10",        226, "gal24",    6, 1671, 40},
    {"GAL26CV12",        227, "gal28",   12, 6432, 122},
    {"PLD20RA10",        231, "gal24",    6, 3274, 80},
    {"PALCE22V10",       209, "wordpld24", 6, 5828, 132},
    {"PALCE20RA10",      210, "wordpld24", 6, 3210, 80},
    {"PALCE26V12",       240, "wordpld28", 12, 7848, 150},
    {"PLD FCh",          241, "fcpld24",  6, 6482, 160},
    {"ATF16V8CZ",        243, "sidpld20", 4, 2194, 32},
    {"ATF16V8",          228, "sidpld20", 4, 2194, 32},
    {"ATF20V8B",         229, "sidpld24", 6, 2706, 40},
    {"ATF22V10B",        230, "sidpld24", 6, 5892, 132},
    {"ATF1500",          242, "cpld44",  28, 24993, 177},
    {"EE PLD 200",       200, "eepld24",  6, 2696, 36},
    {"EE PLD 201",       201, "eepld24",  6, 4088, 44},
    {"EE PLD 202",       202, "eepld24",  6, 5873, 44, 0, 1},
    {"EE PLD 204",       204, "eepld24",  6, 14088, 168},
    {"EE PLD 205",       205, "eepld28", 12, 8488, 126},
    {"EE PLD 206",       206, "eepld40", 21, 22103, 176},
    {"LIBMAP PLD 84",    283, "libpld44", 28, 21000, 250},
    {"LIBMAP PLD 46",    284, "libpld24", 6, 5887, 128, 1},
    {"CYCLE PLD 16V8",   235, "ctrpld20", 4, 2194, 32},
    {"CYCLE PLD 20V8",   236, "ctrpld24", 6, 2706, 40},
    {"CYCLE PLD 22V10",  237, "ctrpld24", 6, 5828, 132},
    // The row-programmed CPLDs (their adapters fix the supply pins).
    {"CPLD211-44",       211, "cpld211",   141,  6504,  20},
    {"CPLD212-44",       212, "rowcpld9",  141, 12080,  56},
    {"CPLD213-44",       213, "rowcpld9",  141, 15552,  72},
    {"CPLD214-44",       214, "rowcpld6",  141, 12832,  70},
    {"CPLD215-44",       215, "rowcpld6",  141, 11936,  66},
    {"CPLD216-44",       216, "rowcpld9",  141, 23232,  54},
    {"CPLD217-44",       217, "rowcpld9",  141, 30144,  70},
    {"CPLD260-44",       260, "rowcpld6",  141,  7756,  72},
    {"CPLD261-44",       261, "rowcpld6",  141, 15136,  70},
    {"TAPCPLD218-44",    218, "tapcpld218", 141, 54096, 99},
    {"TAPCPLD264-44",    264, "tapcpld",   141,  7756,  72},
    {"TAPCPLD265-44",    265, "tapcpld",   141, 15136,  70},
    // The EPROM-cell EPLDs programmed by words.
    {"UVEPLD254",        254, "uvepld",     45,  2911,  36},
    {"UVEPLD255",        255, "uvepld",    141,  6482,  40},
    {"UVEPLD256",        256, "uvepld",    141, 17402,  72},
    {"UVEPLD257",        257, "uvepld",    141, 42490,  88},
    {"UVEPLD22V10",      246, "wideepld",  141,  5828,  44},
    {"UVEPLD84COL",      244, "wideepld",  141, 14435,  84},
    {"UVEPLD172COL",     245, "wideepld12", 141, 71745, 172},
    {"UVEPLD280",        280, "epld280",   141,  2689,  36},
    // The EE EPLDs with a silicon ID row.
    {"EEEPLD2",          232, "eeepld2",    28, 16741,  88, 0, 0, 50, "ALTERA"},
    {"EEEPLD4",          233, "eeepld4",   141, 29658,  88, 0, 0, 50, "ALTERA"},
    {"EEEPLD6",          234, "eeepld6",   141, 44787,  88, 2, 0, 50, "ALTERA"},
    {"EPLD96",           290, "epld96",    141, 29522,  88, 0, 0, 50, "ALTERA"},
};
// clang-format on

// Blank check to security, and Option: the PAL-type and member dialogs some of
// the rows open.
constexpr int kOperationMask = 0x17F;

// Ties an image class to the number Select uses twice: to store the image in the library and as
// the device row's DownloadNumber. The numbers are all different, so two classes cannot land on
// the same image.
struct ImageNumber {
    const char* ImageClass;
    int Number;
};

// clang-format off
const ImageNumber kImageNumbers[] = {
    {"gal20",      60}, {"gal24",      61}, {"gal28",    62}, {"idpld20",  63}, {"idpld24", 64},
    {"wordpld24", 210}, {"wordpld28", 211}, {"fcpld24", 212}, {"sidpld20", 213}, {"sidpld24", 214},
    {"cpld44",    215}, {"eepld24",  220}, {"eepld28", 221}, {"eepld40", 222}, {"libpld44", 223},
    {"libpld24",  224}, {"ctrpld20", 225}, {"ctrpld24", 226}, {"regpal",  255}, {"pins",      47},
    {"rowcpld6",  235}, {"rowcpld9", 236}, {"cpld211", 237}, {"tapcpld218", 238}, {"tapcpld", 239},
    {"epld44",    230}, {"epld48",   231},
    {"uvepld",    245}, {"wideepld", 246}, {"wideepld12", 247}, {"epld280", 248},
    {"eeepld2",   249}, {"eeepld4",  250}, {"eeepld6", 251}, {"epld96",  252},
};
// clang-format on

} // namespace

// Looks at every socket pin, counted from 1 up to and including kPins, and gives up at the first
// one that still has a closed switch.
bool RailsOff(const sim::SimModule& module)
{
    for (int pin = 1; pin <= sim::SimSocket::kPins; ++pin)
        if (sim::ClosedSwitches(module, pin).Any())
            return false;
    return true;
}

// Lists the pins of the recorded pulses that began at or after `ns`, in record order, each with a
// space in front: " 5 12". A pin pulsed twice appears twice, and no pulse gives an empty string.
std::string HighVoltageSince(const sim::SimModule& module, uint64_t ns)
{
    std::string pins;
    for (const sim::Event& e : module.Record().OfKind(sim::EventKind::Pulse)) {
        // The width is split over two fields, low 32 bits in `b` and high bits in `c`. `c` is
        // widened before the shift, since shifting a 32-bit value by 32 is undefined. With b = 5
        // and c = 1 the width is 4294967301 ns.
        const uint64_t width = e.b | (uint64_t{e.c} << 32);
        // The event's time marks the pulse's end, so the width is taken off to get its start. A
        // pulse stamped 1000 with width 300 began at 700: it counts for ns = 700 but not for 701,
        // even though it was still on then.
        if (e.timeNs - width >= ns)
            pins += " " + std::to_string(e.a);
    }
    return pins;
}

// Fuse 291 gives " Fail address : 291(123h)". The leading space matters, because LogHas compares
// whole lines.
std::string FailAddressLine(uint32_t fuse)
{
    char line[64];
    std::snprintf(line, sizeof line, " Fail address : %u(%Xh)", fuse, fuse);
    return line;
}

// Starts with the same words that StopLogged searches for, so the two must change together.
std::string StopLine(uint32_t fuse)
{
    char line[64];
    std::snprintf(line, sizeof line, " Stopped by the user at fuse %u.", fuse);
    return line;
}

// An unknown class fails the test without ending it and falls back to the first row's number, so
// the caller still gets a usable value.
int ImageNumberOf(const char* imageClass)
{
    // One side is made a std::string so that the text is compared and not the two pointers.
    for (const ImageNumber& i : kImageNumbers)
        if (std::string(i.ImageClass) == imageClass)
            return i.Number;
    ADD_FAILURE() << "no image number for " << imageClass;
    return kImageNumbers[0].Number;
}

// The reference points into the static table and stays valid for the whole run. An unknown
// algorithm records a failure and yields the first row, as a reference has to refer to something.
const GalDevice& DeviceOf(int algorithm)
{
    for (const GalDevice& d : kDevices)
        if (d.Algorithm == algorithm)
            return d;
    ADD_FAILURE() << "no test device for algorithm " << algorithm;
    return kDevices[0];
}

// EXPECT and not ASSERT, because a fatal assertion returns from its function and cannot be used in
// a constructor.
GalTest::GalTest()
{
    EXPECT_EQ(InitBuffers(), 1);
}

GalTest::~GalTest()
{
    FreeBuffers();
}

// Builds a library around this one device, installs it and makes the device current. A test that
// needs extra `sections` has to fill them before this call, as they are written here.
void GalTest::Select(const GalDevice& device)
{
    mklib::LibraryWriter writer;
    std::string fault;
    const int image = ImageNumberOf(device.ImageClass);
    EXPECT_TRUE(writer.AddImage(image, device.ImageClass, &fault)) << fault;
    for (const auto& [number, bytes] : sections)
        EXPECT_TRUE(writer.AddSection(number, bytes, &fault)) << fault;
    // Installed once the image and sections are in, and before the record is applied, because the
    // row refers to its image only by number.
    library.Install(writer);

    const mklib::DeviceRow row = MakeDeviceRow(KindPld, device.Manufacturer, device.Name,
                                               {{"AlgorithmNumber", static_cast<uint32_t>(device.Algorithm)},
                                                {"DownloadNumber", static_cast<uint32_t>(image)},
                                                {"OperationMask", kOperationMask},
                                                {"Variant", static_cast<uint32_t>(device.Variant)},
                                                {"SubVariant", static_cast<uint32_t>(device.SubVariant)},
                                                {"PackageIndex", static_cast<uint32_t>(device.Package)},
                                                {"DeviceSize", device.DeviceSize},
                                                {"ProductTermSize", device.ProductTermSize},
                                                {"ReadVcc", static_cast<uint32_t>(device.Vcc)},
                                                {"VerifyVcc1", static_cast<uint32_t>(device.Vcc)},
                                                {"VerifyVcc2", static_cast<uint32_t>(device.Vcc)}});
    // A failure here leaves only Select; the calling test runs on unless it checks for a fatal
    // failure itself.
    ASSERT_TRUE(ApplyDeviceRecord(MakeDeviceEntry(row)));
}

int GalTest::Operation(int operation)
{
    LogLineNumber line = 0;
    return RunOperation(&line, operation);
}

// The same seed gives the same fuses on every host, since the standard fixes mt19937's sequence.
// One draw is used per fuse, and fuses from `count` on keep their values.
void GalTest::RandomFuses(uint32_t seed, uint32_t count)
{
    std::mt19937 generator(seed);
    for (uint32_t f = 0; f < count; ++f)
        SetBufferBit(f, generator() & 1);
}

// Returns one byte per fuse, so element i is fuse first + i; a count of 0 gives an empty vector.
std::vector<uint8_t> GalTest::Fuses(uint32_t first, uint32_t count) const
{
    std::vector<uint8_t> bits;
    for (uint32_t f = first; f < first + count; ++f)
        bits.push_back(static_cast<uint8_t>(GetBufferBit(f)));
    return bits;
}

// `count` is in fuses but `value` is a pattern for eight of them. The size is rounded up to whole
// bytes, 275 for 2194 fuses, so the spare bits of the last byte are overwritten too.
void GalTest::FillFuses(uint32_t count, uint8_t value)
{
    ASSERT_EQ(FillBuffer(0, (count + 7) / 8, value), 1);
}

std::string JedecFuseText(const std::string& path)
{
    // Binary mode keeps the CR LF pairs that the search below depends on.
    std::ifstream in(path, std::ios::binary);
    std::string text{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    // Cuts at the last line that starts with C, the fuse checksum field, so an earlier line
    // starting with that letter does not shorten the text. Without such a line the whole text is
    // returned.
    const size_t c = text.rfind("\r\nC");
    return c == std::string::npos ? text : text.substr(0, c);
}

// Needs a selected device and a filled buffer. The map should contain 1s, because an all-zero one
// would match the cleared buffer even if the read stored nothing.
void GalTest::ExpectProgramReadRoundTrip(uint32_t count)
{
    TempDir dir;
    const std::string source = (dir.Path() / "source.jed").string();
    const std::string written = (dir.Path() / "read.jed").string();
    ASSERT_EQ(SaveJedecFile(source, {}), 1);
    // Taken before the buffer is cleared below, which destroys the only other copy in memory.
    const std::vector<uint8_t> map = Fuses(0, count);

    ASSERT_EQ(Operation(OpProgram), 1) << ::testing::PrintToString(Log.Lines);
    EXPECT_TRUE(LogHas("Program ok!"));
    EXPECT_TRUE(LogHas("Verification ok!!"));
    // Clears one byte beyond the map, 276 bytes for 2194 fuses, so that the comparison sees what
    // the read stored and not what was left from programming.
    FillFuses(count + 8, 0);
    ASSERT_EQ(Operation(OpRead), 1);
    EXPECT_EQ(Fuses(0, count), map);
    ASSERT_EQ(SaveJedecFile(written, {}), 1);
    EXPECT_EQ(JedecFuseText(written), JedecFuseText(source));
}

// Matches a whole line exactly; part of a line is not enough.
bool GalTest::LogHas(const std::string& line) const
{
    return std::find(Log.Lines.begin(), Log.Lines.end(), line) != Log.Lines.end();
}

// Replaces any handler already set on the window. Once a break is set `click` is not asked again,
// so a predicate that counts its calls stops counting there.
void GalTest::ClickStopWhen(std::function<bool()> click)
{
    window.onProcessEvents = [click = std::move(click)] {
        Step.EventsDueUs = 0; // every report lets events through, however fast the host
        if (!Step.UserBreak && click())
            Step.UserBreak = 1;
    };
}

void GalTest::ClickStopAtReport(int n)
{
    // The counter lives inside the stored lambda, hence `mutable`, and goes up before the
    // comparison: with n = 3 the calls give false, false, true. An n of 0 never clicks.
    ClickStopWhen([n, reports = 0]() mutable { return ++reports == n; });
}

bool GalTest::StopLogged() const
{
    // rfind from position 0 can only match at the start, which makes this a prefix test that
    // accepts any fuse number. StopLine with LogHas checks for a particular fuse.
    return std::any_of(Log.Lines.begin(), Log.Lines.end(),
                       [](const std::string& l) { return l.rfind(" Stopped by the user", 0) == 0; });
}

} // namespace velora::test
