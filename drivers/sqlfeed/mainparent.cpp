/*
 * Builds the SQL driver from its command line and channel ini. It parses the login switches and
 * opens the project database, then creates the tag bus in Discard mode and the query cycle. It
 * reads one item per poll group, each with its tag id and query. The items are owned here in
 * unique_ptrs, while the bus keeps raw pointers to them.
 */
#include "mainparent.h"

#include "driverini.h"
#include "modbuspoller.h"
#include "projectdatabase.h"
#include "scadbase.h"
#include "sharedmemorylayout.h"
#include "tagvaluebus/comm.h"

#include <QDebug>
#include <QSettings>

#include <limits>

namespace sqlfeed {

namespace {
constexpr int DefaultPgPort = 5432;
}

LoginData mainparent::parseLogin(const QStringList &arguments)
{
    LoginData login;
    login.dbType = DB_PGSQL;
    login.serverPort = DefaultPgPort;
    static const QStringList switches = {"-user", "-password", "-server", "-port", "-database", "-databaselite"};
    // Index 0 is the program and index 1 the ini path; arguments that are not switches are
    // skipped.
    for (int i = 2; i < arguments.size(); ++i) {
        const QString &name = arguments.at(i);
        if (!switches.contains(name))
            continue;
        if (i + 1 >= arguments.size()) {
            qDebug().noquote() << QStringLiteral("switch %1 without a value ignored").arg(name);
            break;
        }
        const QString value = arguments.at(++i);
        if (name == QLatin1String("-user")) {
            login.dbUserName = value;
        } else if (name == QLatin1String("-password")) {
            login.dbPassword = value;
        } else if (name == QLatin1String("-server")) {
            login.serverAdr = value;
        } else if (name == QLatin1String("-port")) {
            bool ok = false;
            const int port = value.toInt(&ok);
            // A port that is not a number or lies outside 1..65535 keeps the earlier value; for
            // example, -port 70000 leaves 5432.
            if (ok && port > 0 && port <= 0xFFFF)
                login.serverPort = port;
            else
                qDebug().noquote() << QStringLiteral("-port %1 is not a port; %2 used").arg(value).arg(login.serverPort);
        } else if (name == QLatin1String("-database")) {
            login.dbName = value;
            login.dbType = DB_PGSQL;
        } else {
            // -databaselite selects SQLite; of -database and -databaselite, whichever is given
            // last sets both the name and the type.
            login.dbName = value;
            login.dbType = DB_SQLITE;
        }
    }
    return login;
}

mainparent::mainparent(const QStringList &arguments)
{
    // The database is opened before the bus and poller exist; a failed open still builds
    // everything, and setDatabase below starts the reconnects.
    const bool connected = prepareDbConnection(arguments);
    mComm = new tagvaluebus::comm(tagvaluebus::comm::OwnCommands::Discard, this);
    mPoller = new modbusPoller(this, mComm);

    QSettings settings(arguments.value(1), QSettings::IniFormat);
    const int intMax = std::numeric_limits<int>::max();
    settings.beginGroup(QString::fromLatin1(DriverIni::GroupKanal));
    // Any int is accepted here; setPeriod raises values under 60000 ms to one minute.
    mPoller->setPeriod(readIniInt(settings, DriverIni::ResponseTimeout, 0, std::numeric_limits<int>::min(), intMax));
    settings.endGroup();

    for (const QString &child : pollItemGroups(settings)) {
        settings.beginGroup(QString::fromLatin1(DriverIni::GroupPollItem) + QLatin1Char('/') + child);
        auto item = std::make_unique<pEtiketDBaseItem_t>();
        item->EtiketId = quint32(readIniInt(settings, DriverIni::EtiketId, 0, 0, intMax));
        item->EtiketSql = readIniText(settings, DriverIni::EtiketSql);
        settings.endGroup();
        // Every item's query runs on the same database object and is a child of this object.
        item->query = new ScaDbase(mDatabase, this);
        item->bus = mComm;
        mComm->appendItem(item.get());
        mItems.push_back(std::move(item));
    }

    // This comes after the items are appended, so a failed open marks every tag stale; one cycle
    // then runs at once before the periodic timer starts.
    mPoller->setDatabase(mDatabase, connected);
    mPoller->modbus_poller_timer();
    mPoller->startDBPolling();
}

mainparent::~mainparent()
{
    // the cycle and the bus before the items they point at
    delete mPoller;
    delete mComm;
}

bool mainparent::prepareDbConnection(const QStringList &arguments)
{
    const LoginData login = parseLogin(arguments);
    mDatabase = new ProjectDatabase(DatabaseType(login.dbType), login.dbName, this);
    if (!mDatabase->dbIsValid())
        qDebug() << "ERROR_DRIVER";
    mDatabase->setLoginInfo(login);
    // only open it: the server has checked and upgraded the schema already
    if (mDatabase->connectOnlyDataBase())
        return true;
    qDebug() << "Connection Error";
    return false;
}

} // namespace sqlfeed
