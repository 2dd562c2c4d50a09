// The station's reports tab: how a server's report reply becomes the shown
// table, and how the tab waits for its answers on the real connection.
#include "comm.h"
#include "coreapp.h"
#include "modalanswerer.h"
#include "querlink.h"
#include "linkremover.h"
#include "querlinkwidget.h"
#include "reportcelldelegate.h"
#include "savedfilters.h"
#include "stationresources.h"
#include "report/reportengine.h"
#include "report/reportproxymodel.h"
#include "reportengine.h"
#include "reportwidget.h"
#include "stationfixture.h"
#include "stationwindowrecorder.h"
#include "passwordstore.h"
#include "plotterwidget.h"
#include "projectsettings.h"
#include "tagchannelitemmodel.h"
#include "testsupport.h"

#include <QDir>
#include <QDirIterator>
#include <QMessageBox>
#include <algorithm>
#include <QFile>
#include <QGuiApplication>
#include <QLabel>
#include <QScopeGuard>
#include <QSettings>
#include <QLineEdit>
#include <QProcess>
#include <QStandardItemModel>
#include <QTemporaryDir>
#include <QSignalSpy>
#include <QSplitter>
#include <QStackedWidget>
#include <QToolButton>
#include <QTreeView>
#include <QtTest>

using station::CoreApp;
using StationEngine = station::ReportEngine;
using station::ReportProxyModel;

namespace {

// A reply as the server writes it: one "Row" a row, "c<index>.<title>" attributes.
QByteArray reply(const QStringList &headers, int rows, const QString &tag = QStringLiteral("v"))
{
    // Each cell's value is "<tag>-<row>-<position of its attribute in headers>", so a test can
    // tell where a cell ended up after the engine reorders columns. With headers {"c1.B", "c0.A"},
    // row 0 is written as c1.B="v-0-0" c0.A="v-0-1".
    QByteArray xml = "<CyclicTagLogs>";
    for (int r = 0; r < rows; ++r) {
        xml += "<Row";
        for (int c = 0; c < headers.size(); ++c)
            xml += QStringLiteral(" %1=\"%2-%3-%4\"").arg(headers.at(c), tag).arg(r).arg(c).toUtf8();
        xml += "/>";
    }
    xml += "</CyclicTagLogs>";
    // qCompress puts the uncompressed length in front of the zlib data, and that is the form
    // parseDataToModel is given throughout this file. The "not compressed" row of badReplies shows
    // that raw XML is dropped.
    return qCompress(xml);
}

// Reads the horizontal header texts in column order. A null model gives an empty list, because the
// loop condition tests the pointer before asking for columnCount.
QStringList headersOf(const QAbstractItemModel *model)
{
    QStringList out;
    for (int c = 0; model && c < model->columnCount(); ++c)
        out << model->headerData(c, Qt::Horizontal).toString();
    return out;
}

// A valid tag-log query for all data of tag 5, from start 1000 to end 2000000000000, in the same
// millisecond units as the epoch times the server tests store in startTime. Tests narrow the
// interval or the tag list when they need a smaller answer.
ReportQueryData tagQuery()
{
    ReportQueryData query;
    query.contentType = CONTENT_TAGLOGS;
    query.reptypedef.repTip = REPORT_ALLDATA;
    query.tagfilter.ftip = TAGS_SELECTEDS;
    query.tagfilter.itemIdList = {5};
    query.timeinterval.intervaltip = TINTERVAL_BETWEEN;
    query.timeinterval.startTime = 1000;
    query.timeinterval.endTime = 2000000000000;
    query.isValid = true;
    return query;
}

// Built like tagQuery but for alarm logs of the given alarm ids, and without a report type.
// Several tests reuse the result as an event query by changing contentType only.
ReportQueryData alarmQuery(const QList<int> &ids, qint64 start, qint64 end)
{
    ReportQueryData query;
    query.contentType = CONTENT_ALARMLOGS;
    query.alarmfilter.ftip = ALARMS_SELECTEDS;
    query.alarmfilter.itemIdList = ids;
    query.timeinterval.intervaltip = TINTERVAL_BETWEEN;
    query.timeinterval.startTime = start;
    query.timeinterval.endTime = end;
    query.isValid = true;
    return query;
}

// The station's engine, recording each query it sends.
class RecordingEngine : public StationEngine
{
public:
    using StationEngine::StationEngine;
    // Every query passed to requestReport, in call order, including the paging requests the tab
    // makes by itself. Tests read the last entry's interval and limitRowCount.
    QList<ReportQueryData> sent;
    // Queries passed to requestTrendFromServer, whether a test or the tab's own button made the
    // call.
    QList<ReportQueryData> trendQueries;
    // The query is recorded before the base class sends it, so it appears in sent whatever the
    // base call does with it.
    qint64 requestReport(const ReportQueryData &query) override
    {
        sent << query;
        return StationEngine::requestReport(query);
    }
    // The tab's "report selected tags" button is shown to reach this override, because
    // trendQueries grows when it is clicked.
    void requestTrendFromServer(ReportQueryData query, qint64 replyNo = 0) override
    {
        trendQueries << query;
        StationEngine::requestTrendFromServer(query, replyNo);
    }
};

// The station window, handing report replies to the reports tab as the main window does.
class ForwardingWindow : public testsupport::StationWindowRecorder
{
public:
    // Null while a tab is being replaced, so a reply that arrives during reopen() reaches only the
    // recorder and never a destroyed widget.
    ReportWidget *reportTab = nullptr;
    // The recorder keeps every reply in window.reports before the tab sees it. A reply the tab
    // rejects as late is therefore still counted there.
    void displayReportData(qint64 transNo, const QByteArray &data) override
    {
        StationWindowRecorder::displayReportData(transNo, data);
        if (reportTab)
            reportTab->displayReportData(transNo, data);
    }
};

// A logged-in station with its reports tab on the real connection.
struct StationTab
{
    // Declared before core, so the window is built first and destroyed last; core keeps a pointer
    // to it.
    ForwardingWindow window;
    // Created anew in each login rather than in a constructor, so a StationTab is unusable until
    // login returns true.
    std::unique_ptr<CoreApp> core;
    // Declared before widget, so the tag model outlives the tab that reads it. reopen() reuses it,
    // and channels added earlier stay.
    TagChannelItemModel tags;
    std::unique_ptr<ReportWidget> widget;
    // Kept only to read sent and trendQueries. StationTab never deletes it; it is created with no
    // parent and handed to the widget.
    RecordingEngine *engine = nullptr;

    // Waits for the two connection states in turn, Accepted and then Authenticated, each for up to
    // HangMs. A time-out returns false with no widget built, so callers must QVERIFY the result
    // before touching the tab.
    bool login(const testsupport::StationFixture &server, const QString &user, const QString &password)
    {
        // Binding the CoreApp to this window is what routes report replies into
        // ForwardingWindow::displayReportData.
        core = std::make_unique<CoreApp>(&window);
        station::Comm *comm = core->commer();
        comm->connectToHost(server.port(), server.host());
        if (!QTest::qWaitFor(
                [&] { return comm->conState() == station::Comm::Accepted; }, testsupport::HangMs))
            return false;
        // The credentials are sent only after the server has accepted the connection.
        comm->authRequest(user, password);
        if (!QTest::qWaitFor(
                [&] { return comm->conState() == station::Comm::Authenticated; }, testsupport::HangMs))
            return false;
        // The tab is built only once authentication has finished, so its first query goes out on
        // an authenticated connection.
        reopen();
        return true;
    }
    // A new tab on the same connection, as at the next login.
    void reopen()
    {
        // Unhooks the tab from the window before destroying it, so no reply is forwarded to a
        // deleted widget.
        window.reportTab = nullptr;
        widget.reset();
        station::Comm *comm = core->commer();
        // The new widget uses the same Comm and the same tag model as the old one.
        widget = std::make_unique<ReportWidget>(comm, &tags, nullptr);
        // A fresh RecordingEngine each time, so sent and trendQueries count only this tab's
        // requests. savedQueriesAndTreeTitles relies on this when it expects exactly one request
        // after reopening.
        engine = new RecordingEngine(comm, nullptr);
        // An empty path keeps the engine from writing a copy of each reply, as
        // debugCopyOnlyWhenAsked shows.
        engine->setDebugFile(QString());
        widget->setRemoteEngine(engine);
        // ensureForm builds the child widgets, so the findChild lookups in the tests only work
        // after this call.
        widget->ensureForm();
        // Hooked up last, once the engine and form are in place.
        window.reportTab = widget.get();
    }
    // Looks a tree view up by object name and gives null when none has that name.
    QTreeView *view(const char *name) const { return widget->findChild<QTreeView *>(name); }
    // Runs a query's reply in: true once the tab is not waiting any more.
    bool answered() const
    {
        // awaitedReply() is the reply number the tab still waits for, and 0 when it waits for
        // none. It also drops to 0 on the query timer's time-out (see timeOutShowsInCurrentView),
        // so true does not by itself prove that an answer arrived.
        return QTest::qWaitFor([&] { return widget->awaitedReply() == 0; }, testsupport::HangMs);
    }
    void click(const char *button) const
    {
        // QVERIFY2 in a void function returns on failure, so a missing button fails the test
        // without being clicked.
        QToolButton *b = widget->findChild<QToolButton *>(button);
        QVERIFY2(b, button);
        b->click();
    }
};

// Gives a file's lines without their '\n', or an empty list when the file cannot be opened. A
// final newline does not add an empty line, so a CSV with a header and 3 rows gives 4.
QList<QByteArray> fileLines(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    QList<QByteArray> lines = file.readAll().split('\n');
    if (!lines.isEmpty() && lines.last().isEmpty())
        lines.removeLast();
    return lines;
}

// The rows of an XLSX file's first sheet.
int sheetRows(const QString &path)
{
    // Runs the system unzip tool to print the first worksheet's XML to standard output and counts
    // the "<row " opening tags. A header plus 37 data rows counts 38. The result is -1 when the
    // process does not finish within HangMs.
    QProcess unzip;
    unzip.start(QStringLiteral("unzip"), {QStringLiteral("-p"), path, QStringLiteral("xl/worksheets/sheet1.xml")});
    if (!unzip.waitForFinished(testsupport::HangMs))
        return -1;
    return unzip.readAllStandardOutput().count("<row ");
}

// Index of the first column with exactly this header title, or -1 when there is none.
int columnTitled(const QAbstractItemModel *model, const QString &title)
{
    return headersOf(model).indexOf(title);
}

// One message the tab's notifier was asked to show. It is collected in m_notices while
// recordNotices is in effect.
struct Notice
{
    QString title;
    QString text;
};

} // namespace

