// SPDX-License-Identifier: GPL-3.0-or-later
//
// PicConfigTable: for each PIC device kind (indexed by the device record's
// SubVariant) which configuration choices exist, where their bits lie in the
// configuration word, the texts that name their values, and which family module
// reads and programs the configuration. The configuration dialog and the log of
// the configuration after a read are built on it; the codec is in pic_common.h.
//
// A record names its module by PicModuleId rather than by its routines, so the
// table stays constant data; PicConfigRoutinesOf maps the ID to the module's
// ReadConfig/ProgramConfig pair, and a module adds its pair there when it arrives.
// The checksum masks of the 14-bit cores are here too, by Variant.
#pragma once

#include <array>
#include <cstdint>
#include <span>

namespace velora {

using PicChoiceList = std::span<const char* const>;

// The value texts of the configuration fields, value 0 first.
// clang-format off
inline constexpr const char* PicListT1[]  = {"LP-Low Frequency Crystal", "XT-Standard Crystal", "HS-High Speed Crystal", "RC-Oscillator"};
inline constexpr const char* PicListT2[]  = {"Disable", "Enable"};
inline constexpr const char* PicListT3[]  = {"Enable", "Disable"};
inline constexpr const char* PicListT4[]  = {"LF oscillator", "RC oscillator", "XT oscillator", "EC oscillator"};
inline constexpr const char* PicListT5[]  = {"WDT disabled, 16bit overflow timer", "WDT enabled, postscaler = 64", "WDT enabled, postscaler = 256", "WDT enabled, postscaler = 0"};
inline constexpr const char* PicListT6[]  = {"Code protected microcontroller mode", "Extended microcontroller mode", "Microcontroller mode", "Microprocessor mode"};
inline constexpr const char* PicListT7[]  = {"All memory protected", "Upper 1/2 memory protected", "Do not use", "Code Protection off"};
inline constexpr const char* PicListT8[]  = {"All memory protected", "Upper 3/4 memory protected", "Upper 1/2 memory protected", "Code Protection off"};
inline constexpr const char* PicListT9[]  = {"All memory protected", "Do not use", "Do not use", "Code Protection off"};
inline constexpr const char* PicListT10[] = {"LP oscillator", "XT oscillator", "Int RC oscillator", "Ext RC oscillator"};
inline constexpr const char* PicListT11[] = {"Code Memory Protected", "Code Memory Unprotected"};
inline constexpr const char* PicListT12[] = {"MCLR internally connected to Vdd", "MCLR pin enabled"};
inline constexpr const char* PicListT13[] = {"LP oscillator", "XT oscillator", "HS oscillator", "Invalid selection", "INTRC oscillator/GP4", "INTRC oscillator/CLKOUT", "EXTRC oscillator/GP4", "EXTRC oscillator/CLKOUT"};
inline constexpr const char* PicListT14[] = {"0000h-07FFh code protected", "0200h-07FFh code protected", "0400h-07FFh code protected", "Code Protection off"};
inline constexpr const char* PicListT15[] = {"MCLR pin function is MCLR", "MCLR pin function is digital I/O"};
// clang-format on

/// The family module whose routines read and program a record's configuration.
enum class PicModuleId : uint8_t { Pic12Parallel, Pic14Eprom, Pic14Flash, Pic16Core, Pic12KeepLast, Pic14KeepLast };

struct PicConfigRecord {
    /// Character j (0-15) describes configuration bit 15 - j: a digit '0'..'7' is
    /// the PicField the bit belongs to, 'x' a bit that is no choice bit.
    const char* BitLayout;
    /// The value texts of each field, by PicField; empty: the device has no such
    /// field.
    std::array<PicChoiceList, 8> ChoiceTexts;
    PicModuleId Routines;
};

inline constexpr int PicConfigRecordCount = 16;

namespace pic_table_detail {
inline constexpr PicChoiceList T1 = PicListT1, T2 = PicListT2, T3 = PicListT3, T4 = PicListT4, T5 = PicListT5,
                               T6 = PicListT6, T7 = PicListT7, T8 = PicListT8, T9 = PicListT9, T10 = PicListT10,
                               T11 = PicListT11, T12 = PicListT12, T13 = PicListT13, T14 = PicListT14, T15 = PicListT15,
                               None = {};
} // namespace pic_table_detail

// clang-format off
inline constexpr std::array<PicConfigRecord, PicConfigRecordCount> PicConfigTable = [] {
    using namespace pic_table_detail;
    using M = PicModuleId;
    return std::array<PicConfigRecord, PicConfigRecordCount>{{
        // BitLayout            Osc  Wdt   PwrUp MemProt DataProt BrownOut Mclr  MemParity  routines of
        {"xxxxxxxxxxxx3x00", {T1,  None, None, T3,     None,    None,    None, None}, M::Pic12Parallel},  //  0
        {"xxxxxxxxxxxx3100", {T1,  T2,   None, T3,     None,    None,    None, None}, M::Pic12Parallel},  //  1
        {"xxxxxxxxxxx32100", {T1,  T2,   T2,   T3,     None,    None,    None, None}, M::Pic14Eprom},     //  2
        {"xxxxxxxxx5332100", {T1,  T2,   T3,   T7,     None,    T2,      None, None}, M::Pic14Eprom},     //  3
        {"xxxxxxxxx5332100", {T1,  T2,   T3,   T8,     None,    T2,      None, None}, M::Pic14Eprom},     //  4
        {"xxxxxxxxxx332100", {T1,  T2,   T2,   T8,     None,    None,    None, None}, M::Pic14Eprom},     //  5
        {"xxxxxxxxxxx32100", {T1,  T2,   T2,   T3,     None,    None,    None, None}, M::Pic14Flash},     //  6
        {"xxxxxxxx4xx32100", {T1,  T2,   T2,   T3,     T3,      None,    None, None}, M::Pic14Flash},     //  7
        {"xxxxxxxxx3x31100", {T4,  T5,   None, T6,     None,    None,    None, None}, M::Pic16Core},      //  8
        {"xxxxxxxxx5x32100", {T1,  T2,   T2,   T3,     None,    T2,      None, None}, M::Pic14Eprom},     //  9
        {"xxxxxxxxxxx63100", {T10, T2,   None, T11,    None,    None,    T12,  None}, M::Pic12KeepLast},  // 10
        {"xxxxxxxxxx332100", {T1,  T2,   T3,   T9,     None,    None,    None, None}, M::Pic14Eprom},     // 11
        {"xxxxxxxxxx332100", {T1,  T2,   T3,   T7,     None,    None,    None, None}, M::Pic14Eprom},     // 12
        {"xxxxxxxxxx332100", {T1,  T2,   T3,   T8,     None,    None,    None, None}, M::Pic14Eprom},     // 13
        {"xxxxxxxx75332100", {T1,  T2,   T3,   T8,     None,    T2,      None, T2},   M::Pic14Eprom},     // 14
        {"xxxxxxxx63321000", {T13, T2,   T3,   T14,    None,    None,    T15,  None}, M::Pic14KeepLast},  // 15
    }};
}();
// clang-format on

/// Checksum masks of the 14-bit configuration word, by Variant.
inline constexpr std::array<int32_t, 6> Pic14ConfigChecksumMasks = {0x1F, 0x3F7F, 0x3F, 0x3FFF, 0x3FFF, 0x3FFF};
inline constexpr std::array<int32_t, 3> Pic14FlashConfigChecksumMasks = {0x1F, 0x3FFF, 0x3FFF};

/// The configuration bits of field `field` in a BitLayout (bit 15 - j for each
/// character j that is the field's digit).
constexpr uint16_t PicFieldMask(const char* layout, int field)
{
    uint16_t mask = 0;
    for (int j = 0; j < 16; ++j)
        if (layout[j] == '0' + field)
            mask = static_cast<uint16_t>(mask | (1u << (15 - j)));
    return mask;
}

/// Every choice bit of a BitLayout.
constexpr uint16_t PicChoiceBits(const char* layout)
{
    uint16_t bits = 0;
    for (int field = 0; field < 8; ++field)
        bits = static_cast<uint16_t>(bits | PicFieldMask(layout, field));
    return bits;
}

namespace pic_table_detail {
// A record is sound when its layout has 16 characters of digits 0-7 and 'x', and
// each field has bits exactly when it has texts, no more texts than its bits
// can hold.
constexpr bool RecordSound(const PicConfigRecord& r)
{
    for (int j = 0; j < 16; ++j)
        if (r.BitLayout[j] != 'x' && (r.BitLayout[j] < '0' || r.BitLayout[j] > '7'))
            return false;
    if (r.BitLayout[16] != '\0')
        return false;
    for (int field = 0; field < 8; ++field) {
        const uint16_t mask = PicFieldMask(r.BitLayout, field);
        int bits = 0;
        for (uint16_t m = mask; m != 0; m = static_cast<uint16_t>(m & (m - 1)))
            ++bits;
        const size_t texts = r.ChoiceTexts[static_cast<size_t>(field)].size();
        if ((mask == 0) != (texts == 0) || texts > (size_t{1} << bits))
            return false;
    }
    return true;
}
constexpr bool TableSound()
{
    for (const PicConfigRecord& r : PicConfigTable)
        if (!RecordSound(r))
            return false;
    return true;
}
} // namespace pic_table_detail

static_assert(pic_table_detail::TableSound(), "a PicConfigTable record does not match its BitLayout");

/// The record of `subVariant`; null, with a log line, above 15.
const PicConfigRecord* PicConfigRecordFor(int subVariant);

/// A module's configuration routines: ReadConfig reads the ID words and the
/// configuration word from the device into the configuration globals and the
/// buffer and returns 1, or -1 when the read did not complete (the globals and
/// words may then be partly written); ProgramConfig programs them from the
/// globals and returns 1 or -1.
struct PicConfigRoutines {
    int (*ReadConfig)();
    int (*ProgramConfig)();
};

/// The routines of a module; null for a module not built into the program.
const PicConfigRoutines* PicConfigRoutinesOf(PicModuleId module);

} // namespace velora
