/*
 * Exercises a panel style layered over fusion, its colour and gradient helpers, cross-fade
 * transitions and the animator that drives them. initTestCase installs the style for the whole
 * application and swaps the animation clock for fakeNow, so each fade reads a time the test sets
 * by hand instead of the wall clock. Qt Test runs the slots in declaration order, so baseColour
 * sees the process-wide base colour still unset, and every later slot sees the grey it leaves
 * behind. Helpers paint into images or a recording paint device and reduce the result to a
 * bounding box, a pixel or a list of texts for comparison.
 */
#include "animation.h"
#include "fancymainwindow.h"
#include "manhattanstyle.h"
#include "styleanimator.h"
#include "stylehelper.h"
#include "transition.h"

#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QPaintEngine>
#include <QPainter>
#include <QPixmapCache>
#include <QStatusBar>
#include <QStyleFactory>
#include <QStyleOption>
#include <QTabBar>
#include <QTimerEvent>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>
#include <QtTest>

#include <functional>
#include <memory>

using Utils::StyleHelper;

namespace {

// Shared by every fade below: a test assigns it, then paints, and the transition reads it back
// through fakeClock.
QTime fakeNow;
QTime fakeClock()
{
    return fakeNow;
}

// Counts the repaints a top-level widget is asked for.
class UpdateCounter : public QObject
{
public:
    // Returning false lets each update request still reach the widget; only the count is taken.
    int updates = 0;
    bool eventFilter(QObject *, QEvent *e) override
    {
        if (e->type() == QEvent::UpdateRequest)
            ++updates;
        return false;
    }
};

QImage solid(QSize size, QRgb pixel)
{
    // Callers pass opaque pixels, so premultiplying leaves the channel values as given.
    QImage img(size, QImage::Format_ARGB32_Premultiplied);
    img.fill(pixel);
    return img;
}

// The box around the pixels that are not fully transparent.
QRect paintedArea(const QImage &img)
{
    // Starts null; a fully transparent image returns a null rect, which arrow and
    // toolButtonMenuArrow use to mean "nothing painted".
    QRect box;
    for (int y = 0; y < img.height(); ++y)
        for (int x = 0; x < img.width(); ++x)
            if (qAlpha(img.pixel(x, y)) > 0)
                box |= QRect(x, y, 1, 1);
    return box;
}

void tick(StyleAnimator &animator)
{
    // Delivered synchronously with timer id 0, so one call is one animator step, with no wait for
    // a real timer.
    QTimerEvent e(0);
    QCoreApplication::sendEvent(&animator, &e);
}

using Build = std::function<QWidget *(QWidget *root)>;

// Records the texts painted on it, in order.
class TextRecorder : public QPaintDevice
{
public:
    // Filled by Engine::drawTextItem, one entry per text item, in paint order.
    QStringList texts;

    QPaintEngine *paintEngine() const override { return &m_engine; }

protected:
    // A fixed 300 x 100 device at 96 dpi and ratio 1, so font metrics and layout don't depend on
    // the screen; any other metric reads as 1000.
    int metric(PaintDeviceMetric m) const override
    {
        switch (m) {
        case PdmWidth: return 300;
        case PdmHeight: return 100;
        case PdmDpiX: case PdmDpiY: case PdmPhysicalDpiX: case PdmPhysicalDpiY: return 96;
        case PdmDepth: return 32;
        case PdmDevicePixelRatio: return 1;
        // The scaled ratio is the ratio times devicePixelRatioFScale, so a ratio of 1 gives the
        // scale itself.
        case PdmDevicePixelRatioScaled: return int(QPaintDevice::devicePixelRatioFScale());
        default: return 1000;
        }
    }

private:
    class Engine : public QPaintEngine
    {
    public:
        // Claims every feature, so QPainter hands text to drawTextItem as is, without emulating
        // it.
        explicit Engine(TextRecorder *owner) : QPaintEngine(AllFeatures), m_owner(owner) {}
        bool begin(QPaintDevice *) override { return true; }
        bool end() override { return true; }
        void updateState(const QPaintEngineState &) override {}
        // Pixmaps and all other drawing are dropped; only text is kept.
        void drawPixmap(const QRectF &, const QPixmap &, const QRectF &) override {}
        void drawTextItem(const QPointF &, const QTextItem &item) override
        {
            m_owner->texts << item.text();
        }
        Type type() const override { return User; }

    private:
        TextRecorder *m_owner;
    };
    // Mutable because paintEngine is const yet must return a non-const engine; it points back at
    // this recorder.
    mutable Engine m_engine{this};
};

// What the style paints for a tab option, as the box of painted pixels.
QRect paintedTab(QStyle *s, const QStyleOptionTab &opt, const QWidget *w)
{
    // The tab rect used by tabShape, 20,5 60x25, fits well inside 120x40, so any growth of a pixel
    // shows in the box.
    QImage img(120, 40, QImage::Format_ARGB32_Premultiplied);
    img.fill(Qt::transparent);
    QPainter p(&img);
    s->drawControl(QStyle::CE_TabBarTabShape, &opt, &p, w);
    p.end();
    return paintedArea(img);
}

} // namespace

