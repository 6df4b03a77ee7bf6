// SPDX-License-Identifier: GPL-3.0-or-later
#include "chiptest/lg_library.h"

#include "buffer/buffer_state.h"
#include "buffer/data_file_io.h"
#include "chiptest/chiptest_state.h"
#include "chiptest/ic_test.h"
#include "chiptest/vector_engine.h"
#include "core/config_options.h"
#include "core/log.h"
#include "core/window_interface.h"
#include "platform/files.h"
#include "platform/stored_path.h"

#include <algorithm>
#include <cerrno>
#include <system_error>

namespace velora {

namespace {

// Keeps the logic-IC library as one text with an index of offsets into it. ReadLgLibrary loads the
// file, and ParseLgLibrary cuts the text at each "." and indexes the entries whose header and
// vectors pass the checks. Save and Delete splice the text at those offsets and rewrite the whole
// file; once that succeeds the new text is parsed again, so the offsets always belong to the text
// held. Refused entries are left out of the index, but their characters stay in the text and go
// back into the file.
bool IsLineBreak(char c)
{
    return c == '\r' || c == '\n';
}

bool IsControl(char c)
{
    // Where char is signed, bytes from 0x80 up would be negative and pass for control characters
    // without the cast.
    const auto u = static_cast<unsigned char>(c);
    return u < 0x20 || u == 0x7F;
}

bool IsDigit(char c)
{
    return c >= '0' && c <= '9';
}

// Parses the header of the entry whose "." is at `dot`, its text ending at `end`.
// Returns the refusal, or nullptr with `entry` filled.
const char* ParseHeader(const std::string& text, size_t dot, size_t end, LgEntry& entry)
{
    // In ".7400 14\r\n" with the dot at 0, the scan stops at the blank at 5, the name is
    // characters 1 to 4, the digits are at 6 and 7, and the vectors start at 10.
    size_t p = dot + 1;
    while (p < end && text[p] != ' ' && !IsLineBreak(text[p]))
        ++p;
    // A line break or the end of the entry before any blank is refused, so a name cannot run on
    // into the vector lines.
    if (p >= end || text[p] != ' ')
        return "no blank follows its name";
    const std::string_view name(text.data() + dot + 1, p - dot - 1);
    if (name.empty())
        return "it has no name";
    if (name.size() > kLgNameMaxRead)
        return "its name is too long";
    if (std::any_of(name.begin(), name.end(), IsControl))
        return "its name holds a control character";
    const size_t digits = p + 1;
    // Keeps both digit reads inside this entry. An entry may end right after its second digit.
    if (digits + 2 > end || !IsDigit(text[digits]) || !IsDigit(text[digits + 1]))
        return "its pin count is not two digits";
    const int pins = (text[digits] - '0') * 10 + (text[digits + 1] - '0');
    if (pins % 2 != 0 || pins < kMinIcPins || pins > kMaxIcPins)
        return "its pin count is not even and 8-48";
    size_t vectors = digits + 2;
    // Both "\r\n" and "\n" end the header line, and the text may also stop here. A third digit, as
    // in "144", is refused just below.
    if (vectors < end && text[vectors] == '\r')
        ++vectors;
    if (vectors < end) {
        if (text[vectors] != '\n')
            return "its pin count is not followed by a line end";
        ++vectors;
    }
    // `entry` is filled after the last check, so a refusal leaves it untouched. The name may be
    // cut here, while the offsets still span the entry as it stands in the text.
    entry.Name = std::string(name.substr(0, kLgNameKept));
    entry.PinCount = pins;
    entry.DotOffset = dot;
    entry.VectorOffset = vectors;
    entry.EndOffset = end;
    return nullptr;
}

// The vector text of `entry` without its line breaks.
std::string VectorText(const std::string& text, const LgEntry& entry)
{
    std::string vectors;
    vectors.reserve(entry.EndOffset - entry.VectorOffset);
    for (size_t p = entry.VectorOffset; p < entry.EndOffset; ++p)
        if (!IsLineBreak(text[p]))
            vectors.push_back(text[p]);
    return vectors;
}

// Why the vector text of `entry` cannot be run as vectors of its pin count;
// empty when it can. Written as the program writes it, one vector a line, every
// line must hold the pin count: a count one digit off (16 for 14) may still cut
// eight vectors of 14 into seven whole ones of 16. Lines of different lengths
// are a hand-made layout; their line breaks mean nothing, but the text must
// still be whole vectors. Either way each vector must put ground and Vcc where
// the first does: vectors cut at the wrong count, or a character turned into a
// "G" or "V", show there before a supply lands on a signal pin.
std::string VectorTextFault(const std::string& text, const LgEntry& entry)
{
    size_t lines = 0;
    size_t firstLength = 0;
    bool oneLength = true;
    size_t length = 0;
    // p goes one step past the last character on purpose: that step closes a last line that has no
    // line break. The test against EndOffset comes first so that text[p] is not read there.
    for (size_t p = entry.VectorOffset; p <= entry.EndOffset; ++p) {
        if (p < entry.EndOffset && !IsLineBreak(text[p])) {
            if (IsControl(text[p]))
                return "its vectors hold a control character";
            ++length;
            continue;
        }
        // Blank lines and the "\n" of a "\r\n" pair arrive here with length 0 and do not count as
        // lines.
        if (length == 0)
            continue;
        if (lines++ == 0)
            firstLength = length;
        else
            oneLength = oneLength && length == firstLength;
        length = 0;
    }
    const auto pins = static_cast<size_t>(entry.PinCount);
    // A single line proves nothing about the pin count, since it may hold several vectors, such as
    // 28 characters for two of 14; hence at least two lines are needed.
    if (lines > 1 && oneLength && firstLength != pins)
        return FormatText("its lines hold %zu characters, not its %d pins", firstLength, entry.PinCount);
    const std::string vectors = VectorText(text, entry);
    // Lines of 10 and 18 characters make 28, two vectors of 14, and pass; 10 and 17 make 27 and
    // are refused. An entry without vectors has length 0 and passes. ParseHeader has made sure
    // that pins is not 0.
    if (vectors.size() % pins != 0)
        return FormatText("its vectors are %zu characters, not whole vectors of %d", vectors.size(), entry.PinCount);
    const std::span<const uint8_t> list(reinterpret_cast<const uint8_t*>(vectors.data()), vectors.size());
    if (const int other = VectorWithOtherSupplies(entry.PinCount, list))
        return OtherSuppliesText(other);
    return {};
}

// Rewrites the file with `text`; shows why it could not.
bool WriteLgLibrary(LgLibrary& library, std::string text)
{
    // In this state and in Unreadable a file exists whose content is not in library.Text. Writing
    // would replace all of it with little more than the new entry.
    if (library.State == LgLoadState::TooLarge || text.size() > kLgLibraryMaxBytes) {
        Window().ShowMessage(ErrorText(ErrFileTooLarge), "Warning", MessageButtons::Ok);
        return false;
    }
    if (library.State == LgLoadState::Unreadable) {
        Window().ShowMessage(ErrorText(ErrDiskRead), "Warning", MessageButtons::Ok);
        return false;
    }
    OutputFile out;
    if (!out.Create(LgLibraryPath().string())) {
        LogMessage("%s: %s", LgLibraryFileName, out.ErrorText().c_str());
        Window().ShowMessage("Can not open File!", "Warning", MessageButtons::Ok);
        return false;
    }
    const CommitResult commit = out.Write(text.data(), text.size()) ? out.Commit() : CommitResult::Failed;
    if (commit == CommitResult::Failed) {
        // errno is read before any other call can change it.
        LogMessage("%s: %s", LgLibraryFileName, ErrorText(SystemErrorCode(errno)).c_str());
        Window().ShowMessage(ErrorText(ErrDiskWrite), "Warning", MessageButtons::Ok);
        return false;
    }
    // In place all the same: the library now holds the new text.
    if (commit == CommitResult::NotSynced)
        LogMessage("%s: %s", LgLibraryFileName, NotOnDiskYet(out.ErrorText()).c_str());
    // The library in memory changes after the file does, so a failed write leaves Text and Entries
    // as they were.
    library.Text = std::move(text);
    library.State = LgLoadState::Loaded;
    // This rebuilds Entries: indexes and references a caller took before the write no longer
    // apply.
    ParseLgLibrary(library, false);
    return true;
}

} // namespace

std::filesystem::path LgLibraryPath()
{
    return JoinStoredPath(Config.LibraryPath, LgLibraryFileName);
}

bool LgLibraryExists()
{
    // With an error_code the check returns false for a path it cannot examine instead of throwing.
    std::error_code ignored;
    return std::filesystem::is_regular_file(LgLibraryPath(), ignored);
}

LgLoadState ReadLgLibrary(LgLibrary& library)
{
    // Starts from nothing, so a failed read does not leave entries of an earlier one behind.
    library = LgLibrary{};
    InputFile in;
    if (!in.Open(LgLibraryPath().string()))
        return library.State = LgLoadState::Missing;
    // The limit is checked before the buffer is allocated.
    if (in.Size() > kLgLibraryMaxBytes) {
        LogMessage("%s: %s", LgLibraryFileName, ErrorText(ErrFileTooLarge).c_str());
        return library.State = LgLoadState::TooLarge;
    }
    std::string text(static_cast<size_t>(in.Size()), '\0');
    size_t done = 0;
    // A read may deliver less than was asked for, so the loop goes on from `done`. Getting nothing
    // before the expected size is an error, and the partial text is dropped. An empty file skips
    // the loop and loads as a library without entries.
    while (done < text.size()) {
        const long long n = in.ReadAt(text.data() + done, text.size() - done, done);
        if (n <= 0) {
            LogMessage("%s: %s", LgLibraryFileName, ErrorText(ErrDiskRead).c_str());
            return library.State = LgLoadState::Unreadable;
        }
        done += static_cast<size_t>(n);
    }
    library.Text = std::move(text);
    library.State = LgLoadState::Loaded;
    ParseLgLibrary(library);
    return library.State;
}

void ParseLgLibrary(LgLibrary& library, bool log)
{
    library.Entries.clear();
    const std::string& text = library.Text;
    // Text before the first "." belongs to no entry and is passed over.
    size_t dot = text.find('.');
    while (dot != std::string::npos) {
        const size_t next = text.find('.', dot + 1);
        const size_t end = next == std::string::npos ? text.size() : next;
        LgEntry entry;
        // The header has to be parsed first: VectorTextFault uses the offsets and the pin count it
        // fills in.
        if (const char* refusal = ParseHeader(text, dot, end, entry)) {
            if (log)
                LogMessage("%s: the entry at offset %zu is refused: %s.", LgLibraryFileName, dot, refusal);
        } else if (const std::string fault = VectorTextFault(text, entry); !fault.empty()) {
            if (log)
                LogMessage("%s: the entry %s at offset %zu is refused: %s.", LgLibraryFileName, entry.Name.c_str(), dot,
                           fault.c_str());
        } else {
            library.Entries.push_back(std::move(entry));
        }
        // Parsing resumes at the next "." whether or not the entry was accepted, so a damaged
        // entry does not take the following ones with it.
        dot = next;
    }
}

std::string GetLgVectors(const LgLibrary& library, size_t i)
{
    if (i >= library.Entries.size())
        return {};
    return VectorText(library.Text, library.Entries[i]);
}

int FindLgEntry(const LgLibrary& library, std::string_view name)
{
    // The comparison is exact, including upper and lower case, and the first of several entries
    // with one name is found.
    for (size_t i = 0; i < library.Entries.size(); ++i)
        if (library.Entries[i].Name == name)
            return static_cast<int>(i);
    return -1;
}

bool IsValidLgName(std::string_view name)
{
    if (name.empty() || name.size() > kLgNameKept)
        return false;
    // On reading, a blank would end the name early and a "." would start another entry.
    return std::none_of(name.begin(), name.end(), [](char c) { return c == ' ' || c == '.' || IsControl(c); });
}

std::string FormatLgEntry(std::string_view name, int pinCount, std::span<const uint8_t> list)
{
    // The name is a view without a terminating zero, so its length goes along. "%02d" writes 8 as
    // "08", since ParseHeader demands two digits.
    std::string entry = FormatText(".%.*s %02d\r\n", static_cast<int>(name.size()), name.data(), pinCount);
    const int count = CountVectors(list, pinCount);
    // One vector goes on each line, the layout in which VectorTextFault can check the line length
    // against the pin count.
    for (int v = 0; v < count; ++v) {
        const auto* vector =
            reinterpret_cast<const char*>(&list[static_cast<size_t>(v) * static_cast<size_t>(pinCount)]);
        entry.append(vector, static_cast<size_t>(pinCount));
        entry += "\r\n";
    }
    return entry;
}

bool SaveLgEntry(LgLibrary& library, std::string_view name, int pinCount, std::span<const uint8_t> list)
{
    // The pin count rules are those of ParseHeader, which would otherwise refuse the new entry
    // when the text is parsed again.
    if (!IsValidLgName(name) || pinCount % 2 != 0 || pinCount < kMinIcPins || pinCount > kMaxIcPins) {
        Window().ShowMessage(InvalidLgNameText, "Warning", MessageButtons::Ok);
        return false;
    }
    const std::string entry = FormatLgEntry(name, pinCount, list);
    const int existing = FindLgEntry(library, name);
    // A new entry goes to the end of the text; an existing one is replaced where it stands, so the
    // order of the others is kept.
    if (existing < 0)
        return WriteLgLibrary(library, library.Text + entry);
    const LgEntry& old = library.Entries[static_cast<size_t>(existing)];
    // `old` points into Entries, which the write rebuilds; the new text is complete before
    // WriteLgLibrary starts.
    return WriteLgLibrary(library, library.Text.substr(0, old.DotOffset) + entry + library.Text.substr(old.EndOffset));
}

bool DeleteLgEntry(LgLibrary& library, size_t i)
{
    if (i >= library.Entries.size())
        return false;
    const LgEntry& entry = library.Entries[i];
    // The cut runs from the entry's "." up to the next one or the end of the text, so its last
    // line break goes too.
    return WriteLgLibrary(library, library.Text.substr(0, entry.DotOffset) + library.Text.substr(entry.EndOffset));
}

void LoadLgEntry(const LgLibrary& library, size_t i)
{
    if (i >= library.Entries.size())
        return;
    const std::span<uint8_t> list = VectorList(kIcTestList);
    // Cleared in full first, or vectors of a longer earlier list would follow those of a shorter
    // entry.
    std::fill(list.begin(), list.end(), uint8_t{0});
    const std::string vectors = GetLgVectors(library, i);
    // Copies no further than the end of the list, however long the entry is.
    std::copy_n(vectors.begin(), std::min(vectors.size(), list.size()), list.begin());
    // The name and the pin count change together with the list, whose characters are cut into
    // vectors by that count.
    ChipTest.Ic.IcName = library.Entries[i].Name;
    ChipTest.Ic.IcPinCount = library.Entries[i].PinCount;
}

} // namespace velora
