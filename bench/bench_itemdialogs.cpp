// libs: pagesmith Qt5::Widgets
// The page editor's item dialogs on a large project (64,000 tags).
//
// BM_ChartDialogOpen: opening the chart item dialog with 20 lines (built,
// filled from the record's lines, shown and laid out), against 20 plain
// QComboBoxes given the same flat tag model and shown the same way
// (vs_comboboxes; plain boxes measure every tag name before they show, the
// dialog's lines do not). The dialog's resident memory per line is measured
// once, as 200 lines added to an open dialog (kib_per_line).
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QComboBox>
#include <QElapsedTimer>
#include <QStandardItemModel>
#include <QVBoxLayout>

#include <memory>

#include "benchmemory.h"
#include "benchtagmodels.h"
#include "benchwidgetmain.h"
#include "rtchartitemdialog.h"
#include "tagchannelitemmodel.h"

using pagesmith::RTChartItemDialog;

namespace {

const int kTags = kLargeProjectTags;
const int kLines = 20;

QList<ChartLineData> chartLines(int count)
{
    QList<ChartLineData> lines;
    for (int i = 0; i < count; ++i) {
        ChartLineData d;
        d.tagId = (i * 3203) % kTags;
        d.lineColor = QStringLiteral("#2050ff");
        d.lineStyle = i % 2;
        lines << d;
    }
    return lines;
}

double kibPerLine(QStandardItemModel *model)
{
    const int extra = 200;
    RTChartItemDialog dialog(model);
    dialog.setTagList(chartLines(1));
    dialog.show();
    QApplication::processEvents();
    const qint64 before = statusKiB("VmRSS:");
    pagesmith::RTChartItemLine *last = dialog.lines().last();
    for (int i = 0; i < extra; ++i)
        last = dialog.addNewLine(last);
    QApplication::processEvents();
    return double(statusKiB("VmRSS:") - before) / extra;
}

void BM_ChartDialogOpen(benchmark::State &state)
{
    QStandardItemModel *model = largeProjectModels().getTagModel();
    const QList<ChartLineData> lines = chartLines(kLines);
    // first, while freed blocks cannot hide what the lines take
    state.counters["kib_per_line"] = kibPerLine(model);
    qint64 sink = 0;
    double dialogNs = 0, combosNs = 0;
    for (auto _ : state) {
        QElapsedTimer t;
        t.start();
        {
            RTChartItemDialog dialog(model);
            dialog.setTagList(lines);
            dialog.show();
            QApplication::processEvents();
            sink += dialog.lines().size();
        }
        const double open = double(t.nsecsElapsed());
        state.SetIterationTime(open / 1e9);
        dialogNs += open;

        t.start();
        {
            QWidget host;
            auto *layout = new QVBoxLayout(&host);
            for (int i = 0; i < kLines; ++i) {
                auto *box = new QComboBox(&host);
                box->setModel(model);
                box->setModelColumn(1);
                layout->addWidget(box);
            }
            host.show();
            QApplication::processEvents();
            sink += layout->count();
        }
        combosNs += double(t.nsecsElapsed());
    }
    benchmark::DoNotOptimize(sink);
    state.counters["vs_comboboxes"] = dialogNs / combosNs;
}

} // namespace

BENCHMARK(BM_ChartDialogOpen)->Iterations(5)->UseManualTime()->Unit(benchmark::kMillisecond);

int main(int argc, char **argv)
{
    return runOffscreenBenchmarks(argc, argv);
}
