/*
 * Holds the loaded project for the server. It reads the project ini, turns the project database's
 * item models into channel, tag, user and alarm lists, writes each channel's driver ini and serves
 * project files to stations. It also runs the worker threads that own the database connections.
 * initDBServer builds them in a fixed order (project database, logger, aggregation, vacuum, last
 * change, alarm, then the reporter); the list loaders need the project-database worker's model.
 * The static tag-rights table sits behind a read-write lock for readers on other threads, and
 * stopWorkers tears the workers down within one time bound.
 */
#include "coreapp.h"

#include "alarmclock.h"
#include "alarmhandler.h"
#include "comm.h"
#include "recordmetatypes.h"
#include "appsettings.h"
#include "orvikaapi.h"
#include "projectdatabase.h"
#include "reportengine.h"
#include "sharedmemorylayout.h"
#include "serverconsole.h"
#include "tagchannelitemmodel.h"
#include "tagvaluecodec.h"

#include <QCoreApplication>
#include <QDebug>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLoggingCategory>
#include <QSettings>
#include <QStandardItemModel>
#include <QStandardPaths>
#include <QSemaphore>
#include <QThread>

#include <cstdlib>
#include <memory>

namespace plantserver {

// QtWarningMsg is the default threshold, so this category's debug lines stay off unless logging
// rules enable them.
Q_LOGGING_CATEGORY(lcCore, "plantserver.core", QtWarningMsg)

QHash<int, pEtiketDef_t> CoreApp::m_etiketHashList;
// Guards m_etiketHashList: load_tag_list writes it under the write lock, and the static rights
// getters, callable from any thread, read it under the read lock.
QReadWriteLock CoreApp::m_etiketHashLock;

namespace {

const char ProjectIniName[] = "HalvorenScada.ini";

// An index outside the model gives invalid data and so an empty string.
QString cellText(const QStandardItemModel *model, int row, int column, const QModelIndex &parent = QModelIndex())
{
    return model->index(row, column, parent).data().toString();
}

// Model cells hold text; one that is no decimal number reads as 0.
qint64 cellNumber(const QStandardItemModel *model, int row, int column, const QModelIndex &parent = QModelIndex())
{
    return cellText(model, row, column, parent).toLongLong();
}

// Text that is no number reads as 0.0.
double cellReal(const QStandardItemModel *model, int row, int column, const QModelIndex &parent = QModelIndex())
{
    return cellText(model, row, column, parent).toDouble();
}

// Runs f where the database object lives: its connection belongs to that thread.
template <typename F>
auto onDatabaseThread(ProjectDatabase *db, F f) -> decltype(f())
{
    // On the object's own thread f runs inline, since a blocking queued call there would wait for
    // itself. Otherwise the caller blocks until that thread has run f, so that thread must be
    // running its loop and must not itself be waiting on the caller.
    if (db->thread() == QThread::currentThread())
        return f();
    // result must be default-constructible; the lambda writes it by reference, which works because
    // the call returns only after the lambda has run.
    decltype(f()) result;
    QMetaObject::invokeMethod(
        db, [&] { result = f(); }, Qt::BlockingQueuedConnection);
    return result;
}

} // namespace

CoreApp::CoreApp(ServerConsole *win, QObject *parent, const QStringList &arguments)
    : QObject(parent)
    , m_win(win)
    , m_arguments(arguments)
{
    // The clean-up alarm is first set from the run time m_params holds now;
    // load_project_information sets it again when auto clean is enabled.
    m_cleanTimer = new AlarmClock(this);
    m_cleanTimer->setAlarm(m_params.m_autoCleanRunTime);
    connect(m_cleanTimer, &AlarmClock::alarm, this, &CoreApp::clearLogs);
    connect(&m_watchdogWrite, &QTimer::timeout, this, &CoreApp::writeWathchdogData);

    // A "-uid" followed by a value starts the heartbeat: the file is written at once and then
    // every 10 s. A value that is no number gives uid 0, and a later "-uid" restarts the timer
    // with its own value.
    for (int i = 0; i + 1 < m_arguments.size(); ++i) {
        if (m_arguments.at(i) == QLatin1String("-uid")) {
            m_serverUid = m_arguments.at(i + 1).toLongLong();
            writeWathchdogData();
            m_watchdogWrite.start(10000);
        }
    }
}

CoreApp::~CoreApp()
{
    stopWorkers(m_workerStopBoundMs);
    // A thread that ended late goes now; one still inside a database call is
    // left to the end of the process.
    for (QThread *thread : qAsConst(m_strandedThreads))
        if (thread->isFinished())
            delete thread;
    // The user objects are owned here; load_user_list replaces them the same way.
    qDeleteAll(m_userList);
}

void CoreApp::print_debug_message(const QString &text, DebugType type) const
{
    // Without a console window the text goes to the info log.
    if (m_win)
        m_win->print_debug_message(text, type);
    else
        qInfo().noquote() << text;
}

// ---------------------------------------------------------------------------
// Project information

bool CoreApp::load_project_information()
{
    const QString fileName = QLatin1String(ProjectIniName);
    QString baseFolder = QCoreApplication::applicationDirPath() + QLatin1String("/project/");
    QString path;
    // Autostart is worked out again on each call: only a "-start" argument turns it on.
    m_params.m_autostart = false;

    // With no argument beyond the program name, an ini file chosen by the user wins over
    // <appdir>/project/HalvorenScada.ini, and that file's folder becomes the base folder.
    if (m_arguments.size() <= 1) {
        if (!m_params.m_userIniFile.isEmpty()) {
            path = m_params.m_userIniFile;
            baseFolder = QFileInfo(path).absolutePath() + QLatin1Char('/');
        } else {
            path = baseFolder + fileName;
        }
    } else {
        // With "-dir" anywhere the path starts bare; a "-dir" with a folder
        // after it sets it (the last one wins).
        path = m_arguments.contains(QLatin1String("-dir")) ? fileName : baseFolder + fileName;
        // Example: "-dir /plant -start" gives /plant/HalvorenScada.ini and sets autostart. A
        // "-dir" as the last argument leaves the bare file name, which is looked up relative to
        // the current folder.
        for (int i = 1; i < m_arguments.size(); ++i) {
            const QString &arg = m_arguments.at(i);
            if (arg == QLatin1String("-dir") && i + 1 < m_arguments.size()) {
                baseFolder = QDir(m_arguments.at(i + 1)).path() + QLatin1Char('/');
                path = baseFolder + fileName;
            } else if (arg == QLatin1String("-start")) {
                m_params.m_autostart = true;
            }
        }
    }

    // A missing ini ends the load here; of m_params only autostart has changed.
    if (!QFileInfo(path).isFile()) {
        print_debug_message(tr("\" %1 \"   : project file not found here  ").arg(path), DBG_ERROR);
        return false;
    }

    const QFileInfo ini(path);
    // The project, root and tmp folders all come from the ini's own absolute folder.
    m_params.m_projectFolder = ini.absolutePath();
    m_params.m_rootFolder = m_params.m_projectFolder;
    m_params.m_tmpFolder = m_params.m_projectFolder + QLatin1String("/tmp/");
    print_debug_message(tr("ini file found : ") + QDir::toNativeSeparators(path), DBG_OK);

    QSettings s(path, QSettings::IniFormat);
    m_params.Debug = s.value(QStringLiteral("EkranSize/Debug"), QStringLiteral("0")).toInt();
    m_params.FilePathEtiket = s.value(QStringLiteral("EtiketDosyasi/EtiketFile"), QString()).toString();

    s.beginGroup(QStringLiteral("Proje"));
    QString defaultName = m_params.FilePathEtiket;
    // The default project name is the tag file name without ".tcf", and either name is
    // lower-cased: "Plant.tcf" gives "plant".
    defaultName.remove(QStringLiteral(".tcf"), Qt::CaseSensitive);
    m_params.ProjectName = s.value(QStringLiteral("PROJECT_NAME"), defaultName).toString().toLower();
    m_params.ProjectVersion = s.value(QStringLiteral("PROJECT_VERSION"), 0).toULongLong();
    // Any DB_TYPE other than the PostgreSQL code selects SQLite.
    m_params.DBType = s.value(QStringLiteral("DB_TYPE"), 0).toInt() == DB_PGSQL ? DB_PGSQL : DB_SQLITE;
    m_params.m_autoCleanerEnabled = s.value(QStringLiteral("EnableAutoClean"), false).toBool();
    m_params.m_autoCleanOlderThan = s.value(QStringLiteral("AutoCleanOlderThan"), QStringLiteral("7")).toInt();
    m_params.m_autoCleanRunTime = s.value(QStringLiteral("AutoCleanRunTime"), QTime(12, 0)).toTime();
    m_params.m_cleanerAlarmLogs = s.value(QStringLiteral("CleanAlarmLogs"), false).toBool();
    m_params.m_cleanerEventLogs = s.value(QStringLiteral("CleanEventLogs"), false).toBool();
    m_params.m_cleanerTagLogs = s.value(QStringLiteral("CleanTagLogs"), false).toBool();
    m_params.m_clientCfaultBgColor = s.value(QStringLiteral("ClientCfaultBgColor"), QStringLiteral("#FF0000")).toString();
    m_params.m_clientCfaultTxtColor = s.value(QStringLiteral("ClientCfaultTxtColor"), QStringLiteral("#000000")).toString();
    m_params.m_clientCfaultTimeout = s.value(QStringLiteral("ClientCfaultTimeout"), 30).toInt();
    m_params.m_clientAccDenBgColor = s.value(QStringLiteral("ClientAccDenBgColor"), QStringLiteral("#000080")).toString();
    m_params.m_clientAccDenTxtColor = s.value(QStringLiteral("ClientAccDenTxtColor"), QStringLiteral("#FFFFFF")).toString();
    m_params.m_clientReportsIcon = s.value(QStringLiteral("ClientReportsIcon"), QString()).toString();
    m_params.m_clientAlarmsIcon = s.value(QStringLiteral("ClientAlarmsIcon"), QString()).toString();
    m_params.m_clientWebviewIcon = s.value(QStringLiteral("ClientWebviewIcon"), QString()).toString();
    m_params.m_clientReportsText = s.value(QStringLiteral("ClientReportsText"), QString()).toString();
    m_params.m_clientAlarmsText = s.value(QStringLiteral("ClientAlarmsText"), QString()).toString();
    m_params.m_clientWebviewText = s.value(QStringLiteral("ClientWebviewText"), QString()).toString();
    s.endGroup();

    AppSettings::setProjectName(m_params.ProjectName);

    // PostgreSQL names the database after the project; SQLite keeps the file
    // in the base folder (the -dir folder or the default one).
    m_params.DBName = m_params.ProjectName;
    // Example: project "plant" with base folder /plant/ gives /plant/plant.db under SQLite and
    // just "plant" under PostgreSQL.
    if (m_params.DBType == DB_SQLITE)
        m_params.DBName = baseFolder + m_params.ProjectName + QLatin1String(".db");

    // With auto clean disabled the alarm set in the constructor stays, and clearLogs then only
    // prints its two lines.
    if (m_params.m_autoCleanerEnabled)
        m_cleanTimer->setAlarm(m_params.m_autoCleanRunTime);

    print_debug_message(tr("< %1 > project selected").arg(m_params.ProjectName), DBG_INFO);
    if (m_win)
        m_win->setWindowTitle(tr("PlantServer %1 - %2")
                                  .arg(kavo::mRti::OrvikaApi::serverVersionText(), m_params.ProjectName));

    AppSettings::data()->loginData.dbName = m_params.DBName;
    AppSettings::data()->loginData.dbType = m_params.DBType;
    return true;
}

// ---------------------------------------------------------------------------
// Lists

void CoreApp::load_kanal_list()
{
    m_kanalList.clear();
    m_disabledChannels.clear();
    m_modbusGrupList.clear(); // rebuilt by this Start: each channel listed once
    print_debug_message(tr("Generating channel definitions, wait for a while..."), DBG_INFO);
    // Lets the console show the message before the model is walked.
    QCoreApplication::processEvents();

    TagChannelItemModel *items = proDbInstance ? proDbInstance->tagChannelItemModel() : nullptr;
    if (!items)
        return;
    const QStandardItemModel *m = items->getChModel();
    for (int r = 0; r < m->rowCount(); ++r) {
        // Rows with id -1 are skipped. A disabled channel only records its name, and load_tag_list
        // drops that channel's tags by this name, so this must run first.
        if (cellNumber(m, r, ChIndex_ID) == -1)
            continue;
        if (cellNumber(m, r, ChIndex_Enabled) == 0) {
            m_disabledChannels.append(cellText(m, r, ChIndex_Name));
            continue;
        }
        pKanalDef_t ch;
        // Numeric cells go through cellNumber, so an empty or non-number cell becomes 0 before the
        // cast to the field's type.
        ch.Id = int(cellNumber(m, r, ChIndex_ID));
        ch.Name = cellText(m, r, ChIndex_Name);
        ch.MediaType = Media_Type(cellNumber(m, r, ChIndex_MediaType));
        ch.SocketType = Socket_Type(cellNumber(m, r, ChIndex_SocketType));
        ch.ProtokolType = Protocol_Type(cellNumber(m, r, ChIndex_ProtocolType));
        ch.ServerIP = cellText(m, r, ChIndex_ServerIp);
        ch.ServerPORT = quint32(cellNumber(m, r, ChIndex_ServerPort));
        ch.ListenPORT = quint32(cellNumber(m, r, ChIndex_ListenPort));
        ch.FilterIP = cellText(m, r, ChIndex_FilterIp);
        ch.Comport = quint32(cellNumber(m, r, ChIndex_ComPort));
        ch.Baudrate = quint32(cellNumber(m, r, ChIndex_BaudRate));
        ch.Databit = quint32(cellNumber(m, r, ChIndex_DataBit));
        ch.Stopbit = quint32(cellNumber(m, r, ChIndex_StopBit));
        ch.Paritybit = Parity(cellNumber(m, r, ChIndex_Parity));
        ch.ResponseTimeout = quint32(cellNumber(m, r, ChIndex_ResponseTmout));
        ch.ConnectionTimeout = quint32(cellNumber(m, r, ChIndex_ConnectionTmout));
        ch.FrameTimeout = quint32(cellNumber(m, r, ChIndex_FrameTmout));
        ch.GroupID = int(cellNumber(m, r, ChIndex_GroupID));
        ch.Station = cellText(m, r, ChIndex_Station);
        ch.Enabled = true;
        m_kanalList.append(ch);
    }
}

void CoreApp::load_tag_list()
{
    m_etiketList.clear();
    m_etiketIds.clear();
    TagChannelItemModel *items = proDbInstance ? proDbInstance->tagChannelItemModel() : nullptr;
    if (!items)
        return;
    const QStandardItemModel *m = items->getTagModel();
    for (int r = 0; r < m->rowCount(); ++r) {
        // A tag is skipped when its id is -1, when it is disabled, or when its channel was listed
        // as disabled by load_kanal_list.
        if (cellNumber(m, r, TgIndex_Id) == -1 || cellNumber(m, r, TgIndex_Enabled) == 0)
            continue;
        if (m_disabledChannels.contains(cellText(m, r, TgIndex_ChName)))
            continue;
        pEtiketDef_t t;
        t.Id = int(cellNumber(m, r, TgIndex_Id));
        t.Name = cellText(m, r, TgIndex_Name);
        t.PollFrequency = int(cellNumber(m, r, TgIndex_PollFreq));
        t.KanalName = cellText(m, r, TgIndex_ChName);
        t.DeviceAddress = cellText(m, r, TgIndex_DevAdr);
        t.VariableAddress = cellText(m, r, TgIndex_VarAdr);
        t.VariableSize = int(cellNumber(m, r, TgIndex_VarSize));
        t.VariableType = Variable_Type(cellNumber(m, r, TgIndex_VarTyp));
        t.Macro = cellText(m, r, TgIndex_Macro);
        t.Kanal_Id = int(cellNumber(m, r, TgIndex_ChID));
        t.IsLogging = quint8(cellNumber(m, r, TgIndex_IsLogging));
        t.PriLevel = quint8(cellNumber(m, r, TgIndex_PriLevel));
        t.TagType = qint8(cellNumber(m, r, TgIndex_TagType));
        t.SchedulerIndex = qint8(cellNumber(m, r, TgIndex_ScheduleIndex));
        t.LoggingFreq = cellReal(m, r, TgIndex_LoggingFreq);
        t.LoggingMethod = int(cellNumber(m, r, TgIndex_LoggingMethod));
        t.ReadRight1 = cellNumber(m, r, TgIndex_ReadRight1);
        t.ReadRight2 = cellNumber(m, r, TgIndex_ReadRight2);
        t.WriteRight1 = cellNumber(m, r, TgIndex_WriteRight1);
        t.WriteRight2 = cellNumber(m, r, TgIndex_WriteRight2);
        t.Keywords = cellText(m, r, TgIndex_Keywords);
        t.Enabled = true;
        t.Description = cellText(m, r, TgIndex_Description);
        t.UnitName = cellText(m, r, TgIndex_Unitname);
        t.Protocolobjecttype = qint8(cellNumber(m, r, TgIndex_Protocolobjecttype));
        qCDebug(lcCore).noquote() << cellText(m, r, TgIndex_Protocolobjecttype);
        m_etiketList.append(t);
        // m_etiketIds holds only the tags of this load, so checkEtiketExists answers for them
        // alone.
        m_etiketIds.insert(t.Id);
    }

    // Entries of tags no longer loaded stay: their rights still answer.
    QWriteLocker lock(&m_etiketHashLock);
    // Readers wait while the table is updated, so they see it either before or after the whole
    // update.
    for (const pEtiketDef_t &t : qAsConst(m_etiketList))
        m_etiketHashList.insert(t.Id, t);
}

void CoreApp::load_user_list()
{
    QList<UserData_t *> users;
    // The user list is read on the database object's thread; without a project database the list
    // becomes empty.
    if (proDbInstance)
        users = onDatabaseThread(proDbInstance, [db = proDbInstance] { return db->userList(); });
    // The old user objects are deleted only once the new list is in hand.
    qDeleteAll(m_userList);
    m_userList = users;
}

void CoreApp::load_alarm_list()
{
    m_alarmList.clear();
    TagChannelItemModel *items = proDbInstance ? proDbInstance->tagChannelItemModel() : nullptr;
    if (!items)
        return;
    // alarms are the child rows of their class rows
    const QStandardItemModel *m = items->getAlarmModel();
    // Each top-level row is an alarm class; its children are read with the class index as parent.
    for (int c = 0; c < m->rowCount(); ++c) {
        const QModelIndex cls = m->index(c, 0);
        for (int r = 0; r < m->rowCount(cls); ++r) {
            pAlarmItem_t a;
            // Disabled alarms are loaded as well; their enabled flag is copied as it stands.
            a.Id = int(cellNumber(m, r, AlarmIndex_ID, cls));
            a.alarm_name = cellText(m, r, AlarmIndex_Name, cls);
            a.alarm_desc = cellText(m, r, AlarmIndex_Descr, cls);
            a.alarm_class = cellText(m, r, AlarmIndex_Class, cls);
            a.enabled = qint8(cellNumber(m, r, AlarmIndex_Enabled, cls));
            a.ackrequired = qint8(cellNumber(m, r, AlarmIndex_AckReq, cls));
            a.islogging = qint8(cellNumber(m, r, AlarmIndex_IsLogging, cls));
            a.tagID = qint32(cellNumber(m, r, AlarmIndex_TagID, cls));
            a.alarm_type = qint8(cellNumber(m, r, AlarmIndex_Type, cls));
            a.alarm_level = qint8(cellNumber(m, r, AlarmIndex_Level, cls));
            a.comp_type = qint8(cellNumber(m, r, AlarmIndex_CompType, cls));
            a.limitVal = cellReal(m, r, AlarmIndex_LimitVal, cls);
            a.checkVal1 = cellReal(m, r, AlarmIndex_CheckVal1, cls);
            a.checkVal2 = cellReal(m, r, AlarmIndex_CheckVal2, cls);
            a.readRight1 = cellNumber(m, r, AlarmIndex_ReadRight1, cls);
            a.readRight2 = cellNumber(m, r, AlarmIndex_ReadRight2, cls);
            m_alarmList.append(a);
        }
    }
}

pKanalDef_t CoreApp::getKanalWithID(int id) const
{
    // Linear search; an unknown id gives a default-constructed pKanalDef_t.
    for (const pKanalDef_t &ch : m_kanalList) {
        if (ch.Id == id)
            return ch;
    }
    return pKanalDef_t();
}

bool CoreApp::checkEtiketExists(int id) const
{
    return m_etiketIds.contains(id);
}

QHash<int, pEtiketDef_t> CoreApp::etiketHashList()
{
    QReadLocker lock(&m_etiketHashLock);
    // The caller gets its own copy of the table, taken under the read lock; later loads do not
    // change it.
    return m_etiketHashList;
}

// Reads one field of the tag's entry through a pointer to member under the read lock; an id that
// was never loaded gives T(), which is 0 for the rights, the priority and the logging frequency.
template <typename T>
T CoreApp::hashedField(int id, T pEtiketDef_t::*field)
{
    QReadLocker lock(&m_etiketHashLock);
    const auto it = m_etiketHashList.constFind(id);
    return it == m_etiketHashList.constEnd() ? T() : (*it).*field;
}

qint64 CoreApp::getTagReadAccess1(int id)
{
    return hashedField(id, &pEtiketDef_t::ReadRight1);
}

qint64 CoreApp::getTagReadAccess2(int id)
{
    return hashedField(id, &pEtiketDef_t::ReadRight2);
}

qint64 CoreApp::getTagWriteAccess1(int id)
{
    return hashedField(id, &pEtiketDef_t::WriteRight1);
}

qint64 CoreApp::getTagWriteAccess2(int id)
{
    return hashedField(id, &pEtiketDef_t::WriteRight2);
}

void CoreApp::getTagReadAccess(int id, qint64 *read1, qint64 *read2)
{
    // Both rights are read under one lock, so they come from the same entry even while
    // load_tag_list runs; an unknown id gives 0 and 0.
    QReadLocker lock(&m_etiketHashLock);
    const auto it = m_etiketHashList.constFind(id);
    const bool known = it != m_etiketHashList.constEnd();
    *read1 = known ? it->ReadRight1 : 0;
    *read2 = known ? it->ReadRight2 : 0;
}

double CoreApp::getTagLoggingFreq(int id)
{
    return hashedField(id, &pEtiketDef_t::LoggingFreq);
}

quint8 CoreApp::getTagPrevilige(int id)
{
    return hashedField(id, &pEtiketDef_t::PriLevel);
}

// ---------------------------------------------------------------------------
// Driver ini files and Modbus groups

QString CoreApp::kanalIniPath(const QString &channelName) const
{
    // A name that is empty, "." or "..", or that holds a slash, a backslash or a NUL character
    // gives an empty path. Any other name gives <tmp folder><name>.ini, so "Line1" becomes
    // .../tmp/Line1.ini and "../x" gives empty.
    if (channelName.isEmpty() || channelName == QLatin1String(".") || channelName == QLatin1String("..")
        || channelName.contains(QLatin1Char('/')) || channelName.contains(QLatin1Char('\\'))
        || channelName.contains(QChar(0)))
        return QString();
    return m_params.m_tmpFolder + channelName + QLatin1String(".ini");
}

QString CoreApp::startableIniPath(const QString &channelName) const
{
    // Returns the same path as kanalIniPath, but prints a console line when it is empty; the
    // callers then start no driver with it.
    const QString path = kanalIniPath(channelName);
    if (path.isEmpty())
        print_debug_message(tr("Channel name \"%1\" cannot name a file; its driver is not started").arg(channelName),
                            DBG_ERROR);
    return path;
}

bool CoreApp::generate_kanal_poller_file(const QString &channelName)
{
    qCDebug(lcCore).noquote() << channelName;
    const pKanalDef_t *found = nullptr;
    // Channels are matched by name ignoring case, and the first match wins; a name without a
    // channel gives false and writes no file.
    for (const pKanalDef_t &ch : qAsConst(m_kanalList)) {
        if (ch.Name.compare(channelName, Qt::CaseInsensitive) == 0) {
            found = &ch;
            break;
        }
    }
    if (!found)
        return false;
    const pKanalDef_t &ch = *found;
    const QString path = startableIniPath(ch.Name);
    if (path.isEmpty())
        return false;
    // The tmp folder is created when it is missing, so QSettings can write the file.
    QDir().mkpath(m_params.m_tmpFolder);

    using namespace DriverIni;
    QSettings s(path, QSettings::IniFormat);
    s.beginGroup(QLatin1String(GroupKanal));
    s.setValue(QLatin1String(Name), ch.Name);
    s.setValue(QLatin1String(Baudrate), ch.Baudrate);
    s.setValue(QLatin1String(Comport), ch.Comport);
    s.setValue(QLatin1String(ConnectionTimeout), ch.ConnectionTimeout);
    s.setValue(QLatin1String(Databit), ch.Databit);
    s.setValue(QLatin1String(FilterIP), ch.FilterIP);
    s.setValue(QLatin1String(FrameTimeout), ch.FrameTimeout);
    s.setValue(QLatin1String(ListenPORT), ch.ListenPORT);
    s.setValue(QLatin1String(MediaType), int(ch.MediaType));
    s.setValue(QLatin1String(Paritybit), int(ch.Paritybit));
    s.setValue(QLatin1String(ResponseTimeout), ch.ResponseTimeout);
    s.setValue(QLatin1String(ServerIP), ch.ServerIP);
    s.setValue(QLatin1String(ServerPORT), ch.ServerPORT);
    s.setValue(QLatin1String(SocketType), int(ch.SocketType));
    s.setValue(QLatin1String(Stopbit), qint32(ch.Stopbit));
    s.setValue(QLatin1String(ProtokolType), int(ch.ProtokolType));
    s.endGroup();

    // The protocol decides, for each tag, which address and type go into the file and whether its
    // Macro text is written under the macro key or under the SQL key.
    const bool iec = ch.ProtokolType == E_PROTOCOLTYPE_IEC101 || ch.ProtokolType == E_PROTOCOLTYPE_IEC104;
    const bool macro = ch.ProtokolType == E_PROTOCOLTYPE_MACRO || ch.ProtokolType == E_PROTOCOLTYPE_SNMP_MANAGER;
    const bool sql = ch.ProtokolType == E_PROTOCOLTYPE_DATABASE;
    s.beginGroup(QLatin1String(GroupPollItem));
    s.remove(QString()); // no numbered group of an older file survives
    int counter = 0;
    for (const pEtiketDef_t &t : qAsConst(m_etiketList)) {
        if (t.KanalName != ch.Name)
            continue;
        // Tag groups are numbered 1, 2, 3 in m_etiketList order. Only tags whose channel name
        // matches exactly, with case, get one, unlike the case-blind channel lookup above.
        s.beginGroup(QString::number(++counter));
        s.setValue(QLatin1String(EtiketId), t.Id);
        s.setValue(QLatin1String(PollFrequency), t.PollFrequency);
        s.setValue(QLatin1String(DeviceAddress), t.DeviceAddress);
        // IEC channels address by information object and type identification
        s.setValue(QLatin1String(VariableAddress), iec ? t.DeviceAddress : t.VariableAddress);
        s.setValue(QLatin1String(VariableSize), t.VariableSize);
        // On IEC channels the protocol object type stands in for the variable type.
        s.setValue(QLatin1String(VariableType), iec ? int(t.Protocolobjecttype) : int(t.VariableType));
        s.setValue(QLatin1String(KanalName), t.KanalName);
        s.setValue(QLatin1String(TagType), int(t.TagType));
        if (macro)
            s.setValue(QLatin1String(EtiketMacro), t.Macro);
        else if (sql)
            s.setValue(QLatin1String(EtiketSql), t.Macro);
        qCDebug(lcCore) << t.Protocolobjecttype;
        s.endGroup();
    }
    s.endGroup();
    // sync writes the file now, so status() reports a failed write before any driver is started
    // with it.
    s.sync();
    if (s.status() != QSettings::NoError) {
        print_debug_message(tr("Cannot write the driver file %1; its driver is not started").arg(path), DBG_ERROR);
        return false;
    }
    return true;
}

void CoreApp::kanalgrup_append(const pKanalDef_t &channel, int index)
{
    // Channels with the same GroupID share one entry, and their list index and ini path are
    // appended in call order, so KanalIndexList and arguments stay parallel. A channel whose name
    // cannot name a file joins no group.
    const QString path = startableIniPath(channel.Name);
    if (path.isEmpty())
        return;
    for (pModbusGurupList_t &group : m_modbusGrupList) {
        if (group.GrupId == channel.GroupID) {
            group.KanalIndexList.append(index);
            group.arguments.append(path);
            return;
        }
    }
    pModbusGurupList_t group;
    group.GrupId = channel.GroupID;
    group.KanalIndexList.append(index);
    group.arguments.append(path);
    m_modbusGrupList.append(group);
}

// ---------------------------------------------------------------------------
// Values

void CoreApp::get_etiket_value(QVariant *out, unsigned type, const uchar *value)
{
    if (!out || !value)
        return;
    // Only the low byte of type is the variable type code; for example 0x0103 gives code 3.
    const int code = int(type & 0xFFu);
    if (code == E_VARIABLETYPE_BOOLEAN) {
        *out = int(value[0]); // the byte itself, not reduced to 0 or 1
        return;
    }
    // Other codes are decoded by TagValueCodec; an invalid result leaves *out as it was.
    const QVariant v = TagValueCodec::readValue(code, reinterpret_cast<const char *>(value));
    if (v.isValid())
        *out = v;
}

// ---------------------------------------------------------------------------
// Heartbeat and clean-up clock

QString CoreApp::heartbeatFolder()
{
    return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) + QLatin1String("/Halvoren");
}

