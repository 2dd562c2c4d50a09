// Report exports (CSV, HTML, XML), the display proxies and the report engine
// over the log schema, in Europe/Berlin local time.
#include <QApplication>
#include <QBuffer>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>
#include <QSignalSpy>
#include <QStandardItemModel>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest>

#include "differencelogfiltermodel.h"
#include "eventlogfiltermodel.h"
#include "exportprogressdialog.h"
#include "intervallogfiltermodel.h"
#include "projectdbfixture.h"
#include "reportdeskresources.h"
#include "reportengine.h"
#include "reportproxymodel.h"
#include "tagchannelitemmodel.h"
#include "testsupport.h"

namespace {

// Milliseconds since the epoch for a wall-clock time taken as local time. main hands Europe/Berlin
// to the test environment.
qint64 berlin(int y, int mo, int d, int h = 0, int mi = 0, int s = 0)
{
    return QDateTime(QDate(y, mo, d), QTime(h, mi, s), Qt::LocalTime).toMSecsSinceEpoch();
}

// A table of texts; the first row holds the headers.
std::unique_ptr<QStandardItemModel> table(const QList<QStringList> &rows)
{
    // rows must hold at least the header row. The model gets one row fewer than the list, and as
    // many columns as there are headers.
    auto m = std::make_unique<QStandardItemModel>(rows.size() - 1, rows.first().size());
    m->setHorizontalHeaderLabels(rows.first());
    for (int r = 1; r < rows.size(); ++r)
        for (int c = 0; c < rows.at(r).size(); ++c)
            m->setItem(r - 1, c, new QStandardItem(rows.at(r).at(c)));
    return m;
}

// n data rows, where row i holds i, T and vi. A row's position can be read back from its value
// text, as progressAndCancel does with v41 and v42.
std::unique_ptr<QStandardItemModel> numberedRows(int n)
{
    QList<QStringList> rows { { QStringLiteral("Time"), QStringLiteral("Tag"), QStringLiteral("Value") } };
    for (int i = 0; i < n; ++i)
        rows << QStringList { QString::number(i), QStringLiteral("T"), QStringLiteral("v%1").arg(i) };
    return table(rows);
}

// The exact tail every HTML export ends with. htmlExport and engineTagReports compare against it
// byte for byte.
const char *const kHtmlClosing
    = "</table>\t\t\t\t\n<script language=\"javascript\" type=\"text/javascript\"> \n"
      "//<![CDATA[\t\n    setFilterGrid(\"table1\"); \n//]]> \n</script> \n</body> \n"
      "</html> \n";

// The filter page template from resources. It is empty when resources are not registered, which
// initTestCase rules out. HTML exports start with these bytes.
QByteArray templateBytes()
{
    QFile f(QStringLiteral(":/scripts/filter.htm"));
    return f.open(QIODevice::ReadOnly | QIODevice::Text) ? f.readAll() : QByteArray();
}

// Presses Cancel of the export's progress dialog once its bar reaches a row,
// and records every row the bar showed.
struct ProgressWatcher {
    // With zero interval the timer fires on every pass of the event loop, so it only sees the bar
    // while the export lets events run.
    QTimer timer;
    // Only changes are recorded. A value equal to the last one recorded is not added again.
    QList<int> values;
    // -1 never cancels. Any other value makes each tick click Cancel once the bar is at or past
    // it.
    int cancelAt = -1;

    ProgressWatcher()
    {
        timer.setInterval(0);
        QObject::connect(&timer, &QTimer::timeout, [this] {
            for (QWidget *w : QApplication::topLevelWidgets()) {
                auto *dlg = qobject_cast<ExportProgressDialog *>(w);
                if (!dlg || !dlg->isVisible())
                    continue;
                const int v = dlg->findChild<QProgressBar *>(QStringLiteral("progressBar"))->value();
                if (values.isEmpty() || values.last() != v)
                    values << v;
                if (cancelAt >= 0 && v >= cancelAt)
                    dlg->findChild<QPushButton *>(QStringLiteral("pushButton_cancel"))->click();
            }
        });
        timer.start();
    }
};

// Names for the proxies to resolve: tag 17 is Boiler temp and alarm 4 is High level. Any other id
// has no name here.
void fillNames(TagChannelItemModel &tch)
{
    pEtiketDef_t t;
    t.Id = 17;
    t.Name = QStringLiteral("Boiler temp");
    tch.addToTagModel(t);
    pAlarmItem_t a;
    a.Id = 4;
    a.alarm_name = QStringLiteral("High level");
    tch.addAlarm(a, false);
}

} // namespace

