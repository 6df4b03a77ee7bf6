// SPDX-License-Identifier: GPL-3.0-or-later
//
// The fixture of the option-dialog tests offscreen: a demo microcontroller on
// the simulated programmer (tests/algorithms/mcu_fixture.h), its Option command
// run as the main window runs it, and the dialog the option entry opens shown,
// active and worked as the user works it (clicks, picks, leaving a control).
#pragma once

#include "algorithms/mcu_fixture.h"

#include <QComboBox>
#include <QPushButton>
#include <QTest>
#include <gtest/gtest.h>

#include <functional>

namespace velora::test {

class OptionFormTest : public McuTest {
protected:
    /// Runs the Option command; `work` gets the dialog the option entry opens,
    /// shown and active, as the main window shows it.
    template <class Form>
    void InDialog(std::function<void(Form&)> work)
    {
        opened = 0;
        window.onOptionDialog = [this, work](const std::string&) {
            Form form;
            form.show();
            form.activateWindow();
            ASSERT_TRUE(QTest::qWaitForWindowActive(&form));
            ++opened;
            work(form);
        };
        LogLineNumber line = 0;
        RunOptionCommand(&line);
        EXPECT_EQ(opened, 1);
    }

    template <class T>
    static T* Child(QWidget& form, const char* name)
    {
        T* child = form.findChild<T*>(name);
        EXPECT_NE(child, nullptr) << name;
        return child;
    }

    /// Picks `index` in a drop-down list as the user does, without leaving it.
    static void Choose(QWidget& form, const char* box, int index)
    {
        auto* combo = Child<QComboBox>(form, box);
        combo->setFocus(Qt::MouseFocusReason);
        combo->setCurrentIndex(index);
    }

    static void Click(QWidget& form, const char* button)
    {
        QTest::mouseClick(Child<QPushButton>(form, button), Qt::LeftButton);
    }

    int opened = 0;
};

} // namespace velora::test
