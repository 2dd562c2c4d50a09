// What a person sees: a sample styled window shown on a virtual X display and
// saved as a picture under <build>/screenshots for a look by eye. The test
// runs itself under xvfb-run and checks a few pixels of what came back.
#include "fancymainwindow.h"
#include "manhattanstyle.h"
#include "stylehelper.h"

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QDockWidget>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QProcess>
#include <QScreen>
#include <QStandardPaths>
#include <QStatusBar>
#include <QToolBar>
#include <QToolButton>
#include <QTreeWidget>
#include <QtTest>

namespace {

const char childVar[] = "STYLEDWINDOW_SHOT";

// The panel window of the kit: menu, tool bar, docks, status bar.
Utils::FancyMainWindow *buildPanelWindow()
{
    auto *window = new Utils::FancyMainWindow;
    window->setWindowTitle(QStringLiteral("Panel window"));
    QMenu *file = window->menuBar()->addMenu(QStringLiteral("File"));
    file->addAction(QStringLiteral("Open project"));
    window->menuBar()->addMenu(QStringLiteral("View"));

    QToolBar *bar = window->addToolBar(QStringLiteral("Main"));
    QStyle *style = QApplication::style();
    bar->addAction(style->standardIcon(QStyle::SP_MediaPlay), QStringLiteral("Start"));
    QAction *stop = bar->addAction(style->standardIcon(QStyle::SP_MediaStop), QStringLiteral("Stop"));
    stop->setCheckable(true);
    stop->setChecked(true);
    bar->addSeparator();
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

} // namespace

class TestStyledWindow : public QObject
{
    Q_OBJECT
private slots:
    void panelWindow();
};

void TestStyledWindow::panelWindow()
{
    const QString shot = qEnvironmentVariable(childVar);
    if (!shot.isEmpty()) { // the child on the virtual display
        QApplication::setStyle(new ManhattanStyle(QStringLiteral("fusion")));
        Utils::StyleHelper::setBaseColor(QColor(Qt::darkGray));
        std::unique_ptr<Utils::FancyMainWindow> window(buildPanelWindow());
        window->move(0, 0);
        window->show();
        QVERIFY(QTest::qWaitForWindowExposed(window.get()));
        // Paint what is pending, then wait until the X server has drawn it.
        QCoreApplication::processEvents();
        window->repaint();
        QGuiApplication::sync();
        const QRect frame = window->geometry();
        const QPixmap picture = window->screen()->grabWindow(0, frame.x(), frame.y(),
                                                             frame.width(), frame.height());
        QVERIFY(picture.save(shot));
        const QPoint statusTop = window->statusBar()->geometry().topLeft() + QPoint(10, 0);
        QFile where(shot + ".statusbar");
        QVERIFY(where.open(QIODevice::WriteOnly));
        where.write(QByteArray::number(statusTop.x()) + ' ' + QByteArray::number(statusTop.y()));
        return;
    }

    const QString xvfb = QStandardPaths::findExecutable(QStringLiteral("xvfb-run"));
    if (xvfb.isEmpty())
        QSKIP("xvfb-run is not installed (scripts/setup installs it)");
    QVERIFY(QDir().mkpath(QStringLiteral(SCREENSHOT_DIR)));
    const QString out = QStringLiteral(SCREENSHOT_DIR "/panelwindow.png");
    QFile::remove(out);

    QProcess child;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
    env.insert(QString::fromLatin1(childVar), out);
    child.setProcessEnvironment(env);
    child.setProcessChannelMode(QProcess::ForwardedChannels);
    child.start(xvfb, {QStringLiteral("-a"), QStringLiteral("-s"),
                       QStringLiteral("-screen 0 1024x768x24"),
                       QCoreApplication::applicationFilePath(), QStringLiteral("panelWindow")});
    QVERIFY(child.waitForFinished(120000));
    QCOMPARE(child.exitCode(), 0);

    const QImage picture(out);
    QVERIFY(!picture.isNull());
    QCOMPARE(picture.size(), QSize(720, 460));
    QFile where(out + ".statusbar");
    QVERIFY(where.open(QIODevice::ReadOnly));
    const QList<QByteArray> xy = where.readAll().split(' ');
    QCOMPARE(xy.size(), 2);
    // The status bar's dark top line of the panel look.
    QVERIFY(qGray(picture.pixel(xy[0].toInt(), xy[1].toInt())) < 0x40);
}

QTEST_MAIN(TestStyledWindow)
#include "tst_styledwindow.moc"