class tst_ReportEngine : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void xmlNames_data();
    void xmlNames();
    void xmlExport();
    void csvExport();
    void htmlExport();
    void progressAndCancel();
    void fileExports();
    void proxies();
    void engineTrend();
    void engineTagReports();
    void engineChangeTargets_data();
    void engineChangeTargets();
    void engineAlarmsAndEvents();
};

void tst_ReportEngine::initTestCase()
{
    // Registered once for all tests. Both HTML exports and templateBytes read the template from
    // these resources.
    reportdesk::initResources();
    QVERIFY(!templateBytes().isEmpty());
}

void tst_ReportEngine::xmlNames_data()
{
    // The attribute name is c, the column number, a dot, then the header reduced to ASCII letters.
    // Accented letters keep their base (ğ gives g, ş gives s). Digits, underscores, blanks and
    // letters with no ASCII base, such as ı, are dropped. An empty header leaves just c3.
    QTest::addColumn<int>("column");
    QTest::addColumn<QString>("header");
    QTest::addColumn<QString>("name");
    QTest::newRow("accent dropped") << 2 << QStringLiteral("Değer") << QStringLiteral("c2.Deger");
    QTest::newRow("underscores") << 0 << QStringLiteral("alarm_log_id") << QStringLiteral("c0.alarmlogid");
    QTest::newRow("digits and underscore") << 5 << QStringLiteral("tag_id2") << QStringLiteral("c5.tagid");
    QTest::newRow("blanks") << 1 << QStringLiteral(" Change in\tT 1 ") << QStringLiteral("c1.ChangeinT");
    QTest::newRow("no ASCII base") << 3 << QStringLiteral("ışık") << QStringLiteral("c3.sk");
    QTest::newRow("empty") << 3 << QString() << QStringLiteral("c3.");
}

void tst_ReportEngine::xmlNames()
{
    QFETCH(int, column);
    QFETCH(QString, header);
    QFETCH(QString, name);
    QCOMPARE(ReportEngine::xmlAttributeName(column, header), name);
}

void tst_ReportEngine::xmlExport()
{
    // One row to test escaping: & becomes &amp;, < and " become &lt; and &quot;, while > stays as
    // it is. The control character \x01 is removed, and ç passes through as UTF-8.
    auto m = table({ { QStringLiteral("Time"), QStringLiteral("Değer"), QStringLiteral("tag_id") },
        { QStringLiteral("a&b"), QStringLiteral("<\"q\">"), QString::fromUtf8("x\x01y\xc3\xa7") } });
    QCOMPARE(ReportEngine::exportModelTo(FILE_XML, m.get(), {}),
        QByteArray(
            "<?xml version=\"1.0\" encoding=\"UTF-8\"?> \n<ExportXML> \n"
            "  <Row c0.Time = \"a&amp;b\" c1.Deger = \"&lt;&quot;q&quot;>\" c2.tagid = \"xy\xc3\xa7\"  /> \n"
            "</ExportXML>"));
    // hidden columns keep the model's numbering
    QCOMPARE(ReportEngine::exportModelTo(FILE_XML, m.get(), { 0, 1 }),
        QByteArray("<?xml version=\"1.0\" encoding=\"UTF-8\"?> \n<ExportXML> \n"
                   "  <Row c2.tagid = \"xy\xc3\xa7\"  /> \n</ExportXML>"));
    // An empty model still gives the declaration and the root element.
    QStandardItemModel empty(0, 2);
    QCOMPARE(ReportEngine::exportModelTo(FILE_XML, &empty, {}),
        QByteArray("<?xml version=\"1.0\" encoding=\"UTF-8\"?> \n<ExportXML> \n</ExportXML>"));

    // an independent parser accepts what a hostile cell can hold
    QString nasty;
    // Every ASCII character from 1 to 127, plus U+FFFE, which XML does not allow in documents.
    for (int u = 1; u < 0x80; ++u)
        nasty += QChar(u);
    nasty += QChar(0xFFFE);
    m->setItem(0, 1, new QStandardItem(nasty));
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("report.xml"));
    // The overload with a path writes a file and returns success as a bool.
    QVERIFY(ReportEngine::exportModelTo(FILE_XML, m.get(), path, {}));
    QVERIFY(testsupport::xmllintAccepts(path));

    // A null model and XLSX both give the bytes Export Error. The format value 7, which no case
    // covers, gives empty bytes.
    QCOMPARE(ReportEngine::exportModelTo(FILE_XML, nullptr, {}), QByteArray("Export Error"));
    QCOMPARE(ReportEngine::exportModelTo(FILE_XLSX, m.get(), {}), QByteArray("Export Error"));
    QCOMPARE(ReportEngine::exportModelTo(ExportFormat(7), m.get(), {}), QByteArray());
}

