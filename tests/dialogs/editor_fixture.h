// SPDX-License-Identifier: GPL-3.0-or-later
//
// The editor tests' fixture: the buffer fixture's 64 KB device and fresh buffers,
// byte access through the page window, and fuse maps read from JEDEC files.
#pragma once

#include "buffer/buffer_fixture.h"
#include "buffer/fuse_map.h"
#include "buffer/jedec_file.h"

#include <string>

namespace velora::test {

class EditorTest : public BufferTest {
protected:
    void SetByte(uint32_t address, uint8_t value)
    {
        ASSERT_EQ(SwapToPage(address, 1), 1);
        Buffer.BufferWindow[address & 0xFFFF] = value;
    }

    /// Loads the fuse map of a JEDEC file of the test data as a PLD of `fuses`
    /// fuses.
    void LoadFuseMap(const std::string& name, uint32_t fuses)
    {
        Device.DeviceKind = KindPld;
        Device.DeviceSize = fuses;
        uint32_t checksum = 0;
        uint32_t blown = 0;
        EXPECT_EQ(LoadJedecFile(std::string(VELORA_TEST_DATA) + "/jedec-galette/" + name, checksum, blown), 1) << name;
    }
};

} // namespace velora::test
