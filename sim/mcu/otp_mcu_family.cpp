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

// The pin-mapped 40-pin microcontrollers (190, 191): an EPROM of up to 8 KB on
// the pin face (the pin image drives it), in package pins (socket pin - 4), with
// Vcc on pin 4 and ground on pin 1 (socket pins 8 and 5, which the modules
// release). Pin 36 (socket 40) takes the programming voltage; it is 190's read
// strobe too.
std::unique_ptr<SimChip> MakePinMapChip(const DeviceRecord& device)
{
    const bool secure = device.AlgorithmNumber == 191;
    if ((device.AlgorithmNumber != 190 && !secure) || PackagePinCount(device.PackageIndex) != 40 ||
        device.DeviceSize == 0 || device.DeviceSize > 0x2000)
        return nullptr;
    EpromChipTraits t;
    t.name = secure ? "MCU191 pin-mapped, secure" : "MCU190 pin-mapped";
    t.pinCount = 40;
    t.vccPins = {4};
    t.gndPins = {1};
    t.vppPin = 36;
    t.units = device.DeviceSize;
    t.minPulseNs = static_cast<uint64_t>(device.PulseWidth) * 900;
    EpromPinWiring w;
    w.address = {21, 20, 19, 10, 9, 8, 7, 6, 27, 26, 23, 24, 16};
    w.data = {28, 29, 30, 31, 32, 33, 34, 35};
    w.readStrobe = secure ? 11 : 36;
    w.programStrobe = secure ? 15 : 22;
    if (secure) {
        w.securityPin = 35;
        w.securityVppPin = 12;
    }
    t.pins = w;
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
    if (auto chip = MakePinMapChip(device))
        return chip;
    return MakeByteMcuChip(device);
}

} // namespace

constexpr SimFamily OtpMcuFamily = {"OTP, byte-wide EPROM and EEPROM, pin-mapped, clock-engine and gang-programmed microcontrollers", kImageClasses, MakeOtpMcuChip};

} // namespace velora::sim
