// SPDX-License-Identifier: GPL-3.0-or-later
//
// The library reader. A section is read through one cache block of 10,000 bytes,
// so walking a section from start to end reads each block once, and an FPGA image
// of 8838 bytes is one read. Reads never trust the file: the directory entry and
// the section are checked against the file's size when the section is opened, and
// a read that comes up short (the file shrank under us) zeroes the rest of the
// block instead of leaving bytes of an earlier block behind.
#include "device/library.h"

#include "core/config_options.h"
#include "core/log.h"
#include "device/device_tables.h"
#include "platform/stored_path.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <sys/stat.h>

namespace velora {

// Reads the device library one section at a time and turns its device lists into checked entries.
// Opening a section closes the previous one, checks its bounds and leaves offset, length and
// number in the shared Library state, from which the byte, word and token readers work through a
// single cache block. The device-list walk opens its section, proves that the records stay in
// step, then hands them to a callback that builds entries and collects the sound ones. Since there
// is one open section and one cache, opening another section in the middle of a walk would change
// the bytes under it.
LibraryState Library;

namespace {

// Space, control bytes, DEL and bytes from 80h up separate tokens.
bool IsTokenChar(uint8_t c)
{
    return c > 0x20 && c < 0x7F;
}

// The bytes 10h 27h 00h 00h give 2710h, which is 10000. The casts come before the shifts because a
// byte promotes to signed int, where shifting into bit 31 would reach the sign.
uint32_t LittleEndian32(const uint8_t* p)
{
    return static_cast<uint32_t>(p[0]) | static_cast<uint32_t>(p[1]) << 8 | static_cast<uint32_t>(p[2]) << 16 |
           static_cast<uint32_t>(p[3]) << 24;
}

// With the length at 0, LibraryByte answers 0 for any position. The cache block number must go
// too, or block 0 of the next section would be served from the old section's bytes.
void ForgetSection()
{
    Library.LibrarySectionOffset = 0;
    Library.LibrarySectionLength = 0;
    Library.LibraryCacheBlock = kNoCacheBlock;
    Library.LibrarySectionNumber = -1;
}

std::string LibraryFileText()
{
    return LibraryFilePath().string();
}

// The block must start inside the section, or the subtraction from the section length would wrap;
// LibraryByte tests its index first. In a section of 25,000 bytes, block 2 starts at 20,000 and
// asks for the remaining 5,000.
void LoadCacheBlock(int block)
{
    // The block counts as cached even when the read below fails, so a bad block is logged once and
    // not again for each byte taken from it.
    Library.LibraryCacheBlock = block;
    const uint64_t start = static_cast<uint64_t>(block) * LibraryBlockSize;
    const size_t wanted =
        static_cast<size_t>(std::min<uint64_t>(LibraryBlockSize, Library.LibrarySectionLength - start));
    uint8_t* cache = Library.LibraryCache.data();
    std::FILE* file = Library.LibraryFileHandle;
    size_t got = 0;
    const bool sought = fseeko(file, static_cast<off_t>(Library.LibrarySectionOffset + start), SEEK_SET) == 0;
    if (sought)
        got = std::fread(cache, 1, wanted, file);
    if (got < wanted) {
        // Reaching the end of the file sets no errno, so that case has its own text.
        const std::string reason =
            !sought || std::ferror(file) ? std::strerror(errno) : "the file ends before the section does";
        std::memset(cache + got, 0, wanted - got);
        LogMessage("Device library read error in section %d.", Library.LibrarySectionNumber);
        LogMessage(" %s: %s", LibraryFileText().c_str(), reason.c_str());
    }
}

} // namespace

// A cache that is already large enough is kept, so repeated calls allocate nothing.
void AllocateLibraryCache()
{
    if (Library.LibraryCache.size() < LibraryBlockSize + 1)
        Library.LibraryCache.assign(LibraryBlockSize + 1, 0);
}

std::filesystem::path LibraryFilePath()
{
    return JoinStoredPath(Config.LibraryPath, LibraryFileName);
}

// May be called with nothing open. Clearing the handle keeps a second call from closing the same
// file twice.
void CloseLibrary()
{
    if (Library.LibraryFileHandle)
        std::fclose(Library.LibraryFileHandle);
    Library.LibraryFileHandle = nullptr;
    ForgetSection();
}

namespace {

// Opens the library file for reading and gives its size; null with the reason
// in `why` when it cannot be opened or is no regular file.
std::FILE* OpenLibraryFile(std::string& why, uint64_t& size)
{
    const std::filesystem::path path = LibraryFilePath();
    std::FILE* file = std::fopen(path.c_str(), "rb");
    if (!file) {
        why = path.string() + ": " + std::strerror(errno);
        return nullptr;
    }
    // On Linux, fopen succeeds on a directory opened for reading, so the file type is tested here.
    struct stat info {};
    if (fstat(fileno(file), &info) != 0 || !S_ISREG(info.st_mode)) {
        why = path.string() + ": not a file";
        std::fclose(file);
        return nullptr;
    }
    size = static_cast<uint64_t>(info.st_size);
    return file;
}

// Directory entry n of the open library `file` of `size` bytes; false when the
// file does not hold it whole.
bool ReadDirectoryEntry(std::FILE* file, uint64_t size, int n, uint32_t& offset, uint32_t& length)
{
    // Section 48 has its entry at 2 + 48 * 8 = 386, in bytes 386 to 393.
    const uint64_t entry_at = LibraryDirectoryStart + static_cast<uint64_t>(n) * LibraryDirectoryEntrySize;
    uint8_t entry[LibraryDirectoryEntrySize];
    // The test for a negative n is needed beside the size test: for n = -1, entry_at has wrapped
    // to 2^64 - 6, and adding 8 gives 2, which fits any file of two bytes or more.
    if (n < 0 || entry_at + LibraryDirectoryEntrySize > size ||
        fseeko(file, static_cast<off_t>(entry_at), SEEK_SET) != 0 ||
        std::fread(entry, 1, sizeof entry, file) != sizeof entry)
        return false;
    offset = LittleEndian32(entry);
    length = LittleEndian32(entry + 4);
    return true;
}

} // namespace

// Works on a file handle of its own, so the open section and its cache stay as they are.
bool LibraryHoldsDevices()
{
    std::string why;
    uint64_t size = 0;
    std::FILE* file = OpenLibraryFile(why, size);
    if (!file)
        return false;
    bool holds = false;
    for (const int kind : {KindEprom, KindPld, KindMicro, KindProm}) {
        uint32_t offset = 0;
        uint32_t length = 0;
        // The sum is taken in 64 bits, so a large offset plus length can't wrap round to a small
        // value and pass.
        if (ReadDirectoryEntry(file, size, DeviceListSection(kind), offset, length) && length > 0 &&
            static_cast<uint64_t>(offset) + length <= size)
            holds = true;
    }
    std::fclose(file);
    return holds;
}

std::string LibraryOpenError()
{
    std::string why;
    uint64_t size = 0;
    if (std::FILE* file = OpenLibraryFile(why, size))
        std::fclose(file);
    return why;
}

// The old section is dropped before anything can fail, so after a failure reads give 0 and not
// bytes of the section opened before.
uint32_t OpenLibrarySection(int n)
{
    CloseLibrary();
    AllocateLibraryCache();

    std::string why;
    uint64_t file_size = 0;
    std::FILE* file = OpenLibraryFile(why, file_size);
    if (!file) {
        LogMessage("Can not open Library File %s.", why.c_str());
        return 0;
    }
    // Stored before the checks below: when one of them refuses the section, the file stays open
    // with length 0 until the next CloseLibrary closes it.
    Library.LibraryFileHandle = file;

    uint32_t offset = 0;
    uint32_t length = 0;
    if (!ReadDirectoryEntry(file, file_size, n, offset, length)) {
        LogMessage("Device library damaged: section %d has no directory entry in the file %s.", n,
                   LibraryFileText().c_str());
        return 0;
    }
    // In 32 bits, offset FFFFFFF0h plus length 20h would wrap to 10h and seem to fit.
    if (static_cast<uint64_t>(offset) + length > file_size) {
        LogMessage("Device library damaged: section %d (%u bytes at offset %u) runs past the end of the file %s.", n,
                   length, offset, LibraryFileText().c_str());
        return 0;
    }
    Library.LibrarySectionOffset = offset;
    Library.LibrarySectionLength = length;
    Library.LibrarySectionNumber = n;
    return length;
}

// Byte 23,456 lies in block 2 at index 3,456. Moving back and forth across a block border reads
// the file again at each crossing.
uint8_t LibraryByte(uint32_t i)
{
    if (i >= Library.LibrarySectionLength)
        return 0;
    const int block = static_cast<int>(i / LibraryBlockSize);
    if (block != Library.LibraryCacheBlock)
        LoadCacheBlock(block);
    return Library.LibraryCache[i - static_cast<uint32_t>(block) * LibraryBlockSize];
}

// Here i counts words, not bytes. In a section of 5 bytes, word 2 takes byte 4 as its low half and
// 0 as its high half.
uint16_t LibraryWord(uint32_t i)
{
    // Doubled in 64 bits, since i = 80000000h would wrap to 0 and return the first word.
    const uint64_t at = 2 * static_cast<uint64_t>(i);
    if (at >= Library.LibrarySectionLength)
        return 0;
    const auto low = LibraryByte(static_cast<uint32_t>(at));
    const auto high = LibraryByte(static_cast<uint32_t>(at + 1));
    return static_cast<uint16_t>(low | high << 8);
}

// In a section holding two spaces, "AB", a space and "C", a call from 0 yields "AB" and returns 5,
// the position of "C".
uint32_t LibraryToken(uint32_t i, char* token, size_t capacity)
{
    const uint32_t length = Library.LibrarySectionLength;
    uint32_t p = i;
    while (p < length && !IsTokenChar(LibraryByte(p)))
        ++p;
    // The section length alone does not tell that no token was found: a last token that runs up to
    // the section's end returns it too.
    if (p >= length)
        return length;
    size_t n = 0;
    while (p < length) {
        const uint8_t c = LibraryByte(p++);
        if (!IsTokenChar(c))
            break;
        // Keeps one place for the NUL. Characters that don't fit are still consumed, so the next
        // call does not start in the middle of this token.
        if (n + 1 < capacity)
            token[n++] = static_cast<char>(c);
    }
    if (capacity > 0)
        token[n] = '\0';
    return p;
}

int DeviceListSection(int kind)
{
    switch (kind) {
    case KindEprom: return SectionEpromList;
    case KindPld: return SectionPldList;
    case KindMicro: return SectionMicroList;
    case KindProm: return SectionPromList;
    default: return -1;
    }
}

namespace {

// Device names are printable ASCII text.
bool IsNameChar(uint8_t c)
{
    return c >= 0x20 && c <= 0x7E;
}

// Why the walk over a device-list section would lose its step, with the offset
// of the record where it does; an empty text when every record's name is
// printable text ending with its NUL inside the record's name bytes and the last
// record ends with the section. A damaged name-length byte moves every later
// record, whose garbage would otherwise be taken for devices and run.
std::string DeviceListWalkFault(uint32_t length, uint32_t& at)
{
    for (at = 0; at < length;) {
        const uint32_t name_length = LibraryByte(at + 1);
        // A record takes 2 + name length + 40 bytes, so one at offset 0 with name length 6 puts
        // the next at 48.
        const uint64_t next = static_cast<uint64_t>(at) + 2 + name_length + LibraryDeviceParamBytes;
        // Tested before the name is read, because LibraryByte gives 0 beyond the section and that
        // would pass for the name's NUL.
        if (next > length)
            return "ends inside the entry";
        uint32_t k = 0;
        while (k < name_length && IsNameChar(LibraryByte(at + 2 + k)))
            ++k;
        // A name length of 0 also ends here, since k and the length are then both 0.
        if (k == name_length)
            return "has a name that runs past its bytes at the entry";
        if (LibraryByte(at + 2 + k) != 0)
            return "has a name that is not printable text at the entry";
        if (k == 0)
            return "has an empty name at the entry";
        at = static_cast<uint32_t>(next);
    }
    return {};
}

} // namespace

int ForEachLibraryDeviceEntry(int section, const std::function<bool(const LibraryDeviceEntry&)>& visit)
{
    // A section that can't be opened has length 0: the check finds no fault, the loop doesn't run
    // and the result is 0.
    const uint32_t length = OpenLibrarySection(section);
    uint32_t fault_at = 0;
    if (const std::string fault = DeviceListWalkFault(length, fault_at); !fault.empty()) {
        LogMessage("Device library damaged: device list %d %s at offset %u of %s; the list is refused.", section,
                   fault.c_str(), fault_at, LibraryFileText().c_str());
        return 0;
    }
    int visited = 0;
    // One record is reused for the whole walk, so a visitor must copy what it wants to keep.
    LibraryDeviceEntry record;
    uint32_t at = 0;
    while (at < length) {
        const uint32_t name_length = LibraryByte(at + 1);
        record.Offset = at;
        record.ManufacturerIndex = LibraryByte(at);
        record.DeviceName.clear();
        for (uint32_t k = 0; k < name_length && LibraryByte(at + 2 + k) != 0; ++k)
            record.DeviceName.push_back(static_cast<char>(LibraryByte(at + 2 + k)));
        // The parameters follow all the name bytes, including those after the NUL, so the stored
        // length counts here and not the length of DeviceName.
        for (int k = 0; k < LibraryDeviceParamBytes; ++k)
            record.Params[static_cast<size_t>(k)] = LibraryByte(at + 2 + name_length + static_cast<uint32_t>(k));
        // Moves on before the index test, whose continue would otherwise meet the same record
        // forever.
        at += 2 + name_length + LibraryDeviceParamBytes;

        if (record.ManufacturerIndex >= ManufacturerTableRows) {
            LogMessage("Device library: device list %d, entry at offset %u of %s refused: manufacturer index %d is "
                       "outside the manufacturer table.",
                       section, record.Offset, LibraryFileText().c_str(), record.ManufacturerIndex);
            continue;
        }
        // Counted before the call, so the record at which the visitor stops is included.
        ++visited;
        if (!visit(record))
            break;
    }
    return visited;
}

bool MakeDeviceListEntry(const LibraryDeviceEntry& record, int kind, DeviceListEntry* out, std::string* fault)
{
    // Built in a local entry, so *out keeps its old value on failure. Its zero bytes also supply
    // the NUL after both names.
    DeviceListEntry entry{};
    if (record.ManufacturerIndex >= ManufacturerTableRows) {
        *fault = FormatText("manufacturer index %d is outside the manufacturer table", record.ManufacturerIndex);
        return false;
    }
    const char* manufacturer = ManufacturerTable[record.ManufacturerIndex];
    const size_t manufacturer_length = std::strlen(manufacturer);
    // The two ones are the NULs: names of 20 and 26 characters take 48 bytes and just fit.
    if (manufacturer_length + 1 + record.DeviceName.size() + 1 > EntryNamesSize) {
        *fault = "the manufacturer and device names do not fit in the entry's 48 name bytes";
        return false;
    }
    std::memcpy(entry.data(), manufacturer, manufacturer_length);
    std::memcpy(entry.data() + manufacturer_length + 1, record.DeviceName.data(), record.DeviceName.size());
    // The device name starts after the maker's NUL, at offset 6 for a maker of five letters.
    entry[EntryNameOffset] = static_cast<uint8_t>(manufacturer_length + 1);
    entry[EntryKindOffset] = static_cast<uint8_t>(kind);
    entry[EntryManufacturerOffset] = record.ManufacturerIndex;
    std::copy(record.Params.begin(), record.Params.end(), entry.begin() + EntryParamSpareOffset);
    *fault = CheckDeviceListEntry(entry);
    if (!fault->empty())
        return false;
    *out = entry;
    return true;
}

// The limit counts the entries already in the vector, so several kinds can be appended under one
// common limit.
int AppendDeviceList(int kind, std::vector<DeviceListEntry>& entries, size_t limit)
{
    const int section = DeviceListSection(kind);
    if (section < 0)
        return 0;
    int added = 0;
    ForEachLibraryDeviceEntry(section, [&](const LibraryDeviceEntry& record) {
        if (entries.size() >= limit)
            return false;
        DeviceListEntry entry;
        std::string fault;
        if (MakeDeviceListEntry(record, kind, &entry, &fault)) {
            entries.push_back(entry);
            ++added;
        } else {
            LogMessage("Device library: device list %d, entry at offset %u of %s refused: %s.", section, record.Offset,
                       LibraryFileText().c_str(), fault.c_str());
        }
        // A refused record doesn't end the walk, because its length was sound and the next record
        // is still in step.
        return true;
    });
    return added;
}

} // namespace velora
