// SPDX-License-Identifier: GPL-3.0-or-later
#include "chiptest/vector_test_form.h"

#include "buffer/buffer_state.h"
#include "chiptest/vector_engine.h"
#include "link/supply.h"

namespace velora {

TEditvector::TEditvector(QWidget* parent) : VectorTestWindow(kVectorTestList, ChipTest.Vector, parent)
{
    setObjectName("Editvector");
    setWindowTitle("Vector Test");
}

int TEditvector::PinCount() const
{
    return DevicePackage().PinCount;
}

void TEditvector::RunTest()
{
    // The returned code is dropped because RunVectorTest reports the outcome in a message box
    // itself; ButtonTestClick has taken the settings before this call.
    RunVectorTest();
}

} // namespace velora
