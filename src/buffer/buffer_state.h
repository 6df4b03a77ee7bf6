// SPDX-License-Identifier: GPL-3.0-or-later
//
// The data buffer's state: the page window (one 64 KB page of the buffer plus 256
// spare bytes that belong to the start of the next page), the swap file that holds
// every page, and the other work buffers allocated at start-up. One instance,
// `Buffer`; InitBuffers (data_buffer.h) fills it, FreeBuffers empties it.
#pragma once

#include "platform/files.h"

#include <array>
#include <bit>
#include <cstdint>
#include <memory>
#include <vector>

namespace velora {

// BufferWindowWords sees the window as little-endian 16-bit units, as the word
// families and the data files expect.
static_assert(std::endian::native == std::endian::little, "the page window assumes a little-endian host");

inline constexpr uint32_t kPageBytes = 0x10000;
inline constexpr uint32_t kSpareBytes = 0x100;
/// Bytes moved between the window and the swap file at each page change: the page
/// and its 256 spare bytes, which overlap the first 256 bytes of the next page.
inline constexpr uint32_t kWindowMoveBytes = kPageBytes + kSpareBytes;
/// CurrentPage of a window that holds no page: both the read of a page and the
/// read back of the one it held failed.
inline constexpr int32_t kNoPage = -1;
/// Bytes allocated for the window: one more than are moved.
inline constexpr uint32_t kWindowAllocBytes = kWindowMoveBytes + 1;
/// 16-bit units of BufferWindowWords that lie in the moved part of the window.
inline constexpr uint32_t kWindowMoveWords = kWindowMoveBytes / 2;

/// Each vector list: 10000h bytes of vectors and a terminating byte.
inline constexpr size_t kVectorBufferBytes = 0x10001;
/// Vectors are kept in the first 10000h bytes of a list; the byte after them
/// stays NUL and ends the list.
inline constexpr size_t kVectorListBytes = 0x10000;
inline constexpr int kVectorTestList = 0;
inline constexpr int kIcTestList = 1;

struct BufferState {
    /// The window's storage, allocated as 16-bit units so that BufferWindowWords is
    /// a view of objects of its own type; BufferWindow sees the same bytes.
    std::unique_ptr<uint16_t[]> WindowStorage;
    uint8_t* BufferWindow = nullptr;
    uint16_t* BufferWindowWords = nullptr;

    std::unique_ptr<SwapStorage> SwapFile;
    int32_t CurrentPage = 0; // page the window holds, kNoPage after a failed re-read
    int32_t PageCount = 1;   // pages in the swap file
    /// Whether the window may hold bytes its page in the swap file lacks, so that
    /// moving the window must write it back first. The program writes the window
    /// directly everywhere, so this stays set except while a walk that only reads
    /// the buffer (and runs no other code meanwhile) holds a page it loaded itself.
    bool WindowChanged = true;
    /// Set by a data-file loader once it has changed the buffer (a byte stored,
    /// the buffer cleared for the load). The file commands clear it before a
    /// load, so that a load that fails tells whether the buffer still holds what
    /// it held before.
    bool LoadChangedBuffer = false;

    /// The vector test's and the IC test's vector lists.
    std::array<std::vector<uint8_t>, 2> VectorBuffer;
};

extern BufferState Buffer;

} // namespace velora
