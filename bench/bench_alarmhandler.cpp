// libs: PlantServerCore
// Alarm evaluation: one pass of checkForAlarm over every changed tag, with
// 5,000 alarm definitions against 10,000 changed tags and 64,000 against
// 64,000, next to a bare loop that only decodes and compares the same values
// (vs_bare_loop). "quiet" passes change values inside no alarm's condition;
// "toggling" passes raise or end 1% of the alarms each time (their log
// signals and model changes included; the models are brought up to date
// between passes, outside the timing).
#include "alarmhandler.h"
#include "coreapp.h"
#include "projectdatabase.h"
#include "recordmetatypes.h"
#include "tagchannelitemmodel.h"
#include "tagvaluecodec.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

using namespace plantserver;

namespace {

struct Project
{
    ProjectDatabase pdb{DB_SQLITE, QStringLiteral("alarmbench")};
    AlarmHandler handler;

    explicit Project(int alarms)
    {
        TagChannelItemModel *m = pdb.tagChannelItemModel();
        pKanalDef_t ch;
        ch.Id = 1;
        ch.Name = QStringLiteral("Line");
        m->addChannel(ch);
        for (int id = 0; id < alarms; ++id) {
            pEtiketDef_t t;
            t.Id = id;
            t.Kanal_Id = 1;
            t.Name = QStringLiteral("T%1").arg(id);
            m->addTag(t);
            pAlarmItem_t a;
            a.Id = id;
            a.alarm_name = QStringLiteral("A%1").arg(id);
            a.alarm_class = QStringLiteral("C%1").arg(id % 20);
            a.tagID = id;
            a.enabled = 1;
            a.comp_type = 1; // above 100
            a.limitVal = 100;
            m->addAlarm(a, false);
        }
        handler.init(nullptr, m, {});
    }
};

std::vector<pEtiketItem_t> values(int tags, int pass, int toggling)
{
    std::vector<pEtiketItem_t> out(static_cast<size_t>(tags));
    for (int id = 0; id < tags; ++id) {
        pEtiketItem_t &item = out[size_t(id)];
        item.Id = quint32(id);
        item.Type = pEtiketItem_t::ValueReceivedBit | E_VARIABLETYPE_DBL;
        // every value changes each pass; every hundredth tag crosses its limit
        const bool above = toggling && id % 100 == 0 && pass % 2 == 0;
        TagValueCodec::writeValue(item, above ? 150.0 + pass : 10.0 + (pass % 2) + id % 7);
    }
    return out;
}

void evaluate(benchmark::State &state, int alarms, int tags, bool toggling)
{
    Project project(alarms);
    std::vector<std::vector<pEtiketItem_t>> passes = {values(tags, 0, toggling), values(tags, 1, toggling)};
    qint64 evalNs = 0;
    qint64 bareNs = 0;
    int pass = 0;
    double sink = 0;
    for (auto _ : state) {
        const std::vector<pEtiketItem_t> &v = passes[size_t(pass++ % 2)];
        QElapsedTimer t;
        t.start();
        for (const pEtiketItem_t &item : v)
            project.handler.checkForAlarm(item);
        evalNs += t.nsecsElapsed();

        t.start();
        for (const pEtiketItem_t &item : v) {
            QVariant value;
            CoreApp::get_etiket_value(&value, item.Type, reinterpret_cast<const uchar *>(item.buffer));
            sink += value.toDouble() > 100.0 ? 1 : 0;
        }
        bareNs += t.nsecsElapsed();

        state.PauseTiming();
        QCoreApplication::processEvents(); // the views catch up
        state.ResumeTiming();
    }
    benchmark::DoNotOptimize(sink);
    const double n = double(state.iterations());
    state.counters["pass_ms"] = double(evalNs) / n / 1e6;
    state.counters["bare_loop_ms"] = double(bareNs) / n / 1e6;
    state.counters["vs_bare_loop"] = bareNs > 0 ? double(evalNs) / double(bareNs) : 0;
}

void BM_Alarms5000Tags10000(benchmark::State &state)
{
    evaluate(state, 5000, 10000, state.range(0) != 0);
}

void BM_Alarms64000Tags64000(benchmark::State &state)
{
    evaluate(state, 64000, 64000, state.range(0) != 0);
}

} // namespace

BENCHMARK(BM_Alarms5000Tags10000)->ArgName("toggling")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->Iterations(20);
BENCHMARK(BM_Alarms64000Tags64000)->ArgName("toggling")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->Iterations(10);

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    registerRecordMetaTypes();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
