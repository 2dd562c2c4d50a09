// libs: pagesmith Qt5::Widgets
// The page editor's property panel on a large project (64,000 tags).
//
// BM_PanelFill: showing one component object in the panel (every row, the
// 18 tag boxes by id through the model's row index), against setting the
// same 18 tag boxes of the same panel to rows given directly (vs_rows_given).
// BM_PanelFillTagsOnly: the part of the fill that turns the 18 ids into rows,
// against the same baseline (vs_rows_given), so the look-up's own cost reads
// apart from the other rows.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QRandomGenerator>

#include <vector>

#include "benchwidgetmain.h"
#include "scadamainwidget.h"
#include "scadaobject.h"
#include "scadascene.h"
#include "benchtagmodels.h"
#include "tagchannelitemmodel.h"
#include "tagselectbox.h"

namespace {

const int kTags = kLargeProjectTags;

double nsSince(const QElapsedTimer &t)
{
    return double(t.nsecsElapsed());
}

struct Panel
{
    Panel()
    {
        widget.updateTgchData(&largeProjectModels());
        object = new pagesmith::ScadaObject(widget.scene(), QStringLiteral("none"));
        widget.scene()->addItem(object);
        ScadaObjectLoadData_t *r = object->bLoadData();
        r->labelText = QStringLiteral("%.1f bar");
        r->macro = QStringLiteral("o1 = i1 + 1;");
        r->tooltip = QStringLiteral("<p>Feed <b>valve</b></p>");
        for (int i = 0; i < ScadaMainWidget::TagBoxCount; ++i)
            boxes.push_back(widget.findChild<TagSelectBox *>(QStringLiteral("tagBox%1").arg(i)));
        widget.updatePropertyTable(object); // the boxes take the model once
    }
    // New ids for every field, and the rows they stand in.
    void pick(QRandomGenerator &random, QVector<int> *rows)
    {
        rows->clear();
        for (int *field : ScadaMainWidget::tagFields(object->bLoadData())) {
            *field = int(random.bounded(kTags));
            *rows << largeProjectModels().getTagIndexWithID(*field);
        }
    }
    ScadaMainWidget widget;
    pagesmith::ScadaObject *object = nullptr;
    std::vector<TagSelectBox *> boxes;
};

// The baseline: the 18 boxes set to rows already known. The boxes are
// emptied first, untimed, since a line edit given its own text does nothing.
double setRows(Panel &panel, const QVector<int> &rows)
{
    for (TagSelectBox *box : panel.boxes)
        box->setCurrentIndex(-1);
    QElapsedTimer t;
    t.start();
    for (size_t f = 0; f < panel.boxes.size(); ++f)
        panel.boxes[f]->setCurrentIndex(rows[int(f)]);
    return nsSince(t);
}

void BM_PanelFill(benchmark::State &state)
{
    Panel panel;
    QRandomGenerator random(7);
    QVector<int> rows;
    double fillNs = 0, baseNs = 0;
    for (auto _ : state) {
        // From one object to the next, as a click on another object does.
        panel.pick(random, &rows);
        QElapsedTimer t;
        t.start();
        panel.widget.updatePropertyTable(panel.object);
        const double fill = nsSince(t);
        state.SetIterationTime(fill / 1e9);
        fillNs += fill;
        baseNs += setRows(panel, rows);
    }
    state.counters["vs_rows_given"] = fillNs / baseNs;
}

void BM_PanelFillTagsOnly(benchmark::State &state)
{
    Panel panel;
    TagChannelItemModel &model = largeProjectModels();
    QRandomGenerator random(7);
    QVector<int> rows;
    double fillNs = 0, baseNs = 0;
    for (auto _ : state) {
        panel.pick(random, &rows);
        const QList<int *> fields = ScadaMainWidget::tagFields(panel.object->bLoadData());
        for (TagSelectBox *box : panel.boxes)
            box->setCurrentIndex(-1);
        QElapsedTimer t;
        t.start();
        for (size_t f = 0; f < panel.boxes.size(); ++f)
            panel.boxes[f]->setCurrentIndex(model.getTagIndexWithID(*fields[int(f)]));
        const double fill = nsSince(t);
        state.SetIterationTime(fill / 1e9);
        fillNs += fill;
        baseNs += setRows(panel, rows);
    }
    state.counters["vs_rows_given"] = fillNs / baseNs;
}

} // namespace

BENCHMARK(BM_PanelFill)->Iterations(200)->UseManualTime()->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_PanelFillTagsOnly)->Iterations(2000)->UseManualTime()->Unit(benchmark::kMicrosecond);

int main(int argc, char **argv)
{
    return runOffscreenBenchmarks(argc, argv);
}
