// The navigation bar: page list layout, signals, collapse, options dialog and
// saved state offscreen; its office2007silver look as pictures under Xvfb.
#include <QAction>
#include <QApplication>
#include <QDialog>
#include <QDialogButtonBox>
#include <QDir>
#include <QLabel>
#include <QListWidget>
#include <QMenu>
#include <QPushButton>
#include <QScreen>
#include <QSignalSpy>
#include <QStackedWidget>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>
#include <QWidgetAction>
#include <QtTest>

#include "navbar.h"
#include "navbarbutton.h"
#include "navbarheader.h"
#include "navbarpagelistwidget.h"
#include "navbartitlebutton.h"
#include "modalanswerer.h"
#include "navbartoolbar.h"
#include "reportdeskresources.h"
#include "testsupport.h"

namespace {

// Used as the page texts, the label contents and the pages-menu entries.
const char *const kNames[] = { "Saved Filters", "Alarm Filter", "Alarm Columns", "Time Interval" };

QIcon swatch(QColor c)
{
    // A plain 24 px colour square, so each page has its own icon.
    QPixmap p(24, 24);
    p.fill(c);
    return QIcon(p);
}

// A shown bar of four pages, as the report window sets up its alarm bar.
std::unique_ptr<NavBar> fourPageBar()
{
    auto bar = std::make_unique<NavBar>();
    const QColor colours[] = { Qt::darkBlue, Qt::darkGreen, Qt::darkRed, Qt::darkYellow };
    for (int i = 0; i < 4; ++i)
        bar->addPage(
            new QLabel(QString::fromLatin1(kNames[i])), QString::fromLatin1(kNames[i]), swatch(colours[i]));
    bar->resize(200, 500);
    bar->show();
    bar->setVisibleRows(4);
    return bar;
}

// The page actions on the foot tool bar, by text.
QStringList toolBarPages(const NavBar &bar)
{
    QStringList out;
    // Skips widget actions: with two overflow pages the tool bar holds 4 actions but yields 2
    // names, so the leading action and the options button are both widget actions.
    for (QAction *a : bar.toolBar()->actions())
        if (!qobject_cast<QWidgetAction *>(a))
            out << a->text();
    return out;
}

QStringList pageOrder(const NavBar &bar)
{
    QStringList out;
    for (int i = 0; i < bar.count(); ++i)
        out << bar.pageText(i) + (bar.isPageVisible(i) ? QString() : QStringLiteral("(hidden)"));
    return out;
}

QAction *menuEntry(const NavBar &bar, const QString &text)
{
    for (QAction *a : bar.pagesMenu()->actions())
        if (a->text() == text)
            return a;
    return nullptr;
}

// Runs fn on the modal dialog once it is open.
void onModal(std::function<void(QWidget *)> fn)
{
    testsupport::answerNextModal(std::move(fn));
}

QByteArray stateBytes(qint32 magic, qint32 version, qint32 rows, qint32 current,
    QList<QPair<QString, bool>> pages, int count = -1)
{
    QByteArray b;
    QDataStream out(&b, QIODevice::WriteOnly);
    // Writes magic, version, rows, current and count as qint32 in QDataStream's default big-endian
    // order; count can be set apart from the list.
    out << magic << version << rows << current << qint32(count < 0 ? pages.size() : count);
    // Each page is its name string followed by its visibility.
    for (const auto &p : pages)
        out << p.first << p.second;
    return b;
}

} // namespace

class tst_NavBar : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void layout();
    void pages();
    void signalsOfPages();
    void collapse();
    void savedState();
    void restoreRefusals_data();
    void restoreRefusals();
    void optionsDialog();
    void screenshots();
};

void tst_NavBar::initTestCase()
{
    reportdesk::initResources();
}

