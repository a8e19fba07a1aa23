#pragma once
#include <QByteArray>
#include <QString>

// Writes a file completely or not at all. The bytes go to a temporary file beside the
// final name; every write is checked, and commit() flushes, syncs and only then puts the
// file in place under the final name. On any failure the old file (if any) stays as it
// was, nothing is left beside it, and errorString() holds the system's reason ("No space
// left on device", "Permission denied" ...).
//
// Where the file system allows, the temporary file has no name until commit() (O_TMPFILE):
// a program that ends half-way, even killed, leaves nothing behind. Elsewhere it is a
// hidden ".<name>.XXXXXX" that a failure, cancel() or the destructor removes.
//
//   SafeFile f(path);
//   if (!f.open()) ... f.failureText("无法创建文件 %1：%2")
//   f.write(bytes); f.write(more);          // a failed write is remembered
//   if (!f.commit()) ... f.failureText("写文件 %1 出错，文件没有保存：%2")
class SafeFile {
public:
    explicit SafeFile(QString path);
    ~SafeFile();                      // an uncommitted file is discarded
    SafeFile(const SafeFile &) = delete;
    SafeFile &operator=(const SafeFile &) = delete;

    // Permissions of the final file, e.g. 0600; default: those of the file it replaces,
    // or 0666 less the umask for a new file.
    void setMode(unsigned mode);
    bool open();
    bool write(const QByteArray &bytes);
    bool write(const char *data, qint64 size);
    bool commit();
    void cancel();
    bool failed() const { return !m_error.isEmpty(); }
    QString errorString() const { return m_error; }
    QString fileName() const { return m_path; }
    // The write failed for want of room: a full disk, a full quota or the file-size limit.
    bool diskFull() const { return isDiskFull(m_errno); }
    // What the operator is told when the file was not written. For want of room:
    // "磁盘空间不足，文件没有保存。（<system's reason>）" and the file's name on a line of
    // its own; otherwise `otherwise` with %1 the file's name and %2 the system's reason.
    QString failureText(const QString &otherwise) const;
    // The same for a failure with the system's error number `error` and its `reason`.
    static QString failureText(int error, const QString &path, const QString &reason, const QString &otherwise);

    // Writes the whole of `bytes` to `path` this way; on failure *error gets
    // failureText(otherwise) (by default the reason alone, or the message for want of room).
    static bool writeAll(const QString &path, const QByteArray &bytes, QString *error = nullptr, int mode = -1,
                         const QString &otherwise = QStringLiteral("%2"));
    static bool isDiskFull(int error);

    // A file-size limit (ulimit -f) ends a process that writes past it, unless the signal
    // it raises is ignored; then the write fails with EFBIG and is reported like a full
    // disk. Called first thing by each program that writes files.
    static void reportFileSizeLimitAsError();

private:
    bool flushBuffer();
    bool fail(int err);
    bool link();

    QString m_path;
    QByteArray m_tmpPath;   // the named temporary file (empty while it has no name)
    QByteArray m_buffer;
    QString m_error;
    int m_errno = 0;
    int m_fd = -1;
    int m_mode = -1;
    bool m_unnamed = false;
};
