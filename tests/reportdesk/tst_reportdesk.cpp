// The report viewer program: language, style sheet, menus, Options, the
// language actions and Exit in process; the program itself under Xvfb.
#include <QAction>
#include <QApplication>
#include <QDialog>
#include <QFile>
#include <QGroupBox>
#include <QImage>
#include <QLabel>
#include <QRegularExpression>
#include <QMenu>
#include <QMenuBar>
#include <QProcess>
#include <QPushButton>
#include <QScreen>
#include <QSettings>
#include <QStandardItemModel>
#include <QTemporaryDir>
#include <QTimer>
#include <QToolButton>
#include <QTreeView>
#include <QTranslator>
#include <QtTest>

#include "mainwindow.h"
#include "navbar.h"
#include "projectdbfixture.h"
#include "reportdeskresources.h"
#include "plotterwidget.h"
#include "reportwidget.h"
#include "testsupport.h"

namespace {

// One message the report window would have shown. The notifier that init() installs records it
// here instead of showing it, and menusAndActions counts and reads these records.
struct Notice
{
    QString title;
    QString text;
};
// All tests share this list. init() empties it before each test, so counts such as 2 and 3 in
// menusAndActions cover only that test's messages.
QList<Notice> notices;

// Opens the same INI store that storeLanguage writes. main points XDG_CONFIG_HOME at a temporary
// folder, so on Unix-like systems this reads a file that belongs to this run only.
QSettings localeSettings()
{
    return QSettings(QSettings::IniFormat, QSettings::UserScope, QStringLiteral("HALVOREN"),
                     QStringLiteral("LocaleSettings"));
}

// Clears the whole store first, so nothing from an earlier test survives. An empty code leaves
// Other/Language unset, which is the case of no stored language. sync() writes to disk at once, so
// a window or installLanguage that reads the settings next sees the new value.
void storeLanguage(const QString &code)
{
    QSettings s(QSettings::IniFormat, QSettings::UserScope, QStringLiteral("HALVOREN"), QStringLiteral("LocaleSettings"));
    s.clear();
    if (!code.isEmpty())
        s.setValue(QStringLiteral("Other/Language"), code);
    s.sync();
}

// Texts of the menu bar's top-level actions in bar order. Comparing the result with a list checks
// both the names and their order.
QStringList menuTitles(const QMainWindow &w)
{
    QStringList titles;
    for (QAction *a : w.menuBar()->actions())
        titles << a->text();
    return titles;
}

// Searches recursively below the menu bar and returns the first action with that object name, or
// null if there is none.
QAction *action(const QMainWindow &w, const char *name)
{
    // the menu's own action (the report window's form may hold one of that name)
    return w.menuBar()->findChild<QAction *>(QLatin1String(name));
}

// Reads a whole resource as UTF-8 text. A path that cannot be opened gives an empty string, which
// styleSheet checks against.
QString readResource(const QString &path)
{
    QFile f(path);
    f.open(QIODevice::ReadOnly | QIODevice::Text);
    return QString::fromUtf8(f.readAll());
}

// What a person reads on the report window, by object: labels, buttons and
// their tips, group boxes, the navigation bars' pages.
QMap<QString, QString> windowTexts(QWidget *root)
{
    QMap<QString, QString> texts;
    // The key is the chain of object names from the widget up to root, with root left out and each
    // name followed by a slash. For a label a inside a box b the key is b/a/. Widgets built the
    // same way get the same key in both languages.
    const auto keyOf = [root](QObject *o) {
        QString path;
        for (QObject *p = o; p && p != root; p = p->parent())
            path.prepend(p->objectName() + QLatin1Char('/'));
        return path;
    };
    // QMap::insert replaces an earlier value under the same key. Widgets whose name chains
    // coincide, such as unnamed siblings, therefore keep only the text inserted last.
    for (QLabel *l : root->findChildren<QLabel *>())
        texts.insert(keyOf(l), l->text());
    // Each button gives two entries: its text under its key, and its tool tip under the key
    // followed by tip.
    for (QAbstractButton *b : root->findChildren<QAbstractButton *>()) {
        texts.insert(keyOf(b), b->text());
        texts.insert(keyOf(b) + QStringLiteral("tip"), b->toolTip());
    }
    for (QGroupBox *g : root->findChildren<QGroupBox *>())
        texts.insert(keyOf(g), g->title());
    // Each page of a navigation bar is keyed by the bar's key plus the page index, for example
    // bar/0 and bar/1.
    for (NavBar *bar : root->findChildren<NavBar *>()) {
        for (int i = 0; i < bar->count(); ++i)
            texts.insert(keyOf(bar) + QString::number(i), bar->pageText(i));
    }
    return texts;
}

} // namespace

