// SPDX-License-Identifier: GPL-3.0-or-later
//
// mklib: builds a device library file from text descriptions.
//
//   mklib -o vlr.dat description.txt [more.txt ...]
//
// The descriptions are read in the order given (devices keep that order in their
// lists); the library is written whole or not at all.
#include "mklib/description.h"
#include "mklib/library_writer.h"

#include <cstdio>
#include <string>
#include <vector>

int main(int argc, char** argv)
{
    std::string output;
    std::vector<std::string> inputs;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg == "-o" && i + 1 < argc)
            output = argv[++i];
        else
            inputs.push_back(arg);
    }
    if (output.empty() || inputs.empty()) {
        std::fprintf(stderr, "usage: mklib -o LIBRARY DESCRIPTION...\n");
        return 2;
    }

    velora::mklib::LibraryWriter writer;
    std::string fault;
    for (const std::string& input : inputs) {
        if (!velora::mklib::ReadDescriptionFile(input, writer, &fault)) {
            std::fprintf(stderr, "mklib: %s\n", fault.c_str());
            return 1;
        }
    }
    fault = writer.Write(output);
    if (!fault.empty()) {
        std::fprintf(stderr, "mklib: %s\n", fault.c_str());
        return 1;
    }
    return 0;
}
