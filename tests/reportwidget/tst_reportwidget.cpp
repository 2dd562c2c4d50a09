// The report window: its switches, connection to the PostgreSQL test cluster
// and to SQLite files, reconnection, set-up, views and saved-query panes.
#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QDateTimeEdit>
#include <QDir>
#include <QHeaderView>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QRadioButton>
#include <QSettings>
#include <QStackedWidget>
#include <QStandardItemModel>
#include <QTemporaryDir>
#include <QTextDocument>
#include <QThread>
#include <QTimer>
#include <QToolButton>
#include <QToolTip>
#include <QTreeView>
#include <QtTest>

#include "databasesettingsdialog.h"
#include "errorpresenter.h"
#include "linkremover.h"
#include "navbar.h"
#include "plotterwidget.h"
#include "projectdatabase.h"
#include "projectdbfixture.h"
#include "querlink.h"
#include "querlinkwidget.h"
#include "reportdeskresources.h"
#include "reportengine.h"
#include "reportwidget.h"
#include "savedfilters.h"
#include "tagchannelitemmodel.h"
#include "testsupport.h"

// Lets a QVariant carry the raw pointer, so the applyFilter spy in savedQueryPanes can read its
// argument back with value<ReportQueryData *>() and compare it with the address of an entry in the
// saved list.
Q_DECLARE_METATYPE(ReportQueryData *)

namespace {

// One title and text pair exactly as the presenter's handler received it; the tests compare both
// fields word for word.
struct Box {
    QString title;
    QString text;
};

// Records what the window hands the error presenter.
struct BoxRecorder {
    // Kept in arrival order, so the tests can check both how many boxes came and what the first
    // one said.
    QList<Box> boxes;
    // Installs a handler that captures this, so the recorder must stay where it was built; each
    // test declares it before the window, so the window is destroyed first and cannot report into
    // a dead recorder.
    BoxRecorder()
    {
        ErrorPresenter::setHandler([this](const QString &title, const QString &text) { boxes.append({ title, text }); });
    }
    // Puts back an empty handler, so a window in a later test never appends to a recorder that no
    // longer exists.
    ~BoxRecorder() { ErrorPresenter::setHandler({}); }
};

// The window with its pane receivers recorded; each still runs the window's own.
class RecordingWindow : public ReportWidget {
public:
    using ReportWidget::ReportWidget;
    // Pointers, not copies, so a test can prove which entry of the saved list reached a receiver
    // by comparing addresses.
    QList<ReportQueryData *> tagRuns, alarmRuns, eventRuns;
    QStringList saved, deleted;