// QtTest runs each private slot as a test, and init() runs before every one of them.
class tst_ReportDesk : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void language();
    void reportWindowInTurkish_data();
    void reportWindowInTurkish();
    void styleSheet();
    void menusAndActions();
    void exitCode();
    void screenshots();
};

// Sends report-window messages into notices instead of onto the screen and clears the stored
// language. Each test therefore starts in English with an empty message list.
void tst_ReportDesk::init()
{
    notices.clear();
    ReportWidget::setNotifier([](ReportWidget::NoticeKind, QWidget *, const QString &title, const QString &text) {
        notices.append({title, text});
    });
    storeLanguage(QString());
}

void tst_ReportDesk::language()
{
    // An empty temporary folder plays the program's directory. installLanguage finds a lang folder
    // in it only after the test creates one below.
    QTemporaryDir program;
    // no stored language: none installed
    {
        QTranslator t;
        QVERIFY(!reportdesk::MainWindow::installLanguage(t, program.path()));
        // With no translator installed, translate() returns the source text unchanged.
        QCOMPARE(QCoreApplication::translate("MainWindow", "Project"), QStringLiteral("Project"));
    }
    // "tr" without the file: English, no message
    storeLanguage(QStringLiteral("tr"));
    {
        QTranslator t;
        QVERIFY(!reportdesk::MainWindow::installLanguage(t, program.path()));
        // The window is built after the failed install, so its menus come out in English.
        reportdesk::MainWindow w;
        QCOMPARE(menuTitles(w), (QStringList{"Project", "Settings", "Log Management"}));
        // A missing translation file is silent: it raised no notice.
        QVERIFY(notices.isEmpty());
    }
    // with the file beside the program: Turkish menus
    QVERIFY(QDir(program.path()).mkdir(QStringLiteral("lang")));
    QVERIFY(QFile::copy(QStringLiteral(SCADA_BIN_DIR "/lang/reportdesk_tr.qm"),
                        program.filePath(QStringLiteral("lang/reportdesk_tr.qm"))));
    {
        QTranslator t;
        QVERIFY(reportdesk::MainWindow::installLanguage(t, program.path()));
        reportdesk::MainWindow w;
        QCOMPARE(menuTitles(w), (QStringList{"Proje", "Ayarlar", "Kayıt Yönetimi"}));
        QCOMPARE(action(w, "actionExit")->text(), QStringLiteral("Çıkış"));
        // Removed before the block ends, so windows built in later tests are in English again.
        QCoreApplication::removeTranslator(&t);
    }
}

// Each row names one translation file, and the same untranslated-text check runs on each.
void tst_ReportDesk::reportWindowInTurkish_data()
{
    QTest::addColumn<QString>("file");
    QTest::newRow("report viewer") << QStringLiteral(SCADA_BIN_DIR "/lang/reportdesk_tr.qm");
    QTest::newRow("station's report tab") << QStringLiteral(SCADA_BIN_DIR "/lang/stationview_tr.qm");
}

