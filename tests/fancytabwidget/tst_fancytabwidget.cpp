/*
 * Exercises the sidebar tab widget, its tab bar, the action bar, styled bar, separator, colour
 * button and the two-line label splitter under the Manhattan style, mostly by measuring sizes and
 * reading back grabbed pixels. The Tabs helper builds a FancyTabWidget with one QLabel page per
 * tab, each carrying a red icon, so that redPixels can tell from a grab whether icons were
 * painted. initTestCase installs the style and a mid-grey base colour that the pixel and
 * colour-button expectations depend on. Tests that show a window wait for it to be exposed, with
 * testsupport::HangMs as the limit, before they measure geometry or grab pixels.
 */
#include "fancyactionbar.h"
#include "fancycolorbutton.h"
#include "fancytabbar.h"
#include "fancytabwidget.h"
#include "fancytoolbutton.h"
#include "manhattanstyle.h"
#include "styledbar.h"
#include "styledseparator.h"
#include "stylehelper.h"
#include "testsupport.h"

#include <QAction>
#include <QApplication>
#include <QColorDialog>
#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QScrollArea>
#include <QScrollBar>
#include <QSignalSpy>
#include <QStackedLayout>
#include <QStatusBar>
#include <QTimer>
#include <QVBoxLayout>
#include <QtTest>

#include <functional>
#include <memory>

using Utils::StyleHelper;

namespace {

// The font the expectations are derived from: the application font at the sidebar size, in bold.
// Widths and heights below come from its metrics, so they follow whatever font the platform
// supplies.
QFont sidebarBold()
{
    QFont f = QApplication::font();
    f.setPointSizeF(StyleHelper::sidebarFontSize());
    f.setBold(true);
    return f;
}

// A solid red 32x32 icon; redPixels counts its pixels in a grab to tell whether tab icons were
// drawn.
QIcon redIcon()
{
    QPixmap pm(32, 32);
    pm.fill(Qt::red);
    return QIcon(pm);
}

// Counts strongly red pixels by scanning the whole image; pure red counts, while grey text and
// gradient pixels fail the green and blue limits.
int redPixels(const QImage &img)
{
    int n = 0;
    for (int y = 0; y < img.height(); ++y)
        for (int x = 0; x < img.width(); ++x) {
            const QRgb p = img.pixel(x, y);
            // The condition is a bool, so each matching pixel adds exactly 1.
            n += qRed(p) > 200 && qGreen(p) < 60 && qBlue(p) < 60;
        }
    return n;
}

// Answers the next modal colour dialog from the event loop; the caller owns
// the timer (a dialog that never opens leaves it polling).
QTimer *answerColorDialog(std::function<void(QColorDialog *)> answer)
{
    // Polls every 5 ms because the click that opens the dialog blocks in the dialog's own modal
    // loop; the timer fires inside that loop and finds the dialog as the active modal widget.
    auto *poll = new QTimer;
    QObject::connect(poll, &QTimer::timeout, [poll, answer] {
        if (auto *dialog = qobject_cast<QColorDialog *>(QApplication::activeModalWidget())) {
            // Stopped before answering, so the callback runs once even if accepting or rejecting
            // leaves events that fire the timer again.
            poll->stop();
            answer(dialog);
        }
    });
    poll->start(5);
    return poll;
}

// A tab widget with pages "0".."n-1", all enabled.
struct Tabs
{
    FancyTabWidget widget;
    // Non-owning pointers in tab order; once a label is inserted, the widget is its parent.
    QList<QLabel *> pages;
    explicit Tabs(int n, const QStringList &labels = {})
    {
        for (int i = 0; i < n; ++i) {
            pages << new QLabel(QString::number(i));
            // Labels past the given list fall back to "Tab i", so Tabs(3, {"A"}) yields "A", "Tab
            // 1" and "Tab 2".
            widget.insertTab(i, pages.last(), redIcon(),
                             i < labels.size() ? labels.at(i) : QStringLiteral("Tab %1").arg(i));
            // Enabled explicitly, because a freshly inserted tab starts disabled, as
            // disabledTabsAndBadIndexes checks for the tab at index 3.
            widget.setTabEnabled(i, true);
        }
    }
    FancyTabBar *bar() { return widget.tabBar(); }
    // The centre of tab i in bar coordinates, used as the click point in mouse tests.
    QPoint centreOf(int i) { return bar()->tabRect(i).center(); }
};

} // namespace

