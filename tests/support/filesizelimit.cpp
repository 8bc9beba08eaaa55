/*
 * Lowers the soft file-size limit while the object lives and restores both the limit and the
 * SIGXFSZ handler afterwards. SIGXFSZ is ignored before the limit drops, and the handler is put
 * back if setting the limit fails.
 */
#include "filesizelimit.h"

#include <csignal>
#include <stdexcept>

FileSizeLimit::FileSizeLimit(rlim_t bytes)
{
    if (getrlimit(RLIMIT_FSIZE, &m_previous) != 0)
        throw std::runtime_error("getrlimit(RLIMIT_FSIZE) failed");
    m_previousHandler = std::signal(SIGXFSZ, SIG_IGN);
    rlimit limited = m_previous;
    limited.rlim_cur = bytes;
    if (setrlimit(RLIMIT_FSIZE, &limited) != 0) {
        std::signal(SIGXFSZ, m_previousHandler);
        throw std::runtime_error("setrlimit(RLIMIT_FSIZE) failed");
    }
}

FileSizeLimit::~FileSizeLimit()
{
    setrlimit(RLIMIT_FSIZE, &m_previous);
    std::signal(SIGXFSZ, m_previousHandler);
}