// With "tr", no English is left among the report window's labels and buttons.
void tst_ReportDesk::reportWindowInTurkish()
{
    QFETCH(QString, file);
    // An argument list holding only the program name gives the widget no connection switches, so
    // it is built without a database.
    const QStringList noDatabase{QStringLiteral("reportdesk")};
    QMap<QString, QString> english;
    {
        ReportWidget w(noDatabase, nullptr);
        english = windowTexts(&w);
    }
    QTranslator t;
    QVERIFY2(t.load(file), qPrintable(file));
    QVERIFY(QCoreApplication::installTranslator(&t));
    QMap<QString, QString> turkish;
    {
        ReportWidget w(noDatabase, nullptr);
        turkish = windowTexts(&w);
    }
    QCoreApplication::removeTranslator(&t);

    // the same in both languages: names and marks, not English words
    const QSet<QString> same{QStringLiteral("PostgreSQL"), QStringLiteral("<<"), QStringLiteral(">>"),
                             QStringLiteral("...")};
    QStringList left;
    int words = 0;
    // Only texts with two ASCII letters in a row count as words, so "<<" or "10" are skipped, as
    // are the entries of same. A counted text that is unchanged under the same key in the Turkish
    // map is listed with its key. A key missing from that map reads as empty, which counts as
    // changed.
    for (auto it = english.cbegin(); it != english.cend(); ++it) {
        const QString text = it.value().trimmed();
        if (!text.contains(QRegularExpression(QStringLiteral("[A-Za-z]{2}"))) || same.contains(text))
            continue;
        ++words;
        if (turkish.value(it.key()) == it.value())
            left << it.key() + QStringLiteral(": ") + text;
    }
    // Requiring more than 50 counted texts guards against windowTexts finding almost nothing. With
    // almost nothing found, the empty-list check below would pass without testing anything.
    QVERIFY2(words > 50, qPrintable(QString::number(words)));
    QVERIFY2(left.isEmpty(), qPrintable(left.join(QLatin1Char('\n'))));
}

void tst_ReportDesk::styleSheet()
{
    // The sheet must start with the check box sheet, end with the tab sheet and contain the header
    // sheet. In each of them every $color_ placeholder must be replaced by its hex colour.
    const QString sheet = reportdesk::MainWindow::styleSheetText();
    const QString checkbox = readResource(QStringLiteral(":/styles/checkbox.qss"));
    const QString tabs = readResource(QStringLiteral(":/styles/tabwidget.qss"));
    QVERIFY(!checkbox.isEmpty() && !tabs.isEmpty());
    // Redoes the placeholder substitution on a copy of the text. $color_primary_light and
    // $color_mid2 both map to the same colour.
    auto colours = [](QString text) {
        return text.replace(QLatin1String("$color_primary_dark"), QLatin1String("#212121"))
            .replace(QLatin1String("$color_primary_base"), QLatin1String("#424242"))
            .replace(QLatin1String("$color_secondary_base"), QLatin1String("#E65100"))
            .replace(QLatin1String("$color_secondary_light"), QLatin1String("#FCF9F5"))
            .replace(QLatin1String("$color_primary_light"), QLatin1String("#BDBDBD"))
            .replace(QLatin1String("$color_mid1"), QLatin1String("#9E9E9E"))
            .replace(QLatin1String("$color_mid2"), QLatin1String("#BDBDBD"));
    };
    QVERIFY(sheet.startsWith(colours(checkbox)));
    QVERIFY(sheet.endsWith(colours(tabs)));
    // Covers the whole sheet, including any parts not compared one by one above.
    QVERIFY(!sheet.contains(QLatin1String("$color_")));
    const QString headers = readResource(QStringLiteral(":/styles/headerview.qss"));
    // Makes sure the header sheet really uses these two placeholders, so the contains check that
    // follows tests the substitution and not text that was already plain.
    QVERIFY(headers.contains(QLatin1String("$color_mid2")) && headers.contains(QLatin1String("$color_primary_light")));
    QVERIFY(sheet.contains(colours(headers)));
    reportdesk::MainWindow w;
    // The main window applies exactly this text to itself.
    QCOMPARE(w.styleSheet(), sheet);
}

