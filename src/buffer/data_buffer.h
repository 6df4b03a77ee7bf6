// SPDX-License-Identifier: GPL-3.0-or-later
//
// The data buffer: any number of 64 KB pages in the swap file, one of them held in
// the page window that the rest of the program reads and writes directly. Byte n
// of the buffer is byte n mod 10000h of the window while the window holds page
// n div 10000h. The window is always moved together with its 256 spare bytes, so a
// unit or record that runs past the end of a page lands in the next page.
//
// Every function that can fail returns 1 or -1 and has told the user why: a
// message box for the conditions the user can act on ("Not enough disk space!",
// "Can not swap", "Can't open file!"), a line in the log for failed reads and
// writes. A failure of the swap file is also logged with the file's directory
// and the reason ("Not enough disk space!" with the bytes it lacks).
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

namespace velora {

class SwapStorage;

/// Allocates the page window (filled with Config.Fill), the library cache, the
/// vector lists and the encryption table, and creates the swap file with page 0.
/// Returns -1, with "Cannot create swap area." in the log, when no swap file can
/// be made, followed by a line with the directory and the reason.
int InitBuffers();
/// The same with the swap store that `createSwapFile` makes (null, with the
/// reason in `error`, when it cannot): tests give one that fails.
int InitBuffers(const std::function<std::unique_ptr<SwapStorage>(std::string& error)>& createSwapFile);
/// Releases the work buffers and closes the swap file (which is already unlinked).
void FreeBuffers();

/// Brings the page of `address` into the window, after writing the window back.
/// With `extend` 1 a page beyond the swap file is created first (as Config.Fill
/// bytes, together with every page before it); with 0 such a page is refused
/// ("Can not swap"). Asking for the page already held only writes it back.
int SwapToPage(uint32_t address, int extend);

/// Copies the file `name`, from `fileOffset` to its end, into the buffer at
/// `bufferStart`, growing the buffer to take it all. The window holds page 0
/// afterwards.
int LoadBinaryFile(uint32_t fileOffset, uint32_t bufferStart, const std::string& name);
/// The same for the Load command: a file longer than the room up to the device's
/// buffer end (DataFileRoomEnd) is still copied whole, and the log tells how many
/// bytes lie past that end and from which file offset; a file that gives no byte
/// (empty, or ending at the offset) says so, and one that reads as hex records
/// (HexRecordFormat) is loaded byte for byte with a line naming its format and
/// the "Hex File" type that loads its records.
int LoadBinary(const std::string& name, uint32_t fileOffset, uint32_t bufferStart);

/// Writes buffer bytes start..end to the file `name`, whole or not at all. Parts
/// of the range beyond the swap file are created as Config.Fill bytes first.
int SaveBinaryFile(uint32_t start, uint32_t end, const std::string& name);
int SaveBinary(const std::string& name, uint32_t start, uint32_t end);

/// Hands buffer bytes start..end to `piece` one page at a time, as pieces of the
/// page window (at most 64 KB, never crossing a page boundary), growing the buffer
/// first so that the whole range exists. Returns -1 when a page move fails or
/// `piece` returns false, else 1. The data-file writers read the buffer this way.
int ForEachBufferPiece(uint32_t start, uint32_t end, const std::function<bool(uint8_t* bytes, uint32_t n)>& piece);

/// Stores `value` at buffer byte `address`, moving the window to its page first
/// (growing the buffer when needed). False when the page cannot be reached.
bool StoreBufferByte(uint32_t address, uint8_t value);

/// Sets buffer bytes start..end to `value`, growing the buffer when needed. The
/// last page filled stays in the window.
int FillBuffer(uint32_t start, uint32_t end, int value);

/// The buffer checksum into Config.CheckSum, returned: the family's own checksum
/// for the devices that have one (FamilyFacts::Checksum), else PlainBufferChecksum.
/// Config.CheckSumKnown tells whether it could be computed.
uint32_t BufferChecksum(uint32_t start, uint32_t end);
/// The 32-bit sum of bytes start..end into Config.CheckSum, returned (unchanged
/// for a device of size 0). The part of the range beyond the swap file counts as
/// fill bytes; the file is not grown for it. A range that ends before it starts,
/// or a page of it that cannot be read, leaves the checksum not computed.
uint32_t PlainBufferChecksum(uint32_t start, uint32_t end);

/// Copies buffer bytes start..end into `out`, which takes them all, as
/// PlainBufferChecksum reads them: the part beyond the swap file as fill bytes,
/// without growing the file. The window may hold another page afterwards.
/// False when the range ends before it starts or a page of it cannot be read
/// (both said).
bool CopyBufferBytes(uint32_t start, uint32_t end, uint8_t* out);

/// Config.CheckSum = `sum`, a checksum computed over all it sums; returns it.
uint32_t SetChecksum(uint32_t sum);
/// Marks the checksum as one that could not be computed (a page it needed could
/// not be brought in, and the page move has said why, or its range or table is
/// refused with a line); returns Config.CheckSum, which then means nothing.
uint32_t ChecksumNotComputed();
/// The checksum as the log and the information panel show it: "%04Xh" of its
/// low 16 bits, or "Unknown" when it could not be computed.
std::string ChecksumText();

/// Free bytes on the file system of the swap file (of the temporary directory
/// before the swap file exists); 0 when they cannot be read.
uint64_t GetDiskFreeBytes();

} // namespace velora
