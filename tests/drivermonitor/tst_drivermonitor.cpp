// The driver monitor with real child processes: rows, panes, lamps and the
// captured output, bounded for rows whose log is not shown.
#include "driverinfo.h"
#include "drivermonitor.h"
#include "driverstatewidget.h"
#include "testsupport.h"

#include <QCheckBox>
#include <QLabel>
#include <QProcess>
#include <QStackedWidget>
#include <QTextEdit>
#include <QTreeWidget>
#include <QtTest>

#include <memory>

using namespace plantserver;

namespace {

std::unique_ptr<QProcess> startChatty(int lines, int length = 0)
{
    auto p = std::make_unique<QProcess>();
    p->start(QStringLiteral(CHATTYDRIVER), {QString::number(lines), QString::number(length)});
    return p;
}

QColor lampColor(DriverStateWidget *row)
{
    const QImage img = row->findChild<QLabel *>(QStringLiteral("label_icon"))->pixmap()->toImage();
    return QColor(img.pixel(img.width() / 2, img.height() / 2 + 3));
}

} // namespace

class TestDriverMonitor : public QObject
{
    Q_OBJECT
private slots:
    void rowsAndPanes();
    void stateFollowsProcess();
    void outputOnlyWhenShown();
    void hiddenOutputIsBounded();
    void clearAllRemovesRows();
};

void TestDriverMonitor::rowsAndPanes()
{
    DriverMonitor monitor;
    QVERIFY(!monitor.driverTable()->isEnabled());
    QVERIFY(!monitor.debugStack()->isEnabled());
    QList<DriverStateWidget *> rows;
    rows << monitor.addLine(new DriverInfo(QStringLiteral("mbtcpfeed.exe"), QStringLiteral("Tank1.ini"), nullptr));
    rows << monitor.addLine(new DriverInfo(QStringLiteral("macrofeed.exe"), QStringLiteral("Calc.ini"), nullptr));
    rows << monitor.addLine(new DriverInfo(QStringLiteral("mbgroupfeed.exe"), QStringLiteral("Group 0"), nullptr));
    QCOMPARE(monitor.driverTable()->topLevelItemCount(), 3);
    for (int n = 0; n < 3; ++n) {
        QCOMPARE(monitor.debugStack()->widget(n), rows.at(n)->output());
        QCOMPARE(monitor.driverTable()->topLevelItem(n), rows.at(n)->treeItem());
    }
    QCOMPARE(rows.at(0)->output()->toPlainText(), QStringLiteral("mbtcpfeed.exeTank1.ini"));
    QCOMPARE(rows.at(2)->treeItem()->text(1), QStringLiteral("Group 0"));
    QCOMPARE(rows.at(0)->treeItem()->text(2), QStringLiteral("Stopped"));

    monitor.startMonitoring();
    QCOMPARE(monitor.debugStack()->currentWidget(), rows.at(0)->output());
    QCOMPARE(monitor.currentRow(), rows.at(0));

    // with the monitor on, a click on the third row brings pane 2 forward
    monitor.show();
    QTest::mouseClick(monitor.enableBox(), Qt::LeftButton);
    QVERIFY(monitor.driverTable()->isEnabled());
    emit monitor.driverTable()->itemClicked(rows.at(2)->treeItem(), 0);
    QCOMPARE(monitor.debugStack()->currentWidget(), rows.at(2)->output());
}

void TestDriverMonitor::stateFollowsProcess()
{
    DriverMonitor monitor;
    std::unique_ptr<QProcess> child = startChatty(2);
    QVERIFY(child->waitForStarted(testsupport::HangMs));
    DriverStateWidget *row =
        monitor.addLine(new DriverInfo(QStringLiteral("mbtcpfeed.exe"), QStringLiteral("Tank1.ini"), child.get()));
    QTRY_COMPARE_WITH_TIMEOUT(row->treeItem()->text(2), QStringLiteral("Running"), testsupport::HangMs);
    QCOMPARE(row->state(), DRIVER_RUNNING);
    QVERIFY(lampColor(row).green() > 150 && lampColor(row).red() < 120);

    child->closeWriteChannel();
    QVERIFY(child->waitForFinished(testsupport::HangMs));
    QTRY_COMPARE_WITH_TIMEOUT(row->treeItem()->text(2), QStringLiteral("Stopped"), testsupport::HangMs);
    QCOMPARE(row->state(), DRIVER_STOPPED);
    const QColor grey = lampColor(row);
    QVERIFY(qAbs(grey.red() - grey.green()) < 10);
}

