/*
 * Builds a small PostgreSQL-backed project and runs the real server program on it for station
 * tests. createProject runs once: it fills the database from the tag, alarm and user tables, picks
 * free ports and writes the server settings. writeProjectFiles writes the tag file, the page
 * files, the project ini and the archive whenever m_filesDirty is set. launch starts the server
 * and waits for its running line on the merged console. start and prepare run these steps in that
 * order, and stop, pause and resume drive the server with signals.
 */
#include "stationfixture.h"

#include "appsettings.h"
#include "projectdata.h"
#include "scafileprocessor.h"
#include "serversegmentsstandin.h"
#include "tgchfileprocessor.h"

#include <QCryptographicHash>
#include <QDataStream>
#include <QDeadlineTimer>
#include <QDir>
#include <QSettings>

#include <csignal>

namespace testsupport {

namespace {

// One row feeds both the SQL insert in fillDatabase and the tag record in writeProjectFiles, so
// the database and the tag file agree; readRight1 is nonzero only for the Secret tag.
struct TagRow
{
    int id;
    const char *name;
    int type;
    int size;
    const char *macro;
    qint64 readRight1;
};

// The macro channel's tags; macros follow the driver's own language.
const TagRow tagRows[] = {
    {StationFixture::CounterTag, "Counter", E_VARIABLETYPE_U32, 4, "[o0 = o0 + 1][E]", 0},
    {StationFixture::FlagTag, "Flag", E_VARIABLETYPE_BOOLEAN, 2, "[v1 = v1 + 1][v2 = v1 % 8][o0 = v2 < 4][E]", 0},
    {StationFixture::SineTag, "Sine", E_VARIABLETYPE_FLT, 4,
     "[NI, v3, 3][v1 = 1 + 0][v3 = 1 + 0][v4 = v2 * 0.05][v1 = v1 - v4][v4 = v1 * 0.05][v2 = v2 + v4][o0 = v2 * 50][E]",
     0},
    {StationFixture::SetpointTag, "Setpoint", E_VARIABLETYPE_FLT, 4, "", 0},
    {StationFixture::SecretTag, "Secret", E_VARIABLETYPE_U32, 4, "[o0 = o0 + 1][E]", 2},
    {StationFixture::ScheduleTag, "Schedule", E_VARIABLETYPE_U32, 4, "", 0},
    {StationFixture::Schedule2Tag, "Schedule2", E_VARIABLETYPE_U32, 4, "", 0},
};

// Read by both fillDatabase and writeProjectFiles; subscribers is pasted into the SQL text as it
// stands and is not used for the alarm file.
struct AlarmRow
{
    int id;
    const char *name;
    int tag;
    int comp; // 0 =, 1 >, 2 <
    double limit;
    const char *subscribers;
};

const AlarmRow alarmRows[] = {
    {StationFixture::CounterAlarm, "Counter running", StationFixture::CounterTag, 1, 0, "{1,2}"},
    {StationFixture::FlagAlarm, "Flag on", StationFixture::FlagTag, 0, 1, "{1}"},
    {StationFixture::SineAlarm, "Sine high", StationFixture::SineTag, 1, 1000, "{}"},
};

const char *const ChannelName = "Macros";
const int MacroCycleMs = 500;

// Makes an SQL string literal by doubling each single quote, so it's becomes 'it''s'.
QString sqlText(const QString &text)
{
    return QLatin1Char('\'') + QString(text).replace(QLatin1Char('\''), QStringLiteral("''")) + QLatin1Char('\'');
}

// Item records a test added to a page file.
template <typename T>
void freeRecords(QList<T *> &list)
{
    // Each record owns its rootData, which is deleted before the record itself; the list is then
    // cleared so it keeps no dangling pointers.
    for (T *record : qAsConst(list)) {
        delete record->rootData;
        delete record;
    }
    list.clear();
}

void freeItemRecords(ScaFileData &page)
{
    freeRecords(page.objects);
    freeRecords(page.textItems);
    freeRecords(page.scheduleItems);
    freeRecords(page.rtchartItems);
    freeRecords(page.dbqTextItems);
    freeRecords(page.tableItems);
}

// One page descriptor as the station reads it from the project ini.
QByteArray pageDescriptor(const StationFixture::Page &p)
{
    QByteArray out;
    QDataStream s(&out, QIODevice::WriteOnly);
    s.setVersion(16);
    // id and type are narrowed to qint32 and the rights stay qint64, so these casts fix the
    // descriptor's byte layout.
    s << p.name << p.relativePath << qint32(p.id) << p.icon << qint32(p.type) << p.rights << p.rights2;
    return out;
}

} // namespace

StationFixture::StationFixture()
{
    // Set before anything reads settings; the server, started later with systemEnvironment(),
    // inherits the same home and config folders.
    qputenv("HOME", QFile::encodeName(m_home.path()));
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(m_home.path() + QStringLiteral("/.config")));
    usePrivateTmpDir(); // the server's shared-memory segments
    // Lets QSettings stream each page's QList<int> of tag ids, which writeProjectFiles saves
    // through QVariant::fromValue.
    qRegisterMetaTypeStreamOperators<QList<int>>("QList<int>");

