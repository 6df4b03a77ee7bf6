// SPDX-License-Identifier: GPL-3.0-or-later
//
// The HEX editor and the fuse-map editor on a small screen, at the default font
// and a larger one: placed as every window is placed on its screen, each lies
// wholly on it, its buttons in view with their captions whole, its rows in the
// window's font, and every row of its grid can be scrolled into view inside the
// window: whole across, and on the small screen whole without scrolling.
#include "dialogs/editbit_form.h"
#include "dialogs/editbyte_form.h"
#include "dialogs/editor_fixture.h"
#include "dialogs/on_screen_form.h"
#include "support/text_fit.h"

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
    QRect Area() const
    {
        const QRect area = test::SmallScreenArea(Scale());
        return std::get<1>(GetParam()).Short ? QRect(area.topLeft(), QSize(area.width(), 300)) : area;
    }

    // What a user on the screen cannot read or reach in `window`.
    std::vector<std::string> Unreachable(QWidget& window, const std::vector<QWidget*>& gridControls)
    {
        // The frame the platform puts around a window, as the program learns it
        // from its main window.
        QWidget shown;
        shown.show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(&shown));
        const QRect inner = shown.geometry();
        const QRect outer = shown.frameGeometry();
        const QMargins frame(inner.left() - outer.left(), inner.top() - outer.top(), outer.right() - inner.right(),
                             outer.bottom() - inner.bottom());

        WindowsOnScreen::PlaceIn(&window, Area(), frame);
        window.show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(&window));
        std::vector<std::string> faults;
        if (!Area().contains(window.frameGeometry()))
            faults.push_back("the window (" + std::to_string(window.width()) + "x" + std::to_string(window.height()) +
                             ") is not on the screen");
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
        return faults;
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
    // Rows wider than the editor shows, so both of its scroll bars are there.
    LoadFuseMap("GAL22V10_reg.jed", 5892);
    Device.ProductTermSize = 132;
    TEditBit1 editor;
    std::vector<QWidget*> grid = Controls<QLineEdit>(editor);
    for (const char* bar : {"ScrollBar1", "ScrollBar2"})
        grid.push_back(editor.findChild<QScrollBar*>(bar));
    for (const std::string& fault : Unreachable(editor, grid))
        ADD_FAILURE() << fault;
}

INSTANTIATE_TEST_SUITE_P(
    Fonts, EditorScreenFit, ::testing::Combine(::testing::ValuesIn(test::kFontScales), ::testing::ValuesIn(kScreens)),
    [](const auto& info) {
        return test::FontScaleName({std::get<0>(info.param), info.index}) + "On" + std::get<1>(info.param).Label;
    });

} // namespace
} // namespace velora
