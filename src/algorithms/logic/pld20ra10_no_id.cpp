// SPDX-License-Identifier: GPL-3.0-or-later
//
// Pld20RA10NoId (algorithm 231): a 20RA10-layout chip on the register protocol of
// the Gal16V8 model, without a signature: it always programs at 15.7 V with a
// pulse width of 50. Rows 0-39 are the array (80 positions), row 40 the
// architecture (10), row 41 the UES (80, of which only 64 carry fuses). A read
// clocks each bit back in as it comes out, so the row stays in the register.
// Every entry powers up at the operation Vcc of its mode and powers down through
// its power scope.
#include "algorithms/logic/pld20ra10_no_id.h"

#include "algorithms/common/frame.h"
#include "algorithms/logic/gal_common.h"
#include "algorithms/logic/gal_registers.h"
#include "buffer/fuse_map.h"
#include "buffer/step_handlers.h"
#include "buffer/step_state.h"
#include "link/link_state.h"
#include "link/registers.h"
#include "link/supply.h"

namespace velora {

namespace {

using Reg = GalRegisters;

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

void Pld20RA10NoIdProgramPulse()
{
    GalProgramPulse(7, 5, kPulseWidth);
}

// Powers up for `mode`; the scope powers down again.
auto Pld20RA10NoIdPower(int mode)
{
    auto power = GalPowerScope(kPowerDown, mode);
    const int vcc = power.Vcc();
    GalPowerOn(vcc, vcc, 1);
    SwitchVppPin(kVppPin, 1);
    SetVoltage(DacVppEven, kReadLevel);
    if (mode == ModeProgram)
        SetVoltage(DacVppEven, kProgramLevel);
    Link.DelayUsOp(100);
    WriteReg(Reg::StrobeLines, 5);
    WriteReg(Reg::ControlLines, 1);
    return power;
}

int Pld20RA10NoIdRun(int mode)
{
    const auto power = Pld20RA10NoIdPower(mode);
    int result = 1;
    for (int r = 0; r < Pld20RA10NoIdRows && result != -1; ++r) {
        WriteReg(Reg::ModeLines, r);
        GalLoadStrobe(4, 5);
        for (int j = 0; j < Pld20RA10NoIdPositions(r); ++j) {
            Step.ChipData = ReadReg(Reg::DataOut);
            GalClockBit(Step.ChipData);
            const uint32_t fuse = Pld20RA10NoIdFuse(r, j);
            if (fuse > Pld20RA10NoIdLastFuse)
                continue;
            result = CheckReadBit(fuse, 0, static_cast<uint32_t>(Step.ChipData), mode);
            if (result == -1)
                break;
        }
    }
    return result;
}

int Pld20RA10NoIdProgram()
{
    const auto power = Pld20RA10NoIdPower(ModeProgram);
    for (int r = 0; r < Pld20RA10NoIdRows; ++r) {
        WriteReg(Reg::ModeLines, r);
        for (int j = 0; j < Pld20RA10NoIdPositions(r); ++j) {
            const uint32_t fuse = Pld20RA10NoIdFuse(r, j);
            Step.BufferData = 0;
            if (fuse <= Pld20RA10NoIdLastFuse) {
                if (ReportProgress(fuse) != 1)
                    return -1;
                Step.BufferData = GetBufferBit(fuse);
            }
            GalClockBit(Step.BufferData);
        }
        Pld20RA10NoIdProgramPulse();
    }
    return 1;
}

int Pld20RA10NoIdErase()
{
    const auto power = Pld20RA10NoIdPower(ModeProgram);
    WriteReg(Reg::ModeLines, kEraseAddress);
    WriteReg(Reg::StrobeLines, 7);
    WriteReg(Reg::SerialLines, 2);
    WriteReg(Reg::ControlLines, 5);
    Link.DelayMsOp(kPulseWidth);
    WriteReg(Reg::ControlLines, 1);
    WriteReg(Reg::StrobeLines, 5);
    WriteReg(Reg::SerialLines, 0);
    return 1;
}

int Pld20RA10NoIdSecure()
{
    const auto power = Pld20RA10NoIdPower(ModeProgram);
    WriteReg(Reg::ModeLines, kSecurityAddress);
    Pld20RA10NoIdProgramPulse();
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
};

} // namespace velora
