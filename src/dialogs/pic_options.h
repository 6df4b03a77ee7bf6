// SPDX-License-Identifier: GPL-3.0-or-later
//
// The logic of TOptPic1, the PIC configuration dialog (algorithms 110-115), kept
// outside the widgets so that it runs and is tested without a display: the
// customer ID held in the four ID words, one box per configuration field of the
// device's PicConfigTable record, every change written back into the buffer at
// once, and the Read and Program buttons, which run the routines the record
// names. The window is opt_pic_form.h; what each control shows, and the log
// lines, come from algorithms/mcu/pic_config_view.h, which the log of the
// configuration after a read shares.
//
// The dialog works on the buffer window as the Option entry leaves it: for the
// 16-bit core that is page 1, which holds its configuration word.
#pragma once

#include "algorithms/mcu/pic_config_view.h"

#include <array>
#include <string>

namespace velora {

/// The form object's fields besides its controls.
struct OptPicFields {
    /// Window word of the configuration word.
    int32_t PicConfigIndex = 0;
    /// Window word of ID word 0; 0 for a device without ID words.
    int32_t PicIdIndex = 0;
    /// The value texts of each field, from the device's record (empty: no field).
    std::array<PicChoiceList, PicFieldCount> Texts{};
    /// Whether the device has a configuration record; without one the dialog
    /// shows every control disabled and changes nothing.
    bool HasRecord = false;
};

/// The constructor: the fields by AlgorithmNumber and SubVariant, the
/// configuration globals loaded from the buffer and decoded.
OptPicFields OptPicOpen();

/// ShowPicOptions: what the controls show from PicCustomerId and
/// PicChoiceValues.
PicConfigView ShowPicOptions(const OptPicFields& fields);

/// What the controls hold when one of them is left.
struct OptPicInput {
    std::string CustomerId;
    /// The selected item of each box, by PicField (-1 none).
    std::array<int, PicFieldCount> Selected{};
};

/// TOptPic1::Change: at most two characters of the customer ID (when the device
/// has ID words; a shorter text pads with zero bytes) and the selection of every
/// enabled box (none keeps the value) into the configuration globals, then the
/// configuration word (every bit that is no choice bit 0) and the ID words into
/// the buffer.
void Change(const OptPicFields& fields, const OptPicInput& input);

/// ButtonReadClick: the record's ReadConfig, the globals decoded, and "Configuration
/// Fuse Read ok!" in the log. A read that fails (a stuck shift engine, a lost
/// module, a page that cannot be brought in) logs "Configuration Fuse Read error!"
/// and leaves the globals and the dialog's buffer words as they were. The window
/// then shows ShowPicOptions.
void OptPicRead(const OptPicFields& fields);

/// ButtonProgramClick: the encoding of Change (globals to buffer), the record's
/// ProgramConfig, and "Configuration Fuse Program ok!" or "Configuration Fuse
/// Program error!".
void OptPicProgram(const OptPicFields& fields);

/// PrintPicOptions: decode, and one log line per enabled control with the text
/// it shows.
void PrintPicOptions(const OptPicFields& fields);

} // namespace velora
