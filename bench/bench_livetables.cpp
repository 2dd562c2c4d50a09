// libs: StationCore
// Tag tables and the scrolling text line on a live page. Two 20 x 10 tables
// whose cells mix "${id}" values and "#{...}" expressions, refreshed for 100
// passes (tag values steady, or all changing every pass), next to the same
// tables with plain-text cells (vs_plain); the scrolling line painted at
// 1920 x 30 for 20 frames next to the same frames without the edge fades
// (vs_nofade).
#include "benchstation.h"

#include "comm.h"
#include "coreapp.h"
#include "scrolltext.h"
#include "tableitem.h"
#include "tagvaluecodec.h"
#include "user/tagstatemessage.h"

#include <QElapsedTimer>

#include <memory>

using namespace station;
using namespace kavo::mRti;

namespace {

// Each table has 20 x 10 = 200 cells, so the two tables of a kind use tag ids 0 to 399 between
// them.
const int Rows = 20;
const int Columns = 10;
const int Passes = 100;

// Builds one tag-state message with a double value for each id from 0 to tags - 1 and hands it to
// comm as a received message. Example: id 4 on pass 2 gets 4 * 0.5 + 2 = 4.0.
void deliverValues(Comm *comm, int tags, int pass)
{
    QList<pEtiketItem_t> items;
    for (int id = 0; id < tags; ++id) {
        pEtiketItem_t it;
        it.Id = quint32(id);
        it.Type = E_VARIABLETYPE_DBL | pEtiketItem_t::ValueReceivedBit;
        // RxCount is pass + 1, so each delivery carries a different count from the one before it.
        it.RxCount = quint32(pass + 1);
        TagValueCodec::writeValue(it, QVariant(id * 0.5 + pass));
        items << it;
    }
    user::TagStateMessage states;
    states.setTagData(items);
    msg::Message m;
    m.setBuffer(states.getBuffer(), states.getBufferSize());
    comm->onMessageReceived(m);
}

struct Table {
    RootScadaData root;
    TableItemLoadData_t record;
    std::unique_ptr<TableItem> item;

    // Live cells alternate by column: even columns put a tag value inside text, odd columns an
    // expression over a tag. With firstTag 200, row 1 column 3 uses id 213. Plain tables mention
    // the same ids only as literal text.
    Table(Comm *comm, bool live, int firstTag)
    {
        root.w = 800;
        root.h = 400;
        // record holds a pointer to root, and TableItem is built from record. item is the last
        // member, so it is destroyed before both.
        record.rootData = &root;
        for (int r = 0; r < Rows; ++r) {
            QStringList row;
            for (int c = 0; c < Columns; ++c) {
                const int id = firstTag + r * Columns + c;
                if (!live)
                    row << QStringLiteral("Pump %1 flow").arg(id);
                else if (c % 2 == 0)
                    row << QStringLiteral("Pump ${%1} m3/h").arg(id);
                else
                    row << QStringLiteral("#{${%1} * 3.6 + 1}").arg(id);
            }
            record.tableData << row;
        }
        item.reset(new TableItem(nullptr, &record));
        item->setCommInterface(comm);
    }
};

void BM_TablePasses(benchmark::State &state)
{
    const bool changing = state.range(0) != 0;
    auto core = std::make_unique<CoreApp>(nullptr);
    Comm *comm = core->commer();
    const int tags = 2 * Rows * Columns;
    // Values are delivered once before any table is built, so the steady case (Arg 0) refreshes
    // against tags that already hold values.
    deliverValues(comm, tags, 0);
    Table live1(comm, true, 0), live2(comm, true, Rows * Columns);
    Table plain1(comm, false, 0), plain2(comm, false, Rows * Columns);
    double liveNs = 0;
    double plainNs = 0;
    for (auto _ : state) {
        QElapsedTimer timer;
        for (int pass = 0; pass < Passes; ++pass) {
            if (changing) {
                // New values are delivered with the benchmark clock paused, and before
                // timer.start, so neither timing includes the delivery.
                state.PauseTiming();
                deliverValues(comm, tags, pass + 1);
                state.ResumeTiming();
            }
            timer.start();
            live1.item->scadaobj_update();
            live2.item->scadaobj_update();
            liveNs += timer.nsecsElapsed();
        }
        // The plain passes run with the benchmark clock paused, so the reported time covers only
        // the live tables. Their own timer feeds only the vs_plain ratio.
        state.PauseTiming();
        for (int pass = 0; pass < Passes; ++pass) {
            timer.start();
            plain1.item->scadaobj_update();
            plain2.item->scadaobj_update();
            plainNs += timer.nsecsElapsed();
        }
        state.ResumeTiming();
    }
    // The ratio is taken over the sums from all iterations. For example, 30 ms live against 10 ms
    // plain gives 3.
    state.counters["vs_plain"] = liveNs / plainNs;
}

void BM_ScrollBarFrames(benchmark::State &state)
{
    ScrollText line;
    line.setFixedHeight(30);
    line.resize(1920, 30);
    line.show(); // builds the mask and buffer
    line.setText(QStringLiteral("Boiler 1 pressure 4.2 bar    Pump 3 running    Tank level 71 %    "));
    for (int i = 0; i < 40; ++i)
        line.timer_timeout(); // moving, so the left fade is drawn too
    double fadeNs = 0;
    double plainNs = 0;
    for (auto _ : state) {
        QElapsedTimer timer;
        timer.start();
        for (int frame = 0; frame < 20; ++frame)
            benchmark::DoNotOptimize(line.renderFrame(true).constBits());
        fadeNs += timer.nsecsElapsed();
        // The frames without fades are timed only by their own timer, so the reported time covers
        // only the frames with fades.
        state.PauseTiming();
        timer.start();
        for (int frame = 0; frame < 20; ++frame)
            benchmark::DoNotOptimize(line.renderFrame(false).constBits());
        plainNs += timer.nsecsElapsed();
        state.ResumeTiming();
    }
    state.counters["vs_nofade"] = fadeNs / plainNs;
}

} // namespace

// Arg 0 keeps values steady. Arg 1 delivers new values before every pass.
BENCHMARK(BM_TablePasses)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ScrollBarFrames)->Unit(benchmark::kMillisecond);

int main(int argc, char **argv)
{
    return runStationBenchmarks(argc, argv);
}
