// SPDX-License-Identifier: GPL-3.0-or-later
//
// The word maps of UvEpld254 and AlteraUvEpld255-257: for each word of a pass,
// in pass order, its row and column and the fuse of each data bit, from the
// members' formulas, AlteraUvEpldConfigRows, AlteraUvEpld256BitTable,
// AlteraUvEpld257BitTable and the 254 architecture rows; and the word maps of
// the wide members (246, 244, 245) and of UvEpld280 with UvEpld280RowTable.
#include "algorithms/logic/uv_epld.h"

#include <array>

namespace velora {

namespace {

// Builds the ordered word lists that a pass walks, each entry giving a row, a column and the fuse
// behind each data bit. UvEpldWords and UvEpldWideWords choose a builder by algorithm number, and
// the builder appends to a fresh vector from formulas and constant tables, touching no device and
// keeping no state between calls. The order of the appends is the order in which Walk reads or
// programs the words, so moving a loop changes the pass. Data bits without a fuse hold X, which
// the word step leaves out of its data and its compare mask.
constexpr uint32_t X = kNoUvFuse;

// AlteraUvEpldConfigRows (T, T1) and the 256 type's second set (T2).
constexpr int T[] = {6, 0, 4, 9, 2};
// Each entry is the T entry plus 16, the same step that Words257 adds by arithmetic.
constexpr int T2[] = {22, 16, 20, 25, 18};

// fuses[k] belongs to data bit k. With blank false, Walk passes over the word in a blank check
// only; the other modes still handle it.
UvEpldWord Word(int row, int column, const std::array<uint32_t, 8>& fuses, bool blank = true)
{
    UvEpldWord w{row, column, {}, blank};
    for (int k = 0; k < 8; ++k)
        w.Fuse[k] = fuses[static_cast<size_t>(k)];
    return w;
}

// The other seven bits stay X, so the mask built in WordStep covers this bit alone: bit 7 gives
// mask 0x80, and whatever the chip returns on bits 0-6 cannot fail the compare.
UvEpldWord OneBit(int row, int column, int bit, uint32_t fuse, bool blank = true)
{
    std::array<uint32_t, 8> fuses;
    fuses.fill(X);
    fuses[static_cast<size_t>(bit)] = fuse;
    return Word(row, column, fuses, blank);
}

// Shifts a table row of fuses to the word numbered `base` in its group. X has to be passed through
// unchanged: 0xFFFFFFFF + 1 would wrap to 0 and turn an absent bit into fuse 0.
std::array<uint32_t, 8> Offsets(const std::array<uint32_t, 8>& offsets, uint32_t base)
{
    std::array<uint32_t, 8> fuses{};
    for (size_t k = 0; k < 8; ++k)
        fuses[k] = offsets[k] == X ? X : offsets[k] + base;
    return fuses;
}

// A group of ten rows of `columns` words from (row, column), the base counting
// its words row by row.
void TenRows(std::vector<UvEpldWord>& words, int firstRow, int firstColumn, int columns,
             const std::array<uint32_t, 8>& offsets)
{
    // Runs on from row to row without a reset, so a word's base is (row - firstRow) * columns +
    // (column - firstColumn). With 72 columns it ends at 719 and with 88 at 879, which is why the
    // offsets in the tables lie 720 or 880 apart.
    uint32_t base = 0;
    for (int row = firstRow; row < firstRow + 10; ++row)
        for (int column = firstColumn; column < firstColumn + columns; ++column)
            words.push_back(Word(row, column, Offsets(offsets, base++)));
}

// --- 254 ---

// clang-format off
// The architecture words: row and bit by a, for b = 0 (column 38) and b = 1 (column 41).
constexpr int kArchRow254[2][8] = {{8, 1, 7, 2, 6, 3, 5, 4}, {5, 4, 6, 3, 7, 2, 8, 1}};
// Each bit is the row above it minus 1, so the two tables must be changed together.
constexpr int kArchBit254[2][8] = {{7, 0, 6, 1, 5, 2, 4, 3}, {4, 3, 5, 2, 6, 1, 7, 0}};
// clang-format on

void Words254(std::vector<UvEpldWord>& words)
{
    // Nine rows of 36 words give each data bit a run of 324 fuses, together 0-2591. For a = 1, b =
    // 2, the word is at row 1, column 4, and its bit 3 is fuse 36 + 2 + 972 = 1010.
    for (int a = 0; a <= 8; ++a)
        for (int b = 0; b <= 35; ++b) {
            std::array<uint32_t, 8> fuses{};
            for (int k = 0; k < 8; ++k)
                fuses[static_cast<size_t>(k)] = static_cast<uint32_t>(36 * a + b + 324 * k);
            words.push_back(Word(a, b + 2, fuses));
        }
    // One fuse per word, on even numbers: a = 3, b = 1 gives fuse 2880 + 6 + 16 = 2902 at row 3,
    // column 41, bit 2. Both columns are above 31, so SetAddress raises pin 23 for these words.
    for (int a = 0; a < 8; ++a)
        for (int b = 0; b < 2; ++b)
            words.push_back(OneBit(kArchRow254[b][a], b == 0 ? 38 : 41, kArchBit254[b][a],
                                   static_cast<uint32_t>(2880 + 2 * a + 16 * b)));
}

// --- 255 ---

void Words255(std::vector<UvEpldWord>& words, int type)
{
    // UvSecure tests for the same two types when it picks the security word, so the two conditions
    // have to agree.
    const bool config = type == 1 || type == 3; // the types with the configuration rows
    // 400 words with one run of 400 fuses per bit cover 0-3199; the next loop does the same for
    // 3200-6399 from column 64 on.
    for (int row = 0; row <= 9; ++row)
        for (int column = 0; column <= 39; ++column) {
            std::array<uint32_t, 8> fuses{};
            for (int k = 0; k < 8; ++k)
                fuses[static_cast<size_t>(k)] = static_cast<uint32_t>(40 * row + 400 * k + column);
            words.push_back(Word(row, column, fuses));
        }
    for (int row = 0; row <= 9; ++row)
        for (int column = 64; column <= 103; ++column) {
            std::array<uint32_t, 8> fuses{};
            for (int k = 0; k < 8; ++k)
                fuses[static_cast<size_t>(k)] = static_cast<uint32_t>(3200 + 40 * row + 400 * k + column - 64);
            words.push_back(Word(row, column, fuses));
        }
    // Forty fuses per half are spread over five words, each bit five fuses after the one below.
    // Word i = 2 of the first half holds 6402, 6407 and so on to 6437, at row 4, column 107 with
    // the configuration rows and at row 12, column 40 without. The halves thus swap column sides
    // between the two layouts.
    for (const uint32_t first : {6400u, 6440u}) {
        const bool c = first == 6400;
        for (int i = 0; i < 5; ++i) {
            std::array<uint32_t, 8> fuses{};
            for (uint32_t k = 0; k < 8; ++k)
                fuses[k] = first + 5 * k + static_cast<uint32_t>(i);
            if (config)
                words.push_back(Word(T[i], c ? 107 : 45, fuses));
            else
                words.push_back(Word(10 + i, c ? 40 : 104, fuses));
        }
    }
    // These last two fuses are left out of the blank check but are read, verified and programmed.
    // Without the configuration rows, fuse 6481 shares its word (row 15, column 104) with the
    // security bit that UvSecure pulses: the fuse is bit 0, the security data 0x80 is bit 7.
    words.push_back(OneBit(config ? 7 : 15, config ? 107 : 40, 0, 6480, false));
    words.push_back(OneBit(config ? 7 : 15, config ? 45 : 104, 0, 6481, false));
}

// --- 256 ---

// clang-format off
// AlteraUvEpld256BitTable.
constexpr std::array<uint32_t, 8> k256Bits[] = {
    {0,     720,   2880,  3600,  4320,  5040,  7200,  7920},
    {X,     1440,  2160,  X,     X,     5760,  6480,  X},
    {8640,  9360,  11520, 12240, 12960, 13680, 15840, 16560},
    {X,     10080, 10800, X,     X,     14400, 15120, X},
    {17280, 17285, 17300, 17305, 17310, 17315, 17330, 17335},
    {X,     17290, 17295, X,     X,     17320, 17325, X},
    {17340, 17345, 17360, 17365, 17370, 17375, 17390, 17395},
    {X,     17350, 17355, X,     X,     17380, 17385, X},
};
// clang-format on

void Words256(std::vector<UvEpldWord>& words, int type)
{
    // Groups 0 and 2 use all eight bits; groups 1 and 3, sixteen rows further on, use only bits 1,
    // 2, 5 and 6. Each pair therefore holds 12 runs of 720 fuses, 8640 in total.
    constexpr int kFirstRow[] = {0, 16, 0, 16};
    constexpr int kFirstColumn[] = {0, 0, 128, 128};
    for (int g = 0; g < 4; ++g)
        TenRows(words, kFirstRow[g], kFirstColumn[g], 72, k256Bits[g]);
    for (int g = 4; g < 8; ++g) {
        // For type 0 the configuration words sit in the column right after the array on their own
        // side (72 after 0-71, 200 after 128-199). For the other types groups 4 and 5 go to column
        // 203 and groups 6 and 7 to column 77.
        const bool second = g == 5 || g == 7;
        const int column0 = g < 6 ? 72 : 200;
        const int column1 = g < 6 ? 203 : 77;
        for (int i = 0; i < 5; ++i) {
            // For g = 5, i = 3 the row is 29 for type 0 and T2[3] = 25 otherwise; bits 1, 2, 5 and
            // 6 then carry fuses 17293, 17298, 17323 and 17328.
            const int row = type == 0 ? (second ? 26 : 10) + i : (second ? T2[i] : T[i]);
            words.push_back(Word(row, type == 0 ? column0 : column1, Offsets(k256Bits[g], static_cast<uint32_t>(i))));
        }
    }
    // For type 0 this word is also the one UvSecure addresses, where the security data 0x80 uses
    // bit 7 and fuse 17400 uses bit 0. Both of these words are skipped by a blank check.
    words.push_back(OneBit(type == 0 ? 15 : 7, type == 0 ? 200 : 203, 0, 17400, false));
    words.push_back(OneBit(type == 0 ? 15 : 7, type == 0 ? 72 : 77, 0, 17401, false));
}

// --- 257 ---

// clang-format off
// AlteraUvEpld257BitTable.
constexpr std::array<uint32_t, 8> k257Bits[] = {
    {2640,  1760,  880,   0,     41360, 40480, 39600, 38720},
    {6160,  5280,  4400,  3520,  37840, 36960, 36080, 35200},
    {9680,  8800,  7920,  7040,  34320, 33440, 32560, 31680},
    {17600, 18480, 19360, 20240, 21120, 22000, 22880, 23760},
    {14080, 14960, 15840, 16720, 24640, 25520, 26400, 27280},
    {10560, 11440, 12320, 13200, 28160, 29040, 29920, 30800},
    {42255, 42250, 42245, 42240, 42475, 42470, 42465, 42460},
    {42275, 42270, 42265, 42260, 42455, 42450, 42445, 42440},
    {42295, 42290, 42285, 42280, 42435, 42430, 42425, 42420},
    {42340, 42345, 42350, 42355, 42360, 42365, 42370, 42375},
    {42320, 42325, 42330, 42335, 42380, 42385, 42390, 42395},
    {42300, 42305, 42310, 42315, 42400, 42405, 42410, 42415},
};
// clang-format on

void Words257(std::vector<UvEpldWord>& words, int type)
{
    // Three bands of ten rows on each column side, 880 words per group. The 48 runs of the table's
    // first six lines fill fuses 0-42239.
    constexpr int kFirstRow[] = {0, 16, 32, 0, 16, 32};
    constexpr int kFirstColumn[] = {128, 128, 128, 0, 0, 0};
    for (int g = 0; g < 6; ++g)
        TenRows(words, kFirstRow[g], kFirstColumn[g], 88, k257Bits[g]);
    // Groups 6-8 and 9-11 are two sets of the same three row bands. Five consecutive fuses per bit
    // go to the five words of a group.
    for (int g = 6; g < 12; ++g) {
        const int step = (g - 6) % 3; // rows 10, 26, 42 (or T, T + 16, T + 32)
        for (int i = 0; i < 5; ++i) {
            // For g = 10, i = 4 the step is 1: type 0 gets row 30, column 88, and type 2 gets row
            // T[4] + 16 = 18, column 219. Bit 0 is fuse 42324 in both cases.
            int row = 10 + 16 * step + i;
            int column = g < 9 ? 216 : 88;
            if (type != 0) {
                row = T[i] + 16 * step;
                // For type 1 both sets land in column 93, so groups 6 and 9, for instance, name
                // the same five addresses with different fuses. UvProgram refuses that type for
                // this reason.
                column = g < 9 || type == 1 ? 93 : 219;
            }
            words.push_back(Word(row, column, Offsets(k257Bits[g], static_cast<uint32_t>(i))));
        }
    }
    // Type 0 packs fuses 42480-42487 into bits 2-5 of two words. The word at row 47, column 216 is
    // also the security word, with fuse 42489 on bit 7 and the security data 0x01 on bit 0.
    if (type == 0) {
        words.push_back(Word(15, 88, {X, X, 42485, 42481, 42480, 42484, X, X}));
        words.push_back(Word(15, 216, {X, X, 42486, 42482, 42483, 42487, X, X}));
        words.push_back(OneBit(47, 88, 7, 42488, false));
        words.push_back(OneBit(47, 216, 7, 42489, false));
        return;
    }
    // Rows 33, 35, 37 and 39 are ones that T + 32 (38, 32, 36, 41, 34) leaves free, so these words
    // do not collide with the configuration words above. Row 40 is the one UvSecure uses.
    words.push_back(OneBit(37, 219, 7, 42480));
    words.push_back(OneBit(33, 219, 0, 42481));
    words.push_back(OneBit(33, 93, 0, 42482));
    words.push_back(OneBit(37, 93, 7, 42483));
    words.push_back(Word(35, 219, {42485, X, X, X, X, X, X, 42484}));
    words.push_back(Word(35, 93, {42486, X, X, X, X, X, X, 42487}));
    words.push_back(OneBit(39, 219, 7, 42488, false));
    words.push_back(OneBit(39, 93, 7, 42489, false));
}

// --- 246 and 244 ---

// Product terms of outputs 0-9.
constexpr int kTerms[] = {8, 10, 12, 14, 16, 16, 14, 12, 10, 8};

// Starts with all sixteen fuses at X, so a builder fills in just the bits its word has. FixedData
// and SetBits keep their defaults of -1 and 0.
UvEpldWideWord WideWord(int row, int column, int kind)
{
    UvEpldWideWord w{row, column, kind, {}};
    for (uint32_t& f : w.Fuse)
        f = X;
    return w;
}

void Words246(std::vector<UvEpldWideWord>& words)
{
    // Each entry leaves one row of 44 fuses before the output's product terms. Output 0 has 8
    // terms from 88 to 439, the row 440-483 follows, and output 1 starts its terms at 484.
    constexpr uint32_t kFirst[] = {88, 484, 968, 1540, 2200, 2948, 3696, 4356, 4928, 5412};
    // The bit of output k is data bit 9 - k.
    for (int a = 0; a < 16; ++a)
        for (int b = 0; b < 44; ++b) {
            UvEpldWideWord w = WideWord(a, b, 0);
            // An output with fewer terms drops out of the higher rows: from a = 8 on outputs 0 and
            // 9 have no fuse, and at a = 15 only outputs 4 and 5 remain, on data bits 5 and 4.
            for (int k = 0; k < 10; ++k)
                if (a < kTerms[k])
                    w.Fuse[9 - k] = kFirst[k] + static_cast<uint32_t>(44 * a + b);
            words.push_back(w);
        }
    for (int b = 0; b < 44; ++b) {
        // Takes the 44-fuse row that precedes each output's terms; for output 2 that is 968 - 44 =
        // 924 onwards, on bit 7.
        UvEpldWideWord w = WideWord(0, b, 1);
        for (int k = 0; k < 10; ++k)
            w.Fuse[9 - k] = kFirst[k] - 44 + static_cast<uint32_t>(b);
        words.push_back(w);
    }
    // The two kinds interleave over 5808-5827: kind 2 at row 1 takes the even fuses, kind 3 at row
    // 2 the odd ones.
    for (int kind = 2; kind <= 3; ++kind) {
        UvEpldWideWord w = WideWord(kind - 1, 63, kind);
        for (int k = 0; k < 10; ++k)
            w.Fuse[9 - k] = static_cast<uint32_t>(5808 + kind - 2 + 2 * k);
        words.push_back(w);
    }
    // The two rows left at the ends of the array, fuses 0-43 and 5764-5807, share one word row on
    // bits 8 and 1.
    for (int b = 0; b < 44; ++b) {
        UvEpldWideWord w = WideWord(3, b, 4);
        w.Fuse[8] = static_cast<uint32_t>(b);
        w.Fuse[1] = static_cast<uint32_t>(5764 + b);
        words.push_back(w);
    }
}

// Here output k is data bit k, not reversed as in Words246. The variant decides only how much
// follows the array: 2 and above stop at fuse 14363, 0 adds 14364-14393, and 1 adds a further
// block from 14395.
void Words244(std::vector<UvEpldWideWord>& words, int variant)
{
    constexpr uint32_t kFirst[] = {0, 1092, 2352, 3780, 5376, 7140, 8904, 10500, 11928, 13188};
    // Each entry is the kFirst entry plus 84 fuses per product term: output 1 has 10 terms, so
    // 1092 + 840 = 1932. Its five rows of 84 then end where output 2 starts, at 2352.
    constexpr uint32_t kSecond[] = {672, 1932, 3360, 4956, 6720, 8484, 10080, 11508, 12768, 13860};
    for (int a = 0; a < 16; ++a)
        for (int b = 0; b < 84; ++b) {
            UvEpldWideWord w = WideWord(a, b, 0);
            for (int k = 0; k < 10; ++k)
                if (a < kTerms[k])
                    w.Fuse[k] = kFirst[k] + static_cast<uint32_t>(84 * a + b);
            words.push_back(w);
        }
    for (int a = 0; a < 5; ++a)
        for (int b = 0; b < 84; ++b) {
            UvEpldWideWord w = WideWord(a, b, 1);
            for (int k = 0; k < 10; ++k)
                w.Fuse[k] = kSecond[k] + static_cast<uint32_t>(84 * a + b);
            words.push_back(w);
        }
    for (int b = 0; b < 84; ++b) {
        UvEpldWideWord w = WideWord(7, b, 2);
        w.Fuse[1] = static_cast<uint32_t>(14280 + b);
        words.push_back(w);
    }
    if (variant >= 2)
        return;
    // Three fuses per output, one from each word. Variant 0 has its third word at row 14 in place
    // of row 2; the fuses stay the same.
    for (int a = 0; a < 3; ++a) {
        UvEpldWideWord w = WideWord(variant == 0 && a == 2 ? 14 : a, 127, 3);
        for (int k = 0; k < 10; ++k)
            w.Fuse[k] = static_cast<uint32_t>(14364 + 3 * k + a);
        words.push_back(w);
    }
    if (variant != 1)
        return;
    // a is both the row and part of the fuse number. It starts at 4, so the first fuse is 14395
    // and the last, for a = 7 and k = 9, is 14434.
    for (int a = 4; a < 8; ++a) {
        UvEpldWideWord w = WideWord(a, 127, 4);
        for (int k = 0; k < 10; ++k)
            w.Fuse[k] = static_cast<uint32_t>(14391 + a + 4 * k);
        words.push_back(w);
    }
}

// --- 245 ---

// The first fuse of bit k of the kind-1 words; the kind-0 words follow 2924
// fuses (17 rows of 172 columns) later.
constexpr uint32_t kBase1of245[] = {0, 6020, 11868, 17888, 23908, 29756, 35776, 41796, 47644, 53664, 59684, 65532};
constexpr uint32_t kBase0Offset245 = 2924;

void Words245(std::vector<UvEpldWideWord>& words, int subVariant)
{
    // Kind is the innermost loop, so the two words of an address follow each other. At a = 2, b =
    // 5, bit 3 is fuse 17888 + 349 = 18237 for kind 1 and 21161 for kind 0.
    for (int a = 0; a <= 16; ++a)
        for (int b = 0; b < 172; ++b)
            for (int kind = 0; kind <= 1; ++kind) {
                UvEpldWideWord w = WideWord(a, b, kind);
                for (int k = 0; k < 12; ++k)
                    w.Fuse[k] = kBase1of245[k] + (kind == 0 ? kBase0Offset245 : 0) + static_cast<uint32_t>(172 * a + b);
                words.push_back(w);
            }
    // Row 3 of the high-voltage plane: eight fuses at bits 0, 1, 3, 4, 6, 7, 9,
    // 10; bits 2, 5, 8 and 11 are written 1.
    constexpr uint32_t kKind2Fuses[] = {5848, 17716, 23736, 35604, 41624, 53492, 59512, 71380};
    constexpr int kKind2Bits[] = {0, 1, 3, 4, 6, 7, 9, 10};
    for (int b = 0; b < 172; ++b) {
        UvEpldWideWord w = WideWord(3, b, 2);
        // These rows of 172 fill the gaps in kBase1of245: bit 0 has its two blocks up to 5847, the
        // row 5848-6019 belongs here, and bit 1 starts at 6020.
        for (int i = 0; i < 8; ++i)
            w.Fuse[kKind2Bits[i]] = kKind2Fuses[i] + static_cast<uint32_t>(b);
        // 0x924 sets bits 2, 5, 8 and 11, exactly those whose fuse remains X in this word.
        w.SetBits = 0x924;
        words.push_back(w);
    }
    // Column 191: kinds 3 and 4 at rows 0, 4, 8, 12; with SubVariant 1 kinds 5
    // and 6 at rows 2, 6, 10, 14.
    const auto column191 = [&words](int row, int kind, uint32_t first) {
        UvEpldWideWord w = WideWord(row, 191, kind);
        for (int k = 0; k < 12; ++k)
            w.Fuse[k] = first + static_cast<uint32_t>(8 * k);
        words.push_back(w);
    };
    // Within each group of eight fuses, kind 4 takes the lower four and kind 3 the upper four, so
    // 71552-71647 are covered without overlap. For a = 2, bit 1 of kind 3 is fuse 71566 at row 8.
    for (int a = 0; a < 4; ++a) {
        column191(4 * a, 3, 71556 + static_cast<uint32_t>(a));
        column191(4 * a, 4, 71552 + static_cast<uint32_t>(a));
    }
    if (subVariant != 1)
        return;
    // The same split with the base one fuse further on: kind 6 starts at 71649 and kind 5 ends at
    // 71744.
    for (int a = 0; a < 4; ++a) {
        column191(4 * a + 2, 5, 71653 + static_cast<uint32_t>(a));
        column191(4 * a + 2, 6, 71649 + static_cast<uint32_t>(a));
    }
}

// --- 280 ---

// UvEpld280RowTable: the row register of word column b.
// clang-format off
constexpr int kRowTable280[37] = {
    19, 18, 15, 14, 21, 20, 13, 12, 23, 22, 11, 10, 25, 24, 9, 8, 27, 26, 7, 6,
    29, 28, 5, 4, 31, 30, 3, 2, 33, 32, 1, 0, 17, 16, 35, 34, 45,
};
// clang-format on

void Words280(std::vector<UvEpldWideWord>& words)
{
    // Kind 0: the column register by a, the first fuse of each bit for a below
    // 9 and from 9 on.
    constexpr int kColumns0[18] = {6, 17, 16, 15, 14, 13, 12, 8, 7, 18, 9, 21, 11, 10, 23, 22, 20, 19};
    // The eight starts in the two tables are the multiples of 324 (9 by 36 fuses) from 0 to 2268,
    // each used once.
    constexpr uint32_t kFirstLow[4] = {2268, 1296, 972, 0};
    constexpr uint32_t kFirstHigh[4] = {1944, 1620, 648, 324};
    for (int a = 0; a < 18; ++a)
        for (int b = 0; b < 36; ++b) {
            // The tables reorder only the addresses; the fuses follow a and b directly. For a =
            // 10, b = 3, the word is at row 14, column 9, and bit 0 is fuse 1944 + 36 + 3 = 1983.
            UvEpldWideWord w = WideWord(kRowTable280[b], kColumns0[a], 0);
            for (int k = 0; k < 4; ++k)
                w.Fuse[k] = (a < 9 ? kFirstLow[k] : kFirstHigh[k]) + static_cast<uint32_t>(36 * (a % 9) + b);
            words.push_back(w);
        }
    // Kind 1, word column 36: the column register and the fuses of bits 0-3 by a.
    constexpr int kColumns1[6] = {5, 4, 1, 3, 2, 0};
    // clang-format off
    constexpr uint32_t kFuses1[6][4] = {
        {2614, 2608, 2606, 2600}, {2615, 2609, 2607, 2601}, {2599, 2596, 2595, 2592},
        {2612, 2610, 2604, 2602}, {2613, 2611, 2605, 2603}, {2598, 2597, 2594, 2593},
    };
    // clang-format on
    for (int a = 0; a < 6; ++a) {
        // Row register 45 is outside the first 36 table entries, so these words stay clear of the
        // array. The six words hold each of the fuses 2592-2615 once.
        UvEpldWideWord w = WideWord(kRowTable280[36], kColumns1[a], 1);
        for (int k = 0; k < 4; ++k)
            w.Fuse[k] = kFuses1[a][k];
        words.push_back(w);
    }
    // Fuse 2616 stands alone on bit 3. It shares column 24 with the kind 3 words below, but not
    // their rows.
    UvEpldWideWord w2 = WideWord(kRowTable280[36], 24, 2);
    w2.Fuse[3] = 2616;
    words.push_back(w2);
    // Two fuses per word column: bit 1 covers 2617-2652 and bit 2 covers 2653-2688.
    for (int b = 0; b < 36; ++b) {
        UvEpldWideWord w = WideWord(kRowTable280[b], 24, 3);
        w.Fuse[1] = 2617 + static_cast<uint32_t>(b);
        w.Fuse[2] = 2653 + static_cast<uint32_t>(b);
        words.push_back(w);
    }
}

} // namespace

// `variant` matters to 244 alone and `subVariant` to 245 alone. An unknown algorithm gives an
// empty list, not an error.
std::vector<UvEpldWideWord> UvEpldWideWords(int algorithm, int variant, int subVariant)
{
    std::vector<UvEpldWideWord> words;
    switch (algorithm) {
    case 246: Words246(words); break;
    case 244: Words244(words, variant); break;
    case 245: Words245(words, subVariant); break;
    case 280: Words280(words); break;
    default: break;
    }
    return words;
}

// The signature type has to be identified before the call, since it selects rows and columns for
// 255-257; 254 ignores it. An unlisted type is not rejected but falls into a builder's else case.
std::vector<UvEpldWord> UvEpldWords(int algorithm, int signatureType)
{
    std::vector<UvEpldWord> words;
    switch (algorithm) {
    case 254: Words254(words); break;
    case 255: Words255(words, signatureType); break;
    case 256: Words256(words, signatureType); break;
    case 257: Words257(words, signatureType); break;
    default: break;
    }
    return words;
}

} // namespace velora
