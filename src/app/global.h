#pragma once
#include <QString>
#include <QStringList>

// The settings of this workstation: one text field per key of the settings file
// beside the program (program file name + ".ini", section "judge"/"Judge").
// Created first, written back when destroyed and whenever a window saves a value.
class TGlobal {
public:
    // `iniPath` empty: the program's folder + the program's file name + ".ini".
    explicit TGlobal(const QString &iniPath = QString());
    ~TGlobal();   // writes the settings file, unless SaveSettings() was tried since the last change
    TGlobal(const TGlobal &) = delete;
    TGlobal &operator=(const TGlobal &) = delete;

    QString IniPath;

    QString server_name, strfd, strlab1, strlab2, strlab3, strlab4, strlab5, strjfz, stryjezjf,
        strjfz2, strjfz3, strqy_dy, strfdxr, strdxgg, icom, strdxnr, strall, strfsk, s_gsmc,
        s_gsdh, s_gsdz, ss_czy, s_hd, str_savedy, ss_dyhs, server_user, server_password,
        localdb_password;

    void LoadSettings();
    // Writes every key; false (with the system's text in `error`) when the file cannot be written.
    bool SaveSettings(QString *error = nullptr);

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

// The one settings object of the run (nullptr before it is created and after it is freed).
extern TGlobal *Global;