// QtTest runs the private slots in declaration order. initTestCase therefore runs first, and the
// server tests share one database whose rows build up from test to test.
class TstStationReport : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void columns_data();
    void columns();
    void readColumnOrder_data();
    void readColumnOrder();
    void proxyPassesTextsThrough();
    void badReplies_data();
    void badReplies();
    void debugCopyOnlyWhenAsked();
    void lateRepliesIgnored();
    void lateReplyThroughTheServer();
    void timeOutShowsInCurrentView();
    void pagingThroughTheServer();
    void alarmsAndDeniedReports();
    void trendsFromTheServer();
    void damagedTrendReplyAnswersEmpty();
    void trendReplyKeepsOtherTagsRows();
    void unansweredTrendRequestAnswersEmpty();
    void realsShownWithSixDigits_data();
    void realsShownWithSixDigits();
    void exportsWhatTheServerAnswered();
    void exportsGetTheirExtension_data();
    void exportsGetTheirExtension();
    void addedExtensionAsksBeforeReplacing();
    void sqliteProjectSaysWhyReportsAreEmpty_data();
    void sqliteProjectSaysWhyReportsAreEmpty();
    void savedQueriesAndTreeTitles();

private:
    void recordNotices();
    bool startServer();
    // rows 1..count of tag_log, row i at t0 + i s, tag and value as SQL of i
    bool seedTagLog(const QString &tagOf, const QString &valueOf, int count, qint64 t0);
    // Stays null when no PostgreSQL server is available. Each test that needs it checks REQUIRE_PG
    // and then QVERIFY(m_server).
    std::unique_ptr<testsupport::StationFixture> m_server;
    // Filled by the notifier that recordNotices installs. Tests clear it before the step whose
    // message they check.
    QList<Notice> m_notices;
    // Shared recorder for the tests that make their own CoreApp without a server.
    testsupport::StationWindowRecorder m_window;
};

// Without a database server m_server stays null, and the serverless tests still run.
void TstStationReport::initTestCase()
{
    // the server's fixture comes before any station object (it sets up the home folder)
    if (testsupport::pgServer().available())
        QVERIFY(startServer());
}

// Each row gives the reply's attributes in the order they are written, the header titles expected
// after parsing, and the cells of row 0 in column order.
void TstStationReport::columns_data()
{
    QTest::addColumn<QStringList>("attributes");
    QTest::addColumn<QStringList>("titles");
    QTest::addColumn<QStringList>("firstRow");
    // The c<n>. prefix is stripped and columns are sorted by n. B was written first, so column B
    // shows v-0-0.
    QTest::newRow("reversed") << QStringList{"c1.B", "c0.A"} << QStringList{"A", "B"} << QStringList{"v-0-1", "v-0-0"};
    QTest::newRow("in order") << QStringList{"c0.A", "c1.B"} << QStringList{"A", "B"} << QStringList{"v-0-0", "v-0-1"};
    // c3.D is written first, so the fourth column (D) shows v-0-0, and c0.A is written third, so
    // column A shows v-0-2.
    QTest::newRow("ten shuffled") << QStringList{"c3.D", "c9.J", "c0.A", "c5.F", "c1.B", "c8.I", "c2.C", "c7.H", "c4.E", "c6.G"}
                                  << QStringList{"A", "B", "C", "D", "E", "F", "G", "H", "I", "J"}
                                  << QStringList{"v-0-2", "v-0-4", "v-0-6", "v-0-0", "v-0-8", "v-0-3", "v-0-9", "v-0-7", "v-0-5", "v-0-1"};
    // a plain header stops the arrangement there: what is right of it keeps its prefix
    QTest::newRow("plain header stops") << QStringList{"Result", "c1.B", "c0.A"} << QStringList{"Result", "c1.B", "c0.A"}
                                        << QStringList{"v-0-0", "v-0-1", "v-0-2"};
    // A single plain header is kept as it is, together with its one cell per row.
    QTest::newRow("too big reply") << QStringList{"Result"} << QStringList{"Result"} << QStringList{"v-0-0"};
}

void TstStationReport::columns()
{
    QFETCH(QStringList, attributes);
    QFETCH(QStringList, titles);
    QFETCH(QStringList, firstRow);
    // An engine without a Comm or parent parses straight into its own model, so the column order
    // is checked with no connection or widget.
    StationEngine engine(nullptr, nullptr);
    engine.setDebugFile(QString());
    engine.parseDataToModel(reply(attributes, 3));
    const QAbstractItemModel *model = engine.reportModel();
    // reply was asked for 3 rows.
    QCOMPARE(model->rowCount(), 3);
    QCOMPARE(headersOf(model), titles);
    QStringList cells;
    for (int c = 0; c < model->columnCount(); ++c)
        cells << model->index(0, c).data().toString();
    QCOMPARE(cells, firstRow);
}

// readColumnOrder returns the number between "c" and the first point and strips that prefix from
// the header it is given. With no such number it returns -1 and leaves the header alone. "c2.a.b"
// shows that only the first point splits.
void TstStationReport::readColumnOrder_data()
{
    QTest::addColumn<QString>("header");
    QTest::addColumn<int>("order");
    QTest::addColumn<QString>("rest");
    QTest::newRow("prefixed") << "c12.Value" << 12 << "Value";
    QTest::newRow("no point") << "Value" << -1 << "Value";
    QTest::newRow("not a number") << "cx.Value" << -1 << "cx.Value";
    QTest::newRow("title with points") << "c2.a.b" << 2 << "a.b";
}

void TstStationReport::readColumnOrder()
{
    QFETCH(QString, header);
    QFETCH(int, order);
    QFETCH(QString, rest);
    // header is passed by reference and rewritten in place, so the next comparison checks what is
    // left of it.
    QCOMPARE(StationEngine::readColumnOrder(header), order);
    QCOMPARE(header, rest);
}

void TstStationReport::proxyPassesTextsThrough()
{
    StationEngine engine(nullptr, nullptr);
    engine.setDebugFile(QString());
    // Cells that could pass for a time, a tag and an alarm id, used to show that the proxy
    // converts none of them.
    QByteArray xml = "<R><Row c0.logtime=\"14.12.2026 10:00:00\" c1.tag_id=\"Counter\" c2.alarm_id=\"7\"/></R>";
    engine.parseDataToModel(qCompress(xml));
    TagChannelItemModel tags;
    QObject owner;
    // qobject_cast gives null if the engine returns some other model type, and the QVERIFY below
    // catches that.
    auto *proxy = qobject_cast<ReportProxyModel *>(engine.newResultProxy(&tags, &owner));
    QVERIFY(proxy);
    // The tester checks the model's invariants for as long as it lives, and reports any breach as
    // a QtTest failure.
    QAbstractItemModelTester tester(proxy, QAbstractItemModelTester::FailureReportingMode::QtTest);
    QCOMPARE(proxy->dateFormat(), QStringLiteral("hh:mm:ss dd.MM.yyyy "));
    QCOMPARE(proxy->headerLabels(), (QStringList{"logtime", "tag_id", "alarm_id"}));
    // All three columns are typed as text. The cells below come back exactly as received: no tag
    // name is looked up and the time is not reformatted.
    QCOMPARE(proxy->columnTypes(), (QList<ReportProxyModel::ColumnItemType>{ReportProxyModel::COLTYPE_TEXT, ReportProxyModel::COLTYPE_TEXT, ReportProxyModel::COLTYPE_TEXT}));
    QCOMPARE(proxy->index(0, 0).data().toString(), QStringLiteral("14.12.2026 10:00:00"));
    QCOMPARE(proxy->index(0, 1).data().toString(), QStringLiteral("Counter"));
    QCOMPARE(proxy->index(0, 2).data().toString(), QStringLiteral("7"));
}

