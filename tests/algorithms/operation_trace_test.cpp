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
