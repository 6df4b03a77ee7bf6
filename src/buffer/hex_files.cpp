// SPDX-License-Identifier: GPL-3.0-or-later
//
// The loader reads the file in large blocks and splits them into lines itself, so
// a line may span blocks, may be longer than a block (it is cut at kHexLineLimit)
// and the last line counts without a line feed. Every record parser checks its
// count against the characters the line holds before it reads a digit, and every
// address against 0 and kDataFileAddressLimit, computed in 64 bits so that no
// address wraps into range.
//
// The writers read the buffer a page at a time and never put a record across a
// 64 KB boundary, so an Intel reader places every record in the page announced
// before it.
#include "buffer/hex_files.h"

#include "buffer/buffer_helpers.h"
#include "buffer/buffer_state.h"
#include "buffer/data_buffer.h"
#include "core/config_options.h"
#include "core/log.h"
#include "device/device_record.h"
#include "device/family_facts.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <vector>

namespace velora {

namespace {

constexpr size_t kReadBlock = 0x10000;
// Bytes a piece of the buffer is written in between two progress reports.
constexpr uint32_t kProgressStep = 0x1000;
constexpr uint32_t kTektronixLastAddress = 0xFFFF;
constexpr int kAsciiHexLineBytes = 16;
// A file whose first 16 MB hold no record is no hex file (a disk image, a sparse
// file of gigabytes): the load gives up there instead of reading it all.
constexpr uint64_t kRecordSearchBytes = 16u << 20;

// What each character counts as a digit: its distance from "0", or from "A" - 10
// above "9" (lower case as upper case). Other characters are not refused; they
// give what that rule gives, modulo 16 once shifted into place.
constexpr std::array<uint32_t, 256> DigitValues()
{
    std::array<uint32_t, 256> values{};
    for (uint32_t c = 0; c < 256; ++c) {
        const uint32_t upper = c >= 'a' && c <= 'z' ? c - 'a' + 'A' : c;
        values[c] = upper < ':' ? upper - '0' : upper - 0x37;
    }
    return values;
}
constexpr std::array<uint32_t, 256> kDigitValues = DigitValues();

// The loader's view of a character: its digit value in the low 32 bits, and
// kNotHexDigit above them for a character that is no hexadecimal digit, so that
// one look-up gives both and a record's characters are checked as they are
// decoded.
constexpr uint64_t kNotHexDigit = uint64_t(1) << 32;
constexpr std::array<uint64_t, 256> DigitCodes()
{
    std::array<uint64_t, 256> codes{};
    for (uint32_t c = 0; c < 256; ++c) {
        const bool digit = (c >= '0' && c <= '9') || (c >= 'A' && c <= 'F') || (c >= 'a' && c <= 'f');
        codes[c] = kDigitValues[c] | (digit ? 0 : kNotHexDigit);
    }
    return codes;
}
constexpr std::array<uint64_t, 256> kDigitCodes = DigitCodes();

bool IsHexDigit(char c)
{
    return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'F') || (c >= 'a' && c <= 'f');
}

uint32_t DigitSum(const char* from, const char* to)
{
    uint32_t sum = 0;
    for (; from < to; ++from)
        sum += kDigitValues[static_cast<unsigned char>(*from)];
    return sum;
}

// Hands each line of `source` to `line` (without its line feed; a CR before it
// stays), cut at kHexLineLimit characters. `line` returns false to stop. The
// progress callback gets the bytes read so far and returns false to stop. False
// on a read error.
template <typename Line, typename Progress>
bool ForEachLine(ByteSource& source, Line line, Progress progress)
{
    std::vector<char> block(kReadBlock);
    std::string carry; // the start of a line that continues in the next block
    carry.reserve(kHexLineLimit);
    bool carrying = false;
    uint64_t offset = 0;
    for (;;) {
        const long long got = source.ReadAt(block.data(), block.size(), offset);
        if (got < 0)
            return false;
        if (got == 0)
            break;
        const char* p = block.data();
        const char* const end = p + got;
        while (p < end) {
            const auto* lf = static_cast<const char*>(std::memchr(p, '\n', static_cast<size_t>(end - p)));
            const char* stop = lf ? lf : end;
            const auto length = static_cast<size_t>(stop - p);
            if (!carrying && lf) {
                if (!line(std::string_view(p, std::min(length, kHexLineLimit))))
                    return true;
            } else {
                carry.append(p, std::min(length, kHexLineLimit - carry.size()));
                carrying = true;
                if (lf) {
                    carrying = false;
                    if (!line(std::string_view(carry)))
                        return true;
                    carry.clear();
                }
            }
            p = lf ? lf + 1 : end;
        }
        offset += static_cast<uint64_t>(got);
        if (!progress(offset))
            return true;
    }
    if (carrying)
        line(std::string_view(carry));
    return true;
}

// What a load did not take as it stands, of one kind: how many (lines or bytes)
// and where the first was: its line, or the record's address where the kind
// says so.
struct LoadFinding {
    uint64_t Count = 0;
    uint64_t First = 0;

