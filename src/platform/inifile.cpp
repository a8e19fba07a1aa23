/*
 * Turns INI text into an ordered list of sections with their keys and writes that list back. load
 * hands the file's decoded text to parse, and save passes the result of toText on to SafeFile.
 * Lookups and changes reach a section through find, so they act on the first one whose name
 * matches in any case. Comment and blank lines are skipped while parsing, so a file that is loaded
 * and saved again loses them.
 */
#include "platform/inifile.h"
#include "platform/safefile.h"
#include <QFile>

// The pointer returned points into m_sections, so it must not be used after sections are added or
// the list is replaced.
IniFile::Section *IniFile::find(const QString &section)
{
    for (auto &s : m_sections)
        if (s.name.compare(section, Qt::CaseInsensitive) == 0)
            return &s;
    return nullptr;
}

const IniFile::Section *IniFile::find(const QString &section) const
{
    return const_cast<IniFile *>(this)->find(section);
}

void IniFile::parse(const QString &text)
{
    m_sections.clear();
    Section *cur = nullptr;
    const QStringList lines = text.split(QLatin1Char('\n'));
    for (QString line : lines) {
        if (line.endsWith(QLatin1Char('\r')))
            line.chop(1);
        const QString t = line.trimmed();
        if (t.isEmpty() || t.startsWith(QLatin1Char(';')) || t.startsWith(QLatin1Char('#')))
            continue;
        // A header must also end in "]" once trimmed; a line such as "[a] x" is not one, and is
        // dropped when it holds no "=".
        if (t.startsWith(QLatin1Char('[')) && t.endsWith(QLatin1Char(']'))) {
            const QString name = t.mid(1, t.size() - 2).trimmed();
            // A section that appears twice is merged: later keys join the first one found, under
            // the spelling of its first header.
            cur = find(name);
            if (!cur) {
                m_sections.append(Section{name, {}});
                cur = &m_sections.last();
            }
            continue;
        }
        // Only the first "=" splits the line, so "a=b=c" gives key "a" and value "b=c". Lines
        // before the first header are dropped.
        const int eq = line.indexOf(QLatin1Char('='));
        if (eq < 0 || !cur)
            continue;
        const QString key = line.left(eq).trimmed();
        const QString val = line.mid(eq + 1).trimmed();
        // A repeated key keeps its first place and spelling but takes the last value.
        bool replaced = false;
        for (auto &e : cur->entries)
            if (e.first.compare(key, Qt::CaseInsensitive) == 0) {
                e.second = val;
                replaced = true;
                break;
            }
        if (!replaced)
            cur->entries.append({key, val});
    }
}

bool IniFile::load(const QString &path)
{
    // Cleared before the file is opened, so a missing or unreadable file leaves no old values
    // behind.
    m_sections.clear();
    QFile f(path);
    if (!f.exists())
        return true;
    if (!f.open(QIODevice::ReadOnly))
        return false;
    QByteArray data = f.readAll();
    if (data.startsWith("\xEF\xBB\xBF"))
        data.remove(0, 3);
    parse(QString::fromUtf8(data));
    return true;
}

QString IniFile::oneLine(const QString &text)
{
    QString out = text;
    for (QChar &c : out) {
        const char16_t u = c.unicode();
        // Each such character, tabs included, is replaced one for one, so the length stays the
        // same.
        if (u < 0x20 || u == 0x7f || u == 0x85 || u == 0x2028 || u == 0x2029)
            c = QLatin1Char(' ');
    }
    return out;
}

QString IniFile::toText() const
{
    // Names and values never hold a character that ends a line: what was typed cannot add
    // a section or a key.
    QString out;
    for (const auto &s : m_sections) {
        QString name = oneLine(s.name);
        // A "]" inside the name would blur where the header ends, and a "=" inside a key would
        // move the point where parse splits the line.
        name.remove(QLatin1Char(']'));
        out += QLatin1Char('[') + name + QLatin1String("]\n");
        for (const auto &e : s.entries) {
            QString key = oneLine(e.first).trimmed();
            key.remove(QLatin1Char('='));
            // parse would take such a line for a comment or possibly a header, so ";a" is written
            // as "_;a" and is read back under that name.
            if (key.startsWith(QLatin1Char('[')) || key.startsWith(QLatin1Char(';')) || key.startsWith(QLatin1Char('#')))
                key.prepend(QLatin1Char('_'));
            out += key + QLatin1Char('=') + oneLine(e.second) + QLatin1Char('\n');
        }
        out += QLatin1Char('\n');
    }
    return out;
}

bool IniFile::save(const QString &path, QString *error, const QString &otherwise) const
{
    return SafeFile::writeAll(path, toText().toUtf8(), error, 0600, otherwise);
}

bool IniFile::contains(const QString &section, const QString &key) const
{
    const Section *s = find(section);
    if (!s)
        return false;
    for (const auto &e : s->entries)
        if (e.first.compare(key, Qt::CaseInsensitive) == 0)
            return true;
    return false;
}

QString IniFile::value(const QString &section, const QString &key, const QString &def) const
{
    const Section *s = find(section);
    if (!s)
        return def;
    // A key that is present with an empty value returns that empty value; def stands in only for
    // an absent section or key.
    for (const auto &e : s->entries)
        if (e.first.compare(key, Qt::CaseInsensitive) == 0)
            return e.second;
    return def;
}

void IniFile::setValue(const QString &section, const QString &key, const QString &value)
{
    Section *s = find(section);
    if (!s) {
        m_sections.append(Section{section, {}});
        s = &m_sections.last();
    }
    for (auto &e : s->entries)
        if (e.first.compare(key, Qt::CaseInsensitive) == 0) {
            // The key takes the caller's spelling but stays in its place.
            e.first = key;
            e.second = value;
            return;
        }
    s->entries.append({key, value});
}

void IniFile::setSectionName(const QString &section, const QString &name)
{
    if (Section *s = find(section))
        s->name = name;
}

void IniFile::orderKeys(const QString &section, const QStringList &order)
{
    Section *s = find(section);
    if (!s)
        return;
    QList<QPair<QString, QString>> first, rest = s->entries;
    // Keys are moved from rest to first, and names the section lacks are skipped: entries a, b, c
    // ordered by "c", "x" become c, a, b.
    for (const QString &k : order)
        for (int i = 0; i < rest.size(); ++i)
            if (rest[i].first.compare(k, Qt::CaseInsensitive) == 0) {
                first.append(rest.takeAt(i));
                break;
            }
    s->entries = first + rest;
}
