// SPDX-License-Identifier: GPL-3.0-or-later
//
// The engine the serially programmed PIC modules share, on the frame of
// algorithms/common/frame.h: their primitives on the shift engine of the serial
// PIC image (6-bit commands, data frames, program cycles), their power-up with
// its power scope, and the walk over their words. The four members differ only
// in a few points, which their PicSerialMember rows give: the control-line values
// of register 4 (their images differ there), a wait after the programming
// voltage, how a read frame lies in the frame registers, the parity frames of
// Variant 5 on the EPROM core, where the device's address counter starts, and
// whether the last program word is kept.
//
// Registers of the serial PIC image (PicSerialRegisters in the engine, the names
// of sim/mcu/pic_registers.h): 9-11 the frame (low byte first; written: the bits
// to send, read: the bits received), 6 the number of bits to shift (writing it
// starts the shift), 8 bit 0 reads 1 while the engine shifts, 4 the control lines.
// Bits go out and come in least significant first. A data frame is a start bit,
// the data and a stop bit, so the data goes out as 2 x the word.
//
// A shift engine that stays busy (PicEngineWait is bounded) logs a line of its
// own and marks the entry as failed; from then on the primitives do nothing, the
// pass stops at its next word and the entry powers down and returns -1. That
// mark, and the member of the entry under way, are the engine's only state; an
// entry starts them afresh (PicSerialBegin).
#pragma once

#include "algorithms/common/frame.h"
#include "algorithms/mcu/pic_serial.h"
#include "core/config_options.h"

#include <cstdint>

namespace velora {

struct PicSerialMember {
    int32_t BlankWord;
    uint8_t LinesBeforeVcc;  // register 4 before Vcc is switched on
    uint8_t LinesAfterVcc;   // register 4 right after it, 0: not written
    bool WaitAfterVpp;       // 100 us after the programming voltage
    uint8_t LinesPowerDown;  // register 4 at power-down
    uint8_t LinesReading;    // register 4 while a read frame comes in
    uint8_t LinesAfterRead;  // and after it
    bool LowAlignedRead;     // the read frame's data in bits 1-14 of registers 9-10
    bool VariantFiveParity;  // Variant 5 frames carry two parity bits (18 bits)
    bool StartsAtConfigWord; // the device's counter starts at its configuration word
    bool KeepsLastWord;      // the last program word is read, never written or checked
    int (*ReadConfig)();     // the configuration read that ends a read pass
};

// clang-format off
//                                                   blank   before after wait   down read after low    parity config keep   ReadConfig
inline constexpr PicSerialMember Pic14EpromMember    = {0x3FFF, 1,     0,    true,  3,   3,   1,    false, true,  false, false, Pic14EpromReadConfig};
inline constexpr PicSerialMember Pic14FlashMember    = {0x3FFF, 1,     0,    false, 3,   3,   1,    false, false, false, false, Pic14FlashReadConfig};
inline constexpr PicSerialMember Pic14KeepLastMember = {0x3FFF, 4,     5,    false, 7,   7,   5,    true,  false, false, true,  Pic14KeepLastReadConfig};
inline constexpr PicSerialMember Pic12KeepLastMember = {0x0FFF, 4,     5,    false, 7,   7,   5,    true,  false, true,  true,  Pic12KeepLastReadConfig};

// Serial commands, 6 bits each.
enum PicCommand : int {
    PicLoadConfiguration = 0,  // the address moves to the configuration area (2000h on the 14-bit cores)
    PicBulkEraseSetup1   = 1,
    PicLoadProgramData   = 2,  // followed by a data frame
    PicLoadDataMemory    = 3,  // followed by a data frame (112)
    PicReadProgramData   = 4,  // followed by a frame read back
    PicReadDataMemory    = 5,  // (112)
    PicIncrementAddress  = 6,
    PicBulkEraseSetup2   = 7,
    PicBeginProgramming  = 8,
    PicEndProgramming    = 14, // not used by 112
};
// clang-format on

/// Starts an entry of `member`: the engine's state afresh. With `checkRange`
/// refuses (false, with a log line) a chip range the PIC layout cannot hold.
bool PicSerialBegin(const PicSerialMember& member, bool checkRange);
/// The ResetState of the serial PIC families: the engine's state and the PIC
/// configuration globals.
void ResetPicSerialState();
/// Whether the shift engine has timed out in this entry.
bool PicEngineTimedOut();
/// The entry's result: -1 once the engine timed out, else `result`.
int PicSerialResult(int result);

/// Polls register 8 until its bit 0 is 0, at most a bounded number of times.
bool PicEngineWait();
void PicSendCommand(int command);
/// `command` followed by the data frame of BufferData.
void PicLoadData(int command);
/// `command` followed by a frame read back into ChipData.
void PicReadData(int command);
/// Load, begin programming, PulseWidth, end programming.
void PicProgramCycle();
/// Program cycles with read-back until (BufferData and mask) = (ChipData and
/// mask), at most PulseCount - 1 tries; then 3 x N further cycles after the Nth
/// try. 1, or -1 when every try failed.
int PicProgramWord(int32_t mask);

void PicPowerDown(int vcc);
/// The member's power-up at the Vcc of `mode`; the scope it returns powers down
/// on every way out of the entry.
PowerScope<void (*)(int)> PicPower(int mode);

/// The walk over the words of a pass in `mode` (AddressPass: progress, break,
/// lost module), with `unit()` for each; a member that keeps its last word
/// leaves ChipEnd out except in a read. -1 once the engine has timed out.
template <class Unit>
int PicWordPass(const PicSerialMember& member, int mode, Unit&& unit)
{
    const bool keepLast = member.KeepsLastWord && mode != ModeRead;
    return AddressPass([&](uint32_t address, bool) {
        if (keepLast && address == Config.ChipEnd)
            return 1;
        return PicEngineTimedOut() ? -1 : unit();
    });
}

/// The read-type unit: read the word, StepPicWord, step the device's counter.
int PicReadStep(int mode);
/// The program unit of the EPROM cores: the buffer word under the blank word is
/// programmed with PicProgramWord unless blank, then the counter steps and
/// BufferIndex advances by 1.
int PicProgramStep();

/// In ModeRead after a full pass (and its power-down), the member's ReadConfig
/// and the configuration log. The entry's result.
int PicFinishRun(int result, int mode);

/// The Run entry of the EPROM members: the range check, power-up, the step past
/// the configuration word where the counter starts there, the read-type pass,
/// power-down and the configuration read after a read.
int PicSerialRun(const PicSerialMember& member, int mode);
/// The Program entry of the EPROM members on the same frame, with PicProgramStep.
int PicSerialProgram(const PicSerialMember& member);

/// Programs the four ID words from PicIdWords, each or'ed with `fill`, with
/// `programWord` (mask 0Fh) from where the device's counter stands, stepping it
/// after each. False at the first that fails.
bool PicProgramIdWords(int32_t fill, int (*programWord)(int32_t mask));

/// The shared part of the ProgramConfig routines of the 14-bit EPROM cores:
/// power-up, the ID words, then W (with verify mask M) in place of the
/// configuration word with 100 program cycles (nothing when W is 3FFFh),
/// power-down.
int PicProgramConfig14(int32_t w, int32_t m);
/// The shared ReadConfig of the 14-bit cores: ID words 2000h-2003h and the
/// configuration word, which `configMask` cuts, into the globals and the buffer.
/// `loadWord` is the word of the load after command 0.
int PicReadConfig14(int32_t loadWord, int32_t configMask);

} // namespace velora
