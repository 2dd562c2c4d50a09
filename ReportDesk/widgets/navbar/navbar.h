/*
 * Declares the navigation bar's interface, built around page indexes that are positions in the
 * page list and in the stack at once, which the bar keeps equal. The per-page getters and setters
 * need an index in range, while setCurrentIndex and removePage ignore one that is out of range.
 * The Qt properties expose the same settings, with currentChanged, stateChanged and
 * visibleRowsChanged as their notify signals.
 */
#ifndef NAVBAR_H
#define NAVBAR_H

#include <QFrame>
#include <QIcon>
#include <QStringList>

#include "navbarpage.h"

class QAction;
class QActionGroup;
class QGridLayout;
class QMenu;
class QStackedWidget;
class QToolButton;
class QWidgetAction;
class NavBarHeader;
class NavBarPageListWidget;
class NavBarSplitter;
class NavBarTitleButton;
class NavBarToolBar;

// A stack of pages with one large button per page below it; buttons that do
// not fit become icons on the foot tool bar. The bar collapses to a strip of
// icons whose page opens in a pop-up, hides and reorders pages, and saves its
// arrangement. It lays its parts out itself; its look is a style sheet that
// selects the parts by class name.
class NavBar : public QFrame {
    Q_OBJECT
    Q_PROPERTY(int count READ count)
    Q_PROPERTY(int currentIndex READ currentIndex WRITE setCurrentIndex NOTIFY currentChanged)
    Q_PROPERTY(int rowHeight READ rowHeight WRITE setRowHeight)
    Q_PROPERTY(bool collapsed READ isCollapsed WRITE setCollapsed NOTIFY stateChanged)
    Q_PROPERTY(bool autoPopup READ autoPopup WRITE setAutoPopup)
    Q_PROPERTY(bool showCollapseButton READ showCollapseButton WRITE setShowCollapseButton)
    Q_PROPERTY(bool showHeader READ showHeader WRITE setShowHeader)
    Q_PROPERTY(bool showOptionsMenu READ showOptionsMenu WRITE setShowOptionsMenu)
    Q_PROPERTY(int visibleRows READ visibleRows WRITE setVisibleRows NOTIFY visibleRowsChanged)
    Q_PROPERTY(QSize smallIconSize READ smallIconSize WRITE setSmallIconSize)
    Q_PROPERTY(QSize largeIconSize READ largeIconSize WRITE setLargeIconSize)

public:
    explicit NavBar(QWidget *parent = nullptr, Qt::WindowFlags f = Qt::WindowFlags());
    ~NavBar() override;

    // Every add and insert overload returns the page's stack index; left-out text and icon are
    // empty.
    int addPage(QWidget *page, const QString &text, const QIcon &icon);
    int addPage(QWidget *page, const QString &text) { return addPage(page, text, QIcon()); }
    int addPage(QWidget *page) { return addPage(page, QString(), QIcon()); }
    // An index below 0, or at or past the count, appends.
    int insertPage(int index, QWidget *page, const QString &text, const QIcon &icon);
    int insertPage(int index, QWidget *page, const QString &text)
    {
        return insertPage(index, page, text, QIcon());
    }
    int insertPage(int index, QWidget *page) { return insertPage(index, page, QString(), QIcon()); }
    // The page's widget leaves the stack but is not deleted.
    void removePage(int index);

    int count() const;
    int currentIndex() const;
    QWidget *currentWidget() const;
    int indexOf(QWidget *widget) const;
    QWidget *widget(int index) const;

    QString pageText(int index) const;
    QIcon pageIcon(int index) const;
    bool isPageVisible(int index) const;
    bool isPageEnabled(int index) const;
    void setPageText(int index, const QString &text);
    void setPageIcon(int index, const QIcon &icon);
    void setPageEnabled(int index, bool enabled);
    void setPageVisible(int index, bool visible);

    // Whole rows that the page list's height holds.
    int visibleRows() const;
    int rowHeight() const;
    QSize smallIconSize() const;
    void setSmallIconSize(const QSize &size);
    QSize largeIconSize() const { return m_largeIconSize; }
    void setLargeIconSize(const QSize &size);

