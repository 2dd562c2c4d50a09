/*
 * Drives PageStore through an operator station with no server, to check how project pages become
 * tabs, dialogs and linked pages. Each case builds a Station, which points a CoreApp at a fresh
 * project folder under a temporary HOME and feeds it a login answer through Comm. The case then
 * writes the ini and page files and runs the same build sequence the main window uses: read the
 * tab info, preload, order and populate. After that it switches tabs, raises page-change requests
 * or delivers files through the core. It checks the tab bar, each engine's create and clear
 * counts, and the commands and file slots queued in Comm. One UrlRecorder, registered for the
 * whole run, catches every URL the desktop would open.
 */
#include "activealarmswidget.h"
#include "alarmhandler.h"
#include "alarmmonitor.h"
#include "comm.h"
#include "coreapp.h"
#include "fancytabbar.h"
#include "fancytabwidget.h"
#include "mtreeview.h"
#include "pagedescriptor.h"
#include "pagestore.h"
#include "projectdata.h"
#include "projectsettings.h"
#include "reportwidget.h"
#include "scadaengine.h"
#include "scadascene.h"
#include "scadaview.h"
#include "scafileprocessor.h"
#include "scrolltext.h"
#include "stationresources.h"
#include "stationwindowrecorder.h"
#include "testsupport.h"
#include "tgchfileprocessor.h"

#include "user/filetransfermessage.h"
#include "user/userauthacceptmessage.h"

#include <QDesktopServices>
#include <QDialog>
#include <QScreen>
#include <QScrollBar>
#include <QSettings>
#include <QSignalSpy>
#include <QStackedWidget>
#include <QTemporaryDir>
#include <QtTest>

#include <memory>

using namespace station;
using namespace kavo::mRti;
using testsupport::LogCapture;
using testsupport::StationWindowRecorder;

namespace {

// Set once in initTestCase and never freed, so HOME and XDG_CONFIG_HOME point at a live folder for
// the whole run.
QTemporaryDir *g_home = nullptr;

// One page entry of the project ini; writeIni copies each field into a SceneLoadData_t descriptor,
// and tags goes to TagIdsInUse.
struct PageSpec
{
    // Only name, file and id are required; the rest default to an unrestricted tab with no icon or
    // tags, so brace lists in the cases can give just three values.
    PageSpec(const QString &name, const QString &file, int id, PageType type = ScadaTab, qint64 rights = 0,
             qint64 rights2 = 0, const QString &icon = QString(), const QList<int> &tags = {})
        : name(name), file(file), id(id), type(type), rights(rights), rights2(rights2), icon(icon), tags(tags)
    {
    }
    QString name;
    QString file;
    int id = 0;
    PageType type = ScadaTab;
    // In tabsFollowRightsAndRoles a page whose mask holds a bit the logged-in user's matching mask
    // lacks is left out; 0 puts no restriction on the page.
    qint64 rights = 0;
    qint64 rights2 = 0;
    QString icon;
    QList<int> tags;
};

// Page file contents: size, own scaling, background, scrolling text.
struct PageFile
{
    // With the default 500x400 page, an opened dialog measures 525x425 in
    // pageChangeRequestsOpenByType.
    PageFile(QSize geometry = QSize(500, 400), bool customSize = true, ScaleType scale = ScaleToVisible,
             const QString &bgImage = QString(), bool scrollingText = false)
        : geometry(geometry), customSize(customSize), scale(scale), bgImage(bgImage), scrollingText(scrollingText)
    {
    }
    QSize geometry = QSize(500, 400);
    bool customSize = true;
    ScaleType scale = ScaleToVisible;
    QString bgImage;
    bool scrollingText = false;
};

// Receives the URLs the desktop would open.
class UrlRecorder : public QObject
{
    Q_OBJECT
public:
    // URLs in the order they were handed over; webLinks clears it first because the recorder lives
    // as long as the test object.
    QList<QUrl> opened;
public slots:
    // Registered by name ("open") in initTestCase through QDesktopServices::setUrlHandler, so the
    // slot's name and signature must stay as they are.
    void open(const QUrl &url) { opened << url; }
};

// Builds a page in memory, saves it with ScaFileProcessor into a throwaway folder and reads the
// bytes back, so a case can put them on disk or deliver them as a server answer; it returns an
// empty array if saving fails.
QByteArray pageFileBytes(const QString &name, int id, PageType type, const PageFile &f)
{
    ScaFileData page;
    page.sceneData.pageName = name;
    page.sceneData.pageID = id;
    page.sceneData.pageType = type;
    page.sceneData.pageGeometry = f.geometry;
    page.sceneData.customPageSize = f.customSize;
    page.sceneData.scaleToWindow = f.scale;
    page.sceneData.bgImage = f.bgImage;
    page.sceneData.addScrollingText = f.scrollingText;
    // Only with this flag does the page get a scrolling-text entry, which
    // cachedPagesKeepTheirItems relies on when it checks window.scrollText.
    if (f.scrollingText)
        page.sceneData.scrollingTextList << ScrollingText(3, QStringLiteral("Pump %1"));
    // The temporary folder is deleted when the function returns, so the file has to be read back
    // before that.
    QTemporaryDir dir;
    const QString path = dir.path() + "/page.sca";
    if (!ScaFileProcessor::saveFileData(&page, path))
        return QByteArray();
    return testsupport::readFile(path);
}

// One operator station without a server: a core, the side tabs and the page
// store over a project folder in the test's home.
struct Station
{
    // Member order matters: the core is given &window and the store is given tabs and &core, so
    // each must already exist; destruction runs in reverse.
    StationWindowRecorder window;
    CoreApp core{&window};
    std::unique_ptr<FancyTabWidget> tabs = std::make_unique<FancyTabWidget>();
    // A raw pointer on purpose: per the destructor, the store is destroyed with its tab widget and
    // is never deleted here.
    PageStore *store = new PageStore(tabs.get(), &core);
    QString folder;

