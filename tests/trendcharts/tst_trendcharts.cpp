// Live trend charts: the server's trend reply, the chart item on a real
// station connection (replies and tag states delivered as the server's
// messages), the station's plotter additions (drawers, settings pop-up,
// server requests), detached windows, and a page with a chart against the
// real plantserver, pictured under Xvfb.
#include "autodrawer.h"
#include "comm.h"
#include "coreapp.h"
#include "datacontainers.h"
#include "detachdialog.h"
#include "mainwindow.h"
#include "myqcplotwidget.h"
#include "pagestore.h"
#include "passwordstore.h"
#include "plottermenu.h"
#include "plotterwidget.h"
#include "projectdata.h"
#include "projectsettings.h"
#include "realtimechartitem.h"
#include "scadaengine.h"
#include "scadapagedata.h"
#include "scadascene.h"
#include "stationfixture.h"
#include "stationwindowrecorder.h"
#include "testsupport.h"
#include "trendreply.h"
#include "ui_mainwindow.h"
#include "ui_plottermenu.h"
#include "user/filetransfermessage.h"
#include "user/tagstatemessage.h"

#include <QCheckBox>
#include <QDataStream>
#include <QDir>
#include <QGraphicsSceneMouseEvent>
#include <QGraphicsView>
#include <QGuiApplication>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QSpinBox>
#include <QTemporaryDir>
#include <QToolButton>
#include <QtTest>

#include <cstring>
#include <memory>

using namespace station;
using testsupport::StationFixture;
namespace msg = kavo::mRti::msg;
namespace user = kavo::mRti::user;

namespace {

// ChartPage is the page whose items initTestCase replaces with chartPageItems. FlowTag is the tag
// the charts draw, and OtherTag is a second tag that appears in replies.
const int ChartPage = 9;
const int FlowTag = 5;
const int OtherTag = 9;

// One logged row of a trend reply. logtime is in milliseconds; the drawn point's key is the time
// in whole seconds, so 1700000060500 lands at 1700000060.
struct Row
{
    qint32 id;
    double value;
    qint64 logtime;
};
// One tag's rows. replyBytes writes tagId once in the block header and again inside every row.
struct Block
{
    qint32 tagId;
    QList<Row> rows;
};

// Builds a reply as QDataStream bytes: the margin as a double (8 bytes), then for each block a
// qint32 tag id and a qint32 row count (8 bytes), then 24 bytes per row (id, tag id, value,
// logtime). No block count is written, so the number of blocks follows only from the length. The
// fixture is 8 + 8 + 48 + 8 = 72 bytes.
QByteArray replyBytes(double margin, const QList<Block> &blocks)
{
    QByteArray bytes;
    QDataStream out(&bytes, QIODevice::WriteOnly);
    out << margin;
    for (const Block &b : blocks) {
        out << b.tagId << qint32(b.rows.size());
        for (const Row &r : b.rows)
            out << r.id << b.tagId << r.value << r.logtime;
    }
    return bytes;
}

// The fixture stream of the reply: tag 5 with two rows, tag 9 with none.
QByteArray fixtureReply()
{
    // The margin is 600, and tag 5's two rows are 60000 ms apart. Tag 9's block announces zero
    // rows, so the parser still records tag 9 with an empty list.
    return replyBytes(600.0, {{FlowTag, {{1, 1.5, 1700000000000}, {2, 2.5, 1700000060000}}}, {OtherTag, {}}});
}

// Copies the built message's buffer into a fresh Message and hands it to Comm's receive handler,
// the same entry point the socket feeds.
void deliver(Comm *comm, msg::Message &sent)
{
    msg::Message m;
    m.setBuffer(sent.getBuffer(), sent.getBufferSize());
    comm->onMessageReceived(m);
}

// The reply as the server sends it: file-transfer parts under the number.
void deliverReply(Comm *comm, qint64 transNo, const QByteArray &bytes)
{
    // The reply bytes are split into file-transfer parts tagged TagTrendResponse and the request
    // number. Each part is delivered in order, so Comm sees the whole reply before the chart
    // polls.
    for (user::FileTransferMessage &part :
         user::FileTransferMessage::makeParts(bytes, TagTrendResponse, quint64(transNo)))
        deliver(comm, part);
}

// A U32 state of a tag with value v.
void deliverValue(Comm *comm, int tagId, quint32 v)
{
    // The value goes big-endian into the first four buffer bytes: for v = 0x01020304, i = 0 takes
    // v >> 24 = 0x01 and i = 3 takes 0x04.
    pEtiketItem_t it;
    it.Id = quint32(tagId);
    it.Type = E_VARIABLETYPE_U32;
    it.RxCount = 7;
    it.ReadTime = quint32(QDateTime::currentSecsSinceEpoch());
    // Clears the rest of the buffer so only the four value bytes carry data.
    std::memset(it.buffer, 0, sizeof it.buffer);
    for (int i = 0; i < 4; ++i)
        it.buffer[i] = char((v >> (24 - 8 * i)) & 0xFF);
    user::TagStateMessage states;
    states.setTagData({it});
    deliver(comm, states);
}

// Returns a heap record with its own RootScadaData: a 600x300 chart at (20, 20) showing the last
// `seconds`. Whoever stores it in m_records has cleanup delete both the root data and the record.
RealTimeChartItemLoadData_t *chartRecord(const QList<ChartLineData> &lines, int seconds = 3600)
{
    auto *r = new RealTimeChartItemLoadData_t;
    r->rootData = new RootScadaData;
    r->rootData->x = 20;
    r->rootData->y = 20;
    r->rootData->w = 600;
    r->rootData->h = 300;
    r->rootData->zVal = 1000;
    r->rootData->itemType = ITEM_RTCHART;
    r->chartTags = lines;
    r->bgColor = QStringLiteral("#ffffff");
    r->txtColor = QStringLiteral("#000000");
    r->showLastSeconds = seconds;
    return r;
}

// A chart line for one tag with the given colour string and line style number.
ChartLineData line(int tagId, const QString &color, int style)
{
    ChartLineData l;
    l.tagId = tagId;
    l.lineColor = color;
    l.lineStyle = style;
    return l;
}

// Counts Comm's pending trend slots registered under transNo. 1 means the request is still
// waiting; 0 means it was answered, dropped, timed out or replaced.
int slotsOf(Comm *comm, qint64 transNo)
{
    int n = 0;
    for (const TrendReceiveSlot &s : qAsConst(comm->trendSlots))
        n += s.transNo == transNo ? 1 : 0;
    return n;
}

// Copies a graph's data as (key, value) points in the container's key order, so comparisons see
// the points in time order.
QList<QPointF> pointsOf(QCPGraph *graph)
{
    QList<QPointF> points;
    for (auto it = graph->data()->constBegin(); it != graph->data()->constEnd(); ++it)
        points.append(QPointF(it->key, it->value));
    return points;
}

// The time range of the last trend request the connection sent.
QPair<qint64, qint64> lastRequestedRange(const testsupport::LogCapture &log)
{
    // The patterns are compiled once for all calls and capture a signed integer after each
    // JSON-style key.
    static const QRegularExpression start(QStringLiteral("\"startTime\": \"(-?\\d+)\""));
    static const QRegularExpression end(QStringLiteral("\"endTime\": \"(-?\\d+)\""));
    const QStringList lines = log.lines();
    // Walks the captured lines from the newest back, so a test that sends several requests reads
    // the last one. When no request line was logged the result is (-1, -1).
    for (int i = lines.size() - 1; i >= 0; --i) {
        if (!lines.at(i).contains(QLatin1String("Trend Request Send TransNo")))
            continue;
        return qMakePair(start.match(lines.at(i)).captured(1).toLongLong(),
                         end.match(lines.at(i)).captured(1).toLongLong());
    }
    return qMakePair(qint64(-1), qint64(-1));
}

// Collects every top-level DetachDialog in topLevelWidgets order. Tests take the first two as the
// two detached windows, and cleanup deletes any that are left.
QList<DetachDialog *> detachDialogs()
{
    QList<DetachDialog *> found;
    for (QWidget *w : QApplication::topLevelWidgets()) {
        if (auto *d = qobject_cast<DetachDialog *>(w))
            found.append(d);
    }
    return found;
}

// Following the counter on a fixed value axis, so the picture shows the
// seeded history and the live points beside it.
void chartPageItems(ScaFileData &page)
{
    // Items for the chart page on the real server: one line for SecretTag that follows the newest
    // value, on a value axis fixed at 0..60.
    RealTimeChartItemLoadData_t *chart = chartRecord({line(StationFixture::SecretTag, QStringLiteral("#2050ff"), 0)});
    chart->followLastVal = true;
    chart->lowerLimit = 0;
    chart->upperLimit = 60;
    page.rtchartItems << chart;
}

} // namespace

