// SPDX-License-Identifier: GPL-3.0-or-later
#include "display_open.h"

#include "shell/startup.h"

#include <cstdio>
#include <cstdlib>

namespace velora {

namespace {

// The toolkit's handler, to which every other message goes on. One guard lives
// at a time, around the one application object.
QtMessageHandler PreviousHandler = nullptr;

void OnMessage(QtMsgType type, const QMessageLogContext& context, const QString& message)
{
    if (type == QtFatalMsg) {
        // Nothing of the half-made application object can be relied on: end here.
        std::fputs(DisplayOpenFailedMessage().c_str(), stderr);
        std::_Exit(1);
    }
    PreviousHandler(type, context, message);
}

} // namespace

DisplayOpening::DisplayOpening() : previous_(qInstallMessageHandler(OnMessage))
{
    PreviousHandler = previous_;
}

DisplayOpening::~DisplayOpening()
{
    qInstallMessageHandler(previous_);
    PreviousHandler = nullptr;
}

} // namespace velora
