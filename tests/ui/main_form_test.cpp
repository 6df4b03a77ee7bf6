// SPDX-License-Identifier: GPL-3.0-or-later
#include "shell/main_form.h"

#include "buffer/buffer_state.h"
#include "buffer/data_buffer.h"
#include "buffer/hex_files.h"
#include "buffer/step_state.h"
#include "chiptest/ic_test_form.h"
#include "chiptest/lg_file_form.h"
#include "chiptest/lg_library.h"
#include "chiptest/ram_test_form.h"
#include "chiptest/vector_test_form.h"
#include "core/config_options.h"
#include "core/log.h"
#include "device/device_record.h"
#include "device/device_tables.h"
#include "device/encryption_state.h"
#include "device/family_facts.h"
#include "device/library.h"
#include "device/pal_type_state.h"
#include "device/select/select_form.h"
#include "dialogs/editbit_form.h"
#include "dialogs/editbyte_form.h"
#include "dialogs/encrypt_form.h"
#include "dialogs/encryption_table.h"
#include "dialogs/on_screen_form.h"
#include "dialogs/opt_ral_form.h"
#include "shell/about_form.h"
#include "shell/algorithm_table.h"
#include "shell/config_form.h"
#include "shell/file_commands.h"
#include "shell/operation_driver.h"
#include "shell/program_state.h"
#include "shell/project_form.h"
#include "shell/startup.h"
#include "shell/user_dialogs_form.h"
#include "sim/device_chips.h"
#include "sim/sim_module.h"
#include "support/failing_read_storage.h"
#include "support/scoped_env.h"
#include "support/temp_dir.h"
#include "support/temp_library.h"
#include "support/text_fit.h"
#include "support/press_letter.h"
#include "support/when_modal.h"

#include <QAccessible>
#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QListWidget>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QScreen>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTest>
#include <QTextBlock>
#include <QTextDocument>
#include <QTimer>
#include <QToolButton>
#include <QTreeWidget>
#include <QWindow>
#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
#include <deque>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <vector>

// Readable texts and sizes in failure messages.
void PrintTo(const QString& text, std::ostream* os)
{
    *os << '"' << text.toStdString() << '"';
}
void PrintTo(const QSize& size, std::ostream* os)
{
    *os << size.width() << "x" << size.height();
}

namespace velora {
namespace {

// Answers the window's dialogs from what the test prepared.
class ScriptedDialogs final : public UserDialogs {
public:
    MessageAnswer Message(const std::string& text, const std::string&, MessageButtons) override
    {
        messages.push_back(text);
        return MessageAnswer::Ok;
    }
    std::optional<ChosenFile> OpenFile(const FileDialogSpec& request) override
    {
        return forward ? forward->OpenFile(request) : Next(request);
    }
    std::optional<ChosenFile> SaveFile(const FileDialogSpec& request) override
    {
        return forward ? forward->SaveFile(request) : Next(request);
    }
    bool EditProject() override
    {
        ++projectDialogs;
        return projectAnswer;
    }

    std::vector<std::string> messages;
    std::deque<std::optional<ChosenFile>> files;
    std::vector<FileDialogSpec> requests;
    bool projectAnswer = false;
    int projectDialogs = 0;
    /// When set, the file dialogs are these (the program's own, say).
    UserDialogs* forward = nullptr;

private:
    std::optional<ChosenFile> Next(const FileDialogSpec& request)
    {
        requests.push_back(request);
        if (files.empty())
            return std::nullopt;
        std::optional<ChosenFile> f = files.front();
        files.pop_front();
        return f;
    }
};

// A named child of `parent` (the test fails without one).
template <class T>
T* Find(const QObject* parent, const char* name)
{
    T* child = parent->findChild<T*>(name);
    EXPECT_NE(child, nullptr) << name;
    return child;
}

// Answers the next file dialog as the user does: picks the type at `type`
// (0-based) in the "Files of type" box with the keyboard, enters `path` as the
// file name and presses Open or Save. `shown` receives the texts of the types.
void AnswerFileDialog(int type, const QString& path, QStringList* shown = nullptr, QObject* parent = nullptr)
{
    test::WhenModal<QFileDialog>(
        [=](QFileDialog* dialog) {
            auto* types = dialog->findChild<QComboBox*>("fileTypeCombo");
            auto* name = dialog->findChild<QLineEdit*>("fileNameEdit");
            auto* buttons = dialog->findChild<QDialogButtonBox*>("buttonBox");
            ASSERT_TRUE(types && name && buttons);
            if (shown)
                for (int i = 0; i < types->count(); ++i)
                    *shown << types->itemText(i);
            types->setFocus();
            QTest::keyClick(types, Qt::Key_Home);
            for (int i = 0; i < type; ++i)
                QTest::keyClick(types, Qt::Key_Down);
            ASSERT_EQ(types->currentIndex(), type);
            name->setText(path);
            QPushButton* accept = buttons->button(
                dialog->acceptMode() == QFileDialog::AcceptSave ? QDialogButtonBox::Save : QDialogButtonBox::Open);
            ASSERT_TRUE(accept && accept->isEnabled());
            accept->click();
        },
        parent);
}

class MainFormTest : public ::testing::Test {
protected:
    MainFormTest()
    {
        ResetProgramState();
        InstallPort(&module);
        InitBuffers();
        ApplyDefaultDevice();
        form = std::make_unique<TForm1>(&dialogs);
        form->ApplyDeviceOperations(Device.OperationMask);
    }
    ~MainFormTest() override
    {
        form.reset();
        FreeBuffers();
        InstallPort(nullptr);
        ResetProgramState();
    }

    template <class T>
    T* Child(const char* name) const
    {
        T* child = form->findChild<T*>(name);
        EXPECT_NE(child, nullptr) << name;
        return child;
    }
    QAction* Action(const char* name) const { return Child<QAction>(name); }
    QString RowText(const QWidget* editor, const char* edit) const { return Find<QLineEdit>(editor, edit)->text(); }

    /// Runs `act` on the modal dialog of class T once the next command opens it
    /// (the command may let events through before). A dialog that `act` leaves
    /// open is rejected, so that the test fails rather than hangs.
    template <class T>
    void WhenModal(std::function<void(T*)> act)
    {
        test::WhenModal<T>(std::move(act), form.get());
    }
    QString Label(const char* name) const { return Child<QLabel>(name)->text(); }

    QStringList MemoLines() const
    {
        QStringList lines;
        for (QTextBlock b = Child<QPlainTextEdit>("Memo1")->document()->firstBlock(); b.isValid(); b = b.next())
            lines << b.text();
        return lines;
    }
    QStringList CoreLines() const
    {
        QStringList lines;
        for (const std::string& line : Log.Lines)
            lines << QString::fromStdString(line).replace('\n', QChar::LineSeparator);
        return lines;
    }

    /// Makes `Device` a 16V8-type PLD of the demo library (its image is there),
    /// edited in the bit editor; `fields` adds to or overrides its row.
    void SelectPld16V8(const test::DeviceFields& fields = {})
    {
        test::DeviceFields row = {{"AlgorithmNumber", 207},
                                  {"DownloadNumber", 63},
                                  {"OperationMask", 0x56F},
                                  {"FileTypeFlags", 0x20},
                                  {"DeviceFlags", DeviceFlagBitEditor},
                                  {"PackageIndex", 4},
                                  {"DeviceSize", 2194},
                                  {"ProductTermSize", 32},
                                  {"ReadVcc", 50},
                                  {"VerifyVcc1", 50},
                                  {"VerifyVcc2", 50}};
        row.insert(row.end(), fields.begin(), fields.end());
        ASSERT_TRUE(ApplyDeviceRecord(test::MakeDeviceEntry(test::MakeDeviceRow(KindPld, "AMD", "PALCE16V8", row))));
        Config.LibraryPath = VELORA_DEMO_LIBRARY_DIR;
        form->UpdateDeviceControls();
    }

    /// A library with the default device's image, so that operations can start.
    void InstallImageLibrary()
    {
        mklib::LibraryWriter writer;
        std::string fault;
        ASSERT_TRUE(writer.AddImage(Device.DownloadNumber, "eprom8", &fault)) << fault;
        library.Install(writer);
    }

    // Window positions go to a settings file of the test's own.
    test::TempDir config;
    test::ScopedEnv xdg{"XDG_CONFIG_HOME", config.Path().c_str()};
    sim::SimModule module;
    ScriptedDialogs dialogs;
    test::TempDir dir;
    test::TempLibrary library;
    std::unique_ptr<TForm1> form;
};

TEST_F(MainFormTest, StartsWithItsMenusAnEmptyLogAndZeroCounters)
{
    EXPECT_EQ(form->windowTitle(), "Velora");
    QStringList menus;
    for (const QAction* a : form->menuBar()->actions())
        menus << a->text();
    EXPECT_EQ(menus, (QStringList{"&File", "&Buffer", "&Device", "&Test", "&Config", "&Help"}));
    EXPECT_EQ(Action("Load1")->shortcut(), QKeySequence(Qt::Key_F3));
    EXPECT_EQ(Action("Exit1")->shortcut(), QKeySequence(Qt::ALT | Qt::Key_X));
    EXPECT_EQ(Action("Auto1")->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_A));
    EXPECT_EQ(Child<QToolButton>("SpeedButtonProgram")->text(), "Prog..");
    EXPECT_EQ(Child<QToolButton>("SpeedButtonLoad")->toolTip(), "Load File");