// Each test gets a fresh CoreApp and scene from init. The server fixture is shared across the
// whole case, and so is the window made by the live-page test.
class TstTrendCharts : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();
    void cleanupTestCase();

    void replyParses_data();
    void replyParses();
    void laterReplyKeepsOtherTags();

    void historyReplyDrawn_data();
    void historyReplyDrawn();
    void damagedReplyChangesNothing();
    void rangeRequests_data();
    void rangeRequests();
    void unansweredRequestTimesOut();
    void liveSampling();
    void followingKeepsSamplingShortSpans();
    void mouseHeldAddsWithoutReplot();
    void detachedWindowsAreIndependent();

    void drawersStayOpenWhenReentered();
    void settingsPopup();
    void zoomButtons();
    void stationRangeRequest();
    void stationPlotterTakesReplies();

    void chartOnLivePage();

private:
    // A chart on a scene of a real connection, its first reply drawn.
    RealTimeChartItem *loadedChart(const QList<ChartLineData> &lines, const QByteArray &reply, int seconds = 3600);

    // Created once in initTestCase but started only by chartOnLivePage.
    std::unique_ptr<StationFixture> m_server;
    // Handed to each CoreApp that init creates.
    testsupport::StationWindowRecorder m_recorder;
    // Rebuilt per test; its Comm is the connection that chart items register their trend requests
    // with.
    std::unique_ptr<CoreApp> m_core;
    std::unique_ptr<ScadaScene> m_scene;
    // Lives until cleanupTestCase, after the live-page test creates it.
    std::unique_ptr<MainWindow> m_window;
    // Load records the tests allocate; cleanup frees them after the scene's items are gone.
    QList<RealTimeChartItemLoadData_t *> m_records;
};

void TstTrendCharts::initTestCase()
{
    REQUIRE_PG();
    // sets HOME and XDG_CONFIG_HOME: before anything reads settings
    m_server.reset(new StationFixture);
    // Password storage is switched off before any window or core exists.
    PasswordStore::setDisabled(true);
    // Takes SecretTag out of every page's tag list and gives the chart page its chart items before
    // the server starts.
    for (StationFixture::Page &page : m_server->pages) {
        page.tagIds.removeAll(StationFixture::SecretTag);
        if (page.id == ChartPage)
            page.items = chartPageItems;
    }
}

void TstTrendCharts::init()
{
    // Each test starts with a new core built on the shared recorder, and a scene created with null
    // arguments.
    m_core.reset(new CoreApp(&m_recorder));
    m_scene.reset(new ScadaScene(nullptr, nullptr, nullptr));
}

void TstTrendCharts::cleanup()
{
    // The scene goes first so its chart items are destroyed while Comm still exists. Detached
    // dialogs follow, because a replica's removal takes its slot out of Comm
    // (detachedWindowsAreIndependent shows this). The core goes only after both.
    m_scene.reset();
    qDeleteAll(detachDialogs());
    m_core.reset();
    // Records are freed last, since the chart items were built from them; rootData is separately
    // allocated, so it is deleted first.
    for (RealTimeChartItemLoadData_t *r : qAsConst(m_records))
        delete r->rootData;
    qDeleteAll(m_records);
    m_records.clear();
}

void TstTrendCharts::cleanupTestCase()
{
    // The window is destroyed before the server stops. m_server can be null if initTestCase
    // stopped before creating it.
    m_window.reset();
    if (m_server)
        m_server->stop();
}

RealTimeChartItem *TstTrendCharts::loadedChart(const QList<ChartLineData> &lines, const QByteArray &reply,
                                               int seconds)
{
    // The record goes into m_records so cleanup frees it after the scene.
    RealTimeChartItemLoadData_t *record = chartRecord(lines, seconds);
    m_records.append(record);
    auto *chart = new RealTimeChartItem(m_scene.get(), record, m_core->commer());
    m_scene->addItem(chart);
    // With both timers stopped, polling and sampling happen only when a test calls them.
    chart->pollTimer()->stop();
    chart->sampleTimer()->stop();
    // The reply must be in Comm under the chart's current request number before the single poll
    // below, or the chart would find nothing to take.
    deliverReply(m_core->commer(), chart->requestNumber(), reply);
    chart->pollTrendData();
    return chart;
}

// ---- the trend reply ----

