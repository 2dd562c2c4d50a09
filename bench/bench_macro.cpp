// libs: MacroFeedCore
// The macro interpreter: one cycle of 1,000 macro tags of 20 instructions each
// (tag read, arithmetic, comparisons, a jump, own-tag write), next to the same
// work written as plain C++ over the same tag value bus (vs_plain_cpp), on
// segments created here in a private TMPDIR as the server creates them.
#include "macroetiketitem.h"
#include "scamacro.h"
#include "sharedmemorylayout.h"
#include "tagvaluebus/comm.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QSharedMemory>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstring>
#include <memory>
#include <vector>

namespace {

constexpr int Tags = 1000;
constexpr int InputTag = 63000;
constexpr int InstructionsPerMacro = 20;

const char *Program =
    "[v1 = $63000 + 1][v2 = v1 * 2][v3 = v2 - 3][v4 = v3 / 7][v5 = v4 % 5][v6 = v5 & 3]"
    "[v7 = v6 | 8][v8 = v7 ^ 1][v9 = v8 < 100][IF, v9, 2][v10 = 1 + 0][v11 = v1 > 5]"
    "[v12 = v11 e 1][v13 = v12 n 0][v14 = v13 b 1][v15 = v14 k 1][v16 = v15 + v1]"
    "[v17 = v16 * 0.5][o0 = v17 + 0][E]";

// Owns everything the benchmark shares. Members are destroyed in reverse order, so the items,
// which hold raw pointers to the bus, go before the bus does.
struct Plant
{
    QTemporaryDir tmp;
    std::unique_ptr<QSharedMemory> mirror, commands;
    std::unique_ptr<tagvaluebus::comm> bus;
    std::vector<std::unique_ptr<pEtiketMacroItem_t>> items;

    Plant()
    {
        // TMPDIR is set before the QSharedMemory objects are constructed, so the segments are
        // created under the private temporary directory.
        qputenv("TMPDIR", QFile::encodeName(tmp.path()));
        mirror = std::make_unique<QSharedMemory>(SharedMemoryLayout::TagMirrorKey);
        commands = std::make_unique<QSharedMemory>(SharedMemoryLayout::CommandBufferKey);
        mirror->create(SharedMemoryLayout::TagMirrorSize);
        commands->create(SharedMemoryLayout::CommandBufferSize);
        // The whole segment is zeroed, so every tag not set below starts at zero.
        std::memset(mirror->data(), 0, size_t(mirror->size()));
        std::memset(commands->data(), 0, size_t(commands->size()));
        // The mirror is indexed directly by tag id, so TagMirrorSize must hold at least InputTag +
        // 1 entries.
        auto *table = static_cast<pEtiketItem_t *>(mirror->data());
        for (int id = 0; id < Tags; ++id) {
            table[id].Id = quint32(id);
            table[id].Type = E_VARIABLETYPE_FLT;
        }
        // The input tag lies outside 0..999, so it is typed here on its own rather than in the
        // loop above.
        table[InputTag].Type = E_VARIABLETYPE_S32;
        table[InputTag].buffer[3] = 42;
        bus = std::make_unique<tagvaluebus::comm>();
        for (int id = 0; id < Tags; ++id) {
            auto item = std::make_unique<pEtiketMacroItem_t>();
            item->EtiketId = quint32(id);
            item->EtiketMacro = QString::fromLatin1(Program);
            item->bus = bus.get();
            item->macro = new ScaMacro(item.get(), bus.get());
            bus->appendItem(item.get());
            items.push_back(std::move(item));
        }
    }
};

// Built once, on the first call, and reused by every later run, so the segments and the bus are
// set up only once.
Plant &plant()
{
    static Plant p;
    return p;
}

// The macro's arithmetic in C++, reading and writing through the same bus.
void plainCycle(tagvaluebus::comm &bus)
{
    for (int id = 0; id < Tags; ++id) {
        QVariant in;
        bus.bus_read_etiket_value(&in, InputTag);
        const double v1 = in.toDouble() + 1;
        const double v2 = v1 * 2, v3 = v2 - 3, v4 = v3 / 7;
        // The integer operators are applied to values truncated to qint64. For an input of 10: v1
        // = 11, v2 = 22, v3 = 19, v4 ≈ 2.71, v5 = 2, v6 = 2, v7 = 10, v8 = 11 and v9 = 1; then v16
        // = 1 + 11 = 12, and v17 = 6 is written to the tag.
        const double v5 = double(qint64(v4) % 5), v6 = double(qint64(v5) & 3), v7 = double(qint64(v6) | 8);
        const double v8 = double(qint64(v7) ^ 1), v9 = v8 < 100;
        double v10 = 0;
        if (v9 != 0)
            v10 = 1;
        const double v11 = v1 > 5, v12 = v11 == 1, v13 = v12 != 0, v14 = v13 >= 1, v15 = v14 <= 1;
        const double v16 = v15 + v1 + v10 * 0, v17 = v16 * 0.5;
        bus.bus_update_etiket_value(QVariant(v17), id);
    }
}

qint64 plainCycleNs(tagvaluebus::comm &bus)
{
    QElapsedTimer t;
    t.start();
    for (int i = 0; i < 20; ++i)
        plainCycle(bus);
    // Averages 20 cycles into a single cycle time.
    return t.nsecsElapsed() / 20;
}

void BM_MacroCycle(benchmark::State &state)
{
    Plant &p = plant();
    qint64 ns = 0;
    qint64 cycles = 0;
    for (auto _ : state) {
        QElapsedTimer t;
        t.start();
        // Only the 1,000 macro runs sit inside the timed span; the loop bookkeeping is outside it.
        for (const auto &item : p.items)
            item->macro->execute_macro();
        ns += t.nsecsElapsed();
        ++cycles;
    }
    const double cycleNs = double(ns) / double(cycles);
    state.counters["ms_per_cycle"] = cycleNs / 1e6;
    // One cycle is 1,000 × 20 = 20,000 instructions.
    state.counters["ns_per_instruction"] = cycleNs / (Tags * InstructionsPerMacro);
    // The plain cycle is timed once, after the loop, on the same bus. A value above 1 means the
    // interpreter is that many times slower.
    state.counters["vs_plain_cpp"] = cycleNs / double(plainCycleNs(*p.bus));
}
BENCHMARK(BM_MacroCycle)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    return 0;
}
