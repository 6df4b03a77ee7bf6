// SPDX-License-Identifier: GPL-3.0-or-later
#include "link/registers.h"
#include "sim/id_eeprom.h"
#include "sim/rails.h"
#include "sim/sim_module.h"
#include "sim/switch_matrix.h"
#include "support/program_fixture.h"

#include <gtest/gtest.h>

#include <set>

namespace velora {
namespace {

using sim::SimIdEeprom;

// A Microwire read written from the part's data sheet rather than from the
// program's detection code: start bit, opcode 10, the address, then 16 data bits
// after the dummy 0 (the clocks that shift them out are counted from the last
// address bit).
class MicrowireMaster {
public:
    explicit MicrowireMaster(SimIdEeprom& eeprom) : e_(eeprom) {}
    // The address goes out once, high bit first; further words come from the part running on by
    // itself while it stays selected.
    std::vector<uint16_t> Read(unsigned address, int addressBits, int words)
    {
        Select(true);
        // The first 1 is the start bit, and the 1, 0 after it are the read opcode 10.
        Send(1);
        Send(1);
        Send(0);
        for (int b = addressBits - 1; b >= 0; --b)
            Send((address >> b) & 1);
        EXPECT_FALSE(e_.DataOut()); // the dummy 0
        std::vector<uint16_t> out;
        for (int w = 0; w < words; ++w) {
            uint16_t v = 0;
            for (int b = 0; b < 16; ++b) {
                // The data line is a don't-care here, only the clock matters. DataOut is sampled
                // after the clock, because before the first one it still shows the dummy 0;
                // sampling earlier would shift each word by one bit.
                Send(0);
                v = static_cast<uint16_t>((v << 1) | (e_.DataOut() ? 1 : 0));
            }
            out.push_back(v);
        }
        Select(false);
        return out;
    }
    void Select(bool on) { Lines(on ? 0x20 : 0x00); }
    // One bit is three line states: data set up with the clock (0x40) low, clock high, clock low
    // again. The select bit 0x20 stays up throughout, as dropping it ends the command. A 1 goes
    // out as 0x30, 0x70, 0x30.
    void Send(unsigned bit)
    {
        const uint8_t di = bit ? 0x10 : 0x00;
        Lines(static_cast<uint8_t>(0x20 | di));
        Lines(static_cast<uint8_t>(0x60 | di));
        Lines(static_cast<uint8_t>(0x20 | di));
    }

private:
    void Lines(uint8_t v) { e_.SetLines(v); }
    SimIdEeprom& e_;
};

// Load takes bytes with the low byte of each word first, so 0x5AA5 becomes A5, 5A.
std::vector<uint8_t> Words(std::initializer_list<uint16_t> words)
{
    std::vector<uint8_t> bytes;
    for (const uint16_t w : words) {
        bytes.push_back(static_cast<uint8_t>(w & 0xFF));
        bytes.push_back(static_cast<uint8_t>(w >> 8));
    }
    return bytes;
}

TEST(SimIdEeprom, ReadsWordsMostSignificantBitFirstAndRunsOnSequentially)
{
    SimIdEeprom e;
    // Both address widths run against the same three words. Word 40 still fits 6 address bits but
    // lies past the loaded data, so it has to read as erased, 0xFFFF.
    for (const int bits : {6, 10}) {
        e.Load(Words({0x5AA5, 0x1234, 0xBEEF}), bits);
        MicrowireMaster m(e);
        EXPECT_EQ(m.Read(1, bits, 1), (std::vector<uint16_t>{0x1234})) << bits;
        EXPECT_EQ(m.Read(0, bits, 3), (std::vector<uint16_t>{0x5AA5, 0x1234, 0xBEEF})) << bits;
        EXPECT_EQ(m.Read(40, bits, 1), (std::vector<uint16_t>{0xFFFF})) << bits;
    }
    EXPECT_TRUE(e.DataOut()); // released between reads
}

TEST(SimIdEeprom, OnlyTheReadCommandIsServed)
{
    SimIdEeprom e;
    // A zero word makes a mistaken read visible: it would pull DataOut low, while the loop below
    // expects it high at each clock. The ones sent as data would show in Word(0) if the write were
    // taken.
    e.Load(Words({0x0000}), 6);
    MicrowireMaster m(e);
    m.Select(true);
    m.Send(1);
    m.Send(0); // write opcode 01
    m.Send(1);
    for (int b = 0; b < 6; ++b)
        m.Send(0);
    for (int b = 0; b < 16; ++b) {
        m.Send(1);
        EXPECT_TRUE(e.DataOut());
    }
    m.Select(false);
    EXPECT_EQ(e.Word(0), 0x0000);
}

TEST(SimIdEeprom, IdentityImageIsConsistent)
{
    sim::SimRails rails;
    const auto cal = rails.Calibration();
    sim::IdentityOptions o;
    const auto image = sim::BuildIdentityImage(o, cal);
    EXPECT_TRUE(std::equal(ModuleSignature.begin(), ModuleSignature.end(), image.begin()));
    EXPECT_EQ(std::string(image.begin() + 4, image.begin() + 10), "VL0048");
    EXPECT_EQ(std::string(image.begin() + 11, image.begin() + 15), "2.10");
    EXPECT_TRUE(std::equal(cal.begin(), cal.end(), image.begin() + 28));
    // The checksum sums the image bytes except its own four digits at offsets 24 to 27, and is
    // stored there as upper-case hex text.
    unsigned sum = 0;
    for (size_t i = 0; i < image.size(); ++i)
        if (i < 24 || i >= 28)
            sum += image[i];
    char digits[5];
    std::snprintf(digits, sizeof digits, "%04X", sum);
    EXPECT_EQ(std::string(image.begin() + 24, image.begin() + 28), digits);

    // The other options stay as they were, so only this flag can make the two images differ.
    o.wrongChecksum = true;
    EXPECT_NE(sim::BuildIdentityImage(o, cal), image);
}

TEST(SimRails, CalibrationCodesLandWithinHalfAStepOfEachVolt)
{
    sim::SimRails rails;
    const auto cal = rails.Calibration();
    for (int c = 0; c < 4; ++c) {
        for (int volts = 1; volts <= 25; ++volts) {
            // The table holds 25 codes per channel, one per volt from 1 V up: channel 1 at 3 V is
            // entry 1 * 25 + 3 - 1 = 27.
            const uint8_t code = cal[static_cast<size_t>(c * 25 + volts - 1)];
            if (code == 255)
                continue; // beyond what the Vcc channels reach
            rails.SetCode(c, code);
            EXPECT_NEAR(rails.Millivolts(c), volts * 1000, 53) << c << "/" << volts;
        }
    }
    // The Vpp channels reach 25.9 V in nine steps above 25 V.
    EXPECT_LE(cal[24] + 9, 255);
    // Entry 49 is channel 1 at 25 V. Nine more steps of about 0.1 V must still fit the 8-bit code,
    // so the entry may be 246 at most.
    EXPECT_LE(cal[49] + 9, 255);
}

TEST(SimRails, DedicatedStageSitsAVoltAboveTheVccEvenRailAndIsOffAtCodeZero)
{
    sim::SimRails rails;
    // No code has been set yet, so the stage has to read 0 and not the 1000 mV its offset alone
    // would give.
    EXPECT_EQ(rails.DedicatedMillivolts(), 0);
    rails.SetCode(sim::RailVccEven, 40);
    EXPECT_EQ(rails.DedicatedMillivolts(), rails.Millivolts(sim::RailVccEven) + 1000);
}

TEST(SimSwitchMatrix, EverySwitchHasItsOwnLatchOrBit)
{
    // A repeated pair makes insert().second false and so names the pin that shares a switch. The
    // Vpp switches need a set of their own: their registers overlap the ground registers at 26 and
    // 27, but there the second number is a mask and not a latch.
    std::set<std::pair<int, int>> vpp, upper;
    for (int p = 1; p <= 48; ++p) {
        const sim::PinSwitchRow& r = sim::kPinSwitchRows[p - 1];
        EXPECT_EQ(r.pin, p);
        EXPECT_TRUE(vpp.insert({r.vppReg, r.vppMask}).second) << p;
        EXPECT_TRUE(r.vppReg >= 26 && r.vppReg <= 31);
        EXPECT_TRUE(r.vccReg >= 16 && r.vccReg <= 21);
        EXPECT_TRUE(r.groundReg >= 22 && r.groundReg <= 27);
        EXPECT_TRUE(upper.insert({r.vccReg, r.vccLatch}).second) << p;
        EXPECT_TRUE(upper.insert({r.groundReg, r.groundLatch}).second) << p;
        // A negative latch means that the pin has no such switch. The dedicated supply sits in
        // register 28, the two optional switches below in register 29.
        if (r.dedicatedLatch >= 0) {
            EXPECT_TRUE(upper.insert({28, r.dedicatedLatch}).second) << p;
        }
        if (r.flagGroundLatch >= 0) {
            EXPECT_TRUE(upper.insert({29, r.flagGroundLatch}).second) << p;
        }
        if (r.vppRouteLatch >= 0) {
            EXPECT_TRUE(upper.insert({29, r.vppRouteLatch}).second) << p;
        }
    }
    // No pin switch may use these latches of register 29; latch 7, for one, lights the single pass
    // lamp in the gang test below.
    EXPECT_EQ(upper.count({29, 3}) + upper.count({29, 4}) + upper.count({29, 7}), 0u);
}

class SimBoard : public test::ProgramTest {};

TEST_F(SimBoard, GangAdapterSensePowerAndPassLamps)
{
    sim::SimGangAdapter& gang = module.Gang();
    EXPECT_EQ(gang.SenseCode(), 0);
    gang.fitted = true;
    EXPECT_EQ(gang.SenseCode(), 1);
    EXPECT_FALSE(gang.Powered());
    // The adapter is sensed as soon as it is fitted, but it has power only once latch 2 of
    // register 28 is set.
    SetUpperLatch(28, 2, 1);
    EXPECT_TRUE(gang.Powered());
    SetUpperLatch(30, 5, 1);
    SetUpperLatch(29, 7, 1);
    EXPECT_TRUE(gang.SocketPassLit(5));
    EXPECT_FALSE(gang.SocketPassLit(4));
    EXPECT_TRUE(gang.SinglePassLit());
    // Sockets count from 0 to 7, so 8 is out of range and has to give a plain false, as Insert(8)
    // below has to give null.
    EXPECT_FALSE(gang.SocketPassLit(8));
    auto* chip = gang.Insert(7, std::make_unique<sim::PassiveChip>(8, std::vector<int>{8}, std::vector<int>{4}));
    EXPECT_EQ(gang.Chip(7), chip);
    EXPECT_EQ(gang.Insert(8, nullptr), nullptr);
    ResetProgrammer();
    EXPECT_FALSE(gang.Powered());
    EXPECT_FALSE(gang.SinglePassLit());
}

TEST_F(SimBoard, RegControlReadGivesTheEepromDataOut)
{
    EXPECT_EQ(ReadReg(RegControl), 0x01); // released: pulled up
    module.IdEeprom().Load(Words({0x0000}), 6);
    // Start bit, read opcode and address 0 through RegControl writes.
    auto clock = [](int di) {
        WriteReg(RegControl, 0x20 | (di ? 0x10 : 0));
        WriteReg(RegControl, 0x60 | (di ? 0x10 : 0));
        WriteReg(RegControl, 0x20 | (di ? 0x10 : 0));
    };
    // Nine clocks: start bit, opcode 1 0 and six address zeros. The part then drives its dummy 0,
    // so bit 0 of RegControl falls from the pulled-up 1 to 0.
    for (const int bit : {1, 1, 0, 0, 0, 0, 0, 0, 0})
        clock(bit);
    EXPECT_EQ(ReadReg(RegControl), 0x00);
}

} // namespace
} // namespace velora
