/*
 * Tests the driver helper library: bit and byte-order helpers, number and address parsing,
 * Turkish-to-ASCII text folding, bounded string copies and stdout printing, plus a process test
 * that each feed driver ends once its parent process is killed. The numeric checks are computed in
 * numbers_data() and widened to qint64, so numbers() only compares. The driver case starts each
 * binary under a shell, reads the driver's pid from the shell, waits until the driver has printed
 * output, then kills the shell and polls /proc until the driver is gone.
 */
#include "mstdlib.h"
#include "printout.h"
#include "privatetmpdir.h"
#include "testsupport.h"

#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QProcess>
#include <QTemporaryFile>
#include <QtTest>

#include <csignal>

#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>

class TestDriverHelpers : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void numbers_data();
    void numbers();
    void texts();
    void charCopy_data();
    void charCopy();
    void printOutWritesTheTextAsIs();
    void driverEndsWithItsServer_data();
    void driverEndsWithItsServer();
};

// Runs once before any case.
void TestDriverHelpers::initTestCase()
{
    // The drivers attach the segments by their fixed keys: never the machine's.
    testsupport::usePrivateTmpDir();
}

// Booleans, 16-bit and 32-bit results all share the qint64 columns, so one compare serves every
// row.
void TestDriverHelpers::numbers_data()
{
    QTest::addColumn<qint64>("actual");
    QTest::addColumn<qint64>("expected");

    u16_t word = 0xFFFF;
    // Index 4 and count 4 with value 0 clear bits 4 to 7: 0xFFFF becomes 0xFF0F.
    msetbits_u16(&word, 4, 4, 0);
    QTest::newRow("setbits clears a nibble") << qint64(word) << qint64(0xFF0F);
    word = 0x0000;
    // With count 4, only the low nibble 0xF of 0x1F is kept and placed at bit 12, giving 0xF000.
    msetbits_u16(&word, 12, 4, 0x1F);
    QTest::newRow("setbits keeps count bits of the value") << qint64(word) << qint64(0xF000);
    word = 0x1234;
    // A count of 40 is clamped to 16, so the whole word becomes 0xABCD.
    msetbits_u16(&word, 0, 40, 0xABCD);
    QTest::newRow("setbits count above 16 is clamped") << qint64(word) << qint64(0xABCD);
    // Bits 4 to 11 of 0x1234 are 0x23.
    QTest::newRow("getbits") << qint64(mgetbits_u16(0x1234, 4, 8)) << qint64(0x23);
    QTest::newRow("getbits count above 16 is clamped") << qint64(mgetbits_u16(0x8234, 0, 99)) << qint64(0x8234);
    // Index 40 is clamped to 15, so the top bit of 0x8000 is read, which is 1.
    QTest::newRow("getbits index above 15 is clamped") << qint64(mgetbits_u16(0x8000, 40, 1)) << qint64(1);
    QTest::newRow("SwapU16") << qint64(SwapU16(0x1234)) << qint64(0x3412);
    // Only the low 16 bits 0x2345 are swapped, giving 0x4523; the row below does the same with the
    // low 32 bits, 0x11223344 becoming 0x44332211.
    QTest::newRow("SwapU16 keeps 16 bits") << qint64(SwapU16(0x12345)) << qint64(0x4523);
    QTest::newRow("SwapU32 clears the upper half") << qint64(SwapU32(0xFFFFFFFF11223344ul)) << qint64(0x44332211);
    QTest::newRow("ip to u32") << qint64(mipsddr_to_u32(QStringLiteral("192.168.1.10"))) << qint64(0xC0A8010A);
    QTest::newRow("ip to u32, not an address") << qint64(mipsddr_to_u32(QStringLiteral("1.2.3."))) << qint64(0);
    QTest::newRow("ip with three dots") << qint64(mipaddr_is_valid(QStringLiteral("1.2.3."))) << qint64(1);
    QTest::newRow("ip with two dots") << qint64(mipaddr_is_valid(QStringLiteral("10.0.0"))) << qint64(0);

    int i = -1;
    // 16777217 is 2^24+1, the first integer a float cannot hold, so an exact result shows the
    // parse never passes through float.
    const bool intOk = stdlib_try_to_int(QStringLiteral("16777217"), &i);
    QTest::newRow("int 2^24+1 exact") << qint64(i) << qint64(16777217);
    QTest::newRow("int 2^24+1 ok") << qint64(intOk) << qint64(1);
    // The -1 seed shows that a failed parse still stores 0.
    float f = -1;
    const bool floatOk = stdlib_try_to_float(QStringLiteral("abc"), &f);
    QTest::newRow("float abc stores 0") << qint64(f) << qint64(0);
    QTest::newRow("float abc fails") << qint64(floatOk) << qint64(0);
    // With a null output pointer, the parse still reports success.
    QTest::newRow("float null pointer") << qint64(stdlib_try_to_float(QStringLiteral("2.5"), nullptr)) << qint64(1);

    const u8_t in[3] = {1, 2, 3};
    u8_t out[3] = {};
    // The bytes come out reversed: {1,2,3} becomes {3,2,1}, packed as 0x030201.
    swap_buffer(out, in, 3);
    QTest::newRow("swap_buffer") << qint64(out[0] << 16 | out[1] << 8 | out[2]) << qint64(0x030201);
    const float swapped = SwapFloat(SwapFloat(1.5f));
    // Two swaps must restore 1.5; it is scaled by 10 so that it fits the integer column as 15.
    QTest::newRow("SwapFloat twice") << qint64(swapped * 10) << qint64(15);
}

