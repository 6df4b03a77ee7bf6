// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/config_options.h"
#include "core/log.h"
#include "shell/about_form.h"
#include "shell/file_commands.h"
#include "shell/program_state.h"
#include "shell/project_form.h"
#include "support/fake_window.h"
#include "support/temp_dir.h"
#include "window_helpers.h"

#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>

#include <filesystem>

namespace velora {
namespace {

using test::Child;

// Drives the project dialog through its child widgets and checks what reaches the shared Config,
// the disk and the log; a last test checks the about box. The dialog reads Config when it is built
// and writes it back on OK, so each test sets Config before making one. Because Config outlives a
// test, the fixture resets the program state both before and after.
class ProjectFormTest : public ::testing::Test {
protected:
    ProjectFormTest() { ResetProgramState(); }
    ~ProjectFormTest() override { ResetProgramState(); }
    test::FakeWindow window;
};

TEST_F(ProjectFormTest, OkTakesTheTextsWithTheirLineBreaks)
{
    Config.ProjectAuthor = "Ann";
    Config.ProjectDescription = "old";
    {
        TProject dialog;
        EXPECT_EQ(dialog.windowTitle(), "Project");
        EXPECT_EQ(Child<QLineEdit>(&dialog, "Edit1")->text(), "Ann");
        EXPECT_EQ(Child<QPlainTextEdit>(&dialog, "Memo1")->toPlainText(), "old");
        Child<QLineEdit>(&dialog, "Edit1")->setText("Bob");
        Child<QPlainTextEdit>(&dialog, "Memo1")->setPlainText("first line\nsecond line");
        // The dialog was not opened with exec(), so click() runs the OK handler directly and
        // result() can be read on the next line.
        Child<QPushButton>(&dialog, "BitBtnOk")->click();
        EXPECT_EQ(dialog.result(), QDialog::Accepted);
    }
    EXPECT_EQ(Config.ProjectAuthor, "Bob");
    EXPECT_EQ(Config.ProjectDescription, "first line\nsecond line");

    TProject next; // the next Save Project shows them again the same way
    EXPECT_EQ(Child<QPlainTextEdit>(&next, "Memo1")->toPlainText(), "first line\nsecond line");
}

TEST_F(ProjectFormTest, DescriptionIsKeptWithinTheRecord)
{
    TProject dialog;
    EXPECT_EQ(Child<QLineEdit>(&dialog, "Edit1")->maxLength(), 100);
    Child<QPlainTextEdit>(&dialog, "Memo1")->setPlainText(QString(450, 'd'));
    // 450 characters go in and the first limit reached is the record's 400, so 50 are dropped even
    // though the text is set from code and not typed.
    EXPECT_EQ(Child<QPlainTextEdit>(&dialog, "Memo1")->toPlainText().size(), 400);
}

TEST_F(ProjectFormTest, CancelLeavesTheTextsAndWritesNoFile)
{
    Config.ProjectAuthor = "Ann";
    test::TempDir dir;
    const std::string file = dir.File("job.prj");
    // This must be queued before SaveProject, which blocks in the dialog's own event loop: the
    // zero timer fires inside that loop and presses the button. Queued afterwards, it would leave
    // the test waiting for a user.
    test::WhenModal([](QWidget* dialog) {
        test::Child<QLineEdit>(dialog, "Edit1")->setText("Changed");
        test::Child<QPushButton>(dialog, "BitBtnCancel")->click();
    });
    EXPECT_FALSE(TProject::SaveProject(nullptr, file));
    EXPECT_EQ(Config.ProjectAuthor, "Ann");
    EXPECT_FALSE(std::filesystem::exists(file));
    // Cancelling is a choice and not an error, so nothing is logged either.
    EXPECT_TRUE(Log.Lines.empty());
}

TEST_F(ProjectFormTest, OkSavesTheProject)
{
    test::TempDir dir;
    const std::string file = dir.File("job.prj");
    test::WhenModal([](QWidget* dialog) {
        test::Child<QLineEdit>(dialog, "Edit1")->setText("Ann");
        test::Child<QPushButton>(dialog, "BitBtnOk")->click();
    });
    const bool saved = TProject::SaveProject(nullptr, file);
    EXPECT_EQ(Config.ProjectAuthor, "Ann");
    EXPECT_TRUE(saved);
    EXPECT_TRUE(std::filesystem::exists(file));
}

TEST(AboutForm, ShowsTheNameAndRevision)
{
    QWidget main;
    main.move(40, 30);
    TAboutVl about(&main);
    // The box sits 130 pixels right of and below its parent's corner, 40 + 130 and 30 + 130, and
    // is there before it is shown.
    EXPECT_EQ(about.pos(), QPoint(170, 160));
    about.show();
    EXPECT_EQ(about.windowTitle(), "About");
    EXPECT_EQ(Child<QLabel>(&about, "LabelTitle")->text(), "Velora For Windows 95");
    EXPECT_EQ(Child<QLabel>(&about, "LabelRev")->text(), "Rev 2.1t(Beta)");
    about.close();
}

} // namespace
} // namespace velora