    users = {{1, QStringLiteral("operator"), QStringLiteral("op-Secret-1"), -1, -1, 1},
             {2, QStringLiteral("viewer"), QStringLiteral("view-Secret-2"), 1, 0, 0}};
    pages = {{5, QStringLiteral("Plant/Area/Pumps"), QStringLiteral("pages/pumps.sca"), QString(), 0, 0, 0,
              {CounterTag, FlagTag}},
             {9, QStringLiteral("Overview"), QStringLiteral("pages/overview.sca"), QString(), 0, 0, 0, {SineTag}},
             {7, QStringLiteral("Details"), QStringLiteral("pages/details.sca"), QString(), 1, 0, 0, {SetpointTag}},
             {11, QStringLiteral("Trend link"), QStringLiteral("pages/link.sca"), QString(), 2, 0, 0, {CounterTag}}};
}

StationFixture::~StationFixture()
{
    stop();
}

QByteArray StationFixture::passwordDigest(const QString &password)
{
    // toHex yields lower-case hex, which is the form fillDatabase stores in the users table.
    return QCryptographicHash::hash(password.toUtf8(), QCryptographicHash::Sha1).toHex();
}

QString StationFixture::projectName() const
{
    return m_db.name();
}

void StationFixture::setProjectVersion(quint64 version)
{
    m_version = version;
    m_filesDirty = true;
}

QByteArray StationFixture::archive() const
{
    return readFile(m_folder.filePath(QStringLiteral("project.zip")));
}

QString StationFixture::console()
{
    // Appends whatever the server printed since the last call, so every call returns all output
    // since the last launch.
    m_console += QString::fromLocal8Bit(m_server.readAllStandardOutput());
    return m_console;
}

bool StationFixture::isRunning() const
{
    return m_server.state() != QProcess::NotRunning;
}

bool StationFixture::createProject(QString *why)
{
    // After one success, later calls return true at once; a failure leaves m_created false, so the
    // next call tries again.
    if (m_created)
        return true;
    if (!m_home.isValid() || !m_folder.isValid()) {
        *why = QStringLiteral("no temporary folder");
        return false;
    }
    if (!m_db.open(why) || !fillDatabase(why))
        return false;
    // Drops the fixture's own connection before the server runs.
    m_db.pdb.reset(); // the server opens its own connections
    m_port = freeLocalPort();
    // a single-instance port of its own: other suites on this machine run servers too
    const quint16 guardPort = freeLocalPort();
    if (m_port == 0 || guardPort == 0 || !plantserver::AppSettings::setInstancePort(guardPort)) {
        *why = QStringLiteral("no free port");
        return false;
    }
    if (!writeServerSettings(why))
        return false;
    m_created = true;
    return true;
}