// Lets Build and QMargins serve as QTest data columns.
Q_DECLARE_METATYPE(Build)
Q_DECLARE_METATYPE(QMargins)

class TestPanelStyle : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase();
    void baseColour();
    void gradients_data();
    void gradients();
    void gradientCache_data();
    void gradientCache();
    void arrow_data();
    void arrow();
    void iconShadowIsCachedByIconModeAndHeight();
    void blend();
    void transitionFrames();
    void animatorTick_data();
    void animatorTick();
    void animatorReplacesPerWidget();
    void panelWidgets_data();
    void panelWidgets();
    void polish();
    void metricsAndHints();
    void comboInToolBarIsWider();
    void ownStandardPixmaps();
    void fades_data();
    void fades();
    void tabShape_data();
    void tabShape();
    void comboLabelKeepsAsterisk_data();
    void comboLabelKeepsAsterisk();
    void emptyComboDrawsDisabled();
    void toolButtonMenuArrow();

private:
    // Also the application style from initTestCase on; QApplication owns it, so no slot deletes
    // it.
    ManhattanStyle *style = nullptr;
};

void TestPanelStyle::initTestCase()
{
    // Built on fusion, so the tests can compare its output against a separately created fusion
    // style.
    style = new ManhattanStyle(QStringLiteral("fusion"));
    QApplication::setStyle(style);
    // From here every Animation timestamp comes from fakeNow.
    Animation::setClock(&fakeClock);
}

void TestPanelStyle::cleanupTestCase()
{
    Animation::setClock(nullptr);
}

// Runs first: the base colour is process-wide and starts invalid.
void TestPanelStyle::baseColour()
{
    QVERIFY(!StyleHelper::baseColor().isValid());
    QVERIFY(!StyleHelper::requestedBaseColor().isValid());

    QWidget window;
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    QCoreApplication::processEvents();
    UpdateCounter counter;
    window.installEventFilter(&counter);

    // One changed colour gives exactly one update request for the shown window.
    StyleHelper::setBaseColor(QColor(0x80, 0x80, 0x80));
    QCoreApplication::processEvents();
    QCOMPARE(counter.updates, 1);
    QCOMPARE(StyleHelper::requestedBaseColor(), QColor(0x80, 0x80, 0x80));
    QCOMPARE(StyleHelper::baseColor().name(), QStringLiteral("#6a6a6a"));
    QCOMPARE(StyleHelper::borderColor().name(), QStringLiteral("#353535"));
    QCOMPARE(StyleHelper::highlightColor().name(), QStringLiteral("#7a7a7a"));
    QCOMPARE(StyleHelper::shadowColor().name(), QStringLiteral("#4a4a4a"));
    // The lit base is the derived base, not the requested colour, made lighter by 230.
    QCOMPARE(StyleHelper::baseColor(true).rgba(), QColor(0x6a, 0x6a, 0x6a).lighter(230).rgba());
    QCOMPARE(StyleHelper::panelTextColor(true), QColor(Qt::black));
    QCOMPARE(StyleHelper::panelTextColor(false), QColor(Qt::white));

    // The same colour again, or one that derives to the same base: no repaint.
    StyleHelper::setBaseColor(QColor(0x80, 0x80, 0x80));
    // Requested colour changes to 0x7f, but its derived base matches the current one, so the count
    // stays at 1.
    StyleHelper::setBaseColor(QColor(0x7f, 0x7f, 0x7f));
    QCoreApplication::processEvents();
    QCOMPARE(counter.updates, 1);
    QCOMPARE(StyleHelper::requestedBaseColor(), QColor(0x7f, 0x7f, 0x7f));

    // The last argument is the weight of the first colour in percent: 100 x 0.25 + 244 x 0.75 =
    // 208 and 0 x 0.25 + 244 x 0.75 = 183.
    QCOMPARE(StyleHelper::mergedColors(QColor(100, 0, 0), QColor(244, 244, 244), 25),
             QColor(208, 183, 183));
    // Leaves the 0x80 grey for the later slots; gradientCache_data builds its keys from the base
    // colour this gives.
    StyleHelper::setBaseColor(QColor(0x80, 0x80, 0x80));
}

void TestPanelStyle::gradients_data()
{
    QTest::addColumn<int>("height");
    QTest::addColumn<bool>("light");
    QTest::addColumn<bool>("hardEdge");
    QTest::newRow("navigation height") << 24 << false << true;
    QTest::newRow("one more") << 25 << false << false;
    QTest::newRow("light") << 24 << true << false;
}

