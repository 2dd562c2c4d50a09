/*
 * Tests the JSON form of ReportQueryData by writing queries with toJsonString or writeToJson and
 * reading them back with fromJsonString. fullQuery sets every member that the JSON form carries to
 * a value other than its default, and compareJsonFields checks exactly those members. The tests
 * cover several cases: a missing or wrongly typed member reads as zero or empty; a text that is
 * refused leaves every field as it was and clears isValid; float bounds saturate at the float
 * range; and the indented output matches a fixed text. vtype and alarmfilter.ftip are not written,
 * so a read leaves them as they were.
 */
#include "reportquerydata.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QtTest>

#include <limits>

// Every field of the JSON form set to a value other than its default.
static ReportQueryData fullQuery()
{
    ReportQueryData q;
    // Non-ASCII text here and in the station, channel and alarm class checks that characters
    // outside ASCII survive the round trip.
    q.queryName = QStringLiteral("Günlük pompa");
    q.contentType = CONTENT_TAGSTATS;
    q.reptypedef.periodTip = PERIOD_WEEKLY;
    q.reptypedef.repTip = REPORT_STATS_MEDIAN_ON_PERIOD;
    // A negative factor and, below, a startTime of -1 check that signed values come back with
    // their sign.
    q.reptypedef.timeFactor = -3;
    q.reptypedef.targetDatetime = Q_INT64_C(9007199254740993); // beyond a double's 53 bits
    q.timeinterval.intervaltip = TINTERVAL_ON_RELATIVE_TIME;
    q.timeinterval.startTime = -1;
    q.timeinterval.endTime = Q_INT64_C(1700000000123);
    q.timeinterval.timeValue = -2;
    q.timeinterval.timePeriod = PERIOD_YEARLY;
    q.tagfilter.ftip = TAGS_WITH_KEYWORDS;
    // A zero id and a large id are kept in order, so the list is compared element by element and
    // not as a set.
    q.tagfilter.itemIdList = {3, 63999, 0};
    q.tagfilter.parentChannel = QStringLiteral("Kanal 1");
    q.tagfilter.parentStation = QStringLiteral("İstasyon");
    q.tagfilter.keywords = QStringLiteral("pump;valve");
    q.alarmfilter.itemIdList = {12};
    q.alarmfilter.alarmclass = QStringLiteral("Basınç");
    q.datarange.ftip = DATA_OUTRANGE;
    q.datarange.limitVal = 0.1f; // not exact in binary: must come back as the same float
    q.datarange.lowerBound = -12.75f;
    q.datarange.higherBound = 3.3e7f;
    q.reservedVal = 0.25;
    q.limitRowCount = 5000;
    return q;
}

// Compares only the members that the JSON form carries. A QCOMPARE failure here returns from this
// helper only, and the calling slot then goes on with its own checks.
static void compareJsonFields(const ReportQueryData &a, const ReportQueryData &b)
{
    QCOMPARE(a.queryName, b.queryName);
    QCOMPARE(a.contentType, b.contentType);
    QCOMPARE(a.reptypedef.periodTip, b.reptypedef.periodTip);
    QCOMPARE(a.reptypedef.repTip, b.reptypedef.repTip);
    QCOMPARE(a.reptypedef.timeFactor, b.reptypedef.timeFactor);
    QCOMPARE(a.reptypedef.targetDatetime, b.reptypedef.targetDatetime);
    QCOMPARE(a.timeinterval.intervaltip, b.timeinterval.intervaltip);
    QCOMPARE(a.timeinterval.startTime, b.timeinterval.startTime);
    QCOMPARE(a.timeinterval.endTime, b.timeinterval.endTime);
    QCOMPARE(a.timeinterval.timeValue, b.timeinterval.timeValue);
    QCOMPARE(a.timeinterval.timePeriod, b.timeinterval.timePeriod);
    QCOMPARE(a.tagfilter.ftip, b.tagfilter.ftip);
    QCOMPARE(a.tagfilter.itemIdList, b.tagfilter.itemIdList);
    QCOMPARE(a.tagfilter.parentChannel, b.tagfilter.parentChannel);
    QCOMPARE(a.tagfilter.parentStation, b.tagfilter.parentStation);
    QCOMPARE(a.tagfilter.keywords, b.tagfilter.keywords);
    QCOMPARE(a.alarmfilter.itemIdList, b.alarmfilter.itemIdList);
    QCOMPARE(a.alarmfilter.alarmclass, b.alarmfilter.alarmclass);
    QCOMPARE(a.datarange.ftip, b.datarange.ftip);
    QCOMPARE(a.datarange.limitVal, b.datarange.limitVal);
    QCOMPARE(a.datarange.lowerBound, b.datarange.lowerBound);
    QCOMPARE(a.datarange.higherBound, b.datarange.higherBound);
    QCOMPARE(a.reservedVal, b.reservedVal);
    QCOMPARE(a.limitRowCount, b.limitRowCount);
}

