// SPDX-License-Identifier: GPL-3.0-or-later
//
// The selected device: decoded from its 92-byte library entry by
// ApplyDeviceRecord, read by every other subsystem. One instance, `Device`.
//
// The entry comes from the device library or from a configuration or project
// file, so every index it carries is checked against its table before anything is
// decoded: a refused entry leaves the record as it was and says why in the log.
#pragma once

#include <array>
#include <cstdint>
#include <string>

namespace velora {

enum DeviceKindValue : int { KindEprom = 0, KindPld = 1, KindMicro = 2, KindProm = 3 };

// OperationMask bits.
inline constexpr int OpMaskBlankCheck = 0x001;
inline constexpr int OpMaskProgram = 0x002;
inline constexpr int OpMaskRead = 0x004;
inline constexpr int OpMaskVerify = 0x008;
inline constexpr int OpMaskDataCompare = 0x010;
inline constexpr int OpMaskErase = 0x020;
inline constexpr int OpMaskSecurity = 0x040;
inline constexpr int OpMaskEncryption = 0x080;
inline constexpr int OpMaskOption = 0x100;
inline constexpr int OpMaskAuto = 0x400;

// DeviceFlags bits.
inline constexpr int DeviceFlagBitEditor = 0x08;
inline constexpr int DeviceFlagGang = 0x30;
inline constexpr int DeviceFlagSdp = 0x40;

inline constexpr int DeviceListEntrySize = 92;
using DeviceListEntry = std::array<uint8_t, DeviceListEntrySize>;

// Byte positions in a DeviceListEntry.
inline constexpr int EntryNamesSize = 48;  // manufacturer name, NUL, device name, NUL
inline constexpr int EntryNameOffset = 48; // offset of the device name in EntryNames
inline constexpr int EntryKindOffset = 49;
inline constexpr int EntryManufacturerOffset = 50;
inline constexpr int EntryParamSpareOffset = 51;
inline constexpr int EntryParamsOffset = 52; // DeviceParams, P+0 .. P+38
inline constexpr int DeviceParamsSize = 39;

/// Longest device name the record holds (40 bytes with its NUL).
inline constexpr int DeviceNameMaxLength = 39;

// Offsets of the fields within DeviceParams. Multi-byte fields are big-endian.
inline constexpr int ParamAlgorithmNumber = 0; // 16-bit
inline constexpr int ParamAdapterCode = 3;
inline constexpr int ParamDownloadNumber = 6; // 16-bit
inline constexpr int ParamOperationMask = 8;  // 16-bit
inline constexpr int ParamFileTypeFlags = 10;
inline constexpr int ParamDeviceFlags = 11; // 16-bit
inline constexpr int ParamVariant = 13;
inline constexpr int ParamSubVariant = 14;
inline constexpr int ParamReadVcc = 36;
inline constexpr int ParamVerifyVcc1 = 37;
inline constexpr int ParamVerifyVcc2 = 38;
// KindPld entries.
inline constexpr int ParamPldPackageIndex = 15;
inline constexpr int ParamPldDeviceSize = 16;   // 32-bit
inline constexpr int ParamProductTermSize = 20; // 16-bit
inline constexpr int ParamUesStart = 22;        // 32-bit
// All other entries.
inline constexpr int ParamProgramAlgorithm = 15;
inline constexpr int ParamPackageIndex = 16;
inline constexpr int ParamDeviceSize = 17; // 32-bit
inline constexpr int ParamWordWidth = 21;
inline constexpr int ParamPageSize = 22;         // 16-bit
inline constexpr int ParamVccp = 24;             // 16-bit, 0.01 V
inline constexpr int ParamVpp = 26;              // 16-bit, 0.01 V
inline constexpr int ParamPulseWidth = 28;       // 16-bit, us
inline constexpr int ParamOverProgramPulse = 30; // 16-bit, us; above 10000: multiplied
inline constexpr int ParamManufacturerCode = 32; // 16-bit
inline constexpr int ParamDeviceCode = 34;       // 16-bit

/// A stored OverProgramPulse above this is (value - 10000) us times the number of
/// pulses the unit needed.
inline constexpr int OverProgramMultipliedBase = 10000;

/// Which entries carry a parameter field.
enum class ParamKinds : uint8_t { All, PldOnly, OthersOnly };

struct DeviceParamField {
    const char* Name;
    uint8_t Offset; // in DeviceParams
    uint8_t Size;   // bytes: 1, 2 or 4
    ParamKinds Kinds;
};

/// The parameter fields by name, for tools that write entries field by field.
// clang-format off
inline constexpr DeviceParamField DeviceParamFields[] = {
    {"AlgorithmNumber",  ParamAlgorithmNumber,  2, ParamKinds::All},
    {"AdapterCode",      ParamAdapterCode,      1, ParamKinds::All},
    {"DownloadNumber",   ParamDownloadNumber,   2, ParamKinds::All},
    {"OperationMask",    ParamOperationMask,    2, ParamKinds::All},
    {"FileTypeFlags",    ParamFileTypeFlags,    1, ParamKinds::All},
    {"DeviceFlags",      ParamDeviceFlags,      2, ParamKinds::All},
    {"Variant",          ParamVariant,          1, ParamKinds::All},
    {"SubVariant",       ParamSubVariant,       1, ParamKinds::All},
    {"ReadVcc",          ParamReadVcc,          1, ParamKinds::All},
    {"VerifyVcc1",       ParamVerifyVcc1,       1, ParamKinds::All},
    {"VerifyVcc2",       ParamVerifyVcc2,       1, ParamKinds::All},
    {"PackageIndex",     ParamPldPackageIndex,  1, ParamKinds::PldOnly},
    {"DeviceSize",       ParamPldDeviceSize,    4, ParamKinds::PldOnly},
    {"ProductTermSize",  ParamProductTermSize,  2, ParamKinds::PldOnly},
    {"UesStart",         ParamUesStart,         4, ParamKinds::PldOnly},
    {"ProgramAlgorithm", ParamProgramAlgorithm, 1, ParamKinds::OthersOnly},
    {"PackageIndex",     ParamPackageIndex,     1, ParamKinds::OthersOnly},
    {"DeviceSize",       ParamDeviceSize,       4, ParamKinds::OthersOnly},
    {"WordWidth",        ParamWordWidth,        1, ParamKinds::OthersOnly},
    {"PageSize",         ParamPageSize,         2, ParamKinds::OthersOnly},
    {"Vccp",             ParamVccp,             2, ParamKinds::OthersOnly},
    {"Vpp",              ParamVpp,              2, ParamKinds::OthersOnly},
    {"PulseWidth",       ParamPulseWidth,       2, ParamKinds::OthersOnly},
    {"OverProgramPulse", ParamOverProgramPulse, 2, ParamKinds::OthersOnly},
    {"ManufacturerCode", ParamManufacturerCode, 2, ParamKinds::OthersOnly},
    {"DeviceCode",       ParamDeviceCode,       2, ParamKinds::OthersOnly},
};
// clang-format on

struct DeviceRecord {
    std::string ManufacturerName;
    std::string DeviceName;
    int ManufacturerIndex = 0;
    int DeviceKind = KindEprom;
    int AlgorithmNumber = 0;
    int DownloadNumber = 0;
    int OperationMask = 0;
    int DeviceFlags = 0;
    uint8_t AdapterCode = 0;
    uint8_t FileTypeFlags = 0;
    uint8_t Variant = 0;
    uint8_t SubVariant = 0;
    uint8_t ProgramAlgorithm = 0;
    uint8_t PackageIndex = 0;
    uint8_t WordWidth = 8;
    uint32_t DeviceSize = 0;
    uint32_t ProductTermSize = 0;
    uint32_t UesStart = 0;
    int PageSize = 0;
    int EncSize = 0;
    int Vccp = 0;             // 0.01 V
    int Vpp = 0;              // 0.01 V
    int PulseWidth = 0;       // us
    int OverProgramPulse = 0; // us
    int OverProgramMultiplied = 0;
    int ManufacturerCode = 0;
    int DeviceCode = 0;
    int ReadVcc = 0;    // 0.1 V
    int VerifyVcc1 = 0; // 0.1 V
    int VerifyVcc2 = 0; // 0.1 V
    int PulseCount = 25;
    /// Derived at selection: the device's cells are blank (erased) at 00h, where
    /// the other devices of its algorithm are at FFh (the Cypress EPROMs of
    /// algorithm 0).
    bool BlankAtZero = false;
    /// Derived at selection: the device's outputs read a blown fuse high, so its
    /// module takes them uninverted (the Texas Instruments parts of algorithm 238).
    bool ReadsUninverted = false;
    DeviceListEntry DeviceEntry{};
};

extern DeviceRecord Device;

/// The built-in entry (AMD Am27128) that start-up applies when no configuration
/// file gives one.
const DeviceListEntry& DefaultDeviceEntry();

/// Big-endian value of entry bytes 52 + k .. 52 + k + n - 1 (n = 1, 2 or 4; a
/// 32-bit field is two 16-bit halves, high half first). 0 for a field that does
/// not lie inside DeviceParams.
uint32_t GetDeviceParam(const DeviceListEntry& entry, int k, int n);

/// The package row of an entry: P+15 for KindPld entries, P+16 for the others.
int EntryPackageIndex(const DeviceListEntry& entry);

/// Whether entries of the entry's kind carry a parameter field of `kinds`.
bool EntryCarries(const DeviceListEntry& entry, ParamKinds kinds);

/// Why the entry does not name a device by its manufacturer index and its
/// device name (an index outside the manufacturer table, a name offset outside
/// the 48 name bytes, a device name that is empty, is not terminated within
/// them or is longer than the record holds), or an empty text.
std::string CheckEntryDeviceName(const DeviceListEntry& entry);

/// Why the entry does not say which device it is (an unknown kind, or what
/// CheckEntryDeviceName finds), or an empty text.
std::string CheckEntryNames(const DeviceListEntry& entry);

/// The device name of an entry that CheckEntryDeviceName accepts, as
/// ApplyDeviceRecord takes it: read at the entry's own name offset.
std::string DeviceNameOfEntry(const DeviceListEntry& entry);

/// Why an entry cannot be decoded (CheckEntryNames, or an index outside its
/// table), or an empty text for a sound entry. The library reader, the
/// record decoder and the library builder all apply this one check.
std::string CheckDeviceListEntry(const DeviceListEntry& entry);

/// Decodes the entry into `Device` (names, DeviceKind from the entry's kind, the
/// common fields, the kind's fields, a copy of the entry), resets the configuration's address ranges, clears the gang
/// size of a device that cannot be ganged and applies the per-algorithm quirks.
/// Logs "<manufacturer> <device>". A KindPld entry keeps the previous device's
/// programming fields (algorithm, page size, voltages, pulses, codes) and gets a
/// WordWidth of 8, since its fuse map is addressed by bytes.
/// \returns false, with "Device entry refused: <why>." in the log and `Device`
/// unchanged, for an entry that CheckDeviceListEntry refuses or whose values no
/// device of its kind takes (CheckDeviceEntryValues, device/device_limits.h).
bool ApplyDeviceRecord(const DeviceListEntry& entry);

/// ApplyDeviceRecord with the built-in entry.
bool ApplyDefaultDevice();

/// Resets Config's chip and buffer ranges (and Split for a PLD) to the device.
void UpdateAddressRanges();

/// The per-algorithm corrections of PulseCount and the chip range, and the
/// facts derived from the maker (BlankAtZero, ReadsUninverted).
void ApplyAlgorithmQuirks();

/// "None" for 0, "%uUs" below 1000, else "%uMs" with whole milliseconds.
std::string FormatPulseWidth(unsigned us);

/// "None" for 0, else volts, a point, two digits of hundredths and "V" ("6.05V").
std::string FormatVoltage(unsigned centivolts);

} // namespace velora
