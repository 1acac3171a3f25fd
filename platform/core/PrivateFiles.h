// Files and folders of the application, which hold what only the device's
// user may read (credentials, the offline store, photographs of customers'
// premises): files are created and kept with mode 0600, folders 0700.
#pragma once

#include <cstddef>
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
bool writeAtomically(const std::string& path, const void* bytes, size_t size);

// Makes sure the folder exists and only its owner may enter it: every
// missing level is created with mode 0700; the folder itself, when it
// already existed, loses every permission of its group and of others (its
// parents that already existed are left as they are). False when it cannot
// be created or is no folder.
bool ensureFolder(const std::string& path);

}  // namespace PrivateFiles