void tst_ReportDesk::menusAndActions()
{
    // Runs in an empty temporary working folder because Options writes reporter.ini by a relative
    // path. The old directory is restored at the end.
    QTemporaryDir cwd;
    const QString old = QDir::currentPath();
    QDir::setCurrent(cwd.path());
    reportdesk::MainWindow w;
    // the program and its database, never the form's placeholder
    QCOMPARE(w.windowTitle(), QStringLiteral("Report Desk - not connected"));
    QCOMPARE(menuTitles(w), (QStringList{"Project", "Settings", "Log Management"}));
    // The Project menu holds exactly three actions.
    QCOMPARE(w.findChild<QMenu *>(QStringLiteral("menuProject"))->actions().size(), 3);
    QCOMPARE(w.findChild<QMenu *>(QStringLiteral("menuLanguage"))->title(), QStringLiteral("Language"));

    // Choosing Turkish twice stores tr and raises the restart message both times, which gives two
    // notices.
    for (int i = 0; i < 2; ++i)
        action(w, "actionTurkish")->trigger();
    QCOMPARE(localeSettings().value(QStringLiteral("Other/Language")).toString(), QStringLiteral("tr"));
    QCOMPARE(notices.size(), 2);
    QCOMPARE(notices.last().title, QStringLiteral("Report Desk"));
    QCOMPARE(notices.last().text, QStringLiteral("Language update will take effect after restart"));
    // English is stored as the code en, not as an empty value.
    action(w, "actionEnglish")->trigger();
    QCOMPARE(localeSettings().value(QStringLiteral("Other/Language")).toString(), QStringLiteral("en"));

    // Options, OK without change: the current locale's numbers in reporter.ini
    const QLocale before = w.reportWidget()->locale();
    // The runner accepts any dialog at once instead of showing it, so Options returns as if OK
    // were pressed. It is reset to empty right after, so later dialogs run as usual.
    ReportWidget::setDialogRunner([](QDialog *) { return int(QDialog::Accepted); });
    action(w, "actionOptions")->trigger();
    ReportWidget::setDialogRunner({});
    {
        QSettings reporter(QStringLiteral("reporter.ini"), QSettings::IniFormat);
        // reporter.ini holds the language and the country as the integer values of QLocale's
        // enums.
        QCOMPARE(reporter.value(QStringLiteral("LocaleLang")).toInt(), int(before.language()));
        QCOMPARE(reporter.value(QStringLiteral("LocaleCountry")).toInt(), int(before.country()));
    }
    // Accepting without a change leaves the application's default locale language as it was.
    QCOMPARE(QLocale().language(), before.language());
    // Clear Logs and Backup Logs before a connection: nothing happens
    action(w, "actionClear_Logs")->trigger();
    action(w, "actionBackup_Logs")->trigger();
    // Three notices: two from Turkish and one from English. The two log actions added none.
    QCOMPARE(notices.size(), 3);
    QDir::setCurrent(old);
}

void tst_ReportDesk::exitCode()
{
    reportdesk::MainWindow w;
    // Queued with zero delay, so the trigger runs inside the event loop started on the next line.
    // Exit must end that loop with code 0.
    QTimer::singleShot(0, action(w, "actionExit"), &QAction::trigger);
    QCOMPARE(QCoreApplication::exec(), 0);
}