void tst_NavBar::layout()
{
    auto bar = fourPageBar();
    NavBar &b = *bar;
    QCOMPARE(b.visibleRows(), 4);
    // expanded: header strip of 26 px at the top, rows of 32 px
    const QRect header = b.header()->geometry();
    QCOMPARE(header.height(), 26);
    QCOMPARE(header.top(), b.contentsRect().top());
    for (const NavBarPage &p : b.pages())
        QCOMPARE(p.button->height(), 32);
    // All four rows show, so no page overflows onto the tool bar.
    QCOMPARE(toolBarPages(b), QStringList());

    b.setVisibleRows(10);
    // Clamped to the page count.
    QCOMPARE(b.visibleRows(), 4);
    b.setVisibleRows(-2);
    // A negative value is clamped to 0 and every page moves to the tool bar.
    QCOMPARE(b.visibleRows(), 0);
    QCOMPARE(toolBarPages(b), (QStringList { kNames[0], kNames[1], kNames[2], kNames[3] }));
    b.setVisibleRows(2);
    QCOMPARE(b.visibleRows(), 2);
    // With 2 rows, the last two pages overflow.
    QCOMPARE(toolBarPages(b), (QStringList { kNames[2], kNames[3] }));
    // the options menu button sits after the overflow icons, unless it is off
    QCOMPARE(b.toolBar()->actions().size(), 4);
    b.setShowOptionsMenu(false);
    QCOMPARE(b.toolBar()->actions().size(), 3);
    // Without the options button 3 actions remain: the leading widget action and the two pages.
    QVERIFY(qobject_cast<QWidgetAction *>(b.toolBar()->actions().first()));

    // hiding a page while all rows show takes a row; showing it gives none back
    b.setVisibleRows(4);
    QSignalSpy rows(&b, &NavBar::visibleRowsChanged);
    menuEntry(b, QString::fromLatin1(kNames[1]))->trigger();
    QVERIFY(!b.isPageVisible(1));
    QCOMPARE(b.visibleRows(), 3);
    QVERIFY(!rows.isEmpty());
    // The signal carries the new row count.
    QCOMPARE(rows.last().at(0).toInt(), 3);
    menuEntry(b, QString::fromLatin1(kNames[1]))->trigger();
    QVERIFY(b.isPageVisible(1));
    QCOMPARE(b.visibleRows(), 3);
    // Three rows for four visible pages, so the last page overflows.
    QCOMPARE(toolBarPages(b), QStringList { kNames[3] });

    b.setRowHeight(1);
    // A row height of 1 is raised to 3.
    QCOMPARE(b.rowHeight(), 3);
    // collapsedWidth is the row height plus 1 in both cases: 3 gives 4, 32 gives 33.
    QCOMPARE(b.collapsedWidth(), 4);
    b.setRowHeight(32);
    QCOMPARE(b.collapsedWidth(), 33);
}

void tst_NavBar::pages()
{
    NavBar b;
    QLabel a(QStringLiteral("a")), c(QStringLiteral("c")), d(QStringLiteral("d")), e(QStringLiteral("e"));
    QPointer<QLabel> owned = new QLabel(QStringLiteral("b"));
    b.addPage(&a, QStringLiteral("A"));
    b.addPage(owned, QStringLiteral("B"));
    b.addPage(&c, QStringLiteral("C"));
    b.removePage(1);
    QVERIFY(owned); // the content stays its owner's
    delete owned;
    QCOMPARE(b.count(), 2);
    // names follow the counter, never reused; beyond the end appends
    QCOMPARE(b.insertPage(99, &d, QStringLiteral("D")), 2);
    QCOMPARE(b.pages().last().action->objectName(), QStringLiteral("page-3"));
    // page-1 left with B and is not reused.
    QCOMPARE(b.defaultPageOrder(), (QStringList { "page-0", "page-2", "page-3" }));
    QCOMPARE(b.insertPage(0, &e, QStringLiteral("E")), 0);
    // E gets page-4 and goes first.
    QCOMPARE(b.defaultPageOrder(), (QStringList { "page-4", "page-0", "page-2", "page-3" }));
    QCOMPARE(b.widget(0), &e);
    for (int i = 0; i < b.count(); ++i)
        QCOMPARE(b.pages().at(i).action->data().toInt(), i);
    b.removePage(-1);
    b.removePage(4);
    // Out-of-range removals change nothing.
    QCOMPARE(b.count(), 4);
    // A missing file gives an empty style; the resource file gives its text.
    QCOMPARE(NavBar::loadStyle(QStringLiteral("/no/such.css")), QString());
    QVERIFY(NavBar::loadStyle(QStringLiteral(":/styles/office2007silver.css")).contains("NavBarTitleButton"));
}

