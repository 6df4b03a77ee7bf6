// SPDX-License-Identifier: GPL-3.0-or-later
//
// Chip models of the serial EEPROMs, written from the bus (two_wire_bus.h,
// spi_bus.h): what the chip makes of the bytes, when it acknowledges, when it is
// busy. Cells are written only by a whole write that ends with a stop (two-wire)
// or a rising select (SPI), a page write rolls over inside its page, and a write
// leaves the chip busy for its write time, in virtual time. A chip works only with
// its supply inside its operating window (minVccMv to maxVccMv) and forgets its
// volatile latches outside it; a write whose cycle has not ended when the supply
// leaves the window is not completed (write_cycle.h): its cells and nonvolatile
// bits keep their old values.
//
//   TwoWireEeprom   two-wire EEPROMs: word address in the select byte, block bits
//                   in the device byte, two or three address bytes; optionally a
//                   protect register with write-enable latches, block protect and
//                   a pin-enabled lock of the register
//   At17Chip        the two-wire configuration EEPROM: identification read only
//                   with 11.5 V on its identification pin, RESET polarity kept in
//                   four bytes or sensed on its RESET/OE pin
//   SpiEeprom       SPI EEPROMs: WREN, WRDI, RDSR, WRSR, READ, WRITE; address bit
//                   8 in the instruction byte of the one-address-byte parts; the
//                   status register repeated while the chip stays selected
//
// Knobs on every model: neverReady (a write never ends), SetStuckBits (bits of
// one cell that read as a fixed level), and the write-protect pin tied on the
// board. A missing device is an empty socket.
#pragma once

#include "sim/sim_chip.h"
#include "sim/spi_bus.h"
#include "sim/two_wire_bus.h"
#include "sim/write_cycle.h"

#include <cstdint>
#include <initializer_list>
#include <memory>
#include <string>
#include <vector>

namespace velora::sim {

/// What every serial EEPROM model is given.
struct SerialChipTraits {
    std::string name = "serial EEPROM";
    int pinCount = 8;
    std::vector<int> vccPins{8};
    std::vector<int> gndPins{4};
    uint32_t sizeBytes = 256;
    int pageBytes = 8;
    /// The longest write or page cycle the part's sheet allows.
    uint64_t writeNs = 10'000'000;
    /// The operating window of the supply: outside it the part takes no part in
    /// the bus.
    int32_t minVccMv = 4500;
    int32_t maxVccMv = 5500;
    /// How far above Vcc the programmer's highs may go (InputsTakeHighs): 0
    /// for the 5 V parts; a low-voltage part's sheet gives its margin. Beyond it
    /// the part takes no part in the bus.
    int32_t signalOverVccMaxMv = 0;
};

/// What every serial EEPROM model has: its cells with the stuck-bit knob, its
/// supply, and the write cycle that keeps it busy.
class SerialMemory : public SimChip {
public:
    explicit SerialMemory(const SerialChipTraits& traits);

    void Sense(const ChipView& view) override;
    /// A cell as the array holds it (stuck bits not applied).
    uint8_t Cell(uint32_t address) const { return cells_[address % size_]; }
    void SetCell(uint32_t address, uint8_t value) { cells_[address % size_] = value; }
    bool Busy(uint64_t nowNs) const { return cycle_.Busy(nowNs); }
    std::vector<uint32_t> StoredArray() const override { return {cells_.begin(), cells_.end()}; }
    /// Write cycles the supply cut before they ended.
    int CutWrites() const { return cycle_.CutCount(); }

