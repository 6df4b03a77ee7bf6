// SPDX-License-Identifier: GPL-3.0-or-later
#include "support/temp_library.h"

#include "core/config_options.h"
#include "device/device_tables.h"
#include "device/library.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>

namespace velora::test {

// Builds device rows and puts them on disk as the library the program is configured to read.
// MakeDeviceRow fills a row from defaults and the test's fields; MakeDeviceEntry turns a row
// straight into a list entry, with no file. InstallDevices collects rows in a writer and hands it
// to Install, while InstallBytes writes the file itself. Both ways end by setting
// Config.LibraryPath.
mklib::DeviceRow MakeDeviceRow(int kind, const char* manufacturer, const char* name, const DeviceFields& fields)
{
    mklib::DeviceRow row;
    row.Kind = kind;
    // Stays -1 when no table text matches exactly, case included, which the check after the loop
    // reports.
    row.ManufacturerIndex = -1;
    for (int i = 0; i < ManufacturerTableRows; ++i) {
        if (std::strcmp(ManufacturerTable[i], manufacturer) == 0)
            row.ManufacturerIndex = i;
    }
    EXPECT_GE(row.ManufacturerIndex, 0) << manufacturer << " is not in the manufacturer table";
    row.Name = name;
    // What every device has, unless the test says otherwise: an algorithm of its
    // kind, 5.0 V for reading and verifying, and for the memory and
    // microcontroller kinds bytes of 8 bits and some of them (ApplyDeviceRecord
    // refuses entries no device would have).
    constexpr uint32_t kAlgorithmOfKind[DeviceKindCount] = {0, 219, 100, 300};
    DeviceFields all = {{"AlgorithmNumber", kind >= 0 && kind < DeviceKindCount ? kAlgorithmOfKind[kind] : 0},
                        {"ReadVcc", 50},
                        {"VerifyVcc1", 50},
                        {"VerifyVcc2", 50}};
    if (kind != KindPld)
        all.insert(all.end(), {{"WordWidth", 8}, {"DeviceSize", 0x2000}});
    // The test's fields come last and are set in order, so {"ReadVcc", 33} replaces the default
    // 50.
    all.insert(all.end(), fields.begin(), fields.end());
    std::string fault;
    for (const auto& [field, value] : all)
        EXPECT_TRUE(mklib::SetDeviceField(row, field, value, &fault)) << fault;
    return row;
}

DeviceListEntry MakeDeviceEntry(const mklib::DeviceRow& row)
{
    // The kind is not set in the record; it goes to MakeDeviceListEntry beside it.
    LibraryDeviceEntry record;
    record.ManufacturerIndex = static_cast<uint8_t>(row.ManufacturerIndex);
    record.DeviceName = row.Name;
    record.Params = row.Params;
    DeviceListEntry entry{};
    std::string fault;
    EXPECT_TRUE(MakeDeviceListEntry(record, row.Kind, &entry, &fault)) << fault;
    return entry;
}

TempLibrary::TempLibrary()
{
    std::string pattern = (std::filesystem::temp_directory_path() / "velora-lib-XXXXXX").string();
    if (mkdtemp(pattern.data()) == nullptr)
        ADD_FAILURE() << "cannot create a temporary directory";
    dir_ = pattern;
}

TempLibrary::~TempLibrary()
{
    // The library is closed before its directory is removed from under it.
    CloseLibrary();
    std::error_code ignored;
    std::filesystem::remove_all(dir_, ignored);
}

std::filesystem::path TempLibrary::File() const
{
    return dir_ / LibraryFileName;
}

void TempLibrary::Install(const mklib::LibraryWriter& writer)
{
    // Write returns its error as text, and an empty text means success.
    const std::string fault = writer.Write(File());
    EXPECT_EQ(fault, "");
    Config.LibraryPath = dir_.string();
}

void TempLibrary::InstallBytes(const std::vector<uint8_t>& bytes)
{
    // No LibraryWriter takes part, so damaged contents reach the disk byte for byte; binary mode
    // keeps line ends untouched.
    std::ofstream out(File(), std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    EXPECT_TRUE(out.good());
    Config.LibraryPath = dir_.string();
}

void TempLibrary::InstallDevices(const std::vector<mklib::DeviceRow>& rows)
{
    mklib::LibraryWriter writer;
    std::string fault;
    // A refused row fails the test without stopping it: the remaining rows are still added and the
    // library is installed.
    for (const auto& row : rows)
        EXPECT_TRUE(writer.AddDevice(row, &fault)) << fault;
    Install(writer);
}

} // namespace velora::test
