/*
 * Exercises the report server against a small plant. The Plant helper fills a log database and a
 * tag, channel and alarm model, starts a CoreApp and a ReportManager, and passes request frames to
 * the reporter the way a dispatcher would, while a QSignalSpy on sendMessage records every reply.
 * Row thinning is checked as a static function over made-up rows and needs no database. The other
 * tests decode the replies and check read rights, the queueing and byte layout of trend streams,
 * content types, and the clamps on row count and report size.
 */
#include <QSignalSpy>
#include <QtEndian>
#include <QtTest>

#include <cmath>
#include <cstring>

#include "alarmhandler.h"
#include "coreapp.h"
#include "projectdatabase.h"
#include "projectdbfixture.h"
#include "recordmetatypes.h"
#include "reportcomm.h"
#include "reportmanager.h"
#include "tagchannelitemmodel.h"
#include "testsupport.h"
#include "user/dbqtextrequestmessage.h"
#include "user/dbqtextresponsemessage.h"
#include "user/filetransfermessage.h"
#include "user/msgid.h"
#include "user/reportrequestmessage.h"
#include "user/reportresponsemessage.h"
#include "user/tagtrendrequestmessage.h"

using namespace plantserver;
namespace user = kavo::mRti::user;
using kavo::mRti::msg::Message;

namespace {

// Hand-written big-endian pieces of a trend stream.
QByteArray be32(qint32 v)
{
    // A zero-filled buffer of the exact width gives qToBigEndian its own storage to write into;
    // be32(3) yields the bytes 00 00 00 03.
    QByteArray b(4, '\0');
    qToBigEndian(v, b.data());
    return b;
}

QByteArray be64(qint64 v)
{
    QByteArray b(8, '\0');
    qToBigEndian(v, b.data());
    return b;
}

QByteArray beDouble(double v)
{
    // The double's bit pattern is copied through memcpy, not converted, so its eight bytes are
    // swapped as one 64-bit integer, the same way the expected stream's double fields are built.
    qint64 bits;
    std::memcpy(&bits, &v, sizeof bits);
    return be64(bits);
}

QList<TagLog> rowsOf(const QList<double> &values)
{
    // Each row's taglog_id is its index, so after thinning idsOf tells which positions survived.
    QList<TagLog> rows;
    for (int i = 0; i < values.size(); ++i) {
        TagLog t;
        t.taglog_id = i;
        t.data_value = values.at(i);
        rows.append(t);
    }
    return rows;
}

QList<int> idsOf(const QList<TagLog> &rows)
{
    QList<int> ids;
    for (const TagLog &t : rows)
        ids.append(t.taglog_id);
    return ids;
}

UserData_t userWith(qint64 rights)
{
    // Only username and rights are set; rights 1 is the value the tests use to reach tag 5 and
    // alarm 8.
    UserData_t u;
    u.username = QStringLiteral("ada");
    u.rights = rights;
    return u;
}

// Tag 4 "flow" is open, tag 5 "secret" needs right 1; both on channel "plc".
// Alarm 3 on tag 4 is open, alarm 8 needs right 1. The log database holds
// rows of both tags, both alarms and one event.
struct Plant
{
    testsupport::LogDb db;
    ProjectDatabase project{DB_SQLITE, QStringLiteral("reporter")};
    std::unique_ptr<CoreApp> core;
    std::unique_ptr<ReportManager> reporter;
    // Rows are stamped at t0, t0+1000 and t0+2000, which lie inside the query window and inside
    // the last hour that valueReply asks about.
    qint64 t0 = QDateTime::currentMSecsSinceEpoch() - 600000; // ten minutes ago

