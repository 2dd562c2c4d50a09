#ifndef FANCYTABWIDGET_H
#define FANCYTABWIDGET_H

#include <QIcon>
#include <QWidget>

class FancyTabBar;
class QHBoxLayout;
class QScrollArea;
class QStackedLayout;
class QStatusBar;

// Pages behind a column of large side tabs: the column (a styled strip with the
// colour button, the tabs and a column of corner widgets) on the left, the
// current page above a status bar on the right.
class FancyTabWidget : public QWidget
{
    Q_OBJECT
public:
    explicit FancyTabWidget(QWidget *parent = nullptr);

    // The tab starts disabled: setTabEnabled makes it selectable.
    void insertTab(int index, QWidget *tab, const QIcon &icon, const QString &label);
    // The page widget is not destroyed.
    void removeTab(int index);
    void setBackgroundBrush(const QBrush &brush);
    void addCornerWidget(QWidget *widget);
    // Positions 0..cornerWidgetCount(); others are ignored.
    void insertCornerWidget(int pos, QWidget *widget);
    // The initial stretch counts as one.
    int cornerWidgetCount() const;
    void setTabToolTip(int index, const QString &toolTip);

    void paintEvent(QPaintEvent *event) override;

    int currentIndex() const;
    QStatusBar *statusBar() const;

    void setTabEnabled(int index, bool enable);
    bool isTabEnabled(int index) const;

    bool isSelectionWidgetVisible() const;

    FancyTabBar *tabBar() const { return m_tabBar; }

    // The operator station's form: the tab column scrolls when its tabs are
    // taller than the window. Called once, before tabs are shown.
    void setScrollableTabColumn();
    bool hasScrollableTabColumn() const { return m_scrollArea != nullptr; }
    // Fits the scrolling column to the tabs' width (after they are built).
    void updateTabWidth();
    // A page in the stack without a tab: its stack index stands for its tab
    // index, tabs inserted before it keep theirs.
    void insertLinkedPage(int index, QWidget *widget);
    // Takes the page at the index out of the stack without destroying it.
    void removeLinkedPage(int index);
    // Indexes outside the tabs (a linked page's among them) are ignored.
    void updateTabIcon(int index, const QIcon &icon);
    // Empties the stack (the pages survive) and deletes every tab.
    void clearTabs();
    int pageCount() const;
    QWidget *pageAt(int index) const;
    QWidget *currentPage() const;

signals:
    void currentAboutToShow(int index);
    void currentChanged(int index);

public slots:
    void setCurrentIndex(int index);
    void setSelectionWidgetVisible(bool visible);
    // Shows a stack page (tabbed or linked) like a tab change, without moving
    // the tab selection.
    void setCurrentPageLinkIndex(int index);
    void showWidget(int index);

private:
    // The tab column as laid out: the scroll area when the column scrolls.
    QWidget *selectionColumn() const;

    FancyTabBar *m_tabBar;
    QWidget *m_cornerWidgetContainer;
    QStackedLayout *m_modesStack;
    QWidget *m_selectionWidget;
    QScrollArea *m_scrollArea = nullptr;
    QHBoxLayout *m_mainLayout;
    QStatusBar *m_statusBar;
};

#endif