    // initPaths derives projectPath from the project name; the folder is wiped and recreated so
    // files from an earlier run under the same name cannot leak in, and the fixed 1000x700 size
    // gives the views a known area.
    explicit Station(const QString &project)
    {
        core.initPaths(project);
        folder = core.proInfo().projectPath;
        QDir(folder).removeRecursively();
        QDir().mkpath(folder);
        tabs->resize(1000, 700);
    }
    ~Station()
    {
        tabs.reset(); // the store goes with its tab widget, before the core
    }

    // Comm is the core's; login, requests and the file slots all go through this same object.
    Comm *comm() { return core.commer(); }

    // Builds the server's auth-accept message and passes it to Comm as if it had arrived, so
    // rights, rights2, roles and the server's icon names take the real receive path; roles bit 1
    // yields a Reports tab in these cases, and every case logs in before building.
    void login(qint64 rights, qint64 rights2, int roles, const QString &alarmsIcon = QString(),
               const QString &reportsIcon = QString())
    {
        user::UserAuthAcceptMessage answer;
        answer.setAuthState(true);
        answer.setRights(rights);
        answer.setRights2(rights2);
        answer.setRoles(roles);
        answer.setClientAlarmsIcon(alarmsIcon);
        answer.setClientReportsIcon(reportsIcon);
        msg::Message m;
        m.setBuffer(answer.getBuffer(), answer.getBufferSize());
        comm()->onMessageReceived(m);
    }

    // Writes the ini the core reads: page order, background colour, screen size, tag file and one
    // array entry per page with a PageDescriptor-encoded ScaData, then has the core read it back.
    void writeIni(const QList<PageSpec> &pages, const QString &order = QString(), const QList<QByteArray> &raw = {})
    {
        QSettings ini(folder + "HalvorenScada.ini", QSettings::IniFormat);
        ini.beginGroup("Proje");
        // PAGE_ORDER is a dash-separated list of page ids such as "3-9-5"; an empty string leaves
        // the ini order.
        ini.setValue("PAGE_ORDER", order);
        // This colour comes back as each page's bgColor and as the scene's background brush when
        // no background image is loaded.
        ini.setValue("BG_COLOR", "#336699");
        ini.endGroup();
        ini.beginGroup("EkranSize");
        ini.setValue("SizeW", 800);
        ini.setValue("SizeH", 600);
        ini.endGroup();
        ini.beginGroup("EtiketDosyasi");
        ini.setValue("EtiketFile", "tags.xml");
        ini.endGroup();
        ini.beginWriteArray("EkranDosyasi");
        // The index carries on into the raw loop, so the raw entries follow the pages in the same
        // array and carry no TagIdsInUse.
        int i = 0;
        for (const PageSpec &p : pages) {
            ini.setArrayIndex(i++);
            SceneLoadData_t d;
            d.pageName = p.name;
            d.relativePath = p.file;
            d.pageID = p.id;
            d.pageIcon = p.icon;
            d.pageType = p.type;
            d.rights = p.rights;
            d.rights2 = p.rights2;
            ini.setValue("ScaData", PageDescriptor::write(d));
            ini.setValue("TagIdsInUse", QVariant::fromValue(p.tags));
        }
        for (const QByteArray &bytes : raw) {
            ini.setArrayIndex(i++);
            ini.setValue("ScaData", bytes);
        }
        ini.endArray();
        // Flushes to disk before readIniFile opens the file through its own reader.
        ini.sync();
        QVERIFY(core.readIniFile());
    }

    // Pages that are never written here are missing on disk and get requested from the server when
    // first shown.
    void writePage(const PageSpec &p, const PageFile &f = PageFile())
    {
        QVERIFY(testsupport::writeFile(folder + p.file, pageFileBytes(p.name, p.id, p.type, f)));
    }

    // What the main window does once the project is ready.
    void build()
    {
        // readPreTabInfo fills the page list from the ini; preloading, ordering by PAGE_ORDER and
        // populating must follow in this order, and clearTabsFreesEveryPage runs the same sequence
        // again after clearTabs.
        QVERIFY(store->readPreTabInfo());
        for (ScadaPageData *page : store->getPages())
            store->preloadPage(page, tabs.get());
        store->setOrderData();
        store->orderPages();
        store->populateTabs();
    }

    // Linear search by page id; nullptr when the page was left out because of rights or a refused
    // path.
    ScadaPageData *page(int id)
    {
        for (ScadaPageData *p : store->getPages())
            if (p->window.pageID == id)
                return p;
        return nullptr;
    }
    // Calls page() twice and yields nullptr when the page does not exist.
    ScadaEngine *engine(int id) { return page(id) ? page(id)->window.engine.data() : nullptr; }

    // Copies each queued command by value, so the list stays valid after Comm drops an entry once
    // it has been answered.
    QList<CommandQueueItem> requests() const
    {
        QList<CommandQueueItem> out;
        for (CommandQueueItem *item : core.commer()->commands())
            out << *item;
        return out;
    }
    // File names of the open receive slots, in slot order.
    QStringList requestedFiles() const
    {
        QStringList out;
        for (const FileReceiveSlot &slot : core.commer()->fileSlots)
            out << slot.fileName;
        return out;
    }

    // The server's answer to a file request, through the core as it arrives.
    void deliverFile(qint64 transNo, const QByteArray &content)
    {
        // The whole content is sent as part 0 of a single part, with its real checksum, so the
        // core completes transfer transNo at once.
        core.getFileDataPart(content, 0, 1, user::FileTransferMessage::checksum(content), transNo);
    }
    // Returns 0 when no slot asks for the file, which lets a case test whether a request exists
    // with QVERIFY.
    qint64 requestFor(const QString &fileName) const
    {
        for (const FileReceiveSlot &slot : core.commer()->fileSlots)
            if (slot.fileName == fileName)
                return slot.transNo;
        return 0;
    }
};

QPixmap solid(QColor colour)
{
    // 16x16, so pixel (8, 8) read by colourOf lies inside the fill.
    QPixmap p(16, 16);
    p.fill(colour);
    return p;
}

// PNG bytes of one colour, used both for files placed in the project folder and for server
// deliveries.
QByteArray pngOf(QColor colour)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    solid(colour).save(&buffer, "PNG");
    return bytes;
}

} // namespace

