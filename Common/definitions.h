#ifndef DEFINITIONS_H
#define DEFINITIONS_H

#include <QList>
#include <QString>
#include <QStringList>

// General definitions shared by every program. The record groups have their
// own headers; this one pulls them in so a single include gives all records.
#include "alarmdefinitions.h"
#include "channeldefinitions.h"
#include "datacontainers.h"
#include "periodarithmetic.h"
#include "reportquerydata.h"
#include "tagdefinitions.h"

enum DatabaseType : int {
    DB_SQLITE = 0, // driver "QSQLITE", the database name is the file
    DB_PGSQL = 1   // driver "QPSQL"
};

// Which log an operation (such as the log clean-up) concerns.
enum LogType : int {
    LOG_TAG = 0,
    LOG_ALARM = 1,
    LOG_EVENT = 2
};

// Which project table a cell edit concerns.
enum SQL_TABLE_ID : int {
    SQL_CHANNEL_TABLE = 0,
    SQL_TAG_TABLE = 1,
    SQL_ALARM_TABLE = 2
};

// What a file transfer carries.
enum FileResponseType : int {
    TagTrendResponse = 0,
    ProdatResponse = 1,
    ReportResponse = 2,
    FileDataResponse = 3,
    ComxResponse = 4
};

enum ServerState : int {
    SERVER_STOPPED = 0,
    SERVER_STARTING = 1,
    SERVER_RUNNING = 2,
    SERVER_DB_ERROR = 3,
    SERVER_PROJECT_ERROR = 4
};

// Level of a server console message.
enum DebugType : int {
    DBG_OK = 0,
    DBG_INFO = 1,
    DBG_ERROR = 2,
    DBG_VERBOSE = 3
};

// Login data of one database connection.
struct LoginData
{
    QString serverAdr;
    int serverPort = 0;
    QString dbName; // for SQLite the database file
    QString dbUserName;
    QString dbPassword;
    int dbType = DB_SQLITE; // a DatabaseType value
};

// Modbus channels served by one group driver process.
struct pModbusGurupList_t
{
    int GrupId = 0;
    QList<int> KanalIndexList; // positions in the server's channel list
    QStringList arguments;     // one driver ini path per member channel
};

#endif