    void Add(uint64_t n, uint64_t where)
    {
        if (Count == 0)
            First = where;
        Count += n;
    }
};

// A line's own fault: at most one per line, the worst the parsers found.
enum class LineFault { None, Checksum, NotRecord, CutShort };

// The loader's state for one load.
class HexLoader {
public:
    HexLoader(uint32_t fileStart, uint32_t bufferStart)
        : HexFileStart(fileStart),
          HexBufferStart(bufferStart),
          roomEnd_(DataFileRoomEnd())
    {
    }

    /// False once a byte could not be stored (the buffer cannot grow).
    bool ParseLine(std::string_view line)
    {
        ++lineNumber_;
        checkedTo_ = 0;
        notDigit_ = 0;
        if (!line.empty() && line.back() == '\r')
            line.remove_suffix(1);
        if (line.size() >= 2 && IsHexDigit(line[1])) {
            bool parsed = true;
            switch (line[0]) {
            case ':':
                parsed = line.size() > 8 && line[7] == '0';
                if (parsed)
                    ParseIntelRecord(line);
                else // too short for its type, or a type above 0Fh
                    Fault(line.size() <= 8 ? LineFault::CutShort : LineFault::NotRecord);
                break;
            case 'S': ParseMotorolaRecord(line); break;
            case '/': ParseTektronixRecord(line); break;
            case '$': ParseAsciiHexLine(line); break;
            default:
                parsed = false;
                Fault(LineFault::NotRecord);
                break;
            }
            if (parsed && HexLineError != 1) {
                if (RecordText(line))
                    ++HexRecordCount;
                else
                    Fault(LineFault::NotRecord);
            }
        } else if (!IsBlank(line) && !line.starts_with("$S")) {
            // Blank lines, the STX and ETX lines and the "$S" sum line of ASCII
            // hex belong to the formats; any other line is not a record.
            Fault(LineFault::NotRecord);
        }
        switch (lineFault_) {
        case LineFault::None: break;
        case LineFault::Checksum: badChecksums_.Add(1, lineNumber_); break;
        case LineFault::NotRecord: notRecords_.Add(1, lineNumber_); break;
        case LineFault::CutShort: cutShort_.Add(1, lineNumber_); break;
        }
        lineFault_ = LineFault::None;
        HexLineError = 0;
        return !storeFailed_;
    }

    bool StoreFailed() const { return storeFailed_; }

    /// One line for each kind of what was not taken as it stands, before the
    /// load's own lines.
    void LogFindings() const
    {
        const auto n = [](uint64_t v) { return static_cast<unsigned long long>(v); };
        if (badChecksums_.Count)
            LogMessage(" %llu record(s) with a wrong checksum, first at line %llu.", n(badChecksums_.Count),
                       n(badChecksums_.First));
        if (notRecords_.Count)
            LogMessage(" %llu line(s) that are no record, first at line %llu.", n(notRecords_.Count),
                       n(notRecords_.First));
        if (cutShort_.Count)
            LogMessage(" %llu record(s) cut short, first at line %llu.", n(cutShort_.Count), n(cutShort_.First));
        // As a binary load from an offset at the file's end, a load that took
        // nothing says so.
        if (belowOffset_.Count)
            LogMessage(HexByteCount != 0 ? " %llu byte(s) below the file offset %lXh left out, first at address %llXh."
                                         : " %llu byte(s) below the file offset %lXh, first at address %llXh: "
                                           "nothing loaded.",
                       n(belowOffset_.Count), static_cast<unsigned long>(HexFileStart), n(belowOffset_.First));
        if (pastBuffer_.Count)
            LogMessage(" %llu byte(s) past the buffer end %llXh, first at line %llu.", n(pastBuffer_.Count),
                       n(roomEnd_), n(pastBuffer_.First));
        if (pastLimit_.Count)
            LogMessage(" %llu byte(s) past the address limit %lXh left out, first at line %llu.", n(pastLimit_.Count),
                       static_cast<unsigned long>(kDataFileAddressLimit), n(pastLimit_.First));
    }

