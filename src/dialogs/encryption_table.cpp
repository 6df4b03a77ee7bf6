// SPDX-License-Identifier: GPL-3.0-or-later
#include "dialogs/encryption_table.h"

#include "algorithms/mcu/mcu51_families.h"
#include "device/device_record.h"
#include "dialogs/encryption_state.h"
#include "platform/files.h"
#include "shell/log.h"
#include "shell/window_interface.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>

namespace velora {

namespace {

constexpr int ColumnsPerByte = 3;

bool IsSpaceColumn(int column)
{
    return column % ColumnsPerByte == 2;
}

int HexDigit(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    return -1;
}

std::string Trimmed(const std::string& text)
{
    const size_t first = text.find_first_not_of(' ');
    if (first == std::string::npos)
        return {};
    return text.substr(first, text.find_last_not_of(' ') - first + 1);
}

// The decimal value of an edit: its digits, or `previous` when it holds none or
// anything else. Longer texts than the edit takes are cut off, so the value
// stays small enough to clamp.
int DecimalValue(const std::string& edit, int previous, int maxDigits)
{
    const std::string text = Trimmed(edit);
    if (text.empty() || text.size() > static_cast<size_t>(maxDigits))
        return previous;
    int value = 0;
    for (const char c : text) {
        if (c < '0' || c > '9')
            return previous;
        value = value * 10 + (c - '0');
    }
    return value;
}

// The hexadecimal value of a two-digit edit: 0 when empty, `previous` when it
// holds anything but hexadecimal digits.
int HexValue(const std::string& edit, int previous)
{
    const std::string text = Trimmed(edit);
    if (text.size() > static_cast<size_t>(HexEditLength))
        return previous;
    int value = 0;
    for (const char c : text) {
        const int digit = HexDigit(c);
        if (digit < 0)
            return previous;
        value = value * 16 + digit;
    }
    return value;
}

int ComboValue(int index, int count, int previous)
{
    return index >= 0 && index < count ? index : previous;
}

} // namespace

int ShowEncryptionOptions()
{
    Window().OpenEncryptionDialog();
    return 1;
}

int EncryptionOption()
{
    ShowEncryptionOptions();
    return Encryption.OptionRegisterResult;
}

int Mcu51ConfigOption()
{
    ShowEncryptionOptions();
    return Encryption.OptionRegisterResult;
}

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
    v.OptionRegister = FormatText("%02X", unsigned(Encryption.OptionRegister) & 0xFF);
    v.ConfigByte0 = FormatText("%02X", unsigned(Encryption.ConfigByte0) & 0xFF);
    v.ConfigByte1 = FormatText("%02X", unsigned(Encryption.ConfigByte1) & 0xFF);
    return v;
}

void Change(const EncryptionOptionValues& v)
{
    Encryption.EncMode = ComboValue(v.EncModeIndex, static_cast<int>(EncModeItems.size()), Encryption.EncMode);
    Device.EncSize = DecimalValue(v.EncSize, Device.EncSize, EncSizeEditLength);
    Encryption.SecMode = ComboValue(v.SecModeIndex, static_cast<int>(SecModeItems.size()), Encryption.SecMode);
    Device.PulseCount = DecimalValue(v.PulseCount, Device.PulseCount, PulseCountEditLength);
    Encryption.OptionRegister = HexValue(v.OptionRegister, Encryption.OptionRegister);
    Encryption.ConfigByte0 = HexValue(v.ConfigByte0, Encryption.ConfigByte0);
    Encryption.ConfigByte1 = HexValue(v.ConfigByte1, Encryption.ConfigByte1);
    Device.EncSize = std::clamp(Device.EncSize, EncSizeMin, EncSizeMax);
    Device.PulseCount = std::clamp(Device.PulseCount, PulseCountMin, PulseCountMax);
}

std::string GridRowText(int row)
{
    std::string text;
    if (row < 0 || row >= GridRowCount)
        return text;
    for (int i = 0; i < GridRowBytes; ++i) {
        char cell[4];
        std::snprintf(cell, sizeof cell, "%02X ", unsigned(Encryption.EncTable[static_cast<size_t>(row * GridRowBytes + i)]));
        text += cell;
    }
    text.pop_back();
    return text;
}

void EncryptionGrid::FormActivate()
{
    GridRow = 0;
    GridColumn = 0;
    RepositionCaret = false;
}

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
    case GridKey::Up: GridRow = (GridRow + GridRowCount - 1) % GridRowCount; break;
    case GridKey::Down: GridRow = (GridRow + 1) % GridRowCount; break;
    case GridKey::Left:
        if (GridColumn <= 0) {
            GridColumn = GridLastColumn;
            GridRow = (GridRow + GridRowCount - 1) % GridRowCount;
            RepositionCaret = true;
        } else {
            --GridColumn;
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
    const int digit = HexDigit(c);
    if (digit < 0 || IsSpaceColumn(GridColumn))
        return false;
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
    int column = std::max(caret, 0);
    if (IsSpaceColumn(column))
        ++column;
    GridColumn = std::min(column, GridLastColumn);
}

int LoadEncryptionFile(const std::string& path)
{
    InputFile file;
    if (!file.Open(path)) {
        PrintErrorMessage(ErrUnableToOpen);
        return -1;
    }
    std::array<uint8_t, kEncTableBytes> bytes{};
    const long long n = file.ReadAt(bytes.data(), static_cast<size_t>(UsedEncSize()), 0);
    if (n < 0) {
        PrintErrorMessage(ErrDiskRead);
        return -1;
    }
    std::copy_n(bytes.begin(), n, Encryption.EncTable.begin());
    return 1;
}

int SaveEncryptionFile(const std::string& path)
{
    OutputFile file;
    if (!file.Create(path)) {
        PrintErrorMessage(SystemErrorCode(errno));
        return -1;
    }
    if (!file.Write(Encryption.EncTable.data(), static_cast<size_t>(UsedEncSize())) || !file.Commit()) {
        PrintErrorMessage(ErrDiskWrite);
        return -1;
    }
    return 1;
}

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
