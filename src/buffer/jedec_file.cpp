// SPDX-License-Identifier: GPL-3.0-or-later
//
// The reader makes one pass over the file for each kind of field, through a block
// cache in which bytes past the end read as 0, so no scan can run past the data
// and each ends at the end of the file. Fields are found where they begin: after
// a "*" and any blanks and line ends (a "C" or "L" inside a vector or a note is
// not a field). Line ends may be CR LF or LF alone.
#include "buffer/jedec_file.h"

#include "buffer/buffer_state.h"
#include "buffer/data_buffer.h"
#include "buffer/data_file_io.h"
#include "buffer/fuse_map.h"
#include "core/config_options.h"
#include "core/log.h"
#include "core/product.h"
#include "device/device_record.h"
#include "device/device_tables.h"
#include "device/family_facts.h"

#include <algorithm>
#include <bit>
#include <cstring>
#include <optional>
#include <string>

namespace velora {

namespace {

constexpr uint64_t kWindowFuses = uint64_t(kWindowMoveBytes) * 8;
// Vector characters written for pins a vector in the file leaves out: not
// driven and not checked.
constexpr uint8_t kUnusedPin = 'N';

bool IsBlank(uint8_t c)
{
    return c == ' ' || c == '\t' || c == '\r' || c == '\n';
}

bool IsDecimalDigit(uint8_t c)
{
    return c >= '0' && c <= '9';
}

bool IsHexDigitByte(uint8_t c)
{
    return IsDecimalDigit(c) || (c >= 'A' && c <= 'F') || (c >= 'a' && c <= 'f');
}

uint32_t HexValue(uint8_t c)
{
    return IsDecimalDigit(c) ? c - '0' : (c | 0x20) - 'a' + 10;
}

/// Fuses of the device that the map can hold.
uint64_t FuseLimit()
{
    return std::min<uint64_t>(Device.DeviceSize, kWindowFuses);
}

class JedecReader {
public:
    explicit JedecReader(ByteSource& source) : file_(source), size_(source.Size()), fuses_(FuseLimit()) {}

    uint8_t JedecFileByte(uint64_t index) { return file_.At(index); }
    bool ReadFailed() const { return file_.ReadFailed(); }

    // After the "*" at `star`: the first character that is no blank, line end or
    // further "*".
    uint64_t FieldStart(uint64_t star)
    {
        uint64_t i = star + 1;
        while (i < size_ && (IsBlank(JedecFileByte(i)) || JedecFileByte(i) == '*'))
            ++i;
        return i;
    }

    void ClearFuseMap()
    {
        const uint64_t bytes = std::min<uint64_t>(Device.DeviceSize / 8 + 1, kWindowMoveBytes);
        std::memset(Buffer.BufferWindow, 0, static_cast<size_t>(bytes));
    }

    /// True when the first F field (or, as the map's default, a bare "0" or "1"
    /// after a "*") says 1.
    bool DefaultFuseIsOne()
    {
        for (uint64_t i = 0; i < size_; ++i) {
            if (JedecFileByte(i) != '*')
                continue;
            uint64_t j = i + 1;
            while (j < size_ && IsBlank(JedecFileByte(j)))
                ++j;
            uint8_t c = JedecFileByte(j);
            if (c == 'F')
                c = JedecFileByte(j + 1);
            if (c == '0')
                return false;
            if (c == '1')
                return true;
        }
        return false;
    }

    void SetAllFuses()
    {
        std::memset(Buffer.BufferWindow, 0xFF, static_cast<size_t>(fuses_ / 8));
        if (fuses_ % 8 != 0)
            Buffer.BufferWindow[fuses_ / 8] |= static_cast<uint8_t>((1u << (fuses_ % 8)) - 1);
    }

    void SetFuse(uint64_t fuse, uint8_t digit)
    {
        if (fuse < fuses_) {
            SetBufferBit(static_cast<uint32_t>(fuse), digit - '0');
        } else {
            if (pastMap_ == 0)
                firstPastMap_ = fuse;
            ++pastMap_;
        }
    }

    /// Loads every L field; returns how many had a start number.
    int LoadFuseLists()
    {
        int fields = 0;
        uint64_t i = 0;
        while (i < size_) {
            if (JedecFileByte(i) != '*') {
                ++i;
                continue;
            }
            i = FieldStart(i);
            if (JedecFileByte(i) != 'L')
                continue;
            uint64_t k = i + 1;
            uint64_t start = 0;
            int digits = 0;
            while (k < size_ && !IsBlank(JedecFileByte(k)) && digits <= kJedecStartNumberDigits) {
                const uint8_t c = JedecFileByte(k);
                if (!IsDecimalDigit(c))
                    break;
                start = start * 10 + (c - '0');
                ++digits;
                ++k;
            }
            if (digits == 0 || digits > kJedecStartNumberDigits || !IsBlank(JedecFileByte(k))) {
                i = k; // not a fuse list; scanning goes on from here
                continue;
            }
            ++fields;
            for (uint64_t fuse = start; k < size_ && JedecFileByte(k) != '*'; ++k) {
                const auto c = static_cast<char>(JedecFileByte(k));
                if (IsFuseDigit(c))
                    SetFuse(fuse++, static_cast<uint8_t>(c));
            }
            i = k;
        }
        return fields;
    }