void TstTrendCharts::replyParses_data()
{
    QTest::addColumn<QByteArray>("bytes");
    // A margin of -1 marks a refused reply: parse returns false, gives a reason, and leaves the
    // margin at its initial -1.
    QTest::addColumn<double>("margin"); // -1: the reply is refused
    QTest::addColumn<QList<int>>("tags"); // sorted tag ids read
    QTest::addColumn<int>("rowsOfFlow");

    const QByteArray fixture = fixtureReply();
    QTest::newRow("two rows for 5, none for 9") << fixture << 600.0 << QList<int>{FlowTag, OtherTag} << 2;
    QTest::newRow("header only") << replyBytes(60, {}) << 60.0 << QList<int>{} << 0;
    // 8 + 8 + 24 + 10 = 50 bytes: the margin, tag 5's header, its first row, and 10 bytes into the
    // second row.
    QTest::newRow("cut inside a row") << fixture.left(8 + 8 + 24 + 10) << -1.0 << QList<int>{} << 0;
    // 72 - 2 = 70 bytes ends 2 bytes into tag 9's row count.
    QTest::newRow("cut inside a block header") << fixture.left(fixture.size() - 2) << -1.0 << QList<int>{} << 0;
    // Five bytes do not complete the 8-byte margin.
    QTest::newRow("cut inside the margin") << fixture.left(5) << -1.0 << QList<int>{} << 0;

    // The block announces 1,000,000 rows (24,000,000 bytes), but only 48 bytes (two rows) follow,
    // so the count is refused against what remains.
    QByteArray huge;
    QDataStream out(&huge, QIODevice::WriteOnly);
    out << 600.0 << qint32(FlowTag) << qint32(1000000);
    huge.append(QByteArray(48, '\0'));
    QTest::newRow("1,000,000 rows announced, 48 bytes left") << huge << -1.0 << QList<int>{} << 0;
    QByteArray negative;
    QDataStream neg(&negative, QIODevice::WriteOnly);
    neg << 600.0 << qint32(FlowTag) << qint32(-1);
    QTest::newRow("negative count") << negative << -1.0 << QList<int>{} << 0;

    // An out-of-range tag's block is read past and dropped, while the following tag 5 block is
    // still kept; the reply as a whole is accepted.
    QTest::newRow("tag 70000 skipped")
        << replyBytes(30, {{70000, {{1, 9, 1700000000000}}}, {FlowTag, {{1, 1.5, 1700000000000}}}}) << 30.0
        << QList<int>{FlowTag} << 1;
    QTest::newRow("margin not a number") << replyBytes(qQNaN(), {}) << -1.0 << QList<int>{} << 0;
    QTest::newRow("margin negative") << replyBytes(-60, {}) << -1.0 << QList<int>{} << 0;
    // A block for tag -1 is skipped in the same way, leaving no tags, but the reply is still
    // accepted with margin 30.
    QTest::newRow("tag -1 skipped") << replyBytes(30, {{-1, {{1, 9, 1700000000000}}}}) << 30.0 << QList<int>{}
                                    << 0;
}

void TstTrendCharts::replyParses()
{
    QFETCH(QByteArray, bytes);
    QFETCH(double, margin);
    QFETCH(QList<int>, tags);
    QFETCH(int, rowsOfFlow);

    QHash<int, QList<TagLog>> logs;
    // Starting at -1 lets the comparison below prove that a refused reply writes nothing to the
    // margin.
    double read = -1;
    QString why;
    QCOMPARE(TrendReply::parse(bytes, logs, &read, &why), margin >= 0);
    QCOMPARE(why.isEmpty(), margin >= 0);
    QCOMPARE(read, margin);
    QList<int> ids = logs.keys();
    std::sort(ids.begin(), ids.end());
    QCOMPARE(ids, tags);
    QCOMPARE(logs.value(FlowTag).size(), rowsOfFlow);
    // Only the fixture row checks each field of tag 5's second row as read back.
    if (bytes == fixtureReply()) {
        const TagLog second = logs.value(FlowTag).at(1);
        QCOMPARE(second.taglog_id, 2);
        QCOMPARE(second.tag_id, FlowTag);
        QCOMPARE(second.data_value, 2.5);
        QCOMPARE(second.logtime, qint64(1700000060000));
    }
}

void TstTrendCharts::laterReplyKeepsOtherTags()
{
    QHash<int, QList<TagLog>> logs;
    double margin = 0;
    QVERIFY(TrendReply::parse(replyBytes(60, {{FlowTag, {{1, 1, 1000}}}, {OtherTag, {{2, 9, 2000}, {3, 8, 3000}}}}),
                              logs, &margin));
    // A second reply replaces tag 5's list (now only row 4) and the margin (now 120) but leaves
    // tag 9's two rows, since it has no tag 9 block.
    QVERIFY(TrendReply::parse(replyBytes(120, {{FlowTag, {{4, 4, 4000}}}}), logs, &margin));
    QCOMPARE(margin, 120.0);
    QCOMPARE(logs.value(FlowTag).size(), 1);
    QCOMPARE(logs.value(FlowTag).at(0).taglog_id, 4);
    QCOMPARE(logs.value(OtherTag).size(), 2);
    // a damaged reply leaves both as they were
    QVERIFY(!TrendReply::parse(replyBytes(5, {{FlowTag, {{5, 5, 5000}}}}).left(20), logs, &margin));
    QCOMPARE(margin, 120.0);
    QCOMPARE(logs.value(FlowTag).at(0).taglog_id, 4);
}

// ---- the chart item ----

void TstTrendCharts::historyReplyDrawn_data()
{
    QTest::addColumn<int>("lowerLimit");
    QTest::addColumn<int>("upperLimit");
    QTest::addColumn<double>("yLower");
    QTest::addColumn<double>("yUpper");
    // With both limits 0 the value axis spans the plotted data, from 1.5 up to tag 7's 9.
    QTest::newRow("no limits: plotted minimum and maximum") << 0 << 0 << 1.5 << 9.0;
    // An upper limit of 0 still counts as fixed once the lower limit is set, so the axis is -5..0,
    // not the data range.
    QTest::newRow("upper 0, lower -5: fixed") << -5 << 0 << -5.0 << 0.0;
    QTest::newRow("both set") << 10 << 50 << 10.0 << 50.0;
}

