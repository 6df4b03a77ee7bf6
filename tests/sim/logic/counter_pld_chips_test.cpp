// SPDX-License-Identifier: GPL-3.0-or-later
//
// The cycle-counter PLD models on their own: a word is written by the program
// command's execute strobe only when the strobe lasts the chip's write time.
#include "sim/logic/counter_pld_chips.h"

#include "sim/logic/pld_driver.h"

#include <gtest/gtest.h>

#include <string>

namespace velora::sim {
namespace {

using test::Driver;

struct WriteCase {
    int Algorithm;
    int EditPin;
    int Bits;
};

class CounterPldWrite : public ::testing::TestWithParam<WriteCase> {};

// Shifts chain `chain` (register 0) with the `n` low bits of `value`, highest
// first or (the data chain) lowest first.
void Shift(Driver& drive, uint8_t chain, uint32_t value, int n, bool lowFirst)
{
    drive.Mode(chain);
    for (int i = 0; i < n; ++i) {
        const int bit = lowFirst ? i : n - 1 - i;
        const uint8_t d = ((value >> bit) & 1) ? 2 : 0;
        PldLines& l = drive.Current();
        l.serial = d;
        drive.Lines(l);
        l.serial = static_cast<uint8_t>(d | 1);
        drive.Lines(l);
        l.serial = d;
        drive.Lines(l);
    }
}

TEST_P(CounterPldWrite, AWordTakesItsThreeMillisecondWriteAndNotTwo)
{
    const WriteCase& c = GetParam();
    auto chip = MakeCounterPld(c.Algorithm);
    Driver drive(*chip);
    drive.Pin(c.EditPin, 12000);
    const bool wide = c.Bits == 10;
    const uint32_t value = wide ? 0x2A5 : 0xA5;
    for (const auto& [ms, written] : {std::pair{uint64_t{2}, false}, std::pair{uint64_t{3}, true}}) {
        Shift(drive, 0, 2, wide ? 5 : 4, false); // the program command
        Shift(drive, 1, 5, 6, false);            // column 5
        Shift(drive, 2, 3, wide ? 5 : 3, false); // row 3
        Shift(drive, 3, value, c.Bits, true);
        drive.Pulse(ms);
        EXPECT_EQ(chip->WordAt(3, 5), written ? value : 0u) << ms << " ms";
    }
}

INSTANTIATE_TEST_SUITE_P(Types, CounterPldWrite,
                         ::testing::Values(WriteCase{235, CounterPldChip::kEditPin16V8, 8},
                                           WriteCase{236, CounterPldChip::kEditPin16V8, 8},
                                           WriteCase{237, CounterPldChip::kEditPin22V10, 10}),
                         [](const ::testing::TestParamInfo<WriteCase>& p) {
                             return "Algorithm" + std::to_string(p.param.Algorithm);
                         });

} // namespace
} // namespace velora::sim