void tst_ReportEngine::csvExport()
{
    auto m = table({ { QStringLiteral("Time"), QStringLiteral("Tag"), QStringLiteral("Value") },
        { QStringLiteral("01.03.2024 10:15:00"), QStringLiteral("T1"), QStringLiteral("12.5") },
        { QStringLiteral("a;b"), QStringLiteral("say \"hi\""), QStringLiteral("two\nlines") } });
    // Fields are joined by space, semicolon, space. Each data row ends with a space before the
    // newline, while the header does not. A cell holding a semicolon, quote or newline is quoted
    // with its inner quotes doubled, so say "hi" becomes "say ""hi""".
    QCOMPARE(ReportEngine::exportModelTo(FILE_CSV, m.get(), {}),
        QByteArray("Time ; Tag ; Value\n01.03.2024 10:15:00 ; T1 ; 12.5 \n"
                   "\"a;b\" ; \"say \"\"hi\"\"\" ; \"two\nlines\" \n"));
    // a hidden last column leaves the separator; a hidden first starts at column 1
    QCOMPARE(ReportEngine::exportModelTo(FILE_CSV, m.get(), { 2, 0 }),
        QByteArray("Tag ; \nT1 ;  \n\"say \"\"hi\"\"\" ;  \n"));
    QStandardItemModel empty(0, 2);
    empty.setHorizontalHeaderLabels({ QStringLiteral("a"), QStringLiteral("b") });
    // An empty model gives the header line alone.
    QCOMPARE(ReportEngine::exportModelTo(FILE_CSV, &empty, {}), QByteArray("a ; b\n"));
}

void tst_ReportEngine::htmlExport()
{
    auto m = table({ { QStringLiteral("Time"), QStringLiteral("<Tag>") },
        { QStringLiteral("t&1"), QStringLiteral("\"v\"") } });
    // The template comes first, then an empty h2 and a header row. Each data row puts column 0 in
    // a bold cell and pads the other cells with spaces. Text is escaped in headers and cells
    // alike.
    const QByteArray out = ReportEngine::exportModelTo(FILE_HTML, m.get(), {});
    QCOMPARE(out,
        templateBytes()
            + "<h2></h2> \n<tr> \n      <th><strong>Time</strong></th> \n"
              "      <th><strong>&lt;Tag&gt;</strong></th> \n</tr> \n"
              "  <tr> \n      <td><strong>t&amp;1</strong></td> \n<td> &quot;v&quot; </td> \n"
              "  </tr> \n"
            + kHtmlClosing);
    // without column 0 no cell is bold
    QVERIFY(!ReportEngine::exportModelTo(FILE_HTML, m.get(), { 0 }).contains("<td><strong>"));
}

// Progress moves in steps of a hundredth of the rows; Cancel ends the export
// without its closing text (HTML checks before a row, CSV and XML after).
void tst_ReportEngine::progressAndCancel()
{
    // Expected steps: for 250 rows only even values, never 1; for 99 rows steps of 1, so 1 itself
    // appears.
    const struct {
        int rows;
        int step;
    } steps[] = { { 250, 2 }, { 99, 1 } };
    for (const auto &s : steps) {
        auto m = numberedRows(s.rows);
        ProgressWatcher watcher;
        QByteArray bytes;
        QBuffer buffer(&bytes);
        // Written to a buffer in memory, so only the progress values and the return value are
        // checked.
        QVERIFY(ReportEngine::writeCVSToDevice(&buffer, m.get(), true, {}));
        // More than 10 distinct values shows that the watcher really saw the dialog during the
        // export.
        QVERIFY(watcher.values.size() > 10);
        for (int v : watcher.values)
            QVERIFY2(v % s.step == 0, qPrintable(QStringLiteral("%1 rows showed %2").arg(s.rows).arg(v)));
        QCOMPARE(watcher.values.contains(1), s.step == 1);
    }

    auto m = numberedRows(300);
    {
        ProgressWatcher watcher;
        watcher.cancelAt = 40;
        QByteArray bytes;
        QBuffer buffer(&bytes);
        // A cancelled export returns false, and the closing table tag is never written.
        QVERIFY(!ReportEngine::writeHtmlToDevice(&buffer, m.get(), true, {}));
        QVERIFY(!bytes.contains("</table>"));
        // the row at which the cancel was seen is missing, the one before is there
        const int seen = watcher.values.last();
        // 300 rows step by 3, so the bar shows 39 and then 42, the first value at or past 40. HTML
        // checks before writing a row, so v41 is the last row written and v42 is missing.
        QCOMPARE(seen, 42);
        QVERIFY(bytes.contains("<td> v41 </td>"));
        QVERIFY(!bytes.contains("<td> v42 </td>"));
    }
    {
        ProgressWatcher watcher;
        watcher.cancelAt = 40;
        QByteArray bytes;
        QBuffer buffer(&bytes);
        // XML checks after a row, so the row during which Cancel was seen, v42, is written, v43 is
        // not, and no closing element follows.
        QVERIFY(!ReportEngine::writeXmlToDevice(&buffer, m.get(), true, {}));
        QVERIFY(bytes.contains("c2.Value = \"v42\""));
        QVERIFY(!bytes.contains("c2.Value = \"v43\""));
        QVERIFY(!bytes.contains("</ExportXML>"));
    }
    // the dialog goes with its export
    for (QWidget *w : QApplication::topLevelWidgets())
        QVERIFY(!qobject_cast<ExportProgressDialog *>(w));
}

