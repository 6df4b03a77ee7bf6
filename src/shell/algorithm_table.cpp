// SPDX-License-Identifier: GPL-3.0-or-later
#include "shell/algorithm_table.h"

#include "device/family_facts.h"

#include <algorithm>
#include <cstring>
#include <vector>

namespace velora {

// Binds algorithm numbers to the functions that carry them out. BuildAlgorithmTable gives every
// row callable defaults, then walks the constant list of used rows, finds each row's family module
// by its tag and copies in the entry points that both the row and the module name. The results
// live in two globals, Algorithms and FamilyFactsTable; FindAlgorithm and EncryptionProgrammer
// only read the first by number. Until the build has run, the function pointers in Algorithms are
// null, so it has to come before any entry is called through the table.
AlgorithmState Algorithms;

// Fills a slot so that it can be called without a null test. SpareSlot holds it in every built
// row, because no later step of the build sets that slot.
int AlgNotSupported()
{
    return 0;
}

// The run slot's function takes a mode, so it needs a filler with that signature; the mode is
// ignored.
int AlgReadNotSupported(int)
{
    return 0;
}

// Has the same effect as AlgNotSupported; the build puts it in the option slot of rows marked
// kNoOptionDialog, whether or not their family is registered.
int NoOption()
{
    return 0;
}

// The rows in use: number, family tag, class, insertion-test pin offset, slots
// (Run, Program, Erase, Secure), option entry.
// clang-format off
const UsedAlgorithmRow UsedAlgorithmRows[UsedAlgorithmRowCount] = {
    {  0, "Eprom8Generic",        0, 0, "RPE-", nullptr},
    {  1, "Eeprom28xxx",          1, 0, "RPE-", "Eeprom28xxxOption"},
    {  2, "Flash12v8",            8, 0, "RPE-", nullptr},
    {  3, "EeEprom16",            0, 0, "RPE-", nullptr},
    {  4, "EeEprom16",            0, 0, "RPE-", nullptr},
    {  5, "Eeprom28xxx16",        1, 2, "RPE-", "Eeprom28xxx16Option"},
    {  6, "SectorFlash",          9, 0, "RPE-", kNoOptionDialog},
    {  7, "Flash12v8",            8, 0, "RPE-", nullptr},
    {  8, "Xx8C64B",              1, 0, "RP--", "Xx8C64BOption"},
    {  9, "Xx8C64A",              1, 0, "RP--", "Xx8C64AOption"},
    { 10, "MicrowireEeprom16",    5, 2, "RP--", nullptr},
    { 11, "I2cEeprom",            4, 2, "RP--", nullptr},
    { 12, "SerialNovram",         5, 2, "RP--", nullptr},
    { 13, "Eeprom25xxx",          4, 2, "RP--", "Eeprom25xxxOption"},
    { 14, "Eeprom24Fxxx",         4, 2, "RP--", "Eeprom24FxxxOption"},
    { 16, "Eeprom24xxx",          4, 2, "RP--", "Eeprom24xxxOption"},
    { 17, "SerialEeprom8",        5, 2, "RPE-", nullptr},
    { 19, "Flash12v16",           8, 0, "RPE-", nullptr},
    { 20, "CommandFlashAaaa",     9, 0, "RPE-", kNoOptionDialog},
    { 21, "StatusFlash8",         2, 0, "RPE-", nullptr},
    { 23, "CommandFlashAaaa",     1, 0, "RPE-", nullptr},
    { 24, "CommandFlash5555",     1, 0, "RPE-", kNoOptionDialog},
    { 25, "StatusFlash16",        2, 0, "RPE-", nullptr},
    { 26, "BootBlockFlash16",     2, 0, "RPE-", nullptr},
    { 27, "CommandFlash5555",     9, 0, "RPE-", kNoOptionDialog},
    { 28, "BlockFlash16",         2, 0, "RPE-", nullptr},
    { 29, "JedecFlash8",          9, 0, "RPE-", nullptr},
    { 30, "Xc17xxx",              6, 2, "RP--", "Xc17xxxOption"},
    { 31, "At17Cxxx",             4, 2, "RP--", "At17CxxxOption"},
    { 32, "SerialConfigProm",    99, 0, "RP--", nullptr},
    { 33, "SerialOtpEprom",      99, 0, "RP--", nullptr},
    { 34, "Xc17xxx32",            6, 2, "RP--", "Xc17xxx32Option"},
    { 35, "BitSerialOtpProm",     6, 0, "RP--", nullptr},
    { 40, "Flash49fxx",           9, 0, "RPE-", "Flash49fxxOption"},
    { 41, "Flash49fxx16",         9, 0, "RPE-", "Flash49fxx16Option"},
    { 42, "JedecPageFlash",       1, 0, "RPE-", kNoOptionDialog},
    { 50, "PartitionFlash8",      9, 0, "RP--", kNoOptionDialog},
    { 51, "PartitionFlash16",     9, 0, "RP--", kNoOptionDialog},
    { 60, "ByteWriteMemory",     99, 0, "RP--", nullptr},
    { 65, "PinEprom8K",           8, 0, "RP--", nullptr},
    { 66, "PinEprom16K",          0, 0, "RP--", nullptr},
    {100, "Mcu51OptionReg",       7, 0, "RP-S", "EncryptionOption"},
    {101, "Mcu51Eprom",           8, 0, "RP-S", nullptr},
    {102, "EpromMcu102",          8, 7, "RP--", nullptr},
    {103, "EpromMcu103",          8, 5, "RP-S", nullptr},
    {104, "Mcu51Enc16",           7, 0, "RP-S", "EncryptionOption"},
    {105, "At89C5x",              6, 0, "RPES", "At89C5xOption"},
    {106, "At89C5x20Pin",         6, 0, "RPES", "At89C5x20PinOption"},
    {107, "Mcu51Config",         99, 0, "RP-S", "Mcu51ConfigOption"},
    {108, "W78E5x",               6, 0, "RPE-", "W78E5xOption"},
    {109, "EpromMcu109",          8, 0, "RP--", nullptr},
    {110, "Pic12Parallel",        3, 0, "RP--", "PicConfigOption"},
    {111, "Pic14Eprom",           3, 0, "RP--", "PicConfigOption"},
    {112, "Pic14Flash",           2, 0, "RPE-", "PicConfigOption"},
    {113, "Pic16Core",            3, 0, "RP--", "PicConfigOption"},
    {114, "Pic12KeepLast",        8, 0, "RP--", "PicConfigOption"},
    {115, "Pic14KeepLast",        8, 0, "RP--", "PicConfigOption"},
    {117, "At90s",                6, 0, "RPES", "At90sOption"},
    {118, "Mcu51FlashPolled",     6, 0, "RPE-", nullptr},
    {120, "BootstrapMcu",        99, 0, "RPE-", nullptr},
    {131, "LoaderMcu131",        99, 0, "RP-S", nullptr},
    {132, "LoaderMcu132",        99, 0, "RP-S", nullptr},
    {133, "CounterLoaderMcu133", 99, 0, "RP--", nullptr},
    {134, "CounterLoaderMcu134", 99, 0, "RP--", nullptr},
    {135, "CounterLoaderMcu135", 99, 0, "RP--", nullptr},
    {136, "LoaderMcu136",        99, 0, "RP-S", nullptr},
    {137, "LoaderMcu137",        99, 0, "RPE-", nullptr},
    {138, "LoaderMcu138",        99, 0, "RP--", nullptr},
    {139, "LoaderMcu139",        99, 0, "RP--", nullptr},
    {140, "LoaderMcu140",        99, 0, "RPE-", nullptr},
    {141, "LoaderMcu141",        99, 0, "RPE-", nullptr},
    {142, "EeMorMcu",            99, 0, "-PE-", nullptr},
    {143, "SelfVerifyMcu",       99, 0, "RP--", nullptr},
    {144, "WordMcu",             99, 0, "RP--", kNoOptionDialog},
    {150, "OtpMcu32k",           99, 0, "RP-S", nullptr},
    {151, "OtpMcu64k",           99, 0, "RP-S", nullptr},
    {160, "OtpMcu160",            0, 0, "RP--", kNoOptionDialog},
    {161, "OtpMcu160",            0, 0, "RP--", kNoOptionDialog},
    {162, "OtpMcu162",            0, 0, "RP--", kNoOptionDialog},
    {163, "OtpMcu163",            0, 0, "RP--", kNoOptionDialog},
    {164, "OtpMcu164",            0, 0, "RP--", kNoOptionDialog},
    {165, "OtpMcu165",            0, 0, "RP--", kNoOptionDialog},
    {170, "EeMcu170",             6, 0, "RPES", nullptr},
    {171, "ClockedMcu",          99, 0, "RP-S", nullptr},
    {172, "GangOtpMcu",           0, 0, "RP--", nullptr},
    {173, "Mcu51Counter",         6, 0, "RP-S", "EncryptionOption"},
    {180, "SyncSerialMcu",       99, 0, "RP--", kNoOptionDialog},
    {190, "PinMapMcu",            8, 0, "RP--", nullptr},
    {191, "PinMapMcuSecure",      8, 0, "RP-S", nullptr},
    {200, "EePld200",            99, 0, "RPES", nullptr},
    {201, "EePld201",            99, 0, "RPES", nullptr},
    {202, "EePld202",            99, 0, "RPES", nullptr},
    {204, "EePld204",            99, 0, "RPES", nullptr},
    {205, "EePld205",            99, 0, "RPES", nullptr},
    {206, "EePld206",            99, 0, "RPES", nullptr},
    {207, "Pld16V8IdByte",       99, 0, "RPES", "PalType16V8Option"},
    {208, "Pld20V8IdByte",       99, 0, "RPES", "PalType20V8Option"},
    {209, "Pld22V10IdNibble",    99, 0, "RPES", nullptr},
    {210, "Pld20RA10IdNibble",   99, 0, "RPES", nullptr},
    {211, "ParCpld211",          99, 0, "RPES", nullptr},
    {212, "ParCpld212",          99, 0, "RPES", nullptr},
    {213, "ParCpld213",          99, 0, "RPES", nullptr},
    {214, "ParCpld214",          99, 0, "RPES", nullptr},
    {215, "ParCpld215",          99, 0, "RPES", nullptr},
    {216, "ParCpld216",          99, 0, "RPES", nullptr},
    {217, "ParCpld217",          99, 0, "RPES", nullptr},
    {218, "JtagCpld218",         99, 0, "RPES", nullptr},
    {219, "Gal16V8",             99, 0, "RPES", "PalType16V8Option"},
    {220, "Gal20V8",             99, 0, "RPES", "PalType20V8Option"},
    {221, "Gal18V10",            99, 0, "RPES", nullptr},
    {222, "Gal20RA10",           99, 0, "RPES", nullptr},
    {224, "Gal22V10",            99, 0, "RPES", nullptr},
    {225, "Gal6001",             99, 0, "RPES", nullptr},
    {226, "Gal20XV10",           99, 0, "RPES", nullptr},
    {227, "Gal26CV12",           99, 0, "RPES", nullptr},
    {228, "Pld16V8StoredId",     99, 0, "RPES", "PalType16V8Option"},
    {229, "Pld20V8B",            99, 0, "RPES", "PalType20V8Option"},
    {230, "Pld22V10B",           99, 0, "RPES", nullptr},
    {231, "Pld20RA10NoId",       99, 0, "RPES", nullptr},
    {232, "AlteraEeEpld2",       99, 0, "RPES", nullptr},
    {233, "AlteraEeEpld4",       99, 0, "RPES", nullptr},
    {234, "AlteraEeEpld6",       99, 0, "RPES", nullptr},
    {235, "CounterPld16V8",      99, 0, "RPES", "PalType16V8Option"},
    {236, "CounterPld20V8",      99, 0, "RPES", "PalType20V8Option"},
    {237, "CounterPld22V10",     99, 0, "RPES", nullptr},
    {238, "BipolarPalTable",     99, 0, "RP-S", nullptr},
    {239, "BipolarPal44Col",     99, 0, "RP-S", nullptr},
    {240, "Pld52Row",            99, 0, "RPES", nullptr},
    {241, "PldSignatureFc",      99, 0, "RPES", nullptr},
    {242, "Cpld1500",            99, 0, "RPES", nullptr},
    {243, "Pld16V8Z",            99, 0, "RPES", "PalType16V8ZOption"},
    {244, "UvEpld84Col",         99, 0, "RP-S", nullptr},
    {245, "UvEpld172Col",        99, 0, "RP-S", nullptr},
    {246, "UvEpld22V10",         99, 0, "RP-S", nullptr},
    {250, "EpldWide",            99, 0, "RP-S", kNoOptionDialog},
    {251, "EpldFiveId",          99, 0, "RP-S", kNoOptionDialog},
    {252, "EpldThreeId",         99, 0, "RP-S", kNoOptionDialog},
    {253, "EeEpldMaskList",      99, 0, "RPES", kNoOptionDialog},
    {254, "UvEpld254",           99, 0, "RP-S", nullptr},
    {255, "AlteraUvEpld255",     99, 0, "RP-S", nullptr},
    {256, "AlteraUvEpld256",     99, 0, "RP-S", nullptr},
    {257, "AlteraUvEpld257",     99, 0, "RP-S", nullptr},
    {260, "ParCpld260",          99, 0, "RPES", nullptr},
    {261, "ParCpld261",          99, 0, "RPES", nullptr},
    {264, "JtagCpld264",         99, 0, "RPES", nullptr},
    {265, "JtagCpld265",         99, 0, "RPES", nullptr},
    {270, "BipolarPal2048",      99, 0, "RP-S", nullptr},
    {271, "BipolarPal2560",      99, 0, "RP-S", nullptr},
    {272, "BipolarPalSparse64",  99, 0, "RP-S", nullptr},
    {273, "BipolarPalSparse80",  99, 0, "RP-S", nullptr},
    {274, "BipolarPal1600",      99, 0, "RP-S", nullptr},
    {275, "BipolarPal22V10",     99, 0, "RP-S", nullptr},
    {276, "BipolarPal2048B",     99, 0, "RP-S", nullptr},
    {277, "BipolarPal2560B",     99, 0, "RP-S", nullptr},
    {278, "BipolarPal1280",      99, 0, "RP-S", nullptr},
    {279, "BipolarPal2048C",     99, 0, "RP-S", nullptr},
    {280, "UvEpld280",           99, 0, "RP-S", nullptr},
    {283, "LibMapPld84",         99, 0, "RPES", nullptr},
    {284, "LibMapPld46",         99, 0, "RPES", nullptr},
    {290, "Altera96Epld",        99, 0, "RPES", nullptr},
    {300, "FuseProm",            99, 0, "RP--", nullptr},
    {301, "Eprom16Pulse",         0, 0, "RP--", nullptr},
    {302, "Eprom8Variant",        0, 0, "RP--", nullptr},
};
// clang-format on

namespace {

// Orders by the bytes of the tag text, not by pointer. FindFamily searches with the same strcmp
// order, and the two must change together or the binary search misses families.
bool TagBefore(const FamilyModule* a, const FamilyModule* b)
{
    return std::strcmp(a->Tag, b->Tag) < 0;
}

// The families in tag order, the first listed first among equal tags, so that a
// row finds its family by binary search (the table is rebuilt with every reset of
// the program state, and there are hundreds of rows).
std::vector<const FamilyModule*> FamiliesByTag(std::span<const FamilyModule* const> families)
{
    std::vector<const FamilyModule*> sorted;
    sorted.reserve(families.size());
    // Null entries in the list are dropped here, since the sort and the search both read Tag
    // through the pointer.
    for (const FamilyModule* f : families)
        if (f)
            sorted.push_back(f);
    // A plain sort could swap two modules that share a tag, and the rows would then be served by
    // the one listed later.
    std::stable_sort(sorted.begin(), sorted.end(), TagBefore);
    return sorted;
}

// The first family listed with `tag`, or null.
const FamilyModule* FindFamily(const std::vector<const FamilyModule*>& byTag, const char* tag)
{
    // Finds the first family whose tag is not below the wanted one. That may be another family:
    // with "Gal20V8" absent the search can stop at "Gal20XV10", so the tag is compared once more
    // for equality, after the test for the end of the list.
    const auto it = std::lower_bound(byTag.begin(), byTag.end(), tag, [](const FamilyModule* f, const char* t) {
        return std::strcmp(f->Tag, t) < 0;
    });
    return it != byTag.end() && std::strcmp((*it)->Tag, tag) == 0 ? *it : nullptr;
}

// Packs the two values as AlgorithmClass and InsertTestPinOffset unpack them: class 5 with offset
// 2 gives 0x0205.
constexpr uint32_t Flags(uint8_t algorithmClass, int8_t pinOffset)
{
    // The offset passes through uint8_t first so that a negative one stays within byte 1: -1 gives
    // 0xFF00, where widening it directly would set bytes 2 and 3 as well.
    return algorithmClass | (static_cast<uint32_t>(static_cast<uint8_t>(pinOffset)) << 8);
}

} // namespace

// Works in layers, each overwriting the one before: defaults for every row, facts of the waiting
// rows, then the used rows with their families. Since the defaults come first, a rebuild with
// fewer families keeps no entry point of a family that is gone.
void BuildAlgorithmTable(std::span<const FamilyModule* const> families)
{
    // Numbers without a used row, such as 15 and 18, keep these values. Their class is 99, but
    // used rows such as 32 and 60 have class 99 too, so the class alone does not tell an unused
    // number.
    for (AlgorithmEntry& e : Algorithms.AlgorithmTable)
        e = {Flags(EmptyRowClass, 0), AlgNotSupported, AlgReadNotSupported, AlgNotSupported,
             AlgNotSupported,         AlgNotSupported, AlgNotSupported};
    // Null means no encryption programmer here; unlike the slots of the main table, this one has
    // no callable filler.
    Algorithms.EncryptionProgrammers.fill(nullptr);
    FamilyFactsTable = FamilyFactsState{};
    // These facts go in before the families' own, which replace them below once a row's family is
    // registered. A number outside the table is skipped rather than used as an index.
    for (const WaitingRow& w : WaitingRows())
        if (w.Algorithm >= 0 && w.Algorithm < AlgorithmTableRows)
            FamilyFactsTable.Rows[static_cast<size_t>(w.Algorithm)] = w.Facts;

    // Sorted once for the whole build; the vector only points at the modules and is dropped at the
    // end of the call.
    const std::vector<const FamilyModule*> byTag = FamiliesByTag(families);
    for (const UsedAlgorithmRow& row : UsedAlgorithmRows) {
        // The number is used as an index without a check, so every row in the list must stay
        // within 0 to AlgorithmTableRows - 1; the highest listed is 302.
        AlgorithmEntry& e = Algorithms.AlgorithmTable[static_cast<size_t>(row.Number)];
        // Class and pin offset come from the list, not from the module, so they are right even for
        // a row whose family is not registered.
        e.AlgorithmFlags = Flags(row.Class, row.PinOffset);
        // Compares pointers, not text, so a row has to use the constant itself. It comes before
        // the family lookup because NoOption needs no module.
        if (row.OptionEntry == kNoOptionDialog)
            e.Option = NoOption;
        const FamilyModule* family = FindFamily(byTag, row.Family);
        // The row then keeps the not-supported entries, the option set above and any facts a
        // waiting row gave it.
        if (!family)
            continue;
        // Replaces the waiting row's facts as a whole, even when the module fills none of the
        // row's slots.
        FamilyFactsTable.Rows[static_cast<size_t>(row.Number)] = family->Facts;
        // An entry needs both the row's letter and the module's function. Row 142 has "-PE-", so
        // its Run stays AlgReadNotSupported even if its module has a Run. Each letter counts only
        // at its own position: R, P, E, S at 0 to 3.
        if (row.Slots[0] == 'R' && family->Run)
            e.Run = family->Run;
        if (row.Slots[1] == 'P' && family->Program)
            e.Program = family->Program;
        // A module without an erase function leaves the filler in place, so the slot never becomes
        // null; the other three slots keep to the same rule.
        if (row.Slots[2] == 'E' && family->Erase)
            e.Erase = family->Erase;
        if (row.Slots[3] == 'S' && family->Secure)
            e.Secure = family->Secure;
        // Only the numbers in EncryptionAlgorithms get a programmer, so a module's
        // ProgramEncryption is ignored for its other rows. It is copied without a test, since null
        // already stands for none.
        for (int n : EncryptionAlgorithms)
            if (n == row.Number)
                Algorithms.EncryptionProgrammers[static_cast<size_t>(n)] = family->ProgramEncryption;
        // The module's dialog is taken only if its name matches the row's: row 207 asks for
        // "PalType16V8Option", and a module offering another name leaves AlgNotSupported in the
        // slot. The null tests come first because strcmp needs two real strings.
        if (row.OptionEntry && row.OptionEntry != kNoOptionDialog && family->Option && family->OptionName &&
            std::strcmp(family->OptionName, row.OptionEntry) == 0)
            e.Option = family->Option;
    }
}

// Any number inside the table gives a row, also one that no algorithm uses: 15 returns a row of
// fillers, not null. The pointer leads into the global table, so a later BuildAlgorithmTable
// changes what it shows.
const AlgorithmEntry* FindAlgorithm(int number)
{
    // Tested before the cast, which would turn a negative number into a huge index.
    if (number < 0 || number >= AlgorithmTableRows)
        return nullptr;
    return &Algorithms.AlgorithmTable[static_cast<size_t>(number)];
}

// Null covers both a number outside the table and an algorithm without an encryption programmer,
// so the caller has to test the result before calling it.
StepEntry EncryptionProgrammer(int number)
{
    if (number < 0 || number >= AlgorithmTableRows)
        return nullptr;
    return Algorithms.EncryptionProgrammers[static_cast<size_t>(number)];
}

} // namespace velora