void tst_NavBar::signalsOfPages()
{
    NavBar b;
    QSignalSpy changed(&b, &NavBar::currentChanged);
    QLabel p0, p1, p2, p3;
    b.addPage(&p0, QStringLiteral("zero"));
    // The first page becomes current and is announced.
    QCOMPARE(changed.count(), 1);
    QCOMPARE(changed.takeFirst().at(0).toInt(), 0);
    b.addPage(&p1, QStringLiteral("one"));
    // Adding a second page leaves the current page alone.
    QCOMPARE(changed.count(), 0);
    b.setCurrentIndex(1);
    QCOMPARE(changed.takeFirst().at(0).toInt(), 1);
    b.insertPage(0, &p2, QStringLiteral("two"));
    QCOMPARE(changed.count(), 1);
    // Inserting before the current page moves its index from 1 to 2 and announces that, while the
    // current widget and the header stay on p1.
    QCOMPARE(changed.takeFirst().at(0).toInt(), 2);
    QCOMPARE(b.currentWidget(), &p1);
    QCOMPARE(b.header()->text(), QStringLiteral("one"));

    // clicking the current page's button: nothing; another page: its index
    b.pages().at(2).button->click();
    QCOMPARE(changed.count(), 0);
    b.pages().at(0).button->click();
    QCOMPARE(changed.takeFirst().at(0).toInt(), 0);
    // The header follows the new current page.
    QCOMPARE(b.header()->text(), QStringLiteral("two"));
    // set from code, the current page is announced again
    b.setCurrentIndex(0);
    QCOMPARE(changed.count(), 1);
    b.setCurrentIndex(7);
    b.setCurrentWidget(&p3); // not a page: stays
    // Neither call moves the current page off 0, though one more announcement is counted between
    // them.
    QCOMPARE(changed.count(), 2);
    QCOMPARE(b.currentIndex(), 0);
}

