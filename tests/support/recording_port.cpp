// SPDX-License-Identifier: GPL-3.0-or-later
#include "support/recording_port.h"

#include <gtest/gtest.h>

namespace velora::test {

// Logs port traffic and turns it back into register writes: Out and In append to one list in call
// order, Written filters that list by port, and DecodeRegisterWrites reads such a byte stream.
void RecordingPort::Out(uint16_t port, uint8_t value)
{
    accesses_.push_back({true, port, value});
}

uint8_t RecordingPort::In(uint16_t port)
{
    uint8_t value = default_;
    // A queued value goes before the default; an unexpected read fails the test but still returns
    // a value and is logged.
    if (!reads_.empty()) {
        value = reads_.front();
        reads_.pop_front();
    } else if (!hasDefault_) {
        ADD_FAILURE() << "unexpected read of port " << std::hex << port;
    }
    accesses_.push_back({false, port, value});
    return value;
}

std::vector<uint8_t> RecordingPort::Written(uint16_t port) const
{
    std::vector<uint8_t> out;
    for (const auto& a : accesses_)
        if (a.write && a.port == port)
            out.push_back(a.value);
    return out;
}

std::vector<std::pair<int, int>> DecodeRegisterWrites(const std::vector<uint8_t>& bytes)
{
    std::vector<std::pair<int, int>> writes;
    int reg = -1;
    int high = -1;
    for (uint8_t b : bytes) {
        if ((b & 0xE0) == 0x40) {
            reg = b & 0x1F;
            high = -1;
        } else if ((b & 0xF0) == 0x20) {
            high = b & 0x0F;
        } else if ((b & 0x70) == 0 && high >= 0) {
            // The register outlives the pair: 0x41, 0x2A, 0x05, 0x23, 0x04 gives (1, 0xA5), then
            // (1, 0x34).
            writes.emplace_back(reg, (high << 4) | (b & 0x0F));
            high = -1;
        } else {
            high = -1;
        }
    }
    return writes;
}

} // namespace velora::test
