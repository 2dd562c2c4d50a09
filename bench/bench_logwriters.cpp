// libs: Database Qt5::Sql pq
// Tag log writes on PostgreSQL through the logger as the server runs it (a
// worker thread; the pass's rows handed to its buffer, single rows by queued
// calls): the drain time of one 64,000-row pass, gathered into multi-row
// inserts (bufferTagLogs) and row by row (logTagData).
// The gathered pass is measured next to a plain COPY of the same rows into
// the same day table it writes, in the same iteration (vs_copy: the pass's
// share of COPY's speed). BM_TrendOneTag reads one tag's trend over a day of
// 2,000,000 rows with and without the day table's (tag_id, logtime) index
// (vs_without_index). BM_Sustained offers a 64,000-row pass every 2 s (32,000 rows/s)
// for SCADA_BENCH_SUSTAIN_S seconds (default 30; 600 for the ten-minute run)
// and reports the rows/s written and the rows still queued at the end.
// Needs the test cluster (SCADA_PG_* variables).
#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QDateTime>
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
        QVector<TagLog> pass;
        pass.reserve(kPass);
        for (int id = 0; id < kPass; ++id) {
            TagLog l;
            l.tag_id = id;
            l.data_value = id * 0.25;
            l.logtime = t;
            if (gathered)
                pass.append(l);
            else
                QMetaObject::invokeMethod(logger, "logTagData", Qt::QueuedConnection, Q_ARG(TagLog, l));
        }
        // as the server's window hands over a pass: straight into the buffer
        if (gathered)
            logger->bufferTagLogs(pass);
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

PGconn *copyConnection(Fixture *f, benchmark::State &state)
{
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
        return nullptr;
    }
    return conn;
}

// The day table the rows of time t go to.
QByteArray dayTable(qint64 t)
{
    return QStringLiteral("logs.\"tag_log_%1\"")
        .arg(QDateTime::fromMSecsSinceEpoch(t, Qt::UTC).toString(QStringLiteral("yyyy-MM-dd")))
        .toUtf8();
}

// COPY of rows (tag id, value, time) into a table; false on failure.
bool copyRows(PGconn *conn, const QByteArray &table, const QByteArray &data)
{
    PGresult *r = PQexec(conn, "COPY " + table + " (tag_id, data_value, logtime, logdate) FROM STDIN");
    const bool started = PQresultStatus(r) == PGRES_COPY_IN;
    PQclear(r);
    if (!started)
        return false;
    PQputCopyData(conn, data.constData(), data.size());
    PQputCopyEnd(conn, nullptr);
    bool ok = true;
    while ((r = PQgetResult(conn))) {
        ok = ok && PQresultStatus(r) == PGRES_COMMAND_OK;
        PQclear(r);
    }
    return ok;
}

QByteArray copyText(int tags, int perTag, qint64 t, qint64 stepMs)
{
    QByteArray data;
    data.reserve(qint64(tags) * perTag * 56);
    for (int n = 0; n < perTag; ++n) {
        const qint64 at = t + n * stepMs;
        const QByteArray time = QByteArray::number(at) + '\t'
                                + QDateTime::fromMSecsSinceEpoch(at, Qt::UTC).toString(Qt::ISODateWithMs).toUtf8()
                                + '\n';
        for (int id = 0; id < tags; ++id)
            data += QByteArray::number(id) + '\t' + QByteArray::number(id * 0.25, 'g', 17) + '\t' + time;
    }
    return data;
}

