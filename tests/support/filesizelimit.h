#pragma once

#include <sys/resource.h>

// While the object lives, no file of this process can grow beyond `bytes`:
// a write past the limit fails with EFBIG, as a write on a full disk fails
// with ENOSPC. SIGXFSZ, which would otherwise end the process, is ignored
// meanwhile. Lets tests run every writer against a disk that fills up,
// without mounting anything.
class FileSizeLimit {
public:
    explicit FileSizeLimit(rlim_t bytes);
    ~FileSizeLimit();
    FileSizeLimit(const FileSizeLimit&) = delete;
    FileSizeLimit& operator=(const FileSizeLimit&) = delete;

private:
    rlimit m_previous{};
    void (*m_previousHandler)(int) = nullptr;
};