void TstStationReport::badReplies_data()
{
    QTest::addColumn<QByteArray>("bytes");
    // A 4-byte size header whose first byte is 0x7f, followed by valid zlib data taken from
    // qCompress without its own header. The stream itself inflates fine, but the size it declares
    // is far above the 1024-byte cap set in badReplies.
    QByteArray bomb(4, '\0');
    bomb[0] = char(0x7f); // declares about 2 GiB
    bomb += qCompress(QByteArray(64, 'x')).mid(4);
    // Raw XML with no size header.
    QTest::newRow("not compressed") << QByteArray("<R><Row c0.A=\"1\"/></R>");
    QTest::newRow("empty") << QByteArray();
    QTest::newRow("declared size above the cap") << bomb;
    // Well-formed compressed data that inflates to over 2048 bytes, beyond the 1024-byte cap.
    QTest::newRow("above the cap") << qCompress(QByteArray(2048, ' ') + "<R><Row c0.A=\"1\"/></R>");
    // The Row element is never closed, so the XML is not well formed.
    QTest::newRow("not XML") << qCompress("<R><Row c0.A=\"1\"></R>");
}

void TstStationReport::badReplies()
{
    QFETCH(QByteArray, bytes);
    StationEngine engine(nullptr, nullptr);
    engine.setDebugFile(QString());
    // The cap that the "declared size above the cap" and "above the cap" rows exceed.
    engine.setMaxReplySize(1024);
    // A good 2-row reply comes first, so the test can see that a bad reply empties the model
    // rather than leaving the old rows.
    engine.parseDataToModel(reply({"c0.A"}, 2));
    QCOMPARE(engine.reportModel()->rowCount(), 2);
    // Every bad case must log a warning matching "dropped". ignoreMessage also fails the test if
    // that warning never comes.
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression("dropped"));
    engine.parseDataToModel(bytes);
    QCOMPARE(engine.reportModel()->rowCount(), 0);
}

void TstStationReport::debugCopyOnlyWhenAsked()
{
    // the tests run without -debug: nothing is kept
    QVERIFY(StationEngine::defaultDebugFile().isEmpty());
    // A new engine takes the default path, which is empty here.
    StationEngine engine(nullptr, nullptr);
    QVERIFY(engine.debugFile().isEmpty());

    QTemporaryDir dir;
    const QString file = dir.filePath("Debug.txt");
    // With a path set, the uncompressed XML is written there exactly as received.
    engine.setDebugFile(file);
    engine.parseDataToModel(qCompress("<R><Row c0.A=\"1\"/></R>"));
    QFile written(file);
    QVERIFY(written.open(QIODevice::ReadOnly));
    QCOMPARE(written.readAll(), QByteArray("<R><Row c0.A=\"1\"/></R>"));
    written.close();

    // a planted link is not written through
    const QString target = dir.filePath("elsewhere");
    QVERIFY(QFile::remove(file));
    // QFile::link makes the debug file a link to target, which does not exist yet.
    QVERIFY(QFile::link(target, file));
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression("symbolic link"));
    engine.parseDataToModel(qCompress("<R><Row c0.A=\"2\"/></R>"));
    // target still missing means nothing was written through the link.
    QVERIFY(!QFile::exists(target));
    // Parsing still goes on: the model holds the new reply's single row.
    QCOMPARE(engine.reportModel()->rowCount(), 1);
}

void TstStationReport::lateRepliesIgnored()
{
    // No server here. Queries go nowhere, and replies are fed in by hand under the numbers the tab
    // reported.
    CoreApp core(&m_window);
    TagChannelItemModel tags;
    ReportWidget widget(core.commer(), &tags, nullptr);
    auto *engine = new StationEngine(core.commer(), nullptr);
    engine->setDebugFile(QString());
    widget.setRemoteEngine(engine);
    widget.ensureForm();
    auto *table = widget.findChild<QTreeView *>("tableView_tagPeriodFilter");
    QVERIFY(table);

    // Each queryResultOnTable gives the tab a new reply number to wait for, and only the latest is
    // awaited.
    ReportQueryData first = tagQuery();
    widget.queryResultOnTable(&first);
    const qint64 older = widget.awaitedReply();
    ReportQueryData second = tagQuery();
    second.timeinterval.startTime = 5000;
    widget.queryResultOnTable(&second);
    const qint64 newer = widget.awaitedReply();
    QVERIFY(older != newer && newer != 0);

    // The older query's reply leaves the table empty, and the timer keeps running because the tab
    // still waits for the newer one.
    widget.displayReportData(older, reply({"c0.A"}, 1, "old"));
    QVERIFY(!table->model() || table->model()->rowCount() == 0);
    QVERIFY(widget.queryTimer()->isActive());

    // The awaited reply fills the table and stops the query timer.
    widget.displayReportData(newer, reply({"c0.A"}, 1, "new"));
    QCOMPARE(table->model()->index(0, 0).data().toString(), QStringLiteral("new-0-0"));
    QVERIFY(!widget.queryTimer()->isActive());
    // the same reply again, or one after the time-out, belongs to no query
    widget.displayReportData(newer, reply({"c0.A"}, 1, "again"));
    QCOMPARE(table->model()->index(0, 0).data().toString(), QStringLiteral("new-0-0"));
}

void TstStationReport::timeOutShowsInCurrentView()
{
    CoreApp core(&m_window);
    TagChannelItemModel tags;
    ReportWidget widget(core.commer(), &tags, nullptr);
    widget.setRemoteEngine(new StationEngine(core.commer(), nullptr));
    // A 50 ms time-out lets the time-out path run within the test, with nothing ever answering.
    widget.setQueryTimeout(50);
    widget.ensureForm();
    auto *events = widget.findChild<QTreeView *>("treeView_eventLogs");
    auto *apply = widget.findChild<QToolButton *>("toolButton_applyEventFilter");
    QVERIFY(events && apply);

    ReportQueryData query;
    query.contentType = CONTENT_EVENTLOGS;
    query.timeinterval.startTime = 1000;
    query.timeinterval.endTime = 2000;
    query.isValid = true;
    // The apply button stays disabled while the query waits.
    widget.applyFilterEvents(&query);
    QVERIFY(!apply->isEnabled());
    // On time-out the message appears as one row in the event view, the view of the query's own
    // kind.
    QTRY_VERIFY_WITH_TIMEOUT(events->model() && events->model()->rowCount() == 1, testsupport::HangMs);
    QCOMPARE(events->model()->index(0, 0).data().toString(), QStringLiteral("Query Timed Out! No reply from server..."));
    // The message row cannot be edited.
    QVERIFY(!(events->model()->flags(events->model()->index(0, 0)) & Qt::ItemIsEditable));
    // After the time-out the button is enabled again and no reply is awaited.
    QVERIFY(apply->isEnabled());
    QCOMPARE(widget.awaitedReply(), 0);
}

// Two queries sent while the server is held: both answers come in through the
// connection, and only the newer query's fills the table.
void TstStationReport::lateReplyThroughTheServer()
{
    REQUIRE_PG();
    QVERIFY(m_server);
    // 30 rows of tag 5, one a second from t0 + 1 s.
    const qint64 t0 = QDateTime(QDate(2025, 5, 1), QTime(7, 0)).toMSecsSinceEpoch();
    QVERIFY(seedTagLog(QStringLiteral("5"), QStringLiteral("i"), 30, t0));
    StationTab tab;
    QVERIFY(tab.login(*m_server, m_server->userName(), m_server->password()));
    QTreeView *table = tab.view("tableView_tagPeriodFilter");

    // The older interval ends at t0 + 5.5 s and holds rows 1 to 5. The newer one ends at t0 + 20.5
    // s and holds rows 1 to 20, so the row count tells which reply filled the table.
    ReportQueryData older = tagQuery();
    older.timeinterval.startTime = t0;
    older.timeinterval.endTime = t0 + 5500;
    ReportQueryData newer = older;
    newer.timeinterval.endTime = t0 + 20500;
    // Holding the server keeps both queries outstanding together. Otherwise the first might be
    // answered before the second is sent.
    m_server->pause();
    tab.widget->queryResultOnTable(&older);
    tab.widget->queryResultOnTable(&newer);
    m_server->resume();
    // Both replies reach the window's recorder, so the older one did arrive and was passed over by
    // the tab.
    QTRY_COMPARE_WITH_TIMEOUT(tab.window.reports.size(), 2, testsupport::HangMs);
    QCOMPARE(tab.widget->awaitedReply(), 0);
    QVERIFY(table->model());
    // 20 rows come from the newer query; the older one's reply would show 5.
    QCOMPARE(table->model()->rowCount(), 20);
}

// tagOf and valueOf are SQL expressions pasted into the SELECT, with i the series value. For
// example, "3 + i % 2 * 2" gives tag 5 for odd i and tag 3 for even i. Row i is logged at t0 + i *
// 1000, so the first row comes one second after t0.
bool TstStationReport::seedTagLog(const QString &tagOf, const QString &valueOf, int count, qint64 t0)
{
    return m_server->database().exec(QStringLiteral("INSERT INTO logs.tag_log (tag_id, data_value, logtime) "
                                                    "SELECT %1, %2, %3 + i * 1000 FROM generate_series(1, %4) i")
                                         .arg(tagOf, valueOf)
                                         .arg(t0)
                                         .arg(count));
}

// setNotifier is static, so this hook applies to every ReportWidget. Messages go into m_notices
// instead of being shown, and their kind and parent are ignored.
void TstStationReport::recordNotices()
{
    ReportWidget::setNotifier([this](ReportWidget::NoticeKind, QWidget *, const QString &title, const QString &text) {
        m_notices << Notice{title, text};
    });
}