class TestReportQuery : public QObject
{
    Q_OBJECT

private slots:
    void roundTripKeepsEveryField()
    {
        const ReportQueryData sent = fullQuery();
        const QString text = sent.toJsonString();
        // Both checks show that the 64-bit time members and timePeriod are written as quoted
        // decimal strings, such as "-1" and "6", and not as JSON numbers. A number would lose
        // targetDatetime, which is 2^53 + 1.
        QVERIFY(text.contains(QStringLiteral("\"startTime\": \"-1\"")));
        QVERIFY(text.contains(QStringLiteral("\"timePeriod\": \"6\"")));

        ReportQueryData got;
        // The receiver is given values for the two members outside the JSON form, so that the
        // checks below can show the read leaves them untouched.
        got.vtype = VIEW_CHART_LSLINE;
        got.alarmfilter.ftip = ALARMS_UNDER_CLASS;
        QVERIFY(got.fromJsonString(text));
        QVERIFY(got.isValid);
        compareJsonFields(got, sent);
        // not part of the JSON form: kept as they were
        QCOMPARE(got.vtype, VIEW_CHART_LSLINE);
        QCOMPARE(got.alarmfilter.ftip, ALARMS_UNDER_CLASS);
    }

    void emptyObjectGivesZeros()
    {
        // The query starts from fullQuery so that each member can only match `zeros` if the read
        // reset it.
        ReportQueryData q = fullQuery();
        QVERIFY(q.fromJsonString(QStringLiteral("{}")));
        QVERIFY(q.isValid);
        ReportQueryData zeros;
        zeros.reservedVal = 0; // a missing member reads 0, not the default -1
        // alarmfilter.ftip is not written, so it keeps fullQuery's value and is copied into the
        // expected object.
        zeros.alarmfilter.ftip = q.alarmfilter.ftip;
        compareJsonFields(q, zeros);
        QVERIFY(q.tagfilter.itemIdList.isEmpty());
    }

    // Each row gives a few members with the wrong JSON type. Members that the row does not name
    // are missing, and a missing member also reads zero, so every row can be checked against the
    // same list of zeros. For example, "12abc" and "0x10" are not plain decimal text, 1.5 and 1e20
    // are not whole ints, and true is not a number.
    void wrongMemberTypesReadZero_data()
    {
        QTest::addColumn<QString>("json");
        QTest::newRow("time as number") << "{\"timeinterval\": {\"startTime\": 1700000000000}}";
        QTest::newRow("timePeriod as number") << "{\"timeinterval\": {\"timePeriod\": 3}}";
        QTest::newRow("time not decimal") << "{\"timeinterval\": {\"startTime\": \"12abc\", \"timeValue\": \"0x10\"}}";
        QTest::newRow("int as string") << "{\"contentType\": \"2\", \"limitRowCount\": true}";
        QTest::newRow("fractional int") << "{\"contentType\": 1.5, \"limitRowCount\": 1e20}";
        QTest::newRow("sub-object not object") << "{\"reptypedef\": [1,2], \"datarange\": 5}";
        QTest::newRow("text as number") << "{\"queryname\": 12, \"tagfilter\": {\"keywords\": null}}";
        QTest::newRow("list not array") << "{\"tagfilter\": {\"itemIdList\": \"5,7\"}}";
    }
    void wrongMemberTypesReadZero()
    {
        QFETCH(QString, json);
        // Starting from non-default values shows that each checked member was reset rather than
        // never set.
        ReportQueryData q = fullQuery();
        QVERIFY(q.fromJsonString(json));
        QCOMPARE(q.timeinterval.startTime, Q_INT64_C(0));
        QCOMPARE(q.timeinterval.timeValue, Q_INT64_C(0));
        QCOMPARE(q.timeinterval.timePeriod, PERIOD_ALL);
        QCOMPARE(q.contentType, CONTENT_TAGLOGS);
        QCOMPARE(q.limitRowCount, 0);
        QCOMPARE(q.reptypedef.repTip, REPORT_ALLDATA);
        QCOMPARE(q.datarange.ftip, DATA_NONE);
        QCOMPARE(q.queryName, QString());
        QCOMPARE(q.tagfilter.keywords, QString());
        QVERIFY(q.tagfilter.itemIdList.isEmpty());
    }

