// SPDX-License-Identifier: GPL-3.0-or-later
//
// The RESET polarity dialogs of the serial configuration memories:
//
//   TOptXc17xxx   "Reset Polarity"   rows 30 and 34: OK makes RESET active low
//                                    (a one-time-programmable location)
//   TOptAt17Cxxx  "Toggle Polarity"  row 31: reads the polarity when it opens,
//                                    OK toggles it
//
// The logic lives here; the windows (reset_polarity_form) only show it. Each
// device call powers the socket up and down by itself; the driver's
// preparation has run before the dialog and its programmer reset follows it.
#pragma once

#include <array>

namespace velora {

inline constexpr const char* OptXc17xxxCaption = "Reset Polarity";
inline constexpr const char* OptAt17CxxxCaption = "Toggle Polarity";

/// The memo lines of the two dialogs.
inline constexpr std::array<const char*, 5> OptXc17xxxLines = {
    "The polarity of the Reset/OE ", "pin may be made active Low.", "", "Press Ok to make RESET to ", "active Low.",
};
inline constexpr std::array<const char*, 5> OptAt17CxxxLines = {
    "The polarity of the Reset/OE ", "pin may be toggle.", "", "Press Ok to make RESET to ", "toggle polarity.",
};

/// TOptXc17xxx.
class ResetPolarityXc17xxxDialog {
public:
    /// BitBtn1Click: programs RESET active low through the function of the
    /// selected row (Xc17xxxProgramResetPolarity for algorithm 30, else
    /// Xc17xxx32ProgramResetPolarity), keeps and returns its result and logs it.
    int BitBtn1Click();
    /// The result of the last polarity write: 1 or -1, 0 before any.
    int LastResult() const { return lastResult_; }

private:
    int lastResult_ = 0;
};

/// TOptAt17Cxxx. Works on the polarity the At17Cxxx module keeps
/// (At17CxxxResetPolarity: 0 active high, 1 active low).
class ResetPolarityAt17CxxxDialog {
public:
    /// FormCreate: reads the polarity (on a pin for Variant 0, else in bytes)
    /// and logs it; a failed identification has been logged by the module and
    /// logs nothing more.
    void FormCreate();
    /// BitBtn1Click: writes the opposite polarity; when the write went through,
    /// toggles the stored one and logs the new polarity, else logs the failure
    /// and keeps it.
    void BitBtn1Click();
};

} // namespace velora
