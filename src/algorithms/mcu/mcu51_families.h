// SPDX-License-Identifier: GPL-3.0-or-later
//
// The EPROM microcontrollers with encryption tables, programmed in parallel one
// byte at a time through the microcontroller image of the FPGA: Mcu51OptionReg
// (algorithm 100), Mcu51Eprom (101), Mcu51Enc16 (104), Mcu51Config (107) and
// Mcu51Counter (173), one source file each. Besides their table entries, four of
// them program the encryption table for the driver's encryption step, and 100 and
// 107 give the encryption dialog a signature read and the programming of the
// option register or the configuration bytes.
//
// Every entry powers the socket up at its start and down before it returns, and
// returns 1 or -1. The settings they read (table, modes, option values) are in
// device/encryption_state.h; their private state is here, so that
// ResetProgramState can reset it.
#pragma once

#include "algorithms/registry.h"

#include <cstdint>

namespace velora {

extern const FamilyModule Mcu51OptionRegModule;
extern const FamilyModule Mcu51EpromModule;
extern const FamilyModule Mcu51Enc16Module;
extern const FamilyModule Mcu51ConfigModule;
extern const FamilyModule Mcu51CounterModule;

int Mcu51OptionRegRun(int mode);
int Mcu51OptionRegProgram();
int Mcu51OptionRegSecure();
int Mcu51OptionRegProgramEncryption();
/// The dialog's Read button: logs manufacturer, model, extension and the option
/// register, which it also stores in Encryption.OptionRegister.
int Mcu51OptionRegReadSignature();
/// The dialog's Program button: programs Encryption.OptionRegister.
int Mcu51OptionRegProgramOption();

int Mcu51EpromRun(int mode);
int Mcu51EpromProgram();
int Mcu51EpromSecure();

int Mcu51Enc16Run(int mode);
int Mcu51Enc16Program();
/// Reads the security bits first: -1 without programming when both are set.
int Mcu51Enc16Secure();
/// Programs the 16-byte table with read-back; -1 at the first byte that fails.
int Mcu51Enc16ProgramEncryption();

int Mcu51ConfigRun(int mode);
int Mcu51ConfigProgram();
int Mcu51ConfigSecure();
int Mcu51ConfigProgramEncryption();
/// The dialog's Read button for algorithm 107: signature, configuration bytes
/// (stored in Encryption.ConfigByte0/1) and the lock state.
int Mcu51ConfigReadSignature();
/// The dialog's Program button for algorithm 107.
int Mcu51ConfigProgramConfig();

int Mcu51CounterRun(int mode);
int Mcu51CounterProgram();
int Mcu51CounterSecure();
int Mcu51CounterProgramEncryption();

} // namespace velora