    bool isCollapsed() const { return m_collapsed; }
    bool autoPopup() const { return m_autoPopup; }
    bool showHeader() const { return m_showHeader; }
    bool showOptionsMenu() const { return m_showOptionsMenu; }
    bool showCollapseButton() const;

    QByteArray saveState(int version = 0) const;
    // Returns false and changes nothing when the state has another magic or version, another page
    // count, or names the bar does not have.
    bool restoreState(const QByteArray &state, int version = 0);

    // The whole text of a style sheet file; "" when it cannot be read.
    static QString loadStyle(const QString &fileName);

    void setHeaderText(const QString &text);
    QSize sizeHint() const override;

    // for the page list and tests
    const QList<NavBarPage> &pages() const { return m_pages; }
    int visiblePageCount() const;
    NavBarHeader *header() const { return m_header; }
    NavBarTitleButton *titleButton() const { return m_titleButton; }
    NavBarToolBar *toolBar() const { return m_toolBar; }
    NavBarPageListWidget *pageListWidget() const { return m_pageList; }
    QMenu *pagesMenu() const { return m_pagesMenu; }
    QFrame *contentsPopup() const { return m_popup; }
    int collapsedWidth() const { return m_collapsedWidth; }
    QStringList defaultPageOrder() const { return m_defaultOrder; }

public slots:
    void setCurrentIndex(int index);
    void setCurrentWidget(QWidget *widget);
    void setRowHeight(int height);
    void setCollapsed(bool collapsed);
    void setAutoPopup(bool autoPopup) { m_autoPopup = autoPopup; }
    void setShowCollapseButton(bool show);
    void setShowHeader(bool show);
    void setShowOptionsMenu(bool show);
    void setVisibleRows(int rows);
    int showOptionsDialog();

signals:
    void currentChanged(int index);
    void visibleRowsChanged(int rows);
    void stateChanged(bool collapsed);

protected:
    void resizeEvent(QResizeEvent *event) override;
    void changeEvent(QEvent *event) override;

private slots:
    void onClickPageButton(QAction *action);
    void onButtonVisibilityChanged(int visCount);
    void changePageVisibility(QAction *action);
    void showContentsPopup();

private:
    void resizeContent(const QSize &size, int rowHeight);
    void recalcPageList(bool reorder);
    void reorderStackedWidget();
    void refillToolBar(int visCount);
    void refillPagesMenu();
    void showPage(int index);

    NavBarHeader *m_header;
    QStackedWidget *m_stack;
    NavBarSplitter *m_splitter;
    NavBarPageListWidget *m_pageList;
    NavBarToolBar *m_toolBar;
    QActionGroup *m_actionGroup;
    QMenu *m_pagesMenu;
    QAction *m_optionsAction;
    // Top-level pop-up that holds the header and the stack while collapsed.
    QFrame *m_popup;
    QGridLayout *m_popupLayout;
    NavBarTitleButton *m_titleButton;
    // the tool bar's fixed parts, added again at every refill
    QWidgetAction *m_spacerAction;
    QWidgetAction *m_menuButtonAction;
    QToolButton *m_menuButton;

    // One entry per page in display order, at the position of its widget in m_stack; each action's
    // data holds that position.
    QList<NavBarPage> m_pages;
    // Object names in insertion order; the options dialog's reset sorts pages back to it.
    QStringList m_defaultOrder;
    bool m_collapsed = false;
    bool m_autoPopup = false;
    // Width before the last collapse; 0 until the first.
    int m_expandedWidth = 0;
    bool m_showOptionsMenu = true;
    bool m_showHeader = true;
    int m_headerHeight = 26;
    // One pixel wider than a row; setRowHeight resets it.
    int m_collapsedWidth = 33;
    QSize m_largeIconSize = QSize(24, 24);
    // Numbers page object names; it only grows, so names stay unique.
    int m_pageCounter = 0;
    // True only while setCollapsed runs.
    bool m_collapseInProgress = false;
};

#endif