class TestPageStore : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void tabsFollowRightsAndRoles_data();
    void tabsFollowRightsAndRoles();
    void pageOrderPutsUnlistedPagesFirst();
    void damagedDescriptorsReadAsEmptyFields();
    void iconsComeFromTheProjectOrAreRequested();
    void namesLeavingTheProjectFolderAreRefused_data();
    void namesLeavingTheProjectFolderAreRefused();
    void cachedPagesKeepTheirItems();
    void missingPageFileIsRequestedOnce();
    void pageChangeRequestsOpenByType_data();
    void pageChangeRequestsOpenByType();
    void tallDialogFitsTheScreen();
    void alarmOpensThePageOfItsTag();
    void webLinks_data();
    void webLinks();
    void reportQueryOpensTheReportsTab();
    void scalingAndScrollBars();
    void backgroundIsRequestedWhenMissing();
    void clearTabsFreesEveryPage();

private:
    // One recorder for every case, bound to each scheme in initTestCase.
    UrlRecorder m_urls;
};

void TestPageStore::initTestCase()
{
    g_home = new QTemporaryDir;
    QVERIFY(g_home->isValid());
    // The environment is changed before anything reads settings, so QSettings and ProjectSettings
    // work under the temporary home.
    qputenv("HOME", g_home->path().toUtf8());
    qputenv("XDG_CONFIG_HOME", (g_home->path() + "/.config").toUtf8());
    initResources();
    // file, javascript and the empty scheme (bare paths) are bound too, so a link PageStore lets
    // through would show up in m_urls instead of reaching the desktop; webLinks expects none for
    // them.
    for (const char *scheme : {"http", "https", "mailto", "file", "javascript", ""})
        QDesktopServices::setUrlHandler(QString::fromLatin1(scheme), &m_urls, "open");
}

void TestPageStore::tabsFollowRightsAndRoles_data()
{
    QTest::addColumn<int>("roles");
    QTest::addColumn<int>("linkIndex");
    // Role bit 1 adds Reports at index 3, which pushes the linked page's view to index 4; without
    // it the link sits at index 3.
    QTest::newRow("report role") << 1 << 4;
    QTest::newRow("no report role") << 2 << 3;
}

void TestPageStore::tabsFollowRightsAndRoles()
{
    QFETCH(int, roles);
    QFETCH(int, linkIndex);
    Station s("tabs");
    // The user holds rights 0b0110 and rights2 0b1000: pages 1 and 2 qualify, page 3 has no mask,
    // and pages 5, 6 and 7 each need a bit the user lacks.
    s.login(0b0110, 0b1000, roles);
    s.writeIni({{"Plant/Area/Pumps", "pumps.sca", 1, ScadaTab, 0b0010, 0},
                {"Boilers", "boilers.sca", 2, ScadaTab, 0, 0b1000},
                {"Detail", "detail.sca", 3, ScadaPageLink},
                {"Popup", "popup.sca", 4, ScadaDialog},
                {"Secret", "secret.sca", 5, ScadaTab, 0b0001, 0},
                {"Secret2", "secret2.sca", 6, ScadaTab, 0, 0b0100},
                {"SecretLink", "secret3.sca", 7, ScadaPageLink, 0b10000, 0}});
    s.build();

    // The dialog (page 4) is kept in the store but gets no tab, hence tabIndex -1 below.
    QCOMPARE(s.store->pageIds(), QList<int>({1, 2, 3, 4}));
    FancyTabBar *bar = s.tabs->tabBar();
    // Only the tab pages, Alarms and Reports go on the bar; the linked page is a widget page
    // without a bar entry, so pageCount is linkIndex + 1.
    QCOMPARE(bar->count(), roles & 1 ? 4 : 3);
    // The tab shows only the last path segment of "Plant/Area/Pumps".
    QCOMPARE(bar->tabText(0), QStringLiteral("Pumps"));
    QCOMPARE(bar->tabToolTip(0), QStringLiteral("Pumps"));
    QCOMPARE(bar->tabText(1), QStringLiteral("Boilers"));
    QCOMPARE(s.page(1)->window.tabIndex, 0);
    QCOMPARE(s.page(2)->window.tabIndex, 1);
    QCOMPARE(s.store->alarmTabIndex(), 2);
    QCOMPARE(s.tabs->pageAt(2), static_cast<QWidget *>(AlarmMonitor::instance()));
    QCOMPARE(s.store->reportTabIndex(), roles & 1 ? 3 : -1);
    QCOMPARE(bar->tabText(2), QStringLiteral("Alarms"));
    if (roles & 1)
        QCOMPARE(bar->tabText(3), QStringLiteral("Reports"));
    QCOMPARE(s.page(3)->window.tabIndex, linkIndex);
    QCOMPARE(s.tabs->pageAt(linkIndex), static_cast<QWidget *>(s.page(3)->window.view.data()));
    QCOMPARE(s.tabs->pageCount(), linkIndex + 1);
    QCOMPARE(s.page(4)->window.tabIndex, -1);
    for (int i = 0; i < bar->count(); ++i)
        QVERIFY(s.tabs->isTabEnabled(i));
    // No tags were given for page 1, so its list is empty.
    QCOMPARE(s.store->tagIdsOfPage(1), QList<int>());
}

