/*
 * Keeps the station's list of visible pages and turns it into tabs. readPreTabInfo fills m_pages
 * from the project ini, setOrderData and orderPages sort the list, and populateTabs gives each
 * page a scene, view and engine and inserts the tabs in list order. A page's file is read and
 * parsed only when its tab is shown or its dialog opened. A file missing on disk is requested from
 * the server through Comm under a random transaction number, and onFileReady resumes the waiting
 * action when the file arrives. m_currentPage and m_currentWindow point into m_pages and are reset
 * whenever the pages are freed; leaving a tab discards its items unless its page id is in
 * m_pagesToCache.
 */
#include "pagestore.h"

#include "activealarmswidget.h"
#include "alarmmonitor.h"
#include "comm.h"
#include "coreapp.h"
#include "fancytabwidget.h"
#include "pagedescriptor.h"
#include "projectdata.h"
#include "projectpaths.h"
#include "projectsettings.h"
#include "report/reportengine.h"
#include "reportwidget.h"
#include "scadaengine.h"
#include "scadaobject.h"
#include "scadascene.h"
#include "scadaview.h"
#include "scrolltext.h"
#include "sdialog.h"
#include "stationwindow.h"

#include <QDebug>
#include <QDesktopServices>
#include <QFile>
#include <QFileInfo>
#include <QGridLayout>
#include <QScreen>
#include <QScrollBar>
#include <QSettings>
#include <QStyle>
#include <QUrl>

#include <algorithm>