void CoreApp::writeWathchdogData()
{
    const QString folder = heartbeatFolder();
    QDir().mkpath(folder);
    // The file is named after the server uid and emptied on each write; a failed open is silent.
    QFile f(folder + QLatin1Char('/') + QString::number(m_serverUid));
    if (f.open(QIODevice::WriteOnly | QIODevice::Truncate))
        f.close();
}

void CoreApp::clearLogs(QTime alarmTime)
{
    print_debug_message(tr("Now it is time to clean old logs: %1").arg(alarmTime.toString()), DBG_INFO);
    // One clear request goes out per enabled log kind, all with the same age setting. They are
    // queued to the logger's thread, so "finished" is printed once they are sent, not once the
    // rows are gone.
    if (m_params.m_autoCleanerEnabled) {
        if (m_params.m_cleanerAlarmLogs)
            emit clearDbLogs(LOG_ALARM, m_params.m_autoCleanOlderThan);
        if (m_params.m_cleanerEventLogs)
            emit clearDbLogs(LOG_EVENT, m_params.m_autoCleanOlderThan);
        if (m_params.m_cleanerTagLogs)
            emit clearDbLogs(LOG_TAG, m_params.m_autoCleanOlderThan);
    }
    print_debug_message(tr("Cleaning old logs finished..."), DBG_INFO);
}

