#ifndef STATION_PAGESTORE_H
#define STATION_PAGESTORE_H

#include "datacontainers.h"
#include "pagenavigator.h"
#include "receiveslots.h"
#include "scadapagedata.h"

#include <QIcon>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>

class FancyTabWidget;
class QByteArray;
class ReportWidget;

namespace station {

class CoreApp;

// The station's pages: lists those the user may see from the project ini,
// gives each its scene, view and engine, builds the side tabs (pages, alarms,
// reports, then linked pages without a tab), reads a page file when its tab
// is first shown, fetches missing page files, icons and backgrounds from the
// server, opens dialog pages, keeps chosen pages' items while another tab is
// shown and follows the page-change and web-link requests of running pages.
// One per process, GUI thread.
class PageStore : public QObject, public PageNavigator
{
    Q_OBJECT
public:
    static constexpr const char *DefaultTabIcon = ":/images/checked.png";
    static constexpr const char *DefaultAlarmsIcon = ":/images/alarm.png";
    static constexpr const char *DefaultReportsIcon = ":/images/reports.png";

    // Created on the first call with these arguments; later calls ignore them.
    static PageStore *instance(FancyTabWidget *tabWidget = nullptr, CoreApp *core = nullptr);

    PageStore(FancyTabWidget *tabWidget, CoreApp *core);
    ~PageStore() override;

    // ---- page list ----
    bool readPreTabInfo() override;
    QList<int> pageIds() const override;
    QList<int> tagIdsOfPage(int pageId) const override;
    int count() const { return m_pages.size(); }
    ScadaPageData *at(int index) const { return m_pages.value(index); }
    QList<ScadaPageData *> getPages() const { return m_pages; }

    // ---- building the tabs ----
    void preloadPage(ScadaPageData *page, FancyTabWidget *tabWidget);
    void setOrderData();
    void orderPages();
    void populateTabs();
    int alarmTabIndex() const { return m_alarmTabIndex; }
    int reportTabIndex() const { return m_reportTabIndex; }

    // ---- showing pages ----
    void openCurrentTabPage();
    void loadPageAtIndex(int tabIndex);
    // Parses the page's file bytes and sets the page up; false when they are
    // not a page file (the page stays unloaded).
    bool initPage(ScadaPageData *page);
    // True when the background is complete (no image awaited).
    bool applyBackground(ScadaPageData *page);
    void openDialogWindow(ScadaPageData *page);
    // The whole file in a new array, or null when it cannot be opened.
    static QByteArray *readFile(const QString &path);
    void scaleView(pWindowListItem_t *window, ScaleType type);
    pWindowListItem_t *currentTabWindow() const { return m_currentWindow; }
    ScadaPageData *currentPageData() const { return m_currentPage; }
    ScadaPageData *getPageAtIndex(int tabIndex) const;

    // ---- file requests ----
    void queuePageIconUpdate(int tabIndex, const QString &fileName);
    void queuePageDataRequest(int tabIndex, const QString &fileName);
    void queuePageDataRequest(ScadaPageData *page, const QString &fileName, CmdRequestType type);

    // ---- cache ----
    QList<int> getPagesToCache() const { return m_pagesToCache; }
    void setPagesToCache(const QList<int> &ids) { m_pagesToCache = ids; }
    void addCurrentPageToCache();
    void removeCurrentPageFromCache();
    bool isPageCached(int pageId) const { return m_pagesToCache.contains(pageId); }

    // ---- reports ----
    // The client-mode report window, its form built, or null without the
    // report role.
    ReportWidget *reportWidget() const;
    // The reports tab's page, or null.
    QWidget *reportTab() const { return m_reportTab; }
    void openReportsPage();

    // Drops every tab and frees every page.
    void clearTabs();

    // A name from the project ini or a page file inside the project folder;
    // empty (with a log line) when it would leave it.
    QString projectFile(const QString &relativeName) const;

signals:
    // A page has been shown.
    void tabChanged(int pageId);

public slots:
    void onFileReady(qint64 transNo);
    void onRequest_change_screen(int request) override;
    void onRequest_webLink(const QString &link);
    void tabIndexChanged(int tabIndex);

private:
    // The reports tab's page: the report window in its client form.
    QWidget *createReportTab();
    // The tab icon: the server's or page's file when present, else the
    // default and a request for the file.
    QIcon tabIcon(const QString &fileName, const QIcon &fallback, int tabIndex);
    // Hands a saved report query to the report window.
    void applyReportQuery(const QString &json);
    void queueRequest(CmdRequestType type, int tabIndex, ScadaPageData *page, const QString &fileName);
    // Reads and sets up a page whose file is on disk; false leaves it unloaded.
    bool loadPage(ScadaPageData *page, const QString &path);
    void freePages();
    void dropQueuedRequests();

    QList<ScadaPageData *> m_pages;
    QPointer<FancyTabWidget> m_tabWidget;
    CoreApp *m_core;
    int m_tabIndex = 0;
    int m_alarmTabIndex = -1;
    int m_reportTabIndex = -1;
    // Valid while m_reportTab is.
    ReportWidget *m_reportWidget = nullptr;
    QPointer<QWidget> m_reportTab;
    pWindowListItem_t *m_currentWindow = nullptr;
    ScadaPageData *m_currentPage = nullptr;
    QList<int> m_pagesToCache;
    QPointer<QWidget> m_alarmTab;
};

} // namespace station

#endif
