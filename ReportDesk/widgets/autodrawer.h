#ifndef AUTODRAWER_H
#define AUTODRAWER_H

#include <QPropertyAnimation>
#include <QWidget>

// A strip of tool buttons over the trend plot that slides open from zero
// height (top drawer) or zero width (side drawer) and slides shut again.
class AutoDrawer : public QWidget {
    Q_OBJECT

public:
    enum Orientation { Downward = 0, Rightward = 1 };

    AutoDrawer(Orientation orientation, QWidget *parent);

    Orientation orientation() const { return m_orientation; }
    QPropertyAnimation *animation() { return &m_animation; }
    bool isAnimating() const { return m_animation.state() == QAbstractAnimation::Running; }
    // Slide open when shut and still; slide shut when open and still. A
    // running slide is never restarted.
    void open();
    void close();

private:
    QRect collapsed() const;

    Orientation m_orientation;
    QPropertyAnimation m_animation;
};

#endif
