/*
 * Checks that the user-level protocol messages serialise to fixed byte layouts, survive an encode
 * and decode, print the expected text, and reject malformed or oversized input. The testsupport
 * helpers link the message objects to raw bytes: bodyOf gives a message's body, frameWithBody
 * wraps hand-made bytes in a frame, and received gives the message as the receiving side decodes
 * it. The file-transfer tests then split content with FileTransferMessage::makeParts and join it
 * again through FileTransferAssembler, including parts that arrive out of order, twice, from
 * another transfer or with a bad checksum. The last test decompresses the parts with system
 * Python's zlib.
 */
#include "messagetestsupport.h"
#include "testsupport.h"

#include "user/acknowledgealarmmessage.h"
#include "user/activealarmsmessage.h"
#include "user/activealarmsrequestmessage.h"
#include "user/dbqtextrequestmessage.h"
#include "user/dbqtextresponsemessage.h"
#include "user/filerequestmessage.h"
#include "user/filetransferassembler.h"
#include "user/filetransfermessage.h"
#include "user/msgid.h"
#include "user/pageresponsemessage.h"
#include "user/prodatrequestmessage.h"
#include "user/prodatresponsemessage.h"
#include "user/registeredalarmsmessage.h"
#include "user/reportrequestmessage.h"
#include "user/reportresponsemessage.h"
#include "user/tagtrendrequestmessage.h"
#include "user/tagtrendresponsemessage.h"
#include "user/userauthacceptmessage.h"
#include "user/userauthrequestmessage.h"

#include <QCryptographicHash>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QtEndian>
#include <QRandomGenerator>
#include <QtTest>

using namespace kavo::mRti;
using namespace kavo::mRti::user;

namespace {

using testsupport::bodyOf;
using testsupport::frameWithBody;
using testsupport::received;

// Builds n reproducible pseudo-random bytes, so expected part contents can be rebuilt on every run
// without stored fixtures.
QByteArray patternBytes(int n)
{
    QByteArray b(n, Qt::Uninitialized);
    // A fixed seed makes the same bytes on every run; Qt::Uninitialized is harmless because the
    // loop writes every byte.
    quint32 x = 12345;
    for (int i = 0; i < n; ++i) {
        // The quint32 arithmetic wraps modulo 2^32, and the byte is bits 16 to 23 of each new
        // state.
        x = x * 1103515245u + 12345u;
        b[i] = char(x >> 16);
    }
    return b;
}

} // namespace

