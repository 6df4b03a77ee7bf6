// SPDX-License-Identifier: GPL-3.0-or-later
#include "buffer/hex_files.h"

#include "buffer_fixture.h"
#include "data_file_support.h"
#include "platform/files.h"
#include "support/temp_dir.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

namespace velora {
namespace {

using test::BufferTest;
using test::FailingSink;
using test::GetBufferBytes;
using test::Printf;
using test::PutBufferBytes;
using test::RandomBytes;
using test::ReadFileBytes;
using test::RunSrecCat;
using test::StringSink;
using test::TempDir;
using test::WriteFileBytes;

// Checks the hex loaders and savers against hand-made records, a corpus of defective files, their
// own output and srec_cat. A load takes text or a file through LoadHexFile into the paged buffer,
// where GetBufferBytes looks at the result; a save goes the other way, from PutBufferBytes through
// SaveHexFile or SaveAsciiHexFile to a sink or a file. Config, Buffer and Log are shared globals.
// The return value tells success or failure and the last log line gives the byte count or the
// reason, so tests that compare the whole log over several loads reset it before each one.
std::vector<std::string> Lines(const std::string& text)
{
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) {
        // std::getline removes the LF but leaves the CR of a CRLF line end, which would spoil
        // comparisons with the expected records.
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        lines.push_back(line);
    }
    return lines;
}

std::string TextOf(const std::vector<uint8_t>& bytes)
{
    // Built from iterators and not from a C string, so zero bytes inside binary data are kept.
    return {bytes.begin(), bytes.end()};
}

class HexFileTest : public BufferTest {
protected:
    // Loads records from memory. A byte at record address a lands in the buffer at a - fileStart +
    // bufferStart.
    int Load(const std::string& text, uint32_t fileStart = 0, uint32_t bufferStart = 0)
    {
        const auto* bytes = reinterpret_cast<const uint8_t*>(text.data());
        MemorySource source({bytes, text.size()});
        return LoadHexFile(source, fileStart, bufferStart);
    }
    std::string Save(uint32_t start, uint32_t end, int type)
    {
        StringSink sink;
        // EXPECT and not ASSERT: GoogleTest's ASSERT macros return without a value, which a
        // function returning a string cannot do.
        EXPECT_EQ(SaveHexFile(sink, start, end, type), 1);
        return sink.text;
    }
    // The empty string stands for an empty log, where back() would be undefined.
    std::string LastLog() const { return Log.Lines.empty() ? "" : Log.Lines.back(); }

