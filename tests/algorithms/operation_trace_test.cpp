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
//   3. for verify, read, erase and secure: the program operation first, so
//      that they work on a programmed chip (it leaves the device's image
//      loaded). It runs once per device, as the Program case; each of these
//      operations then runs in a child process forked from it, so each starts
//      from the same programmed chip, as after a program step of its own;
//   4. the operation through RunOperation with a TracingPort between the driver
//      and the module, which digests every Out and In (direction, port offset,
//      value) with FNV-1a and counts them.
// Each case's result, access count and digest must match its row in kTraceRows.
// Every device's cases run twice in the process and must come out the same both
// times (once under the sanitizers, where the run is slower and the normal build
// already checks the repeat).
// The devices run in shards, each a test of its own that CTest runs in parallel.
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
#include <cerrno>
#include <cinttypes>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <iostream>
#include <random>
#include <string>
#include <vector>

#include <sys/wait.h>
#include <unistd.h>

namespace velora {
namespace {

// Holds one expected trace, and also the freshly measured one: kTraceRows is an array of these,
// and RowOf builds one from a live case so that FormatRow can print both alike. The text members
// are borrowed pointers. In the table they point to string literals; in a row made by RowOf they
// point into a TraceCaseId, so such a row must not outlive its case. Plain pointers and integers
// keep the type usable in a constexpr table.
struct TraceRow {
    // First part of the lookup key. FindRow compares it by content with the manufacturer name of
    // the applied device record, so spelling and case must match exactly. The device name is not
    // enough by itself: "87C51" stands in the table under both INTEL and PHILIPS, with different
    // digests.
    const char* Manufacturer;
    // Second part of the key, compared whole. Names may hold spaces, commas and brackets, as in
    // "16K x16 EPROM, extra word" or "X68C64 (8)", and a changed character makes the case look
    // like one without a row and the row like one without a case.
    const char* Device;
    // Third part of the key: the Name of an entry in kOperations, not its numeric code. Rows of
    // one device may stand in another order than kOperations, as those of "CYCLE PLD 16V8" do,
    // because the match goes by name and not by position.
    const char* Operation;
    // What RunOperation returned for the case. A row may pin a failure as well as a success:
    // EEEPLD6 has -1 for Program and Verify but 1 for Read. No row holds 0, so the default Outcome
    // of a case that never ran cannot match its row.
    int Result;
    // Port accesses, Out and In together, during the operation. The number does two jobs: the
    // shard test compares it with the measured count, and ShardOfEachDevice adds it up as the
    // device's cost. An edited count can therefore move devices to other shards, which changes
    // where a device runs but not what is expected of it.
    uint64_t Count;
    // Depends on the order of the accesses as well as their content, so two accesses that swap
    // places change it while Count stays the same. Equal digests in two rows are legitimate:
    // Verify and Read of Am27128 both have 306051 accesses and the same digest, because both drive
    // the port in the same way.
    uint64_t Digest;
};

// One row per demo device and operation, in library order. Regenerate with
// VELORA_TRACE_PRINT=1; a family that adds demo devices adds their rows.
// clang-format off
constexpr TraceRow kTraceRows[] = {
    {"AMD",               "Am27128",                   "BlankCheck",  1,    447522, 0x49405E2EE3ACB4D9ull},
    {"AMD",               "Am27128",                   "Program",     1,  99741695, 0xC0A24F3D1B9D4E4Dull},
    {"AMD",               "Am27128",                   "Verify",      1,    306051, 0x68B5B9F4C78BE4D1ull},
    {"AMD",               "Am27128",                   "Read",        1,    306051, 0x68B5B9F4C78BE4D1ull},
    {"AMD",               "AM27C256",                  "BlankCheck",  1,    529535, 0x184C3CEA3BD56E9Dull},
    {"AMD",               "AM27C256",                  "Program",     1,   5449818, 0xE1D13AA141631199ull},
    {"AMD",               "AM27C256",                  "Verify",      1,    388064, 0x75B6D28BE781F449ull},
    {"AMD",               "AM27C256",                  "Read",        1,    388064, 0x75B6D28BE781F449ull},
    {"SGS-THOMSON",       "M27C4001",                  "BlankCheck",  1,   2989826, 0xD9A4CB855B191348ull},
    {"SGS-THOMSON",       "M27C4001",                  "Program",     1,  75516334, 0x09200DD6838F997Aull},
    {"SGS-THOMSON",       "M27C4001",                  "Verify",      1,   2848361, 0x57F394B4F1F33852ull},
    {"SGS-THOMSON",       "M27C4001",                  "Read",        1,   2848361, 0x57F394B4F1F33852ull},
    {"WINBOND",           "W27C512",                   "BlankCheck",  1,    693528, 0x8BC477A1468B70F1ull},
    {"WINBOND",           "W27C512",                   "Program",     1,  11689720, 0x1FD3CF8B02950A48ull},
    {"WINBOND",           "W27C512",                   "Verify",      1,    552063, 0xDFA0427F6F3DD2CBull},
    {"WINBOND",           "W27C512",                   "Read",        1,    552063, 0xDFA0427F6F3DD2CBull},
    {"WINBOND",           "W27C512",                   "Erase",       1,   1048570, 0xF31A92996CEB2602ull},
    {"AMD",               "AM27C1024",                 "BlankCheck",  1,    931600, 0xD8AAE84541FB4F9Dull},
    {"AMD",               "AM27C1024",                 "Program",     1,  11066618, 0xF1B044A08B75326Bull},
    {"AMD",               "AM27C1024",                 "Verify",      1,    790131, 0x499E63A93CC58A53ull},
    {"AMD",               "AM27C1024",                 "Read",        1,    790131, 0x499E63A93CC58A53ull},
    {"CYPRESS",           "CY7C291A",                  "BlankCheck",  1,    404467, 0x0E0A9D2EE50E3E6Cull},
    {"CYPRESS",           "CY7C291A",                  "Program",     1,   1128129, 0x630FC269AF5C0E49ull},
    {"CYPRESS",           "CY7C291A",                  "Verify",      1,    258892, 0x854475617BC5F167ull},
    {"CYPRESS",           "CY7C291A",                  "Read",        1,    258892, 0x854475617BC5F167ull},
    {"GENERIC-ALGORITHM", "16K x16 EPROM, extra word", "BlankCheck",  1,    727729, 0xD77F31B20CB751DDull},
    {"GENERIC-ALGORITHM", "16K x16 EPROM, extra word", "Program",     1,  18625926, 0x79B5B5F94E94705Full},
    {"GENERIC-ALGORITHM", "16K x16 EPROM, extra word", "Verify",      1,    586251, 0x118BD39DF10C5DE2ull},
    {"GENERIC-ALGORITHM", "16K x16 EPROM, extra word", "Read",        1,    586251, 0x118BD39DF10C5DE2ull},
    {"GENERIC-ALGORITHM", "8K x8 pin-driven EPROM",    "BlankCheck",  1,    841261, 0x7353FCDE7D0AF780ull},
    {"GENERIC-ALGORITHM", "8K x8 pin-driven EPROM",    "Program",     1,  14992184, 0x255F488D3A704EB5ull},
    {"GENERIC-ALGORITHM", "8K x8 pin-driven EPROM",    "Verify",      1,    699798, 0x877F484DE2056918ull},
    {"GENERIC-ALGORITHM", "8K x8 pin-driven EPROM",    "Read",        1,    699798, 0x877F484DE2056918ull},
    {"GENERIC-ALGORITHM", "16K x8 pin-driven EPROM",   "BlankCheck",  1,   1415738, 0x862027BA10CD7CBAull},
    {"GENERIC-ALGORITHM", "16K x8 pin-driven EPROM",   "Program",     1,  40507333, 0xE737A0E9E3F63D5Dull},
    {"GENERIC-ALGORITHM", "16K x8 pin-driven EPROM",   "Verify",      1,   1274275, 0xAE03F6A734A616CAull},
    {"GENERIC-ALGORITHM", "16K x8 pin-driven EPROM",   "Read",        1,   1274275, 0xAE03F6A734A616CAull},
    {"ATMEL",             "AT28C256",                  "BlankCheck",  1,    450023, 0x0546F5668E25E46Aull},
    {"ATMEL",             "AT28C256",                  "Program",     1,   6403654, 0x5EC732E0D94A29ABull},
    {"ATMEL",             "AT28C256",                  "Verify",      1,    308545, 0xCD51F6CF3A967D31ull},
    {"ATMEL",             "AT28C256",                  "Read",        1,    308545, 0xCD51F6CF3A967D31ull},
    {"ATMEL",             "AT28C256",                  "Erase",       1,    165644, 0xD9A8FE239B3C4C86ull},
    {"XICOR",             "X28C64",                    "BlankCheck",  1,    327011, 0x1ED46BDDA3E42622ull},
    {"XICOR",             "X28C64",                    "Program",     1,   3299710, 0xB88628C22FE7E184ull},
    {"XICOR",             "X28C64",                    "Verify",      1,    185533, 0x8B6167E6768B92B1ull},
    {"XICOR",             "X28C64",                    "Read",        1,    185533, 0x8B6167E6768B92B1ull},
    {"XICOR",             "X28C64",                    "Erase",       1,    165644, 0xD9A8FE239B3C4C86ull},
    {"XICOR",             "X2816C",                    "BlankCheck",  1,    296258, 0x9AF67A8170A73FB0ull},
    {"XICOR",             "X2816C",                    "Program",     1,   6943788, 0x32AAF94B86CEE551ull},
    {"XICOR",             "X2816C",                    "Verify",      1,    154780, 0xAC384DBC481C52DBull},
    {"XICOR",             "X2816C",                    "Read",        1,    154780, 0xAC384DBC481C52DBull},
    {"XICOR",             "X2816C",                    "Erase",       1,    165644, 0x855A2E2715DF37FEull},
    {"ATMEL",             "AT28C010",                  "BlankCheck",  1,    942079, 0x55639C4A0296D7E4ull},
    {"ATMEL",             "AT28C010",                  "Program",     1,  13572485, 0x1C7CAAF9D62372C6ull},
    {"ATMEL",             "AT28C010",                  "Verify",      1,    800607, 0x9BEFED8335BB1209ull},
    {"ATMEL",             "AT28C010",                  "Read",        1,    800607, 0x9BEFED8335BB1209ull},
    {"ATMEL",             "AT28C010",                  "Erase",       1,    165644, 0xF73C51891CBE3346ull},
    {"ATMEL",             "AT28C1024",                 "BlankCheck",  1,   1021586, 0x026A01725350784Aull},
    {"ATMEL",             "AT28C1024",                 "Program",     1,   7766524, 0x8E4255F82D999387ull},
    {"ATMEL",             "AT28C1024",                 "Verify",      1,    880108, 0xB2BFE9E1D856E273ull},
    {"ATMEL",             "AT28C1024",                 "Read",        1,    880108, 0xB2BFE9E1D856E273ull},
    {"ATMEL",             "AT28C1024",                 "Erase",       1,    245155, 0x35A03AB44082EFE8ull},
    {"ATMEL",             "AT28LV1024",                "BlankCheck",  1,   1020722, 0x274540D863E58CA5ull},
    {"ATMEL",             "AT28LV1024",                "Program",     1,   7763932, 0x016FCA05CC83D15Cull},
    {"ATMEL",             "AT28LV1024",                "Verify",      1,    879244, 0xD734BB071F900630ull},
    {"ATMEL",             "AT28LV1024",                "Read",        1,    879244, 0xD734BB071F900630ull},
    {"ATMEL",             "AT28LV1024",                "Erase",       1,    244291, 0xBE55356AEDD14D07ull},
    {"GENERIC-ALGORITHM", "32K x8 byte-write memory",  "BlankCheck",  1,    450044, 0x6295FE81056237A7ull},
    {"GENERIC-ALGORITHM", "32K x8 byte-write memory",  "Program",     1,   1717925, 0x72D1B57A47AA93C3ull},
    {"GENERIC-ALGORITHM", "32K x8 byte-write memory",  "Verify",      1,    308560, 0xA73388B37626E410ull},
    {"GENERIC-ALGORITHM", "32K x8 byte-write memory",  "Read",        1,    308560, 0xA73388B37626E410ull},
    {"INTEL",             "28F010",                    "BlankCheck",  1,   1021718, 0x25D3618F0E91DE8Aull},
    {"INTEL",             "28F010",                    "Program",     1,   8884142, 0xE802EB51112F71FCull},
    {"INTEL",             "28F010",                    "Verify",      1,    880245, 0x8FB9AD5CE6561B08ull},
    {"INTEL",             "28F010",                    "Read",        1,    880245, 0x8FB9AD5CE6561B08ull},
    {"INTEL",             "28F010",                    "Erase",       1,  11579119, 0xE49AD56E972960CAull},
    {"INTEL",             "28F001BX-B",                "BlankCheck",  1,   1021712, 0xD0538FD5B03E393Cull},
    {"INTEL",             "28F001BX-B",                "Program",     1,   7700548, 0xAC564722CAA996FDull},
    {"INTEL",             "28F001BX-B",                "Verify",      1,    880239, 0x2544580B072F2F96ull},
    {"INTEL",             "28F001BX-B",                "Read",        1,    880239, 0x2544580B072F2F96ull},
    {"INTEL",             "28F001BX-B",                "Erase",       1,   2628705, 0x68B2633834ABBAB8ull},
    {"INTEL",             "28F001BX-T",                "BlankCheck",  1,   1021712, 0xD0538FD5B03E393Cull},
    {"INTEL",             "28F001BX-T",                "Program",     1,   7700548, 0xAC564722CAA996FDull},
    {"INTEL",             "28F001BX-T",                "Verify",      1,    880239, 0x2544580B072F2F96ull},
    {"INTEL",             "28F001BX-T",                "Read",        1,    880239, 0x2544580B072F2F96ull},
    {"INTEL",             "28F001BX-T",                "Erase",       1,   2628705, 0x85A446F9760DFA11ull},
    {"AMD",               "AM28F010A",                 "BlankCheck",  1,   1021712, 0xD0538FD5B03E393Cull},
    {"AMD",               "AM28F010A",                 "Program",     1,   7700548, 0x8D9E8C1AFDCBB67Dull},
    {"AMD",               "AM28F010A",                 "Verify",      1,    880239, 0x2544580B072F2F96ull},
    {"AMD",               "AM28F010A",                 "Read",        1,    880239, 0x2544580B072F2F96ull},
    {"AMD",               "AM28F010A",                 "Erase",       1,   1236491, 0x84888B2734E637B5ull},
    {"GENERIC-ALGORITHM", "128K x16 12 V Flash",       "BlankCheck",  1,   1677808, 0xB97B6A84CBBE7D6Eull},
    {"GENERIC-ALGORITHM", "128K x16 12 V Flash",       "Program",     1,  12057652, 0xADE16C385C26D49Eull},
    {"GENERIC-ALGORITHM", "128K x16 12 V Flash",       "Verify",      1,   1536331, 0x944AA3E1FB8A3DE4ull},
    {"GENERIC-ALGORITHM", "128K x16 12 V Flash",       "Read",        1,   1536331, 0x944AA3E1FB8A3DE4ull},
    {"GENERIC-ALGORITHM", "128K x16 12 V Flash",       "Erase",       1,  15062819, 0x8488644FA69BCFF0ull},
    {"INTEL",             "28F004BX-T",                "BlankCheck",  1,   2899874, 0x3405EEE8C263F9ACull},
    {"INTEL",             "28F004BX-T",                "Program",     1,  21959855, 0x8B03A782B1C997E5ull},
    {"INTEL",             "28F004BX-T",                "Verify",      1,   2758386, 0x33E11D295715A455ull},
    {"INTEL",             "28F004BX-T",                "Read",        1,   2758386, 0x33E11D295715A455ull},
    {"INTEL",             "28F004BX-T",                "Erase",       1,   5086464, 0x202E4A55AFBDDFD1ull},
    {"INTEL",             "28F004S5",                  "BlankCheck",  1,   2899871, 0x1C29CE08C02AA8E3ull},
    {"INTEL",             "28F004S5",                  "Program",     1,  21959846, 0x3933B3EAF0A373FEull},
    {"INTEL",             "28F004S5",                  "Verify",      1,   2758383, 0x1C367F2EFE00E122ull},
    {"INTEL",             "28F004S5",                  "Read",        1,   2758383, 0x1C367F2EFE00E122ull},
    {"INTEL",             "28F004S5",                  "Erase",       1,   5793652, 0xEBBFC773C81CB6F0ull},
    {"SHARP",             "LH28F004SA",                "BlankCheck",  1,   2899883, 0x737E84753A662A6Cull},
    {"SHARP",             "LH28F004SA",                "Program",     1,  22060934, 0x5A32C7D51A665F7Dull},
    {"SHARP",             "LH28F004SA",                "Verify",      1,   2758383, 0x22E1EFF7AD52911Dull},
    {"SHARP",             "LH28F004SA",                "Read",        1,   2758383, 0x22E1EFF7AD52911Dull},
    {"SHARP",             "LH28F004SA",                "Erase",       1,   3267889, 0x14F35B1EF9EC3373ull},
    {"SHARP",             "LH28F400SU",                "BlankCheck",  1,   2993429, 0x0CFC6C8992F3E4FFull},
    {"SHARP",             "LH28F400SU",                "Program",     1,  13379182, 0x1E00D57B44B68393ull},
    {"SHARP",             "LH28F400SU",                "Verify",      1,   2851937, 0x6353D32B5243EB2Aull},
    {"SHARP",             "LH28F400SU",                "Read",        1,   2851937, 0x6353D32B5243EB2Aull},
    {"SHARP",             "LH28F400SU",                "Erase",       1,   4265849, 0xCF2E2DBE91911E2Bull},
    {"INTEL",             "28F400B3-B",                "BlankCheck",  1,   2900490, 0xFE79B4046CB1DD04ull},
    {"INTEL",             "28F400B3-B",                "Program",     1,  17305203, 0x56D449F4F01D7C24ull},
    {"INTEL",             "28F400B3-B",                "Verify",      1,   2759005, 0x307D4225953F23E6ull},
    {"INTEL",             "28F400B3-B",                "Read",        1,   2759005, 0x307D4225953F23E6ull},
    {"INTEL",             "28F400B3-B",                "Erase",       1,  12260667, 0xDDF2BFC6611C5ADEull},
    {"GENERIC-ALGORITHM", "512K x16 block Flash",      "BlankCheck",  1,   5621402, 0xB4127A0E20A6BDD9ull},
    {"GENERIC-ALGORITHM", "512K x16 block Flash",      "Program",     1,  34382734, 0x0DE227434D97606Full},
    {"GENERIC-ALGORITHM", "512K x16 block Flash",      "Verify",      1,   5479914, 0x784FF3DF1BF8ED64ull},
    {"GENERIC-ALGORITHM", "512K x16 block Flash",      "Read",        1,   5479914, 0x784FF3DF1BF8ED64ull},
    {"GENERIC-ALGORITHM", "512K x16 block Flash",      "Erase",       1,  14773981, 0x8097E11451BBB71Eull},
    {"AMD",               "AM29F040",                  "BlankCheck",  1,   2894411, 0x0659D934A4F04C7Cull},
    {"AMD",               "AM29F040",                  "Program",     1,  26633250, 0xC471DB97DF103C94ull},
    {"AMD",               "AM29F040",                  "Verify",      1,   2752925, 0x6F7E3A853D9142D5ull},
    {"AMD",               "AM29F040",                  "Read",        1,   2752925, 0x6F7E3A853D9142D5ull},
    {"AMD",               "AM29F040",                  "Erase",       1,   4169705, 0x04F16D8A423B1C3Cull},
    {"AMD",               "AM29F400 x8",               "BlankCheck",  1,   2891344, 0x5BC89E17FDDC1BC9ull},
    {"AMD",               "AM29F400 x8",               "Program",     1,  26624059, 0xDC0F838F51FFBE6Cull},
    {"AMD",               "AM29F400 x8",               "Verify",      1,   2749863, 0x2AFAC70D329D8E87ull},
    {"AMD",               "AM29F400 x8",               "Read",        1,   2749863, 0x2AFAC70D329D8E87ull},
    {"AMD",               "AM29F400 x8",               "Erase",       1,   4166610, 0x9537E6785B00863Cull},
    {"GENERIC-ALGORITHM", "128K x8 partition Flash",   "BlankCheck",  1,   1022088, 0x7E6E6D4F5643E541ull},
    {"GENERIC-ALGORITHM", "128K x8 partition Flash",   "Program",     1,   3268541, 0x221773351B641170ull},
    {"GENERIC-ALGORITHM", "128K x8 partition Flash",   "Verify",      1,    880612, 0x000FF75B22C502D0ull},
    {"GENERIC-ALGORITHM", "128K x8 partition Flash",   "Read",        1,    880612, 0x000FF75B22C502D0ull},
    {"GENERIC-ALGORITHM", "128K x16 partition Flash",  "BlankCheck",  1,   1678181, 0x3C4B1CF592757D8Cull},
    {"GENERIC-ALGORITHM", "128K x16 partition Flash",  "Program",     1,   4977219, 0xE442F92EF720D5B7ull},
    {"GENERIC-ALGORITHM", "128K x16 partition Flash",  "Verify",      1,   1536701, 0x65B17AC847ED0D69ull},
    {"GENERIC-ALGORITHM", "128K x16 partition Flash",  "Read",        1,   1536701, 0x65B17AC847ED0D69ull},
    {"XICOR",             "X24C01",                    "BlankCheck",  1,    273196, 0x374290CE97535150ull},
    {"XICOR",             "X24C01",                    "Program",     1,    851503, 0x62DA6CEDC95131B5ull},
    {"XICOR",             "X24C01",                    "Verify",      1,    131736, 0x908B968283E5FFEFull},
    {"XICOR",             "X24C01",                    "Read",        1,    131736, 0x908B968283E5FFEFull},
    {"MICROCHIP",         "24C02",                     "BlankCheck",  1,    279944, 0x39CAAD8403AFFBB5ull},
    {"MICROCHIP",         "24C02",                     "Program",     1,    871287, 0x2AEEEBC29B43C4B3ull},
    {"MICROCHIP",         "24C02",                     "Verify",      1,    138484, 0xBA479730161B4642ull},
    {"MICROCHIP",         "24C02",                     "Read",        1,    138484, 0xBA479730161B4642ull},
    {"MICROCHIP",         "24C16",                     "BlankCheck",  1,    374151, 0xEB4F2FE87B3E8E87ull},
    {"MICROCHIP",         "24C16",                     "Program",     1,   2197493, 0xF1493221913E0CB7ull},
    {"MICROCHIP",         "24C16",                     "Verify",      1,    232691, 0xFC691E6407DA3480ull},
    {"MICROCHIP",         "24C16",                     "Read",        1,    232691, 0xFC691E6407DA3480ull},
    {"MICROCHIP",         "24C64",                     "BlankCheck",  1,    692977, 0x2B4FB4F00B6AD92Eull},
    {"MICROCHIP",         "24C64",                     "Program",     1,   4508495, 0x546126360C8AE458ull},
    {"MICROCHIP",         "24C64",                     "Verify",      1,    551517, 0x7C7E94A730A0E591ull},
    {"MICROCHIP",         "24C64",                     "Read",        1,    551517, 0x7C7E94A730A0E591ull},
    {"XICOR",             "X24645",                    "BlankCheck",  1,    694263, 0xC044D9B5673C11B5ull},
    {"XICOR",             "X24645",                    "Program",     1,   4378884, 0xF62E88273539D74Cull},
    {"XICOR",             "X24645",                    "Verify",      1,    552782, 0xC8D08C4D5F6B6CDDull},
    {"XICOR",             "X24645",                    "Read",        1,    552782, 0xC8D08C4D5F6B6CDDull},
    {"XICOR",             "X24165",                    "BlankCheck",  1,    380678, 0xDDC7D08803D88B0Eull},
    {"XICOR",             "X24165",                    "Program",     1,   2122924, 0x8142892633ED422Bull},
    {"XICOR",             "X24165",                    "Verify",      1,    239197, 0xE0A610152F7AD87Eull},
    {"XICOR",             "X24165",                    "Read",        1,    239197, 0xE0A610152F7AD87Eull},
    {"XICOR",             "X24F016",                   "BlankCheck",  1,    373200, 0xBC66CA8BD1D7A166ull},
    {"XICOR",             "X24F016",                   "Program",     1,   2195841, 0xBABB32A055749F06ull},
    {"XICOR",             "X24F016",                   "Verify",      1,    231740, 0xE87B40A7E8E900B1ull},
    {"XICOR",             "X24F016",                   "Read",        1,    231740, 0xE87B40A7E8E900B1ull},
    {"XICOR",             "X24F008",                   "BlankCheck",  1,    319912, 0xCD27F5AFB4023360ull},
    {"XICOR",             "X24F008",                   "Program",     1,   1337457, 0x53124306DB7B68F3ull},
    {"XICOR",             "X24F008",                   "Verify",      1,    178452, 0xF77900E9E5AD88E7ull},
    {"XICOR",             "X24F008",                   "Read",        1,    178452, 0xF77900E9E5AD88E7ull},
    {"XICOR",             "X24F064",                   "BlankCheck",  1,    692977, 0x91D56F8774821FB6ull},
    {"XICOR",             "X24F064",                   "Program",     1,   4508823, 0xF4F48E7822DD77E9ull},
    {"XICOR",             "X24F064",                   "Verify",      1,    551517, 0xEFAC9695DC3126D9ull},
    {"XICOR",             "X24F064",                   "Read",        1,    551517, 0xEFAC9695DC3126D9ull},
    {"ATMEL",             "AT17C128",                  "BlankCheck",  1,   1226074, 0x49CEE5DA2B1762F1ull},
    {"ATMEL",             "AT17C128",                  "Program",     1,   6328078, 0xC64ECCC26D323BF8ull},
    {"ATMEL",             "AT17C128",                  "Verify",      1,   1084613, 0xDE3FC5AAD2312D79ull},
    {"ATMEL",             "AT17C128",                  "Read",        1,   1084613, 0xDE3FC5AAD2312D79ull},
    {"ATMEL",             "AT17C512",                  "BlankCheck",  1,   3783591, 0xD572FC1012372DAFull},
    {"ATMEL",             "AT17C512",                  "Program",     1,  17197678, 0x011EAE5F40253D41ull},
    {"ATMEL",             "AT17C512",                  "Verify",      1,   3642136, 0xD24C8DF41504012Dull},
    {"ATMEL",             "AT17C512",                  "Read",        1,   3642136, 0xD24C8DF41504012Dull},
    {"ATMEL",             "AT17C65",                   "BlankCheck",  1,    799843, 0xAED29028937BFCD9ull},
    {"ATMEL",             "AT17C65",                   "Program",     1,   3563872, 0x25C6658B22499DD6ull},
    {"ATMEL",             "AT17C65",                   "Verify",      1,    658382, 0xA911476A0D06B641ull},
    {"ATMEL",             "AT17C65",                   "Read",        1,    658382, 0xA911476A0D06B641ull},
    {"MICROCHIP",         "25C040",                    "BlankCheck",  1,    379287, 0xC07134F4F4B270FFull},
    {"MICROCHIP",         "25C040",                    "Program",     1,    982864, 0x08250C46B0C13F1Aull},
    {"MICROCHIP",         "25C040",                    "Verify",      1,    237829, 0x5649D950C818EA44ull},
    {"MICROCHIP",         "25C040",                    "Read",        1,    237829, 0x5649D950C818EA44ull},
    {"MICROCHIP",         "25C640",                    "BlankCheck",  1,    572198, 0xDF7184721AC04AA3ull},
    {"MICROCHIP",         "25C640",                    "Program",     1,   2714561, 0x4C13778BF7563729ull},
    {"MICROCHIP",         "25C640",                    "Verify",      1,    430740, 0x2334695262936028ull},
    {"MICROCHIP",         "25C640",                    "Read",        1,    430740, 0x2334695262936028ull},
    {"XICOR",             "X25F004",                   "BlankCheck",  1,    379287, 0xC07134F4F4B270FFull},
    {"XICOR",             "X25F004",                   "Program",     1,   1139701, 0xFB64304B3053DADCull},
    {"XICOR",             "X25F004",                   "Verify",      1,    237829, 0x5649D950C818EA44ull},
    {"XICOR",             "X25F004",                   "Read",        1,    237829, 0x5649D950C818EA44ull},
    {"MICROCHIP",         "25C320",                    "BlankCheck",  1,    469083, 0x321A9D22249E4A6Dull},
    {"MICROCHIP",         "25C320",                    "Program",     1,   1738095, 0x1809CBA8C1FDD076ull},
    {"MICROCHIP",         "25C320",                    "Verify",      1,    327625, 0x61F58A84162D3572ull},
    {"MICROCHIP",         "25C320",                    "Read",        1,    327625, 0x61F58A84162D3572ull},
    {"MICROCHIP",         "25C160",                    "BlankCheck",  1,    421945, 0x6C5DB1AD60443143ull},
    {"MICROCHIP",         "25C160",                    "Program",     1,   1714548, 0xD0B1E7211C1A2D9Eull},
    {"MICROCHIP",         "25C160",                    "Verify",      1,    280487, 0x00AE142539328A50ull},
    {"MICROCHIP",         "25C160",                    "Read",        1,    280487, 0x00AE142539328A50ull},
    {"GENERIC-ALGORITHM", "128K x8 byte Flash AAAAh",  "BlankCheck",  1,   1024131, 0x5D0D796ED775E45Bull},
    {"GENERIC-ALGORITHM", "128K x8 byte Flash AAAAh",  "Program",     1,  44687403, 0xCA77A89A8B4A2961ull},
    {"GENERIC-ALGORITHM", "128K x8 byte Flash AAAAh",  "Verify",      1,    882648, 0xC3224089BE4B0631ull},
    {"GENERIC-ALGORITHM", "128K x8 byte Flash AAAAh",  "Read",        1,    882648, 0xC3224089BE4B0631ull},
    {"GENERIC-ALGORITHM", "128K x8 byte Flash AAAAh",  "Erase",       1,   2247138, 0x05E97F416592B015ull},
    {"GENERIC-ALGORITHM", "128K x8 page Flash AAAAh",  "BlankCheck",  1,   1024131, 0x5D0D796ED775E45Bull},
    {"GENERIC-ALGORITHM", "128K x8 page Flash AAAAh",  "Program",     1,  13270785, 0xEE7DB69963B980BEull},
    {"GENERIC-ALGORITHM", "128K x8 page Flash AAAAh",  "Verify",      1,    882648, 0xC3224089BE4B0631ull},
    {"GENERIC-ALGORITHM", "128K x8 page Flash AAAAh",  "Read",        1,    882648, 0xC3224089BE4B0631ull},
    {"GENERIC-ALGORITHM", "128K x8 page Flash AAAAh",  "Erase",       1,   1741960, 0xCEF4516DE503B0B4ull},
    {"GENERIC-ALGORITHM", "128K x8 page Flash 5555h",  "BlankCheck",  1,    923115, 0xAA0776D37EDFC89Full},
    {"GENERIC-ALGORITHM", "128K x8 page Flash 5555h",  "Program",     1,  12967734, 0xE9A0507A040CCE6Eull},
    {"GENERIC-ALGORITHM", "128K x8 page Flash 5555h",  "Verify",      1,    781628, 0xE0405276B014F6CDull},
    {"GENERIC-ALGORITHM", "128K x8 page Flash 5555h",  "Read",        1,    781628, 0xE0405276B014F6CDull},
    {"GENERIC-ALGORITHM", "128K x8 page Flash 5555h",  "Erase",       1,   1640948, 0xCB67A0D51A43E55Dull},
    {"GENERIC-ALGORITHM", "128K x8 Flash 12 V erase",  "BlankCheck",  1,    923115, 0xAA0776D37EDFC89Full},
    {"GENERIC-ALGORITHM", "128K x8 Flash 12 V erase",  "Program",     1,  44384352, 0xFBF7749D9BA1483Bull},
    {"GENERIC-ALGORITHM", "128K x8 Flash 12 V erase",  "Verify",      1,    781628, 0xE0405276B014F6CDull},
    {"GENERIC-ALGORITHM", "128K x8 Flash 12 V erase",  "Read",        1,    781628, 0xE0405276B014F6CDull},
    {"GENERIC-ALGORITHM", "128K x8 Flash 12 V erase",  "Erase",       1,   3156389, 0x7C085888C4B6C676ull},
    {"WINBOND",           "W49F002B",                  "BlankCheck",  1,   1678164, 0x81908131386F1E4Eull},
    {"WINBOND",           "W49F002B",                  "Program",     1,  24556371, 0x0FB3BC69E80F6445ull},
    {"WINBOND",           "W49F002B",                  "Verify",      1,   1536698, 0x03D78BB06C42D0EFull},
    {"WINBOND",           "W49F002B",                  "Read",        1,   1536698, 0x03D78BB06C42D0EFull},
    {"WINBOND",           "W49F002B",                  "Erase",       1,   2245228, 0x1A32D7CAE3B8D604ull},
    {"SST",               "28SF040",                   "BlankCheck",  1,   1678164, 0x81908131386F1E4Eull},
    {"SST",               "28SF040",                   "Program",     1,  22991506, 0xC88B7CB469423FB4ull},
    {"SST",               "28SF040",                   "Verify",      1,   1536698, 0x03D78BB06C42D0EFull},
    {"SST",               "28SF040",                   "Read",        1,   1536698, 0x03D78BB06C42D0EFull},
    {"SST",               "28SF040",                   "Erase",       1,   2245355, 0xE77B2C4D90D8FBF6ull},
    {"SST",               "28SF040 unprotected",       "BlankCheck",  1,   1678164, 0x81908131386F1E4Eull},
    {"SST",               "28SF040 unprotected",       "Program",     1,  22991422, 0x71FA6E993371235Dull},
    {"SST",               "28SF040 unprotected",       "Verify",      1,   1536698, 0x03D78BB06C42D0EFull},
    {"SST",               "28SF040 unprotected",       "Read",        1,   1536698, 0x03D78BB06C42D0EFull},
    {"SST",               "28SF040 unprotected",       "Erase",       1,   2245276, 0x8C9DE5B350FEF6EDull},
    {"WINBOND",           "W49F102",                   "BlankCheck",  1,   1678190, 0x2CB2C2180D2D7768ull},
    {"WINBOND",           "W49F102",                   "Program",     1,  14159115, 0x89277499D291359Full},
    {"WINBOND",           "W49F102",                   "Verify",      1,   1536713, 0x4041B89955F5F4D2ull},
    {"WINBOND",           "W49F102",                   "Read",        1,   1536713, 0x4041B89955F5F4D2ull},
    {"WINBOND",           "W49F102",                   "Erase",       1,   2245349, 0xBAA1FABE8DC6E83Aull},
    {"ATMEL",             "AT29C010A",                 "BlankCheck",  1,    942096, 0x1BC7CB41011E263Eull},
    {"ATMEL",             "AT29C010A",                 "Program",     1,  12603046, 0xA7E5BFD807D820BEull},
    {"ATMEL",             "AT29C010A",                 "Verify",      1,    800622, 0x5A4DF0DAE4004B23ull},
    {"ATMEL",             "AT29C010A",                 "Read",        1,    800622, 0x5A4DF0DAE4004B23ull},
    {"ATMEL",             "AT29C010A",                 "Erase",       1,   1145773, 0x680D387CEB650587ull},
    {"XICOR",             "X68C64",                    "BlankCheck",  1,    504977, 0x6A83F9414338D583ull},
    {"XICOR",             "X68C64",                    "Program",     1,   3839937, 0xCD2BA1E15BF8730Bull},
    {"XICOR",             "X68C64",                    "Verify",      1,    363500, 0x8DC0E044C2A194BFull},
    {"XICOR",             "X68C64",                    "Read",        1,    363500, 0x8DC0E044C2A194BFull},
    {"XICOR",             "X68C64 (8)",                "BlankCheck",  1,    504977, 0x19FCE9887C4E016Bull},
    {"XICOR",             "X68C64 (8)",                "Program",     1,   3838401, 0x001C8228CFB41ACBull},
    {"XICOR",             "X68C64 (8)",                "Verify",      1,    363500, 0x4790836B13652B67ull},
    {"XICOR",             "X68C64 (8)",                "Read",        1,    363500, 0x4790836B13652B67ull},
    {"AMD",               "PALCE16V8",                 "BlankCheck",  1,    413899, 0x72457B64E3BDB920ull},
    {"AMD",               "PALCE16V8",                 "Program",     1,   2856891, 0x4EBB5F52AD1A0DCCull},
    {"AMD",               "PALCE16V8",                 "Verify",      1,    272431, 0xDE18EC9135818D9Bull},
    {"AMD",               "PALCE16V8",                 "Read",        1,    272431, 0xDE18EC9135818D9Bull},
    {"AMD",               "PALCE16V8",                 "Erase",       1,    336505, 0x99C1C487BEB17D25ull},
    {"AMD",               "PALCE16V8",                 "Secure",      1,    287346, 0xA37BC112249E0024ull},
    {"AMD",               "PALCE20V8",                 "BlankCheck",  1,    420942, 0x318ACA51CC81D374ull},
    {"AMD",               "PALCE20V8",                 "Program",     1,   3283541, 0x07F254F7C25BA4FCull},
    {"AMD",               "PALCE20V8",                 "Verify",      1,    279473, 0x529EC694199D4864ull},
    {"AMD",               "PALCE20V8",                 "Read",        1,    279473, 0x529EC694199D4864ull},
    {"AMD",               "PALCE20V8",                 "Erase",       1,    335613, 0xF411FC6CA85895F4ull},
    {"AMD",               "PALCE20V8",                 "Secure",      1,    286454, 0x8604883CDA92F5E1ull},
    {"LATTICE",           "GAL16V8",                   "BlankCheck",  1,    296371, 0xE4D7ABB13B0048A0ull},
    {"LATTICE",           "GAL16V8",                   "Program",     1,    935937, 0x9D65122E84177D7Aull},
    {"LATTICE",           "GAL16V8",                   "Verify",      1,    154908, 0xE997D3510AFA8B60ull},
    {"LATTICE",           "GAL16V8",                   "Read",        1,    154908, 0xE997D3510AFA8B60ull},
    {"LATTICE",           "GAL16V8",                   "Erase",       1,    255192, 0x5A7CA913E629D0D1ull},
    {"LATTICE",           "GAL16V8",                   "Secure",      1,    135192, 0x6C09E75B32FF315Bull},
    {"LATTICE",           "GAL20V8",                   "BlankCheck",  1,    303540, 0x389C3C703EB45D34ull},
    {"LATTICE",           "GAL20V8",                   "Program",     1,   1043947, 0xB32E4514435AD333ull},
    {"LATTICE",           "GAL20V8",                   "Verify",      1,    162076, 0xA1E914BB309690FBull},
    {"LATTICE",           "GAL20V8",                   "Read",        1,    162076, 0xA1E914BB309690FBull},
    {"LATTICE",           "GAL20V8",                   "Erase",       1,    255192, 0x6DBCF9ADDF4F5EA1ull},
    {"LATTICE",           "GAL20V8",                   "Secure",      1,    135192, 0x97CEB246E1224FA3ull},
    {"LATTICE",           "GAL18V10",                  "BlankCheck",  1,    318480, 0x86EDC84119AB8FB8ull},
    {"LATTICE",           "GAL18V10",                  "Program",     1,   2198569, 0x1787E1EEAE20F1AFull},
    {"LATTICE",           "GAL18V10",                  "Verify",      1,    177017, 0x7C8087E07D602A40ull},
    {"LATTICE",           "GAL18V10",                  "Read",        1,    177017, 0x7C8087E07D602A40ull},
    {"LATTICE",           "GAL18V10",                  "Erase",       1,    225511, 0x886681E46A50EA81ull},
    {"LATTICE",           "GAL18V10",                  "Secure",      1,    165546, 0x4814159CF8ED6656ull},
    {"LATTICE",           "GAL20RA10",                 "BlankCheck",  1,    314789, 0xF881363EC7DEB3EEull},
    {"LATTICE",           "GAL20RA10",                 "Program",     1,   2351300, 0xC90FAEF1BE84E127ull},
    {"LATTICE",           "GAL20RA10",                 "Verify",      1,    173325, 0xD0DA9746E9D21091ull},
    {"LATTICE",           "GAL20RA10",                 "Read",        1,    173325, 0xD0DA9746E9D21091ull},
    {"LATTICE",           "GAL20RA10",                 "Erase",       1,    225493, 0x6A52833E3A5F59B6ull},
    {"LATTICE",           "GAL20RA10",                 "Secure",      1,    165540, 0xD4C3B1BF1FF6B4D3ull},
    {"LATTICE",           "GAL22V10",                  "BlankCheck",  1,    352250, 0xDD197CF5A3DA4779ull},
    {"LATTICE",           "GAL22V10",                  "Program",     1,   2632014, 0x798E2111FC9C0409ull},
    {"LATTICE",           "GAL22V10",                  "Verify",      1,    210786, 0xBC9E6B91AA5FDF0Eull},
    {"LATTICE",           "GAL22V10",                  "Read",        1,    210786, 0xBC9E6B91AA5FDF0Eull},
    {"LATTICE",           "GAL22V10",                  "Erase",       1,    225413, 0x811C2FA8E1474AC6ull},
    {"LATTICE",           "GAL22V10",                  "Secure",      1,    165472, 0x02C82B9A25D9E61Cull},
    {"LATTICE",           "GAL6001",                   "BlankCheck",  1,    675203, 0xDF6F3AB3FBF42969ull},
    {"LATTICE",           "GAL6001",                   "Program",     1,   3352253, 0x89C927A048AFC105ull},
    {"LATTICE",           "GAL6001",                   "Verify",      1,    533739, 0xEBE3246F5C638FDAull},
    {"LATTICE",           "GAL6001",                   "Read",        1,    533739, 0xEBE3246F5C638FDAull},
    {"LATTICE",           "GAL6001",                   "Erase",       1,    348371, 0xBCEF3CDAEF588E79ull},
    {"LATTICE",           "GAL6001",                   "Secure",      1,    186688, 0xF1189DECE577F227ull},
    {"LATTICE",           "GAL20XV10",                 "BlankCheck",  1,    291166, 0x343B331463D0EA9Full},
    {"LATTICE",           "GAL20XV10",                 "Program",     1,   2278966, 0x48C1FB858A810863ull},
    {"LATTICE",           "GAL20XV10",                 "Verify",      1,    149702, 0xF6B5C3BFCEF5A3B8ull},
    {"LATTICE",           "GAL20XV10",                 "Read",        1,    149702, 0xF6B5C3BFCEF5A3B8ull},
    {"LATTICE",           "GAL20XV10",                 "Erase",       1,    224921, 0x0429A38CA03108B7ull},
    {"LATTICE",           "GAL20XV10",                 "Secure",      1,    164980, 0xEFEB5304B5DD52D9ull},
    {"LATTICE",           "GAL26CV12",                 "BlankCheck",  1,    360589, 0xC1EC1FDB4E9640AEull},
    {"LATTICE",           "GAL26CV12",                 "Program",     1,   2986428, 0xBC3BA280A6B37CA1ull},
    {"LATTICE",           "GAL26CV12",                 "Verify",      1,    219125, 0xFC281403B8665E99ull},
    {"LATTICE",           "GAL26CV12",                 "Read",        1,    219125, 0xFC281403B8665E99ull},
    {"LATTICE",           "GAL26CV12",                 "Erase",       1,    226069, 0x12C0059F2B3B8F77ull},
    {"LATTICE",           "GAL26CV12",                 "Secure",      1,    166128, 0x6653CB0361064C95ull},
    {"ATMEL",             "ATF20RA10",                 "BlankCheck",  1,    321081, 0x65C24498DA239560ull},
    {"ATMEL",             "ATF20RA10",                 "Program",     1,   2759224, 0xD9FFE184A11CF784ull},
    {"ATMEL",             "ATF20RA10",                 "Verify",      1,    174649, 0x3DCFC30FB175D5A7ull},
    {"ATMEL",             "ATF20RA10",                 "Read",        1,    174649, 0x3DCFC30FB175D5A7ull},
    {"ATMEL",             "ATF20RA10",                 "Erase",       1,    174285, 0xB3A4BA9EE628EA2Bull},
    {"ATMEL",             "ATF20RA10",                 "Secure",      1,    174279, 0x6FAFDB61881C0027ull},
    {"AMD",               "PALCE22V10",                "BlankCheck",  1,    470372, 0xD0F382D0042258B9ull},
    {"AMD",               "PALCE22V10",                "Program",     1,   3422399, 0xCD6E1E9C74F6E46Bull},
    {"AMD",               "PALCE22V10",                "Verify",      1,    328891, 0x23284B082A5D25B1ull},
    {"AMD",               "PALCE22V10",                "Read",        1,    328891, 0x23284B082A5D25B1ull},
    {"AMD",               "PALCE22V10",                "Erase",       1,    390323, 0x49F85AFFC3C45C5Dull},
    {"AMD",               "PALCE22V10",                "Secure",      1,    288931, 0x586D9FC86FF87074ull},
    {"AMD",               "PALCE20RA10",               "BlankCheck",  1,    428040, 0x45EB18B04A1E8852ull},
    {"AMD",               "PALCE20RA10",               "Program",     1,   3048979, 0x5C034A5F0C473E0Eull},
    {"AMD",               "PALCE20RA10",               "Verify",      1,    286559, 0x6D7FBCD9433E032Aull},
    {"AMD",               "PALCE20RA10",               "Read",        1,    286559, 0x6D7FBCD9433E032Aull},
    {"AMD",               "PALCE20RA10",               "Erase",       1,    339827, 0x822FF16AECEA7AC8ull},
    {"AMD",               "PALCE20RA10",               "Secure",      1,    288838, 0xEEE029C301C36ABCull},
    {"AMD",               "PALCE26V12",                "BlankCheck",  1,    393707, 0x314C7D928A2FEAA1ull},
    {"AMD",               "PALCE26V12",                "Program",     1,   3701099, 0x44A4C8C91E98146Bull},
    {"AMD",               "PALCE26V12",                "Verify",      1,    252226, 0x1B768022E5727831ull},
    {"AMD",               "PALCE26V12",                "Read",        1,    252226, 0x1B768022E5727831ull},
    {"AMD",               "PALCE26V12",                "Erase",       1,   1536078, 0x94D7CD1EF718EF5Eull},
    {"AMD",               "PALCE26V12",                "Secure",      1,    180014, 0xFE1D2C39B131BB25ull},
    {"GENERIC-ALGORITHM", "46-row PLD, FCh signature", "BlankCheck",  1,    367021, 0x2D4803576ED41A7Full},
    {"GENERIC-ALGORITHM", "46-row PLD, FCh signature", "Program",     1,   5417294, 0x1BA480BC852D2417ull},
    {"GENERIC-ALGORITHM", "46-row PLD, FCh signature", "Verify",      1,    225551, 0xEE99AC5AFC83B17Cull},
    {"GENERIC-ALGORITHM", "46-row PLD, FCh signature", "Read",        1,    225551, 0xEE99AC5AFC83B17Cull},
    {"GENERIC-ALGORITHM", "46-row PLD, FCh signature", "Erase",       1,    228219, 0x276686BF3E4F9738ull},
    {"GENERIC-ALGORITHM", "46-row PLD, FCh signature", "Secure",      1,    228225, 0x2750F4CE3C49B2E9ull},
    {"ATMEL",             "ATF16V8CZ",                 "BlankCheck",  1,    296368, 0x65D008728E460010ull},
    {"ATMEL",             "ATF16V8CZ",                 "Program",     1,   1296269, 0x59BA778E8846044Eull},
    {"ATMEL",             "ATF16V8CZ",                 "Verify",      1,    154895, 0xC4D85F9D0BE166C0ull},
    {"ATMEL",             "ATF16V8CZ",                 "Read",        1,    154895, 0xC4D85F9D0BE166C0ull},
    {"ATMEL",             "ATF16V8CZ",                 "Erase",       1,    904345, 0x952EF26C73FA292Eull},
    {"ATMEL",             "ATF16V8CZ",                 "Secure",      1,    144966, 0xF8092E7C81471245ull},
    {"ATMEL",             "ATF16V8",                   "BlankCheck",  1,    296161, 0xBFC9B64AF61CD581ull},
    {"ATMEL",             "ATF16V8",                   "Program",     1,    935077, 0x226C3A5D32F4568Aull},
    {"ATMEL",             "ATF16V8",                   "Verify",      1,    154688, 0xBEED134ADB39CE01ull},
    {"ATMEL",             "ATF16V8",                   "Read",        1,    154688, 0xBEED134ADB39CE01ull},
    {"ATMEL",             "ATF16V8",                   "Erase",       1,    455269, 0x8AFC58FCBA9F7F7Eull},
    {"ATMEL",             "ATF16V8",                   "Secure",      1,    134963, 0x779CC3A76BF16685ull},
    {"ATMEL",             "ATF20V8B",                  "BlankCheck",  1,    303410, 0xC32CCF4E2F133FE1ull},
    {"ATMEL",             "ATF20V8B",                  "Program",     1,   1043284, 0x838C617D3706D611ull},
    {"ATMEL",             "ATF20V8B",                  "Verify",      1,    161936, 0x05CD3D5DD6B71096ull},
    {"ATMEL",             "ATF20V8B",                  "Read",        1,    161936, 0x05CD3D5DD6B71096ull},
    {"ATMEL",             "ATF20V8B",                  "Erase",       1,    497045, 0xE1B19E318E83ACEDull},
    {"ATMEL",             "ATF20V8B",                  "Secure",      1,    135043, 0x5E4BD96E4EF3D7DEull},
    {"ATMEL",             "ATF22V10B",                 "BlankCheck",  1,    352742, 0x7C06986463E7FC00ull},
    {"ATMEL",             "ATF22V10B",                 "Program",     1,   1223816, 0x2FC0F2E42B5E5B0Eull},
    {"ATMEL",             "ATF22V10B",                 "Verify",      1,    211268, 0x8E06D247F95F3ED7ull},
    {"ATMEL",             "ATF22V10B",                 "Read",        1,    211268, 0x8E06D247F95F3ED7ull},
    {"ATMEL",             "ATF22V10B",                 "Erase",       1,    577450, 0xC0CDA94DF0C0172Dull},
    {"ATMEL",             "ATF22V10B",                 "Secure",      1,    136121, 0xD599620EE6F94490ull},
    {"ATMEL",             "ATF1500",                   "BlankCheck",  1,    657008, 0x6B7412A3BD0C0E92ull},
    {"ATMEL",             "ATF1500",                   "Program",     1,   2471405, 0xA855996B5A4A25D0ull},
    {"ATMEL",             "ATF1500",                   "Verify",      1,    515542, 0x3B7BD390F1502D39ull},
    {"ATMEL",             "ATF1500",                   "Read",        1,    515542, 0x3B7BD390F1502D39ull},
    {"ATMEL",             "ATF1500",                   "Erase",       1,    904719, 0xDAA19A7DD8475843ull},
    {"ATMEL",             "ATF1500",                   "Secure",      1,    135408, 0x1C3D0D8F5AE1A1BBull},
    {"GENERIC-ALGORITHM", "CYCLE PLD 16V8",            "BlankCheck",  1,    325443, 0x5468782CECA66131ull},
    {"GENERIC-ALGORITHM", "CYCLE PLD 16V8",            "Erase",       1,   1183830, 0x5701E5243F17C9C2ull},
    {"GENERIC-ALGORITHM", "CYCLE PLD 16V8",            "Program",     1,   1474542, 0xD88E79D55983CF53ull},
    {"GENERIC-ALGORITHM", "CYCLE PLD 16V8",            "Read",        1,    183970, 0x138FA234F8A96841ull},
    {"GENERIC-ALGORITHM", "CYCLE PLD 16V8",            "Secure",      1,    129412, 0x7152E1D5E3836F54ull},
    {"GENERIC-ALGORITHM", "CYCLE PLD 16V8",            "Verify",      1,    183970, 0x138FA234F8A96841ull},
    {"GENERIC-ALGORITHM", "CYCLE PLD 20V8",            "BlankCheck",  1,    338888, 0xC0B3EC0169AAD876ull},
    {"GENERIC-ALGORITHM", "CYCLE PLD 20V8",            "Erase",       1,   1184050, 0x790E804E56A530A6ull},
    {"GENERIC-ALGORITHM", "CYCLE PLD 20V8",            "Program",     1,   1705529, 0x61B0246BE8E5FD10ull},
    {"GENERIC-ALGORITHM", "CYCLE PLD 20V8",            "Read",        1,    197414, 0xB52E9E19F9FA6F91ull},
    {"GENERIC-ALGORITHM", "CYCLE PLD 20V8",            "Secure",      1,    129629, 0xD740EFDBDB34330Aull},
    {"GENERIC-ALGORITHM", "CYCLE PLD 20V8",            "Verify",      1,    197414, 0xB52E9E19F9FA6F91ull},
    {"GENERIC-ALGORITHM", "CYCLE PLD 22V10",           "BlankCheck",  1,    483690, 0xFC3EC6E812FF9400ull},
    {"GENERIC-ALGORITHM", "CYCLE PLD 22V10",           "Erase",       1,   1256054, 0x995251E1586E7434ull},
    {"GENERIC-ALGORITHM", "CYCLE PLD 22V10",           "Program",     1,   3614781, 0x4B0548E43AC71446ull},
    {"GENERIC-ALGORITHM", "CYCLE PLD 22V10",           "Read",        1,    342216, 0x213C8A54C2C25D1Bull},
    {"GENERIC-ALGORITHM", "CYCLE PLD 22V10",           "Secure",      1,    135635, 0x7172318B1C49EEB8ull},
    {"GENERIC-ALGORITHM", "CYCLE PLD 22V10",           "Verify",      1,    342216, 0x213C8A54C2C25D1Bull},
    {"GENERIC-ALGORITHM", "EE PLD 200",                "BlankCheck",  1,    289399, 0xB7C5FA3083BE42E4ull},
    {"GENERIC-ALGORITHM", "EE PLD 200",                "Erase",       1,    340517, 0x6FB8E8216A31A5F3ull},
    {"GENERIC-ALGORITHM", "EE PLD 200",                "Program",     1,   4764530, 0xCC3DB4611A54FAE4ull},
    {"GENERIC-ALGORITHM", "EE PLD 200",                "Read",        1,    147929, 0x7CCAB92EAE060FEBull},
    {"GENERIC-ALGORITHM", "EE PLD 200",                "Secure",      1,    425429, 0x1BF6714B5D0E7913ull},
    {"GENERIC-ALGORITHM", "EE PLD 200",                "Verify",      1,    147929, 0x7CCAB92EAE060FEBull},
    {"GENERIC-ALGORITHM", "EE PLD 201",                "BlankCheck",  1,    283984, 0x9EB1FE6E0DC742B1ull},
    {"GENERIC-ALGORITHM", "EE PLD 201",                "Erase",       1,    336143, 0x3AE9546F50675C7Full},
    {"GENERIC-ALGORITHM", "EE PLD 201",                "Program",     1,   8984443, 0x82A679808A7F9595ull},
    {"GENERIC-ALGORITHM", "EE PLD 201",                "Read",        1,    142514, 0xE4ABBFF8171238AAull},
    {"GENERIC-ALGORITHM", "EE PLD 201",                "Secure",      1,    134098, 0x8C378A0CC6297254ull},
    {"GENERIC-ALGORITHM", "EE PLD 201",                "Verify",      1,    142514, 0xE4ABBFF8171238AAull},
    {"GENERIC-ALGORITHM", "EE PLD 202",                "BlankCheck",  1,    286663, 0x9895E68A7AE09FFFull},
    {"GENERIC-ALGORITHM", "EE PLD 202",                "Erase",       1,    426143, 0xF7EF42D1AF3C8E93ull},
    {"GENERIC-ALGORITHM", "EE PLD 202",                "Program",     1,   8930943, 0xE066804D12A12426ull},
    {"GENERIC-ALGORITHM", "EE PLD 202",                "Read",        1,    145193, 0xE1096B09B48FAED0ull},
    {"GENERIC-ALGORITHM", "EE PLD 202",                "Secure",      1,    134098, 0x970BE6D884AC9D3Cull},
    {"GENERIC-ALGORITHM", "EE PLD 202",                "Verify",      1,    145193, 0xE1096B09B48FAED0ull},
    {"GENERIC-ALGORITHM", "EE PLD 204",                "BlankCheck",  1,    323606, 0x6C0F34AD22D9972Cull},
    {"GENERIC-ALGORITHM", "EE PLD 204",                "Erase",       1,    426143, 0x6983E7A539F4FAF5ull},
    {"GENERIC-ALGORITHM", "EE PLD 204",                "Program",     1,  20790037, 0x28CB3483257DE856ull},
    {"GENERIC-ALGORITHM", "EE PLD 204",                "Read",        1,    182136, 0x54D775AC68BC455Bull},
    {"GENERIC-ALGORITHM", "EE PLD 204",                "Secure",      1,    134118, 0x6C2EDFD29EB7871Eull},
    {"GENERIC-ALGORITHM", "EE PLD 204",                "Verify",      1,    182136, 0x54D775AC68BC455Bull},
    {"GENERIC-ALGORITHM", "EE PLD 205",                "BlankCheck",  1,    305082, 0x55155853BC9EB78Bull},
    {"GENERIC-ALGORITHM", "EE PLD 205",                "Erase",       1,    426143, 0x99AC05E67CE70F93ull},
    {"GENERIC-ALGORITHM", "EE PLD 205",                "Program",     1,  12968707, 0x5BDC74A29ABC1A48ull},
    {"GENERIC-ALGORITHM", "EE PLD 205",                "Read",        1,    163612, 0x2D6953894BDC485Cull},
    {"GENERIC-ALGORITHM", "EE PLD 205",                "Secure",      1,    134121, 0xDDB9E4430184EC92ull},
    {"GENERIC-ALGORITHM", "EE PLD 205",                "Verify",      1,    163612, 0x2D6953894BDC485Cull},
    {"GENERIC-ALGORITHM", "EE PLD 206",                "BlankCheck",  1,    423537, 0x4693C50E40270EF4ull},
    {"GENERIC-ALGORITHM", "EE PLD 206",                "Erase",       1,    426149, 0x29473767E44FEFDFull},
    {"GENERIC-ALGORITHM", "EE PLD 206",                "Program",     1,  32449765, 0x1D04243EC0737CE5ull},
    {"GENERIC-ALGORITHM", "EE PLD 206",                "Read",        1,    282068, 0xE75E64D3140DF824ull},
    {"GENERIC-ALGORITHM", "EE PLD 206",                "Secure",      1,    145171, 0xAA36CA14397FF214ull},
    {"GENERIC-ALGORITHM", "EE PLD 206",                "Verify",      1,    282068, 0xE75E64D3140DF824ull},
    {"GENERIC-ALGORITHM", "LIBMAP PLD 46",             "BlankCheck",  1,    355443, 0xCDB3E4BD77DBF16Bull},
    {"GENERIC-ALGORITHM", "LIBMAP PLD 46",             "Erase",       1,    225657, 0x2455E93284D3F1C7ull},
    {"GENERIC-ALGORITHM", "LIBMAP PLD 46",             "Program",     1,   1230498, 0x2C58506B451BEBC2ull},
    {"GENERIC-ALGORITHM", "LIBMAP PLD 46",             "Read",        1,    213970, 0x080FA055B65B7E83ull},
    {"GENERIC-ALGORITHM", "LIBMAP PLD 46",             "Secure",      1,    137316, 0x2A8899A6D9D45B89ull},
    {"GENERIC-ALGORITHM", "LIBMAP PLD 46",             "Verify",      1,    213970, 0x080FA055B65B7E83ull},
    {"GENERIC-ALGORITHM", "LIBMAP PLD 84",             "BlankCheck",  1,    640554, 0xF983996D8803718Bull},
    {"GENERIC-ALGORITHM", "LIBMAP PLD 84",             "Erase",       1,    227062, 0xD9A5E88845297691ull},
    {"GENERIC-ALGORITHM", "LIBMAP PLD 84",             "Program",     1,   2418560, 0x7EBF4BACE6D52BE8ull},
    {"GENERIC-ALGORITHM", "LIBMAP PLD 84",             "Read",        1,    499081, 0x0FF695F92EFB22EBull},
    {"GENERIC-ALGORITHM", "LIBMAP PLD 84",             "Secure",      1,    249941, 0xE4A17BDEFADE81E9ull},
    {"GENERIC-ALGORITHM", "LIBMAP PLD 84",             "Verify",      1,    499081, 0x0FF695F92EFB22EBull},
    {"GENERIC-ALGORITHM", "EPLD 250 12-BIT",           "BlankCheck",  1,    373795, 0xE4F090A915231C1Bull},
    {"GENERIC-ALGORITHM", "EPLD 250 12-BIT",           "Program",     1,    931884, 0xF93B0DBD672E2A6Cull},
    {"GENERIC-ALGORITHM", "EPLD 250 12-BIT",           "Read",        1,    232249, 0x0DC13272B8AD19AEull},
    {"GENERIC-ALGORITHM", "EPLD 250 12-BIT",           "Secure",      1,    232567, 0xABA53A68C8EBDEE4ull},
    {"GENERIC-ALGORITHM", "EPLD 250 12-BIT",           "Verify",      1,    232249, 0x0DC13272B8AD19AEull},
    {"GENERIC-ALGORITHM", "EPLD 250 PLCC44",           "BlankCheck",  1,    373461, 0x100FA23AB147453Eull},
    {"GENERIC-ALGORITHM", "EPLD 250 PLCC44",           "Program",     1,    928878, 0x28CFD610560C7D2Dull},
    {"GENERIC-ALGORITHM", "EPLD 250 PLCC44",           "Read",        1,    231915, 0xF8CA7F45D5E1A35Full},
    {"GENERIC-ALGORITHM", "EPLD 250 PLCC44",           "Secure",      1,    232621, 0xDF8F1C7392B49644ull},
    {"GENERIC-ALGORITHM", "EPLD 250 PLCC44",           "Verify",      1,    231915, 0xF8CA7F45D5E1A35Full},
    {"GENERIC-ALGORITHM", "EPLD 250",                  "BlankCheck",  1,    373562, 0x7BD33215CE829E1Bull},
    {"GENERIC-ALGORITHM", "EPLD 250",                  "Program",     1,    936201, 0x8AFED32B867A4E25ull},
    {"GENERIC-ALGORITHM", "EPLD 250",                  "Read",        1,    232016, 0x242FA382FB4A11B6ull},
    {"GENERIC-ALGORITHM", "EPLD 250",                  "Secure",      1,    232513, 0x681EE7B7D942B98Cull},
    {"GENERIC-ALGORITHM", "EPLD 250",                  "Verify",      1,    232016, 0x242FA382FB4A11B6ull},
    {"GENERIC-ALGORITHM", "EPLD 251",                  "BlankCheck",  1,    420402, 0x21FD3F3AA2634C98ull},
    {"GENERIC-ALGORITHM", "EPLD 251",                  "Program",     1,   3082982, 0xBC0986B7FC90389Full},
    {"GENERIC-ALGORITHM", "EPLD 251",                  "Read",        1,    278886, 0x14FC4A484160EF90ull},
    {"GENERIC-ALGORITHM", "EPLD 251",                  "Secure",      1,    277519, 0xDD90A893C15BE208ull},
    {"GENERIC-ALGORITHM", "EPLD 251",                  "Verify",      1,    278886, 0x14FC4A484160EF90ull},
    {"GENERIC-ALGORITHM", "EPLD 252",                  "BlankCheck",  1,    397388, 0x40ABF98598661858ull},
    {"GENERIC-ALGORITHM", "EPLD 252",                  "Program",     1,   1008209, 0x54F9378F6A4A98D1ull},
    {"GENERIC-ALGORITHM", "EPLD 252",                  "Read",        1,    255948, 0xAE1D871BDF824143ull},
    {"GENERIC-ALGORITHM", "EPLD 252",                  "Secure",      1,    254271, 0x48E5CD5B3C8F6A9Aull},
    {"GENERIC-ALGORITHM", "EPLD 252",                  "Verify",      1,    255948, 0xAE1D871BDF824143ull},
    {"GENERIC-ALGORITHM", "EE EPLD 253",               "BlankCheck",  1,    266527, 0x6D49021D38C5F7F6ull},
    {"GENERIC-ALGORITHM", "EE EPLD 253",               "Erase",       1,    527904, 0xCE680AA2F66131C5ull},
    {"GENERIC-ALGORITHM", "EE EPLD 253",               "Program",     1,    484788, 0x48BD83C79F23350Dull},
    {"GENERIC-ALGORITHM", "EE EPLD 253",               "Read",        1,    125061, 0xB4507AEC91014B50ull},
    {"GENERIC-ALGORITHM", "EE EPLD 253",               "Secure",      1,    125855, 0x252F3C67BF95ED77ull},
    {"GENERIC-ALGORITHM", "EE EPLD 253",               "Verify",      1,    125061, 0xB4507AEC91014B50ull},
    {"INTEL",             "87C51",                     "BlankCheck",  1,    790796, 0x02AE9FF4D12F97D1ull},
    {"INTEL",             "87C51",                     "Program",     1,   5850751, 0xD8CBD8E3AD41B0D6ull},
    {"INTEL",             "87C51",                     "Verify",      1,   1279632, 0x006C645A62A9042Cull},
    {"INTEL",             "87C51",                     "Read",        1,    649312, 0xFDBCA871A442687Eull},
    {"INTEL",             "87C51",                     "Secure",      1,    332982, 0x64795AF4D295BDB3ull},
    {"INTEL",             "8751BH",                    "BlankCheck",  1,    524780, 0x2CC6382E81E9A696ull},
    {"INTEL",             "8751BH",                    "Program",     1,   2036371, 0xCF0A181BC0C8B0ADull},
    {"INTEL",             "8751BH",                    "Verify",      1,    383287, 0xADF93714134C521Eull},
    {"INTEL",             "8751BH",                    "Read",        1,    383287, 0xADF93714134C521Eull},
    {"INTEL",             "8751BH",                    "Secure",      1,    125407, 0xB535607042FBEDF4ull},
    {"PHILIPS",           "87C51",                     "BlankCheck",  1,    392570, 0xBD090E1109327D44ull},
    {"PHILIPS",           "87C51",                     "Program",     1,   4059509, 0x52D910E12D6E48A0ull},
    {"PHILIPS",           "87C51",                     "Verify",      1,    251079, 0x73BD61C761FA3084ull},
    {"PHILIPS",           "87C51",                     "Read",        1,    251079, 0x73BD61C761FA3084ull},
    {"PHILIPS",           "87C51",                     "Secure",      1,    473096, 0xFB240280AB54EEACull},
    {"PHILIPS",           "87C52X2",                   "BlankCheck",  1,    336293, 0x75501D2773C1FE2Bull},
    {"PHILIPS",           "87C52X2",                   "Program",     1,   6645093, 0xCBF0C8849F7FDD47ull},
    {"PHILIPS",           "87C52X2",                   "Verify",      1,    194814, 0xC8B2E651D77B4CCAull},
    {"PHILIPS",           "87C52X2",                   "Read",        1,    194814, 0xC8B2E651D77B4CCAull},
    {"PHILIPS",           "87C52X2",                   "Secure",      1,     24077, 0x88E1EEFAAA4DE498ull},
    {"PHILIPS",           "87C751",                    "BlankCheck",  1,    387693, 0xFC0D53E8F53041A8ull},
    {"PHILIPS",           "87C751",                    "Program",     1,   2357501, 0x5A65D99733433ABAull},
    {"PHILIPS",           "87C751",                    "Verify",      1,    246210, 0x1DDF893C6A1E34A8ull},
    {"PHILIPS",           "87C751",                    "Read",        1,    246210, 0x1DDF893C6A1E34A8ull},
    {"PHILIPS",           "87C751",                    "Secure",      1,    137036, 0xEA5BACAF61E8C171ull},
    {"ATMEL",             "AT89C51",                   "BlankCheck",  1,    346110, 0x30CC1FC945379D2Bull},
    {"ATMEL",             "AT89C51",                   "Program",     1,   3539745, 0x22986FD0159D05AAull},
    {"ATMEL",             "AT89C51",                   "Verify",      1,    390284, 0xF0BA3ED31C4CA3C0ull},
    {"ATMEL",             "AT89C51",                   "Read",        1,    204638, 0x6472B5D48CD02948ull},
    {"ATMEL",             "AT89C51",                   "Erase",       1,    215650, 0x874DFCB535DD267Eull},
    {"ATMEL",             "AT89C51",                   "Secure",      1,    136879, 0x4904FE403C519B84ull},
    {"ATMEL",             "AT89C55",                   "BlankCheck",  1,    624917, 0x5B95EEA2D7CCE45Eull},
    {"ATMEL",             "AT89C55",                   "Program",     1,  14841884, 0x237A044065E6F0C6ull},
    {"ATMEL",             "AT89C55",                   "Verify",      1,    947898, 0xD35D7351C161E6DCull},
    {"ATMEL",             "AT89C55",                   "Read",        1,    483445, 0xEE6965C0DEB5A8A9ull},
    {"ATMEL",             "AT89C55",                   "Erase",       1,    494313, 0xAFB1F08197C4416Cull},
    {"ATMEL",             "AT89C55",                   "Secure",      1,    135618, 0x8A1EE964723DE530ull},
    {"ATMEL",             "AT89C2051",                 "BlankCheck",  1,    260742, 0x9DADEBA506F43AECull},
    {"ATMEL",             "AT89C2051",                 "Program",     1,   1869764, 0x374F5B4107A54537ull},
    {"ATMEL",             "AT89C2051",                 "Verify",      1,    219530, 0xCA9BB41B1B66964Full},
    {"ATMEL",             "AT89C2051",                 "Read",        1,    119261, 0x6D5759710A56613Cull},
    {"ATMEL",             "AT89C2051",                 "Erase",       1,    115183, 0xA3DA89BE49EE517Dull},
    {"ATMEL",             "AT89C2051",                 "Secure",      1,     50847, 0x1CE3A1B85098F9C1ull},
    {"WINBOND",           "W78E52",                    "BlankCheck",  1,    590009, 0x5C3B69CA8E49116Full},
    {"WINBOND",           "W78E52",                    "Program",     1,   2898790, 0xB33D849FFA1E5B6Dull},
    {"WINBOND",           "W78E52",                    "Verify",      1,    878088, 0xC563A82A8194DDF3ull},
    {"WINBOND",           "W78E52",                    "Read",        1,    448537, 0xE330D26FCEECD23Cull},
    {"WINBOND",           "W78E52",                    "Erase",       1,    475107, 0x77A138319DAE21BFull},
    {"SST",               "SST89C54",                  "BlankCheck",  1,    604289, 0xD2FAA606F18C463Eull},
    {"SST",               "SST89C54",                  "Program",     1,   7471084, 0xEE651E80493D1BC3ull},
    {"SST",               "SST89C54",                  "Verify",      1,    906610, 0x2F9F39B7A14312ACull},
    {"SST",               "SST89C54",                  "Read",        1,    462801, 0xAFAAE677205D0359ull},
    {"SST",               "SST89C54",                  "Erase",       1,   1148398, 0x23CB58CFBED56FD9ull},
    {"ATMEL",             "AT90S1200",                 "BlankCheck",  1,    303983, 0x047601663DBFE199ull},
    {"ATMEL",             "AT90S1200",                 "Program",     1,    980708, 0xF70A559C01B475F7ull},
    {"ATMEL",             "AT90S1200",                 "Verify",      1,    306041, 0xD0262F98C89C0A0Aull},
    {"ATMEL",             "AT90S1200",                 "Read",        1,    162519, 0x30196F89F8BCEF3Eull},
    {"ATMEL",             "AT90S1200",                 "Erase",       1,    170899, 0x4B7A7C3AE9852AB8ull},
    {"ATMEL",             "AT90S1200",                 "Secure",      1,    134990, 0xD97C5AECDBFB9FF5ull},
    {"ATMEL",             "AT90S2313",                 "BlankCheck",  1,    331717, 0xA34F34D64B902671ull},
    {"ATMEL",             "AT90S2313",                 "Program",     1,   1337147, 0x276C06BE8D54E5B4ull},
    {"ATMEL",             "AT90S2313",                 "Verify",      1,    361514, 0xBEFF3E9D532AE7F4ull},
    {"ATMEL",             "AT90S2313",                 "Read",        1,    190253, 0xA01D1C457D88496Eull},
    {"ATMEL",             "AT90S2313",                 "Erase",       1,    196002, 0x6D2A33EC6A652D64ull},
    {"ATMEL",             "AT90S2313",                 "Secure",      1,    134990, 0xEDAE4BD2CB29357Dull},
    {"ATMEL",             "AT90S4414",                 "BlankCheck",  1,    387195, 0x2E32CD3F6FB6EE20ull},
    {"ATMEL",             "AT90S4414",                 "Program",     1,   2050764, 0x1895D3798FF5C0B3ull},
    {"ATMEL",             "AT90S4414",                 "Verify",      1,    472470, 0x837A0ED1CCB29940ull},
    {"ATMEL",             "AT90S4414",                 "Read",        1,    245731, 0xC8CB9E8D0D360413ull},
    {"ATMEL",             "AT90S4414",                 "Erase",       1,    246203, 0x6308BCAD5CDE6079ull},
    {"ATMEL",             "AT90S4414",                 "Secure",      1,    134990, 0xE1ED7A4540E68EFCull},
    {"ATMEL",             "AT90S8515",                 "BlankCheck",  1,    498146, 0xED08A2CBC862FA94ull},
    {"ATMEL",             "AT90S8515",                 "Program",     1,   3478169, 0xB485EA18F6DD0CA3ull},
    {"ATMEL",             "AT90S8515",                 "Verify",      1,    694372, 0x9CA2D5E611F41E6Cull},
    {"ATMEL",             "AT90S8515",                 "Read",        1,    356682, 0x11EDF0B10755A417ull},
    {"ATMEL",             "AT90S8515",                 "Erase",       1,    346605, 0xC7D0FFE94B71BAF5ull},
    {"ATMEL",             "AT90S8515",                 "Secure",      1,    134990, 0x00E8405A2A10CDD4ull},
    {"GENERIC-ALGORITHM", "32K OTP MCU, config rows",  "BlankCheck",  1,    737356, 0x43A45C5F2FA545B4ull},
    {"GENERIC-ALGORITHM", "32K OTP MCU, config rows",  "Program",     1,   6404028, 0x439BBA60882483C6ull},
    {"GENERIC-ALGORITHM", "32K OTP MCU, config rows",  "Verify",      1,    595880, 0x57CD354BC86D5CB6ull},
    {"GENERIC-ALGORITHM", "32K OTP MCU, config rows",  "Read",        1,    595880, 0x57CD354BC86D5CB6ull},
    {"GENERIC-ALGORITHM", "32K OTP MCU, config rows",  "Secure",      1,    176247, 0xE7A975D81DA93987ull},
    {"GENERIC-ALGORITHM", "64K OTP MCU, config rows",  "BlankCheck",  1,   1199939, 0x60F1AC606C565BBAull},
    {"GENERIC-ALGORITHM", "64K OTP MCU, config rows",  "Program",     1,  11647928, 0xBB52133216741246ull},
    {"GENERIC-ALGORITHM", "64K OTP MCU, config rows",  "Verify",      1,   1058463, 0x7F81448F127622AEull},
    {"GENERIC-ALGORITHM", "64K OTP MCU, config rows",  "Read",        1,   1058463, 0x7F81448F127622AEull},
    {"GENERIC-ALGORITHM", "64K OTP MCU, config rows",  "Secure",      1,    176247, 0xE7A975D81DA93987ull},
    {"GENERIC-ALGORITHM", "4K mux EPROM MCU, 18 V",    "BlankCheck",  1,    929037, 0xF6DEF62832873C61ull},
    {"GENERIC-ALGORITHM", "4K mux EPROM MCU, 18 V",    "Program",     1,   3804665, 0x9040354580F7B2F4ull},
    {"GENERIC-ALGORITHM", "4K mux EPROM MCU, 18 V",    "Verify",      1,    787559, 0x7A99F2AC5C7CDE32ull},
    {"GENERIC-ALGORITHM", "4K mux EPROM MCU, 18 V",    "Read",        1,    787559, 0x7A99F2AC5C7CDE32ull},
    {"GENERIC-ALGORITHM", "4K mux EPROM MCU, secure",  "BlankCheck",  1,   1092779, 0x5E55C6F44244FBA1ull},
    {"GENERIC-ALGORITHM", "4K mux EPROM MCU, secure",  "Program",     1,   4752806, 0x5991ADF17D8074BAull},
    {"GENERIC-ALGORITHM", "4K mux EPROM MCU, secure",  "Verify",      1,    951301, 0x8E04AA626C617E3Eull},
    {"GENERIC-ALGORITHM", "4K mux EPROM MCU, secure",  "Read",        1,    951301, 0x8E04AA626C617E3Eull},
    {"GENERIC-ALGORITHM", "4K mux EPROM MCU, secure",  "Secure",      1,    124055, 0x4C37687A6B56F27Full},
    {"GENERIC-ALGORITHM", "4K latched EPROM MCU",      "BlankCheck",  1,    304437, 0x8BA30BC569188A33ull},
    {"GENERIC-ALGORITHM", "4K latched EPROM MCU",      "Program",     1,   8915332, 0x192D116EB5406656ull},
    {"GENERIC-ALGORITHM", "4K latched EPROM MCU",      "Verify",      1,    162955, 0x40184859A3B3D064ull},
    {"GENERIC-ALGORITHM", "4K latched EPROM MCU",      "Read",        1,    162955, 0x40184859A3B3D064ull},
    {"GENERIC-ALGORITHM", "4K EEPROM MCU, 4.3 V check", "BlankCheck",  1,    233714, 0xFD160C1326E75AF3ull},
    {"GENERIC-ALGORITHM", "4K EEPROM MCU, 4.3 V check", "Program",     1,    976249, 0xFDB73E5B761897F4ull},
    {"GENERIC-ALGORITHM", "4K EEPROM MCU, 4.3 V check", "Verify",      1,    165492, 0x9AB4940A89A84CEBull},
    {"GENERIC-ALGORITHM", "4K EEPROM MCU, 4.3 V check", "Read",        1,     92242, 0x1B22F656947EBF30ull},
    {"GENERIC-ALGORITHM", "4K EEPROM MCU, 4.3 V check", "Erase",       1,    296723, 0x61F301A48D944209ull},
    {"GENERIC-ALGORITHM", "4K EEPROM MCU, 4.3 V check", "Secure",      1,     35324, 0xCDC910236799953Dull},
    {"GENERIC-ALGORITHM", "4K OTP MCU, counter",       "BlankCheck",  1,    336820, 0x7D1936F673D2917Cull},
    {"GENERIC-ALGORITHM", "4K OTP MCU, counter",       "Program",     1,   2551016, 0xA4DE73808CC66740ull},
    {"GENERIC-ALGORITHM", "4K OTP MCU, counter",       "Verify",      1,    195345, 0xA49597D8D03DDF84ull},
    {"GENERIC-ALGORITHM", "4K OTP MCU, counter",       "Read",        1,    195345, 0xA49597D8D03DDF84ull},
    {"GENERIC-ALGORITHM", "4K OTP MCU, HV entry 162",  "BlankCheck",  1,    434514, 0x7C3A80D4B1B9BFE6ull},
    {"GENERIC-ALGORITHM", "4K OTP MCU, HV entry 162",  "Program",     1,   2843646, 0x880F5EAE46C9EADEull},
    {"GENERIC-ALGORITHM", "4K OTP MCU, HV entry 162",  "Verify",      1,    293043, 0xC20886AA45FB8CBEull},
    {"GENERIC-ALGORITHM", "4K OTP MCU, HV entry 162",  "Read",        1,    293043, 0xC20886AA45FB8CBEull},
    {"GENERIC-ALGORITHM", "4K OTP MCU, HV entry 163",  "BlankCheck",  1,    324429, 0xF258EB1B3361B67Aull},
    {"GENERIC-ALGORITHM", "4K OTP MCU, HV entry 163",  "Program",     1,   2513428, 0xB7DF3E8910D26402ull},
    {"GENERIC-ALGORITHM", "4K OTP MCU, HV entry 163",  "Verify",      1,    182958, 0x1AEBA6CF38F60712ull},
    {"GENERIC-ALGORITHM", "4K OTP MCU, HV entry 163",  "Read",        1,    182958, 0x1AEBA6CF38F60712ull},
    {"GENERIC-ALGORITHM", "4K OTP MCU, HV entry 164",  "BlankCheck",  1,    434444, 0x5B39CDF5ED317644ull},
    {"GENERIC-ALGORITHM", "4K OTP MCU, HV entry 164",  "Program",     1,   2843442, 0x79CCDCFF87047E0Dull},
    {"GENERIC-ALGORITHM", "4K OTP MCU, HV entry 164",  "Verify",      1,    292973, 0xCF7E6D2B5C079F4Cull},
    {"GENERIC-ALGORITHM", "4K OTP MCU, HV entry 164",  "Read",        1,    292973, 0xCF7E6D2B5C079F4Cull},
    {"GENERIC-ALGORITHM", "4K OTP MCU, HV entry 165",  "BlankCheck",  1,    324429, 0xA8BDC82B017FBA49ull},
    {"GENERIC-ALGORITHM", "4K OTP MCU, HV entry 165",  "Program",     1,   2513422, 0x4C402BD92E918ADEull},
    {"GENERIC-ALGORITHM", "4K OTP MCU, HV entry 165",  "Verify",      1,    182958, 0x877D4A9664434581ull},
    {"GENERIC-ALGORITHM", "4K OTP MCU, HV entry 165",  "Read",        1,    182958, 0x877D4A9664434581ull},
    {"GENERIC-ALGORITHM", "256-byte clock-engine MCU", "BlankCheck",  1,    727808, 0x474F052694BDFDF8ull},
    {"GENERIC-ALGORITHM", "256-byte clock-engine MCU", "Program",     1,   3181263, 0xEE27B81FDDA37071ull},
    {"GENERIC-ALGORITHM", "256-byte clock-engine MCU", "Verify",      1,    586318, 0x5FF12D6284D168FBull},
    {"GENERIC-ALGORITHM", "256-byte clock-engine MCU", "Read",        1,    586318, 0x5FF12D6284D168FBull},
    {"GENERIC-ALGORITHM", "256-byte clock-engine MCU", "Secure",      1,   1053029, 0x3C1A6382F87C8637ull},
    {"GENERIC-ALGORITHM", "2K gang OTP MCU",           "BlankCheck",  1,    406576, 0x78B090F0517071BAull},
    {"GENERIC-ALGORITHM", "2K gang OTP MCU",           "Program",     1,   1789963, 0x1124B553ACED336Full},
    {"GENERIC-ALGORITHM", "2K gang OTP MCU",           "Verify",      1,    265095, 0x0DFC5C6BA64E1806ull},
    {"GENERIC-ALGORITHM", "2K gang OTP MCU",           "Read",        1,    265095, 0x0DFC5C6BA64E1806ull},
    {"GENERIC-ALGORITHM", "1K pin-mapped MCU",         "BlankCheck",  1,    358115, 0x180D4C73A7741025ull},
    {"GENERIC-ALGORITHM", "1K pin-mapped MCU",         "Program",     1,   1216885, 0x3813A2EFBAE2E2A1ull},
    {"GENERIC-ALGORITHM", "1K pin-mapped MCU",         "Verify",      1,    216652, 0x199724D4A2585F4Dull},
    {"GENERIC-ALGORITHM", "1K pin-mapped MCU",         "Read",        1,    216652, 0x199724D4A2585F4Dull},
    {"GENERIC-ALGORITHM", "1K pin-mapped MCU, secure", "BlankCheck",  1,    358192, 0xE04EE53238DACC5Eull},
    {"GENERIC-ALGORITHM", "1K pin-mapped MCU, secure", "Program",     1,   1143620, 0xE703EDCF0BD4F092ull},
    {"GENERIC-ALGORITHM", "1K pin-mapped MCU, secure", "Verify",      1,    216729, 0xEC7C2C2C4689A516ull},
    {"GENERIC-ALGORITHM", "1K pin-mapped MCU, secure", "Read",        1,    216729, 0xEC7C2C2C4689A516ull},
    {"GENERIC-ALGORITHM", "1K pin-mapped MCU, secure", "Secure",      1,    149190, 0x3B8D40E57F7C14BFull},
    {"MICROCHIP",         "PIC16C71",                  "BlankCheck",  1,    349939, 0xAAF635FF83FE19F0ull},
    {"MICROCHIP",         "PIC16C71",                  "Program",     1,   1733835, 0x93C18B696245E3BDull},
    {"MICROCHIP",         "PIC16C71",                  "Verify",      1,    397926, 0x527BA13CA1D67DD9ull},
    {"MICROCHIP",         "PIC16C71",                  "Read",        1,    313899, 0xA5886E3B43431AF4ull},
    {"MICROCHIP",         "PIC16F84",                  "BlankCheck",  1,    355074, 0xE1FE71CAC6EB8C2Full},
    {"MICROCHIP",         "PIC16F84",                  "Program",     1,   6968540, 0xADDFFD3D71EECA4Bull},
    {"MICROCHIP",         "PIC16F84",                  "Verify",      1,    213589, 0xD066854B0116ADC7ull},
    {"MICROCHIP",         "PIC16F84",                  "Read",        1,    318921, 0x233F163AC32E9792ull},
    {"MICROCHIP",         "PIC16F84",                  "Erase",       1,    143192, 0x3201DB120323C378ull},
    {"MICROCHIP",         "PIC12C508",                 "BlankCheck",  1,    305208, 0x4F17E4D5DC7DCF22ull},
    {"MICROCHIP",         "PIC12C508",                 "Program",     1,   1001589, 0x480C9A2A41F797FCull},
    {"MICROCHIP",         "PIC12C508",                 "Verify",      1,    163723, 0xBCC1BA058BD4BA92ull},
    {"MICROCHIP",         "PIC12C508",                 "Read",        1,    278733, 0x4509C50C91BC8749ull},
    {"MICROCHIP",         "PIC12C671",                 "BlankCheck",  1,    344632, 0x7602C2D8606296A9ull},
    {"MICROCHIP",         "PIC12C671",                 "Program",     1,   1527586, 0xA1807B72062A9BE7ull},
    {"MICROCHIP",         "PIC12C671",                 "Verify",      1,    203147, 0x339F3D9CB1BE62A1ull},
    {"MICROCHIP",         "PIC12C671",                 "Read",        1,    308534, 0xFEEB21A1EDDA6F1Bull},
    {"AMD",               "AM27S19",                   "BlankCheck",  1,    269151, 0x7ACD528A676B3ACBull},
    {"AMD",               "AM27S19",                   "Program",     1,    500742, 0xC6A06779E5012A94ull},
    {"AMD",               "AM27S19",                   "Verify",      1,    127688, 0x90E13BFA12BAD7CBull},
    {"AMD",               "AM27S19",                   "Read",        1,    127688, 0x90E13BFA12BAD7CBull},
    {"NATIONAL-SEMICONDUCTOR", "DM74S288",                  "BlankCheck",  1,    269151, 0x7ACD528A676B3ACBull},
    {"NATIONAL-SEMICONDUCTOR", "DM74S288",                  "Program",     1,    513414, 0xA8543823859B484Full},
    {"NATIONAL-SEMICONDUCTOR", "DM74S288",                  "Verify",      1,    127688, 0x90E13BFA12BAD7CBull},
    {"NATIONAL-SEMICONDUCTOR", "DM74S288",                  "Read",        1,    127688, 0x90E13BFA12BAD7CBull},
    {"FUJITSU",           "MB7051",                    "BlankCheck",  1,    269151, 0x7ACD528A676B3ACBull},
    {"FUJITSU",           "MB7051",                    "Program",     1,    505244, 0x49A73ABF85CFAD9Cull},
    {"FUJITSU",           "MB7051",                    "Verify",      1,    127688, 0x90E13BFA12BAD7CBull},
    {"FUJITSU",           "MB7051",                    "Read",        1,    127688, 0x90E13BFA12BAD7CBull},
    {"TEXAS-INSTRUMENTS", "TBP28S166",                 "BlankCheck",  1,    416479, 0xF1824BD2438BF9D6ull},
    {"TEXAS-INSTRUMENTS", "TBP28S166",                 "Program",     1,   2213714, 0x1ABBD0BDC2503CE6ull},
    {"TEXAS-INSTRUMENTS", "TBP28S166",                 "Verify",      1,    275016, 0x2F2A26B781A7F236ull},
    {"TEXAS-INSTRUMENTS", "TBP28S166",                 "Read",        1,    275016, 0x2F2A26B781A7F236ull},
    {"ATMEL",             "AT27HC191",                 "BlankCheck",  1,    416479, 0xA544475943753E1Eull},
    {"ATMEL",             "AT27HC191",                 "Program",     1,   1607044, 0xB30167545E935861ull},
    {"ATMEL",             "AT27HC191",                 "Verify",      1,    275016, 0x2F2A26B781A7F236ull},
    {"ATMEL",             "AT27HC191",                 "Read",        1,    275016, 0x2F2A26B781A7F236ull},
    {"AMD",               "PAL16L8",                   "BlankCheck",  1,    279416, 0xC3524AC87A4778B4ull},
    {"AMD",               "PAL16L8",                   "Program",     1,    767380, 0x293D99407A8236ADull},
    {"AMD",               "PAL16L8",                   "Verify",      1,    137947, 0x28204B8C44368004ull},
    {"AMD",               "PAL16L8",                   "Read",        1,    137947, 0x28204B8C44368004ull},
    {"AMD",               "PAL16L8",                   "Secure",      1,    123449, 0xD4912A46E2AB2387ull},
    {"AMD",               "PAL20L8",                   "BlankCheck",  1,    283128, 0xD6762B5DCF50B7A4ull},
    {"AMD",               "PAL20L8",                   "Program",     1,    839929, 0x531CA4A73EDCF3B6ull},
    {"AMD",               "PAL20L8",                   "Verify",      1,    141659, 0xD1ACFDD481883A0Cull},
    {"AMD",               "PAL20L8",                   "Read",        1,    141659, 0xD1ACFDD481883A0Cull},
    {"AMD",               "PAL20L8",                   "Secure",      1,    123449, 0xC6C5FCD7F772A782ull},
    {"AMD",               "PAL20L10",                  "BlankCheck",  1,    274643, 0x6388F2DCFEE4B87Eull},
    {"AMD",               "PAL20L10",                  "Program",     1,    709155, 0x142E8D110A29AB04ull},
    {"AMD",               "PAL20L10",                  "Verify",      1,    133174, 0x9819757A1A48FC0Eull},
    {"AMD",               "PAL20L10",                  "Read",        1,    133174, 0x9819757A1A48FC0Eull},
    {"AMD",               "PAL20L10",                  "Secure",      1,    129497, 0xB0CC4CD2A9E86BB2ull},
    {"NATIONAL-SEMICONDUCTOR", "PAL10H8",                   "BlankCheck",  1,    319339, 0x94A88BBC7862B2FEull},
    {"NATIONAL-SEMICONDUCTOR", "PAL10H8",                   "Program",     1,    625252, 0xF0DCD6A4476AF25Dull},
    {"NATIONAL-SEMICONDUCTOR", "PAL10H8",                   "Verify",      1,    177870, 0x699728E37C41843Eull},
    {"NATIONAL-SEMICONDUCTOR", "PAL10H8",                   "Read",        1,    177870, 0x699728E37C41843Eull},
    {"NATIONAL-SEMICONDUCTOR", "PAL10H8",                   "Secure",      1,    125255, 0x7CE080E47622489Bull},
    {"NATIONAL-SEMICONDUCTOR", "PAL12H6",                   "BlankCheck",  1,    330742, 0x31548A875A6BBB30ull},
    {"NATIONAL-SEMICONDUCTOR", "PAL12H6",                   "Program",     1,    657060, 0xDB6B830A4570C0A9ull},
    {"NATIONAL-SEMICONDUCTOR", "PAL12H6",                   "Verify",      1,    189273, 0x1B4D41A561C38268ull},
    {"NATIONAL-SEMICONDUCTOR", "PAL12H6",                   "Read",        1,    189273, 0x1B4D41A561C38268ull},
    {"NATIONAL-SEMICONDUCTOR", "PAL12H6",                   "Secure",      1,    125255, 0xF2B3AB715CD12BDAull},
    {"NATIONAL-SEMICONDUCTOR", "PAL14H4",                   "BlankCheck",  1,    342241, 0xE75A7828375118EAull},
    {"NATIONAL-SEMICONDUCTOR", "PAL14H4",                   "Program",     1,    689033, 0x4A643675CB095E9Aull},
    {"NATIONAL-SEMICONDUCTOR", "PAL14H4",                   "Verify",      1,    200772, 0x8D2679CDC8E07A7Aull},
    {"NATIONAL-SEMICONDUCTOR", "PAL14H4",                   "Read",        1,    200772, 0x8D2679CDC8E07A7Aull},
    {"NATIONAL-SEMICONDUCTOR", "PAL14H4",                   "Secure",      1,    125255, 0xFDB71A4622B09354ull},
    {"NATIONAL-SEMICONDUCTOR", "PAL16H2",                   "BlankCheck",  1,    354215, 0xCBA9F0E3C0AD4284ull},
    {"NATIONAL-SEMICONDUCTOR", "PAL16H2",                   "Program",     1,    721477, 0xA056F702AAD22D9Bull},
    {"NATIONAL-SEMICONDUCTOR", "PAL16H2",                   "Verify",      1,    212746, 0xFADFC23542F3EF6Cull},
    {"NATIONAL-SEMICONDUCTOR", "PAL16H2",                   "Read",        1,    212746, 0xFADFC23542F3EF6Cull},
    {"NATIONAL-SEMICONDUCTOR", "PAL16H2",                   "Secure",      1,    125255, 0xD8094525C29B0C03ull},
    {"NATIONAL-SEMICONDUCTOR", "PAL16C1",                   "BlankCheck",  1,    623197, 0x79F68B21B79DB98Eull},
    {"NATIONAL-SEMICONDUCTOR", "PAL16C1",                   "Program",     1,   1466296, 0x75C0A642CE53C74Cull},
    {"NATIONAL-SEMICONDUCTOR", "PAL16C1",                   "Verify",      1,    481728, 0xBC8A64EAEA98833Eull},
    {"NATIONAL-SEMICONDUCTOR", "PAL16C1",                   "Read",        1,    481728, 0xBC8A64EAEA98833Eull},
    {"NATIONAL-SEMICONDUCTOR", "PAL16C1",                   "Secure",      1,    123827, 0x07F1D49A33C216B4ull},
    {"NATIONAL-SEMICONDUCTOR", "PAL12L10",                  "BlankCheck",  1,    355331, 0xB91E8EECC5F0BA12ull},
    {"NATIONAL-SEMICONDUCTOR", "PAL12L10",                  "Program",     1,    723375, 0xC692A4820602E8E7ull},
    {"NATIONAL-SEMICONDUCTOR", "PAL12L10",                  "Verify",      1,    213862, 0x56526F67CA71EEAAull},
    {"NATIONAL-SEMICONDUCTOR", "PAL12L10",                  "Read",        1,    213862, 0x56526F67CA71EEAAull},
    {"NATIONAL-SEMICONDUCTOR", "PAL12L10",                  "Secure",      1,    123941, 0x06049100D031B44Dull},
    {"NATIONAL-SEMICONDUCTOR", "PAL14L8",                   "BlankCheck",  1,    370998, 0x5E8642E55303DB0Cull},
    {"NATIONAL-SEMICONDUCTOR", "PAL14L8",                   "Program",     1,    765401, 0x4F1BABE2E5153003ull},
    {"NATIONAL-SEMICONDUCTOR", "PAL14L8",                   "Verify",      1,    229529, 0x1E9F44B636086844ull},
    {"NATIONAL-SEMICONDUCTOR", "PAL14L8",                   "Read",        1,    229529, 0x1E9F44B636086844ull},
    {"NATIONAL-SEMICONDUCTOR", "PAL14L8",                   "Secure",      1,    123941, 0xC0613153E1DFC086ull},
    {"NATIONAL-SEMICONDUCTOR", "PAL16L6",                   "BlankCheck",  1,    386767, 0x9B9A65244E0301AEull},
    {"NATIONAL-SEMICONDUCTOR", "PAL16L6",                   "Program",     1,    807975, 0xAB7E9E7BFC7820E0ull},
    {"NATIONAL-SEMICONDUCTOR", "PAL16L6",                   "Verify",      1,    245298, 0x452BD401713E05CEull},
    {"NATIONAL-SEMICONDUCTOR", "PAL16L6",                   "Read",        1,    245298, 0x452BD401713E05CEull},
    {"NATIONAL-SEMICONDUCTOR", "PAL16L6",                   "Secure",      1,    123941, 0x11E35AC5D0E7E8CDull},
    {"NATIONAL-SEMICONDUCTOR", "PAL18L4",                   "BlankCheck",  1,    388149, 0xCA95330A38D99DC6ull},
    {"NATIONAL-SEMICONDUCTOR", "PAL18L4",                   "Program",     1,    811384, 0x4A8614E48C254CDFull},
    {"NATIONAL-SEMICONDUCTOR", "PAL18L4",                   "Verify",      1,    246680, 0x1D0433BBC72FD7A6ull},
    {"NATIONAL-SEMICONDUCTOR", "PAL18L4",                   "Read",        1,    246680, 0x1D0433BBC72FD7A6ull},
    {"NATIONAL-SEMICONDUCTOR", "PAL18L4",                   "Secure",      1,    123941, 0x2E53227935AED6EDull},
    {"NATIONAL-SEMICONDUCTOR", "PAL20L2",                   "BlankCheck",  1,    571137, 0x51CDA1634CAB8A32ull},
    {"NATIONAL-SEMICONDUCTOR", "PAL20L2",                   "Program",     1,   1316552, 0x2DF0C37C01357C0Cull},
    {"NATIONAL-SEMICONDUCTOR", "PAL20L2",                   "Verify",      1,    429668, 0x317D1C806D72C58Aull},
    {"NATIONAL-SEMICONDUCTOR", "PAL20L2",                   "Read",        1,    429668, 0x317D1C806D72C58Aull},
    {"NATIONAL-SEMICONDUCTOR", "PAL20L2",                   "Secure",      1,    123941, 0x717D6E9EFB90E653ull},
    {"NATIONAL-SEMICONDUCTOR", "PAL20C1",                   "BlankCheck",  1,    758951, 0x907C58C373BFAF82ull},
    {"NATIONAL-SEMICONDUCTOR", "PAL20C1",                   "Program",     1,   1829018, 0xEDFE0BA21772DDD4ull},
    {"NATIONAL-SEMICONDUCTOR", "PAL20C1",                   "Verify",      1,    617482, 0xFE0DD5C13095D42Aull},
    {"NATIONAL-SEMICONDUCTOR", "PAL20C1",                   "Read",        1,    617482, 0xFE0DD5C13095D42Aull},
    {"NATIONAL-SEMICONDUCTOR", "PAL20C1",                   "Secure",      1,    124000, 0x97222F8327C198C0ull},
    {"NATIONAL-SEMICONDUCTOR", "PAL20X2",                   "BlankCheck",  1,    882548, 0xEB97B716BC7BA898ull},
    {"NATIONAL-SEMICONDUCTOR", "PAL20X2",                   "Program",     1,   2166946, 0x6F1B345E04B6DB18ull},
    {"NATIONAL-SEMICONDUCTOR", "PAL20X2",                   "Verify",      1,    741079, 0x4AFE5EC8A47E2E60ull},
    {"NATIONAL-SEMICONDUCTOR", "PAL20X2",                   "Read",        1,    741079, 0x4AFE5EC8A47E2E60ull},
    {"NATIONAL-SEMICONDUCTOR", "PAL20X2",                   "Secure",      1,    123941, 0x28CBCF851A75C58Dull},
    {"AMD",               "PAL22V10",                  "BlankCheck",  1,    652762, 0x73145F3CCB5D0DD6ull},
    {"AMD",               "PAL22V10",                  "Program",     1,   2031194, 0xF4E07DBCB78696C4ull},
    {"AMD",               "PAL22V10",                  "Verify",      1,    511293, 0xD3B41646EBA98336ull},
    {"AMD",               "PAL22V10",                  "Read",        1,    511293, 0xD3B41646EBA98336ull},
    {"AMD",               "PAL22V10",                  "Secure",      1,    134340, 0x01FF3F9C9E6812F8ull},
    {"AMD",               "PAL16L8B",                  "BlankCheck",  1,    293692, 0xB8806A5B2509F117ull},
    {"AMD",               "PAL16L8B",                  "Program",     1,    757506, 0x85E8C15909A21CBEull},
    {"AMD",               "PAL16L8B",                  "Verify",      1,    152229, 0x26E8538C0047D887ull},
    {"AMD",               "PAL16L8B",                  "Read",        1,    152229, 0x26E8538C0047D887ull},
    {"AMD",               "PAL16L8B",                  "Secure",      1,    136486, 0x02363386C7E9EB11ull},
    {"SAMSUNG",           "PAL20L8B",                  "BlankCheck",  1,    300109, 0xDF12E10E9A6DF933ull},
    {"SAMSUNG",           "PAL20L8B",                  "Program",     1,    825311, 0xA6C748569294566Bull},
    {"SAMSUNG",           "PAL20L8B",                  "Verify",      1,    158646, 0x24588D07B2CE695Bull},
    {"SAMSUNG",           "PAL20L8B",                  "Read",        1,    158646, 0x24588D07B2CE695Bull},
    {"SAMSUNG",           "PAL20L8B",                  "Secure",      1,    136504, 0x4641B0ADCDD1C53Dull},
    {"AMD",               "PAL20L10B",                 "BlankCheck",  1,    288572, 0x82600CCF9E8E58E0ull},
    {"AMD",               "PAL20L10B",                 "Program",     1,    675498, 0x68D75D64EB2A3EF0ull},
    {"AMD",               "PAL20L10B",                 "Verify",      1,    147109, 0x55B064900B503678ull},
    {"AMD",               "PAL20L10B",                 "Read",        1,    147109, 0x55B064900B503678ull},
    {"AMD",               "PAL20L10B",                 "Secure",      1,    136506, 0x48921E7D421376E4ull},
    {"NATIONAL-SEMICONDUCTOR", "PAL16L8A",                  "BlankCheck",  1,    410126, 0xEFA87F71C4FF9199ull},
    {"NATIONAL-SEMICONDUCTOR", "PAL16L8A",                  "Program",     1,  10047483, 0x86E1990FE62D0509ull},
    {"NATIONAL-SEMICONDUCTOR", "PAL16L8A",                  "Verify",      1,    268663, 0x0CE8DA0AC2E6C9C1ull},
    {"NATIONAL-SEMICONDUCTOR", "PAL16L8A",                  "Read",        1,    268663, 0x0CE8DA0AC2E6C9C1ull},
    {"NATIONAL-SEMICONDUCTOR", "PAL16L8A",                  "Secure",      1,    201404, 0x2B1215C5E2E22DFBull},
    {"AMD",               "PAL22P10",                  "BlankCheck",  1,    351003, 0xFD9FBA8739114672ull},
    {"AMD",               "PAL22P10",                  "Program",     1,   1145694, 0xDC2398164936CCA3ull},
    {"AMD",               "PAL22P10",                  "Verify",      1,    209540, 0x3A18D7661BEC55C2ull},
    {"AMD",               "PAL22P10",                  "Read",        1,    209540, 0x3A18D7661BEC55C2ull},
    {"AMD",               "PAL22P10",                  "Secure",      1,    226532, 0xEC5725DC4EEFA695ull},
    {"TEXAS-INSTRUMENTS", "TIBPAL22V10",               "BlankCheck",  1,    385689, 0x323BD034EAB2B87Bull},
    {"TEXAS-INSTRUMENTS", "TIBPAL22V10",               "Program",     1,   4204226, 0xB6645EE08EB0B3E7ull},
    {"TEXAS-INSTRUMENTS", "TIBPAL22V10",               "Verify",      1,    244226, 0x4AC05998949A11ABull},
    {"TEXAS-INSTRUMENTS", "TIBPAL22V10",               "Read",        1,    244226, 0x4AC05998949A11ABull},
    {"TEXAS-INSTRUMENTS", "TIBPAL22V10",               "Secure",      1,    177527, 0x86522F2CAB96CBDFull},
    {"AMD",               "PAL22V10B",                 "BlankCheck",  1,    385689, 0x75C34E7B5EE3C2B3ull},
    {"AMD",               "PAL22V10B",                 "Program",     1,   1421016, 0x7A4270062342F739ull},
    {"AMD",               "PAL22V10B",                 "Verify",      1,    244226, 0x480B6676F2AC60C3ull},
    {"AMD",               "PAL22V10B",                 "Read",        1,    244226, 0x480B6676F2AC60C3ull},
    {"AMD",               "PAL22V10B",                 "Secure",      1,    177527, 0x3B37FF0B68C5BD0Full},
    {"OTHER",             "CPLD211-44",                "BlankCheck",  1,    283913, 0xB4F59315854903FAull},
    {"OTHER",             "CPLD211-44",                "Program",     1,   2975867, 0x8B4EE2634B6F0797ull},
    {"OTHER",             "CPLD211-44",                "Verify",      1,    142444, 0x5DD74112EB835E4Aull},
    {"OTHER",             "CPLD211-44",                "Read",        1,    142444, 0x5DD74112EB835E4Aull},
    {"OTHER",             "CPLD211-44",                "Erase",       1,    226171, 0xD6E3FE41C066E865ull},
    {"OTHER",             "CPLD211-44",                "Secure",      1,    226171, 0x76A79EB196D8BB62ull},
    {"OTHER",             "CPLD212-44",                "BlankCheck",  1,    326404, 0x8D7BA84ED84E443Bull},
    {"OTHER",             "CPLD212-44",                "Program",     1,   3845192, 0x294DC6BABC79ED6Eull},
    {"OTHER",             "CPLD212-44",                "Verify",      1,    184924, 0x9987B4F7F2BE15D0ull},
    {"OTHER",             "CPLD212-44",                "Read",        1,    184924, 0x9987B4F7F2BE15D0ull},
    {"OTHER",             "CPLD212-44",                "Erase",       1,    226546, 0x4E6128372EDEE1C5ull},
    {"OTHER",             "CPLD212-44",                "Secure",      1,    176174, 0x8E961BBF6EA6389Full},
    {"OTHER",             "CPLD213-44",                "BlankCheck",  1,    343018, 0x451B54882AC3550Dull},
    {"OTHER",             "CPLD213-44",                "Program",     1,   3887300, 0xE9F57D463D9D227Eull},
    {"OTHER",             "CPLD213-44",                "Verify",      1,    201538, 0x76DB39772B86467Eull},
    {"OTHER",             "CPLD213-44",                "Read",        1,    201538, 0x76DB39772B86467Eull},
    {"OTHER",             "CPLD213-44",                "Erase",       1,    226546, 0x4E6128372EDEE1C5ull},
    {"OTHER",             "CPLD213-44",                "Secure",      1,    176171, 0x00534C6AC31F6738ull},
    {"OTHER",             "CPLD214-44",                "BlankCheck",  1,    332455, 0x84F8CAB998A34545ull},
    {"OTHER",             "CPLD214-44",                "Program",     1,   3352094, 0x08E38CC725A1087Dull},
    {"OTHER",             "CPLD214-44",                "Verify",      1,    190975, 0x9B1F43D9CACFA982ull},
    {"OTHER",             "CPLD214-44",                "Read",        1,    190975, 0x9B1F43D9CACFA982ull},
    {"OTHER",             "CPLD214-44",                "Erase",       1,    226174, 0x0C180AC531CE6C14ull},
    {"OTHER",             "CPLD214-44",                "Secure",      1,    176174, 0x8E961BBF6EA6389Full},
    {"OTHER",             "CPLD215-44",                "BlankCheck",  1,    324279, 0x0B9231DEC9BD8AC3ull},
    {"OTHER",             "CPLD215-44",                "Program",     1,   3228458, 0x1B5A2A2724EA192Full},
    {"OTHER",             "CPLD215-44",                "Verify",      1,    182799, 0x80BE9215FE24295Cull},
    {"OTHER",             "CPLD215-44",                "Read",        1,    182799, 0x80BE9215FE24295Cull},
    {"OTHER",             "CPLD215-44",                "Erase",       1,    226480, 0xEF634E581D94F84Bull},
    {"OTHER",             "CPLD215-44",                "Secure",      1,    176174, 0x8E961BBF6EA6389Full},
    {"OTHER",             "CPLD216-44",                "BlankCheck",  1,    324330, 0xA6A1CB69EE171CCCull},
    {"OTHER",             "CPLD216-44",                "Program",     1,   3839934, 0xF153360E590FB632ull},
    {"OTHER",             "CPLD216-44",                "Verify",      1,    182850, 0x0892C427EA53A12Bull},
    {"OTHER",             "CPLD216-44",                "Read",        1,    182850, 0x0892C427EA53A12Bull},
    {"OTHER",             "CPLD216-44",                "Erase",       1,    226546, 0x4E6128372EDEE1C5ull},
    {"OTHER",             "CPLD216-44",                "Secure",      1,    176174, 0x8E961BBF6EA6389Full},
    {"OTHER",             "CPLD217-44",                "BlankCheck",  1,    340944, 0x5B878ABA39986450ull},
    {"OTHER",             "CPLD217-44",                "Program",     1,   3882042, 0x94B08318F247D2BEull},
    {"OTHER",             "CPLD217-44",                "Verify",      1,    199464, 0x4957FAC0C72DE77Full},
    {"OTHER",             "CPLD217-44",                "Read",        1,    199464, 0x4957FAC0C72DE77Full},
    {"OTHER",             "CPLD217-44",                "Erase",       1,    226546, 0x4E6128372EDEE1C5ull},
    {"OTHER",             "CPLD217-44",                "Secure",      1,    176174, 0x8E961BBF6EA6389Full},
    {"OTHER",             "CPLD260-44",                "BlankCheck",  1,    344269, 0xCE5B223813A680C6ull},
    {"OTHER",             "CPLD260-44",                "Program",     1,   3941631, 0x0D08D6443790181Bull},
    {"OTHER",             "CPLD260-44",                "Verify",      1,    202789, 0x3EFA47ECE5DF0B7Dull},
    {"OTHER",             "CPLD260-44",                "Read",        1,    202789, 0x3EFA47ECE5DF0B7Dull},
    {"OTHER",             "CPLD260-44",                "Erase",       1,    226668, 0x3E3602D079E07BE7ull},
    {"OTHER",             "CPLD260-44",                "Secure",      1,    176290, 0xBCA151D9BC44B887ull},
    {"OTHER",             "CPLD261-44",                "BlankCheck",  1,    342161, 0x453BD8713396030Full},
    {"OTHER",             "CPLD261-44",                "Program",     1,   3936159, 0xFBD467D5640B0B25ull},
    {"OTHER",             "CPLD261-44",                "Verify",      1,    200681, 0xCE347BBA49ED14D8ull},
    {"OTHER",             "CPLD261-44",                "Read",        1,    200681, 0xCE347BBA49ED14D8ull},
    {"OTHER",             "CPLD261-44",                "Erase",       1,    226552, 0x4449A85D9CE1354Bull},
    {"OTHER",             "CPLD261-44",                "Secure",      1,    176174, 0x8E961BBF6EA6389Full},
    {"OTHER",             "TAPCPLD218-44",             "BlankCheck",  1,    410514, 0x1DC651B2B453C54Full},
    {"OTHER",             "TAPCPLD218-44",             "Program",     1,   5037845, 0x2BE04FDA8AB354D5ull},
    {"OTHER",             "TAPCPLD218-44",             "Verify",      1,    269035, 0x21FDDBD523732727ull},
    {"OTHER",             "TAPCPLD218-44",             "Read",        1,    269035, 0x21FDDBD523732727ull},
    {"OTHER",             "TAPCPLD218-44",             "Erase",       1,    227946, 0x2223452D99A982FCull},
    {"OTHER",             "TAPCPLD218-44",             "Secure",      1,    176897, 0xD9A5609A3783ACB2ull},
    {"OTHER",             "TAPCPLD264-44",             "BlankCheck",  1,    453109, 0x17B5A89D4DFC79B3ull},
    {"OTHER",             "TAPCPLD264-44",             "Program",     1,   4280217, 0xBF0733BEC3474513ull},
    {"OTHER",             "TAPCPLD264-44",             "Verify",      1,    311639, 0xF964CE8DD681FCE0ull},
    {"OTHER",             "TAPCPLD264-44",             "Read",        1,    311639, 0xF964CE8DD681FCE0ull},
    {"OTHER",             "TAPCPLD264-44",             "Erase",       1,    228662, 0xEDB4EEAAF7A4D8BEull},
    {"OTHER",             "TAPCPLD264-44",             "Secure",      1,    177524, 0x65BA9B35C4412716ull},
    {"OTHER",             "TAPCPLD265-44",             "BlankCheck",  1,    598238, 0x27E32C44A2D9E761ull},
    {"OTHER",             "TAPCPLD265-44",             "Program",     1,   4673291, 0x998201F88FFAD417ull},
    {"OTHER",             "TAPCPLD265-44",             "Verify",      1,    456768, 0x5912A0487C68625Aull},
    {"OTHER",             "TAPCPLD265-44",             "Read",        1,    456768, 0x5912A0487C68625Aull},
    {"OTHER",             "TAPCPLD265-44",             "Erase",       1,    228662, 0xC38BF3090BCE2EF6ull},
    {"OTHER",             "TAPCPLD265-44",             "Secure",      1,    177524, 0xF72D281A334AF85Eull},
    {"MICROCHIP",         "PIC16C54",                  "BlankCheck",  1,    274150, 0x4B74C238A5C41B5Bull},
    {"MICROCHIP",         "PIC16C54",                  "Program",     1,    863034, 0xEC2B031D34908A98ull},
    {"MICROCHIP",         "PIC16C54",                  "Verify",      1,    246316, 0x72EC213B881A1961ull},
    {"MICROCHIP",         "PIC16C54",                  "Read",        1,    240748, 0x0B64A99A040276AAull},
    {"MICROCHIP",         "PIC17C42",                  "BlankCheck",  1,    488643, 0x30C11EB8306291DBull},
    {"MICROCHIP",         "PIC17C42",                  "Program",     1,   3087536, 0x6F6E3BA37E9FD2AAull},
    {"MICROCHIP",         "PIC17C42",                  "Verify",      1,    675322, 0x2E1D338A0701B9A1ull},
    {"MICROCHIP",         "PIC17C42",                  "Read",        1,    476053, 0x800130E407745678ull},
    {"PHILIPS",           "87C750",                    "BlankCheck",  1,    690039, 0xA93BF098E71FB5E1ull},
    {"PHILIPS",           "87C750",                    "Program",     1,   2904741, 0xF46258172CA5A22Bull},
    {"PHILIPS",           "87C750",                    "Verify",      1,    548551, 0xE3914397A566260Eull},
    {"PHILIPS",           "87C750",                    "Read",        1,    548551, 0xE3914397A566260Eull},
    {"PHILIPS",           "87C752",                    "BlankCheck",  1,    359584, 0x51BD0C8D73BA2DC0ull},
    {"PHILIPS",           "87C752",                    "Program",     1,   2931308, 0x983CDE841FB82468ull},
    {"PHILIPS",           "87C752",                    "Verify",      1,    218096, 0xF3FE3EC1EE599D93ull},
    {"PHILIPS",           "87C752",                    "Read",        1,    218096, 0xF3FE3EC1EE599D93ull},
    {"PHILIPS",           "87C754",                    "BlankCheck",  1,    321568, 0x974C18C3DB3AB3F3ull},
    {"PHILIPS",           "87C754",                    "Program",     1,    943387, 0x2EF84BCE97A2E44Cull},
    {"PHILIPS",           "87C754",                    "Verify",      1,    180080, 0x58AE394055584854ull},
    {"PHILIPS",           "87C754",                    "Read",        1,    180080, 0x58AE394055584854ull},
    {"MOTOROLA",          "EEM142",                    "Program",     1,  62082255, 0xE794EF1975AFC4A8ull},
    {"MOTOROLA",          "EEM142",                    "Erase",       1,   1608546, 0x5611F66D76B6F1F7ull},
    {"PHILIPS",           "87C748",                    "BlankCheck",  1,   1116210, 0x2417E33EA851B18Eull},
    {"PHILIPS",           "87C748",                    "Program",     1,  16465090, 0x8EAAD20C66432824ull},
    {"PHILIPS",           "87C748",                    "Verify",      1,    974703, 0xD06BF7BFCF202E99ull},
    {"PHILIPS",           "87C748",                    "Read",        1,    974703, 0xD06BF7BFCF202E99ull},
    {"INTEL",             "87C196KB",                  "BlankCheck",  1,    792258, 0x50697804C40BB8F2ull},
    {"INTEL",             "87C196KB",                  "Program",     1,   5168861, 0x591AB22FA27E5380ull},
    {"INTEL",             "87C196KB",                  "Verify",      1,    650775, 0xADBD517E5F8FDB5Aull},
    {"INTEL",             "87C196KB",                  "Read",        1,    650775, 0xADBD517E5F8FDB5Aull},
    {"GENERIC-ALGORITHM", "2K sync-serial MCU",        "BlankCheck",  1,   5340979, 0xC434F1748E7C49BEull},
    {"GENERIC-ALGORITHM", "2K sync-serial MCU",        "Program",     1,  19623756, 0xAB7DB2C68197FB3Bull},
    {"GENERIC-ALGORITHM", "2K sync-serial MCU",        "Verify",      1,   5199472, 0xB6FFA3104EB2598Eull},
    {"GENERIC-ALGORITHM", "2K sync-serial MCU",        "Read",        1,   5199472, 0xB6FFA3104EB2598Eull},
    {"MICROCHIP",         "93C46",                     "BlankCheck",  1,    273139, 0xDC2380157F244DDDull},
    {"MICROCHIP",         "93C46",                     "Program",     1,   1142980, 0xBCC6B05DF2F12E29ull},
    {"MICROCHIP",         "93C46",                     "Verify",      1,    131652, 0x1D047D6AE241E27Dull},
    {"MICROCHIP",         "93C46",                     "Read",        1,    131652, 0x1D047D6AE241E27Dull},
    {"MICROCHIP",         "93C86",                     "BlankCheck",  1,    370486, 0x7DF0CE5D845BEA8Aull},
    {"MICROCHIP",         "93C86",                     "Program",     1,  11101562, 0x282B622CB7130AD3ull},
    {"MICROCHIP",         "93C86",                     "Verify",      1,    228999, 0x75EF763D98A50E52ull},
    {"MICROCHIP",         "93C86",                     "Read",        1,    228999, 0x75EF763D98A50E52ull},
    {"OKI",               "MSM16811",                  "BlankCheck",  1,    303624, 0xE048E4BE34CF6511ull},
    {"OKI",               "MSM16811",                  "Program",     1,   1875872, 0x0A337CF6F7DC0CB1ull},
    {"OKI",               "MSM16811",                  "Verify",      1,    162161, 0x1E40E9845EE68D09ull},
    {"OKI",               "MSM16811",                  "Read",        1,    162161, 0x1E40E9845EE68D09ull},
    {"OKI",               "MSM16811",                  "Erase",       1,    135946, 0x6711C10F0184FFF4ull},
    {"XICOR",             "X2444",                     "BlankCheck",  1,    371964, 0x6CC149342F0549F4ull},
    {"XICOR",             "X2444",                     "Program",     1,    810815, 0x8BDDA95E92B82F69ull},
    {"XICOR",             "X2444",                     "Verify",      1,    230501, 0x77831E5BFE7BD9FCull},
    {"XICOR",             "X2444",                     "Read",        1,    230501, 0x77831E5BFE7BD9FCull},
    {"XILINX",            "XC1765",                    "BlankCheck",  1,    678499, 0x9D967197945F4B10ull},
    {"XILINX",            "XC1765",                    "Program",     1,   4357660, 0xDE36348CE5C4EB64ull},
    {"XILINX",            "XC1765",                    "Verify",      1,   1055077, 0x2625DDD10A4F59BEull},
    {"XILINX",            "XC1765",                    "Read",        1,    537037, 0x5294FFAD4699DD1Full},
    {"XILINX",            "XC17S10",                   "BlankCheck",  1,    478151, 0xBA02FE94E6143F64ull},
    {"XILINX",            "XC17S10",                   "Program",     1,   3238681, 0x366B3B9774E94E6Dull},
    {"XILINX",            "XC17S10",                   "Verify",      1,    336689, 0x22BE673C322BD99Bull},
    {"XILINX",            "XC17S10",                   "Read",        1,    336689, 0x22BE673C322BD99Bull},
    {"ALTERA",            "EPC1064",                   "BlankCheck",  1,   1148480, 0x42CD1200A2E7F895ull},
    {"ALTERA",            "EPC1064",                   "Program",     1,   6728874, 0x55FD80C5A52B2514ull},
    {"ALTERA",            "EPC1064",                   "Verify",      1,   1007003, 0x05986A75B03AB6E1ull},
    {"ALTERA",            "EPC1064",                   "Read",        1,   1007003, 0x05986A75B03AB6E1ull},
    {"MICROCHIP",         "37LV65",                    "BlankCheck",  1,   1307748, 0xBF4AACB6A2BB1871ull},
    {"MICROCHIP",         "37LV65",                    "Program",     1,   3969670, 0x4E99CFD12F3EC186ull},
    {"MICROCHIP",         "37LV65",                    "Verify",      1,   1166571, 0x9129F63EAFCEF170ull},
    {"MICROCHIP",         "37LV65",                    "Read",        1,   1166571, 0x9129F63EAFCEF170ull},
    {"XILINX",            "XC1736",                    "BlankCheck",  1,    923879, 0xF7892C722AD3F023ull},
    {"XILINX",            "XC1736",                    "Program",     1,   6581373, 0x2417536082A0E3DDull},
    {"XILINX",            "XC1736",                    "Verify",      1,    782416, 0x6CC868E6188373DBull},
    {"XILINX",            "XC1736",                    "Read",        1,    782416, 0x6CC868E6188373DBull},
    {"OTHER",             "UVEPLD254",                 "BlankCheck",  1,    323114, 0xBC5DC01FB9329FFFull},
    {"OTHER",             "UVEPLD254",                 "Program",     1,    992001, 0x6281E60B22C41A83ull},
    {"OTHER",             "UVEPLD254",                 "Verify",      1,    181644, 0x44305789AE29AC6Cull},
    {"OTHER",             "UVEPLD254",                 "Read",        1,    181644, 0x44305789AE29AC6Cull},
    {"OTHER",             "UVEPLD254",                 "Secure",      1,    147209, 0x5A1F66AF68C21CC2ull},
    {"ALTERA",            "UVEPLD255",                 "BlankCheck",  1,    418163, 0xD6449E339E671823ull},
    {"ALTERA",            "UVEPLD255",                 "Program",     1,   1887730, 0x3BC2651E1BBB7FF9ull},
    {"ALTERA",            "UVEPLD255",                 "Verify",      1,    276757, 0x9475F1D5BF751240ull},
    {"ALTERA",            "UVEPLD255",                 "Read",        1,    276757, 0x9475F1D5BF751240ull},
    {"ALTERA",            "UVEPLD255",                 "Secure",      1,    263251, 0xEA311BD36D8C3CB0ull},
    {"ALTERA",            "UVEPLD256",                 "BlankCheck",  1,    500149, 0x3FD22371BABC6CD5ull},
    {"ALTERA",            "UVEPLD256",                 "Program",     1,   2791439, 0x5B5413429BDFD21Dull},
    {"ALTERA",            "UVEPLD256",                 "Verify",      1,    358767, 0xD416CC0D3211BA0Aull},
    {"ALTERA",            "UVEPLD256",                 "Read",        1,    358767, 0xD416CC0D3211BA0Aull},
    {"ALTERA",            "UVEPLD256",                 "Secure",      1,    234072, 0x664A8AE34B8B2781ull},
    {"ALTERA",            "UVEPLD257",                 "BlankCheck",  1,    541258, 0xF6A582F8E5F57B7Bull},
    {"ALTERA",            "UVEPLD257",                 "Program",     1,   7541904, 0xBF9946B58D5186ACull},
    {"ALTERA",            "UVEPLD257",                 "Verify",      1,    399852, 0x636897CD35B5CBC4ull},
    {"ALTERA",            "UVEPLD257",                 "Read",        1,    399852, 0x636897CD35B5CBC4ull},
    {"ALTERA",            "UVEPLD257",                 "Secure",      1,    242123, 0x5E7B9F73DDCDEDE7ull},
    {"OTHER",             "UVEPLD22V10",               "BlankCheck",  1,    338825, 0xE8C8E03ADE22218Full},
    {"OTHER",             "UVEPLD22V10",               "Program",     1,   4738343, 0x9BA75E71BF8E75DAull},
    {"OTHER",             "UVEPLD22V10",               "Verify",      1,    197348, 0x80F3543E03307EB7ull},
    {"OTHER",             "UVEPLD22V10",               "Read",        1,    197348, 0x80F3543E03307EB7ull},
    {"OTHER",             "UVEPLD22V10",               "Secure",      1,    180517, 0xBFBB9F80A5DC1C9Bull},
    {"OTHER",             "UVEPLD84COL",               "BlankCheck",  1,    322222, 0xA0C5684FA5AEB8D0ull},
    {"OTHER",             "UVEPLD84COL",               "Program",     1,   1920240, 0x14F419167ABD1DA8ull},
    {"OTHER",             "UVEPLD84COL",               "Verify",      1,    180745, 0xE7172BE10CB1F030ull},
    {"OTHER",             "UVEPLD84COL",               "Read",        1,    180745, 0xE7172BE10CB1F030ull},
    {"OTHER",             "UVEPLD84COL",               "Secure",      1,    127188, 0x88F434CC9A14BAF6ull},
    {"ALTERA",            "EEEPLD2",                   "BlankCheck",  1,    551222, 0xFF83DD7CD45CE655ull},
    {"ALTERA",            "EEEPLD2",                   "Program",     1,   1553463, 0x77AFDD59CE457605ull},
    {"ALTERA",            "EEEPLD2",                   "Verify",      1,    409751, 0x90F0A9F954B4947Dull},
    {"ALTERA",            "EEEPLD2",                   "Read",        1,    409751, 0x90F0A9F954B4947Dull},
    {"ALTERA",            "EEEPLD2",                   "Erase",       1,    252873, 0xE0FD394F228DE994ull},
    {"ALTERA",            "EEEPLD2",                   "Secure",      1,    231840, 0x470BA8E13FB05977ull},
    {"ALTERA",            "EEEPLD4",                   "BlankCheck",  1,    567946, 0x6567A3682FFE9146ull},
    {"ALTERA",            "EEEPLD4",                   "Program",     1,   1686464, 0xBA8D31BC807F4139ull},
    {"ALTERA",            "EEEPLD4",                   "Verify",      1,    426475, 0xB4AFD97D835C9A1Eull},
    {"ALTERA",            "EEEPLD4",                   "Read",        1,    426475, 0xB4AFD97D835C9A1Eull},
    {"ALTERA",            "EEEPLD4",                   "Erase",       1,    250808, 0x431BFDDC38D06DC2ull},
    {"ALTERA",            "EEEPLD4",                   "Secure",      1,    229775, 0x6227849656634141ull},
    {"ALTERA",            "EEEPLD6",                   "BlankCheck",  1,    576306, 0xE34B4B9AE994FF48ull},
    {"ALTERA",            "EEEPLD6",                   "Program",    -1,   1706197, 0xF081789CE178C36Full},
    {"ALTERA",            "EEEPLD6",                   "Verify",     -1,    406849, 0xE3E6A93ACF43B607ull},
    {"ALTERA",            "EEEPLD6",                   "Read",        1,    434834, 0x7AA8DEB5C2D318A7ull},
    {"ALTERA",            "EEEPLD6",                   "Erase",       1,    251711, 0xCB5C1E3509F894D0ull},
    {"ALTERA",            "EEEPLD6",                   "Secure",      1,    230678, 0xD5C780763D6BFE8Bull},
    {"ALTERA",            "EPLD96",                    "BlankCheck",  1,    627878, 0x326CB9DD947732B6ull},
    {"ALTERA",            "EPLD96",                    "Program",    -1,   1717501, 0xECCADA97A5E47044ull},
    {"ALTERA",            "EPLD96",                    "Verify",     -1,    459260, 0x6F5D8D9F52EE3BC6ull},
    {"ALTERA",            "EPLD96",                    "Read",        1,    486410, 0xFE0F593FAD94B785ull},
    {"ALTERA",            "EPLD96",                    "Erase",       1,    252616, 0x4D50791B7F805F9Eull},
    {"ALTERA",            "EPLD96",                    "Secure",     -1,     19499, 0xE48D66EAFD92E312ull},
    {"MOTOROLA",          "LDR141",                    "BlankCheck",  1,   3561018, 0x7F1AC13CD691547Dull},
    {"MOTOROLA",          "LDR141",                    "Program",     1,  60514286, 0xFC98AAF325AC804Dull},
    {"MOTOROLA",          "LDR141",                    "Verify",      1,   3419535, 0xECE022F7205073E5ull},
    {"MOTOROLA",          "LDR141",                    "Read",        1,   3419535, 0xECE022F7205073E5ull},
    {"MOTOROLA",          "LDR141",                    "Erase",       1,   1915094, 0x3790A915CA90B127ull},
    {"MOTOROLA",          "LDR137",                    "BlankCheck",  1,   5302686, 0xF29FC9B72B6B8D85ull},
    {"MOTOROLA",          "LDR137",                    "Program",     1, 132041934, 0x275FE59D6F50A7EFull},
    {"MOTOROLA",          "LDR137",                    "Verify",      1,   5161200, 0xEDCCADFC236E93BAull},
    {"MOTOROLA",          "LDR137",                    "Read",        1,   5161200, 0xEDCCADFC236E93BAull},
    {"MOTOROLA",          "LDR137",                    "Erase",       1,   3571955, 0x1FFB6FDFF225C6D7ull},
    {"MOTOROLA",          "LDR140",                    "BlankCheck",  1,   5829527, 0x33CAD8BCA2EB020Dull},
    {"MOTOROLA",          "LDR140",                    "Program",     1,  62827169, 0x96897E4E7A2D1309ull},
    {"MOTOROLA",          "LDR140",                    "Verify",      1,   5688045, 0xDE961D632EE52BEAull},
    {"MOTOROLA",          "LDR140",                    "Read",        1,   5688045, 0xDE961D632EE52BEAull},
    {"MOTOROLA",          "LDR140",                    "Erase",       1,   4086797, 0x8422837638A8DED9ull},
    {"MOTOROLA",          "LDR139",                    "BlankCheck",  1,   2260726, 0x4190FFC89438EBDBull},
    {"MOTOROLA",          "LDR139",                    "Program",     1,  26868904, 0xE6F36E2DF25809ADull},
    {"MOTOROLA",          "LDR139",                    "Verify",      1,   2119241, 0x490146388C725DBBull},
    {"MOTOROLA",          "LDR139",                    "Read",        1,   2119241, 0x490146388C725DBBull},
    {"MOTOROLA",          "LDR132",                    "BlankCheck",  1,   3191345, 0xA01042BA9DE9800Cull},
    {"MOTOROLA",          "LDR132",                    "Program",     1,  41432726, 0xAC8811B7BCD6C1F6ull},
    {"MOTOROLA",          "LDR132",                    "Verify",      1,   3049861, 0x7D54EA8F701AB037ull},
    {"MOTOROLA",          "LDR132",                    "Read",        1,   3049861, 0x7D54EA8F701AB037ull},
    {"MOTOROLA",          "LDR132",                    "Secure",      1,    707746, 0xD70B9888B7FF1953ull},
    {"MOTOROLA",          "LDR131",                    "BlankCheck",  1,   3191345, 0xBF5FB9184257BA0Cull},
    {"MOTOROLA",          "LDR131",                    "Program",     1,  41432546, 0xFEBC402F7AC3F69Full},
    {"MOTOROLA",          "LDR131",                    "Verify",      1,   3049861, 0xA7395C0453B76FAFull},
    {"MOTOROLA",          "LDR131",                    "Read",        1,   3049861, 0xA7395C0453B76FAFull},
    {"MOTOROLA",          "LDR131",                    "Secure",      1,    707746, 0x1C4574DE263E50DFull},
    {"MOTOROLA",          "LDR138",                    "BlankCheck",  1,   3344450, 0x6A989D905921B5B5ull},
    {"MOTOROLA",          "LDR138",                    "Program",     1,  18032699, 0x0212F72C059678CEull},
    {"MOTOROLA",          "LDR138",                    "Verify",      1,   3202966, 0x77614E294EC7A7C6ull},
    {"MOTOROLA",          "LDR138",                    "Read",        1,   3202966, 0x77614E294EC7A7C6ull},
    {"MOTOROLA",          "LDR136",                    "BlankCheck",  1,   2303323, 0x8306982A281ADA39ull},
    {"MOTOROLA",          "LDR136",                    "Program",     1,  18884725, 0x1A3F484BE22C70B0ull},
    {"MOTOROLA",          "LDR136",                    "Verify",      1,   2161838, 0x1EFFA60F166702D1ull},
    {"MOTOROLA",          "LDR136",                    "Read",        1,   2161838, 0x1EFFA60F166702D1ull},
    {"MOTOROLA",          "LDR136",                    "Secure",      1,   1865673, 0xB75ED87A8F41B8C1ull},
    {"MOTOROLA",          "BOOT-EE",                   "BlankCheck",  1,   3124676, 0x86AC97AF4E6F425Aull},
    {"MOTOROLA",          "BOOT-EE",                   "Program",     1,  53548195, 0x25CD9F1379C0FFCEull},
    {"MOTOROLA",          "BOOT-EE",                   "Verify",      1,   2983192, 0x0CE7137B29075079ull},
    {"MOTOROLA",          "BOOT-EE",                   "Read",        1,   2983192, 0x0CE7137B29075079ull},
    {"MOTOROLA",          "BOOT-EE",                   "Erase",       1,   1892062, 0x14B997485C26020Bull},
{"MOTOROLA",          "BOOT-3W",                   "BlankCheck",  1,   4721188, 0x204914DD788F2621ull},
    {"MOTOROLA",          "BOOT-3W",                   "Program",     1,  82555171, 0x94DA1CC30E0485B3ull},
    {"MOTOROLA",          "BOOT-3W",                   "Verify",      1,   4579704, 0x13FA741B007AE022ull},
    {"MOTOROLA",          "BOOT-3W",                   "Read",        1,   4579704, 0x13FA741B007AE022ull},
    {"MOTOROLA",          "BOOT-3W",                   "Erase",       1,   2693598, 0x06F8D9BD70B690ABull},
    {"MOTOROLA",          "BOOT-EP",                   "BlankCheck",  1,   1278094, 0x7DDDA1B1E62A2E3Aull},
    {"MOTOROLA",          "BOOT-EP",                   "Program",     1,  15622059, 0x45D06C8C0B5A1862ull},
    {"MOTOROLA",          "BOOT-EP",                   "Verify",      1,   1136610, 0x873EFF676AFAFF79ull},
    {"MOTOROLA",          "BOOT-EP",                   "Read",        1,   1136610, 0x873EFF676AFAFF79ull},
    {"OTHER",             "UVEPLD172COL",              "BlankCheck",  1,    469731, 0xD2F579E57CBD84D2ull},
    {"OTHER",             "UVEPLD172COL",              "Program",     1,   4286432, 0x4D36F7A4CBC97B0Full},
    {"OTHER",             "UVEPLD172COL",              "Verify",      1,    328248, 0x21CB96EAF3A5137Aull},
    {"OTHER",             "UVEPLD172COL",              "Read",        1,    328248, 0x21CB96EAF3A5137Aull},
    {"OTHER",             "UVEPLD172COL",              "Secure",      1,    126992, 0xD2AF26CF566744A0ull},
    {"OTHER",             "UVEPLD280",                 "BlankCheck",  1,    277578, 0xDEE19B3620FCA7D4ull},
    {"OTHER",             "UVEPLD280",                 "Program",     1,   8133527, 0x647F5ACD83D235E1ull},
    {"OTHER",             "UVEPLD280",                 "Verify",      1,    136110, 0xEC6C900292DAA6E3ull},
    {"OTHER",             "UVEPLD280",                 "Read",        1,    136110, 0xEC6C900292DAA6E3ull},
    {"OTHER",             "UVEPLD280",                 "Secure",      1,    135387, 0xA35C29B8BF21D7CBull},
};
// clang-format on

struct TracedOperation {
    // Text that ties an operation to its rows: FindRow compares it with the row's Operation, and
    // TraceDevice puts it into the failure messages. Renaming an entry orphans the rows that carry
    // the old name.
    const char* Name;
    // Value handed to RunOperation. TraceDevice also compares it with OpProgram to find the
    // program case, which it treats apart from the others since its chip is the starting point of
    // the later operations.
    int Code;
    // Bit looked up in Device.OperationMask. A case needs both this bit and a true result from
    // Offered: the bit speaks for the single device, Offered for the algorithm row that the device
    // shares with its family.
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

// The comma is put inside the returned text so that the padding of FormatRow falls after it, as
// the table has it. "AMD" becomes the six characters of the quoted name and its comma; a 20-wide
// field adds 14 blanks, and with the blank of the format string the next column begins 15 blanks
// later.
std::string Quoted(const std::string& text)
{
    return "\"" + text + "\",";
}

// A row as it stands in kTraceRows.
std::string FormatRow(const TraceRow& row)
{
    // Room to spare for the usual row: when every field fits its width the line has 107 characters
    // (5 for the indent and brace, 20 + 28 + 13 for the names, 2 + 9 + 18 for the numbers, 12 for
    // separators and the end). snprintf cuts off what goes beyond 255 characters instead of
    // writing past the array, so much longer names would call for a larger one.
    char line[256];
    // The Quoted temporaries live until the end of this full statement, so their c_str pointers
    // are valid throughout the call. Widths are minimums: "NATIONAL-SEMICONDUCTOR" takes 25
    // characters with quotes and comma, more than 20, so it is printed whole and the columns after
    // it shift right, as its rows in the table show. The 16-digit zero-filled format keeps leading
    // zeros, as in 0x09200DD6838F997A, and the PRI macros give the right length modifier for
    // uint64_t on each platform.
    std::snprintf(line, sizeof line, "    {%-20s %-28s %-13s %2d, %9" PRIu64 ", 0x%016" PRIX64 "ull},",
                  Quoted(row.Manufacturer).c_str(), Quoted(row.Device).c_str(), Quoted(row.Operation).c_str(),
                  row.Result, row.Count, row.Digest);
    // Converts the local array to a std::string, so the caller gets a copy and no pointer into
    // this stack frame. The text carries no line break; the callers add their own.
    return line;
}

// Result of one traced operation, and at the same time the wire format between a forked child and
// its parent: TracedInChild sends the raw bytes of this struct through a pipe and copies them back
// with memcpy. It must therefore stay trivially copyable. A std::string or a pointer to child
// memory added here would arrive as a meaningless address.
struct Outcome {
    // Starts at 0, a value that no row of the table holds. A case that is skipped because its
    // bench was not ready, or whose child failed, keeps this default and is reported as a changed
    // trace as well as by its own failure message.
    int Result = 0;
    // Copied from the tracer after the operation has returned. It covers that operation alone,
    // since Traced resets the tracer first; the traffic of the preceding program step is not part
    // of a Verify or Erase count.
    uint64_t Count = 0;
    // Taken from the tracer together with Count. In the comparison the two complement each other:
    // a differing count tells that accesses were added or dropped, while an equal count with
    // another digest tells that a value, an offset, a direction or the order changed.
    uint64_t Digest = 0;
    // Member by member comparison, written by the compiler. It lets the shard test compare two
    // whole vectors of outcomes when a device is traced a second time. A member added to the
    // struct joins the comparison without further work.
    bool operator==(const Outcome&) const = default;
};

// A clean program on the demo library.
void CleanProgram()
{
    // The reset has to come first. Whatever it does to Config, the assignment after it has the
    // last word on the library path, so the next library access goes to the demo devices. In the
    // other order a reset that touches the path would undo the setting.
    ResetProgramState();
    // Puts the demo library in force for all that follows, both for listing devices and for
    // applying an entry. Every path into the tests goes through here: DemoDevices, TraceCases, and
    // the start and end of a TraceBench.
    Config.LibraryPath = VELORA_DEMO_LIBRARY_DIR;
}

// Collects the entries of all four device kinds in a fixed order. The position of an entry in the
// result becomes the DeviceIndex of its cases, and the order of the cases settles ties when
// devices are dealt to shards. The list must therefore come out the same in each process that
// builds it.
std::vector<DeviceListEntry> DemoDevices()
{
    // Needed before the listing, since the path set here decides which library is listed. It also
    // removes what an earlier test in the same process may have left in the program state.
    CleanProgram();
    // One vector is passed to all four calls, which append to it, so entries of a later kind
    // follow those of an earlier one and none replaces another.
    std::vector<DeviceListEntry> entries;
    // The kinds are walked in a written-out order and not in the order of their numeric values.
    // Changing it renumbers the devices and reorders the output of PrintTable, but it does not
    // break the rows, which are found by name.
    for (int kind : {KindEprom, KindPld, KindMicro, KindProm})
        AppendDeviceList(kind, entries, 10000);
    // Closed before the entries are used: TraceCases and TraceBench apply them later, after this
    // function has returned. An entry must therefore hold what ApplyDeviceRecord needs without
    // relying on the library being left open by this function.
    CloseLibrary();
    return entries;
}

// Gives each bench the same image for the same buffer range, since the generator is made anew from
// a constant seed in each call. The range is read from Config at the moment of the call, so
// TraceBench calls this after the buffers exist and the device has been applied. Another seed or
// another way of drawing bytes would change the data written to the port, and with it the digests.
void FillRandomImage()
{
    // The C++ standard fixes the output sequence of mt19937_64 for a given seed, while the results
    // of distributions such as uniform_int_distribution are left to the implementation. That is
    // why the code below draws raw outputs and uses no distribution: the digests could otherwise
    // differ between standard libraries.
    std::mt19937_64 random(kImageSeed);
    // The generator is captured by reference, so its sequence runs on from one piece to the next.
    // How the range is cut into pieces then has no influence on the image, as long as the pieces
    // come in the same address order: two pieces of 4 bytes get outputs 1 to 4 and 5 to 8, just as
    // one piece of 8 would. A result other than 1 is recorded as a failure, but the function still
    // returns normally.
    EXPECT_EQ(ForEachBufferPiece(Config.BufferStart, Config.BufferEnd,
                                 [&random](uint8_t* bytes, uint32_t n) {
                                     // Each byte consumes a full 64-bit output and keeps only its
                                     // low 8 bits: an output of 0x1234567890ABCDEF stores 0xEF.
                                     // Using all eight bytes of an output would be quicker but
                                     // would yield a different image, and so different digests.
                                     for (uint32_t i = 0; i < n; ++i)
                                         bytes[i] = static_cast<uint8_t>(random());
                                     // Same answer for each piece, including an empty one, for
                                     // which the loop does nothing: filling memory has no way to
                                     // fail here. The overall outcome is judged by the return
                                     // value compared with 1 below.
                                     return true;
                                 }),
              1);
}

// Thin entry into the operation driver that hides the log line argument. TraceBench::Traced is its
// caller, and the returned value becomes Outcome::Result without any translation, so success and
// failure codes reach the table as the driver gives them.
int Run(int operation)
{
    // A fresh counter for each operation, so none takes over a line number from the operation
    // before it. It lives on this stack frame and its final value is dropped when the function
    // returns.
    LogLineNumber line = 0;
    // Synchronous as far as the trace is concerned: the caller takes the port away from the tracer
    // as soon as this returns, so accesses made later would go uncounted.
    return RunOperation(&line, operation);
}

// Exists for its place in the construction order. C++ builds base classes before members, so as a
// base of TraceBench it runs CleanProgram before window_, module_ and tracer_ are made. The latter
// two read Config.BasePort in their initialisers; a call in the body of the TraceBench constructor
// would come too late for them.
struct CleanStart {
    // Does the cleaning at the start only. The matching cleanup at the end is the last step of the
    // TraceBench destructor, since it has to follow the removal of the port and the release of the
    // buffers.
    CleanStart() { CleanProgram(); }
};

// A clean start for one device, steps 1 and 2 of the header: the device
// selected, a blank chip of it in the socket, the buffer filled with the image.
class TraceBench : private CleanStart {
public:
    // Each step relies on the one before: the port is installed, then the buffers are made, then
    // the device is applied, then its chip is inserted and the image is written. A step that fails
    // leaves ready false and skips the rest. The object still counts as constructed, so the
    // destructor runs and undoes the setup in that case too. Callers have to test ready before
    // they trace anything.
    explicit TraceBench(const DeviceListEntry& entry)
    {
        // From here on the program talks to the simulated module directly. The tracer is left out
        // on purpose: whatever the setup does on the port must not enter a digest. The installed
        // pointer refers to a member of this object, hence the removal in the destructor.
        InstallPort(&module_);
        // Comes before FillRandomImage, which writes into these buffers. The buffers are
        // program-wide and not members of the bench, one of the reasons why two benches must not
        // exist at the same time.
        if (InitBuffers() != 1) {
            // A non-fatal failure, because the fatal ASSERT macros of GoogleTest return from the
            // function with a value expression and cannot be used in a constructor. The ready flag
            // takes over the part of stopping the caller.
            ADD_FAILURE() << "no buffers";
        } else if (!ApplyDeviceRecord(entry)) {
            // Reached when the buffers exist but the record was refused. No chip is inserted and
            // no image is written, since both depend on the selected device. TraceCases has
            // already applied the same entry once, so a failure here hints at a difference in the
            // state around it and not in the entry alone.
            ADD_FAILURE() << "the entry does not apply";
        } else {
            // Chooses the chip from the global Device record, which the condition above has just
            // filled in; called earlier, it would insert a chip for the previous device or for
            // none. The expectation is non-fatal, so the bench becomes ready even when the count
            // differs from 1, and the operation then runs with what the socket holds while the
            // test is already marked as failed.
            EXPECT_EQ(sim::InsertChipsForDevice(module_, Device, 0), 1) << "no chip model for the device";
            // Placed after the device has been applied because the fill goes from
            // Config.BufferStart to Config.BufferEnd as they stand at this point. For a blank
            // check the image is not what the chip is compared with, but filling it for all cases
            // gives them the same start.
            FillRandomImage();
            // Set as the very last step of the one branch in which buffers, device and image are
            // all in place. Any new setup step that can fail belongs before this line.
            ready = true;
        }
    }
    // Undoes the global side of the bench. The body runs before the members are destroyed, so the
    // program lets go of the port while module_ and tracer_ still exist. This covers the early
    // exits of TraceDevice and a constructor that gave up halfway, as well as the normal end.
    ~TraceBench()
    {
        // First, so that neither the release of the buffers nor the reset below reaches the port
        // of a module that is about to disappear. Without it the program would keep a pointer into
        // a destroyed object once the members are gone.
        InstallPort(nullptr);
        // Pairs with InitBuffers in the constructor and is called even when that call did not
        // return 1, because the destructor does not look at ready.
        FreeBuffers();
        // Leaves no selected device and no changed setting behind for what runs next in this
        // process, be it another case, the repeat run of the same device or another test. The
        // repeat check in the shard test depends on nothing being carried over.
        CleanProgram();
    }

