// SPDX-License-Identifier: GPL-3.0-or-later
//
// The block-protect dialogs of the serial EEPROMs, all captioned "Block Protect":
// TOpt25xxx (algorithm 13, the SPI status register), TOpt24Fxxx (algorithm 14)
// and TOpt24xxx (algorithm 16, the two-wire protect registers). Each shows a
// block-protect choice and a pin-enable choice (WPEN or PPEN, "Low" or "Hi"),
// reads the register into them and programs them. The choices live in the
// device module (SerialEepromState) and outlive the dialog; the dialog stores a
// choice when its control loses the focus. The logic lives here; the windows
// (block_protect_form) only show it.
#pragma once

#include <span>

namespace velora {

enum class BlockProtectDevice { Spi25xxx, TwoWire24Fxxx, TwoWire24xxx };

class BlockProtectDialog {
public:
    /// What the dialog shows when it opens: the settings of the device module.
    explicit BlockProtectDialog(BlockProtectDevice device);

    BlockProtectDevice Device() const { return device_; }
    /// TOpt25xxx with SubVariant 2 shows the eight-choice group (RadioGroup2) in
    /// place of the four-choice one (RadioGroup1).
    bool EightChoices() const;
    /// Whether the pin-enable label and choice are enabled (TOpt25xxx only with
    /// SubVariant 1).
    bool PinEnableEnabled() const;
    /// The items of the group shown, and of each group by its item count (4, 8).
    std::span<const char* const> BlockItems() const;
    static std::span<const char* const> BlockItems(BlockProtectDevice device, bool eight);
    const char* PinEnableLabel() const;

    /// The item index a block group of `items` choices shows for the stored block
    /// protect: -1 when it has no such item.
    int BlockIndex(int items) const;
    int BlockIndex() const { return BlockIndex(static_cast<int>(BlockItems().size())); }
    /// The pin-enable choice shown, -1 for none.
    int PinIndex() const;

    /// RadioGroup1Click, the exit event of the groups and the combo box: stores
    /// the block choice of the group shown and the pin-enable choice. A control
    /// with nothing chosen (-1) leaves its setting as it was.
    void StoreChoice(int blockIndex, int pinIndex);
    /// Button1Click: reads the register (the device function logs it where it
    /// does), takes it into the settings and logs "Read ok!"; a read that did
    /// not complete leaves the settings and logs "Read error!". Returns the
    /// device function's result.
    int ReadRegister();
    /// Button2Click: programs the settings; logs "Program ok!" or "Program
    /// error!" and returns the device function's result.
    int ProgramRegister();
    /// The result of the last program command: 1 or -1, 0 before any.
    int LastResult() const { return lastResult_; }

private:
    BlockProtectDevice device_;
    int subVariant_;
    int lastResult_ = 0;
};

inline constexpr const char* BlockProtectCaption = "Block Protect";

} // namespace velora
