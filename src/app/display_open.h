// SPDX-License-Identifier: GPL-3.0-or-later
//
// The window toolkit ends the program (abort, code 134) with a text of its own
// about reinstalling when it cannot open the display it was given. While the
// application object is made, this guard takes that failure over: the user is
// told that the display could not be opened, and the program ends with 1, as it
// does when no display is set at all.
#pragma once

#include <QtGlobal>

namespace velora {

class DisplayOpening {
public:
    DisplayOpening();
    ~DisplayOpening();
    DisplayOpening(const DisplayOpening&) = delete;
    DisplayOpening& operator=(const DisplayOpening&) = delete;

private:
    QtMessageHandler previous_;
};

} // namespace velora
