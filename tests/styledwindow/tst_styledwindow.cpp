// What a person sees: sample styled windows shown on a virtual X display and
// saved as pictures under <build>/screenshots for a look by eye. Each test
// runs itself under xvfb-run; the child shows the window, saves the picture
// and checks a few of its pixels.
#include "fancyactionbar.h"
#include "fancymainwindow.h"
#include "fancytabbar.h"
#include "fancytabwidget.h"
#include "manhattanstyle.h"
#include "styledbar.h"
#include "styledseparator.h"
#include "stylehelper.h"
#include "testsupport.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QDockWidget>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QProcess>
#include <QScreen>
#include <QStandardPaths>
#include <QStatusBar>
#include <QTableWidget>
#include <QToolBar>
#include <QToolButton>
#include <QTreeWidget>
#include <QtTest>

#include <functional>
#include <memory>

namespace {

// The parent puts the picture's path in this variable; when it is set, the test process is the
// child that draws under xvfb-run.
const char childVar[] = "STYLEDWINDOW_SHOT";

// The panel window of the kit: menu, tool bar, docks, status bar.
QWidget *buildPanelWindow()
{
    // The window is returned without a parent and the caller owns it; every widget and action
    // below belongs to it through Qt's parent ownership.
    auto *window = new Utils::FancyMainWindow;
    window->setWindowTitle(QStringLiteral("Panel window"));
    QMenu *file = window->menuBar()->addMenu(QStringLiteral("File"));
    file->addAction(QStringLiteral("Open project"));
    window->menuBar()->addMenu(QStringLiteral("View"));

    QToolBar *bar = window->addToolBar(QStringLiteral("Main"));
    // panelWindow finds the tool bar by this name to work out where its pixels are.
    bar->setObjectName(QStringLiteral("mainToolBar"));
    QStyle *style = QApplication::style();
    bar->addAction(style->standardIcon(QStyle::SP_MediaPlay), QStringLiteral("Start"));
    QAction *stop = bar->addAction(style->standardIcon(QStyle::SP_MediaStop), QStringLiteral("Stop"));
    // The checked Stop action makes the picture show the checked button look.
    stop->setCheckable(true);
    stop->setChecked(true);
    // The separator's action is named so that panelWindow can find it and get its widget with
    // widgetForAction.
    bar->addSeparator()->setObjectName(QStringLiteral("separator"));
    auto *combo = new QComboBox;
    combo->addItems({QStringLiteral("Pump station 3"), QStringLiteral("Boiler house")});
    bar->addWidget(combo);
    auto *edit = new QLineEdit;
    edit->setPlaceholderText(QStringLiteral("Find tag"));
    bar->addWidget(edit);

    auto *tags = new QTreeWidget;
    tags->setObjectName(QStringLiteral("tags"));
    tags->setWindowTitle(QStringLiteral("Tags"));
    tags->setHeaderLabels({QStringLiteral("Tag"), QStringLiteral("Value")});
    for (int i = 1; i <= 6; ++i)
        tags->addTopLevelItem(new QTreeWidgetItem({QStringLiteral("PT-%1").arg(100 + i),
                                                   QString::number(i * 1.25, 'f', 2)}));
    window->addDockWidget(Qt::LeftDockWidgetArea, window->addDockForWidget(tags));

    auto *log = new QPlainTextEdit(QStringLiteral("08:05:09 driver mbtcpfeed started\n"
                                                  "08:05:10 channel 1 connected"));
    log->setObjectName(QStringLiteral("log"));
    log->setWindowTitle(QStringLiteral("Log"));
    window->addDockWidget(Qt::BottomDockWidgetArea, window->addDockForWidget(log));

    window->setCentralWidget(new QLabel(QStringLiteral("  Plant overview")));
    window->statusBar()->addWidget(new QLabel(QStringLiteral("Server running")));
    window->resize(720, 460);
    return window;
}

// A page with a styled bar over a table.
QWidget *page(const QString &title, int rows)
{
    auto *w = new QWidget;
    auto *layout = new QVBoxLayout(w);
    // With no margins or spacing the styled bar sits flush against the table.
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    auto *bar = new Utils::StyledBar;
    auto *barLayout = new QHBoxLayout(bar);
    barLayout->setContentsMargins(6, 0, 0, 0);
    barLayout->setSpacing(0);
    auto *label = new QLabel(title);
    barLayout->addWidget(label);
    barLayout->addWidget(new Utils::StyledSeparator);
    auto *refresh = new QToolButton;
    refresh->setIcon(QApplication::style()->standardIcon(QStyle::SP_BrowserReload));
    barLayout->addWidget(refresh);
    barLayout->addStretch();
    layout->addWidget(bar);
    auto *table = new QTableWidget(rows, 3);
    table->setHorizontalHeaderLabels({QStringLiteral("Tag"), QStringLiteral("Value"),
                                      QStringLiteral("Time")});
    for (int r = 0; r < rows; ++r) {
        table->setItem(r, 0, new QTableWidgetItem(QStringLiteral("FT-%1").arg(200 + r)));
        table->setItem(r, 1, new QTableWidgetItem(QString::number(r * 3.5, 'f', 1)));
        // Pages have 8 to 11 rows, so the seconds run from 10 to 20 and always have two digits.
        table->setItem(r, 2, new QTableWidgetItem(QStringLiteral("08:05:%1").arg(10 + r)));
    }
    table->horizontalHeader()->setStretchLastSection(true);
    layout->addWidget(table);
    return w;
}

// The server's kind of window: pages behind the side tabs, an action bar below them.
QWidget *buildSideTabWindow()
{
    auto *tabs = new FancyTabWidget;
    tabs->setWindowTitle(QStringLiteral("Side tabs"));
    tabs->setBackgroundBrush(Qt::black);
    QStyle *style = QApplication::style();
    const QList<QPair<QString, QStyle::StandardPixmap>> pages{
        {QStringLiteral("Control"), QStyle::SP_ComputerIcon},
        {QStringLiteral("Tag Monitor"), QStyle::SP_FileDialogDetailedView},
        {QStringLiteral("Driver Monitor"), QStyle::SP_DriveNetIcon},
        {QStringLiteral("Alarms"), QStyle::SP_MessageBoxWarning}};
    for (int i = 0; i < pages.size(); ++i) {
        tabs->insertTab(i, page(pages[i].first, 8 + i), style->standardIcon(pages[i].second),
                        pages[i].first);
        tabs->setTabToolTip(i, pages[i].first);
        tabs->setTabEnabled(i, i != 2); // the driver monitor shows the disabled look
    }
    // Tag Monitor becomes the current tab; sideTabWindow expects tab 1 to be light and tab 0 dark,
    // so changing this breaks its checks.
    tabs->setCurrentIndex(1);

    auto *actions = new FancyActionBar;
    auto *project = new QAction(style->standardIcon(QStyle::SP_DirHomeIcon),
                                QStringLiteral("Project"), actions);
    project->setProperty("titledAction", true);
    project->setProperty("heading", QStringLiteral("Plant A"));
    project->setProperty("subtitle", QStringLiteral("Release build configuration"));
    actions->addProjectSelector(project);
    actions->insertAction(1, new QAction(style->standardIcon(QStyle::SP_MediaPlay),
                                         QStringLiteral("Start"), actions));
    tabs->addCornerWidget(actions);
    tabs->statusBar()->showMessage(QStringLiteral("Server running, 4 drivers"));
    // Both window sizes fit inside the 1024x768 virtual screen, so the grab covers the whole
    // window.
    tabs->resize(760, 520);
    return tabs;
}

// A named pixel test: a point in window coordinates and a test on the colour found there; the
// name, point and colour are printed if it fails.
struct Check
{
    QString name;
    QPoint at;
    std::function<bool(QRgb)> ok;
};

// Shows the window on the virtual display, saves what the X server shows and
// checks the given points of it.
void shootInChild(QWidget *window, const QString &out, const QList<Check> &checks)
{
    // The grab takes the screen area under the window's geometry, so the window is placed at the
    // screen's corner.
    window->move(0, 0);
    window->show();
    QVERIFY(QTest::qWaitForWindowExposed(window, testsupport::HangMs));
    // Paint what is pending, then wait until the X server has drawn it.
    QCoreApplication::processEvents();
    window->repaint();
    QGuiApplication::sync();
    // geometry() is the client area in screen coordinates, so picture pixels share the coordinates
    // that the checks map into the window.
    const QRect frame = window->geometry();
    // Window id 0 grabs from the whole screen, so the picture shows what the X server actually
    // drew.
    const QImage picture = window->screen()
                               ->grabWindow(0, frame.x(), frame.y(), frame.width(), frame.height())
                               .toImage();
    // The picture is saved before the checks, so it can be looked at even when a check fails.
    QVERIFY(picture.save(out));
    for (const Check &c : checks) {
        const QRgb p = picture.pixel(c.at);
        QVERIFY2(c.ok(p), qPrintable(QStringLiteral("%1 at %2,%3: %4")
                                         .arg(c.name).arg(c.at.x()).arg(c.at.y())
                                         .arg(QColor(p).name())));
    }
}

// In the parent: runs this test function again on a virtual display.
void runUnderXvfb(const QString &function, const QString &file)
{
    const QString xvfb = QStandardPaths::findExecutable(QStringLiteral("xvfb-run"));
    // QSKIP returns from this function and marks the test as skipped.
    if (xvfb.isEmpty())
        QSKIP("xvfb-run is not installed (scripts/setup installs it)");
    QVERIFY(QDir().mkpath(QStringLiteral(SCREENSHOT_DIR)));
    const QString out = QStringLiteral(SCREENSHOT_DIR "/") + file;
    // An old picture is removed, so the final check passes only on a picture this run saved.
    QFile::remove(out);

    QProcess child;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // The child must use the X display that xvfb-run provides, whatever platform the parent uses.
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
    env.insert(QString::fromLatin1(childVar), out);
    child.setProcessEnvironment(env);
    // The child's test output appears in the parent's log.
    child.setProcessChannelMode(QProcess::ForwardedChannels);
    // -a picks a free display number and -s passes the server a 1024x768 screen with 24-bit
    // colour; the child is this same binary, asked to run only the given function.
    child.start(xvfb, {QStringLiteral("-a"), QStringLiteral("-s"),
                       QStringLiteral("-screen 0 1024x768x24"),
                       QCoreApplication::applicationFilePath(), function});
    QVERIFY(child.waitForFinished(testsupport::LongHangMs));
    // The child's QtTest exit code is 0 only when all of its checks passed.
    QCOMPARE(child.exitCode(), 0);
    QVERIFY(!QImage(out).isNull());
}

bool dark(QRgb p)
{
    // A grey level below 0x60, that is 96 of 255, counts as dark.
    return qGray(p) < 0x60;
}

} // namespace

