// Files of the application that hold what only the device's user may read
// (credentials, the offline store): created and kept with mode 0600.
#pragma once

#include <string>

namespace PrivateFiles {

// Makes sure the file exists and only its owner may read or write it: an
// absent file is created empty with mode 0600; an existing one loses every
// permission of its group and of others (the owner's stay, so a read-only
// file stays read-only). False when the file cannot be created.
bool ensure(const std::string& path);

// Replaces the file's contents with mode 0600: written to a side file that is
// then renamed over it, so a crash never leaves half a file. False when any
// step fails (the old file is then unchanged).
bool writeAtomically(const std::string& path, const std::string& contents);

}  // namespace PrivateFiles
