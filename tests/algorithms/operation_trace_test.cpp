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
    {"XICOR",             "X24C01",                    "BlankCheck",  1,    273091, 0xD1F08AC4FC36E5B9ull},
    {"XICOR",             "X24C01",                    "Program",     1,    851291, 0x31E4D721D81FECB4ull},
    {"XICOR",             "X24C01",                    "Verify",      1,    131637, 0x9FF965C1F23C7720ull},
    {"XICOR",             "X24C01",                    "Read",        1,    131637, 0x9FF965C1F23C7720ull},
    {"MICROCHIP",         "24C02",                     "BlankCheck",  1,    279833, 0x6FF464E433296BB8ull},
    {"MICROCHIP",         "24C02",                     "Program",     1,    871015, 0xFCCE0917BC0FD906ull},
    {"MICROCHIP",         "24C02",                     "Verify",      1,    138379, 0x2C8B68ADAFC2D491ull},
    {"MICROCHIP",         "24C02",                     "Read",        1,    138379, 0x2C8B68ADAFC2D491ull},
    {"MICROCHIP",         "24C16",                     "BlankCheck",  1,    373976, 0x62993E42BCC9DEE2ull},
    {"MICROCHIP",         "24C16",                     "Program",     1,   2196421, 0x935C3ABE3E48F9E6ull},
    {"MICROCHIP",         "24C16",                     "Verify",      1,    232522, 0x862A580CE3EB0C53ull},
    {"MICROCHIP",         "24C16",                     "Read",        1,    232522, 0x862A580CE3EB0C53ull},
    {"MICROCHIP",         "24C64",                     "BlankCheck",  1,    692548, 0x993E1E05FC9CC241ull},
    {"MICROCHIP",         "24C64",                     "Program",     1,   4506141, 0xA87FF64B4FD1E5EFull},
    {"MICROCHIP",         "24C64",                     "Verify",      1,    551094, 0x68476423E120BAB4ull},
    {"MICROCHIP",         "24C64",                     "Read",        1,    551094, 0x68476423E120BAB4ull},
    {"XICOR",             "X24645",                    "BlankCheck",  1,    693926, 0xD402BE49C84709D4ull},
    {"XICOR",             "X24645",                    "Program",     1,   2595530, 0x5237A601CFC36409ull},
    {"XICOR",             "X24645",                    "Verify",      1,    552451, 0xEC7A64E5E7280AAEull},
    {"XICOR",             "X24645",                    "Read",        1,    552451, 0xEC7A64E5E7280AAEull},
    {"XICOR",             "X24165",                    "BlankCheck",  1,    380531, 0xA2E7646182D0993Full},
    {"XICOR",             "X24165",                    "Program",     1,   1231537, 0x71C90D968AEA0E8Eull},
    {"XICOR",             "X24165",                    "Verify",      1,    239056, 0x092F905765A1999Dull},
    {"XICOR",             "X24165",                    "Read",        1,    239056, 0x092F905765A1999Dull},
    {"XICOR",             "X24F016",                   "BlankCheck",  1,    373021, 0x3E6D018181F9CEC9ull},
    {"XICOR",             "X24F016",                   "Program",     1,   2194766, 0x45A562C660687A65ull},
    {"XICOR",             "X24F016",                   "Verify",      1,    231567, 0xDC24B60912B7C8C0ull},
    {"XICOR",             "X24F016",                   "Read",        1,    231567, 0xDC24B60912B7C8C0ull},
    {"XICOR",             "X24F008",                   "BlankCheck",  1,    319773, 0x3A5418AC1301FD73ull},
    {"XICOR",             "X24F008",                   "Program",     1,   1336846, 0x9986B84CAB9ABA08ull},
    {"XICOR",             "X24F008",                   "Verify",      1,    178319, 0xDD405E10672D1ACEull},
    {"XICOR",             "X24F008",                   "Read",        1,    178319, 0xDD405E10672D1ACEull},
    {"XICOR",             "X24F064",                   "BlankCheck",  1,    692548, 0x1D40AA8F90ECE169ull},
    {"XICOR",             "X24F064",                   "Program",     1,   4506474, 0x3768EE357A12C930ull},
    {"XICOR",             "X24F064",                   "Verify",      1,    551094, 0x6A2B8C23B7AA564Cull},
    {"XICOR",             "X24F064",                   "Read",        1,    551094, 0x6A2B8C23B7AA564Cull},
    {"ATMEL",             "AT17C128",                  "BlankCheck",  1,   1225498, 0xB5E9666A5883886Cull},
    {"ATMEL",             "AT17C128",                  "Program",     1,   6326600, 0x5027EB31066A6B05ull},
    {"ATMEL",             "AT17C128",                  "Verify",      1,   1084043, 0xEBCFF9EF1A0E8FF6ull},
    {"ATMEL",             "AT17C128",                  "Read",        1,   1084043, 0xEBCFF9EF1A0E8FF6ull},
    {"ATMEL",             "AT17C512",                  "BlankCheck",  1,   3781518, 0xA64E967F89AED188ull},
    {"ATMEL",             "AT17C512",                  "Program",     1,  17192042, 0x6133BBAC7D993CA8ull},
    {"ATMEL",             "AT17C512",                  "Verify",      1,   3640063, 0x78993ACA43A6548Aull},
    {"ATMEL",             "AT17C512",                  "Read",        1,   3640063, 0x78993ACA43A6548Aull},
    {"ATMEL",             "AT17C65",                   "BlankCheck",  1,    799514, 0x1B9AB60052223014ull},
    {"ATMEL",             "AT17C65",                   "Program",     1,   3563080, 0xF44A204A1F5B0913ull},
    {"ATMEL",             "AT17C65",                   "Verify",      1,    658059, 0x3E1F42EC4D8724BEull},
    {"ATMEL",             "AT17C65",                   "Read",        1,    658059, 0x3E1F42EC4D8724BEull},
    {"MICROCHIP",         "25C040",                    "BlankCheck",  1,    379183, 0xE8AA273E07978548ull},
    {"MICROCHIP",         "25C040",                    "Program",     1,    947455, 0x16C9D2A17390220Full},
    {"MICROCHIP",         "25C040",                    "Verify",      1,    237731, 0xA4CA973453F53889ull},
    {"MICROCHIP",         "25C040",                    "Read",        1,    237731, 0xA4CA973453F53889ull},
    {"MICROCHIP",         "25C640",                    "BlankCheck",  1,    571951, 0xE2F82158BEB89208ull},
    {"MICROCHIP",         "25C640",                    "Program",     1,   2432159, 0x887DABF835274976ull},
    {"MICROCHIP",         "25C640",                    "Verify",      1,    430499, 0x2733505B34948599ull},
    {"MICROCHIP",         "25C640",                    "Read",        1,    430499, 0x2733505B34948599ull},
    {"XICOR",             "X25F004",                   "BlankCheck",  1,    379183, 0xE8AA273E07978548ull},
    {"XICOR",             "X25F004",                   "Program",     1,    946623, 0x10064402FC6F394Full},
    {"XICOR",             "X25F004",                   "Verify",      1,    237731, 0xA4CA973453F53889ull},
    {"XICOR",             "X25F004",                   "Read",        1,    237731, 0xA4CA973453F53889ull},
    {"MICROCHIP",         "25C320",                    "BlankCheck",  1,    468911, 0xEEE5173805EBFC08ull},
    {"MICROCHIP",         "25C320",                    "Program",     1,   1601183, 0xA48BB3878EE7A457ull},
    {"MICROCHIP",         "25C320",                    "Verify",      1,    327459, 0x7A362F7733D4E699ull},
    {"MICROCHIP",         "25C320",                    "Read",        1,    327459, 0x7A362F7733D4E699ull},
    {"MICROCHIP",         "25C160",                    "BlankCheck",  1,    421807, 0x89A0D339D96C70C8ull},
    {"MICROCHIP",         "25C160",                    "Program",     1,   1713951, 0x5C7A980A44FF89E7ull},
    {"MICROCHIP",         "25C160",                    "Verify",      1,    280355, 0x6FD73709A4BBBF19ull},
    {"MICROCHIP",         "25C160",                    "Read",        1,    280355, 0x6FD73709A4BBBF19ull},
    {"INTEL",             "28F010",                    "BlankCheck",  1,   1020917, 0xDED9FF776ADF8715ull},
    {"INTEL",             "28F010",                    "Program",     1,   8877814, 0x4BBCEA561288BE5Bull},
    {"INTEL",             "28F010",                    "Verify",      1,    879444, 0x5A8096DC99C6DA8Full},
    {"INTEL",             "28F010",                    "Read",        1,    879444, 0x5A8096DC99C6DA8Full},
    {"INTEL",             "28F010",                    "Erase",       1,  11570469, 0x6000F02835888273ull},
    {"INTEL",             "28F001BX-B",                "BlankCheck",  1,   1020911, 0x6E6B2B291DFCF8AFull},
    {"INTEL",             "28F001BX-B",                "Program",     1,   7702657, 0x61C5AF62EC7D8215ull},
    {"INTEL",             "28F001BX-B",                "Verify",      1,    879438, 0xA5CAA88DED9ED945ull},
    {"INTEL",             "28F001BX-B",                "Read",        1,    879438, 0xA5CAA88DED9ED945ull},
    {"INTEL",             "28F001BX-B",                "Erase",       1,   2627444, 0xDB0B74D8FFB56967ull},
    {"INTEL",             "28F001BX-T",                "BlankCheck",  1,   1020911, 0x6E6B2B291DFCF8AFull},
    {"INTEL",             "28F001BX-T",                "Program",     1,   7702657, 0x61C5AF62EC7D8215ull},
    {"INTEL",             "28F001BX-T",                "Verify",      1,    879438, 0xA5CAA88DED9ED945ull},
    {"INTEL",             "28F001BX-T",                "Read",        1,    879438, 0xA5CAA88DED9ED945ull},
    {"INTEL",             "28F001BX-T",                "Erase",       1,   2627444, 0x11224F79497CA9AEull},
    {"AMD",               "AM28F010A",                 "BlankCheck",  1,   1020911, 0x6E6B2B291DFCF8AFull},
    {"AMD",               "AM28F010A",                 "Program",     1,   7702657, 0x68F441558ED0FE2Dull},
    {"AMD",               "AM28F010A",                 "Verify",      1,    879438, 0xA5CAA88DED9ED945ull},
    {"AMD",               "AM28F010A",                 "Read",        1,    879438, 0xA5CAA88DED9ED945ull},
    {"AMD",               "AM28F010A",                 "Erase",       1,   1236410, 0x7FAF7437B0077AD8ull},
    {"GENERIC-ALGORITHM", "128K x16 12 V Flash",       "BlankCheck",  1,   1676293, 0xA38B50C3178F6DB1ull},
    {"GENERIC-ALGORITHM", "128K x16 12 V Flash",       "Program",     1,  12049436, 0xEE10F3D7E4BA558Bull},
    {"GENERIC-ALGORITHM", "128K x16 12 V Flash",       "Verify",      1,   1534816, 0x63F9CC81728D327Bull},
    {"GENERIC-ALGORITHM", "128K x16 12 V Flash",       "Read",        1,   1534816, 0x63F9CC81728D327Bull},
    {"GENERIC-ALGORITHM", "128K x16 12 V Flash",       "Erase",       1,  15051349, 0xE757E2D13737C257ull},
    {"INTEL",             "28F004BX-T",                "BlankCheck",  1,   2896956, 0xF1A345CD3D299D09ull},
    {"INTEL",             "28F004BX-T",                "Program",     1,  21951863, 0x6B0CFC79FDF4A75Cull},
    {"INTEL",             "28F004BX-T",                "Verify",      1,   2755468, 0x6A2A4B6C07845794ull},
    {"INTEL",             "28F004BX-T",                "Read",        1,   2755468, 0x6A2A4B6C07845794ull},
    {"INTEL",             "28F004BX-T",                "Erase",       1,   5086398, 0xBE7DB24C5C4F538Eull},
    {"INTEL",             "28F004S5",                  "BlankCheck",  1,   2896953, 0xAFCF095738D9AD7Aull},
    {"INTEL",             "28F004S5",                  "Program",     1,  21951854, 0xC9D8A6D46923918Full},
    {"INTEL",             "28F004S5",                  "Verify",      1,   2755465, 0x0D546BB7A447B44Full},
    {"INTEL",             "28F004S5",                  "Read",        1,   2755465, 0x0D546BB7A447B44Full},
    {"INTEL",             "28F004S5",                  "Erase",       1,   5793586, 0x6CA6A8011AC626D7ull},
    {"SHARP",             "LH28F004SA",                "BlankCheck",  1,   2896965, 0x9690548A17399FFDull},
    {"SHARP",             "LH28F004SA",                "Program",     1,  22052893, 0x1C2594C247348700ull},
    {"SHARP",             "LH28F004SA",                "Verify",      1,   2755465, 0x1175F00465D0CE5Cull},
    {"SHARP",             "LH28F004SA",                "Read",        1,   2755465, 0x1175F00465D0CE5Cull},
    {"SHARP",             "LH28F004SA",                "Erase",       1,   3267823, 0x625EB45020B99C24ull},
    {"SHARP",             "LH28F400SU",                "BlankCheck",  1,   2990491, 0x6B0DB73AA1C8B208ull},
    {"SHARP",             "LH28F400SU",                "Program",     1,  13369170, 0x7B374D2CF9C3F080ull},
    {"SHARP",             "LH28F400SU",                "Verify",      1,   2848999, 0x7545E262AAF83849ull},
    {"SHARP",             "LH28F400SU",                "Read",        1,   2848999, 0x7545E262AAF83849ull},
    {"SHARP",             "LH28F400SU",                "Erase",       1,   4265763, 0x1C58186114710296ull},
    {"INTEL",             "28F400B3-B",                "BlankCheck",  1,   2897539, 0x943F6898E16A47ECull},
    {"INTEL",             "28F400B3-B",                "Program",     1,  17289516, 0xAE93CF871F695CC9ull},
    {"INTEL",             "28F400B3-B",                "Verify",      1,   2756054, 0xC0CA89BC9F35FEC2ull},
    {"INTEL",             "28F400B3-B",                "Read",        1,   2756054, 0xC0CA89BC9F35FEC2ull},
    {"INTEL",             "28F400B3-B",                "Erase",       1,  12260568, 0x4FADB9F729B437F6ull},
    {"GENERIC-ALGORITHM", "512K x16 block Flash",      "BlankCheck",  1,   5615613, 0x778B13ECA437267Aull},
    {"GENERIC-ALGORITHM", "512K x16 block Flash",      "Program",     1,  34351566, 0x671BE66452A409DCull},
    {"GENERIC-ALGORITHM", "512K x16 block Flash",      "Verify",      1,   5474125, 0x6893D6FF34872467ull},
    {"GENERIC-ALGORITHM", "512K x16 block Flash",      "Read",        1,   5474125, 0x6893D6FF34872467ull},
    {"GENERIC-ALGORITHM", "512K x16 block Flash",      "Erase",       1,  14773900, 0x5B158E9D8B5BB5B9ull},
    {"AMD",               "AM29F040",                  "BlankCheck",  1,   2891478, 0x42F442B3E53CEE1Dull},
    {"AMD",               "AM29F040",                  "Program",     1,  26627230, 0xFA01F7CA6253CECFull},
    {"AMD",               "AM29F040",                  "Verify",      1,   2749992, 0xBA29F4C9603F1988ull},
    {"AMD",               "AM29F040",                  "Read",        1,   2749992, 0xBA29F4C9603F1988ull},
    {"AMD",               "AM29F040",                  "Erase",       1,   4169619, 0xFEB4B3DD0735898Dull},
    {"AMD",               "AM29F400 x8",               "BlankCheck",  1,   2888411, 0xD6BE98298E8CDA96ull},
    {"AMD",               "AM29F400 x8",               "Program",     1,  26618039, 0xA7DA8A8B342019D3ull},
    {"AMD",               "AM29F400 x8",               "Verify",      1,   2746930, 0x23ED54FF188B9AA8ull},
    {"AMD",               "AM29F400 x8",               "Read",        1,   2746930, 0x23ED54FF188B9AA8ull},
    {"AMD",               "AM29F400 x8",               "Erase",       1,   4166524, 0xD5D213C572167455ull},
    {"GENERIC-ALGORITHM", "128K x8 partition Flash",   "BlankCheck",  1,   1021287, 0x157137F080DF2892ull},
    {"GENERIC-ALGORITHM", "128K x8 partition Flash",   "Program",     1,   3265868, 0x01E98ED7642AE543ull},
    {"GENERIC-ALGORITHM", "128K x8 partition Flash",   "Verify",      1,    879811, 0xD3B1FCC8BA03519Full},
    {"GENERIC-ALGORITHM", "128K x8 partition Flash",   "Read",        1,    879811, 0xD3B1FCC8BA03519Full},
    {"GENERIC-ALGORITHM", "128K x16 partition Flash",  "BlankCheck",  1,   1676666, 0x9E91A7ADD0664613ull},
    {"GENERIC-ALGORITHM", "128K x16 partition Flash",  "Program",     1,   4972832, 0xC98FD2384E4894ECull},
    {"GENERIC-ALGORITHM", "128K x16 partition Flash",  "Verify",      1,   1535186, 0x4F90B00811FE0952ull},
    {"GENERIC-ALGORITHM", "128K x16 partition Flash",  "Read",        1,   1535186, 0x4F90B00811FE0952ull},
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
    {"MICROCHIP",         "PIC16C71",                  "BlankCheck",  1,    349804, 0x73129CCF5820C6F7ull},
    {"MICROCHIP",         "PIC16C71",                  "Program",     1,   1733114, 0xD48C6BDCDC928280ull},
    {"MICROCHIP",         "PIC16C71",                  "Verify",      1,    397727, 0xD0263D5C7609C91Eull},
    {"MICROCHIP",         "PIC16C71",                  "Read",        1,    313770, 0xA7A6ED8B01527D07ull},
    {"MICROCHIP",         "PIC16F84",                  "BlankCheck",  1,    354939, 0x1983DF2B6AF872EEull},
    {"MICROCHIP",         "PIC16F84",                  "Program",     1,   6967949, 0x61E19AB122B019B8ull},
    {"MICROCHIP",         "PIC16F84",                  "Verify",      1,    213460, 0x5C9B868C41D5EB50ull},
    {"MICROCHIP",         "PIC16F84",                  "Read",        1,    318792, 0x8E53D2D3733E3BF7ull},
    {"MICROCHIP",         "PIC16F84",                  "Erase",       1,    143111, 0xEFA2281509BC34DDull},
{"MICROCHIP",         "PIC12C508",                 "BlankCheck",  1,    305092, 0x5E69F0676B22130Full},
    {"MICROCHIP",         "PIC12C508",                 "Program",     1,   1001228, 0xF226370D94EF50A7ull},
    {"MICROCHIP",         "PIC12C508",                 "Verify",      1,    163613, 0x4DF470721493E3D1ull},
    {"MICROCHIP",         "PIC12C508",                 "Read",        1,    278623, 0x3F5558576F991093ull},
    {"MICROCHIP",         "PIC12C671",                 "BlankCheck",  1,    344497, 0x9DE3522F6055C07Bull},
    {"MICROCHIP",         "PIC12C671",                 "Program",     1,   1526995, 0x45C15BE4D469D387ull},
    {"MICROCHIP",         "PIC12C671",                 "Verify",      1,    203018, 0x2F7032C5A800FF29ull},
    {"MICROCHIP",         "PIC12C671",                 "Read",        1,    308405, 0x0B27649D153D7815ull},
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