void tst_NavBar::collapse()
{
    auto bar = fourPageBar();
    NavBar &b = *bar;
    b.setAutoPopup(true);
    QSignalSpy state(&b, &NavBar::stateChanged);
    QSignalSpy rows(&b, &NavBar::visibleRowsChanged);
    // Collapsing through the property emits stateChanged once and leaves the visible rows alone.
    b.setProperty("collapsed", true);
    QCOMPARE(state.count(), 1);
    QVERIFY(rows.isEmpty());
    // 33 is collapsedWidth for the 32 px rows.
    QCOMPARE(b.width(), 33);
    QVERIFY(b.titleButton()->isVisible());
    // The vertical title shows the current page.
    QCOMPARE(b.titleButton()->text(), QString::fromLatin1(kNames[0]));
    QCOMPARE(b.pages().at(1).button->toolTip(), QString::fromLatin1(kNames[1]));
    // Collapsed page buttons show only their icons and carry the page name as a tooltip.
    QCOMPARE(b.pages().at(1).button->toolButtonStyle(), Qt::ToolButtonIconOnly);
    // The header moves into the contents pop-up.
    QCOMPARE(b.header()->parentWidget(), b.contentsPopup());

    // the current page's button still opens the pop-up beside the strip
    b.pages().at(0).button->click();
    QVERIFY(b.contentsPopup()->isVisible());
    // The pop-up takes the expanded width of 200.
    QCOMPARE(b.contentsPopup()->width(), 200);
    // flush against the strip's right edge (give or take a window frame)
    const QPoint corner = b.mapToGlobal(QPoint(b.width(), 0));
    QVERIFY((b.contentsPopup()->geometry().topLeft() - corner).manhattanLength() <= 4);
    b.contentsPopup()->hide();

    // the header's button was never checked: its first click changes nothing
    QToolButton *collapseButton = b.header()->button();
    // The collapse button shows » (U+00BB).
    QCOMPARE(collapseButton->text(), QStringLiteral("\u00BB"));
    collapseButton->click();
    QVERIFY(b.isCollapsed());
    collapseButton->click();
    QVERIFY(!b.isCollapsed());
    // One stateChanged for collapsing and one for expanding.
    QCOMPARE(state.count(), 2);
    QCOMPARE(b.width(), 200);
    QCOMPARE(b.header()->parentWidget(), &b);
    QVERIFY(b.pages().at(1).button->toolTip().isEmpty());
    QVERIFY(!b.titleButton()->isVisible());
    // Expanding brings back all four rows.
    QCOMPARE(b.visibleRows(), 4);

    // the title reads bottom to top: its ink is taller than wide
    NavBarTitleButton title;
    title.setText(QStringLiteral("Saved Filters"));
    title.resize(33, 200);
    QImage img = title.grab().toImage();
    QRect ink;
    // The background colour is sampled near the top, at (16, 2).
    const QRgb bg = img.pixel(16, 2);
    for (int y = 0; y < img.height(); ++y)
        for (int x = 0; x < img.width(); ++x)
            if (qGray(img.pixel(x, y)) < qGray(bg) - 80)
                ink |= QRect(x, y, 1, 1);
    QVERIFY2(ink.height() > 3 * ink.width(),
        qPrintable(QStringLiteral("%1x%2").arg(ink.width()).arg(ink.height())));
}

void tst_NavBar::savedState()
{
    NavBar empty;
    // An empty bar saves the magic, version 1, zero rows, current index -1 (FF FF FF FF) and zero
    // pages, each as a 4-byte big-endian integer.
    QCOMPARE_HEX(empty.saveState(1),
        testsupport::fromHex("4E 42 61 72 00 00 00 01 00 00 00 00 FF FF FF FF 00 00 00 00"));

    auto bar = fourPageBar();
    NavBar &b = *bar;
    b.setVisibleRows(3);
    // Rows 2, current 1, and the pages in a new order with page-1 hidden.
    const QByteArray state = stateBytes(0x4E426172, 1, 2, 1,
        { { "page-1", false }, { "page-0", true }, { "page-3", true }, { "page-2", true } });
    QVERIFY(b.restoreState(state, 1));
    // page-N follows insertion order: page-1 is Alarm Filter, page-3 Time Interval and page-2
    // Alarm Columns.
    QCOMPARE(pageOrder(b), (QStringList { "Alarm Filter(hidden)", kNames[0], kNames[3], kNames[2] }));
    // the stack follows the pages, and the current index is restored
    for (int i = 0; i < b.count(); ++i)
        QCOMPARE(qobject_cast<QLabel *>(b.widget(i))->text(), b.pageText(i));
    QCOMPARE(b.currentIndex(), 1);
    QCOMPARE(b.visibleRows(), 2);
    // The hidden page's menu entry is unticked.
    QCOMPARE(menuEntry(b, QString::fromLatin1(kNames[1]))->isChecked(), false);
    // and it saves what it restored
    QCOMPARE(b.saveState(1), state);
}

