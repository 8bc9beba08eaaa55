/*
 * Reads or checks the program's input files under a per-kind size limit and turns each refusal
 * into one Turkish sentence naming the kind, the path and the reason. readInputFile opens a native
 * path with POSIX calls without blocking and checks the open descriptor with fstat. Its mode and
 * size pass through refusal, and only then is the file read, capped at the limit even if it grows
 * meanwhile. Resource paths go through QFile instead. checkInputFile applies the same refusal
 * rules to a path through stat, without opening it.
 */
#include "data/inputfile.h"

#include <QDir>
#include <QFile>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace sorelta::data {

namespace {

// A value outside the enum falls back to a generic name.
QString kindName(InputKind kind)
{
    switch (kind) {
    case InputKind::Template: return QStringLiteral("Şablon dosyası");
    case InputKind::Settings: return QStringLiteral("Ayar dosyası");
    case InputKind::Picture: return QStringLiteral("Resim dosyası");
    case InputKind::Backup: return QStringLiteral("Yedek dosyası");
    case InputKind::RichText: return QStringLiteral("RTF dosyası");
    }
    return QStringLiteral("Dosya");
}

QString sentence(const QString& path, InputKind kind, const QString& what)
{
    // The sentence joins the kind's name, the path with native separators and the reason.
    return QStringLiteral("%1 %2 okunmadı: %3.").arg(kindName(kind), QDir::toNativeSeparators(path), what);
}

QString megabytes(qint64 bytes)
{
    // One decimal below 10 MB and none from there on: 1.5 MB shows as "1.5", the 30 MB picture
    // limit as "30" and the 1 MB limit as "1.0".
    return QString::number(bytes / (1024.0 * 1024.0), 'f', bytes < 10 * 1024 * 1024 ? 1 : 0);
}

// Why a file of this mode and size is not read; empty when it may be.
QString refusal(const struct stat& st, InputKind kind)
{
    // The mode checks come before the size, so only a regular file can be refused for size, and
    // anything else gets a reason naming what it is.
    if (S_ISDIR(st.st_mode))
        return QStringLiteral("bu bir klasör, dosya değil");
    if (S_ISFIFO(st.st_mode))
        return QStringLiteral("bu bir adlandırılmış kanal (FIFO), sıradan bir dosya değil");
    if (S_ISCHR(st.st_mode) || S_ISBLK(st.st_mode))
        return QStringLiteral("bu bir aygıt, sıradan bir dosya değil");
    if (S_ISSOCK(st.st_mode))
        return QStringLiteral("bu bir soket, sıradan bir dosya değil");
    if (!S_ISREG(st.st_mode))
        return QStringLiteral("sıradan bir dosya değil");
    if (st.st_size > inputLimit(kind))
        return QStringLiteral("dosya çok büyük (%1 MB; en çok %2 MB olabilir)")
            .arg(megabytes(st.st_size), megabytes(inputLimit(kind)));
    return {};
}

InputFile::Status statusOf(int error)
{
    // A missing file, or a path through something that is not a folder, counts as Missing; every
    // other errno, such as EACCES, counts as Unreadable.
    return error == ENOENT || error == ENOTDIR ? InputFile::Status::Missing : InputFile::Status::Unreadable;
}

QString systemError(int error)
{
    if (error == ENOENT || error == ENOTDIR)
        return QStringLiteral("dosya bulunamadı");
    if (error == EACCES || error == EPERM)
        return QStringLiteral("dosyayı okuma izni yok");
    if (error == ELOOP)
        return QStringLiteral("bağlantılar bir döngü oluşturuyor");
    // Other errors use the C library's text, decoded from the local encoding.
    return QString::fromLocal8Bit(std::strerror(error));
}

} // namespace

qint64 inputLimit(InputKind kind)
{
    constexpr qint64 mb = 1024 * 1024;
    switch (kind) {
    case InputKind::Template: return 1 * mb;
    case InputKind::Settings: return 1 * mb;
    case InputKind::Picture: return 30 * mb;
    case InputKind::Backup: return 512 * mb;
    case InputKind::RichText: return 8 * mb;
    }
    // A value outside the enum gets the 1 MB limit.
    return mb;
}

