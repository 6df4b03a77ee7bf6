// SPDX-License-Identifier: GPL-3.0-or-later
#include "sim/logic/fuse_pal_chip.h"

#include "core/algorithm_numbers.h"
#include "device/device_record.h"
#include "device/device_tables.h"

#include <algorithm>
#include <cstdlib>
#include <functional>
#include <iterator>
#include <utility>

namespace velora::sim {

namespace {

constexpr int32_t kProgrammingMv = 7500; // a pin above this carries a programming level
constexpr int32_t kRaisedVccMv = 8000;   // the sparse parts blow with their Vcc raised
constexpr int32_t kRatingMv = 22000;     // bipolar programming pins take the blow levels
constexpr int kPulsePin = 25;
constexpr int32_t kLevelWindowMv = 500; // a programming level, +-
constexpr int32_t kLogicMaxMv = 7000;   // a driven output line, not a rail
constexpr int32_t kSelectMv = 11000;    // the register parts' select, read and pulse pins
// The dense and sparse register parts blow in 50 us, counted from 90%. A pulse
// is timed at the chip from the write that completes its conditions to the one
// that ends the first of them.
constexpr uint64_t kRegisterBlowMinNs = 45'000;

int VccPinOf(int pins)
{
    return pins;
}

int GndPinOf(int pins)
{
    return pins / 2;
}

} // namespace

FusePalChip::FusePalChip(const char* name, int pins, bool uninverted)
    : SimChip(pins, {VccPinOf(pins)}, {GndPinOf(pins)}),
      name_(name),
      first_((48 - pins) / 2 + 1),
      uninverted_(uninverted)
{
}

int32_t FusePalChip::MaxMillivolts(int packagePin) const
{
    (void)packagePin;
    return kRatingMv;
}

int32_t FusePalChip::Mv(int socketPin) const
{
    const int p = socketPin - first_ + 1;
    return p >= 1 && p <= PinCount() ? mv_[static_cast<size_t>(p)] : 0;
}

bool FusePalChip::High(int socketPin) const
{
    return Mv(socketPin) >= 1400;
}

bool FusePalChip::Near(int socketPin, int32_t mv) const
{
    return std::abs(Mv(socketPin) - mv) <= kLevelWindowMv;
}

bool FusePalChip::Hv(int socketPin) const
{
    if (levelMv_ == 0)
        return Mv(socketPin) > kProgrammingMv;
    return Mv(socketPin) >= levelMv_ - kLevelWindowMv && Mv(socketPin) <= levelMv_ + kLevelWindowMv;
}

int FusePalChip::Pulses(LinkKey link) const
{
    const auto it = pulses_.find(link);
    return it == pulses_.end() ? 0 : it->second;
}

void FusePalChip::TakePulse(LinkKey link)
{
    ++totalPulses_;
    const int taken = ++pulses_[link];
    if (neverBlows_.count(link))
        return;
    const auto need = needs_.find(link);
    if (taken >= (need == needs_.end() ? 1 : need->second))
        blown_.insert(link);
}

// A pulse counts when its conditions end after lasting the chip's minimum for
// that link.
void FusePalChip::Sense(const ChipView& view)
{
    for (int p = 1; p <= PinCount(); ++p)
        mv_[static_cast<size_t>(p)] = view.Millivolts(p);
    supplyMv_ = view.SupplyMillivolts();
    const uint64_t now = view.NowNs();
    std::vector<LinkKey> targets;
    BlowTargets(targets);
    for (auto it = active_.begin(); it != active_.end();) {
        if (std::find(targets.begin(), targets.end(), it->first) != targets.end()) {
            ++it;
            continue;
        }
        if (now - it->second >= (IsSecurity(it->first) ? minSecurityNs_ : minPulseNs_))
            TakePulse(it->first);
        it = active_.erase(it);
    }
    for (const LinkKey t : targets)
        active_.try_emplace(t, now);
}

namespace {

using Map = std::function<bool(uint32_t, FusePalChip::LinkKey&)>;

// The dense maps: fuse b x rows x columns + row x columns + column.
Map DenseMap(int rows, int columns, int outputs)
{
    return [=](uint32_t fuse, FusePalChip::LinkKey& link) {
        const auto plane = static_cast<uint32_t>(rows * columns);
        if (fuse >= plane * static_cast<uint32_t>(outputs))
            return false;
        const auto cols = static_cast<uint32_t>(columns);
        link = FusePalChip::Link(0, static_cast<int>(fuse % plane / cols), static_cast<int>(fuse % cols),
                                 static_cast<int>(fuse / plane));
        return true;
    };
}

// ---------------------------------------------------------------------------
// Register-addressed parts

// 270, 271, 274: row in register 0, column in register 1; a blow takes the
// select pin and pin 25 at 11.0 V and the blow level on the output; the outputs
// are valid with pin 25 at its 11.0 V read level.
struct DenseWiring {
    int pins;
    int selectPin;
    int firstOutputPin; // output b: firstOutputPin - b
    int outputs;
    int securityLevelPin; // 0: the security link is a link of output 0 at a row and column of its own
    int securityPulsePin;
    int rows; // the map: fuse b x rows x columns + row x columns + column
    int columns;
};

// 274's security link: output 0 at row 0Fh, column 2Dh, blown with the select
// pin and pin 25 at 11.7 V for 5 ms.
constexpr int kSecurityRow1600 = 0x0F;
constexpr int kSecurityColumn1600 = 0x2D;
constexpr int32_t kSecuritySelectMv1600 = 11700;

class DenseRegisterPal final : public RegisterFusePal {
public:
    // A fuse blows with its output at the chip's blow level (+-0.5 V) for 90%
    // of its 50 us pulse (the pulse the programmer's timer gives a 40-us wait:
    // five counts of 10 us). The security link of 270 and 271 takes the level
    // pin at the blow level and the pulse pin at 11.0 V for 90% of its 50 us
    // (a 40-us wait), that of 274 90% of its 6 ms (a 5-ms wait).
    DenseRegisterPal(const DenseWiring& w, int32_t blowMv)
        : RegisterFusePal("bipolar PAL (dense)", w.pins, false),
          w_(w),
          blowMv_(blowMv)
    {
        minPulseNs_ = kRegisterBlowMinNs;
        minSecurityNs_ = w.securityLevelPin ? kRegisterBlowMinNs : 5'400'000;
    }