void TestPageStore::pageOrderPutsUnlistedPagesFirst()
{
    Station s("order");
    s.login(0, 0, 0);
    // Id 3 in the order matches no page and is ignored; page 7 is not listed, so it comes first,
    // then 9 and 5 in the listed order, giving {7, 9, 5}.
    s.writeIni({{"Five", "5.sca", 5}, {"Nine", "9.sca", 9}, {"Seven", "7.sca", 7}}, "3-9-5");
    s.build();
    QCOMPARE(s.store->pageIds(), QList<int>({7, 9, 5}));
    QCOMPARE(s.tabs->tabBar()->tabText(0), QStringLiteral("Seven"));
    QCOMPARE(s.tabs->tabBar()->tabText(2), QStringLiteral("Five"));
}

void TestPageStore::damagedDescriptorsReadAsEmptyFields()
{
    Station s("damaged");
    s.login(0b01, 0, 0);
    SceneLoadData_t d;
    d.pageName = "Short";
    d.relativePath = "short.sca";
    d.pageID = 8;
    d.rights = 0b01;
    d.rights2 = 0b10; // the user lacks it, but it is cut off
    // full is cut by its last 8 bytes when passed to writeIni; the rights2 == 0 check below
    // depends on that cut.
    const QByteArray full = PageDescriptor::write(d);
    d.pageName = "NeedsRight";
    d.pageID = 9;
    d.rights = 0b10;
    QByteArray lacking = PageDescriptor::write(d);
    // Page 9 needs rights 0b10, which the user (0b01) lacks, and is cut the same way.
    lacking.chop(8);
    LogCapture log;
    // Tags {4, 42} travel through TagIdsInUse and must come back unchanged from tagIdsOfPage.
    s.writeIni({{"Tags", "tags.sca", 1, ScadaTab, 0, 0, QString(), {4, 42}}},
               QString(), {full.left(full.size() - 8), lacking, QByteArray("\xff\xff\xff\xf0garbage", 11)});
    s.build();
    // Rights2 cut off reads as 0: the rights test keeps it; the cut-off page
    // whose first mask the user lacks stays out; garbage has no page file.
    QCOMPARE(s.store->pageIds(), QList<int>({1, 8}));
    QCOMPARE(s.store->tagIdsOfPage(1), QList<int>({4, 42}));
    QCOMPARE(s.page(8)->window.rights2, 0);
}

void TestPageStore::iconsComeFromTheProjectOrAreRequested()
{
    Station s("icons");
    // Role 1 gives a Reports tab; the server names one alarms icon and one reports icon.
    s.login(0, 0, 1, "alarmicon.png", "reporticon.png");
    // here.png and reporticon.png exist in the project folder; missing.png and alarmicon.png do
    // not, so those two are requested.
    QVERIFY(testsupport::writeFile(s.folder + "here.png", pngOf(Qt::blue)));
    QVERIFY(testsupport::writeFile(s.folder + "reporticon.png", pngOf(Qt::magenta)));
    // Hidden pages {1, 3} show up as hidden columns 1 and 3 of the alarm tree; the setting is
    // reset afterwards because ProjectSettings is shared by every case.
    ProjectSettings::instance()->setHiddenPagesForAlarmMonitor({1, 3});
    s.writeIni({{"Missing", "a.sca", 1, ScadaTab, 0, 0, "missing.png"}, {"Here", "b.sca", 2, ScadaTab, 0, 0, "here.png"}});
    s.build();

    const auto colourOf = [&](int tab) { return s.tabs->tabBar()->tabIcon(tab).pixmap(16).toImage().pixelColor(8, 8); };
    const QColor checked = QIcon(":/images/checked.png").pixmap(16).toImage().pixelColor(8, 8);
    // Tab 0 shows the checked.png placeholder while missing.png is on its way; tab 2 (Alarms)
    // shows alarm.png until alarmicon.png arrives.
    QCOMPARE(colourOf(0), checked);
    QCOMPARE(colourOf(1), QColor(Qt::blue));
    QCOMPARE(colourOf(2), QIcon(":/images/alarm.png").pixmap(16).toImage().pixelColor(8, 8));
    QCOMPARE(colourOf(3), QColor(Qt::magenta));
    // One type-0 request each for the page icon and the server's alarm icon.
    const QList<CommandQueueItem> requests = s.requests();
    QCOMPARE(requests.size(), 2);
    QCOMPARE(requests.at(0).type, CMD_TAB_ICON);
    QCOMPARE(requests.at(0).tabIndex, 0);
    QCOMPARE(requests.at(1).type, CMD_TAB_ICON);
    QCOMPARE(requests.at(1).tabIndex, 2);
    QCOMPARE(s.requestedFiles(), QStringList({"missing.png", "alarmicon.png"}));

    MTreeView *alarms = AlarmMonitor::instance()->aalarmsWidget()->treeView();
    QVERIFY(alarms->isColumnHidden(1));
    QVERIFY(alarms->isColumnHidden(3));
    QVERIFY(!alarms->isColumnHidden(2));
    ProjectSettings::instance()->setHiddenPagesForAlarmMonitor({});

    // Delivering missing.png replaces tab 0's icon and removes that request and its slot; only the
    // alarm icon stays pending.
    s.deliverFile(s.requestFor("missing.png"), pngOf(Qt::yellow));
    QCOMPARE(colourOf(0), QColor(Qt::yellow));
    QCOMPARE(s.requests().size(), 1);
    QCOMPARE(s.requestedFiles(), QStringList({"alarmicon.png"}));
}

void TestPageStore::namesLeavingTheProjectFolderAreRefused_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<QString>("icon");
    // Each row makes either the page file or its icon point above or outside the project folder.
    QTest::newRow("page file up") << "../x.sca" << "";
    QTest::newRow("page file absolute") << "/abs/x.sca" << "";
    QTest::newRow("icon up") << "x.sca" << "../x.png";
    QTest::newRow("icon absolute") << "x.sca" << "/abs/x.png";
}

