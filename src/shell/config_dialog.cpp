// SPDX-License-Identifier: GPL-3.0-or-later
#include "shell/config_dialog.h"

#include "core/log.h"
#include "core/window_interface.h"
#include "device/device_record.h"
#include "device/library.h"
#include "dialogs/multi_base.h"
#include "platform/stored_path.h"

#include <algorithm>
#include <sys/stat.h>

namespace velora {

namespace {

// The edits hold at most ConfigAddressDigits digits, so a value always fits in
// 32 bits; a longer text (pasted) reads as 0.
uint32_t HexValue(const std::string& text)
{
    return ParseMultiBaseValue(bHEX, text);
}

bool IsRegularFile(const std::string& path)
{
    struct stat st {};
    // stat follows symbolic links, so a link to a regular file counts; a path that cannot be
    // examined gives false.
    return ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

} // namespace

ConfigDialogControls ShowConfigOptions()
{
    ConfigDialogControls c;
    for (int i = 0; i < ConfigCheckBoxCount; ++i)
        c.Checks[static_cast<size_t>(i)] = Config.*ConfigCheckBoxes[i].Option != 0;
    // The division drops the remainder: a PortDelayCount of 37 shows as tick 3, and
    // TakeConfigOptions then stores 30.
    c.PortSpeed = std::clamp(Config.PortDelayCount / ConfigPortDelayPerTick, 0, ConfigPortSpeedTicks);
    c.FillText = FormatText("%02x", static_cast<unsigned>(Config.Fill & 0xFF));
    c.LibraryPathText = Config.LibraryPath;
    // A stored index outside its table is shown as the nearest valid choice; Config itself is not
    // changed here.
    c.PortIndex = std::clamp(Config.PortSelection, 0, ConfigPortCount - 1);
    c.GangIndex = std::clamp(Config.GangSize, 0, ConfigGangCount - 1);
    c.SplitIndex = std::clamp(Config.Split, 0, ConfigSplitCount - 1);
    for (int i = 0; i < ConfigAddressCount; ++i)
        c.AddressTexts[static_cast<size_t>(i)] =
            FormatText("%lx", static_cast<unsigned long>(Config.*ConfigAddresses[i].Value));
    return c;
}

void TakeConfigOptions(const ConfigDialogControls& c)
{
    for (int i = 0; i < ConfigCheckBoxCount; ++i)
        Config.*ConfigCheckBoxes[i].Option = c.Checks[static_cast<size_t>(i)] ? 1 : 0;
    Config.PortDelayCount = std::clamp(c.PortSpeed, 0, ConfigPortSpeedTicks) * ConfigPortDelayPerTick;
    Config.Split = std::clamp(c.SplitIndex, 0, ConfigSplitCount - 1);
    Config.GangSize = std::clamp(c.GangIndex, 0, ConfigGangCount - 1);
    Config.PortSelection = std::clamp(c.PortIndex, 0, ConfigPortCount - 1);
    // PortSelection indexes ConfigPorts, so it must already be clamped. Entries 0 and 1 both give
    // 378h.
    Config.BasePort = ConfigPorts[Config.PortSelection].BasePort;
    Config.Fill = static_cast<int32_t>(HexValue(c.FillText) & 0xFF);
    // The read-only buffer end is skipped because ComputeBufferEnd derives it. The library path is
    // not taken here either: TakeLibraryPath checks it first.
    for (int i = 0; i < ConfigAddressCount; ++i)
        if (!ConfigAddresses[i].ReadOnly)
            Config.*ConfigAddresses[i].Value = HexValue(c.AddressTexts[static_cast<size_t>(i)]);
    Window().RefreshInfoPanel();
}

bool CorrectAddressRanges()
{
    bool corrected = false;
    const uint64_t size = Device.DeviceSize;
    if (size != 0 && Config.ChipStart >= size) {
        Config.ChipStart = 0;
        corrected = true;
    }
    // The last valid address is size - 1: with a size of 8000h, an end of FFFFh becomes 7FFFh.
    if (size != 0 && Config.ChipEnd >= size) {
        Config.ChipEnd = static_cast<uint32_t>(size - 1);
        corrected = true;
    }
    // This follows the size checks because lowering ChipEnd can leave it below ChipStart.
    if (Config.ChipStart > Config.ChipEnd) {
        Config.ChipStart = 0;
        corrected = true;
    }
    if (Config.SaveBufferStart > Config.SaveBufferEnd) {
        Config.SaveBufferStart = 0;
        corrected = true;
    }
    return corrected;
}

uint32_t ComputeBufferEnd()
{
    // Needs ChipStart <= ChipEnd, or the unsigned subtraction wraps; CheckValue gets here only
    // when CorrectAddressRanges found nothing to correct.
    const uint64_t span = uint64_t(Config.ChipEnd) - Config.ChipStart;
    uint64_t end;
    // With BufferStart 0 and a span of 7FFFh, split 0 ends at 7FFFh, splits 1 and 2 at FFFFh, and
    // the higher ones at 1FFFFh.
    if (Config.Split == 0)
        end = uint64_t(Config.BufferStart) + span;
    else if (Config.Split == 1 || Config.Split == 2)
        end = 2 * span + Config.BufferStart + 1;
    else
        end = 4 * span + Config.BufferStart + 3;
    if (Device.WordWidth > 8)
        end = 2 * end + 1;
    Config.BufferEnd = static_cast<uint32_t>(std::min<uint64_t>(end, 0xFFFFFFFFu));
    return Config.BufferEnd;
}

bool CheckValue(const ConfigDialogControls& controls)
{
    // Must come first, as the next two steps read Config and not the controls.
    TakeConfigOptions(controls);
    if (CorrectAddressRanges())
        return true;
    ComputeBufferEnd();
    return false;
}

bool TakeLibraryPath(const std::string& typed)
{
    // Tested before the assignment, so a refused directory leaves LibraryPath as it was.
    if (!IsRegularFile(JoinStoredPath(typed, LibraryFileName).string()))
        return false;
    Config.LibraryPath = typed;
    return true;
}

} // namespace velora