// File exports replace a file whole or not at all.
void tst_ReportEngine::fileExports()
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("report.csv"));
    QVERIFY(testsupport::writeFile(path, "older report\n"));
    auto big = numberedRows(5000);
    for (ExportFormat f : { FILE_CSV, FILE_HTML, FILE_XML }) {
        // Under this limit, writing 5000 rows must fail for each of the three formats.
        testsupport::FileSizeLimit limit(4096);
        QVERIFY(!ReportEngine::exportModelTo(f, big.get(), path, {}));
    }
    // After all three failures the older file still holds exactly its old bytes.
    QCOMPARE(testsupport::readFile(path), QByteArray("older report\n"));

    {
        ProgressWatcher watcher;
        // A cancelled export also leaves the older file intact.
        watcher.cancelAt = 100;
        QVERIFY(!ReportEngine::exportModelTo(FILE_XML, big.get(), path, {}));
    }
    QCOMPARE(testsupport::readFile(path), QByteArray("older report\n"));

    auto small = numberedRows(1);
    // A successful export replaces the old content as a whole.
    QVERIFY(ReportEngine::exportModelTo(FILE_CSV, small.get(), path, {}));
    QCOMPARE(testsupport::readFile(path), QByteArray("Time ; Tag ; Value\n0 ; T ; v0 \n"));
    // A null model and a path into a folder that does not exist both fail.
    QVERIFY(!ReportEngine::exportModelTo(FILE_CSV, nullptr, path, {}));
    QVERIFY(!ReportEngine::exportModelTo(
        FILE_CSV, small.get(), dir.filePath(QStringLiteral("no/such/dir.csv")), {}));
    // without an XLSX writer (as in the server) nothing is written
    ReportEngine::setXlsxWriter(nullptr);
    const QString xlsx = dir.filePath(QStringLiteral("report.xlsx"));
    QVERIFY(!ReportEngine::exportModelTo(FILE_XLSX, small.get(), xlsx, {}));
    QVERIFY(!QFile::exists(xlsx));
    // initResources runs again after the writer was cleared, so later tests run with whatever it
    // sets up.
    reportdesk::initResources();
}

