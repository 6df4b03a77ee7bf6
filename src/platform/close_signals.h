// SPDX-License-Identifier: GPL-3.0-or-later
//
// SIGTERM, SIGHUP and SIGINT ask the program to close, as File > Exit does: a
// box waiting for an answer closes unanswered, an operation in progress is broken
// off as by the Stop button (its progress report sees the request), then the
// program shuts down and writes its configuration.
// The handlers only note the request and wake whoever watches the notification
// descriptor; everything else happens on the program's own thread.
#pragma once

namespace velora {

/// Installs the handlers of the three signals. False (errno set) when they or
/// the notification pipe cannot be had.
bool InstallCloseSignals();
/// Puts the signals' previous handlers back.
void RemoveCloseSignals();

/// True once one of the signals has arrived, until ClearCloseRequest.
bool CloseRequested();
/// Forgets the request and empties the notification pipe.
void ClearCloseRequest();
/// Empties the notification pipe; the request stays noted.
void DrainCloseSignals();

/// A descriptor that becomes readable when a signal arrives; -1 before
/// InstallCloseSignals.
int CloseSignalDescriptor();

} // namespace velora