    // Records first and then runs the window's own receiver, so the recording exists even if the
    // base call fails a check.
    void runQuery(ReportQueryData *q) override
    {
        tagRuns.append(q);
        ReportWidget::runQuery(q);
    }
    void applyFilterAlarms(ReportQueryData *q) override
    {
        alarmRuns.append(q);
        ReportWidget::applyFilterAlarms(q);
    }
    void applyFilterEvents(ReportQueryData *q) override
    {
        eventRuns.append(q);
        ReportWidget::applyFilterEvents(q);
    }
    // Returns true whatever the window's own save returned; the tests judge a save by the list and
    // the panes instead.
    bool saveFilter(ReportQueryData q) override
    {
        saved.append(q.queryName);
        ReportWidget::saveFilter(q);
        return true;
    }
    // Like saveFilter, it ignores the base result; the name is recorded once per call, which
    // savedQueryPanes counts.
    bool deleteFilter(QString name) override
    {
        deleted.append(name);
        ReportWidget::deleteFilter(name);
        return true;
    }
    // Sets the query a pane's save stores without running a report; any content other than alarm
    // or event logs, CONTENT_TAGSTATS included, goes to latestQuery.
    void setLatest(ReportContent content, const ReportQueryData &q)
    {
        if (content == CONTENT_ALARMLOGS)
            latestAlarmQuery = q;
        else if (content == CONTENT_EVENTLOGS)
            latestEventQuery = q;
        else
            latestQuery = q;
    }
    // Exposes the tip timer and its target widget so views can check the interval, the single shot
    // and where the tip points.
    QTimer *tip() const { return tipTimer; }
    QWidget *tipAt() const { return tipWidget; }
};

// Logs the missing objectName before returning nullptr, so a renamed widget in the form shows by
// name in the test log.
template<typename T>
T *child(const QObject *w, const char *name)
{
    T *c = w->findChild<T *>(QLatin1String(name));
    if (!c)
        qWarning("no child %s", name);
    return c;
}

// Titles in page index order, from 0 up to count() minus 1, matching the order the tests compare
// against.
QStringList pageTexts(NavBar *bar)
{
    QStringList texts;
    for (int i = 0; i < bar->count(); ++i)
        texts << bar->pageText(i);
    return texts;
}

// The view must already have a model; the text is taken from the model's horizontal header, not
// from the view's header widget.
QString header(QAbstractItemView *view, int column)
{
    return view->model()->headerData(column, Qt::Horizontal).toString();
}

// A plant with one channel under a station, one without, two tags and an alarm.
void fillProject(ProjectDatabase &db)
{
    // Channel 1 sits under station North and channel 2 has an empty station; with checkBox_hideCh
    // set, only channel 1 shows in the channel tree.
    pKanalDef_t north;
    north.Id = 1;
    north.Name = QStringLiteral("Plc");
    north.Station = QStringLiteral("North");
    QVERIFY(db.insertChannelWithId(&north).isValid());
    pKanalDef_t bare;
    bare.Id = 2;
    bare.Name = QStringLiteral("Spare");
    bare.Station.clear();
    QVERIFY(db.insertChannelWithId(&bare).isValid());
    // Each pair is (channel id, tag name): Level goes on channel 1, Flow on channel 2.
    for (const QPair<int, const char *> &tag : QList<QPair<int, const char *>> { { 1, "Level" }, { 2, "Flow" } }) {
        pEtiketDef_t t;
        t.Name = QLatin1String(tag.second);
        t.Kanal_Id = tag.first;
        QVERIFY(db.insertTag(&t).isValid());
    }
    pAlarmItem_t a;
    a.alarm_name = QStringLiteral("LevelHigh");
    a.alarm_class = QStringLiteral("Tank");
    QVERIFY(db.insertAlarm(&a).isValid());
}

// The plant of fillProject in an SQLite file, closed again for the window;
// the window's switches for it, or none when it could not be made.
QStringList sqliteProjectSwitches(testsupport::ProjectDb &db)
{
    // On failure the reason goes to the log and the empty list tells the caller, which checks for
    // it.
    QString why;
    if (!db.open(&why)) {
        qWarning() << why;
        return {};
    }
    fillProject(*db.pdb);
    db.pdb.reset();
    // A QVERIFY failing inside fillProject only returns from fillProject, so the failure is picked
    // up here and turned into the empty list.
    if (QTest::currentTestFailed())
        return {};
    // The SQLite file name comes from the fixture's login, under the -databaselite switch.
    return { QStringLiteral("reportdesk"), QStringLiteral("-databaselite"), db.login().dbName };
}

// No -password here: failsAtStart appends it, and connectsAtStartWithEnvironmentPassword relies on
// PGPASSWORD instead.
QStringList pgSwitches(const LoginData &l)
{
    return { QStringLiteral("reportdesk"), QStringLiteral("-database"), l.dbName, QStringLiteral("-server"),
        l.serverAdr, QStringLiteral("-port"), QString::number(l.serverPort), QStringLiteral("-user"),
        l.dbUserName };
}

// Fills the connection dialog with a PostgreSQL login, tests it and accepts
// when the test let "Ok" on.
int acceptLogin(QDialog *dialog, const LoginData &l)
{
    // PostgreSQL must be selected first; the port is left to the environment, because the dialog
    // has no port field.
    child<QRadioButton>(dialog, "radioButton_pgsql")->click();
    child<QLineEdit>(dialog, "lineEdit_proDB")->setText(l.dbName);
    child<QLineEdit>(dialog, "lineEdit_srvAdr")->setText(l.serverAdr);
    child<QLineEdit>(dialog, "lineEdit_userName")->setText(l.dbUserName);
    child<QLineEdit>(dialog, "lineEdit_userPwd")->setText(l.dbPassword);
    // The test connection runs when clicked and decides whether Ok is enabled; a failed test
    // leaves Ok off, so the function answers Rejected.
    child<QAbstractButton>(dialog, "pushButton_testConnect")->click();
    return child<QAbstractButton>(dialog, "pushButton_ok")->isEnabled() ? QDialog::Accepted : QDialog::Rejected;
}

} // namespace

class tst_ReportWidget : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();
    void switches_data();
    void switches();
    void startsWithoutDatabase();
    void connectsAtStartWithEnvironmentPassword();
    void failsAtStart();
    void reconnectsThroughMenu();
    void sqliteProject();
    void sqliteSaysWhyReportsAreEmpty_data();
    void sqliteSaysWhyReportsAreEmpty();
    void localeFromReporterIni();
    void views();
    void savedQueryPanes();

private:
    // HOME and XDG_CONFIG_HOME point into m_home and the working directory is m_work, so settings
    // and reporter.ini stay inside temporary directories.
    QTemporaryDir m_home;
    QTemporaryDir m_work;
    QString m_oldDir;
};

void tst_ReportWidget::initTestCase()
{
    reportdesk::initResources();
    // QSignalSpy can only store an argument type that has been registered, which applyFilter's
    // pointer argument needs.
    qRegisterMetaType<ReportQueryData *>();
    QVERIFY(m_home.isValid() && m_work.isValid());
    // Set before any window exists, so every window in this run reads its user settings from the
    // temporary home.
    qputenv("HOME", m_home.path().toLocal8Bit());
    qputenv("XDG_CONFIG_HOME", (m_home.path() + QStringLiteral("/.config")).toLocal8Bit());
    m_oldDir = QDir::currentPath();
    QVERIFY(QDir::setCurrent(m_work.path()));
}

void tst_ReportWidget::init()
{
    // Removes the file from the working directory, so the Turkish locale written by
    // localeFromReporterIni never reaches another test.
    QFile::remove(QStringLiteral("reporter.ini"));
}

void tst_ReportWidget::cleanup()
{
    // Runs after each test, failed ones too: it drops the dialog runner, the PGPASSWORD and PGPORT
    // a test may have set, and the default locale reporter.ini may have changed.
    ReportWidget::setDialogRunner({});
    qunsetenv("PGPASSWORD");
    qunsetenv("PGPORT");
    QLocale::setDefault(QLocale::c());
}