bool TstStationReport::startServer()
{
    // A second call keeps the running server.
    if (m_server)
        return true;
    // The password store is turned off before any login takes place.
    station::PasswordStore::setDisabled(true);
    recordNotices();
    auto server = std::make_unique<testsupport::StationFixture>();
    QString why;
    // On failure the reason is logged and m_server stays null, so the server tests stop at their
    // QVERIFY.
    if (!server->start(&why)) {
        qWarning().noquote() << why;
        return false;
    }
    m_server = std::move(server);
    return true;
}

void TstStationReport::pagingThroughTheServer()
{
    REQUIRE_PG();
    QVERIFY(m_server);
    // 1,200 rows of tag 5, one a second, long before anything the server logs now
    const qint64 t0 = QDateTime(QDate(2025, 3, 5), QTime(8, 0)).toMSecsSinceEpoch();
    QVERIFY(seedTagLog(QStringLiteral("5"), QStringLiteral("i"), 1200, t0));
    StationTab tab;
    QVERIFY(tab.login(*m_server, m_server->userName(), m_server->password()));
    QTreeView *table = tab.view("tableView_tagPeriodFilter");

    // The hour-long interval covers all 1,200 rows, which span 1,200 s.
    ReportQueryData query = tagQuery();
    query.timeinterval.startTime = t0;
    query.timeinterval.endTime = t0 + 3600000;
    tab.widget->queryResultOnTable(&query);
    QCOMPARE(tab.engine->sent.size(), 1);
    // The first page asks for 500 rows.
    QCOMPARE(tab.engine->sent.at(0).limitRowCount, 500);
    QTRY_VERIFY_WITH_TIMEOUT(tab.widget->awaitedReply() == 0, testsupport::HangMs);
    // On failure the message shows the start of the first uncompressed reply the window received.
    QVERIFY2(table->model() && table->model()->rowCount() == 500,
             qUncompress(tab.window.reports.value(0)).left(600).constData());

#ifdef SCREENSHOT_DIR
    // what an operator sees, on a virtual X display
    if (QGuiApplication::platformName() == QLatin1String("xcb")) {
        // Built only when SCREENSHOT_DIR is defined and run only on the xcb platform. It switches
        // to the tag table page and waits until the table is actually drawn before grabbing the
        // widget.
        tab.widget->resize(1100, 700);
        tab.widget->show();
        QVERIFY(QTest::qWaitForWindowExposed(tab.widget.get(), testsupport::HangMs));
        tab.widget->on_toolButton_tags_clicked();
        tab.widget->navigateTo(ReportWidget::PAGE_TABLE);
        auto *pages = tab.widget->findChild<QStackedWidget *>("stackedWidget_tagReport");
        QVERIFY(pages);
        QTRY_COMPARE_WITH_TIMEOUT(pages->currentIndex(), 3, testsupport::HangMs);
        QTRY_VERIFY_WITH_TIMEOUT(table->isVisible(), testsupport::HangMs);
        QTRY_VERIFY_WITH_TIMEOUT(!table->visibleRegion().isEmpty(), testsupport::HangMs);
        QVERIFY(QDir().mkpath(QStringLiteral(SCREENSHOT_DIR)));
        QVERIFY(tab.widget->grab().toImage().save(QStringLiteral(SCREENSHOT_DIR "/stationreport_tagreport.png")));
    }
#endif
    // an alarm report in between leaves the tag table and its paging as they were
    ReportQueryData alarms = alarmQuery({3}, t0, t0 + 1000);
    tab.widget->applyFilterAlarms(&alarms);
    QVERIFY(tab.answered());
    // No alarm with id 3 was seeded, so the alarm view is empty.
    QCOMPARE(tab.view("treeView_alarmHistory")->model()->rowCount(), 0);
    // Deferred deletes are flushed, so any model the tab let go of is destroyed before the tag
    // table is read again.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QCOMPARE(table->model()->rowCount(), 500);

    // The text form of the time column, used to read back the times shown.
    const QString format = QStringLiteral("dd.MM.yyyy HH:mm:ss");
    // Parses column 0 of the given row into milliseconds since the epoch.
    auto shownTime = [&](int row) {
        return QDateTime::fromString(table->model()->index(row, 0).data().toString(), format).toMSecsSinceEpoch();
    };
    // on to the short page; each page starts at the latest time shown
    QList<int> rows{500};
    while (rows.last() == 500) {
        // The larger of the first and last rows' times is taken, so the check does not depend on
        // the rows' sort order.
        const qint64 latest = qMax(shownTime(0), shownTime(table->model()->rowCount() - 1));
        // 500 rows a second apart, starting at t0 + 1 s, reach at least t0 + 500 s.
        QVERIFY(latest >= t0 + 500000);
        const int before = tab.engine->sent.size();
        tab.widget->on_pushButton_nextRecords_clicked();
        QCOMPARE(tab.engine->sent.size(), before + 1);
        // The next page starts at the latest time shown and again asks for 500 rows.
        QCOMPARE(tab.engine->sent.last().timeinterval.startTime, latest);
        QCOMPARE(tab.engine->sent.last().limitRowCount, 500);
        QTRY_VERIFY_WITH_TIMEOUT(tab.widget->awaitedReply() == 0, testsupport::HangMs);
        rows << table->model()->rowCount();
        // rows starts with the first page. With 1,200 rows, 500-row pages end in a short one after
        // a few steps, so a fifth entry means paging is not moving on.
        QVERIFY(rows.size() < 5);
    }
    // The short last page holds between 1 and 499 rows.
    QVERIFY2(rows.last() > 0 && rows.last() < 500, qPrintable(QString::number(rows.last())));

    // nothing more after the short page
    m_notices.clear();
    const int sent = tab.engine->sent.size();
    tab.widget->on_pushButton_nextRecords_clicked();
    // After a short page no request is sent; one notice is shown instead.
    QCOMPARE(tab.engine->sent.size(), sent);
    QCOMPARE(m_notices.size(), 1);
    QCOMPARE(m_notices.at(0).title, QStringLiteral("No more data"));
    QCOMPARE(m_notices.at(0).text, QStringLiteral("No more new data on this interval"));

    // back: bounded by the earliest time shown, rows counted from the end
    const qint64 earliest = qMin(shownTime(0), shownTime(table->model()->rowCount() - 1));
    tab.widget->on_pushButton_prevRecords_clicked();
    QCOMPARE(tab.engine->sent.size(), sent + 1);
    QCOMPARE(tab.engine->sent.last().timeinterval.endTime, earliest);
    // A negative limit asks for the last 500 rows before endTime, and the page comes back full.
    QCOMPARE(tab.engine->sent.last().limitRowCount, -500);
    QTRY_VERIFY_WITH_TIMEOUT(tab.widget->awaitedReply() == 0, testsupport::HangMs);
    QCOMPARE(table->model()->rowCount(), 500);

    // back to the first page, then no further
    for (int page = rows.size() - 2; page > 0; --page) {
        tab.widget->on_pushButton_prevRecords_clicked();
        QTRY_VERIFY_WITH_TIMEOUT(tab.widget->awaitedReply() == 0, testsupport::HangMs);
    }
    m_notices.clear();
    const int atFirst = tab.engine->sent.size();
    tab.widget->on_pushButton_prevRecords_clicked();
    // At the first page no request is sent and the "previous" notice is shown.
    QCOMPARE(tab.engine->sent.size(), atFirst);
    QCOMPARE(m_notices.size(), 1);
    QCOMPARE(m_notices.at(0).text, QStringLiteral("No more previous data on this interval"));
}

