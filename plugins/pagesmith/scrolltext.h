#ifndef PAGESMITH_SCROLLTEXT_H
#define PAGESMITH_SCROLLTEXT_H

#include <QImage>
#include <QPointer>
#include <QStaticText>
#include <QTimer>
#include <QWidget>

class ScadaFile;

namespace pagesmith {

// The scrolling caption bar laid over the bottom of the page view: a
// placeholder caption that scrolls like the station's, and a double click to
// edit the page's scrolling messages.
class ScrollText : public QWidget
{
    Q_OBJECT
    Q_PROPERTY(QString text READ text WRITE setText)
    Q_PROPERTY(QString separator READ separator WRITE setSeparator)
public:
    // The view is required: the bar follows its size, zoom and scroll bars.
    explicit ScrollText(QWidget *view);
    ~ScrollText() override;

    void setScnData(ScadaFile *file) { m_page = file; }
    ScadaFile *scnData() const { return m_page; }

    // Scroll state, for the editing widget's tests.
    int offset() const { return m_offset; }
    bool isScrolling() const { return m_scrolling; }
    QSize runSize() const { return m_runSize; }
    int margin() const { return m_margin; }
    int textWidth() const { return m_textWidth; }
    // 50 ms; tests that step the bar themselves set one that never fires.
    void setStepInterval(int ms);

public slots:
    void updateWidgetGeometry();
    QString text() const { return m_text; }
    void setText(const QString &text);
    QString separator() const { return m_separator; }
    void setSeparator(const QString &separator);

protected:
    bool event(QEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private slots:
    virtual void timer_timeout();

private:
    void updateText();
    void buildFadeMask();
    void buildStrip();
    // The background and the runs from x0 on, into the image.
    void drawRuns(QImage &target, int x0) const;

    QString m_text;
    QString m_separator;
    QStaticText m_runText;
    int m_textWidth = 0;
    QSize m_runSize{-1, -1};
    int m_margin = 0;
    bool m_scrolling = false;
    int m_offset = 0;
    QImage m_fadeMask;
    QImage m_frame;
    QImage m_strip;
    QTimer m_stepTimer;
    int m_stepInterval = 50;
    QPointer<QWidget> m_view;
    ScadaFile *m_page = nullptr;
};

} // namespace pagesmith

#endif
