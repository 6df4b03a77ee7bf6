// SPDX-License-Identifier: GPL-3.0-or-later
//
// The simulated programmer module, in process behind the PortIo seam. It decodes
// the register frames on the data port, keeps the board's registers 13-31 in both
// banks (plain registers, the addressable latches, the DAC codes and the timer),
// passes registers 0-12 to the loaded FPGA image, and presents read nibbles and
// the timer-done bit on the status port. Every port access costs about 1 us of
// virtual time.
//
// The board around the registers is composed of its pieces: the identification
// EEPROM, the DACs and rails, the switch matrix, the gang adapter, the FPGA's
// configuration loader and the 48-pin socket with whatever chip sits in it.
#pragma once

#include "link/registers.h"
#include "platform/port_io.h"
#include "sim/config_loader.h"
#include "sim/gang_adapter.h"
#include "sim/id_eeprom.h"
#include "sim/rails.h"
#include "sim/recorder.h"
#include "sim/sim_image.h"
#include "sim/socket.h"
#include "sim/switch_matrix.h"
#include "sim/virtual_clock.h"

#include <array>
#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

namespace velora::sim {

class SimModule : public PortIo {
public:
    /// Registers from here to 31 have the upper bank of latches.
    static constexpr int kFirstBankedRegister = 16;

    explicit SimModule(uint16_t basePort = 0x378);
    ~SimModule() override;

    // PortIo
    void Out(uint16_t port, uint8_t value) override;
    uint8_t In(uint16_t port) override;
    /// Serves a run of reads that only let time pass at once: the reads, their
    /// virtual time and the values are those of a loop of In.
    PollResult Poll(uint16_t port, uint8_t mask, uint32_t maxReads) override;
    uint64_t NowUs() override { return clock_.NowUs(); }
    std::string Describe() const override;

    uint16_t BasePort() const { return base_; }
    VirtualClock& Clock() { return clock_; }
    Recorder& Record() { return recorder_; }
    const Recorder& Record() const { return recorder_; }

    // Board state, as tests and the simulated board see it.
    /// A normal-bank register 13-31 (or 0-12 as last written).
    uint8_t NormalRegister(int reg) const { return normal_[reg & 0x1F]; }
    /// The eight latches of upper-bank register 16-31 as a byte (latch i = bit i);
    /// 0 for a register without an upper bank.
    uint8_t UpperLatches(int reg) const
    {
        const int r = reg & 0x1F;
        return r >= kFirstBankedRegister ? upper_[r - kFirstBankedRegister] : 0;
    }
    bool UpperLatch(int reg, int latch) const { return (UpperLatches(reg) >> latch) & 1; }
    /// The latches of register 25 (normal bank) as a byte.
    uint8_t SupplyLatches() const { return supplyLatch_; }
    /// The supply of the socket's line drivers, which register 25's range
    /// latches select: the level of every high the board drives onto a signal
    /// line, pin or bus.
    int32_t SignalHighMillivolts() const;
    /// The code last written to DAC channel 0-3.
    uint8_t DacCode(int channel) const { return rails_.Code(channel); }
    bool UpperBankSelected() const { return normal_[RegBank] & BankUpper; }
    uint8_t ControlPortValue() const { return control_; }

    /// Timer: whether it has run out, and the length of the last run.
    bool TimerDone() const;
    uint64_t LastTimerRunNs() const { return timerRunNs_; }

    /// Loads an FPGA image class (null unloads: registers 0-12 stop answering).
    void LoadImage(std::unique_ptr<SimImage> image);
    SimImage* Image() { return image_.get(); }
    /// Class name of the loaded image, "" when none is loaded.
    const char* ImageClassName() const { return image_ ? image_->ClassName() : ""; }

    // The board's pieces.
    SimRails& Rails() { return rails_; }
    const SimRails& Rails() const { return rails_; }
    SimIdEeprom& IdEeprom() { return eeprom_; }
    SimGangAdapter& Gang() { return gang_; }
    SimConfigLoader& Loader() { return loader_; }
    SimSocket& Socket() { return socket_; }
    const SimSocket& Socket() const { return socket_; }
    /// The switches of socket pin 1-48 now closed.
    PinSwitches Switches(int pin) const { return ClosedSwitches(*this, pin); }

    /// Gives the module the identification `options` describe (regenerated from
    /// the board's own calibration unless they carry one).
    void SetIdentity(const IdentityOptions& options);
    /// The 128 bytes the EEPROM was last loaded with.
    const std::array<uint8_t, 128>& IdentityImage() const { return identity_; }

