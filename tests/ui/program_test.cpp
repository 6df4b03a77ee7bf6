// SPDX-License-Identifier: GPL-3.0-or-later
//
// The program's own start-up and shut-down on the simulated programmer with the
// demo library: the sequence the program runs, with the message loop left out,
// and a device taken through the main window's commands in between.
#include "app/program.h"

#include "algorithms/memory/mux_eeprom.h"
#include "algorithms/memory/page_eeprom.h"
#include "buffer/buffer_state.h"
#include "buffer/data_buffer.h"
#include "buffer/fuse_map.h"
#include "chiptest/get_string_form.h"
#include "core/config_options.h"
#include "core/log.h"
#include "device/device_record.h"
#include "device/encryption_state.h"
#include "device/library.h"
#include "device/select/select_form.h"
#include "dialogs/block_protect_form.h"
#include "dialogs/boot_lockout_option.h"
#include "dialogs/encrypt_form.h"
#include "dialogs/fill_copy_form.h"
#include "dialogs/optxx8c64_form.h"
#include "dialogs/protect_form.h"
#include "platform/files.h"
#include "platform/port_io.h"
#include "shell/config_file.h"
#include "shell/config_form.h"
#include "shell/file_commands.h"
#include "shell/main_form.h"
#include "shell/operation_driver.h"
#include "shell/program_state.h"
#include "shell/project_form.h"
#include "shell/user_dialogs.h"
#include "sim/mcu/mcu_chip.h"
#include "sim/mcu/pic_chip.h"
#include "sim/memory/flash_page_chips.h"
#include "sim/memory/eprom_chip.h"
#include "sim/sim_module.h"
#include "support/demo_devices.h"
#include "support/directory_sync_fault.h"
#include "support/failing_read_storage.h"
#include "support/full_disk_storage.h"
#include "support/scoped_env.h"
#include "support/temp_dir.h"
#include "support/temp_library.h"
#include "support/text_fit.h"
#include "support/press_letter.h"
#include "support/when_modal.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QListWidget>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalSpy>
#include <QStackedWidget>
#include <QTabBar>
#include <QTabWidget>
#include <QTest>
#include <QTextBlock>
#include <QTextDocument>
#include <QTimer>
#include <QToolButton>
#include <QTreeWidget>
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <csignal>
#include <cstring>
#include <deque>
#include <filesystem>
#include <fstream>
#include <functional>
#include <limits>
#include <map>
#include <optional>
#include <ostream>
#include <set>
#include <string>
#include <utility>
#include <vector>

namespace velora {
namespace {

// Records the message boxes; Open and Save answer with the files the test
// queued for each, then cancel.
class RecordingDialogs final : public UserDialogs {
public:
    MessageAnswer Message(const std::string& text, const std::string&, MessageButtons) override
    {
        messages.push_back(text);
        if (onMessage)
            onMessage();
        return MessageAnswer::Ok;
    }
    std::optional<ChosenFile> OpenFile(const FileDialogSpec&) override { return Next(files); }
    std::optional<ChosenFile> SaveFile(const FileDialogSpec&) override { return Next(saves); }
    bool EditProject() override { return false; }

    std::vector<std::string> messages;
    std::deque<ChosenFile> files;
    std::deque<ChosenFile> saves;
    /// Called as each box is shown, once it is recorded.
    std::function<void()> onMessage;

private:
    static std::optional<ChosenFile> Next(std::deque<ChosenFile>& queued)
    {
        if (queued.empty())
            return std::nullopt;
        ChosenFile f = queued.front();
        queued.pop_front();
        return f;
    }
};

class ProgramTest : public ::testing::Test {
protected:
    ~ProgramTest() override
    {
        program.reset();
        ResetProgramState();
    }

    // The program started as `velora --port=sim` with the demo library, and
    // `--sim-socket` and `--sim-speed=real` when given.
    void StartOnSimulator(const std::string& socket = "", bool realSpeed = false)
    {
        ProgramOptions options;
        options.Port = "sim";
        options.Library = VELORA_DEMO_LIBRARY_DIR;
        options.ConfigDirectory = configDir.Path().string();
        options.SimSocket = socket;
        options.SimRealSpeed = realSpeed;
        ASSERT_TRUE(program->StartUp(options));
    }

    static void WhenModal(std::function<void(QDialog*)> act) { test::WhenModal<QDialog>(std::move(act)); }

    template <class T>
    T* Child(const QObject* parent, const char* name) const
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

    // A fresh start of the program, with the device selected.
    void RestartWith(const char* manufacturer, const char* name)
    {
        program = std::make_unique<ProgramRun>(&dialogs);
        ASSERT_NO_FATAL_FAILURE(StartOnSimulator());
        ASSERT_NO_FATAL_FAILURE(Select(manufacturer, name));
    }

    // Selects the device through the selection window: the name as filter, then
    // the maker, then the exact row.
    void Select(const char* manufacturer, const char* name)
    {
        Trigger("Select1");
        TSelDev& select = program->SelectWindow();
        ASSERT_TRUE(select.isVisible());
        Child<QComboBox>(&select, "ComboBox1")->lineEdit()->setText(name);
        auto* makers = Child<QListWidget>(&select, "ListBoxMfg");
        const QList<QListWidgetItem*> maker = makers->findItems(manufacturer, Qt::MatchExactly);
        ASSERT_EQ(maker.size(), 1) << manufacturer;
        makers->setCurrentItem(maker.front());
        auto* devices = Child<QTreeWidget>(&select, "ListViewDev");
        const QList<QTreeWidgetItem*> row = devices->findItems(name, Qt::MatchExactly, 0);
        ASSERT_EQ(row.size(), 1) << name;
        devices->setCurrentItem(row.front());
        Child<QPushButton>(&select, "BitBtnOk")->click();
        ASSERT_EQ(Device.DeviceName, name);
        ASSERT_EQ(Device.ManufacturerName, manufacturer);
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
    /// The bits of a 16-bit word the device holds (the pattern is cut to them).
    uint16_t WordMask = 0xFFFF;
    /// For a device that holds only the locations its library list names: one of
    /// them, and the read-back is compared by the device's checksum, which sums
    /// exactly those locations; 0 compares every byte.
    uint32_t ListedAddress = 0;
    /// The first byte the device holds: a part with memory windows reads back
    /// only from there (its last window runs to the end of its range).
    uint32_t First = 0;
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
    {"PldCounter16V8",   "GENERIC-ALGORITHM", "CYCLE PLD 16V8", "GAL16V8_reg.jed"},
    {"EpldList251",      "GENERIC-ALGORITHM", "EPLD 251",  "", 0xFFFF, 0x100},
    {"Mcu",              "INTEL",   "8751BH",    ""},
    {"SerialEeprom",     "MICROCHIP", "24C16",   ""},
    {"Flash",            "INTEL",   "28F010",    ""},
    {"Pic",              "MICROCHIP", "PIC16C71", "", 0x3FFF},
    {"Pic16Core",        "MICROCHIP", "PIC17C42", "", 0xFFFF},
    {"BootstrapMcu",     "MOTOROLA",  "BOOT-EP",  "", 0xFFFF, 0, 0xF000},
    {"McuFlash",         "ATMEL",   "AT89C51",   ""},
    {"PageEeprom",       "ATMEL",   "AT28C256",  ""},
    {"SerialProm",       "XILINX",  "XC1765",    ""},
    {"BipolarPal",       "TEXAS-INSTRUMENTS", "TIBPAL22V10", "GAL22V10_reg.jed"},
    {"RowCpld",          "OTHER",   "CPLD261-44", "GAL22V10_reg.jed"},
    {"McuOtpHv",         "GENERIC-ALGORITHM", "4K OTP MCU, HV entry 162", ""},
    {"FlashPage",        "ATMEL",   "AT29C010A", ""},
    {"McuClocked",       "GENERIC-ALGORITHM", "256-byte clock-engine MCU", ""},
    {"McuPinMapped",     "GENERIC-ALGORITHM", "1K pin-mapped MCU", ""},
    {"UvEpld",           "ALTERA",  "UVEPLD257",  "GAL22V10_reg.jed"},
    {"SiliconIdEpld",    "ALTERA",  "EEEPLD4",    "GAL22V10_reg.jed"},
    {"McuWord",          "INTEL",   "87C196KB",   "", 0xFFFF, 0, 0x2080},
};
// clang-format on

class ProgramDeviceTest : public ProgramTest, public ::testing::WithParamInterface<DeviceCase> {
protected:
    static std::vector<uint8_t> BufferBytes(uint32_t count)
    {
        std::vector<uint8_t> bytes;
        EXPECT_EQ(ForEachBufferPiece(0, count - 1,
                                     [&](uint8_t* p, uint32_t n) {
                                         bytes.insert(bytes.end(), p, p + n);
                                         return true;
                                     }),
                  1);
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
    ASSERT_NO_FATAL_FAILURE(Select(c.Manufacturer, c.Name));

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
        for (uint32_t a = 0; a < bytes; ++a) {
            const uint8_t mask = Device.WordWidth == 16 ? static_cast<uint8_t>(c.WordMask >> (a % 2 * 8)) : 0xFF;
            ASSERT_TRUE(StoreBufferByte(a, static_cast<uint8_t>(a * 7 + (a >> 8)) & mask));
        }
        const std::vector<uint8_t> written = BufferBytes(bytes);
        const uint32_t sum = c.ListedAddress != 0 ? BufferChecksum(0, bytes - 1) : 0;
        Run("Program1", "Program ok!");
        Run("Verify1", "Verification ok!!");
        ASSERT_EQ(FillBuffer(0, bytes - 1, 0xFF), 1);
        Run("Read1", "Read ok!");
        if (c.ListedAddress != 0) {
            EXPECT_EQ(BufferChecksum(0, bytes - 1), sum);
        } else {
            const std::vector<uint8_t> read = BufferBytes(bytes);
            EXPECT_TRUE(std::equal(read.begin() + c.First, read.end(), written.begin() + c.First));
        }
        // A byte the chip does not hold fails the verification.
        const uint32_t changed = c.ListedAddress != 0 ? c.ListedAddress : bytes - 3;
        ASSERT_TRUE(StoreBufferByte(changed, static_cast<uint8_t>(~written[changed])));
    }
    Log.Lines.clear();
    Trigger("Verify1");
    EXPECT_TRUE(Logged("Verification error!"));
    EXPECT_FALSE(Logged("Verification ok!!"));