void TstTrendCharts::historyReplyDrawn()
{
    QFETCH(int, lowerLimit);
    QFETCH(int, upperLimit);
    QFETCH(double, yLower);
    QFETCH(double, yUpper);

    RealTimeChartItemLoadData_t *record = chartRecord({line(FlowTag, QStringLiteral("#2050ff"), 0)});
    record->lowerLimit = lowerLimit;
    record->upperLimit = upperLimit;
    m_records.append(record);
    Comm *comm = m_core->commer();
    auto *chart = new RealTimeChartItem(m_scene.get(), record, comm);
    m_scene->addItem(chart);
    // Before any reply, the chart registers one pending request, polls for it, and shows the
    // loading animation.
    QCOMPARE(chart->type(), int(QGraphicsItem::UserType + 7));
    QCOMPARE(slotsOf(comm, chart->requestNumber()), 1);
    QVERIFY(chart->pollTimer()->isActive());
    QVERIFY(chart->plotter()->plot()->isAnimationVisible());
    QVERIFY(!chart->historyLoaded());

    // tag 5 of the record, and tag 7 that it does not name
    const QByteArray reply = replyBytes(
        30, {{FlowTag, {{1, 1.5, 1700000000000}, {2, 2.5, 1700000060500}}}, {7, {{3, 9, 1700000030000}}}});
    deliverReply(comm, chart->requestNumber(), reply);
    chart->pollTrendData();

    QVERIFY(chart->historyLoaded());
    QVERIFY(!chart->pollTimer()->isActive());
    QVERIFY(!chart->plotter()->plot()->isAnimationVisible());
    QCOMPARE(slotsOf(comm, chart->requestNumber()), 0);
    QCOMPARE(chart->historyMargin(), 30.0);
    QCOMPARE(chart->plottedTags(), QList<int>({FlowTag, 7}));
    // Keys are whole seconds: 1700000060500 ms gives 1700000060, not 1700000060.5.
    QCOMPARE(pointsOf(chart->graphs().at(0)),
             QList<QPointF>({QPointF(1700000000, 1.5), QPointF(1700000060, 2.5)}));
    QCOMPARE(chart->graphs().at(0)->pen().color(), QColor(QStringLiteral("#2050ff")));
    QCOMPARE(chart->graphs().at(0)->lineStyle(), QCPGraph::lsLine);
    QCOMPARE(chart->graphs().at(1)->pen().color(), QColor(QStringLiteral("#FF0000")));
    QCOMPARE(chart->graphs().at(1)->lineStyle(), QCPGraph::lsLine);

    // The loaded range runs from the first to the last drawn key, and the time axis is set to
    // exactly that range.
    QCOMPARE(chart->loadedRange(), qMakePair(1700000000.0, 1700000060.0));
    const QCPRange x = chart->plotter()->plot()->xAxis->range();
    QCOMPARE(qMakePair(x.lower, x.upper), chart->loadedRange());
    const QCPRange y = chart->plotter()->plot()->yAxis->range();
    QCOMPARE(y.lower, yLower);
    QCOMPARE(y.upper, yUpper);
}

void TstTrendCharts::damagedReplyChangesNothing()
{
    RealTimeChartItem *chart = loadedChart({line(FlowTag, QStringLiteral("#2050ff"), 0)}, fixtureReply());
    // Two graphs: tag 5 with two points and tag 9 with none, both from the fixture.
    QCOMPARE(chart->graphs().size(), 2);
    const QList<QPointF> before = pointsOf(chart->graphs().at(0));

    testsupport::LogCapture log;
    // A range far outside the loaded one makes the chart send a new request under a new number.
    chart->onRangeChanged(1600000000, 1600000100); // far out: asks again
    // 30 bytes are the margin, tag 5's header and 14 bytes of its first row. The chart logs one
    // drop, clears its slot and loading state, and keeps the earlier points and the margin of 600.
    deliverReply(m_core->commer(), chart->requestNumber(), fixtureReply().left(30));
    chart->pollTrendData();
    QCOMPARE(log.countContaining(QStringLiteral("dropped")), 1);
    QCOMPARE(slotsOf(m_core->commer(), chart->requestNumber()), 0);
    QVERIFY(!chart->plotter()->plot()->isAnimationVisible());
    QVERIFY(chart->historyLoaded());
    QCOMPARE(chart->graphs().size(), 2);
    QCOMPARE(pointsOf(chart->graphs().at(0)), before);
    QCOMPARE(chart->historyMargin(), 600.0);
}

void TstTrendCharts::rangeRequests_data()
{
    QTest::addColumn<double>("lower");
    QTest::addColumn<double>("upper");
    QTest::addColumn<bool>("asks");
    // loaded: 1700000000 .. 1700001000 (span 1000)
    QTest::newRow("inside, whole span") << 1700000000.0 << 1700001000.0 << false;
    QTest::newRow("inside, half the span") << 1700000200.0 << 1700000700.0 << false;
    QTest::newRow("zoomed in below half") << 1700000200.0 << 1700000699.0 << true;
    QTest::newRow("panned past the end") << 1700000500.0 << 1700001100.0 << true;
    QTest::newRow("panned before the start") << 1699999900.0 << 1700000500.0 << true;
    QTest::newRow("zoomed out") << 1699999000.0 << 1700002000.0 << true;
    // held to 2^53 ms on both sides
    QTest::newRow("zoomed out to the axis limit") << -1e250 << 1e250 << true;
}

void TstTrendCharts::rangeRequests()
{
    QFETCH(double, lower);
    QFETCH(double, upper);
    QFETCH(bool, asks);

    RealTimeChartItem *chart = loadedChart(
        {line(FlowTag, QStringLiteral("#2050ff"), 0)},
        replyBytes(600, {{FlowTag, {{1, 1, 1700000000000}, {2, 2, 1700001000000}}}}));
    Comm *comm = m_core->commer();
    // a request still out when the operator moves on: superseded
    chart->onRangeChanged(1600000000, 1600000100);
    const qint64 superseded = chart->requestNumber();
    QCOMPARE(slotsOf(comm, superseded), 1);
    deliverReply(comm, superseded, replyBytes(600, {{FlowTag, {{1, 1, 1700000000000}, {2, 2, 1700001000000}}}}));
    chart->pollTrendData();
    QCOMPARE(chart->loadedRange(), qMakePair(1700000000.0, 1700001000.0));

    // A second far range leaves a request unanswered, so each case can show whether that pending
    // request is kept or replaced.
    chart->onRangeChanged(1600000000, 1600000100);
    const qint64 pending = chart->requestNumber();
    QCOMPARE(slotsOf(comm, pending), 1);
    const int before = comm->trendSlots.size();

    testsupport::LogCapture log;
    chart->onRangeChanged(lower, upper);
    QCOMPARE(chart->visibleRange(), qMakePair(lower, upper));
    if (!asks) {
        QCOMPARE(chart->requestNumber(), pending);
        QCOMPARE(comm->trendSlots.size(), before);
        QCOMPARE(log.countContaining(QStringLiteral("Trend Request Send")), 0);
        return;
    }
    // A new request cancels the pending slot and registers one of its own, so the slot count stays
    // the same.
    QVERIFY(chart->requestNumber() != pending);
    QCOMPARE(slotsOf(comm, pending), 0);
    QCOMPARE(slotsOf(comm, chart->requestNumber()), 1);
    QCOMPARE(comm->trendSlots.size(), before);
    QCOMPARE(log.countContaining(QStringLiteral("Trend Request Send")), 1);
    // 2^53, the limit of exact integers in a double. Requested times are the visible range widened
    // by the reply's margin (600 s) on each side, in milliseconds, and clamped to ±2^53. Zoomed
    // out, 1699999000 becomes 1699998400000 and 1700002000 becomes 1700002600000.
    const double limit = 9007199254740992.0;
    QCOMPARE(lastRequestedRange(log), qMakePair(qint64(qBound(-limit, (lower - 600) * 1000, limit)),
                                                qint64(qBound(-limit, (upper + 600) * 1000, limit))));
    QVERIFY(!chart->historyLoaded());
    QVERIFY(chart->pollTimer()->isActive());
    QVERIFY(chart->plotter()->plot()->isAnimationVisible());
}

