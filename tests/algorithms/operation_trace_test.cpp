// SPDX-License-Identifier: GPL-3.0-or-later
//
// The port traffic of every demo device's operations on the simulated
// programmer, pinned as a digest: a change to how a family module drives the
// programmer (a register write, its order, a delay, a poll) changes a digest, so
// a refactor that is meant to keep behaviour keeps this test green.
//
// For each device of the demo library and each operation its algorithm table
// row and OperationMask offer (blank check, program, verify, read, erase,
// secure), one case runs:
//   1. a clean program state, the demo library, fresh buffers, a fresh simulated
//      module and a fake window; the device selected and a blank chip of it in
//      the socket;
//   2. the buffer from BufferStart to BufferEnd filled with a seeded random image
//      (one std::mt19937_64 output per byte, its low byte, the same on every
//      standard library);
//   3. for verify, read, erase and secure: the program operation, untraced, so
//      that they work on a programmed chip (it leaves the device's image loaded);
//   4. the operation through RunOperation with a TracingPort between the driver
//      and the module, which digests every Out and In (direction, port offset,
//      value) with FNV-1a and counts them.
// Each case's result, access count and digest must match its row in kTraceRows.
// Every case runs twice in the process and must come out the same both times
// (once under the sanitizers, where the run is many times slower and the normal
// build already checks the repeat).
// The cases run in shards, each a test of its own that CTest runs in parallel.
//
// A missing or different row fails with the actual row printed in the table's
// syntax, ready to paste; a row without its demo device and operation fails too.
// VELORA_TRACE_PRINT=1 prints the whole table of actual rows, for regeneration.
#include "buffer/data_buffer.h"
#include "core/config_options.h"
#include "core/log.h"
#include "device/device_record.h"
#include "device/library.h"
#include "shell/algorithm_table.h"
#include "shell/operation_driver.h"
#include "shell/program_state.h"
#include "sim/device_chips.h"
#include "sim/sim_module.h"
#include "support/fake_window.h"
#include "support/tracing_port.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cinttypes>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <iostream>
#include <random>
#include <string>
#include <vector>

