#ifndef SERVERPARAMETERS_H
#define SERVERPARAMETERS_H

#include "definitions.h"

#include <QString>
#include <QTime>
#include <QtGlobal>

// Project parameters of the server runtime, from the project ini file and the
// command line; the project loader fills every field.
struct ServerParameters
{
    bool m_autoCleanerEnabled = false;     // EnableAutoClean
    int m_autoCleanOlderThan = 0;          // AutoCleanOlderThan, days
    QTime m_autoCleanRunTime;              // AutoCleanRunTime
    bool m_cleanerTagLogs = false;         // CleanTagLogs
    bool m_cleanerAlarmLogs = false;       // CleanAlarmLogs
    bool m_cleanerEventLogs = false;       // CleanEventLogs
    QString m_clientCfaultBgColor;         // ClientCfaultBgColor
    QString m_clientCfaultTxtColor;        // ClientCfaultTxtColor
    int m_clientCfaultTimeout = 0;         // ClientCfaultTimeout
    QString m_clientAccDenBgColor;         // ClientAccDenBgColor
    QString m_clientAccDenTxtColor;        // ClientAccDenTxtColor
    QString m_clientReportsIcon;           // ClientReportsIcon
    QString m_clientAlarmsIcon;            // ClientAlarmsIcon
    QString m_clientWebviewIcon;           // ClientWebviewIcon
    QString m_clientReportsText;           // ClientReportsText
    QString m_clientAlarmsText;            // ClientAlarmsText
    QString m_clientWebviewText;           // ClientWebviewText
    QString m_projectFolder;
    QString m_rootFolder;
    QString m_tmpFolder;                   // "tmp" in the project folder: driver ini files
    int Debug = 0;                         // Debug
    QString FilePathEtiket;                // EtiketFile
    QString ProjectName;                   // PROJECT_NAME, lower case
    quint64 ProjectVersion = 0;            // PROJECT_VERSION
    DatabaseType DBType = DB_SQLITE;       // DB_TYPE
    QString DBName;
    QString m_userIniFile;                 // empty: the default ini file
    bool m_autostart = false;              // "-start"
};

#endif
