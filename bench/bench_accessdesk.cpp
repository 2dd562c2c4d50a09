// libs: AccessDeskCore Qt5::Widgets Qt5::Sql
// The user manager's alarm subscriptions dialog: one Add of 1,000 selected
// alarms (out of 10,000 in 50 classes), against the database round trips it
// cannot avoid, 1,000 pairs of a prepared SELECT and UPDATE of `alarms` rows
// with plain QSqlQuery (vs_round_trips). Needs the test cluster (SCADA_PG_*).
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QItemSelectionModel>
#include <QSqlQuery>
#include <QStandardItemModel>
#include <QVariant>

#include "alarmselectdialog.h"
#include "benchpostgres.h"
#include "projectdatabase.h"
#include "subscriptiontreeview.h"
#include "tagchannelitemmodel.h"

namespace {

const int kAlarms = 10000;
const int kClasses = 50;
const int kChosen = 1000;
const int kUser = 7;

void quietHandler(QtMsgType, const QMessageLogContext &, const QString &) {}

// Ends before the application object: its connection needs the driver.
std::unique_ptr<ProjectDatabase> pdb;

ProjectDatabase *benchDb()
{
    if (!pdb) {
        QSqlQuery(adminDb()).exec(QStringLiteral("DROP DATABASE IF EXISTS bench_accessdesk"));
        pdb = createBenchDatabase(QStringLiteral("bench_accessdesk"));
        pdb->createTables();
        QSqlQuery q(QSqlDatabase::database(pdb->connectionName()));
        q.exec(QStringLiteral("INSERT INTO alarms (alarm_id, alarm_name, alarm_desc, alarm_class, subscribers) "
                              "SELECT i, 'alarm ' || i, '', 'class ' || (i % %1), '{}' FROM generate_series(1, %2) i")
                   .arg(kClasses)
                   .arg(kAlarms));
    }
    return pdb.get();
}

void resetSubscriptions(ProjectDatabase *pdb)
{
    QSqlQuery(QSqlDatabase::database(pdb->connectionName())).exec(QStringLiteral("UPDATE alarms SET subscribers = '{}'"));
}

// The round trips an Add of kChosen alarms cannot avoid: a prepared SELECT and
// UPDATE per alarm with plain QSqlQuery; the time they take.
qint64 roundTripsNs(ProjectDatabase *pdb)
{
    resetSubscriptions(pdb);
    QSqlDatabase db = QSqlDatabase::database(pdb->connectionName());
    QSqlQuery select(db);
    select.prepare(QStringLiteral("SELECT alarm_id, subscribers FROM alarms WHERE alarm_id = :id"));
    QSqlQuery update(db);
    update.prepare(QStringLiteral("UPDATE alarms SET subscribers = :s WHERE alarm_id = :id"));
    QElapsedTimer t;
    t.start();
    for (int id = 1; id <= kChosen; ++id) {
        select.bindValue(QStringLiteral(":id"), id);
        select.exec();
        select.next();
        update.bindValue(QStringLiteral(":s"), QStringLiteral("{%1}").arg(kUser));
        update.bindValue(QStringLiteral(":id"), id);
        update.exec();
    }
    return t.nsecsElapsed();
}

void BM_AddThroughDialog(benchmark::State &state)
{
    ProjectDatabase *pdb = benchDb();
    double addS = 0;
    double tripsS = 0;
    for (auto _ : state) {
        resetSubscriptions(pdb);
        accessdesk::AlarmSelectDialog dialog(pdb, kUser);
        accessdesk::SubscriptionTreeView *all = dialog.allAlarmsView();
        QStandardItemModel *m = pdb->tagChannelItemModel()->getAlarmModel();
        QItemSelection chosen;
        int n = 0;
        for (int c = 0; c < m->rowCount() && n < kChosen; ++c) {
            const QModelIndex cls = m->index(c, 0);
            const int rows = std::min(m->rowCount(cls), kChosen - n);
            chosen.select(m->index(0, 0, cls), m->index(rows - 1, m->columnCount() - 1, cls));
            n += rows;
        }
        all->selectionModel()->setCurrentIndex(m->index(0, 0, m->index(0, 0)), QItemSelectionModel::NoUpdate);
        all->selectionModel()->select(chosen, QItemSelectionModel::ClearAndSelect);
        QElapsedTimer t;
        t.start();
        dialog.on_pushButton_addAlarms_clicked();
        const double s = t.nsecsElapsed() / 1e9;
        state.SetIterationTime(s);
        addS += s;
        if (pdb->tagChannelItemModel()->getAlarmsOfUserModel()->rowCount() == 0)
            state.SkipWithError("nothing was added");
        // the baseline in the same iteration, timed apart
        tripsS += roundTripsNs(pdb) / 1e9;
    }
    if (tripsS > 0)
        state.counters["vs_round_trips"] = addS / tripsS;
}

void BM_RoundTrips(benchmark::State &state)
{
    ProjectDatabase *pdb = benchDb();
    for (auto _ : state)
        state.SetIterationTime(roundTripsNs(pdb) / 1e9);
}

BENCHMARK(BM_AddThroughDialog)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_RoundTrips)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    qInstallMessageHandler(quietHandler);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    pdb.reset();
    return 0;
}
