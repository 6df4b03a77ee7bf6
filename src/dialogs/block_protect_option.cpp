// SPDX-License-Identifier: GPL-3.0-or-later
#include "dialogs/block_protect_option.h"

#include "algorithms/memory/serial_eeprom.h"
#include "buffer/step_state.h"
#include "core/log.h"
#include "device/device_record.h"

#include <cstdint>

namespace velora {

namespace {

// Keeps the block-protect and pin-enable choices in the SerialEeprom settings, one pair for each
// device kind, and runs the register reads and writes. Because the choices live in those globals,
// they outlast the dialog object. StoreChoice comes before ProgramRegister, which builds the 24xxx
// byte from the settings; after ReadRegister, BlockIndex and PinIndex give the values to show. A
// text's position in these tables is the value stored for it.
constexpr const char* const kItems4[] = {"None", "Protect 1/4", "Protect 1/2", "Protect All"};
constexpr const char* const kItems8[] = {"None",       "Protect Q1", "Protect Q2", "Protect Q3",
                                         "Protect Q4", "Protect H1", "Protect S0", "Protect SN"};
constexpr const char* const kItems24Fxxx[] = {"None", "Upper 1/4", "Upper 1/2", "Protect All"};

// Returns a reference, so the same lookup serves reading in BlockIndex and writing in StoreChoice.
// The 24xxx case leaves the switch and takes the final return.
uint32_t& BlockSetting(BlockProtectDevice device)
{
    switch (device) {
    case BlockProtectDevice::Spi25xxx: return SerialEeprom.Eeprom25xxxBlockProtect;
    case BlockProtectDevice::TwoWire24Fxxx: return SerialEeprom.Eeprom24FxxxBlockProtect;
    case BlockProtectDevice::TwoWire24xxx: break;
    }
    return SerialEeprom.Eeprom24xxxBlockProtect;
}

uint32_t& PinSetting(BlockProtectDevice device)
{
    switch (device) {
    case BlockProtectDevice::Spi25xxx: return SerialEeprom.Eeprom25xxxWpen;
    case BlockProtectDevice::TwoWire24Fxxx: return SerialEeprom.Eeprom24FxxxPpen;
    case BlockProtectDevice::TwoWire24xxx: break;
    }
    return SerialEeprom.Eeprom24xxxWpen;
}

// Compared as unsigned, so a huge value cannot turn into a negative index. Of four items, 3 gives
// 3 and 5 gives -1, meaning nothing is selected.
int IndexOf(uint32_t value, int items)
{
    return value < static_cast<uint32_t>(items) ? static_cast<int>(value) : -1;
}

} // namespace

BlockProtectDialog::BlockProtectDialog(BlockProtectDevice device)
    : device_(device),
      subVariant_(velora::Device.SubVariant)
{
}

bool BlockProtectDialog::EightChoices() const
{
    return device_ == BlockProtectDevice::Spi25xxx && subVariant_ == 2;
}

// Among 25xxx devices only sub-variant 1 has the pin choice, so it is never enabled together with
// the eight block choices of sub-variant 2.
bool BlockProtectDialog::PinEnableEnabled() const
{
    return device_ != BlockProtectDevice::Spi25xxx || subVariant_ == 1;
}

// The 24Fxxx list has a single form, so `eight` has no effect for it.
std::span<const char* const> BlockProtectDialog::BlockItems(BlockProtectDevice device, bool eight)
{
    if (device == BlockProtectDevice::TwoWire24Fxxx)
        return kItems24Fxxx;
    return eight ? std::span<const char* const>(kItems8) : std::span<const char* const>(kItems4);
}

std::span<const char* const> BlockProtectDialog::BlockItems() const
{
    return BlockItems(device_, EightChoices());
}

const char* BlockProtectDialog::PinEnableLabel() const
{
    return device_ == BlockProtectDevice::TwoWire24Fxxx ? "PPEN :" : "WPEN :";
}

int BlockProtectDialog::BlockIndex(int items) const
{
    // TOpt25xxx shows RadioGroup2's index in RadioGroup1 too, where it fits.
    return IndexOf(BlockSetting(device_), items);
}

int BlockProtectDialog::PinIndex() const
{
    return IndexOf(PinSetting(device_), 2);
}

// A negative index means nothing is chosen and leaves that setting as it was; the two are handled
// independently.
void BlockProtectDialog::StoreChoice(int blockIndex, int pinIndex)
{
    if (blockIndex >= 0)
        BlockSetting(device_) = static_cast<uint32_t>(blockIndex);
    if (pinIndex >= 0)
        PinSetting(device_) = static_cast<uint32_t>(pinIndex);
}

int BlockProtectDialog::ReadRegister()
{
    // A read that did not complete (the module stopped answering) takes nothing
    // into the settings and says so, rather than showing stale bits as read.
    int result = -1;
    switch (device_) {
    case BlockProtectDevice::Spi25xxx: result = Eeprom25xxxReadStatus(); break;
    case BlockProtectDevice::TwoWire24Fxxx: result = Eeprom24FxxxReadProtect(); break;
    case BlockProtectDevice::TwoWire24xxx: {
        result = Eeprom24xxxReadProtect();
        if (result != 1)
            break;
        const auto value = static_cast<uint32_t>(Step.ChipData);
        // Bits 3 and 4 hold the block choice and bit 7 the pin. 0x8C gives block 1 ("Protect 1/4")
        // and pin 1 ("Hi").
        SerialEeprom.Eeprom24xxxBlockProtect = (value >> 3) & 3;
        SerialEeprom.Eeprom24xxxWpen = (value >> 7) & 1;
        break;
    }
    }
    LogMessage(result == 1 ? "Read ok!" : "Read error!");
    return result;
}

int BlockProtectDialog::ProgramRegister()
{
    int result = -1;
    switch (device_) {
    case BlockProtectDevice::Spi25xxx: result = Eeprom25xxxWriteStatus(); break;
    case BlockProtectDevice::TwoWire24Fxxx: result = Eeprom24FxxxWriteProtect(); break;
    case BlockProtectDevice::TwoWire24xxx:
        // The reverse of the unpacking in ReadRegister, placed in Step before the write starts:
        // block 2 with pin 1 gives 0x10 | 0x80 = 0x90. The other bits are zero.
        Step.BufferData =
            static_cast<int32_t>((SerialEeprom.Eeprom24xxxBlockProtect << 3) | (SerialEeprom.Eeprom24xxxWpen << 7));
        result = Eeprom24xxxWriteProtect();
        break;
    }
    lastResult_ = result;
    // Kept in the global as well, where it can still be read once the dialog is gone.
    SerialEeprom.LastOptionResult = result;
    LogMessage(result == 1 ? "Program ok!" : "Program error!");
    return result;
}

} // namespace velora
