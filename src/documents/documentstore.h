#pragma once
#include "documents/documentprofile.h"
#include <QHash>
#include <memory>

class PreparedStatements;
struct ServerLines;

// One document as the entry form hands it to the store: the header values (djh, drq as
// QDate, partner fields, bzsm, czy, zje ...) and the lines of the scratch table that are
// not blank, in entry order.
struct DocumentData {
    QVariantMap header;
    QVector<QVariantMap> lines;
};

// A failure a test makes happen, handed to the store that is to fail: its next action fails
// after this many of its statements, or, when it runs fewer, once it has run them all, before
// it commits. The failure is then spent (-1: none).
struct SimulatedFailure {
    int afterStatements = -1;
};

// Saves, re-saves and deletes stored documents of one profile. Every action runs in one
// transaction on the business connection: on any failure nothing is stored and the
// counters stay as they were.
class DocumentStore {
public:
    explicit DocumentStore(const TDocumentProfile &profile, SimulatedFailure *failure = nullptr);
    ~DocumentStore();

    enum class Mode { New, Change };
    struct Result {
        Mode mode = Mode::New;
        QString number;          // the number stored under
        bool renumbered = false; // the form's number was taken meanwhile
    };

    // `loadedNumber`: the stored document the form was opened on (empty for a new one).
    // A stored document is undone and replaced only when it is the one the form loaded; a new
    // document whose number is taken meanwhile is stored under the next free number.
    Result save(DocumentData doc, const QString &loadedNumber);
    // Takes back what the save of the stored document did. False when it is not stored.
    bool remove(const QString &number);

    bool exists(const QString &number) const;
    QVariantMap storedHeader(const QString &number) const;
    QVector<QVariantMap> storedLines(const QString &number) const;

private:
    Result saveOnce(DocumentData doc, const QString &loadedNumber);
    // The partner and the gases the document names must be stored (inside the transaction);
    // the header takes the stored partner's code and name; the gas columns each line reads,
    // line by line.
    QVector<QVariantMap> requireStoredCodes(PreparedStatements &st, DocumentData &doc) const;
    bool removeOnce(const QString &number);
    QVariantMap lockHeader(PreparedStatements &st, const QString &number);
    ServerLines readStored(PreparedStatements &st, const QString &number) const;
    void deleteStored(PreparedStatements &st, const QString &number);
    void checkFailure(const PreparedStatements &st, bool last = false) const;
    PreparedStatements &statements() const;
    struct MappedInsert;
    struct Inserts;
    // The rows (values in the order of the insert's columns), a few dozen a statement.
    void insertRows(PreparedStatements &st, const MappedInsert &insert, const QVector<QVariantList> &rows) const;
    const Inserts &inserts() const;
    const TDocumentProfile &m_p;
    mutable std::unique_ptr<PreparedStatements> m_st;
    mutable std::unique_ptr<Inserts> m_inserts;
    SimulatedFailure *m_failure = nullptr;
    int m_actionStart = 0;
};
