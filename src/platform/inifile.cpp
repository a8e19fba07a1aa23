#include "platform/inifile.h"
#include <QFile>
#include <QSaveFile>
#include <QFileDevice>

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
        if (t.startsWith(QLatin1Char('[')) && t.endsWith(QLatin1Char(']'))) {
            const QString name = t.mid(1, t.size() - 2).trimmed();
            cur = find(name);
            if (!cur) {
                m_sections.append(Section{name, {}});
                cur = &m_sections.last();
            }
            continue;
        }
        const int eq = line.indexOf(QLatin1Char('='));
        if (eq < 0 || !cur)
            continue;
        const QString key = line.left(eq).trimmed();
        const QString val = line.mid(eq + 1).trimmed();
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

QString IniFile::toText() const
{
    QString out;
    for (const auto &s : m_sections) {
        out += QLatin1Char('[') + s.name + QLatin1String("]\n");
        for (const auto &e : s.entries)
            out += e.first + QLatin1Char('=') + e.second + QLatin1Char('\n');
        out += QLatin1Char('\n');
    }
    return out;
}

bool IniFile::save(const QString &path, QString *error) const
{
    QSaveFile f(path);
    if (!f.open(QIODevice::WriteOnly)) {
        if (error)
            *error = f.errorString();
        return false;
    }
    f.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    f.write(toText().toUtf8());
    if (!f.commit()) {
        if (error)
            *error = f.errorString();
        return false;
    }
    QFile::setPermissions(path, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    return true;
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
    for (const QString &k : order)
        for (int i = 0; i < rest.size(); ++i)
            if (rest[i].first.compare(k, Qt::CaseInsensitive) == 0) {
                first.append(rest.takeAt(i));
                break;
            }
    s->entries = first + rest;
}
