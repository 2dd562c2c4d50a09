// libs: pagesmith Qt5::Widgets
// The page editor's pickers and the macro highlighter on a large project
// (64,000 tags on 1,000 channels), each next to a baseline of the same run.
//
// BM_TagBoxFill: one object panel fill, 18 tag fields each shown by id and
// read back by id, against one pass that reads the id text of every tag row
// (vs_column_pass); and against the same 18 pairs found by scanning the rows,
// as the fields did before the shared row index (vs_scan).
//
// BM_TagFilterKeystroke: the keystroke that turns "tem" into "temp" in the
// shown tag search dialog, against QString::contains over the 64,000 names
// (vs_contains); next to it the same keystroke as a pattern that needs the
// expression ("te[m]p", the same rows), which is how plain text was filtered
// before (vs_contains_pattern).
//
// BM_MacroHighlight: colouring a 5,000-line macro, against running the
// highlighter's 11 expressions over it without setting formats (vs_searches).
#include <benchmark/benchmark.h>

#include <QAbstractItemView>
#include <QApplication>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QRandomGenerator>
#include <QRegExp>
#include <QStandardItemModel>
#include <QTextDocument>

#include <memory>
#include <vector>

#include "benchtagmodels.h"
#include "benchwidgetmain.h"
#include "highlighter.h"
#include "tagchannelitemmodel.h"
#include "tagselectbox.h"
#include "tagselector.h"

