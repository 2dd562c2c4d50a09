#ifndef STATION_DEBUGOVERLAY_H
#define STATION_DEBUGOVERLAY_H

#include "overlaywidget.h"

#include <QStringList>

class QTextEdit;

namespace station {

// The debug pane over the pages: shows the core's debug lines gathered since
// the previous update.
class DebugOverlay : public OverlayWidget
{
    Q_OBJECT
public:
    explicit DebugOverlay(QWidget *parent = nullptr);

    void appendMessages(const QStringList &lines);
    // Shows the lines appended since the last update, keeping the scroll
    // position, then forgets them.
    void updateView();
    void setFontSize(int pointSize) { m_fontSize = pointSize; }
    QTextEdit *textView() const { return m_textView; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QTextEdit *m_textView;
    QStringList m_messages;
    int m_fontSize = 12;
};

} // namespace station

#endif
