// The station's main window through its own widgets: command line, the state
// display the core drives, the login box, menus, detached pages and closing.

#include "activealarmswidget.h"
#include "alarmhandler.h"
#include "alarmmonitor.h"
#include "closedialog.h"
#include "comm.h"
#include "coreapp.h"
#include "debugoverlay.h"
#include "disableoverlay.h"
#include "fancytabwidget.h"
#include "mainwindow.h"
#include "pagestore.h"
#include "passwordstore.h"
#include "projectsettings.h"
#include "testsupport.h"
#include "ui_mainwindow.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QDir>
#include <QDirIterator>
#include <QEventLoop>
#include <QFile>
#include <QGridLayout>
#include <QGuiApplication>
#include <QHash>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPainter>
#include <QProcess>
#include <QProgressBar>
#include <QPushButton>
#include <QRegularExpression>
#include <QSettings>
#include <QSignalSpy>
#include <QSplitter>
#include <QStackedWidget>
#include <QStatusBar>
#include <QStyleOptionButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QVBoxLayout>

#include <memory>

using namespace station;
using testsupport::LogCapture;

namespace {

// Image file names looked for in the info label's style sheet: the warning picture goes with
// failing states and the accept picture with a finished authentication.
const char WarnImage[] = "warn.png";
const char AcceptImage[] = "accept.png";

// Whether image, drawn over the colour most common in backgroundArea, shows
// somewhere in searchArea of shot: at least nine in ten of the pixels where
// it differs from that background match.
bool showsImage(const QImage &shot, const QRect &backgroundArea, const QRect &searchArea, const QImage &image,
                QRgb *background = nullptr)
{
    // First pass over backgroundArea: a tally of every pixel colour with alpha forced opaque, so
    // colours that differ only in the alpha byte count as one key.
    QHash<QRgb, int> counts;
    for (int y = backgroundArea.top(); y <= backgroundArea.bottom(); ++y)
        for (int x = backgroundArea.left(); x <= backgroundArea.right(); ++x)
            ++counts[shot.pixel(x, y) | 0xff000000u];
    // Keeps the most frequent colour. Only a strictly larger count replaces the current pick, so a
    // tie keeps whichever colour the hash yields first. An empty backgroundArea leaves 0.
    QRgb bg = 0;
    for (auto it = counts.cbegin(); it != counts.cend(); ++it)
        if (it.value() > counts.value(bg))
            bg = it.key();
    // Optional out-parameter, so a caller can also check the colour the image was composed over,
    // as the ticked-box check does.
    if (background)
        *background = bg;
    // Builds what the image should look like on screen. The background colour is filled in first
    // and the image is painted over it, so translucent edges blend with the same background the
    // widget would show.
    QImage expected(image.size(), QImage::Format_ARGB32);
    expected.fill(bg);
    QPainter(&expected).drawImage(0, 0, image);
    // Tolerance per channel: red, green and blue must each differ by less than 40. Alpha is not
    // compared.
    auto near = [](QRgb a, QRgb b) {
        return qAbs(qRed(a) - qRed(b)) < 40 && qAbs(qGreen(a) - qGreen(b)) < 40 && qAbs(qBlue(a) - qBlue(b)) < 40;
    };
    // "Ink" holds the offsets where the composed image differs from the background. Only these are
    // compared, so a plain stretch of background can never count as a match on its own.
    QList<QPoint> ink;
    for (int y = 0; y < expected.height(); ++y)
        for (int x = 0; x < expected.width(); ++x)
            if (!near(expected.pixel(x, y), bg))
                ink << QPoint(x, y);
    // The search is clipped to the shot. Each top-left position where the whole image still fits
    // is tried, so a search area smaller than the image tries nothing and yields false.
    const QRect area = searchArea.intersected(shot.rect());
    for (int y = area.top(); y + expected.height() - 1 <= area.bottom(); ++y) {
        for (int x = area.left(); x + expected.width() - 1 <= area.right(); ++x) {
            int matched = 0;
            for (const QPoint &p : qAsConst(ink))
                matched += near(shot.pixel(x + p.x(), y + p.y()), expected.pixel(p)) ? 1 : 0;
            // Integer form of nine in ten: with 50 ink pixels, 45 matches pass (450 >= 450) and 44
            // fail. An image without ink never matches.
            if (!ink.isEmpty() && matched * 10 >= ink.size() * 9)
                return true;
        }
    }
    return false;
}

// One dialog the window asked to show, as recorded by the dialog runner set in initTestCase. The
// text is filled only for message boxes.
struct AnsweredDialog
{
    QString className;
    QString title;
    QString text;
};

} // namespace

// Drives MainWindow in-process with no server. Each test gets a fresh settings file and a fresh
// window from init, and dialogs are answered by m_dialogAnswer instead of being shown.
class TstStationWindow : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void commandLine_data();
    void commandLine();
    void commandLineStaysInMemory();
    void guiStates_data();
    void guiStates();
    void connectionOverlay();
    void progressText_data();
    void progressText();
    void serverTextIsPlain();
    void incompatibleApiNamesServerVersion();
    void projectReadyShowsPages();
    void loginBox_data();
    void loginBox();
    void alarmSplits();
    void languageIsStored();
    void debugPaneAndCacheTick();
    void actionsWithoutPage();
    void exitActionWritesNothing();
    void detachPassesPasswordOnStdin();
    void closingAsks();
    void boxesAndArrowsShowTheirImages();
    void everyNamedImageIsThere();
    // These start the core's connection attempts: last.
    void logInHandsLoginToCore();
    void rememberWithoutStoreIsToldOnce();
    void autologinOpensRequestedPage();
    void autologinClosesWithoutAsking();
    void refusedAutologinLeavesLoginBox();