    bool open(QString *why)
    {
        if (!db.open(why))
            return false;
        // The three arg() calls fill %1, %2 and %3 in order, so flow logs 7, 8 and 9 a second
        // apart and secret logs 70 and 80 at the first two stamps.
        const bool filled = db.run(
            QStringLiteral("INSERT INTO channels (kanal_id, kanal_name, station) VALUES (1, 'plc', 'North'); "
                           "INSERT INTO tags (tag_id, tagname, kanal_id) VALUES (4, 'flow', 1), (5, 'secret', 1); "
                           "INSERT INTO alarms (alarm_id, alarm_name, alarm_class, tag_id) VALUES "
                           "(3, 'Flow low', 'General', 4), (8, 'Secret high', 'General', 5); "
                           "INSERT INTO logs.tag_log (tag_id, data_value, logtime) VALUES "
                           "(4, 7, %1), (4, 8, %2), (4, 9, %3), (5, 70, %1), (5, 80, %2); "
                           "INSERT INTO logs.alarm_log (alarm_id, dataval, trigertime, acktime, recovtime, logtime) "
                           "VALUES (3, 1.5, %1, -1, -1, %1), (8, 2.5, %1, -1, -1, %1); "
                           "INSERT INTO logs.event_log (tag_id, user_name, ip_addr, logtime, event_desc, state_desc) "
                           "VALUES (4, 'bo', '10.0.0.9', %1, 'write', 'ON')")
                .arg(t0)
                .arg(t0 + 1000)
                .arg(t0 + 2000));
        if (!filled) {
            *why = QStringLiteral("fixture rows not written");
            return false;
        }
        // The model gets the channel, tags and alarms as well, because read rights and logging
        // frequencies are set only here; tag 6 exists only in the model and has no log rows.
        TagChannelItemModel *m = project.tagChannelItemModel();
        pKanalDef_t ch;
        ch.Id = 1;
        ch.Name = QStringLiteral("plc");
        m->addChannel(ch);
        for (int id : {4, 5, 6}) {
            pEtiketDef_t t;
            t.Id = id;
            t.Kanal_Id = 1;
            t.Name = QStringLiteral("T%1").arg(id);
            // Gives tags 4, 5 and 6 the frequencies 4000, 5000 and 6000; the trend header is
            // expected to carry 6000.
            t.LoggingFreq = id * 1000;
            t.ReadRight1 = id == 5 ? 1 : 0;
            m->addTag(t);
        }
        for (int id : {3, 8}) {
            pAlarmItem_t a;
            a.Id = id;
            a.enabled = 1;
            a.alarm_name = QStringLiteral("A%1").arg(id);
            a.tagID = id == 3 ? 4 : 5;
            a.readRight1 = id == 8 ? 1 : 0;
            m->addAlarm(a, false);
        }
        // The core receives the project database before it loads its tag list, and the alarm
        // handler is set up from the filled model.
        core = std::make_unique<CoreApp>(nullptr);
        core->setProDbInstance(&project);
        core->load_tag_list();
        AlarmHandler::instance()->init(nullptr, m, {});

        reporter = std::make_unique<ReportManager>();
        reporter->setDbParameters(db.login());
        reporter->init();
        reporter->lagInitModel();
        // If the reporter misses STATE_CONNECT_SERVER_OK, why stays empty and OPEN_PLANT fails
        // without a reason text.
        return reporter->state() == STATE_CONNECT_SERVER_OK;
    }

    // The window runs from just before the first row to a minute after t0, so every fixture row is
    // inside it; both alarms are always named, and 100 rows is more than the fixture holds.
    ReportQueryData query(ReportContent content, QList<int> tags) const
    {
        ReportQueryData q;
        q.contentType = content;
        q.reptypedef.repTip = REPORT_ALLDATA;
        q.timeinterval.intervaltip = TINTERVAL_BETWEEN;
        q.timeinterval.startTime = t0 - 1;
        q.timeinterval.endTime = t0 + 60000;
        q.tagfilter.itemIdList = tags;
        q.alarmfilter.itemIdList = {3, 8};
        q.limitRowCount = 100;
        return q;
    }