void TestPageStore::namesLeavingTheProjectFolderAreRefused()
{
    QFETCH(QString, file);
    QFETCH(QString, icon);
    Station s("paths");
    s.login(0, 0, 0);
    // A real file just outside, which must not be read.
    QVERIFY(testsupport::writeFile(s.folder + "../x.sca", pageFileBytes("Outside", 1, ScadaTab, PageFile())));
    LogCapture log;
    s.writeIni({{"Bad", file, 1, ScadaTab, 0, 0, icon}, {"Good", "good.sca", 2}});
    s.build();
    QCOMPARE(s.store->pageIds(), QList<int>({2}));
    QVERIFY(log.countContaining("Page skipped") == 1);
    // A refused page queues nothing: no page file request and no icon request.
    QVERIFY(s.requests().isEmpty());
}

void TestPageStore::cachedPagesKeepTheirItems()
{
    Station s("cache");
    s.login(0, 0, 0);
    const QList<PageSpec> pages = {{"One", "one.sca", 1}, {"Two", "two.sca", 2}, {"Link", "link.sca", 3, ScadaPageLink}};
    s.writeIni(pages);
    for (const PageSpec &p : pages)
        s.writePage(p, PageFile{QSize(500, 400), true, ScaleToVisible, QString(), p.id == 1});
    s.build();
    QSignalSpy shown(s.store, &PageStore::tabChanged);

    // Showing tab 0 emits tabChanged with the page id and creates the engine's items once; the
    // file exists, so no loading animation is shown.
    s.store->tabIndexChanged(0);
    QCOMPARE(shown.count(), 1);
    QCOMPARE(shown.at(0).at(0).toInt(), 1);
    QCOMPARE(s.engine(1)->createCount(), 1);
    QVERIFY(s.page(1)->window.loaded);
    QVERIFY(s.page(1)->window.scrollText);
    QCOMPARE(s.page(1)->window.scrollText->parentWidget(), static_cast<QWidget *>(s.page(1)->window.view.data()));
    QCOMPARE(s.page(1)->window.bgColor, QColor("#336699"));
    QVERIFY(!s.page(1)->window.view->isAnimationVisible());
    // Read once: later showings need no file.
    QVERIFY(QFile::remove(s.folder + "one.sca"));
    QVERIFY(testsupport::writeFile(s.folder + "one.sca", "not a page"));

    // Leaving an uncached page clears its engine and resets objectsCreated.
    s.tabs->setCurrentIndex(1);
    QCOMPARE(s.engine(1)->clearCount(), 1);
    QVERIFY(!s.page(1)->window.objectsCreated);
    s.tabs->setCurrentIndex(0);
    QCOMPARE(s.engine(1)->createCount(), 2);

    // Once page 1 is cached, switching away and back neither clears nor recreates it (counts stay
    // 2 and 1).
    s.store->addCurrentPageToCache();
    QCOMPARE(s.store->getPagesToCache(), QList<int>({1}));
    QVERIFY(s.store->isPageCached(1));
    s.tabs->setCurrentIndex(1);
    s.tabs->setCurrentIndex(0);
    QCOMPARE(s.engine(1)->createCount(), 2);
    QCOMPARE(s.engine(1)->clearCount(), 1);
    QVERIFY(s.requests().isEmpty());

    // A linked page is left like a tab: cleared unless cached.
    s.tabs->setCurrentPageLinkIndex(s.page(3)->window.tabIndex);
    QCOMPARE(s.store->currentPageData(), s.page(3));
    QCOMPARE(s.engine(3)->createCount(), 1);
    s.tabs->setCurrentIndex(1);
    QCOMPARE(s.engine(3)->clearCount(), 1);
    QCOMPARE(s.engine(1)->clearCount(), 1);

    // The duplicate 1 is dropped entirely by one removeCurrentPageFromCache, leaving {3}.
    s.store->setPagesToCache({1, 3, 1});
    s.tabs->setCurrentIndex(0);
    s.store->removeCurrentPageFromCache();
    QCOMPARE(s.store->getPagesToCache(), QList<int>({3}));
    // With no page window, addCurrentPageToCache leaves the list unchanged.
    s.tabs->setCurrentIndex(2); // the alarms tab shows no page
    QCOMPARE(s.store->currentTabWindow(), nullptr);
    s.store->addCurrentPageToCache();
    QCOMPARE(s.store->getPagesToCache(), QList<int>({3}));
}

void TestPageStore::missingPageFileIsRequestedOnce()
{
    Station s("missing");
    s.login(0, 0, 0);
    // Only page 2 is written; page 1's file, in a subfolder, is missing.
    const PageSpec one{"One", "sub/one.sca", 1}, two{"Two", "two.sca", 2};
    s.writeIni({one, two});
    s.writePage(two);
    s.build();
    QSignalSpy shown(s.store, &PageStore::tabChanged);

    // The missing file is requested once, as CMD_PAGE_FILE for tab 0; the loading animation runs
    // and tabChanged waits for the file.
    s.store->tabIndexChanged(0);
    QCOMPARE(s.requestedFiles(), QStringList({"sub/one.sca"}));
    QCOMPARE(s.requests().size(), 1);
    QCOMPARE(s.requests().at(0).type, CMD_PAGE_FILE);
    QCOMPARE(s.requests().at(0).tabIndex, 0);
    QVERIFY(s.page(1)->window.view->isAnimationVisible());
    QCOMPARE(shown.count(), 0);

    // The answer loads and creates the page, stops the animation, emits tabChanged once and
    // empties both the queue and the slots.
    s.deliverFile(s.requestFor("sub/one.sca"), pageFileBytes("One", 1, ScadaTab, PageFile()));
    QVERIFY(s.page(1)->window.loaded);
    QCOMPARE(s.engine(1)->createCount(), 1);
    QVERIFY(!s.page(1)->window.view->isAnimationVisible());
    QCOMPARE(shown.count(), 1);
    QVERIFY(s.requests().isEmpty());
    QVERIFY(s.comm()->fileSlots.isEmpty());

    // Arriving while another tab is shown: kept on disk, opened when chosen.
    QVERIFY(QFile::remove(s.folder + "two.sca"));
    // Page 2's file is now missing; showing tab 1 requests it, and the case moves back to tab 0
    // before the answer comes.
    s.tabs->setCurrentIndex(1);
    const qint64 late = s.requestFor("two.sca");
    QVERIFY(late);
    s.tabs->setCurrentIndex(0);
    // A late answer is written to disk but not loaded; the next showing of tab 1 loads it from
    // disk without a new request.
    s.deliverFile(late, pageFileBytes("Two", 2, ScadaTab, PageFile()));
    QVERIFY(QFile::exists(s.folder + "two.sca"));
    QVERIFY(!s.page(2)->window.loaded);
    QCOMPARE(s.engine(2)->createCount(), 0);
    QVERIFY(s.requests().isEmpty());
    s.tabs->setCurrentIndex(1);
    QVERIFY(s.page(2)->window.loaded);
    QCOMPARE(s.engine(2)->createCount(), 1);
    QVERIFY(s.requests().isEmpty());
    QVERIFY(s.comm()->fileSlots.isEmpty());

    // An answer nobody asked for changes nothing.
    s.store->onFileReady(12345);
}