// The program with PostgreSQL switches (the password in its environment) on
// its start page, and the report window on a chart.
void tst_ReportDesk::screenshots()
{
    // Grabbing the screen needs an X display, so other platforms skip this test.
    if (QGuiApplication::platformName() != QLatin1String("xcb"))
        QSKIP("pictures are taken under Xvfb (tst_reportdesk_screenshots)");
    OPEN_LOGDB(db);
    const LoginData l = db.login();
    // One channel with id 1, and two tags under it with ids 1 and 2, named flow 1 and flow 2. The
    // chart below lists these same ids and names.
    for (int c = 1; c <= 1; ++c) {
        pKanalDef_t ch;
        ch.Id = 1;
        ch.Name = QStringLiteral("line1");
        ch.Station = QStringLiteral("north");
        db.pdb->insertChannelWithId(&ch);
    }
    for (int t = 1; t <= 2; ++t) {
        pEtiketDef_t tag;
        tag.Id = t;
        tag.Name = QStringLiteral("flow %1").arg(t);
        tag.Kanal_Id = 1;
        db.pdb->insertTagWithId(&tag);
    }
    const qint64 now = QDateTime::currentMSecsSinceEpoch();
    // 720 rows, one every 5 s over the hour before now, going to tag 1 and tag 2 in turn through i
    // % 2 + 1. Tag 2 runs 20 above the same sine. For example, i = 0 gives tag 1 the value 50 one
    // hour ago, and i = 1 gives tag 2 about 70.75 five seconds later.
    QVERIFY(db.run(QStringLiteral("INSERT INTO logs.tag_log (tag_id, data_value, logtime) SELECT i % 2 + 1, "
                                  "50 + 30 * sin(i / 40.0) + (i % 2) * 20, %1 - 3600000 + i * 5000 FROM "
                                  "generate_series(0, 719) i")
                       .arg(now)));
    QVERIFY(QDir().mkpath(QStringLiteral(SCREENSHOT_DIR)));

    QProcess program;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // The password reaches the program through PGPASSWORD, the variable the PostgreSQL client
    // library reads. The command line carries only server, port, user and database.
    env.insert(QStringLiteral("PGPASSWORD"), l.dbPassword);
    program.setProcessEnvironment(env);
    QTemporaryDir cwd;
    // Anything the program writes relative to its working folder lands in a throwaway folder.
    program.setWorkingDirectory(cwd.path());
    program.start(QStringLiteral(SCADA_BIN_DIR "/reportdesk"),
                  {QStringLiteral("-server"), l.serverAdr, QStringLiteral("-port"), QString::number(l.serverPort),
                   QStringLiteral("-user"), l.dbUserName, QStringLiteral("-database"), l.dbName});
    QVERIFY(program.waitForStarted(testsupport::HangMs));
    // the window is up once it has said its connection is done and painted
    QByteArray said;
    // Standard error is added to across retries because each read returns only the new bytes. The
    // marker could arrive split over two reads.
    QTRY_VERIFY_WITH_TIMEOUT((said += program.readAllStandardError()).contains("DBinit done"), 60000);
    QVERIFY2(!said.contains("Database Error"), said.constData());
    QImage screen;
    // Grabs the whole screen again and again until the pixel at (640, 400) differs from the corner
    // pixel. That difference is taken as the sign that a window covers the middle of the screen.
    QTRY_VERIFY_WITH_TIMEOUT((screen = QGuiApplication::primaryScreen()->grabWindow(0).toImage(),
                                 screen.pixelColor(640, 400) != screen.pixelColor(0, 0)),
        testsupport::HangMs);
    QTest::qWait(500); // let the last paint reach the screen
    screen = QGuiApplication::primaryScreen()->grabWindow(0).toImage();
    QVERIFY(screen.save(QStringLiteral(SCREENSHOT_DIR "/reportdesk_start.png")));
    // Asks the program to stop, and kills it if it has not finished within 10 s.
    program.terminate();
    if (!program.waitForFinished(10000))
        program.kill();

    // the report window on a chart of both tags
    ReportWidget w({QStringLiteral("reportdesk"), QStringLiteral("-server"), l.serverAdr, QStringLiteral("-port"),
                    QString::number(l.serverPort), QStringLiteral("-user"), l.dbUserName, QStringLiteral("-password"),
                    l.dbPassword, QStringLiteral("-database"), l.dbName},
                   nullptr);
    // A fixed size, so the picture has the same dimensions on every run.
    w.resize(1275, 740);
    w.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w, testsupport::HangMs));
    // The selected-tags tree is filled directly with id and name rows that match the tags inserted
    // above. A model of another type fails the check below.
    auto *selected = w.findChild<QTreeView *>(QStringLiteral("treeView_selectedTags"));
    auto *list = qobject_cast<QStandardItemModel *>(selected->model());
    QVERIFY(list);
    for (int t = 1; t <= 2; ++t)
        list->appendRow({new QStandardItem(QString::number(t)), new QStandardItem(QStringLiteral("flow %1").arg(t))});
    w.findChild<QToolButton *>(QStringLiteral("toolButton_tags"))->click();
    // The spy exists before the report button is pressed, so a plotsReady signal emitted during
    // the click is not missed.
    QSignalSpy plotted(w.findChild<PlotterWidget *>(), SIGNAL(plotsReady()));
    w.findChild<QPushButton *>(QStringLiteral("pushButton_reportSelectedTags"))->click();
    QVERIFY(plotted.wait(testsupport::HangMs));
    QTest::qWait(800); // the page slides in
    QVERIFY(w.grab().save(QStringLiteral(SCREENSHOT_DIR "/reportdesk_chart.png")));
}

int main(int argc, char **argv)
{
    testsupport::ReportTestEnvironment env("UTC");
    QTemporaryDir config;
    // Set before QApplication is created, so user-scope QSettings on Unix-like systems write into
    // a fresh folder and never into the real user's settings.
    qputenv("XDG_CONFIG_HOME", config.path().toLocal8Bit());
    QApplication app(argc, argv);
    // Resources are registered before any test builds a window or reads :/styles.
    reportdesk::initResources();
    reportdesk::initAppResources();
    tst_ReportDesk t;
    return QTest::qExec(&t, argc, argv);
}

#include "tst_reportdesk.moc"