void TstStationReport::alarmsAndDeniedReports()
{
    REQUIRE_PG();
    QVERIFY(m_server);
    {
        // one alarm and one event of an hour long gone, so the answers hold rows
        const qint64 t0 = QDateTime(QDate(2025, 4, 2), QTime(9, 30)).toMSecsSinceEpoch();
        // Alarm 1, triggered and logged at t0.
        QVERIFY(m_server->database().exec(QStringLiteral("INSERT INTO logs.alarm_log (alarm_id, dataval, acttype, trigertime, logtime) "
                                                         "VALUES (1, 42.5, 1, %1, %1)")
                                              .arg(t0)));
        QVERIFY(m_server->database().exec(QStringLiteral("INSERT INTO logs.event_log (tag_id, user_name, ip_addr, logtime, event_desc) "
                                                         "VALUES (5, 'operator', '127.0.0.1', %1, 'Seeded pump start')")
                                              .arg(t0)));
        StationTab tab;
        QVERIFY(tab.login(*m_server, m_server->userName(), m_server->password()));
        auto *apply = tab.widget->findChild<QToolButton *>("toolButton_applyAlarmFilter");
        QTreeView *alarms = tab.view("treeView_alarmHistory");
        // The interval runs from 0 to an hour ahead, so it covers the seeded alarm. Asking for ids
        // {1, 2} needs only that row to be among the answers.
        ReportQueryData query = alarmQuery({1, 2}, 0, QDateTime::currentMSecsSinceEpoch() + 3600000);
        tab.widget->applyFilterAlarms(&query);
        // Disabled while the query waits, and enabled again once it is answered.
        QVERIFY(!apply->isEnabled());
        QTRY_VERIFY_WITH_TIMEOUT(tab.widget->awaitedReply() == 0, testsupport::HangMs);
        QVERIFY(apply->isEnabled());
        QVERIFY(alarms->model());
        QVERIFY2(alarms->model()->rowCount() >= 1, qUncompress(tab.window.reports.value(0)).left(600).constData());
        QVERIFY(alarms->model()->columnCount() > 1);
        // Every column of the filled alarm view is 150 wide.
        for (int c = 0; c < alarms->model()->columnCount(); ++c)
            QCOMPARE(alarms->columnWidth(c), 150);
        QVERIFY(!tab.widget->queryTimer()->isActive());

        // an event query on the same tab fills the event log view
        auto *applyEvents = tab.widget->findChild<QToolButton *>("toolButton_applyEventFilter");
        QTreeView *events = tab.view("treeView_eventLogs");
        // A copy of the alarm query with its kind switched to events and its interval cut to one
        // minute either side of t0.
        ReportQueryData eventQuery = query;
        eventQuery.contentType = CONTENT_EVENTLOGS;
        eventQuery.timeinterval.startTime = t0 - 60000;
        eventQuery.timeinterval.endTime = t0 + 60000;
        tab.widget->applyFilterEvents(&eventQuery);
        QVERIFY(!applyEvents->isEnabled());
        QTRY_VERIFY_WITH_TIMEOUT(tab.widget->awaitedReply() == 0, testsupport::HangMs);
        QVERIFY(applyEvents->isEnabled());
        QVERIFY(events->model());
        QStringList cells;
        for (int r = 0; r < events->model()->rowCount(); ++r) {
            for (int c = 0; c < events->model()->columnCount(); ++c)
                cells << events->model()->index(r, c).data().toString();
        }
        QVERIFY2(cells.contains(QStringLiteral("Seeded pump start")), qPrintable(cells.join(" | ")));
    }

    // the viewer lacks the reports role: the server answers nothing
    const testsupport::StationFixture::User viewer = m_server->users.at(1);
    StationTab tab;
    QVERIFY(tab.login(*m_server, viewer.name, viewer.password));
    // The denied query is never answered, so after 3 s the tab shows its own time-out row.
    tab.widget->setQueryTimeout(3000);
    ReportQueryData query = tagQuery();
    tab.widget->queryResultOnTable(&query);
    // The server's console logs the denial along with the user's name.
    QTRY_VERIFY_WITH_TIMEOUT(
        m_server->console().contains(QStringLiteral("Report Request DENIED from ") + viewer.name),
        testsupport::HangMs);
    QTreeView *table = tab.view("tableView_tagPeriodFilter");
    QTRY_VERIFY_WITH_TIMEOUT(table->model() && table->model()->rowCount() == 1
            && table->model()->index(0, 0).data().toString() == "Query Timed Out! No reply from server...",
        testsupport::HangMs);
    // No reply reached the window at all, so the time-out row came from the tab's timer.
    QVERIFY(tab.window.reports.isEmpty());

    // a held server: the operator's event query times out in the event log view
    StationTab held;
    QVERIFY(held.login(*m_server, m_server->userName(), m_server->password()));
    held.widget->setQueryTimeout(2000);
    auto *applyEvents = held.widget->findChild<QToolButton *>("toolButton_applyEventFilter");
    QTreeView *events = held.view("treeView_eventLogs");
    // An event query made from tagQuery by changing only its kind.
    ReportQueryData eventQuery = tagQuery();
    eventQuery.contentType = CONTENT_EVENTLOGS;
    // The server is held before the query goes out, so no answer can come before the time-out.
    m_server->pause();
    held.widget->applyFilterEvents(&eventQuery);
    QVERIFY(!applyEvents->isEnabled());
    QTRY_VERIFY_WITH_TIMEOUT(events->model() && events->model()->rowCount() == 1, testsupport::HangMs);
    // Resumed once the time-out row is seen, so the fixture serves the remaining tests.
    m_server->resume();
    QCOMPARE(events->model()->index(0, 0).data().toString(), QStringLiteral("Query Timed Out! No reply from server..."));
    QVERIFY(applyEvents->isEnabled());
}

void TstStationReport::trendsFromTheServer()
{
    REQUIRE_PG();
    QVERIFY(m_server);
    const qint64 t0 = QDateTime(QDate(2025, 6, 1), QTime(8, 0)).toMSecsSinceEpoch();
    // 40 rows, tag 3 for even i and tag 5 for odd i, valued i.
    QVERIFY(seedTagLog(QStringLiteral("3 + i % 2 * 2"), QStringLiteral("i"), 40, t0));
    StationTab tab;
    QVERIFY(tab.login(*m_server, m_server->userName(), m_server->password()));
    QSignalSpy ready(tab.engine, &StationEngine::trendDataReady);
    ReportQueryData query = tagQuery();
    query.tagfilter.itemIdList = {3, 5};
    query.timeinterval.startTime = t0;
    query.timeinterval.endTime = t0 + 60000;
    // A direct engine request with the default reply number.
    tab.engine->requestTrendFromServer(query);
    QTRY_COMPARE_WITH_TIMEOUT(ready.count(), 1, testsupport::HangMs);
    // Once answered, the Comm holds no trend receive slot.
    QVERIFY(tab.core->commer()->trendSlots.isEmpty());
    QMap<int, int> perTag;
    for (const TagLog &row : tab.engine->tagLogs()) {
        // The interval is t0 to t0 + 60 s and the rows lie at t0 + 1 s to t0 + 40 s, so each row
        // falls in (t0, t0 + 40 s].
        QVERIFY(row.logtime > t0 && row.logtime <= t0 + 40000);
        ++perTag[row.tag_id];
    }
    QCOMPARE(perTag.keys(), (QList<int>{3, 5}));
    QVERIFY(perTag.value(3) > 0 && perTag.value(5) > 0);

    // the operator's way: two selected tags, "report the selected tags", over the last hour
    const qint64 recent = QDateTime::currentMSecsSinceEpoch() - 600000;
    QVERIFY(seedTagLog(QStringLiteral("3 + i % 2 * 2"), QStringLiteral("100 + i"), 20, recent));
    // The selected-tags view must hold a QStandardItemModel whose rows are an id and then a name.
    auto *chosen = qobject_cast<QStandardItemModel *>(tab.view("treeView_selectedTags")->model());
    QVERIFY(chosen);
    for (int id : {3, 5})
        chosen->appendRow({new QStandardItem(QString::number(id)), new QStandardItem(QStringLiteral("tag %1").arg(id))});
    auto *plotter = tab.widget->findChild<PlotterWidget *>("widget_plot");
    QVERIFY(plotter && plotter->stationMode());
    QSignalSpy plotted(plotter, &PlotterWidget::plotsReady);
    tab.widget->on_pushButton_reportSelectedTags_clicked();
    // Two recorded trend requests: the direct one above and the button's, which carries both
    // selected ids.
    QCOMPARE(tab.engine->trendQueries.size(), 2);
    QCOMPARE(tab.engine->trendQueries.last().tagfilter.itemIdList, (QList<int>{3, 5}));
    QTRY_COMPARE_WITH_TIMEOUT(plotted.count(), 1, testsupport::HangMs);
    for (int id : {3, 5}) {
        QCPGraph *graph = plotter->getGraphOfTag(id);
        QVERIFY2(graph && graph->dataCount() >= 10, qPrintable(QString::number(id)));
        // Graph keys are compared with recent / 1000, so the chart's x values are seconds. The
        // first point lies no earlier than the recent rows, so the older seeded rows are not
        // plotted.
        QVERIFY(graph->data()->at(0)->key >= recent / 1000);
    }
    QVERIFY(tab.core->commer()->trendSlots.isEmpty());
    auto *splitter = tab.widget->findChild<QSplitter *>("splitter");
    QVERIFY(splitter);
    // The first splitter pane takes all the stretch and the second none.
    QCOMPARE(splitter->widget(0)->sizePolicy().horizontalStretch(), 100);
    QCOMPARE(splitter->widget(1)->sizePolicy().horizontalStretch(), 0);
}

// A newer trend request drops the older one's receive slot; a damaged reply
// (rows announced beyond its end, not sent by a real server) still answers the
// chart, empty and under the chart's own number.
void TstStationReport::damagedTrendReplyAnswersEmpty()
{
    CoreApp core(&m_window);
    station::Comm *comm = core.commer();
    StationEngine engine(comm, nullptr);
    QSignalSpy ready(&engine, &StationEngine::trendDataReady);
    // Reply numbers 7 and then 8. The second request leaves a single slot.
    engine.requestTrendFromServer(tagQuery(), 7);
    engine.requestTrendFromServer(tagQuery(), 8);
    QCOMPARE(comm->trendSlots.size(), 1);

    QByteArray damaged;
    QDataStream out(&damaged, QIODevice::WriteOnly);
    // Laid out as in trendReplyKeepsOtherTagsRows: a leading double, then tag 5 announcing 1000
    // rows, then just one row (number 1, tag 5, value 1.5, time 1000).
    out << 60.0 << qint32(5) << qint32(1000) << qint32(1) << qint32(5) << 1.5 << qint64(1000);
    // Fills the slot as if the whole reply had arrived.
    comm->trendSlots[0].data = damaged;
    comm->trendSlots[0].complete = true;
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression("Trend reply .* dropped: tag 5 announces 1000 rows"));
    engine.pollTrendData();
    QCOMPARE(ready.count(), 1);
    // The empty answer carries 8, the number of the request that is still live.
    QCOMPARE(ready.at(0).at(0).toLongLong(), qint64(8));
    QVERIFY(ready.at(0).at(1).value<QList<TagLog>>().isEmpty());
    QVERIFY(comm->trendSlots.isEmpty());
}