class TestFancyTabWidget : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void styledBar_data();
    void styledBar();
    void separatorIsTenWide();
    void clickSelectsFromTheEventLoop();
    void setCurrentIndexIsSynchronous();
    void disabledTabsAndBadIndexes();
    void removeAboveCurrentKeepsTheNumber();
    void widthHint_data();
    void widthHint();
    void widthHintFollowsInsertsAndRemovals();
    void shortTabsDropTheIcon();
    void cornerWidgets();
    void selectionColumn();
    void colorButton_data();
    void colorButton();
    void actionButtonSizes();
    void splitInTwoLines_data();
    void splitInTwoLines();
    void noWhiteSpaceSplit();
    void actionBarOrderAndVisibility();
    void linkedPagesKeepTabIndexes();
    void pageLinkIndexLeavesTheSelection();
    void tabIconIgnoresIndexesPastTheTabs();
    void clearTabsKeepsThePages();
    void scrollableColumnFitsTheTabs();
};

void TestFancyTabWidget::initTestCase()
{
    // The style and base colour are application-wide, so every later test draws with them.
    // colorButton sets the base colour back to this grey after it runs.
    QApplication::setStyle(new ManhattanStyle(QStringLiteral("fusion")));
    StyleHelper::setBaseColor(QColor(0x80, 0x80, 0x80));
}

void TestFancyTabWidget::styledBar_data()
{
    QTest::addColumn<bool>("ownLight");
    QTest::addColumn<bool>("parentLight");
    QTest::addColumn<QRgb>("bottomLine");
    // A dark bar ends in the style's border colour. A light one ends in a fixed 0x88 grey, whether
    // it is light through its own setting or through its parent's lightColored property.
    QTest::newRow("dark") << false << false << StyleHelper::borderColor().rgb();
    QTest::newRow("light") << true << false << qRgb(0x88, 0x88, 0x88);
    QTest::newRow("light parent") << false << true << qRgb(0x88, 0x88, 0x88);
}

void TestFancyTabWidget::styledBar()
{
    QFETCH(bool, ownLight);
    QFETCH(bool, parentLight);
    QFETCH(QRgb, bottomLine);

    QWidget window;
    // Set on the parent window, so the "light parent" row checks that a bar whose own flag is
    // false still takes the light look from its parent.
    window.setProperty("lightColored", parentLight);
    auto *layout = new QVBoxLayout(&window);
    auto *bar = new Utils::StyledBar;
    // Defaults before any setter runs: a single row, dark.
    QVERIFY(bar->isSingleRow());
    QVERIFY(!bar->isLightColored());
    bar->setLightColored(ownLight);
    layout->addWidget(bar);
    layout->addStretch();
    window.resize(200, 120);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window, testsupport::HangMs));
    // The bar must be exactly 24 px high, which makes row 23 its bottom line and row 12 its
    // middle.
    QCOMPARE(bar->height(), 24);

    const QImage img = bar->grab().toImage();
    QCOMPARE(img.pixel(100, 23), bottomLine);
    const int middle = qGray(img.pixel(100, 12));
    // A light bar's middle lies in a pale band from 0xcf to 0xf0; a dark one lies between 0x40 and
    // 0x90, around the 0x80 base.
    if (ownLight || parentLight) {
        QVERIFY(middle >= 0xcf && middle <= 0xf0);
        // white at alpha 180 over the light top of the gradient
        QVERIFY(qGray(img.pixel(100, 0)) > 0xf4);
    } else {
        QVERIFY(middle > 0x40 && middle < 0x90);
    }
}

void TestFancyTabWidget::separatorIsTenWide()
{
    QWidget window;
    auto *layout = new QHBoxLayout(&window);
    auto *separator = new Utils::StyledSeparator;
    // A stretch of 10 against 1 would make the separator far wider than 10 px in a 300 px window
    // unless its width is fixed.
    layout->addWidget(separator, 10);
    layout->addWidget(new QLabel("x"), 1);
    window.resize(300, 30);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window, testsupport::HangMs));
    QCOMPARE(separator->width(), 10);
}

