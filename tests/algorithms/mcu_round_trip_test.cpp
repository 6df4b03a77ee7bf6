// SPDX-License-Identifier: GPL-3.0-or-later
//
// Every demo microcontroller of the 8051-type, AVR-type, OTP, byte-wide
// EPROM/EEPROM, clock-engine, gang and pin-mapped families, end to end: a random
// image over the device's buffer range is programmed (with the program step's
// own blank check and verify), read back into a buffer cleared to the image's
// complement, and compared with what was programmed. A row that holds less than
// the buffer range says which part of it is compared, and why.
//
// Devices whose family cannot serve the chip range it is given refuse it before
// power-up: Program (with its blank check first), Read, Verify and Blank Check
// each log the family's line and the operation's error line and nothing else (no
// failure report about a unit no pass reached), and no supply switch closes.
#include "buffer/data_buffer.h"
#include "mcu_fixture.h"

#include <optional>
#include <regex>
#include <string>
#include <vector>

namespace velora::test {
namespace {

struct RoundTripCase {
    const char* Label;
    const char* Manufacturer;
    const char* Name;
    /// Buffer bytes compared, the buffer range when empty.
    std::optional<std::pair<uint32_t, uint32_t>> Compared;
    /// Why the row compares less than the buffer range ("" when it does not).
    const char* Why;
    /// The bits of the buffer byte at an address that the part holds; all of
    /// them when null.
    uint8_t (*Held)(uint32_t address) = nullptr;
    /// Sets in the random image what a program pass cannot program.
    void (*Prepare)(std::vector<uint8_t>& image, uint32_t first) = nullptr;
};

// The configuration areas of the OTP parts with configuration rows, as the
// parts hold them: rows of option bytes with 3 or 2 bits, block 4's control bytes,
// block 8; the rest of the buffer above the main array holds nothing.
uint8_t Otp32kHeld(uint32_t a)
{
    if (a < 0x8000)
        return 0xFF;
    if (a >= 0x8040 && a <= 0x81BF)
        return (a & 0x0F) > 7 ? 0x03 : 0x07;
    switch (a) {
    case 0x81D0: return 0x07; // Variant 0
    case 0x81D1: return 0x07;
    case 0x81D2: return 0x0B;
    case 0x81D3: return 0x05; // bit 1 is the security bit: Secure programs it
    case 0x81E4: return 0x07;
    default: return a >= 0x81E0 && a <= 0x81E3 ? 0xFF : 0x00;
    }
}

uint8_t Otp64kHeld(uint32_t a)
{
    if (a < 0x10000)
        return 0xFF;
    if (a <= 0x101FF)
        return (a & 0x0F) > 8 ? 0x03 : 0x07;
    switch (a) {
    case 0x10250: return 0x0F; // Variant 0
    case 0x10251: return 0x0F;
    case 0x10252: return 0x0B;
    case 0x10253: return 0x07;
    case 0x10264:
    case 0x10265: return 0x07;
    default: return a >= 0x10260 && a <= 0x10263 ? 0xFF : 0x00;
    }
}

// The 64 KB part's security bit (bit 1 of block 4 byte 3) is compared but only
// the Secure entry programs it: an image that would read back from a part that
// was not secured has it set.
void Otp64kUnsecured(std::vector<uint8_t>& image, uint32_t first)
{
    image[0x10253 - first] |= 0x02;
}

constexpr const char* kAvrWhy =
    "the buffer past the flash and its EEPROM bytes (flash, then EEPROM from the flash size on) holds nothing of the "
    "part";

// clang-format off
const RoundTripCase kRoundTrips[] = {
    {"I87C51",     "INTEL",   "87C51",    {}, ""},
    {"I8751BH",    "INTEL",   "8751BH",   {}, ""},
    {"P87C51",     "PHILIPS", "87C51",    {}, ""},
    {"P87C52X2",   "PHILIPS", "87C52X2",  {}, ""},
    {"P87C751",    "PHILIPS", "87C751",   {}, ""},
    {"AT89C51",    "ATMEL",   "AT89C51",  {}, ""},
    {"AT89C55",    "ATMEL",   "AT89C55",  {}, ""},
    {"AT89C2051",  "ATMEL",   "AT89C2051", {}, ""},
    {"W78E52",     "WINBOND", "W78E52",   {}, ""},
    {"SST89C54",   "SST",     "SST89C54", {}, ""},
    // 1 KB flash and 64 EEPROM bytes; 2 KB and 128; 4 KB and 256; 8 KB and 512.
    {"AT90S1200",  "ATMEL",   "AT90S1200", std::pair{0x0u, 0x43Fu},  kAvrWhy},
    {"AT90S2313",  "ATMEL",   "AT90S2313", std::pair{0x0u, 0x87Fu},  kAvrWhy},
    {"AT90S4414",  "ATMEL",   "AT90S4414", std::pair{0x0u, 0x10FFu}, kAvrWhy},
    {"AT90S8515",  "ATMEL",   "AT90S8515", std::pair{0x0u, 0x21FFu}, kAvrWhy},
    {"Otp32k",     "GENERIC-ALGORITHM", "32K OTP MCU, config rows", {},
     "only the bits of each configuration byte's mask exist", Otp32kHeld},
    {"Otp64k",     "GENERIC-ALGORITHM", "64K OTP MCU, config rows", {},
     "only the bits of each configuration byte's mask exist", Otp64kHeld, Otp64kUnsecured},
    {"Mux102",     "GENERIC-ALGORITHM", "4K mux EPROM MCU, 18 V", {}, ""},
    {"Mux103",     "GENERIC-ALGORITHM", "4K mux EPROM MCU, secure", {}, ""},
    {"Latch109",   "GENERIC-ALGORITHM", "4K latched EPROM MCU", {}, ""},
    {"Ee170",      "GENERIC-ALGORITHM", "4K EEPROM MCU, 4.3 V check", {}, ""},
    {"Ctr160",     "GENERIC-ALGORITHM", "4K OTP MCU, counter", {}, ""},
    {"Hv162",      "GENERIC-ALGORITHM", "4K OTP MCU, HV entry 162", {}, ""},
    {"Hv163",      "GENERIC-ALGORITHM", "4K OTP MCU, HV entry 163", {}, ""},
    {"Hv164",      "GENERIC-ALGORITHM", "4K OTP MCU, HV entry 164", {}, ""},
    {"Hv165",      "GENERIC-ALGORITHM", "4K OTP MCU, HV entry 165", {}, ""},
    {"Clocked171", "GENERIC-ALGORITHM", "256-byte clock-engine MCU", {}, ""},
    {"Gang172",    "GENERIC-ALGORITHM", "2K gang OTP MCU", {}, ""},
    {"PinMap190",  "GENERIC-ALGORITHM", "1K pin-mapped MCU", {}, ""},
    {"PinMap191",  "GENERIC-ALGORITHM", "1K pin-mapped MCU, secure", {}, ""},
};
// clang-format on

class McuRoundTrip : public McuTest, public ::testing::WithParamInterface<RoundTripCase> {
protected:
    McuRoundTrip() { Select(GetParam().Manufacturer, GetParam().Name); }

