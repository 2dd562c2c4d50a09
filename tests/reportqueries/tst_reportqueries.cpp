// The report window's query pieces: interval arithmetic, exact table pages
// over the log schema, the saved-query files and the log clean-up, in UTC.
#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QPushButton>
#include <QSet>
#include <QSpinBox>
#include <QtTest>

#include "clearlogs.h"
#include "projectdbfixture.h"
#include "reportpager.h"
#include "savedquerystore.h"
#include "sqlquerymodel.h"
#include "testsupport.h"
#include "timeintervalconversion.h"

using namespace reportdesk;

namespace {
qint64 utc(int y, int mo, int d, int h = 0, int mi = 0)
{
    return QDateTime(QDate(y, mo, d), QTime(h, mi), Qt::UTC).toMSecsSinceEpoch();
}

QStringList column(const QAbstractItemModel *m, int c)
{
    QStringList out;
    for (int r = 0; r < m->rowCount(); ++r)
        out << m->index(r, c).data().toString();
    return out;
}
} // namespace

class tst_ReportQueries : public QObject
{
    Q_OBJECT
private slots:
    void intervalConversion_data();
    void intervalConversion();
    void exactPages();
    void savedQueryFiles();
    void refusedQueryNames_data();
    void refusedQueryNames();
    void clearLogs();
    void clearLogsFailure();
};

void tst_ReportQueries::intervalConversion_data()
{
    QTest::addColumn<int>("tip");
    QTest::addColumn<int>("period");
    QTest::addColumn<qint64>("value");
    QTest::addColumn<qint64>("start");
    QTest::addColumn<qint64>("end");
    const qint64 now = utc(2024, 3, 5, 14, 30);
    QTest::newRow("last 2 hours") << int(TINTERVAL_WITHINLAST) << 2 << 2 * lastUnitMs(1) << now - 7200000 << now;
    QTest::newRow("last year") << int(TINTERVAL_WITHINLAST) << 6 << lastUnitMs(5) << now - Q_INT64_C(31556926000)
                               << now;
    QTest::newRow("exact day") << int(TINTERVAL_ON_EXACT_TIME) << int(PERIOD_DAILY) << now << utc(2024, 3, 5)
                               << utc(2024, 3, 6);
    QTest::newRow("exact month") << int(TINTERVAL_ON_EXACT_TIME) << int(PERIOD_MONTHLY) << now << utc(2024, 3, 1)
                                 << utc(2024, 4, 1);
    QTest::newRow("yesterday") << int(TINTERVAL_ON_RELATIVE_TIME) << int(PERIOD_DAILY) << qint64(-1)
                               << utc(2024, 3, 4) << utc(2024, 3, 5);
    QTest::newRow("this hour") << int(TINTERVAL_ON_RELATIVE_TIME) << int(PERIOD_HOURLY) << qint64(0)
                               << utc(2024, 3, 5, 14) << utc(2024, 3, 5, 15);
    // no calendar period: the end stays as it was
    QTest::newRow("exact, no period") << int(TINTERVAL_ON_EXACT_TIME) << 0 << now << now << qint64(7);
    QTest::newRow("between untouched") << int(TINTERVAL_BETWEEN) << 0 << qint64(0) << qint64(5) << qint64(7);
}

void tst_ReportQueries::intervalConversion()
{
    QFETCH(int, tip);
    QFETCH(int, period);
    QFETCH(qint64, value);
    QFETCH(qint64, start);
    QFETCH(qint64, end);
    QCOMPARE(lastUnitMs(1), Q_INT64_C(3600000));
    QCOMPARE(lastUnitMs(5), Q_INT64_C(31556926000));
    QCOMPARE(lastUnitMs(6), Q_INT64_C(0));
    TimeIntervalDef ti;
    ti.intervaltip = TimeIntervalType(tip);
    ti.timePeriod = PeriodType(period);
    ti.timeValue = value;
    ti.startTime = 5;
    ti.endTime = 7;
    convertTimeDefToTimeInterval(ti, utc(2024, 3, 5, 14, 30));
    QCOMPARE(ti.startTime, start);
    QCOMPARE(ti.endTime, end);
}