void TestFancyTabWidget::clickSelectsFromTheEventLoop()
{
    Tabs tabs(3);
    tabs.widget.resize(400, 400);
    tabs.widget.show();
    QVERIFY(QTest::qWaitForWindowExposed(&tabs.widget, testsupport::HangMs));
    QSignalSpy barChanged(tabs.bar(), &FancyTabBar::currentChanged);
    QSignalSpy aboutToShow(&tabs.widget, &FancyTabWidget::currentAboutToShow);
    QSignalSpy changed(&tabs.widget, &FancyTabWidget::currentChanged);

    // A click changes the bar's index at once, but its signals are queued until the event loop
    // runs.
    QTest::mouseClick(tabs.bar(), Qt::LeftButton, {}, tabs.centreOf(1));
    QCOMPARE(tabs.bar()->currentIndex(), 1); // at once
    QCOMPARE(barChanged.count(), 0);         // reported later
    // Delivers the queued notification, which then reaches the widget as aboutToShow and
    // currentChanged, and shows page 1.
    QCoreApplication::processEvents();
    QCOMPARE(barChanged.count(), 1);
    QCOMPARE(aboutToShow.count(), 1);
    QCOMPARE(changed.takeFirst().at(0).toInt(), 1);
    QVERIFY(tabs.pages.at(1)->isVisible());
    QVERIFY(!tabs.pages.at(0)->isVisible());

    // The current tab again: reported again. Two quick clicks: reported once, last wins.
    QTest::mouseClick(tabs.bar(), Qt::RightButton, {}, tabs.centreOf(1));
    // A right click on the tab that is already current is still reported.
    QCoreApplication::processEvents();
    QCOMPARE(changed.count(), 1);
    changed.clear();
    QTest::mouseClick(tabs.bar(), Qt::LeftButton, {}, tabs.centreOf(0));
    QTest::mouseClick(tabs.bar(), Qt::LeftButton, {}, tabs.centreOf(2));
    QCoreApplication::processEvents();
    QCOMPARE(changed.count(), 1);
    QCOMPARE(changed.first().at(0).toInt(), 2);

    // Below the last tab: nothing.
    const int before = barChanged.count();
    // Two pixels above the bottom of the bar lies below the third tab in a 400 px tall widget, so
    // the click hits no tab.
    QTest::mouseClick(tabs.bar(), Qt::LeftButton, {}, QPoint(10, tabs.bar()->height() - 2));
    QCoreApplication::processEvents();
    QCOMPARE(barChanged.count(), before);
}

void TestFancyTabWidget::setCurrentIndexIsSynchronous()
{
    Tabs tabs(3);
    QSignalSpy changed(&tabs.widget, &FancyTabWidget::currentChanged);
    // Unlike a click, setCurrentIndex emits currentChanged before it returns, and emits again for
    // the tab that is already current.
    tabs.widget.setCurrentIndex(2);
    QCOMPARE(changed.count(), 1);
    tabs.widget.setCurrentIndex(2);
    QCOMPARE(changed.count(), 2);
    QCOMPARE(tabs.widget.currentIndex(), 2);
}

void TestFancyTabWidget::disabledTabsAndBadIndexes()
{
    Tabs tabs(3);
    tabs.widget.resize(400, 400);
    tabs.widget.show();
    QVERIFY(QTest::qWaitForWindowExposed(&tabs.widget, testsupport::HangMs));
    tabs.widget.setTabEnabled(1, false);
    QSignalSpy changed(&tabs.widget, &FancyTabWidget::currentChanged);

    // Neither a click, the widget's setter nor the bar's setter selects the disabled tab 1.
    QTest::mouseClick(tabs.bar(), Qt::LeftButton, {}, tabs.centreOf(1));
    QCoreApplication::processEvents();
    tabs.widget.setCurrentIndex(1);
    tabs.bar()->setCurrentIndex(1);
    // Out-of-range indexes, negative or past the three tabs, are ignored by every setter and by
    // removeTab, and never read as enabled.
    for (int bad : {-1, 3, 99}) {
        tabs.widget.setCurrentIndex(bad);
        tabs.widget.setTabEnabled(bad, true);
        tabs.widget.removeTab(bad);
        QVERIFY(!tabs.widget.isTabEnabled(bad));
    }
    // No tab was ever selected, so the index stays at -1 and all three tabs remain.
    QCOMPARE(changed.count(), 0);
    QCOMPARE(tabs.widget.currentIndex(), -1);
    QCOMPARE(tabs.bar()->count(), 3);

    // A tab inserted out of range goes to the end, with its page.
    auto *late = new QLabel("late");
    // Index 42 is past the end, so the tab lands at index 3; like any new tab it starts disabled
    // until it is enabled.
    tabs.widget.insertTab(42, late, QIcon(), QStringLiteral("Late"));
    QCOMPARE(tabs.bar()->tabText(3), QStringLiteral("Late"));
    QVERIFY(!tabs.widget.isTabEnabled(3));
    tabs.widget.setTabEnabled(3, true);
    tabs.widget.setCurrentIndex(3);
    QVERIFY(late->isVisible());
}