void tst_ReportWidget::switches_data()
{
    // "any" is readSwitches' return value, whether at least one known switch was read; the other
    // columns are the resulting type and login fields.
    QTest::addColumn<QStringList>("args");
    QTest::addColumn<bool>("any");
    QTest::addColumn<int>("type");
    QTest::addColumn<QString>("name");
    QTest::addColumn<int>("port");
    QTest::addColumn<QString>("user");
    QTest::addColumn<QString>("password");

    const QString prog = QStringLiteral("reportdesk");
    // A -databaselite switch turns the type to SQLite; the port stays 0 and the user keeps its
    // starting u0.
    QTest::newRow("sqlite file") << QStringList { prog, "-databaselite", "f.db" } << true << int(DB_SQLITE) << "f.db"
                                 << 0 << "u0" << "";
    QTest::newRow("port") << QStringList { prog, "-port", "5433" } << true << int(DB_PGSQL) << "" << 5433 << "u0"
                          << "";
    // A port that is not a number reads as 0, yet the switch still counts as recognised.
    QTest::newRow("port not a number") << QStringList { prog, "-port", "x" } << true << int(DB_PGSQL) << "" << 0
                                       << "u0" << "";
    // A -user switch with nothing after it leaves the user as it was, u0.
    QTest::newRow("user as last argument") << QStringList { prog, "-database", "plant", "-user" } << true
                                           << int(DB_PGSQL) << "plant" << 0 << "u0" << "";
    QTest::newRow("later overwrites earlier")
        << QStringList { prog, "-user", "a", "-database", "one", "-user", "b", "-database", "two" } << true
        << int(DB_PGSQL) << "two" << 0 << "b" << "";
    // The word after -user is taken as its value even when it looks like a switch, so the password
    // stays empty.
    QTest::newRow("value is not a switch") << QStringList { prog, "-user", "-password", "pw" } << true << int(DB_PGSQL)
                                           << "" << 0 << "-password" << "";
    QTest::newRow("password") << QStringList { prog, "-password", "s3cret" } << true << int(DB_PGSQL) << "" << 0
                              << "u0" << "s3cret";
    // An unknown switch alone: readSwitches returns false and touches nothing.
    QTest::newRow("unknown only") << QStringList { prog, "-debug" } << false << int(DB_PGSQL) << "" << 0 << "u0"
                                  << "";
}

void tst_ReportWidget::switches()
{
    QFETCH(QStringList, args);
    // Starting values u0 and DB_PGSQL let the rows show which fields readSwitches leaves
    // unchanged.
    LoginData login;
    login.dbUserName = QStringLiteral("u0");
    DatabaseType type = DB_PGSQL;
    QTEST(ReportWidget::readSwitches(args, login, type), "any");
    QTEST(int(type), "type");
    QTEST(login.dbName, "name");
    QTEST(login.serverPort, "port");
    QTEST(login.dbUserName, "user");
    QTEST(login.dbPassword, "password");
}

void tst_ReportWidget::startsWithoutDatabase()
{
    BoxRecorder boxes;
    // With no switches nothing is connected; the title has no database name after the trailing
    // space.
    ReportWidget w(QStringList { QStringLiteral("reportdesk") }, nullptr);
    QCOMPARE(w.windowTitle(), QStringLiteral("Zentriplex Reporter v0.9.59 "));
    QVERIFY(!w.projectDatabase() && !w.logDatabase() && !w.tableEngine() && !w.trendEngineThread());
    QVERIFY(w.findChildren<ProjectDatabase *>().isEmpty());
    QVERIFY(boxes.boxes.isEmpty());
    // isDbConnected holds true when no connection was tried; only a failed attempt turns it false,
    // as in failsAtStart and reconnectsThroughMenu.
    QVERIFY(w.isDbConnected());

    // without a connection the log pages open and come back
    auto *stack = child<QStackedWidget>(&w, "stackedWidget");
    QCOMPARE(stack->currentIndex(), 0);
    // Each pair is a page's opening button and its back button; the pages sit at stack indexes 1,
    // 2 and 3 in this order.
    const QList<QPair<const char *, const char *>> pages { { "toolButton_tags", "pushButton_3" },
        { "toolButton_alarms", "pushButton_back2" }, { "toolButton_events", "pushButton_back2_2" } };
    int index = 1;
    for (const auto &p : pages) {
        child<QAbstractButton>(&w, p.first)->click();
        QCOMPARE(stack->currentIndex(), index++);
        child<QAbstractButton>(&w, p.second)->click();
        QCOMPARE(stack->currentIndex(), 0);
    }
    // the station's window: no database, and the form with its set-up once
    // asked for (or shown)
    TagChannelItemModel tch;
    // A station window built from a null Comm and a local tag and channel model; ensureForm builds
    // its form on demand.
    ReportWidget client(static_cast<station::Comm *>(nullptr), &tch, nullptr);
    QVERIFY(!client.projectDatabase() && !client.tableEngine() && !client.trendEngineThread());
    client.ensureForm();
    QCOMPARE(child<QStackedWidget>(&client, "stackedWidget")->currentIndex(), 0);
    QCOMPARE(pageTexts(child<NavBar>(&client, "widget_navbarEvents")), QStringList({ "Saved Filters", "Time Interval" }));
    QVERIFY(boxes.boxes.isEmpty());

    // the start date reads an hour ago
    const qint64 start = child<QDateTimeEdit>(&w, "dateTimeEdit_start")->dateTime().toMSecsSinceEpoch();
    // The tolerance is 120000 ms, two minutes, around now minus 3600000 ms, one hour.
    QVERIFY(qAbs(QDateTime::currentMSecsSinceEpoch() - 3600000 - start) < 120000);
}