void tst_ReportEngine::proxies()
{
    TagChannelItemModel tch;
    fillNames(tch);

    // alarm rows: kinds by header, "tag" tested first
    QCOMPARE(ReportProxyModel::classify(QStringLiteral("Tag_Time")), ReportProxyModel::COLTYPE_TAGID);
    // Row 1 holds ids with no names (alarm 5, tag 99), a value that is not a number, a zero
    // trigger time and an acknowledge time that is not a number.
    auto alarms
        = table({ { QStringLiteral("alarm_log_id"), QStringLiteral("alarm_id"), QStringLiteral("dataval"),
                      QStringLiteral("trigertime"), QStringLiteral("acktime"), QStringLiteral("Tag_Time") },
            { QStringLiteral("9"), QStringLiteral("4"), QStringLiteral("2.5"),
                QString::number(berlin(2024, 3, 1, 10, 15)), QStringLiteral("-1"), QStringLiteral("17") },
            { QStringLiteral("10"), QStringLiteral("5"), QStringLiteral("x"), QStringLiteral("0"),
                QStringLiteral("oops"), QStringLiteral("99") } });
    ReportProxyModel rp;
    rp.setSourceModel(alarms.get());
    QVERIFY(!rp.index(0, 2).data().isValid()); // no names yet: empty cells
    // setModels supplies the names: afterwards, alarm ids show alarm names and tag ids show tag
    // names.
    rp.setModels(&tch, alarms.get());
    auto row = [&rp](int r) {
        QStringList out;
        for (int c = 0; c < rp.columnCount(); ++c)
            out << rp.index(r, c).data().toString();
        return out;
    };
    // The trigger time shows as dd.MM.yyyy hh:mm:ss in local time. An acknowledge time of -1 is
    // shown as it is.
    QCOMPARE(row(0), (QStringList { "9", "High level", "2.5", "01.03.2024 10:15:00", "-1", "Boiler temp" }));
    // The unknown alarm 5 shows empty and the unknown tag 99 shows None. Zero shows as the epoch
    // in Berlin time, one hour ahead of UTC. oops is left as it is.
    QCOMPARE(row(1), (QStringList { "10", "", "x", "01.01.1970 01:00:00", "oops", "None" }));
    QCOMPARE(rp.headerData(1, Qt::Horizontal).toString(), QStringLiteral("alarm_id"));
    // The alarm column has no edit-role value, while plain value columns keep theirs.
    QVERIFY(!rp.index(0, 1).data(Qt::EditRole).isValid());
    QCOMPARE(rp.index(0, 2).data(Qt::EditRole).toString(), QStringLiteral("2.5"));

    // averages: value columns are headed by tag ids
    auto averages = table({ { QStringLiteral("period"), QStringLiteral("17"), QStringLiteral("3") } });
    IntervalLogFilterModel ip(&tch);
    ip.setSourceModel(averages.get());
    QCOMPARE(ip.headerData(0, Qt::Horizontal).toString(), QStringLiteral("period"));
    QCOMPARE(ip.headerData(1, Qt::Horizontal).toString(), QStringLiteral("Boiler temp"));
    QCOMPARE(ip.headerData(2, Qt::Horizontal).toString(), QStringLiteral("None"));

    // A header change_17 becomes a leading blank, then Change in, then the tag's name.
    auto differences = table({ { "a", "b", "c", "d", "change_17" } });
    DifferenceLogFilterModel dp(&tch);
    dp.setSourceModel(differences.get());
    QCOMPARE(dp.headerData(4, Qt::Horizontal).toString(), QStringLiteral(" Change in Boiler temp"));
    QCOMPARE(dp.headerData(3, Qt::Horizontal).toString(), QStringLiteral("d"));
    auto narrow = table({ { "a", "b" } });
    dp.setSourceModel(narrow.get()); // no change column: left alone
    QCOMPARE(dp.headerData(1, Qt::Horizontal).toString(), QStringLiteral("b"));

    auto events = table({ { "logtime", "user_name", "ip_addr", "event_desc", "state_desc", "tag_id" },
        { QString::number(berlin(2024, 7, 1, 8)), "op", "10.0.0.1", "write", "ON", "17" } });
    // getData returns the shown text, with the time formatted and the tag id replaced by its name.
    EventLogFilterModel ep(&tch);
    ep.setSourceModel(events.get());
    QStringList shown;
    for (int c = 0; c < ep.columnCount(); ++c)
        shown << ep.getData(ep.index(0, c)).toString();
    QCOMPARE(shown, (QStringList { "01.07.2024 08:00:00", "op", "10.0.0.1", "write", "ON", "Boiler temp" }));
    // The date format can be changed afterwards, and it applies to the logtime column.
    ep.setDateFormatString(QStringLiteral("yyyy"));
    QCOMPARE(ep.index(0, 0).data().toString(), QStringLiteral("2024"));
}

// A trend reads sampled rows of the query's own tag list.
void tst_ReportEngine::engineTrend()
{
    OPEN_LOGDB(db);
    const qint64 start = berlin(2025, 6, 1, 12);
    // 1500 rows for each of tags 4 and 5, one a second with value i. The query's tag list holds
    // only 4.
    QVERIFY(db.run(
        QStringLiteral("INSERT INTO logs.tag_log (tag_id, data_value, logtime) SELECT t, i, %1 + i * 1000 "
                       "FROM generate_series(1, 1500) i, (VALUES (4), (5)) v(t)")
            .arg(start)));
    ReportEngine engine(db.pdb.get());
    // Registered so that QSignalSpy can store the QList<TagLog> argument of trendDataReady.
    qRegisterMetaType<QList<TagLog>>();
    QSignalSpy ready(&engine, &ReportEngine::trendReady);
    QSignalSpy data(&engine, &ReportEngine::trendDataReady);

    ReportQueryData q;
    q.reptypedef.repTip = REPORT_ALLDATA;
    q.timeinterval.intervaltip = TINTERVAL_BETWEEN;
    q.timeinterval.startTime = start;
    q.timeinterval.endTime = start + 2000 * 1000;
    q.tagfilter.ftip = TAGS_UNDER_CHANNEL;
    // The filter names a channel that does not exist, yet the results still come from itemIdList.
    q.tagfilter.parentChannel = QStringLiteral("no such channel");
    q.tagfilter.itemIdList = { 4 };
    // Both signals are counted right after the call, so they must be emitted before
    // requestTrendData returns. 77 is echoed back as the first argument of trendDataReady.
    engine.requestTrendData(77, q);
    QCOMPARE(ready.count(), 1);
    QCOMPARE(data.count(), 1);
    QCOMPARE(data.at(0).at(0).toLongLong(), 77);
    const QList<TagLog> logs = engine.tagLogs();
    QCOMPARE(data.at(0).at(1).value<QList<TagLog>>().size(), logs.size());
    // a sample (at most 1000 of the 1500 raw rows), of tag 4 alone
    QVERIFY(logs.size() > 0 && logs.size() <= 1000);
    for (const TagLog &l : logs)
        QCOMPARE(l.tag_id, 4);
    // the stored query is not touched
    QCOMPARE(engine.queryData().reptypedef.repTip, REPORT_ALLDATA);
}