// ---------------------------------------------------------------------------
// Files for stations

void CoreApp::readProdatFile()
{
    // The old archive is dropped first, so a missing file leaves no archive at all.
    m_prodatZip.reset();
    const QString path = QDir::toNativeSeparators(m_params.m_projectFolder + QLatin1Char('/') + QLatin1String("project.zip"));
    if (!QFile::exists(path))
        print_debug_message(tr("Cannot find project file. Clients cannot connect without a project file"), DBG_ERROR);
    QFile f(path);
    // An existing file that cannot be opened also leaves no archive, and prints no message.
    if (f.open(QIODevice::ReadOnly)) {
        m_prodatZip = std::make_unique<QByteArray>(f.readAll());
        print_debug_message(tr("Project file ready for clients connections"), DBG_OK);
    }
}

QByteArray CoreApp::getFileData(const QString &name, bool relative) const
{
    QString path = relative ? m_params.m_rootFolder + QLatin1Char('/') + name : name;
    path = QDir::toNativeSeparators(path);
    const QFileInfo info(path);
    if (!info.exists() || !info.isFile()) {
        print_debug_message(tr("Cannot find requested file %1").arg(path), DBG_ERROR);
        return QByteArray();
    }
    if (relative) {
        // A station names the file: it must lie inside the project folder,
        // links resolved, or it is refused.
        const QString root = QFileInfo(m_params.m_rootFolder).canonicalFilePath();
        const QString target = info.canonicalFilePath();
        // Example: with root /p, "sub/a.png" resolving to /p/sub/a.png passes, while "../x"
        // resolves outside /p and is refused; an absolute name is refused even when it lies
        // inside. The added '/' keeps /p2/a from matching root /p.
        if (QDir::isAbsolutePath(name) || root.isEmpty() || target.isEmpty()
            || !target.startsWith(root + QLatin1Char('/'))) {
            print_debug_message(tr("Refused requested file %1: outside the project folder").arg(path), DBG_ERROR);
            return QByteArray();
        }
    }
    QFile f(path);
    // An unreadable file gives an empty array, like a missing one, so callers cannot tell an empty
    // file from a failure.
    if (!f.open(QIODevice::ReadOnly))
        return QByteArray();
    qDebug().noquote() << tr("Read requested file %1").arg(path);
    return f.readAll();
}

