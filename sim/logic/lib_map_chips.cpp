// SPDX-License-Identifier: GPL-3.0-or-later
#include "sim/logic/lib_map_chips.h"

#include "sim/logic/pld_byte_registers.h"

namespace velora::sim {

namespace {

int Gray(int r)
{
    return r ^ (r >> 1);
}

} // namespace

// The 84-row type sits in a 44-pin PLCC (Vcc on pins 3, 15, 23, 35, ground on
// 10, 22, 30, 42), the 46-row type in a 24-pin DIP; both take the edit level on
// package pin 1.
LibMapPld::LibMapPld(int rows)
    : SerialRowPld(rows == 84 ? 44 : 24, rows == 84 ? std::vector<int>{3, 15, 23, 35} : std::vector<int>{24},
                   rows == 84 ? std::vector<int>{10, 22, 30, 42} : std::vector<int>{12}, 1,
                   rows == 84 ? kLibPld44Class : kLibPld24Class),
      rows_(rows),
      positions_(rows == 84 ? 255 : 132),
      addressBits_(rows == 84 ? 7 : 6),
      register_(static_cast<size_t>(positions_ + addressBits_))
{
    // Edited and programmed at 12.0 V +-0.5 V; rows in 10 ms, the erase in
    // 100 ms, each counting from 90%.
    editMinMv = 11500;
    editMaxMv = 12500;
    programMinMv = 11500;
    programMaxMv = 12500;
    editPinMaxMv = 13500;
    minPulseNs = 9'000'000;
    minEraseNs = 90'000'000;
    for (int r = 0; r < rows_; ++r)
        AddRow(AddressOf(r), positions_, PldRowKind::Array);
}

int LibMapPld::AddressOf(int r) const
{
    if (rows_ == 84 && r >= 42)
        return 0x40 | Gray(r - 42);
    return Gray(r);
}

int LibMapPld::Address() const
{
    int address = 0;
    for (int i = 0; i < addressBits_; ++i)
        address = (address << 1) | register_.Cells()[static_cast<size_t>(positions_ + i)];
    return address;
}

void LibMapPld::OnLoad()
{
    const int address = Address();
    if (rows_ == 84 && address == kSecurityReadAddress) {
        std::vector<uint8_t> bits(static_cast<size_t>(positions_), 1);
        bits[1] = Row(SecurityAddress())[static_cast<size_t>(SecurityPosition())];
        register_.Load(bits);
        return;
    }
    register_.Load(HasRow(address) ? ReadableRow(address) : std::vector<uint8_t>{});
}

void LibMapPld::OnPulse(int32_t mv, uint64_t widthNs)
{
    // Register 0 (LibPldRegisters::kMode): 1 programs, 0 erases.
    const uint8_t mode = CurrentLines().mode;
    if (mode == 1) {
        const int address = Address();
        ApplyPulse(PldPulseKind::Row, address, mv, widthNs, HasRow(address), [&] {
            ProgramRow(address, register_.Cells(), 0);
            if (Row(SecurityAddress())[static_cast<size_t>(SecurityPosition())] == 0)
                SetSecured(true);
        });
    } else if (mode == 0) {
        ApplyPulse(PldPulseKind::Erase, -1, mv, widthNs, true, [&] { BulkErase(false); });
    }
}

std::unique_ptr<LibMapPld> MakeLibMapPld(int algorithm)
{
    if (algorithm == 283)
        return std::make_unique<LibMapPld>(84);
    if (algorithm == 284)
        return std::make_unique<LibMapPld>(46);
    return nullptr;
}

} // namespace velora::sim
