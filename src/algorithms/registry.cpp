// SPDX-License-Identifier: GPL-3.0-or-later
//
// Every device-family module of the product, in one list. Adding a family means
// adding its module file and its descriptor here (see docs/adding-a-family.md).
#include "algorithms/registry.h"

#include "algorithms/logic/bipolar_pal.h"
#include "algorithms/logic/counter_pld.h"
#include "algorithms/logic/ee_epld_mask_list.h"
#include "algorithms/logic/ee_pld.h"
#include "algorithms/logic/epld_list.h"
#include "algorithms/logic/gal16v8.h"
#include "algorithms/logic/gal22v10.h"
#include "algorithms/logic/gal6001.h"
#include "algorithms/logic/lib_map_pld.h"
#include "algorithms/logic/par_cpld.h"
#include "algorithms/logic/pld16v8_id_byte.h"
#include "algorithms/logic/pld20ra10_no_id.h"
#include "algorithms/logic/pld_stored_id.h"
#include "algorithms/logic/pld_word.h"
#include "algorithms/logic/silicon_id_epld.h"
#include "algorithms/logic/uv_epld.h"
#include "algorithms/mcu/clocked_mcu.h"
#include "algorithms/mcu/flash_mcu.h"
#include "algorithms/mcu/gang_otp_mcu.h"
#include "algorithms/mcu/loader_mcu.h"
#include "algorithms/mcu/mcu51_families.h"
#include "algorithms/mcu/otp_mcu.h"
#include "algorithms/mcu/pic_parallel.h"
#include "algorithms/mcu/pic_serial.h"
#include "algorithms/mcu/pin_map_mcu.h"
#include "algorithms/mcu/stream_mcu.h"
#include "algorithms/memory/boot_block_flash.h"
#include "algorithms/memory/command_sequence_flash.h"
#include "algorithms/memory/eprom_pulse.h"
#include "algorithms/memory/flash12v.h"
#include "algorithms/memory/fuse_prom.h"
#include "algorithms/memory/mux_eeprom.h"
#include "algorithms/memory/page_eeprom.h"
#include "algorithms/memory/page_flash.h"
#include "algorithms/memory/serial_eeprom.h"
#include "algorithms/memory/serial_prom.h"
#include "algorithms/memory/status_flash.h"