    EXPECT_EQ(program->ShutDown(), 0);
    EXPECT_TRUE(std::filesystem::exists(configDir.Path() / "vlr.cfg"));
}

TEST_F(ProgramDeviceTest, OptionOfAPageEepromLocksABootBlockThroughTheDialog)
{
    ASSERT_NO_FATAL_FAILURE(StartOnSimulator());
    ASSERT_NO_FATAL_FAILURE(Select("ATMEL", "AT28C010"));
    QWidget& main = program->MainWindow();
    int shown = 0;
    auto* timer = new QTimer(&main);
    QObject::connect(timer, &QTimer::timeout, [&, timer] {
        auto* dialog = qobject_cast<TOptProtect*>(QApplication::activeModalWidget());
        if (!dialog)
            return;
        timer->stop();
        ++shown;
        EXPECT_EQ(dialog->windowTitle(), "Data Protection Mode");
        EXPECT_GE(dialog->width(), 232); // the designed size, grown to fit its captions
        EXPECT_GE(dialog->height(), 205);
        Child<QPushButton>(dialog, "Button2")->click();
        Child<QRadioButton>(dialog, "RadioGroup1Item0")->setChecked(true);
        Child<QPushButton>(dialog, "BitBtnOk")->click();
    });
    timer->start(0);
    Log.Lines.clear();
    Trigger("Option1");
    EXPECT_EQ(shown, 1);
    EXPECT_TRUE(Logged("Lower(First) Boot Block: Lockout Activated."));
    EXPECT_TRUE(Logged(" Upper(Last) Boot Block: Lockout Deactivated."));
    EXPECT_EQ(PageEeprom.DataProtectionMode, DataProtectionDisable);
    EXPECT_TRUE(dialogs.messages.empty());
}

TEST_F(ProgramDeviceTest, OptionOfAMultiplexedBusEepromWritesItsProtectMaskThroughTheDialog)
{
    ASSERT_NO_FATAL_FAILURE(StartOnSimulator());
    ASSERT_NO_FATAL_FAILURE(Select("XICOR", "X68C64"));
    QWidget& main = program->MainWindow();
    int shown = 0;
    auto* timer = new QTimer(&main);
    QObject::connect(timer, &QTimer::timeout, [&, timer] {
        auto* dialog = qobject_cast<TOptXx8C64*>(QApplication::activeModalWidget());
        if (!dialog)
            return;
        timer->stop();
        ++shown;
        EXPECT_EQ(dialog->windowTitle(), "Data Protect");
        Child<QPushButton>(dialog, "ButtonSetAll")->click();
        Child<QPushButton>(dialog, "ButtonWrote")->click();
        Child<QPushButton>(dialog, "BitBtn1")->click();
    });
    timer->start(0);
    Log.Lines.clear();
    Trigger("Option1");
    EXPECT_EQ(shown, 1);
    EXPECT_TRUE(Logged("Block (Un)protect mask FFh sent to the device; it cannot be read back."));
    EXPECT_EQ(Xx8C64ProtectMask(), 0xFF);
    EXPECT_TRUE(dialogs.messages.empty());
}

TEST_F(ProgramDeviceTest, OptionOfASerialEepromProgramsItsStatusRegisterThroughTheDialog)
{
    ASSERT_NO_FATAL_FAILURE(StartOnSimulator());
    ASSERT_NO_FATAL_FAILURE(Select("MICROCHIP", "25C640"));
    QWidget& main = program->MainWindow();
    int shown = 0;
    auto* timer = new QTimer(&main);
    QObject::connect(timer, &QTimer::timeout, [&, timer] {
        auto* dialog = qobject_cast<BlockProtectForm*>(QApplication::activeModalWidget());
        if (!dialog)
            return;
        timer->stop();
        ++shown;
        EXPECT_EQ(dialog->objectName(), "Opt25xxx");
        EXPECT_EQ(dialog->windowTitle(), "Block Protect");
        Child<QRadioButton>(dialog, "RadioGroup1Item3")->setChecked(true);
        Child<QComboBox>(dialog, "ComboBoxWpen")->setCurrentIndex(1);
        Child<QPushButton>(dialog, "Button2")->click();
        Child<QPushButton>(dialog, "Button1")->click();
        Child<QPushButton>(dialog, "BitBtn1")->click();
    });
    timer->start(0);
    Log.Lines.clear();
    Trigger("Option1");
    EXPECT_EQ(shown, 1);
    EXPECT_TRUE(Logged("Program ok!"));
    EXPECT_TRUE(Logged(" Status Register : 8c"));
    EXPECT_TRUE(Logged("Read ok!"));
    EXPECT_TRUE(dialogs.messages.empty());
}

INSTANTIATE_TEST_SUITE_P(DemoFamilies, ProgramDeviceTest, ::testing::ValuesIn(kDeviceCases),
                         [](const ::testing::TestParamInfo<DeviceCase>& param) { return param.param.Label; });

TEST_F(ProgramTest, ALibraryDirectoryWithoutTheLibraryIsReportedAtStartUpAndByEveryCommandThatReadsIt)
{
    test::TempDir empty;
    ProgramOptions options;
    options.Port = "sim";
    options.Library = empty.Path().string();
    options.ConfigDirectory = configDir.Path().string();
    ASSERT_TRUE(program->StartUp(options));
    const std::string reason = (empty.Path() / "vlr.dat").string() + ": " + std::strerror(ENOENT);
    // Start-up says it once, naming the file and what to do (the menu, the
    // command, the page and the field as the windows show them); the device
    // lists it then reads do not repeat it.
    const std::vector<std::string> lines(Log.Lines.begin(), Log.Lines.end());
    const auto first = std::find(lines.begin(), lines.end(), "Unable to open Device library.");
    ASSERT_NE(first, lines.end());
    ASSERT_NE(first + 1, lines.end());
    const TForm1& form = program->MainWindow();
    const QAction* option = Child<QAction>(&form, "ConfigOption1");
    QString menu;
    for (QObject* shown_in : option->associatedObjects())
        if (const auto* m = qobject_cast<QMenu*>(shown_in))
            menu = m->title();
    const auto* config = Child<TCfgOpt>(&form, "CfgOpt");
    auto* edit = Child<QLineEdit>(config, "EditLibraryPath");
    const auto* pages = Child<QTabWidget>(config, "PageControl1");
    QString page;
    for (int i = 0; i < pages->count(); ++i)
        if (pages->widget(i)->isAncestorOf(edit))
            page = pages->tabText(i);
    QString field;
    for (const QLabel* label : config->findChildren<QLabel*>())
        if (label->buddy() == edit)
            field = label->text();
    ASSERT_FALSE(menu.isEmpty() || page.isEmpty() || field.isEmpty());
    const QString way = test::Shown(menu) + " > " + test::Shown(option->text()) + ", " + test::Shown(page) + " tab, " +
                        test::Shown(field);
    EXPECT_EQ(first[1],
              " " + reason + "; set its directory in " + way.toStdString() + ", or start with --library=DIR.");
    EXPECT_EQ(std::count_if(lines.begin(), lines.end(),
                            [&](const std::string& line) { return line.find(reason) != std::string::npos; }),
              1);

    for (const char* command : {"Select1", "Program1"}) {
        Log.Lines.clear();
        Trigger(command);
        EXPECT_TRUE(Logged("Can not open Library File " + reason + ".")) << command;
    }
    // The box names the file and the reason too.
    EXPECT_EQ(dialogs.messages, std::vector<std::string>{"Can not open Library File!\n" + reason});
}

// A library of the right size whose bytes are all 0 opens, but lists no device
// and holds no image: start-up refuses it with one line that names it, where it
// once left empty lists and a "Not Ready!" for every operation unexplained.
TEST_F(ProgramTest, ALibraryOfZerosIsRefusedAtStartUpNamingItsFile)
{
    test::TempDir zeros;
    const std::filesystem::path file = zeros.Path() / LibraryFileName;
    test::WriteFileBytes(file.string(), {});
    std::filesystem::resize_file(
        file, std::filesystem::file_size(std::filesystem::path(VELORA_DEMO_LIBRARY_DIR) / LibraryFileName));
    ProgramOptions options;
    options.Port = "sim";
    options.Library = zeros.Path().string();
    options.ConfigDirectory = configDir.Path().string();
    ASSERT_TRUE(program->StartUp(options));
    const std::string refusal =
        "Device library damaged: " + file.string() + " holds no device in any device list; the library is refused.";
    EXPECT_EQ(std::count(Log.Lines.begin(), Log.Lines.end(), refusal), 1);

    Trigger("Select1");
    EXPECT_EQ(dialogs.messages, std::vector<std::string>{"Can not open Library File!\n" + file.string()});
}

// A user who started without the library types its directory as Config
// option's Library Path and closes the window: F7 lists the library's devices.
// Another directory typed while Select is open lists its devices at once, with
// the filter as it stands.
TEST_F(ProgramTest, ALibraryPathSetInConfigOptionIsReadAtOnce)
{
    test::TempDir empty;
    test::TempDir demo;
    std::filesystem::copy_file(std::filesystem::path(VELORA_DEMO_LIBRARY_DIR) / LibraryFileName,
                               demo.Path() / LibraryFileName);
    test::TempLibrary other;
    mklib::LibraryWriter writer;
    std::string fault;
    ASSERT_TRUE(writer.AddDevice(test::MakeDeviceRow(KindEprom, "ZILOG", "ZX2716"), &fault)) << fault;
    ASSERT_TRUE(writer.AddImage(SectionLibraryProbe, "eprom8", &fault)) << fault;
    other.Install(writer);

    ProgramOptions options;
    options.Port = "sim";
    options.Library = empty.Path().string();
    options.ConfigDirectory = configDir.Path().string();
    ASSERT_TRUE(program->StartUp(options));
    TForm1& form = program->MainWindow();
    TSelDev& select = program->SelectWindow();
    // The window the user turns to (with no window manager to do it): it takes
    // the keys once the platform has made it active, some events later.
    const auto active = [](QWidget* window) {
        window->activateWindow();
        return test::Eventually([window] { return window->isActiveWindow(); });
    };
    form.show();
    ASSERT_TRUE(active(&form));

    const auto setLibraryPath = [&](const std::filesystem::path& dir) {
        Trigger("ConfigOption1");
        auto* config = Child<TCfgOpt>(&form, "CfgOpt");
        ASSERT_TRUE(active(config));
        ASSERT_EQ(Child<QTabWidget>(config, "PageControl1")->tabText(0), "Option");
        auto* edit = Child<QLineEdit>(config, "EditLibraryPath");
        QTest::mouseClick(edit, Qt::LeftButton);
        QTest::keyClick(edit, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClicks(edit, QString::fromStdString(dir.string()));
        QTest::mouseClick(Child<QPushButton>(config, "bitbtnClose"), Qt::LeftButton);
        EXPECT_FALSE(config->isVisible());
        EXPECT_EQ(Config.LibraryPath, dir.string());
    };
    const auto memo = [&] { return Child<QPlainTextEdit>(&select, "MemoInfo")->toPlainText().toStdString(); };
    auto* devices = Child<QTreeWidget>(&select, "ListViewDev");

    ASSERT_NO_FATAL_FAILURE(setLibraryPath(demo.Path()));
    ASSERT_TRUE(active(&form));
    QTest::keyClick(&form, Qt::Key_F7);
    ASSERT_TRUE(active(&select));
    EXPECT_TRUE(dialogs.messages.empty());
    EXPECT_GT(devices->topLevelItemCount(), 0);
    EXPECT_EQ(memo().rfind("Total Selected Device: 0,", 0), std::string::npos) << memo();
    QTest::keyClicks(QApplication::focusWidget(), "AM27C256");
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    EXPECT_FALSE(select.isVisible());
    EXPECT_EQ(Device.DeviceName, "AM27C256");

    ASSERT_TRUE(active(&form));
    QTest::keyClick(&form, Qt::Key_F7);
    ASSERT_TRUE(active(&select));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(QApplication::focusWidget(), "ZX");
    EXPECT_EQ(devices->topLevelItemCount(), 0);
    ASSERT_NO_FATAL_FAILURE(setLibraryPath(other.Directory()));
    ASSERT_TRUE(select.isVisible());
    ASSERT_EQ(devices->topLevelItemCount(), 1);
    EXPECT_EQ(devices->topLevelItem(0)->text(0), "ZX2716");
    EXPECT_EQ(memo().rfind("Manufacturer:ZILOG, Device Name:ZX2716\n", 0), 0u) << memo();
    ASSERT_TRUE(active(&select));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    EXPECT_EQ(Device.DeviceName, "ZX2716");
    EXPECT_TRUE(dialogs.messages.empty());
}

// The data file of the last run is loaded again at start-up: one that is gone
// is named in the box as in the log.
TEST_F(ProgramTest, ADataFileOfTheLastRunThatIsGoneIsNamedAtStartUp)
{
    ASSERT_NO_FATAL_FAILURE(StartOnSimulator());
    const std::string gone = configDir.File("gone.bin");
    Config.LoadFileName = gone;
    Config.LoadFileFormat = FormatBinary;
    ASSERT_EQ(program->ShutDown(), 0);
    program = std::make_unique<ProgramRun>(&dialogs);
    ASSERT_NO_FATAL_FAILURE(StartOnSimulator());
    const std::string named = gone + ": " + std::strerror(ENOENT);
    EXPECT_TRUE(Logged(" " + named));
    EXPECT_EQ(dialogs.messages, std::vector<std::string>{"Can't open file!\n" + named});
    // The buffer holds no file, and the panel names none.
    EXPECT_EQ(Child<QLabel>(&program->MainWindow(), "File")->text(), "");
}

// The data file kept at exit is the one whose content the buffer holds: after a
// load that took nothing (an empty file) the next start loads the file loaded
// before it. A file that gives nothing at start-up (cut to nothing since) leaves
// the buffer as the start made it, and the panel names no file.
TEST_F(ProgramTest, TheDataFileKeptAtExitIsTheOneTheBufferHolds)
{
    ASSERT_NO_FATAL_FAILURE(StartOnSimulator());
    const std::string good = configDir.File("good.bin");
    const std::string empty = configDir.File("empty.bin");
    std::ofstream(good, std::ios::binary) << "\x11\x22\x33";
    std::ofstream(empty, std::ios::binary).flush();
    const auto named = [&] { return Child<QLabel>(&program->MainWindow(), "File")->text().toStdString(); };
    dialogs.files.push_back(ChosenFile{good, 1});
    dialogs.files.push_back(ChosenFile{empty, 1});
    Trigger("Load1");
    Trigger("Load1");
    ASSERT_TRUE(Logged(" The file is empty: nothing loaded."));
    EXPECT_EQ(named(), good);
    ASSERT_EQ(program->ShutDown(), 0);

    program = std::make_unique<ProgramRun>(&dialogs);
    ASSERT_NO_FATAL_FAILURE(StartOnSimulator());
    EXPECT_EQ(named(), good);
    EXPECT_EQ(std::vector<uint8_t>(Buffer.BufferWindow, Buffer.BufferWindow + 4),
              (std::vector<uint8_t>{0x11, 0x22, 0x33, static_cast<uint8_t>(Config.Fill)}));
    ASSERT_EQ(program->ShutDown(), 0);

    std::filesystem::resize_file(good, 0);
    ClearLog();
    program = std::make_unique<ProgramRun>(&dialogs);
    ASSERT_NO_FATAL_FAILURE(StartOnSimulator());
    EXPECT_TRUE(Logged(" The file is empty: nothing loaded."));
    EXPECT_EQ(named(), "");
    EXPECT_EQ(Config.LoadFileName, "");
}

// A configuration refused at start-up (cut short by a disk that filled under
// another program, a value out of its range, a device the library given does not
// hold) leaves the built-in device in place of the configured one. The part in
// the socket is still the configured one, and the built-in device's Program
// would put its own levels on its pins: the refusal's line says which device is
// now selected in place of which, and a box says it before anything is pressed.
struct RefusedStartCase {
    friend void PrintTo(const RefusedStartCase& c, std::ostream* os) { *os << c.Label; }

    const char* Label;
    void (*Damage)(const std::filesystem::path& file);
    bool OtherLibrary; // started with a library that holds another device only
    // The box: the refusal's lines as the log holds them.
    std::string (*Box)(const std::string& file, const std::string& library);
};

class RefusedStartTest : public ProgramTest, public ::testing::WithParamInterface<RefusedStartCase> {};

TEST_P(RefusedStartTest, SaysThatTheBuiltInDeviceIsSelectedInPlaceOfTheConfiguredOne)
{
    const RefusedStartCase& c = GetParam();
    ASSERT_NO_FATAL_FAILURE(StartOnSimulator());
    ASSERT_NO_FATAL_FAILURE(Select("AMD", "AM27C256"));
    ASSERT_EQ(program->ShutDown(), 0);
    const std::filesystem::path file = ConfigFilePath();
    c.Damage(file);

    test::TempLibrary other;
    other.InstallDevices({test::MakeDeviceRow(KindEprom, "INTEL", "2764")});
    program = std::make_unique<ProgramRun>(&dialogs);
    dialogs.messages.clear();
    ProgramOptions options;
    options.Port = "sim";
    options.Library = c.OtherLibrary ? other.Directory().string() : VELORA_DEMO_LIBRARY_DIR;
    options.ConfigDirectory = configDir.Path().string();
    ASSERT_TRUE(program->StartUp(options));

    const std::string box = c.Box(file.string(), (std::filesystem::absolute(options.Library) / "vlr.dat").string());
    EXPECT_EQ(dialogs.messages, std::vector<std::string>{box});
    // The log holds the box's lines one after the other, the file's indented.
    const size_t cut = box.find('\n');
    const std::vector<std::string> boxLines =
        cut == std::string::npos ? std::vector<std::string>{box}
                                 : std::vector<std::string>{box.substr(0, cut), " " + box.substr(cut + 1)};
    const std::vector<std::string> lines(Log.Lines.begin(), Log.Lines.end());
    EXPECT_NE(std::search(lines.begin(), lines.end(), boxLines.begin(), boxLines.end()), lines.end())
        << "not in the log: " << box;
    EXPECT_EQ(Device.DeviceName, "Am27128");
    EXPECT_EQ(Child<QLabel>(&program->MainWindow(), "DeviceName")->text().toStdString(), "AMD Am27128");
}

constexpr char kInPlace[] = "; the built-in device AMD Am27128 is selected in place of ";

const RefusedStartCase kRefusedStartCases[] = {
    {"Cut", [](const std::filesystem::path& file) { std::filesystem::resize_file(file, 812); }, false,
     [](const std::string& file, const std::string&) {
         return "Disk read failure.\n" + file + ": cut at byte 812 of 1791" + kInPlace + "AMD AM27C256.";
     }},
    {"SplitOutOfRange",
     [](const std::filesystem::path& file) {
         std::vector<uint8_t> bytes = test::ReadFileBytes(file.string());
         bytes[RecordSplit] = 7;
         test::WriteFileBytes(file.string(), bytes);
     },
     false,
     [](const std::string& file, const std::string&) {
         return "Illegal configuration file.\n" + file + ": the Split field (byte 30) holds 7, outside 0 to 6" +
                kInPlace + "AMD AM27C256.";
     }},
    {"DeviceNotInTheLibrary", [](const std::filesystem::path&) {}, true,
     [](const std::string& file, const std::string& library) {
         return "Device entry refused: AMD AM27C256 of " + file + " is not in the device library " + library +
                kInPlace + "it.";
     }},
};

INSTANTIATE_TEST_SUITE_P(Configurations, RefusedStartTest, ::testing::ValuesIn(kRefusedStartCases),
                         [](const ::testing::TestParamInfo<RefusedStartCase>& param) { return param.param.Label; });

// The configuration written at exit into a directory that cannot be synced is
// in place, and the exit says why it may not be on the disk yet.
TEST_F(ProgramTest, AnExitSaveWhoseDirectoryCannotBeSyncedKeepsTheFileAndSaysWhy)
{
    ASSERT_NO_FATAL_FAILURE(StartOnSimulator());
    const test::DirectorySyncFault fault(EIO);
    std::string reason;
    EXPECT_EQ(program->ShutDown(&reason), 0);
    EXPECT_EQ(ProgramRun::ExitSaveNote(0, reason), ConfigFilePath().string() +
                                                      " written, but it may not be on the disk yet: " +
                                                      std::strerror(EIO));
    EXPECT_EQ(std::filesystem::file_size(ConfigFilePath()), 1791u);
}

// The buffer commands of a 512 KB device from a fresh start, with a temporary
// directory that has no room left: each grows the buffer from its first page.
class FullTemporaryDirectoryTest : public ProgramTest {
protected:
    static constexpr uint32_t kBytes = 0x80000;

    struct Command {
        const char* Action;
        /// What the swap store's file lacks when the buffer outgrows the memory.
        const char* Needed;
    };
    static constexpr Command kCommands[] = {{"Read1", "40100h"}, {"Load1", "80100h"}, {"Save1", "80100h"}};

    static uint8_t Pattern(uint32_t a) { return static_cast<uint8_t>(a * 7 + (a >> 8)); }
    static uint32_t PatternSum()
    {
        uint32_t sum = 0;
        for (uint32_t a = 0; a < kBytes; ++a)
            sum += Pattern(a);
        return sum;
    }

    // A fresh start with the device selected, the chip holding the pattern, a
    // file of the pattern queued for Load and one to save to queued for Save;
    // from then on the temporary directory has no room left, and the swap
    // store keeps up to `memory` bytes in memory (0: the program's own store,
    // as much as it keeps).
    void StartWithAFullTemporaryDirectory(uint64_t memory)
    {
        program = std::make_unique<ProgramRun>(&dialogs);
        ASSERT_NO_FATAL_FAILURE(StartOnSimulator());
        ASSERT_NO_FATAL_FAILURE(Select("SGS-THOMSON", "M27C4001"));
        auto* chip = dynamic_cast<sim::EpromChip*>(program->SimulatedModule()->Socket().Chip());
        ASSERT_NE(chip, nullptr);
        for (uint32_t a = 0; a < kBytes; ++a)
            chip->SetCell(a, Pattern(a));
        dialogs.files = {ChosenFile{loaded, 1}};
        dialogs.saves = {ChosenFile{saved, 1}};
        std::filesystem::remove(saved);

        ASSERT_EQ(Buffer.PageCount, 1);
        ASSERT_EQ(SwapToPage(0, 0), 1);
        std::unique_ptr<SwapStorage> store = std::move(Buffer.SwapFile);
        if (memory != 0) {
            std::string error;
            store = CreateSwapFile(error, memory);
            ASSERT_TRUE(store) << error;
            ASSERT_TRUE(store->WriteAt(Buffer.BufferWindow, kWindowMoveBytes, 0));
        }
        Buffer.SwapFile =
            std::make_unique<test::FullDiskStorage>(std::move(store), test::FullDiskStorage::Memory::Kept);
        Log.Lines.clear();
        dialogs.messages.clear();
    }

    test::TempDir temp;
    test::ScopedEnv tmpdir{"TMPDIR", temp.Path().c_str()};
    const std::string loaded = configDir.File("image.bin");
    const std::string saved = configDir.File("saved.bin");
};

// The swap store keeps the buffer in memory, so a full temporary directory
// stops none of them: the read gives the chip's bytes, the load the file's and
// the save writes the whole range.
TEST_F(FullTemporaryDirectoryTest, StopsNoCommandWhileTheBufferFitsInMemory)
{
    std::vector<uint8_t> image(kBytes);
    for (uint32_t a = 0; a < kBytes; ++a)
        image[a] = Pattern(a);
    test::WriteFileBytes(loaded, image);
    const std::string sum = FormatText("%04Xh", PatternSum() & 0xFFFF);
    for (const Command& c : kCommands) {
        SCOPED_TRACE(c.Action);
        ASSERT_NO_FATAL_FAILURE(StartWithAFullTemporaryDirectory(0));
        Trigger(c.Action);
        EXPECT_TRUE(dialogs.messages.empty()) << dialogs.messages.front();
        if (std::string(c.Action) == "Read1") {
            EXPECT_TRUE(Logged("Read ok!"));
            EXPECT_TRUE(Logged("-Checksum : " + sum));
        } else if (std::string(c.Action) == "Load1") {
            EXPECT_TRUE(Logged("File load success! (Checksum:" + sum + ")"));
        } else {
            EXPECT_TRUE(Logged("File save success!"));
            EXPECT_EQ(test::ReadFileBytes(saved), std::vector<uint8_t>(kBytes, 0xFF));
        }
        EXPECT_FALSE(Logged("disk space"));
    }
}

// A buffer that outgrows the store's memory needs the disk: each command fails
// and says so in the log, with the swap file's directory and what it lacks, and
// the save names the file it did not write.
TEST_F(FullTemporaryDirectoryTest, ABufferThatOutgrowsTheMemoryFailsEachCommandAndSaysWhere)
{
    test::WriteFileBytes(loaded, std::vector<uint8_t>(kBytes, 0x5A));
    for (const Command& c : kCommands) {
        SCOPED_TRACE(c.Action);
        ASSERT_NO_FATAL_FAILURE(StartWithAFullTemporaryDirectory(0x40000));
        Trigger(c.Action);
        EXPECT_EQ(dialogs.messages, std::vector<std::string>{"Not enough disk space!"});
        const std::vector<std::string> lines(Log.Lines.begin(), Log.Lines.end());
        const auto full = std::find(lines.begin(), lines.end(), "Not enough disk space!");
        ASSERT_NE(full, lines.end());
        ASSERT_NE(full + 1, lines.end());
        EXPECT_EQ(full[1], " Swap file in " + temp.Path().string() + ": " + c.Needed + " bytes needed, 0h free");
        EXPECT_FALSE(Logged("ok!") || Logged("success!"));
        if (std::string(c.Action) == "Read1") {
            EXPECT_TRUE(Logged("Read error!"));
        } else if (std::string(c.Action) == "Save1") {
            EXPECT_EQ(lines.back(), " " + saved + ": not written");
            EXPECT_FALSE(std::filesystem::exists(saved));
        }
    }
}

// Every demo device past one page of the buffer that the gang adapter serves,
// verified in a gang of three with a swap directory that has no room for the
// second page: the first socket's pass cannot bring it in and says so in one
// box. The same page would fail every socket, so the step ends there: no socket
// is powered again after the box, and each one is reported as failed.
TEST_F(ProgramTest, AGangVerifyWhoseBufferCannotGrowShowsOneBoxAndPowersNoSocketAfterIt)
{
    struct GangDevice {
        std::string Manufacturer;
        std::string Name;
    };
    std::vector<GangDevice> devices;
    ASSERT_NO_FATAL_FAILURE(StartOnSimulator());
    std::vector<DeviceListEntry> entries;
    for (int kind : {KindEprom, KindPld, KindMicro, KindProm})
        AppendDeviceList(kind, entries, 10000);
    for (const DeviceListEntry& entry : entries) {
        ASSERT_TRUE(ApplyDeviceRecord(entry));
        const uint64_t bytes = uint64_t(Device.DeviceSize) * (Device.WordWidth > 8 ? 2 : 1);
        if ((Device.DeviceFlags & DeviceFlagGang) && (Device.OperationMask & OpMaskVerify) && bytes > kPageBytes)
            devices.push_back({Device.ManufacturerName, Device.DeviceName});
    }
    ASSERT_GE(devices.size(), 10u);

    for (const GangDevice& d : devices) {
        SCOPED_TRACE(d.Manufacturer + " " + d.Name);
        program = std::make_unique<ProgramRun>(&dialogs);
        ASSERT_NO_FATAL_FAILURE(StartOnSimulator());
        Config.GangSize = 2;
        ASSERT_NO_FATAL_FAILURE(Select(d.Manufacturer.c_str(), d.Name.c_str()));
        sim::SimModule* module = program->SimulatedModule();
        ASSERT_NE(module->Gang().Chip(2), nullptr);
        ASSERT_EQ(Buffer.PageCount, 1);
        ASSERT_EQ(SwapToPage(0, 0), 1);
        Buffer.SwapFile = std::make_unique<test::FullDiskStorage>(std::move(Buffer.SwapFile));
        module->Record().Clear();
        module->Record().Enable(sim::EventKind::SwitchChange);
        std::optional<size_t> boxAt;
        dialogs.messages.clear();
        dialogs.onMessage = [&] {
            if (!boxAt)
                boxAt = module->Record().Events().size();
        };
        Log.Lines.clear();
        Trigger("Verify1");
        dialogs.onMessage = nullptr;

        EXPECT_EQ(dialogs.messages, std::vector<std::string>{"Not enough disk space!"});
        for (const char* line : {"Soclet1 Verification error!", "Soclet2 Verification error!",
                                 "Soclet3 Verification error!"})
            EXPECT_EQ(std::count(Log.Lines.begin(), Log.Lines.end(), line), 1) << line;
        EXPECT_FALSE(Logged("ok!"));
        ASSERT_TRUE(boxAt);
        // A latch switched on, or a Vpp switch register written with a switch
        // closed: the socket is off from the box on, and stays off.
        const std::vector<sim::Event>& events = module->Record().Events();
        const auto on = std::find_if(events.begin() + static_cast<std::ptrdiff_t>(*boxAt), events.end(),
                                     [](const sim::Event& e) { return e.c == 0xFF ? e.b != 0 : e.c != 0; });
        EXPECT_TRUE(on == events.end()) << "register " << on->a << " switched on after the box";
        for (int socket = 0; socket < 3; ++socket)
            EXPECT_FALSE(module->Gang().SocketPassLit(socket)) << socket;
    }
}

// Devices that keep part of what their checksum sums in the buffer's second
// page: the 64 KB OTP microcontroller its configuration areas, the 16-bit-core
// PIC its configuration word, the 12-bit EPLD the high nibbles of its
// locations.
struct Page1Device {
    const char* Manufacturer;
    const char* Name;
    int Page1Byte; // the byte the page is added with; -1: the fill byte
};
constexpr Page1Device kPage1Devices[] = {
    {"GENERIC-ALGORITHM", "64K OTP MCU, config rows", -1},
    {"MICROCHIP", "PIC17C42", -1},
    {"GENERIC-ALGORITHM", "EPLD 250 12-BIT", 0},
};

// With a swap directory that has no room for the second page, Read of a device
// that keeps part of its image there says so in one box and fails; the
// checksum that follows asks for no room of its own and counts the page as the
// bytes it would be added with: the fill byte, as the plain checksum counts any
// page the swap file lacks, and for the EPLD the 0 bytes its operations add the
// page with.
TEST_F(ProgramTest, AReadWhosePage1CannotBeBroughtInShowsOneBoxAndTheChecksumCountsThePageAsAdded)
{
    for (const Page1Device& c : kPage1Devices) {
        SCOPED_TRACE(c.Name);
        ASSERT_NO_FATAL_FAILURE(RestartWith(c.Manufacturer, c.Name));
        ASSERT_EQ(Buffer.PageCount, 1);
        Buffer.SwapFile = std::make_unique<test::FullDiskStorage>(std::move(Buffer.SwapFile));
        dialogs.messages.clear();
        Log.Lines.clear();
        Trigger("Read1");

        EXPECT_EQ(dialogs.messages, std::vector<std::string>{"Not enough disk space!"});
        EXPECT_TRUE(Logged("Read error!"));
        EXPECT_EQ(Buffer.PageCount, 1);
        const auto checksum = std::find_if(Log.Lines.begin(), Log.Lines.end(),
                                           [](const std::string& line) { return line.rfind("-Checksum : ", 0) == 0; });
        ASSERT_NE(checksum, Log.Lines.end());
        const std::string logged = *checksum;

        // The same buffer on a disk with room, its second page added for real.
        std::string error;
        std::unique_ptr<SwapStorage> roomy = CreateSwapFile(error);
        ASSERT_TRUE(roomy) << error;
        ASSERT_EQ(Buffer.CurrentPage, 0);
        ASSERT_TRUE(roomy->WriteAt(Buffer.BufferWindow, kWindowMoveBytes, 0));
        Buffer.SwapFile = std::move(roomy);
        ASSERT_EQ(SwapToPage(0x10000, 1), 1);
        if (c.Page1Byte >= 0)
            ASSERT_EQ(FillBuffer(0x10000, 0x1FFFF, c.Page1Byte), 1);
        ASSERT_EQ(SwapToPage(0, 0), 1);
        BufferChecksum(Config.BufferStart, Config.BufferEnd);
        EXPECT_EQ(logged, "-Checksum : " + ChecksumText());
        EXPECT_NE(ChecksumText(), "Unknown");
    }
}

// Every operation the main window offers for a demo device, with a swap
// directory that has no room for a page beyond the first: one that needs such a
// page says so in one box, and from the box on it switches nothing on and
// reports no success; a checksum or read-back after it asks for no room of its
// own, so no second box. A device whose image fits the first page needs no
// other, so none of its operations shows the box: not even one whose range
// ends exactly at the page's end.
class FullSwapDirectoryTest : public ProgramTest, public ::testing::WithParamInterface<test::DemoDevice> {};

TEST_P(FullSwapDirectoryTest, EveryOperationShowsAtMostOneBoxAndNothingOnOrOkAfterIt)
{
    const test::DemoDevice& d = GetParam();
    ASSERT_NO_FATAL_FAILURE(RestartWith(d.Manufacturer.c_str(), d.Name.c_str()));
    const uint64_t bytes = uint64_t(Device.DeviceSize) * (Device.WordWidth > 8 ? 2 : 1);
    const bool keepsPage1 = std::any_of(std::begin(kPage1Devices), std::end(kPage1Devices),
                                        [&](const Page1Device& p) { return d.Name == p.Name; });
    const bool fitsPage0 = bytes <= kPageBytes && !keepsPage1;
    ASSERT_EQ(Buffer.PageCount, 1);
    ASSERT_EQ(SwapToPage(0, 0), 1);
    Buffer.SwapFile = std::make_unique<test::FullDiskStorage>(std::move(Buffer.SwapFile));
    sim::SimModule* module = program->SimulatedModule();
    const auto success = [](const std::string& line) {
        return line.find("ok!") != std::string::npos || line.find("success") != std::string::npos;
    };
    int offered = 0;
    for (const char* action : {"BlankCheck1", "Program1", "Read1", "Verify1", "DataCompare1", "Auto1", "Erase1"}) {
        if (!Child<QAction>(&program->MainWindow(), action)->isEnabled())
            continue;
        SCOPED_TRACE(action);
        ++offered;
        module->Record().Clear();
        module->Record().Enable(sim::EventKind::SwitchChange);
        std::optional<size_t> boxAt;
        std::vector<std::string> linesAtBox;
        dialogs.messages.clear();
        dialogs.onMessage = [&] {
            if (!boxAt && dialogs.messages.back() == "Not enough disk space!") {
                boxAt = module->Record().Events().size();
                linesAtBox.assign(Log.Lines.begin(), Log.Lines.end());
            }
        };
        Log.Lines.clear();
        Trigger(action);
        dialogs.onMessage = nullptr;

        EXPECT_LE(std::count(dialogs.messages.begin(), dialogs.messages.end(), "Not enough disk space!"), 1);
        EXPECT_FALSE(fitsPage0 && boxAt) << bytes << " bytes fit the first page";
        if (!boxAt)
            continue;
        // A latch switched on, or a Vpp switch register written with a switch
        // closed.
        const std::vector<sim::Event>& events = module->Record().Events();
        const auto on = std::find_if(events.begin() + static_cast<std::ptrdiff_t>(*boxAt), events.end(),
                                     [](const sim::Event& e) { return e.c == 0xFF ? e.b != 0 : e.c != 0; });
        EXPECT_TRUE(on == events.end()) << "register " << on->a << " switched on after the box";
        // A success line appended, or written over a line, after the box.
        const std::vector<std::string> lines(Log.Lines.begin(), Log.Lines.end());
        for (size_t i = 0; i < lines.size(); ++i)
            EXPECT_FALSE(success(lines[i]) && (i >= linesAtBox.size() || linesAtBox[i] != lines[i]))
                << "after the box: " << lines[i];
    }
    EXPECT_GT(offered, 0);
}

INSTANTIATE_TEST_SUITE_P(DemoDevices, FullSwapDirectoryTest,
                         ::testing::ValuesIn(test::DemoDevices({KindEprom, KindPld, KindMicro, KindProm})),
                         test::DemoDeviceCaseName);

// A chip range whose buffer range ends exactly at the end of the first page,
// with a swap directory that has no room for a second: the pass needs no unit
// beyond the page, so Read and Verify succeed without a box, the buffer holds
// the chip's cells and the checksum is theirs. The range's last unit is still
// judged: a verify that differs there names it.
TEST_F(ProgramTest, ARangeThatEndsAtAPageEndReadsAndVerifiesOnAFullDisk)
{
    struct Case {
        const char* Manufacturer;
        const char* Name;
        uint32_t ChipEnd; // the range's last unit
        const char* LastUnit;
    };
    const Case cases[] = {
        {"WINBOND", "W27C512", 0xFFFF, "00FFFFh"},       // the whole part
        {"AMD", "AM27C1024", 0x7FFF, "007FFFh"},         // 32K of its 64K words
        {"SGS-THOMSON", "M27C4001", 0xFFFF, "00FFFFh"},  // 64 KB of its 512 KB
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        ASSERT_NO_FATAL_FAILURE(RestartWith(c.Manufacturer, c.Name));
        auto* chip = dynamic_cast<sim::EpromChip*>(program->SimulatedModule()->Socket().Chip());
        ASSERT_NE(chip, nullptr);
        const bool words = Device.WordWidth > 8;
        Config.ChipStart = 0;
        Config.ChipEnd = c.ChipEnd;
        Config.BufferStart = 0;
        Config.BufferEnd = kPageBytes - 1;
        const auto cell = [words](uint32_t u) {
            return static_cast<uint16_t>(words ? u * 0x0301 + (u >> 9) : (u * 7 + (u >> 8)) & 0xFF);
        };
        uint32_t sum = 0;
        for (uint32_t u = 0; u <= c.ChipEnd; ++u) {
            chip->SetCell(u, cell(u));
            sum += (cell(u) & 0xFF) + (cell(u) >> 8);
        }
        ASSERT_EQ(Buffer.PageCount, 1);
        ASSERT_EQ(SwapToPage(0, 0), 1);
        Buffer.SwapFile = std::make_unique<test::FullDiskStorage>(std::move(Buffer.SwapFile));
        dialogs.messages.clear();
        Log.Lines.clear();
        Trigger("Read1");

        EXPECT_TRUE(dialogs.messages.empty()) << dialogs.messages.front();
        EXPECT_TRUE(Logged("Read ok!"));
        EXPECT_FALSE(Logged("error"));
        EXPECT_TRUE(Logged(FormatText("-Checksum : %04Xh", sum & 0xFFFF)));
        EXPECT_EQ(Buffer.PageCount, 1);
        ASSERT_EQ(Buffer.CurrentPage, 0);
        uint32_t wrong = 0;
        for (uint32_t u = 0; u <= c.ChipEnd; ++u)
            wrong += (words ? Buffer.BufferWindowWords[u] : Buffer.BufferWindow[u]) != cell(u);
        EXPECT_EQ(wrong, 0u);

        Log.Lines.clear();
        Trigger("Verify1");
        EXPECT_TRUE(dialogs.messages.empty()) << dialogs.messages.front();
        EXPECT_TRUE(Logged("Verification ok!!"));
        EXPECT_FALSE(Logged("error"));

        chip->SetCell(c.ChipEnd, cell(c.ChipEnd) ^ 1);
        Log.Lines.clear();
        Trigger("Verify1");
        EXPECT_TRUE(dialogs.messages.empty()) << dialogs.messages.front();
        EXPECT_TRUE(Logged("Verification error!"));
        EXPECT_TRUE(Logged(std::string("  Chip addr: ") + c.LastUnit));
        EXPECT_EQ(Buffer.PageCount, 1);
    }
}

// A 512 KB EPROM whose buffer range starts on the second page, with a swap
// store that cannot bring that page into the window: its reads fail, or the
// page does not exist yet and the disk has no room for it. The window still
// holds the first page. Program (with its verify) and Read fail with the step's
// error line after the store's own lines, and switch nothing on: the chip keeps
// none of the first page's bytes, and the first page none of the chip's.
TEST_F(ProgramTest, AStepWhoseWindowCannotBeMovedToItsRangeFailsAndTouchesNeitherChipNorBuffer)
{
    constexpr uint32_t kPage = 0x10000;
    constexpr uint32_t kUnits = kPage / 2; // the pass ends inside the page
    struct Fault {
        const char* Name;
        const char* Says;
        std::vector<std::string> Boxes;
    };
    const Fault kFaults[] = {
        {"ReadError", "Disk read failure.", {}},
        {"FullDisk", "Not enough disk space!", {"Not enough disk space!", "Not enough disk space!"}},
    };
    const auto first = [](uint32_t a) { return static_cast<uint8_t>(a * 7 + (a >> 8)); };
    for (const Fault& f : kFaults) {
        SCOPED_TRACE(f.Name);
        program = std::make_unique<ProgramRun>(&dialogs);
        ASSERT_NO_FATAL_FAILURE(StartOnSimulator());
        ASSERT_NO_FATAL_FAILURE(Select("SGS-THOMSON", "M27C4001"));
        sim::SimModule* module = program->SimulatedModule();
        auto* chip = dynamic_cast<sim::EpromChip*>(module->Socket().Chip());
        ASSERT_NE(chip, nullptr);
        Config.BlankCheckBeforeProgram = 0;
        Config.VerifyAfterProgram = 1;
        Config.ChipStart = 0;
        Config.ChipEnd = kUnits - 1;
        Config.BufferStart = kPage;
        Config.BufferEnd = kPage + kUnits - 1;
        ASSERT_EQ(Buffer.PageCount, 1);
        for (uint32_t a = 0; a < kPage; ++a)
            ASSERT_TRUE(StoreBufferByte(a, first(a)));
        const bool readError = std::string(f.Name) == "ReadError";
        if (readError) {
            for (uint32_t a = kPage; a < 2 * kPage; ++a)
                ASSERT_TRUE(StoreBufferByte(a, static_cast<uint8_t>(~first(a))));
        }
        ASSERT_EQ(SwapToPage(0, 0), 1);
        if (readError)
            Buffer.SwapFile = std::make_unique<test::FailingReadStorage>(std::move(Buffer.SwapFile), kPage);
        else
            Buffer.SwapFile = std::make_unique<test::FullDiskStorage>(std::move(Buffer.SwapFile));
        module->Record().Clear();
        module->Record().Enable(sim::EventKind::SwitchChange);
        module->Record().Enable(sim::EventKind::RailChange);
        dialogs.messages.clear();

        // The step's error line comes after the store's, and nothing says ok.
        const auto failsAfter = [&](const char* error) {
            const std::vector<std::string> lines(Log.Lines.begin(), Log.Lines.end());
            const auto says = std::find(lines.begin(), lines.end(), f.Says);
            ASSERT_NE(says, lines.end());
            EXPECT_NE(std::find(says, lines.end(), error), lines.end());
            EXPECT_FALSE(Logged("ok!"));
        };
        Log.Lines.clear();
        Trigger("Program1");
        ASSERT_NO_FATAL_FAILURE(failsAfter("Program error!"));
        EXPECT_EQ(Driver.SuccessCount, 0);
        EXPECT_EQ(Driver.FailureCount, 1);
        uint32_t programmed = 0;
        for (uint32_t a = 0; a < kUnits; ++a)
            programmed += chip->Cell(a) != 0xFF;
        EXPECT_EQ(programmed, 0u);

        for (uint32_t a = 0; a < kUnits; ++a)
            chip->SetCell(a, 0x5A);
        Log.Lines.clear();
        Trigger("Read1");
        ASSERT_NO_FATAL_FAILURE(failsAfter("Read error!"));
        ASSERT_EQ(Buffer.CurrentPage, 0);
        uint32_t overwritten = 0;
        for (uint32_t a = 0; a < kPage; ++a)
            overwritten += Buffer.BufferWindow[a] != first(a);
        EXPECT_EQ(overwritten, 0u);

        for (const sim::Event& e : module->Record().Events())
            EXPECT_TRUE(e.kind == sim::EventKind::SwitchChange ? e.c == 0 : e.b == 0)
                << "switch or rail " << e.a << " turned on";
        EXPECT_EQ(dialogs.messages, f.Boxes);
    }
}

// A swap store whose reads of a range fail, put in place of the program's with
// the window on `page` first (where an earlier command left it).
void FailReadsOfTheSwapStore(uint32_t page, uint64_t from, uint64_t to)
{
    ASSERT_EQ(SwapToPage(page << 16, 1), 1);
    Buffer.SwapFile = std::make_unique<test::FailingReadStorage>(std::move(Buffer.SwapFile), from, to);
}

constexpr uint64_t kNoEnd = std::numeric_limits<uint64_t>::max();

// A checksum whose pages cannot all be read (the swap store's reads fail there)
// is not the buffer's checksum: after a Read, and after a Load that put the
// file in place, the log and the information panel show it as "Unknown", after
// the store's own lines, whether the device's checksum is the plain sum or its
// family's own, and whatever page the window held.
TEST_F(ProgramTest, AChecksumOverPagesThatCannotBeReadIsShownAsUnknown)
{
    struct Case {
        const char* Label;
        const char* Manufacturer;
        const char* Name;
        const char* Action;
        uint32_t WindowPage;
        uint64_t FailFrom;
        uint64_t FailTo;
        const char* Line;
        uint32_t FileBytes = 0; // of the file Load takes
    };
    constexpr const char* kRead = "-Checksum : Unknown";
    constexpr const char* kLoad = "File load success! (Checksum:Unknown)";
    // clang-format off
    const Case cases[] = {
        {"PlainSumRead",    "SGS-THOMSON",       "M27C4001",                 "Read1", 0, 0x10000, kNoEnd,  kRead},
        {"PlainSumLoad",    "SGS-THOMSON",       "M27C4001",                 "Load1", 0, 0x10000, kNoEnd,  kLoad, 0x80000},
        // The store ends with page 0 and the 256 bytes after it, which are read.
        {"PlainSumPastPages","SGS-THOMSON",      "M27C4001",                 "Load1", 0, 0x10000, kNoEnd,  kLoad, 0x10},
        {"EpldHighNibbles", "GENERIC-ALGORITHM", "EPLD 250 12-BIT",          "Read1", 0, 0x10000, 0x20000, kRead},
        {"EpldFromPage1",   "GENERIC-ALGORITHM", "EPLD 251",                 "Read1", 1, 0,       0x10000, kRead},
        {"Pic16Config",     "MICROCHIP",         "PIC17C42",                 "Read1", 0, 0x10000, kNoEnd,  kRead},
        {"OtpMcuAreas",     "GENERIC-ALGORITHM", "64K OTP MCU, config rows", "Read1", 0, 0x10000, kNoEnd,  kRead},
    };
    // clang-format on
    const std::string image = configDir.File("image.bin");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Label);
        ASSERT_NO_FATAL_FAILURE(RestartWith(c.Manufacturer, c.Name));
        ASSERT_NO_FATAL_FAILURE(FailReadsOfTheSwapStore(c.WindowPage, c.FailFrom, c.FailTo));
        test::WriteFileBytes(image, std::vector<uint8_t>(c.FileBytes, 0x5A));
        dialogs.files = {ChosenFile{image, 1}};
        Log.Lines.clear();
        Trigger(c.Action);

        const std::vector<std::string> lines(Log.Lines.begin(), Log.Lines.end());
        const auto said = std::find(lines.begin(), lines.end(), "Disk read failure.");
        ASSERT_NE(said, lines.end()) << ::testing::PrintToString(lines);
        EXPECT_NE(std::find(said, lines.end(), c.Line), lines.end()) << ::testing::PrintToString(lines);
        for (const std::string& line : lines)
            if (line != c.Line)
                EXPECT_EQ(line.find("Checksum"), std::string::npos) << line;
        EXPECT_EQ(Child<QLabel>(&program->MainWindow(), "CheckSum")->text(), "Unknown");
    }
}

// A checksum that is refused (its range ends before it starts, a PIC's chip
// end lies past the page its words are summed from) is not computed: the log
// says why, and the checksum shows as "Unknown", not as the one of before.
TEST_F(ProgramTest, ARefusedChecksumIsShownAsUnknown)
{
    struct Case {
        const char* Label;
        const char* Manufacturer;
        const char* Name;
        const char* Action;
        const char* Refusal;
        const char* Line;
    };
    // clang-format off
    const Case cases[] = {
        {"RangeOutOfOrder", "SGS-THOMSON", "M27C4001", "Load1", "Buffer address mismatching.",
         "File load success! (Checksum:Unknown)"},
        {"PicChipEnd",      "MICROCHIP",   "PIC16C71", "Read1",
         " Chip end 8000h lies past the first 8000h words of the buffer, where PIC devices are held.",
         "-Checksum : Unknown"},
    };
    // clang-format on
    const std::string image = configDir.File("image.bin");
    test::WriteFileBytes(image, std::vector<uint8_t>(0x10, 0x5A));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Label);
        ASSERT_NO_FATAL_FAILURE(RestartWith(c.Manufacturer, c.Name));
        ASSERT_NE(Child<QLabel>(&program->MainWindow(), "CheckSum")->text(), "Unknown");
        if (std::string(c.Action) == "Load1")
            Config.BufferStart = Config.BufferEnd + 1;
        else
            Config.ChipEnd = 0x8000;
        dialogs.files = {ChosenFile{image, 1}};
        Log.Lines.clear();
        Trigger(c.Action);

