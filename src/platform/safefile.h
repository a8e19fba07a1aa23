#pragma once
#include <QByteArray>
#include <QString>

// Writes a file completely or not at all. The bytes go to a temporary file beside the
// final name; every write is checked, and commit() flushes, syncs and only then renames
// the temporary file over the final name. On any failure the old file (if any) stays as
// it was, the temporary file is removed, and errorString() holds the system's reason
// ("No space left on device", "Permission denied" ...).
//
//   SafeFile f(path);
//   if (!f.open()) ... f.errorString()
//   f.write(bytes); f.write(more);          // a failed write is remembered
//   if (!f.commit()) ... f.errorString()    // nothing replaced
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

    // Writes the whole of `bytes` to `path` this way; on failure *error gets the reason.
    static bool writeAll(const QString &path, const QByteArray &bytes, QString *error = nullptr,
                         int mode = -1);

private:
    bool flushBuffer();
    bool fail(int err);

    QString m_path;
    QByteArray m_tmpPath;
    QByteArray m_buffer;
    QString m_error;
    int m_fd = -1;
    int m_mode = -1;
};
