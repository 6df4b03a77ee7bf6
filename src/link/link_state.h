// SPDX-License-Identifier: GPL-3.0-or-later
//
// The programmer link's state: the register shadow, the installed delay
// operations and what the link knows of the module. One instance, `Link`.
#pragma once

#include <array>
#include <cstdint>

namespace velora {

using DelayOperation = void (*)(uint32_t);

void NoLinkDelayMs(uint32_t n);
void NoLinkDelayPulse(uint32_t n);
void NoLinkDelayUs(uint32_t n);

inline constexpr int kNoDownload = -1;

struct LinkState {
    /// Last value written to the registers that need read-modify-write: pin
    /// release and levels 0-11, the bias bits of 13, RegBank 15, Vpp switches 26-31.
    std::array<uint8_t, 32> RegisterShadow{};

    // The delay operations every family waits through. Until a detection
    // succeeds they return at once, as no timer would ever expire.
    DelayOperation DelayMsOp = NoLinkDelayMs;
    DelayOperation DelayPulseUsOp = NoLinkDelayPulse;
    DelayOperation DelayUsOp = NoLinkDelayUs;

    /// Set when the module stopped answering during a wait (its timer never ran
    /// out). From then on waits return at once; the operation in progress ends
    /// with -1 and the next detection decides whether the module is back.
    bool LinkLost = false;

    /// The FPGA image now loaded; none until a download succeeds.
    int CurrentDownloadNumber = kNoDownload;
};

extern LinkState Link;

} // namespace velora
