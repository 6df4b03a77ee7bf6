// SPDX-License-Identifier: GPL-3.0-or-later
#include "sim/logic/silicon_id_epld_family.h"

#include "device/device_record.h"
#include "sim/logic/silicon_id_epld_chips.h"

namespace velora::sim {

namespace {

// Bundles four image classes and a chip maker into one simulator family: the table pairs each
// class name with its factory, and MakeChip turns a device record into a blank chip by its
// algorithm number.
constexpr ImageClass kImageClasses[] = {
    {kEeEpld2Class, CreateEeEpld2Image},
    {kEeEpld4Class, CreateEeEpld4Image},
    {kEeEpld6Class, CreateEeEpld6Image},
    {kEpld96Class, CreateEpld96Image},
};

// The algorithms of the family's modules: AlteraEeEpld2, AlteraEeEpld4,
// AlteraEeEpld6 and Altera96Epld.
constexpr int kAlgorithms[] = {232, 233, 234, 290};

std::unique_ptr<SimChip> MakeChip(const DeviceRecord& device)
{
    for (const int algorithm : kAlgorithms)
        if (device.AlgorithmNumber == algorithm)
            return MakeSiliconIdEpld(algorithm);
    // Null means the device's algorithm is none of those in kAlgorithms.
    return nullptr;
}

} // namespace

constexpr SimFamily SiliconIdEpldFamily = {"EE EPLDs with a silicon ID row", kImageClasses, MakeChip};

} // namespace velora::sim