    // Each row is refused as a whole, and nothing from it may be read into the query.
    void notAnObjectKeepsFields_data()
    {
        QTest::addColumn<QString>("text");
        QTest::newRow("not json") << "queryname=abc";
        QTest::newRow("truncated") << "{\"queryname\": \"a\"";
        QTest::newRow("array") << "[{\"queryname\": \"a\"}]";
        QTest::newRow("empty") << "";
        // Qt's parser leaks the first value of a repeated key, so none gets that far
        QTest::newRow("repeated object key") << "{\"tagfilter\": {\"x\": 1}, \"tagfilter\": {\"y\": 2}}";
        QTest::newRow("repeated array key") << "{\"tagfilter\": {\"itemIdList\": [1], \"itemIdList\": [2]}}";
        QTest::newRow("repeated plain key") << "{\"queryname\": \"a\", \"queryname\": \"b\"}";
        QTest::newRow("same key escaped") << "{\"t\": [1], \"\\u0074\": [2]}";
        QTest::newRow("repeat inside array") << "{\"a\": [{\"k\": {}, \"k\": {}}]}";
        // A NaN bound is written as null: 0 would be another condition.
        QTest::newRow("bound written from NaN") << "{\"datarange\": {\"ftip\": 4, \"lowerBound\": null}}";
    }
    void notAnObjectKeepsFields()
    {
        QFETCH(QString, text);
        const ReportQueryData before = fullQuery();
        ReportQueryData q = before;
        // isValid is forced to true first, so the false asserted below can only come from this
        // call.
        q.isValid = true;
        QVERIFY(!q.fromJsonString(text));
        QVERIFY(!q.isValid);
        // A refused text leaves all JSON-carried fields exactly as they were before the call.
        compareJsonFields(q, before);
    }

    // Keys are compared as Qt's parser decodes them; a text whose keys cannot be
    // followed that way is refused rather than risk a repeat reaching the parser.
    void keySpellings_data()
    {
        QTest::addColumn<QByteArray>("text");
        QTest::addColumn<bool>("accepted");
        // "\L" is not a JSON escape, so the key cannot be decoded the way the parser does. Even
        // two identical spellings of it are refused.
        QTest::newRow("unknown escape repeats") << QByteArray(R"({"itemI\List": [2,7], "itemI\List": [2,7]})") << false;
        QTest::newRow("unknown escape vs plain") << QByteArray(R"({"a\L": {}, "aL": {}})") << false;
        QTest::newRow("slash escape vs plain") << QByteArray(R"({"a\/b": [], "a/b": []})") << false;
        QTest::newRow("u escape vs plain") << QByteArray(R"({"tag\u0066ilter": {}, "tagfilter": {}})") << false;
        QTest::newRow("u escape upper hex") << QByteArray(R"({"\u00E7": [], "\u00e7": []})") << false;
        QTest::newRow("u escape vs utf-8") << QByteArray("{\"\\u00e7\": [], \"\xc3\xa7\": []}") << false;
        QTest::newRow("surrogate pair vs utf-8")
            << QByteArray("{\"\\ud83d\\ude00\": [], \"\xf0\x9f\x98\x80\": []}") << false;
        QTest::newRow("nested repeat") << QByteArray(R"({"tagfilter": {"x": [1], "\x": [2]}})") << false;
        // A backslash in front of a non-ASCII byte is refused even though the object has only one
        // key.
        QTest::newRow("escape of a non-ascii byte") << QByteArray("{\"a\\\xc3\xa7\": 1}") << false;
        // Unknown escapes are accepted when the keys they form all differ, and an unknown escape
        // inside a value does not make a key.
        QTest::newRow("distinct escaped keys") << QByteArray(R"({"a\L": [], "a\M": [], "queryname": "x\Ly"})") << true;
        // The same decoded key in two separate objects is not a repeat, so the text is accepted.
        QTest::newRow("same escaped key in nested objects")
            << QByteArray(R"({"tagfilter": {"item\u0049dList": [1]}, "alarmfilter": {"item\u0049dList": [2]}})") << true;
    }
    void keySpellings()
    {
        QFETCH(QByteArray, text);
        QFETCH(bool, accepted);
        ReportQueryData q;
        // The rows hold raw bytes, so they are decoded as UTF-8 here to turn the multi-byte
        // sequences into the characters that the keys compare against.
        QCOMPARE(q.fromJsonString(QString::fromUtf8(text)), accepted);
        QCOMPARE(q.isValid, accepted);
    }