void TestDriverMonitor::outputOnlyWhenShown()
{
    DriverMonitor monitor;
    monitor.show();
    std::unique_ptr<QProcess> child = startChatty(3);
    DriverStateWidget *row =
        monitor.addLine(new DriverInfo(QStringLiteral("mbtcpfeed.exe"), QStringLiteral("Tank1.ini"), child.get()));
    QTRY_COMPARE_WITH_TIMEOUT(row->treeItem()->text(2), QStringLiteral("Running"), testsupport::HangMs);
    // drained while hidden, both channels: "line 1\nline 2\n" and "err 3\n"
    QTRY_COMPARE_WITH_TIMEOUT(row->pendingBytes(), 20, testsupport::HangMs);
    const QString head = QStringLiteral("mbtcpfeed.exeTank1.ini");

    // "Enable Monitor" alone is not enough
    QTest::mouseClick(monitor.enableBox(), Qt::LeftButton);
    QTest::qWait(1200);
    QCOMPARE(row->output()->toPlainText(), head);

    // with "Show Log" too, what waited comes in one piece, both channels
    row->showLogBox()->click();
    QVERIFY(row->showLogBox()->isChecked());
    QTRY_VERIFY_WITH_TIMEOUT(
        row->output()->toPlainText().contains(QStringLiteral("line 2")), testsupport::HangMs);
    const QString text = row->output()->toPlainText();
    QVERIFY(text.contains(QStringLiteral("line 1")));
    QVERIFY(text.contains(QStringLiteral("err 3")));
    QCOMPARE(row->pendingBytes(), 0);

    // "Clear Log" empties the pane
    QTest::mouseClick(row->clearButton(), Qt::LeftButton);
    QVERIFY(row->output()->toPlainText().isEmpty());
    child->closeWriteChannel();
    QVERIFY(child->waitForFinished(testsupport::HangMs));
}

void TestDriverMonitor::hiddenOutputIsBounded()
{
    DriverMonitor monitor;
    // about 6 MB of output while nobody looks
    std::unique_ptr<QProcess> child = startChatty(60000, 100);
    DriverStateWidget *row =
        monitor.addLine(new DriverInfo(QStringLiteral("mbtcpfeed.exe"), QStringLiteral("Tank1.ini"), child.get()));
    // while the flood lasts, what waits for the pane stays bounded
    for (int tick = 0; tick < 3; ++tick) {
        QTest::qWait(1000);
        QVERIFY(row->pendingBytes() <= DriverStateWidget::MaxPendingBytes);
    }
    // and after the whole flood, however late the child ran: it ends after its
    // last line, and the row's tick that sees it stopped has taken everything
    QTRY_COMPARE_WITH_TIMEOUT(row->treeItem()->text(2), QStringLiteral("Running"), testsupport::HangMs);
    child->closeWriteChannel();
    QTRY_COMPARE_WITH_TIMEOUT(row->treeItem()->text(2), QStringLiteral("Stopped"), testsupport::HangMs);
    QVERIFY(row->pendingBytes() > DriverStateWidget::MaxPendingBytes - 200); // the newest part, whole lines
    QVERIFY(row->pendingBytes() <= DriverStateWidget::MaxPendingBytes);

    // shown at last: the newest lines, and the pane keeps its line limit
    row->setEnableLog(true);
    row->showLogBox()->setChecked(true);
    // (each read takes standard output, then standard error: the last line is an error line)
    QTRY_VERIFY_WITH_TIMEOUT(
        row->output()->toPlainText().endsWith(QStringLiteral("err 60000") + QString(100, 'x')),
        testsupport::HangMs);
    QVERIFY(!row->output()->toPlainText().contains(QStringLiteral("line 1x")));
    QVERIFY(row->output()->document()->blockCount() <= DriverStateWidget::MaxPaneLines);
}

void TestDriverMonitor::clearAllRemovesRows()
{
    DriverMonitor monitor;
    for (int i = 0; i < 3; ++i)
        monitor.addLine(new DriverInfo(QStringLiteral("macrofeed.exe"), QStringLiteral("C%1.ini").arg(i), nullptr));
    monitor.startMonitoring();
    monitor.clearAll();
    QCOMPARE(monitor.driverTable()->topLevelItemCount(), 0);
    QCOMPARE(monitor.debugStack()->count(), 2); // the form's two empty pages
    QVERIFY(monitor.driverInfoList().isEmpty());
    QVERIFY(!monitor.currentRow());
    // the next Start starts again at row 0 with pane 0
    DriverStateWidget *row = monitor.addLine(new DriverInfo(QStringLiteral("mbtcpfeed.exe"), QStringLiteral("T.ini"), nullptr));
    QCOMPARE(monitor.debugStack()->widget(0), row->output());
}

QTEST_MAIN(TestDriverMonitor)
#include "tst_drivermonitor.moc"
