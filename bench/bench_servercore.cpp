// libs: PlantServerCore
// The server's side of the shared memory at 64,000 tags: the refresh pass's
// work per tag (read the slot, TagRefresh::process) with 0, 10 and 100 % of
// the slots changed, against a plain memcpy of the whole mirror in the same
// run (vs_memcpy); and
// queueing one tag-write command with 0 and 900 slots pending, against a bare
// lock/unlock of the command buffer (vs_lock_unlock).
#include "comm.h"
#include "coreapp.h"
#include "plainconsole.h"
#include "projectdatabase.h"
#include "sharedmemorylayout.h"
#include "tagchannelitemmodel.h"
#include "tagrefresh.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QSharedMemory>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

#include <cstring>
#include <memory>
#include <vector>

using namespace plantserver;
using namespace SharedMemoryLayout;

namespace {

struct Plant
{
    PlainConsole console;
    ProjectDatabase pdb{DB_SQLITE, QStringLiteral("bench")};
    CoreApp core{&console, nullptr, {QStringLiteral("bench")}};
    Comm comm{&core};
    std::unique_ptr<QSharedMemory> commands; // a driver's view, to free slots

    Plant()
    {
        TagChannelItemModel *m = pdb.tagChannelItemModel();
        pKanalDef_t ch;
        ch.Id = 1;
        ch.Name = QStringLiteral("Line");
        m->addChannel(ch);
        for (int id = 0; id < NUMBER_OF_TAGS; ++id) {
            pEtiketDef_t t;
            t.Id = id;
            t.Kanal_Id = 1;
            t.Name = QStringLiteral("T%1").arg(id);
            t.VariableType = Variable_Type(id % 17);
            m->addTag(t);
        }
        core.setProDbInstance(&pdb);
        core.load_kanal_list();
        core.load_tag_list();
        comm.createSharedMemory();
        for (const pEtiketDef_t &t : core.etiketList())
            comm.bus_etiket_init(t.Id, quint32(t.VariableType) | pEtiketItem_t::ValueReceivedBit);
        commands = std::make_unique<QSharedMemory>(QLatin1String(CommandBufferKey));
        commands->attach();
    }
};

Plant *plant = nullptr;

// Every step-th slot gets new value bytes and a new counter, as a driver writes them.
void changeSlots(int step, quint32 rx)
{
    QSharedMemory mirror{QLatin1String(TagMirrorKey)};
    mirror.attach();
    auto *slots_ = static_cast<pEtiketItem_t *>(mirror.data());
    for (int id = 0; id < NUMBER_OF_TAGS; id += step) {
        pEtiketItem_t &s = slots_[id];
        const quint32 v = rx * 7u + quint32(id);
        std::memcpy(s.buffer, &v, 4);
        s.RxCount = rx;
        s.ReadTime = 1709647629 + rx;
    }
    mirror.detach();
}

// range(0): percent of the slots changed before each pass. The pass is the
// window's per-tag work without the window: read the slot, TagRefresh::process.
void BM_MirrorPass(benchmark::State &state)
{
    const int percent = int(state.range(0));
    Comm &comm = plant->comm;
    const int count = plant->core.etiketList().size();
    qint64 passNs = 0;
    qint64 sink = 0;
    quint32 rx = 1;
    std::vector<TagRefresh::Seen> seen(static_cast<size_t>(count));
    changeSlots(1, rx); // a first pass settles every tag
    for (int i = 0; i < count; ++i) {
        pEtiketItem_t item;
        comm.bus_read_etiket(&item, plant->core.getEtiket(i)->Id);
        TagRefresh::process(*plant->core.getEtiket(i), seen[size_t(i)], item, 1709647629000, false);
    }
    for (auto _ : state) {
        if (percent > 0) {
            state.PauseTiming();
            changeSlots(100 / percent, ++rx);
            state.ResumeTiming();
        }
        QElapsedTimer t;
        t.start();
        for (int i = 0; i < count; ++i) {
            pEtiketDef_t &tag = *plant->core.getEtiket(i);
            pEtiketItem_t item;
            if (comm.bus_read_etiket(&item, tag.Id) < 0)
                continue;
            const TagRefresh::Result r = TagRefresh::process(tag, seen[size_t(i)], item, 1709647629000, false);
            sink += r.changed + r.log;
        }
        passNs += t.nsecsElapsed();
    }
    benchmark::DoNotOptimize(sink);

    // baseline: copying the whole mirror once per pass
    QSharedMemory mirror{QLatin1String(TagMirrorKey)};
    mirror.attach(QSharedMemory::ReadOnly);
    std::vector<char> copy(TagMirrorSize);
    qint64 memcpyNs = 0;
    for (int i = 0; i < int(state.iterations()); ++i) {
        QElapsedTimer t;
        t.start();
        std::memcpy(copy.data(), mirror.constData(), TagMirrorSize);
        benchmark::ClobberMemory();
        memcpyNs += t.nsecsElapsed();
    }
    const double passes = double(state.iterations());
    state.counters["ns_per_slot"] = double(passNs) / passes / NUMBER_OF_TAGS;
    state.counters["memcpy_us"] = double(memcpyNs) / passes / 1000.0;
    state.counters["vs_memcpy"] = memcpyNs > 0 ? double(passNs) / double(memcpyNs) : 0.0;
    state.SetItemsProcessed(state.iterations() * NUMBER_OF_TAGS);
}

void BM_QueueCommand(benchmark::State &state)
{
    const int pending = int(state.range(0));
    auto *slots_ = static_cast<pCommadSharedRequest_t *>(plant->commands->data());
    std::memset(slots_, 0, CommandBufferSize);
    for (int i = 0; i < pending; ++i)
        slots_[i].itemHeader = PendingMarker;
    const char value[8] = {0, 42, 0, 0, 0, 0, 0, 0};
    qint64 queueNs = 0;
    for (auto _ : state) {
        QElapsedTimer t;
        t.start();
        plant->comm.shared_buffer_command_add(1234, E_VARIABLETYPE_U16, value, 8);
        queueNs += t.nsecsElapsed();
        slots_[pending].itemHeader = 0; // the driver took it
    }
    qint64 lockNs = 0;
    for (int i = 0; i < int(state.iterations()); ++i) {
        QElapsedTimer t;
        t.start();
        plant->commands->lock();
        plant->commands->unlock();
        lockNs += t.nsecsElapsed();
    }
    std::memset(slots_, 0, CommandBufferSize);
    state.counters["lock_unlock_ns"] = double(lockNs) / double(state.iterations());
    state.counters["vs_lock_unlock"] = lockNs > 0 ? double(queueNs) / double(lockNs) : 0.0;
}

} // namespace

BENCHMARK(BM_MirrorPass)->Arg(0)->Arg(10)->Arg(100)->Unit(benchmark::kMillisecond)->MinTime(1.0);
BENCHMARK(BM_QueueCommand)->Arg(0)->Arg(900)->Unit(benchmark::kMicrosecond);

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    // the segment keys are fixed: a private TMPDIR keeps this run apart
    QTemporaryDir tmp;
    qputenv("TMPDIR", tmp.path().toLocal8Bit());
    Plant p;
    plant = &p;
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    plant = nullptr;
    return 0;
}
