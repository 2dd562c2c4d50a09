#ifndef PAGESMITH_FADINGLABEL_H
#define PAGESMITH_FADINGLABEL_H

#include <QEasingCurve>
#include <QLabel>

namespace pagesmith {

// A read-out over the page view that fades in and out; mouse events pass
// through it to the view.
class FadingLabel : public QLabel
{
    Q_OBJECT
public:
    explicit FadingLabel(QWidget *parent = nullptr);
    ~FadingLabel() override;

    void showFade();
    void hideFade();

private:
    void fade(qreal from, qreal to, int msecs, QEasingCurve::Type curve);
};

} // namespace pagesmith

#endif