    EXPECT_EQ(MemoLines(), QStringList{""});
    EXPECT_EQ(Label("LabelSuccess"), "Success : 0");
    EXPECT_EQ(Label("LabelFailuer"), "Failuer : 0");
    EXPECT_EQ(Label("LabelCount"), "Count : 0");
    EXPECT_EQ(Label("StatusPanel0"), "");
    EXPECT_EQ(Label("StatusPanel1"), "");
}

TEST_F(MainFormTest, TheOperationMaskEnablesMenuItemsAndButtonsTogether)
{
    // The default device's mask 041Fh.
    for (const char* on : {"BlankCheck1", "Program1", "Read1", "Verify1", "DataCompare1", "Auto1", "Select1", "Load1",
                           "Save1", "LoadPorject1", "SaveProject1", "Exit1"})
        EXPECT_TRUE(Action(on)->isEnabled()) << on;
    for (const char* off :
         {"Erase1", "Security1", "Encryption1", "Option1", "Hardwaretest1", "Contents1", "UsingHelp1"})
        EXPECT_FALSE(Action(off)->isEnabled()) << off;
    EXPECT_TRUE(Child<QToolButton>("SpeedButtonProgram")->isEnabled());
    EXPECT_FALSE(Child<QToolButton>("SpeedButtonErase")->isEnabled());
    for (const char* on : {"EditBuffer1", "ConfigOption1", "About1"})
        EXPECT_TRUE(Action(on)->isEnabled()) << on;
    EXPECT_TRUE(Child<QToolButton>("SpeedButtonEdit")->isEnabled());
    // No user signature; an EPROM has no vectors.
    EXPECT_FALSE(Action("EditUES1")->isEnabled());
    EXPECT_FALSE(Action("VectorTest1")->isEnabled());
    // The IC test is always there; the RAM test once its dialog is attached.
    EXPECT_TRUE(Action("ICTest1")->isEnabled());
    EXPECT_FALSE(Action("RAMTest1")->isEnabled());

    form->ApplyDeviceOperations(0);
    for (const char* off : {"BlankCheck1", "Program1", "Read1", "Verify1", "DataCompare1", "Auto1"})
        EXPECT_FALSE(Action(off)->isEnabled()) << off;
    for (const char* button :
         {"SpeedButtonBlankCheck", "SpeedButtonProgram", "SpeedButtonRead", "SpeedButtonVerify", "SpeedButtonAuto"})
        EXPECT_FALSE(Child<QToolButton>(button)->isEnabled()) << button;
    EXPECT_TRUE(Action("Select1")->isEnabled());
    EXPECT_TRUE(Child<QToolButton>("SpeedButtonSave")->isEnabled());
    EXPECT_TRUE(Child<QToolButton>("SpeedButton3")->isEnabled());
}

TEST_F(MainFormTest, TheLogViewMirrorsTheLogThroughReplacementsAndTrimming)
{
    LogMessage("first");
    LogMessage("%s", "");
    LogLineNumber line = LogNextLineNumber();
    LogMessage("Reading ...");
    LogMessage("Author : two\nlines");
    LogReplaceLine(&line, "Read ok!");
    EXPECT_EQ(MemoLines(), CoreLines());
    EXPECT_EQ(MemoLines().size(), 4);
    for (int i = 0; i < 600; ++i)
        LogMessage("line %d", i);
    EXPECT_EQ(MemoLines(), CoreLines());
    ClearLog();
    EXPECT_EQ(MemoLines(), QStringList{""});
    LogMessage("%s", "");
    LogMessage("after");
    EXPECT_EQ(MemoLines(), (QStringList{"", "after"}));
}

TEST_F(MainFormTest, LongLogLinesReadFromTheirFirstCharacter)
{
    form->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(form.get()));
    auto* memo = Child<QPlainTextEdit>("Memo1");
    // Both ends of every line lie inside the view, which is not scrolled sideways.
    const auto expectWholeLinesInView = [memo](const char* when) {
        QApplication::processEvents();
        EXPECT_EQ(memo->horizontalScrollBar()->value(), 0) << when;
        const int width = memo->viewport()->width();
        for (QTextBlock b = memo->document()->firstBlock(); b.isValid(); b = b.next()) {
            QTextCursor c(b);
            const QRect first = memo->cursorRect(c);
            c.movePosition(QTextCursor::EndOfBlock);
            const QRect last = memo->cursorRect(c);
            EXPECT_GE(first.left(), 0) << when << ": " << b.text().toStdString();
            EXPECT_LE(last.right(), width) << when << ": " << b.text().toStdString();
        }
    };

    // The first line of a start with --port=ppdev on a machine without a port.
    const std::string advice = "Port backend ppdev: not found (/proc/sys/dev/parport lists none). Load the parport_pc "
                               "and ppdev modules (modprobe parport_pc ppdev), or start with --port=sim.";
    ASSERT_GT(memo->fontMetrics().horizontalAdvance(QString::fromStdString(advice)), memo->viewport()->width());
    LogMessage("%s", advice.c_str());
    expectWholeLinesInView("one long line");
    LogMessage("/very/long/%s/vlr.dat: No such file or directory", std::string(150, 'd').c_str());
    expectWholeLinesInView("a path without blanks");
    LogLineNumber line = LogNextLineNumber();
    LogMessage("Programming ...");
    LogReplaceLine(&line, "Can not be executed with Communication Error! %s", std::string(60, '-').c_str());
    expectWholeLinesInView("a replaced line");
}

TEST_F(MainFormTest, ALongFileNameIsShortenedInThePanelAndTheWindowKeepsItsSize)
{
    // As at start-up: the panel is filled before the window shows, and a longer
    // name comes with a later load.
    Config.LoadFileName = "/home/user/" + std::string(80, 'x') + "/first.bin";
    Device.DeviceName = std::string(60, 'N');
    form->RefreshInfoPanel();
    form->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(form.get()));
    const QSize designed = form->size();
    EXPECT_LE(designed.width(), MainWindowWidth + 40) << "long names widened the window";
    const std::string name = "/home/user/" + std::string(160, 'x') + "/image.hex";
    Config.LoadFileName = name;
    form->RefreshInfoPanel();
    QApplication::processEvents();
    EXPECT_EQ(form->size(), designed);
    EXPECT_LE(form->minimumSizeHint().width(), designed.width());
    EXPECT_TRUE(Child<ElidedLabel>("DeviceName")->ShownText().endsWith(QChar(0x2026)));

    auto* file = Child<ElidedLabel>("File");
    EXPECT_EQ(file->text(), QString::fromStdString(name));
    EXPECT_EQ(file->toolTip(), QString::fromStdString(name));
    const QString shown = file->ShownText();
    EXPECT_LT(shown.size(), file->text().size());
    EXPECT_TRUE(shown.startsWith("/home/")) << shown.toStdString();
    EXPECT_TRUE(shown.endsWith("/image.hex")) << shown.toStdString();
    EXPECT_LE(file->fontMetrics().horizontalAdvance(shown), file->contentsRect().width());

    // What the window stores at exit is the size it kept.
    form->close();
    form = std::make_unique<TForm1>(&dialogs);
    form->RefreshInfoPanel();
    form->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(form.get()));
    EXPECT_EQ(form->size(), designed);
}

TEST_F(MainFormTest, LoadAsksForAFileWithTheDevicesFiltersAndLoadsIt)
{
    const std::string name = dir.File("image.bin");
    test::WriteFileBytes(name, {1, 2, 3});
    dialogs.files.push_back(ChosenFile{name, 1});
    Action("Load1")->trigger();
    ASSERT_EQ(dialogs.requests.size(), 1u);
    EXPECT_EQ(dialogs.requests[0].Title, "Open");
    EXPECT_EQ(dialogs.requests[0].Filter, "Binary File(*.*)||Hex File(*.hex,*.prg,*.s0)|*.hex;*.prg;*.s0;*.asc");
    EXPECT_EQ(dialogs.requests[0].FilterIndex, 1);
    EXPECT_EQ(Label("File"), QString::fromStdString(name));
    EXPECT_TRUE(MemoLines().contains("File Loading..."));

    // Cancelled: nothing happens.
    ClearLog();
    Action("Load1")->trigger();
    EXPECT_EQ(MemoLines(), QStringList{""});

    dialogs.files.push_back(ChosenFile{dir.File("saved.bin"), 1});
    Action("Save1")->trigger();
    EXPECT_EQ(dialogs.requests.back().Title, "Save");
    EXPECT_TRUE(std::filesystem::exists(dir.File("saved.bin")));
    EXPECT_TRUE(MemoLines().contains("File save success!"));
}

// The panel's "File :" names the file whose content the buffer holds: a load
// that fails before it changes the buffer (the file does not open) leaves the
// file loaded before named; one that fails after it changed the buffer names
// none, and the checksum shown is that of what the buffer holds then.
TEST_F(MainFormTest, AFailedLoadLeavesTheFileNamedOnlyWhileTheBufferStillHoldsIt)
{
    const std::string good = dir.File("good.bin");
    test::WriteFileBytes(good, {1, 2, 3});
    dialogs.files.push_back(ChosenFile{good, 1});
    Action("Load1")->trigger();
    ASSERT_EQ(Label("File"), QString::fromStdString(good));
    const QString sum = Label("CheckSum");

    const std::string gone = dir.File("gone.bin");
    dialogs.files.push_back(ChosenFile{gone, 1});
    ClearLog();
    Action("Load1")->trigger();
    EXPECT_TRUE(CoreLines().contains(QString::fromStdString(" " + gone + ": " + std::strerror(ENOENT))))
        << CoreLines().join('|').toStdString();
    EXPECT_EQ(Buffer.BufferWindow[2], 3);
    EXPECT_EQ(Label("File"), QString::fromStdString(good));
    EXPECT_EQ(Label("CheckSum"), sum);

    // Opened as hex: its one line reads as a record up to a checksum that is no
    // pair of digits, so its bytes are stored before the load finds no record.
    const std::string broken = dir.File("broken.hex");
    const std::string text = ":03000000998877ZZ\r\n";
    test::WriteFileBytes(broken, std::vector<uint8_t>(text.begin(), text.end()));
    dialogs.files.push_back(ChosenFile{broken, 2});
    ClearLog();
    Action("Load1")->trigger();
    EXPECT_TRUE(CoreLines().contains("No record found in hex file.")) << CoreLines().join('|').toStdString();
    ASSERT_EQ(Buffer.BufferWindow[2], 0x77);
    EXPECT_EQ(Label("File"), "");
    EXPECT_EQ(Label("CheckSum"), QString::asprintf("%04Xh", BufferChecksum(Config.BufferStart, Config.BufferEnd) & 0xFFFF));
    EXPECT_NE(Label("CheckSum"), sum);
}

