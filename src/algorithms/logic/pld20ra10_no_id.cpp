// SPDX-License-Identifier: GPL-3.0-or-later
//
// Pld20RA10NoId (algorithm 231): a 20RA10-layout chip on the register protocol of
// the Gal16V8 model, without a signature: it always programs at 15.7 V with a
// pulse width of 50. Rows 0-39 are the array (80 positions), row 40 the
// architecture (10), row 41 the UES (80, of which only 64 carry fuses). A read
// clocks each bit back in as it comes out, so the row stays in the register.
#include "algorithms/logic/pld20ra10_no_id.h"

#include "algorithms/logic/gal_common.h"
#include "buffer/fuse_map.h"
#include "buffer/step_handlers.h"
#include "buffer/step_state.h"
#include "link/link_state.h"
#include "link/registers.h"
#include "link/supply.h"

namespace velora {

namespace {

constexpr int kVppPin = 14;
constexpr int kReadLevel = 120;
constexpr int kProgramLevel = 157;
constexpr int kPulseWidth = 50;
constexpr int kArrayRows = 40;
constexpr int kArchRow = 40;
constexpr int kUesRow = 41;
constexpr int kSecurityAddress = 61;
constexpr int kEraseAddress = 63;

constexpr GalPowerDownSteps kPowerDown = {kVppPin, 5, false, false};

// The Vcc switched on, for the power-down.
int32_t Pld20RA10NoIdVcc = 0;

int32_t& Vcc()
{
    return Pld20RA10NoIdVcc;
}

void Pld20RA10NoIdClockBit(int bit)
{
    GalClockBit(bit);
}

void Pld20RA10NoIdProgramPulse()
{
    GalProgramPulse(7, 5, kPulseWidth);
}

void Pld20RA10NoIdPowerUp(int mode)
{
    Vcc() = GalOperationVcc(mode);
    GalPowerOn(Vcc(), Vcc(), 1);
    SwitchVppPin(kVppPin, 1);
    SetVoltage(DacVppEven, kReadLevel);
    if (mode == ModeProgram)
        SetVoltage(DacVppEven, kProgramLevel);
    Link.DelayUsOp(100);
    WriteReg(RegAddressHigh, 5);
    WriteReg(RegControlLines, 1);
}

void Pld20RA10NoIdPowerDown()
{
    GalPowerOff(kPowerDown, Vcc());
}

int Pld20RA10NoIdRun(int mode)
{
    Pld20RA10NoIdPowerUp(mode);
    int result = 1;
    for (int r = 0; r < Pld20RA10NoIdRows && result != -1; ++r) {
        WriteReg(RegAddressLow, r);
        GalLoadStrobe(4, 5);
        for (int j = 0; j < Pld20RA10NoIdPositions(r); ++j) {
            Step.ChipData = ReadReg(RegMcuData);
            Pld20RA10NoIdClockBit(Step.ChipData);
            const uint32_t fuse = Pld20RA10NoIdFuse(r, j);
            if (fuse > Pld20RA10NoIdLastFuse)
                continue;
            result = CheckReadBit(fuse, 0, static_cast<uint32_t>(Step.ChipData), mode);
            if (result == -1)
                break;
        }
    }
    Pld20RA10NoIdPowerDown();
    return result;
}

int Pld20RA10NoIdProgram()
{
    Pld20RA10NoIdPowerUp(ModeProgram);
    for (int r = 0; r < Pld20RA10NoIdRows; ++r) {
        WriteReg(RegAddressLow, r);
        for (int j = 0; j < Pld20RA10NoIdPositions(r); ++j) {
            const uint32_t fuse = Pld20RA10NoIdFuse(r, j);
            Step.BufferData = 0;
            if (fuse <= Pld20RA10NoIdLastFuse) {
                if (ReportProgress(fuse) != 1) {
                    Pld20RA10NoIdPowerDown();
                    return -1;
                }
                Step.BufferData = GetBufferBit(fuse);
            }
            Pld20RA10NoIdClockBit(Step.BufferData);
        }
        Pld20RA10NoIdProgramPulse();
    }
    Pld20RA10NoIdPowerDown();
    return 1;
}

int Pld20RA10NoIdErase()
{
    Pld20RA10NoIdPowerUp(ModeProgram);
    WriteReg(RegAddressLow, kEraseAddress);
    WriteReg(RegAddressHigh, 7);
    WriteReg(RegAddressMid, 2);
    WriteReg(RegControlLines, 5);
    Link.DelayMsOp(kPulseWidth);
    WriteReg(RegControlLines, 1);
    WriteReg(RegAddressHigh, 5);
    WriteReg(RegAddressMid, 0);
    Pld20RA10NoIdPowerDown();
    return 1;
}

int Pld20RA10NoIdSecure()
{
    Pld20RA10NoIdPowerUp(ModeProgram);
    WriteReg(RegAddressLow, kSecurityAddress);
    Pld20RA10NoIdProgramPulse();
    Pld20RA10NoIdPowerDown();
    return 1;
}

} // namespace

int Pld20RA10NoIdPositions(int row)
{
    return row == kArchRow ? 10 : 80;
}

uint32_t Pld20RA10NoIdFuse(int row, int j)
{
    const auto uj = static_cast<uint32_t>(j);
    if (row < kArrayRows)
        return 280 - 40 * (uj % 8) + 320 * (uj / 8) + static_cast<uint32_t>(row);
    if (row == kArchRow)
        return 3200 + uj;
    return 3210 + uj;
}

static_assert(kUesRow == Pld20RA10NoIdRows - 1);

const FamilyModule Pld20RA10NoIdFamily = {
    .Tag = "Pld20RA10NoId",
    .Run = Pld20RA10NoIdRun,
    .Program = Pld20RA10NoIdProgram,
    .Erase = Pld20RA10NoIdErase,
    .Secure = Pld20RA10NoIdSecure,
    .OptionName = nullptr,
    .Option = nullptr,
    .ResetState = ResetPrivateState<Pld20RA10NoIdVcc>,
};

} // namespace velora