        const std::vector<std::string> lines(Log.Lines.begin(), Log.Lines.end());
        const auto refused = std::find(lines.begin(), lines.end(), c.Refusal);
        ASSERT_NE(refused, lines.end()) << ::testing::PrintToString(lines);
        EXPECT_NE(std::find(refused, lines.end(), c.Line), lines.end()) << ::testing::PrintToString(lines);
        EXPECT_EQ(Child<QLabel>(&program->MainWindow(), "CheckSum")->text(), "Unknown");
    }
}

// A pass that has judged a page and cannot bring in the next one (the swap
// store's reads of it fail) ends with the step's error line over its progress
// line, the store's lines and no failure report: the unit it had reached was
// never judged. A program still counts its device as failed.
TEST_F(ProgramTest, APassWhoseNextPageCannotBeBroughtInReportsNoUnit)
{
    struct Case {
        const char* Label;
        const char* Manufacturer;
        const char* Name;
        const char* Action;
        const char* Error;
    };
    // clang-format off
    const Case cases[] = {
        {"Program",        "SGS-THOMSON",       "M27C4001",                 "Program1",    "Program error!"},
        {"Verify",         "SGS-THOMSON",       "M27C4001",                 "Verify1",     "Verification error!"},
        {"AreasInPage1",   "GENERIC-ALGORITHM", "64K OTP MCU, config rows", "BlankCheck1", "Blank check error!"},
    };
    // clang-format on
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Label);
        ASSERT_NO_FATAL_FAILURE(RestartWith(c.Manufacturer, c.Name));
        Config.BlankCheckBeforeProgram = 0;
        Config.VerifyAfterProgram = 0;
        ASSERT_NO_FATAL_FAILURE(FailReadsOfTheSwapStore(0, 0x10000, kNoEnd));
        Log.Lines.clear();
        Trigger(c.Action);

        std::vector<std::string> lines(Log.Lines.begin(), Log.Lines.end());
        ASSERT_FALSE(lines.empty());
        EXPECT_EQ(lines.back().rfind("--------------------------------> ", 0), 0u) << lines.back();
        lines.pop_back();
        const std::string store = " Swap file in " + TemporaryDirectory() + ": " + std::strerror(EIO);
        EXPECT_EQ(lines, (std::vector<std::string>{c.Error, "Disk read failure.", store}));
        EXPECT_EQ(Driver.FailureCount, std::string(c.Action) == "Program1" ? 1 : 0);
    }
}

