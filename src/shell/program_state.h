// SPDX-License-Identifier: GPL-3.0-or-later
//
// The program keeps its state in one struct per owner (configuration, device
// record, link, log, step state, buffer, each family's private state), each with
// one instance. ResetProgramState returns every one of them to its start-up value,
// so that each test starts from a clean program.
#pragma once

namespace velora {

/// Resets every owner's state to its built-in values. Does not touch the installed
/// port backend's own state (a simulated module is reset by its owner) nor the
/// installed window interface.
void ResetProgramState();

} // namespace velora
