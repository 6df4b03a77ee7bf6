// SPDX-License-Identifier: GPL-3.0-or-later
#include "shell/program_state.h"

#include "algorithms/registry.h"
#include "buffer/buffer_state.h"
#include "buffer/step_state.h"
#include "chiptest/chiptest_state.h"
#include "core/config_options.h"
#include "core/log.h"
#include "device/device_record.h"
#include "device/encryption_state.h"
#include "device/library.h"
#include "device/pal_type_state.h"
#include "dialogs/fill_copy.h"
#include "link/link_state.h"
#include "shell/algorithm_table.h"
#include "shell/operation_driver.h"
#include "shell/startup.h"

namespace velora {

// Puts the shared state objects back to their default-constructed values, rebuilds the algorithm
// table from the registered families, and then lets each family that has a reset hook clear its
// own state. The hooks run last, so they find the shared state already at its defaults.
void ResetProgramState()
{
    Config = ConfigOptions{};
    Device = DeviceRecord{};
    // Runs before Library is overwritten, while the state of a library that may be open is still
    // there.
    CloseLibrary();
    Library = LibraryState{};
    Link = LinkState{};
    Log = LogState{};
    BuildAlgorithmTable(RegisteredFamilies());
    Buffer = BufferState{};
    Step = StepState{};
    Driver = DriverState{};
    Shell = ShellState{};
    FillCopy = FillCopyState{};
    PalTypeOption = PalTypeOptionState{};
    Encryption = EncryptionState{};
    ChipTest = ChipTestState{};
    for (const FamilyModule* family : RegisteredFamilies())
        if (family && family->ResetState)
            family->ResetState();
}

} // namespace velora