// A load that takes nothing leaves the buffer holding the file loaded before, so
// the panel's "File :" goes on naming that file, with its checksum, and the file
// and format kept for the next start are that file's: in every format and every
// way a load can take nothing.
TEST_F(MainFormTest, ALoadThatTakesNothingLeavesTheFileBeforeNamed)
{
    struct Case {
        const char* Label;
        std::string Text;
        int Filter;
        uint32_t FileOffset;
        QStringList Lines; // between "File Loading..." and the success line
    };
    // POF files: the header, then packets (u16 tag, u32 length, data).
    const std::string pofHeader("POF\0\0\0\1\0\3\0\0\0", 12);
    const std::string pofEnd("\x08\0\x02\0\0\0\0\0", 8);
    // A fuse list of `count` fuses as bytes from 0: start 0, 0, count, flags 1.
    const auto pofFuseList = [](uint8_t count, const std::string& bytes) {
        std::string packet("\x11\0", 2);
        const auto length = static_cast<char>(12 + bytes.size());
        packet += std::string{length, 0, 0, 0} + std::string(6, '\0');
        packet += std::string{static_cast<char>(count), 0, 0, 0, 1, 0} + bytes;
        return packet;
    };
    const QString pofNothing = " The file holds no fuse data: nothing loaded.";
    // clang-format off
    const Case binaryHex[] = {
        {"an empty binary file", "", 1, 0, {" The file is empty: nothing loaded."}},
        {"a binary file that ends at the offset", "abc", 1, 3, {" The file ends at the offset 3h: nothing loaded."}},
        {"Intel HEX below the offset", ":0300000011223397\r\n:00000001FF\r\n", 2, 0x10,
         {" 3 byte(s) below the file offset 10h, first at address 0h: nothing loaded.", "0h(0) byte(s) loaded."}},
        {"Motorola S-records below the offset", "S106000011223393\r\nS9030000FC\r\n", 2, 0x10,
         {" 3 byte(s) below the file offset 10h, first at address 0h: nothing loaded.", "0h(0) byte(s) loaded."}},
        {"Tektronix hex below the offset", "/000003031122330C\r\n/00000000\r\n", 2, 0x10,
         {" 3 byte(s) below the file offset 10h, first at address 0h: nothing loaded.", "0h(0) byte(s) loaded."}},
        {"ASCII hex below the offset",
         "\x02\r\n$000000,11 22 33 44 55 66 77 88 99 AA BB CC DD EE FF 00 \r\n\x03\r\n$S07F8,\r\n", 2, 0x10,
         {" 16 byte(s) below the file offset 10h, first at address 0h: nothing loaded.", "0h(0) byte(s) loaded."}},
        {"Intel HEX of its end record alone", ":00000001FF\r\n", 2, 0, {"0h(0) byte(s) loaded."}},
        {"Intel HEX past the address limit", ":020000040041B9\r\n:0100000011EE\r\n", 2, 0,
         {" 1 byte(s) past the address limit 400000h left out, first at line 2.", "0h(0) byte(s) loaded."}},
    };
    const Case pof[] = {
        {"a POF file of its header alone", pofHeader, 1, 0, {pofNothing}},
        {"a POF file with no data packet", pofHeader + pofEnd, 1, 0, {pofNothing}},
        {"a POF file whose fuse list is empty", pofHeader + pofFuseList(0, "") + pofEnd, 1, 0, {pofNothing}},
    };
    // clang-format on
    // Loads `before` (which takes bytes), then each case, through Load.
    const auto takeNothing = [&](const std::string& before, int filter, std::span<const Case> cases) {
        const std::string named = dir.File("before.dat");
        test::WriteFileBytes(named, std::vector<uint8_t>(before.begin(), before.end()));
        Config.LoadFileOffset = 0;
        dialogs.files.push_back(ChosenFile{named, filter});
        Action("Load1")->trigger();
        ASSERT_EQ(Label("File"), QString::fromStdString(named));
        const int format = Config.LoadFileFormat;
        const std::vector<uint8_t> held(Buffer.BufferWindow, Buffer.BufferWindow + 16);
        const QString sum = Label("CheckSum");
        for (const Case& c : cases) {
            SCOPED_TRACE(c.Label);
            const std::string name = dir.File("nothing.dat");
            test::WriteFileBytes(name, std::vector<uint8_t>(c.Text.begin(), c.Text.end()));
            Config.LoadFileOffset = c.FileOffset;
            dialogs.files.push_back(ChosenFile{name, c.Filter});
            ClearLog();
            Action("Load1")->trigger();
            EXPECT_EQ(CoreLines(), QStringList{"File Loading..."} + c.Lines +
                                       QStringList{"File load success! (Checksum:" + sum + ")"});
            EXPECT_EQ(std::vector<uint8_t>(Buffer.BufferWindow, Buffer.BufferWindow + 16), held);
            EXPECT_EQ(Label("File"), QString::fromStdString(named));
            EXPECT_EQ(Label("CheckSum"), sum);
            EXPECT_EQ(Config.LoadFileName, named);
            EXPECT_EQ(Config.LoadFileFormat, format);
        }
    };
    ASSERT_EQ(FillBuffer(0, 0xFFFF, 0x5A), 1);
    takeNothing(std::string("\x01\x02\x03", 3), 1, binaryHex);
    // The same after a hex load: a binary load that takes nothing keeps the hex
    // file and its format.
    takeNothing(":0300000001020300F7\r\n:00000001FF\r\n", 2, std::span(binaryHex, 2));

    SelectPld16V8({{"FileTypeFlags", FileTypePof}});
    takeNothing(pofHeader + pofFuseList(16, "\xA5\x0F") + pofEnd, 1, pof);
}

TEST_F(MainFormTest, ProjectCommands)
{
    const std::string name = dir.File("job.prj");
    dialogs.files.push_back(ChosenFile{name, 1});
    Action("SaveProject1")->trigger();
    EXPECT_EQ(dialogs.requests.back().Title, "Save Project");
    EXPECT_EQ(dialogs.requests.back().Filter, "Project File(*.prj)|*.prj");
    EXPECT_EQ(dialogs.requests.back().DefaultExtension, "prj");
    EXPECT_EQ(dialogs.projectDialogs, 1);
    EXPECT_FALSE(std::filesystem::exists(name)); // the project dialog was cancelled

    dialogs.projectAnswer = true;
    dialogs.files.push_back(ChosenFile{name, 1});
    Action("SaveProject1")->trigger();
    EXPECT_TRUE(std::filesystem::exists(name));
    EXPECT_TRUE(MemoLines().contains("Project file saved!"));

    QSignalSpy changed(form.get(), &TForm1::DeviceChanged);
    dialogs.files.push_back(ChosenFile{name, 1});
    Action("LoadPorject1")->trigger();
    EXPECT_EQ(dialogs.requests.back().Title, "Open Project");
    EXPECT_TRUE(MemoLines().contains("Project file loaded!"));
    EXPECT_EQ(changed.count(), 1);

    // A refused project is named, with what was found in it.
    test::WriteFileBytes(dir.File("bad.prj"), {1, 2, 3});
    dialogs.files.push_back(ChosenFile{dir.File("bad.prj"), 1});
    Action("LoadPorject1")->trigger();
    const QStringList lines = MemoLines();
    ASSERT_GE(lines.size(), 2);
    EXPECT_EQ(lines[lines.size() - 2], "Illegal Project File!");
    EXPECT_EQ(lines.back().toStdString(), " " + dir.File("bad.prj") + ": cut at byte 3 of 1791.");
}

TEST_F(MainFormTest, SelectNeedsTheLibraryAndShowsTheSelectionWindow)
{
    // Made and filled as at start-up, when the directory holds no library yet.
    TSelDev select(form.get());
    form->AttachSelectDialog(&select);
    Config.LibraryPath = dir.Path().string();
    select.InitSelectDialog();
    Action("Select1")->trigger();
    EXPECT_EQ(dialogs.messages, std::vector<std::string>{"Can not open Library File!\n" + dir.File("vlr.dat") + ": " +
                                                         std::strerror(ENOENT)});
    EXPECT_FALSE(select.isVisible());

    // A library that opens but holds no section to read: the box names the file.
    mklib::LibraryWriter writer;
    std::string fault;
    ASSERT_TRUE(writer.AddDevice(
        test::MakeDeviceRow(KindEprom, "INTEL", "2764", {{"PackageIndex", 12}, {"OperationMask", 0x20}}), &fault));
    ASSERT_TRUE(writer.AddDevice(test::MakeDeviceRow(KindEprom, "AMD", "Am27128", {{"PackageIndex", 13}}), &fault));
    library.Install(writer);
    dialogs.messages.clear();
    Action("Select1")->trigger();
    EXPECT_EQ(dialogs.messages, std::vector<std::string>{"Can not open Library File!\n" + library.File().string()});
    EXPECT_FALSE(select.isVisible());

    ASSERT_TRUE(writer.AddImage(SectionLibraryProbe, "eprom8", &fault)) << fault;
    // The library that opens now is read when Select shows the window.
    library.Install(writer);
    Action("Select1")->trigger();
    EXPECT_TRUE(select.isVisible());

    // OK on a device refreshes the panel and the commands.
    QSignalSpy changed(form.get(), &TForm1::DeviceChanged);
    auto* list = select.findChild<QListWidget*>("ListBoxMfg");
    list->setCurrentRow(1); // INTEL
    auto* devices = select.findChild<QTreeWidget*>("ListViewDev");
    devices->setCurrentItem(devices->topLevelItem(0));
    select.findChild<QPushButton*>("BitBtnOk")->click();
    EXPECT_EQ(Label("DeviceName"), "INTEL 2764");
    EXPECT_TRUE(Action("Erase1")->isEnabled());
    EXPECT_FALSE(Action("Program1")->isEnabled());
    EXPECT_EQ(changed.count(), 1);
}

TEST_F(MainFormTest, BreakControlsSetTheUserBreak)
{
    form->show();
    QTest::keyClick(Child<QPlainTextEdit>("Memo1"), Qt::Key_Escape);
    EXPECT_EQ(Step.UserBreak, 1);
    Step.UserBreak = 0;
    QTest::mouseClick(Child<QProgressBar>("ProgressBar1"), Qt::LeftButton);
    EXPECT_EQ(Step.UserBreak, 1);
    Step.UserBreak = 0;
    Child<QToolButton>("SpeedButton3")->click();
    EXPECT_EQ(Step.UserBreak, 1);
}

