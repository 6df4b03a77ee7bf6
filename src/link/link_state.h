// SPDX-License-Identifier: GPL-3.0-or-later
//
// The programmer link's state: the register shadow, the installed delay
// operations, the module's identification image and calibration, the pin buses
// and what the link knows of the loaded FPGA image. One instance, `Link`.
#pragma once

#include <array>
#include <cstdint>

namespace velora {

using DelayOperation = void (*)(uint32_t);

void NoLinkDelayMs(uint32_t n);
void NoLinkDelayPulse(uint32_t n);
void NoLinkDelayUs(uint32_t n);

inline constexpr int kNoDownload = -1;

inline constexpr int ModuleIdImageSize = 128;
inline constexpr int PinBusCount = 4;
/// A bus holds up to 49 socket pins and the 0 that ends it.
inline constexpr int PinBusSlotSize = 50;

struct LinkState {
    /// Last value written to the registers that need read-modify-write: pin
    /// release and levels 0-11, the bias bits of 13, RegBank 15, Vpp switches 26-31.
    std::array<uint8_t, 32> RegisterShadow{};

    // The delay operations every family waits through. Until a detection
    // succeeds they return at once, as no timer would ever expire.
    DelayOperation DelayMsOp = NoLinkDelayMs;
    DelayOperation DelayPulseUsOp = NoLinkDelayPulse;
    DelayOperation DelayUsOp = NoLinkDelayUs;

    /// Set when the module stopped answering (link/module_check.h). From then on
    /// waits return at once and register writes are not sent (the programmer's
    /// reset still is); the operation in progress ends with -1 and the next
    /// detection decides whether the module is back.
    bool LinkLost = false;
    /// Set by a successful detection, cleared when the next one starts.
    bool ModuleFound = false;
    /// Set once a timer run has been seen to end since the last detection: from
    /// then on an idle timer must show its done bit.
    bool TimerSeenIdle = false;
    /// PortAccesses() at the last module check made from a pass.
    uint64_t LastModuleCheck = 0;
    /// PortAccesses() at the last register check made from a read or a wait.
    uint64_t LastRegisterCheck = 0;
    /// Microseconds one timer count lasts at the base last set (SetTimerBase).
    uint32_t TimerCountUs = 10;

    /// The FPGA image now loaded, as far as the program knows; none until a
    /// download succeeds. A module that lost its power lost its image and with it
    /// every register: detection forgets the image when the module does not
    /// answer before a download, and keeps it when it does, so an operation loads
    /// its image only when another one (or none) is loaded. A lost link and a
    /// download that started but did not end forget it too.
    int CurrentDownloadNumber = kNoDownload;

    /// The 64 words of the identification EEPROM, word i little-endian at byte 2i
    /// (layout in link/detect.h); all "X" after a failed detection.
    std::array<uint8_t, ModuleIdImageSize> ModuleIdImage{};
    /// The 100 DAC calibration codes inside ModuleIdImage once detection has found
    /// the module; null before, and again after a failed detection, so that no
    /// level is set from an image that is not a module's.
    const uint8_t* CalibrationTablePtr = nullptr;
    /// RegControl as the identification EEPROM lines leave it (only bits 10h-40h).
    int IdEepromLines = 0;

    /// Socket pins of the pin buses, each list ended by 0.
    std::array<std::array<uint8_t, PinBusSlotSize>, PinBusCount> PinBusTable{};
};

extern LinkState Link;

} // namespace velora