// ---------------------------------------------------------------------------
// Worker threads

QThread *CoreApp::newWorkerThread(const QString &name)
{
    // The thread starts at once and goes on m_workerThreads, where stopWorkers ends and deletes
    // it; a caller that gives the thread up must remove it itself, as createDbWorker does.
    auto *thread = new QThread;
    thread->setObjectName(name);
    thread->start(QThread::InheritPriority);
    m_workerThreads.append(thread);
    return thread;
}

namespace {

// Ends a worker thread after everything already sent to it: its gathered tag
// rows are written, its database object is deleted in that thread (where its
// connections were opened), then the thread's loop ends.
void finishWorkerThread(QThread *thread, ProjectDatabase *db)
{
    auto *context = new QObject;
    // The context object is moved into the thread first, so the queued lambda runs there; db is
    // null for a thread without a database, and then only the loop ends.
    context->moveToThread(thread);
    QMetaObject::invokeMethod(
        context,
        [context, db] {
            if (db) {
                db->flushTagLogs();
                db->deleteLater();
            }
            context->deleteLater();
            QThread::currentThread()->quit();
        },
        Qt::QueuedConnection);
}

} // namespace

bool CoreApp::drainLogger(int boundMs)
{
    ProjectDatabase *logger = loggerInstance;
    // No logger counts as drained.
    if (!logger)
        return true;
    // On the logger's own thread it flushes inline, since waiting there for a queued call would
    // never end.
    if (logger->thread() == QThread::currentThread()) {
        logger->flushTagLogs();
        return true;
    }
    // Behind every row already sent; the semaphore outlives a late answer.
    auto written = std::make_shared<QSemaphore>();
    QMetaObject::invokeMethod(
        logger,
        [logger, written] {
            logger->flushTagLogs();
            written->release();
        },
        Qt::QueuedConnection);
    // After boundMs it gives up; the flush may still run later and then releases a semaphore that
    // no one waits on.
    if (written->tryAcquire(1, boundMs))
        return true;
    print_debug_message(tr("Log writer still busy after %1 ms: the last rows may not be written").arg(boundMs),
                        DBG_ERROR);
    return false;
}