void TstTrendCharts::unansweredRequestTimesOut()
{
    RealTimeChartItemLoadData_t *record = chartRecord({line(FlowTag, QStringLiteral("#2050ff"), 0)});
    m_records.append(record);
    auto *chart = new RealTimeChartItem(m_scene.get(), record, m_core->commer());
    m_scene->addItem(chart);
    // The reply wait starts with the first request at the settings' default. Restarting it at 50
    // ms makes it expire within the test.
    QCOMPARE(chart->replyTimer()->interval(), ProjectSettings::DefaultTrendReplyTimeout);
    QVERIFY(chart->replyTimer()->isActive());
    chart->replyTimer()->start(50);
    QTRY_VERIFY_WITH_TIMEOUT(!chart->pollTimer()->isActive(), testsupport::HangMs);
    QVERIFY(!chart->plotter()->plot()->isAnimationVisible());
    QCOMPARE(slotsOf(m_core->commer(), chart->requestNumber()), 0);
    // After the timeout the chart stops polling, drops its slot and hides the animation, but still
    // counts as loaded so live samples keep being added.
    QVERIFY(chart->historyLoaded()); // live values go on over what is drawn
}

void TstTrendCharts::liveSampling()
{
    RealTimeChartItem *chart = loadedChart({line(FlowTag, QStringLiteral("#2050ff"), 0)},
                                           replyBytes(600, {{FlowTag, {{1, 10, 1700000000000}}}}));
    Comm *comm = m_core->commer();
    qint64 now = 1700000100000;
    // The injected clock returns milliseconds, and samples are keyed at now / 1000: 1700000100000
    // gives 1700000100.
    chart->setClock([&now] { return now; });
    QCPGraph *graph = chart->graphs().at(0);
    PlotterWidget *plotter = chart->plotter();

    // not yet received: nothing to draw
    chart->addNewGraphData();
    QCOMPARE(graph->dataCount(), 1);

    // not following: the point is added, the axes stay
    deliverValue(comm, FlowTag, 20);
    chart->addNewGraphData();
    QCOMPARE(pointsOf(graph).last(), QPointF(1700000100, 20));
    // an equal value replaces the last point
    now += 1000;
    chart->addNewGraphData();
    QCOMPARE(graph->dataCount(), 2);
    QCOMPARE(pointsOf(graph).last(), QPointF(1700000101, 20));

    // following: the newest value at 90 % of the value axis, the time axis
    // ending a hundredth of its span after t
    plotter->setFollowLastVal(true);
    deliverValue(comm, FlowTag, 30);
    now += 1000;
    chart->addNewGraphData();
    const QCPRange x = plotter->plot()->xAxis->range();
    const QCPRange y = plotter->plot()->yAxis->range();
    // The span is the record's 3600 latest seconds. Its upper end is t + 3600 / 100 = 1700000102 +
    // 36, and the value axis puts 30 at 0.9 of its height.
    QCOMPARE(x.size(), 3600.0); // the latest-seconds span, set once
    QVERIFY(qFuzzyCompare(x.upper, 1700000102 + 36.0));
    QVERIFY(qFuzzyCompare((30 - y.lower) / y.size(), 0.9));
    QCOMPARE(chart->visibleRange(), qMakePair(x.lower, x.upper));
}

void TstTrendCharts::followingKeepsSamplingShortSpans()
{
    // A 60-second span with following on and a fixed -5..0 value axis. The empty history reply
    // leaves tag 5 with no points.
    RealTimeChartItemLoadData_t *record = chartRecord({line(FlowTag, QStringLiteral("#2050ff"), 0)}, 60);
    record->followLastVal = true;
    record->lowerLimit = -5;
    record->upperLimit = 0;
    m_records.append(record);
    auto *chart = new RealTimeChartItem(m_scene.get(), record, m_core->commer());
    m_scene->addItem(chart);
    chart->pollTimer()->stop();
    chart->sampleTimer()->stop();
    deliverReply(m_core->commer(), chart->requestNumber(), replyBytes(600, {{FlowTag, {}}}));
    chart->pollTrendData();
    qint64 now = QDateTime::currentMSecsSinceEpoch();
    chart->setClock([&now] { return now; });
    QCPGraph *graph = chart->graphs().at(0);
    const int before = graph->dataCount();
    // Ten distinct values one second apart each add a point, since only an equal value replaces
    // the last one.
    for (int i = 0; i < 10; ++i) {
        deliverValue(m_core->commer(), FlowTag, quint32(i + 1));
        now += 1000;
        chart->addNewGraphData();
    }
    QCOMPARE(graph->dataCount(), before + 10);
    const QCPRange y = chart->plotter()->plot()->yAxis->range();
    // Values 1..10 lie above the fixed upper limit 0, yet following does not move the value axis
    // off -5..0.
    QCOMPARE(qMakePair(y.lower, y.upper), qMakePair(-5.0, 0.0));
}

