/*
 * Shared helpers for the test programs: hex conversion of bytes, a PostgreSQL test cluster
 * described by SCADA_PG_* environment variables, whole-file reads and writes, trimming of process
 * output for failure messages, a /proc walk for child processes, and calls to xmllint and openssl.
 * Each PostgreSQL helper opens its own short-lived connection to the postgres maintenance database
 * under a connection name no other call uses, so calls never share a QSqlDatabase entry.
 * FileSizeLimit and LogCapture are scoped guards: the constructor changes process-wide state (the
 * file-size rlimit with SIGXFSZ, or the Qt message handler) and the destructor puts it back, so an
 * object's lifetime marks the span of a test.
 */
#include "testsupport.h"

#include <QAtomicInt>
#include <QCoreApplication>
#include <QDateTime>
#include <QSqlError>
#include <QMutex>
#include <QMutexLocker>
#include <QSet>
#include <QTcpServer>
#include <QSqlQuery>
#include <QRegularExpression>
#include <QUuid>
#include <QDir>
#include <QFileInfo>
#include <QSaveFile>
#include <QFile>
#include <QProcess>
#include <QRandomGenerator>

#include <csignal>
#include <sys/resource.h>

namespace testsupport {

// Blanks and newlines are stripped before parsing, so a spaced, multi-line dump works: "13 12\n00"
// gives the three bytes 0x13 0x12 0x00.
QByteArray fromHex(const char *hex)
{
    QByteArray compact(hex);
    compact.replace(' ', "").replace('\n', "");
    return QByteArray::fromHex(compact);
}

QString toHex(const QByteArray &bytes)
{
    // Pairs are upper case and blank-separated: the bytes 0x0a 0xff give "0A FF", which lines up
    // in QCOMPARE output.
    return QString::fromLatin1(bytes.toHex(' ').toUpper());
}

QString toHex(const char *data, int length)
{
    return toHex(QByteArray(data, length));
}

// The port stays 0 when SCADA_PG_PORT is unset or not a number, and available() checks exactly
// that; host and user fall back to loopback and postgres, and the password to empty.
PgServer pgServer()
{
    PgServer s;
    s.host = qEnvironmentVariable("SCADA_PG_HOST", QStringLiteral("127.0.0.1"));
    s.port = qEnvironmentVariableIntValue("SCADA_PG_PORT");
    s.user = qEnvironmentVariable("SCADA_PG_USER", QStringLiteral("postgres"));
    s.password = qEnvironmentVariable("SCADA_PG_PASSWORD");
    return s;
}

bool ciRequired()
{
    return qEnvironmentVariableIsSet("CI") || qEnvironmentVariableIsSet("SCADA_REQUIRE_PG");
}

bool pgRequired()
{
    return ciRequired();
}

namespace {
// Opens a fresh connection to the maintenance database, runs f on it and closes it; the result is
// f's, or false when the open fails, in which case f never runs and *error gets the driver's text.
// The atomic counter gives each call its own connection name, so concurrent callers do not collide
// in Qt's process-wide connection list.
template <typename F>
bool withAdminConnection(F &&f, QString *error)
{
    static QAtomicInt counter;
    const PgServer s = pgServer();
    const QString name = QStringLiteral("testsupport_admin_%1").arg(counter.fetchAndAddRelaxed(1));
    bool ok = false;
    {
        // db must leave scope before removeDatabase below, or Qt warns that the connection is
        // still in use.
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QPSQL"), name);
        db.setHostName(s.host);
        db.setPort(s.port);
        db.setUserName(s.user);
        db.setPassword(s.password);
        db.setDatabaseName(QStringLiteral("postgres"));
        if (!db.open()) {
            if (error)
                *error = db.lastError().text();
        } else {
            ok = f(db);
            db.close();
        }
    }
    QSqlDatabase::removeDatabase(name);
    return ok;
}
} // namespace

QString createPgDatabase(const QString &prefix, QString *error)
{
    // Database names come from this helper only: a prefix of letters plus a uuid.
    QString name = prefix.toLower();
    name.remove(QRegularExpression(QStringLiteral("[^a-z0-9_]")));
    // Id128 is the uuid as 32 hex digits with no braces or hyphens; 12 of them make clashes
    // between runs unlikely. Example: prefix "Hist-DB" becomes "histdb_" followed by 12 hex
    // digits.
    name += QLatin1Char('_') + QUuid::createUuid().toString(QUuid::Id128).left(12);
    const bool ok = withAdminConnection(
        [&](QSqlDatabase &db) {
            QSqlQuery q(db);
            // CREATE DATABASE cannot run inside a transaction block, which is why it goes through
            // its own admin connection; the quotes keep the generated name exactly as built.
            if (!q.exec(QStringLiteral("CREATE DATABASE \"%1\"").arg(name))) {
                if (error)
                    *error = q.lastError().text();
                return false;
            }
            return true;
        },
        error);
    // An empty name tells the caller that the open or the CREATE failed; the reason is already in
    // *error.
    return ok ? name : QString();
}

// Failures of either the open or the statement land in the same *error, so the caller cannot tell
// them apart from the text alone.
bool pgAdminExec(const QString &sql, QString *error)
{
    return withAdminConnection(
        [&](QSqlDatabase &db) {
            QSqlQuery q(db);
            if (q.exec(sql))
                return true;
            if (error)
                *error = q.lastError().text();
            return false;
        },
        error);
}

void dropPgDatabase(const QString &name)
{
    withAdminConnection(
        [&](QSqlDatabase &db) {
            QSqlQuery q(db);
            // WITH (FORCE) has the server end sessions still connected to the database, so a
            // test's leftover connection does not block the drop; IF EXISTS and the null error
            // pointer make the call quiet when nothing was created.
            return q.exec(QStringLiteral("DROP DATABASE IF EXISTS \"%1\" WITH (FORCE)").arg(name));
        },
        nullptr);
}

QByteArray readFile(const QString &path)
{
    QFile f(path);
    // A file that cannot be opened and an empty file both give an empty array.
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

bool writeFile(const QString &path, const QByteArray &bytes)
{
    QFile f(path);
    // WriteOnly truncates an existing file; a short write returns false.
    return f.open(QIODevice::WriteOnly) && f.write(bytes) == bytes.size();
}

bool replaceFile(const QString &path, const QByteArray &bytes)
{
    // The parent folders are created first because QSaveFile writes a temporary file beside the
    // target and renames it on commit, so a reader sees either the old or the new content, never
    // half of it.
    QDir().mkpath(QFileInfo(path).absolutePath());
    QSaveFile f(path);
    return f.open(QIODevice::WriteOnly) && f.write(bytes) == bytes.size() && f.commit();
}

QByteArray onePageFile(int pageId, const QString &pageName, int blockNo)
{
    // The placeholders are filled in order: %1 takes pageId, %2 pageName (inserted as given) and
    // %3 blockNo, which lands in the object's Uid attribute.
    return QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<ScadaFile>\n<ItemList>\n"
                          "<Item><ItemType>ScadaObject</ItemType><Geometry X=\"10\" Y=\"10\" W=\"40\" H=\"40\"/>"
                          "<Properties Name=\"Pump\" Uid=\"%3\" Type=\"4\"/><componentUid>c1</componentUid></Item>\n"
                          "</ItemList>\n<PageProperties><pageName>%2</pageName><pageID>%1</pageID>"
                          "<pageOrder>-1</pageOrder><pageType>0</pageType></PageProperties>\n</ScadaFile>\n")
        .arg(pageId)
        .arg(pageName)
        .arg(blockNo)
        .toUtf8();
}

QString lastLines(const QString &text, int maxLines, int maxChars)
{
    // Trimming first keeps a trailing newline from counting as a line: maxLines 2 on "a\nb\nc\n"
    // gives "b\nc". When that is still longer than maxChars, "..." plus its last maxChars
    // characters is returned.
    const QStringList lines = text.trimmed().split(QLatin1Char('\n'));
    const QString last = lines.mid(qMax(0, lines.size() - maxLines)).join(QLatin1Char('\n'));
    return last.size() > maxChars ? QStringLiteral("...") + last.right(maxChars) : last;
}

QString stderrStory(const QString &err, int maxChars)
{
    const QStringList lines = err.split(QLatin1Char('\n'));
    int start = -1;
    int summary = -1;
    // The scan stops as soon as both the first report line and the first SUMMARY line are found.
    for (int i = 0; i < lines.size() && (start < 0 || summary < 0); ++i) {
        const QString &line = lines.at(i);
        // "==123==ERROR: AddressSanitizer: ...", "file.cpp:12:5: runtime error: ..."
        if (start < 0 && (line.contains(QLatin1String("==ERROR: ")) || line.contains(QLatin1String(": runtime error: "))))
            start = i;
        if (summary < 0 && line.startsWith(QLatin1String("SUMMARY: ")))
            summary = i;
    }
    if (start < 0 && summary < 0)
        return lastLines(err, 15, maxChars);
    QStringList story;
    if (summary >= 0)
        story << lines.at(summary);
    if (start >= 0)
        story << lines.mid(start, summary > start ? qMin(summary - start, 20) : 20);
    // room for more frames: the build ids say nothing here
    static const QRegularExpression buildId(QStringLiteral(" \\(BuildId: [0-9a-f]+\\)"));
    const QString text = story.join(QLatin1Char('\n')).remove(buildId);
    // Unlike lastLines, this cut keeps the beginning, where the fault and its top frames are.
    return text.size() > maxChars ? text.left(maxChars) + QStringLiteral("...") : text;
}

QList<QStringList> childrenOf(qint64 pid)
{
    QList<QStringList> found;
    // Only numeric entries of /proc are processes; a process that ends between the listing and the
    // reads gives empty files and is skipped below.
    for (const QString &entry : QDir(QStringLiteral("/proc")).entryList(QDir::Dirs)) {
        bool ok = false;
        entry.toLongLong(&ok);
        if (!ok)
            continue;
        const QByteArray stat = readFile(QStringLiteral("/proc/%1/stat").arg(entry));
        // the name in parentheses may hold blanks: the fields start after the last ')'
        const int close = stat.lastIndexOf(')');
        if (close < 0)
            continue;
        // /proc/<pid>/stat reads "pid (name) state ppid ...", so after ") " field 0 is the state
        // and field 1 the parent pid.
        const QList<QByteArray> fields = stat.mid(close + 2).split(' ');
        if (fields.size() < 2 || fields.at(1).toLongLong() != pid)
            continue;
        QStringList cmd;
        // cmdline holds the arguments separated and ended by NUL bytes; kernel threads have an
        // empty one and are left out by the check below.
        for (const QByteArray &part : readFile(QStringLiteral("/proc/%1/cmdline").arg(entry)).split('\0'))
            if (!part.isEmpty())
                cmd << QString::fromLocal8Bit(part);
        if (!cmd.isEmpty())
            found << (QStringList{entry} + cmd);
    }
    return found;
}

QProcessEnvironment utf8Environment()
{
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // LC_ALL overrides every other locale variable, so this wins even if the test's own
    // environment sets LC_CTYPE or similar.
    env.insert(QStringLiteral("LC_ALL"), QStringLiteral("C.UTF-8"));
    env.insert(QStringLiteral("LANG"), QStringLiteral("C.UTF-8"));
    return env;
}

bool xmllintAccepts(const QString &path)
{
    QProcess p;
    p.start(QStringLiteral("xmllint"), {QStringLiteral("--noout"), path});
    // False when xmllint cannot start, runs past HangMs, crashes or reports a parse error; --noout
    // only parses and prints nothing on success.
    return p.waitForFinished(HangMs) && p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0;
}

// A self-signed certificate with its key, made by openssl.
static bool makeCertificate(const QString &certPath, const QString &keyPath, const QString &commonName,
                            const QStringList &extra = {})
{
    // -nodes leaves the key unencrypted so a server loads it without a passphrase, and -subj
    // avoids the interactive prompts; extra goes after the standard arguments. Key generation gets
    // 60 s.
    QProcess openssl;
    openssl.start(QStringLiteral("openssl"),
                  QStringList{"req", "-x509", "-newkey", "rsa:2048", "-sha256", "-nodes", "-days", "30", "-subj",
                              "/CN=" + commonName, "-keyout", keyPath, "-out", certPath} +
                      extra);
    return openssl.waitForFinished(60000) && openssl.exitStatus() == QProcess::NormalExit && openssl.exitCode() == 0;
}

QString makeSelfSignedCertificate(const QString &folder, const QString &name)
{
    const QString base = folder + QLatin1Char('/') + name;
    // The key's path is folder/name.key and is not returned; callers derive it from the same
    // folder and name.
    return makeCertificate(base + ".crt", base + ".key", name) ? base + ".crt" : QString();
}

FileSizeLimit::FileSizeLimit(qint64 bytes)
{
    rlimit old{};
    // Both old limits are saved so the destructor can restore them; only the soft limit is
    // changed, the hard limit stays as it was.
    getrlimit(RLIMIT_FSIZE, &old);
    m_oldCur = old.rlim_cur;
    m_oldMax = old.rlim_max;
    // With SIGXFSZ ignored, a write past the limit fails with EFBIG instead of the signal ending
    // the test process.
    m_oldHandler = std::signal(SIGXFSZ, SIG_IGN);
    rlimit lim = old;
    lim.rlim_cur = rlim_t(bytes);
    setrlimit(RLIMIT_FSIZE, &lim);
}

FileSizeLimit::~FileSizeLimit()
{
    // Restores the saved soft and hard limits, then the saved SIGXFSZ handler.
    rlimit old{};
    old.rlim_cur = rlim_t(m_oldCur);
    old.rlim_max = rlim_t(m_oldMax);
    setrlimit(RLIMIT_FSIZE, &old);
    std::signal(SIGXFSZ, m_oldHandler);
}

// The single active capture; the handler writes only while it is set. A newer LogCapture replaces
// it.
LogCapture *LogCapture::s_self = nullptr;

LogCapture::LogCapture()
{
    s_self = this;
    // The previous handler is kept so the destructor can reinstall it rather than Qt's default.
    m_prev = qInstallMessageHandler(&LogCapture::handler);
}

LogCapture::~LogCapture()
{
    qInstallMessageHandler(m_prev);
    s_self = nullptr;
}

QStringList LogCapture::lines() const
{
    // Returns a copy under the lock, so callers can iterate while other threads keep logging.
    QMutexLocker l(&m_mutex);
    return m_lines;
}

int LogCapture::countContaining(const QString &part) const
{
    // Counts whole lines that contain part anywhere; each line counts at most once.
    int n = 0;
    for (const QString &l : lines())
        n += l.contains(part) ? 1 : 0;
    return n;
}

void LogCapture::clear()
{
    QMutexLocker l(&m_mutex);
    m_lines.clear();
}

void LogCapture::handler(QtMsgType, const QMessageLogContext &, const QString &msg)
{
    // Every message type is collected and the context is dropped; the lock is needed because
    // messages may come from any thread.
    if (s_self) {
        QMutexLocker l(&s_self->m_mutex);
        s_self->m_lines << msg;
    }
}

quint16 freeLocalPort()
{
    // Below the kernel's range for outgoing connections: a test may hold the
    // number for many seconds before its server binds it, and meanwhile any
    // connection on the machine could have been given it as its own port.
    int ephemeralLow = 32768;
    // The kernel's low bound for outgoing ports; 32768 stands when the file is missing or
    // unreadable.
    QFile range(QStringLiteral("/proc/sys/net/ipv4/ip_local_port_range"));
    if (range.open(QIODevice::ReadOnly)) {
        const QList<QByteArray> bounds = range.readAll().simplified().split(' ');
        bool ok = false;
        const int low = bounds.value(0).toInt(&ok);
        if (ok)
            ephemeralLow = low;
    }
    // Nobody listens on a number until the test's server binds it, so the
    // probe alone could hand this process the same free number twice.
    static QMutex mutex;
    static QSet<quint16> handedOut;
    const QMutexLocker lock(&mutex);
    // Refuses 0 and any number already handed out; a successful listen proves nobody holds it now,
    // and the probe closes again when the lambda returns.
    auto take = [](quint16 port) {
        if (port == 0 || handedOut.contains(port))
            return false;
        QTcpServer probe;
        if (!probe.listen(QHostAddress::LocalHost, port))
            return false;
        handedOut.insert(port);
        return true;
    };
    constexpr int first = 10000;
    // Random numbers in [10000, ephemeralLow), tried only when that span is at least 1000 wide:
    // with 32768 it holds 22768 numbers.
    for (int attempt = 0; ephemeralLow - first >= 1000 && attempt < 200; ++attempt) {
        const auto port = quint16(first + QRandomGenerator::global()->bounded(ephemeralLow - first));
        if (take(port))
            return port;
    }
    // The fallback lets the kernel choose a free number, at the price of landing in its outgoing
    // range; a failing listen here gives up at once.
    for (int attempt = 0; attempt < 200; ++attempt) {
        QTcpServer probe;
        if (!probe.listen(QHostAddress::LocalHost, 0))
            return 0;
        const quint16 port = probe.serverPort();
        probe.close();
        if (take(port))
            return port;
    }
    return 0;
}

bool makeServerCertificate(const QString &dir)
{
    // The subjectAltName lists both the address and the name, so a client that verifies by either
    // one accepts the certificate.
    return makeCertificate(dir + "/cert.pem", dir + "/key.pem", QStringLiteral("localhost"),
                           {"-addext", "subjectAltName=IP:127.0.0.1,DNS:localhost"});
}

} // namespace testsupport
