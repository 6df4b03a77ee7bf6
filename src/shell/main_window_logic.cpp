// SPDX-License-Identifier: GPL-3.0-or-later
#include "shell/main_window_logic.h"

#include "buffer/buffer_state.h"
#include "buffer/data_buffer.h"
#include "core/config_options.h"
#include "core/log.h"
#include "core/product.h"
#include "device/device_tables.h"
#include "device/encryption_state.h"
#include "link/detect.h"
#include "link/link_state.h"

#include <iterator>

namespace velora {

namespace {

// clang-format off
struct MaskCommand {
    int Bit;
    Command Cmd;
};
// Each row ties one bit of the operation mask to one command. EnabledDeviceCommands walks the
// table, so a new mask-driven command needs only a row here.
constexpr MaskCommand DeviceMaskCommands[] = {
    {OpMaskBlankCheck,  Command::BlankCheck},
    {OpMaskProgram,     Command::Program},
    {OpMaskRead,        Command::Read},
    {OpMaskVerify,      Command::Verify},
    {OpMaskDataCompare, Command::DataCompare},
    {OpMaskErase,       Command::Erase},
    {OpMaskSecurity,    Command::Security},
    {OpMaskEncryption,  Command::Encryption},
    {OpMaskOption,      Command::Option},
    {OpMaskAuto,        Command::Auto},
};

// Commands that do not depend on the device.
constexpr Command DeviceIndependentCommands[] = {
    Command::Load,   Command::Save,    Command::LoadProject, Command::SaveProject,  Command::Exit,
    Command::Select, Command::EditBuffer, Command::IcTest,   Command::RamTest,      Command::ConfigOption,
    Command::About,
};

// The split modes; the panel shows them without their letter.
constexpr const char* SplitNames[] = {
    "A: Byte  ", "B: Even  ", "C: Odd   ", "D: Word 0", "E: Word 1", "F: Word 2", "G: Word 3",
};
// Length of the letter, colon and space, so "B: Even  " is shown as "Even  "; the padding at the
// end stays.
constexpr size_t SplitLetterLength = 3;

constexpr const char* PldFreeCaptions[4] = {"", "", "", ""};
constexpr const char* AlgorithmCaptions[4] = {"Algorithm :", "Vccp :", "Vpp :", "Tpwp :"};
// clang-format on

constexpr int kVectorTestMaxPins = 48;

// Copies a fixed-length text field out of the module's identification image. The length alone ends
// it, so no terminator is needed and zero bytes are kept; the caller must keep offset + length
// inside the image.
std::string ImageText(int offset, int length)
{
    return std::string(reinterpret_cast<const char*>(Link.ModuleIdImage.data() + offset), static_cast<size_t>(length));
}

} // namespace

DeviceCommands EnabledDeviceCommands(int operationMask, const DeviceRecord& device)
{
    // The set starts with every bit clear, so a command that neither table names and no line below
    // sets stays disabled.
    DeviceCommands result;
    for (const MaskCommand& m : DeviceMaskCommands)
        result.Enabled[static_cast<size_t>(Index(m.Cmd))] = (operationMask & m.Bit) != 0;
    // Only a PLD entry sets UesStart; other kinds keep the previous device's.
    result.Enabled[static_cast<size_t>(Index(Command::EditUes))] = device.DeviceKind == KindPld && device.UesStart != 0;
    // The limit is inclusive: a PLD with 48 pins still gets the vector test.
    const bool vectors = device.DeviceKind == KindPld && PackagePinCount(device.PackageIndex) <= kVectorTestMaxPins;
    result.Enabled[static_cast<size_t>(Index(Command::VectorTest))] = vectors;
    result.CloseVectorTest = !vectors;
    for (const Command c : DeviceIndependentCommands)
        result.Enabled[static_cast<size_t>(Index(c))] = true;
    return result;
}

// Reads the shared device, configuration, encryption and link state afresh on each call, so a
// caller sees a change only after asking for the texts again.
InfoPanelTexts MakeInfoPanelTexts()
{
    InfoPanelTexts t;
    t.DeviceName = Device.ManufacturerName + " " + Device.DeviceName;
    const unsigned long size = Device.DeviceSize;
    // A size of 0 means none is known; 32768 gives "8000h(32768)Bytes".
    t.DeviceSize = size ? FormatText("%lXh(%lu)Bytes", size, size) : "Unknown";
    t.File = Config.LoadFileName;
    t.FreeDisk = FormatFreeDisk(GetDiskFreeBytes());
    const int adapter = Device.AdapterCode;
    // A code past the end of the table gives an empty text instead of reading beyond it.
    t.Adapter = adapter == 0 ? "None" : adapter < AdapterTableRows ? AdapterTable[adapter] : "";
    t.Pins = FormatText("%d", PackagePinCount(Device.PackageIndex));
    // The setting holds the socket count less one, so 0 shows as "1".
    t.GangSize = FormatText("%d", Config.GangSize + 1);
    if (Config.Split >= 0 && Config.Split < static_cast<int>(std::size(SplitNames)))
        t.Split = SplitNames[Config.Split] + SplitLetterLength;
    t.EncMode = Encryption.EncMode ? "On" : "Off";
    t.BasePort = Config.PortSelection == PortAuto ? "Auto" : FormatText("%Xh", unsigned(Config.BasePort));
    t.CheckSum = ChecksumText();
    t.SwRev = FormatText("%s(Beta)", VersionText);
    t.HwRev = ImageText(IdHwRev, IdHwRevLength);
    t.SerialNo = ImageText(IdSerialNo, IdSerialNoLength);
    const bool pld = Device.DeviceKind == KindPld;
    for (size_t i = 0; i < 4; ++i)
        t.Captions[i] = pld ? PldFreeCaptions[i] : AlgorithmCaptions[i];
    // For a PLD the values stay empty, matching its blank captions.
    if (!pld) {
        t.Values[0] =
            Device.ProgramAlgorithm < ProgramAlgorithmCount ? ProgramAlgorithmNames[Device.ProgramAlgorithm] : "";
        t.Values[1] = FormatVoltage(static_cast<unsigned>(Device.Vccp));
        t.Values[2] = FormatVoltage(static_cast<unsigned>(Device.Vpp));
        t.Values[3] = FormatPulseWidth(static_cast<unsigned>(Device.PulseWidth));
    }
    return t;
}

// A comma goes before a digit when the digits left, itself included, are a multiple of three. For
// 1234567 that is at i = 1 (six left) and i = 4 (three left). The test i > 0 keeps 123456 from
// starting with a comma.
std::string FormatFreeDisk(uint64_t bytes)
{
    const std::string digits = std::to_string(bytes);
    std::string text;
    for (size_t i = 0; i < digits.size(); ++i) {
        if (i > 0 && (digits.size() - i) % 3 == 0)
            text += ',';
        text += digits[i];
    }
    return text + " Byres";
}

CounterTexts MakeCounterTexts(int total, int success, int failure)
{
    // The fields are filled by position in the order success, failure, count, while the parameters
    // begin with the total.
    return {FormatText("Success : %d", success), FormatText("Failuer : %d", failure), FormatText("Count : %d", total)};
}

} // namespace velora