void TstTrendCharts::mouseHeldAddsWithoutReplot()
{
    RealTimeChartItem *chart = loadedChart({line(FlowTag, QStringLiteral("#2050ff"), 0)},
                                           replyBytes(600, {{FlowTag, {{1, 10, 1700000000000}}}}));
    PlotterWidget *plotter = chart->plotter();
    plotter->setFollowLastVal(true);
    qint64 now = 1700000100000;
    chart->setClock([&now] { return now; });
    // Events queued while loading run here, so the replot spy below counts only what happens while
    // the mouse is held.
    QCoreApplication::processEvents();

    QGraphicsSceneMouseEvent press(QEvent::GraphicsSceneMousePress);
    press.setButton(Qt::LeftButton);
    press.setButtons(Qt::LeftButton);
    // (300, 150) is the centre of the 600x300 chart in item coordinates.
    press.setScenePos(chart->mapToScene(QPointF(300, 150)));
    press.setPos(QPointF(300, 150));
    m_scene->sendEvent(chart, &press);

    const QCPRange x = plotter->plot()->xAxis->range();
    const QCPRange y = plotter->plot()->yAxis->range();
    QSignalSpy replots(plotter->plot(), &QCustomPlot::beforeReplot);
    deliverValue(m_core->commer(), FlowTag, 40);
    chart->addNewGraphData();
    now += 1000;
    deliverValue(m_core->commer(), FlowTag, 41);
    chart->addNewGraphData();
    QCoreApplication::processEvents();
    // While the button is held both samples are stored (history 1 + 40 + 41 = 3 points), but the
    // axes do not move and no replot is started.
    QCOMPARE(chart->graphs().at(0)->dataCount(), 3);
    QCOMPARE(plotter->plot()->xAxis->range(), x);
    QCOMPARE(plotter->plot()->yAxis->range(), y);
    QCOMPARE(replots.count(), 0);

    QGraphicsSceneMouseEvent release(QEvent::GraphicsSceneMouseRelease);
    release.setButton(Qt::LeftButton);
    release.setScenePos(press.scenePos());
    // After the release, the next sample replots and moves the time axis forward again.
    m_scene->sendEvent(chart, &release);
    now += 1000;
    deliverValue(m_core->commer(), FlowTag, 42);
    chart->addNewGraphData();
    QTRY_VERIFY_WITH_TIMEOUT(replots.count() > 0, testsupport::HangMs);
    QVERIFY(plotter->plot()->xAxis->range().upper > x.upper);
}

void TstTrendCharts::detachedWindowsAreIndependent()
{
    RealTimeChartItem *chart = loadedChart({line(FlowTag, QStringLiteral("#2050ff"), 1)}, fixtureReply());
    Comm *comm = m_core->commer();
    // the drawer's detach button, twice
    auto *detach = chart->plotter()->findChild<QToolButton *>(QStringLiteral("toolButton_maximise"));
    QVERIFY(detach);
    // Each click opens its own window with its own replica, so two clicks give two dialogs.
    detach->click();
    detach->click();
    const QList<DetachDialog *> dialogs = detachDialogs();
    QCOMPARE(dialogs.size(), 2);
    QPointer<DetachDialog> closed = dialogs.at(0);
    RealTimeChartItem *first = dialogs.at(0)->item();
    RealTimeChartItem *second = dialogs.at(1)->item();
    QVERIFY(first && second && first != second);
    QCOMPARE(closed->windowTitle(), QStringLiteral("Chart Data"));
    QVERIFY(first->isReplica() && second->isReplica() && !chart->isReplica());
    // Each replica has its own copy of the record and root data, its own request number and its
    // own pending slot in Comm.
    QVERIFY(first->data() != chart->data() && first->data() != second->data());
    QVERIFY(first->data()->rootData != chart->data()->rootData);
    // The record's style 1 reads back on the replica as 2.
    QCOMPARE(first->styleOfTag(FlowTag), 2);
    QVERIFY(first->requestNumber() != second->requestNumber());
    QCOMPARE(slotsOf(comm, first->requestNumber()), 1);
    QCOMPARE(slotsOf(comm, second->requestNumber()), 1);

    // the replica fills the window
    closed->resize(500, 320);
    QCOMPARE(first->data()->rootData->w, 500);
    QCOMPARE(first->data()->rootData->h, 320);

    const qint64 firstNo = first->requestNumber();
    const int requestsBefore = comm->trendSlots.size();
    // Closing deletes the dialog (the QPointer goes null) and removes the replica's slot from
    // Comm, so the slot count drops by one.
    closed->close();
    QTRY_VERIFY_WITH_TIMEOUT(closed.isNull(), testsupport::HangMs);
    QCOMPARE(slotsOf(comm, firstNo), 0);
    QCOMPARE(comm->trendSlots.size(), requestsBefore - 1);
    QCOMPARE(detachDialogs().size(), 1);
    // the other window still works on its own
    deliverReply(comm, second->requestNumber(), fixtureReply());
    second->pollTrendData();
    QVERIFY(second->historyLoaded());
    QCOMPARE(pointsOf(second->graphs().at(0)).size(), 2);
}

// ---- the station's plotter ----

void TstTrendCharts::drawersStayOpenWhenReentered()
{
    RealTimeChartItem *chart = loadedChart({line(FlowTag, QStringLiteral("#2050ff"), 0)}, fixtureReply());
    // A shown view gives the plotter's drawers real geometry and lets their slide animations run.
    QGraphicsView view(m_scene.get());
    view.resize(700, 400);
    view.show();
    QVERIFY(QTest::qWaitForWindowExposed(&view, testsupport::HangMs));
    PlotterWidget *plotter = chart->plotter();
    AutoDrawer *top = plotter->topDrawer();
    AutoDrawer *side = plotter->sideDrawer();
    QVERIFY(top && side && top->isHidden() && side->isHidden());

    QGraphicsSceneHoverEvent enter(QEvent::GraphicsSceneHoverEnter);
    QGraphicsSceneHoverEvent leave(QEvent::GraphicsSceneHoverLeave);
    // Entering the chart makes its plot the scene's hovered plot and starts both drawers sliding
    // open.
    m_scene->sendEvent(chart, &enter);
    QCOMPARE(m_scene->hoveredPlot(), static_cast<QCustomPlot *>(plotter->plot()));
    QVERIFY(top->isVisible() && side->isVisible());
    QVERIFY(top->isAnimating());
    // a running slide is not restarted, nor turned round; moved halfway by
    // hand, since a loaded machine's first animation tick may end the slide
    top->animation()->setCurrentTime(top->animation()->duration() / 2);
    QVERIFY(top->isAnimating());
    const int at = top->animation()->currentTime();
    plotter->showDrawer();
    plotter->hideDrawer();
    QVERIFY(top->animation()->currentTime() >= at);
    // The slide still ends at the drawer's full size hint, so the calls did not turn it toward
    // closed.
    QCOMPARE(top->animation()->endValue().toRect().height(), top->sizeHint().height());

    // Leaving clears the hovered plot and only starts a 3000 ms hide timer. Re-entering before it
    // fires stops the timer, and the drawers finish opening.
    m_scene->sendEvent(chart, &leave);
    QCOMPARE(m_scene->hoveredPlot(), nullptr);
    QVERIFY(plotter->drawerHideTimer()->isActive());
    QCOMPARE(plotter->drawerHideTimer()->interval(), 3000);
    m_scene->sendEvent(chart, &enter);
    QVERIFY(!plotter->drawerHideTimer()->isActive());
    QTRY_VERIFY_WITH_TIMEOUT(!top->isAnimating() && !side->isAnimating(), testsupport::HangMs);
    QVERIFY(top->isVisible() && side->isVisible());
    QCOMPARE(top->height(), top->sizeHint().height());

    // left for good: shut once the (shortened) wait is over
    plotter->setDrawerHideInterval(20);
    m_scene->sendEvent(chart, &leave);
    QTRY_VERIFY_WITH_TIMEOUT(top->isHidden() && side->isHidden(), testsupport::HangMs);
}