void TestPanelStyle::gradients()
{
    QFETCH(int, height);
    QFETCH(bool, light);
    QFETCH(bool, hardEdge);

    QImage img(100, height, QImage::Format_ARGB32_Premultiplied);
    img.fill(Qt::transparent);
    QPainter p(&img);
    StyleHelper::horizontalGradient(&p, img.rect(), img.rect(), light);
    p.end();

    // The gradient runs from the top to the bottom pixel row: 40 % of 23 lies
    // between rows 8 and 9.
    for (int row = 0; row + 1 < height; ++row) {
        // Positive when a row is darker than the one above it.
        const int step = qGray(img.pixel(0, row)) - qGray(img.pixel(0, row + 1));
        // Only the 24-pixel dark gradient has the jump from row 8 to 9; the 25-pixel one and the
        // light one must change by no more than 6 grey levels between any two rows.
        if (hardEdge && row == 8)
            QVERIFY2(step > 10, qPrintable(QString::number(step)));
        else
            QVERIFY2(qAbs(step) <= 6, qPrintable(QStringLiteral("row %1: %2").arg(row).arg(step)));
    }
    if (light) { // plain fill, no overlay
        // Light mode goes from about 0xf0 at the top to about 0xcf at the bottom, each within 3
        // grey levels.
        QVERIFY(qAbs(qGray(img.pixel(50, 0)) - 0xf0) <= 3);
        QVERIFY(qAbs(qGray(img.pixel(50, height - 1)) - 0xcf) <= 3);
    }
}

void TestPanelStyle::gradientCache_data()
{
    QTest::addColumn<int>("kind");
    QTest::addColumn<QString>("key");
    // Read when the data is built, so it is the base colour baseColour left behind.
    const int rgb = int(StyleHelper::baseColor().rgb());
    const QRect span(7, 0, 300, 40);
    Q_UNUSED(span)
    QTest::newRow("horizontal") << 0 << QString::asprintf("mh_horizontal 300 40 50 24 %d 7", rgb);
    QTest::newRow("vertical") << 1 << QString::asprintf("mh_vertical 300 40 50 24 %d", rgb);
    QTest::newRow("menu") << 2 << QString::asprintf("mh_menu 300 40 50 24 %d", rgb);
}

void TestPanelStyle::gradientCache()
{
    QFETCH(int, kind);
    QFETCH(QString, key);

    // Empties the cache so a hit can come only from the gradient drawn in this row.
    QPixmapCache::clear();
    QImage img(80, 60, QImage::Format_ARGB32_Premultiplied);
    img.fill(Qt::transparent);
    QPainter p(&img);
    const QRect span(7, 0, 300, 40);
    // Fits inside the 80x60 image, so the painted box can equal it exactly.
    const QRect clip(10, 20, 50, 24);
    if (kind == 0)
        StyleHelper::horizontalGradient(&p, span, clip);
    else if (kind == 1)
        StyleHelper::verticalGradient(&p, span, clip);
    else
        StyleHelper::menuGradient(&p, span, clip);
    p.end();

    QPixmap cached;
    QVERIFY2(QPixmapCache::find(key, &cached), qPrintable(key));
    // Only the clipped part is cached: 50x24, not the 300x40 span.
    QCOMPARE(cached.size(), clip.size());
    QCOMPARE(paintedArea(img), clip); // opaque picture, placed at the clip
}

void TestPanelStyle::arrow_data()
{
    QTest::addColumn<QRect>("rect");
    QTest::addColumn<int>("element");
    QTest::addColumn<QRect>("within");

    // A 9x9 rect may paint only its top-left 8x8.
    QTest::newRow("9x9 down") << QRect(10, 10, 9, 9) << int(QStyle::PE_IndicatorArrowDown)
                              << QRect(10, 10, 8, 8);
    QTest::newRow("9x9 right") << QRect(10, 10, 9, 9) << int(QStyle::PE_IndicatorArrowRight)
                               << QRect(10, 10, 8, 8);
    // In a 30x10 rect the arrow keeps to the centred 10x10 square, x 10 to 19.
    QTest::newRow("wide: centred") << QRect(0, 10, 30, 10) << int(QStyle::PE_IndicatorArrowUp)
                                   << QRect(10, 10, 10, 10);
    // A rect one pixel high gives no arrow at all, shown by a null within.
    QTest::newRow("one pixel high") << QRect(10, 10, 9, 1) << int(QStyle::PE_IndicatorArrowDown)
                                    << QRect();
}

void TestPanelStyle::arrow()
{
    QFETCH(QRect, rect);
    QFETCH(int, element);
    QFETCH(QRect, within);

    QImage img(40, 40, QImage::Format_ARGB32_Premultiplied);
    img.fill(Qt::transparent);
    QPainter p(&img);
    QStyleOption opt;
    opt.rect = rect;
    opt.state = QStyle::State_Enabled;
    StyleHelper::drawArrow(QStyle::PrimitiveElement(element), &p, &opt);
    p.end();

    const QRect painted = paintedArea(img);
    // A null within means nothing may be painted.
    if (within.isNull()) {
        QVERIFY(painted.isNull());
    } else {
        QVERIFY(!painted.isNull());
        QVERIFY2(within.contains(painted), qPrintable(QStringLiteral("%1,%2 %3x%4")
                                                          .arg(painted.x()).arg(painted.y())
                                                          .arg(painted.width()).arg(painted.height())));
    }
}

