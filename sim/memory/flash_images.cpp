// SPDX-License-Identifier: GPL-3.0-or-later
//
// Each table row is a control pattern of register 4 and what it makes of the data
// registers; patterns a module writes but that leave the bus alone (the idle
// patterns around power-up and power-down) are listed with no effect, so the
// tables show every pattern a module uses.
#include "sim/memory/flash_images.h"

#include "sim/bus_image.h"
#include "sim/memory/flash_registers.h"

namespace velora::sim {

namespace {

// Describes how eleven image classes drive the parallel Flash bus, purely as constant data.
// Pattern arrays pair a register 4 value with its effect, and image tables join such an array to a
// class name, a data width, the registers that run the cycles and an unlock rule. The Create
// functions pass one table to Make, which wraps it in a PatternBusImage, so the classes differ in
// data and not in code. Some arrays serve two tables, and an edit to one of them changes both
// classes.
constexpr uint8_t W = PatternWrite;
constexpr uint8_t R = PatternRead;
constexpr uint8_t RS = PatternRead | PatternStep;

// clang-format off
constexpr ControlPattern kFlash12vPatterns[] = {
    {0x9F, 0},  // after power-up
    {0x9D, W},  // commands and data
    {0x8F, R},  // read back
    {0x0F, RS}, // read pass
    {0x1F, 0},  // power-down
};
// Differs from the C3 list below in its last row alone: the stepping read is DBh here and C3h
// there.
constexpr ControlPattern kStatusFlash8Patterns[] = {
    {0x93, 0}, {0xD3, 0}, {0xDD, W}, {0xDF, R}, {0xDB, RS},
};
constexpr ControlPattern kStatusFlash8C3Patterns[] = {
    {0x93, 0}, {0xD3, 0}, {0xDD, W}, {0xDF, R}, {0xC3, RS},
};
// A pattern value has meaning only within its own list: 0Fh reads without a step here, but reads
// and steps in kFlash12vPatterns.
constexpr ControlPattern kStatusFlash16Patterns[] = {
    {0x0A, 0}, {0x0B, RS}, {0x0D, W}, {0x0F, R},
};
// Two patterns write here, A1h and F9h, so both need a row.
constexpr ControlPattern kBootFlash16Patterns[] = {
    {0xA3, RS}, {0xA1, W}, {0xF9, W}, {0x7B, R}, {0x83, 0},
};
// 0Bh is idle in this list, though it is the stepping read of kStatusFlash16Patterns.
constexpr ControlPattern kBlockFlash16Patterns[] = {
    {0x0A, 0}, {0x0B, 0}, {0x03, RS}, {0x09, W},
};
constexpr ControlPattern kSectorFlashPatterns[] = {
    {0x93, 0}, {0xD3, 0}, {0xDD, W}, {0xDF, R}, {0xDB, RS}, {0x83, R},
};
constexpr ControlPattern kJedecFlashPatterns[] = {
    {0x93, 0}, {0xD3, 0}, {0xDD, W}, {0xDF, R}, {0xDB, RS},
};
// Has no plain read: data comes back through the stepping read DBh alone.
constexpr ControlPattern kPartFlashPatterns[] = {
    {0x93, 0}, {0xD3, 0}, {0xDD, W}, {0xDB, RS},
};

using enum UnlockCycles;

// name                                 data  pairs  write/read/step  unlock cycles     patterns
constexpr PatternImageTable kFlash12v8      {kFlash12v8Class,       8, false, 6, 6, 6, Never,            kFlash12vPatterns};
// Shares its patterns with the byte table above but carries 16 bits and takes the write cycle from
// register 7 instead of 6.
constexpr PatternImageTable kFlash12v16     {kFlash12v16Class,     16, false, 7, 6, 6, Never,            kFlash12vPatterns};
constexpr PatternImageTable kStatusFlash8   {kStatusFlash8Class,    8, false, 6, 6, 6, Never,            kStatusFlash8Patterns};
constexpr PatternImageTable kStatusFlash8C3 {kStatusFlash8C3Class,  8, false, 6, 6, 6, Never,            kStatusFlash8C3Patterns};
// The width stays 8 with pairs set, because a word crosses the byte-mode bus as two bytes.
constexpr PatternImageTable kStatusFlash16  {kStatusFlash16Class,   8, true,  6, 6, 6, Never,            kStatusFlash16Patterns};
constexpr PatternImageTable kBootFlash16    {kBootFlash16Class,    16, false, 6, 6, 6, Never,            kBootFlash16Patterns};
constexpr PatternImageTable kBlockFlash16   {kBlockFlash16Class,   16, false, 6, 7, 6, Never,            kBlockFlash16Patterns};
constexpr PatternImageTable kSectorFlash    {kSectorFlashClass,     8, false, 6, 6, 6, WhenRegister8Is8, kSectorFlashPatterns};
constexpr PatternImageTable kJedecFlash8    {kJedecFlash8Class,     8, false, 6, 6, 6, Always,           kJedecFlashPatterns};
constexpr PatternImageTable kPartFlash8     {kPartFlash8Class,      8, false, 6, 6, 6, Never,            kPartFlashPatterns};
constexpr PatternImageTable kPartFlash16    {kPartFlash16Class,    16, false, 7, 6, 6, Never,            kPartFlashPatterns};
// clang-format on

std::unique_ptr<SimImage> Make(const PatternImageTable& table)
{
    // The tables have static storage, so the reference stays valid for as long as an image may
    // live.
    return std::make_unique<PatternBusImage>(table);
}

} // namespace

// The parameter is unnamed because the table alone fixes the behaviour; the image bytes are not
// looked at, here or in the factories below.
std::unique_ptr<SimImage> CreateFlash12v8Image(std::span<const uint8_t>)
{
    return Make(kFlash12v8);
}
std::unique_ptr<SimImage> CreateFlash12v16Image(std::span<const uint8_t>)
{
    return Make(kFlash12v16);
}
std::unique_ptr<SimImage> CreateStatusFlash8Image(std::span<const uint8_t>)
{
    return Make(kStatusFlash8);
}
std::unique_ptr<SimImage> CreateStatusFlash8C3Image(std::span<const uint8_t>)
{
    return Make(kStatusFlash8C3);
}
std::unique_ptr<SimImage> CreateStatusFlash16Image(std::span<const uint8_t>)
{
    return Make(kStatusFlash16);
}
std::unique_ptr<SimImage> CreateBootFlash16Image(std::span<const uint8_t>)
{
    return Make(kBootFlash16);
}
std::unique_ptr<SimImage> CreateBlockFlash16Image(std::span<const uint8_t>)
{
    return Make(kBlockFlash16);
}
std::unique_ptr<SimImage> CreateSectorFlashImage(std::span<const uint8_t>)
{
    return Make(kSectorFlash);
}
std::unique_ptr<SimImage> CreateJedecFlash8Image(std::span<const uint8_t>)
{
    return Make(kJedecFlash8);
}
std::unique_ptr<SimImage> CreatePartFlash8Image(std::span<const uint8_t>)
{
    return Make(kPartFlash8);
}
std::unique_ptr<SimImage> CreatePartFlash16Image(std::span<const uint8_t>)
{
    return Make(kPartFlash16);
}

} // namespace velora::sim
