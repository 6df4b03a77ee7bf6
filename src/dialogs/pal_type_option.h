// SPDX-License-Identifier: GPL-3.0-or-later
//
// TOptRal, the PAL-type option dialog of the 16V8- and 20V8-type PLDs: which of 22
// PAL types the chip shall emulate. The choice and the type lists are the device's
// (device/pal_type_state.h); the logic of the dialog lives here, and the window
// (opt_ral_form) only shows it.
#pragma once

#include "device/pal_type_state.h"

#include <span>

namespace velora {

/// What the dialog shows when it opens.
struct OptRalView {
    bool SleepModeVisible;
    int ListHeight;                     // 108 with the group shown, 162 without
    std::span<const char* const> Names; // the list chosen by OptRalList20V8
    int Selected;                       // PalEmulationMode, -1 when outside the list
};
OptRalView OptRalOpen();

/// OK (TOptRal::BitBtnOkClick): takes the list entry `selected` as the PAL type
/// and its sizes as the device's. With no entry selected (-1, or an index outside
/// the list) nothing changes.
void OptRalAccept(int selected);

} // namespace velora
