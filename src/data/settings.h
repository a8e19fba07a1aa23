#pragma once
#include <QString>

// The settings of this workstation as every part of the program reads and changes them: one
// text field per key of the settings file. The application's settings object (TGlobal)
// reads them from the file beside the program and writes them back; while the program
// runs it is `Global`.
class WorkstationSettings {
public:
    virtual ~WorkstationSettings() = default;

    QString IniPath;   // the settings file

    QString server_name, strfd, strlab1, strlab2, strlab3, strlab4, strlab5, strjfz, stryjezjf,
        strjfz2, strjfz3, strqy_dy, strfdxr, strdxgg, icom, strdxnr, strall, strfsk, s_gsmc,
        s_gsdh, s_gsdz, ss_czy, s_hd, str_savedy, ss_dyhs, server_user, server_password,
        localdb_password;

    // Writes every key; false (with the system's text in `error`) when the file cannot be written.
    virtual bool SaveSettings(QString *error = nullptr) = 0;

protected:
    WorkstationSettings() = default;
    WorkstationSettings(const WorkstationSettings &) = default;
    WorkstationSettings &operator=(const WorkstationSettings &) = default;
};

// The one settings object of the run (nullptr before it is created and after it is freed).
extern WorkstationSettings *Global;