private:
    QString settingsFile() const
    {
        // The station's user-scope ini under the temporary home. Tests compare its bytes before
        // and after an action to show the action wrote nothing.
        return m_home.path() + QStringLiteral("/.config/HALVOREN/StationView.ini");
    }
    QByteArray settingsBytes() const { return testsupport::readFile(settingsFile()); }
    // Runs the application's event loop while action() runs in it: the exit
    // code it ends with, or -1 when nothing ended it. (The application's own
    // loop, not a local one: only its end clears the "quit now" flag that
    // QCoreApplication::exit leaves behind.)
    static int exitCodeOf(const std::function<void()> &action)
    {
        // Stack timer that ends the loop with -1 after HangMs if the action never exits it, so a
        // stuck action fails instead of hanging. It is destroyed on return and cannot fire into a
        // later exec.
        QTimer guard;
        guard.setSingleShot(true);
        QObject::connect(&guard, &QTimer::timeout, [] { QCoreApplication::exit(-1); });
        guard.start(testsupport::HangMs);
        // Queued with zero delay so the action runs inside the loop that exec starts below. An
        // exit it causes then ends exactly that loop.
        QTimer::singleShot(0, action);
        return QCoreApplication::exec();
    }
    // One window at a time, as in the program: the page store and the alarms
    // tab are the process's and live in the window's tab widget.
    void open(const QStringList &arguments)
    {
        // Destroys the old window before the new one is built. A single reset(new ...) would
        // construct the new window while the old one still exists.
        m_window.reset();
        m_window.reset(new MainWindow(nullptr, arguments));
    }
    void resetSettings()
    {
        // ProjectSettings is a process-wide instance that outlives windows. Removing the file and
        // rereading drops values an earlier test wrote.
        QFile::remove(settingsFile());
        ProjectSettings::instance()->readSettings();
    }

    // Serves as HOME and config home for the whole run. It is removed when the test object is
    // destroyed.
    QTemporaryDir m_home;
    std::unique_ptr<MainWindow> m_window;
    // Every dialog the window raised since init, in order.
    QList<AnsweredDialog> m_dialogs;
    // What the dialog runner returns. closingAsks uses 0 for Cancel and 1 for Exit.
    int m_dialogAnswer = 0;
};

void TstStationWindow::initTestCase()
{
    // HOME and XDG_CONFIG_HOME must point into the temporary directory before any window or
    // settings object reads its configuration.
    QVERIFY(m_home.isValid());
    qputenv("HOME", m_home.path().toUtf8());
    qputenv("XDG_CONFIG_HOME", (m_home.path() + "/.config").toUtf8());
    PasswordStore::setDisabled(true);
    // Dialogs are not executed. Each one is recorded and answered at once, so no modal loop can
    // block a test.
    MainWindow::setDialogRunner([this](QDialog *dialog) {
        AnsweredDialog d{QString::fromLatin1(dialog->metaObject()->className()), dialog->windowTitle(), {}};
        if (auto *box = qobject_cast<QMessageBox *>(dialog))
            d.text = box->text();
        m_dialogs << d;
        return m_dialogAnswer;
    });
    // Every "-password-stdin" in a window opened by these tests yields this fixed text instead of
    // reading the process's input.
    MainWindow::setPasswordReader([] { return QStringLiteral("from stdin"); });
}

void TstStationWindow::init()
{
    // Settings are reset before the window opens, because the window fills its fields from
    // ProjectSettings as it is built.
    resetSettings();
    m_dialogs.clear();
    m_dialogAnswer = 0;
    open({QStringLiteral("stationview")});
}

void TstStationWindow::cleanup()
{
    m_window.reset();
}

// ---- command line ----

void TstStationWindow::commandLine_data()
{
    // Expected parse results: a null string marks an unset text and -1 an unset port or page id.
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QString>("user");
    QTest::addColumn<QString>("password");
    QTest::addColumn<QString>("server");
    QTest::addColumn<int>("port");
    QTest::addColumn<int>("pageId");
    QTest::addColumn<bool>("autologin");

    const QString none;
    QTest::newRow("user and password log in") << QStringList{"-user", "u", "-password", "p"} << "u" << "p" << none
                                              << -1 << -1 << true;
    QTest::newRow("server alone does not") << QStringList{"-server", "s"} << none << none << "s" << -1 << -1 << false;
    // Four bare words after the program name turn on autologin while filling no field.
    QTest::newRow("four plain words do") << QStringList{"a", "b", "c", "d"} << none << none << none << -1 << -1
                                         << true;
    // A switch with no value after it is dropped; the earlier "-server" still counts.
    QTest::newRow("switch given last is ignored")
        << QStringList{"-server", "s", "-user"} << none << none << "s" << -1 << -1 << false;
    // The word after a switch is taken as its value even when it looks like a switch: "-server"
    // becomes the password and the server stays unset.
    QTest::newRow("password spelled like a switch") << QStringList{"-user", "u", "-password", "-server"} << "u"
                                                    << "-server" << none << -1 << -1 << true;
    QTest::newRow("all switches") << QStringList{"-user", "u", "-password", "p", "-server", "h:7",
                                                 "-port", "7000", "-pageid", "4"}
                                  << "u" << "p" << "h:7" << 7000 << 4 << true;
    QTest::newRow("password from standard input")
        << QStringList{"-user", "u", "-server", "s", "-port", "560", "-password-stdin"} << "u" << "from stdin"
        << "s" << 560 << -1 << true;
    // Switch names are case-sensitive: "-User" is not recognised.
    QTest::newRow("case matters") << QStringList{"-User", "u"} << none << none << none << -1 << -1 << false;
}