    uint16_t Strobe(int code) const override
    {
        (void)code;
        uint16_t word = 0xFFFF;
        if (!Powered() || !Near(kPulsePin, kSelectMv))
            return word;
        for (int b = 0; b < w_.outputs; ++b)
            if (!LinkLevel(Link(0, a_, b_, b)))
                word = static_cast<uint16_t>(word & ~(1u << b));
        return word;
    }

    LinkKey SecurityLink() const override
    {
        return w_.securityLevelPin ? FusePalChip::SecurityLink()
                                   : Link(0, kSecurityRow1600, kSecurityColumn1600, 0);
    }

    bool LinkOfFuse(uint32_t fuse, LinkKey& link) const override
    {
        return DenseMap(w_.rows, w_.columns, w_.outputs)(fuse, link);
    }

private:
    void BlowTargets(std::vector<LinkKey>& targets) const override
    {
        if (!Powered())
            return;
        if (w_.securityLevelPin) {
            if (Near(w_.securityLevelPin, blowMv_) && Near(w_.securityPulsePin, kSelectMv))
                targets.push_back(SecurityLink());
        } else if (a_ == kSecurityRow1600 && b_ == kSecurityColumn1600) {
            if (Near(kPulsePin, kSecuritySelectMv1600) && Near(w_.selectPin, kSecuritySelectMv1600) &&
                Near(w_.firstOutputPin, blowMv_))
                targets.push_back(SecurityLink());
            return;
        }
        if (!Near(kPulsePin, kSelectMv) || !Near(w_.selectPin, kSelectMv))
            return;
        for (int b = 0; b < w_.outputs; ++b)
            if (Near(w_.firstOutputPin - b, blowMv_))
                targets.push_back(Link(0, a_, b_, b));
    }