bool CoreApp::stopWorkers(int boundMs)
{
    // Each thread works off what it was sent before it ends, within one bound
    // for all; a worker stuck in a database call is left running, never
    // deleted under it. The alarm thread goes first: its last rows go to the
    // logger.
    QDeadlineTimer deadline(boundMs);
    // The producers reach the logger directly from this thread: cut them off
    // before it can go (a stranded logger is deleted later, in its thread).
    if (ProjectDatabase *logger = loggerInstance) {
        // The window's connections to the logger are removed only when the window is a QObject.
        if (auto *win = dynamic_cast<QObject *>(m_win))
            disconnect(win, nullptr, logger, nullptr);
        if (mComm)
            disconnect(mComm, nullptr, logger, nullptr);
    }
    // taken before any worker can go
    QHash<QThread *, ProjectDatabase *> workerOf;
    // Each worker database is keyed by the thread it was moved to; threads without one, such as
    // the alarm thread, go into plain and are ended first, with no flush.
    for (ProjectDatabase *db : qAsConst(m_workerDbs))
        workerOf.insert(db->thread(), db);
    QList<QThread *> plain;
    QList<QThread *> database;
    for (QThread *thread : qAsConst(m_workerThreads))
        (workerOf.contains(thread) ? database : plain).append(thread);
    bool all = true;
    auto end = [&](const QList<QThread *> &threads) {
        // Every thread of the group is told to finish before any is waited on, so they wind down
        // side by side under the shared deadline.
        for (QThread *thread : threads)
            finishWorkerThread(thread, workerOf.value(thread));
        for (QThread *thread : threads) {
            // A thread that ended is deleted; one that did not is kept in m_strandedThreads, and
            // the destructor deletes it only once it has finished.
            if (thread->wait(deadline)) {
                delete thread;
                continue;
            }
            all = false;
            m_strandedThreads.append(thread);
            print_debug_message(tr("Worker thread \"%1\" did not end within %2 ms: its last rows may not be written")
                                    .arg(thread->objectName())
                                    .arg(boundMs),
                                DBG_ERROR);
        }
    };
    // The alarm handler outlives its thread: it comes home before the thread
    // ends (behind what was sent to it), so a Restart can move it again.
    AlarmHandler *handler = AlarmHandler::instance();
    QThread *home = QThread::currentThread();
    // This happens only when the handler sits in a thread about to end. The call is queued, so in
    // that thread it runs after what was already sent to the handler and before the finish call
    // that end(plain) queues next.
    if (plain.contains(handler->thread()))
        QMetaObject::invokeMethod(
            handler, [handler, home] { handler->moveToThread(home); }, Qt::QueuedConnection);
    // the reporter reads the log database: it ends with the other readers
    if (mComm && !mComm->stopReporterThread(deadline))
        all = false;
    end(plain);
    end(database);
    // All bookkeeping is reset even when threads were stranded; a null proDbInstance is what lets
    // the next initDBServer build the workers anew.
    m_workerDbs.clear();
    m_workerThreads.clear();
    m_lostWorkers.clear();
    m_droppedWhileAway = 0;
    proDbInstance = nullptr;
    loggerInstance = nullptr;
    return all;
}