    // Step 4: the operation with the tracer between the driver and the module.
    Outcome Traced(int operation)
    {
        // Filled in after the run. The function adds no expectation of its own, so a result of -1
        // is an ordinary outcome here; the shard test judges it against the row.
        Outcome outcome;
        // Makes the count and the digest cover this operation alone. It matters most in a forked
        // child, whose copy of the tracer still holds the totals of the program step that the
        // parent has traced with the same bench.
        tracer_.Reset();
        // Puts the tracer in the path just before the operation. It was built around module_, so
        // the accesses still end at the same simulated hardware, and the chip in the socket sees
        // the same traffic as without tracing.
        InstallPort(&tracer_);
        // The operation runs against the state the bench is in: a blank chip for the first call, a
        // programmed one once the program step has gone before. Calling Traced twice on one bench
        // is therefore not the same as tracing one case twice, which takes two benches.
        outcome.Result = Run(operation);
        // Ends the measured stretch. Accesses that happen after this line, for example while the
        // bench is being taken down, go straight to the module and leave the totals as they are.
        InstallPort(&module_);
        // Read after the port has been switched back. The tracer keeps its totals until the next
        // Reset, so the order of these reads and the switch does not alter the numbers.
        outcome.Count = tracer_.Count();
        outcome.Digest = tracer_.Digest();
        return outcome;
    }

