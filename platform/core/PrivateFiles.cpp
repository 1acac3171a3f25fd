#include "platform/core/PrivateFiles.h"

#include <cerrno>
#include <cstdio>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace PrivateFiles {

bool ensure(const std::string& path) {
    int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (fd >= 0) {
        ::close(fd);
        return true;
    }
    if (errno != EEXIST) return false;
    struct stat info {};
    if (::stat(path.c_str(), &info) != 0 || !S_ISREG(info.st_mode)) return false;
    if (info.st_mode & (S_IRWXG | S_IRWXO)) ::chmod(path.c_str(), info.st_mode & S_IRWXU);
    return true;
}

bool writeAtomically(const std::string& path, const std::string& contents) {
    return writeAtomically(path, contents.data(), contents.size());
}

bool writeAtomically(const std::string& path, const void* bytes, size_t size) {
    const char* data = static_cast<const char*>(bytes);
    std::string side = path + ".tmp";
    int fd = ::open(side.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    if (fd < 0) return false;
    // A side file left by an earlier run keeps its old mode through O_TRUNC.
    bool ok = ::fchmod(fd, 0600) == 0;
    size_t written = 0;
    while (ok && written < size) {
        ssize_t n = ::write(fd, data + written, size - written);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) ok = false;
        else written += static_cast<size_t>(n);
    }
    if (::close(fd) != 0) ok = false;
    if (ok && std::rename(side.c_str(), path.c_str()) == 0) return true;
    std::remove(side.c_str());
    return false;
}

bool ensureFolder(const std::string& path) {
    if (path.empty()) return false;
    struct stat info {};
    if (::stat(path.c_str(), &info) == 0) {
        if (!S_ISDIR(info.st_mode)) return false;
        if ((info.st_mode & (S_IRWXG | S_IRWXO)) && info.st_uid == ::geteuid())
            ::chmod(path.c_str(), info.st_mode & S_IRWXU);
        return true;
    }
    // Missing: its parent first, then this level.
    std::string parent = path;
    while (parent.size() > 1 && parent.back() == '/') parent.pop_back();
    auto slash = parent.find_last_of('/');
    if (slash != std::string::npos && slash > 0) {
        std::string up = parent.substr(0, slash);
        if (::stat(up.c_str(), &info) != 0 && !ensureFolder(up)) return false;
    }
    if (::mkdir(path.c_str(), 0700) != 0 && errno != EEXIST) return false;
    return ::stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

}  // namespace PrivateFiles