TEST_F(MainFormTest, AScreenReaderNamesEveryToolButton)
{
    form->show();
    for (QToolButton* button : form->findChildren<QToolButton*>()) {
        // The window's own buttons; the toolkit's overflow buttons are its own.
        if (button->window() != form.get() || button->objectName().startsWith("qt_"))
            continue;
        QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(button);
        ASSERT_NE(accessible, nullptr) << button->objectName().toStdString();
        EXPECT_FALSE(accessible->text(QAccessible::Name).isEmpty()) << button->objectName().toStdString();
    }
    EXPECT_EQ(QAccessible::queryAccessibleInterface(Child<QToolButton>("SpeedButton3"))->text(QAccessible::Name),
              "Stop");
}

TEST_F(MainFormTest, CommandShortcutsWorkFromTheLog)
{
    form->show();
    form->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(form.get()));
    auto* memo = Child<QPlainTextEdit>("Memo1");
    memo->setFocus();
    ASSERT_EQ(QApplication::focusWidget(), memo);
    LogMessage("some text");
    QSignalSpy autoRuns(Action("Auto1"), &QAction::triggered);
    QTest::keyClick(memo, Qt::Key_A, Qt::ControlModifier);
    EXPECT_EQ(autoRuns.count(), 1);
}

TEST_F(MainFormTest, ExitEndsTheMessageLoopAlsoWithTheSelectionWindowOpen)
{
    TSelDev select(form.get());
    form->AttachSelectDialog(&select);
    form->show();
    bool timedOut = false;
    QTimer::singleShot(0, form.get(), [&] {
        select.show();
        Action("Exit1")->trigger();
    });
    QTimer::singleShot(30000, form.get(), [&] {
        timedOut = true;
        QCoreApplication::quit();
    });
    QCoreApplication::exec();
    EXPECT_FALSE(timedOut);
    EXPECT_FALSE(form->isVisible());
}

TEST_F(MainFormTest, CountersShowTheDriversCountsAndResetWithTheButton)
{
    Driver.TotalCount = 4;
    Driver.SuccessCount = 3;
    Driver.FailureCount = 1;
    form->ShowCounters();
    EXPECT_EQ(Label("LabelCount"), "Count : 4");
    Child<QToolButton>("SpeedButtonCounter")->click();
    EXPECT_EQ(Driver.TotalCount, 0);
    EXPECT_EQ(Label("LabelSuccess"), "Success : 0");
}

// What the test does while the operation runs, when the family lets events
// through; the fake family below reports through the program's window.
int LetEventsThrough(int)
{
    Window().ProcessEvents();
    return Step.UserBreak ? -1 : 1;
}

TEST_F(MainFormTest, WhileAnOperationRunsOnlyTheBreakControlsAndItsDialogsTakeInput)
{
    InstallImageLibrary();
    Algorithms.AlgorithmTable[static_cast<size_t>(Device.AlgorithmNumber)].Run = LetEventsThrough;
    form->show();

    QWidget other;
    auto* otherButton = new QPushButton("other", &other);
    int otherClicks = 0;
    QObject::connect(otherButton, &QPushButton::clicked, [&] { ++otherClicks; });
    other.show();

    bool ran = false;
    QTimer::singleShot(0, form.get(), [&] {
        ran = true;
        EXPECT_TRUE(form->OperationRunning());
        EXPECT_FALSE(Action("Program1")->isEnabled());
        EXPECT_FALSE(Child<QToolButton>("SpeedButtonCounter")->isEnabled());
        EXPECT_FALSE(form->close());

        QTest::mouseClick(otherButton, Qt::LeftButton);
        EXPECT_EQ(otherClicks, 0);
        QTest::keyClick(Child<QPlainTextEdit>("Memo1"), Qt::Key_F3);
        EXPECT_EQ(Step.UserBreak, 0);

        // A dialog the operation opens takes its input.
        QDialog dialog(form.get());
        auto* ok = new QPushButton("OK", &dialog);
        QObject::connect(ok, &QPushButton::clicked, &dialog, &QDialog::accept);
        QTimer::singleShot(0, &dialog, [ok] { QTest::mouseClick(ok, Qt::LeftButton); });
        QTimer::singleShot(30000, &dialog, &QDialog::reject); // the test fails rather than hangs
        EXPECT_EQ(dialog.exec(), QDialog::Accepted);

        QTest::keyClick(Child<QPlainTextEdit>("Memo1"), Qt::Key_Escape);
        EXPECT_EQ(Step.UserBreak, 1);
    });
    Action("BlankCheck1")->trigger();

    EXPECT_TRUE(ran);
    EXPECT_FALSE(form->OperationRunning());
    EXPECT_TRUE(MemoLines().contains("Blank check error!"));
    EXPECT_TRUE(Action("Program1")->isEnabled());
    QTest::mouseClick(otherButton, Qt::LeftButton);
    EXPECT_EQ(otherClicks, 1);
    EXPECT_TRUE(form->close());
}

// What the program does on the simulator: the demo library, a blank chip of
// the device in the socket, then the commands from the window.
TEST_F(MainFormTest, ProgramsReadsAndVerifiesABlankChipOnTheSimulator)
{
    Config.LibraryPath = VELORA_DEMO_LIBRARY_DIR;
    ASSERT_EQ(sim::InsertChipsForDevice(module, Device), 1);
    const std::string name = dir.File("image.bin");
    std::vector<uint8_t> image(0x4000);
    for (size_t i = 0; i < image.size(); ++i)
        image[i] = static_cast<uint8_t>(i * 7);
    test::WriteFileBytes(name, image);
    dialogs.files.push_back(ChosenFile{name, 1});
    Action("Load1")->trigger();

    // The stop button ends the blank check of the blank chip, and the sequence;
    // the stopped device is not counted.
    QTimer::singleShot(0, form.get(),
                       [this] { QTest::mouseClick(Child<QToolButton>("SpeedButton3"), Qt::LeftButton); });
    Action("Program1")->trigger();
    EXPECT_EQ(Step.UserBreak, 1);
    EXPECT_TRUE(MemoLines().contains("Blank check error!"));
    EXPECT_TRUE(MemoLines().contains(" Stopped by the user at chip address 000000h."));
    EXPECT_FALSE(MemoLines().contains("Programming ..."));
    EXPECT_EQ(Label("LabelFailuer"), "Failuer : 0");

    Action("Program1")->trigger();
    EXPECT_TRUE(MemoLines().contains("Program ok!"));
    EXPECT_TRUE(MemoLines().contains("Verification ok!!"));
    EXPECT_EQ(Label("LabelSuccess"), "Success : 1");

    // The open HEX editor shows what was read.
    FillBuffer(0, 0x3FFF, 0xFF);
    Action("EditBuffer1")->trigger();
    auto* hex = Child<TEditByte1>("EditByte1");
    EXPECT_TRUE(RowText(hex, "EditHex0").startsWith("FF FF "));
    Action("Read1")->trigger();
    EXPECT_TRUE(MemoLines().contains("Read ok!"));
    EXPECT_EQ(Buffer.BufferWindow[5], 35);
    EXPECT_TRUE(RowText(hex, "EditHex0").startsWith("00 07 0E 15 1C 23 ")) << RowText(hex, "EditHex0").toStdString();
}

// The stop button clicked while Program writes the chip: the program step's
// error line and where it stopped, not a failure report of a unit with its
// data, and no device counted.
TEST_F(MainFormTest, StopWhileProgrammingSaysWhereTheUserStoppedAndCountsNoFailure)
{
    Config.LibraryPath = VELORA_DEMO_LIBRARY_DIR;
    ASSERT_EQ(sim::InsertChipsForDevice(module, Device), 1);
    Config.BlankCheckBeforeProgram = 0;
    Config.ChipStart = Config.BufferStart = 0x100;
    FillBuffer(0, 0x3FFF, 0x25);
    form->show();

    QTimer::singleShot(0, form.get(),
                       [this] { QTest::mouseClick(Child<QToolButton>("SpeedButton3"), Qt::LeftButton); });
    Action("Program1")->trigger();

    const QStringList lines = MemoLines();
    EXPECT_TRUE(lines.contains("Program error!")) << lines.join('\n').toStdString();
    EXPECT_TRUE(lines.contains(" Stopped by the user at chip address 000100h.")) << lines.join('\n').toStdString();
    for (const QString& line : lines)
        EXPECT_FALSE(line.contains("addr:")) << line.toStdString();
    EXPECT_EQ(Label("LabelCount"), "Count : 0");
    EXPECT_EQ(Label("LabelFailuer"), "Failuer : 0");
    EXPECT_TRUE(Action("Program1")->isEnabled());
}

// A Data Compare asked for that does not begin (the insertion test finds the
// socket empty, the programmer does not answer) leaves no report: the one an
// earlier compare wrote would pass for this one's.
TEST_F(MainFormTest, ACompareThatDoesNotBeginLeavesNoEarlierReport)
{
    Config.LibraryPath = VELORA_DEMO_LIBRARY_DIR;
    struct Refusal {
        const char* Line;
        bool Unplugged;
    };
    for (const Refusal& r : {Refusal{"Insert device.", false},
                             Refusal{"Can not be executed with Communication Error!", true}}) {
        SCOPED_TRACE(r.Line);
        module.Unplugged = false;
        Config.InsertTest = 0;
        ASSERT_EQ(sim::InsertChipsForDevice(module, Device), 1);
        ClearLog();
        Action("DataCompare1")->trigger();
        ASSERT_TRUE(MemoLines().contains("Create Data Compare file ok!")) << MemoLines().join('|').toStdString();
        ASSERT_TRUE(std::filesystem::exists(CompareReportName));

        module.Socket().Remove();
        Config.InsertTest = 1;
        module.Unplugged = r.Unplugged;
        ClearLog();
        Action("DataCompare1")->trigger();
        EXPECT_TRUE(MemoLines().contains(r.Line)) << MemoLines().join('|').toStdString();
        EXPECT_FALSE(MemoLines().contains("Data Compare ..."));
        EXPECT_FALSE(std::filesystem::exists(CompareReportName));
    }
    module.Unplugged = false;
}

