// SPDX-License-Identifier: GPL-3.0-or-later
//
// The test program's fsync stands in for the C library's (a definition in the
// program comes before the shared library's), so the code under test is built
// and linked as it is for the program. It is linked in only with this unit,
// which a test that uses DirectorySyncFault pulls in.
#include "support/directory_sync_fault.h"

#include <cerrno>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

namespace velora::test {

namespace {

int injectedError = 0;
int refused = 0;

} // namespace

DirectorySyncFault::DirectorySyncFault(int error)
{
    injectedError = error;
    refused = 0;
}

DirectorySyncFault::~DirectorySyncFault()
{
    injectedError = 0;
}

int DirectorySyncFault::Refused()
{
    return refused;
}

} // namespace velora::test

extern "C" int fsync(int fd)
{
    using namespace velora::test;
    struct stat st {};
    if (injectedError != 0 && ::fstat(fd, &st) == 0 && S_ISDIR(st.st_mode)) {
        ++refused;
        errno = injectedError;
        return -1;
    }
    return static_cast<int>(::syscall(SYS_fsync, fd));
}