    uint32_t HexRecordAddress = 0;
    uint32_t HexBaseAddress = 0;
    uint32_t HexByteCount = 0;
    /// Lines taken as records, stored or not (an end record, one out of range).
    uint32_t HexRecordCount = 0;
    uint32_t HexFileStart;
    uint32_t HexBufferStart;
    int32_t HexLineError = 0; // 1 bad record, 2 address out of range; not reported

private:
    // Whether a line the parsers took is a record: its fields are all hex digits
    // (blanks after it allowed), which lines of a binary file or of random bytes
    // that happen to start like a record are not. A parser that decoded the line
    // from its second character up to checkedTo_ without a gap has checked those
    // characters on the way (notDigit_); only the rest is looked at here.
    bool RecordText(std::string_view line) const
    {
        size_t end = line.size();
        while (end > 0 && (line[end - 1] == ' ' || line[end - 1] == '\t'))
            --end;
        if (checkedTo_ == 0 || checkedTo_ > end)
            return IsRecordText(line);
        if (notDigit_ & kNotHexDigit)
            return false;
        for (size_t i = checkedTo_; i < end; ++i)
            if (!IsHexDigit(line[i]))
                return false;
        return true;
    }

    // The same, read from the line alone.
    static bool IsRecordText(std::string_view line)
    {
        while (!line.empty() && (line.back() == ' ' || line.back() == '\t'))
            line.remove_suffix(1);
        const auto allDigits = [](std::string_view digits) {
            return std::all_of(digits.begin(), digits.end(), IsHexDigit);
        };
        if (line[0] != '$')
            return allDigits(line.substr(1));
        const size_t comma = line.find(',');
        if (comma == std::string_view::npos || !allDigits(line.substr(1, comma - 1)))
            return false;
        for (size_t j = 0; j < kAsciiHexLineBytes; ++j) {
            const size_t at = comma + 1 + 3 * j;
            if (at + 2 > line.size() || !allDigits(line.substr(at, 2)))
                return false;
        }
        return true;
    }

    static bool IsBlank(std::string_view line)
    {
        return std::all_of(line.begin(), line.end(), [](char c) { return static_cast<unsigned char>(c) <= ' '; });
    }

    // A fault of the current line; a record cut short or no record at all
    // outweighs its checksum.
    void Fault(LineFault fault)
    {
        if (fault > lineFault_)
            lineFault_ = fault;
    }

    // A record the parser cannot take: nothing of it is stored.
    void Refuse(LineFault fault)
    {
        HexLineError = 1;
        Fault(fault);
    }

    // The value of the two digits at `at`, their codes or-ed into `codes`.
    static uint32_t Pair(std::string_view line, size_t at, uint64_t& codes)
    {
        const uint64_t high = kDigitCodes[static_cast<unsigned char>(line[at])];
        const uint64_t low = kDigitCodes[static_cast<unsigned char>(line[at + 1])];
        codes |= high | low;
        return (static_cast<uint32_t>(high) << 4) + static_cast<uint32_t>(low);
    }

    // Compares the checksum digits at `at` with what the record's own bytes give;
    // a record that ends before them is cut short. True when the digits are
    // there: the record's text then ends at at + 2 (checkedTo_).
    bool CheckChecksum(std::string_view line, size_t at, uint32_t expected)
    {
        if (at + 2 > line.size()) {
            Fault(LineFault::CutShort);
            return false;
        }
        if (Pair(line, at, notDigit_) != (expected & 0xFF))
            Fault(LineFault::Checksum);
        return true;
    }

    // The sum of `pairs` bytes of two digits from `from`; the caller has seen them.
    uint32_t PairSum(std::string_view line, size_t from, size_t pairs)
    {
        uint32_t sum = 0;
        uint64_t codes = 0;
        for (size_t i = 0; i < pairs; ++i)
            sum += Pair(line, from + 2 * i, codes);
        notDigit_ |= codes;
        return sum;
    }

    // The sum of the single digits from..to, checked into notDigit_.
    uint32_t CheckedDigitSum(const char* from, const char* to)
    {
        uint32_t sum = 0;
        uint64_t codes = 0;
        for (; from < to; ++from) {
            const uint64_t code = kDigitCodes[static_cast<unsigned char>(*from)];
            codes |= code;
            sum += static_cast<uint32_t>(code);
        }
        notDigit_ |= codes;
        return sum;
    }

    int64_t BufferAddress(uint32_t recordAddress) const
    {
        return int64_t(recordAddress) - HexFileStart + HexBufferStart;
    }

