// The trend plotter against the report engine running in its own thread on
// the PostgreSQL test cluster.
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QVBoxLayout>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QThread>
#include <QtTest>

#include "linestylechooser.h"
#include "linestylewidget.h"
#include "myqcplotwidget.h"
#include "plotterwidget.h"
#include "projectdbfixture.h"
#include "reportdeskresources.h"
#include "reportengine.h"
#include "tagchannelitemmodel.h"
#include "testsupport.h"

namespace {

// The engine and its own database object, both living in a thread of their own.
struct EngineThread {
    // Runs the event loop that owns db and engine once start() has moved them onto it.
    QThread thread;
    // Created by start() and deleted by the destructor inside the worker thread. It stays null if
    // start() is never called.
    ProjectDatabase *db = nullptr;
    // Built on db, so the destructor deletes it before db.
    ReportEngine *engine = nullptr;

    // Both objects are constructed in the caller's thread and moved before the thread starts, so
    // from then on they handle their queued calls in the worker thread. The return value is
    // whatever connectOnlyDataBase() reported.
    bool start(const LoginData &login)
    {
        db = new ProjectDatabase(DB_PGSQL, QStringLiteral("plotter"));
        db->setLoginInfo(login);
        engine = new ReportEngine(db);
        db->moveToThread(&thread);
        engine->moveToThread(&thread);
        thread.start();
        bool ok = false;
        // BlockingQueuedConnection makes the caller wait until the lambda has run in db's thread,
        // which keeps the reference to the local ok valid. Calling this from the worker thread
        // itself would deadlock.
        QMetaObject::invokeMethod(db, [this, &ok]() { ok = db->connectOnlyDataBase(); }, Qt::BlockingQueuedConnection);
        return ok;
    }
    // Both objects are deleted in the thread they live in, engine first, and the caller blocks
    // until that is done. If the thread never ran, the deletion is skipped and only quit/wait
    // remain.
    ~EngineThread()
    {
        if (thread.isRunning()) {
            QMetaObject::invokeMethod(engine, [this]() {
                delete engine;
                delete db;
            }, Qt::BlockingQueuedConnection);
        }
        thread.quit();
        thread.wait();
    }
};

// A missing graph yields an empty string, so a QCOMPARE fails instead of dereferencing null.
QString legendOf(QCPGraph *g)
{
    return g ? g->name() : QString();
}

} // namespace

class tst_Plotter : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void againstEngine();
    void legendsAndColours();
    void saveChart();
    void lineStyles();
    void wheelMouseAndToolTip();
    void toolTipValues_data();
    void toolTipValues();
};

void tst_Plotter::initTestCase()
{
    // Loads the application's resources once, before any test slot runs.
    reportdesk::initResources();
}

