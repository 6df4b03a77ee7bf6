// SPDX-License-Identifier: GPL-3.0-or-later
//
// Throughput of the range operations over a 16 MB buffer (256 pages): fill,
// checksum and binary load, reported in MB/s, beside memset and memcpy of 16 MB
// in memory in the same run, the rate the machine's memory allows. A buffer of
// this size stays in memory; BM_FileSwap* show the same walks on a swap store
// that lives in the file system ($TMPDIR, or /tmp) alone, as a large buffer does.
#include "buffer/buffer_state.h"
#include "buffer/data_buffer.h"
#include "device/device_record.h"
#include "shell/program_state.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <unistd.h>
#include <vector>

namespace velora {
namespace {

constexpr uint32_t kBytes = 16u << 20;

// Fresh buffers grown to 16 MB, so that growth is not part of the figures; with
// `fileOnly`, on a swap store that holds nothing in memory.
class SixteenMegabytes {
public:
    explicit SixteenMegabytes(bool fileOnly = false)
    {
        ResetProgramState();
        Device = DeviceRecord{};
        Device.DeviceSize = kBytes;
        if (InitBuffers() != 1)
            std::abort();
        if (fileOnly) {
            std::string error;
            Buffer.SwapFile = CreateSwapFile(error, 0);
            if (!Buffer.SwapFile || !Buffer.SwapFile->WriteAt(Buffer.BufferWindow, kWindowMoveBytes, 0))
                std::abort();
        }
        if (FillBuffer(0, kBytes - 1, 0xFF) != 1)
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

// What memory alone allows for 16 MB, the yardsticks of the figures below.
void BM_Memset(benchmark::State& state)
{
    std::vector<uint8_t> bytes(kBytes);
    int value = 0;
    for (auto _ : state) {
        std::memset(bytes.data(), value++, bytes.size());
        benchmark::DoNotOptimize(bytes.data());
        benchmark::ClobberMemory();
    }
    Report(state);
}
BENCHMARK(BM_Memset)->Unit(benchmark::kMillisecond);

void BM_Memcpy(benchmark::State& state)
{
    std::vector<uint8_t> from(kBytes, 0x5A);
    std::vector<uint8_t> to(kBytes);
    for (auto _ : state) {
        std::memcpy(to.data(), from.data(), kBytes);
        benchmark::DoNotOptimize(to.data());
        benchmark::ClobberMemory();
    }
    Report(state);
}
BENCHMARK(BM_Memcpy)->Unit(benchmark::kMillisecond);

// The swap store's own rate for 16 MB moved in pages through the window, as a
// page change moves them: written as a write-back writes them, read as a page
// load reads them in.
void MovePages(benchmark::State& state, bool write)
{
    SixteenMegabytes buffers;
    SwapStorage& swap = *Buffer.SwapFile;
    for (auto _ : state)
        for (uint64_t at = 0; at < kBytes; at += kPageBytes)
            if (!(write ? swap.WriteAt(Buffer.BufferWindow, kWindowMoveBytes, at)
                        : swap.ReadAt(Buffer.BufferWindow, kWindowMoveBytes, at)))
                std::abort();
    Report(state);
}
void BM_SwapFileWrite(benchmark::State& state)
{
    MovePages(state, true);
}
BENCHMARK(BM_SwapFileWrite)->Unit(benchmark::kMillisecond);
void BM_SwapFileRead(benchmark::State& state)
{
    MovePages(state, false);
}
BENCHMARK(BM_SwapFileRead)->Unit(benchmark::kMillisecond);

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

// The same walks on a swap store in the file system alone.
void BM_FileSwapFill(benchmark::State& state)
{
    SixteenMegabytes buffers(true);
    int value = 0;
    for (auto _ : state)
        benchmark::DoNotOptimize(FillBuffer(0, kBytes - 1, value++));
    Report(state);
}
BENCHMARK(BM_FileSwapFill)->Unit(benchmark::kMillisecond);

void BM_FileSwapChecksum(benchmark::State& state)
{
    SixteenMegabytes buffers(true);
    for (auto _ : state)
        benchmark::DoNotOptimize(BufferChecksum(0, kBytes - 1));
    Report(state);
}
BENCHMARK(BM_FileSwapChecksum)->Unit(benchmark::kMillisecond);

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
