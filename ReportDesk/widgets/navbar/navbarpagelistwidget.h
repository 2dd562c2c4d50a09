#ifndef NAVBARPAGELISTWIDGET_H
#define NAVBARPAGELISTWIDGET_H

#include <QWidget>

class NavBar;

// Holds the large page buttons, one row each, for the visible pages in order.
class NavBarPageListWidget : public QWidget {
    Q_OBJECT
    Q_PROPERTY(int rowHeight READ rowHeight WRITE setRowHeight)

public:
    explicit NavBarPageListWidget(NavBar *parent);

    int rowHeight() const { return m_rowHeight; }
    void setRowHeight(int height);
    void layoutButtons(int width);

signals:
    void buttonVisibilityChanged(int visCount);

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    NavBar *m_bar;
    int m_rowHeight = 32;
};

#endif