TEST_F(MainFormTest, EditBufferShowsTheHexEditorForAnEpromAndTheBitEditorForAPld)
{
    auto* hex = Child<TEditByte1>("EditByte1");
    auto* bits = Child<TEditBit1>("EditBit1");
    Action("EditBuffer1")->trigger();
    EXPECT_TRUE(hex->isVisible());
    EXPECT_FALSE(hex->isModal());
    EXPECT_FALSE(bits->isVisible());

    // The open editor shows a file just loaded.
    const std::string name = dir.File("image.bin");
    test::WriteFileBytes(name, {0x12, 0x34, 0x56});
    dialogs.files.push_back(ChosenFile{name, 1});
    Action("Load1")->trigger();
    EXPECT_TRUE(RowText(hex, "EditHex0").startsWith("12 34 56 ")) << RowText(hex, "EditHex0").toStdString();

    // Selecting a PLD closes the HEX editor; the button opens the bit editor,
    // laid out for the device's rows.
    SelectPld16V8({{"UesStart", 2056}});
    EXPECT_FALSE(hex->isVisible());
    Child<QToolButton>("SpeedButtonEdit")->click();
    EXPECT_TRUE(bits->isVisible());
    EXPECT_EQ(RowText(bits, "EditData0").size(), 32);

    // A user signature offers Edit UES, which opens nothing.
    EXPECT_TRUE(Action("EditUES1")->isEnabled());
    Action("EditUES1")->trigger();
    EXPECT_FALSE(Child<TEditUes1>("EditUes1")->isVisible());

    // Another PLD while the bit editor is open: it takes the new rows.
    Device.DeviceSize = 5892;
    Device.ProductTermSize = 132;
    form->UpdateDeviceControls();
    EXPECT_EQ(RowText(bits, "EditData0").size(), 50);
    EXPECT_TRUE(Find<QScrollBar>(bits, "ScrollBar2")->isVisible());

    ApplyDefaultDevice();
    form->UpdateDeviceControls();
    EXPECT_FALSE(bits->isVisible());
    EXPECT_FALSE(Action("EditUES1")->isEnabled());
}

// The editors and the panel over a swap store whose reads of a range fail:
// what the window holds stays, and the pages of the range cannot be brought in.
class UnreadablePagesTest : public MainFormTest {
protected:
    void FailReads(uint64_t from, uint64_t to)
    {
        Buffer.SwapFile = std::make_unique<test::FailingReadStorage>(std::move(Buffer.SwapFile), from, to);
    }

    /// Makes the demo library's device `name` the device, as the selection
    /// window does.
    void SelectDemoDevice(int kind, const std::string& name)
    {
        Config.LibraryPath = VELORA_DEMO_LIBRARY_DIR;
        std::vector<DeviceListEntry> entries;
        AppendDeviceList(kind, entries, 10000);
        CloseLibrary();
        const auto entry = std::find_if(entries.begin(), entries.end(),
                                        [&](const DeviceListEntry& e) { return DeviceNameOfEntry(e) == name; });
        ASSERT_NE(entry, entries.end()) << name;
        ASSERT_TRUE(ApplyDeviceRecord(*entry));
        form->UpdateDeviceControls();
    }

    /// The HEX editor shown with its view on page 1, which the window then holds:
    /// scrolled to the last screen of page 0, then a page further.
    TEditByte1* HexEditorOnPage1()
    {
        Action("EditBuffer1")->trigger();
        auto* hex = Child<TEditByte1>("EditByte1");
        Find<QScrollBar>(hex, "ScrollBar1")->setValue(0x10000 / kHexScreenBytes - 1);
        QTest::keyClick(Find<QLineEdit>(hex, "EditHex0"), Qt::Key_PageDown);
        EXPECT_EQ(RowText(hex, "EditAddr0"), "0010000");
        EXPECT_EQ(Buffer.CurrentPage, 1);
        return hex;
    }
};

// A byte typed into page 1 of a device whose checksum sums page 0 (a PIC's
// words, an OTP part's array), with page 0 unreadable: the checksum cannot be
// computed again, and the panel shows "Unknown", not the one before the edit.
TEST_F(UnreadablePagesTest, AnEditWhoseChecksumCannotBeComputedShowsItUnknown)
{
    for (const char* name : {"PIC16C71", "PIC16C54", "PIC17C42", "32K OTP MCU, config rows"}) {
        SCOPED_TRACE(name);
        ASSERT_EQ(InitBuffers(), 1); // a store that reads again
        ASSERT_NO_FATAL_FAILURE(SelectDemoDevice(KindMicro, name));
        BufferChecksum(Config.BufferStart, Config.BufferEnd);
        form->RefreshInfoPanel();
        ASSERT_NE(Label("CheckSum"), "Unknown");
        TEditByte1* hex = HexEditorOnPage1();
        FailReads(0, 0x10000);
        ClearLog();
        QTest::keyClick(Find<QLineEdit>(hex, "EditHex0"), Qt::Key_Home);
        QTest::keyClick(Find<QLineEdit>(hex, "EditHex0"), Qt::Key_A);
        EXPECT_TRUE(RowText(hex, "EditHex0").startsWith("A")) << RowText(hex, "EditHex0").toStdString();
        EXPECT_TRUE(CoreLines().contains("Disk read failure.")) << CoreLines().join('|').toStdString();
        EXPECT_EQ(Label("CheckSum"), "Unknown");
        hex->close();
    }
}

// An editor that cannot bring in the page of its view shows no bytes there,
// not those it showed before.
TEST_F(UnreadablePagesTest, AnEditorShowsNoBytesOfAPageItCannotBringIn)
{
    // The HEX editor on page 1, refreshed by a Load that wrote page 1 anew.
    FillBuffer(0x10000, 0x1FFFF, 0x11);
    TEditByte1* hex = HexEditorOnPage1();
    EXPECT_TRUE(RowText(hex, "EditHex0").startsWith("11 11 "));
    const std::string image = dir.File("image.bin");
    test::WriteFileBytes(image, std::vector<uint8_t>(0x20000, 0x22));
    FailReads(0x10000, 0x20000);
    dialogs.files.push_back(ChosenFile{image, 1});
    ClearLog();
    Action("Load1")->trigger();
    EXPECT_TRUE(CoreLines().contains("Disk read failure.")) << CoreLines().join('|').toStdString();
    EXPECT_EQ(RowText(hex, "EditAddr0"), "0010000");
    EXPECT_EQ(RowText(hex, "EditHex0"), "");
    EXPECT_EQ(RowText(hex, "EditAsc15"), "");
}

// The bit editor of a PLD selected while the window held page 1 (the HEX editor
// of the device before viewed it), with page 0 unreadable: the window's bytes
// are no fuses of the map, and no row shows them.
TEST_F(UnreadablePagesTest, TheBitEditorShowsNoFusesOfAnotherPage)
{
    FillBuffer(0x10000, 0x1FFFF, 0x00);
    HexEditorOnPage1();
    FailReads(0, 0x10000);
    ASSERT_NO_FATAL_FAILURE(SelectPld16V8());
    ClearLog();
    Action("EditBuffer1")->trigger();
    auto* bits = Child<TEditBit1>("EditBit1");
    ASSERT_TRUE(bits->isVisible());
    EXPECT_TRUE(CoreLines().contains("Disk read failure.")) << CoreLines().join('|').toStdString();
    EXPECT_EQ(RowText(bits, "EditData0"), "");
    EXPECT_EQ(RowText(bits, "EditData15"), "");
}

// A JEDEC save of a device whose checksum sums a page that can no longer be
// read (the high nibbles of a 12-bit EPLD in page 1) would state a checksum
// that was not computed: it fails with the file's "not written" line, and the
// file saved before stays as it was.
TEST_F(UnreadablePagesTest, AJedecSaveWhoseChecksumCannotBeComputedIsNotWritten)
{
    // The demo library's row, with the JEDEC file type.
    const test::DeviceFields row = {{"AlgorithmNumber", 250}, {"DownloadNumber", 231}, {"OperationMask", 0x45F},
                                    {"FileTypeFlags", 0x20},  {"PackageIndex", 55},    {"DeviceSize", 0x10000},
                                    {"Variant", 3},           {"ReadVcc", 50},         {"VerifyVcc1", 50},
                                    {"VerifyVcc2", 50}};
    ASSERT_TRUE(ApplyDeviceRecord(
        test::MakeDeviceEntry(test::MakeDeviceRow(KindPld, "GENERIC-ALGORITHM", "EPLD 250 12-BIT", row))));
    Config.LibraryPath = VELORA_DEMO_LIBRARY_DIR;
    form->UpdateDeviceControls();
    ASSERT_EQ(FillBuffer(0x10000, 0x1FFFF, 0), 1); // the high nibbles' page
    const std::string saved = dir.File("saved.jed");
    dialogs.files.push_back(ChosenFile{saved, 1});
    Action("Save1")->trigger();
    ASSERT_TRUE(CoreLines().contains("File save success!")) << CoreLines().join('|').toStdString();
    const std::vector<uint8_t> before = test::ReadFileBytes(saved);
    ASSERT_EQ(Buffer.CurrentPage, 0);
    ASSERT_GE(Buffer.PageCount, 2);

    FailReads(0x10000, 0x20000);
    dialogs.files.push_back(ChosenFile{saved, 1});
    ClearLog();
    Action("Save1")->trigger();
    const QStringList lines = CoreLines();
    EXPECT_TRUE(lines.contains("Disk read failure.")) << lines.join('|').toStdString();
    ASSERT_FALSE(lines.isEmpty());
    EXPECT_EQ(lines.back(), QString::fromStdString(" " + saved + ": not written"));
    EXPECT_FALSE(lines.contains("File save success!"));
    EXPECT_EQ(test::ReadFileBytes(saved), before);
}

TEST_F(MainFormTest, OptionOfA16V8TypeDeviceOpensThePalTypeDialogBesideTheWindow)
{
    SelectPld16V8();
    form->show();
    Action("EditBuffer1")->trigger();
    ASSERT_TRUE(Action("Option1")->isEnabled());
    int shown = 0;
    WhenModal<TOptRal>([&](TOptRal* dialog) {
        ++shown;
        EXPECT_EQ(dialog->pos(), form->pos() + QPoint(220, 40));
        auto* list = Find<QListWidget>(dialog, "ListBoxDev");
        ASSERT_NE(list->currentItem(), nullptr);
        EXPECT_EQ(list->currentItem()->text(), "16V8");
        list->setCurrentRow(1); // 10H8
        Find<QPushButton>(dialog, "BitBtnOk")->click();
    });
    Child<QToolButton>("SpeedButtonOption")->click();
    EXPECT_EQ(shown, 1);
    EXPECT_EQ(PalTypeOption.PalEmulationMode, 1);
    EXPECT_EQ(Label("DeviceSize"), "140h(320)Bytes");
    // The open bit editor follows the PAL type's rows.
    EXPECT_EQ(RowText(Child<TEditBit1>("EditBit1"), "EditData0").size(), 20);
    EXPECT_FALSE(form->OperationRunning());
}

