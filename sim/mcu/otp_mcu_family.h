// SPDX-License-Identifier: GPL-3.0-or-later
//
// The OTP microcontrollers with configuration rows, the byte-wide EPROM and
// EEPROM microcontrollers and the OTP microcontrollers with high-voltage mode
// entry, and the clock-engine microcontroller on the simulator: the image class
// of each module (otp_mcu_images.h) and a blank chip of the part each module
// programs (otp_cfg_chip.h for 150 and 151, clocked_chip.h for 171,
// byte_mcu_chip.h for the others), sized from the device record.
#pragma once

#include "sim/sim_family.h"

namespace velora::sim {

extern const SimFamily OtpMcuFamily;

} // namespace velora::sim
