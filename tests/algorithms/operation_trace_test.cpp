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
    {"AMD",               "Am27128",                   "BlankCheck",  1,    447477, 0x1B8A4A96C24D43E3ull},
    {"AMD",               "Am27128",                   "Program",     1,  99741650, 0xBE16B83D813B5E7Bull},
    {"AMD",               "Am27128",                   "Verify",      1,    306006, 0x541DB0ED74C7CEB7ull},
    {"AMD",               "Am27128",                   "Read",        1,    306006, 0x541DB0ED74C7CEB7ull},
    {"AMD",               "AM27C256",                  "BlankCheck",  1,    529490, 0xC0AECFF23744F14Bull},
    {"AMD",               "AM27C256",                  "Program",     1,   5449773, 0xF79AC0FE6F830F03ull},
    {"AMD",               "AM27C256",                  "Verify",      1,    388019, 0x63A45D6965ADAC33ull},
    {"AMD",               "AM27C256",                  "Read",        1,    388019, 0x63A45D6965ADAC33ull},
    {"SGS-THOMSON",       "M27C4001",                  "BlankCheck",  1,   2989781, 0x0D7A11F666DC0CDEull},
    {"SGS-THOMSON",       "M27C4001",                  "Program",     1,  75516289, 0x3F425886C2087B8Cull},
    {"SGS-THOMSON",       "M27C4001",                  "Verify",      1,   2848316, 0x57CE330C71C4E100ull},
    {"SGS-THOMSON",       "M27C4001",                  "Read",        1,   2848316, 0x57CE330C71C4E100ull},
    {"WINBOND",           "W27C512",                   "BlankCheck",  1,    693483, 0xFC1625B532FFF763ull},
    {"WINBOND",           "W27C512",                   "Program",     1,  11689675, 0x1A654E4CC636256Eull},
    {"WINBOND",           "W27C512",                   "Verify",      1,    552018, 0x28C34B7C4877FB8Dull},
    {"WINBOND",           "W27C512",                   "Read",        1,    552018, 0x28C34B7C4877FB8Dull},
    {"WINBOND",           "W27C512",                   "Erase",       1,   1048525, 0x15D9314DFFF543ACull},
    {"AMD",               "AM27C1024",                 "BlankCheck",  1,    931555, 0x0E628DBB4B85DBC7ull},
    {"AMD",               "AM27C1024",                 "Program",     1,  11066573, 0x6B977329D5858B09ull},
    {"AMD",               "AM27C1024",                 "Verify",      1,    790086, 0x1D9429A9C632A8DDull},
    {"AMD",               "AM27C1024",                 "Read",        1,    790086, 0x1D9429A9C632A8DDull},
    {"CYPRESS",           "CY7C291A",                  "BlankCheck",  1,    404422, 0xC0E1174757A4464Eull},
    {"CYPRESS",           "CY7C291A",                  "Program",     1,   1128084, 0x897CB3C1FC876CD7ull},
    {"CYPRESS",           "CY7C291A",                  "Verify",      1,    258847, 0x645A528BD8D01C15ull},
    {"CYPRESS",           "CY7C291A",                  "Read",        1,    258847, 0x645A528BD8D01C15ull},
    {"GENERIC-ALGORITHM", "16K x16 EPROM, extra word", "BlankCheck",  1,    727684, 0xC7802EA8A451CB93ull},
    {"GENERIC-ALGORITHM", "16K x16 EPROM, extra word", "Program",     1,  18625881, 0x376C8AEFAF8A383Dull},
    {"GENERIC-ALGORITHM", "16K x16 EPROM, extra word", "Verify",      1,    586206, 0x54D105D0D53299A0ull},
    {"GENERIC-ALGORITHM", "16K x16 EPROM, extra word", "Read",        1,    586206, 0x54D105D0D53299A0ull},
    {"GENERIC-ALGORITHM", "8K x8 pin-driven EPROM",    "BlankCheck",  1,    841216, 0xD2C93CF27FFAFA8Aull},
    {"GENERIC-ALGORITHM", "8K x8 pin-driven EPROM",    "Program",     1,  14992139, 0x67D6EBE74CCE48BFull},
    {"GENERIC-ALGORITHM", "8K x8 pin-driven EPROM",    "Verify",      1,    699753, 0x19796C309F8F6696ull},
    {"GENERIC-ALGORITHM", "8K x8 pin-driven EPROM",    "Read",        1,    699753, 0x19796C309F8F6696ull},
    {"GENERIC-ALGORITHM", "16K x8 pin-driven EPROM",   "BlankCheck",  1,   1415693, 0x00BF50BCE59A442Cull},
    {"GENERIC-ALGORITHM", "16K x8 pin-driven EPROM",   "Program",     1,  40507288, 0x1CB0427BAC88B983ull},
    {"GENERIC-ALGORITHM", "16K x8 pin-driven EPROM",   "Verify",      1,   1274230, 0x869A8A9F0DFFCCA8ull},
    {"GENERIC-ALGORITHM", "16K x8 pin-driven EPROM",   "Read",        1,   1274230, 0x869A8A9F0DFFCCA8ull},
    {"ATMEL",             "AT28C256",                  "BlankCheck",  1,    449978, 0xC3B648C90E3BF080ull},
    {"ATMEL",             "AT28C256",                  "Program",     1,   1782725, 0xF60FDDE60FCF647Full},
    {"ATMEL",             "AT28C256",                  "Verify",      1,    308500, 0x59128BE36CB5D497ull},
    {"ATMEL",             "AT28C256",                  "Read",        1,    308500, 0x59128BE36CB5D497ull},
    {"ATMEL",             "AT28C256",                  "Erase",       1,    165599, 0x093D3C0D61E70F70ull},
    {"XICOR",             "X28C64",                    "BlankCheck",  1,    326966, 0x26CD5D3A0D356998ull},
    {"XICOR",             "X28C64",                    "Program",     1,    989905, 0x9125AAACB935461Cull},
    {"XICOR",             "X28C64",                    "Verify",      1,    185488, 0x1B3933DD09BEC247ull},
    {"XICOR",             "X28C64",                    "Read",        1,    185488, 0x1B3933DD09BEC247ull},
    {"XICOR",             "X28C64",                    "Erase",       1,    165599, 0x093D3C0D61E70F70ull},
    {"XICOR",             "X2816C",                    "BlankCheck",  1,    296213, 0x1629D95CFE3AAD4Eull},
    {"XICOR",             "X2816C",                    "Program",     1,   6943743, 0xEF372D9123A667FBull},
    {"XICOR",             "X2816C",                    "Verify",      1,    154735, 0x3FBBF68C70A258D9ull},
    {"XICOR",             "X2816C",                    "Read",        1,    154735, 0x3FBBF68C70A258D9ull},
    {"XICOR",             "X2816C",                    "Erase",       1,    165599, 0x1ACB916F102B49D8ull},
    {"ATMEL",             "AT28C010",                  "BlankCheck",  1,    942034, 0x5C187CDD9ADA3FDEull},
    {"ATMEL",             "AT28C010",                  "Program",     1,   4332248, 0x1B460CD20D60FFEAull},
    {"ATMEL",             "AT28C010",                  "Verify",      1,    800562, 0x3BB2DDC4ECD03CC7ull},
    {"ATMEL",             "AT28C010",                  "Read",        1,    800562, 0x3BB2DDC4ECD03CC7ull},
    {"ATMEL",             "AT28C010",                  "Erase",       1,    165599, 0x095910BCD6BCC070ull},
    {"ATMEL",             "AT28C1024",                 "BlankCheck",  1,   1021541, 0x8749B1F15A4E859Cull},
    {"ATMEL",             "AT28C1024",                 "Program",     1,   3142542, 0x04F614D8D40B7696ull},
    {"ATMEL",             "AT28C1024",                 "Verify",      1,    880063, 0x0E2735D3CEFB4409ull},
    {"ATMEL",             "AT28C1024",                 "Read",        1,    880063, 0x0E2735D3CEFB4409ull},
    {"ATMEL",             "AT28C1024",                 "Erase",       1,    245110, 0x13A368632FAF31B2ull},
    {"ATMEL",             "AT28LV1024",                "BlankCheck",  1,   1020677, 0x67FCB5B01A8328AFull},
    {"ATMEL",             "AT28LV1024",                "Program",     1,   3139950, 0xE178E2233D665BC9ull},
    {"ATMEL",             "AT28LV1024",                "Verify",      1,    879199, 0xD776B87D0902BE46ull},
    {"ATMEL",             "AT28LV1024",                "Read",        1,    879199, 0xD776B87D0902BE46ull},
    {"ATMEL",             "AT28LV1024",                "Erase",       1,    244246, 0xA592F0BA282DCF21ull},
    {"GENERIC-ALGORITHM", "32K x8 byte-write memory",  "BlankCheck",  1,    449999, 0x1073E89F24960FADull},
    {"GENERIC-ALGORITHM", "32K x8 byte-write memory",  "Program",     1,   1717880, 0x3E8BB9E3FAAAC3B5ull},
    {"GENERIC-ALGORITHM", "32K x8 byte-write memory",  "Verify",      1,    308515, 0x52675C5EFEF2C5C6ull},
    {"GENERIC-ALGORITHM", "32K x8 byte-write memory",  "Read",        1,    308515, 0x52675C5EFEF2C5C6ull},
    {"INTEL",             "28F010",                    "BlankCheck",  1,   1021673, 0x821D6AE4B75E02C4ull},
    {"INTEL",             "28F010",                    "Program",     1,   8884097, 0x74A0EC8DA5198F3Aull},
    {"INTEL",             "28F010",                    "Verify",      1,    880200, 0xE9D70763E8E628C2ull},
    {"INTEL",             "28F010",                    "Read",        1,    880200, 0xE9D70763E8E628C2ull},
    {"INTEL",             "28F010",                    "Erase",       1,  11579074, 0xF6FEF0B7D2245580ull},
    {"INTEL",             "28F001BX-B",                "BlankCheck",  1,   1021667, 0xBB62A7C5BDC67E52ull},
    {"INTEL",             "28F001BX-B",                "Program",     1,   7700503, 0xA9EDB450075F606Full},
    {"INTEL",             "28F001BX-B",                "Verify",      1,    880194, 0xD762125ADEAB3EE4ull},
    {"INTEL",             "28F001BX-B",                "Read",        1,    880194, 0xD762125ADEAB3EE4ull},
    {"INTEL",             "28F001BX-B",                "Erase",       1,   2628660, 0xBCFE5933EACD209Aull},
    {"INTEL",             "28F001BX-T",                "BlankCheck",  1,   1021667, 0xBB62A7C5BDC67E52ull},
    {"INTEL",             "28F001BX-T",                "Program",     1,   7700503, 0xA9EDB450075F606Full},
    {"INTEL",             "28F001BX-T",                "Verify",      1,    880194, 0xD762125ADEAB3EE4ull},
    {"INTEL",             "28F001BX-T",                "Read",        1,    880194, 0xD762125ADEAB3EE4ull},
    {"INTEL",             "28F001BX-T",                "Erase",       1,   2628660, 0xBDB10DDABD1546D7ull},
    {"AMD",               "AM28F010A",                 "BlankCheck",  1,   1021667, 0xBB62A7C5BDC67E52ull},
    {"AMD",               "AM28F010A",                 "Program",     1,   7700503, 0xCC3F97E86FA613DFull},
    {"AMD",               "AM28F010A",                 "Verify",      1,    880194, 0xD762125ADEAB3EE4ull},
    {"AMD",               "AM28F010A",                 "Read",        1,    880194, 0xD762125ADEAB3EE4ull},
    {"AMD",               "AM28F010A",                 "Erase",       1,   1236446, 0x2D080C5C6156135Bull},
    {"GENERIC-ALGORITHM", "128K x16 12 V Flash",       "BlankCheck",  1,   1677763, 0x8D607DCC937D1940ull},
    {"GENERIC-ALGORITHM", "128K x16 12 V Flash",       "Program",     1,  12057607, 0xB912DFCD2939D488ull},
    {"GENERIC-ALGORITHM", "128K x16 12 V Flash",       "Verify",      1,   1536286, 0x259D99217578A29Eull},
    {"GENERIC-ALGORITHM", "128K x16 12 V Flash",       "Read",        1,   1536286, 0x259D99217578A29Eull},
    {"GENERIC-ALGORITHM", "128K x16 12 V Flash",       "Erase",       1,  15062774, 0xE4503108CBC482A2ull},
    {"INTEL",             "28F004BX-T",                "BlankCheck",  1,   2899844, 0x4B7A84260E8BD924ull},
    {"INTEL",             "28F004BX-T",                "Program",     1,  21959855, 0xA0B9ACBC3AC10F59ull},
    {"INTEL",             "28F004BX-T",                "Verify",      1,   2758356, 0xDA88C060F44EDD11ull},
    {"INTEL",             "28F004BX-T",                "Read",        1,   2758356, 0xDA88C060F44EDD11ull},
    {"INTEL",             "28F004BX-T",                "Erase",       1,   5086439, 0xB8662EAA41F6C6BDull},
    {"INTEL",             "28F004S5",                  "BlankCheck",  1,   2899841, 0x00CE88143AEF0D97ull},
    {"INTEL",             "28F004S5",                  "Program",     1,  21959846, 0x354CD1CB1ABC2912ull},
    {"INTEL",             "28F004S5",                  "Verify",      1,   2758353, 0x3EA6464FCDC4A95Aull},
    {"INTEL",             "28F004S5",                  "Read",        1,   2758353, 0x3EA6464FCDC4A95Aull},
    {"INTEL",             "28F004S5",                  "Erase",       1,   5793627, 0x966CEC0601E12CF4ull},
    {"SHARP",             "LH28F004SA",                "BlankCheck",  1,   2899853, 0xB7E36BA8CC550328ull},
    {"SHARP",             "LH28F004SA",                "Program",     1,  22060934, 0xFC9A4B4A2E2BB4E9ull},
    {"SHARP",             "LH28F004SA",                "Verify",      1,   2758353, 0x71646C600D7E659Dull},
    {"SHARP",             "LH28F004SA",                "Read",        1,   2758353, 0x71646C600D7E659Dull},
    {"SHARP",             "LH28F004SA",                "Erase",       1,   3267864, 0x9448B29F7C323CD3ull},
    {"SHARP",             "LH28F400SU",                "BlankCheck",  1,   2993384, 0xE0955F3BC6DC74C9ull},
    {"SHARP",             "LH28F400SU",                "Program",     1,  13379137, 0xC72257DDBF2078E9ull},
    {"SHARP",             "LH28F400SU",                "Verify",      1,   2851892, 0xD0A29C30B8D00C88ull},
    {"SHARP",             "LH28F400SU",                "Read",        1,   2851892, 0xD0A29C30B8D00C88ull},
    {"SHARP",             "LH28F400SU",                "Erase",       1,   4265804, 0x963F1671B8E3E5D5ull},
    {"INTEL",             "28F400B3-B",                "BlankCheck",  1,   2900427, 0x1A6D3B8951E3BDFDull},
    {"INTEL",             "28F400B3-B",                "Program",     1,  17305104, 0x86B651A8CF0AF119ull},
    {"INTEL",             "28F400B3-B",                "Verify",      1,   2758942, 0x4D26C8199B1D5C87ull},
    {"INTEL",             "28F400B3-B",                "Read",        1,   2758942, 0x4D26C8199B1D5C87ull},
    {"INTEL",             "28F400B3-B",                "Erase",       1,  12260604, 0x979CB860AD6BF3CFull},
    {"GENERIC-ALGORITHM", "512K x16 block Flash",      "BlankCheck",  1,   5621357, 0x1CE9CCE82BE17843ull},
    {"GENERIC-ALGORITHM", "512K x16 block Flash",      "Program",     1,  34382689, 0x04CE0A8761CDF7E5ull},
    {"GENERIC-ALGORITHM", "512K x16 block Flash",      "Verify",      1,   5479869, 0xD1C9DE75F2130802ull},
    {"GENERIC-ALGORITHM", "512K x16 block Flash",      "Read",        1,   5479869, 0xD1C9DE75F2130802ull},
    {"GENERIC-ALGORITHM", "512K x16 block Flash",      "Erase",       1,  14773936, 0x6E0B474783361404ull},
    {"AMD",               "AM29F040",                  "BlankCheck",  1,   2894366, 0x6D9293621BADE6AEull},
    {"AMD",               "AM29F040",                  "Program",     1,  26633205, 0xE032E8A27ED1AD02ull},
    {"AMD",               "AM29F040",                  "Verify",      1,   2752880, 0xE19777B5B5359003ull},
    {"AMD",               "AM29F040",                  "Read",        1,   2752880, 0xE19777B5B5359003ull},
    {"AMD",               "AM29F040",                  "Erase",       1,   4169660, 0x95C504E8F7A4E146ull},
    {"AMD",               "AM29F400 x8",               "BlankCheck",  1,   2891299, 0x3AE2FE2901EE2433ull},
    {"AMD",               "AM29F400 x8",               "Program",     1,  26624014, 0xF450F33E93855C76ull},
    {"AMD",               "AM29F400 x8",               "Verify",      1,   2749818, 0x58DA3F1D17A331D1ull},
    {"AMD",               "AM29F400 x8",               "Read",        1,   2749818, 0x58DA3F1D17A331D1ull},
    {"AMD",               "AM29F400 x8",               "Erase",       1,   4166565, 0xE287C8F9C1254002ull},
    {"GENERIC-ALGORITHM", "128K x8 partition Flash",   "BlankCheck",  1,   1022043, 0x9B2B7EC84D4D077Bull},
    {"GENERIC-ALGORITHM", "128K x8 partition Flash",   "Program",     1,   3268496, 0x1DC1ED709117983Aull},
    {"GENERIC-ALGORITHM", "128K x8 partition Flash",   "Verify",      1,    880567, 0x27313BEF9B674D5Eull},
    {"GENERIC-ALGORITHM", "128K x8 partition Flash",   "Read",        1,    880567, 0x27313BEF9B674D5Eull},
    {"GENERIC-ALGORITHM", "128K x16 partition Flash",  "BlankCheck",  1,   1678136, 0xA3CBACD70B151C56ull},
    {"GENERIC-ALGORITHM", "128K x16 partition Flash",  "Program",     1,   4977174, 0x6C3CEBAB414AE809ull},
    {"GENERIC-ALGORITHM", "128K x16 partition Flash",  "Verify",      1,   1536656, 0x6E139BAFC504B0A7ull},
    {"GENERIC-ALGORITHM", "128K x16 partition Flash",  "Read",        1,   1536656, 0x6E139BAFC504B0A7ull},
    {"XICOR",             "X24C01",                    "BlankCheck",  1,    273139, 0xE09AE3A1004E5486ull},
    {"XICOR",             "X24C01",                    "Program",     1,    851422, 0xC9C8339C5D680A7Bull},
    {"XICOR",             "X24C01",                    "Verify",      1,    131679, 0x435EB7A0D76EBFF5ull},
    {"XICOR",             "X24C01",                    "Read",        1,    131679, 0x435EB7A0D76EBFF5ull},
    {"MICROCHIP",         "24C02",                     "BlankCheck",  1,    279892, 0x13333D2E722AB5C9ull},
    {"MICROCHIP",         "24C02",                     "Program",     1,    871216, 0xE0A7A453351A16B1ull},
    {"MICROCHIP",         "24C02",                     "Verify",      1,    138432, 0x9D7B937D9D9D137Eull},
    {"MICROCHIP",         "24C02",                     "Read",        1,    138432, 0x9D7B937D9D9D137Eull},
    {"MICROCHIP",         "24C16",                     "BlankCheck",  1,    374094, 0x02FAF73B85E21CBDull},
    {"MICROCHIP",         "24C16",                     "Program",     1,   2197412, 0x7E69097AE0125859ull},
    {"MICROCHIP",         "24C16",                     "Verify",      1,    232634, 0x40BA71B3223D9496ull},
    {"MICROCHIP",         "24C16",                     "Read",        1,    232634, 0x40BA71B3223D9496ull},
    {"MICROCHIP",         "24C64",                     "BlankCheck",  1,    692895, 0xC26E18E62AB4C8AEull},
    {"MICROCHIP",         "24C64",                     "Program",     1,   4508364, 0x70EBF99825DC8002ull},
    {"MICROCHIP",         "24C64",                     "Verify",      1,    551435, 0x953AD952A9CF50A9ull},
    {"MICROCHIP",         "24C64",                     "Read",        1,    551435, 0x953AD952A9CF50A9ull},
    {"XICOR",             "X24645",                    "BlankCheck",  1,    694218, 0xAC6568F585D2650Bull},
    {"XICOR",             "X24645",                    "Program",     1,   2596837, 0xFAAC1787FD47239Aull},
    {"XICOR",             "X24645",                    "Verify",      1,    552737, 0x2B9EB009C5FCB78Full},
    {"XICOR",             "X24645",                    "Read",        1,    552737, 0x2B9EB009C5FCB78Full},
    {"XICOR",             "X24165",                    "BlankCheck",  1,    380633, 0x49DADE2C88084578ull},
    {"XICOR",             "X24165",                    "Program",     1,   1231981, 0xD5028A0BDA00DD45ull},
    {"XICOR",             "X24165",                    "Verify",      1,    239152, 0x928C903E020BF92Cull},
    {"XICOR",             "X24165",                    "Read",        1,    239152, 0x928C903E020BF92Cull},
    {"XICOR",             "X24F016",                   "BlankCheck",  1,    373148, 0x56CA97F2E1429056ull},
    {"XICOR",             "X24F016",                   "Program",     1,   2195770, 0x690082ABD1BCF7ACull},
    {"XICOR",             "X24F016",                   "Verify",      1,    231688, 0x1E02A4B368670159ull},
    {"XICOR",             "X24F016",                   "Read",        1,    231688, 0x1E02A4B368670159ull},
    {"XICOR",             "X24F008",                   "BlankCheck",  1,    319860, 0x8BC217BFC37FDD7Cull},
    {"XICOR",             "X24F008",                   "Program",     1,   1337386, 0x9F6EC6E84E33400Dull},
    {"XICOR",             "X24F008",                   "Verify",      1,    178400, 0x7935DBA293BA4EEBull},
    {"XICOR",             "X24F008",                   "Read",        1,    178400, 0x7935DBA293BA4EEBull},
    {"XICOR",             "X24F064",                   "BlankCheck",  1,    692895, 0xBF1E1A12408EC3B6ull},
    {"XICOR",             "X24F064",                   "Program",     1,   4508692, 0x102161426F21D533ull},
    {"XICOR",             "X24F064",                   "Verify",      1,    551435, 0x35732CBF693339D1ull},
    {"XICOR",             "X24F064",                   "Read",        1,    551435, 0x35732CBF693339D1ull},
    {"ATMEL",             "AT17C128",                  "BlankCheck",  1,   1226029, 0xC379FBF89A5DA173ull},
    {"ATMEL",             "AT17C128",                  "Program",     1,   6328033, 0x38833D4341E90A6Eull},
    {"ATMEL",             "AT17C128",                  "Verify",      1,   1084568, 0xBEFA946F583BCF57ull},
    {"ATMEL",             "AT17C128",                  "Read",        1,   1084568, 0xBEFA946F583BCF57ull},
    {"ATMEL",             "AT17C512",                  "BlankCheck",  1,   3783546, 0x347B59784221BC79ull},
    {"ATMEL",             "AT17C512",                  "Program",     1,  17197633, 0xF7DCD6FB6A9C43CBull},
    {"ATMEL",             "AT17C512",                  "Verify",      1,   3642091, 0xEBAB8BC1042D9ED7ull},
    {"ATMEL",             "AT17C512",                  "Read",        1,   3642091, 0xEBAB8BC1042D9ED7ull},
    {"ATMEL",             "AT17C65",                   "BlankCheck",  1,    799798, 0x3A5447C5D99D788Full},
    {"ATMEL",             "AT17C65",                   "Program",     1,   3563827, 0x01B0D7EB97743A00ull},
    {"ATMEL",             "AT17C65",                   "Verify",      1,    658337, 0x8BAACF873D36C0B3ull},
    {"ATMEL",             "AT17C65",                   "Read",        1,    658337, 0x8BAACF873D36C0B3ull},
    {"MICROCHIP",         "25C040",                    "BlankCheck",  1,    379242, 0xAEF91E8B54B01349ull},
    {"MICROCHIP",         "25C040",                    "Program",     1,    947626, 0x02377989507C114Eull},
    {"MICROCHIP",         "25C040",                    "Verify",      1,    237784, 0xBA8EC2C1D9921FB6ull},
    {"MICROCHIP",         "25C040",                    "Read",        1,    237784, 0xBA8EC2C1D9921FB6ull},
    {"MICROCHIP",         "25C640",                    "BlankCheck",  1,    572153, 0x75C4BE2799E22969ull},
    {"MICROCHIP",         "25C640",                    "Program",     1,   2433116, 0xA6FADA6DD386E905ull},
    {"MICROCHIP",         "25C640",                    "Verify",      1,    430695, 0x4D40E47A9AF6B486ull},
    {"MICROCHIP",         "25C640",                    "Read",        1,    430695, 0x4D40E47A9AF6B486ull},
    {"XICOR",             "X25F004",                   "BlankCheck",  1,    379242, 0xAEF91E8B54B01349ull},
    {"XICOR",             "X25F004",                   "Program",     1,    946864, 0xFFA27EB9BFF7C71Eull},
    {"XICOR",             "X25F004",                   "Verify",      1,    237784, 0xBA8EC2C1D9921FB6ull},
    {"XICOR",             "X25F004",                   "Read",        1,    237784, 0xBA8EC2C1D9921FB6ull},
    {"MICROCHIP",         "25C320",                    "BlankCheck",  1,    469038, 0xB9B218122B1C0A13ull},
    {"MICROCHIP",         "25C320",                    "Program",     1,   1601957, 0xA3C66189B5A1BC5Eull},
    {"MICROCHIP",         "25C320",                    "Verify",      1,    327580, 0x74A5A0AB166FAC40ull},
    {"MICROCHIP",         "25C320",                    "Read",        1,    327580, 0x74A5A0AB166FAC40ull},
    {"MICROCHIP",         "25C160",                    "BlankCheck",  1,    421900, 0x9143868A6ACE470Dull},
    {"MICROCHIP",         "25C160",                    "Program",     1,   1714503, 0x0032AF9215CC4AA8ull},
    {"MICROCHIP",         "25C160",                    "Verify",      1,    280442, 0xB02400D4F0A42902ull},
    {"MICROCHIP",         "25C160",                    "Read",        1,    280442, 0xB02400D4F0A42902ull},
    {"GENERIC-ALGORITHM", "128K x8 byte Flash AAAAh",  "BlankCheck",  1,   1024086, 0xD961C8BBEB8F51E5ull},
    {"GENERIC-ALGORITHM", "128K x8 byte Flash AAAAh",  "Program",     1,   8762367, 0x5432CB5B6072F5FBull},
    {"GENERIC-ALGORITHM", "128K x8 byte Flash AAAAh",  "Verify",      1,    882603, 0x90CF9458F7AD2F4Bull},
    {"GENERIC-ALGORITHM", "128K x8 byte Flash AAAAh",  "Read",        1,    882603, 0x90CF9458F7AD2F4Bull},
    {"GENERIC-ALGORITHM", "128K x8 byte Flash AAAAh",  "Erase",       1,   2247093, 0x876A18CCA26214EFull},
    {"GENERIC-ALGORITHM", "128K x8 page Flash AAAAh",  "BlankCheck",  1,   1024086, 0xD961C8BBEB8F51E5ull},
    {"GENERIC-ALGORITHM", "128K x8 page Flash AAAAh",  "Program",     1,   4966868, 0x80CAB43BD57889A4ull},
    {"GENERIC-ALGORITHM", "128K x8 page Flash AAAAh",  "Verify",      1,    882603, 0x90CF9458F7AD2F4Bull},
    {"GENERIC-ALGORITHM", "128K x8 page Flash AAAAh",  "Read",        1,    882603, 0x90CF9458F7AD2F4Bull},
    {"GENERIC-ALGORITHM", "128K x8 page Flash AAAAh",  "Erase",       1,   1741915, 0x5E703F89A81CAEEAull},
    {"GENERIC-ALGORITHM", "128K x8 page Flash 5555h",  "BlankCheck",  1,    923070, 0x8A336E6ACD5D0EC9ull},
    {"GENERIC-ALGORITHM", "128K x8 page Flash 5555h",  "Program",     1,   4663817, 0xB887274D2C1D3980ull},
    {"GENERIC-ALGORITHM", "128K x8 page Flash 5555h",  "Verify",      1,    781583, 0x74299C14280CCAAFull},
    {"GENERIC-ALGORITHM", "128K x8 page Flash 5555h",  "Read",        1,    781583, 0x74299C14280CCAAFull},
    {"GENERIC-ALGORITHM", "128K x8 page Flash 5555h",  "Erase",       1,   1640903, 0xB652CC9CAB3B6F07ull},
    {"GENERIC-ALGORITHM", "128K x8 Flash 12 V erase",  "BlankCheck",  1,    923070, 0x8A336E6ACD5D0EC9ull},
    {"GENERIC-ALGORITHM", "128K x8 Flash 12 V erase",  "Program",     1,   8459294, 0xF421F7D0238FA0EBull},
    {"GENERIC-ALGORITHM", "128K x8 Flash 12 V erase",  "Verify",      1,    781583, 0x74299C14280CCAAFull},
    {"GENERIC-ALGORITHM", "128K x8 Flash 12 V erase",  "Read",        1,    781583, 0x74299C14280CCAAFull},
    {"GENERIC-ALGORITHM", "128K x8 Flash 12 V erase",  "Erase",       1,   3156344, 0xD85EB8397441E6B4ull},
    {"WINBOND",           "W49F002B",                  "BlankCheck",  1,   1678119, 0x5D0993FA6518CFA8ull},
    {"WINBOND",           "W49F002B",                  "Program",     1,  15944747, 0xAD687CBA6EF92270ull},
    {"WINBOND",           "W49F002B",                  "Verify",      1,   1536653, 0x8A68D2619E3A8A5Dull},
    {"WINBOND",           "W49F002B",                  "Read",        1,   1536653, 0x8A68D2619E3A8A5Dull},
    {"WINBOND",           "W49F002B",                  "Erase",       1,   2245183, 0x0E17DFBDCF692C6Aull},
    {"SST",               "28SF040",                   "BlankCheck",  1,   1678119, 0x5D0993FA6518CFA8ull},
    {"SST",               "28SF040",                   "Program",     1,  14384111, 0x0293DFAF89F5A8F5ull},
    {"SST",               "28SF040",                   "Verify",      1,   1536653, 0x8A68D2619E3A8A5Dull},
    {"SST",               "28SF040",                   "Read",        1,   1536653, 0x8A68D2619E3A8A5Dull},
    {"SST",               "28SF040",                   "Erase",       1,   2245310, 0x0CB7FFF66EECEA84ull},
    {"SST",               "28SF040 unprotected",       "BlankCheck",  1,   1678119, 0x5D0993FA6518CFA8ull},
    {"SST",               "28SF040 unprotected",       "Program",     1,  14384027, 0xA3F8A1E7A07558FCull},
    {"SST",               "28SF040 unprotected",       "Verify",      1,   1536653, 0x8A68D2619E3A8A5Dull},
    {"SST",               "28SF040 unprotected",       "Read",        1,   1536653, 0x8A68D2619E3A8A5Dull},
    {"SST",               "28SF040 unprotected",       "Erase",       1,   2245231, 0x35187535ED3FEB8Full},
    {"WINBOND",           "W49F102",                   "BlankCheck",  1,   1678145, 0xB91419FA36A03046ull},
    {"WINBOND",           "W49F102",                   "Program",     1,   9962767, 0xEAE050FFB1274CA1ull},
    {"WINBOND",           "W49F102",                   "Verify",      1,   1536668, 0xCEA40323625833F0ull},
    {"WINBOND",           "W49F102",                   "Read",        1,   1536668, 0xCEA40323625833F0ull},
    {"WINBOND",           "W49F102",                   "Erase",       1,   2245304, 0x0FA21E805AB3CD20ull},
    {"ATMEL",             "AT29C010A",                 "BlankCheck",  1,    942051, 0x5A71393153F47908ull},
    {"ATMEL",             "AT29C010A",                 "Program",     1,   5431555, 0xDE627FF245DDF2CEull},
    {"ATMEL",             "AT29C010A",                 "Verify",      1,    800577, 0x2DEF7BCA81F89EC1ull},
    {"ATMEL",             "AT29C010A",                 "Read",        1,    800577, 0x2DEF7BCA81F89EC1ull},
    {"ATMEL",             "AT29C010A",                 "Erase",       1,   1145728, 0xD20B2785828ECDC1ull},
    {"XICOR",             "X68C64",                    "BlankCheck",  1,    504932, 0x09F6FC6A47AA84B5ull},
    {"XICOR",             "X68C64",                    "Program",     1,   2073092, 0xE45A9F69EFDADE7Dull},
    {"XICOR",             "X68C64",                    "Verify",      1,    363455, 0x68991377DED3B0FDull},
    {"XICOR",             "X68C64",                    "Read",        1,    363455, 0x68991377DED3B0FDull},
    {"XICOR",             "X68C64 (8)",                "BlankCheck",  1,    504932, 0x0EA4C5C49091B5A5ull},
    {"XICOR",             "X68C64 (8)",                "Program",     1,   2071556, 0x03EFECEBE9DB6DF9ull},
    {"XICOR",             "X68C64 (8)",                "Verify",      1,    363455, 0xF2517626F049ABFDull},
    {"XICOR",             "X68C64 (8)",                "Read",        1,    363455, 0xF2517626F049ABFDull},
    {"AMD",               "PALCE16V8",                 "BlankCheck",  1,    413854, 0x1D1F37D753239F4Aull},
    {"AMD",               "PALCE16V8",                 "Program",     1,   2856846, 0x589A5D08ADF2F70Eull},
    {"AMD",               "PALCE16V8",                 "Verify",      1,    272386, 0x855648D131716EADull},
    {"AMD",               "PALCE16V8",                 "Read",        1,    272386, 0x855648D131716EADull},
    {"AMD",               "PALCE16V8",                 "Erase",       1,    336460, 0x4A79CCB6212A1BDBull},
    {"AMD",               "PALCE16V8",                 "Secure",      1,    287301, 0x56D5C83EFFE2E2FAull},
    {"AMD",               "PALCE20V8",                 "BlankCheck",  1,    420897, 0xFCF6D1E6837C2DC2ull},
    {"AMD",               "PALCE20V8",                 "Program",     1,   3283496, 0xA4D26D60A25472CEull},
    {"AMD",               "PALCE20V8",                 "Verify",      1,    279428, 0x48435AAF5BB43116ull},
    {"AMD",               "PALCE20V8",                 "Read",        1,    279428, 0x48435AAF5BB43116ull},
    {"AMD",               "PALCE20V8",                 "Erase",       1,    335568, 0x4A71083D7178D7E6ull},
    {"AMD",               "PALCE20V8",                 "Secure",      1,    286409, 0x70C7FEEA1B0FD53Bull},
    {"LATTICE",           "GAL16V8",                   "BlankCheck",  1,    296326, 0x6E4D6237C0611BF2ull},
    {"LATTICE",           "GAL16V8",                   "Program",     1,    935892, 0x18F7BA281BE15200ull},
    {"LATTICE",           "GAL16V8",                   "Verify",      1,    154863, 0xC8826FC4F9886316ull},
    {"LATTICE",           "GAL16V8",                   "Read",        1,    154863, 0xC8826FC4F9886316ull},
    {"LATTICE",           "GAL16V8",                   "Erase",       1,    255147, 0xE9D8AF6662685B9Bull},
    {"LATTICE",           "GAL16V8",                   "Secure",      1,    135147, 0xDB608223954BCE61ull},
    {"LATTICE",           "GAL20V8",                   "BlankCheck",  1,    303495, 0xE7617B520E0534AAull},
    {"LATTICE",           "GAL20V8",                   "Program",     1,   1043902, 0xA6DDE0A19F15EB4Dull},
    {"LATTICE",           "GAL20V8",                   "Verify",      1,    162031, 0xD8C6E22B9A9DA129ull},
    {"LATTICE",           "GAL20V8",                   "Read",        1,    162031, 0xD8C6E22B9A9DA129ull},
    {"LATTICE",           "GAL20V8",                   "Erase",       1,    255147, 0x6F99EB151568F90Bull},
    {"LATTICE",           "GAL20V8",                   "Secure",      1,    135147, 0x245E27930CD94B09ull},
    {"LATTICE",           "GAL18V10",                  "BlankCheck",  1,    318435, 0x81ABBE3CBF1E66D6ull},
    {"LATTICE",           "GAL18V10",                  "Program",     1,   2198524, 0xC435E344E43F71C9ull},
    {"LATTICE",           "GAL18V10",                  "Verify",      1,    176972, 0x9954EEFAC7B02682ull},
    {"LATTICE",           "GAL18V10",                  "Read",        1,    176972, 0x9954EEFAC7B02682ull},
    {"LATTICE",           "GAL18V10",                  "Erase",       1,    225466, 0xD43EA84621049107ull},
    {"LATTICE",           "GAL18V10",                  "Secure",      1,    165501, 0x4A606D15996C6EB0ull},
    {"LATTICE",           "GAL20RA10",                 "BlankCheck",  1,    314744, 0xB63C7D50E764659Cull},
    {"LATTICE",           "GAL20RA10",                 "Program",     1,   2351255, 0x4B7D1F2DD04FD385ull},
    {"LATTICE",           "GAL20RA10",                 "Verify",      1,    173280, 0xA3612C55CBD06B67ull},
    {"LATTICE",           "GAL20RA10",                 "Read",        1,    173280, 0xA3612C55CBD06B67ull},
    {"LATTICE",           "GAL20RA10",                 "Erase",       1,    225448, 0x556156650B7B21CCull},
    {"LATTICE",           "GAL20RA10",                 "Secure",      1,    165495, 0xD1BFCBBDCCA81599ull},
    {"LATTICE",           "GAL22V10",                  "BlankCheck",  1,    352205, 0x5AB7582E89B6A253ull},
    {"LATTICE",           "GAL22V10",                  "Program",     1,   2631969, 0x7CA0910A27F6D273ull},
    {"LATTICE",           "GAL22V10",                  "Verify",      1,    210741, 0x2A8059B7D55F9530ull},
    {"LATTICE",           "GAL22V10",                  "Read",        1,    210741, 0x2A8059B7D55F9530ull},
    {"LATTICE",           "GAL22V10",                  "Erase",       1,    225368, 0x5DF6902C8BD744E4ull},
    {"LATTICE",           "GAL22V10",                  "Secure",      1,    165427, 0x3C3BDAA173ACE622ull},
    {"LATTICE",           "GAL6001",                   "BlankCheck",  1,    675158, 0x58B3613E0511FA47ull},
    {"LATTICE",           "GAL6001",                   "Program",     1,   3352208, 0x3DA2AB5DD9D15DA3ull},
    {"LATTICE",           "GAL6001",                   "Verify",      1,    533694, 0xAD54BA0349B6EC40ull},
    {"LATTICE",           "GAL6001",                   "Read",        1,    533694, 0xAD54BA0349B6EC40ull},
    {"LATTICE",           "GAL6001",                   "Erase",       1,    348326, 0x69E05AD775C4B7B7ull},
    {"LATTICE",           "GAL6001",                   "Secure",      1,    186643, 0x820DF1B74FE6FA0Dull},
    {"LATTICE",           "GAL20XV10",                 "BlankCheck",  1,    291121, 0x8EC58358F0614BB5ull},
    {"LATTICE",           "GAL20XV10",                 "Program",     1,   2278921, 0x472C743C490A2BC1ull},
    {"LATTICE",           "GAL20XV10",                 "Verify",      1,    149657, 0xAB5B8829BB1EA966ull},
    {"LATTICE",           "GAL20XV10",                 "Read",        1,    149657, 0xAB5B8829BB1EA966ull},
    {"LATTICE",           "GAL20XV10",                 "Erase",       1,    224876, 0x4E9DF0F531C5BDE9ull},
    {"LATTICE",           "GAL20XV10",                 "Secure",      1,    164935, 0xAB1892236321B8F3ull},
    {"LATTICE",           "GAL26CV12",                 "BlankCheck",  1,    360544, 0x11CC2B7C735B8EA4ull},
    {"LATTICE",           "GAL26CV12",                 "Program",     1,   2986383, 0x2AC0A6987E64D0DBull},
    {"LATTICE",           "GAL26CV12",                 "Verify",      1,    219080, 0xF16F4A877A298637ull},
    {"LATTICE",           "GAL26CV12",                 "Read",        1,    219080, 0xF16F4A877A298637ull},
    {"LATTICE",           "GAL26CV12",                 "Erase",       1,    226024, 0xA5B48FD7BE8063A9ull},
    {"LATTICE",           "GAL26CV12",                 "Secure",      1,    166083, 0xB8C30E4519596EFFull},
    {"ATMEL",             "ATF20RA10",                 "BlankCheck",  1,    321036, 0xDBF84420CC0732D2ull},
    {"ATMEL",             "ATF20RA10",                 "Program",     1,   2759179, 0x325F55C9F0211C7Aull},
    {"ATMEL",             "ATF20RA10",                 "Verify",      1,    174604, 0x281506EC3325A481ull},
    {"ATMEL",             "ATF20RA10",                 "Read",        1,    174604, 0x281506EC3325A481ull},
    {"ATMEL",             "ATF20RA10",                 "Erase",       1,    174240, 0x465EC39E1AE7BE65ull},
    {"ATMEL",             "ATF20RA10",                 "Secure",      1,    174234, 0x2249F1CD02B13B61ull},
    {"AMD",               "PALCE22V10",                "BlankCheck",  1,    470327, 0xCC8C93650CCFE8D3ull},
    {"AMD",               "PALCE22V10",                "Program",     1,   3422354, 0x3B47805077CB59A5ull},
    {"AMD",               "PALCE22V10",                "Verify",      1,    328846, 0x984323C6E74C0E0Full},
    {"AMD",               "PALCE22V10",                "Read",        1,    328846, 0x984323C6E74C0E0Full},
    {"AMD",               "PALCE22V10",                "Erase",       1,    390278, 0xFCE955C176D4394Bull},
    {"AMD",               "PALCE22V10",                "Secure",      1,    288886, 0xEA82BFDBCFB5C6E6ull},
    {"AMD",               "PALCE20RA10",               "BlankCheck",  1,    427995, 0xF5880E1082E94F8Cull},
    {"AMD",               "PALCE20RA10",               "Program",     1,   3048934, 0xE23608C59ECBB414ull},
    {"AMD",               "PALCE20RA10",               "Verify",      1,    286514, 0x45455EEFF8DF2BD8ull},
    {"AMD",               "PALCE20RA10",               "Read",        1,    286514, 0x45455EEFF8DF2BD8ull},
    {"AMD",               "PALCE20RA10",               "Erase",       1,    339782, 0xFD19AE8B41358912ull},
    {"AMD",               "PALCE20RA10",               "Secure",      1,    288793, 0xD73EA85FF24E0F52ull},
    {"AMD",               "PALCE26V12",                "BlankCheck",  1,    393662, 0x431DEA6AF7D1BE67ull},
    {"AMD",               "PALCE26V12",                "Program",     1,   3701054, 0xEC9B5F43E65C813Dull},
    {"AMD",               "PALCE26V12",                "Verify",      1,    252181, 0x97AF6D0D51BBF333ull},
    {"AMD",               "PALCE26V12",                "Read",        1,    252181, 0x97AF6D0D51BBF333ull},
    {"AMD",               "PALCE26V12",                "Erase",       1,   1536033, 0x60AFE4895DB76730ull},
    {"AMD",               "PALCE26V12",                "Secure",      1,    179969, 0x76F87CC0C637645Full},
    {"GENERIC-ALGORITHM", "46-row PLD, FCh signature", "BlankCheck",  1,    366976, 0xA64E9C360E7F0011ull},
    {"GENERIC-ALGORITHM", "46-row PLD, FCh signature", "Program",     1,   5417249, 0x674F4D3A5850CA35ull},
    {"GENERIC-ALGORITHM", "46-row PLD, FCh signature", "Verify",      1,    225506, 0xDB6D1DFFBBC024F6ull},
    {"GENERIC-ALGORITHM", "46-row PLD, FCh signature", "Read",        1,    225506, 0xDB6D1DFFBBC024F6ull},
    {"GENERIC-ALGORITHM", "46-row PLD, FCh signature", "Erase",       1,    228174, 0x0222AE03439E7522ull},
    {"GENERIC-ALGORITHM", "46-row PLD, FCh signature", "Secure",      1,    228180, 0xAC1C9225239FB3A7ull},
    {"ATMEL",             "ATF16V8CZ",                 "BlankCheck",  1,    296323, 0xD88D29239215F11Eull},
    {"ATMEL",             "ATF16V8CZ",                 "Program",     1,   1296224, 0x8229D69C72C40B8Cull},
    {"ATMEL",             "ATF16V8CZ",                 "Verify",      1,    154850, 0x26DC31765D2EAD52ull},
    {"ATMEL",             "ATF16V8CZ",                 "Read",        1,    154850, 0x26DC31765D2EAD52ull},
    {"ATMEL",             "ATF16V8CZ",                 "Erase",       1,    904300, 0xB7C0FF5566BFA9ACull},
    {"ATMEL",             "ATF16V8CZ",                 "Secure",      1,    144921, 0x5E8687D8D4A36807ull},
    {"ATMEL",             "ATF16V8",                   "BlankCheck",  1,    296116, 0xF8DE7D1941D082E7ull},
    {"ATMEL",             "ATF16V8",                   "Program",     1,    935032, 0x536BCBFFCCE101A0ull},
    {"ATMEL",             "ATF16V8",                   "Verify",      1,    154643, 0xBDAEF0BA00D5499Bull},
    {"ATMEL",             "ATF16V8",                   "Read",        1,    154643, 0xBDAEF0BA00D5499Bull},
    {"ATMEL",             "ATF16V8",                   "Erase",       1,    455224, 0x7D419AAFE939C35Cull},
    {"ATMEL",             "ATF16V8",                   "Secure",      1,    134918, 0x0E0ECF41A3D5F94Bull},
    {"ATMEL",             "ATF20V8B",                  "BlankCheck",  1,    303365, 0x326126968386A73Bull},
    {"ATMEL",             "ATF20V8B",                  "Program",     1,   1043239, 0x13261B52C11AB443ull},
    {"ATMEL",             "ATF20V8B",                  "Verify",      1,    161891, 0x3C86C005E14F39F8ull},
    {"ATMEL",             "ATF20V8B",                  "Read",        1,    161891, 0x3C86C005E14F39F8ull},
    {"ATMEL",             "ATF20V8B",                  "Erase",       1,    497000, 0x1E68CED53F3FBC7Bull},
    {"ATMEL",             "ATF20V8B",                  "Secure",      1,    134998, 0x4A9C24199FA52974ull},
    {"ATMEL",             "ATF22V10B",                 "BlankCheck",  1,    352697, 0x7A357185C914FD0Eull},
    {"ATMEL",             "ATF22V10B",                 "Program",     1,   1223771, 0xBAEF4AB359E83FA0ull},
    {"ATMEL",             "ATF22V10B",                 "Verify",      1,    211223, 0x148F14D8E27F0DBDull},
    {"ATMEL",             "ATF22V10B",                 "Read",        1,    211223, 0x148F14D8E27F0DBDull},
    {"ATMEL",             "ATF22V10B",                 "Erase",       1,    577405, 0x6CB70B93BD9841C7ull},
    {"ATMEL",             "ATF22V10B",                 "Secure",      1,    136076, 0x8CB5A3904CDAC342ull},
    {"ATMEL",             "ATF1500",                   "BlankCheck",  1,    656963, 0x99E3E78B8F47BD8Cull},
    {"ATMEL",             "ATF1500",                   "Program",     1,   2471360, 0x21E515CE6984DF9Aull},
    {"ATMEL",             "ATF1500",                   "Verify",      1,    515497, 0x6E1853B5AAF5204Bull},
    {"ATMEL",             "ATF1500",                   "Read",        1,    515497, 0x6E1853B5AAF5204Bull},
    {"ATMEL",             "ATF1500",                   "Erase",       1,    904674, 0xE30879B4A8E631C5ull},
    {"ATMEL",             "ATF1500",                   "Secure",      1,    135363, 0x698273F98D8D8699ull},
    {"GENERIC-ALGORITHM", "CYCLE PLD 16V8",            "BlankCheck",  1,    325398, 0xD7AE7B9E9CD7CD37ull},
    {"GENERIC-ALGORITHM", "CYCLE PLD 16V8",            "Erase",       1,   1183785, 0x51B1E2F48F187BA4ull},
    {"GENERIC-ALGORITHM", "CYCLE PLD 16V8",            "Program",     1,   1474497, 0x4F3B21963BEE1EE1ull},
    {"GENERIC-ALGORITHM", "CYCLE PLD 16V8",            "Read",        1,    183925, 0xBF487F7EF9122A7Bull},
    {"GENERIC-ALGORITHM", "CYCLE PLD 16V8",            "Secure",      1,    129367, 0x426E09DC3581DEF2ull},
    {"GENERIC-ALGORITHM", "CYCLE PLD 16V8",            "Verify",      1,    183925, 0xBF487F7EF9122A7Bull},
    {"GENERIC-ALGORITHM", "CYCLE PLD 20V8",            "BlankCheck",  1,    338843, 0x0B42EA560A567CF0ull},
    {"GENERIC-ALGORITHM", "CYCLE PLD 20V8",            "Erase",       1,   1184005, 0xB0791A80D65BAEE0ull},
    {"GENERIC-ALGORITHM", "CYCLE PLD 20V8",            "Program",     1,   1705484, 0x19E29D9F06A3AE42ull},
    {"GENERIC-ALGORITHM", "CYCLE PLD 20V8",            "Read",        1,    197369, 0xCE037F7621804363ull},
    {"GENERIC-ALGORITHM", "CYCLE PLD 20V8",            "Secure",      1,    129584, 0xFA38B7DB991C78B8ull},
    {"GENERIC-ALGORITHM", "CYCLE PLD 20V8",            "Verify",      1,    197369, 0xCE037F7621804363ull},
    {"GENERIC-ALGORITHM", "CYCLE PLD 22V10",           "BlankCheck",  1,    483645, 0x44F0711E22C7B296ull},
    {"GENERIC-ALGORITHM", "CYCLE PLD 22V10",           "Erase",       1,   1256009, 0x108981017835AAD2ull},
    {"GENERIC-ALGORITHM", "CYCLE PLD 22V10",           "Program",     1,   3614736, 0x57E51366C7EB6D64ull},
    {"GENERIC-ALGORITHM", "CYCLE PLD 22V10",           "Read",        1,    342171, 0x80248EDE247A5D29ull},
    {"GENERIC-ALGORITHM", "CYCLE PLD 22V10",           "Secure",      1,    135590, 0x8C122416AF1595EAull},
    {"GENERIC-ALGORITHM", "CYCLE PLD 22V10",           "Verify",      1,    342171, 0x80248EDE247A5D29ull},
    {"GENERIC-ALGORITHM", "EE PLD 200",                "BlankCheck",  1,    289354, 0x28BB1AFFBC48A69Eull},
    {"GENERIC-ALGORITHM", "EE PLD 200",                "Erase",       1,    340472, 0x25120E978CF14555ull},
    {"GENERIC-ALGORITHM", "EE PLD 200",                "Program",     1,   4764485, 0x072016E9363B80B2ull},
    {"GENERIC-ALGORITHM", "EE PLD 200",                "Read",        1,    147884, 0xFB3D01496F25912Dull},
    {"GENERIC-ALGORITHM", "EE PLD 200",                "Secure",      1,    425384, 0x4F0B58C693251A6Dull},
    {"GENERIC-ALGORITHM", "EE PLD 200",                "Verify",      1,    147884, 0xFB3D01496F25912Dull},
    {"GENERIC-ALGORITHM", "EE PLD 201",                "BlankCheck",  1,    283939, 0x1B6ACEC2C41AAF8Bull},
    {"GENERIC-ALGORITHM", "EE PLD 201",                "Erase",       1,    336098, 0x512D241EA8ADC0D1ull},
    {"GENERIC-ALGORITHM", "EE PLD 201",                "Program",     1,   8984398, 0x31F67B3B7BD89613ull},
    {"GENERIC-ALGORITHM", "EE PLD 201",                "Read",        1,    142469, 0x5383AF3F8B7FE72Cull},
    {"GENERIC-ALGORITHM", "EE PLD 201",                "Secure",      1,    134053, 0x4F4387621DD525DAull},
    {"GENERIC-ALGORITHM", "EE PLD 201",                "Verify",      1,    142469, 0x5383AF3F8B7FE72Cull},
    {"GENERIC-ALGORITHM", "EE PLD 202",                "BlankCheck",  1,    286618, 0x63B3A2C1089E05B1ull},
    {"GENERIC-ALGORITHM", "EE PLD 202",                "Erase",       1,    426098, 0x0AE4BB6230DD1635ull},
    {"GENERIC-ALGORITHM", "EE PLD 202",                "Program",     1,   8930898, 0x06406D858D52759Cull},
    {"GENERIC-ALGORITHM", "EE PLD 202",                "Read",        1,    145148, 0x1F491ABB8B785B5Aull},
    {"GENERIC-ALGORITHM", "EE PLD 202",                "Secure",      1,    134053, 0x30D35D65B5D15EF2ull},
    {"GENERIC-ALGORITHM", "EE PLD 202",                "Verify",      1,    145148, 0x1F491ABB8B785B5Aull},
    {"GENERIC-ALGORITHM", "EE PLD 204",                "BlankCheck",  1,    323561, 0x2D264EC1CC41E542ull},
    {"GENERIC-ALGORITHM", "EE PLD 204",                "Erase",       1,    426098, 0xAFB02DEB6C976AD3ull},
    {"GENERIC-ALGORITHM", "EE PLD 204",                "Program",     1,  20789992, 0xBB1AE99604BC033Cull},
    {"GENERIC-ALGORITHM", "EE PLD 204",                "Read",        1,    182091, 0xCE6B520513083B99ull},
    {"GENERIC-ALGORITHM", "EE PLD 204",                "Secure",      1,    134073, 0x83DBEA35A3120460ull},
    {"GENERIC-ALGORITHM", "EE PLD 204",                "Verify",      1,    182091, 0xCE6B520513083B99ull},
    {"GENERIC-ALGORITHM", "EE PLD 205",                "BlankCheck",  1,    305037, 0xE59CA73F27B12AC1ull},
    {"GENERIC-ALGORITHM", "EE PLD 205",                "Erase",       1,    426098, 0xB404CB7D74955CE5ull},
    {"GENERIC-ALGORITHM", "EE PLD 205",                "Program",     1,  12968662, 0xD065ECE16680AB4Aull},
    {"GENERIC-ALGORITHM", "EE PLD 205",                "Read",        1,    163567, 0xB014CA38208091DAull},
    {"GENERIC-ALGORITHM", "EE PLD 205",                "Secure",      1,    134076, 0x8DDB5E79C7D20D70ull},
    {"GENERIC-ALGORITHM", "EE PLD 205",                "Verify",      1,    163567, 0xB014CA38208091DAull},
    {"GENERIC-ALGORITHM", "EE PLD 206",                "BlankCheck",  1,    423492, 0x63C9BDDAC44E891Eull},
    {"GENERIC-ALGORITHM", "EE PLD 206",                "Erase",       1,    426104, 0x6B28800333B0BD69ull},
    {"GENERIC-ALGORITHM", "EE PLD 206",                "Program",     1,  32449720, 0x84CA20776CF72D03ull},
    {"GENERIC-ALGORITHM", "EE PLD 206",                "Read",        1,    282023, 0x331A7CB0A890C492ull},
    {"GENERIC-ALGORITHM", "EE PLD 206",                "Secure",      1,    145126, 0x57C2757D38D5DEBEull},
    {"GENERIC-ALGORITHM", "EE PLD 206",                "Verify",      1,    282023, 0x331A7CB0A890C492ull},
    {"GENERIC-ALGORITHM", "LIBMAP PLD 46",             "BlankCheck",  1,    355398, 0x6E06C3377B71F97Dull},
    {"GENERIC-ALGORITHM", "LIBMAP PLD 46",             "Erase",       1,    225612, 0xD206D62123384E19ull},
    {"GENERIC-ALGORITHM", "LIBMAP PLD 46",             "Program",     1,   1230453, 0x74231CE0C7476584ull},
    {"GENERIC-ALGORITHM", "LIBMAP PLD 46",             "Read",        1,    213925, 0x9BB2337DB84F6B51ull},
    {"GENERIC-ALGORITHM", "LIBMAP PLD 46",             "Secure",      1,    137271, 0x12CB809FDE7B1563ull},
    {"GENERIC-ALGORITHM", "LIBMAP PLD 46",             "Verify",      1,    213925, 0x9BB2337DB84F6B51ull},
    {"GENERIC-ALGORITHM", "LIBMAP PLD 84",             "BlankCheck",  1,    640509, 0x4971CA70FE074C91ull},
    {"GENERIC-ALGORITHM", "LIBMAP PLD 84",             "Erase",       1,    227017, 0xB06BB24720C8991Bull},
    {"GENERIC-ALGORITHM", "LIBMAP PLD 84",             "Program",     1,   2418515, 0xE25A93CD8B18294Eull},
    {"GENERIC-ALGORITHM", "LIBMAP PLD 84",             "Read",        1,    499036, 0x34EBE01913BD8835ull},
    {"GENERIC-ALGORITHM", "LIBMAP PLD 84",             "Secure",      1,    249896, 0x37EA1DC4599EA6BFull},
    {"GENERIC-ALGORITHM", "LIBMAP PLD 84",             "Verify",      1,    499036, 0x34EBE01913BD8835ull},
    {"GENERIC-ALGORITHM", "EPLD 250 12-BIT",           "BlankCheck",  1,    373744, 0xEDA6B6CD1F37BFA7ull},
    {"GENERIC-ALGORITHM", "EPLD 250 12-BIT",           "Program",     1,    931803, 0x5E8E60610BA084EAull},
    {"GENERIC-ALGORITHM", "EPLD 250 12-BIT",           "Read",        1,    232198, 0x58FC961D6CC51A4Eull},
    {"GENERIC-ALGORITHM", "EPLD 250 12-BIT",           "Secure",      1,    232522, 0xECF97F4A9098FC4Eull},
    {"GENERIC-ALGORITHM", "EPLD 250 12-BIT",           "Verify",      1,    232198, 0x58FC961D6CC51A4Eull},
    {"GENERIC-ALGORITHM", "EPLD 250 PLCC44",           "BlankCheck",  1,    373410, 0x8F80042FE81C2C02ull},
    {"GENERIC-ALGORITHM", "EPLD 250 PLCC44",           "Program",     1,    928797, 0xE3E01CB23D2FA163ull},
    {"GENERIC-ALGORITHM", "EPLD 250 PLCC44",           "Read",        1,    231864, 0x0794B26DAC57F257ull},
    {"GENERIC-ALGORITHM", "EPLD 250 PLCC44",           "Secure",      1,    232576, 0xD26FDF02DAD2A20Eull},
    {"GENERIC-ALGORITHM", "EPLD 250 PLCC44",           "Verify",      1,    231864, 0x0794B26DAC57F257ull},
    {"GENERIC-ALGORITHM", "EPLD 250",                  "BlankCheck",  1,    373511, 0xFB9E77FA90FD4CEFull},
    {"GENERIC-ALGORITHM", "EPLD 250",                  "Program",     1,    936114, 0x61A7BB1AC0E2351Dull},
    {"GENERIC-ALGORITHM", "EPLD 250",                  "Read",        1,    231965, 0x3FD1751E4EC0117Eull},
    {"GENERIC-ALGORITHM", "EPLD 250",                  "Secure",      1,    232468, 0xB57B70EAF4E450EEull},
    {"GENERIC-ALGORITHM", "EPLD 250",                  "Verify",      1,    231965, 0x3FD1751E4EC0117Eull},
    {"GENERIC-ALGORITHM", "EPLD 251",                  "BlankCheck",  1,    420351, 0x71D91B8B6D3402B8ull},
    {"GENERIC-ALGORITHM", "EPLD 251",                  "Program",     1,   3082907, 0xEF38C30A9730224Full},
    {"GENERIC-ALGORITHM", "EPLD 251",                  "Read",        1,    278835, 0x53BF3E8A7A0DD6E0ull},
    {"GENERIC-ALGORITHM", "EPLD 251",                  "Secure",      1,    277474, 0x19C9441D4137F35Aull},
    {"GENERIC-ALGORITHM", "EPLD 251",                  "Verify",      1,    278835, 0x53BF3E8A7A0DD6E0ull},
    {"GENERIC-ALGORITHM", "EPLD 252",                  "BlankCheck",  1,    397337, 0x2D8A90202F0DB270ull},
    {"GENERIC-ALGORITHM", "EPLD 252",                  "Program",     1,   1008134, 0xA94DB402BD985665ull},
    {"GENERIC-ALGORITHM", "EPLD 252",                  "Read",        1,    255897, 0x58508900B0D4921Full},
    {"GENERIC-ALGORITHM", "EPLD 252",                  "Secure",      1,    254226, 0x2720ACE4D7956B30ull},
    {"GENERIC-ALGORITHM", "EPLD 252",                  "Verify",      1,    255897, 0x58508900B0D4921Full},
    {"GENERIC-ALGORITHM", "EE EPLD 253",               "BlankCheck",  1,    266482, 0xC5215C668BA76FCCull},
    {"GENERIC-ALGORITHM", "EE EPLD 253",               "Erase",       1,    527859, 0xC7AD846795D92DF7ull},
    {"GENERIC-ALGORITHM", "EE EPLD 253",               "Program",     1,    484743, 0xDFF8309530E40AB3ull},
    {"GENERIC-ALGORITHM", "EE EPLD 253",               "Read",        1,    125016, 0x9D984F935491C0A2ull},
    {"GENERIC-ALGORITHM", "EE EPLD 253",               "Secure",      1,    125810, 0xF6BD2D3041CADD11ull},
    {"GENERIC-ALGORITHM", "EE EPLD 253",               "Verify",      1,    125016, 0x9D984F935491C0A2ull},
    {"INTEL",             "87C51",                     "BlankCheck",  1,    790751, 0x58A689E090964823ull},
    {"INTEL",             "87C51",                     "Program",     1,   5850706, 0xAF59064FD7E07964ull},
    {"INTEL",             "87C51",                     "Verify",      1,   1279587, 0x70D701BAD4121512ull},
    {"INTEL",             "87C51",                     "Read",        1,    649267, 0x339C6B8EFA29F1E8ull},
    {"INTEL",             "87C51",                     "Secure",      1,    332779, 0x653E8E0E7084DA31ull},
    {"INTEL",             "8751BH",                    "BlankCheck",  1,    524735, 0x72F29BC2F5C2C2E0ull},
    {"INTEL",             "8751BH",                    "Program",     1,   2036326, 0xEDF22BDD358F7163ull},
    {"INTEL",             "8751BH",                    "Verify",      1,    383242, 0x59361C00300F4F3Cull},
    {"INTEL",             "8751BH",                    "Read",        1,    383242, 0x59361C00300F4F3Cull},
    {"INTEL",             "8751BH",                    "Secure",      1,    125230, 0x25831EB3F00A5022ull},
    {"PHILIPS",           "87C51",                     "BlankCheck",  1,    392525, 0x70822D1EE54C3372ull},
    {"PHILIPS",           "87C51",                     "Program",     1,   4059464, 0x169DE0A2B1552152ull},
    {"PHILIPS",           "87C51",                     "Verify",      1,    251034, 0x4FC3EA89B3C55106ull},
    {"PHILIPS",           "87C51",                     "Read",        1,    251034, 0x4FC3EA89B3C55106ull},
    {"PHILIPS",           "87C51",                     "Secure",      1,    473051, 0x6B6EA509C1A924AAull},
    {"PHILIPS",           "87C52X2",                   "BlankCheck",  1,    336248, 0x14E358540ADB19BDull},
    {"PHILIPS",           "87C52X2",                   "Program",     1,   6645048, 0x831066DCBD101689ull},
    {"PHILIPS",           "87C52X2",                   "Verify",      1,    194769, 0x13CD950AC6197424ull},
    {"PHILIPS",           "87C52X2",                   "Read",        1,    194769, 0x13CD950AC6197424ull},
    {"PHILIPS",           "87C52X2",                   "Secure",      1,     24021, 0x209F104CE2F12A4Dull},
    {"PHILIPS",           "87C751",                    "BlankCheck",  1,    387648, 0xC1885DC5E9E400B2ull},
    {"PHILIPS",           "87C751",                    "Program",     1,   2357456, 0x5BC277A7356BB048ull},
    {"PHILIPS",           "87C751",                    "Verify",      1,    246165, 0xF418F68AB280D90Eull},
    {"PHILIPS",           "87C751",                    "Read",        1,    246165, 0xF418F68AB280D90Eull},
    {"PHILIPS",           "87C751",                    "Secure",      1,    136929, 0xE684D3874E1A9DF7ull},
    {"ATMEL",             "AT89C51",                   "BlankCheck",  1,    346065, 0x9762BA559C253F71ull},
    {"ATMEL",             "AT89C51",                   "Program",     1,   3539700, 0x16F812E13CE4ED60ull},
    {"ATMEL",             "AT89C51",                   "Verify",      1,    390239, 0x741D3082BB03CD2Eull},
    {"ATMEL",             "AT89C51",                   "Read",        1,    204593, 0xF8F741371E58E516ull},
    {"ATMEL",             "AT89C51",                   "Erase",       1,    215605, 0x60898484BE69BD90ull},
    {"ATMEL",             "AT89C51",                   "Secure",      1,    136834, 0xABCCFA45B97C512Eull},
    {"ATMEL",             "AT89C55",                   "BlankCheck",  1,    624872, 0x65A41CB3DB6E146Cull},
    {"ATMEL",             "AT89C55",                   "Program",     1,  14841839, 0x05E25E99EE516F48ull},
    {"ATMEL",             "AT89C55",                   "Verify",      1,    947853, 0xE0C986922EDCF0FAull},
    {"ATMEL",             "AT89C55",                   "Read",        1,    483400, 0xF6F63FF6EA4CC66Full},
    {"ATMEL",             "AT89C55",                   "Erase",       1,    494268, 0xC6AEF109A4FE2456ull},
    {"ATMEL",             "AT89C55",                   "Secure",      1,    135573, 0x4D03D7287F392456ull},
    {"ATMEL",             "AT89C2051",                 "BlankCheck",  1,    260697, 0xFC2F2312C9DCDB1Aull},
    {"ATMEL",             "AT89C2051",                 "Program",     1,   1869719, 0x1B594B95DC4BDC9Dull},
    {"ATMEL",             "AT89C2051",                 "Verify",      1,    219485, 0x7FA6A513AA869DF5ull},
    {"ATMEL",             "AT89C2051",                 "Read",        1,    119216, 0x755BF01145283036ull},
    {"ATMEL",             "AT89C2051",                 "Erase",       1,    115138, 0x78162125ECA6F203ull},
    {"ATMEL",             "AT89C2051",                 "Secure",      1,     50802, 0xD0954E2256C2C817ull},
    {"WINBOND",           "W78E52",                    "BlankCheck",  1,    589964, 0x557A16EA27A64489ull},
    {"WINBOND",           "W78E52",                    "Program",     1,   2898745, 0xD7186A0FB233FBE7ull},
    {"WINBOND",           "W78E52",                    "Verify",      1,    878043, 0xF4987522CA5BF059ull},
    {"WINBOND",           "W78E52",                    "Read",        1,    448492, 0x76A6684FE4E7545Eull},
    {"WINBOND",           "W78E52",                    "Erase",       1,    475062, 0x752D832177DB7D29ull},
    {"SST",               "SST89C54",                  "BlankCheck",  1,    604244, 0xA469D7D7C2CE0654ull},
    {"SST",               "SST89C54",                  "Program",     1,   7471039, 0x5A8813E29F053BC1ull},
    {"SST",               "SST89C54",                  "Verify",      1,    906565, 0xF78984079A69C2C2ull},
    {"SST",               "SST89C54",                  "Read",        1,    462756, 0x429FAD27B4D423B7ull},
    {"SST",               "SST89C54",                  "Erase",       1,   1148353, 0x60AC598FC716E2D3ull},
    {"ATMEL",             "AT90S1200",                 "BlankCheck",  1,    303938, 0x27F6117D8C340A0Full},
    {"ATMEL",             "AT90S1200",                 "Program",     1,    980663, 0x2FFBFF6067A545DDull},
    {"ATMEL",             "AT90S1200",                 "Verify",      1,    305996, 0xAE3766A44732CFF0ull},
    {"ATMEL",             "AT90S1200",                 "Read",        1,    162474, 0xE2076CD45B7D3D6Cull},
    {"ATMEL",             "AT90S1200",                 "Erase",       1,    170854, 0xAA11996EA51BBC82ull},
    {"ATMEL",             "AT90S1200",                 "Secure",      1,    134945, 0x3A25C0A8F6DEB277ull},
    {"ATMEL",             "AT90S2313",                 "BlankCheck",  1,    331672, 0x3F32C912B7E7DC6Full},
    {"ATMEL",             "AT90S2313",                 "Program",     1,   1337102, 0x5C855C04A9D2DA46ull},
    {"ATMEL",             "AT90S2313",                 "Verify",      1,    361469, 0x125B6C4EDC5E88E2ull},
    {"ATMEL",             "AT90S2313",                 "Read",        1,    190208, 0x7D3318BC0A1B8444ull},
    {"ATMEL",             "AT90S2313",                 "Erase",       1,    195957, 0xFA0C7AB87E1FDC42ull},
    {"ATMEL",             "AT90S2313",                 "Secure",      1,    134945, 0x3A736EF3F94233DFull},
    {"ATMEL",             "AT90S4414",                 "BlankCheck",  1,    387150, 0x06355BFED831188Aull},
    {"ATMEL",             "AT90S4414",                 "Program",     1,   2050719, 0x756C25778E2584E1ull},
    {"ATMEL",             "AT90S4414",                 "Verify",      1,    472425, 0xC50AE6000A3B9A96ull},
    {"ATMEL",             "AT90S4414",                 "Read",        1,    245686, 0xFAC1D4713A1B9125ull},
    {"ATMEL",             "AT90S4414",                 "Erase",       1,    246158, 0xA0F95500355C5067ull},
    {"ATMEL",             "AT90S4414",                 "Secure",      1,    134945, 0xC4584B416FFDD41Aull},
    {"ATMEL",             "AT90S8515",                 "BlankCheck",  1,    498101, 0x02E5C6A010579A42ull},
    {"ATMEL",             "AT90S8515",                 "Program",     1,   3478124, 0xD39F0043711CBEC5ull},
    {"ATMEL",             "AT90S8515",                 "Verify",      1,    694327, 0x49C9ADCE02DF13EAull},
    {"ATMEL",             "AT90S8515",                 "Read",        1,    356637, 0x5A9012D4756292EDull},
    {"ATMEL",             "AT90S8515",                 "Erase",       1,    346560, 0x23E17C7275B8E29Bull},
    {"ATMEL",             "AT90S8515",                 "Secure",      1,    134945, 0x76F1DEDFDFFB5E12ull},
    {"GENERIC-ALGORITHM", "32K OTP MCU, config rows",  "BlankCheck",  1,    737311, 0x789D93ECF8A86E9Aull},
    {"GENERIC-ALGORITHM", "32K OTP MCU, config rows",  "Program",     1,   6403983, 0xF913F229AF41AB68ull},
    {"GENERIC-ALGORITHM", "32K OTP MCU, config rows",  "Verify",      1,    595835, 0x679DE33C2FB21110ull},
    {"GENERIC-ALGORITHM", "32K OTP MCU, config rows",  "Read",        1,    595835, 0x679DE33C2FB21110ull},
    {"GENERIC-ALGORITHM", "32K OTP MCU, config rows",  "Secure",      1,    176202, 0x3F81A6D92C886DD9ull},
    {"GENERIC-ALGORITHM", "64K OTP MCU, config rows",  "BlankCheck",  1,   1199894, 0x2321D03065DBE5C8ull},
    {"GENERIC-ALGORITHM", "64K OTP MCU, config rows",  "Program",     1,  11647883, 0x4DD889C30A2397D8ull},
    {"GENERIC-ALGORITHM", "64K OTP MCU, config rows",  "Verify",      1,   1058418, 0xDACDE931A10D0D6Cull},
    {"GENERIC-ALGORITHM", "64K OTP MCU, config rows",  "Read",        1,   1058418, 0xDACDE931A10D0D6Cull},
    {"GENERIC-ALGORITHM", "64K OTP MCU, config rows",  "Secure",      1,    176202, 0x3F81A6D92C886DD9ull},
    {"GENERIC-ALGORITHM", "4K mux EPROM MCU, 18 V",    "BlankCheck",  1,    928992, 0x25BB66D28FE2427Full},
    {"GENERIC-ALGORITHM", "4K mux EPROM MCU, 18 V",    "Program",     1,   3804620, 0xE35CEFCD3F211966ull},
    {"GENERIC-ALGORITHM", "4K mux EPROM MCU, 18 V",    "Verify",      1,    787514, 0xA752BEF5B2560FB8ull},
    {"GENERIC-ALGORITHM", "4K mux EPROM MCU, 18 V",    "Read",        1,    787514, 0xA752BEF5B2560FB8ull},
    {"GENERIC-ALGORITHM", "4K mux EPROM MCU, secure",  "BlankCheck",  1,   1092734, 0x868D91921D7EDD67ull},
    {"GENERIC-ALGORITHM", "4K mux EPROM MCU, secure",  "Program",     1,   4752761, 0x194D5E864B4DDF64ull},
    {"GENERIC-ALGORITHM", "4K mux EPROM MCU, secure",  "Verify",      1,    951256, 0x2FD1A056847CD14Cull},
    {"GENERIC-ALGORITHM", "4K mux EPROM MCU, secure",  "Read",        1,    951256, 0x2FD1A056847CD14Cull},
    {"GENERIC-ALGORITHM", "4K mux EPROM MCU, secure",  "Secure",      1,    124010, 0xD90092437EBD9EE9ull},
    {"GENERIC-ALGORITHM", "4K latched EPROM MCU",      "BlankCheck",  1,    304392, 0xA8C6811DC75342D5ull},
    {"GENERIC-ALGORITHM", "4K latched EPROM MCU",      "Program",     1,   8915287, 0x1CA085BF9DAED918ull},
    {"GENERIC-ALGORITHM", "4K latched EPROM MCU",      "Verify",      1,    162910, 0xE26C8A694EF6753Eull},
    {"GENERIC-ALGORITHM", "4K latched EPROM MCU",      "Read",        1,    162910, 0xE26C8A694EF6753Eull},
    {"GENERIC-ALGORITHM", "4K EEPROM MCU, 4.3 V check", "BlankCheck",  1,    233669, 0xD4427EF0F68141D9ull},
    {"GENERIC-ALGORITHM", "4K EEPROM MCU, 4.3 V check", "Program",     1,    976204, 0xBF4FB85C40FF771Eull},
    {"GENERIC-ALGORITHM", "4K EEPROM MCU, 4.3 V check", "Verify",      1,    165447, 0xC2D6DF96AB11D169ull},
    {"GENERIC-ALGORITHM", "4K EEPROM MCU, 4.3 V check", "Read",        1,     92197, 0x5A72B61B699CD28Eull},
    {"GENERIC-ALGORITHM", "4K EEPROM MCU, 4.3 V check", "Erase",       1,    296678, 0x2E16EAAF9B1D4FCFull},
    {"GENERIC-ALGORITHM", "4K EEPROM MCU, 4.3 V check", "Secure",      1,     35279, 0x977E16344718ABF7ull},
    {"GENERIC-ALGORITHM", "4K OTP MCU, counter",       "BlankCheck",  1,    336775, 0x1D9CE3FAFA4D8122ull},
    {"GENERIC-ALGORITHM", "4K OTP MCU, counter",       "Program",     1,   2550971, 0xA079A44F9D34FD26ull},
    {"GENERIC-ALGORITHM", "4K OTP MCU, counter",       "Verify",      1,    195300, 0xBAD98E75BB17691Eull},
    {"GENERIC-ALGORITHM", "4K OTP MCU, counter",       "Read",        1,    195300, 0xBAD98E75BB17691Eull},
    {"GENERIC-ALGORITHM", "4K OTP MCU, HV entry 162",  "BlankCheck",  1,    434469, 0xB205CD7A3D30CD50ull},
    {"GENERIC-ALGORITHM", "4K OTP MCU, HV entry 162",  "Program",     1,   2843601, 0x99A904B3C2E8DF70ull},
    {"GENERIC-ALGORITHM", "4K OTP MCU, HV entry 162",  "Verify",      1,    292998, 0xBE5CFF2B01BA097Cull},
    {"GENERIC-ALGORITHM", "4K OTP MCU, HV entry 162",  "Read",        1,    292998, 0xBE5CFF2B01BA097Cull},
    {"GENERIC-ALGORITHM", "4K OTP MCU, HV entry 163",  "BlankCheck",  1,    324384, 0xC4AAE2FC178D2908ull},
    {"GENERIC-ALGORITHM", "4K OTP MCU, HV entry 163",  "Program",     1,   2513383, 0x50F5005546EBE934ull},
    {"GENERIC-ALGORITHM", "4K OTP MCU, HV entry 163",  "Verify",      1,    182913, 0x8F70CB4D4D2207C4ull},
    {"GENERIC-ALGORITHM", "4K OTP MCU, HV entry 163",  "Read",        1,    182913, 0x8F70CB4D4D2207C4ull},
    {"GENERIC-ALGORITHM", "4K OTP MCU, HV entry 164",  "BlankCheck",  1,    434399, 0xA36211A1F7A14802ull},
    {"GENERIC-ALGORITHM", "4K OTP MCU, HV entry 164",  "Program",     1,   2843397, 0x2FC95F6454BA42A7ull},
    {"GENERIC-ALGORITHM", "4K OTP MCU, HV entry 164",  "Verify",      1,    292928, 0x0A3FC85F58DD8EFEull},
    {"GENERIC-ALGORITHM", "4K OTP MCU, HV entry 164",  "Read",        1,    292928, 0x0A3FC85F58DD8EFEull},
    {"GENERIC-ALGORITHM", "4K OTP MCU, HV entry 165",  "BlankCheck",  1,    324384, 0x7BF5D0AC7A165177ull},
    {"GENERIC-ALGORITHM", "4K OTP MCU, HV entry 165",  "Program",     1,   2513377, 0x9263AB99431B9188ull},
    {"GENERIC-ALGORITHM", "4K OTP MCU, HV entry 165",  "Verify",      1,    182913, 0xEE5F08AD19365EA3ull},
    {"GENERIC-ALGORITHM", "4K OTP MCU, HV entry 165",  "Read",        1,    182913, 0xEE5F08AD19365EA3ull},
    {"GENERIC-ALGORITHM", "256-byte clock-engine MCU", "BlankCheck",  1,    727763, 0x927FBB35DAC2F7C6ull},
    {"GENERIC-ALGORITHM", "256-byte clock-engine MCU", "Program",     1,   3181218, 0xB458214CED59F0C7ull},
    {"GENERIC-ALGORITHM", "256-byte clock-engine MCU", "Verify",      1,    586273, 0xFF59651A5E783501ull},
    {"GENERIC-ALGORITHM", "256-byte clock-engine MCU", "Read",        1,    586273, 0xFF59651A5E783501ull},
    {"GENERIC-ALGORITHM", "256-byte clock-engine MCU", "Secure",      1,   1052984, 0x4D9C4AC95AA00931ull},
    {"GENERIC-ALGORITHM", "2K gang OTP MCU",           "BlankCheck",  1,    406531, 0x9650B21ACEA897DCull},
    {"GENERIC-ALGORITHM", "2K gang OTP MCU",           "Program",     1,   1789918, 0x17D2F5BC03625431ull},
    {"GENERIC-ALGORITHM", "2K gang OTP MCU",           "Verify",      1,    265050, 0x46B36B993A369424ull},
    {"GENERIC-ALGORITHM", "2K gang OTP MCU",           "Read",        1,    265050, 0x46B36B993A369424ull},
    {"GENERIC-ALGORITHM", "1K pin-mapped MCU",         "BlankCheck",  1,    358070, 0xDAFC9CFC28BBB5E3ull},
    {"GENERIC-ALGORITHM", "1K pin-mapped MCU",         "Program",     1,   1216840, 0xB0EA28093FF3803Full},
    {"GENERIC-ALGORITHM", "1K pin-mapped MCU",         "Verify",      1,    216607, 0x74CFC0F2B096B4F7ull},
    {"GENERIC-ALGORITHM", "1K pin-mapped MCU",         "Read",        1,    216607, 0x74CFC0F2B096B4F7ull},
    {"GENERIC-ALGORITHM", "1K pin-mapped MCU, secure", "BlankCheck",  1,    358147, 0x035FC52654B66428ull},
    {"GENERIC-ALGORITHM", "1K pin-mapped MCU, secure", "Program",     1,   1143575, 0x0C6F72044674049Cull},
    {"GENERIC-ALGORITHM", "1K pin-mapped MCU, secure", "Verify",      1,    216684, 0x605E85D71351D40Cull},
    {"GENERIC-ALGORITHM", "1K pin-mapped MCU, secure", "Read",        1,    216684, 0x605E85D71351D40Cull},
    {"GENERIC-ALGORITHM", "1K pin-mapped MCU, secure", "Secure",      1,    149145, 0xD754999E216C24F5ull},
    {"MICROCHIP",         "PIC16C71",                  "BlankCheck",  1,    349894, 0x1F91D7E9CE21799Aull},
    {"MICROCHIP",         "PIC16C71",                  "Program",     1,   1733790, 0x77B62CA937B13A63ull},
    {"MICROCHIP",         "PIC16C71",                  "Verify",      1,    397881, 0x6641E289FDAEAC43ull},
    {"MICROCHIP",         "PIC16C71",                  "Read",        1,    313854, 0x5B6D8D7036590E2Eull},
    {"MICROCHIP",         "PIC16F84",                  "BlankCheck",  1,    355029, 0xA0CAB68ABF3BEFFDull},
    {"MICROCHIP",         "PIC16F84",                  "Program",     1,   6968495, 0xB43598A1186C1DC9ull},
    {"MICROCHIP",         "PIC16F84",                  "Verify",      1,    213544, 0xB831F37F4C7E4541ull},
    {"MICROCHIP",         "PIC16F84",                  "Read",        1,    318876, 0xD86D73AACCDC16C0ull},
    {"MICROCHIP",         "PIC16F84",                  "Erase",       1,    143147, 0x5D57BE82D34B968Eull},
    {"MICROCHIP",         "PIC12C508",                 "BlankCheck",  1,    305163, 0xFD79ADD703FDCA04ull},
    {"MICROCHIP",         "PIC12C508",                 "Program",     1,   1001544, 0x5937435B124A2D9Eull},
    {"MICROCHIP",         "PIC12C508",                 "Verify",      1,    163678, 0x97BCEBAD06504E80ull},
    {"MICROCHIP",         "PIC12C508",                 "Read",        1,    278688, 0xBB054083815841BFull},
    {"MICROCHIP",         "PIC12C671",                 "BlankCheck",  1,    344587, 0xF13BFBAB9CBA3FDBull},
    {"MICROCHIP",         "PIC12C671",                 "Program",     1,   1527541, 0xEEC773C9F3CB76D5ull},
    {"MICROCHIP",         "PIC12C671",                 "Verify",      1,    203102, 0x91E5CEF6C373C687ull},
    {"MICROCHIP",         "PIC12C671",                 "Read",        1,    308489, 0xB275FC76A03ED0B9ull},
    {"AMD",               "AM27S19",                   "BlankCheck",  1,    269106, 0x034717D09A1F1965ull},
    {"AMD",               "AM27S19",                   "Program",     1,    500697, 0xC779339232EADE42ull},
    {"AMD",               "AM27S19",                   "Verify",      1,    127643, 0x5CFB5BD9B84ED581ull},
    {"AMD",               "AM27S19",                   "Read",        1,    127643, 0x5CFB5BD9B84ED581ull},
    {"NATIONAL-SEMICONDUCTOR", "DM74S288",                  "BlankCheck",  1,    269106, 0x034717D09A1F1965ull},
    {"NATIONAL-SEMICONDUCTOR", "DM74S288",                  "Program",     1,    513369, 0xFE830034183DDFE5ull},
    {"NATIONAL-SEMICONDUCTOR", "DM74S288",                  "Verify",      1,    127643, 0x5CFB5BD9B84ED581ull},
    {"NATIONAL-SEMICONDUCTOR", "DM74S288",                  "Read",        1,    127643, 0x5CFB5BD9B84ED581ull},
    {"FUJITSU",           "MB7051",                    "BlankCheck",  1,    269106, 0x034717D09A1F1965ull},
    {"FUJITSU",           "MB7051",                    "Program",     1,    505199, 0x8F904AFE0C9E3E22ull},
    {"FUJITSU",           "MB7051",                    "Verify",      1,    127643, 0x5CFB5BD9B84ED581ull},
    {"FUJITSU",           "MB7051",                    "Read",        1,    127643, 0x5CFB5BD9B84ED581ull},
    {"TEXAS-INSTRUMENTS", "TBP28S166",                 "BlankCheck",  1,    416434, 0xCAB4D2EE088A1EDCull},
    {"TEXAS-INSTRUMENTS", "TBP28S166",                 "Program",     1,   2189052, 0x11A2A62BE0E2EC26ull},
    {"TEXAS-INSTRUMENTS", "TBP28S166",                 "Verify",      1,    274971, 0x1FB93C11C555E850ull},
    {"TEXAS-INSTRUMENTS", "TBP28S166",                 "Read",        1,    274971, 0x1FB93C11C555E850ull},
    {"ATMEL",             "AT27HC191",                 "BlankCheck",  1,    416434, 0x893A55662AA07844ull},
    {"ATMEL",             "AT27HC191",                 "Program",     1,   1606999, 0x4B2A94E5B641C723ull},
    {"ATMEL",             "AT27HC191",                 "Verify",      1,    274971, 0x1FB93C11C555E850ull},
    {"ATMEL",             "AT27HC191",                 "Read",        1,    274971, 0x1FB93C11C555E850ull},
    {"AMD",               "PAL16L8",                   "BlankCheck",  1,    279371, 0x2FE9F53019E30A42ull},
    {"AMD",               "PAL16L8",                   "Program",     1,    767335, 0x4E32AC244EAB5B3Full},
    {"AMD",               "PAL16L8",                   "Verify",      1,    137902, 0xB3B7646378A2DB8Eull},
    {"AMD",               "PAL16L8",                   "Read",        1,    137902, 0xB3B7646378A2DB8Eull},
    {"AMD",               "PAL16L8",                   "Secure",      1,    123288, 0xF84FD89DD81A4A95ull},
    {"AMD",               "PAL20L8",                   "BlankCheck",  1,    283083, 0xA8369672E5C34FCAull},
    {"AMD",               "PAL20L8",                   "Program",     1,    839884, 0xD763B113AF94AF0Cull},
    {"AMD",               "PAL20L8",                   "Verify",      1,    141614, 0x408FE481ACD4BECEull},
    {"AMD",               "PAL20L8",                   "Read",        1,    141614, 0x408FE481ACD4BECEull},
    {"AMD",               "PAL20L8",                   "Secure",      1,    123288, 0x485BD2A17D1A8494ull},
    {"AMD",               "PAL20L10",                  "BlankCheck",  1,    274598, 0x3B8D11A9C4121F0Cull},
    {"AMD",               "PAL20L10",                  "Program",     1,    709110, 0x2419CE374EC58466ull},
    {"AMD",               "PAL20L10",                  "Verify",      1,    133129, 0x390865F3014E2188ull},
    {"AMD",               "PAL20L10",                  "Read",        1,    133129, 0x390865F3014E2188ull},
    {"AMD",               "PAL20L10",                  "Secure",      1,    129326, 0xD1670836FDE16B28ull},
    {"NATIONAL-SEMICONDUCTOR", "PAL10H8",                   "BlankCheck",  1,    319294, 0x7B117FD988185E8Cull},
    {"NATIONAL-SEMICONDUCTOR", "PAL10H8",                   "Program",     1,    625207, 0xF5C142C7DA8EE247ull},
    {"NATIONAL-SEMICONDUCTOR", "PAL10H8",                   "Verify",      1,    177825, 0x277F553A249F1518ull},
    {"NATIONAL-SEMICONDUCTOR", "PAL10H8",                   "Read",        1,    177825, 0x277F553A249F1518ull},
    {"NATIONAL-SEMICONDUCTOR", "PAL10H8",                   "Secure",      1,    124703, 0x58E43B6C38DBB871ull},
    {"NATIONAL-SEMICONDUCTOR", "PAL12H6",                   "BlankCheck",  1,    330697, 0xA0951A44A4E21056ull},
    {"NATIONAL-SEMICONDUCTOR", "PAL12H6",                   "Program",     1,    657015, 0x6CABA63214A7924Bull},
    {"NATIONAL-SEMICONDUCTOR", "PAL12H6",                   "Verify",      1,    189228, 0xEB6A97EC9BD08FCAull},
    {"NATIONAL-SEMICONDUCTOR", "PAL12H6",                   "Read",        1,    189228, 0xEB6A97EC9BD08FCAull},
    {"NATIONAL-SEMICONDUCTOR", "PAL12H6",                   "Secure",      1,    124703, 0x58E43B6C38DBB871ull},
    {"NATIONAL-SEMICONDUCTOR", "PAL14H4",                   "BlankCheck",  1,    342196, 0x7C192E3EDBA6F258ull},
    {"NATIONAL-SEMICONDUCTOR", "PAL14H4",                   "Program",     1,    688988, 0x1749CF289DBBE978ull},
    {"NATIONAL-SEMICONDUCTOR", "PAL14H4",                   "Verify",      1,    200727, 0xC5AD962FBE25EEB4ull},
    {"NATIONAL-SEMICONDUCTOR", "PAL14H4",                   "Read",        1,    200727, 0xC5AD962FBE25EEB4ull},
    {"NATIONAL-SEMICONDUCTOR", "PAL14H4",                   "Secure",      1,    124703, 0x58E43B6C38DBB871ull},
    {"NATIONAL-SEMICONDUCTOR", "PAL16H2",                   "BlankCheck",  1,    354170, 0xE005D0315B9F2046ull},
    {"NATIONAL-SEMICONDUCTOR", "PAL16H2",                   "Program",     1,    721432, 0xF6BCBCEAFA02AE1Dull},
    {"NATIONAL-SEMICONDUCTOR", "PAL16H2",                   "Verify",      1,    212701, 0xB4491B646E4CAEAAull},
    {"NATIONAL-SEMICONDUCTOR", "PAL16H2",                   "Read",        1,    212701, 0xB4491B646E4CAEAAull},
    {"NATIONAL-SEMICONDUCTOR", "PAL16H2",                   "Secure",      1,    124703, 0x58E43B6C38DBB871ull},
    {"NATIONAL-SEMICONDUCTOR", "PAL16C1",                   "BlankCheck",  1,    623152, 0x418DD93113549264ull},
    {"NATIONAL-SEMICONDUCTOR", "PAL16C1",                   "Program",     1,   1466251, 0xA492BD40F08E932Aull},
    {"NATIONAL-SEMICONDUCTOR", "PAL16C1",                   "Verify",      1,    481683, 0x246292BFB37F6BD0ull},
    {"NATIONAL-SEMICONDUCTOR", "PAL16C1",                   "Read",        1,    481683, 0x246292BFB37F6BD0ull},
    {"NATIONAL-SEMICONDUCTOR", "PAL16C1",                   "Secure",      1,    123275, 0xE0E3F2BE872EDF66ull},
    {"NATIONAL-SEMICONDUCTOR", "PAL12L10",                  "BlankCheck",  1,    355286, 0xB2F095E894C01940ull},
    {"NATIONAL-SEMICONDUCTOR", "PAL12L10",                  "Program",     1,    723330, 0x80F5AC91BB8BFD79ull},
    {"NATIONAL-SEMICONDUCTOR", "PAL12L10",                  "Verify",      1,    213817, 0x2CB8A1289313AE74ull},
    {"NATIONAL-SEMICONDUCTOR", "PAL12L10",                  "Read",        1,    213817, 0x2CB8A1289313AE74ull},
    {"NATIONAL-SEMICONDUCTOR", "PAL12L10",                  "Secure",      1,    123335, 0x54DDDC880ABADA40ull},
    {"NATIONAL-SEMICONDUCTOR", "PAL14L8",                   "BlankCheck",  1,    370953, 0x9CD25D63E5B0B3F2ull},
    {"NATIONAL-SEMICONDUCTOR", "PAL14L8",                   "Program",     1,    765356, 0xFC0A9F0E9C81C6F5ull},
    {"NATIONAL-SEMICONDUCTOR", "PAL14L8",                   "Verify",      1,    229484, 0x97119BDB6092A126ull},
    {"NATIONAL-SEMICONDUCTOR", "PAL14L8",                   "Read",        1,    229484, 0x97119BDB6092A126ull},
    {"NATIONAL-SEMICONDUCTOR", "PAL14L8",                   "Secure",      1,    123335, 0x54DDDC880ABADA40ull},
    {"NATIONAL-SEMICONDUCTOR", "PAL16L6",                   "BlankCheck",  1,    386722, 0xD21255A628C45164ull},
    {"NATIONAL-SEMICONDUCTOR", "PAL16L6",                   "Program",     1,    807930, 0x364DC085B7B21EBAull},
    {"NATIONAL-SEMICONDUCTOR", "PAL16L6",                   "Verify",      1,    245253, 0xCD432D89A2C3E190ull},
    {"NATIONAL-SEMICONDUCTOR", "PAL16L6",                   "Read",        1,    245253, 0xCD432D89A2C3E190ull},
    {"NATIONAL-SEMICONDUCTOR", "PAL16L6",                   "Secure",      1,    123335, 0x54DDDC880ABADA40ull},
    {"NATIONAL-SEMICONDUCTOR", "PAL18L4",                   "BlankCheck",  1,    388104, 0x5024B5773D155D0Cull},
    {"NATIONAL-SEMICONDUCTOR", "PAL18L4",                   "Program",     1,    811339, 0xE11F8487E959C5EDull},
    {"NATIONAL-SEMICONDUCTOR", "PAL18L4",                   "Verify",      1,    246635, 0x0E27D9F2E0BB6AF8ull},
    {"NATIONAL-SEMICONDUCTOR", "PAL18L4",                   "Read",        1,    246635, 0x0E27D9F2E0BB6AF8ull},
    {"NATIONAL-SEMICONDUCTOR", "PAL18L4",                   "Secure",      1,    123335, 0x54DDDC880ABADA40ull},
    {"NATIONAL-SEMICONDUCTOR", "PAL20L2",                   "BlankCheck",  1,    571092, 0x6EBAD64ABE220738ull},
    {"NATIONAL-SEMICONDUCTOR", "PAL20L2",                   "Program",     1,   1316507, 0xA0C322D03DAD798Aull},
    {"NATIONAL-SEMICONDUCTOR", "PAL20L2",                   "Verify",      1,    429623, 0x87EE20E8EC509F2Cull},
    {"NATIONAL-SEMICONDUCTOR", "PAL20L2",                   "Read",        1,    429623, 0x87EE20E8EC509F2Cull},
    {"NATIONAL-SEMICONDUCTOR", "PAL20L2",                   "Secure",      1,    123335, 0x1DCC49024D05C9EEull},
    {"NATIONAL-SEMICONDUCTOR", "PAL20C1",                   "BlankCheck",  1,    758906, 0xC75E0096169291D0ull},
    {"NATIONAL-SEMICONDUCTOR", "PAL20C1",                   "Program",     1,   1828973, 0x638FC4C645A302CAull},
    {"NATIONAL-SEMICONDUCTOR", "PAL20C1",                   "Verify",      1,    617437, 0x2F4BA045CFA35DB4ull},
    {"NATIONAL-SEMICONDUCTOR", "PAL20C1",                   "Read",        1,    617437, 0x2F4BA045CFA35DB4ull},
    {"NATIONAL-SEMICONDUCTOR", "PAL20C1",                   "Secure",      1,    123394, 0x2440195B6858E145ull},
    {"NATIONAL-SEMICONDUCTOR", "PAL20X2",                   "BlankCheck",  1,    882503, 0x87480C49BDA3C96Eull},
    {"NATIONAL-SEMICONDUCTOR", "PAL20X2",                   "Program",     1,   2166901, 0x317F9E0EF39321DEull},
    {"NATIONAL-SEMICONDUCTOR", "PAL20X2",                   "Verify",      1,    741034, 0xFDE188136D309F32ull},
    {"NATIONAL-SEMICONDUCTOR", "PAL20X2",                   "Read",        1,    741034, 0xFDE188136D309F32ull},
    {"NATIONAL-SEMICONDUCTOR", "PAL20X2",                   "Secure",      1,    123335, 0x54DDDC880ABADA40ull},
    {"AMD",               "PAL22V10",                  "BlankCheck",  1,    652717, 0xDD75B6CFF468BE18ull},
    {"AMD",               "PAL22V10",                  "Program",     1,   2031149, 0x1D665101A5AA3E52ull},
    {"AMD",               "PAL22V10",                  "Verify",      1,    511248, 0xC56FD493AA0A2D54ull},
    {"AMD",               "PAL22V10",                  "Read",        1,    511248, 0xC56FD493AA0A2D54ull},
    {"AMD",               "PAL22V10",                  "Secure",      1,    134295, 0x6282FF2385E96416ull},
    {"AMD",               "PAL16L8B",                  "BlankCheck",  1,    293647, 0xD897DAF3FB1074A5ull},
    {"AMD",               "PAL16L8B",                  "Program",     1,    757461, 0x6C387D39A85B1FF0ull},
    {"AMD",               "PAL16L8B",                  "Verify",      1,    152184, 0xC773271E4F6341C1ull},
    {"AMD",               "PAL16L8B",                  "Read",        1,    152184, 0xC773271E4F6341C1ull},
    {"AMD",               "PAL16L8B",                  "Secure",      1,    136274, 0x8D032A9358D0FBBDull},
    {"SAMSUNG",           "PAL20L8B",                  "BlankCheck",  1,    300064, 0x0263CCAFBDB75E05ull},
    {"SAMSUNG",           "PAL20L8B",                  "Program",     1,    825266, 0x6214FD375C9223D5ull},
    {"SAMSUNG",           "PAL20L8B",                  "Verify",      1,    158601, 0x6B2B1D54B0A12561ull},
    {"SAMSUNG",           "PAL20L8B",                  "Read",        1,    158601, 0x6B2B1D54B0A12561ull},
    {"SAMSUNG",           "PAL20L8B",                  "Secure",      1,    136274, 0x91FCDC42A36C7E56ull},
    {"AMD",               "PAL20L10B",                 "BlankCheck",  1,    288527, 0xE0FBBE79BC7C69A6ull},
    {"AMD",               "PAL20L10B",                 "Program",     1,    675453, 0x8719448204414586ull},
    {"AMD",               "PAL20L10B",                 "Verify",      1,    147064, 0xB2A2158AC73841F2ull},
    {"AMD",               "PAL20L10B",                 "Read",        1,    147064, 0xB2A2158AC73841F2ull},
    {"AMD",               "PAL20L10B",                 "Secure",      1,    136274, 0x61A22897D8F22643ull},
    {"NATIONAL-SEMICONDUCTOR", "PAL16L8A",                  "BlankCheck",  1,    410081, 0x56655182D1EDA04Bull},
    {"NATIONAL-SEMICONDUCTOR", "PAL16L8A",                  "Program",     1,  10047438, 0x5862B55DBD7D83CFull},
    {"NATIONAL-SEMICONDUCTOR", "PAL16L8A",                  "Verify",      1,    268618, 0x91F8A49E44DE57C7ull},
    {"NATIONAL-SEMICONDUCTOR", "PAL16L8A",                  "Read",        1,    268618, 0x91F8A49E44DE57C7ull},
    {"NATIONAL-SEMICONDUCTOR", "PAL16L8A",                  "Secure",      1,    201149, 0x98B53E02E93D1113ull},
    {"AMD",               "PAL22P10",                  "BlankCheck",  1,    350958, 0x8139BC9FC8B401A8ull},
    {"AMD",               "PAL22P10",                  "Program",     1,   1145649, 0x94CE6CECD7264921ull},
    {"AMD",               "PAL22P10",                  "Verify",      1,    209495, 0x91569F08465A6C3Cull},
    {"AMD",               "PAL22P10",                  "Read",        1,    209495, 0x91569F08465A6C3Cull},
    {"AMD",               "PAL22P10",                  "Secure",      1,    226277, 0xA687597D8D79C6F8ull},
    {"TEXAS-INSTRUMENTS", "TIBPAL22V10",               "BlankCheck",  1,    385644, 0x97EA46E715FB280Dull},
    {"TEXAS-INSTRUMENTS", "TIBPAL22V10",               "Program",     1,   4204181, 0xD4BA2A6CA1073445ull},
    {"TEXAS-INSTRUMENTS", "TIBPAL22V10",               "Verify",      1,    244181, 0x28C97DD43095BFB1ull},
    {"TEXAS-INSTRUMENTS", "TIBPAL22V10",               "Read",        1,    244181, 0x28C97DD43095BFB1ull},
    {"TEXAS-INSTRUMENTS", "TIBPAL22V10",               "Secure",      1,    177277, 0x217E8B7EC35FC8E0ull},
    {"AMD",               "PAL22V10B",                 "BlankCheck",  1,    385644, 0x0620A2E15B25FC95ull},
    {"AMD",               "PAL22V10B",                 "Program",     1,   1420971, 0x06E21794D1B314B3ull},
    {"AMD",               "PAL22V10B",                 "Verify",      1,    244181, 0x733638DA7DC693B9ull},
    {"AMD",               "PAL22V10B",                 "Read",        1,    244181, 0x733638DA7DC693B9ull},
    {"AMD",               "PAL22V10B",                 "Secure",      1,    177277, 0x217E8B7EC35FC8E0ull},
    {"OTHER",             "CPLD211-44",                "BlankCheck",  1,    283868, 0xB8B2E57EACB3DD40ull},
    {"OTHER",             "CPLD211-44",                "Program",     1,   2975822, 0x095ECEF6F74DEC61ull},
    {"OTHER",             "CPLD211-44",                "Verify",      1,    142399, 0x29566A9E1290C5E4ull},
    {"OTHER",             "CPLD211-44",                "Read",        1,    142399, 0x29566A9E1290C5E4ull},
    {"OTHER",             "CPLD211-44",                "Erase",       1,    226126, 0xB5D3D5F8FAFF6CD3ull},
    {"OTHER",             "CPLD211-44",                "Secure",      1,    226126, 0x9F9A51E341AA9660ull},
    {"OTHER",             "CPLD212-44",                "BlankCheck",  1,    326359, 0xB63543A2EEB78989ull},
    {"OTHER",             "CPLD212-44",                "Program",     1,   3845147, 0x5A5E8A11D06A6F08ull},
    {"OTHER",             "CPLD212-44",                "Verify",      1,    184879, 0xFF08C5D2FC1D3356ull},
    {"OTHER",             "CPLD212-44",                "Read",        1,    184879, 0xFF08C5D2FC1D3356ull},
    {"OTHER",             "CPLD212-44",                "Erase",       1,    226501, 0x6D72C2A9845AFCBFull},
    {"OTHER",             "CPLD212-44",                "Secure",      1,    176129, 0xBA2BDD54E2DC0CA5ull},
    {"OTHER",             "CPLD213-44",                "BlankCheck",  1,    342973, 0x608237D5AA5A88E7ull},
    {"OTHER",             "CPLD213-44",                "Program",     1,   3887255, 0x1F6B8796E0413D80ull},
    {"OTHER",             "CPLD213-44",                "Verify",      1,    201493, 0x3E4867E631EAAA20ull},
    {"OTHER",             "CPLD213-44",                "Read",        1,    201493, 0x3E4867E631EAAA20ull},
    {"OTHER",             "CPLD213-44",                "Erase",       1,    226501, 0x6D72C2A9845AFCBFull},
    {"OTHER",             "CPLD213-44",                "Secure",      1,    176126, 0x2470668A1DFC08C2ull},
    {"OTHER",             "CPLD214-44",                "BlankCheck",  1,    332410, 0x2E1A57FDEBDA74D3ull},
    {"OTHER",             "CPLD214-44",                "Program",     1,   3352049, 0x86EB02250F9FB6E7ull},
    {"OTHER",             "CPLD214-44",                "Verify",      1,    190930, 0xE2B12565749DEDE8ull},
    {"OTHER",             "CPLD214-44",                "Read",        1,    190930, 0xE2B12565749DEDE8ull},
    {"OTHER",             "CPLD214-44",                "Erase",       1,    226129, 0x22743EE18B4EBFA2ull},
    {"OTHER",             "CPLD214-44",                "Secure",      1,    176129, 0xBA2BDD54E2DC0CA5ull},
    {"OTHER",             "CPLD215-44",                "BlankCheck",  1,    324234, 0x9372314ABD668455ull},
    {"OTHER",             "CPLD215-44",                "Program",     1,   3228413, 0x8665E79411109855ull},
    {"OTHER",             "CPLD215-44",                "Verify",      1,    182754, 0x9E8860192D2B3306ull},
    {"OTHER",             "CPLD215-44",                "Read",        1,    182754, 0x9E8860192D2B3306ull},
    {"OTHER",             "CPLD215-44",                "Erase",       1,    226435, 0xEC65C6942C2AF8F9ull},
    {"OTHER",             "CPLD215-44",                "Secure",      1,    176129, 0xBA2BDD54E2DC0CA5ull},
    {"OTHER",             "CPLD216-44",                "BlankCheck",  1,    324285, 0xEC98F96810933A22ull},
    {"OTHER",             "CPLD216-44",                "Program",     1,   3839889, 0xD21445501A9B52C4ull},
    {"OTHER",             "CPLD216-44",                "Verify",      1,    182805, 0x8395277B44C68619ull},
    {"OTHER",             "CPLD216-44",                "Read",        1,    182805, 0x8395277B44C68619ull},
    {"OTHER",             "CPLD216-44",                "Erase",       1,    226501, 0x6D72C2A9845AFCBFull},
    {"OTHER",             "CPLD216-44",                "Secure",      1,    176129, 0xBA2BDD54E2DC0CA5ull},
    {"OTHER",             "CPLD217-44",                "BlankCheck",  1,    340899, 0x12BB968D0E8E1216ull},
    {"OTHER",             "CPLD217-44",                "Program",     1,   3881997, 0xB7F7384DA83DFBD0ull},
    {"OTHER",             "CPLD217-44",                "Verify",      1,    199419, 0xC854092F947A116Dull},
    {"OTHER",             "CPLD217-44",                "Read",        1,    199419, 0xC854092F947A116Dull},
    {"OTHER",             "CPLD217-44",                "Erase",       1,    226501, 0x6D72C2A9845AFCBFull},
    {"OTHER",             "CPLD217-44",                "Secure",      1,    176129, 0xBA2BDD54E2DC0CA5ull},
    {"OTHER",             "CPLD260-44",                "BlankCheck",  1,    344224, 0xB01D5AFDFDD46F84ull},
    {"OTHER",             "CPLD260-44",                "Program",     1,   3941586, 0xE5AC4438F473005Dull},
    {"OTHER",             "CPLD260-44",                "Verify",      1,    202744, 0xD2882FE643CE5873ull},
    {"OTHER",             "CPLD260-44",                "Read",        1,    202744, 0xD2882FE643CE5873ull},
    {"OTHER",             "CPLD260-44",                "Erase",       1,    226623, 0x94980658B6B6E8E5ull},
    {"OTHER",             "CPLD260-44",                "Secure",      1,    176245, 0xB40741DBE2735D9Dull},
    {"OTHER",             "CPLD261-44",                "BlankCheck",  1,    342116, 0xF3FDF3FE17343481ull},
    {"OTHER",             "CPLD261-44",                "Program",     1,   3936114, 0x4F352EA2FA687D1Bull},
    {"OTHER",             "CPLD261-44",                "Verify",      1,    200636, 0xFB9F04A37FE90FE2ull},
    {"OTHER",             "CPLD261-44",                "Read",        1,    200636, 0xFB9F04A37FE90FE2ull},
    {"OTHER",             "CPLD261-44",                "Erase",       1,    226507, 0xADF280F46C835739ull},
    {"OTHER",             "CPLD261-44",                "Secure",      1,    176129, 0xBA2BDD54E2DC0CA5ull},
    {"OTHER",             "TAPCPLD218-44",             "BlankCheck",  1,    410469, 0xF7D2E940128B671Dull},
    {"OTHER",             "TAPCPLD218-44",             "Program",     1,   5037800, 0x7A61D3F745CC57ABull},
    {"OTHER",             "TAPCPLD218-44",             "Verify",      1,    268990, 0x2435AEB64F6767B1ull},
    {"OTHER",             "TAPCPLD218-44",             "Read",        1,    268990, 0x2435AEB64F6767B1ull},
    {"OTHER",             "TAPCPLD218-44",             "Erase",       1,    227901, 0x27E0D6E325C04E62ull},
    {"OTHER",             "TAPCPLD218-44",             "Secure",      1,    176852, 0x543BDEE469BD8880ull},
    {"OTHER",             "TAPCPLD264-44",             "BlankCheck",  1,    453064, 0x0A56B394D002E365ull},
    {"OTHER",             "TAPCPLD264-44",             "Program",     1,   4280172, 0xE5A1063643B7E015ull},
    {"OTHER",             "TAPCPLD264-44",             "Verify",      1,    311594, 0x8E0DF27D1C95A58Aull},
    {"OTHER",             "TAPCPLD264-44",             "Read",        1,    311594, 0x8E0DF27D1C95A58Aull},
    {"OTHER",             "TAPCPLD264-44",             "Erase",       1,    228617, 0x54E4F7C2A76CFE00ull},
    {"OTHER",             "TAPCPLD264-44",             "Secure",      1,    177479, 0xDB0304E86A4AE898ull},
    {"OTHER",             "TAPCPLD265-44",             "BlankCheck",  1,    598193, 0x1227DF93645DAC53ull},
    {"OTHER",             "TAPCPLD265-44",             "Program",     1,   4673246, 0x0582E9CDA2840651ull},
    {"OTHER",             "TAPCPLD265-44",             "Verify",      1,    456723, 0xE684DBC30B68F894ull},
    {"OTHER",             "TAPCPLD265-44",             "Read",        1,    456723, 0xE684DBC30B68F894ull},
    {"OTHER",             "TAPCPLD265-44",             "Erase",       1,    228617, 0xE82F2C5745044AB8ull},
    {"OTHER",             "TAPCPLD265-44",             "Secure",      1,    177479, 0x1AF327B9CDFE6780ull},
    {"MICROCHIP",         "PIC16C54",                  "BlankCheck",  1,    274105, 0xB2C41831593C58B1ull},
    {"MICROCHIP",         "PIC16C54",                  "Program",     1,    862989, 0xE199A9C70BF56E8Eull},
    {"MICROCHIP",         "PIC16C54",                  "Verify",      1,    246271, 0x497B3A560C493D43ull},
    {"MICROCHIP",         "PIC16C54",                  "Read",        1,    240703, 0xE019EFB82F9893DCull},
    {"MICROCHIP",         "PIC17C42",                  "BlankCheck",  1,    488598, 0xD9261E9D9B07A06Dull},
    {"MICROCHIP",         "PIC17C42",                  "Program",     1,   3087491, 0x89F3E3DB36C4A44Cull},
    {"MICROCHIP",         "PIC17C42",                  "Verify",      1,    675277, 0x3670F03B97053D2Bull},
    {"MICROCHIP",         "PIC17C42",                  "Read",        1,    476008, 0xC6E26001C844BCC2ull},
    {"PHILIPS",           "87C750",                    "BlankCheck",  1,    689994, 0xD905DDE6CA20CE57ull},
    {"PHILIPS",           "87C750",                    "Program",     1,   2904696, 0xC2AFEB4BFA34568Dull},
    {"PHILIPS",           "87C750",                    "Verify",      1,    548506, 0x7B3E1E57E69BABBCull},
    {"PHILIPS",           "87C750",                    "Read",        1,    548506, 0x7B3E1E57E69BABBCull},
    {"PHILIPS",           "87C752",                    "BlankCheck",  1,    359539, 0x793671964CEAF47Eull},
    {"PHILIPS",           "87C752",                    "Program",     1,   2931263, 0x655CB1299CEC9976ull},
    {"PHILIPS",           "87C752",                    "Verify",      1,    218051, 0xCBB161ABC5EDC899ull},
    {"PHILIPS",           "87C752",                    "Read",        1,    218051, 0xCBB161ABC5EDC899ull},
    {"PHILIPS",           "87C754",                    "BlankCheck",  1,    321523, 0xD0DA10EF55CAE161ull},
    {"PHILIPS",           "87C754",                    "Program",     1,    943342, 0xF527528DD11D72D6ull},
    {"PHILIPS",           "87C754",                    "Verify",      1,    180035, 0x3288786ADD405E5Aull},
    {"PHILIPS",           "87C754",                    "Read",        1,    180035, 0x3288786ADD405E5Aull},
    {"MOTOROLA",          "EEM142",                    "Program",     1,  62082210, 0x005F4CB38574A452ull},
    {"MOTOROLA",          "EEM142",                    "Erase",       1,   1608501, 0xB2F49197C19C5C65ull},
    {"PHILIPS",           "87C748",                    "BlankCheck",  1,   1116165, 0xB884E4CDDA758330ull},
    {"PHILIPS",           "87C748",                    "Program",     1,  16465045, 0x3445ABFCD80F8D82ull},
    {"PHILIPS",           "87C748",                    "Verify",      1,    974658, 0xE4F9614D03487A77ull},
    {"PHILIPS",           "87C748",                    "Read",        1,    974658, 0xE4F9614D03487A77ull},
    {"INTEL",             "87C196KB",                  "BlankCheck",  1,    792213, 0x9960F6BEC5C5B1F4ull},
    {"INTEL",             "87C196KB",                  "Program",     1,   5168816, 0xB1AF10F094CA7BFAull},
    {"INTEL",             "87C196KB",                  "Verify",      1,    650730, 0x5C2EB7CAD8CDE478ull},
    {"INTEL",             "87C196KB",                  "Read",        1,    650730, 0x5C2EB7CAD8CDE478ull},
    {"GENERIC-ALGORITHM", "2K sync-serial MCU",        "BlankCheck",  1,   5340934, 0xB0F8C05A514274D4ull},
    {"GENERIC-ALGORITHM", "2K sync-serial MCU",        "Program",     1,  19623711, 0x3461952C65597EB9ull},
    {"GENERIC-ALGORITHM", "2K sync-serial MCU",        "Verify",      1,   5199427, 0x18EC5EE2CF5AE5F8ull},
    {"GENERIC-ALGORITHM", "2K sync-serial MCU",        "Read",        1,   5199427, 0x18EC5EE2CF5AE5F8ull},
    {"MICROCHIP",         "93C46",                     "BlankCheck",  1,    273094, 0x9564F91FE6AE3AEBull},
    {"MICROCHIP",         "93C46",                     "Program",     1,    630808, 0xBB853758332785D7ull},
    {"MICROCHIP",         "93C46",                     "Verify",      1,    131607, 0x2D34C006033E0EEFull},
    {"MICROCHIP",         "93C46",                     "Read",        1,    131607, 0x2D34C006033E0EEFull},
    {"MICROCHIP",         "93C86",                     "BlankCheck",  1,    370441, 0xC761CACFD226FF94ull},
    {"MICROCHIP",         "93C86",                     "Program",     1,   2907490, 0xC79A7637266BB6E7ull},
    {"MICROCHIP",         "93C86",                     "Verify",      1,    228954, 0x50EC582FDC62CBB0ull},
    {"MICROCHIP",         "93C86",                     "Read",        1,    228954, 0x50EC582FDC62CBB0ull},
    {"OKI",               "MSM16811",                  "BlankCheck",  1,    303579, 0xD8AC1B60B185D05Bull},
    {"OKI",               "MSM16811",                  "Program",     1,    848235, 0x4CD1F24E213EE0B7ull},
    {"OKI",               "MSM16811",                  "Verify",      1,    162116, 0xC9F65AD4F607B067ull},
    {"OKI",               "MSM16811",                  "Read",        1,    162116, 0xC9F65AD4F607B067ull},
    {"OKI",               "MSM16811",                  "Erase",       1,    127872, 0x1D76DE0271A4D732ull},
    {"XICOR",             "X2444",                     "BlankCheck",  1,    371919, 0x853EFF02CD3612EAull},
    {"XICOR",             "X2444",                     "Program",     1,    810770, 0x708AA0A4A6E24817ull},
    {"XICOR",             "X2444",                     "Verify",      1,    230456, 0xBE34B8478F93E696ull},
    {"XICOR",             "X2444",                     "Read",        1,    230456, 0xBE34B8478F93E696ull},
    {"XILINX",            "XC1765",                    "BlankCheck",  1,    678454, 0x375661E37A49C8F2ull},
    {"XILINX",            "XC1765",                    "Program",     1,   4357615, 0x1745E0B7A5C8F00Aull},
    {"XILINX",            "XC1765",                    "Verify",      1,   1055032, 0x3404FDD14252ED34ull},
    {"XILINX",            "XC1765",                    "Read",        1,    536992, 0x0F7272038B02F839ull},
    {"XILINX",            "XC17S10",                   "BlankCheck",  1,    478106, 0x3D31262323AAB3F6ull},
    {"XILINX",            "XC17S10",                   "Program",     1,   3238636, 0xFA23E933D3C4748Bull},
    {"XILINX",            "XC17S10",                   "Verify",      1,    336644, 0xF7C4A14D313CAD15ull},
    {"XILINX",            "XC17S10",                   "Read",        1,    336644, 0xF7C4A14D313CAD15ull},
    {"ALTERA",            "EPC1064",                   "BlankCheck",  1,   1148435, 0x9EFECC3C247206EFull},
    {"ALTERA",            "EPC1064",                   "Program",     1,   6728829, 0xAFF27B3B3011A85Aull},
    {"ALTERA",            "EPC1064",                   "Verify",      1,   1006958, 0x67ABAD14CF8368CFull},
    {"ALTERA",            "EPC1064",                   "Read",        1,   1006958, 0x67ABAD14CF8368CFull},
    {"MICROCHIP",         "37LV65",                    "BlankCheck",  1,   1307703, 0x9CF047ECAF09598Bull},
    {"MICROCHIP",         "37LV65",                    "Program",     1,   3969625, 0x01442CE546CB9228ull},
    {"MICROCHIP",         "37LV65",                    "Verify",      1,   1166526, 0x6CC1E78D08BEA24Aull},
    {"MICROCHIP",         "37LV65",                    "Read",        1,   1166526, 0x6CC1E78D08BEA24Aull},
    {"XILINX",            "XC1736",                    "BlankCheck",  1,    923834, 0xF8EFC3E2371E1445ull},
    {"XILINX",            "XC1736",                    "Program",     1,   6581328, 0x66BE758F29269D0Bull},
    {"XILINX",            "XC1736",                    "Verify",      1,    782371, 0x32E2285AABBE7D01ull},
    {"XILINX",            "XC1736",                    "Read",        1,    782371, 0x32E2285AABBE7D01ull},
    {"OTHER",             "UVEPLD254",                 "BlankCheck",  1,    323069, 0x1BA9F087967C6555ull},
    {"OTHER",             "UVEPLD254",                 "Program",     1,    991956, 0x03B97B4A84BE1185ull},
    {"OTHER",             "UVEPLD254",                 "Verify",      1,    181599, 0xB838AA3D8EBD52DAull},
    {"OTHER",             "UVEPLD254",                 "Read",        1,    181599, 0xB838AA3D8EBD52DAull},
    {"OTHER",             "UVEPLD254",                 "Secure",      1,    147164, 0xCB1EDA5855CF0470ull},
    {"ALTERA",            "UVEPLD255",                 "BlankCheck",  1,    418118, 0xC7096D4C7F26D7EDull},
    {"ALTERA",            "UVEPLD255",                 "Program",     1,   1887685, 0xF2A65C89E2B40553ull},
    {"ALTERA",            "UVEPLD255",                 "Verify",      1,    276712, 0xEB0F2A2121C40862ull},
    {"ALTERA",            "UVEPLD255",                 "Read",        1,    276712, 0xEB0F2A2121C40862ull},
    {"ALTERA",            "UVEPLD255",                 "Secure",      1,    263206, 0xD095664CA03C6CB2ull},
    {"ALTERA",            "UVEPLD256",                 "BlankCheck",  1,    500104, 0x20D572F91E00B4FBull},
    {"ALTERA",            "UVEPLD256",                 "Program",     1,   2791394, 0xEB71BB84AEFF6D4Bull},
    {"ALTERA",            "UVEPLD256",                 "Verify",      1,    358722, 0xCC788623C46167B0ull},
    {"ALTERA",            "UVEPLD256",                 "Read",        1,    358722, 0xCC788623C46167B0ull},
    {"ALTERA",            "UVEPLD256",                 "Secure",      1,    234027, 0x2DB06376E141DBEBull},
    {"ALTERA",            "UVEPLD257",                 "BlankCheck",  1,    541213, 0x6EB9BD111E5A3A21ull},
    {"ALTERA",            "UVEPLD257",                 "Program",     1,   7541859, 0x7EA34B2562A8F4A2ull},
    {"ALTERA",            "UVEPLD257",                 "Verify",      1,    399807, 0xF6C4F2E8117ADCC2ull},
    {"ALTERA",            "UVEPLD257",                 "Read",        1,    399807, 0xF6C4F2E8117ADCC2ull},
    {"ALTERA",            "UVEPLD257",                 "Secure",      1,    242078, 0xA434D48B9B82D9F9ull},
    {"OTHER",             "UVEPLD22V10",               "BlankCheck",  1,    338780, 0xD1B74C347F557D79ull},
    {"OTHER",             "UVEPLD22V10",               "Program",     1,   4738298, 0x7FA74E6774D6FCE0ull},
    {"OTHER",             "UVEPLD22V10",               "Verify",      1,    197303, 0x2AAA91439A507B85ull},
    {"OTHER",             "UVEPLD22V10",               "Read",        1,    197303, 0x2AAA91439A507B85ull},
    {"OTHER",             "UVEPLD22V10",               "Secure",      1,    180472, 0xB06D14436001E25Dull},
    {"OTHER",             "UVEPLD84COL",               "BlankCheck",  1,    322177, 0xD7052EC205981D0Eull},
    {"OTHER",             "UVEPLD84COL",               "Program",     1,   1920195, 0x009D2F9FE6EB8A16ull},
    {"OTHER",             "UVEPLD84COL",               "Verify",      1,    180700, 0x24E68F55354DD852ull},
    {"OTHER",             "UVEPLD84COL",               "Read",        1,    180700, 0x24E68F55354DD852ull},
    {"OTHER",             "UVEPLD84COL",               "Secure",      1,    127143, 0xF12E287E1B9A1930ull},
    {"ALTERA",            "EEEPLD2",                   "BlankCheck",  1,    551177, 0x05A67C0BBAB95E47ull},
    {"ALTERA",            "EEEPLD2",                   "Program",     1,   1553418, 0x63DB3DEFAFE85ECBull},
    {"ALTERA",            "EEEPLD2",                   "Verify",      1,    409706, 0xB5D50D87FAC26B7Bull},
    {"ALTERA",            "EEEPLD2",                   "Read",        1,    409706, 0xB5D50D87FAC26B7Bull},
    {"ALTERA",            "EEEPLD2",                   "Erase",       1,    252828, 0x12E5B30DFB6318F6ull},
    {"ALTERA",            "EEEPLD2",                   "Secure",      1,    231795, 0x359877622086257Dull},
    {"ALTERA",            "EEEPLD4",                   "BlankCheck",  1,    567901, 0xB2FC9452E5C56020ull},
    {"ALTERA",            "EEEPLD4",                   "Program",     1,   1686419, 0x05DA8D5D4E07C34Bull},
    {"ALTERA",            "EEEPLD4",                   "Verify",      1,    426430, 0x6719D6C67CD891B4ull},
    {"ALTERA",            "EEEPLD4",                   "Read",        1,    426430, 0x6719D6C67CD891B4ull},
    {"ALTERA",            "EEEPLD4",                   "Erase",       1,    250763, 0x6BA57A433011F64Cull},
    {"ALTERA",            "EEEPLD4",                   "Secure",      1,    229730, 0xD6EB78EA9C695A5Full},
    {"ALTERA",            "EEEPLD6",                   "BlankCheck",  1,    576261, 0xDDBDF2D995835106ull},
    {"ALTERA",            "EEEPLD6",                   "Program",    -1,   1706152, 0x2F2A8C7D186C43B1ull},
    {"ALTERA",            "EEEPLD6",                   "Verify",     -1,    406804, 0x922201ACA0871479ull},
    {"ALTERA",            "EEEPLD6",                   "Read",        1,    434789, 0xC4ADA04E39C4BFADull},
    {"ALTERA",            "EEEPLD6",                   "Erase",       1,    251666, 0xC9A911AD98F6720Aull},
    {"ALTERA",            "EEEPLD6",                   "Secure",      1,    230633, 0xBF7223B91999F909ull},
    {"ALTERA",            "EPLD96",                    "BlankCheck",  1,    627833, 0x3AABEB47239005F0ull},
    {"ALTERA",            "EPLD96",                    "Program",    -1,   1717456, 0x282B4EF07778FCCEull},
    {"ALTERA",            "EPLD96",                    "Verify",     -1,    459215, 0xD38A5E06EAC4D8A0ull},
    {"ALTERA",            "EPLD96",                    "Read",        1,    486365, 0xA31A565AE3F5F8F7ull},
    {"ALTERA",            "EPLD96",                    "Erase",       1,    252571, 0xB4916C0B9BD65110ull},
    {"ALTERA",            "EPLD96",                    "Secure",     -1,     19454, 0x20ADD85087F3DB00ull},
    {"MOTOROLA",          "LDR141",                    "BlankCheck",  1,   3560973, 0x09AA1D03A6366657ull},
    {"MOTOROLA",          "LDR141",                    "Program",     1,  60514241, 0x4DD50B238DD8223Full},
    {"MOTOROLA",          "LDR141",                    "Verify",      1,   3419490, 0x2200C5B5091A13CBull},
    {"MOTOROLA",          "LDR141",                    "Read",        1,   3419490, 0x2200C5B5091A13CBull},
    {"MOTOROLA",          "LDR141",                    "Erase",       1,   1915049, 0x57A72F0C920CAD95ull},
    {"MOTOROLA",          "LDR137",                    "BlankCheck",  1,   5302641, 0xC3CCF208C5E4B737ull},
    {"MOTOROLA",          "LDR137",                    "Program",     1, 132041889, 0x978015753287D125ull},
    {"MOTOROLA",          "LDR137",                    "Verify",      1,   5161155, 0xBFACA0892870ADC4ull},
    {"MOTOROLA",          "LDR137",                    "Read",        1,   5161155, 0xBFACA0892870ADC4ull},
    {"MOTOROLA",          "LDR137",                    "Erase",       1,   3571910, 0x2ED0BB55DAF37709ull},
    {"MOTOROLA",          "LDR140",                    "BlankCheck",  1,   5829482, 0x78493B491C36A433ull},
    {"MOTOROLA",          "LDR140",                    "Program",     1,  62827124, 0x94BCBAAFA1FFDA77ull},
    {"MOTOROLA",          "LDR140",                    "Verify",      1,   5688000, 0xF100D0F7BA98CF68ull},
    {"MOTOROLA",          "LDR140",                    "Read",        1,   5688000, 0xF100D0F7BA98CF68ull},
    {"MOTOROLA",          "LDR140",                    "Erase",       1,   4086752, 0x14812E977EE3D777ull},
    {"MOTOROLA",          "LDR139",                    "BlankCheck",  1,   2260681, 0xDA44D78FD2424C59ull},
    {"MOTOROLA",          "LDR139",                    "Program",     1,  26868859, 0x56812219AC9C77B7ull},
    {"MOTOROLA",          "LDR139",                    "Verify",      1,   2119196, 0x6FD7B5F17F2E9995ull},
    {"MOTOROLA",          "LDR139",                    "Read",        1,   2119196, 0x6FD7B5F17F2E9995ull},
    {"MOTOROLA",          "LDR132",                    "BlankCheck",  1,   3191300, 0xBD4053A8824152DEull},
    {"MOTOROLA",          "LDR132",                    "Program",     1,  41432681, 0x2E8E93ED964C8F28ull},
    {"MOTOROLA",          "LDR132",                    "Verify",      1,   3049816, 0x7F8DC8FC0D6D30D1ull},
    {"MOTOROLA",          "LDR132",                    "Read",        1,   3049816, 0x7F8DC8FC0D6D30D1ull},
    {"MOTOROLA",          "LDR132",                    "Secure",      1,    707701, 0x46F41E2DF483A9F1ull},
    {"MOTOROLA",          "LDR131",                    "BlankCheck",  1,   3191300, 0x57DAF686E8B56516ull},
    {"MOTOROLA",          "LDR131",                    "Program",     1,  41432501, 0xEBA8C18E1B4A841Dull},
    {"MOTOROLA",          "LDR131",                    "Verify",      1,   3049816, 0x18D1F8DA2ABF1B61ull},
    {"MOTOROLA",          "LDR131",                    "Read",        1,   3049816, 0x18D1F8DA2ABF1B61ull},
    {"MOTOROLA",          "LDR131",                    "Secure",      1,    707701, 0x1FE7FB8F90CF725Dull},
    {"MOTOROLA",          "LDR138",                    "BlankCheck",  1,   3344405, 0x713E5F865E2F0127ull},
    {"MOTOROLA",          "LDR138",                    "Program",     1,  18032654, 0xA71F17C03437B5DCull},
    {"MOTOROLA",          "LDR138",                    "Verify",      1,   3202921, 0x26A314D15AE71E60ull},
    {"MOTOROLA",          "LDR138",                    "Read",        1,   3202921, 0x26A314D15AE71E60ull},
    {"MOTOROLA",          "LDR136",                    "BlankCheck",  1,   2303278, 0x1B4631E47CA0AD5Full},
    {"MOTOROLA",          "LDR136",                    "Program",     1,  18884680, 0xFADD3D499B14C502ull},
    {"MOTOROLA",          "LDR136",                    "Verify",      1,   2161793, 0x34996407D5E73FF3ull},
    {"MOTOROLA",          "LDR136",                    "Read",        1,   2161793, 0x34996407D5E73FF3ull},
    {"MOTOROLA",          "LDR136",                    "Secure",      1,   1865628, 0xDB97DB415F48D8EFull},
    {"MOTOROLA",          "BOOT-EE",                   "BlankCheck",  1,   3124631, 0x2E68A0D3AD6D0C34ull},
    {"MOTOROLA",          "BOOT-EE",                   "Program",     1,  53548150, 0x0C7C153AD589B75Cull},
    {"MOTOROLA",          "BOOT-EE",                   "Verify",      1,   2983147, 0x16DA76721FDEE92Bull},
    {"MOTOROLA",          "BOOT-EE",                   "Read",        1,   2983147, 0x16DA76721FDEE92Bull},
    {"MOTOROLA",          "BOOT-EE",                   "Erase",       1,   1892012, 0x4E9EAD349D131B2Cull},
{"MOTOROLA",          "BOOT-3W",                   "BlankCheck",  1,   4721143, 0x0B0EF6F30A705F33ull},
    {"MOTOROLA",          "BOOT-3W",                   "Program",     1,  82555126, 0x89A740D383E0AE4Dull},
    {"MOTOROLA",          "BOOT-3W",                   "Verify",      1,   4579659, 0x4FF8678E2AA762ECull},
    {"MOTOROLA",          "BOOT-3W",                   "Read",        1,   4579659, 0x4FF8678E2AA762ECull},
    {"MOTOROLA",          "BOOT-3W",                   "Erase",       1,   2693548, 0xDFB3EE191CEEE7ACull},
    {"MOTOROLA",          "BOOT-EP",                   "BlankCheck",  1,   1278049, 0xA3A54AC38B250C6Cull},
    {"MOTOROLA",          "BOOT-EP",                   "Program",     1,  15622014, 0x145A72A989104FD0ull},
    {"MOTOROLA",          "BOOT-EP",                   "Verify",      1,   1136565, 0xC60D83E5A3F48A73ull},
    {"MOTOROLA",          "BOOT-EP",                   "Read",        1,   1136565, 0xC60D83E5A3F48A73ull},
    {"MOTOROLA",          "BOOT-EP",                   "Erase",       1,    890092, 0xB6A438C2D47BDE69ull},
    {"OTHER",             "UVEPLD172COL",              "BlankCheck",  1,    469686, 0xB5AD283D24F2B9D8ull},
    {"OTHER",             "UVEPLD172COL",              "Program",     1,   4286387, 0xC6AD89318AEC9CDDull},
    {"OTHER",             "UVEPLD172COL",              "Verify",      1,    328203, 0xAC02F6906DCE9024ull},
    {"OTHER",             "UVEPLD172COL",              "Read",        1,    328203, 0xAC02F6906DCE9024ull},
    {"OTHER",             "UVEPLD172COL",              "Secure",      1,    126947, 0x7EE8EDA3046D1566ull},
    {"OTHER",             "UVEPLD280",                 "BlankCheck",  1,    277533, 0xD94E43FE44B5C79Aull},
    {"OTHER",             "UVEPLD280",                 "Program",     1,   8133482, 0x7C47886C04F4916Full},
    {"OTHER",             "UVEPLD280",                 "Verify",      1,    136065, 0xB3C27E0D8967A0C1ull},
    {"OTHER",             "UVEPLD280",                 "Read",        1,    136065, 0xB3C27E0D8967A0C1ull},
    {"OTHER",             "UVEPLD280",                 "Secure",      1,    135342, 0xF7BFC98883AC56B5ull},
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