void TestPageStore::pageChangeRequestsOpenByType_data()
{
    QTest::addColumn<int>("type");
    QTest::newRow("tab") << int(ScadaTab);
    QTest::newRow("dialog") << int(ScadaDialog);
    QTest::newRow("link") << int(ScadaPageLink);
}

void TestPageStore::pageChangeRequestsOpenByType()
{
    QFETCH(int, type);
    Station s("change");
    s.login(0, 0, 0);
    // The target has page id 0; change requests in these cases always pass the page id plus 3 (99
    // + 3 names no page).
    const PageSpec first{"First", "first.sca", 5}, target{"Target", "target.sca", 0, PageType(type)};
    s.writeIni({first, target});
    s.writePage(first);
    s.writePage(target);
    s.build();
    s.tabs->show();
    s.tabs->setCurrentIndex(0);
    QCOMPARE(s.store->currentPageData(), s.page(5));

    s.store->onRequest_change_screen(99 + 3); // no such page
    QCOMPARE(s.store->currentPageData(), s.page(5));
    QCOMPARE(s.engine(0)->createCount(), 0);

    // Raised by the running page, as its items do.
    emit s.engine(5)->request_screen_change(0 + 3);
    ScadaPageData *p = s.page(0);
    QCOMPARE(p->window.engine->createCount(), 1);
    // A dialog opens in its own container titled with the page name, sized 525x425 for a 500x400
    // page, while the tab page stays current and uncleared.
    if (type == ScadaDialog) {
        QVERIFY(p->window.container);
        QCOMPARE(p->window.container->windowTitle(), QStringLiteral("Target"));
        QVERIFY(p->window.container->isVisible());
        QCOMPARE(p->window.container->size(), QSize(525, 425));
        QCOMPARE(s.store->currentPageData(), s.page(5)); // the tab stays
        QCOMPARE(s.engine(5)->clearCount(), 0);
        // Both reject and close clear the dialog's engine; reopening it in between creates the
        // items again (createCount 2).
        static_cast<QDialog *>(p->window.container.data())->reject();
        QCOMPARE(p->window.engine->clearCount(), 1);
        emit s.engine(5)->request_screen_change(3);
        QCOMPARE(p->window.engine->createCount(), 2);
        p->window.container->close();
        QCOMPARE(p->window.engine->clearCount(), 2);
    } else {
        // A tab or link replaces the current page and clears page 5; a tab moves the bar to index
        // 1, while a link leaves the bar at 0 with its view as the current page.
        QCOMPARE(s.store->currentPageData(), p);
        QCOMPARE(s.tabs->currentPage(), static_cast<QWidget *>(p->window.view.data()));
        QCOMPARE(s.tabs->currentIndex(), type == ScadaTab ? 1 : 0);
        QCOMPARE(s.engine(5)->clearCount(), 1);
    }
}

void TestPageStore::tallDialogFitsTheScreen()
{
    Station s("tall");
    s.login(0, 0, 0);
    const QRect screen = QGuiApplication::primaryScreen()->geometry();
    const PageSpec tall{"Tall", "tall.sca", 4, ScadaDialog};
    s.writeIni({tall});
    // A dialog page 200 px taller than the screen.
    s.writePage(tall, PageFile{QSize(300, screen.height() + 200)});
    s.build();
    s.store->onRequest_change_screen(4 + 3);
    QWidget *dialog = s.page(4)->window.container;
    QVERIFY(dialog && dialog->isVisible());
    // The height is capped at screen height - 50; the width is 300 + 25 = 325, centred, so x =
    // center.x - 162, and the top sits one title-bar height below the screen top.
    QCOMPARE(dialog->height(), screen.height() - 50);
    QCOMPARE(dialog->width(), 325);
    QCOMPARE(dialog->x(), screen.center().x() - 325 / 2);
    QCOMPARE(dialog->y(), screen.top() + dialog->style()->pixelMetric(QStyle::PM_TitleBarHeight));
}

