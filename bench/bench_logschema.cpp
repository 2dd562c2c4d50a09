// libs: Database Qt5::Sql
// The log schema on PostgreSQL: the per-minute aggregation call with 1,000,000
// raw rows in the running hour, next to a bare grouped read of the same rows;
// single-row inserts through the day-table trigger, next to plain inserts into
// the day table itself. Needs the test cluster (SCADA_PG_* variables).
#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>

#include <cstdio>
#include <memory>

#include "benchpostgres.h"
#include "projectdatabase.h"

namespace {

const qint64 kHour = Q_INT64_C(1705363200000); // 2024-01-16 00:00 UTC, a whole hour
const int kRawRows = 1000000;
const int kInsertRows = 5000;

void quietHandler(QtMsgType, const QMessageLogContext &, const QString &) {}

struct Fixture
{
    QString name;
    std::unique_ptr<ProjectDatabase> pdb;
    QSqlDatabase db() const { return QSqlDatabase::database(pdb->connectionName()); }
};

Fixture *fixture()
{
    static Fixture *f = [] {
        auto *p = new Fixture;
        p->name = QStringLiteral("bench_logschema_%1").arg(QCoreApplication::applicationPid());
        p->pdb = createBenchDatabase(p->name);
        p->pdb->createTables();
        p->pdb->compatibilityCheck();
        // the day table through the trigger, the bulk straight into it: 1,000 tags
        // with a value every 3.6 s over the hour
        p->pdb->executeQuery(QStringLiteral("INSERT INTO logs.tag_log (tag_id, data_value, logtime) VALUES (0, 0, %1)")
                                 .arg(kHour));
        p->pdb->executeQuery(QStringLiteral("INSERT INTO logs.\"tag_log_2024-01-16\" (tag_id, data_value, logtime) "
                                            "SELECT i % 1000, random() * 100, %1 + (i / 1000) * 3600 "
                                            "FROM generate_series(1, %2) i; ANALYZE logs.\"tag_log_2024-01-16\"")
                                 .arg(kHour)
                                 .arg(kRawRows - 1));
        return p;
    }();
    return f;
}

void BM_GenAgrHour(benchmark::State &state)
{
    Fixture *f = fixture();
    QSqlQuery q(f->db());
    for (auto _ : state) {
        if (!q.exec(QStringLiteral("SELECT logs.gen_agrhour(%1)").arg(kHour + 59 * 60000)))
            state.SkipWithError(qPrintable(q.lastError().text()));
    }
    state.counters["rows"] = kRawRows;
}

// Baseline: the same rows grouped per tag without median, writes or levels above.
void BM_BareGroupedRead(benchmark::State &state)
{
    Fixture *f = fixture();
    QSqlQuery q(f->db());
    for (auto _ : state) {
        if (!q.exec(QStringLiteral("SELECT tag_id, avg(data_value), sum(data_value), max(data_value), "
                                   "min(data_value), count(data_value) FROM logs.tag_log WHERE logtime >= %1 AND "
                                   "logtime < %2 GROUP BY tag_id")
                        .arg(kHour)
                        .arg(kHour + 59 * 60000)))
            state.SkipWithError(qPrintable(q.lastError().text()));
        while (q.next()) {
        }
    }
}

void insertRows(benchmark::State &state, const QString &table)
{
    Fixture *f = fixture();
    QSqlQuery q(f->db());
    q.prepare(QStringLiteral("INSERT INTO %1 (tag_id, data_value, logtime) VALUES (?, ?, ?)").arg(table));
    qint64 t = kHour + 3600000;
    for (auto _ : state) {
        for (int i = 0; i < kInsertRows; ++i) {
            q.addBindValue(i % 1000);
            q.addBindValue(double(i));
            q.addBindValue(t++);
            if (!q.exec()) {
                state.SkipWithError(qPrintable(q.lastError().text()));
                return;
            }
        }
    }
    state.SetItemsProcessed(state.iterations() * kInsertRows);
}

void BM_InsertThroughTrigger(benchmark::State &state)
{
    insertRows(state, QStringLiteral("logs.tag_log"));
}

void BM_InsertIntoDayTable(benchmark::State &state)
{
    insertRows(state, QStringLiteral("logs.\"tag_log_2024-01-16\""));
}

} // namespace

BENCHMARK(BM_BareGroupedRead)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_GenAgrHour)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_InsertIntoDayTable)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_InsertThroughTrigger)->Unit(benchmark::kMillisecond)->Iterations(3);

int main(int argc, char **argv)
{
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