// A hex save of a PIC device whose ID or configuration words lie in a page
// that cannot be brought in (the swap store's reads of it fail) would lack
// them: it fails with the file's "not written" line after the store's lines,
// and leaves no file.
TEST_F(ProgramTest, AHexSaveWithoutItsIdAndConfigurationRecordsIsNotWritten)
{
    struct Case {
        const char* Label;
        const char* Name;
        uint32_t SaveEnd;
        uint64_t FailFrom;
        uint64_t FailTo;
    };
    // clang-format off
    const Case cases[] = {
        // The data walk ends in page 1; the ID and configuration words are in page 0.
        {"IdAndConfigInPage0", "PIC16C71", 0x1FFFF, 0,       0x10000},
        {"ConfigInPage1",      "PIC17C42", 0xFFFF,  0x10000, kNoEnd},
    };
    // clang-format on
    const std::string saved = configDir.File("saved.hex");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Label);
        std::filesystem::remove(saved);
        ASSERT_NO_FATAL_FAILURE(RestartWith("MICROCHIP", c.Name));
        Config.SaveBufferStart = 0;
        Config.SaveBufferEnd = c.SaveEnd;
        ASSERT_NO_FATAL_FAILURE(FailReadsOfTheSwapStore(0, c.FailFrom, c.FailTo));
        dialogs.saves = {ChosenFile{saved, 2}}; // Intel hex
        Log.Lines.clear();
        Trigger("Save1");

        const std::vector<std::string> lines(Log.Lines.begin(), Log.Lines.end());
        EXPECT_NE(std::find(lines.begin(), lines.end(), "Disk read failure."), lines.end())
            << ::testing::PrintToString(lines);
        ASSERT_FALSE(lines.empty());
        EXPECT_EQ(lines.back(), " " + saved + ": not written");
        EXPECT_FALSE(Logged("success!"));
        EXPECT_FALSE(std::filesystem::exists(saved));
    }
}

