// SPDX-License-Identifier: GPL-3.0-or-later
//
// Every option dialog, opened offscreen by the Option command of every demo
// device that has one (so the texts and items that depend on the device are in
// place), at the default font and at a larger one: every caption shows whole in
// its control, no two controls meet, the encryption table shows sixteen byte
// pairs to a row, and the dialog fits a 1024x768 screen.
#include "algorithms/mcu/flash_mcu.h"
#include "algorithms/mcu/pic_config_view.h"
#include "algorithms/memory/boot_block_flash.h"
#include "algorithms/memory/mux_eeprom.h"
#include "algorithms/memory/page_eeprom.h"
#include "algorithms/memory/serial_eeprom.h"
#include "algorithms/memory/serial_prom.h"
#include "buffer/data_buffer.h"
#include "core/config_options.h"
#include "device/device_record.h"
#include "device/encryption_state.h"
#include "device/library.h"
#include "device/pal_type_state.h"
#include "dialogs/block_protect_form.h"
#include "dialogs/encrypt_form.h"
#include "dialogs/opt49fxx_form.h"
#include "dialogs/opt_at89c5x_form.h"
#include "dialogs/opt_at90sxx_form.h"
#include "dialogs/opt_pic_form.h"
#include "dialogs/opt_ral_form.h"
#include "dialogs/opt_w78e5x_form.h"
#include "dialogs/optxx8c64_form.h"
#include "dialogs/protect_form.h"
#include "dialogs/reset_polarity_form.h"
#include "shell/main_window_logic.h"
#include "shell/operation_driver.h"
#include "sim/device_chips.h"
#include "support/program_fixture.h"
#include "support/text_fit.h"

#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QTest>
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

namespace velora::test {
namespace {

using FormMaker = std::function<std::unique_ptr<QWidget>()>;

// Returns a function that builds the form, not the form itself. Each call makes a new dialog, so
// texts that depend on the device are set for the one selected at that moment.
template <class Form>
FormMaker Maker()
{
    return [] { return std::make_unique<Form>(); };
}

// The option forms by the name the option entries ask for.
const std::map<std::string, FormMaker>& Forms()
{
    // Built once, on the first call. It holds makers and no widgets, so nothing of a dialog is
    // kept from one device to the next.
    static const std::map<std::string, FormMaker> forms = {
        {kOptRalForm, Maker<TOptRal>()},           {kEncryptionForm, Maker<TEncryption1>()},
        {kOpt25xxxForm, Maker<TOpt25xxx>()},       {kOpt24FxxxForm, Maker<TOpt24Fxxx>()},
        {kOpt24xxxForm, Maker<TOpt24xxx>()},       {kOptAt89C5xForm, Maker<TOptAt89C5x1>()},
        {kOptAt90SxxForm, Maker<TOptAt90Sxx1>()},  {kOptW78E5xForm, Maker<TOptW78E5x1>()},
        {kOptProtectForm, Maker<TOptProtect>()},   {kOptPicForm, Maker<TOptPic1>()},
        {kOpt49fxxForm, Maker<TOpt49fxx>()},       {kOptXx8C64Form, Maker<TOptXx8C64>()},
        {kOptXc17xxxForm, Maker<TOptXc17xxx>()},   {kOptAt17CxxxForm, Maker<TOptAt17Cxxx>()},
    };
    return forms;
}

// Where a row of the encryption table does not show its sixteen byte pairs
// whole, in a font as large as the dialog's text.
void CheckTableRows(QWidget* dialog, std::vector<std::string>& faults)
{
    // The anchored pattern matches only EditHex followed by digits. A dialog without such rows
    // passes with nothing to check.
    for (QLineEdit* row : dialog->findChildren<QLineEdit*>(QRegularExpression("^EditHex\\d+$"))) {
        const std::string name = row->objectName().toStdString();
        // The split keeps empty parts, so a doubled or trailing space changes the count as well as
        // a missing byte; an empty row counts as one part.
        if (row->text().split(u' ').size() != 16)
            faults.push_back(name + " holds \"" + row->text().toStdString() + "\"");
        const int need = QFontMetrics(row->font()).horizontalAdvance(row->text()) + 4; // the edit's text margins
        if (need > row->contentsRect().width())
            faults.push_back(name + " needs " + std::to_string(need) + " px, has " +
                             std::to_string(row->contentsRect().width()));
        // Without this check a row could pass the width test simply by using a smaller font than
        // the rest of the dialog.
        if (row->font().pointSizeF() < dialog->font().pointSizeF())
            faults.push_back(name + " reads at " + std::to_string(row->font().pointSizeF()) + " pt beside " +
                             std::to_string(dialog->font().pointSizeF()) + " pt of the dialog's text");
    }
}

// One device to open dialogs for. Entry is kept so that the record can be applied again later;
// Name only labels failures.
struct DemoDevice {
    DeviceListEntry Entry;
    std::string Name;
    bool Option;
    bool Encryption;
};

std::vector<DemoDevice> DevicesWithOptions()
{
    ResetProgramState();
    Config.LibraryPath = VELORA_DEMO_LIBRARY_DIR;
    std::vector<DeviceListEntry> entries;
    for (int kind : {KindEprom, KindPld, KindMicro, KindProm})
        AppendDeviceList(kind, entries, 10000);
    std::vector<DemoDevice> devices;
    for (const DeviceListEntry& e : entries) {
        // Applying the record fills Device, which the next statement reads to find the enabled
        // commands; an entry that cannot be applied is skipped.
        if (!ApplyDeviceRecord(e))
            continue;
        const CommandSet enabled = EnabledDeviceCommands(Device.OperationMask, Device).Enabled;
        const bool option = enabled[static_cast<size_t>(Command::Option)];
        const bool encryption = enabled[static_cast<size_t>(Command::Encryption)];
        if (!option && !encryption)
            continue;
        // The entry holds two zero-terminated strings: one at its start and one at the offset
        // stored in byte EntryNameOffset. Joined by a space they form the label.
        const char* names = reinterpret_cast<const char*>(e.data());
        devices.push_back({e, std::string(names) + " " + (names + e[EntryNameOffset]), option, encryption});
    }
    CloseLibrary();
    ResetProgramState();
    return devices;
}

class OptionTextFit : public ProgramTest, public ::testing::WithParamInterface<double> {
protected:
    // Pairs with InitBuffers in the test body and runs before the destructor of ProgramTest.
    ~OptionTextFit() override { FreeBuffers(); }

