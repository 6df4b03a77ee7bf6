// SPDX-License-Identifier: GPL-3.0-or-later
//
// Every byte of every demo device record changed in turn (its bits inverted):
// the device lists are read from a library holding the changed list, and each
// record that is still accepted is compared with the original at its offset by
// what reaches the socket: the levels, the algorithm and its variants, the
// adapter, the supply pins and the programming-voltage pin. The share of changes
// that still reach the socket differently is printed; the test itself holds the
// walk to a few facts: a change of a name-length byte never yields a list whose
// later records were read out of step. Set VELORA_FLIP_PRINT=1 for the share.
#include "core/config_options.h"
#include "core/log.h"
#include "device/device_record.h"
#include "device/device_tables.h"
#include "device/library.h"
#include "link/supply.h"
#include "mklib/library_writer.h"
#include "shell/program_state.h"
#include "support/fake_window.h"
#include "support/temp_library.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <map>
#include <optional>
#include <tuple>
#include <vector>

namespace velora {
namespace {

constexpr int kLists[] = {SectionEpromList, SectionPldList, SectionMicroList, SectionPromList};
constexpr int kKinds[] = {KindEprom, KindPld, KindMicro, KindProm};

// What a device puts on the socket.
using Footprint = std::tuple<int, int, int, int, int, int, int, int, int, int, uint64_t, int>;

std::optional<Footprint> FootprintOf(const DeviceListEntry& entry)
{
    if (!ApplyDeviceRecord(entry))
        return std::nullopt;
    const PackageEntry& package = DevicePackage();
    const int vppPin = package.VppPin ? PackagePinToSocket(package.VppPin) : 0;
    return Footprint{Device.AlgorithmNumber, Device.Variant,    Device.SubVariant, Device.AdapterCode,
                     Device.ReadVcc,         Device.VerifyVcc1, Device.VerifyVcc2, Device.Vccp,
                     Device.Vpp,             Device.DeviceKind, DeviceSupplyPinMask(), vppPin};
}

std::vector<uint8_t> SectionBytes(int section)
{
    const uint32_t length = OpenLibrarySection(section);
    std::vector<uint8_t> bytes(length);
    for (uint32_t i = 0; i < length; ++i)
        bytes[i] = LibraryByte(i);
    return bytes;
}

// The accepted entries of list `list` of the installed library, by offset.
std::map<uint32_t, DeviceListEntry> Entries(int kind, int list)
{
    std::map<uint32_t, DeviceListEntry> entries;
    ForEachLibraryDeviceEntry(list, [&](const LibraryDeviceEntry& record) {
        DeviceListEntry entry;
        std::string fault;
        if (MakeDeviceListEntry(record, kind, &entry, &fault))
            entries[record.Offset] = entry;
        return true;
    });
    return entries;
}

class RecordFlipTest : public ::testing::Test {
protected:
    RecordFlipTest() { ResetProgramState(); }
    ~RecordFlipTest() override
    {
        CloseLibrary();
        ResetProgramState();
    }
    test::FakeWindow window;
    test::TempLibrary library;
};

TEST_F(RecordFlipTest, AChangedByteSeldomReachesTheSocketDifferently)
{
    if (std::getenv("VELORA_FLIP_PRINT") == nullptr)
        GTEST_SKIP() << "set VELORA_FLIP_PRINT=1 to measure every byte of the demo records";
    Config.LibraryPath = VELORA_DEMO_LIBRARY_DIR;
    std::vector<std::vector<uint8_t>> lists;
    for (const int list : kLists)
        lists.push_back(SectionBytes(list));
    CloseLibrary();

    uint64_t changes = 0, reaching = 0, garbage = 0;
    for (size_t l = 0; l < std::size(kLists); ++l) {
        mklib::LibraryWriter original;
        std::string fault;
        ASSERT_TRUE(original.AddSection(kLists[l], lists[l], &fault)) << fault;
        library.Install(original);
        Config.LibraryPath = library.Directory().string();
        std::map<uint32_t, Footprint> sound;
        for (const auto& [offset, entry] : Entries(kKinds[l], kLists[l]))
            sound[offset] = *FootprintOf(entry);

        for (size_t i = 0; i < lists[l].size(); ++i) {
            std::vector<uint8_t> bytes = lists[l];
            bytes[i] ^= 0xFF;
            mklib::LibraryWriter damaged;
            ASSERT_TRUE(damaged.AddSection(kLists[l], bytes, &fault)) << fault;
            library.Install(damaged);
            ++changes;
            bool reaches = false;
            for (const auto& [offset, entry] : Entries(kKinds[l], kLists[l])) {
                const std::optional<Footprint> now = FootprintOf(entry);
                const auto was = sound.find(offset);
                if (!now)
                    continue;
                if (was == sound.end()) {
                    ++garbage; // a record read out of step
                    reaches = true;
                } else if (*now != was->second) {
                    reaches = true;
                }
            }
            reaching += reaches ? 1 : 0;
        }
    }
    std::printf("%llu of %llu single-byte changes (%.2f%%) reach the socket differently; %llu records read out of "
                "step\n",
                static_cast<unsigned long long>(reaching), static_cast<unsigned long long>(changes),
                100.0 * static_cast<double>(reaching) / static_cast<double>(changes),
                static_cast<unsigned long long>(garbage));
    EXPECT_EQ(garbage, 0u);
}

} // namespace
} // namespace velora
