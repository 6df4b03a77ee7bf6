// SPDX-License-Identifier: GPL-3.0-or-later
//
// Loading a configuration image into the programmer's FPGA, which keeps none of
// its own. The image is a numbered section of the device library, sent bit by bit
// on the data port with the configuration clock, after a start pulse on the
// control port.
#pragma once

#include <cstdint>

namespace velora {

inline constexpr int ConfigImageBits = 70704;
inline constexpr int MaxDownloadNumber = 400;
/// The pin-level image of the insertion test and the vector, IC and RAM tests.
inline constexpr int PinConfigDownloadNumber = 47;

// Data-port bits during a download. The clock rests high; the data bit is valid
// from the clock's falling edge until it rises again.
inline constexpr uint8_t ConfigClockBit = 0x80;
inline constexpr uint8_t ConfigDataBit = 0x01;
// Control-port bit that starts a configuration.
inline constexpr uint8_t ConfigStartBit = 0x01;

/// Loads image n. Logs "DownNo is to big!" for n above 400 and "Not Ready!" when
/// the library has no section n longer than 4 bytes; both return -1 without
/// touching the port and leave CurrentDownloadNumber as it was (the FPGA still
/// holds its image). Once a detection has found the module, a module that no
/// longer answers after the image was sent fails the download (-1, link lost,
/// no image loaded). On success CurrentDownloadNumber = n and returns 1.
int DownloadConfiguration(int n);

/// Sends the open library section as a configuration image, padded with 0 bits
/// to ConfigImageBits, then selects clock 1 in the normal bank. No image counts
/// as loaded afterwards: the caller decides whether this one is.
void SendConfigImage();

} // namespace velora