void TestPageStore::alarmOpensThePageOfItsTag()
{
    Station s("alarm");
    s.login(0, 0, 0);
    FileDataTree tree;
    auto *alarm = new pAlarmItem_t;
    alarm->Id = 12;
    alarm->tagID = 42;
    tree.alarms << alarm;
    // The tag file defines alarm 12 on tag 42, read in by loadChTgData below.
    QVERIFY(TgchFileProcessor::writeToFile(&tree, s.folder + "tags.xml"));
    qDeleteAll(tree.alarms);
    // Pages 2 and 3 both use tag 42; the alarm must lead to page 2, the first in order, at tab
    // index 1.
    const QList<PageSpec> pages = {{"Plain", "plain.sca", 1, ScadaTab, 0, 0, QString(), {1, 2}},
                                   {"Pumps", "pumps.sca", 2, ScadaTab, 0, 0, QString(), {41, 42}},
                                   {"Also", "also.sca", 3, ScadaTab, 0, 0, QString(), {42}}};
    s.writeIni(pages);
    for (const PageSpec &p : pages)
        s.writePage(p);
    s.core.loadChTgData();
    s.build();
    s.tabs->setCurrentIndex(0);
    // Set only for this call so the shared AlarmHandler keeps no pointer to a store that dies with
    // this Station.
    AlarmHandler::instance()->setPageNavigator(s.store);
    AlarmHandler::instance()->goAlarmStation(12);
    AlarmHandler::instance()->setPageNavigator(nullptr);
    QCOMPARE(s.store->currentPageData(), s.page(2));
    QCOMPARE(s.tabs->currentIndex(), 1);
    // The page file's reading keeps the tag list.
    QCOMPARE(s.store->tagIdsOfPage(2), QList<int>({41, 42}));
}

void TestPageStore::webLinks_data()
{
    QTest::addColumn<QString>("link");
    QTest::addColumn<bool>("opens");
    // Only http, https and mailto are expected to open; every other row is refused and logged
    // once.
    QTest::newRow("https") << "https://example.org/x" << true;
    QTest::newRow("http") << "http://example.org/x" << true;
    QTest::newRow("mailto") << "mailto:ops@example.org" << true;
    QTest::newRow("file") << "file:///x" << false;
    QTest::newRow("javascript") << "javascript:x" << false;
    QTest::newRow("bare path") << "run.sh" << false;
    QTest::newRow("absolute path") << "/usr/bin/xterm" << false;
}

void TestPageStore::webLinks()
{
    QFETCH(QString, link);
    QFETCH(bool, opens);
    Station s("links");
    s.login(0, 0, 0);
    s.writeIni({});
    s.build();
    m_urls.opened.clear();
    LogCapture log;
    s.store->onRequest_webLink(link);
    QCOMPARE(m_urls.opened.size(), opens ? 1 : 0);
    if (opens)
        QCOMPARE(m_urls.opened.at(0), QUrl(link));
    QCOMPARE(log.countContaining("Web link refused"), opens ? 0 : 1);

    // A saved report query without a report window does nothing.
    s.store->onRequest_webLink(QStringLiteral("{\"reportType\":1}"));
    QCOMPARE(m_urls.opened.size(), opens ? 1 : 0);
    QCOMPARE(s.tabs->currentIndex(), -1);
}

void TestPageStore::reportQueryOpensTheReportsTab()
{
    Station s("reports");
    // Role 1 creates the Reports tab.
    s.login(0, 0, 1);
    const PageSpec page{"Page", "page.sca", 1};
    s.writeIni({page});
    s.writePage(page);
    s.build();
    s.tabs->setCurrentIndex(0);

    // The login leaves the report form for the tab's first show, which
    // brings it whole, under the window's own title.
    auto *reports = qobject_cast<ReportWidget *>(s.store->reportTab());
    QVERIFY(reports);
    const QString form = QStringLiteral("stackedWidget");
    QVERIFY(!reports->findChild<QStackedWidget *>(form));
    s.tabs->setCurrentIndex(s.store->reportTabIndex());
    QVERIFY(reports->findChild<QStackedWidget *>(form));
    QVERIFY(reports->findChild<QStackedWidget *>(form)->isVisibleTo(s.tabs.get()));
    // The title is the report window's own, taken over on its first showing.
    QCOMPARE(reports->windowTitle(), QStringLiteral("Zentriplex Reporter v0.9.59 "));
    s.tabs->setCurrentIndex(0);

    QVERIFY(s.store->reportWidget());
    QCOMPARE(static_cast<QWidget *>(s.store->reportWidget()), s.tabs->pageAt(s.store->reportTabIndex()));
    m_urls.opened.clear();
    // A report query switches to the Reports tab, leaves no current page and opens no URL.
    s.store->onRequest_webLink(QStringLiteral("{\"reportType\":1}"));
    QCOMPARE(s.tabs->currentIndex(), s.store->reportTabIndex());
    QCOMPARE(s.tabs->currentPage(), static_cast<QWidget *>(s.store->reportWidget()));
    QCOMPARE(s.store->currentPageData(), nullptr);
    QVERIFY(m_urls.opened.isEmpty());
    s.tabs->setCurrentIndex(0);
    s.store->openReportsPage();
    QCOMPARE(s.tabs->currentIndex(), s.store->reportTabIndex());
}

void TestPageStore::scalingAndScrollBars()
{
    Station s("scale");
    s.login(0, 0, 0);
    const PageSpec wide{"Wide", "wide.sca", 1}, fixed{"Fixed", "fixed.sca", 2};
    s.writeIni({wide, fixed});
    // In a 1000x600 view, ScaleToWidth gives 1000/500 - 0.01 = 1.99 and ScaleToHeight gives
    // 600/250 - 0.01 = 2.39; ScaleToVisible takes the smaller, 1.99, on both axes.
    s.writePage(wide, PageFile{QSize(500, 250), true, ScaleToWidth});
    // A 3000x2000 page with NoScale keeps scale 1.0 and has its scroll bars centred.
    s.writePage(fixed, PageFile{QSize(3000, 2000), true, NoScale});
    s.build();
    s.tabs->show();
    QVERIFY(QTest::qWaitForWindowExposed(s.tabs.get()));

    s.tabs->setCurrentIndex(0);
    ScadaView *view = s.page(1)->window.view;
    view->resize(1000, 600);
    s.store->scaleView(&s.page(1)->window, ScaleToWidth);
    QCOMPARE(view->transform().m11(), 1.99);
    QCOMPARE(view->transform().m22(), 1.99);
    s.store->scaleView(&s.page(1)->window, ScaleToHeight);
    QCOMPARE(view->transform().m11(), 600.0 / 250 - 0.01);
    s.store->scaleView(&s.page(1)->window, ScaleToVisible);
    QCOMPARE(view->transform().m11(), 1.99);
    // The page's own scaling (width) was applied on its first showing.
    QVERIFY(!s.page(1)->window.scalePending);

    s.tabs->setCurrentIndex(1);
    ScadaView *big = s.page(2)->window.view;
    QCOMPARE(big->transform().m11(), 1.0);
    for (QScrollBar *bar : {big->horizontalScrollBar(), big->verticalScrollBar()}) {
        QVERIFY(bar->maximum() > bar->minimum());
        QCOMPARE(bar->value(), (bar->minimum() + bar->maximum()) / 2);
    }
}