// Fits, emits once, refetches only outside the held span, drops stale answers.
void tst_Plotter::againstEngine()
{
    OPEN_LOGDB(db);
    // Taken before the insert: the first row lies at now - 3,000,000 ms and row i at i minutes
    // later. Values run from -5 at i=0 to -2 at i=39.
    const qint64 now = QDateTime::currentMSecsSinceEpoch();
    // tag 4: 40 rows from 50 to 10 minutes ago, values -5 .. -2
    QVERIFY(db.run(QStringLiteral("INSERT INTO logs.tag_log (tag_id, data_value, logtime) "
                                  "SELECT 4, -5 + 3 * i / 39.0, %1 + i * 60000 FROM generate_series(0, 39) i")
                       .arg(now - 50 * 60000)));
    // Declared after db and before the plotter, so the plotter is destroyed first and the engine
    // is deleted while the fixture database is still open.
    EngineThread et;
    QVERIFY(et.start(db.login()));

    TagChannelItemModel tch;
    PlotterWidget plotter;
    plotter.setTchModel(&tch);
    plotter.setReportEngine(et.engine);
    plotter.resize(800, 500);
    // Counts plotsReady over the whole test. Only the initial plots of a query emit it, not
    // refetches.
    QSignalSpy ready(&plotter, &PlotterWidget::plotsReady);

    ReportQueryData q;
    q.timeinterval.intervaltip = TINTERVAL_WITHINLAST;
    // One hour, in ms. WITHINLAST ends the window at the moment initPlot is called.
    q.timeinterval.timeValue = 3600000;
    q.tagfilter.itemIdList = { 4 };
    // the window ends at the moment of asking, not at the fixture's clock
    const qint64 asking = QDateTime::currentMSecsSinceEpoch();
    // Before any data arrives, the axis is set to the asked window in seconds and the loading
    // animation is shown.
    plotter.initPlot(q);
    const qint64 returned = QDateTime::currentMSecsSinceEpoch();
    QCPAxis *x = plotter.plot()->xAxis;
    const ReportQueryData asked = plotter.getActiveQuery();
    QCOMPARE(asked.timeinterval.endTime - asked.timeinterval.startTime, 3600000LL);
    QVERIFY(asked.timeinterval.endTime >= asking && asked.timeinterval.endTime <= returned);
    // The axis holds seconds: the ms value is integer-divided by 1000 before conversion, so
    // 1,700,000,000,999 ms shows as 1,700,000,000.
    QCOMPARE(x->range().lower, double(asked.timeinterval.startTime / 1000));
    QCOMPARE(x->range().upper, double(asked.timeinterval.endTime / 1000));
    QVERIFY(plotter.plot()->isAnimationVisible());

    // Once the answer is in, the x axis fits the data. It runs from the first row to the 40th, 39
    // minutes later, not to the asked window.
    QVERIFY(ready.wait(testsupport::HangMs));
    QCOMPARE(x->range().lower, double((now - 50 * 60000) / 1000));
    QCOMPARE(x->range().upper, double((now - 50 * 60000 + 39 * 60000) / 1000));
    QVERIFY(!plotter.plot()->isAnimationVisible());
    QCOMPARE(plotter.getTagGraph().first, QList<int> { 4 });
    QCOMPARE(plotter.getGraphOfTag(4)->dataCount(), 40);
    // an all-negative trend gets a tight dynamic axis
    QCOMPARE(plotter.plot()->yAxis->range().lower, -5.0);
    QCOMPARE(plotter.plot()->yAxis->range().upper, -2.0);

    // inside the held span, at least half of it: nothing is asked
    const double lo = x->range().lower;
    const double hi = x->range().upper;
    // Shrinking by 60 s on each side stays inside the held span, so no request is made and the
    // animation stays hidden.
    plotter.onRangeChanged(lo + 60, hi - 60);
    QVERIFY(!plotter.plot()->isAnimationVisible());
    // past the end: one request; the axis stays where the user left it
    x->setRange(lo + 600, hi + 1200);
    plotter.onRangeChanged(lo + 600, hi + 1200);
    QVERIFY(plotter.plot()->isAnimationVisible());
    QCOMPARE(plotter.getActiveQuery().timeinterval.startTime, qint64((lo + 600) * 1000));
    QTRY_VERIFY_WITH_TIMEOUT(!plotter.plot()->isAnimationVisible(), testsupport::HangMs);
    QCOMPARE(x->range().lower, lo + 600);
    QCOMPARE(x->range().upper, hi + 1200);
    // Still 1: the refetch redraws without emitting plotsReady.
    QCOMPARE(ready.count(), 1);

    // a new query: an answer to the earlier one arriving now is not drawn
    ReportQueryData none = q;
    none.tagfilter.itemIdList = { 7 };
    plotter.setActiveQuery(none);
    // Clears the previous graphs and sends a new request whose answer has not arrived yet.
    plotter.plotActiveQuery();
    QList<TagLog> stale;
    stale << TagLog { 0, 7, 99.0, now, 0 };
    // Request id 1 is not the current one, so these records are ignored and graphCount stays 0.
    plotter.onTrendReady(1, stale);
    QCOMPARE(plotter.plot()->graphCount(), 0);
    // no records at all: one NaN point per tag, every tag listed, the asked window kept
    QVERIFY(ready.wait(testsupport::HangMs));
    QCOMPARE(plotter.plot()->graphCount(), 1);
    QCOMPARE(plotter.getGraphOfTag(7)->dataCount(), 1);
    // A single NaN point makes the graph, and so its legend entry, exist while drawing nothing.
    QVERIFY(std::isnan(plotter.getGraphOfTag(7)->data()->begin()->value));
    QVERIFY(plotter.plot()->legend->hasItemWithPlottable(plotter.getGraphOfTag(7)));
    const ReportQueryData noneAsked = plotter.getActiveQuery();
    QCOMPARE(x->range().lower, double(noneAsked.timeinterval.startTime / 1000));
    QCOMPARE(x->range().upper, double(noneAsked.timeinterval.endTime / 1000));

    // "more than two days ago": a window of 30,000,000,000 ms before that
    ReportQueryData old = q;
    old.timeinterval.intervaltip = TINTERVAL_MORETHAN;
    // Two days in ms. MORETHAN puts the window's end that far before the moment of asking.
    old.timeinterval.timeValue = 2 * 86400000LL;
    const qint64 askingOld = QDateTime::currentMSecsSinceEpoch();
    plotter.initPlot(old);
    const qint64 returnedOld = QDateTime::currentMSecsSinceEpoch();
    const ReportQueryData oldAsked = plotter.getActiveQuery();
    QVERIFY(oldAsked.timeinterval.endTime >= askingOld - 2 * 86400000LL
        && oldAsked.timeinterval.endTime <= returnedOld - 2 * 86400000LL);
    // 30,000,000,000 ms is about 347 days.
    QCOMPARE(oldAsked.timeinterval.endTime - oldAsked.timeinterval.startTime, 30000000000LL);
    QVERIFY(ready.wait(testsupport::HangMs));
    // Three initial plots so far: the tag-4 query, the tag-7 query and this one.
    QCOMPARE(ready.count(), 3);
}