void TstStationWindow::commandLine()
{
    QFETCH(QStringList, arguments);
    // The program name is prepended as the first argument, so the rows list only what follows it.
    // The reader handed to parseArguments here is its own stub, not the one set in initTestCase.
    arguments.prepend(QStringLiteral("stationview"));
    const StationArguments args = MainWindow::parseArguments(arguments, [] { return QStringLiteral("from stdin"); });
    QTEST(args.user, "user");
    QTEST(args.password, "password");
    QTEST(args.server, "server");
    QTEST(args.port, "port");
    QTEST(args.pageId, "pageId");
    QTEST(args.autologin, "autologin");
}

void TstStationWindow::commandLineStaysInMemory()
{
    const QByteArray before = settingsBytes();
    open({"stationview", "-user", "cli-user", "-password-stdin"});
    ProjectSettings *settings = ProjectSettings::instance();
    QCOMPARE(settings->userName(), QStringLiteral("cli-user"));
    QCOMPARE(settings->userPwd(), QStringLiteral("from stdin"));
    QVERIFY(!m_window->autologin()); // four arguments with the program name
    // Values given on the command line live only in ProjectSettings in memory; the file keeps the
    // same bytes.
    QCOMPARE(settingsBytes(), before);
}

// ---- the states the core reports ----

void TstStationWindow::guiStates_data()
{
    // "look" names an image the label's style sheet must contain. An empty value skips that check.
    QTest::addColumn<int>("state");
    QTest::addColumn<QString>("info");
    QTest::addColumn<QString>("look");
    QTest::addColumn<bool>("loginEnabled");

    QTest::newRow("0 no response") << 0 << "The server does not response !" << WarnImage << true;
    QTest::newRow("3 secure") << 3 << "Secure Connection Established" << "" << false;
    QTest::newRow("4 accepted") << 4 << "Connection Accepted . Authenticating..." << "" << false;
    QTest::newRow("5 authenticated") << 5 << "Authenticated ..." << AcceptImage << false;
    QTest::newRow("6 login error") << 6 << "Login Error, check your username and password !" << WarnImage << true;
    QTest::newRow("7 requesting") << 7 << "Requesting project data from server..." << "" << false;
    QTest::newRow("9 loading") << 9 << "Please wait, loading SCADA project..." << "" << false;
    QTest::newRow("11 re-requesting") << 11 << "Requesting project data from server..." << "" << false;
    QTest::newRow("14 certificate refused")
        << 14 << "The server's certificate does not match the pinned certificate." << WarnImage << true;
}

void TstStationWindow::guiStates()
{
    QFETCH(int, state);
    QFETCH(QString, info);
    QFETCH(QString, look);
    QFETCH(bool, loginEnabled);
    // The button is disabled first, so an enabled button afterwards shows the state itself turned
    // it on (states 0, 6 and 14 in the data).
    m_window->ui->pushButton_login->setEnabled(false);
    LogCapture log;
    m_window->updateGui(GuiStates(state), QString());
    QCOMPARE(m_window->ui->label_info->text(), info);
    if (!look.isEmpty())
        QVERIFY2(m_window->ui->label_info->styleSheet().contains(look), qPrintable(m_window->ui->label_info->styleSheet()));
    QCOMPARE(m_window->ui->pushButton_login->isEnabled(), loginEnabled);
    // "[ hh:mm:ss.zzz ] text "
    const QRegularExpression line(QStringLiteral("^\\[ \\d\\d:\\d\\d:\\d\\d\\.\\d\\d\\d \\] ")
                                  + QRegularExpression::escape(info) + QStringLiteral(" $"));
    // Exactly one matching log line: updateGui logs each state's text once, with a timestamp
    // prefix and a trailing space.
    QCOMPARE(log.lines().filter(line).size(), 1);
}

void TstStationWindow::connectionOverlay()
{
    // isVisible on the overlay needs a shown window, so the window is shown first.
    m_window->show();
    m_window->updateGui(GUI_CONNECTION_LOST, QString());
    QVERIFY(m_window->disableOverlay()->isVisible());
    QCOMPARE(m_window->disableOverlay()->text(), QStringLiteral("Connection lost. Trying to reconnect.. "));
    m_window->updateGui(GUI_AUTHENTICATED, QString());
    QVERIFY(!m_window->disableOverlay()->isVisible());

    // A refused project archive is told there until a project is ready.
    const QString refused = QStringLiteral("The project from the server was refused: damaged. Trying again in 5 s.");
    // A refused project shows the given text verbatim. A later re-request replaces the text, and
    // only a ready project hides the band.
    m_window->updateGui(GUI_PROJECT_REFUSED, refused);
    QVERIFY(m_window->disableOverlay()->isVisible());
    QCOMPARE(m_window->disableOverlay()->text(), refused);
    m_window->updateGui(GUI_PRODAT_REREQUESTED, QString());
    QCOMPARE(m_window->disableOverlay()->text(), QStringLiteral("Requesting project data from server..."));
    m_window->updateGui(GUI_PROJECT_READY, QStringLiteral("Temp"));
    QVERIFY(!m_window->disableOverlay()->isVisible());
}

