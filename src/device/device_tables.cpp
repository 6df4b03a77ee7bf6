// SPDX-License-Identifier: GPL-3.0-or-later
//
// The package rows are kept exactly as the programmer's product data gives them,
// odd rows included: rows 66-70, 88 and 89 hold the text "0" in both pin lists,
// rows 122-129 and 158 are empty, and a few lists have a blank after a comma.
// The adapter texts are our own: the program's behaviour depends only on the
// codes (0 none, 80-82 the specially treated 'P', 'Q' and 'R' adapters).
#include "device/device_tables.h"

#include <string_view>

namespace velora {

namespace {
// Short forms of the PackageTypeValue enumerators, so that a row of PackageTable fits on one line.
// They stay uint8_t to match PackageEntry::PackageType, and the unnamed namespace keeps such
// common short names from clashing with other source files. DIP is also the type given to the rows
// that describe no package (66-70, 88, 89, 122-129, 158), so a type of 0 does not show that a row
// is usable; a PinCount of 0 marks those rows.
constexpr uint8_t DIP = PackageDip;
// Many PLCC rows list several supply pins, so VccPins and GndPins have to be split at the commas.
// Row 145 has "12, 44", which splits into "12" and " 44": code that turns the pieces into numbers
// has to accept the leading blank.
constexpr uint8_t PLCC = PackagePlcc;
// Used by row 35 alone, whose 100 pins are the highest PinCount in the table and still fit the
// uint8_t field.
constexpr uint8_t QFP = PackageQfp;
// Rows of one type may differ in nothing but the Vpp pin: rows 130 and 133 are both 44-pin SOP
// with Vcc on 23 and Gnd on 13 and 32, but row 130 has no Vpp pin and row 133 has it on pin 1. An
// entry selects the whole wiring by its row number, not by type and pin count.
constexpr uint8_t SOP = PackageSop;
// Rows 50 and 136 are the same 40-pin TSOP, value for value. Neither can be dropped as a
// duplicate, because entries store row numbers and removing row 50 would move each later row down
// by one.
constexpr uint8_t TSOP = PackageTsop;
// Used by row 148 alone, where VppPin and PinCount are both 56. Pins count from 1, so a pin number
// equal to the pin count is valid, and 0 is free to mean that there is no Vpp pin.
constexpr uint8_t SSOP = PackageSsop;
// Used by row 153 alone, which has the pins of row 90 (40 pins, Vcc 40, Gnd 11 and 30) and differs
// only in its type. This is the highest type value, 6; a further type needs an enumerator, a
// larger PackageTypeCount and a name at the same position in PackageTypeNames.
constexpr uint8_t CIC = PackageCic;
} // namespace

// clang-format off
constexpr PackageEntry PackageTable[PackageTableRows] = {
    /* row      type  pins Vpp  Vcc pins                 Gnd pins */
    /*   0 */ {DIP,   8,  0, "8",                      "4"},
    /*   1 */ {DIP,   8,  0, "8",                      "5"},
    /*   2 */ {DIP,   8,  7, "8",                      "5"},
    /*   3 */ {DIP,  18,  4, "14",                     "5"},
    /*   4 */ {DIP,  20,  0, "20",                     "10"},
    /*   5 */ {DIP,  20,  1, "20",                     "10"},
    /*   6 */ {DIP,  24,  0, "24",                     "12"},
    /*   7 */ {DIP,  24,  6, "24",                     "12"},
    /*   8 */ {DIP,  24, 20, "24",                     "12"},
    /*   9 */ {DIP,  24, 21, "24",                     "12"},
    /*  10 */ {DIP,  28,  0, "7",                      "21"},
    /*  11 */ {DIP,  28,  0, "19",                     "22"},
    /*  12 */ {DIP,  28,  0, "28",                     "14"},
    /*  13 */ {DIP,  28,  1, "28",                     "14"},
    /*  14 */ {DIP,  28,  6, "28",                     "12"},
    /*  15 */ {DIP,  28, 22, "28",                     "14"},
    /*  16 */ {DIP,  28, 28, "2",                      "4"},
    /*  17 */ {DIP,  32,  0, "32",                     "16"},
    /*  18 */ {DIP,  32,  1, "32",                     "16"},
    /*  19 */ {DIP,  32, 24, "32",                     "16"},
    /*  20 */ {DIP,  40, 32, "1",                      "10,31"},
    /*  21 */ {DIP,  40,  0, "40",                     "20"},
    /*  22 */ {DIP,  40,  1, "11,32",                  "12,31"},
    /*  23 */ {DIP,  40, 31, "21",                     "11,30"},
    /*  24 */ {DIP,  40,  1, "40",                     "11,30"},
    /*  25 */ {DIP,  40,  1, "40",                     "20"},
    /*  26 */ {DIP,  40, 31, "40",                     "20"},
    /*  27 */ {DIP,  42, 32, "22",                     "12,31"},
    /*  28 */ {PLCC, 44,  0, "3,15,23,35",             "10,22,30,42"},
    /*  29 */ {DIP,  44,  1, "23",                     "13,32"},
    /*  30 */ {PLCC, 44,  2, "44",                     "12,34"},
    /*  31 */ {DIP,  48,  0, "12",                     "35,36"},
    /*  32 */ {TSOP, 56, 15, "9,37,43",                "21,42,48"},
    /*  33 */ {PLCC, 68,  0, "3,11,21,31,35,43,53,63", "6,16,26,34,38,48,58,66"},
    /*  34 */ {PLCC, 84,  0, "3,13,26,38,43,53,66,78", "7,19,32,42,47,59,72,82"},
    /*  35 */ {QFP,  100,  0, "5,20,36,41,53,68,84,93", "13,28,40,45,61,76,88,97"},
    /*  36 */ {PLCC, 44,  0, "21,32",                  "10,23,31"},
    /*  37 */ {PLCC, 44,  0, "12,23,34",               "7,9,17,29,35,39"},
    /*  38 */ {PLCC, 68,  0, "20,30,50,59",            "7,14,34,41,49"},
    /*  39 */ {PLCC, 68,  0, "20,30,50,59",            "7,14,34,41,49,65"},
    /*  40 */ {PLCC, 68,  0, "16,35,54",               "6,15,21,31,39,49,59,64"},
    /*  41 */ {PLCC, 84,  0, "22,38,64,73",            "8,16,27,42,49,60,81"},
    /*  42 */ {PLCC, 84,  0, "22,38,64,73",            "8,16,27,42,49,60"},
    /*  43 */ {PLCC, 84,  0, "22,43,64",               "8,17,27,37,49,59,69,78"},
    /*  44 */ {PLCC, 52, 18, "26",                     "1"},
    /*  45 */ {PLCC, 44, 11, "22",                     "1,2"},
    /*  46 */ {PLCC, 68, 24, "10,33,34,67",            "1,27,44,68"},
    /*  47 */ {PLCC, 84, 24, "2,23,34,64",             "3,24,45,63"},
    /*  48 */ {PLCC, 48, 11, "48",                     "23"},
    /*  49 */ {DIP,  32, 31, "32",                     "16"},
    /*  50 */ {TSOP, 40,  0, "10,31",                  "29,30"},
    /*  51 */ {DIP,  18, 10, "5",                      "14"},
    /*  52 */ {DIP,  40, 18, "11",                     "31"},
    /*  53 */ {DIP,  28, 13, "8",                      "22"},
    /*  54 */ {DIP,  40, 30, "1",                      "11"},
    /*  55 */ {DIP,  48,  0, "48",                     "24"},
    /*  56 */ {PLCC, 44, 10, "22,44",                  "1,12,23,34"},
    /*  57 */ {PLCC, 68, 17, "18,34,52,68",            "1,8,19,27,35,42,53,61"},
    /*  58 */ {PLCC, 84, 23, "2,21,42,44,63,84",       "1,11,22,32,43,53,64,74"},
    /*  59 */ {DIP,  52, 42, "29,52",                  "1,25"},
    /*  60 */ {DIP,  20, 11, "20",                     "10"},
    /*  61 */ {DIP,  24, 13, "24",                     "12"},
    /*  62 */ {PLCC, 28, 15, "1,28",                   "14,15"},
    /*  63 */ {DIP,  40, 21, "40",                     "20"},
    /*  64 */ {PLCC, 44, 24, "1,44",                   "22,23"},
    /*  65 */ {PLCC, 68, 19, "18,52",                  "1,35"},
    /*  66 */ {DIP,   0,  0, "0",                      "0"},
    /*  67 */ {DIP,   0,  0, "0",                      "0"},
    /*  68 */ {DIP,   0,  0, "0",                      "0"},
    /*  69 */ {DIP,   0,  0, "0",                      "0"},
    /*  70 */ {DIP,   0,  0, "0",                      "0"},
    /*  71 */ {DIP,  40,  3, "40",                     "24"},
    /*  72 */ {DIP,  44,  4, "44",                     "22"},
    /*  73 */ {DIP,  44,  3, "44",                     "22"},
    /*  74 */ {DIP,  28,  2, "28",                     "14"},
    /*  75 */ {DIP,  20, 19, "9",                      "10"},
    /*  76 */ {DIP,  52, 40, "10",                     "41"},
    /*  77 */ {DIP,  16,  4, "14",                     "13"},
    /*  78 */ {DIP,  28,  5, "15",                     "14"},
    /*  79 */ {DIP,  40,  7, "4",                      "1"},
    /*  80 */ {DIP,  64, 27, "7,20",                   "4,58"},
    /*  81 */ {DIP,  40,  0, "30,31",                  "23,39"},
    /*  82 */ {DIP,  68, 37, "1",                      "14,36,68"},
    /*  83 */ {DIP,  28,  6, "3",                      "1"},
    /*  84 */ {DIP,  40, 10, "21",                     "1"},
    /*  85 */ {DIP,  64,  0, "7,20",                   "4,58"},
    /*  86 */ {DIP,  20, 14, "19",                     "18"},
    /*  87 */ {DIP,  28, 18, "27",                     "26"},
    /*  88 */ {DIP,   0,  0, "0",                      "0"},
    /*  89 */ {DIP,   0,  0, "0",                      "0"},
    /*  90 */ {DIP,  40,  0, "40",                     "11,30"},
    /*  91 */ {DIP,  28,  1, "20",                     "8,19"},
    /*  92 */ {DIP,  40,  5, "40",                     "20"},
    /*  93 */ {DIP,  16,  0, "16",                     "8"},
    /*  94 */ {DIP,  18,  0, "18",                     "9"},
    /*  95 */ {DIP,  20,  0, "20",                     "10"},
    /*  96 */ {DIP,  24,  0, "24",                     "12"},
    /*  97 */ {DIP,  28,  0, "28",                     "14"},
    /*  98 */ {DIP,  32,  0, "32",                     "16"},
    /*  99 */ {DIP,  64, 34, "9,42",                   "41"},
    /* 100 */ {DIP,  44,  0, "23",                     "13,32"},
    /* 101 */ {PLCC, 44,  1, "3,15,23,35",             "10,22,30,42"},
    /* 102 */ {PLCC, 52,  4, "26",                     "1,3,25"},
    /* 103 */ {PLCC, 68,  6, "33,58",                  "1,5,32,34"},
    /* 104 */ {PLCC, 84,  6, "14,39",                  "4,37,43,83"},
    /* 105 */ {PLCC, 68,  6, "31",                     "5,30,68"},
    /* 106 */ {DIP,  20,  6, "1",                      "20"},
    /* 107 */ {DIP,  28, 10, "1",                      "28"},
    /* 108 */ {DIP,  20,  3, "9",                      "10"},
    /* 109 */ {DIP,  28,  3, "11",                     "12"},
    /* 110 */ {DIP,   8,  4, "1",                      "8"},
    /* 111 */ {DIP,  40, 21, "10",                     "30"},
    /* 112 */ {PLCC, 44, 23, "11,12",                  "33,34"},
    /* 113 */ {DIP,  40,  9, "40",                     "20"},
    /* 114 */ {DIP,   8,  2, "3",                      "4"},
    /* 115 */ {DIP,  20, 15, "14",                     "16"},
    /* 116 */ {DIP,  40, 36, "25",                     "40"},
    /* 117 */ {DIP,  28,  1, "26,28",                  "14"},
    /* 118 */ {DIP,  28, 22, "5,16,24",                "7,17,23"},
    /* 119 */ {DIP,  24,  1, "24",                     "2"},
    /* 120 */ {DIP,  32, 26, "32",                     "16"},
    /* 121 */ {DIP,  32, 26, "32",                     "16,21"},
    /* 122 */ {DIP,   0,  0, "",                       ""},
    /* 123 */ {DIP,   0,  0, "",                       ""},
    /* 124 */ {DIP,   0,  0, "",                       ""},
    /* 125 */ {DIP,   0,  0, "",                       ""},
    /* 126 */ {DIP,   0,  0, "",                       ""},
    /* 127 */ {DIP,   0,  0, "",                       ""},
    /* 128 */ {DIP,   0,  0, "",                       ""},
    /* 129 */ {DIP,   0,  0, "",                       ""},
    /* 130 */ {SOP,  44,  0, "23",                     "13,32"},
    /* 131 */ {TSOP, 48,  0, "37",                     "27,46"},
    /* 132 */ {TSOP, 48,  0, "24,37",                  "27,46"},
    /* 133 */ {SOP,  44,  1, "23",                     "13,32"},
    /* 134 */ {SOP,  44,  1, "23,44",                  "21,22"},
    /* 135 */ {TSOP, 48,  0, "12,37",                  "35,36"},
    /* 136 */ {TSOP, 40,  0, "10,31",                  "29,30"},
    /* 137 */ {SOP,  44,  0, "23,44",                  "21,22"},
    /* 138 */ {TSOP, 40, 11, "30,31",                  "23,39"},
    /* 139 */ {TSOP, 56, 17, "43,44",                  "33,53"},
    /* 140 */ {PLCC, 44,  2, "44",                     "12,34"},
    /* 141 */ {PLCC, 44,  0, "44",                     "12,34"},
    /* 142 */ {SOP,  40,  0, "20",                     "10,31"},
    /* 143 */ {PLCC, 44,  0, "44",                     "12,34"},
    /* 144 */ {PLCC, 44, 35, "44",                     "22"},
    /* 145 */ {PLCC, 44, 35, "12, 44",                 "1,22,23,34"},
    /* 146 */ {TSOP, 48, 13, "37",                     "27,46"},
    /* 147 */ {TSOP, 40, 11, "10, 31",                 "29,30"},
    /* 148 */ {SSOP, 56, 56, "14,28,42",               "15,29,44"},
    /* 149 */ {TSOP, 48,  0, "23",                     "12,37"},
    /* 150 */ {TSOP, 40,  0, "30,31",                  "23,39"},
    /* 151 */ {SOP,  44,  0, "22,23",                  "13,32"},
    /* 152 */ {PLCC, 44, 10, "44",                     "22"},
    /* 153 */ {CIC,  40,  0, "40",                     "11,30"},
    /* 154 */ {TSOP, 48, 13, "37,47",                  "27,46"},
    /* 155 */ {PLCC, 20,  0, "20",                     "10"},
    /* 156 */ {PLCC, 44,  2, "13, 44",                 "1,3,12,23,33,34,43"},
    /* 157 */ {PLCC, 44, 35, "1,44",                   "4,24"},
    /* 158 */ {DIP,   0,  0, "",                       ""},
};

// In the order of PackageTypeValue, since PackageType is used as the row: package row 35 has type
// 2, which gives "QFP". An entry stores the package row and not the type, so once that row is
// checked against PackageTableRows the type taken from it is within 0 to 6. The extern declaration
// in the header gives this constexpr array external linkage; without it the array would be private
// to this source file.
constexpr const char* const PackageTypeNames[PackageTypeCount] = {
    "DIP", "PLCC", "QFP", "SOP", "TSOP", "SSOP", "CIC",
};

// The row number is what byte 50 of an entry stores, so the order is part of the file format and
// must not be sorted. A name inserted before row 30 would turn stored 30s into the new maker and
// stored 31s into "MACRONIX". New makers go at the end, together with a larger
// ManufacturerTableRows. Similar names are separate makers: "AMD" is row 2 and "AMD/MMI" row 71,
// "PHILIPS(SIGNETICS)" is row 41 and "PHILIPS" row 52, so a test for ManufacturerAmd does not
// match row 71.
constexpr const char* const ManufacturerTable[ManufacturerTableRows] = {
    /*  0 */ "AKM", "ALTERA", "AMD", "AMI", "ASAHI KASEI",
    /*  5 */ "ATMEL", "AT&T", "BOWMAR WHITE", "CATALYST", "CYPRESS",
    /* 10 */ "DALLAS", "DENSE-PAC", "OTHER", "EPSON", "EXEL",
    /* 15 */ "FUJITSU", "GENERAL-INSTRUMENT", "GOULD", "GREENWICH", "HARRIS",
    /* 20 */ "HITACHI", "HYUNDAI", "HP", "HUGHES", "ICCI",
    /* 25 */ "ICT", "IDT", "INTEL", "ISSI", "LATTICE",
    /* 30 */ "MACRONIX", "MATSUSHITA", "MICROCHIP", "MICRON", "MITSUBISHI",
    /* 35 */ "MOSTEK", "MOTOROLA", "NATIONAL-SEMICONDUCTOR", "NEC", "OKI",
    /* 40 */ "OMNI-WAVE", "PHILIPS(SIGNETICS)", "PRETEC", "RCA", "RICOH",
    /* 45 */ "ROCKWELL", "SAMSUNG", "SEEQ", "SEIKO", "SGS-THOMSON",
    /* 50 */ "SHARP", "SIEMENS", "PHILIPS", "SIMTEK", "SMOS",
    /* 55 */ "SONY", "SST", "SYNERTEK", "TEXAS-INSTRUMENTS", "TOSHIBA",
    /* 60 */ "VLSI", "WAFERSCALE-INTEGRATION", "WINBOND", "XICOR", "XILINX",
    /* 65 */ "ZILOG", "GENERIC-ALGORITHM", "QUICK-PULSE-ALGORITHM", "RUSSIAN", "LG-Semicon",
    /* 70 */ "ALLIANCE", "AMD/MMI", "FAIRCHILD", "SILICONIANS", "WHIT-MICROELECTRONICS",
};
// These checks tie the named indexes of the header to the texts above, so a shifted row stops the
// build instead of applying one maker's special treatment to another. They stand here because the
// header only declares the table, without values a constant expression could read. The string_view
// makes the comparison one of characters; == on two char pointers would compare addresses.
static_assert(std::string_view(ManufacturerTable[ManufacturerAmd]) == "AMD");
// BlankAtZero is derived from this maker, so a wrong row here would change which erased value a
// part is expected to have.
static_assert(std::string_view(ManufacturerTable[ManufacturerCypress]) == "CYPRESS");
// Catches a shift that starts in rows 10 to 30, which the two checks before it would let through.
static_assert(std::string_view(ManufacturerTable[ManufacturerMacronix]) == "MACRONIX");
// Does the same for rows 31 to 46. A swap of two rows that have no named index passes all five
// checks, so the order of those rows has to be kept by hand.
static_assert(std::string_view(ManufacturerTable[ManufacturerSamsung]) == "SAMSUNG");
// ReadsUninverted depends on this row. Rows 59 to 74 lie behind the last check, which is why names
// appended at the end leave all five valid.
static_assert(std::string_view(ManufacturerTable[ManufacturerTexasInstruments]) == "TEXAS-INSTRUMENTS");

// Indexed by AdapterCode, the byte at P+3, which is entry byte 55. A byte can hold up to 255 but
// the rows end at 84, so the code has to be checked before the lookup. Codes 80 to 82 are the
// character codes of 'P', 'Q' and 'R', hence the letters in those three texts where their
// neighbours have numbers. The wording may change freely; the positions may not.
constexpr const char* const AdapterTable[AdapterTableRows] = {
    /*  0 */ "", "Adapter 1", "Adapter 2", "Adapter 3", "Adapter 4", "Adapter 5",
    /*  6 */ "Adapter 6", "Adapter 7", "Adapter 8", "Adapter 9", "Adapter 10", "Adapter 11",
    /* 12 */ "Adapter 12", "Adapter 13", "Adapter 14", "Adapter 15", "Adapter 16", "Adapter 17",
    /* 18 */ "Adapter 18", "Adapter 19", "Adapter 20", "Adapter 21", "Adapter 22", "Adapter 23",
    /* 24 */ "Adapter 24", "Adapter 25", "Adapter 26", "Adapter 27", "Adapter 28", "Adapter 29",
    /* 30 */ "Adapter 30", "Adapter 31", "Adapter 32", "Adapter 33", "Adapter 34", "Adapter 35",
    /* 36 */ "Adapter 36", "Adapter 37", "Adapter 38", "Adapter 39", "Adapter 40", "Adapter 41",
    /* 42 */ "Adapter 42", "Adapter 43", "Adapter 44", "Adapter 45", "Adapter 46", "Adapter 47",
    /* 48 */ "Adapter 48", "Adapter 49", "Adapter 50", "Adapter 51", "Adapter 52", "Adapter 53",
    /* 54 */ "Adapter 54", "Adapter 55", "Adapter 56", "Adapter 57", "Adapter 58", "Adapter 59",
    /* 60 */ "Adapter 60", "Adapter 61", "Adapter 62", "Adapter 63", "Adapter 64", "Adapter 65",
    /* 66 */ "Adapter 66", "Adapter 67", "Adapter 68", "Adapter 69", "Adapter 70", "Adapter 71",
    /* 72 */ "Adapter 72", "Adapter 73", "Adapter 74", "Adapter 75", "Adapter 76", "Adapter 77",
    /* 78 */ "Adapter 78", "Adapter 79", "Adapter P", "Adapter Q", "Adapter R", "Adapter 83",
    /* 84 */ "Adapter 84",
};

// Indexed by ProgramAlgorithm, which only entries other than KindPld carry, at P+15. In a KindPld
// entry the same byte is the package row, so the kind has to be known before the byte is checked:
// 28 is a valid package there, but lies outside these 12 rows. After a KindPld entry is applied,
// the record still holds the previous device's algorithm, so a name looked up then does not
// describe the PLD.
constexpr const char* const ProgramAlgorithmNames[ProgramAlgorithmCount] = {
    /*  0 */ "None", "Flash", "Quick", "Snap", "Fast", "Slow",
    /*  6 */ "Single", "Polling", "Seeq", "PRESTO F", "PRESTO II", "SMART",
};

// Must follow the order of DeviceKindValue in device/device_record.h, which this source does not
// include, so the compiler does not compare the two. The row is entry byte 49, which also selects
// the layout of the parameters from P+15 on: DeviceSize, for example, starts at P+16 for kind 1
// and at P+17 for the others.
constexpr const char* const DeviceKindNames[DeviceKindCount] = {
    "EPROM", "PLD", "MICRO", "PROM",
};
// clang-format on

} // namespace velora
