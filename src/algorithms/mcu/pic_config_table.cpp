// SPDX-License-Identifier: GPL-3.0-or-later
#include "algorithms/mcu/pic_config_table.h"

#include "algorithms/mcu/pic_parallel.h"
#include "algorithms/mcu/pic_serial.h"
#include "core/log.h"

namespace velora {

namespace {

// clang-format off
constexpr PicConfigRoutines kPic14EpromRoutines    = {Pic14EpromReadConfig,    Pic14EpromProgramConfig};
constexpr PicConfigRoutines kPic14FlashRoutines    = {Pic14FlashReadConfig,    Pic14FlashProgramConfig};
constexpr PicConfigRoutines kPic12KeepLastRoutines = {Pic12KeepLastReadConfig, Pic12KeepLastProgramConfig};
constexpr PicConfigRoutines kPic14KeepLastRoutines = {Pic14KeepLastReadConfig, Pic14KeepLastProgramConfig};
constexpr PicConfigRoutines kPic12ParallelRoutines = {Pic12ParallelReadConfig, Pic12ParallelProgramConfig};
constexpr PicConfigRoutines kPic16CoreRoutines     = {Pic16CoreReadConfig,     Pic16CoreProgramConfig};
// clang-format on

} // namespace

// The caller gets a pointer into the constant table, so there is nothing to free and it stays
// valid for the whole run.
const PicConfigRecord* PicConfigRecordFor(int subVariant)
{
    // Both bounds are tested before the cast, because a negative number would become a huge array
    // index. SubVariant 15 gives the last row, while 16 and -1 fall through to the log line.
    if (subVariant >= 0 && subVariant < PicConfigRecordCount)
        return &PicConfigTable[static_cast<size_t>(subVariant)];
    LogMessage(" No PIC configuration record for SubVariant %d.", subVariant);
    return nullptr;
}

const PicConfigRoutines* PicConfigRoutinesOf(PicModuleId module)
{
    // The cases cover every PicModuleId, and without a default label a compiler can warn when a
    // new ID has no case here.
    switch (module) {
    case PicModuleId::Pic14Eprom: return &kPic14EpromRoutines;
    case PicModuleId::Pic14Flash: return &kPic14FlashRoutines;
    case PicModuleId::Pic12KeepLast: return &kPic12KeepLastRoutines;
    case PicModuleId::Pic14KeepLast: return &kPic14KeepLastRoutines;
    case PicModuleId::Pic12Parallel: return &kPic12ParallelRoutines;
    case PicModuleId::Pic16Core: return &kPic16CoreRoutines;
    }
    // Reached only for a value that matches no case, so a caller must test the pointer before
    // calling through it.
    return nullptr;
}

} // namespace velora
