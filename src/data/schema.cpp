/*
 * Creates a database from the SQL scripts in the program's resources and compares an existing one
 * with them. For installing, the scripts are listed, given the engine's column types, cut into
 * statements and run in one transaction; addMissingIndexes takes the same path but runs index
 * statements only. For comparing, definitions parses the CREATE TABLE statements, expected keeps
 * their column names, describe reads the real columns and missing reports the difference. Table
 * and column names are lower-cased on both sides so that they match.
 */
#include "data/schema.h"
#include "data/dberror.h"
#include <QDir>
#include <QFile>
#include <QMap>
#include <QRegularExpression>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>

namespace Schema {

QStringList files(Kind kind)
{
    const QString dir = kind == Kind::Business ? QStringLiteral(":/schema/business") : QStringLiteral(":/schema/local");
    QStringList out;
    // Sorting by file name fixes the order in which the scripts run, so a script must sort after
    // those whose tables it needs.
    const QStringList names = QDir(dir).entryList({QStringLiteral("*.sql")}, QDir::Files, QDir::Name);
    for (const QString &n : names)
        out << dir + QLatin1Char('/') + n;
    return out;
}

QString substitute(const QString &sql, Engine engine)
{
    QString s = sql;
    const bool pg = engine == Engine::PostgreSQL;
    s.replace(QLatin1String("@ID@"), pg ? QLatin1String("SERIAL PRIMARY KEY") : QLatin1String("INTEGER PRIMARY KEY AUTOINCREMENT"));
    s.replace(QLatin1String("@FLOAT@"), pg ? QLatin1String("DOUBLE PRECISION") : QLatin1String("REAL"));
    s.replace(QLatin1String("@DATETIME@"), pg ? QLatin1String("TIMESTAMP") : QLatin1String("TEXT"));
    // The closing @ keeps this from matching inside @DATETIME@, so the order of the replacements
    // does not matter.
    s.replace(QLatin1String("@DATE@"), pg ? QLatin1String("DATE") : QLatin1String("TEXT"));
    s.replace(QLatin1String("@BLOB@"), pg ? QLatin1String("BYTEA") : QLatin1String("BLOB"));
    return s;
}

// A statement ends only where a line ends in a semicolon: "a; b;" on one line stays one statement,
// and a comment after the semicolon would keep the statement open. Blank lines and comment lines
// are dropped even inside a statement, and text after the last semicolon counts as a statement
// too.
QStringList statements(const QString &sql)
{
    QStringList out;
    QString cur;
    const QStringList lines = sql.split(QLatin1Char('\n'));
    for (const QString &raw : lines) {
        const QString line = raw.trimmed();
        if (line.startsWith(QLatin1String("--")) || line.isEmpty())
            continue;
        cur += raw + QLatin1Char('\n');
        if (line.endsWith(QLatin1Char(';'))) {
            cur = cur.trimmed();
            cur.chop(1);
            out << cur;
            cur.clear();
        }
    }
    if (!cur.trimmed().isEmpty())
        out << cur.trimmed();
    return out;
}

namespace {
// "DROP INDEX IF EXISTS name": an index of earlier versions that a newer one replaces.
const QRegularExpression &dropIndex()
{
    static const QRegularExpression re(QStringLiteral("^DROP\\s+INDEX\\s+IF\\s+EXISTS\\s+([A-Za-z0-9_]+)\\s*$"),
                                       QRegularExpression::CaseInsensitiveOption);
    return re;
}
}

void install(const QString &connection, Kind kind, Engine engine)
{
    QSqlDatabase db = QSqlDatabase::database(connection, false);
    if (!db.isOpen())
        throw DbError(QStringLiteral("数据库连接没有打开"));
    // Both engines can roll back the creation of tables and indexes, so a script that fails
    // halfway leaves none of its tables behind.
    if (!db.transaction())
        throw DbError(db.lastError().text());
    for (const QString &path : files(kind)) {
        QFile f(path);
        if (!f.open(QIODevice::ReadOnly)) {
            db.rollback();
            throw DbError(QStringLiteral("%1: %2").arg(path, f.errorString()));
        }
        const QString text = substitute(QString::fromUtf8(f.readAll()), engine);
        for (const QString &st : statements(text)) {
            if (dropIndex().match(st).hasMatch())
                continue;   // a new database holds no index of an earlier version
            QSqlQuery q(db);
            if (!q.exec(st)) {
                const QString err = q.lastError().text();
                db.rollback();
                throw DbError(QStringLiteral("%1: %2\n%3").arg(path, err, st));
            }
        }
    }
    if (!db.commit()) {
        // Read before the rollback, which may replace the connection's last error.
        const DbError err = DbError::fromSql(db.lastError(), db.driver());
        db.rollback();
        throw err;
    }
}

IndexChanges addMissingIndexes(const QString &connection, Kind kind, Engine engine)
{
    // The word right after INDEX is taken as the name, so the scripts must put it there, with no
    // IF NOT EXISTS between.
    static const QRegularExpression createIndex(QStringLiteral("^CREATE\\s+(?:UNIQUE\\s+)?INDEX\\s+([A-Za-z0-9_]+)\\s"),
                                                QRegularExpression::CaseInsensitiveOption);
    QSqlDatabase db = QSqlDatabase::database(connection, false);
    if (!db.isOpen())
        throw DbError(QStringLiteral("数据库连接没有打开"));
    const QString exists = engine == Engine::PostgreSQL
        ? QStringLiteral("select count(*) from pg_indexes where schemaname = current_schema() and indexname = :name")
        : QStringLiteral("select count(*) from sqlite_master where type = 'index' and name = :name");
    if (!db.transaction())
        throw DbError(db.lastError().text());
    IndexChanges changes;
    auto fail = [&](const QString &text) {
        db.rollback();
        throw DbError(text);
    };
    for (const QString &path : files(kind)) {
        QFile f(path);
        if (!f.open(QIODevice::ReadOnly))
            fail(QStringLiteral("%1: %2").arg(path, f.errorString()));
        for (const QString &st : statements(substitute(QString::fromUtf8(f.readAll()), engine))) {
            const QRegularExpressionMatch created = createIndex.match(st);
            const QRegularExpressionMatch dropped = created.hasMatch() ? QRegularExpressionMatch() : dropIndex().match(st);
            if (!created.hasMatch() && !dropped.hasMatch())
                continue;
            const QString name = (created.hasMatch() ? created : dropped).captured(1);
            QSqlQuery q(db);
            q.prepare(exists);
            // PostgreSQL stores unquoted names in lower case, and indexname is compared exactly.
            q.bindValue(QStringLiteral(":name"), name.toLower());
            if (!q.exec() || !q.next())
                fail(q.lastError().text());
            const bool held = q.value(0).toInt() > 0;
            q.finish();   // SQLite drops no index while a read of the schema is still open
            // The index is already as the script wants it: a CREATE whose index exists (true ==
            // true) or a DROP whose index is gone (false == false). In the other two cases the
            // statement runs.
            if (held == created.hasMatch())
                continue;
            QSqlQuery change(db);
            if (!change.exec(st))
                fail(QStringLiteral("%1: %2\n%3").arg(path, change.lastError().text(), st));
            (created.hasMatch() ? changes.added : changes.dropped) << name;
        }
    }
    if (!db.commit()) {
        const DbError err = DbError::fromSql(db.lastError(), db.driver());
        db.rollback();
        throw err;
    }
    return changes;
}

QMap<QString, QStringList> describe(const QString &connection, Engine engine)
{
    QMap<QString, QStringList> out;
    QSqlDatabase db = QSqlDatabase::database(connection, false);
    QSqlQuery q(db);
    if (engine == Engine::PostgreSQL) {
        q.exec(QStringLiteral("select table_name, column_name from information_schema.columns "
                              "where table_schema = current_schema() order by table_name, ordinal_position"));
        while (q.next())
            out[q.value(0).toString().toLower()] << q.value(1).toString().toLower();
    } else {
        QStringList tables;
        // SQLite keeps a table of its own, sqlite_sequence, for AUTOINCREMENT keys; the name
        // filter leaves it out.
        q.exec(QStringLiteral("select name from sqlite_master where type='table' and name not like 'sqlite_%' order by name"));
        while (q.next())
            tables << q.value(0).toString();
        for (const QString &t : tables) {
            QSqlQuery c(db);
            c.exec(QStringLiteral("pragma table_info(\"%1\")").arg(t));
            while (c.next())
                out[t.toLower()] << c.value(1).toString().toLower();
        }
    }
    return out;
}

// Counts open parentheses and cuts only at depth 0: "id INTEGER, price NUMERIC(10,2), unique (a,
// b)" gives three parts, not five. Empty text gives one empty part, and so does a trailing comma
// at its end; definitions skips such parts.
QStringList splitOutsideParentheses(const QString &text)
{
    QStringList out;
    int depth = 0;
    QString part;
    for (QChar c : text) {
        if (c == QLatin1Char('('))
            ++depth;
        else if (c == QLatin1Char(')'))
            --depth;
        if (c == QLatin1Char(',') && depth == 0) {
            out << part.trimmed();
            part.clear();
        } else {
            part += c;
        }
    }
    out << part.trimmed();
    return out;
}

QMap<QString, QVector<QPair<QString, QString>>> definitions(Kind kind)
{
    QMap<QString, QVector<QPair<QString, QString>>> out;
    // The greedy middle group runs to the last closing parenthesis, so inner ones such as
    // VARCHAR(20) stay inside it. Only blanks may follow that parenthesis; a table with options
    // after it does not match and is left out.
    static const QRegularExpression create(QStringLiteral("^\\s*create\\s+table\\s+(?:if\\s+not\\s+exists\\s+)?\"?([A-Za-z_][A-Za-z0-9_]*)\"?\\s*\\((.*)\\)\\s*$"),
                                           QRegularExpression::CaseInsensitiveOption | QRegularExpression::DotMatchesEverythingOption);
    static const QRegularExpression blanks(QStringLiteral("\\s+"));
    // First words that mark a table constraint instead of a column. They are compared as whole
    // words, so the scripts need a blank after them: "unique (a, b)" is recognised by "unique".
    static const QStringList constraints{QStringLiteral("primary"), QStringLiteral("unique"), QStringLiteral("constraint"),
                                         QStringLiteral("foreign"), QStringLiteral("check")};
    for (const QString &path : files(kind)) {
        QFile f(path);
        if (!f.open(QIODevice::ReadOnly))
            continue;
        for (const QString &st : statements(QString::fromUtf8(f.readAll()))) {
            const auto m = create.match(st);
            if (!m.hasMatch())
                continue;
            QVector<QPair<QString, QString>> cols;
            // column definitions are split at commas outside parentheses (VARCHAR(20), ...)
            for (const QString &def : splitOutsideParentheses(m.captured(2))) {
                const QString name = def.section(blanks, 0, 0).remove(QLatin1Char('"')).toLower();
                // For "Price" NUMERIC(10, 2) the pair is price and NUMERIC(10, 2). The text is not
                // passed through substitute, so a type marker such as @ID@ stays as written.
                if (!name.isEmpty() && !constraints.contains(name))
                    cols.append({name, def.section(blanks, 1).trimmed()});
            }
            out.insert(m.captured(1).toLower(), cols);
        }
    }
    return out;
}

QMap<QString, QStringList> expected(Kind kind)
{
    QMap<QString, QStringList> out;
    const auto defs = definitions(kind);
    for (auto it = defs.begin(); it != defs.end(); ++it) {
        QStringList &cols = out[it.key()];
        for (const auto &c : it.value())
            cols << c.first;
    }
    return out;
}

// Looks one way only: what the scripts define and the database lacks. An absent table gives its
// name alone, as "orders", and an absent column of an existing table gives "orders.total". Extra
// tables or columns are not reported, and types are not compared.
QStringList missing(const QString &connection, Kind kind, Engine engine)
{
    const QMap<QString, QStringList> have = describe(connection, engine);
    const QMap<QString, QStringList> want = expected(kind);
    QStringList out;
    for (auto it = want.begin(); it != want.end(); ++it) {
        const auto h = have.constFind(it.key());
        if (h == have.constEnd()) {
            out << it.key();
            continue;
        }
        for (const QString &c : it.value())
            if (!h->contains(c))
                out << it.key() + QLatin1Char('.') + c;
    }
    return out;
}

}
