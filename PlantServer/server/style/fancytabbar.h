#ifndef FANCYTABBAR_H
#define FANCYTABBAR_H

#include <QIcon>
#include <QList>
#include <QTimer>
#include <QWidget>

#include <memory>

class FancyTab;

// The vertical column of large tabs (icon above a bold label) that the side
// tab widget switches its pages with. A click is reported from the event loop,
// after the press has been handled.
class FancyTabBar : public QWidget
{
    Q_OBJECT
public:
    explicit FancyTabBar(QWidget *parent = nullptr);
    ~FancyTabBar() override;

    bool event(QEvent *event) override;

    void paintEvent(QPaintEvent *event) override;
    void paintTab(QPainter *painter, int tabIndex) const;
    void mousePressEvent(QMouseEvent *) override;
    void mouseMoveEvent(QMouseEvent *) override;
    void enterEvent(QEvent *) override;
    void leaveEvent(QEvent *) override;
    bool validIndex(int index) const { return index >= 0 && index < m_tabs.count(); }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

    void setTabEnabled(int index, bool enable);
    bool isTabEnabled(int index) const;

    // An index outside 0..count() appends.
    void insertTab(int index, const QIcon &icon, const QString &label);
    void removeTab(int index);
    // Deletes every tab; no tab is current afterwards.
    void clear();
    void setCurrentIndex(int index);
    int currentIndex() const { return m_currentIndex; }

    void setTabToolTip(int index, const QString &toolTip);
    QString tabToolTip(int index) const;

    QIcon tabIcon(int index) const;
    // Indexes outside the tabs are ignored.
    void setTabIcon(int index, const QIcon &icon);
    QString tabText(int index) const;
    int count() const { return m_tabs.count(); }
    QRect tabRect(int index) const;

signals:
    void currentChanged(int);

public slots:
    void emitCurrentIndex();

private:
    QSize tabSizeHint(bool minimum = false) const;
    QFont tabFont() const;
    // Fills the label measurements below when they are unknown.
    void measureLabels() const;

    static const int m_rounding = 22;
    int m_hoverIndex = -1;
    int m_currentIndex = -1;
    QList<FancyTab *> m_tabs;
    // The widest label in the tab font, -1 when unknown; the font's height.
    mutable int m_labelWidth = -1;
    mutable int m_fontHeight = 0;
    QTimer m_triggerTimer;
    std::unique_ptr<QStyle> m_ownStyle;
};

#endif