namespace velora {
namespace {

struct TraceRow {
    const char* Manufacturer;
    const char* Device;
    const char* Operation;
    int Result;
    uint64_t Count;
    uint64_t Digest;
};

// One row per demo device and operation, in library order. Regenerate with
// VELORA_TRACE_PRINT=1; a family that adds demo devices adds their rows.
// clang-format off
constexpr TraceRow kTraceRows[] = {
    {"AMD",               "Am27128",                   "BlankCheck",  1,    447427, 0xE35BDD7DCFDAEBFDull},
    {"AMD",               "Am27128",                   "Program",     1,  99741365, 0xFF8855A6F4310871ull},
    {"AMD",               "Am27128",                   "Verify",      1,    447427, 0x4B00A87321CEE43Dull},
    {"AMD",               "Am27128",                   "Read",        1,    447427, 0x4B00A87321CEE43Dull},
    {"AMD",               "AM27C256",                  "BlankCheck",  1,    529400, 0xBF551E69284409CDull},
    {"AMD",               "AM27C256",                  "Program",     1,   5448518, 0xFF32883602A984E7ull},
    {"AMD",               "AM27C256",                  "Verify",      1,    529400, 0xA4DF110F78DAD145ull},
    {"AMD",               "AM27C256",                  "Read",        1,    529400, 0xA4DF110F78DAD145ull},
    {"SGS-THOMSON",       "M27C4001",                  "BlankCheck",  1,   2988461, 0x6598FB17B518CC40ull},
    {"SGS-THOMSON",       "M27C4001",                  "Program",     1,  75496364, 0x6C2F1C0A9661F3A0ull},
    {"SGS-THOMSON",       "M27C4001",                  "Verify",      1,   2988467, 0xDD718918EC6F65E6ull},
    {"SGS-THOMSON",       "M27C4001",                  "Read",        1,   2988467, 0xDD718918EC6F65E6ull},
    {"WINBOND",           "W27C512",                   "BlankCheck",  1,    693313, 0x83859C4AADFA7A95ull},
    {"WINBOND",           "W27C512",                   "Program",     1,  11684235, 0x6DFD852578B911D8ull},
    {"WINBOND",           "W27C512",                   "Verify",      1,    693319, 0xD4289E68CD8EEF07ull},
    {"WINBOND",           "W27C512",                   "Read",        1,    693319, 0xD4289E68CD8EEF07ull},
    {"WINBOND",           "W27C512",                   "Erase",       1,   1189626, 0xCB01859F361BC048ull},
    {"AMD",               "AM27C1024",                 "BlankCheck",  1,    931225, 0x7C2E41E12DFEBBD1ull},
    {"AMD",               "AM27C1024",                 "Program",     1,  11061303, 0xDBEDC0E9B9DE1537ull},
    {"AMD",               "AM27C1024",                 "Verify",      1,    931231, 0xF4540F0C4EED44BFull},
    {"AMD",               "AM27C1024",                 "Read",        1,    931231, 0xF4540F0C4EED44BFull},
    {"CYPRESS",           "CY7C291A",                  "BlankCheck",  1,    404397, 0xE5DD621892592722ull},
    {"CYPRESS",           "CY7C291A",                  "Program",     1,   1127899, 0xEECF7CF19666DF07ull},
    {"CYPRESS",           "CY7C291A",                  "Verify",      1,    400298, 0x5F7ED112CB2F3682ull},
    {"CYPRESS",           "CY7C291A",                  "Read",        1,    400298, 0x5F7ED112CB2F3682ull},
    {"GENERIC-ALGORITHM", "16K x16 EPROM, extra word", "BlankCheck",  1,    727499, 0xDB9B170250C60FD7ull},
    {"GENERIC-ALGORITHM", "16K x16 EPROM, extra word", "Program",     1,  18617321, 0x936EBB6D84C03FC1ull},
    {"GENERIC-ALGORITHM", "16K x16 EPROM, extra word", "Verify",      1,    727499, 0x840B1CD6F42B9EC7ull},
    {"GENERIC-ALGORITHM", "16K x16 EPROM, extra word", "Read",        1,    727499, 0x840B1CD6F42B9EC7ull},
    {"GENERIC-ALGORITHM", "8K x8 pin-driven EPROM",    "BlankCheck",  1,    840926, 0x1F5FBB608910E31Aull},
    {"GENERIC-ALGORITHM", "8K x8 pin-driven EPROM",    "Program",     1,  14991559, 0x521F6AC011F9D0A9ull},
    {"GENERIC-ALGORITHM", "8K x8 pin-driven EPROM",    "Verify",      1,    840926, 0xD834E8DAE09EDFCAull},
    {"GENERIC-ALGORITHM", "8K x8 pin-driven EPROM",    "Read",        1,    840926, 0xD834E8DAE09EDFCAull},
    {"GENERIC-ALGORITHM", "16K x8 pin-driven EPROM",   "BlankCheck",  1,   1415113, 0x2A54900CA92B5108ull},
    {"GENERIC-ALGORITHM", "16K x8 pin-driven EPROM",   "Program",     1,  40487993, 0xD2ABEDC61CAAE677ull},
    {"GENERIC-ALGORITHM", "16K x8 pin-driven EPROM",   "Verify",      1,   1415113, 0x715AF8DF91FFF010ull},
    {"GENERIC-ALGORITHM", "16K x8 pin-driven EPROM",   "Read",        1,   1415113, 0x715AF8DF91FFF010ull},
    {"ATMEL",             "AT28C256",                  "BlankCheck",  1,    449893, 0x4727A4277DA08302ull},
    {"ATMEL",             "AT28C256",                  "Program",     1,   1782260, 0xB51AEA9DD2051431ull},
    {"ATMEL",             "AT28C256",                  "Verify",      1,    449893, 0xCAB6CDCF7955DE3Aull},
    {"ATMEL",             "AT28C256",                  "Read",        1,    449893, 0xCAB6CDCF7955DE3Aull},
    {"ATMEL",             "AT28C256",                  "Erase",       1,    307072, 0x5E8E003E0416B0B9ull},
    {"XICOR",             "X28C64",                    "BlankCheck",  1,    326941, 0x986D6EB9FB645DA2ull},
    {"XICOR",             "X28C64",                    "Program",     1,    989860, 0x9519C527D8BB096Eull},
    {"XICOR",             "X28C64",                    "Verify",      1,    326941, 0x370308BA65AA55D2ull},
    {"XICOR",             "X28C64",                    "Read",        1,    326941, 0x370308BA65AA55D2ull},
    {"XICOR",             "X28C64",                    "Erase",       1,    307072, 0x5E8E003E0416B0B9ull},
    {"XICOR",             "X2816C",                    "BlankCheck",  1,    296203, 0x0889F2EFA8EF4E38ull},
    {"XICOR",             "X2816C",                    "Program",     1,   6941168, 0x02A3220865A88A7Dull},
    {"XICOR",             "X2816C",                    "Verify",      1,    296203, 0x3CBED26D5CBC8B78ull},
    {"XICOR",             "X2816C",                    "Read",        1,    296203, 0x3CBED26D5CBC8B78ull},
    {"XICOR",             "X2816C",                    "Erase",       1,    307072, 0xB16772CF57A6FA61ull},
    {"ATMEL",             "AT28C010",                  "BlankCheck",  1,    941704, 0xEC8208D02A9E8124ull},
    {"ATMEL",             "AT28C010",                  "Program",     1,   4330693, 0x0D7F9FFB3264EC02ull},
    {"ATMEL",             "AT28C010",                  "Verify",      1,    941710, 0xF423418521F94DAEull},
    {"ATMEL",             "AT28C010",                  "Read",        1,    941710, 0xF423418521F94DAEull},
    {"ATMEL",             "AT28C010",                  "Erase",       1,    307072, 0x4B184E9855B04BF9ull},
    {"ATMEL",             "AT28C1024",                 "BlankCheck",  1,   1021206, 0x7F7C772AD4AA7E6Cull},
    {"ATMEL",             "AT28C1024",                 "Program",     1,   3141867, 0x4159D6FC3D8C9BF2ull},
    {"ATMEL",             "AT28C1024",                 "Verify",      1,   1021212, 0x3D0678123A0C9206ull},
    {"ATMEL",             "AT28C1024",                 "Read",        1,   1021212, 0x3D0678123A0C9206ull},
    {"ATMEL",             "AT28C1024",                 "Erase",       1,    386589, 0xBEA96C064271F3C1ull},
    {"ATMEL",             "AT28LV1024",                "BlankCheck",  1,   1020342, 0x062912FF646D91D7ull},
    {"ATMEL",             "AT28LV1024",                "Program",     1,   3139275, 0x3E26EDB97F0B523Dull},
    {"ATMEL",             "AT28LV1024",                "Verify",      1,   1020348, 0x2661CE676627F919ull},
    {"ATMEL",             "AT28LV1024",                "Read",        1,   1020348, 0x2661CE676627F919ull},
    {"ATMEL",             "AT28LV1024",                "Erase",       1,    385725, 0xFF486A032861E562ull},
    {"GENERIC-ALGORITHM", "32K x8 byte-write memory",  "BlankCheck",  1,    449914, 0xA23E3573A953E84Full},
    {"GENERIC-ALGORITHM", "32K x8 byte-write memory",  "Program",     1,   1717290, 0x813E942EEE9B3053ull},
    {"GENERIC-ALGORITHM", "32K x8 byte-write memory",  "Verify",      1,    449914, 0x82B3366DFCF9F837ull},
    {"GENERIC-ALGORITHM", "32K x8 byte-write memory",  "Read",        1,    449914, 0x82B3366DFCF9F837ull},
    {"INTEL",             "28F010",                    "BlankCheck",  1,   1021338, 0x8D4BCF37F693B52Aull},
    {"INTEL",             "28F010",                    "Program",     1,   8881727, 0xA29F233FE11C7A78ull},
    {"INTEL",             "28F010",                    "Verify",      1,   1021344, 0x4CC6B2625A4C93CCull},
    {"INTEL",             "28F010",                    "Read",        1,   1021344, 0x4CC6B2625A4C93CCull},
    {"INTEL",             "28F010",                    "Erase",       1,  11716593, 0x204FA8CAD1A0E81Eull},
    {"INTEL",             "28F001BX-B",                "BlankCheck",  1,   1021332, 0x4D872375E67BBF8Cull},
    {"INTEL",             "28F001BX-B",                "Program",     1,   7706570, 0x765F98D1C9DA3C6Aull},
    {"INTEL",             "28F001BX-B",                "Verify",      1,   1021338, 0x58A7F4E260D904EAull},
    {"INTEL",             "28F001BX-B",                "Read",        1,   1021338, 0x58A7F4E260D904EAull},
    {"INTEL",             "28F001BX-B",                "Erase",       1,   2768954, 0xEF9CCCD6943C0606ull},
    {"INTEL",             "28F001BX-T",                "BlankCheck",  1,   1021332, 0x4D872375E67BBF8Cull},
    {"INTEL",             "28F001BX-T",                "Program",     1,   7706570, 0x765F98D1C9DA3C6Aull},
    {"INTEL",             "28F001BX-T",                "Verify",      1,   1021338, 0x58A7F4E260D904EAull},
    {"INTEL",             "28F001BX-T",                "Read",        1,   1021338, 0x58A7F4E260D904EAull},
    {"INTEL",             "28F001BX-T",                "Erase",       1,   2768954, 0x6E7F7DD5E57F1F83ull},
    {"AMD",               "AM28F010A",                 "BlankCheck",  1,   1021332, 0x4D872375E67BBF8Cull},
    {"AMD",               "AM28F010A",                 "Program",     1,   7706570, 0x7A7EB2FE5D22F2FAull},
    {"AMD",               "AM28F010A",                 "Verify",      1,   1021338, 0x58A7F4E260D904EAull},
    {"AMD",               "AM28F010A",                 "Read",        1,   1021338, 0x58A7F4E260D904EAull},
    {"AMD",               "AM28F010A",                 "Erase",       1,   1377920, 0x8F86F122434DD801ull},
    {"GENERIC-ALGORITHM", "128K x16 12 V Flash",       "BlankCheck",  1,   1677098, 0xEDA8E458AFF899D6ull},
    {"GENERIC-ALGORITHM", "128K x16 12 V Flash",       "Program",     1,  12054117, 0x2325257477B0DA14ull},
    {"GENERIC-ALGORITHM", "128K x16 12 V Flash",       "Verify",      1,   1677104, 0x372EE8853605E200ull},
    {"GENERIC-ALGORITHM", "128K x16 12 V Flash",       "Read",        1,   1677104, 0x372EE8853605E200ull},
    {"GENERIC-ALGORITHM", "128K x16 12 V Flash",       "Erase",       1,  15199007, 0x053748C6EEB9BE90ull},
    {"INTEL",             "28F004BX-T",                "BlankCheck",  1,   2898529, 0x48E9E50B40B12CDAull},
    {"INTEL",             "28F004BX-T",                "Program",     1,  21961152, 0x60711DD1D68D599Full},
    {"INTEL",             "28F004BX-T",                "Verify",      1,   2898535, 0x62062A186B5102CCull},
    {"INTEL",             "28F004BX-T",                "Read",        1,   2898535, 0x62062A186B5102CCull},
    {"INTEL",             "28F004BX-T",                "Erase",       1,   5227923, 0x2B5FB60DC0480BAAull},
    {"INTEL",             "28F004S5",                  "BlankCheck",  1,   2898526, 0x77EE95A6BEE6F081ull},
    {"INTEL",             "28F004S5",                  "Program",     1,  21961143, 0x88C7747BC9F652B4ull},
    {"INTEL",             "28F004S5",                  "Verify",      1,   2898532, 0xB427109AF3C6DB97ull},
    {"INTEL",             "28F004S5",                  "Read",        1,   2898532, 0xB427109AF3C6DB97ull},
    {"INTEL",             "28F004S5",                  "Erase",       1,   5935111, 0x72067C627A80C1E9ull},
    {"SHARP",             "LH28F004SA",                "BlankCheck",  1,   2898538, 0x6BDC96C44CB0A622ull},
    {"SHARP",             "LH28F004SA",                "Program",     1,  22062182, 0x3BEC18C329921711ull},
    {"SHARP",             "LH28F004SA",                "Verify",      1,   2898544, 0x381629D21CFB5914ull},
    {"SHARP",             "LH28F004SA",                "Read",        1,   2898544, 0x381629D21CFB5914ull},
    {"SHARP",             "LH28F004SA",                "Erase",       1,   3409360, 0x80F34E973EA0A65Cull},
    {"SHARP",             "LH28F400SU",                "BlankCheck",  1,   2992064, 0xD4C8880438618A1Full},
    {"SHARP",             "LH28F400SU",                "Program",     1,  13375387, 0x9196B03AF9A6AB87ull},
    {"SHARP",             "LH28F400SU",                "Verify",      1,   2992070, 0xA82FD70D5AB984E1ull},
    {"SHARP",             "LH28F400SU",                "Read",        1,   2992070, 0xA82FD70D5AB984E1ull},
    {"SHARP",             "LH28F400SU",                "Erase",       1,   4407292, 0x56E300C061E41100ull},
    {"INTEL",             "28F400B3-B",                "BlankCheck",  1,   2899112, 0x3AA5BB37BCEB99F3ull},
    {"INTEL",             "28F400B3-B",                "Program",     1,  17298805, 0xCB2514C70F669FB2ull},
    {"INTEL",             "28F400B3-B",                "Verify",      1,   2899118, 0x9B50B60A99A040F9ull},
    {"INTEL",             "28F400B3-B",                "Read",        1,   2899118, 0x9B50B60A99A040F9ull},
    {"INTEL",             "28F400B3-B",                "Erase",       1,  12402090, 0x05AB73C761F093EFull},
    {"GENERIC-ALGORITHM", "512K x16 block Flash",      "BlankCheck",  1,   5618722, 0x988746744B219A0Dull},
    {"GENERIC-ALGORITHM", "512K x16 block Flash",      "Program",     1,  34370071, 0xD17B465FDD8D66DFull},
    {"GENERIC-ALGORITHM", "512K x16 block Flash",      "Verify",      1,   5618728, 0xD3F1DDB2AD2CAAB7ull},
    {"GENERIC-ALGORITHM", "512K x16 block Flash",      "Read",        1,   5618728, 0xD3F1DDB2AD2CAAB7ull},
    {"GENERIC-ALGORITHM", "512K x16 block Flash",      "Erase",       1,  14915425, 0x4F10E74564BB2FD3ull},
    {"AMD",               "AM29F040",                  "BlankCheck",  1,   2893051, 0xF7AA89144D224BECull},
    {"AMD",               "AM29F040",                  "Program",     1,  26642663, 0x25BD53AC1E871F52ull},
    {"AMD",               "AM29F040",                  "Verify",      1,   2893057, 0xCA7B3711B6A47802ull},
    {"AMD",               "AM29F040",                  "Read",        1,   2893057, 0xCA7B3711B6A47802ull},
    {"AMD",               "AM29F040",                  "Erase",       1,   4311142, 0x58B9470BED1B7CB1ull},
    {"AMD",               "AM29F400 x8",               "BlankCheck",  1,   2889984, 0xA1106D54C99A0017ull},
    {"AMD",               "AM29F400 x8",               "Program",     1,  26633472, 0xBED7C9227E00AFA2ull},
    {"AMD",               "AM29F400 x8",               "Verify",      1,   2889990, 0x4E65947F715566B5ull},
    {"AMD",               "AM29F400 x8",               "Read",        1,   2889990, 0x4E65947F715566B5ull},
    {"AMD",               "AM29F400 x8",               "Erase",       1,   4308042, 0x7B1C5D3AC461406Aull},
    {"GENERIC-ALGORITHM", "128K x8 partition Flash",   "BlankCheck",  1,   1021708, 0x4A749EDD95D288F1ull},
    {"GENERIC-ALGORITHM", "128K x8 partition Flash",   "Program",     1,   3267321, 0x775A1DA37711CB7Cull},
    {"GENERIC-ALGORITHM", "128K x8 partition Flash",   "Verify",      1,   1021714, 0xDDE13FABFF2C0167ull},
    {"GENERIC-ALGORITHM", "128K x8 partition Flash",   "Read",        1,   1021714, 0xDDE13FABFF2C0167ull},
    {"GENERIC-ALGORITHM", "128K x16 partition Flash",  "BlankCheck",  1,   1677471, 0xE5F141E86F60406Cull},
    {"GENERIC-ALGORITHM", "128K x16 partition Flash",  "Program",     1,   4975209, 0xAEF3382B3708330Full},
    {"GENERIC-ALGORITHM", "128K x16 partition Flash",  "Verify",      1,   1677477, 0x5A8C458358F17582ull},
    {"GENERIC-ALGORITHM", "128K x16 partition Flash",  "Read",        1,   1677477, 0x5A8C458358F17582ull},
    {"XICOR",             "X24C01",                    "BlankCheck",  1,    273134, 0x012BA65A44CB89DEull},
    {"XICOR",             "X24C01",                    "Program",     1,    851412, 0xD75D052444B3D10Dull},
    {"XICOR",             "X24C01",                    "Verify",      1,    273134, 0x0A9996835BB68C26ull},
    {"XICOR",             "X24C01",                    "Read",        1,    273134, 0x0A9996835BB68C26ull},
    {"MICROCHIP",         "24C02",                     "BlankCheck",  1,    279882, 0x91C1AB6C19524C45ull},
    {"MICROCHIP",         "24C02",                     "Program",     1,    871196, 0x117502D109734AA3ull},
    {"MICROCHIP",         "24C02",                     "Verify",      1,    279882, 0xDE1C8645466CC4B5ull},
    {"MICROCHIP",         "24C02",                     "Read",        1,    279882, 0xDE1C8645466CC4B5ull},
    {"MICROCHIP",         "24C16",                     "BlankCheck",  1,    374079, 0xF4F1DC46E8431C31ull},
    {"MICROCHIP",         "24C16",                     "Program",     1,   2197382, 0xBFE4A9319DA106A3ull},
    {"MICROCHIP",         "24C16",                     "Verify",      1,    374079, 0x038C9115BBA181E1ull},
    {"MICROCHIP",         "24C16",                     "Read",        1,    374079, 0x038C9115BBA181E1ull},
    {"MICROCHIP",         "24C64",                     "BlankCheck",  1,    692825, 0xED407BADCF8AC2D8ull},
    {"MICROCHIP",         "24C64",                     "Program",     1,   4508224, 0xA5B257C3B4B58098ull},
    {"MICROCHIP",         "24C64",                     "Verify",      1,    692825, 0x8F1DD69B15B436F0ull},
    {"MICROCHIP",         "24C64",                     "Read",        1,    692825, 0x8F1DD69B15B436F0ull},
    {"XICOR",             "X24645",                    "BlankCheck",  1,    694203, 0x2E14B38072199AF7ull},
    {"XICOR",             "X24645",                    "Program",     1,   2596587, 0xD5B6436F347EE262ull},
    {"XICOR",             "X24645",                    "Verify",      1,    694203, 0x252584A85E8B80A7ull},
    {"XICOR",             "X24645",                    "Read",        1,    694203, 0x252584A85E8B80A7ull},
    {"XICOR",             "X24165",                    "BlankCheck",  1,    380628, 0x6A4CEFD584A973FCull},
    {"XICOR",             "X24165",                    "Program",     1,   1231976, 0xED6B23618CEEF15Full},
    {"XICOR",             "X24165",                    "Verify",      1,    380628, 0x98F63E6128459524ull},
    {"XICOR",             "X24165",                    "Read",        1,    380628, 0x98F63E6128459524ull},
    {"XICOR",             "X24F016",                   "BlankCheck",  1,    373118, 0xB4C876EE7A2808A8ull},
    {"XICOR",             "X24F016",                   "Program",     1,   2195715, 0xE716E5BFB304FCF4ull},
    {"XICOR",             "X24F016",                   "Verify",      1,    373118, 0xFE0FB0C661820340ull},
    {"XICOR",             "X24F016",                   "Read",        1,    373118, 0xFE0FB0C661820340ull},
    {"XICOR",             "X24F008",                   "BlankCheck",  1,    319840, 0xBE8514F3337D26E0ull},
    {"XICOR",             "X24F008",                   "Program",     1,   1337351, 0x5D16E6B3A8CC7BD5ull},
    {"XICOR",             "X24F008",                   "Verify",      1,    319840, 0x89E778F30D3511B0ull},
    {"XICOR",             "X24F008",                   "Read",        1,    319840, 0x89E778F30D3511B0ull},
    {"XICOR",             "X24F064",                   "BlankCheck",  1,    692825, 0x9977D65E14C3CCC0ull},
    {"XICOR",             "X24F064",                   "Program",     1,   4508557, 0x6A4CB31F688AA51Full},
    {"XICOR",             "X24F064",                   "Verify",      1,    692825, 0x7A342E0F70FD2928ull},
    {"XICOR",             "X24F064",                   "Read",        1,    692825, 0x7A342E0F70FD2928ull},
    {"ATMEL",             "AT17C128",                  "BlankCheck",  1,   1225919, 0x012D891398660E3Bull},
    {"ATMEL",             "AT17C128",                  "Program",     1,   6327813, 0x778EF9FD4B077C56ull},
    {"ATMEL",             "AT17C128",                  "Verify",      1,   1225919, 0x1CBC726116F498F3ull},
    {"ATMEL",             "AT17C128",                  "Read",        1,   1225919, 0x1CBC726116F498F3ull},
    {"ATMEL",             "AT17C512",                  "BlankCheck",  1,   3783091, 0xEB94EC06C64FCBF3ull},
    {"ATMEL",             "AT17C512",                  "Program",     1,  17196723, 0x281CA45C9F607F8Bull},
    {"ATMEL",             "AT17C512",                  "Verify",      1,   3783097, 0xA9160BB2044435C1ull},
    {"ATMEL",             "AT17C512",                  "Read",        1,   3783097, 0xA9160BB2044435C1ull},
    {"ATMEL",             "AT17C65",                   "BlankCheck",  1,    799743, 0x10B77B451C348D03ull},
    {"ATMEL",             "AT17C65",                   "Program",     1,   3563717, 0x0B7A1BB35E520388ull},
    {"ATMEL",             "AT17C65",                   "Verify",      1,    799743, 0x7BC76E5C8D103B33ull},
    {"ATMEL",             "AT17C65",                   "Read",        1,    799743, 0x7BC76E5C8D103B33ull},
    {"MICROCHIP",         "25C040",                    "BlankCheck",  1,    379232, 0x970CFA66142960C7ull},
    {"MICROCHIP",         "25C040",                    "Program",     1,    947606, 0x348D1E3E3E017F3Eull},
    {"MICROCHIP",         "25C040",                    "Verify",      1,    379232, 0x5C10FB803711207Full},
    {"MICROCHIP",         "25C040",                    "Read",        1,    379232, 0x5C10FB803711207Full},
    {"MICROCHIP",         "25C640",                    "BlankCheck",  1,    572108, 0x2A51B39F568F0AC7ull},
    {"MICROCHIP",         "25C640",                    "Program",     1,   2432976, 0x236350915E30C291ull},
    {"MICROCHIP",         "25C640",                    "Verify",      1,    572108, 0x42F77306CB039A5Full},
    {"MICROCHIP",         "25C640",                    "Read",        1,    572108, 0x42F77306CB039A5Full},
    {"XICOR",             "X25F004",                   "BlankCheck",  1,    379232, 0x970CFA66142960C7ull},
    {"XICOR",             "X25F004",                   "Program",     1,    946774, 0x080F8204E357FFE2ull},
    {"XICOR",             "X25F004",                   "Verify",      1,    379232, 0x5C10FB803711207Full},
    {"XICOR",             "X25F004",                   "Read",        1,    379232, 0x5C10FB803711207Full},
    {"MICROCHIP",         "25C320",                    "BlankCheck",  1,    469008, 0xD052187218F818BFull},
    {"MICROCHIP",         "25C320",                    "Program",     1,   1601622, 0x385C18AF2D4836DEull},
    {"MICROCHIP",         "25C320",                    "Verify",      1,    469008, 0x7233313DD2EAE4B7ull},
    {"MICROCHIP",         "25C320",                    "Read",        1,    469008, 0x7233313DD2EAE4B7ull},
    {"MICROCHIP",         "25C160",                    "BlankCheck",  1,    421880, 0xE856367D48C196D3ull},
    {"MICROCHIP",         "25C160",                    "Program",     1,   1714468, 0x0A32636485F868F0ull},
    {"MICROCHIP",         "25C160",                    "Verify",      1,    421880, 0xBF7C2579C37B2433ull},
    {"MICROCHIP",         "25C160",                    "Read",        1,    421880, 0xBF7C2579C37B2433ull},
    {"GENERIC-ALGORITHM", "128K x8 byte Flash AAAAh",  "BlankCheck",  1,   1023751, 0x9817F96D6E328143ull},
    {"GENERIC-ALGORITHM", "128K x8 byte Flash AAAAh",  "Program",     1,   8758378, 0xDFBFF48B5750217Aull},
    {"GENERIC-ALGORITHM", "128K x8 byte Flash AAAAh",  "Verify",      1,   1023757, 0xA67F712D7C6570F5ull},
    {"GENERIC-ALGORITHM", "128K x8 byte Flash AAAAh",  "Read",        1,   1023757, 0xA67F712D7C6570F5ull},
    {"GENERIC-ALGORITHM", "128K x8 byte Flash AAAAh",  "Erase",       1,   2388572, 0xE71AB02C1F8C02F9ull},
    {"GENERIC-ALGORITHM", "128K x8 page Flash AAAAh",  "BlankCheck",  1,   1023751, 0x9817F96D6E328143ull},
    {"GENERIC-ALGORITHM", "128K x8 page Flash AAAAh",  "Program",     1,   4964918, 0xA2C0A74326F073B6ull},
    {"GENERIC-ALGORITHM", "128K x8 page Flash AAAAh",  "Verify",      1,   1023757, 0xA67F712D7C6570F5ull},
    {"GENERIC-ALGORITHM", "128K x8 page Flash AAAAh",  "Read",        1,   1023757, 0xA67F712D7C6570F5ull},
    {"GENERIC-ALGORITHM", "128K x8 page Flash AAAAh",  "Erase",       1,   1883394, 0x9C5655BF8EC98E8Eull},
    {"GENERIC-ALGORITHM", "128K x8 page Flash 5555h",  "BlankCheck",  1,    922740, 0xAB8BE50CB40C2F89ull},
    {"GENERIC-ALGORITHM", "128K x8 page Flash 5555h",  "Program",     1,   4661877, 0x3535541D45F16A68ull},
    {"GENERIC-ALGORITHM", "128K x8 page Flash 5555h",  "Verify",      1,    922746, 0x8264DB66FE4550FFull},
    {"GENERIC-ALGORITHM", "128K x8 page Flash 5555h",  "Read",        1,    922746, 0x8264DB66FE4550FFull},
    {"GENERIC-ALGORITHM", "128K x8 page Flash 5555h",  "Erase",       1,   1782386, 0x3DDCDF2D6EAEA009ull},
    {"GENERIC-ALGORITHM", "128K x8 Flash 12 V erase",  "BlankCheck",  1,    922740, 0xAB8BE50CB40C2F89ull},
    {"GENERIC-ALGORITHM", "128K x8 Flash 12 V erase",  "Program",     1,   8455337, 0x5A36B334CD3D65FCull},
    {"GENERIC-ALGORITHM", "128K x8 Flash 12 V erase",  "Verify",      1,    922746, 0x8264DB66FE4550FFull},
    {"GENERIC-ALGORITHM", "128K x8 Flash 12 V erase",  "Read",        1,    922746, 0x8264DB66FE4550FFull},
    {"GENERIC-ALGORITHM", "128K x8 Flash 12 V erase",  "Erase",       1,   3297827, 0xAEADDFBE7DD956F0ull},
    {"WINBOND",           "W49F002B",                  "BlankCheck",  1,   1677454, 0x8F51DF4DACE5CB8Aull},
    {"WINBOND",           "W49F002B",                  "Program",     1,  15944032, 0xEB9A5F5BDE620245ull},
    {"WINBOND",           "W49F002B",                  "Verify",      1,   1677460, 0xD77285120E64C02Cull},
    {"WINBOND",           "W49F002B",                  "Read",        1,   1677460, 0xD77285120E64C02Cull},
    {"WINBOND",           "W49F002B",                  "Erase",       1,   2386645, 0x281468B1E8777F2Bull},
    {"SST",               "28SF040",                   "BlankCheck",  1,   1677454, 0x8F51DF4DACE5CB8Aull},
    {"SST",               "28SF040",                   "Program",     1,  14377351, 0x66E5B4D2DCCAD02Cull},
    {"SST",               "28SF040",                   "Verify",      1,   1677460, 0xD77285120E64C02Cull},
    {"SST",               "28SF040",                   "Read",        1,   1677460, 0xD77285120E64C02Cull},
    {"SST",               "28SF040",                   "Erase",       1,   2386777, 0xDA1E76826FC713A3ull},
    {"SST",               "28SF040 unprotected",       "BlankCheck",  1,   1677454, 0x8F51DF4DACE5CB8Aull},
    {"SST",               "28SF040 unprotected",       "Program",     1,  14377267, 0x96886B2158AEC639ull},
    {"SST",               "28SF040 unprotected",       "Verify",      1,   1677460, 0xD77285120E64C02Cull},
    {"SST",               "28SF040 unprotected",       "Read",        1,   1677460, 0xD77285120E64C02Cull},
    {"SST",               "28SF040 unprotected",       "Erase",       1,   2386693, 0xED0AC1F1823612C2ull},
    {"WINBOND",           "W49F102",                   "BlankCheck",  1,   1677480, 0x12541B3306330980ull},
    {"WINBOND",           "W49F102",                   "Program",     1,   9958162, 0x5CCD12548B1909C7ull},
    {"WINBOND",           "W49F102",                   "Verify",      1,   1677486, 0xAA555730CD098B16ull},
    {"WINBOND",           "W49F102",                   "Read",        1,   1677486, 0xAA555730CD098B16ull},
    {"WINBOND",           "W49F102",                   "Erase",       1,   2386777, 0x40AE845EF8E015CEull},
    {"ATMEL",             "AT29C010A",                 "BlankCheck",  1,    941721, 0x689E1466985167A2ull},
    {"ATMEL",             "AT29C010A",                 "Program",     1,   5430005, 0xAB97049D331BB57Aull},
    {"ATMEL",             "AT29C010A",                 "Verify",      1,    941727, 0x9E9ED6D4AD6CF70Cull},
    {"ATMEL",             "AT29C010A",                 "Read",        1,    941727, 0x9E9ED6D4AD6CF70Cull},
    {"ATMEL",             "AT29C010A",                 "Erase",       1,   1287731, 0xB3576CC55B68F7EDull},
    {"XICOR",             "X68C64",                    "BlankCheck",  1,    504857, 0xDCCDA90A9CCA8A89ull},
    {"XICOR",             "X68C64",                    "Program",     1,   2072437, 0xE5A435EE7DFA9685ull},
    {"XICOR",             "X68C64",                    "Verify",      1,    504857, 0x08ACFE4A53FF9281ull},
    {"XICOR",             "X68C64",                    "Read",        1,    504857, 0x08ACFE4A53FF9281ull},
    {"XICOR",             "X68C64 (8)",                "BlankCheck",  1,    504857, 0x60BCB420A176CE0Dull},
    {"XICOR",             "X68C64 (8)",                "Program",     1,   2070901, 0x616FA30EAF40BEBDull},
    {"XICOR",             "X68C64 (8)",                "Verify",      1,    504857, 0x962ACA6B80CF0155ull},
    {"XICOR",             "X68C64 (8)",                "Read",        1,    504857, 0x962ACA6B80CF0155ull},
    {"AMD",               "PALCE16V8",                 "BlankCheck",  1,    413824, 0x9AA569394691FBD2ull},
    {"AMD",               "PALCE16V8",                 "Program",     1,   2856596, 0xD33CC5376E5421E0ull},
    {"AMD",               "PALCE16V8",                 "Verify",      1,    413824, 0x8815FDA9C7FD863Aull},
    {"AMD",               "PALCE16V8",                 "Read",        1,    413824, 0x8815FDA9C7FD863Aull},
    {"AMD",               "PALCE16V8",                 "Erase",       1,    477913, 0xB26E0B7B01D2F1CCull},
    {"AMD",               "PALCE16V8",                 "Secure",      1,    428759, 0x4CD9C668D385CCB9ull},
    {"AMD",               "PALCE20V8",                 "BlankCheck",  1,    420867, 0xAEF1C7326C564128ull},
    {"AMD",               "PALCE20V8",                 "Program",     1,   3283211, 0xB576B712FA045EB6ull},
    {"AMD",               "PALCE20V8",                 "Verify",      1,    420867, 0xB1D43C05BD9CD4D0ull},
    {"AMD",               "PALCE20V8",                 "Read",        1,    420867, 0xB1D43C05BD9CD4D0ull},
    {"AMD",               "PALCE20V8",                 "Erase",       1,    477027, 0x61F05F9D9BE9F190ull},
    {"AMD",               "PALCE20V8",                 "Secure",      1,    427873, 0xCFF0B4C181CA6619ull},
    {"LATTICE",           "GAL16V8",                   "BlankCheck",  1,    296301, 0x4A0DDD80FF8D6508ull},
    {"LATTICE",           "GAL16V8",                   "Program",     1,    935842, 0xDB803311E71ACB36ull},
    {"LATTICE",           "GAL16V8",                   "Verify",      1,    296301, 0x6F653291A26FF450ull},
    {"LATTICE",           "GAL16V8",                   "Read",        1,    296301, 0x6F653291A26FF450ull},
    {"LATTICE",           "GAL16V8",                   "Erase",       1,    396600, 0x91F622BECEF9EE55ull},
    {"LATTICE",           "GAL16V8",                   "Secure",      1,    276600, 0x6F22930B6556BCF1ull},
    {"LATTICE",           "GAL20V8",                   "BlankCheck",  1,    303470, 0x94F92D2ABAF56BEEull},
    {"LATTICE",           "GAL20V8",                   "Program",     1,   1043852, 0x016F58DF30F07137ull},
    {"LATTICE",           "GAL20V8",                   "Verify",      1,    303470, 0x60CEA041597F8776ull},
    {"LATTICE",           "GAL20V8",                   "Read",        1,    303470, 0x60CEA041597F8776ull},
    {"LATTICE",           "GAL20V8",                   "Erase",       1,    396601, 0xACF4167E9BA8BD7Aull},
    {"LATTICE",           "GAL20V8",                   "Secure",      1,    276601, 0xC4A7A46213A89CA6ull},
    {"LATTICE",           "GAL18V10",                  "BlankCheck",  1,    318400, 0x04FC06F358A6D2FCull},
    {"LATTICE",           "GAL18V10",                  "Program",     1,   2198416, 0xAD7D61D3B2ED0E2Full},
    {"LATTICE",           "GAL18V10",                  "Verify",      1,    318400, 0x6A2AC084226AA814ull},
    {"LATTICE",           "GAL18V10",                  "Read",        1,    318400, 0x6A2AC084226AA814ull},
    {"LATTICE",           "GAL18V10",                  "Erase",       1,    366914, 0xD9851FA323AE54C3ull},
    {"LATTICE",           "GAL18V10",                  "Secure",      1,    306953, 0x9A9BDB178CE9FB60ull},
    {"LATTICE",           "GAL20RA10",                 "BlankCheck",  1,    314714, 0x371F12BF98D3D250ull},
    {"LATTICE",           "GAL20RA10",                 "Program",     1,   2351153, 0xFC9C2227088BED6Full},
    {"LATTICE",           "GAL20RA10",                 "Verify",      1,    314714, 0x6828D9936E3A6AB0ull},
    {"LATTICE",           "GAL20RA10",                 "Read",        1,    314714, 0x6828D9936E3A6AB0ull},
    {"LATTICE",           "GAL20RA10",                 "Erase",       1,    366897, 0xC0EC7F1F8266D7E7ull},
    {"LATTICE",           "GAL20RA10",                 "Secure",      1,    306948, 0xB3154E8B3FB42736ull},
    {"LATTICE",           "GAL22V10",                  "BlankCheck",  1,    352160, 0xDECD890D779038BFull},
    {"LATTICE",           "GAL22V10",                  "Program",     1,   2631838, 0x2EF0BBE391743BDFull},
    {"LATTICE",           "GAL22V10",                  "Verify",      1,    352160, 0x6611541F73C072C7ull},
    {"LATTICE",           "GAL22V10",                  "Read",        1,    352160, 0x6611541F73C072C7ull},
    {"LATTICE",           "GAL22V10",                  "Erase",       1,    366822, 0x1687D8C5DE4B758Dull},
    {"LATTICE",           "GAL22V10",                  "Secure",      1,    306885, 0x96FCEBA37202A3F7ull},
    {"LATTICE",           "GAL6001",                   "BlankCheck",  1,    674958, 0x6AF91EBA7ECF8785ull},
    {"LATTICE",           "GAL6001",                   "Program",     1,   3351808, 0xC4B285DD52011121ull},
    {"LATTICE",           "GAL6001",                   "Verify",      1,    674958, 0xEDBBE1E101625085ull},
    {"LATTICE",           "GAL6001",                   "Read",        1,    674958, 0xEDBBE1E101625085ull},
    {"LATTICE",           "GAL6001",                   "Erase",       1,    489780, 0x76C56B457B1CF45Aull},
    {"LATTICE",           "GAL6001",                   "Secure",      1,    328097, 0xF5F8E860CF33F9AEull},
    {"LATTICE",           "GAL20XV10",                 "BlankCheck",  1,    291101, 0xADC02C75F6FD3747ull},
    {"LATTICE",           "GAL20XV10",                 "Program",     1,   2278839, 0x592536EF8492B8D7ull},
    {"LATTICE",           "GAL20XV10",                 "Verify",      1,    291101, 0x2F02DD476C3B66A7ull},
    {"LATTICE",           "GAL20XV10",                 "Read",        1,    291101, 0x2F02DD476C3B66A7ull},
    {"LATTICE",           "GAL20XV10",                 "Erase",       1,    366325, 0xD73D9B1592F67CAAull},
    {"LATTICE",           "GAL20XV10",                 "Secure",      1,    306388, 0x2B8052434421B4B8ull},
    {"LATTICE",           "GAL26CV12",                 "BlankCheck",  1,    360489, 0x150FBBF9534B63E2ull},
    {"LATTICE",           "GAL26CV12",                 "Program",     1,   2986219, 0x016A9BB29BC1FD21ull},
    {"LATTICE",           "GAL26CV12",                 "Verify",      1,    360489, 0xA0BC5866B6C36BFAull},
    {"LATTICE",           "GAL26CV12",                 "Read",        1,    360489, 0xA0BC5866B6C36BFAull},
    {"LATTICE",           "GAL26CV12",                 "Erase",       1,    367473, 0x2879294C3449CFA6ull},
    {"LATTICE",           "GAL26CV12",                 "Secure",      1,    307536, 0x040B4040AAA4F890ull},
    {"ATMEL",             "ATF20RA10",                 "BlankCheck",  1,    321001, 0x06B94DBB718156CCull},
    {"ATMEL",             "ATF20RA10",                 "Program",     1,   2758909, 0x93E3E0383D1B48FCull},
    {"ATMEL",             "ATF20RA10",                 "Verify",      1,    316033, 0x5AE7AC0253A77AA4ull},
    {"ATMEL",             "ATF20RA10",                 "Read",        1,    316033, 0x5AE7AC0253A77AA4ull},
    {"ATMEL",             "ATF20RA10",                 "Erase",       1,    315699, 0x3C79BABCEFF39008ull},
    {"ATMEL",             "ATF20RA10",                 "Secure",      1,    315693, 0xF488D9D0131F1244ull},
    {"AMD",               "PALCE22V10",                "BlankCheck",  1,    470272, 0xB3F0D20A44AF4EC9ull},
    {"AMD",               "PALCE22V10",                "Program",     1,   3422014, 0x1ACAF697D0F5CC63ull},
    {"AMD",               "PALCE22V10",                "Verify",      1,    470272, 0x554436DE6323B1D1ull},
    {"AMD",               "PALCE22V10",                "Read",        1,    470272, 0x554436DE6323B1D1ull},
    {"AMD",               "PALCE22V10",                "Erase",       1,    531749, 0x488976C395BF32BBull},
    {"AMD",               "PALCE22V10",                "Secure",      1,    430357, 0xD3963F71F193C606ull},
    {"AMD",               "PALCE20RA10",               "BlankCheck",  1,    427965, 0x91835FAF14EF64F0ull},
    {"AMD",               "PALCE20RA10",               "Program",     1,   3048679, 0x722498872FA25286ull},
    {"AMD",               "PALCE20RA10",               "Verify",      1,    427965, 0x282D6E920B1FC030ull},
    {"AMD",               "PALCE20RA10",               "Read",        1,    427965, 0x282D6E920B1FC030ull},
    {"AMD",               "PALCE20RA10",               "Erase",       1,    481258, 0x0E001D24D522AA56ull},
    {"AMD",               "PALCE20RA10",               "Secure",      1,    430269, 0x31B5B485794716B8ull},
    {"AMD",               "PALCE26V12",                "BlankCheck",  1,    393602, 0xF164BBC12426CFE7ull},
    {"AMD",               "PALCE26V12",                "Program",     1,   3700664, 0x9A57A3A905F57847ull},
    {"AMD",               "PALCE26V12",                "Verify",      1,    393602, 0xF83A3AE70DF8ED7Full},
    {"AMD",               "PALCE26V12",                "Read",        1,    393602, 0xF83A3AE70DF8ED7Full},
    {"AMD",               "PALCE26V12",                "Erase",       1,   1677509, 0x07282453BF1A911Aull},
    {"AMD",               "PALCE26V12",                "Secure",      1,    321445, 0xBF0D4C98B3438E09ull},
    {"GENERIC-ALGORITHM", "46-row PLD, FCh signature", "BlankCheck",  1,    366926, 0x40FAEE690457C105ull},
    {"GENERIC-ALGORITHM", "46-row PLD, FCh signature", "Program",     1,   5417154, 0x127A0305067F4E5Bull},
    {"GENERIC-ALGORITHM", "46-row PLD, FCh signature", "Verify",      1,    366926, 0x606350ABA5CAFFC5ull},
    {"GENERIC-ALGORITHM", "46-row PLD, FCh signature", "Read",        1,    366926, 0x606350ABA5CAFFC5ull},
    {"GENERIC-ALGORITHM", "46-row PLD, FCh signature", "Erase",       1,    369639, 0x083D920E759A937Dull},
    {"GENERIC-ALGORITHM", "46-row PLD, FCh signature", "Secure",      1,    369645, 0xD930E4E9AE5BB858ull},
    {"ATMEL",             "ATF16V8CZ",                 "BlankCheck",  1,    296298, 0x63D61B9FED895EA8ull},
    {"ATMEL",             "ATF16V8CZ",                 "Program",     1,   1296174, 0x3209AEAE7C9A49C2ull},
    {"ATMEL",             "ATF16V8CZ",                 "Verify",      1,    296298, 0xFC5B32C25B105F40ull},
    {"ATMEL",             "ATF16V8CZ",                 "Read",        1,    296298, 0xFC5B32C25B105F40ull},
    {"ATMEL",             "ATF16V8CZ",                 "Erase",       1,   1045763, 0x1A87FA03F0C737E8ull},
    {"ATMEL",             "ATF16V8CZ",                 "Secure",      1,    286384, 0x3B01F707B9A9B309ull},
    {"ATMEL",             "ATF16V8",                   "BlankCheck",  1,    296091, 0x17AA5EAB474FC2E1ull},
    {"ATMEL",             "ATF16V8",                   "Program",     1,    934982, 0xC0BC4CE6C91A0722ull},
    {"ATMEL",             "ATF16V8",                   "Verify",      1,    296091, 0x6761664CB343B1D9ull},
    {"ATMEL",             "ATF16V8",                   "Read",        1,    296091, 0x6761664CB343B1D9ull},
    {"ATMEL",             "ATF16V8",                   "Erase",       1,    596687, 0xC7F7D9CDDC5AF580ull},
    {"ATMEL",             "ATF16V8",                   "Secure",      1,    276381, 0xC5237D894DF9CABBull},
    {"ATMEL",             "ATF20V8B",                  "BlankCheck",  1,    303340, 0xC08F4AD8B11AABC1ull},
    {"ATMEL",             "ATF20V8B",                  "Program",     1,   1043184, 0xE6691400E1FCF2DDull},
    {"ATMEL",             "ATF20V8B",                  "Verify",      1,    303340, 0x3C50279B365DA6E1ull},
    {"ATMEL",             "ATF20V8B",                  "Read",        1,    303340, 0x3C50279B365DA6E1ull},
    {"ATMEL",             "ATF20V8B",                  "Erase",       1,    638464, 0xF35FEDD548641C18ull},
    {"ATMEL",             "ATF20V8B",                  "Secure",      1,    276462, 0x0D8BBB63878A2B4Full},
    {"ATMEL",             "ATF22V10B",                 "BlankCheck",  1,    352647, 0x7F50ED99C317C72Cull},
    {"ATMEL",             "ATF22V10B",                 "Program",     1,   1223671, 0x4168EB67EB2A303Eull},
    {"ATMEL",             "ATF22V10B",                 "Verify",      1,    352647, 0x4CF3F63426E94C9Cull},
    {"ATMEL",             "ATF22V10B",                 "Read",        1,    352647, 0x4CF3F63426E94C9Cull},
    {"ATMEL",             "ATF22V10B",                 "Erase",       1,    718869, 0xEBACC36C6A5B6478ull},
    {"ATMEL",             "ATF22V10B",                 "Secure",      1,    277540, 0x0B4064EFB3CF1115ull},
    {"ATMEL",             "ATF1500",                   "BlankCheck",  1,    656768, 0x1F9F632E69CEC46Aull},
    {"ATMEL",             "ATF1500",                   "Program",     1,   2470975, 0xF088A4578D9DF574ull},
    {"ATMEL",             "ATF1500",                   "Verify",      1,    656768, 0xF2ACA75137072C2Aull},
    {"ATMEL",             "ATF1500",                   "Read",        1,    656768, 0xF2ACA75137072C2Aull},
    {"ATMEL",             "ATF1500",                   "Erase",       1,   1046135, 0xBC9D97C1096A1B94ull},
    {"ATMEL",             "ATF1500",                   "Secure",      1,    276824, 0x1B53599BBD1F476Cull},
    {"GENERIC-ALGORITHM", "CYCLE PLD 16V8",            "BlankCheck",  1,    325363, 0x7E371C8811FEF0BBull},
    {"GENERIC-ALGORITHM", "CYCLE PLD 16V8",            "Erase",       1,   1325253, 0x088E2CE53E5420CAull},
    {"GENERIC-ALGORITHM", "CYCLE PLD 16V8",            "Program",     1,   1474112, 0x3403B5F24EA0CC7Bull},
    {"GENERIC-ALGORITHM", "CYCLE PLD 16V8",            "Read",        1,    325363, 0xF2FA8F7734517E83ull},
    {"GENERIC-ALGORITHM", "CYCLE PLD 16V8",            "Secure",      1,    270835, 0xB8A87910FEAFDFEEull},
    {"GENERIC-ALGORITHM", "CYCLE PLD 16V8",            "Verify",      1,    325363, 0xF2FA8F7734517E83ull},
    {"GENERIC-ALGORITHM", "CYCLE PLD 20V8",            "BlankCheck",  1,    338803, 0x0FD909EC8CA87044ull},
    {"GENERIC-ALGORITHM", "CYCLE PLD 20V8",            "Erase",       1,   1325474, 0x8B53A6088C9E0C65ull},
    {"GENERIC-ALGORITHM", "CYCLE PLD 20V8",            "Program",     1,   1705009, 0xF0AD8AFA6CE92A78ull},
    {"GENERIC-ALGORITHM", "CYCLE PLD 20V8",            "Read",        1,    338803, 0x2423D091BCC0AC94ull},
    {"GENERIC-ALGORITHM", "CYCLE PLD 20V8",            "Secure",      1,    271053, 0xAFCC59C5D283CA3Full},
    {"GENERIC-ALGORITHM", "CYCLE PLD 20V8",            "Verify",      1,    338803, 0x2423D091BCC0AC94ull},
    {"GENERIC-ALGORITHM", "CYCLE PLD 22V10",           "BlankCheck",  1,    483535, 0x755129DC7A688D82ull},
    {"GENERIC-ALGORITHM", "CYCLE PLD 22V10",           "Erase",       1,   1397443, 0x737F4291ACF9C739ull},
    {"GENERIC-ALGORITHM", "CYCLE PLD 22V10",           "Program",     1,   3613536, 0x204BA1D5762D0636ull},
    {"GENERIC-ALGORITHM", "CYCLE PLD 22V10",           "Read",        1,    483535, 0x74DCB98ECC8F7702ull},
    {"GENERIC-ALGORITHM", "CYCLE PLD 22V10",           "Secure",      1,    277054, 0xBED5A0C2E373D7C1ull},
    {"GENERIC-ALGORITHM", "CYCLE PLD 22V10",           "Verify",      1,    483535, 0x74DCB98ECC8F7702ull},
    {"GENERIC-ALGORITHM", "EE PLD 200",                "BlankCheck",  1,    289344, 0x46BFCA463A260D34ull},
    {"GENERIC-ALGORITHM", "EE PLD 200",                "Erase",       1,    481937, 0x9B526E8EAB4862C0ull},
    {"GENERIC-ALGORITHM", "EE PLD 200",                "Program",     1,   4764470, 0xE3341C996E8FBD52ull},
    {"GENERIC-ALGORITHM", "EE PLD 200",                "Read",        1,    289344, 0xECD86B3F6EA28DACull},
    {"GENERIC-ALGORITHM", "EE PLD 200",                "Secure",      1,    566849, 0x234031798F0B46A8ull},
    {"GENERIC-ALGORITHM", "EE PLD 200",                "Verify",      1,    289344, 0xECD86B3F6EA28DACull},
    {"GENERIC-ALGORITHM", "EE PLD 201",                "BlankCheck",  1,    283924, 0x5D4075CAEF0DFC3Bull},
    {"GENERIC-ALGORITHM", "EE PLD 201",                "Erase",       1,    477563, 0xED3731955CAA8538ull},
    {"GENERIC-ALGORITHM", "EE PLD 201",                "Program",     1,   8984368, 0x660E8D853405DA15ull},
    {"GENERIC-ALGORITHM", "EE PLD 201",                "Read",        1,    283924, 0x7CCB2B71AFD5434Bull},
    {"GENERIC-ALGORITHM", "EE PLD 201",                "Secure",      1,    275518, 0xA2C1FD76899396B7ull},
    {"GENERIC-ALGORITHM", "EE PLD 201",                "Verify",      1,    283924, 0x7CCB2B71AFD5434Bull},
    {"GENERIC-ALGORITHM", "EE PLD 202",                "BlankCheck",  1,    286598, 0x804C4C0D564A943Full},
    {"GENERIC-ALGORITHM", "EE PLD 202",                "Erase",       1,    567563, 0x9CECFD445C01C6ECull},
    {"GENERIC-ALGORITHM", "EE PLD 202",                "Program",     1,   8930858, 0x0C8A81897DB3BFC2ull},
    {"GENERIC-ALGORITHM", "EE PLD 202",                "Read",        1,    286598, 0xBC01933F542D8CC7ull},
    {"GENERIC-ALGORITHM", "EE PLD 202",                "Secure",      1,    275518, 0xDE633752195AA78Full},
    {"GENERIC-ALGORITHM", "EE PLD 202",                "Verify",      1,    286598, 0xBC01933F542D8CC7ull},
    {"GENERIC-ALGORITHM", "EE PLD 204",                "BlankCheck",  1,    323526, 0xAB59525CD061E36Aull},
    {"GENERIC-ALGORITHM", "EE PLD 204",                "Erase",       1,    567563, 0x19CC355EEAC5E9EEull},
    {"GENERIC-ALGORITHM", "EE PLD 204",                "Program",     1,  20789922, 0x4292A625F60AAF52ull},
    {"GENERIC-ALGORITHM", "EE PLD 204",                "Read",        1,    323526, 0x5124802969C3226Aull},
    {"GENERIC-ALGORITHM", "EE PLD 204",                "Secure",      1,    275538, 0x734214D306EBDE01ull},
    {"GENERIC-ALGORITHM", "EE PLD 204",                "Verify",      1,    323526, 0x5124802969C3226Aull},
    {"GENERIC-ALGORITHM", "EE PLD 205",                "BlankCheck",  1,    305007, 0xFE2B559C8A9B7FA7ull},
    {"GENERIC-ALGORITHM", "EE PLD 205",                "Erase",       1,    567563, 0xCB89E405F82299C4ull},
    {"GENERIC-ALGORITHM", "EE PLD 205",                "Program",     1,  12968602, 0x676E35C21E893550ull},
    {"GENERIC-ALGORITHM", "EE PLD 205",                "Read",        1,    305007, 0xC634AA53902CFEEFull},
    {"GENERIC-ALGORITHM", "EE PLD 205",                "Secure",      1,    275541, 0xCF1B8DE2DB92574Dull},
    {"GENERIC-ALGORITHM", "EE PLD 205",                "Verify",      1,    305007, 0xC634AA53902CFEEFull},
    {"GENERIC-ALGORITHM", "EE PLD 206",                "BlankCheck",  1,    423487, 0xE0C5C9F3D4C45EDCull},
    {"GENERIC-ALGORITHM", "EE PLD 206",                "Erase",       1,    567568, 0x1CCACE713E1D3587ull},
    {"GENERIC-ALGORITHM", "EE PLD 206",                "Program",     1,  32449705, 0x012FBF40DD96CAA5ull},
    {"GENERIC-ALGORITHM", "EE PLD 206",                "Read",        1,    423487, 0x2F6D88B11CEBD944ull},
    {"GENERIC-ALGORITHM", "EE PLD 206",                "Secure",      1,    286590, 0x548D5706680D0E2Aull},
    {"GENERIC-ALGORITHM", "EE PLD 206",                "Verify",      1,    423487, 0x2F6D88B11CEBD944ull},
    {"GENERIC-ALGORITHM", "LIBMAP PLD 46",             "BlankCheck",  1,    355353, 0x4F47C66862795F8Bull},
    {"GENERIC-ALGORITHM", "LIBMAP PLD 46",             "Erase",       1,    367080, 0xCC84D90571D28B6Dull},
    {"GENERIC-ALGORITHM", "LIBMAP PLD 46",             "Program",     1,   1230368, 0xAFC3FFDFD8B58B94ull},
    {"GENERIC-ALGORITHM", "LIBMAP PLD 46",             "Read",        1,    355353, 0x3EAA940627685EB3ull},
    {"GENERIC-ALGORITHM", "LIBMAP PLD 46",             "Secure",      1,    278739, 0x50C1C23048B8B03Dull},
    {"GENERIC-ALGORITHM", "LIBMAP PLD 46",             "Verify",      1,    355353, 0x3EAA940627685EB3ull},
    {"GENERIC-ALGORITHM", "LIBMAP PLD 84",             "BlankCheck",  1,    640319, 0xDAD27352E30C7EA5ull},
    {"GENERIC-ALGORITHM", "LIBMAP PLD 84",             "Erase",       1,    368485, 0x3EB75D5A33477A87ull},
    {"GENERIC-ALGORITHM", "LIBMAP PLD 84",             "Program",     1,   2418140, 0x077B1F7A6FC8FBBAull},
    {"GENERIC-ALGORITHM", "LIBMAP PLD 84",             "Read",        1,    640319, 0xE2476DE8AB84099Dull},
    {"GENERIC-ALGORITHM", "LIBMAP PLD 84",             "Secure",      1,    391364, 0xCE81E92BFF8F8115ull},
    {"GENERIC-ALGORITHM", "LIBMAP PLD 84",             "Verify",      1,    640319, 0xE2476DE8AB84099Dull},
    {"GENERIC-ALGORITHM", "EPLD 250 12-BIT",           "BlankCheck",  1,    373739, 0x8EF051B8DEE89DF3ull},
    {"GENERIC-ALGORITHM", "EPLD 250 12-BIT",           "Program",     1,    931798, 0xB9DFA2E143695B26ull},
    {"GENERIC-ALGORITHM", "EPLD 250 12-BIT",           "Read",        1,    373659, 0xC9AB41C92C25AB4Dull},
    {"GENERIC-ALGORITHM", "EPLD 250 12-BIT",           "Secure",      1,    373983, 0xF7C4EC91D3B6431Dull},
    {"GENERIC-ALGORITHM", "EPLD 250 12-BIT",           "Verify",      1,    373659, 0xC9AB41C92C25AB4Dull},
    {"GENERIC-ALGORITHM", "EPLD 250 PLCC44",           "BlankCheck",  1,    373405, 0x14AB719CB8BEA5BEull},
    {"GENERIC-ALGORITHM", "EPLD 250 PLCC44",           "Program",     1,    928792, 0x8A133FE6BF3C99C3ull},
    {"GENERIC-ALGORITHM", "EPLD 250 PLCC44",           "Read",        1,    373325, 0xF479CB20A4CD8950ull},
    {"GENERIC-ALGORITHM", "EPLD 250 PLCC44",           "Secure",      1,    374037, 0xF330F5DE55FA1385ull},
    {"GENERIC-ALGORITHM", "EPLD 250 PLCC44",           "Verify",      1,    373325, 0xF479CB20A4CD8950ull},
    {"GENERIC-ALGORITHM", "EPLD 250",                  "BlankCheck",  1,    373506, 0x8B75B0BB91091BE3ull},
    {"GENERIC-ALGORITHM", "EPLD 250",                  "Program",     1,    936109, 0x910473FA3A2E8B6Bull},
    {"GENERIC-ALGORITHM", "EPLD 250",                  "Read",        1,    373426, 0x163250BF0F04B325ull},
    {"GENERIC-ALGORITHM", "EPLD 250",                  "Secure",      1,    373929, 0xCE6971947D218A5Dull},
    {"GENERIC-ALGORITHM", "EPLD 250",                  "Verify",      1,    373426, 0x163250BF0F04B325ull},
    {"GENERIC-ALGORITHM", "EPLD 251",                  "BlankCheck",  1,    420346, 0xBA83A370BDB30682ull},
    {"GENERIC-ALGORITHM", "EPLD 251",                  "Program",     1,   3082902, 0x0366B5D04D4773EFull},
    {"GENERIC-ALGORITHM", "EPLD 251",                  "Read",        1,    420296, 0x627FB8938BE26525ull},
    {"GENERIC-ALGORITHM", "EPLD 251",                  "Secure",      1,    418935, 0xC4A4EB3C812F28CFull},
    {"GENERIC-ALGORITHM", "EPLD 251",                  "Verify",      1,    420296, 0x627FB8938BE26525ull},
    {"GENERIC-ALGORITHM", "EPLD 252",                  "BlankCheck",  1,    397332, 0xF3F6E2DBA0191828ull},
    {"GENERIC-ALGORITHM", "EPLD 252",                  "Program",     1,   1008129, 0x586B4C31896C499Bull},
    {"GENERIC-ALGORITHM", "EPLD 252",                  "Read",        1,    397358, 0x8E843C2F37D7CD6Cull},
    {"GENERIC-ALGORITHM", "EPLD 252",                  "Secure",      1,    395687, 0x879E0C01F47A5D0Bull},
    {"GENERIC-ALGORITHM", "EPLD 252",                  "Verify",      1,    397358, 0x8E843C2F37D7CD6Cull},
    {"GENERIC-ALGORITHM", "EE EPLD 253",               "BlankCheck",  1,    266477, 0x39B920F6B56AFB90ull},
    {"GENERIC-ALGORITHM", "EE EPLD 253",               "Erase",       1,    669320, 0xD61411C7B95B14C4ull},
    {"GENERIC-ALGORITHM", "EE EPLD 253",               "Program",     1,    484738, 0x27EDEE03A5240BC7ull},
    {"GENERIC-ALGORITHM", "EE EPLD 253",               "Read",        1,    266477, 0xF03DA8E50B2ADF49ull},
    {"GENERIC-ALGORITHM", "EE EPLD 253",               "Secure",      1,    267271, 0x33734F3BF0D5A8EEull},
    {"GENERIC-ALGORITHM", "EE EPLD 253",               "Verify",      1,    266477, 0xF03DA8E50B2ADF49ull},
    {"INTEL",             "87C51",                     "BlankCheck",  1,    790701, 0x9D0DEB18142FFDD9ull},
    {"INTEL",             "87C51",                     "Program",     1,   5850566, 0x3FE90144CF477616ull},
    {"INTEL",             "87C51",                     "Verify",      1,   1420976, 0x3126CF0441E537C7ull},
    {"INTEL",             "87C51",                     "Read",        1,    790701, 0x142DD6F1160280B1ull},
    {"INTEL",             "87C51",                     "Secure",      1,    474258, 0xBC60E1A037E5B49Eull},
    {"INTEL",             "8751BH",                    "BlankCheck",  1,    524730, 0x102C7AB6C1B03E98ull},
    {"INTEL",             "8751BH",                    "Program",     1,   2036176, 0xBA73A912118E3A29ull},
    {"INTEL",             "8751BH",                    "Verify",      1,    524730, 0x3AEF4FC76C9C5548ull},
    {"INTEL",             "8751BH",                    "Read",        1,    524730, 0x3AEF4FC76C9C5548ull},
    {"INTEL",             "8751BH",                    "Secure",      1,    266718, 0x73EE45984A07E036ull},
    {"PHILIPS",           "87C51",                     "BlankCheck",  1,    392460, 0xFF4E957F275973CEull},
    {"PHILIPS",           "87C51",                     "Program",     1,   4059339, 0xBAED11701899EE38ull},
    {"PHILIPS",           "87C51",                     "Verify",      1,    392460, 0x7A987C062F49B496ull},
    {"PHILIPS",           "87C51",                     "Read",        1,    392460, 0x7A987C062F49B496ull},
    {"PHILIPS",           "87C51",                     "Secure",      1,    614537, 0xC5B2FA9B06423C16ull},
    {"PHILIPS",           "87C52X2",                   "BlankCheck",  1,    336238, 0x6C1CA0B669C98C8Dull},
    {"PHILIPS",           "87C52X2",                   "Program",     1,   6645023, 0xF685A93BB2784BE5ull},
    {"PHILIPS",           "87C52X2",                   "Verify",      1,    336238, 0x2DDB2BA79AB0ACDDull},
    {"PHILIPS",           "87C52X2",                   "Read",        1,    336238, 0x2DDB2BA79AB0ACDDull},
    {"PHILIPS",           "87C52X2",                   "Secure",      1,    165500, 0xD4AB36471CC3AF36ull},
    {"PHILIPS",           "87C751",                    "BlankCheck",  1,    387588, 0x7E73E2D1396964CAull},
    {"PHILIPS",           "87C751",                    "Program",     1,   2357341, 0xB784C76FDAF40EC4ull},
    {"PHILIPS",           "87C751",                    "Verify",      1,    387588, 0xBB03B1AF48DD5CB2ull},
    {"PHILIPS",           "87C751",                    "Read",        1,    387588, 0xBB03B1AF48DD5CB2ull},
    {"PHILIPS",           "87C751",                    "Secure",      1,    278407, 0xBA8AFFEE356AA317ull},
    {"ATMEL",             "AT89C51",                   "BlankCheck",  1,    346025, 0x3C5BE2E85BFA0CADull},
    {"ATMEL",             "AT89C51",                   "Program",     1,   3538470, 0x40E68C5CF236D73Cull},
    {"ATMEL",             "AT89C51",                   "Verify",      1,    531636, 0x9F4964B2AD03526Bull},
    {"ATMEL",             "AT89C51",                   "Read",        1,    346025, 0xF26CBBA50D7B9D85ull},
    {"ATMEL",             "AT89C51",                   "Erase",       1,    357037, 0x53712B26E1868E45ull},
    {"ATMEL",             "AT89C51",                   "Secure",      1,    278301, 0xE867EAD8EA0A1AB5ull},
    {"ATMEL",             "AT89C55",                   "BlankCheck",  1,    624697, 0x8E7E811ED2715D8Aull},
    {"ATMEL",             "AT89C55",                   "Program",     1,  14834784, 0x21E38832723C8CB4ull},
    {"ATMEL",             "AT89C55",                   "Verify",      1,   1088980, 0x93B3E0296E25CF9Bull},
    {"ATMEL",             "AT89C55",                   "Read",        1,    624697, 0x6E8F40EF86549D7Aull},
    {"ATMEL",             "AT89C55",                   "Erase",       1,    635565, 0x2C6C9CA56C205E7Dull},
    {"ATMEL",             "AT89C55",                   "Secure",      1,    277040, 0x2B17C078E054E225ull},
    {"ATMEL",             "AT89C2051",                 "BlankCheck",  1,    260657, 0xB45936C170BC3FF6ull},
    {"ATMEL",             "AT89C2051",                 "Program",     1,   1869039, 0x7CD6AC9C0A699873ull},
    {"ATMEL",             "AT89C2051",                 "Verify",      1,    360891, 0x3209C8281F718F4Dull},
    {"ATMEL",             "AT89C2051",                 "Read",        1,    260657, 0xF78AA3F22C23DD5Eull},
    {"ATMEL",             "AT89C2051",                 "Erase",       1,    256584, 0x0AD2DF4113C41431ull},
    {"ATMEL",             "AT89C2051",                 "Secure",      1,    192278, 0x375FCE3AAFD7A21Bull},
    {"WINBOND",           "W78E52",                    "BlankCheck",  1,    589854, 0xAB4CC95CE7FA3ABFull},
    {"WINBOND",           "W78E52",                    "Program",     1,   2898000, 0xA78AFD4EEA421275ull},
    {"WINBOND",           "W78E52",                    "Verify",      1,   1019300, 0x5BB8F24B4EC5FD3Aull},
    {"WINBOND",           "W78E52",                    "Read",        1,    589854, 0xA42E1B93E33820AFull},
    {"WINBOND",           "W78E52",                    "Erase",       1,    616434, 0xF87E95137A4EEEE0ull},
    {"SST",               "SST89C54",                  "BlankCheck",  1,    604074, 0xC8FE0AFC275EC0B0ull},
    {"SST",               "SST89C54",                  "Program",     1,   7468014, 0xF28D25BF820F06C3ull},
    {"SST",               "SST89C54",                  "Verify",      1,   1047718, 0xF778D84FF66B402Bull},
    {"SST",               "SST89C54",                  "Read",        1,    604074, 0x5936D8BCFF3C82C0ull},
    {"SST",               "SST89C54",                  "Erase",       1,   1289836, 0x279F67EE67A8E7C2ull},
    {"ATMEL",             "AT90S1200",                 "BlankCheck",  1,    303918, 0x38EBA59DB0B8C0D3ull},
    {"ATMEL",             "AT90S1200",                 "Program",     1,    980569, 0xC3750E07421CC671ull},
    {"ATMEL",             "AT90S1200",                 "Verify",      1,    447430, 0x29BC4BB516236F9Bull},
    {"ATMEL",             "AT90S1200",                 "Read",        1,    303918, 0x9EDF7BBFAB378073ull},
    {"ATMEL",             "AT90S1200",                 "Erase",       1,    312303, 0x215DF914DA8BEF77ull},
    {"ATMEL",             "AT90S1200",                 "Secure",      1,    276404, 0x419FD6593B1B2F1Cull},
    {"ATMEL",             "AT90S2313",                 "BlankCheck",  1,    331642, 0xF62AB30C49C9AE23ull},
    {"ATMEL",             "AT90S2313",                 "Program",     1,   1336899, 0xE5826278400698BEull},
    {"ATMEL",             "AT90S2313",                 "Verify",      1,    502878, 0x2F5DDC89551F8823ull},
    {"ATMEL",             "AT90S2313",                 "Read",        1,    331642, 0x827A8D39B7584E83ull},
    {"ATMEL",             "AT90S2313",                 "Erase",       1,    337391, 0xB9BAE2E13E11FD9Full},
    {"ATMEL",             "AT90S2313",                 "Secure",      1,    276404, 0xA4E8751B0B0FBBB4ull},
    {"ATMEL",             "AT90S4414",                 "BlankCheck",  1,    387090, 0xAEA940F99F8126CAull},
    {"ATMEL",             "AT90S4414",                 "Program",     1,   2050250, 0x1CC472B166CA27B4ull},
    {"ATMEL",             "AT90S4414",                 "Verify",      1,    613774, 0xED590AD682C5E623ull},
    {"ATMEL",             "AT90S4414",                 "Read",        1,    387090, 0x4E3880D1C1504352ull},
    {"ATMEL",             "AT90S4414",                 "Erase",       1,    387567, 0xEDB9251C8D05D8FEull},
    {"ATMEL",             "AT90S4414",                 "Secure",      1,    276404, 0x48644E2F6F6F0A31ull},
    {"ATMEL",             "AT90S8515",                 "BlankCheck",  1,    497986, 0x1B2BFF035EB98A52ull},
    {"ATMEL",             "AT90S8515",                 "Program",     1,   3477161, 0x778A7A504C2AC1ABull},
    {"ATMEL",             "AT90S8515",                 "Verify",      1,    835566, 0x36FCCE5DE633B643ull},
    {"ATMEL",             "AT90S8515",                 "Read",        1,    497986, 0x072B21E261186512ull},
    {"ATMEL",             "AT90S8515",                 "Erase",       1,    487919, 0xA8F3174FE0DAAFA6ull},
    {"ATMEL",             "AT90S8515",                 "Secure",      1,    276404, 0x2283A44CED211329ull},
    {"GENERIC-ALGORITHM", "32K OTP MCU, config rows",  "BlankCheck",  1,    737071, 0xA10248440AFAF486ull},
    {"GENERIC-ALGORITHM", "32K OTP MCU, config rows",  "Program",     1,   6401223, 0x0537A2B111719AEEull},
    {"GENERIC-ALGORITHM", "32K OTP MCU, config rows",  "Verify",      1,    737071, 0x113107B4A6F9DFA3ull},
    {"GENERIC-ALGORITHM", "32K OTP MCU, config rows",  "Read",        1,    737071, 0x113107B4A6F9DFA3ull},
    {"GENERIC-ALGORITHM", "32K OTP MCU, config rows",  "Secure",      1,    317673, 0xA48F6FC86962F4DCull},
    {"GENERIC-ALGORITHM", "64K OTP MCU, config rows",  "BlankCheck",  1,   1199424, 0x541D8FDEAD4A2348ull},
    {"GENERIC-ALGORITHM", "64K OTP MCU, config rows",  "Program",     1,  11642453, 0xAE175292FA4DDC64ull},
    {"GENERIC-ALGORITHM", "64K OTP MCU, config rows",  "Verify",      1,   1199424, 0x2BD3548682F7002Bull},
    {"GENERIC-ALGORITHM", "64K OTP MCU, config rows",  "Read",        1,   1199424, 0x2BD3548682F7002Bull},
    {"GENERIC-ALGORITHM", "64K OTP MCU, config rows",  "Secure",      1,    317673, 0xA48F6FC86962F4DCull},
    {"GENERIC-ALGORITHM", "4K mux EPROM MCU, 18 V",    "BlankCheck",  1,    928667, 0x7768005D5D7218B3ull},
    {"GENERIC-ALGORITHM", "4K mux EPROM MCU, 18 V",    "Program",     1,   3803490, 0x9E436741E4EC38B2ull},
    {"GENERIC-ALGORITHM", "4K mux EPROM MCU, 18 V",    "Verify",      1,    928667, 0xF9CEBC31EAEF0E5Bull},
    {"GENERIC-ALGORITHM", "4K mux EPROM MCU, 18 V",    "Read",        1,    928667, 0xF9CEBC31EAEF0E5Bull},
    {"GENERIC-ALGORITHM", "4K mux EPROM MCU, secure",  "BlankCheck",  1,   1092504, 0x3C668A01A65D72A1ull},
    {"GENERIC-ALGORITHM", "4K mux EPROM MCU, secure",  "Program",     1,   4752136, 0x5F60B9416A33D6E8ull},
    {"GENERIC-ALGORITHM", "4K mux EPROM MCU, secure",  "Verify",      1,   1092504, 0x8FA90DA14142F379ull},
    {"GENERIC-ALGORITHM", "4K mux EPROM MCU, secure",  "Read",        1,   1092504, 0x8FA90DA14142F379ull},
    {"GENERIC-ALGORITHM", "4K mux EPROM MCU, secure",  "Secure",      1,    265483, 0x4F50801BADA74826ull},
    {"GENERIC-ALGORITHM", "4K latched EPROM MCU",      "BlankCheck",  1,    304332, 0xBF701860AEC8486Bull},
    {"GENERIC-ALGORITHM", "4K latched EPROM MCU",      "Program",     1,   8911092, 0x9A700BFE3D82C5A0ull},
    {"GENERIC-ALGORITHM", "4K latched EPROM MCU",      "Verify",      1,    304332, 0x9CFD8136D4C074BBull},
    {"GENERIC-ALGORITHM", "4K latched EPROM MCU",      "Read",        1,    304332, 0x9CFD8136D4C074BBull},
    {"GENERIC-ALGORITHM", "4K EEPROM MCU, 4.3 V check", "BlankCheck",  1,    233634, 0x150A71D84FC0466Bull},
    {"GENERIC-ALGORITHM", "4K EEPROM MCU, 4.3 V check", "Program",     1,    975824, 0xF33BBEB816C38A3Cull},
    {"GENERIC-ALGORITHM", "4K EEPROM MCU, 4.3 V check", "Verify",      1,    306854, 0x28933A7281F14636ull},
    {"GENERIC-ALGORITHM", "4K EEPROM MCU, 4.3 V check", "Read",        1,    233634, 0xEB694CB99F8B6363ull},
    {"GENERIC-ALGORITHM", "4K EEPROM MCU, 4.3 V check", "Erase",       1,    438115, 0xDC5F366313AA72C2ull},
    {"GENERIC-ALGORITHM", "4K EEPROM MCU, 4.3 V check", "Secure",      1,    176746, 0x7588CD212CC9025Aull},
    {"GENERIC-ALGORITHM", "4K OTP MCU, counter",       "BlankCheck",  1,    336735, 0xAF8BC927EFC48682ull},
    {"GENERIC-ALGORITHM", "4K OTP MCU, counter",       "Program",     1,   2550401, 0x0F4DA94681570FDCull},
    {"GENERIC-ALGORITHM", "4K OTP MCU, counter",       "Verify",      1,    336735, 0x7A63390A2F313D82ull},
    {"GENERIC-ALGORITHM", "4K OTP MCU, counter",       "Read",        1,    336735, 0x7A63390A2F313D82ull},
    {"GENERIC-ALGORITHM", "4K OTP MCU, HV entry 162",  "BlankCheck",  1,    434434, 0xE421C3E9C537C7B6ull},
    {"GENERIC-ALGORITHM", "4K OTP MCU, HV entry 162",  "Program",     1,   2843506, 0x43D42F0C89331986ull},
    {"GENERIC-ALGORITHM", "4K OTP MCU, HV entry 162",  "Verify",      1,    434434, 0xC2886AC2A99FA6D6ull},
    {"GENERIC-ALGORITHM", "4K OTP MCU, HV entry 162",  "Read",        1,    434434, 0xC2886AC2A99FA6D6ull},
    {"GENERIC-ALGORITHM", "4K OTP MCU, HV entry 163",  "BlankCheck",  1,    324349, 0xE23180339EDD09E2ull},
    {"GENERIC-ALGORITHM", "4K OTP MCU, HV entry 163",  "Program",     1,   2513263, 0x8A381773989067F6ull},
    {"GENERIC-ALGORITHM", "4K OTP MCU, HV entry 163",  "Verify",      1,    324349, 0x2C96249188201782ull},
    {"GENERIC-ALGORITHM", "4K OTP MCU, HV entry 163",  "Read",        1,    324349, 0x2C96249188201782ull},
    {"GENERIC-ALGORITHM", "4K OTP MCU, HV entry 164",  "BlankCheck",  1,    434364, 0x91757AB6318E2FB8ull},
    {"GENERIC-ALGORITHM", "4K OTP MCU, HV entry 164",  "Program",     1,   2843302, 0x0E45903C63A772EDull},
    {"GENERIC-ALGORITHM", "4K OTP MCU, HV entry 164",  "Verify",      1,    434364, 0x0360C5A5F80C6C48ull},
    {"GENERIC-ALGORITHM", "4K OTP MCU, HV entry 164",  "Read",        1,    434364, 0x0360C5A5F80C6C48ull},
    {"GENERIC-ALGORITHM", "4K OTP MCU, HV entry 165",  "BlankCheck",  1,    324349, 0xB2A1C426B7EB0191ull},
    {"GENERIC-ALGORITHM", "4K OTP MCU, HV entry 165",  "Program",     1,   2513257, 0xA5797FC3CCE1E95Aull},
    {"GENERIC-ALGORITHM", "4K OTP MCU, HV entry 165",  "Verify",      1,    324349, 0xB018ED5791E7FE51ull},
    {"GENERIC-ALGORITHM", "4K OTP MCU, HV entry 165",  "Read",        1,    324349, 0xB018ED5791E7FE51ull},
    {"GENERIC-ALGORITHM", "256-byte clock-engine MCU", "BlankCheck",  1,    727753, 0x98EBE14FCA54D9D0ull},
    {"GENERIC-ALGORITHM", "256-byte clock-engine MCU", "Program",     1,   3181123, 0xA40FF572DF0F540Bull},
    {"GENERIC-ALGORITHM", "256-byte clock-engine MCU", "Verify",      1,    727753, 0xF686DC8F6E818400ull},
    {"GENERIC-ALGORITHM", "256-byte clock-engine MCU", "Read",        1,    727753, 0xF686DC8F6E818400ull},
    {"GENERIC-ALGORITHM", "256-byte clock-engine MCU", "Secure",      1,   1194469, 0x57563915A51EB742ull},
    {"GENERIC-ALGORITHM", "2K gang OTP MCU",           "BlankCheck",  1,    406506, 0xF225871E92C77B56ull},
    {"GENERIC-ALGORITHM", "2K gang OTP MCU",           "Program",     1,   1789873, 0x58265A413FB3531Full},
    {"GENERIC-ALGORITHM", "2K gang OTP MCU",           "Verify",      1,    406506, 0x54D73AA31E12D2EEull},
    {"GENERIC-ALGORITHM", "2K gang OTP MCU",           "Read",        1,    406506, 0x54D73AA31E12D2EEull},
    {"GENERIC-ALGORITHM", "1K pin-mapped MCU",         "BlankCheck",  1,    358030, 0xE098710D49107C0Bull},
    {"GENERIC-ALGORITHM", "1K pin-mapped MCU",         "Program",     1,   1216670, 0xCA05F7510939EECBull},
    {"GENERIC-ALGORITHM", "1K pin-mapped MCU",         "Verify",      1,    358030, 0x34673402BA4571CBull},
    {"GENERIC-ALGORITHM", "1K pin-mapped MCU",         "Read",        1,    358030, 0x34673402BA4571CBull},
    {"GENERIC-ALGORITHM", "1K pin-mapped MCU, secure", "BlankCheck",  1,    358107, 0x87D13BF69DDB6E5Cull},
    {"GENERIC-ALGORITHM", "1K pin-mapped MCU, secure", "Program",     1,   1143425, 0x6C5D506C80BEEF4Aull},
    {"GENERIC-ALGORITHM", "1K pin-mapped MCU, secure", "Verify",      1,    358107, 0xF29CC78B4FE1A91Cull},
    {"GENERIC-ALGORITHM", "1K pin-mapped MCU, secure", "Read",        1,    358107, 0xF29CC78B4FE1A91Cull},
    {"GENERIC-ALGORITHM", "1K pin-mapped MCU, secure", "Secure",      1,    290603, 0x8DB4A536CC75A30Dull},
    {"MICROCHIP",         "PIC16C71",                  "BlankCheck",  1,    349889, 0xFC60C0DB04F474EEull},
    {"MICROCHIP",         "PIC16C71",                  "Program",     1,   1733715, 0x77BB243991495337ull},
    {"MICROCHIP",         "PIC16C71",                  "Verify",      1,    539351, 0xAF3F4AEB9A49DEDFull},
    {"MICROCHIP",         "PIC16C71",                  "Read",        1,    455334, 0x09FF01B55D0BFCD6ull},
    {"MICROCHIP",         "PIC16F84",                  "BlankCheck",  1,    355024, 0x3DA17CD07A93B68Bull},
    {"MICROCHIP",         "PIC16F84",                  "Program",     1,   6968490, 0x688E5A398C04BA85ull},
    {"MICROCHIP",         "PIC16F84",                  "Verify",      1,    355024, 0x22133257A7BB846Bull},
    {"MICROCHIP",         "PIC16F84",                  "Read",        1,    460356, 0xF94EF8A232F1373Eull},
    {"MICROCHIP",         "PIC16F84",                  "Erase",       1,    284627, 0xA8AECF2498A606B0ull},
    {"MICROCHIP",         "PIC12C508",                 "BlankCheck",  1,    305153, 0x51786D3F4D054C86ull},
    {"MICROCHIP",         "PIC12C508",                 "Program",     1,   1001529, 0x43E2631EFD121D32ull},
    {"MICROCHIP",         "PIC12C508",                 "Verify",      1,    305153, 0x2D459FD7F5185CBEull},
    {"MICROCHIP",         "PIC12C508",                 "Read",        1,    420163, 0x3AFA0F245758A282ull},
    {"MICROCHIP",         "PIC12C671",                 "BlankCheck",  1,    344582, 0x19CC89F92C731F3Aull},
    {"MICROCHIP",         "PIC12C671",                 "Program",     1,   1527536, 0xEAA284E5C6019316ull},
    {"MICROCHIP",         "PIC12C671",                 "Verify",      1,    344582, 0x97E711D75C237B8Aull},
    {"MICROCHIP",         "PIC12C671",                 "Read",        1,    449969, 0x3D7029E5C81B9B9Cull},
    {"AMD",               "AM27S19",                   "BlankCheck",  1,    269101, 0x6B6A4994C4CF6415ull},
    {"AMD",               "AM27S19",                   "Program",     1,    500687, 0x7E69638819F1F794ull},
    {"AMD",               "AM27S19",                   "Verify",      1,    269101, 0x0383428BFB89B00Dull},
    {"AMD",               "AM27S19",                   "Read",        1,    269101, 0x0383428BFB89B00Dull},
    {"NATIONAL-SEMICONDUCTOR", "DM74S288",                  "BlankCheck",  1,    269101, 0x6B6A4994C4CF6415ull},
    {"NATIONAL-SEMICONDUCTOR", "DM74S288",                  "Program",     1,    513354, 0xA6C2F7E0E31C20A3ull},
    {"NATIONAL-SEMICONDUCTOR", "DM74S288",                  "Verify",      1,    269101, 0x0383428BFB89B00Dull},
    {"NATIONAL-SEMICONDUCTOR", "DM74S288",                  "Read",        1,    269101, 0x0383428BFB89B00Dull},
    {"FUJITSU",           "MB7051",                    "BlankCheck",  1,    269101, 0x6B6A4994C4CF6415ull},
    {"FUJITSU",           "MB7051",                    "Program",     1,    505184, 0x428955DB5FEFFD32ull},
    {"FUJITSU",           "MB7051",                    "Verify",      1,    269101, 0x0383428BFB89B00Dull},
    {"FUJITSU",           "MB7051",                    "Read",        1,    269101, 0x0383428BFB89B00Dull},
    {"TEXAS-INSTRUMENTS", "TBP28S166",                 "BlankCheck",  1,    416354, 0x8C9161211EE04060ull},
    {"TEXAS-INSTRUMENTS", "TBP28S166",                 "Program",     1,   2188782, 0xB8264F779BEB7A80ull},
    {"TEXAS-INSTRUMENTS", "TBP28S166",                 "Verify",      1,    416354, 0x57E56D13579C9258ull},
    {"TEXAS-INSTRUMENTS", "TBP28S166",                 "Read",        1,    416354, 0x57E56D13579C9258ull},
    {"ATMEL",             "AT27HC191",                 "BlankCheck",  1,    416354, 0x23FCCCA12AA0EBE8ull},
    {"ATMEL",             "AT27HC191",                 "Program",     1,   1606434, 0xD57EC84D7D790257ull},
    {"ATMEL",             "AT27HC191",                 "Verify",      1,    416354, 0x57E56D13579C9258ull},
    {"ATMEL",             "AT27HC191",                 "Read",        1,    416354, 0x57E56D13579C9258ull},
    {"AMD",               "PAL16L8",                   "BlankCheck",  1,    279361, 0xE532A331A911BB62ull},
    {"AMD",               "PAL16L8",                   "Program",     1,    767295, 0xE37C93AC864FB6D9ull},
    {"AMD",               "PAL16L8",                   "Verify",      1,    279361, 0xF18D4C243CE74FEAull},
    {"AMD",               "PAL16L8",                   "Read",        1,    279361, 0xF18D4C243CE74FEAull},
    {"AMD",               "PAL16L8",                   "Secure",      1,    264752, 0xFE60913AD9479BF5ull},
    {"AMD",               "PAL20L8",                   "BlankCheck",  1,    283073, 0xEF5D52987C02466Aull},
    {"AMD",               "PAL20L8",                   "Program",     1,    839839, 0x00FDCD213B10A018ull},
    {"AMD",               "PAL20L8",                   "Verify",      1,    283073, 0xA07D9517D0FA1AFAull},
    {"AMD",               "PAL20L8",                   "Read",        1,    283073, 0xA07D9517D0FA1AFAull},
    {"AMD",               "PAL20L8",                   "Secure",      1,    264752, 0x8BBD6B4D80024138ull},
    {"AMD",               "PAL20L10",                  "BlankCheck",  1,    274593, 0x1C891B20FE43108Eull},
    {"AMD",               "PAL20L10",                  "Program",     1,    709085, 0x148494C6FDDC1194ull},
    {"AMD",               "PAL20L10",                  "Verify",      1,    274593, 0x109D7CFE2E499B36ull},
    {"AMD",               "PAL20L10",                  "Read",        1,    274593, 0x109D7CFE2E499B36ull},
    {"AMD",               "PAL20L10",                  "Secure",      1,    270790, 0x19D8FED83C377B0Cull},
    {"NATIONAL-SEMICONDUCTOR", "PAL10H8",                   "BlankCheck",  1,    319289, 0x09C3549F0238387Eull},
    {"NATIONAL-SEMICONDUCTOR", "PAL10H8",                   "Program",     1,    625202, 0x567EDDB6EB45BE57ull},
    {"NATIONAL-SEMICONDUCTOR", "PAL10H8",                   "Verify",      1,    319289, 0x6F314DB50D339F56ull},
    {"NATIONAL-SEMICONDUCTOR", "PAL10H8",                   "Read",        1,    319289, 0x6F314DB50D339F56ull},
    {"NATIONAL-SEMICONDUCTOR", "PAL10H8",                   "Secure",      1,    266167, 0x401A1CB57F012B49ull},
    {"NATIONAL-SEMICONDUCTOR", "PAL12H6",                   "BlankCheck",  1,    330687, 0xCA9A9343111BFD00ull},
    {"NATIONAL-SEMICONDUCTOR", "PAL12H6",                   "Program",     1,    656995, 0x767F1D13853FB89Full},
    {"NATIONAL-SEMICONDUCTOR", "PAL12H6",                   "Verify",      1,    330687, 0x793EAE4543DAF270ull},
    {"NATIONAL-SEMICONDUCTOR", "PAL12H6",                   "Read",        1,    330687, 0x793EAE4543DAF270ull},
    {"NATIONAL-SEMICONDUCTOR", "PAL12H6",                   "Secure",      1,    266167, 0x401A1CB57F012B49ull},
    {"NATIONAL-SEMICONDUCTOR", "PAL14H4",                   "BlankCheck",  1,    342181, 0x675A19A40DBBB3A2ull},
    {"NATIONAL-SEMICONDUCTOR", "PAL14H4",                   "Program",     1,    688953, 0x3D26603AAF1A6B10ull},
    {"NATIONAL-SEMICONDUCTOR", "PAL14H4",                   "Verify",      1,    342181, 0xE6EC84C96632704Aull},
    {"NATIONAL-SEMICONDUCTOR", "PAL14H4",                   "Read",        1,    342181, 0xE6EC84C96632704Aull},
    {"NATIONAL-SEMICONDUCTOR", "PAL14H4",                   "Secure",      1,    266167, 0x401A1CB57F012B49ull},
    {"NATIONAL-SEMICONDUCTOR", "PAL16H2",                   "BlankCheck",  1,    354155, 0xB1DCF382613DB4ACull},
    {"NATIONAL-SEMICONDUCTOR", "PAL16H2",                   "Program",     1,    721397, 0xB3391BF5582E2BF7ull},
    {"NATIONAL-SEMICONDUCTOR", "PAL16H2",                   "Verify",      1,    354155, 0x812196A5C4D17A2Cull},
    {"NATIONAL-SEMICONDUCTOR", "PAL16H2",                   "Read",        1,    354155, 0x812196A5C4D17A2Cull},
    {"NATIONAL-SEMICONDUCTOR", "PAL16H2",                   "Secure",      1,    266167, 0x401A1CB57F012B49ull},
    {"NATIONAL-SEMICONDUCTOR", "PAL16C1",                   "BlankCheck",  1,    623117, 0x213062D88CBAA50Eull},
    {"NATIONAL-SEMICONDUCTOR", "PAL16C1",                   "Program",     1,   1466146, 0x46AD1573DA0F2AB0ull},
    {"NATIONAL-SEMICONDUCTOR", "PAL16C1",                   "Verify",      1,    623117, 0x930B403F4113D5F6ull},
    {"NATIONAL-SEMICONDUCTOR", "PAL16C1",                   "Read",        1,    623117, 0x930B403F4113D5F6ull},
    {"NATIONAL-SEMICONDUCTOR", "PAL16C1",                   "Secure",      1,    264739, 0xD4C2771DBD446162ull},
    {"NATIONAL-SEMICONDUCTOR", "PAL12L10",                  "BlankCheck",  1,    355281, 0x72EE2304947241B6ull},
    {"NATIONAL-SEMICONDUCTOR", "PAL12L10",                  "Program",     1,    723315, 0x454D0B9079800907ull},
    {"NATIONAL-SEMICONDUCTOR", "PAL12L10",                  "Verify",      1,    355281, 0x0AABA4A9FA92A476ull},
    {"NATIONAL-SEMICONDUCTOR", "PAL12L10",                  "Read",        1,    355281, 0x0AABA4A9FA92A476ull},
    {"NATIONAL-SEMICONDUCTOR", "PAL12L10",                  "Secure",      1,    264799, 0x29CFB05CC6D96078ull},
    {"NATIONAL-SEMICONDUCTOR", "PAL14L8",                   "BlankCheck",  1,    370943, 0xB93E3AC491169A64ull},
    {"NATIONAL-SEMICONDUCTOR", "PAL14L8",                   "Program",     1,    765336, 0xD15E7C683C842B6Full},
    {"NATIONAL-SEMICONDUCTOR", "PAL14L8",                   "Verify",      1,    370943, 0x28476CB564DE19B4ull},
    {"NATIONAL-SEMICONDUCTOR", "PAL14L8",                   "Read",        1,    370943, 0x28476CB564DE19B4ull},
    {"NATIONAL-SEMICONDUCTOR", "PAL14L8",                   "Secure",      1,    264799, 0x29CFB05CC6D96078ull},
    {"NATIONAL-SEMICONDUCTOR", "PAL16L6",                   "BlankCheck",  1,    386707, 0xC84D096BE7637F0Cull},
    {"NATIONAL-SEMICONDUCTOR", "PAL16L6",                   "Program",     1,    807905, 0xFA9F013BD1B351FCull},
    {"NATIONAL-SEMICONDUCTOR", "PAL16L6",                   "Verify",      1,    386707, 0x4F40E9E0173BC4C4ull},
    {"NATIONAL-SEMICONDUCTOR", "PAL16L6",                   "Read",        1,    386707, 0x4F40E9E0173BC4C4ull},
    {"NATIONAL-SEMICONDUCTOR", "PAL16L6",                   "Secure",      1,    264799, 0x29CFB05CC6D96078ull},
    {"NATIONAL-SEMICONDUCTOR", "PAL18L4",                   "BlankCheck",  1,    388099, 0x625E051C6790E680ull},
    {"NATIONAL-SEMICONDUCTOR", "PAL18L4",                   "Program",     1,    811334, 0x7BD90D2737D56033ull},
    {"NATIONAL-SEMICONDUCTOR", "PAL18L4",                   "Verify",      1,    388099, 0x13087CC580FDE588ull},
    {"NATIONAL-SEMICONDUCTOR", "PAL18L4",                   "Read",        1,    388099, 0x13087CC580FDE588ull},
    {"NATIONAL-SEMICONDUCTOR", "PAL18L4",                   "Secure",      1,    264799, 0x29CFB05CC6D96078ull},
    {"NATIONAL-SEMICONDUCTOR", "PAL20L2",                   "BlankCheck",  1,    571087, 0x55020683FB40505Cull},
    {"NATIONAL-SEMICONDUCTOR", "PAL20L2",                   "Program",     1,   1316492, 0xF1E6DAE3E0920F3Cull},
    {"NATIONAL-SEMICONDUCTOR", "PAL20L2",                   "Verify",      1,    571087, 0xAE54F2E10AECD38Cull},
    {"NATIONAL-SEMICONDUCTOR", "PAL20L2",                   "Read",        1,    571087, 0xAE54F2E10AECD38Cull},
    {"NATIONAL-SEMICONDUCTOR", "PAL20L2",                   "Secure",      1,    264799, 0x367FB4C7D6FB3076ull},
    {"NATIONAL-SEMICONDUCTOR", "PAL20C1",                   "BlankCheck",  1,    758881, 0xADFE29B035E20C26ull},
    {"NATIONAL-SEMICONDUCTOR", "PAL20C1",                   "Program",     1,   1828923, 0xD984A427BE611F80ull},
    {"NATIONAL-SEMICONDUCTOR", "PAL20C1",                   "Verify",      1,    758881, 0xBF5D1B6969F30396ull},
    {"NATIONAL-SEMICONDUCTOR", "PAL20C1",                   "Read",        1,    758881, 0xBF5D1B6969F30396ull},
    {"NATIONAL-SEMICONDUCTOR", "PAL20C1",                   "Secure",      1,    264858, 0x4A6CBCFA0C0E7D85ull},
    {"NATIONAL-SEMICONDUCTOR", "PAL20X2",                   "BlankCheck",  1,    882473, 0xEA54E48E7DA9E40Aull},
    {"NATIONAL-SEMICONDUCTOR", "PAL20X2",                   "Program",     1,   2166841, 0x3C07AD32B65A5C9Aull},
    {"NATIONAL-SEMICONDUCTOR", "PAL20X2",                   "Verify",      1,    882473, 0x33D45E82E59FC94Aull},
    {"NATIONAL-SEMICONDUCTOR", "PAL20X2",                   "Read",        1,    882473, 0x33D45E82E59FC94Aull},
    {"NATIONAL-SEMICONDUCTOR", "PAL20X2",                   "Secure",      1,    264799, 0x29CFB05CC6D96078ull},
    {"AMD",               "PAL22V10",                  "BlankCheck",  1,    652677, 0xD6962AFB9E70DBA0ull},
    {"AMD",               "PAL22V10",                  "Program",     1,   2030949, 0x6738FFC4AD8C99ECull},
    {"AMD",               "PAL22V10",                  "Verify",      1,    652677, 0x5C92B51B895ECDB0ull},
    {"AMD",               "PAL22V10",                  "Read",        1,    652677, 0x5C92B51B895ECDB0ull},
    {"AMD",               "PAL22V10",                  "Secure",      1,    275759, 0xD4B00C749A36C6ECull},
    {"AMD",               "PAL16L8B",                  "BlankCheck",  1,    293637, 0x93427288E8C0F26Dull},
    {"AMD",               "PAL16L8B",                  "Program",     1,    757341, 0x4F259E8774757C36ull},
    {"AMD",               "PAL16L8B",                  "Verify",      1,    293637, 0x713B6F96AB31C365ull},
    {"AMD",               "PAL16L8B",                  "Read",        1,    293637, 0x713B6F96AB31C365ull},
    {"AMD",               "PAL16L8B",                  "Secure",      1,    277732, 0x15CB3FA8C8A3BD57ull},
    {"SAMSUNG",           "PAL20L8B",                  "BlankCheck",  1,    300049, 0x05AC61DC7D1EE0C3ull},
    {"SAMSUNG",           "PAL20L8B",                  "Program",     1,    825111, 0x1AD6A54C5BF062A3ull},
    {"SAMSUNG",           "PAL20L8B",                  "Verify",      1,    300049, 0x79B81E7933731283ull},
    {"SAMSUNG",           "PAL20L8B",                  "Read",        1,    300049, 0x79B81E7933731283ull},
    {"SAMSUNG",           "PAL20L8B",                  "Secure",      1,    277732, 0x82EC01F53D79B384ull},
    {"AMD",               "PAL20L10B",                 "BlankCheck",  1,    288517, 0xD903801303D97B0Cull},
    {"AMD",               "PAL20L10B",                 "Program",     1,    675373, 0x83237EC9F34C9B5Aull},
    {"AMD",               "PAL20L10B",                 "Verify",      1,    288517, 0xE43A9345D7171C9Cull},
    {"AMD",               "PAL20L10B",                 "Read",        1,    288517, 0xE43A9345D7171C9Cull},
    {"AMD",               "PAL20L10B",                 "Secure",      1,    277732, 0x1198585D8DC3A659ull},
    {"NATIONAL-SEMICONDUCTOR", "PAL16L8A",                  "BlankCheck",  1,    410006, 0xAFD2FFF0D82D7497ull},
    {"NATIONAL-SEMICONDUCTOR", "PAL16L8A",                  "Program",     1,  10045248, 0x9CBFC38C81DC31D3ull},
    {"NATIONAL-SEMICONDUCTOR", "PAL16L8A",                  "Verify",      1,    410006, 0x19F09DECF73E3F67ull},
    {"NATIONAL-SEMICONDUCTOR", "PAL16L8A",                  "Read",        1,    410006, 0x19F09DECF73E3F67ull},
    {"NATIONAL-SEMICONDUCTOR", "PAL16L8A",                  "Secure",      1,    342607, 0x7E1527003AAE40C9ull},
    {"AMD",               "PAL22P10",                  "BlankCheck",  1,    350938, 0x718DE349A34944A0ull},
    {"AMD",               "PAL22P10",                  "Program",     1,   1145614, 0x1921E0FB8813C9A1ull},
    {"AMD",               "PAL22P10",                  "Verify",      1,    350938, 0x21C9AA23E043B898ull},
    {"AMD",               "PAL22P10",                  "Read",        1,    350938, 0x21C9AA23E043B898ull},
    {"AMD",               "PAL22P10",                  "Secure",      1,    367735, 0x0F5EAE108F43FE16ull},
    {"TEXAS-INSTRUMENTS", "TIBPAL22V10",               "BlankCheck",  1,    385604, 0xD04F8BAE317BC591ull},
    {"TEXAS-INSTRUMENTS", "TIBPAL22V10",               "Program",     1,   4203316, 0xC9407476B0A9758Dull},
    {"TEXAS-INSTRUMENTS", "TIBPAL22V10",               "Verify",      1,    385604, 0x212EA50828E532D9ull},
    {"TEXAS-INSTRUMENTS", "TIBPAL22V10",               "Read",        1,    385604, 0x212EA50828E532D9ull},
    {"TEXAS-INSTRUMENTS", "TIBPAL22V10",               "Secure",      1,    318735, 0xC45F547F044EF0F8ull},
    {"AMD",               "PAL22V10B",                 "BlankCheck",  1,    385604, 0x8BEDDE46A1B0E199ull},
    {"AMD",               "PAL22V10B",                 "Program",     1,   1420716, 0x2C0E0F06A4536E6Bull},
    {"AMD",               "PAL22V10B",                 "Verify",      1,    385604, 0x3E4FD0D07713E391ull},
    {"AMD",               "PAL22V10B",                 "Read",        1,    385604, 0x3E4FD0D07713E391ull},
    {"AMD",               "PAL22V10B",                 "Secure",      1,    318735, 0xC45F547F044EF0F8ull},
    {"OTHER",             "CPLD211-44",                "BlankCheck",  1,    283858, 0xAA0F180590A401E8ull},
    {"OTHER",             "CPLD211-44",                "Program",     1,   2975572, 0xDC1792C4D3913713ull},
    {"OTHER",             "CPLD211-44",                "Verify",      1,    283858, 0xC9FD7954E06F4D78ull},
    {"OTHER",             "CPLD211-44",                "Read",        1,    283858, 0xC9FD7954E06F4D78ull},
    {"OTHER",             "CPLD211-44",                "Erase",       1,    367590, 0xE2E61C610E793B53ull},
    {"OTHER",             "CPLD211-44",                "Secure",      1,    367590, 0x94585E8B42C1B818ull},
    {"OTHER",             "CPLD212-44",                "BlankCheck",  1,    326329, 0x7F36A47B02983307ull},
    {"OTHER",             "CPLD212-44",                "Program",     1,   3844792, 0x7CADC6E874461020ull},
    {"OTHER",             "CPLD212-44",                "Verify",      1,    326329, 0x1C72D59325144A2Full},
    {"OTHER",             "CPLD212-44",                "Read",        1,    326329, 0x1C72D59325144A2Full},
    {"OTHER",             "CPLD212-44",                "Erase",       1,    367976, 0x0A79674C00826910ull},
    {"OTHER",             "CPLD212-44",                "Secure",      1,    317604, 0x017800557FF8C124ull},
    {"OTHER",             "CPLD213-44",                "BlankCheck",  1,    342933, 0x6B1C849923779233ull},
    {"OTHER",             "CPLD213-44",                "Program",     1,   3886880, 0xE8F75074825738E8ull},
    {"OTHER",             "CPLD213-44",                "Verify",      1,    342933, 0x47978E7DEDDAD353ull},
    {"OTHER",             "CPLD213-44",                "Read",        1,    342933, 0x47978E7DEDDAD353ull},
    {"OTHER",             "CPLD213-44",                "Erase",       1,    367976, 0x0A79674C00826910ull},
    {"OTHER",             "CPLD213-44",                "Secure",      1,    317601, 0xDF95C2F52B60EE53ull},
    {"OTHER",             "CPLD214-44",                "BlankCheck",  1,    332375, 0x1DD1CE5A4ED2BCABull},
    {"OTHER",             "CPLD214-44",                "Program",     1,   3351724, 0x019FCF85B1D473BDull},
    {"OTHER",             "CPLD214-44",                "Verify",      1,    332375, 0x0ED061011C7D6ED3ull},
    {"OTHER",             "CPLD214-44",                "Read",        1,    332375, 0x0ED061011C7D6ED3ull},
    {"OTHER",             "CPLD214-44",                "Erase",       1,    367604, 0x5CBAE9EF0BE6C4D9ull},
    {"OTHER",             "CPLD214-44",                "Secure",      1,    317604, 0xE8A83DC26FB438A4ull},
    {"OTHER",             "CPLD215-44",                "BlankCheck",  1,    324204, 0x138850BD38474F91ull},
    {"OTHER",             "CPLD215-44",                "Program",     1,   3228108, 0x39B395F0E930A95Bull},
    {"OTHER",             "CPLD215-44",                "Verify",      1,    324204, 0x880BA20632BB7DE1ull},
    {"OTHER",             "CPLD215-44",                "Read",        1,    324204, 0x880BA20632BB7DE1ull},
    {"OTHER",             "CPLD215-44",                "Erase",       1,    367910, 0x133A0087915924EAull},
    {"OTHER",             "CPLD215-44",                "Secure",      1,    317604, 0xE8A83DC26FB438A4ull},
    {"OTHER",             "CPLD216-44",                "BlankCheck",  1,    324255, 0x01D2E9B1534E6F1Aull},
    {"OTHER",             "CPLD216-44",                "Program",     1,   3839534, 0xFCAB535A4700102Cull},
    {"OTHER",             "CPLD216-44",                "Verify",      1,    324255, 0xFAF7F314748C4402ull},
    {"OTHER",             "CPLD216-44",                "Read",        1,    324255, 0xFAF7F314748C4402ull},
    {"OTHER",             "CPLD216-44",                "Erase",       1,    367976, 0x0A79674C00826910ull},
    {"OTHER",             "CPLD216-44",                "Secure",      1,    317604, 0x017800557FF8C124ull},
    {"OTHER",             "CPLD217-44",                "BlankCheck",  1,    340859, 0xE45874B9B2848322ull},
    {"OTHER",             "CPLD217-44",                "Program",     1,   3881622, 0x9154CE69B1A070ECull},
    {"OTHER",             "CPLD217-44",                "Verify",      1,    340859, 0xFE80C2E6CE6A7672ull},
    {"OTHER",             "CPLD217-44",                "Read",        1,    340859, 0xFE80C2E6CE6A7672ull},
    {"OTHER",             "CPLD217-44",                "Erase",       1,    367976, 0x0A79674C00826910ull},
    {"OTHER",             "CPLD217-44",                "Secure",      1,    317604, 0x017800557FF8C124ull},
    {"OTHER",             "CPLD260-44",                "BlankCheck",  1,    344184, 0x242A99D925DB7494ull},
    {"OTHER",             "CPLD260-44",                "Program",     1,   3941206, 0x61F4408E5695927Bull},
    {"OTHER",             "CPLD260-44",                "Verify",      1,    344184, 0xD2079552E3D3DE9Cull},
    {"OTHER",             "CPLD260-44",                "Read",        1,    344184, 0xD2079552E3D3DE9Cull},
    {"OTHER",             "CPLD260-44",                "Erase",       1,    368098, 0x52AD977C4393D25Eull},
    {"OTHER",             "CPLD260-44",                "Secure",      1,    317720, 0xF0095D145DB0CC5Cull},
    {"OTHER",             "CPLD261-44",                "BlankCheck",  1,    342076, 0xC8DC3BBE8A191D91ull},
    {"OTHER",             "CPLD261-44",                "Program",     1,   3935734, 0xCB97B37D7A5DFD6Bull},
    {"OTHER",             "CPLD261-44",                "Verify",      1,    342076, 0xA13041CE76AE32E9ull},
    {"OTHER",             "CPLD261-44",                "Read",        1,    342076, 0xA13041CE76AE32E9ull},
    {"OTHER",             "CPLD261-44",                "Erase",       1,    367982, 0x13DCA0B56C610B6Aull},
    {"OTHER",             "CPLD261-44",                "Secure",      1,    317604, 0xE8A83DC26FB438A4ull},
    {"OTHER",             "TAPCPLD218-44",             "BlankCheck",  1,    410394, 0xD6D0A12DC0347F45ull},
    {"OTHER",             "TAPCPLD218-44",             "Program",     1,   5037250, 0xB1606F0C39DD303Full},
    {"OTHER",             "TAPCPLD218-44",             "Verify",      1,    410394, 0xFEC8F5ECC5841A25ull},
    {"OTHER",             "TAPCPLD218-44",             "Read",        1,    410394, 0xFEC8F5ECC5841A25ull},
    {"OTHER",             "TAPCPLD218-44",             "Erase",       1,    369375, 0xD321C92DCA27887Eull},
    {"OTHER",             "TAPCPLD218-44",             "Secure",      1,    318326, 0xE87EA0C2E9A949D6ull},
    {"OTHER",             "TAPCPLD264-44",             "BlankCheck",  1,    452964, 0x5C7F2D3DBE41F3AFull},
    {"OTHER",             "TAPCPLD264-44",             "Program",     1,   4279657, 0xD5102DE5A666E82Dull},
    {"OTHER",             "TAPCPLD264-44",             "Verify",      1,    452964, 0xF3EBB73F6EF47667ull},
    {"OTHER",             "TAPCPLD264-44",             "Read",        1,    452964, 0xF3EBB73F6EF47667ull},
    {"OTHER",             "TAPCPLD264-44",             "Erase",       1,    370077, 0xBF5F53BEDD961F5Dull},
    {"OTHER",             "TAPCPLD264-44",             "Secure",      1,    318939, 0xF8A93FAD47016167ull},
    {"OTHER",             "TAPCPLD265-44",             "BlankCheck",  1,    598018, 0xAD8797C2EE138285ull},
    {"OTHER",             "TAPCPLD265-44",             "Program",     1,   4672581, 0xB1F752BC4D14B349ull},
    {"OTHER",             "TAPCPLD265-44",             "Verify",      1,    598018, 0x021BA5DA3D7ACD05ull},
    {"OTHER",             "TAPCPLD265-44",             "Read",        1,    598018, 0x021BA5DA3D7ACD05ull},
    {"OTHER",             "TAPCPLD265-44",             "Erase",       1,    370077, 0x5D027AB4632241C5ull},
    {"OTHER",             "TAPCPLD265-44",             "Secure",      1,    318939, 0xB97ADAEF85129D6Full},
    {"MICROCHIP",         "PIC16C54",                  "BlankCheck",  1,    274100, 0xE5514F6A087566B7ull},
    {"MICROCHIP",         "PIC16C54",                  "Program",     1,    862984, 0x5751A3E24908A9B2ull},
    {"MICROCHIP",         "PIC16C54",                  "Verify",      1,    387762, 0x887264A8A2DFDEF8ull},
    {"MICROCHIP",         "PIC16C54",                  "Read",        1,    382194, 0xF24CC9867252B969ull},
    {"MICROCHIP",         "PIC17C42",                  "BlankCheck",  1,    488513, 0xA157C2B762EF5527ull},
    {"MICROCHIP",         "PIC17C42",                  "Program",     1,   3087246, 0x251C6DEFB7670C76ull},
    {"MICROCHIP",         "PIC17C42",                  "Verify",      1,    816598, 0x0EFCF9B8434D8DACull},
    {"MICROCHIP",         "PIC17C42",                  "Read",        1,    617409, 0xF2815B02C81E31FFull},
    {"PHILIPS",           "87C750",                    "BlankCheck",  1,    689984, 0xE2304BE2EA2FB357ull},
    {"PHILIPS",           "87C750",                    "Program",     1,   2904676, 0x6974363364EC85ABull},
    {"PHILIPS",           "87C750",                    "Verify",      1,    689984, 0xA455D3F4E6326057ull},
    {"PHILIPS",           "87C750",                    "Read",        1,    689984, 0xA455D3F4E6326057ull},
    {"PHILIPS",           "87C752",                    "BlankCheck",  1,    359509, 0xC9C5EC88D52E9D58ull},
    {"PHILIPS",           "87C752",                    "Program",     1,   2931208, 0x89B0FDB9682E1170ull},
    {"PHILIPS",           "87C752",                    "Verify",      1,    359509, 0xF2DBFF980DD63958ull},
    {"PHILIPS",           "87C752",                    "Read",        1,    359509, 0xF2DBFF980DD63958ull},
    {"PHILIPS",           "87C754",                    "BlankCheck",  1,    321513, 0xD4F6A46554298D5Bull},
    {"PHILIPS",           "87C754",                    "Program",     1,    943327, 0xA1B235AC7B292B14ull},
    {"PHILIPS",           "87C754",                    "Verify",      1,    321513, 0x46483E1E9DD7983Bull},
    {"PHILIPS",           "87C754",                    "Read",        1,    321513, 0x46483E1E9DD7983Bull},
    {"MOTOROLA",          "EEM142",                    "Program",     1,  62081205, 0x96BA1A0C17D9F348ull},
    {"MOTOROLA",          "EEM142",                    "Erase",       1,   1749353, 0xAF5A8B4AE1FC0463ull},
    {"PHILIPS",           "87C748",                    "BlankCheck",  1,   1116160, 0xB54A5046C67DC862ull},
    {"PHILIPS",           "87C748",                    "Program",     1,  16465040, 0xED9C552D9111890Cull},
    {"PHILIPS",           "87C748",                    "Verify",      1,   1116160, 0xA92C92AB01CB3BA5ull},
    {"PHILIPS",           "87C748",                    "Read",        1,   1116160, 0xA92C92AB01CB3BA5ull},
    {"INTEL",             "87C196KB",                  "BlankCheck",  1,    792208, 0xC42BF68203A0F316ull},
    {"INTEL",             "87C196KB",                  "Program",     1,   5168806, 0xCE2F5538A33F5198ull},
    {"INTEL",             "87C196KB",                  "Verify",      1,    792208, 0x2704130399028A36ull},
    {"INTEL",             "87C196KB",                  "Read",        1,    792208, 0x2704130399028A36ull},
    {"GENERIC-ALGORITHM", "2K sync-serial MCU",        "BlankCheck",  1,   5340309, 0x91A00C91E48844FCull},
    {"GENERIC-ALGORITHM", "2K sync-serial MCU",        "Program",     1,  19620461, 0x27E751C25A6BDED7ull},
    {"GENERIC-ALGORITHM", "2K sync-serial MCU",        "Verify",      1,   5340309, 0xFE47CA2A96E2CE94ull},
    {"GENERIC-ALGORITHM", "2K sync-serial MCU",        "Read",        1,   5340309, 0xFE47CA2A96E2CE94ull},
    {"MICROCHIP",         "93C46",                     "BlankCheck",  1,    273084, 0xCD9A777C15BEC52Dull},
    {"MICROCHIP",         "93C46",                     "Program",     1,    630728, 0x3C27809D4F28B037ull},
    {"MICROCHIP",         "93C46",                     "Verify",      1,    273084, 0xFDFA7EE87D448995ull},
    {"MICROCHIP",         "93C46",                     "Read",        1,    273084, 0xFDFA7EE87D448995ull},
    {"MICROCHIP",         "93C86",                     "BlankCheck",  1,    370421, 0x5E1CC2F146582AAEull},
    {"MICROCHIP",         "93C86",                     "Program",     1,   2906410, 0x9A40E23F6F813E95ull},
    {"MICROCHIP",         "93C86",                     "Verify",      1,    370421, 0x20042DCEE56074FEull},
    {"MICROCHIP",         "93C86",                     "Read",        1,    370421, 0x20042DCEE56074FEull},
    {"OKI",               "MSM16811",                  "BlankCheck",  1,    303554, 0xCF4BBBD54F06DB23ull},
    {"OKI",               "MSM16811",                  "Program",     1,    848070, 0x3092E337961428F9ull},
    {"OKI",               "MSM16811",                  "Verify",      1,    303554, 0xEB81121EE1E495E3ull},
    {"OKI",               "MSM16811",                  "Read",        1,    303554, 0xEB81121EE1E495E3ull},
    {"OKI",               "MSM16811",                  "Erase",       1,    269330, 0xF18EC0ADC8E8757Eull},
    {"XICOR",             "X2444",                     "BlankCheck",  1,    371909, 0x506B61992A05BD56ull},
    {"XICOR",             "X2444",                     "Program",     1,    810750, 0x7072A25BC16E2831ull},
    {"XICOR",             "X2444",                     "Verify",      1,    371909, 0x80F00464CB7EDB16ull},
    {"XICOR",             "X2444",                     "Read",        1,    371909, 0x80F00464CB7EDB16ull},
    {"XILINX",            "XC1765",                    "BlankCheck",  1,    678409, 0xB1435299B3387F86ull},
    {"XILINX",            "XC1765",                    "Program",     1,   4356365, 0x97A0A04577EE46E4ull},
    {"XILINX",            "XC1765",                    "Verify",      1,   1196414, 0x21747475F857678Bull},
    {"XILINX",            "XC1765",                    "Read",        1,    678409, 0x1C561FBFF8633986ull},
    {"XILINX",            "XC17S10",                   "BlankCheck",  1,    478081, 0x308CC68A69980B52ull},
    {"XILINX",            "XC17S10",                   "Program",     1,   3237456, 0x9F4E91DCF8ADAAB1ull},
    {"XILINX",            "XC17S10",                   "Verify",      1,    478081, 0x9B425409FE40D272ull},
    {"XILINX",            "XC17S10",                   "Read",        1,    478081, 0x9B425409FE40D272ull},
    {"ALTERA",            "EPC1064",                   "BlankCheck",  1,   1147995, 0x07F736DE76CE4093ull},
    {"ALTERA",            "EPC1064",                   "Program",     1,   6727209, 0xCFD087C99C8057F6ull},
    {"ALTERA",            "EPC1064",                   "Verify",      1,   1147995, 0x535820820720E60Full},
    {"ALTERA",            "EPC1064",                   "Read",        1,   1147995, 0x535820820720E60Full},
    {"MICROCHIP",         "37LV65",                    "BlankCheck",  1,   1307288, 0x843E1B4FB5616577ull},
    {"MICROCHIP",         "37LV65",                    "Program",     1,   3968215, 0xCD1521DCD9DC84F8ull},
    {"MICROCHIP",         "37LV65",                    "Verify",      1,   1307578, 0x8316050F2E291FA6ull},
    {"MICROCHIP",         "37LV65",                    "Read",        1,   1307578, 0x8316050F2E291FA6ull},
    {"XILINX",            "XC1736",                    "BlankCheck",  1,    923559, 0x8FC8A4DEC71867ABull},
    {"XILINX",            "XC1736",                    "Program",     1,   6580783, 0x511117C86D443F37ull},
    {"XILINX",            "XC1736",                    "Verify",      1,    923559, 0xF1F41B477252DE9Bull},
    {"XILINX",            "XC1736",                    "Read",        1,    923559, 0xF1F41B477252DE9Bull},
    {"OTHER",             "UVEPLD254",                 "BlankCheck",  1,    323054, 0x6A18A58A98F1435Bull},
    {"OTHER",             "UVEPLD254",                 "Program",     1,    991876, 0x6261EAB3A160D1E9ull},
    {"OTHER",             "UVEPLD254",                 "Verify",      1,    323054, 0xFF7B1562B22AA033ull},
    {"OTHER",             "UVEPLD254",                 "Read",        1,    323054, 0xFF7B1562B22AA033ull},
    {"OTHER",             "UVEPLD254",                 "Secure",      1,    288629, 0x8410527005A0D5ABull},
    {"ALTERA",            "UVEPLD255",                 "BlankCheck",  1,    418103, 0x3ECCB4B43AC34A79ull},
    {"ALTERA",            "UVEPLD255",                 "Program",     1,   1887505, 0x1B5161BB34AD914Full},
    {"ALTERA",            "UVEPLD255",                 "Verify",      1,    418167, 0xECF19B1ABE9FE435ull},
    {"ALTERA",            "UVEPLD255",                 "Read",        1,    418167, 0xECF19B1ABE9FE435ull},
    {"ALTERA",            "UVEPLD255",                 "Secure",      1,    404671, 0xC5BA703F4F2486A7ull},
    {"ALTERA",            "UVEPLD256",                 "BlankCheck",  1,    500039, 0x699362944241F1FDull},
    {"ALTERA",            "UVEPLD256",                 "Program",     1,   2790889, 0x91AF676456678BE1ull},
    {"ALTERA",            "UVEPLD256",                 "Verify",      1,    500127, 0xA568FD08D4DD06ADull},
    {"ALTERA",            "UVEPLD256",                 "Read",        1,    500127, 0xA568FD08D4DD06ADull},
    {"ALTERA",            "UVEPLD256",                 "Secure",      1,    375492, 0xA898AF5511DDBEC4ull},
    {"ALTERA",            "UVEPLD257",                 "BlankCheck",  1,    541123, 0xCF604C7FD74FDB65ull},
    {"ALTERA",            "UVEPLD257",                 "Program",     1,   7540674, 0x141F5F60F6290BFEull},
    {"ALTERA",            "UVEPLD257",                 "Verify",      1,    541187, 0x3927B2265ECAE815ull},
    {"ALTERA",            "UVEPLD257",                 "Read",        1,    541187, 0x3927B2265ECAE815ull},
    {"ALTERA",            "UVEPLD257",                 "Secure",      1,    383543, 0x1FD3AEBA91754084ull},
    {"OTHER",             "UVEPLD22V10",               "BlankCheck",  1,    338765, 0xE409236F546FDD57ull},
    {"OTHER",             "UVEPLD22V10",               "Program",     1,   4738273, 0x9B9012DB2960B0F0ull},
    {"OTHER",             "UVEPLD22V10",               "Verify",      1,    338765, 0xB09383B57E28F88Full},
    {"OTHER",             "UVEPLD22V10",               "Read",        1,    338765, 0xB09383B57E28F88Full},
    {"OTHER",             "UVEPLD22V10",               "Secure",      1,    321944, 0x1BCD2E27D8CEB603ull},
    {"OTHER",             "UVEPLD84COL",               "BlankCheck",  1,    322147, 0xE13251623C9CC406ull},
    {"OTHER",             "UVEPLD84COL",               "Program",     1,   1919475, 0x3722C3CC163A67AEull},
    {"OTHER",             "UVEPLD84COL",               "Verify",      1,    322147, 0xF6EF44B7BC576CDEull},
    {"OTHER",             "UVEPLD84COL",               "Read",        1,    322147, 0xF6EF44B7BC576CDEull},
    {"OTHER",             "UVEPLD84COL",               "Secure",      1,    268615, 0xE79E9CA118C33E04ull},
    {"ALTERA",            "EEEPLD2",                   "BlankCheck",  1,    551082, 0xB71B89E133C974D5ull},
    {"ALTERA",            "EEEPLD2",                   "Program",     1,   1553233, 0x3ACCFBBCCB9DD38Dull},
    {"ALTERA",            "EEEPLD2",                   "Verify",      1,    551082, 0x4DB0057650BAD015ull},
    {"ALTERA",            "EEEPLD2",                   "Read",        1,    551082, 0x4DB0057650BAD015ull},
    {"ALTERA",            "EEEPLD2",                   "Erase",       1,    394294, 0xE8E0F45C9953A704ull},
    {"ALTERA",            "EEEPLD2",                   "Secure",      1,    373261, 0xD03FC8CB3A2B575Bull},
    {"ALTERA",            "EEEPLD4",                   "BlankCheck",  1,    567801, 0x7C3B76BF292B21AEull},
    {"ALTERA",            "EEEPLD4",                   "Program",     1,   1686219, 0xF2B4D2EAC4D0B56Dull},
    {"ALTERA",            "EEEPLD4",                   "Verify",      1,    567801, 0x6C1FBD728289232Eull},
    {"ALTERA",            "EEEPLD4",                   "Read",        1,    567801, 0x6C1FBD728289232Eull},
    {"ALTERA",            "EEEPLD4",                   "Erase",       1,    392229, 0x3B2A2F65A9023F3Eull},
    {"ALTERA",            "EEEPLD4",                   "Secure",      1,    371196, 0x2F87F362518E93D9ull},
    {"ALTERA",            "EEEPLD6",                   "BlankCheck",  1,    576161, 0x350D16ED18661BD8ull},
    {"ALTERA",            "EEEPLD6",                   "Program",    -1,   1705962, 0xE2F01D3D6E49029Full},
    {"ALTERA",            "EEEPLD6",                   "Verify",     -1,    548186, 0xC7F8AF3D82EF7800ull},
    {"ALTERA",            "EEEPLD6",                   "Read",        1,    576161, 0xB87458A5C25DF7D0ull},
    {"ALTERA",            "EEEPLD6",                   "Erase",       1,    393133, 0x1DD915401CAFE827ull},
    {"ALTERA",            "EEEPLD6",                   "Secure",      1,    372100, 0x190C72AEDE2511C8ull},
    {"ALTERA",            "EPLD96",                    "BlankCheck",  1,    627703, 0xCC3F070D9E6E327Aull},
    {"ALTERA",            "EPLD96",                    "Program",    -1,   1717216, 0x65CEEDB652C3F01Aull},
    {"ALTERA",            "EPLD96",                    "Verify",     -1,    600568, 0x9FED25E9896142A1ull},
    {"ALTERA",            "EPLD96",                    "Read",        1,    627703, 0xDC08F5102784EB4Aull},
    {"ALTERA",            "EPLD96",                    "Erase",       1,    394034, 0x68FBD083A43E10E5ull},
    {"ALTERA",            "EPLD96",                    "Secure",     -1,    160917, 0xFB5E6792DDBE0BE7ull},
    {"MOTOROLA",          "LDR141",                    "BlankCheck",  1,   3559878, 0x370CBDF374D385CDull},
    {"MOTOROLA",          "LDR141",                    "Program",     1,  60512056, 0xEA5E4D3BAF181521ull},
    {"MOTOROLA",          "LDR141",                    "Verify",      1,   3559878, 0x5B8EAC4C0982FEADull},
    {"MOTOROLA",          "LDR141",                    "Read",        1,   3559878, 0x5B8EAC4C0982FEADull},
    {"MOTOROLA",          "LDR141",                    "Erase",       1,   2056527, 0x39A7829578889653ull},
    {"MOTOROLA",          "LDR137",                    "BlankCheck",  1,   5302636, 0xDF8A3D24B0F56B63ull},
    {"MOTOROLA",          "LDR137",                    "Program",     1, 132040614, 0x3A7D1522E88C4AC5ull},
    {"MOTOROLA",          "LDR137",                    "Verify",      1,   5302636, 0x7CFBE8279BDB5C0Bull},
    {"MOTOROLA",          "LDR137",                    "Read",        1,   5302636, 0x7CFBE8279BDB5C0Bull},
    {"MOTOROLA",          "LDR137",                    "Erase",       1,   3713391, 0xC30EB8D7D0864124ull},
    {"MOTOROLA",          "LDR140",                    "BlankCheck",  1,   5827257, 0x6A3813DB239A18D1ull},
    {"MOTOROLA",          "LDR140",                    "Program",     1,  62822039, 0x94DCE33178D5CFF5ull},
    {"MOTOROLA",          "LDR140",                    "Verify",      1,   5827257, 0x474EF9945D6C8521ull},
    {"MOTOROLA",          "LDR140",                    "Read",        1,   5827257, 0x474EF9945D6C8521ull},
    {"MOTOROLA",          "LDR140",                    "Erase",       1,   4228224, 0xEBF17C45FED4D16Eull},
    {"MOTOROLA",          "LDR139",                    "BlankCheck",  1,   2260236, 0x5DA9AC6DB9FB1333ull},
    {"MOTOROLA",          "LDR139",                    "Program",     1,  26867974, 0xCFFA9D915B4C30F7ull},
    {"MOTOROLA",          "LDR139",                    "Verify",      1,   2260236, 0xC0DFA2C973A53DABull},
    {"MOTOROLA",          "LDR139",                    "Read",        1,   2260236, 0xC0DFA2C973A53DABull},
    {"MOTOROLA",          "LDR132",                    "BlankCheck",  1,   3190135, 0x6970EB75AF4CA672ull},
    {"MOTOROLA",          "LDR132",                    "Program",     1,  41414426, 0x2056BFC8B0F15578ull},
    {"MOTOROLA",          "LDR132",                    "Verify",      1,   3190135, 0x2368FFE434919DC2ull},
    {"MOTOROLA",          "LDR132",                    "Read",        1,   3190135, 0x2368FFE434919DC2ull},
    {"MOTOROLA",          "LDR132",                    "Secure",      1,    849180, 0x95DBD3093B74FEAEull},
    {"MOTOROLA",          "LDR131",                    "BlankCheck",  1,   3190135, 0x30D4E3E68C075BB2ull},
    {"MOTOROLA",          "LDR131",                    "Program",     1,  41414246, 0x7ADE734A36D5CAE5ull},
    {"MOTOROLA",          "LDR131",                    "Verify",      1,   3190135, 0x33F39EE7979B6C72ull},
    {"MOTOROLA",          "LDR131",                    "Read",        1,   3190135, 0x33F39EE7979B6C72ull},
    {"MOTOROLA",          "LDR131",                    "Secure",      1,    849180, 0x074AD684D288A442ull},
    {"MOTOROLA",          "LDR138",                    "BlankCheck",  1,   3344105, 0x422AFC3C1CFF4211ull},
    {"MOTOROLA",          "LDR138",                    "Program",     1,  18032059, 0x0F6FCCF74A64C840ull},
    {"MOTOROLA",          "LDR138",                    "Verify",      1,   3344105, 0xCEA5FD44D9244F09ull},
    {"MOTOROLA",          "LDR138",                    "Read",        1,   3344105, 0xCEA5FD44D9244F09ull},
    {"MOTOROLA",          "LDR136",                    "BlankCheck",  1,   2302623, 0x7F42C77C750983F9ull},
    {"MOTOROLA",          "LDR136",                    "Program",     1,  18877215, 0x9260A64F8945E550ull},
    {"MOTOROLA",          "LDR136",                    "Verify",      1,   2302623, 0xDC5751D23E394DB9ull},
    {"MOTOROLA",          "LDR136",                    "Read",        1,   2302623, 0xDC5751D23E394DB9ull},
    {"MOTOROLA",          "LDR136",                    "Secure",      1,   2007108, 0xADC4BEBECF92EE05ull},
    {"MOTOROLA",          "BOOT-EE",                   "BlankCheck",  1,   3124376, 0xDC590EFA572B2CB2ull},
    {"MOTOROLA",          "BOOT-EE",                   "Program",     1,  53532285, 0x57E4EB13A6736306ull},
    {"MOTOROLA",          "BOOT-EE",                   "Verify",      1,   3124376, 0xDAB76D783C927ECAull},
    {"MOTOROLA",          "BOOT-EE",                   "Read",        1,   3124376, 0xDAB76D783C927ECAull},
    {"MOTOROLA",          "BOOT-EE",                   "Erase",       1,   2033491, 0x6046194444EF5CADull},
{"MOTOROLA",          "BOOT-3W",                   "BlankCheck",  1,   4720728, 0x33691BEDE229A209ull},
    {"MOTOROLA",          "BOOT-3W",                   "Program",     1,  82528701, 0xA47A3558D08437B3ull},
    {"MOTOROLA",          "BOOT-3W",                   "Verify",      1,   4720728, 0x3BF61A2144F0D9D9ull},
    {"MOTOROLA",          "BOOT-3W",                   "Read",        1,   4720728, 0x3BF61A2144F0D9D9ull},
    {"MOTOROLA",          "BOOT-3W",                   "Erase",       1,   2835027, 0x311F8FF4BA39B5EDull},
    {"MOTOROLA",          "BOOT-EP",                   "BlankCheck",  1,   1277964, 0x9AE653315673A22Aull},
    {"MOTOROLA",          "BOOT-EP",                   "Program",     1,  15616729, 0xF16920BB0C42EE1Aull},
    {"MOTOROLA",          "BOOT-EP",                   "Verify",      1,   1277964, 0xDBFBB9EC36FC019Aull},
    {"MOTOROLA",          "BOOT-EP",                   "Read",        1,   1277964, 0xDBFBB9EC36FC019Aull},
    {"MOTOROLA",          "BOOT-EP",                   "Erase",       1,   1031571, 0xB9C73A6D4F923E2Cull},
    {"OTHER",             "UVEPLD172COL",              "BlankCheck",  1,    469581, 0x0ABE305308EDBDD8ull},
    {"OTHER",             "UVEPLD172COL",              "Program",     1,   4284587, 0xFC778502F666B5DFull},
    {"OTHER",             "UVEPLD172COL",              "Verify",      1,    469581, 0x9BF7896B269E2B18ull},
    {"OTHER",             "UVEPLD172COL",              "Read",        1,    469581, 0x9BF7896B269E2B18ull},
    {"OTHER",             "UVEPLD172COL",              "Secure",      1,    268425, 0xD013207AA08124EEull},
    {"OTHER",             "UVEPLD280",                 "BlankCheck",  1,    277523, 0x78A8ECD68947EABAull},
    {"OTHER",             "UVEPLD280",                 "Program",     1,   8133467, 0xDC17B95BAE8C6A3Dull},
    {"OTHER",             "UVEPLD280",                 "Verify",      1,    277523, 0xC1F0B89EAB640042ull},
    {"OTHER",             "UVEPLD280",                 "Read",        1,    277523, 0xC1F0B89EAB640042ull},
    {"OTHER",             "UVEPLD280",                 "Secure",      1,    276805, 0x64402F559619D894ull},
};
// clang-format on

struct TracedOperation {
    const char* Name;
    int Code;
    int MaskBit;
    /// The untraced program operation runs first.
    bool OnProgrammedChip;
    /// The table row holds the family's entry for the operation.
    bool (*Offered)(const AlgorithmEntry& row);
};

// clang-format off
constexpr TracedOperation kOperations[] = {
    {"BlankCheck", OpBlankCheck, OpMaskBlankCheck, false, [](const AlgorithmEntry& r) { return r.Run != AlgReadNotSupported; }},
    {"Program",    OpProgram,    OpMaskProgram,    false, [](const AlgorithmEntry& r) { return r.Program != AlgNotSupported; }},
    {"Verify",     OpVerify,     OpMaskVerify,     true,  [](const AlgorithmEntry& r) { return r.Run != AlgReadNotSupported; }},
    {"Read",       OpRead,       OpMaskRead,       true,  [](const AlgorithmEntry& r) { return r.Run != AlgReadNotSupported; }},
    {"Erase",      OpErase,      OpMaskErase,      true,  [](const AlgorithmEntry& r) { return r.Erase != AlgNotSupported; }},
    {"Secure",     OpSecurity,   OpMaskSecurity,   true,  [](const AlgorithmEntry& r) { return r.Secure != AlgNotSupported; }},
};
// clang-format on

constexpr uint64_t kImageSeed = 0x5EED0F7ACE2024ull;

std::string Quoted(const std::string& text)
{
    return "\"" + text + "\",";
}

// A row as it stands in kTraceRows.
std::string FormatRow(const TraceRow& row)
{
    char line[256];
    std::snprintf(line, sizeof line, "    {%-20s %-28s %-13s %2d, %9" PRIu64 ", 0x%016" PRIX64 "ull},",
                  Quoted(row.Manufacturer).c_str(), Quoted(row.Device).c_str(), Quoted(row.Operation).c_str(),
                  row.Result, row.Count, row.Digest);
    return line;
}

struct Outcome {
    int Result = 0;
    uint64_t Count = 0;
    uint64_t Digest = 0;
    bool operator==(const Outcome&) const = default;
};

// A clean program on the demo library.
void CleanProgram()
{
    ResetProgramState();
    Config.LibraryPath = VELORA_DEMO_LIBRARY_DIR;
}

std::vector<DeviceListEntry> DemoDevices()
{
    CleanProgram();
    std::vector<DeviceListEntry> entries;
    for (int kind : {KindEprom, KindPld, KindMicro, KindProm})
        AppendDeviceList(kind, entries, 10000);
    CloseLibrary();
    return entries;
}

void FillRandomImage()
{
    std::mt19937_64 random(kImageSeed);
    EXPECT_EQ(ForEachBufferPiece(Config.BufferStart, Config.BufferEnd,
                                 [&random](uint8_t* bytes, uint32_t n) {
                                     for (uint32_t i = 0; i < n; ++i)
                                         bytes[i] = static_cast<uint8_t>(random());
                                     return true;
                                 }),
              1);
}

int Run(int operation)
{
    LogLineNumber line = 0;
    return RunOperation(&line, operation);
}

// One case, steps 1 to 4 of the header.
Outcome TraceCase(const DeviceListEntry& entry, const TracedOperation& operation)
{
    CleanProgram();
    test::FakeWindow window;
    sim::SimModule module(static_cast<uint16_t>(Config.BasePort));
    test::TracingPort tracer(module, static_cast<uint16_t>(Config.BasePort));
    InstallPort(&module);
    Outcome outcome;
    if (InitBuffers() != 1) {
        ADD_FAILURE() << "no buffers";
    } else if (!ApplyDeviceRecord(entry)) {
        ADD_FAILURE() << "the entry does not apply";
    } else {
        EXPECT_EQ(sim::InsertChipsForDevice(module, Device, 0), 1) << "no chip model for the device";
        FillRandomImage();
        if (operation.OnProgrammedChip) {
            // The program step must succeed; whether the random image then
            // verifies is the Verify case's to record (a device whose map
            // constrains some fuses cannot verify every image).
            Run(OpProgram);
            EXPECT_NE(std::find(Log.Lines.begin(), Log.Lines.end(), "Program ok!"), Log.Lines.end())
                << "programming the chip first failed";
        }
        InstallPort(&tracer);
        outcome.Result = Run(operation.Code);
        InstallPort(&module);
        outcome.Count = tracer.Count();
        outcome.Digest = tracer.Digest();
    }
    EXPECT_TRUE(module.Socket().Hazards().empty()) << module.Socket().DescribeHazards();
    InstallPort(nullptr);
    FreeBuffers();
    CleanProgram();
    return outcome;
}

struct TraceCaseId {
    DeviceListEntry Entry;
    std::string Manufacturer;
    std::string Device;
    const TracedOperation* Operation;
};

// Every demo device's offered operations, in library and kOperations order.
std::vector<TraceCaseId> TraceCases()
{
    std::vector<TraceCaseId> cases;
    for (const DeviceListEntry& entry : DemoDevices()) {
        CleanProgram();
        if (!ApplyDeviceRecord(entry)) {
            ADD_FAILURE() << "a demo entry does not apply";
            continue;
        }
        const AlgorithmEntry* row = FindAlgorithm(Device.AlgorithmNumber);
        if (!row)
            continue;
        for (const TracedOperation& operation : kOperations)
            if ((Device.OperationMask & operation.MaskBit) != 0 && operation.Offered(*row))
                cases.push_back({entry, Device.ManufacturerName, Device.DeviceName, &operation});
    }
    CleanProgram();
    return cases;
}

// The row of a case: the first unused row that names its device and operation.
const TraceRow* FindRow(const TraceCaseId& c, std::vector<bool>& rowUsed)
{
    for (size_t i = 0; i < std::size(kTraceRows); ++i) {
        const TraceRow& r = kTraceRows[i];
        if (!rowUsed[i] && c.Manufacturer == r.Manufacturer && c.Device == r.Device &&
            std::strcmp(c.Operation->Name, r.Operation) == 0) {
            rowUsed[i] = true;
            return &r;
        }
    }
    return nullptr;
}

TraceRow RowOf(const TraceCaseId& c, const Outcome& outcome)
{
    return {c.Manufacturer.c_str(), c.Device.c_str(), c.Operation->Name, outcome.Result, outcome.Count, outcome.Digest};
}

// The cases are many and some are slow on the simulator, so they run in shards
// that CTest runs in parallel: shard k takes every case whose index is k modulo
// kShards.
constexpr int kShards = 48;

#ifdef __SANITIZE_ADDRESS__
constexpr bool kRepeatEachCase = false;
#else
constexpr bool kRepeatEachCase = true;
#endif

class OperationTraceShard : public ::testing::TestWithParam<int> {};

TEST_P(OperationTraceShard, CasesKeepTheirPortTrace)
{
    const std::vector<TraceCaseId> cases = TraceCases();
    ASSERT_FALSE(cases.empty()) << "the demo library offers no operation";
    std::vector<bool> rowUsed(std::size(kTraceRows), false);
    for (size_t i = 0; i < cases.size(); ++i) {
        const TraceCaseId& c = cases[i];
        // Every case claims its row, so that a duplicate row is not taken for a
        // later case's.
        const TraceRow* expected = FindRow(c, rowUsed);
        if (static_cast<int>(i % kShards) != GetParam())
            continue;
        SCOPED_TRACE(c.Manufacturer + " " + c.Device + " " + c.Operation->Name);
        const Outcome first = TraceCase(c.Entry, *c.Operation);
        if (kRepeatEachCase) {
            const Outcome second = TraceCase(c.Entry, *c.Operation);
            EXPECT_EQ(first, second) << "the same case traced twice differs";
        }

        const TraceRow actual = RowOf(c, first);
        if (!expected) {
            ADD_FAILURE() << "kTraceRows has no row for this device and operation; add:\n" << FormatRow(actual);
        } else if (expected->Result != actual.Result || expected->Count != actual.Count ||
                   expected->Digest != actual.Digest) {
            ADD_FAILURE() << "the port trace changed\n  row:\n"
                          << FormatRow(*expected) << "\n  now:\n"
                          << FormatRow(actual);
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Shards, OperationTraceShard, ::testing::Range(0, kShards));

TEST(OperationTrace, EveryRowHasItsDemoDeviceAndOperation)
{
    std::vector<bool> rowUsed(std::size(kTraceRows), false);
    for (const TraceCaseId& c : TraceCases())
        FindRow(c, rowUsed);
    for (size_t i = 0; i < std::size(kTraceRows); ++i)
        EXPECT_TRUE(rowUsed[i]) << "a row with no demo device and operation (or a duplicate); remove:\n"
                                << FormatRow(kTraceRows[i]);
}

// VELORA_TRACE_PRINT=1: runs every case once and prints the table of actual rows.
TEST(OperationTrace, PrintTable)
{
    const char* print = std::getenv("VELORA_TRACE_PRINT");
    if (!print || std::strcmp(print, "1") != 0)
        GTEST_SKIP() << "set VELORA_TRACE_PRINT=1 to print the table";
    std::string table;
    for (const TraceCaseId& c : TraceCases())
        table += FormatRow(RowOf(c, TraceCase(c.Entry, *c.Operation))) + "\n";
    std::cout << "// clang-format off\nconstexpr TraceRow kTraceRows[] = {\n" << table << "};\n// clang-format on\n";
}

} // namespace
} // namespace velora