// No "-password": the client library reads PGPASSWORD. Also the set-up a
// connection gives the trees, panes and threads.
void tst_ReportWidget::connectsAtStartWithEnvironmentPassword()
{
    OPEN_LOGDB(db);
    fillProject(*db.pdb);
    const LoginData l = db.login();
    // The password is read from the environment, since pgSwitches passes none; cleanup unsets it
    // again.
    qputenv("PGPASSWORD", l.dbPassword.toLocal8Bit());
    BoxRecorder boxes;
    ReportWidget w(pgSwitches(l), nullptr);
    QVERIFY2(boxes.boxes.isEmpty(), qPrintable(boxes.boxes.value(0).text));
    QVERIFY(w.isDbConnected());
    QCOMPARE(w.windowTitle(), QStringLiteral("Zentriplex Reporter v0.9.59 "));
    // The window keeps no password, because none came by switch.
    QVERIFY(w.currentLogin().dbPassword.isEmpty());
    QVERIFY(child<NavBar>(&w, "widget_navbarAlarms")->isEnabled());
    // history is kept here: the status line has nothing to say
    child<QAbstractButton>(&w, "toolButton_applyEventFilter")->click();
    QVERIFY(!child<QLabel>(&w, "label_status")->isVisibleTo(&w));

    // threads: the table engine and every shown model in the GUI thread, the
    // trend engine and its own database object in the trend thread
    QThread *gui = QThread::currentThread();
    QVERIFY(w.trendEngineThread() && w.trendEngineThread()->isRunning());
    QCOMPARE(w.tableEngine()->thread(), gui);
    QCOMPARE(w.trendReportEngine()->thread(), w.trendEngineThread());
    QCOMPARE(w.trendDatabase()->thread(), w.trendEngineThread());
    QCOMPARE(w.projectDatabase()->thread(), gui);
    // Two ProjectDatabase children after a connection; startsWithoutDatabase and failsAtStart
    // expect none at all.
    QCOMPARE(w.findChildren<ProjectDatabase *>().size(), 2);
    for (QAbstractItemView *view : w.findChildren<QAbstractItemView *>()) {
        if (view->model())
            QVERIFY2(view->model()->thread() == gui, qPrintable(view->objectName()));
    }

    // channel tree: its three headers, the channel without station hidden
    auto *channels = child<QTreeView>(&w, "treeView_channels");
    QCOMPARE(channels->model()->columnCount(), 3);
    QCOMPARE(header(channels, 0), QStringLiteral("Channel Name"));
    QCOMPARE(header(channels, 1), QStringLiteral("Station Name"));
    QCOMPARE(header(channels, 2), QStringLiteral("Description"));
    QVERIFY(child<QCheckBox>(&w, "checkBox_hideCh")->isChecked());
    // One row, because Spare's channel has an empty station and hiding is checked.
    QCOMPARE(channels->model()->rowCount(), 1);
    auto *tags = child<QTreeView>(&w, "treeView_tags");
    QCOMPARE(header(tags, 0), QStringLiteral("Tag ID"));
    QCOMPARE(header(tags, 1), QStringLiteral("Tag Name"));
    QCOMPARE(tags->model()->rowCount(), 3); // with the placeholder tag -1
    // The view shows the table engine's own report model, not a copy or a proxy.
    QCOMPARE(child<QTreeView>(&w, "tableView_tagPeriodFilter")->model(), w.tableEngine()->reportModel());

    // the bars as a person sees them
    w.resize(1200, 700);
    w.show();
    child<QAbstractButton>(&w, "toolButton_alarms")->click();
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    auto *alarmBar = child<NavBar>(&w, "widget_navbarAlarms");
    QCOMPARE(pageTexts(alarmBar),
        QStringList({ "Saved Filters", "Alarm Filter", "Alarm Columns", "Time Interval" }));
    QTRY_COMPARE_WITH_TIMEOUT(alarmBar->visibleRows(), 4, testsupport::HangMs);
    auto *eventBar = child<NavBar>(&w, "widget_navbarEvents");
    QCOMPARE(pageTexts(eventBar), QStringList({ "Saved Filters", "Time Interval" }));
    child<QAbstractButton>(&w, "pushButton_back2")->click();
    child<QAbstractButton>(&w, "toolButton_events")->click();
    QTRY_COMPARE_WITH_TIMEOUT(eventBar->visibleRows(), 2, testsupport::HangMs);
}

void tst_ReportWidget::failsAtStart()
{
    // Skips unless the PostgreSQL test cluster is reachable; the login names a database that does
    // not exist.
    REQUIRE_PG();
    LoginData l = testsupport::pgLogin(QStringLiteral("no_such_plant_db"));
    QStringList args = pgSwitches(l);
    args << QStringLiteral("-password") << l.dbPassword;
    BoxRecorder boxes;
    ReportWidget w(args, nullptr);
    // Exactly one box at start, titled "Database Error", whose text wraps lastConnectError, which
    // names the missing database.
    QCOMPARE(boxes.boxes.size(), 1);
    QCOMPARE(boxes.boxes[0].title, QStringLiteral("Database Error"));
    QVERIFY(w.lastConnectError().contains(QStringLiteral("no_such_plant_db")));
    QCOMPARE(boxes.boxes[0].text, QStringLiteral("Cannot init project database : %1").arg(w.lastConnectError()));
    // nothing of the failed connection stays
    QVERIFY(!w.projectDatabase() && !w.tableEngine() && w.findChildren<ProjectDatabase *>().isEmpty());
    QVERIFY(!w.isDbConnected());
    QVERIFY(!child<NavBar>(&w, "widget_navbarAlarms")->isEnabled());
    QVERIFY(!child<NavBar>(&w, "widget_navbarEvents")->isEnabled());
    auto *stack = child<QStackedWidget>(&w, "stackedWidget");
    // With the panes off, each page button leaves the stack on the start page.
    for (const char *button : { "toolButton_tags", "toolButton_alarms", "toolButton_events" }) {
        child<QAbstractButton>(&w, button)->click();
        QCOMPARE(stack->currentIndex(), 0);
    }
    QVERIFY(!w.trendEngineThread());
}

