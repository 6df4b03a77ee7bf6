// SPDX-License-Identifier: GPL-3.0-or-later
//
// The main of every window-test program. The application object is made when the tests
// start, not when the program merely lists them (CTest does that while building,
// outside the tests' environment), and Qt's offscreen platform is the default, so
// the tests run without a display also when started by hand.
//
// The windows read in two fonts, the window font and the fixed-pitch one, and
// whether a caption fits depends on their metrics. So that no machine's fonts
// make a window test pass or fail by chance, the tests read in a pair of families
// named by VELORA_TEST_FONTS ("window family/fixed-pitch family", by default
// DejaVu Sans and DejaVu Sans Mono): a fontconfig file of the test's own hands
// every font request to one of the two, whatever else the machine has installed
// or configured, and a family that is not there stops the tests rather than
// letting fontconfig stand in another one.
#include <QApplication>
#include <QFontDatabase>
#include <QFontInfo>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <fstream>
#include <memory>
#include <string>

namespace {

constexpr const char* kDefaultFonts = "DejaVu Sans/DejaVu Sans Mono";

struct FontPair {
    std::string Window;
    std::string Fixed;
};

// "window/fixed"; false for a text that does not name two families.
bool ParseFontPair(const std::string& text, FontPair& pair)
{
    const size_t slash = text.find('/');
    if (slash == std::string::npos || slash == 0 || slash + 1 >= text.size() ||
        text.find('/', slash + 1) != std::string::npos)
        return false;
    pair = {text.substr(0, slash), text.substr(slash + 1)};
    return true;
}

std::string XmlText(const std::string& text)
{
    std::string escaped;
    for (const char c : text) {
        switch (c) {
        case '&': escaped += "&amp;"; break;
        case '<': escaped += "&lt;"; break;
        case '>': escaped += "&gt;"; break;
        default: escaped += c;
        }
    }
    return escaped;
}

// The fontconfig file: the fonts the system's packages install, every request
// for a fixed-pitch font answered with the fixed family and every other one
// with the window family, rendered as a desktop renders by default. Nothing of
// the system's or the user's own configuration is read.
std::string FontConfig(const FontPair& pair)
{
    const std::string fixed = XmlText(pair.Fixed);
    const std::string window = XmlText(pair.Window);
    return "<?xml version=\"1.0\"?>\n"
           "<!DOCTYPE fontconfig SYSTEM \"urn:fontconfig:fonts.dtd\">\n"
           "<fontconfig>\n"
           "  <dir>/usr/share/fonts</dir>\n"
           "  <cachedir>/var/cache/fontconfig</cachedir>\n"
           "  <cachedir prefix=\"xdg\">fontconfig</cachedir>\n"
           "  <match target=\"pattern\">\n"
           "    <test name=\"family\"><string>monospace</string></test>\n"
           "    <edit name=\"family\" mode=\"assign_replace\" binding=\"strong\"><string>" +
           fixed +
           "</string></edit>\n"
           "  </match>\n"
           "  <match target=\"pattern\">\n"
           "    <test name=\"family\" qual=\"all\" compare=\"not_eq\"><string>" +
           fixed +
           "</string></test>\n"
           "    <edit name=\"family\" mode=\"assign_replace\" binding=\"strong\"><string>" +
           window +
           "</string></edit>\n"
           "  </match>\n"
           "  <match target=\"font\">\n"
           "    <edit name=\"antialias\" mode=\"assign\"><bool>true</bool></edit>\n"
           "    <edit name=\"hinting\" mode=\"assign\"><bool>true</bool></edit>\n"
           "    <edit name=\"hintstyle\" mode=\"assign\"><const>hintslight</const></edit>\n"
           "    <edit name=\"autohint\" mode=\"assign\"><bool>false</bool></edit>\n"
           "    <edit name=\"rgba\" mode=\"assign\"><const>none</const></edit>\n"
           "    <edit name=\"embolden\" mode=\"assign\"><bool>false</bool></edit>\n"
           "  </match>\n"
           "</fontconfig>\n";
}

// Whether Qt resolved `font` to `family` (Qt adds the foundry, "Family [foundry]",
// where two foundries make fonts of one family name).
bool ReadsIn(const QFont& font, const std::string& family)
{
    const QString resolved = QFontInfo(font).family();
    const QString wanted = QString::fromStdString(family);
    return resolved.compare(wanted, Qt::CaseInsensitive) == 0 ||
           resolved.startsWith(wanted + " [", Qt::CaseInsensitive);
}

class ApplicationEnvironment : public ::testing::Environment {
public:
    /// The application is named as the test program is.
    explicit ApplicationEnvironment(const char* program)
    {
        const char* slash = std::strrchr(program, '/');
        std::snprintf(name_, sizeof name_, "%s", slash ? slash + 1 : program);
    }
    void SetUp() override
    {
        const QString named = qEnvironmentVariable("VELORA_TEST_FONTS", kDefaultFonts);
        FontPair fonts;
        ASSERT_TRUE(ParseFontPair(named.toStdString(), fonts))
            << "VELORA_TEST_FONTS=\"" << named.toStdString() << "\" names no \"window family/fixed family\"";
        fontDir_ = std::make_unique<QTemporaryDir>();
        ASSERT_TRUE(fontDir_->isValid()) << "no directory for the tests' fontconfig file";
        const std::string config = fontDir_->filePath("fonts.conf").toStdString();
        {
            std::ofstream out(config, std::ios::binary | std::ios::trunc);
            out << FontConfig(fonts);
            out.close();
            ASSERT_TRUE(out) << "cannot write " << config;
        }
        qputenv("FONTCONFIG_FILE", QByteArray::fromStdString(config));
        application_ = std::make_unique<QApplication>(argc_, argv_);

        for (const auto& [font, family] : {std::pair{QApplication::font(), fonts.Window},
                                           std::pair{QFontDatabase::systemFont(QFontDatabase::FixedFont), fonts.Fixed}})
            ASSERT_TRUE(ReadsIn(font, family))
                << "the font family \"" << family << "\" is not installed (fontconfig gave \""
                << QFontInfo(font).family().toStdString()
                << "\"): the window tests read in it; tools/deps.sh installs the families they use";
    }
    void TearDown() override
    {
        application_.reset();
        fontDir_.reset();
    }

private:
    char name_[64] = {};
    char* argv_[2] = {name_, nullptr};
    int argc_ = 1;
    std::unique_ptr<QTemporaryDir> fontDir_;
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
