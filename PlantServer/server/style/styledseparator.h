#ifndef UTILS_STYLEDSEPARATOR_H
#define UTILS_STYLEDSEPARATOR_H

#include <QWidget>

namespace Utils {

// A 10-pixel tool bar separator for widgets placed on a styled bar.
class StyledSeparator : public QWidget
{
    Q_OBJECT
public:
    explicit StyledSeparator(QWidget *parent = nullptr);

protected:
    void paintEvent(QPaintEvent *event) override;
};

} // namespace Utils

#endif
