// SPDX-License-Identifier: GPL-3.0-or-later
//
// The JEDEC and POF readers read their files through the block cache: what a
// file gives in short pieces, a read that fails, and a file too large to be one
// of either kind.
#include "buffer/data_file_io.h"

#include "buffer/fuse_map.h"
#include "buffer/jedec_file.h"
#include "buffer/pof_file.h"
#include "buffer_fixture.h"
#include "data_file_support.h"
#include "support/temp_dir.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <functional>
#include <ostream>
#include <span>
#include <string>
#include <vector>

namespace velora {
namespace {

using test::BufferTest;
using test::GetBufferBytes;
using test::PutBufferBytes;
using test::RandomBytes;
using test::StringSink;
using test::TempDir;

// `bytes` as a file of `size` bytes (0s after `bytes`), read at most `step`
// bytes at a time, as a file on a network or FUSE file system may be. From
// `failAt` on a read fails with `error`, or gives nothing (the file shrank) when
// `error` is 0. Counts the reads.
class PieceSource final : public ByteSource {
public:
    PieceSource(std::span<const uint8_t> bytes, size_t step, uint64_t size = 0)
        : bytes_(bytes),
          step_(step),
          size_(std::max<uint64_t>(size, bytes.size()))
    {
    }
    uint64_t Size() const override { return size_; }
    long long ReadAt(void* data, size_t n, uint64_t offset) override
    {
        ++reads;
        if (offset >= failAt) {
            if (error == 0)
                return 0;
            errno = error;
            return -1;
        }
        if (offset >= size_)
            return 0;
        const auto k = static_cast<size_t>(std::min<uint64_t>({n, step_, size_ - offset, failAt - offset}));
        auto* out = static_cast<uint8_t*>(data);
        for (size_t i = 0; i < k; ++i)
            out[i] = offset + i < bytes_.size() ? bytes_[static_cast<size_t>(offset + i)] : 0;
        return static_cast<long long>(k);
    }

    uint64_t failAt = UINT64_MAX;
    int error = 0;
    int reads = 0;

private:
    std::span<const uint8_t> bytes_;
    size_t step_;
    uint64_t size_;
};

// What a load leaves: its result, the buffer bytes the file fills, the JEDEC
// checksum and blow count, and the log.
struct LoadOutcome {
    int result = 0;
    std::vector<uint8_t> bytes;
    uint32_t fileChecksum = 0;
    uint32_t blowCount = 0;
    std::vector<std::string> log;
    bool operator==(const LoadOutcome&) const = default;
};

// One reader with a file of its kind written by another tool or by our writer.
struct ReaderCase {
    const char* name;
    bool jedec;
    std::function<std::vector<uint8_t>()> prepare; // sets the device, gives the file
    uint32_t bufferBytes;                          // that the file fills
};

void PrintTo(const ReaderCase& c, std::ostream* os)
{
    *os << c.name;
}

void UseGal16V8()
{
    Device.DeviceKind = KindPld;
    Device.DeviceName = "GAL16V8";
    Device.DeviceSize = 2194;
    Device.ProductTermSize = 32;
    Device.PackageIndex = test::PackageWithPins(20);
    Config.BufferStart = 0;
    Config.BufferEnd = 2194 / 8;
}

// The device's POF file of random buffer bytes, as the writer writes it.
std::vector<uint8_t> PofOfRandomBytes(const char* device, uint32_t units, int wordWidth, uint64_t seed)
{
    Device.DeviceName = device;
    Device.DeviceSize = units;
    Device.WordWidth = wordWidth;
    PutBufferBytes(0, RandomBytes(units * (wordWidth > 8 ? 2 : 1), seed));
    StringSink sink;
    EXPECT_EQ(SavePofFile(sink), 1);
    return {sink.text.begin(), sink.text.end()};
}

const ReaderCase kReaderCases[] = {
    {"Jedec16V8", true,
     [] {
         UseGal16V8();
         return test::ReadFileBytes(std::string(VELORA_TEST_DATA) + "/jedec-galette/GAL16V8_reg.jed");
     },
     275},
    {"Pof8KBytes", false, [] { return PofOfRandomBytes("27C64", 0x2000, 8, 21); }, 0x2000},
    // 192 KB of data: the file spans four blocks of the cache.
    {"Pof96KWords", false, [] { return PofOfRandomBytes("27C4096", 0x18000, 16, 22); }, 0x30000},
};

class ReaderCacheTest : public BufferTest, public ::testing::WithParamInterface<ReaderCase> {
protected:
    void SetUp() override
    {
        BufferTest::SetUp();
        file = GetParam().prepare();
        ASSERT_FALSE(file.empty());
    }

    int Load(ByteSource& source)
    {
        return GetParam().jedec ? LoadJedecFile(source, fileChecksum, blowCount) : LoadPofFile(source);
    }

    // Loads through `source` into a buffer of 0s.
    LoadOutcome LoadFrom(ByteSource& source)
    {
        EXPECT_EQ(FillBuffer(0, GetParam().bufferBytes - 1, 0), 1);
        Log = LogState{};
        fileChecksum = blowCount = 0;
        LoadOutcome outcome;
        outcome.result = Load(source);
        outcome.bytes = GetBufferBytes(0, GetParam().bufferBytes);
        outcome.fileChecksum = fileChecksum;
        outcome.blowCount = blowCount;
        outcome.log.assign(Log.Lines.begin(), Log.Lines.end());
        return outcome;
    }

