#ifndef STATION_SCROLLTEXT_H
#define STATION_SCROLLTEXT_H

#include "datacontainers.h"

#include <QList>
#include <QWidget>

namespace station {

class Comm;

// The scrolling text line along the bottom of a page's view.
class ScrollText : public QWidget
{
    Q_OBJECT
public:
    static constexpr int LineHeight = 24;

    explicit ScrollText(QWidget *parent = nullptr);

    void setScrollingTextList(const QList<ScrollingText> &list) { m_list = list; }
    QList<ScrollingText> scrollingTextList() const { return m_list; }
    void setComm(Comm *comm) { m_comm = comm; }
    Comm *comm() const { return m_comm; }
    // Places the line along the bottom of the parent view, clear of its
    // visible scroll bars.
    void updateWidgetGeometry();

private:
    QList<ScrollingText> m_list;
    Comm *m_comm = nullptr;
};

} // namespace station

#endif