    /// An "E" followed by at least three fuse digits: its digits up to "*" set
    /// the fuses from `first` on.
    void LoadJedecEField(uint32_t first)
    {
        for (uint64_t i = 0; i < size_; ++i) {
            if (JedecFileByte(i) != 'E' || !IsFuseDigit(static_cast<char>(JedecFileByte(i + 1))) ||
                !IsFuseDigit(static_cast<char>(JedecFileByte(i + 2))) ||
                !IsFuseDigit(static_cast<char>(JedecFileByte(i + 3))))
                continue;
            uint64_t k = i + 1;
            for (uint64_t fuse = first; k < size_ && JedecFileByte(k) != '*'; ++k) {
                const auto c = static_cast<char>(JedecFileByte(k));
                if (IsFuseDigit(c))
                    SetFuse(fuse++, static_cast<uint8_t>(c));
            }
            i = k;
        }
    }

    /// Copies each V field's characters into the vector test's list, exactly
    /// `pins` a vector: longer ones are cut, shorter ones completed with "N".
    void LoadJedecVectors(int pins)
    {
        auto& list = Buffer.VectorBuffer[kVectorTestList];
        if (list.size() < kVectorBufferBytes)
            return;
        std::fill(list.begin(), list.end(), 0);
        if (pins <= 0)
            return;
        const auto n = static_cast<size_t>(pins);
        size_t used = 0;
        for (uint64_t i = 1; i < size_; ++i) {
            const uint8_t before = JedecFileByte(i - 1);
            if (JedecFileByte(i) != 'V' || (before != '\n' && before != '*'))
                continue;
            uint64_t k = i + 1;
            int digits = 0;
            for (; k < size_ && !IsBlank(JedecFileByte(k)) && JedecFileByte(k) != '*'; ++k)
                digits += IsDecimalDigit(JedecFileByte(k)) ? 1 : 0;
            if (digits == 0 || k >= size_ || JedecFileByte(k) == '*') {
                i = k;
                continue;
            }
            while (k < size_ && IsBlank(JedecFileByte(k)))
                ++k;
            if (used + n > kVectorListBytes)
                return;
            size_t m = 0;
            for (; k < size_; ++k) {
                const uint8_t c = JedecFileByte(k);
                if (c == '*' || IsBlank(c))
                    break;
                if (m < n)
                    list[used + m++] = c;
            }
            std::fill(list.begin() + static_cast<std::ptrdiff_t>(used + m),
                      list.begin() + static_cast<std::ptrdiff_t>(used + n), kUnusedPin);
            used += n;
            i = k;
        }
    }

    /// The value of the first C field of four hexadecimal digits (either case)
    /// followed by "*", after blanks or line ends; none when there is none. The
    /// first C field that is no such checksum is kept for the log.
    std::optional<uint32_t> ReadJedecFileChecksum()
    {
        malformedChecksum_.clear();
        for (uint64_t i = 0; i < size_; ++i) {
            if (JedecFileByte(i) != '*')
                continue;
            const uint64_t c = FieldStart(i);
            // The scan goes on from the field's start: the stars FieldStart
            // passed over are not looked at again, which would make a long run
            // of them cost the square of its length.
            i = c - 1;
            if (JedecFileByte(c) != 'C')
                continue;
            uint32_t value = 0;
            uint64_t k = c + 1;
            for (; k < c + 5 && IsHexDigitByte(JedecFileByte(k)); ++k)
                value = value << 4 | HexValue(JedecFileByte(k));
            if (k == c + 5) {
                while (k < size_ && IsBlank(JedecFileByte(k)))
                    ++k;
                if (JedecFileByte(k) == '*')
                    return value;
            }
            if (malformedChecksum_.empty())
                malformedChecksum_ = FieldText(c);
        }
        return std::nullopt;
    }

    /// The field at `start` as the log quotes it: up to its "*", a line end or
    /// a character that is not printable, at most kQuotedField characters.
    std::string FieldText(uint64_t start)
    {
        std::string text;
        for (uint64_t k = start; k < size_ && text.size() < kQuotedField; ++k) {
            const uint8_t c = JedecFileByte(k);
            if (c == '*' || c < 0x20 || c > 0x7E)
                return text;
            text.push_back(static_cast<char>(c));
        }
        if (text.size() == kQuotedField)
            text += "...";
        return text;
    }

