// SPDX-License-Identifier: GPL-3.0-or-later
//
// The PIC common layer: what the six PIC family modules (algorithms 110-115)
// share. It knows how a PIC device image lies in the 16-bit view of the buffer,
// holds the per-word step handler of their read-type passes, their buffer
// checksums, the ID and configuration records they add to a hex file, the
// configuration globals and the codec between the configuration word and the
// choices of the configuration dialog. The choice table itself, PicConfigTable,
// is in pic_config_table.h.
//
// Device image in the buffer (word n is buffer word n of page 0, byte address 2n):
//
//   core (algorithms)   program words   ID words                configuration word
//   12-bit (110, 114)   0 .. ChipEnd    four from DeviceSize    FFFh
//   14-bit (111, 112,   0 .. ChipEnd    2000h-2003h             2007h
//           115)
//   16-bit (113)        0 .. ChipEnd    none                    FE00h: word 7E00h of page 1
//
// The 14-bit flash core (112) also has 64 data EEPROM bytes at byte 4200h. Each ID
// word carries one nibble (bits 0-3). The 12-bit ID words follow the device's
// last program word (DeviceSize, where the device itself keeps them), whatever
// ChipEnd the user narrowed the range to.
//
// Everything here reads and writes the buffer in page 0 (and page 1 for the
// 16-bit configuration word), whatever page the window held: a routine that has
// to move the window puts the page it found back. The values taken from the
// device record and the configuration are checked before they index anything:
// a Variant outside the checksum mask tables, a SubVariant above 15, a ChipStart
// other than 0 and a ChipEnd or ID word past page 0 are refused with a log line.
// Nothing here touches the programmer.
#pragma once

#include "buffer/buffer_state.h"
#include "buffer/data_buffer.h"
#include "buffer/hex_files.h"

#include <array>
#include <cstdint>