// 1,234 rows of three tags, 600 of them in one millisecond: pages of 500, 500
// and 234 rows, every row once, and "previous" returns to the page before.
void tst_ReportQueries::exactPages()
{
    OPEN_LOGDB(db);
    ProjectDatabase &p = *db.pdb;
    const qint64 t0 = utc(2025, 3, 5, 8);
    QVERIFY(db.run(QStringLiteral("INSERT INTO logs.tag_log (tag_id, data_value, logtime) SELECT i % 3 + 1, i, "
                                  "CASE WHEN i BETWEEN 300 AND 899 THEN %1 + 300000 ELSE %1 + i * 1000 END "
                                  "FROM generate_series(0, 1233) i")
                       .arg(t0)));
    // a row of another tag and one outside the interval stay out
    QVERIFY(db.run(QStringLiteral("INSERT INTO logs.tag_log (tag_id, data_value, logtime) VALUES (9, -1, %1), "
                                  "(1, -2, %2)")
                       .arg(t0 + 5000)
                       .arg(t0 + 3600000)));
    ReportQueryData q;
    q.reptypedef.repTip = REPORT_ALLDATA;
    q.timeinterval.intervaltip = TINTERVAL_BETWEEN;
    q.timeinterval.startTime = t0;
    q.timeinterval.endTime = t0 + 1800000;
    q.tagfilter.itemIdList = {1, 2, 3};
    SqlQueryModel *m = p.tagLogQueryModel();

    ReportPager pager;
    QList<int> sizes;
    QStringList seen;
    QStringList firstPage;
    for (;;) {
        p.updateTaglogQueryModelPage(q, 500, pager.current());
        sizes << m->rowCount();
        const QStringList values = column(m, 2);
        if (firstPage.isEmpty())
            firstPage = values;
        seen += values;
        if (m->rowCount() < 500)
            break;
        pager.next(ReportPager::shownTimes(m));
    }
    QCOMPARE(sizes, (QList<int>{500, 500, 234}));
    QCOMPARE(pager.pageIndex(), 2);
    QCOMPARE(seen.size(), 1234);
    QCOMPARE(QSet<QString>(seen.begin(), seen.end()).size(), 1234);
    QVERIFY(!seen.contains(QStringLiteral("-1")) && !seen.contains(QStringLiteral("-2")));

    // back to the first page, then forward and back again
    QVERIFY(pager.previous());
    QVERIFY(pager.previous());
    QVERIFY(!pager.previous());
    p.updateTaglogQueryModelPage(q, 500, pager.current());
    QCOMPARE(column(m, 2), firstPage);
    pager.next(ReportPager::shownTimes(m));
    QVERIFY(pager.previous());
    p.updateTaglogQueryModelPage(q, 500, pager.current());
    QCOMPARE(column(m, 2), firstPage);
}

