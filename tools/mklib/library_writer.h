// SPDX-License-Identifier: GPL-3.0-or-later
//
// Writes device library files: device lists, synthetic FPGA image sections and
// family data blocks, in the layout the program's library reader reads. Used by
// the mklib tool (which reads a text description) and by tests that build small
// libraries of their own. A device row the reader would refuse is refused here,
// by the same check, so a built library never carries one.
#pragma once

#include "device/device_record.h"

#include <array>
#include <cstdint>
#include <filesystem>
#include <map>
#include <string>
#include <string_view>
#include <vector>

namespace velora::mklib {

/// An FPGA configuration image: 70704 bits.
inline constexpr int ImageSectionBytes = 8838;
/// A synthetic image section starts with this, the image class and a NUL; the
/// simulated module's loader reads the class from the decoded bit stream.
inline constexpr std::string_view ImageTagPrefix = "VLRIMG:";
inline constexpr size_t ImageClassMaxLength = 32;
/// Directory entries written at least: every image number the download accepts
/// (0-400) then opens as a section, empty when the library has none.
inline constexpr int DefaultDirectoryEntries = 401;
/// Largest section number accepted (keeps the directory small).
inline constexpr int MaxSectionNumber = 65535;

/// One device of a device list.
struct DeviceRow {
    int Kind = KindEprom;
    int ManufacturerIndex = 0;
    std::string Name;
    std::array<uint8_t, 40> Params{}; // ParamSpare0, then DeviceParams P+0 .. P+38
};

/// Sets the parameter field `field` (a name of DeviceParamFields valid for the
/// row's kind) to `value`, big-endian. \returns false with the reason in *fault
/// for an unknown field or a value that does not fit the field.
bool SetDeviceField(DeviceRow& row, std::string_view field, uint32_t value, std::string* fault);

/// The section of a synthetic image of class `imageClass`: the tag, a NUL, then
/// zeros up to ImageSectionBytes.
std::vector<uint8_t> MakeImageSection(std::string_view imageClass);

class LibraryWriter {
public:
    /// Appends a device to the list of its kind. \returns false with the reason
    /// when the library reader would refuse the row, or when its list's section
    /// number already holds a raw section.
    bool AddDevice(const DeviceRow& row, std::string* fault);
    /// Sets section `number` to `bytes`. \returns false for a number outside
    /// 0-65535, one already used, or the list section of a kind with devices.
    bool AddSection(int number, std::vector<uint8_t> bytes, std::string* fault);
    /// AddSection with MakeImageSection; the class is letters, digits, '-' and
    /// '_', at most 32 characters. The loader and talker numbers
    /// (IsProgramSection) are refused.
    bool AddImage(int number, std::string_view imageClass, std::string* fault);
    /// At least `count` directory entries (DefaultDirectoryEntries unless set).
    void SetDirectoryEntries(int count) { directory_entries_ = count; }

    /// The file's bytes: two bytes "VL", the directory, the sections by number.
    /// \returns false when the sections do not fit 32-bit offsets.
    bool Build(std::vector<uint8_t>* out, std::string* fault) const;
    /// Builds and writes the library to `path` whole or not at all (a temporary
    /// file beside it, then a rename). \returns an empty text or the error.
    std::string Write(const std::filesystem::path& path) const;

private:
    std::map<int, std::vector<uint8_t>> sections_;
    std::array<std::vector<uint8_t>, 4> lists_; // by kind
    int directory_entries_ = DefaultDirectoryEntries;
};

} // namespace velora::mklib