// Each trend reply replaces the rows of the tags it carries; the rows of a tag
// it does not mention stay, and a damaged reply changes none but still answers.
void TstStationReport::trendReplyKeepsOtherTagsRows()
{
    CoreApp core(&m_window);
    station::Comm *comm = core.commer();
    StationEngine engine(comm, nullptr);
    QSignalSpy ready(&engine, &StationEngine::trendDataReady);
    // blocks: tag id, then the values of its rows (log times 1000, 2000, ...)
    const auto answer = [&](const QList<QList<double>> &blocks, bool damaged = false) {
        // Each answer makes one request, so exactly one slot is there to fill, under reply number
        // 1.
        engine.requestTrendFromServer(tagQuery(), 1);
        QByteArray reply;
        QDataStream out(&reply, QIODevice::WriteOnly);
        out << 60.0;
        for (const QList<double> &block : blocks) {
            const qint32 tag = qint32(block.first());
            // The announced row count. A damaged block announces 1000 but is followed by only its
            // real rows.
            out << tag << qint32(damaged ? 1000 : block.size() - 1);
            for (int i = 1; i < block.size(); ++i)
                out << qint32(i) << tag << block.at(i) << qint64(i * 1000);
        }
        QCOMPARE(comm->trendSlots.size(), 1);
        comm->trendSlots[0].data = reply;
        comm->trendSlots[0].complete = true;
        engine.pollTrendData();
    };
    const auto shown = [&engine] {
        QStringList rows;
        for (const TagLog &row : engine.tagLogs())
            rows << QStringLiteral("%1:%2").arg(row.tag_id).arg(row.data_value);
        return rows;
    };

    // Tag 3 gets two rows and tag 5 one.
    answer({ { 3, 1.5, 2.5 }, { 5, 7 } });
    QCOMPARE(shown(), QStringList({ "3:1.5", "3:2.5", "5:7" }));
    // Tag 5's rows are replaced, and tag 3's are kept.
    answer({ { 5, 8, 9 } });
    QCOMPARE(shown(), QStringList({ "3:1.5", "3:2.5", "5:8", "5:9" }));
    answer({ { 5 } }); // a block without rows empties that tag's
    QCOMPARE(shown(), QStringList({ "3:1.5", "3:2.5" }));
    QTest::ignoreMessage(
        QtWarningMsg, QRegularExpression("Trend reply .* dropped: tag 3 announces 1000 rows"));
    // The damaged reply changes nothing.
    answer({ { 3, 4 } }, true);
    QCOMPARE(shown(), QStringList({ "3:1.5", "3:2.5" }));
    // Four replies give four signals, the damaged one included.
    QCOMPARE(ready.count(), 4);
    // The last signal carries the two tag-3 rows still held.
    QCOMPARE(ready.last().at(1).value<QList<TagLog>>().size(), 2);
    QVERIFY(comm->trendSlots.isEmpty());
}

// A trend request the server never answers ends after Remote/TrendReplyTimeout
// with an empty answer under the chart's number, and its slot is dropped.
void TstStationReport::unansweredTrendRequestAnswersEmpty()
{
    station::ProjectSettings *settings = station::ProjectSettings::instance();
    // The setting is process-wide, so its value is kept to put back afterwards.
    const int before = settings->trendReplyTimeout();
    // A time-out of 1, matching the "not answered in 1 ms" warning below.
    settings->setTrendReplyTimeout(1);
    CoreApp core(&m_window);
    station::Comm *comm = core.commer();
    StationEngine engine(comm, nullptr);
    QSignalSpy ready(&engine, &StationEngine::trendDataReady);
    engine.requestTrendFromServer(tagQuery(), 9);
    QCOMPARE(comm->trendSlots.size(), 1);
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression("Trend request .* not answered in 1 ms"));
    QTRY_COMPARE_WITH_TIMEOUT(ready.count(), 1, testsupport::HangMs);
    // Put back before the remaining checks, which return early on failure.
    settings->setTrendReplyTimeout(before);
    QCOMPARE(ready.at(0).at(0).toLongLong(), qint64(9));
    QVERIFY(ready.at(0).at(1).value<QList<TagLog>>().isEmpty());
    QVERIFY(comm->trendSlots.isEmpty());
}

// What the report tables show of a cell: reals with six digits, whether the
// viewer's database gives a double or the station's server spells it out;
// whole numbers, times, names and addresses as they are.
void TstStationReport::realsShownWithSixDigits_data()
{
    QTest::addColumn<QVariant>("cell");
    QTest::addColumn<QString>("shown");
    // 23.100000381469727 shown with six significant digits is 23.1.
    QTest::newRow("double") << QVariant(23.100000381469727) << "23.1";
    QTest::newRow("float") << QVariant(float(0.1f)) << "0.1";
    QTest::newRow("server's text") << QVariant(QStringLiteral("23.100000381469727")) << "23.1";
    // Six significant digits turn 1.2345678e-05 into 1.23457e-05, and -1234.56789 into -1234.57 on
    // the next row.
    QTest::newRow("server's exponent") << QVariant(QStringLiteral("1.2345678e-05")) << "1.23457e-05";
    QTest::newRow("negative text") << QVariant(QStringLiteral("-1234.56789")) << "-1234.57";
    // A whole number written as text is shown as given.
    QTest::newRow("whole number text") << QVariant(QStringLiteral("1234567")) << "1234567";
    // Texts that are not a single number are left alone, their points included.
    QTest::newRow("time") << QVariant(QStringLiteral("05.03.2025 08:00:01")) << "05.03.2025 08:00:01";
    QTest::newRow("date") << QVariant(QStringLiteral("05.03.2025")) << "05.03.2025";
    QTest::newRow("address") << QVariant(QStringLiteral("127.0.0.1")) << "127.0.0.1";
    QTest::newRow("name") << QVariant(QStringLiteral("Pump.e1")) << "Pump.e1";
}

void TstStationReport::realsShownWithSixDigits()
{
    QFETCH(QVariant, cell);
    QFETCH(QString, shown);
    ReportCellDelegate delegate;
    // First in the C locale, whose decimal separator is a point.
    QCOMPARE(delegate.displayText(cell, QLocale::c()), shown);
    // in the window's locale
    if (shown.contains(QLatin1Char('.')) && cell.userType() != QMetaType::QString)
        QCOMPARE(delegate.displayText(cell, QLocale(QLocale::German)), QString(shown).replace('.', ','));
}

