#ifndef STATION_OVERLAYWIDGET_H
#define STATION_OVERLAYWIDGET_H

#include <QWidget>

namespace station {

// A widget lying over its parent: it follows the parent's size and stays
// above children the parent gains later.
class OverlayWidget : public QWidget
{
    Q_OBJECT
public:
    explicit OverlayWidget(QWidget *parent = nullptr);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    bool event(QEvent *event) override;

private:
    void watchParent();
};

} // namespace station

#endif
