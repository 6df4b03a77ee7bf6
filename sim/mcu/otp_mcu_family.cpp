// SPDX-License-Identifier: GPL-3.0-or-later
#include "sim/mcu/otp_mcu_family.h"

#include "sim/mcu/byte_mcu_chip.h"
#include "sim/mcu/otp_cfg_chip.h"
#include "sim/mcu/otp_mcu_images.h"
#include "sim/mcu/otp_mcu_registers.h"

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
};
// clang-format on

std::unique_ptr<SimChip> MakeOtpMcuChip(const DeviceRecord& device)
{
    if (auto chip = MakeOtpCfgChip(device))
        return chip;
    return MakeByteMcuChip(device);
}

} // namespace

constexpr SimFamily OtpMcuFamily = {"OTP, byte-wide EPROM and EEPROM microcontrollers", kImageClasses, MakeOtpMcuChip};

} // namespace velora::sim
