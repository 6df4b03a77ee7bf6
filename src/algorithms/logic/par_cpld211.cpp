// SPDX-License-Identifier: GPL-3.0-or-later
//
// ParCpld211 (algorithm 211): an electrically erasable CPLD whose rows (0-43,
// then the special rows 60-63) are eight blocks of one 24-bit word each. The
// row and block go to registers 5 and 6 and are taken with a strobe; the word
// goes through registers 5, 6 and 7, where each fuse's word bit comes from the
// column and special tables. A row is programmed with one pulse after its
// eighth block.
#include "algorithms/common/frame.h"
#include "algorithms/logic/par_cpld.h"
#include "algorithms/logic/par_cpld_registers.h"
#include "buffer/fuse_map.h"
#include "buffer/step_handlers.h"
#include "buffer/step_state.h"
#include "device/device_record.h"
#include "link/link_state.h"
#include "link/registers.h"
#include "link/supply.h"

namespace velora {

namespace {

using Reg = ParCpldRegisters;

constexpr int kCommandRead = 1;
constexpr int kCommandProgram = 2;
constexpr int kCommandLoad = 3;
constexpr int kCommandSecure = 4;
constexpr int kCommandErase = 5;
constexpr int kCommandAddress = 7;
constexpr int kStrobeHigh = 3;
constexpr int kStrobeIdle = 2;
constexpr int kVppPin = 12;

void CommandPulse(int code, int ms)
{
    WriteReg(Reg::Command, code);
    WriteReg(Reg::Control, Reg::ControlPulse);
    Link.DelayMsOp(ms);
    WriteReg(Reg::Control, Reg::ControlIdle);
}

void Strobe()
{
    WriteReg(Reg::Clocks, kStrobeHigh);
    WriteReg(Reg::Clocks, kStrobeIdle);
}

void PowerDown(int vcc)
{
    ParCpldSwitchOff(vcc, DacVppEven, kVppPin, Reg::Clocks);
}

auto PowerUp(int mode)
{
    Step.ErasedValue = 0;
    int vcc = Step.StepVcc;
    if (mode == ModeProgram) {
        vcc = 50;
        Device.Vccp = vcc * 10;
    }
    PowerScope power([](int v) { PowerDown(v); }, vcc);
    ParCpldSwitchOn(vcc, DacVppEven, kVppPin, Reg::Clocks, kStrobeIdle);
    return power;
}

void AddressBlock(int row, int block)
{
    WriteReg(Reg::Command, kCommandAddress);
    WriteReg(Reg::Word0, (row & 7) << 5);
    WriteReg(Reg::Word1, ((row & 0x38) >> 3) | (block << 3));
    Strobe();
}

void LoadWord(int row, int block)
{
    uint32_t word = 0;
    for (int bit = 0; bit < kParCpld211WordBits; ++bit) {
        const uint32_t fuse = ParCpld211Fuse(row, block, bit);
        if (fuse == kNoCpldFuse)
            continue;
        ReportProgressUntested(fuse);
        word |= static_cast<uint32_t>(GetBufferBit(fuse)) << bit;
    }
    Step.BufferData = static_cast<int32_t>(word);
    WriteReg(Reg::Command, kCommandLoad);
    WriteReg(Reg::Word0, static_cast<int>(word & 0xFF));
    WriteReg(Reg::Word1, static_cast<int>((word >> 8) & 0xFF));
    WriteReg(Reg::Word2, static_cast<int>((word >> 16) & 0xFF));
    Strobe();
}

// Reads the block's word and checks or stores each of its fuses. A failing fuse
// sets ErrorFlag and FailAddress (so the failure report names it) and the
// block goes on.
void CheckWord(int row, int block, int mode)
{
    WriteReg(Reg::Command, kCommandRead);
    WriteReg(Reg::Control, Reg::ControlHold);
    WriteReg(Reg::Clocks, kStrobeHigh);
    const uint32_t word = static_cast<uint32_t>(ReadReg(Reg::Word0)) | static_cast<uint32_t>(ReadReg(Reg::Word1)) << 8 |
                          static_cast<uint32_t>(ReadReg(Reg::Word2)) << 16;
    WriteReg(Reg::Clocks, kStrobeIdle);
    WriteReg(Reg::Control, Reg::ControlIdle);
    Step.ChipData = static_cast<int32_t>(word);
    for (int bit = 0; bit < kParCpld211WordBits; ++bit) {
        const uint32_t fuse = ParCpld211Fuse(row, block, bit);
        if (fuse != kNoCpldFuse)
            TransferFuseBit(fuse, bit, word, mode);
    }
}

int RowTransfer(int row, int mode)
{
    for (int block = 0; block < kParCpld211Blocks; ++block) {
        AddressBlock(row, block);
        if (mode == ModeProgram)
            LoadWord(row, block);
        else
            CheckWord(row, block, mode);
        if (Step.ErrorFlag == 1)
            return -1;
    }
    if (mode == ModeProgram)
        CommandPulse(kCommandProgram, 50);
    return 1;
}

int Walk(int mode)
{
    Step.ErrorFlag = 0;
    auto power = PowerUp(mode);
    for (int i = 0; i < kParCpld211PassRows; ++i)
        if (RowTransfer(ParCpld211PassRow(i), mode) == -1 || Link.LinkLost)
            return -1;
    return 1;
}

int ParCpld211Run(int mode)
{
    return Walk(mode);
}

int ParCpld211Program()
{
    return Walk(ModeProgram);
}

int ParCpld211Erase()
{
    auto power = PowerUp(ModeProgram);
    CommandPulse(kCommandErase, 100);
    return 1;
}

int ParCpld211Secure()
{
    auto power = PowerUp(ModeProgram);
    CommandPulse(kCommandSecure, 100);
    return 1;
}

} // namespace

const FamilyModule ParCpld211Family = {
    .Tag = "ParCpld211",
    .Run = ParCpld211Run,
    .Program = ParCpld211Program,
    .Erase = ParCpld211Erase,
    .Secure = ParCpld211Secure,
    .OptionName = nullptr,
    .Option = nullptr,
};

} // namespace velora