void TestFancyTabWidget::removeAboveCurrentKeepsTheNumber()
{
    Tabs tabs(3);
    tabs.widget.setCurrentIndex(2);
    QLabel *first = tabs.pages.first();
    // Removing tab 0 leaves the current number at 2 instead of shifting it down, so with two tabs
    // left it names no tab.
    tabs.widget.removeTab(0);
    QCOMPARE(tabs.widget.currentIndex(), 2); // the highlight falls off the end
    QCOMPARE(tabs.bar()->count(), 2);
    QCOMPARE(first->parent(), &tabs.widget); // the page is the caller's to delete
    // Deleted here because removeTab left the label parented to the widget, where it would
    // otherwise stay a hidden child.
    delete first;

    // Painting a current index that names no tab is harmless.
    tabs.widget.resize(300, 300);
    // The grab is expected to emit exactly this warning; if it is not emitted, the test fails.
    QTest::ignoreMessage(QtWarningMsg, "invalid index");
    QVERIFY(!tabs.widget.grab().isNull());
}

void TestFancyTabWidget::widthHint_data()
{
    QTest::addColumn<QString>("label");
    const QFontMetrics fm(sidebarBold());
    // Appends W to "Driver" until it is wider than 66 px in the sidebar font, so this row lands
    // just past the limit whatever the font.
    QString wide = QStringLiteral("Driver");
    while (fm.horizontalAdvance(wide) <= 66)
        wide += QLatin1Char('W');
    QString atLimit = QStringLiteral("i");
    // The longest run of i that is no wider than 66 px: the widest label that still gets the 70 px
    // floor.
    while (fm.horizontalAdvance(atLimit + QLatin1Char('i')) <= 66)
        atLimit += QLatin1Char('i');
    QTest::newRow("short") << QStringLiteral("Tags");
    QTest::newRow("66 px") << atLimit;
    QTest::newRow("wider than 66 px") << wide;
}

void TestFancyTabWidget::widthHint()
{
    QFETCH(QString, label);
    Tabs tabs(2, {QStringLiteral("Alarms"), label});
    const int labelWidth = QFontMetrics(sidebarBold()).horizontalAdvance(label);
    // Tabs stay 70 px wide until a label passes 66 px, then take the label width plus 4: an 80 px
    // label gives 84, a 66 px label gives 70.
    const int expected = labelWidth > 66 ? labelWidth + 4 : 70;
    QCOMPARE(tabs.bar()->sizeHint().width(), expected);
    QCOMPARE(tabs.bar()->minimumWidth(), 44);
    const int lineHeight = QFontMetrics(sidebarBold()).height();
    // Each of the two tabs is a 32 px icon, 8 px of padding and one text line tall; the minimum
    // drops the icon and keeps the 8 px plus the line.
    QCOMPARE(tabs.bar()->sizeHint().height(), 2 * (32 + 8 + lineHeight));
    QCOMPARE(tabs.bar()->minimumSizeHint().height(), 2 * (8 + lineHeight));
}

// The widest label is remembered between calls: it must grow on an insert
// and shrink again when the widest tab goes.
void TestFancyTabWidget::widthHintFollowsInsertsAndRemovals()
{
    const QFontMetrics fm(sidebarBold());
    QString wide = QStringLiteral("Driver");
    while (fm.horizontalAdvance(wide) <= 66)
        wide += QLatin1Char('W');
    Tabs tabs(1, {QStringLiteral("Tags")});
    FancyTabBar *bar = tabs.bar();
    QCOMPARE(bar->sizeHint().width(), 70);
    // Inserting at 0 moves "Tags" to index 1, and its rect takes the new widest width, so all tabs
    // share one width.
    bar->insertTab(0, QIcon(), wide);
    QCOMPARE(bar->sizeHint().width(), fm.horizontalAdvance(wide) + 4);
    QCOMPARE(bar->tabRect(1).width(), fm.horizontalAdvance(wide) + 4);
    // Removing the wide tab restores the 70 px floor instead of keeping the remembered width.
    bar->removeTab(0);
    QCOMPARE(bar->sizeHint().width(), 70);
    bar->insertTab(-1, QIcon(), wide);
    // clear also resets the remembered width, so a later narrow tab gets 70 again.
    bar->clear();
    bar->insertTab(-1, QIcon(), QStringLiteral("Tags"));
    QCOMPARE(bar->sizeHint().width(), 70);
}

