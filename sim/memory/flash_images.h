// SPDX-License-Identifier: GPL-3.0-or-later
//
// The parallel-bus images of the command-set Flash families, one class per
// algorithm row's register patterns. Every class has the register roles of the
// byte-wide EPROM image (address counter 0-2, socket mask 3, control pattern 4,
// engine mode 5, data 6 and 7) and is a PatternBusImage (bus_image.h): a table
// per class says what each control pattern makes of the data registers. Their
// tables are in sim/README.md.
//
//   flash12v8        12 V command-set bytes (algorithms 2, 7)
//   flash12v16       12 V command-set words (algorithm 19)
//   statusflash8     status-register bytes (algorithm 21)
//   statusflash8-c3  the same, read pattern C3h (algorithm 21, image 312)
//   statusflash16    status-register words through a byte-mode bus (25)
//   bootflash16      boot-block words (26)
//   blockflash16     block words, the read cycle on register 7 (28)
//   sectorflash      5 V command-sequence bytes, unlock cycles while register 8
//                    holds 08h (6)
//   jedecflash8      the same, unlock cycles always (29)
//   partflash8       partition bytes written once (50)
//   partflash16      partition words written once (51)
#pragma once

#include "sim/sim_image.h"

#include <cstdint>
#include <memory>
#include <span>

namespace velora::sim {

std::unique_ptr<SimImage> CreateFlash12v8Image(std::span<const uint8_t> image);
std::unique_ptr<SimImage> CreateFlash12v16Image(std::span<const uint8_t> image);
std::unique_ptr<SimImage> CreateStatusFlash8Image(std::span<const uint8_t> image);
std::unique_ptr<SimImage> CreateStatusFlash8C3Image(std::span<const uint8_t> image);
std::unique_ptr<SimImage> CreateStatusFlash16Image(std::span<const uint8_t> image);
std::unique_ptr<SimImage> CreateBootFlash16Image(std::span<const uint8_t> image);
std::unique_ptr<SimImage> CreateBlockFlash16Image(std::span<const uint8_t> image);
std::unique_ptr<SimImage> CreateSectorFlashImage(std::span<const uint8_t> image);
std::unique_ptr<SimImage> CreateJedecFlash8Image(std::span<const uint8_t> image);
std::unique_ptr<SimImage> CreatePartFlash8Image(std::span<const uint8_t> image);
std::unique_ptr<SimImage> CreatePartFlash16Image(std::span<const uint8_t> image);

} // namespace velora::sim
