#pragma once
#include <QString>
#include <QStringList>
#include <atomic>
#include <thread>

class TestDb;

// Another workstation's transaction in progress on the test's business database: on a
// connection and a thread of its own it runs `first`, keeps them uncommitted for `holdMs`,
// runs `then` and commits. The constructor returns once `first` has run (on SQLite, whose
// transactions hold the whole file, once the file's write lock was had). Statements that
// differ between the engines are written "postgres text||sqlite text".
class HeldTransaction {
public:
    HeldTransaction(const TestDb &db, const QStringList &first, int holdMs, const QStringList &then = {});
    ~HeldTransaction();   // waits for the end
    HeldTransaction(const HeldTransaction &) = delete;
    HeldTransaction &operator=(const HeldTransaction &) = delete;

    void wait();                 // until committed or failed
    QString error() const;       // the first failure (statement and driver text), else empty

private:
    void run(QStringList args, QStringList first, int holdMs, QStringList then);
    std::thread m_thread;
    std::atomic<int> m_state{0};   // 0 starting, 1 holding, 2 ended
    QString m_error;
    QString m_name;
};
