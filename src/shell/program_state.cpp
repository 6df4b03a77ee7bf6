// SPDX-License-Identifier: GPL-3.0-or-later
#include "shell/program_state.h"

#include "algorithms/logic/gal_common.h"
#include "algorithms/mcu/mcu51_families.h"
#include "algorithms/memory/eprom_pulse.h"
#include "algorithms/memory/flash_command.h"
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

void ResetProgramState()
{
    Config = ConfigOptions{};
    Device = DeviceRecord{};
    CloseLibrary();
    Library = LibraryState{};
    Link = LinkState{};
    Log = LogState{};
    BuildAlgorithmTable(RegisteredFamilies());
    Buffer = BufferState{};
    Step = StepState{};
    Driver = DriverState{};
    Shell = ShellState{};
    EpromPulse = EpromPulseState{};
    FlashCommand = FlashCommandState{};
    FillCopy = FillCopyState{};
    LogicFamilies = LogicFamilyState{};
    PalTypeOption = PalTypeOptionState{};
    Encryption = EncryptionState{};
    Mcu51 = Mcu51State{};
    ChipTest = ChipTestState{};
}

} // namespace velora