void TestPanelStyle::iconShadowIsCachedByIconModeAndHeight()
{
    // Empties the cache so the first draw fills it and the second can only reuse it.
    QPixmapCache::clear();
    const QIcon icon(QPixmap::fromImage(solid(QSize(16, 16), qRgb(255, 0, 0))));
    auto draw = [&](int radius, const QColor &colour) {
        QImage img(40, 40, QImage::Format_ARGB32_Premultiplied);
        img.fill(Qt::transparent);
        QPainter p(&img);
        StyleHelper::drawIconWithShadow(icon, QRect(4, 4, 32, 32), &p, QIcon::Normal, radius,
                                        colour, QPoint(1, -2));
        return img;
    };
    // Radius 3, black shadow, offset 1,-2 to the right and up.
    const QImage first = draw(3, QColor(0, 0, 0, 130));
    // The icon sits in the centre; its shadow reaches beyond it.
    QCOMPARE(first.pixel(20, 20), qRgb(255, 0, 0));
    QVERIFY(paintedArea(first).width() > 16);
    // Radius and colour differ, yet the image matches: the cached shadow from the first call is
    // reused for the same icon mode and height.
    QCOMPARE(draw(6, QColor(0, 0, 255)), first);
}

void TestPanelStyle::blend()
{
    Transition t;
    t.setStartImage(solid(QSize(4, 2), qRgba(10, 20, 31, 255)));
    t.setEndImage(solid(QSize(4, 2), qRgba(201, 100, 0, 255)));
    t.setDuration(100);
    fakeNow = QTime(12, 0, 0);
    t.setStartTime(fakeNow);
    // Half of each channel sum, rounded down: (10 + 201) / 2 = 105, (20 + 100) / 2 = 60, (31 + 0)
    // / 2 = 15.
    fakeNow = fakeNow.addMSecs(50); // alpha 0.5: a = ia = 128

    QImage out(4, 2, QImage::Format_ARGB32_Premultiplied);
    out.fill(0);
    QPainter p(&out);
    // Source mode writes the blended pixels directly, instead of compositing them over the
    // zero-filled image.
    p.setCompositionMode(QPainter::CompositionMode_Source);
    QStyleOption opt;
    opt.rect = out.rect();
    t.paint(&p, &opt);
    p.end();
    QCOMPARE(out.pixel(3, 1), qRgba(105, 60, 15, 255));
    // Halfway through, the transition is still running.
    QVERIFY(t.running());
}

void TestPanelStyle::transitionFrames()
{
    // A 75 ms fade painted at the animator's 35 ms pace.
    Transition t;
    t.setStartImage(solid(QSize(2, 2), qRgba(0, 0, 0, 255)));
    t.setEndImage(solid(QSize(2, 2), qRgba(200, 200, 200, 255)));
    t.setDuration(75);
    // Frames at 0, 35, 70 and 105 ms; the last lands at 10:00:00.005, across the hour boundary.
    const QTime start(9, 59, 59, 900);
    t.setStartTime(start);
    QImage out(2, 2, QImage::Format_ARGB32_Premultiplied);
    QStyleOption opt;
    opt.rect = out.rect();
    QList<int> shades;
    // The fourth frame, at 105 ms, is past 75 ms, so the transition stops running and the loop
    // ends after 4 shades.
    for (int frame = 0; frame < 10 && t.running(); ++frame) {
        fakeNow = start.addMSecs(35 * frame);
        QPainter p(&out);
        t.paint(&p, &opt);
        shades << qRed(out.pixel(0, 0));
    }
    QCOMPARE(shades.size(), 4);
    QCOMPARE(shades.first(), 0);
    // 35 / 75 is about 0.47, about 93 of the end shade 200.
    QVERIFY(shades.at(1) > 80 && shades.at(1) < 110); // about 0.47
    QCOMPARE(shades.last(), 200);

    Transition instant;
    // No start time and a zero duration: the first paint shows the end image and ends the
    // transition.
    instant.setDuration(0);
    instant.setStartImage(solid(QSize(2, 2), qRgba(0, 0, 0, 255)));
    instant.setEndImage(solid(QSize(2, 2), qRgba(200, 200, 200, 255)));
    QPainter p(&out);
    instant.paint(&p, &opt);
    p.end();
    QCOMPARE(qRed(out.pixel(1, 1)), 200);
    QVERIFY(!instant.running());
}

void TestPanelStyle::animatorTick_data()
{
    QTest::addColumn<QString>("what");
    QTest::addColumn<int>("left");
    QTest::newRow("running, shown") << "nothing" << 1;
    QTest::newRow("ended") << "end" << 0;
    QTest::newRow("hidden") << "hide" << 0;
    QTest::newRow("disabled") << "disable" << 0;
    QTest::newRow("destroyed") << "destroy" << 0;
}