    // As the dispatcher hands it over: a plain copy of the built frame.
    void ask(Message &request, qint64 rights = 0)
    {
        // writeMessage serialises the fields into the frame first, so the copy passed on carries
        // what a received frame would.
        request.writeMessage();
        reporter->onProcessMessage(Message(request), userWith(rights));
    }
};

// A macro, not a function, so that REQUIRE_PG and QVERIFY2 return from the calling test itself.
#define OPEN_PLANT(p)                                                                                                  \
    REQUIRE_PG();                                                                                                      \
    Plant p;                                                                                                           \
    {                                                                                                                  \
        QString why;                                                                                                   \
        QVERIFY2(p.open(&why), qPrintable(why));                                                                       \
    }

// Decompresses the payload of the signal's first argument, accepting at most 1 << 20 bytes.
QByteArray reportOf(const QList<QVariant> &signal)
{
    const user::ReportResponseMessage answer(signal.at(0).value<Message>());
    return user::FileTransferMessage::uncompressChecked(answer.getReportData(), 1 << 20);
}

} // namespace

class tst_Reporter : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { registerRecordMetaTypes(); }

    void thinning_data();
    void thinning();
    void trendStream();
    void reportReply();
    void valueReply();
};

void tst_Reporter::thinning_data()
{
    QTest::addColumn<QList<double>>("values");
    QTest::addColumn<QList<int>>("kept");

    QList<double> constant, rising, falling, short399;
    QList<int> stepRows, all;
    // A constant or falling series keeps every fifth row plus the last row; a rise of 20 per row
    // keeps all rows. stepRows therefore holds 0, 5, …, 995, 999.
    for (int i = 0; i < 1000; ++i) {
        constant << 5.0;
        rising << 20.0 * i;
        falling << -20.0 * i;
        all << i;
        if (i % 5 == 0)
            stepRows << i;
    }
    stepRows << 999;
    // A constant run of 399 rows must come back whole, unlike the 1000-row constant series.
    for (int i = 0; i < 399; ++i)
        short399 << 1.0;
    QList<int> all399;
    for (int i = 0; i < 399; ++i)
        all399 << i;
    QTest::newRow("constant: every 5th and the ends") << constant << stepRows;
    QTest::newRow("rises of 20 keep all") << rising << all;
    QTest::newRow("falls of 20 keep step rows and ends") << falling << stepRows;
    QTest::newRow("399 rows unthinned") << short399 << all399;

    // a rise of exactly 10 keeps its row, 9.99 does not; NaN keeps its row and
    // the row after it (compared with the NaN)
    QList<double> marks = constant;
    // Row 401 rises from 5 to 15, exactly 10, and is kept. Row 601 rises only 9.99 and is dropped.
    // The drops back at rows 402 and 602 are falls and keep nothing. The NaN keeps row 801 and
    // also row 802.
    marks[401] = 15.0;
    marks[601] = 14.99;
    marks[801] = qQNaN();
    QList<int> withMarks = stepRows;
    withMarks << 401 << 801 << 802;
    // The marked rows are appended after all the step rows, so the list must be sorted to match
    // the order of the surviving rows.
    std::sort(withMarks.begin(), withMarks.end());
    QTest::newRow("rise of 10, NaN") << marks << withMarks;
}

void tst_Reporter::thinning()
{
    QFETCH(QList<double>, values);
    QFETCH(QList<int>, kept);
    QList<TagLog> rows = rowsOf(values);
    // Thins in place, removing dropped rows from the list.
    ReportManager::thinTrendRows(rows);
    QCOMPARE(idsOf(rows), kept);
}

