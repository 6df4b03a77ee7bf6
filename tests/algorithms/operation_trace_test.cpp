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
    {"AMD",               "Am27128",                   "BlankCheck",  1,    447342, 0x09E566D72FA37C1Aull},
    {"AMD",               "Am27128",                   "Program",     1,  99740824, 0xD74E46340DCB5FDEull},
    {"AMD",               "Am27128",                   "Verify",      1,    305877, 0x49DE5CAC088D53D0ull},
    {"AMD",               "Am27128",                   "Read",        1,    305877, 0x49DE5CAC088D53D0ull},
    {"AMD",               "AM27C256",                  "BlankCheck",  1,    529267, 0xDFF09825182C4906ull},
    {"AMD",               "AM27C256",                  "Program",     1,   5447497, 0x3B2B7CC73D7DDA18ull},
    {"AMD",               "AM27C256",                  "Verify",      1,    387802, 0x46BD6B49C20900F0ull},
    {"AMD",               "AM27C256",                  "Read",        1,    387802, 0x46BD6B49C20900F0ull},
    {"SGS-THOMSON",       "M27C4001",                  "BlankCheck",  1,   2986888, 0xE426B8919203D52Bull},
    {"SGS-THOMSON",       "M27C4001",                  "Program",     1,  75480931, 0x020E8B0C905FB99Full},
    {"SGS-THOMSON",       "M27C4001",                  "Verify",      1,   2845423, 0x06EB30C64ACE1AE5ull},
    {"SGS-THOMSON",       "M27C4001",                  "Read",        1,   2845423, 0x06EB30C64ACE1AE5ull},
    {"WINBOND",           "W27C512",                   "BlankCheck",  1,    693084, 0xC895E282F4D7683Aull},
    {"WINBOND",           "W27C512",                   "Program",     1,  11682242, 0xBEBBEB9D6FE6028Bull},
    {"WINBOND",           "W27C512",                   "Verify",      1,    551619, 0x88EC19423B35F958ull},
    {"WINBOND",           "W27C512",                   "Read",        1,    551619, 0x88EC19423B35F958ull},
    {"WINBOND",           "W27C512",                   "Erase",       1,   1047734, 0x2109CFEC4F89F2C3ull},
    {"AMD",               "AM27C1024",                 "BlankCheck",  1,    930804, 0xD867679E119B8FA2ull},
    {"AMD",               "AM27C1024",                 "Program",     1,  11058926, 0x1D75452E47503568ull},
    {"AMD",               "AM27C1024",                 "Verify",      1,    789335, 0x99E0BD3F77FF6E08ull},
    {"AMD",               "AM27C1024",                 "Read",        1,    789335, 0x99E0BD3F77FF6E08ull},
    {"CYPRESS",           "CY7C291A",                  "BlankCheck",  1,    404342, 0x10DAE7BAF3FC9033ull},
    {"CYPRESS",           "CY7C291A",                  "Program",     1,   1127754, 0xAF1D76B86DB7AE20ull},
    {"CYPRESS",           "CY7C291A",                  "Verify",      1,    258773, 0xCF07BAC5A125132Aull},
    {"CYPRESS",           "CY7C291A",                  "Read",        1,    258773, 0xCF07BAC5A125132Aull},
    {"GENERIC-ALGORITHM", "16K x16 EPROM, extra word", "BlankCheck",  1,    727270, 0x9D18165CE5FDFB9Cull},
    {"GENERIC-ALGORITHM", "16K x16 EPROM, extra word", "Program",     1,  18616492, 0x304485A7437BAAE0ull},
    {"GENERIC-ALGORITHM", "16K x16 EPROM, extra word", "Verify",      1,    585798, 0x4C453D85320E1049ull},
    {"GENERIC-ALGORITHM", "16K x16 EPROM, extra word", "Read",        1,    585798, 0x4C453D85320E1049ull},
    {"GENERIC-ALGORITHM", "8K x8 pin-driven EPROM",    "BlankCheck",  1,    840547, 0xC789E0DB52F9BD7Dull},
    {"GENERIC-ALGORITHM", "8K x8 pin-driven EPROM",    "Program",     1,  14987742, 0x012C55111762B978ull},
    {"GENERIC-ALGORITHM", "8K x8 pin-driven EPROM",    "Verify",      1,    699090, 0x0643F36F23AB06DFull},
    {"GENERIC-ALGORITHM", "8K x8 pin-driven EPROM",    "Read",        1,    699090, 0x0643F36F23AB06DFull},
    {"GENERIC-ALGORITHM", "16K x8 pin-driven EPROM",   "BlankCheck",  1,   1414692, 0x5546AFCF395B594Dull},
    {"GENERIC-ALGORITHM", "16K x8 pin-driven EPROM",   "Program",     1,  40486780, 0x6DA768F5D36F2EEEull},
    {"GENERIC-ALGORITHM", "16K x8 pin-driven EPROM",   "Verify",      1,   1273235, 0x2FDCEF39F03C94E3ull},
    {"GENERIC-ALGORITHM", "16K x8 pin-driven EPROM",   "Read",        1,   1273235, 0x2FDCEF39F03C94E3ull},
    {"AMD",               "PALCE16V8",                 "BlankCheck",  1,    413763, 0x78E94744941CA48Dull},
    {"AMD",               "PALCE16V8",                 "Program",     1,   2856259, 0x363D4A0621399EDBull},
    {"AMD",               "PALCE16V8",                 "Verify",      1,    272301, 0xE18D14ACAE7F17DCull},
    {"AMD",               "PALCE16V8",                 "Read",        1,    272301, 0xE18D14ACAE7F17DCull},
    {"AMD",               "PALCE16V8",                 "Erase",       1,    336414, 0xDFF2147EE2538964ull},
    {"AMD",               "PALCE16V8",                 "Secure",      1,    287260, 0xA8C1ECC1B3F4CA7Full},
    {"AMD",               "PALCE20V8",                 "BlankCheck",  1,    420800, 0x46E7DE167A8307B9ull},
    {"AMD",               "PALCE20V8",                 "Program",     1,   3282814, 0xF7CB205C52ADE639ull},
    {"AMD",               "PALCE20V8",                 "Verify",      1,    279337, 0xDBD8635E7E1EEE3Full},
    {"AMD",               "PALCE20V8",                 "Read",        1,    279337, 0xDBD8635E7E1EEE3Full},
    {"AMD",               "PALCE20V8",                 "Erase",       1,    335527, 0xA4ABDBF9B4A5169Bull},
    {"AMD",               "PALCE20V8",                 "Secure",      1,    286373, 0x1C200B1A6EEBC874ull},
    {"LATTICE",           "GAL16V8",                   "BlankCheck",  1,    296240, 0x50D0F97BC469ECBDull},
    {"LATTICE",           "GAL16V8",                   "Program",     1,    935529, 0x0A523F693543130Full},
    {"LATTICE",           "GAL16V8",                   "Verify",      1,    154783, 0x22C6FF0970B0DB3Bull},
    {"LATTICE",           "GAL16V8",                   "Read",        1,    154783, 0x22C6FF0970B0DB3Bull},
    {"LATTICE",           "GAL16V8",                   "Erase",       1,    255106, 0x2C44CE331F4B7BDEull},
    {"LATTICE",           "GAL16V8",                   "Secure",      1,    135106, 0x55A8B056C2B982FCull},
    {"LATTICE",           "GAL20V8",                   "BlankCheck",  1,    303409, 0x74DCEFDDCC58C3BFull},
    {"LATTICE",           "GAL20V8",                   "Program",     1,   1043491, 0x0612D0F826672D22ull},
    {"LATTICE",           "GAL20V8",                   "Verify",      1,    161951, 0x2988D57D1C0EE7EAull},
    {"LATTICE",           "GAL20V8",                   "Read",        1,    161951, 0x2988D57D1C0EE7EAull},
    {"LATTICE",           "GAL20V8",                   "Erase",       1,    255106, 0xC9DC98419BC0ECFEull},
    {"LATTICE",           "GAL20V8",                   "Secure",      1,    135106, 0x966BA5300227AF94ull},
    {"LATTICE",           "GAL18V10",                  "BlankCheck",  1,    318327, 0x922CC2AB5554581Dull},
    {"LATTICE",           "GAL18V10",                  "Program",     1,   2198073, 0x2A7CECF048521D1Cull},
    {"LATTICE",           "GAL18V10",                  "Verify",      1,    176870, 0xC159A3A1376D7657ull},
    {"LATTICE",           "GAL18V10",                  "Read",        1,    176870, 0xC159A3A1376D7657ull},
    {"LATTICE",           "GAL18V10",                  "Erase",       1,    225420, 0x2E2F49419621DE42ull},
    {"LATTICE",           "GAL18V10",                  "Secure",      1,    165459, 0x90EA320F0785235Full},
    {"LATTICE",           "GAL20RA10",                 "BlankCheck",  1,    314647, 0x3982DC6C239B01F3ull},
    {"LATTICE",           "GAL20RA10",                 "Program",     1,   2350798, 0x4E5B4944114C6BD8ull},
    {"LATTICE",           "GAL20RA10",                 "Verify",      1,    173189, 0x9C09BB8001D72C6Eull},
    {"LATTICE",           "GAL20RA10",                 "Read",        1,    173189, 0x9C09BB8001D72C6Eull},
    {"LATTICE",           "GAL20RA10",                 "Erase",       1,    225402, 0xBEDA5B711675B001ull},
    {"LATTICE",           "GAL20RA10",                 "Secure",      1,    165453, 0x39EFEB5FF584E39Eull},
    {"LATTICE",           "GAL22V10",                  "BlankCheck",  1,    352069, 0xCE7B98C73DC4D2F8ull},
    {"LATTICE",           "GAL22V10",                  "Program",     1,   2631405, 0x13D3AF4A4EB394F6ull},
    {"LATTICE",           "GAL22V10",                  "Verify",      1,    210611, 0xC4C7C9EACCFD3699ull},
    {"LATTICE",           "GAL22V10",                  "Read",        1,    210611, 0xC4C7C9EACCFD3699ull},
    {"LATTICE",           "GAL22V10",                  "Erase",       1,    225327, 0xD5014D2C6C462927ull},
    {"LATTICE",           "GAL22V10",                  "Secure",      1,    165390, 0xE20AA023DC4ACDB7ull},
    {"LATTICE",           "GAL6001",                   "BlankCheck",  1,    674687, 0x0B8EE815A75F86CAull},
    {"LATTICE",           "GAL6001",                   "Program",     1,   3350415, 0x3E2A1C401C613B84ull},
    {"LATTICE",           "GAL6001",                   "Verify",      1,    533229, 0xA0E43A45C291D7F7ull},
    {"LATTICE",           "GAL6001",                   "Read",        1,    533229, 0xA0E43A45C291D7F7ull},
    {"LATTICE",           "GAL6001",                   "Erase",       1,    348285, 0xC9185906743162A4ull},
    {"LATTICE",           "GAL6001",                   "Secure",      1,    186602, 0x9B475175695DB7A4ull},
    {"LATTICE",           "GAL20XV10",                 "BlankCheck",  1,    291046, 0xAC344C703502D5BCull},
    {"LATTICE",           "GAL20XV10",                 "Program",     1,   2278502, 0xA1F969C233FBE8B2ull},
    {"LATTICE",           "GAL20XV10",                 "Verify",      1,    149588, 0x6E127D06A1DD8519ull},
    {"LATTICE",           "GAL20XV10",                 "Read",        1,    149588, 0x6E127D06A1DD8519ull},
    {"LATTICE",           "GAL20XV10",                 "Erase",       1,    224830, 0x938BB72E79A28DC0ull},
    {"LATTICE",           "GAL20XV10",                 "Secure",      1,    164893, 0xE6B42D40D3DA1830ull},
    {"LATTICE",           "GAL26CV12",                 "BlankCheck",  1,    360392, 0x1F4CFC7FA4336373ull},
    {"LATTICE",           "GAL26CV12",                 "Program",     1,   2985726, 0x6AD30A6059F2B9F8ull},
    {"LATTICE",           "GAL26CV12",                 "Verify",      1,    218934, 0x2C665519B59349FAull},
    {"LATTICE",           "GAL26CV12",                 "Read",        1,    218934, 0x2C665519B59349FAull},
    {"LATTICE",           "GAL26CV12",                 "Erase",       1,    225978, 0x166C5DA4EA0FFBE8ull},
    {"LATTICE",           "GAL26CV12",                 "Secure",      1,    166041, 0x4E2C7D66F9836A08ull},
    {"ATMEL",             "ATF20RA10",                 "BlankCheck",  1,    320928, 0x4AD65119005F66DDull},
    {"ATMEL",             "ATF20RA10",                 "Program",     1,   2758524, 0xA0D5E131FD3C8695ull},
    {"ATMEL",             "ATF20RA10",                 "Verify",      1,    174502, 0xCA839396CEC80BF8ull},
    {"ATMEL",             "ATF20RA10",                 "Read",        1,    174502, 0xCA839396CEC80BF8ull},
    {"ATMEL",             "ATF20RA10",                 "Erase",       1,    174204, 0x1C85A8749A47576Cull},
    {"ATMEL",             "ATF20RA10",                 "Secure",      1,    174198, 0xC57DDD840FDC0A98ull},
    {"AMD",               "PALCE22V10",                "BlankCheck",  1,    470181, 0xA7A9B9680C950928ull},
    {"AMD",               "PALCE22V10",                "Program",     1,   3421569, 0x310A36AE96EFAB7Cull},
    {"AMD",               "PALCE22V10",                "Verify",      1,    328706, 0x75BB1601D5E749FEull},
    {"AMD",               "PALCE22V10",                "Read",        1,    328706, 0x75BB1601D5E749FEull},
    {"AMD",               "PALCE22V10",                "Erase",       1,    390237, 0x5EA54A956F37C294ull},
    {"AMD",               "PALCE22V10",                "Secure",      1,    288845, 0xD92EC432C238FADBull},
    {"AMD",               "PALCE20RA10",               "BlankCheck",  1,    427898, 0x6EFA93CD24DDFE69ull},
    {"AMD",               "PALCE20RA10",               "Program",     1,   3048312, 0x5346ECFB93E38883ull},
    {"AMD",               "PALCE20RA10",               "Verify",      1,    286423, 0x84A82ACC94095327ull},
    {"AMD",               "PALCE20RA10",               "Read",        1,    286423, 0x84A82ACC94095327ull},
    {"AMD",               "PALCE20RA10",               "Erase",       1,    339746, 0x096EEDDE8B4FEB45ull},
    {"AMD",               "PALCE20RA10",               "Secure",      1,    288757, 0x773134686E39FD69ull},
    {"AMD",               "PALCE26V12",                "BlankCheck",  1,    393493, 0x73C1463EBEF8A8F6ull},
    {"AMD",               "PALCE26V12",                "Program",     1,   3700123, 0x6E87CF7620BD495Aull},
    {"AMD",               "PALCE26V12",                "Verify",      1,    252018, 0x186CCDDBA7C0FEE8ull},
    {"AMD",               "PALCE26V12",                "Read",        1,    252018, 0x186CCDDBA7C0FEE8ull},
    {"AMD",               "PALCE26V12",                "Erase",       1,   1535997, 0xEF90BDAE67104771ull},
    {"AMD",               "PALCE26V12",                "Secure",      1,    179933, 0x3EAC001A153FD606ull},
    {"GENERIC-ALGORITHM", "46-row PLD, FCh signature", "BlankCheck",  1,    366835, 0x633D857079A9C23Aull},
    {"GENERIC-ALGORITHM", "46-row PLD, FCh signature", "Program",     1,   5416709, 0x97A519311C00E8E6ull},
    {"GENERIC-ALGORITHM", "46-row PLD, FCh signature", "Verify",      1,    225371, 0xDFE909A9265BD16Full},
    {"GENERIC-ALGORITHM", "46-row PLD, FCh signature", "Read",        1,    225371, 0xDFE909A9265BD16Full},
    {"GENERIC-ALGORITHM", "46-row PLD, FCh signature", "Erase",       1,    228138, 0x9F9EE85F1892FB33ull},
    {"GENERIC-ALGORITHM", "46-row PLD, FCh signature", "Secure",      1,    228144, 0x21B50F1F37CD87FEull},
    {"ATMEL",             "ATF16V8CZ",                 "BlankCheck",  1,    296237, 0x46D9DA4F6A1DEEBDull},
    {"ATMEL",             "ATF16V8CZ",                 "Program",     1,   1295861, 0xEB4E02A7A306F443ull},
    {"ATMEL",             "ATF16V8CZ",                 "Verify",      1,    154770, 0xC3C11D5C2E8ED79Full},
    {"ATMEL",             "ATF16V8CZ",                 "Read",        1,    154770, 0xC3C11D5C2E8ED79Full},
    {"ATMEL",             "ATF16V8CZ",                 "Erase",       1,    904259, 0x88A5502B572F7B69ull},
    {"ATMEL",             "ATF16V8CZ",                 "Secure",      1,    144880, 0x4E364FD756FE063Eull},
    {"ATMEL",             "ATF16V8",                   "BlankCheck",  1,    296030, 0x31BF24D111953AE0ull},
    {"ATMEL",             "ATF16V8",                   "Program",     1,    934669, 0x2A06F9892C8AE5BFull},
    {"ATMEL",             "ATF16V8",                   "Verify",      1,    154563, 0xAB3AA58E67B57342ull},
    {"ATMEL",             "ATF16V8",                   "Read",        1,    154563, 0xAB3AA58E67B57342ull},
    {"ATMEL",             "ATF16V8",                   "Erase",       1,    455183, 0x210CD04CF6CCF767ull},
    {"ATMEL",             "ATF16V8",                   "Secure",      1,    134877, 0x4E80B1FA384C774Aull},
    {"ATMEL",             "ATF20V8B",                  "BlankCheck",  1,    303279, 0xA3E3CF68B6D3DE50ull},
    {"ATMEL",             "ATF20V8B",                  "Program",     1,   1042823, 0x637D7F8BA3DF04ECull},
    {"ATMEL",             "ATF20V8B",                  "Verify",      1,    161811, 0x67FAD721E5FAB4C1ull},
    {"ATMEL",             "ATF20V8B",                  "Read",        1,    161811, 0x67FAD721E5FAB4C1ull},
    {"ATMEL",             "ATF20V8B",                  "Erase",       1,    496959, 0xAFE3AB0E11874948ull},
    {"ATMEL",             "ATF20V8B",                  "Secure",      1,    134957, 0x443904EBBEF1C869ull},
    {"ATMEL",             "ATF22V10B",                 "BlankCheck",  1,    352556, 0xB88BEF6341DADD87ull},
    {"ATMEL",             "ATF22V10B",                 "Program",     1,   1223226, 0xE4E2AECEACC7D847ull},
    {"ATMEL",             "ATF22V10B",                 "Verify",      1,    211088, 0xE35DF08105A954DEull},
    {"ATMEL",             "ATF22V10B",                 "Read",        1,    211088, 0xE35DF08105A954DEull},
    {"ATMEL",             "ATF22V10B",                 "Erase",       1,    577364, 0x13C640E061C3B56Cull},
    {"ATMEL",             "ATF22V10B",                 "Secure",      1,    136035, 0xC1B2CF61A178AA03ull},
    {"ATMEL",             "ATF1500",                   "BlankCheck",  1,    656497, 0x212A57AFFA39D1CDull},
    {"ATMEL",             "ATF1500",                   "Program",     1,   2469984, 0xBB8A389D8D367207ull},
    {"ATMEL",             "ATF1500",                   "Verify",      1,    515037, 0xADF61F185E10BA0Cull},
    {"ATMEL",             "ATF1500",                   "Read",        1,    515037, 0xADF61F185E10BA0Cull},
    {"ATMEL",             "ATF1500",                   "Erase",       1,    904638, 0x3689E4B8D91AEAACull},
    {"ATMEL",             "ATF1500",                   "Secure",      1,    135327, 0x84D6944712A8C6F8ull},
    {"INTEL",             "87C51",                     "BlankCheck",  1,    790568, 0x824A82E4EA4F25D8ull},
    {"INTEL",             "87C51",                     "Program",     1,   5850109, 0xE43E72D6762B706Dull},
    {"INTEL",             "87C51",                     "Verify",      1,   1279257, 0xF25FD594A17087DDull},
    {"INTEL",             "87C51",                     "Read",        1,    649090, 0x7BC30AEF0B5A6D55ull},
    {"INTEL",             "87C51",                     "Secure",      1,    332743, 0xD2C65BE4B691ED5Aull},
    {"INTEL",             "8751BH",                    "BlankCheck",  1,    524537, 0x361963EE6B363FF1ull},
    {"INTEL",             "8751BH",                    "Program",     1,   2035287, 0x4766B86A7CD540F4ull},
    {"INTEL",             "8751BH",                    "Verify",      1,    383050, 0xCFC940AB4AE33E3Bull},
    {"INTEL",             "8751BH",                    "Read",        1,    383050, 0xCFC940AB4AE33E3Bull},
    {"INTEL",             "8751BH",                    "Secure",      1,    125194, 0xBD2992D46A58B2C9ull},
    {"PHILIPS",           "87C51",                     "BlankCheck",  1,    392345, 0x37D451641A17BC49ull},
    {"PHILIPS",           "87C51",                     "Program",     1,   4057586, 0x8159E984BB9EA43Full},
    {"PHILIPS",           "87C51",                     "Verify",      1,    250860, 0xB3E3CEDA07F5D5C3ull},
    {"PHILIPS",           "87C51",                     "Read",        1,    250860, 0xB3E3CEDA07F5D5C3ull},
    {"PHILIPS",           "87C51",                     "Secure",      1,    473015, 0xF5BEC6AEB0568D3Bull},
    {"PHILIPS",           "87C52X2",                   "BlankCheck",  1,    336111, 0x525298A3CD5560C4ull},
    {"PHILIPS",           "87C52X2",                   "Program",     1,   6644596, 0x6CC3C966AA326CE0ull},
    {"PHILIPS",           "87C52X2",                   "Verify",      1,    194633, 0x00937935551A4C85ull},
    {"PHILIPS",           "87C52X2",                   "Read",        1,    194633, 0x00937935551A4C85ull},
    {"PHILIPS",           "87C52X2",                   "Secure",      1,     23985, 0xDAF9EFEE4DA28568ull},
    {"PHILIPS",           "87C751",                    "BlankCheck",  1,    387485, 0xC0D94A7517BBD963ull},
    {"PHILIPS",           "87C751",                    "Program",     1,   2356380, 0x68FF7621197B4B4Bull},
    {"PHILIPS",           "87C751",                    "Verify",      1,    246008, 0xBB55BCA9812B7B41ull},
    {"PHILIPS",           "87C751",                    "Read",        1,    246008, 0xBB55BCA9812B7B41ull},
    {"PHILIPS",           "87C751",                    "Secure",      1,    136893, 0xE28F2E590D1A844Eull},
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
            EXPECT_EQ(Run(OpProgram), 1) << "programming the chip first failed";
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
    return {c.Manufacturer.c_str(), c.Device.c_str(), c.Operation->Name, outcome.Result, outcome.Count,
            outcome.Digest};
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
