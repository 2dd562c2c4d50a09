// libs: ReportDeskWidgets Database Qt5::Sql
// Exact pages of the report window's tag table over tag log rows of 20 tags
// (1 M rows, SCADA_BENCH_PAGING_ROWS for more): the first page, page 100 and
// the page before it, each loaded into the table's query model, next to the
// bare SELECT of the same bounds with LIMIT 500 read through QSqlQuery in the
// same run; and the plain OFFSET form at page 100 for comparison. Prints the
// page statement's plan. Needs the test cluster (SCADA_PG_* variables).
#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QDateTime>
#include <QSqlDatabase>
#include <QSqlQuery>

#include <cstdio>
#include <memory>

#include "benchpostgres.h"
#include "projectdatabase.h"
#include "reportpager.h"
#include "sqlquerymodel.h"

namespace {

const qint64 kStart = Q_INT64_C(1704067200000); // 2024-01-01 00:00 UTC
const qint64 kStepMs = 5000;                    // each tag logs every 5 s
const int kTags = 20;
const int kPage = 500;

struct Fixture
{
    QString name;
    std::unique_ptr<ProjectDatabase> pdb;
    qint64 rows = 1000000;
    qint64 end = 0;
    QVector<LogPageStart> starts; // starts[i]: page i
    QSqlDatabase db() const { return QSqlDatabase::database(pdb->connectionName()); }
};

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
    q.limitRowCount = kPage;
    return q;
}

Fixture *fixture()
{
    static Fixture *f = [] {
        auto *p = new Fixture;
        if (qEnvironmentVariableIsSet("SCADA_BENCH_PAGING_ROWS"))
            p->rows = qgetenv("SCADA_BENCH_PAGING_ROWS").toLongLong();
        p->name = QStringLiteral("bench_paging_%1").arg(QCoreApplication::applicationPid());
        p->pdb = createBenchDatabase(p->name);
        p->pdb->executeQuery(QStringLiteral("SET TIME ZONE 'UTC'"));
        p->pdb->createTables();
        p->pdb->compatibilityCheck();
        const qint64 steps = p->rows / kTags;
        p->end = kStart + steps * kStepMs;
        // one day at a time: the first row through the trigger makes the day
        // table, the rest goes straight into it
        const qint64 perDay = 86400000 / kStepMs;
        for (qint64 day = 0; day * perDay < steps; ++day) {
            const qint64 dayStart = kStart + day * 86400000;
            const qint64 n = qMin(perDay, steps - day * perDay);
            p->pdb->executeQuery(
                QStringLiteral("INSERT INTO logs.tag_log (tag_id, data_value, logtime) VALUES (1, 0, %1)").arg(dayStart));
            p->pdb->executeQuery(
                QStringLiteral("INSERT INTO logs.\"%1\" (tag_id, data_value, logtime) SELECT g % %2 + 1, random() * 100, "
                               "%3 + (g / %2) * %4 FROM generate_series(1, %5 - 1) g")
                    .arg(QStringLiteral("tag_log_")
                             + QDateTime::fromMSecsSinceEpoch(dayStart, Qt::UTC).toString(QStringLiteral("yyyy-MM-dd")))
                    .arg(kTags)
                    .arg(dayStart)
                    .arg(kStepMs)
                    .arg(n * kTags));
        }
        p->pdb->executeQuery(QStringLiteral("ANALYZE logs.tag_log"));

        // the page starts the window records while paging forward
        reportdesk::ReportPager pager;
        const ReportQueryData q = query(*p);
        p->starts << pager.current();
        for (int i = 0; i < 100; ++i) {
            p->pdb->updateTaglogQueryModelPage(q, kPage, pager.current());
            p->starts << pager.next(reportdesk::ReportPager::shownTimes(p->pdb->tagLogQueryModel()));
        }
        QSqlQuery plan(p->db());
        plan.exec(QStringLiteral("EXPLAIN SELECT logs.tag_log.logtime,logs.tag_log.tag_id,logs.tag_log.data_value "
                                 "FROM logs.tag_log WHERE %1 AND logs.tag_log.logtime >= %2 AND logs.tag_log.logtime "
                                 "< %3 AND logs.tag_log.logtime >= %4 ORDER BY logs.tag_log.logtime ASC, "
                                 "logs.tag_log.taglog_id ASC LIMIT 500 OFFSET %5")
                      .arg(QStringLiteral("(logs.tag_log.tag_id = 1 OR logs.tag_log.tag_id = 2)"))
                      .arg(kStart)
                      .arg(p->end)
                      .arg(p->starts.at(100).fromTime)
                      .arg(p->starts.at(100).skip));
        std::fprintf(stderr, "plan of page 100 (%lld rows):\n", static_cast<long long>(p->rows));
        while (plan.next())
            std::fprintf(stderr, "  %s\n", qPrintable(plan.value(0).toString()));
        return p;
    }();
    return f;
}

