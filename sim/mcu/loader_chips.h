// SPDX-License-Identifier: GPL-3.0-or-later
//
// The microcontrollers that run a program the programmer sends them, as chips
// in the simulated socket: the loader CPU of the loader-programmed parts
// (algorithms 131, 132, 136-141) and the bootstrap CPU of the bootstrap-mode
// parts (120). Supplies and the mode-entry and programming voltages reach them
// through the socket; the loader images and the bootstrap image (mcu_images.h)
// hand them the bytes of the handshake.
//
// Both take a program before they do anything: the loader CPU takes the
// member's number of loader bytes once its mode-entry pin is up with the part
// powered, the bootstrap CPU a start byte FFh and then its subtype's number of
// talker bytes once it is powered. The program is checked as the part would run
// it: a synthetic section of the device library opens with a tag
// "LOADER <pass> <algorithm>..." or "TALKER <pass> <subtype>..." (the pass READ,
// PROGRAM, ERASE or SECURE, then the members or subtypes it serves) and a NUL,
// and every byte after it is (i x 37 + 11) or 1 at position i; a program whose
// tag does not name this part, or whose bytes break off (a short section sends
// zeros), never starts, so the part never gets ready. A started program acts as
// its pass: a loader for a read-type pass gives the byte at the address it was
// sent, one for programming takes a data byte and programs it (behind its ready
// flag, only with the programming voltage and the mode-entry level on the
// member's pins), an erase loader erases each EEPROM address it is sent, a
// secure loader secures the part. The bootstrap CPU's talker takes or gives the
// window bytes in ascending order behind its busy bit, and its erase talker
// erases the EEPROM window, with the busy bit up until it is done.
//
// Both start only from their reset line (the images' register 0 bit 0): the
// loader CPU enters its loader mode when the reset is released with the part
// powered and its mode-entry level up, the bootstrap CPU its bootstrap mode when
// the reset is released with its mode line (bit 3) up; the reset taken low stops
// either. Program bytes come at the part's own pace: one that follows the last
// sooner than the part takes them is lost (and the program with it). Each data
// byte (and each address an erase loader is sent) keeps the part at work for its
// time: the ready flag drops for its own part of that time, a handshake byte that
// comes while the part is at work is lost, and the byte is left as it was when
// the supply or a programming level goes before the work is done.
//
// Memory: 64 KB. EPROM bytes read 00h erased on the loader parts and FFh on the
// bootstrap parts, and their bits move away from that only as they are
// programmed; EEPROM bytes are blank FFh and written whole.
#pragma once

#include "sim/sim_chip.h"

#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace velora::sim {

/// A memory window of a part (inclusive).
struct PartWindow {
    uint32_t start;
    uint32_t end;
    bool eeprom;
};

enum class ProgramPass : uint8_t { None, Read, Program, Erase, Secure };

/// What a program section says of itself; ProgramPass::None when its tag is not
/// one. `numbers` are the members or subtypes it serves.
struct ProgramTag {
    std::string kind; // "LOADER" or "TALKER"
    ProgramPass pass = ProgramPass::None;
    std::vector<int> numbers;
};
/// The synthetic section of a loader or talker: the tag, a NUL, the filler
/// pattern, `length` bytes in all.
std::vector<uint8_t> MakeProgramSection(const std::string& tag, size_t length);

/// The state both CPUs share: the memory, the program they received, the
/// knobs and what the tests look at.
class ProgramCpu : public SimChip {
public:
    /// `epromBlank`: what an erased EPROM byte reads (00h on the loader parts,
    /// FFh on the bootstrap parts); programming moves its bits away from it only.
    ProgramCpu(int pinCount, std::vector<int> vccPins, std::vector<int> gndPins, std::vector<PartWindow> windows,
               uint8_t epromBlank);

    /// Memory, by address.
    uint8_t Byte(uint32_t address) const { return memory_[address & 0xFFFF]; }
    /// The whole 64 KB address space, windows or not.
    std::vector<uint32_t> StoredArray() const override { return {memory_.begin(), memory_.end()}; }
    void SetByte(uint32_t address, uint8_t value) { memory_[address & 0xFFFF] = value; }
    bool Secured() const { return secured_; }
    /// The pass of the program that runs; None before one runs.
    ProgramPass Running() const { return running_; }
    /// Program bytes received since the part last entered its mode (after the
    /// start byte), kept after it is powered down.
    uint32_t ProgramBytes() const { return received_; }
    /// Programs received and refused (tag or bytes wrong), and started.
    uint32_t Refused() const { return refused_; }
    uint32_t ProgramsStarted() const { return started_programs_; }
    /// Data bytes taken, with the time each was taken.
    const std::vector<std::pair<uint32_t, uint64_t>>& Written() const { return written_; }
    /// Handshake and program bytes lost: sent while the part was at work or
    /// sooner than its pace.
    uint32_t Lost() const { return lost_; }
    /// Work undone: a byte whose supply or programming level went before its
    /// work was done.
    uint32_t Undone() const { return undone_; }
    /// Addresses erased.
    uint32_t Erased() const { return erased_; }
    const std::vector<PartWindow>& Windows() const { return windows_; }