    TempDir dir;
};

TEST_F(HexFileTest, IntelLinearBaseMovesRecordsUpAndStartsShiftThem)
{
    // The linear record holds 0001h, the upper 16 address bits, so the data at 0000h has the
    // address 10000h. With the two starts it lands at 10000h + 20h - 100h = FF20h.
    ASSERT_EQ(Load(":020000040001F9\r\n:040000001122334452\r\n", 0x100, 0x20), 1);
    EXPECT_EQ(GetBufferBytes(0x10000 + 0x20 - 0x100, 4), (std::vector<uint8_t>{0x11, 0x22, 0x33, 0x44}));
    EXPECT_EQ(LastLog(), "4h(4) byte(s) loaded.");
}

TEST_F(HexFileTest, IntelSegmentBaseIsShiftedByFour)
{
    // Segment 1000h shifted left by four bits is 10000h; adding the record's address 0005h gives
    // 10005h. The data record ends after its data, without a checksum, and its byte is stored all
    // the same.
    ASSERT_EQ(Load(":020000021000EC\r\n:0100050077\r\n"), 1);
    EXPECT_EQ(GetBufferBytes(0x10005, 1), std::vector<uint8_t>{0x77});
}

TEST_F(HexFileTest, RecordsBelowTheFileStartAreSkipped)
{
    // With a file start of 20h the record at 10h has no place in the buffer and is not counted,
    // while the one at 20h lands at 0.
    ASSERT_EQ(Load(":0100100055\r\n:0100200066\r\n", 0x20, 0), 1);
    EXPECT_EQ(LastLog(), "1h(1) byte(s) loaded.");
    EXPECT_EQ(GetBufferBytes(0, 1), std::vector<uint8_t>{0x66});
}

TEST_F(HexFileTest, MotorolaTerminationAndCountRecordsStoreNothing)
{
    // A header, a count and two termination records. The load succeeds with 0 bytes, because a
    // recognised record is enough even when it stores nothing.
    ASSERT_EQ(Load("S00600004844521B\r\nS5030002FA\r\nS9030000FC\r\nS70500000000FA\r\n"), 1);
    EXPECT_EQ(LastLog(), "0h(0) byte(s) loaded.");
}

TEST_F(HexFileTest, TektronixTakesItsCountFromPositionsFiveAndSix)
{
    // With the slash as position 0, the address 0010 takes positions 1 to 4 and the count 02
    // positions 5 and 6. The header checksum 03 and the data checksum 06 are sums of single
    // digits: 1 + 2, and 1 + 1 + 2 + 2.
    ASSERT_EQ(Load("/00100203112206\r\n", 0x4, 0x100), 1);
    EXPECT_EQ(GetBufferBytes(0x10 + 0x100 - 0x4, 2), (std::vector<uint8_t>{0x11, 0x22}));
    EXPECT_EQ(LastLog(), "2h(2) byte(s) loaded.");
}

TEST_F(HexFileTest, ClearBeforeLoadFillsTheWholeBufferFirst)
{
    // These zeros lie in the second 64 KB page, far from the loaded byte, so finding the fill
    // value there shows that the clear is not limited to the first page or to the loaded range.
    PutBufferBytes(0x1FFF0, std::vector<uint8_t>(16, 0x00));
    Config.BufferClearBeforeLoad = 1;
    Config.Fill = 0x5A;
    ASSERT_EQ(Load(":0100000011EE\r\n"), 1);
    EXPECT_EQ(GetBufferBytes(0, 2), (std::vector<uint8_t>{0x11, 0x5A}));
    EXPECT_EQ(GetBufferBytes(0x1FFF0, 16), std::vector<uint8_t>(16, 0x5A));
}

TEST_F(HexFileTest, ALastLineWithoutLineFeedIsLoaded)
{
    ASSERT_EQ(Load(":0100000011EE\r\n:0100010022DC"), 1);
    EXPECT_EQ(GetBufferBytes(0, 2), (std::vector<uint8_t>{0x11, 0x22}));
}

TEST_F(HexFileTest, LongLinesAndLinesAcrossReadBlocksAreLoaded)
{
    // A record of 255 bytes (521 characters), one followed by more blanks than a
    // read block holds, and one that straddles the read blocks.
    const std::vector<uint8_t> data = RandomBytes(255, 1);
    std::string full = ":FF010000";
    // The running sum starts with the count FFh and the address byte 01h; the other address byte
    // and the type are 0.
    uint32_t sum = 0xFF + 0x01;
    for (uint8_t b : data) {
        full += FormatText("%02X", b);
        sum += b;
    }
    // An Intel checksum is the two's complement of the low byte of the sum, so that all bytes of
    // the record add up to 0 modulo 256.
    full += FormatText("%02X", static_cast<unsigned>(-sum & 0xFF));
    std::string text = full + "\r\n:0100000011EE" + std::string(70000, ' ') + "\r\n";
    // Line feeds pad the text so that the last record begins 5 characters before offset 20000h and
    // runs across it. The text so far is about 70,500 characters, well below that offset; if it
    // grew past it, the unsigned subtraction would wrap.
    text += std::string(0x20000 - 5 - text.size(), '\n') + ":0100020033CA\r\n";
    ASSERT_EQ(Load(text), 1);
    EXPECT_EQ(LastLog(), "101h(257) byte(s) loaded.");
    EXPECT_EQ(GetBufferBytes(0x100, 255), data);
    EXPECT_EQ(GetBufferBytes(0, 1), std::vector<uint8_t>{0x11});
    EXPECT_EQ(GetBufferBytes(2, 1), std::vector<uint8_t>{0x33});
}

TEST_F(HexFileTest, AddressesUpToTheLimitAreStoredAndNoneBeyond)
{
    // Base 0040h gives address 400000h. The limit itself is still a valid address and takes the
    // 11h; the byte at 400001h is dropped, so the count is 1.
    ASSERT_EQ(Load(":020000040040BA\r\n:0100000011EE\r\n:0100010022DC\r\n"), 1);
    EXPECT_EQ(LastLog(), "1h(1) byte(s) loaded.");
    EXPECT_EQ(GetBufferBytes(kDataFileAddressLimit, 2), (std::vector<uint8_t>{0x11, 0xFF}));
    // A base near the top of 32 bits does not wrap round to a low address.
    ASSERT_EQ(Load(":02000004FFFFFC\r\n:10FFF000000102030405060708090A0B0C0D0E0F88\r\n", 0, 0x20000), 1);
    // The record's address is FFFFFFF0h. Adding the buffer start 20000h in 32 bits would give
    // 1FFF0h, a valid place, and the 16 bytes would land there; the count of 0 rules that out.
    EXPECT_EQ(LastLog(), "0h(0) byte(s) loaded.");
}

// One defect per file: each must be passed over without harm, and the load goes
// on with the lines after it.
struct BrokenHexFile {
    const char* name;
    // The count the load has to report, which includes whatever the defective line itself still
    // yields.
    uint32_t bytesLoaded;
};

class BrokenHexFileTest : public HexFileTest, public ::testing::WithParamInterface<BrokenHexFile> {};

TEST_P(BrokenHexFileTest, IsPassedOverAndTheRestLoads)
{
    const std::string path = std::string(VELORA_TEST_DATA) + "/hex-broken/" + GetParam().name;
    // Checked first, so that a missing corpus file is not mistaken for a failing loader.
    ASSERT_TRUE(std::filesystem::exists(path)) << path;
    ASSERT_EQ(LoadHexFile(path, 0, 0), 1);
    const uint32_t n = GetParam().bytesLoaded;
    EXPECT_EQ(LastLog(), FormatText("%xh(%u) byte(s) loaded.", n, n));
    // A misread address would make the buffer grow; one page means that the defective line stored
    // nothing far away.
    EXPECT_EQ(Buffer.PageCount, 1);
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(Corpus, BrokenHexFileTest, ::testing::Values(
    BrokenHexFile{"intel-count-past-line.hex",         6},
    BrokenHexFile{"intel-extended-address-short.hex",  4},
    BrokenHexFile{"intel-address-above-limit.hex",     4},
    BrokenHexFile{"intel-record-type-unknown.hex",     6},
    BrokenHexFile{"intel-type-field-missing.hex",      6},
    BrokenHexFile{"srec-count-below-address.s19",     18},
    BrokenHexFile{"srec-count-past-line.s19",          6},
    BrokenHexFile{"srec-type-unknown.s19",             4},
    BrokenHexFile{"srec-address-truncated.s28",        4},
    BrokenHexFile{"tek-count-past-line.tek",           6},
    BrokenHexFile{"tek-header-short.tek",              4},
    BrokenHexFile{"ascii-no-comma.asc",               16},
    BrokenHexFile{"ascii-address-too-long.asc",       16},
    BrokenHexFile{"ascii-line-short.asc",             16}),
    [](const ::testing::TestParamInfo<BrokenHexFile>& param) {
        // GoogleTest accepts only letters, digits and underscores in these names, so
        // intel-count-past-line.hex becomes intel_count_past_line_hex.
        std::string name = param.param.name;
        // The cast matters because std::isalnum is undefined for negative char values.
        std::replace_if(name.begin(), name.end(), [](char ch) { return !std::isalnum(static_cast<unsigned char>(ch)); }, '_');
        return name;
    });
// clang-format on

// What a load does not take as it stands is told, one line per kind with its
// count and where the first one is, before the load's own line; the buffer ends
// up as the lenient readers have always left it.
TEST_F(HexFileTest, ALoadTellsWhatItDidNotTakeAsItStands)
{
    // In the checksum case five of seven lines have a wrong sum, yet their data is stored: 4 + 2 +
    // 2 + 1 + 2 + 2 = 13 bytes, including the records after the Intel end record. In the address
    // case the first record puts 8 of its 16 bytes past 3FFFh and the record at 400000h adds 1,
    // which makes 9; those are stored, while the 2 bytes past the limit are not, leaving 17.
    struct Case {
        const char* label;
        std::string text;
        bool binary;
        // The complete log of one load in order, so an extra line fails the case as well as a
        // missing one.
        std::vector<std::string> log;
        uint32_t at;                // where the bytes below are looked at
        std::vector<uint8_t> bytes; // the buffer there afterwards
    };
    // The buffer end is set to 3FFFh below, which leaves room for 4000h bytes, so 10h of these lie
    // past it.
    const std::string past(0x4010, '\x5A');
    // clang-format off
    const Case cases[] = {
        {"wrong checksums, each format",
         ":0400000011223344AA\r\n:00000001FF\r\nS10500102233AA\r\n/00200204445500\r\n/0030010A660C\r\n"
         "S1050040778802\r\nS10500507788AB\r\n", false,
         {" 5 record(s) with a wrong checksum, first at line 1.", "dh(13) byte(s) loaded."},
         0, {0x11, 0x22, 0x33, 0x44}},
        {"text lines",
         "; written by hand\r\n\r\n:0100000011EE\r\nend of data\r\n\x1A", false,
         {" 2 line(s) that are no record, first at line 1.", "1h(1) byte(s) loaded."},
         0, {0x11, 0xFF}},
        {"a last record cut short",
         ":0100000011EE\r\n:1000100011223344", false,
         {" 1 record(s) cut short, first at line 2.", "1h(1) byte(s) loaded."},
         0x10, {0xFF, 0xFF, 0xFF, 0xFF}},
        {"a record that lost its checksum",
         "S10500001122C7\r\nS10500023344", false,
         {" 1 record(s) cut short, first at line 2.", "4h(4) byte(s) loaded."},
         0, {0x11, 0x22, 0x33, 0x44}},
        {"addresses past the buffer and past the limit",
         ":103FF800000102030405060708090A0B0C0D0E0F41\r\n:020000040040BA\r\n:0100000011EE\r\n:020001002233A8\r\n", false,
         {" 9 byte(s) past the buffer end 3FFFh, first at line 1.",
          " 2 byte(s) past the address limit 400000h left out, first at line 4.", "11h(17) byte(s) loaded."},
         0x3FFE, {0x06, 0x07, 0x08}},
        {"a binary file longer than the buffer", past, true,
         {" 16 byte(s) past the buffer end 3FFFh, from file offset 4000h."},
         0x3FFE, {0x5A, 0x5A, 0x5A}},
    };
    // clang-format on
    for (const Case& c : cases) {
        Log = LogState{};
        // Erases what the case before left in the first page, so the bytes compared below come
        // from this load.
        ASSERT_EQ(FillBuffer(0, 0xFFFF, 0xFF), 1);
        Config.BufferEnd = 0x3FFF;
        const std::string name = dir.File(c.binary ? "in.bin" : "in.hex");
        test::WriteFileBytes(name, std::vector<uint8_t>(c.text.begin(), c.text.end()));
        // The binary loader adds no line with a byte count here, so its finding is the whole log.
        EXPECT_EQ(c.binary ? LoadBinary(name, 0, 0) : LoadHexFile(name, 0, 0), 1) << c.label;
        EXPECT_EQ(std::vector<std::string>(Log.Lines.begin(), Log.Lines.end()), c.log) << c.label;
        EXPECT_EQ(GetBufferBytes(c.at, c.bytes.size()), c.bytes) << c.label;
    }
    // The refill in the loop ends at FFFFh and does not reach this address, so the byte stored by
    // the address case is still there.
    EXPECT_EQ(GetBufferBytes(kDataFileAddressLimit, 2), (std::vector<uint8_t>{0x11, 0xFF}));
    // The last byte of the binary file, at 4010h - 1: it was reported as past the buffer end and
    // stored nevertheless.
    EXPECT_EQ(GetBufferBytes(0x400F, 1), std::vector<uint8_t>{0x5A});

    // Well-formed files of every format, and a file placed within the buffer,
    // load without a word more.
    Log = LogState{};
    // The ASCII part has 16 bytes whose sum is 7F8h, as its $S line says. One Intel byte at 10005h
    // and two Tektronix bytes make 19.
    const std::string good = "\x02\r\n$000010,11 22 33 44 55 66 77 88 99 AA BB CC DD EE FF 00 \r\n\x03\r\n$S07F8,\r\n"
                             ":020000021000EC\r\n:010005007783\r\n:00000001FF\r\n"
                             "S00600004844521B\r\nS5030002FA\r\nS9030000FC\r\n/00100203112206\r\n/00000000\r\n";
    // The Intel byte at 10005h would lie past the earlier end 3FFFh and bring a finding into the
    // log.
    Config.BufferEnd = 0x1FFFF;
    ASSERT_EQ(Load(good), 1);
    EXPECT_EQ(std::vector<std::string>(Log.Lines.begin(), Log.Lines.end()),
              std::vector<std::string>{"13h(19) byte(s) loaded."});
}

// A character that is no hex digit makes a line no record wherever it stands in
// it: in the head, the data, the checksum or after it; blanks may follow a record.
TEST_F(HexFileTest, ACharacterThatIsNoDigitAnywhereMakesTheLineNoRecord)
{
    const std::string noRecord = " 1 line(s) that are no record, first at line 1.";
    // A blank inside a record counts as a character that is no digit when a digit follows it. When
    // blanks take up the whole checksum field, the line stays a record and is reported as having a
    // wrong checksum.
    struct Case {
        const char* line;
        std::string finding; // empty: the line is a record
    };
    // clang-format off
    const Case cases[] = {
        {":0100000011EE",    ""},
        {":0100000011EE \t", ""},
        {":01000x0011EE",    noRecord},
        {":0100000x11EE",    noRecord},
        {":01000000x1EE",    noRecord},
        {":0100000011Ex",    noRecord},
        {":0100000011EEx",   noRecord},
        {":00000001FFx",     noRecord},
        {":0100000011 E",    noRecord},
        {":0100000011  ",    " 1 record(s) with a wrong checksum, first at line 1."},
        {"S10500001122C7",   ""},
        {"S10500x01122C7",   noRecord},
        {"S105000x1122C7",   noRecord},
        {"S10500001x22C7",   noRecord},
        {"S10500001122Cx",   noRecord},
        {"S10500001122C7x",  noRecord},
        {"S9030000FCx",      noRecord},
        {"/00100203112206",  ""},
        {"/0x100203112206",  noRecord},
        {"/0010020x112206",  noRecord},
        {"/00100203x12206",  noRecord},
        {"/0010020311220x",  noRecord},
        {"/00100203112206x", noRecord},
        {"/00000000x",       noRecord},
    };
    // clang-format on
    for (const Case& c : cases) {
        Log = LogState{};
        // A sound record after it, so that every load finds one.
        ASSERT_EQ(Load(std::string(c.line) + "\r\n:0100100022CD\r\n"), 1) << c.line;
        // The last line is the load's own byte count, so everything before it is a finding. The
        // successful load above ensures that there is a last line to leave out.
        const std::vector<std::string> findings(Log.Lines.begin(), Log.Lines.end() - 1);
        EXPECT_EQ(findings, c.finding.empty() ? std::vector<std::string>{} : std::vector<std::string>{c.finding})
            << c.line;
    }
}

// What a file's first line that is not blank makes of it: a hex format only when
// that line is a whole record of it, its checksums right.
TEST_F(HexFileTest, AFileReadsAsHexRecordsWhenItsFirstLineIsAWholeRecord)
{
    // Only the first line with content decides: text after a sound record does not matter, while a
    // wrong sum, a count that does not match the line or a missing last digit pair gives no
    // format.
    struct Case {
        std::string text;
        const char* format; // null: none
    };
    // A JEDEC fuse file is a text file too and must not be taken for hex records.
    const std::string jedec = TextOf(ReadFileBytes(std::string(VELORA_TEST_DATA) + "/jedec-galette/GAL16V8_reg.jed"));
    // clang-format off
    const Case cases[] = {
        {" \r\n\t\n:0100000011EE\n", "Intel HEX"},
        {":0100000011EE", "Intel HEX"},
        {":0100000011EE\nno record after it\n", "Intel HEX"},
        {":0100000011EF\n", nullptr},     // wrong checksum
        {":0200000011EF\n", nullptr},     // count past the line
        {":0100000011EE00\n", nullptr},   // more than the count
        {"S10500001122C7 \r\n", "Motorola S-record"},
        {"S10500001122C8\r\n", nullptr},
        {"SA0500001122C7\r\n", nullptr},
        {"/00100203112206\r\n", "Tektronix hex"},
        {"/00100204112206\r\n", nullptr}, // header checksum
        {"/00100203112207\r\n", nullptr}, // data checksum
        {"$0010,11 22 33 44 55 66 77 88 99 AA BB CC DD EE FF 00\r\n", "ASCII hex"},
        {"$0010,11 22 33 44 55 66 77 88 99 AA BB CC DD EE FF\r\n", nullptr},
        {":01000000" + std::string(2000, '1') + "\n", nullptr}, // no line end in reach
        {jedec, nullptr},
        {"", nullptr},
    };
    // clang-format on
    for (const Case& c : cases) {
        MemorySource source({reinterpret_cast<const uint8_t*>(c.text.data()), c.text.size()});
        const char* format = HexRecordFormat(source);
        // A null result is turned into a word, so that an unexpected format and an expected none
        // both read clearly in a failure message.
        EXPECT_STREQ(format ? format : "none", c.format ? c.format : "none") << c.text.substr(0, 40);
    }
}

// Files in which no line is a record: the load fails and says so, whatever
// bytes of them the record parsers were shown.
TEST_F(HexFileTest, AFileWithoutAnyRecordIsAFailedLoad)
{
    // Random lines that start like records ("S1", ":..0") without being any.
    std::string lookalikes;
    // The fixed seed matters: random bytes could by chance form a record, and a fixed sequence
    // gives the same answer on every run.
    const std::vector<uint8_t> noise = RandomBytes(4096, 7);
    // Takes whole pieces of 40 bytes: 102 of them fit into 4096, and the 16 bytes left over are
    // not used.
    for (size_t i = 0; i + 40 <= noise.size(); i += 40) {
        // Even pieces follow the head of an Intel data record with count 10h, odd ones the start
        // of an S1 record. The noise may itself contain line feeds, which split a piece into
        // further lines.
        lookalikes += (i / 40) % 2 ? "S1" : ":10000000";
        lookalikes.append(reinterpret_cast<const char*>(&noise[i]), 40);
        lookalikes += "\n";
    }
    const std::vector<uint8_t> random = RandomBytes(1 << 20, 3);
    struct Case {
        const char* label;
        std::string text;
    };
    const Case cases[] = {
        {"empty", ""},
        {"binary corpus file", TextOf(ReadFileBytes(std::string(VELORA_TEST_DATA) + "/hex-broken/binary-garbage.hex"))},
        {"a megabyte of random bytes", TextOf(random)},
        {"record lookalikes", lookalikes},
        {"prose", "Intel HEX files start with a colon.\r\nS-records with S.\r\n"},
        {"zeros", std::string(3 << 20, '\0')},
    };
    for (const Case& c : cases) {
        Log = LogState{};
        PutBufferBytes(0, std::vector<uint8_t>(16, 0x5A));
        // With no record found the result is -1, unlike a file whose records merely store nothing,
        // which gives 1 at the end of this test.
        EXPECT_EQ(Load(c.text), -1) << c.label;
        EXPECT_EQ(std::vector<std::string>(Log.Lines.begin(), Log.Lines.end()),
                  std::vector<std::string>{"No record found in hex file."})
            << c.label;
    }

    // A file of records that store nothing still loads.
    ASSERT_EQ(Load(":00000001FF\r\n"), 1);
    EXPECT_EQ(LastLog(), "0h(0) byte(s) loaded.");
}

TEST_F(HexFileTest, ASparseFileOfGigabytesIsGivenUpAfterItsFirstMegabytes)
{
    const std::string name = dir.File("sparse.hex");
    test::WriteFileBytes(name, {});
    std::error_code ec;
    // Growing an empty file gives 5 GB that read as zeros and, where the file system supports
    // holes, take up hardly any disk space. The error_code overload does not throw, so a file
    // system that refuses leads to a skip.
    std::filesystem::resize_file(name, 5ull << 30, ec);
    if (ec)
        GTEST_SKIP() << "no sparse file of 5 GB here: " << ec.message();
    const auto start = std::chrono::steady_clock::now();
    EXPECT_EQ(LoadHexFile(name, 0, 0), -1);
    // Reading all 5 GB would normally take longer than this, so the time limit shows that the
    // loader stops early when no record turns up.
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(2));
    EXPECT_EQ(LastLog(), "No record found in hex file.");
    EXPECT_EQ(Buffer.PageCount, 1);

    // Once a record is found the file is read to its end.
    const std::string text = ":0100000011EE\r\n" + std::string(20 << 20, '\n') + ":0100010022DC\r\n";
    ASSERT_EQ(Load(text), 1);
    EXPECT_EQ(LastLog(), "2h(2) byte(s) loaded.");
}

TEST_F(HexFileTest, AFileThatCannotBeOpenedIsReported)
{
    // The program's text, then the file and the system's reason.
    EXPECT_EQ(LoadHexFile(dir.File("missing.hex"), 0, 0), -1);
    // The next line indexes the last but one entry, which would wrap round with fewer than two
    // lines.
    ASSERT_GE(Log.Lines.size(), 2u);
    EXPECT_EQ(Log.Lines[Log.Lines.size() - 2], "Unable to open.");
    // The reason is taken from strerror, since its wording belongs to the system.
    EXPECT_EQ(LastLog(), " " + dir.File("missing.hex") + ": " + std::strerror(ENOENT));
    // The directory does not exist, so creating the file fails with the same error as opening a
    // missing one.
    EXPECT_EQ(SaveHexFile(dir.File("no/such/dir.hex"), 0, 15, HexIntel), -1);
    EXPECT_EQ(Log.Lines[Log.Lines.size() - 2], "Unable to open.");
    EXPECT_EQ(LastLog(), " " + dir.File("no/such/dir.hex") + ": " + std::strerror(ENOENT));
}

TEST_F(HexFileTest, IntelRecordsHoldSixteenBytesAndEndWithTheEndRecord)
{
    PutBufferBytes(0, RandomBytes(0x15, 2));
    const auto lines = Lines(Save(0, 0x14, HexIntel));
    // 15h bytes split into a record of 16 and one of 5, followed by the end record.
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_EQ(lines[0].substr(0, 9), ":10000000");
    EXPECT_EQ(lines[1].substr(0, 9), ":05001000");
    EXPECT_EQ(lines[2], ":00000001FF");
    EXPECT_EQ(Log.Lines.back(), " 15h(21) byte saved.");

    PutBufferBytes(0x20, {0xAB});
    // The sum 01h + 20h + ABh is CCh, and its two's complement is the checksum 34h.
    EXPECT_EQ(Lines(Save(0x20, 0x20, HexIntel)), (std::vector<std::string>{":01002000AB34", ":00000001FF"}));
}

TEST_F(HexFileTest, IntelAbovePageZeroStartsWithASegmentRecord)
{
    const auto lines = Lines(Save(0x12340, 0x12341, HexIntel));
    ASSERT_EQ(lines.size(), 3u);
    // Address 12340h is split into segment 1000h, which stands for 10000h, and the record address
    // 2340h.
    EXPECT_EQ(lines[0], ":020000021000EC");
    EXPECT_EQ(lines[1].substr(0, 9), ":02234000");
}

TEST_F(HexFileTest, IntelUsesLinearRecordsFromOneMegabyteAndNeverCrossesAPage)
{
    // From 8 bytes before page Fh ends to 8 bytes into page 11h.
    const auto lines = Lines(Save(0xEFFF8, 0x110007, HexIntel));
    std::vector<std::string> addressRecords;
    // Characters 7 and 8 of an Intel record are its type: 02 is a segment base, 04 a linear base.
    for (const auto& line : lines)
        if (line.substr(7, 2) == "02" || line.substr(7, 2) == "04")
            addressRecords.push_back(line);
    // One base record for each 64 KB page touched: segments E000h and F000h below 1 MB, then the
    // upper halves 0010h and 0011h from 100000h on.
    EXPECT_EQ(addressRecords,
              (std::vector<std::string>{":02000002E0001C", ":02000002F0000C", ":020000040010EA", ":020000040011E9"}));
    // The data record before each page change ends at the end of its page.
    EXPECT_EQ(lines[1].substr(0, 9), ":08FFF800");
    for (size_t i = 2; i < lines.size(); ++i)
        if (lines[i].substr(7, 2) == "02" || lines[i].substr(7, 2) == "04") {
            const std::string& before = lines[i - 1];
            // Address plus count must be exactly 10000h. For the first data record this is FFF8h +
            // 8; a larger sum would mean a record that runs over the page end.
            EXPECT_EQ(ParseHexDigits(before.data() + 3, 4) + ParseHexDigits(before.data() + 1, 2), 0x10000u) << before;
        }
}

TEST_F(HexFileTest, MotorolaAndTektronixRecordLayouts)
{
    PutBufferBytes(0x10, {0x11, 0x22});
    // The count 07 covers 4 address bytes, 2 data bytes and the checksum. The sum 07h + 10h + 11h
    // + 22h is 4Ah, and its one's complement is B5h. No termination record follows.
    EXPECT_EQ(Lines(Save(0x10, 0x11, HexMotorola)), std::vector<std::string>{"S307000000101122B5"});
    EXPECT_EQ(Lines(Save(0x10, 0x11, HexTektronix)), std::vector<std::string>{"/00100203112206"});
}

TEST_F(HexFileTest, TektronixAboveFFFFhIsRefusedBeforeAnyFileIsWritten)
{
    const std::string path = dir.File("out.tek");
    EXPECT_EQ(SaveHexFile(path, 0xFFF0, 0x10000, HexTektronix), -1);
    // The range is checked before the file is created, so a refused save leaves no empty file
    // behind.
    EXPECT_FALSE(std::filesystem::exists(path));
    EXPECT_EQ(Log.Lines[Log.Lines.size() - 2], "New address too large.");
    EXPECT_EQ(Log.Lines.back(), " Tektronix hex addresses end at FFFFh.");
    // FFFFh is the last address that fits into four digits and must still be accepted.
    EXPECT_EQ(SaveHexFile(path, 0xFFF0, 0xFFFF, HexTektronix), 1);
}

TEST_F(HexFileTest, AsciiHexLayoutAndItsLastLineComesFromTheBuffer)
{
    // The range ends 4 bytes before the end of the only page: the last line's
    // other 12 bytes are the next page's first bytes, which are Fill.
    Config.Fill = 0xFF;
    PutBufferBytes(0xFFF0, std::vector<uint8_t>(12, 0x01));
    StringSink sink;
    ASSERT_EQ(SaveAsciiHexFile(sink, 0xFFF8, 0xFFFB), 1);
    // Four bytes are asked for, but the line is filled up to 16. The checksum line covers what is
    // written: 4 x 01h + 12 x FFh = BF8h.
    EXPECT_EQ(Lines(sink.text), (std::vector<std::string>{"\x02",
                                                          "$00FFF8,01 01 01 01 FF FF FF FF FF FF FF FF FF FF "
                                                          "FF FF ",
                                                          "\x03", "$S0BF8,"}));
    // Taking bytes from beyond the last page must not add a page to the buffer.
    EXPECT_EQ(Buffer.PageCount, 1);
    // The count includes the bytes that complete the line, so it is 16 and not 4.
    EXPECT_EQ(Log.Lines.back(), " 10h(16) byte saved.");
}

TEST_F(HexFileTest, WriteFailuresAreReportedAndLeaveTheTargetAlone)
{
    PutBufferBytes(0, RandomBytes(0x30000, 3));
    for (int type : {HexIntel, HexMotorola}) {
        // The hex text of 30000h bytes is more than twice their number, so this budget runs out in
        // the middle of the save, after many successful writes.
        FailingSink sink(100000);
        EXPECT_EQ(SaveHexFile(sink, 0, 0x2FFFF, type), -1);
        EXPECT_EQ(Log.Lines.back(), "Disk write failure.");
    }
    FailingSink sink(100);
    EXPECT_EQ(SaveAsciiHexFile(sink, 0, 0x2FFFF), -1);
    EXPECT_EQ(Log.Lines.back(), "Disk write failure.");
}

// Random buffers, dense and sparse, across 64 KB pages and past 1 MB where the
// format's addresses reach, written and read back by our own code.
struct RoundTrip {
    const char* name;
    int type; // 0: ASCII hex
    uint32_t start;
    uint32_t end;
    // When set, most bytes are FFh and only a few others are scattered among them.
    bool sparse;
};

class HexRoundTripTest : public HexFileTest, public ::testing::WithParamInterface<RoundTrip> {};

TEST_P(HexRoundTripTest, LoadsBackTheBytesSaved)
{
    const RoundTrip& p = GetParam();
    // The end address belongs to the range, hence the 1.
    const size_t n = p.end - p.start + 1;
    std::vector<uint8_t> bytes = RandomBytes(n, p.start ^ p.type);
    if (p.sparse)
        for (size_t i = 0; i < n; ++i)
            bytes[i] = bytes[i] > 8 ? 0xFF : bytes[i];
    PutBufferBytes(p.start, bytes);
    const std::string path = dir.File("round.trip");
    ASSERT_EQ(p.type == 0 ? SaveAsciiHexFile(path, p.start, p.end) : SaveHexFile(path, p.start, p.end, p.type), 1);

    // Indexed by the case's type, so the order has to follow the values of the Hex constants, with
    // ASCII hex at 0.
    const char* const formats[] = {"ASCII hex", "Intel HEX", "Motorola S-record", "Tektronix hex"};
    InputFile saved;
    ASSERT_TRUE(saved.Open(path));
    const char* format = HexRecordFormat(saved);
    EXPECT_STREQ(format ? format : "none", formats[p.type]);

    // Overwrites the saved bytes, so that they can only come back from the file. The fill is 00h
    // because sparse data is mostly FFh, and it runs 16 bytes past the range to cover the
    // neighbour checked below.
    ASSERT_EQ(FillBuffer(0, p.end + 16, 0x00), 1);
    ASSERT_EQ(LoadHexFile(path, 0, 0), 1);
    EXPECT_EQ(GetBufferBytes(p.start, n), bytes);
    // Nothing lands outside the range (ASCII hex completes its last line).
    if (p.start > 0) {
        EXPECT_EQ(GetBufferBytes(p.start - 1, 1), std::vector<uint8_t>{0x00});
    }
    if (p.type != 0) {
        EXPECT_EQ(GetBufferBytes(p.end + 1, 1), std::vector<uint8_t>{0x00});
    }
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(Formats, HexRoundTripTest, ::testing::Values(
    RoundTrip{"IntelDense",        HexIntel,     0x00005,  0x2100A, false},
    RoundTrip{"IntelPastOneMB",    HexIntel,     0xF7FF3,  0x12000C, false},
    RoundTrip{"IntelSparse",       HexIntel,     0x1FFF0,  0x3FFFF, true},
    RoundTrip{"MotorolaDense",     HexMotorola,  0x0FFF9,  0x30007, false},
    RoundTrip{"MotorolaPastOneMB", HexMotorola,  0xFFFF1,  0x110000, true},
    RoundTrip{"TektronixDense",    HexTektronix, 0x00000,  0x0FFFF, false},
    RoundTrip{"TektronixSparse",   HexTektronix, 0x00123,  0x0F00E, true},
    RoundTrip{"AsciiHexDense",     0,            0x0FFF0,  0x2000F, false},
    RoundTrip{"AsciiHexPastOneMB", 0,            0xFFFF8,  0x110007, true}),
    [](const ::testing::TestParamInfo<RoundTrip>& param) { return std::string(param.param.name); });
// clang-format on

TEST_F(HexFileTest, AsciiHexFixtureWrittenByHand)
{
    // Lower-case digits, LF line ends, addresses without leading zeros.
    ASSERT_EQ(Load("\x02\n$10,00 01 02 03 04 05 06 07 08 09 0a 0b 0c 0d 0e 0f\n"
                   "$1FFF8,a0 a1 a2 a3 a4 a5 a6 a7 a8 a9 aa ab ac ad ae af\n\x03\n$S0000,\n"),
              1);
    EXPECT_EQ(LastLog(), "20h(32) byte(s) loaded.");
    EXPECT_EQ(GetBufferBytes(0x10, 3), (std::vector<uint8_t>{0, 1, 2}));
    // The second line starts at 1FFF8h, so 1FFFEh holds A6h, and the four bytes looked at cross
    // the page border at 20000h.
    EXPECT_EQ(GetBufferBytes(0x1FFFE, 4), (std::vector<uint8_t>{0xA6, 0xA7, 0xA8, 0xA9}));
}

// srec_cat as the independent side: it reads what we write, and we read what it
// writes.
class SrecCatTest : public HexFileTest {
protected:
    void SetUp() override
    {
        HexFileTest::SetUp();
        // The skip happens during set-up, so GoogleTest does not run the test body when the tool
        // is absent.
        SKIP_WITHOUT_SREC_CAT();
    }
};

TEST_F(SrecCatTest, ReadsWhatWeWrite)
{
    // The ranges cross page borders. The first Intel one also passes 1 MB, where the writer
    // changes from segment to linear records.
    struct Case {
        int type;
        const char* format;
        uint32_t start, end;
    };
    // clang-format off
    const Case cases[] = {
        {HexIntel,     "-intel",     0x0FFF3, 0x10000F},
        {HexIntel,     "-intel",     0x00000, 0x0FFFF},
        {HexMotorola,  "-motorola",  0xFFFF1, 0x13000E},
        {HexTektronix, "-tektronix", 0x00007, 0x0FFFF},
    };
    // clang-format on
    for (const Case& c : cases) {
        SCOPED_TRACE(c.format);
        const size_t n = c.end - c.start + 1;
        const std::vector<uint8_t> bytes = RandomBytes(n, c.start + c.type);
        PutBufferBytes(c.start, bytes);
        const std::string hex = dir.File("ours.hex");
        const std::string bin = dir.File("theirs.bin");
        ASSERT_EQ(SaveHexFile(hex, c.start, c.end, c.type), 1);
        // The negative offset moves the first saved byte to address 0. Without it the binary
        // output would begin with a gap as long as the start address and would not equal the bytes
        // put in. Printf is used because two paths can exceed the 99 characters of FormatText.
        ASSERT_TRUE(
            RunSrecCat(Printf("%s %s -offset -0x%X -o %s -binary", hex.c_str(), c.format, c.start, bin.c_str())));
        EXPECT_TRUE(ReadFileBytes(bin) == bytes);
    }
}

TEST_F(SrecCatTest, WeReadWhatItWrites)
{
    // Two blocks with a gap, each block a binary file placed by srec_cat.
    struct Case {
        const char* name;
        const char* options;
        // Each block is 3000h bytes long, so with two-byte addresses the second one has to end by
        // FFFFh: C001h + 3000h = F001h fits.
        uint32_t first, second; // addresses of the blocks
    };
    // clang-format off
    const Case cases[] = {
        {"Intel address length 2", "-intel -address-length=2",        0x00010, 0x0C001},
        {"Intel address length 3", "-intel -address-length=3",        0x0FFF0, 0xE8001},
        {"Intel address length 4", "-intel -address-length=4",        0x0FFF0, 0x12FFF3},
        {"S1 records",             "-motorola -address-length=2",     0x00003, 0x0A000},
        {"S2 records",             "-motorola -address-length=3",     0x0FFF0, 0x12FFF3},
        {"S3 records",             "-motorola -address-length=4",     0xFFFF0, 0x200001},
        {"Tektronix",              "-tektronix",                      0x00001, 0x0C000},
        {"Intel long lines",       "-intel -line-length=521",         0x00000, 0x10105},
    };
    // clang-format on
    const size_t blockBytes = 0x3000;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each block is seeded with its own address, so the two differ and swapped or misplaced
        // blocks are noticed.
        const std::vector<uint8_t> a = RandomBytes(blockBytes, c.first);
        const std::vector<uint8_t> b = RandomBytes(blockBytes, c.second);
        WriteFileBytes(dir.File("a.bin"), a);
        WriteFileBytes(dir.File("b.bin"), b);
        const std::string hex = dir.File("theirs.hex");
        ASSERT_TRUE(
            RunSrecCat(Printf("%s -binary -offset 0x%X %s -binary -offset 0x%X -o %s %s", dir.File("a.bin").c_str(),
                              c.first, dir.File("b.bin").c_str(), c.second, hex.c_str(), c.options)));
        // The buffer is erased past the end of the second block, so bytes from the case before
        // cannot pass for loaded ones.
        ASSERT_EQ(FillBuffer(0, c.second + blockBytes + 16, 0xFF), 1);
        ASSERT_EQ(LoadHexFile(hex, 0, 0), 1);
        // Exactly the two blocks are counted, 6000h bytes; the gap between them must not be.
        EXPECT_EQ(LastLog(), FormatText("%zxh(%zu) byte(s) loaded.", 2 * blockBytes, 2 * blockBytes));
        EXPECT_TRUE(GetBufferBytes(c.first, blockBytes) == a);
        EXPECT_TRUE(GetBufferBytes(c.second, blockBytes) == b);
        // The first byte of the gap still has the fill value, so loading the first block did not
        // run past its end.
        EXPECT_EQ(GetBufferBytes(c.first + blockBytes, 1), std::vector<uint8_t>{0xFF});
    }
}

} // namespace
} // namespace velora
