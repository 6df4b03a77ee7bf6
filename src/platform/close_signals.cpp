// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/close_signals.h"

#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <iterator>
#include <unistd.h>

namespace velora {

namespace {

constexpr int kCloseSignals[] = {SIGTERM, SIGHUP, SIGINT};

volatile std::sig_atomic_t Requested = 0;
int PipeFds[2] = {-1, -1};
// Slot i holds the earlier action of kCloseSignals[i].
struct sigaction Previous[std::size(kCloseSignals)];
bool Installed = false;

// Only what a signal handler may do: note the request and write one byte.
void OnCloseSignal(int)
{
    // The write may change errno under the code the signal interrupted.
    const int saved = errno;
    // Set before the write, so a reader woken by the byte already finds the request.
    Requested = 1;
    if (PipeFds[1] >= 0) {
        const char byte = 1;
        // A full pipe fails the write instead of blocking; the descriptor is readable then anyway.
        [[maybe_unused]] const ssize_t n = ::write(PipeFds[1], &byte, 1);
    }
    errno = saved;
}

} // namespace

bool InstallCloseSignals()
{
    // A second pass would store OnCloseSignal itself in Previous, losing the handlers to restore.
    if (Installed)
        return true;
    // The pipe outlives RemoveCloseSignals, so a reinstall reuses it and the descriptor stays the
    // same.
    if (PipeFds[0] < 0 && ::pipe2(PipeFds, O_CLOEXEC | O_NONBLOCK) != 0)
        return false;
    struct sigaction action {};
    action.sa_handler = OnCloseSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    for (size_t i = 0; i < std::size(kCloseSignals); ++i)
        ::sigaction(kCloseSignals[i], &action, &Previous[i]);
    Installed = true;
    return true;
}

void RemoveCloseSignals()
{
    if (!Installed)
        return;
    for (size_t i = 0; i < std::size(kCloseSignals); ++i)
        ::sigaction(kCloseSignals[i], &Previous[i], nullptr);
    Installed = false;
}

bool CloseRequested()
{
    return Requested != 0;
}

void ClearCloseRequest()
{
    Requested = 0;
    DrainCloseSignals();
}

void DrainCloseSignals()
{
    char bytes[64];
    // O_NONBLOCK ends this loop: read returns -1 once the pipe is empty.
    if (PipeFds[0] >= 0)
        while (::read(PipeFds[0], bytes, sizeof bytes) > 0) {
        }
}

int CloseSignalDescriptor()
{
    return PipeFds[0];
}

} // namespace velora