void TestPanelStyle::animatorTick()
{
    QFETCH(QString, what);
    QFETCH(int, left);

    StyleAnimator animator;
    // Held in a unique_ptr so the "destroy" row can delete the widget while the transition still
    // points at it.
    auto widget = std::make_unique<QWidget>();
    widget->show();
    QVERIFY(QTest::qWaitForWindowExposed(widget.get()));
    // Raw pointer handed to the animator; in the "end" row it is still painted after
    // startAnimation.
    auto *t = new Transition;
    t->setWidget(widget.get());
    // A zero duration lets one paint finish the "end" row; 1000 ms keeps every other row running
    // past the single tick.
    t->setDuration(what == QLatin1String("end") ? 0 : 1000);
    fakeNow = QTime(8, 0);
    t->setStartTime(fakeNow);
    animator.startAnimation(t);
    QVERIFY(animator.isTicking());

    if (what == QLatin1String("end")) {
        QImage img(1, 1, QImage::Format_ARGB32_Premultiplied);
        QPainter p(&img);
        QStyleOption opt;
        // Painting the zero-length transition marks it finished before the tick.
        t->paint(&p, &opt);
    } else if (what == QLatin1String("hide")) {
        widget->hide();
    } else if (what == QLatin1String("disable")) {
        widget->setEnabled(false);
    } else if (what == QLatin1String("destroy")) {
        widget.reset();
    }
    // One tick must drop the finished transition, or the one whose widget is hidden, disabled or
    // gone, and stop ticking when none is left.
    tick(animator);
    QCOMPARE(animator.animationCount(), left);
    QCOMPARE(animator.isTicking(), left > 0);
}

void TestPanelStyle::animatorReplacesPerWidget()
{
    StyleAnimator animator;
    QWidget a, b;
    auto *first = new Transition;
    first->setWidget(&a);
    animator.startAnimation(first);
    auto *second = new Transition;
    second->setWidget(&a);
    // A second transition for the same widget takes the place of the first, so the count stays 1.
    animator.startAnimation(second);
    QCOMPARE(animator.animationCount(), 1);
    QCOMPARE(animator.widgetAnimation(&a), second);
    QCOMPARE(animator.widgetAnimation(nullptr), nullptr);

    // Stopping a widget with no transition changes nothing.
    animator.stopAnimation(&b);
    QCOMPARE(animator.animationCount(), 1);
    animator.stopAnimation(&a);
    QCOMPARE(animator.animationCount(), 0);
    QVERIFY(animator.isTicking()); // until the next tick finds nothing
    tick(animator);
    QVERIFY(!animator.isTicking());
}

void TestPanelStyle::panelWidgets_data()
{
    QTest::addColumn<Build>("build");
    QTest::addColumn<bool>("panel");

    // Each builder returns the widget to classify; root is the stack QWidget in panelWidgets,
    // which owns and deletes everything built.
    QTest::newRow("plain widget") << Build([](QWidget *root) { return new QWidget(root); })
                                  << false;
    QTest::newRow("inside a tool bar") << Build([](QWidget *root) {
        return new QWidget(new QToolBar(root));
    }) << true;
    QTest::newRow("inside a status bar") << Build([](QWidget *root) {
        return new QLabel(new QStatusBar(root));
    }) << true;
    QTest::newRow("inside a menu bar") << Build([](QWidget *root) {
        return new QWidget(new QMenuBar(root));
    }) << true;
    QTest::newRow("marked ancestor") << Build([](QWidget *root) {
        auto *marked = new QWidget(root);
        marked->setProperty("panelwidget", true);
        return new QWidget(new QWidget(marked));
    }) << true;
    // The disabling property on an ancestor overrides a marked panel widget beneath it.
    QTest::newRow("style disabled above") << Build([](QWidget *root) {
        root->setProperty("_q_custom_style_disabled", true);
        auto *marked = new QWidget(root);
        marked->setProperty("panelwidget", true);
        return new QWidget(marked);
    }) << false;
    QTest::newRow("tab bar anywhere") << Build([](QWidget *root) {
        return new QTabBar(new QWidget(root));
    }) << true;
    QTest::newRow("tab bar, style disabled") << Build([](QWidget *root) {
        auto *bar = new QTabBar(root);
        bar->setProperty("_q_custom_style_disabled", true);
        return bar;
    }) << false;
    // A tool bar inside a dialog doesn't make its children panel widgets.
    QTest::newRow("tool bar in a dialog") << Build([](QWidget *root) {
        auto *dialog = new QDialog(root);
        return new QWidget(new QToolBar(dialog));
    }) << false;
    // The disabling property on this main window itself doesn't keep it from being a panel widget.
    QTest::newRow("dock main window, style disabled") << Build([](QWidget *root) {
        auto *w = new Utils::FancyMainWindow(root);
        w->setProperty("_q_custom_style_disabled", true);
        return w;
    }) << true;
}

// Told apart by a metric only panel widgets change (fusion: 25).
void TestPanelStyle::panelWidgets()
{
    QFETCH(Build, build);
    QFETCH(bool, panel);
    QWidget root;
    QWidget *w = build(&root);
    QCOMPARE(style->pixelMetric(QStyle::PM_ToolBarIconSize, nullptr, w) == 16, panel);
    // Panel widgets never etch disabled text; other widgets get whatever the base style says.
    QCOMPARE(style->styleHint(QStyle::SH_EtchDisabledText, nullptr, w) == 0,
             panel || !style->baseStyle()->styleHint(QStyle::SH_EtchDisabledText, nullptr, w));
}