InputFile readInputFile(const QString& path, InputKind kind)
{
    InputFile out;
    // Qt resource paths cannot go through open(2). They are read with QFile, taking at most the
    // kind's limit, and get no type or size check.
    if (path.startsWith(u':')) {
        QFile f(path);
        if (!f.open(QIODevice::ReadOnly)) {
            out.status = InputFile::Status::Missing;
            out.problem = sentence(path, kind, QStringLiteral("dosya bulunamadı"));
        } else {
            out.bytes = f.read(inputLimit(kind));
            out.size = out.bytes.size();
        }
        return out;
    }
    // encodeName gives the path as the bytes the file system calls expect.
    const QByteArray native = QFile::encodeName(path);
    // non-blocking, so that opening a FIFO never waits for a writer; the
    // type is then checked on what was opened, not on the name
    const int fd = ::open(native.constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
    if (fd < 0) {
        // errno is saved at once because the calls that build the message may change it.
        const int error = errno;
        out.status = statusOf(error);
        out.problem = sentence(path, kind, systemError(error));
        return out;
    }
    struct stat st {};
    if (::fstat(fd, &st) != 0) {
        const int error = errno;
        out.status = statusOf(error);
        out.problem = sentence(path, kind, systemError(error));
        ::close(fd);
        return out;
    }
    // Stored before the checks so a TooLarge result still reports the real size.
    out.size = st.st_size;
    if (const QString why = refusal(st, kind); !why.isEmpty()) {
        // For a regular file the only possible refusal is its size.
        out.status = S_ISREG(st.st_mode) ? InputFile::Status::TooLarge : InputFile::Status::NotRegular;
        out.problem = sentence(path, kind, why);
        ::close(fd);
        return out;
    }
    // the file may grow while it is read: never take more than the limit
    const qint64 limit = inputLimit(kind);
    // The buffer starts at the stat size, capped at the limit, and reads fill it until read()
    // returns 0.
    out.bytes.resize(qsizetype(qMin<qint64>(st.st_size, limit)));
    qint64 have = 0;
    for (;;) {
        // A full buffer grows by 64 KiB but never past limit + 1, and that one extra byte reveals
        // a file that grew past the limit after fstat. Example: a settings file of exactly 1 MB
        // that grows fills the buffer at 1 MB, which grows to 1 MB + 1. The next read fills it,
        // and the loop stops with have = limit + 1.
        if (have == out.bytes.size()) {
            if (have > limit)
                break;
            out.bytes.resize(qsizetype(qMin<qint64>(have + 64 * 1024, limit + 1)));
        }
        const ssize_t n = ::read(fd, out.bytes.data() + have, size_t(out.bytes.size() - have));
        // A read interrupted by a signal is retried.
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0) {
            out.status = InputFile::Status::Unreadable;
            out.problem = sentence(path, kind, systemError(errno));
            break;
        }
        if (n == 0)
            break;
        have += n;
    }
    ::close(fd);
    // Shrinks the buffer to what was read, which also covers a file that got shorter after fstat.
    out.bytes.resize(qsizetype(have));
    // Checked only after a successful read, so a read error keeps its own status and message.
    if (out.ok() && have > limit) {
        out.status = InputFile::Status::TooLarge;
        out.size = have;
        out.problem = sentence(path, kind, QStringLiteral("dosya çok büyük (en çok %1 MB olabilir)").arg(megabytes(limit)));
    }
    // Callers never receive partial bytes from a failed read.
    if (!out.ok())
        out.bytes.clear();
    return out;
}

QString checkInputFile(const QString& path, InputKind kind)
{
    // A resource only has to exist; no size or type check applies.
    if (path.startsWith(u':'))
        return QFile::exists(path) ? QString() : sentence(path, kind, QStringLiteral("dosya bulunamadı"));
    struct stat st {};
    // stat follows symbolic links as open does but opens nothing, so a FIFO is refused without
    // waiting.
    if (::stat(QFile::encodeName(path).constData(), &st) != 0)
        return sentence(path, kind, systemError(errno));
    const QString why = refusal(st, kind);
    return why.isEmpty() ? QString() : sentence(path, kind, why);
}

} // namespace sorelta::data