void TstStationWindow::progressText_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("value");
    QTest::addColumn<int>("maximum");
    // "3-10" gives value 3 and maximum 10. Text that a dash does not split into exactly two parts
    // leaves the range and value preset below unchanged.
    QTest::newRow("value and maximum") << "3-10" << 3 << 10;
    QTest::newRow("no dash") << "3" << 1 << 2;
    QTest::newRow("two dashes") << "1-2-3" << 1 << 2;
}

void TstStationWindow::progressText()
{
    QFETCH(QString, text);
    QProgressBar *bar = m_window->progressBar();
    // Preset range 0..2 and value 1 are what the rejected rows expect to find afterwards.
    bar->setRange(0, 2);
    bar->setValue(1);
    m_window->show();
    m_window->updateGui(GUI_PROGRESS, text);
    // The bar is shown even when the text is rejected.
    QVERIFY(bar->isVisible());
    QTEST(bar->value(), "value");
    QTEST(bar->maximum(), "maximum");
}

void TstStationWindow::serverTextIsPlain()
{
    LogCapture log;
    // Markup in server text is shown literally, since the label is set to plain text. The log line
    // is matched with its "] " prefix and trailing space.
    m_window->updateGui(GUI_TEXT, QStringLiteral("<b>x</b>"));
    QCOMPARE(m_window->ui->label_error->text(), QStringLiteral("<b>x</b>"));
    QCOMPARE(m_window->ui->label_error->textFormat(), Qt::PlainText);
    QCOMPARE(log.countContaining(QStringLiteral("] <b>x</b> ")), 1);
}

void TstStationWindow::incompatibleApiNamesServerVersion()
{
    // Read first because the download address's %1 is expected to be replaced by this server
    // version.
    const int version = CoreApp::instance()->commer()->getServerVersion();
    // Without a download location: a red "here" without a link.
    m_window->ui->pushButton_login->setEnabled(false);
    m_window->updateGui(GUI_INCOMPATIBLE_API, QString());
    QString text = m_window->ui->label_info->text();
    QVERIFY(text.startsWith(QStringLiteral("Client message api version is incompatible!<br> Download current "
                                           "version from<br>")));
    QVERIFY(text.contains(QStringLiteral("here")));
    QVERIFY(!text.contains(QStringLiteral("<a ")));
    QVERIFY(m_window->ui->pushButton_login->isEnabled());

    {
        QSettings file(settingsFile(), QSettings::IniFormat);
        // The file is written directly and then reread through ProjectSettings, so the window sees
        // the download address without reopening.
        file.setValue("Remote/DownloadUrl", "https://downloads.example/stationview-%1.tar.xz");
    }
    ProjectSettings::instance()->readSettings();
    m_window->updateGui(GUI_INCOMPATIBLE_API, QString());
    text = m_window->ui->label_info->text();
    QVERIFY2(text.contains(QStringLiteral("<a href=\"https://downloads.example/stationview-%1.tar.xz\">").arg(version)),
             qPrintable(text));
    // The link is only shown in the label; the label is set to open it externally when clicked.
    QVERIFY(m_window->ui->label_info->openExternalLinks());
    QVERIFY(m_window->ui->label_info->styleSheet().contains(WarnImage));
}

void TstStationWindow::projectReadyShowsPages()
{
    // Sound is turned off first, so the assertion after the ready state shows the ready state
    // turned it back on.
    AlarmHandler::instance()->setSoundDisabled(true);
    QVERIFY(!m_window->ui->actionReports->isEnabled());
    LogCapture log;
    m_window->updateGui(GUI_PROJECT_READY, QStringLiteral("Temp"));
    QCOMPARE(m_window->ui->stackedWidget->currentWidget(), m_window->ui->page_scada);
    // the first tab is marked as the one shown
    QCOMPARE(m_window->tabWidget()->currentIndex(), 0);
    QVERIFY(m_window->ui->actionReports->isEnabled());
    QVERIFY(!AlarmHandler::instance()->soundDisabled());
    // Without an autologin page id, no page is requested when the project becomes ready.
    QCOMPARE(log.countContaining(QStringLiteral("Request pageID:")), 0);
    // state 10 writes an empty text
    QCOMPARE(log.lines().filter(QRegularExpression(QStringLiteral("^\\[ [0-9:.]+ \\]  $"))).size(), 1);
}