    // Knobs.
    /// A write never ends: the chip stays busy.
    bool neverReady = false;
    /// The supply window it works in (from its traits).
    int32_t minVccMv;
    int32_t maxVccMv;
    int32_t signalOverVccMaxMv;
    /// The write cycle (from its traits): a test's slower part.
    uint64_t writeNs;
    /// Bits of one cell that read as `value` whatever the cell holds.
    void SetStuckBits(uint32_t address, uint8_t mask, uint8_t value);

protected:
    uint32_t SizeBytes() const { return size_; }
    uint32_t PageBytes() const { return page_; }
    bool Powered() const { return powered_; }
    /// A cell as a read gives it, with the stuck bits.
    uint8_t ReadCell(uint32_t address) const;
    /// A cell written by the write whose cycle starts next (StartWriteCycle).
    void WriteCell(uint32_t address, uint8_t value);
    /// Another nonvolatile change of that write: `restore` takes it back.
    void KeepForCycle(std::function<void()> restore) { cycle_.Keep(std::move(restore)); }
    /// The write cycle of the changes made since the last one begins.
    void StartWriteCycle(uint64_t nowNs);
    /// The supply left the window: the volatile state is gone.
    virtual void OnPowerLost() {}

private:
    std::vector<uint8_t> cells_;
    uint32_t size_;
    uint32_t page_;
    bool powered_ = false;
    WriteCycle cycle_;
    int64_t stuckAddress_ = -1;
    uint8_t stuckMask_ = 0;
    uint8_t stuckValue_ = 0;
};

/// How a two-wire chip takes its cell address.
enum class TwoWireAddressing : uint8_t {
    InSelect,   // no device byte: the first byte is the word address << 1 | R/W
    BlockBits,  // device byte bits 1-3 carry address bits 8-10, one address byte
    TwoBytes,   // device byte, address bits 8-15, then 0-7
    ThreeBytes, // device byte, address bits 16-23, 8-15, 0-7
};

/// What package pin 7 of a two-wire chip does.
enum class WritePin : uint8_t {
    Protect, // high protects the whole chip (and, with WPEN, its protect register)
    Enable,  // writes need it high
};

struct TwoWireEepromTraits : SerialChipTraits {
    TwoWireAddressing addressing = TwoWireAddressing::BlockBits;
    /// The device byte's fixed bits, and which of bits 1-7 are compared with them
    /// (block bits never are).
    uint8_t selectCode = 0xA0;
    uint8_t selectMask = 0xF0;
    /// Bits 1-3 of the device byte compared with the levels of pins A0-A2.
    uint8_t addressPinMask = 0x00;
    WritePin writePin = WritePin::Protect;
    /// The protect register: reached at device byte `protectSelect` (R/W bit 0)
    /// and word address `protectWord`. Where that is an array address too, a
    /// random read and a write of one byte reach the register, anything else the
    /// array. With a protect register the array takes writes only while the
    /// write-enable latch is set.
    bool protectRegister = false;
    uint8_t protectSelect = 0xBE;
    uint32_t protectWord = 0xFF;
    /// The levels its select lines (register 0 bits 0-2) must have for the chip
    /// to answer at all; -1 for none.
    int selectStrap = -1;
    /// Its data line reaches the engine only on the path of data-line mode bit 3
    /// (09h drive, 0Bh receive); with the bit clear it sees no bus.
    bool needsModeBit3 = false;
};

class TwoWireEeprom : public SerialMemory, public TwoWireSlave {
public:
    explicit TwoWireEeprom(TwoWireEepromTraits traits);

    const char* Name() const override { return traits_.name.c_str(); }
    const TwoWireEepromTraits& Traits() const { return traits_; }
    /// Register 0 of the two-wire images: bits 0-2 pins A0-A2, bit 3 pin 7.
    void SelectLines(uint8_t lines, uint64_t nowNs) override;
    void DataMode(uint8_t mode) override { mode_ = mode; }

    /// The protect register: bits 3-4 block protect, bit 7 WPEN (PPEN), bit 1 the
    /// write-enable latch, bit 2 the register-write latch.
    uint8_t ProtectRegister() const;
    void SetProtectBits(int blockProtect, bool lockEnable);

    // Knobs.
    /// Pin 7 held high on the board whatever the image drives.
    bool writePinTiedHigh = false;

