// Pages whose files are not on disk, fetched from a running plantserver as
// their tabs are shown.
#include "comm.h"
#include "coreapp.h"
#include "fancytabwidget.h"
#include "pagestore.h"
#include "passwordstore.h"
#include "projectsettings.h"
#include "scadaengine.h"
#include "scadaview.h"
#include "stationfixture.h"
#include "stationresources.h"
#include "stationwindowrecorder.h"
#include "testsupport.h"

#include <QDir>
#include <QSignalSpy>
#include <QtTest>

#include <memory>

using namespace station;
using testsupport::StationFixture;

class TestPageServing : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase();
    void missingPagesComeFromTheServer();

private:
    std::unique_ptr<StationFixture> m_server;
};

void TestPageServing::initTestCase()
{
    REQUIRE_PG();
    m_server = std::make_unique<StationFixture>();
    PasswordStore::setDisabled(true);
    initResources();
    QString why;
    QVERIFY2(m_server->start(&why), qPrintable(why));
}

void TestPageServing::cleanupTestCase()
{
    m_server.reset();
}

void TestPageServing::missingPagesComeFromTheServer()
{
    const QString folder = QDir::homePath() + "/ScadaProjects/" + m_server->projectName() + "/";
    QDir(folder).removeRecursively();
    ProjectSettings *settings = ProjectSettings::instance();
    settings->setServerIp(QString("%1:%2").arg(m_server->host()).arg(m_server->port()));
    settings->setUserName(m_server->userName());
    settings->setUserPwd(m_server->password());
    settings->setProjectVersion(0);

    // The station as its main window drives it: the project is downloaded,
    // then the page list read and the tabs built.
    testsupport::StationWindowRecorder window;
    CoreApp core(&window);
    auto tabs = std::make_unique<FancyTabWidget>();
    tabs->resize(1000, 700);
    PageStore *store = new PageStore(tabs.get(), &core);
    window.onLoadProject = [&] {
        if (!core.load_project_information(store))
            return false;
        core.loadChTgData();
        for (ScadaPageData *page : store->getPages())
            store->preloadPage(page, tabs.get());
        store->setOrderData();
        store->orderPages();
        store->populateTabs();
        return true;
    };
    core.startStateTimer();
    QTRY_COMPARE_WITH_TIMEOUT(core.appState(), 3, testsupport::LongHangMs);
    // Order "9-5": the unlisted pages first, in descriptor order.
    QCOMPARE(store->pageIds(), QList<int>({9, 7, 11, 5}));
    ScadaPageData *overview = store->getPageAtIndex(0);
    ScadaPageData *pumps = store->getPageAtIndex(1);
    QVERIFY(overview && pumps);
    QCOMPARE(overview->window.pageID, 9);
    QVERIFY(!QFile::exists(folder + "pages/overview.sca"));

    Comm *comm = core.commer();
    QSignalSpy ready(&core, &CoreApp::fileReady);
    QSignalSpy shown(store, &PageStore::tabChanged);
    auto requested = [comm] {
        QStringList names;
        for (const FileReceiveSlot &slot : comm->fileSlots)
            names << slot.fileName;
        return names;
    };

    // Shown without its file: one request, the busy animation runs.
    tabs->setCurrentIndex(0);
    QCOMPARE(requested(), QStringList({"pages/overview.sca"}));
    QCOMPARE(comm->commands().size(), 1);
    QCOMPARE(comm->commands().at(0)->type, CMD_PAGE_FILE);
    QVERIFY(overview->window.view->isAnimationVisible());
    QTRY_COMPARE_WITH_TIMEOUT(ready.count(), 1, testsupport::HangMs);
    QVERIFY(overview->window.loaded);
    QCOMPARE(overview->window.engine->createCount(), 1);
    QVERIFY(!overview->window.view->isAnimationVisible());
    QCOMPARE(shown.count(), 1);
    QCOMPARE(shown.at(0).at(0).toInt(), 9);
    QVERIFY(comm->fileSlots.isEmpty());
    QVERIFY(comm->commands().isEmpty());

    // The answer for a tab left meanwhile is kept, not opened.
    tabs->setCurrentIndex(1);
    QCOMPARE(requested(), QStringList({"pages/pumps.sca"}));
    tabs->setCurrentIndex(0);
    QTRY_COMPARE_WITH_TIMEOUT(ready.count(), 2, testsupport::HangMs);
    QVERIFY(QFile::exists(folder + "pages/pumps.sca"));
    QVERIFY(!pumps->window.loaded);
    QCOMPARE(pumps->window.engine->createCount(), 0);
    QVERIFY(comm->fileSlots.isEmpty());
    QVERIFY(comm->commands().isEmpty());
    // Uncached, the overview's items were made again on coming back.
    QCOMPARE(overview->window.engine->createCount(), 2);

    // Chosen again, it opens from disk without asking.
    tabs->setCurrentIndex(1);
    QVERIFY(pumps->window.loaded);
    QCOMPARE(pumps->window.engine->createCount(), 1);
    QVERIFY(comm->fileSlots.isEmpty());
    QVERIFY(comm->commands().isEmpty());

    // A cached page keeps its items across a tab change.
    store->addCurrentPageToCache();
    tabs->setCurrentIndex(0);
    tabs->setCurrentIndex(1);
    QCOMPARE(pumps->window.engine->createCount(), 1);
    QCOMPARE(overview->window.engine->createCount(), 3);
    QCOMPARE(ready.count(), 2);
    tabs.reset();
}

QTEST_MAIN(TestPageServing)
#include "tst_pageserving.moc"