void TstStationWindow::everyNamedImageIsThere()
{
    // Every ":/images/..." the station's sources name, read from them.
    static const QRegularExpression name(QStringLiteral(":/images/[A-Za-z0-9_./-]+"));
    QStringList names;
    // Walks the source tree recursively over code, form and style-sheet files, collecting every
    // resource path that names an image.
    QDirIterator files(QStringLiteral(STATION_SOURCE_DIR), {"*.cpp", "*.h", "*.ui", "*.qss"}, QDir::Files,
                       QDirIterator::Subdirectories);
    while (files.hasNext()) {
        const QString text = QString::fromUtf8(testsupport::readFile(files.next()));
        QRegularExpressionMatchIterator it = name.globalMatch(text);
        while (it.hasNext())
            names << it.next().captured(0);
    }
    // The same image is often named in several files; each is checked once.
    names.removeDuplicates();
    // Two names known to occur in the sources, so a scan that finds nothing fails here rather than
    // passing on an empty list.
    QVERIFY(names.contains(":/images/web-icon.png"));
    QVERIFY(names.contains(":/images/keyboard-icon.png"));
    QStringList missing;
    for (const QString &image : qAsConst(names)) {
        // An SVG counts as present when its file has bytes; any other image counts only when
        // QImage can load it.
        const bool found = image.endsWith(".svg") ? !testsupport::readFile(image).isEmpty() : !QImage(image).isNull();
        if (!found)
            missing << image;
    }
    // Comparing the joined list with an empty string prints the missing names when the test fails.
    QCOMPARE(missing.join(" "), QString());
}

void TstStationWindow::boxesAndArrowsShowTheirImages()
{
    // The window's style sheet is the application's: these take it as the
    // alarm list's and the login box's do.
    QWidget panel;
    // A panel of the same widget kinds as the alarm list and the login box, with no style sheet of
    // its own.
    auto *layout = new QVBoxLayout(&panel);
    auto *unticked = new QCheckBox(QStringLiteral("Disable Alarm Sound"), &panel);
    auto *ticked = new QCheckBox(QStringLiteral("Remember User"), &panel);
    ticked->setChecked(true);
    auto *combo = new QComboBox(&panel);
    combo->addItems({QStringLiteral("Alarm"), QStringLiteral("Event")});
    layout->addWidget(unticked);
    layout->addWidget(ticked);
    layout->addWidget(combo);
    panel.resize(300, 120);
    panel.show();
    // Grabbed only after the window is exposed, so the shot shows the styled drawing.
    QVERIFY(QTest::qWaitForWindowExposed(&panel, testsupport::HangMs));
    // RGB32 drops alpha, so showsImage compares opaque colours.
    const QImage shot = panel.grab().toImage().convertToFormat(QImage::Format_RGB32);
    // A picture is saved only under the xcb platform, the same condition the other test file uses.
    if (QGuiApplication::platformName() == QLatin1String("xcb")) {
        QVERIFY(QDir().mkpath(QStringLiteral(SCREENSHOT_DIR)));
        QVERIFY(shot.save(QStringLiteral(SCREENSHOT_DIR "/stationview_boxes_and_arrows.png")));
    }
    // The style reports the indicator rectangle in the box's own coordinates. Shifting it by the
    // box's position places it in the panel, which is what the shot shows.
    auto indicator = [](QCheckBox *box) {
        QStyleOptionButton option;
        option.initFrom(box);
        return box->style()->subElementRect(QStyle::SE_CheckBoxIndicator, &option, box).translated(box->pos());
    };
    auto image = [](const char *name) { return QImage(QStringLiteral(STYLE_IMAGES_DIR "/") + QLatin1String(name)); };
    QVERIFY(!image("unchecked.png").isNull());
    // The background is taken from the indicator itself, and the search runs 2 pixels wider on
    // each side to allow for a slightly offset draw.
    QVERIFY2(showsImage(shot, indicator(unticked), indicator(unticked).adjusted(-2, -2, 2, 2), image("unchecked.png")),
             "no box drawn for an unticked check box");
    QRgb behindTick = 0;
    QVERIFY2(showsImage(shot, indicator(ticked), indicator(ticked).adjusted(-2, -2, 2, 2), image("checked.png"),
                        &behindTick),
             "no tick drawn for a ticked check box");
    // The colour behind the tick must lie within 24 of red 0xE6 and green 0x51, with blue under
    // 24.
    QVERIFY2(qAbs(qRed(behindTick) - 0xE6) < 24 && qAbs(qGreen(behindTick) - 0x51) < 24 && qBlue(behindTick) < 24,
             qPrintable(QColor(behindTick).name()));
    // The combo box's full rectangle serves both as background sample and search area, since the
    // arrow's exact place is not asked of the style.
    QVERIFY2(showsImage(shot, combo->geometry(), combo->geometry(), image("down_arrow.png")),
             "no arrow drawn on the combo box");
}

// ---- login box ----

void TstStationWindow::loginBox_data()
{
    QTest::addColumn<QString>("ip");
    QTest::addColumn<int>("port");
    QTest::addColumn<QString>("shown");
    // Port 0 shows 560. An address that already carries a port keeps it and the Port key is
    // ignored.
    QTest::newRow("port 0") << "host" << 0 << "host:560";
    QTest::newRow("port 7000") << "host" << 7000 << "host:7000";
    QTest::newRow("address with port") << "host:1" << 7000 << "host:1";
}

void TstStationWindow::loginBox()
{
    QFETCH(QString, ip);
    QFETCH(int, port);
    {
        QSettings file(settingsFile(), QSettings::IniFormat);
        file.setValue("Remote/Ip", ip);
        file.setValue("Remote/Port", port);
        file.setValue("Remote/Name", "operator");
        file.setValue("Remote/Remember", true);
    }
    // Reread before opening, because the window fills the login box from ProjectSettings when it
    // is built.
    ProjectSettings::instance()->readSettings();
    open({QStringLiteral("stationview")});
    QTEST(m_window->ui->lineEdit_address->text(), "shown");
    QCOMPARE(m_window->ui->lineEdit_userName->text(), QStringLiteral("operator"));
    // no secret store here: no password is filled in
    QCOMPARE(m_window->ui->lineEdit_password->text(), QString());
    QVERIFY(m_window->ui->checkBox_remember->isChecked());
}

