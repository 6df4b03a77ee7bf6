// SPDX-License-Identifier: GPL-3.0-or-later
#include "mcu_fixture.h"

namespace velora::test {
namespace {

class Pic14EpromTest : public McuTest {
protected:
    Pic14EpromTest() { Select("MICROCHIP", "PIC16C71"); }
};

TEST_F(Pic14EpromTest, Smoke)
{
    const auto image = FillRandomWords(1, Config.ChipEnd + 1, 0x3FFF);
    EXPECT_EQ(Run(OpProgram), 1);
    for (const auto& l : Log.Lines) std::printf("%s\n", l.c_str());
    for (uint32_t a = 0; a <= Config.ChipEnd; ++a)
        ASSERT_EQ(pic->Word(a), image[a]) << a;
    ClearBuffer();
    EXPECT_EQ(Run(OpRead), 1);
    EXPECT_EQ(BufferWords(0, Config.ChipEnd + 1), image);
}

} // namespace
} // namespace velora::test
