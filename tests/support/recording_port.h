// SPDX-License-Identifier: GPL-3.0-or-later
//
// A strict fake port for protocol tests: it records every access, answers status
// reads from a script, and fails the test on a read the script did not expect.
#pragma once

#include "platform/port_io.h"

#include <cstdint>
#include <deque>
#include <string>
#include <vector>

namespace velora::test {

struct PortAccess {
    bool write;
    uint16_t port;
    uint8_t value;
    bool operator==(const PortAccess&) const = default;
};

class RecordingPort : public PortIo {
public:
    void Out(uint16_t port, uint8_t value) override;
    uint8_t In(uint16_t port) override;
    uint64_t NowUs() override { return nowUs_ += 1; }
    std::string Describe() const override { return "recording port"; }

    /// Queues the values of the next reads.
    void QueueReads(std::initializer_list<uint8_t> values) { reads_.insert(reads_.end(), values); }
    /// Every read without a queued value returns this instead of failing.
    void SetDefaultRead(uint8_t value)
    {
        hasDefault_ = true;
        default_ = value;
    }

    const std::vector<PortAccess>& Accesses() const { return accesses_; }
    /// The bytes written to `port`, in order.
    std::vector<uint8_t> Written(uint16_t port) const;
    void Clear() { accesses_.clear(); }

private:
    std::vector<PortAccess> accesses_;
    std::deque<uint8_t> reads_;
    bool hasDefault_ = false;
    uint8_t default_ = 0;
    uint64_t nowUs_ = 0;
};

/// Decodes the register writes (register, value) out of a data-port byte stream.
std::vector<std::pair<int, int>> DecodeRegisterWrites(const std::vector<uint8_t>& bytes);

} // namespace velora::test