    DenseWiring w_;
    int32_t blowMv_;
};

// 272, 273: a fuse is addressed by pins on the programming rails. The select
// pin of a half is raised (the lower select pin or pin 25); every column-group
// pin but the fuse's is on its rail, the odd columns are told by registers 0/1,
// row bits and column bit 1 by further pins. Output s of the half carries rows
// 8s .. 8s + 7 of it; a blow pulses the output's pin with the chip's Vcc raised.
struct SparseWiring {
    int pins;
    int half;
    int columns;
    int firstGroupPin;
    int groups;
    int lowSelectPin;
    int rowPinLow;
    int rowStepLow;
    int rowPinHigh;
    int column1PinLow;
    int column1PinHigh;
    int outputPinLow;
    int outputPinHigh;
    int outputs;
    bool invertedWord;
};

// What a sparse part has of the full array, as the part is built: its input
// lines (input i drives the column pair 2i, 2i + 1; empty: every input) and the
// product terms of each group of eight rows (a group of n terms has its first n
// rows).
struct SparsePart {
    std::vector<int> inputs;
    std::vector<int> terms;
};

// The part types of the 64-row array (16 inputs, 8 groups), by SubVariant bits
// 4-7.
const SparsePart kSparse64Parts[] = {
    {{0, 1, 2, 4, 6, 8, 10, 12, 14, 15}, {2, 2, 2, 2, 2, 2, 2, 2}},                // 10 inputs, 8 x 2 terms
    {{0, 1, 2, 3, 4, 6, 8, 10, 12, 13, 14, 15}, {0, 4, 2, 2, 2, 2, 4, 0}},         // 12 inputs, 6 outputs
    {{0, 1, 2, 3, 4, 5, 6, 8, 10, 11, 12, 13, 14, 15}, {0, 0, 4, 4, 4, 4, 0, 0}}, // 14 inputs, 4 x 4 terms
    {{}, {0, 0, 0, 8, 8, 0, 0, 0}},                                                // 16 inputs, 2 x 8 terms
    {{}, {8, 8, 8, 8, 8, 8, 8, 8}},                                                // the whole array
};

// The part types of the 80-row array (20 inputs, 10 groups).
const SparsePart kSparse80Parts[] = {
    {{0, 1, 2, 4, 6, 8, 10, 12, 14, 16, 18, 19}, {2, 2, 2, 2, 2, 2, 2, 2, 2, 2}},
    {{0, 1, 2, 3, 4, 6, 8, 10, 12, 14, 16, 17, 18, 19}, {0, 4, 2, 2, 2, 2, 2, 2, 4, 0}},
    {{0, 1, 2, 3, 4, 5, 6, 8, 10, 12, 14, 15, 16, 17, 18, 19}, {0, 0, 4, 4, 2, 2, 4, 4, 0, 0}},
    {{}, {0, 0, 0, 0, 8, 8, 0, 0, 0, 0}},
    {{}, {4, 4, 4, 4, 4, 4, 4, 4, 4, 4}},
    {{}, {0, 8, 8, 8, 8, 8, 8, 8, 8, 0}},
    {{}, {8, 8, 8, 8, 8, 8, 8, 8, 8, 8}},
};

// How a sparse part blows its security links, one per half: the half's select
// pin at `lowMv` (the lower) or `highMv` (pin 25) with Vcc in its window, for
// 90% of the part's pulse; a part that secures `together` takes both select
// pins at their levels at once (with its Vcc switched off, which it cannot tell
// from the supply its protection diodes feed from those pins).
struct SparseSecurity {
    int32_t lowMv;
    int32_t highMv;
    int32_t vccMinMv;
    int32_t vccMaxMv;
    uint64_t minNs;
    bool together;
};

class SparseRegisterPal final : public RegisterFusePal {
public:
    SparseRegisterPal(const SparseWiring& w, int polarity, SparsePart part, const SparseSecurity& security)
        : RegisterFusePal("bipolar PAL (sparse)", w.pins, false),
          w_(w),
          polarity_(polarity),
          part_(std::move(part)),
          security_(security)
    {
        minPulseNs_ = kRegisterBlowMinNs; // of its 50 us blow pulse, as the dense parts
        minSecurityNs_ = security.minNs;
    }

    uint16_t Strobe(int code) const override
    {
        (void)code;
        uint16_t word = 0xFFFF;
        Access a;
        if (!Powered() || !Decode(a))
            return word;
        for (int s = 0; s < w_.outputs; ++s)
            if (!Raw(LinkOf(a, s), a.upper))
                word = static_cast<uint16_t>(word & ~(1u << (a.upper ? 8 + s : s)));
        return word;
    }

    bool SecurityBlown() const override { return Blown(SecurityOf(false)) && Blown(SecurityOf(true)); }
    std::vector<LinkKey> SecurityLinks() const override { return {SecurityOf(false), SecurityOf(true)}; }
    bool IsSecurity(LinkKey link) const override { return link >> 24 == kSecurityPlane; }

    /// Whether the part has the link at (row, column) of the full array.
    bool Has(int row, int column) const
    {
        const size_t group = static_cast<size_t>(row / 8);
        if (row < 0 || column < 0 || group >= part_.terms.size() || column >= w_.columns)
            return false;
        if (row % 8 >= part_.terms[group])
            return false;
        return part_.inputs.empty() ||
               std::find(part_.inputs.begin(), part_.inputs.end(), column / 2) != part_.inputs.end();
    }