    /// Buffer bytes first..last.
    static std::vector<uint8_t> BufferRange(uint32_t first, uint32_t last)
    {
        std::vector<uint8_t> bytes;
        EXPECT_EQ(ForEachBufferPiece(first, last,
                                     [&](uint8_t* b, uint32_t n) {
                                         bytes.insert(bytes.end(), b, b + n);
                                         return true;
                                     }),
                  1);
        return bytes;
    }

    /// Writes `bytes` into the buffer from `first` on.
    static void SetBufferRange(uint32_t first, const std::vector<uint8_t>& bytes)
    {
        size_t i = 0;
        EXPECT_EQ(ForEachBufferPiece(first, first + static_cast<uint32_t>(bytes.size()) - 1,
                                     [&](uint8_t* b, uint32_t n) {
                                         std::copy_n(bytes.begin() + static_cast<std::ptrdiff_t>(i), n, b);
                                         i += n;
                                         return true;
                                     }),
                  1);
    }
};

TEST_P(McuRoundTrip, ProgramsARandomImageAndReadsItBackIntoAComplementBuffer)
{
    const RoundTripCase& c = GetParam();
    const uint32_t first = Config.BufferStart;
    const uint32_t last = Config.BufferEnd;
    ASSERT_LE(first, last);
    std::mt19937_64 random(0x5EED ^ last);
    std::vector<uint8_t> image(last - first + 1);
    for (uint8_t& b : image)
        b = static_cast<uint8_t>(random());
    if (c.Prepare)
        c.Prepare(image, first);
    SetBufferRange(first, image);
    ASSERT_EQ(Run(OpProgram), 1);
    EXPECT_TRUE(LogHas("Program ok!"));
    EXPECT_TRUE(LogHas("Verification ok!!"));

    std::vector<uint8_t> complement(image.size());
    std::transform(image.begin(), image.end(), complement.begin(), [](uint8_t b) { return static_cast<uint8_t>(~b); });
    SetBufferRange(first, complement);
    ASSERT_EQ(Run(OpRead), 1);
    const std::vector<uint8_t> back = BufferRange(first, last);

    const uint32_t from = c.Compared ? c.Compared->first : first;
    const uint32_t to = c.Compared ? c.Compared->second : last;
    ASSERT_GE(from, first);
    ASSERT_LE(to, last);
    for (uint32_t a = from; a <= to; ++a) {
        const uint8_t held = c.Held ? c.Held(a) : 0xFF;
        ASSERT_EQ(back[a - first] & held, image[a - first] & held)
            << "buffer address " << std::hex << a << " " << c.Why;
    }
    EXPECT_TRUE(SocketIdle());

    // One unit changed in the buffer: the verify fails and the compare names it
    // alone; the programmed part is not blank.
    const uint32_t changed = from + (to - from) / 3;
    SetBufferRange(first, image);
    SetBufferRange(changed, {static_cast<uint8_t>(image[changed - first] ^ 0x01)});
    Log.Lines.clear();
    EXPECT_EQ(Run(OpVerify), -1);
    EXPECT_FALSE(LogHas("Verification ok!!"));
    char line[16];
    // A part of 16-bit units names the word.
    std::snprintf(line, sizeof line, "%08Xh:", Device.WordWidth > 8 ? changed / 2 : changed);
    const std::string report = CompareReport();
    ASSERT_GT(report.size(), std::strlen(kCompareHeader)) << report;
    EXPECT_EQ(report.compare(std::strlen(kCompareHeader), std::strlen(line), line), 0) << report;
    EXPECT_EQ(std::count(report.begin(), report.end(), '\n'), 3) << report;
    EXPECT_EQ(Run(OpBlankCheck), -1);
}

// The parts whose program step reads nothing back: self-timed writes behind a
// ready line (AT89C2051, the AT90S parts) or DATA polling of bit 7 (SST89C54).
// For them the verify pass is the check.
bool ProgramStepReadsBack(const std::string& label)
{
    for (const char* part : {"AT89C2051", "SST89C54", "AT90S1200", "AT90S2313", "AT90S4414", "AT90S8515"})
        if (label == part)
            return false;
    return true;
}

// A unit whose bit never programs fails the program step itself, at that unit,
// with verify after program off: a program step that gave up on it quietly
// would leave the failure to a verify that may not run.
TEST_P(McuRoundTrip, StuckUnitFailsTheProgramStepItselfAtItsAddress)
{
    const RoundTripCase& c = GetParam();
    const uint32_t from = c.Compared ? c.Compared->first : Config.BufferStart;
    const uint32_t to = c.Compared ? c.Compared->second : Config.BufferEnd;
    const uint32_t stuck = from + (std::min<uint32_t>(to, Config.ChipEnd) - from) / 3;
    // The blank part read into the buffer, then a few units before the stuck
    // one and the stuck one itself moved off blank in bit 0 (the stuck bit).
    ASSERT_EQ(Run(OpRead), 1);
    std::vector<uint8_t> image = BufferRange(Config.BufferStart, Config.BufferEnd);
    for (uint32_t a = stuck - 8; a <= stuck; ++a)
        image[a - Config.BufferStart] ^= 0x01;
    SetBufferRange(Config.BufferStart, image);
    Log.Lines.clear();
    const auto stick = [stuck](auto* model, uint8_t mask) {
        model->stuckAddress = stuck;
        model->stuckMask = mask;
    };
    if (chip) {
        stick(chip, 0x01);
    } else if (avr) {
        stick(avr, 0x01);
    } else if (byteMcu) {
        stick(byteMcu, 0x01);
    } else if (otpCfg) {
        stick(otpCfg, 0x01);
    } else if (clocked) {
        stick(clocked, 0x80); // the cells hold the byte bit-reversed
    } else {
        ASSERT_NE(eprom, nullptr);
        eprom->SetStuckBits(stuck, 0x01, ~image[stuck - Config.BufferStart] & 0x01);
    }
    Config.BlankCheckBeforeProgram = 0;
    Config.VerifyAfterProgram = 0;
    if (ProgramStepReadsBack(c.Label)) {
        EXPECT_EQ(Run(OpProgram), -1);
        EXPECT_TRUE(LogHas("Program error!"));
        EXPECT_FALSE(LogHas("Program ok!"));
    } else {
        EXPECT_EQ(Run(OpProgram), 1);
        EXPECT_EQ(Run(OpVerify), -1);
        EXPECT_TRUE(LogHas("Verification error!"));
    }
    char line[40];
    // The AT90S parts report their failing word at its first byte's address.
    const uint32_t reported = avr ? stuck & ~1u : Device.WordWidth > 8 ? stuck / 2 : stuck;
    std::snprintf(line, sizeof line, "  Chip addr: %06Xh  data: ", reported);
    EXPECT_TRUE(
        std::any_of(Log.Lines.begin(), Log.Lines.end(), [&](const std::string& l) { return l.rfind(line, 0) == 0; }))
        << line << "\n"
        << testing::PrintToString(Log.Lines);
    EXPECT_TRUE(SocketIdle());
}

INSTANTIATE_TEST_SUITE_P(DemoDevices, McuRoundTrip, ::testing::ValuesIn(kRoundTrips),
                         [](const ::testing::TestParamInfo<RoundTripCase>& p) { return std::string(p.param.Label); });

// The pulse limit of each pulse-programmed member: a part whose cells need
// exactly the pulses a byte can get programs, and one that needs one more
// fails the program step. `Pulses` is what a byte gets at most: tries times
// pulses per try (the clock-engine part counts its programming clocks).
struct PulseLimitCase {
    const char* Label;
    const char* Manufacturer;
    const char* Name;
    int Pulses;
};

// clang-format off
const PulseLimitCase kPulseLimits[] = {
    {"I87C51",     "INTEL",   "87C51",    25 * 5}, // 25 tries of a burst of PulseCount
    {"I8751BH",    "INTEL",   "8751BH",   25},     // PulseCount single pulses
    {"P87C51",     "PHILIPS", "87C51",    25 * 5}, // 25 tries of a burst of PulseCount
    {"P87C52X2",   "PHILIPS", "87C52X2",  25 * 5}, // 25 tries of a burst of five
    {"P87C751",    "PHILIPS", "87C751",   5},      // one burst of PulseCount
    {"W78E52",     "WINBOND", "W78E52",   1},      // one pulse, one try
    {"Mux102",     "GENERIC-ALGORITHM", "4K mux EPROM MCU, 18 V",      25}, // PulseCount tries
    {"Mux103",     "GENERIC-ALGORITHM", "4K mux EPROM MCU, secure",    24}, // PulseCount - 1
    {"Latch109",   "GENERIC-ALGORITHM", "4K latched EPROM MCU",        25},
    {"Ee170",      "GENERIC-ALGORITHM", "4K EEPROM MCU, 4.3 V check",  25},
    {"Ctr160",     "GENERIC-ALGORITHM", "4K OTP MCU, counter",         24}, // PulseCount - 1
    {"Hv162",      "GENERIC-ALGORITHM", "4K OTP MCU, HV entry 162",    24},
    {"Hv163",      "GENERIC-ALGORITHM", "4K OTP MCU, HV entry 163",    24},
    {"Hv164",      "GENERIC-ALGORITHM", "4K OTP MCU, HV entry 164",    24},
    {"Hv165",      "GENERIC-ALGORITHM", "4K OTP MCU, HV entry 165",    24},
    {"Gang172",    "GENERIC-ALGORITHM", "2K gang OTP MCU",             24},
    {"PinMap190",  "GENERIC-ALGORITHM", "1K pin-mapped MCU",           24},
    {"PinMap191",  "GENERIC-ALGORITHM", "1K pin-mapped MCU, secure",   24},
    {"Clocked171", "GENERIC-ALGORITHM", "256-byte clock-engine MCU",   25 * 156 * 24}, // clocks: 25 tries of 156 bursts of 24
};
// clang-format on

class McuPulseLimit : public McuTest, public ::testing::WithParamInterface<PulseLimitCase> {
protected:
    McuPulseLimit() { Select(GetParam().Manufacturer, GetParam().Name); }

