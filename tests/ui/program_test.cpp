// SPDX-License-Identifier: GPL-3.0-or-later
//
// The program's own start-up and shut-down on the simulated programmer with the
// demo library: the sequence the program runs, with the message loop left out,
// and a device taken through the main window's commands in between.
#include "app/program.h"

#include "buffer/buffer_state.h"
#include "buffer/data_buffer.h"
#include "buffer/fuse_map.h"
#include "core/log.h"
#include "device/device_record.h"
#include "device/select/select_form.h"
#include "shell/main_form.h"
#include "shell/program_state.h"
#include "shell/user_dialogs.h"
#include "support/scoped_env.h"
#include "support/temp_dir.h"

#include <QAction>
#include <QComboBox>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTreeWidget>

#include <gtest/gtest.h>

#include <algorithm>
#include <deque>
#include <filesystem>
#include <ostream>
#include <string>
#include <vector>

namespace velora {
namespace {

// Records the message boxes; Open answers with the files the test queued, then
// cancels, and every Save is cancelled.
class RecordingDialogs final : public UserDialogs {
public:
    MessageAnswer Message(const std::string& text, const std::string&, MessageButtons) override
    {
        messages.push_back(text);
        return MessageAnswer::Ok;
    }
    std::optional<ChosenFile> OpenFile(const FileDialogSpec&) override
    {
        if (files.empty())
            return std::nullopt;
        ChosenFile f = files.front();
        files.pop_front();
        return f;
    }
    std::optional<ChosenFile> SaveFile(const FileDialogSpec&) override { return std::nullopt; }
    bool EditProject() override { return false; }

    std::vector<std::string> messages;
    std::deque<ChosenFile> files;
};

class ProgramTest : public ::testing::Test {
protected:
    ~ProgramTest() override
    {
        program.reset();
        ResetProgramState();
    }