    // The part's fuses are numbered in the order of its rows, and within a row
    // of its columns, skipping what the part does not have.
    bool LinkOfFuse(uint32_t fuse, LinkKey& link) const override
    {
        uint32_t n = 0;
        for (int row = 0; row < 2 * w_.half; ++row)
            for (int column = 0; column < w_.columns; ++column) {
                if (!Has(row, column))
                    continue;
                if (n++ == fuse) {
                    link = Link(0, row, column, (row % w_.half) / 8);
                    return true;
                }
            }
        return false;
    }

private:
    struct Access {
        bool upper = false;
        int row8 = 0;
        int column = 0;
    };

    static LinkKey SecurityOf(bool upper) { return Link(kSecurityPlane, upper ? 1 : 0, 0, 0); }

    bool Decode(Access& a) const
    {
        const bool low = Hv(w_.lowSelectPin);
        const bool high = Hv(kPulsePin);
        if (low == high)
            return false;
        a.upper = high;
        int group = -1;
        for (int g = 0; g < w_.groups; ++g)
            if (!Hv(w_.firstGroupPin + g)) {
                if (group >= 0)
                    return false;
                group = g;
            }
        if (group < 0)
            return false;
        const int odd = a_ | b_ << 8;
        a.column = group * 4 + (Hv(a.upper ? w_.column1PinHigh : w_.column1PinLow) ? 2 : 0) + ((odd >> group) & 1);
        a.row8 = 0;
        for (int k = 0; k < 3; ++k)
            if (Hv(a.upper ? w_.rowPinHigh - k : w_.rowPinLow + w_.rowStepLow * k))
                a.row8 |= 1 << k;
        return true;
    }

    LinkKey LinkOf(const Access& a, int s) const
    {
        return Link(0, (a.upper ? w_.half : 0) + 8 * s + a.row8, a.column, s);
    }

    // The output level of a link, by the part's read polarity; a link the part
    // lacks reads as an intact one, and so does every link of a secured part.
    bool Raw(LinkKey link, bool upper) const
    {
        const bool blown = ReadsBlown(link);
        if (w_.invertedWord)
            return !(blown != (polarity_ == 2 && !upper));
        return blown != (polarity_ == 0 || (polarity_ == 2 && upper));
    }

    void BlowTargets(std::vector<LinkKey>& targets) const override
    {
        const SparseSecurity& k = security_;
        if (k.together) {
            if (Near(w_.lowSelectPin, k.lowMv) && Near(kPulsePin, k.highMv)) {
                targets.push_back(SecurityOf(false));
                targets.push_back(SecurityOf(true));
            }
        } else if (SupplyMv() >= k.vccMinMv && SupplyMv() <= k.vccMaxMv) {
            if (Near(w_.lowSelectPin, k.lowMv))
                targets.push_back(SecurityOf(false));
            if (Near(kPulsePin, k.highMv))
                targets.push_back(SecurityOf(true));
        }
        Access a;
        if (SupplyMv() < kRaisedVccMv || !Decode(a))
            return;
        for (int s = 0; s < w_.outputs; ++s) {
            const LinkKey link = LinkOf(a, s);
            const int row = static_cast<int>((link >> 16) & 0xFF);
            if (Has(row, a.column) && Hv(a.upper ? w_.outputPinHigh - s : w_.outputPinLow - s))
                targets.push_back(link);
        }
    }

    SparseWiring w_;
    int polarity_;
    SparsePart part_;
    SparseSecurity security_;
};

// 275: row in register 0, column in register 1, pin 17 at 11.0 V selects the
// output-enable links; outputs valid with pin 25 at 11.0 V; a blow takes pins
// 13 and 25 at 11.0 V and 15.0 V on pin 35 - b, all within 0.5 V, for 90% of
// the 50 us pulse. The security link is a link of the output-enable plane,
// blown like the others.
class Register22V10Pal final : public RegisterFusePal {
public:
    Register22V10Pal() : RegisterFusePal("bipolar PAL (22V10)", 24, false)
    {
        minPulseNs_ = 54'000; // of its 60 us blow pulse (a 50-us wait: six counts of 10 us)
        minSecurityNs_ = 54'000;
    }

    uint16_t Strobe(int code) const override
    {
        (void)code;
        uint16_t word = 0xFFFF;
        if (!Powered() || !Near(kPulsePin, kSelectMv))
            return word;
        const int oe = Near(kOePin, kSelectMv) ? 1 : 0;
        for (int b = 0; b < 10; ++b)
            if (!LinkLevel(Link(oe, a_, b_, b)))
                word = static_cast<uint16_t>(word & ~(1u << b));
        return word;
    }

    LinkKey SecurityLink() const override { return Link(1, 5, 63, 1); }

