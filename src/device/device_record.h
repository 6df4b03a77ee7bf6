// SPDX-License-Identifier: GPL-3.0-or-later
//
// The selected device: decoded from its 92-byte library entry by
// ApplyDeviceRecord, read by every other subsystem. One instance, `Device`.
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
    int Vccp = 0;  // 0.01 V
    int Vpp = 0;   // 0.01 V
    int PulseWidth = 0;       // us
    int OverProgramPulse = 0; // us
    int OverProgramMultiplied = 0;
    int ManufacturerCode = 0;
    int DeviceCode = 0;
    int ReadVcc = 0;    // 0.1 V
    int VerifyVcc1 = 0; // 0.1 V
    int VerifyVcc2 = 0; // 0.1 V
    int PulseCount = 25;
    DeviceListEntry DeviceEntry{};
};

extern DeviceRecord Device;

} // namespace velora