    // What the socket saw that it must never see, "" when nothing.
    std::string Hazards()
    {
        // Returns text and not a flag, so that a comparison with "" prints the description when it
        // fails, and so that a child process can send it through a pipe. Nothing in the bench
        // clears the socket's list between operations: callers check it after the program step,
        // before later operations are judged, so that a hazard shows up with the step that caused
        // it.
        return module_.Socket().Hazards().empty() ? std::string() : module_.Socket().DescribeHazards();
    }

    // Public because TraceDevice has to ask before it traces. It starts false and turns true in
    // one place, at the end of a complete setup. A case whose bench is not ready keeps its zero
    // Outcome.
    bool ready = false;

private:
    // Not referred to by any function of the bench; holding it here makes it exist for as long as
    // operations can run. As the first member it is constructed before the module and the tracer
    // and destroyed after them.
    test::FakeWindow window_;
    // Built from the base port of the clean configuration, which the CleanStart base has set up by
    // now. Its address is installed as the program's port, so the bench must stay where it is: a
    // copy or a move would leave the program with the address of the old object.
    sim::SimModule module_{static_cast<uint16_t>(Config.BasePort)};
    // Must be declared after module_, since members are initialised in declaration order and this
    // one is given the module. Both get the same base port, so the offsets the tracer digests
    // count from the address the module answers at, and the digests do not hang on an absolute
    // port address by accident of two different bases.
    test::TracingPort tracer_{module_, static_cast<uint16_t>(Config.BasePort)};
};

// An operation on the programmed chip, traced in a child process forked from
// the bench: the parent's bench stays as the program step left it, for the next
// one. The child reports the outcome and the socket's hazards through a pipe.
Outcome TracedInChild(TraceBench& bench, int operation, std::string& hazards)
{
    // Serves both processes. In the parent it is what a failed pipe or fork returns, still all
    // zero, so the case also fails its comparison with the table. After the fork the child writes
    // to its own copy, which the parent cannot see, and that is why the bytes have to travel
    // through the pipe.
    Outcome outcome;
    // Index 0 is the read end and index 1 the write end, as pipe fills them in. After the fork
    // each process holds both ends and has to close the one it does not use.
    int channel[2];
    // Made before the fork, so that the child inherits the descriptors. On failure there is
    // nothing to close and the function returns at once, leaving hazards as the caller passed it.
    if (pipe(channel) != 0) {
        // errno names the reason, such as too many open descriptors in the process. The failure is
        // non-fatal, so the remaining operations of the device are still tried.
        ADD_FAILURE() << "no pipe: " << std::strerror(errno);
        return outcome;
    }
    // Output that is still buffered would be copied into the child along with the rest of its
    // memory. If anything then flushed the buffers there, the same text would appear twice.
    // Emptying them first leaves the child nothing old to print.
    std::cout.flush();
    // With a null argument, fflush writes out all open output streams of the C library, so stdout
    // and any open file are covered in one call. The line before it takes care of the C++ stream.
    std::fflush(nullptr);
    // The child continues with a copy of the whole address space: bench, buffers, simulated chip,
    // and the global Config, Device and Log. Pointers such as the installed port stay valid there,
    // because the copy lies at the same addresses. What the child erases or secures is its own
    // copy, so the parent's chip stays programmed for the next call. Only the thread that calls
    // fork exists in the child, so the operation must not depend on a helper thread started
    // earlier.
    const pid_t child = fork();
    // No child exists in this case, so both ends of the pipe are still in this process alone and
    // are closed here. Without that, each failed attempt would use up two descriptors.
    if (child < 0) {
        // Recorded as a failure of the current case, whose name the caller has put into the scoped
        // trace. The zero Outcome that follows then fails its row as well.
        ADD_FAILURE() << "no fork: " << std::strerror(errno);
        close(channel[0]);
        close(channel[1]);
        return outcome;
    }
    // From here to the _exit below only the child is running, and it must not return: going back
    // into TraceDevice would have two processes carry on with the same test run. GoogleTest
    // failures recorded here stay in the child's memory, so whatever the parent has to judge must
    // be written to the pipe.
    if (child == 0) {
        // The child only writes. With its copy of the read end closed, the parent holds the last
        // one, so if the parent should end early the write fails or raises SIGPIPE; otherwise a
        // full pipe could leave the child waiting for itself.
        close(channel[0]);
        // Starts with the chip programmed and the image loaded, as the parent's program step left
        // them. Traced resets the copied tracer, so the totals are those of this operation only.
        outcome = bench.Traced(operation);
        // Asked for after the operation, so that it includes what the operation did to the socket.
        // The text is checked by the parent, since a failed expectation in this process would go
        // unnoticed.
        const std::string text = bench.Hazards();
        // The message is the bytes of the Outcome followed by the hazard text. Sending raw memory
        // is fine here because parent and child are the same program with the same layout. With a
        // 4-byte int the struct usually takes 24 bytes (4, then 4 of padding, then 8 and 8), so a
        // run without hazards sends exactly 24.
        std::string message(reinterpret_cast<const char*>(&outcome), sizeof outcome);
        // Appended without a length or an end mark. The fixed size of the first part tells the
        // parent where the text begins, and the closing of the pipe tells it where the text ends.
        message += text;
        // A single write may accept fewer bytes than it is offered, for instance when the pipe is
        // nearly full. The loop goes on behind the accepted part: of 100 bytes with 60 taken, done
        // becomes 60 and the next call offers the remaining 40.
        for (size_t done = 0; done < message.size();) {
            // Blocks while the pipe is full, until the parent has read some of it. That is
            // harmless because the parent reads to the end before it waits for the child.
            const ssize_t n = write(channel[1], message.data() + done, message.size() - done);
            // Any error, and also a write of nothing, ends the child with exit code 2. The parent
            // takes a non-zero code as a failed case, even if the bytes received so far would have
            // been enough for an Outcome.
            if (n <= 0)
                _exit(2);
            // The cast is sound because n is positive here. done can reach message.size() but not
            // pass it, as each call offers no more than what is left.
            done += static_cast<size_t>(n);
        }
        // No destructors, exit handlers or leak check: the parent goes on with
        // everything the child holds.
        _exit(0);
    }
    // Required for the loop below to end. A read reports the end of the data only when no process
    // has the write end open, and the parent's own copy counts too: left open, it would keep the
    // parent waiting forever after the child has gone.
    close(channel[1]);
    // Grows with what arrives. Its length is not known beforehand, since the hazard text can have
    // any length, and it is compared with the size of an Outcome before anything is taken from it.
    std::string message;
    // Size of one read, not a limit for the message. Longer messages take more turns of the loop,
    // and a read may also return less than a full chunk at any time.
    char chunk[4096];
    // Reads up to the end of the data, which is a return value of 0. This has to happen before
    // waitpid: a pipe holds a limited amount, so with a long message the child would block in
    // write while the parent waited for it to exit, and neither would go on.
    for (ssize_t n; (n = read(channel[0], chunk, sizeof chunk)) != 0;) {
        // A signal can interrupt a read before any data has arrived. That is no error of the pipe,
        // so the same read is tried again and nothing has been lost.
        if (n < 0 && errno == EINTR)
            continue;
        // A real read error ends the loop with what has been received. If that is less than an
        // Outcome, the size check below turns it into a failure.
        if (n < 0)
            break;
        // The length is given explicitly because the bytes of an Outcome contain zeros: a Result
        // of 1 alone has three of them in a 4-byte int. Appending the chunk as a C string would
        // stop at the first zero.
        message.append(chunk, static_cast<size_t>(n));
    }
    // Done before the wait. A child that is still writing after a read error then gets an error or
    // a signal instead of blocking on a pipe that nobody empties, so the wait below can finish.
    close(channel[0]);
    // Receives the encoded exit state. It is set by waitpid and may only be taken apart with the W
    // macros, since exit code and signal number share the one integer.
    int status = 0;
    // Besides giving the status, this removes the finished child from the process table. One child
    // is made per case on a programmed chip, so without it they would pile up as zombies over a
    // shard.
    waitpid(child, &status, 0);
    // Three conditions for a usable message: the child exited by itself and was not ended by a
    // signal, its exit code is 0, and at least a whole Outcome has arrived. The order counts,
    // because WEXITSTATUS has a meaning only once WIFEXITED is true. A crash inside the traced
    // operation therefore fails this case and leaves the parent free to go on with the next.
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0 || message.size() < sizeof outcome) {
        // Prints the raw status and not the exit code. On Linux the exit code sits in the second
        // byte, so the child's _exit(2) shows as 512, while a small number such as 11 is the
        // signal that ended it.
        ADD_FAILURE() << "the traced operation did not finish (status " << status << ")";
        // Returns a new zero Outcome, so no partly received data can reach the comparison. hazards
        // is left untouched, which means empty in the way TraceDevice calls this.
        return Outcome{};
    }
    // memcpy puts the bytes into a real Outcome. Reading them through a cast pointer into the
    // string would break the aliasing rules and might be misaligned. The size check above
    // guarantees that enough bytes are there.
    std::memcpy(&outcome, message.data(), sizeof outcome);
    // Everything behind the Outcome is text. When the message is exactly as long as the struct,
    // substr starts at the end of the string, which is allowed and yields an empty string, the
    // value that stands for no hazard.
    hazards = message.substr(sizeof outcome);
    return outcome;
}

// Names one case and carries what it takes to run it again at any time: the entry for a new bench
// and the operation to trace. TraceCases is the only maker. The cases of one device lie next to
// each other in its list, and both TraceDevice and ShardOfEachDevice rely on that.
struct TraceCaseId {
    // Stored by value in each case, so the list does not depend on the vector that DemoDevices
    // returned, which is gone once TraceCases ends. The cases of one device hold the same entry,
    // so TraceDevice may take it from the first of them.
    DeviceListEntry Entry;
    // Cases of one device have the same number.
    size_t DeviceIndex;
    // An owned copy of the name in the global Device record. That record changes with the next
    // device that is applied, long before the name is used for the lookup, the failure message and
    // the printed row.
    std::string Manufacturer;
    // Owned for the same reason. RowOf hands out pointers into these two strings, so a case must
    // stay in place and unchanged while a row made from it is in use.
    std::string Device;
    // Points into kOperations, which lasts for the whole program, so nobody frees it. TraceCases
    // sets it to the address of an array element, which is why the users follow it without a null
    // check.
    const TracedOperation* Operation;
};

// Every demo device's offered operations, in library and kOperations order.
std::vector<TraceCaseId> TraceCases()
{
    // Grows in two nested loops, devices outside and operations inside. That order is what makes
    // the cases of a device contiguous.
    std::vector<TraceCaseId> cases;
    // The complete list is fetched before the loop starts, because the loop resets the program
    // state for each device and DemoDevices does so too.
    const std::vector<DeviceListEntry> devices = DemoDevices();
    // The index d becomes the DeviceIndex. A device that is skipped or offers nothing leaves a gap
    // in the numbers. That does no harm, since the numbers are only compared for equality with
    // those of neighbouring cases.
    for (size_t d = 0; d < devices.size(); ++d) {
        // Gives each device the same starting state, so that a setting left by the previous one
        // cannot influence which operations this one is found to offer.
        CleanProgram();
        // Fills the global Device record that the lines below read. Buffers and a port are not set
        // up here, since the loop only asks what a device offers and runs no operation.
        if (!ApplyDeviceRecord(devices[d])) {
            // Non-fatal, so the other devices are still listed. The device drops out of the cases,
            // and if it has rows in the table, the test that looks for unused rows names them too.
            ADD_FAILURE() << "a demo entry does not apply";
            continue;
        }
        // Looks up the family's row by the number in the device record. The row tells which
        // operations have a real entry, as against the AlgNotSupported and AlgReadNotSupported
        // placeholders that kOperations compares with.
        const AlgorithmEntry* row = FindAlgorithm(Device.AlgorithmNumber);
        // A device whose algorithm number has no row gets no case and causes no failure at this
        // point. It becomes visible only if kTraceRows still has rows for it.
        if (!row)
            continue;
        // Adds a case when the device's mask and the family's row both allow the operation.
        // MOTOROLA EEM142 ends up with just Program and Erase, while AMD PALCE16V8 gets all six.
        // Trying the operations in the order of kOperations also fixes the order in which
        // PrintTable writes the rows.
        for (const TracedOperation& operation : kOperations)
            if ((Device.OperationMask & operation.MaskBit) != 0 && operation.Offered(*row))
                cases.push_back({devices[d], d, Device.ManufacturerName, Device.DeviceName, &operation});
    }
    // Deselects the last device of the list. The callers go on to run benches or other tests, and
    // none of them should find a device applied by this enumeration.
    CleanProgram();
    // The strings and entries are owned by the returned vector. Callers keep it alive for as long
    // as they use rows made by RowOf.
    return cases;
}

// One device's cases (`cases[first]` up to the next device), steps 1 to 4 of
// the header. A case on a blank chip starts clean. The program step runs once,
// traced; each operation on the programmed chip then runs in a child process
// forked from it, so that every one starts from the chip as the program step
// left it, as after a program step of its own.
std::vector<Outcome> TraceDevice(const std::vector<TraceCaseId>& cases, size_t first)
{
    // The range is half open, from first up to but not including end. first must be the index of a
    // device's first case; started in the middle, the function would miss the cases before it and
    // return a shorter vector.
    size_t end = first;
    // Stops at the first case with another DeviceIndex or at the end of the list. With first = 4
    // and cases 4 to 8 of one device, end becomes 9 and the result has 5 outcomes. The bounds test
    // comes first so that cases[end] is not read past the list.
    while (end < cases.size() && cases[end].DeviceIndex == cases[first].DeviceIndex)
        ++end;
    // One slot per case, all zero to begin with, so that outcomes[k] belongs to cases[first + k]
    // no matter in which order the slots get filled. A case that cannot run keeps its zero slot
    // and does not shift the others.
    std::vector<Outcome> outcomes(end - first);
    // end is used as the mark for no program case, being an index that no case of this device can
    // have.
    size_t program = end;
    // Becomes true as soon as one case needs a programmed chip. Together with program it decides
    // after the loop whether the costly program step is needed at all.
    bool onProgrammedChip = false;
    // First pass over the device: it runs the cases that want a blank chip and only takes notes
    // about the others. As kOperations stands, BlankCheck is the one operation that gets run in
    // this loop.
    for (size_t i = first; i < end; ++i) {
        // Followed through the pointer once per turn. The four things asked of it below are its
        // code, its name and whether it needs a programmed chip.
        const TracedOperation& operation = *cases[i].Operation;
        // Remembers where the traced program step has to store its outcome. It is run after the
        // loop, because the bench it uses must stay alive for the operations that build on it.
        if (operation.Code == OpProgram)
            program = i;
        // Collected before the continue below, which skips precisely the cases that set this flag.
        onProgrammedChip = onProgrammedChip || operation.OnProgrammedChip;
        // Leaves the program case and the cases on a programmed chip to the second half of the
        // function. Adding an operation with OnProgrammedChip false to kOperations gives it a
        // clean bench of its own here with no further change.
        if (operation.OnProgrammedChip || operation.Code == OpProgram)
            continue;
        // Adds the operation's name to each failure message until the end of this turn, including
        // those raised inside the TraceBench constructor. The device name is added by the shard
        // test one level up.
        SCOPED_TRACE(operation.Name);
        // A new bench per case, destroyed at the end of the turn. Port, buffers and configuration
        // are global, so two benches must not overlap: the destructor of one would pull the port
        // away from the other. The shared bench further down is for this reason created only after
        // the loop.
        TraceBench bench(cases[i].Entry);
        // Without a complete setup the operation is not started, as it would meet missing buffers
        // or the wrong device. The constructor has already recorded the failure.
        if (bench.ready)
            outcomes[i - first] = bench.Traced(operation.Code);
        // Checked whether or not the operation ran. Comparing with the empty string makes
        // GoogleTest print the description of the hazard in the failure.
        EXPECT_EQ(bench.Hazards(), "");
    }
    // Skips programming when no case asks for it, neither Program itself nor an operation that
    // builds on it. A device that offers nothing but a blank check ends here. Program is by far
    // the longest step for many devices, 99741695 accesses for Am27128 against 447522 for its
    // blank check.
    if (program == end && !onProgrammedChip)
        return outcomes;
    // The one bench that the program step and all later operations share. It stays alive until the
    // function returns, so the forked children all copy the same programmed chip from it.
    TraceBench bench(cases[first].Entry);
    // All slots that depend on this bench stay zero, and the blank-chip outcomes already measured
    // are returned with them.
    if (!bench.ready)
        return outcomes;
    {
        // The surrounding braces end this scoped trace before the second loop, so the later
        // operations are reported under their own names and not under Program as well.
        SCOPED_TRACE("Program");
        // Traced even if the device has no Program case, because Verify, Read, Erase and Secure
        // need the programmed chip in any event. The outcome is then simply not stored. A result
        // of -1 does not end the function either: EEEPLD6 has -1 pinned for Program and still has
        // rows for the operations after it.
        const Outcome programmed = bench.Traced(OpProgram);
        // Stores the outcome only when a Program case exists. Otherwise program still equals end,
        // and the index would lie one past the last slot.
        if (program != end)
            outcomes[program - first] = programmed;
        // Judged right after the program step. The children copy the socket as it is now, so this
        // is the point where a hazard can be told apart from those of the operations that follow.
        EXPECT_EQ(bench.Hazards(), "");
    }
    // Program was the only case left, so there is nothing to fork for. It also skips the check of
    // the log below, which matters just to operations that start from a programmed chip.
    if (!onProgrammedChip)
        return outcomes;
    // The program step must succeed; whether the random image then verifies is
    // the Verify case's to record (a device whose map constrains some fuses
    // cannot verify every image).
    EXPECT_NE(std::find(Log.Lines.begin(), Log.Lines.end(), "Program ok!"), Log.Lines.end())
        << "programming the chip first failed";
    // Second pass, this time for the operations on the programmed chip. Each works on a copy of
    // the same state, so their order has no influence: an Erase does not leave a blank chip for
    // the Secure that follows it in the list, and a secured chip is not seen by any other case.
    for (size_t i = first; i < end; ++i) {
        // The same list of cases is walked again instead of a stored selection, so the slot of an
        // outcome is still its distance from first.
        const TracedOperation& operation = *cases[i].Operation;
        if (!operation.OnProgrammedChip)
            continue;
        // Covers failures raised in the parent, such as a child that did not finish, and the
        // hazard comparison at the end of the turn.
        SCOPED_TRACE(operation.Name);
        // New and empty for each case. TracedInChild fills it only on success, so a failed child
        // gives one clear message and no second one about hazards.
        std::string hazards;
        // The bench is passed by reference but is not changed by the operation, which runs in the
        // child's copy of it. The slot is written here in the parent from the bytes the child has
        // sent.
        outcomes[i - first] = TracedInChild(bench, operation.Code, hazards);
        // The comparison takes place in the parent because a failure recorded in the child would
        // be lost when that process ends.
        EXPECT_EQ(hazards, "");
    }
    // The shared bench is destroyed on return, which frees the global port and buffers for the
    // next device or for the repeat run.
    return outcomes;
}

// The row of a case: the first unused row that names its device and operation.
const TraceRow* FindRow(const TraceCaseId& c, std::vector<bool>& rowUsed)
{
    // A linear search from the top for each case. rowUsed must have one element per row and
    // belongs to one pass over all cases: once a row is claimed it is not given out again, so a
    // second pass needs a fresh vector.
    for (size_t i = 0; i < std::size(kTraceRows); ++i) {
        // A reference to the table element itself, so that the address returned below points into
        // kTraceRows and not to a copy on the stack.
        const TraceRow& r = kTraceRows[i];
        // All three names must agree in content. The strings of the case are compared through
        // std::string, the two C strings of the operation with strcmp, since comparing those
        // pointers would only compare addresses. Skipping used rows means that a duplicate is left
        // over as unused, unless a second device with the same names claims it.
        if (!rowUsed[i] && c.Manufacturer == r.Manufacturer && c.Device == r.Device &&
            std::strcmp(c.Operation->Name, r.Operation) == 0) {
            // Claims the row for this case. EveryRowHasItsDemoDeviceAndOperation later reads these
            // marks to find rows that nobody claimed.
            rowUsed[i] = true;
            // Valid for the whole program, since the table has static storage. The shard test can
            // therefore keep these pointers in a vector.
            return &r;
        }
    }
    // No row for this case. This is no failure yet: the shard test reports it with a row to add,
    // ShardOfEachDevice counts the case as one access, and the test for unused rows ignores it.
    return nullptr;
}

// Brings a measured outcome into the shape of a table row for comparison and printing. The case is
// taken by reference and its strings are borrowed, so it must not be a temporary if the row is
// kept beyond the statement.
TraceRow RowOf(const TraceCaseId& c, const Outcome& outcome)
{
    // The values follow the order of the members of TraceRow. Result, Count and Digest are all
    // numbers, so exchanging two members of the struct could compile and still give wrong rows
    // here and in the table.
    return {c.Manufacturer.c_str(), c.Device.c_str(), c.Operation->Name, outcome.Result, outcome.Count, outcome.Digest};
}

// The devices are many and some are slow on the simulator, so they run in
// shards that CTest runs in parallel. A device's cost is the port accesses of
// its cases as their rows record them; the devices are dealt out heaviest
// first, each to the shard with the least cost so far, so that the shards take
// about equally long. Every shard computes the same deal; a case without a row
// counts as one access.
constexpr int kShards = 48;

// The shard of each device, by the index of its first case.
std::vector<int> ShardOfEachDevice(const std::vector<TraceCaseId>& cases)
{
    // A set of marks for this function alone. The shard test starts its own lookup with another
    // one, because the rows claimed here would no longer be available to it.
    std::vector<bool> rowUsed(std::size(kTraceRows), false);
    // As long as the list of cases, but used only at the index of each device's first case. The
    // other elements stay 0 and are not read.
    std::vector<uint64_t> cost(cases.size(), 0);
    // Holds the index of the first case of each device, in library order. These indices stand for
    // the devices from here on.
    std::vector<size_t> firsts;
    // Adds the cost of each case to the device it belongs to. The first turn always opens a
    // device, so firsts is not empty when its last element is used.
    for (size_t i = 0; i < cases.size(); ++i) {
        // A change of DeviceIndex between neighbours marks a new device. The test for i == 0 comes
        // first and keeps cases[i - 1] from being read before the start of the list.
        if (i == 0 || cases[i].DeviceIndex != cases[i - 1].DeviceIndex)
            firsts.push_back(i);
        // Asked for every case in list order, just as the shard test does, so both assign the rows
        // of equally named devices in the same way.
        const TraceRow* row = FindRow(cases[i], rowUsed);
        // firsts.back() is the current device. For Am27128 this adds 447522 + 99741695 + 306051 +
        // 306051 = 100801319 accesses. The lower bound of 1 covers a row with a count of 0, such
        // as one typed in as a placeholder, so each device adds something to the load of its
        // shard.
        cost[firsts.back()] += row ? std::max<uint64_t>(row->Count, 1) : 1;
    }
    // A copy, to be reordered by weight. The entries are still indices into cases and cost.
    std::vector<size_t> order = firsts;
    // Largest cost first: LDR137 with 151238975 accesses comes before Am27128 with 100801319. The
    // sort has to be stable because devices of equal cost then keep their library order. std::sort
    // may place equals in any order, and since the shards work out the deal separately, a
    // difference could leave a device out or run it twice.
    std::stable_sort(order.begin(), order.end(), [&cost](size_t a, size_t b) { return cost[a] > cost[b]; });
    // Sum of the costs given to each shard so far, all starting at 0.
    std::vector<uint64_t> load(kShards, 0);
    // Stays -1 at the indices that are not a device's first case. Shard numbers start at 0, so the
    // comparison in the test skips those indices and takes up a device once, at its first case.
    std::vector<int> shard(cases.size(), -1);
    // Hands out one device per turn. With costs 9, 7, 4 and 3 and two shards: 9 goes to shard 0, 7
    // to shard 1, 4 to shard 1 (now 11), and 3 to shard 0 (now 12). Giving out the large ones
    // first leaves the small ones to even out the loads.
    for (const size_t i : order) {
        // min_element returns the first of several equal minimums, so a tie goes to the lowest
        // shard number. At the start, when all loads are 0, the first 48 devices therefore go to
        // shards 0, 1, 2 and so on.
        const auto least = std::min_element(load.begin(), load.end());
        // The distance from the beginning of load is the shard number. The vector keeps its size,
        // so the iterator stays valid and is used again to add the cost.
        shard[i] = static_cast<int>(least - load.begin());
        *least += cost[i];
    }
    // Same input, same deal: the function depends on the cases and the table and on nothing
    // random, so the separate shard runs agree on who takes which device without talking to each
    // other.
    return shard;
}

#ifdef __SANITIZE_ADDRESS__
// Chosen when the address sanitizer is on, for which GCC defines the tested macro. Each device is
// then traced once and compared with its row, without the second run.
constexpr bool kRepeatEachDevice = false;
#else
// The second run starts from a new bench in the same process, so it brings out results that depend
// on something the first one left behind or on uninitialised memory. A comparison with the table
// alone could pass by luck on the first run.
constexpr bool kRepeatEachDevice = true;
#endif

// The parameter is the shard number. The fixture has no state of its own; each bench is made and
// destroyed inside the test body, so a shard can run in a process by itself or after another one
// in the same process.
class OperationTraceShard : public ::testing::TestWithParam<int> {};

// Traces the devices of one shard and compares them with the table. Failures inside the loop are
// non-fatal, so one run shows all changed rows of the shard, each printed so that it can be
// pasted. A deliberate change to a module can thus be taken over row by row.
TEST_P(OperationTraceShard, CasesKeepTheirPortTrace)
{
    // Each shard lists all cases and not just its own, as the deal and the claiming of rows both
    // need the full list. Nothing is traced for this, so the repeated work is small beside the
    // operations.
    const std::vector<TraceCaseId> cases = TraceCases();
    // Stops the test here, since with no cases the loops below would do nothing and the shard
    // would pass without having checked anything. A wrong library path could lead to that.
    ASSERT_FALSE(cases.empty()) << "the demo library offers no operation";
    // Indexed like cases. The value at a device's first case is its shard, and all other elements
    // are -1.
    const std::vector<int> shardOf = ShardOfEachDevice(cases);
    // Fresh marks, separate from those ShardOfEachDevice has used up. With the same vector, every
    // lookup below would find its row already taken.
    std::vector<bool> rowUsed(std::size(kTraceRows), false);
    // The row for each case, or null if there is none. It is filled for the whole list before the
    // first device is traced, so what a case is compared with does not depend on the shard that
    // runs it.
    std::vector<const TraceRow*> expected(cases.size());
    // Every case claims its row, so that a duplicate row is not taken for a
    // later case's.
    for (size_t i = 0; i < cases.size(); ++i)
        expected[i] = FindRow(cases[i], rowUsed);
    // Steps through all cases one by one. It need not jump from device to device, since the
    // indices between have shard -1 and are passed over by the test below.
    for (size_t first = 0; first < cases.size(); ++first) {
        // GetParam is between 0 and 47, so -1 matches no shard, and each device is taken by
        // exactly one.
        if (shardOf[first] != GetParam())
            continue;
        // Failure messages from here on name the device. TraceDevice adds the operation, so a
        // message reads with both, even when it comes from a bench that could not be set up.
        SCOPED_TRACE(cases[first].Manufacturer + " " + cases[first].Device);
        // These are the outcomes compared with the table. The repeat run below is compared with
        // them and not with the rows.
        const std::vector<Outcome> outcomes = TraceDevice(cases, first);
        // An ordinary if on a constant, so the block is compiled in both configurations and cannot
        // fall behind unnoticed in the one that does not run it.
        if (kRepeatEachDevice) {
            // A failure here points to a run that does not repeat itself and not to a changed
            // module. It should be dealt with before any row is replaced, as the numbers of an
            // unstable run are not worth pinning. The vectors are compared as a whole, so the
            // message does not single out the operation.
            EXPECT_EQ(TraceDevice(cases, first), outcomes) << "the same device traced twice differs";
        }
        // outcomes has one element per case of the device, so first + k stays inside cases and
        // inside expected.
        for (size_t k = 0; k < outcomes.size(); ++k) {
            // Kept as a reference for good reason: the row made from it borrows its strings, and
            // cases outlives both.
            const TraceCaseId& c = cases[first + k];
            // Built for each case, matching or not, because it is cheap. The text is formatted
            // only when a failure is reported.
            const TraceRow actual = RowOf(c, outcomes[k]);
            // The row this case claimed before the tracing began, not the result of a new search.
            const TraceRow* row = expected[first + k];
            // A device newly added to the library, or an operation it newly offers, comes through
            // here. The test fails until the row is added, so new cases cannot go unpinned.
            if (!row) {
                // The printed row can be pasted into the table as it is, below the rows of the
                // same device. The message is still a failure, so its numbers should be looked at
                // first: a case that did not finish appears with result 0 and 0 accesses.
                ADD_FAILURE() << c.Operation->Name << ": kTraceRows has no row for this device and operation; add:\n"
                              << FormatRow(actual);
            } else if (row->Result != actual.Result || row->Count != actual.Count || row->Digest != actual.Digest) {
                // Shows the old and the new row below each other. If the counts differ, accesses
                // were added or removed; if only the digests differ, the same number of accesses
                // went to other offsets, carried other values or came in another order. The names
                // need no comparison, since the row was found by them.
                ADD_FAILURE() << c.Operation->Name << ": the port trace changed\n  row:\n"
                              << FormatRow(*row) << "\n  now:\n"
                              << FormatRow(actual);
            }
        }
    }
}

// Range excludes its upper end, so the shard numbers run from 0 to 47. Each becomes a test with a
// name of its own, which is what allows CTest to start them side by side. As the count comes from
// kShards, the deal and the tests cannot drift apart.
INSTANTIATE_TEST_SUITE_P(Shards, OperationTraceShard, ::testing::Range(0, kShards));

// Counterpart of the shard test: that one finds cases without a row, this one finds rows without a
// case. No operation runs here, so it is quick, and it needs no shards because it looks at names
// only.
TEST(OperationTrace, EveryRowHasItsDemoDeviceAndOperation)
{
    // Starts with all rows unclaimed. After the loop, the rows still false are those no case has
    // asked for.
    std::vector<bool> rowUsed(std::size(kTraceRows), false);
    // The pointer FindRow returns is dropped, since only the marks are of interest. The list is a
    // temporary, but the range-based for keeps it alive until the loop ends, so c stays valid. A
    // case without a row changes nothing here.
    for (const TraceCaseId& c : TraceCases())
        FindRow(c, rowUsed);
    // Reports each leftover row and goes on, so a renamed device shows all its stale rows at once.
    // A duplicate appears too: the first copy is claimed by the case and the second is left over.
    for (size_t i = 0; i < std::size(kTraceRows); ++i)
        EXPECT_TRUE(rowUsed[i]) << "a row with no demo device and operation (or a duplicate); remove:\n"
                                << FormatRow(kTraceRows[i]);
}

// VELORA_TRACE_PRINT=1: runs every case once and prints the table of actual rows.
TEST(OperationTrace, PrintTable)
{
    // Returns null when the variable is not set, so the pointer has to be tested before it is
    // compared.
    const char* print = std::getenv("VELORA_TRACE_PRINT");
    // Any value other than exactly "1" counts as off, including an empty one. Tracing all devices
    // in one process takes long, so the test runs only on request; GTEST_SKIP leaves the function
    // and marks the test as skipped, not as passed.
    if (!print || std::strcmp(print, "1") != 0)
        GTEST_SKIP() << "set VELORA_TRACE_PRINT=1 to print the table";
    // All cases in order and without shards, because the output is to be one complete table. A row
    // that is missing or out of date in kTraceRows plays no part, as the table is not consulted
    // here.
    const std::vector<TraceCaseId> cases = TraceCases();
    // Collected first and printed in one piece at the end, so that messages about failures during
    // the tracing do not land between the rows.
    std::string table;
    // The header has no increment: first is advanced in the inner loop, once per outcome.
    // TraceDevice returns at least one outcome because the range of a device includes its first
    // case, so the loop moves on each time and ends exactly at cases.size().
    for (size_t first = 0; first < cases.size();) {
        // Called while first still points to the device's first case. Its expectations apply here
        // as well, so hazards or a failed child make this test fail. The affected rows then hold
        // values from a broken run, possibly zeros, and should not be put into the table.
        const std::vector<Outcome> outcomes = TraceDevice(cases, first);
        // Outcomes come in the order of the cases, so each takes the next case. The increment
        // yields the old index for the row and leaves first at the beginning of the following
        // device after the last outcome. RowOf borrows strings from cases, which stays alive
        // beyond this.
        for (const Outcome& outcome : outcomes)
            table += FormatRow(RowOf(cases[first++], outcome)) + "\n";
    }
    std::cout << "// clang-format off\nconstexpr TraceRow kTraceRows[] = {\n" << table << "};\n// clang-format on\n";
}

} // namespace
} // namespace velora
