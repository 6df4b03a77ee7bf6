// SPDX-License-Identifier: GPL-3.0-or-later
//
// TEditvector, the Vector Test window: the vector editor on the vector test's
// list (the one a JEDEC file fills), laid out for the selected device's pins,
// and the test of that device against it. It is made once at start-up and shown
// without waiting by the main window's Vector Test command (ShowVectorTest); the
// main window offers the command only for a PLD of at most 48 pins and closes
// the window for any other device.
#pragma once

#include "chiptest/vector_window_form.h"

namespace velora {

class TEditvector : public VectorTestWindow {
    Q_OBJECT

public:
    explicit TEditvector(QWidget* parent = nullptr);

    void ShowVectorTest() { ShowWindow(); }

protected:
    int PinCount() const override;
    void RunTest() override;
};

} // namespace velora