class TestStyledWindow : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void panelWindow();
    void sideTabWindow();

private:
    QString m_shot;
};

// Only the child sets the style and base colour, and it does so before any window is built.
void TestStyledWindow::initTestCase()
{
    m_shot = qEnvironmentVariable(childVar);
    if (!m_shot.isEmpty()) {
        // QApplication takes ownership of the style it is given.
        QApplication::setStyle(new ManhattanStyle(QStringLiteral("fusion")));
        Utils::StyleHelper::setBaseColor(QColor(Qt::darkGray));
    }
}

void TestStyledWindow::panelWindow()
{
    if (m_shot.isEmpty()) {
        runUnderXvfb(QStringLiteral("panelWindow"), QStringLiteral("panelwindow.png"));
        return;
    }
    // The unique_ptr deletes the window, and with it all its child widgets, when the test ends.
    std::unique_ptr<QWidget> window(buildPanelWindow());
    auto *main = static_cast<Utils::FancyMainWindow *>(window.get());
    QToolBar *bar = main->findChild<QToolBar *>(QStringLiteral("mainToolBar"));
    // The window is shown first so that layouts give the tool bar and separator their final
    // positions before they are mapped.
    main->show();
    const QRect barRect = QRect(bar->mapTo(main, QPoint()), bar->size());
    QWidget *separator =
        bar->widgetForAction(bar->findChild<QAction *>(QStringLiteral("separator")));
    QVERIFY(separator);
    // One pixel in from the separator's left edge at half its height lies on the tool bar's
    // background.
    const QPoint besideSeparator = separator->mapTo(main, QPoint(1, separator->height() / 2));
    shootInChild(window.get(), m_shot,
                 {{"status bar top line", main->statusBar()->geometry().topLeft() + QPoint(10, 0),
                   dark},
                  {"tool bar bottom line", barRect.bottomLeft() + QPoint(5, 0), dark},
                  {"tool bar gradient", besideSeparator, dark}});
}

