#pragma once
#include <QDir>
#include <QString>
#include <cerrno>
#include <csignal>
#include <cstring>
#include <sys/resource.h>

// A file-size limit makes writes fail part-way as a full disk would, without privileges
// (the signal the limit raises is ignored, so the write fails with EFBIG instead).
class FileSizeLimit {
public:
    explicit FileSizeLimit(rlim_t bytes)
    {
        getrlimit(RLIMIT_FSIZE, &m_old);
        m_handler = std::signal(SIGXFSZ, SIG_IGN);
        rlimit l = m_old;
        l.rlim_cur = bytes;
        setrlimit(RLIMIT_FSIZE, &l);
    }
    ~FileSizeLimit()
    {
        setrlimit(RLIMIT_FSIZE, &m_old);
        std::signal(SIGXFSZ, m_handler);
    }
    FileSizeLimit(const FileSizeLimit &) = delete;

    // What the program tells when `path` did not fit under the limit.
    static QString message(const QString &path)
    {
        return QStringLiteral("磁盘空间不足，文件没有保存。（%1）\n%2")
            .arg(QString::fromLocal8Bit(std::strerror(EFBIG)), QDir::toNativeSeparators(path));
    }
    // The files in `folder`, hidden ones included.
    static QStringList files(const QString &folder) { return QDir(folder).entryList(QDir::Files | QDir::Hidden); }
    FileSizeLimit &operator=(const FileSizeLimit &) = delete;

private:
    rlimit m_old{};
    void (*m_handler)(int) = nullptr;
};
