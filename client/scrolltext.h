#ifndef STATION_SCROLLTEXT_H
#define STATION_SCROLLTEXT_H

#include "datacontainers.h"

#include <QImage>
#include <QList>
#include <QPointer>
#include <QSize>
#include <QStaticText>
#include <QTimer>
#include <QWidget>

namespace station {

class Comm;

// The scrolling text line along the bottom of a page's view: the page's
// entries (fixed texts and tag values through a one-value format) run from
// right to left, 2 px a tick, with both edges faded out. Values are read
// again every few seconds while the line is shown.
class ScrollText : public QWidget {
    Q_OBJECT
public:
    // The least height of the line; a larger font makes it taller.
    static constexpr int LineHeight = 24;
    static constexpr int ScrollInterval = 50;
    static constexpr int DataInterval = 3000;
    static constexpr int FadeWidth = 64;

    explicit ScrollText(QWidget *parent = nullptr);
    ~ScrollText() override;

    void setScrollingTextList(const QList<ScrollingText> &list);
    QList<ScrollingText> scrollingTextList() const { return m_list; }
    void setComm(Comm *comm) { m_comm = comm; }
    Comm *comm() const { return m_comm; }

    QString text() const { return m_text; }
    QString separator() const { return m_separator; }

    // Scroll state, as painted: the first copy's x, the pixels the line
    // has moved, and the width after which copies repeat.
    int offset() const { return m_offset; }
    int textInset() const { return m_textInset; }
    QSize period() const { return m_period; }
    int firstCopyX() const;
    const QImage &fadeMask() const { return m_fadeMask; }
    QTimer *scrollTimer() { return &m_scrollTimer; }
    QTimer *dataTimer() { return &m_dataTimer; }

    // Draws one frame into the buffer, with or without the edge fades.
    const QImage &renderFrame(bool fade = true);

public slots:
    void setText(const QString &text);
    void setSeparator(const QString &separator);
    // Places the line along the bottom of the parent view, clear of its
    // visible scroll bars.
    void updateWidgetGeometry();
    void updateData();
    void timer_timeout();

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;
    bool event(QEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;

private:
    void createTextStream();
    void updateText();
    void rebuildImages();

    Comm *m_comm = nullptr; // the core's, outlives every page
    QString m_text;
    QString m_separator;
    QStaticText m_staticText;
    QSize m_period;
    int m_textInset = 0;
    int m_offset = -FadeWidth;
    QImage m_fadeMask;
    QImage m_buffer;
    QTimer m_scrollTimer;
    QTimer m_dataTimer;
    QList<ScrollingText> m_list;
    QPointer<QWidget> m_view;
};

} // namespace station

#endif
