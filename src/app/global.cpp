/*
 * Ties each workstation setting, a text field of the object, to its key in the settings file
 * through one table. Loading, saving and the lookups by key walk that table, so they agree on
 * keys, defaults and order. The constructor loads the fields; SaveSettings() records the values it
 * tries to write, and the destructor compares against that record to decide whether a last save is
 * needed.
 */
#include "app/global.h"
#include "platform/inifile.h"
#include <QCoreApplication>
#include <QFileInfo>
#include <QDir>

namespace {
struct KeyDef { const char *key; const char *def; QString TGlobal::*member; };

// Row order is also the order of the keys in the written file. A new setting needs its field and
// one row here; loading, saving and lookup then pick it up. Defaults are decoded as UTF-8, keys as
// Latin-1.
const KeyDef kKeys[] = {
    {"server_name", "127.0.0.1", &TGlobal::server_name},
    {"strfd", "01", &TGlobal::strfd},
    {"strlab1", "", &TGlobal::strlab1},
    {"strlab2", "", &TGlobal::strlab2},
    {"strlab3", "", &TGlobal::strlab3},
    {"strlab4", "", &TGlobal::strlab4},
    {"strlab5", "", &TGlobal::strlab5},
    {"strjfz", "1", &TGlobal::strjfz},
    {"stryjezjf", "1", &TGlobal::stryjezjf},
    {"strjfz2", "1", &TGlobal::strjfz2},
    {"strjfz3", "1", &TGlobal::strjfz3},
    {"strqy_dy", "Y", &TGlobal::strqy_dy},
    {"strfdxr", "N", &TGlobal::strfdxr},
    {"strdxgg", "", &TGlobal::strdxgg},
    {"icom", "1", &TGlobal::icom},
    {"strdxnr", "", &TGlobal::strdxnr},
    {"strall", "0", &TGlobal::strall},
    {"strfsk", "", &TGlobal::strfsk},
    {"s_gsmc", "", &TGlobal::s_gsmc},
    {"s_gsdh", "", &TGlobal::s_gsdh},
    {"s_gsdz", "", &TGlobal::s_gsdz},
    {"ss_czy", "admin", &TGlobal::ss_czy},
    {"s_hd", "VLM00000001", &TGlobal::s_hd},
    {"str_savedy", "是", &TGlobal::str_savedy},
    {"ss_dyhs", "6", &TGlobal::ss_dyhs},
    {"server_user", "sa", &TGlobal::server_user},
    {"server_password", "", &TGlobal::server_password},
    {"localdb_password", "", &TGlobal::localdb_password},
};

const QString kReadSection = QStringLiteral("judge");
const QString kWriteSection = QStringLiteral("Judge");
}

const QStringList &TGlobal::keys()
{
    static const QStringList k = [] {
        QStringList l;
        for (const auto &d : kKeys)
            l << QString::fromLatin1(d.key);
        return l;
    }();
    return k;
}

// An unknown key gives a null string, which isEmpty() cannot tell from a key whose default is
// empty.
QString TGlobal::defaultValue(const QString &key)
{
    for (const auto &d : kKeys)
        if (key == QLatin1String(d.key))
            return QString::fromUtf8(d.def);
    return QString();
}

// The pointer leads into this object, so writing through it changes the setting, and it must not
// outlive the object.
QString *TGlobal::field(const QString &key)
{
    for (const auto &d : kKeys)
        if (key == QLatin1String(d.key))
            return &(this->*(d.member));
    return nullptr;
}

QString TGlobal::value(const QString &key) const
{
    QString *f = const_cast<TGlobal *>(this)->field(key);
    return f ? *f : QString();
}

QString TGlobal::defaultIniPath()
{
    const QFileInfo exe(QCoreApplication::applicationFilePath());
    QString base = exe.fileName();
    // Only a trailing ".exe" is cut, so "velmora.exe" and "velmora" both give "velmora.ini".
    if (base.endsWith(QLatin1String(".exe"), Qt::CaseInsensitive))
        base.chop(4);
    return exe.absoluteDir().filePath(base + QLatin1String(".ini"));
}

TGlobal::TGlobal(const QString &iniPath)
{
    IniPath = iniPath.isEmpty() ? defaultIniPath() : iniPath;
    LoadSettings();
}

TGlobal::~TGlobal()
{
    // A save already tried with these values is not made again: its result (an error
    // included) was told by whoever tried it.
    if (!m_wasTried || m_tried != values())
        SaveSettings(&lastSaveError);
    // A second, temporary object, like the one in writeServerSettings(), leaves the shared pointer
    // alone.
    if (Global == this)
        Global = nullptr;
}

void TGlobal::LoadSettings()
{
    IniFile ini;
    ini.load(IniPath);   // an unreadable or missing file leaves every default
    // Every field is overwritten, so changes not yet saved are lost on a reload.
    for (const auto &d : kKeys)
        this->*(d.member) = ini.value(kReadSection, QString::fromLatin1(d.key), QString::fromUtf8(d.def));
}

QStringList TGlobal::values() const
{
    QStringList v;
    for (const auto &d : kKeys)
        v << this->*(d.member);
    return v;
}

bool TGlobal::SaveSettings(QString *error)
{
    // Taken before the write and kept even if it fails; any field changed afterwards makes the
    // destructor save again.
    m_tried = values();
    m_wasTried = true;
    IniFile ini;
    ini.load(IniPath);   // keeps keys and sections we do not know
    for (const auto &d : kKeys)
        ini.setValue(kReadSection, QString::fromLatin1(d.key), this->*(d.member));
    // The values go in under the read name first; the rename must precede the ordering, which
    // looks for the new name.
    ini.setSectionName(kReadSection, kWriteSection);
    ini.orderKeys(kWriteSection, keys());
    return ini.save(IniPath, error, QStringLiteral("设置文件不能写入: %1\n%2"));
}