void TestFancyTabWidget::shortTabsDropTheIcon()
{
    Tabs tabs(4);
    FancyTabBar *bar = tabs.bar();
    // Detached so that the widget's layout no longer sizes the bar and resize sets its geometry
    // directly.
    bar->setParent(nullptr); // measured on its own
    // The height of one tab at the preferred size; it is above 36 because it includes the 32 px
    // icon.
    const int full = bar->sizeHint().height() / 4;
    QVERIFY(full > 36);

    bar->resize(bar->sizeHint());
    QCOMPARE(bar->tabRect(3), QRect(0, 3 * full, bar->sizeHint().width(), full));
    // At full height all four red icons are painted, more than 100 red pixels each.
    QVERIFY(redPixels(bar->grab().toImage()) > 4 * 100);

    bar->resize(bar->sizeHint().width(), 4 * 30 + 3); // 123 / 4 = 30
    QCOMPARE(bar->tabRect(1), QRect(0, 30, bar->sizeHint().width(), 30));
    // At 30 px per tab no icon is painted at all.
    QCOMPARE(redPixels(bar->grab().toImage()), 0);
    tabs.widget.setParent(nullptr);
    // Deleted by hand, because once unparented the bar is no longer freed along with the widget.
    delete bar;
}

void TestFancyTabWidget::cornerWidgets()
{
    Tabs tabs(1);
    // A fresh widget already holds one corner widget.
    QCOMPARE(tabs.widget.cornerWidgetCount(), 1);
    auto *bottom = new QLabel("bottom");
    auto *top = new QLabel("top");
    tabs.widget.addCornerWidget(bottom);
    tabs.widget.insertCornerWidget(0, top);
    QLabel outside("ignored");
    // Index 5 is past the end and -1 is negative; both inserts are ignored, so the label keeps no
    // parent and the count stays at 3.
    tabs.widget.insertCornerWidget(5, &outside);
    tabs.widget.insertCornerWidget(-1, &outside);
    QCOMPARE(outside.parent(), nullptr);
    QCOMPARE(tabs.widget.cornerWidgetCount(), 3);
    tabs.widget.resize(300, 500);
    tabs.widget.show();
    QVERIFY(QTest::qWaitForWindowExposed(&tabs.widget, testsupport::HangMs));
    // top, inserted at 0, sits above bottom, which was appended earlier.
    QVERIFY(top->mapTo(&tabs.widget, QPoint()).y() < bottom->mapTo(&tabs.widget, QPoint()).y());
}

void TestFancyTabWidget::selectionColumn()
{
    Tabs tabs(2);
    tabs.widget.resize(400, 300);
    tabs.widget.show();
    QVERIFY(QTest::qWaitForWindowExposed(&tabs.widget, testsupport::HangMs));
    tabs.widget.setCurrentIndex(0);
    QVERIFY(tabs.widget.isSelectionWidgetVisible());
    // The page's width with the tab column shown, kept as the baseline.
    const int withColumn = tabs.pages.first()->width();
    tabs.widget.setSelectionWidgetVisible(false);
    // Hiding the column widens the page only once the layout settles, hence the retrying check.
    QTRY_VERIFY_WITH_TIMEOUT(tabs.pages.first()->width() > withColumn, testsupport::HangMs);
    QVERIFY(!tabs.bar()->isVisible());
    // The widget's status bar keeps the message it is given.
    tabs.widget.statusBar()->showMessage(QStringLiteral("Plant running"));
    QCOMPARE(tabs.widget.statusBar()->currentMessage(), QStringLiteral("Plant running"));
}

void TestFancyTabWidget::colorButton_data()
{
    QTest::addColumn<int>("modifiers");
    QTest::addColumn<bool>("accept");
    QTest::addColumn<QColor>("after");
    // Only a shift-click opens the dialog, and the base colour changes only when the dialog is
    // accepted; otherwise it stays 0x808080.
    QTest::newRow("shift, chosen") << int(Qt::ShiftModifier) << true << QColor(0, 0, 255);
    QTest::newRow("shift, cancelled") << int(Qt::ShiftModifier) << false << QColor(0x80, 0x80, 0x80);
    QTest::newRow("plain click") << int(Qt::NoModifier) << true << QColor(0x80, 0x80, 0x80);
}