    // The record of `count` bytes at `recordAddress` (in the file's addresses):
    // its bytes below the file offset are the part of the file the load was told
    // to skip, as a binary load skips the bytes before it, and are left out
    // (skip_); the rest goes from HexRecordAddress on, unless that lies beyond
    // the store limit, which leaves the record out. False when nothing of the
    // record is to be stored.
    bool CheckHexAddress(uint32_t recordAddress, uint32_t count)
    {
        skip_ = recordAddress < HexFileStart ? std::min<uint64_t>(count, HexFileStart - recordAddress) : 0;
        if (skip_ > 0)
            belowOffset_.Add(skip_, recordAddress);
        const int64_t address = BufferAddress(recordAddress) + int64_t(skip_);
        if (skip_ == count && recordAddress < HexFileStart) {
            HexLineError = 2;
            return false;
        }
        if (address > int64_t(kDataFileAddressLimit)) {
            HexLineError = 2;
            pastLimit_.Add(count - skip_, lineNumber_);
            return false;
        }
        HexRecordAddress = static_cast<uint32_t>(address);
        return true;
    }

    // Stores `count` bytes whose two digits start at `offset`, `stride` apart, and
    // adds their values up in dataSum_ for the record's checksum, their characters
    // checked into notDigit_; the first skip_ of them, below the file offset, are
    // checked and summed but not stored. False for a record cut short (nothing is
    // stored).
    bool StoreHexBytes(std::string_view line, size_t offset, uint32_t count, size_t stride)
    {
        dataSum_ = 0;
        if (count == 0)
            return true;
        if (offset + stride * (count - 1) + 2 > line.size()) {
            Refuse(LineFault::CutShort);
            return false;
        }
        // The sums and the window are kept in locals: a byte stored into the
        // window could be any of them for all the compiler knows.
        uint64_t codes = 0;
        uint32_t sum = 0;
        uint8_t* window = Buffer.BufferWindow;
        int32_t page = Buffer.CurrentPage;
        // The byte of the record's i-th two digits, their codes or-ed into codes.
        const auto byteAt = [&](uint32_t i) {
            const char* digits = line.data() + offset + stride * i;
            const uint64_t high = kDigitCodes[static_cast<unsigned char>(digits[0])];
            const uint64_t low = kDigitCodes[static_cast<unsigned char>(digits[1])];
            codes |= high | low;
            return static_cast<uint8_t>(static_cast<uint32_t>(high) << 4 | static_cast<uint32_t>(low));
        };
        const auto skip = static_cast<uint32_t>(skip_);
        Buffer.LoadChangedBuffer |= skip < count;
        for (uint32_t i = 0; i < skip; ++i)
            sum += byteAt(i);
        uint32_t i = skip;
        for (; i < count; ++i) {
            const uint32_t address = HexRecordAddress + (i - skip);
            const uint8_t value = byteAt(i);
            sum += value;
            if (static_cast<int32_t>(address >> 16) == page) {
                window[address & 0xFFFF] = value;
                continue;
            }
            if (!StoreBufferByte(address, value)) {
                storeFailed_ = true;
                break;
            }
            window = Buffer.BufferWindow;
            page = Buffer.CurrentPage;
        }
        dataSum_ = sum;
        HexByteCount += i - skip;
        notDigit_ |= codes;
        if (storeFailed_)
            return false;
        const uint64_t last = uint64_t(HexRecordAddress) + (count - skip) - 1;
        if (last > roomEnd_)
            pastBuffer_.Add(HexRecordAddress > roomEnd_ ? count - skip : last - roomEnd_, lineNumber_);
        return true;
    }

    // ":" nn aaaa tt data cc; the caller has seen 9 characters. The checksum makes
    // the sum of all bytes 0.
    void ParseIntelRecord(std::string_view line)
    {
        const uint32_t n = ParseHexDigits(line.data() + 1, 2);
        const size_t checksumAt = 9 + 2 * size_t(n);
        switch (line[8]) {
        case '0': {
            if (n == 0)
                break;
            const uint32_t address = ParseHexDigits(line.data() + 3, 4) + HexBaseAddress;
            if (!CheckHexAddress(address, n) || !StoreHexBytes(line, 9, n, 2))
                return;
            if (CheckChecksum(line, checksumAt, 0u - (PairSum(line, 1, 4) + dataSum_)))
                checkedTo_ = checksumAt + 2;
            return;
        }
        case '2':
        case '4':
            if (line.size() < 13) {
                Refuse(LineFault::CutShort);
                return;
            }
            HexBaseAddress = ParseHexDigits(line.data() + 9, 4) << (line[8] == '2' ? 4 : 16);
            break;
        case '1':
        case '3':
        case '5': break; // end and start-address records
        default: Fault(LineFault::NotRecord); return;
        }
        if (checksumAt > line.size())
            Fault(LineFault::CutShort);
        else if (CheckChecksum(line, checksumAt, 0u - (PairSum(line, 1, 4) + PairSum(line, 9, n))))
            checkedTo_ = checksumAt + 2;
    }

