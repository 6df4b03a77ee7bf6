// SPDX-License-Identifier: GPL-3.0-or-later
//
// Throughput of the range operations over a 16 MB buffer (256 pages): fill,
// checksum and binary load, reported in MB/s. The swap file lives in $TMPDIR (or
// /tmp), so the figures are those of that file system's page cache.
#include "buffer/buffer_state.h"
#include "buffer/data_buffer.h"
#include "device/device_record.h"
#include "shell/program_state.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <unistd.h>
#include <vector>

namespace velora {
namespace {

constexpr uint32_t kBytes = 16u << 20;

// Fresh buffers grown to 16 MB, so that growth is not part of the figures.
class SixteenMegabytes {
public:
    SixteenMegabytes()
    {
        ResetProgramState();
        Device = DeviceRecord{};
        Device.DeviceSize = kBytes;
        if (InitBuffers() != 1 || FillBuffer(0, kBytes - 1, 0xFF) != 1)
            std::abort();
    }
    ~SixteenMegabytes()
    {
        FreeBuffers();
        ResetProgramState();
    }
};

void Report(benchmark::State& state)
{
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * kBytes);
    state.counters["MB/s"] = benchmark::Counter(kBytes / 1e6, benchmark::Counter::kIsIterationInvariantRate);
}

void BM_FillBuffer(benchmark::State& state)
{
    SixteenMegabytes buffers;
    int value = 0;
    for (auto _ : state)
        benchmark::DoNotOptimize(FillBuffer(0, kBytes - 1, value++));
    Report(state);
}
BENCHMARK(BM_FillBuffer)->Unit(benchmark::kMillisecond);

void BM_BufferChecksum(benchmark::State& state)
{
    SixteenMegabytes buffers;
    for (auto _ : state)
        benchmark::DoNotOptimize(BufferChecksum(0, kBytes - 1));
    Report(state);
}
BENCHMARK(BM_BufferChecksum)->Unit(benchmark::kMillisecond);

void BM_LoadBinary(benchmark::State& state)
{
    SixteenMegabytes buffers;
    std::string name = (std::filesystem::path(TemporaryDirectory()) / "velora-bench-XXXXXX").string();
    int fd = mkstemp(name.data());
    if (fd < 0)
        std::abort();
    std::vector<uint8_t> data(kBytes);
    for (size_t i = 0; i < data.size(); ++i)
        data[i] = static_cast<uint8_t>(i * 7 + (i >> 16));
    const bool written = write(fd, data.data(), data.size()) == static_cast<ssize_t>(data.size());
    close(fd);
    if (!written)
        std::abort();

    for (auto _ : state)
        benchmark::DoNotOptimize(LoadBinary(name, 0, 0));
    Report(state);
    unlink(name.c_str());
}
BENCHMARK(BM_LoadBinary)->Unit(benchmark::kMillisecond);

} // namespace
} // namespace velora

BENCHMARK_MAIN();