// A chip range the device's family cannot serve, as the user sees it: Program
// (with its blank check first) shows the family's refusal and "Program error!"
// in the main window's log, and no failure report.
TEST_F(ProgramTest, ARefusedChipRangeShowsTheRefusalAndTheProgramErrorLineAlone)
{
    ASSERT_NO_FATAL_FAILURE(StartOnSimulator());
    ASSERT_NO_FATAL_FAILURE(Select("GENERIC-ALGORITHM", "4K OTP MCU, counter"));
    Config.ChipStart = 0x13;
    Config.BlankCheckBeforeProgram = 1;
    ClearLog();
    Trigger("Program1");
    QStringList lines;
    for (QTextBlock b = Child<QPlainTextEdit>(&program->MainWindow(), "Memo1")->document()->firstBlock(); b.isValid();
         b = b.next())
        lines << b.text();
    ASSERT_EQ(lines.size(), 3) << lines.join("\n").toStdString();
    EXPECT_EQ(lines[0], "Program error!");
    EXPECT_EQ(lines[1], " This device is read and programmed from address 0000h: set Chip start to 0.");
    EXPECT_TRUE(lines[2].startsWith("-------------------------------->")) << lines[2].toStdString();
    EXPECT_TRUE(dialogs.messages.empty());
}

// The IC test, auto-find, the RAM test and the insertion test as a user runs
// them from the windows, with `--sim-socket` choosing what sits in the socket.
struct SocketCase {
    const char* Socket;
    const char* IcTest;     // the IC test of the 7400's vectors
    const char* AutoFind;   // the names auto-find shows
    const char* RamTest;    // the RAM test of the 6116 type
    const char* BlankCheck; // a blank check of the default device with the insertion test on
};

void PrintTo(const SocketCase& c, std::ostream* os)
{
    *os << c.Socket;
}

class ProgramSocketTest : public ProgramTest, public ::testing::WithParamInterface<SocketCase> {};

TEST_P(ProgramSocketTest, TheTestsFindWhatTheSimulatedSocketHolds)
{
    const SocketCase& c = GetParam();
    ASSERT_NO_FATAL_FAILURE(StartOnSimulator(c.Socket));
    if (std::string(c.Socket) != "device") {
        EXPECT_TRUE(Logged(std::string("Simulated socket: ") + c.Socket + "."));
    }
    TForm1& form = program->MainWindow();

    Trigger("ICTest1");
    auto* icTest = Child<QWidget>(&form, "Editlg");
    WhenModal([this](QDialog* browser) {
        auto* list = Child<QTreeWidget>(browser, "ListView1");
        const QList<QTreeWidgetItem*> row = list->findItems("7400", Qt::MatchExactly, 0);
        ASSERT_EQ(row.size(), 1);
        list->setCurrentItem(row.front());
        Child<QPushButton>(browser, "ButtonLoad")->click();
    });
    Child<QPushButton>(icTest, "ButtonFile")->click();
    ASSERT_EQ(Child<QLabel>(icTest, "LabelName")->text(), "7400");
    Child<QPushButton>(icTest, "ButtonTest")->click();
    Child<QPushButton>(icTest, "ButtonAutoFind")->click();
    ASSERT_EQ(dialogs.messages.size(), 2u);
    EXPECT_EQ(dialogs.messages[0].substr(0, std::strlen(c.IcTest)), c.IcTest) << dialogs.messages[0];
    EXPECT_EQ(dialogs.messages[1], c.AutoFind);

    Log.Lines.clear();
    WhenModal([this](QDialog* ramTest) {
        auto* types = Child<QListWidget>(ramTest, "ListBox1");
        const QList<QListWidgetItem*> row = types->findItems("SRAM6116(2K*8)", Qt::MatchExactly);
        ASSERT_EQ(row.size(), 1);
        types->setCurrentItem(row.front());
        Child<QPushButton>(ramTest, "ButtonTest")->click();
        Child<QPushButton>(ramTest, "BitBtnClose")->click();
    });
    Trigger("RAMTest1");
    EXPECT_TRUE(Logged(c.RamTest)) << (Log.Lines.empty() ? "" : Log.Lines.back());

    // The insertion test looks for a chip of the device's package (the default
    // Am27128's 28 pins), so a chip of the IC or RAM test is not one.
    Log.Lines.clear();
    Config.InsertTest = 1;
    Trigger("BlankCheck1");
    EXPECT_TRUE(Logged(c.BlankCheck)) << (Log.Lines.empty() ? "" : Log.Lines.front());
    EXPECT_EQ(dialogs.messages.size(), 2u);
}

// clang-format off
constexpr SocketCase kSocketCases[] = {
    {"device", "Vector Test Fail.", "Device not found!", "Defective Memory!", "Blank check ok!"},
    {"7400",   "Ic Test Pass.",     "7400,",             "Defective Memory!", "Insert device."},
    {"6116",   "Vector Test Fail.", "Device not found!", "Good Memory!",      "Insert device."},
    {"empty",  "Vector Test Fail.", "Device not found!", "Socket is empty!",  "Insert device."},
};
// clang-format on

