// SPDX-License-Identifier: GPL-3.0-or-later
//
// The swap file's store on a disk with bad sectors: reads that start in a range
// of offsets fail with EIO, once a number of them have gone through; writes and
// every other read work. A test puts it in place of Buffer.SwapFile, wrapping the
// store that was there. It keeps nothing in memory for the buffer to work on in
// place, so every page the window takes in is read.
#pragma once

#include "platform/files.h"

#include <cerrno>
#include <cstdint>
#include <limits>
#include <memory>
#include <string>

namespace velora::test {

class FailingReadStorage final : public SwapStorage {
public:
    /// Reads that start at `from` up to, not including, `to` fail.
    FailingReadStorage(std::unique_ptr<SwapStorage> inner, uint64_t from,
                       uint64_t to = std::numeric_limits<uint64_t>::max())
        : inner_(std::move(inner)),
          from_(from),
          to_(to)
    {
    }
    bool WriteAt(const void* data, size_t n, uint64_t offset) override { return inner_->WriteAt(data, n, offset); }
    bool ReadAt(void* data, size_t n, uint64_t offset) override
    {
        if (offset >= from_ && offset < to_) {
            if (goodReads == 0) {
                errno = EIO;
                return false;
            }
            --goodReads;
        }
        return inner_->ReadAt(data, n, offset);
    }
    uint64_t FreeBytes() override { return inner_->FreeBytes(); }
    std::string Directory() const override { return inner_->Directory(); }

    /// Reads in the range that still go through before they fail.
    int goodReads = 0;

private:
    std::unique_ptr<SwapStorage> inner_;
    uint64_t from_;
    uint64_t to_;
};

} // namespace velora::test