    // "S" t nn address data cc, where nn counts the address, data and checksum;
    // the checksum is the one's complement of the sum of nn and those bytes.
    void ParseMotorolaRecord(std::string_view line)
    {
        int addressDigits = 0;
        switch (line[1]) {
        case '1': addressDigits = 4; break;
        case '2': addressDigits = 6; break;
        case '3': addressDigits = 8; break;
        case '0':
        case '5':
        case '6':
        case '7':
        case '8':
        case '9': {
            // Header, count and termination records: nothing to store.
            if (line.size() < 4) {
                Fault(LineFault::CutShort);
                return;
            }
            const uint32_t nn = ParseHexDigits(line.data() + 2, 2);
            const size_t checksumAt = 2 + 2 * size_t(nn);
            if (nn == 0 || checksumAt > line.size())
                Fault(LineFault::CutShort);
            else if (CheckChecksum(line, checksumAt, ~PairSum(line, 2, nn)))
                checkedTo_ = checksumAt + 2; // the type digit passed the caller's test
            return;
        }
        default: Refuse(LineFault::NotRecord); return;
        }
        const auto dataOffset = static_cast<size_t>(4 + addressDigits);
        if (line.size() < dataOffset) {
            Refuse(LineFault::CutShort);
            return;
        }
        const int n = static_cast<int>(ParseHexDigits(line.data() + 2, 2)) - (addressDigits / 2 + 1);
        if (n < 0) {
            Refuse(LineFault::NotRecord);
            return;
        }
        const auto count = static_cast<uint32_t>(n);
        if (!CheckHexAddress(ParseHexDigits(line.data() + 4, addressDigits), count) ||
            !StoreHexBytes(line, dataOffset, count, 2))
            return;
        const size_t checksumAt = dataOffset + 2 * size_t(count);
        if (CheckChecksum(line, checksumAt, ~(PairSum(line, 2, 1 + static_cast<size_t>(addressDigits / 2)) + dataSum_)))
            checkedTo_ = checksumAt + 2;
    }

    // "/" aaaa nn hh data cc: hh the sum of the six digits of aaaa and nn, cc that
    // of the data digits (a record without data has none).
    void ParseTektronixRecord(std::string_view line)
    {
        if (line.size() < 7) {
            Refuse(LineFault::CutShort);
            return;
        }
        const uint32_t n = ParseHexDigits(line.data() + 5, 2);
        if (!CheckHexAddress(ParseHexDigits(line.data() + 1, 4), n) || !StoreHexBytes(line, 9, n, 2))
            return;
        if (!CheckChecksum(line, 7, CheckedDigitSum(line.data() + 1, line.data() + 7)))
            return;
        const size_t checksumAt = 9 + 2 * size_t(n);
        if (n == 0)
            checkedTo_ = 9;
        else if (CheckChecksum(line, checksumAt, DigitSum(line.data() + 9, line.data() + checksumAt)))
            checkedTo_ = checksumAt + 2;
    }

    // "$" address "," then 16 bytes of two digits and a blank; no checksum.
    void ParseAsciiHexLine(std::string_view line)
    {
        const size_t comma = line.find(',');
        if (comma == std::string_view::npos || comma - 1 > 8) {
            Refuse(LineFault::NotRecord);
            return;
        }
        if (CheckHexAddress(ParseHexText(line.substr(1, comma - 1)), kAsciiHexLineBytes))
            StoreHexBytes(line, comma + 1, kAsciiHexLineBytes, 3);
    }

