#pragma once
#include <QString>
#include <QStringList>
#include "data/settings.h"

// The settings object: the settings of this workstation (one text field per key, see
// data/settings.h) read from the settings file beside the program (program file name +
// ".ini", section "judge"/"Judge"). Created first, written back when destroyed and whenever
// a window saves a value.
class TGlobal : public WorkstationSettings {
public:
    // `iniPath` empty: the program's folder + the program's file name + ".ini".
    explicit TGlobal(const QString &iniPath = QString());
    ~TGlobal() override;   // writes the settings file, unless SaveSettings() was tried since the last change
    TGlobal(const TGlobal &) = delete;
    TGlobal &operator=(const TGlobal &) = delete;

    void LoadSettings();
    bool SaveSettings(QString *error = nullptr) override;

    static const QStringList &keys();            // the 28 keys in read/write order
    static QString defaultValue(const QString &key);
    QString *field(const QString &key);          // nullptr for an unknown key
    QString value(const QString &key) const;
    static QString defaultIniPath();

    // The last error of a save made by the destructor (nothing else can report it).
    QString lastSaveError;

private:
    QStringList values() const;
    // The values SaveSettings() last tried to write: the destructor writes nothing more then.
    QStringList m_tried;
    bool m_wasTried = false;
};