    std::vector<uint8_t> file;
    uint32_t fileChecksum = 0;
    uint32_t blowCount = 0;
};

TEST_P(ReaderCacheTest, ReadsInShortPiecesLoadWhatAWholeReadLoads)
{
    MemorySource whole(file);
    const LoadOutcome expected = LoadFrom(whole);
    ASSERT_EQ(expected.result, 1);
    ASSERT_TRUE(expected.log.empty()) << expected.log.front();
    if (GetParam().jedec)
        ASSERT_EQ(expected.fileChecksum, 0x3C7Fu);
    for (size_t step : {1u, 13u, 4099u}) {
        PieceSource pieces(file, step);
        const LoadOutcome outcome = LoadFrom(pieces);
        EXPECT_TRUE(outcome == expected) << step << " bytes a read: result " << outcome.result << ", "
                                         << (outcome.log.empty() ? "" : outcome.log.front());
    }
}

TEST_P(ReaderCacheTest, AFailedReadIsALoadErrorNamingTheFileAndTheReason)
{
    const std::string name = "/media/share/" + std::string(GetParam().name);
    // In the first block, and (for the larger file) in a later one.
    for (const uint64_t at : {uint64_t(100), uint64_t(file.size() - 10)}) {
        for (const int error : {EIO, 0}) {
            PieceSource source(file, 4096);
            source.failAt = at;
            source.error = error;
            Log = LogState{};
            EXPECT_EQ(ReadDataSource(name, source, [&](ByteSource& s) { return Load(s); }), -1);
            const std::string reason = error != 0 ? std::strerror(error)
                                                  : "the file ends at " + std::to_string(at) + " of its " +
                                                        std::to_string(file.size()) + " bytes";
            ASSERT_GE(Log.Lines.size(), 2u) << at;
            EXPECT_EQ(Log.Lines[Log.Lines.size() - 2], "Disk read failure.") << at;
            EXPECT_EQ(Log.Lines.back(), " " + name + ": " + reason) << at;
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Readers, ReaderCacheTest, ::testing::ValuesIn(kReaderCases),
                         [](const auto& c) { return std::string(c.param.name); });

class DataFileSizeTest : public BufferTest {};

// A file larger than any of its kind can be is refused before a byte of it is
// read, leaving the buffer as it was; one of the largest size is read.
TEST_F(DataFileSizeTest, JedecAndPofFilesPastTheirSizeAreRefusedBeforeTheyAreRead)
{
    UseGal16V8();
    const std::string jedec = "\x02*QF2194*F0*L0 1*\x03";
    // A fuse list of eight fuses from one byte, 5Ah: tag 17, length 13, start 0,
    // 0, count 8, flags 1 (bytes), the byte.
    std::vector<uint8_t> pof = {'P', 'O', 'F', 0, 0, 0, 1, 0, 3, 0, 0, 0};
    for (uint8_t b : {17, 0, 13, 0, 0, 0, 0, 0, 0, 0, 0, 0, 8, 0, 0, 0, 1, 0, 0x5A})
        pof.push_back(b);
    uint32_t checksum = 0;
    uint32_t blown = 0;
    struct Kind {
        const char* name;
        std::vector<uint8_t> head;
        uint8_t firstByte; // the head loads
        uint64_t limit;
        std::function<int(const std::string&)> load;
        std::function<int(ByteSource&)> loadSource;
    };
    const Kind kinds[] = {
        {"JEDEC", std::vector<uint8_t>(jedec.begin(), jedec.end()), 0x01, kJedecFileLimit,
         [&](const std::string& path) { return LoadJedecFile(path, checksum, blown); },
         [&](ByteSource& s) { return LoadJedecFile(s, checksum, blown); }},
        {"POF", pof, 0x5A, kPofFileLimit, [](const std::string& path) { return LoadPofFile(path); },
         [](ByteSource& s) { return LoadPofFile(s); }},
    };
    TempDir dir;
    for (const Kind& kind : kinds) {
        const std::string path = dir.File("big");
        for (const uint64_t size : {kind.limit, kind.limit + 1}) {
            test::WriteFileBytes(path, kind.head);
            std::filesystem::resize_file(path, size); // sparse: no disk, little time
            Buffer.BufferWindow[0] = 0xA5;
            Buffer.LoadChangedBuffer = false;
            Log = LogState{};
            const int result = kind.load(path);
            if (size == kind.limit) {
                EXPECT_EQ(result, 1) << kind.name;
                EXPECT_EQ(Buffer.BufferWindow[0], kind.firstByte) << kind.name;
                continue;
            }
            EXPECT_EQ(result, -1) << kind.name;
            ASSERT_EQ(Log.Lines.size(), 2u) << kind.name;
            EXPECT_EQ(Log.Lines[0], "File is too large.") << kind.name;
            const std::string says = " The file has " + std::to_string(size) + " bytes; a " + kind.name + " file of ";
            EXPECT_EQ(Log.Lines[1].rfind(says, 0), 0u) << Log.Lines[1];
            EXPECT_EQ(Buffer.BufferWindow[0], 0xA5) << kind.name;
            EXPECT_FALSE(Buffer.LoadChangedBuffer) << kind.name;
        }
        // Five gigabytes: not one read.
        PieceSource huge(kind.head, 0x10000, uint64_t(5) << 30);
        EXPECT_EQ(kind.loadSource(huge), -1) << kind.name;
        EXPECT_EQ(huge.reads, 0) << kind.name;
    }
}

} // namespace
} // namespace velora
