// SPDX-License-Identifier: GPL-3.0-or-later
//
// Every device of the demo library is accepted as it stands; with one level, its
// size, its width, its algorithm, its kind byte or its package damaged it is
// refused, with the reason in the log and the record of the device before it
// left as it was, so that nothing of the damaged entry reaches the socket.
#include "device/device_limits.h"

#include "core/config_options.h"
#include "core/log.h"
#include "device/device_record.h"
#include "device/library.h"
#include "shell/program_state.h"
#include "support/fake_window.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace velora {
namespace {

std::vector<DeviceListEntry> DemoDevices()
{
    Config.LibraryPath = VELORA_DEMO_LIBRARY_DIR;
    std::vector<DeviceListEntry> entries;
    for (int kind : {KindEprom, KindPld, KindMicro, KindProm})
        AppendDeviceList(kind, entries, 10000);
    CloseLibrary();
    return entries;
}

std::string NameOf(const DeviceListEntry& e)
{
    return reinterpret_cast<const char*>(&e[e[EntryNameOffset]]);
}

void Put(DeviceListEntry& e, int offset, int size, uint32_t value)
{
    for (int i = size - 1; i >= 0; --i, value >>= 8)
        e[static_cast<size_t>(EntryParamsOffset + offset + i)] = static_cast<uint8_t>(value);
}

bool IsPld(const DeviceListEntry& e)
{
    return e[EntryKindOffset] == KindPld;
}

struct Damage {
    const char* name;
    bool pld;    // applies to PLD entries
    bool others; // applies to the other kinds
    std::function<void(DeviceListEntry&)> apply;
    const char* reason;
};

std::vector<Damage> Damages()
{
    return {
        {"ReadVcc20.5V", true, true, [](auto& e) { Put(e, ParamReadVcc, 1, 205); }, "read Vcc of 20.50V"},
        {"VerifyVcc1None", true, true, [](auto& e) { Put(e, ParamVerifyVcc1, 1, 0); }, "first verify Vcc of 0.00V"},
        {"VerifyVcc2At8V", true, true, [](auto& e) { Put(e, ParamVerifyVcc2, 1, 80); }, "second verify Vcc of 8.00V"},
        {"Vccp20.5V", false, true, [](auto& e) { Put(e, ParamVccp, 2, 2050); }, "programming Vcc of 20.50V"},
        {"Vpp30V", false, true, [](auto& e) { Put(e, ParamVpp, 2, 3000); }, "programming voltage of 30.00V"},
        {"Vpp1V", false, true, [](auto& e) { Put(e, ParamVpp, 2, 100); }, "programming voltage of 1.00V"},
        {"SizeFF004000h", false, true, [](auto& e) { Put(e, ParamDeviceSize, 4, 0xFF004000); },
         "FF004000h units is more"},
        {"SizeNone", false, true, [](auto& e) { Put(e, ParamDeviceSize, 4, 0); }, "device size is 0"},
        {"FusesFF004000h", true, false, [](auto& e) { Put(e, ParamPldDeviceSize, 4, 0xFF004000); }, "4278206464 fuses"},
        {"WordWidth0", false, true, [](auto& e) { Put(e, ParamWordWidth, 1, 0); }, "word width of 0 bits"},
        {"WordWidth32", false, true, [](auto& e) { Put(e, ParamWordWidth, 1, 32); }, "word width of 32 bits"},
        {"AlgorithmOfAnotherKind", true, true, [](auto& e) { Put(e, ParamAlgorithmNumber, 2, IsPld(e) ? 0 : 219); },
         "does not serve"},
        // The fields then read as those of the other kind; the first check that
        // meets one it cannot take refuses the entry.
        {"KindByte", true, true, [](auto& e) { e[EntryKindOffset] = IsPld(e) ? KindEprom : KindPld; }, ""},
        {"SixtyEightPinsWithoutAdapter", true, true,
         [](auto& e) {
             Put(e, IsPld(e) ? ParamPldPackageIndex : ParamPackageIndex, 1, 33);
             Put(e, ParamAdapterCode, 1, 0);
         },
         "more than the socket"},
        // Row 62 (a 28-pin PLCC) gives pin 15 both to ground and to the
        // programming voltage: switched on, the Vpp rail would meet ground.
        {"VppOnAGroundPin", true, true,
         [](auto& e) {
             Put(e, IsPld(e) ? ParamPldPackageIndex : ParamPackageIndex, 1, 62);
             Put(e, ParamAdapterCode, 1, 0);
         },
         "programming voltage on its supply pin 15"},
        {"PackageWithoutPins", true, true,
         [](auto& e) {
             Put(e, IsPld(e) ? ParamPldPackageIndex : ParamPackageIndex, 1, 66);
             Put(e, ParamAdapterCode, 1, 0);
         },
         "has no pins"},
    };
}

class DeviceLimitsTest : public ::testing::Test {
protected:
    DeviceLimitsTest() { ResetProgramState(); }
    ~DeviceLimitsTest() override { ResetProgramState(); }
    test::FakeWindow window;
};

TEST_F(DeviceLimitsTest, EveryDemoDeviceIsAccepted)
{
    const std::vector<DeviceListEntry> devices = DemoDevices();
    ASSERT_GE(devices.size(), 20u);
    for (const DeviceListEntry& e : devices) {
        EXPECT_EQ(CheckDeviceEntryValues(e), "") << NameOf(e);
        EXPECT_TRUE(ApplyDeviceRecord(e)) << NameOf(e) << ": " << window.lines.back();
    }
    EXPECT_EQ(CheckDeviceEntryValues(DefaultDeviceEntry()), "");
}

TEST_F(DeviceLimitsTest, EveryDemoDeviceWithOneValueDamagedIsRefusedWithItsReason)
{
    const std::vector<DeviceListEntry> devices = DemoDevices();
    ASSERT_FALSE(devices.empty());
    for (const DeviceListEntry& sound : devices) {
        for (const Damage& damage : Damages()) {
            if (!(IsPld(sound) ? damage.pld : damage.others))
                continue;
            SCOPED_TRACE(NameOf(sound) + " " + damage.name);
            ASSERT_TRUE(ApplyDefaultDevice());
            const DeviceRecord before = Device;
            DeviceListEntry entry = sound;
            damage.apply(entry);
            Log = LogState{};
            window.lines.clear();

            EXPECT_FALSE(ApplyDeviceRecord(entry));
            ASSERT_EQ(window.lines.size(), 1u);
            EXPECT_EQ(window.lines[0].rfind("Device entry refused: ", 0), 0u) << window.lines[0];
            EXPECT_NE(window.lines[0].find(damage.reason), std::string::npos) << window.lines[0];
            // The device before stays, levels and all.
            EXPECT_EQ(Device.DeviceEntry, before.DeviceEntry);
            EXPECT_EQ(Device.ReadVcc, before.ReadVcc);
            EXPECT_EQ(Device.Vpp, before.Vpp);
            EXPECT_EQ(Device.DeviceSize, before.DeviceSize);
        }
    }
}

// The ends of every range are levels some device takes.
TEST_F(DeviceLimitsTest, TheEndsOfTheRangesAreAccepted)
{
    for (const LevelLimit& limit : LevelLimits) {
        for (int value : {limit.Lowest, limit.Highest}) {
            DeviceListEntry e = DefaultDeviceEntry();
            Put(e, limit.Offset, limit.Size, static_cast<uint32_t>(value));
            EXPECT_EQ(CheckDeviceEntryValues(e), "") << limit.Name << " " << value;
        }
    }
    DeviceListEntry e = DefaultDeviceEntry();
    Put(e, ParamVpp, 2, 0); // no programming voltage at all
    Put(e, ParamDeviceSize, 4, LargestDevice[KindEprom]);
    EXPECT_EQ(CheckDeviceEntryValues(e), "");
    Put(e, ParamWordWidth, 1, 16);
    EXPECT_NE(CheckDeviceEntryValues(e), ""); // twice the bytes
    Put(e, ParamDeviceSize, 4, LargestDevice[KindEprom] / 2);
    EXPECT_EQ(CheckDeviceEntryValues(e), "");
    // A package larger than the socket is fine on an adapter.
    Put(e, ParamPackageIndex, 1, 33);
    Put(e, ParamAdapterCode, 1, 1);
    EXPECT_EQ(CheckDeviceEntryValues(e), "");
}

} // namespace
} // namespace velora
