// SPDX-License-Identifier: GPL-3.0-or-later
//
// GangOtpMcu (algorithm 172): an OTP microcontroller whose program memory lies
// from C000h up (the device record puts ChipStart and BufferStart there), blank
// at 00h, programmed with adaptive overprogramming on one socket or on every
// socket of a gang adapter at once.
#pragma once

#include "algorithms/registry.h"

namespace velora {

extern const FamilyModule GangOtpMcuModule;

} // namespace velora
