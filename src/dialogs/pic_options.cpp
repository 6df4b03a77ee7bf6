// SPDX-License-Identifier: GPL-3.0-or-later
#include "dialogs/pic_options.h"

#include "buffer/buffer_state.h"
#include "core/log.h"
#include "device/device_record.h"

#include <algorithm>

namespace velora {

namespace {

PicConfigPlace PlaceOf(const OptPicFields& fields)
{
    return {0, fields.PicConfigIndex, fields.PicIdIndex};
}

// Looks the record up again from the current SubVariant on each call; null means there is nothing
// to read or program with.
const PicConfigRoutines* RoutinesOf()
{
    const PicConfigRecord* record = PicConfigRecordFor(Device.SubVariant);
    return record ? PicConfigRoutinesOf(record->Routines) : nullptr;
}

/// The window words the dialog shows: the configuration word, then the ID words.
using DialogWords = std::array<uint16_t, 1 + PicIdWordCount>;

bool WordInWindow(int32_t index)
{
    // The sign is tested before the cast, which would otherwise turn -1 into a huge unsigned
    // number.
    return index >= 0 && static_cast<uint32_t>(index) < kWindowMoveWords;
}

// Copies the words so that a failed read can be undone. Words outside the window stay 0 in the
// copy, and an ID index of 0 means there are no ID words.
DialogWords HeldWords(const OptPicFields& fields)
{
    DialogWords words{};
    const uint16_t* window = Buffer.BufferWindowWords;
    if (WordInWindow(fields.PicConfigIndex))
        words[0] = window[fields.PicConfigIndex];
    for (int k = 0; k < PicIdWordCount; ++k)
        if (fields.PicIdIndex != 0 && WordInWindow(fields.PicIdIndex + k))
            words[static_cast<size_t>(1 + k)] = window[fields.PicIdIndex + k];
    return words;
}

// Uses the same conditions as HeldWords, so a word that was not saved is not overwritten with the
// copy's 0. Change both together.
void RestoreWords(const OptPicFields& fields, const DialogWords& words)
{
    uint16_t* window = Buffer.BufferWindowWords;
    if (WordInWindow(fields.PicConfigIndex))
        window[fields.PicConfigIndex] = words[0];
    for (int k = 0; k < PicIdWordCount; ++k)
        if (fields.PicIdIndex != 0 && WordInWindow(fields.PicIdIndex + k))
            window[fields.PicIdIndex + k] = words[static_cast<size_t>(1 + k)];
}

} // namespace

OptPicFields OptPicOpen()
{
    OptPicFields fields;
    const PicConfigPlace place = PicConfigPlaceOf(Device.AlgorithmNumber);
    fields.PicConfigIndex = place.PicConfigIndex;
    fields.PicIdIndex = place.PicIdIndex;
    const PicConfigRecord* record = PicConfigRecordFor(Device.SubVariant);
    // Without a record the two indexes are still filled in, but HasRecord is not set and nothing
    // is loaded; the other functions test that flag.
    if (!record)
        return fields;
    fields.HasRecord = true;
    fields.Texts = record->ChoiceTexts;
    LoadPicConfiguration(place);
    return fields;
}

PicConfigView ShowPicOptions(const OptPicFields& fields)
{
    if (!fields.HasRecord)
        return {};
    return PicConfigViewOf(fields.Texts, PlaceOf(fields));
}

void Change(const OptPicFields& fields, const OptPicInput& input)
{
    if (!fields.HasRecord)
        return;
    if (fields.PicIdIndex != 0) {
        // Cleared first so that a shorter ID keeps nothing of the old one: "A" replaces both
        // characters of "XY". Of a longer input only the first two are taken.
        Pic.PicCustomerId = {};
        std::copy_n(input.CustomerId.begin(), std::min<size_t>(input.CustomerId.size(), 2), Pic.PicCustomerId.begin());
    }
    for (int n = 0; n < PicFieldCount; ++n) {
        const auto field = static_cast<size_t>(n);
        const int selected = input.Selected[field];
        // A field without texts, a blank box (-1) or an index past the list keeps its earlier
        // value.
        if (!fields.Texts[field].empty() && selected >= 0 && static_cast<size_t>(selected) < fields.Texts[field].size())
            Pic.PicChoiceValues[field] = selected;
    }
    // Runs after the loop so that the buffer gets the ID and all choices in one go.
    StorePicConfiguration(PlaceOf(fields));
}

void OptPicRead(const OptPicFields& fields)
{
    const PicConfigRoutines* routines = RoutinesOf();
    if (!routines || !fields.HasRecord) {
        LogMessage("Configuration Fuse Read error!");
        return;
    }
    // A read that does not complete may have written part of the globals and
    // of the words: the dialog keeps what it showed before the click.
    const PicConfigState held = Pic;
    const DialogWords words = HeldWords(fields);
    // Only a result of 1 counts as success; after any other, both the globals and the words are
    // put back.
    if (routines->ReadConfig() != 1) {
        Pic = held;
        RestoreWords(fields, words);
        LogMessage("Configuration Fuse Read error!");
        return;
    }
    // Decoding waits for a complete read, so the choices are not derived from partial words.
    DecodePicConfiguration();
    LogMessage("Configuration Fuse Read ok!");
}

void OptPicProgram(const OptPicFields& fields)
{
    const PicConfigRoutines* routines = RoutinesOf();
    // The choices are stored before the chip is programmed. If there is no record or storing
    // fails, ProgramConfig is not called and the result stays -1, which logs the error.
    const bool stored = fields.HasRecord && StorePicConfiguration(PlaceOf(fields));
    const int result = stored && routines ? routines->ProgramConfig() : -1;
    LogMessage(result == 1 ? "Configuration Fuse Program ok!" : "Configuration Fuse Program error!");
}

void PrintPicOptions(const OptPicFields& fields)
{
    DecodePicConfiguration();
    // The line is passed as an argument and not as the format, so a percent sign in a text is
    // printed as it stands.
    for (const std::string& line : PicConfigLines(ShowPicOptions(fields)))
        LogMessage("%s", line.c_str());
}

} // namespace velora
