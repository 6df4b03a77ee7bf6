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
    {"ATMEL",             "AT89C51",                   "BlankCheck",  1,    345952, 0x48D9891A6BF26C7Aull},
    {"ATMEL",             "AT89C51",                   "Program",     1,   3538193, 0x4A5BF5018AF5BB97ull},
    {"ATMEL",             "AT89C51",                   "Verify",      1,    390049, 0x7FAAC19F8ED8F4B9ull},
    {"ATMEL",             "AT89C51",                   "Read",        1,    204486, 0xD3C5FF98C12C845Bull},
    {"ATMEL",             "AT89C51",                   "Erase",       1,    145899, 0x28E22CC798221DE2ull},
    {"ATMEL",             "AT89C51",                   "Secure",      1,    136798, 0x5485F0D5D1D603C3ull},
    {"ATMEL",             "AT89C55",                   "BlankCheck",  1,    624498, 0x68DC688E9422EE1Full},
    {"ATMEL",             "AT89C55",                   "Program",     1,  14833745, 0xA454286648D67509ull},
    {"ATMEL",             "AT89C55",                   "Verify",      1,    947141, 0x421A57E4E63EA96Dull},
    {"ATMEL",             "AT89C55",                   "Read",        1,    483032, 0x59B6B0484B52A98Eull},
    {"ATMEL",             "AT89C55",                   "Erase",       1,    145899, 0x9EC59DE401D864E2ull},
    {"ATMEL",             "AT89C55",                   "Secure",      1,    135537, 0x61252015DDD7193Bull},
    {"ATMEL",             "AT89C2051",                 "BlankCheck",  1,    260578, 0x1B21065A2D168D03ull},
    {"ATMEL",             "AT89C2051",                 "Program",     1,   1868072, 0x37369D257055AA46ull},
    {"ATMEL",             "AT89C2051",                 "Verify",      1,    219283, 0xC143B89D58230C48ull},
    {"ATMEL",             "AT89C2051",                 "Read",        1,    119103, 0x769247D56C17819Dull},
    {"ATMEL",             "AT89C2051",                 "Erase",       1,     45437, 0xFAFF93A2E41E49ABull},
    {"ATMEL",             "AT89C2051",                 "Secure",      1,     50766, 0xDB93336C29A3F23Eull},
    {"WINBOND",           "W78E52",                    "BlankCheck",  1,    589721, 0x89CF05D4C6A6772Eull},
    {"WINBOND",           "W78E52",                    "Program",     1,   2897447, 0x68FBD9C6C0E404A2ull},
    {"WINBOND",           "W78E52",                    "Verify",      1,    877593, 0x36574BC82DDE45DCull},
    {"WINBOND",           "W78E52",                    "Read",        1,    448255, 0xA3D23572F02781B3ull},
    {"WINBOND",           "W78E52",                    "Erase",       1,    474931, 0x8C3E3D977C79D9B8ull},
    {"SST",               "SST89C54",                  "BlankCheck",  1,    603845, 0xF6C751E0BF75064Bull},
    {"SST",               "SST89C54",                  "Program",     1,   3549221, 0x54BABD72E0405850ull},
    {"SST",               "SST89C54",                  "Verify",      1,    905803, 0xBB766AA992DDD9A1ull},
    {"SST",               "SST89C54",                  "Read",        1,    462363, 0x1E5C1EE29E25EAB6ull},
    {"SST",               "SST89C54",                  "Erase",       1,   1148317, 0x4015A3250222CF44ull},
    {"ATMEL",             "AT90S1200",                 "BlankCheck",  1,    303869, 0xACE188DF1C9F1F30ull},
    {"ATMEL",             "AT90S1200",                 "Program",     1,    980436, 0x776DF4CDAB5CFCBAull},
    {"ATMEL",             "AT90S1200",                 "Verify",      1,    305899, 0x47599AD05A40FB19ull},
    {"ATMEL",             "AT90S1200",                 "Read",        1,    162411, 0x679D6824E40E26C9ull},
    {"ATMEL",             "AT90S1200",                 "Erase",       1,    145705, 0xD582B5E01834F7F8ull},
    {"ATMEL",             "AT90S1200",                 "Secure",      1,    134909, 0x5D677885F2EB7836ull},
    {"ATMEL",             "AT90S2313",                 "BlankCheck",  1,    331581, 0xB4D3D8F91D99F948ull},
    {"ATMEL",             "AT90S2313",                 "Program",     1,   1336706, 0xD8654B1014E90EE1ull},
    {"ATMEL",             "AT90S2313",                 "Verify",      1,    361323, 0x19D5CAE20DBDFF39ull},
    {"ATMEL",             "AT90S2313",                 "Read",        1,    190123, 0x6735E1F9B7095389ull},
    {"ATMEL",             "AT90S2313",                 "Erase",       1,    145705, 0x030CE157C7D1F980ull},
    {"ATMEL",             "AT90S2313",                 "Secure",      1,    134909, 0x49CD430EEE42DDFEull},
    {"ATMEL",             "AT90S4414",                 "BlankCheck",  1,    387005, 0xD03F7CB7D707D67Dull},
    {"ATMEL",             "AT90S4414",                 "Program",     1,   2049937, 0xF6509B1214D77C97ull},
    {"ATMEL",             "AT90S4414",                 "Verify",      1,    472171, 0x7392C0F0CCF40149ull},
    {"ATMEL",             "AT90S4414",                 "Read",        1,    245547, 0x37844F2376A139B4ull},
    {"ATMEL",             "AT90S4414",                 "Erase",       1,    145705, 0xD90882AAC5F45025ull},
    {"ATMEL",             "AT90S4414",                 "Secure",      1,    134909, 0x8A60F1015C2F5587ull},
    {"ATMEL",             "AT90S8515",                 "BlankCheck",  1,    497853, 0xD44BB72016319A55ull},
    {"ATMEL",             "AT90S8515",                 "Program",     1,   3476608, 0x4CA8BFA93F61127Cull},
    {"ATMEL",             "AT90S8515",                 "Verify",      1,    693867, 0xE9A87C7361628E39ull},
    {"ATMEL",             "AT90S8515",                 "Read",        1,    356395, 0xF8818456CC33859Cull},
    {"ATMEL",             "AT90S8515",                 "Erase",       1,    145705, 0x61BD78DA143C2C4Dull},
    {"ATMEL",             "AT90S8515",                 "Secure",      1,    134909, 0x8D43B03ADF615A4Full},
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
