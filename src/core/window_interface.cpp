// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/window_interface.h"

namespace velora {

namespace {
WindowInterface NoWindow;
// Never null: it starts at NoWindow and InstallWindow maps null back there, so Window()
// dereferences it unchecked.
WindowInterface* Installed = &NoWindow;
} // namespace

void InstallWindow(WindowInterface* window)
{
    Installed = window ? window : &NoWindow;
}

WindowInterface& Window()
{
    return *Installed;
}

} // namespace velora
