#include "platform/safefile.h"
#include <QFile>
#include <QFileInfo>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {
constexpr qint64 kBufferSize = 256 * 1024;
}

SafeFile::SafeFile(QString path) : m_path(std::move(path)) {}

SafeFile::~SafeFile() { cancel(); }

void SafeFile::setMode(unsigned mode) { m_mode = int(mode & 07777); }

bool SafeFile::fail(int err)
{
    if (m_error.isEmpty())
        m_error = QString::fromLocal8Bit(std::strerror(err));
    return false;
}

bool SafeFile::open()
{
    cancel();
    m_error.clear();
    const QByteArray target = QFile::encodeName(m_path);
    const QFileInfo fi(m_path);
    if (fi.isDir())
        return fail(EISDIR);
    m_tmpPath = QFile::encodeName(fi.absolutePath()) + "/." + QFile::encodeName(fi.fileName()) + ".XXXXXX";
    m_fd = ::mkstemp(m_tmpPath.data());
    if (m_fd < 0) {
        m_tmpPath.clear();
        return fail(errno);
    }
    int mode = m_mode;
    if (mode < 0) {
        struct stat st;
        if (::stat(target.constData(), &st) == 0) {
            mode = int(st.st_mode & 07777);
        } else {
            const mode_t mask = ::umask(0);
            ::umask(mask);
            mode = int(0666 & ~mask);
        }
    }
    if (::fchmod(m_fd, mode_t(mode)) != 0) {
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
    if (size >= kBufferSize) {
        m_buffer = QByteArray(data, size);
        return flushBuffer();
    }
    m_buffer.append(data, size);
    return true;
}

bool SafeFile::write(const QByteArray &bytes) { return write(bytes.constData(), bytes.size()); }

bool SafeFile::commit()
{
    if (m_fd < 0)
        return failed() ? false : fail(EBADF);
    bool ok = !failed() && flushBuffer();
    if (ok && ::fsync(m_fd) != 0)
        ok = fail(errno);
    if (::close(m_fd) != 0 && ok)
        ok = fail(errno);
    m_fd = -1;
    if (ok && ::rename(m_tmpPath.constData(), QFile::encodeName(m_path).constData()) != 0)
        ok = fail(errno);
    if (!ok)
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

bool SafeFile::writeAll(const QString &path, const QByteArray &bytes, QString *error, int mode)
{
    SafeFile f(path);
    if (mode >= 0)
        f.setMode(unsigned(mode));
    const bool ok = f.open() && f.write(bytes) && f.commit();
    if (!ok && error)
        *error = f.errorString();
    return ok;
}