void TestDriverHelpers::numbers()
{
    QFETCH(qint64, actual);
    QFETCH(qint64, expected);
    QCOMPARE(actual, expected);
}

void TestDriverHelpers::texts()
{
    QString name = QStringLiteral("Çağrı İşık");
    // The return value is the count of replaced letters: the six non-ASCII letters here, and seven
    // below, where the spaces and x are left as they are.
    QCOMPARE(mstring_to_turkish(&name), 6);
    QCOMPARE(name, QStringLiteral("Cagri Isik"));
    QString upper = QStringLiteral("ŞĞÖÜ çöü x");
    QCOMPARE(mstring_to_turkish(&upper), 7);
    QCOMPARE(upper, QStringLiteral("SGOU cou x"));

    QString ip;
    // Only the low 32 bits of the value, 0xFFFFFFFF, reach the address.
    mu32_to_ipsddr(&ip, 0x1FFFFFFFFul);
    QCOMPARE(ip, QStringLiteral("255.255.255.255"));

    QString latin;
    // The byte 0xE9 is read as Latin-1 é.
    mchar_to_string_copy(&latin, "caf\xe9");
    QCOMPARE(latin, QStringLiteral("café"));
}

void TestDriverHelpers::charCopy_data()
{
    QTest::addColumn<int>("capacity");
    QTest::addColumn<QByteArray>("written");

    // Capacity 4 holds three characters plus the terminator; capacity 1 holds only the terminator.
    QTest::newRow("cut to capacity - 1") << 4 << testsupport::fromHex("41 42 43 00");
    QTest::newRow("room to spare") << 8 << testsupport::fromHex("41 42 43 44 45 46 00");
    QTest::newRow("capacity 1") << 1 << testsupport::fromHex("00");
    QTest::newRow("capacity 0 writes nothing") << 0 << QByteArray();
    QTest::newRow("negative capacity writes nothing") << -3 << QByteArray();
}

void TestDriverHelpers::charCopy()
{
    QFETCH(int, capacity);
    QFETCH(QByteArray, written);
    char destination[10];
    // The 0x7E sentinel bytes show any write past the expected bytes.
    std::memset(destination, 0x7E, sizeof destination);
    // The copy returns 1 even when the capacity lets it write nothing.
    QCOMPARE(mstring_to_char_copy(destination, QStringLiteral("ABCDEF"), capacity), 1);
    QCOMPARE_HEX(QByteArray(destination, written.size()), written);
    QCOMPARE(destination[written.size()], char(0x7E)); // nothing beyond
}

