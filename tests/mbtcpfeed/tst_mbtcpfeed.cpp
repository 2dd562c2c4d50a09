#include "serversegmentsstandin.h"
#include "testsupport.h"

#include <QProcess>
#include <QtTest>

namespace {
QString driverPath()
{
    return QStringLiteral(SCADA_BIN_DIR "/mbtcpfeed");
}
} // namespace

class TestMbTcpFeed : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void withoutArgumentsGreetsAndExits();
    void missingIniKeepsRunning();
};

void TestMbTcpFeed::initTestCase()
{
    testsupport::usePrivateTmpDir(); // the driver attaches nothing of another test's
}

void TestMbTcpFeed::withoutArgumentsGreetsAndExits()
{
    QProcess driver;
    driver.start(driverPath(), QStringList());
    QVERIFY(driver.waitForFinished(10000));
    QCOMPARE(driver.exitStatus(), QProcess::NormalExit);
    QCOMPARE(driver.exitCode(), 255);
    QCOMPARE(driver.readAllStandardOutput(), QByteArray("Hello mbtcpfeed...\n"));
}

void TestMbTcpFeed::missingIniKeepsRunning()
{
    const QString ini = QStringLiteral("/nonexistent/channel 1.ini");
    QProcess driver;
    driver.start(driverPath(), QStringList{ini, QStringLiteral("/second/is/ignored.ini")});
    QByteArray out;
    const QByteArray banner = "Modbus Driver (v2.16) Started ...  \n" + ini.toUtf8() + "\n";
    QVERIFY(QTest::qWaitFor([&] {
        out += driver.readAllStandardOutput();
        return out.contains(banner);
    }, 10000));
    QVERIFY(out.startsWith("Hello mbtcpfeed...\n"));
    QVERIFY(out.contains("mbtcpfeed_v1.3  Started with ini file: " + ini.toUtf8() + "\n"));
    QVERIFY(!out.contains("ignored"));
    QVERIFY(out.contains("sharedMemory->attach failed \n"));
    QCOMPARE(driver.state(), QProcess::Running);
    driver.kill();
    driver.waitForFinished(5000);
}

QTEST_GUILESS_MAIN(TestMbTcpFeed)
#include "tst_mbtcpfeed.moc"