    // The 22V10 map (5828 fuses): the asynchronous reset row (output-enable
    // plane, row 3, output 1), then per output b its output-enable row (row 0)
    // and its product terms (rows 0.., 8, 10, 12, 14, 16, 16, 14, 12, 10, 8 of
    // them), the synchronous preset row (row 3, output 8), and two architecture
    // fuses per output at column 63, rows 1 and 2; 44 columns a row.
    bool LinkOfFuse(uint32_t fuse, LinkKey& link) const override
    {
        static constexpr int kTermRows[10] = {8, 10, 12, 14, 16, 16, 14, 12, 10, 8};
        constexpr uint32_t kColumns = 44;
        const auto column = static_cast<int>(fuse % kColumns);
        uint32_t rowIndex = fuse / kColumns; // rows of 44 from the start
        if (rowIndex == 0) {
            link = Link(1, 3, column, 1);
            return true;
        }
        --rowIndex;
        for (int b = 0; b < 10; ++b) {
            const auto rows = static_cast<uint32_t>(kTermRows[b]) + 1;
            if (rowIndex < rows) {
                link = rowIndex == 0 ? Link(1, 0, column, b) : Link(0, static_cast<int>(rowIndex) - 1, column, b);
                return true;
            }
            rowIndex -= rows;
        }
        if (rowIndex == 0) {
            link = Link(1, 3, column, 8);
            return true;
        }
        const uint32_t architecture = fuse - 5808;
        if (fuse < 5808 || architecture >= 20)
            return false;
        link = Link(1, 1 + static_cast<int>(architecture % 2), 63, static_cast<int>(architecture / 2));
        return true;
    }

private:
    static constexpr int kSelectPin = 13;
    static constexpr int kOePin = 17;
    static constexpr int32_t kBlowMv = 15000;

    void BlowTargets(std::vector<LinkKey>& targets) const override
    {
        if (!Powered() || !Near(kSelectPin, kSelectMv) || !Near(kPulsePin, kSelectMv))
            return;
        const int oe = Near(kOePin, kSelectMv) ? 1 : 0;
        for (int b = 0; b < 10; ++b)
            if (Near(35 - b, kBlowMv))
                targets.push_back(Link(oe, a_, b_, b));
    }
};

// ---------------------------------------------------------------------------
// Pin-bus parts

struct PinWiring {
    int pins;
    std::vector<int> rowPins; // bit 0 first
    std::vector<int> columnPins;
    std::vector<int> outputPins; // output line 0 first
    int selectPin;               // 0: none
    bool readOnProgrammingLevel; // outputs while this pin is raised, else while pin 25 is low
    int readPin;
    int planePin; // on its rail: plane 1
    int securityPinA;
    int securityPinB; // 0: pin A alone
    int32_t levelMv;  // the programming level of every raised pin
    uint64_t pulseUs; // the blow pulse and the security pulse the chip needs
    uint64_t securityUs;
    /// The chip's fuse map: where the link of a map fuse sits.
    std::function<bool(uint32_t, FusePalChip::LinkKey&)> map;
    /// The address lines the security link answers on (-1: it has none, the
    /// security pins alone reach it).
    int securityRow = -1;
    int securityColumn = -1;
};

class PinFusePal final : public FusePalChip {
public:
    PinFusePal(PinWiring w, bool uninverted)
        : FusePalChip("bipolar PAL (pin bus)", w.pins, uninverted),
          w_(std::move(w)),
          drive_(static_cast<size_t>(w_.pins) + 1)
    {
        // A pulse counts from about 90% of the chip's own width.
        levelMv_ = w_.levelMv;
        minPulseNs_ = w_.pulseUs * 900;
        minSecurityNs_ = w_.securityUs * 900;
    }

    bool LinkOfFuse(uint32_t fuse, LinkKey& link) const override { return w_.map && w_.map(fuse, link); }

    void Sense(const ChipView& view) override
    {
        FusePalChip::Sense(view);
        std::fill(drive_.begin(), drive_.end(), Drive::None);
        const bool reading = w_.readOnProgrammingLevel ? Hv(w_.readPin) && !Hv(kPulsePin) : !High(kPulsePin);
        if (!Powered() || !reading)
            return;
        const Address a = AddressNow();
        for (size_t i = 0; i < w_.outputPins.size(); ++i) {
            const int p = w_.outputPins[i] - SocketPinOf(1) + 1;
            drive_[static_cast<size_t>(p)] =
                LinkLevel(Link(a.plane, a.row, a.column, static_cast<int>(i))) ? Drive::High : Drive::Low;
        }
    }

