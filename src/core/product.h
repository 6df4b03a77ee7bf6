// SPDX-License-Identifier: GPL-3.0-or-later
//
// The program's name and version as it writes them into the files it produces
// (the JEDEC header) and shows them.
#pragma once

namespace velora {

inline constexpr char ProductName[] = "Velora";
inline constexpr char VersionText[] = "2.1t";

} // namespace velora
