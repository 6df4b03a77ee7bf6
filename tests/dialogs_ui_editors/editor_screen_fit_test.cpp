// SPDX-License-Identifier: GPL-3.0-or-later
//
// The HEX editor and the fuse-map editor on a small screen, at the default font
// and a larger one, under a window manager that frames them with a title bar:
// placed as every window is placed on its screen as it shows, each lies wholly
// on it, title bar included, its buttons in view with their captions whole, its
// rows in the window's font, and every row of its grid can be scrolled into
// view inside the window: whole across, and on the small screen whole without
// scrolling; the fuse-map editor's also where the window manager makes the
// window a pixel smaller than it asks (as one that sizes windows in steps at a
// fractional scale).
#include "dialogs/editbit_form.h"
#include "dialogs/editbyte_form.h"
#include "dialogs/editor_fixture.h"
#include "dialogs/on_screen_form.h"
#include "support/text_fit.h"

#include <QEvent>
#include <QFontInfo>
#include <QLineEdit>
#include <QMargins>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>

#include <memory>
#include <string>
#include <vector>

namespace velora {
namespace {

// Places a window on the test's screen as the program's placement does, as the
// window is about to show (after the window has laid itself out for it).
class PlaceOnShow final : public QObject {
public:
    PlaceOnShow(QWidget* window, QRect area) : window_(window), area_(area) { window->installEventFilter(this); }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (watched == window_ && event->type() == QEvent::Show)
            WindowsOnScreen::PlaceIn(window_, area_, test::kTitleBarFrame);
        return false;
    }

private:
    QWidget* window_;
    QRect area_;
};

// A screen, and one of its height only a little above what the editors' own
// controls need, where the grid scrolls.
struct ScreenCase {
    const char* Label;
    bool Short;
};
constexpr ScreenCase kScreens[] = {{"SmallScreen", false}, {"ShortScreen", true}};

class EditorScreenFit : public test::EditorTest, public ::testing::WithParamInterface<std::tuple<double, ScreenCase>> {
protected:
    double Scale() const { return std::get<0>(GetParam()); }
    // Away from the edge of the offscreen platform's screen, where that
    // platform moves a window to keep a frame of its own on the screen.
    QRect Area() const
    {
        const QRect area = test::SmallScreenArea(Scale()).translated(10, 10);
        return std::get<1>(GetParam()).Short ? QRect(area.topLeft(), QSize(area.width(), 300)) : area;
    }

    // What a user on the screen cannot read or reach in `window`; with
    // `pixelShort` also once the window is a pixel smaller each way.
    std::vector<std::string> Unreachable(QWidget& window, const std::vector<QWidget*>& gridControls,
                                         bool pixelShort = false)
    {
        const PlaceOnShow placement(&window, Area());
        window.show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(&window));
        std::vector<std::string> faults;
        const QRect framed = window.geometry() + test::kTitleBarFrame;
        if (!Area().contains(framed))
            faults.push_back("the window (" + std::to_string(framed.width()) + "x" + std::to_string(framed.height()) +
                             " at " + std::to_string(framed.x()) + "," + std::to_string(framed.y()) +
                             " with its frame) is not on the screen");
        Inspect(window, gridControls, faults);
        if (pixelShort && !std::get<1>(GetParam()).Short && faults.empty()) {
            window.resize(window.size() - QSize(1, 1));
            QApplication::processEvents();
            Inspect(window, gridControls, faults);
            for (std::string& fault : faults)
                fault += " (the window a pixel smaller)";
        }
        return faults;
    }