    void sameKeyInSeparateObjectsIsRead()
    {
        ReportQueryData q;
        // The value "itemIdList" of queryname must not be taken for a key. The escaped quote and
        // comma in keywords must come back as plain characters.
        QVERIFY(q.fromJsonString(QStringLiteral(
            "{\"queryname\": \"itemIdList\", \"tagfilter\": {\"itemIdList\": [1], \"keywords\": \"a,\\\"b\"},"
            " \"alarmfilter\": {\"itemIdList\": [2]}}")));
        QCOMPARE(q.queryName, QStringLiteral("itemIdList"));
        QCOMPARE(q.tagfilter.keywords, QStringLiteral("a,\"b"));
        QCOMPARE(q.alarmfilter.itemIdList, (QList<int>{2}));
    }

    // Bounds come in as JSON doubles and are stored as floats. 1e39 and 1e300 clamp to the largest
    // float, -1e300 clamps to its negative, and 1e-50 underflows to 0.
    void boundsSaturateAtTheFloatRange_data()
    {
        QTest::addColumn<QString>("bound");
        QTest::addColumn<float>("expected");
        const float top = std::numeric_limits<float>::max();
        QTest::newRow("in range") << "0.1" << 0.1f;
        // This decimal is exactly the largest float, so it must be kept as it is and not be
        // treated as out of range.
        QTest::newRow("largest float") << "3.4028234663852886e38" << top;
        QTest::newRow("just above") << "1e39" << top;
        QTest::newRow("far above") << "1e300" << top;
        QTest::newRow("far below") << "-1e300" << -top;
        QTest::newRow("tiny") << "1e-50" << 0.0f;
    }
    void boundsSaturateAtTheFloatRange()
    {
        QFETCH(QString, bound);
        QFETCH(float, expected);
        ReportQueryData q;
        QVERIFY(q.fromJsonString(QString("{\"datarange\": {\"ftip\": 2, \"limitVal\": %1}}").arg(bound)));
        QCOMPARE(q.datarange.limitVal, expected);
        // and so it survives being saved or forwarded
        ReportQueryData again;
        // The saturated value is a finite float, so writing it and reading it again must give the
        // same value.
        QVERIFY(again.fromJsonString(q.toJsonString()));
        QCOMPARE(again.datarange.limitVal, expected);
    }

    void infiniteBoundIsWrittenAsLargestFloat()
    {
        ReportQueryData q;
        q.datarange.ftip = DATA_INRANGE;
        // Infinite bounds have no JSON number, so the writer emits the largest float with the
        // matching sign instead.
        q.datarange.lowerBound = -std::numeric_limits<float>::infinity();
        q.datarange.higherBound = std::numeric_limits<float>::infinity();
        const QString text = q.toJsonString();
        QVERIFY2(!text.contains("null"), qPrintable(text));
        ReportQueryData back;
        QVERIFY(back.fromJsonString(text));
        QCOMPARE(back.datarange.lowerBound, -std::numeric_limits<float>::max());
        QCOMPARE(back.datarange.higherBound, std::numeric_limits<float>::max());

        // NaN has no JSON form: the written query is refused, not read as 0.
        q.datarange.higherBound = std::numeric_limits<float>::quiet_NaN();
        // A NaN bound is written as null. Reading that text fails, which ties in with the "bound
        // written from NaN" row above.
        QVERIFY(!back.fromJsonString(q.toJsonString()));
    }