void tst_Reporter::trendStream()
{
    OPEN_PLANT(p);
    ReportComm *comm = p.reporter->reportComm();
    QSignalSpy sent(p.reporter.get(), &ReportManager::sendMessage);

    // tags 4, 5 (not readable by this user) and 6 (no rows); type 0 is served
    // sampled, which for so few rows is every row in time order
    user::TagTrendRequestMessage trend;
    trend.setTransNumber(41);
    trend.setQueryData(p.query(CONTENT_TAGLOGS, {4, 5, 6}));
    p.ask(trend);
    user::TagTrendRequestMessage empty;
    empty.setTransNumber(42);
    empty.setQueryData(p.query(CONTENT_TAGLOGS, {}));
    p.ask(empty);
    // Both trend requests are queued; no reply goes out until the queue is eaten.
    QCOMPARE(sent.count(), 0); // trends wait for the eater
    QCOMPARE(comm->pendingTrends(), 2);

    // one request a tick, oldest first
    comm->eatTrendRequestBuffer();
    QCOMPARE(comm->pendingTrends(), 1);
    QCOMPARE(sent.count(), 1);
    user::FileTransferMessage part(sent.at(0).at(0).value<Message>());
    QCOMPARE(part.getReceiverId(), 0);
    QCOMPARE(part.transNumber(), quint64(41));
    QCOMPARE(part.getResponseType(), TagTrendResponse);
    QCOMPARE(part.getTotalPartCount(), 1);
    // Layout: the header frequency, then per tag its id and row count, and for each row -1, the
    // tag id, the value and the time in ms. Tag 5 reports 0 rows for this user, and so does tag 6.
    // Total: 8 + 8 + 3·24 + 8 + 8 = 104 bytes in a single part.
    QByteArray expected = beDouble(6000); // the largest logging frequency of the list
    expected += be32(4) + be32(3);
    for (int i = 0; i < 3; ++i)
        expected += be32(-1) + be32(4) + beDouble(7 + i) + be64(p.t0 + 1000 * i);
    expected += be32(5) + be32(0) + be32(6) + be32(0);
    QCOMPARE(testsupport::toHex(part.getFileData()), testsupport::toHex(expected));
    // The checksum is compared against one computed over the expected bytes, so the stream and its
    // checksum must match.
    QCOMPARE(part.getChecksum(), user::FileTransferMessage::checksum(expected));

    // a user holding right 1 sees tag 5's rows
    QCOMPARE(comm->trendStream({trend.getQueryData(), 41, 6000, userWith(1)}).count(beDouble(80)), 1);

    // the empty list: the header alone, 8 bytes in one part
    comm->eatTrendRequestBuffer();
    // The request with no tags yields only the 8-byte header holding 0.0.
    QCOMPARE(comm->pendingTrends(), 0);
    QCOMPARE(sent.count(), 2);
    user::FileTransferMessage header(sent.at(1).at(0).value<Message>());
    QCOMPARE(header.transNumber(), quint64(42));
    QCOMPARE(header.getTotalPartCount(), 1);
    QCOMPARE(header.getFileData(), beDouble(0));
    // With the queue empty, a further tick sends nothing.
    comm->eatTrendRequestBuffer();
    QCOMPARE(sent.count(), 2);
}

