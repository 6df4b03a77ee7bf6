// SPDX-License-Identifier: GPL-3.0-or-later
//
// What the core needs from the windows: the log view, the progress bar and status
// bar, message boxes and a chance to let pending events through during a long
// operation. The main window implements this interface; tests install a fake. The
// core never includes Qt, and the default implementation does nothing, so core
// code runs without any window.
#pragma once

#include <string>

namespace velora {

enum class MessageButtons { Ok, OkCancel, YesNo, YesNoCancel };
enum class MessageAnswer { Ok, Cancel, Yes, No };

/// The option dialogs a family's option entry opens.
enum class OptionDialog {
    PalType,            // TOptRal
    BlockProtect25xxx,  // TOpt25xxx
    BlockProtect24Fxxx, // TOpt24Fxxx
    BlockProtect24xxx,  // TOpt24xxx
};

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
    virtual MessageAnswer ShowMessage(const std::string& text, const std::string& caption,
                                      MessageButtons buttons)
    {
        (void)text, (void)caption;
        return buttons == MessageButtons::YesNo || buttons == MessageButtons::YesNoCancel
                   ? MessageAnswer::Yes
                   : MessageAnswer::Ok;
    }
    /// The device or settings changed: redraw the information panel.
    virtual void RefreshInfoPanel() {}
    /// Shows an option dialog modally, placed beside the main window; it returns
    /// when the dialog has closed. The dialog's logic is the core's.
    virtual void ShowOptionDialog(OptionDialog dialog) { (void)dialog; }
    /// The program counters of the main window changed.
    virtual void ShowCounters(int total, int success, int failure) { (void)total, (void)success, (void)failure; }
    /// Shows the encryption table dialog (TEncryption1) modally over the main
    /// window and returns when it has closed: the option entry of the EPROM
    /// microcontrollers with encryption tables. The dialog takes its panels from
    /// the selected device.
    virtual void OpenEncryptionDialog() {}
};

/// Installs the window interface (not owned); null installs the do-nothing one.
void InstallWindow(WindowInterface* window);
WindowInterface& Window();

} // namespace velora