// ---- menus ----

void TstStationWindow::alarmSplits()
{
    Ui::MainWindow *ui = m_window->ui;
    // The splits are built inside page_scada, so that page is made current before triggering them.
    ui->stackedWidget->setCurrentWidget(ui->page_scada);
    // Wide enough for the alarm list's filter row (picture, fields, buttons)
    // to stay under half the window.
    m_window->resize(1280, 800);
    m_window->show();
    ui->actionSplitAlarmsUD->trigger();
    QVERIFY(m_window->splitterV());
    ui->actionSplitAlarmsSS->trigger();
    // Choosing the side-by-side split removes the top-and-bottom one, leaving exactly one
    // splitter.
    QVERIFY(!m_window->splitterV());
    const QList<QSplitter *> splitters = ui->page_scada->findChildren<QSplitter *>();
    QCOMPARE(splitters.size(), 1);
    QCOMPARE(splitters.first()->objectName(), QStringLiteral("splitter_h"));
    QCOMPARE(splitters.first()->orientation(), Qt::Horizontal);
    QCOMPARE(splitters.first()->count(), 2);
    QCOMPARE(splitters.first()->widget(0), ui->widget_tabContainer);
    QVERIFY(qobject_cast<ActiveAlarmsWidget *>(splitters.first()->widget(1)));
    QCOMPARE(splitters.first()->handleWidth(), 10);
    QVERIFY(QTest::qWaitForWindowExposed(m_window.get(), testsupport::HangMs));
    // the pages take nine tenths, or all the alarm list leaves them
    QSplitter *splitter = splitters.first();
    const QList<int> sizes = splitter->sizes();
    // Upper bound for the alarm side: its minimum width or a tenth of the total, whichever is
    // larger. With a total of 1270 and a hint of 300 that is max(300, 127) = 300; the +1 allows
    // for rounding.
    const int alarmsAtMost = qMax(splitter->widget(1)->minimumSizeHint().width(), (sizes.at(0) + sizes.at(1)) / 10);
    QVERIFY2(sizes.at(1) <= alarmsAtMost + 1 && sizes.at(0) > sizes.at(1),
             qPrintable(QStringLiteral("%1 %2").arg(sizes.at(0)).arg(sizes.at(1))));

    // Removing the splits puts the tab container back alone at row 0, column 0 of the main grid.
    ui->actionRemoveSplits->trigger();
    QVERIFY(ui->page_scada->findChildren<QSplitter *>().isEmpty());
    QVERIFY(ui->page_scada->findChildren<ActiveAlarmsWidget *>().isEmpty());
    QLayoutItem *item = ui->gridLayout_main->itemAtPosition(0, 0);
    QVERIFY(item);
    QCOMPARE(item->widget(), ui->widget_tabContainer);
    QVERIFY(ui->widget_tabContainer->isVisible());
}

void TstStationWindow::languageIsStored()
{
    const auto language = [this] {
        // A fresh QSettings on each call, so every read sees what the action just wrote to the
        // locale file.
        QSettings locale(m_home.path() + "/.config/HALVOREN/LocaleSettings.ini", QSettings::IniFormat);
        return locale.value("Other/Language").toString();
    };
    m_window->ui->actionTurkish->trigger();
    QCOMPARE(language(), QStringLiteral("tr"));
    m_window->ui->actionEnglish->trigger();
    QCOMPARE(language(), QStringLiteral("en"));
    // Each language change shows one message box, two in all.
    QCOMPARE(m_dialogs.size(), 2);
    for (const AnsweredDialog &d : m_dialogs) {
        QCOMPARE(d.title, QStringLiteral("Report Desk"));
        QCOMPARE(d.text, QStringLiteral("Language update will take effect after restart"));
    }
}

void TstStationWindow::debugPaneAndCacheTick()
{
    m_window->show();
    QVERIFY(!m_window->isDebugging());
    m_window->ui->actionDebugWin->trigger();
    QVERIFY(m_window->debugOverlay()->isVisible());
    QVERIFY(m_window->isDebugging());
    QVERIFY(CoreApp::instance()->debugging());
    m_window->ui->actionDebugWin->trigger();
    QVERIFY(!m_window->debugOverlay()->isVisible());
    QVERIFY(!m_window->isDebugging());

    PageStore *pages = m_window->pageStore();
    // The cache action mirrors whether the page id of the newly shown tab is in the cache list:
    // page 4 is in it, page 5 is not.
    pages->setPagesToCache({4});
    QAction *cache = m_window->ui->actionCacheCurrentPage;
    emit pages->tabChanged(4);
    QVERIFY(cache->isChecked());
    emit pages->tabChanged(5);
    QVERIFY(!cache->isChecked());
}