class TestAppMessages : public QObject
{
    Q_OBJECT

private slots:
    // Each row pairs a message body with its exact expected bytes, so any change to field order,
    // widths or length prefixes fails here first.
    void goldenBodies_data()
    {
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<QByteArray>("expected");

        UserAuthAcceptMessage accept;
        accept.setAuthState(true);
        // Even with every string empty the body keeps a fixed length, because each empty string
        // still costs a two-byte zero count.
        QTest::newRow("accept, empty strings: 55 bytes")
            << bodyOf(accept) << testsupport::fromHex("01 0000 0000000000000000 0000000000000000 0000000000000000 "
                                                      "00000000 00000000 0000 0000 0000 0000 0000 0000 0000 0000 0000 0000");

        UserAuthRequestMessage req;
        req.setUserName("operator");
        // The password is the SHA-1 hex digest of empty input, 40 characters long, which is why
        // 0x0028 precedes it in the expected bytes, just as 0x0008 precedes the 8-byte "operator".
        req.setPassWord(QCryptographicHash::hash(QByteArray(), QCryptographicHash::Sha1).toHex().toStdString());
        QTest::newRow("auth request")
            << bodyOf(req)
            << (testsupport::fromHex("0000 0800") + "operator" + testsupport::fromHex("2800")
                + "da65b2d789c8e4755ffccaefdd482ef14ac16e40");

        AcknowledgeAlarmMessage ack;
        ack.setAlarmID(12);
        QTest::newRow("ack alarm 12") << bodyOf(ack) << testsupport::fromHex("0C 00 00 00 00 00");

        ActiveAlarmsMessage noAlarms;
        QTest::newRow("no active alarms") << bodyOf(noAlarms) << testsupport::fromHex("00000000 0000");

        AlarmLog log;
        log.alarmlog_id = 1;
        log.alarm_id = 2;
        log.dataVal = 1.0;
        log.currentState = ALRM_STATE_ACKNOWLEDGED;
        log.trigertime = 3;
        log.acktime = 4;
        log.recovtime = -1;
        ActiveAlarmsMessage oneAlarm;
        oneAlarm.setAlarmData({&log});
        QTest::newRow("one active alarm: 52 bytes")
            << bodyOf(oneAlarm)
            << testsupport::fromHex("01000000 01000000 02000000 000000000000F03F 0200 0300000000000000 "
                                    "0400000000000000 FFFFFFFFFFFFFFFF 0000 0000 0000");

        // ackrequired of -1 is expected back as FFFF in the body, so that flag travels as a signed
        // 16-bit value.
        pAlarmItem_t def;
        def.Id = 7;
        def.alarm_name = QStringLiteral("A");
        def.alarm_desc.clear();
        def.alarm_class = QStringLiteral("B");
        def.enabled = 1;
        def.ackrequired = -1;
        def.islogging = 0;
        def.tagID = 9;
        def.alarm_type = 1;
        def.alarm_level = 2;
        def.comp_type = 3;
        def.limitVal = 0;
        def.checkVal1 = 0;
        def.checkVal2 = 0;
        RegisteredAlarmsMessage defs;
        defs.setAlarmData({&def});
        QTest::newRow("definition flags")
            << bodyOf(defs)
            << testsupport::fromHex("01000000 07000000 0100 41 0000 0100 42 0100 FFFF 0000 09000000 01 02 03 "
                                    "0000000000000000 0000000000000000 0000000000000000 0000");

        DbqTextRequestMessage dbq;
        // Value-initialised so fields not set below are zero and the expected bytes stay stable.
        pQueryValueRequest_t q{};
        q.reportType = 2;
        q.reportUnit = 3;
        q.reportTag = 15;
        q.timeFactor = 1;
        dbq.setRequest(q);
        dbq.setTransNumber(7);
        QTest::newRow("db-value request")
            << bodyOf(dbq) << testsupport::fromHex("02 03 0F 00 00 00 01 00 00 00 07 00 00 00 00 00 00 00");

        TagTrendResponseMessage trend;
        TagLog a, b;
        a.tag_id = 5;
        a.logtime = 1000;
        a.data_value = 2.0;
        b.tag_id = 6;
        b.logtime = 2000;
        b.data_value = -2.0;
        trend.setTrendData({a, b});
        trend.setTransNumber(42);
        QTest::newRow("trend response, 2 records: 52 bytes")
            << bodyOf(trend)
            << testsupport::fromHex("02000000 05000000 E803000000000000 0000000000000040 06000000 D007000000000000 "
                                    "00000000000000C0 2A00000000000000");

        ReportResponseMessage report;
        report.setTransNumber(3);
        QTest::newRow("empty report response: 12 bytes")
            << bodyOf(report) << testsupport::fromHex("0300000000000000 00000000");

        ProdatRequestMessage prodat;
        // This message carries no body at all, so the expected value is an empty array.
        QTest::newRow("project data request: header only") << bodyOf(prodat) << QByteArray();

        FileRequestMessage fileReq;
        fileReq.setResponseType(ComxResponse);
        fileReq.setTransNumber(1);
        // "ü" is one character but two UTF-8 bytes, so the 15-character name has a length prefix
        // of 0x0010 (16): the prefix counts encoded bytes, not characters.
        fileReq.setFileName(QStringLiteral("req_comx_file_ü"));
        QTest::newRow("file request")
            << bodyOf(fileReq)
            << (testsupport::fromHex("04000000 0100000000000000 1000") + QByteArray("req_comx_file_\xC3\xBC"));
    }
    // QCOMPARE_HEX is the comparison used for byte arrays throughout these tests.
    void goldenBodies()
    {
        QFETCH(QByteArray, body);
        QFETCH(QByteArray, expected);
        QCOMPARE_HEX(body, expected);
    }