    void idListReplacesOldList()
    {
        ReportQueryData q;
        q.tagfilter.itemIdList = {1, 2, 3};
        q.alarmfilter.itemIdList = {9};
        // Reading replaces each id list instead of appending to it. An element that is not a whole
        // number ("x", 2.5) reads as 0 but keeps its place, so the alarm list has three entries.
        QVERIFY(q.fromJsonString(QStringLiteral(
            "{\"tagfilter\": {\"itemIdList\": [5, 7]}, \"alarmfilter\": {\"itemIdList\": [4, \"x\", 2.5]}}")));
        QCOMPARE(q.tagfilter.itemIdList, (QList<int>{5, 7}));
        QCOMPARE(q.alarmfilter.itemIdList, (QList<int>{4, 0, 0}));
    }

    void goldenText()
    {
        ReportQueryData q;
        q.queryName = QStringLiteral("q1");
        q.contentType = CONTENT_ALARMLOGS;
        q.reptypedef.repTip = REPORT_AVERAGES;
        q.reptypedef.targetDatetime = -1;
        q.timeinterval.intervaltip = TINTERVAL_BETWEEN;
        q.timeinterval.startTime = 1000;
        q.timeinterval.endTime = 2000;
        q.timeinterval.timePeriod = PERIOD_DAILY;
        q.tagfilter.itemIdList = {5, 7};
        q.alarmfilter.alarmclass = QStringLiteral("A");
        q.datarange.ftip = DATA_INRANGE;
        q.datarange.lowerBound = 1.5f;
        q.datarange.higherBound = 2.5f;
        q.limitRowCount = 100;
        // Keys appear in alphabetical order at every level. An empty array is printed as "[" and
        // "]" on separate lines. The 64-bit time members and timePeriod are quoted, and
        // reservedVal keeps its default of -1.
        const QString expected = QStringLiteral(
            "{\n"
            "    \"alarmfilter\": {\n"
            "        \"alarmclass\": \"A\",\n"
            "        \"itemIdList\": [\n"
            "        ]\n"
            "    },\n"
            "    \"contentType\": 1,\n"
            "    \"datarange\": {\n"
            "        \"ftip\": 4,\n"
            "        \"higherBound\": 2.5,\n"
            "        \"limitVal\": 0,\n"
            "        \"lowerBound\": 1.5\n"
            "    },\n"
            "    \"limitRowCount\": 100,\n"
            "    \"queryname\": \"q1\",\n"
            "    \"reptypedef\": {\n"
            "        \"periodTip\": 0,\n"
            "        \"repTip\": 1,\n"
            "        \"targetDatetime\": \"-1\",\n"
            "        \"timeFactor\": 0\n"
            "    },\n"
            "    \"reservedVal\": -1,\n"
            "    \"tagfilter\": {\n"
            "        \"ftip\": 0,\n"
            "        \"itemIdList\": [\n"
            "            5,\n"
            "            7\n"
            "        ],\n"
            "        \"keywords\": \"\",\n"
            "        \"parentChannel\": \"\",\n"
            "        \"parentStation\": \"\"\n"
            "    },\n"
            "    \"timeinterval\": {\n"
            "        \"endTime\": \"2000\",\n"
            "        \"intervaltip\": 2,\n"
            "        \"startTime\": \"1000\",\n"
            "        \"timePeriod\": \"3\",\n"
            "        \"timeValue\": \"0\"\n"
            "    }\n"
            "}\n");
        QCOMPARE(q.toJsonString(), expected);

        // writeToJson gives the same object that the report viewer saves
        QJsonObject json;
        q.writeToJson(json);
        // The nine top-level keys are alarmfilter, contentType, datarange, limitRowCount,
        // queryname, reptypedef, reservedVal, tagfilter and timeinterval.
        QCOMPARE(json.keys().size(), 9);
        QCOMPARE(json.value("tagfilter").toObject().value("itemIdList").toArray().size(), 2);
    }
};

// QTEST_GUILESS_MAIN runs the slots under a QCoreApplication, so no GUI is needed.
QTEST_GUILESS_MAIN(TestReportQuery)
#include "tst_reportquery.moc"
