// The operator's active alarms view on a station logged in to plantserver:
// an acknowledgement given through the row's menu comes back from the server,
// and "Open station page" asks for the page that shows the alarm's tag.
#include "activealarmswidget.h"
#include "alarmhandler.h"
#include "coreapp.h"
#include "modalanswerer.h"
#include "mtreeview.h"
#include "pagenavigator.h"
#include "passwordstore.h"
#include "projectsettings.h"
#include "reportdeskresources.h"
#include "stationfixture.h"
#include "stationwindowrecorder.h"
#include "testsupport.h"

#include <QApplication>
#include <QDialogButtonBox>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QTimer>
#include <QtTest>

#include <memory>

using namespace station;
using testsupport::StationFixture;

namespace {

// The fixture's pages as the page store would list them; records requests.
class PagesRecorder : public PageNavigator
{
public:
    // Keeps a reference to the fixture, which must outlive the recorder. Page ids are given in the
    // fixture's order.
    explicit PagesRecorder(const StationFixture &server) : m_server(server) {}
    // Reports success with nothing to read, since the pages come straight from the fixture.
    bool readPreTabInfo() override { return true; }
    QList<int> pageIds() const override
    {
        QList<int> ids;
        for (const StationFixture::Page &p : m_server.pages)
            ids << p.id;
        return ids;
    }
    // Returns the tags of the first page with this id, or an empty list for an unknown id.
    QList<int> tagIdsOfPage(int pageId) const override
    {
        for (const StationFixture::Page &p : m_server.pages)
            if (p.id == pageId)
                return p.tagIds;
        return {};
    }
    // Records the requested screen instead of changing it, so the test can compare what the alarm
    // view asked for.
    void onRequest_change_screen(int request) override { requests << request; }

    QList<int> requests;

private:
    const StationFixture &m_server;
};

// Row of an alarm id in the view's model, -1 without one.
int rowOf(const QAbstractItemModel *shown, int alarmId)
{
    // Column 3 holds the alarm id. The scan returns the first matching row.
    for (int r = 0; r < shown->rowCount(); ++r)
        if (shown->index(r, 3).data().toInt() == alarmId)
            return r;
    return -1;
}

} // namespace

// A single test against one fixture server, which is started once for the whole run.
class TstStationAlarms : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void acknowledgeAndOpenPage();

private:
    std::unique_ptr<StationFixture> m_server;
};

// Skipped without PostgreSQL. The password store is disabled and resources are initialised before
// the fixture starts.
void TstStationAlarms::initTestCase()
{
    REQUIRE_PG();
    m_server = std::make_unique<StationFixture>();
    PasswordStore::setDisabled(true);
    reportdesk::initResources();
    QString why;
    QVERIFY2(m_server->start(&why), qPrintable(why));
}

// Releases the fixture at the end of the run.
void TstStationAlarms::cleanupTestCase()
{
    m_server.reset();
}

