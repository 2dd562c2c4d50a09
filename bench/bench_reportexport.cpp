// libs: ReportDeskWidgets Database Qt5::Sql Qt5::Widgets
// The report window's whole-report export of a 100,000-row tag report
// (SCADA_BENCH_EXPORT_ROWS for another size) to CSV and XLSX, through its
// export buttons as a user runs it (exact pages, progress dialog), next to
// psql's \copy of the same rows to a CSV file in the same run. Reports the
// peak resident size each export adds and the process's peak. Needs the test
// cluster (SCADA_PG_*).
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QToolButton>

#include <cstdio>
#include <memory>

#include "benchmemory.h"
#include "benchpostgres.h"
#include "errorpresenter.h"
#include "projectdatabase.h"
#include "reportdeskresources.h"
#include "reportwidget.h"

namespace {

const qint64 kStart = Q_INT64_C(1704067200000); // 2024-01-01 00:00 UTC
// Tag ids run 1..kTags, both in the inserted rows and in the report filter.
const int kTags = 4;

// Built once by fixture() and shared by both benchmarks. The report window and the database
// connection live here so that setup stays out of every timed loop.
struct Fixture
{
    QString name;
    std::unique_ptr<ProjectDatabase> pdb;
    qint64 rows = 100000;
    qint64 end = 0;
    std::unique_ptr<ReportWidget> window;
    // The exports and the psql copy write into this directory, and their sizes and line counts are
    // read back from it.
    QTemporaryDir out;
};

// Builds the one filter used both to drive the window and to get the statement handed to psql, so
// both read the same rows.
ReportQueryData query(const Fixture &f)
{
    ReportQueryData q;
    q.contentType = CONTENT_TAGLOGS;
    q.reptypedef.repTip = REPORT_ALLDATA;
    q.timeinterval.intervaltip = TINTERVAL_BETWEEN;
    q.timeinterval.startTime = kStart;
    q.timeinterval.endTime = f.end;
    for (int t = 1; t <= kTags; ++t)
        q.tagfilter.itemIdList << t;
    return q;
}

Fixture *fixture()
{
    // A function-local static runs the lambda on the first call only. Whichever benchmark runs
    // first pays for the setup, before its loop starts.
    static Fixture *f = [] {
        auto *p = new Fixture;
        if (qEnvironmentVariableIsSet("SCADA_BENCH_EXPORT_ROWS"))
            p->rows = qgetenv("SCADA_BENCH_EXPORT_ROWS").toLongLong();
        p->name = QStringLiteral("bench_export_%1").arg(QCoreApplication::applicationPid());
        p->pdb = createBenchDatabase(p->name);
        // The session's zone is set to UTC to match the TZ that main sets for the process.
        p->pdb->executeQuery(QStringLiteral("SET TIME ZONE 'UTC'"));
        p->pdb->createTables();
        p->pdb->compatibilityCheck();
        // Channel 1 is inserted first because every tag below refers to it through Kanal_Id.
        pKanalDef_t channel;
        channel.Id = 1;
        channel.Name = QStringLiteral("line");
        p->pdb->insertChannelWithId(&channel);
        for (int t = 1; t <= kTags; ++t) {
            pEtiketDef_t tag;
            tag.Id = t;
            tag.Kanal_Id = 1;
            tag.Name = QStringLiteral("tag%1").arg(t);
            p->pdb->insertTagWithId(&tag);
        }
        // one row a second per tag: the rows fit one day table
        p->end = kStart + (p->rows / kTags) * 1000;
        // Each row g of 0..rows-1 goes to tag g % 4 + 1 at kStart + (g / 4) seconds, so each
        // second holds one row per tag. For example, g = 5 gives tag 2 at kStart + 1000. With
        // 100,000 rows, end is kStart + 25,000,000 and the last row, g = 99,999, lands at kStart +
        // 24,999,000.
        p->pdb->executeQuery(
            QStringLiteral("INSERT INTO logs.tag_log (tag_id, data_value, logtime) SELECT g % %1 + 1, random() * 100, "
                           "%2 + (g / %1) * 1000 FROM generate_series(0, %3 - 1) g")
                .arg(kTags)
                .arg(kStart)
                .arg(p->rows));
        // The rows were just bulk-loaded, so ANALYZE gives the planner statistics for them.
        p->pdb->executeQuery(QStringLiteral("ANALYZE logs.tag_log"));
        const LoginData l = benchLogin(p->name);
        // QProcess passes this environment on, so the psql child started by BM_PsqlCopy can log in
        // without a prompt.
        qputenv("PGPASSWORD", l.dbPassword.toLocal8Bit());
        p->window = std::make_unique<ReportWidget>(
            QStringList{QStringLiteral("reportdesk"), QStringLiteral("-server"), l.serverAdr, QStringLiteral("-port"),
                        QString::number(l.serverPort), QStringLiteral("-user"), l.dbUserName,
                        QStringLiteral("-database"), l.dbName},
            nullptr);
        QJsonObject o;
        query(*p).writeToJson(o);
        // If the filter is not accepted, no export can run, so the process stops.
        if (!p->window->applyFilterFromJson(QString::fromUtf8(QJsonDocument(o).toJson()))) {
            std::fprintf(stderr, "the report does not run\n");
            std::exit(1);
        }
        return p;
    }();
    return f;
}

// Counts lines until readLine returns an empty array, which happens only at end of file. A CSV
// header counts as a line, and a file that won't open gives 0.
qint64 lines(const QString &path)
{
    QFile file(path);
    qint64 n = 0;
    if (file.open(QIODevice::ReadOnly))
        for (QByteArray line = file.readLine(); !line.isEmpty(); line = file.readLine())
            ++n;
    return n;
}

// range(0): 0 CSV, 1 XLSX
void BM_WindowExport(benchmark::State &state)
{
    Fixture *f = fixture();
    const bool xlsx = state.range(0) == 1;
    const QString path = f->out.filePath(xlsx ? QStringLiteral("report.xlsx") : QStringLiteral("report.csv"));
    // The save dialog is replaced by a callback that returns path. Every click therefore
    // overwrites the same file without waiting for a user.
    ReportWidget::setSaveFileChooser([path](QWidget *, const QString &, const QString &, const QString &) { return path; });
    auto *button = f->window->findChild<QToolButton *>(xlsx ? QStringLiteral("toolButton_export_filter_period_excell")
                                                             : QStringLiteral("toolButton_export_filter_period_csv"));
    // peak_added_MiB is the high-water mark after all iterations minus the resident size read
    // here.
    const qint64 before = statusKiB("VmRSS:");
    restartPeak();
    for (auto _ : state)
        button->click();
    state.counters["peak_added_MiB"] = double(statusKiB("VmHWM:") - before) / 1024.0;
    state.counters["process_peak_MiB"] = double(statusKiB("VmHWM:")) / 1024.0;
    state.counters["file_MiB"] = double(QFile(path).size()) / (1024.0 * 1024.0);
    if (!xlsx)
        state.counters["lines"] = double(lines(path));
}

// Baseline: psql's \copy of the same rows (the report's statement) to CSV.
void BM_PsqlCopy(benchmark::State &state)
{
    Fixture *f = fixture();
    const LoginData l = benchLogin(f->name);
    const QString path = f->out.filePath(QStringLiteral("copy.csv"));
    // The same statement the window runs, with an ORDER BY on log time and then id appended.
    const QString statement = f->pdb->tagLogReportStatement(query(*f))
                              + QStringLiteral(" ORDER BY logs.tag_log.logtime, logs.tag_log.taglog_id");
    const QStringList args{QStringLiteral("-h"), l.serverAdr, QStringLiteral("-p"), QString::number(l.serverPort),
                           QStringLiteral("-U"), l.dbUserName, QStringLiteral("-d"), l.dbName, QStringLiteral("-q"),
                           QStringLiteral("-c"),
                           QStringLiteral("\\copy (%1) TO '%2' WITH (FORMAT csv, HEADER)").arg(statement, path)};
    for (auto _ : state) {
        QProcess psql;
        psql.start(QStringLiteral("psql"), args);
        // Waits with no timeout. A nonzero exit marks the run as skipped, with psql's error text
        // as the reason.
        psql.waitForFinished(-1);
        if (psql.exitCode() != 0)
            state.SkipWithError(psql.readAllStandardError().constData());
    }
    state.counters["lines"] = double(lines(path));
}

} // namespace

