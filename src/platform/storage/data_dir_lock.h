#pragma once
// Ownership of a data directory for the life of the process: an advisory lock on
// <dir>/babyhouse.lock. Two games writing one directory would overwrite each other's saves, so
// the second is refused before it touches anything. The kernel drops the lock when the owning
// process ends, however it ends, so a crash never leaves a directory locked.

#include <string>

namespace bh {

class DataDirLock {
  public:
    enum class Result { Acquired, Busy, Failed };

    DataDirLock() = default;
    ~DataDirLock();
    DataDirLock(const DataDirLock&) = delete;
    DataDirLock& operator=(const DataDirLock&) = delete;

    // Takes the lock, creating the directory (with parents) and the lock file when missing. Busy:
    // another process holds it; Failed: the directory or file cannot be made or opened. *error
    // says why for both.
    Result Acquire(const std::string& dir, std::string* error);
    bool Held() const { return fd_ >= 0; }
    void Release();

  private:
    int fd_ = -1;
};

}  // namespace bh