    // Adds to `faults` what in `window` cannot be read or reached as it stands.
    void Inspect(QWidget& window, const std::vector<QWidget*>& gridControls, std::vector<std::string>& faults)
    {
        test::CheckControls(&window, faults);
        for (QPushButton* button : window.findChildren<QPushButton*>())
            if (!window.rect().contains(QRect(button->mapTo(&window, QPoint(0, 0)), button->size())))
                faults.push_back(button->objectName().toStdString() + " is outside the window");
        auto* area = window.findChild<QScrollArea*>();
        if (area) {
            // Both screens are wide enough for a whole row: the grid scrolls
            // down only, and on the screen of full height not at all.
            const QSize grid = area->widget()->size();
            const QSize view = area->viewport()->size();
            if (grid.width() > view.width())
                faults.push_back("the grid shows " + std::to_string(view.width()) + " px of its " +
                                 std::to_string(grid.width()) + " px rows");
            if (!std::get<1>(GetParam()).Short && grid.height() > view.height())
                faults.push_back("the grid shows " + std::to_string(view.height()) + " px of its " +
                                 std::to_string(grid.height()) + " px height");
        }
        // The rows read at the size of the window's other text.
        const int textSize = QFontInfo(window.font()).pixelSize();
        for (QWidget* control : gridControls)
            if (const int size = QFontInfo(control->font()).pixelSize();
                qobject_cast<QLineEdit*>(control) && size < textSize) {
                faults.push_back(control->objectName().toStdString() + " reads at " + std::to_string(size) +
                                 " px beside " + std::to_string(textSize) + " px of the window's text");
                break;
            }
        for (QWidget* control : gridControls) {
            if (area && area->isAncestorOf(control)) {
                // Some scroll position shows it whole: it lies on the grid, is no
                // larger than the view, and the scroll bars reach the grid's ends.
                const QRect onGrid(control->mapTo(area->widget(), QPoint(0, 0)), control->size());
                const QSize view = area->viewport()->size();
                const QSize beyond = area->widget()->size() - view;
                const QScrollBar* across = area->horizontalScrollBar();
                const QScrollBar* down = area->verticalScrollBar();
                if (!area->widget()->rect().contains(onGrid) || onGrid.width() > view.width() ||
                    onGrid.height() > view.height() ||
                    (beyond.width() > 0 && (!across->isVisible() || across->maximum() < beyond.width())) ||
                    (beyond.height() > 0 && (!down->isVisible() || down->maximum() < beyond.height())))
                    faults.push_back(control->objectName().toStdString() + " cannot be scrolled into view");
            } else if (!window.rect().contains(QRect(control->mapTo(&window, QPoint(0, 0)), control->size()))) {
                faults.push_back(control->objectName().toStdString() + " is outside the window");
            }
        }
    }

    test::ScopedFontScale font{Scale()};
};

template <class T>
std::vector<QWidget*> Controls(QWidget& window)
{
    std::vector<QWidget*> controls;
    for (T* control : window.findChildren<T*>())
        controls.push_back(control);
    return controls;
}

TEST_P(EditorScreenFit, TheHexEditorFitsWithItsGridScrollingInside)
{
    Device.DeviceSize = 0x10000;
    TEditByte1 editor;
    std::vector<QWidget*> grid = Controls<QLineEdit>(editor);
    grid.push_back(editor.findChild<QScrollBar*>("ScrollBar1"));
    for (const std::string& fault : Unreachable(editor, grid))
        ADD_FAILURE() << fault;
}

TEST_P(EditorScreenFit, TheFuseMapEditorFitsWithItsGridScrollingInside)
{
    // Made for another device, it opens for one whose rows are wider than the
    // editor shows, so both of its scroll bars are there.
    LoadFuseMap("GAL16V8_reg.jed", 2194);
    Device.ProductTermSize = 32;
    TEditBit1 editor;
    LoadFuseMap("GAL22V10_reg.jed", 5892);
    Device.ProductTermSize = 132;
    editor.RefreshBitEditor();
    std::vector<QWidget*> grid = Controls<QLineEdit>(editor);
    for (const char* bar : {"ScrollBar1", "ScrollBar2"})
        grid.push_back(editor.findChild<QScrollBar*>(bar));
    for (const std::string& fault : Unreachable(editor, grid, true))
        ADD_FAILURE() << fault;
}

INSTANTIATE_TEST_SUITE_P(
    Fonts, EditorScreenFit, ::testing::Combine(::testing::ValuesIn(test::kFontScales), ::testing::ValuesIn(kScreens)),
    [](const auto& info) {
        return test::FontScaleName({std::get<0>(info.param), info.index}) + "On" + std::get<1>(info.param).Label;
    });

} // namespace
} // namespace velora
