// The report window's two engines at work at once: the trend engine in its
// own thread answering the chart's pans while the table engine runs tag and
// alarm queries in the GUI thread. Run under ThreadSanitizer by scripts/test.
#include <QPointer>
#include <QSignalSpy>
#include <QThread>
#include <QtTest>

#include "myqcplotwidget.h"
#include "plotterwidget.h"
#include "projectdatabase.h"
#include "projectdbfixture.h"
#include "reportdeskresources.h"
#include "reportengine.h"
#include "reportwidget.h"
#include "testsupport.h"

class tst_ReportThreads : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() { reportdesk::initResources(); }
    void panWhileTableQueries();
};

void tst_ReportThreads::panWhileTableQueries()
{
    OPEN_LOGDB(db);
    const qint64 now = QDateTime::currentMSecsSinceEpoch();
    const qint64 from = now - 3 * 3600000;
    // three tags, a value every 10 s for three hours; an alarm firing hourly
    QVERIFY(db.run(QStringLiteral("INSERT INTO logs.tag_log (tag_id, data_value, logtime) "
                                  "SELECT t, sin(i / 50.0) * 10 + t, %1 + i * 10000 "
                                  "FROM generate_series(0, 2) t, generate_series(0, 1079) i")
                       .arg(from)));
    QVERIFY(db.run(QStringLiteral("INSERT INTO logs.alarm_log (alarm_id, dataval, acttype, trigertime, logtime) "
                                  "SELECT 1, i, 1, %1 + i * 3600000, %1 + i * 3600000 FROM generate_series(0, 2) i")
                       .arg(from)));
    const LoginData l = db.login();
    ReportWidget w(QStringList { QStringLiteral("reportdesk"), QStringLiteral("-database"), l.dbName,
                       QStringLiteral("-server"), l.serverAdr, QStringLiteral("-port"), QString::number(l.serverPort),
                       QStringLiteral("-user"), l.dbUserName, QStringLiteral("-password"), l.dbPassword },
        nullptr);
    QVERIFY(w.isDbConnected());
    QThread *trend = w.trendEngineThread();
    QVERIFY(trend && trend != QThread::currentThread());
    QCOMPARE(w.trendReportEngine()->thread(), trend);
    QCOMPARE(w.trendDatabase()->thread(), trend);
    QCOMPARE(w.tableEngine()->thread(), QThread::currentThread());

    auto *plotter = w.findChild<PlotterWidget *>(QStringLiteral("widget_plot"));
    QVERIFY(plotter);
    plotter->resize(800, 400);
    QSignalSpy ready(plotter, &PlotterWidget::plotsReady);

    ReportQueryData q;
    q.tagfilter.itemIdList = { 0, 1, 2 };
    q.timeinterval.intervaltip = TINTERVAL_BETWEEN;
    q.timeinterval.startTime = now - 3600000;
    q.timeinterval.endTime = now;
    q.limitRowCount = 500;
    plotter->initPlot(q);

    ReportQueryData alarms;
    alarms.contentType = CONTENT_ALARMLOGS;
    alarms.alarmfilter.itemIdList = { 1 };
    alarms.timeinterval = q.timeinterval;
    alarms.timeinterval.startTime = from;

    ReportEngine *table = w.tableEngine();
    for (int i = 0; i < 25; ++i) {
        // pan the chart back in time, past what it holds: a trend request
        const double lo = (from + i * 300000) / 1000.0;
        plotter->plot()->xAxis->setRange(lo, lo + 3600);
        plotter->onRangeChanged(lo, lo + 3600);
        // meanwhile the table side: a page of tag rows, then the alarm log
        ReportQueryData page = q;
        page.timeinterval.startTime = from + i * 60000;
        table->setQueryData(page);
        table->populateReportModelOnQuer(page);
        QCOMPARE(table->reportModel()->rowCount(), 500);
        table->setQueryData(alarms);
        table->updateAlarmLogModel();
        QVERIFY(table->alarmLogsModel());
        QCOMPARE(table->alarmLogsModel()->rowCount(), 3);
        QCoreApplication::processEvents();
    }
    QTRY_VERIFY_WITH_TIMEOUT(
        ready.count() > 0 && !plotter->plot()->isAnimationVisible(), testsupport::HangMs);
    QVERIFY(plotter->getGraphOfTag(0) && plotter->getGraphOfTag(0)->dataCount() > 0);
    // a new connection while a request may still be under way: the old
    // thread is stopped and its objects go in it, the new one answers
    const QPointer<QThread> old = w.trendEngineThread();
    plotter->onRangeChanged((from - 3600000) / 1000.0, from / 1000.0);
    QVERIFY(w.initDBServer());
    QVERIFY(!old);
    const int before = ready.count();
    plotter->initPlot(q);
    QTRY_VERIFY_WITH_TIMEOUT(
        ready.count() > before && !plotter->plot()->isAnimationVisible(), testsupport::HangMs);

    // every model the window's views show lives in the GUI thread
    for (QAbstractItemView *view : w.findChildren<QAbstractItemView *>()) {
        if (view->model())
            QVERIFY2(view->model()->thread() == QThread::currentThread(), qPrintable(view->objectName()));
    }
}

QTEST_MAIN(tst_ReportThreads)
#include "tst_reportthreads.moc"
