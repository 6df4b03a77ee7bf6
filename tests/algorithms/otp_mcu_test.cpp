// SPDX-License-Identifier: GPL-3.0-or-later
#include "mcu_fixture.h"

namespace velora::test {
namespace {

struct MemberCase {
    const char* Label;
    const char* Name;
};

void PrintTo(const MemberCase& c, std::ostream* os)
{
    *os << c.Label;
}

// clang-format off
constexpr MemberCase kByteMembers[] = {
    {"Mux102",   "4K mux EPROM MCU, 18 V"},
    {"Mux103",   "4K mux EPROM MCU, secure"},
    {"Latch109", "4K latched EPROM MCU"},
    {"Ee170",    "4K EEPROM MCU, 4.3 V check"},
    {"Ctr160",   "4K OTP MCU, counter"},
    {"Hv162",    "4K OTP MCU, HV entry 162"},
    {"Hv163",    "4K OTP MCU, HV entry 163"},
    {"Hv164",    "4K OTP MCU, HV entry 164"},
    {"Hv165",    "4K OTP MCU, HV entry 165"},
};
// clang-format on

class ByteMcuMemberTest : public McuTest, public ::testing::WithParamInterface<MemberCase> {
protected:
    ByteMcuMemberTest() { Select("GENERIC-ALGORITHM", GetParam().Name); }
};

TEST_P(ByteMcuMemberTest, RandomImageProgramsVerifiesReadsAndCompares)
{
    ExpectRoundTrip(310);
}

INSTANTIATE_TEST_SUITE_P(Members, ByteMcuMemberTest, ::testing::ValuesIn(kByteMembers),
                         [](const ::testing::TestParamInfo<MemberCase>& p) { return p.param.Label; });

} // namespace
} // namespace velora::test
