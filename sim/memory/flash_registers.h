// SPDX-License-Identifier: GPL-3.0-or-later
//
// The image classes of the command-set Flash families and what registers 0-12
// mean in them. Every class has the register roles of a PatternBusImage
// (PatternBusRegisters in sim/bus_image.h); what each control pattern does is
// the class's table in flash_images.cpp (and sim/README.md).
#pragma once

namespace velora::sim {

inline constexpr char kFlash12v8Class[] = "flash12v8";            // library image 15
inline constexpr char kFlash12v16Class[] = "flash12v16";          // library image 16
inline constexpr char kStatusFlash8Class[] = "statusflash8";      // library image 17
inline constexpr char kStatusFlash16Class[] = "statusflash16";    // library image 18
inline constexpr char kBootFlash16Class[] = "bootflash16";        // library image 19
inline constexpr char kBlockFlash16Class[] = "blockflash16";      // library image 20
inline constexpr char kSectorFlashClass[] = "sectorflash";        // library image 21
inline constexpr char kJedecFlash8Class[] = "jedecflash8";        // library image 22
inline constexpr char kPartFlash8Class[] = "partflash8";          // library image 23
inline constexpr char kPartFlash16Class[] = "partflash16";        // library image 24
inline constexpr char kStatusFlash8C3Class[] = "statusflash8-c3"; // library image 312

} // namespace velora::sim
