// libs: Database Qt5::Sql pq
// Tag log writes on PostgreSQL through the logger as the server runs it (a
// worker thread fed by queued calls): the drain time of one 64,000-row pass,
// gathered into multi-row inserts (bufferTagLog) and row by row (logTagData),
// next to a plain COPY of the same rows into the same table in the same run
// (vs_copy). BM_Sustained offers a 64,000-row pass every 2 s (32,000 rows/s)
// for SCADA_BENCH_SUSTAIN_S seconds (default 30; 600 for the ten-minute run)
// and reports the rows/s written and the rows still queued at the end.
// Needs the test cluster (SCADA_PG_* variables).
#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QThread>

#include <postgresql/libpq-fe.h>

#include <cstdio>
#include <memory>

#include "benchpostgres.h"
#include "projectdatabase.h"

namespace {

const int kPass = 64000;
const qint64 kT0 = Q_INT64_C(1705363200000);

void quietHandler(QtMsgType, const QMessageLogContext &, const QString &) {}

// A fresh database with the log schema; the logger lives in its own thread
// with its pool, as in the server.
struct Fixture
{
    QString name;
    std::unique_ptr<ProjectDatabase> check; // this thread's connection, for counts
    ProjectDatabase *logger = nullptr;
    QThread thread;
    qint64 t = kT0;

    Fixture()
    {
        name = QStringLiteral("bench_logwriters_%1").arg(QCoreApplication::applicationPid());
        QSqlQuery(adminDb()).exec(QStringLiteral("CREATE DATABASE %1").arg(name));
        check = std::make_unique<ProjectDatabase>(DB_PGSQL, QStringLiteral("benchcheck"));
        check->setLoginInfo(benchLogin(name));
        if (!check->connectOnlyDataBase()) {
            std::fprintf(stderr, "no PostgreSQL: %s\n", qPrintable(check->lastError()));
            std::exit(1);
        }
        check->createTables();
        check->compatibilityCheck();

        logger = new ProjectDatabase(DB_PGSQL, QStringLiteral("benchlogger"));
        logger->setLoginInfo(benchLogin(name));
        thread.start();
        logger->moveToThread(&thread);
        bool ok = false;
        QMetaObject::invokeMethod(
            logger, [&] { ok = logger->connectDataBase(true); }, Qt::BlockingQueuedConnection);
        if (!ok) {
            std::fprintf(stderr, "logger did not connect\n");
            std::exit(1);
        }
    }
    ~Fixture()
    {
        QMetaObject::invokeMethod(logger, [this] { delete logger; }, Qt::BlockingQueuedConnection);
        thread.quit();
        thread.wait();
        check.reset(); // its connection goes before the database
        QSqlQuery(adminDb()).exec(QStringLiteral("DROP DATABASE IF EXISTS %1").arg(name));
    }

    qint64 rows() { return check->queryCustomCommand(QStringLiteral("SELECT count(*) FROM logs.tag_log")).toLongLong(); }
    void empty() { check->executeQuery(QStringLiteral("TRUNCATE logs.tag_log CASCADE")); }

