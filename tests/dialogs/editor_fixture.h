// SPDX-License-Identifier: GPL-3.0-or-later
//
// The editor tests' fixture: the buffer fixture's 64 KB device and fresh buffers,
// byte access through the page window, and fuse maps set from the L fields of a
// JEDEC file (only what the editor tests need of one, not a reader).
#pragma once

#include "buffer/buffer_fixture.h"
#include "buffer/fuse_map.h"

#include <fstream>
#include <string>

namespace velora::test {

class EditorTest : public BufferTest {
protected:
    void SetByte(uint32_t address, uint8_t value)
    {
        ASSERT_EQ(SwapToPage(address, 1), 1);
        Buffer.BufferWindow[address & 0xFFFF] = value;
    }

    /// Clears page 0 and sets the fuses the file's L fields give; returns the
    /// file's fuse count (its QF field).
    uint32_t LoadFuseMap(const std::string& name)
    {
        EXPECT_EQ(FillBuffer(0, 0xFFFF, 0), 1);
        EXPECT_EQ(SwapToPage(0, 0), 1);
        std::ifstream in(std::string(VELORA_TEST_DATA) + "/jedec-galette/" + name);
        EXPECT_TRUE(in) << name;
        uint32_t count = 0;
        std::string field;
        while (std::getline(in, field, '*')) {
            const auto start = field.find_first_not_of(" \r\n");
            if (start == std::string::npos)
                continue;
            field.erase(0, start);
            if (field.rfind("QF", 0) == 0) {
                count = static_cast<uint32_t>(std::stoul(field.substr(2)));
            } else if (field[0] == 'L') {
                uint32_t fuse = static_cast<uint32_t>(std::stoul(field.substr(1)));
                for (const char c : field.substr(field.find(' ')))
                    if (c == '0' || c == '1')
                        SetBufferBit(fuse++, static_cast<uint32_t>(c - '0'));
            }
        }
        return count;
    }
};

} // namespace velora::test