// Drives onTrendReady directly with no engine, so the graphs come only from the deliveries given
// here.
void tst_Plotter::legendsAndColours()
{
    TagChannelItemModel tch;
    pEtiketDef_t tag;
    tag.Id = 3;
    tag.Name = QStringLiteral("Pressure");
    tch.addToTagModel(tag);
    PlotterWidget plotter;
    plotter.setTchModel(&tch);
    const struct {
        ReportType rep;
        int period;
        const char *legend;
    } cases[] = {
        { REPORT_ALLDATA, 3, "Logs for : Pressure" },
        { REPORT_STATS_SUM_ON_PERIOD, 5, "Monthly sums for : Pressure" },
        { REPORT_STATS_AVG_ON_PERIOD, 0, "Logs for averages for : Pressure" },
        { REPORT_STATS_DIFF_ON_PERIOD, 9, "changes for : Pressure" },
    };
    for (const auto &c : cases) {
        ReportQueryData q;
        q.reptypedef.repTip = c.rep;
        // The int is cast straight to PeriodType. The legend text depends on both the report type
        // and the period.
        q.reptypedef.periodTip = PeriodType(c.period);
        q.tagfilter.itemIdList = { 3 };
        plotter.setActiveQuery(q);
        // An empty delivery still creates one graph per asked tag, named after the tag from the
        // channel model.
        plotter.onTrendReady(0, {});
        QCOMPARE(legendOf(plotter.getGraphOfTag(3)), QString::fromUtf8(c.legend));
    }

    // a tag without records in a delivery adds nothing to the value range
    ReportQueryData two;
    two.tagfilter.itemIdList = { 3, 8 };
    plotter.setActiveQuery(two);
    plotter.plotActiveQuery();
    plotter.onTrendReady(0, { TagLog { 0, 3, -5.0, 1000000, 0 }, TagLog { 0, 3, -2.0, 2000000, 0 } });
    // Unlike the no-record case, where the engine returns nothing at all, here tag 8's graph gets
    // no points. Its absence from the y range leaves the axis at tag 3's -5 .. -2.
    QCOMPARE(plotter.getGraphOfTag(8)->dataCount(), 0);
    QCOMPARE(plotter.plot()->yAxis->range().lower, -5.0);
    QCOMPARE(plotter.plot()->yAxis->range().upper, -2.0);

    // the eleventh tag takes the first tag's colour
    ReportQueryData q;
    // Eleven tags: the colour assigned by position wraps, so tag 11 matches tag 1. Tag 2 differs,
    // so the colours do vary.
    for (int id = 1; id <= 11; ++id)
        q.tagfilter.itemIdList << id;
    plotter.setActiveQuery(q);
    plotter.plotActiveQuery();
    plotter.onTrendReady(0, {});
    QCOMPARE(plotter.getGraphOfTag(1)->pen().color().name(), QStringLiteral("#ff1e1e"));
    QCOMPARE(plotter.getGraphOfTag(11)->pen().color().name(), QStringLiteral("#ff1e1e"));
    QCOMPARE(plotter.getGraphOfTag(2)->pen().color().name(), QStringLiteral("#2950ff"));
}

