// SPDX-License-Identifier: GPL-3.0-or-later
//
// What the option-dialog window tests share over their family's fixture: the
// Option command run with the dialog shown and active, as the main window shows
// it, and the dialog's controls found by name and clicked as the user does.
#pragma once

#include "shell/operation_driver.h"

#include <QPushButton>
#include <QTest>
#include <QWidget>
#include <gtest/gtest.h>

#include <functional>
#include <string>

namespace velora::test {

/// `Fixture`: a family's test fixture with the fake window (`window`).
template <class Fixture>
class OptionFormTest : public Fixture {
protected:
    /// Runs the Option command; `work` gets the dialog the option entry opens,
    /// shown and active, as the main window shows it.
    template <class Form>
    void InDialog(std::function<void(Form&)> work)
    {
        opened = 0;
        this->window.onOptionDialog = [this, work](const std::string&) {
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

    static void Click(QWidget& form, const char* button)
    {
        QTest::mouseClick(Child<QPushButton>(form, button), Qt::LeftButton);
    }

    int opened = 0;
};

} // namespace velora::test
