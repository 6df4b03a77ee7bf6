// SPDX-License-Identifier: GPL-3.0-or-later
#include "shell/main_window_logic.h"

#include "buffer/buffer_state.h"
#include "core/config_options.h"
#include "device/device_tables.h"
#include "device/encryption_state.h"
#include "link/detect.h"
#include "support/program_fixture.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

namespace velora {
namespace {

using test::ProgramTest;

// Checks the logic behind the main window without opening one: the menu and button tables, which
// commands a device allows, and the texts of the information panel and the counters.
// EnabledDeviceCommands takes an operation mask and a device record and returns a flag for each
// command, which On looks up by the command's index. MakeInfoPanelTexts takes no arguments and
// reads the shared settings, device and detection result, so the panel tests set those up first.
bool On(const DeviceCommands& c, Command command)
{
    return c.Enabled[static_cast<size_t>(Index(command))];
}

TEST(MainWindowTables, EveryCommandHasOneMenuItemWithItsOwnNameAndShortcut)
{
    std::set<int> commands;
    std::set<std::string> names;
    std::set<std::string> shortcuts;
    for (const MenuItemSpec& item : MenuItems) {
        EXPECT_TRUE(commands.insert(Index(item.Cmd)).second) << item.Name;
        EXPECT_TRUE(names.insert(item.Name).second) << item.Name;
        // Items without a shortcut share the empty text, which would count as a duplicate.
        if (*item.Shortcut) {
            EXPECT_TRUE(shortcuts.insert(item.Shortcut).second) << item.Shortcut;
        }
    }
    // No index was entered twice, so as many entries as there are commands means that none lacks a
    // menu item.
    EXPECT_EQ(commands.size(), size_t(CommandCount));
    // The button names go into the set that already holds the menu names, so the two tables may
    // not share a name.
    for (const ToolButtonSpec& button : ToolButtons)
        EXPECT_TRUE(names.insert(button.Name).second) << button.Name;
}

class DeviceCommandsTest : public ProgramTest {
protected:
    DeviceCommandsTest() { ApplyDefaultDevice(); }
};

TEST_F(DeviceCommandsTest, AnEmptyMaskLeavesOnlyTheCommandsThatNeedNoDevice)
{
    const DeviceCommands c = EnabledDeviceCommands(0, Device);
    for (const Command device : {Command::BlankCheck, Command::Program, Command::Read, Command::Verify,
                                 Command::DataCompare, Command::Erase, Command::Security, Command::Encryption,
                                 Command::Option, Command::Auto, Command::EditUes, Command::VectorTest})
        EXPECT_FALSE(On(c, device)) << Index(device);
    for (const Command always : {Command::Select, Command::Load, Command::Save, Command::LoadProject,
                                 Command::SaveProject, Command::IcTest, Command::RamTest, Command::Exit})
        EXPECT_TRUE(On(c, always)) << Index(always);
    for (const Command never : {Command::HardwareTest, Command::Contents, Command::UsingHelp})
        EXPECT_FALSE(On(c, never)) << Index(never);
}

TEST_F(DeviceCommandsTest, EachMaskBitEnablesItsCommand)
{
    // clang-format off
    const std::pair<int, Command> bits[] = {
        {0x001, Command::BlankCheck}, {0x002, Command::Program},  {0x004, Command::Read},
        {0x008, Command::Verify},     {0x010, Command::DataCompare}, {0x020, Command::Erase},
        {0x040, Command::Security},   {0x080, Command::Encryption},  {0x100, Command::Option},
        {0x400, Command::Auto},
    };
    // clang-format on
    for (const auto& [bit, command] : bits) {
        const DeviceCommands c = EnabledDeviceCommands(bit, Device);
        // Each mask holds one bit, so the row's own command must be on and the other nine off; a
        // bit that switched on a second command would show here.
        for (const auto& [otherBit, other] : bits)
            EXPECT_EQ(On(c, other), other == command) << "mask " << bit << " command " << Index(other);
    }
    // The gap between Option at 0x100 and Auto at 0x400: this bit does not switch Auto on.
    EXPECT_FALSE(On(EnabledDeviceCommands(0x200, Device), Command::Auto));
}

TEST_F(DeviceCommandsTest, UserSignatureAndVectorTestFollowTheDevice)
{
    DeviceRecord d = Device;
    EXPECT_TRUE(EnabledDeviceCommands(0, d).CloseVectorTest);
    // An EPROM after a PLD with a user signature still holds its UesStart.
    d.UesStart = 0x800;
    EXPECT_FALSE(On(EnabledDeviceCommands(0, d), Command::EditUes));

    d.DeviceKind = KindPld;
    // The mask is still 0: this command depends on the device alone, here on its kind with the
    // same UesStart as before.
    EXPECT_TRUE(On(EnabledDeviceCommands(0, d), Command::EditUes));
    d.PackageIndex = 4; // DIP20
    ASSERT_EQ(PackageTable[d.PackageIndex].PinCount, 20);
    EXPECT_TRUE(On(EnabledDeviceCommands(0, d), Command::VectorTest));
    EXPECT_FALSE(EnabledDeviceCommands(0, d).CloseVectorTest);
    for (int p = 0; p < PackageTableRows; ++p)
        if (PackageTable[p].PinCount > 48) {
            d.PackageIndex = static_cast<uint8_t>(p);
            break;
        }
    // Were there no such package, the index would still be 4 with 20 pins, and the test would stop
    // here instead of checking the wrong one.
    ASSERT_GT(PackageTable[d.PackageIndex].PinCount, 48);
    EXPECT_FALSE(On(EnabledDeviceCommands(0, d), Command::VectorTest));
    EXPECT_TRUE(EnabledDeviceCommands(0, d).CloseVectorTest);
}

TEST_F(DeviceCommandsTest, InformationPanelOfAnEprom)
{
    // Has to come first: the hardware revision comes from the detection and reads XXXX after one
    // that fails, as the next test shows.
    ASSERT_EQ(DetectProgrammer(DetectQuiet), 1);
    Config.CheckSum = 0x12345678;
    const InfoPanelTexts t = MakeInfoPanelTexts();
    EXPECT_EQ(t.DeviceName, "AMD Am27128");
    EXPECT_EQ(t.DeviceSize, "4000h(16384)Bytes");
    EXPECT_EQ(t.Adapter, "None");
    EXPECT_EQ(t.Pins, "28");
    EXPECT_EQ(t.GangSize, "1");
    EXPECT_EQ(t.Split, "Byte  ");
    EXPECT_EQ(t.EncMode, "Off");
    EXPECT_EQ(t.BasePort, "Auto");
    EXPECT_EQ(t.CheckSum, "5678h");
    EXPECT_EQ(t.SwRev, "2.1t(Beta)");
    EXPECT_EQ(t.HwRev, "2.10");
    EXPECT_EQ(t.SerialNo, "VL0048");
    EXPECT_TRUE(t.FreeDisk.ends_with(" Byres"));
    EXPECT_EQ(t.Captions, (std::array<std::string, 4>{"Algorithm :", "Vccp :", "Vpp :", "Tpwp :"}));
    EXPECT_EQ(t.Values, (std::array<std::string, 4>{"Fast", "6.00V", "21.00V", "1Ms"}));
}

TEST_F(DeviceCommandsTest, InformationPanelFollowsTheSettings)
{
    Config.PortSelection = PortLpt2;
    Config.BasePort = 0x3BC;
    Config.Split = 6;
    // Stored as the number of sockets less one: 7 shows as 8, and the default shows as 1.
    Config.GangSize = 7;
    Encryption.EncMode = 1;
    Device.DeviceSize = 0;
    Device.AdapterCode = 3;
    InfoPanelTexts t = MakeInfoPanelTexts();
    EXPECT_EQ(t.BasePort, "3BCh");
    EXPECT_EQ(t.Split, "Word 3");
    EXPECT_EQ(t.GangSize, "8");
    EXPECT_EQ(t.EncMode, "On");
    EXPECT_EQ(t.DeviceSize, "Unknown");
    EXPECT_EQ(t.Adapter, AdapterTable[3]);
    // No programmer found: its identification reads as X.
    module.Unplugged = true;
    EXPECT_EQ(DetectProgrammer(DetectQuiet), -1);
    EXPECT_EQ(MakeInfoPanelTexts().HwRev, "XXXX");

    // A PLD leaves all four captions and values empty; the EPROM filled them in the test above.
    Device.DeviceKind = KindPld;
    t = MakeInfoPanelTexts();
    EXPECT_EQ(t.Captions, (std::array<std::string, 4>{}));
    EXPECT_EQ(t.Values, (std::array<std::string, 4>{}));
}

TEST(MainWindowTexts, FreeDiskAndCounters)
{
    EXPECT_EQ(FormatFreeDisk(0), "0 Byres");
    EXPECT_EQ(FormatFreeDisk(999), "999 Byres");
    EXPECT_EQ(FormatFreeDisk(1000), "1,000 Byres");
    EXPECT_EQ(FormatFreeDisk(1234567), "1,234,567 Byres");
    EXPECT_EQ(FormatFreeDisk(123456789012ull), "123,456,789,012 Byres");
    // Total, successes and failures, in that order; three different numbers reveal a swap.
    const CounterTexts c = MakeCounterTexts(5, 3, 2);
    EXPECT_EQ(c.Success, "Success : 3");
    EXPECT_EQ(c.Failure, "Failuer : 2");
    EXPECT_EQ(c.Count, "Count : 5");
}

} // namespace
} // namespace velora
