// SPDX-License-Identifier: GPL-3.0-or-later
//
// The program's own start-up and shut-down on the simulated programmer with the
// demo library: the sequence the program runs, with the message loop left out,
// and a device taken through the main window's commands in between.
#include "app/program.h"

#include "buffer/data_buffer.h"
#include "device/device_record.h"
#include "device/select/select_form.h"
#include "shell/log.h"
#include "shell/main_form.h"
#include "shell/program_state.h"
#include "shell/user_dialogs.h"
#include "support/scoped_env.h"
#include "support/temp_dir.h"

#include <QAction>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTreeWidget>

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

namespace velora {
namespace {

// Records the message boxes; every file dialog is cancelled.
class RecordingDialogs final : public UserDialogs {
public:
    MessageAnswer Message(const std::string& text, const std::string&, MessageButtons) override
    {
        messages.push_back(text);
        return MessageAnswer::Ok;
    }
    std::optional<ChosenFile> OpenFile(const FileDialogSpec&) override { return std::nullopt; }
    std::optional<ChosenFile> SaveFile(const FileDialogSpec&) override { return std::nullopt; }
    bool EditProject() override { return false; }

    std::vector<std::string> messages;
};

class ProgramTest : public ::testing::Test {
protected:
    ~ProgramTest() override
    {
        program.reset();
        ResetProgramState();
    }

    template <class T> T* Child(const QObject* parent, const char* name) const
    {
        T* child = parent->findChild<T*>(name);
        EXPECT_NE(child, nullptr) << name;
        return child;
    }
    void Trigger(const char* action) const
    {
        QAction* a = Child<QAction>(&program->MainWindow(), action);
        ASSERT_TRUE(a->isEnabled()) << action;
        a->trigger();
    }
    bool Logged(const std::string& text) const
    {
        for (const std::string& line : Log.Lines)
            if (line.find(text) != std::string::npos)
                return true;
        return false;
    }

    test::TempDir configDir;
    test::TempDir settings;
    test::ScopedEnv xdg{"XDG_CONFIG_HOME", settings.Path().c_str()};
    RecordingDialogs dialogs;
    std::unique_ptr<ProgramRun> program = std::make_unique<ProgramRun>(&dialogs);
};

TEST_F(ProgramTest, StartsProgramsAVerifiedChipAndWritesTheConfigurationAtExit)
{
    ProgramOptions options;
    options.Port = "sim";
    options.Library = VELORA_DEMO_LIBRARY_DIR;
    options.ConfigDirectory = configDir.Path().string();
    ASSERT_TRUE(program->StartUp(options));

    ASSERT_FALSE(Log.Lines.empty());
    EXPECT_EQ(Log.Lines.front().rfind("Port backend sim", 0), 0u) << Log.Lines.front();
    EXPECT_TRUE(dialogs.messages.empty());
    // Every long-lived window is there, the RAM test's attached.
    for (const char* name : {"EditByte1", "EditBit1", "Editvector", "Editlg", "EditLgFile", "RamTest1"})
        Child<QWidget>(&program->MainWindow(), name);
    EXPECT_TRUE(Child<QAction>(&program->MainWindow(), "RAMTest1")->isEnabled());
    EXPECT_TRUE(Child<QAction>(&program->MainWindow(), "ICTest1")->isEnabled());

    Trigger("Select1");
    TSelDev& select = program->SelectWindow();
    ASSERT_TRUE(select.isVisible());
    Child<QComboBox>(&select, "ComboBox1")->lineEdit()->setText("AM27C256");
    auto* devices = Child<QTreeWidget>(&select, "ListViewDev");
    ASSERT_GE(devices->topLevelItemCount(), 1);
    devices->setCurrentItem(devices->topLevelItem(0));
    Child<QPushButton>(&select, "BitBtnOk")->click();
    ASSERT_EQ(Device.DeviceName, "AM27C256");

    Trigger("BlankCheck1");
    EXPECT_TRUE(Logged("Blank check ok!"));
    for (uint32_t a = 0; a < Device.DeviceSize; ++a)
        ASSERT_TRUE(StoreBufferByte(a, static_cast<uint8_t>(a * 7 + (a >> 8))));
    Trigger("Program1");
    EXPECT_TRUE(Logged("Program ok!"));
    Trigger("Verify1");
    EXPECT_TRUE(Logged("Verification ok!!"));
    EXPECT_TRUE(dialogs.messages.empty());

    EXPECT_EQ(program->ShutDown(), 0);
    EXPECT_TRUE(std::filesystem::exists(configDir.Path() / "vlr.cfg"));
}

} // namespace
} // namespace velora
