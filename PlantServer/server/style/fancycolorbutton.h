#ifndef FANCYCOLORBUTTON_H
#define FANCYCOLORBUTTON_H

#include <QWidget>

// The strip above the side tabs: Shift+click picks the base colour of the
// whole styled interface.
class FancyColorButton : public QWidget
{
    Q_OBJECT
public:
    explicit FancyColorButton(QWidget *parent);

protected:
    void mousePressEvent(QMouseEvent *ev) override;

private:
    QWidget *m_parent; // parent of the colour dialog
};

#endif
