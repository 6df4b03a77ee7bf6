// SPDX-License-Identifier: GPL-3.0-or-later
//
// The FPGA images of the microcontroller families. The EPROM microcontrollers
// with encryption tables have one class per family module: mcu51-opt (algorithm
// 100), mcu51-eprom (101), mcu51-enc16 (104), mcu51-cfg (107) and mcu51-ctr
// (173); each turns the register writes of its module into bus cycles of the
// Mcu51Chip in the socket (address, data, mode, programming pulse) and its data
// register reads into what the chip puts out. The serially programmed PICs share
// pic-serial, a shift engine that clocks the PicChip's serial interface; the
// parallel PICs have pic12-parallel (the PicChip on a bus with a counter clock)
// and pic16-core (the Pic16CoreChip on its bus). Supplies
// and Vpp reach the chips through the socket. Register tables are in
// sim/README.md.
#pragma once

#include "sim/sim_image.h"

#include <cstdint>
#include <memory>
#include <span>

namespace velora::sim {

std::unique_ptr<SimImage> CreateMcu51OptionRegImage(std::span<const uint8_t> image);
std::unique_ptr<SimImage> CreateMcu51EpromImage(std::span<const uint8_t> image);
std::unique_ptr<SimImage> CreateMcu51Enc16Image(std::span<const uint8_t> image);
std::unique_ptr<SimImage> CreateMcu51ConfigImage(std::span<const uint8_t> image);
std::unique_ptr<SimImage> CreateMcu51CounterImage(std::span<const uint8_t> image);

/// The serial PIC image `pic-serial` (algorithms 111, 112, 114, 115): a shift
/// engine that clocks the PicChip in the socket bit by bit.
std::unique_ptr<SimImage> CreatePicSerialImage(std::span<const uint8_t> image);
/// The parallel 12-bit PIC image `pic12-parallel` (algorithm 110): bus, counter
/// clock and program line of the PicChip in the socket.
std::unique_ptr<SimImage> CreatePic12ParallelImage(std::span<const uint8_t> image);
/// The 16-bit-core PIC image `pic16-core` (algorithm 113): bus, clock and latch
/// line of the Pic16CoreChip in the socket.
std::unique_ptr<SimImage> CreatePic16CoreImage(std::span<const uint8_t> image);

/// What tells the loader images apart: where the loader bytes come, which
/// register carries the data byte, and the nibble handshake of 136.
struct LoaderImageWiring {
    const char* name;
    bool loaderViaRegister2;
    int dataRegister;
    bool nibbles;
    /// The data-line direction: register and bit, set for a read (the part
    /// drives), clear for a byte to the part; whether address bytes need the
    /// lines set to the part too.
    int directionRegister;
    uint8_t readBit;
    bool addressesToThePart;
    /// How long after the read strobe's falling edge the part's byte is on
    /// the lines; register 0 read sooner gives what the lines held before.
    uint64_t readAccessNs;
};
/// A loader image of `wiring` (algorithms 131, 132, 136-141): the byte handshake
/// with the LoaderCpuChip in the socket.
std::unique_ptr<SimImage> CreateLoaderImage(const LoaderImageWiring& wiring);
/// The bootstrap image (algorithm 120): the serial start and talker bytes and
/// the byte handshake with the BootstrapChip in the socket.
std::unique_ptr<SimImage> CreateBootstrapImage(std::span<const uint8_t> image);

} // namespace velora::sim
