// The report window's query pieces: interval arithmetic, exact table pages
// over the log schema, the saved-query files and the log clean-up, in UTC.
#include <QCheckBox>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QPushButton>
#include <QSettings>
#include <QTemporaryDir>
#include <QSet>
#include <QSpinBox>
#include <QtTest>

#include <QComboBox>
#include <QDateTimeEdit>
#include <QRadioButton>
#include <QStackedWidget>
#include <QStandardItemModel>
#include <QToolButton>
#include <QTreeView>

#include "alarmfilterwidget.h"
#include "clearlogs.h"
#include "errorpresenter.h"
#include "modalanswerer.h"
#include "savedfilters.h"
#include "reportdeskresources.h"
#include "reportwidget.h"
#include "tagfiltermodel.h"
#include "timeintervalwidget.h"
#include "projectdbfixture.h"
#include "reportpager.h"
#include "savedquerystore.h"
#include "sqlquerymodel.h"
#include "testsupport.h"
#include "timeintervalconversion.h"

using namespace reportdesk;

namespace {
// Epoch milliseconds of a UTC wall-clock time. main runs the whole suite under "UTC", so this is
// also local time as the widgets see it.
qint64 utc(int y, int mo, int d, int h = 0, int mi = 0)
{
    return QDateTime(QDate(y, mo, d), QTime(h, mi), Qt::UTC).toMSecsSinceEpoch();
}

// Display text of one column over every row, in row order.
QStringList column(const QAbstractItemModel *m, int c)
{
    QStringList out;
    for (int r = 0; r < m->rowCount(); ++r)
        out << m->index(r, c).data().toString();
    return out;
}

// One captured notifier call. The kind is kept as an int so it can be compared without the enum.
struct Notice
{
    int kind;
    QString title;
    QString text;
};
// Shared by every case in this file. recordNotices empties it, and cases clear it again when they
// count the notices from a single step.
QList<Notice> notices;

void recordNotices()
{
    notices.clear();
    // The notifier is replaced with a recorder, so warnings land in notices instead of opening a
    // box that would block the run.
    ReportWidget::setNotifier([](ReportWidget::NoticeKind kind, QWidget *, const QString &title, const QString &text) {
        notices.append({int(kind), title, text});
    });
}

// Joins each notice as "title: text" so that a whole run of notices compares as one list.
QStringList noticeTexts()
{
    QStringList out;
    for (const Notice &n : notices)
        out << n.title + QStringLiteral(": ") + n.text;
    return out;
}

// The window with its protected state in reach.
class Window : public ReportWidget
{
public:
    using ReportWidget::ReportWidget;
    using ReportWidget::alarmTimeWidget;
    using ReportWidget::eventTimeWidget;
    using ReportWidget::favAlarmsModel;
    using ReportWidget::latestQuery;
    using ReportWidget::pageIndex;
    using ReportWidget::selectedTagsModel;
    using ReportWidget::tagFilterModel;
    // the window's own control of that name (the pane editors hold look-alikes)
    template <typename T> T *child(const char *name) const
    {
        // Finds a control by object name and skips any inside a TimeIntervalWidget. That covers a
        // direct parent, a window that is one, or any ancestor up to this window. Returns nullptr
        // when only pane copies exist.
        for (T *c : findChildren<T *>(QLatin1String(name))) {
            if (!qobject_cast<TimeIntervalWidget *>(c->parentWidget()) && !c->window()->inherits("TimeIntervalWidget")) {
                bool inPane = false;
                // Walks the parents up to, but not including, this window. One TimeIntervalWidget
                // anywhere on the way marks the control as a pane copy.
                for (QObject *o = c->parent(); o && o != this; o = o->parent())
                    inPane = inPane || qobject_cast<TimeIntervalWidget *>(o);
                if (!inPane)
                    return c;
            }
        }
        return nullptr;
    }
};

QStringList switchesFor(const LoginData &l)
{
    // The argument list the window reads at start-up: the program name, then server, port, user,
    // password and database taken from the fixture's login. The window thus connects to the same
    // database.
    return {QStringLiteral("reportdesk"), QStringLiteral("-server"), l.serverAdr, QStringLiteral("-port"),
            QString::number(l.serverPort), QStringLiteral("-user"), l.dbUserName, QStringLiteral("-password"),
            l.dbPassword, QStringLiteral("-database"), l.dbName};
}

// Channels 1 and 2; tags 1..3 logging every 5, 20 and (no number) seconds, tag 4
// on channel 2; alarms 3 and 7.
void fillProject(ProjectDatabase &p)
{
    // Channels, tags and alarms are inserted with fixed ids so that cases can name them by number.
    // Tag 4 alone sits on channel 2.
    for (int c = 1; c <= 2; ++c) {
        pKanalDef_t ch;
        ch.Id = c;
        ch.Name = QStringLiteral("line%1").arg(c);
        ch.Station = QStringLiteral("north");
        p.insertChannelWithId(&ch);
    }
    const double freqs[] = {5, 20, 0, 7};
    for (int t = 1; t <= 4; ++t) {
        pEtiketDef_t tag;
        tag.Id = t;
        tag.Name = QStringLiteral("tag%1").arg(t);
        tag.Kanal_Id = t == 4 ? 2 : 1;
        tag.LoggingFreq = freqs[t - 1];
        tag.Description = QStringLiteral("d%1").arg(t);
        p.insertTagWithId(&tag);
    }
    // Only alarms 3 and 7 are defined. Alarm 9, which later cases log, has no definition.
    for (int a : {3, 7}) {
        pAlarmItem_t alarm;
        alarm.Id = a;
        alarm.alarm_name = QStringLiteral("alarm%1").arg(a);
        p.insertAlarmWithId(&alarm);
    }
}

// A report of one kind between two times, on tag 1 and alarm 3.
ReportQueryData between(ReportContent content, qint64 from, qint64 to)
{
    // Any fields not set here keep their defaults.
    ReportQueryData q;
    q.contentType = content;
    q.timeinterval.intervaltip = TINTERVAL_BETWEEN;
    q.timeinterval.startTime = from;
    q.timeinterval.endTime = to;
    q.tagfilter.itemIdList = {1};
    q.alarmfilter.itemIdList = {3};
    return q;
}

// Serialises the query through writeToJson. The text feeds applyFilterFromJson and also serves to
// compare two queries as whole strings.
QString queryJson(ReportQueryData q)
{
    QJsonObject o;
    q.writeToJson(o);
    return QString::fromUtf8(QJsonDocument(o).toJson());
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
    void timeBar();
    void tagReports();
    void windowPaging();
    void alarmAndEventReports();
    void exports();
    void savedQueriesInWindow();
    void clearLogsInWindow();
    void wholeReportExports();
    void exportTargets_data();
    void exportTargets();
    void survivesDatabaseRestart();
    void filterExpressions_data();
    void filterExpressions();
    void logTablesReadable();
    void betweenEndFollowsClock();
};

void tst_ReportQueries::intervalConversion_data()
{
    // The meaning of value depends on the kind. Within-last takes a length in ms, exact takes a
    // time inside the period, and relative takes a period offset: -1 for the one before, 0 for the
    // current one. start and end are the expected bounds after conversion.
    QTest::addColumn<int>("tip");
    QTest::addColumn<int>("period");
    QTest::addColumn<qint64>("value");
    QTest::addColumn<qint64>("start");
    QTest::addColumn<qint64>("end");
    const qint64 now = utc(2024, 3, 5, 14, 30);
    // For within-last the period column holds the unit index, and the window ends at the reference
    // time.
    QTest::newRow("last 2 hours") << int(TINTERVAL_WITHINLAST) << 2 << 2 * lastUnitMs(1) << now - 7200000 << now;
    QTest::newRow("last year") << int(TINTERVAL_WITHINLAST) << 6 << lastUnitMs(5) << now - Q_INT64_C(31556926000)
                               << now;
    // An exact day or month spans from its first instant to the first instant of the next,
    // whatever time inside it is given.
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
    // A between interval is left exactly as it came in.
    QTest::newRow("between untouched") << int(TINTERVAL_BETWEEN) << 0 << qint64(0) << qint64(5) << qint64(7);
}

void tst_ReportQueries::intervalConversion()
{
    QFETCH(int, tip);
    QFETCH(int, period);
    QFETCH(qint64, value);
    QFETCH(qint64, start);
    QFETCH(qint64, end);
    // Unit 1 is one hour and unit 5 is the year length the conversion uses. Any unit past those,
    // such as 6, gives 0.
    QCOMPARE(lastUnitMs(1), Q_INT64_C(3600000));
    QCOMPARE(lastUnitMs(5), Q_INT64_C(31556926000));
    QCOMPARE(lastUnitMs(6), Q_INT64_C(0));
    TimeIntervalDef ti;
    ti.intervaltip = TimeIntervalType(tip);
    ti.timePeriod = PeriodType(period);
    ti.timeValue = value;
    // Seeding 5 and 7 shows which bound a conversion leaves alone, as in the "no period" and
    // "between" rows.
    ti.startTime = 5;
    ti.endTime = 7;
    // The reference time is passed in rather than read from a clock, so all rows agree on 14:30 on
    // 5 March 2024.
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
    // Values run 0..1233 over tags 1..3. Rows 300..899 all sit at t0 + 300000, so 600 rows share
    // one millisecond. The rest lie at t0 + i s, which keeps even i = 1233 inside the 30-minute
    // window.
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

    // Each page is read at pager.current(). next() is handed the times the model shows so the
    // following page can start after them. The loop stops at the first page shorter than 500.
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
    // 1234 rows make 500 + 500 + 234. The tied block straddles the first two pages, so exact sizes
    // show that no tied row is skipped or read twice.
    QCOMPARE(sizes, (QList<int>{500, 500, 234}));
    QCOMPARE(pager.pageIndex(), 2);
    QCOMPARE(seen.size(), 1234);
    // As many distinct values as rows means no row appeared on two pages.
    QCOMPARE(QSet<QString>(seen.begin(), seen.end()).size(), 1234);
    QVERIFY(!seen.contains(QStringLiteral("-1")) && !seen.contains(QStringLiteral("-2")));

    // back to the first page, then forward and back again
    QVERIFY(pager.previous());
    QVERIFY(pager.previous());
    QVERIFY(!pager.previous());
    p.updateTaglogQueryModelPage(q, 500, pager.current());
    QCOMPARE(column(m, 2), firstPage);
    // Going forward and then back must reproduce the first page exactly, not a shifted one.
    pager.next(ReportPager::shownTimes(m));
    QVERIFY(pager.previous());
    p.updateTaglogQueryModelPage(q, 500, pager.current());
    QCOMPARE(column(m, 2), firstPage);
}

void tst_ReportQueries::savedQueryFiles()
{
    SavedQueryStore store(QStringLiteral("plant"));
    // Saved queries of project "plant" live under this folder in the home folder.
    const QString folder = QDir::homePath() + QStringLiteral("/ReportFilters/plant");
    // ReportFilters is removed first so that the listing below starts from nothing.
    QDir(QDir::homePath() + QStringLiteral("/ReportFilters")).removeRecursively();
    // without "ReportFilters" the listing creates nothing
    QVERIFY(store.files().isEmpty());
    QVERIFY(!QDir(folder).exists());

    ReportQueryData q;
    q.queryName = QStringLiteral("pump hours");
    q.contentType = CONTENT_TAGSTATS;
    q.tagfilter.itemIdList = {3, 7};
    // Saving creates the folder and names the file after queryName plus ".json". The JSON is
    // indented and holds exactly the nine keys listed. CONTENT_TAGSTATS is stored as 3.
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
    // Saving under the same name overwrites the file, so the fresh store below lists just one file
    // and reads back {4}.
    QVERIFY(store.save(q));
    ReportQueryData back;
    SavedQueryStore reader(QStringLiteral("plant"));
    QCOMPARE(reader.files(), QStringList{path});
    QVERIFY(reader.load(path, back));
    QCOMPARE(back.tagfilter.itemIdList, QList<int>{4});
    QCOMPARE(back.queryName, q.queryName);

    // a broken file is read as an empty query
    QVERIFY(testsupport::writeFile(folder + QStringLiteral("/broken.json"), "{ not json"));
    // An unparsable file still loads, as an empty query. A missing file fails to load.
    QVERIFY(reader.load(folder + QStringLiteral("/broken.json"), back));
    QVERIFY(back.queryName.isEmpty());
    QVERIFY(back.tagfilter.itemIdList.isEmpty());
    QVERIFY(!reader.load(folder + QStringLiteral("/missing.json"), back));

    // a file whose stored name differs from its file name is removed by its path
    QVERIFY(testsupport::writeFile(folder + QStringLiteral("/other.json"), R"({"queryname": "../x"})"));
    // The stored name "../x" differs from the file name. After this load, removing by that stored
    // name deletes other.json itself.
    QVERIFY(reader.load(folder + QStringLiteral("/other.json"), back));
    QVERIFY(reader.remove(QStringLiteral("../x")));
    QVERIFY(!QFile::exists(folder + QStringLiteral("/other.json")));

    QVERIFY(reader.remove(QStringLiteral("pump hours")));
    QVERIFY(!QFile::exists(path));
    // A second removal of the same name finds nothing and returns false.
    QVERIFY(!reader.remove(QStringLiteral("pump hours")));

    // an SQLite project is named by its file
    QCOMPARE(SavedQueryStore::projectNameFor(DB_SQLITE, QStringLiteral("/data/x/plant.db")), QStringLiteral("plant"));
    QCOMPARE(SavedQueryStore::projectNameFor(DB_PGSQL, QStringLiteral("plant")), QStringLiteral("plant"));
    // A SQLite path that yields no usable project name leaves the store without a folder.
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
    // The home folder is emptied and created again, so the final listing shows only what the store
    // may have written.
    QDir(QDir::homePath()).removeRecursively();
    QDir().mkpath(QDir::homePath());
    SavedQueryStore store(QStringLiteral("plant"));
    ReportQueryData q;
    q.queryName = name;
    // Each refused save logs exactly this warning, and QTest fails on an unexpected one.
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
    // Statement-level AFTER DELETE triggers fire once per DELETE statement, even when no row goes.
    // clear_order therefore records each table's clear in the order the statements ran.
    QVERIFY(db.run(QStringLiteral(
        "CREATE TABLE public.clear_order (n serial, t text);"
        "CREATE FUNCTION public.note_clear() RETURNS trigger AS $$ BEGIN INSERT INTO public.clear_order (t) "
        "VALUES (TG_TABLE_NAME); RETURN NULL; END $$ LANGUAGE plpgsql;"
        "CREATE TRIGGER a AFTER DELETE ON logs.alarm_log FOR EACH STATEMENT EXECUTE FUNCTION public.note_clear();"
        "CREATE TRIGGER b AFTER DELETE ON logs.tag_log FOR EACH STATEMENT EXECUTE FUNCTION public.note_clear();"
        "CREATE TRIGGER c AFTER DELETE ON logs.event_log FOR EACH STATEMENT EXECUTE FUNCTION public.note_clear();")));
    // Each table gets rows 31 days old, 30 days old, 1 ms old and at now, so the cut-off's edge
    // can be seen.
    auto fill = [&] {
        for (qint64 t : {now - 31 * day, now - 30 * day, now - 1, now}) {
            QVERIFY(db.run(QStringLiteral("INSERT INTO logs.tag_log (tag_id, data_value, logtime) VALUES (1, 0, %1)")
                               .arg(t)));
            QVERIFY(db.run(QStringLiteral("INSERT INTO logs.alarm_log (alarm_id, logtime) VALUES (1, %1)").arg(t)));
            QVERIFY(db.run(QStringLiteral("INSERT INTO logs.event_log (event_desc, logtime) VALUES ('e', %1)").arg(t)));
        }
    };
    // Lists a table's remaining rows as offsets from now, oldest first.
    auto remaining = [&](const char *table) {
        return db.rows(QStringLiteral("SELECT logtime - %1 FROM logs.%2 ORDER BY logtime").arg(now).arg(table));
    };
    fill();

    ClearLogs nothing;
    // With no box ticked, cleanOn reports no failures and runs no DELETE at all: the order table
    // stays empty.
    QVERIFY(nothing.cleanOn(&p).isEmpty());
    QCOMPARE(db.one(QStringLiteral("SELECT count(*) FROM public.clear_order")), QStringLiteral("0"));

    ClearLogs dialog;
    for (const char *box : {"checkBox_tags", "checkBox_alarms", "checkBox_events"})
        QTest::mouseClick(dialog.findChild<QCheckBox *>(QLatin1String(box)), Qt::LeftButton);
    dialog.findChild<QSpinBox *>(QStringLiteral("spinBox_time_manCleanOlder"))->setValue(30);
    QVERIFY(dialog.clearTags() && dialog.clearAlarms() && dialog.clearEvents());
    QCOMPARE(dialog.cleanOlderThan(), 30);
    QVERIFY(dialog.cleanOn(&p).isEmpty());
    // With 30 days the row exactly 30 days old stays and the 31-day row goes. Only rows strictly
    // older than the cut-off are cleared.
    const QStringList kept{QString::number(-30 * day), QStringLiteral("-1"), QStringLiteral("0")};
    QCOMPARE(remaining("tag_log"), kept);
    QCOMPARE(remaining("alarm_log"), kept);
    QCOMPARE(remaining("event_log"), kept);
    // The clears run alarm, tag, event, whatever order the boxes were ticked in.
    QCOMPARE(db.rows(QStringLiteral("SELECT t FROM public.clear_order ORDER BY n")),
             (QStringList{"alarm_log", "tag_log", "event_log"}));

    dialog.findChild<QSpinBox *>(QStringLiteral("spinBox_time_manCleanOlder"))->setValue(0);
    // With 0 days the cut-off is now itself. The row 1 ms old goes and the row stamped at now
    // stays.
    QVERIFY(dialog.cleanOn(&p).isEmpty());
    QCOMPARE(remaining("tag_log"), QStringList{QStringLiteral("0")});
    QCOMPARE(remaining("alarm_log"), QStringList{QStringLiteral("0")});
    QCOMPARE(remaining("event_log"), QStringList{QStringLiteral("0")});

    // only "Clean Now!" accepts the dialog
    ClearLogs shown;
    // The dialog must be shown for the click to close it.
    shown.show();
    QTest::mouseClick(shown.findChild<QPushButton *>(QStringLiteral("pushButton_cleanNow")), Qt::LeftButton);
    QCOMPARE(shown.result(), int(QDialog::Accepted));
    QVERIFY(!shown.isVisible());
}

// A clear that fails reports its kind instead of success.
void tst_ReportQueries::clearLogsFailure()
{
    // A SQLite project, which has no log tables.
    testsupport::ProjectDb db(DB_SQLITE);
    QString why;
    QVERIFY2(db.open(&why), qPrintable(why));
    ClearLogs dialog;
    QTest::mouseClick(dialog.findChild<QCheckBox *>(QStringLiteral("checkBox_events")), Qt::LeftButton);
    QTest::mouseClick(dialog.findChild<QCheckBox *>(QStringLiteral("checkBox_alarms")), Qt::LeftButton);
    // The failed kinds come back as display names, in clear order. Tags were not ticked, so only
    // alarms and events appear.
    QCOMPARE(dialog.cleanOn(db.pdb.get()), (QStringList{"Alarm Logs", "Event Logs"}));
    // Without a database there is nothing to clear and nothing is reported.
    QVERIFY(dialog.cleanOn(nullptr).isEmpty());
}


// The time bar into the query and back, at a pinned "now".
void tst_ReportQueries::timeBar()
{
    recordNotices();
    const qint64 now = utc(2024, 3, 5, 14, 30);
    // The window's own clock is pinned too, so the intervals below are fixed to 14:30 UTC on 5
    // March 2024.
    ReportWidget::setNowForTesting(now);
    // A window with no connection switches. The time bar still builds queries without a database.
    Window w(QStringList{QStringLiteral("reportdesk")}, nullptr);
    auto apply = [&] { w.child<QPushButton>("pushButton_goInterval")->click(); };

    // Combo index 1 is hours. The query stores the length in ms, period 2, a window ending at the
    // pinned now, and the default limit of 500 rows.
    w.child<QRadioButton>("radioButton_dt_winlast")->click();
    w.child<QSpinBox>("spinBox_lastval")->setValue(2);
    w.child<QComboBox>("comboBox_lastunit")->setCurrentIndex(1);
    apply();
    ReportQueryData q = w.getLatestQuery();
    QCOMPARE(q.timeinterval.intervaltip, TINTERVAL_WITHINLAST);
    QCOMPARE(q.timeinterval.timeValue, Q_INT64_C(7200000));
    QCOMPARE(int(q.timeinterval.timePeriod), 2);
    QCOMPARE(q.timeinterval.startTime, now - 7200000);
    QCOMPARE(q.timeinterval.endTime, now);
    QCOMPARE(q.limitRowCount, 500);
    const ReportQueryData twoHours = q;

    w.child<QSpinBox>("spinBox_lastval")->setValue(1);
    // Combo index 5 is the year unit, the same length as lastUnitMs(5).
    w.child<QComboBox>("comboBox_lastunit")->setCurrentIndex(5);
    apply();
    QCOMPARE(w.getLatestQuery().timeinterval.timeValue, Q_INT64_C(31556926000));

    w.child<QRadioButton>("radioButton_dt_ondt")->click();
    w.child<QRadioButton>("radioButton_specDateTime")->click();
    // Date type index 2 is a day. The exact day of the pinned now runs from midnight to the next
    // midnight.
    w.child<QComboBox>("comboBox_dateType")->setCurrentIndex(2);
    w.child<QDateTimeEdit>("dateEdit_multi")->setDateTime(QDateTime::fromMSecsSinceEpoch(now));
    apply();
    q = w.getLatestQuery();
    QCOMPARE(q.timeinterval.intervaltip, TINTERVAL_ON_EXACT_TIME);
    QCOMPARE(q.timeinterval.startTime, utc(2024, 3, 5));
    QCOMPARE(q.timeinterval.endTime, utc(2024, 3, 6));

    w.child<QRadioButton>("radioButton_thisDateTime")->click();
    // A shift of -1 from "this day" gives yesterday.
    w.child<QSpinBox>("spinBox_thisShift")->setValue(-1);
    apply();
    q = w.getLatestQuery();
    QCOMPARE(q.timeinterval.intervaltip, TINTERVAL_ON_RELATIVE_TIME);
    QCOMPARE(q.timeinterval.startTime, utc(2024, 3, 4));
    QCOMPARE(q.timeinterval.endTime, utc(2024, 3, 5));

    w.child<QRadioButton>("radioButton_stats")->click();
    // Period index 3 gives weekly periods and type index 4 gives medians.
    w.child<QComboBox>("comboBox_statsPeriod")->setCurrentIndex(3);
    w.child<QComboBox>("comboBox_statsType")->setCurrentIndex(4);
    apply();
    q = w.getLatestQuery();
    QCOMPARE(q.contentType, CONTENT_TAGSTATS);
    QCOMPARE(q.reptypedef.repTip, REPORT_STATS_MEDIAN_ON_PERIOD);
    QCOMPARE(q.reptypedef.periodTip, PERIOD_WEEKLY);
    // without tags an all-data query is refused with the warning
    QVERIFY(q.isValid);
    QCOMPARE(notices.last().title, QStringLiteral("Report Desk"));
    QCOMPARE(notices.last().text, QStringLiteral("No tags selected ! "));

    // a stored query puts every control back
    ReportQueryData back = twoHours;
    // runQuery takes a stored query and sets every control back from it, including the unit
    // combo's text and the all-data choice.
    w.runQuery(&back);
    QVERIFY(w.child<QRadioButton>("radioButton_dt_winlast")->isChecked());
    QCOMPARE(w.child<QSpinBox>("spinBox_lastval")->value(), 2);
    QCOMPARE(w.child<QComboBox>("comboBox_lastunit")->currentText(), QStringLiteral("Hours"));
    QVERIFY(w.child<QRadioButton>("radioButton_alldata")->isChecked());
    ReportWidget::setNowForTesting(0);
}

void tst_ReportQueries::tagReports()
{
    OPEN_LOGDB(db);
    fillProject(*db.pdb);
    recordNotices();
    // The window connects through the fixture's own login, so it sees the project filled above.
    Window w(switchesFor(db.login()), nullptr);
    QVERIFY(w.isDbConnected());

    // an empty list: the warning, the chart page, no valid query
    w.child<QPushButton>("pushButton_reportSelectedTags")->click();
    QCOMPARE(noticeTexts(), QStringList{QStringLiteral("Report Desk: No tags selected ! ")});
    QCOMPARE(w.currentPageId(), ReportWidget::PAGE_CHART);
    QVERIFY(!w.getLatestQuery().isValid);

    // a channel double click lists that channel's tags
    auto *channels = w.child<QTreeView>("treeView_channels");
    QModelIndex line2;
    // The channel tree is searched by name, since its row order is not fixed by the inserts.
    for (int r = 0; r < channels->model()->rowCount(); ++r)
        if (channels->model()->index(r, 0).data().toString() == QLatin1String("line2"))
            line2 = channels->model()->index(r, 0);
    QVERIFY(line2.isValid());
    // Channel 2 holds only tag 4, so its double click lists one tag.
    w.onDoubleclickChannelsTree(line2);
    QCOMPARE(w.tagFilterModel->rowCount(), 1);
    QCOMPARE(w.tagFilterModel->index(0, 1).data().toString(), QStringLiteral("tag4"));
    w.child<QPushButton>("pushButton_allTags")->click();
    QVERIFY(w.tagFilterModel->rowCount() >= 4); // with the placeholder tag

    // "Filter By": 24 columns; the searched one heads the third shown column
    auto *filterBy = w.child<QComboBox>("comboBox_tagFilterType");
    // Choosing a column to filter by also renames the third shown column to match. Index 22 is
    // "Description".
    QCOMPARE(filterBy->count(), 24);
    filterBy->setCurrentIndex(22);
    QCOMPARE(w.tagFilterModel->headerData(2, Qt::Horizontal).toString(), QStringLiteral("Description"));
    filterBy->setCurrentIndex(1);

    // tags 1 and 2 (5 and 20 s), tag 1 twice
    auto *tags = w.child<QTreeView>("treeView_tags");
    // Adds a whole row to the tree's selection without clearing earlier picks. Tag 1 is therefore
    // still selected when tag 2 is added.
    auto select = [&](int row) {
        tags->selectionModel()->select(w.tagFilterModel->index(row, 0),
                                       QItemSelectionModel::Select | QItemSelectionModel::Rows);
    };
    // Finds a tag's row by the id in column 0, or -1 when the tag is absent.
    auto rowOf = [&](int id) {
        for (int r = 0; r < w.tagFilterModel->rowCount(); ++r)
            if (w.tagFilterModel->index(r, 0).data().toInt() == id)
                return r;
        return -1;
    };
    select(rowOf(1));
    w.child<QPushButton>("pushButton_addSelectedTags")->click();
    select(rowOf(2));
    w.child<QPushButton>("pushButton_addSelectedTags")->click();
    // Tag 1 was added twice but is listed once, with tag 2 in the second row.
    QCOMPARE(w.selectedTagsModel->rowCount(), 2);
    QCOMPARE(w.selectedTagsModel->index(1, 1).data().toString(), QStringLiteral("tag2"));
    w.child<QPushButton>("pushButton_reportSelectedTags")->click();
    ReportQueryData q = w.getLatestQuery();
    QVERIFY(q.isValid);
    QCOMPARE(q.tagfilter.itemIdList, (QList<int>{1, 2}));
    // The selected tags log every 5 and 20 seconds, and the query's reservedVal comes out as 5.
    QCOMPARE(q.reservedVal, 5.0);

    // a tag whose frequency is no number counts as 0; no tag found: 10000
    w.child<QPushButton>("pushButton_clearSelectedTags")->click();
    // Id 99 matches no tag in the project.
    w.selectedTagsModel->appendRow({new QStandardItem(QStringLiteral("99")), new QStandardItem(QStringLiteral("x"))});
    w.child<QPushButton>("pushButton_reportSelectedTags")->click();
    QCOMPARE(w.getLatestQuery().reservedVal, 10000.0);

    // plot range reports: after "Apply" only the date fields move
    auto *start = w.child<QDateTimeEdit>("dateTimeEdit_start");
    w.child<QRadioButton>("radioButton_dt_winlast")->click();
    w.child<QPushButton>("pushButton_goInterval")->click();
    const ReportQueryData applied = w.getLatestQuery();
    // The plot reports its range in seconds as doubles, and the date fields hold milliseconds. The
    // first range moves only the start field and keeps the within-last query that was applied.
    w.onPlotRangeChanged(1700000000.0, 1700003600.0);
    QCOMPARE(start->dateTime().toMSecsSinceEpoch(), Q_INT64_C(1700000000000));
    QCOMPARE(w.getLatestQuery().timeinterval.intervaltip, applied.timeinterval.intervaltip);
    QVERIFY(w.child<QRadioButton>("radioButton_dt_winlast")->isChecked());
    // A second range change switches the bar to "between" and puts both bounds into the query in
    // milliseconds.
    w.onPlotRangeChanged(1700007200.0, 1700010800.0);
    QVERIFY(w.child<QRadioButton>("radioButton_dt_interval")->isChecked());
    QCOMPARE(w.getLatestQuery().timeinterval.intervaltip, TINTERVAL_BETWEEN);
    QCOMPARE(w.getLatestQuery().timeinterval.startTime, Q_INT64_C(1700007200000));
    QCOMPARE(w.getLatestQuery().timeinterval.endTime, Q_INT64_C(1700010800000));
}

// 1,234 rows of three tags, 600 in one millisecond, paged in the window.
void tst_ReportQueries::windowPaging()
{
    OPEN_LOGDB(db);
    fillProject(*db.pdb);
    const qint64 t0 = utc(2025, 3, 5, 8);
    // The same rows as in exactPages: 1234 values with 600 of them tied at one millisecond.
    QVERIFY(db.run(QStringLiteral("INSERT INTO logs.tag_log (tag_id, data_value, logtime) SELECT i % 3 + 1, i, "
                                  "CASE WHEN i BETWEEN 300 AND 899 THEN %1 + 300000 ELSE %1 + i * 1000 END "
                                  "FROM generate_series(0, 1233) i")
                       .arg(t0)));
    recordNotices();
    Window w(switchesFor(db.login()), nullptr);
    ReportQueryData q;
    q.contentType = CONTENT_TAGLOGS;
    q.timeinterval.intervaltip = TINTERVAL_BETWEEN;
    q.timeinterval.startTime = t0;
    q.timeinterval.endTime = t0 + 1800000;
    q.tagfilter.itemIdList = {1, 2, 3};
    // Applying a tag-log query from JSON opens the table page with its first 500 rows.
    QVERIFY(w.applyFilterFromJson(queryJson(q)));
    QCOMPARE(w.currentPageId(), ReportWidget::PAGE_TABLE);
    // Kept as text to show, at the end, that paging never changed the query itself.
    const QString latest = queryJson(w.getLatestQuery());

    auto *table = w.child<QTreeView>("tableView_tagPeriodFilter");
    auto *next = w.child<QPushButton>("pushButton_nextRecords");
    auto *prev = w.child<QPushButton>("pushButton_prevRecords");
    const QStringList first = column(table->model(), 2);
    QStringList seen = first;
    QList<int> sizes{table->model()->rowCount()};
    next->click();
    sizes << table->model()->rowCount();
    seen += column(table->model(), 2);
    next->click();
    sizes << table->model()->rowCount();
    seen += column(table->model(), 2);
    QCOMPARE(sizes, (QList<int>{500, 500, 234}));
    QCOMPARE(QSet<QString>(seen.begin(), seen.end()).size(), 1234);
    QVERIFY(notices.isEmpty());
    // A third step forward finds nothing new. It notifies and keeps the last page of 234 rows on
    // screen.
    next->click();
    QCOMPARE(noticeTexts(), QStringList{QStringLiteral("No more data: No more new data on this interval")});
    QCOMPARE(table->model()->rowCount(), 234);

    prev->click();
    prev->click();
    QCOMPARE(column(table->model(), 2), first);
    QCOMPARE(w.pageIndex, 0);
    notices.clear();
    // At the first page a step back notifies instead of moving.
    prev->click();
    QCOMPARE(noticeTexts(), QStringList{QStringLiteral("No more data: No more previous data on this interval")});
    next->click();
    prev->click();
    QCOMPARE(column(table->model(), 2), first);
    // The stored query is the same text as before any paging.
    QCOMPARE(queryJson(w.getLatestQuery()), latest);
}

void tst_ReportQueries::alarmAndEventReports()
{
    OPEN_LOGDB(db);
    fillProject(*db.pdb);
    const qint64 t0 = utc(2025, 3, 5, 8);
    // Alarms 3, 7 and 9 at t0 + 3, + 7 and + 9 ms. Alarm 9 has no definition.
    for (int a : {3, 7, 9})
        QVERIFY(db.run(QStringLiteral("INSERT INTO logs.alarm_log (alarm_id, dataval, logtime) VALUES (%1, 1, %2)")
                           .arg(a)
                           .arg(t0 + a)));
    // "in" falls inside the interval used below and "out" lies one day earlier.
    QVERIFY(db.run(QStringLiteral("INSERT INTO logs.event_log (event_desc, logtime) VALUES ('in', %1), ('out', %2)")
                       .arg(t0 + 10)
                       .arg(t0 - 86400000)));
    // The window reads reporter.ini from the current folder while it is built. That folder is
    // pointed at a temporary one for the construction and restored straight after.
    QTemporaryDir cwd;
    const QString old = QDir::currentPath();
    QDir::setCurrent(cwd.path());
    {
        // The scope ends the QSettings object, so the file is written before the window reads it.
        QSettings reporter(QStringLiteral("reporter.ini"), QSettings::IniFormat);
        reporter.setValue(QStringLiteral("favalarms"), QStringList{QStringLiteral("7"), QStringLiteral("3")});
    }
    recordNotices();
    Window w(switchesFor(db.login()), nullptr);
    QDir::setCurrent(old);
    QStandardItemModel *fav = w.favAlarmsModel;
    // Favourites keep their stored order, 7 then 3, show their alarm names and start checkable but
    // unchecked.
    QCOMPARE(fav->rowCount(), 2);
    QCOMPARE(fav->index(0, 0).data().toString(), QStringLiteral("7"));
    QCOMPARE(fav->index(0, 1).data().toString(), QStringLiteral("alarm7"));
    QCOMPARE(fav->index(1, 1).data().toString(), QStringLiteral("alarm3"));
    QCOMPARE(fav->item(0, 1)->checkState(), Qt::Unchecked);
    QVERIFY(fav->item(1, 1)->isCheckable());

    TimeIntervalDef around;
    around.intervaltip = TINTERVAL_BETWEEN;
    // Two seconds around t0 hold all three alarms and the "in" event.
    around.startTime = t0 - 1000;
    around.endTime = t0 + 1000;
    w.alarmTimeWidget->setTimeinterval(around);
    w.eventTimeWidget->setTimeinterval(around);
    auto *history = w.child<QTreeView>("treeView_alarmHistory");
    // With no favourite checked, applying gives the same no-selection warning and no rows.
    w.child<QToolButton>("toolButton_applyAlarmFilter")->click();
    QCOMPARE(noticeTexts(), QStringList{QStringLiteral("Report Desk: No tags selected ! ")});
    QVERIFY(!history->model() || history->model()->rowCount() == 0);

    fav->item(0, 1)->setCheckState(Qt::Checked);
    fav->item(1, 1)->setCheckState(Qt::Checked);
    // the favourites take effect when their list dialog closes
    testsupport::answerNextModal([](QWidget *dialog) { dialog->close(); });
    w.findChild<AlarmFilterWidget *>()->findChild<QToolButton *>(QStringLiteral("toolButton_selectAlarms"))->click();
    w.child<QToolButton>("toolButton_applyAlarmFilter")->click();
    QVERIFY(history->model());
    // The checked favourites 3 and 7 are found. Alarm 9 is not a favourite and stays out.
    QCOMPARE(history->model()->rowCount(), 2);
    QCOMPARE(w.latestQueryOf(CONTENT_ALARMLOGS).alarmfilter.itemIdList.size(), 2);

    auto *events = w.child<QTreeView>("treeView_eventLogs");
    w.child<QToolButton>("toolButton_applyEventFilter")->click();
    QVERIFY(events->model());
    // Only the "in" event lies in the interval.
    QCOMPARE(events->model()->rowCount(), 1);

    // queries from outside
    ReportQueryData stats;
    stats.contentType = CONTENT_TAGSTATS;
    stats.reptypedef.repTip = REPORT_STATS_AVG_ON_PERIOD;
    stats.reptypedef.periodTip = PERIOD_HOURLY;
    stats.timeinterval = around;
    stats.tagfilter.itemIdList = {1};
    QVERIFY(w.applyFilterFromJson(queryJson(stats)));
    // A stats query from outside switches the stacked widget to index 1 and opens the table page.
    QCOMPARE(w.child<QStackedWidget>("stackedWidget")->currentIndex(), 1);
    QCOMPARE(w.currentPageId(), ReportWidget::PAGE_TABLE);
    QCOMPARE(w.getLatestQuery().contentType, CONTENT_TAGSTATS);

    ReportQueryData alarms;
    alarms.contentType = CONTENT_ALARMLOGS;
    alarms.timeinterval = around;
    alarms.alarmfilter.itemIdList = {9};
    // Alarm 9 is found by its id even though it has no definition.
    QVERIFY(w.applyFilterFromJson(queryJson(alarms)));
    QCOMPARE(w.child<QStackedWidget>("stackedWidget")->currentIndex(), 2);
    QCOMPARE(history->model()->rowCount(), 1);

    ReportQueryData eventsQuery;
    eventsQuery.contentType = CONTENT_EVENTLOGS;
    // An event query with a default interval is still accepted and shows the page at index 2.
    QVERIFY(w.applyFilterFromJson(queryJson(eventsQuery)));
    QCOMPARE(w.child<QStackedWidget>("stackedWidget")->currentIndex(), 2);
    // Text that is not a JSON object, or no text at all, is refused.
    QVERIFY(!w.applyFilterFromJson(QStringLiteral("[1, 2]")));
    QVERIFY(!w.applyFilterFromJson(QString()));
}

void tst_ReportQueries::exports()
{
    OPEN_LOGDB(db);
    fillProject(*db.pdb);
    const qint64 t0 = utc(2025, 3, 5, 8);
    QVERIFY(db.run(QStringLiteral("INSERT INTO logs.alarm_log (alarm_id, dataval, logtime) VALUES (3, 1, %1)").arg(t0)));
    recordNotices();
    Window w(switchesFor(db.login()), nullptr);
    ReportQueryData alarms;
    alarms.contentType = CONTENT_ALARMLOGS;
    alarms.timeinterval.intervaltip = TINTERVAL_BETWEEN;
    alarms.timeinterval.startTime = t0 - 1;
    alarms.timeinterval.endTime = t0 + 1;
    alarms.alarmfilter.itemIdList = {3};
    QVERIFY(w.applyFilterFromJson(queryJson(alarms)));
    auto *history = w.child<QTreeView>("treeView_alarmHistory");
    // Columns 1 and 2 are hidden in the view, to check which exports follow the view.
    QVERIFY(history->model()->columnCount() > 3);
    const QString hidden1 = history->model()->headerData(1, Qt::Horizontal).toString();
    const QString hidden2 = history->model()->headerData(2, Qt::Horizontal).toString();
    const QString shown = history->model()->headerData(0, Qt::Horizontal).toString();
    history->setColumnHidden(1, true);
    history->setColumnHidden(2, true);

    QTemporaryDir out;
    QString answer;
    QStringList filters;
    // Replaces the save dialog. It records each caption and filter and returns whatever answer
    // holds at the time.
    ReportWidget::setSaveFileChooser([&](QWidget *, const QString &caption, const QString &, const QString &filter) {
        filters << caption + QLatin1Char('|') + filter;
        return answer;
    });
    answer = out.filePath(QStringLiteral("a.html"));
    w.child<QToolButton>("toolButton_export_filter_alarmLogs_html")->click();
    const QString html = QString::fromUtf8(testsupport::readFile(answer));
    // HTML export follows the view and leaves the hidden headers out. CSV below keeps every
    // column.
    QVERIFY(html.contains(shown));
    QVERIFY(!html.contains(hidden1));
    QVERIFY(!html.contains(hidden2));
    answer = out.filePath(QStringLiteral("a.csv"));
    w.child<QToolButton>("toolButton_export_filter_alarmLogs_csv")->click();
    const QString csv = QString::fromUtf8(testsupport::readFile(answer));
    QVERIFY(csv.contains(hidden1) && csv.contains(hidden2));
    answer = out.filePath(QStringLiteral("a.xlsx"));
    w.child<QToolButton>("toolButton_export_filter_alarmLogs_xls")->click();
    QVERIFY(QFile::exists(answer));
    QCOMPARE(filters, (QStringList{"Save File|HTML File (*.html)", "Save File|CSV File (*.csv)",
                                   "Save File|Excell File (*.xlsx)"}));
    // a cancelled dialog writes nothing
    answer.clear();
    w.child<QToolButton>("toolButton_export_filter_alarmLogs_xml")->click();
    w.child<QToolButton>("toolButton_export_filter_eventLogs_csv")->click();
    QCOMPARE(QDir(out.path()).entryList(QDir::Files).size(), 3);
    ReportWidget::setSaveFileChooser({});
}

void tst_ReportQueries::savedQueriesInWindow()
{
    OPEN_LOGDB(db);
    fillProject(*db.pdb);
    // A PostgreSQL project's saved queries are kept under a folder named after its database.
    const QString folder = QDir::homePath() + QStringLiteral("/ReportFilters/") + db.name();
    QDir(QDir::homePath()).removeRecursively();
    QVERIFY(QDir().mkpath(folder));
    // One query of each content value 0, 3, 1 and 2, all on tag 1 and alarm 3.
    for (int content : {0, 3, 1, 2}) {
        ReportQueryData q;
        q.queryName = QStringLiteral("q%1").arg(content);
        q.contentType = ReportContent(content);
        q.tagfilter.itemIdList = {1};
        q.alarmfilter.itemIdList = {3};
        SavedQueryStore(db.name()).save(q);
    }
    // broken.json cannot be parsed, and notes.txt is not a .json file.
    QVERIFY(testsupport::writeFile(folder + QStringLiteral("/broken.json"), "{"));
    QVERIFY(testsupport::writeFile(folder + QStringLiteral("/notes.txt"), "x"));
    recordNotices();
    Window w(switchesFor(db.login()), nullptr);
    // the broken file is an invalid tag query, listed all the same
    QCOMPARE(noticeTexts(), QStringList{QStringLiteral("Report Desk: No tags selected ! ")});
    // The five .json files are listed and notes.txt is not. The tag pane holds three of them, the
    // contents 0 and 3 plus the broken file. Alarm and event panes hold one each.
    QCOMPARE(w.savedQueryList()->size(), 5);
    QCOMPARE(w.savedFiltersPane(CONTENT_TAGLOGS)->links().size(), 3);
    QCOMPARE(w.savedFiltersPane(CONTENT_ALARMLOGS)->links().size(), 1);
    QCOMPARE(w.savedFiltersPane(CONTENT_EVENTLOGS)->links().size(), 1);

    // saving and removing through the window writes and deletes the file
    ReportQueryData q;
    q.queryName = QStringLiteral("pump hours");
    QVERIFY(w.saveFilter(q));
    QVERIFY(QFile::exists(folder + QStringLiteral("/pump hours.json")));
    QVERIFY(w.deleteFilter(QStringLiteral("pump hours")));
    QVERIFY(!QFile::exists(folder + QStringLiteral("/pump hours.json")));
    // A query saved before the window opened can be deleted too, and its file goes with it.
    QVERIFY(w.deleteFilter(QStringLiteral("q1")));
    QVERIFY(!QFile::exists(folder + QStringLiteral("/q1.json")));
    // A name that would climb out of the folder is refused with the store's warning, and nothing
    // appears in ReportFilters.
    q.queryName = QStringLiteral("../escape");
    QTest::ignoreMessage(QtWarningMsg, "Couldn't open save file.");
    QVERIFY(!w.saveFilter(q));
    QVERIFY(!QFile::exists(QDir::homePath() + QStringLiteral("/ReportFilters/escape.json")));
}

void tst_ReportQueries::clearLogsInWindow()
{
    recordNotices();
    int dialogs = 0;
    bool accept = true;
    // Stands in for running a modal dialog and counts every call. It rejects anything that is not
    // a ClearLogs dialog, or when accept is false. Otherwise it ticks all three boxes, clicks
    // "Clean Now!" and returns the dialog's result.
    ReportWidget::setDialogRunner([&](QDialog *d) {
        ++dialogs;
        auto *clear = qobject_cast<ClearLogs *>(d);
        if (!clear || !accept)
            return int(QDialog::Rejected); // the window button
        for (const char *box : {"checkBox_tags", "checkBox_alarms", "checkBox_events"})
            QTest::mouseClick(clear->findChild<QCheckBox *>(QLatin1String(box)), Qt::LeftButton);
        clear->findChild<QPushButton *>(QStringLiteral("pushButton_cleanNow"))->click();
        return clear->result();
    });
    {
        // before any connection nothing runs
        Window w(QStringList{QStringLiteral("reportdesk")}, nullptr);
        // Without a connection no dialog opens and no notice is given.
        w.on_actionClear_Logs_triggered();
        QCOMPARE(dialogs, 0);
        QVERIFY(notices.isEmpty());
    }
    {
        OPEN_LOGDB(db);
        QVERIFY(db.run(QStringLiteral("INSERT INTO logs.event_log (event_desc, logtime) VALUES ('e', 1000)")));
        Window w(switchesFor(db.login()), nullptr);
        accept = false;
        // A rejected dialog clears nothing; the event row is still there.
        w.on_actionClear_Logs_triggered();
        QCOMPARE(dialogs, 1);
        QVERIFY(notices.isEmpty());
        QCOMPARE(db.one(QStringLiteral("SELECT count(*) FROM logs.event_log")), QStringLiteral("1"));
        accept = true;
        // Once accepted, all three kinds are cleared, one notice reports it and the event row is
        // gone.
        w.on_actionClear_Logs_triggered();
        QCOMPARE(noticeTexts(), QStringList{QStringLiteral("Cleaning finished: Selected logs cleaned")});
        QCOMPARE(db.one(QStringLiteral("SELECT count(*) FROM logs.event_log")), QStringLiteral("0"));
    }
    {
        // over SQLite there are no log tables: the failure is shown
        testsupport::ProjectDb lite(DB_SQLITE);
        QString why;
        QVERIFY2(lite.create(&why), qPrintable(why));
        notices.clear();
        // "-databaselite" opens the SQLite file. All three clears fail there, and a single notice
        // lists them in clear order.
        Window w(QStringList{QStringLiteral("reportdesk"), QStringLiteral("-databaselite"), lite.login().dbName}, nullptr);
        w.on_actionClear_Logs_triggered();
        QCOMPARE(notices.size(), 1);
        QCOMPARE(notices.first().title, QStringLiteral("Cleaning failed"));
        QVERIFY(notices.first().text.contains(QStringLiteral("Alarm Logs, Tag Logs, Event Logs")));
    }
    ReportWidget::setDialogRunner({});
}

// A tag report of 100,000 rows leaves the window whole: every row in the file,
// the page on screen as it was.
void tst_ReportQueries::wholeReportExports()
{
    OPEN_LOGDB(db);
    fillProject(*db.pdb);
    const qint64 t0 = utc(2025, 3, 5, 8);
    // 100 rows share each millisecond: pages end inside a millisecond
    QVERIFY(db.run(QStringLiteral("INSERT INTO logs.tag_log (tag_id, data_value, logtime) SELECT 1, i, %1 + i / 100 "
                                  "FROM generate_series(0, 99999) i")
                       .arg(t0)));
    recordNotices();
    Window w(switchesFor(db.login()), nullptr);
    QVERIFY(w.applyFilterFromJson(queryJson(between(CONTENT_TAGLOGS, t0, t0 + 3600000))));
    auto *table = w.child<QTreeView>("tableView_tagPeriodFilter");
    // The table shows the second page before exporting, to prove the export does not disturb it.
    w.child<QPushButton>("pushButton_nextRecords")->click();
    const QStringList shown = column(table->model(), 2);
    QCOMPARE(shown.size(), 500);

    QTemporaryDir out;
    QString answer;
    ReportWidget::setSaveFileChooser([&](QWidget *, const QString &, const QString &, const QString &) { return answer; });
    answer = out.filePath(QStringLiteral("all.csv"));
    w.child<QToolButton>("toolButton_export_filter_period_csv")->click();
    QFile csv(answer);
    QVERIFY(csv.open(QIODevice::ReadOnly));
    QSet<QString> values;
    int lines = 0;
    // lines counts every line, the header included. Each value is taken from the third " ; " field
    // to the end of the line.
    for (QByteArray line = csv.readLine(); !line.isEmpty(); line = csv.readLine(), ++lines) {
        if (lines > 0)
            values.insert(QString::fromUtf8(line).section(QStringLiteral(" ; "), 2).trimmed());
    }
    // 100000 data lines plus the header: the export covers the whole report, not the page on
    // screen.
    QCOMPARE(lines, 100001);
    QCOMPARE(values.size(), 100000); // each row once

    answer = out.filePath(QStringLiteral("all.xlsx"));
    w.child<QToolButton>("toolButton_export_filter_period_excell")->click();
    QProcess unzip;
    // An xlsx file is a zip archive, so the sheet XML is read straight from it and its row tags
    // are counted, the header row included.
    unzip.start(QStringLiteral("unzip"), {QStringLiteral("-p"), answer, QStringLiteral("xl/worksheets/sheet1.xml")});
    QVERIFY(unzip.waitForFinished(60000));
    const QByteArray sheet = unzip.readAllStandardOutput();
    QCOMPARE(sheet.count("<row "), 100001);

    QVERIFY(notices.isEmpty());
    // After both exports the screen still shows the same second page.
    QCOMPARE(table->model()->rowCount(), 500);
    QCOMPARE(column(table->model(), 2), shown);
    ReportWidget::setSaveFileChooser({});
}

void tst_ReportQueries::exportTargets_data()
{
    QTest::addColumn<QString>("button");
    // An empty expected name also means no file may be left behind.
    QTest::addColumn<QString>("target"); // under a temporary folder holding the file "plain" and the folder "site.v2"
    QTest::addColumn<QString>("written"); // empty: the export fails and says why
    // "plain" is a file, so nothing can be created beneath it. "gone" does not exist and is not
    // created.
    QTest::newRow("csv into a file taken for a folder") << "toolButton_export_filter_period_csv" << "plain/r.csv" << "";
    QTest::newRow("xlsx into a file taken for a folder") << "toolButton_export_filter_period_excell" << "plain/r.xlsx" << "";
    QTest::newRow("csv into a missing folder") << "toolButton_export_filter_period_csv" << "gone/r.csv" << "";
    QTest::newRow("alarm html into a missing folder") << "toolButton_export_filter_alarmLogs_html" << "gone/a.html" << "";
    QTest::newRow("event xlsx into a missing folder") << "toolButton_export_filter_eventLogs_xls" << "gone/e.xlsx" << "";
    // a name typed without extension gets the format's
    QTest::newRow("tag csv without extension") << "toolButton_export_filter_period_csv" << "viewer-export"
                                               << "viewer-export.csv";
    QTest::newRow("alarm xlsx without extension") << "toolButton_export_filter_alarmLogs_xls" << "alarms" << "alarms.xlsx";
    QTest::newRow("event html with its extension") << "toolButton_export_filter_eventLogs_html" << "events.html"
                                                   << "events.html";
    // An extension already given is kept, even one that is not the format's.
    QTest::newRow("alarm xml with another extension") << "toolButton_export_filter_alarmLogs_xml" << "alarms.txt"
                                                      << "alarms.txt";
    // A dot in a folder name is not taken for the file's extension.
    QTest::newRow("event csv in a dotted folder") << "toolButton_export_filter_eventLogs_csv" << "site.v2/events"
                                                  << "site.v2/events.csv";
    // A trailing dot does not count as an extension, and the result is "tags.xml".
    QTest::newRow("tag xml after a trailing dot") << "toolButton_export_filter_period_xml" << "tags." << "tags.xml";
}

void tst_ReportQueries::exportTargets()
{
    QFETCH(QString, button);
    QFETCH(QString, target);
    QFETCH(QString, written);
    OPEN_LOGDB(db);
    fillProject(*db.pdb);
    const qint64 t0 = utc(2025, 3, 5, 8);
    // One tag row, one alarm row and the event table loaded below, so every export button has data
    // to write.
    QVERIFY(db.run(QStringLiteral("INSERT INTO logs.tag_log (tag_id, data_value, logtime) VALUES (1, 1, %1)").arg(t0)));
    QVERIFY(db.run(QStringLiteral("INSERT INTO logs.alarm_log (alarm_id, dataval, logtime) VALUES (3, 1, %1)").arg(t0)));
    recordNotices();
    Window w(switchesFor(db.login()), nullptr);
    QVERIFY(w.applyFilterFromJson(queryJson(between(CONTENT_TAGLOGS, t0 - 1, t0 + 1))));
    QVERIFY(w.applyFilterFromJson(queryJson(between(CONTENT_ALARMLOGS, t0 - 1, t0 + 1))));
    w.child<QToolButton>("toolButton_applyEventFilter")->click();

    QTemporaryDir out;
    QVERIFY(testsupport::writeFile(out.filePath(QStringLiteral("plain")), "x"));
    QVERIFY(QDir(out.path()).mkdir(QStringLiteral("site.v2")));
    const QString path = out.filePath(target);
    ReportWidget::setSaveFileChooser([&](QWidget *, const QString &, const QString &, const QString &) { return path; });
    notices.clear();
    w.child<QToolButton>(qPrintable(button))->click();
    ReportWidget::setSaveFileChooser({});
    QStringList files;
    // Hidden files are listed too, so a leftover temporary file would show up.
    for (QDirIterator it(out.path(), QDir::Files | QDir::Hidden, QDirIterator::Subdirectories); it.hasNext();)
        files << QDir(out.path()).relativeFilePath(it.next());
    files.removeOne(QStringLiteral("plain"));
    if (!written.isEmpty()) {
        QVERIFY2(notices.isEmpty(), qPrintable(notices.value(0).text));
        QCOMPARE(files, QStringList{written});
        QVERIFY(QFileInfo(out.filePath(written)).size() > 0);
        return;
    }
    QCOMPARE(notices.size(), 1);
    QCOMPARE(notices.first().title, QStringLiteral("Export Error"));
    // A failed export names the full path and then gives a reason of more than three characters on
    // the next line.
    QVERIFY2(notices.first().text.startsWith(QStringLiteral("Could not write %1:\n").arg(path)), qPrintable(notices.first().text));
    QVERIFY2(notices.first().text.section(QLatin1Char('\n'), 1).trimmed().size() > 3, qPrintable(notices.first().text));
    QVERIFY(files.isEmpty());
}

// The log database ends the viewer's sessions: the next report opens its
// connection again; when that cannot be, the box says so.
void tst_ReportQueries::survivesDatabaseRestart()
{
    OPEN_LOGDB(db);
    fillProject(*db.pdb);
    const qint64 t0 = utc(2025, 3, 5, 8);
    QVERIFY(db.run(QStringLiteral("INSERT INTO logs.tag_log (tag_id, data_value, logtime) SELECT 1, i, %1 + i "
                                  "FROM generate_series(0, 9) i").arg(t0)));
    QVERIFY(db.run(QStringLiteral("INSERT INTO logs.alarm_log (alarm_id, dataval, logtime) VALUES (3, 1, %1)").arg(t0)));
    // The fixture's ProjectDatabase is released before the window opens.
    db.pdb.reset();
    QStringList boxes;
    // Database errors are collected as "title: text" instead of being logged.
    ErrorPresenter::setHandler([&](const QString &title, const QString &text) { boxes << title + QStringLiteral(": ") + text; });
    recordNotices();
    Window w(switchesFor(db.login()), nullptr);
    const ReportQueryData tags = between(CONTENT_TAGLOGS, t0, t0 + 1000);
    const ReportQueryData alarms = between(CONTENT_ALARMLOGS, t0, t0 + 1000);
    auto *table = w.child<QTreeView>("tableView_tagPeriodFilter");
    auto *history = w.child<QTreeView>("treeView_alarmHistory");
    // Ends every other session on this database and returns how many were ended.
    const QString endSessions = QStringLiteral("SELECT count(pg_terminate_backend(pid)) FROM pg_stat_activity "
                                               "WHERE datname = '%1' AND pid <> pg_backend_pid()").arg(db.name());

    // Both rounds end the window's sessions first. Each report must then reconnect and still show
    // its rows, without any error box.
    for (int round = 0; round < 2; ++round) {
        // the window's report session at least (its other sessions ended in the first round)
        QVERIFY(testsupport::psql(QStringLiteral("postgres"), endSessions).trimmed().toInt() >= 1);
        QVERIFY(w.applyFilterFromJson(queryJson(tags)));
        QCOMPARE(table->model()->rowCount(), 10);
        QVERIFY(w.applyFilterFromJson(queryJson(alarms)));
        QCOMPARE(history->model()->rowCount(), 1);
    }
    QCOMPARE(boxes, QStringList());

    // the database refuses new sessions: the box, not an empty report
    testsupport::psql(QStringLiteral("postgres"), QStringLiteral("ALTER DATABASE \"%1\" ALLOW_CONNECTIONS false").arg(db.name()));
    testsupport::psql(QStringLiteral("postgres"), endSessions);
    QVERIFY(w.applyFilterFromJson(queryJson(alarms)));
    QCOMPARE(boxes.size(), 1);
    QVERIFY2(boxes.first().startsWith(QStringLiteral("Database Error: ")), qPrintable(boxes.first()));
    QVERIFY(w.applyFilterFromJson(queryJson(tags)));
    QCOMPARE(boxes.size(), 2);
    testsupport::psql(QStringLiteral("postgres"), QStringLiteral("ALTER DATABASE \"%1\" ALLOW_CONNECTIONS true").arg(db.name()));
    // and back
    QVERIFY(w.applyFilterFromJson(queryJson(tags)));
    QCOMPARE(table->model()->rowCount(), 10);
    QCOMPARE(boxes.size(), 2);
    // Puts back the logging handler that main installs.
    ErrorPresenter::setHandler([](const QString &title, const QString &text) { qWarning().noquote() << title << text; });
}

void tst_ReportQueries::filterExpressions_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("valid");
    // "&" means and, "|" means or, and spaces around them are optional.
    QTest::newRow("one word") << "pump" << true;
    QTest::newRow("words") << "pump valve" << true;
    QTest::newRow("and") << "pump & valve" << true;
    QTest::newRow("or, unspaced") << "pump|valve" << true;
    // An operator at either end, two operators in a row, or an operator alone is invalid.
    QTest::newRow("leading and") << "& x" << false;
    QTest::newRow("trailing or") << "x |" << false;
    QTest::newRow("two operators") << "a & | b" << false;
    QTest::newRow("operator alone") << "&" << false;
}