// Connect Project twice, then once more to a database that is not there.
void tst_ReportWidget::reconnectsThroughMenu()
{
    OPEN_LOGDB(db);
    fillProject(*db.pdb);
    const LoginData l = db.login();
    // the dialog carries no port: the window's (none) means the driver's
    // default, which the environment names here
    qputenv("PGPORT", QByteArray::number(l.serverPort));
    BoxRecorder boxes;
    // Held by unique_ptr so the window can be destroyed before the test ends, while QPointers
    // watch its thread.
    auto w = std::make_unique<ReportWidget>(QStringList { QStringLiteral("reportdesk") }, nullptr);
    LoginData target = l;
    int runs = 0;
    // The runner stands in for the dialog's exec and counts its calls; target is captured by
    // reference.
    ReportWidget::setDialogRunner([&](QDialog *d) {
        ++runs;
        return acceptLogin(d, target);
    });

    // The menu slot is called directly; the runner answers the dialog.
    w->on_actionConnect_triggered();
    QCOMPARE(runs, 1);
    QVERIFY(w->isDbConnected());
    // A connection made through the menu adds " - name" to the title, while one made by switches
    // leaves only the trailing space.
    QCOMPARE(w->windowTitle(), QStringLiteral("Zentriplex Reporter v0.9.59 - %1").arg(l.dbName));
    // what the viewer's main window puts in its title
    QCOMPARE(w->connectionText(), QStringLiteral("%1 on %2").arg(l.dbName, l.serverAdr));
    // the set-up construction gives a connection
    QCOMPARE(child<QTreeView>(w.get(), "tableView_tagPeriodFilter")->model(), w->tableEngine()->reportModel());
    QCOMPARE(header(child<QTreeView>(w.get(), "treeView_channels"), 0), QStringLiteral("Channel Name"));
    QCOMPARE(header(child<QTreeView>(w.get(), "treeView_tags"), 1), QStringLiteral("Tag Name"));

    // QPointers become null when their objects are deleted, so the checks after the next connect
    // prove the old thread, both engines and both databases were destroyed.
    QPointer<QThread> firstThread = w->trendEngineThread();
    QPointer<ReportEngine> firstTable = w->tableEngine();
    QPointer<ReportEngine> firstTrend = w->trendReportEngine();
    QPointer<ProjectDatabase> firstProject = w->projectDatabase();
    QPointer<ProjectDatabase> firstLog = w->logDatabase();
    QVERIFY(firstThread && firstThread->isRunning());

    w->on_actionConnect_triggered();
    QVERIFY(w->isDbConnected());
    QVERIFY(!firstThread && !firstTable && !firstTrend && !firstProject && !firstLog);
    QVERIFY(w->trendEngineThread()->isRunning());
    QCOMPARE(w->findChildren<ProjectDatabase *>().size(), 2);
    QCOMPARE(child<QTreeView>(w.get(), "treeView_tags")->model()->rowCount(), 3);

    // a rejected dialog changes nothing
    QPointer<QThread> second = w->trendEngineThread();
    // A rejected dialog returns before any connection work, so the thread from the second connect
    // stays alive.
    ReportWidget::setDialogRunner([](QDialog *) { return int(QDialog::Rejected); });
    w->on_actionConnect_triggered();
    QVERIFY(second && w->isDbConnected());

    // a failing connection: no box, both panes off, the log pages closed
    target.dbName = QStringLiteral("no_such_plant_db");
    // Answers Accepted even though the test connection failed, which forces a connection attempt
    // to the missing database.
    ReportWidget::setDialogRunner([&](QDialog *d) {
        acceptLogin(d, target);
        return int(QDialog::Accepted);
    });
    w->on_actionConnect_triggered();
    QVERIFY(!w->isDbConnected());
    // The failed attempt still tears down the previous connection, and unlike a failure at start
    // it raises no box.
    QVERIFY(!second && !w->tableEngine() && !w->projectDatabase());
    QVERIFY(boxes.boxes.isEmpty());
    QVERIFY(!child<NavBar>(w.get(), "widget_navbarAlarms")->isEnabled());
    QVERIFY(!child<NavBar>(w.get(), "widget_navbarEvents")->isEnabled());
    child<QAbstractButton>(w.get(), "toolButton_alarms")->click();
    QCOMPARE(child<QStackedWidget>(w.get(), "stackedWidget")->currentIndex(), 0);

    // and back once more, then away: no thread outlives the window
    target = l;
    ReportWidget::setDialogRunner([&](QDialog *d) { return acceptLogin(d, target); });
    w->on_actionConnect_triggered();
    QVERIFY(w->isDbConnected());
    QPointer<QThread> last = w->trendEngineThread();
    // Destroying the window also stops and deletes its trend thread, which the QPointer shows.
    w.reset();
    QVERIFY(!last);
}

