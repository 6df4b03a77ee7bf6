// SPDX-License-Identifier: GPL-3.0-or-later
//
// Temporary stand-ins for the device library reader, the device record and the
// package table, so that the link's tests link before those land; the real ones
// replace this file. The library reader follows the file's directory format
// plainly: section n's entry at offset 8n + 2, a 32-bit little-endian offset and
// a 32-bit little-endian length. The package rows are those the tests use, as the
// table gives them; all others are empty.
#include "device/device_record.h"
#include "device/device_tables.h"
#include "device/library.h"
#include "shell/config_options.h"

#include <filesystem>

namespace velora {

// Holds the global device record, the package table and a reader for one library section at a
// time. OpenLibrarySection closes what was open, looks up the section's directory entry and keeps
// its offset and length in Library; LibraryByte then fetches single bytes relative to that offset.
// CloseLibrary releases the file and clears both values, after which LibraryByte returns 0.
DeviceRecord Device;
// The handle, offset and length describe the same section and have to change together; opening
// another section replaces them.
LibraryState Library;

// clang-format off
const PackageEntry PackageTable[PackageTableRows] = {
    //         type  pins  Vpp  VccPins  GndPins
    /*   0 */ {0, 8, 0, "8", "4"},
    /*   1 */ {},
    /*   2 */ {},
    /*   3 */ {0, 18, 4, "14", "5"},
    /*   4 */ {0, 20, 0, "20", "10"},
    /*   5 */ {},
    /*   6 */ {},
    /*   7 */ {},
    /*   8 */ {},
    /*   9 */ {},
    /*  10 */ {},
    /*  11 */ {},
    /*  12 */ {},
    /*  13 */ {0, 28, 1, "28", "14"},
    /*  14 */ {},
    /*  15 */ {},
    /*  16 */ {},
    /*  17 */ {},
    /*  18 */ {},
    /*  19 */ {},
    /*  20 */ {0, 40, 32, "1", "10,31"},
    /*  21 */ {},
    /*  22 */ {},
    /*  23 */ {},
    /*  24 */ {},
    /*  25 */ {0, 40, 1, "40", "20"},
    /*  26 */ {},
    /*  27 */ {},
    /*  28 */ {1, 44, 0, "3,15,23,35", "10,22,30,42"},
    /*  29 */ {},
    /*  30 */ {},
    /*  31 */ {},
    /*  32 */ {},
    /*  33 */ {1, 68, 0, "3,11,21,31,35,43,53,63", "6,16,26,34,38,48,58,66"},
    /*  34 */ {},
    /*  35 */ {},
    /*  36 */ {},
    /*  37 */ {},
    /*  38 */ {},
    /*  39 */ {},
    /*  40 */ {},
    /*  41 */ {},
    /*  42 */ {},
    /*  43 */ {},
    /*  44 */ {},
    /*  45 */ {},
    /*  46 */ {},
    /*  47 */ {},
    /*  48 */ {},
    /*  49 */ {},
    /*  50 */ {4, 40, 0, "10,31", "29,30"},
    /*  51 */ {},
    /*  52 */ {},
    /*  53 */ {},
    /*  54 */ {},
    /*  55 */ {0, 48, 0, "48", "24"},
    /*  56 */ {},
    /*  57 */ {},
    /*  58 */ {},
    /*  59 */ {},
    /*  60 */ {},
    /*  61 */ {},
    /*  62 */ {},
    /*  63 */ {},
    /*  64 */ {},
    /*  65 */ {},
    /*  66 */ {0, 0, 0, "0", "0"},
    /*  67 */ {},
    /*  68 */ {},
    /*  69 */ {},
    /*  70 */ {},
    /*  71 */ {},
    /*  72 */ {},
    /*  73 */ {},
    /*  74 */ {},
    /*  75 */ {},
    /*  76 */ {},
    /*  77 */ {},
    /*  78 */ {},
    /*  79 */ {},
    /*  80 */ {},
    /*  81 */ {},
    /*  82 */ {},
    /*  83 */ {},
    /*  84 */ {},
    /*  85 */ {},
    /*  86 */ {},
    /*  87 */ {},
    /*  88 */ {},
    /*  89 */ {},
    /*  90 */ {},
    /*  91 */ {},
    /*  92 */ {},
    /*  93 */ {},
    /*  94 */ {},
    /*  95 */ {},
    /*  96 */ {},
    /*  97 */ {},
    /*  98 */ {},
    /*  99 */ {},
    /* 100 */ {},
    /* 101 */ {},
    /* 102 */ {},
    /* 103 */ {},
    /* 104 */ {},
    /* 105 */ {},
    /* 106 */ {},
    /* 107 */ {},
    /* 108 */ {},
    /* 109 */ {},
    /* 110 */ {0, 8, 4, "1", "8"},
    /* 111 */ {},
    /* 112 */ {},
    /* 113 */ {},
    /* 114 */ {},
    /* 115 */ {},
    /* 116 */ {},
    /* 117 */ {},
    /* 118 */ {},
    /* 119 */ {},
    /* 120 */ {},
    /* 121 */ {},
    /* 122 */ {},
    /* 123 */ {},
    /* 124 */ {},
    /* 125 */ {},
    /* 126 */ {},
    /* 127 */ {},
    /* 128 */ {},
    /* 129 */ {},
    /* 130 */ {},
    /* 131 */ {},
    /* 132 */ {},
    /* 133 */ {},
    /* 134 */ {},
    /* 135 */ {},
    /* 136 */ {},
    /* 137 */ {},
    /* 138 */ {},
    /* 139 */ {},
    /* 140 */ {},
    /* 141 */ {},
    /* 142 */ {},
    /* 143 */ {},
    /* 144 */ {},
    /* 145 */ {1, 44, 35, "12, 44", "1,22,23,34"},
    /* 146 */ {},
    /* 147 */ {},
    /* 148 */ {5, 56, 56, "14,28,42", "15,29,44"},
    /* 149 */ {},
    /* 150 */ {},
    /* 151 */ {},
    /* 152 */ {},
    /* 153 */ {},
    /* 154 */ {},
    /* 155 */ {},
    /* 156 */ {},
    /* 157 */ {},
    /* 158 */ {},
};
// clang-format on

namespace {
// ok carries a failure forward: once it is false, later calls read nothing and return 0, so a
// caller can chain several reads and test once at the end.
uint32_t ReadLe32(std::FILE* f, bool& ok)
{
    uint8_t b[4];
    ok = ok && std::fread(b, 1, 4, f) == 4;
    // The lowest byte comes first: 02 01 00 00 gives 258. The top byte is widened to unsigned
    // before the shift because 80h or more shifted by 24 does not fit a signed int.
    return ok ? (b[0] | (b[1] << 8) | (b[2] << 16) | (static_cast<uint32_t>(b[3]) << 24)) : 0;
}
} // namespace

void CloseLibrary()
{
    if (Library.LibraryFileHandle)
        std::fclose(Library.LibraryFileHandle);
    // Cleared so that a second call does not close the same file again, and so that LibraryByte
    // sees that nothing is open.
    Library.LibraryFileHandle = nullptr;
    Library.LibrarySectionOffset = 0;
    Library.LibrarySectionLength = 0;
}

// Returns the section's length. A 0 stands for an absent file, a negative number, an unreadable
// entry and an empty section alike. The file may still be open after a 0; the next open or
// CloseLibrary closes it.
uint32_t OpenLibrarySection(int n)
{
    // Done first, so that a failure further down leaves offset and length at zero and not at the
    // values of the previous section.
    CloseLibrary();
    // Built anew on each call, so a changed Config.LibraryPath takes effect at the next open.
    const std::filesystem::path path = std::filesystem::path(Config.LibraryPath) / LibraryFileName;
    Library.LibraryFileHandle = std::fopen(path.c_str(), "rb");
    if (!Library.LibraryFileHandle || n < 0)
        return 0;
    // For section 3 this is 26, with the offset at 26 and the length at 30. Seeking past the end
    // of a file usually succeeds, so an entry beyond it shows up as a failed read.
    bool ok = std::fseek(Library.LibraryFileHandle, 8L * n + 2, SEEK_SET) == 0;
    const uint32_t offset = ReadLe32(Library.LibraryFileHandle, ok);
    const uint32_t length = ReadLe32(Library.LibraryFileHandle, ok);
    if (!ok)
        return 0;
    // Stored after both reads have succeeded, so the two values come from one complete entry.
    Library.LibrarySectionOffset = offset;
    Library.LibrarySectionLength = length;
    return length;
}

// Seeks for each byte, so indexes may be asked for in whatever order and more than once.
uint8_t LibraryByte(uint32_t i)
{
    // An index past the section gives 0 and not the first bytes of the next one. With offset 58
    // and length 4, index 3 reads file byte 61 and index 4 returns 0.
    if (!Library.LibraryFileHandle || i >= Library.LibrarySectionLength)
        return 0;
    if (std::fseek(Library.LibraryFileHandle, static_cast<long>(Library.LibrarySectionOffset) + i, SEEK_SET) != 0)
        return 0;
    const int c = std::fgetc(Library.LibraryFileHandle);
    // A file that ends before the length in its directory also reads as 0, which a caller cannot
    // tell from a stored zero byte.
    return c == EOF ? 0 : static_cast<uint8_t>(c);
}

} // namespace velora
