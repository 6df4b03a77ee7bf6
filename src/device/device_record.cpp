// SPDX-License-Identifier: GPL-3.0-or-later
//
// Decoding of a 92-byte device entry into the device record, the address ranges
// that follow from it, and the per-algorithm corrections. An entry is checked
// whole before the record is touched, so a refused entry (from a damaged library
// or configuration file) never leaves a half-decoded device behind.
#include "device/device_record.h"

#include "core/algorithm_numbers.h"
#include "core/config_options.h"
#include "core/entry_types.h"
#include "core/log.h"
#include "device/device_limits.h"
#include "device/device_tables.h"
#include "device/encryption_state.h"
#include "device/pal_type_state.h"

#include <algorithm>

namespace velora {

DeviceRecord Device;

namespace {

// clang-format off
// Algorithms whose pulse count comes from SubVariant AND 3Fh, from PageSize, and
// the one whose chip range starts at C000h.
constexpr int PulseCountFromSubVariant[] = {AlgMcu51OptionReg, AlgMcu51Enc16, AlgMcu51Counter};
constexpr int PulseCountFromPageSize[]   = {AlgEprom8Generic, AlgPinEprom16K, AlgEprom16Pulse, AlgEprom8Variant};
constexpr int ChipStartC000Algorithm     = AlgGangOtpMcu;
constexpr uint32_t ChipStartC000         = 0xC000;
// The algorithm whose devices from one maker are blank (erased) at 00h.
constexpr int BlankAtZeroAlgorithm       = AlgEprom8Generic;
constexpr int BlankAtZeroMaker           = ManufacturerCypress;
constexpr int ReadsUninvertedAlgorithm   = AlgBipolarPalTable;
constexpr int ReadsUninvertedMaker       = ManufacturerTexasInstruments;

constexpr int DefaultPulseCount = 25;

// AMD Am27128: 16K x 8 EPROM, fast programming at 6.00 V / 21.00 V.
constexpr DeviceListEntry MakeDefaultDeviceEntry()
{
    DeviceListEntry e{};
    const char names[] = "AMD\0Am27128"; // the array's own NUL ends the device name
    for (size_t i = 0; i < sizeof names; ++i)
        e[i] = static_cast<uint8_t>(names[i]);
    e[EntryNameOffset] = 4;
    e[EntryKindOffset] = KindEprom;
    e[EntryManufacturerOffset] = 2;
    e[EntryParamSpareOffset] = 0;
    const uint8_t params[DeviceParamsSize] = {
        0x00, 0x00,             // P+0  AlgorithmNumber 0
        0x00,                   // P+2  reserved
        0x00,                   // P+3  AdapterCode 0
        0x00, 0x00,             // P+4  reserved
        0x00, 0x05,             // P+6  DownloadNumber 5
        0x04, 0x1F,             // P+8  OperationMask 041Fh
        0x1F,                   // P+10 FileTypeFlags 1Fh
        0x00, 0x07,             // P+11 DeviceFlags 7
        0x03,                   // P+13 Variant 3
        0x00,                   // P+14 SubVariant 0
        0x04,                   // P+15 ProgramAlgorithm 4 (Fast)
        0x0D,                   // P+16 PackageIndex 13
        0x00, 0x00, 0x40, 0x00, // P+17 DeviceSize 4000h
        0x08,                   // P+21 WordWidth 8
        0x00, 0x01,             // P+22 PageSize 1
        0x02, 0x58,             // P+24 Vccp 600
        0x08, 0x34,             // P+26 Vpp 2100
        0x03, 0xE8,             // P+28 PulseWidth 1000
        0x36, 0xB0,             // P+30 OverProgramPulse 36B0h: 4000 us, multiplied
        0x00, 0x00,             // P+32 ManufacturerCode 0
        0x00, 0x00,             // P+34 DeviceCode 0
        0x32, 0x32, 0x32,       // P+36 ReadVcc, VerifyVcc1, VerifyVcc2 5.0 V
    };
    for (int i = 0; i < DeviceParamsSize; ++i)
        e[EntryParamsOffset + i] = params[i];
    return e;
}
// clang-format on

constexpr DeviceListEntry DefaultEntry = MakeDefaultDeviceEntry();

int EntryKind(const DeviceListEntry& entry)
{
    return entry[EntryKindOffset];
}

/// Start of the device name: the entry's own name offset, which the library
/// sets after the manufacturer name and its NUL. A damaged manufacturer index
/// does not move it (the length of another maker's name would). Only called
/// for an entry whose offset lies inside the name bytes.
size_t DeviceNameStart(const DeviceListEntry& entry)
{
    return entry[EntryNameOffset];
}

bool Contains(const int* first, const int* last, int value)
{
    return std::find(first, last, value) != last;
}

} // namespace

const DeviceListEntry& DefaultDeviceEntry()
{
    return DefaultEntry;
}

uint32_t GetDeviceParam(const DeviceListEntry& entry, int k, int n)
{
    if (k < 0 || n < 1 || n > 4 || k + n > DeviceParamsSize)
        return 0;
    uint32_t value = 0;
    for (int i = 0; i < n; ++i)
        value = (value << 8) | entry[static_cast<size_t>(EntryParamsOffset + k + i)];
    return value;
}

int EntryPackageIndex(const DeviceListEntry& entry)
{
    return static_cast<int>(
        GetDeviceParam(entry, EntryKind(entry) == KindPld ? ParamPldPackageIndex : ParamPackageIndex, 1));
}

bool EntryCarries(const DeviceListEntry& entry, ParamKinds kinds)
{
    return kinds == ParamKinds::All || (kinds == ParamKinds::PldOnly) == (EntryKind(entry) == KindPld);
}

std::string DeviceNameOfEntry(const DeviceListEntry& entry)
{
    return reinterpret_cast<const char*>(entry.data() + DeviceNameStart(entry));
}

std::string CheckEntryDeviceName(const DeviceListEntry& entry)
{
    const int manufacturer = entry[EntryManufacturerOffset];
    if (manufacturer >= ManufacturerTableRows)
        return FormatText("manufacturer index %d is outside the manufacturer table", manufacturer);

    const size_t start = DeviceNameStart(entry);
    if (start >= static_cast<size_t>(EntryNamesSize))
        return FormatText("the device name offset %zu lies outside the entry's 48 name bytes", start);
    const auto names_end = entry.begin() + EntryNamesSize;
    const auto nul = std::find(entry.begin() + static_cast<long>(start), names_end, 0);
    if (nul == names_end)
        return "the device name does not end within the entry's 48 name bytes";
    const long name_length = nul - (entry.begin() + static_cast<long>(start));
    if (name_length == 0)
        return FormatText("the device name at offset %zu is empty", start);
    if (name_length > DeviceNameMaxLength)
        return FormatText("the device name is longer than %d characters", DeviceNameMaxLength);
    return {};
}

std::string CheckEntryNames(const DeviceListEntry& entry)
{
    const int kind = EntryKind(entry);
    if (kind >= DeviceKindCount)
        return FormatText("device kind %d is unknown", kind);
    return CheckEntryDeviceName(entry);
}

std::string CheckDeviceListEntry(const DeviceListEntry& entry)
{
    if (std::string fault = CheckEntryNames(entry); !fault.empty())
        return fault;
    const int kind = EntryKind(entry);
    const uint32_t algorithm = GetDeviceParam(entry, ParamAlgorithmNumber, 2);
    if (algorithm >= static_cast<uint32_t>(AlgorithmTableRows))
        return FormatText("algorithm number %u is outside the algorithm table (0-%d)", algorithm,
                          AlgorithmTableRows - 1);
    const uint32_t adapter = GetDeviceParam(entry, ParamAdapterCode, 1);
    if (adapter >= static_cast<uint32_t>(AdapterTableRows))
        return FormatText("adapter code %u is outside the adapter table", adapter);
    const int package = EntryPackageIndex(entry);
    if (package >= PackageTableRows)
        return FormatText("package index %d is outside the package table", package);
    if (kind != KindPld) {
        const uint32_t method = GetDeviceParam(entry, ParamProgramAlgorithm, 1);
        if (method >= static_cast<uint32_t>(ProgramAlgorithmCount))
            return FormatText("program algorithm %u is outside the program-algorithm table", method);
    }
    return {};
}

bool ApplyDeviceRecord(const DeviceListEntry& entry)
{
    std::string fault = CheckDeviceListEntry(entry);
    if (fault.empty())
        fault = CheckDeviceEntryValues(entry);
    if (!fault.empty()) {
        LogMessage("Device entry refused: %s.", fault.c_str());
        return false;
    }

    // The kind follows the entry, so that the ranges below and every reader of
    // DeviceKind agree with the fields decoded (a configuration file could pair
    // an entry with another kind).
    Device.DeviceKind = EntryKind(entry);
    Device.ManufacturerIndex = entry[EntryManufacturerOffset];
    Device.ManufacturerName = ManufacturerTable[Device.ManufacturerIndex];
    Device.DeviceName = DeviceNameOfEntry(entry);
    LogMessage("%s %s", Device.ManufacturerName.c_str(), Device.DeviceName.c_str());

    Device.AlgorithmNumber = static_cast<int>(GetDeviceParam(entry, ParamAlgorithmNumber, 2));
    Device.AdapterCode = static_cast<uint8_t>(GetDeviceParam(entry, ParamAdapterCode, 1));
    Device.DownloadNumber = static_cast<int>(GetDeviceParam(entry, ParamDownloadNumber, 2));
    Device.OperationMask = static_cast<int>(GetDeviceParam(entry, ParamOperationMask, 2));
    Device.FileTypeFlags = static_cast<uint8_t>(GetDeviceParam(entry, ParamFileTypeFlags, 1));
    Device.DeviceFlags = static_cast<int>(GetDeviceParam(entry, ParamDeviceFlags, 2));
    Device.Variant = static_cast<uint8_t>(GetDeviceParam(entry, ParamVariant, 1));
    Device.SubVariant = static_cast<uint8_t>(GetDeviceParam(entry, ParamSubVariant, 1));
    Device.ReadVcc = static_cast<int>(GetDeviceParam(entry, ParamReadVcc, 1));
    Device.VerifyVcc1 = static_cast<int>(GetDeviceParam(entry, ParamVerifyVcc1, 1));
    Device.VerifyVcc2 = static_cast<int>(GetDeviceParam(entry, ParamVerifyVcc2, 1));

    if (EntryKind(entry) == KindPld) {
        Device.PackageIndex = static_cast<uint8_t>(GetDeviceParam(entry, ParamPldPackageIndex, 1));
        Device.DeviceSize = GetDeviceParam(entry, ParamPldDeviceSize, 4);
        Device.ProductTermSize = GetDeviceParam(entry, ParamProductTermSize, 2);
        Device.UesStart = GetDeviceParam(entry, ParamUesStart, 4);
        // The entry has no width; the other programming fields stay those of the
        // previous device, but the buffer and compare report must see bytes.
        Device.WordWidth = 8;
    } else {
        Device.ProgramAlgorithm = static_cast<uint8_t>(GetDeviceParam(entry, ParamProgramAlgorithm, 1));
        Device.PackageIndex = static_cast<uint8_t>(GetDeviceParam(entry, ParamPackageIndex, 1));
        Device.DeviceSize = GetDeviceParam(entry, ParamDeviceSize, 4);
        Device.WordWidth = static_cast<uint8_t>(GetDeviceParam(entry, ParamWordWidth, 1));
        Device.PageSize = static_cast<int>(GetDeviceParam(entry, ParamPageSize, 2));
        // The encryption families decode modulo EncSize and program that many
        // table bytes: a page size of 0 or beyond the table must not reach them.
        Device.EncSize = std::clamp(Device.PageSize, 1, kEncTableBytes);
        Device.Vccp = static_cast<int>(GetDeviceParam(entry, ParamVccp, 2));
        Device.Vpp = static_cast<int>(GetDeviceParam(entry, ParamVpp, 2));
        Device.PulseWidth = static_cast<int>(GetDeviceParam(entry, ParamPulseWidth, 2));
        Device.OverProgramPulse = static_cast<int>(GetDeviceParam(entry, ParamOverProgramPulse, 2));
        Device.ManufacturerCode = static_cast<int>(GetDeviceParam(entry, ParamManufacturerCode, 2));
        Device.DeviceCode = static_cast<int>(GetDeviceParam(entry, ParamDeviceCode, 2));
        Device.PulseCount = DefaultPulseCount;
        if (Device.OverProgramPulse > OverProgramMultipliedBase) {
            Device.OverProgramPulse -= OverProgramMultipliedBase;
            Device.OverProgramMultiplied = 1;
        } else {
            Device.OverProgramMultiplied = 0;
        }
    }

    Device.DeviceEntry = entry;
    UpdateAddressRanges();
    if ((Device.DeviceFlags & DeviceFlagGang) == 0)
        Config.GangSize = 0;
    ApplyAlgorithmQuirks();
    // The PAL type chosen for an earlier device stays chosen; its sizes replace
    // the library's again, so the fuse map and the sizes agree.
    ReapplyPalEmulation();
    return true;
}

bool ApplyDefaultDevice()
{
    return ApplyDeviceRecord(DefaultEntry);
}

void UpdateAddressRanges()
{
    Config.ChipStart = 0;
    Config.BufferStart = 0;
    if (Device.DeviceKind == KindPld) {
        Config.Split = 0;
        Config.ChipEnd = Device.DeviceSize / 8;
        Config.BufferEnd = Config.ChipEnd;
        return;
    }
    Config.ChipEnd = Device.DeviceSize - 1;
    Config.BufferEnd = Device.WordWidth <= 8 ? Device.DeviceSize - 1 : 2 * Device.DeviceSize - 1;
    Config.SaveBufferEnd = Config.BufferEnd;
    if (Config.Split == 1 || Config.Split == 2)
        Config.BufferEnd = 2 * Config.BufferEnd + 1;
    else if (Config.Split >= 3)
        Config.BufferEnd = 4 * Config.BufferEnd + 3;
}

void ApplyAlgorithmQuirks()
{
    const int algorithm = Device.AlgorithmNumber;
    if (Contains(std::begin(PulseCountFromSubVariant), std::end(PulseCountFromSubVariant), algorithm))
        Device.PulseCount = Device.SubVariant & 0x3F;
    if (Contains(std::begin(PulseCountFromPageSize), std::end(PulseCountFromPageSize), algorithm))
        Device.PulseCount = Device.PageSize;
    if (algorithm == ChipStartC000Algorithm) {
        Config.ChipStart = ChipStartC000;
        Config.BufferStart = ChipStartC000;
    }
    Device.BlankAtZero = algorithm == BlankAtZeroAlgorithm && Device.ManufacturerIndex == BlankAtZeroMaker;
    Device.ReadsUninverted =
        algorithm == ReadsUninvertedAlgorithm && Device.ManufacturerIndex == ReadsUninvertedMaker;
}

std::string FormatPulseWidth(unsigned us)
{
    if (us == 0)
        return "None";
    if (us < 1000)
        return FormatText("%uUs", us);
    return FormatText("%uMs", us / 1000);
}

std::string FormatVoltage(unsigned centivolts)
{
    if (centivolts == 0)
        return "None";
    return FormatText("%u.%02uV", centivolts / 100, centivolts % 100);
}

} // namespace velora