void TestFancyTabWidget::colorButton()
{
    QFETCH(int, modifiers);
    QFETCH(bool, accept);
    QFETCH(QColor, after);

    // Reset because an earlier row may have left blue as the base colour.
    StyleHelper::setBaseColor(QColor(0x80, 0x80, 0x80));
    Tabs tabs(1);
    auto *button = tabs.widget.findChild<FancyColorButton *>();
    QVERIFY(button);
    tabs.widget.resize(300, 300);
    tabs.widget.show();
    QVERIFY(QTest::qWaitForWindowExposed(&tabs.widget, testsupport::HangMs));

    QColor offered;
    bool opened = false;
    // Armed before the click, because the click blocks in the dialog's modal loop. The unique_ptr
    // deletes the timer at the end of the test, so a plain click that opens no dialog leaves no
    // timer polling.
    std::unique_ptr<QTimer> poll(answerColorDialog([&](QColorDialog *dialog) {
        opened = true;
        offered = dialog->currentColor();
        // A failing QCOMPARE here returns only from the lambda; the failure is recorded, and the
        // dialog is then never answered.
        QCOMPARE(dialog->parentWidget(), &tabs.widget);
        dialog->setCurrentColor(QColor(0, 0, 255));
        // Blue is offered either way; only accept() makes it the requested base colour.
        accept ? dialog->accept() : dialog->reject();
    }));
    QTest::mouseClick(button, Qt::LeftButton, Qt::KeyboardModifiers(modifiers),
                      button->rect().center());
    // opened must be true for the shift rows and false for the plain click.
    QCOMPARE(opened, modifiers == Qt::ShiftModifier);
    if (opened)
        QCOMPARE(offered, QColor(0x80, 0x80, 0x80));
    QCOMPARE(StyleHelper::requestedBaseColor(), after);
    // Restored so that later tests draw on the grey base.
    StyleHelper::setBaseColor(QColor(0x80, 0x80, 0x80));
}

void TestFancyTabWidget::actionButtonSizes()
{
    FancyActionBar bar;
    QAction plain(redIcon(), QStringLiteral("Run"));
    QAction titled(redIcon(), QStringLiteral("Project"));
    // A titled action with a heading adds a heading line above a two-line subtitle area; an empty
    // heading leaves only the two-line area.
    titled.setProperty("titledAction", true);
    titled.setProperty("heading", QStringLiteral("Plant A"));
    titled.setProperty("subtitle", QStringLiteral("Debug"));
    QAction emptyHeading(redIcon(), QStringLiteral("Other"));
    emptyHeading.setProperty("titledAction", true);
    emptyHeading.setProperty("heading", QString(""));
    bar.insertAction(0, &plain);
    bar.insertAction(1, &titled);
    bar.insertAction(2, &emptyHeading);
    auto button = [&](int i) {
        return static_cast<FancyToolButton *>(bar.actionsLayout()->itemAt(i)->widget());
    };

    QCOMPARE(button(0)->sizeHint(), QSize(64, 38));
    const int line = QFontMetrics(sidebarBold()).height();
    // A plain button is 64x38. A titled one adds 10 px, plus one line and 2 px for the heading,
    // plus two lines and 2 px below it.
    QCOMPARE(button(1)->sizeHint(), QSize(64, 38 + 10 + (line + 2) + (2 * line + 2)));
    QCOMPARE(button(2)->sizeHint(), QSize(64, 38 + 10 + (2 * line + 2)));
    for (int i = 0; i < 3; ++i)
        QCOMPARE(button(i)->minimumSizeHint(), QSize(8, 8));
    QCOMPARE(bar.minimumSizeHint(), bar.sizeHint());
}

void TestFancyTabWidget::splitInTwoLines_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("widthOf"); // the available width is this text's, plus 2
    QTest::addColumn<QString>("line1");
    QTest::addColumn<QString>("line2");

    QTest::newRow("last word fits alone") << "Release build configuration" << "configuration"
                                          << "Release build" << "configuration";
    QTest::newRow("two words fit") << "Pump station feed water" << "feed water"
                                   << "Pump station" << "feed water";
    QTest::newRow("head fits first") << "Release build configuration" << "build configuration"
                                     << "Release build" << "configuration";
    // The double space between the words must not produce an empty line.
    QTest::newRow("white-space run") << "alpha  beta" << "beta" << "alpha" << "beta";
}

void TestFancyTabWidget::splitInTwoLines()
{
    QFETCH(QString, text);
    QFETCH(QString, widthOf);
    QFETCH(QString, line1);
    QFETCH(QString, line2);
    const QFontMetrics fm(sidebarBold());
    // Two pixels of slack over widthOf, so that text itself just fits on a line.
    const qreal width = fm.horizontalAdvance(widthOf) + 2;
    const QVector<QString> lines = ::splitInTwoLines(text, fm, width);
    QCOMPARE(lines.size(), 2);
    // The first line is compared elided to the width, while the second must match exactly.
    QCOMPARE(lines.at(0), fm.elidedText(line1, Qt::ElideRight, int(width)));
    QCOMPARE(lines.at(1), line2);
}

