// libs: Database Qt5::Widgets Qt5::Sql
// The channel, tag and alarm models of a large project (64,000 tags on 1,000
// channels).
//
// BM_FirstLoad: the first initTagChannelItemModel() of a fresh process, one
// process per database (SQLite, PostgreSQL), timed once; next to it, in a fresh
// process of its own, the bare read of the same rows (vs_bare_read). Reported:
// the memory the load adds at its peak (peak_extra_MiB) and what stays
// resident, per tag (bytes_per_tag) and against the bare read's peak.
//
// BM_LookupById / BM_LookupByName: the look-ups the alarm handler and the log
// views make, on the loaded models, next to a scan of the rows (vs_scan), which
// is how they were found before the index.
//
// PostgreSQL needs the test cluster (SCADA_PG_* variables).
#include <benchmark/benchmark.h>

#include "benchmemory.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QRandomGenerator>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTemporaryDir>

#include <cstdio>

#include "benchpostgres.h"
#include "projectdatabase.h"
#include "projectrows.h"
#include "benchtagmodel.h"
#include "tagchannelitemmodel.h"

namespace {

const int kChannels = 1000;
const int kTags = 64000;

void quietHandler(QtMsgType, const QMessageLogContext &, const QString &) {}

LoginData loginFor(DatabaseType type, const QString &db)
{
    if (type == DB_PGSQL)
        return benchLogin(db);
    LoginData l;
    l.dbName = db;
    return l;
}

bool adminStatement(const QString &sql)
{
    bool ok = false;
    {
        QSqlDatabase admin = adminDb();
        ok = admin.isOpen() && QSqlQuery(admin).exec(sql);
    }
    return ok;
}

// A project of 1,000 channels with 64 tags each, written once per database.
class Project
{
public:
    explicit Project(DatabaseType type)
        : m_type(type)
    {
        if (type == DB_SQLITE) {
            m_name = m_dir.filePath(QStringLiteral("bench.db"));
        } else {
            if (qgetenv("SCADA_PG_PORT").isEmpty())
                return;
            m_name = QStringLiteral("bench_models_%1").arg(QCoreApplication::applicationPid());
            if (!adminStatement(QStringLiteral("CREATE DATABASE %1").arg(m_name))) {
                m_name.clear();
                return;
            }
        }
        ProjectDatabase pdb(type, QStringLiteral("fill"));
        pdb.setLoginInfo(loginFor(type, m_name));
        if (!pdb.connectOnlyDataBase()) {
            m_name.clear();
            return;
        }
        pdb.createTables();
        QSqlDatabase db = QSqlDatabase::database(pdb.connectionName());
        db.transaction();
        QSqlQuery q(db);
        q.prepare(QStringLiteral("INSERT INTO channels (kanal_id, kanal_name, protocoltype_id, enabled) VALUES (?, ?, 0, "
                                 "1)"));
        for (int c = 0; c < kChannels; ++c) {
            q.addBindValue(c);
            q.addBindValue(QStringLiteral("Channel%1").arg(c));
            q.exec();
        }
        q.prepare(QStringLiteral("INSERT INTO tags (tag_id, tagname, kanal_id, polfreq, variableaddress, variabletype, "
                                 "loggingfreq, enabled, description) VALUES (?, ?, ?, 1000, ?, 3, 60, 1, 'bench')"));
        for (int t = 0; t < kTags; ++t) {
            q.addBindValue(t);
            q.addBindValue(QStringLiteral("Tag%1").arg(t));
            q.addBindValue(t / (kTags / kChannels));
            q.addBindValue(QString::number(40001 + t % 64));
            q.exec();
        }
        db.commit();
    }
    ~Project()
    {
        if (m_type == DB_PGSQL && !m_name.isEmpty())
            adminStatement(QStringLiteral("DROP DATABASE IF EXISTS %1").arg(m_name));
    }
    QString name() const { return m_name; }

private:
    DatabaseType m_type;
    QTemporaryDir m_dir;
    QString m_name;
};

// One measure in a process of its own: "load" or "bare". Prints
// "<ms> <peak extra KiB> <resident extra KiB> <rows> <index KiB>"; the index of
// the look-ups is built by the first look-up after the load.
int childMain(const QString &what, DatabaseType type, const QString &name)
{
    ProjectDatabase pdb(type, QStringLiteral("bench"));
    pdb.setLoginInfo(loginFor(type, name));
    if (!pdb.connectOnlyDataBase())
        return 1;
    restartPeak();
    const qint64 before = statusKiB("VmRSS:");
    QElapsedTimer t;
    t.start();
    int rows = 0;
    if (what == QLatin1String("load")) {
        pdb.initTagChannelItemModel();
        rows = pdb.tagChannelItemModel()->getTagModel()->rowCount();
    } else {
        // the same statements, every value taken out of the result once
        QSqlQuery q(QSqlDatabase::database(pdb.connectionName()));
        q.setForwardOnly(true);
        for (SQL_TABLE_ID table : {SQL_CHANNEL_TABLE, SQL_TAG_TABLE}) {
            q.exec(projectrows::selectStatement(table));
            const int columns = table == SQL_CHANNEL_TABLE ? projectrows::channel::ColumnCount
                                                           : projectrows::tag::ColumnCount;
            while (q.next()) {
                for (int c = 0; c < columns; ++c)
                    benchmark::DoNotOptimize(q.value(c));
                rows += table == SQL_TAG_TABLE;
            }
        }
    }
    const double ms = t.nsecsElapsed() / 1e6;
    const qint64 peak = statusKiB("VmHWM:") - before;
    const qint64 loaded = statusKiB("VmRSS:");
    qint64 index = 0;
    if (what == QLatin1String("load")) {
        const TagChannelItemModel *m = pdb.tagChannelItemModel();
        benchmark::DoNotOptimize(m->getTagModelItem(1, 0));
        benchmark::DoNotOptimize(m->getChannelModelItemTag(1, 0));
        benchmark::DoNotOptimize(m->getTagIDWithName(QStringLiteral("Tag1")));
        index = statusKiB("VmRSS:") - loaded;
    }
    std::printf("%.3f %lld %lld %d %lld\n", ms, peak, loaded - before, rows, index);
    return 0;
}

struct ChildResult
{
    bool ok = false;
    double ms = 0;
    double peakKiB = 0;
    double residentKiB = 0;
    int rows = 0;
    double indexKiB = 0;
};

ChildResult runChild(const QString &what, DatabaseType type, const QString &name)
{
    QProcess p;
    p.start(QCoreApplication::applicationFilePath(),
            {QStringLiteral("--child"), what, QString::number(type), name});
    p.waitForFinished(600000);
    const QList<QByteArray> fields = p.readAllStandardOutput().trimmed().split(' ');
    ChildResult r;
    if (p.exitCode() != 0 || fields.size() != 5)
        return r;
    r.ok = true;
    r.ms = fields[0].toDouble();
    r.peakKiB = fields[1].toDouble();
    r.residentKiB = fields[2].toDouble();
    r.rows = fields[3].toInt();
    r.indexKiB = fields[4].toDouble();
    return r;
}

void BM_FirstLoad(benchmark::State &state)
{
    const auto type = static_cast<DatabaseType>(state.range(0));
    Project project(type);
    if (project.name().isEmpty()) {
        state.SkipWithError("database not available");
        return;
    }
    ChildResult load, bare;
    for (auto _ : state) {
        bare = runChild(QStringLiteral("bare"), type, project.name());
        load = runChild(QStringLiteral("load"), type, project.name());
        state.SetIterationTime(load.ms / 1000.0);
    }
    if (!load.ok || !bare.ok || load.rows != kTags + 1) {
        state.SkipWithError("a child process failed");
        return;
    }
    state.counters["vs_bare_read"] = load.ms / bare.ms;
    state.counters["peak_extra_MiB"] = load.peakKiB / 1024.0;
    state.counters["bare_peak_MiB"] = bare.peakKiB / 1024.0;
    state.counters["bytes_per_tag"] = load.residentKiB * 1024.0 / kTags;
    state.counters["index_bytes_per_tag"] = load.indexKiB * 1024.0 / kTags;
}

// The models of the project, filled through the holder as a load fills them.
TagChannelItemModel &loadedModels()
{
    static TagChannelItemModel *m = [] {
        auto *models = new TagChannelItemModel;
        bench::fillChannelsAndTags(models, kChannels, kTags, [](int t) { return QStringLiteral("Tag%1").arg(t); });
        pAlarmItem_t alarm;
        for (int a = 0; a < 2000; ++a) {
            alarm.Id = a;
            alarm.alarm_name = QStringLiteral("Alarm%1").arg(a);
            alarm.alarm_class = QStringLiteral("Class%1").arg(a % 20);
            models->addAlarm(alarm, false);
        }
        return models;
    }();
    return *m;
}

// How the look-ups were made before: a scan of the rows.
int scanTagRow(const QStandardItemModel *m, int id)
{
    for (int r = 0; r < m->rowCount(); ++r)
        if (m->item(r, 0)->text().toInt() == id)
            return r;
    return -1;
}

int scanTagRowByName(const QStandardItemModel *m, const QString &name)
{
    const QList<QStandardItem *> found = m->findItems(name, Qt::MatchExactly | Qt::MatchCaseSensitive, 1);
    return found.isEmpty() ? -1 : found.first()->row();
}

template <typename Lookup, typename Scan>
void lookups(benchmark::State &state, Lookup lookup, Scan scan)
{
    TagChannelItemModel &m = loadedModels();
    QRandomGenerator random(7);
    QVector<int> ids(4096);
    for (int &id : ids)
        id = int(random.bounded(kTags));
    lookup(m, 0); // the index is built once, by the first look-up after a load
    qint64 found = 0;
    int i = 0;
    QElapsedTimer loop;
    loop.start();
    for (auto _ : state)
        found += lookup(m, ids[i++ & 4095]);
    const double lookupNs = double(loop.nsecsElapsed()) / double(state.iterations());
    benchmark::DoNotOptimize(found);
    // the same ids through a scan, fewer of them: each costs milliseconds
    QElapsedTimer t;
    t.start();
    const int scans = 50;
    for (int s = 0; s < scans; ++s)
        found += scan(m, ids[s]);
    const double scanNs = double(t.nsecsElapsed()) / scans;
    state.counters["scan_us"] = scanNs / 1000.0;
    state.counters["vs_scan"] = lookupNs / scanNs;
}

void BM_LookupById(benchmark::State &state)
{
    lookups(
        state,
        [](const TagChannelItemModel &m, int id) { return m.getTagModelItem(id, TgIndex_Name) != nullptr ? 1 : 0; },
        [](const TagChannelItemModel &m, int id) { return scanTagRow(m.getTagModel(), id); });
}

void BM_LookupByName(benchmark::State &state)
{
    QVector<QString> names(kTags);
    for (int t = 0; t < kTags; ++t)
        names[t] = QStringLiteral("Tag%1").arg(t);
    lookups(
        state, [&names](const TagChannelItemModel &m, int id) { return m.getTagIDWithName(names[id]); },
        [&names](const TagChannelItemModel &m, int id) { return scanTagRowByName(m.getTagModel(), names[id]); });
}

} // namespace

BENCHMARK(BM_FirstLoad)->Arg(DB_SQLITE)->Arg(DB_PGSQL)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LookupById);
BENCHMARK(BM_LookupByName);


int main(int argc, char **argv)
{
    // the loader writes one debug line per tag; the console is not what is measured
    qInstallMessageHandler(quietHandler);
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    if (argc == 5 && qstrcmp(argv[1], "--child") == 0)
        return childMain(QString::fromLocal8Bit(argv[2]), DatabaseType(atoi(argv[3])), QString::fromLocal8Bit(argv[4]));
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    return 0;
}
