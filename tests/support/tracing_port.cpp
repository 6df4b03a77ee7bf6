// SPDX-License-Identifier: GPL-3.0-or-later
#include "support/tracing_port.h"

namespace velora::test {

// Passes each access to the target first and folds it into the running digest and count
// afterwards, so that In and Poll digest the values the target returned.
void TracingPort::Out(uint16_t port, uint8_t value)
{
    target_.Out(port, value);
    Note('O', port, value);
}

uint8_t TracingPort::In(uint16_t port)
{
    const uint8_t value = target_.In(port);
    Note('I', port, value);
    return value;
}

PollResult TracingPort::Poll(uint16_t port, uint8_t mask, uint32_t maxReads)
{
    const PollResult run = target_.Poll(port, mask, maxReads);
    // Five reads are noted as First four times and Last once; a single read is noted as Last
    // alone, and none leaves the digest unchanged.
    if (run.Reads > 1)
        Note('I', port, run.First, run.Reads - 1);
    if (run.Reads > 0)
        Note('I', port, run.Last);
    return run;
}

void TracingPort::Note(char direction, uint16_t port, uint8_t value, uint32_t times)
{
    // With base 0x378, port 0x37A is digested as 2, so the same traffic at another base gives the
    // same digest.
    const auto offset = static_cast<uint16_t>(port - base_);
    const uint8_t bytes[4] = {static_cast<uint8_t>(direction), static_cast<uint8_t>(offset),
                              static_cast<uint8_t>(offset >> 8), value};
    uint64_t digest = digest_;
    for (uint32_t i = 0; i < times; ++i)
        for (const uint8_t byte : bytes)
            digest = (digest ^ byte) * kFnvPrime;
    digest_ = digest;
    count_ += times;
}

} // namespace velora::test
