// SPDX-License-Identifier: GPL-3.0-or-later
//
// Microwire read: with chip select high, a start bit 1, the opcode 10 and the
// address are clocked in on rising clock edges; on the edge of the last address
// bit the part puts out a dummy 0, then one data bit per rising edge, most
// significant first, and carries on into the next word until chip select falls.
#include "sim/id_eeprom.h"

#include <algorithm>
#include <cstdio>

namespace velora::sim {

namespace {
constexpr uint8_t kDataIn = 0x10;
constexpr uint8_t kChipSelect = 0x20;
constexpr uint8_t kClock = 0x40;
constexpr unsigned kReadOpcode = 2;
} // namespace

// The clock level survives a load, so a clock line that is already high does not look like a
// rising edge to the next SetLines call.
void SimIdEeprom::Load(std::span<const uint8_t> image, int addressBits)
{
    // The clamp keeps the table between 64 and 1024 words and its size a power of two, which the
    // address wrap in SetLines relies on.
    addressBits_ = std::clamp(addressBits, 6, 10);
    words_.assign(size_t{1} << addressBits_, 0xFFFF);
    for (size_t i = 0; i < words_.size() && 2 * i + 1 < image.size(); ++i)
        words_[i] = static_cast<uint16_t>(image[2 * i] | (image[2 * i + 1] << 8));
    phase_ = Phase::Idle;
}

void SimIdEeprom::SetLines(uint8_t control)
{
    const bool cs = control & kChipSelect;
    const bool clock = control & kClock;
    const bool di = control & kDataIn;
    const bool rising = clock && !clock_;
    // The clock level is stored before the chip select test, so edges while deselected are
    // followed too. Selecting the part with the clock already high is therefore not taken for a
    // rising edge.
    clock_ = clock;
    if (!cs) {
        phase_ = Phase::Idle;
        return;
    }
    // Select and a rising clock may come in one write: moving to Start first lets that same edge
    // carry the start bit.
    if (phase_ == Phase::Idle)
        phase_ = Phase::Start;
    if (!rising)
        return;
    switch (phase_) {
    case Phase::Start:
        if (di) {
            phase_ = Phase::Opcode;
            bits_ = 0;
            opcode_ = 0;
        }
        break;
    case Phase::Opcode:
        opcode_ = (opcode_ << 1) | (di ? 1u : 0u);
        if (++bits_ == 2) {
            phase_ = Phase::Address;
            bits_ = 0;
            address_ = 0;
        }
        break;
    case Phase::Address:
        address_ = (address_ << 1) | (di ? 1u : 0u);
        // With 6 address bits this is the ninth edge counted from the start bit: 1 start, 2
        // opcode, 6 address.
        if (++bits_ == addressBits_) {
            if (opcode_ == kReadOpcode) {
                phase_ = Phase::Read;
                outBit_ = -1;
                out_ = false;
            } else {
                phase_ = Phase::Ignore;
            }
        }
        break;
    case Phase::Read:
        // The next word follows without another dummy 0. The mask wraps the last word to the
        // first: with 64 words, 63 + 1 = 64, and 64 & 63 = 0.
        if (outBit_ == 0) {
            address_ = (address_ + 1) & static_cast<unsigned>(words_.size() - 1);
            outBit_ = 15;
        } else {
            outBit_ = outBit_ < 0 ? 15 : outBit_ - 1;
        }
        out_ = (words_[address_] >> outBit_) & 1;
        break;
    case Phase::Idle:
    case Phase::Ignore: break;
    }
}

std::array<uint8_t, 128> BuildIdentityImage(const IdentityOptions& options,
                                            const std::array<uint8_t, 100>& boardCalibration)
{
    std::array<uint8_t, 128> image{};
    std::copy(options.signature.begin(), options.signature.end(), image.begin());
    for (size_t i = 0; i < 6 && i < options.serialNo.size(); ++i)
        image[4 + i] = static_cast<uint8_t>(options.serialNo[i]);
    for (size_t i = 0; i < 4 && i < options.hwRev.size(); ++i)
        image[11 + i] = static_cast<uint8_t>(options.hwRev[i]);
    const auto& calibration = options.calibration ? *options.calibration : boardCalibration;
    std::copy(calibration.begin(), calibration.end(), image.begin() + 28);

    unsigned sum = 0;
    // The four digit bytes at 24 to 27 hold the result and stay out of the sum. The other 124
    // bytes give at most 124 x 255 = 7B84h, so four digits suffice.
    for (size_t i = 0; i < image.size(); ++i)
        if (i < 24 || i >= 28)
            sum += image[i];
    if (options.wrongChecksum)
        ++sum;
    char digits[8];
    std::snprintf(digits, sizeof digits, options.lowerCaseChecksum ? "%04x" : "%04X", sum & 0xFFFF);
    std::copy(digits, digits + 4, image.begin() + 24);
    return image;
}

} // namespace velora::sim
