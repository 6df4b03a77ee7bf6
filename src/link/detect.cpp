// SPDX-License-Identifier: GPL-3.0-or-later
//
// The EEPROM is read bit by bit through register frames: about 64 register writes
// and 16 reads per word. A missing module is given up after the first word, so a
// search over three ports costs little beyond its three configuration downloads.
#include "link/detect.h"

#include "core/config_options.h"
#include "core/log.h"
#include "core/product.h"
#include "core/window_interface.h"
#include "device/device_record.h"
#include "link/delay.h"
#include "link/download.h"
#include "link/link_state.h"
#include "link/module_check.h"
#include "link/registers.h"
#include "platform/port_io.h"

#include <cctype>
#include <cstdio>

namespace velora {

namespace {

constexpr int kIdEepromWords = ModuleIdImageSize / 2;
constexpr int kIdEepromLineMask = CtlIdEepromDi | CtlIdEepromCs | CtlIdEepromClk;
// Start bit 1 and the read opcode 10.
constexpr int kIdEepromReadOpcode = 6;

bool SignatureMatches()
{
    for (size_t i = 0; i < ModuleSignature.size(); ++i)
        if (Link.ModuleIdImage[IdSignature + i] != ModuleSignature[i])
            return false;
    return true;
}

void ReportNoModule(int msgMode)
{
    if (msgMode == DetectStartUp)
        LogMessage("Can not find the %s programming module.", ProductName);
    else if (msgMode == DetectCommunicationError)
        LogMessage("Can not be executed with Communication Error!");
}

} // namespace

void SetIdEepromLine(int mask, int on)
{
    mask &= kIdEepromLineMask;
    if (on)
        Link.IdEepromLines |= mask;
    else
        Link.IdEepromLines &= ~mask;
    WriteReg(RegControl, Link.IdEepromLines);
}

void ClockIdEeprom()
{
    SetIdEepromLine(CtlIdEepromClk, 1);
    SetIdEepromLine(CtlIdEepromClk, 0);
}

void SendIdEepromOpcode(int value)
{
    for (int bit = 2; bit >= 0; --bit) {
        SetIdEepromLine(CtlIdEepromDi, (value >> bit) & 1);
        ClockIdEeprom();
    }
}

void SendIdEepromAddress(int value, int highBit)
{
    for (int bit = highBit; bit >= 0; --bit) {
        SetIdEepromLine(CtlIdEepromDi, (value >> bit) & 1);
        ClockIdEeprom();
    }
    SetIdEepromLine(CtlIdEepromDi, 0);
}

int ReadModuleEeprom(int highBit)
{
    if (highBit < 0 || highBit > 15)
        return -1;
    Link.ModuleIdImage.fill(0);
    // The upper bank stays selected until the next ResetProgrammer.
    WriteReg(RegBank, Link.RegisterShadow[RegBank] | BankUpper);
    // A module presents 00h or 01h in RegControl, an empty port FFh: a module
    // that answered and then reads FFh was lost during the read.
    bool answered = false;
    for (int word = 0; word < kIdEepromWords; ++word) {
        SetIdEepromLine(CtlIdEepromCs, 1);
        SendIdEepromOpcode(kIdEepromReadOpcode);
        SendIdEepromAddress(word, highBit);
        ClockIdEeprom(); // past the dummy 0 the EEPROM puts out before the data
        unsigned value = 0;
        for (int b = 0; b < 16; ++b) {
            const int control = ReadReg(RegControl);
            if (control != NoAnswerValue) {
                answered = true;
            } else if (answered) {
                MarkLinkLost(kNoAnswer);
                return -1;
            }
            value |= static_cast<unsigned>(control & 1) << (15 - b);
            ClockIdEeprom();
        }
        Link.ModuleIdImage[2 * word] = static_cast<uint8_t>(value & 0xFF);
        Link.ModuleIdImage[2 * word + 1] = static_cast<uint8_t>(value >> 8);
        SetIdEepromLine(CtlIdEepromCs, 0);
        if (Link.ModuleIdImage[IdSignature] != ModuleSignature[0])
            return -1;
    }
    return 1;
}

int CheckModuleSignature()
{
    ResetProgrammer();
    if (ReadModuleEeprom(5) == -1 && LinkUp()) // a 64-word EEPROM
        ReadModuleEeprom(9);                   // a larger one, with 10 address bits
    return LinkUp() && SignatureMatches() ? 1 : -1;
}

int VerifyIdChecksum()
{
    unsigned sum = 0;
    for (int i = 0; i < ModuleIdImageSize; ++i)
        if (i < IdCheckSum || i >= IdCheckSum + 4)
            sum += Link.ModuleIdImage[i];
    char expected[8];
    std::snprintf(expected, sizeof expected, "%04x", sum & 0xFFFF);
    for (int i = 0; i < 4; ++i) {
        const int stored = std::toupper(Link.ModuleIdImage[IdCheckSum + i]);
        if (stored != std::toupper(static_cast<unsigned char>(expected[i])))
            return -1;
    }
    return 1;
}

int CheckCalibration()
{
    Link.CalibrationTablePtr = &Link.ModuleIdImage[CalibrationData];
    if (VerifyIdChecksum() == -1) {
        LogMessage("Calibration required!");
        return -1;
    }
    return 1;
}

int DetectProgrammer(int msgMode)
{
    // A port that was busy or lost is tried again, and losing it during what
    // follows ends the operation as a module that stopped answering does.
    CurrentPort().Reconnect();
    SetPortLostHandler(MarkLinkLost);
    // A module lost in the middle of an operation, or left by a program that
    // ended in the middle of one, kept its socket as it was: the programming
    // levels go first, so the reset that follows never opens a part's supply pin
    // while another pin still holds a programming level.
    SwitchOffProgrammingVoltage();
    ResetLinkWatch();
    int r = CheckModuleSignature(); // the module usually answers where it was last found
    // Every register is the FPGA's: a module that lost its power since it was
    // last seen has no configuration and answers no frame, so an identification
    // read without a download first proves the FPGA still holds the image last
    // loaded. Where it does not answer, that image counts as gone.
    if (r == -1)
        Link.CurrentDownloadNumber = kNoDownload;
    // A module that answered and then stopped is not searched for elsewhere.
    if (r == -1 && LinkUp()) {
        const int selection = Config.PortSelection;
        if (selection >= PortLpt1 && selection <= PortLpt3) {
            Config.BasePort = PortAddressTable[selection];
            DownloadConfiguration(Device.DownloadNumber);
            r = CheckModuleSignature();
        } else {
            // PortAuto, and any value a configuration file may hold beyond the table.
            for (const int candidate : PortCandidates) {
                Config.BasePort = candidate;
                DownloadConfiguration(Device.DownloadNumber); // a failure here does not end the search
                r = CheckModuleSignature();
                if (r == 1 || !LinkUp())
                    break;
            }
        }
    }
    if (r == 1)
        r = CheckCalibration();
    ResetProgrammer();
    if (r == 1) {
        // One short run of the timer: a module whose timer does not answer cannot
        // time a pulse, and from now on an idle timer must show its done bit.
        InstallDelayOperations(true);
        DelayUs(0);
        if (!LinkUp())
            r = -1;
    }
    Link.ModuleFound = r == 1;
    if (r != 1) {
        Link.ModuleIdImage.fill('X');
        Link.CalibrationTablePtr = nullptr;
        Link.CurrentDownloadNumber = kNoDownload;
        ReportNoModule(msgMode);
        InstallDelayOperations(false);
    }
    Window().RefreshInfoPanel();
    return r;
}

int SenseGangAdapter()
{
    if ((Device.DeviceFlags & DeviceFlagGang) == 0)
        return 0;
    Config.GangAdapter = ReadReg(RegAddressMid) & 3;
    return Config.GangAdapter;
}

} // namespace velora