// Points the settings at the fixture and lets the state timer drive the core until appState is 3.
// The navigator is installed only after that. The acknowledgement then goes through the row menu
// and the dialog, and it must come back from the server with the user name and the message.
void TstStationAlarms::acknowledgeAndOpenPage()
{
    ProjectSettings *settings = ProjectSettings::instance();
    settings->setServerIp(QString("%1:%2").arg(m_server->host()).arg(m_server->port()));
    settings->setUserName(m_server->userName());
    settings->setUserPwd(m_server->password());
    settings->setProjectVersion(0);
    testsupport::StationWindowRecorder window;
    CoreApp core(&window);
    // The window's project-load hook reads the project information first and the channel and tag
    // data after it, and fails if the first step fails.
    window.onLoadProject = [&] {
        if (!core.load_project_information(nullptr))
            return false;
        core.loadChTgData();
        return true;
    };
    PagesRecorder pages(*m_server);
    core.startStateTimer();
    // LongHangMs is used because this wait covers login and the project load.
    QTRY_COMPARE_WITH_TIMEOUT(core.appState(), 3, testsupport::LongHangMs);
    AlarmHandler::instance()->setPageNavigator(&pages);

    ActiveAlarmsWidget w;
    w.resize(900, 300);
    w.show();
    MTreeView *view = w.treeView();
    const QAbstractItemModel *shown = view->model();
    const int alarm = StationFixture::CounterAlarm;
    // Waits until the counter alarm's row exists and its column 0 reads "ALARM TRIGGERED".
    QTRY_VERIFY_WITH_TIMEOUT(rowOf(shown, alarm) >= 0
            && shown->index(rowOf(shown, alarm), 0).data().toString() == QLatin1String("ALARM TRIGGERED"),
        testsupport::HangMs);

    // The row's menu: "Acknowledge the alarm", then the dialog with the message.
    auto openMenuAndChoose = [&](int action) {
        // The choice is queued before the menu opens, and it can only happen while
        // onCustomContextMenu is still running. So chosen is true on return only if the popup ran
        // its own event loop and the action at that index was enabled. The action is triggered one
        // more turn later, after the menu has closed.
        bool chosen = false;
        QTimer::singleShot(0, [&, action] {
            auto *menu = qobject_cast<QMenu *>(QApplication::activePopupWidget());
            if (!menu)
                return;
            QAction *a = menu->actions().at(action);
            chosen = a->isEnabled();
            menu->close();
            if (chosen)
                QTimer::singleShot(0, a, &QAction::trigger);
        });
        // Opens the menu at the centre of the alarm row's column-3 cell.
        w.onCustomContextMenu(view->visualRect(shown->index(rowOf(shown, alarm), 3)).center());
        return chosen;
    };
    bool dialogSeen = false;
    // The dialog answer is registered before the menu is opened, so it is in place when the
    // acknowledgement dialog appears. It fills in the message and clicks OK.
    testsupport::answerNextModal([&](QWidget *dialog) {
        dialogSeen = true;
        dialog->findChild<QLineEdit *>("lineEdit_ackMessage")->setText("pump reset");
        dialog->findChild<QDialogButtonBox *>("buttonBox")->button(QDialogButtonBox::Ok)->click();
    });
    // Menu entry 0 is the acknowledgement.
    QVERIFY(openMenuAndChoose(0));
    QTRY_VERIFY_WITH_TIMEOUT(dialogSeen, testsupport::HangMs);
    QTRY_COMPARE_WITH_TIMEOUT(shown->index(rowOf(shown, alarm), 0).data().toString(),
        QString("ALARM ACKNOWLEDGED"), testsupport::HangMs);
    // The row is looked up again, because it may have moved when the model updated.
    const int row = rowOf(shown, alarm);
    QCOMPARE(shown->index(row, 1).data().toString(), m_server->userName());
    QCOMPARE(shown->index(row, 2).data().toString(), QString("pump reset"));

    // "Open station page": the first page showing the alarm's tag, by its id + 3.
    int expected = -1;
    for (const StationFixture::Page &p : m_server->pages)
        if (expected < 0 && p.tagIds.contains(int(StationFixture::CounterTag)))
            expected = p.id + 3;
    QVERIFY2(expected >= 0, "no fixture page shows the counter tag");
    // Menu entry 1 opens the station page. Exactly one request, for the expected value, must be
    // recorded.
    QVERIFY(openMenuAndChoose(1));
    QTRY_COMPARE_WITH_TIMEOUT(pages.requests, QList<int> { expected }, testsupport::HangMs);
    // The handler is a singleton that outlives the stack-based recorder, so the navigator is
    // cleared before the recorder goes away.
    AlarmHandler::instance()->setPageNavigator(nullptr);
}

// A main of its own gives the widgets a QApplication before the test object runs.
// QTEST_SET_MAIN_SOURCE_PATH records the source folder for QTest.
int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    TstStationAlarms tc;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&tc, argc, argv);
}

#include "tst_stationalarms.moc"
