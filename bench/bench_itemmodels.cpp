// libs: Database Qt5::Widgets Qt5::Sql
// Loading the channel, tag and alarm models of a large project (64,000 tags on
// 1,000 channels) from SQLite and from PostgreSQL, with the peak memory of the
// process. The bare read of the same rows through a query is measured beside it.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTemporaryDir>

#include <sys/resource.h>

#include "projectdatabase.h"
#include "tagchannelitemmodel.h"

namespace {

const int kChannels = 1000;
const int kTags = 64000;

void quietHandler(QtMsgType, const QMessageLogContext &, const QString &) {}

double peakMiB()
{
    rusage ru{};
    getrusage(RUSAGE_SELF, &ru);
    return ru.ru_maxrss / 1024.0;
}

// Fills the project tables through the object's own connection, in one transaction.
void fillProject(ProjectDatabase &pdb, const QString &connection)
{
    QSqlDatabase db = QSqlDatabase::database(connection);
    db.transaction();
    QSqlQuery q(db);
    q.prepare(QStringLiteral("INSERT INTO channels (kanal_id, kanal_name, protocoltype_id, enabled) VALUES (?, ?, 0, 1)"));
    for (int c = 0; c < kChannels; ++c) {
        q.addBindValue(c);
        q.addBindValue(QStringLiteral("Channel%1").arg(c));
        q.exec();
    }
    q.prepare(QStringLiteral("INSERT INTO tags (tag_id, tagname, kanal_id, polfreq, variabletype, loggingfreq, enabled, "
                             "description) VALUES (?, ?, ?, 1000, 3, 60, 1, 'bench')"));
    for (int t = 0; t < kTags; ++t) {
        q.addBindValue(t);
        q.addBindValue(QStringLiteral("Tag%1").arg(t));
        q.addBindValue(t / (kTags / kChannels));
        q.exec();
    }
    db.commit();
    (void)pdb;
}

struct Project
{
    QTemporaryDir dir;
    QString pgName;
    std::unique_ptr<ProjectDatabase> pdb;
};

std::unique_ptr<Project> openProject(DatabaseType type)
{
    auto p = std::make_unique<Project>();
    p->pdb = std::make_unique<ProjectDatabase>(type, QStringLiteral("bench"));
    LoginData l;
    if (type == DB_SQLITE) {
        l.dbName = p->dir.filePath(QStringLiteral("bench.db"));
    } else {
        const QByteArray port = qgetenv("SCADA_PG_PORT");
        if (port.isEmpty())
            return nullptr;
        l.serverAdr = QString::fromLocal8Bit(qgetenv("SCADA_PG_HOST"));
        l.serverPort = port.toInt();
        l.dbUserName = QString::fromLocal8Bit(qgetenv("SCADA_PG_USER"));
        l.dbPassword = QString::fromLocal8Bit(qgetenv("SCADA_PG_PASSWORD"));
        // a database of its own, made and dropped over the maintenance database
        p->pgName = QStringLiteral("bench_models_%1").arg(QCoreApplication::applicationPid());
        {
            QSqlDatabase admin = QSqlDatabase::addDatabase(QStringLiteral("QPSQL"), QStringLiteral("bench_admin"));
            admin.setHostName(l.serverAdr);
            admin.setPort(l.serverPort);
            admin.setUserName(l.dbUserName);
            admin.setPassword(l.dbPassword);
            admin.setDatabaseName(QStringLiteral("postgres"));
            if (!admin.open())
                return nullptr;
            QSqlQuery(admin).exec(QStringLiteral("CREATE DATABASE %1").arg(p->pgName));
            admin.close();
        }
        QSqlDatabase::removeDatabase(QStringLiteral("bench_admin"));
        l.dbName = p->pgName;
    }
    p->pdb->setLoginInfo(l);
    if (!p->pdb->connectOnlyDataBase())
        return nullptr;
    p->pdb->createTables();
    fillProject(*p->pdb, p->pdb->connectionName());
    return p;
}

void dropPg(const QString &name)
{
    if (name.isEmpty())
        return;
    {
        QSqlDatabase admin = QSqlDatabase::addDatabase(QStringLiteral("QPSQL"), QStringLiteral("bench_admin"));
        admin.setHostName(QString::fromLocal8Bit(qgetenv("SCADA_PG_HOST")));
        admin.setPort(qgetenv("SCADA_PG_PORT").toInt());
        admin.setUserName(QString::fromLocal8Bit(qgetenv("SCADA_PG_USER")));
        admin.setPassword(QString::fromLocal8Bit(qgetenv("SCADA_PG_PASSWORD")));
        admin.setDatabaseName(QStringLiteral("postgres"));
        if (admin.open())
            QSqlQuery(admin).exec(QStringLiteral("DROP DATABASE IF EXISTS %1").arg(name));
        admin.close();
    }
    QSqlDatabase::removeDatabase(QStringLiteral("bench_admin"));
}

void BM_InitTagChannelItemModel(benchmark::State &state)
{
    const auto type = static_cast<DatabaseType>(state.range(0));
    std::unique_ptr<Project> p = openProject(type);
    if (!p) {
        state.SkipWithError("database not available");
        return;
    }
    for (auto _ : state)
        p->pdb->initTagChannelItemModel();
    state.counters["tags"] = p->pdb->tagChannelItemModel()->getTagModel()->rowCount();
    state.counters["peak_MiB"] = peakMiB();
    const QString pg = p->pgName;
    p.reset();
    dropPg(pg);
}

// Baseline: the same channel and tag rows read through a bare query, no models.
void BM_BareRead(benchmark::State &state)
{
    const auto type = static_cast<DatabaseType>(state.range(0));
    std::unique_ptr<Project> p = openProject(type);
    if (!p) {
        state.SkipWithError("database not available");
        return;
    }
    QSqlDatabase db = QSqlDatabase::database(p->pdb->connectionName());
    for (auto _ : state) {
        QSqlQuery q(db);
        q.setForwardOnly(true);
        qint64 sum = 0;
        for (const char *sql : {"SELECT * FROM channels", "SELECT * FROM tags"}) {
            q.exec(QLatin1String(sql));
            while (q.next())
                sum += q.value(0).toInt() + q.value(1).toString().size();
        }
        benchmark::DoNotOptimize(sum);
    }
    db = QSqlDatabase();
    const QString pg = p->pgName;
    p.reset();
    dropPg(pg);
}

} // namespace

BENCHMARK(BM_BareRead)->Arg(DB_SQLITE)->Arg(DB_PGSQL)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_InitTagChannelItemModel)->Arg(DB_SQLITE)->Arg(DB_PGSQL)->Unit(benchmark::kMillisecond)->Iterations(3);

int main(int argc, char **argv)
{
    // the loader writes one debug line per tag; the console is not what is measured
    qInstallMessageHandler(quietHandler);
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    return 0;
}
