// SPDX-License-Identifier: GPL-3.0-or-later
//
// The option entries of the electrically erasable microcontrollers and the one
// instance of their state. The dialogs themselves (dialogs/flash_mcu_options.h)
// are opened through the window interface and call back into the modules.
#include "algorithms/mcu/flash_mcu.h"
#include "core/window_interface.h"

namespace velora {

FlashMcuOptions FlashMcuSettings;

void ResetFlashMcuSettings()
{
    FlashMcuSettings = FlashMcuOptions{};
}

void ShowOptAt89C5x()
{
    Window().ShowOptionDialog(kOptAt89C5xForm);
}

int At89C5xOption()
{
    ShowOptAt89C5x();
    return 1;
}

int At89C5x20PinOption()
{
    ShowOptAt89C5x();
    return 1;
}

int At90sOption()
{
    Window().ShowOptionDialog(kOptAt90SxxForm);
    return FlashMcuSettings.At90sOptionResult;
}

int W78E5xOption()
{
    Window().ShowOptionDialog(kOptW78E5xForm);
    return FlashMcuSettings.W78E5xOptionResult;
}

} // namespace velora
