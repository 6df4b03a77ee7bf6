// SPDX-License-Identifier: GPL-3.0-or-later
//
// A window stand-in for core tests: it mirrors the log as the main window would,
// keeps progress and status texts, answers message boxes from a script and can
// act as the user while events are let through.
#pragma once

#include "core/window_interface.h"
#include "device/encryption_state.h"

#include <deque>
#include <functional>
#include <string>
#include <vector>

namespace velora::test {

class FakeWindow : public WindowInterface {
public:
    FakeWindow() { InstallWindow(this); }
    ~FakeWindow() override { InstallWindow(nullptr); }

    void LogAppended(const std::string& line) override { lines.push_back(line); }
    void LogReplaced(int index, const std::string& line) override { lines.at(static_cast<size_t>(index)) = line; }
    void LogTrimmed(int count) override { lines.erase(lines.begin(), lines.begin() + count); }
    void SetProgress(int percent) override { progress = percent; }
    void SetStatusText(int panel, const std::string& text) override
    {
        if (panel >= 0 && panel < 8)
            status[static_cast<size_t>(panel)] = text;
    }
    void ProcessEvents() override
    {
        ++eventsProcessed;
        if (onProcessEvents)
            onProcessEvents();
    }
    MessageAnswer ShowMessage(const std::string& text, const std::string& caption, MessageButtons buttons) override
    {
        messages.push_back(text);
        (void)caption;
        if (!answers.empty()) {
            MessageAnswer a = answers.front();
            answers.pop_front();
            return a;
        }
        return WindowInterface::ShowMessage(text, caption, buttons);
    }
    void RefreshInfoPanel() override { ++infoRefreshes; }
    void ShowOptionDialog(std::string_view form) override
    {
        if (form == kEncryptionForm) {
            ++encryptionDialogs;
            if (onEncryptionDialog)
                onEncryptionDialog();
            return;
        }
        optionDialogs.emplace_back(form);
        if (onOptionDialog)
            onOptionDialog(optionDialogs.back());
    }
    void ShowCounters(int total, int success, int failure) override
    {
        counters[0] = total;
        counters[1] = success;
        counters[2] = failure;
    }

    std::vector<std::string> lines;
    int progress = 0;
    std::string status[8];
    int eventsProcessed = 0;
    /// Runs inside ProcessEvents: what the user does while events are let through.
    std::function<void()> onProcessEvents;
    int infoRefreshes = 0;
    int counters[3]{};
    std::vector<std::string> messages;
    /// The option forms shown, but the encryption dialog, which is counted apart.
    std::vector<std::string> optionDialogs;
    /// Runs inside ShowOptionDialog: what the user does in the dialog.
    std::function<void(const std::string& form)> onOptionDialog;
    std::deque<MessageAnswer> answers;
    int encryptionDialogs = 0;
    /// Runs while the encryption dialog is open: what the user does in it.
    std::function<void()> onEncryptionDialog;
};

} // namespace velora::test