void tst_Plotter::saveChart()
{
    QTemporaryDir dir;
    PlotterWidget plotter;
    plotter.resize(400, 300);
    QString answer;
    // Replaces the file dialog. The answer is returned only for the expected caption and a filter
    // offering PDF; anything else returns empty, which acts like a cancel and fails the file check
    // below.
    PlotterWidget::setSaveChooser([&answer](QWidget *, const QString &caption, const QString &, const QString &filter) {
        return caption == QLatin1String("Save Chart") && filter.contains(QLatin1String("*.pdf")) ? answer : QString();
    });
    const struct {
        const char *name;
        QByteArray magic;
    } files[] = { { "a.jpg", QByteArray("\xFF\xD8\xFF") }, { "b.JPG", QByteArray("\xFF\xD8\xFF") },
        { "c.pdf", QByteArray("%PDF") }, { "d.gif", QByteArray("\x89PNG") }, { "e", QByteArray("\x89PNG") },
        { "f.png", QByteArray("\x89PNG") }, { "g.bmp", QByteArray("BM") } };
    // The format follows the extension without regard to case. A .gif name and a name without
    // extension are written with the same leading bytes as .png.
    for (const auto &f : files) {
        answer = dir.filePath(QLatin1String(f.name));
        plotter.printPlot();
        QVERIFY2(testsupport::readFile(answer).startsWith(f.magic), f.name);
    }
    answer.clear(); // cancelled
    // Counted before the cancelled save; an empty answer must write nothing.
    const int before = QDir(dir.path()).count();
    plotter.printPlot();
    QCOMPARE(int(QDir(dir.path()).count()), before);
    // The chooser is static and captures the local answer by reference, so it must be reset before
    // answer goes out of scope.
    PlotterWidget::setSaveChooser(nullptr);
}

void tst_Plotter::lineStyles()
{
    PlotterWidget plotter;
    ReportQueryData q;
    q.tagfilter.itemIdList = { 1, 2, 3 };
    plotter.setActiveQuery(q);
    plotter.onTrendReady(0, {});
    // Given a non-default style before the chooser sees it, to show the combo does not read it.
    QCPGraph *b = plotter.getGraphOfTag(2);
    b->setLineStyle(QCPGraph::lsStepLeft);

    LineStyleChooser chooser;
    QSignalSpy changed(&chooser, &LineStyleChooser::graphStyleChanged);
    const char *names[] = { "A", "B", "C" };
    for (int i = 0; i < 3; ++i)
        chooser.addLineFor(QLatin1String(names[i]), plotter.getGraphOfTag(i + 1));
    auto *lines = chooser.findChild<QVBoxLayout *>(QStringLiteral("layout_lines"));
    QStringList order;
    for (int i = 0; i < 3; ++i)
        order << lines->itemAt(i)->widget()->findChild<QLineEdit *>()->text();
    QCOMPARE(order, (QStringList { "C", "B", "A" }));

    // Index 1 is B whichever of the two orders lines() keeps.
    LineStyleWidget *rowB = chooser.lines().at(1);
    auto *combo = rowB->findChild<QComboBox *>();
    auto *tick = rowB->findChild<QCheckBox *>();
    QCOMPARE(combo->currentText(), QStringLiteral("Line")); // whatever the graph had
    QVERIFY(tick->isChecked());
    // Choosing a style applies it to the row's graph and emits graphStyleChanged once, with that
    // graph.
    combo->setCurrentIndex(combo->findText(QStringLiteral("StepCenter")));
    QCOMPARE(b->lineStyle(), QCPGraph::lsStepCenter);
    QCOMPARE(changed.count(), 1);
    QCOMPARE(changed.at(0).at(0).value<QCPGraph *>(), b);

    QCPLegend *legend = plotter.plot()->legend;
    // Unticking hides the graph and takes it out of the legend. Ticking again appends it as the
    // last legend item.
    tick->click();
    QVERIFY(!b->visible());
    QVERIFY(!legend->hasItemWithPlottable(b));
    tick->click();
    QVERIFY(b->visible());
    QCOMPARE(legend->itemWithPlottable(b), legend->item(legend->itemCount() - 1));

    // the plot drops its graphs before the rows are rebuilt: the rows do nothing
    plotter.plotActiveQuery();
    combo->setCurrentIndex(0);
    tick->click();
    // Still 1: the rows' graphs were dropped by plotActiveQuery, so neither change emitted
    // anything.
    QCOMPARE(changed.count(), 1);
    // Leaves the chooser with no rows.
    chooser.clearLines();
    QVERIFY(chooser.lines().isEmpty());
}

