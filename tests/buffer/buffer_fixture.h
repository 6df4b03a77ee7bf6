// SPDX-License-Identifier: GPL-3.0-or-later
//
// The buffer tests' fixture: a clean program state, a fake window, a device of
// 64 KB and freshly allocated buffers with their own swap file. FaultyStorage
// wraps the swap file to run out of disk space on demand, and counts the bytes
// moved.
#pragma once

#include "buffer/buffer_state.h"
#include "buffer/data_buffer.h"
#include "core/config_options.h"
#include "core/log.h"
#include "device/device_record.h"
#include "device/device_tables.h"
#include "shell/program_state.h"
#include "support/fake_window.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstring>
#include <limits>
#include <memory>
#include <string>

namespace velora::test {

class FaultyStorage final : public SwapStorage {
public:
    explicit FaultyStorage(std::unique_ptr<SwapStorage> inner) : inner_(std::move(inner)) {}

    bool WriteAt(const void* data, size_t n, uint64_t offset) override
    {
        if (n > writeBudget) {
            errno = ENOSPC;
            return false;
        }
        writeBudget -= n;
        bytesWritten += n;
        return inner_->WriteAt(data, n, offset);
    }
    bool ReadAt(void* data, size_t n, uint64_t offset) override
    {
        if (readsFail) {
            // A read broken off part way has already put bytes of its own there.
            std::memset(data, 0xEE, n);
            errno = EIO;
            return false;
        }
        bytesRead += n;
        return inner_->ReadAt(data, n, offset);
    }
    uint64_t FreeBytes() override { return std::min(freeBytes, inner_->FreeBytes()); }
    std::string Directory() const override { return inner_->Directory(); }

    /// Bytes that may still be written before writes fail as on a full disk.
    uint64_t writeBudget = std::numeric_limits<uint64_t>::max();
    /// What the file system reports as free.
    uint64_t freeBytes = std::numeric_limits<uint64_t>::max();
    /// Whether every read fails (a disk gone bad), leaving junk where it read.
    bool readsFail = false;
    uint64_t bytesWritten = 0;
    uint64_t bytesRead = 0;

private:
    std::unique_ptr<SwapStorage> inner_;
};

/// The first package row with `pins` pins.
inline uint8_t PackageWithPins(int pins)
{
    for (int i = 0; i < PackageTableRows; ++i)
        if (PackageTable[i].PinCount == pins)
            return static_cast<uint8_t>(i);
    ADD_FAILURE() << "no package of " << pins << " pins";
    return 0;
}

class BufferTest : public ::testing::Test {
protected:
    BufferTest()
    {
        ResetProgramState();
        Device = DeviceRecord{};
        Device.DeviceSize = 0x10000;
    }
    ~BufferTest() override
    {
        FreeBuffers();
        ResetProgramState();
        Device = DeviceRecord{};
    }
    void SetUp() override { ASSERT_EQ(InitBuffers(), 1); }

    /// Byte `address` of the buffer, read through the window.
    uint8_t BufferByte(uint32_t address)
    {
        EXPECT_EQ(SwapToPage(address, 0), 1);
        return Buffer.BufferWindow[address & 0xFFFF];
    }

    FaultyStorage& InstallFaultyStorage()
    {
        auto faulty = std::make_unique<FaultyStorage>(std::move(Buffer.SwapFile));
        FaultyStorage& ref = *faulty;
        Buffer.SwapFile = std::move(faulty);
        return ref;
    }

    bool LogHas(const std::string& line) const
    {
        return std::find(Log.Lines.begin(), Log.Lines.end(), line) != Log.Lines.end();
    }

    FakeWindow window;
};

} // namespace velora::test
