// SPDX-License-Identifier: GPL-3.0-or-later
//
// Fixture of the serial-row PLD tests: a clean program state on the simulated
// module, the buffers, a library of the device's image, the device selected and a
// chip model of it in the socket. Operations run through the operation driver.
#pragma once

#include "sim/logic/pld_chips.h"
#include "sim/logic/pld_family.h"
#include "support/program_fixture.h"
#include "support/temp_library.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace velora::test {

struct GalDevice {
    const char* Name;
    int Algorithm;
    const char* ImageClass;
    int Package;         // 4 DIP20, 6 DIP24, 12 DIP28, 28 PLCC44
    uint32_t DeviceSize; // fuses
    uint32_t ProductTermSize;
    int Variant = 0;
    int SubVariant = 0;
    int Vcc = 50; // read and verify Vcc, 0.1 V
    const char* Manufacturer = "LATTICE";
};

/// The demo-library rows of the members, shared by the tests.
const GalDevice& DeviceOf(int algorithm);

class GalTest : public ProgramTest {
protected:
    GalTest();
    ~GalTest() override;

    /// Writes a library with the device's image and `sections` and selects the
    /// device.
    void Select(const GalDevice& device);
    /// Selects the device and puts `chip` in the socket; returns the chip.
    template <class Chip>
    Chip* Use(const GalDevice& device, std::unique_ptr<Chip> chip)
    {
        Select(device);
        return static_cast<Chip*>(module.Socket().InsertCentred(std::move(chip)));
    }

    /// Runs an operation through the driver.
    int Operation(int operation);

    /// Fuses 0 .. count - 1 of the map from a seeded generator.
    void RandomFuses(uint32_t seed, uint32_t count);
    std::vector<uint8_t> Fuses(uint32_t first, uint32_t count) const;
    /// Fuse-map bytes covering fuses 0 .. count - 1 (and the rest of their byte)
    /// set to `value`.
    void FillFuses(uint32_t count, uint8_t value);

    bool LogHas(const std::string& line) const;

    /// Lets the window's events through at every progress report from now on;
    /// `click` says at which one the user clicks Stop (once).
    void ClickStopWhen(std::function<bool()> click);
    /// Clicks Stop at the `n`-th progress report from now (1: the next one).
    void ClickStopAtReport(int n);
    /// Whether the log holds the driver's stop line.
    bool StopLogged() const;

    /// Programs the map in the buffer (fuses 0 .. count - 1) through the
    /// driver, expects the verify after it, reads the chip back into a cleared
    /// buffer and expects the same fuses, written out as the same JEDEC map.
    void ExpectProgramReadRoundTrip(uint32_t count);

    TempLibrary library;
    /// Family data sections the next Select writes into the library.
    std::vector<std::pair<int, std::vector<uint8_t>>> sections;
};

/// Whether every switch of every socket pin is open.
bool RailsOff(const sim::SimModule& module);

/// The socket pins on which a high-voltage episode (a level above the
/// socket's high-voltage mark) began at `ns` or later, as " 1 43" ("" when
/// none); the module's recorder must be recording pulses.
std::string HighVoltageSince(const sim::SimModule& module, uint64_t ns);

/// The driver's failure line for a fuse.
std::string FailAddressLine(uint32_t fuse);
/// The driver's line for a PLD pass the user stopped at a fuse.
std::string StopLine(uint32_t fuse);

/// The last of a word's fuses that is not `none`: the one a program step names
/// when the word does not take (the last it assembled).
template <class Fuses>
uint32_t LastFuseOf(const Fuses& fuses, uint32_t none)
{
    uint32_t last = none;
    for (const uint32_t f : fuses)
        if (f != none)
            last = f;
    return last;
}

/// The download number the tests give a PLD image class (as the demo library).
int ImageNumberOf(const char* imageClass);

/// A JEDEC file without its C field: the checksum covers the buffer's bytes, and
/// a read of a member whose UES row runs past the map stores those fuses in the
/// map's last byte too.
std::string JedecFuseText(const std::string& path);

} // namespace velora::test