    // Each block sets fields on a message, passes it through received and compares the decoded
    // values, using extreme values where a width or sign could be lost.
    void roundTrips()
    {
        UserAuthAcceptMessage accept;
        accept.setAuthState(true);
        // Values near the top of the 64-bit range, together with -1 and a lone sign bit below,
        // catch any field that travels narrower than 64 bits or unsigned.
        accept.setProjectVersion(Q_UINT64_C(0xFFFFFFFFFFFFFFF0));
        accept.setRights(qint64(-1));
        accept.setRights2(qint64(1) << 63);
        accept.setRoles(4);
        accept.setClientCfaultTimeout(30);
        accept.setClientCfaultBgColor(QStringLiteral("#ff0000"));
        accept.setClientAlarmsText(QStringLiteral("Alarmlar ğüşiöç"));
        accept.setClientWebviewText(QStringLiteral("Web"));
        auto gotAccept = received<UserAuthAcceptMessage>(accept);
        QCOMPARE(gotAccept.getMsgId(), int(USER_AUTHACCEPT_MESSAGE));
        QCOMPARE(gotAccept.getName(), std::string("UserAuthAcceptMessage"));
        QVERIFY(gotAccept.getAuthState());
        QCOMPARE(gotAccept.getProjectVersion(), Q_UINT64_C(0xFFFFFFFFFFFFFFF0));
        QCOMPARE(gotAccept.getRights(), qint64(-1));
        QCOMPARE(gotAccept.getRights2(), qint64(1) << 63);
        QCOMPARE(gotAccept.getRoles(), 4);
        QCOMPARE(gotAccept.getClientCfaultTimeout(), 30);
        QCOMPARE(gotAccept.getClientCfaultBgColor(), QStringLiteral("#ff0000"));
        QCOMPARE(gotAccept.getClientAlarmsText(), QStringLiteral("Alarmlar ğüşiöç"));
        QCOMPARE(gotAccept.getClientReportsText(), QString());
        QCOMPARE(gotAccept.getClientWebviewText(), QStringLiteral("Web"));

        // flags and bytes come back narrowed; fields that do not travel keep the defaults
        pAlarmItem_t def;
        def.Id = 3;
        def.alarm_name = QStringLiteral("Basınç yüksek");
        def.enabled = -1;
        def.tagID = 63999;
        def.comp_type = 4;
        def.checkVal2 = 1.5;
        def.limit_tag_id = 11;
        def.subscribers = {1, 2};
        RegisteredAlarmsMessage defs;
        defs.setAlarmData({&def});
        defs.setAlarmData({&def}); // appends
        const auto gotDefs = received<RegisteredAlarmsMessage>(defs).getAlarmData();
        QCOMPARE(gotDefs.size(), 2);
        QCOMPARE(gotDefs[1].alarm_name, def.alarm_name);
        QCOMPARE(gotDefs[1].enabled, qint8(-1));
        QCOMPARE(gotDefs[1].tagID, 63999);
        QCOMPARE(gotDefs[1].comp_type, qint8(4));
        QCOMPARE(gotDefs[1].checkVal2, 1.5);
        // limit_tag_id and subscribers are set above but are not part of the body, so the decoded
        // item keeps the default-constructed value.
        QCOMPARE(gotDefs[1].limit_tag_id, pAlarmItem_t().limit_tag_id);
        QVERIFY(gotDefs[1].subscribers.isEmpty());

        AlarmLog log;
        log.alarm_id = 12;
        log.currentState = ALRM_STATE_ACTIVE;
        log.trigertime = Q_INT64_C(1700000000000);
        log.acknowledger = QStringLiteral("ayşe");
        log.mailSent = true;
        ActiveAlarmsMessage alarms;
        alarms.setAlarmData({&log});
        const auto gotLogs = received<ActiveAlarmsMessage>(alarms).getAlarmData();
        QCOMPARE(gotLogs.size(), 1);
        QCOMPARE(gotLogs[0].alarm_id, 12);
        QCOMPARE(gotLogs[0].currentState, ALRM_STATE_ACTIVE);
        QCOMPARE(gotLogs[0].trigertime, Q_INT64_C(1700000000000));
        QCOMPARE(gotLogs[0].acknowledger, QStringLiteral("ayşe"));
        // mailSent was set to true but does not travel, so the decoded log has it false.
        QVERIFY(!gotLogs[0].mailSent);

        ReportQueryData query;
        query.queryName = QStringLiteral("trend");
        query.tagfilter.itemIdList = {1, 2, 3};
        query.timeinterval.startTime = -1;
        TagTrendRequestMessage trendReq;
        trendReq.setTransNumber(42);
        trendReq.setQueryData(query);
        const auto gotTrendReq = received<TagTrendRequestMessage>(trendReq);
        QCOMPARE(gotTrendReq.getTransNumber(), 42LL);
        // The query is compared through its JSON text, so every field that goes into the JSON must
        // survive the trip.
        QVERIFY(gotTrendReq.getQueryData().isValid);
        QCOMPARE(gotTrendReq.getQueryData().toJsonString(), query.toJsonString());

        ReportRequestMessage reportReq;
        query.contentType = CONTENT_EVENTLOGS;
        // The largest 64-bit unsigned value, to show the report request's transaction number is
        // unsigned, unlike the signed one checked with -9 below.
        reportReq.setTransNumber(Q_UINT64_C(18446744073709551615));
        reportReq.setQueryData(query);
        const auto gotReportReq = received<ReportRequestMessage>(reportReq);
        QCOMPARE(gotReportReq.transNumber(), Q_UINT64_C(18446744073709551615));
        QCOMPARE(gotReportReq.getQueryData().contentType, CONTENT_EVENTLOGS);

        // Report data is passed through as opaque bytes, so already-compressed data must come back
        // byte for byte.
        const QByteArray reply = qCompress(QByteArray("<CyclicTagLogs/>"), 9);
        ReportResponseMessage report;
        report.setReportData(reply);
        QCOMPARE(received<ReportResponseMessage>(report).getReportData(), reply);

        DbqTextResponseMessage value;
        value.setResponseData(-0.125);
        value.setTransNumber(-9);
        const auto gotValue = received<DbqTextResponseMessage>(value);
        QCOMPARE(gotValue.getResponseData(), -0.125);
        QCOMPARE(gotValue.getTransNumber(), -9LL);

        PageResponseMessage page;
        page.setTransNumber(5);
        page.setPageData(QByteArray("<ScadaFile/>"));
        auto gotPage = received<PageResponseMessage>(page);
        QCOMPARE(gotPage.pageData(), QByteArray("<ScadaFile/>"));

        // copies answer as their source does
        UserAuthAcceptMessage copy(accept);
        QCOMPARE(copy.getClientAlarmsText(), accept.getClientAlarmsText());
        // Comparing the bodies as well as one getter shows the copy holds every serialised field,
        // not only that one.
        QCOMPARE_HEX(bodyOf(copy), bodyOf(accept));
    }