namespace {

const int kChannels = 1000;
const int kTags = 64000;
const int kPanelFields = 18;

// Every 16th tag is a "Temp", every 16th an "Item" (found by "tem" only).
QString tagName(int t)
{
    switch (t % 16) {
    case 3:
        return QStringLiteral("RoomTemp%1").arg(t);
    case 9:
        return QStringLiteral("Item%1").arg(t);
    default:
        return QStringLiteral("Tag%1").arg(t);
    }
}

TagChannelItemModel &loadedModels()
{
    static TagChannelItemModel *m = [] {
        auto *models = new TagChannelItemModel;
        addProjectTags(models, kChannels, kTags, tagName);
        return models;
    }();
    return *m;
}

double nsSince(const QElapsedTimer &t)
{
    return double(t.nsecsElapsed());
}

void BM_TagBoxFill(benchmark::State &state)
{
    QStandardItemModel *model = loadedModels().getTagModel();
    std::vector<std::unique_ptr<TagSelectBox>> boxes;
    for (int i = 0; i < kPanelFields; ++i) {
        boxes.push_back(std::make_unique<TagSelectBox>());
        boxes.back()->setModel(model);
    }
    QRandomGenerator random(7);
    QVector<int> ids(4096);
    for (int &id : ids)
        id = int(random.bounded(kTags));

    qint64 sink = 0;
    double fillNs = 0, passNs = 0, scanNs = 0;
    int i = 0;
    for (auto _ : state) {
        QElapsedTimer t;
        t.start();
        for (auto &box : boxes) {
            box->setCurrentTagId(ids[i++ & 4095]);
            sink += box->getCurrentTagId();
        }
        const double fill = nsSince(t);
        state.SetIterationTime(fill / 1e9);
        fillNs += fill;

        t.start();
        for (int r = 0; r < model->rowCount(); ++r)
            sink += model->item(r, 0)->text().size();
        passNs += nsSince(t);

        // the same fill by scanning: the row by id, then the row by name
        t.start();
        for (int f = 0; f < kPanelFields; ++f) {
            const QString id = QString::number(ids[(i + f) & 4095]);
            int row = 0;
            while (row < model->rowCount() && model->item(row, 0)->text() != id)
                ++row;
            const QString name = model->item(row, 1)->text();
            int back = 0;
            while (back < model->rowCount() && model->item(back, 1)->text() != name)
                ++back;
            sink += model->item(back, 0)->text().toInt();
        }
        scanNs += nsSince(t);
    }
    benchmark::DoNotOptimize(sink);
    state.counters["vs_column_pass"] = fillNs / passNs;
    state.counters["vs_scan"] = fillNs / scanNs;
}

void BM_TagFilterKeystroke(benchmark::State &state)
{
    QStandardItemModel *model = loadedModels().getTagModel();
    QStringList names;
    for (int r = 0; r < model->rowCount(); ++r)
        names << model->item(r, 1)->text();
    TagSelector selector;
    selector.setModel(model);
    selector.show();
    QLineEdit *line = selector.findChild<QLineEdit *>(QStringLiteral("lineEdit"));
    auto keystroke = [&](const QString &before, const QString &after) {
        line->setText(before);
        QCoreApplication::processEvents();
        QElapsedTimer t;
        t.start();
        line->setText(after);
        QCoreApplication::processEvents(); // the list lays out its rows
        return nsSince(t);
    };

    qint64 sink = 0;
    double keyNs = 0, containsNs = 0, patternNs = 0;
    for (auto _ : state) {
        const double key = keystroke(QStringLiteral("tem"), QStringLiteral("temp"));
        state.SetIterationTime(key / 1e9);
        keyNs += key;

        QElapsedTimer t;
        t.start();
        for (const QString &name : qAsConst(names))
            sink += name.contains(QLatin1String("temp"), Qt::CaseInsensitive);
        containsNs += nsSince(t);

        patternNs += keystroke(QStringLiteral("te[m]"), QStringLiteral("te[m]p"));
    }
    benchmark::DoNotOptimize(sink);
    state.counters["shown"] = selector.findChild<QAbstractItemView *>()->model()->rowCount();
    state.counters["vs_contains"] = keyNs / containsNs;
    state.counters["vs_contains_pattern"] = patternNs / containsNs;
}

QString macroText(int lines)
{
    const QStringList shapes = {
        QStringLiteral("[$%1 = $%2 + 10] // scale the level"),
        QStringLiteral("IF [$%1 > $%2] [$%1 = 0] E"),
        QStringLiteral("/* hold the pump %1 while tank %2 fills */"),
        QStringLiteral("[$%1 = \"text %2\" , \"unit\"]"),
        QStringLiteral("if [$%1 b $%2] call(%1) E"),
        QStringLiteral("/* a note over %1 %2"),
        QStringLiteral("   two lines %1 */ [$%2 = $%1 * 2]"),
    };
    QStringList text;
    for (int l = 0; l < lines; ++l)
        text << shapes[l % shapes.size()].arg(l % 64000).arg((l * 7) % 64000);
    return text.join('\n');
}

void BM_MacroHighlight(benchmark::State &state)
{
    const QString macro = macroText(5000);
    const QStringList lines = macro.split('\n');
    const QStringList patterns = {
        QStringLiteral("[%^&*_+=<>|/,-]"), QStringLiteral("[bkne]"),         QStringLiteral("[]]"),
        QStringLiteral("[[]"),             QStringLiteral("\\bIF\\b"),       QStringLiteral("\\bif\\b"),
        QStringLiteral("\\bE\\b"),         QStringLiteral("(\\$)[\\d]+"),    QStringLiteral("//[^\n]*"),
        QStringLiteral("\".*\""),          QStringLiteral("\\b[A-Za-z0-9_]+(?=\\()"),
    };
    QVector<QRegExp> expressions;
    for (const QString &p : patterns)
        expressions << QRegExp(p);

    QTextDocument document;
    document.setPlainText(macro);
    qint64 sink = 0;
    double colourNs = 0, searchNs = 0;
    for (auto _ : state) {
        QElapsedTimer t;
        t.start();
        Highlighter highlighter(&document);
        highlighter.rehighlight();
        const double colour = nsSince(t);
        state.SetIterationTime(colour / 1e9);
        colourNs += colour;

        t.start();
        for (const QString &line : lines)
            for (QRegExp &rx : expressions)
                for (int at = rx.indexIn(line); at >= 0; at = rx.indexIn(line, at + qMax(1, rx.matchedLength())))
                    ++sink;
        searchNs += nsSince(t);
    }
    benchmark::DoNotOptimize(sink);
    state.counters["vs_searches"] = colourNs / searchNs;
}

} // namespace

BENCHMARK(BM_TagBoxFill)->Iterations(40)->UseManualTime()->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_TagFilterKeystroke)->Iterations(20)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_MacroHighlight)->Iterations(10)->UseManualTime()->Unit(benchmark::kMillisecond);

int main(int argc, char **argv)
{
    return runOffscreenBenchmarks(argc, argv);
}