void TestPanelStyle::polish()
{
    QWidget root;
    auto *bar = new QToolBar(&root);
    auto *button = new QToolButton(bar);
    auto *edit = new QLineEdit(bar);
    auto *combo = new QComboBox(bar);
    auto *status = new QStatusBar(&root);
    auto *label = new QLabel(status);
    auto *strip = new QWidget(&root);
    strip->setProperty("panelwidget", true);
    strip->setProperty("panelwidget_singlerow", true);
    QDialog dialog(&root);
    auto *dialogButton = new QToolButton(new QToolBar(&dialog));
    // Polished by hand: nothing here is shown, so no polish happens on its own.
    for (QWidget *w : {(QWidget *)button, (QWidget *)edit, (QWidget *)combo, (QWidget *)status,
                       (QWidget *)label, strip, (QWidget *)dialogButton})
        style->polish(w);

    for (QWidget *w : {(QWidget *)button, (QWidget *)edit, (QWidget *)combo}) {
        QVERIFY(w->testAttribute(Qt::WA_Hover));
        // Controls in a tool bar get hover and a height capped at 22.
        QCOMPARE(w->maximumHeight(), 22);
    }
    QCOMPARE(status->height(), 26);
    QCOMPARE(status->minimumHeight(), 26);
    // A single-row panel strip is pinned to exactly 24.
    QCOMPARE(strip->maximumHeight(), 24);
    QCOMPARE(strip->minimumHeight(), 24);
    QCOMPARE(label->palette().color(QPalette::WindowText), QColor(Qt::white));
    // A button in a dialog's tool bar is left at the default height and attributes.
    QCOMPARE(dialogButton->maximumHeight(), QWIDGETSIZE_MAX);
    QVERIFY(!dialogButton->testAttribute(Qt::WA_LayoutUsesWidgetRect));

    style->unpolish(combo);
    QVERIFY(!combo->testAttribute(Qt::WA_Hover));
}

void TestPanelStyle::metricsAndHints()
{
    QWidget plain;
    QToolBar bar;
    QWidget *inBar = new QWidget(&bar);
    // These hold for a plain widget, a tool bar child and no widget at all.
    for (QWidget *w : {&plain, inBar, (QWidget *)nullptr}) {
        QCOMPARE(style->pixelMetric(QStyle::PM_DockWidgetSeparatorExtent, nullptr, w), 1);
        QCOMPARE(style->pixelMetric(QStyle::PM_DockWidgetHandleExtent, nullptr, w), 1);
        QVERIFY(style->styleHint(QStyle::SH_ItemView_ArrowKeysNavigateIntoChildren, nullptr, w));
    }
    // Button shift is 0 under fusion anyway: the spacing of the same rule shows it.
    QCOMPARE(style->pixelMetric(QStyle::PM_ToolBarItemSpacing, nullptr, inBar), 0);
    QCOMPARE(style->pixelMetric(QStyle::PM_ButtonShiftHorizontal, nullptr, inBar), 0);
    QCOMPARE(style->pixelMetric(QStyle::PM_ToolBarItemSpacing, nullptr, &plain),
             style->baseStyle()->pixelMetric(QStyle::PM_ToolBarItemSpacing, nullptr, &plain));
    QVERIFY(style->pixelMetric(QStyle::PM_ToolBarItemSpacing, nullptr, &plain) != 0);

    // The minisplitter property narrows the splitter to 1 and its handle size to 1x1, whatever the
    // contents.
    plain.setProperty("minisplitter", true);
    QCOMPARE(style->pixelMetric(QStyle::PM_SplitterWidth, nullptr, &plain), 1);
    QCOMPARE(style->sizeFromContents(QStyle::CT_Splitter, nullptr, QSize(5, 5), &plain),
             QSize(1, 1));
    plain.setProperty("AlternateEmpty", true);
    QVERIFY(style->styleHint(QStyle::SH_ItemView_PaintAlternatingRowColorsForEmptyArea, nullptr,
                             &plain));
}

void TestPanelStyle::comboInToolBarIsWider()
{
    std::unique_ptr<QStyle> fusion(QStyleFactory::create(QStringLiteral("fusion")));
    QToolBar bar;
    auto *combo = new QComboBox(&bar);
    combo->addItem(QStringLiteral("Pump station 3"));
    QStyleOptionComboBox opt;
    opt.initFrom(combo);
    const QSize contents(90, 16);
    // Inside a tool bar the combo is exactly 14 wider than fusion makes it; outside it is the
    // same.
    QCOMPARE(style->sizeFromContents(QStyle::CT_ComboBox, &opt, contents, combo),
             fusion->sizeFromContents(QStyle::CT_ComboBox, &opt, contents, combo)
                 + QSize(14, 0));
    QWidget plain;
    auto *other = new QComboBox(&plain);
    QCOMPARE(style->sizeFromContents(QStyle::CT_ComboBox, &opt, contents, other),
             fusion->sizeFromContents(QStyle::CT_ComboBox, &opt, contents, other));
}

void TestPanelStyle::ownStandardPixmaps()
{
    auto image = [](const QPixmap &p) {
        return p.toImage().convertToFormat(QImage::Format_ARGB32_Premultiplied);
    };
    // Loaded from an application resource; the non-null check rules out a missing resource passing
    // by two null images.
    const QPixmap close(QStringLiteral(":/core/button_close.png"));
    QVERIFY(!close.isNull());
    // With no widget, the close pixmap is the resource; with a plain widget it is something else.
    QCOMPARE(image(style->standardPixmap(QStyle::SP_TitleBarCloseButton, nullptr)), image(close));
    QWidget plain;
    QVERIFY(image(style->standardPixmap(QStyle::SP_TitleBarCloseButton, nullptr, &plain))
            != image(close));
}

