// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/log.h"

#include "shell/program_state.h"
#include "support/fake_window.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>

namespace velora {
namespace {

// Drives the program's log through its public calls and compares the stored lines with what the
// window shows. The constructor resets the shared program state, so no test inherits lines from
// another. Tests that replace a line fetch its number before writing it, because the number
// belongs to the next message; the number must stay usable when old lines are trimmed.
class LogTest : public ::testing::Test {
protected:
    LogTest() { ResetProgramState(); }
    test::FakeWindow window;
};

TEST_F(LogTest, PassingFiveHundredLinesKeepsTheNewestFourHundredAndOneAndAnEmptyLine)
{
    for (int i = 1; i <= 501; ++i)
        LogMessage("line %d", i);
    ASSERT_EQ(Log.Lines.size(), 402u);
    EXPECT_EQ(Log.Lines.front(), "line 101");
    EXPECT_EQ(Log.Lines[400], "line 501");
    EXPECT_EQ(Log.Lines.back(), "");
    EXPECT_EQ(window.lines, std::vector<std::string>(Log.Lines.begin(), Log.Lines.end()));
}

TEST_F(LogTest, ReplaceWritesOverTheRememberedLine)
{
    LogMessage("first");
    LogLineNumber step = LogNextLineNumber();
    LogMessage("Reading ...");
    LogMessage("detail");
    LogReplaceLine(&step, "Read ok!");
    EXPECT_EQ(Log.Lines, (std::deque<std::string>{"first", "Read ok!", "detail"}));
    EXPECT_EQ(window.lines[1], "Read ok!");
}

TEST_F(LogTest, RememberedLineFollowsItsLineAcrossATrim)
{
    for (int i = 0; i < 450; ++i)
        LogMessage("old %d", i);
    LogLineNumber step = LogNextLineNumber();
    LogMessage("Programming ...");
    for (int i = 0; i < 60; ++i) // passes 500 lines: the oldest hundred go
        LogMessage("detail %d", i);
    LogReplaceLine(&step, "Program ok!");
    EXPECT_EQ(Log.Lines[350], "Program ok!");
    EXPECT_EQ(window.lines[350], "Program ok!");
}

TEST_F(LogTest, ResultIsAppendedWhenItsLineWasTrimmedAway)
{
    LogLineNumber step = LogNextLineNumber();
    LogMessage("Verifying ...");
    for (int i = 0; i < 500; ++i)
        LogMessage("detail %d", i);
    LogReplaceLine(&step, "Verify ok!");
    EXPECT_EQ(Log.Lines.back(), "Verify ok!");
    // A lost line gives the caller a new number, that of the appended text, so a further replace
    // would find it.
    EXPECT_EQ(step, LogNextLineNumber() - 1);
    EXPECT_EQ(std::count(Log.Lines.begin(), Log.Lines.end(), "Verify ok!"), 1);
}

TEST_F(LogTest, TextsAreCutAtTheirLimits)
{
    const std::string longText(2000, 'x');
    LogMessage("%s", longText.c_str());
    EXPECT_EQ(Log.Lines.back().size(), 999u);
    LogLineNumber line = LogNextLineNumber() - 1;
    LogReplaceLine(&line, "%s", longText.c_str());
    // Replacing cuts at 99 characters, not the 999 of a fresh message.
    EXPECT_EQ(Log.Lines.back().size(), 99u);
    EXPECT_EQ(FormatText("%s", longText.c_str()).size(), 99u);
    EXPECT_EQ(FormatText("Count : %d", 12), "Count : 12");
}

TEST_F(LogTest, ErrorTexts)
{
    PrintErrorMessage(ErrDiskWrite);
    PrintErrorMessage(ErrChipAddressMismatch);
    PrintErrorMessage(ErrNotEnoughMemory);
    // A bare 2 is none of the program's own codes and gets the system's text.
    PrintErrorMessage(2);
    PrintErrorMessage(SystemErrorCode(ENOSPC));
    EXPECT_EQ(Log.Lines, (std::deque<std::string>{"Disk write failure.", "Chip address mismatching.",
                                                  "Not enough memory.", std::strerror(2), std::strerror(ENOSPC)}));
}

TEST_F(LogTest, SystemErrorsNeverTakeTheProgramsTexts)
{
    // ENOSPC and EDEADLK lie inside 36-61 on Linux.
    for (int e : {ENOSPC, EDEADLK, ENAMETOOLONG})
        EXPECT_EQ(ErrorText(SystemErrorCode(e)), std::strerror(e)) << e;
}

} // namespace
} // namespace velora
