// SPDX-License-Identifier: GPL-3.0-or-later
#include "algorithms/mcu/pic_config_view.h"

#include "buffer/buffer_state.h"
#include "buffer/data_buffer.h"
#include "core/algorithm_numbers.h"
#include "core/log.h"
#include "core/window_interface.h"
#include "device/device_record.h"

namespace velora {

namespace {

/// The captions of the log lines, in the dialog's order of its controls.
constexpr const char* kFieldCaptions[PicFieldCount] = {
    "Oscillator",   "Watchdog Timer", "Power-up Timer", "Memory Protect",
    "Data Protect", "Brown Out",      "MCLR",           "Memory Parity",
};

/// Whether the place's words lie inside the window (its page's 8000h words).
bool PlaceInWindow(const PicConfigPlace& place)
{
    const bool configIn = place.PicConfigIndex >= 0 && static_cast<uint32_t>(place.PicConfigIndex) < PicPageWords;
    // The sign test has to come first: an index of -1 cast to unsigned would wrap around in the
    // addition and pass the comparison. The whole run of ID words must fit, so with four words
    // 7FFCh is the last index accepted.
    const bool idsIn =
        place.PicIdIndex >= 0 && static_cast<uint32_t>(place.PicIdIndex) + PicIdWordCount <= PicPageWords;
    if (configIn && idsIn)
        return true;
    LogMessage(" The PIC configuration words lie past the first page of the buffer.");
    return false;
}

} // namespace

PicConfigPlace PicConfigPlaceOf(int algorithm)
{
    switch (algorithm) {
    case AlgPic12Parallel:
    case AlgPic12KeepLast:
        // The ID place follows the selected device, so Device must already describe the chip that
        // the algorithm number belongs to.
        return {0, static_cast<int32_t>(Pic12ConfigWordIndex), static_cast<int32_t>(Device.DeviceSize)};
    // The index counts from the start of the page named here, not from the start of the buffer.
    // The final 0 means no ID words, and load, store and view all test for it.
    case AlgPic16Core: return {Pic16ConfigPageAddress, static_cast<int32_t>(Pic16ConfigWordIndex), 0};
    default: return {0, static_cast<int32_t>(Pic14ConfigWordIndex), static_cast<int32_t>(Pic14IdWordIndex)};
    }
}

bool LoadPicConfiguration(const PicConfigPlace& place)
{
    // Both tests run before any global changes. The record is looked up only once the place is
    // accepted, so a failure logs one reason, not two.
    if (!PlaceInWindow(place) || !PicConfigRecordFor(Device.SubVariant))
        return false;
    const uint16_t* words = Buffer.BufferWindowWords;
    if (place.PicIdIndex != 0)
        for (int k = 0; k < PicIdWordCount; ++k)
            Pic.PicIdWords[static_cast<size_t>(k)] = words[place.PicIdIndex + k];
    Pic.PicConfigWord = words[place.PicConfigIndex];
    // Decoding comes last because it works on the words just copied into Pic.
    return DecodePicConfiguration();
}

bool StorePicConfiguration(const PicConfigPlace& place)
{
    // The encoding fills Pic from the choices, so it must succeed before the window words are
    // overwritten below.
    if (!PlaceInWindow(place) || !EncodePicConfiguration())
        return false;
    uint16_t* words = Buffer.BufferWindowWords;
    words[place.PicConfigIndex] = static_cast<uint16_t>(Pic.PicConfigWord);
    // Without this test a place with no ID words would overwrite window words 0 onwards, which
    // hold other buffer data.
    if (place.PicIdIndex != 0)
        for (int k = 0; k < PicIdWordCount; ++k)
            words[place.PicIdIndex + k] = static_cast<uint16_t>(Pic.PicIdWords[static_cast<size_t>(k)]);
    return true;
}

PicConfigView PicConfigViewOf(const std::array<PicChoiceList, PicFieldCount>& texts, const PicConfigPlace& place)
{
    PicConfigView view;
    view.IdEnabled = place.PicIdIndex != 0;
    if (view.IdEnabled)
        view.CustomerId = std::string(Pic.PicCustomerId.data()); // up to the first zero byte
    for (int n = 0; n < PicFieldCount; ++n) {
        PicFieldView& field = view.Fields[static_cast<size_t>(n)];
        field.Items = texts[static_cast<size_t>(n)];
        field.Enabled = !field.Items.empty();
        const int32_t value = Pic.PicChoiceValues[static_cast<size_t>(n)];
        // The value is checked against the list because the configuration bits may hold a number
        // that has no text: value 4 with a four-text list gives -1. A disabled field also gets -1.
        field.Selected = field.Enabled && value >= 0 && static_cast<size_t>(value) < field.Items.size() ? value : -1;
    }
    return view;
}

std::vector<std::string> PicConfigLines(const PicConfigView& view)
{
    std::vector<std::string> lines;
    if (view.IdEnabled)
        lines.push_back("Custmer ID: " + view.CustomerId);
    for (int n = 0; n < PicFieldCount; ++n) {
        const PicFieldView& field = view.Fields[static_cast<size_t>(n)];
        if (!field.Enabled)
            continue;
        // An enabled field with no valid selection still gets its line, with nothing after the
        // colon. With PicListT1 and Selected 1 the line reads "Oscillator: XT-Standard Crystal".
        const char* text = field.Selected >= 0 ? field.Items[static_cast<size_t>(field.Selected)] : "";
        lines.push_back(std::string(kFieldCaptions[n]) + ": " + text);
    }
    return lines;
}

void LogPicConfiguration()
{
    const PicConfigRecord* record = PicConfigRecordFor(Device.SubVariant);
    if (!record)
        return;
    const PicConfigPlace place = PicConfigPlaceOf(Device.AlgorithmNumber);
    WithBufferPage(place.PageAddress, [&] {
        // This leaves only the lambda, so WithBufferPage still finishes its own work afterwards.
        if (!LoadPicConfiguration(place))
            return;
        // The view is built after the load because it reads the decoded choices from Pic. The text
        // goes through "%s" so that a percent sign in the customer ID is not taken as a format.
        for (const std::string& line : PicConfigLines(PicConfigViewOf(record->ChoiceTexts, place)))
            LogMessage("%s", line.c_str());
    });
}

int PicConfigOption()
{
    const PicConfigPlace place = PicConfigPlaceOf(Device.AlgorithmNumber);
    // The dialog reads and writes the configuration word in the window: it opens
    // only with the page that holds it there.
    WithBufferPage(place.PageAddress, [] { Window().ShowOptionDialog(kOptPicForm); });
    // The result does not tell whether the dialog opened or what the user chose in it.
    return 1;
}

} // namespace velora