ProjectDatabase *CoreApp::prepareDbConnection(bool announce, bool pooled, QThread *home)
{
    // After an earlier attempt has missed the database, the announcement is not printed again.
    if (announce && !m_databaseMissed)
        print_debug_message(tr("Preparing project database connection. Please wait..."), DBG_OK);
    QCoreApplication::processEvents();

    // Each attempt is a fresh object, moved into the worker's thread and
    // connected there: a connection belongs to the thread that opened it.
    auto attempt = [this, pooled, home](const LoginData &login) -> ProjectDatabase * {
        auto *db = new ProjectDatabase(m_params.DBType, m_params.DBName);
        if (!db->dbIsValid()) {
            // Exit code 0: the watchdog then does not restart a server that
            // cannot work on this machine.
            qCritical().noquote() << QStringLiteral("No usable database driver for type %1; the server ends")
                                         .arg(int(m_params.DBType));
            if (m_win)
                m_win->showMessage(ERROR_DRIVER);
            std::exit(0);
        }
        db->setLoginInfo(login);
        // The object is moved before it connects, so connectDataBase runs through onDatabaseThread
        // in home and opens the connection there; the caller blocks until it has.
        db->moveToThread(home);
        if (onDatabaseThread(db, [db, pooled] { return db->connectDataBase(pooled); }))
            return db;
        db->deleteLater(); // in its thread, where its connection was registered
        return nullptr;
    };

    AppData *settings = AppSettings::data();
    settings->loginData.dbType = m_params.DBType;
    // A copy of the stored login, with this project's database name; the stored settings change
    // only after a login is entered in the dialog.
    LoginData login = settings->loginData;
    login.dbName = m_params.DBName;
    ProjectDatabase *db = attempt(login);
    // While waiting for the database, a failure returns null at once with no dialog and records
    // the miss.
    if (!db && m_waitForDatabase) {
        m_databaseMissed = true;
        return nullptr;
    }
    if (!db) {
        LoginData entered = login;
        // Without a window, or when the dialog is cancelled, the connection fails, with the error
        // shown where there is a window.
        if (!m_win || !m_win->askDatabaseLogin(&entered)) {
            if (m_win)
                m_win->showMessage(ERROR_DBCONNECT);
            return nullptr;
        }
        // Only the server address, port, user and password come from the dialog, and the database
        // name stays the project's. They are saved before the retry, so they are kept even when it
        // fails.
        login.serverAdr = entered.serverAdr;
        login.serverPort = entered.serverPort;
        login.dbUserName = entered.dbUserName;
        login.dbPassword = entered.dbPassword;
        login.dbName = m_params.DBName;
        settings->loginData = login;
        AppSettings::writeSettings();
        db = attempt(login);
        if (!db) {
            if (m_win)
                m_win->showMessage(ERROR_DBCONNECT);
            return nullptr;
        }
    }
    if (announce) {
        // Of the workers made here only the project-database one announces, so the item model the
        // list loaders read is loaded on its connection.
        onDatabaseThread(db, [db] {
            db->initTagChannelItemModel();
            return true;
        });
        print_debug_message(tr("Connected to project database"), DBG_OK);
    }
    return db;
}