    uint64_t roomEnd_;
    uint64_t lineNumber_ = 0;
    LineFault lineFault_ = LineFault::None;
    uint32_t dataSum_ = 0;
    // How far from its second character the current line was decoded without a
    // gap (0: not), and the codes of those characters or-ed together: kNotHexDigit
    // when one was no digit.
    size_t checkedTo_ = 0;
    uint64_t notDigit_ = 0;
    LoadFinding badChecksums_;
    LoadFinding notRecords_;
    LoadFinding cutShort_;
    LoadFinding pastBuffer_;
    LoadFinding pastLimit_;
    LoadFinding belowOffset_; // First: the record's address
    uint64_t skip_ = 0;       // bytes of the current record below the file offset
    bool storeFailed_ = false;
};

char* AppendHexByte(char* p, uint32_t value)
{
    *p++ = TextSink::kDigits[(value >> 4) & 15];
    *p++ = TextSink::kDigits[value & 15];
    return p;
}

// Appends the checksum of the record line..end and its line end: for Intel the
// two's complement of the byte values of the digit pairs after ":", for Motorola
// the one's complement of those after "S3", for Tektronix the sum of the single
// digits of the data field (from character 9); low 8 bits each.
char* AppendHexChecksum(const char* line, char* end, int type)
{
    uint32_t sum = 0;
    if (type == HexTektronix) {
        sum = DigitSum(line + 9, end);
    } else {
        for (const char* d = line + (type == HexIntel ? 1 : 2); d + 1 < end; d += 2)
            sum += kDigitValues[static_cast<unsigned char>(d[0])] << 4 | kDigitValues[static_cast<unsigned char>(d[1])];
        sum = type == HexIntel ? 0u - sum : ~sum;
    }
    end = AppendHexByte(end, sum);
    *end++ = '\r';
    *end++ = '\n';
    return end;
}

bool HexTypeKnown(int type)
{
    if (type == HexIntel || type == HexMotorola || type == HexTektronix)
        return true;
    PrintErrorMessage(ErrFileTypeInvalid);
    return false;
}

// Refuses what the format cannot hold, before a file is created.
bool HexRangeWritable(uint32_t start, uint32_t end, int type)
{
    if (!HexTypeKnown(type))
        return false;
    if (start > end) {
        PrintErrorMessage(ErrBufferAddressMismatch);
        return false;
    }
    if (type == HexTektronix && end > kTektronixLastAddress) {
        PrintErrorMessage(ErrAddressTooLarge);
        LogMessage(" Tektronix hex addresses end at FFFFh.");
        return false;
    }
    return true;
}

bool AppendFamilyHexRecords(HexRecordWriter& records)
{
    // The families with ID and configuration words (the PIC families) append
    // them through `records`.
    const auto append = FamilyFactsOf(Device.AlgorithmNumber).HexRecords;
    return !append || append(records);
}

int WriteHexRecords(ByteSink& sink, uint32_t start, uint32_t end, int type, uint32_t& saved)
{
    TextSink out(sink);
    HexRecordWriter records(out, type);
    FileProgress progress(uint64_t(end) - start + 1, 98);
    uint64_t address = start;
    const int walked = ForEachBufferPiece(start, end, [&](uint8_t* bytes, uint32_t n) {
        for (uint32_t done = 0; done < n;) {
            const uint32_t k = std::min(n - done, kProgressStep);
            records.WriteData(static_cast<uint32_t>(address), bytes + done, k);
            address += k;
            done += k;
            progress.Show(address - start);
        }
        return true;
    });
    if (walked != 1 || !AppendFamilyHexRecords(records))
        return -1;
    if (type == HexIntel)
        out.Append(":00000001FF\r\n");
    saved = records.BytesWritten();
    return FinishOutput(out);
}

int WriteAsciiHex(ByteSink& sink, uint32_t start, uint32_t end, uint32_t& saved)
{
    if (start > end) {
        PrintErrorMessage(ErrBufferAddressMismatch);
        return -1;
    }
    TextSink out(sink);
    FileProgress progress(uint64_t(end) - start + 1, 98);
    out.Append("\x02\r\n");
    uint32_t sum = 0;
    saved = 0;
    for (uint64_t address = start; address <= end; address += kAsciiHexLineBytes) {
        if (static_cast<int32_t>(address >> 16) != Buffer.CurrentPage &&
            SwapToPage(static_cast<uint32_t>(address), 1) != 1)
            return -1;
        // A line that runs past the end of the page (or past end) takes its last
        // bytes from the window's spare bytes, which hold the start of the next
        // page, so they are buffer bytes like the others.
        const uint8_t* bytes = Buffer.BufferWindow + (address & 0xFFFF);
        out.Put('$');
        out.Hex(address, 6);
        out.Put(',');
        for (int j = 0; j < kAsciiHexLineBytes; ++j) {
            out.Hex2(bytes[j]);
            out.Put(' ');
            sum += bytes[j];
        }
        out.Append("\r\n");
        saved += kAsciiHexLineBytes;
        progress.Show(address - start);
    }
    out.Append("\x03\r\n$S");
    out.Hex(sum, 4);
    out.Append(",\r\n");
    return FinishOutput(out);
}

// The format whose whole record, checksum and all, `line` is (its CR and the
// blanks after it taken off); null for any other line.
const char* RecordFormatOfLine(std::string_view line)
{
    while (!line.empty() && (line.back() == ' ' || line.back() == '\t' || line.back() == '\r'))
        line.remove_suffix(1);
    if (line.size() < 2)
        return nullptr;
    const auto digits = [&](size_t from, size_t to) {
        return std::all_of(line.begin() + static_cast<std::ptrdiff_t>(from),
                           line.begin() + static_cast<std::ptrdiff_t>(to), IsHexDigit);
    };
    const auto pair = [&](size_t at) { return ParseHexDigits(line.data() + at, 2); };
    const auto pairSum = [&](size_t from) {
        uint32_t sum = 0;
        for (size_t at = from; at + 1 < line.size(); at += 2)
            sum += pair(at);
        return sum & 0xFF;
    };
    const size_t size = line.size();
    switch (line[0]) {
    case ':': // the bytes after ":", checksum included, add up to 0
        if (size < 11 || !digits(1, size) || size != 11 + 2 * size_t(pair(1)) || pairSum(1) != 0)
            return nullptr;
        return "Intel HEX";
    case 'S': // the bytes after "S" t, checksum included, add up to FFh
        if (size < 6 || line[1] > '9' || !digits(1, size) || size != 4 + 2 * size_t(pair(2)) || pairSum(2) != 0xFF)
            return nullptr;
        return "Motorola S-record";
    case '/': {
        if (size < 9 || !digits(1, size) || DigitSum(line.data() + 1, line.data() + 7) % 256 != pair(7))
            return nullptr;
        const size_t n = pair(5);
        if (n == 0)
            return size == 9 ? "Tektronix hex" : nullptr;
        if (size != 11 + 2 * n || DigitSum(line.data() + 9, line.data() + 9 + 2 * n) % 256 != pair(9 + 2 * n))
            return nullptr;
        return "Tektronix hex";
    }
    case '$': {
        const size_t comma = line.find(',');
        if (comma == std::string_view::npos || comma < 2 || comma > 9 || !digits(1, comma))
            return nullptr;
        for (size_t j = 0; j < kAsciiHexLineBytes; ++j) {
            const size_t at = comma + 1 + 3 * j;
            if (at + 2 > size || !digits(at, at + 2))
                return nullptr;
        }
        return "ASCII hex";
    }
    default: return nullptr;
    }
}

void LogSaved(uint32_t saved)
{
    LogMessage(" %lxh(%lu) byte saved.", static_cast<unsigned long>(saved), static_cast<unsigned long>(saved));
}

} // namespace