// Project models load from an SQLite file; log queries fail quietly there.
void tst_ReportWidget::sqliteProject()
{
    testsupport::ProjectDb db(DB_SQLITE);
    const QStringList switches = sqliteProjectSwitches(db);
    QVERIFY(!switches.isEmpty());
    BoxRecorder boxes;
    ReportWidget w(switches, nullptr);
    QVERIFY(boxes.boxes.isEmpty());
    QVERIFY(w.isDbConnected());
    QCOMPARE(w.currentDbType(), DB_SQLITE);
    QCOMPARE(w.windowTitle(), QStringLiteral("Zentriplex Reporter v0.9.59 "));
    // Three rows, the two tags and the placeholder, as with PostgreSQL.
    QCOMPARE(child<QTreeView>(&w, "treeView_tags")->model()->rowCount(), 3);

    // Only the end time is set; startTime keeps its default, and the query runs through all three
    // kinds of report.
    ReportQueryData q;
    q.tagfilter.itemIdList = { 1 };
    q.timeinterval.intervaltip = TINTERVAL_BETWEEN;
    q.timeinterval.endTime = QDateTime::currentMSecsSinceEpoch();
    q.limitRowCount = 500;
    w.tableEngine()->setQueryData(q);
    w.tableEngine()->populateReportModelOnQuer(q);
    w.tableEngine()->updateAlarmLogModel();
    w.tableEngine()->updateEventLogModel();
    // Tag rows come back empty on SQLite, and the recorder set up earlier must still hold no
    // boxes.
    QCOMPARE(w.tableEngine()->reportModel()->rowCount(), 0);
}

void tst_ReportWidget::sqliteSaysWhyReportsAreEmpty_data()
{
    // One row for each kind of report, and each row asks for its report by a different route.
    QTest::addColumn<QString>("report");
    QTest::newRow("tag table") << "table";
    QTest::newRow("tag chart") << "chart";
    QTest::newRow("alarm log") << "alarms";
    QTest::newRow("event log") << "events";
}

// No history on SQLite: the status line says why once a report is asked, in
// the server's console words.
void tst_ReportWidget::sqliteSaysWhyReportsAreEmpty()
{
    QFETCH(QString, report);
    testsupport::ProjectDb db(DB_SQLITE);
    const QStringList switches = sqliteProjectSwitches(db);
    QVERIFY(!switches.isEmpty());
    BoxRecorder boxes;
    ReportWidget w(switches, nullptr);
    auto *status = child<QLabel>(&w, "label_status");
    QVERIFY(!status->isVisibleTo(&w)); // nothing asked yet

    ReportQueryData q;
    q.tagfilter.itemIdList = { 1 };
    q.alarmfilter.itemIdList = { 1 };
    q.timeinterval.intervaltip = TINTERVAL_BETWEEN;
    q.timeinterval.endTime = QDateTime::currentMSecsSinceEpoch();
    // q is captured by reference, so each call also leaves the chosen contentType in q.
    auto json = [&q](ReportContent content) {
        q.contentType = content;
        QJsonObject o;
        q.writeToJson(o);
        return QString::fromUtf8(QJsonDocument(o).toJson());
    };
    if (report == QLatin1String("table")) {
        QVERIFY(w.applyFilterFromJson(json(CONTENT_TAGLOGS)));
    } else if (report == QLatin1String("chart")) {
        // The chart route: first tag row selected, added and reported; a valid latest query shows
        // that the request went out.
        w.navigateTo(ReportWidget::PAGE_TAGS);
        auto *tags = child<QTreeView>(&w, "treeView_tags");
        tags->selectionModel()->select(tags->model()->index(0, 0), QItemSelectionModel::Select | QItemSelectionModel::Rows);
        child<QAbstractButton>(&w, "pushButton_addSelectedTags")->click();
        child<QAbstractButton>(&w, "pushButton_reportSelectedTags")->click();
        QVERIFY(w.getLatestQuery().isValid);
    } else if (report == QLatin1String("alarms")) {
        QVERIFY(w.applyFilterFromJson(json(CONTENT_ALARMLOGS)));
    } else {
        child<QAbstractButton>(&w, "toolButton_applyEventFilter")->click();
    }
    QVERIFY(status->isVisibleTo(&w));
    // The status text is the engine's own message, shown in place of an error box.
    QCOMPARE(status->text(), ReportEngine::historyNeedsPostgres());
    QVERIFY(status->text().startsWith(QStringLiteral("History needs PostgreSQL: this project's database is SQLite")));
    QVERIFY2(boxes.boxes.isEmpty(), qPrintable(boxes.boxes.value(0).title + QLatin1Char('|') + boxes.boxes.value(0).text));
}

void tst_ReportWidget::localeFromReporterIni()
{
    {
        // The block destroys the QSettings, so the values are written to reporter.ini before the
        // window reads them; the path is relative to m_work.
        QSettings ini(QStringLiteral("reporter.ini"), QSettings::IniFormat);
        ini.setValue(QStringLiteral("LocaleLang"), int(QLocale::Turkish));
        ini.setValue(QStringLiteral("LocaleCountry"), int(QLocale::Turkey));
    }
    ReportWidget w(QStringList { QStringLiteral("reportdesk") }, nullptr);
    // The window changes the default QLocale; cleanup sets it back to C.
    QCOMPARE(QLocale().language(), QLocale::Turkish);
    QCOMPARE(QLocale().country(), QLocale::Turkey);
}