void TestPanelStyle::fades_data()
{
    // Each entry is a state painted in turn; a row's duration is the fade left running once all
    // are painted.
    QTest::addColumn<QList<int>>("states"); // -1: the button is resized
    QTest::addColumn<int>("duration");      // 0: no fade running afterwards

    const int idle = QStyle::State_Enabled;
    const int hover = idle | QStyle::State_MouseOver;
    QTest::newRow("first paint") << QList<int>{hover} << 0;
    // Going into hover fades in 75 ms; leaving hover, or becoming checked, fades in 150 ms.
    QTest::newRow("hover") << QList<int>{idle, hover} << 75;
    QTest::newRow("leave") << QList<int>{hover, idle} << 150;
    QTest::newRow("checked under the mouse") << QList<int>{hover, hover | QStyle::State_On}
                                             << 150;
    // Pressing alone starts no fade, nor does painting the same state twice.
    QTest::newRow("press alone") << QList<int>{hover, hover | QStyle::State_Sunken} << 0;
    QTest::newRow("same state") << QList<int>{idle, idle} << 0;
    // Resizing between paints leaves no fade behind, though the hover step started one.
    QTest::newRow("resized while fading") << QList<int>{idle, hover, -1, idle} << 0;
}

void TestPanelStyle::fades()
{
    QFETCH(QList<int>, states);
    QFETCH(int, duration);

    QToolBar bar;
    auto *button = new QToolButton(&bar);
    button->resize(30, 22);
    QImage img(button->size(), QImage::Format_ARGB32_Premultiplied);
    // fakeNow is not moved during the loop, so any fade left must have started at this time.
    fakeNow = QTime(10, 0);
    for (int state : states) {
        // Resizing only; the next paint sees the new size.
        if (state < 0) {
            button->resize(40, 22);
            continue;
        }
        QStyleOption opt;
        opt.initFrom(button);
        opt.state = QStyle::State(state);
        QPainter p(&img);
        style->drawPrimitive(QStyle::PE_PanelButtonTool, &opt, &p, button);
    }
    auto *t = dynamic_cast<Transition *>(style->animator().widgetAnimation(button));
    QCOMPARE(t ? t->duration() : 0, duration);
    if (t)
        QCOMPARE(t->startTime(), fakeNow);
    // The animator belongs to the shared style, so the fade is removed before the button goes away
    // with the tool bar.
    style->animator().stopAnimation(button);
}

void TestPanelStyle::tabShape_data()
{
    QTest::addColumn<int>("position");
    QTest::addColumn<bool>("corner");
    QTest::addColumn<bool>("rightToLeft");
    // QRect + QMargins grows the rect by the given margins.
    QTest::addColumn<QMargins>("grown"); // against plain fusion

    // A tab at the start, left to right, reaches one pixel further left than fusion's.
    QTest::newRow("only tab") << int(QStyleOptionTab::OnlyOneTab) << false << false
                              << QMargins(1, 0, 0, 0);
    QTest::newRow("first tab") << int(QStyleOptionTab::Beginning) << false << false
                               << QMargins(1, 0, 0, 0);
    // Right to left, the extra pixel is on the right.
    QTest::newRow("right to left") << int(QStyleOptionTab::OnlyOneTab) << false << true
                                   << QMargins(0, 0, 1, 0);
    // A middle tab, or a tab after a left corner widget, matches fusion exactly.
    QTest::newRow("middle tab") << int(QStyleOptionTab::Middle) << false << false << QMargins();
    QTest::newRow("with corner widget") << int(QStyleOptionTab::OnlyOneTab) << true << false
                                        << QMargins();
}

void TestPanelStyle::tabShape()
{
    QFETCH(int, position);
    QFETCH(bool, corner);
    QFETCH(bool, rightToLeft);
    QFETCH(QMargins, grown);

    std::unique_ptr<QStyle> fusion(QStyleFactory::create(QStringLiteral("fusion")));
    QTabBar bar;
    QStyleOptionTab opt;
    opt.initFrom(&bar);
    opt.state |= QStyle::State_Enabled;
    opt.rect = QRect(20, 5, 60, 25);
    opt.shape = QTabBar::RoundedNorth;
    opt.position = QStyleOptionTab::TabPosition(position);
    opt.cornerWidgets = corner ? QStyleOptionTab::LeftCornerWidget
                               : QStyleOptionTab::NoCornerWidgets;
    opt.direction = rightToLeft ? Qt::RightToLeft : Qt::LeftToRight;
    // Painted by plain fusion first; it must paint something for the comparison to mean anything.
    const QRect plain = paintedTab(fusion.get(), opt, &bar);
    QVERIFY(!plain.isNull());
    QCOMPARE(paintedTab(style, opt, &bar), plain + grown);
}

