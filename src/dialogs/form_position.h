// SPDX-License-Identifier: GPL-3.0-or-later
//
// What the form-position component keeps of a window between runs: its top,
// left, width, height and whether it was maximised, as the integers
// "<form>_TOP", "<form>_LEFT", "<form>_WIDTH", "<form>_HEIGHT" and "<form>_STATE"
// in a section of the user's settings file (settings_file.h), and where a stored
// place may put the window on the screens there are now.
#pragma once

#include "platform/settings_file.h"

#include <string>
#include <vector>

namespace velora {

struct FormRect {
    int Left = 0;
    int Top = 0;
    int Width = 0;
    int Height = 0;

    bool operator==(const FormRect&) const = default;
};

struct FormPosition {
    FormRect Rect;
    bool Maximised = false;
};

/// The settings-file section of a component: its RegistrySection, under its
/// RegistryKey when that is set ("key\section"), so that two keys stay apart.
std::string FormPositionSection(const std::string& registryKey, const std::string& registrySection);

/// The stored place of form `name`; missing values (and a width or height that is
/// not positive) give top and left 1 and the designed size less 10 pixels each
/// way, and not maximised.
FormPosition ReadFormPosition(const SettingsFile& settings, const std::string& section, const std::string& name,
                              int designedWidth, int designedHeight);

/// A maximised form stores only its state (1), so that the place it had before
/// comes back when it is restored; otherwise state 0 and the whole rectangle.
void WriteFormPosition(SettingsFile& settings, const std::string& section, const std::string& name,
                       const FormPosition& position);

/// A stored rectangle placed on the screens there are now (their usable areas,
/// the primary one first): on the screen it overlaps most (the primary one when
/// it overlaps none), its width and height cut to that screen's, and moved as
/// little as needed to lie wholly on it. With no screens it is returned as it is.
FormRect KeepOnScreen(const FormRect& rect, const std::vector<FormRect>& screens);

} // namespace velora