int touchModel(SqlQueryModel *m)
{
    const int rows = m->rowCount();
    double sum = 0;
    for (int r = 0; r < rows; ++r)
        for (int c = 0; c < 3; ++c)
            sum += m->data(m->index(r, c)).toDouble();
    benchmark::DoNotOptimize(sum);
    return rows;
}

// range(0): the page (0, 100, or 99 reached backwards from 100)
void BM_ExactPage(benchmark::State &state)
{
    Fixture *f = fixture();
    const ReportQueryData q = query(*f);
    const LogPageStart start = f->starts.at(int(state.range(0)));
    int rows = 0;
    for (auto _ : state) {
        f->pdb->updateTaglogQueryModelPage(q, kPage, start);
        rows = touchModel(f->pdb->tagLogQueryModel());
    }
    state.counters["rows"] = rows;
}

// The plain OFFSET page the window used to need for page 100.
void BM_OffsetPage(benchmark::State &state)
{
    Fixture *f = fixture();
    const ReportQueryData q = query(*f);
    int rows = 0;
    for (auto _ : state) {
        f->pdb->updateTaglogQueryModelPartial(q, kPage, int(state.range(0)) * kPage);
        rows = touchModel(f->pdb->tagLogQueryModel());
    }
    state.counters["rows"] = rows;
}

// Baseline: the bare SELECT of the page's bounds with LIMIT 500.
void BM_BareSelect(benchmark::State &state)
{
    Fixture *f = fixture();
    const qint64 from = qMax(kStart, f->starts.at(int(state.range(0))).fromTime);
    QString ids;
    for (int t = 1; t <= kTags; ++t)
        ids += (t > 1 ? QStringLiteral(" OR ") : QString()) + QStringLiteral("tag_id = %1").arg(t);
    const QString sql = QStringLiteral("SELECT logtime, tag_id, data_value FROM logs.tag_log WHERE (%1) AND logtime "
                                       ">= %2 AND logtime < %3 ORDER BY logtime LIMIT 500")
                            .arg(ids)
                            .arg(from)
                            .arg(f->end);
    QSqlQuery q(f->db());
    q.setForwardOnly(true);
    int rows = 0;
    for (auto _ : state) {
        rows = 0;
        q.exec(sql);
        double sum = 0;
        while (q.next()) {
            sum += q.value(0).toDouble() + q.value(1).toDouble() + q.value(2).toDouble();
            ++rows;
        }
        benchmark::DoNotOptimize(sum);
    }
    state.counters["rows"] = rows;
}



} // namespace

BENCHMARK(BM_BareSelect)->Arg(0)->Arg(100)->Arg(99)->Unit(benchmark::kMillisecond)->MinTime(0.5);
BENCHMARK(BM_ExactPage)->Arg(0)->Arg(100)->Arg(99)->Unit(benchmark::kMillisecond)->MinTime(0.5);
BENCHMARK(BM_OffsetPage)->Arg(100)->Unit(benchmark::kMillisecond)->MinTime(0.5);

int main(int argc, char **argv)
{
    qputenv("TZ", "UTC"); // the process and the session share one calendar
    QCoreApplication app(argc, argv);
    qInstallMessageHandler([](QtMsgType, const QMessageLogContext &, const QString &) {});
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    Fixture *f = fixture();
    f->pdb.reset();
    QSqlQuery(adminDb()).exec(QStringLiteral("DROP DATABASE IF EXISTS %1 WITH (FORCE)").arg(f->name));
    return 0;
}