namespace velora {

namespace {

// The list ends with a null entry so that it is never empty.
const FamilyModule* const kFamilies[] = {
    // EPROM pulse programming
    &Eprom8GenericModule,
    &Eprom8VariantModule,
    &Eprom16PulseModule,
    &EeEprom16Module,
    &PinEprom8KModule,
    &PinEprom16KModule,
    // Two-wire and SPI serial EEPROMs
    &I2cEepromModule,
    &Eeprom24xxxModule,
    &Eeprom24FxxxModule,
    &At17CxxxModule,
    &Eeprom25xxxModule,
    // Microwire and pin-driven serial EEPROMs, serial configuration and OTP PROMs
    &MicrowireEeprom16Module,
    &SerialEeprom8Module,
    &SerialNovramModule,
    &Xc17xxxModule,
    &Xc17xxx32Module,
    &SerialConfigPromModule,
    &SerialOtpEpromModule,
    &BitSerialOtpPromModule,
    // Command-set Flash
    &Flash12v8Module,
    &Flash12v16Module,
    &StatusFlash8Module,
    &StatusFlash16Module,
    &BootBlockFlash16Module,
    &BlockFlash16Module,
    &SectorFlashModule,
    &JedecFlash8Module,
    &PartitionFlash8Module,
    &PartitionFlash16Module,
    // Fuse-link PROMs and page-write EEPROMs
    &FusePromModule,
    &Eeprom28xxxModule,
    &Eeprom28xxx16Module,
    &ByteWriteMemoryModule,
    // Page-programmed and boot-block Flash, multiplexed-bus EEPROMs
    &CommandFlash5555Module,
    &CommandFlashAaaaModule,
    &JedecPageFlashModule,
    &Flash49fxxModule,
    &Flash49fxx16Module,
    &Xx8C64AModule,
    &Xx8C64BModule,
    // GAL-type and ID-byte PLDs
    &Pld16V8IdByteFamily,
    &Pld20V8IdByteFamily,
    &Gal16V8Family,
    &Gal20V8Family,
    &Gal18V10Family,
    &Gal20RA10Family,
    &Gal22V10Family,
    &Gal6001Family,
    &Gal20XV10Family,
    &Gal26CV12Family,
    &Pld20RA10NoIdFamily,
    // PLDs read by 16-bit words
    &Pld22V10IdNibbleFamily,
    &Pld20RA10IdNibbleFamily,
    &Pld52RowFamily,
    &PldSignatureFcFamily,
    // Serial PLDs with stored text IDs
    &Pld16V8ZFamily,
    &Pld16V8StoredIdFamily,
    &Pld20V8BFamily,
    &Pld22V10BFamily,
    &Cpld1500Family,
    // Byte-parallel EE PLDs
    &EePld200Family,
    &EePld201Family,
    &EePld202Family,
    &EePld204Family,
    &EePld205Family,
    &EePld206Family,
    // Serial PLDs with library fuse maps
    &LibMapPld84Family,
    &LibMapPld46Family,
    // PLDs with an on-chip cycle counter
    &CounterPld16V8Family,
    &CounterPld20V8Family,
    &CounterPld22V10Family,
    // EPROM-based EPLDs with library address lists
    &EpldWideFamily,
    &EpldFiveIdFamily,
    &EpldThreeIdFamily,
    // EE EPLD with a mask-list text block
    &EeEpldMaskListFamily,
    // Bipolar fuse-link PALs, register-addressed and on pin buses
    &BipolarPal2048Family,
    &BipolarPal2560Family,
    &BipolarPalSparse64Family,
    &BipolarPalSparse80Family,
    &BipolarPal1600Family,
    &BipolarPal22V10Family,
    &BipolarPal2048BFamily,
    &BipolarPal2560BFamily,
    &BipolarPal1280Family,
    &BipolarPal2048CFamily,
    &BipolarPal44ColFamily,
    &BipolarPalTableFamily,
    // Row-programmed EE CPLDs and CPLDs programmed through a test access port
    &ParCpld211Family,
    &ParCpld212Family,
    &ParCpld213Family,
    &ParCpld214Family,
    &ParCpld215Family,
    &ParCpld216Family,
    &ParCpld217Family,
    &ParCpld260Family,
    &ParCpld261Family,
    &JtagCpld218Family,
    &JtagCpld264Family,
    &JtagCpld265Family,
    // UV and OTP EPLDs with identification words
    &UvEpld254Family,
    &AlteraUvEpld255Family,
    &AlteraUvEpld256Family,
    &AlteraUvEpld257Family,
    // UV and OTP EPLDs with wide words and a security check
    &UvEpld22V10Family,
    &UvEpld84ColFamily,
    &UvEpld172ColFamily,
    &UvEpld280Family,
    // EE EPLDs with a silicon ID row
    &AlteraEeEpld2Family,
    &AlteraEeEpld4Family,
    &AlteraEeEpld6Family,
    &Altera96EpldFamily,
    // EPROM microcontrollers with encryption tables
    &Mcu51OptionRegModule,
    &Mcu51EpromModule,
    &Mcu51Enc16Module,
    &Mcu51ConfigModule,
    &Mcu51CounterModule,
    // Serially programmed PICs
    &Pic14EpromModule,
    &Pic14FlashModule,
    &Pic14KeepLastModule,
    &Pic12KeepLastModule,
    // Parallel 12-bit and 16-bit-core PICs
    &Pic12ParallelModule,
    &Pic16CoreModule,
    // Loader-programmed and bootstrap-mode microcontrollers
    &BootstrapMcuFamily,
    &LoaderMcu131Family,
    &LoaderMcu132Family,
    &LoaderMcu136Family,
    &LoaderMcu137Family,
    &LoaderMcu138Family,
    &LoaderMcu139Family,
    &LoaderMcu140Family,
    &LoaderMcu141Family,
    // Electrically erasable microcontrollers
    &At89C5xModule,
    &At89C5x20PinModule,
    &W78E5xModule,
    &At90sModule,
    &Mcu51FlashPolledModule,
    // OTP microcontrollers with configuration rows, byte-wide EPROM and EEPROM
    // microcontrollers, OTP microcontrollers with high-voltage mode entry
    &OtpMcu32kModule,
    &OtpMcu64kModule,
    &EpromMcu102Module,
    &EpromMcu103Module,
    &EpromMcu109Module,
    &EeMcu170Module,
    &OtpMcu160Module,
    &OtpMcu162Module,
    &OtpMcu163Module,
    &OtpMcu164Module,
    &OtpMcu165Module,
    // Stream microcontrollers: counter-clocked, self-verifying, word-wide
    &CounterLoaderMcu133Module,
    &CounterLoaderMcu134Module,
    &CounterLoaderMcu135Module,
    &EeMorMcuModule,
    &SelfVerifyMcuModule,
    &WordMcuModule,
    &SyncSerialMcuModule,
    // Clock-engine microcontroller
    &ClockedMcuModule,
    // Gang-programmed OTP microcontroller
    &GangOtpMcuModule,
    // Pin-mapped 40-pin microcontrollers
    &PinMapMcuModule,
    &PinMapMcuSecureModule,
    nullptr,
};

} // namespace

std::span<const FamilyModule* const> RegisteredFamilies()
{
    return kFamilies;
}

} // namespace velora