// The gathered pass, and in the same iteration (timed apart) the same rows by
// COPY straight into the day table the pass wrote.
void BM_Pass64000Gathered(benchmark::State &state)
{
    Fixture *f = fixture();
    PGconn *conn = copyConnection(f, state);
    if (!conn)
        return;
    double passS = 0;
    double copyS = 0;
    for (auto _ : state) {
        f->empty();
        QElapsedTimer clock;
        clock.start();
        f->post(true);
        f->drain();
        const qint64 passNs = clock.nsecsElapsed();
        f->empty();
        clock.restart();
        if (!copyRows(conn, dayTable(f->t), copyText(kPass, 1, f->t, 0))) {
            state.SkipWithError(PQerrorMessage(conn));
            break;
        }
        const qint64 copyNs = clock.nsecsElapsed();
        state.SetIterationTime(passNs / 1e9);
        passS += passNs / 1e9;
        copyS += copyNs / 1e9;
    }
    PQfinish(conn);
    state.SetItemsProcessed(state.iterations() * kPass);
    if (passS > 0)
        state.counters["vs_copy"] = copyS / passS;
}

void BM_Pass64000RowByRow(benchmark::State &state)
{
    passThroughLogger(state, false);
}

// One tag's trend (the reporter's sampled read) over a day of 2,000,000 rows
// of 2,000 tags, with the day table's (tag_id, logtime) index and, in the same
// iteration, without it.
void BM_TrendOneTag(benchmark::State &state)
{
    Fixture *f = fixture();
    PGconn *conn = copyConnection(f, state);
    if (!conn)
        return;
    const int tags = 2000;
    const int perTag = 1000;
    const qint64 day = kT0 + Q_INT64_C(86400000) * 10;
    const QByteArray table = dayTable(day);
    // the partition trigger makes the day table and its indexes
    PQclear(PQexec(conn, "INSERT INTO logs.tag_log (tag_id, data_value, logtime) VALUES (0, 0, "
                             + QByteArray::number(day) + ")"));
    if (!copyRows(conn, table, copyText(tags, perTag, day + 1, 60000))) {
        state.SkipWithError(PQerrorMessage(conn));
        PQfinish(conn);
        return;
    }
    PQclear(PQexec(conn, "ANALYZE " + table));
    ReportQueryData query;
    query.contentType = CONTENT_TAGLOGS;
    query.reptypedef.repTip = REPORT_ALLDATASAMPLED;
    query.timeinterval.intervaltip = TINTERVAL_BETWEEN;
    query.timeinterval.startTime = day;
    query.timeinterval.endTime = day + Q_INT64_C(86400000) - 1;
    query.tagfilter.ftip = TAGS_SELECTEDS;
    query.tagfilter.itemIdList = {1234};
    const QByteArray index = QStringLiteral("\"tag_log_%1_indx2\"")
                                 .arg(QDateTime::fromMSecsSinceEpoch(day, Qt::UTC).toString(QStringLiteral("yyyy-MM-dd")))
                                 .toUtf8();
    double withS = 0;
    double withoutS = 0;
    int rows = 0;
    for (auto _ : state) {
        QElapsedTimer clock;
        clock.start();
        rows = f->check->tagLogs(query).size();
        const qint64 withNs = clock.nsecsElapsed();
        PQclear(PQexec(conn, "DROP INDEX logs." + index));
        clock.restart();
        f->check->tagLogs(query);
        const qint64 withoutNs = clock.nsecsElapsed();
        PQclear(PQexec(conn, "CREATE INDEX " + index + " ON " + table + " USING btree (tag_id, logtime)"));
        state.SetIterationTime(withNs / 1e9);
        withS += withNs / 1e9;
        withoutS += withoutNs / 1e9;
    }
    PQfinish(conn);
    state.counters["rows"] = rows;
    if (withS > 0)
        state.counters["vs_without_index"] = withoutS / withS;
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

BENCHMARK(BM_Pass64000Gathered)->Unit(benchmark::kMillisecond)->Iterations(5)->UseManualTime();
BENCHMARK(BM_Pass64000RowByRow)->Unit(benchmark::kMillisecond)->Iterations(1)->UseRealTime();
BENCHMARK(BM_TrendOneTag)->Unit(benchmark::kMillisecond)->Iterations(5)->UseManualTime();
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
