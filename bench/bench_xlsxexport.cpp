// libs: ReportDeskWidgets Qt5::Widgets
// Writing an alarm-log-shaped table of 7 columns to .xlsx next to the CSV
// export of the same model in the same run (vs_csv: the XLSX time over the CSV
// time). peak_MiB is the process's peak resident size after the run: run one
// size per process (--benchmark_filter) to see that it stays flat as rows grow.
#include "reportdeskresources.h"
#include "reportengine.h"

#include <QAbstractTableModel>
#include <QCoreApplication>
#include <QDateTime>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <sys/resource.h>

namespace {

double peakMiB()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return double(usage.ru_maxrss) / 1024.0;
}

// Rows made on demand, so the model itself holds no memory.
class AlarmLogShaped : public QAbstractTableModel {
public:
    explicit AlarmLogShaped(int rows)
        : m_rows(rows)
    {
    }
    int rowCount(const QModelIndex & = {}) const override { return m_rows; }
    int columnCount(const QModelIndex & = {}) const override { return 7; }
    QVariant headerData(int section, Qt::Orientation, int role) const override
    {
        static const char *const names[]
            = { "alarm_log_id", "alarm_id", "dataval", "trigertime", "acktime", "recovtime", "logtime" };
        return role == Qt::DisplayRole ? QVariant(QString::fromLatin1(names[section])) : QVariant();
    }
    QVariant data(const QModelIndex &index, int role) const override
    {
        if (role != Qt::DisplayRole)
            return {};
        const int r = index.row();
        const qint64 t = 1700000000000LL + qint64(r) * 1000;
        switch (index.column()) {
        case 0:
            return r + 1;
        case 1:
            return QStringLiteral("Boiler %1 high level").arg(r % 50);
        case 2:
            return 12.5 + r % 100;
        case 3:
        case 6:
            return QDateTime::fromMSecsSinceEpoch(t).toString(QStringLiteral("dd.MM.yyyy hh:mm:ss"));
        default:
            return QStringLiteral("-1");
        }
    }

private:
    int m_rows;
};

void BM_Export(benchmark::State &state, ExportFormat format)
{
    const int rows = int(state.range(0));
    AlarmLogShaped model(rows);
    QTemporaryDir dir;
    const QString path = dir.filePath(format == FILE_XLSX ? "alarms.xlsx" : "alarms.csv");
    double csvSeconds = 0;
    double seconds = 0;
    for (auto _ : state) {
        QElapsedTimer t;
        t.start();
        if (!ReportEngine::exportModelTo(format, &model, path, {}))
            state.SkipWithError("export failed");
        seconds += t.nsecsElapsed() / 1e9;
        if (format == FILE_XLSX) {
            state.PauseTiming();
            t.restart();
            ReportEngine::exportModelTo(FILE_CSV, &model, dir.filePath("alarms.csv"), {});
            csvSeconds += t.nsecsElapsed() / 1e9;
            state.ResumeTiming();
        }
    }
    state.counters["rows_per_s"] = benchmark::Counter(double(rows) * state.iterations(), benchmark::Counter::kIsRate);
    if (format == FILE_XLSX)
        state.counters["vs_csv"] = seconds / csvSeconds;
    state.counters["peak_MiB"] = peakMiB();
}

} // namespace

BENCHMARK_CAPTURE(BM_Export, xlsx, FILE_XLSX)->Arg(25000)->Arg(100000)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Export, csv, FILE_CSV)->Arg(100000)->Unit(benchmark::kMillisecond);

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    reportdesk::initResources();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    return 0;
}