bool StationFixture::fillDatabase(QString *why)
{
    QStringList sql;
    // The tables are emptied first, so filling an existing database leaves only the rows below.
    sql << QStringLiteral("DELETE FROM tags") << QStringLiteral("DELETE FROM channels")
        << QStringLiteral("DELETE FROM alarms") << QStringLiteral("DELETE FROM users");
    sql << QStringLiteral("INSERT INTO channels VALUES(-1,'None',0,0,0,0,0,0,'0','0',0,0,0,0,0,0,0,-1,'',1,'','')");
    sql << QStringLiteral("INSERT INTO channels VALUES(1,%1,0,0,0,%2,0,0,'127.0.0.1','0.0.0.0',0,0,8,1,3000,3000,%3,-1,"
                          "'Station A',1,'','Macro values')")
               .arg(sqlText(QLatin1String(ChannelName)))
               .arg(int(E_PROTOCOLTYPE_MACRO))
               .arg(MacroCycleMs);
    sql << QStringLiteral("INSERT INTO tags VALUES(-1,'-1',-1,0,'0.0.0.0','0.0.0.0',0,0,'x',0,0,0,0,300.0,0,0,0,0,0,"
                          "NULL,1,'','',0)");
    // Each tag row puts MacroCycleMs and the tag's size, type, quoted macro and readRight1 into
    // fixed column positions, so a change to the table's columns means a change to this template.
    for (const TagRow &t : tagRows)
        sql << QStringLiteral("INSERT INTO tags VALUES(%1,%2,1,%3,'0','0',%4,%5,%6,0,0,0,-1,0.0,2,%7,0,0,0,'test',1,"
                              "'','',0)")
                   .arg(t.id)
                   .arg(sqlText(QLatin1String(t.name)))
                   .arg(MacroCycleMs)
                   .arg(t.size)
                   .arg(t.type)
                   .arg(sqlText(QLatin1String(t.macro)))
                   .arg(t.readRight1);
    for (const AlarmRow &a : alarmRows)
        sql << QStringLiteral("INSERT INTO alarms VALUES(%1,%2,%3,'Process',1,1,1,%4,0,1,%5,%6,0,0,-1,-1,0,0,'%7')")
                   .arg(a.id)
                   .arg(sqlText(QLatin1String(a.name)))
                   .arg(sqlText(QLatin1String(a.name) + QStringLiteral(" alarm")))
                   .arg(a.tag)
                   .arg(a.comp)
                   .arg(a.limit)
                   .arg(QLatin1String(a.subscribers));
    // Only the quoted SHA-1 digest of each password reaches the database; User::password keeps the
    // clear text that tests log in with.
    for (const User &u : users)
        sql << QStringLiteral("INSERT INTO users VALUES(%1,true,'Test','User',%2,%3,0,'','',0,%4,%5,0,0,0,%6,false)")
                   .arg(u.id)
                   .arg(sqlText(u.name), sqlText(QString::fromLatin1(passwordDigest(u.password))))
                   .arg(u.rights)
                   .arg(u.rights2)
                   .arg(u.roles);
    // Statements run in order and the first failure stops the fill; why then holds the failing
    // statement, and rows already inserted stay.
    for (const QString &statement : qAsConst(sql)) {
        if (!m_db.exec(statement)) {
            *why = QStringLiteral("cannot fill the project database: ") + statement;
            return false;
        }
    }
    return true;
}

bool StationFixture::writeServerSettings(QString *why)
{
    using plantserver::AppSettings;
    // Reads the current settings, changes only the server port and the login, and writes them
    // back.
    AppSettings::setProjectName(projectName());
    AppSettings::readSettings();
    AppSettings::data()->serverPort = m_port;
    LoginData &login = AppSettings::data()->loginData;
    login = pgLogin(projectName());
    if (!AppSettings::writeSettings()) {
        *why = QStringLiteral("cannot write the server settings");
        return false;
    }
    return true;
}

