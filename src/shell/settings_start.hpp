#pragma once
// The start values of the settings: the CD-ROM letter guessed from where the
// program lies, and a copy path that can be written to.
#include <string>
#include <string_view>

#include "context/run_context.hpp"
#include "settings/settings_file.hpp"

namespace quarnex {

// Creates QRNSCOUT.TST in the directory (a DOS path, final backslash optional)
// and removes it again; true when it could be created.
bool PassesWriteTest(const DosSystem& dos, std::string_view directory);

// DriveIndex from the program directory's drive (C..Z; A: and B: give D:).
// CopyPath: the first of the download folder (xdg-user-dir DOWNLOAD), the
// home folder and the program directory that passes the write test, in DOS
// form with a backslash. Otherwise CopyPath is the COMSPEC drive's root, or,
// without a drive in COMSPEC, the host's temporary folder.
// The program directory is a DOS path; start-up has made it current.
void DeriveStartValues(RunContext& run, std::string_view programDirectory);

}  // namespace quarnex
