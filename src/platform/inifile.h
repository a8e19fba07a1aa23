#pragma once
#include <QString>
#include <QStringList>
#include <QList>
#include <QPair>

// A small INI file: sections matched without regard to case, keys in file order,
// unknown keys and sections kept as they were read. Saved atomically with mode 0600: a
// failed write leaves the old file and reports the system's reason.
class IniFile {
public:
    struct Section {
        QString name;
        QList<QPair<QString, QString>> entries;
    };

    bool load(const QString &path);          // false only when the file exists and cannot be read
    // Written atomically with mode 0600; on failure *error gets SafeFile's failureText of
    // `otherwise` (%1 the file, %2 the system's reason).
    bool save(const QString &path, QString *error = nullptr, const QString &otherwise = QStringLiteral("%2")) const;

    bool contains(const QString &section, const QString &key) const;
    QString value(const QString &section, const QString &key, const QString &def = QString()) const;
    void setValue(const QString &section, const QString &key, const QString &value);
    // Renames the section (first match, any case) so that it is written under `name`.
    void setSectionName(const QString &section, const QString &name);
    // Puts the given keys first, in this order, in front of the other keys of the section.
    void orderKeys(const QString &section, const QStringList &order);

    const QList<Section> &sections() const { return m_sections; }
    QString toText() const;
    // The text with every control or line-breaking character written as a blank.
    static QString oneLine(const QString &text);
    void parse(const QString &text);

private:
    Section *find(const QString &section);
    const Section *find(const QString &section) const;
    QList<Section> m_sections;
};
