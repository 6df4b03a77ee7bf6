// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/port_io.h"

#include "platform/kernel_parports.h"
#include "platform/port_ppdev.h"
#include "support/temp_dir.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <set>
#include <unistd.h>

namespace velora {
namespace {

// Checks how a port backend is chosen, what a refused direct access tells the user, which parallel
// ports are read from a kernel directory tree, and what port accesses do with no backend
// installed. The directory tests build a small tree of base-addr files and pass its root to the
// code under test, so the host's own ports play no part. The backend choice and the installed port
// are process-wide state, so the tests that depend on them set them first.
TEST(PortBackendChoice, CommandLineThenEnvironmentThenSimulated)
{
    ::unsetenv("VELORA_PORT");
    EXPECT_EQ(ChoosePortBackend(""), PortBackend::Simulated);
    EXPECT_EQ(ChoosePortBackend("ppdev"), PortBackend::Ppdev);
    ::setenv("VELORA_PORT", "direct", 1);
    EXPECT_EQ(ChoosePortBackend(""), PortBackend::Direct);
    EXPECT_EQ(ChoosePortBackend("sim"), PortBackend::Simulated);
    ::setenv("VELORA_PORT", "lpt9", 1);
    // An unknown name in the environment falls back to the simulated port instead of failing.
    EXPECT_EQ(ChoosePortBackend(""), PortBackend::Simulated);
    ::unsetenv("VELORA_PORT");
    PortBackend b;
    // Names are matched case-sensitively.
    EXPECT_FALSE(ParsePortBackend("PPDEV", b));
}

TEST(DirectPort, ARefusalSaysWhatTheSystemSaid)
{
    struct Case {
        int error;
        const char* says;
        bool capability; // whether CAP_SYS_RAWIO would help
    };
    const Case cases[] = {
        {EPERM, "not permitted", true},
        {ENOSYS, "not available on this system", false},
        {EINVAL, "not available on this system", false},
    };
    for (const Case& c : cases) {
        const std::string text = DirectPortRefusal(c.error);
        EXPECT_NE(text.find(c.says), std::string::npos) << text;
        EXPECT_NE(text.find(std::strerror(c.error)), std::string::npos) << text;
        // Comparing the two booleans checks both directions: EPERM must mention the capability,
        // and the other two errors must not.
        EXPECT_EQ(text.find("CAP_SYS_RAWIO") != std::string::npos, c.capability) << text;
        EXPECT_NE(text.find("--port=ppdev"), std::string::npos) << text;
    }
}

TEST(KernelParports, ReadsBaseAddressesAndSkipsBrokenEntries)
{
    // The process id keeps test runs in parallel processes out of each other's tree.
    const auto root = std::filesystem::temp_directory_path() / ("velora-parport-" + std::to_string(getpid()));
    std::filesystem::remove_all(root);
    auto make = [&](const std::string& name, const std::string& content) {
        std::filesystem::create_directories(root / name);
        std::ofstream(root / name / "base-addr") << content;
    };
    // The first number is the base in decimal: 632 is 278h. The second does not show up in the
    // results checked here.
    make("parport1", "632\t1656\n");
    make("parport0", "888\t1912\n");
    make("parport2", "garbage\n");
    make("parportX", "888\n");
    make("default", "888\n");
    // A number, but far above FFFFh, the highest 16-bit port address.
    make("parport3", "99999999\n");

    const auto ports = ListKernelParports(root.string());
    // Stops here on a wrong count, since the indexing below would run past the end. Port 0 comes
    // first although parport1 was created before it.
    ASSERT_EQ(ports.size(), 2u);
    EXPECT_EQ(ports[0].index, 0);
    EXPECT_EQ(ports[0].baseAddress, 0x378);
    EXPECT_EQ(ports[1].index, 1);
    EXPECT_EQ(ports[1].baseAddress, 0x278);
    EXPECT_TRUE(ListKernelParports((root / "missing").string()).empty());
    std::filesystem::remove_all(root);
}

// Direct access is allowed for the three registers of a parallel port's base
// only: a configured base that is none (37Ah) is refused whole, and no address
// is rounded to a base.
TEST(KernelParports, DirectAccessCoversExactlyTheRegistersOfAPortsBase)
{
    const auto root = std::filesystem::temp_directory_path() / ("velora-bases-" + std::to_string(getpid()));
    std::filesystem::remove_all(root);
    std::filesystem::create_directories(root / "parport0");
    std::ofstream(root / "parport0" / "base-addr") << "53248\t53256\n"; // a PCI card at D000h
    const std::set<int> bases = ParallelPortBases(root.string());
    std::filesystem::remove_all(root);
    // Only D000h (53248) comes from the tree; the other three are there without being listed.
    EXPECT_EQ(bases, (std::set<int>{0x278, 0x378, 0x3BC, 0xD000}));

    struct Case {
        int base;
        int port;
        bool allowed;
    };
    // With base 378h, 37Ah is the last register allowed and 37Bh is one too far. Base 3BCh does
    // not open 378h, although 378h is in the set itself.
    for (const Case& c :
         {Case{0x378, 0x378, true}, Case{0x378, 0x379, true}, Case{0x378, 0x37A, true}, Case{0x378, 0x37B, false},
          Case{0x378, 0x377, false}, Case{0x37A, 0x37A, false}, Case{0x37A, 0x37B, false}, Case{0x37A, 0x37C, false},
          Case{0xD000, 0xD002, true}, Case{0x3BC, 0x378, false}, Case{0x400, 0x401, false}})
        EXPECT_EQ(DirectPortAllowed(bases, c.base, c.port), c.allowed) << std::hex << c.base << " " << c.port;
}

TEST(PortIo, WithoutABackendReadsTheIdlePattern)
{
    InstallPort(nullptr);
    PortOut(0x378, 0x40);
    EXPECT_EQ(PortIn(0x379), 0x7F);
}

TEST(PortIo, PpdevFailsWithAMessageWhenTheKernelListsNoPort)
{
    const test::TempDir proc;
    std::string error;
    EXPECT_EQ(OpenPpdevPort(error, KernelPpdevSystem(), proc.Path().string()), nullptr);
    EXPECT_NE(error.find(proc.Path().string() + " lists none"), std::string::npos) << error;
    EXPECT_NE(error.find("modprobe parport_pc ppdev"), std::string::npos) << error;
}

} // namespace
} // namespace velora
