// SPDX-License-Identifier: GPL-3.0-or-later
//
// What the 8051-type flash modules share: the Vpp pin of the 40-pin parts and
// the bounded wait for a chip's ready line.
#pragma once

#include "device/device_record.h"
#include "link/link_state.h"
#include "link/registers.h"

#include <cstdint>

namespace velora {

/// EA/Vpp of the 40-pin parts: socket pin 37 on adapter 'R', else 35.
inline int Mcu51FlashVppPin()
{
    return Device.AdapterCode == 'R' ? 37 : 35;
}

/// Up to 100 polls of bit 0 of `readyRegister`, each after 100 us: 1 once it
/// reads high, -1 when it never did.
inline int WaitReadyLine(int readyRegister)
{
    constexpr int kPolls = 100;
    constexpr uint32_t kPollUs = 100;
    for (int i = 0; i < kPolls; ++i) {
        Link.DelayUsOp(kPollUs);
        if (ReadReg(readyRegister) & 0x01)
            return 1;
    }
    return -1;
}

} // namespace velora
