#ifndef SCADA_TESTSUPPORT_H
#define SCADA_TESTSUPPORT_H

#include <QByteArray>
#include <QFileInfo>
#include <QMutex>
#include <QProcessEnvironment>
#include <QSqlDatabase>
#include <QString>
#include <QStringList>

namespace testsupport {

// "13 12 00" (blanks optional) to bytes.
QByteArray fromHex(const char *hex);
// Bytes as upper-case hex pairs separated by blanks, for readable comparisons.
QString toHex(const QByteArray &bytes);
QString toHex(const char *data, int length);

// The throwaway PostgreSQL cluster started by scripts/test.
struct PgServer
{
    QString host;
    int port = 0;
    QString user;
    QString password;
    bool available() const { return port > 0; }
};
PgServer pgServer();
// In CI (CI or SCADA_REQUIRE_PG set) a missing server or tool is a failure, not a skip.
bool ciRequired();
bool pgRequired();
// Creates a fresh, empty database on the test cluster and returns its name
// (empty on failure, with the reason in *error).
QString createPgDatabase(const QString &prefix, QString *error = nullptr);
void dropPgDatabase(const QString &name);
// Runs one statement on the cluster's maintenance database (for what cannot
// be done from inside the database it concerns).
bool pgAdminExec(const QString &sql, QString *error = nullptr);

// The bound of a wait for something that must happen: it only catches a hang.
// A busy machine stretches process starts, database work and page building
// many times over; speed goals are benchmarks, never test bounds.
constexpr int HangMs = 60000;
// For chains of such work (a server start, then a station's login and project).
constexpr int LongHangMs = 120000;

// Debian's interpreter: the Python packages scripts/setup installs live only there.
inline const QString systemPython = QStringLiteral("/usr/bin/python3");

// Whole-file helpers for fixtures.
QByteArray readFile(const QString &path);
bool writeFile(const QString &path, const QByteArray &bytes);
// Creates the folders, then replaces the file by rename (as editors save).
bool replaceFile(const QString &path, const QByteArray &bytes);
// A page file with one component object (block number blockNo).
QByteArray onePageFile(int pageId, const QString &pageName, int blockNo);
// A loopback TCP port nobody listens on right now, outside the range the
// kernel gives outgoing connections, and never one this process was handed
// before; 0 when none could be had.
quint16 freeLocalPort();
// This process's environment under the C.UTF-8 locale: for a helper program
// whose output a test reads, which prints text outside ASCII only under a
// UTF-8 locale (the machine's own may be none: LANG unset, as under env -i).
QProcessEnvironment utf8Environment();
// libxml2's command-line checker as an independent XML parser.
bool xmllintAccepts(const QString &path);
// A new self-signed certificate (CN=name) and its key, made by openssl as
// folder/name.crt and folder/name.key: the certificate's path, empty on failure.
QString makeSelfSignedCertificate(const QString &folder, const QString &name);

// A certificate for 127.0.0.1 and localhost with its key (openssl): cert.pem
// and key.pem in dir.
bool makeServerCertificate(const QString &dir);
// For failure messages, which QtTest cuts at about 1,000 characters: the last
// maxLines lines of text, cut further to its last maxChars.
QString lastLines(const QString &text, int maxLines, int maxChars);
// What a process's stderr tells of its end, in at most about maxChars: a
// sanitizer's report when it holds one (its SUMMARY line, then the report's
// first lines, where the fault and its stack are; its end is the shadow-byte
// legend), else its last 15 lines.
QString stderrStory(const QString &err, int maxChars);
// Processes whose parent is pid, found through /proc: each its pid, then its
// command line.
QList<QStringList> childrenOf(qint64 pid);

// File writes beyond `bytes` fail (EFBIG) while alive: a disk that fills up.
class FileSizeLimit
{
public:
    explicit FileSizeLimit(qint64 bytes);
    ~FileSizeLimit();
    FileSizeLimit(const FileSizeLimit &) = delete;
    FileSizeLimit &operator=(const FileSizeLimit &) = delete;

private:
    quint64 m_oldCur = 0;
    quint64 m_oldMax = 0;
    void (*m_oldHandler)(int) = nullptr;
};

// Collects every debug line (from any thread) while alive, instead of printing it.
class LogCapture
{
public:
    LogCapture();
    ~LogCapture();
    LogCapture(const LogCapture &) = delete;
    LogCapture &operator=(const LogCapture &) = delete;

    QStringList lines() const;
    int count(const QString &exact) const { return lines().count(exact); }
    int countContaining(const QString &part) const;
    void clear();

private:
    static void handler(QtMsgType, const QMessageLogContext &, const QString &msg);
    static LogCapture *s_self;
    QtMessageHandler m_prev = nullptr;
    mutable QMutex m_mutex;
    QStringList m_lines;
};

} // namespace testsupport

// Compares byte arrays as hex so a failure shows where they differ.
#define QCOMPARE_HEX(actual, expected) \
    QCOMPARE(testsupport::toHex(actual), testsupport::toHex(expected))

// Skips (locally) or fails (in CI) a test that needs the PostgreSQL cluster.
#define REQUIRE_PG()                                                                   \
    do {                                                                               \
        if (!testsupport::pgServer().available()) {                                    \
            if (testsupport::pgRequired())                                             \
                QFAIL("PostgreSQL test cluster not available (SCADA_PG_PORT unset)");  \
            QSKIP("PostgreSQL test cluster not available (SCADA_PG_PORT unset)");      \
        }                                                                              \
    } while (0)

// Skips (locally) or fails (in CI) a test that needs an outside program.
#define REQUIRE_PROGRAM(path)                                                          \
    do {                                                                               \
        const QString program_ = (path);                                               \
        if (!QFileInfo(program_).isExecutable()) {                                     \
            const QByteArray why = program_.toLocal8Bit() + " not found";               \
            if (testsupport::ciRequired())                                             \
                QFAIL(why.constData());                                                \
            QSKIP(why.constData());                                                    \
        }                                                                              \
    } while (0)

#endif