void TstTrendCharts::settingsPopup()
{
    RealTimeChartItem *chart = loadedChart({line(FlowTag, QStringLiteral("#2050ff"), 0)},
                                           replyBytes(600, {{FlowTag, {{1, 1, 1700000000000}, {2, 7, 1700000060000}}}}));
    PlotterWidget *plotter = chart->plotter();
    QTemporaryDir dir;
    const QString pdf = dir.filePath(QStringLiteral("chart.pdf"));
    // The save chooser is replaced so the print button writes to the temporary PDF without a file
    // dialog.
    PlotterWidget::setSaveChooser([&](QWidget *, const QString &, const QString &, const QString &) { return pdf; });
    // A value range away from the data (1..7) shows that the reset button recomputes it. Following
    // is turned off so the follow button's effect can be seen.
    plotter->plot()->yAxis->setRange(100, 200);
    plotter->setFollowLastVal(false);

    QStringList seen;
    // Queued at zero delay, this runs inside the event loop that settings->click() enters for the
    // pop-up. The pop-up is looked for as an active popup, then as a modal widget.
    QTimer::singleShot(0, [&] {
        auto *menu = qobject_cast<PlotterMenu *>(QApplication::activePopupWidget());
        if (!menu)
            menu = qobject_cast<PlotterMenu *>(QApplication::activeModalWidget());
        if (!menu) {
            seen << QStringLiteral("no menu");
            return;
        }
        ::Ui::PlotterMenu *ui = menu->form();
        seen << QString::number(ui->spinBox_latestSecond->value());
        seen << QStringLiteral("%1..%2").arg(ui->spinBox_latestSecond->minimum()).arg(ui->spinBox_latestSecond->maximum());
        ui->spinBox_latestSecond->setValue(86400);
        // The plotter takes the new span of 86400 seconds while the pop-up is still open.
        seen << QString::number(plotter->showLatestSeconds()); // at once, menu still open
        ui->checkBox_legend->click();
        ui->pushButton_resValAxis->click();
        ui->pushButton_flv->click();
        ui->pushButton_print->click();
        // The last button is the one after which the pop-up is expected to have closed, letting
        // click() return.
        ui->pushButton->click();
    });
    auto *settings = plotter->findChild<QToolButton *>(QStringLiteral("toolButton_settings"));
    QVERIFY(settings);
    settings->click(); // returns when the pop-up closes
    // The default chooser is restored; the replacement captured the local path by reference.
    PlotterWidget::setSaveChooser({});

    QCOMPARE(seen, QStringList({QStringLiteral("3600"), QStringLiteral("0..86400"), QStringLiteral("86400")}));
    QVERIFY(!plotter->getShowLegend());
    QVERIFY(!plotter->plot()->legend->visible());
    const QCPRange y = plotter->plot()->yAxis->range();
    // Resetting the value axis sets it to the data's minimum and maximum, 1 and 7.
    QCOMPARE(qMakePair(y.lower, y.upper), qMakePair(1.0, 7.0));
    QVERIFY(plotter->getFollowLastVal());
    QVERIFY(QFileInfo(pdf).size() > 0);
}

void TstTrendCharts::zoomButtons()
{
    PlotterWidget plotter;
    plotter.setStationMode(true);
    plotter.plot()->xAxis->setRange(1000, 2000);
    QSignalSpy asks(plotter.plot(), &MyQCPlotWidget::requestRangeData);
    // Zooming in halves the span about its centre (1000..2000 becomes 1250..1750); zooming out
    // doubles it (1000..2000 becomes 500..2500).
    plotter.findChild<QToolButton *>(QStringLiteral("toolButton_zoomIn"))->click();
    QCOMPARE(plotter.plot()->xAxis->range(), QCPRange(1250, 1750));
    plotter.findChild<QToolButton *>(QStringLiteral("toolButton_zoomOut"))->click();
    QCOMPARE(plotter.plot()->xAxis->range(), QCPRange(1000, 2000));
    plotter.findChild<QToolButton *>(QStringLiteral("toolButton_zoomOut"))->click();
    QCOMPARE(plotter.plot()->xAxis->range(), QCPRange(500, 2500));
    // the new range's data is asked for once the buttons rest
    QVERIFY(plotter.plot()->rangeRequestTimer()->isActive());
    // With a zero interval the next rest fires at once. Only one request is seen, carrying the
    // final range: 500..2500 zoomed in becomes 1000..2000.
    plotter.plot()->setRangeRequestInterval(0);
    plotter.findChild<QToolButton *>(QStringLiteral("toolButton_zoomIn"))->click();
    QTRY_COMPARE_WITH_TIMEOUT(asks.count(), 1, testsupport::HangMs);
    QCOMPARE(asks.at(0).at(0).toDouble(), 1000.0);
    QCOMPARE(asks.at(0).at(1).toDouble(), 2000.0);
}

void TstTrendCharts::stationRangeRequest()
{
    PlotterWidget plotter;
    plotter.setStationMode(true);
    ReportQueryData query;
    query.tagfilter.itemIdList = {FlowTag};
    query.timeinterval.intervaltip = TINTERVAL_WITHINLAST;
    plotter.setActiveQuery(query);
    QSignalSpy asks(&plotter, &PlotterWidget::requestTrendDataFromServer);
    // the axis moving by itself asks nothing in station mode
    plotter.plot()->addGraph();
    plotter.plot()->xAxis->setRange(10, 20);
    QVERIFY(!plotter.plot()->rangeRequestTimer()->isActive());

    const qint64 before = plotter.lastTransNumber();
    // Seconds become whole milliseconds in the request, 100.5 giving 100500 and 200.25 giving
    // 200250. The interval type is kept, the active query takes the new times, and the loading
    // animation shows.
    plotter.onRangeChanged(100.5, 200.25);
    QCOMPARE(asks.count(), 1);
    const auto asked = asks.at(0).at(0).value<ReportQueryData>();
    QCOMPARE(asked.timeinterval.startTime, qint64(100500));
    QCOMPARE(asked.timeinterval.endTime, qint64(200250));
    QCOMPARE(asked.timeinterval.intervaltip, TINTERVAL_WITHINLAST);
    QCOMPARE(plotter.getActiveQuery().timeinterval.startTime, qint64(100500));
    QVERIFY(plotter.plot()->isAnimationVisible());
    // the station's engine answers under the number of the last request
    QCOMPARE(plotter.lastTransNumber(), before + 1);
}

