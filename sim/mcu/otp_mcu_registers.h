// SPDX-License-Identifier: GPL-3.0-or-later
//
// What registers 0-12 mean in the images of the OTP microcontrollers with
// configuration rows, the byte-wide EPROM and EEPROM microcontrollers and the
// OTP microcontrollers with high-voltage mode entry, one set of names per image
// class (the tables of sim/README.md). A register or value of one class never
// stands for another's.
#pragma once

#include <cstdint>

namespace velora::sim {

inline constexpr char kOtpCfgClass[] = "otp-cfg";   // library images 198 (150) and 199 (151)
inline constexpr char kMcuMuxClass[] = "mcu-mux";   // library images 102 and 103
inline constexpr char kMcuLatchClass[] = "mcu-latch"; // library image 109
inline constexpr char kEeMcuClass[] = "ee-mcu";     // library image 170
inline constexpr char kOtpCtrClass[] = "otp-ctr";   // library image 200 (160)
inline constexpr char kOtpHvClass[] = "otp-hv";     // library images 201 (162), 202 (163), 164, 165
inline constexpr char kClockEngineClass[] = "clk-engine"; // library image 171
inline constexpr char kGangOtpClass[] = "gang-otp"; // library image 172

/// otp-cfg.
struct OtpCfgRegisters {
    static constexpr int kAddressLow = 0;
    static constexpr int kAddressHigh = 1;
    static constexpr int kColumn = 2;
    static constexpr int kLines = 4;
    static constexpr uint8_t kLineReadOff = 0x01;   // 0: the chip drives the bus
    static constexpr uint8_t kLineStrobeOff = 0x02; // 0: the block strobe
    static constexpr int kMode = 5;
    static constexpr uint8_t kModeDrive = 0x80; // register 9 on the bus: the pulse
    static constexpr int kData = 9;
};

/// mcu-mux.
struct McuMuxRegisters {
    static constexpr int kAddressHigh = 0;
    static constexpr int kLines = 1;
    static constexpr uint8_t kLineLatch = 0x01; // rising: register 9 is the low address
    static constexpr uint8_t kLineRead = 0x02;  // the chip drives the bus
    static constexpr int kPulseLines = 3;
    static constexpr uint8_t kLinePulse = 0x04;
    static constexpr int kData = 9;
};

/// mcu-latch.
struct McuLatchRegisters {
    static constexpr int kAddressHigh = 1;
    static constexpr int kStrobes = 2;
    static constexpr uint8_t kStrobeLatch = 0x01;   // falling: registers 6 and 1 are the address
    static constexpr uint8_t kStrobeProgram = 0x02; // the programming strobe
    static constexpr int kOutputEnable = 3;         // 00h: the chip drives the bus
    static constexpr int kData = 6;
};

/// ee-mcu.
struct EeMcuRegisters {
    static constexpr int kAddressLow = 0;
    static constexpr int kAddressHigh = 1;
    static constexpr int kStrobes = 2;
    static constexpr uint8_t kStrobeWrite = 0x10;
    static constexpr uint8_t kStrobeReadOff = 0x04;  // 0: the chip drives the bus
    static constexpr uint8_t kStrobeEraseOff = 0x02; // 0 with kStrobeReadOff set: the erase strobe
    static constexpr int kMode = 3;
    static constexpr uint8_t kModeCode = 0x0C;
    static constexpr uint8_t kModeSecurity = 0x0E;
    static constexpr uint8_t kModeEraseArray = 0x0F;
    static constexpr uint8_t kModeEraseSecurity = 0x0D;
    static constexpr int kData = 6;
};

/// otp-ctr.
struct OtpCtrRegisters {
    static constexpr int kLines = 0;
    static constexpr uint8_t kLineMode = 0x10;
    static constexpr uint8_t kLineClearCounter = 0x08; // rising: the counter to 0
    static constexpr uint8_t kLinePulseOff = 0x04;     // 0 with kLineMode: the pulse
    static constexpr uint8_t kLineReadOff = 0x02;      // 0 with kLineMode: the chip drives the bus
    static constexpr int kAddressClock = 1;
    static constexpr uint8_t kLineStep = 0x01; // falling: the counter steps
    static constexpr int kPulseCode = 4;
    static constexpr int kData = 9;
};

/// otp-hv.
struct OtpHvRegisters {
    static constexpr int kAddressLow = 0;
    static constexpr int kAddressHigh = 1;
    static constexpr int kLines = 4;
    static constexpr uint8_t kLineMode = 0x08;
    static constexpr uint8_t kLinePulseOff = 0x04; // 0 with kLineMode: the pulse
    static constexpr uint8_t kLineReadOff = 0x02;  // 0 with kLineMode: the chip drives the bus
    static constexpr int kPulseCode = 5;
    static constexpr int kData = 9;
};

/// clk-engine.
struct ClockEngineRegisters {
    static constexpr int kFunction = 0;
    static constexpr int kCount = 1; // a clock count minus 1; writing it runs the engine
    static constexpr int kShift = 3; // written: the bits to shift; read: the bits collected
    static constexpr uint8_t kBusy = 0x80;
};

/// gang-otp.
struct GangOtpRegisters {
    static constexpr int kAddressByte = 0;
    static constexpr int kLatch = 1; // read: the gang adapter's sense code
    static constexpr uint8_t kLatchHigh = 0x01;
    static constexpr uint8_t kLatchLow = 0x02;
    static constexpr uint8_t kLatchDone = 0x03;
    static constexpr int kSocketMask = 3;
    static constexpr int kLines = 4;
    static constexpr uint8_t kLinesIdle = 0x1F;
    static constexpr uint8_t kLinesPulse = 0x15;
    static constexpr uint8_t kLinesRead = 0x0F;
    static constexpr int kData = 6;
};

} // namespace velora::sim