void tst_ReportQueries::savedQueryFiles()
{
    SavedQueryStore store(QStringLiteral("plant"));
    const QString folder = QDir::homePath() + QStringLiteral("/ReportFilters/plant");
    QDir(QDir::homePath() + QStringLiteral("/ReportFilters")).removeRecursively();
    // without "ReportFilters" the listing creates nothing
    QVERIFY(store.files().isEmpty());
    QVERIFY(!QDir(folder).exists());

    ReportQueryData q;
    q.queryName = QStringLiteral("pump hours");
    q.contentType = CONTENT_TAGSTATS;
    q.tagfilter.itemIdList = {3, 7};
    QVERIFY(store.save(q));
    const QString path = folder + QStringLiteral("/pump hours.json");
    QFile file(path);
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QByteArray text = file.readAll();
    file.close();
    QVERIFY(text.contains("\n    \"")); // indented
    const QJsonObject json = QJsonDocument::fromJson(text).object();
    QCOMPARE(json.keys(), (QStringList{"alarmfilter", "contentType", "datarange", "limitRowCount", "queryname",
                                       "reptypedef", "reservedVal", "tagfilter", "timeinterval"}));
    QCOMPARE(json.value("contentType").toInt(), 3);

    q.tagfilter.itemIdList = {4};
    QVERIFY(store.save(q));
    ReportQueryData back;
    SavedQueryStore reader(QStringLiteral("plant"));
    QCOMPARE(reader.files(), QStringList{path});
    QVERIFY(reader.load(path, back));
    QCOMPARE(back.tagfilter.itemIdList, QList<int>{4});
    QCOMPARE(back.queryName, q.queryName);

    // a broken file is read as an empty query
    QVERIFY(testsupport::writeFile(folder + QStringLiteral("/broken.json"), "{ not json"));
    QVERIFY(reader.load(folder + QStringLiteral("/broken.json"), back));
    QVERIFY(back.queryName.isEmpty());
    QVERIFY(back.tagfilter.itemIdList.isEmpty());
    QVERIFY(!reader.load(folder + QStringLiteral("/missing.json"), back));

    // a file whose stored name differs from its file name is removed by its path
    QVERIFY(testsupport::writeFile(folder + QStringLiteral("/other.json"), R"({"queryname": "../x"})"));
    QVERIFY(reader.load(folder + QStringLiteral("/other.json"), back));
    QVERIFY(reader.remove(QStringLiteral("../x")));
    QVERIFY(!QFile::exists(folder + QStringLiteral("/other.json")));

    QVERIFY(reader.remove(QStringLiteral("pump hours")));
    QVERIFY(!QFile::exists(path));
    QVERIFY(!reader.remove(QStringLiteral("pump hours")));

    // an SQLite project is named by its file
    QCOMPARE(SavedQueryStore::projectNameFor(DB_SQLITE, QStringLiteral("/data/x/plant.db")), QStringLiteral("plant"));
    QCOMPARE(SavedQueryStore::projectNameFor(DB_PGSQL, QStringLiteral("plant")), QStringLiteral("plant"));
    QVERIFY(SavedQueryStore(SavedQueryStore::projectNameFor(DB_SQLITE, QStringLiteral("/data/..db"))).folder().isEmpty());
}

void tst_ReportQueries::refusedQueryNames_data()
{
    QTest::addColumn<QString>("name");
    QTest::newRow("separator") << QStringLiteral("a/b");
    QTest::newRow("parent") << QStringLiteral("..");
    QTest::newRow("dot") << QStringLiteral(".");
    QTest::newRow("backslash") << QStringLiteral("a\\b");
    QTest::newRow("absolute") << QStringLiteral("/abs/x");
    QTest::newRow("empty") << QString();
    QTest::newRow("nul") << QStringLiteral("a") + QChar(0) + QStringLiteral("b");
}

void tst_ReportQueries::refusedQueryNames()
{
    QFETCH(QString, name);
    QDir(QDir::homePath()).removeRecursively();
    QDir().mkpath(QDir::homePath());
    SavedQueryStore store(QStringLiteral("plant"));
    ReportQueryData q;
    q.queryName = name;
    QTest::ignoreMessage(QtWarningMsg, "Couldn't open save file.");
    QVERIFY(!store.save(q));
    QVERIFY(!store.remove(name));
    // nothing written anywhere under the home folder
    QCOMPARE(QDir(QDir::homePath()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot), QStringList());
}

