// SPDX-License-Identifier: GPL-3.0-or-later
//
// Hexadecimal data files: one loader for Intel HEX, Motorola S-record, Tektronix
// hex and ASCII hex lines (each line recognised by its first character), writers
// for Intel HEX, Motorola S3, Tektronix hex and ASCII hex.
//
// The loader is lenient, as users' files are: lines it does not understand, other
// record types and addresses outside the buffer's range (or below the file
// offset) are passed over, records with a wrong checksum are taken, and the log
// tells how many bytes were stored.
// It never does so silently: before that count, the log has one line for each
// kind of what was not taken as it stands. It is strict about bounds:
// no count or address read from a line makes it read past that line or store
// outside the range it may grow the buffer to.
#pragma once

#include "buffer/data_file_io.h"
#include "platform/files.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace velora {

enum HexFileTypeValue : int { HexIntel = 1, HexMotorola = 2, HexTektronix = 3 };

/// Characters of a line the loader looks at; the rest of a longer line is cut.
/// The longest record of these formats (255 data bytes) has 521.
inline constexpr size_t kHexLineLimit = 1023;
/// Bytes of data a record carries in the files written.
inline constexpr uint32_t kHexRecordBytes = 16;

/// Loads a hex file: the buffer address of a record is its address (plus the
/// Intel base of the last type 02 or 04 record) - fileStart + bufferStart;
/// the bytes at addresses below fileStart are left out, as a binary load leaves
/// out the bytes before its offset, and records whose buffer address lies above
/// kDataFileAddressLimit are skipped. With Config.BufferClearBeforeLoad the
/// whole buffer is first set to Config.Fill.
/// Logs, each with its count and the line of the first, the records with a wrong
/// checksum (stored all the same), the lines that are no record, the records cut
/// short (nothing stored but what they hold whole), the bytes stored past
/// DataFileRoomEnd and the bytes left out past kDataFileAddressLimit; with the
/// address of the first record they come from, the bytes left out below
/// fileStart (": nothing loaded." when no byte was stored); then
/// "%lxh(%lu) byte(s) loaded." and returns 1; -1 with "Unable to open." for
/// a file that cannot be opened, -1 with "No record found in hex file." for a
/// file in which no line is a record (a binary file, say), and -1 when the
/// buffer cannot grow to hold a record or the file cannot be read.
int LoadHexFile(const std::string& name, uint32_t fileStart, uint32_t bufferStart);
int LoadHexFile(ByteSource& source, uint32_t fileStart, uint32_t bufferStart);

/// The name of the hex format ("Intel HEX", "Motorola S-record", "Tektronix
/// hex", "ASCII hex") when the file's first line that is not blank is a whole
/// record of it with a right checksum; null otherwise (also when the file cannot
/// be read). Looks at the first kHexLineLimit + 1 bytes only.
const char* HexRecordFormat(ByteSource& source);

/// Writes buffer bytes start..end as Intel HEX (type 1), Motorola S3 (2) or
/// Tektronix hex (3), 16 bytes a record, records split at 64 KB boundaries. Intel
/// announces each 64 KB page above the first with a segment record, and from
/// 1 MB on, where a segment no longer holds the page, with an extended linear
/// address record. Tektronix addresses have four digits, so a range above FFFFh
/// is refused ("New address too large.") before anything is written. Logs
/// " %lxh(%lu) byte saved." and returns 1; -1 on any failure, with the target
/// file left as it was.
int SaveHexFile(const std::string& name, uint32_t start, uint32_t end, int type);
int SaveHexFile(ByteSink& sink, uint32_t start, uint32_t end, int type);

/// Writes buffer bytes start..end as ASCII hex: an STX line, lines "$aaaaaa,"
/// with 16 bytes each (the last line is completed with the buffer bytes after
/// end), an ETX line and "$S%04X," with the sum of the bytes written.
int SaveAsciiHexFile(const std::string& name, uint32_t start, uint32_t end);
int SaveAsciiHexFile(ByteSink& sink, uint32_t start, uint32_t end);

/// Value of the first `n` (at most 8) characters of `text` as hexadecimal digits,
/// either case. Characters are not validated; the caller makes sure `text` holds
/// `n` of them.
uint32_t ParseHexDigits(const char* text, int n);

/// Writes data records in the format of the file being saved, so that a family
/// can append records of its own (the PIC ID and configuration words).
class HexRecordWriter {
public:
    HexRecordWriter(TextSink& out, int type) : out_(out), type_(type) {}

    /// Records for `n` bytes from buffer address `address`, 16 bytes at most
    /// each and split at 64 KB boundaries, each Intel page announced first.
    /// False (nothing written) for a Tektronix record above FFFFh.
    bool WriteData(uint32_t address, const uint8_t* bytes, uint32_t n);
    /// Data bytes written so far.
    uint32_t BytesWritten() const { return written_; }

private:
    void WriteRecord(uint32_t address, const uint8_t* bytes, uint32_t n);
    void AnnounceIntelPage(uint32_t page);

    TextSink& out_;
    int type_;
    uint32_t written_ = 0;
    uint32_t announcedPage_ = 0; // an Intel file starts in page 0
    bool linearRecords_ = false; // once a page needed a linear record, all do
};

} // namespace velora