    ChipOutput Output(int packagePin) const override
    {
        if (packagePin < 1 || packagePin > w_.pins)
            return {};
        return {drive_[static_cast<size_t>(packagePin)], 0};
    }

private:
    struct Address {
        int plane = 0;
        int row = 0;
        int column = 0;
    };

    Address AddressNow() const
    {
        Address a;
        for (size_t i = 0; i < w_.rowPins.size(); ++i)
            a.row |= High(w_.rowPins[i]) ? 1 << i : 0;
        for (size_t i = 0; i < w_.columnPins.size(); ++i)
            a.column |= High(w_.columnPins[i]) ? 1 << i : 0;
        a.plane = w_.planePin && Hv(w_.planePin) ? 1 : 0;
        return a;
    }

    // A part whose security link sits on the address lines takes its pulse only
    // there; at any other row or column the raised pins reach nothing.
    bool AtSecurityAddress() const
    {
        if (w_.securityRow < 0)
            return true;
        const Address a = AddressNow();
        return a.row == w_.securityRow && a.column == w_.securityColumn;
    }

    void BlowTargets(std::vector<LinkKey>& targets) const override
    {
        if (!Powered())
            return;
        if (Hv(w_.securityPinA) && (w_.securityPinB == 0 || Hv(w_.securityPinB)) && AtSecurityAddress())
            targets.push_back(SecurityLink());
        if (!Hv(kPulsePin) || (w_.selectPin && !Hv(w_.selectPin)))
            return;
        const Address a = AddressNow();
        for (size_t i = 0; i < w_.outputPins.size(); ++i)
            if (High(w_.outputPins[i]) && Mv(w_.outputPins[i]) < kLogicMaxMv)
                targets.push_back(Link(a.plane, a.row, a.column, static_cast<int>(i)));
    }