void tst_NavBar::restoreRefusals_data()
{
    QTest::addColumn<QByteArray>("state");
    const QList<QPair<QString, bool>> all { { "page-0", true }, { "page-1", true }, { "page-2", true },
        { "page-3", true } };
    QTest::newRow("wrong magic") << stateBytes(0x4E426173, 1, 1, 0, all);
    QTest::newRow("other version") << stateBytes(0x4E426172, 2, 1, 0, all);
    // 5 rows for only 4 pages.
    QTest::newRow("too many rows") << stateBytes(0x4E426172, 1, 5, 0, all);
    // Current 4 while the pages run from 0 to 3.
    QTest::newRow("current beyond the pages") << stateBytes(0x4E426172, 1, 1, 4, all);
    QTest::newRow("longer list") << stateBytes(
        0x4E426172, 1, 1, 0, all + QList<QPair<QString, bool>> { { "page-4", true } });
    QTest::newRow("shorter list") << stateBytes(0x4E426172, 1, 1, 0, all.mid(0, 3));
    QTest::newRow("unknown name") << stateBytes(
        0x4E426172, 1, 1, 0, all.mid(0, 3) + QList<QPair<QString, bool>> { { "page-9", true } });
    QTest::newRow("a name twice") << stateBytes(
        0x4E426172, 1, 1, 0, all.mid(0, 3) + QList<QPair<QString, bool>> { { "page-0", true } });
    // The header is 20 bytes and each entry 17 (a 4-byte length, 12 bytes of UTF-16 for page-0 and
    // a 1-byte bool), so 40 bytes end inside the second entry.
    QTest::newRow("cut short") << stateBytes(0x4E426172, 1, 1, 0, all).left(40);
}

void tst_NavBar::restoreRefusals()
{
    QFETCH(QByteArray, state);
    auto bar = fourPageBar();
    // A current index other than the default, so any partly applied restore would show in the
    // saved bytes.
    bar->setCurrentIndex(2);
    const QByteArray before = bar->saveState(1);
    QVERIFY(!bar->restoreState(state, 1));
    // A refused restore leaves the state unchanged byte for byte.
    QCOMPARE(bar->saveState(1), before);
}

void tst_NavBar::optionsDialog()
{
    auto bar = fourPageBar();
    NavBar &b = *bar;
    // Finds the dialog's widgets by object name.
    auto list = [](QWidget *dlg) { return dlg->findChild<QListWidget *>(QStringLiteral("pageListWidget")); };
    auto press
        = [](QWidget *dlg, const char *name) { dlg->findChild<QPushButton *>(QLatin1String(name))->click(); };
    auto buttonBox = [](QWidget *dlg) { return dlg->findChild<QDialogButtonBox *>(); };

    // a tick changed before a move shows its earlier state again; Move up + OK reorders
    QStringList ticksAfterMove;
    onModal([&](QWidget *dlg) {
        QCOMPARE(dlg->windowTitle(), QStringLiteral("Navigation pane options"));
        // Unticks row 3 and then moves row 2 up.
        list(dlg)->item(3)->setCheckState(Qt::Unchecked);
        list(dlg)->setCurrentRow(2);
        press(dlg, "upButton");
        for (int i = 0; i < list(dlg)->count(); ++i)
            ticksAfterMove << (list(dlg)->item(i)->checkState() == Qt::Checked ? "on" : "off");
        // The selection follows the moved row.
        QCOMPARE(list(dlg)->currentRow(), 1);
        buttonBox(dlg)->button(QDialogButtonBox::Ok)->click();
    });
    // The handler runs on the dialog while showOptionsDialog waits for it to close.
    QCOMPARE(b.showOptionsDialog(), int(QDialog::Accepted));
    QCOMPARE(ticksAfterMove, (QStringList { "on", "on", "on", "on" }));
    // Move up swapped the second and third pages.
    QCOMPARE(pageOrder(b), (QStringList { kNames[0], kNames[2], kNames[1], kNames[3] }));
    for (int i = 0; i < b.count(); ++i)
        QCOMPARE(qobject_cast<QLabel *>(b.widget(i))->text(), b.pageText(i));

    // Cancel changes nothing, ticks included
    onModal([&](QWidget *dlg) {
        list(dlg)->item(0)->setCheckState(Qt::Unchecked);
        list(dlg)->setCurrentRow(3);
        press(dlg, "upButton");
        buttonBox(dlg)->button(QDialogButtonBox::Cancel)->click();
    });
    // Cancel gives Rejected.
    QCOMPARE(b.showOptionsDialog(), int(QDialog::Rejected));
    QCOMPARE(pageOrder(b), (QStringList { kNames[0], kNames[2], kNames[1], kNames[3] }));

    // a tick takes effect through OK; Reset returns to the insertion order
    onModal([&](QWidget *dlg) {
        press(dlg, "resetButton");
        list(dlg)->item(0)->setCheckState(Qt::Unchecked);
        buttonBox(dlg)->button(QDialogButtonBox::Ok)->click();
    });
    // opened from the pages menu's first entry
    b.pagesMenu()->actions().first()->trigger();
    // Reset restored insertion order, and the untick hid Saved Filters.
    QCOMPARE(pageOrder(b), (QStringList { "Saved Filters(hidden)", kNames[1], kNames[2], kNames[3] }));
    // All four rows showed, so hiding a page took one row, as in layout.
    QCOMPARE(b.visibleRows(), 3);
}