    void SetPulsesNeeded(int n)
    {
        if (chip)
            chip->pulsesNeeded = n;
        else if (byteMcu)
            byteMcu->pulsesNeeded = n;
        else if (eprom)
            eprom->pulsesNeeded = n;
        else if (clocked)
            clocked->programClocksNeeded = static_cast<uint32_t>(n);
        else
            FAIL() << "no pulse knob";
    }
};

TEST_P(McuPulseLimit, ByteThatNeedsThePulsesALimitGivesProgramsAndOneMoreFails)
{
    // Four bytes moved off the blank part's values.
    ASSERT_EQ(Run(OpRead), 1);
    Config.ChipEnd = Config.ChipStart + 3;
    for (uint32_t a = Config.ChipStart; a <= Config.ChipEnd; ++a)
        Buffer.BufferWindow[a] ^= 0x5A;
    Config.BlankCheckBeforeProgram = 0;
    Config.VerifyAfterProgram = 0;

    SetPulsesNeeded(GetParam().Pulses);
    Log.Lines.clear();
    EXPECT_EQ(Run(OpProgram), 1);
    EXPECT_TRUE(LogHas("Program ok!"));

    InsertBlankChip();
    SetPulsesNeeded(GetParam().Pulses + 1);
    Log.Lines.clear();
    EXPECT_EQ(Run(OpProgram), -1);
    EXPECT_TRUE(LogHas("Program error!"));
    const std::string line = FormatText("  Chip addr: %06Xh  data: ", Config.ChipStart);
    EXPECT_TRUE(std::any_of(Log.Lines.begin(), Log.Lines.end(), [&](const std::string& l) {
        return l.rfind(line, 0) == 0;
    })) << testing::PrintToString(Log.Lines);
    EXPECT_TRUE(SocketIdle());
}

INSTANTIATE_TEST_SUITE_P(Members, McuPulseLimit, ::testing::ValuesIn(kPulseLimits),
                         [](const ::testing::TestParamInfo<PulseLimitCase>& p) { return std::string(p.param.Label); });
// ---------------------------------------------------------------------------
// Ranges refused before power-up

struct RangeRefusal {
    const char* Manufacturer;
    const char* Name;
    uint32_t Start;
    /// The chip end; 0 keeps the device's own.
    uint32_t End;
    const char* Line;
};

void PrintTo(const RangeRefusal& c, std::ostream* os)
{
    *os << c.Name;
}

// clang-format off
const RangeRefusal kRangeRefusals[] = {
    {"ATMEL",             "AT89C2051",                0x13, 0xC6, " This chip counts its addresses from 0: set the chip start to 000000h."},
    {"PHILIPS",           "87C748",                   0x13, 0xC6, " The part counts from address 0; chip start 0013h cannot be served"},
    {"PHILIPS",           "87C752",                   0x13, 0xC6, " This device takes its bytes from 000000h on: set the chip range to 000000h-0001FFh."},
    {"GENERIC-ALGORITHM", "32K OTP MCU, config rows", 0x13, 0xC6, " This part is programmed and read whole: set the chip range to 000000h-0081FFh."},
    {"GENERIC-ALGORITHM", "4K OTP MCU, counter",      0x13, 0xC6, " This device is read and programmed from address 0000h: set Chip start to 0."},
    {"MICROCHIP",         "PIC16C71",                 0x13, 0xC6, " A PIC device is read and programmed from its word 0: set the chip start to 0."},
    {"PHILIPS",           "87C751",                   0x13, 0xC6, " This chip counts its addresses from 0: set the chip start to 000000h."},
    {"ATMEL",             "AT90S2313",                0x13, 0xC6, " The flash is served in whole words: set the chip range from an even to an odd address."},
    {"INTEL",             "87C196KB",                 0x1053, 0,  " This device takes its words from 1040h on: set the chip start to 1040h or below."},
    {"GENERIC-ALGORITHM", "2K sync-serial MCU",       0x13, 0xC6, " The chip range holds none of the part's memory: set the chip range to 000800h-000FFFh or a part of it."},
};
// clang-format on

class StepRefusal : public McuTest, public ::testing::WithParamInterface<RangeRefusal> {
protected:
    /// The log, with the elapsed-time line as "<time>".
    static std::vector<std::string> Lines()
    {
        static const std::regex time("-{32}> [0-9]+\\.[0-9]{2} Sec\\.");
        std::vector<std::string> out;
        for (const std::string& line : Log.Lines)
            out.push_back(std::regex_match(line, time) ? "<time>" : line);
        return out;
    }
};

TEST_P(StepRefusal, LogsTheRefusalAndTheOperationsErrorLineAlone)
{
    const RangeRefusal& c = GetParam();
    Select(c.Manufacturer, c.Name);
    Config.ChipStart = c.Start;
    if (c.End != 0)
        Config.ChipEnd = c.End;
    Config.BlankCheckBeforeProgram = 1;
    Config.VerifyAfterProgram = 1;
    FillRandom(56);
    RecordSwitches();
    struct Expected {
        int Operation;
        std::vector<std::string> Lines;
    };
    const std::string checksum = [] {
        BufferChecksum(Config.BufferStart, Config.BufferEnd);
        return FormatText("-Checksum : %04Xh", Config.CheckSum & 0xFFFF);
    }();
    const Expected expected[] = {
        {OpProgram, {"Program error!", c.Line, "<time>"}},
        {OpVerify, {"Verification error!", c.Line, "<time>"}},
        {OpBlankCheck, {"Blank check error!", c.Line, "<time>"}},
        {OpRead, {"Read error!", c.Line, checksum, "<time>"}},
    };
    for (const Expected& e : expected) {
        Log.Lines.clear();
        EXPECT_EQ(Run(e.Operation), -1) << e.Operation;
        EXPECT_EQ(Lines(), e.Lines) << e.Operation;
    }
    EXPECT_FALSE(AnySwitchClosed());
}

INSTANTIATE_TEST_SUITE_P(DemoDevices, StepRefusal, ::testing::ValuesIn(kRangeRefusals),
                         [](const ::testing::TestParamInfo<RangeRefusal>& p) {
                             std::string name;
                             for (const char ch : std::string(p.param.Name))
                                 if (std::isalnum(static_cast<unsigned char>(ch)))
                                     name += ch;
                             return name;
                         });

} // namespace
} // namespace velora::test