    // The program started as `velora --port=sim` with the demo library.
    void StartOnSimulator()
    {
        ProgramOptions options;
        options.Port = "sim";
        options.Library = VELORA_DEMO_LIBRARY_DIR;
        options.ConfigDirectory = configDir.Path().string();
        ASSERT_TRUE(program->StartUp(options));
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

// One demo device of each family, taken through the main window on the
// simulator: selected, then programmed, verified and read back.
struct DeviceCase {
    const char* Label;
    const char* Manufacturer;
    const char* Name;
    /// A fuse map loaded through Load from tests/data; empty: a pattern written
    /// into the buffer.
    const char* JedecFile;
};

// The case's name in test listings, not its bytes.
void PrintTo(const DeviceCase& c, std::ostream* os)
{
    *os << c.Name;
}

// clang-format off
constexpr DeviceCase kDeviceCases[] = {
    {"Eprom",            "AMD",     "AM27C256",  ""},
    {"Eprom16",          "AMD",     "AM27C1024", ""},
    {"PldIdByte16V8",    "AMD",     "PALCE16V8", "GAL16V8_reg.jed"},
    {"PldSignature16V8", "LATTICE", "GAL16V8",   "GAL16V8_complex_feedback.jed"},
    {"PldStoredId22V10", "ATMEL",   "ATF22V10B", "GAL22V10_reg.jed"},
    {"Mcu",              "INTEL",   "8751BH",    ""},
};
// clang-format on

class ProgramDeviceTest : public ProgramTest, public ::testing::WithParamInterface<DeviceCase> {
protected:
    // Selects the device through the selection window: the name as filter, then
    // the maker, then the exact row.
    void Select(const DeviceCase& c)
    {
        Trigger("Select1");
        TSelDev& select = program->SelectWindow();
        ASSERT_TRUE(select.isVisible());
        Child<QComboBox>(&select, "ComboBox1")->lineEdit()->setText(c.Name);
        auto* makers = Child<QListWidget>(&select, "ListBoxMfg");
        const QList<QListWidgetItem*> maker = makers->findItems(c.Manufacturer, Qt::MatchExactly);
        ASSERT_EQ(maker.size(), 1) << c.Manufacturer;
        makers->setCurrentItem(maker.front());
        auto* devices = Child<QTreeWidget>(&select, "ListViewDev");
        const QList<QTreeWidgetItem*> row = devices->findItems(c.Name, Qt::MatchExactly, 0);
        ASSERT_EQ(row.size(), 1) << c.Name;
        devices->setCurrentItem(row.front());
        Child<QPushButton>(&select, "BitBtnOk")->click();
        ASSERT_EQ(Device.DeviceName, c.Name);
        ASSERT_EQ(Device.ManufacturerName, c.Manufacturer);
    }

    static std::vector<uint8_t> BufferBytes(uint32_t count)
    {
        std::vector<uint8_t> bytes;
        EXPECT_EQ(ForEachBufferPiece(0, count - 1, [&](uint8_t* p, uint32_t n) {
            bytes.insert(bytes.end(), p, p + n);
            return true;
        }), 1);
        return bytes;
    }

    static std::vector<int> Fuses(uint32_t count)
    {
        std::vector<int> fuses;
        for (uint32_t f = 0; f < count; ++f)
            fuses.push_back(GetBufferBit(f));
        return fuses;
    }

    // Runs one command and expects its success line, and no message box.
    void Run(const char* action, const char* ok)
    {
        Log.Lines.clear();
        Trigger(action);
        EXPECT_TRUE(Logged(ok)) << action << ": " << (Log.Lines.empty() ? "" : Log.Lines.back());
        EXPECT_TRUE(dialogs.messages.empty()) << dialogs.messages.front();
        dialogs.messages.clear();
    }
};

TEST_P(ProgramDeviceTest, ProgramsVerifiesAndReadsBackOnTheSimulator)
{
    const DeviceCase& c = GetParam();
    ASSERT_NO_FATAL_FAILURE(StartOnSimulator());
    ASSERT_FALSE(Log.Lines.empty());
    EXPECT_EQ(Log.Lines.front().rfind("Port backend sim", 0), 0u) << Log.Lines.front();
    EXPECT_TRUE(dialogs.messages.empty());
    ASSERT_NO_FATAL_FAILURE(Select(c));

    if (*c.JedecFile) {
        const std::string jedec = std::string(VELORA_TEST_DATA) + "/jedec-galette/" + c.JedecFile;
        dialogs.files.push_back(ChosenFile{jedec, 1});
        Trigger("Load1");
        ASSERT_TRUE(dialogs.files.empty());
        const std::vector<int> fuses = Fuses(Device.DeviceSize);
        ASSERT_NE(std::count(fuses.begin(), fuses.end(), 0), 0);
        ASSERT_NE(std::count(fuses.begin(), fuses.end(), 1), 0);
        Run("Program1", "Program ok!");
        Run("Verify1", "Verification ok!!");
        ASSERT_EQ(FillBuffer(0, kPageBytes - 1, 0), 1);
        Run("Read1", "Read ok!");
        EXPECT_EQ(Fuses(Device.DeviceSize), fuses);
        // A fuse the chip does not hold fails the verification.
        const uint32_t blown = static_cast<uint32_t>(std::find(fuses.begin(), fuses.end(), 0) - fuses.begin());
        SetBufferBit(blown, 1);
    } else {
        Run("BlankCheck1", "Blank check ok!");
        const uint32_t bytes = Device.DeviceSize * (Device.WordWidth == 16 ? 2 : 1);
        for (uint32_t a = 0; a < bytes; ++a)
            ASSERT_TRUE(StoreBufferByte(a, static_cast<uint8_t>(a * 7 + (a >> 8))));
        const std::vector<uint8_t> written = BufferBytes(bytes);
        Run("Program1", "Program ok!");
        Run("Verify1", "Verification ok!!");
        ASSERT_EQ(FillBuffer(0, bytes - 1, 0xFF), 1);
        Run("Read1", "Read ok!");
        EXPECT_EQ(BufferBytes(bytes), written);
        // A byte the chip does not hold fails the verification.
        ASSERT_TRUE(StoreBufferByte(bytes - 3, static_cast<uint8_t>(~written[bytes - 3])));
    }
    Log.Lines.clear();
    Trigger("Verify1");
    EXPECT_TRUE(Logged("Verification error!"));
    EXPECT_FALSE(Logged("Verification ok!!"));

    EXPECT_EQ(program->ShutDown(), 0);
    EXPECT_TRUE(std::filesystem::exists(configDir.Path() / "vlr.cfg"));
}

INSTANTIATE_TEST_SUITE_P(DemoFamilies, ProgramDeviceTest, ::testing::ValuesIn(kDeviceCases),
                         [](const ::testing::TestParamInfo<DeviceCase>& param) { return param.param.Label; });

TEST_F(ProgramTest, StartUpShowsEveryLongLivedWindow)
{
    ASSERT_NO_FATAL_FAILURE(StartOnSimulator());
    EXPECT_TRUE(dialogs.messages.empty());
    // Every long-lived window is there, the RAM test's attached.
    for (const char* name : {"EditByte1", "EditBit1", "Editvector", "Editlg", "EditLgFile", "RamTest1"})
        Child<QWidget>(&program->MainWindow(), name);
    EXPECT_TRUE(Child<QAction>(&program->MainWindow(), "RAMTest1")->isEnabled());
    EXPECT_TRUE(Child<QAction>(&program->MainWindow(), "ICTest1")->isEnabled());
}

} // namespace
} // namespace velora