// No usable white space (none at all, or a last word too wide): the text
// elided, then an ellipsis and as much of the end as fits, the first five
// characters never repeated.
void TestFancyTabWidget::noWhiteSpaceSplit()
{
    const QFontMetrics fm(sidebarBold());
    // U+2026, the single-character ellipsis.
    const QChar ellipsis(0x2026);
    for (const QString &text : {QStringLiteral("Debug_configuration_for_pump_station_three"),
                                QStringLiteral("Ab Supercalifragilisticexpialidocious")}) {
        // Narrow enough that neither text's last word fits, so no white-space split is usable.
        const qreal width = fm.horizontalAdvance(QStringLiteral("Supercal"));
        const QVector<QString> lines = ::splitInTwoLines(text, fm, width);
        QCOMPARE(lines.at(0), fm.elidedText(text, Qt::ElideRight, int(width)));
        QVERIFY(lines.at(1).startsWith(ellipsis));
        const QString tail = lines.at(1).mid(1);
        // The tail must be a suffix of the text after its first five characters.
        QVERIFY(text.mid(5).endsWith(tail));
        // The second line fits, or its tail has three characters, the only case in which it may
        // overflow.
        QVERIFY(fm.horizontalAdvance(lines.at(1)) <= width || tail.length() == 3);
        const QString longer = text.right(tail.length() + 1);
        // One more character would overflow, so the tail is as long as the width allows.
        QVERIFY(fm.horizontalAdvance(ellipsis + longer) > width);
    }
    // Room for more than all but five: the second line starts at the sixth.
    const QString text = QStringLiteral("Supercalifragilistic");
    const QVector<QString> lines = ::splitInTwoLines(
        text, fm, fm.horizontalAdvance(ellipsis + QStringLiteral("califragilistic")) + 1);
    QCOMPARE(lines.at(1), ellipsis + QStringLiteral("califragilistic"));
}

void TestFancyTabWidget::actionBarOrderAndVisibility()
{
    FancyActionBar bar;
    QAction a(QStringLiteral("a")), b(QStringLiteral("b")), selector(QStringLiteral("project"));
    bar.insertAction(0, &a);
    bar.insertAction(7, &b); // out of range: appended
    // The project selector goes first, ahead of actions inserted before it.
    bar.addProjectSelector(&selector);
    QStringList order;
    for (int i = 0; i < bar.actionsLayout()->count(); ++i)
        order << static_cast<QToolButton *>(bar.actionsLayout()->itemAt(i)->widget())
                     ->defaultAction()->text();
    QCOMPARE(order, (QStringList{"project", "a", "b"}));
    QCOMPARE(bar.objectName(), QStringLiteral("actionbar"));

    bar.show();
    QVERIFY(QTest::qWaitForWindowExposed(&bar, testsupport::HangMs));
    // Index 1, right after the selector.
    auto *buttonA = bar.actionsLayout()->itemAt(1)->widget();
    QVERIFY(buttonA->isVisible());
    // Hiding the action hides its button at once, without waiting for the event loop.
    a.setVisible(false);
    QVERIFY(!buttonA->isVisible());
    a.setVisible(true);
    QVERIFY(buttonA->isVisible());
}

void TestFancyTabWidget::linkedPagesKeepTabIndexes()
{
    Tabs tabs(2);
    QLabel linked(QStringLiteral("linked"));
    // A linked page adds a page without a tab, so page and tab counts differ from index 2 on.
    tabs.widget.insertLinkedPage(2, &linked);
    QCOMPARE(tabs.widget.pageCount(), 3);
    QCOMPARE(tabs.bar()->count(), 2);
    QCOMPARE(tabs.widget.pageAt(0), tabs.pages.at(0));
    QCOMPARE(tabs.widget.pageAt(1), tabs.pages.at(1));
    QCOMPARE(tabs.widget.pageAt(2), &linked);
    tabs.widget.removeLinkedPage(2);
    QCOMPARE(tabs.widget.pageCount(), 2);
    // The label is a stack object owned by the test; removeLinkedPage leaves it intact.
    QCOMPARE(linked.text(), QStringLiteral("linked")); // not destroyed
}