void TestPageStore::backgroundIsRequestedWhenMissing()
{
    Station s("background");
    s.login(0, 0, 0);
    const PageSpec page{"Pic", "pic.sca", 1}, up{"Up", "up.sca", 2};
    s.writeIni({page, up});
    // images/bg.png does not exist; ../bg.png exists but lies outside the project folder.
    s.writePage(page, PageFile{QSize(500, 400), true, ScaleToVisible, "images/bg.png"});
    s.writePage(up, PageFile{QSize(500, 400), true, ScaleToVisible, "../bg.png"});
    QVERIFY(testsupport::writeFile(s.folder + "../bg.png", pngOf(Qt::red)));
    s.build();

    s.tabs->setCurrentIndex(0);
    ScadaPageData *p = s.page(1);
    // Until the image arrives, the scene uses the ini colour and CMD_BACKGROUND_IMAGE is queued
    // with the page's data.
    QCOMPARE(p->window.scene->backgroundBrush(), QBrush(QColor("#336699")));
    QVERIFY(p->window.view->bgim().isNull());
    QCOMPARE(s.requests().size(), 1);
    QCOMPARE(s.requests().at(0).type, CMD_BACKGROUND_IMAGE);
    QCOMPARE(s.requests().at(0).pageData, p);
    QCOMPARE(s.requestedFiles(), QStringList({"images/bg.png"}));

    // The delivered image becomes the view's background and the queue empties.
    s.deliverFile(s.requestFor("images/bg.png"), pngOf(Qt::green));
    QCOMPARE(p->window.view->bgim().toImage().pixelColor(1, 1), QColor(Qt::green));
    QVERIFY(s.requests().isEmpty());

    // A background outside the project is neither read nor requested.
    LogCapture log;
    s.tabs->setCurrentIndex(1);
    QVERIFY(s.page(2)->window.loaded);
    QVERIFY(s.page(2)->window.view->bgim().isNull());
    QCOMPARE(s.page(2)->window.scene->backgroundBrush(), QBrush(QColor("#336699")));
    QVERIFY(s.requests().isEmpty());
    QCOMPARE(log.countContaining("leaves the project folder"), 1);
}

void TestPageStore::clearTabsFreesEveryPage()
{
    Station s("clear");
    s.login(0, 0, 1);
    const QList<PageSpec> pages = {{"Tab", "tab.sca", 1},
                                   {"Dialog", "dialog.sca", 2, ScadaDialog},
                                   {"Link", "link.sca", 3, ScadaPageLink},
                                   {"Waiting", "waiting.sca", 4}};
    s.writeIni(pages);
    // Pages 1-3 are written with scrolling text; page 4 is left missing.
    for (int i = 0; i < 3; ++i)
        s.writePage(pages.at(i), PageFile{QSize(500, 400), true, ScaleToVisible, QString(), true});
    s.build();
    s.tabs->setCurrentIndex(0);
    s.store->onRequest_change_screen(2 + 3);
    // Dialogs and links take no bar slot, so bar index 1 is page 4 ("Waiting").
    s.tabs->setCurrentIndex(1); // page 4: its file is requested
    QCOMPARE(s.requests().size(), 1);

    // Pointers for parts a page lacks (container, scroll text) are null from the start and pass
    // the check below trivially.
    QList<QPointer<QObject>> owned;
    for (ScadaPageData *p : s.store->getPages())
        owned << p->window.view.data() << p->window.scene.data() << p->window.engine.data()
              << p->window.container.data() << p->window.scrollText.data();
    QPointer<QWidget> reports = s.store->reportTab();
    QVERIFY(reports);
    QCOMPARE(reports.data(), static_cast<QWidget *>(s.store->reportWidget()));

    // clearTabs drops every page and tab, cancels the pending request and deletes each page's
    // objects at once; the report widget goes later from the event loop, and the shared alarm
    // monitor is only unparented.
    s.store->clearTabs();
    QCOMPARE(s.store->count(), 0);
    QCOMPARE(s.store->currentPageData(), nullptr);
    QCOMPARE(s.tabs->pageCount(), 0);
    QCOMPARE(s.tabs->tabBar()->count(), 0);
    QVERIFY(s.requests().isEmpty());
    for (const QPointer<QObject> &o : owned)
        QVERIFY(!o);
    QVERIFY(reports); // later, from the event loop
    QTRY_VERIFY(!reports);
    QVERIFY(!AlarmMonitor::instance()->parent());

    // The next project load builds everything again.
    s.build();
    // The rebuild restores all 4 pages and 4 bar tabs: Tab, Waiting, Alarms and Reports.
    QCOMPARE(s.store->count(), 4);
    QCOMPARE(s.tabs->tabBar()->count(), 4);
}

// The moc include below is required because both Q_OBJECT classes are declared in this .cpp file.
QTEST_MAIN(TestPageStore)
#include "tst_pagestore.moc"