// The station's engine answers under the plotter's last number; the landed
// drawing rules hold in station mode.
void TstTrendCharts::stationPlotterTakesReplies()
{
    PlotterWidget plotter;
    plotter.setStationMode(true);
    ReportQueryData query;
    query.tagfilter.itemIdList = {FlowTag, OtherTag};
    query.timeinterval.intervaltip = TINTERVAL_BETWEEN;
    query.timeinterval.startTime = 1700000000000;
    query.timeinterval.endTime = 1700000100000;
    QSignalSpy asks(&plotter, &PlotterWidget::requestTrendDataFromServer);
    QSignalSpy ready(&plotter, &PlotterWidget::plotsReady);
    // initPlot asks once. The range change asks again and moves the plotter's last number on, so
    // `first` becomes stale.
    plotter.initPlot(query);
    QCOMPARE(asks.count(), 1);
    const qint64 first = plotter.lastTransNumber();
    plotter.onRangeChanged(1600000000, 1600000100);
    QCOMPARE(asks.count(), 2);

    QList<TagLog> logs;
    for (int i = 0; i < 3; ++i) {
        logs.append(TagLog{i, FlowTag, double(i), 1700000000000 + i * 1000, 0});
        logs.append(TagLog{i, OtherTag, double(10 + i), 1700000010000 + i * 1000, 0});
    }
    // A reply under a number that is no longer the last is ignored and draws nothing.
    plotter.onTrendReady(first, logs); // an earlier request's answer
    QCOMPARE(plotter.getTagGraph().first.size(), 0);
    // The reply under the current number is drawn. The second tag gets palette colour 1, and the
    // data range runs from 1700000000 to tag 9's last key, 1700000012.
    plotter.onTrendReady(plotter.lastTransNumber(), logs);
    QCOMPARE(ready.count(), 1);
    QCOMPARE(plotter.getGraphOfTag(FlowTag)->dataCount(), 3);
    QCOMPARE(plotter.getGraphOfTag(OtherTag)->pen().color().name(), PlotterWidget::paletteColor(1));
    QVERIFY(plotter.isDataInsideOfRange(1700000000, 1700000012));
    QVERIFY(!plotter.plot()->isAnimationVisible());
}

// ---- against the real server ----

void TstTrendCharts::chartOnLivePage()
{
    QString why;
    // The real server is started here only, and the rows are seeded straight into its tag log.
    QVERIFY2(m_server->start(&why), qPrintable(why));
    const qint64 now = QDateTime::currentMSecsSinceEpoch();
    // Three rows for the chart's tag: 10 minutes, 30 minutes and 2 hours old. The chart shows the
    // last 3600 seconds, so the 2-hour row must not be drawn.
    const qint64 tenMin = now - 600000;
    const qint64 thirtyMin = now - 1800000;
    const qint64 twoHours = now - 7200000;
    QVERIFY(m_server->database().exec(
        QStringLiteral("INSERT INTO logs.tag_log (tag_id, data_value, logtime) VALUES (%1, 21, %2), (%1, 43, %3), "
                       "(%1, 50, %4)")
            .arg(StationFixture::SecretTag)
            .arg(tenMin)
            .arg(thirtyMin)
            .arg(twoHours)));

    m_core.reset(); // the window makes its own
    // The window is built with the stationview argument and logs in through its own form, using
    // the fixture's credentials and address.
    m_window.reset(new MainWindow(nullptr, {QStringLiteral("stationview")}));
    m_window->resize(1100, 700);
    m_window->show();
    station::Ui::MainWindow *ui = m_window->ui;
    ui->lineEdit_userName->setText(m_server->userName());
    ui->lineEdit_password->setText(m_server->password());
    ui->lineEdit_address->setText(QStringLiteral("%1:%2").arg(m_server->host()).arg(m_server->port()));
    ui->pushButton_login->click();

    PageStore *store = m_window->pageStore();
    // Login ends with the chart page as the current tab; the engine then builds its single chart
    // item, which loads the history from the server.
    QTRY_VERIFY_WITH_TIMEOUT(
        store->currentTabWindow() && store->currentTabWindow()->pageID == ChartPage, testsupport::LongHangMs);
    ScadaEngine *engine = store->currentTabWindow()->engine;
    QVERIFY(engine);
    QTRY_VERIFY_WITH_TIMEOUT(engine->chartItems().size() == 1, testsupport::HangMs);
    RealTimeChartItem *chart = engine->chartItems().at(0);
    QTRY_VERIFY_WITH_TIMEOUT(chart->historyLoaded(), testsupport::HangMs);
    QVERIFY(!chart->plotter()->plot()->isAnimationVisible());
    QCOMPARE(chart->plottedTags(), QList<int>({StationFixture::SecretTag}));
    QCPGraph *graph = chart->graphs().at(0);
    const QList<QPointF> history = pointsOf(graph);
    // History keys are whole seconds, from integer division of the inserted milliseconds.
    QVERIFY(history.contains(QPointF(double(thirtyMin / 1000), 43)));
    QVERIFY(history.contains(QPointF(double(tenMin / 1000), 21)));
    for (const QPointF &p : history)
        QVERIFY2(p.x() > double(twoHours / 1000), "a row older than the chart's span");
    // live values of the counter follow, once a second
    QCOMPARE(chart->sampleTimer()->interval(), 1000);
    QVERIFY(chart->sampleTimer()->isActive());
    const int loaded = graph->dataCount();
    QTRY_VERIFY_WITH_TIMEOUT(graph->dataCount() >= loaded + 2, testsupport::HangMs);
    // The data is kept in key order, so the point before constEnd() is the newest, and it must be
    // later than the newest seeded row.
    QVERIFY((graph->data()->constEnd() - 1)->key > double(tenMin / 1000));

    // A picture is saved only on the xcb platform, after a replot and processed events so the
    // grabbed window shows the drawn chart.
    if (QGuiApplication::platformName() == QLatin1String("xcb")) {
        chart->plotter()->plot()->replot();
        QCoreApplication::processEvents();
        const QString dir = QStringLiteral(SCREENSHOT_DIR);
        QVERIFY(QDir().mkpath(dir));
        QVERIFY(m_window->grab().toImage().save(dir + QStringLiteral("/trendchart_page.png")));
    }
}

QTEST_MAIN(TstTrendCharts)
#include "tst_trendcharts.moc"