    // One pass: a row per tag, all in the same second, as the 3 s pass sends them.
    void post(bool gathered)
    {
        t += 3000;
        for (int id = 0; id < kPass; ++id) {
            TagLog l;
            l.tag_id = id;
            l.data_value = id * 0.25;
            l.logtime = t;
            if (gathered)
                QMetaObject::invokeMethod(logger, "bufferTagLog", Qt::QueuedConnection, Q_ARG(TagLog, l));
            else
                QMetaObject::invokeMethod(logger, "logTagData", Qt::QueuedConnection, Q_ARG(TagLog, l));
        }
    }
    // Waits until the logger has taken every call posted so far.
    void drain()
    {
        QMetaObject::invokeMethod(
            logger, [this] { logger->flushTagLogs(); }, Qt::BlockingQueuedConnection);
    }
};

Fixture *fixture()
{
    static Fixture *f = new Fixture;
    return f;
}

void passThroughLogger(benchmark::State &state, bool gathered)
{
    Fixture *f = fixture();
    for (auto _ : state) {
        state.PauseTiming();
        f->empty();
        state.ResumeTiming();
        f->post(gathered);
        f->drain();
    }
    state.SetItemsProcessed(state.iterations() * kPass);
}

void BM_Pass64000Gathered(benchmark::State &state)
{
    passThroughLogger(state, true);
}

void BM_Pass64000RowByRow(benchmark::State &state)
{
    passThroughLogger(state, false);
}

// Baseline: the same rows by COPY into the same table (trigger included).
void BM_Pass64000Copy(benchmark::State &state)
{
    Fixture *f = fixture();
    const LoginData l = benchLogin(f->name);
    const QByteArray conninfo = QStringLiteral("host=%1 port=%2 user=%3 password=%4 dbname=%5")
                                    .arg(l.serverAdr)
                                    .arg(l.serverPort)
                                    .arg(l.dbUserName, l.dbPassword, l.dbName)
                                    .toUtf8();
    PGconn *conn = PQconnectdb(conninfo.constData());
    if (PQstatus(conn) != CONNECTION_OK) {
        state.SkipWithError(PQerrorMessage(conn));
        PQfinish(conn);
        return;
    }
    for (auto _ : state) {
        state.PauseTiming();
        f->empty();
        f->t += 3000;
        state.ResumeTiming();
        QByteArray data;
        data.reserve(kPass * 48);
        for (int id = 0; id < kPass; ++id) {
            data += QByteArray::number(id) + '\t' + QByteArray::number(id * 0.25, 'g', 17) + '\t'
                    + QByteArray::number(f->t) + '\n';
        }
        PGresult *r =
            PQexec(conn, "COPY logs.tag_log (tag_id, data_value, logtime) FROM STDIN");
        PQclear(r);
        PQputCopyData(conn, data.constData(), data.size());
        PQputCopyEnd(conn, nullptr);
        while ((r = PQgetResult(conn)))
            PQclear(r);
    }
    PQfinish(conn);
    state.SetItemsProcessed(state.iterations() * kPass);
}

void BM_Sustained(benchmark::State &state)
{
    Fixture *f = fixture();
    const int seconds = qEnvironmentVariableIsSet("SCADA_BENCH_SUSTAIN_S")
                            ? qEnvironmentVariableIntValue("SCADA_BENCH_SUSTAIN_S")
                            : 30;
    for (auto _ : state) {
        f->empty();
        QElapsedTimer clock;
        clock.start();
        qint64 posted = 0;
        while (clock.elapsed() < seconds * 1000) {
            f->post(true);
            posted += kPass;
            const qint64 next = posted / kPass * 2000;
            while (clock.elapsed() < next)
                QThread::msleep(20);
        }
        const qint64 written = f->rows();
        const double elapsed = clock.elapsed() / 1000.0;
        state.counters["rows_per_s"] = written / elapsed;
        state.counters["queued_at_end"] = double(posted - written);
        f->drain();
    }
}

} // namespace

BENCHMARK(BM_Pass64000Gathered)->Unit(benchmark::kMillisecond)->Iterations(5)->UseRealTime();
BENCHMARK(BM_Pass64000RowByRow)->Unit(benchmark::kMillisecond)->Iterations(1)->UseRealTime();
BENCHMARK(BM_Pass64000Copy)->Unit(benchmark::kMillisecond)->Iterations(5)->UseRealTime();
BENCHMARK(BM_Sustained)->Unit(benchmark::kMillisecond)->Iterations(1)->UseRealTime();

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    qRegisterMetaType<TagLog>("TagLog");
    qInstallMessageHandler(quietHandler);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    delete fixture();
    QSqlDatabase::removeDatabase(QStringLiteral("bench_admin"));
    return 0;
}
