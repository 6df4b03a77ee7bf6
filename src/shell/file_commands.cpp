// SPDX-License-Identifier: GPL-3.0-or-later
//
// The main window's Load and Save and the configuration loader's reload choose
// their reader and writer here, by the device's file types and the filter.
#include "shell/file_commands.h"

#include "buffer/buffer_state.h"
#include "buffer/data_buffer.h"
#include "buffer/data_file_io.h"
#include "buffer/hex_files.h"
#include "buffer/jedec_file.h"
#include "buffer/pof_file.h"
#include "buffer/step_handlers.h"
#include "chiptest/vector_engine.h"
#include "core/config_options.h"
#include "core/log.h"
#include "core/window_interface.h"
#include "device/device_record.h"
#include "shell/config_file.h"

namespace velora {

namespace {

// clang-format off
constexpr DataFileFilters BinaryHexFilters{
    // The hex type also lists *.asc, the ASCII hex files Save names so: the hex
    // load reads that format too.
    "Binary File(*.*)||Hex File(*.hex,*.prg,*.s0)|*.hex;*.prg;*.s0;*.asc",
    "Binary File(*.*)||Intel Hex File(*.hex)|*.hex|Motorola Hex File(*.s0)|*.s0|"
    "Tektronix Hex File(*.hex)|*.hex|Asc File(*.asc)|*.asc"};
constexpr DataFileFilters JedecFilters{"Jed File(*.jed)|*.jed", "Jed File(*.jed)|*.jed"};
constexpr DataFileFilters PofFilters{"Pof File(*.pof)|*.pof", "Pof File(*.pof)|*.pof"};
constexpr DataFileFilters PrgFilters{"Prg File(*.prg)|*.prg", "Prg File(*.prg)|*.prg"};
// clang-format on

// Filter indexes of the binary and hex dialogs.
enum : int { FilterBinary = 1, FilterHex = 2, FilterMotorola = 3, FilterTektronix = 4, FilterAscii = 5 };

struct JedecCounts {
    uint32_t FileChecksum = 0;
    uint32_t BlowCount = 0;
};

int LoadByFormat(int format, const std::string& name, JedecCounts& jedec)
{
    switch (format) {
    case FormatBinary: return LoadBinary(name, Config.LoadFileOffset, Config.LoadBufferStart);
    case FormatHex: return LoadHexFile(name, Config.LoadFileOffset, Config.LoadBufferStart);
    case FormatJedec: return LoadJedecFile(name, jedec.FileChecksum, jedec.BlowCount);
    case FormatPof: return LoadPofFile(name);
    default: return 0;
    }
}

int SaveHex(const std::string& name, int type)
{
    return SaveHexFile(name, Config.SaveBufferStart, Config.SaveBufferEnd, type);
}

int SaveBinaryOrHex(const std::string& name, int filterIndex)
{
    switch (filterIndex) {
    case FilterBinary: return SaveBinary(name, Config.SaveBufferStart, Config.SaveBufferEnd);
    case FilterHex: return SaveHex(name, HexIntel);
    case FilterMotorola: return SaveHex(name, HexMotorola);
    case FilterTektronix: return SaveHex(name, HexTektronix);
    case FilterAscii: return SaveAsciiHexFile(name, Config.SaveBufferStart, Config.SaveBufferEnd);
    default: return 0;
    }
}

// After a load that failed part-way the buffer no longer holds the file loaded
// before: the panel names no file, and shows the checksum of what it holds.
void ForgetLoadedFile()
{
    Config.LoadFileName.clear();
    BufferChecksum(Config.BufferStart, Config.BufferEnd);
    Window().RefreshInfoPanel();
}

} // namespace

const DataFileFilters* DataFileFiltersFor(uint8_t fileTypeFlags)
{
    if (fileTypeFlags & FileTypesBinaryHex)
        return &BinaryHexFilters;
    if (fileTypeFlags & FileTypeJedec)
        return &JedecFilters;
    if (fileTypeFlags & FileTypePof)
        return &PofFilters;
    if (fileTypeFlags & FileTypePrg)
        return &PrgFilters;
    return nullptr;
}

int LoadDataFile(const std::string& name, int filterIndex)
{
    LogMessage("File Loading...");
    const uint8_t flags = Device.FileTypeFlags;
    int format = -1;
    if ((flags & FileTypesBinaryHex) && filterIndex == FilterBinary)
        format = FormatBinary;
    else if ((flags & FileTypesBinaryHex) && filterIndex == FilterHex)
        format = FormatHex;
    else if (flags & FileTypeJedec)
        format = FormatJedec;
    else if (flags & FileTypePof)
        format = FormatPof;
    else if (flags & FileTypePrg)
        format = FormatHex;

    JedecCounts jedec;
    Buffer.LoadChangedBuffer = false;
    const int result = LoadByFormat(format, name, jedec);
    if (result != 1) {
        // A load refused before it changed the buffer (a file that does not
        // open, say) leaves the file loaded before where it was.
        if (result == -1 && Buffer.LoadChangedBuffer)
            ForgetLoadedFile();
        return result;
    }
    if (format == FormatJedec) {
        BufferChecksum(Config.BufferStart, Config.BufferEnd);
        LogMessage(" Buffer Check Sum: %s", ChecksumText().c_str());
        LogMessage(" File Check Sum: %04Xh", jedec.FileChecksum & 0xFFFF);
        LogMessage(" Blow Count: %lu", static_cast<unsigned long>(jedec.BlowCount));
    }
    // A load that took nothing (an empty file, a File Offset at its end, hex
    // records all below the offset) left the buffer holding the file loaded
    // before: that file stays the one named, and the one the next start loads.
    if (Buffer.LoadChangedBuffer) {
        Config.LoadFileFormat = format;
        Config.LoadFileName = name;
    }
    BufferChecksum(Config.BufferStart, Config.BufferEnd);
    LogMessage("File load success! (Checksum:%s)", ChecksumText().c_str());
    Window().RefreshInfoPanel();
    return result;
}

int SaveDataFile(const std::string& name, int filterIndex)
{
    LogMessage("File Saving...");
    const uint8_t flags = Device.FileTypeFlags;
    int result = 0;
    if (flags & FileTypesBinaryHex) {
        result = SaveBinaryOrHex(name, filterIndex);
    } else if (flags & FileTypeJedec) {
        result = SaveJedecFile(name, VectorList(kVectorTestList));
    } else if (flags & FileTypePof) {
        result = SavePofFile(name);
    } else if (flags & FileTypePrg) {
        result = SaveHex(name, HexIntel);
    }
    if (result == 1) {
        Config.SaveFileName = name;
        LogMessage("File save success!");
        ResetProgress();
    }
    return result;
}

int ReloadDataFile()
{
    if (Config.LoadFileName.empty())
        return 0;
    LogMessage("File Loading...");
    if (Config.LoadFileFormat < FormatBinary || Config.LoadFileFormat > FormatPof) {
        LogMessage(" %s is not loaded: its load format %d is none of 0 (binary), 1 (hex), 2 (JEDEC) and 3 (POF).",
                   Shown(Config.LoadFileName).c_str(), Config.LoadFileFormat);
        return 0;
    }
    JedecCounts jedec;
    Buffer.LoadChangedBuffer = false;
    const int result = LoadByFormat(Config.LoadFileFormat, Config.LoadFileName, jedec);
    if (result == 1)
        LogMessage("File Load ok!");
    // The buffer was reset for the file: one that failed or gave no byte (cut
    // to nothing since the last run, say) leaves it holding no file.
    if (result == -1 || (result == 1 && !Buffer.LoadChangedBuffer))
        Config.LoadFileName.clear();
    return result;
}

int LoadProjectFile(const std::string& name)
{
    std::string reason;
    const int code = LoadConfiguration(name, ProjectFile, &reason);
    if (code != 0) {
        LogMessage("Illegal Project File!");
        LogFileError(name, reason);
        return code;
    }
    LogMessage("Author : %s", Config.ProjectAuthor.c_str());
    LogMessage("Discription : %s", Config.ProjectDescription.c_str());
    LogMessage("Project file loaded!");
    return code;
}

int SaveProjectFile(const std::string& name)
{
    std::string reason;
    const int code = SaveConfiguration(name, ProjectFile, &reason);
    if (code == 0) {
        LogMessage("Project file saved!");
        if (!reason.empty())
            LogFileError(name, reason);
    } else {
        PrintErrorMessage(code);
        LogFileError(name, reason);
    }
    return code;
}

} // namespace velora