namespace station {

namespace {

// Being a QPointer, this turns null when the store is deleted with its parent tab widget, so the
// next instance() call builds a new store.
QPointer<PageStore> g_instance;

// These are the request types this store queues itself; dropQueuedRequests removes only these and
// leaves any other Comm command queued.
bool isPageStoreRequest(CmdRequestType type)
{
    return type == CMD_TAB_ICON || type == CMD_PAGE_FILE || type == CMD_DIALOG_PAGE_FILE
        || type == CMD_BACKGROUND_IMAGE;
}

} // namespace

// The arguments count only when no live instance exists; a first call with null arguments yields a
// store without tab widget or core, whose methods then mostly return early.
PageStore *PageStore::instance(FancyTabWidget *tabWidget, CoreApp *core)
{
    if (!g_instance)
        g_instance = new PageStore(tabWidget, core);
    return g_instance;
}

// The tab widget becomes the QObject parent, so the store is deleted together with it.
PageStore::PageStore(FancyTabWidget *tabWidget, CoreApp *core)
    : QObject(tabWidget)
    , m_tabWidget(tabWidget)
    , m_core(core)
{
    // Lets QSettings turn the stored TagIdsInUse value back into a QList<int> in readPreTabInfo.
    qRegisterMetaTypeStreamOperators<QList<int>>("QList<int>");
    if (m_core)
        connect(m_core, &CoreApp::fileReady, this, &PageStore::onFileReady);
    if (m_tabWidget)
        connect(m_tabWidget, &FancyTabWidget::currentChanged, this, &PageStore::tabIndexChanged);
}

PageStore::~PageStore()
{
    // The tab widget may be half destroyed (this store is its child): it is
    // not touched here.
    dropQueuedRequests();
    // Requests are dropped before the pages are freed, so no queued command is left holding a page
    // pointer.
    freePages();
}

// Empty when there is no core or resolveInside refuses the name; callers treat empty as a reason
// to skip, not as a missing file to fetch.
QString PageStore::projectFile(const QString &relativeName) const
{
    if (!m_core)
        return QString();
    return ProjectPaths::resolveInside(m_core->proInfo().projectPath, relativeName);
}

// ---- page list ----

bool PageStore::readPreTabInfo()
{
    // Rereading starts from nothing: existing tabs, pages and pending requests are dropped first.
    if (!m_pages.isEmpty())
        clearTabs();
    // Without a core there is no ini to read; the list stays empty and the call still returns
    // true.
    if (!m_core)
        return true;
    Comm *comm = m_core->commer();
    // Without Comm no rights are held, so only pages whose two masks are both 0 pass the check
    // below.
    const qint64 held = comm ? comm->getUserRight() : 0;
    const qint64 held2 = comm ? comm->getUserRight2() : 0;
    QSettings ini(m_core->proInfo().projectPath + QStringLiteral("HalvorenScada.ini"), QSettings::IniFormat);
    const int size = ini.beginReadArray(QStringLiteral("EkranDosyasi"));
    for (int i = 0; i < size; ++i) {
        ini.setArrayIndex(i);
        // For the rights check below, a required mask 0b0110 with held rights 0b0111 gives 0b0110,
        // equal, so the page is kept; held rights 0b0100 give 0b0100 and the page is skipped.
        const SceneLoadData_t scene = PageDescriptor::read(ini.value(QStringLiteral("ScaData")).toByteArray());
        // Each required bit must be held; a mask of 0 asks nothing.
        if ((scene.rights & held) != scene.rights || (scene.rights2 & held2) != scene.rights2)
            continue;
        // Only types from ScadaTab to ScadaPageLink are kept, the same types the switch in
        // onRequest_change_screen handles.
        if (scene.pageType < ScadaTab || scene.pageType > ScadaPageLink) {
            qWarning() << "Page skipped, unknown page type" << int(scene.pageType) << "of" << scene.pageName;
            continue;
        }
        // A page whose file name, or icon name when one is set, is refused by projectFile is left
        // out of the list entirely.
        if (projectFile(scene.relativePath).isEmpty()
            || (!scene.pageIcon.isEmpty() && projectFile(scene.pageIcon).isEmpty())) {
            qWarning() << "Page skipped, its files lie outside the project folder:" << scene.pageName;
            continue;
        }
        // The window fields copy the descriptor so tabs can be built before the page file is read;
        // initPage later overwrites them from the file.
        auto *page = new ScadaPageData;
        page->fileData = new ScaFileData;
        page->fileData->sceneData = scene;
        pWindowListItem_t &w = page->window;
        w.pageType = scene.pageType;
        w.pageID = scene.pageID;
        w.pageName = scene.pageName;
        w.pageIcon = scene.pageIcon;
        w.relativePath = scene.relativePath;
        w.rights = scene.rights;
        w.rights2 = scene.rights2;
        page->relativePath = scene.relativePath;
        // The ini's tag list is kept as a fallback, which initPage restores when the page file
        // lists no tags.
        const QVariant tags = ini.value(QStringLiteral("TagIdsInUse"));
        if (tags.canConvert<QList<int>>())
            page->fileData->tagIdsInUse = tags.value<QList<int>>();
        m_pages.append(page);
    }
    ini.endArray();
    return true;
}

// The ids come in the list's current order, so after orderPages they follow the order the tabs are
// built in.
QList<int> PageStore::pageIds() const
{
    QList<int> ids;
    ids.reserve(m_pages.size());
    for (const ScadaPageData *page : m_pages)
        ids << page->window.pageID;
    return ids;
}

// A linear search where the first page with the id wins; an unknown id, or a page without file
// data, yields an empty list.
QList<int> PageStore::tagIdsOfPage(int pageId) const
{
    for (const ScadaPageData *page : m_pages)
        if (page->window.pageID == pageId)
            return page->fileData ? page->fileData->tagIdsInUse : QList<int>();
    return QList<int>();
}

// ---- building the tabs ----

void PageStore::preloadPage(ScadaPageData *page, FancyTabWidget *tabWidget)
{
    if (!page)
        return;
    StationWindow *win = m_core ? m_core->getWin() : nullptr;
    // Scene and view get the tab widget as parent and the engine gets the scene and Comm; the
    // menus come from the station window when there is one.
    auto *scene = new ScadaScene(win ? win->itemMenu() : nullptr, win ? win->sceneMenu() : nullptr, tabWidget);
    auto *view = new ScadaView(tabWidget);
    auto *engine = new ScadaEngine(scene, m_core ? m_core->commer() : nullptr);
    view->setScadaScene(scene);
    // A dialog page's view must not live in the tab widget; initPage later moves it into its
    // SDialog.
    if (page->window.pageType == ScadaDialog)
        view->setParent(nullptr);
    page->window.scene = scene;
    page->window.view = view;
    page->window.engine = engine;
    // The page has no scroll text until initPage creates one for a page that asks for it.
    page->window.scrollText = nullptr;
}

void PageStore::setOrderData()
{
    if (!m_core)
        return;
    // Each order entry is matched against every page with that id, so the cost is entries times
    // pages; pages the order does not name keep their current pageOrder.
    const QList<PageOrderData> order = m_core->proInfo().pageOrder;
    for (const PageOrderData &entry : order)
        for (ScadaPageData *page : qAsConst(m_pages))
            if (page->window.pageID == entry.pageId)
                page->window.pageOrder = entry.order;
}

// This must run after setOrderData and before populateTabs, which inserts tabs in m_pages order.
void PageStore::orderPages()
{
    // Adjacent swaps keep equal orders in descriptor order.
    std::stable_sort(m_pages.begin(), m_pages.end(), [](const ScadaPageData *a, const ScadaPageData *b) {
        return a->window.pageOrder < b->window.pageOrder;
    });
}

QIcon PageStore::tabIcon(const QString &fileName, const QIcon &fallback, int tabIndex)
{
    if (fileName.isEmpty())
        return fallback;
    const QString path = projectFile(fileName);
    if (path.isEmpty())
        return fallback;
    if (QFileInfo(path).isFile())
        return QIcon(path);
    // The name is accepted but the file is not on disk yet, so the default is shown now and
    // onFileReady swaps in the real icon at tabIndex once the file arrives.
    queuePageIconUpdate(tabIndex, fileName);
    return fallback;
}

// ensureForm runs on every call, so callers always get a built form; m_reportWidget is valid only
// while m_reportTab is set.
ReportWidget *PageStore::reportWidget() const
{
    if (!m_reportTab)
        return nullptr;
    m_reportWidget->ensureForm();
    return m_reportWidget;
}

QWidget *PageStore::createReportTab()
{
    Comm *comm = m_core ? m_core->commer() : nullptr;
    m_reportWidget = new ReportWidget(comm, m_core ? m_core->getTagChannelItemModel() : nullptr, m_tabWidget);
    // the widgets do not link the station: its engine is handed in
    m_reportWidget->setRemoteEngine(new ReportEngine(comm, m_reportWidget));
    return m_reportWidget;
}

void PageStore::populateTabs()
{
    if (!m_tabWidget)
        return;
    // Indexes restart at 0 on each build, and the counter ends one past the last tab inserted.
    m_tabIndex = 0;
    // One icon for every tab without its own: each new one probes its file.
    const QIcon iconFallback(QString::fromLatin1(DefaultTabIcon));
    // With three ScadaTab pages these take indexes 0 to 2, alarms take 3, reports take 4 when the
    // role allows, and the first linked page takes 5; dialog pages get no tab.
    for (ScadaPageData *page : qAsConst(m_pages)) {
        pWindowListItem_t &w = page->window;
        if (w.pageType != ScadaTab)
            continue;
        if (!w.view)
            preloadPage(page, m_tabWidget);
        // The label is the last part of the page name, so "Plant/Boiler" shows as "Boiler".
        const QString label = w.pageName.section(QLatin1Char('/'), -1);
        const QIcon icon = tabIcon(w.pageIcon, iconFallback, m_tabIndex);
        m_tabWidget->insertTab(m_tabIndex, w.view, icon, label);
        m_tabWidget->setTabToolTip(m_tabIndex, label);
        m_tabWidget->setTabEnabled(m_tabIndex, true);
        // getPageAtIndex and onFileReady later match against this stored index.
        w.tabIndex = m_tabIndex++;
    }

    Comm *comm = m_core ? m_core->commer() : nullptr;
    AlarmMonitor *alarms = AlarmMonitor::instance();
    const QIcon alarmIcon = tabIcon(comm ? comm->getClientAlarmsIcon() : QString(),
                                    QIcon(QString::fromLatin1(DefaultAlarmsIcon)), m_tabIndex);
    m_tabWidget->insertTab(m_tabIndex, alarms, alarmIcon, comm ? comm->getClientAlarmsText() : QString());
    // The alarm monitor is one process-wide instance; it is parented to the tab widget here and
    // detached again in clearTabs.
    alarms->setParent(m_tabWidget);
    m_alarmTab = alarms;
    alarms->aalarmsWidget()->setHiddenColumns(ProjectSettings::instance()->hiddenPagesForAlarmMonitor());
    m_tabWidget->setTabEnabled(m_tabIndex, true);
    m_alarmTabIndex = m_tabIndex++;

    // Bit 1 of the user's roles grants the reports tab; without it m_reportTab stays null and
    // reportWidget() returns null.
    if (comm && (comm->getRoles() & 1)) {
        const QIcon reportIcon = tabIcon(comm->getClientReportsIcon(), QIcon(QString::fromLatin1(DefaultReportsIcon)),
                                         m_tabIndex);
        m_reportTab = createReportTab();
        m_tabWidget->insertTab(m_tabIndex, m_reportTab, reportIcon, comm->getClientReportsText());
        m_tabWidget->setTabEnabled(m_tabIndex, true);
        m_reportTabIndex = m_tabIndex++;
    }

    for (ScadaPageData *page : qAsConst(m_pages)) {
        pWindowListItem_t &w = page->window;
        if (w.pageType != ScadaPageLink)
            continue;
        if (!w.view)
            preloadPage(page, m_tabWidget);
        // Linked pages take indexes after the fixed tabs but go in through insertLinkedPage, and
        // onRequest_change_screen reaches them with setCurrentPageLinkIndex.
        m_tabWidget->insertLinkedPage(m_tabIndex, w.view);
        w.tabIndex = m_tabIndex++;
    }
}

// ---- showing pages ----

ScadaPageData *PageStore::getPageAtIndex(int tabIndex) const
{
    // Returns the first non-dialog page with this index; dialogs are skipped because they never
    // get a tab.
    for (ScadaPageData *page : m_pages)
        if (page->window.tabIndex == tabIndex && page->window.pageType != ScadaDialog)
            return page;
    return nullptr;
}

void PageStore::tabIndexChanged(int tabIndex)
{
    // On leaving a tab or linked page whose id is not cached, its engine items are cleared and
    // objectsCreated is reset, so openCurrentTabPage rebuilds them on the next visit.
    if (ScadaPageData *shown = m_currentPage) {
        pWindowListItem_t &w = shown->window;
        if ((w.pageType == ScadaTab || w.pageType == ScadaPageLink) && w.scene && !isPageCached(w.pageID)) {
            if (w.engine)
                w.engine->clearAllObjects();
            w.objectsCreated = false;
        }
    }
    // The current pointers are cleared before loading, so an index with no page, such as alarms or
    // reports, leaves no current page.
    m_currentWindow = nullptr;
    m_currentPage = nullptr;
    loadPageAtIndex(tabIndex);
}

void PageStore::loadPageAtIndex(int tabIndex)
{
    m_currentPage = getPageAtIndex(tabIndex);
    m_currentWindow = m_currentPage ? &m_currentPage->window : nullptr;
    if (m_currentPage)
        openCurrentTabPage();
}

void PageStore::openCurrentTabPage()
{
    ScadaPageData *page = m_currentPage;
    if (!page || !page->window.view)
        return;
    pWindowListItem_t &w = page->window;
    w.view->showAndStartAnimation();
    const QString path = projectFile(page->relativePath);
    if (path.isEmpty())
        return;
    // The request carries the tab index, and onFileReady reopens the page only if that tab is
    // still current when the file arrives.
    if (!QFileInfo(path).isFile()) {
        // The animation runs on until the file arrives.
        queuePageDataRequest(w.tabIndex, page->relativePath);
        return;
    }
    // The file is parsed once per page; w.loaded stays true on later visits, so only the items are
    // rebuilt.
    if (!w.loaded && !loadPage(page, path)) {
        w.view->stopAndHideAnimation();
        return;
    }
    // Items are created on the first show, and again after tabIndexChanged cleared them for an
    // uncached page.
    if (!w.objectsCreated) {
        if (w.engine)
            w.engine->scadaengine_createObjects();
        if (w.scrollText)
            w.scrollText->updateWidgetGeometry();
        w.objectsCreated = true;
    }
    // NoScale here means the page's own scaleType is applied; clearing the flag makes the scaling
    // happen once per request.
    if (w.scalePending) {
        scaleView(&w, NoScale);
        w.scalePending = false;
    }
    w.view->stopAndHideAnimation();
    // Listeners hear the page id only once the page is fully shown.
    emit tabChanged(w.pageID);
}

bool PageStore::loadPage(ScadaPageData *page, const QString &path)
{
    QByteArray *bytes = readFile(path);
    if (!bytes) {
        qWarning() << "Page file cannot be opened:" << path;
        return false;
    }
    // The previous bytes are freed before the new array takes their place, so a page holds one
    // copy at a time.
    delete page->pageBytes;
    page->pageBytes = bytes;
    return initPage(page);
}

QByteArray *PageStore::readFile(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return nullptr;
    return new QByteArray(file.readAll());
}

bool PageStore::initPage(ScadaPageData *page)
{
    if (!page || !page->window.engine)
        return false;
    pWindowListItem_t &w = page->window;
    // The ini's tag list stays when the page file brings none.
    const QList<int> listedTags = page->fileData ? page->fileData->tagIdsInUse : QList<int>();
    delete page->fileData;
    page->fileData = w.engine->scadaengine_readFile(page->pageBytes);
    // After a parse failure fileData stays null and w.loaded stays false, so the next show reads
    // and parses the file again.
    if (!page->fileData) {
        qWarning() << "Page file is not a page:" << page->relativePath;
        return false;
    }
    if (page->fileData->tagIdsInUse.isEmpty())
        page->fileData->tagIdsInUse = listedTags;
    const SceneLoadData_t &scene = page->fileData->sceneData;
    w.customPageSize = scene.customPageSize;
    w.scaleType = scene.scaleToWindow;
    w.pageGeometry = scene.pageGeometry;
    w.bgImage = scene.bgImage;
    w.addScrollingText = scene.addScrollingText;
    w.scrollingTextList = scene.scrollingTextList;
    w.pageType = scene.pageType;
    w.pageID = scene.pageID;
    w.pageName = scene.pageName;
    w.pageIcon = scene.pageIcon;
    w.rights = scene.rights;
    w.rights2 = scene.rights2;
    // The background color always comes from the project, not the page file; without a core it is
    // the default white.
    const ProjectInformation info = m_core ? m_core->proInfo() : ProjectInformation();
    w.bgColor = info.bgColor;

    // Any earlier scroll line is deleted before a new one is made, so reloading a page does not
    // stack lines.
    if (w.addScrollingText && w.view) {
        delete w.scrollText.data();
        auto *line = new ScrollText(w.view);
        line->setVisible(true);
        line->setScrollingTextList(w.scrollingTextList);
        line->setComm(m_core ? m_core->commer() : nullptr);
        w.scrollText = line;
    }

    if (w.pageType == ScadaDialog) {
        // The dialog is built once per page and reused; later loads only resize and hide it.
        if (!w.container) {
            auto *dialog = new SDialog(m_tabWidget ? m_tabWidget->window() : nullptr);
            dialog->setWindowTitle(w.pageName);
            dialog->setEngine(w.engine);
            w.view->setParent(dialog);
            dialog->setView(w.view);
            auto *grid = new QGridLayout(dialog);
            grid->setSpacing(0);
            grid->setContentsMargins(0, 0, 0, 0);
            grid->addWidget(w.view, 0, 0);
            w.container = dialog;
        }
        // The margin adds 25 pixels each way, so an 800x600 page gives an 825x625 dialog.
        w.container->resize(w.pageGeometry + QSize(25, 25));
        if (w.scene)
            w.scene->setSceneRect(0, 0, w.pageGeometry.width(), w.pageGeometry.height());
        w.container->hide();
    } else {
        // Tab pages use their own size only with customPageSize; otherwise the scene takes the
        // project size, sizeW by sizeH.
        if (w.scene) {
            if (w.customPageSize)
                w.scene->setSceneRect(0, 0, w.pageGeometry.width(), w.pageGeometry.height());
            else
                w.scene->setSceneRect(0, 0, info.sizeW, info.sizeH);
        }
    }

    applyBackground(page);
    // UniqueConnection keeps repeated initPage calls from connecting the same engine more than
    // once.
    connect(w.engine, &ScadaEngine::request_screen_change, this, &PageStore::onRequest_change_screen,
            Qt::UniqueConnection);
    connect(w.engine, &ScadaEngine::request_weblink_open, this, &PageStore::onRequest_webLink, Qt::UniqueConnection);
    w.loaded = true;
    return true;
}

bool PageStore::applyBackground(ScadaPageData *page)
{
    if (!page)
        return true;
    pWindowListItem_t &w = page->window;
    if (w.bgImage.isEmpty()) {
        if (w.scene)
            w.scene->setBackgroundBrush(QBrush(w.bgColor));
        return true;
    }
    const QString path = projectFile(w.bgImage);
    if (!path.isEmpty() && QFileInfo(path).isFile()) {
        if (w.view)
            w.view->setBgim(QPixmap(path));
        return true;
    }
    // The color is shown meanwhile, and onFileReady calls this method again once the image
    // arrives.
    if (w.scene)
        w.scene->setBackgroundBrush(QBrush(w.bgColor));
    if (path.isEmpty())
        return true; // refused: nothing to wait for
    queuePageDataRequest(page, w.bgImage, CMD_BACKGROUND_IMAGE);
    return false;
}

void PageStore::openDialogWindow(ScadaPageData *page)
{
    if (!page)
        return;
    pWindowListItem_t &w = page->window;
    const QString path = projectFile(page->relativePath);
    if (path.isEmpty())
        return;
    // The request carries the page pointer, and onFileReady reopens the dialog only if the page is
    // still in m_pages.
    if (!QFileInfo(path).isFile()) {
        queuePageDataRequest(page, page->relativePath, CMD_DIALOG_PAGE_FILE);
        return;
    }
    if (!w.loaded && !loadPage(page, path))
        return;
    QWidget *dialog = w.container;
    if (!dialog)
        return;
    if (dialog->isVisible()) {
        // Already open: its items exist.
        dialog->raise();
        dialog->activateWindow();
        return;
    }
    // On a 1920x1080 screen at the origin, an 800-wide dialog is moved to x 560 and to y equal to
    // the title bar height; a dialog taller than 1080 is first cut to 1030.
    QScreen *screen = m_tabWidget ? m_tabWidget->screen() : nullptr;
    const QRect area = screen ? screen->geometry() : QRect();
    if (area.isValid()) {
        if (dialog->height() > area.height())
            dialog->resize(dialog->width(), area.height() - 50);
        const int top = dialog->style()->pixelMetric(QStyle::PM_TitleBarHeight);
        dialog->move(area.center().x() - dialog->width() / 2, area.top() + top);
    }
    // Items are created each time the dialog opens from hidden, not when it is only raised.
    if (w.engine)
        w.engine->scadaengine_createObjects();
    dialog->show();
}

void PageStore::scaleView(pWindowListItem_t *window, ScaleType type)
{
    if (!window || !window->view || !window->view->scene())
        return;
    ScadaView *view = window->view;
    // NoScale means the page's own setting is used; when that is NoScale too, the view is only
    // centered.
    if (type == NoScale)
        type = window->scaleType;
    if (type == NoScale) {
        // Each scroll bar goes to its midpoint, so a range of 0 to 400 gives 200.
        for (QScrollBar *bar : {view->horizontalScrollBar(), view->verticalScrollBar()})
            bar->setValue((bar->minimum() + bar->maximum()) / 2);
        return;
    }
    const QRectF sceneRect = view->scene()->sceneRect();
    // A scene rect with no width or height would divide by zero, so nothing is scaled.
    if (sceneRect.width() <= 0 || sceneRect.height() <= 0)
        return;
    const double sx = view->width() / sceneRect.width();
    const double sy = view->height() / sceneRect.height();
    // Any type other than ScaleToVisible and ScaleToHeight scales to the width.
    double factor = sx;
    if (type == ScaleToVisible)
        factor = qMin(sx, sy);
    else if (type == ScaleToHeight)
        factor = sy;
    view->resetZoom();
    // Scaling starts from a reset zoom and stays 0.01 below the exact ratio: a 1000-pixel-wide
    // view on an 800-wide scene gives 1.25, applied as 1.24.
    view->scale(factor - 0.01, factor - 0.01);
}

// ---- file requests ----

void PageStore::queueRequest(CmdRequestType type, int tabIndex, ScadaPageData *page, const QString &fileName)
{
    Comm *comm = m_core ? m_core->commer() : nullptr;
    if (!comm)
        return;
    // The command is registered before the file is requested, so onFileReady can find it by its
    // transNo; without Comm nothing is requested.
    auto *item = new CommandQueueItem;
    item->transNo = CoreApp::getRandomNumber();
    item->type = type;
    item->tabIndex = tabIndex;
    item->pageData = page;
    comm->appendCommand(item);
    comm->requestFile(item->transNo, fileName);
}

void PageStore::queuePageIconUpdate(int tabIndex, const QString &fileName)
{
    queueRequest(CMD_TAB_ICON, tabIndex, nullptr, fileName);
}

void PageStore::queuePageDataRequest(int tabIndex, const QString &fileName)
{
    queueRequest(CMD_PAGE_FILE, tabIndex, nullptr, fileName);
}

void PageStore::queuePageDataRequest(ScadaPageData *page, const QString &fileName, CmdRequestType type)
{
    // A null page is queued with tab index -1.
    queueRequest(type, page ? page->window.tabIndex : -1, page, fileName);
}

void PageStore::onFileReady(qint64 transNo)
{
    Comm *comm = m_core ? m_core->commer() : nullptr;
    if (!comm)
        return;
    QList<FileReceiveSlot> &slotList = comm->fileSlots;
    int slotIndex = -1;
    for (int i = 0; i < slotList.size(); ++i) {
        if (slotList.at(i).transNo == transNo) {
            slotIndex = i;
            break;
        }
    }
    // A transaction that has no file slot is ignored.
    if (slotIndex < 0)
        return;
    const QString fileName = slotList.at(slotIndex).fileName;
    // The slot and the command go before acting: opening a page may queue
    // new requests.
    slotList.removeAt(slotIndex);
    CommandQueueItem *command = nullptr;
    for (CommandQueueItem *item : comm->commands()) {
        if (item->transNo == transNo) {
            command = item;
            break;
        }
    }
    if (!command)
        return;
    comm->removeCommand(command);
    // The command is copied and deleted before dispatch, so the handlers below read only the copy.
    const CommandQueueItem done = *command;
    delete command;

    switch (done.type) {
    case CMD_TAB_ICON: {
        const QString path = projectFile(fileName);
        // The icon changes only if the file name still resolves inside the project.
        if (m_tabWidget && !path.isEmpty()) {
            m_tabWidget->updateTabIcon(done.tabIndex, QIcon(path));
            m_tabWidget->update();
        }
        break;
    }
    case CMD_PAGE_FILE:
        // The file opens only if its tab is still current; otherwise nothing happens now.
        if (m_currentPage && m_currentPage->window.tabIndex == done.tabIndex)
            openCurrentTabPage();
        break;
    case CMD_DIALOG_PAGE_FILE:
        // The page pointer is used only while the page is still among m_pages.
        if (m_pages.contains(done.pageData))
            openDialogWindow(done.pageData);
        break;
    case CMD_BACKGROUND_IMAGE:
        if (m_pages.contains(done.pageData))
            applyBackground(done.pageData);
        break;
    // Component files are not this store's, so nothing is done.
    case CMD_COMPONENT_FILE:
        break;
    }
}

void PageStore::dropQueuedRequests()
{
    Comm *comm = m_core ? m_core->commer() : nullptr;
    if (!comm)
        return;
    for (CommandQueueItem *item : comm->commands()) {
        // Only the four page-store types are removed and deleted; every other command stays
        // queued.
        if (isPageStoreRequest(item->type)) {
            comm->removeCommand(item);
            delete item;
        }
    }
}

// ---- page changes and links ----

void PageStore::onRequest_change_screen(int request)
{
    // A request of 8 shows the page with id 5.
    const int pageId = request - 3;
    qDebug() << "Request pageID: " << pageId;
    // Only the first page with the id is acted on, and an unknown id does nothing.
    for (ScadaPageData *page : qAsConst(m_pages)) {
        if (page->window.pageID != pageId)
            continue;
        switch (page->window.pageType) {
        case ScadaTab:
            // Changing the tab fires currentChanged, which loads the page through tabIndexChanged.
            if (m_tabWidget)
                m_tabWidget->setCurrentIndex(page->window.tabIndex);
            break;
        case ScadaDialog:
            openDialogWindow(page);
            break;
        case ScadaPageLink:
            // A linked page without a tab index, below 0, is not shown.
            if (m_tabWidget && page->window.tabIndex >= 0)
                m_tabWidget->setCurrentPageLinkIndex(page->window.tabIndex);
            break;
        }
        return;
    }
}

void PageStore::onRequest_webLink(const QString &link)
{
    // A link starting with '{' is a JSON report query; it needs the reports tab, which is shown
    // before the filter is applied.
    if (link.startsWith(QLatin1Char('{'))) {
        if (!reportWidget())
            return;
        openReportsPage();
        applyReportQuery(link);
        return;
    }
    // Only web and mail links open; files, other schemes and bare paths would
    // let a page file run or open anything on this machine.
    if (!ScadaObject::isOpenableWebLink(link)) {
        qWarning() << "Web link refused, only http, https and mailto links open:" << link;
        return;
    }
    // StrictMode makes QUrl treat a malformed link as invalid rather than repair it.
    QDesktopServices::openUrl(QUrl(link, QUrl::StrictMode));
}

void PageStore::applyReportQuery(const QString &json)
{
    if (ReportWidget *report = reportWidget())
        report->applyFilterFromJson(json);
}

void PageStore::openReportsPage()
{
    // Does nothing without the report role or a tab widget.
    if (reportWidget() && m_tabWidget)
        m_tabWidget->setCurrentIndex(m_reportTabIndex);
}

// ---- cache ----

void PageStore::addCurrentPageToCache()
{
    // The same id can be added again; removeCurrentPageFromCache drops every copy.
    if (m_currentWindow)
        m_pagesToCache.append(m_currentWindow->pageID);
}

void PageStore::removeCurrentPageFromCache()
{
    if (m_currentWindow)
        m_pagesToCache.removeAll(m_currentWindow->pageID);
}

// ---- unloading ----

void PageStore::freePages()
{
    // The pointers into m_pages are cleared before the pages they point to are deleted.
    m_currentWindow = nullptr;
    m_currentPage = nullptr;
    while (!m_pages.isEmpty())
        delete m_pages.takeFirst();
}

void PageStore::clearTabs()
{
    if (m_tabWidget)
        m_tabWidget->clearTabs();
    // The alarms tab is the process's one alarm monitor: it survives.
    if (m_alarmTab) {
        m_alarmTab->hide();
        m_alarmTab->setParent(nullptr);
    }
    m_alarmTab = nullptr;
    // Queued requests are dropped before the pages are freed, so no pending reply refers to a page
    // being deleted.
    dropQueuedRequests();
    freePages();
    if (m_reportTab) {
        m_reportTab->hide();
        // deleteLater leaves the deletion to the event loop; m_reportWidget is the same widget, so
        // it is cleared with the tab.
        m_reportTab->deleteLater();
    }
    m_reportTab = nullptr;
    m_reportWidget = nullptr;
    // The indexes go back to their unbuilt values, ready for the next populateTabs.
    m_alarmTabIndex = -1;
    m_reportTabIndex = -1;
    m_tabIndex = 0;
}

} // namespace station