INSTANTIATE_TEST_SUITE_P(SimSocket, ProgramSocketTest, ::testing::ValuesIn(kSocketCases),
                         [](const ::testing::TestParamInfo<SocketCase>& param) {
                             return std::string(param.param.Socket);
                         });

// With the simulated programmer at real speed, programming a 4 Mbit EPROM takes
// a minute, as on the real module: Stop pressed in the middle of it ends the
// operation as a failure with the step's error text, and leaves no rail on.
TEST_F(ProgramTest, StopInTheMiddleOfProgrammingEndsItAndLeavesNoRailOn)
{
    ASSERT_NO_FATAL_FAILURE(StartOnSimulator("", true));
    EXPECT_TRUE(Logged("Simulated programmer at real speed."));
    ASSERT_NO_FATAL_FAILURE(Select("SGS-THOMSON", "M27C4001"));
    Config.BlankCheckBeforeProgram = 0;
    ASSERT_EQ(FillBuffer(0, Device.DeviceSize - 1, 0x00), 1);
    sim::SimModule* module = program->SimulatedModule();
    ASSERT_NE(module, nullptr);
    TForm1& form = program->MainWindow();
    form.show();

    // Once programming has gone on for a while, a click on the stop button. The
    // module's time has kept pace with the wall clock up to then.
    bool pressed = false;
    bool busyWhenPressed = false;
    bool powered = false;
    std::chrono::microseconds virtualTime{}, wallTime{};
    uint64_t virtualStartUs = 0;
    std::chrono::steady_clock::time_point wallStart;
    auto* timer = new QTimer(&form);
    QObject::connect(timer, &QTimer::timeout,
                     [&, started = std::optional<std::chrono::steady_clock::time_point>()]() mutable {
                         if (pressed || Log.Lines.empty() || Log.Lines.back() != "Programming ...")
                             return;
                         const auto now = std::chrono::steady_clock::now();
                         if (!started)
                             started = now;
                         if (now - *started < std::chrono::milliseconds(200))
                             return;
                         busyWhenPressed = !Child<QAction>(&form, "Program1")->isEnabled();
                         virtualTime = std::chrono::microseconds(module->NowUs() - virtualStartUs);
                         wallTime = std::chrono::duration_cast<std::chrono::microseconds>(now - wallStart);
                         for (int pin = 1; pin <= sim::SimSocket::kPins; ++pin)
                             powered |= module->Switches(pin).vcc || module->Switches(pin).dedicatedVcc;
                         QTest::mouseClick(Child<QToolButton>(&form, "SpeedButton3"), Qt::LeftButton);
                         pressed = true;
                     });
    timer->start(10);

    Log.Lines.clear();
    // The pacer carries up to a few milliseconds of lag from the selection and the
    // fill, which it may make up later; from a fresh reference the module's time
    // can lead the wall clock only by the pacer's millisecond.
    module->KeepPaceWithWallClock(true);
    virtualStartUs = module->NowUs();
    wallStart = std::chrono::steady_clock::now();
    Trigger("Program1");
    const auto took = std::chrono::steady_clock::now() - wallStart;
    timer->stop();

    ASSERT_TRUE(pressed);
    EXPECT_TRUE(busyWhenPressed);
    EXPECT_TRUE(powered);
    EXPECT_LE(virtualTime, wallTime + std::chrono::milliseconds(2));
    EXPECT_GE(virtualTime, std::chrono::milliseconds(150));
    EXPECT_LT(took, std::chrono::seconds(20));
    EXPECT_TRUE(Logged("Program error!"));
    EXPECT_FALSE(Logged("Program ok!"));
    EXPECT_FALSE(Logged("Verifying ..."));
    // The stop is said as such, where the pass was, and counts no failure: no
    // failure report of a unit that did not fail.
    const auto stop = std::find_if(Log.Lines.begin(), Log.Lines.end(), [](const std::string& line) {
        return line.rfind(" Stopped by the user at chip address ", 0) == 0;
    });
    EXPECT_NE(stop, Log.Lines.end());
    for (const std::string& line : Log.Lines)
        EXPECT_EQ(line.find("addr:"), std::string::npos) << line;
    EXPECT_EQ(Driver.FailureCount, 0);
    EXPECT_EQ(Driver.TotalCount, 0);
    for (int pin = 1; pin <= sim::SimSocket::kPins; ++pin)
        EXPECT_FALSE(module->Switches(pin).Any()) << "socket pin " << pin;
    EXPECT_TRUE(module->Socket().Hazards().empty()) << module->Socket().DescribeHazards();
    EXPECT_TRUE(Child<QAction>(&form, "Program1")->isEnabled());
}

using test::Eventually;

// Input as the window system delivers it: to the window, which hands it to the
// popup that is open, else to the widget under the pointer or with the focus.
void ClickAsTheUser(QWidget* widget, const QPoint& at = {})
{
    QWidget* window = widget->window();
    const QPoint point = widget->mapTo(window, at.isNull() ? widget->rect().center() : at);
    QTest::mouseClick(window->windowHandle(), Qt::LeftButton, {}, point);
}
void KeysAsTheUser(QWidget* window, const QString& keys)
{
    for (const QChar c : keys)
        QTest::keyClick(window->windowHandle(), c.toLatin1());
}
void KeyAsTheUser(QWidget* window, Qt::Key key)
{
    QTest::keyClick(window->windowHandle(), key);
}

// Whether the file dialog lists `name` in the folder it shows. The dialog
// lists its folder on a thread of its own, after it has opened, and completes a
// typed name only from what it has listed.
bool Lists(const QFileDialog* files, const QString& name)
{
    const auto* list = files->findChild<QListView*>("listView");
    if (!list || !list->model())
        return false;
    const QAbstractItemModel* model = list->model();
    const QModelIndex folder = list->rootIndex();
    for (int row = 0; row < model->rowCount(folder); ++row)
        if (model->index(row, 0, folder).data().toString() == name)
            return true;
    return false;
}

// Runs `inDialog` on the encryption dialog that the next Option opens, presses
// its Save, runs `inFiles` on the table's file dialog once that lists the "data"
// folder the test made beside it, and closes the encryption dialog with Close.
void SaveTableFromTheOptionDialog(const std::function<void(TEncryption1*)>& inDialog,
                                  const std::function<void(QFileDialog*)>& inFiles)
{
    test::WhenModal<TEncryption1>([=](TEncryption1* dialog) {
        inDialog(dialog);
        test::WhenModal<QFileDialog>(
            [=](QFileDialog* files) {
                // The dialog opens in the folder a file dialog of the program
                // last visited (another test's, in the same process): the user
                // goes to the folder of "data" first.
                files->setDirectory(QDir::currentPath());
                ASSERT_TRUE(Eventually([files] { return Lists(files, "data"); }))
                    << "the Save dialog never listed \"data\"";
                inFiles(files);
            },
            dialog);
        auto* save = dialog->findChild<QPushButton*>("ButtonSave");
        auto* close = dialog->findChild<QPushButton*>("BitBtn1");
        ASSERT_TRUE(save && close);
        ClickAsTheUser(save);
        ClickAsTheUser(close);
        EXPECT_TRUE(Eventually([dialog] { return !dialog->isVisible(); }));
    });
}

// Option (Ctrl+O) of a microcontroller with an encryption table runs as an
// operation, which holds every window but its dialogs: the popups those open
// take input too. The name the user types into the table's Save dialog
// completes beside a "data" folder, typing goes on, Escape closes the list and
// Cancel the dialog; a drop-down list opened by mouse picks its item.
TEST_F(ProgramTest, PopupsOverTheOptionDialogTakeInput)
{
    ASSERT_NO_FATAL_FAILURE(StartOnSimulator());
    ASSERT_NO_FATAL_FAILURE(Select("INTEL", "87C51"));
    std::filesystem::create_directory("data"); // in the directory the dialog is taken to
    TForm1& form = program->MainWindow();
    form.show();
    int shown = 0;
    QString typed;
    bool listClosed = false;
    bool cancelled = false;
    SaveTableFromTheOptionDialog(
        [&](TEncryption1* dialog) {
            ++shown;
            auto* secMode = Child<QComboBox>(dialog, "ComboBoxSecMode");
            ASSERT_EQ(secMode->currentIndex(), 1);
            ClickAsTheUser(secMode);
            ASSERT_TRUE(Eventually([] { return QApplication::activePopupWidget() != nullptr; }));
            auto* list = secMode->view();
            ClickAsTheUser(list->viewport(), list->visualRect(list->model()->index(2, 0)).center());
            EXPECT_TRUE(Eventually([] { return QApplication::activePopupWidget() == nullptr; }));
            EXPECT_EQ(secMode->currentIndex(), 2);
            EXPECT_EQ(Encryption.SecMode, 2);
        },
        [&](QFileDialog* files) {
            auto* name = Child<QLineEdit>(files, "fileNameEdit");
            ClickAsTheUser(name);
            KeysAsTheUser(files, "d");
            const bool completes = Eventually([] { return QApplication::activePopupWidget() != nullptr; });
            EXPECT_TRUE(completes) << "no completion of \"d\" beside \"data\"";
            KeysAsTheUser(files, "at");
            typed = name->text();
            if (QWidget* popup = QApplication::activePopupWidget())
                KeyAsTheUser(popup, Qt::Key_Escape);
            listClosed = Eventually([] { return QApplication::activePopupWidget() == nullptr; });
            if (QWidget* popup = QApplication::activePopupWidget())
                popup->hide(); // so that a failing test ends
            auto* buttons = Child<QDialogButtonBox>(files, "buttonBox");
            ClickAsTheUser(buttons->button(QDialogButtonBox::Cancel));
            cancelled = Eventually([files] { return !files->isVisible(); });
        });
    Trigger("Option1");
    EXPECT_EQ(shown, 1);
    EXPECT_EQ(typed, "dat");
    EXPECT_TRUE(listClosed);
    EXPECT_TRUE(cancelled);
    EXPECT_FALSE(form.OperationRunning());
}

// A completion of the name typed into the table's Save dialog, picked from its
// list with the mouse, is taken: the list closes and the name is the one picked.
TEST_F(ProgramTest, ACompletionOverTheOptionDialogIsPickedWithTheMouse)
{
    ASSERT_NO_FATAL_FAILURE(StartOnSimulator());
    ASSERT_NO_FATAL_FAILURE(Select("INTEL", "87C51"));
    std::filesystem::create_directory("data");
    TForm1& form = program->MainWindow();
    form.show();
    bool listed = false;
    bool picked = false;
    QString name;
    const auto pick = [&](QFileDialog* files) {
        auto* edit = Child<QLineEdit>(files, "fileNameEdit");
        ClickAsTheUser(edit);
        KeysAsTheUser(files, "d");
        ASSERT_TRUE(Eventually([] { return qobject_cast<QListView*>(QApplication::activePopupWidget()) != nullptr; }))
            << "no completion of \"d\" beside \"data\"";
        auto* list = qobject_cast<QListView*>(QApplication::activePopupWidget());
        const QModelIndexList data =
            list->model()->match(list->model()->index(0, 0), Qt::DisplayRole, "data", 1, Qt::MatchExactly);
        listed = !data.isEmpty();
        if (listed)
            ClickAsTheUser(list->viewport(), list->visualRect(data.front()).center());
        picked = Eventually([] { return QApplication::activePopupWidget() == nullptr; });
        name = edit->text();
        if (QWidget* popup = QApplication::activePopupWidget())
            popup->hide(); // so that a failing test ends
        files->reject();
    };
    SaveTableFromTheOptionDialog([](TEncryption1*) {}, pick);
    Trigger("Option1");
    EXPECT_TRUE(listed) << "no \"data\" in the completions of \"d\"";
    EXPECT_TRUE(picked) << "the completions stayed open after the click";
    EXPECT_EQ(name, "data");
    EXPECT_FALSE(form.OperationRunning());
}

// Return in a field of the encryption dialog, in the table's grid (where the
// dialog opens with the focus) and in each value, starts nothing: no file
// dialog opens and nothing is written to the chip.
TEST_F(ProgramTest, ReturnInAFieldOfTheEncryptionDialogStartsNothing)
{
    ASSERT_NO_FATAL_FAILURE(StartOnSimulator());
    TForm1& form = program->MainWindow();
    form.show();
    const std::pair<const char*, const char*> devices[] = {{"INTEL", "87C51"}, {"PHILIPS", "87C52X2"}};
    for (const auto& [manufacturer, name] : devices) {
        SCOPED_TRACE(name);
        ASSERT_NO_FATAL_FAILURE(Select(manufacturer, name));
        // Every file dialog that opens is counted and cancelled.
        int fileDialogs = 0;
        QTimer cancel;
        QObject::connect(&cancel, &QTimer::timeout, [&fileDialogs] {
            if (auto* files = qobject_cast<QFileDialog*>(QApplication::activeModalWidget())) {
                ++fileDialogs;
                files->reject();
            }
        });
        cancel.start(0);
        std::vector<std::string> fields;
        test::WhenModal<TEncryption1>([&](TEncryption1* dialog) {
            dialog->activateWindow();
            ASSERT_TRUE(QTest::qWaitForWindowActive(dialog));
            EXPECT_EQ(dialog->focusWidget(), Child<QLineEdit>(dialog, "EditHex0"));
            for (QLineEdit* field : dialog->findChildren<QLineEdit*>()) {
                if (!field->isVisible() || (field->isReadOnly() && field->objectName() != "EditHex0"))
                    continue;
                fields.push_back(field->objectName().toStdString());
                ClickAsTheUser(field);
                ASSERT_TRUE(Eventually([field] { return field->hasFocus(); })) << fields.back();
                KeyAsTheUser(dialog, Qt::Key_Return);
                QTest::qWait(20);
                EXPECT_TRUE(dialog->isVisible()) << fields.back();
            }
        });
        Log.Lines.clear();
        Trigger("Option1");
        cancel.stop();
        EXPECT_EQ(fileDialogs, 0);
        EXPECT_GE(fields.size(), 4u);
        auto* chip = dynamic_cast<sim::Mcu51Chip*>(program->SimulatedModule()->Socket().Chip());
        ASSERT_NE(chip, nullptr);
        EXPECT_EQ(chip->PulsesCounted(), 0u);
        EXPECT_FALSE(Logged("Option Register"));
    }
}