// Pictures of the office2007silver bar for a look by eye (run by the
// tst_navbar_screenshots entry under xvfb-run).
void tst_NavBar::screenshots()
{
    // Screen grabs need a real X server, so other platforms skip.
    if (QGuiApplication::platformName() != QLatin1String("xcb"))
        QSKIP("pictures are taken under Xvfb (tst_navbar_screenshots)");
    // SCREENSHOT_DIR must be a string literal macro for QStringLiteral and the concatenation
    // below.
    QVERIFY(QDir().mkpath(QStringLiteral(SCREENSHOT_DIR)));
    auto bar = fourPageBar();
    bar->setStyleSheet(NavBar::loadStyle(QStringLiteral(":/styles/office2007silver.css")));
    bar->setAutoPopup(true);
    bar->setShowOptionsMenu(false);
    bar->setVisibleRows(3);
    bar->move(0, 0);
    QVERIFY(QTest::qWaitForWindowExposed(bar.get(), testsupport::HangMs));

    auto shoot = [](QWidget *w, const QRect &area, const char *file) {
        // Handles pending events, paints at once and syncs with the window system, so the grab
        // sees the current picture.
        QCoreApplication::processEvents();
        w->repaint();
        QGuiApplication::sync();
        // grabWindow(0, ...) copies that rectangle of the whole screen, so the area is given in
        // screen coordinates.
        const QImage picture
            = w->screen()->grabWindow(0, area.x(), area.y(), area.width(), area.height()).toImage();
        const bool saved = picture.save(QStringLiteral(SCREENSHOT_DIR "/") + QLatin1String(file));
        // A null image signals a failed save, so one QVERIFY covers both the grab and the save.
        return saved ? picture : QImage();
    };
    const QImage expanded = shoot(bar.get(), bar->frameGeometry(), "navbar-expanded.png");
    QVERIFY(!expanded.isNull());
    // the checked page's button carries the orange gradient
    const QPoint checked = bar->pages().at(0).button->mapTo(bar.get(), QPoint(100, 16));
    QVERIFY2(qRed(expanded.pixel(checked)) > 200 && qBlue(expanded.pixel(checked)) < 150,
        qPrintable(QColor(expanded.pixel(checked)).name()));

    bar->setCollapsed(true);
    QVERIFY(!shoot(bar.get(), bar->frameGeometry(), "navbar-collapsed.png").isNull());
    bar->pages().at(1).button->click();
    QVERIFY(bar->contentsPopup()->isVisible());
    QVERIFY(QTest::qWaitForWindowExposed(bar->contentsPopup(), testsupport::HangMs));
    // The union of both frames captures the strip and its pop-up in one picture.
    const QRect both = bar->frameGeometry().united(bar->contentsPopup()->frameGeometry());
    QVERIFY(!shoot(bar.get(), both, "navbar-popup.png").isNull());
}

int main(int argc, char *argv[])
{
    // The widgets under test need a QApplication.
    QApplication app(argc, argv);
    tst_NavBar tc;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&tc, argc, argv);
}

#include "tst_navbar.moc"
