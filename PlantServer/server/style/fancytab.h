#ifndef FANCYTAB_H
#define FANCYTAB_H

#include <QIcon>
#include <QObject>
#include <QPropertyAnimation>

// One tab of the side tab bar, with the hover glow that fades in and out.
class FancyTab : public QObject
{
    Q_OBJECT
    Q_PROPERTY(float fader READ fader WRITE setFader)
public:
    explicit FancyTab(QWidget *tabbar);

    float fader() const { return m_fader; }
    // Stores the glow (0 to 40) and repaints the bar.
    void setFader(float value);

    void fadeIn();
    void fadeOut();

    QIcon icon;
    QString text;
    QString toolTip;
    bool enabled = false;

private:
    QPropertyAnimation animator;
    QWidget *tabbar;
    float m_fader = 0;
};

#endif
