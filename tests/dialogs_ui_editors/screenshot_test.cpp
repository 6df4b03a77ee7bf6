// SPDX-License-Identifier: GPL-3.0-or-later
//
// Pictures of every window of the editors and the shell dialogs, for a person to
// look at the layout. Run by hand on a real display server, for instance with
// VELORA_SCREENSHOT_DIR=/tmp/shots QT_QPA_PLATFORM=xcb and the test program
// dialogs_ui_editors_tests --gtest_filter='Screenshots.*' under xvfb-run -a.
// Without VELORA_SCREENSHOT_DIR the test is skipped.
#include "dialogs/editbit_form.h"
#include "dialogs/editbyte_form.h"
#include "dialogs/editor_fixture.h"
#include "dialogs/fill_copy_form.h"
#include "shell/about_form.h"
#include "shell/config_form.h"
#include "shell/project_form.h"
#include "window_helpers.h"

#include <QGuiApplication>
#include <QScreen>
#include <QTabWidget>
#include <QThread>

#include <cstdlib>

namespace velora {
namespace {

// Shows each window in turn and saves what the screen displays as a PNG in the directory named by
// the environment. The test sets up the device and its data before it builds a window, since the
// editors are shot just as they come up. Shoot does the showing, waiting, grabbing and hiding, and
// a picture that cannot be saved fails the test.
class Screenshots : public test::EditorTest {
protected:
    void SetUp() override
    {
        const char* dir = std::getenv("VELORA_SCREENSHOT_DIR");
        // An unset and an empty variable both skip. The macro returns from SetUp, so the base
        // set-up does not run and neither does the test body.
        if (!dir || !*dir)
            GTEST_SKIP() << "VELORA_SCREENSHOT_DIR names no directory for the pictures";
        dir_ = dir;
        EditorTest::SetUp();
    }

    void Shoot(QWidget* window, const char* name)
    {
        window->show();
        window->raise();
        // At least 200 ms of event handling, because the display server maps and paints the window
        // asynchronously and an early grab could catch it unpainted.
        for (int i = 0; i < 20; ++i) {
            QApplication::processEvents();
            QThread::msleep(10);
        }
        const QPixmap picture = window->screen()->grabWindow(window->winId());
        EXPECT_TRUE(picture.save(dir_ + "/" + name + ".png")) << name;
        window->hide();
    }

    QString dir_;
};

TEST_F(Screenshots, EveryWindow)
{
    // The product is cut to a byte, so the pattern wraps: address 0x25 gives 259, stored as 3.
    for (uint32_t a = 0; a < 0x200; ++a)
        SetByte(a, static_cast<uint8_t>(a * 7));
    {
        TEditByte1 editor;
        Shoot(&editor, "editbyte");
    }

    LoadFuseMap("GAL16V8_reg.jed", 2194);
    Device.ProductTermSize = 32;
    {
        TEditBit1 editor;
        Shoot(&editor, "editbit_16v8");
    }
    LoadFuseMap("GAL22V10_tri.jed", 5892);
    Device.ProductTermSize = 44;
    {
        TEditBit1 editor;
        Shoot(&editor, "editbit_22v10");
    }
    // 5280 fuses, which makes 40 whole rows of 132.
    Device.DeviceSize = 132 * 40;
    Device.ProductTermSize = 132;
    {
        TEditBit1 editor;
        Shoot(&editor, "editbit_132");
    }
    {
        TEditUes1 ues;
        Shoot(&ues, "edit_ues");
    }
    {
        TFill1 fill;
        Shoot(&fill, "fill");
        TCopy1 copy;
        Shoot(&copy, "copy");
    }

    ApplyDefaultDevice();
    {
        TCfgOpt config;
        auto* pages = config.findChild<QTabWidget*>("PageControl1");
        for (int i = 0; i < pages->count(); ++i) {
            pages->setCurrentIndex(i);
            // The temporary string lives until the end of this statement, so the pointer stays
            // valid throughout Shoot.
            Shoot(&config, QString("config_%1").arg(i).toUtf8().constData());
        }
    }
    Config.ProjectAuthor = "A. Engineer";
    Config.ProjectDescription = "Boot ROM for the test rig\nrevision 3";
    {
        TProject project;
        Shoot(&project, "project");
        TAboutVl about;
        Shoot(&about, "about");
    }
}

} // namespace
} // namespace velora
