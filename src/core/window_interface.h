// SPDX-License-Identifier: GPL-3.0-or-later
//
// What the core needs from the windows: the log view, the progress bar and status
// bar, message boxes and a chance to let pending events through during a long
// operation. The main window implements this interface; tests install a fake. The
// core never includes Qt, and the default implementation does nothing, so core
// code runs without any window.
#pragma once

#include <string>
#include <string_view>

namespace velora {

enum class MessageButtons { Ok, OkCancel, YesNo, YesNoCancel };
enum class MessageAnswer { Ok, Cancel, Yes, No };

class WindowInterface {
public:
    virtual ~WindowInterface() = default;

    // The log (the core keeps the lines, the window mirrors them).
    virtual void LogAppended(const std::string& line) { (void)line; }
    virtual void LogReplaced(int index, const std::string& line) { (void)index, (void)line; }
    /// The oldest `count` lines were removed.
    virtual void LogTrimmed(int count) { (void)count; }

    virtual void SetProgress(int percent) { (void)percent; }
    /// Status-bar panel `panel` (0-based) shows `text`.
    virtual void SetStatusText(int panel, const std::string& text) { (void)panel, (void)text; }
    /// Lets pending window events through during an operation (the break controls
    /// may set the user-break flag meanwhile).
    virtual void ProcessEvents() {}
    virtual MessageAnswer ShowMessage(const std::string& text, const std::string& caption, MessageButtons buttons)
    {
        (void)text, (void)caption;
        return buttons == MessageButtons::YesNo || buttons == MessageButtons::YesNoCancel ? MessageAnswer::Yes
                                                                                          : MessageAnswer::Ok;
    }
    /// The device or settings changed: redraw the information panel.
    virtual void RefreshInfoPanel() {}
    /// Shows the option dialog `form` (its form's name, as "TOptRal" or
    /// "TEncryption1") modally, placed beside or over the main window; it returns
    /// when the dialog has closed. The dialog's logic is the core's; the windows
    /// keep the one list of the option forms they can show.
    virtual void ShowOptionDialog(std::string_view form) { (void)form; }
    /// The program counters of the main window changed.
    virtual void ShowCounters(int total, int success, int failure) { (void)total, (void)success, (void)failure; }
};

/// Installs the window interface (not owned); null installs the do-nothing one.
void InstallWindow(WindowInterface* window);
WindowInterface& Window();

} // namespace velora
