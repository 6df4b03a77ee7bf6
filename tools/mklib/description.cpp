// SPDX-License-Identifier: GPL-3.0-or-later
#include "mklib/description.h"

#include "device/device_tables.h"

#include <cctype>
#include <fstream>
#include <set>
#include <sstream>
#include <vector>

namespace velora::mklib {

namespace {

// Narrows the half-open range a to b from both ends; a text of blanks alone ends with a equal to b
// and gives an empty string. The casts are needed because isspace is undefined for negative char
// values.
std::string Trim(const std::string& s)
{
    size_t a = 0;
    size_t b = s.size();
    while (a < b && std::isspace(static_cast<unsigned char>(s[a])))
        ++a;
    while (b > a && std::isspace(static_cast<unsigned char>(s[b - 1])))
        --b;
    return s.substr(a, b - a);
}

// Splits at runs of whitespace, so no word is empty and a blank text gives no words.
std::vector<std::string> Words(const std::string& s)
{
    std::istringstream in(s);
    std::vector<std::string> words;
    for (std::string w; in >> w;)
        words.push_back(w);
    return words;
}

// Returns -1 for a character that is no hex digit. ParseNumber uses it for decimal too and
// compares the result with the base.
int HexDigit(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

/// Decimal, "0x1F" or "1Fh"; false for anything else or a value above 32 bits.
bool ParseNumber(const std::string& text, uint32_t* value)
{
    std::string digits = text;
    int base = 10;
    // The length checks keep at least one character after the prefix or before the suffix. A bare
    // "0x" or "h" is therefore read as decimal and refused at its letter.
    if (digits.size() > 2 && digits[0] == '0' && (digits[1] == 'x' || digits[1] == 'X')) {
        digits = digits.substr(2);
        base = 16;
    } else if (digits.size() > 1 && (digits.back() == 'h' || digits.back() == 'H')) {
        digits.pop_back();
        base = 16;
    }
    if (digits.empty())
        return false;
    // The limit is tested after every digit, so the 64-bit sum cannot wrap: 4294967295 passes and
    // 4294967296 is refused. "1Fh" gives 1 * 16 + 15 = 31, while "1F" fails because 15 is no
    // decimal digit.
    uint64_t v = 0;
    for (char c : digits) {
        const int d = HexDigit(c);
        if (d < 0 || d >= base)
            return false;
        v = v * static_cast<unsigned>(base) + static_cast<unsigned>(d);
        if (v > UINT32_MAX)
            return false;
    }
    *value = static_cast<uint32_t>(v);
    return true;
}

// Accepts 0 to MaxSectionNumber. The comparison is made unsigned, before the value is narrowed to
// int.
bool ParseSectionNumber(const std::string& text, int* number)
{
    uint32_t v = 0;
    if (!ParseNumber(text, &v) || v > static_cast<uint32_t>(MaxSectionNumber))
        return false;
    *number = static_cast<int>(v);
    return true;
}

// Reads a description line by line and hands each finished entry to the writer at once. Run picks
// the entry by its first word; Device and Block then take further lines from the same stream up to
// their "end". The first fault stops the reading, and entries added before it are not taken back.
class Reader {
public:
    Reader(std::istream& in, const std::string& name, LibraryWriter& writer) : in_(in), name_(name), writer_(writer) {}

    bool Run(std::string* fault)
    {
        std::string line;
        while (Next(&line)) {
            const std::string text = Trim(line);
            if (text.empty() || text[0] == '#')
                continue;
            // The text is not blank here, so there is a words[0].
            const std::vector<std::string> words = Words(text);
            bool ok = false;
            if (words[0] == "device" && words.size() == 2)
                ok = Device(words[1]);
            else if (words[0] == "image" && words.size() == 3)
                ok = Image(words[1], words[2]);
            else if (words[0] == "block" && words.size() == 3)
                ok = Block(words[1], words[2]);
            else
                ok = Fail(line_, "expected \"device KIND\", \"image NUMBER CLASS\" or \"block NUMBER hex|text\"");
            if (!ok) {
                *fault = fault_;
                return false;
            }
        }
        return true;
    }

private:
    // All reading goes through here, which keeps line_ the 1-based number of the line last read. A
    // trailing carriage return is dropped so that CRLF files give the same bytes in text blocks.
    bool Next(std::string* line)
    {
        if (!std::getline(in_, *line))
            return false;
        ++line_;
        if (!line->empty() && line->back() == '\r')
            line->pop_back();
        return true;
    }

    // Returns false so that a caller can record the fault and leave in one statement.
    bool Fail(int line, const std::string& reason)
    {
        fault_ = name_ + ":" + std::to_string(line) + ": " + reason;
        return false;
    }

    bool Device(const std::string& kindName)
    {
        // Faults of the whole entry are reported at its opening line, since line_ moves on while
        // the fields are read.
        const int start = line_;
        DeviceRow row;
        row.Kind = -1;
        for (int k = 0; k < DeviceKindCount; ++k) {
            if (kindName == DeviceKindNames[k])
                row.Kind = k;
        }
        if (row.Kind < 0)
            return Fail(start, "unknown device kind \"" + kindName + "\" (EPROM, PLD, MICRO or PROM)");

        // Serves two checks: a field given twice, and the two required fields at "end".
        std::set<std::string> seen;
        std::string line;
        while (Next(&line)) {
            const std::string text = Trim(line);
            if (text.empty() || text[0] == '#')
                continue;
            if (text == "end") {
                if (!seen.count("Manufacturer") || !seen.count("Name"))
                    return Fail(start, "a device needs a Manufacturer and a Name");
                std::string fault;
                if (!writer_.AddDevice(row, &fault))
                    return Fail(start, "device \"" + row.Name + "\" refused: " + fault);
                return true;
            }
            // Only the first "=" separates, so "Name = A=B" gives the name "A=B".
            const size_t eq = text.find('=');
            if (eq == std::string::npos)
                return Fail(line_, "expected \"Field = value\" or \"end\"");
            const std::string field = Trim(text.substr(0, eq));
            const std::string value = Trim(text.substr(eq + 1));
            if (!seen.insert(field).second)
                return Fail(line_, field + " is given twice");
            // Field has already recorded the fault with its line.
            if (!Field(row, field, value))
                return false;
        }
        return Fail(start, "the device has no \"end\"");
    }

    bool Field(DeviceRow& row, const std::string& field, const std::string& value)
    {
        if (field == "Name") {
            row.Name = value;
            return true;
        }
        uint32_t number = 0;
        if (field == "Manufacturer") {
            // The table is searched first, so a number is tried only when no maker has that very
            // name; it is then taken as the index itself, up to 255.
            for (int m = 0; m < ManufacturerTableRows; ++m) {
                if (value == ManufacturerTable[m]) {
                    row.ManufacturerIndex = m;
                    return true;
                }
            }
            if (!ParseNumber(value, &number) || number > 0xFF)
                return Fail(line_, "manufacturer \"" + value + "\" is not in the manufacturer table");
            row.ManufacturerIndex = static_cast<int>(number);
            return true;
        }
        if (!ParseNumber(value, &number))
            return Fail(line_, field + ": \"" + value + "\" is not a number");
        std::string fault;
        // Whether the field exists and the number suits it is left to SetDeviceField, whose reason
        // is passed on.
        if (!SetDeviceField(row, field, number, &fault))
            return Fail(line_, fault);
        return true;
    }

    bool Image(const std::string& numberText, const std::string& imageClass)
    {
        int number = 0;
        if (!ParseSectionNumber(numberText, &number))
            return Fail(line_, "bad section number \"" + numberText + "\"");
        std::string fault;
        if (!writer_.AddImage(number, imageClass, &fault))
            return Fail(line_, fault);
        return true;
    }

    bool Block(const std::string& numberText, const std::string& form)
    {
        const int start = line_;
        int number = 0;
        if (!ParseSectionNumber(numberText, &number))
            return Fail(start, "bad section number \"" + numberText + "\"");
        if (form != "hex" && form != "text")
            return Fail(start, "a block is \"hex\" or \"text\"");
        std::vector<uint8_t> bytes;
        std::string line;
        bool ended = false;
        while (Next(&line)) {
            const std::string text = Trim(line);
            // Tested on the trimmed line in both forms, so a text block cannot contain a line that
            // says only "end".
            if (text == "end") {
                ended = true;
                break;
            }
            if (form == "text") {
                // Takes the untrimmed line, so indentation, blank lines and lines starting with
                // "#" are content: "  ab" becomes five bytes with its newline.
                bytes.insert(bytes.end(), line.begin(), line.end());
                bytes.push_back('\n');
                continue;
            }
            if (text.empty() || text[0] == '#')
                continue;
            for (const std::string& word : Words(text)) {
                if (word.size() != 2 || HexDigit(word[0]) < 0 || HexDigit(word[1]) < 0)
                    return Fail(line_, "\"" + word + "\" is not a hex byte");
                // The first digit is the high half: "A5" gives 10 << 4 | 5 = 165.
                bytes.push_back(static_cast<uint8_t>(HexDigit(word[0]) << 4 | HexDigit(word[1])));
            }
        }
        if (!ended)
            return Fail(start, "the block has no \"end\"");
        std::string fault;
        if (!writer_.AddSection(number, std::move(bytes), &fault))
            return Fail(start, fault);
        return true;
    }

    std::istream& in_;
    // A reference, so the name must outlive the reader; a temporary passed to ReadDescription
    // lasts until that call returns.
    const std::string& name_;
    LibraryWriter& writer_;
    int line_ = 0;
    std::string fault_;
};

} // namespace

bool ReadDescription(std::istream& in, const std::string& name, LibraryWriter& writer, std::string* fault)
{
    return Reader(in, name, writer).Run(fault);
}

bool ReadDescriptionFile(const std::filesystem::path& path, LibraryWriter& writer, std::string* fault)
{
    // Opened as binary so that line ends arrive unchanged on every platform and Next alone deals
    // with them.
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        *fault = path.string() + ": cannot be opened";
        return false;
    }
    return ReadDescription(in, path.string(), writer, fault);
}

} // namespace velora::mklib
