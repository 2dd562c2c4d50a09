#ifndef FANCYTABWIDGET_H
#define FANCYTABWIDGET_H

#include <QIcon>
#include <QWidget>

class FancyTabBar;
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

signals:
    void currentAboutToShow(int index);
    void currentChanged(int index);

public slots:
    void setCurrentIndex(int index);
    void setSelectionWidgetVisible(bool visible);

private slots:
    void showWidget(int index);

private:
    FancyTabBar *m_tabBar;
    QWidget *m_cornerWidgetContainer;
    QStackedLayout *m_modesStack;
    QWidget *m_selectionWidget;
    QStatusBar *m_statusBar;
};

#endif