void tst_ReportEngine::engineTagReports()
{
    OPEN_LOGDB(db);
    const qint64 start = berlin(2025, 6, 1, 12);
    // 300 rows for tag 4, one a second, where row i holds the value i at start + i s.
    QVERIFY(db.run(
        QStringLiteral("INSERT INTO channels (kanal_id, kanal_name, station) VALUES (1, 'plc', 'North'); "
                       "INSERT INTO tags (tag_id, tagname, kanal_id) VALUES (4, 'flow', 1); "
                       "INSERT INTO logs.tag_log (tag_id, data_value, logtime) SELECT 4, i, %1 + i * 1000 "
                       "FROM generate_series(1, 300) i")
            .arg(start)));
    db.pdb->initTagChannelItemModel();
    ReportEngine engine(db.pdb.get());

    ReportQueryData q;
    q.reptypedef.repTip = REPORT_ALLDATA;
    q.timeinterval.intervaltip = TINTERVAL_BETWEEN;
    q.timeinterval.startTime = start;
    q.timeinterval.endTime = start + 1000 * 1000;
    q.tagfilter.itemIdList = { 4 };
    // This limit is used only by the server path below.
    q.limitRowCount = 50;

    // the viewer pages by 200 rows, the server by the query's own limit
    QPointer<QAbstractItemModel> first = engine.reportModel();
    engine.setQueryData(q);
    engine.populateReportModel();
    QCOMPARE(engine.reportModel()->rowCount(), 200);
    // Replaced models are released with deferred deletion, so the posted deletions are processed
    // before the QPointer is checked.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QVERIFY(first.isNull()); // the replaced empty table is released

    // This call pages by the query's own limit of 50.
    engine.populateReportModelOnQuer(q);
    QAbstractItemModel *report = engine.reportModel();
    QCOMPARE(report->rowCount(), 50);
    const QByteArray xml = engine.generateReportXmlOutput();
    // Row i = 50 holds the value 50, logged at start + 50 000 ms, and its tag id shows as the
    // tag's name.
    QVERIFY(
        xml.contains(QStringLiteral("  <Row c0.Time = \"%1\" c1.Tag = \"flow\" c2.Value = \"50\"  /> \n")
                         .arg(QDateTime::fromMSecsSinceEpoch(start + 50000).toString("dd.MM.yyyy hh:mm:ss"))
                         .toUtf8()));

    // a kind the server has no table for answers with no rows, not the last ones
    q.reptypedef.repTip = REPORT_AVERAGES;
    engine.populateReportModelOnQuer(q);
    QCOMPARE(engine.reportModel()->rowCount(), 0);
    QCOMPARE(engine.generateReportXmlOutput(),
        QByteArray("<?xml version=\"1.0\" encoding=\"UTF-8\"?> \n<ExportXML> \n</ExportXML>"));

    // averages and latest values in the viewer: new tables each time, the old released
    engine.setQueryData(q);
    engine.populateReportModel();
    QPointer<QAbstractItemModel> averages = engine.reportModel();
    // The averages report is expected to be shown through the interval proxy, which names the
    // columns by tag.
    QVERIFY(dynamic_cast<IntervalLogFilterModel *>(averages.data()));
    QCOMPARE(averages->headerData(1, Qt::Horizontal).toString(), QStringLiteral("flow"));
    // Changes the report type and factor but keeps the tag list of the stored query.
    engine.setReportingInterval(REPORT_LAST_VALUE, 5);
    QCOMPARE(engine.queryData().reptypedef.timeFactor, 5);
    QCOMPARE(engine.queryData().tagfilter.itemIdList, QList<int> { 4 });
    engine.populateReportModel();
    // The latest-values report gives one row for the single tag.
    QCOMPARE(engine.reportModel()->rowCount(), 1);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QVERIFY(averages.isNull());

    // a model set from outside stays its giver's
    QStandardItemModel mine;
    // The engine is given a model it does not own. That model must survive the deferred deletions
    // and still have no rows.
    engine.setReportModel(&mine);
    engine.populateReportModel();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QCOMPARE(mine.rowCount(), 0);
    // A fresh engine with no query still produces a complete HTML page that ends with the standard
    // closing.
    QCOMPARE(ReportEngine(db.pdb.get()).generateReportHtmlOutput().endsWith(kHtmlClosing), true);
}