namespace velora {

// Buffer layout, in 16-bit words of page 0 unless said otherwise.
inline constexpr uint32_t PicPageWords = 0x8000;
inline constexpr uint32_t Pic12ConfigWordIndex = 0xFFF;
inline constexpr uint32_t Pic14IdWordIndex = 0x2000;
inline constexpr uint32_t Pic14ConfigWordIndex = 0x2007;
/// Byte index in BufferWindow of the 14-bit flash core's data EEPROM.
inline constexpr uint32_t Pic14FlashDataByteIndex = 0x4200;
inline constexpr uint32_t Pic14FlashDataBytes = 64;
/// The 16-bit core's configuration word FE00h: word 7E00h of the page at 10000h.
inline constexpr uint32_t Pic16ConfigPageAddress = 0x10000;
inline constexpr uint32_t Pic16ConfigWordIndex = 0x7E00;
inline constexpr int PicIdWordCount = 4;

/// The blank word of each core, which is also the mask of its word width.
inline constexpr int32_t Pic12BlankWord = 0xFFF;
inline constexpr int32_t Pic14BlankWord = 0x3FFF;
inline constexpr int32_t Pic16BlankWord = 0xFFFF;

/// A configuration choice field; the dialog shows one box per field.
enum PicField : int {
    PicFieldOscillator = 0,
    PicFieldWdtTimer = 1,
    PicFieldPwrUpTimer = 2,
    PicFieldMemProtect = 3,
    PicFieldDataProtect = 4,
    PicFieldBrownOut = 5,
    PicFieldMclr = 6,
    PicFieldMemParity = 7,
};
inline constexpr int PicFieldCount = 8;

/// The configuration globals, shared by the PIC modules and the configuration
/// dialog. They live for the whole run and start at 0. The modules write them
/// (and the ID and configuration words of the buffer) only in their ReadConfig
/// routines; the dialog reloads them from the buffer each time it is built.
struct PicConfigState {
    /// The configuration word as last read from the device, taken from the buffer
    /// by the dialog, or composed from the dialog's choices.
    int32_t PicConfigWord = 0;
    /// The four ID nibbles, ID word 0 first.
    std::array<int32_t, PicIdWordCount> PicIdWords{};
    /// The customer ID as two characters and a zero byte: character 0 is
    /// (PicIdWords[1] shl 4) or PicIdWords[0], character 1 the same of words 3 and 2.
    std::array<char, 3> PicCustomerId{};
    /// The chosen value of each configuration field, by PicField.
    std::array<int32_t, PicFieldCount> PicChoiceValues{};
};

extern PicConfigState Pic;

/// The per-word step of the read-type passes of the 12- and 14-bit modules, at
/// BufferIndex of BufferWindowWords with ChipData read from the device:
/// - ModeRead stores the low 16 bits of ChipData and advances by AddressStep;
/// - ModeBlankCheck needs ChipData equal to BlankWordValue and advances by 1;
/// - ModeVerify compares ChipData and the buffer word under BlankWordValue (the
///   core's word width) and advances by AddressStep;
/// - ModeCompare writes the compare line of the two values under the same mask
///   (so that compare and verify agree) and advances by AddressStep;
/// - any other mode returns 1 and does nothing.
/// \returns 1, or -1 on a mismatch, a failed compare line or an index past the
/// window, with BufferIndex left on the word.
int StepPicWord(int mode);

/// The buffer checksums of the PIC algorithms, into Config.CheckSum and returned.
/// All sums are 32-bit over words 0 .. ChipEnd of page 0:
/// - ChecksumPic12 (110, 114): the words under FFFh, plus (word FFFh and FFFh) or
///   FF0h; for 114 the last program word is left out;
/// - ChecksumPic14 (111, 115): the words under 3FFFh, plus word 2007h under
///   Pic14ConfigChecksumMasks[Variant]; for 115 the last program word is left out;
/// - ChecksumPic14Flash (112): the same with Pic14FlashConfigChecksumMasks; the
///   data EEPROM is not summed;
/// - ChecksumPic16 (113): the words unmasked, plus the configuration word of page
///   1, unmasked for Variant 0 and under 15Fh otherwise.
/// A ChipEnd past page 0 or a Variant outside its mask table (with a log line),
/// or a page that cannot be brought into the window, leaves the checksum not
/// computed (ChecksumNotComputed).
uint32_t ChecksumPic12();
uint32_t ChecksumPic14();
uint32_t ChecksumPic14Flash();
uint32_t ChecksumPic16();

/// A checksum above as a family's descriptor gives it (FamilyFacts::Checksum):
/// the buffer range is not used, the device's layout fixes what is summed.
template <uint32_t (*Sum)()>
uint32_t PicChecksumFact(uint32_t start, uint32_t end)
{
    (void)start;
    (void)end;
    return Sum();
}

/// The ID and configuration records a PIC device adds after the data records of
/// a hex file, written through `records` in the file's own format:
/// - AppendPic12HexRecords (110, 114): the low bytes of the four ID words, each
///   followed by 00, at byte address 2·DeviceSize; the configuration word at
///   1FFEh;
/// - AppendPic14HexRecords (111, 112): the ID record at 4000h, the configuration
///   word at 400Eh;
/// - AppendPic16HexRecords (113): the configuration word of page 1 at byte
///   address 1FC00h (an Intel file announces the page first); no ID record.
/// Algorithm 115 gets no records. ID words past page 0 are refused with a log
/// line, and so is a record the format cannot hold (Tektronix above FFFFh).
/// False when the page of the records cannot be brought into the window (the
/// page move has said why): the file would lack them, so it is not written.
bool AppendPic12HexRecords(HexRecordWriter& records);
bool AppendPic14HexRecords(HexRecordWriter& records);
bool AppendPic16HexRecords(HexRecordWriter& records);

/// The configuration codec, by the PicConfigTable record of SubVariant. For each
/// field n, mask(n) is the set of configuration bits its BitLayout gives it and
/// low(n) the lowest of them.
/// Decode: PicCustomerId from PicIdWords; PicChoiceValues[n] = (PicConfigWord and
/// mask(n)) shr low(n); for algorithm 113 the memory-protect value (word bits 6
/// and 4) then becomes a two-bit value.
/// \returns false, with a log line and nothing changed, for a SubVariant above 15.
bool DecodePicConfiguration();
/// Encode, the inverse: PicIdWords from PicCustomerId; PicConfigWord = the
/// values put back at their bits, every bit that is no choice bit 0; for
/// algorithm 113 the memory-protect value's bit 1 goes to word bit 6.
/// \returns false, with a log line and nothing changed, for a SubVariant above 15.
bool EncodePicConfiguration();

/// Logs the configuration after a PIC read as the configuration dialog would
/// show it: the configuration globals loaded from the buffer and decoded, then
/// one line per control the device has (pic_config_view.h). For the 16-bit core
/// it brings buffer page 1 into the window for that and puts the page back; when
/// the page cannot be brought in it logs nothing.
void LogPicConfiguration();

/// The configuration globals back to their start-up value (0).
void ResetPicConfigState();

/// The checks the PIC modules make before they power up: ChipStart 0 (the
/// device counts from its word 0, and word n sits at buffer word n) and ChipEnd
/// inside page 0. False, with a log line, when either fails.
bool PicChipRangeAccepted();
/// ChipEnd inside page 0; false with a log line.
bool PicChipEndAccepted();
/// The four 12-bit ID words at DeviceSize inside page 0; false with a log line.
bool Pic12IdWordsAccepted();

/// Runs `work` with the buffer page at byte address `pageAddress` in the window
/// and moves the window back to the page it held. False when a page move fails
/// (the buffer said why); `work` has then not run.
template <class Work>
bool WithBufferPage(uint32_t pageAddress, Work&& work)
{
    const int32_t held = Buffer.CurrentPage;
    const auto page = static_cast<int32_t>(pageAddress >> 16);
    if (page != held && SwapToPage(pageAddress, 1) != 1)
        return false;
    work();
    // A window that held no page (its last read failed) has none to go back to.
    return page == held || held == kNoPage || SwapToPage(static_cast<uint32_t>(held) << 16, 1) == 1;
}

} // namespace velora
