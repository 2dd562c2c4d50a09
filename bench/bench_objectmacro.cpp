// libs: StationCore
// Object macros in the page refresh: one pass over 1000 component objects
// that each run a mixed 10-instruction macro, next to the same pass over 1000
// objects without macros in the same iteration (vs_no_macro); and 1000 runs
// of a macro that jumps back for ever and ends on the walk budget, which must
// fit one 500 ms refresh period.
#include <benchmark/benchmark.h>

#include "benchstation.h"

#include "coreapp.h"
#include "datacontainers.h"
#include "scadaobject.h"
#include "scamacro.h"

#include <chrono>
#include <memory>
#include <vector>

using namespace station;

namespace {

constexpr int ObjectCount = 1000;

const QString Mixed = QStringLiteral(
    "[v0 = v0 + 1][v1 = i1 * 0.5][IF, v1, 2][o2 = 0 + 0][o1 = v0 % 3]"
    "[v2 = $5 + i2][v3 = v2 > 10][o9 = v3 * 255][w0 = s0 * 100][E]");

CoreApp *benchCore()
{
    static CoreApp *core = new CoreApp(nullptr);
    return core;
}

// Objects with all 18 slots bound and a tooltip naming a tag, as the page
// refresh's own benchmark has them.
struct Objects
{
    std::vector<std::unique_ptr<ScadaObjectLoadData_t>> records;
    std::vector<std::unique_ptr<RootScadaData>> roots;
    std::vector<std::unique_ptr<ScadaObject>> objects;

    explicit Objects(const QString &macro)
    {
        for (int i = 0; i < ObjectCount; ++i) {
            roots.emplace_back(new RootScadaData);
            roots.back()->w = roots.back()->h = 40;
            records.emplace_back(new ScadaObjectLoadData_t);
            ScadaObjectLoadData_t &r = *records.back();
            r.rootData = roots.back().get();
            int *ids[] = {&r.tagID_eventTarget, &r.tagID_image,    &r.tagID_label,    &r.tagID_posx,
                          &r.tagID_posy,        &r.tagID_width,    &r.tagID_height,   &r.tagID_rotAng,
                          &r.tagID_txtColor,    &r.tagID_maskColor, &r.tagID_maskOpac, &r.tagID_cusProp1,
                          &r.tagID_cusProp2,    &r.tagID_cusProp3, &r.tagID_cusProp4, &r.tagID_cusProp5,
                          &r.tagID_cusProp6,    &r.tagID_cusProp7};
            for (int slot = 0; slot < 18; ++slot)
                *ids[slot] = (i * 18 + slot) % 4000;
            r.tooltip = QStringLiteral("Pump ${%1}").arg(i % 4000);
            r.macro = macro;
            objects.emplace_back(new ScadaObject(nullptr, &r, ITEM_SCADAOBJECT));
            objects.back()->setCommInterface(benchCore()->commer());
        }
    }
    double passMs()
    {
        const auto start = std::chrono::steady_clock::now();
        for (auto &o : objects)
            o->scadaobj_update();
        return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
    }
};

void BM_RefreshPassWithMacros(benchmark::State &state)
{
    Objects plain{QString()};
    Objects scripted{Mixed};
    double plainMs = 0;
    double scriptedMs = 0;
    for (auto _ : state) {
        const double p = plain.passMs();
        const double s = scripted.passMs();
        plainMs += p;
        scriptedMs += s;
        state.SetIterationTime(s / 1000);
    }
    state.counters["objects"] = ObjectCount;
    state.counters["no_macro_ms"] = plainMs / double(state.iterations());
    state.counters["vs_no_macro"] = plainMs > 0 ? scriptedMs / plainMs : 0;
}
BENCHMARK(BM_RefreshPassWithMacros)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(500);

void BM_BudgetBoundRuns(benchmark::State &state)
{
    RootScadaData root;
    ScadaObjectLoadData_t record;
    record.rootData = &root;
    record.macro = QStringLiteral("[v0 = v0 + 1][IF, 0, -1][E]");
    ScadaObject object(nullptr, &record, ITEM_SCADAOBJECT);
    object.macro()->setWalkBudget(int(state.range(0)));
    for (auto _ : state) {
        for (int i = 0; i < ObjectCount; ++i)
            object.macro()->execute_macro();
    }
    state.counters["budget"] = double(state.range(0));
    state.counters["runs"] = ObjectCount;
}
BENCHMARK(BM_BudgetBoundRuns)->Arg(ScaMacro::DefaultWalkBudget)->Unit(benchmark::kMillisecond)->Iterations(5);

} // namespace

int main(int argc, char **argv)
{
    return runStationBenchmarks(argc, argv);
}
