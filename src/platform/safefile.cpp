/*
 * Collects bytes in a memory buffer, writes them to a temporary file in the target's folder, and
 * renames that file over the target on commit. The order is open(), any number of write() calls,
 * then commit() or cancel(). A descriptor of -1 means nothing is open, and a non-empty error text
 * makes write() and commit() refuse. The temporary file starts unnamed where possible and gets its
 * name from link() during commit; otherwise mkstemp() names it at once.
 */
#include "platform/safefile.h"
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <cerrno>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {
constexpr qint64 kBufferSize = 256 * 1024;

QByteArray procPath(int fd) { return "/proc/self/fd/" + QByteArray::number(fd); }

// `text` with %1 and %2 replaced in one pass (a file name may itself hold "%2").
QString fill(const QString &text, const QString &one, const QString &two)
{
    QString out;
    out.reserve(text.size() + one.size() + two.size());
    for (int i = 0; i < text.size(); ++i) {
        // Only "%1" and "%2" are placeholders. A final '%' or one before another character is
        // copied as it stands, so "50%" stays "50%".
        if (text[i] == QLatin1Char('%') && i + 1 < text.size()
            && (text[i + 1] == QLatin1Char('1') || text[i + 1] == QLatin1Char('2'))) {
            out += text[i + 1] == QLatin1Char('1') ? one : two;
            ++i;
        } else {
            out += text[i];
        }
    }
    return out;
}
}

bool SafeFile::isDiskFull(int error) { return error == ENOSPC || error == EFBIG || error == EDQUOT; }

void SafeFile::reportFileSizeLimitAsError() { std::signal(SIGXFSZ, SIG_IGN); }

QString SafeFile::failureText(int error, const QString &path, const QString &reason, const QString &otherwise)
{
    const QString shown = QDir::toNativeSeparators(path);
    if (isDiskFull(error))
        return QStringLiteral("磁盘空间不足，文件没有保存。（%1）\n%2").arg(reason, shown);
    return fill(otherwise, shown, reason);
}

QString SafeFile::failureText(const QString &otherwise) const { return failureText(m_errno, m_path, m_error, otherwise); }

SafeFile::SafeFile(QString path) : m_path(std::move(path)) {}

SafeFile::~SafeFile() { cancel(); }

// The mask keeps the stored value at zero or above, because a negative m_mode means that no mode
// was set.
void SafeFile::setMode(unsigned mode) { m_mode = int(mode & 07777); }

bool SafeFile::fail(int err)
{
    // Only the first failure is kept, so a later error that merely follows from it cannot hide the
    // cause.
    if (m_error.isEmpty()) {
        m_errno = err;
        m_error = QString::fromLocal8Bit(std::strerror(err));
    }
    return false;
}

bool SafeFile::open()
{
    cancel();
    m_error.clear();
    m_errno = 0;
    const QByteArray target = QFile::encodeName(m_path);
    const QFileInfo fi(m_path);
    if (fi.isDir())
        return fail(EISDIR);
    // A file without a name first; given one only when it is complete. Any failure here
    // (a file system without it, no /proc) leaves the named temporary file, which also
    // gives the system's reason when the folder cannot be written at all.
    m_fd = ::open(QFile::encodeName(fi.absolutePath()).constData(), O_TMPFILE | O_WRONLY | O_CLOEXEC, 0600);
    // link() reaches the unnamed file through its /proc path, so without that path the file could
    // never be given a name.
    if (m_fd >= 0 && ::access(procPath(m_fd).constData(), F_OK) != 0) {
        ::close(m_fd);
        m_fd = -1;
    }
    m_unnamed = m_fd >= 0;
    if (!m_unnamed) {
        // mkstemp() overwrites the six X's in place, leaving the real name in m_tmpPath. On
        // failure the name is cleared, so cancel() does not unlink a file that was not created
        // here.
        m_tmpPath = QFile::encodeName(fi.absolutePath()) + "/." + QFile::encodeName(fi.fileName()) + ".XXXXXX";
        m_fd = ::mkstemp(m_tmpPath.data());
        if (m_fd < 0) {
            m_tmpPath.clear();
            return fail(errno);
        }
    }
    int mode = m_mode;
    if (mode < 0) {
        struct stat st;
        if (::stat(target.constData(), &st) == 0) {
            mode = int(st.st_mode & 07777);
        } else {
            // umask() can only be read by setting it, hence the second call to restore it. With a
            // mask of 022 the mode becomes 0644.
            const mode_t mask = ::umask(0);
            ::umask(mask);
            mode = int(0666 & ~mask);
        }
    }
    if (::fchmod(m_fd, mode_t(mode)) != 0) {
        // cancel() makes system calls that may change errno, so it is saved first.
        const int e = errno;
        cancel();
        return fail(e);
    }
    m_buffer.reserve(kBufferSize);
    return true;
}

