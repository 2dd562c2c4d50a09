/*
 * Qt Test cases for the station overlay widgets, the close dialog and the aspect-ratio label. Each
 * test builds its own window and widgets, and the resources are loaded once in initTestCase. Two
 * helpers render an overlay by itself and compare sibling stacking order. Tests that depend on
 * resize handling first show and expose the window, then use QTRY_COMPARE where the new size
 * arrives through the event loop.
 */
#include "aspectratiolabel.h"
#include "closedialog.h"
#include "debugoverlay.h"
#include "disableoverlay.h"
#include "stationresources.h"

#include <QLabel>
#include <QPushButton>
#include <QScrollBar>
#include <QTextEdit>
#include <QTimer>
#include <QtTest>

using namespace station;

namespace {

// What the overlay alone paints, on a transparent canvas.
QImage renderAlone(QWidget *overlay)
{
    // The image is filled transparent, so any pixel the overlay leaves unpainted reads alpha 0,
    // which the band checks rely on.
    QImage image(overlay->size(), QImage::Format_ARGB32);
    image.fill(Qt::transparent);
    overlay->render(&image, QPoint(), QRegion(), QWidget::DrawChildren);
    return image;
}

bool isAbove(QWidget *upper, QWidget *lower)
{
    const QObjectList siblings = upper->parent()->children();
    // Qt paints children in list order, so a later index is stacked on top; a widget that is not a
    // sibling gets index -1.
    return siblings.indexOf(upper) > siblings.indexOf(lower);
}

} // namespace

class TestStationOverlays : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase() { initResources(); }
    void disableOverlayDimsTheTopBand();
    void overlaysFollowTheirParent();
    void debugOverlayShowsOnlyNewMessages();
    void closeDialogAnswers_data();
    void closeDialogAnswers();
    void aspectRatioLabelKeepsTheRatio();
};

void TestStationOverlays::disableOverlayDimsTheTopBand()
{
    QWidget window;
    window.resize(300, 200);
    DisableOverlay overlay(&window);
    QCOMPARE(overlay.size(), window.size());
    QCOMPARE(overlay.text(), QStringLiteral("Connection Lost"));
    QCOMPARE(overlay.fontSize(), 18);
    // No text, so every pixel of the band is the dimming colour.
    overlay.setText(QString());
    const QImage image = renderAlone(&overlay);
    // The band is 50 pixels tall: rows 0 and 49 are dimmed and row 50 is not, and columns 0 and
    // 299 show it spans the full 300-pixel width.
    for (const QPoint &p : {QPoint(0, 0), QPoint(299, 0), QPoint(150, 25), QPoint(0, 49), QPoint(299, 49)})
        QCOMPARE(image.pixelColor(p), QColor(50, 50, 50, 128));
    for (const QPoint &p : {QPoint(0, 50), QPoint(150, 120), QPoint(299, 199)})
        QCOMPARE(image.pixelColor(p).alpha(), 0);

    overlay.setText(QStringLiteral("Connection lost. Trying to reconnect.. "));
    const QImage text = renderAlone(&overlay);
    int textPixels = 0;
    for (int y = 0; y < 50; ++y)
        for (int x = 0; x < 300; ++x)
            textPixels += text.pixelColor(x, y) != QColor(50, 50, 50, 128);
    QVERIFY(textPixels > 0);
}

void TestStationOverlays::overlaysFollowTheirParent()
{
    QWidget window;
    window.resize(400, 300);
    auto *overlay = new DisableOverlay(&window);
    auto *debug = new DebugOverlay(&window);
    // Before the window is shown, the debug overlay already matches the window height but is only
    // 100 wide; after the resize it fills the window.
    QCOMPARE(debug->size(), QSize(100, 300));
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));

    window.resize(640, 480);
    // QTRY_COMPARE polls because the resize reaches the overlay through the event loop; by then
    // the debug overlay has also been resized, so a plain compare follows.
    QTRY_COMPARE(overlay->size(), QSize(640, 480));
    QCOMPARE(debug->size(), QSize(640, 480));
    const QImage image = renderAlone(overlay);
    // Column 639 lies inside the band only if the overlay repainted at its new width.
    QCOMPARE(image.pixelColor(639, 10), QColor(50, 50, 50, 128));

    auto *later = new QLabel(QStringLiteral("added later"), &window);
    later->show();
    // A sibling created later would normally stack on top, so this passes only if both overlays
    // stay above it.
    QVERIFY(isAbove(overlay, later));
    QVERIFY(isAbove(debug, later));

    // Moved to another parent, it follows that one and no longer the first.
    QWidget other;
    other.resize(200, 100);
    other.show();
    QVERIFY(QTest::qWaitForWindowExposed(&other));
    overlay->setParent(&other);
    other.resize(220, 120);
    QTRY_COMPARE(overlay->size(), QSize(220, 120));
    window.resize(700, 500);
    // The old window's resize must no longer change the overlay, which keeps the 220x120 of its
    // new parent.
    QCOMPARE(overlay->size(), QSize(220, 120));
}

