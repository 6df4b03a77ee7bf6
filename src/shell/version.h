// SPDX-License-Identifier: GPL-3.0-or-later
//
// The product's name and revision, as the about box, the information panel and
// the headers of the configuration and project files give them.
#pragma once

namespace velora {

inline constexpr const char* ProductName = "Velora";
inline constexpr const char* VersionText = "2.1t";

} // namespace velora