void TestDriverHelpers::printOutWritesTheTextAsIs()
{
    QTemporaryFile file;
    QVERIFY(file.open());
    // Flushing first keeps earlier buffered output on the real stdout and out of the file.
    std::fflush(stdout);
    // A duplicate of the original descriptor lets stdout be restored afterwards.
    const int saved = dup(STDOUT_FILENO);
    dup2(file.handle(), STDOUT_FILENO);
    // Text with % signs must come out literally, each piece followed by a newline.
    printOut(QStringLiteral("100% done"));
    printOut(QStringLiteral("%d %s"));
    // This flush must come before the restore, or the buffered text would land on the real stdout.
    printOutFlush();
    dup2(saved, STDOUT_FILENO);
    close(saved);
    QCOMPARE(testsupport::readFile(file.fileName()), QByteArray("100% done\n%d %s\n"));
}

namespace {
// Running and not yet a zombie (a reaped or zombie driver has ended).
bool running(qint64 pid)
{
    // On Linux, an unopenable stat file means the process no longer exists.
    QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
    if (!stat.open(QIODevice::ReadOnly))
        return false;
    const QByteArray line = stat.readAll();
    // The command name in parentheses may itself contain ')', so the last one is used; the state
    // letter sits two bytes after it.
    const int close = line.lastIndexOf(')');
    return close > 0 && line.size() > close + 2 && line.at(close + 2) != 'Z';
}
} // namespace

void TestDriverHelpers::driverEndsWithItsServer_data()
{
    // Each row starts that binary from SCADA_BIN_DIR.
    QTest::addColumn<QString>("program");
    for (const char *name : {"mbtcpfeed", "mbgroupfeed", "iec104feed", "macrofeed", "sqlfeed"})
        QTest::newRow(name) << QString::fromLatin1(name);
}

void TestDriverHelpers::driverEndsWithItsServer()
{
    QFETCH(QString, program);
    // A shell stands in for the server: it starts the driver as its child and
    // is killed with SIGKILL, so it cannot end the driver itself.
    QTemporaryDir dir;
    // The driver's stdout and stderr go here, and its first byte shows the driver has started.
    const QString output = dir.filePath(QStringLiteral("output"));
    QProcess server;
    qint64 pid = 0;
    // However the case ends, neither the shell nor its driver outlives it.
    struct Ender
    {
        QProcess &server;
        // This is held by reference, so the destructor sees the pid read later in the case.
        qint64 &pid;
        ~Ender()
        {
            // The destructor also runs when a failed QVERIFY returns early; it signals the driver
            // only while it still shows as running.
            if (pid > 0 && running(pid))
                ::kill(pid_t(pid), SIGKILL);
            server.kill();
            server.waitForFinished(testsupport::HangMs);
        }
    } ender{server, pid};
    // $0 is the driver, $1 a config path that does not exist and $2 the output file; & backgrounds
    // the driver, echo $! prints its pid as the first line, and wait keeps the shell alive as its
    // parent.
    server.start(QStringLiteral("/bin/sh"),
                 {QStringLiteral("-c"), QStringLiteral("\"$0\" \"$1\" >\"$2\" 2>&1 & echo $!; wait"),
                  QStringLiteral(SCADA_BIN_DIR "/") + program, QStringLiteral("/nonexistent/channel.ini"), output});
    QVERIFY(server.waitForStarted(testsupport::HangMs));
    QVERIFY(server.waitForReadyRead(testsupport::HangMs));
    pid = server.readLine().trimmed().toLongLong();
    QVERIFY(pid > 0);
    // in its main (its first line is out; a driver never ends by itself)
    QTRY_VERIFY_WITH_TIMEOUT(QFileInfo(output).size() > 0, testsupport::HangMs);
    QVERIFY(running(pid));

    // On Unix this sends SIGKILL to the shell only; from here the driver must end on its own, and
    // the poll below waits until it is gone or a zombie.
    server.kill();
    QVERIFY(server.waitForFinished(testsupport::HangMs));
    QTRY_VERIFY_WITH_TIMEOUT(!running(pid), testsupport::HangMs);
}

QTEST_GUILESS_MAIN(TestDriverHelpers)
#include "tst_driverhelpers.moc"