    // What the chip saw.
    int nackedSelects = 0;
    int pageWrites = 0;
    int registerWrites = 0;

protected:
    void OnStart(uint64_t nowNs) override;
    void OnStop(uint64_t nowNs) override;
    bool OnByte(uint8_t byte, bool first, uint64_t nowNs) override;
    uint8_t OnReadByte(uint64_t nowNs) override;
    bool Awake() const override { return Powered() && (!traits_.needsModeBit3 || (mode_ & 0x08) != 0); }
    void OnPowerLost() override;

    /// The byte at a full address (the pointer is not wrapped): the array by
    /// default, with the stuck bits.
    virtual uint8_t ReadAt(uint32_t address, uint64_t nowNs);
    /// Takes one byte of a whole write at a full address; false when the byte was
    /// not written.
    virtual bool WriteAt(uint32_t address, uint8_t value);
    /// A write of `data` to `address` ended with a stop: the page write.
    virtual bool WriteRange(uint32_t address, const std::vector<uint8_t>& data, uint64_t nowNs);
    /// Whether the chip accepts writes now (pins, latches).
    virtual bool WritesAllowed() const;
    uint8_t Lines() const { return lines_; }
    /// Forgets the write under way: the stop that follows writes nothing.
    void DropWrite();

private:
    enum class Phase : uint8_t { Idle, Address, Data, Read };

    bool SelectMatches(uint8_t byte) const;
    bool Protected(uint32_t address) const;
    void RegisterWrite(uint8_t value, bool atStop, uint64_t nowNs);
    bool WritePinHigh() const { return writePinTiedHigh || (lines_ & 0x08) != 0; }

    TwoWireEepromTraits traits_;
    uint8_t lines_ = 0;
    uint8_t mode_ = 0;

    Phase phase_ = Phase::Idle;
    uint8_t select_ = 0;
    int addressBytesLeft_ = 0;
    uint32_t word_ = 0;
    uint32_t pointer_ = 0;
    bool atRegister_ = false;
    bool randomRead_ = false;
    std::vector<uint8_t> data_;

    bool wel_ = false;
    bool rwel_ = false;
    int blockProtect_ = 0;
    bool lockEnable_ = false;
};

/// Where the configuration EEPROM keeps its RESET/OE polarity.
enum class ResetPolarityStore : uint8_t {
    Pin,          // a write at 3FFFh with the mode lines asking for it; sensed on RESET/OE
    Bytes,        // four bytes at 20000h (three address bytes, as the array's)
    OutsideArray, // four bytes at 20000h apart from an array of two-byte addresses:
                  // an address phase 02h, 00h, 00h followed by a repeated start (a
                  // read) or by exactly four data bytes and a stop (a write)
};

class At17Chip final : public TwoWireEeprom {
public:
    At17Chip(TwoWireEepromTraits traits, ResetPolarityStore store, int idPin, uint8_t manufacturer, uint8_t device);

    void Sense(const ChipView& view) override;
    ChipOutput Output(int packagePin) const override;
    int32_t MaxMillivolts(int packagePin) const override;
    // Its select lines are register 0 of the image: 0 powered, 1 or 3 a polarity
    // write (bit 1 set writes active high), 4 the polarity sense.
    /// True for RESET active low.
    bool ResetActiveLow() const;
    void SetResetActiveLow(bool activeLow);
    bool InIdentificationMode() const { return idMode_; }
    ResetPolarityStore Store() const { return store_; }

    // Knobs: the identification bytes it answers with.
    uint8_t manufacturerCode;
    uint8_t deviceCode;
    /// Package pin of RESET/OE.
    static constexpr int kResetPin = 3;
    /// The identification level: 11.5 V within 0.5 V on the identification pin.
    static constexpr int32_t kIdModeMinMv = 11000;
    static constexpr int32_t kIdModeMaxMv = 12000;

protected:
    void OnStart(uint64_t nowNs) override;
    void OnStop(uint64_t nowNs) override;
    bool OnByte(uint8_t byte, bool first, uint64_t nowNs) override;
    uint8_t ReadAt(uint32_t address, uint64_t nowNs) override;
    bool WriteAt(uint32_t address, uint8_t value) override;
    bool WriteRange(uint32_t address, const std::vector<uint8_t>& data, uint64_t nowNs) override;

private:
    static constexpr uint32_t kPolarityAddress = 0x20000;

