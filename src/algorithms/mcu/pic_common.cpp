// SPDX-License-Identifier: GPL-3.0-or-later
#include "algorithms/mcu/pic_common.h"

#include "algorithms/mcu/pic_config_table.h"
#include "buffer/data_buffer.h"
#include "buffer/step_handlers.h"
#include "buffer/step_state.h"
#include "core/algorithm_numbers.h"
#include "core/config_options.h"
#include "core/entry_types.h"
#include "core/log.h"
#include "device/device_record.h"

#include <bit>
#include <optional>

namespace velora {

PicConfigState Pic;

namespace {

/// Words 0 .. ChipEnd of page 0 under `mask`; with `keepLast` the last one is
/// left out. The window holds page 0.
uint32_t SumProgramWords(uint32_t mask, bool keepLast)
{
    const uint16_t* words = Buffer.BufferWindowWords;
    const uint32_t end = keepLast ? Config.ChipEnd : Config.ChipEnd + 1;
    uint32_t sum = 0;
    for (uint32_t n = 0; n < end; ++n)
        sum += words[n] & mask;
    return sum;
}

/// The mask of `variant` in `masks`; -1, with a log line, when it has none.
template <size_t N>
int32_t VariantMask(const std::array<int32_t, N>& masks)
{
    if (Device.Variant < N)
        return masks[Device.Variant];
    LogMessage(" No checksum mask for Variant %d of this PIC device.", Device.Variant);
    return -1;
}

// The checksums sum what the pages hold once they are in the window. A page
// that cannot be brought in leaves the checksum not computed (the page move has
// said why); a sum taken is whole, even where the window cannot go back to the
// page it held afterwards.

/// The checksum of `sum`, taken or not.
uint32_t ChecksumOf(const std::optional<uint32_t>& sum)
{
    return sum ? SetChecksum(*sum) : ChecksumNotComputed();
}

uint32_t ChecksumPic14With(int32_t configMask, bool keepLast)
{
    if (configMask < 0 || !PicChipEndAccepted())
        return ChecksumNotComputed();
    std::optional<uint32_t> sum;
    WithBufferPage(0, [&] {
        sum = SumProgramWords(Pic14BlankWord, keepLast) +
              (Buffer.BufferWindowWords[Pic14ConfigWordIndex] & static_cast<uint32_t>(configMask));
    });
    return ChecksumOf(sum);
}

/// The ID record (the low bytes of the four ID words, each followed by 00) at
/// byte address `idByte` and the configuration record at `configByte`, both from
/// page 0. False when page 0 cannot be brought in (the page move has said why).
bool AppendIdAndConfigRecords(HexRecordWriter& records, uint32_t idByte, uint32_t configByte)
{
    bool written = false;
    WithBufferPage(0, [&] {
        const uint8_t* bytes = Buffer.BufferWindow;
        const uint8_t id[8] = {bytes[idByte], 0, bytes[idByte + 2], 0, bytes[idByte + 4], 0, bytes[idByte + 6], 0};
        const uint8_t config[2] = {bytes[configByte], bytes[configByte + 1]};
        records.WriteData(idByte, id, sizeof id);
        records.WriteData(configByte, config, sizeof config);
        written = true;
    });
    return written;
}

/// The 16-bit word at buffer byte address `at` as the buffer holds it, fill
/// bytes where the swap file does not reach yet: a checksum does not grow the
/// buffer, so on a full disk it asks for no room (the operation before it has
/// said there is none). The window goes back to the page it held. Nothing when
/// a page cannot be read (the read has said why).
std::optional<uint16_t> HeldBufferWord(uint32_t at)
{
    const int32_t held = Buffer.CurrentPage;
    uint8_t bytes[2];
    const bool copied = CopyBufferBytes(at, at + 1, bytes);
    if (held != kNoPage && Buffer.CurrentPage != held)
        SwapToPage(static_cast<uint32_t>(held) << 16, 0);
    if (!copied)
        return std::nullopt;
    return static_cast<uint16_t>(bytes[0] | bytes[1] << 8);
}

struct FieldBits {
    uint16_t mask;
    int low;
    int width;
};

FieldBits BitsOf(const PicConfigRecord& record, int field)
{
    const uint16_t mask = PicFieldMask(record.BitLayout, field);
    return {mask, mask ? std::countr_zero(mask) : 0, std::popcount(mask)};
}

} // namespace

int StepPicWord(int mode)
{
    const uint32_t i = Step.BufferIndex;
    uint16_t* words = Buffer.BufferWindowWords;
    const bool inWindow = i < kWindowMoveWords;
    const int32_t mask = Step.BlankWordValue;
    Step.BufferData = inWindow ? words[i] : 0;
    switch (mode) {
    case ModeRead:
        if (!inWindow)
            return -1;
        words[i] = static_cast<uint16_t>(Step.ChipData);
        Step.BufferIndex += static_cast<uint32_t>(Step.AddressStep);
        return 1;
    case ModeBlankCheck:
        if (Step.ChipData != Step.BlankWordValue)
            return -1;
        Step.BufferIndex += 1;
        return 1;
    case ModeVerify:
        if (!inWindow || (Step.ChipData & mask) != (Step.BufferData & mask))
            return -1;
        Step.BufferIndex += static_cast<uint32_t>(Step.AddressStep);
        return 1;
    case ModeCompare:
        if (!inWindow)
            return -1;
        Step.BufferData &= mask;
        Step.ChipData &= mask;
        if (WriteCompareStep() != 1)
            return -1;
        Step.BufferIndex += static_cast<uint32_t>(Step.AddressStep);
        return 1;
    default: return 1;
    }
}

bool PicChipEndAccepted()
{
    if (Config.ChipEnd < PicPageWords)
        return true;
    RefuseStep(" Chip end %Xh lies past the first 8000h words of the buffer, where PIC devices are held.",
               Config.ChipEnd);
    return false;
}

bool PicChipRangeAccepted()
{
    if (Config.ChipStart != 0) {
        RefuseStep(" A PIC device is read and programmed from its word 0: set the chip start to 0.");
        return false;
    }
    return PicChipEndAccepted();
}

bool Pic12IdWordsAccepted()
{
    if (Device.DeviceSize <= PicPageWords - PicIdWordCount)
        return true;
    RefuseStep(" The ID words after %Xh device words lie past the first page of the buffer.", Device.DeviceSize);
    return false;
}

uint32_t ChecksumPic12()
{
    if (!PicChipEndAccepted())
        return ChecksumNotComputed();
    std::optional<uint32_t> sum;
    WithBufferPage(0, [&] {
        sum = SumProgramWords(Pic12BlankWord, Device.AlgorithmNumber == AlgPic12KeepLast) +
              ((Buffer.BufferWindowWords[Pic12ConfigWordIndex] & 0xFFFu) | 0xFF0u);
    });
    return ChecksumOf(sum);
}

uint32_t ChecksumPic14()
{
    return ChecksumPic14With(VariantMask(Pic14ConfigChecksumMasks), Device.AlgorithmNumber == AlgPic14KeepLast);
}

uint32_t ChecksumPic14Flash()
{
    return ChecksumPic14With(VariantMask(Pic14FlashConfigChecksumMasks), false);
}

uint32_t ChecksumPic16()
{
    if (!PicChipEndAccepted())
        return ChecksumNotComputed();
    std::optional<uint32_t> program;
    WithBufferPage(0, [&] { program = SumProgramWords(0xFFFF, false); });
    if (!program)
        return ChecksumNotComputed();
    const std::optional<uint16_t> word = HeldBufferWord(Pic16ConfigPageAddress + Pic16ConfigWordIndex * 2);
    if (!word)
        return ChecksumNotComputed();
    return SetChecksum(*program + (Device.Variant == 0 ? *word : *word & 0x15Fu));
}

bool AppendPic12HexRecords(HexRecordWriter& records)
{
    return !Pic12IdWordsAccepted() ||
           AppendIdAndConfigRecords(records, Device.DeviceSize * 2, Pic12ConfigWordIndex * 2);
}

bool AppendPic14HexRecords(HexRecordWriter& records)
{
    return AppendIdAndConfigRecords(records, Pic14IdWordIndex * 2, Pic14ConfigWordIndex * 2);
}

bool AppendPic16HexRecords(HexRecordWriter& records)
{
    constexpr uint32_t byteInPage = Pic16ConfigWordIndex * 2;
    std::optional<bool> fits;
    WithBufferPage(Pic16ConfigPageAddress, [&] {
        const uint8_t config[2] = {Buffer.BufferWindow[byteInPage], Buffer.BufferWindow[byteInPage + 1]};
        fits = records.WriteData(Pic16ConfigPageAddress + byteInPage, config, sizeof config);
    });
    if (!fits)
        return false;
    if (!*fits)
        LogMessage(" The configuration word at %Xh does not fit this file type.", Pic16ConfigPageAddress + byteInPage);
    return true;
}

bool DecodePicConfiguration()
{
    const PicConfigRecord* record = PicConfigRecordFor(Device.SubVariant);
    if (!record)
        return false;
    const auto& id = Pic.PicIdWords;
    Pic.PicCustomerId[0] = static_cast<char>(((id[1] << 4) | id[0]) & 0xFF);
    Pic.PicCustomerId[1] = static_cast<char>(((id[3] << 4) | id[2]) & 0xFF);
    Pic.PicCustomerId[2] = '\0';
    for (int n = 0; n < PicFieldCount; ++n) {
        const FieldBits bits = BitsOf(*record, n);
        Pic.PicChoiceValues[static_cast<size_t>(n)] = (Pic.PicConfigWord & bits.mask) >> bits.low;
    }
    if (Device.AlgorithmNumber == AlgPic16Core) {
        int32_t& v = Pic.PicChoiceValues[PicFieldMemProtect];
        v = ((v & 4) >> 1) | (v & 1);
    }
    return true;
}

bool EncodePicConfiguration()
{
    const PicConfigRecord* record = PicConfigRecordFor(Device.SubVariant);
    if (!record)
        return false;
    const auto c0 = static_cast<uint8_t>(Pic.PicCustomerId[0]);
    const auto c1 = static_cast<uint8_t>(Pic.PicCustomerId[1]);
    Pic.PicIdWords = {c0 & 0x0F, (c0 >> 4) & 0x0F, c1 & 0x0F, (c1 >> 4) & 0x0F};
    // Each value is cut to its field's width, so no value reaches another field's
    // bits; the 16-bit core's memory-protect field has two bits apart (4 and 6),
    // which its remap below puts in place.
    int32_t word = 0;
    for (int n = 0; n < PicFieldCount; ++n) {
        const FieldBits bits = BitsOf(*record, n);
        if (bits.mask == 0)
            continue;
        const int32_t value = Pic.PicChoiceValues[static_cast<size_t>(n)] & ((1 << bits.width) - 1);
        word += value << bits.low;
    }
    if (Device.AlgorithmNumber == AlgPic16Core)
        word = (word & 0x1F) | ((word & 0x20) << 1);
    else
        word &= PicChoiceBits(record->BitLayout);
    Pic.PicConfigWord = word;
    return true;
}

void ResetPicConfigState()
{
    Pic = PicConfigState{};
}

} // namespace velora
