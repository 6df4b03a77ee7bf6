// SPDX-License-Identifier: GPL-3.0-or-later
//
// Bipolar fuse-link PALs. Each link sits at a physical place, (plane, row,
// column, output), and is intact until it has taken its number of blow pulses;
// a blown link reads low on its output (high on the parts that read
// uninverted). Nothing here knows the fuse numbers of the map.
//
// A link blows only under its chip's conditions: the select pin raised to a
// programming level, the link's output at the blow level (register-addressed
// parts) or driven high (pin-bus parts), and the pulse; a pulse counts when all
// of them have held together for about 90% of the chip's own pulse. The chip
// counts the pulses each link took. A secured part shows its fuse array as
// intact to every read.
//
// The register-addressed parts (RegisterFusePal) take their address from the
// "regpal" image and answer its output strobe; the pin-bus parts read their
// address lines and drive their outputs on the socket. Both see supplies and
// pulses as the socket's voltages. Personalities are told by a table of socket
// pins (the chips sit centred, where the program expects them).
#pragma once

#include "sim/sim_chip.h"

#include <array>
#include <cstdint>
#include <map>
#include <memory>
#include <set>
#include <vector>

namespace velora {
struct DeviceRecord;
}

namespace velora::sim {

class FusePalChip : public SimChip {
public:
    using LinkKey = uint32_t;
    /// The shortest pulse that counts where a chip sets no minimum of its own.
    static constexpr uint64_t kMinPulseNs = 20'000;
    /// The plane of the security link.
    static constexpr int kSecurityPlane = 15;

    static constexpr LinkKey Link(int plane, int row, int column, int output)
    {
        return static_cast<LinkKey>((plane & 0xFF) << 24 | (row & 0xFF) << 16 | (column & 0xFF) << 8 | (output & 0xFF));
    }

    const char* Name() const override { return name_; }
    void Sense(const ChipView& view) override;
    int32_t MaxMillivolts(int packagePin) const override;

    bool Blown(LinkKey link) const { return blown_.count(link) != 0; }
    /// Whether the part is secured: its security link blown (the sparse parts:
    /// the links of both halves).
    virtual bool SecurityBlown() const { return Blown(SecurityLink()); }
    virtual LinkKey SecurityLink() const { return Link(kSecurityPlane, 0, 0, 0); }
    /// Every security link of the part (the sparse parts: one per half).
    virtual std::vector<LinkKey> SecurityLinks() const { return {SecurityLink()}; }
    /// Pulses a link took, and all of them together.
    int Pulses(LinkKey link) const;
    int TotalPulses() const { return totalPulses_; }

    // Knobs.
    void NeverBlows(LinkKey link) { neverBlows_.insert(link); }
    void NeedsPulses(LinkKey link, int pulses) { needs_[link] = pulses; }
    void Preblow(LinkKey link) { blown_.insert(link); }
    /// The part's security link(s) never blow, or blow only after `pulses`.
    void SecurityNeverBlows()
    {
        for (const LinkKey link : SecurityLinks())
            NeverBlows(link);
    }
    void SecurityNeedsPulses(int pulses)
    {
        for (const LinkKey link : SecurityLinks())
            NeedsPulses(link, pulses);
    }

    /// Where the chip keeps the link of map fuse `fuse`, by the chip's own fuse
    /// map; false for a fuse outside it.
    virtual bool LinkOfFuse(uint32_t fuse, LinkKey& link) const
    {
        (void)fuse;
        (void)link;
        return false;
    }

protected:
    FusePalChip(const char* name, int pins, bool uninverted);

    /// The links whose blow conditions hold now (the security link included);
    /// called whether or not the chip is powered.
    virtual void BlowTargets(std::vector<LinkKey>& targets) const = 0;
    /// Whether `link` is (one of) the part's security link(s), whose pulse has
    /// its own minimum.
    virtual bool IsSecurity(LinkKey link) const { return link == SecurityLink(); }

    /// From the last settle, by socket pin.
    int32_t Mv(int socketPin) const;
    bool High(int socketPin) const;
    /// At a programming voltage: within the chip's window around its level when
    /// it has one, else anything above 7.5 V.
    bool Hv(int socketPin) const;
    /// Within +-0.5 V of `mv`.
    bool Near(int socketPin, int32_t mv) const;
    /// The chip's programming level and its window (0: none of its own), and
    /// the shortest blow and security pulses that count.
    int32_t levelMv_ = 0;
    uint64_t minPulseNs_ = kMinPulseNs;
    uint64_t minSecurityNs_ = kMinPulseNs;
    bool Powered() const { return supplyMv_ >= 2000; }
    int32_t SupplyMv() const { return supplyMv_; }
    int SocketPinOf(int packagePin) const { return first_ + packagePin - 1; }
    /// Whether a read shows `link` blown: a secured part shows every link of its
    /// fuse array as intact, only its security link as it is.
    bool ReadsBlown(LinkKey link) const { return Blown(link) && (IsSecurity(link) || !SecurityBlown()); }
    /// The level a link's output shows: low for a link that reads blown, high on
    /// the parts that read uninverted.
    bool LinkLevel(LinkKey link) const { return ReadsBlown(link) == uninverted_; }

private:
    void TakePulse(LinkKey link);

    const char* name_;
    int first_;
    bool uninverted_;
    std::array<int32_t, 49> mv_{};
    int32_t supplyMv_ = 0;
    std::set<LinkKey> blown_;
    std::set<LinkKey> neverBlows_;
    std::map<LinkKey, int> needs_;
    std::map<LinkKey, int> pulses_;
    std::map<LinkKey, uint64_t> active_;
    int totalPulses_ = 0;
};

/// A part the "regpal" image addresses through registers 0 and 1 and strobes
/// into registers 9 and 10.
class RegisterFusePal : public FusePalChip {
public:
    void SetAddress(uint8_t a, uint8_t b)
    {
        a_ = a;
        b_ = b;
    }
    /// The outputs at the strobe: bits 0-15 for registers 9 and 10.
    virtual uint16_t Strobe(int code) const = 0;

protected:
    using FusePalChip::FusePalChip;
    uint8_t a_ = 0;
    uint8_t b_ = 0;
};

/// A blank chip of the selected bipolar PAL; null for any other device.
std::unique_ptr<FusePalChip> MakeFusePalChip(const DeviceRecord& device);

} // namespace velora::sim
