// SPDX-License-Identifier: GPL-3.0-or-later
//
// The main window without the window: its commands with their menu items,
// shortcuts and tool buttons, which commands a device enables, and the texts of
// the information panel and the counters. The window (TForm1, main_form.h) builds
// its menus and buttons from these tables and copies the texts into its labels,
// so all of this runs and is tested without a display.
#pragma once

#include "device/device_record.h"

#include <array>
#include <bitset>
#include <cstdint>
#include <string>

namespace velora {

enum class Command : uint8_t {
    Load,
    Save,
    LoadProject,
    SaveProject,
    Exit,
    EditBuffer,
    EditUes,
    Select,
    BlankCheck,
    Program,
    Read,
    Verify,
    DataCompare,
    Erase,
    Security,
    Encryption,
    Option,
    Auto,
    VectorTest,
    IcTest,
    RamTest,
    ConfigOption,
    HardwareTest,
    Contents,
    UsingHelp,
    About,
};
inline constexpr int CommandCount = static_cast<int>(Command::About) + 1;

inline constexpr int Index(Command c)
{
    return static_cast<int>(c);
}

/// A menu item: its menu's caption, its caption, its shortcut (key sequence text,
/// "" for none) and the name of its action, by which tests find it.
struct MenuItemSpec {
    Command Cmd;
    const char* Menu;
    const char* Caption;
    const char* Shortcut;
    const char* Name;
};

// clang-format off
inline constexpr MenuItemSpec MenuItems[] = {
    {Command::Load,         "&File",   "&Load",           "F3",     "Load1"},
    {Command::Save,         "&File",   "&Save",           "F2",     "Save1"},
    {Command::LoadProject,  "&File",   "Load Project",    "",       "LoadPorject1"},
    {Command::SaveProject,  "&File",   "Save Project",    "",       "SaveProject1"},
    {Command::Exit,         "&File",   "E&xit",           "Alt+X",  "Exit1"},
    {Command::EditBuffer,   "&Buffer", "&Edit Buffer",    "F6",     "EditBuffer1"},
    {Command::EditUes,      "&Buffer", "Edit &UES",       "",       "EditUES1"},
    {Command::Select,       "&Device", "&Select",         "F7",     "Select1"},
    {Command::BlankCheck,   "&Device", "&Blank Check",    "Ctrl+B", "BlankCheck1"},
    {Command::Program,      "&Device", "&Program",        "Ctrl+P", "Program1"},
    {Command::Read,         "&Device", "&Read",           "Ctrl+R", "Read1"},
    {Command::Verify,       "&Device", "&Verify",         "Ctrl+V", "Verify1"},
    {Command::DataCompare,  "&Device", "&Data Compare",   "Ctrl+D", "DataCompare1"},
    {Command::Erase,        "&Device", "&Erase",          "Ctrl+E", "Erase1"},
    {Command::Security,     "&Device", "Se&curity",       "Ctrl+S", "Security1"},
    {Command::Encryption,   "&Device", "E&ncryption",     "Ctrl+N", "Encryption1"},
    {Command::Option,       "&Device", "&Option",         "Ctrl+O", "Option1"},
    {Command::Auto,         "&Device", "&Auto",           "Ctrl+A", "Auto1"},
    {Command::VectorTest,   "&Test",   "&Vector Test",    "Ctrl+T", "VectorTest1"},
    {Command::IcTest,       "&Test",   "&IC Test",        "",       "ICTest1"},
    {Command::RamTest,      "&Test",   "&RAM Test",       "",       "RAMTest1"},
    {Command::ConfigOption, "&Config", "&Config option",  "",       "ConfigOption1"},
    {Command::HardwareTest, "&Config", "&Hardware test",  "",       "Hardwaretest1"},
    {Command::Contents,     "&Help",   "&Contents",       "",       "Contents1"},
    {Command::UsingHelp,    "&Help",   "&Using Help",     "",       "UsingHelp1"},
    {Command::About,        "&Help",   "&About",          "",       "About1"},
};

/// A tool button: its name, hint (tool tip), caption ("" for a button that shows
/// its hint instead) and command.
struct ToolButtonSpec {
    const char* Name;
    const char* Hint;
    const char* Caption;
    Command Cmd;
};

inline constexpr ToolButtonSpec ToolButtons[] = {
    {"SpeedButtonLoad",        "Load File",     "",           Command::Load},
    {"SpeedButtonSave",        "Save File",     "",           Command::Save},
    {"SpeedButtonSelect",      "Select Device", "Select",     Command::Select},
    {"SpeedButtonSaveProject", "Save Project",  "",           Command::SaveProject},
    {"SpeedButtonLoadProject", "Load Project",  "",           Command::LoadProject},
    {"SpeedButtonBlankCheck",  "Blank Check",   "Blank",      Command::BlankCheck},
    {"SpeedButtonProgram",     "Program",       "Prog..",     Command::Program},
    {"SpeedButtonRead",        "Read",          "Read",       Command::Read},
    {"SpeedButtonVerify",      "Verify",        "Verify",     Command::Verify},
    {"SpeedButtonSecurity",    "Security",      "Secu..",     Command::Security},
    {"SpeedButtonErase",       "Erase",         "Erase",      Command::Erase},
    {"SpeedButtonAuto",        "Auto",          "Auto",       Command::Auto},
    {"SpeedButtonOption",      "Option",        "Option",     Command::Option},
    {"SpeedButtonEdit",        "Buffer Edit",   "Edit",       Command::EditBuffer},
    {"SpeedButtonVectorTest",  "VectorTest",    "",           Command::VectorTest},
    {"SpeedButtonIcTest",      "IC Test",       "",           Command::IcTest},
    {"SpeedButtonRamTest",     "RAM Test",      "",           Command::RamTest},
};
// clang-format on

/// Which commands are enabled.
using CommandSet = std::bitset<CommandCount>;

struct DeviceCommands {
    CommandSet Enabled;
    /// The device cannot use the vector test: its window is closed.
    bool CloseVectorTest = false;
};

/// What the device enables: the device commands by the bits of `operationMask`
/// (Data Compare and Encryption in the menu only, as they have no button), Edit
/// UES for a PLD with a user signature, Vector Test for a PLD of at most 48
/// pins; the commands that do not depend on the device (Load, Save, Select, the
/// projects, the editors, the IC and RAM tests, the configuration, About, Exit);
/// never Hardware test and the two help items.
DeviceCommands EnabledDeviceCommands(int operationMask, const DeviceRecord& device);

/// The texts of the information panel.
struct InfoPanelTexts {
    std::string DeviceName;
    std::string File;
    std::string DeviceSize;
    std::string FreeDisk;
    std::string Adapter;
    std::string Pins;
    std::string GangSize;
    std::string Split;
    std::string EncMode;
    std::string BasePort;
    std::string CheckSum;
    std::string HwRev;
    std::string SwRev;
    std::string SerialNo;
    /// Label1Cap/Label1 .. Label4Cap/Label4.
    std::array<std::string, 4> Captions;
    std::array<std::string, 4> Values;
};

/// The panel for the current device, settings and programmer.
InfoPanelTexts MakeInfoPanelTexts();

/// `bytes` with thousands separators and " Byres" ("1,234,567 Byres").
std::string FormatFreeDisk(uint64_t bytes);

/// "Success : %d", "Failuer : %d", "Count : %d".
struct CounterTexts {
    std::string Success;
    std::string Failure;
    std::string Count;
};
CounterTexts MakeCounterTexts(int total, int success, int failure);

} // namespace velora