// The three clears in order alarm, tag, event, with the cut-off bound.
void tst_ReportQueries::clearLogs()
{
    OPEN_LOGDB(db);
    ProjectDatabase &p = *db.pdb;
    const qint64 now = utc(2025, 6, 1, 12);
    const qint64 day = 86400000;
    p.setNowForTesting(now);
    QVERIFY(db.run(QStringLiteral(
        "CREATE TABLE public.clear_order (n serial, t text);"
        "CREATE FUNCTION public.note_clear() RETURNS trigger AS $$ BEGIN INSERT INTO public.clear_order (t) "
        "VALUES (TG_TABLE_NAME); RETURN NULL; END $$ LANGUAGE plpgsql;"
        "CREATE TRIGGER a AFTER DELETE ON logs.alarm_log FOR EACH STATEMENT EXECUTE FUNCTION public.note_clear();"
        "CREATE TRIGGER b AFTER DELETE ON logs.tag_log FOR EACH STATEMENT EXECUTE FUNCTION public.note_clear();"
        "CREATE TRIGGER c AFTER DELETE ON logs.event_log FOR EACH STATEMENT EXECUTE FUNCTION public.note_clear();")));
    auto fill = [&] {
        for (qint64 t : {now - 31 * day, now - 30 * day, now - 1, now}) {
            QVERIFY(db.run(QStringLiteral("INSERT INTO logs.tag_log (tag_id, data_value, logtime) VALUES (1, 0, %1)")
                               .arg(t)));
            QVERIFY(db.run(QStringLiteral("INSERT INTO logs.alarm_log (alarm_id, logtime) VALUES (1, %1)").arg(t)));
            QVERIFY(db.run(QStringLiteral("INSERT INTO logs.event_log (event_desc, logtime) VALUES ('e', %1)").arg(t)));
        }
    };
    auto remaining = [&](const char *table) {
        return db.rows(QStringLiteral("SELECT logtime - %1 FROM logs.%2 ORDER BY logtime").arg(now).arg(table));
    };
    fill();

    ClearLogs nothing;
    QVERIFY(nothing.cleanOn(&p).isEmpty());
    QCOMPARE(db.one(QStringLiteral("SELECT count(*) FROM public.clear_order")), QStringLiteral("0"));

    ClearLogs dialog;
    for (const char *box : {"checkBox_tags", "checkBox_alarms", "checkBox_events"})
        QTest::mouseClick(dialog.findChild<QCheckBox *>(QLatin1String(box)), Qt::LeftButton);
    dialog.findChild<QSpinBox *>(QStringLiteral("spinBox_time_manCleanOlder"))->setValue(30);
    QVERIFY(dialog.clearTags() && dialog.clearAlarms() && dialog.clearEvents());
    QCOMPARE(dialog.cleanOlderThan(), 30);
    QVERIFY(dialog.cleanOn(&p).isEmpty());
    const QStringList kept{QString::number(-30 * day), QStringLiteral("-1"), QStringLiteral("0")};
    QCOMPARE(remaining("tag_log"), kept);
    QCOMPARE(remaining("alarm_log"), kept);
    QCOMPARE(remaining("event_log"), kept);
    QCOMPARE(db.rows(QStringLiteral("SELECT t FROM public.clear_order ORDER BY n")),
             (QStringList{"alarm_log", "tag_log", "event_log"}));

    dialog.findChild<QSpinBox *>(QStringLiteral("spinBox_time_manCleanOlder"))->setValue(0);
    QVERIFY(dialog.cleanOn(&p).isEmpty());
    QCOMPARE(remaining("tag_log"), QStringList{QStringLiteral("0")});
    QCOMPARE(remaining("alarm_log"), QStringList{QStringLiteral("0")});
    QCOMPARE(remaining("event_log"), QStringList{QStringLiteral("0")});

    // only "Clean Now!" accepts the dialog
    ClearLogs shown;
    shown.show();
    QTest::mouseClick(shown.findChild<QPushButton *>(QStringLiteral("pushButton_cleanNow")), Qt::LeftButton);
    QCOMPARE(shown.result(), int(QDialog::Accepted));
    QVERIFY(!shown.isVisible());
}

// A clear that fails reports its kind instead of success.
void tst_ReportQueries::clearLogsFailure()
{
    testsupport::ProjectDb db(DB_SQLITE);
    QString why;
    QVERIFY2(db.open(&why), qPrintable(why));
    ClearLogs dialog;
    QTest::mouseClick(dialog.findChild<QCheckBox *>(QStringLiteral("checkBox_events")), Qt::LeftButton);
    QTest::mouseClick(dialog.findChild<QCheckBox *>(QStringLiteral("checkBox_alarms")), Qt::LeftButton);
    QCOMPARE(dialog.cleanOn(db.pdb.get()), (QStringList{"Alarm Logs", "Event Logs"}));
    QVERIFY(dialog.cleanOn(nullptr).isEmpty());
}

int main(int argc, char **argv)
{
    testsupport::ReportTestEnvironment env("UTC");
    QApplication app(argc, argv);
    tst_ReportQueries t;
    return QTest::qExec(&t, argc, argv);
}

#include "tst_reportqueries.moc"