ProjectDatabase *CoreApp::createDbWorker(const QString &name, bool announce, bool pooled)
{
    QThread *thread = newWorkerThread(name);
    ProjectDatabase *db = prepareDbConnection(announce, pooled, thread);
    if (!db) {
        // On failure the new thread is stopped, joined, taken off m_workerThreads and deleted, so
        // stopWorkers never sees it.
        thread->quit();
        thread->wait();
        m_workerThreads.removeOne(thread);
        delete thread;
        return nullptr;
    }
    m_workerDbs.append(db);
    // Each worker's row buffer gets the bound the settings hold when the worker is made.
    db->setMaxBufferedRows(AppSettings::data()->maxBufferedLogRows);
    watchDatabase(db, name);
    return db;
}

void CoreApp::watchDatabase(ProjectDatabase *db, const QString &worker)
{
    // queued: the worker's thread says it, this thread prints it
    connect(db, &ProjectDatabase::databaseLost, this, [this, worker] { databaseLost(worker); });
    connect(db, &ProjectDatabase::databaseBack, this,
            [this, worker](qint64 dropped) { databaseBack(worker, dropped); });
    connect(db, &ProjectDatabase::waitingRowsDropped, this,
            [this, worker](int bound) { waitingRowsDropped(worker, bound); });
    connect(db, &ProjectDatabase::waitingRowsCaughtUp, this, [this, worker](qint64 dropped) {
        print_debug_message(tr("%1 rows were dropped while the database was slow (%2)").arg(dropped).arg(worker),
                            DBG_ERROR);
    });
}

void CoreApp::databaseLost(const QString &worker)
{
    // Only the first worker lost prints; further losses are just recorded until all are back.
    const bool first = m_lostWorkers.isEmpty();
    m_lostWorkers.insert(worker);
    if (first)
        print_debug_message(tr("Database connection lost (%1): reconnecting; rows wait for it").arg(worker),
                            DBG_ERROR);
}

void CoreApp::databaseBack(const QString &worker, qint64 droppedRows)
{
    // Dropped rows are added up across workers, and "back" with its total is printed only when the
    // last lost worker returns. If the logger comes back with 40 dropped and then aggregation with
    // 0, the line says 40 at the second. A worker that was not marked lost adds its count but
    // prints nothing.
    m_droppedWhileAway += droppedRows;
    if (!m_lostWorkers.remove(worker) || !m_lostWorkers.isEmpty())
        return;
    print_debug_message(tr("Database connection is back"), DBG_OK);
    if (m_droppedWhileAway > 0)
        print_debug_message(tr("%1 rows were dropped while the database was away").arg(m_droppedWhileAway),
                            DBG_ERROR);
    m_droppedWhileAway = 0;
}

void CoreApp::waitingRowsDropped(const QString &worker, int bound)
{
    print_debug_message(
        tr("Database away or slow: %1 rows wait (%2), the oldest are dropped from now on").arg(bound).arg(worker),
        DBG_ERROR);
}

void CoreApp::wireWindow(const char *signal, QObject *receiver, const char *slot, Qt::ConnectionType type)
{
    auto *win = dynamic_cast<QObject *>(m_win);
    if (!win)
        return;
    // SIGNAL() puts a code character before the signature, which signal + 1 skips before the
    // lookup.
    const QByteArray normalized = QMetaObject::normalizedSignature(signal + 1);
    if (win->metaObject()->indexOfSignal(normalized.constData()) < 0)
        return; // a window without this signal (a headless server)
    // The connection is made by name, so a missing slot shows up only at run time, as a failed
    // connect.
    connect(win, signal, receiver, slot, type);
}

