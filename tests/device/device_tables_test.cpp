// SPDX-License-Identifier: GPL-3.0-or-later
#include "device/device_tables.h"

#include <gtest/gtest.h>

#include <cstring>
#include <set>
#include <sstream>
#include <string>

namespace velora {
namespace {

// Every pin a package lists lies on the package; the rows that hold "0" or
// nothing are the unused ones, of 0 pins.
TEST(DeviceTables, PackagePinListsLieOnTheirPackage)
{
    // Rows are checked against themselves only, so a new row needs no change here as long as its
    // pin numbers fit its PinCount. The row number is streamed into each failure.
    for (int row = 0; row < PackageTableRows; ++row) {
        const PackageEntry& p = PackageTable[row];
        EXPECT_LT(p.PackageType, PackageTypeCount) << row;
        // A VppPin of 0 passes for any row, including the unused ones, where the check becomes 0
        // <= 0.
        EXPECT_LE(p.VppPin, p.PinCount) << row;
        EXPECT_LE(p.PinCount, 100) << row;
        for (const char* list : {p.VccPins, p.GndPins}) {
            ASSERT_NE(list, nullptr) << row;
            std::stringstream in(list);
            for (std::string pin; std::getline(in, pin, ',');) {
                // std::stoi skips leading blanks, so "12, 44" splits into "12" and " 44" and reads
                // as 12 and 44. An empty list never gets here, because the first getline already
                // fails.
                const int n = std::stoi(pin);
                if (p.PinCount == 0)
                    EXPECT_EQ(n, 0) << row;
                else
                    EXPECT_TRUE(n >= 1 && n <= p.PinCount) << row << ": " << list;
            }
        }
    }
}

TEST(DeviceTables, PackageRowsKeepTheirOddities)
{
    struct Row {
        int row;
        uint8_t type, pins, vpp;
        const char* vcc;
        const char* gnd;
    };
    // These rows are compared as text further down, so the blank in "12, 44" is part of the
    // expected value. Tidying the table would fail here even though the pin numbers stay the same.
    const Row rows[] = {
        {0, PackageDip, 8, 0, "8", "4"},
        {13, PackageDip, 28, 1, "28", "14"},
        {33, PackagePlcc, 68, 0, "3,11,21,31,35,43,53,63", "6,16,26,34,38,48,58,66"},
        {35, PackageQfp, 100, 0, "5,20,36,41,53,68,84,93", "13,28,40,45,61,76,88,97"},
        {66, PackageDip, 0, 0, "0", "0"},
        {89, PackageDip, 0, 0, "0", "0"},
        {122, PackageDip, 0, 0, "", ""},
        {145, PackagePlcc, 44, 35, "12, 44", "1,22,23,34"},
        {147, PackageTsop, 40, 11, "10, 31", "29,30"},
        {148, PackageSsop, 56, 56, "14,28,42", "15,29,44"},
        {153, PackageCic, 40, 0, "40", "11,30"},
        {156, PackagePlcc, 44, 2, "13, 44", "1,3,12,23,33,34,43"},
        {157, PackagePlcc, 44, 35, "1,44", "4,24"},
        {158, PackageDip, 0, 0, "", ""},
    };
    for (const Row& r : rows) {
        const PackageEntry& p = PackageTable[r.row];
        EXPECT_EQ(p.PackageType, r.type) << r.row;
        EXPECT_EQ(p.PinCount, r.pins) << r.row;
        EXPECT_EQ(p.VppPin, r.vpp) << r.row;
        EXPECT_STREQ(p.VccPins, r.vcc) << r.row;
        EXPECT_STREQ(p.GndPins, r.gnd) << r.row;
    }
    EXPECT_STREQ(PackageTypeNames[PackageCic], "CIC");
}

TEST(DeviceTables, NameTablesAreCompleteAndUnique)
{
    std::set<std::string> names;
    for (const char* m : ManufacturerTable) {
        ASSERT_NE(m, nullptr);
        EXPECT_GT(std::strlen(m), 0u);
        EXPECT_LT(std::strlen(m), 40u);
        // insert().second is false when the name is already in the set, which is how a duplicate
        // shows.
        EXPECT_TRUE(names.insert(m).second) << m;
    }
    // Device records store a manufacturer as an index into this table, so these spot checks catch
    // a row inserted or removed above them.
    EXPECT_STREQ(ManufacturerTable[2], "AMD");
    EXPECT_STREQ(ManufacturerTable[41], "PHILIPS(SIGNETICS)");
    EXPECT_STREQ(ManufacturerTable[69], "LG-Semicon");
    EXPECT_STREQ(ManufacturerTable[74], "WHIT-MICROELECTRONICS");

    std::set<std::string> adapters;
    EXPECT_STREQ(AdapterTable[0], "");
    // Row 0 is the one blank name and stays out of the set. A second blank row would therefore
    // insert without trouble, and the count("") test is what catches it.
    for (int i = 1; i < AdapterTableRows; ++i)
        EXPECT_TRUE(adapters.insert(AdapterTable[i]).second && adapters.count("") == 0) << i;

    EXPECT_STREQ(ProgramAlgorithmNames[0], "None");
    EXPECT_STREQ(ProgramAlgorithmNames[6], "Single");
    EXPECT_STREQ(ProgramAlgorithmNames[7], "Polling");
    EXPECT_STREQ(ProgramAlgorithmNames[11], "SMART");
}

} // namespace
} // namespace velora