    /// The standard fuse checksum of the map: the 16-bit sum of the bytes the
    /// fuses form, the last one completed with 0s (the map keeps those bits 0).
    uint32_t FuseChecksum() const
    {
        uint32_t sum = 0;
        const auto bytes = static_cast<size_t>((fuses_ + 7) / 8);
        for (size_t b = 0; b < bytes; ++b)
            sum += Buffer.BufferWindow[b];
        return sum & 0xFFFF;
    }

    /// Where the transmission ends: the first ETX; and, when an STX comes
    /// before it, the transmission checksum, the 16-bit sum of the bytes from
    /// STX to ETX, beside the four hexadecimal digits after the ETX (none when
    /// they are missing or "0000", which the format allows for "not computed").
    struct Transmission {
        bool Ended = false;
        std::optional<uint32_t> Stated;
        uint32_t Computed = 0;
    };
    Transmission ReadTransmission()
    {
        Transmission t;
        std::optional<uint64_t> stx;
        uint32_t sum = 0;
        uint64_t i = 0;
        for (; i < size_; ++i) {
            const uint8_t c = JedecFileByte(i);
            if (!stx && c == kStx)
                stx = i;
            if (stx)
                sum += c;
            if (c == kEtx)
                break;
        }
        if (i >= size_)
            return t;
        t.Ended = true;
        t.Computed = sum & 0xFFFF;
        uint32_t value = 0;
        uint64_t k = i + 1;
        for (; k < i + 5 && IsHexDigitByte(JedecFileByte(k)); ++k)
            value = value << 4 | HexValue(JedecFileByte(k));
        if (stx && k == i + 5 && value != 0)
            t.Stated = value;
        return t;
    }

    /// One line for each thing the file lacks or contradicts, before the
    /// load's own lines: the map is loaded as the file gives it all the same.
    /// `statedFuses` is the C field when it contradicts the fuses read.
    void LogFindings(std::optional<uint32_t> statedFuses, uint32_t fuseChecksum)
    {
        const Transmission t = ReadTransmission();
        if (!t.Ended)
            LogMessage(" No end of transmission (ETX) in the file: it may be cut short.");
        else if (t.Stated && *t.Stated != t.Computed)
            LogMessage(" Transmission checksum %04Xh in the file, %04Xh in its text.", *t.Stated, t.Computed);
        if (statedFuses)
            LogMessage(" Fuse checksum %04Xh in the file, %04Xh of the fuses read.", *statedFuses, fuseChecksum);
        else if (!malformedChecksum_.empty())
            LogMessage(" The file's C field \"%s\" is not a fuse checksum of four hexadecimal digits: the file "
                       "states none.",
                       Shown(malformedChecksum_).c_str());
        if (pastMap_ > 0)
            LogMessage(" %llu fuse(s) past the %llu fuses of the device left out, first fuse %llu.",
                       static_cast<unsigned long long>(pastMap_), static_cast<unsigned long long>(fuses_),
                       static_cast<unsigned long long>(firstPastMap_));
    }

    uint32_t CountBlownFuses() const
    {
        uint32_t count = 0;
        const auto whole = static_cast<size_t>(fuses_ / 8);
        for (size_t b = 0; b < whole; ++b)
            count += static_cast<uint32_t>(std::popcount(Buffer.BufferWindow[b]));
        if (fuses_ % 8 != 0)
            count += static_cast<uint32_t>(
                std::popcount(static_cast<uint8_t>(Buffer.BufferWindow[whole] & ((1u << (fuses_ % 8)) - 1))));
        return count;
    }

private:
    static constexpr uint8_t kStx = 0x02;
    static constexpr uint8_t kEtx = 0x03;
    static constexpr size_t kQuotedField = 16;

