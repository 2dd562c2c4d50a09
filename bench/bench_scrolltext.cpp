// libs: pagesmith Qt5::Widgets
// The page editor's scrolling caption bar: one step (offset move and the
// repaint that composes the frame off-screen) of a 1920-wide bar, against one
// drawImage of a 1920 x 30 ARGB image onto a widget of the same size in the
// same run ("vs_blit", goal at most 5). A resize (fade mask and frame
// rebuilt) with its first paint is reported as "resize_us".
#include <benchmark/benchmark.h>

#include "scrolltext.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QImage>
#include <QPainter>
#include <QWidget>

namespace {

// The baseline: a widget that copies one prepared image per paint.
class Blit : public QWidget
{
public:
    explicit Blit(QWidget *parent)
        : QWidget(parent)
        , m_image(1920, 30, QImage::Format_ARGB32_Premultiplied)
    {
        m_image.fill(QColor(10, 10, 255, 200));
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        p.drawImage(0, 0, m_image);
    }

private:
    QImage m_image;
};

void BM_ScrollStep(benchmark::State &state)
{
    QWidget view;
    view.resize(1920, 600);
    auto *bar = new pagesmith::ScrollText(&view);
    bar->setText(QStringLiteral("Double click to add scrolling caption data.    ").repeated(3));
    auto *blit = new Blit(&view);
    blit->setGeometry(0, 0, 1920, bar->height());
    view.show();
    QApplication::processEvents();

    double stepNs = 0;
    double blitNs = 0;
    double resizeNs = 0;
    for (auto _ : state) {
        // a resize rebuilds the fade mask and the frame; its first paint follows
        QElapsedTimer t;
        t.start();
        bar->resize(bar->width() == 1920 ? 1919 : 1920, bar->height());
        bar->repaint();
        resizeNs += t.nsecsElapsed();

        t.restart();
        QMetaObject::invokeMethod(bar, "timer_timeout", Qt::DirectConnection);
        bar->repaint();
        const double step = t.nsecsElapsed();

        t.restart();
        blit->repaint();
        const double copy = t.nsecsElapsed();

        stepNs += step;
        blitNs += copy;
        state.SetIterationTime(step / 1e9);
    }
    state.counters["bar_height"] = bar->height();
    state.counters["vs_blit"] = blitNs > 0 ? stepNs / blitNs : 0;
    state.counters["resize_us"] = resizeNs / state.iterations() / 1e3;
}

} // namespace

BENCHMARK(BM_ScrollStep)->UseManualTime()->Unit(benchmark::kMicrosecond)->Iterations(400);

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
