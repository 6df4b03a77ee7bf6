// SPDX-License-Identifier: GPL-3.0-or-later
//
// What the PIC configuration dialog (TOptPic1) shows, without the dialog: where a
// device keeps its configuration in the buffer, the load of the configuration
// globals from there and their store back, the state of each of the dialog's
// controls, and the log lines the dialog writes for them. The dialog's logic
// (dialogs/pic_options.h) is built on it, and so is LogPicConfiguration, the log
// of the configuration after a PIC read, which thus opens no window of its own.
//
// The 16-bit core keeps its configuration word in buffer page 1: whoever loads
// or stores it brings that page into the window first (PicConfigOption around
// the dialog, LogPicConfiguration around its lines) and gives up when the page
// cannot be brought in.
#pragma once

#include "algorithms/mcu/pic_common.h"
#include "algorithms/mcu/pic_config_table.h"

#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace velora {

/// Where an algorithm's configuration lies in the buffer.
struct PicConfigPlace {
    /// The page the window holds while the words are used: 0, or 10000h (113).
    uint32_t PageAddress;
    /// Window word of the configuration word: FFFh (110, 114), 7E00h of page 1
    /// (113), 2007h (111, 112, 115).
    int32_t PicConfigIndex;
    /// Window word of ID word 0: DeviceSize (110, 114, where the 12-bit cores
    /// keep their ID words), 2000h (111, 112, 115); 0 for none (113).
    int32_t PicIdIndex;
};
PicConfigPlace PicConfigPlaceOf(int algorithm);

/// The dialog's constructor: PicIdWords from the ID words (when there are any)
/// and PicConfigWord from the configuration word of the window, then decoded.
/// False, with a log line and the globals unchanged, when the words do not lie
/// inside the window or the device has no configuration record.
bool LoadPicConfiguration(const PicConfigPlace& place);
/// The encoding of the dialog's Change: PicIdWords and PicConfigWord from the
/// customer ID and the choices, then written to the configuration word (low 16
/// bits) and the ID words of the window. False, with a log line and nothing
/// written, as for the load.
bool StorePicConfiguration(const PicConfigPlace& place);

/// One choice box: enabled when the device's record has a list for its field;
/// its items and the selected one (PicChoiceValues; -1 when that lies beyond
/// the list, which the box shows as an empty text).
struct PicFieldView {
    bool Enabled = false;
    PicChoiceList Items;
    int Selected = -1;
};
/// ShowPicOptions: the customer-ID edit (enabled when the device has ID words,
/// showing PicCustomerId up to its first zero byte) and the eight boxes in
/// PicField order.
struct PicConfigView {
    bool IdEnabled = false;
    std::string CustomerId;
    std::array<PicFieldView, PicFieldCount> Fields;
};
/// `texts` are the ChoiceTexts of the device's record.
PicConfigView PicConfigViewOf(const std::array<PicChoiceList, PicFieldCount>& texts, const PicConfigPlace& place);

/// The lines PrintPicOptions logs for `view`: one per enabled control in the
/// dialog's order, "Custmer ID: %s", "Oscillator: %s", ... "Memory Parity: %s",
/// each with the text the control shows.
std::vector<std::string> PicConfigLines(const PicConfigView& view);

/// The form the Option entry of rows 110-115 opens.
inline constexpr const char* kOptPicForm = "TOptPic1";

/// The Option entry of rows 110-115: TOptPic1 modally, for the 16-bit core with
/// buffer page 1 in the window (and page 0 again afterwards); the dialog does not
/// open when that page cannot be brought in. Returns 1.
int PicConfigOption();

} // namespace velora