bool SafeFile::flushBuffer()
{
    const char *p = m_buffer.constData();
    qint64 left = m_buffer.size();
    while (left > 0) {
        const ssize_t n = ::write(m_fd, p, size_t(left));
        if (n < 0) {
            if (errno == EINTR)
                continue;
            return fail(errno);
        }
        // Without this, a write that makes no progress would loop forever.
        if (n == 0)
            return fail(EIO);
        p += n;
        left -= n;
    }
    m_buffer.clear();
    return true;
}

bool SafeFile::write(const char *data, qint64 size)
{
    if (m_fd < 0)
        return failed() ? false : fail(EBADF);
    if (failed())
        return false;
    if (m_buffer.size() + size > kBufferSize && !flushBuffer())
        return false;
    // The buffer is empty here: any earlier bytes would have pushed the sum over the limit and
    // been flushed above. Replacing it therefore loses nothing and keeps the order.
    if (size >= kBufferSize) {
        m_buffer = QByteArray(data, size);
        return flushBuffer();
    }
    m_buffer.append(data, size);
    return true;
}

bool SafeFile::write(const QByteArray &bytes) { return write(bytes.constData(), bytes.size()); }

// Gives the unnamed file a hidden temporary name beside the final one.
bool SafeFile::link()
{
    const QFileInfo fi(m_path);
    static const char letters[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
    for (int attempt = 0; attempt < 100; ++attempt) {
        QByteArray name = QFile::encodeName(fi.absolutePath()) + "/." + QFile::encodeName(fi.fileName()) + '.';
        for (int i = 0; i < 6; ++i)
            name += letters[QRandomGenerator::global()->bounded(int(sizeof letters - 1))];
        // linkat() never replaces an existing name, so a clash gives EEXIST and another random
        // name is tried. The flag is needed because the /proc entry is a symbolic link.
        if (::linkat(AT_FDCWD, procPath(m_fd).constData(), AT_FDCWD, name.constData(), AT_SYMLINK_FOLLOW) == 0) {
            m_tmpPath = name;
            return true;
        }
        if (errno != EEXIST)
            return fail(errno);
    }
    return fail(EEXIST);
}

bool SafeFile::commit()
{
    if (m_fd < 0)
        return failed() ? false : fail(EBADF);
    bool ok = !failed() && flushBuffer();
    // Syncing comes before the rename, so the final name never points to data that has not been
    // synced.
    if (ok && ::fsync(m_fd) != 0)
        ok = fail(errno);
    if (ok && m_unnamed)
        ok = link();
    // The descriptor is closed even after a failure, but its error counts only if all went well
    // before.
    if (::close(m_fd) != 0 && ok)
        ok = fail(errno);
    m_fd = -1;
    if (ok && ::rename(m_tmpPath.constData(), QFile::encodeName(m_path).constData()) != 0)
        ok = fail(errno);
    if (!ok && !m_tmpPath.isEmpty())
        ::unlink(m_tmpPath.constData());
    m_tmpPath.clear();
    m_buffer.clear();
    return ok;
}

void SafeFile::cancel()
{
    if (m_fd >= 0) {
        ::close(m_fd);
        m_fd = -1;
    }
    if (!m_tmpPath.isEmpty()) {
        ::unlink(m_tmpPath.constData());
        m_tmpPath.clear();
    }
    m_buffer.clear();
}

bool SafeFile::writeAll(const QString &path, const QByteArray &bytes, QString *error, int mode, const QString &otherwise)
{
    SafeFile f(path);
    if (mode >= 0)
        f.setMode(unsigned(mode));
    const bool ok = f.open() && f.write(bytes) && f.commit();
    if (!ok && error)
        *error = f.failureText(otherwise);
    return ok;
}
