// SPDX-License-Identifier: GPL-3.0-or-later
//
// Resolution is a small strength model rather than a circuit solver: each pin
// takes its strongest source; a conducting diode (anode more than its drop above
// the cathode) moves the weaker of its two ends to one drop from the stronger,
// never moving a driven or supplied pin. That is enough for what the program
// observes: levels against a 1.4 V threshold, supply voltages on chip pins, and
// which ground pin an unpowered chip pulls low.
#include "sim/socket.h"

#include "sim/recorder.h"
#include "sim/sim_module.h"
#include "sim/switch_matrix.h"

#include <algorithm>
#include <climits>
#include <cstdlib>

namespace velora::sim {

namespace {

// Source strengths, weakest first.
enum : uint8_t { kFloating, kWeak, kDiode, kDriven, kSupply };

// Level of the pull-up bias, also used for an unconnected pin when floatingHigh is set.
constexpr int32_t kBiasHighMv = 5000;
constexpr int16_t kDiodeDropMv = 600;
// A diode must exceed its drop by more than this to conduct. The margin lets RelaxDiodes come to
// rest on the zero-drop links, which run in both directions between bonded pins.
constexpr int32_t kDiodeToleranceMv = 10;
// Two supplies further apart than this on one pin short each other.
constexpr int32_t kShortMv = 500;
// A driver further than this from a supply on its pin fights it.
constexpr int32_t kFightMv = 1000;
// Upper bound on the exchange between pin levels and chip outputs in Changed(), so a chip whose
// output feeds back into its own inputs cannot loop forever.
constexpr int kSettleRounds = 4;
constexpr int kRelaxPasses = 64;

} // namespace

// The chip's window on the socket. It takes package pin numbers and reads the socket's current
// nodes at each call, so what Sense() sees is the result of the Settle() just before it.
class SimSocket::View : public ChipView {
public:
    explicit View(const SimSocket& socket) : s_(socket) {}
    int32_t Millivolts(int packagePin) const override
    {
        // Without this check SocketPin could give an index that belongs to another pin or lies
        // outside nodes_. Such a pin reads 0 mV instead.
        if (!s_.chip_ || packagePin < 1 || packagePin > s_.chip_->PinCount())
            return 0;
        return s_.nodes_[static_cast<size_t>(s_.SocketPin(packagePin))].mv;
    }
    bool Level(int packagePin) const override { return Millivolts(packagePin) >= kLevelThresholdMv; }
    int32_t SupplyMillivolts() const override { return s_.ChipSupplyMillivolts(); }
    int32_t RailMillivolts(int channel) const override { return s_.module_.Rails().Millivolts(channel); }
    uint64_t NowNs() const override { return s_.module_.Clock().NowNs(); }
    int32_t SignalHighMillivolts() const override { return s_.module_.SignalHighMillivolts(); }
    bool Grounded(int packagePin) const override
    {
        return s_.chip_ && packagePin >= 1 && packagePin <= s_.chip_->PinCount() &&
               s_.Grounded(s_.SocketPin(packagePin));
    }
    bool Supplied(int packagePin) const override
    {
        return s_.chip_ && packagePin >= 1 && packagePin <= s_.chip_->PinCount() &&
               s_.Supplied(s_.SocketPin(packagePin));
    }

private:
    const SimSocket& s_;
};

SimSocket::SimSocket(SimModule& module) : module_(module), view_(std::make_unique<View>(*this))
{
    // Gives nodes_ resolved levels before the first Changed(). Only the levels are worked out
    // here: no hazard is judged and the gang adapter is not asked to sense.
    Settle();
}

SimSocket::~SimSocket() = default;

SimChip* SimSocket::Insert(std::unique_ptr<SimChip> chip, int firstSocketPin)
{
    // The old chip goes first, so a null or rejected chip leaves the socket empty rather than
    // keeping the previous one.
    Remove();
    if (!chip)
        return nullptr;
    const int n = chip->PinCount();
    // The whole package must lie within the socket: 28 pins from socket pin 11 end at 11 + 28 - 1
    // = 38.
    if (n < 1 || firstSocketPin < 1 || firstSocketPin + n - 1 > kPins)
        return nullptr;
    // These pin numbers are turned into socket pins and used as array indexes below and in
    // ChipSupplyMillivolts(), so one outside the package rejects the chip before any state is set.
    for (const auto* list : {&chip->VccPins(), &chip->GndPins()})
        for (const int p : *list)
            if (p < 1 || p > n)
                return nullptr;

    chip_ = std::move(chip);
    first_ = firstSocketPin;
    links_.clear();
    const auto& vcc = chip_->VccPins();
    const auto& gnd = chip_->GndPins();
    const int vcc0 = vcc.empty() ? 0 : SocketPin(vcc[0]);
    const int gnd0 = gnd.empty() ? 0 : SocketPin(gnd[0]);
    auto link = [this](int anode, int cathode, int16_t drop) {
        links_.push_back({static_cast<uint8_t>(anode), static_cast<uint8_t>(cathode), drop});
    };
    // Each signal pin gets a diode up to the first Vcc pin and one from the first ground pin.
    // Through them a driven input can raise an unpowered chip's Vcc, and a low input can pull down
    // an unconnected ground.
    for (int p = 1; p <= n; ++p) {
        if (chip_->IsSupplyPin(p))
            continue;
        if (vcc0)
            link(SocketPin(p), vcc0, kDiodeDropMv);
        if (gnd0)
            link(gnd0, SocketPin(p), kDiodeDropMv);
    }
    // Supply pins of one kind are bonded together inside the chip.
    for (const auto* list : {&vcc, &gnd}) {
        // A pair of opposite links with no drop lets either pin follow the stronger one. All are
        // tied to the first pin of the list, so the signal diodes need only that one.
        for (size_t i = 1; i < list->size(); ++i) {
            link(SocketPin((*list)[0]), SocketPin((*list)[i]), 0);
            link(SocketPin((*list)[i]), SocketPin((*list)[0]), 0);
        }
    }
    if (vcc0 && gnd0)
        link(gnd0, vcc0, kDiodeDropMv);
    chipOut_.fill({});
    Changed();
    return chip_.get();
}

SimChip* SimSocket::InsertCentred(std::unique_ptr<SimChip> chip)
{
    // A null chip returns here, before Insert() would have removed the chip already seated.
    if (!chip)
        return nullptr;
    // For 28 pins, (48 - 28) / 2 + 1 = 11, so the chip takes socket pins 11-38. A package larger
    // than the socket gives a range that Insert() refuses.
    const int first = (kPins - chip->PinCount()) / 2 + 1;
    return Insert(std::move(chip), first);
}

void SimSocket::Remove()
{
    if (!chip_)
        return;
    chip_.reset();
    first_ = 0;
    links_.clear();
    chipOut_.fill({});
    Changed();
}

// Only stores the drive; levels follow at the next Changed(). A caller can thus set several pins
// and have them resolved together, without passing through half-set states.
void SimSocket::SetFpgaDrive(int pin, Drive drive)
{
    if (pin >= 1 && pin <= kPins)
        fpga_[static_cast<size_t>(pin)] = drive;
}

void SimSocket::ReleaseFpga()
{
    fpga_.fill(Drive::None);
}

Drive SimSocket::FpgaDrive(int pin) const
{
    return pin >= 1 && pin <= kPins ? fpga_[static_cast<size_t>(pin)] : Drive::None;
}

int32_t SimSocket::Millivolts(int pin) const
{
    return pin >= 1 && pin <= kPins ? nodes_[static_cast<size_t>(pin)].mv : 0;
}

int32_t SimSocket::ChipSupplyMillivolts() const
{
    if (!chip_ || chip_->VccPins().empty())
        return 0;
    // Takes the worst case, the lowest Vcc pin against the highest ground pin: 5000 and 4400 mV
    // over 0 and 200 mV give 4200. The result can be negative when ground is lifted above Vcc.
    int32_t vcc = INT32_MAX;
    for (const int p : chip_->VccPins())
        vcc = std::min(vcc, nodes_[static_cast<size_t>(SocketPin(p))].mv);
    int32_t gnd = 0;
    for (const int p : chip_->GndPins())
        gnd = std::max(gnd, nodes_[static_cast<size_t>(SocketPin(p))].mv);
    return vcc - gnd;
}

void SimSocket::Changed()
{
    // A Changed() raised from within Sense() or the gang adapter would recurse into a
    // half-finished settlement, so it is dropped; the running one carries on.
    if (settling_)
        return;
    settling_ = true;
    // Levels feed the chip and its outputs feed the levels, so the two alternate until no output
    // changes. An empty socket needs a single pass.
    for (int round = 0; round < kSettleRounds; ++round) {
        Settle();
        if (!chip_)
            break;
        // Kept before Sense() because the next Settle() uses it as the high level of outputs that
        // name no voltage of their own.
        chipSupplyMv_ = ChipSupplyMillivolts();
        chip_->Sense(*view_);
        if (!TakeChipOutputs())
            break;
    }
    // Hazards and pulses are judged once, after the rounds, so levels that exist only between
    // rounds leave no record.
    Evaluate();
    module_.Gang().Sense();
    settling_ = false;
}

bool SimSocket::TakeChipOutputs()
{
    bool changed = false;
    for (int p = 1; p <= chip_->PinCount(); ++p) {
        // Outputs are held by socket pin, while the chip numbers its own package pins.
        const ChipOutput out = chip_->Output(p);
        ChipOutput& held = chipOut_[static_cast<size_t>(SocketPin(p))];
        if (!(out == held)) {
            held = out;
            changed = true;
        }
    }
    return changed;
}

void SimSocket::Settle()
{
    const uint8_t control = module_.NormalRegister(RegControl);
    const bool biasOn = control & CtlBiasOn;
    const int32_t biasMv = (control & CtlBiasPullDown) ? 0 : kBiasHighMv;
    // Must precede the loop, which takes each pin's supply from taps_.
    UpdateTaps();
    for (int p = 1; p <= kPins; ++p) {
        Node node{floatingHigh ? kBiasHighMv : 0, kFloating};
        if (biasOn)
            node = {biasMv, kWeak};
        const PinTaps& t = taps_[static_cast<size_t>(p)];
        const int n = t.count;
        bool shorted = false;
        bool fight = false;
        if (n > 0) {
            // Read only with at least one tap: without any, lowMv and highMv hold the opposite
            // integer limits. Taps of 12000 and 5000 mV differ by 7000, so the pin is marked
            // shorted and sits at 5000.
            shorted = t.highMv - t.lowMv > kShortMv;
            node = {t.lowMv, kSupply}; // the lower rail takes the short
        }

        int32_t driven[2];
        int drivers = 0;
        const Drive fpga = fpga_[static_cast<size_t>(p)];
        if (fpga != Drive::None)
            driven[drivers++] = fpga == Drive::High ? module_.SignalHighMillivolts() : 0;
        const ChipOutput& out = chipOut_[static_cast<size_t>(p)];
        if (out.drive != Drive::None)
            driven[drivers++] = out.drive == Drive::High ? (out.mv ? out.mv : chipSupplyMv_) : 0;
        if (drivers > 0) {
            if (n > 0) {
                // A supplied pin keeps its level whatever drives it; the drivers only decide the
                // flag. A 5000 mV high on a grounded pin is a fight, a low on it is not.
                for (int i = 0; i < drivers; ++i)
                    fight = fight || std::abs(driven[i] - node.mv) > kFightMv;
            } else {
                int32_t mv = driven[0];
                if (drivers == 2) {
                    // Two drivers fight only when they disagree about the logic level. Highs of
                    // 5000 and 3300 mV agree, and the pin takes 3300.
                    fight = (driven[0] >= kLevelThresholdMv) != (driven[1] >= kLevelThresholdMv);
                    mv = std::min(driven[0], driven[1]); // the low side wins a fight
                }
                node = {mv, kDriven};
            }
        }
        nodes_[static_cast<size_t>(p)] = node;
        short_[static_cast<size_t>(p)] = shorted;
        contention_[static_cast<size_t>(p)] = fight;
    }
    // Runs after every pin has its own source, since a link may join any two pins whatever their
    // order.
    RelaxDiodes();
}

void SimSocket::UpdateTaps()
{
    TapInputs inputs;
    for (size_t i = 0; i < inputs.vppSwitches.size(); ++i)
        inputs.vppSwitches[i] = module_.NormalRegister(RegVppSwitchBase + static_cast<int>(i));
    for (size_t i = 0; i < inputs.latches.size(); ++i)
        inputs.latches[i] = module_.UpperLatches(SimModule::kFirstBankedRegister + static_cast<int>(i));
    for (int channel = 0; channel < 4; ++channel)
        inputs.railMv[static_cast<size_t>(channel)] = module_.Rails().Millivolts(channel);
    inputs.railMv[4] = module_.Rails().DedicatedMillivolts();
    // The taps are recomputed only when these inputs change. Anything SupplyTaps() comes to depend
    // on must therefore be added to TapInputs, or pins would keep stale taps.
    if (tapsKnown_ && inputs == tapInputs_)
        return;
    tapInputs_ = inputs;
    tapsKnown_ = true;
    for (int p = 1; p <= kPins; ++p) {
        // The array bounds what SupplyTaps() may write: no more than six taps for one pin.
        SupplyTap taps[6];
        PinTaps t;
        t.count = SupplyTaps(module_, p, taps);
        t.lowMv = INT32_MAX;
        t.highMv = INT32_MIN;
        for (int i = 0; i < t.count; ++i) {
            t.lowMv = std::min(t.lowMv, taps[i].mv);
            t.highMv = std::max(t.highMv, taps[i].mv);
            // Any kind other than Vpp and Ground counts as Vcc here.
            if (taps[i].kind == SupplyKind::Vpp)
                t.vppMv = std::max(t.vppMv, taps[i].mv);
            else if (taps[i].kind != SupplyKind::Ground)
                t.vccMv = std::max(t.vccMv, taps[i].mv);
            else
                t.grounded = true;
        }
        taps_[static_cast<size_t>(p)] = t;
    }
}

void SimSocket::RelaxDiodes()
{
    for (int pass = 0; pass < kRelaxPasses; ++pass) {
        bool changed = false;
        for (const DiodeLink& l : links_) {
            Node& a = nodes_[l.anode];
            Node& c = nodes_[l.cathode];
            if (a.mv - l.dropMv <= c.mv + kDiodeToleranceMv)
                continue;
            // Strength must be strictly greater, so two ends of equal strength leave each other
            // alone. With a signal driven to 5000 mV and Vcc floating at 0, Vcc becomes 4400. The
            // new strength is capped at kDiode, so a driven or supplied pin can still move that
            // node later, while a weak bias passes on only weak strength.
            if (a.strength > c.strength && c.strength <= kDiode) {
                c = {a.mv - l.dropMv, std::min<uint8_t>(a.strength, kDiode)};
                changed = true;
            } else if (c.strength > a.strength && a.strength <= kDiode) {
                a = {c.mv + l.dropMv, std::min<uint8_t>(c.strength, kDiode)};
                changed = true;
            }
        }
        if (!changed)
            break;
    }
}

bool SimSocket::MisplacedSupply(int packagePin, const PinTaps& taps) const
{
    const auto has = [packagePin](const std::vector<int>& pins) {
        return std::find(pins.begin(), pins.end(), packagePin) != pins.end();
    };
    // A switch onto a rail at 0 V puts nothing on the pin.
    const bool supplied = taps.vccMv > 0 || taps.vppMv > 0;
    if (has(chip_->GndPins()))
        return supplied;
    // Vcc or Vpp on a Vcc pin is accepted; only a ground switch is misplaced there.
    if (has(chip_->VccPins()))
        return taps.grounded;
    return supplied || taps.grounded;
}

void SimSocket::Evaluate()
{
    const uint64_t now = module_.Clock().NowNs();
    Recorder& recorder = module_.Record();
    // Begin() and End() bracket one evaluation, and every Note() has to fall between them.
    hazards_.Begin(now);
    for (int p = 1; p <= kPins; ++p) {
        const int32_t mv = nodes_[static_cast<size_t>(p)].mv;
        if (short_[static_cast<size_t>(p)])
            hazards_.Note(HazardKind::SupplyShort, p, mv);
        if (contention_[static_cast<size_t>(p)])
            hazards_.Note(HazardKind::Contention, p, mv);

        // A pulse is recorded when the pin falls back, with its width split into low and high
        // 32-bit halves: 5,000,000,000 ns is stored as 705,032,704 and 1. A pin that is still high
        // has no event yet.
        const bool high = mv > kHighVoltageMv;
        if (high != high_[static_cast<size_t>(p)]) {
            high_[static_cast<size_t>(p)] = high;
            if (high) {
                highSinceNs_[static_cast<size_t>(p)] = now;
            } else {
                const uint64_t width = now - highSinceNs_[static_cast<size_t>(p)];
                recorder.Add(now, EventKind::Pulse, static_cast<uint32_t>(p), static_cast<uint32_t>(width),
                             static_cast<uint32_t>(width >> 32));
            }
        }
    }
    if (chip_) {
        // Applies only to chips that ask for Vcc under their programming voltage; others may see a
        // high voltage with Vcc off.
        const bool unpowered = chip_->VppNeedsVcc() && chipSupplyMv_ < kPoweredMv;
        for (int k = 1; k <= chip_->PinCount(); ++k) {
            const int p = SocketPin(k);
            const int32_t mv = nodes_[static_cast<size_t>(p)].mv;
            if (mv > chip_->MaxMillivolts(k))
                hazards_.Note(HazardKind::OverVoltage, p, mv);
            if (unpowered && mv > kHighVoltageMv)
                hazards_.Note(HazardKind::VppWithoutVcc, p, mv);
            if (chip_->SuppliesOnlyAtSupplyPins() && MisplacedSupply(k, taps_[static_cast<size_t>(p)]))
                hazards_.Note(HazardKind::MisplacedSupply, p, mv);
        }
    } else {
        // With the socket empty: a programming voltage switched on while no Vcc is.
        const bool vccOn = std::any_of(taps_.begin(), taps_.end(), [](const PinTaps& t) { return t.vccMv >= kPoweredMv; });
        if (!vccOn)
            for (int p = 1; p <= kPins; ++p)
                if (taps_[static_cast<size_t>(p)].vppMv > kHighVoltageMv)
                    hazards_.Note(HazardKind::VppWithoutVcc, p, taps_[static_cast<size_t>(p)].vppMv);
    }
    // End() gives the number of records this evaluation added. They are the last ones in the list,
    // so with 7 records and 2 new, indexes 5 and 6 go to the recorder.
    const int recorded = hazards_.End();
    const auto& records = hazards_.Records(now);
    for (size_t i = records.size() - static_cast<size_t>(recorded); i < records.size(); ++i)
        recorder.Add(now, EventKind::Hazard, static_cast<uint32_t>(records[i].kind),
                     static_cast<uint32_t>(records[i].pin), static_cast<uint32_t>(records[i].mv));
}

const std::vector<Hazard>& SimSocket::Hazards()
{
    // Passes the current time, so the records are brought up to now rather than to the last
    // Changed().
    return hazards_.Records(module_.Clock().NowNs());
}

bool SimSocket::HasHazard(HazardKind kind)
{
    const auto& records = Hazards();
    return std::any_of(records.begin(), records.end(), [kind](const Hazard& h) { return h.kind == kind; });
}

} // namespace velora::sim
