// SPDX-License-Identifier: GPL-3.0-or-later
#include "sim/config_loader.h"

#include "sim/image_registry.h"
#include "sim/sim_module.h"

namespace velora::sim {

namespace {
// The start bit and the data bit share a value but belong to different ports: the first is tested
// in ControlWrite, the other two in DataWrite.
constexpr uint8_t kStartBit = 0x01;
constexpr uint8_t kClockBit = 0x80;
constexpr uint8_t kDataBit = 0x01;
} // namespace

void SimConfigLoader::ControlWrite(uint8_t value)
{
    const bool start = value & kStartBit;
    // Only a change of the bit counts, so rewriting the same level does nothing. A rising edge
    // during a download abandons it.
    if (start && !start_) {
        state_ = State::Clearing;
        module_.LoadImage(nullptr);
        module_.SetFpgaConfigured(false);
    } else if (!start && start_ && state_ == State::Clearing) {
        state_ = State::Receiving;
        bits_ = 0;
        // DataWrite only sets bits, so the buffer must start at zero; 70704 bits make 8838 bytes.
        bytes_.assign(kConfigBits / 8, 0);
    }
    start_ = start;
}

void SimConfigLoader::PowerOn()
{
    state_ = State::Idle;
    start_ = false;
    clock_ = true;
    bits_ = 0;
}

void SimConfigLoader::DataWrite(uint8_t value)
{
    const bool clock = value & kClockBit;
    const bool falling = clock_ && !clock;
    // The clock level is followed in every state, so the first edge of a new configuration is
    // judged against the true previous level.
    clock_ = clock;
    if (state_ != State::Receiving || !falling)
        return;
    // Bit 10 of the stream, for example, becomes 0x04 in byte 1.
    if (value & kDataBit)
        bytes_[static_cast<size_t>(bits_ / 8)] |= static_cast<uint8_t>(1u << (bits_ % 8));
    // The count is at least 1 here, so a cut position of 0 never matches.
    if (++bits_ == module_.CutDownloadAtBit) {
        // The cable drops: the rest of the stream never arrives.
        module_.Unplugged = true;
        module_.CutDownloadAtBit = 0;
        return;
    }
    if (bits_ < kConfigBits)
        return;
    // The loader's own state is settled before the image is loaded and the hook runs, so
    // OnDownload already sees Idle, the new LastImage and the raised count.
    state_ = State::Idle;
    lastImage_ = bytes_;
    ++loads_;
    module_.SetFpgaConfigured(true);
    const int index = ImageClassIndex(lastImage_);
    module_.Record().Add(module_.Clock().NowNs(), EventKind::Download, static_cast<uint32_t>(index),
                         static_cast<uint32_t>(lastImage_.size()));
    module_.LoadImage(CreateImage(lastImage_));
    if (module_.OnDownload)
        module_.OnDownload();
}

} // namespace velora::sim
