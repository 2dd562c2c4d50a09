// libs: Database Qt5::Sql
// Trend reads of one tag over 1 day, 30 days and 1 year (a value a minute), with
// the aggregate tables empty (random sample of raw rows) and filled (medians),
// next to the bare SELECT of the window's raw rows; and a 100,000-row tag report
// loaded whole into its query model, next to reading the same statement through
// a bare query. Needs the test cluster (SCADA_PG_* variables).
#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>

#include <cstdio>
#include <memory>

#include "benchpostgres.h"
#include "projectdatabase.h"
#include "sqlquerymodel.h"

namespace {

const qint64 kDay = 86400000;
const qint64 kEnd = Q_INT64_C(1735689600000); // 2025-01-01 00:00 UTC
const int kDays = 366;

void quietHandler(QtMsgType, const QMessageLogContext &, const QString &) {}

struct Fixture
{
    QString name;
    std::unique_ptr<ProjectDatabase> pdb;
    bool aggregates = false;
    QSqlDatabase db() const { return QSqlDatabase::database(pdb->connectionName()); }

    void setAggregates(bool on)
    {
        if (on == aggregates)
            return;
        pdb->executeQuery(QStringLiteral("SELECT logs.clear_agrdata(0)"));
        if (on) {
            // the rows the live aggregation would have left, built in bulk
            pdb->executeQuery(QStringLiteral(
                "INSERT INTO logs.tag_log_agrhour (tag_id, data_avg, data_median, logtime, samplecount) "
                "SELECT tag_id, avg(data_value), percentile_cont(0.5) WITHIN GROUP (ORDER BY data_value), "
                "logtime / 3600000 * 3600000, count(data_value) FROM logs.tag_log GROUP BY 1, 4; "
                "INSERT INTO logs.tag_log_agrday (tag_id, data_avg, data_median, logtime, samplecount) "
                "SELECT tag_id, avg(data_avg), percentile_cont(0.5) WITHIN GROUP (ORDER BY data_median), "
                "(extract(epoch FROM date_trunc('day', to_timestamp(logtime / 1000))) * 1000)::bigint, "
                "sum(samplecount) FROM logs.tag_log_agrhour GROUP BY 1, 4; "
                "INSERT INTO logs.tag_log_agrmonth (tag_id, data_avg, data_median, logtime, samplecount) "
                "SELECT tag_id, avg(data_avg), percentile_cont(0.5) WITHIN GROUP (ORDER BY data_median), "
                "(extract(epoch FROM date_trunc('month', to_timestamp(logtime / 1000))) * 1000)::bigint, "
                "sum(samplecount) FROM logs.tag_log_agrday GROUP BY 1, 4; "
                "ANALYZE logs.tag_log_agrhour; ANALYZE logs.tag_log_agrday; ANALYZE logs.tag_log_agrmonth"));
        }
        aggregates = on;
    }
};

Fixture *fixture()
{
    static Fixture *f = [] {
        auto *p = new Fixture;
        p->name = QStringLiteral("bench_reports_%1").arg(QCoreApplication::applicationPid());
        p->pdb = createBenchDatabase(p->name);
        p->pdb->executeQuery(QStringLiteral("SET TIME ZONE 'UTC'"));
        p->pdb->createTables();
        p->pdb->compatibilityCheck();
        // a year of one value a minute for tags 1..3: the first row of each day
        // through the trigger makes the day table, the rest goes straight in
        p->pdb->executeQuery(QStringLiteral(
            "DO $$ DECLARE d integer; s bigint; t text; BEGIN "
            "FOR d IN 1..%1 LOOP s := %2 - d::bigint * 86400000; "
            "INSERT INTO logs.tag_log (tag_id, data_value, logtime) VALUES (1, 0, s); "
            "t := 'tag_log_' || to_char(to_timestamp(s / 1000) AT TIME ZONE 'UTC', 'YYYY-MM-DD'); "
            "EXECUTE format('INSERT INTO logs.%I (tag_id, data_value, logtime) SELECT g %% 3 + 1, random() * 100, "
            "$1 + (g / 3) * 60000 FROM generate_series(1, 3 * 1440 - 1) g', t) USING s; "
            "END LOOP; END $$; ANALYZE logs.tag_log")
                                 .arg(kDays)
                                 .arg(kEnd));
        return p;
    }();
    return f;
}

ReportQueryData trend(qint64 days)
{
    ReportQueryData q;
    q.reptypedef.repTip = REPORT_ALLDATASAMPLED;
    q.timeinterval.intervaltip = TINTERVAL_BETWEEN;
    q.timeinterval.startTime = kEnd - days * kDay;
    q.timeinterval.endTime = kEnd;
    q.tagfilter.itemIdList = {1};
    return q;
}

void BM_TrendRead(benchmark::State &state)
{
    Fixture *f = fixture();
    f->setAggregates(state.range(1) != 0);
    const ReportQueryData q = trend(state.range(0));
    size_t rows = 0;
    for (auto _ : state)
        rows = f->pdb->tagLogs(q).size();
    state.counters["rows"] = double(rows);
}

// Baseline: the raw rows of the same window, read whole.
void BM_BareWindowSelect(benchmark::State &state)
{
    Fixture *f = fixture();
    QSqlQuery q(f->db());
    q.setForwardOnly(true);
    size_t rows = 0;
    for (auto _ : state) {
        rows = 0;
        q.exec(QStringLiteral("SELECT tag_id, data_value, logtime FROM logs.tag_log WHERE tag_id = 1 AND logtime > %1 "
                              "AND logtime < %2")
                   .arg(kEnd - state.range(0) * kDay)
                   .arg(kEnd));
        while (q.next())
            ++rows;
    }
    state.counters["rows"] = double(rows);
}

ReportQueryData report()
{
    ReportQueryData q = trend(70); // 100,800 rows of tag 1
    q.reptypedef.repTip = REPORT_ALLDATA;
    return q;
}

void BM_TagReportIntoModel(benchmark::State &state)
{
    Fixture *f = fixture();
    SqlQueryModel *m = f->pdb->tagLogQueryModel();
    for (auto _ : state) {
        f->pdb->updateTaglogQueryModelPartial(report(), 100000);
        while (m->canFetchMore())
            m->fetchMore();
    }
    state.counters["rows"] = m->rowCount();
}

// Baseline: the model's own statement read through a bare query.
void BM_TagReportBareQuery(benchmark::State &state)
{
    Fixture *f = fixture();
    QSqlQuery q(f->db());
    q.setForwardOnly(true);
    size_t rows = 0;
    for (auto _ : state) {
        rows = 0;
        q.exec(QStringLiteral("SELECT logs.tag_log.logtime,logs.tag_log.tag_id,logs.tag_log.data_value FROM "
                              "logs.tag_log WHERE (logs.tag_log.tag_id = 1) AND logs.tag_log.logtime >= %1 AND "
                              "logs.tag_log.logtime < %2 ORDER BY logtime ASC LIMIT 100000")
                   .arg(kEnd - 70 * kDay)
                   .arg(kEnd));
        while (q.next())
            ++rows;
    }
    state.counters["rows"] = double(rows);
}

} // namespace

BENCHMARK(BM_BareWindowSelect)->Arg(1)->Arg(30)->Arg(365)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_TrendRead)
    ->Args({1, 0})
    ->Args({30, 0})
    ->Args({365, 0})
    ->Args({1, 1})
    ->Args({30, 1})
    ->Args({365, 1})
    ->Unit(benchmark::kMillisecond)
    ->Iterations(5);
BENCHMARK(BM_TagReportBareQuery)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_TagReportIntoModel)->Unit(benchmark::kMillisecond)->Iterations(3);

int main(int argc, char **argv)
{
    qputenv("TZ", "UTC"); // the process and the session share one calendar
    QCoreApplication app(argc, argv);
    qInstallMessageHandler(quietHandler);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    if (Fixture *f = fixture()) {
        f->pdb.reset();
        QSqlQuery(adminDb()).exec(QStringLiteral("DROP DATABASE IF EXISTS %1 WITH (FORCE)").arg(f->name));
    }
    return 0;
}