void TestStyledWindow::sideTabWindow()
{
    if (m_shot.isEmpty()) {
        runUnderXvfb(QStringLiteral("sideTabWindow"), QStringLiteral("sidetabs.png"));
        return;
    }
    std::unique_ptr<QWidget> window(buildSideTabWindow());
    // buildSideTabWindow creates a FancyTabWidget, so the cast holds.
    auto *tabs = static_cast<FancyTabWidget *>(window.get());
    // Showing the window lays out the tab bar, so the tab rectangles below are final.
    tabs->show();
    FancyTabBar *bar = tabs->tabBar();
    const QPoint barOrigin = bar->mapTo(tabs, QPoint());
    // Tab rectangles are in tab bar coordinates and are shifted by the bar's origin into window
    // coordinates.
    const QRect current = bar->tabRect(1).translated(barOrigin);
    const QRect idle = bar->tabRect(0).translated(barOrigin);
    shootInChild(window.get(), m_shot,
                 {{"current tab is light", current.topLeft() + QPoint(3, 3),
                   [](QRgb p) { return qGray(p) > 0xa0; }},
                  {"other tab shows the column", idle.topLeft() + QPoint(3, 3), dark},
                  {"column border", QPoint(bar->width(), idle.center().y()), dark}});
}

// Widgets need a full QApplication, which QTEST_MAIN creates.
QTEST_MAIN(TestStyledWindow)
#include "tst_styledwindow.moc"
