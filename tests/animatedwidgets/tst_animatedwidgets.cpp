// The sliding page stack and the busy animation behind a tree view.
#include <QApplication>
#include <QLabel>
#include <QSignalSpy>
#include <QStandardItemModel>
#include <QtTest>

#include "animatedtreeview.h"
#include "reportdeskresources.h"
#include "slidingstackedwidget.h"
#include "testsupport.h"
#include "tsmovie.h"

namespace {

const QColor kFrameColour(48, 63, 159);

// The box of the frame's colour in the painted viewport, empty when none.
QRect frameBox(AnimatedTreeView &view)
{
    QImage img(view.viewport()->size(), QImage::Format_RGB32);
    img.fill(Qt::white);
    view.viewport()->render(&img);
    QRect box;
    for (int y = 0; y < img.height(); ++y)
        for (int x = 0; x < img.width(); ++x)
            if (img.pixelColor(x, y) == kFrameColour)
                box |= QRect(x, y, 1, 1);
    return box;
}

} // namespace

class tst_AnimatedWidgets : public QObject {
    Q_OBJECT

private slots:
    void slides_data();
    void slides();
    void slideRules();
    void animation();
};

void tst_AnimatedWidgets::slides_data()
{
    QTest::addColumn<bool>("vertical");
    QTest::addColumn<int>("from");
    QTest::addColumn<int>("index");
    QTest::addColumn<int>("landing");
    QTest::addColumn<QPoint>("enters"); // in units of the page size
    QTest::newRow("count: page 0 from the right") << false << 1 << 3 << 0 << QPoint(1, 0);
    QTest::newRow("-1: last page from the left") << false << 1 << -1 << 2 << QPoint(-1, 0);
    QTest::newRow("vertical count: from the top") << true << 1 << 3 << 0 << QPoint(0, -1);
    QTest::newRow("vertical -1: from the bottom") << true << 1 << -1 << 2 << QPoint(0, 1);
    QTest::newRow("higher index, automatic") << false << 0 << 2 << 2 << QPoint(1, 0);
    QTest::newRow("vertical lower index") << true << 2 << 0 << 0 << QPoint(0, 1);
}

void tst_AnimatedWidgets::slides()
{
    QFETCH(bool, vertical);
    QFETCH(int, from);
    QFETCH(int, index);
    QFETCH(int, landing);
    QFETCH(QPoint, enters);
    QWidget top;
    SlidingStackedWidget stack(&top);
    for (int i = 0; i < 3; ++i)
        stack.addWidget(new QLabel(QString::number(i)));
    stack.resize(200, 100);
    stack.setVerticalMode(vertical);
    stack.setSpeed(100);
    stack.setCurrentIndex(from);
    top.show();
    const QSize size = stack.frameRect().size();
    QSignalSpy done(&stack, &SlidingStackedWidget::animationFinished);
    QSignalSpy changed(&stack, &QStackedWidget::currentChanged);

    stack.slideInIdx(index);
    QWidget *incoming = stack.widget(landing);
    QCOMPARE(incoming->pos(), QPoint(enters.x() * size.width(), enters.y() * size.height()));
    QVERIFY(incoming->isVisible());
    QCOMPARE(stack.currentIndex(), from); // until the slide ends
    QCOMPARE(changed.count(), 0);
    // the slide runs for the speed set: read from the running animation, not timed
    const auto *slide = stack.findChild<QAbstractAnimation *>();
    QVERIFY(slide && slide->state() == QAbstractAnimation::Running);
    QCOMPARE(slide->totalDuration(), 100);
    QVERIFY(done.wait(testsupport::HangMs));
    QCOMPARE(stack.currentIndex(), landing);
    QCOMPARE(incoming->pos(), QPoint(0, 0));
    QVERIFY(!stack.widget(from)->isVisible());
    QCOMPARE(stack.widget(from)->pos(), QPoint(0, 0)); // back in place for its next turn
}

