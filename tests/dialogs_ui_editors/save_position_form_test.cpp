// SPDX-License-Identifier: GPL-3.0-or-later
#include "dialogs/save_position_form.h"

#include "platform/settings_file.h"
#include "support/scoped_env.h"
#include "support/temp_dir.h"
#include "window_helpers.h"

#include <QGuiApplication>
#include <QScreen>
#include <QWidget>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

namespace velora {
namespace {

// Checks that a window's place is stored when it closes and applied when a new window of the same
// name is made. MakeForm stands for a program start: the component reads the settings file in
// FormLoaded, and closing the form writes it. Stored reads that file independently of the
// component. The configuration directory is a temporary one per test, so the first form in a test
// finds nothing stored unless the test wrote it.
class SavePositionTest : public ::testing::Test {
protected:
    /// A main window of its designed size with the component, placed as stored.
    std::unique_ptr<QWidget> MakeForm(int width = 530, int height = 454)
    {
        auto form = std::make_unique<QWidget>();
        // The object name becomes the prefix of the stored keys, as in Form1_LEFT, so it has to be
        // set before FormLoaded looks them up.
        form->setObjectName("Form1");
        form->resize(width, height);
        auto* component = new TSavePosition(form.get());
        component->SetRegistrySection("Velora");
        component->FormLoaded();
        return form;
    }

    int Stored(const char* name)
    {
        SettingsFile settings;
        std::string error;
        EXPECT_TRUE(settings.Load(FormSettingsPath(), error)) << error;
        // The default of -999 is a value no test expects, so a missing key cannot pass for a
        // stored 0 or 1.
        return settings.ReadInteger("Velora", name, -999);
    }

    // Declared before the variable that points into it: the directory exists when the environment
    // is set, and the environment is restored before the directory goes.
    test::TempDir config;
    test::ScopedEnv xdg{"XDG_CONFIG_HOME", config.Path().c_str()};
};

TEST_F(SavePositionTest, PlaceSurvivesARestart)
{
    {
        auto form = MakeForm();
        EXPECT_EQ(form->pos(), QPoint(1, 1));
        // With nothing stored, the designed 530 x 454 comes out 10 smaller each way.
        EXPECT_EQ(form->size(), QSize(520, 444));
        form->show();
        form->move(60, 40);
        form->resize(400, 300);
        QApplication::processEvents();
        form->close();
    }
    EXPECT_TRUE(std::filesystem::exists(config.Path() / "velora" / "forms.ini"));
    EXPECT_EQ(Stored("Form1_LEFT"), 60);
    EXPECT_EQ(Stored("Form1_TOP"), 40);
    EXPECT_EQ(Stored("Form1_WIDTH"), 400);
    EXPECT_EQ(Stored("Form1_HEIGHT"), 300);
    EXPECT_EQ(Stored("Form1_STATE"), 0);

    auto again = MakeForm();
    EXPECT_EQ(again->pos(), QPoint(60, 40));
    EXPECT_EQ(again->size(), QSize(400, 300));
}

TEST_F(SavePositionTest, MaximisedKeepsThePreviousPlace)
{
    {
        auto form = MakeForm();
        form->show();
        form->move(70, 50);
        QApplication::processEvents();
        form->close();
    }
    {
        auto form = MakeForm();
        form->showMaximized();
        QApplication::processEvents();
        form->close();
    }
    EXPECT_EQ(Stored("Form1_STATE"), 1);
    // The maximised run stores its state but leaves the 70 of the first run, so the window has a
    // normal place to return to.
    EXPECT_EQ(Stored("Form1_LEFT"), 70);

    auto form = MakeForm();
    EXPECT_TRUE(form->windowState() & Qt::WindowMaximized);
    EXPECT_EQ(form->pos(), QPoint(70, 50));
}

TEST_F(SavePositionTest, StoredPlaceIsCutToTheScreen)
{
    const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
    SettingsFile settings;
    settings.WriteInteger("Velora", "Form1_WIDTH", screen.width() + 500);
    settings.WriteInteger("Velora", "Form1_LEFT", screen.right() + 2000); // a screen no longer there
    std::string error;
    ASSERT_TRUE(settings.Save(FormSettingsPath(), error)) << error;

    auto form = MakeForm();
    EXPECT_EQ(form->width(), screen.width());
    EXPECT_TRUE(screen.contains(form->geometry().topLeft()));
}

// A settings file near or past the size it is read back at, full of sections
// no form of the program has: the save keeps the program's place readable (it
// drops the foreign sections rather than write what the next start refuses).
TEST_F(SavePositionTest, AFullSettingsFileNeverGrowsPastWhatIsReadBack)
{
    // With 40 bytes left, the form's section does not fit: its header and the LEFT and TOP lines
    // alone take about 36, before width, height and state. With 1 byte too many, the file is
    // already over the limit when the form starts.
    for (const long long extra : {-40LL, 1LL}) {
        SCOPED_TRACE(extra);
        std::filesystem::create_directories(config.Path() / "velora");
        std::string text;
        // The shortest section is 20 bytes, so the loop stops about one section short of the
        // target; the resize below then pads with newlines or trims to the exact length.
        for (int i = 0; static_cast<long long>(text.size()) < kSettingsFileMaxBytes + extra - 20; ++i)
            text += "[Other" + std::to_string(i) + "]\nForm_TOP=1\n";
        text.resize(static_cast<size_t>(kSettingsFileMaxBytes + extra), '\n');
        {
            // Binary mode keeps the byte count exact, and the block closes the stream so the file
            // is complete before the form reads it.
            std::ofstream out(FormSettingsPath(), std::ios::binary | std::ios::trunc);
            out << text;
        }
        {
            auto form = MakeForm();
            form->show();
            form->move(70, 50);
            QApplication::processEvents();
            form->close();
        }
        EXPECT_LE(static_cast<long long>(std::filesystem::file_size(FormSettingsPath())), kSettingsFileMaxBytes);
        EXPECT_EQ(Stored("Form1_LEFT"), 70);
        EXPECT_EQ(Stored("Form1_TOP"), 50);
    }
}

} // namespace
} // namespace velora
