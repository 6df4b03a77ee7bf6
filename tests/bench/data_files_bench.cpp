// SPDX-License-Identifier: GPL-3.0-or-later
//
// Time to save the buffer as Intel HEX and Motorola S3 and to load such files,
// beside srec_cat (package srecord) doing the same conversion between a binary
// file and the hex file. Saves write 16 MB of data (a file of about 45 MB);
// loads read 4 MB of data, all the hex loader's address range takes (a file of
// about 12 MB). Our saves end with an fsync, as every file the program writes
// does; srec_cat's do not. The files live in $TMPDIR (or /tmp).
#include "buffer/buffer_state.h"
#include "buffer/data_buffer.h"
#include "buffer/data_file_io.h"
#include "buffer/hex_files.h"
#include "device/device_record.h"
#include "shell/program_state.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <random>
#include <string>
#include <vector>

namespace velora {
namespace {

constexpr uint32_t kSaveBytes = 16u << 20;
constexpr uint32_t kLoadBytes = kDataFileAddressLimit;

// A private directory with a random binary file of kSaveBytes and, written by
// our own writer, Intel and S3 files of its first kLoadBytes.
class BenchFiles {
public:
    BenchFiles()
    {
        std::string pattern = (std::filesystem::path(TemporaryDirectory()) / "velora-bench-XXXXXX").string();
        if (!mkdtemp(pattern.data()))
            std::abort();
        dir = pattern;
        ResetProgramState();
        Device = DeviceRecord{};
        Device.DeviceSize = kSaveBytes;
        if (InitBuffers() != 1)
            std::abort();
        std::mt19937_64 random(1);
        std::vector<uint8_t> data(kSaveBytes);
        for (size_t i = 0; i < data.size(); i += 8) {
            const uint64_t x = random();
            std::memcpy(data.data() + i, &x, 8);
        }
        FILE* f = std::fopen(Path("data.bin").c_str(), "wb");
        if (!f || std::fwrite(data.data(), 1, data.size(), f) != data.size() || std::fclose(f) != 0)
            std::abort();
        if (LoadBinary(Path("data.bin"), 0, 0) != 1 ||
            SaveHexFile(Path("load.hex"), 0, kLoadBytes - 1, HexIntel) != 1 ||
            SaveHexFile(Path("load.s3"), 0, kLoadBytes - 1, HexMotorola) != 1)
            std::abort();
        FILE* head = std::fopen(Path("load.bin").c_str(), "wb");
        if (!head || std::fwrite(data.data(), 1, kLoadBytes, head) != kLoadBytes || std::fclose(head) != 0)
            std::abort();
    }
    ~BenchFiles()
    {
        FreeBuffers();
        ResetProgramState();
        std::error_code ec;
        std::filesystem::remove_all(dir, ec);
    }
    std::string Path(const char* name) const { return (dir / name).string(); }

    std::filesystem::path dir;
};

void Report(benchmark::State& state, uint32_t bytes)
{
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * bytes);
}

void BM_SaveHex(benchmark::State& state, int type)
{
    BenchFiles files;
    for (auto _ : state)
        if (SaveHexFile(files.Path("out.hex"), 0, kSaveBytes - 1, type) != 1)
            state.SkipWithError("save failed");
    Report(state, kSaveBytes);
}
BENCHMARK_CAPTURE(BM_SaveHex, Intel_16MB, HexIntel)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK_CAPTURE(BM_SaveHex, S3_16MB, HexMotorola)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_LoadHex(benchmark::State& state, const char* file)
{
    BenchFiles files;
    for (auto _ : state)
        if (LoadHexFile(files.Path(file), 0, 0) != 1)
            state.SkipWithError("load failed");
    Report(state, kLoadBytes);
}
BENCHMARK_CAPTURE(BM_LoadHex, Intel_4MB, "load.hex")->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK_CAPTURE(BM_LoadHex, S3_4MB, "load.s3")->Unit(benchmark::kMillisecond)->UseRealTime();

// srec_cat with the same record size (16 bytes) and address records.
void BM_SrecCat(benchmark::State& state, const char* arguments, uint32_t bytes)
{
    if (std::system("command -v srec_cat >/dev/null 2>&1") != 0) {
        state.SkipWithError("srec_cat (package srecord) is not installed");
        return;
    }
    BenchFiles files;
    char command[1024];
    const std::string dir = files.dir.string();
    std::snprintf(command, sizeof command, arguments, dir.c_str(), dir.c_str());
    for (auto _ : state)
        if (std::system(command) != 0)
            state.SkipWithError("srec_cat failed");
    Report(state, bytes);
}
BENCHMARK_CAPTURE(BM_SrecCat, SaveIntel_16MB, "srec_cat %s/data.bin -binary -o %s/out.hex -intel -obs=16 2>/dev/null",
                  kSaveBytes)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();
BENCHMARK_CAPTURE(BM_SrecCat, SaveS3_16MB,
                  "srec_cat %s/data.bin -binary -o %s/out.s3 -motorola -address-length=4 -obs=16 2>/dev/null",
                  kSaveBytes)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();
BENCHMARK_CAPTURE(BM_SrecCat, LoadIntel_4MB, "srec_cat %s/load.hex -intel -o %s/out.bin -binary 2>/dev/null",
                  kLoadBytes)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();
BENCHMARK_CAPTURE(BM_SrecCat, LoadS3_4MB, "srec_cat %s/load.s3 -motorola -o %s/out.bin -binary 2>/dev/null", kLoadBytes)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

} // namespace
} // namespace velora

BENCHMARK_MAIN();