// A filter text that would make no valid statement is refused with a word on
// why, before any statement runs.
void tst_ReportQueries::filterExpressions()
{
    QFETCH(QString, text);
    QFETCH(bool, valid);
    // The static check and the window's validity update must agree on every text.
    QCOMPARE(ProjectDatabase::validFilterExpression(text), valid);
    recordNotices();
    // No connection is given, so no statement can run. The refusal comes from the check alone.
    Window w(QStringList{QStringLiteral("reportdesk")}, nullptr);
    ReportQueryData q;
    q.contentType = CONTENT_TAGLOGS;
    q.tagfilter.ftip = TAGS_WITH_KEYWORDS;
    q.tagfilter.keywords = text;
    w.updateValidity(q);
    QCOMPARE(q.isValid, valid);
    // A refused filter adds exactly one notice, saying it is not valid. An accepted one adds none.
    QCOMPARE(notices.size(), valid ? 0 : 1);
    if (!valid)
        QVERIFY2(notices.first().text.contains(QStringLiteral("not valid")), qPrintable(notices.first().text));
}

// Alarm and event tables: readable headers, blank for a time that has not come.
void tst_ReportQueries::logTablesReadable()
{
    OPEN_LOGDB(db);
    fillProject(*db.pdb);
    const qint64 t0 = utc(2025, 3, 5, 8);
    // Acknowledge and recover times of -1 stand for times that have not come yet.
    QVERIFY(db.run(QStringLiteral("INSERT INTO logs.alarm_log (alarm_id, dataval, trigertime, acktime, recovtime, logtime) "
                                  "VALUES (3, 1, %1, -1, -1, %1)").arg(t0)));
    QVERIFY(db.run(QStringLiteral("INSERT INTO logs.event_log (event_desc, logtime) VALUES ('in', %1)").arg(t0)));
    recordNotices();
    Window w(switchesFor(db.login()), nullptr);
    const ReportQueryData alarms = between(CONTENT_ALARMLOGS, t0 - 1, t0 + 1);
    QVERIFY(w.applyFilterFromJson(queryJson(alarms)));
    const QAbstractItemModel *history = w.child<QTreeView>("treeView_alarmHistory")->model();
    QStringList headers;
    for (int c = 0; c < history->columnCount(); ++c)
        headers << history->headerData(c, Qt::Horizontal).toString();
    QCOMPARE(headers, (QStringList{"Log Id", "Alarm Definition", "Data Value", "Trigger Time", "Acknowledge Time",
                                   "Recover Time", "Log Time"}));
    // The alarm column shows the definition's name rather than the id 3.
    QCOMPARE(history->index(0, 1).data().toString(), QStringLiteral("alarm3"));
    QVERIFY(!history->index(0, 3).data().toString().isEmpty());
    // Both -1 times show as empty cells, while the trigger time shows text.
    QCOMPARE(history->index(0, 4).data().toString(), QString());
    QCOMPARE(history->index(0, 5).data().toString(), QString());

    // The event pane needs the same interval set before applying its filter.
    w.eventTimeWidget->setTimeinterval(alarms.timeinterval);
    w.child<QToolButton>("toolButton_applyEventFilter")->click();
    const QAbstractItemModel *events = w.child<QTreeView>("treeView_eventLogs")->model();
    headers.clear();
    for (int c = 0; c < events->columnCount(); ++c)
        headers << events->headerData(c, Qt::Horizontal).toString();
    QCOMPARE(headers, (QStringList{"Time", "User Name", "IP Address", "Event", "State", "Tag"}));
    QCOMPARE(events->rowCount(), 1);
    QVERIFY(notices.isEmpty());
}