bool CoreApp::createProjectdbThread()
{
    // Registered before the worker exists, so that queued signals can carry these types between
    // threads.
    qRegisterMetaType<QVector<int>>("QVector<int>");
    qRegisterMetaType<UserData_t>("UserData_t");
    proDbInstance = createDbWorker(QStringLiteral("project database"), true, false);
    if (!proDbInstance)
        return false;
    if (mComm) {
        // station logins are checked in the worker's thread
        connect(mComm, &Comm::authRequest, proDbInstance, &ProjectDatabase::authenticateUser);
        connect(proDbInstance, &ProjectDatabase::authUserResponse, mComm, &Comm::onAuthRequestResponse);
        connect(proDbInstance, &ProjectDatabase::authUserUnchecked, mComm, &Comm::onAuthRequestUnchecked);
    }
    return true;
}

bool CoreApp::createLoggerThread()
{
    qRegisterMetaType<TagLog>("TagLog");
    qRegisterMetaType<EventLog>("EventLog");
    qRegisterMetaType<AlarmLog>("AlarmLog");
    qRegisterMetaType<LogType>("LogType");
    loggerInstance = createDbWorker(QStringLiteral("logger"), false, true);
    if (!loggerInstance)
        return false;
    ProjectDatabase *logger = loggerInstance;
    wireWindow(SIGNAL(shutdownDB()), logger, SLOT(disconnectDataBase()));
    // Without history only the shutdown signal reaches the logger; tag rows, event rows and log
    // clean-up are left unwired.
    if (!keepsHistory())
        return true;
    // The 3 s pass sends a row per logged tag: gathered into multi-row inserts.
    // Direct: the rows go into the logger's bounded buffer in this thread, so
    // a slow database cannot pile them up in the logger's event queue.
    wireWindow(SIGNAL(logTagData(TagLog)), logger, SLOT(bufferTagLog(TagLog)), Qt::DirectConnection);
    qRegisterMetaType<QVector<TagLog>>("QVector<TagLog>");
    wireWindow(SIGNAL(logTagRows(QVector<TagLog>)), logger, SLOT(bufferTagLogs(QVector<TagLog>)),
               Qt::DirectConnection);
    if (mComm) {
        connect(mComm, &Comm::logTagData, logger, &ProjectDatabase::bufferTagLog, Qt::DirectConnection);
        // Comm's tag rows also go straight into the buffer, while its event rows are queued to the
        // logger's thread.
        connect(mComm, &Comm::logEventData, logger, &ProjectDatabase::logEventData);
    }
    connect(this, &CoreApp::clearDbLogs, logger, &ProjectDatabase::clearLogs);
    return true;
}

bool CoreApp::createAgrThread()
{
    ProjectDatabase *db = createDbWorker(QStringLiteral("aggregation"), false, false);
    // The worker is made even without history; only its update signal stays unwired.
    if (db && keepsHistory())
        wireWindow(SIGNAL(updateAgrData(qint64)), db, SLOT(updateAgrTables(qint64)));
    return db != nullptr;
}

bool CoreApp::createVacuumThread()
{
    ProjectDatabase *db = createDbWorker(QStringLiteral("vacuum"), false, false);
    if (db)
        wireWindow(SIGNAL(execVacuum()), db, SLOT(vacuumDatabase()));
    return db != nullptr;
}

bool CoreApp::createLCTThread()
{
    ProjectDatabase *db = createDbWorker(QStringLiteral("last change"), false, false);
    if (db && keepsHistory()) {
        wireWindow(SIGNAL(upsertLctData(TagLog)), db, SLOT(upsertLctData(TagLog)));
        wireWindow(SIGNAL(upsertLctRows(QVector<TagLog>)), db, SLOT(upsertLctRows(QVector<TagLog>)));
        wireWindow(SIGNAL(initInsertLctData(TagLog)), db, SLOT(initInsertLctData(TagLog)));
    }
    return db != nullptr;
}

bool CoreApp::createAlarmThread()
{
    qRegisterMetaType<pEtiketItem_t>("pEtiketItem_t");
    qRegisterMetaType<QVector<pEtiketItem_t>>("QVector<pEtiketItem_t>");
    // Needs the project-database and logger workers, which initDBServer creates before this.
    if (!proDbInstance || !loggerInstance)
        return false;
    // Start-up calls into the project-database worker, before any request
    // can reach it.
    ProjectDatabase *pdb = proDbInstance;
    TagChannelItemModel *model = pdb->tagChannelItemModel();
    const bool history = keepsHistory();
    // The alarms still active in the log database are read on the project worker's thread and
    // handed to the handler.
    const QList<AlarmLog> active =
        history ? onDatabaseThread(pdb, [pdb] { return pdb->activeAlarms(); }) : QList<AlarmLog>();

    AlarmHandler *handler = AlarmHandler::instance();
    // init runs while the handler still lives in this thread; it moves to its worker only after
    // its log signals are connected.
    handler->init(mComm, model, active);
    if (history) {
        connect(handler, &AlarmHandler::newLog, loggerInstance, &ProjectDatabase::logAlarmData);
        connect(handler, &AlarmHandler::updateAALog, loggerInstance, &ProjectDatabase::upsertAlogData);
        connect(handler, &AlarmHandler::removeAALog, loggerInstance, &ProjectDatabase::removeAlogData);
    }
    QThread *thread = newWorkerThread(QStringLiteral("alarm"));
    handler->moveToThread(thread);
    wireWindow(SIGNAL(checkForAlarms(QVector<pEtiketItem_t>)), handler, SLOT(checkForAlarms(QVector<pEtiketItem_t>)));
    return true;
}

bool CoreApp::initDBServer()
{
    // A second call while the workers stand does nothing; stopWorkers clears proDbInstance, and
    // the next call then builds them again.
    if (proDbInstance)
        return true; // the workers stand
    registerRecordMetaTypes();
    if (!keepsHistory())
        print_debug_message(ReportEngine::historyNeedsPostgres(), DBG_INFO);
    // The chain stops at the first failure; the workers already made keep running until
    // stopWorkers ends them.
    if (!createProjectdbThread() || !createLoggerThread() || !createAgrThread() || !createVacuumThread()
        || !createLCTThread() || !createAlarmThread())
        return false;
    // The reporter comes last, after the database workers.
    if (mComm)
        mComm->createReporterThread();
    return true;
}

} // namespace plantserver
