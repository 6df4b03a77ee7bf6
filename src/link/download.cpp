// SPDX-License-Identifier: GPL-3.0-or-later
//
// A download is 70704 bits of two or three port writes each. The library section
// is walked once from start to end, which its reader serves block by block.
#include "link/download.h"

#include "core/log.h"
#include "device/library.h"
#include "link/link_state.h"
#include "link/module_check.h"
#include "link/registers.h"
#include "platform/port_io.h"

namespace velora {

namespace {
static_assert(ConfigImageBits % 8 == 0);
constexpr uint32_t kConfigImageBytes = ConfigImageBits / 8;
// The FPGA needs time to clear itself after the start pulse; these loops were
// sized for the slowest supported machine and SpinLoop keeps the optimiser off them.
constexpr int32_t kConfigStartLoops = 30000;
// Bytes of the image between two looks at the link: 4096 bits, about 10 ms.
constexpr uint32_t kLinkCheckBytes = 512;
} // namespace

void SendConfigImage()
{
    const uint16_t data = DataPort();
    const uint16_t control = ControlPort();
    // The start pulse clears the FPGA: until the image is in, none is loaded.
    Link.CurrentDownloadNumber = kNoDownload;
    PortOut(data, ConfigClockBit);
    PortOut(control, ConfigStartBit);
    SpinLoop(kConfigStartLoops);
    PortOut(control, 0x00);
    SpinLoop(kConfigStartLoops);
    for (uint32_t i = 0; i < kConfigImageBytes; ++i) {
        // Nothing on the module can be asked while its FPGA takes the image (its
        // status lines float until the last bit is in), but a port that reported
        // itself lost ends the stream here rather than at its end.
        if (i % kLinkCheckBytes == 0 && Link.LinkLost)
            break;
        const uint8_t byte = LibraryByte(i);
        for (int bit = 0; bit < 8; ++bit) {
            if ((byte >> bit) & 1) {
                PortOut(data, ConfigClockBit | ConfigDataBit);
                PortOut(data, ConfigDataBit);
            } else {
                PortOut(data, 0x00);
            }
            PortOut(data, ConfigClockBit);
        }
    }
    PortOut(data, 0x00);
    Link.RegisterShadow[RegBank] = 1;
    SendRegister(RegBank, 1);
}

int DownloadConfiguration(int n)
{
    if (n > MaxDownloadNumber) {
        LogMessage("DownNo is to big!");
        return -1;
    }
    // No section has a negative number; such an n can only come from a record
    // that was never filled in.
    if (n < 0 || OpenLibrarySection(n) <= 4) {
        LogMessage("Not Ready!");
        return -1;
    }
    SendConfigImage();
    // Nothing can be asked of the module while its FPGA takes the image; a module
    // lost meanwhile shows now, and its image is not taken as loaded.
    if (Link.ModuleFound && !CheckModuleAnswers())
        return -1;
    Link.CurrentDownloadNumber = n;
    return 1;
}

} // namespace velora