    // Fault knobs.
    /// The timer never raises its done bit (a module that stopped answering).
    bool TimerNeverDone = false;
    /// The cable is pulled: writes are lost, reads show IdleStatus.
    bool Unplugged = false;
    /// What the status register of an empty port reads: 7Fh on ports whose
    /// inverted busy line (bit 7) reads low, FFh on ports where every line floats
    /// high. Either way every register reads FFh; only the timer bit differs.
    uint8_t IdleStatus = 0x7F;
    /// Port accesses at which a fault strikes, counted from 1 as Accesses() counts
    /// them (0: never). The access itself already meets the fault: from it on the
    /// cable is pulled, the timer stuck. The knobs fire once, so a test may plug
    /// the cable in again.
    uint64_t UnplugAtAccess = 0;
    uint64_t TimerStuckAtAccess = 0;
    /// A download cut short: the cable drops as the configuration loader takes
    /// this bit (counted from 1; 0: never). The FPGA is left half configured.
    int CutDownloadAtBit = 0;
    /// Virtual cost of one port access.
    uint64_t AccessCostNs = 1000;

    /// Called once, at the port access numbered CallAtAccess (0: never), before
    /// the access reaches the module: for a test that makes something happen in
    /// the middle of an operation.
    uint64_t CallAtAccess = 0;
    std::function<void()> AtAccess;
    /// Called after every completed configuration, once its image is loaded: a
    /// test may put an image of its own in place of the one the library holds.
    std::function<void()> OnDownload;

    /// Port accesses so far, plugged or not.
    uint64_t Accesses() const { return accesses_; }

    /// Switches the module off and on again: the FPGA forgets its configuration,
    /// and with it every register the protocol reaches (the board registers 13-31
    /// are the FPGA's too): until a configuration completes the module takes no
    /// frame and its status lines float, so the port reads IdleStatus, as an
    /// empty one does. The latches, DAC codes, the timer and the frame decoder
    /// are at their power-on values (switches open, rails at code 0) and the
    /// identification EEPROM is idle. The chips in the socket keep their
    /// contents; the cable stays as it was.
    void PowerCycle();

    /// Whether the FPGA holds a completed configuration, so that register frames
    /// reach the board registers. A new module stands for one an earlier session
    /// left configured; PowerCycle() and the start pulse of a configuration clear
    /// it, a completed configuration sets it.
    bool FpgaConfigured() const { return fpgaConfigured_; }
    void SetFpgaConfigured(bool configured) { fpgaConfigured_ = configured; }

    /// Keeps the module's virtual time in step with the wall clock (or stops
    /// doing so): each access then takes its virtual cost in real time too, the
    /// module sleeping whenever it runs ahead, so operations last as long as on
    /// the real module and can be stopped by hand. Time the module spent idle
    /// (between operations) is not made up: it runs at most a few milliseconds
    /// behind the wall clock.
    void KeepPaceWithWallClock(bool on);
    bool KeepsPaceWithWallClock() const { return paced_; }

    /// What an idle, unconnected status register reads by default.
    static constexpr uint8_t kIdleStatus = 0x7F;

protected:
    /// A decoded register write, after the frame's low nibble arrived.
    virtual void WriteRegister(int reg, uint8_t value);
    /// The value a read frame presents for `reg`.
    virtual uint8_t ReadRegister(int reg);

private:
    /// Advances the clock by one access and lets the scheduled faults strike.
    void CountAccess();
    /// Whether the next `reads` accesses can pass as one: no fault is due in
    /// them, nothing records port reads and nothing keeps pace with the wall.
    bool ReadsPassAtOnce(uint64_t reads) const;
    void DataWrite(uint8_t value);
    void KeepPace();
    void WriteLatch(uint8_t& latches, uint8_t value, int reg);

    uint16_t base_;
    VirtualClock clock_;
    bool paced_ = false;
    // The moment virtual time and wall time were last put in step.
    uint64_t paceVirtualNs_ = 0;
    std::chrono::steady_clock::time_point paceWall_;
    Recorder recorder_;
    uint64_t accesses_ = 0;
    bool fpgaConfigured_ = true;

    // Frame decoder.
    int address_ = 0;
    bool highPending_ = false;
    uint8_t high_ = 0;
    bool sampled_ = false;
    uint8_t sample_ = 0;
    uint8_t nibble_ = 0; // presented on status bits 3-6

    std::array<uint8_t, 32> normal_{};
    std::array<uint8_t, 16> upper_{};
    uint8_t supplyLatch_ = 0;
    uint8_t control_ = 0;

    uint64_t timerEndNs_ = 0;
    uint64_t timerRunNs_ = 0;

    SimRails rails_;
    SimIdEeprom eeprom_;
    std::array<uint8_t, 128> identity_{};
    SimGangAdapter gang_{*this};
    SimConfigLoader loader_{*this};
    std::unique_ptr<SimImage> image_;
    // Last: it reads the pieces above when it settles.
    SimSocket socket_{*this};
};

} // namespace velora::sim