// Shift with the wheel zooms the value axis and asks nothing; a plain wheel
// step asks once after the pause; moving without a button asks nothing.
void tst_Plotter::wheelMouseAndToolTip()
{
    PlotterWidget plotter;
    plotter.resize(800, 500);
    plotter.show();
    // The axis rect needs real geometry before pixel and coordinate conversions mean anything.
    QVERIFY(QTest::qWaitForWindowExposed(&plotter));
    ReportQueryData q;
    q.tagfilter.itemIdList = { 1 };
    plotter.setActiveQuery(q);
    QList<TagLog> logs;
    // 100 points one minute apart. The ms timestamps appear on the x axis as seconds from
    // 1,700,000,000.
    for (int i = 0; i < 100; ++i)
        logs << TagLog { 0, 1, 3.14, 1700000000000LL + i * 60000LL, 0 };
    plotter.onTrendReady(0, logs);
    MyQCPlotWidget *plot = plotter.plot();
    QSignalSpy asked(plot, &MyQCPlotWidget::requestRangeData);
    const QCPRange x = plot->xAxis->range();
    const QCPRange y = plot->yAxis->range();
    const QPoint mid = plot->axisRect()->rect().center();

    auto wheel = [plot, mid](Qt::KeyboardModifiers mods) {
        QWheelEvent ev(QPointF(mid), QPointF(plot->mapToGlobal(mid)), QPoint(), QPoint(0, 120), Qt::NoButton, mods,
            Qt::NoScrollPhase, false);
        QApplication::sendEvent(plot, &ev);
    };
    wheel(Qt::ShiftModifier);
    QCOMPARE(plot->xAxis->range(), x);
    QVERIFY(plot->yAxis->range() != y);
    QMouseEvent move(QEvent::MouseMove, QPointF(mid), Qt::NoButton, Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(plot, &move);
    // 1300 ms is longer than the 1000 ms request timer, so a pending request would have fired by
    // then.
    QVERIFY(!asked.wait(1300));

    wheel(Qt::NoModifier);
    QVERIFY(plot->xAxis->range() != x);
    // not at once: after the pause the plot armed, 1 s
    QCOMPARE(asked.count(), 0);
    QVERIFY(plot->rangeRequestTimer()->isActive());
    QCOMPARE(plot->rangeRequestTimer()->interval(), 1000);
    QVERIFY(asked.wait(testsupport::HangMs));
    QCOMPARE(asked.count(), 1);
    // The delayed request carries the x range as it stands after the zoom.
    QCOMPARE(asked.at(0).at(0).toDouble(), plot->xAxis->range().lower);

    // the tool tip names the point at or after the cursor's time
    plot->xAxis->setRange(1700000000.0 - 60, 1700000000.0 + 100 * 60);
    plot->yAxis->setRange(0, 10);
    // The replot applies the new ranges, so coordToPixel below maps through them.
    plot->replot();
    // 30 minutes after the first point, on the 3.14 line.
    const QPoint onLine(int(plot->xAxis->coordToPixel(1700000000.0 + 30 * 60)), int(plot->yAxis->coordToPixel(3.14)));
    const QString tip = plot->toolTipAt(onLine);
    QVERIFY2(tip.contains(QLatin1String(">3.14</span>")), qPrintable(tip));
    QVERIFY(tip.contains(QDateTime::fromSecsSinceEpoch(1700000000 + 30 * 60).toString("dd/MM/yyyy hh:mm:ss")));
    // Same time, but at value 9, far from the line: no tool tip.
    QVERIFY(plot->toolTipAt(QPoint(onLine.x(), int(plot->yAxis->coordToPixel(9.0)))).isEmpty());
}

void tst_Plotter::toolTipValues_data()
{
    QTest::addColumn<double>("value");
    QTest::addColumn<QString>("text");
    QTest::newRow("3.14") << 3.14 << "3.14";
    // Whole values lose the trailing ".0".
    QTest::newRow("100.0") << 100.0 << "100";
    QTest::newRow("-0.5") << -0.5 << "-0.5";
    QTest::newRow("12.5") << 12.5 << "12.5";
    QTest::newRow("0") << 0.0 << "0";
}

void tst_Plotter::toolTipValues()
{
    QFETCH(double, value);
    QFETCH(QString, text);
    // Static, so no widget is needed.
    QCOMPARE(MyQCPlotWidget::valueText(value), text);
}

int main(int argc, char *argv[])
{
    // Built before QApplication and kept alive until qExec returns.
    testsupport::ReportTestEnvironment environment("Europe/Berlin");
    QApplication app(argc, argv);
    tst_Plotter tc;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&tc, argc, argv);
}

#include "tst_plotter.moc"