void tst_AnimatedWidgets::slideRules()
{
    QWidget top;
    SlidingStackedWidget stack(&top);
    for (int i = 0; i < 3; ++i)
        stack.addWidget(new QLabel(QString::number(i)));
    stack.resize(200, 100);
    stack.setSpeed(100);
    top.show();
    QSignalSpy done(&stack, &SlidingStackedWidget::animationFinished);

    stack.slideInIdx(1);
    stack.slideInIdx(2); // dropped: a slide is running
    QVERIFY(done.wait(testsupport::HangMs));
    QCOMPARE(stack.currentIndex(), 1);
    QTest::qWait(150);
    QCOMPARE(done.count(), 1);

    stack.slideInIdx(2); // after the end the next one runs
    QVERIFY(done.wait(testsupport::HangMs));
    QCOMPARE(stack.currentIndex(), 2);

    stack.slideInNext(); // last page, no wrap
    stack.slideInIdx(2); // the page shown
    QTest::qWait(150);
    QCOMPARE(done.count(), 2);
    stack.setWrap(true);
    stack.slideInNext();
    QCOMPARE(stack.widget(0)->pos(), QPoint(stack.frameRect().width(), 0));
    QVERIFY(done.wait(testsupport::HangMs));
    QCOMPARE(stack.currentIndex(), 0);
}

// The frame's middle sits on the viewport's middle; rows paint over it.
void tst_AnimatedWidgets::animation()
{
    reportdesk::initResources();
    AnimatedTreeView view;
    view.setFrameShape(QFrame::NoFrame);
    view.setHeaderHidden(true);
    view.resize(100, 50);
    view.show();
    QCOMPARE(view.viewport()->size(), QSize(100, 50));
    view.showAndStartAnimation(); // no movie yet: nothing drawn
    QVERIFY(view.isAnimationVisible());
    QVERIFY(frameBox(view).isEmpty());

    view.setAnimation(QStringLiteral(TEST_DATA_DIR "/frame21.gif"));
    QCOMPARE(frameBox(view), QRect(39, 14, 21, 21));
    view.stopAndHideAnimation();
    QVERIFY(frameBox(view).isEmpty());
    view.showAndStartAnimation();
    QCOMPARE(frameBox(view), QRect(39, 14, 21, 21));

    // a row drawn over the frame
    QStandardItemModel m;
    m.appendRow(new QStandardItem(QStringLiteral("row")));
    view.setModel(&m);
    view.setStyleSheet(QStringLiteral("QTreeView::item { background: white; }"));
    const QRect row = view.visualRect(m.index(0, 0));
    QVERIFY(row.isValid() && row.bottom() >= 14);
    QVERIFY(!frameBox(view).intersects(QRect(0, row.top(), 100, row.height())));
    view.setModel(nullptr);

    // larger than the viewport: centred and clipped
    view.setAnimation(QStringLiteral(TEST_DATA_DIR "/frame120.gif"));
    QCOMPARE(frameBox(view), QRect(0, 0, 100, 50));

    // an idle movie hides the shown one and reads its file only when started
    view.setIdleAnimation(QStringLiteral(TEST_DATA_DIR "/frame21.gif"));
    QVERIFY(!view.isAnimationVisible());
    QCOMPARE(view.movie()->state(), QMovie::NotRunning);
    QCOMPARE(view.movie()->currentFrameNumber(), -1);
    QVERIFY(frameBox(view).isEmpty());
    view.showAndStartAnimation();
    QCOMPARE(view.movie()->state(), QMovie::Running);
    QCOMPARE(frameBox(view), QRect(39, 14, 21, 21));

    // the report viewer's own busy animation has frames
    TsMovie load(QStringLiteral(":/images/load.gif"));
    QVERIFY(load.isValid());
    QVERIFY(load.frameCount() > 1);
}

QTEST_MAIN(tst_AnimatedWidgets)
#include "tst_animatedwidgets.moc"