void tst_ReportWidget::views()
{
    // No switches, so there is no database, but page navigation still works.
    RecordingWindow w(QStringList { QStringLiteral("reportdesk") }, nullptr);
    w.resize(1200, 700);
    w.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    // SCREENSHOT_DIR comes from the build; each grab is saved as reportwidget-<name>.png in it.
    QDir().mkpath(QStringLiteral(SCREENSHOT_DIR));
    auto picture = [&w](const char *name) {
        // A failing QVERIFY here returns only from the lambda, yet it still marks the test as
        // failed.
        QVERIFY(w.grab().save(QStringLiteral(SCREENSHOT_DIR "/reportwidget-%1.png").arg(QLatin1String(name))));
    };
    picture("start");
    child<QAbstractButton>(&w, "toolButton_alarms")->click();
    picture("alarms");
    child<QAbstractButton>(&w, "pushButton_back2")->click();
    child<QAbstractButton>(&w, "toolButton_tags")->click();
    picture("tags");
    // tagStack is the tag page's inner stack; dataView chooses between the chart page and the
    // table page.
    auto *tagStack = child<QStackedWidget>(&w, "stackedWidget_tagReport");
    auto *dataView = child<QStackedWidget>(&w, "stackedWidget_dataView");
    QCOMPARE(child<QStackedWidget>(&w, "stackedWidget")->currentIndex(), 1);
    QCOMPARE(tagStack->currentIndex(), 0);

    // the tip: once, 1.5 s after view 1, at the channel tree
    w.navigateTo(ReportWidget::PAGE_CHANNELS);
    QCOMPARE(w.currentPageId(), ReportWidget::PAGE_CHANNELS);
    QVERIFY(w.tip()->isActive() && w.tip()->isSingleShot());
    QCOMPARE(w.tip()->interval(), 1500);
    QCOMPARE(w.tipAt(), child<QWidget>(&w, "treeView_channels"));
    // The tag stack turns to 1 after the navigation, and the tip appears once the 1.5 s timer
    // fires.
    QTRY_COMPARE_WITH_TIMEOUT(tagStack->currentIndex(), 1, testsupport::HangMs);
    QTRY_COMPARE_WITH_TIMEOUT(
        QToolTip::text(), QStringLiteral("Double click to select a station!"), testsupport::HangMs);
    QVERIFY(!w.tip()->isActive());
    // at the tree's top-left corner (the tip label keeps its usual offset)
    QWidget *label = nullptr;
    // QToolTip gives no handle on its label, so the visible top-level QTipLabel is found by its
    // class name.
    for (QWidget *top : QApplication::topLevelWidgets()) {
        if (top->inherits("QTipLabel") && top->isVisible())
            label = top;
    }
    QVERIFY(label);
    QCOMPARE(label->pos(), w.tipAt()->mapToGlobal(QPoint(0, 0)) + QPoint(2, 16));
    // Hidden so the label cannot carry over into the page steps below.
    QToolTip::hideText();

    // The page to open, the tag stack index expected after it, and the objectName expected of
    // dataView's current page.
    struct Step {
        ReportWidget::PageID page;
        int tagIndex;
        const char *dataPage;
    };
    // The data view keeps page_12 from the table step through the later steps, so leaving the
    // table does not reset it.
    for (const Step &s : { Step { ReportWidget::PAGE_CHART, 3, "page_11" }, Step { ReportWidget::PAGE_TABLE, 3, "page_12" },
             Step { ReportWidget::PAGE_TAGS, 2, "page_12" }, Step { ReportWidget::PageID(7), 2, "page_12" },
             Step { ReportWidget::PAGE_REPORTSELECTION, 0, "page_12" } }) {
        w.navigateTo(s.page);
        QCOMPARE(int(w.currentPageId()), int(s.page));
        QTRY_COMPARE_WITH_TIMEOUT(tagStack->currentIndex(), s.tagIndex, testsupport::HangMs);
        QCOMPARE(dataView->currentWidget()->objectName(), QLatin1String(s.dataPage));
        if (s.page == ReportWidget::PAGE_CHART)
            picture("chart");
    }

    // the back buttons inside the tag page
    const QList<QPair<const char *, int>> backs { { "pushButton_stations", 1 }, { "pushButton_backToChannels", 1 },
        { "pushButton_backToTagSelection", 2 }, { "pushButton_backToReportselection", 0 } };
    for (const auto &b : backs) {
        // Builds the slot name "on_<button>_clicked" and calls it through the meta-object, so each
        // one must be a declared slot.
        QMetaObject::invokeMethod(&w, QByteArray("on_") + b.first + "_clicked");
        QTRY_COMPARE_WITH_TIMEOUT(tagStack->currentIndex(), b.second, testsupport::HangMs);
    }
}