bool StationFixture::writeProjectFiles(QString *why)
{
    const QDir dir(m_folder.path());
    // The tag file is added first and the ini is prepended later, so the archive lists the ini
    // first and the tag file second.
    QList<QPair<QString, QByteArray>> files; // what the archive holds

    // The channel, tag and alarm file the station loads.
    FileDataTree tree;
    auto *ch = new pKanalDef_t;
    ch->Id = 1;
    ch->Name = QLatin1String(ChannelName);
    ch->ProtokolType = E_PROTOCOLTYPE_MACRO;
    ch->Station = QStringLiteral("Station A");
    ch->Enabled = true;
    tree.channels << ch;
    for (const TagRow &t : tagRows) {
        auto *tag = new pEtiketDef_t;
        tag->Id = t.id;
        tag->Name = QLatin1String(t.name);
        tag->Kanal_Id = 1;
        tag->KanalName = QLatin1String(ChannelName);
        tag->VariableType = Variable_Type(t.type);
        tag->VariableSize = t.size;
        tag->Macro = QLatin1String(t.macro);
        tag->ReadRight1 = t.readRight1;
        tag->Enabled = true;
        tree.tags << tag;
    }
    for (const AlarmRow &a : alarmRows) {
        auto *al = new pAlarmItem_t;
        al->Id = a.id;
        al->alarm_name = QLatin1String(a.name);
        al->alarm_desc = QLatin1String(a.name) + QStringLiteral(" alarm");
        al->alarm_class = QStringLiteral("Process");
        al->enabled = 1;
        al->ackrequired = 1;
        al->tagID = a.tag;
        al->comp_type = qint8(a.comp);
        al->limitVal = a.limit;
        tree.alarms << al;
    }
    const QString tagFile = QStringLiteral("tags.tcf");
    const bool tagsWritten = TgchFileProcessor::writeToFile(&tree, dir.filePath(tagFile));
    // The tree holds raw pointers, which are freed before the result is checked, so a failed write
    // leaves nothing allocated.
    qDeleteAll(tree.channels);
    qDeleteAll(tree.tags);
    qDeleteAll(tree.alarms);
    if (!tagsWritten) {
        *why = QStringLiteral("cannot write the tag file");
        return false;
    }
    // The archive takes the bytes as they were written to disk, so it holds exactly what tags.tcf
    // holds.
    files << qMakePair(tagFile, readFile(dir.filePath(tagFile)));

    // Page files are served on request, not packed.
    for (const Page &p : qAsConst(pages)) {
        ScaFileData page;
        page.sceneData.pageName = p.name;
        page.sceneData.relativePath = p.relativePath;
        page.sceneData.fileName = QFileInfo(p.relativePath).fileName();
        page.sceneData.pageID = p.id;
        page.sceneData.pageIcon = p.icon;
        page.sceneData.pageType = PageType(p.type);
        page.sceneData.rights = p.rights;
        page.sceneData.rights2 = p.rights2;
        page.sceneData.pageGeometry = QSize(800, 600);
        page.tagIdsInUse = p.tagIds;
        // A Page without an items callback gets a file with no item records.
        if (p.items)
            p.items(page);
        const QString path = dir.filePath(p.relativePath);
        QDir().mkpath(QFileInfo(path).absolutePath());
        const bool saved = ScaFileProcessor::saveFileData(&page, path);
        // Freed before saved is checked, as with the tag tree: records added by p.items belong to
        // the fixture.
        freeItemRecords(page);
        if (!saved) {
            *why = QStringLiteral("cannot write page ") + p.relativePath;
            return false;
        }
    }

    // The project ini: the server reads [Proje], the station all of it.
    const QString iniPath = dir.filePath(QStringLiteral("HalvorenScada.ini"));
    // Removing the old ini first keeps keys from an earlier write, such as a dropped
    // extraProjectKeys line, out of the new file.
    QFile::remove(iniPath);
    {
        QSettings ini(iniPath, QSettings::IniFormat);
        ini.beginGroup(QStringLiteral("Proje"));
        ini.setValue(QStringLiteral("PROJECT_NAME"), projectName());
        ini.setValue(QStringLiteral("PROJECT_VERSION"), m_version);
        ini.setValue(QStringLiteral("DB_TYPE"), int(DB_PGSQL));
        ini.setValue(QStringLiteral("PAGE_ORDER"), pageOrder);
        for (const QString &line : qAsConst(extraProjectKeys)) {
            // Splits at the first '=', so A=b=c stores key A with value b=c.
            const int eq = line.indexOf(QLatin1Char('='));
            ini.setValue(line.left(eq), line.mid(eq + 1));
        }
        ini.endGroup();
        ini.beginGroup(QStringLiteral("EkranSize"));
        ini.setValue(QStringLiteral("SizeW"), 800);
        ini.setValue(QStringLiteral("SizeH"), 600);
        ini.setValue(QStringLiteral("Debug"), 0);
        ini.endGroup();
        ini.setValue(QStringLiteral("EtiketDosyasi/EtiketFile"), tagFile);
        ini.beginWriteArray(QStringLiteral("EkranDosyasi"), pages.size());
        for (int i = 0; i < pages.size(); ++i) {
            ini.setArrayIndex(i);
            ini.setValue(QStringLiteral("ScaData"), pageDescriptor(pages.at(i)));
            ini.setValue(QStringLiteral("TagIdsInUse"), QVariant::fromValue(pages.at(i).tagIds));
        }
        ini.endArray();
        // sync writes the file now, so status() tells whether writing succeeded.
        ini.sync();
        if (ini.status() != QSettings::NoError) {
            *why = QStringLiteral("cannot write the project ini");
            return false;
        }
    }
    files.prepend(qMakePair(QStringLiteral("HalvorenScada.ini"), readFile(iniPath)));

    // The archive: (relative path, compressed bytes) pairs in a data stream.
    QByteArray zip;
    QDataStream out(&zip, QIODevice::WriteOnly);
    // Each entry is the relative path followed by its qCompress bytes, with no count or header in
    // front.
    for (const auto &f : qAsConst(files))
        out << f.first << qCompress(f.second);
    if (!writeFile(dir.filePath(QStringLiteral("project.zip")), zip)) {
        *why = QStringLiteral("cannot write the archive");
        return false;
    }
    // Cleared only after every file and the archive are written, so after a failure the next start
    // or prepare writes them all again.
    m_filesDirty = false;
    return true;
}

