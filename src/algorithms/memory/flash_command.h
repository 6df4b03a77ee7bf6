// SPDX-License-Identifier: GPL-3.0-or-later
//
// Command-set Flash memories: the modules of three families that program and
// erase by commands written to the data bus.
//
//   12 V command set (flash12v.cpp): commands taken only with 12 V on Vpp
//     Flash12v8          algorithms 2, 7   bytes; by Variant timed pulses with
//                                          program verify, status 80h, or data
//                                          polling; four erase methods
//     Flash12v16         algorithm 19      16-bit words, timed pulses
//   Status register (status_flash.cpp): the end of an operation in bit 7
//     StatusFlash8       algorithm 21      bytes; block tables, 64 KB blocks, or
//                                          erase all after the unlock step
//     StatusFlash16      algorithm 25      words in byte mode, erase all by halves
//     BootBlockFlash16   algorithm 26      words, boot-block layouts
//     BlockFlash16       algorithm 28      words, 16 blocks
//   5 V command sequences (command_sequence_flash.cpp): unlock cycles, data polling
//     SectorFlash        algorithm 6       bytes, the die identifier under 12 V
//     JedecFlash8        algorithm 29      bytes, 12 V on socket pin 14 to program
//     PartitionFlash8    algorithm 50      bytes written once, no commands
//     PartitionFlash16   algorithm 51      words written once, no commands
//
// The entries reach the modules only through the algorithm table.
#pragma once

#include "algorithms/registry.h"

#include <cstdint>

namespace velora {

/// What the modules keep for the length of one entry call.
struct FlashCommandState {
    /// The Vcc level chosen at power-up, in 0.1 V.
    int Vcc = 0;
    /// The device address being worked on.
    uint32_t Address = 0;
    /// What the socket check of Flash12v8 expects.
    int32_t Expected = 0;
    /// StatusFlash8's programming-voltage pins, and whether pin B is switched.
    int PinA = 0;
    int PinB = 0;
    bool PinBSwitched = false;
    /// StatusFlash8: block-erase polls limited to 600 rather than 120.
    bool LongErase = false;
    /// The pin a module switches to 12 V besides Vpp: StatusFlash16's programming
    /// pin, SectorFlash's die-identifier pin.
    int HighVoltagePin = 0;
    /// StatusFlash16: bits ORed into every write of register 2.
    int Register2Extra = 0;
};

extern FlashCommandState FlashCommand;

extern const FamilyModule Flash12v8Module;
extern const FamilyModule Flash12v16Module;
extern const FamilyModule StatusFlash8Module;
extern const FamilyModule StatusFlash16Module;
extern const FamilyModule BootBlockFlash16Module;
extern const FamilyModule BlockFlash16Module;
extern const FamilyModule SectorFlashModule;
extern const FamilyModule JedecFlash8Module;
extern const FamilyModule PartitionFlash8Module;
extern const FamilyModule PartitionFlash16Module;

} // namespace velora