void tst_ReportEngine::engineChangeTargets_data()
{
    // Each row fixes the clock and expects a target time derived from it by the report type.
    QTest::addColumn<qint64>("now");
    QTest::addColumn<int>("type");
    QTest::addColumn<qint64>("target");
    const qint64 march1 = berlin(2025, 3, 1, 0, 30);
    QTest::newRow("yesterday of 1 March")
        << march1 << int(REPORT_CHANGES_ON_YESTERDAY) << berlin(2025, 2, 28, 0, 30);
    QTest::newRow("previous minute") << march1 << int(REPORT_CHANGES_ON_PREVMINUTE) << march1 - 60000;
    QTest::newRow("previous hour") << march1 << int(REPORT_CHANGES_ON_PREVHOUR) << march1 - 3600000;
    // calendar steps across the switch to summer time keep the wall clock
    QTest::newRow("previous week over DST")
        << berlin(2025, 4, 2, 12) << int(REPORT_CHANGES_ON_PREVWEEK) << berlin(2025, 3, 26, 12);
    QTest::newRow("previous month of 31 March")
        << berlin(2025, 3, 31, 9) << int(REPORT_CHANGES_ON_PREVMONTH) << berlin(2025, 2, 28, 9);
    QTest::newRow("previous year of 29 February")
        << berlin(2024, 2, 29, 9) << int(REPORT_CHANGES_ON_PREVYEAR) << berlin(2023, 2, 28, 9);
    QTest::newRow("this hour") << march1 << int(REPORT_CHANGES_ON_THISHOUR) << march1;
    QTest::newRow("on a given day keeps the query's time")
        << march1 << int(REPORT_CHANGES_ON_DAY) << berlin(2020, 1, 1);
}

void tst_ReportEngine::engineChangeTargets()
{
    QFETCH(qint64, now);
    QFETCH(int, type);
    QFETCH(qint64, target);
    OPEN_LOGDB(db);
    QVERIFY(db.run(
        QStringLiteral("INSERT INTO channels (kanal_id, kanal_name, station) VALUES (1, 'plc', 'North'); "
                       "INSERT INTO tags (tag_id, tagname, kanal_id) VALUES (4, 'flow', 1)")));
    db.pdb->initTagChannelItemModel();
    // Fixes the database's clock, so target times are computed from now rather than from the real
    // time.
    db.pdb->setNowForTesting(now);
    ReportEngine engine(db.pdb.get());
    ReportQueryData q;
    q.reptypedef.repTip = ReportType(type);
    // A preset target that only the given-day type keeps. Every other type overwrites it.
    q.reptypedef.targetDatetime = berlin(2020, 1, 1);
    q.tagfilter.itemIdList = { 4 };
    engine.setQueryData(q);
    engine.populateReportModel();
    QCOMPARE(engine.queryData().reptypedef.targetDatetime, target);
    // a change table with one row per tag
    QCOMPARE(engine.reportModel()->rowCount(), 1);
    QCOMPARE(engine.reportModel()->index(0, 0).data().toString(), QStringLiteral("flow"));
}

