// libs: StationCore
// The station's tag table on its hot paths: page items reading values (each
// read also queues the id for the next request cycle), the request cycle at a
// full table, and taking in a tag state answer. Baselines: a plain array read
// of the same entries into QVariants, and a memcpy of the answer's records.
#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QTemporaryDir>
#include <QVariant>

#include <cstring>
#include <vector>

#include "comm.h"
#include "coreapp.h"
#include "passwordstore.h"
#include "user/tagstatemessage.h"
#include "user/userauthacceptmessage.h"

using namespace station;
using namespace kavo::mRti;

namespace {

void quietHandler(QtMsgType, const QMessageLogContext &, const QString &) {}

void deliver(Comm &comm, msg::Message &sent)
{
    msg::Message m;
    m.setBuffer(sent.getBuffer(), sent.getBufferSize());
    comm.onMessageReceived(m);
}

// One core for the whole run, logged in as far as the table cares.
CoreApp *core()
{
    static CoreApp *c = [] {
        auto *app = new CoreApp(nullptr);
        user::UserAuthAcceptMessage answer;
        answer.setAuthState(true);
        deliver(*app->commer(), answer);
        QList<pEtiketItem_t> items;
        for (int id = 0; id < Comm::TagCount; ++id) {
            pEtiketItem_t it;
            it.Id = quint32(id);
            it.Type = quint32(id % 8); // the plain types
            it.RxCount = 1;
            it.buffer[1] = char(id);
            items << it;
            if (items.size() == 1024 || id == Comm::TagCount - 1) {
                user::TagStateMessage states;
                states.setTagData(items);
                deliver(*app->commer(), states);
                items.clear();
            }
        }
        return app;
    }();
    return c;
}

std::vector<unsigned long> scatteredIds(int n)
{
    std::vector<unsigned long> ids(static_cast<size_t>(n));
    for (int i = 0; i < n; ++i)
        ids[size_t(i)] = (unsigned long)((qint64(i) * 7919) % Comm::TagCount);
    return ids;
}

void BM_ReadTags(benchmark::State &state)
{
    Comm *comm = core()->commer();
    const std::vector<unsigned long> ids = scatteredIds(int(state.range(0)));
    QVariant v;
    unsigned int sum = 0;
    for (auto _ : state) {
        for (unsigned long id : ids)
            sum += comm->bus_read_etiket_value(&v, id);
        state.PauseTiming();
        comm->comm_manager_check(); // the cycle empties the pending ids
        state.ResumeTiming();
    }
    benchmark::DoNotOptimize(sum);
    state.counters["ns_per_read"] = benchmark::Counter(double(ids.size()) * state.iterations(),
                                                       benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_ReadTags)->Arg(256)->Arg(2000)->Arg(20000)->Arg(64000)->Unit(benchmark::kMicrosecond);

// Baseline: the same entries read from a plain array into QVariants.
void BM_PlainArrayRead(benchmark::State &state)
{
    static std::vector<pEtiketItem_t> table(size_t(Comm::TagCount));
    for (int id = 0; id < Comm::TagCount; ++id) {
        table[size_t(id)].Type = quint32(id % 8);
        table[size_t(id)].buffer[1] = char(id);
    }
    const std::vector<unsigned long> ids = scatteredIds(int(state.range(0)));
    QVariant v;
    unsigned int sum = 0;
    for (auto _ : state) {
        for (unsigned long id : ids) {
            const pEtiketItem_t &e = table[id];
            v = QVariant::fromValue<qint16>(qint16((quint8(e.buffer[0]) << 8) | quint8(e.buffer[1])));
            sum += e.RxCount;
        }
        benchmark::DoNotOptimize(v);
    }
    benchmark::DoNotOptimize(sum);
    state.counters["ns_per_read"] = benchmark::Counter(double(ids.size()) * state.iterations(),
                                                       benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_PlainArrayRead)->Arg(256)->Arg(2000)->Arg(20000)->Arg(64000)->Unit(benchmark::kMicrosecond);

// One request cycle with every id of the table pending (250 requests).
void BM_RequestCycleFullTable(benchmark::State &state)
{
    Comm *comm = core()->commer();
    const std::vector<unsigned long> ids = scatteredIds(Comm::TagCount);
    QVariant v;
    for (auto _ : state) {
        state.PauseTiming();
        for (unsigned long id : ids)
            comm->bus_read_etiket_value(&v, id);
        state.ResumeTiming();
        comm->comm_manager_check();
    }
}
BENCHMARK(BM_RequestCycleFullTable)->Unit(benchmark::kMicrosecond);

msg::Message answerOf1024(int stride)
{
    QList<pEtiketItem_t> items;
    for (int i = 0; i < 1024; ++i) {
        pEtiketItem_t it;
        it.Id = quint32(i * stride);
        it.Type = 2;
        it.RxCount = 5;
        items << it;
    }
    user::TagStateMessage states;
    states.setTagData(items);
    msg::Message m;
    m.setBuffer(states.getBuffer(), states.getBufferSize());
    return m;
}

// Arg: distance between the answer's ids (1: one block of the table, 37:
// spread over 37,888 entries).
void BM_IngestTagState1024(benchmark::State &state)
{
    Comm *comm = core()->commer();
    msg::Message m = answerOf1024(int(state.range(0)));
    for (auto _ : state)
        comm->onMessageReceived(m);
    state.SetBytesProcessed(state.iterations() * 1024 * 24);
}
BENCHMARK(BM_IngestTagState1024)->Arg(1)->Arg(37)->Unit(benchmark::kMicrosecond);

void BM_MemcpyTagState1024(benchmark::State &state)
{
    std::vector<pEtiketItem_t> src(1024), dst(1024);
    for (auto _ : state) {
        std::memcpy(dst.data(), src.data(), 1024 * sizeof(pEtiketItem_t));
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(state.iterations() * 1024 * 24);
}
BENCHMARK(BM_MemcpyTagState1024)->Unit(benchmark::kMicrosecond);

} // namespace

int main(int argc, char **argv)
{
    QTemporaryDir home;
    qputenv("HOME", home.path().toUtf8());
    qputenv("XDG_CONFIG_HOME", home.path().toUtf8());
    qInstallMessageHandler(quietHandler);
    PasswordStore::setDisabled(true);
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    return 0;
}