    // Knobs.
    /// The program never raises the ready flag (or clears the busy bit).
    bool neverReady = false;
    /// A byte that does not program: its bits in stuckMask keep their blank value.
    uint32_t stuckAddress = UINT32_MAX;
    uint8_t stuckMask = 0;
    /// A slow part: after each byte it programs, its ready flag stays down (its
    /// busy bit up) this long, and the byte's work lasts at least as long; 0:
    /// the part's own time.
    uint64_t busyNeededNs = 0;

    /// How long a part keeps at a byte's work: its ready flag is down for
    /// `busyNs` of it, and the byte is done after `workNs`.
    struct WorkTime {
        uint64_t busyNs;
        uint64_t workNs;
    };

protected:
    bool InEeprom(uint32_t address) const;
    /// Takes program byte `b`; after `length` bytes checks them against
    /// `kind`, `number`, and the passes allowed, and starts the program.
    void TakeProgramByte(uint8_t b, size_t length, const char* kind, int number);
    void ResetProgram();
    /// Programs `value` at `address` (EPROM towards 1, EEPROM whole), at `nowNs`,
    /// and keeps the part at it for `time`.
    void ProgramByte(uint32_t address, uint8_t value, uint64_t nowNs, WorkTime time);
    void EraseByte(uint32_t address, uint64_t nowNs, WorkTime time);
    /// Whether the part is still at a byte's work at `nowNs`; a handshake byte
    /// that comes then is lost (counted).
    bool AtWork(uint64_t nowNs);
    /// The supply or a programming level the work needs is gone at `nowNs`: an
    /// unfinished byte is left as it was.
    void LevelsGone(uint64_t nowNs);
    /// Whether a program byte at `nowNs` comes at least `paceNs` after the
    /// last; one that comes sooner is lost (counted).
    bool AtPace(uint64_t nowNs, uint64_t paceNs);
    /// The program's ready flag: up between bytes of a program that uses it (a
    /// read-type program only where `readyInRead_`).
    bool Ready(uint64_t nowNs) const
    {
        return running_ != ProgramPass::None && (running_ != ProgramPass::Read || readyInRead_) && !neverReady &&
               nowNs >= busyUntilNs_;
    }

    std::vector<uint8_t> memory_;
    std::vector<PartWindow> windows_;
    uint8_t epromBlank_;
    std::vector<uint8_t> program_;
    ProgramPass running_ = ProgramPass::None;
    uint32_t received_ = 0;
    uint32_t refused_ = 0;
    uint32_t started_programs_ = 0;
    bool secured_ = false;
    uint64_t busyUntilNs_ = 0;
    bool readyInRead_ = false;
    std::vector<std::pair<uint32_t, uint64_t>> written_;
    uint32_t erased_ = 0;
    uint32_t lost_ = 0;
    uint32_t undone_ = 0;
    /// The byte at work: its address, what it held before, and when it is done.
    bool working_ = false;
    uint32_t workAddress_ = 0;
    uint8_t workOld_ = 0;
    uint64_t workEndNs_ = 0;
    bool paceStarted_ = false;
    uint64_t lastProgramByteNs_ = 0;
};

/// How a loader member's part is wired and entered. Pins are package pins.
struct LoaderCpuPersonality {
    const char* name;
    int algorithm;
    int loaderBytes;
    /// The mode-entry pin and the window of its level (the entry level, or a
    /// programming level that shares its channel).
    uint8_t entryPin;
    int32_t entryMinMv;
    int32_t entryMaxMv;
    /// The pins of the programming voltage (0: none for the second) and its
    /// window: a byte programs only with every one of them inside it.
    uint8_t vppPin;
    uint8_t vppPin2;
    int32_t vppMinMv;
    int32_t vppMaxMv;
    bool steps;   // 138: the part walks its windows itself
    bool nibbles; // 136: addresses and data by nibbles
    /// The rating of the entry and programming pins; every other pin, the
    /// supply among them, is rated at 7 V.
    int32_t highRatingMv;
    /// The shortest time from one loader byte to the next the part takes.
    uint64_t loaderPaceNs;
    /// The work of an EPROM byte, an EEPROM byte and an erased address.
    ProgramCpu::WorkTime eprom;
    ProgramCpu::WorkTime eeprom;
    ProgramCpu::WorkTime erase;
    /// Whether the erase needs the programming level on the first programming
    /// pin.
    bool eraseNeedsVpp;
};

