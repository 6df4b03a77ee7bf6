// SPDX-License-Identifier: GPL-3.0-or-later
#include "dialogs/form_position.h"

#include <gtest/gtest.h>

namespace velora {

// Lets GoogleTest print a rectangle as "40,30 600x400" in a failure message. The function is found
// by argument-dependent lookup, so it has to stay in FormRect's namespace; inside the unnamed
// namespace below it would not be found.
void PrintTo(const FormRect& r, std::ostream* os)
{
    *os << r.Left << "," << r.Top << " " << r.Width << "x" << r.Height;
}

namespace {

TEST(FormPosition, FirstRunGivesTheDesignedSizeLessTenAtOneOne)
{
    const SettingsFile empty;
    // Nothing is stored, so the defaults apply: 530 - 10 = 520 wide and 454 - 10 = 444 high.
    const FormPosition p = ReadFormPosition(empty, "Velora", "Form1", 530, 454);
    EXPECT_EQ(p.Rect, (FormRect{1, 1, 520, 444}));
    EXPECT_FALSE(p.Maximised);
}

TEST(FormPosition, MaximisedKeepsThePlaceItHadBefore)
{
    SettingsFile settings;
    WriteFormPosition(settings, "Velora", "Form1", {{40, 30, 600, 400}, false});
    // A maximised write changes the state but not the stored rectangle, so the 1920x1080 given
    // here must not replace 600x400.
    WriteFormPosition(settings, "Velora", "Form1", {{0, 0, 1920, 1080}, true});
    const FormPosition p = ReadFormPosition(settings, "Velora", "Form1", 530, 454);
    EXPECT_EQ(p.Rect, (FormRect{40, 30, 600, 400}));
    EXPECT_TRUE(p.Maximised);
    EXPECT_EQ(settings.ReadInteger("Velora", "Form1_STATE", -1), 1);

    WriteFormPosition(settings, "Velora", "Form1", {{50, 60, 610, 410}, false});
    EXPECT_EQ(settings.ReadInteger("Velora", "Form1_STATE", -1), 0);
    EXPECT_EQ(settings.ReadInteger("Velora", "Form1_LEFT", -1), 50);
    EXPECT_EQ(settings.ReadInteger("Velora", "Form1_TOP", -1), 60);
}

TEST(FormPosition, ImpossibleSizesFallBackToTheDesignedOne)
{
    SettingsFile settings;
    settings.WriteInteger("S", "F_WIDTH", 0);
    settings.WriteInteger("S", "F_HEIGHT", -50);
    // Width 0 and height -50 are treated like missing values: 300 - 10 = 290 and 200 - 10 = 190.
    const FormPosition p = ReadFormPosition(settings, "S", "F", 300, 200);
    EXPECT_EQ(p.Rect.Width, 290);
    EXPECT_EQ(p.Rect.Height, 190);
}

TEST(FormPosition, SectionsOfTwoKeysStayApart)
{
    // An empty first part adds no leading backslash.
    EXPECT_EQ(FormPositionSection("", "Velora"), "Velora");
    EXPECT_EQ(FormPositionSection("Software\\Velora", "Main"), "Software\\Velora\\Main");
}

TEST(FormPosition, StoredPlacesAreKeptOnAVisibleScreen)
{
    // The second screen starts at x = 1280, where the first ends. A window at 1200, 500 wide, has
    // 80 columns on the first and 420 on the second, so it moves to 1280. One on neither screen
    // goes to the bottom right corner of the first: 1280 - 500 = 780, 1024 - 400 = 624.
    const std::vector<FormRect> screens = {{0, 0, 1280, 1024}, {1280, 0, 1920, 1080}};
    struct Case {
        const char* what;
        FormRect stored;
        FormRect placed;
    };
    // clang-format off
    const Case cases[] = {
        {"on the primary screen",     {100, 100, 500, 400},   {100, 100, 500, 400}},
        {"on the second screen",      {1400, 50, 500, 400},   {1400, 50, 500, 400}},
        {"wider than its screen",     {10, 10, 1500, 400},    {0, 10, 1280, 400}},
        {"on a screen now gone",      {4000, 2000, 500, 400}, {780, 624, 500, 400}},
        {"above the top",             {100, -300, 500, 400},  {100, 0, 500, 400}},
        {"mostly on the second one",  {1200, 100, 500, 400},  {1280, 100, 500, 400}},
    };
    // clang-format on
    for (const Case& c : cases)
        EXPECT_EQ(KeepOnScreen(c.stored, screens), c.placed) << c.what;
    // With no screens to fit into, the rectangle comes back unchanged.
    EXPECT_EQ(KeepOnScreen({5, 5, 10, 10}, {}), (FormRect{5, 5, 10, 10}));
}

} // namespace
} // namespace velora