void TestFancyTabWidget::pageLinkIndexLeavesTheSelection()
{
    Tabs tabs(2);
    QLabel linked(QStringLiteral("linked"));
    tabs.widget.insertLinkedPage(2, &linked);
    tabs.widget.setCurrentIndex(1);
    QSignalSpy about(&tabs.widget, &FancyTabWidget::currentAboutToShow);
    QSignalSpy changed(&tabs.widget, &FancyTabWidget::currentChanged);
    // Shows the linked page and reports page index 2, while the tab selection stays on tab 1.
    tabs.widget.setCurrentPageLinkIndex(2);
    QCOMPARE(about.count(), 1);
    QCOMPARE(changed.count(), 1);
    QCOMPARE(changed.at(0).at(0).toInt(), 2);
    QCOMPARE(tabs.widget.currentPage(), &linked);
    QCOMPARE(tabs.widget.currentIndex(), 1);
    QCOMPARE(tabs.bar()->currentIndex(), 1);
}

void TestFancyTabWidget::tabIconIgnoresIndexesPastTheTabs()
{
    Tabs tabs(2);
    QLabel linked;
    tabs.widget.insertLinkedPage(2, &linked);
    QPixmap blue(32, 32);
    blue.fill(Qt::blue);
    const QIcon icon(blue);
    // -1 is negative, 2 is a page but no tab, and 3 is past both; all three calls change nothing.
    for (int index : {-1, 2, 3})
        tabs.widget.updateTabIcon(index, icon);
    for (int i = 0; i < 2; ++i)
        QCOMPARE(tabs.bar()->tabIcon(i).pixmap(32).toImage().pixelColor(5, 5), QColor(Qt::red));
    tabs.widget.updateTabIcon(1, icon);
    QCOMPARE(tabs.bar()->tabIcon(1).pixmap(32).toImage().pixelColor(5, 5), QColor(Qt::blue));
    QCOMPARE(tabs.bar()->tabIcon(0).pixmap(32).toImage().pixelColor(5, 5), QColor(Qt::red));
}

void TestFancyTabWidget::clearTabsKeepsThePages()
{
    auto tabs = std::make_unique<Tabs>(3);
    QPointer<QLabel> page = tabs->pages.at(1);
    tabs->widget.setCurrentIndex(1);
    // Removes every tab and page without deleting the pages, so the QPointer stays non-null.
    tabs->widget.clearTabs();
    QCOMPARE(tabs->widget.pageCount(), 0);
    QCOMPARE(tabs->bar()->count(), 0);
    QCOMPARE(tabs->bar()->currentIndex(), -1);
    QVERIFY(page);
    // The tabs can be built again.
    tabs->widget.insertTab(0, page, redIcon(), QStringLiteral("again"));
    tabs->widget.setTabEnabled(0, true);
    tabs->widget.setCurrentIndex(0);
    QCOMPARE(tabs->widget.currentPage(), page.data());
}

void TestFancyTabWidget::scrollableColumnFitsTheTabs()
{
    Tabs tabs(12);
    // Puts the tab bar inside a scroll area with a transparent background.
    tabs.widget.setScrollableTabColumn();
    QVERIFY(tabs.widget.hasScrollableTabColumn());
    auto *area = tabs.widget.findChild<QScrollArea *>();
    QVERIFY(area);
    QCOMPARE(area->styleSheet(), QStringLiteral("background-color:transparent;"));
    QVERIFY(area->widget()->isAncestorOf(tabs.bar()));
    tabs.widget.insertTab(12, new QLabel, redIcon(), QStringLiteral("A much longer label than the others"));
    tabs.widget.updateTabWidth();
    // After updateTabWidth, the area's width is pinned to the bar's preferred width plus 20, so
    // the wide label widens the column.
    const int width = tabs.bar()->sizeHint().width() + 20;
    QCOMPARE(area->minimumWidth(), width);
    QCOMPARE(area->maximumWidth(), width);

    // Taller tabs than the window: the column scrolls instead of squeezing.
    tabs.widget.resize(400, 200);
    tabs.widget.show();
    QVERIFY(QTest::qWaitForWindowExposed(&tabs.widget, testsupport::HangMs));
    QTRY_VERIFY_WITH_TIMEOUT(area->verticalScrollBar()->maximum() > 0, testsupport::HangMs);

    tabs.widget.setSelectionWidgetVisible(false);
    // Hiding the selection widget hides the scroll area with it.
    QVERIFY(!area->isVisible());
    QVERIFY(!tabs.widget.isSelectionWidgetVisible());
    tabs.widget.setSelectionWidgetVisible(true);
    QVERIFY(area->isVisible());
}

// Creates the QApplication and runs the private slots in declaration order, so initTestCase's
// style holds for all of them.
QTEST_MAIN(TestFancyTabWidget)
#include "tst_fancytabwidget.moc"