// What an option dialog's controls show when one of its buttons is pressed with
// its letter (Alt and the letter, which moves no focus) is what the button takes,
// as when it is clicked: a value typed into an edit, or a choice picked in a
// drop-down list with the keyboard, without leaving either.
struct PressedCase {
    const char* Label;
    const char* Manufacturer;
    const char* Name;
    /// The edit typed into, or the list picked in.
    const char* Control;
    /// Typed into the edit; empty: the next item picked with the Down key.
    const char* Keys;
    /// The letter of the button.
    char Letter;
    /// A command run after the dialog has closed, or none.
    const char* Then;
    /// What the chip in the socket holds afterwards.
    uint32_t (*Holds)(sim::SimChip*);
    uint32_t Held;
};

void PrintTo(const PressedCase& c, std::ostream* os)
{
    *os << c.Label;
}

uint32_t OptionRegisterOf(sim::SimChip* chip)
{
    auto* mcu = dynamic_cast<sim::Mcu51Chip*>(chip);
    return mcu ? mcu->OptionRegister() : 0x100;
}
uint32_t ConfigByte0Of(sim::SimChip* chip)
{
    auto* mcu = dynamic_cast<sim::Mcu51Chip*>(chip);
    return mcu ? mcu->ConfigByte(0) : 0x100;
}
uint32_t ConfigByte1Of(sim::SimChip* chip)
{
    auto* mcu = dynamic_cast<sim::Mcu51Chip*>(chip);
    return mcu ? mcu->ConfigByte(1) : 0x100;
}
uint32_t PulsesOf(sim::SimChip* chip)
{
    auto* mcu = dynamic_cast<sim::Mcu51Chip*>(chip);
    return mcu ? static_cast<uint32_t>(mcu->PulsesCounted()) : 0;
}
// The four ID words' nibbles, word 0 lowest.
uint32_t IdNibblesOf(sim::SimChip* chip)
{
    auto* pic = dynamic_cast<sim::PicChip*>(chip);
    if (!pic)
        return 0x10000;
    uint32_t nibbles = 0;
    for (int k = 0; k < 4; ++k)
        nibbles |= (pic->Word(pic->IdAddress(k)) & 0xFu) << (4 * k);
    return nibbles;
}

// clang-format off
const PressedCase kPressedCases[] = {
    {"OptionRegister", "INTEL",     "87C51",    "MultiBaseEditOptionRegister", "a5", 'p', nullptr,    OptionRegisterOf, 0xA5},
    {"ConfigByte0",    "PHILIPS",   "87C52X2",  "MultiBaseEditConfigByte0",    "5a", 'p', nullptr,    ConfigByte0Of,    0x5A},
    {"ConfigByte1",    "PHILIPS",   "87C52X2",  "MultiBaseEditConfigByte1",    "3c", 'p', nullptr,    ConfigByte1Of,    0x3C},
    // One byte to program: one burst of the pulse count typed.
    {"PulseCount",     "INTEL",     "87C51",    "MultiBaseEditPulseCount",     "12", 'c', "Program1", PulsesOf,         12},
    // Read, then Close: Read shows what the chip holds and keeps the count typed.
    {"PulseCountRead", "INTEL",     "87C51",    "MultiBaseEditPulseCount",     "12", 'r', "Program1", PulsesOf,         12},
    // "12": the nibbles 1, 3, 2, 3 of the characters' codes 31h and 32h.
    {"CustomerId",     "MICROCHIP", "PIC16C71", "EditCustmerID",               "12", 'p', nullptr,    IdNibblesOf,      0x3231},
    // "Enable" clears the lock bit, bit 0 of the option byte.
    {"LockBit",        "WINBOND",   "W78E52",   "ComboBoxLockBit",             "",   'p', nullptr,    OptionRegisterOf, 0xFE},
};
// clang-format on

class PressedTest : public ProgramTest, public ::testing::WithParamInterface<PressedCase> {};

TEST_P(PressedTest, AButtonPressedWithItsLetterTakesWhatTheControlsShow)
{
    const PressedCase& c = GetParam();
    ASSERT_NO_FATAL_FAILURE(StartOnSimulator());
    ASSERT_NO_FATAL_FAILURE(Select(c.Manufacturer, c.Name));
    ASSERT_EQ(FillBuffer(0, Device.DeviceSize - 1, 0xFF), 1);
    Config.BlankCheckBeforeProgram = 0;
    Config.VerifyAfterProgram = 0;
    Buffer.BufferWindow[0] = 0x00;
    TForm1& form = program->MainWindow();
    form.show();
    int shown = 0;
    test::WhenModal<QDialog>([&](QDialog* dialog) {
        ++shown;
        dialog->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(dialog));
        auto* control = Child<QWidget>(dialog, c.Control);
        ClickAsTheUser(control);
        if (QWidget* popup = QApplication::activePopupWidget())
            KeyAsTheUser(popup, Qt::Key_Escape); // the list the click opened
        ASSERT_TRUE(Eventually([control] { return control->hasFocus(); }));
        if (auto* edit = qobject_cast<QLineEdit*>(control)) {
            edit->selectAll();
            KeysAsTheUser(dialog, c.Keys);
            ASSERT_EQ(edit->text().toLower(), QString(c.Keys));
        } else {
            KeyAsTheUser(dialog, Qt::Key_Down);
        }
        ASSERT_TRUE(test::PressByLetter(dialog, c.Letter));
        EXPECT_EQ(dialog->focusWidget(), control);
    });
    Log.Lines.clear();
    Trigger("Option1");
    EXPECT_EQ(shown, 1);
    if (c.Then)
        Trigger(c.Then);
    EXPECT_EQ(c.Holds(program->SimulatedModule()->Socket().Chip()), c.Held);
}

INSTANTIATE_TEST_SUITE_P(OptionDialogs, PressedTest, ::testing::ValuesIn(kPressedCases),
                         [](const ::testing::TestParamInfo<PressedCase>& param) { return param.param.Label; });

// The controls of a window that Alt and a letter reach, by their letter: the
// buttons, group boxes, tabs and the labels that stand for a control, and the
// titles of a main window's menus; those of a menu are its items. A control on
// a page of a tab widget counts with the window; one hidden for the device (the
// panel another device shows) does not.
std::map<QKeySequence, QStringList> Letters(QWidget* window)
{
    std::map<QKeySequence, QStringList> letters;
    const auto add = [&letters](const QString& text) {
        const QKeySequence letter = QKeySequence::mnemonic(text);
        if (!letter.isEmpty())
            letters[letter] << text;
    };
    if (auto* menu = qobject_cast<QMenu*>(window)) {
        for (const QAction* action : menu->actions())
            add(action->text());
        return letters;
    }
    if (auto* main = qobject_cast<QMainWindow*>(window))
        for (const QAction* action : main->menuBar()->actions())
            add(action->text());
    const auto present = [window](const QWidget* w) {
        for (; w && w != window; w = w->parentWidget())
            if (w->isHidden() && !qobject_cast<const QStackedWidget*>(w->parentWidget()))
                return false;
        return w == window;
    };
    for (QWidget* w : window->findChildren<QWidget*>()) {
        if (w->window() != window || !present(w))
            continue;
        if (auto* button = qobject_cast<QAbstractButton*>(w))
            add(button->text());
        else if (auto* group = qobject_cast<QGroupBox*>(w))
            add(group->title());
        else if (auto* label = qobject_cast<QLabel*>(w); label && label->buddy())
            add(label->text());
        else if (auto* tabs = qobject_cast<QTabBar*>(w))
            for (int i = 0; i < tabs->count(); ++i)
                add(tabs->tabText(i));
    }
    return letters;
}

// A letter that two items of a menu or two controls of a window share runs
// neither: it moves the highlight or the focus between them. Every menu, every
// window and every dialog of the program, each option dialog as the demo devices
// open it from Option, reaches each of its letters once.
TEST_F(ProgramTest, EveryMenuAndWindowReachesEachOfItsLettersOnce)
{
    ASSERT_NO_FATAL_FAILURE(StartOnSimulator());
    TForm1& form = program->MainWindow();
    form.show();
    std::set<std::string> checked;
    const auto check = [&checked](QWidget* window, const QString& where) {
        checked.insert(window->objectName().toStdString());
        for (const auto& [letter, texts] : Letters(window))
            EXPECT_EQ(texts.size(), 1) << where.toStdString() << ": " << letter.toString().toStdString() << " for \""
                                       << texts.join("\", \"").toStdString() << "\"";
    };

    check(&form, "main window");
    for (const QAction* menu : form.menuBar()->actions())
        check(menu->menu(), test::Shown(menu->text()) + " menu");
    std::vector<QWidget*> windows = {&program->SelectWindow()};
    // The long-lived windows, with those they own (IC Test's library).
    for (QDialog* dialog : form.findChildren<QDialog*>())
        windows.push_back(dialog);
    TProject project(&form);
    TFill1 fill(&form);
    TCopy1 copy(&form);
    TGetString name("Message", "Device Name", &form);
    windows.insert(windows.end(), {&project, &fill, &copy, &name});
    for (QWidget* window : windows) {
        window->show();
        check(window, window->objectName());
        window->close();
    }

    Config.LibraryPath = VELORA_DEMO_LIBRARY_DIR;
    std::vector<DeviceListEntry> entries;
    for (int kind : {KindEprom, KindPld, KindMicro, KindProm})
        AppendDeviceList(kind, entries, 10000);
    ASSERT_FALSE(entries.empty());
    for (const DeviceListEntry& entry : entries) {
        ASSERT_TRUE(ApplyDeviceRecord(entry));
        form.UpdateDeviceControls();
        if (!Child<QAction>(&form, "Option1")->isEnabled())
            continue;
        const QString device = QString::fromStdString(Device.ManufacturerName + " " + Device.DeviceName);
        bool opened = false;
        test::WhenModal<QDialog>([&](QDialog* dialog) {
            opened = true;
            check(dialog, device + " option dialog");
        });
        Trigger("Option1");
        EXPECT_TRUE(opened) << device.toStdString();
    }

    // clang-format off
    for (const char* window : {
             "Form1", "SelDev", "EditByte1", "EditBit1", "EditUes1", "CfgOpt", "Editvector", "Editlg", "EditLgFile",
             "AboutVl", "RamTest1", "Project", "Fill1", "Copy1", "GetString",
             "OptRal", "OptProtect", "Opt49fxx", "OptXx8C64", "OptXc17xxx", "OptAt17Cxxx", "Opt25xxx", "Opt24Fxxx",
             "Opt24xxx", "Encryption1", "OptAt89C5x1", "OptAt90Sxx1", "OptW78E5x1", "OptPic1"})
        // clang-format on
        EXPECT_TRUE(checked.count(window)) << window << " was not checked";
}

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

// No socket pin on any rail and every rail at code 0, as the programmer's reset
// leaves the board.
void ExpectBoardIdle(sim::SimModule& module, const char* when)
{
    for (int pin = 1; pin <= 48; ++pin)
        EXPECT_FALSE(module.Switches(pin).Any()) << "socket pin " << pin << " " << when;
    for (int channel = 0; channel < 4; ++channel)
        EXPECT_EQ(module.DacCode(channel), 0) << "DAC " << channel << " " << when;
}

// SIGTERM, SIGHUP and SIGINT during a program operation break it off as the Stop
// button does (the family powers the socket down, the step fails), then the
// program closes as on File > Exit: the message loop ends and the shut-down
// writes the configuration.
class CloseSignalTest : public ProgramTest, public ::testing::WithParamInterface<int> {};