TEST_F(MainFormTest, ConfigOptionShowsTheConfigWindowWithoutWaiting)
{
    auto* config = Child<TCfgOpt>("CfgOpt");
    EXPECT_FALSE(config->isVisible());
    Action("ConfigOption1")->trigger();
    EXPECT_TRUE(config->isVisible());
    EXPECT_FALSE(config->isModal());
}

TEST_F(MainFormTest, TheTestCommandsShowTheirWindowsAndVectorTestFollowsTheDevice)
{
    auto* vectors = Child<TEditvector>("Editvector");
    SelectPld16V8();
    ASSERT_TRUE(Action("VectorTest1")->isEnabled());
    EXPECT_TRUE(Child<QToolButton>("SpeedButtonVectorTest")->isEnabled());
    Action("VectorTest1")->trigger();
    EXPECT_TRUE(vectors->isVisible());
    EXPECT_FALSE(vectors->isModal());

    // A PLD in a 68-pin package (on its socket adapter) cannot use it: the command
    // goes and the window closes.
    SelectPld16V8({{"PackageIndex", 33}, {"AdapterCode", 1}});
    ASSERT_GT(PackagePinCount(Device.PackageIndex), 48);
    EXPECT_FALSE(Action("VectorTest1")->isEnabled());
    EXPECT_FALSE(vectors->isVisible());

    auto* ic = Child<TEditlg>("Editlg");
    Action("ICTest1")->trigger();
    EXPECT_TRUE(ic->isVisible());
    // Its Select opens the long-lived library browser.
    int browsed = 0;
    WhenModal<TEditLgFile>([&](TEditLgFile* dialog) {
        ++browsed;
        EXPECT_EQ(dialog, Child<TEditLgFile>("EditLgFile"));
    });
    Find<QPushButton>(ic, "ButtonFile")->click();
    EXPECT_EQ(browsed, 1);

    TRamTest1 ram(form.get());
    form->AttachRamTestDialog(&ram);
    ASSERT_TRUE(Action("RAMTest1")->isEnabled());
    int shown = 0;
    WhenModal<TRamTest1>([&](TRamTest1* dialog) {
        ++shown;
        EXPECT_EQ(dialog, &ram);
    });
    Action("RAMTest1")->trigger();
    EXPECT_EQ(shown, 1);
}

// Wherever the main window stands, the windows it opens open wholly on its
// screen (title bar and borders too), the vector window also where it is
// taller than the screen.
TEST_F(MainFormTest, EveryWindowOpensWhollyOnTheScreenOfTheMainWindow)
{
    const QRect screen = form->screen()->availableGeometry();
    const auto onScreen = [&screen](QWidget* w) {
        EXPECT_TRUE(screen.contains(w->frameGeometry()))
            << w->objectName().toStdString() << " at " << w->frameGeometry().x() << "," << w->frameGeometry().y() << " "
            << w->frameGeometry().width() << "x" << w->frameGeometry().height() << " on a screen of " << screen.width()
            << "x" << screen.height();
    };
    SelectPld16V8();
    form->show();
    for (const QPoint corner : {screen.topLeft(), screen.bottomRight() - QPoint(form->width(), form->height())}) {
        form->move(corner);
        QApplication::processEvents();
        auto* vectors = Child<TEditvector>("Editvector");
        Action("VectorTest1")->trigger();
        ASSERT_TRUE(vectors->isVisible());
        onScreen(vectors);
        vectors->close();
        Action("ICTest1")->trigger();
        onScreen(Child<TEditlg>("Editlg"));
        Child<TEditlg>("Editlg")->close();
        Action("ConfigOption1")->trigger();
        onScreen(Child<TCfgOpt>("CfgOpt"));
        Child<TCfgOpt>("CfgOpt")->close();
        int shown = 0;
        WhenModal<TOptRal>([&](TOptRal* dialog) {
            ++shown;
            onScreen(dialog);
            dialog->reject();
        });
        Action("Option1")->trigger();
        WhenModal<TAboutVl>([&](TAboutVl* dialog) {
            ++shown;
            onScreen(dialog);
            dialog->reject();
        });
        Action("About1")->trigger();
        EXPECT_EQ(shown, 2);
    }
}

// Under a window manager, which frames a window with its title bar only once it
// has mapped it, after the program placed it: the main window's first start
// and the vector window's first opening beside it put their title bars on the
// screen, and the about box, placed beside the main window, opens with its
// frame where it was placed.
TEST_F(MainFormTest, UnderAWindowManagerTheTitleBarsLandOnTheScreen)
{
    auto* about = Child<TAboutVl>("AboutVl");
    const QPoint aboutPlace = about->pos();
    auto* placement = form->findChild<WindowsOnScreen*>();
    ASSERT_NE(placement, nullptr);
    placement->SetFrameSource([](const QWidget* window) {
        const QWindow* surface = window->windowHandle();
        return surface && surface->isExposed() ? test::kTitleBarFrame : QMargins();
    });
    const QRect screen = form->screen()->availableGeometry();
    const auto framedOnScreen = [&screen](QWidget* w) {
        const QRect framed = w->geometry() + test::kTitleBarFrame;
        EXPECT_TRUE(screen.contains(framed)) << w->objectName().toStdString() << " framed at " << framed.x() << ","
                                             << framed.y() << " " << framed.width() << "x" << framed.height()
                                             << " on a screen of " << screen.width() << "x" << screen.height();
    };

    ASSERT_FALSE(std::filesystem::exists(config.Path() / "velora" / "forms.ini"));
    form->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(form.get()));
    framedOnScreen(form.get());

    SelectPld16V8();
    auto* vectors = Child<TEditvector>("Editvector");
    Action("VectorTest1")->trigger();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(vectors));
    framedOnScreen(vectors);

    int shown = 0;
    WhenModal<TAboutVl>([&](TAboutVl* dialog) {
        ++shown;
        EXPECT_EQ(dialog->geometry().topLeft() - QPoint(test::kTitleBarFrame.left(), test::kTitleBarFrame.top()),
                  aboutPlace);
    });
    Action("About1")->trigger();
    EXPECT_EQ(shown, 1);
}

// The IC library is a window of the IC Test window's, and the program's message
// boxes are windows of the window that asks: when one closes, a window manager
// gives the keyboard back to that window, not to the main window behind it.
TEST_F(MainFormTest, TheIcLibraryAndTheMessagesItAsksWithBelongToTheWindowsTheyOpenFrom)
{
    form.reset();
    form = std::make_unique<TForm1>(); // the program's own message boxes
    auto* ic = Child<TEditlg>("Editlg");
    auto* library = Child<TEditLgFile>("EditLgFile");
    EXPECT_EQ(library->parentWidget(), ic);
    form->show();
    Action("ICTest1")->trigger();
    // The user's click into IC Test makes it the active window; under a window
    // manager the main window's activation may still arrive after IC Test's.
    ASSERT_TRUE(test::Eventually([ic] {
        if (QApplication::activeWindow() != ic)
            ic->activateWindow();
        return QApplication::activeWindow() == ic;
    }));

    // Without a library file IC Test says so; with one, Delete asks first.
    Config.LibraryPath = dir.Path().string();
    std::vector<QWidget*> askedOver;
    // Each box is answered by closing it (No to Delete's question).
    const auto noteOwner = [&] {
        test::WhenModal<QMessageBox>([&](QMessageBox* box) { askedOver.push_back(box->parentWidget()); }, form.get());
    };
    noteOwner();
    Find<QPushButton>(ic, "ButtonFile")->click();
    std::ofstream(LgLibraryPath(), std::ios::binary) << ".7400 14\r\n000000G000000V\r\n";
    WhenModal<TEditLgFile>([&](TEditLgFile* browser) {
        noteOwner();
        Find<QPushButton>(browser, "ButtonDelete")->click();
    });
    Find<QPushButton>(ic, "ButtonFile")->click();
    EXPECT_EQ(askedOver, (std::vector<QWidget*>{ic, library}));
}

TEST_F(MainFormTest, TheCoreOpensTheEncryptionDialogOverTheWindow)
{
    int shown = 0;
    WhenModal<TEncryption1>([&](TEncryption1* dialog) {
        ++shown;
        EXPECT_EQ(dialog->parentWidget(), form.get());
    });
    Window().ShowOptionDialog(kEncryptionForm);
    EXPECT_EQ(shown, 1);
}

TEST_F(MainFormTest, AboutShowsTheAboutBoxModallyBesideTheWindow)
{
    auto* about = Child<TAboutVl>("AboutVl");
    EXPECT_EQ(about->pos(), form->pos() + QPoint(130, 130));
    int shown = 0;
    WhenModal<TAboutVl>([&](TAboutVl* dialog) {
        ++shown;
        EXPECT_EQ(dialog, about);
        EXPECT_EQ(Find<QLabel>(dialog, "LabelTitle")->text(), "Velora For Windows 95");
        Find<QPushButton>(dialog, "OKButton")->click();
    });
    Action("About1")->trigger();
    EXPECT_EQ(shown, 1);
}

TEST_F(MainFormTest, TheWindowsPlaceSurvivesARestart)
{
    // The first run: the designed size less 10 pixels each way, or the least
    // the window's controls need at this font, at 1, 1.
    EXPECT_EQ(form->pos(), QPoint(1, 1));
    form->show();
    EXPECT_EQ(form->pos(), QPoint(1, 1));
    EXPECT_EQ(form->size(), QSize(520, 444).expandedTo(form->minimumSize()));
    // A size of the user's, which the window can have at any font.
    const QSize size = form->minimumSize() + QSize(24, 16);
    form->move(60, 40);
    form->resize(size);
    QApplication::processEvents();
    form->close();
    form.reset();
    EXPECT_TRUE(std::filesystem::exists(config.Path() / "velora" / "forms.ini"));

    form = std::make_unique<TForm1>(&dialogs);
    EXPECT_EQ(form->pos(), QPoint(60, 40));
    EXPECT_EQ(form->size(), size);
    EXPECT_EQ(Child<TAboutVl>("AboutVl")->pos(), QPoint(190, 170));
}

