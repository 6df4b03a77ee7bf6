// SPDX-License-Identifier: GPL-3.0-or-later
//
// A forwarding port for trace tests: placed between the program and a real
// backend (usually the simulated module), it passes every access through and
// folds it into a 64-bit FNV-1a digest and a count, so that a whole operation's
// port traffic compares as two numbers. A trace test digests billions of
// accesses, so the digest is built optimised in every build (tracing_port.cpp).
#pragma once

#include "platform/port_io.h"

#include <cstdint>
#include <string>

namespace velora::test {

class TracingPort final : public PortIo {
public:
    /// Forwards to `target`; port offsets are taken from `basePort`.
    TracingPort(PortIo& target, uint16_t basePort) : target_(target), base_(basePort) {}

    void Out(uint16_t port, uint8_t value) override;
    uint8_t In(uint16_t port) override;
    /// A run of reads passes to the target as a run, and each read is digested.
    PollResult Poll(uint16_t port, uint8_t mask, uint32_t maxReads) override;
    /// The clock is forwarded but not traced: how often a wait reads it is not
    /// part of the protocol.
    uint64_t NowUs() override { return target_.NowUs(); }
    std::string Describe() const override { return "tracing " + target_.Describe(); }

    uint64_t Digest() const { return digest_; }
    uint64_t Count() const { return count_; }
    void Reset()
    {
        digest_ = kFnvOffset;
        count_ = 0;
    }

private:
    static constexpr uint64_t kFnvOffset = 0xCBF29CE484222325ull;
    static constexpr uint64_t kFnvPrime = 0x100000001B3ull;

    // Each access is four bytes: direction, port offset (low, high), value.
    void Note(char direction, uint16_t port, uint8_t value, uint32_t times = 1);

    PortIo& target_;
    uint16_t base_;
    uint64_t digest_ = kFnvOffset;
    uint64_t count_ = 0;
};

} // namespace velora::test
