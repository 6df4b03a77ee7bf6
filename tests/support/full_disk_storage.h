// SPDX-License-Identifier: GPL-3.0-or-later
//
// The swap file's store with a file system that has no room left: the buffer
// cannot grow on the disk, though the pages it has can still be written back.
// A test puts it in place of Buffer.SwapFile, wrapping the store that was there.
#pragma once

#include "platform/files.h"

#include <cstdint>
#include <memory>
#include <string>

namespace velora::test {

class FullDiskStorage final : public SwapStorage {
public:
    /// Whether the store's memory still takes what fits in it.
    enum class Memory {
        /// No: the content has outgrown it, so the buffer cannot grow at all.
        Spent,
        /// Yes, as the system's store keeps a buffer in memory over a full
        /// temporary directory: only growth past the memory needs the disk.
        Kept,
    };

    explicit FullDiskStorage(std::unique_ptr<SwapStorage> inner, Memory memory = Memory::Spent)
        : inner_(std::move(inner)),
          memory_(memory)
    {
    }
    bool WriteAt(const void* data, size_t n, uint64_t offset) override { return inner_->WriteAt(data, n, offset); }
    bool ReadAt(void* data, size_t n, uint64_t offset) override { return inner_->ReadAt(data, n, offset); }
    uint64_t FreeBytes() override { return 0; }
    uint8_t* Resident(uint64_t offset, size_t n) override
    {
        return memory_ == Memory::Kept ? inner_->Resident(offset, n) : nullptr;
    }
    uint64_t MemoryBytes() override { return memory_ == Memory::Kept ? inner_->MemoryBytes() : 0; }
    std::string Directory() const override { return inner_->Directory(); }

private:
    std::unique_ptr<SwapStorage> inner_;
    Memory memory_;
};

} // namespace velora::test