TEST_F(MainFormTest, TheProgramsProjectDialogIsTheProjectWindow)
{
    QtUserDialogs program(form.get());
    WhenModal<TProject>([](TProject* dialog) {
        Find<QLineEdit>(dialog, "Edit1")->setText("Ann");
        Find<QPushButton>(dialog, "BitBtnOk")->click();
    });
    EXPECT_TRUE(program.EditProject());
    EXPECT_EQ(Config.ProjectAuthor, "Ann");
}

// Loading and saving the buffer hold the window as an operation does: what the
// file work logs, it logs with the commands off and closing refused.
TEST_F(MainFormTest, LoadAndSaveHoldTheWindowLikeAnOperation)
{
    form->show();
    std::vector<bool> busyWhileLogging;
    QObject::connect(Child<QPlainTextEdit>("Memo1")->document(), &QTextDocument::contentsChanged, form.get(),
                     [&] { busyWhileLogging.push_back(form->OperationRunning() && !Action("Program1")->isEnabled()); });
    const std::string name = dir.File("image.bin");
    dialogs.files.push_back(ChosenFile{name, 1});
    Action("Save1")->trigger();
    ASSERT_TRUE(std::filesystem::exists(name));
    dialogs.files.push_back(ChosenFile{name, 1});
    Action("Load1")->trigger();
    ASSERT_FALSE(busyWhileLogging.empty());
    for (const bool busy : busyWhileLogging)
        EXPECT_TRUE(busy);
    EXPECT_FALSE(form->OperationRunning());
    EXPECT_TRUE(Action("Program1")->isEnabled());
}

// The file dialog lists each type once, by the text the program gives it, and
// still reports which one was chosen.
TEST_F(MainFormTest, TheFileDialogShowsEachTypesTextOnce)
{
    QtUserDialogs program(form.get());
    const FileDialogSpec request{"Open", DataFileFiltersFor(0x1F)->Open, 2, ""};
    WhenModal<QFileDialog>([](QFileDialog* dialog) {
        auto* types = dialog->findChild<QComboBox*>("fileTypeCombo");
        ASSERT_NE(types, nullptr);
        QStringList shown;
        for (int i = 0; i < types->count(); ++i)
            shown << types->itemText(i);
        EXPECT_EQ(shown, (QStringList{"Binary File(*.*)", "Hex File(*.hex,*.prg,*.s0)"}));
        EXPECT_EQ(types->currentIndex(), 1);
    });
    EXPECT_FALSE(program.OpenFile(request).has_value());
}

// Every type list the program offers, through the toolkit's own dialog: the type
// chosen in "Files of type" is the one the answer names, whichever type was shown
// first, and each type is listed once by its text.
TEST_F(MainFormTest, TheFileDialogAnswersWithTheTypeTheUserChose)
{
    struct Case {
        const char* label;
        std::string filter;
        bool save;
        QStringList shown;
    };
    const QStringList hexSaves{"Binary File(*.*)", "Intel Hex File(*.hex)", "Motorola Hex File(*.s0)",
                               "Tektronix Hex File(*.hex)", "Asc File(*.asc)"};
    // clang-format off
    const Case cases[] = {
        {"data load", DataFileFiltersFor(FileTypesBinaryHex)->Open, false,
         {"Binary File(*.*)", "Hex File(*.hex,*.prg,*.s0)"}},
        {"data save", DataFileFiltersFor(FileTypesBinaryHex)->Save, true, hexSaves},
        {"JEDEC load", DataFileFiltersFor(FileTypeJedec)->Open, false, {"Jed File(*.jed)"}},
        {"JEDEC save", DataFileFiltersFor(FileTypeJedec)->Save, true, {"Jed File(*.jed)"}},
        {"POF load", DataFileFiltersFor(FileTypePof)->Open, false, {"Pof File(*.pof)"}},
        {"POF save", DataFileFiltersFor(FileTypePof)->Save, true, {"Pof File(*.pof)"}},
        {"PRG load", DataFileFiltersFor(FileTypePrg)->Open, false, {"Prg File(*.prg)"}},
        {"PRG save", DataFileFiltersFor(FileTypePrg)->Save, true, {"Prg File(*.prg)"}},
        {"project load", ProjectFileFilter, false, {"Project File(*.prj)"}},
        {"project save", ProjectFileFilter, true, {"Project File(*.prj)"}},
        {"encryption table load", EncryptionFileFilter, false, {"Encryption File(*.enc)"}},
        {"encryption table save", EncryptionFileFilter, true, {"Encryption File(*.enc)"}},
    };
    // clang-format on
    QtUserDialogs program(form.get());
    const std::string existing = dir.File("existing.dat");
    test::WriteFileBytes(existing, {1, 2, 3});
    int saved = 0;
    for (const Case& c : cases) {
        const int count = static_cast<int>(c.shown.size());
        for (int type = 0; type < count; ++type) {
            SCOPED_TRACE(std::string(c.label) + ", type " + std::to_string(type + 1));
            // A new name for a save, so that no overwrite question comes.
            const std::string path = c.save ? dir.File("new" + std::to_string(++saved) + ".dat") : existing;
            QStringList shown;
            AnswerFileDialog(type, QString::fromStdString(path), &shown, form.get());
            const FileDialogSpec request{"Choose", c.filter, (type + 1) % count + 1, ""};
            const auto file = c.save ? program.SaveFile(request) : program.OpenFile(request);
            ASSERT_TRUE(file.has_value());
            EXPECT_EQ(file->FilterIndex, type + 1);
            EXPECT_EQ(file->Path, path);
            EXPECT_EQ(shown, c.shown);
        }
    }
}

// Load and Save through the window and the toolkit's dialog: a hex file loaded
// with "Hex File" chosen fills the buffer with its bytes, and each hex type of
// Save writes a file of that format, which the program's reader loads back.
TEST_F(MainFormTest, HexFilesLoadAndSaveAsTheTypeChosenInTheDialog)
{
    ASSERT_TRUE(Device.FileTypeFlags & FileTypesBinaryHex);
    ASSERT_EQ(FamilyFactsOf(Device.AlgorithmNumber).Checksum, nullptr);
    ASSERT_GE(Config.BufferEnd, 0x20u);
    QtUserDialogs program(form.get());
    dialogs.forward = &program;
    form->show();

    const std::vector<uint8_t> data{0x12, 0x34, 0x56, 0x78, 0x9A, 0xBC, 0xDE, 0xF0, 0x0F, 0x1E,
                                    0x2D, 0x3C, 0x4B, 0x5A, 0x69, 0x78, 0xC3, 0x3C, 0xA5, 0x5A};
    const std::string hex = dir.File("image.hex");
    const std::string text = ":10000000123456789ABCDEF00F1E2D3C4B5A69789C\r\n:04001000C33CA55AEE\r\n:00000001FF\r\n";
    test::WriteFileBytes(hex, std::vector<uint8_t>(text.begin(), text.end()));
    uint32_t sum = 0;
    for (uint32_t a = Config.BufferStart; a <= Config.BufferEnd; ++a)
        sum += a < data.size() ? data[a] : static_cast<uint8_t>(Config.Fill);

    AnswerFileDialog(1, QString::fromStdString(hex), nullptr, form.get());
    Action("Load1")->trigger();
    EXPECT_EQ(std::vector<uint8_t>(Buffer.BufferWindow, Buffer.BufferWindow + data.size()), data);
    EXPECT_EQ(CoreLines(), (QStringList{"File Loading...", "14h(20) byte(s) loaded.",
                                        QString::asprintf("File load success! (Checksum:%04Xh)", sum & 0xFFFF)}));
    EXPECT_EQ(Config.LoadFileFormat, FormatHex);

    // Save types 2 to 5: Intel, Motorola, Tektronix, ASCII hex.
    const char* const firstCharacters[] = {":", "S", "/", "\x02"};
    for (int type = 1; type <= 4; ++type) {
        SCOPED_TRACE(type + 1);
        const std::string name = dir.File("saved" + std::to_string(type) + ".txt");
        AnswerFileDialog(type, QString::fromStdString(name), nullptr, form.get());
        Action("Save1")->trigger();
        const std::vector<uint8_t> written = test::ReadFileBytes(name);
        ASSERT_FALSE(written.empty());
        EXPECT_EQ(std::string(1, static_cast<char>(written[0])), firstCharacters[type - 1]);
        ASSERT_EQ(FillBuffer(0, 0xFFFF, 0), 1);
        Log = LogState{};
        ASSERT_EQ(LoadHexFile(name, 0, 0), 1);
        EXPECT_EQ(std::vector<uint8_t>(Buffer.BufferWindow, Buffer.BufferWindow + data.size()), data);
        EXPECT_EQ(Buffer.BufferWindow[data.size()], static_cast<uint8_t>(Config.Fill));
        // The file is whole: no line of it is reported.
        EXPECT_EQ(Log.Lines.size(), 1u) << (Log.Lines.empty() ? "" : Log.Lines.front());
    }
}

