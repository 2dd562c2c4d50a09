#ifndef NAVBARTITLEBUTTON_H
#define NAVBARTITLEBUTTON_H

#include <QPushButton>

// Heads the collapsed bar: the current page's title, read bottom to top.
class NavBarTitleButton : public QPushButton {
    Q_OBJECT
public:
    using QPushButton::QPushButton;

    // no size of its own: the collapsed strip gives it one
    QSize sizeHint() const override { return QSize(-1, -1); }
    QSize minimumSizeHint() const override { return QSize(-1, -1); }

protected:
    void paintEvent(QPaintEvent *event) override;
};

#endif