void tst_Reporter::reportReply()
{
    OPEN_PLANT(p);
    QSignalSpy sent(p.reporter.get(), &ReportManager::sendMessage);
    // Every report uses transaction number 900 and is read back from the latest reply.
    auto report = [&](const ReportQueryData &q, qint64 rights = 0) {
        user::ReportRequestMessage r;
        r.setTransNumber(900);
        r.setQueryData(q);
        p.ask(r, rights);
        const user::ReportResponseMessage answer(sent.last().at(0).value<Message>());
        // QCOMPARE returns from the function it sits in, and the outer lambda returns a
        // QByteArray, so the check runs inside its own void lambda.
        [&] { QCOMPARE(answer.transNumber(), quint64(900)); }();
        return reportOf(sent.last());
    };

    // tag logs: only the readable tag's rows, also when a channel filter names both
    QByteArray xml = report(p.query(CONTENT_TAGLOGS, {4, 5}));
    // Three rows, all of tag 4; tag 5's rows are left out for rights 0.
    QCOMPARE(xml.count("<Row "), 3);
    QVERIFY2(xml.contains("c0.Time = \"") && xml.contains("c1.Tag = \"flow\" c2.Value = \"9\""), xml.constData());
    QVERIFY(!xml.contains("secret"));
    ReportQueryData byChannel = p.query(CONTENT_TAGLOGS, {});
    byChannel.tagfilter.ftip = TAGS_UNDER_CHANNEL;
    byChannel.tagfilter.parentChannel = QStringLiteral("plc");
    // Naming the channel instead of the tags gives the same bytes for rights 0, while rights 1
    // adds secret's two rows.
    QCOMPARE(report(byChannel), xml);
    QCOMPARE(report(byChannel, 1).count("c1.Tag = \"secret\""), 2);
    // nothing readable reads nothing (not everything)
    QCOMPARE(report(p.query(CONTENT_TAGLOGS, {5})).count("<Row "), 0);

    // alarms: the readable alarm's rows alone
    xml = report(p.query(CONTENT_ALARMLOGS, {}));
    QVERIFY2(xml.contains("c1.alarmid = \"Flow low\" c2.dataval = \"1.5\" c3.trigertime = \""), xml.constData());
    QCOMPARE(xml.count("<Row "), 1);
    QCOMPARE(report(p.query(CONTENT_ALARMLOGS, {}), 1).count("<Row "), 2);

    xml = report(p.query(CONTENT_EVENTLOGS, {}));
    QVERIFY2(xml.contains("c1.username = \"bo\" c2.ipaddr = \"10.0.0.9\" c3.eventdesc = \"write\" "
                          "c4.statedesc = \"ON\" c5.tagid = \"flow\""),
             xml.constData());

    // Content type 7 has no report, so the reply carries only the failure text.
    QCOMPARE(report(p.query(ReportContent(7), {4})), QByteArray("Report Generation Failure"));

    // the row limit a station asks for is clamped to the server's, first or last rows alike
    p.reporter->setMaxReportRows(2);
    ReportQueryData many = p.query(CONTENT_TAGLOGS, {4});
    // With the server maximum at 2, a positive limit takes the first rows (7 and 8) and a negative
    // limit takes the last rows (8 and 9). A limit of 2 matches the maximum.
    for (int limit : {1000000, -1000000, 2}) {
        many.limitRowCount = limit;
        xml = report(many);
        QCOMPARE(xml.count("<Row "), 2);
        QCOMPARE(xml.contains("c2.Value = \"7\""), limit > 0);
    }
    // The default is restored so the next check reports the full rows.
    p.reporter->setMaxReportRows(DefaultMaxReportRows);

    // above the limit: the short reply in place of the report
    p.reporter->setMaxReportLength(60);
    // At 60 bytes the three-row report is too long, so the fixed short reply is sent instead.
    QCOMPARE(report(p.query(CONTENT_TAGLOGS, {4})),
             QByteArray("<CyclicTagLogs>  <Row Result= \"QueryData too big ! Sorgu verisi cok buyuk\"   />  "
                        "</CyclicTagLogs> "));
    // Twelve replies: one for each of the eight single reports, three for the limit loop and one
    // for the size check.
    QCOMPARE(sent.count(), 12);
}

void tst_Reporter::valueReply()
{
    OPEN_PLANT(p);
    QSignalSpy sent(p.reporter.get(), &ReportManager::sendMessage);
    // reportUnit 0 with timeFactor 60 asks about the last 60 minutes of the tag, and the
    // transaction number must come back unchanged.
    auto value = [&](int type, int tag, qint64 transNo) {
        pQueryValueRequest_t r;
        r.reportType = quint8(type);
        r.reportUnit = 0; // minutes
        r.timeFactor = 60;
        r.reportTag = tag;
        user::DbqTextRequestMessage request;
        request.setTransNumber(transNo);
        request.setRequest(r);
        p.ask(request);
        const user::DbqTextResponseMessage answer(sent.last().at(0).value<Message>());
        [&] { QCOMPARE(answer.getTransNumber(), transNo); }();
        return answer.getResponseData();
    };
    // (7 + 8 + 9) / 3 = 8; the rows are ten minutes old, so all three count.
    QCOMPARE(value(0, 4, 61), 8.0); // the average of the last hour
    // Type 9 gives no value, and the reply carries NaN.
    QVERIFY(std::isnan(value(9, 4, 62)));
    QVERIFY(std::isnan(value(0, 5, 63))); // not readable by this user
    // Each request gets exactly one reply, including the two that carry NaN.
    QCOMPARE(sent.count(), 3);
}

int main(int argc, char *argv[])
{
    // The environment is created before the application and lives for the whole run; it is given
    // the time-zone name "Europe/Berlin".
    testsupport::ReportTestEnvironment environment("Europe/Berlin");
    QCoreApplication app(argc, argv);
    tst_Reporter tc;
    // Sets the source directory that QFINDTESTDATA resolves paths against.
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&tc, argc, argv);
}

#include "tst_reporter.moc"