void TestStationOverlays::debugOverlayShowsOnlyNewMessages()
{
    QWidget window;
    window.resize(400, 300);
    DebugOverlay debug(&window);
    debug.appendMessages({QStringLiteral("[ 10:00:00.000 ] one "), QStringLiteral("[ 10:00:00.001 ] two ")});
    debug.updateView();
    QCOMPARE(debug.textView()->toPlainText(),
             QStringLiteral("[ 10:00:00.000 ] one \n[ 10:00:00.001 ] two "));
    debug.appendMessages({QStringLiteral("three")});
    debug.updateView();
    // Each update shows only the messages appended since the previous update, and shows empty text
    // when there are none.
    QCOMPARE(debug.textView()->toPlainText(), QStringLiteral("three"));
    debug.updateView();
    QCOMPARE(debug.textView()->toPlainText(), QString());
    debug.updateView();
    QCOMPARE(debug.textView()->toPlainText(), QString());
    QCOMPARE(debug.textView()->palette().color(QPalette::Base), QColor(50, 50, 50, 180));
    QCOMPARE(debug.textView()->palette().color(QPalette::Text), QColor(Qt::green));
}

void TestStationOverlays::closeDialogAnswers_data()
{
    QTest::addColumn<QString>("button");
    QTest::addColumn<int>("result");
    QTest::newRow("exit") << "pushButton_exit" << 1;
    QTest::newRow("cancel") << "pushButton__cancel" << 0;
}

void TestStationOverlays::closeDialogAnswers()
{
    QFETCH(QString, button);
    QFETCH(int, result);
    CloseDialog dialog;
    QCOMPARE(dialog.windowTitle(), QStringLiteral("Station View"));
    QCOMPARE(dialog.size(), QSize(285, 136));
    QVERIFY(!dialog.findChild<QLabel *>()->pixmap(Qt::ReturnByValue).isNull());
    // exec() blocks in its own loop, so the click is queued with a zero timer and fires once the
    // dialog is running.
    QTimer::singleShot(0, &dialog, [&dialog, button] {
        QTest::mouseClick(dialog.findChild<QPushButton *>(button), Qt::LeftButton);
    });
    // The exit button yields 1 and the cancel button yields 0.
    QCOMPARE(dialog.exec(), result);
    QVERIFY(!dialog.isVisible());
}

void TestStationOverlays::aspectRatioLabelKeepsTheRatio()
{
    QPixmap picture(200, 100);
    picture.fill(Qt::darkCyan);
    AspectRatioLabel label;
    label.setPixmap(picture);
    label.resize(100, 100);
    label.show();
    QVERIFY(QTest::qWaitForWindowExposed(&label));
    // 200x100 scaled into 100x100 is limited by width: factor 0.5 gives 100x50.
    QCOMPARE(label.pixmap(Qt::ReturnByValue).size(), QSize(100, 50));
    label.resize(60, 300);
    // At 60x300 the width limits again: factor 0.3 gives 60x30.
    QCOMPARE(label.pixmap(Qt::ReturnByValue).size(), QSize(60, 30));
    // A collapsed label keeps its picture for the next size.
    label.resize(0, 0);
    label.resize(40, 40);
    // 40/200 gives 40x20, scaled from the original 200x100 picture rather than from the collapsed
    // one.
    QCOMPARE(label.pixmap(Qt::ReturnByValue).size(), QSize(40, 20));
}

QTEST_MAIN(TestStationOverlays)
#include "tst_stationoverlays.moc"
