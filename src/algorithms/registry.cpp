// SPDX-License-Identifier: GPL-3.0-or-later
//
// Every device-family module of the product, in one list. Adding a family means
// adding its module file and its descriptor here (see docs/adding-a-family.md).
#include "algorithms/memory/eprom_pulse.h"
#include "shell/algorithm_table.h"

namespace velora {

namespace {

// The list ends with a null entry so that it is never empty.
const FamilyModule* const kFamilies[] = {
    // EPROM pulse programming
    &Eprom8GenericModule,
    &Eprom8VariantModule,
    &Eprom16PulseModule,
    &EeEprom16Module,
    &PinEprom8KModule,
    &PinEprom16KModule,
    nullptr,
};

} // namespace

std::span<const FamilyModule* const> RegisteredFamilies()
{
    return kFamilies;
}

} // namespace velora
