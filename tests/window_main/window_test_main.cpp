// SPDX-License-Identifier: GPL-3.0-or-later
//
// The main of every window-test program. The application object is made when the tests
// start, not when the program merely lists them (CTest does that while building,
// outside the tests' environment), and Qt's offscreen platform is the default, so
// the tests run without a display also when started by hand.
#include <QApplication>
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <memory>

namespace {

class ApplicationEnvironment : public ::testing::Environment {
public:
    /// The application is named as the test program is.
    explicit ApplicationEnvironment(const char* program)
    {
        const char* slash = std::strrchr(program, '/');
        std::snprintf(name_, sizeof name_, "%s", slash ? slash + 1 : program);
    }
    void SetUp() override { application_ = std::make_unique<QApplication>(argc_, argv_); }
    void TearDown() override { application_.reset(); }

private:
    char name_[64] = {};
    char* argv_[2] = {name_, nullptr};
    int argc_ = 1;
    std::unique_ptr<QApplication> application_;
};

} // namespace

int main(int argc, char** argv)
{
    ::testing::InitGoogleTest(&argc, argv);
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    ::testing::AddGlobalTestEnvironment(new ApplicationEnvironment(argc > 0 ? argv[0] : "velora_tests")); // owned by gtest
    return RUN_ALL_TESTS();
}