// The station has no database: its exports write the replies it holds, in
// the viewer's four formats, each kind its own reply.
void TstStationReport::exportsWhatTheServerAnswered()
{
    REQUIRE_PG();
    QVERIFY(m_server);
    station::initResources(); // the spreadsheet writer
    const qint64 t0 = QDateTime(QDate(2025, 7, 1), QTime(8, 0)).toMSecsSinceEpoch();
    // The tag rows every tag export is counted against.
    const int rows = 37;
    // reals as a float source stores them: every digit comes over the wire
    QVERIFY(seedTagLog(QStringLiteral("5"), QStringLiteral("(i + 0.1)::real"), rows, t0));
    // Three alarms at t0 + 1 to t0 + 3 ms, with ids 2, 1, 2 from 1 + i % 2.
    QVERIFY(m_server->database().exec(QStringLiteral("INSERT INTO logs.alarm_log (alarm_id, dataval, acttype, trigertime, logtime) "
                                                     "SELECT 1 + i % 2, i, 1, %1 + i, %1 + i FROM generate_series(1, 3) i")
                                          .arg(t0)));
    // Two events whose descriptions are "Export 1" and "Export 2".
    QVERIFY(m_server->database().exec(QStringLiteral("INSERT INTO logs.event_log (tag_id, user_name, ip_addr, logtime, event_desc) "
                                                     "SELECT 5, 'operator', '127.0.0.1', %1 + i, 'Export ' || i "
                                                     "FROM generate_series(1, 2) i")
                                          .arg(t0)));
    StationTab tab;
    QVERIFY(tab.login(*m_server, m_server->userName(), m_server->password()));
    QTreeView *table = tab.view("tableView_tagPeriodFilter");
    QTemporaryDir out;
    QString target;
    // The save-file chooser is a static hook. It returns target only for the caption "Save File",
    // and an empty name for any other caption.
    ReportWidget::setSaveFileChooser([&](QWidget *, const QString &caption, const QString &, const QString &) {
        return caption == QLatin1String("Save File") ? target : QString();
    });
    // Points target at a name in the temporary folder, clicks the export button and returns the
    // path it asked for.
    auto exportTo = [&](const char *button, const QString &name) {
        target = out.filePath(name);
        tab.click(button);
        return target;
    };

    // nothing answered yet: nothing to write, and the box says so
    m_notices.clear();
    // No reply has been answered yet, so the export shows one "Export Error" notice and writes no
    // file.
    exportTo("toolButton_export_filter_period_csv", QStringLiteral("none.csv"));
    QCOMPARE(m_notices.size(), 1);
    QCOMPARE(m_notices.at(0).title, QStringLiteral("Export Error"));
    QVERIFY(!QFile::exists(target));

    ReportQueryData query = tagQuery();
    query.timeinterval.startTime = t0;
    query.timeinterval.endTime = t0 + 3600000;
    tab.widget->queryResultOnTable(&query);
    QVERIFY(tab.answered());
    // All 37 seeded rows come back.
    QCOMPARE(table->model()->rowCount(), rows);
    // On failure the message lists the headers that are there.
    const int value = columnTitled(table->model(), QStringLiteral("Value"));
    QVERIFY2(value >= 0, qPrintable(headersOf(table->model()).join(',')));
    // shown as the viewer shows reals; held (and exported) as received
    const QString received = QVariant(double(1.1f)).toString(); // 1.100000023841858
    // A row whose display text is exactly the received text proves the model holds the server's
    // text unconverted.
    const QModelIndexList found = table->model()->match(table->model()->index(0, value), Qt::DisplayRole, received, 1,
                                                        Qt::MatchExactly);
    QCOMPARE(found.size(), 1);
    // The table draws that cell through ReportCellDelegate, which shows it with six significant
    // digits in the current locale.
    QCOMPARE(table->itemDelegate(found.first())->metaObject()->className(), "ReportCellDelegate");
    QCOMPARE(static_cast<QStyledItemDelegate *>(table->itemDelegate(found.first()))->displayText(received, QLocale()),
             QLocale().toString(1.1, 'g', 6));

    // alarm and event replies come in beside the tag table, which keeps its own
    ReportQueryData alarms = alarmQuery({1, 2}, t0, t0 + 60000);
    tab.widget->applyFilterAlarms(&alarms);
    QVERIFY(tab.answered());
    ReportQueryData events = alarms;
    events.contentType = CONTENT_EVENTLOGS;
    tab.widget->applyFilterEvents(&events);
    QVERIFY(tab.answered());
    // Three alarms and two events were seeded.
    QCOMPARE(tab.view("treeView_alarmHistory")->model()->rowCount(), 3);
    QCOMPARE(tab.view("treeView_eventLogs")->model()->rowCount(), 2);
    // Deferred deletes are flushed before the tag table is checked again.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QVERIFY(table->model());
    // The tag table still holds its own 37 rows.
    QCOMPARE(table->model()->rowCount(), rows);

    m_notices.clear();
    const QList<QByteArray> csv = fileLines(exportTo("toolButton_export_filter_period_csv", QStringLiteral("tags.csv")));
    // A header line plus 37 rows.
    QCOMPARE(csv.size(), rows + 1);
    // The CSV carries the received digits, not the six shown.
    QVERIFY(std::any_of(csv.begin(), csv.end(), [&](const QByteArray &line) { return line.contains(received.toLatin1()); }));
    // The sheet holds a header row plus 37.
    QCOMPARE(sheetRows(exportTo("toolButton_export_filter_period_excell", QStringLiteral("tags.xlsx"))), rows + 1);
    QFile html(exportTo("toolButton_export_filter_period_html", QStringLiteral("tags.html")));
    QVERIFY(html.open(QIODevice::ReadOnly));
    // One closing </tr> per data row plus one for the header.
    QCOMPARE(html.readAll().count("</tr>"), rows + 1);
    QFile xml(exportTo("toolButton_export_filter_period_xml", QStringLiteral("tags.xml")));
    QVERIFY(xml.open(QIODevice::ReadOnly));
    // One Row element per data row, with no header row.
    QCOMPARE(xml.readAll().count("<Row "), rows);

    // A header plus the 3 alarms.
    QCOMPARE(fileLines(exportTo("toolButton_export_filter_alarmLogs_csv", QStringLiteral("alarms.csv"))).size(), 4);
    QCOMPARE(sheetRows(exportTo("toolButton_export_filter_alarmLogs_xls", QStringLiteral("alarms.xlsx"))), 4);
    // A header plus the 2 events.
    QCOMPARE(sheetRows(exportTo("toolButton_export_filter_eventLogs_xls", QStringLiteral("events.xlsx"))), 3);
    QFile eventXml(exportTo("toolButton_export_filter_eventLogs_xml", QStringLiteral("events.xml")));
    QVERIFY(eventXml.open(QIODevice::ReadOnly));
    QVERIFY(eventXml.readAll().contains("Export 2"));
    // All of these exports went through without a notice.
    QVERIFY2(m_notices.isEmpty(), qPrintable(m_notices.value(0).text));

    // a folder that cannot be written: the box names the file and why
    QVERIFY(testsupport::writeFile(out.filePath(QStringLiteral("plain")), "x"));
    // The notifier is cleared, and the real error box then shows as a modal dialog that
    // ModalAnswerer catches.
    ReportWidget::setNotifier({});
    for (const char *button : {"toolButton_export_filter_period_csv", "toolButton_export_filter_alarmLogs_html"}) {
        // Accepts each box it sees.
        testsupport::ModalAnswerer boxes([](QWidget *box) { static_cast<QDialog *>(box)->accept(); });
        const QString refused = exportTo(button, QStringLiteral("plain/r.out"));
        QTRY_COMPARE_WITH_TIMEOUT(boxes.answered, 1, testsupport::HangMs);
        QCOMPARE(boxes.titles, QStringList{"Export Error"});
        // The text starts with "Could not write <path>:" in native separators, and the next line
        // must give a reason of more than three characters.
        QVERIFY2(boxes.texts.value(0).startsWith(QStringLiteral("Could not write %1:\n").arg(QDir::toNativeSeparators(refused))),
                 qPrintable(boxes.texts.value(0)));
        QVERIFY2(boxes.texts.value(0).section('\n', 1).trimmed().size() > 3, qPrintable(boxes.texts.value(0)));
    }
    // Puts back notice recording and the default file chooser for the tests that follow.
    recordNotices();
    ReportWidget::setSaveFileChooser({});
}

namespace {

// A reports tab without a server, holding one answered tag report of 3 rows.
struct AnsweredTab
{
    // Members are built in this order and the widget is destroyed first, before the core and
    // window it depends on.
    testsupport::StationWindowRecorder window;
    CoreApp core{&window};
    TagChannelItemModel tags;
    ReportWidget widget{core.commer(), &tags, nullptr};
    AnsweredTab()
    {
        // The spreadsheet writer's resources are set up for the xlsx exports.
        station::initResources(); // the spreadsheet writer
        auto *engine = new StationEngine(core.commer(), nullptr);
        engine->setDebugFile(QString());
        widget.setRemoteEngine(engine);
        widget.ensureForm();
        ReportQueryData query = tagQuery();
        // The reply is fed under the number the tab awaits, so it is accepted: 3 rows in columns A
        // and B.
        widget.queryResultOnTable(&query);
        widget.displayReportData(widget.awaitedReply(), reply({"c0.A", "c1.B"}, 3));
    }
    // The chooser returns file for any caption. The lambda holds file by reference, so the hook is
    // cleared before exportAs returns.
    void exportAs(const char *button, const QString &file)
    {
        ReportWidget::setSaveFileChooser([&](QWidget *, const QString &, const QString &, const QString &) { return file; });
        widget.findChild<QToolButton *>(button)->click();
        ReportWidget::setSaveFileChooser({});
    }
};

// Paths of all files below folder, relative to it and sorted, so the result compares with a fixed
// list.
QStringList filesUnder(const QString &folder)
{
    QStringList files;
    for (QDirIterator it(folder, QDir::Files, QDirIterator::Subdirectories); it.hasNext();)
        files << QDir(folder).relativeFilePath(it.next());
    files.sort();
    return files;
}

} // namespace

void TstStationReport::exportsGetTheirExtension_data()
{
    QTest::addColumn<QString>("button");
    QTest::addColumn<QString>("typed"); // under a temporary folder holding the folder "site.v2"
    QTest::addColumn<QString>("written");
    // With no extension, the format's own extension is added.
    QTest::newRow("csv without extension") << "toolButton_export_filter_period_csv" << "station-export"
                                           << "station-export.csv";
    QTest::newRow("xlsx without extension") << "toolButton_export_filter_period_excell" << "station-export"
                                            << "station-export.xlsx";
    // A name already ending in the format's extension is kept as it is.
    QTest::newRow("html with its extension") << "toolButton_export_filter_period_html" << "station-export.html"
                                             << "station-export.html";
    // Another extension is kept, neither replaced nor doubled.
    QTest::newRow("xml with another extension") << "toolButton_export_filter_period_xml" << "station-export.txt"
                                                << "station-export.txt";
    // The point in the folder's name is not taken as an extension.
    QTest::newRow("html in a dotted folder") << "toolButton_export_filter_period_html" << "site.v2/report"
                                             << "site.v2/report.html";
}

void TstStationReport::exportsGetTheirExtension()
{
    QFETCH(QString, button);
    QFETCH(QString, typed);
    QFETCH(QString, written);
    // Notices of earlier tests are cleared, and recording is installed again, since
    // exportsWhatTheServerAnswered may have cleared the notifier.
    m_notices.clear();
    recordNotices();
    AnsweredTab tab;
    QCOMPARE(tab.widget.findChild<QTreeView *>("tableView_tagPeriodFilter")->model()->rowCount(), 3);
    QTemporaryDir out;
    // The dotted folder that the "html in a dotted folder" row writes into.
    QVERIFY(QDir(out.path()).mkdir(QStringLiteral("site.v2")));
    tab.exportAs(qPrintable(button), out.filePath(typed));
    QVERIFY2(m_notices.isEmpty(), qPrintable(m_notices.value(0).text));
    // Exactly one file is written, under the expected name.
    QCOMPARE(filesUnder(out.path()), QStringList{written});
    QVERIFY(QFileInfo(out.filePath(written)).size() > 0);
}