    /// The polarity as it is, kept for the write cycle that changes it.
    void KeepPolarity();
    /// The address phase of a write select so far (address and data bytes).
    bool PhaseIs(std::initializer_list<uint8_t> bytes) const;

    ResetPolarityStore store_;
    int idPin_;
    bool idMode_ = false;
    int idIndex_ = 0;
    std::vector<uint8_t> written_;
    // A repeated start after the identification address, or after the polarity
    // location's three address bytes.
    bool idAddressed_ = false;
    bool polarityRead_ = false;
    int polarityIndex_ = 0;
    uint8_t polarityBytes_[4] = {0xFF, 0xFF, 0xFF, 0xFF};
    bool pinActiveLow_ = false;
};

/// Status-register layouts of the SPI chips.
enum class SpiStatusLayout : uint8_t {
    Standard,  // bit 0 WIP, bit 1 WEL, bits 2-3 block protect, bit 7 WPEN
    BlockLock, // bits 0-2 block lock (eight choices), bit 6 WEL, bit 7 WIP
};

struct SpiEepromTraits : SerialChipTraits {
    /// 1: one address byte, address bit 8 in bit 3 of the instruction; 2: two.
    int addressBytes = 1;
    SpiStatusLayout layout = SpiStatusLayout::Standard;
    /// After a read-status instruction, data out shows the busy state (high while
    /// a write runs) until the next clock.
    bool busyOnDataOut = false;
};

class SpiEeprom final : public SerialMemory, public SpiSlave {
public:
    explicit SpiEeprom(SpiEepromTraits traits);

    const char* Name() const override { return traits_.name.c_str(); }
    const SpiEepromTraits& Traits() const { return traits_; }
    /// Register 0 of the SPI image: bit 1 /WP, bit 2 /HOLD.
    void ControlLines(uint8_t lines) override { lines_ = lines; }

    /// The status register as a read-status instruction gives it.
    uint8_t Status(uint64_t nowNs) const;
    /// The nonvolatile protection: block protect (or lock) and WPEN.
    int BlockProtect() const { return blockProtect_; }
    bool Wpen() const { return wpen_; }
    void SetProtection(int blockProtect, bool wpen);

    // Knobs.
    /// /WP held low on the board.
    bool writeProtectTiedLow = false;

    // What the chip saw.
    int statusReads = 0;
    int pageWrites = 0;
    int statusWrites = 0;

protected:
    void OnSelect(uint64_t nowNs) override;
    void OnDeselect(bool wholeBytes, uint64_t nowNs) override;
    void OnByte(uint8_t byte, int index, uint64_t nowNs) override;
    uint8_t NextOutByte(uint64_t nowNs) override;
    bool IdleOutLevel(uint64_t nowNs) const override;
    bool Awake() const override { return Powered(); }
    bool Held() const override;
    void OnPowerLost() override;

private:
    enum class Op : uint8_t { None, Ignore, Wren, Wrdi, Rdsr, Wrsr, Read, Write };

    bool Protected(uint32_t address) const;

    SpiEepromTraits traits_;
    uint8_t lines_ = 0x07;

    Op op_ = Op::None;
    int bytes_ = 0;
    int addressLeft_ = 0;
    uint32_t address_ = 0;
    bool statusPending_ = false;
    uint8_t newStatus_ = 0;
    std::vector<uint8_t> data_;

    bool wel_ = false;
    int blockProtect_ = 0;
    bool wpen_ = false;
};

} // namespace velora::sim
