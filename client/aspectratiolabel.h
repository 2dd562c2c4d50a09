#ifndef STATION_ASPECTRATIOLABEL_H
#define STATION_ASPECTRATIOLABEL_H

#include <QLabel>

namespace station {

// A picture label that scales its picture to its size, keeping the ratio.
class AspectRatioLabel : public QLabel
{
    Q_OBJECT
public:
    explicit AspectRatioLabel(QWidget *parent = nullptr);

protected:
    void resizeEvent(QResizeEvent *event) override;
};

} // namespace station

#endif
