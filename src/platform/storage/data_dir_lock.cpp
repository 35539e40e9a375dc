/*
 * Holds an exclusive flock on a file in the data directory through one open descriptor, kept in
 * fd_ from a successful Acquire until Release or destruction.
 */
#include "platform/storage/data_dir_lock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>

namespace bh {

namespace {
constexpr const char* kLockName = "babyhouse.lock";
}

DataDirLock::~DataDirLock() {
    Release();
}

DataDirLock::Result DataDirLock::Acquire(const std::string& dir, std::string* error) {
    // A flock belongs to the open file, not the process: with the old descriptor still open, a
    // second open of the same file would meet our own lock and report Busy.
    Release();
    if (dir.empty()) {
        *error = "no data directory given";
        return Result::Failed;
    }
    std::error_code ec;
    std::filesystem::create_directories(dir, ec);
    if (ec) {
        *error = "cannot create it: " + ec.message();
        return Result::Failed;
    }
    std::string path = (std::filesystem::path(dir) / kLockName).string();
    // Close-on-exec: a child (the link handler) must not keep the lock alive after we exit.
    int fd = open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0644);
    if (fd < 0) {
        *error = "cannot open " + path + ": " + std::strerror(errno);
        return Result::Failed;
    }
    if (flock(fd, LOCK_EX | LOCK_NB) != 0) {
        // Saved first, since close may overwrite errno.
        int code = errno;
        close(fd);
        if (code == EWOULDBLOCK) {
            *error = "the data directory " + dir +
                     " is in use by another Baby House process; close it first";
            return Result::Busy;
        }
        *error = "cannot lock " + path + ": " + std::strerror(code);
        return Result::Failed;
    }
    fd_ = fd;
    return Result::Acquired;
}

void DataDirLock::Release() {
    if (fd_ < 0) return;
    // Unlocking explicitly frees the lock even if a forked child still holds a copy of the
    // descriptor.
    flock(fd_, LOCK_UN);
    close(fd_);
    fd_ = -1;
}

}  // namespace bh
