// SPDX-License-Identifier: GPL-3.0-or-later
//
// TForm1, the main window: the menus and tool buttons of every command, the log,
// the information panel with the device, the options and the programmer, the
// counters, the progress bar and the status bar. It is the core's window
// (WindowInterface): the log, progress, status texts, counters and message boxes
// of every operation arrive here.
//
// One thread: a device operation runs to its end inside its command's handler.
// The progress report lets pending events through meanwhile, and while an
// operation runs only the break controls (Esc in the log, a click on the progress
// bar, the stop button) and the dialogs the operation opens take input; every
// command is disabled and the window refuses to close.
//
// The window makes the long-lived windows it opens (the HEX and bit editors, the
// UES window, Config Option, the vector and IC test windows with the IC library
// browser, and the about box) once, when it is made, and places itself where it
// was in the last run. The device selection window and the RAM test dialog are
// made after it by the program and attached; RAM Test stays disabled until its
// dialog is attached.
#pragma once

#include "core/window_interface.h"
#include "shell/main_window_logic.h"
#include "shell/user_dialogs.h"

#include <QLabel>
#include <QMainWindow>

#include <array>
#include <memory>

class QAction;
class QCloseEvent;
class QGroupBox;
class QPaintEvent;
class QPlainTextEdit;
class QProgressBar;
class QToolButton;

namespace velora {

class TAboutVl;
class TCfgOpt;
class TEditBit1;
class TEditByte1;
class TEditLgFile;
class TEditUes1;
class TEditlg;
class TEditvector;
class TRamTest1;
class TSavePosition;
class TSelDev;

/// A label of the information panel for texts of any length (file and device
/// names): it shows as much of its text as fits the width it gets and never makes
/// the window wider, so a long name cannot widen it. text() is always the whole
/// text. A name is cut at its end; a path keeps its last component whole
/// and gives up the middle of its directories, else it shows its end.
/// A label given a room text keeps at least that text's width at the present
/// font, so a value of its format shows whole and a longer one is cut, never
/// squeezed to nothing by its neighbours.
class ElidedLabel final : public QLabel {
    Q_OBJECT

public:
    enum class Kind { Name, Path };
    ElidedLabel(Kind kind, QWidget* parent, QString room = {});
    /// Whole, it asks for its text's width; it makes do with its room's.
    QSize minimumSizeHint() const override;
    /// The text as drawn at the label's present width.
    QString ShownText() const;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    Kind kind_;
    QString room_;
};

class TForm1 : public QMainWindow, public WindowInterface {
    Q_OBJECT

public:
    /// Makes the window and installs it as the core's window. `dialogs` answers
    /// the message boxes and file dialogs (not owned); null uses the toolkit's.
    explicit TForm1(UserDialogs* dialogs = nullptr, QWidget* parent = nullptr);
    ~TForm1() override;

    /// The device selection window the Select command shows (not owned). Its
    /// selections refresh the information panel and the enabled commands; a new
    /// library directory set in Config Option has it read its lists again.
    void AttachSelectDialog(TSelDev* dialog);
    /// The RAM test dialog the RAM Test command shows (not owned).
    void AttachRamTestDialog(TRamTest1* dialog);
    /// Closes the long-lived windows the main window made (at shut-down, before
    /// the main window itself).
    void CloseWindows();

    // WindowInterface.
    void LogAppended(const std::string& line) override;
    void LogReplaced(int index, const std::string& line) override;
    void LogTrimmed(int count) override;
    void SetProgress(int percent) override;
    void SetStatusText(int panel, const std::string& text) override;
    void ProcessEvents() override;
    MessageAnswer ShowMessage(const std::string& text, const std::string& caption, MessageButtons buttons) override;
    void RefreshInfoPanel() override;
    void ShowOptionDialog(std::string_view form) override;
    void ShowCounters(int total, int success, int failure) override;