// List A tags, B statistics, C alarm, D tags, shared by the three panes.
void tst_ReportWidget::savedQueryPanes()
{
    // The panes get this same list, so their rows point into it and the later checks can compare
    // addresses.
    RecordingWindow w(QStringList { QStringLiteral("reportdesk") }, nullptr);
    QList<ReportQueryData> &list = *w.savedQueryList();
    const QList<QPair<QString, ReportContent>> entries { { "A", CONTENT_TAGLOGS }, { "B", CONTENT_TAGSTATS },
        { "C", CONTENT_ALARMLOGS }, { "D", CONTENT_TAGLOGS } };
    for (const auto &e : entries) {
        ReportQueryData q;
        q.queryName = e.first;
        q.contentType = e.second;
        list.append(q);
    }
    SavedFilters *tags = w.savedFiltersPane(CONTENT_TAGLOGS);
    SavedFilters *alarms = w.savedFiltersPane(CONTENT_ALARMLOGS);
    SavedFilters *events = w.savedFiltersPane(CONTENT_EVENTLOGS);
    // The tag pane shows tag logs and, through addSavedQueries, tag statistics as well.
    tags->setSavedQueries(CONTENT_TAGLOGS, &list);
    tags->addSavedQueries(CONTENT_TAGSTATS);
    alarms->setSavedQueries(CONTENT_ALARMLOGS, &list);
    events->setSavedQueries(CONTENT_EVENTLOGS, &list);

    auto names = [](SavedFilters *pane) {
        QStringList n;
        for (QuerLinkWidget *row : pane->links())
            n << row->link()->query()->queryName;
        return n;
    };
    // Rows go on top as they are added: A then D gives D, A, and B, added afterwards, sits above
    // them.
    QCOMPARE(names(tags), QStringList({ "B", "D", "A" }));
    QCOMPARE(names(alarms), QStringList({ "C" }));
    // Empty, because no entry has event content.
    QVERIFY(names(events).isEmpty());

    // applying A: the pane's signal with A's own entry, its name in the field
    QSignalSpy applied(tags, &SavedFilters::applyFilter);
    auto *nameField = child<QLineEdit>(tags, "lineEdit_curFilter");
    auto *save = child<QToolButton>(tags, "toolButton_save");
    // Save stays off while the name field is empty.
    QVERIFY(!save->isEnabled());
    // The last row of the tag pane is A.
    tags->links().last()->link()->onLinkActiveted();
    QCOMPARE(applied.count(), 1);
    QCOMPARE(applied[0][0].value<ReportQueryData *>(), &list[0]);
    // The pane's signal reaches the window's tag receiver with the same pointer.
    QCOMPARE(w.tagRuns, QList<ReportQueryData *>({ &list[0] }));
    QCOMPARE(nameField->text(), QStringLiteral("A"));
    // alarm and event panes reach their own pages
    alarms->links().first()->link()->onLinkActiveted();
    QCOMPARE(w.alarmRuns, QList<ReportQueryData *>({ &list[2] }));

    // save button: on with a name, off after a save until the next edit
    nameField->clear();
    QVERIFY(!save->isEnabled());
    ReportQueryData latest;
    latest.contentType = CONTENT_TAGLOGS;
    latest.tagfilter.itemIdList = { 5, 6 };
    // The tag page's latest query is what the tag pane's save will store.
    w.setLatest(CONTENT_TAGLOGS, latest);
    nameField->setText(QStringLiteral("E"));
    QVERIFY(save->isEnabled());
    save->click();
    // Off straight after the save, though the field still reads E.
    QVERIFY(!save->isEnabled());
    QCOMPARE(w.saved, QStringList({ "E" }));
    // The new entry is appended to the list but shown at the top of the pane.
    QCOMPARE(list.size(), 5);
    QCOMPARE(list.last().tagfilter.itemIdList, QList<int>({ 5, 6 }));
    QCOMPARE(names(tags), QStringList({ "E", "B", "D", "A" }));
    nameField->clear();
    QVERIFY(!save->isEnabled());

    // an existing name of another kind: replaced in place, no row; the alarm
    // pane's row now applies the new query
    ReportQueryData *entryC = &list[2];
    nameField->setText(QStringLiteral("C"));
    save->click();
    QCOMPARE(w.saved, QStringList({ "E", "C" }));
    QCOMPARE(list.size(), 5);
    QCOMPARE(&list[2], entryC);
    // C now has the tag page's latest content and ids, taken from the query set with setLatest.
    QCOMPARE(list[2].contentType, CONTENT_TAGLOGS);
    QCOMPARE(list[2].tagfilter.itemIdList, QList<int>({ 5, 6 }));
    QCOMPARE(names(tags).size(), 4);
    alarms->links().first()->link()->onLinkActiveted();
    QCOMPARE(w.alarmRuns.last(), entryC);
    QCOMPARE(w.alarmRuns.last()->tagfilter.itemIdList, QList<int>({ 5, 6 }));

    // the alarm pane saves the alarm page's latest query
    ReportQueryData alarmLatest;
    alarmLatest.contentType = CONTENT_ALARMLOGS;
    alarmLatest.alarmfilter.itemIdList = { 9 };
    w.setLatest(CONTENT_ALARMLOGS, alarmLatest);
    child<QLineEdit>(alarms, "lineEdit_curFilter")->setText(QStringLiteral("F"));
    // F goes to the end of the list with alarm content and shows above C in the alarm pane.
    child<QToolButton>(alarms, "toolButton_save")->click();
    QCOMPARE(list.last().queryName, QStringLiteral("F"));
    QCOMPARE(list.last().contentType, CONTENT_ALARMLOGS);
    QCOMPARE(names(alarms), QStringList({ "F", "C" }));

    // removing D: its row and entry, one file removal; the others stay
    QuerLinkWidget *rowD = tags->links().at(2);
    QCOMPARE(rowD->link()->query()->queryName, QStringLiteral("D"));
    QPointer<QuerLinkWidget> gone = rowD;
    // The row leaves the pane's list at once, while the widget itself is destroyed only once the
    // event loop runs, hence the QTRY below.
    rowD->remover()->click();
    QCOMPARE(w.deleted, QStringList({ "D" }));
    QCOMPARE(names(tags), QStringList({ "E", "B", "A" }));
    QTRY_VERIFY_WITH_TIMEOUT(!gone, testsupport::HangMs);
    QStringList left;
    for (const ReportQueryData &q : list)
        left << q.queryName;
    // D is gone and the other entries keep their order.
    QCOMPARE(left, QStringList({ "A", "B", "C", "E", "F" }));
    QCOMPARE(names(alarms), QStringList({ "F", "C" }));

    // a name is shown as text, never as markup
    nameField->setText(QStringLiteral("<b>x</b>"));
    save->click();
    QLabel *link = tags->links().first()->link();
    QVERIFY(link->text().contains(QStringLiteral("&lt;b&gt;x&lt;/b&gt;")));
    QVERIFY(!link->text().contains(QStringLiteral("<b>")));
    QTextDocument shown;
    shown.setHtml(link->text());
    // Parsing the link's HTML gives back the name exactly as typed.
    QCOMPARE(shown.toPlainText(), QStringLiteral("<b>x</b>"));
}

// Runs initTestCase once and then each test slot in declaration order, with init and cleanup
// around every one.
QTEST_MAIN(tst_ReportWidget)
#include "tst_reportwidget.moc"
