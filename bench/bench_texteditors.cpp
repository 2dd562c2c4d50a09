// libs: pagesmith Qt5::Widgets
// The store path of one keystroke in the tooltip editor (toHtml with its two
// address replacements) on a document holding a 1 MB embedded image, next to
// the document's plain toHtml (vs_toHtml); colouring a 5,000-line style sheet
// next to a highlighter that sets no format (vs_noformat).
#include "benchwidgetmain.h"
#include "csshighlighter.h"
#include "mrichtextedit.h"
#include "mtextedit.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QImage>
#include <QRandomGenerator>
#include <QTextDocument>
#include <benchmark/benchmark.h>

namespace {

// Sets no format for any block, so its rehighlight measures only the document traversal that
// CssHighlighter pays as well.
class NoFormatHighlighter : public QSyntaxHighlighter
{
public:
    using QSyntaxHighlighter::QSyntaxHighlighter;

protected:
    void highlightBlock(const QString &) override { }
};

void BM_TooltipStore(benchmark::State &state)
{
    // Noise does not compress: about 1 MB of JPEG.
    QImage image(1300, 1300, QImage::Format_RGB32);
    // Fixed seed 7 gives the same image bytes in every run.
    QRandomGenerator random(7);
    for (int y = 0; y < image.height(); ++y) {
        auto *line = reinterpret_cast<quint32 *>(image.scanLine(y));
        for (int x = 0; x < image.width(); ++x)
            line[x] = random.generate() | 0xff000000u;
    }
    MRichTextEdit editor;
    // The text holds an e-mail address and a web address, so the store path's replacements find
    // something to match.
    editor.setText(QStringLiteral("Pump 3 tripped, call a@b.com or see http://plant.example/pump3 "));
    // The cast relies on textEdit() returning an MTextEdit, which dropImage needs.
    auto *area = static_cast<MTextEdit *>(editor.textEdit());
    area->moveCursor(QTextCursor::End);
    area->dropImage(image, QStringLiteral("JPG"));
    QTextDocument *document = area->document();

    double plain = 0;
    double store = 0;
    qint64 bytes = 0;
    for (auto _ : state) {
        QElapsedTimer timer;
        timer.start();
        // Timed by hand as well as by the framework, so store and plain use the same clock for
        // vs_toHtml.
        const QString html = editor.toHtml();
        store += timer.nsecsElapsed();
        // Keeps the character count of the last stored HTML, which the embedded image dominates.
        bytes = html.size();
        state.PauseTiming();
        timer.restart();
        // The plain toHtml runs with timing paused, so the reported time is the store path only.
        benchmark::DoNotOptimize(document->toHtml());
        plain += timer.nsecsElapsed();
        state.ResumeTiming();
    }
    state.counters["html_chars"] = double(bytes);
    state.counters["vs_toHtml"] = store / plain;
}

void BM_StyleSheetHighlight(benchmark::State &state)
{
    QStringList lines;
    for (int i = 0; i < 1000; ++i) {
        lines << QStringLiteral("QPushButton#start%1:hover::indicator, QLabel[tag=\"p%1\"] {").arg(i)
              << QStringLiteral("    color: rgba(%1, 20, 30, 128); /* alarm colour */").arg(i % 256)
              << QStringLiteral("    font-family: \"DejaVu \\\"Sans\\\"\"; font-size: 12px;")
              << QStringLiteral("    /* a comment that goes on")
              << QStringLiteral("       to the next line */ background: url(:/images/p%1.png) }").arg(i);
    }
    const QString sheet = lines.join(QLatin1Char('\n'));
    // Separate documents of the same text keep the two highlighters from working on each other's
    // blocks.
    QTextDocument coloured(sheet);
    QTextDocument plainDocument(sheet);
    CssHighlighter highlighter(&coloured);
    NoFormatHighlighter baseline(&plainDocument);

    double plain = 0;
    double full = 0;
    for (auto _ : state) {
        QElapsedTimer timer;
        timer.start();
        // rehighlight reruns highlightBlock over every one of the 5,000 blocks.
        highlighter.rehighlight();
        full += timer.nsecsElapsed();
        state.PauseTiming();
        timer.restart();
        baseline.rehighlight();
        plain += timer.nsecsElapsed();
        state.ResumeTiming();
    }
    state.counters["vs_noformat"] = full / plain;
}

} // namespace

BENCHMARK(BM_TooltipStore)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_StyleSheetHighlight)->Unit(benchmark::kMillisecond);

int main(int argc, char **argv)
{
    return runOffscreenBenchmarks(argc, argv);
}