    /// Enables the commands the device and its operation mask allow.
    void ApplyDeviceOperations(int operationMask);
    /// ApplyDeviceOperations with the device's mask, then SelectBufferEditor.
    void UpdateDeviceControls();
    /// Shows the editor that suits the device (the bit editor for fuse maps, else
    /// the HEX editor) and closes the other.
    void SelectBufferEditor();
    /// Sets up the open and save dialogs' filters for the device's file types.
    void SetFileDialogFilters();
    void ClearCounters();
    void ShowCounters();
    int GetMainFormLeft() const;
    int GetMainFormTop() const;

    /// True while a device operation runs.
    bool OperationRunning() const { return busy_; }

    /// Shown, the window first takes the size its controls need at least.
    void setVisible(bool visible) override;

    // Command handlers.
    void Load1Click();
    void Save1Click();
    void LoadPorject1Click();
    void SaveProject1Click();
    void Exit1Click();
    void EditBuffer1Click();
    void EditUES1Click();
    void Select1Click();
    void BlankCheck1Click();
    void Program1Click();
    void Read1Click();
    void Verify1Click();
    void DataCompare1Click();
    void Erase1Click();
    void Security1Click();
    void Encryption1Click();
    void Option1Click();
    void Auto1Click();
    void VectorTest1Click();
    void ICTest1Click();
    void RAMTest1Click();
    void ConfigOption1Click();
    void About1Click();
    void SpeedButtonCounterClick();
    void SpeedButton3Click();
    void ProgressBar1MouseDown();
    void Memo1KeyPress();

signals:
    /// The selected device may have changed (a selection or a project was
    /// loaded); the program puts a chip of the new kind into a simulated socket.
    void DeviceChanged();

protected:
    void closeEvent(QCloseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    class BusyScope;
    class InputGuard;
    using Handler = void (TForm1::*)();

    void CreateWindows();
    void BuildMenus();
    void BuildToolButtons();
    QWidget* BuildInfoPanel();
    QWidget* BuildCounter();
    void ConnectCommands();
    void UpdateCommandStates();
    void RunDeviceOperation(int operation);
    QAction* ActionOf(Command c) const { return actions_[static_cast<size_t>(Index(c))]; }

    std::unique_ptr<UserDialogs> ownDialogs_;
    UserDialogs* dialogs_;
    TSelDev* selectDialog_ = nullptr;
    TRamTest1* ramTest_ = nullptr;

    // The long-lived windows, children of the main window.
    TSavePosition* SavePosition1 = nullptr;
    TEditByte1* EditByte1 = nullptr;
    TEditBit1* EditBit1 = nullptr;
    TCfgOpt* CfgOpt = nullptr;
    TEditvector* Editvector = nullptr;
    TEditlg* Editlg = nullptr;
    TEditLgFile* EditLgFile = nullptr;
    TAboutVl* AboutVl = nullptr;
    TEditUes1* EditUes1 = nullptr;

    std::array<QAction*, CommandCount> actions_{};
    std::array<Handler, CommandCount> handlers_{};
    std::vector<std::pair<QToolButton*, Command>> buttons_;
    CommandSet deviceCommands_;
    bool busy_ = false;
    int memoLines_ = 0; // lines in the log view
    std::unique_ptr<InputGuard> inputGuard_;

    // The open and save dialogs' filters; a device without a known file type
    // leaves them as they were.
    std::string openFilter_;
    std::string saveFilter_;

    QPlainTextEdit* Memo1;
    QProgressBar* ProgressBar1;
    std::array<QLabel*, 2> StatusPanels{};
    QToolButton* SpeedButton3;
    QToolButton* SpeedButtonCounter;
    QLabel* DeviceName;
    QLabel* File;
    QLabel* DeviceSize;
    QLabel* FreeDisk;
    QLabel* Adapter;
    QLabel* Pins;
    QLabel* GangSize;
    QLabel* Split;
    QLabel* EncMode;
    QLabel* BasePort;
    QLabel* CheckSum;
    QLabel* HWRev;
    QLabel* SWRev;
    QLabel* SerialNo;
    std::array<QLabel*, 4> LabelCaps{};
    std::array<QLabel*, 4> Labels{};
    QLabel* LabelSuccess;
    QLabel* LabelFailuer;
    QLabel* LabelCount;
};

} // namespace velora