void TstStationWindow::actionsWithoutPage()
{
    // no project: nothing to scale, no report window, nothing to cache
    QVERIFY(!m_window->pageStore()->currentTabWindow());
    // With no project loaded, these actions neither change the shown page nor add anything to the
    // cache list.
    QWidget *shown = m_window->ui->stackedWidget->currentWidget();
    m_window->ui->actionScaleToWindow->trigger();
    m_window->ui->actionScaleToWidth->trigger();
    m_window->ui->actionScaleToHeight->trigger();
    m_window->ui->actionReports->trigger();
    m_window->ui->actionCacheCurrentPage->trigger();
    QCOMPARE(m_window->ui->stackedWidget->currentWidget(), shown);
    QVERIFY(m_window->pageStore()->getPagesToCache().isEmpty());
}

void TstStationWindow::exitActionWritesNothing()
{
    const QByteArray before = settingsBytes();
    m_window->resize(800, 500);
    // The exit action ends the loop with code 0, asks nothing and writes nothing, unlike closing
    // the window in closingAsks.
    QCOMPARE(exitCodeOf([this] { m_window->ui->actionExit->trigger(); }), 0);
    QCOMPARE(settingsBytes(), before);
    QVERIFY(m_dialogs.isEmpty());
}

// ---- detach ----

