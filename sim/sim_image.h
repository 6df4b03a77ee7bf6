// SPDX-License-Identifier: GPL-3.0-or-later
//
// What a loaded FPGA configuration image makes of registers 0-12. The program
// only fixes the values it writes and what it expects to read back; each image
// class of the simulator defines the rest once, and documents it as a table
// (register, value, effect) in sim/README.md.
#pragma once

#include <cstdint>

namespace velora::sim {

class SimModule;

class SimImage {
public:
    virtual ~SimImage() = default;
    /// The class tag an image section starts with (for the loader and the log).
    virtual const char* ClassName() const = 0;
    /// Called once when the image is loaded into `module`.
    virtual void Attach(SimModule& module) { (void)module; }
    /// A write to register 0-12.
    virtual void Write(int reg, uint8_t value) = 0;
    /// The value register 0-12 presents to a read frame. Called once per frame.
    virtual uint8_t Read(int reg) = 0;
    /// A write of the board's control register (13), for an image that latches
    /// on its strobe bit.
    virtual void ControlWritten(uint8_t value) { (void)value; }
};

} // namespace velora::sim
