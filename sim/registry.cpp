// SPDX-License-Identifier: GPL-3.0-or-later
//
// Every family of the simulator, in one list: the image registry takes the image
// classes from here, and MakeChipForDevice asks each family's chip factory in
// turn. A family defines its descriptor beside its models and adds one line here
// (see docs/adding-a-family.md). The order is the order of the classes' indexes
// in the Download record.
#include "sim/chiptest/ram_test_family.h"
#include "sim/logic/fuse_pal_family.h"
#include "sim/logic/ic_test_family.h"
#include "sim/logic/pld_family.h"
#include "sim/logic/silicon_id_epld_family.h"
#include "sim/mcu/loader_family.h"
#include "sim/mcu/mcu51_family.h"
#include "sim/mcu/mcu_flash_family.h"
#include "sim/mcu/otp_mcu_family.h"
#include "sim/mcu/pic_family.h"
#include "sim/mcu/pic_parallel_family.h"
#include "sim/mcu/stream_mcu_family.h"
#include "sim/memory/eprom_family.h"
#include "sim/memory/flash_family.h"
#include "sim/memory/flash_page_family.h"
#include "sim/memory/prom_eeprom_family.h"
#include "sim/memory/serial_eeprom_family.h"
#include "sim/memory/serial_prom_family.h"
#include "sim/pin_image.h"
#include "sim/sim_family.h"

namespace velora::sim {

namespace {

const SimFamily* const kFamilies[] = {
    &PinImageFamily,     // the module's pin-level image (image 47)
    &EpromFamily,        // EPROM pulse programming
    &SerialEepromFamily, // two-wire and SPI serial EEPROMs, the configuration EEPROM
    &FlashCommandFamily, // 12 V command-set, status-register, command-sequence and partition Flash
    &SerialRowPldFamily, // GAL-type, ID-byte and 20RA10-type PLDs
    &Mcu51Family,        // EPROM microcontrollers with encryption tables
    &PicSerialFamily,    // serially programmed PICs
    &FlashMcuFamily,     // electrically erasable microcontrollers
    &RamTestFamily,      // the RAM test's static RAMs and DRAMs
    &IcTestFamily,       // the IC test's logic ICs
    &FusePalFamily,      // bipolar fuse-link PALs
    &PicParallelFamily,  // parallel 12-bit and 16-bit-core PICs
    &OtpMcuFamily,       // OTP, byte-wide, pin-mapped, clock-engine and gang microcontrollers
    &StreamMcuFamily,    // self-verifying and word-wide stream microcontrollers
    &PromEepromFamily,   // fuse-link PROMs, page-write EEPROMs and byte-write memories
    &FlashPageFamily,    // page and boot-block Flash, multiplexed-bus EEPROMs
    &SerialPromFamily,   // Microwire and pin-driven serial EEPROMs, serial configuration and OTP PROMs
    &LoaderMcuFamily,    // loader-programmed and bootstrap-mode microcontrollers
    &SiliconIdEpldFamily, // EE EPLDs with a silicon ID row
};

} // namespace

std::span<const SimFamily* const> SimFamilies()
{
    return kFamilies;
}

} // namespace velora::sim