uint32_t ParseHexDigits(const char* text, int n)
{
    uint32_t value = 0;
    for (int i = 0; i < n; ++i)
        value = (value << 4) + kDigitValues[static_cast<unsigned char>(text[i])];
    return value;
}

int LoadHexFile(ByteSource& source, uint32_t fileStart, uint32_t bufferStart)
{
    if (Config.BufferClearBeforeLoad != 0) {
        Buffer.LoadChangedBuffer = true;
        const uint64_t last = std::min<uint64_t>(uint64_t(Buffer.PageCount) * kPageBytes - 1, UINT32_MAX);
        if (FillBuffer(0, static_cast<uint32_t>(last), Config.Fill) != 1)
            return -1;
    }
    HexLoader loader(fileStart, bufferStart);
    FileProgress progress(source.Size(), 90);
    const bool read = ForEachLine(
        source, [&](std::string_view line) { return loader.ParseLine(line); },
        [&](uint64_t consumed) {
            progress.Show(consumed);
            return loader.HexRecordCount > 0 || consumed < kRecordSearchBytes;
        });
    if (!read) {
        PrintErrorMessage(ErrDiskRead);
        return -1;
    }
    if (loader.StoreFailed())
        return -1;
    if (loader.HexRecordCount == 0) {
        // A binary file opened with the Hex type, or no hex file at all.
        LogMessage("No record found in hex file.");
        return -1;
    }
    loader.LogFindings();
    LogMessage("%lxh(%lu) byte(s) loaded.", static_cast<unsigned long>(loader.HexByteCount),
               static_cast<unsigned long>(loader.HexByteCount));
    return 1;
}

const char* HexRecordFormat(ByteSource& source)
{
    // The first line that is not blank (an STX line counts as blank) decides;
    // it must be whole within the first block read.
    char head[kHexLineLimit + 1];
    const long long got = source.ReadAt(head, sizeof head, 0);
    if (got <= 0)
        return nullptr;
    std::string_view text(head, static_cast<size_t>(got));
    while (!text.empty()) {
        const size_t lf = text.find('\n');
        if (lf == std::string_view::npos && static_cast<uint64_t>(got) < source.Size())
            return nullptr;
        const std::string_view line = text.substr(0, lf);
        if (!std::all_of(line.begin(), line.end(), [](char c) { return static_cast<unsigned char>(c) <= ' '; }))
            return RecordFormatOfLine(line);
        if (lf == std::string_view::npos)
            break;
        text.remove_prefix(lf + 1);
    }
    return nullptr;
}