// The save dialog asked about the name as typed; the file the added
// extension names is asked about here.
void TstStationReport::addedExtensionAsksBeforeReplacing()
{
    m_notices.clear();
    recordNotices();
    AnsweredTab tab;
    QTemporaryDir out;
    const QString kept = out.filePath(QStringLiteral("shift.csv"));
    // An older file that the extension added to "shift" would replace.
    QVERIFY(testsupport::writeFile(kept, "last shift"));
    {
        // Answers No on the replace question.
        testsupport::ModalAnswerer no([](QWidget *box) { qobject_cast<QMessageBox *>(box)->button(QMessageBox::No)->click(); });
        tab.exportAs("toolButton_export_filter_period_csv", out.filePath(QStringLiteral("shift")));
        // seen records each box's class, title and text.
        QCOMPARE(no.seen, QStringList{"QMessageBox|Save File|shift.csv already exists.\nDo you want to replace it?"});
    }
    // Answering No leaves the old file untouched.
    QCOMPARE(testsupport::readFile(kept), QByteArray("last shift"));
    {
        // Answering Yes lets the export replace it.
        testsupport::ModalAnswerer yes([](QWidget *box) { qobject_cast<QMessageBox *>(box)->button(QMessageBox::Yes)->click(); });
        tab.exportAs("toolButton_export_filter_period_csv", out.filePath(QStringLiteral("shift")));
        QCOMPARE(yes.answered, 1);
    }
    // A header plus the 3 answered rows.
    QCOMPARE(fileLines(kept).size(), 4);
    // a name with its extension was asked about by the dialog itself
    {
        // Rejects any box that appears.
        testsupport::ModalAnswerer none([](QWidget *box) { static_cast<QDialog *>(box)->reject(); });
        tab.exportAs("toolButton_export_filter_period_csv", kept);
        // No box appeared at all.
        QCOMPARE(none.answered, 0);
    }
    // Still only shift.csv, with no second file such as shift.csv.csv.
    QCOMPARE(filesUnder(out.path()), QStringList{"shift.csv"});
    QVERIFY(m_notices.isEmpty());
}

void TstStationReport::sqliteProjectSaysWhyReportsAreEmpty_data()
{
    QTest::addColumn<QString>("dbType"); // the project ini's Proje/DB_TYPE; empty: not there
    QTest::addColumn<bool>("said");
    QTest::newRow("SQLite") << "0" << true;
    QTest::newRow("PostgreSQL") << "1" << false;
    // the server takes a project without the key for SQLite
    QTest::newRow("no database type") << "" << true;
}

// The station learns the database from the project ini the server sent, and
// its reports tab says what the server's console says.
void TstStationReport::sqliteProjectSaysWhyReportsAreEmpty()
{
    QFETCH(QString, dbType);
    QFETCH(bool, said);
    QTemporaryDir home;
    // HOME is pointed at an empty temporary folder. The scope guard puts the old value back
    // whenever the function returns, early failures included.
    const QByteArray oldHome = qgetenv("HOME");
    qputenv("HOME", QFile::encodeName(home.path()));
    auto restore = qScopeGuard([&] { qputenv("HOME", oldHome); });

    testsupport::StationWindowRecorder window;
    CoreApp core(&window);
    // Sets the project's paths for "plant"; the project ini is written in its folder.
    core.initPaths(QStringLiteral("plant"));
    QVERIFY(QDir().mkpath(core.proInfo().projectPath));
    {
        // The QSettings object goes out of scope before readIniFile, so the values are written to
        // disk by then.
        QSettings ini(core.proInfo().projectPath + QStringLiteral("HalvorenScada.ini"), QSettings::IniFormat);
        ini.setValue(QStringLiteral("Proje/PROJECT_NAME"), QStringLiteral("plant"));
        // An empty dbType leaves the key out of the ini.
        if (!dbType.isEmpty())
            ini.setValue(QStringLiteral("Proje/DB_TYPE"), dbType);
    }
    QVERIFY(core.readIniFile());
    TagChannelItemModel tags;
    ReportWidget widget(core.commer(), &tags, nullptr);
    widget.setRemoteEngine(new StationEngine(core.commer(), nullptr));
    widget.ensureForm();
    auto *status = widget.findChild<QLabel *>(QStringLiteral("label_status"));
    QVERIFY(status);
    QVERIFY(!status->isVisibleTo(&widget)); // nothing asked yet

    // One tag query and one event query, both going out on a connection that is not logged in.
    ReportQueryData query = tagQuery();
    widget.queryResultOnTable(&query);
    ReportQueryData events = alarmQuery({1}, 1000, 2000);
    events.contentType = CONTENT_EVENTLOGS;
    widget.applyFilterEvents(&events);
    // The label shows for SQLite and for a missing key, but not for PostgreSQL.
    QCOMPARE(status->isVisibleTo(&widget), said);
    if (said)
        QCOMPARE(status->text(), ::ReportEngine::historyNeedsPostgres());
}

// The station keeps its saved queries in its project's folder, and its
// channel and tag trees carry their column titles whenever the model fills.
void TstStationReport::savedQueriesAndTreeTitles()
{
    REQUIRE_PG();
    QVERIFY(m_server);
    const qint64 t0 = QDateTime(QDate(2025, 8, 1), QTime(8, 0)).toMSecsSinceEpoch();
    // 12 rows of tag 5, each a second apart.
    QVERIFY(seedTagLog(QStringLiteral("5"), QStringLiteral("i"), 12, t0));
    StationTab tab;
    QVERIFY(tab.login(*m_server, m_server->userName(), m_server->password()));

    // the station fills its model after the tab is made
    pKanalDef_t channel;
    // One channel, and one tag in it, added to the model after the tab was built.
    channel.Id = 1;
    channel.Name = QStringLiteral("Line 1");
    channel.Station = QStringLiteral("North");
    tab.tags.addChannel(channel);
    pEtiketDef_t tag;
    tag.Id = 5;
    tag.Name = QStringLiteral("Secret");
    tag.Kanal_Id = 1;
    tab.tags.addToTagModel(tag);
    // Header texts at the given columns of a model.
    auto titles = [](const QAbstractItemModel *model, QList<int> columns) {
        QStringList out;
        for (int c : columns)
            out << model->headerData(c, Qt::Horizontal).toString();
        return out;
    };
    // The channel and tag models already carry their titles once rows are added to them.
    QCOMPARE(titles(tab.tags.getChModel(), {1, 18, 21}), (QStringList{"Channel Name", "Station Name", "Description"}));
    QCOMPARE(titles(tab.tags.getTagModel(), {0, 1, 22}), (QStringList{"Tag ID", "Tag Name", "Description"}));

    // save the latest tag query under a name
    ReportQueryData query = tagQuery();
    query.timeinterval.startTime = t0;
    query.timeinterval.endTime = t0 + 3600000;
    tab.widget->queryResultOnTable(&query);
    QVERIFY(tab.answered());
    SavedFilters *pane = tab.widget->savedFiltersPane(CONTENT_TAGLOGS);
    // No tag query has been saved yet.
    QVERIFY(pane->links().isEmpty());
    // Names the query and saves it.
    pane->findChild<QLineEdit *>("lineEdit_curFilter")->setText(QStringLiteral("pump hours"));
    pane->findChild<QToolButton *>("toolButton_save")->click();
    // The tab's project name comes from the server.
    QCOMPARE(tab.widget->getProjectName(), m_server->projectName());
    // The saved query is a JSON file at ReportFilters/<project>/<name>.json under the home folder.
    const QString file = QDir::homePath() + QStringLiteral("/ReportFilters/%1/pump hours.json").arg(m_server->projectName());
    QVERIFY(QFile::exists(file));

    // the next tab lists it, and running it asks the server again
    tab.reopen();
    pane = tab.widget->savedFiltersPane(CONTENT_TAGLOGS);
    // The new tab lists the saved tag query, and the alarm pane lists none.
    QCOMPARE(pane->links().size(), 1);
    QVERIFY(tab.widget->savedFiltersPane(CONTENT_ALARMLOGS)->links().isEmpty());
    // The channel model keeps its titles across tabs.
    QCOMPARE(titles(tab.tags.getChModel(), {1}), QStringList{"Channel Name"});
    tab.widget->navigateTo(ReportWidget::PAGE_TABLE);
    // Activating the saved link runs the saved query.
    pane->links().first()->link()->onLinkActiveted();
    // One request reaches the fresh engine, with the saved start time and tag.
    QCOMPARE(tab.engine->sent.size(), 1);
    QCOMPARE(tab.engine->sent.at(0).timeinterval.startTime, t0);
    QCOMPARE(tab.engine->sent.at(0).tagfilter.itemIdList, QList<int>{5});
    QVERIFY(tab.answered());
    // All 12 seeded rows come back.
    QCOMPARE(tab.view("tableView_tagPeriodFilter")->model()->rowCount(), 12);

    // removing it takes its file
    pane->links().first()->remover()->click();
    QVERIFY(!QFile::exists(file));
    QVERIFY(tab.widget->savedQueryList()->isEmpty());
}

// Creates the application and runs each private slot in declaration order.
QTEST_MAIN(TstStationReport)
#include "tst_stationreport.moc"