    // The faults of the dialog the selected device's Option (or Encryption)
    // command opens.
    std::vector<std::string> OpenAndCheck(bool encryption, std::string* opened)
    {
        std::vector<std::string> faults;
        // Captures `faults` and `opened` by reference and is handed to the window below, so the
        // callbacks are valid only until this function returns. Each call installs both again
        // before it runs a command.
        const auto check = [&](const std::string& name) {
            *opened = name;
            const auto form = Forms().find(name);
            // A name that is not in Forms() is recorded as a fault and ends the check, since there
            // is no dialog to measure.
            if (form == Forms().end()) {
                faults.push_back("no form " + name);
                return;
            }
            std::unique_ptr<QWidget> dialog = form->second();
            dialog->show();
            // Lets the pending show and layout events run, so that the controls have their final
            // sizes before they are measured.
            QApplication::processEvents();
            CheckControls(dialog.get(), faults);
            CheckTableRows(dialog.get(), faults);
            const QRect screen = SmallScreenArea(GetParam());
            if (dialog->width() > screen.width() || dialog->height() > screen.height())
                faults.push_back("the dialog is larger than a 1024x768 screen");
        };
        window.onOptionDialog = check;
        window.onEncryptionDialog = [&] { check(kEncryptionForm); };
        LogLineNumber line = 0;
        // The two dialogs are reached by different commands, and each command ends in its own
        // window callback.
        if (encryption)
            RunOperation(&line, OpEncryption);
        else
            RunOptionCommand(&line);
        return faults;
    }

private:
    // Built with the fixture, before the test body creates a dialog, so the forms are laid out in
    // the scaled font from the start.
    ScopedFontScale font_{GetParam()};
};

TEST_P(OptionTextFit, EveryCaptionShowsWholeAndNoControlsMeet)
{
    const std::vector<DemoDevice> devices = DevicesWithOptions();
    // With no devices the loop would have no dialog to check, so an unreadable library has to stop
    // the test here.
    ASSERT_FALSE(devices.empty());
    std::set<std::string> formsSeen;
    // Set again because DevicesWithOptions ends by resetting the program state.
    Config.LibraryPath = VELORA_DEMO_LIBRARY_DIR;
    ASSERT_EQ(InitBuffers(), 1);
    for (const DemoDevice& d : devices) {
        SCOPED_TRACE(d.Name);
        for (const bool encryption : {false, true}) {
            if (!(encryption ? d.Encryption : d.Option))
                continue;
            // Applied anew for each command, so the Encryption dialog does not start from what the
            // Option command left in Device. The chips inserted next are also chosen from Device,
            // so this must come first.
            ASSERT_TRUE(ApplyDeviceRecord(d.Entry));
            sim::InsertChipsForDevice(module, Device, 0);
            std::string opened;
            const std::vector<std::string> faults = OpenAndCheck(encryption, &opened);
            formsSeen.insert(opened);
            // ADD_FAILURE does not stop the test, so one run lists the faults of all devices, each
            // under the trace with the device's name.
            for (const std::string& fault : faults)
                ADD_FAILURE() << opened << ": " << fault;
        }
    }
    // Every option form of the program is opened by some demo device.
    for (const auto& [name, make] : Forms())
        EXPECT_TRUE(formsSeen.count(name)) << name << " is opened by no demo device";
}

// The whole device loop runs once for each scale in kFontScales; FontScaleName supplies the suffix
// of the test's name.
INSTANTIATE_TEST_SUITE_P(Fonts, OptionTextFit, ::testing::ValuesIn(kFontScales), FontScaleName);

} // namespace
} // namespace velora::test