int LoadHexFile(const std::string& name, uint32_t fileStart, uint32_t bufferStart)
{
    return ReadDataFile(name, [&](ByteSource& source) { return LoadHexFile(source, fileStart, bufferStart); });
}

int SaveHexFile(ByteSink& sink, uint32_t start, uint32_t end, int type)
{
    uint32_t saved = 0;
    if (!HexRangeWritable(start, end, type) || WriteHexRecords(sink, start, end, type, saved) != 1)
        return -1;
    LogSaved(saved);
    return 1;
}

int SaveHexFile(const std::string& name, uint32_t start, uint32_t end, int type)
{
    uint32_t saved = 0;
    if (!HexRangeWritable(start, end, type) ||
        WriteDataFile(name, [&](ByteSink& sink) { return WriteHexRecords(sink, start, end, type, saved); }) != 1)
        return -1;
    LogSaved(saved);
    return 1;
}

int SaveAsciiHexFile(ByteSink& sink, uint32_t start, uint32_t end)
{
    uint32_t saved = 0;
    if (WriteAsciiHex(sink, start, end, saved) != 1)
        return -1;
    LogSaved(saved);
    return 1;
}

int SaveAsciiHexFile(const std::string& name, uint32_t start, uint32_t end)
{
    uint32_t saved = 0;
    if (WriteDataFile(name, [&](ByteSink& sink) { return WriteAsciiHex(sink, start, end, saved); }) != 1)
        return -1;
    LogSaved(saved);
    return 1;
}

bool HexRecordWriter::WriteData(uint32_t address, const uint8_t* bytes, uint32_t n)
{
    if (type_ == HexTektronix && n > 0 && uint64_t(address) + n - 1 > kTektronixLastAddress)
        return false;
    uint64_t at = address;
    while (n > 0) {
        const uint32_t k = std::min({n, kHexRecordBytes, static_cast<uint32_t>(kPageBytes - (at & 0xFFFF))});
        WriteRecord(static_cast<uint32_t>(at), bytes, k);
        at += k;
        bytes += k;
        n -= k;
    }
    return true;
}

void HexRecordWriter::AnnounceIntelPage(uint32_t page)
{
    // A segment record holds address bits 4-19, so from 1 MB on only an extended
    // linear address record can name the page.
    uint32_t value = page;
    uint32_t kind = 4;
    if (!linearRecords_ && page < 0x10) {
        value = page << 12;
        kind = 2;
    } else {
        linearRecords_ = true;
    }
    char line[32];
    char* p = line;
    *p++ = ':';
    for (const uint32_t b : {2u, 0u, 0u, kind, value >> 8, value})
        p = AppendHexByte(p, b);
    p = AppendHexChecksum(line, p, HexIntel);
    out_.Append(line, static_cast<size_t>(p - line));
    announcedPage_ = page;
}

void HexRecordWriter::WriteRecord(uint32_t address, const uint8_t* bytes, uint32_t n)
{
    // The record is built in place and handed over whole: at 16 bytes a record
    // this is the writer's inner loop.
    char line[16 + 2 * 255];
    char* p = line;
    switch (type_) {
    case HexIntel:
        if (address >> 16 != announcedPage_)
            AnnounceIntelPage(address >> 16);
        *p++ = ':';
        p = AppendHexByte(p, n);
        p = AppendHexByte(p, address >> 8);
        p = AppendHexByte(p, address);
        p = AppendHexByte(p, 0);
        break;
    case HexMotorola:
        *p++ = 'S';
        *p++ = '3';
        p = AppendHexByte(p, n + 5);
        for (int shift = 24; shift >= 0; shift -= 8)
            p = AppendHexByte(p, address >> shift);
        break;
    default: // Tektronix: the header has a checksum of its own digits
        *p++ = '/';
        p = AppendHexByte(p, address >> 8);
        p = AppendHexByte(p, address);
        p = AppendHexByte(p, n);
        p = AppendHexByte(p, DigitSum(line + 1, p));
        break;
    }
    for (uint32_t i = 0; i < n; ++i)
        p = AppendHexByte(p, bytes[i]);
    p = AppendHexChecksum(line, p, type_);
    out_.Append(line, static_cast<size_t>(p - line));
    written_ += n;
}

} // namespace velora