// The alarm and event reports as the server sends them.
void tst_ReportEngine::engineAlarmsAndEvents()
{
    OPEN_LOGDB(db);
    const qint64 t = berlin(2025, 6, 1, 12);
    // Four alarm rows. Alarm 3 triggers at t and is acknowledged at t + 1 s. Alarm 8, which has no
    // entry in alarms, triggers at t. Alarm 3 is logged again an hour later, outside the 60 s
    // window. The alarm name and the event user name carry markup characters to test escaping.
    QVERIFY(db.run(QStringLiteral(
        "INSERT INTO channels (kanal_id, kanal_name, station) VALUES (1, 'plc', 'North'); "
        "INSERT INTO tags (tag_id, tagname, kanal_id) VALUES (4, 'flow', 1); "
        "INSERT INTO alarms (alarm_id, alarm_name, alarm_class, tag_id) VALUES (3, 'Flow & <low>', "
        "'General', 4); "
        "INSERT INTO logs.alarm_log (alarm_id, dataval, trigertime, acktime, recovtime, logtime) VALUES "
        "(3, 1.5, %1, -1, -1, %1), (3, 1.5, -1, %2, -1, %2), (8, 2, %1, -1, -1, %1), (3, 9, %1, -1, -1, %3); "
        "INSERT INTO logs.event_log (tag_id, user_name, ip_addr, logtime, event_desc, state_desc) VALUES "
        "(4, 'x\"><evil', '127.0.0.1', %1, 'write', 'ON')")
                       .arg(t)
                       .arg(t + 1000)
                       .arg(t + 3600000)));
    db.pdb->initTagChannelItemModel();
    ReportEngine engine(db.pdb.get());
    // Before any model is populated, each XML output is the failure text.
    QCOMPARE(engine.generateAlarmLogsXmlOutput({}), QByteArray("Report Generation Failure"));
    QCOMPARE(engine.generateEventLogsXmlOutput(), QByteArray("Report Generation Failure"));
    QCOMPARE(engine.generateTagLogsXml(nullptr), QByteArray("Report Generation Failure"));

    ReportQueryData q;
    q.contentType = CONTENT_ALARMLOGS;
    q.timeinterval.intervaltip = TINTERVAL_BETWEEN;
    q.timeinterval.startTime = t;
    q.timeinterval.endTime = t + 60000;
    q.alarmfilter.itemIdList = { 3 };
    engine.setQueryData(q);
    engine.populateAlarmLogsModel();
    const QString when = QDateTime::fromMSecsSinceEpoch(t).toString("dd.MM.yyyy hh:mm:ss");
    const QString later = QDateTime::fromMSecsSinceEpoch(t + 1000).toString("dd.MM.yyyy hh:mm:ss");
    const QByteArray alarmXml = engine.generateAlarmLogsXmlOutput({});
    QVERIFY2(
        alarmXml.contains(QStringLiteral("c1.alarmid = \"Flow &amp; &lt;low>\" c2.dataval = \"1.5\" "
                                         "c3.trigertime = \"%1\" c4.acktime = \"-1\" c5.recovtime = \"-1\" "
                                         "c6.logtime = \"%1\"  /> \n")
                              .arg(when)
                              .toUtf8()),
        alarmXml.constData());
    // Two rows for alarm 3, at t and at t + 1 s. Alarm 8 is not in the filter, and the third
    // alarm-3 row lies past the window.
    QCOMPARE(alarmXml.count("<Row "), 2);
    QVERIFY(
        alarmXml.contains(QStringLiteral("c3.trigertime = \"-1\" c4.acktime = \"%1\"").arg(later).toUtf8()));

    // the raw rows, start and end excluded
    engine.generateAlarmLogs();
    // Only the row at t + 1 s is returned: the rows logged exactly at t sit on the excluded start.
    QCOMPARE(engine.alarmLogs().size(), 1);
    QCOMPARE(engine.alarmLogs().first().acktime, t + 1000);
    q.alarmfilter.itemIdList = { 3, 8 };
    // Moving the start 1 ms earlier takes in both rows at t, alarm 3's and alarm 8's, now that 8
    // is in the filter: three rows in all.
    q.timeinterval.startTime = t - 1;
    engine.setQueryData(q);
    engine.generateAlarmLogs();
    QCOMPARE(engine.alarmLogs().size(), 3);

    engine.populateEventLogsModel();
    const QByteArray eventXml = engine.generateEventLogsXmlOutput();
    // The quote and < in the user name are escaped, and tag 4 shows as its name flow.
    QVERIFY2(eventXml.contains(QStringLiteral("  <Row c0.logtime = \"%1\" c1.username = \"x&quot;>&lt;evil\" "
                                              "c2.ipaddr = \"127.0.0.1\" c3.eventdesc = \"write\" "
                                              "c4.statedesc = \"ON\" c5.tagid = \"flow\"  /> \n")
                                   .arg(when)
                                   .toUtf8()),
        eventXml.constData());

    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("alarms.xml"));
    // Column 0 is hidden, so no c0. attribute may appear in the file.
    QVERIFY(engine.writeAlarmLogsXmlOutput(path, { 0 }));
    QVERIFY(testsupport::xmllintAccepts(path));
    QVERIFY(!testsupport::readFile(path).contains("c0."));
    QVERIFY(engine.writeEventLogsCSVOutput(dir.filePath(QStringLiteral("events.csv"))));
    // The CSV header uses the raw column names, not display names.
    QVERIFY(
        testsupport::readFile(dir.filePath(QStringLiteral("events.csv"))).startsWith("logtime ; user_name"));
}

int main(int argc, char *argv[])
{
    // Created before QApplication and kept for the whole run, with the zone that berlin() times
    // assume.
    testsupport::ReportTestEnvironment environment("Europe/Berlin");
    QApplication app(argc, argv);
    tst_ReportEngine tc;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&tc, argc, argv);
}

#include "tst_reportengine.moc"
