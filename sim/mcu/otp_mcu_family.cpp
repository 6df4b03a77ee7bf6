// SPDX-License-Identifier: GPL-3.0-or-later
#include "sim/mcu/otp_mcu_family.h"

#include "sim/mcu/byte_mcu_chip.h"
#include "sim/mcu/clocked_chip.h"
#include "sim/mcu/otp_cfg_chip.h"
#include "sim/mcu/otp_mcu_images.h"
#include "sim/mcu/otp_mcu_registers.h"
#include "sim/memory/eprom_chip.h"

#include "device/device_record.h"
#include "device/device_tables.h"

namespace velora::sim {

namespace {

// clang-format off
constexpr ImageClass kImageClasses[] = {
    // name          factory
    {kOtpCfgClass,   CreateOtpCfgImage},
    {kMcuMuxClass,   CreateMcuMuxImage},
    {kMcuLatchClass, CreateMcuLatchImage},
    {kEeMcuClass,    CreateEeMcuImage},
    {kOtpCtrClass,   CreateOtpCtrImage},
    {kOtpHvClass,    CreateOtpHvImage},
    {kClockEngineClass, CreateClockEngineImage},
    {kGangOtpClass,  CreateGangOtpImage},
};
// clang-format on

// The gang-programmed OTP microcontroller (172): an EPROM on the byte-wide bus,
// 40 pins with Vpp on pin 31, blank at 00h, its program memory the addresses
// from C000h (16 KB, so C000h is its unit 0).
std::unique_ptr<SimChip> MakeGangOtpChip(const DeviceRecord& device)
{
    if (device.AlgorithmNumber != 172 || PackagePinCount(device.PackageIndex) != 40)
        return nullptr;
    EpromChipTraits t;
    t.name = "MCU172 gang OTP";
    t.pinCount = 40;
    t.vccPins = {40};
    t.gndPins = {20};
    t.vppPin = 31;
    t.units = 0x4000;
    t.width = 8;
    t.erased = 0x00;
    return std::make_unique<EpromChip>(t);
}

std::unique_ptr<SimChip> MakeOtpMcuChip(const DeviceRecord& device)
{
    if (auto chip = MakeOtpCfgChip(device))
        return chip;
    if (auto chip = MakeClockedChip(device))
        return chip;
    if (auto chip = MakeGangOtpChip(device))
        return chip;
    return MakeByteMcuChip(device);
}

} // namespace

constexpr SimFamily OtpMcuFamily = {"OTP, byte-wide EPROM and EEPROM, clock-engine and gang-programmed microcontrollers", kImageClasses, MakeOtpMcuChip};

} // namespace velora::sim
