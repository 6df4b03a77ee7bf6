// SPDX-License-Identifier: GPL-3.0-or-later
//
// The swap file's store with a file system that has no room left: the buffer
// cannot grow, though the pages it has can still be written back. A test puts
// it in place of Buffer.SwapFile, wrapping the store that was there.
#pragma once

#include "platform/files.h"

#include <cstdint>
#include <memory>

namespace velora::test {

class FullDiskStorage final : public SwapStorage {
public:
    explicit FullDiskStorage(std::unique_ptr<SwapStorage> inner) : inner_(std::move(inner)) {}
    bool WriteAt(const void* data, size_t n, uint64_t offset) override { return inner_->WriteAt(data, n, offset); }
    bool ReadAt(void* data, size_t n, uint64_t offset) override { return inner_->ReadAt(data, n, offset); }
    uint64_t FreeBytes() override { return 0; }

private:
    std::unique_ptr<SwapStorage> inner_;
};

} // namespace velora::test