bool StationFixture::waitForConsole(const QString &text, int timeoutMs)
{
    QDeadlineTimer deadline(timeoutMs);
    while (!console().contains(text)) {
        if (deadline.hasExpired() || m_server.state() == QProcess::NotRunning)
            return false;
        // Waits in steps of at most 500 ms and at least 1 ms, so the deadline and a server that
        // has exited are rechecked often. With 60000 ms left the wait is 500 ms, and with 0 ms
        // left it is still 1 ms.
        m_server.waitForReadyRead(int(qBound<qint64>(1, deadline.remainingTime(), 500)));
    }
    return true;
}

bool StationFixture::prepare(QString *why)
{
    // Writes files only when they are dirty, so a later start() finds them clean and keeps a
    // test's edits.
    return createProject(why) && (!m_filesDirty || writeProjectFiles(why));
}

bool StationFixture::start(QString *why)
{
    // A running server is left as it is, so setProjectVersion or edits to the lists need stop()
    // first.
    if (isRunning())
        return true;
    if (!createProject(why))
        return false;
    if (m_filesDirty && !writeProjectFiles(why))
        return false;
    return launch(why);
}

bool StationFixture::launch(QString *why)
{
    m_console.clear();
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    m_server.setProcessEnvironment(env);
    // Merged channels make the server's stderr show up in console() too.
    m_server.setProcessChannelMode(QProcess::MergedChannels);
    m_server.start(QStringLiteral(SCADA_BIN_DIR "/plantserver"),
                   {QStringLiteral("-dir"), m_folder.path(), QStringLiteral("-start")});
    if (!m_server.waitForStarted(HangMs)) {
        *why = QStringLiteral("plantserver does not start: ") + m_server.errorString();
        return false;
    }
    // The line includes the chosen port, so a server on another port does not count as ready.
    const QString running = QStringLiteral("Halvoren Scada Server is running on port: %1 ").arg(m_port);
    if (!waitForConsole(running, LongHangMs)) {
        // stop() also collects the last output, so the reason below carries everything the server
        // printed.
        stop();
        *why = QStringLiteral("plantserver does not serve; its console:\n") + console();
        return false;
    }
    return true;
}

void StationFixture::stop()
{
    if (!isRunning())
        return;
    const pid_t pid = pid_t(m_server.processId());
    ::kill(pid, SIGCONT);
    ::kill(pid, SIGTERM);
    if (!m_server.waitForFinished(HangMs)) {
        m_server.kill();
        m_server.waitForFinished(5000);
    }
    // Reads the final output while it is still buffered, so console() shows it after stop.
    console();
}

void StationFixture::pause()
{
    // SIGSTOP cannot be caught, so the server freezes at once until resume() or stop() sends
    // SIGCONT.
    if (isRunning())
        ::kill(pid_t(m_server.processId()), SIGSTOP);
}

void StationFixture::resume()
{
    if (isRunning())
        ::kill(pid_t(m_server.processId()), SIGCONT);
}

} // namespace testsupport