// Save with a name typed without an extension: the file gets that of the type
// chosen (none for "Binary File"), so that Load lists it under "Hex File" and
// loads it back.
TEST_F(MainFormTest, SaveGivesABareNameTheExtensionOfTheTypeChosen)
{
    QtUserDialogs program(form.get());
    dialogs.forward = &program;
    form->show();
    const std::vector<uint8_t> data{0x12, 0x34, 0x56, 0x78, 0x9A, 0xBC, 0xDE, 0xF0};
    const uint32_t start = Config.SaveBufferStart;
    ASSERT_LT(start + data.size(), 0x10000u);
    ASSERT_EQ(Buffer.CurrentPage, 0);
    std::copy(data.begin(), data.end(), Buffer.BufferWindow + start);
    struct Case {
        int type;
        const char* typed;
        const char* saved;
    };
    const Case cases[] = {
        {1, "intel", "intel.hex"}, {2, "motorola", "motorola.s0"}, {3, "tektronix", "tektronix.hex"},
        {4, "ascii", "ascii.asc"}, {0, "binary", "binary"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.saved);
        AnswerFileDialog(c.type, QString::fromStdString(dir.File(c.typed)), nullptr, form.get());
        Action("Save1")->trigger();
        EXPECT_TRUE(std::filesystem::exists(dir.File(c.saved)));
        EXPECT_EQ(std::filesystem::exists(dir.File(c.typed)), std::string(c.typed) == c.saved);
        EXPECT_EQ(Config.SaveFileName, dir.File(c.saved));
    }

    // Load's "Hex File" type lists the hex files just saved, and one of them
    // chosen there loads back.
    QStringList listed;
    WhenModal<QFileDialog>([&](QFileDialog* dialog) {
        auto* types = dialog->findChild<QComboBox*>("fileTypeCombo");
        auto* view = dialog->findChild<QListView*>("listView");
        auto* name = dialog->findChild<QLineEdit*>("fileNameEdit");
        auto* buttons = dialog->findChild<QDialogButtonBox*>("buttonBox");
        ASSERT_TRUE(types && view && name && buttons);
        // Into the directory of the saves, as a user types it.
        name->setText(QString::fromStdString(dir.Path().string()));
        buttons->button(QDialogButtonBox::Open)->click();
        types->setFocus();
        QTest::keyClick(types, Qt::Key_Down);
        ASSERT_EQ(types->currentIndex(), 1);
        const auto shownNames = [view] {
            QStringList names;
            const QModelIndex root = view->rootIndex();
            for (int row = 0; row < view->model()->rowCount(root); ++row) {
                const QModelIndex item = view->model()->index(row, 0, root);
                if (item.flags() & Qt::ItemIsEnabled)
                    names << item.data().toString();
            }
            names.sort();
            return names;
        };
        // The view fills as the directory is read.
        EXPECT_TRUE(QTest::qWaitFor([&] { return shownNames().contains("tektronix.hex"); }, 5000));
        listed = shownNames();
        // A click on the file in the view, then Open.
        const QModelIndex root = view->rootIndex();
        for (int row = 0; row < view->model()->rowCount(root); ++row) {
            const QModelIndex item = view->model()->index(row, 0, root);
            if (item.data().toString() == "intel.hex") {
                view->scrollTo(item);
                QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, view->visualRect(item).center());
            }
        }
        ASSERT_EQ(name->text(), "intel.hex");
        buttons->button(QDialogButtonBox::Open)->click();
    });
    ASSERT_EQ(FillBuffer(0, 0xFFFF, 0), 1);
    Action("Load1")->trigger();
    EXPECT_EQ(listed, (QStringList{"ascii.asc", "intel.hex", "motorola.s0", "tektronix.hex"}));
    EXPECT_EQ(Config.LoadFileFormat, FormatHex) << CoreLines().join('|').toStdString();
    EXPECT_EQ(Config.LoadFileName, dir.File("intel.hex"));
    ASSERT_EQ(Buffer.CurrentPage, 0);
    EXPECT_EQ(std::vector<uint8_t>(Buffer.BufferWindow + start, Buffer.BufferWindow + start + data.size()), data);
}

// Load with the first type, "Binary File": any file is loaded byte for byte, as
// that type says; a hex file so loaded is named with its format and the type that
// loads its records, and an empty file says that nothing came of it.
TEST_F(MainFormTest, LoadAsBinarySaysWhenTheFileIsHexTextOrEmpty)
{
    QtUserDialogs program(form.get());
    dialogs.forward = &program;
    form->show();
    const auto hint = [](const char* records) {
        return QString(" The file reads as %1: open it with the type \"Hex File\" to load them.").arg(records);
    };
    struct Case {
        const char* label;
        std::string text;
        QString line; // empty for none
    };
    // clang-format off
    const Case cases[] = {
        {"Intel HEX", ":040000001122334452\r\n:04000400556677883E\r\n:00000001FF\r\n", hint("Intel HEX records")},
        {"Motorola S-records", "S00600004844521B\r\nS10500001122C7\r\nS9030000FC\r\n", hint("Motorola S-records")},
        {"Tektronix hex", "\r\n/00100203112206\r\n/00000000\r\n", hint("Tektronix hex records")},
        {"ASCII hex", "\x02\r\n$000010,11 22 33 44 55 66 77 88 99 AA BB CC DD EE FF 00 \r\n\x03\r\n$S07F8,\r\n",
         hint("ASCII hex records")},
        {"empty", "", " The file is empty: nothing loaded."},
        {"binary", std::string("\x01\x02:0100000011EE\n", 16), ""},
        {"text that is no record", "Intel HEX files start with a colon.\n", ""},
        {"a record with a wrong checksum", ":0100000011EF\r\n", ""},
    };
    // clang-format on
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        const std::string name = dir.File("image.dat");
        test::WriteFileBytes(name, std::vector<uint8_t>(c.text.begin(), c.text.end()));
        ASSERT_EQ(FillBuffer(0, 0xFFFF, 0x5A), 1);
        ClearLog();
        AnswerFileDialog(0, QString::fromStdString(name), nullptr, form.get());
        Action("Load1")->trigger();
        EXPECT_EQ(std::string(Buffer.BufferWindow, Buffer.BufferWindow + c.text.size()), c.text);
        EXPECT_EQ(Buffer.BufferWindow[c.text.size()], 0x5A);
        EXPECT_EQ(Config.LoadFileFormat, FormatBinary);
        QStringList expected{"File Loading..."};
        if (!c.line.isEmpty())
            expected << c.line;
        expected << QString::asprintf("File load success! (Checksum:%04Xh)", Config.CheckSum & 0xFFFF);
        EXPECT_EQ(CoreLines(), expected);
    }

    // A file that ends where the load offset is gives nothing either.
    const std::string name = dir.File("three.bin");
    test::WriteFileBytes(name, {1, 2, 3});
    Config.LoadFileOffset = 3;
    ClearLog();
    AnswerFileDialog(0, QString::fromStdString(name), nullptr, form.get());
    Action("Load1")->trigger();
    EXPECT_TRUE(CoreLines().contains(" The file ends at the offset 3h: nothing loaded."))
        << CoreLines().join('|').toStdString();
}

// A JEDEC file cut in half, loaded through the window and the toolkit's dialog:
// it loads as before, and the log says that its end is missing before the
// checksums of the load.
TEST_F(MainFormTest, LoadOfAJedecFileCutShortSaysSo)
{
    SelectPld16V8();
    QtUserDialogs program(form.get());
    dialogs.forward = &program;
    form->show();
    const std::vector<uint8_t> whole =
        test::ReadFileBytes(std::string(VELORA_TEST_DATA) + "/jedec-galette/GAL16V8_reg.jed");
    const std::string half = dir.File("half.jed");
    test::WriteFileBytes(half, std::vector<uint8_t>(whole.begin(), whole.begin() + whole.size() / 2));

    ClearLog();
    AnswerFileDialog(0, QString::fromStdString(half), nullptr, form.get());
    Action("Load1")->trigger();
    const QStringList lines = CoreLines();
    ASSERT_GE(lines.size(), 6) << lines.join('|').toStdString();
    EXPECT_EQ(lines.mid(0, 2),
              (QStringList{"File Loading...", " No end of transmission (ETX) in the file: it may be cut short."}));
    EXPECT_TRUE(lines[2].startsWith(" Buffer Check Sum: "));
    EXPECT_EQ(lines[3], " File Check Sum: 0000h");
    EXPECT_TRUE(lines.last().startsWith("File load success!"));
    EXPECT_EQ(Config.LoadFileName, half);
}

// At the default font and a larger one the window opens with every label and
// value of its panels whole and fits a 1024x768 screen; a value longer than
// the window has room for is cut, never gone.
class MainWindowTextFit : public ::testing::TestWithParam<double> {
protected:
    MainWindowTextFit()
    {
        ResetProgramState();
        InstallPort(&module);
        InitBuffers();
        ApplyDefaultDevice();
        form = std::make_unique<TForm1>(&dialogs);
    }
    ~MainWindowTextFit() override
    {
        form.reset();
        FreeBuffers();
        InstallPort(nullptr);
        ResetProgramState();
    }

    test::ScopedFontScale font{GetParam()};
    test::TempDir config;
    test::ScopedEnv xdg{"XDG_CONFIG_HOME", config.Path().c_str()};
    sim::SimModule module;
    ScriptedDialogs dialogs;
    std::unique_ptr<TForm1> form;
};

TEST_P(MainWindowTextFit, OpensWithEveryInfoValueWholeOnASmallScreen)
{
    form->RefreshInfoPanel();
    // A disk of today's size, whatever the test machine's is.
    form->findChild<QLabel*>("FreeDisk")->setText(QString::fromStdString(FormatFreeDisk(82'697'859'072)));
    form->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(form.get()));

    for (const char* name : {"DeviceName", "DeviceSize", "FreeDisk", "Adapter", "Pins"}) {
        const auto* value = form->findChild<ElidedLabel*>(name);
        ASSERT_NE(value, nullptr) << name;
        EXPECT_FALSE(value->text().isEmpty()) << name;
        EXPECT_EQ(value->ShownText(), value->text()) << name;
    }
    std::vector<std::string> faults;
    for (const char* group : {"GroupSystemInfo", "GroupOptionInfo", "GroupCounter"})
        test::CheckControls(form->findChild<QWidget*>(group), faults);
    for (const std::string& fault : faults)
        ADD_FAILURE() << fault;

    const QRect screen = test::SmallScreenArea(GetParam());
    EXPECT_LE(form->width(), screen.width());
    EXPECT_LE(form->height(), screen.height());

    // At the narrowest the window goes, a name longer than it has room for.
    Device.DeviceName = std::string(80, 'N');
    form->RefreshInfoPanel();
    form->resize(form->minimumSizeHint());
    QApplication::processEvents();
    for (const char* name : {"DeviceName", "DeviceSize", "Adapter", "Pins"}) {
        const auto* value = form->findChild<ElidedLabel*>(name);
        EXPECT_GT(value->contentsRect().width(), value->fontMetrics().horizontalAdvance("000000")) << name;
        EXPECT_GE(value->ShownText().size(), 2) << name;
    }
    EXPECT_TRUE(form->findChild<ElidedLabel*>("DeviceName")->ShownText().endsWith(QChar(0x2026)));
}

INSTANTIATE_TEST_SUITE_P(Fonts, MainWindowTextFit, ::testing::ValuesIn(test::kFontScales), test::FontScaleName);

} // namespace
} // namespace velora
