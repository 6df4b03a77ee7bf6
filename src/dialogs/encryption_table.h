// SPDX-License-Identifier: GPL-3.0-or-later
//
// The logic of the encryption table dialog TEncryption1 (the window is
// dialogs/encrypt_form.h), kept outside the widget so that it runs and is tested
// without a display (its option entries are in device/encryption_state.h): which
// panels and lock levels a device gets, the option values and their clamping, the
// table grid with its typing rules, the encryption files and the two device
// buttons.
//
// Encryption files ("*.enc") are the first EncSize bytes of the table, raw, with
// no header. A file is read only up to EncSize bytes, a shorter one replaces only
// its own bytes, and a file is written whole or not at all.
#pragma once

#include <array>
#include <cstdint>
#include <string>

namespace velora {

// Form geometry and lists.
inline constexpr int EncryptionFormHeight = 345;      // as designed, and with the option-register panel
inline constexpr int EncryptionFormShortHeight = 265; // without any device panel
inline constexpr int EncryptionConfigAlgorithm = 107;
inline constexpr uint8_t SubVariantOptionRegister = 0x40;
inline constexpr uint8_t SubVariantTwoLockBits = 0x80;

inline constexpr std::array<const char*, 2> EncModeItems = {"Off", "On"};
inline constexpr std::array<const char*, 3> SecModeItems = {"Lock Bit 1", "Lock Bits 1,2", "Lock Bits 1,2,3"};

struct EncryptionDialogLayout {
    bool OptionRegisterPanel = false; // Panel3
    bool ConfigBytePanel = false;     // Panel4
    int Height = EncryptionFormHeight;
    int SecModeItemCount = 3;
};

/// The dialog's panels, height and lock levels for a device.
EncryptionDialogLayout EncryptionLayoutFor(int algorithm, uint8_t subVariant);

/// What the option controls show, or hold when they lose the focus.
struct EncryptionOptionValues {
    int EncModeIndex = 0;
    int SecModeIndex = 0;
    std::string EncSize;        // decimal
    std::string PulseCount;     // decimal
    std::string OptionRegister; // hexadecimal, two digits
    std::string ConfigByte0;
    std::string ConfigByte1;
};

inline constexpr int EncSizeMin = 32;
inline constexpr int EncSizeMax = 128;
inline constexpr int EncSizeStep = 32;
inline constexpr int PulseCountMin = 5;
inline constexpr int PulseCountMax = 25;
inline constexpr int EncSizeEditLength = 3;
inline constexpr int PulseCountEditLength = 2;
inline constexpr int HexEditLength = 2;

/// ShowOptionValues: the settings as the controls show them.
EncryptionOptionValues ShowOptionValues();
/// Change: takes the controls' values into the settings, in the dialog's order,
/// and clamps the table size to 32..128 and the pulse count to 5..25. The edits
/// are read by the multi-base rules (multi_base.h): an empty edit, or a decimal
/// one that holds no number, gives 0; a combo box without a selection keeps its
/// setting.
void Change(const EncryptionOptionValues& values);

// The grid: eight rows of 16 bytes, "%02X " each with the last space cut.
inline constexpr int GridRowCount = 8;
inline constexpr int GridRowBytes = 16;
inline constexpr int GridLastColumn = 46;

/// The text of grid row `row` (0-7) from the table.
std::string GridRowText(int row);

enum class GridKey { Home, End, Up, Down, Left, Right, Tab, Other };

/// The grid's cursor: row 0-7 and column 0-46, a character position in the row
/// text whose byte is 16 x row + column / 3; column mod 3 = 0 is the byte's high
/// nibble, 1 its low nibble, and the cursor never rests on 2, the space.
class EncryptionGrid {
public:
    /// FormActivate: cursor to the first nibble.
    void FormActivate();
    /// Cursor keys on the focused row.
    void EditKeyDown(GridKey key);
    /// A typed character: a hexadecimal digit replaces the nibble under the
    /// cursor and moves it on as the Right key does. Returns true when the table
    /// changed.
    bool EditKeyPress(char c);
    struct KeyUpAction {
        bool FocusRow = false;   // focus row GridRow
        bool PlaceCaret = false; // put its caret on GridColumn
    };
    KeyUpAction EditKeyUp(GridKey key);
    /// A click left the caret of row `row` at `caret`.
    void EditMouseUp(int row, int caret);

    int GridRow = 0;
    int GridColumn = 0;
    bool RepositionCaret = false;

private:
    void MoveRight();
};

/// Reads up to EncSize bytes of the file into the table from byte 0. Returns 1,
/// or -1 with the reason in the log and the table unchanged.
int LoadEncryptionFile(const std::string& path);
/// Writes the first EncSize bytes of the table, whole or not at all. Returns 1,
/// or -1 with the reason in the log.
int SaveEncryptionFile(const std::string& path);

inline constexpr const char* EncryptionOpenTitle = "Open Encryption File";
inline constexpr const char* EncryptionSaveTitle = "Save Encryption File";
inline constexpr const char* EncryptionFileFilter = "Encryption File(*.enc)|*.enc";
inline constexpr const char* EncryptionFileExtension = "enc";

/// ButtonReadClick and ButtonProgramClick: the device routine of the selected
/// algorithm, its result kept in Encryption.OptionRegisterResult.
void ButtonReadClick();
void ButtonProgramClick();

} // namespace velora
