// SPDX-License-Identifier: GPL-3.0-or-later
//
// A device row is turned into the record a device list holds and then into the
// 92-byte entry the reader would make of it; the reader's own check decides
// whether the row is accepted.
#include "mklib/library_writer.h"

#include "device/device_tables.h"
#include "device/library.h"
#include "platform/files.h"

#include <algorithm>
#include <cerrno>
#include <cstring>

namespace velora::mklib {

namespace {

// A parameter name counts only for the kinds its table row allows, so SetDeviceField can pass over
// a row whose name matches but whose kind does not and go on searching.
bool FieldApplies(ParamKinds kinds, int kind)
{
    switch (kinds) {
    case ParamKinds::All: return true;
    case ParamKinds::PldOnly: return kind == KindPld;
    case ParamKinds::OthersOnly: return kind != KindPld;
    }
    return false;
}

// Overwrites four bytes that must already exist, since the vector is not grown here; Build sizes
// the whole directory before calling it. For example, 0x1234 is stored as 34 12 00 00.
void PutLittleEndian32(std::vector<uint8_t>& out, size_t at, uint32_t value)
{
    for (int i = 0; i < 4; ++i)
        out[at + static_cast<size_t>(i)] = static_cast<uint8_t>(value >> (8 * i));
}

// The ranges are spelled out rather than taken from isalnum, so the result does not depend on the
// locale and a byte outside ASCII is refused.
bool IsClassChar(char c)
{
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' || c == '_';
}

} // namespace

// The value is stored high byte first: 041Fh in a two-byte field puts 04 at the field's offset and
// 1F after it. The row is changed only once the name, kind and size have all been accepted.
bool SetDeviceField(DeviceRow& row, std::string_view field, uint32_t value, std::string* fault)
{
    for (const DeviceParamField& f : DeviceParamFields) {
        if (field != f.Name || !FieldApplies(f.Kinds, row.Kind))
            continue;
        // The size is tested first because shifting a 32-bit value by 32, as a four-byte field
        // would need, is undefined. In a one-byte field 255 passes, while 300 leaves 1 after the
        // shift and is refused.
        if (f.Size < 4 && value >> (8 * f.Size) != 0) {
            *fault = std::string(field) + " " + std::to_string(value) + " does not fit in " + std::to_string(f.Size) +
                     (f.Size == 1 ? " byte" : " bytes");
            return false;
        }
        // Params[0] is ParamSpare0; DeviceParams start at Params[1].
        for (int i = 0; i < f.Size; ++i)
            row.Params[1u + f.Offset + static_cast<unsigned>(i)] =
                static_cast<uint8_t>(value >> (8 * (f.Size - 1 - i)));
        return true;
    }
    *fault = std::string(field) + " is not a field of a " +
             (row.Kind >= 0 && row.Kind < DeviceKindCount ? DeviceKindNames[row.Kind] : "device") + " entry";
    return false;
}

// The copy stops one byte short of the section, so at least one zero follows the tag even if a
// caller passes a very long class. AddImage limits the class to 32 characters, which makes a tag
// of at most 39.
std::vector<uint8_t> MakeImageSection(std::string_view imageClass)
{
    std::vector<uint8_t> bytes(ImageSectionBytes, 0);
    std::string tag(ImageTagPrefix);
    tag += imageClass;
    std::memcpy(bytes.data(), tag.data(), std::min(tag.size(), bytes.size() - 1));
    return bytes;
}

// Nothing is appended until every check has passed, so a refused row leaves its list as it was.
bool LibraryWriter::AddDevice(const DeviceRow& row, std::string* fault)
{
    // This also guards the later uses of Kind as an index into DeviceKindNames and lists_.
    const int section = DeviceListSection(row.Kind);
    if (section < 0) {
        *fault = "device kind " + std::to_string(row.Kind) + " is unknown";
        return false;
    }
    // Lists and raw sections share one numbering. This test and its counterpart in AddSection
    // catch a clash whichever is added first, and Build relies on that when it merges the two.
    if (sections_.count(section)) {
        *fault = "section " + std::to_string(section) + " holds a block, not the " + DeviceKindNames[row.Kind] +
                 " device list";
        return false;
    }
    // Checked before the cast to one byte, which would otherwise turn 256 into 0.
    if (row.ManufacturerIndex < 0 || row.ManufacturerIndex > 0xFF) {
        *fault = "manufacturer index " + std::to_string(row.ManufacturerIndex) + " is outside the manufacturer table";
        return false;
    }
    // The record carries both a length and a closing NUL, and a NUL inside the name would make the
    // two disagree.
    if (row.Name.find('\0') != std::string::npos) {
        *fault = "the device name holds a NUL";
        return false;
    }
    LibraryDeviceEntry record;
    record.ManufacturerIndex = static_cast<uint8_t>(row.ManufacturerIndex);
    record.DeviceName = row.Name;
    record.Params = row.Params;
    DeviceListEntry entry;
    // Only the verdict and its reason are wanted; the entry itself is dropped, and the list
    // receives the packed record below.
    if (!MakeDeviceListEntry(record, row.Kind, &entry, fault))
        return false;

    // The length byte counts the closing NUL. "Am27128" gives a length of 8 and a record of 1 + 1
    // + 8 + 40 = 50 bytes.
    std::vector<uint8_t>& list = lists_[static_cast<size_t>(row.Kind)];
    list.push_back(record.ManufacturerIndex);
    list.push_back(static_cast<uint8_t>(row.Name.size() + 1));
    list.insert(list.end(), row.Name.begin(), row.Name.end());
    list.push_back(0);
    list.insert(list.end(), row.Params.begin(), row.Params.end());
    return true;
}

bool LibraryWriter::AddSection(int number, std::vector<uint8_t> bytes, std::string* fault)
{
    if (number < 0 || number > MaxSectionNumber) {
        *fault = "section number " + std::to_string(number) + " is outside 0-" + std::to_string(MaxSectionNumber);
        return false;
    }
    if (sections_.count(number)) {
        *fault = "section " + std::to_string(number) + " is given twice";
        return false;
    }
    // Only a kind that already has devices blocks its number. While the list is empty a raw block
    // may take the number, and AddDevice then refuses devices of that kind.
    for (int kind = 0; kind < DeviceKindCount; ++kind) {
        if (DeviceListSection(kind) == number && !lists_[static_cast<size_t>(kind)].empty()) {
            *fault = "section " + std::to_string(number) + " is the " + DeviceKindNames[kind] + " device list";
            return false;
        }
    }
    sections_[number] = std::move(bytes);
    return true;
}

bool LibraryWriter::AddImage(int number, std::string_view imageClass, std::string* fault)
{
    if (imageClass.empty() || imageClass.size() > ImageClassMaxLength) {
        *fault = "an image class has 1 to " + std::to_string(ImageClassMaxLength) + " characters";
        return false;
    }
    for (char c : imageClass) {
        if (!IsClassChar(c)) {
            *fault = "image class \"" + std::string(imageClass) + "\" may hold only letters, digits, '-' and '_'";
            return false;
        }
    }
    // Refused for images only; a raw block may still use these numbers through AddSection, which
    // also does the range and duplicate checks for images.
    if (IsProgramSection(number)) {
        *fault = "section " + std::to_string(number) + " is kept for a microcontroller loader or talker";
        return false;
    }
    return AddSection(number, MakeImageSection(imageClass), fault);
}

bool LibraryWriter::Build(std::vector<uint8_t>* out, std::string* fault) const
{
    // Holds pointers into the members, so no section is copied before it reaches the file. The
    // map's order puts the sections in the file by ascending number.
    std::map<int, const std::vector<uint8_t>*> all;
    for (const auto& [number, bytes] : sections_)
        all[number] = &bytes;
    for (int kind = 0; kind < DeviceKindCount; ++kind) {
        if (!lists_[static_cast<size_t>(kind)].empty())
            all[DeviceListSection(kind)] = &lists_[static_cast<size_t>(kind)];
    }
    // Numbers start at 0, so the highest one needs one entry more than its value: with the default
    // 401 entries, a section 500 raises the count to 501.
    int entries = directory_entries_;
    if (!all.empty())
        entries = std::max(entries, all.rbegin()->first + 1);

    // The directory is zero-filled, so a number without a section keeps offset 0 and size 0.
    std::vector<uint8_t> file(LibraryDirectoryStart + static_cast<size_t>(entries) * LibraryDirectoryEntrySize, 0);
    file[0] = 'V';
    file[1] = 'L';
    for (const auto& [number, bytes] : all) {
        // Tests the end of the section, so that its offset and its size both fit the 32-bit
        // directory fields.
        if (file.size() + bytes->size() > UINT32_MAX) {
            *fault = "the library does not fit in 4 GB";
            return false;
        }
        const size_t entry = LibraryDirectoryStart + static_cast<size_t>(number) * LibraryDirectoryEntrySize;
        // The offset is the file size before the append, so this must come ahead of the insert.
        PutLittleEndian32(file, entry, static_cast<uint32_t>(file.size()));
        PutLittleEndian32(file, entry + 4, static_cast<uint32_t>(bytes->size()));
        file.insert(file.end(), bytes->begin(), bytes->end());
    }
    *out = std::move(file);
    return true;
}

// The bytes are built in memory first, so a Build failure returns before the output path is
// touched.
std::string LibraryWriter::Write(const std::filesystem::path& path) const
{
    std::vector<uint8_t> bytes;
    std::string fault;
    if (!Build(&bytes, &fault))
        return fault;

    // A failure that leaves errno at zero is reported as EIO, so the text still names an error.
    OutputFile file;
    // A library in place whose directory could not be synced is built all the same.
    if (!file.Create(path.string()) || !file.Write(bytes.data(), bytes.size()) || file.Commit() == CommitResult::Failed)
        return path.string() + ": " + std::strerror(errno != 0 ? errno : EIO);
    return {};
}

} // namespace velora::mklib