void TstStationWindow::detachPassesPasswordOnStdin()
{
    QTemporaryDir dir;
    const QString recorder = dir.filePath(QStringLiteral("recorder"));
    // The script writes each argument on its own line to "<script>.args" and its standard input to
    // "<script>.stdin", so both can be read back after it finishes.
    QVERIFY(testsupport::writeFile(recorder, "#!/bin/sh\nfor a in \"$@\"; do printf '%s\\n' \"$a\"; done > \"$0.args\"\n"
                                             "cat > \"$0.stdin\"\n"));
    // Owner read, write and execute only, enough for the window to start the script.
    QVERIFY(QFile::setPermissions(recorder, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
    ProjectSettings *settings = ProjectSettings::instance();
    settings->setUserName(QStringLiteral("op"));
    settings->setUserPwd(QStringLiteral("s3cret pass"));
    // A server address that already has a port, plus a separate port of 560: both are expected to
    // be passed through as given.
    settings->setServerIp(QStringLiteral("plant:7000"));
    settings->setServerPort(560);
    // The detach action starts this script instead of the station program.
    m_window->setDetachProgram(recorder);

    LogCapture log;
    m_window->ui->actionDetachPage->trigger();
    QProcess *child = m_window->detachedProcess();
    QVERIFY(child);
    QVERIFY(child->waitForFinished(testsupport::HangMs));
    QCOMPARE(child->exitCode(), 0);

    const QStringList args = QString::fromUtf8(testsupport::readFile(recorder + ".args")).split('\n', Qt::SkipEmptyParts);
    // no page shown: no "-pageid"
    QCOMPARE(args, (QStringList{"-user", "op", "-server", "plant:7000", "-port", "560", "-password-stdin"}));
    // The password reaches the child only on standard input, followed by a newline, and never on
    // the command line or in the log.
    QCOMPARE(testsupport::readFile(recorder + ".stdin"), QByteArray("s3cret pass\n"));
    QCOMPARE(log.countContaining(QStringLiteral("s3cret")), 0);
    // the child still logs in by itself
    QVERIFY(MainWindow::parseArguments(QStringList{"stationview"} + args, [] { return QString(); }).autologin);
}

// ---- closing ----

void TstStationWindow::closingAsks()
{
    m_window->show();
    const QByteArray before = settingsBytes();
    // Answer 0 cancels: close returns false, the window stays up and nothing is saved.
    m_dialogAnswer = 0; // Cancel
    QVERIFY(!m_window->close());
    QVERIFY(m_window->isVisible());
    QCOMPARE(m_dialogs.size(), 1);
    QCOMPARE(m_dialogs.first().className, QStringLiteral("station::CloseDialog"));
    QCOMPARE(settingsBytes(), before);

    m_window->resize(900, 610);
    // Window size, cached pages and hidden alarm columns are changed so that an Exit answer has
    // something to save.
    m_window->pageStore()->setPagesToCache({3, 5});
    ActiveAlarmsWidget *alarms = AlarmMonitor::instance()->aalarmsWidget();
    alarms->setHiddenColumns({2, 4});
    QCOMPARE(alarms->getHiddenColumns(), (QList<int>{2, 4}));
    m_dialogAnswer = 1; // Exit
    // Answer 1 exits with code 0 after the second dialog.
    QCOMPARE(exitCodeOf([this] { m_window->close(); }), 0);
    QCOMPARE(m_dialogs.size(), 2);

    // a restart reads them back
    m_window.reset();
    ProjectSettings *settings = ProjectSettings::instance();
    // The in-memory lists are cleared before rereading, so the values that come back can only have
    // come from the file.
    settings->setCachePages({});
    settings->setHiddenPagesForAlarmMonitor({});
    settings->readSettings();
    QCOMPARE(settings->cachePages(), (QList<int>{3, 5}));
    QCOMPARE(settings->hiddenPagesForAlarmMonitor(), (QList<int>{2, 4}));
    open({QStringLiteral("stationview")});
    // The reopened window takes the saved size and cache list.
    QCOMPARE(m_window->size(), QSize(900, 610));
    QCOMPARE(m_window->pageStore()->getPagesToCache(), (QList<int>{3, 5}));
}

// ---- with the core running ----

void TstStationWindow::logInHandsLoginToCore()
{
    Ui::MainWindow *ui = m_window->ui;
    ui->lineEdit_userName->setText(QStringLiteral("typed"));
    ui->lineEdit_password->setText(QStringLiteral("typed-pw"));
    // nothing listens on port 1
    ui->lineEdit_address->setText(QStringLiteral("127.0.0.1:1"));
    ui->checkBox_remember->setChecked(false);
    // Return in the password field triggers the login button.
    QTest::keyClick(ui->lineEdit_password, Qt::Key_Return); // clicks "Log In"
    ProjectSettings *settings = ProjectSettings::instance();
    QCOMPARE(settings->userName(), QStringLiteral("typed"));
    QCOMPARE(settings->userPwd(), QStringLiteral("typed-pw"));
    QCOMPARE(settings->serverIp(), QStringLiteral("127.0.0.1:1"));
    QVERIFY(!settings->rememberUser());
    // After login starts, the button is disabled, the label shows the authing image and the core's
    // state timer runs.
    QVERIFY(!ui->pushButton_login->isEnabled());
    QVERIFY(ui->label_info->styleSheet().contains(QStringLiteral("authing.png")));
    QVERIFY(CoreApp::instance()->isStateTimerActive());
}

void TstStationWindow::rememberWithoutStoreIsToldOnce()
{
    // no secret store here (turned off for the tests)
    Ui::MainWindow *ui = m_window->ui;
    // Nothing listens on port 1, so no login ever finishes and the button must be re-enabled by
    // hand for the second click.
    ui->lineEdit_address->setText(QStringLiteral("127.0.0.1:1"));
    ui->checkBox_remember->setChecked(true);
    QSignalSpy told(m_window->statusBar(), &QStatusBar::messageChanged);
    for (int login = 0; login < 2; ++login) {
        ui->pushButton_login->setEnabled(true);
        ui->pushButton_login->click();
    }
    // Two logins with "remember" ticked but no secret store: the status bar message changes once.
    QCOMPARE(told.count(), 1);
    QCOMPARE(m_window->statusBar()->currentMessage(),
             QStringLiteral("No secret service on this desktop: the password is not remembered."));
}

void TstStationWindow::autologinOpensRequestedPage()
{
    // No "-server" is given below, so autologin connects to this address from ProjectSettings.
    ProjectSettings::instance()->setServerIp(QStringLiteral("127.0.0.1:1"));
    open({"stationview", "-user", "u", "-password", "p", "-pageid", "4"});
    QVERIFY(m_window->autologin());
    QCOMPARE(m_window->autologinPageId(), 4);
    // During autologin the login inputs are hidden and the login button and tools menu are
    // disabled.
    QVERIFY(!m_window->ui->widget_userInput->isVisibleTo(m_window.get()));
    QVERIFY(!m_window->ui->pushButton_login->isEnabled());
    QVERIFY(!m_window->ui->menuTools->isEnabled());
    QVERIFY(CoreApp::instance()->isStateTimerActive());
    LogCapture log;
    m_window->updateGui(GUI_PROJECT_READY, QStringLiteral("Temp"));
    // page id 4 travels as 7
    QCOMPARE(log.lines().filter(QRegularExpression(QStringLiteral("Request pageID:\\s+4$"))).size(), 1);
}

void TstStationWindow::autologinClosesWithoutAsking()
{
    // An autologin window closes with exit code 0 without asking and without writing settings.
    open({"stationview", "-user", "u", "-password", "p"});
    m_window->show();
    const QByteArray before = settingsBytes();
    QCOMPARE(exitCodeOf([this] { m_window->close(); }), 0);
    QVERIFY(m_dialogs.isEmpty());
    QCOMPARE(settingsBytes(), before);
}

void TstStationWindow::refusedAutologinLeavesLoginBox()
{
    ProjectSettings::instance()->setServerIp(QStringLiteral("127.0.0.1:1"));
    // User and server come from the command line and the password from the stub reader, which is
    // enough for autologin.
    open({"stationview", "-user", "u", "-server", "127.0.0.1:1", "-password-stdin"});
    QVERIFY(m_window->autologin());
    m_window->show();
    // A login error returns to the login box: user and address stay, the password is cleared, the
    // menus come back and autologin turns off.
    m_window->updateGui(GUI_LOGIN_ERROR, QString());
    Ui::MainWindow *ui = m_window->ui;
    QVERIFY(ui->widget_userInput->isVisible());
    QCOMPARE(ui->lineEdit_userName->text(), QStringLiteral("u"));
    QCOMPARE(ui->lineEdit_address->text(), QStringLiteral("127.0.0.1:1"));
    QVERIFY(ui->lineEdit_password->text().isEmpty());
    QVERIFY(ui->pushButton_login->isEnabled());
    QVERIFY(ui->menuTools->isEnabled());
    QVERIFY(ui->menuHelp->isEnabled());
    QVERIFY(!m_window->autologin());
    // A second try goes out with what the operator typed.
    ui->lineEdit_password->setText(QStringLiteral("right"));
    // The click copies the typed password into ProjectSettings for the second attempt.
    ui->pushButton_login->click();
    QCOMPARE(ProjectSettings::instance()->userPwd(), QStringLiteral("right"));
}

// Qt Test runs private slots in declaration order, which is what keeps the connection-starting
// tests last.
QTEST_MAIN(TstStationWindow)
#include "tst_stationwindow.moc"
