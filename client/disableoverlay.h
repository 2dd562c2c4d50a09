#ifndef STATION_DISABLEOVERLAY_H
#define STATION_DISABLEOVERLAY_H

#include "overlaywidget.h"

namespace station {

// Dims a band across the top of the window with a notice while the server
// connection is lost; the rest stays visible but takes no mouse input.
class DisableOverlay : public OverlayWidget
{
    Q_OBJECT
public:
    static constexpr int BandHeight = 50;

    explicit DisableOverlay(QWidget *parent = nullptr);

    void setText(const QString &text);
    QString text() const { return m_text; }
    void setFontSize(int pointSize);
    int fontSize() const { return m_fontSize; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QString m_text;
    int m_fontSize = 18;
};

} // namespace station

#endif