class LoaderCpuChip final : public ProgramCpu {
public:
    LoaderCpuChip(const LoaderCpuPersonality& personality, std::vector<int> vccPins, std::vector<int> gndPins,
                  std::vector<PartWindow> windows, uint8_t epromBlank);

    const char* Name() const override { return p_.name; }
    void Sense(const ChipView& view) override;
    int32_t MaxMillivolts(int packagePin) const override;
    const LoaderCpuPersonality& Personality() const { return p_; }

    // What the image hands on.
    /// Register 0 written: bit 0 is the part's reset line (1 released).
    void ResetLine(bool released, uint64_t nowNs);
    void LoaderByte(uint8_t b, uint64_t nowNs);
    bool ReadyFlag(uint64_t nowNs) const { return Ready(nowNs); }
    void AddressHigh(uint8_t b, uint64_t nowNs);
    void AddressLow(uint8_t b, uint64_t nowNs);
    /// 136: an address byte (high, then low), a data nibble (low, then high).
    void AddressByte(uint8_t b, uint64_t nowNs);
    void DataNibble(uint8_t v, uint64_t nowNs);
    uint8_t ReadNibble(uint64_t nowNs);
    void Data(uint8_t b, uint64_t nowNs);
    uint8_t Read(uint64_t nowNs);

    uint32_t Address() const { return address_; }
    /// The mode-entry level was up while the part was powered.
    bool InLoaderMode() const { return mode_; }

    /// Where the part has memory; empty: the whole address space.
    std::vector<PartWindow> memory;
    /// The cells of `memory`; the rest of the address space reaches none.
    std::vector<uint32_t> StoredArray() const override;

private:
    /// The next address a stepping part takes (138), or the address sent; false
    /// past the end of its walk.
    bool NextStepped(uint32_t& address);

    LoaderCpuPersonality p_;
    bool mode_ = false;
    bool entry_ = false;
    bool released_ = false;
    bool programLevels_ = false;
    bool eraseLevels_ = false;
    uint32_t address_ = 0;
    bool highNext_ = true;
    bool lowNibbleNext_ = true;
    uint8_t nibble_ = 0;
    bool readHighNext_ = false;
    uint8_t readByte_ = 0;
    size_t stepWindow_ = 0;
    uint32_t stepAddress_ = 0;
    bool stepStarted_ = false;
};

/// How a bootstrap part is wired. Pins are package pins.
struct BootstrapPersonality {
    int subtype; // the Variant, row of BootstrapSubtypeTable
    int talkerBytes;
    uint8_t vppPin;
    int32_t vppMinMv;
    int32_t vppMaxMv;
    /// The shortest time from one serial byte to the next the part takes.
    uint64_t serialPaceNs;
    /// The work of an EPROM byte and of an EEPROM byte.
    ProgramCpu::WorkTime eprom;
    ProgramCpu::WorkTime eeprom;
    /// How long the erase talker takes to erase the EEPROM window.
    uint64_t eraseNs;
};

class BootstrapChip final : public ProgramCpu {
public:
    BootstrapChip(const BootstrapPersonality& personality, std::vector<int> vccPins, std::vector<int> gndPins,
                  std::vector<PartWindow> windows);

    const char* Name() const override { return "bootstrap MCU"; }
    void Sense(const ChipView& view) override;
    int32_t MaxMillivolts(int packagePin) const override;
    const BootstrapPersonality& Personality() const { return p_; }
    /// The windows' cells; the rest of the address space reaches none.
    std::vector<uint32_t> StoredArray() const override;

    /// Register 0 written: bit 0 the reset line (1 released), bit 3 the mode
    /// line that the part takes as the reset is released (1: bootstrap mode).
    void Lines(uint8_t value, uint64_t nowNs);
    void SerialByte(uint8_t b, uint64_t nowNs);
    bool Busy(uint64_t nowNs) const { return !Ready(nowNs); }
    void Data(uint8_t b, uint64_t nowNs);
    uint8_t Read(uint64_t nowNs);
    /// Whether the start byte FFh came.
    bool Started() const { return started_; }

private:
    /// The next window address of the walk; false at its end.
    bool Next(uint32_t& address);
    void EndErase(uint64_t nowNs);

    BootstrapPersonality p_;
    bool powered_ = false;
    bool released_ = false;
    bool bootMode_ = false;
    bool started_ = false;
    bool programLevels_ = false;
    /// The erase of the EEPROM window under way: since when.
    bool erasing_ = false;
    uint64_t eraseStartNs_ = 0;
    size_t walkWindow_ = 0;
    uint32_t walkAddress_ = 0;
    bool walkStarted_ = false;
};

} // namespace velora::sim