    CachedSource file_;
    uint64_t size_;
    uint64_t fuses_;
    uint64_t pastMap_ = 0; // fuse digits whose number is past the map
    uint64_t firstPastMap_ = 0;
    std::string malformedChecksum_; // the first C field that states no checksum
};

int WriteJedec(ByteSink& sink, std::span<const uint8_t> vectors)
{
    if (SwapToPage(0, 0) != 1)
        return -1;
    const int pins = PackagePinCount(Device.PackageIndex);
    const auto n = static_cast<size_t>(pins);
    size_t vectorCount = 0;
    if (n > 0)
        while ((vectorCount + 1) * n <= vectors.size() && vectors[vectorCount * n] != 0)
            ++vectorCount;

    TextSink out(sink);
    // The file is text with CR LF line ends.
    out.Put('\x02');
    out.Format("%s Version %s\r\n\r\nPart mode %s\r\n", VersionText, ProductName, Device.DeviceName.c_str());
    out.Format("*\r\nQP%d*\r\nQF%lu*\r\nQV%zu*\r\nF0*\r\n", pins, static_cast<unsigned long>(Device.DeviceSize),
               vectorCount);

    // A device without a line length gets all its fuses on one line; no line
    // starts at the fuse count, as an empty field there would name no fuse.
    const uint64_t size = Device.DeviceSize;
    const uint64_t perLine = Device.ProductTermSize != 0 ? Device.ProductTermSize : std::max<uint64_t>(size, 1);
    for (uint64_t first = 0; first < size; first += perLine) {
        out.Format("L%05lu ", static_cast<unsigned long>(first));
        const uint64_t last = std::min(first + perLine, size);
        for (uint64_t fuse = first; fuse < last; ++fuse)
            out.Put(static_cast<char>('0' + GetBufferBit(static_cast<uint32_t>(fuse))));
        out.Append("*\r\n");
    }
    for (size_t v = 0; v < vectorCount; ++v) {
        out.Format("V%05zu ", v + 1);
        out.Append(vectors.data() + v * n, n);
        out.Append("*\r\n");
    }
    // A file whose C field states a checksum that could not be computed would
    // not be whole: it is not written (the page move has said why).
    const uint32_t checksum = BufferChecksum(Config.BufferStart, Config.BufferEnd) & 0xFFFF;
    if (!Config.CheckSumKnown)
        return -1;
    out.Format("C%04X*\r\n", static_cast<unsigned>(checksum));
    out.Put('\x03');
    return FinishOutput(out);
}

} // namespace

int LoadJedecFile(ByteSource& source, uint32_t& fileChecksum, uint32_t& blowCount)
{
    if (!DataFileSizeAllowed(source, kJedecFileLimit,
                             "a JEDEC file of the largest fuse map with its vectors and notes"))
        return -1;
    if (SwapToPage(0, 0) != 1)
        return -1;
    JedecReader reader(source);
    Buffer.LoadChangedBuffer = true;
    reader.ClearFuseMap();
    if (reader.DefaultFuseIsOne())
        reader.SetAllFuses();
    const int fields = reader.LoadFuseLists();
    if (reader.ReadFailed()) {
        PrintErrorMessage(ErrDiskRead);
        return -1;
    }
    if (fields == 0) {
        reader.ClearFuseMap();
        PrintErrorMessage(ErrFileTypeInvalid);
        return -1;
    }
    // The file's C field sums the fuse list, not the user field.
    const uint32_t fuseChecksum = reader.FuseChecksum();
    if (const int64_t first = FamilyFactsOf(Device.AlgorithmNumber).JedecUserFieldStart; first >= 0)
        reader.LoadJedecEField(static_cast<uint32_t>(first));
    reader.LoadJedecVectors(PackagePinCount(Device.PackageIndex));
    const std::optional<uint32_t> stated = reader.ReadJedecFileChecksum();
    fileChecksum = stated ? *stated : 0;
    blowCount = reader.CountBlownFuses();
    if (reader.ReadFailed()) {
        PrintErrorMessage(ErrDiskRead);
        return -1;
    }
    // A C field agrees with the fuses read when it is their standard checksum,
    // or the buffer checksum that the writer states (another sum for a family
    // with a checksum of its own, or a buffer range other than the map's).
    bool checksumAgrees = !stated || *stated == fuseChecksum;
    if (!checksumAgrees) {
        const uint32_t kept = Config.CheckSum;
        const bool known = Config.CheckSumKnown;
        checksumAgrees =
            (BufferChecksum(Config.BufferStart, Config.BufferEnd) & 0xFFFF) == *stated && Config.CheckSumKnown;
        Config.CheckSum = kept;
        Config.CheckSumKnown = known;
    }
    reader.LogFindings(checksumAgrees ? std::nullopt : stated, fuseChecksum);
    return 1;
}

int LoadJedecFile(const std::string& name, uint32_t& fileChecksum, uint32_t& blowCount)
{
    return ReadDataFile(name, [&](ByteSource& source) { return LoadJedecFile(source, fileChecksum, blowCount); });
}

int SaveJedecFile(ByteSink& sink, std::span<const uint8_t> vectors)
{
    return WriteJedec(sink, vectors);
}

int SaveJedecFile(const std::string& name, std::span<const uint8_t> vectors)
{
    return WriteDataFile(name, [&](ByteSink& sink) { return WriteJedec(sink, vectors); });
}

} // namespace velora
