// SPDX-License-Identifier: GPL-3.0-or-later
//
// Makes the sync of a directory fail, as it can on a disk with an I/O error or a
// network file system that lost its server: the last step of a save, after the
// new file has replaced the old one. A test program that uses it carries its own
// fsync, which fails on a directory while a DirectorySyncFault lives and passes
// every other call on to the system.
#pragma once

namespace velora::test {

class DirectorySyncFault {
public:
    /// Directory syncs fail with `error` (an errno value) until the object goes.
    explicit DirectorySyncFault(int error);
    ~DirectorySyncFault();
    DirectorySyncFault(const DirectorySyncFault&) = delete;
    DirectorySyncFault& operator=(const DirectorySyncFault&) = delete;

    /// Directory syncs refused so far.
    static int Refused();
};

} // namespace velora::test
