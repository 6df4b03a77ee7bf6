// SPDX-License-Identifier: GPL-3.0-or-later
#include "dialogs/encryption_table.h"

#include "algorithms/mcu/mcu51_families.h"
#include "buffer/buffer_helpers.h"
#include "buffer/data_file_io.h"
#include "core/log.h"
#include "device/device_record.h"
#include "device/encryption_state.h"
#include "dialogs/multi_base.h"
#include "platform/files.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>

namespace velora {

namespace {

// Holds the encryption dialog's logic without any widget: values move between the controls, the
// shared Encryption and Device settings, the table and its files. ShowOptionValues turns settings
// into text and Change takes them back, clamped. EncryptionGrid keeps the cursor and writes typed
// nibbles straight into Encryption.EncTable, which GridRowText renders and the load and save
// functions exchange with disk. Since file length follows the size setting, edited option values
// must pass through Change before a load or save.
constexpr int ColumnsPerByte = 3;

bool IsSpaceColumn(int column)
{
    return column % ColumnsPerByte == 2;
}

// An index of -1, a combo box without a selection, falls outside 0..count-1 and so yields the
// previous setting.
int ComboValue(int index, int count, int previous)
{
    return index >= 0 && index < count ? index : previous;
}

} // namespace

// The algorithm is tested before the sub-variant bit, so algorithm 107 gets the configuration
// panel even with 0x40 set, and the two panels never appear together. The lock levels depend on
// 0x80 alone: sub-variant 0xC0 on another algorithm gives the option-register panel and two lock
// levels.
EncryptionDialogLayout EncryptionLayoutFor(int algorithm, uint8_t subVariant)
{
    EncryptionDialogLayout layout;
    if (algorithm == EncryptionConfigAlgorithm) {
        layout.ConfigBytePanel = true;
    } else if (subVariant & SubVariantOptionRegister) {
        layout.OptionRegisterPanel = true;
    } else {
        layout.Height = EncryptionFormShortHeight;
    }
    layout.SecModeItemCount = (subVariant & SubVariantTwoLockBits) ? 2 : 3;
    return layout;
}

EncryptionOptionValues ShowOptionValues()
{
    EncryptionOptionValues v;
    v.EncModeIndex = Encryption.EncMode;
    v.SecModeIndex = Encryption.SecMode;
    v.EncSize = std::to_string(Device.EncSize);
    v.PulseCount = std::to_string(Device.PulseCount);
    // The mask keeps the text at two digits, the length of the edit; a negative int32 would
    // otherwise print eight.
    v.OptionRegister = FormatText("%02X", unsigned(Encryption.OptionRegister) & 0xFF);
    v.ConfigByte0 = FormatText("%02X", unsigned(Encryption.ConfigByte0) & 0xFF);
    v.ConfigByte1 = FormatText("%02X", unsigned(Encryption.ConfigByte1) & 0xFF);
    return v;
}

void Change(const EncryptionOptionValues& v)
{
    Encryption.EncMode = ComboValue(v.EncModeIndex, static_cast<int>(EncModeItems.size()), Encryption.EncMode);
    Device.EncSize = static_cast<int32_t>(ParseMultiBaseValue(bDEC, v.EncSize));
    Encryption.SecMode = ComboValue(v.SecModeIndex, static_cast<int>(SecModeItems.size()), Encryption.SecMode);
    Device.PulseCount = static_cast<int32_t>(ParseMultiBaseValue(bDEC, v.PulseCount));
    Encryption.OptionRegister = static_cast<int32_t>(ParseMultiBaseValue(bHEX, v.OptionRegister) & 0xFF);
    Encryption.ConfigByte0 = static_cast<int32_t>(ParseMultiBaseValue(bHEX, v.ConfigByte0) & 0xFF);
    Encryption.ConfigByte1 = static_cast<int32_t>(ParseMultiBaseValue(bHEX, v.ConfigByte1) & 0xFF);
    // Clamping comes after parsing, so an empty size edit, read as 0, becomes 32, and 200 becomes
    // 128. Call ShowOptionValues afterwards to display the corrected numbers.
    Device.EncSize = std::clamp(Device.EncSize, EncSizeMin, EncSizeMax);
    Device.PulseCount = std::clamp(Device.PulseCount, PulseCountMin, PulseCountMax);
}

std::string GridRowText(int row)
{
    std::string text;
    if (row < 0 || row >= GridRowCount)
        return text;
    for (int i = 0; i < GridRowBytes; ++i) {
        // Two digits, the space and the terminating zero fill the four characters exactly.
        char cell[4];
        std::snprintf(cell, sizeof cell, "%02X ",
                      unsigned(Encryption.EncTable[static_cast<size_t>(row * GridRowBytes + i)]));
        text += cell;
    }
    // Dropping the last space leaves 16 x 3 - 1 = 47 characters, positions 0 to 46, which is why
    // GridLastColumn is 46.
    text.pop_back();
    return text;
}

void EncryptionGrid::FormActivate()
{
    GridRow = 0;
    GridColumn = 0;
    RepositionCaret = false;
}

// Shared by the Right key and by typing. Column 1 steps to 2, a space, and so on to 3; column 46
// wraps to column 0 of the next row, and row 7 wraps to row 0.
void EncryptionGrid::MoveRight()
{
    if (GridColumn >= GridLastColumn) {
        GridColumn = 0;
        GridRow = (GridRow + 1) % GridRowCount;
        return;
    }
    ++GridColumn;
    if (IsSpaceColumn(GridColumn))
        ++GridColumn;
}

void EncryptionGrid::EditKeyDown(GridKey key)
{
    switch (key) {
    case GridKey::Home: GridColumn = 0; break;
    case GridKey::End:
        GridColumn = GridLastColumn;
        RepositionCaret = true;
        break;
    // Adding GridRowCount before the modulo keeps the operand from going negative: row 0 gives 7 %
    // 8 = 7.
    case GridKey::Up: GridRow = (GridRow + GridRowCount - 1) % GridRowCount; break;
    case GridKey::Down: GridRow = (GridRow + 1) % GridRowCount; break;
    case GridKey::Left:
        if (GridColumn <= 0) {
            GridColumn = GridLastColumn;
            GridRow = (GridRow + GridRowCount - 1) % GridRowCount;
            // The caret is not moved here; the flag stays set until EditKeyUp reports it as
            // PlaceCaret.
            RepositionCaret = true;
        } else {
            --GridColumn;
            // From column 3 the cursor reaches the space at 2 and moves on to 1, the low nibble of
            // the byte before.
            if (IsSpaceColumn(GridColumn))
                --GridColumn;
        }
        break;
    case GridKey::Right: MoveRight(); break;
    case GridKey::Tab:
    case GridKey::Other: break;
    }
}

bool EncryptionGrid::EditKeyPress(char c)
{
    const int digit = HexDigitValue(c);
    if (digit < 0 || IsSpaceColumn(GridColumn))
        return false;
    // Row 2, column 7 gives 2 x 16 + 7 / 3 = 34, and 7 % 3 = 1 selects the low nibble. Typing A
    // over 3F there makes it 3A.
    const int index = GridRow * GridRowBytes + GridColumn / ColumnsPerByte;
    if (index < 0 || index >= kEncTableBytes)
        return false;
    uint8_t& cell = Encryption.EncTable[static_cast<size_t>(index)];
    if (GridColumn % ColumnsPerByte == 0)
        cell = static_cast<uint8_t>((digit << 4) | (cell & 0x0F));
    else
        cell = static_cast<uint8_t>((cell & 0xF0) | digit);
    MoveRight();
    return true;
}

// Tab asks for focus as well as the caret, because the focused row must follow GridRow rather than
// the tab order. The flag is cleared on each key release, so one request places the caret once.
EncryptionGrid::KeyUpAction EncryptionGrid::EditKeyUp(GridKey key)
{
    KeyUpAction action;
    if (key == GridKey::Tab) {
        action.FocusRow = true;
        action.PlaceCaret = true;
    }
    if (RepositionCaret)
        action.PlaceCaret = true;
    RepositionCaret = false;
    return action;
}

void EncryptionGrid::EditMouseUp(int row, int caret)
{
    GridRow = std::clamp(row, 0, GridRowCount - 1);
    // A caret on a space goes to the next byte, 2 to 3. Past the end of the text, 47 becomes 48
    // and is then cut to 46.
    int column = std::max(caret, 0);
    if (IsSpaceColumn(column))
        ++column;
    GridColumn = std::min(column, GridLastColumn);
}

int LoadEncryptionFile(const std::string& path)
{
    InputFile file;
    if (!file.Open(path)) {
        // Saved before the message and log calls, which could overwrite errno.
        const int error = errno;
        PrintErrorMessage(ErrUnableToOpen);
        LogFileError(path, error);
        return -1;
    }
    // Reading into a separate array keeps the table unchanged when the read fails partway. Only
    // the n bytes received are copied, so table bytes beyond a short file keep their values.
    std::array<uint8_t, kEncTableBytes> bytes{};
    const long long n = file.ReadAt(bytes.data(), static_cast<size_t>(UsedEncSize()), 0);
    if (n < 0) {
        const int error = errno;
        PrintErrorMessage(ErrDiskRead);
        LogFileError(path, error);
        return -1;
    }
    std::copy_n(bytes.begin(), n, Encryption.EncTable.begin());
    return 1;
}

int SaveEncryptionFile(const std::string& path)
{
    OutputFile file;
    if (!file.Create(path)) {
        PrintErrorMessage(SystemErrorCode(file.Error()));
        LogFileError(path, file.ErrorText());
        return -1;
    }
    if (!file.Write(Encryption.EncTable.data(), static_cast<size_t>(UsedEncSize()))) {
        PrintErrorMessage(ErrDiskWrite);
        LogFileError(path, file.ErrorText());
        return -1;
    }
    // The write counts as successful only once the commit does, so its result is the function's
    // result; the failures above return before reaching it.
    return CommitDataFile(file, path);
}

// Algorithm 107 uses the configuration routines and any other number the option-register ones, the
// same split by which EncryptionLayoutFor chooses the panel.
void ButtonReadClick()
{
    Encryption.OptionRegisterResult = Device.AlgorithmNumber == EncryptionConfigAlgorithm
                                          ? Mcu51ConfigReadSignature()
                                          : Mcu51OptionRegReadSignature();
}

void ButtonProgramClick()
{
    Encryption.OptionRegisterResult = Device.AlgorithmNumber == EncryptionConfigAlgorithm
                                          ? Mcu51ConfigProgramConfig()
                                          : Mcu51OptionRegProgramOption();
}

} // namespace velora