void TestPanelStyle::comboLabelKeepsAsterisk_data()
{
    QTest::addColumn<bool>("property");
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("keeps");
    const QString longText = QStringLiteral("Boiler house feed water pump station three*");
    QTest::newRow("property, too long") << true << longText << true;
    QTest::newRow("no property") << false << longText << false;
    QTest::newRow("property, fits") << true << QStringLiteral("Pump*") << true;
}

void TestPanelStyle::comboLabelKeepsAsterisk()
{
    QFETCH(bool, property);
    QFETCH(QString, text);
    QFETCH(bool, keeps);

    QToolBar bar;
    auto *combo = new QComboBox(&bar);
    // With the property, an elided label keeps its trailing asterisk.
    combo->setProperty("notelideasterisk", property);
    combo->resize(120, 22);
    QStyleOptionComboBox opt;
    opt.initFrom(combo);
    opt.currentText = text;
    // The edit field width sets where elision starts.
    const QRect field = style->subControlRect(QStyle::CC_ComboBox, &opt,
                                              QStyle::SC_ComboBoxEditField, combo);
    const QFontMetrics &fm = opt.fontMetrics;
    QString expected;
    // Expected label, three cases: text that fits stays as is; with the property, it is elided
    // into the width less one '*' and '*' is appended; without it, plain right elision drops the
    // asterisk.
    if (fm.horizontalAdvance(text) <= field.width())
        expected = text;
    else if (keeps)
        expected = fm.elidedText(text, Qt::ElideRight,
                                 field.width() - fm.horizontalAdvance(QLatin1Char('*')))
                   + QLatin1Char('*');
    else
        expected = fm.elidedText(text, Qt::ElideRight, field.width());

    TextRecorder recorder;
    QPainter p(&recorder);
    style->drawControl(QStyle::CE_ComboBoxLabel, &opt, &p, combo);
    p.end();
    // Once as the shadow, once as the text.
    QCOMPARE(recorder.texts, (QStringList{expected, expected}));
    // In the "fits" row the text already ends with '*', so keeps is true there as well.
    QCOMPARE(expected.endsWith(QLatin1Char('*')), keeps);
}

// A combo box with nothing to show is drawn as disabled, whatever its state.
void TestPanelStyle::emptyComboDrawsDisabled()
{
    QToolBar bar;
    auto draw = [&](const QString &text, QStyle::State state) {
        // A new combo each call, so no fade from an earlier paint alters the pixels.
        auto *combo = new QComboBox(&bar); // fresh: no fade from an earlier paint
        combo->resize(80, 22);
        QStyleOptionComboBox opt;
        opt.initFrom(combo);
        opt.currentText = text;
        opt.state = state;
        opt.subControls = QStyle::SC_All;
        QImage img(combo->size(), QImage::Format_ARGB32_Premultiplied);
        img.fill(Qt::transparent);
        QPainter p(&img);
        style->drawComplexControl(QStyle::CC_ComboBox, &opt, &p, combo);
        return img;
    };
    const QStyle::State live = QStyle::State_Enabled | QStyle::State_MouseOver
                               | QStyle::State_Sunken;
    // Empty text: an enabled, hovered, pressed combo paints the same pixels as one with no state
    // flags.
    QCOMPARE(draw(QString(), live), draw(QString(), QStyle::State_None));
    // With text, the two states give different pixels, so the states do matter when there is
    // something to show.
    QVERIFY(draw(QStringLiteral("Pump 3"), live) != draw(QStringLiteral("Pump 3"),
                                                         QStyle::State_None));
}

void TestPanelStyle::toolButtonMenuArrow()
{
    QToolBar bar;
    auto draw = [&](bool noArrow) {
        auto *button = new QToolButton(&bar);
        button->resize(40, 22);
        // noArrow set to true suppresses the menu arrow.
        button->setProperty("noArrow", noArrow);
        QStyleOptionToolButton opt;
        opt.initFrom(button);
        opt.state = QStyle::State_Enabled;
        opt.subControls = QStyle::SC_ToolButton;
        // The menu feature is set while only SC_ToolButton is requested, so the arrow here comes
        // from the button itself.
        opt.features = QStyleOptionToolButton::HasMenu;
        opt.toolButtonStyle = Qt::ToolButtonIconOnly;
        QImage img(button->size(), QImage::Format_ARGB32_Premultiplied);
        img.fill(Qt::transparent);
        QPainter p(&img);
        style->drawComplexControl(QStyle::CC_ToolButton, &opt, &p, button);
        return paintedArea(img);
    };
    // With no icon, no text and no hover, the arrow is the only thing drawn, so suppressing it
    // leaves the image empty.
    QVERIFY(draw(true).isNull());
    const QRect arrow = draw(false);
    // A 6 x 6 arrow near the right edge: right of ir minus 6 minus 1.
    QVERIFY2(QRect(31, 12, 6, 6).contains(arrow), qPrintable(QStringLiteral("%1,%2 %3x%4")
             .arg(arrow.x()).arg(arrow.y()).arg(arrow.width()).arg(arrow.height())));
}

QTEST_MAIN(TestPanelStyle)
#include "tst_panelstyle.moc"