    PinWiring w_;
    std::vector<Drive> drive_;
};

// clang-format off
constexpr DenseWiring k2048Wiring = {20, 15, 33, 8,  16, 19, 8, 32};
constexpr DenseWiring k2560Wiring = {24, 13, 34, 8,  14, 17, 8, 40};
constexpr DenseWiring k1600Wiring = {24, 13, 35, 10, 0,  0,  4, 40};
//                                   pins half cols group n  low  rows        col1    outputs n  inverted
constexpr SparseWiring kSparse64 =  {20, 32, 32, 16, 8,  15, 29, -1, 32, 26, 33, 33, 29, 4, false};
constexpr SparseWiring kSparse80 =  {24, 40, 40, 14, 10, 13, 27, 1,  34, 26, 35, 35, 30, 5, true};
// clang-format on

std::vector<int> Descending(int from, int count)
{
    std::vector<int> pins;
    for (int i = 0; i < count; ++i)
        pins.push_back(from - i);
    return pins;
}

std::vector<int> Ascending(int from, int count)
{
    std::vector<int> pins;
    for (int i = 0; i < count; ++i)
        pins.push_back(from + i);
    return pins;
}

// The 44-column part (3990 fuses, 396 per output): rows 1-8 of 44 product-term
// fuses at address rows 0-7, the output-enable row (address row 15) first, then
// three architecture fuses per output at column 63, address rows 0, 2 and 4;
// the 40-column one (3210 fuses, 320 per output) has rows 7 - r at address rows
// 0-6, its columns wired 4 apart in pairs, one architecture fuse per output.
// The output-enable and architecture rows are reached with pin 23 on its rail
// (address row bit 3 set).
Map Map44Col(bool forty)
{
    return [=](uint32_t fuse, FusePalChip::LinkKey& link) {
        const uint32_t per = forty ? 320 : 396;
        const uint32_t columns = forty ? 40 : 44;
        const uint32_t arch = 10 * per;
        if (fuse >= arch) {
            const uint32_t k = fuse - arch;
            if (forty ? k >= 10 : k >= 30)
                return false;
            const int b = static_cast<int>(forty ? k : k / 3);
            const int row = forty ? 0 : static_cast<int>(k % 3) * 2;
            link = FusePalChip::Link(1, row | 8, 63, b);
            return true;
        }
        const int b = static_cast<int>(fuse / per);
        const uint32_t r = fuse % per / columns;
        auto column = static_cast<int>(fuse % columns);
        if (forty && column % 4 < 2)
            column += 4;
        if (r == 0)
            link = FusePalChip::Link(1, 15, column, b);
        else
            link = FusePalChip::Link(0, forty ? 7 - static_cast<int>(r) : static_cast<int>(r) - 1, column, b);
        return true;
    };
}

// The 22V10-type map (5828 fuses): the asynchronous reset row (0-43) and the
// synchronous preset row (5764-5807) at address row 15 on outputs 3 and 6; per
// output b an output-enable row (address row 7, pin 23 on its rail) and its
// product terms at address rows 0..; the architecture fuses 5808 + 2b (+1) at
// address rows 0 and 2 with pin 23 on its rail, column 0 or 63 by maker.
Map MapTable(int architectureColumn)
{
    static constexpr int kTermRows[10] = {8, 10, 12, 14, 16, 16, 14, 12, 10, 8};
    static constexpr uint32_t kOeBase[10] = {44, 440, 924, 1496, 2156, 2904, 3652, 4312, 4884, 5368};
    return [=](uint32_t fuse, FusePalChip::LinkKey& link) {
        if (fuse < 44 || (fuse >= 5764 && fuse < 5808)) {
            link = FusePalChip::Link(0, 15, static_cast<int>(fuse < 44 ? fuse : fuse - 5764), fuse < 44 ? 3 : 6);
            return true;
        }
        if (fuse >= 5808 && fuse < 5828) {
            const int s = static_cast<int>(fuse - 5808) % 2;
            link = FusePalChip::Link(1, (2 * s) | 8, architectureColumn, static_cast<int>(fuse - 5808) / 2);
            return true;
        }
        for (int b = 0; b < 10; ++b) {
            const uint32_t end = kOeBase[b] + 44 * (1 + static_cast<uint32_t>(kTermRows[b]));
            if (fuse < kOeBase[b] || fuse >= end)
                continue;
            const uint32_t k = fuse - kOeBase[b];
            const auto column = static_cast<int>(k % 44);
            link = k < 44 ? FusePalChip::Link(1, 7 | 8, column, b)
                          : FusePalChip::Link(0, static_cast<int>(k / 44) - 1, column, b);
            return true;
        }
        return false;
    };
}

// The 22V10-type part's programming by its Variant: level (mV), blow pulse and
// security pulse (us).
struct TableProgramming {
    int32_t levelMv;
    uint64_t pulseUs;
    uint64_t securityUs;
};
constexpr TableProgramming kTableProgramming[6] = {
    {13500, 1000, 1000}, {13500, 400, 1000}, {12500, 400, 1000},
    {13500, 100, 1000},  {13500, 1000, 50000}, {13500, 1000, 50000},
};

std::unique_ptr<FusePalChip> MakePinPal(const DeviceRecord& device)
{
    const bool amd = device.ManufacturerIndex == ManufacturerAmd;
    switch (device.AlgorithmNumber) {
    case AlgBipolarPal2048B:
        return std::make_unique<PinFusePal>(
            PinWiring{20, {16, 17, 18}, Ascending(19, 5), Descending(33, 8), 15, false, kPulsePin, 0, 17, kPulsePin,
                      amd ? 14000 : 13500, 100, 1000, DenseMap(8, 32, 8)},
            false);
    case AlgBipolarPal2560B:
        if (device.ManufacturerIndex == ManufacturerSamsung)
            return std::make_unique<PinFusePal>(
                PinWiring{24, {14, 15, 16}, Ascending(17, 7), Descending(34, 8), 13, false, kPulsePin, 0, 15,
                          kPulsePin, 13500, 100, 1000, DenseMap(8, 40, 8)},
                false);
        if (amd)
            return std::make_unique<PinFusePal>(
                PinWiring{24, {14, 16, 17}, {18, 19, 20, 22, 23}, Descending(34, 8), 13, false, kPulsePin, 0, 16, 0,
                          13500, 100, 50000, DenseMap(8, 32, 8)},
                false);
        return nullptr;
    case AlgBipolarPal1280:
        return std::make_unique<PinFusePal>(
            PinWiring{24, {20, 21}, Ascending(14, 6), Descending(35, 10), 13, false, kPulsePin, 0, 15, kPulsePin,
                      13500, 100, 1000, DenseMap(4, 40, 10)},
            false);
    case AlgBipolarPal2048C:
        // The fuse-by-fuse 2048-link part: its programming data addresses the
        // security fuse like an array fuse, at row 5, column 20 of the address
        // lines (pins 16 and 18, 21 and 23 high), and blows it with pins 15 and
        // 25 at the programming level for 75 ms; elsewhere the pulse is lost.
        return std::make_unique<PinFusePal>(
            PinWiring{20, {16, 17, 18}, Ascending(19, 5), Descending(33, 8), 0, true, 15, 0, 15, kPulsePin, 13000,
                      1000, 75000, DenseMap(8, 32, 8), 5, 20},
            false);
    case AlgBipolarPal44Col:
        return std::make_unique<PinFusePal>(
            PinWiring{24, {20, 21, 22, 23}, Ascending(14, 6), Descending(35, 10), 13, false, kPulsePin, 23, 15,
                      kPulsePin, device.Variant == 0 ? 13500 : 12500, 400, 50000, Map44Col(device.Variant == 2)},
            false);
    case AlgBipolarPalTable: {
        if (device.Variant >= 6)
            return std::make_unique<PinFusePal>(
                PinWiring{24, {20, 21, 22, 23}, Ascending(14, 6), Descending(35, 10), 13, false, kPulsePin, 23, 15,
                          kPulsePin, 13500, 1000, 1000, nullptr},
                device.ReadsUninverted);
        const TableProgramming& t = kTableProgramming[device.Variant];
        const int maker = device.ManufacturerIndex;
        const int architectureColumn = maker == ManufacturerSamsung || maker == ManufacturerCypress ? 0 : 63;
        return std::make_unique<PinFusePal>(
            PinWiring{24, {20, 21, 22, 23}, Ascending(14, 6), Descending(35, 10), 13, false, kPulsePin, 23, 15,
                      kPulsePin, t.levelMv, t.pulseUs, t.securityUs, MapTable(architectureColumn)},
            device.ReadsUninverted);
    }
    default: return nullptr;
    }
}

// The sparse parts: the part type from SubVariant bits 4-7 (a type the chip
// does not know is the whole array), the read polarity from bits 0-1, and the
// security by the part's Variant: the 64-row parts of Variant 0 and the 80-row
// parts of Variant 0 take 16.0 V on each select pin with Vcc raised to 10.3 V
// for 40 us (the 80-row part of type 4 18.0 V on its lower one), the 64-row
// parts of Variant 3 17.5 V at their 5.0 V Vcc, the other 80-row parts 19.5 V
// with Vcc at 7.5 V, all 40 us, and the other 64-row parts 14.0 V on both
// select pins at once, Vcc off, for 50 us; each counted from 90% (the timer
// gives a 30-us wait four counts of 10 us, a 40-us wait five). Their Vcc pin sits on a dedicated Vcc switch, whose
// stage gives 1.0 V above the Vcc-even rail: 9.3 V and 6.5 V there.
std::unique_ptr<FusePalChip> MakeSparsePal(const DeviceRecord& device)
{
    const bool sparse64 = device.AlgorithmNumber == AlgBipolarPalSparse64;
    const size_t type = static_cast<size_t>(device.SubVariant >> 4);
    const int polarity = device.SubVariant & 3;
    constexpr SparseSecurity kRaisedVcc{16000, 16000, 9800, 10800, 36'000, false};
    if (sparse64) {
        const SparsePart& part = type < std::size(kSparse64Parts) ? kSparse64Parts[type] : kSparse64Parts[4];
        SparseSecurity security = kRaisedVcc;
        if (device.Variant == 3)
            security = {17500, 17500, 4500, 5500, 36'000, false};
        else if (device.Variant != 0)
            security = {14000, 14000, 0, 0, 45'000, true};
        return std::make_unique<SparseRegisterPal>(kSparse64, polarity, part, security);
    }
    const SparsePart& part = type < std::size(kSparse80Parts) ? kSparse80Parts[type] : kSparse80Parts[6];
    SparseSecurity security = kRaisedVcc;
    if (device.Variant != 0)
        security = {19500, 19500, 7000, 8000, 36'000, false};
    else if (type == 4)
        security.lowMv = 18000;
    return std::make_unique<SparseRegisterPal>(kSparse80, polarity, part, security);
}

} // namespace

std::unique_ptr<FusePalChip> MakeFusePalChip(const DeviceRecord& device)
{
    switch (device.AlgorithmNumber) {
    // The 2048-fuse part of Variant 1 and up blows at 20.0 V, every other dense
    // part at 15.0 V.
    case AlgBipolarPal2048:
        return std::make_unique<DenseRegisterPal>(k2048Wiring, device.Variant != 0 ? 20000 : 15000);
    case AlgBipolarPal2560: return std::make_unique<DenseRegisterPal>(k2560Wiring, 15000);
    case AlgBipolarPal1600: return std::make_unique<DenseRegisterPal>(k1600Wiring, 15000);
    case AlgBipolarPalSparse64:
    case AlgBipolarPalSparse80: return MakeSparsePal(device);
    case AlgBipolarPal22V10: return std::make_unique<Register22V10Pal>();
    default: return MakePinPal(device);
    }
}

} // namespace velora::sim
