// SPDX-License-Identifier: GPL-3.0-or-later
//
// Chip models of the serial-row PLDs, on the framework of pld_serial.h:
//
// - RowAddressedGal: rows chosen by the address on the mode lines (a 16V8, a
//   20V8, and the 20RA10 type without signature). The shift register is as long
//   as the longest row; a load puts a row at positions 0.., a program pulse writes
//   the last bits shifted in.
// - SerialAddressedGal: the row address follows the row's data in the shift
//   register, bit 0 first; mode lines choose the architecture register or an
//   erase (18V10, 20RA10, 22V10, 20XV10, 26CV12).
// - Gal6001Chip: a 119-position image per row that carries its own address (AND
//   rows, row 97, the signature and the security row) or, with position 95 at 0,
//   selects an OR row by the one 0 among positions 31-94; a 68-position
//   architecture register.
// - IdBytePld: a 64-position register read eight positions at a time on the data
//   outputs; mode codes on the mode lines; the level on pin 3; the 20V8 type
//   shows its identification byte with 9.2 V on pin 2.
//
// The factories build a blank chip of each member with the signature or
// identification byte given.
#pragma once

#include "sim/logic/pld_serial.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace velora::sim {

/// A row of a chip's geometry: address, cells, kind.
struct PldRowSpec {
    int address;
    int length;
    PldRowKind kind;
};

class RowAddressedGal final : public SerialRowPld {
public:
    RowAddressedGal(const char* name, int pins, int vccPin, int gndPin, const char* wiring,
                    const std::vector<PldRowSpec>& rows);
    const char* Name() const override { return name_; }
    uint8_t DataOut() const override;
    static constexpr int kSecurityAddress = 61;
    static constexpr int kEraseAddress = 63;

private:
    void OnClock(bool data) override { register_.Shift(data); }
    void OnLoad() override;
    void OnPulse(int32_t mv, uint64_t widthNs) override;
    int Address() const { return CurrentLines().mode & 0x3F; }

    const char* name_;
    ShiftRegister register_;
};

/// How a serial-address chip reads its mode lines.
enum class GalMode : uint8_t { Row, Architecture, Erase };
using GalModeDecoder = GalMode (*)(uint8_t modeLines);

struct SerialGalGeometry {
    int arrayRows;
    int positions;
    int uesAddress;
    int archLength;
    GalModeDecoder decode;
};

class SerialAddressedGal final : public SerialRowPld {
public:
    SerialAddressedGal(const char* name, int pins, int vccPin, int gndPin, const char* wiring,
                       const SerialGalGeometry& geometry);
    const char* Name() const override { return name_; }
    uint8_t DataOut() const override;
    static constexpr int kArchAddress = 1000; // where the architecture cells are kept
    static constexpr int kSignatureAddress = 58;
    static constexpr int kSecurityAddress = 61;

private:
    GalMode Mode() const { return geometry_.decode(CurrentLines().mode); }
    int ShiftedAddress() const;
    void OnClock(bool data) override;
    void OnLoad() override;
    void OnPulse(int32_t mv, uint64_t widthNs) override;

    const char* name_;
    SerialGalGeometry geometry_;
    ShiftRegister row_;
    ShiftRegister arch_;
};

class Gal6001Chip final : public SerialRowPld {
public:
    explicit Gal6001Chip(const std::vector<uint8_t>& signature);
    const char* Name() const override { return "GAL6001"; }
    uint8_t DataOut() const override;

    static constexpr int kSignatureAddress = 96;
    static constexpr int kRow97 = 97;
    static constexpr int kSecurityAddress = 98;
    static constexpr int kOrRowBase = 1000; // OR row a is kept at 1000 + a
    static constexpr int kArchAddress = 2000;
    /// Signature byte `byte` as the cells of the signature row hold it.
    int SignatureByte(int byte) const;

    /// Knob: whether a bulk erase leaves the signature row (chips of algorithm
    /// code 5 keep it; the others lose it and need it written back).
    bool keepSignatureOnErase;

private:
    enum class Mode : uint8_t { Row, Architecture, Erase };
    Mode CurrentMode() const;
    /// The row the shifted image selects, or -1.
    int SelectedRow() const;
    void OnClock(bool data) override;
    void OnLoad() override;
    void OnPulse(int32_t mv, uint64_t widthNs) override;

    ShiftRegister row_;
    ShiftRegister arch_;
};

class IdBytePld final : public SerialRowPld {
public:
    /// idOnPin2: the 20V8 type, whose byte is read with the ID level on pin 2;
    /// otherwise the byte sits in row 58.
    IdBytePld(const char* name, int pins, int vccPin, int gndPin, const char* wiring, int arrayRows, uint8_t idByte,
              bool idOnPin2);
    const char* Name() const override { return name_; }
    uint8_t DataOut() const override;
    int32_t MaxMillivolts(int packagePin) const override;

    static constexpr int kProductTermRow = 57;
    static constexpr int kIdRow = 58;
    static constexpr int kSecurityRow = 59;

    // Knobs: the ID level window on pin 2 of the 20V8 type, and its rating.
    int32_t idMinMv = 8500;
    int32_t idMaxMv = 10000;
    int32_t idPinMaxMv = 10500;

private:
    void OnClock(bool data) override;
    void OnLinesChanged(const PldLines& before) override;
    void OnPulse(int32_t mv, uint64_t widthNs) override;
    void OnSensed(const ChipView& view) override;
    bool Enabled() const;
    bool IdMode() const;

    const char* name_;
    uint8_t idByte_;
    bool idOnPin2_;
    int32_t idPinMv_ = 0;
    int address_ = 0;
    ShiftRegister register_{64};
};

// Blank chips of each member. A GAL signature is given as its bytes (byte 1
// algorithm code, 2 device code, 3 manufacturer).
std::unique_ptr<RowAddressedGal> MakeGal16V8(const std::vector<uint8_t>& signature);
std::unique_ptr<RowAddressedGal> MakeGal20V8(const std::vector<uint8_t>& signature);
std::unique_ptr<SerialAddressedGal> MakeGal18V10(const std::vector<uint8_t>& signature);
std::unique_ptr<SerialAddressedGal> MakeGal20RA10(const std::vector<uint8_t>& signature);
std::unique_ptr<SerialAddressedGal> MakeGal22V10(const std::vector<uint8_t>& signature);
std::unique_ptr<SerialAddressedGal> MakeGal20XV10(const std::vector<uint8_t>& signature);
std::unique_ptr<SerialAddressedGal> MakeGal26CV12(const std::vector<uint8_t>& signature);
std::unique_ptr<Gal6001Chip> MakeGal6001(const std::vector<uint8_t>& signature);
std::unique_ptr<IdBytePld> MakePld16V8IdByte(uint8_t idByte);
std::unique_ptr<IdBytePld> MakePld20V8IdByte(uint8_t idByte);
std::unique_ptr<RowAddressedGal> MakePld20RA10NoId();

} // namespace velora::sim
