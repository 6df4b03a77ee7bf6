// SPDX-License-Identifier: GPL-3.0-or-later
#include "dialogs/reset_polarity_option.h"

#include "algorithms/memory/serial_eeprom.h"
#include "algorithms/memory/serial_prom.h"
#include "core/algorithm_numbers.h"
#include "core/log.h"
#include "device/device_record.h"

namespace velora {

// The result is kept twice: lastResult_ goes away with the dialog, while
// SerialProm.LastPolarityResult remains readable after it closes. Only 1 counts as success; any
// other value is logged as a failure.
int ResetPolarityXc17xxxDialog::BitBtn1Click()
{
    lastResult_ =
        Device.AlgorithmNumber == AlgXc17xxx ? Xc17xxxProgramResetPolarity() : Xc17xxx32ProgramResetPolarity();
    SerialProm.LastPolarityResult = lastResult_;
    LogMessage(lastResult_ == 1 ? "Now Set RESET Polarity(Active Low)!" : "RESET Polarity Program Fail!");
    return lastResult_;
}

// Only -1 stops the log line; after any other result the message is taken from
// SerialEeprom.At17CxxxResetPolarity, not from the returned value.
void ResetPolarityAt17CxxxDialog::FormCreate()
{
    const int result = Device.Variant == 0 ? At17CxxxReadResetPolarity() : At17CxxxReadResetPolarityBytes();
    if (result == -1)
        return;
    LogMessage(SerialEeprom.At17CxxxResetPolarity == 0 ? "RESET Polarity is Active High!"
                                                       : "RESET Polarity is Active Low!");
}

void ResetPolarityAt17CxxxDialog::BitBtn1Click()
{
    // Variant selects the same access method here as in FormCreate, so reading and writing must
    // keep matching conditions.
    const int result = Device.Variant == 0 ? At17CxxxProgramResetPolarity() : At17CxxxProgramResetPolarityBytes();
    // A write that failed (no identification, no acknowledge, the module gone)
    // changed nothing on the chip: the polarity kept is still the chip's.
    if (result != 1) {
        LogMessage("RESET Polarity Program Fail!");
        return;
    }
    // The mask keeps the value to one bit: ~0 is -1, and -1 & 1 gives 1; ~1 is -2, and -2 & 1
    // gives 0.
    SerialEeprom.At17CxxxResetPolarity = ~SerialEeprom.At17CxxxResetPolarity & 1;
    LogMessage(SerialEeprom.At17CxxxResetPolarity == 0 ? "Now RESET Polarity Active High!"
                                                       : "Now RESET Polarity Active Low!");
}

} // namespace velora