TEST_P(CloseSignalTest, DuringAProgramOperationBreaksItOffAndClosesAsExitDoes)
{
    ASSERT_NO_FATAL_FAILURE(StartOnSimulator());
    auto* module = dynamic_cast<sim::SimModule*>(&CurrentPort());
    ASSERT_NE(module, nullptr);
    ASSERT_EQ(FillBuffer(Config.BufferStart, Config.BufferEnd, 0x00), 1); // every byte to program
    const int signal = GetParam();
    module->CallAtAccess = module->Accesses() + 1'000'000; // inside the programming pass
    module->AtAccess = [signal] { std::raise(signal); };
    TForm1& form = program->MainWindow();
    form.show();
    Log.Lines.clear();

    QTimer guard;
    guard.setSingleShot(true);
    QObject::connect(&guard, &QTimer::timeout, qApp, &QCoreApplication::quit);
    guard.start(60'000);
    QTimer::singleShot(0, &form, [this] { Trigger("Program1"); });
    QApplication::exec();

    EXPECT_TRUE(guard.isActive()) << "the program did not close";
    EXPECT_FALSE(form.isVisible());
    EXPECT_TRUE(Logged("Program error!"));
    EXPECT_FALSE(Logged("Program ok!"));
    ExpectBoardIdle(*module, "after the close");
    EXPECT_EQ(program->ShutDown(), 0);
    EXPECT_TRUE(std::filesystem::exists(configDir.Path() / "vlr.cfg"));
}

INSTANTIATE_TEST_SUITE_P(Signals, CloseSignalTest, ::testing::Values(SIGTERM, SIGHUP, SIGINT),
                         [](const ::testing::TestParamInfo<int>& param) {
                             return std::string(param.param == SIGTERM  ? "SIGTERM"
                                                : param.param == SIGHUP ? "SIGHUP"
                                                                        : "SIGINT");
                         });

// A box that an operation shows waits for whoever answers it, and a logout or a
// service stop does not. With the toolkit's own boxes: the socket is off while
// the box is open, and SIGTERM closes the box, lets the operation end with the
// answer that does nothing, and ends the program as File > Exit does.
class BoxCloseSignalTest : public ProgramTest {
protected:
    using Clock = std::chrono::steady_clock;

    void StartWithToolkitBoxes()
    {
        program = std::make_unique<ProgramRun>(nullptr);
        ASSERT_NO_FATAL_FAILURE(StartOnSimulator());
        module = program->SimulatedModule();
        ASSERT_NE(module, nullptr);
        program->MainWindow().show();
        std::filesystem::remove(configDir.Path() / "vlr.cfg");
    }

    // When the operation's box opens: what it says and the board, then SIGTERM.
    void SignalWhenTheBoxOpens()
    {
        test::WhenModalLeftOpen<QMessageBox>([this](QMessageBox* box) {
            boxText = box->text().toStdString();
            ExpectBoardIdle(*module, "while the box is open");
            raised = Clock::now();
            std::raise(SIGTERM);
        });
    }

    // The message loop as the program runs it, `command` its first event, with a
    // guard that ends a loop the signal did not end.
    void RunUntilClosed(std::function<void()> command)
    {
        QTimer guard;
        guard.setSingleShot(true);
        QObject::connect(&guard, &QTimer::timeout, [] { QCoreApplication::exit(1); });
        guard.start(30'000);
        QTimer::singleShot(0, &program->MainWindow(), std::move(command));
        const int code = QApplication::exec();
        ASSERT_TRUE(raised) << "no signal was raised";
        EXPECT_EQ(code, 0) << "the program did not close";
        EXPECT_LT(Clock::now() - *raised, std::chrono::seconds(10)) << "the signal was heard late";
        EXPECT_FALSE(program->MainWindow().isVisible());
        EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
        ExpectBoardIdle(*module, "after the close");
        EXPECT_EQ(program->ShutDown(), 0);
        EXPECT_TRUE(std::filesystem::exists(configDir.Path() / "vlr.cfg"));
    }

    sim::SimModule* module = nullptr;
    std::string boxText;
    std::optional<Clock::time_point> raised;
};

// The question of the boot-block dialog (Option): no answer, so no lockout.
TEST_F(BoxCloseSignalTest, ClosesAQuestionOfAnOptionDialog)
{
    ASSERT_NO_FATAL_FAILURE(StartWithToolkitBoxes());
    ASSERT_NO_FATAL_FAILURE(Select("WINBOND", "W49F002B"));
    bool optionsLeftOpen = false;
    test::WhenModalLeftOpen<QDialog>([&](QDialog* options) {
        SignalWhenTheBoxOpens();
        Child<QPushButton>(options, "Button2")->click();
        optionsLeftOpen = options->isVisible();
    });
    ASSERT_NO_FATAL_FAILURE(RunUntilClosed([this] { Trigger("Option1"); }));
    EXPECT_EQ(boxText, Opt49fxxWarning);
    EXPECT_FALSE(optionsLeftOpen) << "the option dialog stayed open";
    auto* chip = dynamic_cast<sim::BootBlockFlashChip*>(module->Socket().Chip());
    ASSERT_NE(chip, nullptr);
    EXPECT_FALSE(chip->BootLocked());
}

// A read whose buffer cannot grow past its first page says so in a box in the
// middle of the pass, with the part powered until then.
TEST_F(BoxCloseSignalTest, TakesTheSocketDownBeforeABoxInThePassAndClosesIt)
{
    ASSERT_NO_FATAL_FAILURE(StartWithToolkitBoxes());
    ASSERT_NO_FATAL_FAILURE(Select("WINBOND", "W49F002B")); // 40000h bytes: four pages
    ASSERT_EQ(Buffer.PageCount, 1);
    Buffer.SwapFile = std::make_unique<test::FullDiskStorage>(std::move(Buffer.SwapFile));
    SignalWhenTheBoxOpens();
    ASSERT_NO_FATAL_FAILURE(RunUntilClosed([this] { Trigger("Read1"); }));
    EXPECT_EQ(boxText, "Not enough disk space!");
    EXPECT_TRUE(Logged("Read error!"));
}

// A close signal is heard from the first box of the start-up on: the data file
// of the last run is gone, its box waits for an answer, and SIGTERM closes it;
// the program comes up and ends as File > Exit does, its configuration written.
TEST_F(BoxCloseSignalTest, ClosesABoxOfTheStartUpAndEndsAsExitDoes)
{
    ASSERT_NO_FATAL_FAILURE(StartOnSimulator());
    Config.LoadFileName = configDir.File("gone.bin");
    Config.LoadFileFormat = FormatBinary;
    ASSERT_EQ(program->ShutDown(), 0);

    program = std::make_unique<ProgramRun>(nullptr);
    bool leftOpen = false;
    test::WhenModalLeftOpen<QMessageBox>([&](QMessageBox* box) {
        boxText = box->text().toStdString();
        // A box the signal did not close would hold the start-up for ever.
        QTimer::singleShot(5'000, box, [box, &leftOpen] {
            leftOpen = true;
            box->reject();
        });
        raised = Clock::now();
        std::raise(SIGTERM);
    });
    ASSERT_NO_FATAL_FAILURE(StartOnSimulator());
    EXPECT_EQ(boxText.rfind("Can't open file!\n", 0), 0u) << boxText;
    EXPECT_FALSE(leftOpen) << "the box stayed open";
    module = program->SimulatedModule();
    ASSERT_NE(module, nullptr);
    program->MainWindow().show();
    std::filesystem::remove(configDir.Path() / "vlr.cfg");
    ASSERT_NO_FATAL_FAILURE(RunUntilClosed([] {}));
}

// Once a close signal has been handled the request holds: a box asked after it
// through the main window is not shown (nobody is left to answer it), and an
// operation asked after it does not start, whether the signal closed a box of
// an operation that ended or came while none ran.
class HandledCloseSignalTest : public BoxCloseSignalTest {
protected:
    // A question through the main window and a Program, as a command that comes
    // after the signal would ask them.
    void ExpectNothingFollows()
    {
        std::string shown;
        QObject watch; // ends the watch for a box that does not come
        test::WhenModal<QMessageBox>([&](QMessageBox* box) { shown = box->text().toStdString(); }, &watch);
        EXPECT_EQ(program->MainWindow().ShowMessage("Go on?", "", MessageButtons::YesNo), MessageAnswer::No);
        EXPECT_EQ(shown, "") << "a box was shown after the signal";
        const uint64_t accesses = module->Accesses();
        Log.Lines.clear();
        Trigger("Program1");
        EXPECT_EQ(module->Accesses(), accesses) << "an operation started after the signal";
        EXPECT_FALSE(Logged("Program ok!"));
        asked = true;
    }

    bool asked = false;
};

TEST_F(HandledCloseSignalTest, AfterTheSignalClosedAnOperationsBox)
{
    ASSERT_NO_FATAL_FAILURE(StartWithToolkitBoxes());
    ASSERT_NO_FATAL_FAILURE(Select("WINBOND", "W49F002B")); // 40000h bytes: four pages
    Buffer.SwapFile = std::make_unique<test::FullDiskStorage>(std::move(Buffer.SwapFile));
    SignalWhenTheBoxOpens();
    ASSERT_NO_FATAL_FAILURE(RunUntilClosed([this] {
        Trigger("Read1");
        ExpectNothingFollows();
    }));
    EXPECT_EQ(boxText, "Not enough disk space!");
    EXPECT_TRUE(asked);
}

TEST_F(HandledCloseSignalTest, AfterASignalThatCameWhileNoOperationRan)
{
    ASSERT_NO_FATAL_FAILURE(StartWithToolkitBoxes());
    ASSERT_NO_FATAL_FAILURE(Select("AMD", "AM27C256"));
    ASSERT_EQ(FillBuffer(Config.BufferStart, Config.BufferEnd, 0x00), 1); // every byte to program
    ASSERT_NO_FATAL_FAILURE(RunUntilClosed([this] {
        raised = Clock::now();
        std::raise(SIGTERM);
        // Handled: the window closes as on File > Exit.
        ASSERT_TRUE(QTest::qWaitFor([this] { return !program->MainWindow().isVisible(); }, 5'000));
        ExpectNothingFollows();
    }));
    EXPECT_TRUE(asked);
}

// The vector runs of Vector Test, IC Test and Auto Find let no event through and
// take up to 99 ms a vector. SIGTERM in the middle of one breaks it off at the
// next vector: the socket goes down as after every run, and the program closes
// as File > Exit does. How long the run went on after the signal is read on the
// simulated module's clock, which keeps the real module's time.
class ChipRunCloseSignalTest;

struct ChipRunCase {
    friend void PrintTo(const ChipRunCase& c, std::ostream* os) { *os << c.Label; }

    const char* Label;
    const char* Socket;  // --sim-socket: "" for a chip of the selected device
    const char* Command; // the main window's command that shows the test window
    const char* Window;
    const char* Button;
    void (ChipRunCloseSignalTest::*Prepare)();
};

class ChipRunCloseSignalTest : public BoxCloseSignalTest, public ::testing::WithParamInterface<ChipRunCase> {
public:
    static constexpr int kVectors = 100;

    // Vector Test on a 20-pin PLD: vectors that leave every pin to the part.
    void PrepareVectorTest()
    {
        ASSERT_NO_FATAL_FAILURE(Select("AMD", "PALCE16V8"));
        auto& list = Buffer.VectorBuffer[kVectorTestList];
        std::fill(list.begin(), list.begin() + kVectors * 20, uint8_t{'N'});
    }
    // IC Test on the 7400: its truth table over and over.
    void PrepareIcTest()
    {
        auto& list = Buffer.VectorBuffer[kIcTestList];
        for (int i = 0; i < kVectors; ++i) {
            const std::string& v = kNandVectors[static_cast<size_t>(i) % kNandVectors.size()];
            std::copy(v.begin(), v.end(), list.begin() + i * 14);
        }
    }
    // Auto Find with a library of a few entries that the 7400 passes, in a
    // library directory of the test's own.
    void PrepareAutoFind()
    {
        std::filesystem::create_symlink(std::filesystem::path(VELORA_DEMO_LIBRARY_DIR) / "vlr.dat",
                                        libraryDir.Path() / "vlr.dat");
        std::string text;
        for (int entry = 1; entry <= 5; ++entry) {
            text += ".NAND" + std::to_string(entry) + " 14\r\n";
            for (int i = 0; i < kVectors; ++i)
                text += kNandVectors[static_cast<size_t>(i) % kNandVectors.size()] + "\r\n";
        }
        std::ofstream lg(libraryDir.Path() / "lg.dat", std::ios::binary);
        lg << text;
        ASSERT_TRUE(lg.flush());
        Config.LibraryPath = libraryDir.Path().string();
    }

protected:
    // SIGTERM once the run has switched the part's supply on; the socket is
    // looked at every thousand port accesses.
    void SignalOncePowered()
    {
        module->CallAtAccess = module->Accesses() + 1'000;
        module->AtAccess = [this] {
            bool powered = false;
            for (int pin = 1; pin <= 48; ++pin)
                powered = powered || module->Switches(pin).vcc || module->Switches(pin).dedicatedVcc;
            if (!powered) {
                module->CallAtAccess = module->Accesses() + 1'000;
                return;
            }
            raisedAtUs = module->NowUs();
            switchesAtSignal = module->Record().Events().size();
            raised = Clock::now();
            std::raise(SIGTERM);
        };
    }

    uint64_t raisedAtUs = 0;
    size_t switchesAtSignal = 0;
    test::TempDir libraryDir;

private:
    // The 7400's truth table.
    inline static const std::array<std::string, 4> kNandVectors = {
        "00H00HGH00H00V",
        "01H01HGH01H01V",
        "10H10HGH10H10V",
        "11L11LGL11L11V",
    };
};

TEST_P(ChipRunCloseSignalTest, BreaksTheRunOffAndClosesAsExitDoes)
{
    const ChipRunCase& c = GetParam();
    program = std::make_unique<ProgramRun>(nullptr);
    ASSERT_NO_FATAL_FAILURE(StartOnSimulator(c.Socket));
    module = program->SimulatedModule();
    ASSERT_NE(module, nullptr);
    program->MainWindow().show();
    ASSERT_NO_FATAL_FAILURE((this->*c.Prepare)());
    std::filesystem::remove(configDir.Path() / "vlr.cfg");
    ASSERT_NO_FATAL_FAILURE(RunUntilClosed([this, &c] {
        Trigger(c.Command);
        auto* window = Child<QDialog>(&program->MainWindow(), c.Window);
        Child<QLineEdit>(window, "MaskEditDelay")->setText("99");
        module->Record().Enable(sim::EventKind::SwitchChange);
        SignalOncePowered();
        Child<QPushButton>(window, c.Button)->click();
    }));
    EXPECT_LT(module->NowUs() - raisedAtUs, 1'000'000u) << "the run went on after the signal";
    const std::vector<sim::Event>& switches = module->Record().Events();
    EXPECT_TRUE(std::none_of(switches.begin() + static_cast<std::ptrdiff_t>(switchesAtSignal), switches.end(),
                             [](const sim::Event& e) { return e.c == 1; }))
        << "a switch closed after the signal";
}

// clang-format off
const ChipRunCase kChipRunCases[] = {
    {"VectorTest", "",     "VectorTest1", "Editvector", "ButtonTest",     &ChipRunCloseSignalTest::PrepareVectorTest},
    {"IcTest",     "7400", "ICTest1",     "Editlg",     "ButtonTest",     &ChipRunCloseSignalTest::PrepareIcTest},
    {"AutoFind",   "7400", "ICTest1",     "Editlg",     "ButtonAutoFind", &ChipRunCloseSignalTest::PrepareAutoFind},
};
// clang-format on

INSTANTIATE_TEST_SUITE_P(ChipTests, ChipRunCloseSignalTest, ::testing::ValuesIn(kChipRunCases),
                         [](const ::testing::TestParamInfo<ChipRunCase>& param) { return param.param.Label; });

} // namespace
} // namespace velora