// MinTime is in seconds.
BENCHMARK(BM_PsqlCopy)->Unit(benchmark::kMillisecond)->MinTime(1.0);
BENCHMARK(BM_WindowExport)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->MinTime(1.0);

int main(int argc, char **argv)
{
    qputenv("TZ", "UTC");
    // The offscreen platform lets the window's widgets exist without a display.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    reportdesk::initResources();
    qInstallMessageHandler([](QtMsgType, const QMessageLogContext &, const QString &) {});
    // boxes would wait for a click: their texts go to the terminal
    const auto say = [](const QString &title, const QString &text) {
        std::fprintf(stderr, "%s: %s\n", qPrintable(title), qPrintable(text));
    };
    // Errors and notices are printed to stderr instead of opening message boxes.
    ErrorPresenter::setHandler(say);
    ReportWidget::setNotifier([say](ReportWidget::NoticeKind, QWidget *, const QString &title, const QString &text) {
        say(title, text);
    });
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    // If no benchmark ran, this call builds the fixture here so the database can still be dropped.
    // The window and connection are closed before the drop.
    Fixture *f = fixture();
    f->window.reset();
    f->pdb.reset();
    // WITH (FORCE) also ends any other sessions still open on the database, so the drop does not
    // fail.
    QSqlQuery(adminDb()).exec(QStringLiteral("DROP DATABASE IF EXISTS %1 WITH (FORCE)").arg(f->name));
    return 0;
}