    // Each row renders a message with toString and compares the whole string, so separators and
    // field labels count.
    void textForms_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("expected");

        UserAuthAcceptMessage accept;
        accept.setAuthState(true);
        QTest::newRow("accept") << QString::fromStdString(accept.toString()) << "AuthState: 1, SessionID: ";
        AcknowledgeAlarmMessage ack;
        ack.setAlarmID(12);
        QTest::newRow("ack") << QString::fromStdString(ack.toString()) << "Alarms ID: 12";
        FileTransferMessage part;
        part.setTransNumber(5);
        part.setTotalPartCount(3);
        part.setCurrentPartNo(1);
        // The expected text runs the fields together with no separator, so any change to that
        // format breaks this row.
        QTest::newRow("file transfer") << QString::fromStdString(part.toString())
                                       << "FileTransferMessage: mTransNumber: 5mTotalPartCount: 3mCurrentPartNo: 1";
        DbqTextRequestMessage dbq;
        pQueryValueRequest_t q{};
        q.reportTag = 9;
        dbq.setRequest(q);
        QTest::newRow("db-value request") << QString::fromStdString(dbq.toString()) << "reportTag9";
        DbqTextResponseMessage value;
        value.setResponseData(12.5);
        QTest::newRow("db-value response") << QString::fromStdString(value.toString()) << "DataValue 12.5";
        value.setResponseData(1.0 / 3.0);
        // One third prints with six significant digits, which pins the precision of the value in
        // the text.
        QTest::newRow("six digits") << QString::fromStdString(value.toString()) << "DataValue 0.333333";
        UserAuthRequestMessage req;
        req.setUserName("ali");
        req.setPassWord("da65b2d789c8e4755ffccaefdd482ef14ac16e40");
        // The password is shown as *** in the text, whatever its value.
        QTest::newRow("password masked") << QString::fromStdString(req.toString())
                                         << "ProjectID: , UserName: ali, PassWord: ***";
        ActiveAlarmsMessage alarms;
        AlarmLog log;
        alarms.setAlarmData({&log, &log});
        QTest::newRow("alarm count") << QString::fromStdString(alarms.toString()) << "Alarms Count: 2";
        TagTrendResponseMessage trend;
        trend.setTrendData({TagLog(), TagLog(), TagLog()});
        QTest::newRow("trend response") << QString::fromStdString(trend.toString()) << "mDataSize: 3";
        ReportRequestMessage reportReq;
        ReportQueryData query;
        query.contentType = CONTENT_TAGSTATS;
        reportReq.setQueryData(query);
        QTest::newRow("report request") << QString::fromStdString(reportReq.toString()) << "ContentType: 3";
        TagTrendRequestMessage trendReq;
        trendReq.setQueryData(query);
        QTest::newRow("trend request") << QString::fromStdString(trendReq.toString())
                                       << QStringLiteral("JsonData: ") + query.toJsonString();
        ReportResponseMessage report;
        report.setTransNumber(Q_UINT64_C(18446744073709551615));
        QTest::newRow("report response") << QString::fromStdString(report.toString())
                                         << "mTransNumber: 18446744073709551615";
        FileRequestMessage fileReq;
        fileReq.setTransNumber(8);
        QTest::newRow("file request") << QString::fromStdString(fileReq.toString())
                                      << "FileRequestMessage: mTransNumber: 8";
        ActiveAlarmsRequestMessage none;
        // A request with no fields renders as an empty string.
        QTest::newRow("empty") << QString::fromStdString(none.toString()) << "";
    }
    void textForms()
    {
        QFETCH(QString, text);
        QFETCH(QString, expected);
        QCOMPARE(text, expected);
    }

    // Every body decodes its count and then runs out of bytes, and the message must then flag
    // itself malformed and keep no partial list. In the trend row the count is near the signed
    // 32-bit maximum and the body holds one 20-byte record plus an 8-byte trailer, so a check that
    // multiplied the count by the record size in 32 bits would overflow.
    void malformedCountsDropTheList_data()
    {
        QTest::addColumn<int>("id");
        QTest::addColumn<QByteArray>("body");
        // each count claims one record more than the body can hold
        QTest::newRow("active alarms") << int(ACTIVEALARMS_STATE_MESSAGE)
                                       << (testsupport::fromHex("02000000") + QByteArray(46 + 2, '\0'));
        // The golden definition row above is one byte longer per record than the alarm-log row,
        // hence 47 here against 46.
        QTest::newRow("definitions") << int(REGISTEREDALARMS_STATE_MESSAGE)
                                     << (testsupport::fromHex("02000000") + QByteArray(47 + 2, '\0'));
        QTest::newRow("trend records") << int(TAGTREND_RESPONSE_MESSAGE)
                                       << (testsupport::fromHex("FFFFFF7F") + QByteArray(20 + 8, '\0'));
    }
    void malformedCountsDropTheList()
    {
        QFETCH(int, id);
        QFETCH(QByteArray, body);
        const msg::Message m = frameWithBody(id, body);
        // The id column picks the message class, since each class has its own getter for the
        // decoded list.
        if (id == ACTIVEALARMS_STATE_MESSAGE) {
            ActiveAlarmsMessage got(m);
            QVERIFY(got.isMalformed());
            QVERIFY(got.getAlarmData().isEmpty());
        } else if (id == REGISTEREDALARMS_STATE_MESSAGE) {
            RegisteredAlarmsMessage got(m);
            QVERIFY(got.isMalformed());
            QVERIFY(got.getAlarmData().isEmpty());
        } else {
            TagTrendResponseMessage got(m);
            QVERIFY(got.isMalformed());
            QVERIFY(got.getTrendData().isEmpty());
            // The reported data size is cleared as well, so it cannot disagree with the empty
            // list.
            QCOMPARE(got.getDataSize(), 0);
        }
    }

    // Parts hold at most 65535 bytes; for example 200000 = 3 × 65535 + 3395, giving four parts,
    // and empty content gives no parts at all.
    void cutIntoParts_data()
    {
        QTest::addColumn<int>("size");
        QTest::addColumn<QList<int>>("partSizes");
        QTest::newRow("empty") << 0 << QList<int>{};
        QTest::newRow("one byte") << 1 << QList<int>{1};
        QTest::newRow("65535") << 65535 << QList<int>{65535};
        QTest::newRow("65536") << 65536 << QList<int>{65535, 1};
        QTest::newRow("200000") << 200000 << QList<int>{65535, 65535, 65535, 3395};
    }
    void cutIntoParts()
    {
        QFETCH(int, size);
        QFETCH(QList<int>, partSizes);
        const QByteArray content = patternBytes(size);
        QList<FileTransferMessage> parts =
            FileTransferMessage::makeParts(content, FileDataResponse, 77, QStringLiteral("page1.sca"));
        // The number of parts must match exactly before they are checked one by one.
        QCOMPARE(parts.size(), partSizes.size());
        for (int k = 0; k < parts.size(); ++k) {
            // each part as the receiver sees it
            FileTransferMessage got = received<FileTransferMessage>(parts[k]);
            QCOMPARE(got.getCurrentPartNo(), k);
            QCOMPARE(got.getTotalPartCount(), partSizes.size());
            QCOMPARE(got.transNumber(), quint64(77));
            // Each part carries the checksum of the whole content, not of its own slice.
            QCOMPARE(got.getChecksum(), qChecksum(content.constData(), uint(content.size())));
            QCOMPARE(got.getResponseType(), FileDataResponse);
            QCOMPARE(got.getFileName(), QStringLiteral("page1.sca"));
            // Part k holds the bytes starting at k × 65535, in order, with no overlap.
            QCOMPARE(got.getFileData(), content.mid(k * 65535, partSizes[k]));
        }
    }

    // 0x906E is the standard check value of CRC-16/X.25 over "123456789".
    void checksumIsX25()
    {
        QCOMPARE(FileTransferMessage::checksum("123456789"), quint16(0x906E));
        // The same value as qChecksum, which peers compute, over every tail
        // length of the eight-byte steps and random bytes.
        QRandomGenerator gen(5);
        QByteArray bytes(70001, Qt::Uninitialized);
        for (char &b : bytes)
            b = char(gen.bounded(256));
        // The sizes fall on each side of multiples of eight and include an empty input and the
        // 65535-byte part size, so every tail path of the checksum is compared with qChecksum.
        for (int size : {0, 1, 2, 7, 8, 9, 15, 16, 17, 65535, 70001}) {
            const QByteArray content = bytes.left(size);
            QCOMPARE(FileTransferMessage::checksum(content), qChecksum(content.constData(), uint(size)));
        }
    }

    void partsAreJoinedInOrder()
    {
        // Ten bytes past two full parts gives three parts, the last only 10 bytes long.
        const QByteArray content = patternBytes(2 * 65535 + 10);
        QList<FileTransferMessage> parts = FileTransferMessage::makeParts(content, TagTrendResponse, 9);
        QCOMPARE(parts.size(), 3);
        FileTransferAssembler assembler;
        // Parts go in out of order (last, last again, first, middle), and the transfer completes
        // only when all three distinct part numbers are present.
        QCOMPARE(assembler.addPart(parts[2]), FileTransferAssembler::Pending);
        QCOMPARE(assembler.addPart(parts[2]), FileTransferAssembler::Pending); // a duplicate does not count
        QCOMPARE(assembler.addPart(parts[0]), FileTransferAssembler::Pending);
        QCOMPARE(assembler.receivedParts(), 2);
        QCOMPARE(assembler.addPart(parts[1]), FileTransferAssembler::Complete);
        QCOMPARE(assembler.content(), content);
        QCOMPARE(assembler.transNumber(), quint64(9));

        // a late duplicate changes nothing; the next transfer never passes off the old content
        QCOMPARE(assembler.addPart(parts[0]), FileTransferAssembler::Complete);
        QCOMPARE(assembler.content(), content);
        // One byte past a full part gives two parts for the new transfer number 10.
        const QByteArray next(65535 + 1, 'n');
        QList<FileTransferMessage> nextParts = FileTransferMessage::makeParts(next, TagTrendResponse, 10);
        QCOMPARE(assembler.addPart(nextParts[1]), FileTransferAssembler::Pending);
        // The first part of a new transfer clears the old content while the new one is still
        // pending, so a stale result cannot be read as the new one.
        QVERIFY(assembler.content().isEmpty());
        QCOMPARE(assembler.addPart(nextParts[0]), FileTransferAssembler::Complete);
        QCOMPARE(assembler.content(), next);
        QCOMPARE(assembler.transNumber(), quint64(10));
    }

    void hostileParts()
    {
        const QByteArray content = patternBytes(65535 + 100);
        // 65535 + 100 bytes give two parts, so the only valid part numbers are 0 and 1.
        QList<FileTransferMessage> parts = FileTransferMessage::makeParts(content, ProdatResponse, 1);

        // part numbers outside 0..P-1 and bad counts are ignored
        FileTransferAssembler assembler;
        FileTransferMessage outside = parts[1];
        outside.setCurrentPartNo(2);
        QCOMPARE(assembler.addPart(outside), FileTransferAssembler::Pending);
        outside.setCurrentPartNo(-1);
        QCOMPARE(assembler.addPart(outside), FileTransferAssembler::Pending);
        FileTransferMessage tooMany = parts[0];
        // A total part count above DefaultMaxParts is refused before anything is stored, which
        // caps how much a sender can make the assembler expect.
        tooMany.setTotalPartCount(FileTransferAssembler::DefaultMaxParts + 1);
        QCOMPARE(assembler.addPart(tooMany), FileTransferAssembler::Pending);
        QCOMPARE(assembler.receivedParts(), 0);

        // a part of another transfer does not mix in
        QCOMPARE(assembler.addPart(parts[0]), FileTransferAssembler::Pending);
        FileTransferMessage other = parts[1];
        other.setTransNumber(2);
        // The transfer-2 part neither joins nor discards transfer 1: the next part of transfer 1
        // still completes it.
        QCOMPARE(assembler.addPart(other), FileTransferAssembler::Pending);
        QCOMPARE(assembler.addPart(parts[1]), FileTransferAssembler::Complete);
        QCOMPARE(assembler.content(), content);

        // a wrong checksum discards the transfer
        FileTransferAssembler checked;
        // The references change the parts in the list itself, so every part carries the same wrong
        // checksum.
        for (FileTransferMessage &p : parts)
            p.setChecksum(quint16(p.getChecksum() ^ 1));
        // The first part is still Pending because the checksum can only be checked once the whole
        // content is joined.
        QCOMPARE(checked.addPart(parts[0]), FileTransferAssembler::Pending);
        // On completion the joined bytes fail the checksum, so the result is Rejected and every
        // stored part is dropped.
        QCOMPARE(checked.addPart(parts[1]), FileTransferAssembler::Rejected);
        QVERIFY(checked.content().isEmpty());
        QCOMPARE(checked.receivedParts(), 0);
    }

    // Each row is a compressed payload whose four-byte big-endian size header (qCompress format)
    // or zlib stream is wrong or hostile, and decoding must give empty file data in every case.
    void hostileCompressedData_data()
    {
        QTest::addColumn<QByteArray>("data");
        // 65536 bytes is one more than a part can hold, so a declared size of 65536 is already too
        // large.
        QByteArray tooLarge = qCompress(QByteArray(65536, 'a'), 1);
        QTest::newRow("declares 65536") << tooLarge;
        QTest::newRow("declares 4 GiB") << (testsupport::fromHex("FFFFFFFF") + tooLarge.mid(4));
        // a few KB that inflate to 64 MiB but claim 100 bytes
        QByteArray bomb = qCompress(QByteArray(64 * 1024 * 1024, '\0'), 9);
        // Overwrites the declared size with 100 while the stream still inflates to 64 MiB, so a
        // decoder that trusted the header or inflated without limit would fail here.
        qToBigEndian<quint32>(100, bomb.data());
        QTest::newRow("bomb") << bomb;
        // inflates to more than it declares, within the size bound
        QByteArray longer = qCompress(patternBytes(200), 1);
        // Declares 100 bytes but inflates to 200, which is still under the part size, so the check
        // must compare against the declared size, not only the size bound.
        qToBigEndian<quint32>(100, longer.data());
        QTest::newRow("longer than declared") << longer;
        // A plausible size header followed by bytes that are not a zlib stream.
        QTest::newRow("not zlib") << (testsupport::fromHex("00000010") + QByteArray(20, 'x'));
        // Cut after 50 bytes, so the zlib stream ends early.
        QTest::newRow("truncated") << qCompress(patternBytes(1000), 1).left(50);
        // Three bytes, shorter than the four-byte size header itself.
        QTest::newRow("header only") << testsupport::fromHex("000000");
    }
    void hostileCompressedData()
    {
        QFETCH(QByteArray, data);
        // framed as a peer would send it
        QByteArray body = testsupport::fromHex("01000000 0000 0100000000000000 01000000 00000000");
        const qint32 n = data.size();
        // The payload length is appended in host byte order, which matches the little-endian body
        // on little-endian hosts.
        body.append(reinterpret_cast<const char *>(&n), 4);
        body.append(data);
        body.append(testsupport::fromHex("0000"));
        FileTransferMessage part(frameWithBody(FILE_TRANSFER_MESSAGE, body));
        // The raw compressed bytes are still kept as received; only the inflated data is refused.
        QCOMPARE(part.getCompressedFileData(), data);
        QVERIFY(part.getFileData().isEmpty());
        FileTransferAssembler assembler;
        // A part whose data failed to inflate is not stored, so the assembler stays at zero parts.
        QCOMPARE(assembler.addPart(part), FileTransferAssembler::Pending);
        QCOMPARE(assembler.receivedParts(), 0);
    }

    void payloadSizeBeyondBody()
    {
        // a payload size larger than the body reads nothing
        FileTransferMessage part(frameWithBody(
            FILE_TRANSFER_MESSAGE, testsupport::fromHex("01000000 0000 0100000000000000 01000000 00000000 FFFFFF7F 01 02")));
        // The payload size in the body is near the signed 32-bit maximum while only two bytes
        // follow, so neither the raw nor the inflated data may be read.
        QVERIFY(part.getCompressedFileData().isEmpty());
        QVERIFY(part.getFileData().isEmpty());
    }

    void partsDecompressWithPythonZlib()
    {
        REQUIRE_PROGRAM(testsupport::systemPython);
        // 65535 + 5000 bytes give two parts, matching the two file paths passed to the script.
        const QByteArray content = patternBytes(65535) + QByteArray(5000, 'z');
        QList<FileTransferMessage> parts = FileTransferMessage::makeParts(content, FileDataResponse, 3);
        QCOMPARE(parts.size(), 2);
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        QByteArray expected;
        for (int k = 0; k < parts.size(); ++k) {
            FileTransferMessage got = received<FileTransferMessage>(parts[k]);
            QFile f(dir.filePath(QString::number(k)));
            QVERIFY(f.open(QIODevice::WriteOnly));
            // Each file holds one part's compressed bytes exactly as a receiver gets them, size
            // header included.
            f.write(got.getCompressedFileData());
            f.close();
        }
        // The script reads the four-byte big-endian size, inflates the rest with standard zlib,
        // checks the length against the header and writes the joined result to stdout.
        const char *script =
            "import sys, zlib, struct\n"
            "out = b''\n"
            "for path in sys.argv[1:]:\n"
            "    data = open(path, 'rb').read()\n"
            "    (n,) = struct.unpack('>I', data[:4])\n"
            "    part = zlib.decompress(data[4:])\n"
            "    assert len(part) == n, (len(part), n)\n"
            "    out += part\n"
            "sys.stdout.buffer.write(out)\n";
        QProcess py;
        py.start(testsupport::systemPython, {QStringLiteral("-c"), QString::fromLatin1(script), dir.filePath("0"), dir.filePath("1")});
        QVERIFY(py.waitForFinished(testsupport::HangMs));
        QCOMPARE(py.exitCode(), 0);
        QVERIFY2(py.readAllStandardError().isEmpty(), "python reported an error");
        // The joined output must equal the original content, which shows the parts use plain zlib
        // with a qCompress-style header.
        QCOMPARE(py.readAllStandardOutput(), content);
    }
};

// QTEST_GUILESS_MAIN runs the tests without a GUI application object.
QTEST_GUILESS_MAIN(TestAppMessages)
#include "tst_appmessages.moc"
