// SPDX-License-Identifier: GPL-3.0-or-later
//
// The Config Option dialog's logic: its controls described as data (the window,
// config_form.h, builds its pages from these tables), the settings shown in them
// and taken back from them, and the address checks made while an address is
// typed. Every change reaches ConfigOptions at once and redraws the main
// window's information panel.
//
// Address arithmetic is done in 64 bits: the buffer end of a split or word-wide
// range can pass 32 bits, and then stops at the last buffer address instead of
// wrapping to a small number; a device of unknown size (0) has no size to check
// the chip range against.
#pragma once

#include "core/config_options.h"

#include <array>
#include <cstdint>
#include <iterator>
#include <string>

namespace velora {

// clang-format off
struct ConfigCheckBoxSpec {
    const char* Caption;
    int32_t ConfigOptions::*Option;
    bool Enabled;
};
inline constexpr ConfigCheckBoxSpec ConfigCheckBoxes[] = {
    {"Buffer clear before file loading", &ConfigOptions::BufferClearBeforeLoad,   true},
    {"Blank check before programming",   &ConfigOptions::BlankCheckBeforeProgram, true},
    {"Verify after reading",             &ConfigOptions::VerifyAfterRead,         true},
    {"Verify after programming",         &ConfigOptions::VerifyAfterProgram,      true},
    {"Byte order swapping",              &ConfigOptions::ByteSwap,                true},
    {"Device insert test",               &ConfigOptions::InsertTest,              true},
    {"Auto repeat programming",          &ConfigOptions::AutoRepeat,              false},
};
inline constexpr int ConfigCheckBoxCount = static_cast<int>(std::size(ConfigCheckBoxes));

struct ConfigPortSpec {
    const char* Caption;
    int32_t BasePort;
};
inline constexpr ConfigPortSpec ConfigPorts[] = {
    {"Auto",       0x378},
    {"LPT1(378h)", 0x378},
    {"LPT2(3BCh)", 0x3BC},
    {"LPT3(278h)", 0x278},
};
inline constexpr int ConfigPortCount = static_cast<int>(std::size(ConfigPorts));

inline constexpr const char* ConfigGangCaptions[] = {
    "1 Gang", "2 Gang", "3 Gang", "4 Gang", "5 Gang", "6 Gang", "7 Gang", "8 Gang",
};
inline constexpr int ConfigGangCount = static_cast<int>(std::size(ConfigGangCaptions));

inline constexpr const char* ConfigSplitCaptions[] = {
    "Byte", "Even", "Odd", "Word0", "Word1", "Word2", "Word3",
};
inline constexpr int ConfigSplitCount = static_cast<int>(std::size(ConfigSplitCaptions));

enum ConfigAddressGroup { GroupDeviceAddress, GroupFileLoad, GroupFileSave };
inline constexpr const char* ConfigAddressGroupCaptions[] = {"Device Address", "File Load", "File Save"};

struct ConfigAddressSpec {
    const char* Caption;
    ConfigAddressGroup Group;
    uint32_t ConfigOptions::*Value;
    bool ReadOnly;
};
inline constexpr ConfigAddressSpec ConfigAddresses[] = {
    {"Chip Start :",   GroupDeviceAddress, &ConfigOptions::ChipStart,       false},
    {"Chip End :",     GroupDeviceAddress, &ConfigOptions::ChipEnd,         false},
    {"Buffer Start :", GroupDeviceAddress, &ConfigOptions::BufferStart,     false},
    {"Buffer End :",   GroupDeviceAddress, &ConfigOptions::BufferEnd,       true},
    {"File Offset :",  GroupFileLoad,      &ConfigOptions::LoadFileOffset,  false},
    {"Buffer Start :", GroupFileLoad,      &ConfigOptions::LoadBufferStart, false},
    {"Buffer Start :", GroupFileSave,      &ConfigOptions::SaveBufferStart, false},
    {"Buffer End :",   GroupFileSave,      &ConfigOptions::SaveBufferEnd,   false},
};
// clang-format on
inline constexpr int ConfigAddressCount = static_cast<int>(std::size(ConfigAddresses));
inline constexpr int ConfigBufferEndEdit = 3;

inline constexpr int ConfigPortSpeedTicks = 10; // "Fast" 0 .. "Slow" 10
inline constexpr int ConfigPortDelayPerTick = 10;
inline constexpr int ConfigFillDigits = 2;
inline constexpr int ConfigAddressDigits = 8;
inline constexpr int ConfigLibraryPathLength = 40;

/// What the dialog's controls hold.
struct ConfigDialogControls {
    std::array<bool, ConfigCheckBoxCount> Checks{};
    int PortSpeed = 0;
    std::string FillText;
    std::string LibraryPathText;
    int PortIndex = 0;
    int GangIndex = 0;
    int SplitIndex = 0;
    std::array<std::string, ConfigAddressCount> AddressTexts;
};

/// The controls filled from the settings: check boxes from the option values,
/// the port speed at PortDelayCount / 10, the fill value as "%02x", the library
/// path, the three radio groups and the address edits as "%lx".
ConfigDialogControls ShowConfigOptions();

/// Takes every control into the settings (the address edits except "Buffer End
/// :", read as hexadecimal numbers of up to 8 digits), then redraws the
/// information panel.
void TakeConfigOptions(const ConfigDialogControls& controls);

/// Corrects a chip range outside the device and reversed ranges; true when
/// anything was corrected.
bool CorrectAddressRanges();

/// BufferEnd from the chip range, the split and the word width, at most
/// FFFFFFFFh; stored and returned.
uint32_t ComputeBufferEnd();

/// An address edit changed: TakeConfigOptions, then CorrectAddressRanges; when
/// nothing was corrected, ComputeBufferEnd. True when the dialog must show every
/// setting again (something was corrected); otherwise only the buffer end changed.
bool CheckValue(const ConfigDialogControls& controls);

/// Leaving the library path edit: the typed directory becomes LibraryPath when it
/// holds the device library; true when taken. Otherwise the edit shows
/// LibraryPath again.
bool TakeLibraryPath(const std::string& typed);

} // namespace velora