// The "between" end a log page starts with is "now", whenever the query runs,
// until the user edits it.
void tst_ReportQueries::betweenEndFollowsClock()
{
    qint64 now = utc(2026, 12, 14, 8);
    // Every editor built afterwards reads this lambda as its clock, so advancing now moves "now"
    // for it.
    TimeIntervalWidget::setClock([&now] { return now; });
    TimeIntervalWidget editor;
    QCOMPARE(editor.timeinterval().endTime, now);
    now += 3600000;
    // A freshly built editor keeps following the clock: after an hour, its end is the new now.
    const TimeIntervalDef handedOut = editor.timeinterval();
    QCOMPARE(handedOut.endTime, now);
    // the window shows the query it ran: still following
    editor.setTimeinterval(handedOut);
    now += 60000;
    QCOMPARE(editor.timeinterval().endTime, now);
    QCOMPARE(editor.findChild<QDateTimeEdit *>(QStringLiteral("dateTimeEdit_end"))->dateTime().toMSecsSinceEpoch(), now);

    // an end the user sets stays
    auto *end = editor.findChild<QDateTimeEdit *>(QStringLiteral("dateTimeEdit_end"));
    end->setFocus();
    // One key press on the focused end field counts as a user edit.
    QTest::keyClick(end, Qt::Key_Down);
    const qint64 chosen = end->dateTime().toMSecsSinceEpoch();
    QVERIFY(chosen != now);
    now += 60000;
    QCOMPARE(editor.timeinterval().endTime, chosen);
    // From then on the end stays at the chosen time, and the editor reports that it no longer
    // follows the clock.
    QVERIFY(!editor.endFollowsClock());

    // and a saved query's end is its own
    TimeIntervalWidget other;
    TimeIntervalDef saved = handedOut;
    saved.endTime = utc(2026, 1, 1);
    // An interval with an end that was not handed out keeps that end as the clock moves.
    other.setTimeinterval(saved);
    now += 60000;
    QCOMPARE(other.timeinterval().endTime, saved.endTime);
    TimeIntervalWidget::setClock({});
}

int main(int argc, char **argv)
{
    // The zone is set before QApplication is created, and utc() in this file depends on it.
    testsupport::ReportTestEnvironment env("UTC");
    QApplication app(argc, argv);
    reportdesk::initResources();
    // Errors are logged instead of shown in boxes, so nothing modal stops an unattended run.
    // survivesDatabaseRestart swaps this handler and puts it back.
    ErrorPresenter::setHandler([](const QString &title, const QString &text) {
        qWarning().noquote() << title << text;
    });
    tst_ReportQueries t;
    return QTest::qExec(&t, argc, argv);
}

#include "tst_reportqueries.moc"
